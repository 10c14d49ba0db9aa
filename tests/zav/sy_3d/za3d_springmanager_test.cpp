// Vehicle springs: settling on flat ground, the push out of the ground, the
// wheel layout and groups, the bumpiness hash, sub-steps and slots, the
// single-pair vehicle oriented from its facing, and the console command.
#include "za3d_springmanager.h"

#include "kr_console.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float FlatGround(float, float, float) { return 5.0f; }
// Rises 0.1 per unit along z.
float Slope(float, float z, float) { return 0.1f * z; }

class SpringTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mySavedAmplitude = ZA3D_SpringManager::ourNoiseAmplitude;
    ZA3D_SpringManager::ourNoiseAmplitude = 0.0f;
  }
  void TearDown() override
  {
    ZA3D_SpringManager::Destroy();
    ZA3D_SpringManager::ourNoiseAmplitude = mySavedAmplitude;
  }
  ZA3D_SpringManager& Springs() { return *ZA3D_SpringManager::GetInstance(); }
  float mySavedAmplitude = 0.1f;
};

TEST_F(SpringTest, TypeZeroSettlesAtRestLengthOnFlatGround)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(&FlatGround, nullptr));
  const int v = Springs().AddVehicle(2, 0, 1.0f, 2.0f, 0.5f);
  Springs().PlaceVehicle(v, 10.0f, 20.0f, 0.0f, 1.0f);
  // Start it off rest: dropped from 0.3 above.
  for (int i = 0; i < 4; ++i)
    Springs().GetSpringForEditing(i).myPosition = 5.4f;
  KC_Matrix44 m;
  for (int f = 0; f < 900; ++f)
  {
    m = Springs().UpdateVehicle(v, 10.0f, 20.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    Springs().Update(1.0f / 60.0f);
  }
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_NEAR(Springs().GetSpring(i).myPosition, 5.1f, 1e-3f) << i;
    EXPECT_NEAR(Springs().GetSpring(i).myOutput, 5.1f, 1e-3f) << i;
  }
  m = Springs().UpdateVehicle(v, 10.0f, 20.0f, 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(m(3, 1), 5.0f, 1e-3f);
  EXPECT_FLOAT_EQ(m(3, 0), 10.0f);
  EXPECT_FLOAT_EQ(m(3, 2), 20.0f);
  EXPECT_NEAR(m(1, 1), 1.0f, 1e-4f) << "level ground: up is up";
  // The loaded lengths derived by the update.
  EXPECT_NEAR(Springs().GetSpringType(0).myLoadedLength, 0.13971f, 1e-5f);
  EXPECT_NEAR(Springs().GetSpringType(1).myLoadedLength, 0.23586f, 1e-5f);
}

TEST_F(SpringTest, ASpringBelowTheGroundLeavesWithThePushSpeed)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(&FlatGround, nullptr));
  const int v = Springs().AddVehicle(1, 0, 1.0f, 2.0f, 0.5f);
  Springs().PlaceVehicle(v, 0.0f, 0.0f, 0.0f, 1.0f);
  Springs().Update(0.0f);
  ZA3D_Spring& s = Springs().GetSpringForEditing(0);
  s.myPosition = 4.5f;
  s.myVelocity = -3.0f;
  // One sub-step at 200 a second (a little over 1/200, so that truncating
  // rounding still makes it one): snapped to the ground, then P x h = 38 / 200.
  Springs().Update(0.0051f);
  EXPECT_GE(s.myVelocity, 0.19f - 1e-6f);
  EXPECT_FLOAT_EQ(s.myPreviousPosition, 5.0f);
}

TEST_F(SpringTest, AShortFrameOnlyInterpolates)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(&FlatGround, nullptr));
  const int v = Springs().AddVehicle(1, 0, 1.0f, 2.0f, 0.5f);
  Springs().PlaceVehicle(v, 0.0f, 0.0f, 0.0f, 1.0f);
  ZA3D_Spring& s = Springs().GetSpringForEditing(0);
  s.myPreviousPosition = 5.0f;
  s.myPosition = 5.2f;
  s.myTarget = 5.05f;
  Springs().Update(0.0025f);  // half a sub-step
  EXPECT_FLOAT_EQ(s.myPosition, 5.2f);
  EXPECT_FLOAT_EQ(s.myPreviousTarget, 5.05f);
  EXPECT_NEAR(s.myOutput, 5.1f, 1e-5f);
}

TEST(SpringLayout, PairPositionsAndNoise)
{
  struct Row
  {
    int myPair, myPairs;
    float myT;
  };
  const Row locRows[] = {{0, 4, 1.0f}, {1, 4, 1.0f / 3.0f}, {2, 4, -1.0f / 3.0f}, {3, 4, -1.0f}, {0, 1, 1.0f},
                         {1, 3, 0.0f}};
  for (const Row& r : locRows)
    EXPECT_FLOAT_EQ(ZA3D_SpringManager::PairPosition(r.myPair, r.myPairs), r.myT) << r.myPair << "/" << r.myPairs;
  // cx = cz = fx = fz = 0: S = (T[0] + T[0]) x 255 x 255.
  EXPECT_FLOAT_EQ(ZA3D_SpringManager::Noise(0.0f, 0.0f, 1.0f), (float)((236 * 65025) >> 2) / 8388608.0f);
  for (float x = -7.3f; x < 7.0f; x += 0.77f)
  {
    const float n = ZA3D_SpringManager::Noise(x, -x * 1.7f, 1.0f);
    EXPECT_GE(n, 0.0f);
    EXPECT_LT(n, 1.0f);
  }
}

