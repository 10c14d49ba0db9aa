#include "velmref.h"

#include "kc_stringutils.h"
#include "velmlog.h"
#include "velmnamespace.h"
#include "velmoutput.h"

VelmRef::VelmRef(const char* aTypeName, const char* aName, const char* aTargetName)
  : VelmType(aTypeName, aName), myTargetName(aTargetName)
{
}

VelmRef::~VelmRef()
{
}

const char* VelmRef::GetValue() const
{
  return myTargetName.GetString();
}

VelmType* VelmRef::FindMember(const char* aName)
{
  return GetTarget();
}

bool VelmRef::Construct(VelmTypeManager& aTypeManager, ParseTool& aParser)
{
  return true;
}

bool VelmRef::IsNull() const
{
  return KC_StrCmpNoCase(myTargetName, ourNullText) == 0;
}

bool VelmRef::Write(VelmOutput& anOut, const char* anIndent, bool aWithType)
{
  if (!IsNull() && !GetTarget())
  {
    // The text is kept, so that saving a document never loses what it said;
    // the target may come back before the document is read again.
    VelmLog::Error("Reference '%s' of type '%s' has no target '%s'; writing it as it is", GetName(), GetTypeName(),
                   myTargetName.GetString());
  }
  const char* locTarget = myTargetName.IsEmpty() ? ourNullText : myTargetName.GetString();
  if (aWithType)
    return anOut.Printf("%s%s %s %s\n\n", anIndent, GetTypeName(), GetName(), locTarget);
  return anOut.Printf("%s%s %s\n", anIndent, GetName(), locTarget);
}

VelmType* VelmRef::Clone() const
{
  // The copy belongs nowhere until it is added somewhere.
  return new VelmRef(GetTypeName(), GetName(), myTargetName);
}

bool VelmRef::Assign(const char* aValue)
{
  myTargetName = aValue;
  return true;
}

bool VelmRef::CopyFrom(VelmType* anInstance)
{
  if (!anInstance)
  {
    myTargetName = ourNullText;
    return true;
  }
  if (!IsCompatible(anInstance))
    return false;
  if (VelmRef* locOther = dynamic_cast<VelmRef*>(anInstance))
  {
    myTargetName = locOther->myTargetName;
    return true;
  }
  VelmNameSpace* locOwner = VelmNameSpace::FindOwner(anInstance);
  KC_String locPath;
  if (!locOwner || !locOwner->GetFullName(anInstance, locPath))
  {
    myTargetName = ourNullText;
    return false;
  }
  myTargetName = locPath;
  return true;
}

bool VelmRef::SetDefaultValue(const char* aDefaultValue)
{
  myTargetName = aDefaultValue;
  return true;
}

void VelmRef::ClearValue()
{
  myTargetName = ourNullText;
}

bool VelmRef::ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace)
{
  if (IsNull())
    return true;
  // A missing target is reported by the look-up; the compile reports the
  // failure once for both a missing and an incompatible target.
  VelmType* locTarget = GetTarget();
  return locTarget && IsCompatible(locTarget);
}

bool VelmRef::IsEqual(const VelmType* anInstance) const
{
  const VelmRef* locOther = dynamic_cast<const VelmRef*>(anInstance);
  return locOther && myTypeName == locOther->GetTypeName() && myTargetName == locOther->myTargetName;
}

VelmType* VelmRef::GetTarget()
{
  if (IsNull())
    return nullptr;
  VelmNameSpace* locOwner = VelmNameSpace::FindOwner(this);
  if (!locOwner)
    return nullptr;
  return locOwner->FindInstance(myTargetName, true);
}

bool VelmRef::IsCompatible(const VelmType* anInstance) const
{
  if (!anInstance)
    return false;
  const KC_String locTargetType = myTypeName.Left(myTypeName.GetLength() - 1);
  if (locTargetType == anInstance->GetTypeName())
    return true;
  if (!dynamic_cast<const VelmRef*>(anInstance))
    return false;
  const KC_String locOtherType(anInstance->GetTypeName());
  return locTargetType == locOtherType.Left(locOtherType.GetLength() - 1);
}
