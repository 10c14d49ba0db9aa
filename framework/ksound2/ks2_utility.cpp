/*
 * Turns Zek sound records into pools of ready-made instances, kept in one table by sound id, and
 * plays them by that id. A record passes through WalkGroup and AddManagedSound into a create
 * request, which becomes a pool at once or is parked in a second list until FindPool first meets
 * its id. Functions that change the table or the list hold the engine's sound mutex and call one
 * another while holding it, so the mutex must let its owner lock it again. Pools own their sounds.
 */
#include "ks2_utility.h"

#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_string.h"
#include "ks2_engine.h"
#include "ks2_milesengine.h"
#include "ks2_sound.h"
#include "kt_mutex.h"
#include "zek.h"

#include <new>

bool KS2_Utility::ourUseSoundsToLoad = false;
KC_GrowingArray<int> KS2_Utility::ourSoundsToLoad(0, 16, false);

namespace
{
  constexpr uint32_t locCreateFlags = KS2_CreateSoundData::FILENAME_VALID | KS2_CreateSoundData::APPLICATION_ID_VALID |
                                      KS2_CreateSoundData::MAX_CHANNELS_VALID | KS2_CreateSoundData::CURVES_VALID;

  KC_HashMap<int, KS2_SoundList*>& locTable()
  {
    static KC_HashMap<int, KS2_SoundList*> locMap;
    return locMap;
  }
  // Owns its requests: LoadFromScriptedList deletes one after its load attempt,
  // DestroyManagedSounds deletes the rest.
  KC_GrowingArray<KS2_CreateSoundData*>& locScripted()
  {
    static KC_GrowingArray<KS2_CreateSoundData*> locList(0, 16, false);
    return locList;
  }

  // Reads one "KS_Sound" record into a create request; the messages carry
  // the caller's prefix. Budget groups are read for managed sounds only.
  bool locBuildRequest(const Zek* aRecord, int anApplicationId, const char* aPrefix, bool aReadBudgetFlag,
                       KS2_CreateSoundData& aRequest)
  {
    const int locId = (int)aRecord->GetNameHash();
    aRequest.myId = locId;
    aRequest.myApplicationId = anApplicationId;
    aRequest.myMaxChannels = aRecord->GetMemberValueInt("myNumChannels", 2);
    if (aRequest.myMaxChannels == 0)
    {
      KC_ERROR("%sinvalid channel count (%d) for '%d'", aPrefix, aRequest.myMaxChannels, locId);
      return false;
    }
    const Zek* locSpecs = aRecord->GetMember("mySpecs", 2);
    if (!locSpecs)
    {
      KC_ERROR("%scouldn't find specs for '%d'", aPrefix, locId);
      return false;
    }
    const int locCount = locSpecs->GetNumMembers();
    if (locCount <= 0)
    {
      KC_ERROR("%szero specs in '%d'", aPrefix, locId);
      return false;
    }
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locSpec = locSpecs->GetMember((unsigned)i);
      if (!locSpec)
        return false;
      const int locSpecId = (int)locSpec->GetNameHash();
      const Zek* locEnvelope = locSpec->GetMember("myEnvelope", 2);
      if (!locEnvelope)
      {
        KC_ERROR("%scouldn't find envelope for spec '%d' of '%d'", aPrefix, locSpecId, locId);
        return false;
      }
      KS2_CreateSoundData::FileSpec locFileSpec;
      const char* locName = locSpec->GetMemberValue("myFileName", 2);
      locFileSpec.myFileName = locName ? locName : "";
      locFileSpec.myBudgetGroup = aReadBudgetFlag ? locSpec->GetMemberValueInt("mySoundBudgetGroup", 2) : 0;
      const int locPoints = locEnvelope->GetNumMembers();
      // An envelope needs two points or more, with distances that never fall. Distances 0, 10, 10,
      // 50 pass, equal neighbours included; 0, 20, 10 fails at the third point, because 10 is less
      // than 20.
      bool locValid = locPoints >= 2;
      for (int p = 0; locValid && p < locPoints; ++p)
      {
        const Zek* locPoint = locEnvelope->GetMember((unsigned)p);
        const KS2_CurvePoint locValue = {locPoint ? locPoint->GetMemberValueFloat("myDistance", 2) : 0.0f,
                                         locPoint ? locPoint->GetMemberValueFloat("myVolume", 2) : 0.0f};
        const int locPrevious = locFileSpec.myDistanceFalloffControlPoints.Count();
        if (!locPoint ||
            (locPrevious > 0 && locValue.x < locFileSpec.myDistanceFalloffControlPoints[locPrevious - 1].x) ||
            !locFileSpec.myDistanceFalloffControlPoints.Add(locValue))
          locValid = false;
      }
      if (!locValid)
      {
        KC_ERROR("%sfailed to validate spec '%d' of '%d'", aPrefix, locSpecId, locId);
        return false;
      }
      // A failure can leave the request half filled, so both callers throw it away.
      if (!aRequest.myFileSpecs.Add(locFileSpec))
        return false;
    }
    return true;
  }
}

