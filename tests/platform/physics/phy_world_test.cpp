/*
 * Drives the PHY_ physics interface from outside and checks what a simulation does against figures
 * worked out by hand. A test enables the layer pairs it needs, adds bodies, steps the world and
 * then reads back transforms, velocities, events or ray hits. The fixture owns the world and its
 * bodies, and the helpers all act on the current myWorld. Layer pairs start disabled, so bodies
 * pass through each other until a test enables their pair. Worlds are destroyed before the bodies
 * that were added to them.
 */
#include "phy_world.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
  const float locGravity = -9.81f;
  const int locSide = 513;
  const float locExtent = 1536.0f;
  const float locHeightScale = 512.0f;

  // A round hill in the middle of the map: samples are heights / 512, the
  // top (100 units) sits on sample (256, 256), that is at x = z = 768.
  float locHillHeight(float x, float z)
  {
    // The falloff is a Gaussian with a spread of 200 units. At x = 700, z = 768 the offset is 68,
    // so the height is 100 * exp(-4624 / 80000), about 94.4.
    const float dx = x - 768.0f;
    const float dz = z - 768.0f;
    return 100.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 200.0f * 200.0f));
  }

  std::vector<float> locHillSamples()
  {
    std::vector<float> locSamples(locSide * locSide);
    // 513 samples enclose 512 gaps, hence the minus one: 1536 / 512 gives 3 units between samples,
    // and sample 256 falls on 768.
    const float locSpacing = locExtent / (locSide - 1);
    // Rows run along z and x varies fastest. Each height is divided by locHeightScale because the
    // shape's y scale multiplies it back.
    for (int z = 0; z < locSide; ++z)
      for (int x = 0; x < locSide; ++x)
        locSamples[z * locSide + x] = locHillHeight(x * locSpacing, z * locSpacing) / locHeightScale;
    return locSamples;
  }

  // Writes a transform without rotation: the position sits in elements 12 to 14, the layout in
  // which PHY_GetTransform is read back.
  void locPlaceAt(float someM[16], float x, float y, float z)
  {
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, exactly those divisible by 5.
    for (int i = 0; i < 16; ++i)
      someM[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    someM[12] = x;
    someM[13] = y;
    someM[14] = z;
  }

  // Gives each test a fresh world and keeps every body made through Keep, so that a test need not
  // destroy them itself.
  class PhysicsWorld : public ::testing::Test
  {
  protected:
    void SetUp() override { myWorld = PHY_CreateWorld(locGravity); }
    void TearDown() override
    {
      // The world goes first, while the bodies it refers to still exist.
      PHY_DestroyWorld(myWorld);
      for (PHY_Body* locBody : myBodies)
        PHY_DestroyBody(locBody);
    }

    // Ground: the hill, or flat when asked, on layer 20 at the map's scale.
    PHY_Body* AddGround(bool aHillFlag, int aLayer = 20)
    {
      std::vector<float> locSamples = aHillFlag ? locHillSamples() : std::vector<float>(locSide * locSide, 0.0f);
      const float locScale[3] = {locExtent, locHeightScale, locExtent};
      PHY_Shape* locShape = PHY_CreateHeightFieldShape(locSamples.data(), locSide, locSide, locScale);
      // An ASSERT macro returns without a value, which does not compile in a function returning a
      // pointer, so this has to be an EXPECT.
      EXPECT_NE(locShape, nullptr);
      PHY_BodyDesc locDesc;
      PHY_DefaultBodyDesc(locDesc);
      locDesc.myShape = locShape;
      locDesc.myLayer = aLayer;
      return Keep(locDesc, locShape);
    }

    // Adds a cube with half extent aHalf, its centre at the given point. On flat ground it
    // therefore rests at y = aHalf.
    PHY_Body* AddBox(float x, float y, float z, float aHalf, int aLayer, int aMotion = PHY_MOTION_DYNAMIC,
                     float aMass = 10.0f)
    {
      const float locHalf[3] = {aHalf, aHalf, aHalf};
      PHY_Shape* locShape = PHY_CreateBoxShape(locHalf);
      PHY_BodyDesc locDesc;
      PHY_DefaultBodyDesc(locDesc);
      locPlaceAt(locDesc.myTransform, x, y, z);
      locDesc.myShape = locShape;
      locDesc.myMass = aMass;
      locDesc.myLayer = aLayer;
      locDesc.myMotionKind = aMotion;
      // Without bounce a dropped box settles quickly, which the resting heights and the single
      // first-touch event depend on.
      locDesc.myRestitution = 0.0f;
      return Keep(locDesc, locShape);
    }

    // Last step for the fixture's bodies: turns the description into a body, adds it to the
    // current myWorld and records it for TearDown. The caller hands over its hold on aShape and
    // must not release it again.
    PHY_Body* Keep(PHY_BodyDesc& aDesc, PHY_Shape* aShape)
    {
      // The body's index picks its slot, so each listed body has a distinct user pointer by which
      // events can be matched to it.
      aDesc.myUser = &myUsers[myBodies.size()];
      PHY_Body* locBody = PHY_CreateBody(aDesc);
      // Gives up the creator's hold only after the body has been made from the shape.
      PHY_ReleaseShape(aShape);
      PHY_AddBody(myWorld, locBody);
      myBodies.push_back(locBody);
      return locBody;
    }

    void Run(float aSeconds, float aStep = 1.0f / 60.0f)
    {
      // Rounds rather than truncates, so a quotient just under a whole number does not lose a
      // step: 1 s at 0.01 s must give exactly 100.
      const int locSteps = (int)std::lround(aSeconds / aStep);
      for (int i = 0; i < locSteps; ++i)
        PHY_Step(myWorld, aStep);
    }

    float Y(const PHY_Body* aBody)
    {
      float m[16];
      PHY_GetTransform(aBody, m);
      return m[13];
    }

    PHY_World* myWorld = nullptr;
    std::vector<PHY_Body*> myBodies;
    // Only the addresses matter, not the values. Keep does not check the index, so one test can
    // have at most 64 bodies listed at a time.
    int myUsers[64] = {};
  };
}

