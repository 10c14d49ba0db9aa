// The part of an AI unit record that the rest of the commander AI reads and
// that gives orders to the game: id, AI type, position, team, health, order
// state, and the few orders an AI gives its own units (clear, attack, cease
// fire, special abilities). Orders go through the game interface as the
// owning bot player, and only for units of that player.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

class SYCO_IGame;
class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class SY_CAI_Type;
class SY_CAI_TypeEntry;
class SY_CAI_UnitRelation;

// Where the units of an AI ask about the ground and the clock; the AI root
// (and the tests) supply it. Without one the ground is at height 0, there is
// no path and the time stands at 0.
class SY_CAI_World
{
public:
  virtual ~SY_CAI_World() {}
  virtual float GetTime() const = 0;
  virtual float GetGroundHeight(float anX, float aZ) const = 0;
  // The length of the path and its last point; false when there is none.
  virtual bool FindPath(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathClass, float& aLength,
                        KC_Vector3f& aLastPoint) const = 0;
  // The terrain region under a position for a path type (0 blocked).
  virtual int GetTerrainId(const KC_Vector3f& aPosition, int aPathType) const { return 0; }
  // A random number in [0, 1).
  virtual float GetRandom() { return 0.0f; }
};

// What ComputeTargetDistances is asked to do.
struct SY_CAI_DistanceRequest
{
  bool myUsePathDistancesFlag = false;
};

class SY_CAI_BaseUnit
{
public:
  enum
  {
    ABILITY_READY = 0,
    ABILITY_PENDING = 1,
    ABILITY_RESET = 2,
  };
  enum
  {
    ORDER_ACCEPTED = 0,
    ORDER_REFUSED = 1,
    ORDER_ISSUING = 2,
  };
  enum
  {
    PATH_CLASS_NONE = 3,
  };

  struct CreationData
  {
    int myId = 0;
    SY_CAI_TypeEntry* myTypeEntry = nullptr;
    SYCO_IPlayer* myOwner = nullptr;
    SYCO_IGame* myGame = nullptr;
    const SYCO_PlayerInfo* myPlayer = nullptr;
    KC_Vector3f myPosition;
    int myTeam = 0;
    SY_CAI_UnitRelation* myRelations = nullptr;
    int myUnitValue = 0;
    SYCO_MissionInfo* myMission = nullptr;
    float myHeading = 0;
    int myHealth = 0;
    float myExperience = 0;
    int mySquadId = 0;
    int myFortificationId = -1;
    SY_CAI_World* myWorld = nullptr;
  };

  explicit SY_CAI_BaseUnit(const CreationData& someData);
  virtual ~SY_CAI_BaseUnit();
  SY_CAI_BaseUnit(const SY_CAI_BaseUnit&) = delete;
  SY_CAI_BaseUnit& operator=(const SY_CAI_BaseUnit&) = delete;

