/*
 * Builds, updates and thins out SDF archives. Callers list files and settings first; WriteArchive
 * then turns the list into a hash-ordered file table and folder list, picks an order for the data,
 * packs and appends each entry, and ends with the directory and, from version 10, the extra data.
 * Update and Remove mount the old archive, rebuild the file list from it and take the same path,
 * copying unchanged entries in stored form. The steps share myFileStats, myDirs and
 * myRunningOffset, the position new blocks get in the archive, so their order is fixed. Error
 * details go into static fields shared by all instances.
 */
#include "kf_sdfedit.h"

#include "kc_assert.h"
#include "kc_compression.h"
#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_stringutils.h"
#include "kf_diskpath.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "os_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

int KF_SDFEdit::ourLastError = 0;
char KF_SDFEdit::ourLastErrorText[256] = "";
char KF_SDFEdit::ourLastReason[256] = "";

// One file to be archived. BuildRecords fills path, hash, size and time stamp, LayOutDirectory the
// place of its record, and WriteEntry the data offset and stored word; PutFileRecords then writes
// them out.
struct KF_SDFEdit::FileStat
{
  KC_String myPath;
  // Index of the name in myPath, 5 for "data/a.dds" and 0 without a folder. As an index it stays
  // valid when BuildRecords copies the struct into the sorted table.
  int myNameStart = 0;
  uint32_t myHash = 0;
  uint32_t mySize = 0;
  uint32_t myStoredWord = 0;
  uint32_t myTimeStamp = 0;
  int myDirIndex = -1;
  uint32_t myDataOffset = 0;
  // Counts from the start of the unpacked directory block, not of the archive.
  uint32_t myFileInfoOffset = 0;
  // Nonzero makes an update pack the file afresh; zero lets WriteEntry copy the entry from the old
  // archive. Outside an update it has no effect.
  uint8_t myUpdateFlag = 0;

  const char* GetName() const { return myPath.GetString() + myNameStart; }
};

// Extra data for the file with the same index in myFileStats. The kind stays at none unless the
// entry is stored as a split texture; only then are myRecord and myHeader meaningful, and myHeader
// is uninitialised before.
struct KF_SDFEdit::ExtraRecord
{
  int myKind = KF_SDF::EXTRA_KIND_NONE;
  uint32_t myExtraSize = 0;
  KF_SDFDdsRecord myRecord = { 0, 0, 0 };
  uint8_t myHeader[KF_SDF::DDS_HEADER_SIZE];
};

namespace
{
  // Stored bytes go out in pieces of at most this size.
  const uint32_t locWritePiece = 1000000;
  const uint32_t locMaxStoredSize = KF_SDFLayout::STORED_SIZE_MASK;

  // Low byte first, whatever the byte order of the machine: 0x12345678 becomes 78 56 34 12. The
  // target needs no alignment.
  inline void locPutU32(uint8_t* aTarget, uint32_t aValue)
  {
    aTarget[0] = (uint8_t)aValue;
    aTarget[1] = (uint8_t)(aValue >> 8);
    aTarget[2] = (uint8_t)(aValue >> 16);
    aTarget[3] = (uint8_t)(aValue >> 24);
  }

  inline void locPutU16(uint8_t* aTarget, uint16_t aValue)
  {
    aTarget[0] = (uint8_t)aValue;
    aTarget[1] = (uint8_t)(aValue >> 8);
  }

  // Directory records start on multiples of four: 26 becomes 28, and 28 stays 28.
  inline uint32_t locRoundUp4(uint32_t aValue)
  {
    return (aValue + 3) & ~3u;
  }

  // Makes a key for looking up or sorting paths without regard to case; the paths themselves are
  // stored as they were spelled. Null gives an empty text.
  std::string locLower(const char* aText)
  {
    std::string locResult = aText ? aText : "";
    for (char& locChar : locResult)
      locChar = KC_ToLowerAscii(locChar);
    return locResult;
  }

  KC_String locSlashes(const char* aPath)
  {
    KC_String locResult(aPath ? aPath : "");
    locResult.Replace('\\', '/');
    return locResult;
  }

  bool locEndsWith(const std::string& aText, const char* anEnd)
  {
    size_t locLength = strlen(anEnd);
    return aText.size() >= locLength && aText.compare(aText.size() - locLength, locLength, anEnd) == 0;
  }

  void locReplaceAll(std::string& aText, const char* aFrom, const char* aTo)
  {
    const size_t locFromLength = strlen(aFrom), locToLength = strlen(aTo);
    for (size_t locAt = aText.find(aFrom); locAt != std::string::npos; locAt = aText.find(aFrom, locAt + locToLength))
      aText.replace(locAt, locFromLength, aTo);
  }
}

// ---- Construction and settings ------------------------------------------------------

KF_SDFEdit::KF_SDFEdit()
  : myFileStats(nullptr), myDirs(0, 64), myPackingRules(8, 8, false), myProgressCallback(nullptr),
    myDefaultPacking(KF_SDF::PACKING_ZLIB), myDirectoryPacking(KF_SDF::PACKING_ZLIB),
    myOutput(OS_INVALID_FILE_HANDLE), myRunningOffset(0), myUpdateSDF(nullptr), myFileList(4096, 4096, true),
    myUpdateFlag(nullptr), myObfuscateFlag(false), myObfuscateKey(0), myVersion(KF_SDF::WRITER_VERSION), myExtraRecords(nullptr), myTotalBytes(0),
    myDiskBytes(0), myWrittenBytes(0)
{
}

// A rewrite must have gone through FinishRewrite before the object dies, which the two asserts
// check.
KF_SDFEdit::~KF_SDFEdit()
{
  KC_ASSERT(!myUpdateSDF);
  KC_ASSERT(!myUpdateFlag);
  if (myOutput != OS_INVALID_FILE_HANDLE)
    OS_FileClose(myOutput);
  delete[] myFileStats;
  delete[] myExtraRecords;
  delete[] myUpdateFlag;
  myDirs.DeleteAll();
}

// Covers the directory and extra data blocks as well. Update and Remove then set the packing of
// those blocks from the old archive.
void KF_SDFEdit::SetDefaultPacking(int aPacking)
{
  myDefaultPacking = aPacking;
  myDirectoryPacking = aPacking;
}

// Extensions are compared by their first 15 characters without regard to case, and a second rule
// for the same one is refused. They are given without the dot, because GetPacking compares them
// with the text behind it.
bool KF_SDFEdit::AddPackingRule(const char* anExtension, int aPacking, int aCustomKind)
{
  if (!anExtension)
    return false;
  for (int i = 0; i < myPackingRules.Count(); ++i)
  {
    if (KC_StrnCmpNoCase(myPackingRules[i].myExtension, anExtension, 15) == 0)
    {
      SetError(ERROR_RULE_EXISTS);
      return false;
    }
  }
  PackingRule locRule;
  memset(&locRule, 0, sizeof(locRule));
  strncpy(locRule.myExtension, anExtension, sizeof(locRule.myExtension) - 1);
  locRule.myPacking = aPacking;
  locRule.myCustomKind = aCustomKind;
  return myPackingRules.Add(locRule);
}

void KF_SDFEdit::SetObfuscation(bool aFlag, uint8_t aKey)
{
  myObfuscateFlag = aFlag;
  myObfuscateKey = aKey;
}

// Below 10, WriteArchive leaves out the extra data and ChooseEntryPacking turns custom packing
// into zlib.
void KF_SDFEdit::SetVersion(int aVersion)
{
  KC_ASSERT(aVersion == 9 || aVersion == 10);
  myVersion = aVersion == 9 ? 9 : KF_SDF::WRITER_VERSION;
}

bool KF_SDFEdit::SetProgressCallback(ProgressCallback aCallback)
{
  if (myProgressCallback)
  {
    SetError(ERROR_CALLBACK_SET);
    return false;
  }
  myProgressCallback = aCallback;
  return true;
}

// ---- The file list ------------------------------------------------------------------

bool KF_SDFEdit::AddFile(const char* aPath)
{
  if (!aPath)
    return false;
  KC_String locPath = locSlashes(aPath);
  // An opening quote takes the last character with it: the 9 characters of "a b.txt" in quotes
  // become the 7 between them.
  if (locPath.GetLength() >= 1 && locPath[0] == '"')
    locPath = locPath.Mid(1, locPath.GetLength() - 2);
  return myFileList.Add(locPath);
}

