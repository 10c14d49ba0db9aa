// The surround editor's imported meshes, textures, polygon reduction and
// files on a new map of the headless editor (device-less renderer): a height
// map traced from an imported mesh against a numpy model of the same rays,
// the refusals of a bad import, the colour and detail surfaces, a save that
// a load and a second save give back byte for byte, and the LWO export as
// assimp reads it.
#include "surroundeditor.h"

#include "kc_image.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "kr_templateobject.h"
#include "kr_texture.h"
#include "kr_testrender.h"
#include "surroundeditor_parts.h"
#include "sy3d_rep.h"
#include "velmtype.h"
#include "zav_silentprogress.h"
#include "zav_testutil.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "zavedconfig.h"
#include "zavedworldlink.h"
#include "zavedfacade.h"
#include "../world/zavedworld_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
  const char* const locMapName = "SurrTest";
  const char* const locFaderFolder = "maps/SurrTest/metadata/SurroundFader";

  bool locMapLoaded() { return true; }

  std::string Fixture(const std::string& aArguments)
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    const std::string locScript =
      std::string(locSource ? locSource : "tests") + "/editors/zaved2/zavedlib/surround/surround_fixture.py";
    return KR_RunPython("import sys\nsys.argv = ['f'] + '" + aArguments + "'.split()\nexec(open('" + locScript +
                        "').read())\n");
  }

  std::string Tga(unsigned char aValue)
  {
    std::string locTga("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x08\0\x20\x08", 18);
    return locTga + std::string(8 * 8 * 4, char(aValue));
  }

  // The surround's part of the map and metadata types, the configuration's
  // template meshes and mesh height, and the two record prototypes.
  bool AddSurroundTypes()
  {
    const std::string locClasses =
      "CLASS ZavSpecMeshPosition\n{\n\tDECIMAL myX 0\n\tDECIMAL myY 0\n\tDECIMAL myZ 0\n}\n\n"
      "CLASS ZavSpecMeshDirection\n{\n\tDECIMAL x 0\n\tDECIMAL z 1\n}\n\n"
      "CLASS ZavSpecMesh\n{\n\tTEXT myModel\n\tTEXT myType\n\tZavSpecMeshPosition myPosition\n"
      "\tZavSpecMeshDirection myDirection\n\tNUMBER mySpecData 0\n}\n\n"
      "SCRIPTCLASS ZavSpecMeshes\n{\n\tZavSpecMesh\n}\n\n"
      "CLASS ImportedSurroundMesh\n{\n\tNUMBER myNumber 0\n\tTEXT myHeightMap\n"
      "\tNUMBER myBoneNbrContainingHeightMapData -1\n}\n\n"
      "SCRIPTCLASS ImportedSurroundMeshes\n{\n\tImportedSurroundMesh\n}\n\n"
      "CLASS SavedSurrMeshTextures\n{\n\tTEXT t0\n\tTEXT t1\n\tTEXT t2\n\tTEXT t3\n\tTEXT t4\n\tTEXT t5\n"
      "\tTEXT t6\n\tTEXT t7\n}\n\n";
    std::string locPaths, locValues;
    for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
    {
      const std::string locMember = SurroundEditor::GetTemplateMember(s);
      locPaths += "\tTEXT " + locMember + "\n";
      locValues += "\t" + locMember + " templates/surround/template" + std::to_string(s) + ".krb\n";
    }
    using F = ZavedWorldFixture;
    return F::Patch("editordata/zavmap.velmtype", "CLASS ZavedMap\n{\n",
                    locClasses + "CLASS ZavedMap\n{\n\tZavSpecMeshes mySpecMeshes\n") &&
           F::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                    "CLASS ZavedMetaData\n{\n\tTEXT mySurrMeshFile\n\tDECIMAL mySurrMeshTransitionLength 0\n"
                    "\tDECIMAL mySurrMeshHeightModifier 1\n\tNUMBER mySurroundMeshesImported 0\n"
                    "\tImportedSurroundMeshes myImportedSurroundMeshes\n"
                    "\tSavedSurrMeshTextures mySavedSurrMeshTextures\n\tTEXT mySavedSurrMeshDetailTexture\n"
                    "\tTEXT myGeneratedBlendedSurroundMap\n") &&
           F::Patch("editordata/zaved/velmtype/zavedtemplates.velmtype", "CLASS MetaDataPrototypes\n{\n",
                    "CLASS MetaDataPrototypes\n{\n\tZavSpecMesh mySpecMeshPrototype\n"
                    "\tImportedSurroundMesh myImportedSurroundMeshPrototype\n") &&
           F::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                    "CLASS ZavedPaths\n{\n" + locPaths) &&
           F::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS RendererConfig\n{\n",
                    "CLASS RendererConfig\n{\n\tDECIMAL mySurrMeshYOffset 2.5\n") &&
           F::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n", "\tmyMapBaseDir maps\n" + locValues);
  }

  // The surround surface in the device-less renderer's form, and its textures.
  void WriteSurfaces()
  {
    ZavedFacadeFixture::Write(
      "surfaces/unlit_tex1_mul_tex2.sur",
      "VERSION 1\r\nNUM_DEFAULT_TEXTURES 2\r\nTEXTURE surfaces/dummy\r\nTEXTURE surfaces/dummy_gray\r\n"
      "NUM_CONFIGS 1\r\nCONFIG a\r\nCONFIG_FLAGS\r\nNUM_PASSES 1\r\nFRAMEBUFFERBLENDING OFF\r\nALPHATEST OFF\r\n"
      "ZWRITE ON\r\nFOGCOLOR DEFAULT\r\nNUM_REMAP_ENTRIES 2\r\n0\r\n1\r\nNUM_INSTRUCTIONS 1\r\n"
      "MOV_CLAMP TEMP0.RGBA TEXTURE0.RGBA\r\n");
    for (const char* locName : {"surfaces/dummy", "surfaces/dummy_gray", "surfaces/SurrMeshTexture", "surfaces/rock",
                                "surfaces/Detail_Gray", "textures/sand", "textures/detail2"})
      ZavedFacadeFixture::Write(std::string(locName) + ".tga", Tga(0x80));
  }

  // An 8 x 8 texture as a DDS file, through the image library's encoder.
  void WriteDds(const std::string& aPath, unsigned char aValue)
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, 8, 8));
    ASSERT_NE(locImage, nullptr);
    memset(locImage->GetData(), aValue, size_t(locImage->GetDataSize()));
    fs::create_directories(fs::path(aPath).parent_path());
    ASSERT_TRUE(locImage->Save(aPath.c_str()));
  }

  // Every file under the folders, by path, with its bytes.
  std::map<std::string, std::string> Snapshot(const std::vector<std::string>& someFolders)
  {
    std::map<std::string, std::string> locFiles;
    for (const std::string& locFolder : someFolders)
      for (const fs::directory_entry& e : fs::recursive_directory_iterator(locFolder))
        if (e.is_regular_file())
          locFiles[e.path().string()] = ZavReadFile(e.path().string());
    return locFiles;
  }

  class SurroundFilesTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(myFixture.BuildWorld());
      ASSERT_TRUE(AddSurroundTypes());
      WriteSurfaces();
      fs::create_directories("templates/surround");
      for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
        ASSERT_EQ(Fixture("template templates/surround/template" + std::to_string(s) + ".krb 8 1"), "");
      ASSERT_EQ(Fixture("imported imported_hills.krb"), "");
      ASSERT_TRUE(myFixture.StartEditor());
      if (!KR_Render::GetInstance())
      {
        KR_RenderSettings locSettings;
        ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
      }
      SurroundSetMapLoadedCheck(&locMapLoaded);
      OpenWorld(true);
    }
    void TearDown() override
    {
      SurroundSetMapLoadedCheck(nullptr);
      CloseWorld();
      myFixture.StopEditor();
      if (KR_Render::GetInstance())
        KR_Render::Destroy();
    }

    void OpenWorld(bool aNewFlag)
    {
      myWorld.reset(aNewFlag ? myFixture.NewWorld(locMapName) : myFixture.LoadWorld(locMapName));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      myEditor = SurroundEditor::HasInstance() ? SurroundEditor::GetInstance() : SurroundEditor::Create(myWorld.get());
      ASSERT_NE(myEditor, nullptr) << ZavedWorldFixture::Problems();
      ZavedFacadeFixture::Write(std::string(locFaderFolder) + "/SurrMeshTexture_hills.tga", Tga(0x40));
    }
    void CloseWorld()
    {
      SurroundEditor::Destroy();
      myEditor = nullptr;
      myWorld.reset();
    }

    VelmType* Meta() const { return myWorld->GetMetadataVelm(); }
    std::string MetaText(const char* aMember) const
    {
      return VelmType::StripQuotes(Meta()->GetMemberValue(aMember, true)).GetString();
    }

    // The imported fixture into slot 3 by the settings dialog's way: copied
    // to the generated-content folder, the height map traced.
    bool ImportHills(int aSlot = 3) { return myEditor->ImportSurroundMesh("imported_hills.krb", aSlot, true, nullptr, -1); }

    const KR_TemplateBone& Bone(int aSlot, int aBone) const
    {
      return myEditor->GetImportedSlot(aSlot).myMesh->myMainObject->GetTemplate()->GetBone(aBone);
    }
    std::string ListName(int aSlot, int aBone, int aList) const
    {
      return Bone(aSlot, aBone).myDefaultTextures[aList].myNames[0].GetString();
    }
    // The texture names of the surface the bone is drawn with.
    std::string SurfaceTextures(SY3D_Rep* aMesh, int aBone) const
    {
      const KR_SurfaceInstance* locSurface = aMesh->myMainObject->GetChildSurface(aBone);
      if (!locSurface)
        return "(none)";
      std::string locOut = std::string(locSurface->mySurface->myName.GetString());
      for (int l = 0; l < locSurface->GetNumLists(); ++l)
      {
        const KR_Texture* locTexture = locSurface->GetFirstTexture(l);
        locOut += std::string(" ") + (locTexture ? locTexture->GetName() : "(null)");
      }
      return locOut;
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    SurroundEditor* myEditor = nullptr;
  };
}

