// The extra-heightmap step on a new map of the headless editor (a ramp of
// heights) with roads of the road editor: "ExtraHeightMap.raw" beside a numpy
// model of vertical casts against the roads' own triangles, the rigid map's
// fixed border read with Pillow, and save faults that fail with the step's
// problem and keep what was on disk.
#include "extraheightmapfinalizer.h"

#include "../roads/road_fixture.h"
#include "roadheights_fixture.h"
#include "../world/zavedworld_fixture.h"
#include "edc_iprogress.h"
#include "extraheightroads.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "kr_templateobject.h"
#include "road.h"
#include "roadeditor.h"
#include "roadrenderobject.h"
#include "zav_debugcapture.h"
#include "zavedmap.h"
#include "zav_silentprogress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace roadtest;

namespace
{
  // Straight roads over the ramp: one above the ground, one crossing it
  // higher up (a bridge over a road), one sunk below the ground.
  std::vector<RoadSpec> ThreeRoads()
  {
    RoadSettings locLow, locHigh, locSunk;
    locLow.myFlatten = locHigh.myFlatten = locSunk.myFlatten = false;
    locLow.myHeightModifier = 2.3f;
    locHigh.myHeightModifier = 6.1f;
    locSunk.myHeightModifier = -1.0f;
    locLow.myName = "low";
    locHigh.myName = "high";
    locSunk.myName = "sunk";
    return {{{{300, 300}, {500, 400}, {700, 500}}, locLow},
            {{{450, 600}, {520, 420}, {560, 250}}, locHigh},
            {{{900, 900}, {1100, 950}}, locSunk}};
  }

  class ExtraHeightmapTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(myFixture.StartEditor());
      // The editor's record device: road meshes are prepared as for drawing.
      if (!KR_Render::GetInstance())
      {
        KR_RenderSettings locSettings;
        ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
        myRenderFlag = true;
      }
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      myStep.SetWorld(myWorld.get());
    }
    void TearDown() override
    {
      RoadEditor::Destroy();
      myStep.SetWorld(nullptr);
      myWorld.reset();
      myFixture.StopEditor();
      if (myRenderFlag && KR_Render::GetInstance())
        KR_Render::Destroy();
    }

    RoadEditor* MakeRoads(const std::vector<RoadSpec>& someRoads)
    {
      RoadEditor* locEditor = RoadEditor::CreateForMetadata(myDocs.Metadata(someRoads));
      EXPECT_NE(locEditor, nullptr);
      return locEditor;
    }

    std::string MapValue(const char* aMember) const
    {
      return VelmType::StripQuotes(myWorld->GetMapData()->GetMemberValue(aMember)).GetString();
    }

    // The independent model of the physical heights under the roads.
    static std::string CheckAgainstModel(const std::string& aTriangles)
    {
      const std::string d = std::filesystem::current_path().string();
      return roadheights::Check(d + "/maps/Demo/HeightMap.raw", d + "/maps/Demo/ExtraHeightMap.raw", aTriangles);
    }

    bool HasStepProblem() const { return ZavedWorldFixture::HasProblem(29, 46, 1) || HasSubProblem(29, 46, 1); }
    static bool HasSubProblem(int anOperation, int aReason, int aSolution)
    {
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
        for (ZavedProblem* locSub : locProblem->mySubProblems)
          if (locSub->myOperation == anOperation && locSub->myReason == aReason && locSub->mySolution == aSolution)
            return true;
      return false;
    }

    ZavedWorldFixture myFixture;
    RoadDocuments myDocs;
    std::unique_ptr<ZavedWorld> myWorld;
    ExtraHeightmapFinalizer myStep;
    bool myRenderFlag = false;
  };
}

