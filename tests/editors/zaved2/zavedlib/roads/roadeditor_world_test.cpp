// The road editor of an open map: the world's show-roads switch, set from
// the facade's option when the map's road editor loads and following it;
// imported road models shown in the 3D world and shown anew on a reload.
#include "roadeditor.h"

#include "../world/zavedworld_fixture.h"
#include "importedmesh.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "krbwriter.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "road_fixture.h"
#include "roadconnector.h"
#include "roadintersection.h"
#include "roadrenderobject.h"
#include "sy3d_rep.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedrender.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"
#include "../core/zaved_missionfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace
{
  // A one-triangle road model on the two-layer road surface (a plain
  // surface of that name, written here).
  // The plain road surface and the textures it and the road meshes name.
  void WriteRoadSurface()
  {
    std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
    for (const char* locName : {"asphalt", "surfaces/dummy", "surfaces/dummy_normalmap_flat", "surfaces/textures/black"})
      ZavedFacadeFixture::Write(std::string(locName) + ".tga", locTga + std::string(8 * 8 * 4, char(0x40)));
    ZavedFacadeFixture::Write("surfaces/roads2layers.sur",
                              "VERSION 1\r\nNUM_DEFAULT_TEXTURES 1\r\nTEXTURE asphalt\r\nNUM_CONFIGS 1\r\nCONFIG a\r\n"
                              "CONFIG_FLAGS\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\nZWRITE ON\r\n"
                              "FOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 1\r\n0\r\nNUM_INSTRUCTIONS 1\r\n"
                              "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n");
  }

  bool WriteRoadModel(const std::string& aPath, bool aMarkersFlag = false)
  {
    WriteRoadSurface();
    KR_Surface* locSurface = KR_Surface::GetSurface("surfaces/roads2layers.sur", nullptr);
    if (!locSurface)
      return false;
    KR_TemplateObject* locModel = KR_TemplateObject::CreateInMemory(("fixture_" + aPath).c_str());
    KR_Mesh* locMesh = KR_Mesh::Create(("fixturemesh_" + aPath).c_str());
    if (!locModel || !locMesh)
      return false;
    locMesh->myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locMesh->myVertexSize = 24;
    locMesh->mySurfaceName = "surfaces/roads2layers.sur";
    locMesh->myVertexShaderName = "NORMAL_MESH";
    locMesh->mySurface = locSurface->GetInstance(0, nullptr, nullptr);
    locMesh->myOwnsSurface = locMesh->mySurface != nullptr;
    locSurface->Release();
    uint8_t* locVerts = new uint8_t[3 * 24]();
    const float locCorners[3][3] = {{100, 0, 100}, {140, 0, 100}, {100, 0, 140}};
    for (int i = 0; i < 3; ++i)
      memcpy(locVerts + i * 24, locCorners[i], 12);
    KR_MeshLod* locLod = new KR_MeshLod[1];
    memset(locLod, 0, sizeof(KR_MeshLod));
    locLod[0].myLodDistance = 1e15f;
    locLod[0].myNumVerts = 3;
    locLod[0].myNumIndices = 3;
    locMesh->SetGeometry(locVerts, 3, new uint16_t[3]{0, 1, 2}, 3, locLod, 1);
    KR_TemplateBone* locBone = new KR_TemplateBone();
    locBone->myName = "root";
    locBone->myStates.Add(new KR_BoneState());
    locBone->myMesh = locMesh;
    locModel->myBones.Add(locBone);
    // Marker bones of one connector: L1 (10, 0, -5) and R1 (10, 0, 5).
    for (int i = 0; aMarkersFlag && i < 2; ++i)
    {
      KR_TemplateBone* locMarker = new KR_TemplateBone();
      locMarker->myName = i == 0 ? "L1" : "R1";
      locMarker->myStates.Add(new KR_BoneState());
      locMarker->myMatrix(3, 0) = 10.0f;
      locMarker->myMatrix(3, 2) = i == 0 ? -5.0f : 5.0f;
      locModel->myBones.Add(locMarker);
    }
    const bool locOk = SaveTemplateObjectKRB(locModel, aPath.c_str(), -1);
    locModel->Release();
    return locOk;
  }

  ZavedInstanceHost* locMakeHost(ZavedDatabase*, VelmType*) { return new TestInstanceHost; }

  class RoadEditorWorldTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(AddTypes());
      ASSERT_TRUE(missionfixture::NameTheDatabase());
      ZavedFacadeFixture::Write("editordata/zaved/zavedtracker_asis.txt", "raw\r\ntxt\r\np3f\r\np3b\r\nini\r\n");
      ASSERT_TRUE(myFixture.StartEditor());
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ZavedWorld::SetInstanceHostFactory(locMakeHost);
    }
    void TearDown() override { myFixture.StopEditor(); }
    virtual bool AddTypes() { return true; }
    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }

    ZavedWorldFixture myFixture;
  };
}

