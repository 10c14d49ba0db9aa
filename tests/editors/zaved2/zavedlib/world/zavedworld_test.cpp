// The editor world on the headless editor: a new map's folder as the game
// and the independent readers see it (numpy for the height map, the
// navigation reader for the placeholder meshes, xmllint-free text checks for
// the documents), a second save that copies nothing and leaves the map
// document byte-identical, failures that keep the old files, and the pending
// copy rules; the map's placed objects in the instance container, seen by
// the commands through the world's link, drop zones that keep their rim
// inside the playable area, wires that stay with a prop moved to another
// division, and the ground colour map that the client's ground object takes
// for the automatic props.
#include "zavedworld.h"

#include "autoprop.h"
#include "dropzoneinstance.h"
#include "instanceclasses.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kf_file.h"
#include "mapeditor.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtype.h"
#include "velmtypemanager.h"
#include "za3d_clouds.h"
#include "za3d_speedtreeforest.h"
#include "za3d_sun.h"
#include "za3d_warfilter.h"
#include "za3d_water.h"
#include "zavedconfig.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedevents.h"
#include "zaveddatabase.h"
#include "zavedworldlink.h"
#include "zavedmap.h"
#include "zavedpathmapdrawer.h"
#include "zavp_gameobject_ground.h"
#include "zavedworld_fixture.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
  class ZavedWorldTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(myFixture.StartEditor());
    }
    void TearDown() override
    {
      myWorld.reset();
      myFixture.StopEditor();
    }

    std::string MapValue(const char* aMember)
    {
      return VelmType::StripQuotes(myWorld->GetMapData()->GetMemberValue(aMember)).GetString();
    }

    static std::string Python(const std::string& aScript)
    {
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 -c '" + aScript + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOut;
      return locOut;
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
  };

  // A prop without a model, for the container's class table.
  class ModelFreeProp : public Instance
  {
  public:
    ModelFreeProp(ZavedWorld* aWorld, VelmType* aData) : Instance(aWorld, aData) { SetVisible(true); }
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
    float GetRadius() const override { return 2.0f; }
  };

  Instance* locMakeModelFreeProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return new ModelFreeProp(aWorld, aData);
  }

  // Props are made model-free while it lives; the editor's classes after.
  struct ModelFreeProps
  {
    ModelFreeProps() { InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &locMakeModelFreeProp); }
    ~ModelFreeProps() { InstanceClasses::Register(); }
  };

  std::string locNavReader()
  {
    return (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../../zav/sy_common/navmesh/navmesh_check.py")
      .lexically_normal()
      .string();
  }
}

TEST_F(ZavedWorldTest, ANewMapWritesItsFolderAndLoads)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  for (const char* locFile : {"maps/Demo/Demo.velm", "maps/Demo/Demo.zek", "maps/Demo/Demo_SinglePlayerData.velm",
                              "cinematics/Demo/Demo_CinematicsData.velm", "maps/Demo/WaterMesh.txt",
                              "maps/Demo/python/server.py", "maps/Demo/python/client.py",
                              "maps/Demo/metadata/Demo_zaved_metadata.velm", "maps/Demo/Demo_LodsData.zek"})
    EXPECT_TRUE(std::filesystem::exists(locFile)) << locFile;
  EXPECT_EQ(ZavReadFile("maps/Demo/python/server.py"), "# server\n");
  // The height map reads as the default one, sample for sample.
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/HeightMap.raw"), 526338u);
  EXPECT_EQ(Python("import numpy as n; a=n.fromfile(\"maps/Demo/HeightMap.raw\",\"<u2\").reshape(513,513); "
                   "r,c=n.indices((513,513)); print(a.shape, bool((a==(r*7+c*3)).all()))"),
            "(513, 513) True\n");
  EXPECT_EQ(ZavReadFile("maps/Demo/HeightMap.raw"), ZavReadFile("editordata/zaved/defaultdata/HeightMap.raw"));
  // The members name the map's own files.
  EXPECT_EQ(MapValue("myWaterData.myWaterMeshFile"), "maps/Demo/WaterMesh.txt");
  EXPECT_EQ(MapValue("mySinglePlayerDataFile"), "maps/Demo/Demo_SinglePlayerData.zek");
  EXPECT_EQ(MapValue("myPathFile1"), "maps/Demo/Demo_path1.p3f");
  EXPECT_EQ(MapValue("myPathBlockFile4"), "maps/Demo/Demo_path4.p3b");
  EXPECT_EQ(MapValue("myMissionStats.myName"), "Demo");
  // The prototype's playable area, and the logical map over the heights.
  float locMin[2], locMax[2];
  myWorld->GetPlayableArea(locMin, locMax);
  EXPECT_FLOAT_EQ(locMin[0], 100.0f);
  EXPECT_FLOAT_EQ(locMax[1], 1300.0f);
  // Grid column 0 is file column 512 (rows are stored mirrored): 1536 / 512;
  // the water level (4.5) lifts the ground where it is lower.
  EXPECT_FLOAT_EQ(myWorld->GetHeight(0.0f, 0.0f, false), 3.0f);
  EXPECT_FLOAT_EQ(myWorld->GetHeight(0.0f, 0.0f), 4.5f);
  EXPECT_NE(myWorld->GetMapEditor(), nullptr);
  EXPECT_TRUE(myWorld->IsInitialised());
}

