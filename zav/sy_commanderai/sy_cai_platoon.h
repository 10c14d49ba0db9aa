// A platoon: a group of the bot's squads working on one mission at a time.
// The platoon keeps the books on its units (by id, squad and creation time),
// the one commanded unit per squad, the transporters carrying its squads,
// its mission and the analysis of it; it answers questions about its units
// and turns the wishes of its current state into orders (single moves,
// rides, movement groups, facing orders). The state (SY_CAI_Platoon_State)
// decides what to do; the platoon owns it.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_missiondataset.h"
#include "sy_cai_platoon_enemyanalysis.h"
#include "sy_cai_transportrelation.h"

#include <cstdint>
#include <vector>

class SY_CAI_Blackboard;
class SY_CAI_CommanderAI_Data;
class SY_CAI_EnemyGroup;
class SY_CAI_GameUnit;
class SY_CAI_GameWrapper;
class SY_CAI_Platoon_State;
class SY_CAI_PlatoonTargetAreaMapWrapper;
class SY_CAI_GridMapper;
class SY_CAI_Zone;
struct SY_CAI_MiniZone;
class Zek;

// What a platoon asks of the game beyond its unit records: the clock, the
// ground (blocked cells, terrain regions, heights, buildings, the playable
// area in world units), the transport and group orders, and the debug texts.
// The match supplies one over its game wrapper, terrain analysis and
// attack-position database; the tests supply an arena. Without one the
// platoon sees open ground of region 1 and gives no group orders.
class SY_CAI_PlatoonGame
{
public:
  virtual ~SY_CAI_PlatoonGame() {}
  virtual float Now() const = 0;
  // In [0, 1).
  virtual float Random() = 0;
  virtual bool IsBlocked(const KC_Vector3f& aPosition, int aPathType) const = 0;
  // 0 outside the grid or in no region.
  virtual int GetTerrainId(int aPathType, const KC_Vector3f& aPosition) const = 0;
  virtual float GetInvisibleY(float anX, float aZ) const = 0;
  // The position itself when valid for the region and path type, else the
  // first valid one near it; (-1, -1) when there is none.
  virtual KC_Vector2f FindValidPosition(const KC_Vector3f& aPosition, int aTerrainId, int aPathType) const = 0;
  // -1 where there is no building.
  virtual int GetBuildingIndex(float anX, float aZ) const = 0;
  // (-1, -1, -1) for an unknown building.
  virtual KC_Vector3f GetBuildingPosition(int aBuildingId) const = 0;
  // Minimum x, minimum z, maximum x, maximum z, in world units.
  virtual void GetPlayableArea(float& aMinX, float& aMinZ, float& aMaxX, float& aMaxZ) const = 0;
  virtual bool LoadSquad(int aTransporterId, int aSquadId) = 0;
  virtual void UnloadAll(int aTransporterId) = 0;
  // True when the game takes the unit into the building.
  virtual bool EnterBuilding(SY_CAI_GameUnit* aUnit, int aBuildingId) = 0;
  // One destination per unit; a heading of -1 leaves each unit facing its
  // way of travel.
  virtual void OrderGroupMove(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits,
                              const CAI_GrowingArray<KC_Vector3f>& someDestinations, float aStartTime,
                              float aHeading) = 0;
  // Whether a unit sits in a transporter, and whether a transporter carries
  // anything.
  virtual bool IsLoaded(const SY_CAI_GameUnit& aUnit) const = 0;
  virtual bool HasCargo(const SY_CAI_GameUnit& aUnit) const = 0;
  virtual void SetPlatoonLabel(int aPlatoonId, const char* aText) = 0;
  virtual void SetPlatoonMessage(int aPlatoonId, const char* aText) = 0;
  // Whether the segment between two points hits the terrain; open ground
  // unless the game says otherwise.
  virtual bool IsSegmentBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo) const
  {
    (void)aFrom;
    (void)aTo;
    return false;
  }
};

class SY_CAI_Platoon
{
public:
  typedef CAI_GrowingArray<SY_CAI_GameUnit*> UnitList;

  enum
  {
    // The unit category of infantry.
    CATEGORY_INFANTRY = 0,
    MAX_GROUP_SLOTS = 150,
    SLOT_ROUNDS = 50,
  };

