// The player's effects: here its generic models, the small animated models
// that effects and units place in the world (the drop models that hover down
// with a unit). The container owns its models; a model marked finished, or
// faded out with the release flag, is removed at the container's next
// update, and asking whether a model is alive is safe for removed ones.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KS2_Sound;
class SYCO_UnitType;
class ZAVO_SplinePath;

// What the wreck or body of a destroyed unit is made from: its type, the
// rotation rows of its model, a soldier's animation state, where it was,
// how it was killed and how fast it moved.
struct SYP_UnitDeathRecord
{
  const SYCO_UnitType* myUnitType = nullptr;
  KC_Vector3f myRotation[3] = {KC_Vector3f(1.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, 1.0f, 0.0f),
                               KC_Vector3f(0.0f, 0.0f, 1.0f)};
  KC_String myAnimationState;
  KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myHitDirection = KC_Vector3f(0.0f, 0.0f, 0.0f);
  float myDeathTime = 0.0f;
  // 512 when nothing killed it.
  uint16_t myKillerId = 512;
  KC_Vector3f myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
};

class SYP_GenericModel
{
public:
  // The sound a model plays: the rate (applied when not 0), the managed
  // sound's id (0: none) and its speed-shift and Doppler option bytes.
  struct SoundDescription
  {
    int myChannelValue = 0;
    uint32_t mySoundId = 0;
    uint8_t myOptions[2] = {0, 0};
  };

  SYP_GenericModel(const char* aFileName, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, float aScale,
                   void* anOwner, int anId);
  // Stops its sound and gives back its path.
  ~SYP_GenericModel();
  SYP_GenericModel(const SYP_GenericModel&) = delete;
  SYP_GenericModel& operator=(const SYP_GenericModel&) = delete;

  // The model ends aTime seconds from now; 0 keeps it until it is deleted.
  void SetLifeTime(float aTime);
  float GetStartTime() const { return myStartTime; }
  float GetEndTime() const { return myEndTime; }
  // The model's sound, started at once when the managed sound is there;
  // the path (a shared one, released with the model) moves that sound.
  void SetSound(const SoundDescription& aSound);
  void SetPath(ZAVO_SplinePath* aPath);
  const SoundDescription& GetSoundDescription() const { return mySoundDescription; }
  KS2_Sound* GetSound() const { return mySound; }
  ZAVO_SplinePath* GetPath() const { return myPath; }
  // Where its sound is: along the path from the model's position.
  const KC_Vector3f& GetSoundPosition() const { return mySoundPosition; }
  // The frame's step: false when the life time is over.
  bool Step();

  void SetPosition(const KC_Vector3f& aPosition) { myPosition = aPosition; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  void SetDirection(const KC_Vector3f& aDirection) { myDirection = aDirection; }
  const KC_Vector3f& GetDirection() const { return myDirection; }
  void SetScale(float aScale) { myScale = aScale; }
  void PlayAnimation(const char* aName) { myAnimation = aName ? aName : ""; }
  const char* GetAnimation() const { return myAnimation.GetString(); }
  void Show(bool aFlag) { myShownFlag = aFlag; }
  bool IsShown() const { return myShownFlag; }
  // How opaque the model is drawn: 1 solid, 0 invisible.
  void SetOpacity(float anOpacity) { myOpacity = anOpacity < 0.0f ? 0.0f : (anOpacity > 1.0f ? 1.0f : anOpacity); }
  float GetOpacity() const { return myOpacity; }
  void MarkFinished() { myFinishedFlag = true; }
  bool IsFinished() const { return myFinishedFlag; }
  // Fades the model out over aSeconds; with aReleaseFlag it is finished at
  // the end of the fade.
  void FadeOut(float aSeconds, bool aReleaseFlag);
  float GetFadeTime() const { return myFadeTime; }
  const char* GetFileName() const { return myFileName.GetString(); }
  int GetId() const { return myId; }

private:
  KC_String myFileName;
  KC_String myAnimation;
  KC_Vector3f myPosition;
  KC_Vector3f myDirection;
  float myScale;
  float myFadeTime;
  float myFadeEnd;
  float myOpacity;
  void* myOwner;
  int myId;
  bool myShownFlag;
  bool myFinishedFlag;
  bool myReleaseFlag;
  float myStartTime = 0.0f;
  float myEndTime = 0.0f;
  float myLastElapsed = 0.0f;
  SoundDescription mySoundDescription;
  KS2_Sound* mySound = nullptr;
  ZAVO_SplinePath* myPath = nullptr;
  KC_Vector3f mySoundPosition;

  KC_Vector3f PathPoint(float aTime) const;

  friend class SYP_EffectContainer;
};

class SYP_EffectContainer
{
public:
  SYP_EffectContainer();
  virtual ~SYP_EffectContainer();
  SYP_EffectContainer(const SYP_EffectContainer&) = delete;
  SYP_EffectContainer& operator=(const SYP_EffectContainer&) = delete;

  // Null when the model cannot be made (no file name).
  virtual SYP_GenericModel* CreateGenericModel(const char* aFileName, const KC_Vector3f& aPosition,
                                               const KC_Vector3f& aDirection, float aScale, void* anOwner, int anId);
  // A script's model: its life time (0: until deleted), its sound (null:
  // none) and the shared path that moves the sound (null: none; the model
  // releases it, also when it cannot be made).
  SYP_GenericModel* CreateGenericModel(const char* aFileName, const KC_Vector3f& aPosition, float aLifeTime,
                                       const KC_Vector3f& aDirection, const SYP_GenericModel::SoundDescription* aSound,
                                       ZAVO_SplinePath* aPath, void* anOwner, int anId);
  // The model is still one of the container's and not finished.
  bool IsAlive(const SYP_GenericModel* aModel) const;
  void DeleteGenericModel(int anId);
  // The first model with the id, or null.
  SYP_GenericModel* FindGenericModel(int anId) const;
  // Drops the finished models and those whose release fade has ended.
  void Update();
  int GetNumGenericModels() const { return myGenericModels.Count(); }

  // A destroyed unit's death effect; the 3D world takes the waiting records
  // and makes the type's wreck or body of each.
  virtual void CreateUnitDeathEffect(const SYP_UnitDeathRecord& aRecord);
  int GetNumUnitDeathRecords() const { return myUnitDeathRecords.Count(); }
  const SYP_UnitDeathRecord& GetUnitDeathRecord(int anIndex) const { return myUnitDeathRecords[anIndex]; }
  void ClearUnitDeathRecords() { myUnitDeathRecords.RemoveAll(); }

private:
  KC_GrowingArray<SYP_GenericModel*> myGenericModels;
  KC_GrowingArray<SYP_UnitDeathRecord> myUnitDeathRecords;
};