bool KS2_Utility::AddManagedSoundsFromFile(const char* aPath, int anApplicationId)
{
  if (!KS2_Engine::GetInstance())
  {
    KC_ERROR("KS2_Utility::AddManagedSoundsFromFile(): KS2_Engine instance does not exist");
    return false;
  }
  Zek* locDocument = Zek::Create(aPath, false);
  if (!locDocument)
  {
    KC_ERROR("KS2_Utility::AddManagedSoundsFromFile(): failed to parse '%s'", aPath ? aPath : "");
    return false;
  }
  const bool locResult = WalkGroup(locDocument, anApplicationId);
  delete locDocument;
  return locResult;
}

// Walks depth first in file order and skips members of other types. The first failure ends the
// whole walk, through every level of nesting, but sounds added before it stay.
bool KS2_Utility::WalkGroup(const Zek* aGroup, int anApplicationId)
{
  const int locCount = aGroup->GetNumMembers();
  for (int i = 0; i < locCount; ++i)
  {
    const Zek* locMember = aGroup->GetMember((unsigned)i);
    if (!locMember)
      continue;
    if (locMember->IsType("KS_Sound"))
    {
      if (!AddManagedSound(locMember, anApplicationId))
        return false;
    }
    else if (locMember->IsType("KS_SoundGroup") && !WalkGroup(locMember, anApplicationId))
      return false;
  }
  return true;
}

// A known id returns true without reading the record further. Otherwise the request is either
// parked, where true only means it was stored and its load may still fail, or built now and
// deleted.
bool KS2_Utility::AddManagedSound(const Zek* aRecord, int anApplicationId)
{
  if (!KS2_Engine::GetInstance())
  {
    KC_ERROR("KS2_Utility::AddManagedSound(): KS2_Engine instance does not exist");
    return false;
  }
  if (!aRecord || !aRecord->IsType("KS_Sound"))
  {
    KC_ERROR("KS2_Utility::AddManagedSound(): invalid object type '%d'", aRecord ? (int)aRecord->GetTypeHash() : 0);
    return false;
  }
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  const int locId = (int)aRecord->GetNameHash();
  if (locTable().Find(locId))
    return true;
  // With the flag on and ids 5 and 9 listed, sound 9 is built now and sound 7 is parked. With the
  // flag off nothing is parked.
  const bool locDeferred = ourUseSoundsToLoad && ourSoundsToLoad.Find(locId) < 0;
  KS2_CreateSoundData* locRequest = new (std::nothrow) KS2_CreateSoundData();
  if (!locRequest)
    return false;
  if (!locBuildRequest(aRecord, anApplicationId, "KS2_Utility::AddManagedSound(): ", true, *locRequest))
  {
    delete locRequest;
    return false;
  }
  if (locDeferred)
  {
    if (!locScripted().Add(locRequest))
    {
      delete locRequest;
      return false;
    }
    return true;
  }
  const bool locResult = AddManagedSoundInternal(locRequest) != nullptr;
  delete locRequest;
  return locResult;
}

// Borrows the request; the caller deletes it. The table entry is written only after every instance
// exists, so a failure leaves the table as it was. Each path that got a template also gives back
// this function's hold on it.
KS2_SoundList* KS2_Utility::AddManagedSoundInternal(KS2_CreateSoundData* aRequest)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
    return nullptr;
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(*aRequest, locCreateFlags);
  if (!locTemplate)
  {
    KC_String locNames;
    for (int i = 0; i < aRequest->GetNumFiles(); ++i)
    {
      if (i > 0)
        locNames.Append(", ", 2);
      const KC_String& locName = aRequest->myFileSpecs[i].myFileName;
      locNames.Append(locName.GetString(), locName.GetLength());
    }
    KC_ERROR("Could not load sound '%d' (%s)", aRequest->myId, locNames.GetString());
    return nullptr;
  }
  const int locCount = (int)locTemplate->myMaxNumActiveChannels;
  KS2_SoundList* locPool = new (std::nothrow) KS2_SoundList{0, nullptr};
  KS2_Sound** locSounds = locPool ? new (std::nothrow) KS2_Sound*[locCount]() : nullptr;
  if (!locSounds)
  {
    delete locPool;
    KS2_Engine::ReleaseTemplate(locTemplate);
    return nullptr;
  }
  locPool->mySounds = locSounds;
  for (int i = 0; i < locCount; ++i)
  {
    KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
    if (!locSound)
    {
      KC_ERROR("Failed to create sound %d!", aRequest->myId);
      // myCount grows only as instances are stored, so this frees just those already made: if the
      // third creation fails, myCount is 2 and two sounds are destroyed.
      DestroyPool(locPool);
      KS2_Engine::ReleaseTemplate(locTemplate);
      return nullptr;
    }
    locSound->myDopplerFlag = true;
    locSound->myPitchBySpeedFlag = true;
    locPool->mySounds[locPool->myCount++] = locSound;
  }
  locTable()[aRequest->myId] = locPool;
  // Positional Play still reads myTemplate through the sounds after this release, so it relies on
  // the instances keeping the template alive.
  KS2_Engine::ReleaseTemplate(locTemplate);
  return locPool;
}

