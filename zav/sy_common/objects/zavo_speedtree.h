// The state changes of a tree (events 0 to 8 on its 32-bit flag word) and the
// explosion kind that an explosion's radius value carries in its fraction.
// Shared by the forests of the 3D layer and the game code that saves and
// replicates tree states.
#pragma once

#include <cstdint>

namespace ZAVO_SpeedTree
{
  enum
  {
    SPEEDTREE_EXPLOSION_NUM_TYPES = 3
  };

  // Tree flag bits of the flag word (capabilities in the low bits, states
  // in the top byte).
  namespace TreeFlag
  {
    enum : uint32_t
    {
      SHADOW_SIMPLE = 0x1,
      SHADOW_RENDERED = 0x80,
      STATE_EXPLODED = 0x01000000,
      STATE_PUSHED_OVER = 0x02000000,
      STATE_BURNT = 0x04000000,
      STATE_FLATTENED = 0x08000000,
      STATE_MASK = 0xFF000000
    };
  }

  enum TreeEvent
  {
    EVENT_EXPLODED = 0,
    EVENT_BURNT = 1,
    EVENT_PUSHED_OVER = 2,
    EVENT_PUSHED_OVER_DONE = 3,
    EVENT_AMBIENT_ADDED = 4,
    EVENT_BIRDS_GONE = 5,
    EVENT_BIRDS_BACK = 6,
    EVENT_FLATTENED = 7,
    EVENT_FLATTENED_DONE = 8,
    NUM_TREE_EVENTS = 9
  };

  // Clears, then sets, the event's bits; an event above 8 asserts and
  // changes nothing.
  void ChangeTreeState(int anEvent, uint32_t& someFlags);
  // The name the forests call it by.
  inline void ApplyTreeEvent(int anEvent, uint32_t& someFlags) { ChangeTreeState(anEvent, someFlags); }

  // 1 when the fraction of aValue is within 0.01 of 0.1, 2 within 0.01 of
  // 0.2, else 0.
  int GetExplosionType(float aValue);
  bool IsNear(float anA, float aB, float aTolerance);
}