// Walks the folder recursively and leaves archives out. A failed listing stops the walk, but files
// added up to then stay in the list.
bool KF_SDFEdit::AddDirectory(const char* aPath)
{
  KC_String locFolder = locSlashes(aPath);
  KF_File::DirList locList;
  if (!KF_File::GetDir(locFolder, locList))
  {
    SetError(ERROR_LIST_DIRECTORY, locFolder);
    return false;
  }
  for (KF_File::DirList::Entry* locEntry = locList.GetFirst(); locEntry; locEntry = locEntry->myNext)
  {
    KC_String locPath = locFolder.IsEmpty() ? locEntry->myName : locFolder + "/" + locEntry->myName;
    // "a.sdf" is skipped, while a file called just ".sdf" has only four characters and is listed.
    // GetPacking agrees, since it does not take a leading dot for the start of an extension.
    if (locEntry->myIsDirectory)
    {
      if (!AddDirectory(locPath))
        return false;
    }
    else if (locEntry->myName.GetLength() < 5 || !KC_EndsWithNoCase(locEntry->myName, ".sdf"))
      myFileList.Add(locPath);
  }
  return true;
}

bool KF_SDFEdit::AddCurrentDirectory()
{
  if (myFileList.Count() > 0)
  {
    SetError(ERROR_BUSY);
    return false;
  }
  return AddDirectory("");
}

// Expects a name without folders. The extension is the text behind the last dot, "gz" for
// "a.tar.gz"; a name without a dot, or with only a leading one, counts as a whole, so a rule for
// "makefile" matches Makefile. Archives give -1, and names without a rule get the default packing
// with kind 0.
int KF_SDFEdit::GetPacking(const char* aName, int* aCustomKind)
{
  const char* locDot = aName ? strrchr(aName, '.') : nullptr;
  const char* locExtension = (locDot && locDot != aName) ? locDot + 1 : (aName ? aName : "");
  if (aCustomKind)
    *aCustomKind = 0;
  if (KC_StrCmpNoCase(locExtension, "sdf") == 0)
  {
    SetError(ERROR_ARCHIVE_ENTRY, aName);
    return -1;
  }
  for (int i = 0; i < myPackingRules.Count(); ++i)
  {
    if (KC_StrCmpNoCase(myPackingRules[i].myExtension, locExtension) == 0)
    {
      if (aCustomKind)
        *aCustomKind = myPackingRules[i].myCustomKind;
      return myPackingRules[i].myPacking;
    }
  }
  return myDefaultPacking;
}

// ---- Errors and progress ------------------------------------------------------------

namespace
{
  // What each error code means, for the log.
  const char* locErrorMeaning(int anError)
  {
    // Indexed by the error code, so the order must follow the ERROR_ constants and a new code
    // needs its text at the same position.
    static const char* const locMeanings[] = {
      "no error",
      "a progress callback is already set",
      "a packing rule for that extension exists",
      "archives are never packed into archives",
      "a directory could not be listed",
      "files are listed already, or an update is in progress",
      "no files are listed",
      "a listed file does not exist",
      "a listed file is empty",
      "the archive file could not be created",
      "cancelled",
      "a file could not be opened for reading",
      "a file's size changed since it was listed",
      "out of memory",
      "packing produced no bytes",
      "writing to the archive failed",
    };
    const int locCount = (int)(sizeof(locMeanings) / sizeof(locMeanings[0]));
    return anError >= 0 && anError < locCount ? locMeanings[anError] : "unknown error";
  }
}

// Records an error without logging it; Fail does both. Text beyond 255 characters is cut off.
void KF_SDFEdit::SetError(int anError, const char* aText)
{
  ourLastError = anError;
  snprintf(ourLastErrorText, sizeof(ourLastErrorText), "%.255s", aText ? aText : "");
  snprintf(ourLastReason, sizeof(ourLastReason), "%s", locErrorMeaning(anError));
}


// Returns false in every case, so that a caller can report and leave in one statement.
bool KF_SDFEdit::Fail(int anError, const char* aText)
{
  SetError(anError, aText);
  if (ourLastErrorText[0])
    KC_ERROR("SDF writer error %d (%s): %s", anError, locErrorMeaning(anError), ourLastErrorText);
  else
    KC_ERROR("SDF writer error %d (%s)", anError, locErrorMeaning(anError));
  return false;
}

bool KF_SDFEdit::FailSystem(int anError, const char* anAttempt, const char* aPath)
{
  // Fetched before anything else, because later system calls may replace the last error.
  const KC_String locReason(OS_FileLastErrorText());
  KC_String locText = anAttempt;
  locText += " ";
  locText += aPath ? aPath : "";
  locText += ": ";
  locText += locReason;
  Fail(anError, locText);
  // Fail has just stored the general meaning of the code as the reason, so the system's own text
  // can only go in afterwards.
  snprintf(ourLastReason, sizeof(ourLastReason), "%s", locReason.GetString());
  return false;
}

// Gives the callback the chance to cancel: a false answer becomes ERROR_CANCELLED, which ends the
// write. A nonzero aStepFlag marks a stage instead of a file; aFraction and anIndex are then
// ignored, and the callback sees 1 for fraction and byte counts and the file count as index.
bool KF_SDFEdit::Report(const char* aMessage, uint32_t anIndex, float aFraction, float aStepFlag)
{
  if (!myProgressCallback)
    return true;
  Progress locProgress;
  locProgress.myAlwaysOne = 1;
  const bool locStep = aStepFlag != 0.0f;
  locProgress.myFraction = locStep ? 1.0f : aFraction;
  locProgress.myTotalBytes = locStep ? 1 : myTotalBytes;
  locProgress.myDiskBytes = locStep ? 1 : myDiskBytes;
  locProgress.myIndex = locStep ? (uint32_t)myFileList.Count() : anIndex;
  locProgress.myCount = (uint32_t)myFileList.Count();
  locProgress.myStepFlag = aStepFlag;
  locProgress.myMessage = aMessage;
  if (myProgressCallback(locProgress))
    return true;
  return Fail(ERROR_CANCELLED);
}

// The index is that of the hash-ordered file table, as in an entry's progress report, not the
// order in which files were listed. It needs the table that BuildRecords makes.
void KF_SDFEdit::GetFullPath(int anIndex, KC_String& anOut) const
{
  anOut = myFileStats[anIndex].myPath;
}

// ---- Data order -----------------------------------------------------------------------

bool KF_SDFEdit::NaturalLess(const char* aKeyA, const char* aKeyB)
{
  for (int i = 0;; ++i)
  {
    const unsigned char locA = (unsigned char)aKeyA[i];
    const unsigned char locB = (unsigned char)aKeyB[i];
    // Equal keys end here too and give true, which a sort must not take for less-than.
    // SortByOrderKey therefore rules them out before it calls this.
    if (locA == 0)
      return true;
    if (locB == 0)
      return false;
    // Digit runs compare by length first, so "file2" comes before "file10". Leading zeros count
    // towards the length, which puts "3" before "02". Runs of equal length are settled by the
    // character comparison below, "12" before "15".
    if (locA >= '0' && locA <= '9' && locB >= '0' && locB <= '9')
    {
      int locRunA = 0, locRunB = 0;
      while (aKeyA[i + locRunA] >= '0' && aKeyA[i + locRunA] <= '9')
        ++locRunA;
      while (aKeyB[i + locRunB] >= '0' && aKeyB[i + locRunB] <= '9')
        ++locRunB;
      if (locRunA != locRunB)
        return locRunA < locRunB;
    }
    if (locA != locB)
      return locA < locB;
  }
}

// Turns a path into a text that sorts into the wanted data order. A leading 0 or 1 brings certain
// endings forward, while '{', '}' and '~', which follow the letters in ASCII in this sequence,
// move folders and files back.
KC_String KF_SDFEdit::MakeOrderKey(const char* aPath)
{
  std::string locKey = locLower(aPath);
  if (locEndsWith(locKey, ".gety"))
    locKey.insert(0, "0");
  else if (locEndsWith(locKey, "_rb.zek"))
    locKey.insert(0, "1");
  else if (locEndsWith(locKey, ".slot"))
  {
    // The dot of ".slot" is five characters from the end, so "a.slot" turns into "1a_slot".
    locKey[locKey.size() - 5] = '_';
    locKey.insert(0, "1");
  }
  // Every folder component after the first starts with '~', so that plain
  // files sort before the folders beside them.
  const size_t locLastSlash = locKey.rfind('/');
  // The last slash gets no mark because a file name follows it: "a/b/c/x.dds" becomes
  // "a/~b/~c/x.dds".
  if (locLastSlash != std::string::npos)
  {
    std::string locMarked;
    for (size_t i = 0; i < locKey.size(); ++i)
    {
      locMarked += locKey[i];
      if (locKey[i] == '/' && i != 0 && i != locLastSlash)
        locMarked += '~';
    }
    locKey = locMarked;
  }
  // Relies on the marks set above: "data/~textures/x.dds" becomes "data/{textures/x.dds". As '{'
  // is lower than '~', a textures folder comes before the other folders beside it.
  locReplaceAll(locKey, "/~textures/", "/{textures/");
  locReplaceAll(locKey, "/~texture/", "/{texture/");
  // '}' lies between '{' and '~', so these files follow a textures folder beside them and precede
  // the other subfolders.
  if (locEndsWith(locKey, ".sdw"))
  {
    const size_t locSlash = locKey.rfind('/');
    locKey.insert(locSlash == std::string::npos ? 0 : locSlash + 1, "}");
  }
  // A key that was given a leading 0 or 1 no longer begins with "sound/" and keeps its place near
  // the front.
  if (locKey.compare(0, 6, "sound/") == 0)
    locKey.insert(0, "~");
  return KC_String(locKey.c_str());
}

