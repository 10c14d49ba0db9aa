// One drop-ship spawner of a player: the payload of unit types bought, its
// cost charged in acquisition points, the drop position and rally point, and
// the timing of a drop by the two delays of the "Dropship" definition. The
// flight of the drop ship and the creation of the payload's units are the
// drop-ship code's; the spawner gives it the payload, the places and times.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class SYCO_UnitType;
class SYCO_UnitTypeSet;
class ZAR_Game;
class ZAR_Player;

class ZAR_Spawner : public SYCO_Persistent<ZAR_Spawner>
{
public:
  enum
  {
    SPAWN_SOURCE_SCRIPT = 4,
  };
  typedef KC_GrowingArray<const SYCO_UnitType*> UnitTypes;

  // aGame gives the unit types, the time and the kind of match.
  ZAR_Spawner(uint32_t aKey, ZAR_Game* aGame, ZAR_Player* anOwner, bool aCostDisabledFlag, int aPythonKey,
              bool aScriptedFlag, bool aCreatedByScriptFlag);
  ZAR_Spawner(const ZAR_Spawner&) = delete;
  ZAR_Spawner& operator=(const ZAR_Spawner&) = delete;

  // A new payload, charged unless the cost is disabled. A refused payload
  // (a drop under way, a type the rules forbid, too few points, a failed
  // charge) leaves the old payload and the points as they were.
  bool SetPayload(const UnitTypes& someTypes);
  int GetPayloadCost(const UnitTypes& someTypes) const;
  bool StartSpawn();
  // A drop under way is called off and its cost refunded; false otherwise.
  bool Cancel();
  // With aCheckZoneFlag: whether the position lies in a deployment zone of
  // the spawner's side (false without one).
  bool SetSpawnPosition(const KC_Vector3f& aPosition, bool aCheckZoneFlag);
  void SetRallyPoint(const KC_Vector3f& aPosition);
  void SetTeam(int aTeam) { myTeam = aTeam; }
  int GetTeam() const { return myTeam; }
  const KC_Vector3f& GetSpawnPosition() const { return mySpawnPosition; }
  const KC_Vector3f& GetRallyPointDiff() const { return myRallyPointDiff; }
  float GetTimeUntilSpawn() const;
  void EnableSpawner(bool anEnabledFlag);
  // The delays of a drop; the "Dropship" definition gives them when the
  // match's spawner definitions have one.
  void SetDelays(float aBeforeSpawn, float anAfterSpawn);
  // Reads the delays; drops the payload and any drop.
  void ResetTiming();
  // The timing of a new spawner: a loading game keeps what it saved.
  void PrepareTiming();
  // The landing: once the spawn time is reached the payload's units are made
  // for the owner in rows of four around the spawn position, and the drop
  // is over (paid for: nothing is refunded after it). The number made.
  int Update();
  // Appends each payload entry's type value.
  void CollectPayloadTypes(KC_GrowingArray<int>& aList) const;

  const UnitTypes& GetPayload() const
  {
    ResolveLoadedPayload();
    return myPayload;
  }
  int GetLastCost() const { return myLastCost; }
  float GetSpawnTime() const { return mySpawnTime; }
  float GetNextSpawnAvailableTime() const { return myNextSpawnAvailableTime; }
  float GetDelayBeforeSpawn() const { return myDelayBeforeSpawn; }
  float GetDelayAfterSpawn() const { return myDelayAfterSpawn; }
  bool IsSpawning() const { return myIsSpawningFlag; }
  bool IsEnabled() const { return myIsEnabledFlag; }
  bool IsCostDisabled() const { return myCostDisabledFlag; }
  int GetSpawnSource() const { return mySpawnSource; }
  int GetPythonKey() const { return myPythonKey; }
  bool IsScripted() const { return myScriptedFlag; }
  // A drop is pending for the owner between a start and a cancel.
  bool IsDropPending() const { return myDropPendingFlag; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  void ReadDelays();
  float Now() const;
  // A player's own spawner loads before the match has its unit types: the
  // saved names wait until the types are there.
  void ResolveLoadedPayload() const;
  const SYCO_UnitTypeSet* UnitTypeSet() const;

  ZAR_Game* myGame;
  SYCO_UnitTypeSet* myUnitTypes;
  mutable UnitTypes myPayload;
  mutable KC_GrowingArray<uint32_t> myLoadedPayload;
  float myDelayAfterSpawn;
  float myDelayBeforeSpawn;
  int myLastCost;
  int myPythonKey;
  int myTeam;
  float myNextSpawnAvailableTime;
  float mySpawnTime;
  KC_Vector3f mySpawnPosition;
  KC_Vector3f myRallyPointDiff;
  ZAR_Player* myOwner;
  bool myIsSpawningFlag;
  bool myIsEnabledFlag;
  bool myCostDisabledFlag;
  bool myScriptedFlag;
  int mySpawnSource;
  bool myDropPendingFlag;
};
SYCO_DECLARE_PERSISTENT(ZAR_Spawner)
