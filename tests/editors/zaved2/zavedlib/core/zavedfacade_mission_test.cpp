// The facade's map operations on the headless editor, with a shell stand-in
// that saves when asked (event 48): a new map's folder as independent readers
// see it, the commands reaching the open map's world, a load and save that
// keep the map document byte-identical, failures that leave no map open, the
// view's input routing, and finalizing and compiling into the documents'
// downloaded-maps folder (listed with the independent archive reader).
#include "zavedfacade.h"

#include "commandmanager.h"
#include "ifinalizer.h"
#include "kf_sdf.h"
#include "detailtextureedittool.h"
#include "maskedittool.h"
#include "terraingenerationtool.h"
#include "tool.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zavedcommandworld.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedenvironmentscene.h"
#include "zavedmap.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../finalizers/mapsteps_fixture.h"
#include "../world/zavedworld_fixture.h"
#include "zaved_missionfixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  TestInstanceHost* ourHost = nullptr;

  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*)
  {
    ourHost = new TestInstanceHost;
    return ourHost;
  }

  // The shell's answers: a save request (48) saves the open map under its
  // name, as the document's save handler does.
  struct Shell : ZavedEventSubscriber
  {
    bool Receive(ZavedEventType anEvent, intptr_t anArgument) override
    {
      if (anEvent == ZE_SAVE_MAP)
      {
        mySaveRequests.push_back(anArgument);
        if (myAnswerSaves)
        {
          ZavedFacade* locFacade = ZavedFacade::GetInstance();
          const std::string locPath = "maps/" + std::string(locFacade->GetMapName()) + "/" +
                                      std::string(locFacade->GetMapName()) + ".velm";
          mySaveResults.push_back(locFacade->SaveMission(locPath.c_str()));
        }
      }
      return true;
    }
    bool myAnswerSaves = true;
    std::vector<intptr_t> mySaveRequests;
    std::vector<bool> mySaveResults;
  };

  // A tool that takes what it is told to take.
  class ProbeTool : public Tool
  {
  public:
    ProbeTool() : Tool(nullptr, nullptr, nullptr) {}
    bool Execute() override { return true; }
    bool Undo() override { return false; }
    Memento* CreateMemento() override { return nullptr; }
    void SetMemento(Memento*) override {}
    bool IsUndoable() override { return false; }
    int GetToolId() const override { return 50; }
    bool OnMouseMove(const KC_Vector2f&, bool, bool, bool) override { return myTakeFlag; }
    bool OnLeftButtonDown(const KC_Vector2f&, bool, bool, bool) override { return myTakeFlag; }
    bool OnLeftButtonUp(const KC_Vector2f&, bool, bool, bool) override { return false; }
    bool OnMouseLeave() override { return myTakeFlag; }
    bool OnKeyDown(int) override { return myTakeFlag; }
    bool myTakeFlag = false;
  };

  class ZavedMissionTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      // The extensions the map tracker ships as they are.
      ZavedFacadeFixture::Write("editordata/zaved/zavedtracker_asis.txt", "raw\r\ntxt\r\np3f\r\np3b\r\nini\r\n");
      ASSERT_TRUE(missionfixture::StartWithCommands(myFixture, locMakeHost));
      Facade()->Subscribe(ZE_SAVE_MAP, &myShell);
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
      {
        Facade()->SetCurrentTool(nullptr);
        Facade()->Unsubscribe(&myShell);
      }
      myFixture.StopEditor();
      ourHost = nullptr;
    }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    bool NewDemo() { return Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false); }
    int Count(ZavedEventType anEvent) const { return myFixture.myEvents.Count(anEvent); }
    // A problem, top-level or attached to one.
    static bool HasProblemAnywhere(int anOperation, int aReason, int aSolution)
    {
      for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
      {
        if (locProblem->myOperation == anOperation && locProblem->myReason == aReason &&
            locProblem->mySolution == aSolution)
          return true;
        for (ZavedProblem* locSub : locProblem->mySubProblems)
          if (locSub->myOperation == anOperation && locSub->myReason == aReason && locSub->mySolution == aSolution)
            return true;
      }
      return false;
    }
    static std::string Python(const std::string& aScript)
    {
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 -c '" + aScript + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavedWorldFixture myFixture;
    Shell myShell;
  };
}

