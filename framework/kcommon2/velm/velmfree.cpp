#include "velmfree.h"

#include "velmnames.h"
#include "velmoutput.h"

#include <cstring>

VelmFree::VelmFree(const char* aTypeName, bool anIsFile, const char* aName) : VelmType(aTypeName, aName)
{
  SetIsFile(anIsFile);
}

VelmFree::VelmFree(const VelmFree& aSource) : VelmType(aSource)
{
  SetIsFile(aSource.IsFile());
  myValue.CopyFrom(aSource.myValue, GetArena());
}

VelmFree::~VelmFree()
{
}

const char* VelmFree::GetValue() const
{
  return myValue.Get();
}

bool VelmFree::Construct(VelmTypeManager& aTypeManager, ParseTool& aParser)
{
  return true;
}

KC_String VelmFree::QuoteValue(const char* aValue)
{
  const char* locValue = aValue ? aValue : "";
  const int locLength = (int)strlen(locValue);
  if (locLength == 0)
    return KC_String(ourEmptyValueText);
  bool locQuote = locValue[0] == '"' || locValue[locLength - 1] == '"' || strstr(locValue, "//") != nullptr;
  for (int i = 0; i < locLength && !locQuote; ++i)
    locQuote = (unsigned char)locValue[i] < '!';
  if (!locQuote)
    return KC_String(locValue);
  KC_String locQuoted("\"");
  locQuoted += locValue;
  locQuoted += "\"";
  return locQuoted;
}

bool VelmFree::Write(VelmOutput& anOut, const char* anIndent, bool aWithType)
{
  if (!VelmNames::CheckWritable(this))
    return false;
  const KC_String locValue = QuoteValue(GetValue());
  if (aWithType)
    return anOut.Printf("%s%s %s %s\n\n", anIndent, GetTypeName(), GetName(), locValue.GetString());
  return anOut.Printf("%s%s %s\n", anIndent, GetName(), locValue.GetString());
}

VelmType* VelmFree::Clone() const
{
  return new VelmFree(*this);
}

bool VelmFree::Assign(const char* aValue)
{
  if (!aValue || !*aValue)
  {
    myValue.SetConstant(VelmText::ourEmptyValue);
    return true;
  }
  if (!IsFile() || !strchr(aValue, '\\'))
  {
    myValue.Set(aValue, GetArena());
    return true;
  }
  KC_String locPath(aValue);
  locPath.Replace('\\', '/');
  myValue.Set(locPath.GetString(), GetArena());
  return true;
}

bool VelmFree::CopyFrom(VelmType* anInstance)
{
  if (!anInstance || myTypeName != anInstance->GetTypeName())
    return false;
  return Assign(anInstance->GetValue());
}

bool VelmFree::SetDefaultValue(const char* aDefaultValue)
{
  myValue.Set(aDefaultValue, GetArena());
  return !myValue.IsEmpty();
}

void VelmFree::ClearValue()
{
  myValue.SetConstant(VelmText::ourEmptyValue);
}

bool VelmFree::IsEqual(const VelmType* anInstance) const
{
  return anInstance && myTypeName == anInstance->GetTypeName() && myValue == anInstance->GetValue();
}
