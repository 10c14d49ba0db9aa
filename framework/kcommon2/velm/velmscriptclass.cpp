/*
 * Implements a member list that accepts only types named in its declaration. Construct reads the
 * legal names without checking them, and ResolveReferences later looks each one up, so a
 * declaration may name types that are not known yet. FindOrCreateMember makes a member from a type
 * name, gives it a generated name and passes it to AddMember, which tests the type again before
 * the base class takes it. Clones and copies carry the members over through CloneMembersOf.
 */
#include "velmscriptclass.h"

#include "kc_assert.h"
#include "kc_stringutils.h"
#include "parsetool.h"
#include "velmlog.h"
#include "velmtypemanager.h"

#include <atomic>

namespace
{
  // One counter for all script classes in the program; being atomic, it hands each caller its own
  // number even from several threads.
  std::atomic<int> locUniqueNameCounter(0);
}

VelmScriptClass::VelmScriptClass(const char* aTypeName, const char* aName) : VelmClass(aTypeName, aName, false)
{
}

VelmScriptClass::VelmScriptClass(const VelmScriptClass& aSource) : VelmClass(aSource), myLegalTypes(aSource.myLegalTypes)
{
  SetFlag(FLAG_KIND_A, false);
}

VelmScriptClass::~VelmScriptClass()
{
}

// aName is a type name here, not a member name: each successful call adds another member, even
// when one of that type exists.
VelmType* VelmScriptClass::FindOrCreateMember(VelmTypeManager& aTypeManager, const char* aName)
{
  if (!IsLegalType(aName))
    return nullptr;
  VelmType* locType = aTypeManager.FindType(aName);
  if (!locType)
    locType = aTypeManager.FindRefType(aName);
  if (!locType)
    return nullptr;
  KC_String locName;
  MakeUniqueName(aName, locName);
  VelmType* locMember = locType->Instantiate(locName);
  if (!locMember)
    return nullptr;
  if (!AddMember(locMember))
  {
    // The list did not take the member, so it still belongs to this method.
    delete locMember;
    return nullptr;
  }
  return locMember;
}

bool VelmScriptClass::IsLegalType(const char* aTypeName) const
{
  if (!aTypeName)
    return false;
  VelmConstIterator<KC_String> locIt(myLegalTypes.Get());
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem() == aTypeName)
      return true;
  }
  return false;
}

bool VelmScriptClass::Construct(VelmTypeManager& aTypeManager, ParseTool& aParser)
{
  KC_String locLine;
  if (!aParser.ReadLine(locLine) || locLine != "{")
  {
    VelmLog::ParseError(aParser, "Missing block start in declaration of scriptclass type '%s'", GetTypeName());
    return false;
  }
  while (aParser.ReadLine(locLine))
  {
    if (locLine == "}")
      return true;
    // Every line before "}" counts as a type name. Names read before a missing "}" stay in the
    // list although the method returns false.
    AddLegalType(locLine);
  }
  VelmLog::ParseError(aParser, "Missing block end in declaration of scriptclass type '%s': the file ends inside it",
                      GetTypeName());
  return false;
}

VelmType* VelmScriptClass::Clone() const
{
  VelmScriptClass* locCopy = new VelmScriptClass(*this);
  if (!locCopy->CloneMembersOf(this))
  {
    delete locCopy;
    return nullptr;
  }
  return locCopy;
}

bool VelmScriptClass::CopyFrom(VelmType* anInstance)
{
  return CopyMembers(anInstance);
}

bool VelmScriptClass::CopyMembers(VelmType* anInstance)
{
  if (!anInstance || !(myTypeName == anInstance->GetTypeName()))
  {
    KC_ASSERT(0 && "VelmScriptClass::CopyMembers(): myTypeName != anInstance->GetTypeName()");
    return false;
  }
  // Copying onto itself has to stop here, as the next step would delete the very members to be
  // cloned.
  if (anInstance == this)
    return true;
  DeleteAllMembers();
  // The old members are already gone, so a failure here does not bring them back.
  return CloneMembersOf(anInstance);
}

bool VelmScriptClass::AddMember(VelmType* anInstance)
{
  if (!anInstance || !IsLegalType(anInstance->GetTypeName()))
    return false;
  return AppendMember(anInstance);
}

bool VelmScriptClass::ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace)
{
  // Checks all legal types, also those no member uses, before the base class resolves the members.
  VelmConstIterator<KC_String> locIt(myLegalTypes.Get());
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    const KC_String locType = locIt.CurrentItem();
    if (!aTypeManager.FindType(locType) && !aTypeManager.FindRefType(locType))
    {
      VelmLog::Error("Undefined type '%s' in declaration of scriptclass '%s' of type '%s'", locType.GetString(),
                     GetName(), GetTypeName());
      return false;
    }
  }
  return VelmClass::ResolveReferences(aTypeManager, aNameSpace);
}

void VelmScriptClass::GetLegalValues(VelmTextList& anOut) const
{
  anOut = myLegalTypes.Get();
}

bool VelmScriptClass::IsScriptClass() const
{
  return true;
}

bool VelmScriptClass::WritesMemberTypes() const
{
  return true;
}

void VelmScriptClass::MakeUniqueName(const char* aTypeName, KC_String& anOut) const
{
  // A number above every numbered name given so far is free without a look
  // through the members (a list of thousands is read in linear time).
  int locNumber;
  do
  {
    locNumber = locUniqueNameCounter.fetch_add(1);
    // With a highest numbered name of 41, the number 42 is taken at once, while 17 needs a search
    // through the members. A negative number, which the counter reaches after wrapping, is
    // searched for as well.
    anOut.Format("%s(%d)", aTypeName ? aTypeName : "", locNumber);
  } while ((locNumber < 0 || locNumber <= GetHighestNumberedName()) && FindDirectMember(anOut));
}

bool VelmScriptClass::AddLegalType(const char* aTypeName)
{
  return myLegalTypes.Edit().Add(KC_String(aTypeName));
}
