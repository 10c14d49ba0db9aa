// The hit-effect step on a headless Demo map with a dip in its ground under
// the water level: water marked where the dip is and not under a bridge box,
// the spawn map read back by Pillow and by a raw TGA reader, paths outside
// the map folder refused with nothing written, and failures that keep the
// old map.
#include "hiteffectfinalizer.h"

#include "kc_image.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "velmtype.h"
#include "za3d_maskgridcell.h"
#include "za3d_maskrenderer.h"
#include "zavedmap.h"
#include "zavedrender.h"
#include "../world/zavedworld_fixture.h"
#include "../core/zaved_missionfixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace
{
  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*) { return new TestInstanceHost; }

  // The dip: height samples of columns 100..300 and rows 150..260 at 0.
  constexpr int locDip[4] = {100, 150, 300, 260};
  // The bridge box over it, world units.
  constexpr float locBox[4] = {450.0f, 600.0f, 750.0f, 660.0f};
  const char* const locSpawnPath = "maps/Demo/HitEffectSpawnMap.tga";

  class HitEffectTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      // The editor's type databases, as a new map needs them.
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ASSERT_TRUE(missionfixture::StartWithCommands(myFixture, locMakeHost));
      ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false))
        << ZavedWorldFixture::Problems();
      myWorld = Facade()->GetRenderer()->GetWorld();
      ASSERT_NE(myWorld, nullptr);
      for (IFinalizer* f : Facade()->GetFinalizers())
        if (f->GetId() == "HIT_EFFECT")
          myStep = static_cast<HitEffectFinalizer*>(f);
      ASSERT_NE(myStep, nullptr);
      MakeDip();
      std::filesystem::create_directories("maps/Demo");
      ASSERT_EQ(Python("spawn " + std::string(locSpawnPath) + " GRASS"), "");
      ASSERT_TRUE(SetSpawnFile(locSpawnPath));
      ZavedProblemHandler::GetInstance()->ClearProblems(0);
    }
    void TearDown() override { myFixture.StopEditor(); }

    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    // Ground high (0x4000) but in the dip (0); the water half way up.
    void MakeDip()
    {
      ZavedMap* locMap = myWorld->GetLogicalMap();
      uint16_t* locHeights = locMap->GetHeightMapForEditing();
      for (int r = 0; r < 513; ++r)
        for (int c = 0; c < 513; ++c)
          locHeights[r * 513 + c] =
            c >= locDip[0] && c <= locDip[2] && r >= locDip[1] && r <= locDip[3] ? 0 : 0x4000;
      const float locLow = locMap->GetY(600.0f, 600.0f, false, false);
      const float locHigh = locMap->GetY(1200.0f, 1200.0f, false, false);
      ASSERT_LT(locLow + 2.0f, locHigh);
      locMap->SetWaterLevel(0.5f * (locLow + locHigh));
    }
    bool SetSpawnFile(const char* aPath)
    {
      VelmType* locMember = myWorld->GetMapData()->FindMember("myHitEffectsSpawnFile");
      return locMember && locMember->Assign(aPath);
    }
    static std::string Python(const std::string& someArguments)
    {
      const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand(std::string("/usr/bin/python3 ") + (locRoot ? locRoot : "tests") +
                        "/editors/zaved2/zavedlib/finalizers/hiteffect_check.py " + someArguments + " 2>&1",
                      &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }
    // aWaterFlag false: no water anywhere (an empty dip for the model).
    static std::string Check(const std::string& aPath, bool aBoxFlag, bool aWaterFlag = true)
    {
      std::string locArguments = "check " + aPath + " GRASS";
      for (int v : locDip)
        locArguments += " " + std::to_string(v);
      if (!aWaterFlag)
        locArguments = "check " + aPath + " GRASS 0 0 -1 -1";
      if (!aBoxFlag)
        return Python(locArguments + " none");
      for (float v : locBox)
        locArguments += " " + std::to_string(v);
      return Python(locArguments);
    }
    static bool HasError(int aReason, int aSolution)
    {
      return ZavedWorldFixture::HasProblem(HitEffectFinalizer::ourOperation, aReason, aSolution);
    }

    ZavedWorldFixture myFixture;
    ZavedWorld* myWorld = nullptr;
    HitEffectFinalizer* myStep = nullptr;
  };
}

