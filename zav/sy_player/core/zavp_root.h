// The client layer's process-wide reach: the local player (seen through its
// game-event interface), the HUD controller and the mission, which every
// client object reads. The local player sets and clears its own entry.
#pragma once

class SYCO_IGame;
class SYCO_IPlayer;
class SYCO_MissionInfo;
class SYP_UIHandler;

class ZAVP_Root
{
public:
  // The local player; null outside a match (always in the editor).
  static SYCO_IPlayer* ourPlayer;
  static SYP_UIHandler* ourUIHandler;
  static SYCO_MissionInfo* ourMission;
  // The game the client plays, through which its orders leave: set by
  // whoever connects the client to a game, null while none is (callers test it).
  static SYCO_IGame* ourGame;
  // The process runs as a watching client (a replay plays back): it gives no
  // orders of its own, so requests are not accepted and saving is off.
  static bool ourClientModeFlag;
};
