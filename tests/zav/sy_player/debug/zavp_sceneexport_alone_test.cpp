// The scene export on the recording device: two scripted clicks pick the
// centre and the corner over a sloped map with two buildings and four props,
// and the export folder then holds the information text, the terrain grid
// (checked vertex by vertex by a Python walker of the LWO2 chunks), the
// buildings and fixed props in the area numbered by the running counter, six
// blank sky faces and no DDS file, and the scene with its five null objects;
// the outside LightWave reader opens every object and the scene. Besides: a
// right click cancels with nothing written, a name that is not one folder is
// refused, a second export is refused while one runs, a folder that cannot be
// made fails with "Bad directory!", and an area larger than 16-bit indices
// writes no terrain.
#include "zavp_sceneexport.h"

#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kc_systempaths.h"
#include "kc_vector3f.h"
#include "kf_lwoobject.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_expvariabletable.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"
#include "kr_savelwo.h"
#include "kr_templateobject.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_player.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_buildingtype.h"
#include "zavo_proptype.h"
#include "zavp_clientunitfixture.h"
#include "zavp_prop.h"
#include "zavp_propcontainer.h"
#include "zavp_specmeshcontainer.h"
#include "zavp_specmeshmap.h"
#include "za3d_speedtreeforest.h"
#include "za3d_speedtreewrapper.h"
#include "sycotest.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  constexpr int SCREEN_W = 640;
  constexpr int SCREEN_H = 480;

  std::string locSource()
  {
    const char* s = getenv("ZAV_TEST_SOURCE_DIR");
    return s ? s : "tests";
  }

  // The chunk walker on the system's Python, the one with numpy.
  std::string locWalker() { return "/usr/bin/python3 '" + locSource() + "/zav/sy_player/debug/lwo_chunks.py'"; }

  std::string locRead(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }

  long locNumberAfter(const std::string& aText, const std::string& aLabel)
  {
    std::smatch locMatch;
    if (std::regex_search(aText, locMatch, std::regex(aLabel + "[^0-9]*([0-9]+)")))
      return std::stol(locMatch[1]);
    return -1;
  }

  int locCount(const std::string& aText, const std::string& aPart)
  {
    int n = 0;
    for (size_t p = aText.find(aPart); p != std::string::npos; p = aText.find(aPart, p + 1))
      ++n;
    return n;
  }

  // A sloped map that differs along both axes, and the same for the Python
  // check.
  uint16_t locHeight(int aColumn, int aRow) { return uint16_t(((aColumn * 37 + aRow * 101) % 2048) * 8); }
  const char* const locHeightExpression = "((c * 37 + r * 101) % 2048) * 8";

  // The recording device behind the Direct3D 10 renderer.
  class RecordRender : public KR_RenderD3D10
  {
  public:
    static RecordRender* Make()
    {
      ourExternalWindowFlag = false;
      ourRenderWindow = nullptr;
      RecordRender* locRender = new RecordRender();
      ourInstance = locRender;
      KR_ExpVariableTable::Create();
      return locRender;
    }
  };

  struct EmptyWorld : public SY3D_World
  {
    bool Init(const WorldInitParams&, const Zek*) override { return true; }
    void Render() override {}
  };

  struct Front : public SY3D_Render
  {
    SY3D_World* MakeWorld() override { return new EmptyWorld(); }
  };

  class HouseType : public ZAVO_BuildingType
  {
  public:
    HouseType() : ZAVO_BuildingType(1234)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };

  class CrateType : public ZAVO_PropType
  {
  public:
    CrateType() : ZAVO_PropType(KC_Adler32Hash("crate")) { myHalfExtents = KC_Vector3f(1.0f, 1.0f, 1.0f); }
  };

  std::string ourModelPath;

  SY3D_Rep* locModelAt(const KC_Vector3f& aPosition)
  {
    SY3D_Rep* r = new SY3D_Rep();
    r->myMainObject = KR_MainObject::Create(ourModelPath.c_str());
    if (r->myMainObject)
    {
      r->myMainObject->myMatrix(3, 0) = aPosition.x;
      r->myMainObject->myMatrix(3, 1) = aPosition.y;
      r->myMainObject->myMatrix(3, 2) = aPosition.z;
      ++KR_Render::ourFrameCount;
      r->myMainObject->Update(0);
    }
    return r;
  }

  SY3D_Rep* locPropVisual(const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&, const Zek*)
  {
    return locModelAt(aPosition);
  }

  // The special meshes with the test's model: roads and surround meshes.
  class ModelSpecMeshes : public ZAVP_SpecMeshContainer
  {
  public:
    ModelSpecMeshes() : ZAVP_SpecMeshContainer(nullptr, nullptr) {}

  protected:
    SY3D_Rep* CreateRoad(const SY3D_ModelParamList&, const KC_Vector3f& aPosition, const KC_Matrix33&) override
    {
      SY3D_Rep* r = locModelAt(aPosition);
      r->myKind = SY3D_Rep::KIND_ROAD;
      return r;
    }
    SY3D_Rep* CreateSurroundMesh(const char*, const KC_Vector3f& aPosition, const KC_Matrix33&) override
    {
      SY3D_Rep* r = locModelAt(aPosition);
      r->myKind = SY3D_Rep::KIND_SURROUNDMESH;
      return r;
    }
  };

  std::string locSpecMesh(const char* aName, const char* aType, float anX, float aZ)
  {
    return std::string("\t\tSpecMesh ") + aName + "\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX " +
           std::to_string(anX) + "\n\t\t\t\tmyY 10\n\t\t\t\tmyZ " + std::to_string(aZ) +
           "\n\t\t\t}\n\t\t\tmyDirection\n\t\t\t{\n\t\t\t\tx 1\n\t\t\t}\n\t\t\tmyModel \"road.krb\"\n"
           "\t\t\tmyType \"" + aType + "\"\n\t\t}\n";
  }

  // One frame of the scripted mouse: where it is (pixels) and the clicks.
  struct Frame
  {
    float myX, myY;
    bool myLeft, myRight;
  };
  std::vector<Frame> ourFrames;
  size_t ourFrame = 0;

  bool locScriptedMouse(float (&aPixels)[2], bool& aLeft, bool& aRight)
  {
    const Frame& f = ourFrames[ourFrame < ourFrames.size() ? ourFrame : ourFrames.size() - 1];
    aPixels[0] = f.myX;
    aPixels[1] = f.myY;
    aLeft = ourFrame < ourFrames.size() && f.myLeft;
    aRight = ourFrame < ourFrames.size() && f.myRight;
    return true;
  }

  // Straight down onto the world point (x, z) = the pixel position.
  bool locDownRay(const float (&aPixels)[2], KC_Vector3f& aFrom, KC_Vector3f& aDirection)
  {
    aFrom = KC_Vector3f(aPixels[0], 1000.0f, aPixels[1]);
    aDirection = KC_Vector3f(0.0f, -1.0f, 0.0f);
    return true;
  }

  class SceneExportTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 50.0f;
      myDocuments = myDir.File("docs");
      std::filesystem::create_directories(myDocuments);
      setenv("XDG_DOCUMENTS_DIR", myDocuments.c_str(), 1);
      KC_SystemPaths::Init("zav", "Zav Docs");
      myExportRoot = myDocuments + "/Zav Docs/Export/";

      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_RenderD3D10::SetDeviceKind("record");
      RecordRender* locRender = RecordRender::Make();
      ASSERT_TRUE(locRender->CreateD3D(nullptr));
      myOptions.myGraphicsCardId[0] = SY3D_GetHardwareProfile().myDeviceId;
      myOptions.myGraphicsCardId[1] = SY3D_GetHardwareProfile().myVendorId;
      myOptions.myWidth = SCREEN_W;
      myOptions.myHeight = SCREEN_H;
      myOptions.myFSAA = 0;
      myOptions.myFullscreenFlag = false;
      myFront = new Front();
      ASSERT_TRUE(myFront->InitEngine(&myOptions, nullptr, "", "", 0));
      myFront->SetScreenSize(SCREEN_W, SCREEN_H);
      ASSERT_NE(nullptr, myFront->CreateWorld(0, nullptr, true, nullptr, nullptr, nullptr));

      ourModelPath = myDir.File("rigid2.krb");
      int locStatus = -1;
      ZavRunCommand("python3 '" + locSource() + "/framework/krender/model/krb_writer.py' '" + ourModelPath +
                      "' rigid2",
                    &locStatus);
      ASSERT_EQ(locStatus, 0);

      myHeights = myDir.File("heights.raw");
      std::vector<uint16_t> locSamples(513 * 513);
      for (int r = 0; r < 513; ++r)
        for (int c = 0; c < 513; ++c)
          // Raw height files hold each row mirrored.
          locSamples[size_t(r) * 513 + size_t(512 - c)] = locHeight(c, r);
      std::ofstream(myHeights, std::ios::binary)
        .write(reinterpret_cast<const char*>(locSamples.data()), std::streamsize(locSamples.size() * 2));
      ASSERT_TRUE(myMap.LoadHeightMap(myHeights.c_str()));

      myBuildings.reset(new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr));
      AddBuilding(1, 104.0f, 118.0f);
      AddBuilding(2, 300.0f, 300.0f);

      ZAVP_PropServices::ourCreateVisual = &locPropVisual;
      myProps.reset(ZAVP_PropContainer::Create(nullptr, nullptr, nullptr, nullptr));
      ASSERT_NE(myProps, nullptr);
      // Two fixed props inside, one destroyable inside, one fixed far away.
      ASSERT_TRUE(AddProp(10, 110.0f, 130.0f, false));
      ASSERT_TRUE(AddProp(11, 90.0f, 100.0f, false));
      ASSERT_TRUE(AddProp(12, 95.0f, 125.0f, true));
      ASSERT_TRUE(AddProp(13, 400.0f, 50.0f, false));

      ZAVP_SceneExport::ourSources = {&myMap, myBuildings.get(), myProps.get(), nullptr, nullptr};
      ZAVP_SceneExport::ourReadMouse = &locScriptedMouse;
      ZAVP_SceneExport::ourPickRay = &locDownRay;
      ZAVP_SceneExport::ourObjectCounter = 0;
      ourFrames.clear();
      ourFrame = 0;
    }
    void TearDown() override
    {
      while (ZAVP_SceneExport::GetRunning())
        delete ZAVP_SceneExport::GetRunning();
      ZAVP_SceneExport::ourSources = {nullptr, nullptr, nullptr, nullptr, nullptr};
      ZAVP_SceneExport::ourReadMouse = nullptr;
      ZAVP_SceneExport::ourPickRay = nullptr;
      myProps.reset();
      for (int i = 0; myBuildings && i < myBuildings->GetNumBuildings(); ++i)
        myBuildings->GetBuilding(i)->SetModel(nullptr);
      myBuildings.reset();
      myModels.clear();
      ZAVP_PropServices::Reset();
      delete SY3D_Render::GetInstance();
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      KC_ImageFactory::Destroy();
      unsetenv("XDG_DOCUMENTS_DIR");
      KC_SystemPaths::Init("", nullptr);
      KI_Time::ourCurrentTime = myOldTime;
    }

    void AddBuilding(int anId, float anX, float aZ)
    {
      SYP_BuildingContainer::CreationRecord r{&myHouse, anId, "house", KC_Vector3f(anX, 0.0f, aZ),
                                              KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
      ASSERT_TRUE(myBuildings->CreateBuilding2(r));
      SYP_Building* b = myBuildings->FindBuilding(anId);
      ASSERT_NE(b, nullptr);
      myModels.emplace_back(locModelAt(*b->GetPosition()));
      b->SetModel(myModels.back().get());
    }
    bool AddProp(int anId, float anX, float aZ, bool aDestroyableFlag)
    {
      return myProps->AddProp(&myCrate, nullptr, KC_Vector3f(anX, 10.0f, aZ), KC_Vector3f(0.0f, 0.0f, 0.0f), anId,
                              "crate", aDestroyableFlag, KC_Vector3f(0.0f, 0.0f, 0.0f), 0);
    }

    // Steps the running export one frame per scripted frame, then lets the
    // time pass until it is done (at most aSeconds); true when it is.
    bool Run(float aSeconds)
    {
      for (int k = 0; k < 400 && ZAVP_SceneExport::GetRunning(); ++k)
      {
        if (ZAVP_SceneExport::StepForPlayer(""))
          return true;
        ++ourFrame;
        if (ourFrame > ourFrames.size() + 2)
          KI_Time::ourCurrentTime += aSeconds / 100.0f;
      }
      return ZAVP_SceneExport::GetRunning() == nullptr;
    }

    std::string LwoInfo(const std::string& aPath, int* aStatus)
    {
      return ZavRunCommand(locWalker() + " '" + aPath + "' 2>&1",
                           aStatus);
    }

    ZAVP_ClientUnitFixture f;
    ZavTempDir myDir;
    std::string myDocuments;
    std::string myExportRoot;
    std::string myHeights;
    float myOldTime = 0.0f;
    SY3D_GfxOptions myOptions;
    Front* myFront = nullptr;
    SYCO_Map myMap;
    HouseType myHouse;
    CrateType myCrate;
    std::vector<std::unique_ptr<SY3D_Rep>> myModels;
    std::unique_ptr<SYP_BuildingContainer> myBuildings;
    std::unique_ptr<ZAVP_PropContainer> myProps;
  };
}

