// The match world without a map, meshes or analysis: the game clock, flat
// ground, no paths, no regions.
#include "sy_cai_matchworld.h"

#include "ki_time.h"

#include <gtest/gtest.h>

TEST(SY_CAI_MatchWorld, WithoutAMatchTheGroundIsFlatAndThereIsNoPath)
{
  const float locOld = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = 42.5f;
  SY_CAI_MatchWorld w(nullptr);
  EXPECT_EQ(w.GetTime(), 42.5f);
  KI_Time::ourCurrentTime = locOld;
  EXPECT_EQ(w.GetGroundHeight(10, 10), 0.0f);
  float locLength = -1;
  KC_Vector3f locLast;
  EXPECT_FALSE(w.FindPath(KC_Vector3f(1, 0, 1), KC_Vector3f(100, 0, 100), 0, locLength, locLast));
  EXPECT_EQ(w.GetTerrainId(KC_Vector3f(1, 0, 1), 0), 0);
  for (int i = 0; i < 100; ++i)
  {
    const float r = w.GetRandom();
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 1.0f);
  }
}
