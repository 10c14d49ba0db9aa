/*
 * Keeps a class instance's members in one ordered pointer array and owns them: they are deleted
 * with it unless detached first. Construct fills the array from a declaration block and Clone from
 * another instance; both end in AppendMember, which also sets the parent. Writing, value copying,
 * comparing and reference resolving walk the array and call the same method on the members, so
 * nested classes recurse. A program-wide table under a mutex holds the lists that GetMembers hands
 * out, and code that changes the members must call MembersChanged so that an existing list
 * follows.
 */
#include "velmclass.h"

#include "kc_assert.h"
#include "kc_hashmap.h"
#include "kc_stringutils.h"
#include "kt_mutex.h"
#include "parsetool.h"
#include "velmlog.h"
#include "velmnames.h"
#include "velmoutput.h"
#include "velmtypemanager.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
  // The lists GetMembers made, by class; a class that has one carries
  // FLAG_KIND_B. Classes of several namespaces may live on several threads.
  struct locMemberLists
  {
    locMemberLists() : myLists(511) {}
    KT_Mutex myMutex;
    KC_HashMap<const VelmClass*, VelmTypeList*> myLists;
  };

  locMemberLists& locGetMemberLists()
  {
    // Built on first use, and only once even when several threads arrive together.
    static locMemberLists ourLists;
    return ourLists;
  }

  // The size of a member array that lives in an arena; larger ones and those
  // of heap classes are on the heap.
  bool locArrayInArena(VelmArena* anArena, int aCapacity)
  {
    // With 8-byte pointers a capacity of 511 (4088 bytes) lies in the arena and 512 (4096 bytes)
    // on the heap. Allocation and release both ask here, so the rule must give the same answer for
    // the same capacity.
    return anArena && (size_t)aCapacity * sizeof(VelmType*) < (size_t)VelmArena::LARGE_SIZE;
  }

  // Names are compared on their first character before the whole text.
  inline bool locSameName(const char* aName, const char* anOther)
  {
    return aName[0] == anOther[0] && strcmp(aName, anOther) == 0;
  }
}

VelmClass::VelmClass(const char* aTypeName, const char* aName, bool aUniqueNamesFlag)
  : VelmType(aTypeName, aName), myMembers(nullptr), myMemberCount(0), myMemberCapacity(0)
{
  SetFlag(FLAG_KIND_A, aUniqueNamesFlag);
}

// Copies the base part and the name rule but no members; Clone adds those through CloneMembersOf.
VelmClass::VelmClass(const VelmClass& aSource)
  : VelmType(aSource), myMembers(nullptr), myMemberCount(0), myMemberCapacity(0)
{
  SetFlag(FLAG_KIND_A, aSource.HasFlag(FLAG_KIND_A));
}

VelmClass::~VelmClass()
{
  DeleteAllMembers();
  // An array in the arena is left to go with the arena. The test needs the capacity the array was
  // allocated with.
  if (!locArrayInArena(GetArena(), myMemberCapacity))
    ::operator delete(myMembers);
  myMembers = nullptr;
  if (HasFlag(FLAG_KIND_B))
  {
    // The list is removed with its class; otherwise a later class at the same address would find
    // the old entry.
    locMemberLists& locLists = locGetMemberLists();
    KT_MutexLock locLock(locLists.myMutex);
    VelmTypeList* locList = nullptr;
    if (locLists.myLists.Find(this, locList))
    {
      locLists.myLists.Remove(this);
      delete locList;
    }
  }
}

// Makes room for exactly aCount pointers; doubling is left to AppendMember. On failure the old
// array and its members are unchanged.
bool VelmClass::ReserveMembers(int aCount)
{
  if (aCount <= myMemberCapacity)
    return true;
  VelmArena* locArena = GetArena();
  const int locCapacity = aCount;
  VelmType** locArray;
  if (locArrayInArena(locArena, locCapacity))
    locArray = (VelmType**)locArena->AllocBlock((size_t)locCapacity * sizeof(VelmType*));
  else
    locArray = (VelmType**)::operator new((size_t)locCapacity * sizeof(VelmType*), std::nothrow);
  if (!locArray)
    return false;
  if (myMemberCount > 0)
    memcpy(locArray, myMembers, (size_t)myMemberCount * sizeof(VelmType*));
  // Still asked with the old capacity, because that decides where the old array lives. An old
  // array in the arena is abandoned there.
  if (!locArrayInArena(locArena, myMemberCapacity))
    ::operator delete(myMembers);
  myMembers = locArray;
  myMemberCapacity = locCapacity;
  return true;
}

