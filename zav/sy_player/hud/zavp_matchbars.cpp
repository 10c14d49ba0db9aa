/*
 * Answers the bars' questions about the match from whichever source is available. The getters with
 * a service of their own call it first and otherwise fall back on the local player, the game, the
 * command points or the HUD's services, ending in a neutral value when those are absent too. The
 * side functions have no service and build on GetTeams, so replacing the teams service changes
 * them as well. The only state kept here is the table of function pointers, which is read anew on
 * each call.
 */
#include "zavp_matchbars.h"

#include "syco_iplayer.h"
#include "syco_directory.h"
#include "syco_igame.h"
#include "syco_playerinfo.h"
#include "syp_clientlayer.h"
#include "syp_player.h"
#include "syp_uihandler.h"
#include "zavp_commandpoint.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zek.h"

// All pointers start out null, so the defaults apply until a service is assigned.
ZAVP_MatchBars::Services ZAVP_MatchBars::ourServices;

namespace
{
  // Null when there is no player or when it is of another class, so each caller tests the result.
  SYP_Player* locPlayer() { return dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }
}

int ZAVP_MatchBars::GetGameModeType()
{
  // Until the client game mode answers: the match as the command points see it.
  return ourServices.myGameModeType ? ourServices.myGameModeType() : ZAVP_CommandPoint::ourMatch.myGameMode;
}

int ZAVP_MatchBars::GetAssaultState()
{
  if (ourServices.myAssaultState)
    return ourServices.myAssaultState();
  SYP_Player* p = locPlayer();
  return p ? p->GetAssaultRoundState() : ASSAULT_WAITING;
}

// Count and pointer are made to agree: a service that reports 3 entries but leaves the pointer
// null yields 0 and null, so a positive count comes with a list.
int ZAVP_MatchBars::GetRoundInfo(const float** someEntriesOut)
{
  *someEntriesOut = nullptr;
  if (!ourServices.myRoundInfo)
    return 0;
  const int n = ourServices.myRoundInfo(someEntriesOut);
  if (n <= 0 || !*someEntriesOut)
  {
    *someEntriesOut = nullptr;
    return 0;
  }
  return n;
}

// The seconds are zeroed first, so a caller that gets false from the default path still reads 0.
bool ZAVP_MatchBars::GetCounter(float* aSecondsOut)
{
  *aSecondsOut = 0.0f;
  if (ourServices.myCounter)
    return ourServices.myCounter(aSecondsOut);
  // The game mode's clock of the player's music, while there is one.
  if (!SYP_Player::ourMatchSecondsLeftHook)
    return false;
  *aSecondsOut = SYP_Player::ourMatchSecondsLeftHook();
  return true;
}

int ZAVP_MatchBars::GetLocalTeam()
{
  if (ourServices.myLocalTeam)
    return ourServices.myLocalTeam();
  const SYCO_PlayerInfo* locInfo = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
  return locInfo ? locInfo->GetTeam() : 0;
}

int ZAVP_MatchBars::GetWinningTeam()
{
  if (ourServices.myWinningTeam)
    return ourServices.myWinningTeam();
  SYP_Player* p = locPlayer();
  return p ? p->GetWinningTeam() : 0;
}

float ZAVP_MatchBars::GetDominationPosition()
{
  float locValue = 0.5f;
  if (ourServices.myDominationPosition)
    locValue = ourServices.myDominationPosition();
  else if (SYP_UIHandler::ourServices.myDominationPosition)
    locValue = SYP_UIHandler::ourServices.myDominationPosition();
  return locValue < 0.0f ? 0.0f : locValue > 1.0f ? 1.0f : locValue;
}

float ZAVP_MatchBars::GetDestructionRatio()
{
  if (ourServices.myDestructionRatio)
    return ourServices.myDestructionRatio();
  return SYP_UIHandler::ourServices.myDestructionRatio ? SYP_UIHandler::ourServices.myDestructionRatio() : 0.0f;
}

const ZAVO_Teams* ZAVP_MatchBars::GetTeams()
{
  return ourServices.myTeams ? ourServices.myTeams() : SYP_ClientLayer::GetTeams();
}

ZAVP_CommandPointContainer* ZAVP_MatchBars::GetCommandPoints()
{
  if (ourServices.myCommandPoints)
    return ourServices.myCommandPoints();
  SYP_Player* p = locPlayer();
  return p ? &p->GetCommandPointContainer() : nullptr;
}

// Without a teams object teams 1 and 2 count as the first and second side, the same numbering
// GetSideTeam falls back on.
int ZAVP_MatchBars::GetSideIndex(int aTeam)
{
  if (const ZAVO_Teams* t = GetTeams())
    return t->GetTeamIndex(aTeam);
  return aTeam == 1 ? 0 : aTeam == 2 ? 1 : 2;
}

// Any side other than 0 is taken as the second one, so an index of 2 from GetSideIndex must be
// sorted out by the caller.
int ZAVP_MatchBars::GetSideTeam(int aSide)
{
  const ZAVO_Teams* t = GetTeams();
  if (aSide == 0)
    return t ? t->GetFirstTeam() : 1;
  return t ? t->GetSecondTeam() : 2;
}

// Null from the service is turned into "", so callers can use the text without a test.
const char* ZAVP_MatchBars::GetFlagPrefab(int aTeam)
{
  if (ourServices.myFlagPrefab)
  {
    const char* p = ourServices.myFlagPrefab(aTeam);
    return p ? p : "";
  }
  const ZAVO_Teams* t = GetTeams();
  const ZAVO_Teams::TeamDescription* d = t ? t->GetDescription(aTeam) : nullptr;
  return d ? d->myIconFlagPrefab.GetString() : "";
}

// The first service that is set decides, even if it returns null; the faction record is read only
// when both are empty. Unlike GetFlagPrefab this can return null.
const char* ZAVP_MatchBars::GetModelFile(int aSide)
{
  if (ourServices.myModelFile)
    return ourServices.myModelFile(aSide);
  if (SYP_UIHandler::ourServices.myDominationModelFile)
    return SYP_UIHandler::ourServices.myDominationModelFile(aSide);
  const ZAVO_Teams* t = GetTeams();
  const ZAVO_Teams::TeamDescription* d = t ? t->GetDescription(GetSideTeam(aSide)) : nullptr;
  return d && d->myNode ? d->myNode->GetMemberValue("myDominationBarModelFile", 0) : nullptr;
}

// Without a service and a local player the request is dropped.
void ZAVP_MatchBars::FlashWidget(KG_Widget* aWidget, float aDuration, uint32_t aColour, float aPeriod)
{
  if (ourServices.myFlashWidget)
    ourServices.myFlashWidget(aWidget, aDuration, aColour, aPeriod);
  else if (SYP_Player* p = locPlayer())
    p->FlashWidget(aWidget, aDuration, aColour, aPeriod);
}

bool ZAVP_MatchBars::IsSinglePlayer()
{
  if (ourServices.myIsSinglePlayer)
    return ourServices.myIsSinglePlayer();
  return ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer();
}

const Zek* ZAVP_MatchBars::GetGameData()
{
  if (ourServices.myGameData)
    return ourServices.myGameData();
  // The directory is asked for its data only once it exists; before that the answer is null.
  return SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
}
