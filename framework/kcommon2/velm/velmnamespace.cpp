#include "velmnamespace.h"

#include "kc_assert.h"
#include "kt_mutex.h"
#include "velmlog.h"
#include "velmoutput.h"
#include "velmtypemanager.h"

#include <cstring>

namespace
{
  // The registry of live namespaces and the owner of every top-level
  // instance. Namespaces may be made on any thread that compiles data (a Zek
  // rebuild, for one), so both sit behind one lock.
  struct locRegistry
  {
    locRegistry() : myNameSpaces(8, 8), myOwners(511) {}
    KT_Mutex myMutex;
    KC_GrowingArray<VelmNameSpace*> myNameSpaces;
    KC_HashMap<const VelmType*, VelmNameSpace*> myOwners;
  };

  locRegistry& locGetRegistry()
  {
    static locRegistry ourRegistry;
    return ourRegistry;
  }

  bool locHasLocText(const VelmType* anInstance)
  {
    if (anInstance->GetNumMembers() == 0)
      return strcmp(anInstance->GetTypeName(), "LOCTEXT") == 0;
    VelmType* locInstance = const_cast<VelmType*>(anInstance);
    const int locCount = locInstance->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      if (locHasLocText(locInstance->GetMember(i)))
        return true;
    }
    return false;
  }
}

VelmNameSpace::VelmNameSpace() : myIncludes(0, 32), myNameIndex(511), myArena(nullptr)
{
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  locReg.myNameSpaces.Add(this);
}

VelmNameSpace::~VelmNameSpace()
{
  Clear();
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  locReg.myNameSpaces.RemoveItem(this);
}

