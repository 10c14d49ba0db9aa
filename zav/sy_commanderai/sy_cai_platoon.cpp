/*
 * Keeps one platoon of the commander AI: its unit lists, its state object and its side of the
 * mission exchange on the blackboard. Create builds a platoon and Init reads its settings;
 * UpdateUnits then matches the stored unit records against the data record, rebuilds the
 * commanding units and refreshes the enemies. The unit lists are parallel arrays, so additions and
 * removals have to touch them together. Missions are read from posts, and bids and finished
 * notices go out as posts. The ID counter and the state hooks are shared by all platoons.
 */
#include "sy_cai_platoon.h"

#include "sy_cai_gridmapper.h"

#include "kc_debug.h"
#include "sy_cai_baseunit_analyzercomponent.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoontargetareamap.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"
#include "zek.h"

#include <algorithm>

#include <cstdio>
#include <memory>

namespace
{
  int locNextPlatoonID = 0;
  // While both hooks are null a platoon has no state object: ResetToIdle makes none and
  // SetCurrentState releases none. Set them before the first Create if platoons are to start idle.
  SY_CAI_Platoon::StateHooks locStateHooks = {nullptr, nullptr};
}

// Hands out the counter and steps it past 1000: once 999 is taken the counter jumps to 1001. Each
// construction uses up an ID, even when Init fails afterwards.
int SY_CAI_Platoon::TakeNextPlatoonID()
{
  const int locId = locNextPlatoonID++;
  if (locNextPlatoonID == 1000)
    locNextPlatoonID = 1001;
  return locId;
}

void SY_CAI_Platoon::SetNextPlatoonID(int anId)
{
  // Applies the same gap, because TakeNextPlatoonID tests the value only after the increment and
  // would hand out a counter set to exactly 1000.
  locNextPlatoonID = anId == 1000 ? 1001 : anId;
}

void SY_CAI_Platoon::SetStateHooks(const StateHooks& someHooks)
{
  locStateHooks = someHooks;
}

SY_CAI_Platoon::StateHooks SY_CAI_Platoon::GetStateHooks()
{
  return locStateHooks;
}

SY_CAI_Platoon* SY_CAI_Platoon::Create(SY_CAI_CommanderAI_Data* aData, const Zek* anAIDefinition,
                                       SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper,
                                       SY_CAI_PlatoonGame* aGame)
{
  SY_CAI_Platoon* locPlatoon = new SY_CAI_Platoon(aBlackboard, aGameWrapper);
  // The game interface has to be in place before Init, which sends the platoon's label through it.
  locPlatoon->myGame = aGame;
  if (!locPlatoon->Init(aData, anAIDefinition))
  {
    delete locPlatoon;
    return nullptr;
  }
  return locPlatoon;
}

SY_CAI_Platoon::SY_CAI_Platoon(SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper)
  : myPlatoonID(TakeNextPlatoonID()),
    myEngageableEnemies(10, 10),
    myEnemiesInFireRange(10, 10),
    myEnemiesInAttackRange(20, 10),
    myUnits(10, 10),
    myUnitsToCommand(10, 10),
    myUnitsTransporters(10, 10),
    myUnitsToCommandIds(10, 10),
    myUnitsTransportersIds(10, 10),
    myUnitsCreationTimestamp(10, 10),
    myCurrentState(nullptr),
    myTransportRelations(10, 10, true),
    myTargetAreaMapWrapper(nullptr),
    myPlatoonEngageSucessProbability(0),
    myUnitsSquadIds(10, 10),
    myUnitIDs(10, 10),
    myBlackboard(aBlackboard),
    myGameWrapper(aGameWrapper),
    myCommanderAiData(nullptr),
    myIsActiveFlag(false),
    myMissionTargetOpen{false, false, false},
    myPlatoonDeviationWillingness(0),
    myDefendFitnessDistanceNormalisationValue(0),
    myGroupSpacingX(10.0f),
    myGroupSpacingZ(10.0f),
    myPreviousEngageableEnemyCount(0),
    myMissionAnalysis(),
    myCurrentMissionID(-1),
    myFitnessMaxValue(0),
    myAttackFitnessDistanceNormalisationValue(0),
    myMissionTargetPosition(0, 0, 0),
    myEnemyPressure{0, 0, 0},
    mySlowUpdateCounter(myPlatoonID),
    myStateMissionID(-2),
    myRallyAreaWidth(0),
    myReactionTimeToEnemyMovement(0),
    myFastUpdateCounter(0),
    myTransportUnitsToIdle(20, 10),
    myInfluenceMapResolution(0),
    myGame(nullptr),
    myPreviousMissionTargetOpen{false, false, false},
    myBlockedCircles(16, 16),
    myThreatAreas(8, 8)
{
  // The ID is set after Clear. -1 means no mission is held, and AddUnit leaves the strength
  // figures alone while it stands.
  myMission.Clear();
  myMission.myMissionID = -1;
}