namespace
{
  // The successor of each path in a recorded access order: the path logged
  // right after it, or an empty text when it had more than one.
  void locReadSuccessors(KF_File& aFile, KC_HashMap<KC_String, KC_String>& someSuccessors)
  {
    KC_String locPrevious;
    bool locHavePrevious = false;
    KC_String locLine;
    while (aFile.ReadLine(locLine))
    {
      locLine.MakeLower();
      locLine.Replace('\\', '/');
      // The path starts at column 90, behind the nine characters at 81. The length test keeps
      // these reads inside the line and demands at least two characters of path.
      if (locLine.GetLength() < 92 || strncmp(locLine.GetString() + 81, "millis - ", 9) != 0)
        continue;
      const char* locPath = locLine.GetString() + 90;
      if (locHavePrevious)
      {
        // An emptied value stays empty, since no logged path equals it. The same successor logged
        // again changes nothing.
        auto* locEntry = someSuccessors.Find(locPrevious);
        if (!locEntry)
          someSuccessors[locPrevious] = locPath;
        else if (strcmp(locEntry->myValue, locPath) != 0)
          locEntry->myValue.MakeEmpty();
      }
      locPrevious = locPath;
      locHavePrevious = true;
    }
  }

  // Takes the entry at anAt out of anOrder and puts it right after the one at
  // anIndex, from behind it or from before it (the entry at anIndex then
  // stands one place earlier). somePlaces, each entry's place in anOrder,
  // follows every entry that moves.
  void locMoveAfter(KC_GrowingArray<int>& anOrder, KC_GrowingArray<int>& somePlaces, int anIndex, int anAt)
  {
    // With A B C D, index 0 and place 3 give A D B C; index 2 and place 0 give B C A D, with C now
    // at 1. Only entries between the two places shift.
    const int locMoved = anOrder[anAt];
    const int locTo = anAt > anIndex ? anIndex + 1 : anIndex;
    if (anAt > anIndex)
    {
      for (int j = anAt; j > locTo; --j)
      {
        anOrder[j] = anOrder[j - 1];
        somePlaces[anOrder[j]] = j;
      }
    }
    else
    {
      for (int j = anAt; j < locTo; ++j)
      {
        anOrder[j] = anOrder[j + 1];
        somePlaces[anOrder[j]] = j;
      }
    }
    anOrder[locTo] = locMoved;
    somePlaces[locMoved] = locTo;
  }
}

bool KF_SDFEdit::ComputeDataOrder(const char* anOrderFile, KC_GrowingArray<int>& anOrder)
{
  // This order is complete in itself. An access log only refines it, and one that cannot be opened
  // is no error.
  SortByOrderKey(anOrder);
  if (!anOrderFile || !*anOrderFile)
    return true;
  KF_File locFile;
  if (!locFile.Open(anOrderFile, KF_File::OPEN_READ))
    return true;
  if (!Report("file sorting, step 2", 0, 1.0f, 1.0f))
    return false;
  FollowAccessLog(locFile, anOrder);
  return true;
}

void KF_SDFEdit::SortByOrderKey(KC_GrowingArray<int>& anOrder) const
{
  const int locCount = myFileList.Count();
  KC_GrowingArray<KC_String> locKeys(locCount, 16, true);
  for (int i = 0; i < locCount; ++i)
    locKeys.Add(MakeOrderKey(myFileStats[i].myPath));
  anOrder.Reinit(locCount, 16, false);
  for (int i = 0; i < locCount; ++i)
    anOrder.Add(i);
  // Stable: entries with equal keys keep the order of the file table.
  anOrder.Sort([&locKeys](int anA, int aB) {
    return strcmp(locKeys[anA], locKeys[aB]) != 0 && NaturalLess(locKeys[anA], locKeys[aB]);
  });
}

void KF_SDFEdit::FollowAccessLog(KF_File& aLog, KC_GrowingArray<int>& anOrder) const
{
  KC_HashMap<KC_String, KC_String> locSuccessors(30011);
  locReadSuccessors(aLog, locSuccessors);
  const int locCount = myFileList.Count();
  // Filled from the last entry to the first, so among paths that differ only in case the lowest
  // index wins.
  std::unordered_map<std::string, int> locByPath;
  for (int i = locCount - 1; i >= 0; --i)
    locByPath[locLower(myFileStats[i].myPath)] = i;
  // anOrder holds every entry once; the place of each in it.
  KC_GrowingArray<int> locPlaces(locCount, 16, false);
  locPlaces.SetCount(locCount);
  for (int i = 0; i < anOrder.Count(); ++i)
    locPlaces[anOrder[i]] = i;
  // One pass: the next position is looked at next, so a cycle in the log
  // ends with the pass.
  for (int i = 0; i < anOrder.Count(); ++i)
  {
    const auto* locNext = locSuccessors.Find(locLower(myFileStats[anOrder[i]].myPath).c_str());
    if (!locNext || locNext->myValue.IsEmpty())
      continue;
    auto locTarget = locByPath.find(locNext->myValue.GetString());
    if (locTarget == locByPath.end() || locTarget->second == anOrder[i])
      continue;
    // An entry from behind lands at i + 1 and is looked at next, which lets a logged chain A, B, C
    // form in one pass. One from before i has had its turn already, so it can take place i without
    // another visit.
    const int locAt = locPlaces[locTarget->second];
    if (locAt != i + 1)
      locMoveAfter(anOrder, locPlaces, i, locAt);
  }
}

// ---- Writing ---------------------------------------------------------------------------

bool KF_SDFEdit::BuildRecords()
{
  const int locCount = myFileList.Count();
  delete[] myFileStats;
  myFileStats = new FileStat[locCount];
  delete[] myExtraRecords;
  myExtraRecords = nullptr;
  myDirs.DeleteAll();
  myTotalBytes = 0;
  myDiskBytes = 0;

  std::unordered_map<std::string, int> locDirByPath;
  auto locFindOrAddDir = [this, &locDirByPath](const KC_String& aPath) {
    // Folders are matched without regard to case and keep the spelling met first, so "Data" and
    // "data" share one record.
    std::string locKey = locLower(aPath);
    auto locIt = locDirByPath.find(locKey);
    if (locIt != locDirByPath.end())
      return locIt->second;
    Dir* locDir = new Dir;
    locDir->myPath = aPath;
    locDir->myHash = KF_SDF::HashName(aPath);
    locDir->myFiles.Init(16, 16, false);
    locDir->mySubDirs.Init(8, 8, false);
    locDir->myParent = -1;
    locDir->myDirectoryOffset = 0;
    locDir->myNameOffset = 0;
    myDirs.Add(locDir);
    locDirByPath.emplace(locKey, myDirs.Count() - 1);
    return myDirs.Count() - 1;
  };

  KC_GrowingArray<FileStat*> locStats(locCount, 16, false);
  for (int i = 0; i < locCount; ++i)
  {
    FileStat& locStat = myFileStats[i];
    locStat.myPath = locSlashes(myFileList[i]);
    if (locStat.myPath.GetLength() > KF_SDF::MAX_PATH_LENGTH)
      return Fail(ERROR_MISSING_FILE, locStat.myPath);
    locStat.myHash = KF_SDF::HashName(locStat.myPath);
    // During a rewrite the list also holds paths that may exist only in the mounted old archive,
    // so the lookup has to cover those as well.
    if (!KF_File::GetFileInfo(locStat.myPath, &locStat.myTimeStamp, &locStat.mySize))
      return Fail(ERROR_MISSING_FILE, locStat.myPath);
    if (locStat.mySize == 0)
      return Fail(ERROR_EMPTY_FILE, locStat.myPath);
    const int locSlash = locStat.myPath.ReverseFind('/');
    locStat.myNameStart = locSlash + 1;
    // The flags follow the order of the file list, so they must be copied before the sort below
    // gives the entries new indices.
    locStat.myUpdateFlag = myUpdateFlag ? myUpdateFlag[i] : 0;
    locStat.myDirIndex = locFindOrAddDir(locSlash >= 0 ? locStat.myPath.Left(locSlash) : KC_String());
    myTotalBytes += locStat.mySize;
    if (!myUpdateSDF || locStat.myUpdateFlag)
      myDiskBytes += locStat.mySize;
    locStats.Add(&locStat);
  }

  // The file table in hash order.
  locStats.Sort([](const FileStat* anA, const FileStat* aB) { return anA->myHash < aB->myHash; });
  // Once sorted, an index into myFileStats no longer matches one into myFileList; the two only
  // share their count.
  FileStat* locSorted = new FileStat[locCount];
  for (int i = 0; i < locCount; ++i)
    locSorted[i] = *locStats[i];
  delete[] myFileStats;
  myFileStats = locSorted;

  // Every folder gets its parent, up to the root (new folders included).
  for (int i = 0; i < myDirs.Count(); ++i)
  {
    // The loop reads the folder count anew each round, because parents appended here need a parent
    // of their own. "a/b/c" alone brings in "a/b", "a" and the root, whose path is empty and whose
    // parent stays -1.
    const KC_String locPath = myDirs[i]->myPath;
    if (locPath.IsEmpty())
      continue;
    const int locSlash = locPath.ReverseFind('/');
    const int locParent = locFindOrAddDir(locSlash >= 0 ? locPath.Left(locSlash) : KC_String());
    myDirs[i]->myParent = locParent;
    // For now the position of the last component within the path, 5 for "data/maps";
    // LayOutDirectory adds the place of the path itself.
    myDirs[i]->myNameOffset = (uint32_t)(locSlash + 1);
  }

  // Folder indices must be final before LayOutDirectory uses them to attach files and subfolders.
  SortDirsByHash();
  LayOutDirectory();
  myExtraRecords = new ExtraRecord[locCount];
  return true;
}