TEST_F(PhysicsWorld, BoxDroppedOnTheHillRestsOnItsTop)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  AddGround(true);
  const float locTop = locHillHeight(768.0f, 768.0f);
  // The centre starts 10 above the summit and has 9.5 to fall, about 1.4 s. The 6 s run leaves the
  // rest for settling.
  PHY_Body* locBox = AddBox(768.0f, locTop + 10.0f, 768.0f, 0.5f, 1);
  Run(6.0f);
  // Resting on the surface: the top of the hill plus the half extent.
  EXPECT_NEAR(Y(locBox), locTop + 0.5f, 0.05f);
  float locVelocity[3];
  PHY_GetLinearVelocity(locBox, locVelocity);
  EXPECT_NEAR(locVelocity[1], 0.0f, 0.05f);

  // Beside the top, on the hill's flank at x = 700, it comes to rest on the
  // slope, not through it.
  PHY_Body* locSecond = AddBox(700.0f, locHillHeight(700.0f, 768.0f) + 10.0f, 768.0f, 0.5f, 1, PHY_MOTION_DYNAMIC);
  Run(1.2f);
  float m[16];
  PHY_GetTransform(locSecond, m);
  EXPECT_GT(m[13], locHillHeight(m[12], m[14]));
}

TEST_F(PhysicsWorld, OnlyEnabledLayerPairsCollide)
{
  struct Case
  {
    int myLayer;
    int myPairA;
    int myPairB;
    bool myRests;
  };
  const Case locCases[] = {
    {8, 8, 20, true},    // the pair enabled
    {8, 20, 8, true},    // a pair covers both orders
    {8, 2, 20, false},   // another pair only
    {0, 0, 20, false},   // layer 0 never interacts, even when asked
    {3, 3, 3, false},    // itself only
  };
  for (const Case& c : locCases)
  {
    // Layer and first pair member together name the failing row: the rows give 808, 820, 802, 0
    // and 303.
    SCOPED_TRACE(c.myLayer * 100 + c.myPairA);
    PHY_World* locWorld = PHY_CreateWorld(locGravity);
    // The helpers work on myWorld, so the fixture's own world is parked in locWorld while each row
    // runs in a new one. This keeps pairs enabled by one row out of the next.
    std::swap(locWorld, myWorld);
    PHY_SetLayerPair(myWorld, c.myPairA, c.myPairB, true);
    PHY_Body* locGround = AddGround(false);
    PHY_Body* locBox = AddBox(100.0f, 3.0f, 100.0f, 0.5f, c.myLayer);
    Run(2.0f);
    // A box that meets the ground stops at its half extent. One that does not falls 19.6 units in
    // 2 s, from 3 to about -16.6, well below the -5 limit.
    if (c.myRests)
      EXPECT_NEAR(Y(locBox), 0.5f, 0.05f);
    else
      EXPECT_LT(Y(locBox), -5.0f);
    PHY_DestroyWorld(myWorld);
    myWorld = locWorld;
    PHY_DestroyBody(locBox);
    PHY_DestroyBody(locGround);
    // Both bodies are already destroyed. Leaving them listed would make TearDown destroy them a
    // second time.
    myBodies.clear();
  }
  // This is the fixture's world again, where no pair has been set, so even a layer with itself
  // starts disabled.
  EXPECT_TRUE(PHY_LayersInteract(myWorld, 1, 1) == false);
  PHY_SetLayerPair(myWorld, 1, 1, true);
  EXPECT_TRUE(PHY_LayersInteract(myWorld, 1, 1));
  PHY_SetLayerPair(myWorld, 1, 1, false);
  EXPECT_FALSE(PHY_LayersInteract(myWorld, 1, 1));
  EXPECT_FALSE(PHY_LayersInteract(myWorld, 40, 1));
}

