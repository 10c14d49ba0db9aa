// The deployment area masks on the headless editor with a small world, per
// game mode, read back with Pillow: the starting bands of Domination, tug of
// war with one command point, the assault corridor without command points,
// imports, and a mode of another name; without a pathfinding map nothing is
// cut out.
#include "deploymentareamaskscommand.h"

#include "kc_image.h"
#include "missionstats.h"
#include "zav_testutil.h"
#include "zaved_commanddriver.h"
#include "zaved_fakeworld.h"
#include "zavedmap.h"
#include "zavedproblemhandler.h"

#include <cstring>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  const char* const locTypes = R"(CLASS Point
{
	DECIMAL x 0
	DECIMAL z 0
}

SCRIPTCLASS MaskList
{
	TEXT
}

CLASS CommandPointMask
{
	TEXT myDeploymentAreaMask ""
}

SCRIPTCLASS CommandPointMasks
{
	CommandPointMask
}

CLASS Metadata
{
	TEXT myUseImportedDeploymentMasksFlag "FALSE"
	TEXT myStartingDeploymentAreaMaskTeam1 ""
	TEXT myStartingDeploymentAreaMaskTeam2 ""
	NUMBER myAssaultDeploySplineWidth 60
	Point myTeam1AssaultDeployPoint
	Point myTeam2AssaultDeployPoint
	CommandPointMasks myCommandPointDeploymentAreaMasks
	MaskList mySinglePlayerDeploymentAreaMasks
}

CLASS Stats
{
	TEXT myGameMode "Domination"
	TEXT myDeploymentZoneOrientation "Horizontal"
	DECIMAL myDeploymentZoneStartingSizeTeam1 20
	DECIMAL myDeploymentZoneStartingSizeTeam2 25
	TEXT myStartingDeploymentAreaMaskTeam1 ""
	TEXT myStartingDeploymentAreaMaskTeam2 ""
}

CLASS Color
{
	NUMBER myR 0
	NUMBER myG 0
	NUMBER myB 0
}

CLASS ZavedLight
{
	DECIMAL myDirection 30
	DECIMAL myElevation 45
	Color myColor
	TEXT myOverbrightFactor
}

CLASS Environment
{
	ZavedLight myDirectionalLight
	DECIMAL myWaterLevel 0
}

CLASS MapData
{
	Environment myEnvironment
	Stats myMissionStats
}

CLASS ZavedCommandpointInstance
{
	DECIMAL myX 0
	DECIMAL myZ 0
	NUMBER myAssaultCaptureOrder 0
	TEXT myDeploymentAreaMask ""
}
)";

  const char* const locDocument = R"(MapData myMapData
{
}

Metadata myMetadata
{
	myTeam1AssaultDeployPoint
	{
		x 768
		z 100
	}
	myTeam2AssaultDeployPoint
	{
		x 768
		z 1400
	}
}

ZavedCommandpointInstance cpMid
{
	myX 768
	myZ 768
}

ZavedCommandpointInstance ../../../zav_escaped_mask
{
	myX 700
	myZ 700
}

ZavedCommandpointInstance ..\..\..\zav_escaped_mask
{
	myX 800
	myZ 800
}
)";

  class DeploymentMasksTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myDriver.Start());
      ASSERT_TRUE(myDriver.Compile("deploy", locTypes, locDocument));
      VelmType* locMapData = myDriver.Find("myMapData");
      myStats = std::make_unique<MissionStats>(locMapData->FindMember("myMissionStats"), nullptr, nullptr);
      myWorld.myMissionStats = myStats.get();
      myWorld.myMetadata = myDriver.Find("myMetadata");
      myWorld.myMapData = locMapData;
      // The spline follows the ground, so a map must exist.
      myMap = ZavedMap::Create(locMapData, nullptr);
      ASSERT_NE(myMap, nullptr);
    }
    void TearDown() override { delete myMap; }

    void Set(VelmType* anInstance, const char* aMember, const char* aValue)
    {
      VelmType* m = anInstance->FindMember(aMember);
      ASSERT_NE(m, nullptr) << aMember;
      ASSERT_TRUE(m->Assign(aValue));
    }
    std::string Temp() const { return myDriver.myFixture.myDir.Path() + "/temp/content/"; }
    // Per mask: its size, the white pixel count, and the first and last
    // white rows.
    std::string Read(const std::vector<std::string>& someFiles)
    {
      std::string locScript = "import numpy as np\nfrom PIL import Image\n";
      for (const std::string& f : someFiles)
        locScript += "a = np.asarray(Image.open('" + Temp() + f +
                     "').convert('L'))\nr = np.nonzero(a.max(axis=1) == 255)[0]\n"
                     "print(a.shape[1], a.shape[0], int((a == 255).sum()), int(r.min()) if r.size else -1, "
                     "int(r.max()) if r.size else -1)\n";
      std::ofstream(myDriver.myFixture.myDir.File("check.py")) << locScript;
      int locStatus = -1;
      const std::string locOut =
        ZavRunCommand("/usr/bin/python3 " + myDriver.myFixture.myDir.File("check.py") + " 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavedCommandDriver myDriver;
    ZavedFakeWorld myWorld;
    std::unique_ptr<MissionStats> myStats;
    ZavedMap* myMap = nullptr;
  };
}

