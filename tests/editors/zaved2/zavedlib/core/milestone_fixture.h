// The first milestone's map "M1" (513 x 513) made from nothing through the
// facade, headless: generated terrain, a generated and painted ground
// texture, a water dip with a bridge, two buildings with doors, three trees
// on one spot and a road laid with the road tool; saved and loaded again,
// ready to compile. Shared by the milestone's tests and the compile's
// benchmark.
#pragma once

#include "zavedfacade.h"
#include "commandmanager.h"
#include "instancecontainer.h"
#include "kc_stringutils.h"
#include "kr_mainobject.h"
#include "modelinstance.h"
#include "road.h"
#include "roadeditor.h"
#include "roadtool.h"
#include "sy3d_rep.h"
#include "za3d_maskrenderer.h"
#include "ifinalizer.h"
#include "zavedproblemhandler.h"
#include "maskedittool.h"
#include "velmtype.h"
#include "terraingenerationtool.h"
#include "../tools/terraingen/terraingen_testsupport.h"
#include "zavedmap.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "../tools/groundtexture/groundtexture_fixture.h"
#include "../finalizers/databasestep_fixture.h"
#include "../finalizers/buildings_fixture.h"
#include "../finalizers/mapsteps_fixture.h"
#include "../finalizers/roadheights_fixture.h"
#include "../roads/road_fixture.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace milestone
{
  // Stands in for the trees' step: succeeds with the open world.
  class TreeStepStandIn : public IFinalizer
  {
  public:
    TreeStepStandIn() : IFinalizer(nullptr, "SPEED_TREE") {}
    bool Finalize(const char*, EDC_IProgress*) override { return CheckWorld(20); }
    KC_String GetName() const override { return "SpeedTree finalizer"; }
    KC_String GetDescription() const override { return "Stands in for the trees' step."; }
    KC_String GetSkipWarning() const override { return "Warning: Shadows on forest objects will be incorrect!"; }
  };

  struct SavedMask : MaskEditCallback
  {
    void OnMaskSaved(const char* aPath) override { myPaths.push_back(aPath); }
    void OnMaskNotSaved() override {}
    std::vector<std::string> myPaths;
  };

  // The water: height samples of columns 333..433 and rows 333..400 (x and
  // z 999..1299 and 999..1200) dug down to 0, the water level above them.
  constexpr int ourDip[4] = {333, 333, 433, 400};
  constexpr float ourWaterLevel = 2.0f;
  // The bridge over the dip's middle: its place (x, z) and its box's
  // corners around it (x0, z0, x1, z1), from 1 to 3 units over the water.
  constexpr float ourBridge[2] = {1150.0f, 1100.0f};
  constexpr float ourBridgeBox[4] = {-50.0f, -15.0f, 50.0f, 15.0f};
  const char* const ourBridgeFile = "props/bridges/bridge.lwo";
  // The road's waypoints.
  constexpr float ourRoad[4][2] = {{250, 300}, {550, 340}, {850, 300}, {1150, 340}};

  // The bridge: a prop whose rep's main object is the box, placed where the
  // map data puts the prop (the tests have no models to load).
  class BridgeProp : public ModelInstance
  {
  public:
    BridgeProp(ZavedWorld* aWorld, VelmType* aData) : ModelInstance(aWorld, aData)
    {
      SetVisible(true);
      KR_MainObject locSource;
      locSource.myMatrix = KC_Matrix44::Identity();
      locSource.myMatrix(3, 0) = Coordinate(aData, "myPosition.myX");
      locSource.myMatrix(3, 2) = Coordinate(aData, "myPosition.myZ");
      myRep = new SY3D_Rep();
      myRep->myMainObject = ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(ourBridgeFile, &locSource);
      myModelName = "props/bridges/bridge.krb";
    }
    bool GetModelData(ZavedDatabase*, KC_String& aModel, KC_String&, KC_String&, KC_String&) override
    {
      aModel = myModelName;
      return true;
    }
    bool ReInit(ZavedDatabase*, bool, bool) override { return true; }
    static float Coordinate(VelmType* aData, const char* aMember)
    {
      const VelmType* locMember = aData->FindMember(aMember);
      return locMember && locMember->GetValue() ? float(KC_AtoF(locMember->GetValue())) : 0.0f;
    }
    void SubDraw(ZavedRender*) override {}
    bool GetLabelFlag() const override { return false; }
  };

  inline Instance* CreateProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase, bool anInitFlag)
  {
    const char* locType = aData ? aData->GetMemberValue("myType", true) : nullptr;
    if (locType && VelmType::StripQuotes(locType) == KC_String("bridge"))
      return new BridgeProp(aWorld, aData);
    return mapsteps::CreateProbeProp(aWorld, aData, aDatabase, anInitFlag);
  }

  // The bridge's box as a LightWave object, written by the mask renderer
  // tests' independent writer; empty when written.
  inline std::string WriteBridgeBox()
  {
    std::filesystem::create_directories("props/bridges");
    int locStatus = -1;
    const std::string locOut = ZavRunCommand(
      std::string("/usr/bin/python3 ") + getenv("ZAV_TEST_SOURCE_DIR") + "/zav/sy_3d/maskrenderer_check.py box " +
        ourBridgeFile + " " + std::to_string(ourBridgeBox[0]) + " " + std::to_string(ourWaterLevel + 1.0f) + " " +
        std::to_string(ourBridgeBox[1]) + " " + std::to_string(ourBridgeBox[2]) + " " +
        std::to_string(ourWaterLevel + 3.0f) + " " + std::to_string(ourBridgeBox[3]) + " 2>&1",
      &locStatus);
    return locStatus == 0 ? std::string() : locOut;
  }

  class MilestoneFixture : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld(Props() + Tiles(), Layers()));
      ASSERT_TRUE(AddGroundTextureTypes());
      // The type databases and what the database step reads and writes.
      ASSERT_TRUE(databasestep::Configure("maps/M1/M1.zek"));
      ASSERT_TRUE(AddBuildingsAndTrees());
      ASSERT_TRUE(AddRoadTypes());
      // The terrain generation's pass and stack prototypes.
      const std::string locTemplates = "editordata/zaved/velmtype/zavedtemplates.velmtype";
      ZavedFacadeFixture::Write(locTemplates, std::string(TerrainGenerationPassTypes()) +
                                                "SCRIPTCLASS TerrainGenerationStack\n{\n\tTerrainGenerationPass\n}\n\n" +
                                                ZavReadFile(locTemplates));
      ASSERT_TRUE(ZavedWorldFixture::Patch(locTemplates, "CLASS MetaDataPrototypes\n{\n",
                                           "CLASS MetaDataPrototypes\n{\n"
                                           "\tTerrainGenerationPass myTerrainGenerationPassPrototype\n"
                                           "\tTerrainGenerationStack myTerrainGenerationStackPrototype\n"));
      // The commander AI's map resolutions.
      ZavedFacadeFixture::Write("commanderai/constants.velmtype",
                                "CLASS AIConstants\n{\n\tNUMBER myScoutMapResolution 0\n"
                                "\tNUMBER myInfluenceMapResolution 0\n}\n");
      ZavedFacadeFixture::Write("commanderai/constants.velm",
                                "INCLUDE commanderai/constants.velmtype\n\nAIConstants Constants\n{\n"
                                "\tmyScoutMapResolution 64\n\tmyInfluenceMapResolution 32\n}\n");
      // The extensions the map tracker ships as they are (its line reader
      // ends lines at CR LF).
      ZavedFacadeFixture::Write("editordata/zaved/zavedtracker_asis.txt",
                                "raw\r\ntxt\r\np3f\r\np3b\r\nini\r\nnnn\r\ndat\r\n");
      // The terrain renderer's surfaces and default textures, and the record
      // device the editor renders on (its pictures are blank).
      mapsteps::WriteTerrainFiles();
      for (const char* locSurface : {"surfaces/game/speedtree.sur", "surfaces/game/speedtree_editors.sur"})
        ZavedFacadeFixture::Write(locSurface, mapsteps::TrunkSurfaceVersion2());
      ASSERT_EQ(WriteBridgeBox(), "");
      ASSERT_TRUE(mapsteps::RecordRender::Start());
      ASSERT_TRUE(myFixture.StartEditor());
      // The props are instances of the editor's container without models;
      // the bridge's rep holds a box read from a LightWave file.
      myOldCreator = InstanceContainer::GetInstanceCreator(INSTANCE_TYPE_PROP);
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, &CreateProp);
      ASSERT_TRUE(Facade()->CreateCommandManager());
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        Facade()->SetCurrentTool(nullptr);
      myFixture.StopEditor();
      InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, myOldCreator);
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
    }
    // The ground texture's 8 x 8 tiles, each generated at 512 x 512.
    static std::string Tiles()
    {
      std::string locTiles = "\tmyMapTiles\n\t{\n";
      for (int t = 0; t < 64; ++t)
        locTiles += "\t\tTile myTile" + std::to_string(t) + "\n\t\t{\n\t\t\tmyMaxResolution 512\n\t\t}\n";
      return locTiles + "\t}\n";
    }
    // Two buildings with doors and three trees on one spot, in the map
    // prototype's instance list (the play area is 100..1400 by 200..1300).
    static std::string Props()
    {
      struct Placed
      {
        const char* myName;
        const char* myType;
        float myX, myZ;
      };
      const Placed locProps[] = {{"bunkerA", "bunker", 400, 500}, {"bunkerB", "bunker", 900, 800},
                                 {"oakA", "oak_tree", 700, 1000}, {"oakB", "oak_tree", 700, 1000},
                                 {"oakC", "oak_tree", 700, 1000}, {"bridgeA", "bridge", ourBridge[0], ourBridge[1]}};
      std::ostringstream s;
      s << "\tmyInstanceData\n\t{\n\t\tmyPropInstances\n\t\t{\n";
      for (const Placed& p : locProps)
        s << "\t\t\tZavedPropInstance " << p.myName << "\n\t\t\t{\n\t\t\t\tmyType " << p.myType
          << "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " << p.myX << "\n\t\t\t\t\tmyZ " << p.myZ
          << "\n\t\t\t\t}\n\t\t\t}\n";
      s << "\t\t}\n\t}\n";
      return s.str();
    }

    // The building and tree types with their physics model and door slots.
    static bool AddBuildingsAndTrees()
    {
      ZavedFacadeFixture::Write("physics/types.velmtype", buildingtest::PhysicsTypes());
      ZavedFacadeFixture::Write("physics/bunker.velm",
                                buildingtest::PhysicsModel(buildingtest::Box(0, 0, 0, 10, 6, 0, "")));
      ZavedFacadeFixture::Write("slots/bunker.slot",
                                "LoadScene bunker\r\n" + buildingtest::SlotEntry("Door", 0, 0, -8));
      return ZavedWorldFixture::Patch("xed/xprop.velmtype", "\tFILE mySlotFile\n",
                                      "\tFILE mySlotFile\n\tFILE myPhysModel\n\tDECIMAL mySpeedTreeRadius 0\n"
                                      "\tDECIMAL mySpeedTreeHeight 0\n") &&
             ZavedWorldFixture::Patch("database/propsdatabase.velm", "XPropTypeList myPropTypes\n{\n",
                                      "XPropTypeList myPropTypes\n{\n" +
                                        buildingtest::PropType("bunker", "physics/bunker.zek", "slots/bunker.slot") +
                                        "\tXPropType oak_tree\n\t{\n\t\tmyVisualModel trees\\oak.spt\n"
                                        "\t\tmyCreatesForestFlag 1\n\t\tmySpeedTreeRadius 4\n\t}\n"
                                        "\tXPropType bridge\n\t{\n\t\tmyVisualModel props\\bridges\\bridge.krb\n"
                                        "\t\tmySlotFile slots/bridge.slot\n\t}\n") &&
             (ZavedFacadeFixture::Write("slots/bridge.slot", "LoadScene bridge\r\n"), true);
    }

    // The road system's types in the map's type file, the metadata's road
    // lists, the map data's road entries and the road tool's prototypes
    // (roads 10 wide that keep the ground as it is).
    static bool AddRoadTypes()
    {
      const std::string locTypes = "editordata/zavmap.velmtype";
      ZavedFacadeFixture::Write(locTypes, std::string(roadtest::Types()) + "\n" + ZavReadFile(locTypes));
      return ZavedWorldFixture::Patch(locTypes, "CLASS ZavedMetaData\n{\n",
                                      "CLASS ZavedMetaData\n{\n\tSplineList mySplines\n"
                                      "\tIntersectionList myRoadIntersections\n"
                                      "\tImportedRoadList myImportedRoadModels\n") &&
             ZavedWorldFixture::Patch(locTypes, "\tTEXT mySpeedTreeSet\n",
                                      "\tTEXT mySpeedTreeSet\n\tSpecMeshList mySpecMeshes\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype",
                                      "CLASS MetaDataPrototypes\n{\n",
                                      "CLASS MetaDataPrototypes\n{\n\tZavedSpline mySplinePrototype\n"
                                      "\tZavedSplineWayPoint mySplineWayPointPrototype\n"
                                      "\tZavSpecMesh mySpecMeshPrototype\n") &&
             ZavedWorldFixture::Patch("editordata/zaved/prototypes.velm", "MetaDataPrototypes myMetaDataPrototypes\n{\n",
                                      "MetaDataPrototypes myMetaDataPrototypes\n{\n\tmySplinePrototype\n\t{\n"
                                      "\t\tmyWidth 10\n\t\tmyGenerateMeshFlag TRUE\n"
                                      "\t\tmyFlattenHeightMapFlag FALSE\n\t}\n");
    }

    // Two ground layers: grass everywhere under a rock layer on the left
    // half (its mask an override of the test's own).
    static std::string Layers()
    {
      auto locLayer = [](const char* aName, const char* aTexture, const char* someExtras) {
        return std::string("\t\t\tLayer ") + aName + "\n\t\t\t{\n\t\t\t\tmyName " + aName + "\n" + someExtras +
               "\t\t\t\tmyGeneratedMaskDirtyFlag TRUE\n\t\t\t\tmySurface\n\t\t\t\t{\n"
               "\t\t\t\t\tmyMaterialID " + aName + "\n\t\t\t\t\tmyTexture " + aTexture + "\n\t\t\t\t}\n\t\t\t}\n";
      };
      return "\t\tmyLayers\n\t\t{\n" + locLayer("grass", "src/grass.tga", "") +
             locLayer("rock", "src/rock.tga", "\t\t\t\tmyMaskOverride src/rock_mask.tga\n") + "\t\t}\n";
    }

    // The members the ground texture generation reads and writes, added to
    // the editor tests' map and metadata classes.
    static bool AddGroundTextureTypes()
    {
      const std::string locTypes = "editordata/zavmap.velmtype";
      return ZavedWorldFixture::Patch(
               locTypes, "CLASS Surface\n{\n",
               "CLASS Tint\n{\n\tNUMBER myR 0\n\tNUMBER myG 0\n\tNUMBER myB 0\n}\n\n"
               "CLASS LayerMask\n{\n\tDECIMAL myOpacity 1\n}\n\n"
               "CLASS ZavedTileBlendmap\n{\n\tFILE myBlendMapFile\n\tNUMBER myLeft 0\n\tNUMBER myRight 0\n"
               "\tNUMBER myTop 0\n\tNUMBER myBottom 0\n}\n\nSCRIPTCLASS TileBlendmaps\n{\n\tZavedTileBlendmap\n}\n\n"
               "CLASS SoftShadows\n{\n\tTEXT myEnabledFlag FALSE\n}\n\n"
               "CLASS SunSettings\n{\n\tNUMBER myShadowDetail 0\n\tDECIMAL myShadowSoftness 0.5\n"
               "\tDECIMAL myShadowStretch 2\n\tNUMBER myGroundOverrideDirCol 0\n\tNUMBER myGroundOverrideAmbCol 0\n"
               "\tNUMBER myGroundOverrideElevation 0\n\tTint myGroundDirectionalColor\n\tTint myGroundAmbientColor\n"
               "\tNUMBER myGroundElevation 0\n\tSoftShadows mySoftShadowsSettings\n"
               "\tDECIMAL myOverbrightFactor 1.5\n\tDECIMAL myOverbrightFactorCap 2\n}\n\n"
               "CLASS Surface\n{\n\tTEXT myUseTextureFlag TRUE\n\tFILE myTexture\n\tDECIMAL myTextureIntensity 1\n"
               "\tDECIMAL myBrightnessModifier 0\n\tTint myTextureColorTint\n\tDECIMAL myTextureXScaleFactor 16\n"
               "\tDECIMAL myTextureYScaleFactor 16\n\tTEXT myTileTextureFlag TRUE\n\tTEXT myDontUseSideSplattingFlag TRUE\n"
               "\tNUMBER mySideSplattingDir 0\n\tFILE myNormalMap\n\tTEXT myUseNormalMapFlag FALSE\n") &&
             ZavedWorldFixture::Patch(locTypes, "CLASS Layer\n{\n",
                                      "CLASS Layer\n{\n\tTEXT myEnabledFlag TRUE\n\tTEXT myEnabledInPlayAreaFlag TRUE\n"
                                      "\tTEXT myEnabledInSurroundFlag FALSE\n\tLayerMask myMask\n\tFILE myGeneratedMask\n"
                                      "\tFILE myGeneratedSurroundMask\n") &&
             ZavedWorldFixture::Patch(locTypes, "CLASS ZavedMetaData\n{\n",
                                      "CLASS ZavedMetaData\n{\n\tFILE myGeneratedBlendedMap\n"
                                      "\tFILE myGeneratedBlendedSurroundMap\n\tFILE myGeneratedShadedMap\n"
                                      "\tFILE myGeneratedShadedSurroundMap\n\tFILE myCachedTextureMap512\n"
                                      "\tTileBlendmaps myZavedTileBlendmaps\n\tSunSettings mySunSettings\n"
                                      "\tFILE myGeneratedShadowMap\n\tFILE myGeneratedShadowSurroundMap\n") &&
             ZavedWorldFixture::Patch(locTypes, "\tNUMBER myIsLockedTile 0\n",
                                      "\tNUMBER myIsLockedTile 0\n\tNUMBER myMaxResolution 1024\n") &&
             ZavedWorldFixture::Patch(locTypes, "\tTEXT mySpeedTreeSet\n",
                                      "\tTEXT mySpeedTreeSet\n\tFILE myGroundLowResTextureFile\n\tFILE myGroundColorMapDDS\n"
                                      "\tFILE myDetailMapFile\n\tFILE myDetailMapFile2\n\tFILE myHighendDetailMapFile1\n"
                                      "\tFILE myHighendDetailMapFile2\n\tFILE myHighendDetailMapFile3\n");
    }

    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    static ZavedWorld* World() { return Facade()->GetRenderer()->GetWorld(); }

    // The archive's check by the independent readers; empty when it passes.
    std::string CheckArchive(const std::string& aMapName)
    {
      const std::string locScript = std::string(getenv("ZAV_TEST_SOURCE_DIR")) +
                                    "/editors/zaved2/zavedlib/core/compiled_map_check.py";
      const std::string locArchive = std::string(ZavedFacade::GetDownloadedMapsFolder()) + aMapName + ".sdf";
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locScript + "' '" + locArchive + "' 'maps/" +
                                                 aMapName + "/" + aMapName + "_trackedByZaved.txt' 2>&1",
                                               &locStatus);
      return locStatus == 0 ? std::string() : locOut;
    }

    static std::string Python(const std::string& aScript)
    {
      ZavedFacadeFixture::Write("model.py", aScript);
      int locStatus = -1;
      const std::string locOut = ZavRunCommand("/usr/bin/python3 model.py 2>&1", &locStatus);
      return locStatus == 0 ? std::string() : locOut;
    }

    // The water of the spawn map by the saved heights: a pixel stands for
    // the world point (c, r) x 1536 / 513; where the four height samples
    // around it (3 units apart, x mirrored in the file) lie below the water
    // level it is open water and reads adler32("WATER"), unless it lies
    // under the bridge's box (1 unit in from its edges); where they all lie
    // above, it is no water. The map is read by Pillow and by struct.
    static std::string WaterCheck(const std::string& aSpawnMap)
    {
      std::ostringstream s;
      s << "import sys, zlib, numpy as np\n"
        << "sys.path.insert(0, \"" << getenv("ZAV_TEST_SOURCE_DIR") << "/editors/zaved2/zavedlib/finalizers\")\n"
        << "import hiteffect_check as h\n"
        << "ids = h.read_pillow(\"" << aSpawnMap << "\")\n"
        << "assert (ids == h.read_raw(\"" << aSpawnMap << "\")).all()\n"
        << "W = zlib.adler32(b\"WATER\")\nassert W == 76808580\n"
        << "H = np.fromfile(\"maps/M1/HeightMap.raw\", \"<u2\").reshape(513, 513)[:, ::-1] / 512.0\n"
        << "L = " << ourWaterLevel << "\n"
        << "x = np.arange(513) * 1536.0 / 513\ns0 = np.floor(x / 3).astype(int)\ns1 = np.minimum(s0 + 1, 512)\n"
        << "corners = [H[np.ix_(a, b)] for a in (s0, s1) for b in (s0, s1)]\n"
        << "low = np.logical_and.reduce([k < L for k in corners])\n"
        << "high = np.logical_and.reduce([k > L for k in corners])\n"
        << "X, Z = np.meshgrid(x, x)\n"
        << "b = [" << ourBridge[0] + ourBridgeBox[0] << ", " << ourBridge[1] + ourBridgeBox[1] << ", "
        << ourBridge[0] + ourBridgeBox[2] << ", " << ourBridge[1] + ourBridgeBox[3] << "]\n"
        << "def box(m):\n    return (X > b[0] + m) & (X < b[2] - m) & (Z > b[1] + m) & (Z < b[3] - m)\n"
        << "under, near = box(1), box(-1)\n"
        << "water = ids == W\n"
        << "open_water = low & ~near\n"
        << "assert open_water.sum() > 3000, open_water.sum()\n"
        << "assert water[open_water].all(), (~water & open_water).sum()\n"
        << "assert not water[high].any(), (water & high).sum()\n"
        << "assert (low & under).sum() > 200, (low & under).sum()\n"
        << "assert not water[under].any(), (water & under).sum()\n";
      return s.str();
    }

    // The open map's heights as they are in memory (513 x 513 samples).
    static std::string HeightMap()
    {
      const ZavedMap* locMap = World()->GetLogicalMap();
      return std::string((const char*)locMap->GetHeightMap(), 513u * 513u * 2u);
    }

    // "M1" made through the facade, saved and loaded again, ready to
    // compile (the trees' step stood in for).
    void MakeM1()
    {
      ASSERT_TRUE(Facade()->CreateNewMission("M1", "autumn", "", "", false, false)) << ZavedWorldFixture::Problems();
      // Terrain: one midpoint-displacement pass over a cleared map, seeded.
      TerrainGenerationTool* locTerrain = Facade()->GetTerrainGenerationTool();
      ASSERT_NE(locTerrain, nullptr);
      TerrainGenerationPass locPass;
      locPass.myActivePass = TerrainGenerationPass::MIDPOINT_DISPLACEMENT;
      locPass.myClearHeightmapFlag = true;
      locTerrain->AddPass(locPass);
      locTerrain->SetSeed(4711);
      ASSERT_TRUE(Facade()->RegenerateTerrain()) << ZavedWorldFixture::Problems();
      const std::string locHeights = HeightMap();
      ASSERT_EQ(locHeights.size(), 513u * 513u * 2u);

      // Ground texture: the layers' masks, blends and tiles, from textures and
      // a mask that Pillow draws.
      std::filesystem::create_directories("src");
      std::filesystem::create_directories("temp/content");
      ASSERT_EQ(Python("import numpy as np\nfrom PIL import Image\n"
                       "y, x = np.mgrid[0:64, 0:64]\n"
                       "g = np.dstack([40 + x, 120 + y, 30 + 0 * x]).astype(np.uint8)\n"
                       "Image.fromarray(g).save(\"src/grass.tga\")\n"
                       "r = np.dstack([110 + y, 105 + x, 100 + 0 * x]).astype(np.uint8)\n"
                       "Image.fromarray(r).save(\"src/rock.tga\")\n"
                       "m = np.zeros((512, 512), np.uint8)\nm[:, :256] = 255\n"
                       "Image.fromarray(m).save(\"src/rock_mask.tga\")\n"),
                "");
      {
        GroundTextureErrors locErrors;
        GroundSplitGrid locAll;
        memset(locAll, 1, sizeof(locAll));
        Facade()->GetGroundTextureGenerationTool()->SetSelection(locAll);
        ASSERT_TRUE(Facade()->RunGroundTextureGeneration()) << locErrors.myText << ZavedWorldFixture::Problems();
      }

      // Painting: a stroke of the mask tool on the rock layer's mask where it
      // had none, saved beside it, then the ground made again with it.
      Facade()->GetRenderer()->SetCameraPosition(KC_Vector3f(400.0f, 300.0f, 700.0f));
      const float locAngles[2] = {1.5f, 0.0f};
      Facade()->GetRenderer()->SetCameraAngles(locAngles);
      SavedMask locSaved;
      ASSERT_TRUE(Facade()->EditMask("src/rock_mask.tga", nullptr, 1, &locSaved));
      Facade()->SelectToolById(56);
      Facade()->OnMouseMove(0.5f, 0.5f, false, false, false);
      Facade()->OnLeftButtonDown(0.5f, 0.5f, false, false, false);
      Facade()->OnLeftButtonUp(0.5f, 0.5f, false, false, false);
      ASSERT_TRUE(Facade()->GetMaskEditTool()->IsModified());
      ASSERT_TRUE(Facade()->GetMaskEditTool()->Save());
      ASSERT_EQ(locSaved.myPaths.size(), 1u);
      ASSERT_EQ(Python("import numpy as np\nfrom PIL import Image\n"
                       "m = np.asarray(Image.open(\"" + locSaved.myPaths[0] + "\"))\n"
                       "s = np.asarray(Image.open(\"src/rock_mask.tga\"))\n"
                       "assert m.shape == s.shape, (m.shape, s.shape)\n"
                       "assert (m >= s).all() and (m > s).sum() > 50, (m > s).sum()\n"),
                "");
      VelmType* locRock = World()->GetMetadataVelm()->FindMember("myLayers")->FindMember("rock");
      ASSERT_NE(locRock, nullptr);
      ASSERT_TRUE(locRock->FindMember("myMaskOverride")->Assign(locSaved.myPaths[0].c_str()));
      ASSERT_TRUE(locRock->FindMember("myGeneratedMaskDirtyFlag")->Assign("TRUE"));
      Facade()->SelectToolById(50);
      {
        GroundTextureErrors locErrors;
        ASSERT_TRUE(Facade()->RunGroundTextureGeneration()) << locErrors.myText << ZavedWorldFixture::Problems();
      }

      // Water: a dip dug into the ground, the environment's water level over it.
      {
        uint16_t* locGround = World()->GetLogicalMap()->GetHeightMapForEditing();
        for (int r = ourDip[1]; r <= ourDip[3]; ++r)
          for (int c = ourDip[0]; c <= ourDip[2]; ++c)
            locGround[r * 513 + c] = 0;
        ASSERT_TRUE(World()->GetMapData()->FindMember("myEnvironment.myWaterLevel")->Assign(
          std::to_string(ourWaterLevel).c_str()));
        World()->GetLogicalMap()->SetWaterLevel(ourWaterLevel);
      }
      // A road of four waypoints laid with the road tool as its clicks do.
      Facade()->SelectToolById(RoadTool::TOOL_ID);
      RoadTool* locRoadTool = Facade()->GetRoadTool();
      ASSERT_NE(locRoadTool, nullptr);
      locRoadTool->StartNewRoad();
      Road* locRoad = locRoadTool->GetCurrentRoad();
      ASSERT_NE(locRoad, nullptr);
      for (const auto& p : ourRoad)
      {
        // The trailing waypoint follows the pointer, the click fixes one there.
        const KC_Vector3f locGround(p[0], World()->GetHeight(p[0], p[1], false), p[1]);
        locRoad->MoveWayPoint(int(locRoad->GetNumWayPoints()) - 1, locGround);
        ASSERT_TRUE(locRoad->InsertWayPoint(int(locRoad->GetNumWayPoints()) - 1, locGround));
      }
      locRoadTool->FinishRoad();
      Facade()->SelectToolById(50);
      ASSERT_EQ(RoadEditor::GetInstance()->GetNumRoads(), 1);
      ASSERT_EQ(locRoad->GetNumWayPoints(), 4u);
      for (int i = 0; i < 4; ++i)
      {
        const KC_Vector3f locPoint = locRoad->GetWayPointPosition(i);
        EXPECT_FLOAT_EQ(locPoint.x, ourRoad[i][0]) << i;
        EXPECT_FLOAT_EQ(locPoint.z, ourRoad[i][1]) << i;
      }
      EXPECT_FLOAT_EQ(locRoad->GetWidth(), 10.0f);
      EXPECT_FALSE(locRoad->GetFlag("myFlattenHeightMapFlag"));

      // Edits made since the terrain was generated are saved too.
      const std::string locEdited = HeightMap();
      ASSERT_NE(locEdited, locHeights);
      ASSERT_TRUE(Facade()->SaveMission("maps/M1/M1.velm")) << ZavedWorldFixture::Problems();
      ASSERT_TRUE(Facade()->LoadMission("maps/M1/M1.velm", false)) << ZavedWorldFixture::Problems();
      EXPECT_EQ(HeightMap(), locEdited) << "the edited terrain comes back from the saved map";
      // The record device reads no tree surfaces, so the trees' step, tested on
      // the device-less renderer of its own tests, is stood in for here.
      ASSERT_TRUE(Facade()->ReplaceFinalizer(4, new TreeStepStandIn));
    }

    ZavedWorldFixture myFixture;
    InstanceCreator myOldCreator = nullptr;
  };
}