TEST_F(PhysicsWorld, LayerChangeInTheWorldTakesEffect)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  AddGround(false);
  PHY_Body* locBox = AddBox(100.0f, 0.6f, 100.0f, 0.5f, 1);
  Run(1.0f);
  EXPECT_NEAR(Y(locBox), 0.5f, 0.05f);
  PHY_SetLayer(locBox, 2);
  // A box at rest may have gone to sleep, and a sleeping body would hang in place although nothing
  // holds it any longer. Once awake it falls about 4.9 units in the next second.
  PHY_Activate(locBox);
  Run(1.0f);
  EXPECT_LT(Y(locBox), -1.0f);
  EXPECT_EQ(PHY_GetLayer(locBox), 2);
}

TEST_F(PhysicsWorld, FirstTouchReportsTheApproachSpeedOnce)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  PHY_Body* locGround = AddGround(false);
  // Bottom 5 units above the ground: it arrives at sqrt(2 g h) = 9.9 units/s.
  PHY_Body* locBox = AddBox(200.0f, 5.5f, 200.0f, 0.5f, 1);
  // A step adds g / 120, about 0.08 units/s, so the speed found at the touching step stays well
  // inside the 0.25 margin.
  const float locStep = 1.0f / 120.0f;
  std::vector<PHY_Event> locContacts;
  for (int i = 0; i < 600; ++i)
  {
    PHY_Step(myWorld, locStep);
    // Events are collected after each single step, and over all 5 s, so a repeated report while
    // the box lies on the ground would show up as a second entry.
    for (int e = 0; e < PHY_GetNumEvents(myWorld); ++e)
      if (PHY_GetEvent(myWorld, e)->myKind == PHY_EVENT_CONTACT)
        locContacts.push_back(*PHY_GetEvent(myWorld, e));
  }
  ASSERT_EQ(locContacts.size(), 1u);
  const PHY_Event& c = locContacts[0];
  const void* locUsers[2] = {PHY_GetUser(locBox), PHY_GetUser(locGround)};
  // Which body comes first is left open. For the same reason only the size of the normal's y part
  // is checked, not its sign.
  EXPECT_TRUE((c.myFirstUser == locUsers[0] && c.mySecondUser == locUsers[1]) ||
              (c.myFirstUser == locUsers[1] && c.mySecondUser == locUsers[0]));
  EXPECT_NEAR(c.mySpeed, std::sqrt(2.0f * 9.81f * 5.0f), 0.25f);
  EXPECT_NEAR(std::fabs(c.myNormal[1]), 1.0f, 1e-3f);
  EXPECT_NEAR(c.myPoint[1], 0.0f, 0.1f);
  EXPECT_FALSE(PHY_IsActive(locBox));
}