  // Constructs a platoon with the blackboard and the game wrapper and runs
  // Init; null (the platoon deleted) when Init fails. aGame may be null.
  static SY_CAI_Platoon* Create(SY_CAI_CommanderAI_Data* aData, const Zek* anAIDefinition,
                                SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper,
                                SY_CAI_PlatoonGame* aGame = nullptr);

  SY_CAI_Platoon(SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper);
  // A bare platoon over the data record: no blackboard, wrapper or state
  // (for the unit table and the save game).
  explicit SY_CAI_Platoon(SY_CAI_CommanderAI_Data* aData);
  ~SY_CAI_Platoon();
  SY_CAI_Platoon(const SY_CAI_Platoon&) = delete;
  SY_CAI_Platoon& operator=(const SY_CAI_Platoon&) = delete;

  // False (logged) for a null data record, an AI definition without a
  // loadable constants document, or a state or map wrapper that cannot be
  // made.
  bool Init(SY_CAI_CommanderAI_Data* aData, const Zek* anAIDefinition);

  // How a platoon makes its Idle state and deletes a state; the state
  // classes set these. Without them a platoon has no state.
  struct StateHooks
  {
    SY_CAI_Platoon_State* (*myMakeIdle)(SY_CAI_CommanderAI_Data*, SY_CAI_GameWrapper*, SY_CAI_Platoon*);
    void (*myDelete)(SY_CAI_Platoon_State*);
  };
  static void SetStateHooks(const StateHooks& someHooks);
  static StateHooks GetStateHooks();

  // The next platoon id: 0 to 999, then 1001 onwards.
  static int TakeNextPlatoonID();
  // The id the next platoon takes (for tests that count).
  static void SetNextPlatoonID(int anId);

  // ---- Record --------------------------------------------------------------------------------------
  int GetPlatoonID() const { return myPlatoonID; }
  const UnitList& GetUnits() const { return myUnits; }
  int GetNumberOfUnitsToCommand() const { return myUnitsToCommand.Count(); }
  int GetCurrentMissionID() const { return myCurrentMissionID; }
  bool IsActive() const { return myIsActiveFlag; }
  SY_CAI_Platoon_State* GetCurrentState() const { return myCurrentState; }
  SY_CAI_CommanderAI_Data* GetData() const { return myCommanderAiData; }
  SY_CAI_GameWrapper* GetGameWrapper() const { return myGameWrapper; }
  SY_CAI_PlatoonGame* GetGame() const { return myGame; }
  void SetGame(SY_CAI_PlatoonGame* aGame) { myGame = aGame; }
  float Now() const;

  void ClearUnits();
  // Replaces the current state by a new Idle state and returns it.
  SY_CAI_Platoon_State* ResetToIdle();
  // Takes the state (the old one is deleted); for the state switch.
  void SetCurrentState(SY_CAI_Platoon_State* aState);
  // Posts the finished mission (subject 3), drops the mission, back to Idle,
  // "Mission Finished".
  void FinishMission();
  // Drops reserved units and the mission, "No Mission"; the state stays.
  void ClearMission();
  // Posts the analysis with the platoon id (subject 2).
  void PostMissionBid(const SY_CAI_MissionAnalysis& anAnalysis);
  // Bids for the best offered mission whose target still exists; true when
  // a bid was posted (a best value of 0 still bids).
  bool MakeMissionBid();

  // ---- Tick and mission hand-over -----------------------------------------------------------------
  // One platoon tick: without a mission a bid and a fresh Idle state; with
  // one the state switch, the refreshed analysis posted for the brain, the
  // area blocking and the current state's orders. True when the platoon has
  // no units, else the state's result.
  bool Update();
  // The link to the data's blocked-area holder; null while the data has no
  // attack-position database.
  SY_CAI_GridMapper* GetInfluenceGridMapper();
  // The state that carries out the held mission, or the end of the mission
  // when its target is gone or no longer of the expected kind.
  void SelectState();
  // Refreshes the mission from the brain's missions in progress (an enemy
  // group mission takes the group's present members) and analyses it.
  SY_CAI_MissionAnalysis AssesSituation();
  // The brain's hand-over to a platoon without a mission; the state stays
  // until the next Update.
  void SetMission(const SY_CAI_MissionDataSet& aMission);
  // The switch logs each state that is not available once per process.
  static void ResetStateLogForTests();
  static int CountStatesLoggedForTests();

