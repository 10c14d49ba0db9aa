// The tangible UI's world over the player's game objects: the ground and
// water from the collision planes, the segment test's kinds and the passed
// over object, and a line-of-fire probe through the real container.
#include "syp_tangibleui_world.h"

#include "syp_building.h"
#include "zavo_buildingtype.h"

#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_collisionobject.h"
#include "zavp_gameobject_ground.h"
#include "zavp_gameobject_meshed.h"
#include "zavp_gameobjectcontainer.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A minimal object with just a collision sphere and no main object, so segment tests have
// something to hit that is not a building.
class Pillar : public ZAVP_GameObject_Meshed
{
public:
  Pillar(const KC_Vector3f& aPosition, float aRadius) : ZAVP_GameObject_Meshed(nullptr)
  {
    // The sphere's own centre stays at zero and the position is passed separately, so the
    // world-space centre is aPosition. The expected hit at x = 45 depends on that.
    SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), aRadius, 1), aPosition);
  }
  KR_MainObject* GetMainObject() const override { return nullptr; }
};

// The framework builds a new fixture for each test, so objects a test adds to the container do not
// carry over into the next one.
class TangibleUIWorldTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Ground at y = -2, water at y = -5, one sphere of radius 5 at x = 50.
    myObjects.Add(&myPillar);
    // The water plane comes first and the ground plane third; swapping them would swap the heights
    // read back below. Both normals point up, which the ground normal check relies on.
    myObjects.SetGroundAndWater(new ZAVO_CollisionObject_Plane(KC_Vector3f(0.0f, -5.0f, 0.0f),
                                                               KC_Vector3f(0.0f, 1.0f, 0.0f), 7),
                                7,
                                new ZAVO_CollisionObject_Plane(KC_Vector3f(0.0f, -2.0f, 0.0f),
                                                               KC_Vector3f(0.0f, 1.0f, 0.0f), 0),
                                nullptr, nullptr, nullptr);
  }

  ZAVP_GameObjectContainer myObjects;
  Pillar myPillar{KC_Vector3f(50.0f, 0.0f, 0.0f), 5.0f};
};
} // namespace

TEST_F(TangibleUIWorldTest, GroundWaterAndTheSegmentKinds)
{
  SYP_TangibleUIWorld locWorld(myObjects);
  EXPECT_NEAR(locWorld.GetGroundHeight(10.0f, -30.0f), -2.0f, 1e-4f);
  EXPECT_NEAR(locWorld.GetGroundNormal(10.0f, -30.0f).y, 1.0f, 1e-5f);
  EXPECT_NEAR(locWorld.GetWaterLevel(), -5.0f, 1e-4f);
  // Without a navigation mesh every point passes.
  EXPECT_TRUE(locWorld.IsPassable(KC_Vector3f(1.0f, 0.0f, 1.0f), 1));
  EXPECT_TRUE(locWorld.IsSegmentPassable(KC_Vector3f(), KC_Vector3f(9.0f, 0.0f, 0.0f), 1));

  KC_Vector3f locHit;
  // The segment runs level at y = 0, parallel to both planes, so only the sphere can stop it:
  // centre 50 minus radius 5 gives the entry point x = 45.
  ASSERT_EQ(locWorld.TestSegment(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(100.0f, 0.0f, 0.0f), nullptr, 1, locHit),
            SYP_TangibleUI::OrderWorld::HIT_OBJECT);
  EXPECT_NEAR(locHit.x, 45.0f, 1e-3f);
  // The passed-over object lets the segment through.
  EXPECT_EQ(locWorld.TestSegment(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(100.0f, 0.0f, 0.0f),
                                 static_cast<const ZAVP_GameObject*>(&myPillar), 1, locHit),
            SYP_TangibleUI::OrderWorld::HIT_NONE);
  // Downwards the ground answers, above the water.
  ASSERT_EQ(locWorld.TestSegment(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(0.0f, -10.0f, 0.0f), nullptr, 1, locHit),
            SYP_TangibleUI::OrderWorld::HIT_GROUND);
  // Going down from 0 to -10, the segment crosses the ground at -2 before the water at -5, so the
  // nearer plane gives the hit point.
  EXPECT_NEAR(locHit.y, -2.0f, 1e-3f);
}

namespace
{
// A building type of the given full health.
class SizedBuildingType : public ZAVO_BuildingType
{
public:
  explicit SizedBuildingType(int aHealth) : ZAVO_BuildingType(78) { myHealth = aHealth; }
};
} // namespace