// Hidden at load when the option is off; the option, the editor and the
// world's switch then move together.
TEST_F(RoadEditorWorldTest, TheShowRoadsOptionIsTheWorldsSwitch)
{
  ASSERT_TRUE(Facade()->SetOption("myRenderRoadsFlag", false));
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  ZavedWorld* locWorld = Facade()->GetRenderer()->GetWorld();
  ASSERT_NE(locWorld, nullptr);
  ASSERT_TRUE(locWorld->HasRoadEditor());
  RoadEditor* locEditor = locWorld->GetRoadEditor();
  EXPECT_FALSE(locWorld->GetShowRoads());
  EXPECT_FALSE(locEditor->GetShowRoads());
  ASSERT_TRUE(Facade()->SetOption("myRenderRoadsFlag", true));
  EXPECT_TRUE(locWorld->GetShowRoads());
  locWorld->SetShowRoads(false);
  EXPECT_FALSE(locEditor->GetShowRoads());
  locEditor->SetShowRoads(true);
  EXPECT_TRUE(locWorld->GetShowRoads());
}

// An imported model is shown in the world as a road (hidden while roads are
// hidden); a reload replaces its representation by a new one of the same
// model.
TEST_F(RoadEditorWorldTest, ImportedModelsAreShownInTheWorldAndShownAnewOnAReload)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  RoadEditor* locEditor = Facade()->GetRenderer()->GetWorld()->GetRoadEditor();
  ASSERT_NE(locEditor, nullptr);
  const std::string locPath = std::filesystem::absolute("ramp_static.krb").string();
  ASSERT_TRUE(WriteRoadModel(locPath));
  ImportedMesh* locMesh = locEditor->AddImportedRoad(locPath.c_str(), KC_Vector3f(1, 0, 0), 0, nullptr);
  ASSERT_NE(locMesh, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_NE(locMesh->GetRep(), nullptr);
  ASSERT_NE(locMesh->GetMainObject(), nullptr);
  EXPECT_EQ(locMesh->GetMainObject()->GetTemplate(), locMesh->GetModel());
  ASSERT_NE(locMesh->GetMeshRecords(), nullptr);
  EXPECT_EQ(locMesh->GetMeshRecords()->Count(), 1);
  EXPECT_TRUE(locMesh->GetRep()->IsShown());
  // Made anew while roads are hidden: the new one starts hidden.
  locEditor->SetShowRoads(false);
  locEditor->ReloadImportedRoads();
  ASSERT_NE(locMesh->GetRep(), nullptr);
  EXPECT_FALSE(locMesh->GetRep()->IsShown());
  EXPECT_EQ(locMesh->GetMainObject()->GetTemplate(), locMesh->GetModel());
  // A model without geometry cannot be shown: nothing is added.
  const int locCount = locEditor->GetNumImportedRoads();
  EXPECT_EQ(locEditor->AddImportedRoad("missing.krb", KC_Vector3f(0, 0, 1), 0, nullptr), nullptr);
  EXPECT_EQ(locEditor->GetNumImportedRoads(), locCount);
}

namespace
{
  std::string LastError()
  {
    const KC_GrowingArray<ZavedProblem*>& locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1);
    if (locErrors.Count() == 0)
      return "";
    const ZavedProblem& locLast = *locErrors[locErrors.Count() - 1];
    return locLast.myMessages.Count() ? locLast.myMessages[locLast.myMessages.Count() - 1].GetString() : "";
  }
}

