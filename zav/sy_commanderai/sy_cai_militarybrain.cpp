/*
 * Sets up a commander AI from its definition and runs its tick. Create builds the brain and lets
 * Init add the platoons to the data record, choose the allowed missions and read the script
 * parameters. Update then drops finished missions, handles the first purchase or the regular troop
 * requests, assigns missions, considers tactical aid, refreshes the posts on the shared board and
 * deploys ordered units. The steps share the data record and the brain's own blackboard, where
 * bids and troop requests last until the end of the tick. Init must have succeeded before Update
 * runs, since Update uses the data record without a check.
 */
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_aiplayercontainer.h"
#include "sy_cai_analyser.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_interaiposts.h"
#include "sy_cai_platoon.h"
#include "syco_persistencemanager.h"
#include "zek.h"

#include <algorithm>
#include <string>

int SY_CAI_MilitaryBrain::ourNumberOfPlatoonsAssault = 4;
int SY_CAI_MilitaryBrain::ourNumberOfPlatoonsTeamDeathmatch = 4;
int SY_CAI_MilitaryBrain::ourNumberOfPlatoonsTugOfWar = 3;
int SY_CAI_MilitaryBrain::ourNumberOfPlatoonsSinglePlayer = 3;

namespace
{
  // Read with the same index as myAllowedMissions, so the order must follow the mission constants.
  // A constant added without a name here would leave a null pointer for the log's %s.
  const char* const ourAllowedMissionLogNames[SY_CAI_NUM_ALLOWED_MISSIONS] = {
    "SY_CAI_REQUEST_MISSIONS",     "SY_CAI_REQUESTONLY_MISSIONS",      "SY_CAI_CAPTURE_MISSIONS",
    "SY_CAI_BREAK_MISSIONS",       "SY_CAI_DEFEND_MISSIONS",           "SY_CAI_BACKUP_MISSIONS",
    "SY_CAI_FIRESUPPORT_MISSIONS", "SY_CAI_ANTIAIR_MISSIONS",          "SY_CAI_HEALING_MISSIONS",
    "SY_CAI_AIRESCORT_MISSIONS",   "SY_CAI_ENEMYGROUP_MISSIONS",       "SY_CAI_ENEMYGROUPBACKUP_MISSIONS",
    "SY_CAI_FORTIFYAREA_MISSIONS", "SY_CAI_ATTACKAREA_MISSIONS",       "SY_CAI_HOLDAREA_MISSIONS",
  };

  // A member's value when the definition has it (silent lookup).
  bool ReadInt(const Zek* aDefinition, const char* aPath, int& anOut)
  {
    // On failure anOut keeps its value, so callers load it with the default first and may ignore
    // the result.
    if (!aDefinition || !aDefinition->GetMember(aPath, 2))
      return false;
    anOut = aDefinition->GetMemberValueInt(aPath, 2);
    return true;
  }
  bool ReadFloat(const Zek* aDefinition, const char* aPath, float& anOut)
  {
    if (!aDefinition || !aDefinition->GetMember(aPath, 2))
      return false;
    anOut = aDefinition->GetMemberValueFloat(aPath, 2);
    return true;
  }
}

SY_CAI_MilitaryBrain* SY_CAI_MilitaryBrain::Create(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData,
                                                   SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper,
                                                   const Settings& someSettings)
{
  // The caller owns the brain returned. Both failures in Init come before the first platoon is
  // created, so deleting the brain here leaves no platoon of its making in the data record.
  SY_CAI_MilitaryBrain* locBrain = new SY_CAI_MilitaryBrain(aBlackboard, aGameWrapper);
  if (!locBrain->Init(anAIDefinition, aData, aBlackboard, someSettings))
  {
    delete locBrain;
    return nullptr;
  }
  return locBrain;
}

SY_CAI_MilitaryBrain::SY_CAI_MilitaryBrain(SY_CAI_Blackboard* aBlackboard, SY_CAI_GameWrapper* aGameWrapper)
  : myCurrentMissions(10, 10),
    myNeedPosts(10, 10),
    myMissionsInProgress(10, 10),
    myResourceRequests(10, 10),
    myCommanderAIData(nullptr),
    myBlackboard{aBlackboard},
    myGameWrapper(aGameWrapper),
    myNextMissionID(0),
    myAnalyses(nullptr),
    myInitialPurchasePending(true),
    myFirstUpdatePending(true),
    myStartTime(-1.0f),
    myTickMissions(10, 10),
    myTeam(0),
    myFPMModeFlag(false),
    myAverageVLAPsPerSecond(0)
{
  // The subjects are added here, before Init creates the platoons that receive the same board. The
  // brain can also be built without a board.
  if (aBlackboard)
  {
    const int locSubjects[] = {SY_CAI_MISSION_POST,
                               SY_CAI_MISSION_ANALYSIS_POST,
                               SY_CAI_NEED_POST,
                               SY_CAI_MISSION_FINISHED_POST,
                               SY_CAI_TROOP_REQUEST_POST,
                               SY_CAI_MISSION_IN_PROGRESS_POST,
                               SY_CAI_RESERVED_POST};
    for (int s : locSubjects)
      aBlackboard->AddSubject(s);
  }
}

