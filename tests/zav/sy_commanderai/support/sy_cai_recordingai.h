// A commander AI root for the bot tests: it records every call by name with
// its values ("AddKillZone 10.00 20.00 16.67 5.00"), answers true unless a
// call is told to fail, and reads units from a unit table the test gives it.
// The factory makes one for each bot; Made() lists them in creation order.
#pragma once

#include "sy_aiplayer_ai.h"
#include "sy_cai_type.h"

#include <set>
#include <string>
#include <vector>

// Stands in for a commander AI behind a bot and keeps its state in public fields that a test reads
// and changes directly. The getters written inline answer from those fields and leave no entry in
// myCalls, so looking something up never disturbs the order of the logged calls. Tick adds its
// entry itself, while Record takes the text of a call and returns a bool. A test normally calls
// Install first, lets the bots create their AIs through Make, fetches these from Made, and then
// checks the log with CallsOf or Count.
class SY_CAI_RecordingAI : public SY_AIPlayerAI
{
public:
  // A location is addressed by its place in myLocations, not by myId. With ids 40 and 41 stored in
  // that order, GetVictoryLocationId(1) answers 41.
  struct Location
  {
    int myId;
    bool myHiddenFlag;
    std::vector<std::pair<int, KC_Vector3f>> myPoints;
  };

  explicit SY_CAI_RecordingAI(const Creation& aCreation);
  ~SY_CAI_RecordingAI() override;

  // The factory of the tests; the next AI gets aTable (may be null).
  static SY_AIPlayerAI* Make(const Creation& aCreation);
  static void Install(SY_CAI_GameObjectContainer* aTable = nullptr);
  // The list holds raw pointers and keeps no AI alive, so a test must not use an entry after that
  // AI has been deleted. The reference lets a test change the list itself.
  static std::vector<SY_CAI_RecordingAI*>& Made();
  // Creation fails for the definition file of that name.
  static std::string ourFailingFile;

  std::vector<std::string> CallsOf(const std::string& aPrefix) const;
  // Takes the size of the CallsOf result, so both go by the same match. The cast lets a test
  // compare the count with a plain int literal without mixing signed and unsigned.
  int Count(const std::string& aPrefix) const { return (int)CallsOf(aPrefix).size(); }

  // Held by value, so the slot can still be read when the caller's own Creation object is gone.
  Creation myCreation;
  std::vector<std::string> myCalls;
  // A set holds each name once, so inserting a name twice asks for no more than inserting it once.
  std::set<std::string> myFailing;
  std::vector<Location> myLocations;
  // Empty at first, so HasBuilding answers false for every id until a test inserts some.
  std::set<int> myBuildings;
  // A test may write this field directly to change what IsEnabled answers without making a
  // SetEnabled call.
  bool myEnabledFlag = true;
  // A borrowed pointer: the table belongs to the test and must outlive every use through
  // GetUnitTable.
  SY_CAI_GameObjectContainer* myTable = nullptr;

  // Writes to the log without going through Record, so the names in myFailing have no effect here.
  void Tick() override { myCalls.push_back("Tick"); }
  // Only the low byte of the slot counts, read as unsigned, before 1 is taken off. Slot 1 gives 0,
  // slot 200 gives 199, and slot 0 gives -1.
  int GetAINumber() const override { return (int)(uint8_t)myCreation.mySlot - 1; }
  bool IsEnabled() const override { return myEnabledFlag; }
  void SetEnabled(bool aFlag) override;
  SY_CAI_GameObjectContainer* GetUnitTable() const override { return myTable; }
  // This and the game wrapper are null for every recording AI, so code that runs against it has to
  // check both before using them.
  SY_CAI_CommanderAI_Data* GetData() const override { return nullptr; }
  SY_CAI_GameWrapper* GetGameWrapper() override { return nullptr; }
  int GetNumVictoryLocations() const override { return (int)myLocations.size(); }
  // The index is not checked: it must lie in 0 to GetNumVictoryLocations() - 1, which leaves no
  // valid index while myLocations is empty.
  int GetVictoryLocationId(int anIndex) const override { return myLocations[anIndex].myId; }
  bool IsVictoryLocationHidden(int anIndex) const override { return myLocations[anIndex].myHiddenFlag; }
  // Despite its name, aLocation is the index into myLocations and not the id of the location.
  int GetNumPerimeterPoints(int aLocation) const override { return (int)myLocations[aLocation].myPoints.size(); }
  void GetPerimeterPoint(int aLocation, int aPoint, int& anOutId, KC_Vector3f& anOutPosition) const override;
  bool HasBuilding(int anId) const override { return myBuildings.count(anId) > 0; }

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
  bool AddUnitObjective(int aUnitId, const char* anObjectiveName) override;
  bool ProjectileCreated(int aFirst, int aSecond, int aShooterId) override;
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
  bool HoldAreaLine(const CAI_GrowingArray<KC_Vector3f>& someStripePoints, float aWidth,
                    const CAI_GrowingArray<KC_Vector3f>& someZonePoints, const CAI_GrowingArray<float>& someZoneRadii,
                    bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, int aStance) override;
  bool HoldZone(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii,
                float aMoveAreaRadius, int aStance, float aMoveAreaX, float aMoveAreaZ) override;
  bool HoldCommandPointArea(int aFirst, int aSecond, int aThird) override;
  void AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry) override;
  void SetKillZones(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii) override;
  void SetTAZones(const CAI_GrowingArray<KC_Vector3f>& somePoints, const CAI_GrowingArray<float>& someRadii) override;
  // These overrides return nothing, so a caller cannot notice a failure asked for under one of
  // their names.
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
  void SetMaxPoints(float aPoints) override;
  void SetCurrentPoints(float aPoints) override;
  void SetHonors(float anHonors) override;
  void SetBalanceFactor(float aFactor) override;
  void SetSpawnerAvailable(bool aFlag) override;

private:
  // Returns the answer along with taking the text, so an override with a bool result can pass it
  // straight on.
  bool Record(const std::string& aCall);
};