// A ".krb" model imported through the facade is a terrain extension of the
// map: copied into the editor's temporary content folder, shown, posted to
// the object dialog (event 17 with the new model) and the map marked
// modified. Without a map, from a missing file, from a file that is no
// model, or from a different model of a name the map already uses, the
// import is refused with an error, and the map and the copies in the
// folder keep what they had.
TEST_F(RoadEditorWorldTest, ATerrainExtensionImportAddsTheModelOrKeepsWhatTheMapHad)
{
  namespace fs = std::filesystem;
  const std::string locImports = fs::absolute("imports").string();
  const std::string locOther = fs::absolute("other").string();
  fs::create_directories(locImports);
  fs::create_directories(locOther);
  ASSERT_TRUE(WriteRoadModel(locImports + "/ramp.krb"));
  ASSERT_TRUE(WriteRoadModel(locOther + "/ramp.krb", true));
  ASSERT_NE(ZavReadFile(locImports + "/ramp.krb"), ZavReadFile(locOther + "/ramp.krb"));
  ZavedFacadeFixture::Write("imports/junk.krb", std::string(300, 'x'));
  ZavedFacadeFixture::Write("imports/kept.krb", std::string(40, 'y'));

  EXPECT_FALSE(Facade()->ImportTerrainExtension((locImports + "/ramp.krb").c_str()));
  EXPECT_EQ(LastError(), "Cannot import the terrain extension " + locImports + "/ramp.krb: no map is open.");

  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  RoadEditor* locEditor = Facade()->GetRenderer()->GetWorld()->GetRoadEditor();
  ASSERT_NE(locEditor, nullptr);
  const std::string locCache = fs::absolute("toolcache").string();
  fs::create_directories(locCache);
  locEditor->SetTempContentDir(locCache.c_str());
  // A copy of an earlier session that no model of the map uses.
  ZavedFacadeFixture::Write("toolcache/kept.krb", "an earlier copy");
  myFixture.myEvents.myEvents.clear();

  ASSERT_TRUE(Facade()->ImportTerrainExtension((locImports + "/ramp.krb").c_str())) << ZavedWorldFixture::Problems();
  ASSERT_EQ(locEditor->GetNumImportedRoads(), 1);
  ImportedMesh* locMesh = locEditor->GetImportedRoad(0);
  EXPECT_EQ(std::string(locMesh->myModelFile.GetString()), locCache + "/ramp.krb");
  EXPECT_NE(locMesh->GetRep(), nullptr);
  EXPECT_EQ(ZavReadFile(locCache + "/ramp.krb"), ZavReadFile(locImports + "/ramp.krb"));
  ASSERT_EQ(myFixture.myEvents.Count(ZE_ROAD_MESH_IMPORTED), 1);
  for (const auto& e : myFixture.myEvents.myEvents)
  {
    if (e.first == ZE_ROAD_MESH_IMPORTED)
    {
      EXPECT_EQ(e.second, reinterpret_cast<intptr_t>(locMesh));
    }
  }
  EXPECT_GE(myFixture.myEvents.Count(ZE_MAP_MODIFIED), 1);

  const std::string locFirstCopy = ZavReadFile(locCache + "/ramp.krb");
  const struct
  {
    std::string myPath;
    std::string myError;
  } locCases[] = {
    {locImports + "/missing.krb", "Failed to copy road krb: " + locImports + "/missing.krb to tool cache."},
    {locImports + "/junk.krb", "Failed to add imported road: " + locImports + "/junk.krb"},
    {locImports + "/kept.krb", "Failed to add imported road: " + locImports + "/kept.krb"},
    {locOther + "/ramp.krb", "The map already has an imported road from another file named ramp.krb: " + locOther +
                               "/ramp.krb is not imported."},
  };
  for (const auto& c : locCases)
  {
    myFixture.myEvents.myEvents.clear();
    EXPECT_FALSE(Facade()->ImportTerrainExtension(c.myPath.c_str())) << c.myPath;
    EXPECT_EQ(LastError(), c.myError);
    EXPECT_EQ(locEditor->GetNumImportedRoads(), 1) << c.myPath;
    EXPECT_EQ(myFixture.myEvents.Count(ZE_ROAD_MESH_IMPORTED), 0) << c.myPath;
    EXPECT_EQ(myFixture.myEvents.Count(ZE_MAP_MODIFIED), 0) << c.myPath;
    EXPECT_EQ(ZavReadFile(locCache + "/ramp.krb"), locFirstCopy) << c.myPath;
    EXPECT_EQ(ZavReadFile(locCache + "/kept.krb"), "an earlier copy") << c.myPath;
    EXPECT_FALSE(fs::exists(locCache + "/junk.krb")) << c.myPath;
    EXPECT_FALSE(fs::exists(locCache + "/kept.krb.kept")) << c.myPath;
  }
  // The same file again is a second extension of the same model.
  ASSERT_TRUE(Facade()->ImportTerrainExtension((locImports + "/ramp.krb").c_str())) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locEditor->GetNumImportedRoads(), 2);
}