// Takes an ID like any other platoon, but has neither blackboard nor game wrapper and does not run
// Init, so it starts inactive, without settings or a state.
SY_CAI_Platoon::SY_CAI_Platoon(SY_CAI_CommanderAI_Data* aData) : SY_CAI_Platoon(nullptr, nullptr)
{
  myCommanderAiData = aData;
}

SY_CAI_Platoon::~SY_CAI_Platoon()
{
  SetCurrentState(nullptr);
  delete myTargetAreaMapWrapper;
  delete myInfluenceGridMapper;
}

// Returns false at the first missing piece and leaves what was set so far; Create answers by
// deleting the platoon. The data pointer is stored early because ResetToIdle passes it to the idle
// hook.
bool SY_CAI_Platoon::Init(SY_CAI_CommanderAI_Data* aData, const Zek* anAIDefinition)
{
  if (!aData)
  {
    KC_ERROR("Platoon %d: no commander AI data", myPlatoonID);
    return false;
  }
  myCommanderAiData = aData;
  char locLabel[32];
  std::snprintf(locLabel, sizeof(locLabel), "%i:", myPlatoonID);
  if (myGame)
    myGame->SetPlatoonLabel(myPlatoonID, locLabel);
  SetCurrentState(nullptr);
  myIsActiveFlag = true;

  // A platoon without its constants cannot lay out its influence grid.
  const char* locConstantsPath = anAIDefinition ? anAIDefinition->GetMemberValue("ConstantsFile") : nullptr;
  if (!locConstantsPath || !*locConstantsPath)
  {
    KC_ERROR("Platoon %d: the AI definition names no ConstantsFile", myPlatoonID);
    return false;
  }
  {
    std::unique_ptr<Zek> locConstants(Zek::Create(locConstantsPath, true));
    if (!locConstants)
    {
      KC_ERROR("Platoon %d: cannot load the constants document %s", myPlatoonID, locConstantsPath);
      return false;
    }
    myInfluenceMapResolution = (int)locConstants->GetMemberValueFloat("Constants.myInfluenceMapResolution");
  }
  // The definition cannot be null from here on: a null one gives a null constants path, which has
  // already returned.
  myAttackFitnessDistanceNormalisationValue =
    anAIDefinition->GetMemberValueFloat("NearConstants.myAttackFitnessDistanceNormalisationValue");
  myDefendFitnessDistanceNormalisationValue =
    anAIDefinition->GetMemberValueFloat("NearConstants.myDefendFitnessDistanceNormalisationValue");
  myPlatoonDeviationWillingness = anAIDefinition->GetMemberValueFloat("myBrain.myPlatoonDeviationWillingness");
  myPlatoonEngageSucessProbability = anAIDefinition->GetMemberValueFloat("myBrain.myPlatoonEngageSucessProbability");
  myFitnessMaxValue = anAIDefinition->GetMemberValueFloat("myBrain.myFitnessMaxValue");
  myRallyAreaWidth = anAIDefinition->GetMemberValueFloat("Advanced.myRallyAreaWidth");
  myReactionTimeToEnemyMovement = anAIDefinition->GetMemberValueFloat("Advanced.myReactionTimeToEnemyMovement");

  ResetToIdle();
  myTargetAreaMapWrapper = SY_CAI_PlatoonTargetAreaMapWrapper::Create(this, nullptr);
  if (!myTargetAreaMapWrapper)
  {
    KC_ERROR("Platoon %d: no target-area map", myPlatoonID);
    return false;
  }
  myCurrentMissionID = -1;
  myGroupSpacingX = 10.0f;
  myGroupSpacingZ = 10.0f;
  return true;
}

float SY_CAI_Platoon::Now() const
{
  return myGame ? myGame->Now() : 0.0f;
}

void SY_CAI_Platoon::SendMessage(const char* aText)
{
  if (myGame)
    myGame->SetPlatoonMessage(myPlatoonID, aText);
}

// The platoon holds one state at a time. The old one goes to the delete hook before the pointer is
// replaced, and passing the current state again leaves it alive.
void SY_CAI_Platoon::SetCurrentState(SY_CAI_Platoon_State* aState)
{
  if (myCurrentState && myCurrentState != aState && locStateHooks.myDelete)
    locStateHooks.myDelete(myCurrentState);
  myCurrentState = aState;
}

