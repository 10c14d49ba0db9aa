// Where a perimeter point's three fortifications stand after a move and
// after a turn, the names command points give new perimeter points, and a
// loaded fortification without its perimeter point.
#include "defensivefortificationinstance.h"
#include "perimeterpointinstance.h"

#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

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

TEST(DefensiveFortificationLoad, AFortificationWithoutItsPerimeterPointIsRefusedNotFatal)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.Path() + "/forts.velmtype";
  std::ofstream(locPath) << "CLASS Vec\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n"
                            "CLASS ZavedPerimeterpointInstance\n{\n\tVec myPosition\n}\n"
                            "CLASS ZavedDefensiveFortificationInstance\n{\n\tVec myPosition\n"
                            "\tZavedPerimeterpointInstance* myParent\n\tZavedPerimeterpointInstance* myGrandParent\n"
                            "\tNUMBER myLevel 1\n\tTEXT mySpawnedAgentType\n}\n";
  VelmTypeManager locTypes;
  ASSERT_TRUE(locTypes.Compile(locPath.c_str()));
  std::unique_ptr<VelmType> locData(
    locTypes.FindType("ZavedDefensiveFortificationInstance")->Instantiate("PP_North_1_DefFort_1"));
  ASSERT_NE(locData, nullptr);
  EXPECT_EQ(DefensiveFortificationInstance::Create(locData.get(), nullptr, nullptr), nullptr);
}
