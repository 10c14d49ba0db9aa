// The match's side of its bot players: it sets the commander AI's bot
// container up over the match's player container, answers what the bots ask
// of the server (the game interface, the players of the slots, removing and
// adding players, the statistics of joining and leaving slots) and hands the
// players' side's bot questions (a leaving slot, a slot left free, players
// and units gone) to the bots.
#pragma once

#include "sy_ai_formation.h"
#include "sy_aiplayercontainer.h"
#include "zar_botplayers.h"

class SY_CAI_World;
class SYCO_IGame;
class SYCO_MissionInfo;
class ZAR_PlayerContainer;

// The formations' ground of the match: the play area and the navigation
// meshes, with the server's own straight-way test for the column formation.
class ZAR_AIFormationGround : public SY_AIMatchFormationGround
{
public:
  ZAR_AIFormationGround() : SY_AIMatchFormationGround(nullptr) {}
  bool IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType) override;
};

class ZAR_AIServer : public SY_AIServer, public ZAR_BotPlayers
{
public:
  // aGame is the game interface the bots order through (not owned).
  ZAR_AIServer(ZAR_PlayerContainer& somePlayers, SYCO_IGame* aGame);
  // Unhooks from the player container and deletes the bots' container.
  ~ZAR_AIServer() override;
  ZAR_AIServer(const ZAR_AIServer&) = delete;
  ZAR_AIServer& operator=(const ZAR_AIServer&) = delete;

  // Where the match sets its bots up: bots are commander AI roots from now
  // on, the bots' container is made for the mission (with a save game's key
  // when one is loading, else 0) and the player container asks it about
  // bots. Once per match; a second call gives the container already made.
  SY_AIPlayerContainer* SetUpBots(SYCO_MissionInfo* aMission, SY_CAI_World* aWorld, uint32_t aKey = 0);
  SY_AIPlayerContainer* GetBots() const { return myBots; }

  // ---- What the bots ask of the server ----------------------------------------------------------
  SYCO_IGame* GetGame() override { return myGame; }
  // The root's team table, else the match's.
  const ZAVO_Teams* GetTeams() override;
  SYCO_IPlayer* GetPlayer(int aSlot) override;
  void RemovePlayer(SYCO_IPlayer* aPlayer, bool aQuietFlag, const char* aReason) override;
  bool CheckPlayerStatus() override;
  // Through the root's one door for new players.
  bool AddPlayer(int aSlot, int aMode, SYCO_IPlayer* aPlayer) override;
  // A slot a bot joins is connected in the match's statistics; the record
  // of a slot it leaves is archived for the rest of the match and reset.
  void StatsPlayerJoined(int aSlot) override;
  void StatsPlayerLeft(int aSlot) override;
  // The server keeps no posts of its own for the AIs: nothing to clear.
  void ClearBlackboardSubject(int) override {}

  // ---- What the players' side asks of the bots ------------------------------------------------
  bool IsBotBeingRemoved(unsigned aSlot) override;
  void ConnectBotIfApplicable(int aTeam, int aPlayerKind) override;
  // A bot whose player the server removed goes with it (a kicked bot is
  // deleted by the kick itself).
  void OnPlayerRemoved(unsigned aSlot) override;
  void OnUnitRemoved(uint16_t aUnitId) override;
  // The block layout on the match's ground.
  bool PlaceFormation(int aCount, const KC_Vector3f& aCentre, float aDirectionX, float aDirectionZ,
                      KC_Vector3f* somePositions, const int* somePathTypes, float aSpacing) override;

private:
  ZAR_PlayerContainer& myPlayers;
  SYCO_IGame* myGame;
  SY_AIPlayerContainer* myBots;
  ZAR_AIFormationGround myFormationGround;
};
