/*
 * Connects the player's static hooks to one effect container, so that match events, projectile
 * clean-up and debug numbers reach its visuals. Install stores the container and takes the hooks
 * that are free; each hook function then fetches the container through GetEffects and leaves it
 * out while none is set. One shared state holds the container, a record of the hooks taken and the
 * drop paths in use. Remove gives these up and must run after the visuals on those paths are gone.
 */
#include "syp_effecthooks.h"

#include "kc_debug.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "syp_debugmenu.h"
#include "syp_effectcontainer.h"
#include "za3d_warfilter.h"
#include "zavo_splinepath.h"
#include "zavp_root.h"

#include <algorithm>
#include <vector>

namespace
{
  struct locState
  {
    SYP_EffectContainer* myEffects = nullptr;
    // These flags record which hooks Install set itself, so that Remove does not clear one that
    // was already filled before.
    bool myMatchFlag = false;
    bool myProjectilesFlag = false;
    bool myHealthFlag = false;
    // The drops' paths, one reference each, released with the hooks.
    std::vector<ZAVO_SplinePath*> myPaths;
  };

  locState& locGetState()
  {
    static locState locTheState;
    return locTheState;
  }
}

void SYP_EffectHooks::Install(SYP_EffectContainer& anEffects)
{
  locState& s = locGetState();
  s.myEffects = &anEffects;
  SYP_Player::MatchHooks& m = SYP_Player::ourMatchHooks;
  // The five match hooks are taken as a group: if even one is already set, none of them is
  // replaced. The two hooks below are decided one by one.
  if (!m.myPlaceDropZoneMarker && !m.myRemoveDropZoneMarker && !m.myRemoveIncomingDrops && !m.myAddDropEffect &&
      !m.myFreezeWorld)
  {
    m.myPlaceDropZoneMarker = &PlaceDropZoneMarker;
    m.myRemoveDropZoneMarker = &RemoveDropZoneMarker;
    m.myRemoveIncomingDrops = &RemoveIncomingDrops;
    m.myAddDropEffect = &AddDropEffect;
    m.myFreezeWorld = &FreezeWorld;
    s.myMatchFlag = true;
  }
  if (!SYP_Player::ourHooks.myDestroyAllProjectiles)
  {
    SYP_Player::ourHooks.myDestroyAllProjectiles = &DestroyAllProjectiles;
    s.myProjectilesFlag = true;
  }
  if (!SYP_Player::ourHooks.myShowHealthNumber)
  {
    SYP_Player::ourHooks.myShowHealthNumber = &ShowHealthNumber;
    s.myHealthFlag = true;
  }
}

void SYP_EffectHooks::Remove()
{
  locState& s = locGetState();
  SYP_Player::MatchHooks& m = SYP_Player::ourMatchHooks;
  if (s.myMatchFlag && m.myPlaceDropZoneMarker == &PlaceDropZoneMarker)
  {
    m.myPlaceDropZoneMarker = nullptr;
    m.myRemoveDropZoneMarker = nullptr;
    m.myRemoveIncomingDrops = nullptr;
    m.myAddDropEffect = nullptr;
    m.myFreezeWorld = nullptr;
  }
  if (s.myProjectilesFlag && SYP_Player::ourHooks.myDestroyAllProjectiles == &DestroyAllProjectiles)
    SYP_Player::ourHooks.myDestroyAllProjectiles = nullptr;
  if (s.myHealthFlag && SYP_Player::ourHooks.myShowHealthNumber == &ShowHealthNumber)
    SYP_Player::ourHooks.myShowHealthNumber = nullptr;
  // The visuals on the paths have gone with the container's Clear.
  for (ZAVO_SplinePath* locPath : s.myPaths)
    locPath->Release();
  // The reset comes after the releases. It empties the path list, the container pointer and the
  // flags, so a second Remove releases nothing twice and a late hook call finds no container.
  s = locState();
}

SYP_EffectContainer* SYP_EffectHooks::GetEffects()
{
  return locGetState().myEffects;
}

