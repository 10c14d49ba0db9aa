/*
 * Keeps the engine state that needs no mixer: volume records per application, timed mutes that act
 * through those records, templates shared by reference count, and the budget groups read from
 * data. A sound request becomes a template first: an existing one over the same files gains a
 * reference, or a new one is built and linked into a static list, and the last release unlinks and
 * frees it. A template stores the index of its application's volume record, which ties the two
 * parts together. Sounds are made and destroyed through the concrete engine's virtual methods, so
 * shutdown has to release them while that engine still exists.
 */
#include "ks2_engine.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "ki_time.h"
#include "ks2_file.h"
#include "ks2_sound.h"
#include "zek.h"

#include <new>

KS2_Engine* KS2_Engine::ourInstance = nullptr;
// Head of a doubly linked list threaded through the templates; changed only with the sound mutex
// held.
KS2_SoundTemplate* KS2_Engine::ourFirstTemplate = nullptr;

// The mutex is a local static, built on the first call, so static methods can lock it without an
// engine and whatever the order in which globals are initialised.
KT_Mutex& KS2_Engine::GetSoundMutex()
{
  static KT_Mutex locMutex;
  return locMutex;
}

KS2_Engine::KS2_Engine()
  : myApplicationVolumes(4, 4, false),
    my2DSounds(64, 64, false),
    my3DSounds(64, 64, false),
    myChannelledSounds(64, 64, false),
    myListenerPosition(0.0f, 0.0f, 0.0f),
    myListenerHeading(0.0f),
    mySpeedPitchFactor(SPEED_PITCH_FACTOR),
    myDopplerPitchFactor(DOPPLER_PITCH_FACTOR),
    myActiveChannelCount(0),
    myPausedFlag(false),
    myTimedMutes(10, 10, true),
    myBudgetGroups(0, 4, false),
    myBumpedLists(0, 4, false),
    myBudgetSizes(0, 4, false),
    myStereoSeparationFactors(6, 4, false)
{
}

// Frees the records these arrays hold by pointer. Sounds are not freed here: that needs the
// concrete engine's DestroySound, whose part of the object is already gone when this destructor
// runs.
KS2_Engine::~KS2_Engine()
{
  for (int i = 0; i < myApplicationVolumes.Count(); ++i)
    delete myApplicationVolumes[i];
  for (int i = 0; i < myTimedMutes.Count(); ++i)
    delete myTimedMutes[i];
  for (int i = 0; i < myBudgetGroups.Count(); ++i)
    delete myBudgetGroups[i];
  for (int i = 0; i < myBumpedLists.Count(); ++i)
    delete myBumpedLists[i];
}

// The order matters: releasing the sounds reads ourInstance and calls a virtual method on it, so
// both the pointer and the object must still be valid at that point.
void KS2_Engine::Destroy()
{
  if (!ourInstance)
    return;
  ReleaseOwnedSounds();
  delete ourInstance;
  ourInstance = nullptr;
}

// Destroys just the sounds marked for release at the end of a fade; the others stay in their
// lists.
void KS2_Engine::ReleaseOwnedSounds()
{
  KS2_Engine* locEngine = ourInstance;
  if (!locEngine)
    return;
  KC_GrowingArray<KS2_Sound*>* locLists[] = {&locEngine->my2DSounds, &locEngine->my3DSounds,
                                             &locEngine->myChannelledSounds};
  for (KC_GrowingArray<KS2_Sound*>* locList : locLists)
  {
    // Runs from the back so that a removal at i disturbs only entries already visited. If the list
    // holds 5 and destroying entry 4 leaves 2, indices 3 and 2 are skipped and the walk resumes at
    // 1.
    for (int i = locList->Count() - 1; i >= 0; --i)
    {
      // Destroying one sound may take others out of the list with it.
      if (i >= locList->Count())
        continue;
      KS2_Sound* locSound = (*locList)[i];
      if (locSound->myReleaseAtFadeEndFlag)
        locEngine->DestroySound(locSound);
    }
  }
}