// The header only forward-declares the analyser, so the destructor is defaulted here, where its
// full type is known.
SY_CAI_MilitaryBrain::~SY_CAI_MilitaryBrain() = default;

float SY_CAI_MilitaryBrain::Now() const
{
  return KI_Time::ourCurrentTime;
}

SY_CAI_Blackboard* SY_CAI_MilitaryBrain::Shared() const
{
  // Null before Init has stored the data record and also when the record has no shared board, so
  // callers must check.
  return myCommanderAIData ? myCommanderAIData->mySharedBlackboard : nullptr;
}

void SY_CAI_MilitaryBrain::LogAllowedMissions() const
{
  // Needs the data record; Init calls this only after storing it.
  const SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  KC_DEBUG("**** AI Script Parameters ****");
  KC_DEBUG("******************************");
  KC_DEBUG("AI no: %i, aiRole: %i, zavo role: %i, Team: %i", d.myAINumber, d.myAIRoleType,
           static_cast<int>(d.myRoleId), myTeam);
  KC_DEBUG("Allowed Missions");
  for (int i = 0; i < SY_CAI_NUM_ALLOWED_MISSIONS; ++i)
    KC_DEBUG("%s: %i", ourAllowedMissionLogNames[i], d.myAllowedMissions[i] ? 1 : 0);
  KC_DEBUG("******************************");
}

