#include "zavo_speedtree.h"

#include "kc_assert.h"

#include <cmath>

namespace
{
  struct TreeEventBits
  {
    uint32_t myClear;
    uint32_t mySet;
  };

  // Indexed by event; the clear is applied before the set.
  const TreeEventBits locEvents[ZAVO_SpeedTree::NUM_TREE_EVENTS] = {
      {0x31C, 0x01000000},  // 0 exploded
      {0x1108, 0x04000000}, // 1 burnt
      {0x308, 0x02000800},  // 2 pushed over
      {0x810, 0},           // 3 fall finished
      {0, 0x8000},          // 4 ambient effect added
      {0x100, 0},           // 5 birds flown off
      {0, 0x100},           // 6 birds back
      {0x310, 0x08000400},  // 7 flattened
      {0, 0},               // 8 flattening finished
  };
}

void ZAVO_SpeedTree::ChangeTreeState(int anEvent, uint32_t& someFlags)
{
  if (anEvent < 0 || anEvent >= NUM_TREE_EVENTS)
  {
    KC_ASSERT_TEXT(false, "0");
    return;
  }
  someFlags &= ~locEvents[anEvent].myClear;
  someFlags |= locEvents[anEvent].mySet;
}

bool ZAVO_SpeedTree::IsNear(float anA, float aB, float aTolerance)
{
  return std::fabs(anA - aB) < aTolerance;
}

int ZAVO_SpeedTree::GetExplosionType(float aValue)
{
  const float locFraction = aValue - std::trunc(aValue);
  if (IsNear(locFraction, 0.1f, 0.01f))
    return 1;
  if (IsNear(locFraction, 0.2f, 0.01f))
    return 2;
  return 0;
}
