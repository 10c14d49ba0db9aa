// The automatic action camera: the priorities by which units and incoming
// attacks are rated for an action view, the spring settings it gives the
// script camera, and the console commands that hand the view to the script
// camera and take it back. One per client, made by the camera manager.
#pragma once

#include "kr_scriptcamera.h"

class SYP_Unit;
class Zek;

class ZAVP_ActionCam
{
public:
  enum
  {
    NUM_COMBINED_TYPES = 9,
    NUM_FURTHER_TA_VALUES = 10,
    // Candidates of a kind above this are not rated.
    MAX_CANDIDATE_KIND = 3,
  };
  struct UnitPriorities
  {
    float myCloseUnitsBonus, myCloseUnitsRange, myLowHealthBonus, myMaxLowHealth, myTargetedByEnemyBonus;
    int myMaxTargetedCount;
    float myTargettingEnemyBonus, myMovingBonus, myMovingBonusMaxSpeed, myTypeNotSeenBeforeBonus,
      myPlayerHighScoreBonus, myCloseToEnemyCPBonus, myMaxCloseToEnemyCPRange, myCloseIncommingTABonus,
      myCloseIncommingArtyBonus, myMaxIncommingArtyRange, myTargetedByPreviousBonus, myTargettingPreviousBonus;
    float myCombinedTypeBonus[NUM_COMBINED_TYPES];
    float myUnitTypeSeenRecentlyBonus, myUnitSeenRecentlyHalftime, myUnitJustDiedBonus, myUnitJustDiedTime;
  };
  struct AttackPriorities
  {
    float myCloseUnitsBonus, myTypeNotSeenBeforeBonus, myPlayerHighScoreBonus;
    float myFurther[NUM_FURTHER_TA_VALUES];
    float myTATypeSeenRecentlyBonus, myTASeenRecentlyHalftime, myTimeToImpactBonus;
  };
  struct Candidate
  {
    int myKind;
    const SYP_Unit* myUnit;
  };

  ZAVP_ActionCam();
  virtual ~ZAVP_ActionCam();
  ZAVP_ActionCam(const ZAVP_ActionCam&) = delete;
  ZAVP_ActionCam& operator=(const ZAVP_ActionCam&) = delete;
  static ZAVP_ActionCam* GetInstance() { return ourInstance; }

  // aRecord names the setup file in "myActionCamSetup" (or is that text
  // itself). False when the file cannot be loaded.
  bool Init(const Zek* aRecord);
  void Activate();
  void Deactivate();
  bool IsActive() const { return myActiveFlag; }
  float RateUnit(const Candidate& aCandidate) const;

  // For the camera manager's hooks.
  static void* CreateForManager(const Zek* aRecord);
  static void DestroyForManager(void* anActionCamera);

  UnitPriorities myUnitPriorities;
  AttackPriorities myAttackPriorities;
  KR_ScriptCamera::Settings myCameraSettings;
  float myNewCamDistanceBonus, myTargetViewedBeforeBonus, myTargetVievedBeforeHalftime;

private:
  void ReadUnitPriorities(const Zek* aRecord);
  void ReadAttackPriorities(const Zek* aRecord);
  void ReadGlobalParams(const Zek* aRecord);

  bool myActiveFlag;
  bool myConsoleRegisteredFlag;
  static ZAVP_ActionCam* ourInstance;
};
