/*
 * Keeps the particle definitions in one linked list, loads them from ".pe" files by name, and
 * reads, edits and saves compound definitions, which are lists of sub-effect names. A request is
 * normalized to a list key and looked up under the load lock; a miss or a forced reload opens the
 * file, whose first line picks the class for a new object, and that class's Load reads the rest.
 * Objects link themselves into the list when constructed and unlink when destroyed. Lifetime is by
 * reference count: whoever gets a pointer from GetSharedData or CreateNew owns one reference and
 * must call Release.
 */
#include "kr_sharedparticledata.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_renderlock.h"
#include "kr_sharedgenericparticledata.h"
#include "kr_textscan.h"

#include <cctype>
#include <cstring>

KR_SharedParticleData* KR_SharedParticleData::ourFirstSharedData = nullptr;
KC_String KR_SharedParticleData::ourOverrideFileName;
KC_String KR_SharedParticleData::ourOverrideReplacement;

namespace
{
  const int locLineSize = 256;
  // Sub-effects load while their parent loads; a chain this deep is a loop.
  const int locMaxLoadDepth = 8;
  // Counts the Load calls in progress on this thread, so loads on different threads don't add to
  // each other's depth.
  thread_local int locLoadDepth = 0;

  bool locEqualNoCase(const char* anA, const char* aB)
  {
    return KC_StrCmpNoCase(anA, aB) == 0;
  }
}

// The count starts at 1 for the creator. The object is in the list at once but has no name yet, so
// FindLocked skips it until SetName runs.
KR_SharedParticleData::KR_SharedParticleData(int aType)
  : myName(nullptr), myPrev(nullptr), myNext(nullptr), myRefCount(1), myType(aType)
{
  KR_LoadLock locLock;
  myNext = ourFirstSharedData;
  if (myNext)
    myNext->myPrev = this;
  ourFirstSharedData = this;
}

KR_SharedParticleData::~KR_SharedParticleData()
{
  {
    KR_LoadLock locLock;
    // Without a predecessor the object is normally the head, so the head moves to its successor.
    if (myPrev)
      myPrev->myNext = myNext;
    else if (ourFirstSharedData == this)
      ourFirstSharedData = myNext;
    if (myNext)
      myNext->myPrev = myPrev;
  }
  delete[] myName;
}

void KR_SharedParticleData::AddRef()
{
  myRefCount.fetch_add(1);
}

void KR_SharedParticleData::Release()
{
  // fetch_sub returns the count before the subtraction, so 1 means this call gave up the last
  // reference.
  if (myRefCount.fetch_sub(1) == 1)
    delete this;
}

void KR_SharedParticleData::SetName(const char* aNormalizedName)
{
  delete[] myName;
  const size_t locLength = strlen(aNormalizedName);
  myName = new char[locLength + 1];
  memcpy(myName, aNormalizedName, locLength + 1);
}

// Builds the list key: backslashes become slashes, letters become upper case and the extension
// goes, so "fx\smoke.pe" and "FX/Smoke" both give "FX/SMOKE". aNameOut must hold NAME_SIZE
// characters; longer names are cut to NAME_SIZE - 1, and a null name gives an empty key.
void KR_SharedParticleData::NormalizeName(char* aNameOut, const char* aName)
{
  int locLength = 0;
  if (aName)
    for (; aName[locLength] && locLength < NAME_SIZE - 1; ++locLength)
    {
      const char locChar = aName[locLength] == '\\' ? '/' : aName[locLength];
      aNameOut[locLength] = (char)toupper((unsigned char)locChar);
    }
  aNameOut[locLength] = 0;
  for (int i = locLength - 1; i >= 0; --i)
  {
    // Stopping at the last slash keeps dots in folder names: "FX.A/SMOKE" stays whole.
    if (aNameOut[i] == '/')
      break;
    if (aNameOut[i] == '.')
    {
      aNameOut[i] = 0;
      break;
    }
  }
}

// The caller must hold the load lock while the list is walked. New objects go in at the front, so
// with equal names the most recently constructed one is found.
KR_SharedParticleData* KR_SharedParticleData::FindLocked(const char* aNormalizedName)
{
  for (KR_SharedParticleData* locData = ourFirstSharedData; locData; locData = locData->myNext)
    if (locData->myName && strcmp(locData->myName, aNormalizedName) == 0)
      return locData;
  return nullptr;
}