TEST_F(SceneExportTest, TwoClicksWriteTheAreaAsObjectsSkyFacesAndAScene)
{
  // Centre (100, 120), corner (130, 160): half extents 30 x 40.
  ourFrames = {{100, 120, false, false}, {100, 120, true, false}, {130, 160, false, false}, {130, 160, true, false}};
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("test1"));
  ZAVP_SceneExport* locExport = ZAVP_SceneExport::GetRunning();
  ASSERT_NE(locExport, nullptr);
  // Small faces through the exporter's console variable.
  EXPECT_TRUE(SY3D_Console::ExecCommand("ExportScene_CubeMapSize 32", false));
  ASSERT_FALSE(locExport->HasFailed()) << locExport->GetStatusText();
  ASSERT_TRUE(Run(3.0f));
  EXPECT_EQ(ZAVP_SceneExport::GetRunning(), nullptr);
  const std::string d = myExportRoot + "test1/";

  // The centre lies on the ground under the first click; y extent 1000.
  const std::string locInfo = locRead(d + "information.txt");
  float cx = 0, cy = 0, cz = 0, ex = 0, ey = 0, ez = 0;
  ASSERT_EQ(sscanf(locInfo.c_str(), "Position: %f %f %f\r\nExtents: %f %f %f\r\n", &cx, &cy, &cz, &ex, &ey, &ez), 6)
    << locInfo;
  EXPECT_NEAR(cx, 100.0f, 0.01f);
  EXPECT_NEAR(cz, 120.0f, 0.01f);
  EXPECT_NEAR(cy, myMap.GetY(100.0f, 120.0f, false, false), 0.05f);
  EXPECT_NEAR(ex, 30.0f, 0.01f);
  EXPECT_EQ(ey, 1000.0f);
  EXPECT_NEAR(ez, 40.0f, 0.01f);
  // One building in the area, of the model's file, at its position with its
  // half extents 5, 4, 3.
  EXPECT_EQ(locCount(locInfo, "\r\n\t"), 1) << locInfo;
  const SYP_Building* locInside = myBuildings->FindBuilding(1);
  // The model's file name as the renderer keeps it.
  const std::string locModelName = myModels[0]->myMainObject->GetTemplate()->myName.GetString();
  char locLine[512];
  snprintf(locLine, sizeof(locLine), "Buildings\r\n{\r\n\t%s (%f, %f, %f) (5.000000, 4.000000, 3.000000)\r\n}\r\n",
           locModelName.c_str(), locInside->GetPosition()->x, locInside->GetPosition()->y,
           locInside->GetPosition()->z);
  EXPECT_NE(locInfo.find(locLine), std::string::npos) << locInfo;

  // The terrain: columns 23..43, rows 26..53 of samples 3 apart.
  const int n = 21, m = 28;
  int locStatus = -1;
  const std::string locGrid = ZavRunCommand(locWalker() + " '" + d +
                                              "Exportscene/Landscape.lwo' '" + locHeightExpression + "' 23 26 21 28 " +
                                              std::to_string(cx) + " " + std::to_string(cy) + " " +
                                              std::to_string(cz) + " 2>&1",
                                            &locStatus);
  EXPECT_EQ(locStatus, 0) << locGrid;
  EXPECT_NE(locGrid.find("points " + std::to_string(n * m) + " "), std::string::npos) << locGrid;
  EXPECT_NE(locGrid.find("triangles " + std::to_string(2 * (n - 1) * (m - 1))), std::string::npos) << locGrid;
  EXPECT_NE(locGrid.find("grid ok"), std::string::npos) << locGrid;

  // The building first, then the two fixed props in the area: 000, 001, 002;
  // the destroyable prop and the far ones are not written.
  const std::vector<std::string> locObjects = {"Exportscene/Buildings/RIGID2_000.lwo",
                                               "Exportscene/Props/RIGID2_001.lwo",
                                               "Exportscene/Props/RIGID2_002.lwo"};
  for (const std::string& o : locObjects)
  {
    const std::string locChunks = LwoInfo(d + o, &locStatus);
    EXPECT_EQ(locStatus, 0) << o << ": " << locChunks;
    EXPECT_NE(locChunks.find("layers 2 points 10 faces 6 triangles 6"), std::string::npos) << o << ": " << locChunks;
  }
  EXPECT_FALSE(std::filesystem::exists(d + "Exportscene/Props/RIGID2_003.lwo"));
  EXPECT_EQ(ZAVP_SceneExport::ourObjectCounter, 3);

  // Each object is the model moved by minus the centre: its points against
  // the renderer's own writing at the origin.
  {
    const std::string locPlain = myDir.File("plain.lwo");
    int locLayers = 0;
    ASSERT_TRUE(KR_SaveAsLwo(myModels[0]->myMainObject, KC_Matrix44::Identity(), locPlain.c_str(), &locLayers));
    KF_LwoObject* a = KF_LoadLwoObject(locPlain.c_str(), nullptr, nullptr);
    KF_LwoObject* b = KF_LoadLwoObject((d + locObjects[0]).c_str(), nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->myNrOfLayers, 2);
    ASSERT_EQ(b->myNrOfLayers, 2);
    for (const KF_LwoLayer *la = a->myLayers, *lb = b->myLayers; la && lb; la = la->myNext, lb = lb->myNext)
    {
      ASSERT_EQ(la->myPoints.myCount, lb->myPoints.myCount);
      for (int p = 0; p < la->myPoints.myCount; ++p)
      {
        const float* pa = la->myPoints.myPoints[p].myPosition;
        const float* pb = lb->myPoints.myPoints[p].myPosition;
        EXPECT_NEAR(pb[0], pa[0] - cx, 1e-3);
        EXPECT_NEAR(pb[1], pa[1] - cy, 1e-3);
        EXPECT_NEAR(pb[2], pa[2] - cz, 1e-3);
      }
    }
    KF_FreeLwoObject(a);
    KF_FreeLwoObject(b);
  }

  // Six blank sky faces as TGA files, no DDS.
  int locFaces = 0, locDds = 0;
  for (const auto& e : std::filesystem::directory_iterator(d + "Exportscene/Skybox"))
  {
    const std::string locName = e.path().filename().string();
    locFaces += locName.rfind("skybox_", 0) == 0 && e.path().extension() == ".tga";
    locDds += e.path().extension() == ".dds";
  }
  EXPECT_EQ(locFaces, 6);
  EXPECT_EQ(locDds, 0);
  std::unique_ptr<KC_Image> locFace(KC_Image::Load((d + "Exportscene/Skybox/skybox_PZ.tga").c_str()));
  ASSERT_NE(locFace, nullptr);
  EXPECT_EQ(locFace->GetWidth(), 32u);
  EXPECT_EQ(locFace->GetHeight(), 32u);

  // The scene: header, five null objects, one layer line per written layer
  // (terrain 1, building 2, props 2 + 2) under the null of its folder.
  const std::string locScene = locRead(d + "test1.lws");
  EXPECT_EQ(locScene.rfind("LWSC\r\n3\r\n\r\nRenderRangeType 0\r\n", 0), 0u) << locScene.substr(0, 40);
  EXPECT_EQ(locCount(locScene, "AddNullObject "), 5);
  for (const char* locNull : {"Exportscene", "Buildings", "Props", "Roads", "Trees"})
    EXPECT_EQ(locCount(locScene, std::string("AddNullObject ") + locNull + "\r\n"), 1) << locNull;
  EXPECT_EQ(locCount(locScene, "ParentItem 10000000\r\n"), 4 + 1);
  EXPECT_EQ(locCount(locScene, "LoadObjectLayer "), 7);
  EXPECT_EQ(locCount(locScene, "LoadObjectLayer 1 Exportscene/Landscape.lwo\r\n"), 1);
  EXPECT_EQ(locCount(locScene, "LoadObjectLayer 2 Exportscene/Buildings/RIGID2_000.lwo\r\n"), 1);
  EXPECT_EQ(locCount(locScene, "ParentItem 10000001\r\n"), 2);
  EXPECT_EQ(locCount(locScene, "ParentItem 10000002\r\n"), 4);
  EXPECT_EQ(locCount(locScene, "\n"), locCount(locScene, "\r\n"));
  EXPECT_NE(locScene.find("  Key 0.78539813 0 0 0 0 0 0 0 0\r\n"), std::string::npos);
  EXPECT_NE(locScene.find("  Key -153.84 0 0 0 0 0 0 0 0\r\n"), std::string::npos);
  EXPECT_EQ(locScene.substr(locScene.size() - 19), "NumberOfClips 0\r\n\r\n");

  // The outside reader opens every object and the scene.
  for (const std::string& o : std::vector<std::string>{"Exportscene/Landscape.lwo", locObjects[0], locObjects[1],
                                                       locObjects[2], "test1.lws"})
  {
    const std::string locAssimp = ZavRunCommand("cd '" + d + "' && assimp info '" + o + "' 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << o << ": " << locAssimp;
    if (o == "Exportscene/Landscape.lwo")
    {
      // The reader splits points along its smoothing creases: at least n x m.
      EXPECT_GE(locNumberAfter(locAssimp, "Vertices:"), n * m) << locAssimp;
      EXPECT_EQ(locNumberAfter(locAssimp, "Faces:"), 2 * (n - 1) * (m - 1)) << locAssimp;
    }
  }

  // A later export continues the numbering.
  ourFrames = {{100, 120, true, false}, {101, 121, true, false}};
  ourFrame = 0;
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("test2"));
  ASSERT_TRUE(Run(3.0f));
  EXPECT_TRUE(std::filesystem::exists(myExportRoot + "test2/Exportscene/Buildings/RIGID2_003.lwo"));
}