void KS2_Engine::SetListener(const KC_Vector3f& aPosition, float aHeading)
{
  myListenerPosition = aPosition;
  myListenerHeading = aHeading;
}

// ---- Application volumes and timed mutes ----------------------------------------------------------

KS2_ApplicationVolume* KS2_Engine::SetApplicationVolume(int anId, float aVolume, float aFadeTime,
                                                        bool anApplyToTimedMuteFlag)
{
  // With the flag, a timed mute of this application will later restore to the new volume. The mute
  // code passes false, because its reduced volume must not become the base: 0.8 muted by 75
  // percent sets 0.2, and the restore still has to reach 0.8.
  if (anApplyToTimedMuteFlag)
  {
    for (int i = 0; i < myTimedMutes.Count(); ++i)
    {
      if (myTimedMutes[i]->myId == anId)
        myTimedMutes[i]->myBaseVolume = aVolume;
    }
  }
  for (int i = 0; i < myApplicationVolumes.Count(); ++i)
  {
    KS2_ApplicationVolume* locRecord = myApplicationVolumes[i];
    if (locRecord->myId != anId)
      continue;
    // A fade starts from the current value, so one that replaces a running fade continues from the
    // level reached, without a jump.
    if (aFadeTime > 0.0f)
    {
      locRecord->myStart = locRecord->myCurrent;
      locRecord->myTarget = aVolume;
      locRecord->myStartTime = (float)KI_Time::ourRealCurrentTime;
      locRecord->myEndTime = locRecord->myStartTime + aFadeTime;
    }
    else
    {
      locRecord->myCurrent = aVolume;
      locRecord->myEndTime = -1.0f;
    }
    return locRecord;
  }
  // A new record has no earlier level to fade from, so it takes the volume at once and aFadeTime
  // is ignored.
  KS2_ApplicationVolume* locRecord = new (std::nothrow) KS2_ApplicationVolume{anId, aVolume, aVolume, aVolume, 0.0f, -1.0f};
  if (!locRecord || !myApplicationVolumes.Add(locRecord))
  {
    KC_ERROR("Could not add the volume record of application %d", anId);
    delete locRecord;
    return nullptr;
  }
  return locRecord;
}

float KS2_Engine::GetApplicationVolume(int anId)
{
  if (!ourInstance)
    return 1.0f;
  for (int i = 0; i < ourInstance->myApplicationVolumes.Count(); ++i)
  {
    if (ourInstance->myApplicationVolumes[i]->myId == anId)
      return ourInstance->myApplicationVolumes[i]->myCurrent;
  }
  return 1.0f;
}

// Templates keep this index, so a record must hold its place in the array for as long as templates
// refer to it.
float KS2_Engine::GetApplicationVolumeAtIndex(int anIndex) const
{
  if (anIndex < 0 || anIndex >= myApplicationVolumes.Count())
    return 1.0f;
  return myApplicationVolumes[anIndex]->myCurrent;
}

// Returns -1 when the id is unknown and may not be created, or when creation fails. The search has
// found no such id by then, so SetApplicationVolume appends and the new record is the last one.
int KS2_Engine::FindApplicationIndex(int anId, bool aCreateFlag)
{
  for (int i = 0; i < myApplicationVolumes.Count(); ++i)
  {
    if (myApplicationVolumes[i]->myId == anId)
      return i;
  }
  if (!aCreateFlag || !SetApplicationVolume(anId, 1.0f, 0.0f, false))
    return -1;
  return myApplicationVolumes.Count() - 1;
}