SY_CAI_Platoon_State* SY_CAI_Platoon::ResetToIdle()
{
  SetCurrentState(nullptr);
  if (locStateHooks.myMakeIdle)
    SetCurrentState(locStateHooks.myMakeIdle(myCommanderAiData, myGameWrapper, this));
  return myCurrentState;
}

void SY_CAI_Platoon::ClearUnits()
{
  // The lists are emptied together so that the parallel ones keep equal counts. The mission
  // strength returns to 0 with them, because AddUnit builds it up unit by unit.
  myUnitIDs.RemoveAll();
  myUnitsSquadIds.RemoveAll();
  myUnits.RemoveAll();
  myUnitsToCommand.RemoveAll();
  myUnitsToCommandIds.RemoveAll();
  myUnitsTransporters.RemoveAll();
  myUnitsTransportersIds.RemoveAll();
  myUnitsCreationTimestamp.RemoveAll();
  myTransportUnitsToIdle.RemoveAll();
  myTransportRelations.RemoveAll();
  myMissionAnalysis.myStrength = 0;
  myMissionAnalysis.myRawSucessProbability = 0;
}

void SY_CAI_Platoon::FinishMission()
{
  if (myBlackboard)
  {
    SY_CAI_BlackboardPost locPost(SY_CAI_MISSION_FINISHED_POST);
    locPost.myMissionFinished.myMissionID = myMission.myMissionID;
    locPost.myMissionFinished.myPlatoonID = myPlatoonID;
    myBlackboard->AddPost(locPost);
  }
  myCurrentMissionID = -1;
  ResetToIdle();
  CAI_ASSERT_TEXT(myUnits.Count() != 0 || myUnitsToCommand.Count() == 0, "myUnitsToCommand.Count()==0");
  myMissionTargetPosition = KC_Vector3f(0, 0, 0);
  SendMessage("Mission Finished");
}

// Drops the mission without posting a notice or changing the state, unlike FinishMission.
void SY_CAI_Platoon::ClearMission()
{
  if (myCurrentMissionID != -1)
  {
    for (int i = myUnits.Count() - 1; i >= 0; --i)
    {
      if (i < myUnits.Count() && myUnits[i]->IsReserved())
        RemoveReservedUnit(myUnits[i]->GetId());
    }
  }
  myCurrentMissionID = -1;
  myMissionTargetPosition = KC_Vector3f(0, 0, 0);
  SendMessage("No Mission");
}

void SY_CAI_Platoon::PostMissionBid(const SY_CAI_MissionAnalysis& anAnalysis)
{
  if (!myBlackboard)
    return;
  SY_CAI_BlackboardPost locPost(SY_CAI_MISSION_ANALYSIS_POST);
  locPost.myMissionAnalysis.myAnalysis = anAnalysis;
  locPost.myMissionAnalysis.myPlatoonID = myPlatoonID;
  myBlackboard->AddPost(locPost);
}

bool SY_CAI_Platoon::MakeMissionBid()
{
  const SY_CAI_Blackboard::SubjectEntry* locOffers =
    myBlackboard ? myBlackboard->FindSubject(SY_CAI_MISSION_POST) : nullptr;
  if (!locOffers || locOffers->myPosts.Count() == 0)
    return false;
  SY_CAI_MissionAnalysis locBest;
  // Starting at -1 lets a mission of value 0 win, while the test after the loop still turns away a
  // negative best. Only a higher value replaces the best, so with 0.4, 0.9 and 0.9 the second
  // offer gets the bid.
  float locBestValue = -1.0f;
  for (int i = 0; i < locOffers->myPosts.Count(); ++i)
  {
    const SY_CAI_MissionDataSet& m = locOffers->myPosts[i].myMission;
    if (!IsMissionValid(m))
      continue;
    const SY_CAI_MissionAnalysis a = AnalyzeMission(m);
    if (a.myMissionValue > locBestValue)
    {
      locBestValue = a.myMissionValue;
      locBest = a;
    }
  }
  if (locBestValue < 0.0f)
    return false;
  PostMissionBid(locBest);
  return true;
}

// ---- Unit facts ------------------------------------------------------------------------------------

bool SY_CAI_Platoon::IsInfantry(const SY_CAI_GameUnit& aUnit)
{
  return aUnit.GetType()->GetCategory() == CATEGORY_INFANTRY;
}

bool SY_CAI_Platoon::IsActivitySource(const SY_CAI_GameUnit& aUnit)
{
  // A unit the platoon can order about: its type moves.
  return aUnit.GetSpeed() > 0.0f;
}

bool SY_CAI_Platoon::IsTransporterType(const SY_CAI_GameUnit& aUnit)
{
  return aUnit.CanTransport();
}

