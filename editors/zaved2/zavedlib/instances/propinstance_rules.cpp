// The rules of a prop that need no rep: placeholder types, hurt states and
// the slot footprint test.
#include "propinstance.h"

#include "syco_slotfile.h"

#include <cmath>
#include <cstring>

namespace
{
  struct HurtState
  {
    const char* myName;
    float myHealthLost;
  };
  // Each value maps back to its own name through HurtStateForHealthLost: 0.35 leaves 0.65, which
  // is HUR1, and 0.68 leaves 0.32, which is HUR2. Keep the two in step when changing either.
  const HurtState locHurtStates[PropInstance::NUM_HURT_STATES] = {
    {"STND", 0.0f}, {"HUR1", 0.35f}, {"HUR2", 0.68f}, {"HUR3", 1.0f}};
}

KC_String PropInstance::PlaceholderTypeName(int aNumber)
{
  KC_String locName;
  if (aNumber < 0)
    locName = "missing_model_x";
  else if (aNumber >= 10)
    locName.Format("missing_model_%d", aNumber);
  else
    locName.Format("missing_model_0%d", aNumber);
  return locName;
}

KC_String PropInstance::TypeFromInstanceName(const char* aName)
{
  const char* locName = aName ? aName : "";
  // The first "__" counts: "Barn__3__2" gives "Barn". A name without one is returned whole, and
  // null gives an empty string.
  const char* locSeparator = strstr(locName, "__");
  return locSeparator ? KC_String(locName, (int)(locSeparator - locName)) : KC_String(locName);
}

const char* PropInstance::HurtStateForHealthLost(float aHealthLost)
{
  // The comparison of the value with itself is false only for NaN, which therefore counts as no
  // health lost.
  float locLost = aHealthLost < 0.0f || !(aHealthLost == aHealthLost) ? 0.0f : aHealthLost;
  locLost = locLost > 1.0f ? 1.0f : locLost;
  const float locLeft = 1.0f - locLost;
  if (locLeft > 0.66f)
    return "STND";
  if (locLeft > 0.33f)
    return "HUR1";
  if (locLeft > 0.0f)
    return "HUR2";
  return "HUR3";
}

float PropInstance::HealthLostForHurtState(const char* aState)
{
  for (const HurtState& locState : locHurtStates)
    if (aState && strcmp(aState, locState.myName) == 0)
      return locState.myHealthLost;
  return -1.0f;
}

bool PropInstance::SlotPointsFit(const SYCO_SlotFile& aSlots, const KC_Vector3f& aPosition, float aHeading,
                                 const float (&aMin)[2], const float (&aMax)[2])
{
  // The heading is in radians. At a quarter turn (c = 0, s = 1) a slot at x 0, z 1 lands at x + 1
  // of the prop's position.
  const float c = std::cos(aHeading), s = std::sin(aHeading);
  for (int i = 0; i < aSlots.GetNumObjects(); ++i)
  {
    const float x = aSlots.GetObject(i).myValues[0], z = aSlots.GetObject(i).myValues[2];
    const float locX = aPosition.x + x * c + z * s;
    const float locZ = aPosition.z + z * c - x * s;
    // Written as a negated "inside" test so that a NaN coordinate fails. A slot file without
    // objects fits anywhere.
    if (!(locX >= aMin[0] && locX <= aMax[0] && locZ >= aMin[1] && locZ <= aMax[1]))
      return false;
  }
  return true;
}