TEST_F(ZavedMissionTest, ANewDemoMapIsCreatedSavedByTheShellAndOpen)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(Facade()->IsMapOpen());
  EXPECT_STREQ(Facade()->GetMapName(), "Demo");
  // Events 22 and 23, then the shell's save (48 with 0) which succeeded and
  // cleared the modified flag (41) once.
  EXPECT_EQ(Count(ZE_NEW_MAP_CREATED), 1);
  EXPECT_EQ(Count(ZE_NEW_MAP_WORLD_CREATED), 1);
  ASSERT_EQ(myShell.mySaveRequests, std::vector<intptr_t>{0});
  EXPECT_EQ(myShell.mySaveResults, std::vector<bool>{true}) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Count(ZE_MAP_SAVED), 1);
  for (const char* locFile :
       {"maps/Demo/Demo.velm", "maps/Demo/Demo.zek", "maps/Demo/Demo_SinglePlayerData.velm",
        "maps/Demo/Demo_SinglePlayerData.zek", "cinematics/Demo/Demo_CinematicsData.velm",
        "cinematics/Demo/Demo_CinematicsData.zek", "maps/Demo/WaterMesh.txt", "maps/Demo/python/server.py"})
    EXPECT_TRUE(std::filesystem::exists(locFile)) << locFile;
  EXPECT_EQ(Python("import numpy as n; a=n.fromfile(\"maps/Demo/HeightMap.raw\",\"<u2\"); "
                   "print(a.size*2, a.reshape(513,513).shape)"),
            "526338 (513, 513)\n");
  for (int n = 1; n <= 4; ++n)
  {
    const std::string locBase = "maps/Demo/Demo_path" + std::to_string(n);
    EXPECT_TRUE(std::filesystem::exists(locBase + ".p3f")) << locBase;
    EXPECT_EQ(ZavReadFile(locBase + ".p3b"), std::string(16, '\0')) << locBase;
  }
  // The 32 starting drop zones in team and player order.
  ASSERT_NE(ourHost, nullptr);
  VelmType* locMisc =
    Facade()->GetRenderer()->GetWorld()->GetMapData()->FindMember("myInstanceData.myMiscInstances");
  ASSERT_EQ(locMisc->GetNumMembers(), 32);
  EXPECT_STREQ(locMisc->GetMember(0)->GetName(), "myTeam1StartingDropZonePlayer1");
  EXPECT_STREQ(locMisc->GetMember(31)->GetName(), "myTeam2StartingDropZonePlayer16");
  // The camera starts at the standard view.
  EXPECT_EQ(Facade()->GetRenderer()->GetCameraPosition()->x, 10.0f);
}

TEST_F(ZavedMissionTest, TheCommandsReachTheOpenMapsWorldAndLoseItWhenItCloses)
{
  EXPECT_EQ(ZavedCommandWorld::GetCurrent(), nullptr);
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  ZavedWorld* locWorld = Facade()->GetRenderer()->GetWorld();
  ASSERT_NE(ZavedCommandWorld::GetCurrent(), nullptr);
  ASSERT_NE(ZavedEnvironmentScene::GetCurrent(), nullptr);
  EXPECT_EQ(ZavedCommandWorld::GetCurrent()->GetMapData(), locWorld->GetMapData());
  // The water level function (9) moves the logical map's water to the map
  // data's level and refreshes the ground dialog (42).
  ASSERT_TRUE(locWorld->GetMapData()->FindMember("myEnvironment.myWaterLevel")->Assign("7.5"));
  const int locRefreshes = Count(ZE_REFRESH_DIALOG);
  EXPECT_TRUE(ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(9, 0.0f));
  EXPECT_EQ(locWorld->GetLogicalMap()->GetWaterLevel(), 7.5f);
  EXPECT_EQ(Count(ZE_REFRESH_DIALOG), locRefreshes + 1);
  // The fill light function (7) goes to the 3D world.
  EXPECT_TRUE(ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(7, 123.0f));
  EXPECT_EQ(locWorld->myFillLightDirection, 123.0f);
  // A failed load drops the world, and the commands with it.
  EXPECT_FALSE(Facade()->LoadMission("maps/Nowhere/Nowhere.velm", false));
  EXPECT_EQ(ZavedCommandWorld::GetCurrent(), nullptr);
  EXPECT_EQ(ZavedEnvironmentScene::GetCurrent(), nullptr);
  EXPECT_FALSE(Facade()->GetRenderer()->HasZavedWorld());
}

