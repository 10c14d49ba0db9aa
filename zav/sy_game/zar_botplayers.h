// What the players' side of the match asks of the bot players' container
// (the commander AI's), when the match has one: whether a leaving slot is a
// bot on its way out, whether a bot may take a slot a player left free, and
// which players and units are gone.
#pragma once

#include <cstdint>

class ZAR_BotPlayers
{
public:
  virtual ~ZAR_BotPlayers() {}
  virtual bool IsBotBeingRemoved(unsigned aSlot) = 0;
  // aPlayerKind is the kind of the player record that left (1 a bot).
  virtual void ConnectBotIfApplicable(int aTeam, int aPlayerKind) = 0;
  virtual void OnPlayerRemoved(unsigned aSlot) = 0;
  virtual void OnUnitRemoved(uint16_t aUnitId) = 0;
};
