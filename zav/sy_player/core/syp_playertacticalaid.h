// The client player's tactical-aid menu: the "TacticalAids" page's handler
// made over the player's cursor and key bindings for the local team and
// role, and the game's support-weapon events and honors handed to it.
#pragma once

class KG_Handler;
class KG_Manager;
class SYP_Player;
class Zek;

class SYP_PlayerTacticalAid
{
public:
  // The handler of the page, its records built from the support weapons;
  // the player's tactical-aid hooks reach it unless a test set its own.
  static KG_Handler* MakePage(SYP_Player& aPlayer, KG_Manager* aManager, const char* aName, const Zek* aGuiData);
  // The game's events of the menu (SYP_Player::TACTICAL_*); true.
  static bool Dispatch(int anOperation, int aWeaponId, float aValue);
};
