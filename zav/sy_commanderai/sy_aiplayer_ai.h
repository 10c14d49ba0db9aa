// What a bot player and the bot container ask of the bot's commander AI
// root: the events the bot hands on, the script settings and orders, and the
// few members the bot reads or writes directly. The root implements it; the
// bot creates its root through the factory set here, so that the container
// and the tests can choose what stands behind a bot.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY_AIPlayerContainer;
class SY_CAI_BaseTypeContainer;
class SY_CAI_CommanderAI_Data;
class SY_CAI_GameObjectContainer;
class SY_CAI_GameWrapper;
class SY_CAI_TypeEntry;
class SYCO_IGame;
class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYCO_PlayerInfo;
class ZAVO_BuildingTypeSet;

// The support weapon record the container keeps per weapon of the match.
struct SY_AISupportWeapon
{
  uint32_t myId = 0;
  // Weapons the AI need not avoid give no kill zones.
  bool myDoNotAvoidFlag = false;
  int myShotCount = 0;
  float myShotInterval = 0;
  float myDelay = 0;
  float myAreaRadius = 0;
  float myFallbackRadii[2] = {0, 0};
};

class SY_AIPlayerAI
{
public:
  struct Creation
  {
    uint32_t myKey = 0;
    const char* myAIDefinitionFile = nullptr;
    int mySlot = 0;
    int myRole = 0;
    bool mySinglePlayerFlag = false;
    SYCO_IGame* myGame = nullptr;
    SYCO_IPlayer* myOwner = nullptr;
    SYCO_MissionInfo* myMission = nullptr;
    SY_CAI_BaseTypeContainer* myTypeTable = nullptr;
    int myUnitValue = 0;
    // What the bots share: the container (terrain analysis, blackboard,
    // support weapons) and its building-type set; either may be null.
    SY_AIPlayerContainer* myContainer = nullptr;
    const ZAVO_BuildingTypeSet* myBuildingTypes = nullptr;
  };
  // Null when the AI cannot be created.
  typedef SY_AIPlayerAI* (*Factory)(const Creation& aCreation);
  static void SetFactory(Factory aFactory);
  static SY_AIPlayerAI* Create(const Creation& aCreation);

  virtual ~SY_AIPlayerAI() {}

  // The AI's own step, once per tick of its ticker while it is enabled.
  virtual void Tick() = 0;

  // ---- Members the bot reads and writes ----------------------------------------------------------
  // The slot minus 1; also the base of the AI's ticker number.
  virtual int GetAINumber() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual void SetEnabled(bool aFlag) = 0;
  // The unit table; null until the AI is initialised.
  virtual SY_CAI_GameObjectContainer* GetUnitTable() const = 0;
  virtual SY_CAI_CommanderAI_Data* GetData() const = 0;
  virtual SY_CAI_GameWrapper* GetGameWrapper() = 0;
  // The command points (victory locations): their ids, perimeter points and
  // whether a script hid them.
  virtual int GetNumVictoryLocations() const = 0;
  virtual int GetVictoryLocationId(int anIndex) const = 0;
  virtual bool IsVictoryLocationHidden(int anIndex) const = 0;
  virtual int GetNumPerimeterPoints(int aLocation) const = 0;
  virtual void GetPerimeterPoint(int aLocation, int aPoint, int& anOutId, KC_Vector3f& anOutPosition) const = 0;
  // Whether the commander AI knows a building of that id.
  virtual bool HasBuilding(int anId) const = 0;