TEST_F(SceneExportTest, OnlyOneFolderNameAndOneExportAtATime)
{
  for (const char* locBad : {"", "../x", "a/b", "..", "a\\b", "c:x"})
  {
    EXPECT_FALSE(ZAVP_SceneExport::IsFolderName(locBad)) << locBad;
    EXPECT_FALSE(ZAVP_SceneExport::StartForPlayer(locBad)) << locBad;
    EXPECT_EQ(ZAVP_SceneExport::GetRunning(), nullptr) << locBad;
  }
  EXPECT_FALSE(std::filesystem::exists(myDocuments + "/Zav Docs/x"));
  EXPECT_FALSE(std::filesystem::exists(myExportRoot + "a"));
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("one"));
  ZAVP_SceneExport* locFirst = ZAVP_SceneExport::GetRunning();
  EXPECT_FALSE(ZAVP_SceneExport::StartForPlayer("two"));
  EXPECT_EQ(ZAVP_SceneExport::GetRunning(), locFirst);
  EXPECT_FALSE(std::filesystem::exists(myExportRoot + "two"));
  // The folders are made at the start.
  for (const char* locSub : {"Exportscene", "Exportscene/Buildings", "Exportscene/Props", "Exportscene/Skybox",
                             "Exportscene/Roads"})
    EXPECT_TRUE(std::filesystem::is_directory(myExportRoot + "one/" + locSub)) << locSub;
  // The client player's console entry ends in the exporter.
  EXPECT_EQ(SYP_Player::ourStartSceneExportHook, &ZAVP_SceneExport::StartForPlayer);
  EXPECT_EQ(SYP_Player::ourStepSceneExportHook, &ZAVP_SceneExport::StepForPlayer);
}