// Takes the request off the list before trying it, so a failed load is not tried again on the next
// lookup. The index is only good until the list changes.
KS2_SoundList* KS2_Utility::LoadFromScriptedList(int anIndex)
{
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  if (anIndex < 0 || anIndex >= locScripted().Count())
    return nullptr;
  KS2_CreateSoundData* locRequest = locScripted()[anIndex];
  locScripted().RemoveAtIndex(anIndex);
  KC_DEBUG("KS2_Utility::GetSound() Delayed load for sound %d", locRequest->myId);
  KS2_SoundList* locPool = AddManagedSoundInternal(locRequest);
  if (!locPool)
    KC_DEBUG("KS2_Utility::GetSound() Failed delayed load for sound id %d", locRequest->myId);
  delete locRequest;
  return locPool;
}

// Looks in the table first, then through the parked requests. The first use of a parked sound
// therefore loads it on the calling thread, with the mutex held. Null means the id is unknown or
// its load failed.
KS2_SoundList* KS2_Utility::FindPool(int anId)
{
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KS2_SoundList* locPool = nullptr;
  if (locTable().Find(anId, locPool) && locPool)
    return locPool;
  for (int i = 0; i < locScripted().Count(); ++i)
  {
    if (locScripted()[i]->myId == anId)
      return LoadFromScriptedList(i);
  }
  return nullptr;
}

// Makes a pool of a single instance under an id the caller picks, and never parks it. For a known
// id it returns true and leaves the file name unused.
bool KS2_Utility::AddManagedSoundFile(int anId, const char* aFileName, int anApplicationId)
{
  if (!KS2_Engine::GetInstance() || !aFileName || !*aFileName)
    return false;
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  if (locTable().Find(anId))
    return true;
  KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(aFileName, anApplicationId, nullptr, 0);
  if (!locSound)
    return false;
  KS2_SoundList* locPool = new (std::nothrow) KS2_SoundList{1, new (std::nothrow) KS2_Sound*[1]};
  if (!locPool || !locPool->mySounds)
  {
    delete locPool;
    KS2_Sound::Destroy(locSound);
    return false;
  }
  locPool->mySounds[0] = locSound;
  locTable()[anId] = locPool;
  return true;
}

// Asks the table only: a parked sound counts as not managed until its first use, and asking does
// not load it.
bool KS2_Utility::IsManaged(int anId) { return locTable().Find(anId) != nullptr; }

// Returns the pool's first instance, playing or not, and may load it first. The pool keeps
// ownership, so the pointer is dead after DestroySound or DestroyManagedSounds.
KS2_Sound* KS2_Utility::GetSound(int anId)
{
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KS2_SoundList* locPool = FindPool(anId);
  if (!locPool || locPool->myCount == 0)
  {
    KC_DEBUG_EXTRA("KS2_Utility::GetSound() failed to find sound for id %d", anId);
    return nullptr;
  }
  return locPool->mySounds[0];
}

// Starts the first idle instance. When all are busy the request is dropped without a message and
// nothing is cut off.
void KS2_Utility::Play(int anId)
{
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KS2_SoundList* locPool = FindPool(anId);
  if (!locPool)
  {
    KC_DEBUG("KS2_Utility::Play() failed to find sound for id %d", anId);
    return;
  }
  for (int i = 0; i < locPool->myCount; ++i)
  {
    if (!locPool->mySounds[i]->IsPlaying())
    {
      locPool->mySounds[i]->Play(false, 0.0f, 1);
      return;
    }
  }
}

