#include "zek.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_staticstring.h"
#include "kf_file.h"
#include "kt_mutex.h"
#include "velmtozek.h"
#include "zeklocdecoder.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

const char* const Zek::ourVersion = "zek0010";

namespace
{
  // The creation lock: one document is read or rebuilt at a time.
  KT_Mutex& locCreationMutex()
  {
    static KT_Mutex ourMutex(0);
    return ourMutex;
  }

  // While set, path lookups stay out of the trace of accessed members.
  std::atomic<bool> locLoadingFlag(false);

  uint32_t locRootHash()
  {
    static const uint32_t ourHash = KC_Adler32Hash(Zek::ourVersion);
    return ourHash;
  }

  uint32_t locNullHash()
  {
    static const uint32_t ourHash = KC_Adler32Hash("NULL");
    return ourHash;
  }

  const char locEmptyText[1] = {0};

  size_t locAlign(size_t anOffset)
  {
    const size_t locAlignment = alignof(Zek);
    return (anOffset + locAlignment - 1) & ~(locAlignment - 1);
  }

  struct locLoadingScope
  {
    locLoadingScope() { locLoadingFlag.store(true); }
    ~locLoadingScope() { locLoadingFlag.store(false); }
  };
}

// A bounded cursor over the file's bytes; every read checks what is left.
struct Zek::Reader
{
  const uint8_t* myData;
  uint32_t mySize;
  uint32_t myPos;
  const char* myFileName;

  uint32_t Left() const { return mySize - myPos; }

  bool ReadU32(uint32_t& aValue)
  {
    if (Left() < 4)
      return false;
    const uint8_t* locBytes = myData + myPos;
    aValue = (uint32_t)locBytes[0] | ((uint32_t)locBytes[1] << 8) | ((uint32_t)locBytes[2] << 16) |
             ((uint32_t)locBytes[3] << 24);
    myPos += 4;
    return true;
  }

  bool ReadI32(int32_t& aValue)
  {
    uint32_t locValue;
    if (!ReadU32(locValue))
      return false;
    aValue = (int32_t)locValue;
    return true;
  }

  // The sizing pass: checks the structure of one record and everything
  // below it against the file, and adds the room it takes in the block
  // (laid out in file order, member arrays aligned for nodes).
  bool SizeRecord(int aDepth, size_t& anOffset)
  {
    uint32_t locTypeHash, locNameHash;
    int32_t locCount;
    if (!ReadU32(locTypeHash) || !ReadU32(locNameHash) || !ReadI32(locCount))
    {
      KC_ERROR("Zek::Init(): '%s' is truncated (record header at byte %u)", myFileName, myPos);
      return false;
    }
    if (locCount > 0)
    {
      if (aDepth >= ZEK_MAX_DEPTH)
      {
        KC_ERROR("Zek::Init(): '%s' nests records deeper than %d", myFileName, (int)ZEK_MAX_DEPTH);
        return false;
      }
      // Every member needs at least its 12-byte header in what is left.
      if ((uint32_t)locCount > Left() / 12)
      {
        KC_ERROR("Zek::Init(): '%s' claims %d members with only %u bytes left", myFileName, locCount, Left());
        return false;
      }
      anOffset = locAlign(anOffset) + (size_t)locCount * sizeof(Zek);
      for (int32_t i = 0; i < locCount; ++i)
      {
        if (!SizeRecord(aDepth + 1, anOffset))
          return false;
      }
      return true;
    }
    if (locCount < COUNT_REFERENCE)
    {
      KC_ERROR("Zek::Init(): '%s' has the invalid member count %d", myFileName, locCount);
      return false;
    }
    uint32_t locLength;
    if (!ReadU32(locLength))
    {
      KC_ERROR("Zek::Init(): '%s' is truncated (value length at byte %u)", myFileName, myPos);
      return false;
    }
    if (locLength >= ZEK_MAX_STRING)
    {
      KC_ERROR("Zek::Init(): invalid string length %d >= %d", (int)locLength, (int)ZEK_MAX_STRING);
      return false;
    }
    if (locLength > Left())
    {
      KC_ERROR("Zek::Init(): '%s' is truncated (a value of %u bytes with %u left)", myFileName, locLength, Left());
      return false;
    }
    myPos += locLength;
    anOffset += (size_t)locLength + 1;
    return true;
  }
};

// Resolution of the references of a document being loaded. References are
// resolved on demand, so that a path through a reference that comes later in
// the file works, and a reference met again while it is being resolved is a
// cycle.
struct Zek::Resolver
{
  const Zek* myRoot;
  // The first top-level record of each name hash.
  std::unordered_map<uint32_t, const Zek*> myTopLevel;
  int myDepth;