TEST_F(SceneExportTest, ARightClickCancelsAndNothingIsWritten)
{
  ourFrames = {{100, 120, false, false}, {100, 120, false, true}};
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("cancelled"));
  ZAVP_SceneExport* e = ZAVP_SceneExport::GetRunning();
  ZAVP_SceneExport::StepForPlayer("");
  ++ourFrame;
  ZAVP_SceneExport::StepForPlayer("");
  ASSERT_EQ(ZAVP_SceneExport::GetRunning(), e);
  EXPECT_TRUE(e->HasFailed());
  EXPECT_STREQ(e->GetStatusText(), "Cancelled by user.");
  // Still done two seconds after the failure shows.
  ASSERT_TRUE(Run(3.0f));
  EXPECT_FALSE(std::filesystem::exists(myExportRoot + "cancelled/information.txt"));
  EXPECT_FALSE(std::filesystem::exists(myExportRoot + "cancelled/cancelled.lws"));
}

TEST_F(SceneExportTest, AFolderThatCannotBeMadeFailsAsABadDirectory)
{
  std::filesystem::create_directories(myExportRoot);
  std::ofstream(myExportRoot + "taken") << "a file";
  ZavDebugCapture locCapture;
  ZAVP_SceneExport e("taken");
  EXPECT_EQ(1, locCapture.CountErrors("failed: Bad directory!"));
  EXPECT_TRUE(e.HasFailed());
  EXPECT_STREQ(e.GetStatusText(), "Bad directory!");
  EXPECT_EQ(locRead(myExportRoot + "taken"), "a file");
}