void KS2_Engine::AddTimedMute(int anId, float aDelay, float aFadeTime, uint32_t aPercent, float aHold,
                              float aRestoreFadeTime, float aBaseVolume)
{
  // The percentage is unsigned, so 100 - 101 would wrap to 4294967295 instead of going negative;
  // the clamp makes 100 a full mute.
  const uint32_t locPercent = aPercent > 100 ? 100 : aPercent;
  for (int i = 0; i < myTimedMutes.Count(); ++i)
  {
    KS2_TimedMute* locMute = myTimedMutes[i];
    if (locMute->myId != anId)
      continue;
    *locMute = {anId, aDelay, aFadeTime, aHold, aRestoreFadeTime, 0.0f, aBaseVolume, locPercent};
    // A repeated mute applies at once; its delay is skipped.
    SetApplicationVolume(anId, aBaseVolume * (float)(100 - locPercent) * 0.01f, aFadeTime, false);
    return;
  }
  // A first mute only stores its record; the volume is untouched until UpdateTimedMutes sees the
  // delay pass.
  KS2_TimedMute* locMute =
    new (std::nothrow) KS2_TimedMute{anId, aDelay, aFadeTime, aHold, aRestoreFadeTime, 0.0f, aBaseVolume, locPercent};
  if (!locMute || !myTimedMutes.Add(locMute))
  {
    KC_ERROR("Could not add a timed mute of application %d", anId);
    delete locMute;
  }
}

void KS2_Engine::UpdateTimedMutes()
{
  const float locElapsed = KI_Time::ourElapsedTime;
  for (int i = 0; i < myTimedMutes.Count();)
  {
    KS2_TimedMute* locMute = myTimedMutes[i];
    const float locOld = locMute->myElapsed;
    locMute->myElapsed += locElapsed;
    if (locMute->myDelay < locMute->myElapsed)
    {
      // True only in the update that crosses the delay: with a delay of 1.0, the step from 0.9 to
      // 1.1 starts the mute and the step from 1.1 to 1.3 does not. A delay of 0 starts it in the
      // first update with any elapsed time.
      if (locOld <= locMute->myDelay)
        SetApplicationVolume(locMute->myId, locMute->myBaseVolume * (float)(100 - locMute->myPercent) * 0.01f,
                             locMute->myFadeTime, false);
      else if (locMute->myElapsed > locMute->myDelay + locMute->myFadeTime + locMute->myHold)
      {
        locMute->myPercent = 0;
        SetApplicationVolume(locMute->myId, locMute->myBaseVolume, locMute->myRestoreFadeTime, false);
      }
    }
    // With delay 1.0, fade 0.5 and hold 2.0 the record goes once 3.5 is exceeded. The restoring
    // fade does not need it, since that runs in the application's volume record.
    if (locMute->myElapsed > locMute->myHold + locMute->myFadeTime + locMute->myDelay)
    {
      delete locMute;
      // The index is not advanced, because another mute may now stand at i and still needs its
      // update.
      myTimedMutes.RemoveCyclicAtIndex(i);
      continue;
    }
    ++i;
  }
}

// ---- Templates ----------------------------------------------------------------------------------------

namespace
{
  // Also accepts a half-built template, whose unfilled files have null pointers. It does not touch
  // the list, so a linked template must be unlinked first.
  void locFreeTemplate(KS2_SoundTemplate* aTemplate)
  {
    for (uint32_t i = 0; i < aTemplate->myNumFiles; ++i)
    {
      if (aTemplate->myFiles[i].myFile)
        aTemplate->myFiles[i].myFile->Release();
      delete[] aTemplate->myFiles[i].myCurve;
    }
    delete[] aTemplate->myFiles;
    delete aTemplate;
  }

  // Files are compared in order, so a, b does not match b, a. The requested name is normalised
  // first, as it is compared with the cached file's own name.
  bool locSameFiles(const KS2_SoundTemplate* aTemplate, const KS2_CreateSoundData& someData)
  {
    if ((int)aTemplate->myNumFiles != someData.GetNumFiles())
      return false;
    for (uint32_t i = 0; i < aTemplate->myNumFiles; ++i)
    {
      const KS2_File* locFile = aTemplate->myFiles[i].myFile;
      const KC_String locName = KS2_File::NormaliseName(someData.myFileSpecs[(int)i].myFileName.GetString());
      if (!locFile || KC_StrCmpNoCase(locName.GetString(), locFile->GetName().GetString()) != 0)
        return false;
    }
    return true;
  }
}