  int GetId() const { return myId; }
  // Assertion "type" when the unit has no AI type.
  const SY_CAI_Type* GetType() const;
  SY_CAI_TypeEntry* GetTypeEntry() const { return myTypeEntry; }
  int GetTypeId() const;
  const KC_Vector3f& GetPosition() const { return myPosition; }
  void SetPosition(const KC_Vector3f& aPosition) { myPosition = aPosition; }
  int GetTeam() const { return myTeam; }
  void SetTeam(int aTeam) { myTeam = aTeam; }
  const SYCO_PlayerInfo* GetPlayer() const { return myPlayer; }
  void SetPlayer(const SYCO_PlayerInfo* aPlayer) { myPlayer = aPlayer; }
  SYCO_IPlayer* GetOwner() const { return myOwner; }
  int GetHealth() const { return myHealth; }
  void SetHealth(int aHealth) { myHealth = aHealth; }
  float GetHealthRatio() const;
  bool IsDamaged() const;
  float GetHeading() const { return myHeading; }
  void SetHeading(float aHeading) { myHeading = aHeading; }
  float GetMeasuredSpeed() const { return myMeasuredSpeed; }
  KC_Vector3f GetDirection() const;
  float GetRadius() const;
  bool IsMoving() const { return myIsMovingFlag; }
  void SetMoving(bool aFlag) { myIsMovingFlag = aFlag; }
  bool IsVisible() const { return myVisibleFlag; }
  void SetVisible(bool aFlag) { myVisibleFlag = aFlag; }
  void RaiseAlert() { myAlertFlag = true; }
  bool IsAlerted() const { return myAlertFlag; }
  void ClearAlert() { myAlertFlag = false; }
  int GetOrderResponse() const { return myOrderResponse; }
  void SetOrderResponse(int aResponse) { myOrderResponse = aResponse; }
  void SetOrderPending() { myOrderResponse = ORDER_ISSUING; }
  int GetCurrentOrder() const { return myCurrentOrder; }
  void SetCurrentOrder(int anOrder) { myCurrentOrder = anOrder; }
  bool IsOffensiveAbilityReady() const { return myOffensiveAbilityState == ABILITY_READY; }
  int GetOffensiveAbilityState() const { return myOffensiveAbilityState; }
  int GetDefensiveAbilityState() const { return myDefensiveAbilityState; }
  float GetAbilityFallbackTime() const { return myAbilityFallbackTime; }
  void MarkOrdinaryShot();
  // The unit events say the unit attacks (a frame with a firing shooter,
  // an accepted attack order).
  void MarkAttack();
  float GetLastAttackTime() const { return myLastAttackTime; }
  float GetLastOrdinaryShotTime() const { return myLastOrdinaryShotTime; }
  bool IsFortification() const { return myFortificationId != -1; }
  int GetFortificationId() const { return myFortificationId; }
  int GetSquadId() const { return mySquadId; }
  int GetBuildingId() const { return myBuildingId; }
  void SetBuildingId(int anId) { myBuildingId = anId; }
  int GetTargetBuilding() const { return myTargetBuilding; }
  void SetTargetBuilding(int anId) { myTargetBuilding = anId; }
  int GetPathClass() const { return myPathClass; }
  void SetPathClass(int aClass) { myPathClass = aClass; }
  int GetTransporting() const { return myIsTransporting; }
  void SetTransporting(int aValue) { myIsTransporting = aValue; }
  bool IsFiring() const { return myFiringFlag; }
  void SetFiring(bool aFlag) { myFiringFlag = aFlag; }
  const KC_Vector3f& GetLastOrderPosition() const { return myLastOrderPosition; }
  float GetPreferredAttackDistance() const { return myPreferredAttackDistance; }
  float GetCreationTime() const { return myCreatationTimeStamp; }
  const char* GetStatus() const { return myStatus; }
  // The label is kept as given, so that setting it on every order costs no
  // copy: only string literals are taken, whose storage outlives the unit.
  template <unsigned long N>
  void SetStatus(const char (&aText)[N]) { myStatus = aText; }
  float GetExperience() const { return myExperience; }
  int GetUnitValue() const { return myUnitValue; }
  float GetOne() const { return 1.0f; }
  CAI_GrowingArray<float>* GetDistances() const { return myDistancesInUse; }
  void SetDistances(CAI_GrowingArray<float>* someDistances) { myDistancesInUse = someDistances; }
  // A unit that reads another unit's distances keeps a copy of its own.
  void KeepOwnDistances()
  {
    if (myDistancesInUse && myDistancesInUse != &myTargetDistances)
    {
      myTargetDistances = *myDistancesInUse;
      myDistancesInUse = &myTargetDistances;
    }
  }
  float GetDistance(int anIndex) const;

  // Frame report: position, heading, health and firing; the measured speed
  // follows from the distance moved since the last report.
  void ReportFrame(const KC_Vector3f& aPosition, float aHeading, int aHealth, bool aFiringFlag);

