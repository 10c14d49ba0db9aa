// The server's root: the running match and its team table, and the one
// door by which a new player (a joining human or a bot taking a free slot)
// enters the match's player container.
#pragma once

#include "kc_vector3f.h"

class SYCO_IPlayer;
class ZAR_Game;
class ZAR_Player;
class ZAVO_Teams;

class ZAVG_Root
{
public:
  enum AddMode
  {
    ADD_JOINING = 1,
    ADD_BOT = 2,
  };

  // The player of the interface enters the slot. False (logged, nothing
  // kept) without a match, for a mode other than 1 or 2, for a slot the
  // interface does not have, or for a slot that is taken. The new server
  // player is owned by the match's container.
  static bool AddPlayer(unsigned aSlot, int aMode, SYCO_IPlayer* aPlayer);

  // The running match, or null (not owned).
  static ZAR_Game* ourGame;
  // The match's team table (not owned).
  static ZAVO_Teams* ourTeams;
};

// The server's straight-way test for the column formation: true when the
// segment crosses a blocking triangle of the path type's navigation mesh.
// Without meshes, or for a path type they do not have, nothing blocks.
bool ZAR_IsStraightWayBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aPathType);