// The 513 x 513 rays of slot 3 against the ground bone (bone 1, the one
// textured "surrmeshtexture"; the high triangle of bone 0 is not traced)
// equal numpy's casts within one sample unit, nearly all exactly; where the
// mesh has no triangle the samples stay 0, the peak above the sample range
// is held at 65535, and each sample lands in the surround height map where
// the slot's columns run against x.
TEST_F(SurroundFilesTest, TracedHeightMapMatchesNumpyRayCasts)
{
  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  const SurroundEditor::ImportedSlot& locSlot = myEditor->GetImportedSlot(3);
  EXPECT_EQ(locSlot.myHeightMapBone, 1);
  EXPECT_TRUE(locSlot.myHeightMapMustBeCopiedFlag);
  EXPECT_FALSE(locSlot.myMustSaveFlag);
  EXPECT_EQ(locSlot.myMeshPath, KC_String("temp/content/imported_hills.krb"));
  EXPECT_EQ(locSlot.myHeightMapPath, KC_String("temp/content/surrmesh_heightmap_3.raw"));
  EXPECT_TRUE(myEditor->IsImported());
  EXPECT_EQ(MetaText("mySurroundMeshesImported"), "1");

  ASSERT_EQ(Fixture("trace numpy_trace.raw"), "");
  const std::string locOurs = ZavReadFile("temp/content/surrmesh_heightmap_3.raw");
  const std::string locModel = ZavReadFile("numpy_trace.raw");
  ASSERT_EQ(locOurs.size(), 513u * 513u * 2u);
  ASSERT_EQ(locModel.size(), locOurs.size());
  const uint16_t* locA = reinterpret_cast<const uint16_t*>(locOurs.data());
  const uint16_t* locB = reinterpret_cast<const uint16_t*>(locModel.data());
  int locExact = 0, locHits = 0, locTop = 0;
  for (int k = 0; k < 513 * 513; ++k)
  {
    ASSERT_EQ(locA[k] == 0, locB[k] == 0) << "sample " << k / 513 << ", " << k % 513;
    ASSERT_LE(std::abs(int(locA[k]) - int(locB[k])), 1) << "sample " << k / 513 << ", " << k % 513;
    locExact += locA[k] == locB[k];
    locHits += locA[k] != 0;
    locTop += locA[k] == 65535;
  }
  EXPECT_GT(locExact, 513 * 513 * 95 / 100);
  // The grid (all above the ground) covers columns 1..400 and rows 1..512;
  // the peak's cells reach the top.
  EXPECT_EQ(locHits, 400 * 512);
  EXPECT_GT(locTop, 0);
  // Slot 3 lies at x -1536, z 0: sample (r, i) at row 513 + r, column 1026 + 512 - i.
  const uint16_t* locMap = myEditor->GetHeightMap();
  for (int r = 0; r < 513; r += 7)
    for (int i = 0; i < 513; i += 5)
      ASSERT_EQ(locMap[(513 + r) * 1539 + 1538 - i], locA[r * 513 + i]) << r << ", " << i;
  // The first import cleared the template heights of every other slot.
  EXPECT_EQ(locMap[100 * 1539 + 100], 0);
}

