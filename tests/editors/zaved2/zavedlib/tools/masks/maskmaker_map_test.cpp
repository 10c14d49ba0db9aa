// The mask maker with the editor around it: a new map brings the play-area
// information map up to date from the map's heights (rows mirrored), a
// brush stroke's change recomputes only the cells around it, and the
// terrain generation's surround field reaches the mask maker, and a mask
// cancelled through the facade's progress comes back with the rows made.
#include "../tools_fixture.h"
#include "kc_image.h"
#include "terraingenerationworldhost.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "zav_silentprogress.h"
#include "zavedmaskmaker.h"

#include <fstream>
#include <memory>

namespace
{
  typedef ToolsMapTest MaskMakerMapTest;

  // Raises the cancel flag once the sub-task bar reaches myCancelAt.
  class CancellingProgress : public ZavSilentProgress
  {
  public:
    void SetSubTaskRange(int aMax) override { myRange = aMax; }
    void SetSubTaskPos(int aPos) override
    {
      myLastPos = aPos;
      myCancelFlag = aPos >= myCancelAt;
    }
    int myCancelAt = 3;
    int myRange = 0;
    int myLastPos = -1;
  };
}

TEST_F(MaskMakerMapTest, ACancelledMaskComesBackWithTheRowsMade)
{
  const std::string locTypes = myFixture.myDir.Path() + "/masklayer.velmtype";
  std::ofstream(locTypes) << "CLASS LayerMask\n{\n\tTEXT myUseMaxAltitude\n\tDECIMAL myMaxAltitude 0\n"
                             "\tDECIMAL myMaxAltitudeSharpness 1\n\tDECIMAL myOpacity 1\n}\n\nCLASS GroundLayer\n{\n\tLayerMask myMask\n}\n";
  VelmTypeManager locManager;
  ASSERT_TRUE(locManager.Compile(locTypes.c_str()));
  std::unique_ptr<VelmType> locLayer(locManager.FindType("GroundLayer")->Instantiate("myLayer"));
  ASSERT_TRUE(locLayer->FindMember("myMask.myUseMaxAltitude")->Assign("TRUE"));
  ASSERT_TRUE(locLayer->FindMember("myMask.myMaxAltitude")->Assign("127"));
  CancellingProgress locProgress;
  EDC_IProgress* locOld = Facade()->GetProgress();
  Facade()->SetProgress(&locProgress);
  std::unique_ptr<KC_Image> locMask(ZavedMaskMaker::GetInstance()->GeneratePlayAreaMask(
    locLayer.get(), SplitRect{0, 8, 8, 0}, MaskSize{64, 400}, false, nullptr));
  Facade()->SetProgress(locOld);
  ASSERT_TRUE(locMask);
  EXPECT_EQ(locMask->GetHeight(), 400u);
  EXPECT_EQ(locProgress.myRange, 100);
  // Positions every 4 rows; the flag goes up at row 12 and stops row 13.
  EXPECT_EQ(locProgress.myLastPos, 3);
  for (unsigned y = 0; y <= 12; ++y)
    EXPECT_EQ(locMask->GetPixelByte(10, y), 255) << y;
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