namespace
{
  struct CountingMaskCallback : MaskEditCallback
  {
    int mySaved = 0;
    int myNotSaved = 0;
    void OnMaskSaved(const char*) override { ++mySaved; }
    void OnMaskNotSaved() override { ++myNotSaved; }
  };
}

TEST_F(ZavedMissionTest, TheMaskToolsAndTerrainMarksBelongToTheOpenMap)
{
  CountingMaskCallback locCallback;
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(Facade()->EditMask("nowhere.tga", nullptr, 0, &locCallback));
  }
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  EXPECT_EQ(static_cast<Tool*>(Facade()->GetMaskEditTool()), Facade()->GetToolById(56));
  EXPECT_EQ(static_cast<Tool*>(Facade()->GetDetailTextureEditTool()), Facade()->GetToolById(57));
  ASSERT_NE(Facade()->GetMaskEditTool(), nullptr);
  // A mask file that does not load leaves nothing open and says so.
  {
    ZavDebugCapture locCapture;
    EXPECT_TRUE(Facade()->EditMask("maps/nowhere/mask.tga", nullptr, 0, &locCallback));
  }
  EXPECT_EQ(locCallback.myNotSaved, 1);
  EXPECT_EQ(locCallback.mySaved, 0);
  EXPECT_FALSE(Facade()->IsHeightmapChanged());
  Facade()->SetTerrainChanged(false);
  EXPECT_TRUE(Facade()->IsSurroundChanged());
  EXPECT_FALSE(Facade()->IsHeightmapChanged());
  Facade()->SetTerrainChanged(true);
  EXPECT_TRUE(Facade()->IsHeightmapChanged());
}

TEST_F(ZavedMissionTest, NewTerrainRunsTheMetadatasStackWithASeedFromTheClock)
{
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(Facade()->GenerateNewTerrain());
  }
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  TerrainGenerationTool* locTool = Facade()->GetTerrainGenerationTool();
  ASSERT_NE(locTool, nullptr);
  EXPECT_EQ(static_cast<Tool*>(locTool), Facade()->GetToolById(65));
  VelmType* locStack =
    Facade()->GetRenderer()->GetWorld()->GetMetadataVelm()->FindMember("myTerrainGenerationStack");
  // The demo map's metadata may have no stack: the tool's then runs empty.
  const int locCount = locStack ? locStack->GetNumMembers() : 0;
  locTool->SetSeed(-1);
  Facade()->GenerateNewTerrain();
  // The stack is the metadata's, not doubled, and the seed one draw of the
  // run-time generator.
  EXPECT_EQ(locTool->GetPasses().Count(), locCount);
  if (locStack)
  {
    EXPECT_EQ(locStack->GetNumMembers(), locCount);
  }
  EXPECT_GE(locTool->GetSeed(), 0);
  EXPECT_LE(locTool->GetSeed(), 32767);
}

TEST_F(ZavedMissionTest, LoadingAndSavingAgainKeepsTheMapDocument)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  const std::string locHeights = ZavReadFile("maps/Demo/HeightMap.raw");
  // The path alone, or with folders, gives the map name.
  ASSERT_TRUE(Facade()->LoadMission("Demo", true)) << ZavedWorldFixture::Problems();
  EXPECT_STREQ(Facade()->GetMapName(), "Demo");
  EXPECT_TRUE(Facade()->IsMapOpen());
  // The first save adds what the gameplay tool makes on every save: the
  // starting deployment masks, regenerated and copied into the map folder.
  ASSERT_TRUE(Facade()->SaveMission("maps/Demo/Demo.velm")) << ZavedWorldFixture::Problems();
  const std::string locDocument = ZavReadFile("maps/Demo/Demo.velm");
  EXPECT_NE(locDocument.find("myStartingDeploymentAreaMaskTeam1 maps/Demo/deploymentareamasks/"), std::string::npos);
  ASSERT_TRUE(Facade()->LoadMission("maps/Demo/Demo.velm", false)) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(Facade()->SaveMission("maps/Demo/Demo.velm"));
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo.velm"), locDocument);
  EXPECT_EQ(ZavReadFile("maps/Demo/HeightMap.raw"), locHeights);
  // The camera of a loaded map: the standard view after the placement.
  EXPECT_EQ(Facade()->GetRenderer()->GetCameraPosition()->x, 10.0f);
}

