// What the players' side of the match asks of the bot players' container
// (the commander AI's), when the match has one: whether a leaving slot is a
// bot on its way out, whether a bot may take a slot a player left free,
// which players and units are gone, and where a group of units stands.
#pragma once

#include "kc_vector3f.h"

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

  enum
  {
    MAX_FORMATION_UNITS = 100,
  };
  // The bots' grid layout of aCount units (1 to MAX_FORMATION_UNITS - 1)
  // around aCentre facing (aDirectionX, aDirectionZ), aSpacing apart: the
  // target positions are written over somePositions (the units' own on
  // entry), one path type per unit. False, nothing written, when refused.
  virtual bool PlaceFormation(int aCount, const KC_Vector3f& aCentre, float aDirectionX, float aDirectionZ,
                              KC_Vector3f* somePositions, const int* somePathTypes, float aSpacing) = 0;
};