float SY_CAI_Platoon::GetStrength(const SY_CAI_GameUnit& aUnit)
{
  const SY_CAI_BaseUnit_AnalyzerComponent* locAgent = aUnit.GetAgent();
  return locAgent ? locAgent->GetStrength() : 0.0f;
}

// ---- Unit bookkeeping ------------------------------------------------------------------------------

void SY_CAI_Platoon::CheckListInvariants() const
{
  // Index i means the same unit in myUnits, myUnitIDs, myUnitsSquadIds and
  // myUnitsCreationTimestamp; the command and transporter lists are each paired with an ID list in
  // the same way. Equal counts are necessary but do not prove that the slots match.
  CAI_ASSERT_TEXT(myUnitIDs.Count() == myUnitsSquadIds.Count(), "myUnitIDs.Count()==myUnitsSquadIds.Count()");
  CAI_ASSERT_TEXT(myUnits.Count() == myUnitsSquadIds.Count(), "myUnits.Count()==myUnitsSquadIds.Count()");
  CAI_ASSERT_TEXT(myUnitsToCommand.Count() == myUnitsToCommandIds.Count(),
                  "myUnitsToCommand.Count()==myUnitsToCommandIds.Count()");
  CAI_ASSERT_TEXT(myUnitsTransporters.Count() == myUnitsTransportersIds.Count(),
                  "myUnitsTransporters.Count()==myUnitsTransportersIds.Count()");
}

bool SY_CAI_Platoon::HasUnit(int anId) const
{
  for (int i = 0; i < myUnits.Count() && i < myUnitIDs.Count(); ++i)
  {
    if (myUnitIDs[i] == anId)
      return true;
  }
  return false;
}

bool SY_CAI_Platoon::HasUnit(const SY_CAI_GameUnit* aUnit) const
{
  return aUnit && HasUnit(aUnit->GetId());
}

bool SY_CAI_Platoon::HasSquad(int aSquadId) const
{
  return myUnitsSquadIds.Find(aSquadId) != -1;
}

// Appends a unit to the parallel lists and, if its squad has no commanding unit yet, enters it as
// the squad's commander or transporter. It returns false only for null; a unit whose ID is already
// present takes the place of the old record.
bool SY_CAI_Platoon::AddUnit(SY_CAI_GameUnit* aUnit, bool anIsReplacementUnit)
{
  if (!aUnit)
    return false;
  CheckListInvariants();
  const int locId = aUnit->GetId();
  const int locSquad = aUnit->GetSquadId();
  if (HasUnit(locId))
  {
    KC_DEBUG("Unit to add id: %i, squad %i, creation time: %f", locId, locSquad, aUnit->GetCreationTime());
    KC_DEBUG("Is replacement unit: %i", anIsReplacementUnit ? 1 : 0);
    KC_DEBUG("Adding unit to platoon that already existed but is dead - removing old unit");
    // The old record goes first so that an ID occurs at most once, which RemoveUnit checks. The
    // unit is then added anew with its current squad and creation time.
    RemoveUnitRecord(locId);
    if (!anIsReplacementUnit)
    {
      KC_DEBUG("AI: Adding already existing unit to platoon");
      CAI_ASSERT_TEXT(anIsReplacementUnit, "aIsReplacmentUnit");
    }
  }
  if (myMission.myMissionID != -1)
  {
    myMissionAnalysis.myStrength += GetStrength(*aUnit);
    // The estimate divides strength by 1 plus twice the needed strength: 30 against 10 gives 30 /
    // 21, about 1.43, so it is not capped at 1. A needed strength below 0 counts as 0, which keeps
    // the divisor at 1 or more.
    const float locBase = myMissionAnalysis.myBaseNeededStrength > 0 ? myMissionAnalysis.myBaseNeededStrength : 0;
    myMissionAnalysis.myRawSucessProbability = myMissionAnalysis.myStrength / (1.0f + 2.0f * locBase);
  }
  // A squad is commanded through one unit. A replacement is taken to join a squad that already has
  // one, so the search is skipped for it.
  bool locHasCommander = anIsReplacementUnit;
  for (int i = 0; !locHasCommander && i < myUnitsToCommand.Count(); ++i)
    locHasCommander = myUnitsToCommand[i]->GetSquadId() == locSquad;

  // IDs are stored in 16 bits but compared with int IDs later, so a unit's ID must lie within 0 to
  // 65535 to be found again.
  myUnitIDs.Add((uint16_t)locId);
  myUnitsSquadIds.Add(locSquad);
  myUnits.Add(aUnit);
  myUnitsCreationTimestamp.Add(aUnit->GetCreationTime());

  if (!locHasCommander)
  {
    if (aUnit->GetTransporting())
    {
      myUnitsTransporters.Add(aUnit);
      myUnitsTransportersIds.Add(locId);
    }
    else
    {
      myUnitsToCommand.Add(aUnit);
      myUnitsToCommandIds.Add(locId);
    }
    if (myCommanderAiData)
    {
      CAI_GrowingArray<KC_Vector3f> locAreas(20, 20);
      for (const SY_CAI_MiniZone* z : myCommanderAiData->myVictoryLocationMiniZones)
        locAreas.Add(z->myPosition);
      if (locAreas.Count() > 0)
        aUnit->ComputeTargetDistances(locAreas, SY_CAI_DistanceRequest{myCommanderAiData->myPathDistancesFlag});
    }
  }
  CheckListInvariants();
  return true;
}