TEST_F(ZavedMissionTest, AnUnwritableMapsFolderMakesNoWorld)
{
  // "maps" is a file: no folder can be made below it.
  ZavedFacadeFixture::Write("maps", "not a folder");
  EXPECT_FALSE(NewDemo());
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(5, 13, 4)) << ZavedWorldFixture::Problems();
  bool locPathGiven = false;
  for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(0))
    for (int i = 0; locProblem->myReason == 13 && i < locProblem->myMessages.Count(); ++i)
      locPathGiven |= std::string(locProblem->myMessages[i]).find("maps/Demo") != std::string::npos;
  EXPECT_TRUE(locPathGiven) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(Facade()->GetRenderer()->HasZavedWorld());
  EXPECT_FALSE(Facade()->IsMapOpen());
  EXPECT_EQ(Count(ZE_NEW_MAP_CREATED), 0);
  EXPECT_TRUE(myShell.mySaveRequests.empty());
}

TEST_F(ZavedMissionTest, AFailedLoadLeavesNoMapOpenAndCommandFiftyDoesNothing)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(Facade()->LoadMission("maps/Missing/Missing.velm", false));
  EXPECT_FALSE(Facade()->IsMapOpen());
  EXPECT_STREQ(Facade()->GetMapName(), "Missing");
  const size_t locEvents = myFixture.myEvents.myEvents.size();
  EXPECT_FALSE(Facade()->GetCommandManager()->ExecuteCommand(50));
  EXPECT_EQ(myFixture.myEvents.myEvents.size(), locEvents);
  EXPECT_EQ(Facade()->GetCurrentTool(), nullptr);
  // No frame is drawn either.
  const int locFrames = Facade()->GetFrameCount();
  Facade()->Render();
  EXPECT_EQ(Facade()->GetFrameCount(), locFrames);
}

TEST_F(ZavedMissionTest, AHeightMapThatCannotBeReplacedFailsTheSaveWithoutEventFortyOne)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  // A folder where the height map goes: the new file cannot replace it.
  std::filesystem::remove("maps/Demo/HeightMap.raw");
  std::filesystem::create_directories("maps/Demo/HeightMap.raw/kept");
  const int locSaved = Count(ZE_MAP_SAVED);
  EXPECT_FALSE(Facade()->SaveMission("maps/Demo/Demo.velm"));
  EXPECT_EQ(Count(ZE_MAP_SAVED), locSaved);
  EXPECT_TRUE(std::filesystem::is_directory("maps/Demo/HeightMap.raw/kept"));
  EXPECT_TRUE(Facade()->IsMapOpen());
}