  // ---- Unit bookkeeping ------------------------------------------------------------------------------
  bool AddUnit(SY_CAI_GameUnit* aUnit, bool anIsReplacementUnit);
  bool AddUnit(SY_CAI_GameUnit* aUnit) { return AddUnit(aUnit, false); }
  bool HasUnit(int anId) const;
  bool HasUnit(const SY_CAI_GameUnit* aUnit) const;
  // Whether a unit of the platoon has the squad id.
  bool HasSquad(int aSquadId) const;
  // The unit's squad id; -1 when the id is not there.
  int RemoveUnitRecord(int anId);
  // The squad id when the unit was its squad's commanded unit or
  // transporter, else -1.
  int RemoveUnit(int anId, bool aKeepValue = false);
  void RemoveReservedUnit(int anId);
  void ReselectSquadCommanders(const CAI_GrowingArray<int>& someSquadIds);
  void UpdateMyUnits();
  // The per-tick entry: the reconciliation, the relation checks (a relation
  // whose units vanished is dropped and logged), the engageable enemies.
  bool UpdateUnits();
  void SetSquadIdle(int aSquadId);
  // SetSquadIdle for the squad of each of someUnits in turn.
  void SetSquadsIdle(const UnitList& someUnits);

  // ---- Queries ---------------------------------------------------------------------------------------
  KC_Vector3f GetMeanPosition() const;
  void GetWeightedCenter(KC_Vector2f& aCenter, float& aTotalStrength) const;
  int FindNearestCommandedUnitIndex(float anX, float aZ) const;
  int FindNearestCommandedUnit(const KC_Vector3f& aPoint, KC_Vector3f& aPosition) const;
  bool IsAnyCommandedUnitNear(const CAI_GrowingArray<KC_Vector2f>& somePoints) const;
  bool FindNearestOwnLandingZone(KC_Vector2f& aPoint) const;
  bool CanAnyUnitTarget(int aTargettingType) const;
  bool CanTarget(int aTargettingType) const;
  bool HasStraightLineUnit() const;
  bool HasHealer() const;
  int GetMainTargettingType() const;
  int GetPathType() const;
  float GetSpeed() const;
  float GetLargestAttackRange() const;
  float GetLargestMaxRange() const;
  float GetSmallestMaxRange() const;
  float GetLargestStraightLineRange() const;
  float GetStraightLineStrengthInRange(float aDistance) const;
  float GetTotalStrength() const;
  float GetMeanSquaredStrength() const;
  float GetMeanSpeedToRangeRatio() const;
  int GetTotalHealerRating() const;
  float GetAlliedStrengthAtTarget(const SY_CAI_MissionDataSet& aMission) const;
  // Whether the target of an offered mission still exists: the victory
  // location still has the owner the mission needs, the enemy group or the
  // objective is still known; areas always do.
  bool IsMissionValid(const SY_CAI_MissionDataSet& aMission) const;
  // The two sides around a mission target rated against each other, per
  // targetting type: each unit by how it fares against the opposing units
  // that can attack its type; infantry counts a sixth, forest cover for
  // infantry and air 1.5, enemies in places long unseen less.
  bool RateForces(const UnitList& someEnemies, const UnitList& someFriends, float someFriendlyRatings[3],
                  float someEnemyRatings[3]) const;
  // 1.5 for infantry and air in forest, else 1.
  static float GetTerrainFactor(const SY_CAI_GameUnit& aUnit);
  // The enemy's fire power by the targetting type it can attack and its
  // toughness by its own targetting type, into the request; all zero without
  // a mission.
  // Rebuilds the enemies the platoon could fight now (close to one of its
  // units that can target them) and those in a unit's weapon range and line
  // of sight; enemies riding in transporters are left out.
  void UpdateEngageableEnemies();
  void AnalyzeEnemies(SY_CAI_TroopRequest& aRequest) const;
  // Compares the platoon and the friendly forces near each enemy group with
  // the group, keeps the smoothed pressure and marks the groups the platoon
  // cannot stand up to: one threat area per group and type into the list
  // (which must be empty), one circle per member, merged, into the
  // navigation meshes (or aSink when given). Allied ids name units of other
  // bots of the side that always count as near.
  void BlockAreasForEnemyGroups(CAI_GrowingArray<SY_CAI_BlockedArea>& someAreas,
                                const CAI_GrowingArray<uint16_t>& someAlliedIds,
                                SY_CAI_BlockingCircles::Sink* aSink = nullptr);
  float GetPathDistanceToZone(const SY_CAI_Zone& aZone) const;
  float GetPathDistanceToOccupyZone(const SY_CAI_Zone& aZone) const;
  const SY_CAI_MiniZone* GetPerimeterPointNearestByPath(const SY_CAI_Zone& aZone, float& aDistance) const;
  int FindPerimeterPointNearestToUnit(const SY_CAI_Zone& aZone, const SY_CAI_GameUnit& aUnit) const;
  int FindPerimeterPointNearestByPath(const CAI_GrowingArray<const SY_CAI_MiniZone*>& somePoints,
                                      const UnitList& someUnits) const;
  int FindPerimeterPointNearestByPath(const CAI_GrowingArray<const SY_CAI_MiniZone*>& somePoints) const;
  float GetTravelEstimateToZone(const SY_CAI_Zone& aZone, float& aDistance, int aMissionType) const;
  float GetTravelEstimateToZone(const SY_CAI_Zone& aZone, int aMissionType) const;
  float GetTravelEstimateToMissionUnits(const SY_CAI_MissionDataSet& aMission, float& aDistance) const;
  // One position per unit, in unit order; false for no positions. Each unit
  // takes its nearest position however far, then units move from crowded
  // positions to empty ones until each holds at least its share.
  bool MatchPositionsToUnits(const CAI_GrowingArray<KC_Vector3f>& somePositions, const UnitList& someUnits,
                             CAI_GrowingArray<KC_Vector3f>& anAssigned) const;
  bool MatchPositionsToUnits(const CAI_GrowingArray<KC_Vector2f>& somePositions, const UnitList& someUnits,
                             CAI_GrowingArray<KC_Vector3f>& anAssigned) const;
  // The same over perimeter points, giving indices into the points.
  bool AssignUnitsToPerimeterPoints(const CAI_GrowingArray<SY_CAI_MiniZone*>& somePoints, const UnitList& someUnits,
                                    CAI_GrowingArray<int>& anIndices) const;
  bool AssignUnitPositionsToIndices(const CAI_GrowingArray<KC_Vector3f>& somePositions, const UnitList& someUnits,
                                    CAI_GrowingArray<int>& anIndices) const;
  void AttackUnitWithAll(SY_CAI_GameUnit* aTarget);