void KF_SDFEdit::SortDirsByHash()
{
  const int locCount = myFileList.Count();
  const int locNumDirs = myDirs.Count();
  // Sorts indices and not the folders, so that old positions remain known. Hashes 9, 3, 7 give the
  // order 1, 2, 0, and locNewIndex then maps 0 to 2, 1 to 0 and 2 to 1.
  KC_GrowingArray<int> locDirOrder(locNumDirs, 16, false);
  for (int i = 0; i < locNumDirs; ++i)
    locDirOrder.Add(i);
  locDirOrder.Sort([this](int anA, int aB) { return myDirs[anA]->myHash < myDirs[aB]->myHash; });
  KC_GrowingArray<int> locNewIndex;
  locNewIndex.SetCount(locNumDirs);
  KC_GrowingArray<Dir*> locDirs(locNumDirs, 64, false);
  for (int i = 0; i < locNumDirs; ++i)
  {
    locNewIndex[locDirOrder[i]] = i;
    locDirs.Add(myDirs[locDirOrder[i]]);
  }
  myDirs.RemoveAll();
  for (int i = 0; i < locNumDirs; ++i)
  {
    myDirs.Add(locDirs[i]);
    if (myDirs[i]->myParent >= 0)
      myDirs[i]->myParent = locNewIndex[myDirs[i]->myParent];
  }
  for (int i = 0; i < locCount; ++i)
    myFileStats[i].myDirIndex = locNewIndex[myFileStats[i].myDirIndex];
}

// Settles every offset before the block is built, because its records point at one another.
// PutFileRecords and PutDirRecords must write exactly these sizes, which their asserts check.
void KF_SDFEdit::LayOutDirectory()
{
  // File records, then folder records, as the reader expects them.
  const int locCount = myFileList.Count();
  const int locNumDirs = myDirs.Count();
  // Two counts of 4 bytes, then a hash and an offset for each file and folder: 3 files and 2
  // folders take 8 + 5 * 8 = 48 bytes.
  uint32_t locOffset = 8 + (uint32_t)(locCount + locNumDirs) * 8;
  for (int i = 0; i < locCount; ++i)
  {
    myFileStats[i].myFileInfoOffset = locOffset;
    // The 20 bytes of fixed fields have to match FILE_NAME_AT. A name of 5 characters needs 20 + 5
    // + 1 = 26 bytes, rounded up to 28.
    locOffset += locRoundUp4(20 + (uint32_t)strlen(myFileStats[i].GetName()) + 1);
    myDirs[myFileStats[i].myDirIndex]->myFiles.Add(i);
  }
  for (int i = 0; i < locNumDirs; ++i)
  {
    if (myDirs[i]->myParent >= 0)
      myDirs[myDirs[i]->myParent]->mySubDirs.Add(i);
  }
  for (int i = 0; i < locNumDirs; ++i)
  {
    Dir* locDir = myDirs[i];
    KC_ASSERT((locOffset & 3) == 0);
    locDir->myDirectoryOffset = locOffset;
    // Two counts and 4 bytes per listed file and subfolder, with the folder's path behind them.
    // For a record at 100 with 2 files and 1 subfolder the lists take 20 bytes, so the path
    // "data/maps" starts at 120 and its last component at 125.
    const uint32_t locListSize = 8 + 4 * (uint32_t)(locDir->myFiles.Count() + locDir->mySubDirs.Count());
    locDir->myNameOffset += locOffset + locListSize;
    locOffset += locRoundUp4(locListSize + (uint32_t)locDir->myPath.GetLength() + 1);
  }
}

// Leaves myRunningOffset alone, so callers account for the bytes themselves. 2,500,000 bytes go
// out in pieces of 1,000,000, 1,000,000 and 500,000; a count of 0 succeeds without a write.
bool KF_SDFEdit::WriteBytes(const void* aData, uint32_t aCount)
{
  const uint8_t* locData = (const uint8_t*)aData;
  while (aCount > 0)
  {
    const uint32_t locPiece = aCount < locWritePiece ? aCount : locWritePiece;
    if (!OS_FileWrite(myOutput, locData, locPiece))
      return FailSystem(ERROR_WRITE, "writing", myOutputPath);
    locData += locPiece;
    aCount -= locPiece;
  }
  return true;
}

// The entry as the old archive stores it, with its split record.
bool KF_SDFEdit::TakeOverEntry(FileStat& aStat, ExtraRecord& anExtra, const KF_SDFFileRecord* anOld,
                               uint8_t*& aStored, uint32_t& aStoredSize, int& aStoredPacking)
{
  // Taken over from the old archive as it is stored there.
  aStoredSize = anOld->GetStoredSize();
  // On success the buffer belongs to the caller, which deletes it after writing.
  aStored = new (std::nothrow) uint8_t[aStoredSize ? aStoredSize : 1];
  if (!aStored)
  {
    char locText[300];
    snprintf(locText, sizeof(locText), "%.255s: %u bytes", aStat.myPath.GetString(), aStoredSize);
    return Fail(ERROR_MEMORY, locText);
  }
  if (!myUpdateSDF->ReadStored(*anOld, aStored))
  {
    delete[] aStored;
    return Fail(ERROR_OPEN, aStat.myPath);
  }
  // The old record describes these bytes, so its time stamp and size replace what BuildRecords
  // looked up.
  aStat.myTimeStamp = anOld->myTimeStamp;
  aStat.mySize = anOld->mySize;
  aStoredPacking = (int)anOld->GetPacking();
  // Takes the archive's file records as one array and gets the index from the distance to the
  // first.
  const int locOldIndex = (int)(anOld - &myUpdateSDF->GetFileRecord(0));
  KF_SDFExtraInfo locInfo;
  const uint8_t* locHeader = nullptr;
  // The chunk sizes and the header of a split entry are kept outside its stored bytes, so they
  // have to move along with them.
  if (myUpdateSDF->GetVersion() > 9 && myUpdateSDF->GetExtraInfo(locOldIndex, locInfo) &&
      locInfo.myKind == KF_SDF::EXTRA_KIND_SPLIT_DDS &&
      myUpdateSDF->GetDdsRecord(locOldIndex, anExtra.myRecord, &locHeader))
  {
    anExtra.myKind = KF_SDF::EXTRA_KIND_SPLIT_DDS;
    anExtra.myExtraSize = KF_SDF::GetExtraRecordSize(anExtra.myKind);
    memcpy(anExtra.myHeader, locHeader, KF_SDF::DDS_HEADER_SIZE);
  }
  return true;
}