// Every refusal names its problem and leaves the slot empty.
TEST_F(SurroundFilesTest, RefusedImportsLeaveTheSlotEmpty)
{
  ASSERT_EQ(Fixture("template no_bone.krb 4 0"), "");
  // The template's texture does not name "surrmeshtexture" once renamed.
  std::string locNoBone = ZavReadFile("no_bone.krb");
  const size_t locAt = locNoBone.find("SurrMeshTexture");
  ASSERT_NE(locAt, std::string::npos);
  locNoBone.replace(locAt, 15, "PlainMeshColour");
  ZavedFacadeFixture::Write("no_bone.krb", locNoBone);
  ZavedFacadeFixture::Write("surfaces/PlainMeshColour.tga", Tga(0x20));
  ZavedFacadeFixture::Write("short.raw", std::string(1000, '\0'));
  struct Case
  {
    const char* myName;
    const char* myPath;
    bool myCopy;
    const char* myHeightMap;
    bool myLoaded;
    int myOperation, myReason, mySolution;
  };
  const Case locCases[] = {
    {"no height-map bone", "no_bone.krb", false, nullptr, true, 39, 81, 17},
    {"batch run", "imported_hills.krb", false, nullptr, false, 39, 79, 1},
    {"missing model", "nowhere.krb", false, nullptr, true, 39, 1, 15},
    {"copy of a missing model", "nowhere.krb", true, nullptr, true, 39, 44, 4},
    {"height map too short", "imported_hills.krb", false, "short.raw", true, 39, 2, 2},
    {"height map missing", "imported_hills.krb", false, "nowhere.raw", true, 39, 2, 2},
  };
  for (const Case& c : locCases)
  {
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    SurroundSetMapLoadedCheck(c.myLoaded ? &locMapLoaded : nullptr);
    EXPECT_FALSE(myEditor->ImportSurroundMesh(c.myPath, 2, c.myCopy, c.myHeightMap, 1)) << c.myName;
    EXPECT_TRUE(ZavedWorldFixture::HasProblem(c.myOperation, c.myReason, c.mySolution))
      << c.myName << "\n" << ZavedWorldFixture::Problems();
    EXPECT_EQ(myEditor->GetImportedSlot(2).myMesh, nullptr) << c.myName;
    EXPECT_FALSE(myEditor->IsImported()) << c.myName;
  }
}

// A saved height map is loaded into the slot's square with the bone given,
// or, without one, with the bone the trace would have found.
TEST_F(SurroundFilesTest, SavedHeightMapsAreLoadedWithTheirBone)
{
  std::string locRaw(513 * 513 * 2, '\0');
  for (int k = 0; k < 513 * 513; ++k)
  {
    const uint16_t v = uint16_t(k * 7);
    memcpy(&locRaw[size_t(k) * 2], &v, 2);
  }
  ZavedFacadeFixture::Write("saved.raw", locRaw);
  for (int locBone : {1, -1})
  {
    ASSERT_TRUE(myEditor->ImportSurroundMesh("imported_hills.krb", 4, false, "saved.raw", locBone))
      << ZavedWorldFixture::Problems();
    const SurroundEditor::ImportedSlot& locSlot = myEditor->GetImportedSlot(4);
    EXPECT_EQ(locSlot.myHeightMapBone, 1);
    EXPECT_FALSE(locSlot.myHeightMapMustBeCopiedFlag);
    EXPECT_EQ(locSlot.myHeightMapPath, KC_String("saved.raw"));
    // Slot 4 lies at x 1536, z 0: image (r, x) at row 513 + r, column 0 + 512 - x.
    const uint16_t* locMap = myEditor->GetHeightMap();
    for (int r = 0; r < 513; r += 11)
      for (int x = 0; x < 513; x += 13)
        ASSERT_EQ(locMap[(513 + r) * 1539 + 512 - x], uint16_t((r * 513 + x) * 7)) << r << ", " << x;
  }
}

// Colour changes keep the detail texture, detail changes keep each slot's
// colour; "<empty>" gives the fallbacks, no name the current texture; a
// surface that cannot be made falls back to the dummies with problem
// (40, 82, 3). Flags are only taken by an imported slot with a mesh.
TEST_F(SurroundFilesTest, ColourAndDetailTexturesAndTheirFallbacks)
{
  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  SY3D_Rep* locMesh = myEditor->GetImportedSlot(3).myMesh;
  struct Case
  {
    bool myDetailFlag;
    const char* myName;
    bool myResult;
    const char* myColour;
    const char* myDetail;
  };
  const Case locCases[] = {
    {false, "textures/sand", true, "textures/sand", "surfaces/Detail_Gray"},
    {true, "textures/detail2", true, "textures/sand", "textures/detail2"},
    {false, nullptr, true, "textures/sand", "textures/detail2"},
    {false, "<empty>", true, "surfaces/dummy", "textures/detail2"},
    {true, "<empty>", true, "surfaces/dummy", "surfaces/dummy_gray"},
    {false, "textures/missing", false, "textures/missing", "surfaces/dummy_gray"},
  };
  for (const Case& c : locCases)
  {
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
    const bool locResult = c.myDetailFlag ? myEditor->ChangeSurroundMeshDetailTextures(c.myName)
                                          : myEditor->ChangeSurroundMeshTexture(3, c.myName);
    const std::string locCase = std::string(c.myDetailFlag ? "detail " : "colour ") + (c.myName ? c.myName : "(none)");
    EXPECT_EQ(locResult, c.myResult) << locCase;
    EXPECT_EQ(ListName(3, 1, 0), c.myColour) << locCase;
    EXPECT_EQ(ListName(3, 1, 1), c.myDetail) << locCase;
    EXPECT_EQ(ZavedWorldFixture::HasProblem(40, 82, 3), !c.myResult) << locCase << ZavedWorldFixture::Problems();
    const std::string locDrawn = SurfaceTextures(locMesh, 1);
    EXPECT_EQ(locDrawn.rfind("SURFACES/UNLIT_TEX1_MUL_TEX2.SUR", 0), 0u) << locCase << ": " << locDrawn;
    std::string locLower = locDrawn;
    for (char& ch : locLower)
      ch = char(tolower(ch));
    if (!c.myResult)
    {
      EXPECT_NE(locLower.find("dummy_gray"), std::string::npos) << locDrawn;
    }
  }
  // Bone 0 of the imported mesh is not the surround's and keeps its lists.
  EXPECT_EQ(ListName(3, 0, 0), "surfaces/rock");

  myEditor->SetMeshFlags(3, true, true, false);
  myEditor->SetMeshFlags(3, false, false, true);
  myEditor->SetMeshFlags(5, true, true, true);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myMustSaveFlag);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myTextureChangedFlag);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myDetailChangedFlag);
  EXPECT_FALSE(myEditor->GetImportedSlot(5).myMustSaveFlag);
}

