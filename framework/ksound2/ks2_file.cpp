/*
 * Keeps one reference-counted object per normalised file name, and decides whether its bytes are
 * held in memory or left on disk for streaming. Get looks the name up and, on a miss, creates the
 * object and lets Setup find its size, type and mode; Setup calls Load for small disk files.
 * Release drops a reference, and the last one removes the entry and deletes the object. A single
 * mutex guards the map, the reference counts and the total of loaded bytes. Get still holds it
 * when Load locks it again, so the mutex must let its owner lock it twice.
 */
#include "ks2_file.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kt_mutex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
  KT_Mutex& locCacheMutex()
  {
    static KT_Mutex locMutex;
    return locMutex;
  }
  KC_HashMap<KC_String, KS2_File*>& locCache()
  {
    static KC_HashMap<KC_String, KS2_File*> locMap;
    return locMap;
  }
  uint32_t locBytesInMemory = 0;
  uint32_t locWavLimit = KS2_File::DEFAULT_WAV_LIMIT;
  uint32_t locMp3Limit = KS2_File::DEFAULT_MP3_LIMIT;
  constexpr int locNameBufferSize = 1024;

  bool locEndsWith(const KC_String& aName, const char* anEnding)
  {
    const int locLength = aName.GetLength();
    const int locEnding = (int)strlen(anEnding);
    return locLength >= locEnding && KC_StrCmpNoCase(aName.GetString() + locLength - locEnding, anEnding) == 0;
  }
}

KS2_File::KS2_File()
  : myRefCount(1),
    myLength(0.0f),
    myFileData(nullptr),
    mySize(0),
    myStreamedFlag(false),
    myExternalDataFlag(false),
    myCountedFlag(false),
    myType(TYPE_WAV)
{
}

// Reached from Release or a failed Get, both holding the cache lock, so the total can be changed
// here without locking.
KS2_File::~KS2_File()
{
  if (myCountedFlag)
    locBytesInMemory -= mySize;
  delete[] myFileData;
}

// "Sounds\Horn.WAV" and "sounds/horn.wav" both give "sounds/horn.wav" and so share one cache
// entry. A null name gives an empty string. The cast to unsigned char is needed because tolower is
// undefined for negative values other than EOF.
KC_String KS2_File::NormaliseName(const char* aFileName)
{
  char locBuffer[locNameBufferSize];
  int i = 0;
  for (; aFileName && aFileName[i] && i < locNameBufferSize - 1; ++i)
  {
    const char locChar = aFileName[i] == '\\' ? '/' : aFileName[i];
    locBuffer[i] = (char)tolower((unsigned char)locChar);
  }
  locBuffer[i] = 0;
  return KC_String(locBuffer);
}

KS2_File* KS2_File::Get(const char* aFileName, uint8_t* aBuffer, uint32_t aSize)
{
  if (!aFileName || !*aFileName)
  {
    delete[] aBuffer;
    return nullptr;
  }
  const KC_String locName = NormaliseName(aFileName);
  KT_MutexLock locLock(locCacheMutex());
  KS2_File* locCached = nullptr;
  if (locCache().Find(locName, locCached) && locCached)
  {
    ++locCached->myRefCount;
    // The cached file wins: the caller's buffer is dropped even if its contents differ.
    delete[] aBuffer;
    return locCached;
  }
  KS2_File* locFile = new (std::nothrow) KS2_File();
  if (!locFile)
  {
    delete[] aBuffer;
    return nullptr;
  }
  locFile->myName = locName;
  locCache()[locName] = locFile;
  if (!locFile->Setup(aBuffer, aSize))
  {
    // The entry goes before the object, or the map would keep a dangling pointer. aBuffer must not
    // be deleted here: Setup has either freed it or stored it in myFileData, which the destructor
    // frees.
    locCache().Remove(locName, true);
    delete locFile;
    return nullptr;
  }
  return locFile;
}

bool KS2_File::Setup(uint8_t* aBuffer, uint32_t aSize)
{
  if (aBuffer && aSize)
  {
    myFileData = aBuffer;
    myExternalDataFlag = true;
    mySize = aSize;
  }
  else
  {
    delete[] aBuffer;
    uint32_t locSize = 0;
    if (!KF_File::GetFileInfo(myName.GetString(), nullptr, &locSize) || locSize == 0)
    {
      KC_ERROR("SOUNDTEAM: Could not find the sound file '%s' (missing or empty)", myName.GetString());
      return false;
    }
    mySize = locSize;
  }
  if (locEndsWith(myName, ".mp3"))
    myType = TYPE_MP3;
  else if (locEndsWith(myName, ".wav"))
    myType = TYPE_WAV;
  else
  {
    KC_ERROR("SOUNDTEAM: '%s' is neither a .wav nor an .mp3 file", myName.GetString());
    return false;
  }
  // An estimate from the byte count at a fixed rate per type, with no header read: a WAV of 176400
  // bytes gets 2.0.
  myLength = myType == TYPE_MP3 ? (float)mySize / 16000.0f : (float)mySize / 88200.0f;
  // A size equal to the limit already streams: with the default WAV limit, 511999 bytes load and
  // 512000 do not. A caller's buffer above the limit is kept, yet the file is still marked as
  // streamed.
  myStreamedFlag = mySize >= (myType == TYPE_MP3 ? locMp3Limit : locWavLimit);
  // A caller's buffer is the file's contents already; only disk files load.
  if (!myStreamedFlag && !myFileData)
    Load();
  return true;
}

