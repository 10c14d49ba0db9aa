// The free-spot search on navigation meshes: a target inside a building
// sends the first unit out of it and every other unit searches from where
// the first one went; the selection's passability on the same meshes.
#include "syp_unitformation.h"
#include "syp_unitselection.h"

#include "navmesh_maps.h"
#include "kc_vector2f.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zav_testutil.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
  class SYP_FormationNavMeshTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories("maps/test");
      navtest::TestMap locMap(513);
      ZAVAI_TriangleNavMeshBuilder::BoxList locBoxes(16, 16, false);
      // A building of 80 x 80 around (600, 600).
      locBoxes.Add(navtest::MakeBox(600.0f, 600.0f, 40.0f, 40.0f, 0.0f));
      for (int i = 1; i <= 2; ++i)
      {
        ZAVAI_TriangleNavMeshBuilder b(locMap.Terrain(), "maps/test/", "test");
        ASSERT_TRUE(b.Build(1, &locBoxes, nullptr, 0.0f, nullptr, i));
      }
      ASSERT_NE(ZAVO_NavMeshManager::Create("maps/test/"), nullptr);
    }
    void TearDown() override
    {
      ZAVO_NavMeshManager::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    ZAVP_ClientUnitFixture f;
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
  };

  bool Blocked(const KC_Vector3f& p)
  {
    const ZAVO_Triangle_Container* c = ZAVO_NavMeshManager::GetInstance()->GetBlockingMesh(0);
    return c && c->GetTriangle(KC_Vector2f(p.x, p.z)) != nullptr;
  }

  float DistanceXZ(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
  }
}

TEST_F(SYP_FormationNavMeshTest, ABlockedTargetRestartsTheRestFromTheFirstResolvedPoint)
{
  const KC_Vector3f locTarget(600.0f, 0.0f, 600.0f);
  ASSERT_TRUE(Blocked(locTarget));
  KC_GrowingArray<SYP_Unit*> locUnits(3, 3);
  for (int i = 0; i < 3; ++i)
  {
    SYP_Unit* u = f.Make(1 + i, "rifleman", 200.0f + 5.0f * (float)i, 200.0f, 1);
    ASSERT_NE(u, nullptr);
    ZAVP_ClientUnitFixture::SetPathType(*u, 0, 0);
    locUnits.Add(u);
  }
  // A line across +z, 24 apart: the layout spots lie deep inside the
  // building, on different sides of its middle.
  KC_GrowingArray<SYP_Unit*> locObjects(3, 3);
  SYP_RadiusList locRadii(3);
  for (int i = 0; i < 3; ++i)
  {
    locObjects.Add(nullptr);
    locRadii.Add(12.0f);
  }
  SYP_OrderPositionList p(3);
  SYP_UnitFormation::MakeLine(locTarget, KC_Vector3f(0.0f, 0.0f, 1.0f), locObjects, p, locRadii);
  ASSERT_EQ(p.Count(), 3);
  const KC_Vector3f locLayout2 = p[2].myPosition;
  ASSERT_TRUE(Blocked(locLayout2));
  SYP_UnitFormation locFormation;
  locFormation.ResolvePositions(locTarget, locUnits, p, false, 10.0f);
  // Every unit ends on open ground.
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(Blocked(p[i].myPosition)) << i;
  // The others searched outward from the first's place: within one ring of
  // it, and apart by their radii.
  EXPECT_LE(DistanceXZ(p[1].myPosition, p[0].myPosition), 10.01f);
  EXPECT_LE(DistanceXZ(p[2].myPosition, p[0].myPosition), 10.01f);
  EXPECT_GE(DistanceXZ(p[1].myPosition, p[0].myPosition), 2.0f);
  EXPECT_GE(DistanceXZ(p[2].myPosition, p[1].myPosition), 2.0f);
  EXPECT_GT(DistanceXZ(p[2].myPosition, locLayout2), 30.0f);
}

TEST_F(SYP_FormationNavMeshTest, TheSelectionPassesWhereEveryMembersPathTypeIsWalkableAndNotBlocked)
{
  SYP_UnitSelection locSelection;
  // Nothing selected: no path type to refuse.
  EXPECT_TRUE(locSelection.IsPositionPassable(KC_Vector3f(600.0f, 0.0f, 600.0f)));
  SYP_Unit* u = f.Make(1, "rifleman", 200.0f, 200.0f, 1);
  ASSERT_NE(u, nullptr);
  ZAVP_ClientUnitFixture::SetPathType(*u, 0, 0);
  f.mySquads->AddUnit(*u);
  locSelection.GetSelection().Add(SYP_UnitContainer::GetSquad(1), false);
  struct Row
  {
    KC_Vector3f myPosition;
    bool myPassableFlag;
    const char* myWhat;
  } locRows[] = {
    {{200.0f, 0.0f, 200.0f}, true, "open ground"},
    {{600.0f, 0.0f, 600.0f}, false, "inside the building"},
    {{-50.0f, 0.0f, -50.0f}, false, "off the walkable mesh"},
  };
  for (const Row& r : locRows)
    EXPECT_EQ(locSelection.IsPositionPassable(r.myPosition), r.myPassableFlag) << r.myWhat;
}