// The map's roads are drawn by the shared model, shown in the world as one
// road representation at the origin; each slot's surface instance is the
// representation's.
TEST_F(RoadEditorWorldTest, TheRoadsModelIsShownInTheWorld)
{
  WriteRoadSurface();
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  RoadEditor* locEditor = Facade()->GetRenderer()->GetWorld()->GetRoadEditor();
  ASSERT_NE(locEditor, nullptr);
  RoadRenderObject* locObject = locEditor->GetRenderObject();
  ASSERT_NE(locObject, nullptr);
  SY3D_Rep* locRep = locObject->GetRep(0);
  ASSERT_NE(locRep, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_NE(locRep->myMainObject, nullptr);
  EXPECT_TRUE(locRep->IsShown());
  EXPECT_EQ(locRep->myMainObject->GetTemplate(), locObject->GetObject(0));
  EXPECT_EQ(locRep->myMainObject->GetNumBones(), RoadRenderObject::SLOTS_PER_OBJECT);
  for (int i : {0, 127})
  {
    ASSERT_NE(locObject->GetSlotSurfaceInstance(i), nullptr) << i;
    EXPECT_EQ(locObject->GetSlotSurfaceInstance(i), locRep->myMainObject->GetChildSurface(i)) << i;
  }
}

// An imported model's meshes keep their vertices in memory, and what is
// drawn follows their shading.
TEST_F(RoadEditorWorldTest, ImportedModelsStayEditableAndAreDrawnAsShaded)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  RoadEditor* locEditor = Facade()->GetRenderer()->GetWorld()->GetRoadEditor();
  ASSERT_NE(locEditor, nullptr);
  const std::string locPath = std::filesystem::absolute("kerb.krb").string();
  ASSERT_TRUE(WriteRoadModel(locPath));
  ImportedMesh* locImported = locEditor->AddImportedRoad(locPath.c_str(), KC_Vector3f(0, 0, 1), 0, nullptr);
  ASSERT_NE(locImported, nullptr) << ZavedWorldFixture::Problems();
  KR_Mesh* locMesh = locImported->GetMesh();
  ASSERT_NE(locMesh, nullptr);
  ASSERT_NE(locMesh->myVerts, nullptr);
  // Placed for drawing from those vertices.
  ASSERT_TRUE(locMesh->myMeshBuffer != nullptr || locMesh->myDeviceVertices != nullptr);
  // A mask that does not load counts as full: every colour becomes white.
  locImported->SetAlphaMaskFile("missing_mask.tga", true);
  const int locDiffuse = KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locMesh->myVertexFormat);
  ASSERT_GE(locDiffuse, 0);
  for (int v = 0; v < locMesh->myNumTotalVerts; ++v)
  {
    uint32_t c = 0;
    memcpy(&c, locMesh->myVerts + size_t(v) * size_t(locMesh->myVertexSize) + locDiffuse, 4);
    EXPECT_EQ(c, 0xFFFFFFFFu) << v;
  }
  // Placed again from the shaded vertices.
  EXPECT_TRUE(locMesh->myMeshBuffer != nullptr || locMesh->myDeviceVertices != nullptr);
  EXPECT_EQ(locMesh->myVertexBufferVerts, nullptr);
}