TEST_F(TangibleUIWorldTest, TheSegmentTargetNamesTheBuildingHitAndKnowsOtherObjectsAsOthers)
{
  SizedBuildingType locType(200);
  // The building keeps to the negative x side, mirroring the pillar, so one segment from the
  // origin can reach only one of the two. It is given the address of locType, which is declared
  // first and therefore outlives it.
  SYP_Building locBuilding(&locType, nullptr, 5, "barn", KC_Vector3f(-50.0f, 0.0f, 0.0f), KC_Vector3f(0, 0, 0));
  locBuilding.SetCollisionObject(new ZAVO_CollisionObject_Sphere(KC_Vector3f(0.0f, 0.0f, 0.0f), 5.0f, 1),
                                 KC_Vector3f(-50.0f, 0.0f, 0.0f));
  myObjects.Add(&locBuilding);
  SYP_TangibleUIWorld locWorld(myObjects);
  typedef SYP_TangibleUI::OrderWorld::HitTarget Target;
  // One segment from the origin to myEnd with its expected answers. myHitX is compared only in
  // rows that expect HIT_OBJECT; elsewhere its 0 is a filler.
  struct Case
  {
    const char* myWhat;
    KC_Vector3f myEnd;
    SYP_TangibleUI::OrderWorld::HitKind myHit;
    Target::Kind myKind;
    const void* myBuilding;
    float myHitX;
  };
  // The directions separate the answers: -x meets the building's face at -50 + 5 = -45, +x the
  // pillar's at 45, down the ground, and +z runs level past both spheres.
  const Case locCases[] = {
    {"building", {-100.0f, 0.0f, 0.0f}, SYP_TangibleUI::OrderWorld::HIT_OBJECT, Target::TARGET_BUILDING,
     &locBuilding, -45.0f},
    {"other object", {100.0f, 0.0f, 0.0f}, SYP_TangibleUI::OrderWorld::HIT_OBJECT, Target::TARGET_OTHER, nullptr,
     45.0f},
    {"ground", {0.0f, -10.0f, 0.0f}, SYP_TangibleUI::OrderWorld::HIT_GROUND, Target::TARGET_NONE, nullptr, 0.0f},
    {"nothing", {0.0f, 0.0f, 100.0f}, SYP_TangibleUI::OrderWorld::HIT_NONE, Target::TARGET_NONE, nullptr, 0.0f},
  };
  for (const Case& c : locCases)
  {
    KC_Vector3f locHit;
    Target locTarget;
    // Preset to a kind that no row expects, so the call has to write the kind itself, even when it
    // hits the ground or nothing.
    locTarget.myKind = Target::TARGET_UNIT;
    ASSERT_EQ(locWorld.TestSegmentTarget(KC_Vector3f(0.0f, 0.0f, 0.0f), c.myEnd, nullptr, 4, locHit, locTarget),
              c.myHit)
        << c.myWhat;
    EXPECT_EQ(locTarget.myKind, c.myKind) << c.myWhat;
    EXPECT_EQ(locTarget.myBuilding, c.myBuilding) << c.myWhat;
    EXPECT_EQ(locTarget.myUnit, int(SYP_TangibleUI::NO_UNIT)) << c.myWhat;
    if (c.myHit == SYP_TangibleUI::OrderWorld::HIT_OBJECT) {
      EXPECT_NEAR(locHit.x, c.myHitX, 1e-3f) << c.myWhat;
    }
  }
  // The plain test agrees on the kinds.
  KC_Vector3f locHit;
  // Same segment as the "building" row: TestSegment reports a plain HIT_OBJECT, and only the
  // target tells a building from another object.
  EXPECT_EQ(
      locWorld.TestSegment(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(-100.0f, 0.0f, 0.0f), nullptr, 4, locHit),
            SYP_TangibleUI::OrderWorld::HIT_OBJECT);
}

TEST_F(TangibleUIWorldTest, TheAttachedWorldStopsALineOfFireProbeAtTheObject)
{
  ZavTempDir locDir;
  // The type file has to be written before CompileText runs, because the document text includes it
  // by name.
  sycotest::WriteFile(locDir.File("tui.velmtype"), "CLASS TuiSetup\n{\n\tTEXT mySkinFile\n}\n");
  const std::string locDoc = sycotest::CompileText(
      locDir.Path(), "tui", "INCLUDE tui.velmtype\nTuiSetup myTangibleUI\n{\n\tmySkinFile gui.zek\n}\n");
  ASSERT_FALSE(locDoc.empty());
  std::unique_ptr<Zek> locDocument(Zek::Create(locDoc.c_str(), false));
  ASSERT_NE(locDocument, nullptr);
  // Create receives the address of locMode, so it is declared before locUI and is destroyed after
  // it.
  int locMode = SYP_TangibleUI::MODE_NONE;
  std::unique_ptr<SYP_TangibleUI> locUI(SYP_TangibleUI::Create(nullptr, nullptr, nullptr, nullptr,
                                                               locDocument->GetMember("myTangibleUI"), &locMode,
                                                               nullptr, nullptr, nullptr, SYP_TangibleUI::Settings()));
  ASSERT_NE(locUI, nullptr);
  // The probe takes no container argument; attaching the world is what connects the UI to
  // myObjects, so it must come before the probes.
  ASSERT_NE(SYP_TangibleUIWorld::Attach(*locUI, myObjects), nullptr);

  // The probe points lie 2 above the ground (y = 0): the full ray meets the
  // sphere's face at x = 45.
  KC_Vector3f locPoint;
  // The height counts from the ground: -2 + 2 = 0, level with the sphere's centre. Counted from
  // the given points, the ray would run at y = 2 and enter at about x = 45.4, outside the
  // tolerance.
  ASSERT_TRUE(locUI->ProbeLineOfFire(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(100.0f, 0.0f, 0.0f), nullptr, 1, 2.0f,
                                     locPoint));
  EXPECT_NEAR(locPoint.x, 45.0f, 1e-3f);
  // Aimed away from it the ray is clear: no answer, the caller keeps its point at full range.
  EXPECT_FALSE(locUI->ProbeLineOfFire(KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Vector3f(-100.0f, 0.0f, 0.0f), nullptr, 1,
                                      2.0f, locPoint));
}

