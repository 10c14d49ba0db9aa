/*
 * Keeps the top-level instances of a document in an array, which gives their order and owns them,
 * and in a hash index that finds them by name. A program-wide registry lists the live namespaces,
 * so that FindOwner can climb from an instance to its top and ask each namespace whether it holds
 * that one. Since such a question can come from another thread, an index is changed only under the
 * registry's lock. A renamed instance has to be filed anew through InstanceRenamed. Merge copies
 * in what is lacking, and Save writes includes and instances as text.
 */
#include "velmnamespace.h"

#include "kc_assert.h"
#include "kt_mutex.h"
#include "velmlog.h"
#include "velmoutput.h"
#include "velmtypemanager.h"

#include <cstring>
#include <new>

namespace
{
  // The registry of live namespaces and the owner of every top-level
  // instance. Namespaces may be made on any thread that compiles data (a Zek
  // rebuild, for one), so both sit behind one lock.
  struct locRegistry
  {
    locRegistry() : myNameSpaces(8, 8) {}
    KT_Mutex myMutex;
    KC_GrowingArray<VelmNameSpace*> myNameSpaces;
  };

  locRegistry& locGetRegistry()
  {
    // Built when the first namespace registers, before that namespace's constructor ends. At
    // program exit it is therefore destroyed after a namespace with static lifetime, whose
    // destructor still needs it.
    static locRegistry ourRegistry;
    return ourRegistry;
  }

  // Marks a slot whose entry was taken out. It is no address of an instance, so it must be ruled
  // out before a slot's pointer is followed. A null slot ends a search, this one does not.
  VelmType* const locRemovedSlot = (VelmType*)(uintptr_t)1;