TEST_F(PhysicsWorld, TriggerVolumeReportsEachEntryOnce)
{
  int locWater = 0;
  PHY_SetLayerPair(myWorld, 1, 4, true);
  // The volume is a slab from y = -2.5 to -1.5 under the whole map. No ground is added, so the box
  // falls right through it.
  const float locCentre[3] = {768.0f, -2.0f, 768.0f};
  const float locHalf[3] = {768.0f, 0.5f, 768.0f};
  PHY_Volume* locVolume = PHY_CreateVolume(myWorld, locCentre, locHalf, 4, &locWater);
  PHY_Body* locBox = AddBox(300.0f, 3.0f, 300.0f, 0.5f, 1);
  PHY_Body* locOther = AddBox(310.0f, 3.0f, 300.0f, 0.5f, 2);   // layer 2 does not meet the water
  int locEntries = 0;
  // The box touches the slab after falling 4 units (0.90 s) and leaves it after 6 (1.11 s). It
  // overlaps for about a dozen steps, and the 2 s run covers entry and exit, yet one event is
  // expected.
  for (int i = 0; i < 120; ++i)
  {
    PHY_Step(myWorld, 1.0f / 60.0f);
    for (int e = 0; e < PHY_GetNumEvents(myWorld); ++e)
    {
      const PHY_Event* locEvent = PHY_GetEvent(myWorld, e);
      if (locEvent->myKind != PHY_EVENT_VOLUME)
        continue;
      ++locEntries;
      EXPECT_EQ(locEvent->myFirstUser, PHY_GetUser(locBox));
      EXPECT_EQ(locEvent->mySecondUser, &locWater);
      EXPECT_LT(locEvent->myNormal[1], -0.99f);   // falling straight down
    }
  }
  EXPECT_EQ(locEntries, 1);
  EXPECT_LT(Y(locOther), -5.0f);
  // Has to come before TearDown, which destroys the world this call needs.
  PHY_DestroyVolume(myWorld, locVolume);
}

TEST_F(PhysicsWorld, HullFromVerticesRestsOnItsLowestPoint)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  AddGround(false);
  // A square pyramid standing on its base 1 unit below its origin.
  const float locPoints[] = {-1, -1, -1, 1, -1, -1, 1, -1, 1, -1, -1, 1, 0, 1.5f, 0};
  // The count is in points, not floats: 15 floats make 5 points.
  PHY_Shape* locShape = PHY_CreateHullShape(locPoints, 5);
  ASSERT_NE(locShape, nullptr);
  PHY_BodyDesc locDesc;
  PHY_DefaultBodyDesc(locDesc);
  locPlaceAt(locDesc.myTransform, 400.0f, 4.0f, 400.0f);
  locDesc.myShape = locShape;
  locDesc.myMass = 5.0f;
  locDesc.myLayer = 1;
  locDesc.myMotionKind = PHY_MOTION_DYNAMIC;
  locDesc.myRestitution = 0.0f;
  PHY_Body* locBody = Keep(locDesc, locShape);
  Run(3.0f);
  EXPECT_NEAR(Y(locBody), 1.0f, 0.06f);
  EXPECT_EQ(PHY_CreateHullShape(locPoints, 0), nullptr);
}