TEST_F(ZavedMissionTest, InputGoesToTheToolAndDrawsWhenItMust)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  ProbeTool locTool;
  Facade()->SetCurrentTool(&locTool);
  const int S = 83;
  struct Row
  {
    bool myContinuous;
    bool myBlocked;
    bool myToolTakes;
    bool myResult;
    int myFrames;
    int mySaveRequests;
  };
  // Ctrl+S: the tool first; a key the tool ignores with continuous
  // rendering asks the shell to save (48 with 1); without continuous
  // rendering it only draws.
  const Row locKeys[] = {
    {true, false, false, true, 0, 1},
    {false, false, false, true, 1, 0},
    {true, false, true, true, 1, 0},
    {true, true, false, false, 0, 0},
  };
  myShell.myAnswerSaves = false;
  for (const Row& r : locKeys)
  {
    Facade()->SetContinuousRenderingFlag(r.myContinuous);
    Facade()->SetInputBlocked(r.myBlocked);
    locTool.myTakeFlag = r.myToolTakes;
    myShell.mySaveRequests.clear();
    const int locFrames = Facade()->GetFrameCount();
    EXPECT_EQ(Facade()->OnKeyDown(S, false, true, false), r.myResult) << r.myContinuous << r.myBlocked;
    EXPECT_EQ(Facade()->GetFrameCount() - locFrames, r.myFrames) << r.myContinuous << r.myBlocked;
    EXPECT_EQ(myShell.mySaveRequests, std::vector<intptr_t>(r.mySaveRequests, 1)) << r.myContinuous;
  }
  // Pointer events: a consumed event or no continuous rendering draws.
  const Row locMoves[] = {
    {true, false, false, false, 0, 0},
    {false, false, false, true, 1, 0},
    {true, false, true, true, 1, 0},
    {false, true, true, false, 0, 0},
  };
  for (const Row& r : locMoves)
  {
    Facade()->SetContinuousRenderingFlag(r.myContinuous);
    Facade()->SetInputBlocked(r.myBlocked);
    locTool.myTakeFlag = r.myToolTakes;
    for (int locKind = 0; locKind < 2; ++locKind)
    {
      const int locFrames = Facade()->GetFrameCount();
      const bool locResult = locKind == 0 ? Facade()->OnMouseMove(0.5f, 0.5f, false, false, false)
                                          : Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
      EXPECT_EQ(locResult, r.myResult) << locKind << r.myContinuous << r.myBlocked;
      EXPECT_EQ(Facade()->GetFrameCount() - locFrames, r.myFrames) << locKind;
    }
  }
  // While the view changes its render size a move that would draw does not,
  // and draws again once the change is over.
  Facade()->SetContinuousRenderingFlag(false);
  Facade()->SetInputBlocked(false);
  for (const bool locResizing : {true, false})
  {
    Facade()->SetResizing(locResizing);
    const int locFrames = Facade()->GetFrameCount();
    Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
    EXPECT_EQ(Facade()->GetFrameCount() - locFrames, locResizing ? 0 : 1) << locResizing;
  }
  // Leaving the view is never refused and makes the view active; hovering
  // is refused while input is blocked.
  Facade()->SetInputBlocked(true);
  EXPECT_FALSE(Facade()->IsViewActive());
  EXPECT_FALSE(Facade()->OnMouseHover(0.5f, 0.5f, false, false, false));
  EXPECT_FALSE(Facade()->IsViewActive());
  Facade()->SetContinuousRenderingFlag(false);
  EXPECT_TRUE(Facade()->OnMouseLeave(0.5f, 0.5f, false, false, false));
  EXPECT_TRUE(Facade()->IsViewActive());
  Facade()->SetInputBlocked(false);
}

TEST_F(ZavedMissionTest, FinalizingWithEveryFinalizerOffWarnsForEachAndSavesTwice)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  for (IFinalizer* locFinalizer : Facade()->GetFinalizers())
    locFinalizer->SetEnabled(false);
  const int locSaved = Count(ZE_MAP_SAVED);
  EXPECT_TRUE(Facade()->FinalizeMission("maps/Demo/Demo.velm", true, true, true));
  EXPECT_EQ(Count(ZE_MAP_SAVED), locSaved + 2);
  // Eight skip warnings.
  int locSkipped = 0;
  for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(2))
    locSkipped += locProblem->myOperation == 19 && locProblem->myReason == 67 && locProblem->mySolution == 18;
  EXPECT_EQ(locSkipped, 8) << ZavedWorldFixture::Problems();
  // The navigation step alone runs through, between the two saves.
  Facade()->GetFinalizers()[0]->SetEnabled(true);
  EXPECT_TRUE(Facade()->FinalizeMission("maps/Demo/Demo.velm", false, true, true)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Count(ZE_MAP_SAVED), locSaved + 4);
  EXPECT_TRUE(std::filesystem::is_regular_file("maps/Demo/Demo_path5.p3b"));
  // A failing first finalizer (a folder stands where its first mesh goes)
  // stops the run before the second save.
  std::filesystem::remove("maps/Demo/Demo_path1.p3f");
  std::filesystem::create_directories("maps/Demo/Demo_path1.p3f/keep");
  EXPECT_FALSE(Facade()->FinalizeMission("maps/Demo/Demo.velm", false, true, true));
  EXPECT_EQ(Count(ZE_MAP_SAVED), locSaved + 5);
  EXPECT_TRUE(HasProblemAnywhere(19, 1, 10)) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(HasProblemAnywhere(21, 46, 4)) << ZavedWorldFixture::Problems();
}