  // ---- Transports ------------------------------------------------------------------------------------
  void StartTransport(SY_CAI_GameUnit* aTransporter, int aSquadId, float anX, float aY, float aZ);
  void SetTransportTargetMoveToPosition(const KC_Vector3f& aPosition, int aSquadId);
  void AbortTransportRelation(int aTransporterId);
  void AbortTransportRelation(const SY_CAI_GameUnit* aTransporter);
  void ReleaseAllTransports();
  void RefreshTransportRelations();
  bool IsSquadTransported(const SY_CAI_GameUnit* aUnit) const;
  // The relation carrying the squad, or null.
  SY_CAI_TransportRelation* FindTransportRelationBySquad(int aSquadId);
  SY_CAI_GameUnit* FindFreeTransporter(const SY_CAI_GameUnit* aUnit) const;
  bool OrderSquadIntoBuilding(SY_CAI_GameUnit* aUnit, int aBuildingId);
  // The per-tick transport step (load, drive, unload, finish).
  void UpdateTransportRelations();

  // ---- Moves -----------------------------------------------------------------------------------------
  void MoveUnitsTo(const UnitList& someUnits, const KC_Vector3f& aPosition);
  void MoveUnitTo(SY_CAI_GameUnit* aUnit, const KC_Vector3f& aPosition);
  void MoveUnitGroup(const KC_Vector3f& aPosition, const UnitList& someUnits);
  void MoveTransporterTo(SY_CAI_GameUnit* aTransporter, const KC_Vector3f& aPosition);
  void MoveUnitToPosition(SY_CAI_GameUnit* aUnit, const KC_Vector3f& aPosition, bool anAsGroup);
  // The two entries of the states; the extra switch changes nothing.
  void MoveUnitToPosition(SY_CAI_GameUnit* aUnit, const KC_Vector3f& aPosition, bool anAsGroup, bool aSwitch);
  void FaceSquadTowards(const KC_Vector3f& aPosition, SY_CAI_GameUnit* aUnit);
  KC_Vector3f GetGroupReferencePosition() const;
  // Where an air-escort or anti-air platoon circles; the mission's target
  // positions for other missions.
  CAI_GrowingArray<KC_Vector2f> GetSupportPositions() const;
  // The target positions (x, z) of the platoon's own mission.
  void GetMissionTargetPositions(CAI_GrowingArray<KC_Vector2f>& anOut) const;
  // Appends a mission's target positions (x, z) and sets its target radius;
  // a negative radius means the mission has no target.
  void GetMissionTargetPositions(const SY_CAI_MissionDataSet& aMission, CAI_GrowingArray<KC_Vector2f>& anOut,
                                 float& aRadius) const;
  // The circle a mission works on when it is carried out as an area: a map
  // area as given, a victory location round its centre with its radius, an
  // enemy group round its centre; false when the target has no such circle.
  bool GetMissionAreaCircle(const SY_CAI_MissionDataSet& aMission, KC_Vector2f& aCentre, float& aRadius) const;
  // The friendly strength within 150 of the mission's target; sets the enemy
  // strength there and lists the enemies counted. A target off the map has
  // no forces: -1, enemy strength 0, no enemies.
  float GetForcesAtTarget(const SY_CAI_MissionDataSet& aMission, float& anEnemyStrength,
                          UnitList& someEnemies) const;
  float GetStrengthAtTarget(const SY_CAI_MissionDataSet& aMission, float& anEnemyStrength) const;
  float RateSides(const UnitList& someEnemies, const UnitList& someFriends, float& anEnemyStrength) const;
  // The strength the platoon brings: its unreserved units, and for an
  // objective mission the objective's garrison.
  float GetOwnStrength(const SY_CAI_MissionDataSet& aMission) const;
  // This platoon's rating of a mission; a negative value means the platoon
  // does not take it.
  SY_CAI_MissionAnalysis AnalyzeMission(const SY_CAI_MissionDataSet& aMission) const;
  // Inside the playable area (the world extent when that is not set).
  bool IsInsideMapExtent(float anX, float aZ) const;

