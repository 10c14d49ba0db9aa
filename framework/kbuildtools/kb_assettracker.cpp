/*
 * Follows files depth first: TrackFile has a reader made for the extension, the reader's Track
 * calls back into AddDependency for each file it names, and that leads to TrackFile again. The
 * status a reader returns is turned by HandleStatus into an entry in one of the result sets and an
 * event, and a false result travels up through all the callers and ends the run. The visited set
 * keeps files that refer to each other from going round for ever. Readers that use the cache call
 * CheckCache, then AddDependencyRecorded, then CommitCache, and the entry they fill changes owner
 * on the way. SaveCache and LoadCache carry the entries from one run to the next as text.
 */
#include "kb_assettracker.h"

#include "kb_tools.h"
#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kf_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Frees an entry that was never committed. CommitCache sets the pointer to null once the map owns
// the entry, so it is not freed twice.
KB_Asset::~KB_Asset() { delete myCacheEntry; }

bool KB_Asset::AddDependency(const char* aFrom, const char* aPath) { return myTracker->AddDependency(aFrom, aPath); }

bool KB_Asset::AddDependencyRecorded(const char* aFrom, const char* aPath)
{
  return myTracker->AddDependencyRecorded(this, aFrom, aPath);
}

bool KB_Asset::AddPotentialAsset(const char* aFrom, const char* aPath)
{
  return myTracker->AddPotentialAsset(aFrom, aPath);
}

bool KB_Asset::CheckCache(const char* aPath) { return myTracker->CheckCache(this, aPath); }

void KB_Asset::CommitCache(const char* aPath) { myTracker->CommitCache(this, aPath); }

// The publisher stays the caller's: it is not deleted here, and it may be null, in which case
// events are dropped.
KB_AssetTracker::KB_AssetTracker(KB_Publisher* aPublisher)
  : myPublisher(aPublisher), myVisited(MAP_BUCKETS), myCache(MAP_BUCKETS), myVelmInstancesFlag(false)
{
}

KB_AssetTracker::~KB_AssetTracker() { ClearCache(); }

void KB_AssetTracker::ClearCache()
{
  // The map holds plain pointers, so the entries must be deleted while they can still be reached,
  // before RemoveAll. Only slots with the valid flag hold one.
  for (int i = 0; i < int(myCache.GetSize()); ++i)
    if (myCache.GetEntryAt(i).myValidFlag)
      delete myCache.GetEntryAt(i).myValue;
  myCache.RemoveAll();
}

KC_String KB_AssetTracker::Normalize(const char* aPath)
{
  // Separators only: names keep their case, which the file system tells
  // apart, so that a tracked name is the file's own.
  KC_String locPath(aPath ? aPath : "");
  locPath.Replace('\\', '/');
  return locPath;
}

KC_String KB_AssetTracker::Identity(const char* aPath)
{
  KC_String locPath = Normalize(aPath);
  locPath.MakeLower();
  return locPath;
}

bool KB_AssetTracker::IsValidAssetPath(const char* aPath)
{
  // A path needs a slash, a backslash or a dot somewhere. A bare word such as "none" is therefore
  // not taken for a file.
  return aPath && *aPath && (strchr(aPath, '/') || strchr(aPath, '\\') || strchr(aPath, '.'));
}

KC_String KB_AssetTracker::FormatReport(const char* aPath, const char* aFrom, const char* anError)
{
  KC_String locText;
  // Null and empty count alike as absent. Path "a.tga" from "b.sur" without an error gives "a.tga
  // (from b.sur)".
  const bool locFrom = aFrom && *aFrom, locError = anError && *anError;
  if (locFrom && locError)
    locText.Format("%s (from %s, error = %s)", aPath, aFrom, anError);
  else if (locFrom)
    locText.Format("%s (from %s)", aPath, aFrom);
  else if (locError)
    locText.Format("%s (error = %s)", aPath, anError);
  else
    locText = aPath;
  return locText;
}

void KB_AssetTracker::Post(int anEvent, const char* aText)
{
  if (myPublisher)
    myPublisher->Post(anEvent, aText ? aText : "");
}