  bool Resolve(Zek* aReference)
  {
    if (aReference->myState == 2)
      return true;
    if (aReference->myState == 1 || myDepth >= ZEK_MAX_REFERENCE_CHAIN)
      return false;
    const char* locPath = aReference->myData;
    if (KC_StrCmpNoCase(locPath, "NULL") == 0)
    {
      aReference->myReference = nullptr;
      aReference->myState = 2;
      return true;
    }
    aReference->myState = 1;
    ++myDepth;
    const Zek* locTarget = Zek::Lookup(myRoot, locPath, 1, this);
    --myDepth;
    if (!locTarget)
    {
      aReference->myState = 0;
      return false;
    }
    aReference->myReference = const_cast<Zek*>(locTarget);
    aReference->myState = 2;
    return true;
  }
};

// The reading pass: fills the block in the order the sizing pass laid it out.
struct Zek::Builder
{
  Zek* myRoot;
  Reader& myReader;
  size_t& myWrite;

  Zek* NewNodes(Zek* aParent, int32_t aCount)
  {
    myWrite = locAlign(myWrite);
    Zek* locNodes = (Zek*)(myRoot->myDataBuf + myWrite);
    myWrite += (size_t)aCount * sizeof(Zek);
    for (int32_t i = 0; i < aCount; ++i)
      InitNode(locNodes + i, aParent);
    return locNodes;
  }

  void InitNode(Zek* aNode, Zek* aParent)
  {
    Zek* locNode = new (aNode) Zek();
    locNode->myParent = aParent;
    locNode->myLocDecoder = myRoot->myLocDecoder;
    locNode->myTypeHash = 0;
  }

  bool ReadTopLevel()
  {
    for (int32_t i = 0; i < myRoot->myNumMembers; ++i)
      InitNode(myRoot->myMembers + i, myRoot);
    for (int32_t i = 0; i < myRoot->myNumMembers; ++i)
    {
      if (!ReadRecord(myRoot->myMembers + i))
      {
        KC_ERROR("Zek::Init(): failed to create member %d", (int)i);
        return false;
      }
    }
    return true;
  }

  // The sizing pass has checked the structure, so reads cannot run out.
  bool ReadRecord(Zek* aNode)
  {
    int32_t locCount = 0;
    myReader.ReadU32(aNode->myTypeHash);
    myReader.ReadU32(aNode->myNameHash);
    myReader.ReadI32(locCount);
    aNode->myNumMembers = locCount;
    if (locCount > 0)
    {
      aNode->myMembers = NewNodes(aNode, locCount);
      for (int32_t i = 0; i < locCount; ++i)
      {
        if (!ReadRecord(aNode->myMembers + i))
        {
          KC_ERROR("Zek::Init(): failed to create member %d", (int)i);
          return false;
        }
      }
      return true;
    }
    uint32_t locLength = 0;
    myReader.ReadU32(locLength);
    char* locText = myRoot->myDataBuf + myWrite;
    memcpy(locText, myReader.myData + myReader.myPos, locLength);
    locText[locLength] = 0;
    myReader.myPos += locLength;
    myWrite += (size_t)locLength + 1;
    aNode->myData = locText;
    if (locCount == COUNT_REFERENCE && locLength == 0)
    {
      KC_ERROR("Zek::Init(): encountered reference with empty string value");
      return false;
    }
    return true;
  }
};

// ---- Creation -----------------------------------------------------------------------

Zek::Zek()
  : myParent(nullptr), myLocDecoder(nullptr), myData(locEmptyText), myTypeHash(locRootHash()), myNameHash(0),
    myNumMembers(COUNT_VALUE), myState(0), myDataBuf(nullptr), myFileName(nullptr)
{
}

Zek::~Zek()
{
  KC_ASSERT(IsRoot() && "you should only delete the zek root!");
  FreeBlock();
}

bool Zek::IsRoot() const
{
  return myTypeHash == locRootHash();
}

Zek* Zek::Create(const char* aFileName, bool aRebuildFlag)
{
  KT_MutexLock locLock(locCreationMutex());
  if (!aFileName || !*aFileName)
  {
    KC_DEBUG("Zek::Create(): empty filename");
    return nullptr;
  }
  KC_Debug::SetLastOpenedZekFile(aFileName);
  KC_String locName(aFileName);
  if (aRebuildFlag)
  {
    locName.MakeLower();
    if (!VelmToZek::GetInstance().Priv_AssertFileFormat(locName))
      return nullptr;
  }
  locLoadingScope locLoading;
  Zek* locRoot = new Zek();
  if (locRoot->Init(locName))
    return locRoot;
  delete locRoot;
  if (!aRebuildFlag || !VelmToZek::GetInstance().ConvertVelmToZek(locName))
    return nullptr;
  locRoot = new Zek();
  if (locRoot->Init(locName))
    return locRoot;
  delete locRoot;
  return nullptr;
}