  // The AI type's answers, unchanged.
  bool CanTarget(int aKind) const;
  // The type may take perimeter points.
  bool CanCapture() const;
  bool CanHeal() const;
  // The healer rating of the unit's type (0 without a type).
  int GetHealerRating() const;
  // -1 unless the game's creation report linked the unit to another.
  int GetCreationLinkId() const { return myCreationLinkId; }
  void SetCreationLinkId(int anId) { myCreationLinkId = anId; }
  bool CanTransport() const;
  int GetTransportCapacity() const;
  bool CanEnterBuildings() const;
  bool CanAttack() const;
  bool IsThreat() const;
  // A threat that attacked within one firing cycle of its strongest
  // shooter (reload time + time between shots x magazine).
  bool IsActiveThreat() const;
  // The type's activity and unownable flags.
  bool IsActivitySource() const;
  bool IsUnownableType() const;
  float GetAttackRange() const;
  int GetTargettingType() const;
  int GetPathType() const;
  float GetSpeed() const;
  float GetMinRange() const;
  float GetMaxRange() const;
  // The strongest shooter's magazine, reload time and time between shots.
  int GetShotCount() const;
  float GetFiringTime() const;
  float GetBurstTime() const;
  bool IsParkedType() const;
  bool IsAnalysableType() const;
  bool IsDirectDistanceType() const;
  // The type's three unnamed flag bytes beside its can-enter-buildings flag.
  bool GetTypeFlagA() const;
  bool GetTypeFlagC() const;
  bool GetTypeFlagD() const;
  bool IsSpecialAbilityWeapon(int anId) const;
  // The game's index of a team: 0 for the first side, 1 for the second, 2
  // for any other team or without the owner's team table.
  int GetTeamIndex(int aTeam) const;

  // x and z must not be negative (assertion).
  void SetLastOrderPosition(const KC_Vector3f& aPosition);
  // The position on the ground; the result is overwritten by the next call.
  const KC_Vector3f& GroundPosition(const KC_Vector3f& aPosition) const;

  void SetAbilityReset(int anAbilityId);
  void SetAbilityPending(int anAbilityId);
  void SetAbilityReady(int anAbilityId);

  // Orders to the game; false for a unit of another player or a refusal.
  bool ClearOrders();
  bool CeaseFire();
  bool AttackPosition(const KC_Vector3f& aPosition);
  bool AttackUnit(int aTargetId);

  bool UseOffensiveAbility(int aTargetId);
  bool UseAlertAbility();
  bool UseHurtAbility();
  bool UseLastResortAbility();
  bool UseLastResortAbilityUnflagged();
  bool WouldUseLastResortAbilityUnflagged() const;
  // The type's last-resort ability (kind 4) is ready and the unit is not
  // using one; the use orders it from the game and answers whether it could.
  bool CanUseSpecialAbility() const;
  bool UseSpecialAbility();

  void ComputeTargetDistances(const CAI_GrowingArray<KC_Vector3f>& someTargets, const SY_CAI_DistanceRequest& aRequest);
  bool FiredRecently() const;
  bool IsReloading() const;

protected:
  bool IsOwnUnit() const;
  float Now() const;
  bool SendOrderResult(bool anAccepted);
  bool UseDefensiveAbility(int aKind, bool aCondition);

  int myId;
  SY_CAI_TypeEntry* myTypeEntry;
  bool myFiringFlag;
  KC_Vector3f myLastOrderPosition;
  int myTargetBuilding;
  int mySquadId;
  int myPathClass;
  int myCurrentOrder;
  int myIsTransporting;
  float myPreferredAttackDistance;
  int myFortificationId;
  int myOffensiveAbilityState;
  int myDefensiveAbilityState;
  float myAbilityFallbackTime;
  bool myAlertFlag;
  float myCreatationTimeStamp;
  int myOrderResponse;
  bool myIsMovingFlag;
  SYCO_IPlayer* myOwner;
  SYCO_IGame* myGame;
  const SYCO_PlayerInfo* myPlayer;
  KC_Vector3f myPosition;
  SY_CAI_UnitRelation* myRelations;
  int myUnitValue;
  SYCO_MissionInfo* myMission;
  float myLastOrdinaryShotTime;
  // Never attacked: lower than any game time.
  float myLastAttackTime = -1e30f;
  bool myVisibleFlag;
  int myCreationLinkId = -1;
  float myHeading;
  int myHealth;
  float myExperience;
  float myMeasuredSpeed;
  float mySpeedTime;
  const char* myStatus = "";
  int myTeam;
  CAI_GrowingArray<float> myTargetDistances;
  CAI_GrowingArray<float>* myDistancesInUse;
  int myBuildingId;
  SY_CAI_World* myWorld;
};