TEST_F(ZavedWorldTest, ThePathMapCoversThePlayableAreaOnTheMapsCells)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_NE(myWorld->GetPathMapDrawer(), nullptr);
  const unsigned char* locPathMap = myWorld->BuildPathMap();
  ASSERT_NE(locPathMap, nullptr);
  ASSERT_EQ(myWorld->GetPathMapDrawer()->GetByteMapWidth(), 513);
  ASSERT_EQ(myWorld->GetPathMapDrawer()->GetByteMapHeight(), 513);
  // Outside the playable area (100 ..) every cell is blocked; the gentle
  // slope inside leaves open ground.
  EXPECT_EQ(locPathMap[0], 255);
  EXPECT_EQ(locPathMap[512 * 513 + 512], 255);
  int locOpen = 0;
  for (int i = 0; i < 513 * 513; ++i)
    locOpen += locPathMap[i] == 0;
  EXPECT_GT(locOpen, 0);
  // The navigation overlay of a map without compiled meshes shows nothing.
  myWorld->SetNavOverlayMode(1);
  {
    ZavDebugCapture locCapture;
    myWorld->SetOverlay(1, true);
  }
  EXPECT_EQ(myWorld->GetNavPathDrawer(), nullptr);
  EXPECT_TRUE(myWorld->IsNavOverlayVisible());
  myWorld->SetOverlay(1, false);
  EXPECT_FALSE(myWorld->IsNavOverlayVisible());
}

TEST_F(ZavedWorldTest, TheSaveWritesPlaceholderNavigationFilesThatTheReaderAccepts)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(myWorld->Save("Demo"));
  for (int n = 1; n <= 4; ++n)
  {
    const std::string locBase = "maps/Demo/Demo_path" + std::to_string(n);
    // The blocking placeholder is 16 zero bytes: counts of 0 edges and 0
    // polygons and 8 bytes of padding, which the reader is given without.
    const std::string locBlock = ZavReadFile(locBase + ".p3b");
    EXPECT_EQ(locBlock, std::string(16, '\0'));
    ZavedFacadeFixture::Write("counts.p3b", locBlock.substr(0, 8));
    const std::string locReport =
      ZavRunCommand("/usr/bin/python3 " + locNavReader() + " check " + locBase + ".p3f counts.p3b 0 0 4000 4000");
    const std::string locSummary = Python(
      "import json,sys; r=json.loads(sys.argv[1]); w=r[\"walkable\"]; b=r[\"blocking\"]; "
      "print(w[\"edges\"], w[\"polygons\"], w[\"area\"], b[\"edges\"], b[\"polygons\"], r[\"problems\"])' '" +
      locReport);
    EXPECT_EQ(locSummary, "4 1 16000000.0 0 0 []\n") << locReport;
  }
  // The compiled companions are written by the save.
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/Demo_SinglePlayerData.zek"));
  EXPECT_TRUE(std::filesystem::exists("cinematics/Demo/Demo_CinematicsData.zek"));
}

TEST_F(ZavedWorldTest, SavingAgainCopiesNothingAndKeepsTheDocumentByteIdentical)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  // A generated file in the temporary content folder becomes the map's.
  ZavedFacadeFixture::Write("temp/content/detail.tga", "detail pixels");
  ZavedFacadeFixture::Write("temp/content/mask.tga", "mask pixels");
  myWorld->GetMapData()->FindMember("myDetailTextureFile")->Assign("temp/content/detail.tga");
  ASSERT_TRUE(myWorld->Save("Demo"));
  EXPECT_EQ(MapValue("myDetailTextureFile"), "maps/Demo/DetailTexture.tga");
  EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.tga"), "detail pixels");
  const std::string locFirst = ZavReadFile("maps/Demo/Demo.velm");

  // Loaded again and saved: every member names its target already, so the
  // vanished source costs nothing and the document does not change.
  std::filesystem::remove("temp/content/detail.tga");
  myWorld.reset();
  myWorld.reset(myFixture.LoadWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  const auto locStamp = std::filesystem::last_write_time("maps/Demo/DetailTexture.tga");
  ASSERT_TRUE(myWorld->Save("Demo"));
  EXPECT_EQ(ZavedProblemHandler::GetInstance()->GetProblems(0).Count(), 0) << ZavedWorldFixture::Problems();
  EXPECT_EQ(std::filesystem::last_write_time("maps/Demo/DetailTexture.tga"), locStamp);
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo.velm"), locFirst);
}

TEST_F(ZavedWorldTest, AnExistingNavigationFileIsNeverOverwritten)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedFacadeFixture::Write("maps/Demo/Demo_path2.p3f", "built mesh");
  ZavedFacadeFixture::Write("maps/Demo/Demo_path3.p3b", "built block");
  ASSERT_TRUE(myWorld->SaveEmptyPathmaps());
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo_path2.p3f"), "built mesh");
  EXPECT_EQ(ZavReadFile("maps/Demo/Demo_path3.p3b"), "built block");
  EXPECT_EQ(std::filesystem::file_size("maps/Demo/Demo_path1.p3f"), 8u + 4 * 24 + 2 + 16);
}

TEST_F(ZavedWorldTest, PendingCopies)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedFacadeFixture::Write("temp/content/a.dds", "A");
  VelmType* locMember = myWorld->GetMapData()->FindMember("myDetailTextureFile");
  struct Case
  {
    const char* myName;
    const char* myStart;
    const char* mySource;
    const char* myTarget;
    bool myReport;
    bool myResult;
    const char* myMemberAfter;
    bool myWarning;
  };
  const Case locCases[] = {
    {"an empty value does nothing", "x", "<empty>", "maps/Demo/DetailTexture.dds", true, true, "x", false},
    {"the target itself, in other case, is not copied", "x", "MAPS/demo/detailtexture.dds",
     "maps/Demo/DetailTexture.dds", true, true, "x", false},
    {"a copy points the member at it", "x", "temp/content/a.dds", "maps/Demo/DetailTexture.dds", true, true,
     "maps/Demo/DetailTexture.dds", false},
    {"a failed copy keeps the member and warns", "x", "temp/content/none.dds", "maps/Demo/Other.dds", true, false,
     "x", true},
    {"a failed silent copy keeps the member too", "x", "temp/content/none.dds", "maps/Demo/Other.dds", false, false,
     "x", false},
  };
  for (const Case& c : locCases)
  {
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    locMember->Assign(c.myStart);
    EXPECT_EQ(myWorld->CopyPendingFile(c.mySource, c.myTarget, locMember, c.myReport), c.myResult) << c.myName;
    EXPECT_STREQ(locMember->GetValue(), c.myMemberAfter) << c.myName;
    EXPECT_EQ(ZavedWorldFixture::HasProblem(15, 44, 5), c.myWarning) << c.myName;
  }
  EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.dds"), "A");
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/Other.dds"));
}