bool Zek::Init(const char* aFileName)
{
  KC_ASSERT(!myDataBuf && "a Zek root is initialised once");
  if (!aFileName || !*aFileName)
  {
    KC_ERROR("Zek::Init(): empty filename");
    return false;
  }
  myTypeHash = locRootHash();
  myNameHash = KC_Adler32Hash(aFileName);

  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("Zek::Init(): failed to read file '%s'", aFileName);
    return false;
  }
  Reader locReader{locFile.GetBuffer(), locFile.GetBuffer() ? locFile.GetSize() : 0, 0, aFileName};
  uint32_t locHasLoc = 0;
  int32_t locCount = 0;
  if (!ReadHeader(locReader, locHasLoc, locCount))
    return false;

  // Sizing pass, bounded by the file: the decoder, the root's member nodes,
  // then every record's members or text in file order, then the name.
  const uint32_t locRecordsStart = locReader.myPos;
  size_t locOffset = locHasLoc ? locAlign(sizeof(ZekLocDecoder)) : 0;
  const size_t locRootMembers = locOffset;
  locOffset += (size_t)locCount * sizeof(Zek);
  for (int32_t i = 0; i < locCount; ++i)
  {
    if (!locReader.SizeRecord(1, locOffset))
      return false;
  }
  const size_t locNameOffset = locOffset;
  const size_t locMemRequired = locNameOffset + strlen(aFileName) + 1;
  locReader.myPos = locRecordsStart;

  myDataBuf = (char*)malloc(locMemRequired);
  if (!myDataBuf)
  {
    KC_ERROR("Zek::Init(): could not allocate %zu bytes for '%s'", locMemRequired, aFileName);
    return false;
  }
  if (locHasLoc)
    myLocDecoder = new (myDataBuf) ZekLocDecoder();
  myNumMembers = locCount;
  myMembers = (Zek*)(myDataBuf + locRootMembers);
  myFileName = myDataBuf + locNameOffset;
  memcpy(myFileName, aFileName, strlen(aFileName) + 1);

  size_t locWrite = locRootMembers + (size_t)locCount * sizeof(Zek);
  Builder locBuilder{this, locReader, locWrite};
  bool locOk = locBuilder.ReadTopLevel();
  KC_ASSERT(!locOk || locWrite == locNameOffset);

  Resolver locResolver{this, {}, 0};
  locOk = locOk && ResolveAll(locResolver);
  if (locOk && myLocDecoder && !myLocDecoder->Load(aFileName))
  {
    KC_ERROR("Zek::Init(): failed to load localization decoder for '%s'", aFileName);
    locOk = false;
  }
  if (!locOk)
  {
    FreeBlock();
    return false;
  }
  KC_Debug::SetLastOpenedZekFile(aFileName);
  return true;
}

bool Zek::ReadHeader(Reader& aReader, uint32_t& aHasLoc, int32_t& aCount)
{
  char locVersion[9] = {0};
  if (aReader.Left() > 0)
    memcpy(locVersion, aReader.myData, aReader.Left() < 8 ? aReader.Left() : 8);
  if (aReader.Left() < 8 || strcmp(locVersion, ourVersion) != 0)
  {
    KC_ERROR("Zek::Init(): invalid file version '%s' should have been '%s'", locVersion, ourVersion);
    return false;
  }
  aReader.myPos = 8;
  if (!aReader.ReadU32(aHasLoc) || !aReader.ReadI32(aCount))
  {
    KC_ERROR("Zek::Init(): '%s' is truncated (header)", aReader.myFileName);
    return false;
  }
  if (aCount <= 0)
  {
    KC_ERROR("Zek::Init(): top level instance had no members");
    return false;
  }
  if ((uint32_t)aCount > aReader.Left() / 12)
  {
    KC_ERROR("Zek::Init(): '%s' claims %d top-level records with only %u bytes left", aReader.myFileName, aCount,
             aReader.Left());
    return false;
  }
  return true;
}

void Zek::FreeBlock()
{
  if (myLocDecoder)
    myLocDecoder->~ZekLocDecoder();
  myLocDecoder = nullptr;
  free(myDataBuf);
  myDataBuf = nullptr;
  myFileName = nullptr;
  myNumMembers = COUNT_VALUE;
  myData = locEmptyText;
}