  // Unit facts the platoon's rules read.
  static bool IsInfantry(const SY_CAI_GameUnit& aUnit);
  static bool IsActivitySource(const SY_CAI_GameUnit& aUnit);
  static bool IsTransporterType(const SY_CAI_GameUnit& aUnit);
  static float GetStrength(const SY_CAI_GameUnit& aUnit);
  // The heading of a direction in [0, 2pi).
  static float HeadingOf(const KC_Vector3f& aDirection);

  // ---- Fields ----------------------------------------------------------------------------------------
  int myPlatoonID;
  UnitList myEngageableEnemies;
  UnitList myEnemiesInFireRange;
  UnitList myEnemiesInAttackRange;
  SY_CAI_MissionDataSet myMission;
  UnitList myUnits;
  UnitList myUnitsToCommand;
  UnitList myUnitsTransporters;
  CAI_GrowingArray<int> myUnitsToCommandIds;
  CAI_GrowingArray<int> myUnitsTransportersIds;
  CAI_GrowingArray<float> myUnitsCreationTimestamp;
  SY_CAI_Platoon_State* myCurrentState;
  CAI_GrowingArray<SY_CAI_TransportRelation> myTransportRelations;
  SY_CAI_PlatoonTargetAreaMapWrapper* myTargetAreaMapWrapper;
  float myPlatoonEngageSucessProbability;
  CAI_GrowingArray<int> myUnitsSquadIds;
  CAI_GrowingArray<uint16_t> myUnitIDs;
  SY_CAI_Blackboard* myBlackboard;
  SY_CAI_GameWrapper* myGameWrapper;
  SY_CAI_CommanderAI_Data* myCommanderAiData;
  bool myIsActiveFlag;
  bool myMissionTargetOpen[3];
  float myPlatoonDeviationWillingness;
  float myDefendFitnessDistanceNormalisationValue;
  float myGroupSpacingX;
  float myGroupSpacingZ;
  int myPreviousEngageableEnemyCount;
  SY_CAI_MissionAnalysis myMissionAnalysis;
  int myCurrentMissionID;
  float myFitnessMaxValue;
  float myAttackFitnessDistanceNormalisationValue;
  KC_Vector3f myMissionTargetPosition;
  float myEnemyPressure[3];
  int mySlowUpdateCounter;
  int myStateMissionID;
  float myRallyAreaWidth;
  float myReactionTimeToEnemyMovement;
  int myFastUpdateCounter;
  UnitList myTransportUnitsToIdle;
  // The resolution of the influence grid from the constants document.
  int myInfluenceMapResolution;
  // Not owned; may be null.
  SY_CAI_PlatoonGame* myGame;
  bool myPreviousMissionTargetOpen[3];
  // This update's blocked circles (per targetting type) and threat areas.
  CAI_GrowingArray<SY_CAI_BlockedArea> myBlockedCircles;
  // The link to the blocked-area holder (the attack-position database's
  // blocked circles): emptied at the start of every update, refilled with
  // this platoon's circles. Owned; made once the data has a database.
  SY_CAI_GridMapper* myInfluenceGridMapper = nullptr;
  CAI_GrowingArray<SY_CAI_BlockedArea> myThreatAreas;
  // The hold positions of a single-player hold state while it lives (not
  // owned); null otherwise.
  const CAI_GrowingArray<KC_Vector2f>* myHoldPositions = nullptr;
  // The last mission whose target was reported as unusable by the analysis,
  // so that a held mission is reported once, not on every tick.
  mutable int myReportedTargetMissionID = -1;

private:
  SY_CAI_MissionAnalysis AnalyzeTargetMission(const SY_CAI_MissionDataSet& aMission) const;
  // Logs aText for a mission once (see myReportedTargetMissionID).
  void ReportMissionTarget(const SY_CAI_MissionDataSet& aMission, const char* aText) const;
  SY_CAI_MissionAnalysis AnalyzeBackupMission(const SY_CAI_MissionDataSet& aMission) const;
  SY_CAI_MissionAnalysis AnalyzeHealingMission(const SY_CAI_MissionDataSet& aMission) const;
  SY_CAI_MissionAnalysis AnalyzeFireSupportMission(const SY_CAI_MissionDataSet& aMission) const;
  SY_CAI_MissionAnalysis AnalyzeKillFrenzyMission(const SY_CAI_MissionDataSet& aMission) const;
  SY_CAI_MissionAnalysis AnalyzeAntiAirMission(const SY_CAI_MissionDataSet& aMission) const;
  void MoveUnitGroup(const KC_Vector3f& aPosition, const UnitList& someUnits, bool aSquadPass,
                     bool anIncludeTransporting);
  int TerrainIdOf(const KC_Vector3f& aPosition, int aPathType) const;
  bool IsBlockedFor(const KC_Vector3f& aPosition, int aPathType) const;
  void SendMessage(const char* aText);
  void ShareBlockedCircles();
  void BlockEnemyGroupAreas();
  void SwitchToMissionState(int aState);
  // Whether the brain lists the held enemy-group mission in progress; the
  // group of that post's ids, or null.
  bool IsMissionInProgress(int aMissionType, SY_CAI_EnemyGroup*& aGroup) const;
  // Whether somebody still asks for the held support mission on its
  // victory location.
  bool IsRequestStillWanted(bool anAirCoverRequired) const;
  void CheckListInvariants() const;
  bool RemoveVanishedRelations();