// An intersection of a map's metadata is shown in the world as a road: its
// own model, placed and turned with it, its connector from the model's
// markers; it leaves the world with its removal.
TEST_F(RoadEditorWorldTest, AnIntersectionIsShownInTheWorldWhereItStands)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  ZavedWorld* locWorld = Facade()->GetRenderer()->GetWorld();
  RoadEditor* locEditor = locWorld->GetRoadEditor();
  ASSERT_NE(locEditor, nullptr);
  const std::string locPath = std::filesystem::absolute("crossing.krb").string();
  ASSERT_TRUE(WriteRoadModel(locPath, true));
  roadtest::RoadDocuments locDocs;
  VelmType* locVelm = locDocs.Compile("ZavedRoadIntersection crossing\n{\n\tmyScaleFactor 2\n}\n", "crossing");
  ASSERT_NE(locVelm, nullptr);
  RoadIntersection* locIntersection = new RoadIntersection(locVelm, KC_Vector3f(400, 0, 300), locWorld);
  locEditor->AddIntersection(locIntersection);
  ASSERT_TRUE(locIntersection->SetModelFile(locPath.c_str())) << ZavedWorldFixture::Problems();
  SY3D_Rep* locRep = locIntersection->GetRep();
  ASSERT_NE(locRep, nullptr) << ZavedWorldFixture::Problems();
  ASSERT_NE(locIntersection->GetMainObject(), nullptr);
  EXPECT_TRUE(locRep->IsShown());
  EXPECT_EQ(locIntersection->GetMainObject()->GetTemplate(), locIntersection->GetModel());
  ASSERT_EQ(locIntersection->GetNumConnectors(), 1);
  // Scale 2: the mouth 20 along x, 10 to each side.
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().x, 420.0f, 1e-3);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().z, 290.0f, 1e-3);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetRight().z, 310.0f, 1e-3);
  // Moved, it sits on the ground there and its representation follows.
  locIntersection->SetPosition(KC_Vector3f(700, 0, 800));
  const KC_Vector3f locAt = locIntersection->GetPosition();
  EXPECT_FLOAT_EQ(locAt.x, 700.0f);
  EXPECT_FLOAT_EQ(locAt.z, 800.0f);
  float locGround = -1.0f;
  ASSERT_TRUE(locEditor->GetGroundHeight(700.0f, 800.0f, locGround));
  EXPECT_GT(locGround, 1.0f);
  EXPECT_NEAR(locAt.y, locGround + RoadIntersection::GROUND_LIFT, 1e-3);
  EXPECT_NEAR(locIntersection->GetConnector(0)->GetLeft().x, 720.0f, 1e-3);
  const KC_Vector3f locRepAt = locRep->GetPosition();
  EXPECT_FLOAT_EQ(locRepAt.x, 700.0f);
  EXPECT_FLOAT_EQ(locRepAt.z, 800.0f);
  locEditor->RemoveIntersection(locIntersection);
  EXPECT_EQ(locEditor->GetNumIntersections(), 0);
}

namespace
{
  // The map's metadata with the road lists, its map data with the road
  // entries, the prototypes the saving needs and the intersection template
  // "crossing" (scale 2, shaded by a brightness and an opacity mask).
  class RoadEditorSavedMapTest : public RoadEditorWorldTest
  {
  protected:
    bool AddTypes() override
    {
      const std::string locTypes = "editordata/zavmap.velmtype";
      ZavedFacadeFixture::Write(locTypes, std::string(roadtest::Types()) +
                                            "\nCLASS IntersectionPreset\n{\n\tTEXT myTemplateName\n"
                                            "\tZavedRoadIntersection myZavedRoadIntersection\n}\n\n" +
                                            ZavReadFile(locTypes));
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
             ZavedWorldFixture::Patch("editordata/zaved/prototypes.velm", "LodsData myLodsData\n",
                                      "IntersectionPreset myIntersectionPresetPrototype\n{\n}\n\nLodsData myLodsData\n");
    }

    void WriteTemplate(const std::string& aModel)
    {
      const std::string locHere = std::filesystem::current_path().string();
      ZavedFacadeFixture::Write("templates/type7/crossing/crossing.velm",
                                "INCLUDE editordata/zavmap.velmtype\n\nIntersectionPreset myTemplate\n{\n"
                                "\tmyTemplateName \"crossing\"\n\tmyZavedRoadIntersection\n\t{\n"
                                "\t\tmyScaleFactor 2\n\t\tmyIntersectionKRB \"" + aModel + "\"\n"
                                "\t\tmyGlobalBrightnessMask \"" + locHere + "/bright.tga\"\n"
                                "\t\tmyGlobalOpacityMask \"" + locHere + "/alpha.tga\"\n\t}\n}\n");
      ZavedConfig::GetInstance()->GetAllNamesForTemplateType(TEMPLATE_ROAD_INTERSECTION_PRESET, true, true, true);
    }
  };

  struct IntersectionState
  {
    std::string myName;
    KC_Vector3f myPosition{0, 0, 0};
    float myYaw = 0.0f;
    float myScale = 0.0f;
    std::vector<KC_Vector3f> myConnectorPoints;
    std::vector<uint32_t> myColours;
  };