// Packs the three parts of a split texture one by one behind its header;
// false when one does not pack, and the entry is then stored as it is.
bool KF_SDFEdit::PackSplitDds(const uint8_t* aContent, uint32_t aSize, uint8_t* aStored, uint32_t aBufferSize,
                              ExtraRecord& anExtra, uint32_t& aStoredSize)
{
  // The header goes into anExtra and packing starts behind it. aContent must therefore hold at
  // least DDS_HEADER_SIZE bytes, which ChooseEntryPacking sees to.
  uint32_t locChunks[3];
  KF_SDF::SplitDdsSizes(aSize, locChunks[0], locChunks[1], locChunks[2]);
  uint32_t locPacked[3] = { 0, 0, 0 };
  uint32_t locIn = KF_SDF::DDS_HEADER_SIZE;
  uint32_t locOut = 0;
  for (int i = 0; i < 3; ++i)
  {
    locPacked[i] = KC_ZlibCompress(aContent + locIn, aStored + locOut, locChunks[i]);
    // anExtra is still untouched here, so the entry gets no split record, and PackContent
    // overwrites the chunks already packed with the plain bytes.
    if (locPacked[i] == 0)
      return false;
    locIn += locChunks[i];
    locOut += locPacked[i];
  }
  KC_ASSERT(locOut == locPacked[0] + locPacked[1] + locPacked[2]);
  KC_ASSERT(locOut <= aBufferSize);
  (void)aBufferSize;
  aStoredSize = locOut;
  anExtra.myKind = KF_SDF::EXTRA_KIND_SPLIT_DDS;
  anExtra.myExtraSize = KF_SDF::GetExtraRecordSize(anExtra.myKind);
  // Two sizes are enough, since the third is the rest of the stored size: chunks of 100, 200 and
  // 700 bytes are stored as 1000, with 100 and 200 noted here. The header offset stays 0 until
  // WriteExtraData sets it.
  anExtra.myRecord = { 0, locPacked[0], locPacked[1] };
  memcpy(anExtra.myHeader, aContent, KF_SDF::DDS_HEADER_SIZE);
  return true;
}

namespace
{
  // Room for the packed bytes: packers may make an entry a little larger
  // than it is.
  uint32_t locPackBufferSize(uint32_t aSize)
  {
    // 1000 bytes get 1260 and 10 get 72. The sum is done as a double and capped, because above
    // roughly 3.58 billion bytes it would not fit 32 bits.
    const double locBufferSize = (double)aSize * 1.2 + 60.0;
    return locBufferSize >= 4294967295.0 ? 0xFFFFFFFFu : (uint32_t)locBufferSize;
  }
}

// The entry's file read and packed the way its name asks.
bool KF_SDFEdit::PackEntry(FileStat& aStat, ExtraRecord& anExtra, int aPacking, int aKind,
                           uint8_t*& aStored, uint32_t& aStoredSize, int& aStoredPacking)
{
  // Has to stay open until PackContent is done, as locContent may point into its buffer.
  KF_File locFile;
  if (!locFile.Open(aStat.myPath, KF_File::OPEN_READ))
    return Fail(ERROR_OPEN, aStat.myPath);
  // The size and the byte totals date from BuildRecords, so a file that has grown or shrunk since
  // then ends the write.
  if (locFile.GetSize() != aStat.mySize)
    return Fail(ERROR_SIZE_CHANGED, aStat.myPath);
  const uint8_t* locContent = nullptr;
  uint8_t* locCopy = nullptr;
  if (!GetEntryContent(aStat, locFile, locContent, locCopy))
    return false;
  const uint32_t locPackBufSize = locPackBufferSize(aStat.mySize);
  // A null locContent means that GetEntryContent could not allocate its copy; that case takes the
  // same exit as a failed allocation here.
  aStored = locContent ? new (std::nothrow) uint8_t[locPackBufSize] : nullptr;
  if (!aStored)
  {
    delete[] locCopy;
    char locText[300];
    snprintf(locText, sizeof(locText), "%.255s: %u bytes", aStat.myPath.GetString(), locPackBufSize);
    return Fail(ERROR_MEMORY, locText);
  }
  const int locUse = ChooseEntryPacking(aStat, aPacking, aKind);
  const bool locPacked =
    PackContent(aStat, anExtra, locContent, locUse, aKind, aStored, locPackBufSize, aStoredSize, aStoredPacking);
  delete[] locCopy;
  if (!locPacked)
  {
    delete[] aStored;
    aStored = nullptr;
  }
  return locPacked;
}

// The bytes to pack: the file's memory image, or a copy in aCopy when the
// content is changed (obfuscated) or when the file has no memory image (a
// split texture entry of a mounted archive). A copy that could not be made
// leaves aContent null.
bool KF_SDFEdit::GetEntryContent(const FileStat& aStat, KF_File& aFile, const uint8_t*& aContent,
                                 uint8_t*& aCopy)
{
  const uint32_t locSize = aStat.mySize;
  aContent = aFile.GetBuffer();
  aCopy = nullptr;
  if (!myObfuscateFlag && aContent)
    return true;
  aCopy = new (std::nothrow) uint8_t[locSize];
  if (aCopy && !aContent && !aFile.Read(aCopy, locSize))
  {
    delete[] aCopy;
    aCopy = nullptr;
    return Fail(ERROR_OPEN, aStat.myPath);
  }
  if (aCopy && myObfuscateFlag)
  {
    // XOR undoes itself: 0x41 with key 0x0F gives 0x4E, and the same key turns that back into
    // 0x41. As this happens before packing, a reader has to unpack first. Without a memory image
    // the copy is changed in place.
    const uint8_t* locSource = aContent ? aContent : aCopy;
    for (uint32_t i = 0; i < locSize; ++i)
      aCopy[i] = locSource[i] ^ myObfuscateKey;
  }
  aContent = aCopy;
  return true;
}

// The packing an entry gets: its rule's, unless the archive cannot hold it.
int KF_SDFEdit::ChooseEntryPacking(const FileStat& aStat, int aPacking, int aKind) const
{
  // Once a test has replaced custom packing, the later ones no longer apply, so the first reason
  // that holds decides.
  int locUse = aPacking;
  if (locUse == KF_SDF::PACKING_CUSTOM && aKind == KF_SDF::EXTRA_KIND_SPLIT_DDS && myObfuscateFlag)
  {
    // Split entries cannot be obfuscated (the reader unpacks their chunks
    // straight from the archive), so such an entry is zlib-packed instead.
    KC_DEBUG("%s: split packing is not available with obfuscation; packed with zlib", aStat.myPath.GetString());
    locUse = KF_SDF::PACKING_ZLIB;
  }
  // Custom packing depends on the extra data, which is only written from version 10 on.
  if (locUse == KF_SDF::PACKING_CUSTOM && myVersion < 10)
    locUse = KF_SDF::PACKING_ZLIB;
  // A file shorter than the header cannot be split, as PackSplitDds copies the whole header and
  // packs what lies behind it.
  if (locUse == KF_SDF::PACKING_CUSTOM && aKind == KF_SDF::EXTRA_KIND_SPLIT_DDS &&
      aStat.mySize < KF_SDF::DDS_HEADER_SIZE)
    locUse = KF_SDF::PACKING_STORED;
  return locUse;
}

// Packs aContent into aStored (of aBufferSize bytes); an entry that does not
// pack smaller is stored as it is.
bool KF_SDFEdit::PackContent(const FileStat& aStat, ExtraRecord& anExtra, const uint8_t* aContent, int aPacking,
                             int aKind, uint8_t* aStored, uint32_t aBufferSize, uint32_t& aStoredSize,
                             int& aStoredPacking)
{
  // aStoredPacking must come in as PACKING_STORED, as WriteEntry sets it: the stored case and a
  // split that did not pack leave it alone and count on the copy at the end.
  const uint32_t locSize = aStat.mySize;
  switch (aPacking)
  {
  case KF_SDF::PACKING_ZLIB:
    aStoredSize = KC_ZlibCompress(aContent, aStored, locSize);
    aStoredPacking = aStoredSize ? KF_SDF::PACKING_ZLIB : KF_SDF::PACKING_STORED;
    break;
  case KF_SDF::PACKING_LZMA:
    aStoredSize = KC_LzmaCompress(aContent, aStored, locSize);
    aStoredPacking = aStoredSize ? KF_SDF::PACKING_LZMA : KF_SDF::PACKING_STORED;
    break;
  case KF_SDF::PACKING_STORED:
    break;
  case KF_SDF::PACKING_CUSTOM:
    if (aKind == KF_SDF::EXTRA_KIND_SPLIT_DDS)
    {
      if (PackSplitDds(aContent, locSize, aStored, aBufferSize, anExtra, aStoredSize))
        aStoredPacking = KF_SDF::PACKING_CUSTOM;
      break;
    }
    // A custom kind other than split textures has no packer here and is an error.
    [[fallthrough]];
  default:
    return Fail(ERROR_PACKING, aStat.myPath);
  }
  // Also reached when a packer returned 0. The copy fits, because the buffer is never smaller than
  // the entry.
  if (aStoredPacking == KF_SDF::PACKING_STORED)
  {
    memcpy(aStored, aContent, locSize);
    aStoredSize = locSize;
  }
  return true;
}

