#include "velminstanceignorer.h"

#include "kc_debug.h"
#include "parsetool.h"

VelmInstanceIgnorer::VelmInstanceIgnorer()
{
}

VelmInstanceIgnorer::~VelmInstanceIgnorer()
{
}

bool VelmInstanceIgnorer::OkToIgnoreInstanceOfType(const char* aTypeName, const char* anInstanceName)
{
  KC_ListIterator<KC_String> locIt(myIgnoredTypes);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem() == aTypeName)
      return true;
  }
  switch (Sub_OkToIgnoreInstanceOfType(aTypeName, anInstanceName))
  {
  case 0:
    myIgnoredTypes.Add(KC_String(aTypeName));
    return true;
  case 1:
    return true;
  default:
    return false;
  }
}

bool VelmInstanceIgnorer::OkToIgnoreMember(const char* aTypeName, const char* anInstanceName,
                                           const char* aMemberName)
{
  if (myIgnoredMembers.IsIgnored(aTypeName, aMemberName))
    return true;
  if (!Sub_OkToIgnoreMember(aTypeName, anInstanceName, aMemberName))
    return false;
  return myIgnoredMembers.AddIgnored(aTypeName, aMemberName);
}

bool VelmInstanceIgnorer::SkipInstance(ParseTool& aParser)
{
  KC_String locLine;
  if (!aParser.PeekLine(locLine))
    return true;
  if (locLine != "{")
    return true;
  int locDepth = 0;
  while (aParser.ReadLine(locLine))
  {
    if (locLine == "{")
      ++locDepth;
    else if (locLine == "}")
      --locDepth;
    if (locDepth == 0)
      return true;
  }
  return false;
}

int EverythingIgnorer::Sub_OkToIgnoreInstanceOfType(const char* aTypeName, const char* anInstanceName)
{
  KC_DEBUG("EverythingIgnorer::Sub_OkToIgnoreInstanceOfType(): ignoring all instances of type '%s'", aTypeName);
  return 0;
}

bool EverythingIgnorer::Sub_OkToIgnoreMember(const char* aTypeName, const char* anInstanceName,
                                             const char* aMemberName)
{
  KC_DEBUG("EverythingIgnorer::Sub_OkToIgnoreInstanceOfType(): ignoring member '%s' in instance '%s' of type '%s'",
           aMemberName, anInstanceName, aTypeName);
  return true;
}