bool KS2_File::Load()
{
  KC_ASSERT_TEXT(!myFileData, "!myFileData");
  if (myFileData)
    return true;
  // Reading goes into a local buffer that becomes myFileData only once complete, so a failure
  // leaves the pointer null and Load can be called again.
  uint8_t* locBuffer = new (std::nothrow) uint8_t[mySize];
  if (!locBuffer)
  {
    KC_ERROR("Could not allocate %u bytes for the sound file '%s'", mySize, myName.GetString());
    return false;
  }
  KF_File locFile;
  if (!locFile.Open(myName.GetString(), KF_File::OPEN_READ))
  {
    KC_ERROR("Could not open the sound file '%s'", myName.GetString());
    delete[] locBuffer;
    return false;
  }
  // The file may have changed since its size was taken: read what is there.
  uint32_t locCount = mySize < locFile.GetSize() ? mySize : locFile.GetSize();
  // The full recorded size is required: if 1000 bytes were recorded, a file now 800 long fails,
  // while one grown to 1200 yields its first 1000.
  if (locCount == 0 || !locFile.ReadUpTo(locBuffer, &locCount) || locCount != mySize)
  {
    KC_ERROR("Could not read the %u bytes of the sound file '%s'", mySize, myName.GetString());
    delete[] locBuffer;
    return false;
  }
  // The total is also kept by Release and read by the diagnostics, under the cache's lock.
  KT_MutexLock locLock(locCacheMutex());
  myFileData = locBuffer;
  myCountedFlag = true;
  locBytesInMemory += mySize;
  return true;
}

void KS2_File::Release()
{
  // Counting down and removing under one lock keeps Get from handing out a file that is about to
  // be deleted. The lock belongs to a static mutex, so it outlives the object.
  KT_MutexLock locLock(locCacheMutex());
  if (--myRefCount > 0)
    return;
  locCache().Remove(myName, true);
  delete this;
}

bool KS2_File::SoundStats(KC_String& anOut)
{
  double locSums[4] = {0.0, 0.0, 0.0, 0.0}; // streamed MP3, streamed WAV, memory MP3, memory WAV
  {
    KT_MutexLock locLock(locCacheMutex());
    KC_HashMap<KC_String, KS2_File*>& locMap = locCache();
    for (unsigned int i = 0; i < locMap.GetSize(); ++i)
    {
      const auto& locEntry = locMap.GetEntryAt((int)i);
      if (!locEntry.myValidFlag || !locEntry.myValue)
        continue;
      const KS2_File* locFile = locEntry.myValue;
      // Gives the index into locSums: a WAV that is not streamed is 2 + 1 = 3. The flag decides
      // the group, so a small file whose load failed still counts as RAM.
      const int locGroup = (locFile->myStreamedFlag ? 0 : 2) + (locFile->myType == TYPE_MP3 ? 0 : 1);
      locSums[locGroup] += (double)locFile->mySize;
    }
  }
  const double locMb = 1024.0 * 1024.0;
  anOut.Format("SoundStats: Streamed(MP3: %.1fmb, WAV: %.1fmb) RAM(MP3: %.1fmb, WAV: %.1fmb)", locSums[0] / locMb,
               locSums[1] / locMb, locSums[2] / locMb, locSums[3] / locMb);
  return true;
}

void KS2_File::DebugDumpFiles()
{
  KT_MutexLock locLock(locCacheMutex());
  std::vector<std::string> locLines;
  uint64_t locTotal = 0;
  KC_HashMap<KC_String, KS2_File*>& locMap = locCache();
  for (unsigned int i = 0; i < locMap.GetSize(); ++i)
  {
    const auto& locEntry = locMap.GetEntryAt((int)i);
    if (!locEntry.myValidFlag || !locEntry.myValue || !locEntry.myValue->myFileData)
      continue;
    KC_String locLine;
    locLine.Format("%8d %s", (int)locEntry.myValue->mySize, locEntry.myValue->myName.GetString());
    locLines.push_back(locLine.GetString());
    locTotal += locEntry.myValue->mySize;
  }
  // Sorting text sorts by size because %8d pads with spaces to equal width, which holds up to
  // eight digits. The list is then printed from its end, largest first.
  std::sort(locLines.begin(), locLines.end());
  KC_DEBUG("--------------------------------");
  KC_DEBUG("%d sound files in memory, total: %d bytes", (int)locLines.size(), (int)locTotal);
  for (auto locLine = locLines.rbegin(); locLine != locLines.rend(); ++locLine)
    KC_DEBUG("%s", locLine->c_str());
  KC_DEBUG("--------------------------------");
}

void KS2_File::SetMemoryLimits(uint32_t aWavLimit, uint32_t anMp3Limit)
{
  // Setup reads the limits once per file, so files already cached keep their mode.
  locWavLimit = aWavLimit;
  locMp3Limit = anMp3Limit;
}

uint32_t KS2_File::GetWavLimit() { return locWavLimit; }
uint32_t KS2_File::GetMp3Limit() { return locMp3Limit; }

uint32_t KS2_File::GetBytesInMemory()
{
  KT_MutexLock locLock(locCacheMutex());
  return locBytesInMemory;
}

int KS2_File::GetNumCached()
{
  KT_MutexLock locLock(locCacheMutex());
  return locCache().Count();
}