namespace
{
  // A template of the same application over the same files, taking a new
  // reference and raising its channel limit to aChannels; null if none.
  KS2_SoundTemplate* locFindTemplate(KS2_SoundTemplate* aFirst, int anApplicationIndex,
                                     const KS2_CreateSoundData& someData, uint32_t aChannels)
  {
    for (KS2_SoundTemplate* locTemplate = aFirst; locTemplate; locTemplate = locTemplate->myNext)
    {
      if (locTemplate->myApplicationIndex != anApplicationIndex || !locSameFiles(locTemplate, someData))
        continue;
      if (aChannels > locTemplate->myMaxNumActiveChannels)
        locTemplate->myMaxNumActiveChannels = aChannels;
      ++locTemplate->myRefCount;
      return locTemplate;
    }
    return nullptr;
  }

  // One file of a new template: the cached file (the cache owns a caller's
  // buffer from here on) and, for positional sounds, its fall-off curve and
  // budget group. False when the file or the curve cannot be had.
  bool locFillTemplateFile(KS2_TemplateFile& aFile, const KS2_CreateSoundData::FileSpec& aSpec, bool aPositional)
  {
    aFile.myFile = KS2_File::Get(aSpec.myFileName.GetString(), aSpec.myBuffer, aSpec.myBufferSize);
    if (!aFile.myFile)
      return false;
    if (!aPositional)
      return true;
    const int locCount = aSpec.myDistanceFalloffControlPoints.Count();
    // No control points is valid: the curve stays null with a count of 0. Points are copied
    // because the template outlives the caller's data.
    aFile.myCurve = locCount > 0 ? new (std::nothrow) KS2_CurvePoint[locCount] : nullptr;
    if (locCount > 0 && !aFile.myCurve)
      return false;
    for (int j = 0; j < locCount; ++j)
    {
      const KS2_CurvePoint& locPoint = aSpec.myDistanceFalloffControlPoints[j];
      KC_ASSERT_TEXT(KC_Misc::SanityCheckFloat(locPoint.x),
                     "KC_Misc::SanityCheckFloat(setup.myDistanceFalloffControlPoints[j].x)");
      KC_ASSERT_TEXT(KC_Misc::SanityCheckFloat(locPoint.y),
                     "KC_Misc::SanityCheckFloat(setup.myDistanceFalloffControlPoints[j].y)");
      aFile.myCurve[j] = locPoint;
    }
    aFile.myNumPoints = (uint32_t)locCount;
    aFile.myBudgetGroup = aSpec.myBudgetGroup;
    return true;
  }

  // The template's length and reach: the longest file, the farthest curve end.
  void locMeasureTemplate(KS2_SoundTemplate& aTemplate)
  {
    // Expects each file to be loaded and each curve to be in ascending distance, as only the last
    // point is read: points at 0, 50 and 100 give a reach of 100.
    for (uint32_t i = 0; i < aTemplate.myNumFiles; ++i)
    {
      const KS2_TemplateFile& locFile = aTemplate.myFiles[i];
      if (locFile.myFile->GetLength() > aTemplate.myLength)
        aTemplate.myLength = locFile.myFile->GetLength();
      if (locFile.myNumPoints > 0 && locFile.myCurve[locFile.myNumPoints - 1].x > aTemplate.myMaxDistance)
        aTemplate.myMaxDistance = locFile.myCurve[locFile.myNumPoints - 1].x;
    }
  }
}

