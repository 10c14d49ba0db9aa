// The client player's strategic map: made with the player's HUD over the RTS
// camera, the player's unit groups and units and the HUD's GUI drawer; its
// options file read when it is made and written when it goes. Each frame the
// HUD updates it with the cursor and draws it while it is open.
#pragma once

#include "syp_uihandler.h"

class SYP_Player;
class SYP_UIHandler;
class ZAVP_MegaMap;

class SYP_PlayerMegaMap
{
public:
  // Null when the map cannot be made; a second call replaces the first map.
  // The filter defaults come from the player's client data.
  static ZAVP_MegaMap* Create(SYP_Player& aPlayer, SYP_UIHandler* aHandler);
  // Writes the options file and deletes the map; nothing without one.
  static void Release();
  static ZAVP_MegaMap* Get();
  // The frame step: the icon lists and the double-click jump.
  static void Update();
  // The overlay over the 3D view; nothing while the map is closed.
  static void Draw();
  // Opens the map when it is closed, else closes it, over half a second;
  // nothing while a drop zone is being chosen. False without a map or when
  // the map refuses.
  static bool Toggle();
  // A player slot's drop zone (0 to 15): a player in the game on the local
  // team with a role, on a side with starting positions; the slot's starting
  // position, its role's icon and name, the player's name and the drop on its
  // way. False otherwise.
  static bool GetDropZoneSlot(int aSlot, SYP_UIHandler::DropZoneSlot& anOut);
};