// The polygon reduction gives a marked imported mesh two levels and marks
// the slot for saving; the unmarked bone keeps its one level; a marked mesh
// the reduction refuses is reported and left as it was.
TEST_F(SurroundFilesTest, ReductionGivesMarkedMeshesTwoLevels)
{
  ASSERT_EQ(Fixture("template marked.krb 8 1"), "");
  ASSERT_TRUE(myEditor->ImportSurroundMesh("marked.krb", 1, false, nullptr, -1))
    << ZavedWorldFixture::Problems();
  ASSERT_TRUE(ImportHills());
  myEditor->CalculateLODs();
  EXPECT_TRUE(myEditor->AreLodsBuilt());
  const KR_Mesh* locMarked = Bone(1, 0).myMesh;
  ASSERT_EQ(locMarked->myNumLods, 2u);
  // At most trunc(0.75 x 81) and trunc(0.25 x 81) vertices.
  EXPECT_LE(locMarked->myLods[0].myNumVerts, 60u);
  EXPECT_GT(locMarked->myLods[0].myNumVerts, locMarked->myLods[1].myNumVerts);
  EXPECT_LE(locMarked->myLods[1].myNumVerts, 20u);
  const uint32_t locFirstLevel = locMarked->myLods[0].myNumVerts;
  EXPECT_FLOAT_EQ(locMarked->myLods[0].myLodDistance, 1250.0f * 1250.0f);
  EXPECT_TRUE(myEditor->GetImportedSlot(1).myMustSaveFlag);
  EXPECT_EQ(Bone(3, 1).myMesh->myNumLods, 1u);
  EXPECT_FALSE(myEditor->GetImportedSlot(3).myMustSaveFlag);
  // A second run leaves the levels as they are.
  myEditor->CalculateLODs();
  EXPECT_EQ(locMarked->myNumLods, 2u);
  EXPECT_EQ(locMarked->myLods[0].myNumVerts, locFirstLevel);

  // A marked mesh the reduction refuses keeps its geometry, and the user is
  // told that its model will have no levels.
  ASSERT_EQ(Fixture("template far.krb 8 1 far"), "");
  ASSERT_TRUE(myEditor->ImportSurroundMesh("far.krb", 7, false, nullptr, -1)) << ZavedWorldFixture::Problems();
  const int locBoxes = myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX);
  myEditor->CalculateLODs();
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX), locBoxes + 1);
  EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText(),
               "Failed to generate LOD levels for imported surround mesh. Surround mesh 7's KRB won't contain LOD "
               "levels");
  EXPECT_EQ(Bone(7, 0).myMesh->myNumLods, 1u);
  EXPECT_FALSE(myEditor->GetImportedSlot(7).myMustSaveFlag);
}

// In template mode each slot's template mesh is reduced to two levels; one
// the reduction refuses keeps its single level, and the box names the slot
// as a surround mesh, not an imported one.
TEST_F(SurroundFilesTest, TemplateMeshesAreReducedAndARefusedOneIsReported)
{
  CloseWorld();
  ASSERT_EQ(Fixture("template templates/surround/template5.krb 8 1 far"), "");
  OpenWorld(false);
  const int locBoxes = myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX);
  myEditor->CalculateLODs();
  EXPECT_TRUE(myEditor->AreLodsBuilt());
  ASSERT_EQ(myFixture.myEvents.Count(ZE_SHOW_MESSAGE_BOX), locBoxes + 1);
  EXPECT_STREQ(ZavedFacade::GetInstance()->GetDispatcher()->GetMessageBoxText(),
               "Failed to generate LOD levels for surround mesh. Surround mesh 5's KRB won't contain LOD levels");
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
  {
    int locBone = -1;
    SY3D_Rep* locRep = myEditor->GetSlotMesh(s, &locBone);
    const KR_TemplateBone* b = SurroundGetBone(locRep, locBone);
    ASSERT_TRUE(b && b->myMesh) << s;
    EXPECT_EQ(b->myMesh->myNumLods, s == 5 ? 1u : 2u) << s;
    EXPECT_FALSE(myEditor->GetImportedSlot(s).myMustSaveFlag) << s;
  }
}