TEST_F(ZavedWorldTest, NamesFromMapDataStayInsideTheMapFolder)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  // The layer "../../up here" has a mask; its copy is named with a plain name.
  ZavedFacadeFixture::Write("temp/content/mask.tga", "mask");
  ZavedFacadeFixture::Write("temp/content/spec.tga", "spec");
  myWorld->GetMapData()->FindMember("myGroundSpecWeightMap")->Assign("temp/content/spec.tga");
  ASSERT_TRUE(myWorld->SavePendingFiles());
  const std::string locMask = "maps/Demo/metadata/MaskOverride_____up_here.tga";
  EXPECT_EQ(ZavReadFile(locMask), "mask");
  EXPECT_EQ(VelmType::StripQuotes(myWorld->GetMetadataVelm()->GetMemberValue("myLayers.climber.myMaskOverride")),
            locMask.c_str());
  for (const auto& locEntry : std::filesystem::recursive_directory_iterator("."))
  {
    if (locEntry.path().filename() == "MaskOverride_____up_here.tga")
    {
      EXPECT_EQ(locEntry.path().lexically_normal().string(), locMask);
    }
  }
  // Copied into the DDS member, which the other member then names.
  EXPECT_EQ(MapValue("myGroundSpecWeightMapDDS"), "maps/Demo/GroundSpecWeightMapDDS.tga");
  EXPECT_EQ(MapValue("myGroundSpecWeightMap"), "maps/Demo/GroundSpecWeightMapDDS.tga");
  // Named without a copy, even when empty before.
  EXPECT_EQ(MapValue("myOverViewMapFile"), "maps/Demo/OverviewMap.dds");
  EXPECT_EQ(MapValue("myBloomConfigFile"), "maps/Demo/BloomConfig.ini");
}

TEST_F(ZavedWorldTest, AFailedHeightMapSaveFailsTheSaveAndKeepsTheOldFile)
{
  const std::string locDisk = myFixture.myDir.File("small");
  std::filesystem::create_directories(locDisk);
  ZavSmallDisk locSmall(locDisk, 900 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  // The maps folder on a disk that holds one height map but not two.
  ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                       "\tmyMapBaseDir " + locDisk + "\n"));
  myFixture.StopEditor();
  ASSERT_TRUE(myFixture.StartEditor());
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  const std::string locHeights = locDisk + "/Demo/HeightMap.raw";
  const std::string locOld = ZavReadFile(locHeights);
  ASSERT_EQ(locOld.size(), 526338u);
  myWorld->GetLogicalMap()->GetHeightMapForEditing()[5] = 4321;
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(myWorld->Save("Demo"));
  EXPECT_EQ(ZavReadFile(locHeights), locOld);
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(13, 42, 4));
}

TEST_F(ZavedWorldTest, ALoadOfAMissingMapFailsWithItsPath)
{
  myWorld.reset(myFixture.LoadWorld("Nowhere"));
  EXPECT_EQ(myWorld, nullptr);
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(6, 7, 3));
}

TEST_F(ZavedWorldTest, ThePlacedObjectsAreTheContainersAndTheCommandsSeeThemThroughTheLink)
{
  // A new map's drop zones each have a collection of their own that owns
  // them, as they have when the map is loaded again.
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  KC_GrowingArray<void*> locNew(32, 8, false), locNewCollections(32, 8, false);
  myWorld->GetLink().GetAllInstances(locNew);
  myWorld->GetLink().GetAllCollections(locNewCollections);
  EXPECT_EQ(locNew.Count(), 32);
  EXPECT_EQ(locNewCollections.Count(), 32);
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  myWorld.reset();
  myWorld.reset(myFixture.LoadWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
  ASSERT_NE(locContainer, nullptr);
  ZavedCommandWorld& locLink = myWorld->GetLink();
  KC_GrowingArray<void*> locCollections(32, 8, false), locInstances(32, 8, false);
  locLink.GetAllCollections(locCollections);
  locLink.GetAllInstances(locInstances);
  ASSERT_EQ(locCollections.Count(), 32);
  ASSERT_EQ(locInstances.Count(), 32);
  for (void* locCollection : locCollections)
  {
    EXPECT_EQ(locLink.GetCollectionType(locCollection), ZavedCommandWorld::COLLECTION_DROP_ZONE);
    EXPECT_EQ(locLink.GetCollectionDivision(locCollection), 0);
    InstanceCollection* locReal = static_cast<InstanceCollection*>(locCollection);
    ASSERT_EQ(locReal->GetInstances().Count(), 1);
    EXPECT_NE(dynamic_cast<DropZoneInstance*>(locReal->GetInstances()[0]), nullptr);
    EXPECT_FALSE(locReal->GetInstances()[0]->IsVisible());
  }
  // By name, with its data, position and collection.
  void* locZone = locLink.FindInstanceByName("myTeam2StartingDropZonePlayer16");
  ASSERT_NE(locZone, nullptr);
  VelmType* locData = locLink.GetInstanceVelm(locZone);
  ASSERT_NE(locData, nullptr);
  EXPECT_STREQ(locData->GetName(), "myTeam2StartingDropZonePlayer16");
  EXPECT_EQ(locData->GetParent(), myWorld->GetMapData()->FindMember("myInstanceData.myMiscInstances"));
  InstanceCollection* locOwner = static_cast<Instance*>(locZone)->GetCollection();
  ASSERT_NE(locOwner, nullptr);
  EXPECT_EQ(locLink.GetCollectionVelm(locOwner), locData);
  KC_GrowingArray<void*> locMembers(4, 4, false);
  locLink.GetCollectionInstances(locOwner, locMembers);
  ASSERT_EQ(locMembers.Count(), 1);
  EXPECT_EQ(locMembers[0], locZone);
  EXPECT_EQ(locLink.FindInstanceByName("nobody"), nullptr);
  // A lock goes into the data.
  EXPECT_FALSE(locLink.IsCollectionLocked(locOwner));
  locLink.SetCollectionLocked(locOwner, true);
  EXPECT_TRUE(locLink.IsCollectionLocked(locOwner));
  EXPECT_EQ(locData->GetMemberValueInt("myLockedFlag"), 1);
  // Drop zones are never deleted, selected or not; the selection keeps them.
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  locFacade->SelectObject(locCollections[0], OBJECT_INSTANCE_COLLECTION);
  KC_GrowingArray<void*> locSelected(4, 4, false);
  locLink.GetSelectedInstances(locSelected);
  EXPECT_EQ(locSelected.Count(), 1);
  EXPECT_FALSE(locLink.DeleteSelectedObjects(OBJECT_ALL));
  EXPECT_TRUE(locFacade->IsObjectSelected(locCollections[0], OBJECT_INSTANCE_COLLECTION));
  locFacade->ClearSelection(OBJECT_INSTANCE_COLLECTION);
  locCollections.RemoveAll();
  locLink.GetAllCollections(locCollections);
  EXPECT_EQ(locCollections.Count(), 32);
  // No command points: their area is the playable area.
  KC_GrowingArray<void*> locPoints(4, 4, false);
  locLink.GetCommandPoints(locPoints);
  EXPECT_EQ(locPoints.Count(), 0);
  float locArea[4], locPlayable[4];
  locLink.GetCommandPointArea(locZone, locArea);
  locLink.GetPlayableArea(locPlayable);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locArea[i], locPlayable[i]) << i;
}

