// The few parts of the commander AI's data and platoons that the unit table
// reads and tells: the flags and factors of special-ability use, the units it
// knows by standing, the platoons with their replacement ids, squads and
// transport records, and the notifications of failed orders and ended
// transports. The brain and the platoon states build on these classes.
#pragma once

#include "cai_assert.h"
#include "sy_cai_building.h"

class SY_CAI_GameUnit;
class SY_CAI_CommanderAI_Data;
class SY_CAI_TerrainData;
class SY_CAI_TypeEntry;

class SY_CAI_Platoon
{
public:
  struct TransportRecord
  {
    int myTransporterId;
    int mySquadId;
    int myState;
  };

  explicit SY_CAI_Platoon(SY_CAI_CommanderAI_Data* aData);

  bool AddUnit(SY_CAI_GameUnit* aUnit, bool aReplacementFlag);
  // The own units of the data whose squad the platoon lists.
  void UpdateMyUnits();
  // The record of that transporter gets state 4; assertion "0" without one.
  bool MarkTransportRecord(int aTransporterId);

  bool HasReplacementId(int aUnitId) const;
  bool HasSquad(int aSquadId) const;
  // The record with that squad id, or null.
  TransportRecord* FindTransportBySquad(int aSquadId);

  CAI_GrowingArray<SY_CAI_GameUnit*> myUnits;
  CAI_GrowingArray<int> myReplacementIds;
  CAI_GrowingArray<int> mySquadIds;
  CAI_GrowingArray<TransportRecord> myTransports;
  int myNumReplacementsAdded;

private:
  SY_CAI_CommanderAI_Data* myData;
};

class SY_CAI_CommanderAI_Data : public SY_CAI_BuildingOwner
{
public:
  enum Standing
  {
    STANDING_OWN = 0,
    STANDING_ALLY,
    STANDING_ENEMY,
    STANDING_NEUTRAL,
    NUM_STANDINGS,
  };

  SY_CAI_CommanderAI_Data();
  ~SY_CAI_CommanderAI_Data() override;
  SY_CAI_CommanderAI_Data(const SY_CAI_CommanderAI_Data&) = delete;
  SY_CAI_CommanderAI_Data& operator=(const SY_CAI_CommanderAI_Data&) = delete;

  void RegisterUnit(SY_CAI_GameUnit* aUnit, Standing aStanding);
  void ClearUnitLists();
  // Takes a unit that is about to be deleted out of every list and platoon.
  void ForgetUnit(const SY_CAI_GameUnit* aUnit);
  const CAI_GrowingArray<SY_CAI_GameUnit*>& GetUnits(Standing aStanding) const { return myUnits[aStanding]; }
  // A unit of any standing with that id, or null.
  SY_CAI_GameUnit* FindUnit(int anId) const;
  bool IsUnitKnown(int anId) const { return FindUnit(anId) != nullptr; }
  // Own units of the squad.
  bool HasUnitOfSquad(int aSquadId) const;

  void OrderFailed(int aSquadId) { myFailedSquads.Add(aSquadId); }
  void TransportEnded(SY_CAI_GameUnit* aUnit) { myEndedTransports.Add(aUnit); }

  // Takes the platoon.
  void AddPlatoon(SY_CAI_Platoon* aPlatoon) { myPlatoons.Add(aPlatoon); }
  const CAI_GrowingArray<SY_CAI_Platoon*>& GetPlatoons() const { return myPlatoons; }

  // The terrain analysis of the match (not owned here).
  void SetTerrainData(SY_CAI_TerrainData* aTerrainData) { myTerrainData = aTerrainData; }
  bool RemoveBuildingFromTerrain(int32_t anId) override;

  bool myOffensiveAbilitiesFlag;
  bool myDefensiveAbilitiesFlag;
  bool myRandomisedAbilityUseFlag;
  bool myPathDistancesFlag;
  float myOffensiveFactor;
  float myDefensiveThreshold;
  // The share of the enemy's strength per targetting kind.
  float myStrengthFractions[3];
  CAI_GrowingArray<int> myFailedSquads;
  CAI_GrowingArray<SY_CAI_GameUnit*> myEndedTransports;

