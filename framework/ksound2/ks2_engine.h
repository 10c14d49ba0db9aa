// The abstract sound engine and process-wide sound singleton: the listener,
// the shared templates (sets of loaded files with their distance curves),
// the per-category application volumes with fades and timed mutes, budget
// groups and stereo-separation factors from data, and the per-frame update
// that turns every sound's state into per-file volume, rate and pan. The
// mixer-facing operations are the concrete engine's (KS2_MilesEngine).
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "kt_mutex.h"

#include <cstdint>

class KS2_File;
class KS2_Sound;
class Zek;

struct KS2_CurvePoint
{
  float x; // distance
  float y; // volume
};

struct KS2_TemplateFile
{
  KS2_File* myFile;
  int myRate;
  KS2_CurvePoint* myCurve;
  uint32_t myNumPoints;
  int myBudgetGroup;
};

class KS2_SoundTemplate
{
public:
  KS2_TemplateFile* myFiles;
  uint32_t myNumFiles;
  int myRefCount;
  uint32_t myMaxNumActiveChannels;
  uint32_t myCurrentNumActiveChannels;
  KS2_SoundTemplate* myNext;
  KS2_SoundTemplate* myPrevious;
  int myApplicationIndex;
  float myLength;
  float myMaxDistance;
  bool myPositionControlFlag;
};

class KS2_CreateSoundData
{
public:
  enum
  {
    FILENAME_VALID = 1,
    APPLICATION_ID_VALID = 2,
    MAX_CHANNELS_VALID = 4,
    CURVES_VALID = 8,
  };
  struct FileSpec
  {
    KC_String myFileName;
    // A caller's in-memory image of the file (new uint8_t[]), given to the
    // file cache; null for files on disk.
    uint8_t* myBuffer = nullptr;
    uint32_t myBufferSize = 0;
    KC_GrowingArray<KS2_CurvePoint> myDistanceFalloffControlPoints{0, 4, true};
    int myBudgetGroup = 0;
  };

  KS2_CreateSoundData() : myId(0), myFileSpecs(0, 2, true), myMaxChannels(1), myApplicationId(0) {}
  int GetNumFiles() const { return myFileSpecs.Count(); }

  int myId;
  KC_GrowingArray<FileSpec> myFileSpecs;
  int myMaxChannels;
  int myApplicationId;
};

struct KS2_ApplicationVolume
{
  int myId;
  float myCurrent;
  float myStart;
  float myTarget;
  float myStartTime;
  float myEndTime;
};

struct KS2_TimedMute
{
  int myId;
  float myDelay;
  float myFadeTime;
  float myHold;
  float myRestoreFadeTime;
  float myElapsed;
  float myBaseVolume;
  uint32_t myPercent;
};

struct KS2_BudgetEntry
{
  KS2_Sound* mySound;
  int myFileIndex;
  bool operator==(const KS2_BudgetEntry& anOther) const
  {
    return mySound == anOther.mySound && myFileIndex == anOther.myFileIndex;
  }
};

class KS2_Engine
{
public:
  // The id of the record made when a template without application id finds
  // the list empty: the little-endian word of "KS2 ".
  static constexpr int DEFAULT_APPLICATION_ID = 'K' | 'S' << 8 | '2' << 16 | ' ' << 24;
  static constexpr float SPEED_PITCH_FACTOR = 0.025f;
  static constexpr float DOPPLER_PITCH_FACTOR = 0.005f;
  static constexpr uint32_t MIN_RATE = 100;
  static constexpr uint32_t MAX_RATE = 100000;

  virtual KS2_Sound* CreateSound(KS2_SoundTemplate* aTemplate) = 0;
  virtual void Unmute() = 0;
  virtual void Mute() = 0;
  virtual void DestroySound(KS2_Sound* aSound) = 0;
  virtual void PauseAll() = 0;
  virtual void ResumeAll() = 0;
  // Raw 44,100 Hz mono 16-bit PCM of a loaded file in a new buffer (delete[]);
  // its byte count, 0 on failure.
  virtual uint32_t DecompressToPcm(uint8_t** aBufferOut, KS2_File* aFile) = 0;
  virtual uint32_t GetTimeMs() = 0;
  virtual ~KS2_Engine();
  virtual void PlaySound(KS2_Sound* aSound) = 0;
  virtual void StopSound(KS2_Sound* aSound) = 0;
  virtual void PauseSound(KS2_Sound* aSound, bool aPauseFlag) = 0;
  virtual float GetPlayPosition(KS2_Sound* aSound) = 0;
  virtual void SetPlayPosition(KS2_Sound* aSound, float aSeconds) = 0;
  virtual void UpdateSounds(KC_GrowingArray<KS2_Sound*>& someSounds) = 0;

