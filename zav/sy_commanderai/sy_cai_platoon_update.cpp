// The platoon's tick: the state switch for the mission it holds, the fresh
// analysis of that mission for the brain, the blocking of the areas around
// enemy groups it cannot stand up to, and the current state's orders. Also
// the two ways a mission reaches a platoon: its own bid and the brain's
// hand-over.
#include "sy_cai_platoon.h"

#include "sy_cai_gridmapper.h"

#include "kc_debug.h"
#include "sy_cai_attackpositiondb.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_platoon_state.h"
#include "sy_cai_platoon_state_aa_support.h"
#include "sy_cai_platoon_state_air_escort.h"
#include "sy_cai_platoon_state_area_backup.h"
#include "sy_cai_platoon_state_attack_area.h"
#include "sy_cai_platoon_state_break_area.h"
#include "sy_cai_platoon_state_capture_area.h"
#include "sy_cai_platoon_state_defend_area.h"
#include "sy_cai_platoon_state_fire_support.h"
#include "sy_cai_platoon_state_healing_support.h"
#include "sy_cai_platoon_state_hold_area_sp.h"
#include "sy_cai_platoon_state_hold_area_wrapper.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "zavo_navmeshmanager.h"

#include <cmath>

namespace
{
// The states that carry out the missions, in the order of the switch.
enum MissionState
{
  // The values index locStateNames and locStateLogged, so a new state goes in before
  // NUM_MISSION_STATES and needs its name at the same position in the table.
  STATE_BREAK_AREA,
  STATE_ATTACK_AREA,
  STATE_AIR_ESCORT,
  STATE_CAPTURE_AREA,
  STATE_DEFEND_AREA,
  STATE_FIRE_SUPPORT,
  STATE_HEALING_SUPPORT,
  STATE_AREA_BACKUP,
  STATE_AA_SUPPORT,
  STATE_HOLD_AREA_WRAPPER,
  STATE_HOLD_AREA_SP,
  NUM_MISSION_STATES
};

// Must keep the order of MissionState: STATE_CAPTURE_AREA is 3 and picks the fourth name. The
// names are used only in the log line of SwitchToMissionState.
const char* const locStateNames[NUM_MISSION_STATES] = {
  "SY_CAI_Platoon_State_Break_Area",      "SY_CAI_Platoon_State_Attack_Area",
  "SY_CAI_Platoon_State_Air_Escort",      "SY_CAI_Platoon_State_Capture_Area",
  "SY_CAI_Platoon_State_Defend_Area",     "SY_CAI_Platoon_State_Fire_Support",
  "SY_CAI_Platoon_State_Healing_Support", "SY_CAI_Platoon_State_Area_Backup",
  "SY_CAI_Platoon_State_AA_Support",      "SY_CAI_Platoon_State_Hold_Area_Wrapper",
  "SY_CAI_Platoon_State_Hold_Area_SP",
};

// Shared by all platoons, so a state that cannot be made is logged once for the whole process and
// not once per platoon or per update.
bool locStateLogged[NUM_MISSION_STATES] = {};

// The circles of one platoon's area blocking: into the navigation meshes
// and into the platoon's own list, which its states test against.
struct PlatoonBlockingSink : SY_CAI_BlockingCircles::Sink
{
  // The sink keeps a reference to the list and a bare pointer to the mapper. It owns neither and
  // must not outlive them; BlockEnemyGroupAreas uses it as a local for one call.
  PlatoonBlockingSink(CAI_GrowingArray<SY_CAI_BlockedArea>& someCircles, SY_CAI_GridMapper* aMapper)
    : myCircles(someCircles), myMapper(aMapper)
  {
  }
  // Path blocking goes to the navigation meshes alone. The list and the mapper are filled by
  // AddBlockedCircle, so the two calls keep separate records.
  void BlockPath(float aRadius, float anX, float aZ, int aPathType) override
  {
    SY_CAI_BlockingCircles::BlockInNavMeshes(aRadius, anX, aZ, aPathType);
  }
  void AddBlockedCircle(float anX, float aZ, int aTargettingType, float aRadius) override
  {
    SY_CAI_BlockedArea a = {};
    a.myX = anX;
    a.myZ = aZ;
    a.myRadius = aRadius;
    // The key holds the targetting type, which locInsideAny compares before it measures any
    // distance.
    a.myKey = aTargettingType;
    myCircles.Add(a);
    // The mapper is null when the platoon has no attack position database; the circle then goes
    // into the list alone.
    if (myMapper)
      myMapper->AddBlockedCircle(KC_Vector3f(anX, 0.0f, aZ), aTargettingType, aRadius);
  }
  CAI_GrowingArray<SY_CAI_BlockedArea>& myCircles;
  SY_CAI_GridMapper* myMapper;
};

// Tests a point against the circles of one targetting type, on squared distances to avoid the
// root. A circle at (100, 50) with radius 20 and key 1 contains (110, 60) for key 1, as 100 + 100
// < 400, but not for key 0. A point exactly on the rim, such as (120, 50), counts as outside.
bool locInsideAny(const CAI_GrowingArray<SY_CAI_BlockedArea>& someAreas, float anX, float aZ, int aKey)
{
  for (const SY_CAI_BlockedArea& a : someAreas)
  {
    if (a.myKey != aKey)
      continue;
    const float dx = anX - a.myX;
    const float dz = aZ - a.myZ;
    if (dx * dx + dz * dz < a.myRadius * a.myRadius)
      return true;
  }
  return false;
}
}  // namespace