TEST_F(ZavedWorldTest, DropZonesKeepTheirWholeRimInsideThePlayableArea)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  Instance* locZone = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer())
                        ->FindInstanceByName("myTeam1StartingDropZonePlayer1");
  ASSERT_NE(dynamic_cast<DropZoneInstance*>(locZone), nullptr);
  float locMin[2], locMax[2];
  myWorld->GetPlayableArea(locMin, locMax);
  ASSERT_LT(locMin[0] + 30.0f, locMax[0]);
  // "myRadius" 10 and the pick margin of 2.
  const float r = 12.0f;
  ASSERT_FLOAT_EQ(locZone->GetRadius(), r);
  const float cx = (locMin[0] + locMax[0]) / 2, cz = (locMin[1] + locMax[1]) / 2;
  const float locNaN = std::nanf("");
  struct Case
  {
    const char* myName;
    KC_Vector3f myAsked, myGot;
    bool myMoved;
  } const locCases[] = {
    {"inside", {cx, 7, cz}, {cx, 7, cz}, false},
    {"rim on the upper x edge", {locMax[0] - r, 7, cz}, {locMax[0] - r, 7, cz}, false},
    {"past the upper x edge", {locMax[0] + 50, 7, cz}, {locMax[0] - r, 7, cz}, true},
    {"over the lower z edge", {cx, 7, locMin[1] - 3}, {cx, 7, locMin[1] + r}, true},
    {"past a corner", {locMin[0] - 5, 7, locMax[1] + 500}, {locMin[0] + r, 7, locMax[1] - r}, true},
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(locZone->SetPosition(c.myAsked), c.myMoved) << c.myName;
    const KC_Vector3f p = locZone->GetPosition();
    EXPECT_FLOAT_EQ(p.x, c.myGot.x) << c.myName;
    EXPECT_FLOAT_EQ(p.y, c.myGot.y) << c.myName;
    EXPECT_FLOAT_EQ(p.z, c.myGot.z) << c.myName;
    EXPECT_FLOAT_EQ(locZone->GetVelmInstance()->GetMemberValueFloat("myPosition.myX"), c.myGot.x) << c.myName;
  }
  // A position that is no number counts as moved.
  EXPECT_TRUE(locZone->SetPosition(KC_Vector3f(locNaN, 0, cz)));
}