// Takes the unit out of the four parallel lists only, at the same index in each so that the slots
// stay aligned. The command lists keep their entries; UpdateMyUnits, which calls this, rebuilds
// those afterwards.
int SY_CAI_Platoon::RemoveUnitRecord(int anId)
{
  for (int i = 0; i < myUnitIDs.Count(); ++i)
  {
    if (myUnitIDs[i] != anId)
      continue;
    const int locSquad = myUnitsSquadIds[i];
    myUnitIDs.RemoveCyclicAtIndex(i);
    myUnitsSquadIds.RemoveCyclicAtIndex(i);
    myUnits.RemoveCyclicAtIndex(i);
    myUnitsCreationTimestamp.RemoveCyclicAtIndex(i);
    return locSquad;
  }
  CAI_ASSERT_TEXT(0, "0");
  return -1;
}

// Removes the unit from the parallel, command and transporter lists, and returns its squad only if
// the unit stood for it in one of the latter two, so that the squad needs a new commander. With
// squad 7 holding unit 21, which commands, and unit 22, removing 22 returns -1 and removing 21
// returns 7. The second argument has no effect.
int SY_CAI_Platoon::RemoveUnit(int anId, bool)
{
  if (myUnitIDs.Count() == 0)
    return -1;
  int locSquad = -1;
  bool locCommandRemoved = false;
  int locFound = 0;
  for (int i = myUnitIDs.Count() - 1; i >= 0; --i)
  {
    if (myUnitIDs[i] != anId)
      continue;
    ++locFound;
    locSquad = myUnitsSquadIds[i];
    CAI_ASSERT_TEXT(myUnitsToCommandIds.Count() == myUnitsToCommand.Count(),
                    "myUnitsToCommandIds.Count()==myUnitsToCommand.Count()");
    for (int j = myUnitsToCommandIds.Count() - 1; j >= 0; --j)
    {
      if (myUnitsToCommandIds[j] == anId)
      {
        myUnitsToCommandIds.RemoveCyclicAtIndex(j);
        myUnitsToCommand.RemoveCyclicAtIndex(j);
        locCommandRemoved = true;
      }
    }
    for (int j = myUnitsTransportersIds.Count() - 1; j >= 0; --j)
    {
      if (myUnitsTransportersIds[j] == anId)
      {
        myUnitsTransportersIds.RemoveCyclicAtIndex(j);
        myUnitsTransporters.RemoveCyclicAtIndex(j);
        locCommandRemoved = true;
      }
    }
    myUnitIDs.RemoveCyclicAtIndex(i);
    myUnitsSquadIds.RemoveCyclicAtIndex(i);
    myUnits.RemoveCyclicAtIndex(i);
    myUnitsCreationTimestamp.RemoveCyclicAtIndex(i);
  }
  CAI_ASSERT_TEXT(locFound <= 1, "debugCounter==1");
  return locCommandRemoved ? locSquad : -1;
}

void SY_CAI_Platoon::RemoveReservedUnit(int anId)
{
  CAI_ASSERT_TEXT(0, "0");
  const int locSquad = RemoveUnit(anId, false);
  // The unit is out of the lists by now, so it cannot be picked again. A squad left without units
  // simply gets no commander.
  if (locSquad != -1)
  {
    CAI_GrowingArray<int> locSquads(1, 1);
    locSquads.Add(locSquad);
    ReselectSquadCommanders(locSquads);
  }
}