TEST_F(PhysicsWorld, CentreOfMassKeepsTheCallersFrame)
{
  const float locHalf[3] = {1, 0.25f, 0.25f};
  PHY_Shape* locShape = PHY_CreateBoxShape(locHalf);
  PHY_BodyDesc locDesc;
  PHY_DefaultBodyDesc(locDesc);
  locPlaceAt(locDesc.myTransform, 10.0f, 20.0f, 30.0f);
  locDesc.myShape = locShape;
  locDesc.myMass = 1.0f;
  locDesc.myCenterOfMass[0] = 0.75f;
  locDesc.myLayer = 1;
  locDesc.myMotionKind = PHY_MOTION_DYNAMIC;
  PHY_Body* locBody = Keep(locDesc, locShape);
  float m[16];
  PHY_GetTransform(locBody, m);
  // The offset centre of mass must not leak into the reported position: 10 is expected here, not
  // 10.75.
  EXPECT_NEAR(m[12], 10.0f, 1e-4f);
  EXPECT_NEAR(m[13], 20.0f, 1e-4f);
  EXPECT_NEAR(m[0], 1.0f, 1e-5f);
  // Free fall for 100 steps of 0.01 s: semi-implicit Euler moves it by
  // g dt^2 n (n + 1) / 2 = 4.95 without turning it.
  Run(1.0f, 0.01f);
  PHY_GetTransform(locBody, m);
  EXPECT_NEAR(m[12], 10.0f, 1e-3f);
  // The margin is tight enough to tell the integrator apart: the closed formula g t^2 / 2 gives
  // 4.905, the stepped sum 4.954.
  EXPECT_NEAR(m[13], 20.0f - 9.81f * 0.0001f * 5050.0f, 1e-3f);
  EXPECT_NEAR(m[0], 1.0f, 1e-4f);
}

TEST_F(PhysicsWorld, KeyframedBodyReachesItsTargetAndPushes)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  // The crate's layer meets both ground and mover. The mover's layer 2 is not paired with the
  // ground, so the floor cannot hold it back.
  PHY_SetLayerPair(myWorld, 1, 2, true);
  AddGround(false);
  PHY_Body* locMover = AddBox(500.0f, 1.0f, 500.0f, 1.0f, 2, PHY_MOTION_KEYFRAMED);
  PHY_Body* locCrate = AddBox(503.0f, 0.5f, 500.0f, 0.5f, 1);
  float locTarget[16];
  locPlaceAt(locTarget, 510.0f, 1.0f, 500.0f);
  PHY_KeyframeTo(locMover, locTarget, 1.0f);
  // The move takes 1 s at 10 units/s. The extra half second shows that the mover stops at its
  // target: at the same speed it would reach 515.
  Run(1.5f, 0.01f);
  float m[16];
  PHY_GetTransform(locMover, m);
  EXPECT_NEAR(m[12], 510.0f, 1e-3f);
  PHY_GetTransform(locCrate, m);
  // Pushed ahead of the mover's front face at x = 511.
  EXPECT_GT(m[12], 511.0f);
  EXPECT_EQ(PHY_GetMotionKind(locMover), PHY_MOTION_KEYFRAMED);
}

TEST_F(PhysicsWorld, BreakableHingeLetsGoAboveItsThreshold)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  // The door weighs 50 * 9.81, about 490, which lies far above the first threshold and far below
  // the second.
  for (float locThreshold : {1.0f, 1e6f})
  {
    SCOPED_TRACE(locThreshold);
    PHY_Body* locPost = AddBox(600.0f, 10.0f, 600.0f, 0.5f, 5, PHY_MOTION_FIXED, 0.0f);
    PHY_Body* locDoor = AddBox(601.0f, 10.0f, 600.0f, 0.5f, 1, PHY_MOTION_DYNAMIC, 50.0f);
    // Post and door share the face at x = 600.5, and the pivot sits on it, half a unit from the
    // door's centre. Layers 1 and 5 are not paired, so the touching boxes do not push each other
    // apart.
    const float locPivot[3] = {600.5f, 10.0f, 600.0f};
    const float locAxis[3] = {0, 0, 1};
    PHY_Joint* locHinge = PHY_CreateJoint(myWorld, PHY_JOINT_HINGE, locPost, locDoor, locPivot, locAxis,
                                          locThreshold, true);
    ASSERT_NE(locHinge, nullptr);
    EXPECT_TRUE(PHY_JointHolds(locHinge, locDoor));
    Run(1.0f);
    if (locThreshold < 10.0f)
    {
      EXPECT_TRUE(PHY_IsJointBroken(locHinge));
      // Free fall for 1 s takes the door from 10 to about 5.1.
      EXPECT_LT(Y(locDoor), 6.0f);
    }
    else
    {
      EXPECT_FALSE(PHY_IsJointBroken(locHinge));
      // Swinging about the pivot: never further than its arm.
      float m[16];
      PHY_GetTransform(locDoor, m);
      const float dx = m[12] - locPivot[0];
      const float dy = m[13] - locPivot[1];
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 0.5f, 0.05f);
    }
    // The joint goes while both its bodies and the world still exist. The bodies stay in the world
    // for the next pass, where unpaired layers keep old and new ones from colliding.
    PHY_DestroyJoint(myWorld, locHinge);
  }
  EXPECT_EQ(PHY_CreateJoint(myWorld, 7, myBodies[0], myBodies[1], nullptr, nullptr, 0, false), nullptr);
}