bool KB_AssetTracker::Track(const char* aFrom, const char* aPath)
{
  // Read once for each run, so that the readers see the same setting throughout.
  myVelmInstancesFlag = KC_CommandLine::IsPresent("velminstances");
  const KC_String locPath = Normalize(aPath);
  KC_String locText;
  locText.Format("TRACK ASSETS: %s", locPath.GetString());
  Post(KB_EVENT_TRACK_START, locText.GetString());
  Post(KB_EVENT_TRACK_FROM, aFrom);
  // The results of the last run are dropped, but the visited set and the cache stay. A caller who
  // wants the dependencies of an earlier run followed again has to call ClearVisited first.
  myTrackedAssets.Clear();
  myTrackedIdentities.RemoveAll();
  myMissingAssets.Clear();
  myErrorAssets.Clear();
  myUnknownTypes.Clear();
  // The starting file goes straight to TrackFile and is not entered in the visited set, so it is
  // read even when an earlier run has met it.
  if (!TrackFile(nullptr, locPath.GetString()))
    return false;
  Post(KB_EVENT_TRACK_COMPLETE, "Asset Track Complete");
  return true;
}

bool KB_AssetTracker::TrackFile(const char* aFrom, const char* aPath)
{
  // A file counts as tracked only after its reader has finished, so this test does not stop a
  // cycle; the visited set in AddDependency does that.
  if (IsTracked(aPath))
    return true;
  KC_String locExtension;
  KB_Tools::GetExtension(aPath, locExtension);
  KB_Asset* locAsset = locExtension.IsEmpty() ? nullptr : CreateAsset(aPath, locExtension.GetString());
  if (locAsset)
  {
    Post(KB_EVENT_READING, aPath);
    const int locStatus = locAsset->Track(aPath);
    // The error text is copied because the reader that holds it is deleted before the text is
    // used.
    const KC_String locError = locAsset->myError;
    delete locAsset;
    return HandleStatus(locStatus, aFrom, aPath, locError.GetString());
  }
  // An unknown type does not stop the run. The extension goes into one set and the file, through
  // ReportError, into the broken ones.
  if (!myUnknownTypes.Add(locExtension.GetString()))
    return false;
  Post(KB_EVENT_UNKNOWN_TYPE, locExtension.GetString());
  ReportError(aFrom, aPath, "UNKNOWN ASSET TYPE");
  return true;
}

// Broken and missing files are recorded and give true, so one run can report many of them. Only an
// internal error or an unknown status gives false and stops the tracking. KB_ASSET_HANDLED adds
// and reports nothing.
bool KB_AssetTracker::HandleStatus(int aStatus, const char* aFrom, const char* aPath, const char* anError)
{
  switch (aStatus)
  {
    case KB_ASSET_SHIPPED:
      return AddTracked(aFrom, aPath);
    case KB_ASSET_HANDLED:
      return true;
    case KB_ASSET_BROKEN:
      ReportError(aFrom, aPath, anError);
      return true;
    case KB_ASSET_MISSING:
      ReportMissing(aFrom, aPath);
      return true;
    case KB_ASSET_INTERNAL_ERROR:
      KC_ERROR("%s -> %s = TRACK_ASSET_INTERNAL_ERROR", aFrom ? aFrom : "", aPath);
      return false;
    default:
      KC_ASSERT_TEXT(false, "unknown asset status");
      return false;
  }
}

bool KB_AssetTracker::AddTracked(const char* aFrom, const char* aPath)
{
  // Another spelling of a tracked file adds nothing.
  if (IsTracked(aPath))
    return true;
  if (!myTrackedAssets.Add(aPath))
    return false;
  // The set keeps the name as it was spelled, while this map holds the lower-case form that
  // IsTracked looks up. Both have to be filled together.
  myTrackedIdentities[Identity(aPath).GetString()] = 1;
  Post(KB_EVENT_TRACKED, aPath);
  return true;
}

void KB_AssetTracker::ReportError(const char* aFrom, const char* aPath, const char* anError)
{
  myErrorAssets.Add(aPath);
  Post(KB_EVENT_ERROR, FormatReport(aPath, aFrom, anError).GetString());
}

void KB_AssetTracker::ReportMissing(const char* aFrom, const char* aPath)
{
  myMissingAssets.Add(aPath);
  Post(KB_EVENT_MISSING, FormatReport(aPath, aFrom, nullptr).GetString());
}