TEST_F(SceneExportTest, AnAreaBeyondSixteenBitIndicesWritesNoTerrain)
{
  // 800 x 800 units: 268 x 268 samples, more than 65536.
  ourFrames = {{768, 768, true, false}, {1168, 1168, true, false}};
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("big"));
  {
    ZavDebugCapture locCapture;
    ASSERT_TRUE(Run(3.0f));
    EXPECT_EQ(1, locCapture.CountErrors("268 x 268 height samples, more than 65536"));
  }
  EXPECT_TRUE(std::filesystem::exists(myExportRoot + "big/big.lws"));
  EXPECT_FALSE(std::filesystem::exists(myExportRoot + "big/Exportscene/Landscape.lwo"));
  EXPECT_EQ(locCount(locRead(myExportRoot + "big/big.lws"), "Landscape.lwo"), 0);
}

TEST(SceneExportShapes, OverlapCircleAndQuadTests)
{
  const KC_Vector3f lo(0, 0, 0), hi(10, 5, 10);
  // Edges touching count as overlap; y is not looked at.
  EXPECT_TRUE(ZAVP_SceneExport::BoxesOverlap2D(lo, hi, KC_Vector3f(10, 100, 10), KC_Vector3f(12, 200, 12)));
  EXPECT_FALSE(ZAVP_SceneExport::BoxesOverlap2D(lo, hi, KC_Vector3f(10.01f, 0, 0), KC_Vector3f(12, 1, 1)));
  EXPECT_FALSE(ZAVP_SceneExport::BoxesOverlap2D(lo, hi, KC_Vector3f(0, 0, -3), KC_Vector3f(1, 1, -0.01f)));
  // Corner distance 5 (3-4-5) against radius 5 and 4.99.
  EXPECT_TRUE(ZAVP_SceneExport::CircleTouchesBox(KC_Vector3f(13, 99, 14), 5.0f, lo, hi));
  EXPECT_FALSE(ZAVP_SceneExport::CircleTouchesBox(KC_Vector3f(13, 0, 14), 4.99f, lo, hi));
  EXPECT_TRUE(ZAVP_SceneExport::CircleTouchesBox(KC_Vector3f(5, 0, 5), 0.0f, lo, hi));
  uint16_t t[6];
  ZAVP_SceneExport::QuadToTriangles(t, 0, 1, 2, 3, 10);
  EXPECT_EQ(std::vector<uint16_t>(t, t + 6), std::vector<uint16_t>({10, 11, 12, 10, 12, 13}));
  EXPECT_STREQ(ZAVP_SceneExport::ModelBaseName("models/props/crate.krb").GetString(), "crate");
  EXPECT_STREQ(ZAVP_SceneExport::ModelBaseName("a/b/wall:broken.krb").GetString(), "wall");
  EXPECT_STREQ(ZAVP_SceneExport::ModelBaseName("plain").GetString(), "plain");
}