void KS2_Utility::Play(int anId, const KC_Vector3f& aPosition)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KS2_SoundList* locPool = locEngine ? FindPool(anId) : nullptr;
  if (!locPool || locPool->myCount == 0)
  {
    KC_DEBUG_EXTRA("KS2_Utility::Play() failed to find sound for id %d", anId);
    return;
  }
  const float locDistance = locEngine->DistanceToListener(aPosition);
  // The instances of a pool share one template, so the first answers for them. A sound exactly at
  // the maximum distance is not played, and the negated test also turns away a distance that is
  // not a number.
  if (!(locDistance < locPool->mySounds[0]->myTemplate->myMaxDistance))
    return;
  KS2_Sound* locChosen = nullptr;
  for (int i = 0; i < locPool->myCount && !locChosen; ++i)
  {
    if (!locPool->mySounds[i]->IsPlaying())
      locChosen = locPool->mySounds[i];
  }
  if (!locChosen)
  {
    // Picks the farthest busy instance that is not nearer than the new sound. For a new sound at
    // 20 and instances at 10, 35 and 50, the one at 50 is stopped and reused; with instances at 10
    // and 15 none qualifies and the new sound is dropped. Between equal distances the later
    // instance wins.
    for (int i = 0; i < locPool->myCount; ++i)
    {
      KS2_Sound* locSound = locPool->mySounds[i];
      if (locSound->myLastDistance >= locDistance &&
          (!locChosen || locSound->myLastDistance >= locChosen->myLastDistance))
        locChosen = locSound;
    }
    if (!locChosen)
      return;
    locChosen->Stop();
  }
  locChosen->myPosition = aPosition;
  locChosen->Play(false, 0.0f, 1);
}

// Leaves the table alone, so callers must drop the entry themselves. The sounds can outlive the
// engine, in which case they are freed through FreeOrphanSound.
void KS2_Utility::DestroyPool(KS2_SoundList* aPool)
{
  if (!aPool)
    return;
  for (int i = 0; i < aPool->myCount; ++i)
  {
    if (KS2_Engine::GetInstance())
      KS2_Engine::GetInstance()->DestroySound(aPool->mySounds[i]);
    else
      KS2_MilesEngine::FreeOrphanSound(aPool->mySounds[i]);
  }
  delete[] aPool->mySounds;
  delete aPool;
}

// Works on built pools only; a parked request stays and still loads at its next lookup.
void KS2_Utility::DestroySound(int anId)
{
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KS2_SoundList* locPool = nullptr;
  if (!locTable().Find(anId, locPool))
  {
    KC_DEBUG("KS2_Utility::DestroySound() failed to find sound for id %d", anId);
    return;
  }
  locTable().Remove(anId, true);
  DestroyPool(locPool);
}

void KS2_Utility::DestroyManagedSounds()
{
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  KC_HashMap<int, KS2_SoundList*>& locMap = locTable();
  for (unsigned int i = 0; i < locMap.GetSize(); ++i)
  {
    auto& locEntry = locMap.GetEntryAt((int)i);
    if (locEntry.myValidFlag)
      DestroyPool(locEntry.myValue);
  }
  locMap.RemoveAll(true);
  for (int i = 0; i < locScripted().Count(); ++i)
    delete locScripted()[i];
  locScripted().RemoveAll();
}

// Makes one free-standing sound that never enters the table, so DestroyManagedSounds will not free
// it. An id that already has a pool gives null without a message; a parked id does not stand in
// the way.
KS2_Sound* KS2_Utility::Create3DSound(const Zek* aRecord, int anApplicationId)
{
  KS2_Engine* locEngine = KS2_Engine::GetInstance();
  if (!locEngine)
  {
    KC_ERROR("KS2_Utility::Create3DSound(): KS2_Engine instance does not exist");
    return nullptr;
  }
  if (!aRecord || !aRecord->IsType("KS_Sound"))
  {
    KC_ERROR("KS2_Utility::Create3DSound(): invalid object type '%d'", aRecord ? (int)aRecord->GetTypeHash() : 0);
    return nullptr;
  }
  KT_MutexLock locLock(KS2_Engine::GetSoundMutex());
  if (locTable().Find((int)aRecord->GetNameHash()))
    return nullptr;
  KS2_CreateSoundData locRequest;
  if (!locBuildRequest(aRecord, anApplicationId, "KS2_Utility::Create3DSound(): ", false, locRequest))
    return nullptr;
  KS2_SoundTemplate* locTemplate = locEngine->GetOrCreateTemplate(locRequest, locCreateFlags);
  if (!locTemplate)
  {
    KC_ERROR("KS2_Utility::Create3DSound(): failed to load '%d'", locRequest.myId);
    return nullptr;
  }
  KS2_Sound* locSound = locEngine->CreateSound(locTemplate);
  KS2_Engine::ReleaseTemplate(locTemplate);
  return locSound;
}

int KS2_Utility::GetNumScripted() { return locScripted().Count(); }
int KS2_Utility::GetNumManaged() { return locTable().Count(); }