void SYP_EffectHooks::PlaceDropZoneMarker(uint8_t aSlot, const char* aModel)
{
  SYP_EffectContainer* locEffects = GetEffects();
  if (!locEffects)
    return;
  if (!aModel || !aModel[0])
  {
    KC_ERROR("SYP_EffectHooks::PlaceDropZoneMarker() - no marker model for slot %d", (int)aSlot);
    return;
  }
  // The container refuses (and logs) slots outside 0 to 15.
  locEffects->CreateDropZoneMarker(aSlot, aModel);
}

void SYP_EffectHooks::RemoveDropZoneMarker(uint8_t aSlot)
{
  SYP_EffectContainer* locEffects = GetEffects();
  if (!locEffects)
    return;
  if (aSlot == EVERY_SLOT)
    locEffects->RemoveAllDropZoneMarkers();
  else
    locEffects->RemoveDropZoneMarker(aSlot);
}

void SYP_EffectHooks::RemoveIncomingDrops(uint8_t aSlot)
{
  SYP_EffectContainer* locEffects = GetEffects();
  if (!locEffects)
    return;
  // Every slot's drops end at their next update; one slot's go at once.
  if (aSlot == EVERY_SLOT)
    locEffects->EndOwnedSupportVisuals();
  else
    locEffects->RemoveOwnedSupportVisuals(aSlot);
}

void SYP_EffectHooks::AddDropEffect(const SYP_Player::DropEffect& anEffect)
{
  SYP_EffectContainer* locEffects = GetEffects();
  if (!locEffects)
    return;
  locState& s = locGetState();
  // GetSplinePath hands over a reference that must be kept or released here. A missing or empty
  // name gives null without an error; only a name that finds no path is logged.
  ZAVO_SplinePath* locPath =
    anEffect.mySpline && anEffect.mySpline[0] ? ZAVO_SplinePath::GetSplinePath(anEffect.mySpline) : nullptr;
  // With three drops on one path, the first keeps its reference in the list and the other two
  // release theirs at once, leaving one that is held until Remove.
  if (locPath)
  {
    // Paths are shared by name: one reference is kept per path.
    if (std::find(s.myPaths.begin(), s.myPaths.end(), locPath) == s.myPaths.end())
      s.myPaths.push_back(locPath);
    else
      locPath->Release();
  }
  else if (anEffect.mySpline && anEffect.mySpline[0])
    KC_ERROR("SYP_EffectHooks::AddDropEffect() - no path '%.256s'; the drop stands at its landing point",
             anEffect.mySpline);
  locEffects->CreateOwnedDropVisual((uint8_t)anEffect.myPlayerSlot, anEffect.myModel, anEffect.myPosition,
                                    anEffect.myDirection, anEffect.myTime + anEffect.myLeadTime, locPath);
}

void SYP_EffectHooks::FreezeWorld(bool aFreezeFlag)
{
  // Unfreezing has nothing to do here, since what a freeze removed is not brought back.
  if (!aFreezeFlag)
    return;
  // Each target is checked on its own, so a missing container, world or filter does not keep the
  // others from being cleared.
  if (SYP_EffectContainer* locEffects = GetEffects())
    locEffects->RemoveAllProjectiles();
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    locWorld->RemoveCellDecals();
  if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
    locFilter->ClearEffects();
}

void SYP_EffectHooks::DestroyAllProjectiles()
{
  if (SYP_EffectContainer* locEffects = GetEffects())
    locEffects->RemoveAllProjectiles();
}

// Also returns true without placing anything when there is no container, the current player is not
// a SYP_Player or it has no debug menu. Otherwise the result is that of CreateString.
bool SYP_EffectHooks::ShowHealthNumber(const char* aText, const KC_Vector3f& aPosition, uint32_t aColour)
{
  SYP_EffectContainer* locEffects = GetEffects();
  const SYP_Player* locPlayer = dynamic_cast<const SYP_Player*>(ZAVP_Root::ourPlayer);
  const SYP_DebugMenu* locMenu = locPlayer ? locPlayer->GetDebugMenu() : nullptr;
  if (!locEffects || !locMenu || !locMenu->IsOn(SYP_DebugMenu::TOGGLE_UNIT_DAMAGE))
    return true;
  return locEffects->CreateString(aText, aPosition, aColour);
}