TEST_F(SceneExportTest, RoadsThatReachTheAreaAreWrittenUnderTheRoadsNull)
{
  // Roads 0 (at the centre) and 2 (beside the area) reach it, road 1 is far
  // away; the surround mesh at the centre is no road.
  std::unique_ptr<Zek> locDocument = syptest::CompileSpecMeshMap(
    myDir.Path(), "roads",
    locSpecMesh("a", "ZAV_ROAD", 100.0f, 120.0f) + locSpecMesh("b", "ZAV_ROAD", 900.0f, 900.0f) +
      locSpecMesh("c", "ZAV_SURROUND", 100.0f, 120.0f) + locSpecMesh("d", "ZAV_ROAD", 125.0f, 150.0f));
  ASSERT_NE(locDocument, nullptr);
  ModelSpecMeshes locRoads;
  ASSERT_TRUE(locRoads.ReloadSpecMeshes(locDocument->GetMember("TheMap.mySpecMeshes")));
  ASSERT_EQ(locRoads.GetNumVisuals(), 4);
  ZAVP_SceneExport::ourSources.myRoads = &locRoads;

  ourFrames = {{100, 120, true, false}, {130, 160, true, false}};
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("roads"));
  ASSERT_NE(SY3D_Console::GetConsole()->FindVariable("ExportScene_CubeMapGroundHeight"), nullptr);
  ASSERT_TRUE(Run(3.0f));
  const std::string d = myExportRoot + "roads/";
  EXPECT_TRUE(std::filesystem::exists(d + "Exportscene/Roads/Road_000.lwo"));
  EXPECT_FALSE(std::filesystem::exists(d + "Exportscene/Roads/Road_001.lwo"));
  EXPECT_TRUE(std::filesystem::exists(d + "Exportscene/Roads/Road_002.lwo"));
  EXPECT_FALSE(std::filesystem::exists(d + "Exportscene/Roads/Road_003.lwo"));
  int locStatus = -1;
  const std::string locChunks = LwoInfo(d + "Exportscene/Roads/Road_000.lwo", &locStatus);
  EXPECT_EQ(locStatus, 0) << locChunks;
  EXPECT_NE(locChunks.find("layers 2 points 10"), std::string::npos) << locChunks;
  // A road is recorded with one layer.
  const std::string locScene = locRead(d + "roads.lws");
  EXPECT_EQ(locCount(locScene, "LoadObjectLayer 1 Exportscene/Roads/Road_000.lwo\r\n"), 1);
  EXPECT_EQ(locCount(locScene, "LoadObjectLayer 1 Exportscene/Roads/Road_002.lwo\r\n"), 1);
  EXPECT_EQ(locCount(locScene, "Roads/"), 2);
  EXPECT_EQ(locCount(locScene, "ParentItem 10000003\r\n"), 2);
  ZAVP_SceneExport::ourSources.myRoads = nullptr;
  // The console variables went with the exporter.
  ASSERT_NE(SY3D_Console::GetConsole(), nullptr);
  EXPECT_EQ(SY3D_Console::GetConsole()->FindVariable("ExportScene_CubeMapSize"), nullptr);
  EXPECT_EQ(SY3D_Console::GetConsole()->FindVariable("ExportScene_CubeMapGroundHeight"), nullptr);
}