bool SY_CAI_MilitaryBrain::Init(const Zek* anAIDefinition, SY_CAI_CommanderAI_Data* aData,
                                SY_CAI_Blackboard* aBlackboard, const Settings& someSettings)
{
  if (!aData)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::Init: no AI data");
    return false;
  }
  myCommanderAIData = aData;
  myBlackboard.myBlackboard = aBlackboard;
  myTeam = someSettings.myTeam;
  myFPMModeFlag = someSettings.myFPMModeFlag;
  const int locRole = aData->myAIRoleType;
  // Roles 0 and 1 get their platoon count from the game mode and the ground missions by default.
  // Role 3 defaults to air escort, and role 2 to anti-air and healing.
  if (locRole < 0 || locRole > 3)
  {
    KC_ERROR("SY_CAI_MilitaryBrain::Init: Invalid role (role %i, AI no: %i)", locRole, aData->myAINumber);
    return false;
  }

  // The platoon counts.
  int locAssault = ourNumberOfPlatoonsAssault;
  int locDeathmatch = ourNumberOfPlatoonsTeamDeathmatch;
  int locTugOfWar = ourNumberOfPlatoonsTugOfWar;
  int locSinglePlayer = ourNumberOfPlatoonsSinglePlayer;
  // The locals start with the static defaults and change only where the definition has the member.
  // The statics stay as they are, so one AI's definition does not affect the next AI.
  ReadInt(anAIDefinition, "myBrain.myNumberOfPlatoonsAssault", locAssault);
  ReadInt(anAIDefinition, "myBrain.myNumberOfPlatoonsTeamDeathmatch", locDeathmatch);
  ReadInt(anAIDefinition, "myBrain.myNumberOfPlatoonsTugOfWar", locTugOfWar);
  ReadInt(anAIDefinition, "myBrain.myNumberOfPlatoonsSinglePlayer", locSinglePlayer);
  int locActive = 0;
  ReadInt(anAIDefinition, "myBrain.myNumberOfActivePlatoons", locActive);
  // Roles 2 and 3 keep this count, which is 0 when the definition does not give
  // myNumberOfActivePlatoons.
  int locCount = locActive;
  if (locRole == 0 || locRole == 1)
  {
    switch (aData->myGameMode)
    {
      case SY_CAI_CommanderAI_Data::SY_CAI_Assault:
        locCount = locAssault;
        break;
      case SY_CAI_CommanderAI_Data::SY_CAI_TeamDeathmatch:
        locCount = locDeathmatch;
        break;
      case SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar:
        // In FPM mode the count is fixed at 2, whatever the definition says for this game mode.
        locCount = myFPMModeFlag ? 2 : locTugOfWar;
        break;
      default:
        locCount = myFPMModeFlag ? locSinglePlayer : locActive;
        break;
    }
  }
  // The data keeps at most 100 platoons.
  locCount = std::min(std::max(locCount, 0), 100 - aData->GetPlatoons().Count());
  // With 98 platoons already in the record and 4 wanted, the limit above leaves 2. A negative
  // count, from the script or from a record past the limit, creates none.
  for (int i = 0; i < locCount; ++i)
  {
    SY_CAI_Platoon* locPlatoon =
      SY_CAI_Platoon::Create(aData, anAIDefinition, aBlackboard, myGameWrapper, someSettings.myGame);
    // A platoon that cannot be created is skipped, so the record may end up with fewer than
    // locCount new ones.
    if (locPlatoon)
      aData->AddPlatoon(locPlatoon);
  }

  myVLAnalyser.reset(new SY_CAI_Analyser_VL());
  myVLAnalyser->Init(aBlackboard, aData);

  // The allowed missions.
  for (bool& b : aData->myAllowedMissions)
    b = false;
  const bool locHasScript = anAIDefinition && anAIDefinition->GetMember("myMissionParameters", 2);
  if (locHasScript)
  {
    for (int i = 0; i < SY_CAI_NUM_ALLOWED_MISSIONS; ++i)
    {
      // Reset for each mission, so a member missing from the script means not allowed. Only the
      // value 1 allows a mission; a 2 leaves it off.
      int locValue = 0;
      std::string locPath = std::string("myMissionParameters.") + SY_CAI_GetAllowedMissionMemberName(i);
      ReadInt(anAIDefinition, locPath.c_str(), locValue);
      aData->myAllowedMissions[i] = (locValue == 1);
    }
    LogAllowedMissions();
    // The check returns null when the combination is acceptable, otherwise the text that is
    // logged.
    if (const char* locBroken = SY_CAI_CheckAllowedMissions(aData->myAllowedMissions))
    {
      // A script error: logged, and the AI plays on without request-only missions.
      KC_ERROR("SY_CAI_MilitaryBrain::Init: %s (AI no: %i); request-only missions stay off", locBroken,
               aData->myAINumber);
      aData->myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = false;
    }
  }
  else
  {
    // Without a mission script the role alone decides, on top of request missions, which every
    // role gets.
    aData->myAllowedMissions[SY_CAI_REQUEST_MISSIONS] = true;
    if (locRole == 0 || locRole == 1)
    {
      aData->myAllowedMissions[SY_CAI_CAPTURE_MISSIONS] = true;
      aData->myAllowedMissions[SY_CAI_BREAK_MISSIONS] = true;
      aData->myAllowedMissions[SY_CAI_DEFEND_MISSIONS] = true;
      aData->myAllowedMissions[SY_CAI_BACKUP_MISSIONS] = true;
    }
    else if (locRole == 3)
      aData->myAllowedMissions[SY_CAI_AIRESCORT_MISSIONS] = true;
    else
    {
      aData->myAllowedMissions[SY_CAI_ANTIAIR_MISSIONS] = true;
      aData->myAllowedMissions[SY_CAI_HEALING_MISSIONS] = true;
      // Already false from the reset above: in Init, role 2 gets fire support only through a
      // script.
      aData->myAllowedMissions[SY_CAI_FIRESUPPORT_MISSIONS] = false;
    }
  }

  // While a saved game loads, the parameters below are left as the record has them. The platoons,
  // the analyser and the allowed missions have been set up by this point.
  if (SYCO_PersistenceManager::IsLoading())
    return true;

  SY_CAI_MilitaryBrain_Parameters& p = aData->myParameters;
  if (locHasScript)
  {
    const Zek* d = anAIDefinition;
    int locInt = 0;
    float locFloat = 0;
    // Flags go through locInt because only 1 means true, and the test keeps the record's value
    // when the member is absent. Plain numbers are read straight into the record, as a failed read
    // does not change them.
    if (ReadInt(d, "myMissionParameters.myFireTaOnlyOnRequest", locInt))
      p.myFireTaOnlyOnRequest = (locInt == 1);
    ReadInt(d, "myMissionParameters.myArtilleryBarrageTimeInSeconds", p.myArtilleryBarrageTimeInSeconds);
    ReadInt(d, "myMissionParameters.myHoldAreaTimeInSeconds", p.myHoldAreaTimeInSeconds);
    ReadInt(d, "myMissionParameters.myAntiAirTimeInSeconds", p.myAntiAirTimeInSeconds);
    ReadInt(d, "myMissionParameters.myHealingTimeInSeconds", p.myHealingTimeInSeconds);
    if (ReadInt(d, "myMissionParameters.myArtilleryTargetBlindEnemyPerimiterPoints", locInt))
      p.myArtilleryTargetBlindEnemyPerimiterPoints = (locInt == 1);
    if (ReadInt(d, "myMissionParameters.myArtilleryTargetSlowTargets", locInt))
      p.myArtilleryTargetSlowTargets = (locInt == 1);
    if (ReadInt(d, "myMissionParameters.myArtilleryTargetFastTargets", locInt))
      p.myArtilleryTargetFastTargets = (locInt == 1);
    ReadFloat(d, "myMissionParameters.myArtilleryBarrageAreaRadius", p.myArtilleryBarrageAreaRadius);
    // A cap of zero or less is ignored and the previous one stays.
    if (ReadFloat(d, "myMissionParameters.myStrengthFactorCap", locFloat) && locFloat > 0)
      p.myStrengthFactorCap = locFloat;
    KC_DEBUG("******************************");
    KC_DEBUG("myFireTaOnlyOnRequest: %i", p.myFireTaOnlyOnRequest ? 1 : 0);
    KC_DEBUG("myArtilleryBarrageTimeInSeconds: %i", p.myArtilleryBarrageTimeInSeconds);
    KC_DEBUG("myHoldAreaTimeInSeconds: %i", p.myHoldAreaTimeInSeconds);
    KC_DEBUG("myAntiAirTimeInSeconds: %i", p.myAntiAirTimeInSeconds);
    KC_DEBUG("myHealingTimeInSeconds: %i", p.myHealingTimeInSeconds);
    KC_DEBUG("myArtilleryTargetBlindEnemyPerimiterPoints: %i", p.myArtilleryTargetBlindEnemyPerimiterPoints ? 1 : 0);
    KC_DEBUG("myArtilleryTargetSlowTargets: %i", p.myArtilleryTargetSlowTargets ? 1 : 0);
    KC_DEBUG("myArtilleryTargetFastTargets: %i", p.myArtilleryTargetFastTargets ? 1 : 0);
    KC_DEBUG("myArtilleryBarrageAreaRadius: %f", p.myArtilleryBarrageAreaRadius);
    KC_DEBUG("myStrengthFactorCap: %f", p.myStrengthFactorCap);
    KC_DEBUG("******************************");
    KC_DEBUG("******************************");
    if (p.myFireTaOnlyOnRequest && !aData->myAllowedMissions[SY_CAI_REQUEST_MISSIONS])
      KC_DEBUG("AI will never fire TA due to scripting. AI no: %i, ai Role: %i, Team: %i", aData->myAINumber, locRole,
               myTeam);
  }

  // The Advanced members are read whether or not the definition has mission parameters. Without a
  // definition every read fails and the record keeps its values.
  float locValue = 0;
  int locInt = 0;
  if (ReadFloat(anAIDefinition, "Advanced.mySpecialAbilityOffensiveFactor", locValue))
    p.mySpecialAbilityOffensiveFactor = locValue;
  // Clamped to 0 to 1, so 1.4 is stored as 1.
  if (ReadFloat(anAIDefinition, "Advanced.mySpecialAbilityDefensiveFactor", locValue))
    p.mySpecialAbilityDefensiveFactor = std::min(1.0f, std::max(0.0f, locValue));
  // Clamped to 0 to 1500, so -20 is stored as 0.
  if (ReadFloat(anAIDefinition, "Advanced.myLeadSkillSuckageFactor", locValue))
    p.myLeadSkillSuckageFactor = std::min(1500.0f, std::max(0.0f, locValue));
  // Unlike the clamped factors, a value of zero or less is dropped and the old one kept.
  if (ReadFloat(anAIDefinition, "Advanced.myObedienceFactor", locValue) && locValue > 0)
    p.myBaseObedienceFactor = locValue;
  // The meaning is inverted: 0 in the definition turns blocking on, and any other value turns it
  // off.
  if (ReadInt(anAIDefinition, "Advanced.myIgnoresThreatsFlag", locInt))
    p.myShouldBlock = (locInt == 0);
  if (ReadInt(anAIDefinition, "Advanced.myAttackBehavior", locInt) && locInt > 0)
    p.myAttackBehavior = std::max(locInt, 3);
  return true;
}

