/*
 * Presents Velm data through the bag interface. Each bag carries two words that say what it stands
 * for: word 0 a namespace, word 1 an instance, with the namespace tested first. One VelmBag object
 * serves the bag made by Load or Wrap and the member bags reached from it, so the words of the bag
 * passed in, not the fields here, select the data. The fields only keep the reference count and
 * what must be deleted at the end.
 */
#include "velmbag.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"

#include <cstring>

namespace
{
  const KC_LocChar locEmptyWide[1] = {0};
}

VelmBag::VelmBag(VelmType* anInstance, VelmNameSpace* aNameSpace, bool anOwnsFlag)
  : myRefCount(0), myInstance(anInstance), myNameSpace(aNameSpace), myOwns(anOwnsFlag)
{
}

VelmBag::~VelmBag()
{
  KC_ASSERT(myRefCount == 0 && "VelmBag deleted while some child bags are still alive. Go debug.");
  // Load passes true and hands over its namespace; Wrap passes false, so a wrapped instance
  // outlives its bags and must be kept alive by its owner.
  if (myOwns)
  {
    delete myInstance;
    delete myNameSpace;
  }
}

KC_Bag VelmBag::Load(const char* aFileName)
{
  VelmNameSpace* locNameSpace = new VelmNameSpace();
  if (!VelmCompiler::Compile(*locNameSpace, aFileName, nullptr, nullptr))
  {
    KC_DEBUG("Failed to load velm file '%s'", aFileName ? aFileName : "");
    delete locNameSpace;
    return KC_Bag();
  }
  KC_Bag locBag;
  // The namespace goes in twice: to the VelmBag for its deletion and to the bag's first word for
  // lookups.
  locBag.SetData(new VelmBag(nullptr, locNameSpace, true), locNameSpace, nullptr, nullptr);
  return locBag;
}

KC_Bag VelmBag::Wrap(VelmType* anInstance)
{
  if (!anInstance)
  {
    KC_DEBUG("Creating bag from null pointer velm");
    return KC_Bag();
  }
  KC_Bag locBag;
  locBag.SetData(new VelmBag(anInstance, nullptr, false), nullptr, anInstance, nullptr);
  return locBag;
}

void VelmBag::AddRef(const KC_Bag& aBag)
{
  KC_ASSERT(myRefCount >= 0 && "myRefCount >= 0");
  ++myRefCount;
}

void VelmBag::Release(const KC_Bag& aBag)
{
  KC_ASSERT(myRefCount > 0 && "myRefCount > 0");
  if (myRefCount <= 0)
    return;
  // Nothing may touch the object after this, as the last release deletes it.
  if (--myRefCount == 0)
    delete this;
}

bool VelmBag::IsValid(const KC_Bag& aBag) const
{
  // The accessors below use the instance unchecked once there is no namespace, so they need a bag
  // for which this is true.
  return NameSpaceOf(aBag) || InstanceOf(aBag);
}

const char* VelmBag::GetName(const KC_Bag& aBag) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return "";
  }
  return InstanceOf(aBag)->GetName();
}

uint32_t VelmBag::GetNameHash(const KC_Bag& aBag) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return 0;
  }
  return KC_Adler32Hash(InstanceOf(aBag)->GetName());
}

bool VelmBag::IsNamed(const KC_Bag& aBag, const char* aName) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return false;
  }
  // The comparison is case-sensitive, and a null name matches nothing.
  return aName && strcmp(InstanceOf(aBag)->GetName(), aName) == 0;
}

const char* VelmBag::GetValue(const KC_Bag& aBag) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return "";
  }
  const char* locValue = InstanceOf(aBag)->GetValue();
  // The marker for an empty value is turned into an empty text, so callers need not know it.
  if (!locValue || strcmp(locValue, VelmType::ourEmptyValueText) == 0)
    return "";
  return locValue;
}

int VelmBag::GetInt(const KC_Bag& aBag) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return 0;
  }
  return KC_AtoI(InstanceOf(aBag)->GetValue());
}

float VelmBag::GetFloat(const KC_Bag& aBag) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return 0.0f;
  }
  return (float)KC_AtoF(InstanceOf(aBag)->GetValue());
}

bool VelmBag::GetBool(const KC_Bag& aBag) const
{
  if (NameSpaceOf(aBag))
  {
    KC_ASSERT(0 && "Not available in Velm namespace");
    return false;
  }
  const char* locValue = InstanceOf(aBag)->GetValue();
  if (!locValue || !*locValue)
    return false;
  // Whole texts are compared, not numbers: "off" and "0" are false, while "00", "0.0" and "2" are
  // true.
  static const char* const locFalse[] = {"0", "NO", "OFF", "FALSE", "<empty>"};
  for (const char* locText : locFalse)
  {
    if (KC_StrCmpNoCase(locValue, locText) == 0)
      return false;
  }
  return true;
}

const KC_LocChar* VelmBag::GetLocString(const KC_Bag& aBag) const
{
  KC_ASSERT(0 && "Not available in Velm namespace");
  return locEmptyWide;
}

int VelmBag::GetNumMembers(const KC_Bag& aBag) const
{
  if (VelmNameSpace* locNameSpace = NameSpaceOf(aBag))
    return locNameSpace->GetNumInstances();
  return InstanceOf(aBag)->GetNumMembers();
}

void VelmBag::WrapMember(KC_Bag& anOut, VelmType* aMember)
{
  // A member bag names this same object as its implementation, so its references count towards
  // keeping the owned namespace alive. A missing member gives an empty bag instead of one with two
  // null words.
  if (aMember)
    anOut.SetData(this, nullptr, aMember, nullptr);
  else
    anOut = KC_Bag();
}

void VelmBag::GetMember(KC_Bag& anOut, const KC_Bag& aBag, int aPosition)
{
  VelmNameSpace* locNameSpace = NameSpaceOf(aBag);
  WrapMember(anOut, locNameSpace ? locNameSpace->GetInstance(aPosition, true) : InstanceOf(aBag)->GetMember(aPosition));
}

void VelmBag::GetMember(KC_Bag& anOut, const KC_Bag& aBag, const char* aName)
{
  VelmNameSpace* locNameSpace = NameSpaceOf(aBag);
  // On a class instance the name may be a dotted path, which VelmClass::FindMember follows.
  WrapMember(anOut, locNameSpace ? locNameSpace->FindInstance(aName, false) : InstanceOf(aBag)->FindMember(aName));
}

void VelmBag::GetMemberHashed(KC_Bag& anOut, const KC_Bag& aBag, uint32_t aHash)
{
  // Lookup by hash is not offered here, although GetNameHash gives a hash; the result is an empty
  // bag.
  KC_ASSERT(0 && "Not available in Velm!");
  anOut = KC_Bag();
}

VelmBagFactory::VelmBagFactory() : KC_BagImplFactory(".velm")
{
}

KC_Bag VelmBagFactory::Load(const char* aFileName)
{
  return VelmBag::Load(aFileName);
}
