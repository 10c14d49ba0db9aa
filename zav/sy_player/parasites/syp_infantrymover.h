// The mover of soldiers: the model turns towards the unit's heading at a
// bounded speed, plays its turning animation while it turns on the spot and
// its halt when the server stops it, sits in its container's slot while
// carried, and stands on the ground by three sample points.
#pragma once

#include "kc_vector3f.h"
#include "syp_mover.h"

class SYP_InfantryMover : public SYP_Mover
{
public:
  enum
  {
    MOTION_TURN = 6,  // 7 for a turn towards smaller headings
    MOTION_HALTED = 9,
  };
  static constexpr float HALT_DELAY = 0.33f;
  static constexpr float TURN_THRESHOLD = 0.05f;
  static constexpr float TURN_RATE = 9.424778f;  // 3 pi per second
  static constexpr float MAX_SLOPE = 0.47123894f;  // 27 degrees
  static constexpr float SAMPLE_FACTOR = 0.7092199f;

  // The map height under (x, z).
  typedef float (*HeightFunction)(float anX, float aZ);
  // Whether the game defers halts (the game interface's answer; false
  // without one).
  static bool (*ourIsDeferring)();

  explicit SYP_InfantryMover(SYP_Unit* aUnit);

  // Always succeeds, also without a definition ("InfantryNonMover").
  bool Init(const Zek* aDefinition);
  bool Update() override;
  bool Reload() override;
  // The visual heading becomes the unit's heading.
  void SetActive(bool aFlag);
  void StopMoving() override;
  void StartMoving() override;
  void SetStance(int aStance) override;
  void OnHalted() override;

  // The pose of a soldier at aPosition facing aHeading on the map: the
  // out angles are (pitch, heading, bank).
  void GetGroundPose(const KC_Vector3f& aPosition, float aHeading, KC_Vector3f& anOutPosition,
                     KC_Vector3f& anOutAngles, float aHeightOffset) const;
  // The same over any height function, for sample points of a unit of
  // radius aRadius.
  static void ComputeGroundPose(float aRadius, HeightFunction aHeight, const KC_Vector3f& aPosition, float aHeading,
                                KC_Vector3f& anOutPosition, KC_Vector3f& anOutAngles, float aHeightOffset);

  float GetVisualHeading() const { return myVisualHeading; }
  bool IsTurning() const { return myTurningFlag; }
  bool IsTurnAnimationPlaying() const { return myTurnAnimationFlag; }
  bool IsHalted() const { return myHaltedFlag; }
  float GetHaltTimer() const { return myHaltTimer; }
  const KC_Vector3f& GetSamplePoint(int anIndex) const { return mySamplePoints[anIndex]; }

private:
  static bool IsDeferring() { return ourIsDeferring && ourIsDeferring(); }
  void ComputeSamplePoints();
  // Motion mode 8 when the unit's state is hurried, else 0.
  int IdleMotionMode() const;
  void ApplyMotionMode(int aMode);
  void RefreshAnimation();

  // x and z of the three ground sample points (y unused).
  KC_Vector3f mySamplePoints[3];
  float myVisualHeading;
  float myPreviousVisualHeading;
  KC_Vector3f myLastPosePosition;
  KC_Vector3f myLastPoseAngles;
  bool myTurningFlag;
  bool myTurnAnimationFlag;
  bool myTurnDirectionFlag;
  bool myPreviousMovingFlag;
  bool myHaltedFlag;
  float myHaltTimer;
};
