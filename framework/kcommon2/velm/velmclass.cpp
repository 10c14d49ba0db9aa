#include "velmclass.h"

#include "kc_assert.h"
#include "kc_stringutils.h"
#include "parsetool.h"
#include "velmlog.h"
#include "velmoutput.h"
#include "velmtypemanager.h"

#include <cstring>
#include <vector>

VelmClass::VelmClass(const char* aTypeName, const char* aName, bool aUniqueNamesFlag)
  : VelmType(aTypeName, aName), myMemberIndex(0, 32), myUniqueNames(aUniqueNamesFlag)
{
}

VelmClass::~VelmClass()
{
  DeleteAllMembers();
}

void VelmClass::DeleteAllMembers()
{
  myMembers.DeleteAll();
  myMemberIndex.RemoveAll();
}

VelmType* VelmClass::GetMember(int anIndex)
{
  if (anIndex < 0)
    return nullptr;
  if (anIndex == 0 || myMembers.Count() <= INDEX_THRESHOLD)
  {
    int locIndex = 0;
    VelmConstIterator<VelmType*> locIt(myMembers);
    for (locIt.First(); !locIt.IsDone(); locIt.Next(), ++locIndex)
    {
      if (locIndex == anIndex)
        return locIt.CurrentItem();
    }
    return nullptr;
  }
  if (myMemberIndex.Count() != myMembers.Count())
    RebuildIndex();
  if (anIndex >= myMemberIndex.Count())
    return nullptr;
  return myMemberIndex[anIndex];
}

VelmType* VelmClass::FindDirectMember(const char* aName) const
{
  if (!aName)
    return nullptr;
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    VelmType* locMember = locIt.CurrentItem();
    if (strcmp(locMember->GetName(), aName) == 0)
      return locMember;
  }
  return nullptr;
}

VelmType* VelmClass::FindMember(const char* aName)
{
  if (!aName)
    return nullptr;
  const char* locDot = strchr(aName, '.');
  if (!locDot)
    return FindDirectMember(aName);
  const int locSegmentLength = (int)(locDot - aName);
  if (locSegmentLength >= MAX_SEGMENT_LENGTH)
    return nullptr;
  const KC_String locSegment(aName, locSegmentLength);
  VelmType* locMember = FindDirectMember(locSegment);
  return locMember ? locMember->FindMember(locDot + 1) : nullptr;
}

const VelmTypeList& VelmClass::GetMembers() const
{
  return myMembers;
}

int VelmClass::GetNumMembers() const
{
  return myMembers.Count();
}

bool VelmClass::ReorderMembers(const VelmTextList& someNames)
{
  if (someNames.Count() != myMembers.Count())
    return false;
  std::vector<VelmType*> locRemaining;
  VelmConstIterator<VelmType*> locMemberIt(myMembers);
  for (locMemberIt.First(); !locMemberIt.IsDone(); locMemberIt.Next())
    locRemaining.push_back(locMemberIt.CurrentItem());
  std::vector<VelmType*> locOrdered;
  VelmConstIterator<KC_String> locNameIt(someNames);
  for (locNameIt.First(); !locNameIt.IsDone(); locNameIt.Next())
  {
    const KC_String locName = locNameIt.CurrentItem();
    size_t i = 0;
    while (i < locRemaining.size() && !(locName == locRemaining[i]->GetName()))
      ++i;
    if (i == locRemaining.size())
      return false;  // the list is untouched
    locOrdered.push_back(locRemaining[i]);
    locRemaining.erase(locRemaining.begin() + (std::ptrdiff_t)i);
  }
  myMembers.RemoveAll();
  for (VelmType* locMember : locOrdered)
    myMembers.Add(locMember);
  RebuildIndex();
  return true;
}

void VelmClass::ClearMembers()
{
  DeleteAllMembers();
}

bool VelmClass::UnlinkMember(VelmType* anInstance)
{
  KC_ListIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem() == anInstance)
    {
      locIt.RemoveCurrent();
      RebuildIndex();
      return true;
    }
  }
  return false;
}

bool VelmClass::DeleteMember(VelmType* anInstance)
{
  if (!anInstance)
    return false;
  if (UnlinkMember(anInstance))
  {
    delete anInstance;
    return true;
  }
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem()->DeleteMember(anInstance))
      return true;
  }
  return false;
}

bool VelmClass::DeleteMember(const char* aName)
{
  VelmType* locMember = FindDirectMember(aName);
  if (!locMember || !UnlinkMember(locMember))
    return false;
  delete locMember;
  return true;
}

bool VelmClass::DetachMember(VelmType* anInstance)
{
  if (!anInstance || !UnlinkMember(anInstance))
    return false;
  anInstance->SetParent(nullptr);
  return true;
}

