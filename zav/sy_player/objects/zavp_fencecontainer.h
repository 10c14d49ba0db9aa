// The client's fences: built from the physics data of each prop near the
// playable area (one fence per rigid body with a fence element), kept
// standing, falling and fallen apart, knocked by units and explosions,
// re-grounded with deformed terrain, and the car wrecks whose parts are
// fences too. The client player makes it with the game-object container's
// square and gives it to the prop container.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "zavp_fence.h"
#include "zavp_propcontainer.h"

#include <cstdint>

class SYCO_WreckMap;
class SYP_Unit;
class ZA3D_PhysicsData;
class ZAVP_CarWreck;
class ZAVP_Prop;

class ZAVP_FenceContainer : public ZAVP_IPropFences
{
public:
  // Explosions knock fences in a wave of this many units a second.
  static constexpr float EXPLOSION_WAVE_DELAY = 0.033333335f;
  // The debug lines of the standing fences.
  static constexpr float DEBUG_LINE_WIDTH = 0.1f;
  static constexpr uint32_t DEBUG_COLOUR_A = 0x2f0f0f00u;
  static constexpr uint32_t DEBUG_COLOUR_B = 0x2f0f0fffu;

  ZAVP_FenceContainer();
  ZAVP_FenceContainer(const KC_Vector2f& aMinimum, const KC_Vector2f& aMaximum, int aNrOfSubdivisions);
  // Deletes every fence and car wreck.
  ~ZAVP_FenceContainer() override;
  // The same while the container stays: the fences and wrecks point at the
  // props they were made from, so they go before those props do.
  void Clear();
  ZAVP_FenceContainer(const ZAVP_FenceContainer&) = delete;
  ZAVP_FenceContainer& operator=(const ZAVP_FenceContainer&) = delete;

  // ---- ZAVP_IPropFences ----
  void AddProp(ZAVP_Prop* aProp) override;
  void ApplyGroundDeformation(const KC_Vector3f& aCentre, float aRadius, const SYCO_WreckMap* aMap) override;
  void Explosion(const KC_Vector3f& aPosition, float aRadius) override;

  // The fences of a prop's physics data (for a wreck, its parts).
  void Parse(const ZA3D_PhysicsData& someData, ZAVP_Prop* aProp, ZAVP_CarWreck* aWreck);
  void UnitTouches(const SYP_Unit& aUnit);
  void Explosion(float anX, float aY, float aZ, float aRadius);
  void Update();
  void UpdateFallingFences();
  void UpdateCarWrecks();
  void DrawDebugInfo();

  // Takes a standing fence down as a unit does: knocked away from the
  // origin, into the falling list.
  void KnockStanding(ZAVP_Fence* aFence, const KC_Vector3f& anOrigin);

  const ZAVP_FenceGrid& GetStandingGrid() const { return myStandingFences; }
  const ZAVP_FenceGrid& GetFallenGrid() const { return myFallenFences; }
  int GetNumFalling() const { return myFallingFences.Count(); }
  ZAVP_Fence* GetFalling(int anIndex) const { return myFallingFences[anIndex]; }
  int GetNumCarWrecks() const { return myCarWrecks.Count(); }
  ZAVP_CarWreck* GetCarWreck(int anIndex) const { return myCarWrecks[anIndex]; }

  // The debug line drawer; null: the 3D renderer's debug lines.
  static void (*ourDrawLine)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColourA,
                             uint32_t aColourB);

private:
  ZAVP_FenceGrid myStandingFences;
  KC_GrowingArray<ZAVP_Fence*> myFallingFences{10, 10};
  KC_GrowingArray<ZAVP_Fence*> myScratch{10, 10};
  ZAVP_FenceGrid myFallenFences;
  KC_GrowingArray<ZAVP_CarWreck*> myCarWrecks{10, 10};
};