TEST_F(ZavedWorldTest, APropMovedToAnotherDivisionKeepsItsWiresUntilItsDataIsDeleted)
{
  ModelFreeProps locProps;
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer());
  ASSERT_NE(locContainer, nullptr);
  InstanceCollection* locCollections[2] = {};
  VelmType* locData[2] = {};
  const char* const locNames[2] = {"A", "B"};
  for (int i = 0; i < 2; ++i)
  {
    ZavedInstanceRequest locRequest;
    locRequest.myDefinition = ZavedFacade::GetInstance()->GetAgentInstancePrototype();
    locRequest.myCloneFlag = true;
    locCollections[i] = myWorld->CreateInstanceGroup(locRequest);
    ASSERT_NE(locCollections[i], nullptr) << ZavedWorldFixture::Problems();
    locData[i] = locCollections[i]->GetVelmInstance();
    locData[i]->SetName(locNames[i]);
  }
  VelmType* locCommonProps = myWorld->GetMapData()->FindMember("myInstanceData.myPropInstances");
  ASSERT_EQ(locData[0]->GetParent(), locCommonProps);
  ASSERT_TRUE(myWorld->StartWire());
  ASSERT_TRUE(myWorld->AddPointToCurrentWire(locData[0], "bone1"));
  ASSERT_TRUE(myWorld->AddPointToCurrentWire(locData[1], "bone2"));
  ASSERT_TRUE(myWorld->CommitCurrentWire());
  VelmType* locCables = myWorld->GetMapData()->FindMember("myCableData.myCables");
  ASSERT_EQ(locCables->GetNumMembers(), 1);

  // To the single-player document: the data moves, the wire stays.
  ASSERT_TRUE(locContainer->MoveInstanceCollectionToDivision(locCollections[0], 0, 1));
  VelmType* locPlayerProps = myWorld->GetSinglePlayerNamespace().FindInstance(
    "mySinglePlayerData.mySinglePlayerInstanceData.myPropInstances", false);
  ASSERT_NE(locPlayerProps, nullptr);
  EXPECT_EQ(locData[0]->GetParent(), locPlayerProps);
  EXPECT_FALSE(locCommonProps->HasMember(locData[0]));
  EXPECT_EQ(myWorld->GetWires().Count(), 1);
  EXPECT_EQ(locCables->GetNumMembers(), 1);
  EXPECT_EQ(myWorld->GetWiresAttachedTo("A", "bone1").Count(), 1);
  // And back: still there.
  ASSERT_TRUE(locContainer->MoveInstanceCollectionToDivision(locCollections[0], 1, 0));
  EXPECT_EQ(myWorld->GetWires().Count(), 1);
  // Deleted, its data goes and the wire with it.
  ASSERT_TRUE(locContainer->DeleteInstanceCollection(locCollections[0]));
  EXPECT_EQ(myWorld->GetWires().Count(), 0);
  EXPECT_EQ(locCables->GetNumMembers(), 0);
  EXPECT_EQ(myWorld->GetWiresAttachedTo("B", "bone2").Count(), 0);
  // The commands' delete takes a selected prop of the facade's open map and
  // leaves the selection.
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  locFacade->SetOpenWorld(myWorld.get());
  locFacade->SelectObject(locCollections[1], OBJECT_INSTANCE_COLLECTION);
  EXPECT_TRUE(myWorld->GetLink().DeleteSelectedObjects(OBJECT_ALL));
  EXPECT_FALSE(locFacade->IsObjectSelected(locCollections[1], OBJECT_INSTANCE_COLLECTION));
  EXPECT_EQ(locContainer->GetInstanceCollectionsOfType(INSTANCE_TYPE_PROP, INSTANCE_DIVISION_ALL)->Count(), 0);
  EXPECT_EQ(locCommonProps->GetNumMembers(), 0);
  locFacade->SetOpenWorld(nullptr);
}

TEST_F(ZavedWorldTest, TheGroundObjectTakesTheMapsColourMapAndThePropsAskIt)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  // The editor made the one ground object at start-up and the client layer
  // pointed the automatic props at it; without a colour map it is white.
  ZAVP_GameObject_Ground* locGround = ZAVP_GameObject_Ground::GetInstance();
  ASSERT_NE(locGround, nullptr);
  ASSERT_NE(AutoProp::ourGroundColorFunction, nullptr);
  EXPECT_EQ(AutoProp::ourGroundColorFunction(700.0f, 700.0f), 0xFFFFFFFFu);

  // A colour map written by Pillow: the left half one colour, the right
  // half another (columns 0-3 and 4-7 of 8); the places keep clear of the
  // seam.
  Python("from PIL import Image; i = Image.new(\"RGB\", (8, 8), (48, 96, 144)); "
         "i.paste((200, 10, 20), (4, 0, 8, 8)); i.save(\"maps/Demo/AutoPropColorMap.tga\")");
  VelmType* locMember = myWorld->GetMapData()->FindMember("myAutoPropColorMapFile");
  ASSERT_NE(locMember, nullptr);
  locMember->Assign("maps/Demo/AutoPropColorMap.tga");
  myWorld->InitGroundColorMaps();
  EXPECT_EQ(locGround->GetWidth(), 8);
  struct Case
  {
    float myX;
    float myZ;
    uint32_t myColor;
  };
  const Case locCases[] = {
    {10.0f, 10.0f, 0xFF306090u},
    {500.0f, 1500.0f, 0xFF306090u},
    {1000.0f, 10.0f, 0xFFC80A14u},
    {1530.0f, 900.0f, 0xFFC80A14u},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(testing::Message() << c.myX << ", " << c.myZ);
    EXPECT_EQ(locGround->GetColor(c.myX, c.myZ), c.myColor);
    EXPECT_EQ(AutoProp::ourGroundColorFunction(c.myX, c.myZ), c.myColor);
  }
  // A map without a colour map leaves none of those colours behind: the
  // ground is white again.
  locMember->Assign("<empty>");
  EXPECT_TRUE(myWorld->InitGroundColorMaps());
  EXPECT_EQ(locGround->GetWidth(), 513);
  for (const Case& c : locCases)
    EXPECT_EQ(locGround->GetColor(c.myX, c.myZ), 0xFFFFFFFFu) << c.myX << ", " << c.myZ;
}