TEST_F(SceneExportTest, TreeInstancesInTheAreaAreKeyedAtTheirPlaceUnderTheTreesNull)
{
  ASSERT_TRUE(ZA3D_SpeedTree::Create());
  ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance();
  ZA3D_SpeedTreeForest* locForest = new ZA3D_SpeedTreeForest();
  locTrees->myForests.Add(locForest);
  // A master and four instances: two inside, one just outside in x (31 of
  // 30), one exactly on the z edge (40 of 40, not strictly inside).
  struct Tree
  {
    bool myInstance;
    float myX, myY, myZ;
  };
  for (const Tree& t : {Tree{false, 101, 5, 121}, Tree{true, 110, 7, 130}, Tree{true, 90, 6, 100},
                        Tree{true, 131, 5, 120}, Tree{true, 100, 5, 160}})
  {
    ZA3D_SpeedTreeObject* o = new ZA3D_SpeedTreeObject();
    o->myInstanceFlag = t.myInstance;
    o->SetPosition(t.myX, t.myY, t.myZ, nullptr);
    locForest->myTrees.Add(o);
  }
  ourFrames = {{100, 120, true, false}, {130, 160, true, false}};
  ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("trees"));
  ASSERT_TRUE(Run(3.0f));
  ZA3D_SpeedTree::Destroy();

  const std::string d = myExportRoot + "trees/";
  const std::string locScene = locRead(d + "trees.lws");
  float cx = 0, cy = 0, cz = 0;
  ASSERT_EQ(sscanf(locRead(d + "information.txt").c_str(), "Position: %f %f %f", &cx, &cy, &cz), 3);
  EXPECT_EQ(locCount(locScene, "LoadObjectLayer 1 tree.lwo\r\n"), 2);
  EXPECT_EQ(locCount(locScene, "ParentItem 10000004\r\n"), 2);
  EXPECT_FALSE(std::filesystem::exists(d + "tree.lwo"));
  // The first tree's channels 0 to 2 at its place relative to the centre.
  const size_t locFirst = locScene.find("LoadObjectLayer 1 tree.lwo");
  ASSERT_NE(locFirst, std::string::npos);
  const float locWant[3] = {110.0f - cx, 7.0f - cy, 130.0f - cz};
  for (int c = 0; c < 3; ++c)
  {
    const std::string locChannel = "Channel " + std::to_string(c) + "\r\n{ Envelope\r\n  1\r\n  Key ";
    const size_t locAt = locScene.find(locChannel, locFirst);
    ASSERT_NE(locAt, std::string::npos) << c;
    float locKey = 0.0f;
    char locRest[64] = {};
    ASSERT_EQ(sscanf(locScene.c_str() + locAt + locChannel.size(), "%f %63[0 ]", &locKey, locRest), 2) << c;
    EXPECT_NEAR(locKey, locWant[c], 1e-4) << c;
    EXPECT_STREQ(locRest, "0 0 0 0 0 0 0 0") << c;
  }
  EXPECT_NE(locScene.find("  Key 1 0 0 0 0 0 0 0 0\r\n", locFirst), std::string::npos);
}