// Without roads the physical heights are the visible ones, byte for byte;
// with them every sample under a road rises to the lowest road surface over
// it (plus 5/512), and a road below the ground raises nothing.
TEST_F(ExtraHeightmapTest, TheExtraHeightMapIsTheHeightMapRaisedToTheRoadsTops)
{
  struct Row
  {
    const char* myName;
    std::vector<RoadSpec> myRoads;
    bool myRaisedFlag;
  };
  const Row locRows[] = {{"no roads", {}, false}, {"three roads", ThreeRoads(), true}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myName);
    RoadEditor* locEditor = MakeRoads(r.myRoads);
    ASSERT_NE(locEditor, nullptr);
    const std::string locTriangles = myDocs.Dir().File("triangles.bin");
    roadheights::WriteTriangles(*locEditor, locTriangles);
    ZavDetailProgress locProgress;
    ASSERT_TRUE(myStep.Finalize("Demo", &locProgress)) << ZavedWorldFixture::Problems();
    EXPECT_EQ(std::filesystem::file_size("maps/Demo/ExtraHeightMap.raw"), 526338u);
    EXPECT_EQ(MapValue("myInvisibleHeightmapFile"), "maps/Demo/ExtraHeightMap.raw");
    EXPECT_EQ(MapValue("myRigidGroundFile"), "maps/Demo/rigidgroundmap.tga");
    if (!r.myRaisedFlag)
    {
      EXPECT_EQ(ZavReadFile("maps/Demo/ExtraHeightMap.raw"), ZavReadFile("maps/Demo/HeightMap.raw"));
    }
    const std::string locModel = CheckAgainstModel(locTriangles);
    EXPECT_EQ(locModel.substr(0, 2), "0 ") << locModel;
    EXPECT_EQ(locModel.find(" 0 ") != std::string::npos, !r.myRaisedFlag) << locModel;
    EXPECT_EQ(locModel.substr(locModel.size() - 3), " 0\n") << locModel;
    // The game's physical heights are the saved ones.
    const uint16_t* locInvisible = myWorld->GetLogicalMap()->GetInvisibleHeightMap();
    ASSERT_NE(locInvisible, nullptr);
    const std::string locSaved = ZavReadFile("maps/Demo/ExtraHeightMap.raw");
    EXPECT_EQ(locInvisible[513 * 100 + 100], uint16_t(uint8_t(locSaved[(100 * 513 + 412) * 2]) |
                                                      uint8_t(locSaved[(100 * 513 + 412) * 2 + 1]) << 8));
    // One detail step per row and one at the end, then the rigid map's.
    EXPECT_GE(locProgress.mySteps, 514);
    ASSERT_FALSE(locProgress.myTexts.empty());
    EXPECT_EQ(locProgress.myTexts[0], "Creating extra heightmap...");
    EXPECT_EQ(locProgress.myRanges[0], 514);
    RoadEditor::Destroy();
  }
}

// On a device that keeps no pixels the ray trace makes the rigid map; the
// three outermost rows and columns of its first channel are always 255, the
// second channel (no terrain picture) 255, the third 0.
TEST_F(ExtraHeightmapTest, TheRigidMapIsTracedWithoutTheGraphicsCardAndKeepsItsBorder)
{
  ZavDebugCapture locCapture;
  ASSERT_NE(MakeRoads(ThreeRoads()), nullptr);
  ASSERT_TRUE(myStep.Finalize("Demo", nullptr)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locCapture.CountErrors("TECHTEAM: Couldn't run GPU accelerated rigidmap."), 1);
  const std::string locOut = RunPython(myDocs.Dir(), "from PIL import Image\nimport numpy as np\n"
                                                     "im = Image.open('" +
                                                       std::filesystem::current_path().string() +
                                                       "/maps/Demo/rigidgroundmap.tga')\n"
                                                       "a = np.asarray(im.convert('RGB')).astype(int)\n"
                                                       "s = a[:, :, 0]\n"
                                                       "inner = np.ones(s.shape, bool); inner[3:-3, 3:-3] = False\n"
                                                       "print(im.size, im.mode, bool((s[inner] == 255).all()), "
                                                       "bool((a[:, :, 1] == 255).all()), bool((a[:, :, 2] == 0).all()))\n");
  EXPECT_EQ(locOut, "(513, 513) RGB True True True\n");
}