// Clears the process-wide flags, so that one test's failed states do not silence the log line or
// change the count of the next.
void SY_CAI_Platoon::ResetStateLogForTests()
{
  for (bool& b : locStateLogged)
    b = false;
}

int SY_CAI_Platoon::CountStatesLoggedForTests()
{
  int n = 0;
  for (bool b : locStateLogged)
    n += b ? 1 : 0;
  return n;
}

// ---- Tick ------------------------------------------------------------------------------------------

SY_CAI_GridMapper* SY_CAI_Platoon::GetInfluenceGridMapper()
{
  SY_CAI_AttackPositionRelationDBInterface* locHolder =
    myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  if (!locHolder)
    return nullptr;
  if (!myInfluenceGridMapper || myInfluenceGridMapper->GetHolder() != locHolder)
  {
    delete myInfluenceGridMapper;
    float locWorld[2];
    myCommanderAiData->GetWorldSize(locWorld);
    // The resolution is raised to at least 1, so an unset or negative setting still gives a usable
    // value.
    myInfluenceGridMapper = SY_CAI_GridMapper::Create(locHolder, myInfluenceMapResolution > 0 ? myInfluenceMapResolution : 1,
                                                      locWorld[0], locWorld[1]);
  }
  return myInfluenceGridMapper;
}