  uint32_t locNameHash(const char* aName)
  {
    uint32_t locHash = 2166136261u;
    for (const unsigned char* locChar = (const unsigned char*)aName; *locChar; ++locChar)
      locHash = (locHash ^ *locChar) * 16777619u;
    // Mixed, so that the low bits that pick a slot differ for names that
    // differ only in their last characters.
    locHash ^= locHash >> 16;
    locHash *= 0x85EBCA6Bu;
    locHash ^= locHash >> 13;
    locHash *= 0xC2B2AE35u;
    locHash ^= locHash >> 16;
    return locHash;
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

VelmNameSpace::VelmNameSpace()
  : myInstanceArray(nullptr), myInstanceCount(0), myInstanceCapacity(0), myIncludes(0, 32), myUnindexed(0, 8),
    myArena(nullptr)
{
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  locReg.myNameSpaces.Add(this);
}

VelmNameSpace::~VelmNameSpace()
{
  // Clear takes the registry lock itself, so it runs before the lock is taken here.
  Clear();
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  locReg.myNameSpaces.RemoveItem(this);
}

// ---- The two tables ------------------------------------------------------------------------

namespace
{
  // Room for one more entry: grows (and drops removed slots) when live and
  // removed slots would pass 70 % of the table, to at most half full.
  template <class T, class S>
  bool locTableReserve(T& aTable)
  {
    // With 64 slots the limit is 448: the 44th used slot gives 440 and fits, the 45th gives 450
    // and causes a rebuild. An empty table has capacity 0 and so comes past this test too. The
    // products are 64-bit so that they cannot overflow.
    if ((uint64_t)(aTable.myUsed + 1) * 10 <= (uint64_t)aTable.myCapacity * 7)
      return true;
    uint32_t locLive = 0;
    for (uint32_t i = 0; i < aTable.myCapacity; ++i)
      locLive += aTable.mySlots[i].myInstance && aTable.mySlots[i].myInstance != locRemovedSlot ? 1 : 0;
    uint32_t locCapacity = 64;
    // Stays a power of two, because slots are picked with the mask capacity - 1. For 44 live
    // entries 90 exceeds 64, which gives 128; for 20 live ones 42 fits, so the table keeps 64
    // slots and merely loses its removed ones.
    while ((locLive + 1) * 2 > locCapacity)
      locCapacity *= 2;
    // The parentheses zero the slots, which marks them empty. When memory runs out the old table
    // is still whole.
    S* locSlots = new (std::nothrow) S[locCapacity]();
    if (!locSlots)
      return false;
    for (uint32_t i = 0; i < aTable.myCapacity; ++i)
    {
      const S& locEntry = aTable.mySlots[i];
      if (!locEntry.myInstance || locEntry.myInstance == locRemovedSlot)
        continue;
      // The stored hash places the entry again without reading the instance's name.
      uint32_t j = locEntry.myHash & (locCapacity - 1);
      while (locSlots[j].myInstance)
        j = (j + 1) & (locCapacity - 1);
      locSlots[j] = locEntry;
    }
    delete[] aTable.mySlots;
    aTable.mySlots = locSlots;
    aTable.myCapacity = locCapacity;
    aTable.myUsed = locLive;
    return true;
  }

  // Does not look for an entry of the same name; AddInstance and InstanceRenamed ask FindTopLevel
  // before they call it.
  template <class T, class S>
  bool locTableInsert(T& aTable, VelmType* anInstance, uint32_t aHash)
  {
    if (!locTableReserve<T, S>(aTable))
      return false;
    uint32_t i = aHash & (aTable.myCapacity - 1);
    while (aTable.mySlots[i].myInstance && aTable.mySlots[i].myInstance != locRemovedSlot)
      i = (i + 1) & (aTable.myCapacity - 1);
    // A reused removed slot is already counted in myUsed, so only a slot that was empty adds to
    // it.
    if (!aTable.mySlots[i].myInstance)
      ++aTable.myUsed;
    aTable.mySlots[i] = S{anInstance, aHash};
    return true;
  }

  // The slot that holds exactly anInstance, probing from aHash; -1 when none.
  template <class T>
  int64_t locTableFind(const T& aTable, const VelmType* anInstance, uint32_t aHash)
  {
    if (!aTable.myCapacity)
      return -1;
    // Ends because locTableReserve keeps at least 30 % of the slots empty, so a probe meets a null
    // slot sooner or later.
    for (uint32_t i = aHash & (aTable.myCapacity - 1);; i = (i + 1) & (aTable.myCapacity - 1))
    {
      if (!aTable.mySlots[i].myInstance)
        return -1;
      if (aTable.mySlots[i].myInstance == anInstance)
        return i;
    }
  }

  template <class T>
  void locTableClear(T& aTable)
  {
    delete[] aTable.mySlots;
    aTable.mySlots = nullptr;
    aTable.myCapacity = 0;
    aTable.myUsed = 0;
  }
}

// Doubles the room, from 64 to 128 and so on. On failure the old array stays as it was.
bool VelmNameSpace::GrowInstances()
{
  const int locCapacity = myInstanceCapacity ? myInstanceCapacity * 2 : 64;
  VelmType** locArray = new (std::nothrow) VelmType*[(size_t)locCapacity];
  if (!locArray)
    return false;
  if (myInstanceCount)
    memcpy(locArray, myInstanceArray, (size_t)myInstanceCount * sizeof(VelmType*));
  delete[] myInstanceArray;
  myInstanceArray = locArray;
  myInstanceCapacity = locCapacity;
  return true;
}

// Takes the lock because FindOwner on another thread may be probing this index. The array and its
// instances stay; Clear deletes them afterwards.
void VelmNameSpace::ForgetInstances()
{
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  locTableClear(myNameIndex);
  myUnindexed.RemoveAll();
}

void VelmNameSpace::Clear()
{
  // First, so that the registry cannot lead anyone to an instance that is being deleted below.
  ForgetInstances();
  // Last to first, the reverse of the order the instances came in.
  for (int i = myInstanceCount - 1; i >= 0; --i)
    delete myInstanceArray[i];
  delete[] myInstanceArray;
  myInstanceArray = nullptr;
  myInstanceCount = 0;
  myInstanceCapacity = 0;
  myIncludes.RemoveAll();
  // Goes now, or with the last of its instances that someone took out.
  if (myArena)
    myArena->Release();
  myArena = nullptr;
}

// Clear lets go of the arena and the next call makes another, so the pointer is not one to keep
// across a Clear.
VelmArena* VelmNameSpace::GetArena()
{
  if (!myArena)
    myArena = new VelmArena;
  return myArena;
}

// Compares names byte for byte, so case counts. It takes no lock of its own, as AddInstance calls
// it before locking and InstanceRenamed calls it with the lock held.
VelmType* VelmNameSpace::FindTopLevel(const char* aName) const
{
  if (!aName || !myNameIndex.myCapacity)
    return nullptr;
  const uint32_t locHash = locNameHash(aName);
  for (uint32_t i = locHash & (myNameIndex.myCapacity - 1);; i = (i + 1) & (myNameIndex.myCapacity - 1))
  {
    const Slot& locSlot = myNameIndex.mySlots[i];
    if (!locSlot.myInstance)
      return nullptr;
    // The hash comparison spares most string compares. The test for a removed slot must stand
    // before GetName, which would otherwise follow the marker as a pointer.
    if (locSlot.myHash == locHash && locSlot.myInstance != locRemovedSlot &&
        strcmp(locSlot.myInstance->GetName(), aName) == 0)
      return locSlot.myInstance;
  }
}

// On false the instance still belongs to the caller, which has to delete it as CreateInstance and
// Merge do.
bool VelmNameSpace::AddInstance(VelmType* anInstance)
{
  if (!anInstance || FindTopLevel(anInstance->GetName()))
    return false;
  KC_ASSERT(!anInstance->GetParent() && "a top-level instance has no parent");
  // Room in the array is made before the index is touched, so once the name is indexed the append
  // cannot fail and the two stay in step.
  if (myInstanceCount == myInstanceCapacity && !GrowInstances())
    return false;
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  if (!locTableInsert<Table, Slot>(myNameIndex, anInstance, locNameHash(anInstance->GetName())))
    return false;
  myInstanceArray[myInstanceCount++] = anInstance;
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
  // The name is checked only here, after the instance was made, so a refused one is deleted again.
  if (!AddInstance(locInstance))
  {
    delete locInstance;
    return nullptr;
  }
  return locInstance;
}

VelmType* VelmNameSpace::GetInstance(int aPosition, bool aReportFlag)
{
  if (aPosition >= 0 && aPosition < myInstanceCount)
    return myInstanceArray[aPosition];
  if (aReportFlag)
    VelmLog::Error("Failed to find instance at index %d", aPosition);
  return nullptr;
}

void VelmNameSpace::GetInstances(VelmTypeList& anOut, bool aClearFlag) const
{
  if (aClearFlag)
    anOut.RemoveAll();
  for (int i = 0; i < myInstanceCount; ++i)
    anOut.Add(myInstanceArray[i]);
}

// For "a.b.c" the part before the first dot, "a", is looked up in the index, and "b.c" goes to
// that instance's FindMember.
VelmType* VelmNameSpace::FindInstance(const char* aDottedName, bool aReportFlag)
{
  const char* locName = aDottedName ? aDottedName : "";
  const char* locDot = strchr(locName, '.');
  VelmType* locInstance;
  if (!locDot)
    locInstance = FindTopLevel(locName);
  else
  {
    const size_t locLength = (size_t)(locDot - locName);
    char locShort[256];
    KC_String locLong;
    const char* locTop = locShort;
    // The stack buffer spares an allocation for a top name of up to 255 bytes, which leaves one
    // byte for the terminator; longer names go into locLong.
    if (locLength < sizeof(locShort))
    {
      memcpy(locShort, locName, locLength);
      locShort[locLength] = 0;
    }
    else
    {
      locLong = KC_String(locName, (int)locLength);
      locTop = locLong.GetString();
    }
    locInstance = FindTopLevel(locTop);
  }
  if (!locInstance)
  {
    if (aReportFlag)
      VelmLog::Error("Failed to find instance for name '%s'", locName);
    return nullptr;
  }
  return locDot ? locInstance->FindMember(locDot + 1) : locInstance;
}

// Walks the instances in order without the index, so its cost grows with the document.
VelmType* VelmNameSpace::FindByName(const char* aName)
{
  for (int i = 0; i < myInstanceCount; ++i)
  {
    if (VelmType* locFound = myInstanceArray[i]->FindByName(aName))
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

// An instance in myUnindexed answers false here, since its name leads to the other instance that
// has it. GetFullName therefore gives no path for it or its members.
bool VelmNameSpace::OwnsTopLevel(const VelmType* anInstance) const
{
  return anInstance && FindTopLevel(anInstance->GetName()) == anInstance;
}

// FindOwner and InstanceRenamed call this with the registry lock held, so it does not lock. The
// name only says where to start probing; the match is by pointer.
bool VelmNameSpace::HoldsTopLevel(const VelmType* anInstance, const char* aName) const
{
  // By address: a renamed instance is still filed under its old name.
  if (aName && locTableFind(myNameIndex, anInstance, locNameHash(aName)) >= 0)
    return true;
  for (int i = 0; i < myUnindexed.Count(); ++i)
  {
    if (myUnindexed[i] == anInstance)
      return true;
  }
  return false;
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

// Climbs to the top-level instance first, as only those are filed. The lock is released on return,
// so it does not keep the namespace found alive for the caller.
VelmNameSpace* VelmNameSpace::FindOwner(const VelmType* anInstance)
{
  const VelmType* locTop = TopLevelOf(anInstance);
  if (!locTop)
    return nullptr;
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  for (int i = 0; i < locReg.myNameSpaces.Count(); ++i)
  {
    VelmNameSpace* locSpace = locReg.myNameSpaces[i];
    if (locSpace->HoldsTopLevel(locTop, locTop->GetName()))
      return locSpace;
  }
  return nullptr;
}

// Runs after the name was changed, as GetName must already give the new one. With A and B filed,
// renaming B to "A" marks B's slot removed, finds the first A under that name and puts B into
// myUnindexed. An instance that no namespace holds at its top level is left alone.
void VelmNameSpace::InstanceRenamed(VelmType* anInstance, const char* anOldName)
{
  if (!anInstance || !anOldName)
    return;
  // The instance is still known under its old name.
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  VelmNameSpace* locOwner = nullptr;
  for (int i = 0; i < locReg.myNameSpaces.Count() && !locOwner; ++i)
  {
    if (locReg.myNameSpaces[i]->HoldsTopLevel(anInstance, anOldName))
      locOwner = locReg.myNameSpaces[i];
  }
  if (!locOwner)
    return;
  const int64_t locSlot = locTableFind(locOwner->myNameIndex, anInstance, locNameHash(anOldName));
  // Marked rather than emptied: a null here would cut off entries that had probed past this slot.
  // Taking the old entry out before the lookup below also lets a rename to the same name file the
  // instance again instead of finding itself.
  if (locSlot >= 0)
    locOwner->myNameIndex.mySlots[locSlot].myInstance = locRemovedSlot;
  else
    locOwner->myUnindexed.RemoveItem(anInstance);
  // Names stay unique in the index: the first instance of a name wins.
  if (!locOwner->FindTopLevel(anInstance->GetName()))
    locTableInsert<Table, Slot>(locOwner->myNameIndex, anInstance, locNameHash(anInstance->GetName()));
  else
    locOwner->myUnindexed.Add(anInstance);
}

int VelmNameSpace::GetNumNameSpaces()
{
  locRegistry& locReg = locGetRegistry();
  KT_MutexLock locLock(locReg.myMutex);
  return locReg.myNameSpaces.Count();
}

// Stops at the first instance that fails, so the references of later ones are not tried.
bool VelmNameSpace::ResolveReferences(VelmTypeManager& aTypeManager)
{
  for (int i = 0; i < myInstanceCount; ++i)
  {
    if (!myInstanceArray[i]->ResolveReferences(aTypeManager, *this))
      return false;
  }
  return true;
}

bool VelmNameSpace::HasLocText() const
{
  for (int i = 0; i < myInstanceCount; ++i)
  {
    if (locHasLocText(myInstanceArray[i]))
      return true;
  }
  return false;
}

void VelmNameSpace::AddInclude(const char* aFileName)
{
  KC_String locName(aFileName ? aFileName : "");
  // Lower-cased before the comparison, so "Types.txt" and "types.txt" count as one include; Save
  // writes the lower-cased form.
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

// Goes on after a failure, so false can mean that part was merged. The other namespace keeps its
// instances, as only clones are added.
bool VelmNameSpace::Merge(VelmNameSpace& anOther)
{
  MergeIncludes(anOther);
  bool locResult = true;
  for (int i = 0; i < anOther.myInstanceCount; ++i)
  {
    VelmType* locOther = anOther.myInstanceArray[i];
    // The match may lie at any depth here, not just at the top level. A match of another type is
    // passed over without making the result false.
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

// Goes down both trees by member name. Merging x=2 and y=3 into an instance with x=1 keeps x at 1,
// since a member without members has nothing to add, and clones y. It stops at the first failure,
// and members added until then stay.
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
      // A clone that AddMember refused has no owner, so it is deleted here; a null clone is
      // harmless to delete.
      delete locClone;
      return false;
    }
  }
  return true;
}

// The text gathers in locOut, and the file is first written by SaveAs, after the includes and
// instances have gone through. Failures are reported as log lines, which show only while those are
// on, so the return value is what a caller has to check.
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
  for (int i = 0; i < myInstanceCount; ++i)
  {
    VelmType* locInstance = myInstanceArray[i];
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
