// The balance diagnostics over mask files such as the deployment-area masks
// command leaves: both teams' bands across a 65-pixel map (24 world units a
// pixel), an open path map with one walled-off pocket, and the cases where a
// file is missing.
#include "balancediagnostics.h"

#include "gameplaytool.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "zav_debugcapture.h"
#include "zav_silentprogress.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
  class CountingProgress : public ZavSilentProgress
  {
  public:
    void SetSubTaskRange(int aMax) override { myRanges += std::to_string(aMax) + " "; }
    void StepSubTask() override { ++mySteps; }
    void SetSubTaskText(const char* aText) override { myTexts += std::string(aText) + "|"; }
    int mySteps = 0;
    std::string myRanges, myTexts;
  };

  const int MASK = 65;  // (W-1) = 64: 24 world units a pixel
  const int PATH = 64;  // 24 world units a cell
  // The pocket: cell (48, 16), world (1152, 384), ringed by blocked cells.
  const int POCKET_X = 48, POCKET_Z = 16;

  struct BalanceDiagnosticsTest : ::testing::Test
  {
    void SetUp() override
    {
      if (!KC_ImageFactory::GetInstance())
        KC_ImageFactory::Create();
      // Team 1 owns rows 0..4, team 2 rows 60..64.
      for (int t = 1; t <= 2; ++t)
      {
        std::unique_ptr<KC_Image> locMask(KC_Image::CreateImage(32, MASK, MASK));
        for (int z = 0; z < MASK; ++z)
          for (int x = 0; x < MASK; ++x)
            memset(locMask->GetPixel(x, z), (t == 1 ? z <= 4 : z >= 60) ? 255 : 0, 4);
        ASSERT_TRUE(locMask->Save(myDir.File("team" + std::to_string(t) + "_starting_deployment_area_mask.tga").c_str()));
      }
      std::unique_ptr<KC_Image> locPath(KC_Image::CreateImage(8, PATH, PATH));
      locPath->Fill(255);
      for (int z = POCKET_Z - 1; z <= POCKET_Z + 1; ++z)
        for (int x = POCKET_X - 1; x <= POCKET_X + 1; ++x)
          if (x != POCKET_X || z != POCKET_Z)
            *locPath->GetPixel(x, z) = 0;
      // Stored mirrored, as the pathfinding export writes it.
      ASSERT_TRUE(locPath->FlipHorizontal());
      ASSERT_TRUE(locPath->Save(myDir.File("completepathmap_deployzone.tga").c_str()));
      myPoints.Init(4, 4);
    }

    ZavTempDir myDir;
    KC_GrowingArray<KC_Vector2f> myPoints;
    CountingProgress myProgress;
  };
}

// Centre: 28 pixels from both bands, straight and on foot. Inside team 1's
// band: 0 for team 1, 58 pixels (1392) from team 2. The pocket counts in the
// air sums (16 and 44 pixels) and makes the map unreachable.
TEST_F(BalanceDiagnosticsTest, SumsOverPointsWithPocket)
{
  myPoints.Add(KC_Vector2f(768.0f, 768.0f));
  myPoints.Add(KC_Vector2f(768.0f, 48.0f));
  myPoints.Add(KC_Vector2f(1152.0f, 384.0f));
  BalanceDiagnostics locResult;
  locResult.myNoPerimeterPointsFlag = true;  // cleared by the run
  BalanceDiagnosticsCalculator::Calculate(myDir.Path().c_str(), myPoints, &myProgress, locResult);
  EXPECT_FALSE(locResult.myMissingMaskFlag);
  EXPECT_FALSE(locResult.myMissingPathMapFlag);
  EXPECT_FALSE(locResult.myNoPerimeterPointsFlag);
  EXPECT_TRUE(locResult.myUnreachableFlag);
  EXPECT_FLOAT_EQ(locResult.myTeam1AirDistance, (28 + 0 + 12) * 24.0f);
  EXPECT_FLOAT_EQ(locResult.myTeam2AirDistance, (28 + 58 + 44) * 24.0f);
  EXPECT_FLOAT_EQ(locResult.myTeam1LandDistance, 28 * 24.0f + 0.0f);
  EXPECT_FLOAT_EQ(locResult.myTeam2LandDistance, 28 * 24.0f + 1392.0f);
  EXPECT_EQ(myProgress.mySteps, 2 + 4 * 3);
  EXPECT_EQ(myProgress.myRanges, "2 12 ");
  EXPECT_EQ(myProgress.myTexts, "Generating distance maps|Calculating distances for all perimeter points|");
}

// A missing path map is logged and leaves the air distances; a missing team
// mask stops everything; no points sets its flag.
TEST_F(BalanceDiagnosticsTest, MissingFilesAndNoPoints)
{
  myPoints.Add(KC_Vector2f(768.0f, 768.0f));
  ASSERT_EQ(std::remove(myDir.File("completepathmap_deployzone.tga").c_str()), 0);
  BalanceDiagnostics locResult;
  {
    ZavDebugCapture locLog;
    BalanceDiagnosticsCalculator::Calculate(myDir.Path().c_str(), myPoints, &myProgress, locResult);
    EXPECT_EQ(locLog.CountErrors("completepathmap_deployzone.tga"), 1);
  }
  EXPECT_TRUE(locResult.myMissingPathMapFlag);
  EXPECT_FALSE(locResult.myUnreachableFlag);
  EXPECT_FLOAT_EQ(locResult.myTeam1AirDistance, 28 * 24.0f);
  EXPECT_FLOAT_EQ(locResult.myTeam2AirDistance, 28 * 24.0f);
  EXPECT_EQ(locResult.myTeam1LandDistance, 0.0f);
  EXPECT_EQ(locResult.myTeam2LandDistance, 0.0f);
  EXPECT_EQ(myProgress.mySteps, 2 + 4);

  myPoints.RemoveAll();
  BalanceDiagnosticsCalculator::Calculate(myDir.Path().c_str(), myPoints, nullptr, locResult);
  EXPECT_TRUE(locResult.myNoPerimeterPointsFlag);
  EXPECT_EQ(locResult.myTeam1AirDistance, 0.0f);

  myPoints.Add(KC_Vector2f(768.0f, 768.0f));
  ASSERT_EQ(std::remove(myDir.File("team2_starting_deployment_area_mask.tga").c_str()), 0);
  BalanceDiagnosticsCalculator::Calculate(myDir.Path().c_str(), myPoints, nullptr, locResult);
  EXPECT_TRUE(locResult.myMissingMaskFlag);
  EXPECT_FALSE(locResult.myNoPerimeterPointsFlag);
  EXPECT_EQ(locResult.myTeam1AirDistance, 0.0f);
  EXPECT_EQ(locResult.myTeam2AirDistance, 0.0f);
}
