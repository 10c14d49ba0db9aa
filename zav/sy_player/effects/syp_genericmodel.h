// A timed model in the world: one model from a model file (or a script
// model of the mission's types) at a position, with an optional sound that
// an optional spline path carries around it. It ends when its life time is
// over (a life time of 0 keeps it) or when it is stopped. Markers, previews,
// drop models and script models are generic models; the effect container
// owns them and steps them once a frame.
//
// The visual belongs to the 3D world: the model lets the world delete it by
// fading it out with removal, and forgets it at once when it does so.
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_effect.h"

#include <cstdint>

class KS2_Sound;
class SY3D_Rep;
class ZAVO_SplinePath;

class SYP_GenericModel : public SYP_Effect
{
public:
  // The sound a model plays: the rate (applied to every channel when not
  // 0), the managed sound's id (Adler-32 of its name; 0: none) and the sound
  // layer's two option bytes (speed shift, Doppler), copied as they are.
  struct SoundDescription
  {
    int myChannelValue = 0;
    uint32_t mySoundId = 0;
    uint8_t myOptions[2] = {0, 0};
  };

  // Constructs and initialises; null (and nothing left behind) when the
  // model cannot be made. The path is the caller's reference: the model
  // gives it back when it is deleted (the caller gives it back when the
  // model cannot be made).
  static SYP_GenericModel* Create(const char* aModelFile, const KC_Vector3f& aPosition, float aLifeTime,
                                  const KC_Vector3f& aDirection, const SoundDescription* aSound,
                                  ZAVO_SplinePath* aPath, int anId);

  SYP_GenericModel(float aLifeTime, const SoundDescription* aSound, ZAVO_SplinePath* aPath,
                   const KC_Vector3f& aDirection, int anId);
  // A model kept until it is deleted, without sound, scaled by aScale; its
  // visual is made at once when there is a 3D world (and the file loads).
  // The owner is not read.
  SYP_GenericModel(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, float aScale,
                   void* anOwner, int anId);
  // Destroys the sound, gives the path back and lets the visual die: state
  // "DEAD" and a fade with removal over the fade time (one second), unless
  // it is already fading out with removal.
  ~SYP_GenericModel() override;
  SYP_GenericModel(const SYP_GenericModel&) = delete;
  SYP_GenericModel& operator=(const SYP_GenericModel&) = delete;

  // Makes the visual (a ".krb" file from the file, anything else as a
  // script model) turned along the direction, and starts the sound.
  bool Init(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);

  // False when the model is stopped or its life time is over (the visual
  // then fades out at once and the sound stops); otherwise the sound moves
  // along the path.
  bool Update() override;
  void Draw() override {}

  // The next update removes the model.
  void Stop() { myStoppedFlag = true; }
  bool IsStopped() const { return myStoppedFlag; }
  // Not stopped and still with a visual.
  bool IsActive() const { return !myStoppedFlag && myVisual; }

  // The model ends aTime seconds from now; 0 keeps it until it is stopped.
  void SetLifeTime(float aTime);
  float GetStartTime() const { return myStartTime; }
  float GetEndTime() const { return myEndTime; }
  void SetDirection(const KC_Vector3f& aDirection);
  const KC_Vector3f& GetDirection() const { return myDirection; }

  // The forwarders to the visual; each does nothing without one.
  void SetState(const char* aName);
  void Hide();
  void Show();
  void SetPosition(const KC_Vector3f& aPosition);
  // Half a second, without removal.
  void QuickFadeOut();
  // Only for a scale above 0.
  void SetScale(float aScale);
  void SetColor(unsigned anRgb);
  // With removal the world deletes the visual at the end of the fade and
  // the model forgets it now; the model itself is removed at the end of
  // the fade.
  void FadeOut(float aSeconds, bool aRemoveFlag);
  void SetAlphaPulse(bool anOnFlag, float aMinimumAlpha, float aFrequency, float aDuration);
  bool IsVisible() const;

  // The older names of the same: the named state, shown or hidden, the
  // opacity (0 to 1) and stopping.
  void PlayAnimation(const char* aName);
  void Show(bool aFlag);
  bool IsShown() const { return myShownFlag; }
  void SetOpacity(float anOpacity);
  float GetOpacity() const { return myOpacity; }
  void MarkFinished() { Stop(); }
  bool IsFinished() const { return myStoppedFlag; }
  // The state set last.
  const char* GetAnimation() const { return myAnimation.GetString(); }

  // The model's own sound and path for a model made before them.
  void SetSound(const SoundDescription& aSound);
  void SetPath(ZAVO_SplinePath* aPath);

  SY3D_Rep* GetVisual() const { return myVisual; }
  int GetId() const { return myId; }
  const char* GetFileName() const { return myFileName.GetString(); }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  const KC_Vector3f& GetBasePosition() const { return myBasePosition; }
  const SoundDescription& GetSoundDescription() const { return mySoundDescription; }
  KS2_Sound* GetSound() const { return mySound; }
  ZAVO_SplinePath* GetPath() const { return myPath; }
  // Where the sound is: the path's point of the last update.
  const KC_Vector3f& GetSoundPosition() const { return myCurrentPosition; }
  // The seconds of the last fade out asked for (0: none yet).
  float GetFadeTime() const { return myLastFadeTime; }
  // The end of a fade with removal (-1: none).
  float GetRemovalTime() const { return myRemovalTime; }

  // A file a script, a replay or the host names: a relative path inside the
  // data set (the mounted archives and the data folder), without "..", a
  // drive or a leading separator.
  static bool IsDataPath(const char* aPath);

private:
  friend class SYP_EffectContainer;
  // The file, positions and direction, without a visual.
  void Place(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  // Init without a 3D world: everything but the visual.
  void InitWithoutVisual(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection);
  // The path's point at aTime turned by the direction's heading, from the
  // base position.
  KC_Vector3f PathPoint(float aTime) const;
  void StartSound();

  int myId;
  SY3D_Rep* myVisual = nullptr;
  float myEndTime = 0.0f;
  ZAVO_SplinePath* myPath;
  KS2_Sound* mySound = nullptr;
  SoundDescription mySoundDescription;
  float myStartTime = 0.0f;
  float myLastElapsed = 0.0f;
  KC_Vector3f myCurrentPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  KC_Vector3f myBasePosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  bool myStoppedFlag = false;
  float myFadeTime = 1.0f;
  KC_Vector3f myDirection;

  // What the older callers read back.
  KC_String myFileName;
  KC_String myAnimation;
  KC_Vector3f myPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  float myOpacity = 1.0f;
  float myRemovalTime = -1.0f;
  float myLastFadeTime = 0.0f;
  bool myShownFlag = true;
};