// A save writes the model, its textures and its height map into the map
// folder's "SurroundMeshes" (file names lower case, the folder as it is,
// the texture found through the fader folder's other spelling) and the
// records; the map loads with the same mesh and heights, and saving it
// again changes no file.
TEST_F(SurroundFilesTest, SaveLoadAndSaveAgainGiveTheSameFiles)
{
  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  myEditor->SetMeshFlags(3, true, true, false);
  // The tiles' texture copies, in the ground texture tool's folder spelling;
  // the model names the folder in lower case.
  WriteDds(std::string(locFaderFolder) + "/SurrMeshTexture_hills.dds", 0x30);
  WriteDds("surfaces/rock.dds", 0x50);
  WriteDds("surfaces/dummy_gray.dds", 0x80);
  WriteDds("surfaces/Detail_Gray.dds", 0x90);
  std::vector<uint16_t> locHeights(myEditor->GetHeightMap(), myEditor->GetHeightMap() + 1539 * 1539);

  ASSERT_TRUE(myEditor->Save()) << ZavedWorldFixture::Problems();
  const std::string locFolder = std::string("maps/") + locMapName + "/SurroundMeshes/";
  for (const char* locFile : {"surrmeshtexture_hills.dds", "rock.dds", "dummy_gray.dds", "detail_gray.dds",
                              "surrmesh_heightmap_3.raw"})
    EXPECT_TRUE(fs::exists(locFolder + locFile)) << locFile;
  EXPECT_EQ(ZavReadFile(locFolder + "surrmeshtexture_hills.dds"),
            ZavReadFile(std::string(locFaderFolder) + "/SurrMeshTexture_hills.dds"));
  VelmType* locSaved = Meta()->FindMember("mySavedSurrMeshTextures");
  ASSERT_NE(locSaved, nullptr);
  EXPECT_EQ(std::string(VelmType::StripQuotes(locSaved->GetMember(3)->GetValue())),
            locFolder + "surrmeshtexture_hills.dds");
  EXPECT_EQ(MetaText("mySavedSurrMeshDetailTexture"), locFolder + "detail_gray.dds");
  const SurroundEditor::ImportedSlot& locSlot = myEditor->GetImportedSlot(3);
  EXPECT_FALSE(locSlot.myMustSaveFlag || locSlot.myTextureChangedFlag || locSlot.myHeightMapMustBeCopiedFlag);
  // The model's height-map bone names its colour in the map folder.
  EXPECT_EQ(ListName(3, 1, 0), locFolder + "surrmeshtexture_hills");
  VelmType* locSpec = myWorld->GetMapData()->FindMember("mySpecMeshes")->FindMember("mySurroundMesh3");
  ASSERT_NE(locSpec, nullptr);
  EXPECT_STREQ(locSpec->GetMemberValue("myType"), "ZAV_SURRMESH");
  EXPECT_STREQ(locSpec->GetMemberValue("myModel"), "temp/content/imported_hills.krb");
  EXPECT_FLOAT_EQ(locSpec->GetMemberValueFloat("myPosition.myX"), -1536.0f);
  EXPECT_FLOAT_EQ(locSpec->GetMemberValueFloat("myPosition.myY"), 2.5f);
  VelmType* locRecord = Meta()->FindMember("myImportedSurroundMeshes")->FindMember("mySurroundMesh3");
  ASSERT_NE(locRecord, nullptr);
  EXPECT_EQ(locRecord->GetMemberValueInt("myNumber"), 3);
  EXPECT_EQ(std::string(VelmType::StripQuotes(locRecord->GetMemberValue("myHeightMap"))),
            locFolder + "surrmesh_heightmap_3.raw");
  // The device-less renderer reads textures as TGA only: the map's copies
  // get one beside them for the model to load again.
  for (const char* locName : {"surrmeshtexture_hills", "detail_gray", "rock", "dummy_gray"})
    ZavedFacadeFixture::Write(locFolder + locName + ".tga", Tga(0x60));
  ASSERT_TRUE(myWorld->Save(locMapName)) << ZavedWorldFixture::Problems();
  const std::map<std::string, std::string> locFirst = Snapshot({"maps/" + std::string(locMapName), "temp/content"});

  CloseWorld();
  OpenWorld(false);
  ASSERT_TRUE(myEditor->IsImported());
  ASSERT_NE(myEditor->GetImportedSlot(3).myMesh, nullptr) << ZavedWorldFixture::Problems();
  EXPECT_EQ(myEditor->GetImportedSlot(3).myHeightMapBone, 1);
  EXPECT_EQ(myEditor->GetImportedSlot(2).myMesh, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(myEditor->GetHeightMap(), myEditor->GetHeightMap() + 1539 * 1539), locHeights);
  EXPECT_EQ(ListName(3, 1, 0), locFolder + "surrmeshtexture_hills");
  // Saved twice without changes: nothing is copied again, the same records.
  ASSERT_TRUE(myWorld->Save(locMapName)) << ZavedWorldFixture::Problems();
  const std::map<std::string, std::string> locSecond = Snapshot({"maps/" + std::string(locMapName), "temp/content"});
  ASSERT_EQ(locSecond.size(), locFirst.size());
  for (const auto& f : locFirst)
  {
    ASSERT_EQ(locSecond.count(f.first), 1u) << f.first;
    EXPECT_TRUE(locSecond.at(f.first) == f.second) << f.first << " changed";
  }
  // Marked for saving again, the textures already in the map folder are
  // not copied onto themselves.
  myEditor->SetMeshFlags(3, true, true, true);
  ASSERT_TRUE(myEditor->Save()) << ZavedWorldFixture::Problems();
  for (const char* locFile : {"surrmeshtexture_hills.dds", "detail_gray.dds"})
    EXPECT_TRUE(ZavReadFile(locFolder + locFile) == locFirst.at(locFolder + locFile)) << locFile;
  EXPECT_FALSE(myEditor->GetImportedSlot(3).myMustSaveFlag);
}

// A template mesh and the imported mesh's two bones become layers that
// assimp reads with their points and triangles; an empty imported slot
// exports nothing and succeeds.
TEST_F(SurroundFilesTest, ExportedMeshOpensInAssimp)
{
  // A template mesh: the flat 8 x 8 grid's 81 points and 128 triangles.
  ASSERT_TRUE(myEditor->ExportMeshToLWO("SurroundTemplate5.lwo", 5));
  int locTemplateStatus = -1;
  const std::string locTemplateInfo = ZavRunCommand("assimp info SurroundTemplate5.lwo 2>&1", &locTemplateStatus);
  ASSERT_EQ(locTemplateStatus, 0) << locTemplateInfo;
  EXPECT_NE(locTemplateInfo.find("0 (): [81 / 0 / 128 | triangle]"), std::string::npos) << locTemplateInfo;

  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(myEditor->ExportMeshToLWO("SurroundMesh3.lwo", 3));
  int locStatus = -1;
  const std::string locInfo = ZavRunCommand("assimp info SurroundMesh3.lwo 2>&1", &locStatus);
  ASSERT_EQ(locStatus, 0) << locInfo;
  std::vector<std::pair<int, int>> locMeshes;
  const std::regex locMesh("\\d+ \\(\\): \\[(\\d+) / 0 / (\\d+) \\| triangle\\]");
  for (std::sregex_iterator i(locInfo.begin(), locInfo.end(), locMesh), e; i != e; ++i)
    locMeshes.push_back({std::stoi((*i)[1]), std::stoi((*i)[2])});
  ASSERT_EQ(locMeshes.size(), 2u) << locInfo;
  EXPECT_EQ(locMeshes[0].second + locMeshes[1].second, 1 + 25 * 32 * 2) << locInfo;
  // assimp keeps a point once per distinct normal: at least the grid's.
  EXPECT_GE(locMeshes[0].first + locMeshes[1].first, 3 + 26 * 33) << locInfo;

  EXPECT_TRUE(myEditor->ExportMeshToLWO("SurroundMesh0.lwo", 0));
  EXPECT_FALSE(fs::exists("SurroundMesh0.lwo"));
}