// The first unit of each squad in list order becomes its commander. Existing commanders are not
// looked for, so pass only squads whose entry was removed, or a second one appears. Infantry goes
// to the front and others to the back: vehicle squad 3, then infantry squads 5 and 8, give the
// order 8, 5, 3.
void SY_CAI_Platoon::ReselectSquadCommanders(const CAI_GrowingArray<int>& someSquadIds)
{
  for (int s : someSquadIds)
  {
    for (int i = 0; i < myUnits.Count(); ++i)
    {
      SY_CAI_GameUnit* u = myUnits[i];
      if (u->GetSquadId() != s)
        continue;
      if (IsInfantry(*u))
      {
        myUnitsToCommand.InsertItemAtIndex(0, u);
        myUnitsToCommandIds.InsertItemAtIndex(0, u->GetId());
      }
      else
      {
        myUnitsToCommand.Add(u);
        myUnitsToCommandIds.Add(u->GetId());
      }
      break;
    }
  }
  CAI_ASSERT_TEXT(myUnitsToCommand.Count() == myUnitsToCommandIds.Count(),
                  "myUnitsToCommand.Count()==myUnitsToCommandIds.Count()");
  for (int i = 0; i < myUnitsToCommand.Count(); ++i)
    CAI_ASSERT_TEXT(myUnitsToCommand[i]->GetId() == myUnitsToCommandIds[i],
                    "myUnitsToCommand[i]->myId==myUnitsToCommandIds[i]");
}