  // ---- Orders and settings from the bot and its scripts ----------------------------------
  // A hold order as given: its kind, stripes and width (area lines), the
  // points with their radii, the three flags, the stance and the move area.
  struct HoldOrder
  {
    enum Kind
    {
      HOLD_AREA_LINE = 0,
      HOLD_ZONE = 1,
      HOLD_COMMAND_POINT = 2,
    };
    int myKind = HOLD_AREA_LINE;
    int myStripes = 0;
    float myWidth = 0;
    CAI_GrowingArray<KC_Vector3f> myPoints{0, 8};
    CAI_GrowingArray<float> myRadii{0, 8};
    bool myFlags[3] = {false, false, false};
    int myStance = 0;
    float myMoveAreaRadius = 0;
    float myMoveAreaX = 0;
    float myMoveAreaZ = 0;
    int myCommandPointValues[3] = {0, 0, 0};
  };
  struct StrategicOrder
  {
    int myOrderId;
    KC_Vector3f myPosition;
    int myKind;
    bool myAcceptedFlag;
    int myAcceptingTeam;
  };
  struct ArtilleryShot
  {
    int myShooterType;
    int myValue;
  };

  bool HoldAreaLine(int aStripes, float aWidth, const KC_Vector3f* somePoints, const float* someRadii, int aCount,
                    bool aFirstFlag, bool aSecondFlag, bool aThirdFlag, int aStance);
  bool HoldZone(const KC_Vector3f* somePoints, const float* someRadii, int aCount, float aMoveAreaRadius, int aStance,
                float aMoveAreaX, float aMoveAreaZ);
  bool HoldCommandPointArea(int anA, int aB, int aC);
  bool StrategicMapCreateOrder(int anOrderId, const KC_Vector3f& aPosition, int aKind);
  void ClearStrategicOrders() { myStrategicOrders.RemoveAll(); }
  // False when no order has that id.
  bool RequestAccepted(int anOrderId, int aTeam);
  bool AddKillZone(const KC_Vector3f& aPosition, float aRadius, float anExpiry);
  bool SetKillZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount);
  bool SetTAZones(const KC_Vector3f* somePoints, const float* someRadii, int aCount);
  // The state of the building with that id; false without such a building.
  bool BuildingDamaged(int32_t aBuildingId, int aState);
  bool BallisticShot(int aShooterType, int aValue);
  // The unit's special-ability state; false for a unit the data does not know.
  bool SpecialAbilityPending(int aUnitId, int anAbilityId);
  bool ResetSpecialAbility(int aUnitId, int anAbilityId);
  bool EnableSpecialAbility(int aUnitId, int anAbilityId);
  void RegisterTypeRecord(SY_CAI_TypeEntry* anEntry);
  const CAI_GrowingArray<SY_CAI_TypeEntry*>& GetTypeRecords() const { return myTypeRecords; }
  // The AI buildings (not owned), looked up by id.
  void SetBuildings(SY_CAI_BuildingContainer* someBuildings) { myBuildings = someBuildings; }
  SY_CAI_Building* FindBuilding(int32_t anId) const;

  // The team factors every bot of the match shares.
  static float ourTeamFactors[3];

  bool myBuyFlag = true;
  bool myTAUseDisabledFlag = false;
  bool myInfantryEnterBuildingsFlag = true;
  float myPlayerPoints = 0;
  float myMaxPoints = 0;
  float myCurrentPoints = 0;
  float myHonors = 0;
  float myBalanceFactor = 1.0f;
  int myRole = 0;
  CAI_GrowingArray<HoldOrder*> myHoldOrders{0, 8};
  CAI_GrowingArray<StrategicOrder> myStrategicOrders{0, 8};
  CAI_GrowingArray<KC_Vector3f> myKillZonePositions{0, 8};
  CAI_GrowingArray<float> myKillZoneRadii{0, 8};
  CAI_GrowingArray<float> myKillZoneExpiries{0, 8};
  CAI_GrowingArray<KC_Vector3f> myTAZonePositions{0, 8};
  CAI_GrowingArray<float> myTAZoneRadii{0, 8};
  CAI_GrowingArray<ArtilleryShot> myArtilleryShots{0, 8};

private:
  CAI_GrowingArray<SY_CAI_TypeEntry*> myTypeRecords{0, 8};
  SY_CAI_BuildingContainer* myBuildings = nullptr;
  SY_CAI_TerrainData* myTerrainData;
  CAI_GrowingArray<SY_CAI_GameUnit*> myUnits[NUM_STANDINGS];
  CAI_GrowingArray<SY_CAI_Platoon*> myPlatoons;
};