TEST_F(DeploymentMasksTest, DominationBandsWithNothingCutOut)
{
  // The pathfinding export fails in this world (no top-down maps), so there
  // is no blocking: the bands are whole.
  EXPECT_TRUE(myDriver.Run(24));
  EXPECT_FALSE(std::filesystem::exists(Temp() + "completepathmap_deployzone.tga"));
  // Team 1: the low 20 % of z (rows 0 to 101 of 512, 0 to 50 once saved at
  // 256); team 2 the high 25 %.
  EXPECT_EQ(Read({"team1_starting_deployment_area_mask.tga", "team2_starting_deployment_area_mask.tga"}),
            "256 256 13056 0 50\n256 256 16384 192 255\n");
  VelmType* s = myStats->GetVelmInstance();
  EXPECT_EQ(std::string(s->GetMemberValue("myStartingDeploymentAreaMaskTeam1")),
            "temp/content/team1_starting_deployment_area_mask.tga");
  EXPECT_TRUE(std::filesystem::exists(Temp() + "topdownRef.tga"));
  EXPECT_EQ(myDriver.myEvents.Count(ZE_GAMEPLAY_REBUILD_ALL), 1);
}

TEST_F(DeploymentMasksTest, TugOfWarWithOneCommandPointSpansTheStartingAreas)
{
  myStats->SetGameMode("TugOfWar");
  myWorld.Add(myDriver.Find("cpMid"), 0);
  EXPECT_TRUE(myDriver.Run(24));
  // Along z: from team 1's band end (307.2) to team 2's band start (1152).
  EXPECT_EQ(Read({"cpMid_deployment_area_mask.tga"}), "256 256 36096 51 191\n");
  EXPECT_EQ(ZavedFakeWorld::Text(myWorld.ByName("cpMid")->myVelm, "myDeploymentAreaMask"),
            "temp/content/cpMid_deployment_area_mask.tga");
}

TEST_F(DeploymentMasksTest, AssaultWithoutCommandPointsGivesBothTeamsTheWholeCorridor)
{
  myStats->SetGameMode("Assault");
  EXPECT_TRUE(myDriver.Run(24));
  const std::string locOut =
    Read({"team1_starting_deployment_area_mask.tga", "team2_starting_deployment_area_mask.tga"});
  int w[2], h[2], n[2], r0[2], r1[2];
  ASSERT_EQ(sscanf(locOut.c_str(), "%d %d %d %d %d\n%d %d %d %d %d", &w[0], &h[0], &n[0], &r0[0], &r1[0], &w[1], &h[1],
                   &n[1], &r0[1], &r1[1]),
            10)
    << locOut;
  // Both hold the whole corridor from z 100 (row 16 of 256) to z 1400 (row
  // 233), each with the round end of its own deploy point 10 pixels (of 512)
  // beyond: team 1's at z 100, team 2's at z 1400. k is still 0 for team 1.
  EXPECT_NEAR(r0[0], 11, 1);
  EXPECT_NEAR(r1[0], 233, 1);
  EXPECT_NEAR(r0[1], 16, 1);
  EXPECT_NEAR(r1[1], 238, 1);
  // About 60 units (10 pixels at 256) wide along 1300 units, the same in both.
  EXPECT_NEAR(n[0], 10 * 217 + 80, 200);
  EXPECT_NEAR(n[0], n[1], 20);
}