TEST_F(SpringTest, GroupsGiveThePitchOfASlope)
{
  // On a slope rising 0.1 per unit along z, a vehicle facing +z pitches up
  // by atan(0.1), whatever its number of pairs (3 puts the middle in both).
  ASSERT_TRUE(ZA3D_SpringManager::Create(&Slope, nullptr));
  for (int locPairs : {2, 3, 4})
  {
    const int v = Springs().AddVehicle(locPairs, 1, 1.0f, 3.0f, 0.0f);
    const KC_Matrix44 m = Springs().PlaceVehicle(v, 0.0f, 10.0f, 0.0f, 1.0f);
    const float locForwardY = m(2, 1), locForwardZ = m(2, 2);
    EXPECT_NEAR(locForwardY / locForwardZ, 0.1f, 1e-4f) << locPairs;
    EXPECT_NEAR(m(3, 1), 1.1f, 1e-4f) << "placed at ground + rest length";
    Springs().RemoveVehicle(v);
  }
}

TEST_F(SpringTest, OnePairVehicleFacesItsFacing)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(&Slope, nullptr));
  const int v = Springs().AddVehicle(1, 0, 1.0f, 2.0f, 0.0f);
  ZavAssertCatcher locCatcher;
  const float s = 1.0f / sqrtf(2.0f);
  Springs().PlaceVehicle(v, 0.0f, 0.0f, s, s);
  const KC_Matrix44 m = Springs().UpdateVehicle(v, 0.0f, 0.0f, s, s, 0.0f, 0.0f);
  EXPECT_EQ(locCatcher.Count(), 0);
  const KC_Vector3f f(m(2, 0), m(2, 1), m(2, 2)), u(m(1, 0), m(1, 1), m(1, 2)), r(m(0, 0), m(0, 1), m(0, 2));
  EXPECT_NEAR(f.Length2(), 1.0f, 1e-4f);
  EXPECT_NEAR(f.Dot(u), 0.0f, 1e-4f);
  EXPECT_NEAR(f.Dot(r), 0.0f, 1e-4f);
  EXPECT_NEAR(f.x, f.z, 1e-4f) << "along the facing in the ground plane";
  EXPECT_GT(f.x, 0.6f);
}

TEST_F(SpringTest, SlotsAreReusedAndAccelerationsSplitByPair)
{
  ASSERT_TRUE(ZA3D_SpringManager::Create(&FlatGround, nullptr));
  const int a = Springs().AddVehicle(2, 0, 1.0f, 2.0f, 0.0f);
  const int b = Springs().AddVehicle(1, 0, 1.0f, 2.0f, 0.0f);
  EXPECT_EQ(Springs().GetNumSprings(), 6);
  Springs().RemoveVehicle(a);
  const int c = Springs().AddVehicle(1, 2, 1.0f, 2.0f, 0.0f);
  EXPECT_EQ(c, a) << "the freed vehicle slot";
  EXPECT_EQ(Springs().GetVehicle(c).myFirstSpring, 0) << "the first free run of springs";
  EXPECT_EQ(Springs().GetSpring(0).myType, 2);
  EXPECT_EQ(Springs().GetNumSprings(), 6);
  // Facing +z, pushed along +x: u1 = (-1, 0) x 1... the side of the
  // second wheel (p = (-1, 0)) takes the negative part, scaled by 0.5.
  Springs().ApplyAcceleration(b, 0.0f, 1.0f, 1.0f, 0.0f, 2.0f, 0.5f);
  const int f = Springs().GetVehicle(b).myFirstSpring;
  const float s = 1.0f / sqrtf(2.0f);
  EXPECT_NEAR(Springs().GetSpring(f + 1).myImpulse, -s * 0.5f, 1e-5f);
  EXPECT_NEAR(Springs().GetSpring(f).myImpulse, s * 2.0f, 1e-5f);
}

TEST_F(SpringTest, ConsoleNamesAndTheTestForce)
{
  KR_Console locConsole;
  ASSERT_TRUE(ZA3D_SpringManager::Create(&FlatGround, &locConsole));
  EXPECT_NE(locConsole.FindVariable("SpringsNoiseAmplitude"), nullptr);
  EXPECT_NE(locConsole.FindVariable("Spr2InstabilityFactor"), nullptr);
  EXPECT_NE(locConsole.FindVariable("Spr0--------"), nullptr);
  const int v = Springs().AddVehicle(1, 0, 1.0f, 2.0f, 0.0f);
  Springs().PlaceVehicle(v, 0.0f, 0.0f, 0.0f, 1.0f);
  locConsole.ExecCommand("SpringDebugAddForce 3", false);
  // Forward (0, 1), pushed along (1, 1) / sqrt 2: the first wheel's unit
  // (f - p) = (1, 1) / sqrt 2 takes 1 x 3, the second's (-1, 1) / sqrt 2 none.
  EXPECT_NEAR(Springs().GetSpring(0).myImpulse, 3.0f, 1e-5f);
  EXPECT_NEAR(Springs().GetSpring(1).myImpulse, 0.0f, 1e-5f);

  // The per-type variables go with the manager; setting one afterwards
  // reaches no freed type (the sanitizer build sees it).
  ZA3D_SpringManager::Destroy();
  for (const char* locName : {"Spr0--------", "Spr0UpdatesPerSecond", "Spr1Damping", "Spr2Gravity", "Spr2SpringPower",
                              "Spr1RestLength", "Spr2InstabilityFactor"})
    EXPECT_EQ(locConsole.FindVariable(locName), nullptr) << locName;
  locConsole.ExecCommand("Spr2InstabilityFactor 0.5", false);
}
} // namespace
