// The client player's pages around the end of a match: the game-end score
// page and the score sheet, the replay save page, the playback panel and the
// free camera, and the three assault round pages; with the links they read
// the match through (unless a test put its own in place).
#include "syp_player.h"

#include "kc_debug.h"
#include "kg_handler.h"
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syp_clientlayer.h"
#include "syp_demorecorder.h"
#include "syp_gameendguihandler.h"
#include "zavp_commandpoint.h"
#include "zavp_commandpointcontainer.h"
#include "zavp_gameeventshandler.h"
#include "zavp_gamemode.h"
#include "syp_uihandler.h"
#include "zavo_teams.h"
#include "zavp_assaulthandlers.h"
#include "zavp_benchmarkguihandler.h"
#include "zavo_rolemanager.h"
#include "zavp_matchbars.h"
#include "zavp_matchscreenlink.h"
#include "zavp_voipclient.h"
#include "zavp_votehandler.h"
#include "zavp_replayhandlers.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstring>

namespace
{
  // The player that made the pages, while it is the local player.
  SYP_Player* ourMaker = nullptr;
  SYP_Player* locPlayer()
  {
    return ourMaker && ZAVP_Root::ourPlayer == static_cast<SYCO_IPlayer*>(ourMaker) ? ourMaker : nullptr;
  }

  enum
  {
    FIRST_ASSAULT_PAGE = 5,
  };
  const char* const locEndPages[] = {
    "GameEnd", "ScoreSheet", "SaveReplay", "ReplayControl", "GameEndCameraFreedom",
    "MatchMode_AssaultRound1", "Summary", "MatchMode_AssaultRound2",
  };

  void locGameEndScore(const SYCO_GameEndScore& aScore)
  {
    SYP_GameEndGuiHandler* locPage = SYP_GameEndGuiHandler::GetInstance();
    if (!locPage)
      return;
    const int locScores[SYP_GameEndGuiHandler::NUM_SCORES] = {
      aScore.myTotal,         aScore.myCapturing,     aScore.myFortification, aScore.myTransportation,
      aScore.myRepair,        aScore.myBridgeLaying,  aScore.myUnitDamage,    aScore.myTacticalAid,
      aScore.myRoleScores[0], aScore.myRoleScores[1], aScore.myRoleScores[2], aScore.myRoleScores[3],
    };
    locPage->SetScoreAtGameEnd(aScore.myPosition, aScore.myRole, locScores);
  }

  void locLinkGameEnd()
  {
    SYP_GameEndGuiHandler::Services& s = SYP_GameEndGuiHandler::ourServices;
    if (!s.myWinningTeam)
      s.myWinningTeam = [] { return locPlayer() ? locPlayer()->GetWinningTeam() : -1; };
    if (!s.myBalanceFactor)
      s.myBalanceFactor = [] { return locPlayer() ? locPlayer()->GetBalanceFactor() : 1.0f; };
    if (!s.myGameModeKind)
      s.myGameModeKind = &ZAVP_MatchBars::GetGameModeType;
    // The time the game mode's clock ran until the game ended.
    if (!s.myMatchTime)
      s.myMatchTime = [] { return ZAVP_GameMode::GetLocal() ? ZAVP_GameMode::GetLocal()->GetMatchTime() : 0.0f; };
    if (!s.mySideTeam)
      s.mySideTeam = &ZAVP_MatchBars::GetSideTeam;
    if (!s.myTeamFlag)
      s.myTeamFlag = &ZAVP_MatchBars::GetFlagPrefab;
    if (!s.myTeamName)
      s.myTeamName = [](int aTeam) -> const KC_LocChar* {
        const ZAVO_Teams* t = SYP_ClientLayer::GetTeams();
        const ZAVO_Teams::TeamDescription* d = t ? t->GetDescription(aTeam) : nullptr;
        return d ? d->myName.GetString() : nullptr;
      };
    if (!s.myLocalSlot)
      s.myLocalSlot = [] {
        const SYP_Player* l = locPlayer();
        const SYCO_PlayerInfo* p = l ? l->GetPlayerInfo() : nullptr;
        const SYCO_MissionInfo* m = l ? l->GetMissionInfo() : nullptr;
        return p && m ? int(m->GetSlotForPlayerInfo(p)) : -1;
      };
    if (!s.myRecorderActive)
      s.myRecorderActive = [] {
        const SYP_Player* l = locPlayer();
        return l && l->GetDemoRecorder() && l->GetDemoRecorder()->IsActive();
      };
    // The roles of the role list: the top-role rows in the list's order,
    // a role's icon and name by its id.
    if (!s.myRoleCount)
      s.myRoleCount = [] {
        const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
        return m ? m->GetRolesByIndex().Count() : 0;
      };
    if (!s.myRoleIdAt)
      s.myRoleIdAt = [](int anIndex) {
        const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
        return m && anIndex >= 0 && anIndex < m->GetRolesByIndex().Count() ? int(m->GetRolesByIndex()[anIndex]->myId)
                                                                           : -1;
      };
    if (!s.myRolePrefab)
      s.myRolePrefab = [](int aRole) -> const char* {
        const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
        const ZAVO_RoleManager::PlayerRole* r = m && aRole >= 0 ? m->GetRole(uint32_t(aRole)) : nullptr;
        return r ? r->myUIIcon.GetString() : nullptr;
      };
    if (!s.myRoleName)
      s.myRoleName = [](int aRole) -> const KC_LocChar* {
        const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
        const ZAVO_RoleManager::PlayerRole* r = m && aRole >= 0 ? m->GetRole(uint32_t(aRole)) : nullptr;
        return r ? r->myName : nullptr;
      };
    // The match screens' settings: FPM mode; a clan or tournament match or
    // a replay played back ends with leaving, any other with a vote.
    if (!s.myFpmMode)
      s.myFpmMode = [] {
        ZAVP_MatchScreenLink::Settings locSettings;
        ZAVP_MatchScreenLink::ourDefault.GetSettings(locSettings);
        return locSettings.myFPMModeFlag;
      };
    if (!s.myLeavesAtEnd)
      s.myLeavesAtEnd = [] {
        ZAVP_MatchScreenLink::Settings locSettings;
        ZAVP_MatchScreenLink::ourDefault.GetSettings(locSettings);
        return ZAVP_MatchScreenLink::ourDefault.IsReplayPlaying() || locSettings.myClanMatchFlag ||
               locSettings.myTournamentMatchFlag;
      };
    if (!s.myCanVote)
      s.myCanVote = [] {
        const SYP_Player* l = locPlayer();
        const ZAVP_VoteHandler* v = l ? l->GetVoteHandler() : nullptr;
        return v && !v->IsVoteActive();
      };
    // The end pages open voice chat to everyone through the client's voice
    // link, when one runs.
    if (!s.myOpenAllVoices)
      s.myOpenAllVoices = [] {
        if (ZAVP_VoipClient* v = ZAVP_GameEventsHandler::ourVoipClient)
          v->OpenAll();
      };
    if (!SYP_Player::ourMatchHooks.myGameEndScore)
      SYP_Player::ourMatchHooks.myGameEndScore = &locGameEndScore;
  }