void VelmNameSpace::ForgetInstances()
{
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  VelmConstIterator<VelmType*> locIt(myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
    locReg.myOwners.Remove(locIt.CurrentItem());
}

void VelmNameSpace::Clear()
{
  ForgetInstances();
  myInstances.DeleteAll();
  myNameIndex.RemoveAll(true);
  myIncludes.RemoveAll();
  // Goes now, or with the last of its instances that someone took out.
  if (myArena)
    myArena->Release();
  myArena = nullptr;
}

VelmArena* VelmNameSpace::GetArena()
{
  if (!myArena)
    myArena = new VelmArena;
  return myArena;
}

VelmType* VelmNameSpace::FindTopLevel(const char* aName) const
{
  VelmType* locInstance = nullptr;
  if (!aName || !myNameIndex.Find(aName, locInstance))
    return nullptr;
  return locInstance;
}

bool VelmNameSpace::AddInstance(VelmType* anInstance)
{
  if (!anInstance || FindTopLevel(anInstance->GetName()))
    return false;
  KC_ASSERT(!anInstance->GetParent() && "a top-level instance has no parent");
  if (!myInstances.Add(anInstance))
    return false;
  myNameIndex[anInstance->GetName()] = anInstance;
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  locReg.myOwners[anInstance] = this;
  return true;
}

VelmType* VelmNameSpace::CreateInstance(VelmTypeManager& aTypeManager, const char* aTypeName,
                                        const char* anInstanceName)
{
  VelmType* locType = aTypeManager.FindType(aTypeName);
  if (!locType)
    return nullptr;
  VelmType* locInstance = locType->Instantiate(anInstanceName);
  if (!locInstance)
    return nullptr;
  if (!AddInstance(locInstance))
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

VelmType* VelmNameSpace::GetInstance(int aPosition, bool aReportFlag)
{
  if (aPosition >= 0)
  {
    int locIndex = 0;
    VelmConstIterator<VelmType*> locIt(myInstances);
    for (locIt.First(); !locIt.IsDone(); locIt.Next(), ++locIndex)
    {
      if (locIndex == aPosition)
        return locIt.CurrentItem();
    }
  }
  if (aReportFlag)
    VelmLog::Error("Failed to find instance at index %d", aPosition);
  return nullptr;
}

void VelmNameSpace::GetInstances(VelmTypeList& anOut, bool aClearFlag) const
{
  if (aClearFlag)
    anOut.RemoveAll();
  VelmConstIterator<VelmType*> locIt(myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
    anOut.Add(locIt.CurrentItem());
}

VelmType* VelmNameSpace::FindInstance(const char* aDottedName, bool aReportFlag)
{
  const char* locName = aDottedName ? aDottedName : "";
  const char* locDot = strchr(locName, '.');
  const KC_String locTop = locDot ? KC_String(locName, (int)(locDot - locName)) : KC_String(locName);
  VelmType* locInstance = FindTopLevel(locTop);
  if (!locInstance)
  {
    if (aReportFlag)
      VelmLog::Error("Failed to find instance for name '%s'", locName);
    return nullptr;
  }
  return locDot ? locInstance->FindMember(locDot + 1) : locInstance;
}

VelmType* VelmNameSpace::FindByName(const char* aName)
{
  VelmConstIterator<VelmType*> locIt(myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (VelmType* locFound = locIt.CurrentItem()->FindByName(aName))
      return locFound;
  }
  return nullptr;
}

const VelmType* VelmNameSpace::TopLevelOf(const VelmType* anInstance)
{
  const VelmType* locTop = anInstance;
  while (locTop && locTop->GetParent())
    locTop = locTop->GetParent();
  return locTop;
}

bool VelmNameSpace::OwnsTopLevel(const VelmType* anInstance) const
{
  return anInstance && FindTopLevel(anInstance->GetName()) == anInstance;
}

bool VelmNameSpace::Contains(const VelmType* anInstance) const
{
  return anInstance && FindOwner(anInstance) == this;
}

bool VelmNameSpace::GetFullName(const VelmType* anInstance, KC_String& anOut) const
{
  const VelmType* locTop = TopLevelOf(anInstance);
  if (!OwnsTopLevel(locTop))
    return false;
  return locTop->GetPath(VelmType::ourEmptyText, anInstance, anOut);
}

VelmNameSpace* VelmNameSpace::FindOwner(const VelmType* anInstance)
{
  const VelmType* locTop = TopLevelOf(anInstance);
  if (!locTop)
    return nullptr;
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  VelmNameSpace* locOwner = nullptr;
  return locReg.myOwners.Find(locTop, locOwner) ? locOwner : nullptr;
}

void VelmNameSpace::InstanceRenamed(VelmType* anInstance, const char* anOldName)
{
  VelmNameSpace* locOwner = FindOwner(anInstance);
  if (!locOwner)
    return;
  if (locOwner->FindTopLevel(anOldName) == anInstance)
    locOwner->myNameIndex.Remove(anOldName);
  // Names stay unique in the index: the first instance of a name wins.
  if (!locOwner->FindTopLevel(anInstance->GetName()))
    locOwner->myNameIndex[anInstance->GetName()] = anInstance;
}

int VelmNameSpace::GetNumNameSpaces()
{
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  return locReg.myNameSpaces.Count();
}

bool VelmNameSpace::ResolveReferences(VelmTypeManager& aTypeManager)
{
  VelmConstIterator<VelmType*> locIt(myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (!locIt.CurrentItem()->ResolveReferences(aTypeManager, *this))
      return false;
  }
  return true;
}

bool VelmNameSpace::HasLocText() const
{
  VelmConstIterator<VelmType*> locIt(myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locHasLocText(locIt.CurrentItem()))
      return true;
  }
  return false;
}

void VelmNameSpace::AddInclude(const char* aFileName)
{
  KC_String locName(aFileName ? aFileName : "");
  locName.MakeLower();
  for (int i = 0; i < myIncludes.Count(); ++i)
  {
    if (myIncludes[i] == locName)
      return;
  }
  myIncludes.Add(locName);
}

void VelmNameSpace::GetIncludes(VelmTextList& anOut, bool aClearFlag) const
{
  if (aClearFlag)
    anOut.RemoveAll();
  for (int i = 0; i < myIncludes.Count(); ++i)
    anOut.Add(myIncludes[i]);
}

void VelmNameSpace::MergeIncludes(VelmNameSpace& anOther)
{
  for (int i = 0; i < anOther.myIncludes.Count(); ++i)
    AddInclude(anOther.myIncludes[i]);
}

bool VelmNameSpace::Merge(VelmNameSpace& anOther)
{
  MergeIncludes(anOther);
  bool locResult = true;
  VelmConstIterator<VelmType*> locIt(anOther.myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    VelmType* locOther = locIt.CurrentItem();
    VelmType* locFound = FindByName(locOther->GetName());
    if (locFound)
    {
      if (strcmp(locFound->GetTypeName(), locOther->GetTypeName()) == 0 && !MergeInstance(locFound, locOther))
        locResult = false;
      continue;
    }
    VelmType* locClone = locOther->Clone();
    if (!locClone || !AddInstance(locClone))
    {
      delete locClone;
      locResult = false;
    }
  }
  return locResult;
}

bool VelmNameSpace::MergeInstance(VelmType* anInstance, VelmType* anInstanceToMerge)
{
  KC_ASSERT(strcmp(anInstance->GetTypeName(), anInstanceToMerge->GetTypeName()) == 0 &&
            "anInstance->GetTypeName() == anInstanceToMerge->GetTypeName()");
  if (strcmp(anInstance->GetTypeName(), anInstanceToMerge->GetTypeName()) != 0)
    return false;
  const int locCount = anInstanceToMerge->GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locOther = anInstanceToMerge->GetMember(i);
    VelmType* locMine = anInstance->FindMember(locOther->GetName());
    if (locMine)
    {
      if (strcmp(locMine->GetTypeName(), locOther->GetTypeName()) == 0 && !MergeInstance(locMine, locOther))
        return false;
      continue;
    }
    VelmType* locClone = locOther->Clone();
    if (!locClone || !anInstance->AddMember(locClone))
    {
      delete locClone;
      return false;
    }
  }
  return true;
}

bool VelmNameSpace::Save(const char* aFileName)
{
  VelmOutput locOut(true);
  for (int i = 0; i < myIncludes.Count(); ++i)
  {
    if (!locOut.Printf("INCLUDE %s\n", myIncludes[i].GetString()))
    {
      VelmLog::Log("Failed to write inclusion of file '%s' during namespace write to '%s'",
                   myIncludes[i].GetString(), aFileName);
      return false;
    }
  }
  if (!locOut.Printf("\n"))
  {
    VelmLog::Log("Failed to write namespace to '%s'", aFileName);
    return false;
  }
  VelmConstIterator<VelmType*> locIt(myInstances);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    VelmType* locInstance = locIt.CurrentItem();
    if (!locInstance->Write(locOut, "", true))
    {
      VelmLog::Log("Failed to write member '%s' of type '%s' during namespace to '%s'", locInstance->GetName(),
                   locInstance->GetTypeName(), aFileName);
      return false;
    }
  }
  if (!locOut.SaveAs(aFileName))
  {
    VelmLog::Log("Failed to open output file '%s'", aFileName);
    return false;
  }
  VelmLog::Log("Successfully wrote namespace to '%s'", aFileName);
  return true;
}