// In template mode a save writes the eight template meshes into the
// generated-content folder with one record each, every model naming its
// saved colour texture in the map folder; the map opens with the saved
// texture on its template mesh again.
TEST_F(SurroundFilesTest, TemplateMeshesAreSavedAndTheirTexturesComeBack)
{
  std::unique_ptr<KC_Image> locHeights(KC_Image::CreateImage(24, 8, 8));
  ASSERT_NE(locHeights, nullptr);
  memset(locHeights->GetData(), 0x40, size_t(locHeights->GetDataSize()));
  ASSERT_TRUE(locHeights->Save("surround_hills.tga"));
  ASSERT_TRUE(myEditor->SetSurroundMeshFile("surround_hills.tga")) << ZavedWorldFixture::Problems();
  SY3D_Rep* locTemplate = myEditor->GetTemplateMesh(2);
  ASSERT_NE(locTemplate, nullptr);
  ASSERT_TRUE(myEditor->ChangeSurroundMeshTexture(2, "textures/sand.tga")) << ZavedWorldFixture::Problems();
  const KR_TemplateBone& locBone = locTemplate->myMainObject->GetTemplate()->GetBone(0);
  EXPECT_STREQ(locBone.myDefaultTextures[0].myNames[0].GetString(), "textures/sand");
  Meta()->FindMember("mySavedSurrMeshTextures")->GetMember(2)->Assign("textures/sand.tga");

  ASSERT_TRUE(myEditor->Save()) << ZavedWorldFixture::Problems();
  VelmType* locSpec = myWorld->GetMapData()->FindMember("mySpecMeshes");
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
  {
    const std::string locModel = "temp/content/SurroundMesh" + std::to_string(s) + ".krb";
    EXPECT_TRUE(fs::exists(locModel)) << locModel;
    VelmType* locEntry = locSpec->FindMember(("mySurroundMesh" + std::to_string(s)).c_str());
    ASSERT_NE(locEntry, nullptr) << s;
    EXPECT_STREQ(locEntry->GetMemberValue("myModel"), locModel.c_str());
    EXPECT_STREQ(locEntry->GetMemberValue("myType"), "ZAV_SURRMESH");
    const KC_Vector3f locPosition = SurroundEditor::GetSlotPosition(s, 2.5f);
    EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myPosition.myX"), locPosition.x) << s;
    EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myPosition.myY"), 2.5f) << s;
    EXPECT_FLOAT_EQ(locEntry->GetMemberValueFloat("myPosition.myZ"), locPosition.z) << s;
    EXPECT_EQ(locEntry->GetMemberValueInt("mySpecData"), 0);
  }
  EXPECT_EQ(locSpec->GetNumMembers(), SurroundEditor::NUM_SLOTS);
  const std::string locSaved = ZavReadFile("temp/content/SurroundMesh2.krb");
  EXPECT_NE(locSaved.find(std::string("maps/") + locMapName + "/SurroundMeshes/sand"), std::string::npos);

  // The world's save copies the texture into the map as "SurrMeshTexture2".
  ASSERT_TRUE(myWorld->Save(locMapName)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locSpec->GetNumMembers(), SurroundEditor::NUM_SLOTS);
  CloseWorld();
  OpenWorld(false);
  ASSERT_FALSE(myEditor->IsImported());
  SY3D_Rep* locReloaded = myEditor->GetTemplateMesh(2);
  ASSERT_NE(locReloaded, nullptr);
  EXPECT_STREQ(locReloaded->myMainObject->GetTemplate()->GetBone(0).myDefaultTextures[0].myNames[0].GetString(),
               (std::string("maps/") + locMapName + "/SurroundMeshes/SurrMeshTexture2").c_str());
  EXPECT_NE(SurfaceTextures(locReloaded, 0).find("SURROUNDMESHES/SURRMESHTEXTURE2"), std::string::npos)
    << SurfaceTextures(locReloaded, 0);
}

// Removing the imported meshes shows the template meshes again, in
// template mode, and each switch tells the interface.
TEST_F(SurroundFilesTest, RemovingImportedMeshesGoesBackToTheTemplates)
{
  std::unique_ptr<KC_Image> locHeights(KC_Image::CreateImage(24, 8, 8));
  ASSERT_NE(locHeights, nullptr);
  memset(locHeights->GetData(), 0x40, size_t(locHeights->GetDataSize()));
  ASSERT_TRUE(locHeights->Save("surround_hills.tga"));
  ASSERT_TRUE(myEditor->SetSurroundMeshFile("surround_hills.tga")) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(ImportHills());
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SURROUND_MESHES_REBUILT), 1);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myMesh->IsShown());
  EXPECT_FALSE(myEditor->GetTemplateMesh(3)->IsShown());
  EXPECT_FALSE(myEditor->GetTemplateMesh(0)->IsShown());
  ASSERT_TRUE(myEditor->RemoveImportedMeshes());
  EXPECT_FALSE(myEditor->IsImported());
  EXPECT_EQ(MetaText("mySurroundMeshesImported"), "0");
  EXPECT_EQ(myFixture.myEvents.Count(ZE_SURROUND_MESHES_CHANGED), 1);
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
  {
    EXPECT_EQ(myEditor->GetImportedSlot(s).myMesh, nullptr) << s;
    EXPECT_TRUE(myEditor->GetTemplateMesh(s)->IsShown()) << s;
  }
}