TEST(HitEffectGrid, CellsSquaresAndNeighbours)
{
  HitEffectFinalizer locStep;
  const struct
  {
    int myColumn, myRow, myNeighbours;
  } locCases[] = {{0, 0, 4}, {15, 0, 4}, {7, 0, 6}, {0, 9, 6}, {7, 9, 9}, {15, 15, 4}};
  for (const auto& c : locCases)
  {
    const ZA3D_MaskGridCell& locCell = locStep.GetCell(c.myColumn, c.myRow);
    EXPECT_EQ(locCell.myNeighbours.Count(), c.myNeighbours) << c.myColumn << ", " << c.myRow;
    EXPECT_EQ(locCell.mySquare[0], 96.0f * c.myColumn);
    EXPECT_EQ(locCell.mySquare[3], 96.0f * (c.myRow + 1));
    // Column offset outer, row offset inner: the first neighbour is the
    // lowest column and row, the last the highest.
    const ZA3D_MaskGridCell& locFirst =
      locStep.GetCell(c.myColumn > 0 ? c.myColumn - 1 : 0, c.myRow > 0 ? c.myRow - 1 : 0);
    const ZA3D_MaskGridCell& locLast =
      locStep.GetCell(c.myColumn < 15 ? c.myColumn + 1 : 15, c.myRow < 15 ? c.myRow + 1 : 15);
    EXPECT_EQ(locCell.myNeighbours[0], &locFirst);
    EXPECT_EQ(locCell.myNeighbours[locCell.myNeighbours.Count() - 1], &locLast);
  }
}

TEST(HitEffectGrid, ModelsAndFolders)
{
  const struct
  {
    const char* myModel;
    bool myCovers;
  } locModels[] = {
    {"props/bridges/stone.krb", true},
    {"PROPS/DUMMY/DONTDRAW/BLOCK.KRB", false},  // template names are upper case
    {"props\\dummy\\dontdraw\\block.krb", false},
    {"models/props/dummy/dontdraw/x.krb", false},  // anywhere in the name
    {"props/dummy/block.krb", true},
  };
  for (const auto& m : locModels)
    EXPECT_EQ(HitEffectFinalizer::IsCoveringModel(m.myModel), m.myCovers) << m.myModel;
  const struct
  {
    const char* myPath;
    bool myInside;
  } locPaths[] = {
    {"maps/Demo/HitEffectSpawnMap.tga", true},
    {"maps\\Demo\\sub\\x.tga", true},           // either slash
    {"MAPS/demo/x.tga", true},                  // names are found in any case
    {"maps//Demo/./x.tga", true},
    {"maps/Demo/../Other/x.tga", false},         // climbs out
    {"maps/Demo/sub/../../Demo/x.tga", false},   // climbs at all
    {"maps/Demo/..", false},
    {"maps/Other/HitEffectSpawnMap.tga", false}, // another map's folder
    {"maps/Demo2/HitEffectSpawnMap.tga", false}, // a name that only begins alike
    {"/tmp/HitEffectSpawnMap.tga", false},       // absolute
    {"HitEffectSpawnMap.tga", false},
    {"maps/Demo/", false},                       // the folder itself
    {"", false},
  };
  for (const auto& p : locPaths)
    EXPECT_EQ(HitEffectFinalizer::IsInsideFolder(p.myPath, "maps/Demo/"), p.myInside) << p.myPath;
}