TEST_F(DeploymentMasksTest, AssaultWithOneCommandPointSplitsTheCorridorWhereItIsNearer)
{
  myStats->SetGameMode("Assault");
  myWorld.Add(myDriver.Find("cpMid"), 0);
  EXPECT_TRUE(myDriver.Run(24));
  const std::string locOut = Read({"team2_starting_deployment_area_mask.tga", "cpMid_deployment_area_mask.tga",
                                   "team1_starting_deployment_area_mask.tga"});
  int w[3], h[3], n[3], r0[3], r1[3];
  ASSERT_EQ(sscanf(locOut.c_str(), "%d %d %d %d %d\n%d %d %d %d %d\n%d %d %d %d %d", &w[0], &h[0], &n[0], &r0[0],
                   &r1[0], &w[1], &h[1], &n[1], &r0[1], &r1[1], &w[2], &h[2], &n[2], &r0[2], &r1[2]),
            15)
    << locOut;
  // Along the corridor from team 2 (z 1400) through the command point (z
  // 768) to team 1 (z 100), each mask ends at the first sample nearer the
  // next target than its own: about halfway, z 1084 (row 181 of 256) and z
  // 434 (row 72), give or take a sample of the spline (about 6 rows). The
  // pieces follow one another without a gap, the end masks with their round
  // ends beyond the deploy points.
  EXPECT_NEAR(r0[0], 181, 7);
  EXPECT_NEAR(r1[0], 238, 1);
  EXPECT_NEAR(r1[1], 181, 7);
  EXPECT_NEAR(r0[1], 72, 7);
  EXPECT_NEAR(r1[2], 72, 7);
  EXPECT_NEAR(r0[2], 11, 1);
  EXPECT_LE(std::abs(r0[0] - r1[1]), 2);
  EXPECT_LE(std::abs(r0[1] - r1[2]), 2);
  // Together about the whole corridor with its two round ends.
  EXPECT_NEAR(n[0] + n[1] + n[2], 10 * 217 + 80, 300);
  EXPECT_EQ(ZavedFakeWorld::Text(myWorld.ByName("cpMid")->myVelm, "myDeploymentAreaMask"),
            "temp/content/cpMid_deployment_area_mask.tga");
}

TEST_F(DeploymentMasksTest, ImportsAndOtherModes)
{
  // A game mode of another name: only the single-player import (none) and
  // the blocking reference.
  myStats->SetGameMode("Sandbox");
  EXPECT_TRUE(myDriver.Run(24));
  EXPECT_FALSE(std::filesystem::exists(Temp() + "team1_starting_deployment_area_mask.tga"));
  EXPECT_TRUE(std::filesystem::exists(Temp() + "topdownRef.tga"));

  // Importing hand-made masks for Domination: a missing source is reported
  // but the starting import goes on; a present one is scaled to 256.
  myStats->SetGameMode("Domination");
  Set(myWorld.myMetadata, "myUseImportedDeploymentMasksFlag", "TRUE");
  {
    std::unique_ptr<KC_Image> locHand(KC_Image::CreateImage(8, 100, 100));
    ASSERT_TRUE(locHand);
    locHand->Fill(255);
    ASSERT_TRUE(locHand->Save((myDriver.myFixture.myDir.Path() + "/hand1.tga").c_str()));
  }
  Set(myWorld.myMetadata, "myStartingDeploymentAreaMaskTeam1", "hand1.tga");
  Set(myWorld.myMetadata, "myStartingDeploymentAreaMaskTeam2", "missing.tga");
  EXPECT_TRUE(myDriver.Run(24));
  EXPECT_TRUE(myDriver.HasProblem(27, 84));
  EXPECT_EQ(Read({"team1_starting_deployment_area_mask.tga"}), "256 256 65536 0 255\n");
  EXPECT_FALSE(std::filesystem::exists(Temp() + "team2_starting_deployment_area_mask.tga"));
}

TEST_F(DeploymentMasksTest, ACommandPointNameThatLeavesTheFolderGetsNoMask)
{
  // Names read from a map document that climb out of the temporary folder,
  // with either separator: in every mode that names masks after command
  // points the command fails naming the point, and nothing is written
  // outside the folder (the test folder's parent is where they would land).
  const std::string locOutside = std::filesystem::path(myDriver.myFixture.myDir.Path()).parent_path().string() +
                                 "/zav_escaped_mask_deployment_area_mask.tga";
  const std::string locCuts = Temp() + "..\\..\\..\\zav_escaped_mask_deployment_area_mask.tga";
  // Dotted names are no paths of the namespace: found by their own name.
  auto locNamed = [&](const char* aName) -> VelmType* {
    VelmTypeList locAll;
    myDriver.mySpace.GetInstances(locAll, true);
    KC_ListIterator<VelmType*> i(locAll);
    for (i.First(); !i.IsDone(); i.Next())
      if (strcmp(i.CurrentItem()->GetName(), aName) == 0)
        return i.CurrentItem();
    return nullptr;
  };
  auto locProblemText = [] {
    std::string locText;
    for (ZavedProblem* p : ZavedProblemHandler::GetInstance()->GetProblems(0))
      for (int i = 0; i < p->myMessages.Count(); ++i)
        locText += std::string(p->myMessages[i]) + "\n";
    return locText;
  };
  for (const char* locName : {"../../../zav_escaped_mask", "..\\..\\..\\zav_escaped_mask"})
  {
    for (const char* locMode : {"TugOfWar", "Assault", "ImportedAssault"})
    {
      SCOPED_TRACE(std::string(locName) + " in " + locMode);
      myWorld.myCollections.clear();
      myWorld.Add(locNamed(locName), 0);
      myWorld.Add(myDriver.Find("cpMid"), 0);
      const bool locImport = strcmp(locMode, "ImportedAssault") == 0;
      myStats->SetGameMode(locImport ? "Assault" : locMode);
      Set(myWorld.myMetadata, "myUseImportedDeploymentMasksFlag", locImport ? "TRUE" : "FALSE");
      ZavedProblemHandler::GetInstance()->ClearProblems(0);
      EXPECT_FALSE(myDriver.Run(24));
      EXPECT_TRUE(myDriver.HasProblem(27, 73)) << locProblemText();
      EXPECT_NE(locProblemText().find(locName), std::string::npos) << locProblemText();
      EXPECT_FALSE(std::filesystem::exists(locOutside));
      EXPECT_FALSE(std::filesystem::exists(locCuts));
      EXPECT_EQ(ZavedFakeWorld::Text(myWorld.ByName(locName)->myVelm, "myDeploymentAreaMask"), "");
    }
  }
}

