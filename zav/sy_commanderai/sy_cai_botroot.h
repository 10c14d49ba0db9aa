// The bot's side of the commander AI root: what a bot player asks of its AI
// (SY_AIPlayerAI) answered by one SY_CAI_AI, which it owns. The script and
// event forms the bot uses (growing lists, support weapon records, objective
// names as text) become the root's own. Install() makes it the factory
// behind every bot created from then on.
#pragma once

#include "sy_aiplayer_ai.h"

// The declaration is enough for a pointer member and a returned reference. Deleting the root needs
// the full type, which is why the destructor is defined in the source file that includes
// sy_cai_ai.h.
class SY_CAI_AI;

// The root pointer is set once in the constructor and never exchanged, so one bot's AI stands for
// the same SY_CAI_AI all its life. A new method of the base interface usually needs only a forward
// here, with a conversion where the root's parameters differ.
class SY_CAI_BotRoot : public SY_AIPlayerAI
{
public:
  // Takes the root.
  explicit SY_CAI_BotRoot(SY_CAI_AI* anAI);
  // Make() hands the object out as a SY_AIPlayerAI pointer. The override compiles only because the
  // base destructor is virtual, so deleting through that pointer reaches this one and releases the
  // root.
  ~SY_CAI_BotRoot() override;
  // A copy would hold the same root pointer, and both destructors would delete it.
  SY_CAI_BotRoot(const SY_CAI_BotRoot&) = delete;
  SY_CAI_BotRoot& operator=(const SY_CAI_BotRoot&) = delete;

  // The factory: the root made over the creation's references and the
  // container's terrain analysis and world; null when the root cannot be made.
  static SY_AIPlayerAI* Make(const Creation& aCreation);
  // Needs no instance, as Make is static. Call it before creating the first bot that is to use
  // this AI.
  static void Install();

  // A const object still gives out a changeable root, because const covers the pointer and not
  // what it points to. The reference ends with this object.
  SY_CAI_AI& GetRoot() const { return *myAI; }

  // One AI step: every unit of the table runs its order step.
  void Tick() override;

  int GetAINumber() const override;
  bool IsEnabled() const override;
  void SetEnabled(bool aFlag) override;
  SY_CAI_GameObjectContainer* GetUnitTable() const override;
  // Can be null, unlike GetGameWrapper(), which takes the address of a reference the root returns.
  SY_CAI_CommanderAI_Data* GetData() const override;
  SY_CAI_GameWrapper* GetGameWrapper() override;
  int GetNumVictoryLocations() const override;
  int GetVictoryLocationId(int anIndex) const override;
  bool IsVictoryLocationHidden(int anIndex) const override;
  int GetNumPerimeterPoints(int aLocation) const override;
  void GetPerimeterPoint(int aLocation, int aPoint, int& anOutId, KC_Vector3f& anOutPosition) const override;
  bool HasBuilding(int anId) const override;

  bool UnitCreate(SY_CAI_TypeEntry* aType, int aUnitId, const SYCO_PlayerInfo* aPlayer, int aTeam,
                  const KC_Vector3f& aPosition, float aHeading, int aHealth, float anExperience, int aSquadId,
                  int aFortificationId, bool aReplacementFlag) override;
  bool UnitDestroy(int aUnitId) override;
  bool AddCommandPoint(int anId, const KC_Vector3f& aPosition, int anOwnerTeam, bool aCapturableFlag) override;
  bool AddPerimeterPoint(int anId, int aParentId, const KC_Vector3f& aPosition, float aRadius,
                         int anOwnerTeam) override;
  bool AddCNMH_Zone(int aPerimeterId, int aFortificationId) override;
  bool SetCommandPointOwner(int anId, int aTeam) override;
  bool SetCommandPointCapturable(int anId, bool aCapturableFlag) override;
  bool SetPerimeterPointOwner(int anId, int aTeam) override;
  bool RemoveZone(int anId) override;
  bool HideZone(int anId) override;
  bool ShowZone(int anId) override;
  // False also when the name is not a plain decimal integer; the root is not asked in that case.
  bool AddUnitObjective(int aUnitId, const char* anObjectiveName) override;
  bool ProjectileCreated(int aFirst, int aSecond, int aShooterId) override;
  // aShooterType may be null.
  void BallisticShot(const SY_CAI_TypeEntry* aShooterType, int aValue) override;
  void CreateCloud(const KC_Vector3f& aPosition, float aSize, int aDefinitionValue) override;
  bool CreateUnitRelation(int aType, int aFirstId, int aSecondId) override;
  bool DestroyUnitRelations(int aType, int aFirstId, int aSecondId) override;
  bool DestroyUnitRelations_Unit(int aUnitId) override;
  bool CreateBuildingRelation(int aRow, int aUnitId, int aBuildingId) override;
  bool DestroyBuildingRelations(int aRow, int aUnitId, int aBuildingId) override;
  bool DestroyBuildingRelations_Unit(int aUnitId) override;
  bool BuildingDamaged(uint32_t aBuildingId, int aHealth) override;

  bool StrategicMapCreateOrder(int aType, int anOrderId, int aSenderSlot, float anAcceptWindow, int aTargetUnitId,
                               const KC_Vector2f& aPosition, int aTacAidId) override;
  bool StrategicMapOrderAccepted(int aSenderSlot, int anOrderId) override;
  void ClearStrategicOrders() override;
  // True means that the order was recorded, not that the commander took it up.
  bool HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                    const CAI_GrowingArray<KC_Vector3f>& someZonePoints, const CAI_GrowingArray<float>& someZoneRadii,
                    bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, int aStance) override;
  bool HoldZone(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii,
                float aMoveAreaRadius, int aStance, float aMoveAreaX, float aMoveAreaZ) override;
  bool HoldCommandPointArea(int aFirst, int aSecond, int aThird) override;
  void AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry) override;
  // The lists belong together by index: radius i goes with point i. With unequal lengths the
  // surplus entries are dropped and an error is logged.
  void SetKillZones(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii) override;
  void SetTAZones(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii) override;
  void CancelPlatoonMissions() override;
  void SupportWeaponReady(const SY_AISupportWeapon& aWeapon) override;
  void SupportWeaponNotUsed(const SY_AISupportWeapon& aWeapon) override;
  void SupportWeaponUsed(const SY_AISupportWeapon& aWeapon) override;
  void SpecialAbilityPending(int aUnitId, int aValue) override;
  void ResetSpecialAbility(int aUnitId, int aValue) override;
  void EnableSpecialAbility(int aUnitId, int aValue) override;
  void SetAISpecialAbilityOffensiveFactor(float aFactor) override;
  void SetBuyEnabled(bool aFlag) override;
  void SetTAUseEnabled(bool aFlag) override;
  void SetSpecialAbilities(bool anOffensiveFlag, bool aDefensiveFlag) override;
  void SetInfantryEnterBuildings(bool aFlag) override;
  void SetRole(int aRole) override;
  void SetPlayerPoints(int aPoints) override;
  void AddPlayerPoints(int aPoints) override;
  // Fractions are cut off here and in SetCurrentPoints(), whereas SetHonors() and
  // SetBalanceFactor() pass their floats unchanged.
  void SetMaxPoints(float aPoints) override;
  void SetCurrentPoints(float aPoints) override;
  void SetHonors(float anHonors) override;
  void SetBalanceFactor(float aFactor) override;
  void SetSpawnerAvailable(bool aFlag) override;

private:
  // Owned, and deleted in the destructor.
  SY_CAI_AI* myAI;
};