TEST_F(HitEffectTest, WaterIsMarkedInTheDipAndReadBackByIndependentReaders)
{
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << ZavedWorldFixture::Problems();
  const std::string locCount = Check(locSpawnPath, false);
  // About the dip's 201 x 111 samples.
  EXPECT_NEAR(std::atoi(locCount.c_str()), 201 * 111, 900) << locCount;
  // The figure the game matches: adler32("WATER").
  EXPECT_EQ(KC_Adler32Hash("WATER"), 76808580u);
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(locSpawnPath, 32));
  ASSERT_TRUE(locImage);
  EXPECT_EQ(HitEffectFinalizer::GetPixelId(*locImage, 200, 200), 76808580u);
  EXPECT_EQ(HitEffectFinalizer::GetPixelId(*locImage, 400, 400), KC_Adler32Hash("GRASS"));
  // Run again: the water stays, nothing else changes.
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Check(locSpawnPath, false), locCount);
  // Without water the map keeps its ids (it is still saved).
  ASSERT_EQ(Python("spawn " + std::string(locSpawnPath) + " GRASS"), "");
  myWorld->GetLogicalMap()->SetWaterLevel(-100.0f);
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Check(locSpawnPath, false, false), "0\n");
  locImage.reset(KC_Image::Load(locSpawnPath, 32));
  ASSERT_TRUE(locImage);
  EXPECT_EQ(HitEffectFinalizer::GetPixelId(*locImage, 200, 200), KC_Adler32Hash("GRASS"));
}