// Data offset and stored word of an entry are only known after this, so the directory cannot be
// written until all entries have passed through.
bool KF_SDFEdit::WriteEntry(int anIndex)
{
  FileStat& locStat = myFileStats[anIndex];
  ExtraRecord& locExtra = myExtraRecords[anIndex];
  // Measured in unpacked bytes: 300 of 1200 give 0.25, however small the entries pack.
  const float locFraction = myTotalBytes ? (float)myWrittenBytes / (float)myTotalBytes : 1.0f;
  if (!Report(locStat.GetName(), (uint32_t)anIndex, locFraction, 0.0f))
    return false;
  int locKind = 0;
  const int locPacking = GetPacking(locStat.GetName(), &locKind);
  if (locPacking < 0)
    return Fail(ERROR_ARCHIVE_ENTRY, locStat.myPath);

  uint8_t* locStored = nullptr;
  uint32_t locStoredSize = 0;
  int locStoredPacking = KF_SDF::PACKING_STORED;

  // Stays null outside an update, for files marked as new and for paths the old archive does not
  // hold; the entry is then packed from its file.
  const KF_SDFFileRecord* locOld = nullptr;
  if (myUpdateSDF && !locStat.myUpdateFlag && !myUpdateSDF->FindEntry(locStat.myHash, locStat.myPath, &locOld, nullptr))
    locOld = nullptr;
  // A split entry cannot be taken over into an archive without extra data;
  // it is read back whole and packed again.
  if (locOld && locOld->GetPacking() == KF_SDF::PACKING_CUSTOM && myVersion < 10)
    locOld = nullptr;
  const bool locReady =
    locOld ? TakeOverEntry(locStat, locExtra, locOld, locStored, locStoredSize, locStoredPacking)
           : PackEntry(locStat, locExtra, locPacking, locKind, locStored, locStoredSize, locStoredPacking);
  if (!locReady)
    return false;

  // The size shares its 32-bit word with the packing, and offsets must fit 32 bits as well. The
  // sum is done in 64 bits, as 0xFFFFFFF0 + 0x20 would otherwise wrap to 0x10 and pass.
  if (locStoredSize > locMaxStoredSize || (uint64_t)myRunningOffset + locStoredSize > 0xFFFFFFFFull)
  {
    delete[] locStored;
    char locText[sizeof(ourLastErrorText)];
    snprintf(locText, sizeof(locText), "%s: the archive would pass 4 GiB", locStat.myPath.GetString());
    return Fail(ERROR_WRITE, locText);
  }
  const bool locWritten = WriteBytes(locStored, locStoredSize);
  delete[] locStored;
  if (!locWritten)
    return false;
  locStat.myDataOffset = myRunningOffset;
  locStat.myStoredWord = KF_SDF::MakeStoredWord(locStoredSize, locStoredPacking);
  myRunningOffset += locStoredSize;
  myWrittenBytes += locStat.mySize;
  return true;
}

bool KF_SDFEdit::WriteEntries(const KC_GrowingArray<int>& anOrder)
{
  myWrittenBytes = 0;
  for (int i = 0; i < anOrder.Count(); ++i)
  {
    if (!WriteEntry(anOrder[i]))
      return false;
  }
  return true;
}

// Serves the directory and both extra data blocks. On success the caller owns aStored and masks
// the stored size out of aStoredWord.
bool KF_SDFEdit::PackBlock(const uint8_t* aData, uint32_t aSize, uint8_t*& aStored, uint32_t& aStoredWord)
{
  // Leaves room for the plain copy below too, in case the block does not pack.
  const uint32_t locCapacity = KC_ZlibCompressBound(aSize) > aSize ? KC_ZlibCompressBound(aSize) : aSize;
  aStored = new (std::nothrow) uint8_t[locCapacity ? locCapacity : 1];
  if (!aStored)
  {
    char locText[64];
    snprintf(locText, sizeof(locText), "%u bytes", locCapacity);
    return Fail(ERROR_MEMORY, locText);
  }
  uint32_t locSize = 0;
  int locPacking = KF_SDF::PACKING_STORED;
  // A packing other than these two leaves locSize at 0, which stores the block plainly, just like
  // a packer that returns 0.
  if (myDirectoryPacking == KF_SDF::PACKING_ZLIB)
    locSize = KC_ZlibCompress(aData, aStored, aSize);
  else if (myDirectoryPacking == KF_SDF::PACKING_LZMA)
    locSize = KC_LzmaCompress(aData, aStored, aSize);
  if (locSize)
    locPacking = myDirectoryPacking;
  else
  {
    memcpy(aStored, aData, aSize);
    locSize = aSize;
  }
  aStoredWord = KF_SDF::MakeStoredWord(locSize, locPacking);
  return true;
}

// Writes only the name's own characters; its terminator and the padding are there because
// WriteDirectory zeroed the block.
uint8_t* KF_SDFEdit::PutFileRecords(const uint8_t* aBlock, uint8_t* anAt) const
{
  const int locCount = myFileList.Count();
  uint8_t* locAt = anAt;
  for (int i = 0; i < locCount; ++i)
  {
    const FileStat& locStat = myFileStats[i];
    KC_ASSERT((uint32_t)(locAt - aBlock) == locStat.myFileInfoOffset);
    const Dir* locDir = myDirs[locStat.myDirIndex];
    locPutU32(locAt + KF_SDFLayout::FILE_TIME_STAMP_AT, locStat.myTimeStamp);
    locPutU32(locAt + KF_SDFLayout::FILE_SIZE_AT, locStat.mySize);
    locPutU32(locAt + KF_SDFLayout::FILE_STORED_AT, locStat.myStoredWord);
    locPutU32(locAt + KF_SDFLayout::FILE_DATA_AT, locStat.myDataOffset);
    // Offset of the folder's path text, behind the counts and lists of its record. LayOutDirectory
    // and WriteDirectory use the same sum, so a change to the folder record has to reach all
    // three.
    locPutU32(locAt + KF_SDFLayout::FILE_DIR_PATH_AT, locDir->myDirectoryOffset + 8 + 4 * (uint32_t)(locDir->myFiles.Count() + locDir->mySubDirs.Count()));
    const uint32_t locNameLength = (uint32_t)strlen(locStat.GetName());
    memcpy(locAt + KF_SDFLayout::FILE_NAME_AT, locStat.GetName(), locNameLength);
    locAt += locRoundUp4(KF_SDFLayout::FILE_NAME_AT + locNameLength + 1);
  }
  return locAt;
}

uint8_t* KF_SDFEdit::PutDirRecords(const uint8_t* aBlock, uint8_t* anAt) const
{
  const int locNumDirs = myDirs.Count();
  uint8_t* locAt = anAt;
  for (int i = 0; i < locNumDirs; ++i)
  {
    const Dir* locDir = myDirs[i];
    KC_ASSERT((uint32_t)(locAt - aBlock) == locDir->myDirectoryOffset);
    locPutU32(locAt, (uint32_t)locDir->mySubDirs.Count());
    locAt += 4;
    // Subfolders are listed by the position of their name, the last component of their path text,
    // whereas files are listed by the position of their record.
    for (int j = 0; j < locDir->mySubDirs.Count(); ++j, locAt += 4)
      locPutU32(locAt, myDirs[locDir->mySubDirs[j]]->myNameOffset);
    locPutU32(locAt, (uint32_t)locDir->myFiles.Count());
    locAt += 4;
    for (int j = 0; j < locDir->myFiles.Count(); ++j, locAt += 4)
      locPutU32(locAt, myFileStats[locDir->myFiles[j]].myFileInfoOffset);
    const uint32_t locPathLength = (uint32_t)locDir->myPath.GetLength();
    memcpy(locAt, locDir->myPath.GetString(), locPathLength);
    locAt += locRoundUp4(locPathLength + 1);
  }
  return locAt;
}