TEST_F(PhysicsWorld, ActiveBodiesAndExplosions)
{
  PHY_SetLayerPair(myWorld, 1, 20, true);
  AddGround(false);
  PHY_Body* a = AddBox(700.0f, 0.5f, 700.0f, 0.5f, 1);
  PHY_Body* b = AddBox(720.0f, 0.5f, 700.0f, 0.5f, 1);
  Run(3.0f);
  void* locActive[8];
  // After 3 s on the ground both boxes must be asleep, so that any activity seen later comes from
  // the explosion.
  EXPECT_EQ(PHY_GetActiveBodies(myWorld, locActive, 8), 0);
  EXPECT_EQ(PHY_GetNumActiveIslands(myWorld), 0);
  const float locCentre[3] = {698.0f, 0.0f, 700.0f};
  // Body a is about 2 units from the centre and b about 22, so with a reach of 5 only a may wake.
  // The centre lies on a's low-x side, which is why a must move towards positive x.
  PHY_ApplyExplosion(myWorld, locCentre, 5.0f, 100.0f);
  PHY_Step(myWorld, 1.0f / 60.0f);
  ASSERT_EQ(PHY_GetActiveBodies(myWorld, locActive, 8), 1);
  EXPECT_EQ(locActive[0], PHY_GetUser(a));
  EXPECT_EQ(PHY_GetNumActiveIslands(myWorld), 1);
  float v[3];
  PHY_GetLinearVelocity(a, v);
  EXPECT_GT(v[0], 1.0f);
  EXPECT_FALSE(PHY_IsActive(b));
  // Box b ends at x = 720.5. This centre is 0.1 away, within the radius of 0.2; the far one is 4.5
  // away with a radius of 1.
  const float locNear[3] = {720.6f, 0.5f, 700.0f};
  EXPECT_TRUE(PHY_TouchesSphere(b, locNear, 0.2f));
  const float locFar[3] = {725.0f, 0.5f, 700.0f};
  EXPECT_FALSE(PHY_TouchesSphere(b, locFar, 1.0f));
  const float locFrom[3] = {720.0f, 50.0f, 700.0f};
  const float locTo[3] = {720.0f, -50.0f, 700.0f};
  float locHit[3];
  ASSERT_TRUE(PHY_CastRay(myWorld, locFrom, locTo, locHit));
  // The ray meets the top of b at y = 1 before the ground at 0, so the nearest hit must be the one
  // reported.
  EXPECT_NEAR(locHit[1], 1.0f, 0.05f);
}