// The order world on navigation meshes: an 80 x 80 building around
// (600, 600) blocks both path types of the map.
#include "navmesh_maps.h"
#include "zavo_navmeshmanager.h"

#include <filesystem>

TEST_F(TangibleUIWorldTest, PassabilityComesFromTheNavigationMeshesUnlessATestIsSet)
{
  // The same world object is queried before and after the meshes exist, so it must not settle on
  // an answer when it is constructed.
  SYP_TangibleUIWorld locWorld(myObjects);
  // No meshes: everything passes.
  EXPECT_TRUE(locWorld.IsPassable(KC_Vector3f(600.0f, 0.0f, 600.0f), 0));
  ZavTempDir locDir;
  // The builder and the manager both use the relative path maps/test/, so the process's working
  // directory is moved into the temporary folder and the old one kept for the end.
  const std::filesystem::path locOldFolder = std::filesystem::current_path();
  std::filesystem::current_path(locDir.Path());
  std::filesystem::create_directories("maps/test");
  navtest::TestMap locMap(513);
  ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(16, 16, false);
  // The sizes are half extents: 600 plus or minus 40 blocks 560 to 640 on both axes.
  locBoxes.Add(navtest::MakeBox(600.0f, 600.0f, 40.0f, 40.0f, 0.0f));
  // The builds are numbered 1 and 2, while the queries below count path types from 0, so types 0
  // and 1 have a mesh and type 5 has none.
  for (int i = 1; i <= 2; ++i)
  {
    ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "maps/test/", "test");
    ASSERT_TRUE(b.Build(1, &locBoxes, nullptr, 0.0f, nullptr, i));
  }
  // Created only after both builds, since it is pointed at the folder they were given.
  ASSERT_NE(ZAVO_NavMeshManager::Create("maps/test/"), nullptr);
  ASSERT_EQ(2, ZAVO_NavMeshManager::GetInstance()->GetNumPathTypes());
  struct Case
  {
    // myPoint is the answer for myFrom alone, mySegment for the whole way to myTo. In the third
    // row x = 500 is free, but the line along z = 600 crosses the block; in the fourth, the line
    // at x = 500 passes 60 beside its edge.
    KC_Vector3f myFrom, myTo;
    int myPathType;
    bool myPoint, mySegment;
  } locCases[] = {
      {{600.0f, 0.0f, 600.0f}, {700.0f, 0.0f, 700.0f}, 0, false, false},
      {{200.0f, 0.0f, 200.0f}, {300.0f, 0.0f, 200.0f}, 0, true, true},
      {{500.0f, 0.0f, 600.0f}, {700.0f, 0.0f, 600.0f}, 1, true, false},
      {{500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 700.0f}, 1, true, true},
      // A path type without a mesh passes.
      {{600.0f, 0.0f, 600.0f}, {700.0f, 0.0f, 600.0f}, 5, true, true},
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(c.myPoint, locWorld.IsPassable(c.myFrom, c.myPathType)) << c.myFrom.x << " " << c.myPathType;
    EXPECT_EQ(c.mySegment, locWorld.IsSegmentPassable(c.myFrom, c.myTo, c.myPathType))
        << c.myFrom.x << " " << c.myPathType;
  }
  // A test's own answers come first.
  locWorld.myIsPassable = [](const KC_Vector3f&, int) { return false; };
  // The mesh lets this point through, as the second row shows, so a false here can come only from
  // the callback.
  EXPECT_FALSE(locWorld.IsPassable(KC_Vector3f(200.0f, 0.0f, 200.0f), 0));
  // The manager is a global instance; removing it restores the state without meshes that other
  // tests here count on.
  ZAVO_NavMeshManager::Destroy();
  std::filesystem::current_path(locOldFolder);
}