bool KB_AssetTracker::AddDependency(const char* aFrom, const char* aPath)
{
  const KC_String locPath = Normalize(aPath);
  const KC_String locIdentity = Identity(aPath);
  if (myVisited.Find(locIdentity.GetString()))
    return true;
  // The mark is set before the file is read. If A needs B and B needs A, the second request finds
  // the mark and returns; set afterwards, it would let the two call each other without end.
  myVisited[locIdentity.GetString()] = 1;
  // A value that is no path is ignored without a report and counts as success.
  if (!IsValidAssetPath(locPath.GetString()))
    return true;
  return TrackFile(aFrom, locPath.GetString());
}

bool KB_AssetTracker::AddDependencyRecorded(KB_Asset* anAsset, const char* aFrom, const char* aPath)
{
  // The name is recorded before AddDependency can return early for a visited file. Otherwise the
  // entry would lack each dependency that another file had named first, and a later cache hit
  // would not follow it.
  if (anAsset && anAsset->myCacheEntry)
    anAsset->myCacheEntry->dependencies.Add(Normalize(aPath));
  return AddDependency(aFrom, aPath);
}

// For files that are shipped as they are: the file is checked for and recorded, but no reader
// opens it. The visited set is not used, so a missing file named by two others is posted twice.
bool KB_AssetTracker::AddPotentialAsset(const char* aFrom, const char* aPath)
{
  const KC_String locPath = Normalize(aPath);
  if (!IsValidAssetPath(locPath.GetString()))
  {
    KC_ERROR("KB_AssetTracker::AddPotentialAsset(): '%s' attempted to add invalid asset '%s'", aFrom ? aFrom : "",
             locPath.GetString());
    return false;
  }
  if (!KB_Tools::FileExists(aPath))
  {
    ReportMissing(aFrom, locPath.GetString());
    return true;
  }
  if (!IsTracked(locPath.GetString()) && !AddTracked(aFrom, locPath.GetString()))
    return false;
  return true;
}

// True means that the file is unchanged and its remembered dependencies have been requested. False
// means that the caller must parse it, with a fresh entry in myCacheEntry if the file's time and
// size could be had.
bool KB_AssetTracker::CheckCache(KB_Asset* anAsset, const char* aPath)
{
  if (!aPath || !*aPath)
    return false;
  const KC_String locPath = Normalize(aPath);
  int64_t locTime = 0;
  uint64_t locSize = 0;
  const bool locStat = KB_Tools::StatFile(aPath, &locTime, &locSize);
  // Time and size are cut to the 32 bits an entry holds, and the stored values went through the
  // same cut, so equal files compare equal. A size of 3000000000 becomes -1294967296 on both
  // sides.
  const int32_t locTime32 = int32_t(uint32_t(uint64_t(locTime) & 0xFFFFFFFFu));
  const int32_t locSize32 = int32_t(uint32_t(locSize));
  KB_CacheEntry* locEntry = nullptr;
  if (myCache.Find(locPath.GetString(), locEntry))
  {
    if (locStat && locEntry->size == locSize32 && locEntry->mtime == locTime32)
    {
      // The list is copied: tracking a dependency may re-read this entry.
      const KC_GrowingArray<KC_String> locDependencies = locEntry->dependencies;
      for (const KC_String& locDependency : locDependencies)
        AddDependency(locPath.GetString(), locDependency.GetString());
      return true;
    }
    // The outdated entry passes from the map to the reader, keeping its name. It must leave the
    // map first: if the reader fails, its destructor deletes the entry, and the map would be left
    // with a dead pointer.
    myCache.Remove(locPath.GetString());
    locEntry->mtime = locTime32;
    locEntry->size = locSize32;
    locEntry->dependencies.RemoveAll();
    delete anAsset->myCacheEntry;
    anAsset->myCacheEntry = locEntry;
    return false;
  }
  // Without a time and size no entry is made. AddDependencyRecorded then only tracks, and
  // CommitCache does nothing.
  if (locStat)
  {
    delete anAsset->myCacheEntry;
    anAsset->myCacheEntry = new KB_CacheEntry();
    anAsset->myCacheEntry->name = locPath;
    anAsset->myCacheEntry->mtime = locTime32;
    anAsset->myCacheEntry->size = locSize32;
  }
  return false;
}