// Returns a template with one reference for the caller, who must give it back through
// ReleaseTemplate, or null on failure.
KS2_SoundTemplate* KS2_Engine::GetOrCreateTemplate(const KS2_CreateSoundData& someData, uint32_t someCreationFlags)
{
  // Held across search and build, so two threads asking for the same files cannot both miss and
  // build a template each.
  KT_MutexLock locLock(GetSoundMutex());
  KC_ASSERT_TEXT(someCreationFlags & KS2_CreateSoundData::FILENAME_VALID,
                 "someCreationFlags & KS2_CreateSoundData::FILENAME_VALID");
  if (!(someCreationFlags & KS2_CreateSoundData::FILENAME_VALID) || someData.GetNumFiles() <= 0)
    return nullptr;
  // A missing or non-positive limit becomes 1; cast directly, -1 would turn into 4294967295
  // channels.
  const uint32_t locChannels = (someCreationFlags & KS2_CreateSoundData::MAX_CHANNELS_VALID) && someData.myMaxChannels > 0
                                 ? (uint32_t)someData.myMaxChannels
                                 : 1u;
  // Without an application id the template uses record 0, whichever application that is; the
  // default record is made only when there is none.
  int locApplicationIndex = 0;
  if (someCreationFlags & KS2_CreateSoundData::APPLICATION_ID_VALID)
    locApplicationIndex = FindApplicationIndex(someData.myApplicationId, true);
  else if (myApplicationVolumes.Count() == 0)
    locApplicationIndex = FindApplicationIndex(DEFAULT_APPLICATION_ID, true);
  if (locApplicationIndex < 0)
    return nullptr;
  if (KS2_SoundTemplate* locFound = locFindTemplate(ourFirstTemplate, locApplicationIndex, someData, locChannels))
    return locFound;

  KS2_SoundTemplate* locTemplate = new (std::nothrow) KS2_SoundTemplate();
  // The trailing parentheses zero the array, which lets locFreeTemplate clean up after a failure
  // at any file.
  KS2_TemplateFile* locFiles = locTemplate ? new (std::nothrow) KS2_TemplateFile[someData.GetNumFiles()]() : nullptr;
  if (!locFiles)
  {
    KC_ERROR("Could not allocate a sound template of %d files", someData.GetNumFiles());
    delete locTemplate;
    return nullptr;
  }
  locTemplate->myFiles = locFiles;
  locTemplate->myNumFiles = (uint32_t)someData.GetNumFiles();
  locTemplate->myRefCount = 1;
  locTemplate->myMaxNumActiveChannels = locChannels;
  locTemplate->myApplicationIndex = locApplicationIndex;
  locTemplate->myPositionControlFlag = (someCreationFlags & KS2_CreateSoundData::CURVES_VALID) != 0;
  for (uint32_t i = 0; i < locTemplate->myNumFiles; ++i)
  {
    if (!locFillTemplateFile(locTemplate->myFiles[i], someData.myFileSpecs[(int)i], locTemplate->myPositionControlFlag))
    {
      // Not linked yet, so it can be freed directly.
      locFreeTemplate(locTemplate);
      return nullptr;
    }
  }
  locMeasureTemplate(*locTemplate);
  // Linked only when complete. Its myPrevious stays null, which is how ReleaseTemplate recognises
  // the head.
  locTemplate->myNext = ourFirstTemplate;
  if (ourFirstTemplate)
    ourFirstTemplate->myPrevious = locTemplate;
  ourFirstTemplate = locTemplate;
  return locTemplate;
}

void KS2_Engine::ReleaseTemplate(KS2_SoundTemplate* aTemplate)
{
  if (!aTemplate)
    return;
  KT_MutexLock locLock(GetSoundMutex());
  if (--aTemplate->myRefCount > 0)
    return;
  if (aTemplate->myPrevious)
    aTemplate->myPrevious->myNext = aTemplate->myNext;
  else
    ourFirstTemplate = aTemplate->myNext;
  if (aTemplate->myNext)
    aTemplate->myNext->myPrevious = aTemplate->myPrevious;
  locFreeTemplate(aTemplate);
}