bool KF_SDFEdit::WriteDirectory()
{
  const int locCount = myFileList.Count();
  const int locNumDirs = myDirs.Count();
  // Folder records come last in the block, so the end of the last one gives the block's size.
  // There is at least one folder, as an empty file list is refused earlier and each file has one,
  // if only the root.
  const Dir* locLast = myDirs[locNumDirs - 1];
  const uint32_t locBlockSize =
    locRoundUp4(locLast->myDirectoryOffset + 8 + 4 * (uint32_t)(locLast->myFiles.Count() + locLast->mySubDirs.Count()) +
                (uint32_t)locLast->myPath.GetLength() + 1);
  // The trailing parentheses zero the block, which supplies the terminators and padding of all
  // records.
  uint8_t* locBlock = new (std::nothrow) uint8_t[locBlockSize]();
  if (!locBlock)
  {
    char locText[64];
    snprintf(locText, sizeof(locText), "%u bytes", locBlockSize);
    return Fail(ERROR_MEMORY, locText);
  }
  uint8_t* locAt = locBlock;
  locPutU32(locAt, (uint32_t)locCount);
  locAt += 4;
  for (int i = 0; i < locCount; ++i, locAt += 8)
  {
    locPutU32(locAt, myFileStats[i].myHash);
    locPutU32(locAt + 4, myFileStats[i].myFileInfoOffset);
  }
  locPutU32(locAt, (uint32_t)locNumDirs);
  locAt += 4;
  for (int i = 0; i < locNumDirs; ++i, locAt += 8)
  {
    locPutU32(locAt, myDirs[i]->myHash);
    locPutU32(locAt + 4, myDirs[i]->myDirectoryOffset);
  }
  locAt = PutFileRecords(locBlock, locAt);
  locAt = PutDirRecords(locBlock, locAt);
  KC_ASSERT((uint32_t)(locAt - locBlock) == locBlockSize);

  uint8_t* locStored = nullptr;
  uint32_t locStoredWord = 0;
  bool locOk = PackBlock(locBlock, locBlockSize, locStored, locStoredWord);
  delete[] locBlock;
  if (!locOk)
    return false;
  const uint32_t locDirectoryOffset = myRunningOffset;
  uint8_t locHeader[KF_SDFLayout::DIRECTORY_HEADER_SIZE];
  locPutU32(locHeader + KF_SDFLayout::DIRECTORY_SIZE_AT, locBlockSize);
  locPutU32(locHeader + KF_SDFLayout::DIRECTORY_STORED_AT, locStoredWord);
  const uint32_t locStoredSize = locStoredWord & KF_SDFLayout::STORED_SIZE_MASK;
  locOk = WriteBytes(locHeader, sizeof(locHeader)) && WriteBytes(locStored, locStoredSize);
  delete[] locStored;
  if (!locOk)
    return false;
  myRunningOffset += KF_SDFLayout::DIRECTORY_HEADER_SIZE + locStoredSize;

  uint8_t locOffset[4];
  locPutU32(locOffset, locDirectoryOffset);
  // The header went out with zeros in this place, as the offset was not known then. The file
  // position must return to the end because WriteExtraData appends next.
  if (!OS_FileSeek(myOutput, KF_SDFLayout::HEADER_DIRECTORY_AT, OS_FILE_SEEK_SET, nullptr) ||
      !OS_FileWrite(myOutput, locOffset, 4) ||
      !OS_FileSeek(myOutput, 0, OS_FILE_SEEK_END, nullptr))
    return FailSystem(ERROR_WRITE, "writing the directory offset into", myOutputPath);
  return true;
}

// Appends a header, the packed split records and a packed info table straight behind the
// directory. The table has one entry per file in table order, all zero for files without a split
// record. Offsets in records and table count within the unpacked data block, those in the header
// from the start of the archive.
bool KF_SDFEdit::WriteExtraData()
{
  const int locCount = myFileList.Count();
  // Split records with their headers; a header seen before is shared.
  std::string locData;
  std::string locInfo(locCount * KF_SDFLayout::INFO_ENTRY_SIZE, '\0');
  for (int i = 0; i < locCount; ++i)
  {
    ExtraRecord& locExtra = myExtraRecords[i];
    if (locExtra.myKind != KF_SDF::EXTRA_KIND_SPLIT_DDS)
      continue;
    const uint32_t locRecordOffset = (uint32_t)locData.size();
    bool locShared = false;
    // Earlier header offsets are final by now. If the first split entry has its record at 0 and
    // its header at 12, a later one with an equal header gets its own record but points to 12
    // again.
    for (int j = 0; j < i && !locShared; ++j)
    {
      const ExtraRecord& locEarlier = myExtraRecords[j];
      if (locEarlier.myKind == KF_SDF::EXTRA_KIND_SPLIT_DDS &&
          memcmp(locEarlier.myHeader, locExtra.myHeader, KF_SDF::DDS_HEADER_SIZE) == 0)
      {
        locExtra.myRecord.myOffsetToDdsHeader = locEarlier.myRecord.myOffsetToDdsHeader;
        locExtra.myExtraSize = KF_SDF::GetExtraRecordSize(locExtra.myKind);
        locShared = true;
      }
    }
    if (!locShared)
    {
      // A new header goes straight behind its record, and the noted size covers both; with a
      // shared header it covers the record alone.
      locExtra.myRecord.myOffsetToDdsHeader = locRecordOffset + KF_SDF::GetExtraRecordSize(locExtra.myKind);
      locExtra.myExtraSize = KF_SDF::GetExtraRecordSize(locExtra.myKind) + KF_SDF::DDS_HEADER_SIZE;
    }
    uint8_t locRecord[12];
    locPutU32(locRecord, locExtra.myRecord.myOffsetToDdsHeader);
    locPutU32(locRecord + 4, locExtra.myRecord.myZipChunk0Size);
    locPutU32(locRecord + 8, locExtra.myRecord.myZipChunk1Size);
    locData.append((const char*)locRecord, sizeof(locRecord));
    if (!locShared)
    {
      KC_ASSERT(locExtra.myRecord.myOffsetToDdsHeader == locData.size());
      locData.append((const char*)locExtra.myHeader, KF_SDF::DDS_HEADER_SIZE);
    }
    uint8_t* locEntry = (uint8_t*)&locInfo[i * KF_SDFLayout::INFO_ENTRY_SIZE];
    locPutU16(locEntry + KF_SDFLayout::INFO_KIND_AT, (uint16_t)locExtra.myKind);
    locPutU16(locEntry + KF_SDFLayout::INFO_SIZE_AT, (uint16_t)locExtra.myExtraSize);
    locPutU32(locEntry + KF_SDFLayout::INFO_OFFSET_AT, locRecordOffset);
  }
  // Without a split entry there would be nothing to pack, so four zero bytes keep the block from
  // being empty.
  if (locData.empty())
    locData.assign(4, '\0');

  uint8_t* locStoredData = nullptr;
  uint8_t* locStoredInfo = nullptr;
  uint32_t locDataWord = 0, locInfoWord = 0;
  if (!PackBlock((const uint8_t*)locData.data(), (uint32_t)locData.size(), locStoredData, locDataWord))
    return false;
  if (!PackBlock((const uint8_t*)locInfo.data(), (uint32_t)locInfo.size(), locStoredInfo, locInfoWord))
  {
    delete[] locStoredData;
    return false;
  }
  const uint32_t locDataStored = locDataWord & KF_SDFLayout::STORED_SIZE_MASK;
  const uint32_t locInfoStored = locInfoWord & KF_SDFLayout::STORED_SIZE_MASK;
  const uint32_t locDataAt = myRunningOffset + KF_SDF::EXTRA_HEADER_SIZE;
  uint8_t locHeader[KF_SDF::EXTRA_HEADER_SIZE];
  locPutU32(locHeader + KF_SDFLayout::EXTRA_COUNT_AT, (uint32_t)locCount);
  locPutU32(locHeader + KF_SDFLayout::EXTRA_DATA_AT, locDataAt);
  locPutU32(locHeader + KF_SDFLayout::EXTRA_DATA_SIZE_AT, (uint32_t)locData.size());
  locPutU32(locHeader + KF_SDFLayout::EXTRA_DATA_STORED_AT, locDataWord);
  locPutU32(locHeader + KF_SDFLayout::EXTRA_INFO_AT, locDataAt + locDataStored);
  locPutU32(locHeader + KF_SDFLayout::EXTRA_INFO_SIZE_AT, (uint32_t)locInfo.size());
  locPutU32(locHeader + KF_SDFLayout::EXTRA_INFO_STORED_AT, locInfoWord);
  bool locOk = WriteBytes(locHeader, sizeof(locHeader)) && WriteBytes(locStoredData, locDataStored) &&
               WriteBytes(locStoredInfo, locInfoStored);
  delete[] locStoredData;
  delete[] locStoredInfo;
  if (locOk)
    myRunningOffset += KF_SDF::EXTRA_HEADER_SIZE + locDataStored + locInfoStored;
  return locOk;
}