void VelmClass::MembersChanged()
{
  if (!HasFlag(FLAG_KIND_B))
    return;
  locMemberLists& locLists = locGetMemberLists();
  KT_MutexLock locLock(locLists.myMutex);
  VelmTypeList* locList = nullptr;
  if (!locLists.myLists.Find(this, locList))
    return;
  // The list is refilled in place rather than replaced, so a reference from GetMembers stays valid
  // while its contents change.
  locList->RemoveAll();
  for (int i = 0; i < myMemberCount; ++i)
    locList->Add(myMembers[i]);
}

void VelmClass::DeleteAllMembers()
{
  // Deleted last to first, so that an arena's objects go in the reverse of
  // the order they came.
  for (int i = myMemberCount - 1; i >= 0; --i)
    delete myMembers[i];
  myMemberCount = 0;
  MembersChanged();
}

VelmType* VelmClass::GetMember(int anIndex)
{
  if (anIndex < 0 || anIndex >= myMemberCount)
    return nullptr;
  return myMembers[anIndex];
}

VelmType* VelmClass::FindDirectMember(const char* aName) const
{
  if (!aName)
    return nullptr;
  // Where names repeat, the earliest member wins.
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (locSameName(myMembers[i]->GetName(), aName))
      return myMembers[i];
  }
  return nullptr;
}

int VelmClass::IndexOf(const VelmType* anInstance) const
{
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (myMembers[i] == anInstance)
      return i;
  }
  return -1;
}

VelmType* VelmClass::FindMember(const char* aName)
{
  if (!aName)
    return nullptr;
  // A path is followed one segment at a time: "Body.Arm.Length" looks up "Body" here and passes
  // "Arm.Length" to that member. A member whose own name holds a dot cannot be reached this way.
  const char* locDot = strchr(aName, '.');
  if (!locDot)
    return FindDirectMember(aName);
  const int locSegmentLength = (int)(locDot - aName);
  // The segment needs room for its terminator, so a length equal to MAX_SEGMENT_LENGTH is already
  // refused. The last segment is not copied and has no such limit.
  if (locSegmentLength >= MAX_SEGMENT_LENGTH)
    return nullptr;
  char locSegment[MAX_SEGMENT_LENGTH];
  memcpy(locSegment, aName, (size_t)locSegmentLength);
  locSegment[locSegmentLength] = 0;
  VelmType* locMember = FindDirectMember(locSegment);
  return locMember ? locMember->FindMember(locDot + 1) : nullptr;
}

// The list belongs to the table and lives until the class is destroyed. Later calls and member
// changes refill it, so a loop over it must not add or remove members.
const VelmTypeList& VelmClass::GetMembers() const
{
  locMemberLists& locLists = locGetMemberLists();
  KT_MutexLock locLock(locLists.myMutex);
  VelmTypeList* locList = nullptr;
  if (!locLists.myLists.Find(this, locList))
  {
    locList = new VelmTypeList;
    locLists.myLists[this] = locList;
    const_cast<VelmClass*>(this)->SetFlag(FLAG_KIND_B, true);
  }
  locList->RemoveAll();
  for (int i = 0; i < myMemberCount; ++i)
    locList->Add(myMembers[i]);
  return *locList;
}

int VelmClass::GetNumMembers() const
{
  return myMemberCount;
}

