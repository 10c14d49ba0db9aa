// A support weapon's visual in the world: a model (an aircraft flying a
// spline path over the target, a smoke cloud) with an optional looping sound
// that travels with it, living for a fixed time. A visual of a player slot
// fades out within 4 seconds when that player's team changes (the player
// left). The effect container makes, steps and deletes it.
#pragma once

#include "kc_vector3f.h"
#include "syp_effect.h"

#include <cstdint>

class KS2_Sound;
class SY3D_Rep;
class ZAVO_SplinePath;
struct SYCO_SoundInfo;

class SYP_SupportWeaponMarker : public SYP_Effect
{
public:
  enum
  {
    // Slots 16 and 255 are no player's.
    NO_SLOT = 16,
    NO_SLOT_OBSERVER = 255,
    NUM_PLAYER_SLOTS = 16,
  };
  // The longest fade when the owner's team changes (seconds).
  static constexpr float OWNER_LEFT_FADE = 4.0f;

  // Construction and Init; null when the model cannot be made or the slot
  // is no slot of the mission. The sound description and the path stay the
  // caller's (both may be null).
  static SYP_SupportWeaponMarker* Create(const char* aModelFile, const KC_Vector3f& aPosition, float aTimeToLive,
                                         const KC_Vector3f& aDirection, const SYCO_SoundInfo* aSound,
                                         ZAVO_SplinePath* aPath, uint8_t aPlayerSlot, float aPathStartOffset,
                                         bool aPathFollowingFlag);
  // Releases the sound and deletes the model at once.
  ~SYP_SupportWeaponMarker() override;
  SYP_SupportWeaponMarker(const SYP_SupportWeaponMarker&) = delete;
  SYP_SupportWeaponMarker& operator=(const SYP_SupportWeaponMarker&) = delete;

  // False when the visual's life is over.
  bool Update() override;
  // Draws nothing: the 3D world draws the model.
  void Draw() override {}

  // Takes the time only when it is not earlier than now.
  void SetEndTime(float aTime);
  float GetEndTime() const { return myEndTime; }
  SY3D_Rep* GetModel() const { return myModel; }
  KS2_Sound* GetSound() const { return mySound; }
  const KC_Vector3f& GetCurrentPosition() const { return myCurrentPosition; }
  const KC_Vector3f& GetBasePosition() const { return myBasePosition; }
  uint8_t GetPlayerSlot() const { return myPlayerSlot; }
  int GetOwnerTeam() const { return myOwnerTeam; }
  // The path's placement at path time aTime: its point turned about the
  // vertical axis by the direction's heading and added to the base position.
  KC_Vector3f GetPathPosition(float aTime) const;

private:
  SYP_SupportWeaponMarker(float aTimeToLive, const KC_Vector3f& aDirection, const SYCO_SoundInfo* aSound,
                          ZAVO_SplinePath* aPath, float aPathStartOffset, bool aPathFollowingFlag);
  bool Init(const char* aModelFile, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, uint8_t aPlayerSlot);
  bool HasOwner() const { return myPlayerSlot != NO_SLOT && myPlayerSlot != NO_SLOT_OBSERVER; }
  // The path's heading turn h: the direction's heading + pi in 0 to 2 pi.
  float PathHeading() const;
  KC_Vector3f TurnByPath(const KC_Vector3f& aVector) const;
  void StartSound();

  SY3D_Rep* myModel;
  float myEndTime;
  ZAVO_SplinePath* myPath;
  KS2_Sound* mySound;
  const SYCO_SoundInfo* mySoundDescription;
  float myStartTime;
  float myPathStartOffset;
  float myLastPathTime;
  KC_Vector3f myCurrentPosition;
  KC_Vector3f myBasePosition;
  bool myPathFollowingFlag;
  uint8_t myPlayerSlot;
  int myOwnerTeam;
  KC_Vector3f myDirection;
};