TEST_F(ZavedWorldTest, ASavesCopiesReplaceTheirTargetsTogetherAndOneThatFailsDropsThemAll)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedFacadeFixture::Write("temp/content/a.dds", "new");
  ZavedFacadeFixture::Write("temp/content/b.dds", "other");
  ZavedFacadeFixture::Write("maps/Demo/DetailTexture.dds", "old");
  std::filesystem::create_directories("maps/Demo/Folder.dds/inside");
  VelmType* locDetail = myWorld->GetMapData()->FindMember("myDetailTextureFile");
  VelmType* locOther = myWorld->GetMapData()->FindMember("myForestMapFile");
  const auto locCopyBoth = [&](const char* anOtherTarget) {
    locDetail->Assign("x");
    locOther->Assign("y");
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    myWorld->BeginSave();
    EXPECT_TRUE(myWorld->CopyPendingFile("temp/content/a.dds", "maps/Demo/DetailTexture.dds", locDetail, true));
    const bool locOtherCopied = myWorld->CopyPendingFile("temp/content/b.dds", anOtherTarget, locOther, true);
    // Until the save ends the targets are as before; a copy reads as it will be.
    EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.dds"), "old");
    KF_File locRead;
    EXPECT_TRUE(locRead.Open("maps/Demo/DetailTexture.dds", KF_File::OPEN_READ));
    EXPECT_EQ(std::string((const char*)locRead.GetBuffer(), locRead.GetSize()), "new");
    locRead.Close();
    return locOtherCopied;
  };
  // Both copies made: they land together and the members name them.
  EXPECT_TRUE(locCopyBoth("maps/Demo/Other.dds"));
  EXPECT_TRUE(myWorld->EndSave(true));
  EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.dds"), "new");
  EXPECT_EQ(ZavReadFile("maps/Demo/Other.dds"), "other");
  EXPECT_STREQ(locDetail->GetValue(), "maps/Demo/DetailTexture.dds");
  // A folder in the second target's place: that copy fails, so the first
  // does not land either, and both members are what they were.
  ZavedFacadeFixture::Write("maps/Demo/DetailTexture.dds", "old");
  EXPECT_FALSE(locCopyBoth("maps/Demo/Folder.dds"));
  EXPECT_FALSE(myWorld->EndSave(true));
  EXPECT_EQ(ZavReadFile("maps/Demo/DetailTexture.dds"), "old");
  EXPECT_STREQ(locDetail->GetValue(), "x");
  EXPECT_STREQ(locOther->GetValue(), "y");
  EXPECT_TRUE(std::filesystem::is_directory("maps/Demo/Folder.dds/inside"));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(15, 44, 5)) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(12, 42, 4)) << ZavedWorldFixture::Problems();
  for (const std::string& locName : ZavListFolder("maps/Demo"))
    EXPECT_NE(locName[0], '.') << "a temporary stayed behind: " << locName;
}

TEST_F(ZavedWorldTest, ACopyThatFillsTheDiskKeepsTheOldFileAndTheMember)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  const std::string locDisk = "maps/Demo/Hires";
  ZavSmallDisk locSmall(locDisk, 64 * 1024);
  if (!locSmall.IsMounted())
    GTEST_SKIP() << "this process may not mount a small file system";
  ZavedFacadeFixture::Write("temp/content/big.dds", std::string(512 * 1024, 'b'));
  ZavedFacadeFixture::Write(locDisk + "/ProcTex0_0.dds", "old");
  VelmType* locMember = myWorld->GetMapData()->FindMember("myDetailTextureFile");
  locMember->Assign("temp/content/big.dds");
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  myWorld->BeginSave();
  EXPECT_FALSE(myWorld->CopyPendingFile("temp/content/big.dds", (locDisk + "/ProcTex0_0.dds").c_str(), locMember,
                                        true));
  // The save does not land with a copy missing.
  EXPECT_FALSE(myWorld->EndSave(true));
  EXPECT_EQ(ZavReadFile(locDisk + "/ProcTex0_0.dds"), "old");
  EXPECT_STREQ(locMember->GetValue(), "temp/content/big.dds");
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(15, 44, 5)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(ZavListFolder(locDisk), std::vector<std::string>{"ProcTex0_0.dds"});
}

namespace
{
  ZavedWorld* locNewWorldWithTrees(const char* aName)
  {
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    return ZavedWorld::CreateNew(locConfig->GetMapEditorConfig(), locConfig->GetInstanceContainerConfig(),
                                 "editordata/zavmap.velmtype", aName, "database/hub.velm", "base", "", "");
  }
}

