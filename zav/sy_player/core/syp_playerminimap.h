// The client player's side of the minimap page: the units, the camera, the
// selection, the pause, the mega map, direct fire, the drop zones, the
// support weapons and the orders that the page reads and gives, taken from
// the player, its HUD controller and the client layer.
#pragma once

class SYP_Player;

class SYP_PlayerMiniMap
{
public:
  // Services already set by someone else (a test, a tool) are left alone.
  static void FillServices(bool aReplayFlag);
  // Empties only the services this filled.
  static void EmptyServices();
};