// Counts by scanning the platoons, so there is no stored count to keep in step. Update treats -1
// as no mission; passing -1 here counts the platoons without one.
int SY_CAI_MilitaryBrain::MissionRefCount(int aMissionID) const
{
  int locCount = 0;
  for (SY_CAI_Platoon* p : myCommanderAIData->GetPlatoons())
    if (p->myCurrentMissionID == aMissionID)
      ++locCount;
  return locCount;
}

bool SY_CAI_MilitaryBrain::Update()
{
  SY_CAI_CommanderAI_Data& d = *myCommanderAIData;
  RemoveFinishedMissions();
  if (myFirstUpdatePending)
  {
    if (SY_AIPlayerContainer* c = SY_AIPlayerContainer::GetInstance())
      c->CollectDeploymentTerrainIds(d.myPlayerIndex);
    const int locPlatoons = d.GetPlatoons().Count();
    // The divisor is at least 1, so an AI without platoons does not divide by zero. With 4000
    // points, four platoons give a budget of 1000, while a single platoon gets 4000 x 0.6 = 2400.
    float locBudget = d.myTeamMaxActionPoints / static_cast<float>(std::max(1, locPlatoons));
    if (locPlatoons == 1)
      locBudget *= 0.6f;
    if (myGameWrapper)
    {
      myGameWrapper->ClearOrder();
      myGameWrapper->SetBudget(static_cast<int>(locBudget));
    }
    myFirstUpdatePending = false;
    // IsDeploymentDue measures its delay from this time, so it must be set before the test near
    // the end of the tick.
    myStartTime = Now();
    // An AI that may not buy would otherwise wait for a first purchase that never comes.
    if (!d.myParameters.myAICanBuy)
      myInitialPurchasePending = false;
  }
  bool locEndInitialPurchase = false;
  if (myInitialPurchasePending)
  {
    // As long as no own standing units exist, the purchase is tried again each tick, provided a
    // spawner is available and the order's cost has not passed the budget. The first units to
    // appear end this phase.
    if (d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN).Count() == 0)
    {
      if (myGameWrapper && myGameWrapper->IsSpawnerAvailable() &&
          myGameWrapper->GetTotalCost() <= myGameWrapper->GetBudget())
        InitialPurchase();
    }
    else
    {
      // Missions handed out before the units arrived are released, so the assignment later in this
      // tick can match the platoons afresh.
      for (SY_CAI_Platoon* p : d.GetPlatoons())
        if (p->myCurrentMissionID != -1)
          ReleaseMission(p->myCurrentMissionID, true);
      // The pending flag itself is cleared only at the end of the tick. Until then it holds back
      // UpdateTroopRequests, so regular requests start with the next tick.
      locEndInitialPurchase = true;
    }
  }
  // The second condition lets an AI that may not buy through even while the first purchase is
  // pending.
  if (!myInitialPurchasePending || !d.myParameters.myAICanBuy)
    UpdateTroopRequests();
  // Emptied before the assignment, so ids gathered up to here do not reach it.
  d.myMissionIdsToDrop.RemoveAll();
  AnalyzeAndAssignMissions();
  UpdateTacticalAidUse();
  // Runs after the assignment and the tactical aid, so the posts carry this tick's missions. Both
  // subjects must exist: the refresh reads the mission messages and writes communication posts.
  // The shared board may be null.
  if (SY_CAI_Blackboard* locShared = Shared())
    if (locShared->FindSubject(SY_CAI_INTER_AI_MISSION_MESSAGE_POST) &&
        locShared->FindSubject(SY_CAI_INTER_AI_COMMUNICATION_POST))
      SY_CAI_UpdateInterAiPosts(d, *locShared, myTeam, Now());
  PostMissionsInProgress();
  if (IsDeploymentDue())
    DeployOrderedUnits();
  // The platoons' bids and troop requests of this tick have been seen.
  if (SY_CAI_Blackboard* locOwn = myBlackboard.myBlackboard)
  {
    // Only the brain's own board is cleared. Bids left here would still be found by the next
    // tick's assignment.
    locOwn->ClearSubject(SY_CAI_MISSION_ANALYSIS_POST);
    locOwn->ClearSubject(SY_CAI_TROOP_REQUEST_POST);
  }
  if (locEndInitialPurchase)
    myInitialPurchasePending = false;
  return true;
}