// The facade's surround operations on the open map: the dialog's import,
// the export of every tile (an empty imported tile writes nothing; a folder
// that cannot be written warns (34, 75, 15) and fails), and the removal,
// which empties the metadata's records.
TEST_F(SurroundFilesTest, FacadeImportsExportsAndRemoves)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  EXPECT_FALSE(locFacade->ImportSurroundMesh("imported_hills.krb", 6));
  locFacade->SetOpenWorld(myWorld.get());
  ASSERT_TRUE(locFacade->ImportSurroundMesh("imported_hills.krb", 6)) << ZavedWorldFixture::Problems();
  EXPECT_NE(myEditor->GetImportedSlot(6).myMesh, nullptr);
  EXPECT_EQ(myEditor->GetImportedSlot(6).myMeshPath, KC_String("temp/content/imported_hills.krb"));
  fs::create_directories("lwo");
  EXPECT_TRUE(locFacade->ExportSurroundMeshesToLWO("lwo")) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(fs::exists("lwo/SurroundMesh6.lwo"));
  EXPECT_FALSE(fs::exists("lwo/SurroundMesh0.lwo"));
  ZavedFacadeFixture::Write("blocked", "a file, not a folder");
  EXPECT_FALSE(locFacade->ExportSurroundMeshesToLWO("blocked"));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(34, 75, 15)) << ZavedWorldFixture::Problems();

  ASSERT_TRUE(myEditor->Save()) << ZavedWorldFixture::Problems();
  EXPECT_EQ(Meta()->FindMember("myImportedSurroundMeshes")->GetNumMembers(), 1);
  EXPECT_TRUE(locFacade->RemoveImportedSurroundMeshes());
  EXPECT_EQ(Meta()->FindMember("myImportedSurroundMeshes")->GetNumMembers(), 0);
  EXPECT_FALSE(myEditor->IsImported());
  locFacade->SetOpenWorld(nullptr);
}

// The map's records may only name files of the map folder or of the
// generated-content folder (compared without case); a record pointing
// elsewhere is not loaded and leaves its slot empty.
TEST_F(SurroundFilesTest, RecordsNamingFilesOutsideTheMapAreNotLoaded)
{
  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(myEditor->Save()) << ZavedWorldFixture::Problems();
  VelmType* locSpec = myWorld->GetMapData()->FindMember("mySpecMeshes")->FindMember("mySurroundMesh3");
  VelmType* locRecord = Meta()->FindMember("myImportedSurroundMeshes")->FindMember("mySurroundMesh3");
  ASSERT_NE(locSpec, nullptr);
  ASSERT_NE(locRecord, nullptr);
  const std::string locModel = VelmType::StripQuotes(locSpec->GetMemberValue("myModel")).GetString();
  const std::string locHeightMap = VelmType::StripQuotes(locRecord->GetMemberValue("myHeightMap")).GetString();
  // Every file named exists, so only where it lies refuses it.
  fs::create_directories("temp/contentx");
  fs::copy_file("imported_hills.krb", "temp/contentx/imported_hills.krb");
  fs::copy_file("temp/content/surrmesh_heightmap_3.raw", "outside.raw");
  const std::string locHere = fs::current_path().filename().string();
  struct Case
  {
    std::string myModel, myHeightMap;
    bool myLoaded;
  };
  const Case locCases[] = {
    {"temp/content/../../imported_hills.krb", locHeightMap, false},
    {"../" + locHere + "/imported_hills.krb", locHeightMap, false},
    {fs::absolute("imported_hills.krb").string(), locHeightMap, false},
    {"temp/contentx/imported_hills.krb", locHeightMap, false},
    {locModel, "maps/SurrTest/SurroundMeshes/../../../outside.raw", false},
    {locModel, fs::absolute("outside.raw").string(), false},
    {locModel, "maps\\SurrTest\\SurroundMeshes\\surrmesh_heightmap_3.raw", true},
    {"TEMP/Content/imported_hills.krb", locHeightMap, true},
    {locModel, locHeightMap, true},
  };
  for (const Case& c : locCases)
  {
    locSpec->FindMember("myModel")->Assign(c.myModel.c_str());
    locRecord->FindMember("myHeightMap")->Assign(c.myHeightMap.c_str());
    EXPECT_EQ(myEditor->LoadImportedSurroundMeshes(), c.myLoaded) << c.myModel << " " << c.myHeightMap;
    EXPECT_EQ(myEditor->GetImportedSlot(3).myMesh != nullptr, c.myLoaded) << c.myModel << " " << c.myHeightMap;
  }
}

namespace
{
  // Slot 3 imported, the other seven empty: what each slot's saved texture
  // entry reads after the surround textures were cut.
  std::string SavedTexture(VelmType* aMetadata, int aSlot)
  {
    VelmType* locSaved = aMetadata->FindMember("mySavedSurrMeshTextures");
    return VelmType::StripQuotes(locSaved->GetMember(aSlot)->GetValue()).GetString();
  }
}

// The generation tool cuts the blended surround image into eight textures
// and the fader's middle piece, puts texture i on mesh i where there is one
// and marks that slot for saving with a changed colour texture; the middle
// piece is the centre of the image turned both ways (Pillow). The tiles are
// TGA files here, which the device-less renderer can draw from.
TEST_F(SurroundFilesTest, CutSurroundTexturesGoOnTheirMeshes)
{
  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  ZavedWorldLink locLink(*myWorld);
  locLink.Install();
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  // Without a renderer only the facade's own name is set (false).
  locFacade->SetMapName(locMapName);
  ASSERT_TRUE(locFacade->SetOption("myCheckCompressToDDSFlag", false));
  ASSERT_EQ(KR_RunPython("from PIL import Image\n"
                         "im = Image.new('RGB', (48, 48))\n"
                         "im.putdata([(x * 5, y * 5, (x // 16) * 40 + (y // 16) * 120) for y in range(48) for x in range(48)])\n"
                         "im.save('blended_surround.tga')\n"),
            "");
  Meta()->FindMember("myGeneratedBlendedSurroundMap")->Assign("blended_surround.tga");
  VelmType* locConfig = ZavedConfig::GetInstance()->GetToolsAndCommands()->FindMember("myGroundTextureGenerationTool");
  std::unique_ptr<GroundTextureGenerationTool> locTool(
    static_cast<GroundTextureGenerationTool*>(GroundTextureGenerationTool::Create(nullptr, myWorld.get(), locConfig, nullptr)));
  ASSERT_NE(locTool, nullptr);
  GroundTextureGenerationOperations locOperations;
  locOperations.myPlayfieldFlag = false;
  locOperations.mySurroundFlag = true;
  locOperations.myLightbakeFlag = false;
  const SplitRect locWhole = {0, 8, 8, 0};
  ASSERT_TRUE(locTool->SaveAndReloadTextures(locWhole, locOperations, 1024)) << ZavedWorldFixture::Problems();
  EXPECT_FALSE(ZavedWorldFixture::HasProblem(40, 82, 3)) << ZavedWorldFixture::Problems();
  for (int i = 0; i < SurroundEditor::NUM_SLOTS; ++i)
  {
    EXPECT_TRUE(fs::exists("temp/content/SurrMeshTexture" + std::to_string(i) + ".tga")) << i;
    EXPECT_EQ(SavedTexture(Meta(), i), i == 3 ? "temp/content/SurrMeshTexture3.tga" : "<empty>") << i;
  }
  EXPECT_EQ(ListName(3, 1, 0), "temp/content/SurrMeshTexture3");
  EXPECT_NE(SurfaceTextures(myEditor->GetImportedSlot(3).myMesh, 1).find("SURRMESHTEXTURE3"), std::string::npos)
    << SurfaceTextures(myEditor->GetImportedSlot(3).myMesh, 1);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myMustSaveFlag);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myTextureChangedFlag);
  EXPECT_FALSE(myEditor->GetImportedSlot(3).myDetailChangedFlag);
  EXPECT_EQ(KR_RunPython("from PIL import Image\nimport numpy as np\n"
                         "s = np.asarray(Image.open('blended_surround.tga').convert('RGB'))[::-1, ::-1]\n"
                         "m = np.asarray(Image.open('" + std::string(locFaderFolder) + "/SurrMeshTextureMid.tga').convert('RGB'))\n"
                         "print('same' if m.shape == (16, 16, 3) and (m == s[16:32, 16:32]).all() else 'differs')\n"),
            "same\n");
  // Without the blended image nothing is cut, the meshes keep their
  // textures and the failure is added to the problem report.
  Meta()->FindMember("myGeneratedBlendedSurroundMap")->Assign("missing.tga");
  EXPECT_FALSE(locTool->SaveAndReloadTextures(locWhole, locOperations, 1024));
  EXPECT_NE(ZavedWorldFixture::Problems().find("(53, 1)"), std::string::npos) << ZavedWorldFixture::Problems();
  EXPECT_EQ(SavedTexture(Meta(), 3), "temp/content/SurrMeshTexture3.tga");
  locFacade->SetOption("myCheckCompressToDDSFlag", true);
  locFacade->SetMapName("");
}