bool VelmClass::HasMember(const VelmType* anInstance) const
{
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem() == anInstance)
      return true;
  }
  return false;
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
    ParseTool::SplitLine(locLine, locTypeName, locRest);
    ParseTool::SplitLine(locRest, locMemberName, locDefault);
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
    if (!locDefault.IsEmpty())
      locMember->Assign(locDefault.GetString());
    if (!AddMember(locMember))
    {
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
  const bool locOk = aWithType ? anOut.Printf("%s%s %s\n%s{\n", anIndent, GetTypeName(), GetName(), anIndent)
                               : anOut.Printf("%s%s\n%s{\n", anIndent, GetName(), anIndent);
  if (!locOk)
    return false;
  KC_String locIndent(anIndent);
  locIndent += "\t";
  const bool locWithTypes = WritesMemberTypes();
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (!locIt.CurrentItem()->Write(anOut, locIndent, locWithTypes))
      return false;
  }
  return anOut.Printf("%s}\n\n", anIndent);
}

VelmType* VelmClass::Clone() const
{
  VelmClass* locCopy = new VelmClass(GetTypeName(), GetName(), true);
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    VelmType* locMember = locIt.CurrentItem()->Clone();
    if (!locMember || !locCopy->AddMember(locMember))
    {
      delete locMember;
      delete locCopy;
      return nullptr;
    }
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
  VelmConstIterator<VelmType*> locMine(myMembers);
  VelmConstIterator<VelmType*> locTheirs(anInstance->GetMembers());
  for (locMine.First(), locTheirs.First(); !locMine.IsDone() && !locTheirs.IsDone(); locMine.Next(), locTheirs.Next())
  {
    if (!locMine.CurrentItem()->CopyFrom(locTheirs.CurrentItem()))
      return false;
  }
  return true;
}

bool VelmClass::Assign(ParseTool& aParser, const char* aValue, VelmTypeManager& aTypeManager,
                       VelmInstanceIgnorer* anIgnorer)
{
  if (aValue && *aValue)
    SetName(aValue);
  return AssignBlockForm(aParser, aTypeManager, anIgnorer);
}

bool VelmClass::SetDefaultValue(const char* aDefaultValue)
{
  return true;
}

void VelmClass::ClearValue()
{
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
    locIt.CurrentItem()->ClearValue();
}

bool VelmClass::AppendMember(VelmType* anInstance)
{
  const int locOldCount = myMembers.Count();
  if (!myMembers.Add(anInstance))
    return false;
  anInstance->SetParent(this);
  // Appending to an index that is in step keeps it so; anything else rebuilds it.
  if (myMembers.Count() > INDEX_THRESHOLD && myMemberIndex.Count() == locOldCount)
    myMemberIndex.Add(anInstance);
  else
    RebuildIndex();
  return true;
}

bool VelmClass::AddMember(VelmType* anInstance)
{
  if (!anInstance)
    return false;
  if (myUniqueNames && FindDirectMember(anInstance->GetName()))
  {
    VelmLog::Error("VelmClass::AddMember(): Already had a member named '%s'", anInstance->GetName());
    return false;
  }
  return AppendMember(anInstance);
}

void VelmClass::RebuildIndex()
{
  if (myMembers.Count() <= INDEX_THRESHOLD)
  {
    myMemberIndex.RemoveAll();
    return;
  }
  myMemberIndex.RemoveAll();
  myMemberIndex.Reserve(myMembers.Count());
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
    myMemberIndex.Add(locIt.CurrentItem());
}

bool VelmClass::ResolveReferences(VelmTypeManager& aTypeManager, VelmNameSpace& aNameSpace)
{
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (!locIt.CurrentItem()->ResolveReferences(aTypeManager, aNameSpace))
      return false;
  }
  return true;
}

bool VelmClass::Contains(const VelmType* anInstance) const
{
  if (anInstance == this)
    return true;
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem()->Contains(anInstance))
      return true;
  }
  return false;
}

VelmType* VelmClass::FindByName(const char* aName)
{
  if (myName == aName)
    return this;
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (VelmType* locFound = locIt.CurrentItem()->FindByName(aName))
      return locFound;
  }
  return nullptr;
}

bool VelmClass::GetPath(const char* aPrefix, const VelmType* anInstance, KC_String& anOut) const
{
  if (anInstance == this)
    return VelmType::GetPath(aPrefix, anInstance, anOut);
  KC_String locPrefix;
  if (aPrefix && *aPrefix)
  {
    locPrefix = aPrefix;
    locPrefix += ".";
  }
  locPrefix += myName;
  VelmConstIterator<VelmType*> locIt(myMembers);
  for (locIt.First(); !locIt.IsDone(); locIt.Next())
  {
    if (locIt.CurrentItem()->GetPath(locPrefix, anInstance, anOut))
      return true;
  }
  return false;
}

bool VelmClass::IsEqual(const VelmType* anInstance) const
{
  if (!anInstance || !(myTypeName == anInstance->GetTypeName()))
    return false;
  VelmConstIterator<VelmType*> locMine(myMembers);
  VelmConstIterator<VelmType*> locTheirs(anInstance->GetMembers());
  for (locMine.First(), locTheirs.First(); !locMine.IsDone() && !locTheirs.IsDone(); locMine.Next(), locTheirs.Next())
  {
    if (!locMine.CurrentItem()->IsEqual(locTheirs.CurrentItem()))
      return false;
  }
  return true;
}

bool VelmClass::WritesMemberTypes() const
{
  return false;
}