TEST_F(ZavedWorldTest, AMapOfATreeSetOpensWithAnEmptyForestOfThatSet)
{
  ASSERT_TRUE(ZavedWorldFixture::WriteTreeSetFiles());
  myWorld.reset(locNewWorldWithTrees("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_EQ(myWorld->GetDatabase()->GetLoadedSpeedTreeSets().Count(), 1);
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  ASSERT_NE(locTrees, nullptr);
  ASSERT_EQ(locTrees->myForests.Count(), 1);
  EXPECT_STREQ(locTrees->myForests[0]->myName.GetString(), "base");
  // Room for trees of the set's one type, none of them placed yet.
  ASSERT_GT(locTrees->myForests[0]->myTrees.Count(), 0);
  for (int i = 0; i < locTrees->myForests[0]->myTrees.Count(); ++i)
    EXPECT_TRUE(locTrees->myForests[0]->myTrees[i]->IsParked()) << i;
}

TEST_F(ZavedWorldTest, AMapOfATreeSetWhoseForestsCannotBeBuiltOpensWithTheProblemReported)
{
  // The tree set's compiled form is missing.
  ZavDebugCapture locCapture;
  myWorld.reset(locNewWorldWithTrees("Demo"));
  ASSERT_NE(myWorld, nullptr);
  EXPECT_EQ(ZA3D_SpeedTree::GetInstance()->myForests.Count(), 0);
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(8, 52, 3)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locCapture.CountErrors("Failed to create dummy forest in memory for loaded speed tree sets"), 1);
}

TEST_F(ZavedWorldTest, AFailedForestSaveFailsTheSaveAndKeepsTheOldForest)
{
  ASSERT_TRUE(ZavedWorldFixture::WriteTreeSetFiles());
  myWorld.reset(locNewWorldWithTrees("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  const std::string locForest = ZavReadFile("maps/Demo/speedtreeforest.zek");
  ASSERT_FALSE(locForest.empty());
  // A folder where the forest's document goes: its write fails.
  std::filesystem::remove("maps/Demo/speedtreeforest.velm");
  std::filesystem::create_directories("maps/Demo/speedtreeforest.velm/inside");
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(myWorld->Save("Demo"));
  // The failure is told as a detail of the save's problems.
  EXPECT_NE(ZavedWorldFixture::Problems().find("(12, 54)"), std::string::npos) << ZavedWorldFixture::Problems();
  EXPECT_EQ(ZavReadFile("maps/Demo/speedtreeforest.zek"), locForest);
  EXPECT_TRUE(std::filesystem::is_directory("maps/Demo/speedtreeforest.velm/inside"));
}

TEST_F(ZavedWorldTest, AMapWithoutForestsSavesItsFoldersAndTheEmptyForestDocument)
{
  ZavDebugCapture locCapture;
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_NE(ZA3D_SpeedTree::GetInstance(), nullptr);
  ASSERT_EQ(ZA3D_SpeedTree::GetInstance()->myForests.Count(), 0);
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  // Every folder the save fills, the last part of each path too.
  for (const char* locFolder : {"maps/Demo/python", "maps/Demo/Roads", "maps/Demo/SurroundMeshes", "maps/Demo/Hires",
                                "maps/Demo/Hires/LowresRef", "maps/Demo/metadata", "maps/Demo/deploymentareamasks",
                                "cinematics/Demo"})
    EXPECT_TRUE(std::filesystem::is_directory(locFolder)) << locFolder;
  // The forest member names a document that is there: an empty forest list.
  EXPECT_EQ(MapValue("mySpeedTreeForest"), "maps/Demo/speedtreeforest.zek");
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/speedtreeforest.zek"));
  EXPECT_EQ(ZavReadFile("maps/Demo/speedtreeforest.velm"),
            "INCLUDE velm/speedtree.velmtype\r\n\n\r\n\n\r\nSpeedTreeForestList mySpeedTreeForests\r\n{\r\n}\r\n");
  EXPECT_EQ(locCapture.CountErrors("Not set was saved"), 1);
  // A document that cannot be written fails the save, forest or none.
  std::filesystem::remove("maps/Demo/speedtreeforest.velm");
  std::filesystem::create_directories("maps/Demo/speedtreeforest.velm/inside");
  ZavedProblemHandler::GetInstance()->ClearProblems(0);
  EXPECT_FALSE(myWorld->Save("Demo"));
  EXPECT_NE(ZavedWorldFixture::Problems().find("(12, 54)"), std::string::npos) << ZavedWorldFixture::Problems();
}

TEST_F(ZavedWorldTest, GenerateWaterMeshRebuildsOverTheEditorGroundAndNamesTheNewFile)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZA3D_Water* locWater = ZA3D_Water::GetInstance();
  ASSERT_NE(locWater, nullptr);
  // The world answers the rebuild's ground and progress.
  EXPECT_EQ(locWater->GetGroundYObject(), static_cast<ZA3D_WaterGetGroundYObject*>(myWorld.get()));
  EXPECT_EQ(locWater->GetProgressObject(), static_cast<ZA3D_ProgressObject*>(myWorld.get()));
  EXPECT_EQ(1, myFixture.myEvents.Count(ZE_SET_WATER_GIZMO));
  // The ramp of the default heights rises from 0 to 10: the level 5 puts a
  // diagonal shore across the map.
  myWorld->GetLogicalMap()->SetWaterLevel(5.0f);
  ZavedWorldLink locLink(*myWorld);
  locLink.Install();
  ASSERT_TRUE(locLink.HasWater());
  const int locModified = myFixture.myEvents.Count(ZE_MAP_MODIFIED);
  ZavDebugCapture locCapture;
  EXPECT_TRUE(ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(ZavedEnvironmentFunctionInvoker::WATER_MESH,
                                                                        0.0f));
  EXPECT_EQ(0, locCapture.CountErrors("Failed to generate water mesh file"));
  const std::string locTarget =
    std::string(ZavedConfig::GetInstance()->GetTempContentCreationDir()) + "/WaterMesh.txt";
  EXPECT_EQ(MapValue("myWaterData.myWaterMeshFile"), locTarget);
  EXPECT_GT(myFixture.myEvents.Count(ZE_MAP_MODIFIED), locModified);
  int locStatus = -1;
  const std::string locLint = ZavRunCommand("xmllint --noout '" + locTarget + "' 2>&1", &locStatus);
  EXPECT_EQ(0, locStatus) << locLint;
  const std::string locReader =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../../zav/sy_3d/water_check.py")
      .lexically_normal()
      .string();
  const std::string locCounts = ZavRunCommand("/usr/bin/python3 '" + locReader + "' mesh '" + locTarget + "' 2>&1",
                                              &locStatus);
  EXPECT_EQ(0, locStatus) << locCounts;
  const KC_GrowingArray<ZA3D_WaterVertex>& locVerts = locWater->GetMeshVertices();
  ASSERT_GT(locVerts.Count(), 100);
  EXPECT_EQ(locCounts.substr(0, locCounts.find(' ')), std::to_string(locVerts.Count()));
  // Depth from the editor's own ground: (5 - ground) * 0.1 + 0.5 as a byte.
  for (int i = 0; i < locVerts.Count(); i += 97)
  {
    const ZA3D_WaterVertex& v = locVerts[i];
    if (v.myX < 0 || v.myX > 1536 || v.myZ < 0 || v.myZ > 1536)
      continue;
    const float locGround = myWorld->GetHeight(v.myX, v.myZ, false);
    const int locWant = std::clamp(int(((5.0f - locGround) * 0.1f + 0.5f) * 255.0f), 0, 255);
    EXPECT_EQ(locWant, int(v.myColor >> 24)) << v.myX << ", " << v.myZ;
  }
  locLink.Uninstall();
}

TEST_F(ZavedWorldTest, TheCloudAndSunEditsReachTheWorldsLiveObjects)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedWorldLink locLink(*myWorld);
  // The world made both; the link answers from them.
  ASSERT_TRUE(locLink.HasCloudsManager());
  ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance();
  ASSERT_NE(nullptr, ZA3D_Sun::GetInstance());
  const int locLayers = locClouds->GetNumLayers();
  EXPECT_FALSE(locLink.HasCloudSystem(locLayers));
  // Adding inserts a layer at the place asked for and asks for a reload;
  // removing takes it out and deletes it (the leak checker sees one left).
  locLink.AddCloudSystem(0);
  ASSERT_TRUE(locLink.HasCloudSystem(0));
  EXPECT_EQ(locLayers + 1, locClouds->GetNumLayers());
  EXPECT_TRUE(locClouds->myReloadFlag);
  locLink.AddCloudSystem(0);
  locLink.RemoveCloudSystem(0);
  locLink.RemoveCloudSystem(0);
  EXPECT_EQ(locLayers, locClouds->GetNumLayers());
  locLink.RemoveCloudSystem(0);  // nothing there: nothing happens
  // The sky's sun follows the light's direction.
  locLink.SetDirectionalLightDirection(KC_Vector3f(0.0f, -2.0f, 0.0f));
  locLink.UpdateSkySun();
  EXPECT_FLOAT_EQ(-1.0f, ZA3D_Sun::GetInstance()->myDirection.y);
  // A sun recreated from no data has no coin and still its queries' slots.
  locLink.RecreateSun(nullptr);
  EXPECT_EQ(nullptr, ZA3D_Sun::GetInstance()->GetCoin());
}

TEST_F(ZavedWorldTest, TheEnvironmentDialogsChangeTheLiveWaterSettings)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedWorldLink locLink(*myWorld);
  ASSERT_TRUE(locLink.HasWaterSettings());
  // What the map's water data gave, which the colour changes leave alone.
  const float locDeepAlpha = ZA3D_WaterData::ourData.myRefractDeepColor.myA;
  const float locShallowRed = ZA3D_WaterData::ourData.myRefractShallowColor.myR;
  const std::string locMeshFile = ZA3D_WaterData::ourData.myTextureNames[ZA3D_WaterData::TEX_MESH_FILE].GetString();
  locLink.SetWaterColor(ZavedEnvironmentScene::WATER_REFRACT_DEEP_COLOR, 0.1f, 0.2f, 0.3f);
  locLink.SetWaterColor(ZavedEnvironmentScene::WATER_REFLECTED_COLOR_SCALE, 0.7f, 0.8f, 0.9f);
  const ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  EXPECT_EQ(0.1f, D.myRefractDeepColor.myR);
  EXPECT_EQ(0.3f, D.myRefractDeepColor.myB);
  EXPECT_EQ(locDeepAlpha, D.myRefractDeepColor.myA);
  EXPECT_EQ(0.9f, D.myReflectedColorScale[2]);
  EXPECT_EQ(locShallowRed, D.myRefractShallowColor.myR);
  locLink.SetWaterTextureName(12, "effects/water/noise2.tga");
  EXPECT_STREQ("effects/water/noise2.tga", D.myTextureNames[ZA3D_WaterData::TEX_TRAIL_NOISE].GetString());
  ZavDebugCapture locCapture;
  locLink.SetWaterTextureName(13, "maps/other/WaterMesh.txt");
  EXPECT_EQ(1, locCapture.CountErrors("no texture slot 13"));
  EXPECT_EQ(locMeshFile, D.myTextureNames[ZA3D_WaterData::TEX_MESH_FILE].GetString());
  // The level moves the gizmo along.
  locLink.SetWaterLevel(6.5f);
  EXPECT_FLOAT_EQ(6.5f, myWorld->GetLogicalMap()->GetWaterLevel());
  locLink.SetWaterVisible(false);
  locLink.SetWaterVisible(true);
}