TEST_F(ZavedMissionTest, CompilingPacksTheTrackedFilesButFailsAfterUnbuiltFinalizers)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  VelmType* locMap = Facade()->GetRenderer()->GetWorld()->GetMapData();
  // Map values naming a file outside the data, and a document.
  ASSERT_TRUE(locMap->FindMember("myCoverFile")->Assign("../../etc/hosts"));
  ASSERT_TRUE(locMap->FindMember("myNodesWreckFile")->Assign("maps/Demo/Demo_SinglePlayerData.velm"));
  ASSERT_TRUE(locMap->FindMember("myScriptModelFile")->Assign("/etc/hosts"));
  EXPECT_FALSE(Facade()->CompileMission("maps/Demo/Demo.velm"));
  // The finalizers reported that they did not run.
  EXPECT_TRUE(HasProblemAnywhere(19, 1, 10)) << ZavedWorldFixture::Problems();
  for (IFinalizer* locFinalizer : Facade()->GetFinalizers())
    EXPECT_TRUE(locFinalizer->IsEnabled());

  const std::string locList = ZavReadFile("maps/Demo/Demo_trackedByZaved.txt");
  ASSERT_FALSE(locList.empty());
  std::vector<std::string> locTracked;
  size_t locStart = 0;
  while (locStart < locList.size())
  {
    const size_t locEnd = locList.find("\r\n", locStart);
    ASSERT_NE(locEnd, std::string::npos) << "every line ends in CR LF";
    const std::string locLine = locList.substr(locStart, locEnd - locStart);
    EXPECT_EQ(locLine.find('\n'), std::string::npos) << locLine;
    locTracked.push_back(locLine);
    locStart = locEnd + 2;
  }
  // Tracking order: what a file needs comes before it, so the map's height
  // map (its name keeps its case) precedes the map document itself.
  const auto locMapZek = std::find(locTracked.begin(), locTracked.end(), "maps/Demo/Demo.zek");
  const auto locHeights = std::find(locTracked.begin(), locTracked.end(), "maps/Demo/HeightMap.raw");
  ASSERT_NE(locMapZek, locTracked.end());
  ASSERT_NE(locHeights, locTracked.end());
  EXPECT_LT(locHeights - locTracked.begin(), locMapZek - locTracked.begin());
  for (const std::string& locName : locTracked)
  {
    EXPECT_EQ(locName.find("etc/hosts"), std::string::npos) << locName;
    EXPECT_EQ(locName.find(".velm"), std::string::npos) << locName;
  }
  // The archive in the documents' downloaded-maps folder lists exactly the
  // tracking list (read by the independent archive reader).
  const std::string locArchive = std::string(ZavedFacade::GetDownloadedMapsFolder()) + "Demo.sdf";
  ASSERT_TRUE(std::filesystem::exists(locArchive)) << locArchive;
  EXPECT_NE(locArchive.find("Downloaded/maps/"), std::string::npos) << locArchive;
  int locStatus = -1;
  const std::string locTool = std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/framework/kcommon2/files/sdf_tool.py";
  const std::string locListing = ZavRunCommand("/usr/bin/python3 '" + locTool + "' list '" + locArchive + "' 2>&1",
                                               &locStatus);
  ASSERT_EQ(locStatus, 0) << locListing;
  std::vector<std::string> locPacked;
  std::istringstream locLines(locListing);
  for (std::string locLine; std::getline(locLines, locLine);)
    locPacked.push_back(locLine.substr(0, locLine.find('\t')));
  std::vector<std::string> locExpected = locTracked;
  for (std::string& locName : locExpected)
    std::transform(locName.begin(), locName.end(), locName.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  for (std::string& locName : locPacked)
    std::transform(locName.begin(), locName.end(), locName.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  std::sort(locExpected.begin(), locExpected.end());
  std::sort(locPacked.begin(), locPacked.end());
  EXPECT_EQ(locPacked, locExpected) << locListing;
  // Compiling again replaces the archive.
  const auto locFirst = std::filesystem::last_write_time(locArchive);
  EXPECT_FALSE(Facade()->CompileMission("maps/Demo/Demo.velm"));
  EXPECT_TRUE(std::filesystem::exists(locArchive));
  EXPECT_GE(std::filesystem::last_write_time(locArchive), locFirst);
}

TEST_F(ZavedMissionTest, AFrameOfTheOpenMapDrawsItsForestsTrees)
{
  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  // A forest of one trunk-only tree, loaded into the map's tree manager.
  ASSERT_NO_FATAL_FAILURE(mapsteps::LoadTrunkForests({"f"}));
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  Facade()->SetContinuousRenderingFlag(false);
  ASSERT_TRUE(Facade()->OnMouseLeave(0.5f, 0.5f, false, false, false));
  // The frame told the trees where the camera is and drew their trunks.
  const KC_Vector3f locCamera = *Facade()->GetRenderer()->GetCameraPosition();
  EXPECT_NEAR(locTrees->myFrameInput.myCameraPosition.x, locCamera.x, 0.01f);
  EXPECT_NEAR(locTrees->myFrameInput.myCameraPosition.z, locCamera.z, 0.01f);
  EXPECT_GT(locTrees->myFrameInput.myCellSize, 0.0f);
  uint32_t locDraws = 0;
  for (uint32_t locCount : locTrees->myDrawCallStats)
    locDraws += locCount;
  EXPECT_GT(locDraws, 0u);
}

namespace
{
  // A compile step that records its runs and answers as it is told; it
  // checks its world first, as every real step does.
  class FakeStep : public IFinalizer
  {
  public:
    FakeStep(const char* anId, bool aResult, std::vector<std::string>* someRuns)
      : IFinalizer(nullptr, anId), myResult(aResult), myRuns(someRuns)
    {
    }
    bool Finalize(const char* aMapName, EDC_IProgress*) override
    {
      myRuns->push_back(std::string(myId) + ":" + (aMapName ? aMapName : ""));
      return CheckWorld(90) && myResult;
    }
    KC_String GetName() const override { return myId; }
    KC_String GetDescription() const override { return "A step of the test."; }
    KC_String GetSkipWarning() const override { return KC_String("Warning: skipped ") + myId; }

  private:
    bool myResult;
    std::vector<std::string>* myRuns;
  };
}

TEST_F(ZavedMissionTest, TheDriverWarnsForADisabledStepAndStopsAtTheFirstFailure)
{
  std::vector<std::string> locRuns;
  // Before a map exists a step has no world: it fails with the one problem
  // that says so.
  ASSERT_TRUE(Facade()->ReplaceFinalizer(0, new FakeStep("S1", true, &locRuns)));
  EXPECT_FALSE(Facade()->GetFinalizers()[0]->Finalize("Demo", nullptr));
  EXPECT_TRUE(HasProblemAnywhere(90, 61, 1)) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(Facade()->ReplaceFinalizer(8, new FakeStep("S9", true, &locRuns)));

  ASSERT_TRUE(NewDemo()) << ZavedWorldFixture::Problems();
  const char* const locIds[] = {"S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"};
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(Facade()->ReplaceFinalizer(i, new FakeStep(locIds[i], i != 2, &locRuns)));
  Facade()->GetFinalizers()[1]->SetEnabled(false);
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  ZavedProblemHandler::GetInstance()->ClearProblems(1);
  ZavedProblemHandler::GetInstance()->ClearProblems(2);
  locRuns.clear();

  EXPECT_FALSE(Facade()->FinalizeMission("maps/Demo/Demo.velm", true, false, true));
  // The first ran, the second was skipped, the third failed and nothing
  // after it ran.
  EXPECT_EQ(locRuns, (std::vector<std::string>{"S1:Demo", "S3:Demo"}));
  int locWarnings = 0;
  for (ZavedProblem* locProblem : ZavedProblemHandler::GetInstance()->GetProblems(2))
  {
    const bool locSkip = locProblem->myOperation == 19 && locProblem->myReason == 67 && locProblem->mySolution == 18;
    locWarnings += locSkip;
    if (locSkip)
    {
      std::string locText;
      for (const KC_String& locMessage : locProblem->myMessages)
        locText += std::string(locMessage.GetString()) + "\n";
      EXPECT_NE(locText.find("Warning: skipped S2"), std::string::npos) << locText;
    }
  }
  EXPECT_EQ(locWarnings, 1) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(HasProblemAnywhere(19, 1, 10)) << ZavedWorldFixture::Problems();
}