  // ---- Events ---------------------------------------------------------------------------------------
  virtual bool UnitCreate(SY_CAI_TypeEntry* aType, int aUnitId, const SYCO_PlayerInfo* aPlayer, int aTeam,
                          const KC_Vector3f& aPosition, float aHeading, int aHealth, float anExperience,
                          int aSquadId, int aFortificationId, bool aReplacementFlag) = 0;
  virtual bool UnitDestroy(int aUnitId) = 0;
  virtual bool AddCommandPoint(int anId, const KC_Vector3f& aPosition, int anOwnerTeam, bool aCapturableFlag) = 0;
  virtual bool AddPerimeterPoint(int anId, int aParentId, const KC_Vector3f& aPosition, float aRadius,
                                 int anOwnerTeam) = 0;
  virtual bool AddCNMH_Zone(int aPerimeterId, int aFortificationId) = 0;
  virtual bool SetCommandPointOwner(int anId, int aTeam) = 0;
  virtual bool SetCommandPointCapturable(int anId, bool aCapturableFlag) = 0;
  virtual bool SetPerimeterPointOwner(int anId, int aTeam) = 0;
  virtual bool RemoveZone(int anId) = 0;
  virtual bool HideZone(int anId) = 0;
  virtual bool ShowZone(int anId) = 0;
  virtual bool AddUnitObjective(int aUnitId, const char* anObjectiveName) = 0;
  virtual bool ProjectileCreated(int aFirst, int aSecond, int aShooterId) = 0;
  virtual void BallisticShot(const SY_CAI_TypeEntry* aShooterType, int aValue) = 0;
  virtual void CreateCloud(const KC_Vector3f& aPosition, float aSize, int aDefinitionValue) = 0;
  virtual bool CreateUnitRelation(int aType, int aFirstId, int aSecondId) = 0;
  virtual bool DestroyUnitRelations(int aType, int aFirstId, int aSecondId) = 0;
  virtual bool DestroyUnitRelations_Unit(int aUnitId) = 0;
  virtual bool CreateBuildingRelation(int aRow, int aUnitId, int aBuildingId) = 0;
  virtual bool DestroyBuildingRelations(int aRow, int aUnitId, int aBuildingId) = 0;
  virtual bool DestroyBuildingRelations_Unit(int aUnitId) = 0;
  virtual bool BuildingDamaged(uint32_t aBuildingId, int aHealth) = 0;

  // ---- Commander forwards -------------------------------------------------------------------------
  // A team mate's request with its values as they came over the network:
  // checked by the commander before it becomes an order.
  virtual bool StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow,
                                       int aTargetUnitId, const KC_Vector2f& aPosition, int aTacAidId) = 0;
  // A player (slot) took the order of that id.
  virtual bool StrategicMapOrderAccepted(int aSenderSlot, int anOrderId) = 0;
  virtual void ClearStrategicOrders() = 0;
  // The stripes' points follow each other, each stripe ended by (-1, -1).
  virtual bool HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                            const CAI_GrowingArray<KC_Vector3f>& someZonePoints,
                            const CAI_GrowingArray<float>& someZoneRadii, bool aFirstFlag, bool aSecondFlag,
                            bool aThirdFlag, int aStance) = 0;
  virtual bool HoldZone(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii,
                        float aMoveAreaRadius, int aStance, float aMoveAreaX, float aMoveAreaZ) = 0;
  virtual bool HoldCommandPointArea(int aFirst, int aSecond, int aThird) = 0;
  virtual void AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry) = 0;
  virtual void SetKillZones(const CAI_GrowingArray<KC_Vector3f>& somePoints,
                            const CAI_GrowingArray<float>& someRadii) = 0;
  virtual void SetTAZones(const CAI_GrowingArray<KC_Vector3f>& somePoints,
                          const CAI_GrowingArray<float>& someRadii) = 0;
  virtual void CancelPlatoonMissions() = 0;
  virtual void SupportWeaponReady(const SY_AISupportWeapon& aWeapon) = 0;
  virtual void SupportWeaponNotUsed(const SY_AISupportWeapon& aWeapon) = 0;
  virtual void SupportWeaponUsed(const SY_AISupportWeapon& aWeapon) = 0;
  virtual void SpecialAbilityPending(int aUnitId, int aValue) = 0;
  virtual void ResetSpecialAbility(int aUnitId, int aValue) = 0;
  virtual void EnableSpecialAbility(int aUnitId, int aValue) = 0;
  virtual void SetAISpecialAbilityOffensiveFactor(float aFactor) = 0;
  virtual void SetBuyEnabled(bool aFlag) = 0;
  virtual void SetTAUseEnabled(bool aFlag) = 0;
  virtual void SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag) = 0;
  virtual void SetInfantryEnterBuildings(bool aFlag) = 0;
  virtual void SetRole(int aRole) = 0;
  virtual void SetPlayerPoints(int aPoints) = 0;
  virtual void AddPlayerPoints(int aPoints) = 0;
  virtual void SetMaxPoints(float aPoints) = 0;
  virtual void SetCurrentPoints(float aPoints) = 0;
  virtual void SetHonors(float anHonors) = 0;
  virtual void SetBalanceFactor(float aFactor) = 0;
  virtual void SetSpawnerAvailable(bool aFlag) = 0;
};
