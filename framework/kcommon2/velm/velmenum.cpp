#include "velmenum.h"

#include "kc_assert.h"
#include "parsetool.h"
#include "velmlog.h"

VelmEnum::VelmEnum(const char* aTypeName, const char* aName) : VelmFree(aTypeName, false, aName)
{
}

VelmEnum::VelmEnum(const VelmEnum& aSource) : VelmFree(aSource)
{
}

VelmEnum::~VelmEnum()
{
}

int VelmEnum::GetValueIndex() const
{
  int locIndex = 0;
  VelmConstIterator<KC_String> locIt(myLegalValues.Get());
  for (locIt.First(); !locIt.IsDone(); locIt.Next(), ++locIndex)
  {
    if (locIt.CurrentItem() == myValue.Get())
      return locIndex;
  }
  return -1;
}

bool VelmEnum::Construct(VelmTypeManager& aTypeManager, ParseTool& aParser)
{
  KC_String locLine;
  if (!aParser.ReadLine(locLine) || locLine != "{")
  {
    VelmLog::ParseError(aParser, "Missing block start in declaration of enumerated type '%s'", GetTypeName());
    return false;
  }
  while (aParser.ReadLine(locLine))
  {
    if (locLine == "}")
      return true;
    if (!AddLegalValue(locLine))
    {
      VelmLog::Log("VelmEnum::Construct(): Failed to add new value '%s' to range of type '%s', was it doubly defined?",
                   locLine.GetString(), GetTypeName());
      return false;
    }
  }
  VelmLog::ParseError(aParser, "Missing block end in declaration of enumerated type '%s': the file ends inside it",
                      GetTypeName());
  return false;
}

VelmType* VelmEnum::Clone() const
{
  VelmEnum* locCopy = new VelmEnum(*this);
  locCopy->myLegalValues = myLegalValues;
  // The first legal value lives as long as the list both share.
  if (locCopy->myValue.IsEmpty() && myLegalValues.Count() > 0)
    locCopy->myValue.CopyFromKept(myLegalValues.Get().GetFirst().GetString(), locCopy->GetArena());
  return locCopy;
}

bool VelmEnum::Assign(const char* aValue)
{
  if (!IsLegalValue(aValue))
  {
    VelmLog::Error("VelmEnum::Assign(): Invalid value '%s'", aValue ? aValue : "");
    return false;
  }
  myValue.Set(aValue, GetArena());
  return true;
}

bool VelmEnum::SetDefaultValue(const char* aDefaultValue)
{
  KC_ASSERT(!aDefaultValue || !*aDefaultValue);
  return true;
}

void VelmEnum::GetLegalValues(VelmTextList& anOut) const
{
  anOut = myLegalValues.Get();
}

bool VelmEnum::IsLegalValue(const char* aValue) const
{
  if (!aValue)
    return false;
  VelmConstIterator<KC_String> locIt(myLegalValues.Get());
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem() == aValue)
      return true;
  }
  return false;
}

bool VelmEnum::AddLegalValue(const char* aValue)
{
  if (IsLegalValue(aValue))
    return false;
  return myLegalValues.Edit().Add(KC_String(aValue));
}
