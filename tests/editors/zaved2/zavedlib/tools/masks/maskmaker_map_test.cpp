// The mask maker with the editor around it: a new map brings the play-area
// information map up to date from the map's heights (rows mirrored), a
// brush stroke's change recomputes only the cells around it, and the
// terrain generation's surround field reaches the mask maker.
#include "../tools_fixture.h"
#include "terraingenerationworldhost.h"
#include "zavedmaskmaker.h"

#include <memory>

namespace
{
  typedef ToolsMapTest MaskMakerMapTest;
}

TEST_F(MaskMakerMapTest, ANewMapsInformationMapFollowsItsHeights)
{
  ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance();
  ASSERT_TRUE(locMaker);
  const MaskInfo* locMap = locMaker->GetPlayAreaInfoMap();
  std::vector<uint16_t> locHeights = Heights();
  ASSERT_EQ(locHeights.size(), 513u * 513u);
  // Made with the map: nothing left to compute.
  EXPECT_EQ(locMaker->UpdateInfoMap(locMaker->GetPlayAreaInfoMap(), locHeights.data(), 513, false, true), 0);
  for (int k : {0, 1000, 512 * 512 - 1})
    EXPECT_EQ(locMap[k].dirty, 0) << k;
  // Column i of the record reads sample columns 512 - i and 511 - i.
  const float locBefore[3] = {locMap[20 * 512 + 12].altitude, locMap[19 * 512 + 11].altitude,
                              locMap[20 * 512 + 13].altitude};
  Sample(500, 20) = (uint16_t)(Sample(500, 20) + 30000);
  locHeights = Heights();
  EXPECT_EQ(locMaker->UpdateInfoMap(locMaker->GetPlayAreaInfoMap(), locHeights.data(), 513, false, true), 4);
  // The raised sample weighs 2/6 in the cells where it is corner A or C:
  // 30000 / 512 / 3 = 19.53 more.
  EXPECT_NEAR(locMap[20 * 512 + 12].altitude - locBefore[0], 30000 / 512.0f / 3, 1e-3f);
  EXPECT_NEAR(locMap[19 * 512 + 11].altitude - locBefore[1], 30000 / 512.0f / 3, 1e-3f);
  EXPECT_FLOAT_EQ(locMap[20 * 512 + 13].altitude, locBefore[2]);
  EXPECT_TRUE(locMaker->UpdateInfoMaps(true, true));
}

TEST_F(MaskMakerMapTest, TheSurroundFieldOfTheTerrainGenerationReachesTheMaskMaker)
{
  ZavedMaskMaker* locMaker = ZavedMaskMaker::GetInstance();
  ASSERT_TRUE(locMaker);
  EXPECT_FALSE(locMaker->HasSurround());
  {
    TerrainGenerationWorldHost locHost(World());
    int locSide = 0;
    uint16_t* locField = locHost.GetSurroundHeights(locSide);
    ASSERT_TRUE(locField);
    ASSERT_EQ(locSide, 1539);
    EXPECT_EQ(locMaker->GetSurroundHeights(), locField);
    for (int c = 0; c < 1539; ++c)
      locField[699 * 1539 + c] = (uint16_t)(c * 20);
    EXPECT_TRUE(locMaker->UpdateInfoMaps(false, true));
    // Record (i, j) of the surround reads columns 3i and 3i + 3 and rows 3j
    // and 3j + 3: here A = 300 x 20 and D = 303 x 20 on row 699, B = C = 0.
    EXPECT_NEAR(locMaker->GetSurroundInfoMap()[233 * 512 + 100].altitude, (2.0 * 6000 + 6060) / 6.0 / 512.0, 1e-4);
  }
  EXPECT_FALSE(locMaker->HasSurround());
}