TEST_F(ZavedWorldTest, TheEditedWarFilterDataBecomesTheFiltersBaseLook)
{
  myWorld.reset(myFixture.NewWorld("Demo"));
  ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
  ZavedWorldLink locLink(*myWorld);
  ZavTempDir locDir;
  std::ofstream(locDir.File("post.velmtype"), std::ios::binary)
    << "CLASS LinkTestLevels\n{\n\tDECIMAL myR\n\tDECIMAL myG\n\tDECIMAL myB\n}\n\n"
       "CLASS LinkTestPostEffect\n{\n\tDECIMAL myStrength\n\tDECIMAL mySaturation\n\tLinkTestLevels myLevels\n"
       "\tDECIMAL myLevelsLow\n\tDECIMAL myLevelsHigh\n\tDECIMAL myNoise\n}\n";
  std::ofstream(locDir.File("post.velm"), std::ios::binary)
    << "INCLUDE " + locDir.File("post.velmtype") +
         "\n\nLinkTestPostEffect myLowendPostEffectData\n{\n\tmyStrength 0.6\n\tmySaturation 1.5\n"
       "\tmyLevels\n\t{\n\t\tmyR 0.5\n\t\tmyG 1.25\n\t\tmyB 2\n\t}\n\tmyLevelsLow 30\n\tmyLevelsHigh 200\n"
       "\tmyNoise 0.4\n}\n";
  VelmNameSpace locSpace;
  VelmTypeManager locTypes;
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, locDir.File("post.velm").c_str(), &locTypes, nullptr));
  VelmType* locData = locSpace.FindInstance("myLowendPostEffectData", true);
  ASSERT_NE(locData, nullptr);
  // The editor's 3D front end made the war filter; the edit reaches it at once.
  ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance();
  ASSERT_NE(locFilter, nullptr);
  ASSERT_TRUE(locLink.HasWarFilter());
  locLink.SetLowendPostEffect(locData);
  const ZA3D_WarFilterData& b = locFilter->GetBaseData();
  const float locGot[8] = {b.myStrength,    b.mySaturation, b.myLevels.myR, b.myLevels.myG,
                           b.myLevels.myB, b.myLevelsLow,  b.myLevelsHigh, b.myNoise};
  const float locWant[8] = {0.6f, 1.5f, 0.5f, 1.25f, 2.0f, 30.0f, 200.0f, 0.4f};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(locGot[i], locWant[i], 1e-5f) << "field " << i;
  EXPECT_NEAR(locFilter->GetCurrentData().myLevelsLow, 30.0f, 1e-5f);
}
