// The client player's match and world events that reach its effect
// container: the drop-zone markers of the player slots, the slots' incoming
// drops (owned support visuals), all projectiles gone at once, and the
// frozen world's projectiles, temporary decals and war-filter areas, the
// debug view's damage numbers. Each
// hook is installed only where the host left it unset, and taken down only
// while it is still this one's.
#pragma once

#include "syp_player.h"

#include <cstdint>

class SYP_EffectContainer;

class SYP_EffectHooks
{
public:
  // Slot 255 of the player's events: every slot.
  enum
  {
    EVERY_SLOT = 255
  };

  static void Install(SYP_EffectContainer& anEffects);
  static void Remove();
  static SYP_EffectContainer* GetEffects();

  // The hooks themselves.
  static void PlaceDropZoneMarker(uint8_t aSlot, const char* aModel);
  static void RemoveDropZoneMarker(uint8_t aSlot);
  static void RemoveIncomingDrops(uint8_t aSlot);
  static void AddDropEffect(const SYP_Player::DropEffect& anEffect);
  static void FreezeWorld(bool aFreezeFlag);
  static void DestroyAllProjectiles();
  // A health change's number at the unit, while the debug menu's unit-damage
  // channel is on (true, nothing placed, while it is off).
  static bool ShowHealthNumber(const char* aText, const KC_Vector3f& aPosition, uint32_t aColour);
};