// ---- References ---------------------------------------------------------------------

template <typename F>
bool Zek::ForEachLeaf(int32_t aTopLevel, F aVisit)
{
  // Depth-first with an explicit stack of member arrays; the sizing pass has
  // bounded the depth.
  struct Level
  {
    Zek* myNodes;
    int32_t myCount;
    int32_t myNext;
  };
  Level locStack[ZEK_MAX_DEPTH + 1];
  int locDepth = 0;
  locStack[0] = {&myMembers[aTopLevel], 1, 0};
  while (locDepth >= 0)
  {
    Level& locLevel = locStack[locDepth];
    if (locLevel.myNext >= locLevel.myCount)
    {
      --locDepth;
      continue;
    }
    Zek* locNode = &locLevel.myNodes[locLevel.myNext++];
    if (locNode->myNumMembers > 0)
      locStack[++locDepth] = {locNode->myMembers, locNode->myNumMembers, 0};
    else if (!aVisit(locNode))
      return false;
  }
  return true;
}

bool Zek::ResolveAll(Resolver& aResolver)
{
  for (int32_t i = myNumMembers - 1; i >= 0; --i)
    aResolver.myTopLevel[myMembers[i].myNameHash] = &myMembers[i];
  for (int32_t locTop = 0; locTop < myNumMembers; ++locTop)
  {
    const bool locResolved =
      ForEachLeaf(locTop, [&aResolver](Zek* aNode) { return !aNode->IsReference() || aResolver.Resolve(aNode); });
    if (!locResolved)
    {
      KC_ERROR("Zek::Init(): failed to resolve references for member %d", (int)locTop);
      return false;
    }
  }
  // A reference may name a reference; every chain must end.
  for (int32_t locTop = 0; locTop < myNumMembers; ++locTop)
  {
    const bool locEnds = ForEachLeaf(locTop, [](Zek* aNode) {
      const Zek* locTarget = aNode;
      for (int locHops = 0; locTarget && locTarget->IsReference() && locHops <= ZEK_MAX_REFERENCE_CHAIN; ++locHops)
        locTarget = locTarget->myReference;
      return !locTarget || !locTarget->IsReference();
    });
    if (!locEnds)
    {
      KC_ERROR("Zek::Init(): the references of member %d form a chain that is circular or longer than %d",
               (int)locTop, (int)ZEK_MAX_REFERENCE_CHAIN);
      return false;
    }
  }
  return true;
}

const Zek* Zek::Follow() const
{
  const Zek* locNode = this;
  while (locNode && locNode->IsReference())
    locNode = locNode->myState == 2 ? locNode->myReference : nullptr;
  return locNode;
}

const Zek* Zek::FollowForLookup(const Zek* aNode, Resolver* aResolver)
{
  const Zek* locNode = aNode;
  for (int locHops = 0; locNode && locNode->IsReference(); ++locHops)
  {
    if (locHops > ZEK_MAX_REFERENCE_CHAIN)
      return nullptr;
    if (locNode->myState != 2 && (!aResolver || !aResolver->Resolve(const_cast<Zek*>(locNode))))
      return nullptr;
    locNode = locNode->myReference;
  }
  return locNode;
}

// ---- Queries ------------------------------------------------------------------------------

const Zek* Zek::GetRoot() const
{
  const Zek* locNode = this;
  while (locNode->myParent)
    locNode = locNode->myParent;
  return locNode;
}

int Zek::GetNumMembers(bool aFollowReferencesFlag) const
{
  if (IsReference() && !aFollowReferencesFlag)
    return 0;
  const Zek* locNode = Follow();
  return locNode && locNode->myNumMembers > 0 ? locNode->myNumMembers : 0;
}

uint32_t Zek::GetNameHash() const
{
  const Zek* locNode = Follow();
  return locNode ? locNode->myNameHash : locNullHash();
}

uint32_t Zek::GetTypeHash() const
{
  const Zek* locNode = Follow();
  return locNode ? locNode->myTypeHash : locNullHash();
}

bool Zek::IsNamed(const char* aName) const
{
  const Zek* locNode = Follow();
  return locNode && aName && KC_Adler32Hash(aName) == locNode->myNameHash;
}

bool Zek::IsType(const char* aTypeName) const
{
  const Zek* locNode = Follow();
  return locNode && aTypeName && KC_Adler32Hash(aTypeName) == locNode->myTypeHash;
}

const char* Zek::GetValue() const
{
  const Zek* locNode = Follow();
  if (!locNode || locNode->myNumMembers > 0)
    return nullptr;
  return locNode->myData;
}

