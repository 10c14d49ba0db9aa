// The tangible UI's view of the client player's world: its units, buildings,
// props and command points, the 3D world's cursor ray, projection and ground,
// and the selection. Filled when the player makes its HUD, emptied with it.
#pragma once

class SYP_Unit;

#include "syp_tangibleui.h"

class SYP_PlayerTangibleUI
{
public:
  // Sets the entries of SYP_TangibleUI::ourServices that the player's world
  // answers; entries set by someone else (a test, a tool) are left alone.
  static void FillServices();
  // Clears only the entries FillServices set.
  static void EmptyServices();
  // The same for SYP_TangibleUI::ourZoneServices: the drop zone stored in the
  // mission, the mega map's drop-zone choice, the support weapons' definitions
  // and their firing through the HUD controller, the pages.
  static void FillZoneServices();
  static void EmptyZoneServices();
  // SYP_TangibleUI::ourAbilityServices: the selection's abilities, their
  // ranges, markers and uses; left alone when a test set them.
  static void FillAbilityServices();
  static void EmptyAbilityServices();
  // The lay-bridge mode's source: the first member, in squad order, of the
  // selected squads that has a bridge layer, with the layer's length and
  // steepest slope, the unit's position and facing; false without one.
  static bool FindBridgeLayer(SYP_TangibleUI::BridgeLayerTraits& anOut);
  // The traits of a unit's bridge layer (it drives to the near end itself);
  // false for a unit without one.
  static bool BridgeLayerTraitsOf(SYP_Unit* aUnit, SYP_TangibleUI::BridgeLayerTraits& anOut);
  // Gives the HUD's in-world UI that source.
  static void InstallBridgeLayerSource(SYP_TangibleUI* aUI);
  // Direct fire over the client's own objects: the screen fades of the 3D
  // world, the camera manager through the HUD controller, the player's units
  // and selection, and the game's direct-fire calls for the local player.
  static SYP_TangibleUI::DirectFireHooks& GetDirectFireHooks();
  // Gives the HUD's in-world UI those hooks.
  static void InstallDirectFireHooks(SYP_TangibleUI* aUI);
};