  IntersectionState StateOf(const RoadIntersection& anIntersection)
  {
    IntersectionState locOut;
    locOut.myName = anIntersection.GetName();
    locOut.myPosition = anIntersection.GetPosition();
    locOut.myYaw = anIntersection.GetYaw();
    locOut.myScale = anIntersection.GetScale();
    for (int i = 0; i < anIntersection.GetNumConnectors(); ++i)
    {
      locOut.myConnectorPoints.push_back(anIntersection.GetConnector(i)->GetLeft());
      locOut.myConnectorPoints.push_back(anIntersection.GetConnector(i)->GetRight());
    }
    KR_TemplateObject* locModel = anIntersection.GetModel();
    KR_Mesh* locMesh = locModel && locModel->GetNumBones() > 0 ? locModel->GetBone(0).myMesh : nullptr;
    const int locOffset = locMesh ? KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_DIFFUSE, locMesh->myVertexFormat) : -1;
    for (int v = 0; locOffset >= 0 && v < locMesh->myNumTotalVerts; ++v)
    {
      uint32_t c = 0;
      memcpy(&c, locMesh->GetVerts() + v * locMesh->myVertexSize + locOffset, 4);
      locOut.myColours.push_back(c);
    }
    return locOut;
  }
}

// An intersection placed from a template, moved, turned and shaded by its
// masks comes back from the saved map as it was: the same name, place,
// turn and scale, its connector where it was, shown in the world with its
// own model and the colours it was saved with.
TEST_F(RoadEditorSavedMapTest, AnIntersectionComesBackFromTheSavedMap)
{
  ASSERT_TRUE(Facade()->CreateNewMission("Demo", "<DEFAULT>", "", "", false, false)) << ZavedWorldFixture::Problems();
  const std::string locModel = std::filesystem::absolute("crossing.krb").string();
  ASSERT_TRUE(WriteRoadModel(locModel, true));
  ASSERT_EQ(ZavRunCommand("/usr/bin/python3 -c \"from PIL import Image\nimport numpy as np\n"
                          "y, x = np.mgrid[0:32, 0:32]\n"
                          "Image.fromarray((60 + 5 * x + 2 * y).astype(np.uint8), 'L').save('bright.tga')\n"
                          "Image.fromarray((250 - 3 * y).astype(np.uint8), 'L').save('alpha.tga')\n\" 2>&1"),
            "");
  WriteTemplate(locModel);
  RoadEditor* locEditor = RoadEditor::GetInstance();
  ASSERT_NE(locEditor, nullptr);
  locEditor->SetIntersectionTemplate("crossing");
  RoadIntersection* locPlaced = locEditor->AddIntersection("crossing");
  ASSERT_NE(locPlaced, nullptr) << ZavedWorldFixture::Problems();
  locPlaced->SetPosition(KC_Vector3f(600, 0, 500));
  locPlaced->SetYaw(0.5f);
  const IntersectionState locBefore = StateOf(*locPlaced);
  ASSERT_EQ(locBefore.myConnectorPoints.size(), 2u);
  ASSERT_EQ(locBefore.myColours.size(), 3u);
  // Shaded: grey by the brightness mask, alpha by the opacity mask.
  EXPECT_NE(locBefore.myColours[0], 0xFFFFFFFFu);
  EXPECT_NEAR(locBefore.myScale, 2.0f, 1e-6);

  ASSERT_TRUE(Facade()->SaveMission("maps/Demo/Demo.velm")) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(Facade()->LoadMission("maps/Demo/Demo.velm", false)) << ZavedWorldFixture::Problems();
  RoadEditor* locLoaded = RoadEditor::GetInstance();
  ASSERT_NE(locLoaded, nullptr);
  ASSERT_EQ(locLoaded->GetNumIntersections(), 1);
  const RoadIntersection* locBack = locLoaded->GetIntersection(0);
  const IntersectionState locAfter = StateOf(*locBack);
  EXPECT_EQ(locAfter.myName, locBefore.myName);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(locAfter.myPosition[k], locBefore.myPosition[k], 1e-3) << k;
  EXPECT_NEAR(locAfter.myYaw, 0.5f, 1e-5);
  EXPECT_NEAR(locAfter.myScale, 2.0f, 1e-6);
  ASSERT_EQ(locAfter.myConnectorPoints.size(), 2u);
  for (size_t i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(locAfter.myConnectorPoints[i][k], locBefore.myConnectorPoints[i][k], 1e-3) << i << ' ' << k;
  EXPECT_EQ(locAfter.myColours, locBefore.myColours);
  ASSERT_NE(locBack->GetRep(), nullptr);
  EXPECT_TRUE(locBack->GetRep()->IsShown());
  EXPECT_EQ(locBack->GetMainObject()->GetTemplate(), locBack->GetModel());
}