KR_SharedParticleData* KR_SharedParticleData::GetSharedData(const char* aName, bool aReloadFlag)
{
  char locName[NAME_SIZE];
  NormalizeName(locName, aName);

  KR_SharedParticleData* locExisting = nullptr;
  {
    KR_LoadLock locLock;
    locExisting = FindLocked(locName);
    if (locExisting)
    {
      // The reference is taken while the lock is still held. It becomes the caller's, or on a
      // reload it is held until the load ends.
      locExisting->AddRef();
      if (!aReloadFlag)
        return locExisting;
    }
  }

  KC_String locFileName(locName);
  locFileName += ".pe";
  // The override changes only which file is opened; the definition still goes by the requested
  // name. The comparison sees the normalized name plus ".pe", so the override name needs forward
  // slashes and the extension.
  if (!ourOverrideFileName.IsEmpty() && !ourOverrideReplacement.IsEmpty() &&
      locEqualNoCase(locFileName, ourOverrideFileName))
    locFileName = ourOverrideReplacement;

  // A definition gets its name only after its Load succeeds, so one that contains itself isn't
  // found in the list and would load again without end. With 8 loads in progress, the ninth is
  // refused here.
  if (locLoadDepth >= locMaxLoadDepth)
  {
    KC_ERROR("Particle file %s: sub-effects nest deeper than %d (a definition that contains itself?)",
             locFileName.GetString(), locMaxLoadDepth);
    if (locExisting)
      locExisting->Release();
    return nullptr;
  }
  KF_File locFile;
  if (!locFile.Open(locFileName, KF_File::OPEN_READ))
  {
    KR_Error::SetKRenderError2(KR_Error::PARTICLE_FILE_NOT_OPENED, "kr_sharedparticledata", 110);
    KR_Error::SetInfo("%s", locFileName.GetString());
    if (locExisting)
      locExisting->Release();
    return nullptr;
  }

  char locLine[locLineSize] = {0};
  if (!locFile.ReadLine(locLine, locLineSize))
    locLine[0] = 0;
  // A reload fills the existing object in place, so pointers held by others stay valid. The first
  // line is already consumed, so Load starts at the second.
  KR_SharedParticleData* locData = locExisting;
  if (!locData)
  {
    if (locEqualNoCase(locLine, "GENERIC"))
      locData = new KR_SharedGenericParticleData();
    else if (locEqualNoCase(locLine, "COMPOUND"))
      locData = new KR_SharedCompoundParticleData();
    else
    {
      KC_ERROR("Particle file %s: the first line names no definition kind", locFileName.GetString());
      return nullptr;
    }
  }

  ++locLoadDepth;
  const bool locLoaded = locData->Load(locFile);
  --locLoadDepth;
  if (!locLoaded)
  {
    // A reload that fails keeps the definition as it was.
    locData->Release();
    return nullptr;
  }
  locData->SetName(locName);
  return locData;
}

// Makes an empty definition without touching a file. Returns null for an unknown type or a name
// already in the list.
KR_SharedParticleData* KR_SharedParticleData::CreateNew(const char* aName, int aType)
{
  char locName[NAME_SIZE];
  NormalizeName(locName, aName);
  if (aType != KR_PARTICLEEMITTORTYPE_GENERIC && aType != KR_PARTICLEEMITTORTYPE_COMPOUND)
    return nullptr;
  {
    KR_LoadLock locLock;
    if (FindLocked(locName))
      return nullptr;
  }
  KR_SharedParticleData* locData = nullptr;
  if (aType == KR_PARTICLEEMITTORTYPE_GENERIC)
    locData = new KR_SharedGenericParticleData();
  else
    locData = new KR_SharedCompoundParticleData();
  locData->SetName(locName);
  return locData;
}

void KR_SharedParticleData::ReloadAll()
{
  KR_RenderLock locRenderLock;
  KR_LoadLock locLoadLock;
  // The names are copied first because reloading can construct or destroy definitions, which would
  // change the list during the walk. GetSharedData takes the load lock again on this thread, so
  // that lock must allow nested use.
  KC_GrowingArray<KC_String> locNames(64, 64, true);
  for (KR_SharedParticleData* locData = ourFirstSharedData; locData; locData = locData->myNext)
  {
    if (!locData->myName)
      continue;
    bool locSeen = false;
    for (const KC_String& locName : locNames)
      locSeen = locSeen || locName == locData->myName;
    if (!locSeen)
      locNames.Add(KC_String(locData->myName));
  }
  for (const KC_String& locName : locNames)
  {
    KR_SharedParticleData* locData = GetSharedData(locName, true);
    // Gives back the reference GetSharedData added, so a reload leaves the count as it was.
    if (locData)
      locData->Release();
  }
}