int Zek::GetValueInt() const
{
  const char* locValue = GetValue();
  return locValue ? KC_AtoI(locValue) : 0;
}

float Zek::GetValueFloat() const
{
  const char* locValue = GetValue();
  return locValue ? (float)KC_AtoF(locValue) : 0.0f;
}

bool Zek::GetValueBool() const
{
  const char* locValue = GetValue();
  return locValue && strcmp(locValue, "TRUE") == 0;
}

const KC_LocChar* Zek::GetValueLocString() const
{
  const Zek* locNode = Follow();
  const char* locValue = GetValue();
  if (!locNode || !locValue || !locNode->myLocDecoder)
    return nullptr;
  return locNode->myLocDecoder->GetString((uint32_t)KC_AtoI(locValue));
}

const Zek* Zek::GetMember(unsigned int anIndex) const
{
  const Zek* locNode = Follow();
  if (!locNode)
    return nullptr;
  const unsigned int locCount = locNode->myNumMembers > 0 ? (unsigned int)locNode->myNumMembers : 0;
  if (anIndex >= locCount)
  {
    KC_ASSERT(0 && "Zek::GetMember(const unsigned int anIndex): index out of range");
    return nullptr;
  }
  return &locNode->myMembers[anIndex];
}

const Zek* Zek::FindHashed(uint32_t aNameHash) const
{
  for (int32_t i = 0; i < myNumMembers; ++i)
  {
    if (myMembers[i].myNameHash == aNameHash)
      return &myMembers[i];
  }
  return nullptr;
}

const Zek* Zek::GetMemberHashed(uint32_t aNameHash) const
{
  const Zek* locNode = Follow();
  return locNode ? locNode->FindHashed(aNameHash) : nullptr;
}

const Zek* Zek::GetMember(const char* aPath, int aReportMode) const
{
  return Lookup(this, aPath, aReportMode, nullptr);
}

const Zek* Zek::Lookup(const Zek* aNode, const char* aPath, int aReportMode, Resolver* aResolver)
{
  const char* locPath = aPath ? aPath : "";
  if (!locLoadingFlag.load())
    KC_Debug::ZekMemberAccessed(locPath);
  const Zek* locFound = nullptr;
  const Zek* locNode = FollowForLookup(aNode, aResolver);
  if (locNode)
  {
    const char* locDot = strchr(locPath, '.');
    if (!locDot)
    {
      const uint32_t locHash = KC_Adler32Hash(locPath);
      if (aResolver && locNode == aResolver->myRoot)
      {
        auto locIt = aResolver->myTopLevel.find(locHash);
        locFound = locIt == aResolver->myTopLevel.end() ? nullptr : locIt->second;
      }
      else
        locFound = locNode->FindHashed(locHash);
    }
    else
    {
      // Segments are cut to 255 characters, as the fixed segment text holds.
      const int locLength = (int)(locDot - locPath);
      KC_StaticString<256> locSegment;
      locSegment.Assign(locPath, locLength < 255 ? locLength : 255);
      const Zek* locMember = Lookup(locNode, locSegment, aReportMode, aResolver);
      if (locMember)
        locFound = Lookup(locMember, locDot + 1, aReportMode, aResolver);
    }
  }
  if (!locFound && aReportMode != 2)
    KC_DEBUG("Missing in %s: %s", aNode->GetRoot()->myFileName ? aNode->GetRoot()->myFileName : "", locPath);
  return locFound;
}

const char* Zek::GetMemberValue(const char* aPath, int aReportMode) const
{
  const Zek* locMember = GetMember(aPath, aReportMode);
  return locMember ? locMember->GetValue() : nullptr;
}

int Zek::GetMemberValueInt(const char* aPath, int aReportMode) const
{
  const Zek* locMember = GetMember(aPath, aReportMode);
  return locMember ? locMember->GetValueInt() : 0;
}

float Zek::GetMemberValueFloat(const char* aPath, int aReportMode) const
{
  const Zek* locMember = GetMember(aPath, aReportMode);
  return locMember ? locMember->GetValueFloat() : 0.0f;
}

bool Zek::GetMemberValueBool(const char* aPath, int aReportMode) const
{
  const Zek* locMember = GetMember(aPath, aReportMode);
  return locMember && locMember->GetValue() && locMember->GetValueBool();
}

const KC_LocChar* Zek::GetMemberValueLocString(const char* aPath, int aReportMode) const
{
  const Zek* locMember = GetMember(aPath, aReportMode);
  return locMember ? locMember->GetValueLocString() : nullptr;
}
