// Where a perimeter point's three fortifications stand after a move and
// after a turn, and the names command points give new perimeter points.
#include "defensivefortificationinstance.h"
#include "perimeterpointinstance.h"

#include <gtest/gtest.h>

TEST(DefensiveFortificationPlacement, LevelsStandOnTheCircleAfterAMoveAndATurn)
{
  const float locRadius = DefensiveFortificationInstance::DEFAULT_RADIUS;
  const struct
  {
    int myLevel;
    float myMoveX, myMoveZ;  // after a move of a perimeter point with heading 0
    float myTurnX, myTurnZ;  // after turning it to heading 0
  } locCases[] = {
    {1, 15.0f, 0.0f, 0.0f, 15.0f},
    {2, -7.5f, -12.99f, 12.99f, -7.5f},
    {3, -7.5f, 12.99f, -12.99f, -7.5f},
  };
  for (const auto& c : locCases)
  {
    const KC_Vector2f locMoved = DefensiveFortificationInstance::CircleOffset(c.myLevel, 0.0f, locRadius);
    EXPECT_NEAR(locMoved.x, c.myMoveX, 0.005f) << c.myLevel;
    EXPECT_NEAR(locMoved.y, c.myMoveZ, 0.005f) << c.myLevel;
    const KC_Vector2f locTurned = DefensiveFortificationInstance::CircleOffset(
      c.myLevel, 0.0f - DefensiveFortificationInstance::QUARTER_TURN, locRadius);
    EXPECT_NEAR(locTurned.x, c.myTurnX, 0.005f) << c.myLevel;
    EXPECT_NEAR(locTurned.y, c.myTurnZ, 0.005f) << c.myLevel;
  }
}

TEST(CommandpointNames, PerimeterPointsAreNamedAfterTheirCommandPoint)
{
  EXPECT_STREQ(CommandpointInstance::PerimeterPointName("CP_North", 3), "PP_North_3");
  EXPECT_STREQ(CommandpointInstance::PerimeterPointName("CP_Bridge_East", 1), "PP_Bridge_East_1");
  // A name of three characters or fewer leaves nothing to keep.
  EXPECT_STREQ(CommandpointInstance::PerimeterPointName("CP_", 2), "PP__2");
  EXPECT_STREQ(CommandpointInstance::PerimeterPointName("A", 12), "PP__12");
}