bool VelmClass::ReorderMembers(const VelmTextList& someNames)
{
  if (someNames.Count() != myMemberCount)
    return false;
  // Each name takes one member out of the remaining ones. With the counts equal, success therefore
  // means that every member is used exactly once, and members of the same name keep their relative
  // order.
  std::vector<VelmType*> locRemaining(myMembers, myMembers + myMemberCount);
  std::vector<VelmType*> locOrdered;
  VelmConstIterator<KC_String> locNameIt(someNames);
  for (locNameIt.First(); !locNameIt.IsDone(); locNameIt.Next())
  {
    const KC_String locName = locNameIt.CurrentItem();
    size_t i = 0;
    while (i < locRemaining.size() && !(locName == locRemaining[i]->GetName()))
      ++i;
    if (i == locRemaining.size())
      return false;  // the members are untouched
    locOrdered.push_back(locRemaining[i]);
    locRemaining.erase(locRemaining.begin() + (std::ptrdiff_t)i);
  }
  // Written only after all names have matched, so a failed call changes nothing.
  for (int i = 0; i < myMemberCount; ++i)
    myMembers[i] = locOrdered[(size_t)i];
  MembersChanged();
  return true;
}

void VelmClass::ClearMembers()
{
  DeleteAllMembers();
}

// Takes the member out of the array but neither deletes it nor clears its parent; that is up to
// the caller.
bool VelmClass::UnlinkMember(VelmType* anInstance)
{
  const int locIndex = IndexOf(anInstance);
  if (locIndex < 0)
    return false;
  // Closes the gap and keeps the order: with 5 members and index 1, the last 3 pointers move down
  // by one.
  memmove(myMembers + locIndex, myMembers + locIndex + 1, (size_t)(myMemberCount - locIndex - 1) * sizeof(VelmType*));
  --myMemberCount;
  MembersChanged();
  return true;
}

bool VelmClass::DeleteMember(VelmType* anInstance)
{
  if (!anInstance)
    return false;
  // Unlinking comes before the delete, so the list of GetMembers does not keep a pointer to a
  // deleted member.
  if (UnlinkMember(anInstance))
  {
    delete anInstance;
    return true;
  }
  // Not a direct member: the members are asked in turn, and the class that holds the instance
  // removes it.
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (myMembers[i]->DeleteMember(anInstance))
      return true;
  }
  return false;
}

// Only direct members are considered, and a dot in the name has no special meaning, unlike in
// FindMember.
bool VelmClass::DeleteMember(const char* aName)
{
  VelmType* locMember = FindDirectMember(aName);
  if (!locMember || !UnlinkMember(locMember))
    return false;
  delete locMember;
  return true;
}

// On success the caller owns the instance and must delete it or add it elsewhere.
bool VelmClass::DetachMember(VelmType* anInstance)
{
  if (!anInstance || !UnlinkMember(anInstance))
    return false;
  anInstance->SetParent(nullptr);
  return true;
}

bool VelmClass::HasMember(const VelmType* anInstance) const
{
  return IndexOf(anInstance) >= 0;
}

