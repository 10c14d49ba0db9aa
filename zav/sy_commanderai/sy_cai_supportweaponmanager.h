// The managers that fire tactical aid for the support-weapon decision tree:
// the offensive one (barrages and strikes on enemy groups, victory locations
// or blown bridges), the radar sweep and the drop pod. They share one frame
// (costs in honors, the re-arm wait, the weapon use); each chooses its own
// target. Shots leave only from the tree's walk (Act), with a target set and
// the honors for them, never at the origin.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy_cai_manager.h"

#include <cstdint>

class SY_CAI_BaseTypeContainer;
class SY_CAI_GameUnit;
class SY_CAI_GameWrapper;
class SY_CAI_SupportWeapon;
class SY_CAI_Zone;
class Zek;

// What the brain asks tactical aid for; fields the managers do not read stay 0.
struct SY_CAI_TacticalAidRequest
{
  enum Kind
  {
    KIND_ENEMY_GROUPS = 0,
    KIND_VICTORY_LOCATION = 1,
    KIND_BRIDGE_REPAIR = 2,
  };
  float myDelayFactor;
  KC_Vector3f myTargetPosition;
  int32_t myRequestKind;
  int32_t myAIRole;
  float myTargetRadius;
  int32_t myBridgeId;
};

// A radar search from the tile area (path type 1) of a position: a value and
// the position found. Unset, the radar searches the AI's scout map over the
// terrain analysis (`SY_CAI_TerrainData::RadarSearch`); without a scout map
// it finds nothing.
typedef float (*SY_CAI_RadarSearchFunction)(void* aContext, const KC_Vector3f& aFrom, KC_Vector3f& anOutPosition);

// The frame the three managers share.
class SY_CAI_SupportWeaponManagerBase : public SY_CAI_Manager
{
public:
  float GetSpent() override { return mySpent; }
  float GetLowestCost() override { return 0; }
  bool CanAct(int aBudget) override;
  void Update() override;

  int GetCost() const { return myCost; }
  float GetRearmTime() const { return myRearmTime; }
  bool IsWaiting() const { return myWaitingFlag; }
  bool IsReady() const { return myReadyFlag; }
  float GetBestValue() const { return myBestValue; }
  const KC_Vector3f& GetTargetPosition() const { return myTargetPosition; }
  bool HasTarget() const { return myHasTargetFlag; }
  const char* GetTypeName() const { return myTypeName; }

protected:
  SY_CAI_SupportWeaponManagerBase(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper);
  // Registers the weapon type with the data record and takes its cost and
  // re-arm time; false (logged) when the data record has no such weapon.
  bool InitFrame(const Zek* aMember);
  SY_CAI_SupportWeapon* FindWeapon() const;
  bool HasAvailableWeapon() const;
  // Fires at the target with the direction (x, 0, z): only with a target
  // set, away from the origin and with the honors for the cost; logged and
  // false otherwise.
  bool Fire(const KC_Vector2f& aDirection);
  // Consumes a ready weapon record or starts the re-arm wait.
  void UseWeapon();
  // How many enemies the AI knows of (visible, remembered, assumed).
  int CountKnownEnemies() const;
  void SetTarget(const KC_Vector3f& aPosition);

  float mySpent;
  int myCost;
  float myRearmTime;
  bool myWaitingFlag;
  bool myReadyFlag;
  bool myFirstUpdateFlag;
  float myWaitStartTime;
  KC_Vector3f myTargetPosition;
  // Set once a target has been chosen since the last shot.
  bool myHasTargetFlag;
  float myBestValue;
  char myTypeName[256];
  SY_CAI_GameWrapper* myGameWrapper;
  // A wait started by a use marks the data record's last tactical-aid time.
  bool myKeepsTacticalAidTimeFlag;
};

class SY_CAI_SupportWeaponManager : public SY_CAI_SupportWeaponManagerBase
{
public:
  // Null (logged) when the weapon type is unknown.
  static SY_CAI_SupportWeaponManager* Create(SY_CAI_CommanderAI_Data* aData, const Zek* aMember,
                                             SY_CAI_GameWrapper* aGameWrapper);

  void Act(int aBudget, int aContext) override;
  // aRequest is a SY_CAI_TacticalAidRequest.
  float GetFitness(void* aRequest, float aLowestCost) override;

  const KC_Vector2f& GetDeploymentDirection() const { return myDeploymentDirection; }
  bool IsBridgeRepairWeapon() const { return myBridgeRepairWeapon; }

  // The weapon's expected damage on the units (strength of a killed unit,
  // else the health share lost x strength x 0.8).
  static float GetExpectedDamage(const SY_CAI_SupportWeapon& aWeapon, const SY_CAI_GameUnit* const* someUnits,
                                 int aCount, float aRandom);
  // Seconds from firing to impact: start height / speed (0 without speed).
  static float GetImpactDelay(const SY_CAI_SupportWeapon& aWeapon);

private:
  SY_CAI_SupportWeaponManager(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper);
  bool Init(const Zek* aMember);
  float RateEnemyGroups(const SY_CAI_SupportWeapon& aWeapon, const SY_CAI_TacticalAidRequest& aRequest);
  float RateVictoryLocation(const SY_CAI_SupportWeapon& aWeapon, const SY_CAI_TacticalAidRequest& aRequest);
  float RateBridgeRepair(const SY_CAI_SupportWeapon& aWeapon, const SY_CAI_TacticalAidRequest& aRequest);
  float GetValueAtPlace(const SY_CAI_SupportWeapon& aWeapon, const KC_Vector3f& aPosition);
  float GetValueAtPredictedCentre(const SY_CAI_SupportWeapon& aWeapon, const KC_Vector3f& aPosition,
                                  KC_Vector3f& anOutCentre);

  KC_Vector2f myDeploymentDirection;
  bool myBridgeRepairWeapon;
};

class SY_CAI_RadarSupportWeaponManager : public SY_CAI_SupportWeaponManagerBase
{
public:
  static SY_CAI_RadarSupportWeaponManager* Create(SY_CAI_CommanderAI_Data* aData, const Zek* aMember,
                                                  SY_CAI_GameWrapper* aGameWrapper);

  void Act(int aBudget, int aContext) override;
  float GetFitness(void* aRequest, float aLowestCost) override;

  // A search every radar manager uses in place of the terrain analysis'.
  static void SetRadarSearch(SY_CAI_RadarSearchFunction aFunction, void* aContext);

private:
  SY_CAI_RadarSupportWeaponManager(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper);

  static SY_CAI_RadarSearchFunction ourRadarSearch;
  static void* ourRadarSearchContext;
};

class SY_CAI_DropPodSupportWeaponManager : public SY_CAI_SupportWeaponManagerBase
{
public:
  static SY_CAI_DropPodSupportWeaponManager* Create(const SY_CAI_BaseTypeContainer* aTypeContainer,
                                                    SY_CAI_CommanderAI_Data* aData, const Zek* aMember,
                                                    SY_CAI_GameWrapper* aGameWrapper);

  void Act(int aBudget, int aContext) override;
  float GetFitness(void* aRequest, float aLowestCost) override;

  // The path type the dropped units move by (that of the spawned unit type).
  int GetPathType() const { return myPathType; }

private:
  SY_CAI_DropPodSupportWeaponManager(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper);
  bool Init(const SY_CAI_BaseTypeContainer* aTypeContainer, const Zek* aMember);
  float ScoreZones(const CAI_GrowingArray<SY_CAI_Zone*>& someZones, float aFactor, float& aRunningTotal,
                   float& aBest);

  int myPathType;
};