// A road the 3D world cuts over its cells is drawn as many meshes; an area
// over the whole map writes every one of them, each a file of its own that
// the chunk walker and the outside reader open, under the roads null.
TEST_F(SceneExportTest, EveryPieceOfACutRoadIsWritten)
{
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 '" + locSource() + "/zav/sy_3d/rep_fixtures.py' '" + myDir.Path() + "' 2>&1",
                  &locStatus);
  ASSERT_EQ(locStatus, 0) << locOut;
  sycotest::WorkingFolder locFolder(myDir.Path());
  SY3D_World* locWorld = SY3D_World::GetInstance();
  ASSERT_NE(locWorld, nullptr);
  locWorld->SetGameMap(&myMap);
  // The road model of 2 x 2 quads over 1536 units, laid on the map's corner.
  const std::string locEntry = "\t\tSpecMesh r\n\t\t{\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX 0\n\t\t\t\tmyY 10\n"
                               "\t\t\t\tmyZ 0\n\t\t\t}\n\t\t\tmyDirection\n\t\t\t{\n\t\t\t\tz 1\n\t\t\t}\n"
                               "\t\t\tmyModel \"" + myDir.File("road_zwrite.krb") +
                               "\"\n\t\t\tmyType \"ZAV_ROAD\"\n\t\t\tmySpecData 1\n\t\t}\n";
  std::unique_ptr<Zek> locDocument = syptest::CompileSpecMeshMap(myDir.Path(), "cutroad", locEntry);
  ASSERT_NE(locDocument, nullptr);
  const int locBefore = locWorld->myRoadEntries.Count();
  {
    ZAVP_SpecMeshContainer locRoads(nullptr, locWorld);
    ASSERT_TRUE(locRoads.ReloadSpecMeshes(locDocument->GetMember("TheMap.mySpecMeshes")));
    ASSERT_EQ(locRoads.GetNumVisuals(), 1);
    const int locPieces = locWorld->myRoadEntries.Count() - locBefore;
    ASSERT_GT(locPieces, 1) << "the world cuts the road";
    EXPECT_EQ(locRoads.GetNumRoadMeshes(), locPieces);
    ZAVP_SceneExport::ourSources.myRoads = &locRoads;

    ourFrames = {{768, 768, true, false}, {1530, 1530, true, false}};
    ASSERT_TRUE(ZAVP_SceneExport::StartForPlayer("cutroad"));
    ASSERT_TRUE(Run(3.0f));
    ZAVP_SceneExport::ourSources.myRoads = nullptr;
    const std::string d = myExportRoot + "cutroad/";
    int locTriangles = 0;
    for (int i = 0; i < locPieces; ++i)
    {
      char locName[64];
      snprintf(locName, sizeof(locName), "Exportscene/Roads/Road_%03d.lwo", i);
      ASSERT_TRUE(std::filesystem::exists(d + locName)) << locName;
      const std::string locChunks = LwoInfo(d + locName, &locStatus);
      EXPECT_EQ(locStatus, 0) << locName << ": " << locChunks;
      std::smatch m;
      if (std::regex_search(locChunks, m, std::regex("triangles ([0-9]+)")))
        locTriangles += std::stoi(m[1]);
      const std::string locAssimp =
        ZavRunCommand("cd '" + d + "' && assimp info '" + std::string(locName) + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locName << ": " << locAssimp;
    }
    char locPast[64];
    snprintf(locPast, sizeof(locPast), "Exportscene/Roads/Road_%03d.lwo", locPieces);
    EXPECT_FALSE(std::filesystem::exists(d + locPast));
    // The model's 8 triangles, each cut into one or more.
    EXPECT_GE(locTriangles, 8);
    const std::string locScene = locRead(d + "cutroad.lws");
    EXPECT_EQ(locCount(locScene, "Roads/Road_"), locPieces);
    EXPECT_EQ(locCount(locScene, "ParentItem 10000003\r\n"), locPieces);
  }
  // The container's pieces left the world's road lists with it.
  EXPECT_EQ(locWorld->myRoadEntries.Count(), locBefore);
}