TEST(PhysicsHeightField, SamplesRunAlongXFirstAndScaleToTheMap)
{
  // A slope rising with x only (100 units over the map) on 513 x 513 samples,
  // and a second one rising with z, to tell the axes apart.
  for (int locAxis = 0; locAxis < 2; ++locAxis)
  {
    SCOPED_TRACE(locAxis);
    std::vector<float> locSamples(513 * 513);
    for (int z = 0; z < 513; ++z)
      for (int x = 0; x < 513; ++x)
        locSamples[z * 513 + x] = (locAxis == 0 ? x : z) / 512.0f * 100.0f / 512.0f;
    const float locScale[3] = {1536.0f, 512.0f, 1536.0f};
    PHY_Shape* locShape = PHY_CreateHeightFieldShape(locSamples.data(), 513, 513, locScale);
    PHY_World* locWorld = PHY_CreateWorld(-9.81f);
    PHY_BodyDesc locDesc;
    PHY_DefaultBodyDesc(locDesc);
    locDesc.myShape = locShape;
    locDesc.myLayer = 20;
    PHY_Body* locGround = PHY_CreateBody(locDesc);
    PHY_ReleaseShape(locShape);
    PHY_AddBody(locWorld, locGround);
    const float locFrom[3] = {1000.0f, 300.0f, 300.0f};
    const float locTo[3] = {1000.0f, -300.0f, 300.0f};
    float locHit[3];
    ASSERT_TRUE(PHY_CastRay(locWorld, locFrom, locTo, locHit));
    // Expects 65.1 for the slope along x and 19.5 for the one along z. Swapped axes would exchange
    // the two.
    EXPECT_NEAR(locHit[1], (locAxis == 0 ? 1000.0f : 300.0f) / 1536.0f * 100.0f, 0.01f);
    // Outside the map there is no ground.
    const float locOutFrom[3] = {1600.0f, 300.0f, 300.0f};
    const float locOutTo[3] = {1600.0f, -300.0f, 300.0f};
    EXPECT_FALSE(PHY_CastRay(locWorld, locOutFrom, locOutTo, locHit));
    PHY_DestroyWorld(locWorld);
    PHY_DestroyBody(locGround);
  }
}

TEST_F(PhysicsWorld, TriangleMeshesStandStillAndCarryBodies)
{
  PHY_SetLayerPair(myWorld, 1, 5, true);
  // A ramp of two triangles rising 3 over 12 in x, around (300, 20, 300);
  // one bad index triangle is skipped.
  const float locPoints[] = {294, 20, 296, 294, 20, 304, 306, 23, 304, 306, 23, 296};
  // Four points allow indices 0 to 3, so the 9 makes the last triangle invalid. The count passed
  // on is in indices, not triangles.
  const int locIndices[] = {0, 1, 2, 0, 2, 3, 0, 1, 9};
  PHY_Shape* locShape = PHY_CreateMeshShape(locPoints, 4, locIndices, 9);
  ASSERT_NE(locShape, nullptr);
  PHY_BodyDesc locDesc;
  PHY_DefaultBodyDesc(locDesc);
  locDesc.myShape = locShape;
  locDesc.myLayer = 5;
  locDesc.myMass = 100.0f;
  locDesc.myMotionKind = PHY_MOTION_DYNAMIC;   // asked for, not given
  PHY_Body* locRamp = Keep(locDesc, locShape);
  EXPECT_EQ(PHY_GetMotionKind(locRamp), PHY_MOTION_FIXED);
  const float locFrom[3] = {300, 50, 300};
  const float locTo[3] = {300, 0, 300};
  float locHit[3];
  ASSERT_TRUE(PHY_CastRay(myWorld, locFrom, locTo, locHit));
  // Halfway along the ramp: 20 + 3 * 6 / 12 = 21.5. At x = 305 the same rule gives the 22.75 used
  // below.
  EXPECT_NEAR(locHit[1], 21.5f, 1e-3f);
  // A box dropped on its high end stays on the surface.
  PHY_Body* locBall = AddBox(305.0f, 30.0f, 300.0f, 0.5f, 1);
  Run(1.0f);
  EXPECT_GT(Y(locBall), 22.75f + 0.3f);
  // After 1.5 s in all, a free fall from 30 would have reached about 19, so staying above 20 takes
  // a ramp that holds the box.
  Run(0.5f);
  EXPECT_GT(Y(locBall), 20.0f);
  // The only triangle is invalid, and a mesh with no triangle left is refused.
  const int locBad[] = {0, 1, 7};
  EXPECT_EQ(PHY_CreateMeshShape(locPoints, 4, locBad, 3), nullptr);
}