// The facade's surround detail texture: generated, saved, named in the
// metadata, put on the meshes, every slot marked with a changed detail
// texture; a failed save leaves the meshes as they were. (The device-less
// renderer draws from TGA files: one of the same name stands in for the DDS.)
TEST_F(SurroundFilesTest, FacadeDetailTextureReachesTheSurroundMeshes)
{
  ASSERT_TRUE(ImportHills()) << ZavedWorldFixture::Problems();
  ZavedFacadeFixture::Write("temp/content/SurrMeshDetailTexture.tga", Tga(0x60));
  struct PositionProgress : ZavDetailProgress
  {
    void SetSubTaskPos(int aPosition) override { myPositions.push_back(aPosition); }
    std::vector<int> myPositions;
  } locProgress;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  locFacade->SetOpenWorld(myWorld.get());
  EDC_IProgress* locOldProgress = locFacade->GetProgress();
  locFacade->SetProgress(&locProgress);
  const bool locGenerated = locFacade->GenerateSurroundDetailTexture();
  locFacade->SetProgress(locOldProgress);
  ASSERT_TRUE(locGenerated) << ZavedWorldFixture::Problems();
  EXPECT_EQ(locProgress.myRanges, std::vector<int>{100});
  EXPECT_EQ(locProgress.myTexts, (std::vector<std::string>{"Generating surround mesh detail texture",
                                                            "Saving surround mesh detail texture",
                                                            "Changing surround mesh detail textures"}));
  EXPECT_EQ(locProgress.myPositions, (std::vector<int>{0, 20, 70, 100}));
  EXPECT_EQ(MetaText("mySavedSurrMeshDetailTexture"), "temp/content/SurrMeshDetailTexture.dds");
  EXPECT_TRUE(fs::exists("temp/content/SurrMeshDetailTexture.dds"));
  EXPECT_EQ(ListName(3, 1, 1), "temp/content/SurrMeshDetailTexture");
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myMustSaveFlag);
  EXPECT_TRUE(myEditor->GetImportedSlot(3).myDetailChangedFlag);
  EXPECT_FALSE(myEditor->GetImportedSlot(3).myTextureChangedFlag);

  // A saved image goes the same way; no image is a failure and changes nothing.
  ASSERT_TRUE(myEditor->ChangeSurroundMeshDetailTextures("textures/detail2"));
  std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(8, 16, 16));
  locImage->Fill(90);
  EXPECT_TRUE(locFacade->SaveSurroundDetailTexture(locImage.get())) << ZavedWorldFixture::Problems();
  EXPECT_EQ(ListName(3, 1, 1), "temp/content/SurrMeshDetailTexture");
  ASSERT_TRUE(myEditor->ChangeSurroundMeshDetailTextures("textures/detail2"));
  EXPECT_FALSE(locFacade->SaveSurroundDetailTexture(nullptr));
  EXPECT_EQ(ListName(3, 1, 1), "textures/detail2");
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(59, 85, 4)) << ZavedWorldFixture::Problems();
  locFacade->SetOpenWorld(nullptr);
}

// The show-surround option reaches the 3D world's surround drawing at once,
// and a change of the surround's heights marks the generation tool's
// surround mesh for rebuilding (and only that one).
TEST_F(SurroundFilesTest, ShowSurroundAndTheGenerationToolsDirtyFlag)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  for (bool locShow : {false, true, false})
  {
    locFacade->SetRenderSurroundMeshes(locShow);
    EXPECT_EQ(locFacade->GetShowSurroundFlag(), locShow);
    EXPECT_EQ(myWorld->myRenderSurrMeshes, locShow);
  }
  EXPECT_TRUE(locFacade->SetOption("myRenderSurroundMeshesFlag", true));
  EXPECT_TRUE(myWorld->myRenderSurrMeshes);

  ASSERT_TRUE(locFacade->CreateTools());
  GroundTextureGenerationTool* locTool = locFacade->GetGroundTextureGenerationTool();
  ASSERT_NE(locTool, nullptr);
  locTool->SetHeightmapMeshDirty(true, false);
  locTool->SetHeightmapMeshDirty(false, false);
  ASSERT_TRUE(myEditor->UpdateSurroundMeshes(true)) << ZavedWorldFixture::Problems();
  EXPECT_TRUE(locTool->IsHeightmapMeshDirty(true));
  EXPECT_FALSE(locTool->IsHeightmapMeshDirty(false));
}
