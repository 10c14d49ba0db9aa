// The match events the client does not take yet: each answers that it applied
// nothing, so the game carries on without the client's picture of it.
#include "syp_player.h"


bool SYP_Player::PlayerJoinedTeam()
{
  return false;
}

bool SYP_Player::SpectatorJoinedTeam()
{
  return false;
}

bool SYP_Player::SendMatchReadyCheck()
{
  return false;
}

bool SYP_Player::MatchStarting()
{
  return false;
}

bool SYP_Player::Unnamed9()
{
  return false;
}

bool SYP_Player::MakeVote()
{
  return false;
}

bool SYP_Player::VoteEnded()
{
  return false;
}

bool SYP_Player::Vote()
{
  return false;
}

bool SYP_Player::PlayerError(const char* aText)
{
  return false;
}

bool SYP_Player::PlayerEntersGame()
{
  return false;
}

bool SYP_Player::PlayerLeavesGame(uint8_t aSlot, float aRemovalTime)
{
  return false;
}

bool SYP_Player::PlayerReceiveChat(const SYCO_PlayerInfo* aSender, const wchar_t* aMessage, bool aTeamChatFlag)
{
  return false;
}

bool SYP_Player::PlayerReceiveChatPrivate()
{
  return false;
}

bool SYP_Player::RequestStartingUnits()
{
  return false;
}

bool SYP_Player::SetRoundInfo()
{
  return false;
}

bool SYP_Player::Unnamed60()
{
  return false;
}

bool SYP_Player::PlayerSetRole(int aSlot, int aRole)
{
  return false;
}

bool SYP_Player::SendTATaunt(uint8_t aUserSlot, uint8_t aHitSlot, int aTAIndex, int aLevel)
{
  return false;
}

bool SYP_Player::Unnamed91()
{
  return false;
}

bool SYP_Player::Unnamed92()
{
  return false;
}

bool SYP_Player::SpawnerSetPayload()
{
  return false;
}

bool SYP_Player::SpawnerCantSetPayload()
{
  return false;
}

bool SYP_Player::Unnamed133()
{
  return false;
}

bool SYP_Player::SetKRBState(int aFirst, int aSecond)
{
  return false;
}

bool SYP_Player::ShowMinimapIcon(int anIcon, const char* aText, float aFirst, float aSecond, float aThird, float aFourth, float aFifth)
{
  return false;
}

bool SYP_Player::SetAllUnitsDisabled(bool aDisableFlag)
{
  return false;
}

bool SYP_Player::RefreshRoleUnitTypes()
{
  return false;
}

bool SYP_Player::ShowSystemMessage()
{
  return false;
}

bool SYP_Player::ShowMessageBox(uint32_t aHashedMessageBoxId, int aMsgId, int aUnitId, const KC_Vector3f& aWorldPos, bool aBlinkFlag)
{
  return false;
}

bool SYP_Player::HideMessageBox(float aFadeTime)
{
  return false;
}

bool SYP_Player::PurgeMessageBoxQueue()
{
  return false;
}

bool SYP_Player::ShowPlayerGiveTANotification()
{
  return false;
}

bool SYP_Player::Unnamed155()
{
  return false;
}

bool SYP_Player::Unnamed156()
{
  return false;
}

bool SYP_Player::Unnamed157()
{
  return false;
}

bool SYP_Player::Unnamed158()
{
  return false;
}

bool SYP_Player::Unnamed161()
{
  return false;
}

bool SYP_Player::UpdateBalanceFactor(float aFactor)
{
  return false;
}

bool SYP_Player::UpdateTickSpeed()
{
  return false;
}

bool SYP_Player::TeamWins(int aTeam, int aReason)
{
  return false;
}

bool SYP_Player::SetScore()
{
  return false;
}

bool SYP_Player::SetScoreAtGameEnd(const SYCO_GameEndScore& aScore)
{
  return false;
}

bool SYP_Player::SpawnerAvailable(bool anAvailableFlag)
{
  return false;
}

bool SYP_Player::SpawnerDeployed(int aSpawnerSlot, int aTeam, int aPayload, const KC_Vector3f& aPosition, float aTime, int aFlag)
{
  return false;
}

bool SYP_Player::SpawnerSetPosition()
{
  return false;
}