int KR_SharedParticleData::GetNumDefinitions()
{
  KR_LoadLock locLock;
  int locCount = 0;
  for (KR_SharedParticleData* locData = ourFirstSharedData; locData; locData = locData->myNext)
    ++locCount;
  return locCount;
}

// ---- Compound definitions --------------------------------------------------------------------

KR_SharedCompoundParticleData::KR_SharedCompoundParticleData()
  : KR_SharedParticleData(KR_PARTICLEEMITTORTYPE_COMPOUND), mySubEffectNames(2, 2, true)
{
}

KR_SharedCompoundParticleData::~KR_SharedCompoundParticleData()
{
}

bool KR_SharedCompoundParticleData::Load(KF_File& aFile)
{
  // Clearing first makes a reload replace the list instead of appending to it.
  mySubEffectNames.RemoveAll();
  char locLine[locLineSize];
  for (;;)
  {
    locLine[0] = 0;
    if (!aFile.ReadLine(locLine, locLineSize))
      break;
    KC_String locWord;
    // The first line that isn't a "PE" entry, even a blank one, ends the list without an error.
    // Only names are stored; no sub-effect is loaded here.
    if (KR_TextScan::Scan(locLine, "PE %s", &locWord) != 1)
      break;
    mySubEffectNames.Add(locWord);
  }
  return true;
}

bool KR_SharedCompoundParticleData::LoadFromFile(const char* aFileName)
{
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("Compound particle file %s cannot be opened", aFileName);
    return false;
  }
  char locLine[locLineSize] = {0};
  // Accepts any first line that contains "COMPOUND" in upper case, while GetSharedData wants the
  // whole line to match in any case. A failure up to this point leaves the current list untouched.
  if (!locFile.ReadLine(locLine, locLineSize) || !strstr(locLine, "COMPOUND"))
  {
    KC_ERROR("Particle file %s is not a compound definition", aFileName);
    return false;
  }
  return Load(locFile);
}

bool KR_SharedCompoundParticleData::Save(const char* aFileName)
{
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_WRITE))
  {
    KC_ERROR("Compound particle file %s cannot be written", aFileName);
    return false;
  }
  bool locOk = locFile.WriteLine("COMPOUND");
  for (const KC_String& locName : mySubEffectNames)
  {
    KC_String locLine("PE ");
    locLine += locName;
    // After one failed write the remaining lines are skipped, but the loop still runs out and the
    // file is closed below.
    locOk = locOk && locFile.WriteLine(locLine);
  }
  // Close comes first in the condition so that it runs even when a write has failed; its own
  // failure also makes Save return false.
  if (!locFile.Close() || !locOk)
  {
    KC_ERROR("Compound particle file %s could not be written completely", aFileName);
    return false;
  }
  return true;
}

// Duplicates are allowed, and a null name is stored as an empty one.
bool KR_SharedCompoundParticleData::AddSubEffect(const char* aName)
{
  return mySubEffectNames.Add(KC_String(aName ? aName : ""));
}

// Removes only the first entry with this name; later duplicates stay.
bool KR_SharedCompoundParticleData::RemoveSubEffect(const char* aName)
{
  for (int i = 0; i < mySubEffectNames.Count(); ++i)
    if (mySubEffectNames[i] == aName)
    {
      mySubEffectNames.RemoveAtIndex(i);
      return true;
    }
  return false;
}

// Moves the first entry with this name by swapping it with one neighbour at a time, towards the
// end for positive steps, so the others keep their relative order. With A, B, C, moving A by 2
// gives B, A, C and then B, C, A.
bool KR_SharedCompoundParticleData::MoveSubEffect(const char* aName, int aSteps)
{
  int locIndex = -1;
  for (int i = 0; i < mySubEffectNames.Count() && locIndex < 0; ++i)
    if (mySubEffectNames[i] == aName)
      locIndex = i;
  // An unknown name counts as success only when no move was asked for.
  if (locIndex < 0)
    return aSteps == 0;
  const int locDirection = aSteps > 0 ? 1 : -1;
  int locRemaining = aSteps > 0 ? aSteps : -aSteps;
  while (locRemaining > 0)
  {
    const int locOther = locIndex + locDirection;
    // Swaps already made are kept when the end is reached: moving A by 3 in A, B, C returns false
    // but leaves B, C, A.
    if (locOther < 0 || locOther >= mySubEffectNames.Count())
      return false;
    KC_String locSwap = mySubEffectNames[locIndex];
    mySubEffectNames[locIndex] = mySubEffectNames[locOther];
    mySubEffectNames[locOther] = locSwap;
    locIndex = locOther;
    --locRemaining;
  }
  return true;
}