bool VelmClass::Construct(VelmTypeManager& aTypeManager, ParseTool& aParser)
{
  KC_String locLine;
  if (!aParser.ReadLine(locLine) || locLine != "{")
  {
    VelmLog::ParseError(aParser, "Missing block start in declaration of class type '%s'", GetTypeName());
    return false;
  }
  KC_String locTypeName, locRest, locMemberName, locDefault;
  while (aParser.ReadLine(locLine))
  {
    if (locLine == "}")
      return true;
    // A member line is type, name and optional default: "int Count 5" splits into "int" and "Count
    // 5", then into "Count" and "5".
    ParseTool::SplitLine(locLine, locTypeName, locRest);
    ParseTool::SplitLine(locRest, locMemberName, locDefault);
    // A type name ending in "*" is looked up among the reference types, with the star still in the
    // name.
    const bool locIsReference = KC_EndsWith(locTypeName, "*");
    VelmType* locType = locIsReference ? aTypeManager.FindRefType(locTypeName) : aTypeManager.FindType(locTypeName);
    if (!locType)
    {
      VelmLog::ParseError(aParser,
                          locIsReference ? "Undefined reference type '%s' for member '%s' in declaration of class type '%s'"
                                         : "Undefined type '%s' for member '%s' in declaration of class type '%s'",
                          locTypeName.GetString(), locMemberName.GetString(), GetTypeName());
      return false;
    }
    VelmType* locMember = locType->Instantiate(locMemberName);
    if (!locMember)
    {
      VelmLog::ParseError(aParser, "Failed to clone type prototype '%s'", locTypeName.GetString());
      return false;
    }
    // A refused default leaves the member with its type's own value.
    const char* locTypeFault = VelmNames::GetTypeFault(locMember->GetTypeName(), locDefault);
    if (locTypeFault)
      VelmLog::ParseError(aParser, "Invalid default '%s' for member '%s' of class type '%s': %s; it keeps '%s'",
                          locDefault.GetString(), locMemberName.GetString(), GetTypeName(), locTypeFault,
                          locMember->GetValue());
    else if (!locDefault.IsEmpty())
      locMember->Assign(locDefault.GetString());
    if (!AddMember(locMember))
    {
      // AddMember takes ownership only when it succeeds, so a refused member is deleted here.
      // Members added before it stay with the class.
      delete locMember;
      VelmLog::ParseError(aParser,
                          locIsReference ? "Failed to add reference member '%s' in declaration of class type '%s'"
                                         : "Failed to add member '%s' in declaration of class type '%s'",
                          locMemberName.GetString(), GetTypeName());
      return false;
    }
  }
  return true;
}

bool VelmClass::Write(VelmOutput& anOut, const char* anIndent, bool aWithType)
{
  if (!VelmNames::CheckWritable(this))
    return false;
  // The name line and brace use the indent given and the members one tab more. With aWithType the
  // line reads "Type Name", otherwise just "Name".
  const bool locOk = aWithType ? anOut.Printf("%s%s %s\n%s{\n", anIndent, GetTypeName(), GetName(), anIndent)
                               : anOut.Printf("%s%s\n%s{\n", anIndent, GetName(), anIndent);
  if (!locOk)
    return false;
  KC_String locIndent(anIndent);
  locIndent += "\t";
  const bool locWithTypes = WritesMemberTypes();
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (!myMembers[i]->Write(anOut, locIndent, locWithTypes))
      return false;
  }
  return anOut.Printf("%s}\n\n", anIndent);
}

bool VelmClass::CloneMembersOf(const VelmType* anInstance)
{
  const int locCount = anInstance->GetNumMembers();
  // Room for all clones is made at once, so the appends below do not have to grow the array.
  if (!ReserveMembers(myMemberCount + locCount))
    return false;
  for (int i = 0; i < locCount; ++i)
  {
    VelmType* locMember = const_cast<VelmType*>(anInstance)->GetMember(i)->Clone();
    if (!locMember || !AppendMember(locMember))
    {
      // Only the clone that was not taken is deleted here; those already appended go when Clone
      // deletes the whole copy.
      delete locMember;
      return false;
    }
  }
  return true;
}

VelmType* VelmClass::Clone() const
{
  // The source's names are unique already: the members are appended
  // without asking again.
  VelmClass* locCopy = new VelmClass(*this);
  locCopy->SetFlag(FLAG_KIND_A, true);
  if (!locCopy->CloneMembersOf(this))
  {
    delete locCopy;
    return nullptr;
  }
  return locCopy;
}

bool VelmClass::CopyFrom(VelmType* anInstance)
{
  KC_ASSERT(anInstance && myTypeName == anInstance->GetTypeName());
  if (!anInstance || !(myTypeName == anInstance->GetTypeName()))
    return false;
  KC_ASSERT(GetNumMembers() == anInstance->GetNumMembers());
  if (GetNumMembers() != anInstance->GetNumMembers())
    return false;
  // Values are paired by position, not by name. A failure midway leaves the earlier members
  // already overwritten.
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (!myMembers[i]->CopyFrom(anInstance->GetMember(i)))
      return false;
  }
  return true;
}

