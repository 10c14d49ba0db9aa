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

private:
  SY_CAI_TerrainData* myTerrainData;
  CAI_GrowingArray<SY_CAI_GameUnit*> myUnits[NUM_STANDINGS];
  CAI_GrowingArray<SY_CAI_Platoon*> myPlatoons;
};