void KB_AssetTracker::CommitCache(KB_Asset* anAsset, const char* aPath)
{
  KB_CacheEntry* locEntry = anAsset->myCacheEntry;
  if (!locEntry || locEntry->name.IsEmpty())
    return;
  // An entry of the same name can have been committed in the meantime, when a dependency led back
  // to this file. It is deleted before its slot is overwritten, as the map is its only owner.
  KB_CacheEntry* locOld = nullptr;
  if (myCache.Find(locEntry->name.GetString(), locOld))
    delete locOld;
  myCache[locEntry->name.GetString()] = locEntry;
  // From here on the map owns the entry, and a second commit finds null and returns.
  anAsset->myCacheEntry = nullptr;
}

// Only the visited marks go; the result sets and the cache are left as they are.
void KB_AssetTracker::ClearVisited() { myVisited.RemoveAll(); }

bool KB_AssetTracker::IsClean() const
{
  return myMissingAssets.Count() == 0 && myErrorAssets.Count() == 0 && myUnknownTypes.Count() == 0;
}

bool KB_AssetTracker::IsCleanIgnoringMissing() const
{
  return myErrorAssets.Count() == 0 && myUnknownTypes.Count() == 0;
}

// The caller owns the result. Null means that the path has no extension or that its type is
// unknown.
KB_Asset* KB_AssetTracker::CreateAssetFor(const char* aPath)
{
  KC_String locExtension;
  if (!KB_Tools::GetExtension(aPath, locExtension))
    return nullptr;
  return CreateAsset(aPath, locExtension.GetString());
}

// The entry stays the map's own, so the pointer holds only until that entry is replaced, removed
// or cleared.
const KB_CacheEntry* KB_AssetTracker::FindCacheEntry(const char* aPath) const
{
  KB_CacheEntry* locEntry = nullptr;
  return myCache.Find(Normalize(aPath).GetString(), locEntry) ? locEntry : nullptr;
}

bool KB_AssetTracker::SaveCache(const char* aPath) const
{
  if (KC_CommandLine::IsPresent("nocachesave"))
    return true;
  std::vector<const KB_CacheEntry*> locEntries;
  for (int i = 0; i < int(myCache.GetSize()); ++i)
    if (myCache.GetEntryAt(i).myValidFlag)
      locEntries.push_back(myCache.GetEntryAt(i).myValue);
  // Sorting by name makes the text independent of the order of the hash slots, so equal caches
  // give equal files.
  std::stable_sort(locEntries.begin(), locEntries.end(), [](const KB_CacheEntry* anA, const KB_CacheEntry* aB) {
    return strcmp(anA->name.GetString(), aB->name.GetString()) < 0;
  });
  KC_String locText;
  for (const KB_CacheEntry* locEntry : locEntries)
  {
    KC_String locLine;
    // A record is the time, the size and the name on a line each, then one line for each
    // dependency, led by a tab. That tab is how LoadCache tells a dependency from the start of the
    // next record.
    locLine.Format("%10d\r\n%10d\r\n%s\r\n", int(locEntry->mtime), int(locEntry->size), locEntry->name.GetString());
    locText += locLine;
    for (const KC_String& locDependency : locEntry->dependencies)
    {
      locLine.Format("\t%s\r\n", locDependency.GetString());
      locText += locLine;
    }
    locText += "\r\n\r\n";
  }
  // With nothing to save, a file already at aPath is left untouched.
  if (locText.IsEmpty())
    return true;
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Could not open the asset cache %s for writing", aPath);
    return false;
  }
  const bool locWritten = locFile.Write(locText.GetString(), uint32_t(locText.GetLength()));
  // Close comes first in the test so that the file is closed even when the write has failed.
  if (!locFile.Close() || !locWritten)
  {
    KC_ERROR("Could not write the asset cache %s", aPath);
    return false;
  }
  return true;
}

namespace
{
  // A bounded walk over the cache text.
  struct CacheCursor
  {
    const char* myText;
    uint32_t mySize;
    uint32_t myPos;

