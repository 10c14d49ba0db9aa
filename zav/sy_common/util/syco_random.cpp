/*
 * Draws numbers from eleven words of state per thread. Seed fills the words and mixes them, Draw
 * advances them, and GetFloat and GetInt shape the result.
 */
#include "syco_random.h"

#include "kc_assert.h"

#include <cstring>
#include <ctime>

namespace
{
  enum { NUM_WORDS = 11 };

  struct RandomState
  {
    uint32_t myWords[NUM_WORDS] = {};
    int myP1 = -1;  // below 0: never seeded
    int myP2 = -1;
    int myP3 = -1;  // unused third tap; stays -1
  };

  thread_local RandomState ourState;

  uint32_t Draw(RandomState& aState)
  {
    // Both positions step down together and wrap from 0 to 10, so the seven-word distance set by
    // Seed stays constant.
    uint32_t a = aState.myWords[aState.myP2] + aState.myWords[aState.myP1];
    a = (a << 13) | (a >> 19);
    aState.myWords[aState.myP1] = a;
    aState.myP1 = aState.myP1 == 0 ? NUM_WORDS - 1 : aState.myP1 - 1;
    aState.myP2 = aState.myP2 == 0 ? NUM_WORDS - 1 : aState.myP2 - 1;
    return a;
  }
}

void SYCO_Random::Seed(uint32_t aSeed)
{
  RandomState& locState = ourState;
  locState.myP3 = -1;
  // Shifts and exclusive-ors would turn a 0 into zeros forever.
  uint32_t x = aSeed ? aSeed : 0xFFFFFFFFu;
  for (int i = 0; i < NUM_WORDS; ++i)
  {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    locState.myWords[i] = x;
  }
  locState.myP1 = 0;
  locState.myP2 = 7;
  for (int i = 0; i < 9; ++i)
    Draw(locState);
}

float SYCO_Random::GetFloat()
{
  RandomState& locState = ourState;
  if (locState.myP1 < 0)
    Seed((uint32_t)(uint64_t)time(nullptr));
  KC_ASSERT(locState.myP3 == -1);
  const uint32_t a = Draw(locState);
  // The top 23 bits become the mantissa of a float in [1, 2): 0x80000000 gives 1.5, hence 0.5
  // returned.
  const uint32_t locBits = (a >> 9) | 0x3F800000u;
  float locValue;
  memcpy(&locValue, &locBits, sizeof(locValue));
  return locValue - 1.0f;
}

int SYCO_Random::GetInt()
{
  return (int)(GetFloat() * 32767.0f);
}
