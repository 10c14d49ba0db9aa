#include "zavo_collisionobject.h"

#include "syco_map.h"
#include "sycotest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
  // A 513 x 513 RAW height map: a plateau 10 units high whose ground rises
  // by 1 unit every 3 units of world x from x = 600 on. The map reads the
  // file's columns from the high world x down.
  std::string HeightMap()
  {
    std::string locBytes;
    locBytes.reserve(513 * 513 * 2);
    for (int z = 0; z < 513; ++z)
    {
      for (int x = 0; x < 513; ++x)
      {
        const int locWorldX = (512 - x) * 3;
        const int locHeight = locWorldX < 600 ? 10 * 512 : (10 + (locWorldX - 600) / 3) * 512;
        const int locValue = locHeight > 65535 ? 65535 : locHeight;
        locBytes += (char)(locValue & 0xFF);
        locBytes += (char)(locValue >> 8);
      }
    }
    return locBytes;
  }
}

TEST(ZAVO_CollisionObject_Heightfield, TerrainQueries)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("height.raw");
  sycotest::WriteFile(locPath, HeightMap());
  SYCO_Map locMap;
  ASSERT_TRUE(locMap.LoadHeightMap(locPath.c_str()));
  ASSERT_FLOAT_EQ(locMap.GetWorldSize().x, 1536.0f);
  ASSERT_NEAR(locMap.GetY(300, 300, false, false), 10.0f, 1e-3f);
  KC_Vector3f locDirect(0, 0, 0);
  ASSERT_TRUE(locMap.IntersectHeightMap(KC_Vector3f(300, 50, 300), KC_Vector3f(300, -50, 300), locDirect));
  ZAVO_CollisionObject_Heightfield locGround(&locMap);
  KC_Vector3f locCentre(0, 0, 0);
  locGround.GetCenter(locCentre);
  EXPECT_FLOAT_EQ(locCentre.x, 768.0f);
  EXPECT_FLOAT_EQ(locCentre.z, 768.0f);
  EXPECT_FLOAT_EQ(locGround.GetRadius(), std::sqrt(2.0f) * 768.0f);
  EXPECT_EQ(locGround.GetMaterial(), 0u);

  KC_Vector3f locPoint(0, 0, 0), locNormal(0, 0, 0);
  ASSERT_TRUE(locGround.IntersectLine(KC_Vector3f(300, 50, 300), KC_Vector3f(300, -50, 300), locPoint, locNormal));
  EXPECT_NEAR(locPoint.y, 10.0f, 1e-3f);
  EXPECT_NEAR(locNormal.y, 1.0f, 1e-4f);
  EXPECT_TRUE(locGround.TestLine(KC_Vector3f(300, 50, 300), KC_Vector3f(300, -50, 300)));
  EXPECT_FALSE(locGround.TestLine(KC_Vector3f(300, 50, 300), KC_Vector3f(310, 40, 300)));
  // The swept test lowers the segment by the radius.
  EXPECT_FALSE(locGround.TestSweptSphere(KC_Vector3f(300, 13, 300), KC_Vector3f(320, 13, 300), 2.0f));
  EXPECT_TRUE(locGround.TestSweptSphere(KC_Vector3f(300, 13, 300), KC_Vector3f(320, 13, 300), 4.0f));
  // A sphere already in the ground hits under its start.
  ASSERT_TRUE(locGround.IntersectSweptSphere(KC_Vector3f(300, 11, 300), KC_Vector3f(400, 11, 300), 2.0f, locPoint,
                                             locNormal));
  EXPECT_NEAR(locPoint.x, 300.0f, 1e-4f);
  EXPECT_NEAR(locPoint.y, 10.0f, 1e-3f);
  // On the slope the normal leans away from +x.
  ASSERT_TRUE(locGround.IntersectLine(KC_Vector3f(900, 500, 300), KC_Vector3f(900, -50, 300), locPoint, locNormal));
  EXPECT_LT(locNormal.x, -0.1f);
  EXPECT_GT(locNormal.y, 0.1f);
}