  // The assault pages' side and command points; the game mode gives the
  // state, its values and the round times.
  void locLinkAssault()
  {
    ZAVP_AssaultScreens::Services& s = ZAVP_AssaultScreens::ourServices;
    if (!s.myLocalSide)
      s.myLocalSide = [] {
        const SYP_Player* l = locPlayer();
        const SYCO_PlayerInfo* p = l ? l->GetPlayerInfo() : nullptr;
        return p ? ZAVP_MatchBars::GetSideIndex(p->GetTeam()) : 0;
      };
    // The client game mode: its assault state, float values 1 and 4 (the
    // round-one time and the time to beat) and the two rounds' times.
    if (!s.myAssaultState)
      s.myAssaultState = [] { return ZAVP_GameMode::GetLocal() ? ZAVP_GameMode::GetLocal()->GetAssaultState() : 0; };
    if (!s.myGameModeFloat)
      s.myGameModeFloat = [](int aType) {
        const ZAVP_GameMode* g = ZAVP_GameMode::GetLocal();
        if (!g)
          return 0.0f;
        return aType == 1 ? g->GetFloatValue1() : aType == 4 ? g->GetGameLength() : 0.0f;
      };
    if (!s.myRoundTimes)
      s.myRoundTimes = [](int aRound) -> const KC_GrowingArray<float>* {
        const ZAVP_GameMode* g = ZAVP_GameMode::GetLocal();
        return g && (aRound == 1 || aRound == 2) ? &g->GetRoundInfo(aRound - 1) : nullptr;
      };
    if (!s.myMegaMapShown)
      s.myMegaMapShown = [] { return ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->IsMegaMapOpen(); };
    // Command point number i is the i-th of the capture chain.
    if (!s.myCommandPointName)
      s.myCommandPointName = [](int aNumber) -> const KC_LocChar* {
        SYP_Player* l = locPlayer();
        if (!l || aNumber < 1)
          return nullptr;
        const ZAVP_CommandPointContainer& c = l->GetCommandPointContainer();
        int locFirst = 0;
        for (int i = 0; i < c.GetCount(); ++i)
          if (i == 0 || c.Get(i)->GetCaptureOrder() < locFirst)
            locFirst = c.Get(i)->GetCaptureOrder();
        const ZAVP_CommandPoint* p = c.GetCount() ? c.FindByCaptureOrder(locFirst + aNumber - 1) : nullptr;
        return p ? p->GetUiName().GetString() : nullptr;
      };
  }
}