// Returns true when there are no units or no state to run, otherwise what the state returns. The
// steps depend on their order: the old circles go first, the state switch comes before the
// analysis, and the blocking comes before the target test and the state's orders, which both read
// its circles.
bool SY_CAI_Platoon::Update()
{
  // Runs through 0 to 4, so a given value comes back every fifth update.
  if (++myFastUpdateCounter > 4)
    myFastUpdateCounter = 0;
  // The database's searches of this update see the target-area map
  // through this platoon's view.
  if (myCommanderAiData && myCommanderAiData->myAttackPositionDB)
    myCommanderAiData->myAttackPositionDB->SetTargetAreaMap(myTargetAreaMapWrapper);

  // The circles of the previous platoon's update are dropped: the blocked
  // circles belong to one platoon's update at a time.
  myBlockedCircles.RemoveAll();
  if (SY_CAI_GridMapper* locMapper = GetInfluenceGridMapper())
    locMapper->ClearBlockedCircles();
  // The list, the mapper's circles, the threat areas and the mesh circles are emptied together. If
  // one were kept, the state could be told that a place is open while its paths still avoid it, or
  // the reverse.
  myThreatAreas.RemoveAll();
  if (ZAVO_NavMeshManager* locMeshes = ZAVO_NavMeshManager::GetInstance())
    locMeshes->ClearBlockingCircles();

  // Done ahead of the state switch and the early returns, so the listed transports are idled
  // whether or not the platoon holds a mission.
  for (SY_CAI_GameUnit* u : myTransportUnitsToIdle)
  {
    CAI_ASSERT_TEXT(u != nullptr, "myTransportUnitsToIdle[i]");
    if (!u)
      continue;
    u->Idle();
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  }

  if (myCurrentMissionID != -1)
  {
    // The state switch may change the mission and the state but must leave the unit list alone;
    // the count is compared afterwards to catch a change.
    const int locUnitCount = myUnits.Count();
    SelectState();
    CAI_ASSERT_TEXT(locUnitCount == myUnits.Count(), "unitCount==myUnits.Count()");
    // The switch has just finished the mission. The platoon spends this update in the idle state
    // and bids for a new mission on the next one, in the branch below.
    if (myCurrentMissionID == -1)
    {
      ResetToIdle();
      if (myUnits.Count() == 0 || !myCurrentState)
        return true;
      ShareBlockedCircles();
      return myCurrentState->Update();
    }
  }

  if (myUnits.Count() > 0 && myUnitsToCommand.Count() == 0 && myUnitsTransporters.Count() == 0)
  {
    KC_DEBUG("SY_CAI_Platoon::Update: Platoon units to command not ok setup");
    for (const SY_CAI_GameUnit* u : myUnits)
      KC_DEBUG("SY_CAI_Platoon::Update: Unit id: %i, Unit type: %i", u->GetId(), u->GetTypeId());
    CAI_ASSERT_TEXT(myUnitsToCommand.Count() > 0 || myUnitsTransporters.Count() > 0,
                    "myUnitsToCommand.Count()>0 || myUnitsTransporters.Count()>0");
  }

  // Reached only when the platoon had no mission on entry. Whatever the bid brings, this update
  // still runs the idle state; the state for a new mission is chosen by SelectState on the next
  // update.
  if (myCurrentMissionID == -1)
  {
    MakeMissionBid();
    ResetToIdle();
    if (myUnits.Count() == 0 || !myCurrentState)
      return true;
    ShareBlockedCircles();
    return myCurrentState->Update();
  }

  CAI_ASSERT_TEXT(myUnits.Count() < 300, "myUnits.Count()<300");
  // Runs through 0 to 8 and advances only in updates that get past the mission checks above.
  // SetMission puts it far beyond the limit, so it starts again at 0 here.
  if (++mySlowUpdateCounter > 8)
    mySlowUpdateCounter = 0;

  const int locSquadCount = myUnits.Count();
  // Rebuilt from nothing in each update with a mission, so it holds no enemy that has since left
  // the range.
  myEnemiesInAttackRange.RemoveAll();
  if (myCommanderAiData)
  {
    for (SY_CAI_GameUnit* e : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    {
      for (const SY_CAI_GameUnit* u : myUnits)
      {
        const KC_Vector3f d = e->GetPosition() - u->GetPosition();
        const float r = u->GetAttackRange();
        // Compares squared distances in all three axes, height included. An enemy offset by (3, 0,
        // 4) gives 25: a unit with range 6 reaches it (25 < 36), one with range 5 does not (25 <
        // 25 is false).
        if (d.x * d.x + d.y * d.y + d.z * d.z < r * r)
        {
          myEnemiesInAttackRange.Add(e);
          // One unit in reach is enough; stopping here keeps an enemy from being listed once for
          // each unit that can hit it.
          break;
        }
      }
    }
  }
  CAI_ASSERT_TEXT(locSquadCount == myUnits.Count(), "squadCount==myUnits.Count()");
  // The returned copy is not needed, since the call also stores the result in myMissionAnalysis,
  // which the post below sends.
  AssesSituation();
  CAI_ASSERT_TEXT(locSquadCount == myUnits.Count(), "squadCount==myUnits.Count()");

  // Posted before the test for an empty platoon, so a platoon that holds a mission but has no
  // units still reports what the mission needs.
  if (myCurrentMissionID != -1 && myBlackboard)
  {
    SY_CAI_BlackboardPost locPost(SY_CAI_TROOP_REQUEST_POST);
    locPost.myMissionAnalysis.myAnalysis = myMissionAnalysis;
    locPost.myMissionAnalysis.myPlatoonID = myPlatoonID;
    myBlackboard->AddPost(locPost);
  }

  if (myUnits.Count() == 0)
    return true;

  // Fills myBlockedCircles, which the target test below and the state's update both read, so it
  // has to run before them.
  BlockEnemyGroupAreas();

  CAI_GrowingArray<KC_Vector2f> locTargets(4, 4);
  GetMissionTargetPositions(locTargets);
  // Open: outside this platoon's blocked circles and the database's zones
  // (the avoid areas among them) for the targetting type.
  const SY_CAI_AttackPositionRelationDBInterface* locDB = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  // One pass per targetting type, 0 to 2. Only the first target position is tested, and a mission
  // without a position counts as open for all three types. The y of the 2D position is the map's
  // z.
  for (int t = 0; t < 3; ++t)
  {
    bool locBlocked = false;
    if (locTargets.Count() > 0)
      locBlocked = locInsideAny(myBlockedCircles, locTargets[0].x, locTargets[0].y, t) ||
                   (locDB && locDB->IsInAnyZone(locTargets[0], t));
    myMissionTargetOpen[t] = !locBlocked;
    myPreviousMissionTargetOpen[t] = !locBlocked;
  }
  CAI_ASSERT_TEXT(locSquadCount == myUnits.Count(), "squadCount==myUnits.Count()");
  if (!myCurrentState)
    return true;
  ShareBlockedCircles();
  return myCurrentState->UpdateState();
}

// Hands the state the address of the platoon's own list. It is repeated right before each state
// update because the state object may have been replaced earlier in the same update.
void SY_CAI_Platoon::ShareBlockedCircles()
{
  if (myCurrentState)
    myCurrentState->SetBlockedAreas(&myBlockedCircles);
}

// Does nothing in single player, in the assault and tug-of-war modes, or with the blocking
// parameter off; the circles then stay empty, as Update left them. Otherwise it gathers the units
// that team-mates have sent to the same victory location and passes them to the group blocking
// along with the sink.
void SY_CAI_Platoon::BlockEnemyGroupAreas()
{
  SY_CAI_CommanderAI_Data* d = myCommanderAiData;
  if (!d || d->myIsSinglePlayerGame || !d->myParameters.myShouldBlock ||
      d->myGameMode == SY_CAI_CommanderAI_Data::SY_CAI_Assault ||
      d->myGameMode == SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar)
    return;
  CAI_GrowingArray<uint16_t> locAllied(16, 16);
  if (myMission.myTargetType == SY_CAI_VICTORYLOCATION && d->mySharedBlackboard)
  {
    CAI_GrowingArray<int> locKeys(1, 1);
    locKeys.Add(myMission.myTarget.myVictoryLocationNumber);
    CAI_GrowingArray<SY_CAI_BlackboardPost*> locMessages(8, 8);
    d->mySharedBlackboard->CollectMissionMessages(locKeys, locMessages);
    const int locTeam = myGameWrapper ? myGameWrapper->GetTeam() : -1;
    for (const SY_CAI_BlackboardPost* p : locMessages)
    {
      const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
      // Skips this AI's own messages, those of other teams and fire support missions, so only the
      // units of other AIs on the team are gathered.
      if (m.myAINumber == d->myAINumber || m.myTeam != locTeam || m.myMissionType == SY_CAI_FIRE_SUPPORT)
        continue;
      // The count comes from a message, so it is capped at the size of the id array. A negative
      // count simply skips the loop.
      const int n = std::min<int>(m.myNumberOfUnits, SY_CAI_InterAiMissionMessage::MAX_UNITS);
      for (int i = 0; i < n; ++i)
        locAllied.Add(m.myUnitIds[i]);
    }
  }
  PlatoonBlockingSink locSink(myBlockedCircles, GetInfluenceGridMapper());
  BlockAreasForEnemyGroups(myThreatAreas, locAllied, &locSink);
  if (d->myAttackPositionDB && myThreatAreas.Count() > 0)
    d->myAttackPositionDB->SetBlockedAreas(myThreatAreas);
}

// ---- State switch ----------------------------------------------------------------------------------

void SY_CAI_Platoon::SwitchToMissionState(int aState)
{
  if (myStateMissionID == myMission.myMissionID)
    return;
  SY_CAI_Platoon_State* locState = nullptr;
  if (myGameWrapper)
  {
    switch (aState)
    {
      case STATE_CAPTURE_AREA:
        locState = SY_CAI_Platoon_State_Capture_Area::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_DEFEND_AREA:
        locState = SY_CAI_Platoon_State_Defend_Area::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_BREAK_AREA:
        locState = SY_CAI_Platoon_State_Break_Area::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_AREA_BACKUP:
        locState = SY_CAI_Platoon_State_Area_Backup::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_HEALING_SUPPORT:
        locState = SY_CAI_Platoon_State_Healing_Support::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_ATTACK_AREA:
        locState = SY_CAI_Platoon_State_Attack_Area::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_AIR_ESCORT:
        locState = SY_CAI_Platoon_State_Air_Escort::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_FIRE_SUPPORT:
        locState = SY_CAI_Platoon_State_Fire_Support::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_AA_SUPPORT:
        locState = SY_CAI_Platoon_State_AA_Support::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_HOLD_AREA_WRAPPER:
        locState = SY_CAI_Platoon_State_Hold_Area_Wrapper::Create(myCommanderAiData, *myGameWrapper, this);
        break;
      case STATE_HOLD_AREA_SP:
        locState = SY_CAI_Platoon_State_Hold_Area_SP::Create(myCommanderAiData, *myGameWrapper, this);
        // A script order that cannot be held was logged; it is over.
        if (!locState)
        {
          // Unlike the other states, a scripted hold that cannot be made ends the mission instead
          // of leaving the platoon idle with the mission still held.
          FinishMission();
          return;
        }
        break;
      default:
        break;
    }
  }
  if (locState)
  {
    SetCurrentState(locState);
    return;
  }
  // A state that cannot be made (no game wrapper, a failed Init) leaves the
  // platoon Idle.
  if (aState >= 0 && aState < NUM_MISSION_STATES && !locStateLogged[aState])
  {
    locStateLogged[aState] = true;
    KC_DEBUG("SY_CAI_Platoon::SelectState: %s could not be made, the platoon stays Idle", locStateNames[aState]);
  }
  // The mission itself is not finished here. SelectState then records its id, so later updates
  // with the same mission return at the top and do not try the factory again.
  ResetToIdle();
}

// Looks for the post of the current mission on the platoon's blackboard. True means only that the
// post exists: aGroup is still null when no enemy group matches the target's unit ids, so the
// caller must test both. The mission type is merely asserted and does not change the result.
bool SY_CAI_Platoon::IsMissionInProgress(int aMissionType, SY_CAI_EnemyGroup*& aGroup) const
{
  aGroup = nullptr;
  const SY_CAI_Blackboard::SubjectEntry* locPosts =
    myBlackboard ? myBlackboard->FindSubject(SY_CAI_MISSION_IN_PROGRESS_POST) : nullptr;
  if (!locPosts || !myCommanderAiData)
    return false;
  for (const SY_CAI_BlackboardPost& p : locPosts->myPosts)
  {
    if (p.myMission.myMissionID != myCurrentMissionID)
      continue;
    CAI_ASSERT_TEXT(p.myMission.myMissionType == aMissionType,
                    aMissionType == SY_CAI_BACKUP ? "subject->myPosts[i].myMission.myMissionType==SY_CAI_BACKUP"
                                                  : "subject->myPosts[i].myMission.myMissionType==SY_CAI_ATTACK");
    CAI_ASSERT_TEXT(p.myMission.myTargetType == SY_CAI_ENEMYGROUP,
                    "subject->myPosts[i].myMission.myTargetType==SY_CAI_ENEMYGROUP");
    // Clamped to between 0 and the array's size, so a bad count in the post cannot send the lookup
    // past the id array.
    const int n =
      std::max(0, std::min<int>(p.myMission.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS));
    aGroup = myCommanderAiData->FindEnemyGroupForUnitIds(p.myMission.myTarget.myObjectIDs, n);
    return true;
  }
  return false;
}

// Support missions depend on another player's need, so they live only as long as the shared
// blackboard has an active message from the same team for the same victory location. With
// anAirCoverRequired the message must also ask for air cover. An unknown location or no shared
// blackboard gives false, and the caller then finishes the mission.
bool SY_CAI_Platoon::IsRequestStillWanted(bool anAirCoverRequired) const
{
  const SY_CAI_CommanderAI_Data* d = myCommanderAiData;
  const int v = myMission.myTarget.myVictoryLocationNumber;
  if (!d || !d->FindVictoryLocation(v))
  {
    if (d && !d->myIsSinglePlayerGame)
      CAI_ASSERT_TEXT(d->myGameMode != SY_CAI_CommanderAI_Data::SY_CAI_Domination,
                      "myCommanderAiData->myGameMode!=SY_CAI_CommanderAI_Data::SY_CAI_GameMode::SY_CAI_Domination");
    return false;
  }
  if (myMission.myStrategicMapOrderId >= 0)
  {
    // The strategic-map orders come with the root; until then there are none.
    return false;
  }
  if (!d->mySharedBlackboard)
    return false;
  CAI_GrowingArray<int> locKeys(1, 1);
  locKeys.Add(v);
  CAI_GrowingArray<SY_CAI_BlackboardPost*> locMessages(8, 8);
  d->mySharedBlackboard->CollectMissionMessages(locKeys, locMessages);
  const int locTeam = myGameWrapper ? myGameWrapper->GetTeam() : -1;
  for (const SY_CAI_BlackboardPost* p : locMessages)
  {
    const SY_CAI_InterAiMissionMessage& m = p->myInterAiMissionMessage;
    if (m.myActiveFlag && m.myTeam == locTeam && (!anAirCoverRequired || m.myNeedAirCover) &&
        m.myTargetType == SY_CAI_VICTORYLOCATION && m.myTargetKey == v)
      return true;
  }
  return false;
}

// Runs on every update with a mission, because its grounds can vanish at any time: a location
// changes hands, a group dissolves, a request is withdrawn. Each branch either finishes the
// mission or calls SwitchToMissionState, which acts only for a new mission id.
void SY_CAI_Platoon::SelectState()
{
  SY_CAI_CommanderAI_Data* d = myCommanderAiData;
  if (!d)
    return;
  // Copied before any branch runs, so the chain of tests below keeps judging the same mission even
  // after one branch has finished it.
  const int M = myMission.myMissionType;
  const int T = myMission.myTargetType;
  const int V = myMission.myTarget.myVictoryLocationNumber;

  if (d->myIsSinglePlayerGame && T == SY_CAI_VICTORYLOCATION && !d->FindVictoryLocation(V))
  {
    FinishMission();
    return;
  }
  // Shared by attack and backup missions on enemy groups. The mission needs its post, a matching
  // group and at least one member in that group; lacking any of these it is finished.
  auto locEnemyGroupMission = [&](int aType) {
    SY_CAI_EnemyGroup* g = nullptr;
    if (!IsMissionInProgress(aType, g) || !g || g->myGroupMembers.Count() == 0)
      FinishMission();
    else
      SwitchToMissionState(d->myAIRoleType == 3 ? STATE_AIR_ESCORT : STATE_ATTACK_AREA);
  };

  if (M == SY_CAI_BREAK && T == SY_CAI_VICTORYLOCATION)
  {
    // Ownership decides whether the task still makes sense: a break needs an enemy location, a
    // capture a neutral one and a defence an own one. A platoon whose capture succeeds therefore
    // ends its mission here on a later update.
    if (!d->FindEnemyVictoryLocation(V))
      FinishMission();
    else
      SwitchToMissionState(STATE_BREAK_AREA);
  }
  if (M == SY_CAI_ATTACK)
  {
    if (T == SY_CAI_VICTORYLOCATION)
    {
      // Attacks are made on enemy groups; one on a neutral location is
      // carried out as an attack on the area round the location's centre.
      if (!d->FindNeutralVictoryLocation(V))
        FinishMission();
      else
      {
        // The recorded id still differs only on the mission's first pass, so the message appears
        // once per mission and not on every update.
        if (myStateMissionID != myMission.myMissionID)
          KC_ERROR("SY_CAI_Platoon::SelectState: platoon %d: attack mission %d on victory location %d, the area "
                   "round its centre is attacked",
                   myPlatoonID, myMission.myMissionID, V);
        SwitchToMissionState(STATE_ATTACK_AREA);
      }
    }
    else if (T == SY_CAI_ENEMYGROUP)
      locEnemyGroupMission(SY_CAI_ATTACK);
  }
  if (M == SY_CAI_CAPTURE && T == SY_CAI_VICTORYLOCATION)
  {
    if (!d->FindNeutralVictoryLocation(V))
      FinishMission();
    else
      SwitchToMissionState(STATE_CAPTURE_AREA);
  }
  if (M == SY_CAI_DEFEND && T == SY_CAI_VICTORYLOCATION)
  {
    if (d->FindOwnVictoryLocation(V))
    {
      SwitchToMissionState(STATE_DEFEND_AREA);
      // Set on every update while the location is still owned, also when SwitchToMissionState had
      // nothing to do.
      myIsActiveFlag = true;
    }
    else
      FinishMission();
  }
  if (M == SY_CAI_AIR_ESCORT && T == SY_CAI_VICTORYLOCATION)
  {
    if (IsRequestStillWanted(true))
      SwitchToMissionState(STATE_AIR_ESCORT);
    else
      FinishMission();
  }
  // Fire support and healing have no location or group to check here; they run until their id
  // appears in the commander's list of missions to drop.
  auto locDropped = [&]() {
    for (int id : d->myMissionIdsToDrop)
      if (id == myMission.myMissionID)
        return true;
    return false;
  };
  if (M == SY_CAI_FIRE_SUPPORT && T == SY_CAI_AREA)
  {
    if (locDropped())
      FinishMission();
    else
      SwitchToMissionState(STATE_FIRE_SUPPORT);
  }
  if (M == SY_CAI_HEALING && T == SY_CAI_VICTORYLOCATION)
  {
    if (locDropped())
      FinishMission();
    else
      SwitchToMissionState(STATE_HEALING_SUPPORT);
  }
  if (M == SY_CAI_BACKUP)
  {
    if (T == SY_CAI_VICTORYLOCATION)
    {
      if (IsRequestStillWanted(false))
        SwitchToMissionState(STATE_AREA_BACKUP);
      else
        FinishMission();
    }
    else if (T == SY_CAI_ENEMYGROUP)
      locEnemyGroupMission(SY_CAI_BACKUP);
  }
  if (M == SY_CAI_ANTI_AIR)
  {
    if (T == SY_CAI_VICTORYLOCATION)
    {
      if (IsRequestStillWanted(true))
        SwitchToMissionState(STATE_AA_SUPPORT);
      else
        FinishMission();
    }
    else
    {
      // Any other target is covered as an area round its centre.
      if (T != SY_CAI_AREA && myStateMissionID != myMission.myMissionID)
        KC_ERROR("SY_CAI_Platoon::SelectState: platoon %d: anti-air mission %d on target type %d, the area round "
                 "the target is covered",
                 myPlatoonID, myMission.myMissionID, T);
      SwitchToMissionState(STATE_AA_SUPPORT);
    }
  }
  if (M == SY_CAI_HOLD_AREA)
  {
    if (T == SY_CAI_AREA)
      SwitchToMissionState(STATE_HOLD_AREA_WRAPPER);
    else if (T == SY_CAI_VICTORYLOCATION)
    {
      // In single player the test at the top has already ended missions on unknown locations, so
      // the lookup matters only for multiplayer.
      if (d->myIsSinglePlayerGame || d->FindVictoryLocation(V))
        SwitchToMissionState(STATE_HOLD_AREA_WRAPPER);
      else
      {
        CAI_ASSERT_TEXT(d->myGameMode != SY_CAI_CommanderAI_Data::SY_CAI_Domination,
                        "myCommanderAiData->myGameMode!=SY_CAI_CommanderAI_Data::SY_CAI_GameMode::SY_CAI_Domination");
        FinishMission();
      }
    }
    else
    {
      // Only a map area or a victory location can be held.
      KC_ERROR("SY_CAI_Platoon::SelectState: platoon %d: hold-area mission %d on target type %d has no area to "
               "hold; the mission is finished",
               myPlatoonID, myMission.myMissionID, T);
      FinishMission();
    }
  }
  // A scripted hold on any other target is logged by its state's factory,
  // and the mission is finished.
  if (M == SY_CAI_HOLD_SP_AREA || M == SY_CAI_HOLD_SP_LINE)
    SwitchToMissionState(STATE_HOLD_AREA_SP);
  if (M == SY_CAI_KILL_FRENZY && T != SY_CAI_AREA)
  {
    // Kill frenzies are made on map areas only; another target has no area
    // to clear.
    KC_ERROR("SY_CAI_Platoon::SelectState: platoon %d: kill-frenzy mission %d on target type %d has no area; the "
             "mission is finished",
             myPlatoonID, myMission.myMissionID, T);
    FinishMission();
  }
  else if (M == SY_CAI_KILL_FRENZY)
  {
    const float x = myMission.myTarget.myAreaPosition.myX;
    const float z = myMission.myTarget.myAreaPosition.myZ;
    // A radius of exactly 10000 keeps the mission alive without looking at any enemy.
    bool locSurvives = myMission.myTarget.myAreaRadius == 10000.0f;
    for (const SY_CAI_GameUnit* e : d->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
    {
      if (locSurvives)
        break;
      const float dx = e->GetPosition().x - x;
      const float dz = e->GetPosition().z - z;
      // Height is ignored and the limit is a fixed 100 around the centre, whatever the mission's
      // radius. An enemy offset by (60, 80) is at exactly 100 and keeps the mission going; one at
      // (61, 80) is at about 100.6 and does not. With no standing enemy the mission is finished.
      locSurvives = std::sqrt(dx * dx + dz * dz) <= 100.0f;
    }
    if (locSurvives)
      SwitchToMissionState(STATE_ATTACK_AREA);
    else
      FinishMission();
  }
  // Chooses no state: the platoon carries on with the one it has, and the mission ends once its
  // objective is no longer in the commander's list. Null entries in that list are skipped.
  if (M == SY_CAI_OBJECTIVE)
  {
    CAI_ASSERT_TEXT(myMission.myIsObjectiveFlag, "myMission.myIsObjectiveFlag==true");
    bool locFound = false;
    for (const SY_CAI_Objective* o : d->myObjectives)
      locFound = locFound || (o && o->myObjectiveName == myMission.myObjectiveId);
    if (!locFound)
      FinishMission();
  }
  // Has to stay after all the branches. Recorded earlier, the id would already match in
  // SwitchToMissionState and no state would ever be made for a new mission.
  myStateMissionID = myMission.myMissionID;
}

// ---- Mission hand-over -----------------------------------------------------------------------------

SY_CAI_MissionAnalysis SY_CAI_Platoon::AssesSituation()
{
  if (const SY_CAI_Blackboard::SubjectEntry* locPosts =
        myBlackboard ? myBlackboard->FindSubject(SY_CAI_MISSION_IN_PROGRESS_POST) : nullptr)
  {
    for (const SY_CAI_BlackboardPost& p : locPosts->myPosts)
      if (p.myMission.myMissionID == myMission.myMissionID)
        myMission = p.myMission;
  }
  if (myMission.myTargetType == SY_CAI_ENEMYGROUP && myCommanderAiData)
  {
    const int n =
      std::max(0, std::min<int>(myMission.myTarget.myNrOfObjectIDs, SY_CAI_MissionDataSet::MAX_OBJECT_IDS));
    const SY_CAI_EnemyGroup* g = myCommanderAiData->FindEnemyGroupForUnitIds(myMission.myTarget.myObjectIDs, n);
    if (!g)
    {
      // The group may have dissolved since the mission was made; the state
      // switch finishes the mission on the next update.
      KC_DEBUG("SY_CAI_Platoon::AssesSituation: **** Mission type: %i", myMission.myMissionType);
      KC_DEBUG("SY_CAI_Platoon::AssesSituation: **** AI Role Id: %i, ZAVO role id: %i",
               myCommanderAiData->myAIRoleType, (int)myCommanderAiData->myRoleId);
    }
    else
    {
      // Rewrites the target with the members the group has now, as far as the array reaches. If
      // two of five units have died, the count becomes 3 and the analysis no longer weighs the
      // mission by the old ids.
      const int m = std::min<int>(g->myGroupMembers.Count(), SY_CAI_MissionDataSet::MAX_OBJECT_IDS);
      myMission.myTarget.myNrOfObjectIDs = m;
      for (int i = 0; i < m; ++i)
        myMission.myTarget.myObjectIDs[i] = (uint16_t)g->myGroupMembers[i]->GetId();
    }
  }
  myMissionAnalysis = AnalyzeMission(myMission);
  return myMissionAnalysis;
}

// Expects a platoon without a mission, which is only asserted. It leaves myStateMissionID alone,
// so the next Update sees an unfamiliar id and makes the matching state.
void SY_CAI_Platoon::SetMission(const SY_CAI_MissionDataSet& aMission)
{
  CAI_ASSERT_TEXT(myCurrentMissionID == -1, "myCurrentMissionID==-1");
  // The id and the mission copy are set before the calls below, which work on myMission.
  myCurrentMissionID = aMission.myMissionID;
  myMission = aMission;
  CAI_GrowingArray<KC_Vector2f> locPositions(4, 4);
  // A target gone since the mission was made leaves the position as it is;
  // the state switch finishes the mission on the next update.
  GetMissionTargetPositions(locPositions);
  if (locPositions.Count() > 0)
  {
    myMissionTargetPosition.x = locPositions[0].x;
    // The 2D position's y is the map's z; the height of the stored position is not touched.
    myMissionTargetPosition.z = locPositions[0].y;
  }
  // Analysed at once, so myMissionAnalysis already belongs to the new mission before the next
  // update.
  AssesSituation();
  for (float& p : myEnemyPressure)
    p = 0;
  // Any value of 8 or more would do: the next increment goes over the limit and the slow cycle
  // starts at 0 with the new mission.
  mySlowUpdateCounter = 1000;
}