// Reconciles the records with the units now in the data record, then rebuilds the commanders from
// scratch and checks the result. Without a data record every unit counts as gone.
void SY_CAI_Platoon::UpdateMyUnits()
{
  CAI_ASSERT_TEXT(myUnitIDs.Count() == myUnits.Count(), "myUnitIDs.Count()==myUnits.Count()");
  CAI_GrowingArray<int> locSquads(5, 5);
  for (int i = myUnitIDs.Count() - 1; i >= 0; --i)
  {
    const int locId = myUnitIDs[i];
    SY_CAI_GameUnit* u = myCommanderAiData ? myCommanderAiData->FindUnit(locId) : nullptr;
    if (u)
    {
      // An ID alone does not identify a unit, since it may come back on a different one; squad and
      // creation time must match too. The times can be compared exactly because the stored one was
      // taken from the unit itself.
      const bool locSameSquad = u->GetSquadId() == myUnitsSquadIds[i];
      const bool locSameTime = u->GetCreationTime() == myUnitsCreationTimestamp[i];
      if (locSameSquad && locSameTime)
      {
        myUnits[i] = u;
        CAI_ASSERT_TEXT(myUnitIDs[i] == u->GetId(), "myUnitIDs[i]==unit->myId");
        CAI_ASSERT_TEXT(myUnitsSquadIds[i] == u->GetSquadId(), "myUnitsSquadIds[i]==unit->mySquadId");
        if (locSquads.Find(u->GetSquadId()) == -1)
          locSquads.Add(u->GetSquadId());
        continue;
      }
      if (!locSameSquad)
        KC_DEBUG("Removed unit: %i, b/c not same unit as last update -> not same squad id: %i(old),%i(new), "
                 "creation: %f(old), %f(new)",
                 locId, myUnitsSquadIds[i], u->GetSquadId(), myUnitsCreationTimestamp[i], u->GetCreationTime());
      if (!locSameTime)
        KC_DEBUG("Removed unit: %i, b/c not same unit as last update -> not same creation time stamp: "
                 "%i(old),%i(new), creation: %f(old), %f(new)",
                 locId, myUnitsSquadIds[i], u->GetSquadId(), myUnitsCreationTimestamp[i], u->GetCreationTime());
    }
    const int locSquad = RemoveUnitRecord(locId);
    if (locSquads.Find(locSquad) == -1)
      locSquads.Add(locSquad);
  }
  // Squads whose units all went have no unit left to command.
  for (int k = locSquads.Count() - 1; k >= 0; --k)
  {
    if (!HasSquad(locSquads[k]))
      locSquads.RemoveAtIndex(k);
  }
  // Both command lists are emptied because ReselectSquadCommanders only adds. The transporter
  // lists are left alone here; the checks after RefreshTransportRelations expect no unit to stand
  // in both.
  myUnitsToCommand.RemoveAll();
  myUnitsToCommandIds.RemoveAll();
  if (locSquads.Count() > 0)
    ReselectSquadCommanders(locSquads);
  else
    CAI_ASSERT_TEXT(myUnitIDs.Count() == 0, "myUnitIDs.Count()==0");

  bool locInconsistent = false;
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (myUnits[i]->GetSquadId() == -1)
    {
      KC_DEBUG("Failed Here [%i] for unit id: %i, squad id: %i", i, myUnits[i]->GetId(), myUnits[i]->GetSquadId());
      locInconsistent = true;
    }
  }
  RefreshTransportRelations();
  CheckListInvariants();
  for (int i = 0; i < myUnitsToCommand.Count(); ++i)
  {
    CAI_ASSERT_TEXT(myUnitsToCommand[i], "myUnitsToCommand[i]");
    CAI_ASSERT_TEXT(myUnitsToCommand[i]->GetId() == myUnitsToCommandIds[i],
                    "myUnitsToCommand[i]->myId==myUnitsToCommandIds[i]");
    for (int j = 0; j < myUnitsTransportersIds.Count(); ++j)
      CAI_ASSERT_TEXT(myUnitsToCommandIds[i] != myUnitsTransportersIds[j],
                      "myUnitsToCommandIds[i]!=myUnitsTransportersIds[j]");
  }
  for (int j = 0; j < myUnitsTransporters.Count(); ++j)
  {
    CAI_ASSERT_TEXT(myUnitsTransporters[j], "myUnitsTransporters[j]");
    CAI_ASSERT_TEXT(myUnitsTransporters[j]->GetId() == myUnitsTransportersIds[j],
                    "myUnitsTransporters[j]->myId==myUnitsTransportersIds[j]");
  }
  // Units with neither a commander nor a transporter are accepted only while transport relations
  // exist. Otherwise the mismatch is flagged, and the assertion further down fires after the
  // details are logged.
  if (myUnits.Count() > 0 && myUnitsToCommand.Count() == 0 && myUnitsTransporters.Count() == 0)
  {
    KC_DEBUG("Platoon units to command not ok setup");
    for (const SY_CAI_GameUnit* u : myUnits)
      KC_DEBUG("Unit id: %i, Unit type: %i, squadId: %i, creation time: %f, myFortificaitonId: %i", u->GetId(),
               u->GetTypeId(), u->GetSquadId(), u->GetCreationTime(), u->GetFortificationId());
    KC_DEBUG("Transport relations: %i", myTransportRelations.Count());
    for (const SY_CAI_TransportRelation& r : myTransportRelations)
    {
      KC_DEBUG(" myTransporterId: %i, myTransportedSquadId: %i, myTransportState: %i, myTransportIsIntact: %i, "
               "myTransporterLastUpdateHealth: %i",
               r.myTransporterId, r.myTransportedSquadId, r.myTransportState, r.myTransportIsIntact ? 1 : 0,
               r.myTransporterLastUpdateHealth);
      for (int k = 0; k < r.myTransportedUnitIds.Count(); ++k)
        KC_DEBUG("  myTransportedUnitIds[%i]: %i", k, r.myTransportedUnitIds[k]);
    }
    if (myTransportRelations.Count() == 0)
      locInconsistent = true;
  }
  for (SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    if (!(myGame && myGame->IsLoaded(*u)))
      u->UpdateTerrainId();
  }
  CAI_GrowingArray<int> locDistinct(10, 10);
  for (int s : myUnitsSquadIds)
  {
    if (locDistinct.Find(s) == -1)
      locDistinct.Add(s);
  }
  // Each squad should be represented once, by a commander or a transporter. Unit squads 4, 4, 7
  // and 9 are three squads, so two commanders and one transporter fit; another sum logs the lists
  // here, before the assertion at the end.
  if (locDistinct.Count() != myUnitsToCommand.Count() + myUnitsTransporters.Count() || locInconsistent)
  {
    for (int i = 0; i < myUnitsToCommand.Count(); ++i)
      KC_DEBUG("myUnitsToCommand[%i], squadId: %i, unitid: %i", i, myUnitsToCommand[i]->GetSquadId(),
               myUnitsToCommand[i]->GetId());
    for (int i = 0; i < myUnitsTransporters.Count(); ++i)
      KC_DEBUG("myUnitsTransporters[%i], squadId: %i, unitid: %i", i, myUnitsTransporters[i]->GetSquadId(),
               myUnitsTransporters[i]->GetId());
    for (int i = 0; i < locDistinct.Count(); ++i)
      KC_DEBUG("Valid squads[%i] squadId: %i", i, locDistinct[i]);
  }
  for (int i = 0; i < myUnits.Count(); ++i)
  {
    if (myUnits[i]->GetSquadId() != myUnitsSquadIds[i] || myUnits[i]->GetSquadId() == -1 || locInconsistent)
    {
      KC_DEBUG("myUnits[i]->mySquadId!=myUnitsSquadIds[i] for i=%i, myUnits.Count()=%i, myUnitsSquadIds.Count()=%i",
               i, myUnits.Count(), myUnitsSquadIds.Count());
      for (int k = 0; k < myUnits.Count(); ++k)
        KC_DEBUG("myUnits[%i], squadId: %i, unit id: %i", k, myUnits[k]->GetSquadId(), myUnits[k]->GetId());
      for (int k = 0; k < locSquads.Count(); ++k)
        KC_DEBUG("squads[%i], %i", k, locSquads[k]);
      CAI_ASSERT_TEXT(0, "Inconsistent squad id");
      break;
    }
  }
  CAI_ASSERT_TEXT(myUnitsToCommand.Count() + myUnitsTransporters.Count() == locDistinct.Count(),
                  "(myUnitsToCommand.Count()+myUnitsTransporters.Count())==debugCommandSquadsRemoved.Count()");
}

