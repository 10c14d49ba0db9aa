// The client player's HUD controller: made in the player's Init over the
// tangible-UI data, given the world services it draws and reads through, and
// stepped and drawn by the player's frame. One per client.
#pragma once

class SYP_Player;
class Zek;

class SYP_PlayerHud
{
public:
  // Fills the HUD controller's services from the player and the 3D world and
  // makes the controller (SYP_UIHandler::Create); it is handed to the unit
  // relations and published in ZAVP_Root::ourUIHandler. False when it cannot
  // be made.
  static bool Create(SYP_Player& aPlayer, const Zek* aTangibleUI);
  // Deletes the player's controller and empties the services this set.
  static void Release(SYP_Player& aPlayer);
  // The frame: the input step, the page switch (false: the frame fails) and
  // the drawing.
  static void Input(SYP_Player& aPlayer);
  // The HUD lets the camera take this frame's input (true without a HUD).
  static bool AllowsCameraInput(const SYP_Player& aPlayer);
  static bool Update(SYP_Player& aPlayer);
  static void Render(SYP_Player& aPlayer);
};