bool SYP_Player::RemoveAllSpawners()
{
  return false;
}

bool SYP_Player::SpawnerSpawning()
{
  return false;
}

bool SYP_Player::SpawnerSpawningDone()
{
  return false;
}

bool SYP_Player::SetGameModeData_Int(int anIndex, int aValue)
{
  return false;
}

bool SYP_Player::SetGameModeData_Float()
{
  return false;
}

bool SYP_Player::StartGameLogic()
{
  return false;
}

bool SYP_Player::StartGameTime()
{
  return false;
}

bool SYP_Player::Unnamed181()
{
  return false;
}

bool SYP_Player::Unnamed182()
{
  return false;
}

bool SYP_Player::Unnamed183()
{
  return false;
}

bool SYP_Player::Unnamed184()
{
  return false;
}

bool SYP_Player::SetPauseState()
{
  return false;
}

const char* SYP_Player::Unnamed186()
{
  return "";
}

bool SYP_Player::HostShuttingDown()
{
  return false;
}

bool SYP_Player::Unnamed196()
{
  return false;
}

bool SYP_Player::Unnamed197()
{
  return false;
}

bool SYP_Player::Unnamed198()
{
  return false;
}

bool SYP_Player::Unnamed199()
{
  return false;
}

bool SYP_Player::Unnamed200()
{
  return false;
}

bool SYP_Player::Unnamed201()
{
  return false;
}

bool SYP_Player::Unnamed202()
{
  return false;
}

bool SYP_Player::Unnamed203()
{
  return false;
}

bool SYP_Player::Unnamed204()
{
  return false;
}

bool SYP_Player::Unnamed205()
{
  return false;
}

bool SYP_Player::Unnamed206()
{
  return false;
}

bool SYP_Player::Unnamed207()
{
  return false;
}

bool SYP_Player::Unnamed208()
{
  return false;
}

bool SYP_Player::Unnamed209()
{
  return false;
}

bool SYP_Player::Unnamed210()
{
  return false;
}

bool SYP_Player::Unnamed211()
{
  return false;
}

bool SYP_Player::Unnamed212()
{
  return false;
}

bool SYP_Player::Unnamed213()
{
  return false;
}

bool SYP_Player::Unnamed216()
{
  return false;
}

bool SYP_Player::Unnamed217()
{
  return false;
}

bool SYP_Player::CameraSetPositionAndTarget(const KC_Vector3f& aPosition, const KC_Vector3f& aTarget)
{
  return false;
}

bool SYP_Player::CameraSplineFromFile(const char* aPath, int aType, float aDuration, float aFieldOfView, const KC_Vector3f& anOffset, const KC_Vector3f& aDirection)
{
  return false;
}

bool SYP_Player::SetObjective(uint32_t anObjectiveHashName, int aTotalObjectiveCount, bool aHasNoPosFlag, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos, int anObjectiveState, bool anObjectiveType)
{
  return false;
}

bool SYP_Player::UpdateObjective(uint32_t anObjectiveHashName, uint32_t aNewObjectiveHashName, int anObjectiveCounter, bool aHasNoPosFlag, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos, bool anObjectiveType)
{
  return false;
}

int SYP_Player::AddSubObjectiveMarker(uint32_t anObjectiveHashName, int anOptionalVisualisationUnitId, const KC_Vector3f& anOptionalVisualisationPos)
{
  return -1;
}

bool SYP_Player::RemoveSubObjectiveMarker(uint32_t anObjectiveHashName, int anSubObjectiveId, bool anIsUnitPosFlag)
{
  return false;
}

bool SYP_Player::ShowTimer(int aTimer, const char* aLocTextIdentifier, float aTime)
{
  return false;
}

bool SYP_Player::RequestSent(int aRequestType, int aFromSlot, float anX, float aZ, int aValue)
{
  return false;
}

bool SYP_Player::RequestAccepted(int anOrderId, int aTeam)
{
  return false;
}

bool SYP_Player::SetPlayerLANName()
{
  return false;
}

bool SYP_Player::Unnamed245()
{
  return false;
}

bool SYP_Player::Unnamed246()
{
  return false;
}

bool SYP_Player::Unnamed247()
{
  return false;
}

bool SYP_Player::PropagatePCC()
{
  return false;
}