bool SYP_Player::IsEndPage(const char* aPageName) const
{
  for (int i = 0; i < int(sizeof(locEndPages) / sizeof(locEndPages[0])); ++i)
    if (aPageName && strcmp(aPageName, locEndPages[i]) == 0)
    {
      // Without texts an assault page would stop the set-up of every match;
      // it keeps the plain page handler instead.
      if (i >= FIRST_ASSAULT_PAGE && !myClientTexts)
      {
        KC_ERROR("SYP_Player::SetUpGuis(): no client texts for the assault page '%s'", aPageName);
        return false;
      }
      return true;
    }
  return false;
}

KG_Handler* SYP_Player::MakeEndPage(const char* aPageName)
{
  ourMaker = this;
  if (strcmp(aPageName, "GameEnd") == 0)
  {
    locLinkGameEnd();
    SYP_GameEndGuiHandler* h = new SYP_GameEndGuiHandler(
      myGuiManager, aPageName, myClientTexts, 1, myPlayerData ? myPlayerData->GetMember("myTangibleUI", 0) : nullptr);
    h->SetGlobalData(ourGlobalData);
    return h;
  }
  if (strcmp(aPageName, "ScoreSheet") == 0)
    return new SYP_ScoreSheetHandler(myGuiManager, aPageName);
  if (strcmp(aPageName, "SaveReplay") == 0)
  {
    const SYCO_PlayerInfo* p = GetPlayerInfo();
    return new ZAVP_SaveReplayHandler(myGuiManager, aPageName, GetDemoRecorder(),
                                      p ? p->myName.GetString() : nullptr);
  }
  if (strcmp(aPageName, "ReplayControl") == 0)
  {
    // The panel reads the total time of the replay this client plays back.
    if (!ZAVP_ReplayControlHandler::ourReplayFile)
      ZAVP_ReplayControlHandler::ourReplayFile = [] {
        const SYP_Player* l = locPlayer();
        return l && l->IsReplay() && l->GetReplayName().GetLength() > 0 ? l->GetReplayName().GetString()
                                                                          : static_cast<const char*>(nullptr);
      };
    return new ZAVP_ReplayControlHandler(myGuiManager, aPageName, myClientTexts, 0);
  }
  if (strcmp(aPageName, "GameEndCameraFreedom") == 0)
    return new ZAVP_GameEndCameraFreedomGuiHandler(myGuiManager, aPageName, myClientTexts);
  KG_Handler* h = nullptr;
  locLinkAssault();
  if (strcmp(aPageName, "MatchMode_AssaultRound1") == 0)
    h = ZAVP_AssaultRoundStartHandler::Create(myGuiManager, aPageName, myClientTexts);
  else if (strcmp(aPageName, "Summary") == 0)
    h = ZAVP_AssaultSummaryHandler::Create(myGuiManager, aPageName, myClientTexts);
  else if (strcmp(aPageName, "MatchMode_AssaultRound2") == 0)
    h = ZAVP_AssaultWaitHandler::Create(myGuiManager, aPageName, myClientTexts);
  if (!h)
    KC_ERROR("SYP_Player::MakeEndPage(): no data for the page '%s'", aPageName);
  return h;
}

bool SYP_Player::SetReplayName(const char* aFileName)
{
  myReplayName = "";
  if (!aFileName || !*aFileName)
    return true;
  // Only the start is read: a replay opens with its "DemoFile" mark.
  SYCO_BinTagFile locReplay;
  locReplay.SetFileName(aFileName);
  if (!locReplay.Open(0, 500))
  {
    KC_ERROR("SYP_Player::SetReplayName(): could not open the replay '%s'", aFileName);
    return false;
  }
  locReplay.Rewind();
  if (!locReplay.FindTag("DemoFile"))
  {
    KC_ERROR("SYP_Player::SetReplayName(): '%s' is no replay", aFileName);
    return false;
  }
  myReplayName = aFileName;
  return true;
}

void SYP_Player::UpdateBenchmark(bool anEndedFlag)
{
  if (!myBenchmarkFlag || myBenchmarkShownFlag)
    return;
  // A frame's real time is the step of the real clock since the last frame;
  // the first frame has none, paused frames count nothing.
  const double locNow = KI_Time::ourRealCurrentTime;
  if (!anEndedFlag && !myPausedFlag && myBenchmarkLastTime >= 0.0)
  {
    const float t = float(locNow - myBenchmarkLastTime);
    myBenchmarkFrameTimes.Add(t);
    myBenchmarkTotalTime += t;
  }
  myBenchmarkLastTime = locNow;
  if (!anEndedFlag)
    return;
  myBenchmarkShownFlag = true;
  ZAVP_BenchmarkGuiHandler* locPage = ZAVP_BenchmarkGuiHandler::GetInstance();
  if (!locPage)
  {
    KC_ERROR("SYP_Player: the benchmark run ended without its results page");
    return;
  }
  locPage->ShowResults(myBenchmarkFrameTimes, myBenchmarkTotalTime);
}