// A save that cannot be made fails the step with its problem and leaves the
// files that were there: the height file, the rigid map, or a map folder that
// is a file.
TEST_F(ExtraHeightmapTest, AFailedSaveFailsWithTheStepsProblemAndKeepsWhatWasThere)
{
  struct Row
  {
    const char* myMap;
    const char* myBlocked;  // made a folder (or, for the map folder, a file)
    bool myFolderIsFile;
    bool myHeightsWrittenFlag;
  };
  const Row locRows[] = {{"Demo", "maps/Demo/ExtraHeightMap.raw", false, false},
                         {"Demo", "maps/Demo/rigidgroundmap.tga", false, true},
                         {"Other", "maps/Other", true, false}};
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myBlocked);
    std::filesystem::remove_all("maps/Demo/ExtraHeightMap.raw");
    std::filesystem::remove_all("maps/Demo/rigidgroundmap.tga");
    if (r.myFolderIsFile)
      ZavedFacadeFixture::Write(r.myBlocked, "not a folder");
    else
      std::filesystem::create_directories(std::string(r.myBlocked) + "/kept");
    const std::string locMember = MapValue("myInvisibleHeightmapFile");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    EXPECT_FALSE(myStep.Finalize(r.myMap, nullptr));
    EXPECT_TRUE(HasStepProblem()) << ZavedWorldFixture::Problems();
    if (r.myFolderIsFile)
    {
      EXPECT_EQ(ZavReadFile(r.myBlocked), "not a folder");
    }
    else
    {
      EXPECT_TRUE(std::filesystem::is_directory(std::string(r.myBlocked) + "/kept"));
    }
    EXPECT_EQ(std::filesystem::is_regular_file("maps/Demo/ExtraHeightMap.raw"), r.myHeightsWrittenFlag);
    if (!r.myHeightsWrittenFlag)
    {
      EXPECT_EQ(MapValue("myInvisibleHeightmapFile"), locMember);
    }
    std::filesystem::remove_all(r.myBlocked);
  }
}

// Road models of one bone are cut into pieces of one bone each where their
// meshes can be made ready for drawing; a model that cannot be cut (here:
// the record device prepares no road piece, and one model's bone has no
// mesh) is kept whole, with one log line each, and its casts stay right (the
// model comparison above runs on whole roads).
TEST_F(ExtraHeightmapTest, ARoadThatCannotBeCutIsKeptWholeWithALogLine)
{
  ASSERT_NE(MakeRoads(ThreeRoads()), nullptr);
  ExtraHeightRoadSet locSet;
  locSet.Collect(*RoadEditor::GetInstance());
  ASSERT_EQ(locSet.Count(), 3);
  KR_TemplateObject* locEmpty = KR_TemplateObject::CreateInMemory("_EXTRAHEIGHT_TEST_EMPTY_");
  ASSERT_NE(locEmpty, nullptr);
  KR_TemplateBone* locBone = new KR_TemplateBone();
  locBone->myStates.Add(new KR_BoneState());
  locEmpty->myBones.Add(locBone);
  KR_MainObject* locWhole = new KR_MainObject(locEmpty);
  locEmpty->Release();
  locSet.Adopt(locWhole, "empty_static.krb");
  ZavDebugCapture locCapture;
  const int locKeptWhole = locSet.Split();
  std::string locLog;
  for (const std::string& locLine : locCapture.Errors())
    locLog += locLine + "\n";
  EXPECT_GE(locKeptWhole, 1);
  EXPECT_EQ(locCapture.CountErrors("is cast against whole"), locKeptWhole) << locLog;
  EXPECT_EQ(locCapture.CountErrors("'_EXTRAHEIGHT_TEST_EMPTY_' could not be cut"), 1) << locLog;
  int locFound = 0;
  for (int i = 0; i < locSet.Count(); ++i)
  {
    EXPECT_EQ(locSet.GetObject(i)->GetTemplate()->GetNumBones(), 1);
    locFound += locSet.GetObject(i) == locWhole;
  }
  EXPECT_EQ(locFound, 1);
  // Every road is either whole or in pieces: never lost.
  EXPECT_GE(locSet.Count(), 4);
  EXPECT_EQ(locSet.Count() > 4, locKeptWhole < 4);
  EXPECT_EQ(locSet.GetModelName(locSet.Count() - 1), "empty_static.krb");
}