  // The lists a group move works in: one set for the move, one for the
  // squad moves it makes inside it. Kept so that a move reuses their storage.
  struct GroupMoveScratch
  {
    GroupMoveScratch()
    {
      myMovers.Init(8, 8);
      mySlots.Init(8, 8);
      myLone.Init(8, 8);
      myDestinations.Init(8, 8);
      myOne.Init(1, 4);
      mySquad.Init(6, 6);
      myVehicles.Init(3, 3);
      myFacing.Init(6, 6);
      myFacingPositions.Init(6, 6);
    }
    UnitList myMovers;
    CAI_GrowingArray<KC_Vector3f> mySlots;
    UnitList myLone;
    CAI_GrowingArray<KC_Vector3f> myDestinations;
    // The single unit MoveUnitToPosition moves as a group.
    UnitList myOne;
    // A mover's squad mates (the move's set only).
    UnitList mySquad;
    // The units MoveUnitsTo moves as a group, and the squad FaceSquadTowards
    // turns with its positions (the move's set only).
    UnitList myVehicles;
    UnitList myFacing;
    CAI_GrowingArray<KC_Vector3f> myFacingPositions;
  };
  GroupMoveScratch myGroupMoveScratch[2];
  // The positions, choices, counts and speeds the matching of units to
  // positions works in, kept so that a match reuses their storage.
  struct BalanceScratch
  {
    BalanceScratch() { myPositions.Init(8, 8); }
    CAI_GrowingArray<KC_Vector3f> myPositions;
    std::vector<int> myChoice;
    std::vector<int> myCount;
    std::vector<float> mySpeed;
  };
  mutable BalanceScratch myBalanceScratch;
};