bool KF_SDFEdit::Write(const char* aPath, const char* anOrderFile)
{
  return WriteArchive(aPath, anOrderFile, false);
}

bool KF_SDFEdit::Replace(const char* aPath, const char* anOrderFile)
{
  return WriteArchive(aPath, anOrderFile, true);
}

// Records are built first, so that a missing or empty file is found before a temporary file
// exists. From the moment that file is created, it ends up either renamed to the target or
// removed.
bool KF_SDFEdit::WriteArchive(const char* aPath, const char* anOrderFile, bool aReplaceFlag)
{
  ourLastError = ERROR_NONE;
  ourLastErrorText[0] = 0;
  ourLastReason[0] = 0;
  // An update calls Write and still has to replace its own archive, so a mounted old archive
  // counts as permission.
  const bool locReplace = aReplaceFlag || myUpdateSDF;
  if (myFileList.Count() == 0)
    return Fail(ERROR_NO_FILES);
  if (!Report("file structure", 0, 1.0f, 1.0f) || !BuildRecords())
    return false;

  // The archive is written beside its target and renamed over it only when
  // complete: a failed or killed write leaves the target as it was. Write
  // never replaces a file; Replace and an update do.
  KF_File::CreateDirectoryForFile(aPath);
  KC_String locNative;
  KF_DiskPath::Resolve(aPath, locNative);
  OS_FileRemoveStaleTemps(locNative);
  OS_FileStat locOld;
  const bool locOldExists = OS_FileStatPath(locNative, &locOld);
  if (locOldExists && (!locReplace || locOld.myIsDirectory))
    return Fail(ERROR_CREATE, aPath);
  char locTemp[4096];
  myOutput = OS_FileCreateTempBeside(locNative, locTemp, sizeof(locTemp), locOldExists ? locNative.GetString() : nullptr);
  if (myOutput == OS_INVALID_FILE_HANDLE)
    return FailSystem(ERROR_CREATE, "creating a file beside", aPath);
  myOutputPath = locTemp;
  uint8_t locHeader[KF_SDF::HEADER_SIZE] = { 'J', 'U', 'X', (uint8_t)myVersion, 0, 0, 0, 0 };
  myRunningOffset = KF_SDF::HEADER_SIZE;
  bool locOk = WriteBytes(locHeader, sizeof(locHeader));

  KC_GrowingArray<int> locOrder;
  locOk = locOk && Report("file sorting, step 1", 0, 1.0f, 1.0f) && ComputeDataOrder(anOrderFile, locOrder) &&
          WriteEntries(locOrder) && Report("", 0, 1.0f, 1.0f) && WriteDirectory() &&
          (myVersion < 10 || WriteExtraData());
  // Flushed before the rename, so that the target name does not come to stand for data that has
  // not reached the disk.
  if (locOk && !OS_FileSync(myOutput))
    locOk = FailSystem(ERROR_WRITE, "flushing", myOutputPath);
  OS_FileClose(myOutput);
  myOutput = OS_INVALID_FILE_HANDLE;
  if (locOk)
  {
    // The variant without replacement also covers a file that has appeared at the target since the
    // check above.
    const bool locRenamed = locReplace ? OS_FileRename(locTemp, locNative) : OS_FileRenameNoReplace(locTemp, locNative);
    if (!locRenamed)
      locOk = FailSystem(locReplace ? ERROR_WRITE : ERROR_CREATE, "renaming the new archive to", aPath);
  }
  if (!locOk)
    OS_FileRemove(locTemp);
  myOutputPath.MakeEmpty();
  return locOk;
}

// ---- Rewriting an archive ------------------------------------------------------------

bool KF_SDFEdit::StartRewrite(const char* aPath)
{
  if (myUpdateSDF)
  {
    SetError(ERROR_BUSY);
    return false;
  }
  // The old archive stays where it is while the new one is written beside it.
  KC_String locNative;
  if (!aPath || !KF_DiskPath::Resolve(aPath, locNative))
    return Fail(ERROR_OPEN, aPath);
  OS_FileRemoveStaleTemps(locNative);
  // While mounted, the old archive supplies the entries that WriteEntry copies and those it reads
  // back as files.
  myUpdateSDF = KF_SDF::Mount(locNative, 0);
  if (!myUpdateSDF)
    return Fail(ERROR_OPEN, aPath);
  myUpdatePath = locNative;
  return true;
}

// Ends the rewrite whatever the outcome of the write, and passes that outcome through. The flags
// have to go too, or a later Write would apply them to a different list.
bool KF_SDFEdit::FinishRewrite(bool aWritten)
{
  KF_SDF::Unmount(myUpdatePath);
  myUpdatePath.MakeEmpty();
  myUpdateSDF = nullptr;
  delete[] myUpdateFlag;
  myUpdateFlag = nullptr;
  return aWritten;
}

// Replaces or adds the listed files and keeps the other entries, by adding those to the list and
// writing the archive anew.
bool KF_SDFEdit::Update(const char* aPath)
{
  if (!StartRewrite(aPath))
    return false;
  // The packing sits in the top two bits of the stored word; the new directory keeps it.
  myDirectoryPacking = (int)(myUpdateSDF->GetDirectoryStoredWord() >> 30);

  const int locListed = myFileList.Count();
  std::unordered_set<std::string> locPaths;
  // Compared without regard to case, so a listed "Data/A.dds" replaces the entry "data/a.dds"
  // instead of standing beside it.
  for (int i = 0; i < locListed; ++i)
    locPaths.insert(locLower(locSlashes(myFileList[i])));
  KC_String locFull;
  for (int i = 0; i < myUpdateSDF->GetNumFiles(); ++i)
  {
    myUpdateSDF->GetFullPath(myUpdateSDF->GetFileRecord(i), locFull);
    if (locPaths.find(locLower(locFull)) == locPaths.end())
      myFileList.Add(locFull);
  }
  // Listed files come first and are marked for packing, the added ones for copying. With 2 files
  // listed and 5 in the archive, one of them the same, the list grows to 6 and the flags are 1 1 0
  // 0 0 0.
  myUpdateFlag = new uint8_t[myFileList.Count() + 1];
  for (int i = 0; i < myFileList.Count(); ++i)
    myUpdateFlag[i] = i < locListed ? 1 : 0;

  const bool locWritten = Write(aPath);
  // The added entries stand behind the listed ones, so cutting the tail gives the caller's list
  // back, also after a failed write.
  while (myFileList.Count() > locListed)
    myFileList.RemoveAtIndex(myFileList.Count() - 1);
  return FinishRewrite(locWritten);
}

// Here the file list names what is to go, files or whole folders. It is swapped for the entries
// that stay and restored afterwards. If none stay, the write fails for lack of files and the
// archive remains as it was.
bool KF_SDFEdit::Remove(const char* aPath)
{
  if (!StartRewrite(aPath))
    return false;
  myDirectoryPacking = (int)(myUpdateSDF->GetDirectoryStoredWord() >> 30);

  KC_GrowingArray<KC_String> locRemoved = myFileList;
  myFileList.Realloc(0);
  myFileList.Init(4096, 4096, true);
  KC_String locFull;
  for (int i = 0; i < myUpdateSDF->GetNumFiles(); ++i)
  {
    myUpdateSDF->GetFullPath(myUpdateSDF->GetFileRecord(i), locFull);
    bool locDropped = false;
    for (int j = 0; j < locRemoved.Count() && !locDropped; ++j)
    {
      const KC_String locGone = locSlashes(locRemoved[j]);
      const int locLength = locGone.GetLength();
      // Case matters here, unlike in Update. A folder matches as a prefix that ends at a slash:
      // "data/map" removes "data/map/a.dds" but not "data/maps/a.dds". Once the prefix matches,
      // index locLength is at worst the terminator, so the read stays inside the text.
      locDropped = strcmp(locFull, locGone) == 0 ||
                   (strncmp(locFull, locGone, (size_t)locLength) == 0 && locFull.GetString()[locLength] == '/');
    }
    if (!locDropped)
      myFileList.Add(locFull);
  }
  // All zero, so the entries that stay are marked for copying and none for fresh packing.
  myUpdateFlag = new uint8_t[myFileList.Count() + 1]();

  const bool locWritten = Write(aPath);
  myFileList = locRemoved;
  return FinishRewrite(locWritten);
}
