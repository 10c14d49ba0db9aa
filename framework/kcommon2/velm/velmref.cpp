/*
 * Holds a reference as the text of its target's dotted name and never as a pointer. GetTarget
 * turns the text into an instance through the namespace that owns the reference, so a target may
 * be removed or replaced without leaving a dangling pointer here. Assign and CopyFrom only change
 * the text; whether it names something of a fitting type is checked when ResolveReferences runs. A
 * reference that belongs to no namespace has no target.
 */
#include "velmref.h"

#include "kc_stringutils.h"
#include "velmlog.h"
#include "velmnames.h"
#include "velmnamespace.h"
#include "velmoutput.h"

#include <cstring>

VelmRef::VelmRef(const char* aTypeName, const char* aName, const char* aTargetName) : VelmType(aTypeName, aName)
{
  Assign(aTargetName);
}

VelmRef::VelmRef(const VelmRef& aSource) : VelmType(aSource)
{
  myTargetName.CopyFrom(aSource.myTargetName, GetArena());
}

VelmRef::~VelmRef()
{
}

const char* VelmRef::GetValue() const
{
  return myTargetName.Get();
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
  // Ignores case, so a document that says "null" also means no target, though Assign keeps that
  // spelling as it was given.
  return KC_StrCmpNoCase(myTargetName, ourNullText) == 0;
}

bool VelmRef::Write(VelmOutput& anOut, const char* anIndent, bool aWithType)
{
  if (!VelmNames::CheckWritable(this))
    return false;
  if (!IsNull() && !GetTarget())
  {
    // The text is kept, so that saving a document never loses what it said;
    // the target may come back before the document is read again.
    VelmLog::Error("Reference '%s' of type '%s' has no target '%s'; writing it as it is", GetName(), GetTypeName(),
                   myTargetName.Get());
  }
  // An empty name is written as the null text, because a blank would leave the line without its
  // last field.
  const char* locTarget = myTargetName.IsEmpty() ? ourNullText : myTargetName.Get();
  if (aWithType)
    return anOut.Printf("%s%s %s %s\n\n", anIndent, GetTypeName(), GetName(), locTarget);
  return anOut.Printf("%s%s %s\n", anIndent, GetName(), locTarget);
}

VelmType* VelmRef::Clone() const
{
  // The copy belongs nowhere until it is added somewhere.
  return new VelmRef(*this);
}

bool VelmRef::Assign(const char* aValue)
{
  if (aValue && strcmp(aValue, ourNullText) == 0)
    myTargetName.SetConstant(VelmText::ourNull);
  else
    myTargetName.Set(aValue, GetArena());
  return true;
}

bool VelmRef::CopyFrom(VelmType* anInstance)
{
  if (!anInstance)
  {
    myTargetName.SetConstant(VelmText::ourNull);
    return true;
  }
  // Tested before anything changes: an instance of the wrong type leaves the old target name in
  // place.
  if (!IsCompatible(anInstance))
    return false;
  if (VelmRef* locOther = dynamic_cast<VelmRef*>(anInstance))
  {
    // Copies the name without looking it up, so a reference whose target is missing can still be
    // copied.
    myTargetName.CopyFrom(locOther->myTargetName, GetArena());
    return true;
  }
  VelmNameSpace* locOwner = VelmNameSpace::FindOwner(anInstance);
  KC_String locPath;
  // Without an owner and a path there is no name that could lead back to the instance. Unlike a
  // type mismatch, this failure resets the reference to null.
  if (!locOwner || !locOwner->GetFullName(anInstance, locPath))
  {
    myTargetName.SetConstant(VelmText::ourNull);
    return false;
  }
  myTargetName.Set(locPath.GetString(), GetArena());
  return true;
}

bool VelmRef::SetDefaultValue(const char* aDefaultValue)
{
  Assign(aDefaultValue);
  return true;
}

void VelmRef::ClearValue()
{
  myTargetName.SetConstant(VelmText::ourNull);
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
  return locOther && myTypeName == locOther->GetTypeName() && myTargetName == locOther->myTargetName.Get();
}

VelmType* VelmRef::GetTarget()
{
  if (IsNull())
    return nullptr;
  VelmNameSpace* locOwner = VelmNameSpace::FindOwner(this);
  if (!locOwner)
    return nullptr;
  // The result may itself be a reference, as "T*" can point at another "T*"; the chain is not
  // followed here.
  return locOwner->FindInstance(myTargetName.Get(), true);
}

bool VelmRef::IsCompatible(const VelmType* anInstance) const
{
  if (!anInstance)
    return false;
  // The type names without their last character ('*').
  const char* locMine = myTypeName.Get();
  const size_t locMineLength = strlen(locMine);
  // For "Light*" the length is 6 and the target part 5, so an instance of type "Light" matches at
  // once. An empty type name gives 0 instead of wrapping below zero.
  const size_t locTargetLength = locMineLength ? locMineLength - 1 : 0;
  const char* locOther = anInstance->GetTypeName();
  const size_t locOtherLength = strlen(locOther);
  if (locOtherLength == locTargetLength && memcmp(locMine, locOther, locTargetLength) == 0)
    return true;
  // From here on only another reference can fit. Its name loses the last character too, so
  // "Light*" against "Light*" compares five characters on both sides.
  if (!dynamic_cast<const VelmRef*>(anInstance))
    return false;
  const size_t locOtherTarget = locOtherLength ? locOtherLength - 1 : 0;
  return locOtherTarget == locTargetLength && memcmp(locMine, locOther, locTargetLength) == 0;
}