KS2_Sound* KS2_Engine::CreateSoundFromFile(const char* aFileName, int anApplicationId, uint8_t* aBuffer, uint32_t aSize)
{
  if (!ourInstance || !aFileName || !*aFileName)
  {
    delete[] aBuffer;
    return nullptr;
  }
  KS2_CreateSoundData locData;
  KS2_CreateSoundData::FileSpec locSpec;
  locSpec.myFileName = aFileName;
  locSpec.myBuffer = aBuffer;
  locSpec.myBufferSize = aSize;
  // Until the template code receives the buffer, each failing path here has to free it.
  if (!locData.myFileSpecs.Add(locSpec))
  {
    delete[] aBuffer;
    return nullptr;
  }
  locData.myMaxChannels = 4;
  locData.myApplicationId = anApplicationId;
  KS2_SoundTemplate* locTemplate = ourInstance->GetOrCreateTemplate(
    locData, KS2_CreateSoundData::FILENAME_VALID | KS2_CreateSoundData::APPLICATION_ID_VALID |
               KS2_CreateSoundData::MAX_CHANNELS_VALID);
  if (!locTemplate)
    return nullptr;
  KS2_Sound* locSound = ourInstance->CreateSound(locTemplate);
  // Drops this method's own reference. If CreateSound failed and nobody else uses the template,
  // this frees it.
  ourInstance->ReleaseTemplate(locTemplate);
  return locSound;
}

bool KS2_Engine::PlayTemplateOnce(KS2_SoundTemplate* aTemplate, bool aLoopFlag, float aFadeInTime)
{
  KC_ASSERT_TEXT(false, "0");
  KS2_Sound* locSound = CreateSound(aTemplate);
  if (!locSound)
    return false;
  // Must be set before Play, after which the sound may no longer exist and must not be touched.
  locSound->myDestroyWhenStoppedFlag = true;
  // A full template destroys the sound inside Play.
  return locSound->Play(aLoopFlag, aFadeInTime, 1);
}

// Missing settings or members are not an error. Each call appends to the arrays, so groups read
// earlier keep their indices.
bool KS2_Engine::ReadSettings(const Zek* someSettings)
{
  if (!someSettings)
    return true;
  if (const Zek* locGroups = someSettings->GetMember("mySoundBudgetGroups", 2))
  {
    const int locCount = locGroups->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locMember = locGroups->GetMember((unsigned)i);
      // A missing or negative budget still makes a group, of size 0, so later groups keep their
      // numbers: 8, -1, 4 gives sizes 8, 0, 4.
      const int locBudget = locMember ? locMember->GetValueInt() : 0;
      auto* locActive = new (std::nothrow) KC_GrowingArray<KS2_BudgetEntry>(locBudget > 0 ? locBudget : 0, 8, false);
      auto* locBumped = new (std::nothrow) KC_GrowingArray<KS2_BudgetEntry>(locBudget > 0 ? locBudget : 0, 8, false);
      if (!locActive || !locBumped || !myBudgetGroups.Add(locActive) || !myBumpedLists.Add(locBumped) ||
          !myBudgetSizes.Add(locBudget > 0 ? locBudget : 0))
      {
        KC_ERROR("Could not allocate sound budget group %d", i);
        delete locActive;
        delete locBumped;
        return false;
      }
    }
  }
  if (const Zek* locFactors = someSettings->GetMember("myStereoSeparationInterpolators", 2))
  {
    const int locCount = locFactors->GetNumMembers();
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locMember = locFactors->GetMember((unsigned)i);
      // An unreadable member is stored as 0.0 to keep the following factors at their positions.
      if (!myStereoSeparationFactors.Add(locMember ? locMember->GetValueFloat() : 0.0f))
        return false;
    }
  }
  return true;
}