    bool AtEnd() const { return myPos >= mySize; }
    // Gives 0 at the end of the text, so tests for a sign, a tab or a line end fail there without
    // a check of their own.
    char Peek() const { return AtEnd() ? 0 : myText[myPos]; }
    // Skips every byte below '!', other control characters and zero bytes included, where
    // SkipBlanks takes only blanks, tabs and line ends.
    void SkipBelowBang()
    {
      while (!AtEnd() && (unsigned char)myText[myPos] < '!')
        ++myPos;
    }
    void SkipBlanks()
    {
      while (!AtEnd() && (myText[myPos] == ' ' || myText[myPos] == '\t' || myText[myPos] == '\r' || myText[myPos] == '\n'))
        ++myPos;
    }
    bool ReadNumber(int32_t& aValue)
    {
      SkipBlanks();
      bool locNegative = false;
      if (Peek() == '-' || Peek() == '+')
        locNegative = myText[myPos++] == '-';
      int64_t locValue = 0;
      int locDigits = 0;
      // Stopping at twelve digits keeps the sum far inside 64 bits; a number that long is then
      // refused.
      while (!AtEnd() && myText[myPos] >= '0' && myText[myPos] <= '9' && locDigits < 12)
      {
        locValue = locValue * 10 + (myText[myPos++] - '0');
        ++locDigits;
      }
      if (locDigits == 0 || locDigits >= 12 || locValue > int64_t(0xFFFFFFFFu))
        return false;
      // Going through the unsigned type brings back what SaveCache wrote: "-1294967296" gives that
      // value again, and so does "3000000000", the same 32 bits written without a sign.
      aValue = int32_t(uint32_t(locNegative ? -locValue : locValue));
      return true;
    }
    // The rest of the line, without its line end; at most aMax characters kept.
    KC_String ReadLine(int aMax)
    {
      const uint32_t locStart = myPos;
      while (!AtEnd() && myText[myPos] != '\n' && myText[myPos] != '\r')
        ++myPos;
      const uint32_t locLength = myPos - locStart;
      // A line that is too long is cut, but the position has already moved past all of it, so the
      // rest is not taken for another line.
      KC_String locLine(myText + locStart, int(locLength < uint32_t(aMax) ? locLength : uint32_t(aMax)));
      // One line end is taken, whether "\r\n", "\n" or "\r" alone, and no more, so the caller can
      // see whether the next line begins with a tab.
      if (Peek() == '\r')
        ++myPos;
      if (Peek() == '\n')
        ++myPos;
      return locLine;
    }
  };
}

bool KB_AssetTracker::LoadCache(const char* aPath)
{
  // The old entries go first, even when loading is switched off or the file cannot be opened; the
  // cache is then empty.
  ClearCache();
  if (KC_CommandLine::IsPresent("nocacheload"))
    return true;
  KF_File locFile;
  if (!locFile.Open(aPath, KF_File::OPEN_READ))
    return false;
  // The cursor points into the buffer of locFile, so the file object has to live as long as the
  // cursor is used.
  CacheCursor locCursor{reinterpret_cast<const char*>(locFile.GetBuffer()), locFile.GetSize(), 0};
  for (;;)
  {
    locCursor.SkipBelowBang();
    if (locCursor.AtEnd())
      return true;
    int32_t locTime = 0, locSize = 0;
    // Without these numbers there is no telling where the next record starts, so reading stops.
    // The records read before this one stay in the cache.
    if (!locCursor.ReadNumber(locTime) || !locCursor.ReadNumber(locSize))
    {
      KC_ERROR("The asset cache %s has a record without its time and size at byte %u; the rest is not read", aPath,
               locCursor.myPos);
      return false;
    }
    locCursor.SkipBlanks();
    KB_CacheEntry* locEntry = new KB_CacheEntry();
    locEntry->mtime = locTime;
    locEntry->size = locSize;
    locEntry->name = locCursor.ReadLine(CACHE_LINE_MAX);
    while (locCursor.Peek() == '\t')
    {
      locCursor.SkipBlanks();
      KC_String locDependency = locCursor.ReadLine(CACHE_LINE_MAX);
      if (!locDependency.IsEmpty())
        locEntry->dependencies.Add(locDependency);
    }
    if (locEntry->name.IsEmpty())
    {
      KC_ERROR("The asset cache %s has a record without a name; it is passed over", aPath);
      delete locEntry;
      continue;
    }
    KB_CacheEntry* locOld = nullptr;
    // When a name occurs twice the later record wins, and the earlier entry is deleted before its
    // slot is overwritten.
    if (myCache.Find(locEntry->name.GetString(), locOld))
      delete locOld;
    myCache[locEntry->name.GetString()] = locEntry;
  }
}