// A relation stands only while its transporter and every transported unit can still be found; one
// loss drops the whole relation. The result tells UpdateUnits whether the lists have to be
// rebuilt.
bool SY_CAI_Platoon::RemoveVanishedRelations()
{
  bool locDropped = false;
  for (int i = myTransportRelations.Count() - 1; i >= 0; --i)
  {
    SY_CAI_TransportRelation& r = myTransportRelations[i];
    bool locVanished = !myCommanderAiData || !myCommanderAiData->FindUnit(r.myTransporterId);
    for (int k = 0; !locVanished && k < r.myTransportedUnitIds.Count(); ++k)
      locVanished = !myCommanderAiData->FindUnit(r.myTransportedUnitIds[k]);
    if (!locVanished)
      continue;
    KC_ERROR("Platoon %d: the transport relation of transporter %d (squad %d) lost a unit; dropped", myPlatoonID,
             r.myTransporterId, r.myTransportedSquadId);
    myTransportRelations.RemoveCyclicAtIndex(i);
    locDropped = true;
  }
  return locDropped;
}

bool SY_CAI_Platoon::UpdateUnits()
{
  UpdateMyUnits();
  CheckListInvariants();
  // Units that vanished since the reconciliation: their relation goes, as
  // dead units do.
  if (RemoveVanishedRelations())
  {
    // Transporter entries may stem from a dropped relation, so they are cleared and UpdateMyUnits
    // runs a second time over the remaining relations.
    myUnitsTransporters.RemoveAll();
    myUnitsTransportersIds.RemoveAll();
    UpdateMyUnits();
  }
  // Enemies come last, so that they are worked out for the final set of units.
  UpdateEngageableEnemies();
  return true;
}

void SY_CAI_Platoon::SetSquadIdle(int aSquadId)
{
  for (SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetSquadId() != aSquadId)
      continue;
    u->Idle();
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  }
}

void SY_CAI_Platoon::SetSquadsIdle(const UnitList& someUnits)
{
  // Idling a unit leaves every squad as it is, so the squads of the
  // platoon's units are read once for all the calls: a small open table
  // from squad to its first member, the members chained in the platoon's
  // order.
  enum
  {
    LOCAL_UNITS = 64,
    // At most 64 squads go into 128 slots, so at least half stay free and the probe in locSlot
    // ends at a match or a free slot.
    TABLE_SIZE = 128
  };
  const int n = myUnits.Count();
  // Larger platoons do not fit the local arrays, so they scan the unit list once per given unit,
  // with the same effect.
  if (n > LOCAL_UNITS)
  {
    for (const SY_CAI_GameUnit* u : someUnits)
      SetSquadIdle(u->GetSquadId());
    return;
  }
  int locKeys[TABLE_SIZE];
  int locHeads[TABLE_SIZE];
  int locNext[LOCAL_UNITS];
  std::fill_n(locHeads, (int)TABLE_SIZE, -1);
  auto locSlot = [&](int aSquad) {
    // The product wraps at 32 bits and the shift keeps its top 7 bits, a slot from 0 to 127: squad
    // 1 starts at 79 and squad 2 at 30.
    unsigned s = ((unsigned)aSquad * 2654435761u) >> 25;
    // The head is tested before the key because locKeys is not initialised; a key is valid only
    // once its head is set. The mask takes the step from 127 back to 0.
    while (locHeads[s] != -1 && locKeys[s] != aSquad)
      s = (s + 1) & (TABLE_SIZE - 1);
    return s;
  };
  // Filling from the back leaves each chain in ascending order: for units of squads 5, 8 and 5,
  // the head of squad 5 is index 0 and its next is 2.
  for (int i = n - 1; i >= 0; --i)
  {
    const int locSquad = myUnits[i]->GetSquadId();
    const unsigned s = locSlot(locSquad);
    locKeys[s] = locSquad;
    locNext[i] = locHeads[s];
    locHeads[s] = i;
  }
  for (const SY_CAI_GameUnit* u : someUnits)
  {
    // A squad the platoon does not hold lands on a free slot, whose head of -1 ends the loop at
    // once.
    for (int i = locHeads[locSlot(u->GetSquadId())]; i != -1; i = locNext[i])
    {
      SY_CAI_GameUnit* m = myUnits[i];
      m->Idle();
      m->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    }
  }
}
