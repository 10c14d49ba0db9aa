// The AI's buildings: filing in the grid, state reports and destruction, with
// an owner that records what leaves the terrain analysis.
#include "sy_cai_building.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_buildingtype.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
  // Knows the buildings of the terrain analysis; removes each once.
  class RecordingOwner : public SY_CAI_BuildingOwner
  {
  public:
    // Every request is noted in myCalls, even for an unknown id, while myRemoved gets just the
    // successful ones. Comparing the two tells a repeated request from a repeated removal.
    // Returning straight after the erase keeps the loop off the shifted vector.
    bool RemoveBuildingFromTerrain(int32_t anId) override
    {
      myCalls.push_back(anId);
      for (size_t i = 0; i < myKnown.size(); ++i)
      {
        if (myKnown[i] == anId)
        {
          myKnown.erase(myKnown.begin() + i);
          myRemoved.push_back(anId);
          return true;
        }
      }
      return false;
    }
    std::vector<int32_t> myKnown;
    std::vector<int32_t> myCalls;
    std::vector<int32_t> myRemoved;
  };
}

TEST(SY_CAI_BuildingContainer, BuildingsAreFiledInTheirGridCell)
{
  RecordingOwner locOwner;
  ZAVO_BuildingType locType(1);
  SY_CAI_BuildingContainer c(nullptr, &locOwner);
  // Cell size (2506 + 970) / 47 = 73.957...; x = 0 lies in cell 13
  // (970 / 73.957 = 13.1), x = 1536 in cell 33 (2506 / 73.957 = 33.9).
  ASSERT_TRUE(c.CreateBuilding2(&locType, nullptr, 10, KC_Vector3f(0, 5, 1536)));
  // Both limits of the grid are valid: -970 gives cell 0, and 2506 gives 3476 / 73.957 = 47, the
  // last cell.
  ASSERT_TRUE(c.CreateBuilding2(&locType, nullptr, 11, KC_Vector3f(-970, 0, 2506)));
  int x = 0, z = 0;
  c.FindBuilding(10)->GetGridCell(x, z);
  EXPECT_EQ(x, 13);
  EXPECT_EQ(z, 33);
  c.FindBuilding(11)->GetGridCell(x, z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 47);
  EXPECT_EQ(c.GetGrid().GetCell(13, 33).Count(), 1);
  // Off the grid: logged, refused, nothing listed.
  ZavDebugCapture locCapture;
  ZavAssertCatcher locCatcher;
  // One unit below the limit gives -1 / 73.957 = -0.01, which a plain cast to int would turn into
  // cell 0, so the refusal shows that negative offsets are caught.
  EXPECT_FALSE(c.CreateBuilding2(&locType, nullptr, 12, KC_Vector3f(-971, 0, 0)));
  // (2581 + 970) / 73.957 = 48.01, one cell past the last.
  EXPECT_FALSE(c.CreateBuilding2(&locType, nullptr, 13, KC_Vector3f(0, 0, 2581)));
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(locCapture.CountErrors("outside the building grid"), 2);
  EXPECT_EQ(locCatcher.Count(), 0);
  EXPECT_EQ(c.FindBuilding(10)->GetPosition().y, 5.0f);
  EXPECT_TRUE(c.FindBuilding(10)->IsAlive());
}

TEST(SY_CAI_BuildingContainer, StateReportsReplaceTheStateAndZeroDestroys)
{
  RecordingOwner locOwner;
  locOwner.myKnown = {20, 21};
  ZAVO_BuildingType locType(1);
  SY_CAI_BuildingContainer c(nullptr, &locOwner);
  c.CreateBuilding2(&locType, nullptr, 20, KC_Vector3f(100, 0, 100));
  c.CreateBuilding2(&locType, nullptr, 21, KC_Vector3f(200, 0, 100));
  // The first record of an id wins lookups.
  c.CreateBuilding2(&locType, nullptr, 20, KC_Vector3f(300, 0, 100));
  EXPECT_EQ(c.FindBuilding(20)->GetPosition().x, 100.0f);
  EXPECT_EQ(c.FindBuilding(22), nullptr);

  // The state comes first and the id second. A state above zero is just stored, and the owner is
  // not asked.
  EXPECT_TRUE(c.ReportState(40, 20));
  EXPECT_EQ(c.FindBuilding(20)->GetState(), 40);
  EXPECT_TRUE(c.FindBuilding(20)->IsAlive());
  EXPECT_TRUE(locOwner.myCalls.empty());
  EXPECT_TRUE(c.ReportState(0, 20));
  EXPECT_FALSE(c.FindBuilding(20)->IsAlive());
  EXPECT_EQ(locOwner.myRemoved, (std::vector<int32_t>{20}));
  // A second destruction asks again but removes nothing more.
  EXPECT_TRUE(c.ReportState(-5, 20));
  // The owner answered the second request with false, yet ReportState still returned true.
  EXPECT_EQ(locOwner.myCalls.size(), 2u);
  EXPECT_EQ(locOwner.myRemoved.size(), 1u);
  EXPECT_EQ(c.Count(), 3);

  ZavDebugCapture locCapture;
  // An unknown id is logged but also returns true, so the result does not tell whether a building
  // was found.
  EXPECT_TRUE(c.ReportState(0, 99));
  EXPECT_EQ(locCapture.CountErrors("Failed to find building 99"), 1);
  EXPECT_EQ(locOwner.myCalls.size(), 2u);
}

TEST(SY_CAI_BuildingContainer, TheContainerEmptiesItsGridCleanly)
{
  RecordingOwner locOwner;
  ZAVO_BuildingType locType(1);
  ZavAssertCatcher locCatcher;
  {
    // The inner scope destroys the container while locCatcher is still listening, so asserts
    // raised during the emptying are counted.
    SY_CAI_BuildingContainer c(nullptr, &locOwner);
    // x runs from 0 to 1495, cells 13 to 33, with some 15 buildings in a full cell, so the cells
    // hold several entries when they are emptied.
    for (int i = 0; i < 300; ++i)
      c.CreateBuilding2(&locType, nullptr, i, KC_Vector3f((float)(i * 5), 0, 700));
    EXPECT_EQ(c.Count(), 300);
  }
  EXPECT_EQ(locCatcher.Count(), 0);
}