TEST(DeploymentMasksRules, StartingAreasAndPixels)
{
  struct Row
  {
    const char* myOrientation;
    int myTeam;
    DeploymentAreaMasksCommand::Area myExpected;
  };
  // Playable 100..1100 on x, 200..1200 on z; sizes 20 and 25 %.
  const Row locRows[] = {
    {"Horizontal", 1, {100, 200, 1100, 400}},
    {"Horizontal", 2, {100, 950, 1100, 1200}},
    {"Vertical", 1, {900, 200, 1100, 1200}},
    {"Vertical", 2, {100, 200, 350, 1200}},
  };
  ZavTempDir locDir;
  ZavedFacadeFixture::Write(locDir.File("s.velmtype"),
                            "CLASS Stats\n{\n\tTEXT myDeploymentZoneOrientation \"\"\n"
                            "\tDECIMAL myDeploymentZoneStartingSizeTeam1 20\n\tDECIMAL myDeploymentZoneStartingSizeTeam2 25\n}\n");
  ZavedFacadeFixture::Write(locDir.File("s.velm"), "INCLUDE " + locDir.File("s.velmtype") + "\n\nStats s\n{\n}\n");
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, locDir.File("s.velm").c_str(), &locTypes, nullptr));
  VelmType* s = locSpace.FindInstance("s", true);
  ASSERT_NE(s, nullptr);
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(std::string(r.myOrientation) + " " + std::to_string(r.myTeam));
    ASSERT_TRUE(s->FindMember("myDeploymentZoneOrientation")->Assign(r.myOrientation));
    const DeploymentAreaMasksCommand::Area a =
      DeploymentAreaMasksCommand::GetStartingArea({100, 200, 1100, 1200}, s, r.myTeam);
    EXPECT_FLOAT_EQ(a.myX0, r.myExpected.myX0);
    EXPECT_FLOAT_EQ(a.myZ0, r.myExpected.myZ0);
    EXPECT_FLOAT_EQ(a.myX1, r.myExpected.myX1);
    EXPECT_FLOAT_EQ(a.myZ1, r.myExpected.myZ1);
  }
  // A third of a unit per pixel, by the float product.
  EXPECT_EQ(DeploymentAreaMasksCommand::ToPixel(3.0f), 1);
  EXPECT_EQ(DeploymentAreaMasksCommand::ToPixel(1535.9f), 511);
  EXPECT_EQ(DeploymentAreaMasksCommand::ToPixel(2.9f), 0);
  // Subtracting the blocking: max(0, byte 1 - blocking) in all four bytes.
  std::unique_ptr<KC_Image> locMask(KC_Image::CreateImage(32, 2, 1));
  std::unique_ptr<KC_Image> locBlocking(KC_Image::CreateImage(8, 2, 1));
  const unsigned char locPixels[8] = {9, 200, 9, 9, 1, 10, 1, 1};
  locMask->SetData(locPixels);
  locBlocking->GetData()[0] = 50;
  locBlocking->GetData()[1] = 20;
  DeploymentAreaMasksCommand::SubtractMask(*locMask, *locBlocking);
  const unsigned char* p = locMask->GetData();
  EXPECT_EQ(std::vector<int>(p, p + 8), std::vector<int>({150, 150, 150, 150, 0, 0, 0, 0}));
}