TEST_F(HitEffectTest, TheBridgeKeepsTheGroundUnderIt)
{
  // A box 5 units above the water over the middle of the dip.
  const float locTop = myWorld->GetLogicalMap()->GetWaterLevel() + 5.0f;
  const float locMid[2] = {0.5f * (locBox[0] + locBox[2]), 0.5f * (locBox[1] + locBox[3])};
  const std::string locBoxFile = myFixture.myDir.Path() + "/bridge.lwo";
  const char* locRoot = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locOut = ZavRunCommand(
    std::string("/usr/bin/python3 ") + (locRoot ? locRoot : "tests") + "/zav/sy_3d/maskrenderer_check.py box " +
      locBoxFile + " " + std::to_string(locBox[0] - locMid[0]) + " " + std::to_string(locTop - 2.0f) + " " +
      std::to_string(locBox[1] - locMid[1]) + " " + std::to_string(locBox[2] - locMid[0]) + " " +
      std::to_string(locTop) + " " + std::to_string(locBox[3] - locMid[1]) + " 2>&1",
    &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  KR_MainObject locSource;
  locSource.myMatrix = KC_Matrix44::Identity();
  locSource.myMatrix(3, 0) = locMid[0];
  locSource.myMatrix(3, 2) = locMid[1];
  std::unique_ptr<KR_MainObject> locBridge(
    ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(locBoxFile.c_str(), &locSource));
  ASSERT_TRUE(locBridge);
  // A second, small box far from the water must not hide anything.
  locSource.myMatrix(3, 0) = 1400.0f;
  std::unique_ptr<KR_MainObject> locFar(
    ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(locBoxFile.c_str(), &locSource));
  ASSERT_TRUE(locFar);
  myStep->ClearGrid();
  myStep->AddObjectToGrid(locBridge.get());
  myStep->AddObjectToGrid(locFar.get());
  const ZA3D_MaskGridCell& locCell = myStep->GetCell(int(locMid[0] / 96), int(locMid[1] / 96));
  ASSERT_EQ(locCell.myObjects.Count(), 1);
  EXPECT_LE(locCell.myBounds[0], locMid[0] - locBridge->GetRadius(true));
  std::unique_ptr<KC_Image> locImage(KC_Image::Load(locSpawnPath, 32, 513, 513));
  ASSERT_TRUE(locImage);
  EXPECT_GT(myStep->MarkOpenWater(*locImage, *myWorld->GetLogicalMap(), nullptr), 0);
  ASSERT_TRUE(locImage->Save("maps/Demo/bridge.tga"));
  myStep->ClearGrid();
  const int locWithBridge = std::atoi(Check("maps/Demo/bridge.tga", true).c_str());
  // The bridge hides about its footprint of the dip.
  ASSERT_TRUE(myStep->Finalize("Demo", nullptr)) << ZavedWorldFixture::Problems();
  const int locOpen = std::atoi(Check(locSpawnPath, false).c_str());
  EXPECT_NEAR(locOpen - locWithBridge, (locBox[2] - locBox[0]) * (locBox[3] - locBox[1]) / (2.994f * 2.994f), 250);
}

TEST_F(HitEffectTest, PathsOutsideTheMapFolderAreRefusedAndNothingIsWritten)
{
  std::filesystem::create_directories("maps/Other");
  ASSERT_EQ(Python("spawn maps/Other/HitEffectSpawnMap.tga GRASS"), "");
  const std::string locAbsolute = std::filesystem::absolute("maps/Other/HitEffectSpawnMap.tga").string();
  const std::string locBefore = ZavReadFile("maps/Other/HitEffectSpawnMap.tga");
  const std::string locOwnBefore = ZavReadFile(locSpawnPath);
  for (const std::string& locPath : {std::string("maps/Other/HitEffectSpawnMap.tga"),
                                     std::string("maps/Demo/../Other/HitEffectSpawnMap.tga"), locAbsolute,
                                     // longer than the map data's paths may be
                                     "maps/Demo/" + std::string(250, 'a') + ".tga"})
  {
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ASSERT_TRUE(SetSpawnFile(locPath.c_str()));
    EXPECT_FALSE(myStep->Finalize("Demo", nullptr)) << locPath;
    EXPECT_TRUE(HasError(73, 14)) << locPath << "\n" << ZavedWorldFixture::Problems();
    EXPECT_EQ(ZavReadFile("maps/Other/HitEffectSpawnMap.tga"), locBefore) << locPath;
  }
  EXPECT_EQ(ZavReadFile(locSpawnPath), locOwnBefore);
  // A map name that is itself a climb finds no map folder either.
  ASSERT_TRUE(SetSpawnFile("maps/../maps/Other/HitEffectSpawnMap.tga"));
  EXPECT_FALSE(myStep->Finalize("../maps/Other", nullptr));
  EXPECT_EQ(ZavReadFile("maps/Other/HitEffectSpawnMap.tga"), locBefore);
}

TEST_F(HitEffectTest, FailuresReportTheirProblemAndKeepTheOldMap)
{
  const std::string locBefore = ZavReadFile(locSpawnPath);
  // No spawn map generated; a file that cannot be read.
  const struct
  {
    const char* myValue;
    int myReason, mySolution;
  } locCases[] = {{"<empty>", 102, 20}, {"maps/Demo/missing.tga", 2, 2}};
  for (const auto& c : locCases)
  {
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    ASSERT_TRUE(SetSpawnFile(c.myValue));
    EXPECT_FALSE(myStep->Finalize("Demo", nullptr)) << c.myValue;
    EXPECT_TRUE(HasError(c.myReason, c.mySolution)) << c.myValue << "\n" << ZavedWorldFixture::Problems();
    // The step's own line under the problem.
    const auto& locProblems = ZavedProblemHandler::GetInstance()->GetProblems(0);
    ASSERT_FALSE(locProblems.Count() == 0);
    ASSERT_EQ(locProblems[locProblems.Count() - 1]->mySubProblems.Count(), 1);
    EXPECT_EQ(locProblems[locProblems.Count() - 1]->mySubProblems[0]->myReason, 1);
  }
  // A save that cannot write (files may not grow past 4 kB) fails and keeps
  // the map as it was.
  ASSERT_TRUE(SetSpawnFile(locSpawnPath));
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  rlimit locOld;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &locOld), 0);
  void (*locOldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit locSmall = locOld;
  locSmall.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &locSmall), 0);
  const bool locSaved = myStep->Finalize("Demo", nullptr);
  setrlimit(RLIMIT_FSIZE, &locOld);
  signal(SIGXFSZ, locOldHandler);
  EXPECT_FALSE(locSaved);
  EXPECT_TRUE(HasError(85, 4)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(ZavReadFile(locSpawnPath), locBefore);
  // Without a world the step only reports that.
  HitEffectFinalizer locLone;
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(locLone.Finalize("Demo", nullptr));
  EXPECT_TRUE(HasError(61, 1));
}