bool VelmClass::Assign(ParseTool& aParser, const char* aValue, VelmTypeManager& aTypeManager,
                       VelmInstanceIgnorer* anIgnorer)
{
  // For a class the value on the line is its name; an empty one keeps the present name. The
  // members' values come from the block that follows.
  if (aValue && *aValue)
    SetName(aValue);
  return AssignBlockForm(aParser, aTypeManager, anIgnorer);
}

// A class has no value of its own, so the text is accepted and ignored.
bool VelmClass::SetDefaultValue(const char* aDefaultValue)
{
  return true;
}

void VelmClass::ClearValue()
{
  for (int i = 0; i < myMemberCount; ++i)
    myMembers[i]->ClearValue();
}

bool VelmClass::AppendMember(VelmType* anInstance)
{
  // Capacity grows 4, 8, 16 and so on; after an exact reserve for 5 members the sixth makes it 10.
  // On failure the instance still belongs to the caller.
  if (myMemberCount == myMemberCapacity && !ReserveMembers(myMemberCapacity ? myMemberCapacity * 2 : 4))
    return false;
  myMembers[myMemberCount++] = anInstance;
  anInstance->SetParent(this);
  MembersChanged();
  return true;
}

bool VelmClass::AddMember(VelmType* anInstance)
{
  if (!anInstance)
    return false;
  // Names are checked only for classes that carry FLAG_KIND_A; others may hold several members of
  // one name. A refused instance stays with the caller.
  if (HasFlag(FLAG_KIND_A) && FindDirectMember(anInstance->GetName()))
  {
    VelmLog::Error("VelmClass::AddMember(): Already had a member named '%s'", anInstance->GetName());
    return false;
  }
  return AppendMember(anInstance);
}

// Lookups scan the array directly, so there is no index to rebuild.
void VelmClass::RebuildIndex()
{
}

bool VelmClass::ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace)
{
  for (int i = 0; i < myMemberCount; ++i)
  {
    // The first failure ends the walk, and the members after it are not resolved.
    if (!myMembers[i]->ResolveReferences(aTypeManager, aNameSpace))
      return false;
  }
  return true;
}

// True for the class itself and for anything below it at any depth, whereas HasMember looks at
// direct members only.
bool VelmClass::Contains(const VelmType* anInstance) const
{
  if (anInstance == this)
    return true;
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (myMembers[i]->Contains(anInstance))
      return true;
  }
  return false;
}

// Searches depth first, starting with the class itself, for a plain name at any level. The first
// match in member order wins.
VelmType* VelmClass::FindByName(const char* aName)
{
  if (aName && myName == aName)
    return this;
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (VelmType* locFound = myMembers[i]->FindByName(aName))
      return locFound;
  }
  return nullptr;
}

bool VelmClass::GetPath(const char* aPrefix, const VelmType* anInstance, KC_String& anOut) const
{
  if (anInstance == this)
    return VelmType::GetPath(aPrefix, anInstance, anOut);
  // Each level adds its own name before asking its members: "Arm" under the prefix "Body" passes
  // on "Body.Arm".
  KC_String locPrefix;
  if (aPrefix && *aPrefix)
  {
    locPrefix = aPrefix;
    locPrefix += ".";
  }
  locPrefix += myName.Get();
  for (int i = 0; i < myMemberCount; ++i)
  {
    if (myMembers[i]->GetPath(locPrefix, anInstance, anOut))
      return true;
  }
  return false;
}

bool VelmClass::IsEqual(const VelmType* anInstance) const
{
  if (!anInstance || !(myTypeName == anInstance->GetTypeName()))
    return false;
  // Only positions that both sides have are compared: with 3 and 5 members, the first 3 decide.
  const int locCount = myMemberCount < anInstance->GetNumMembers() ? myMemberCount : anInstance->GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    if (!myMembers[i]->IsEqual(const_cast<VelmType*>(anInstance)->GetMember(i)))
      return false;
  }
  return true;
}

bool VelmClass::WritesMemberTypes() const
{
  // Makes Write put out the members of a class by name, without their types.
  return false;
}