  static KS2_Engine* GetInstance() { return ourInstance; }
  static void Destroy();
  static void ReleaseOwnedSounds();
  // The sound mutex: templates, managed sounds and template creation.
  static KT_Mutex& GetSoundMutex();

  void SetListener(const KC_Vector3f& aPosition, float aHeading);
  const KC_Vector3f& GetListenerPosition() const { return myListenerPosition; }
  float GetListenerHeading() const { return myListenerHeading; }
  KS2_ApplicationVolume* SetApplicationVolume(int anId, float aVolume, float aFadeTime, bool anApplyToTimedMuteFlag);
  // 1.0 for an unknown id or without an engine.
  static float GetApplicationVolume(int anId);
  float GetApplicationVolumeAtIndex(int anIndex) const;
  void AddTimedMute(int anId, float aDelay, float aFadeTime, uint32_t aPercent, float aHold, float aRestoreFadeTime,
                    float aBaseVolume);
  KS2_SoundTemplate* GetOrCreateTemplate(const KS2_CreateSoundData& someData, uint32_t someCreationFlags);
  // Needs no engine: the template list is static.
  static void ReleaseTemplate(KS2_SoundTemplate* aTemplate);
  static KS2_Sound* CreateSoundFromFile(const char* aFileName, int anApplicationId, uint8_t* aBuffer, uint32_t aSize);
  bool PlayTemplateOnce(KS2_SoundTemplate* aTemplate, bool aLoopFlag, float aFadeInTime);
  bool ReadSettings(const Zek* someSettings);
  void Update();

  // Positional helpers of the update, shared with the budget code.
  float DistanceToListener(const KC_Vector3f& aPosition) const;
  float ComputePan(const KC_Vector3f& aPosition) const;
  static float CurveVolume(const KS2_CurvePoint* somePoints, uint32_t aCount, float aDistance);

  int GetActiveChannelCount() const { return myActiveChannelCount; }
  bool IsPaused() const { return myPausedFlag; }
  int GetNumTimedMutes() const { return myTimedMutes.Count(); }
  int GetNumBudgetGroups() const { return myBudgetGroups.Count(); }
  // A budget group's playing entries, its waiting (bumped) entries and its
  // size; null and 0 for a group that does not exist.
  const KC_GrowingArray<KS2_BudgetEntry>* GetBudgetGroup(int aGroup) const
  {
    return aGroup >= 0 && aGroup < myBudgetGroups.Count() ? myBudgetGroups[aGroup] : nullptr;
  }
  const KC_GrowingArray<KS2_BudgetEntry>* GetBumpedList(int aGroup) const
  {
    return aGroup >= 0 && aGroup < myBumpedLists.Count() ? myBumpedLists[aGroup] : nullptr;
  }
  int GetBudgetSize(int aGroup) const
  {
    return aGroup >= 0 && aGroup < myBudgetSizes.Count() ? myBudgetSizes[aGroup] : 0;
  }
  int GetNumSeparationFactors() const { return myStereoSeparationFactors.Count(); }
  KC_GrowingArray<KS2_Sound*>& Get2DSounds() { return my2DSounds; }
  KC_GrowingArray<KS2_Sound*>& Get3DSounds() { return my3DSounds; }
  KC_GrowingArray<KS2_Sound*>& GetChannelledSounds() { return myChannelledSounds; }
  static KS2_SoundTemplate* GetFirstTemplate() { return ourFirstTemplate; }

protected:
  KS2_Engine();
  // The fade factor of a sound (may destroy it: aDestroyedOut).
  float FadeFactor(KS2_Sound* aSound, bool& aDestroyedOut);
  void UpdateApplicationVolumes();
  void Update2DSounds();
  void Update3DSounds();
  void UpdateTimedMutes();
  int FindApplicationIndex(int anId, bool aCreateFlag);

  KC_GrowingArray<KS2_ApplicationVolume*> myApplicationVolumes;
  KC_GrowingArray<KS2_Sound*> my2DSounds;
  KC_GrowingArray<KS2_Sound*> my3DSounds;
  KC_GrowingArray<KS2_Sound*> myChannelledSounds;
  KC_Vector3f myListenerPosition;
  float myListenerHeading;
  float mySpeedPitchFactor;
  float myDopplerPitchFactor;
  int myActiveChannelCount;
  bool myPausedFlag;
  KC_GrowingArray<KS2_TimedMute*> myTimedMutes;
  KC_GrowingArray<KC_GrowingArray<KS2_BudgetEntry>*> myBudgetGroups;
  KC_GrowingArray<KC_GrowingArray<KS2_BudgetEntry>*> myBumpedLists;
  // The budget of each group (the capacity its active list was made with).
  KC_GrowingArray<int> myBudgetSizes;
  KC_GrowingArray<float> myStereoSeparationFactors;

  static KS2_Engine* ourInstance;
  static KS2_SoundTemplate* ourFirstTemplate;
};
