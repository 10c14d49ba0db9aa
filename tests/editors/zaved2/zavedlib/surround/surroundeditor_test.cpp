// The surround editor: the height map's transition band and the surround
// heights against an independent numpy model (surround_model.py), the
// height modifier, slot lookup, and that every stitched edge reads the
// samples its neighbour uses for its own edge. On the headless editor: the
// world makes the editor, the template meshes follow the height image and
// agree along their seams, heights and ray hits come from the surround, and
// a height image that cannot be loaded changes nothing.
#include "surroundeditor.h"
#include "surround_gridmodel.h"

#include "groundtexturegenerationtool.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_vertex.h"
#include "krbwriter.h"
#include "sy3d_rep.h"
#include "terraingenerationtool.h"
#include "terraingenerationworldhost.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "zavedmap.h"
#include "zavedmaskmaker.h"
#include "zavedworld.h"
#include "../tools/terraingen/terraingen_testsupport.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
  constexpr int SIDE = SurroundEditor::HEIGHTMAP_SIDE;
  constexpr int TILE = SurroundEditor::TILE_SAMPLES;

  std::string ModelScript()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    if (locSource)
      return std::string(locSource) + "/editors/zaved2/zavedlib/surround/surround_model.py";
    return (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "surround_model.py").string();
  }

  std::string RunModel(const std::string& someArguments)
  {
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 " + ModelScript() + " " + someArguments + " 2>&1",
                                             &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    return locOut;
  }

  void WriteSamples(const std::string& aPath, const std::vector<uint16_t>& someSamples)
  {
    std::ofstream locOut(aPath, std::ios::binary);
    for (uint16_t v : someSamples)
    {
      const char b[2] = {(char)(v & 0xff), (char)(v >> 8)};
      locOut.write(b, 2);
    }
  }

  std::vector<uint16_t> RandomSamples(int aCount, uint32_t aSeed, int aMax)
  {
    std::mt19937 locRandom(aSeed);
    std::uniform_int_distribution<int> locValue(0, aMax);
    std::vector<uint16_t> locOut((size_t)aCount);
    for (uint16_t& v : locOut)
      v = (uint16_t)locValue(locRandom);
    return locOut;
  }

  bool InCentre(int r, int c)
  {
    return r >= TILE && r < 2 * TILE && c >= TILE && c < 2 * TILE;
  }
}

// The band for lengths of none, one sample (which would divide by zero),
// a tenth, a half and the whole tile equals the numpy model; with none
// everything outside the pasted centre is as loaded, with one sample the
// ring next to the centre takes the map's border heights and nothing
// further out changes.
TEST(SurroundHeightMap, TheTransitionBandMatchesTheNumpyModel)
{
  ZavTempDir locDir;
  const std::vector<uint16_t> locSurround = RandomSamples(SIDE * SIDE, 7, 65535);
  const std::vector<uint16_t> locMap = RandomSamples(TILE * TILE, 8, 65535);
  WriteSamples(locDir.File("surround.raw"), locSurround);
  WriteSamples(locDir.File("map.raw"), locMap);
  const struct
  {
    float myLength;
    int myBand;
  } locCases[] = {{0.0f, 0}, {1.5f / 513.0f, 1}, {0.1f, 51}, {0.5f, 256}, {1.0f, 513}};
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myLength);
    std::vector<uint16_t> locResult = locSurround;
    SurroundEditor::PasteMap(locResult.data(), locMap.data());
    SurroundEditor::BlendTransitionBand(locResult.data(), locMap.data(), locCase.myLength);
    WriteSamples(locDir.File("result.raw"), locResult);
    char locLength[32];
    snprintf(locLength, sizeof(locLength), "%.9g", locCase.myLength);
    EXPECT_EQ(RunModel("band " + locDir.File("surround.raw") + " " + locDir.File("map.raw") + " " + locLength + " " +
                       locDir.File("result.raw")),
              "ok\n");
    const int c = locCase.myBand;
    int locChangedOutside = 0;
    for (int r = 0; r < SIDE; ++r)
      for (int k = 0; k < SIDE; ++k)
      {
        const bool locInBand = r >= TILE - c && r < 2 * TILE + c && k >= TILE - c && k < 2 * TILE + c;
        if (!InCentre(r, k) && !locInBand)
          locChangedOutside += locResult[(size_t)r * SIDE + k] != locSurround[(size_t)r * SIDE + k];
      }
    EXPECT_EQ(locChangedOutside, 0);
    if (c == 1)
      for (int k = 0; k < TILE; ++k)
      {
        // Row 512 above the first map row, row 1026 below the last one,
        // mirrored as the centre is.
        EXPECT_EQ(locResult[(size_t)512 * SIDE + TILE + k], locMap[(size_t)TILE - 1 - k]) << k;
        EXPECT_EQ(locResult[(size_t)1026 * SIDE + TILE + k], locMap[(size_t)512 * TILE + TILE - 1 - k]) << k;
        EXPECT_EQ(locResult[(size_t)(TILE + k) * SIDE + 512], locMap[(size_t)k * TILE + 512]) << k;
      }
  }
}

TEST(SurroundHeightMap, TheHeightModifierScalesTruncatesAndCaps)
{
  const std::vector<uint16_t> locInput = {0, 1, 3, 7, 30000, 40000, 65535};
  const struct
  {
    float myModifier;
    std::vector<uint16_t> myExpected;
  } locCases[] = {
    {1.0f, {0, 1, 3, 7, 30000, 40000, 65535}},        // exactly 1: as loaded
    {2.0f, {0, 2, 6, 14, 60000, 65535, 65535}},       // doubled, capped
    {0.5f, {0, 0, 1, 3, 15000, 20000, 32767}},        // truncated
    {10.0f, {0, 10, 30, 70, 65535, 65535, 65535}},    // the largest
    {0.0f, {0, 0, 0, 0, 0, 0, 0}},                    // flattened
  };
  for (const auto& locCase : locCases)
  {
    std::vector<uint16_t> locSamples = locInput;
    SurroundEditor::ApplyHeightModifier(locSamples.data(), (int)locSamples.size(), locCase.myModifier);
    EXPECT_EQ(locSamples, locCase.myExpected) << locCase.myModifier;
  }
}

TEST(SurroundSlots, PositionsAndTheSlotUnderAPoint)
{
  const float locPositions[SurroundEditor::NUM_SLOTS][2] = {{-1536, 1536}, {0, 1536},  {1536, 1536}, {-1536, 0},
                                                            {1536, 0},     {-1536, -1536}, {0, -1536}, {1536, -1536}};
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
  {
    const KC_Vector3f p = SurroundEditor::GetSlotPosition(s, 4.5f);
    EXPECT_EQ(p.x, locPositions[s][0]) << s;
    EXPECT_EQ(p.y, 4.5f) << s;
    EXPECT_EQ(p.z, locPositions[s][1]) << s;
    // The tile's own middle lies in the slot.
    EXPECT_EQ(SurroundEditor::GetSlotAt(p.x + 768.0f, p.z + 768.0f, 1536.0f, 1536.0f), s);
  }
  const struct
  {
    float x, z;
    int mySlot;
  } locPoints[] = {
    {-1.0f, 1600.0f, 0},      // just left of the map, above it
    {0.0f, 1536.0f, 1},       // the map's corner belongs to the tile above
    {768.0f, 768.0f, -1},     // the play area
    {1535.9f, 0.0f, -1},      // still the play area
    {1536.0f, 0.0f, 4},       // the right tile starts at the map's edge
    {-1536.0f, 10.0f, -1},    // the open lower bound on the left
    {3071.0f, -1535.0f, 7},
    {3072.0f, 10.0f, -1},     // past the 3 x 3 area
    {10.0f, -1536.0f, -1},    // the open lower bound below
    {10.0f, 3071.9f, 1},
  };
  for (const auto& locPoint : locPoints)
    EXPECT_EQ(SurroundEditor::GetSlotAt(locPoint.x, locPoint.z, 1536.0f, 1536.0f), locPoint.mySlot)
      << locPoint.x << ", " << locPoint.z;
}

// Each rewritten edge reads, at every step k, the very sample that the
// neighbouring tile's vertex at the same world point reads for itself; the
// edges next to the play area, the outer border and slot 2 are left alone.
TEST(SurroundSeams, EveryStitchedEdgeReadsItsNeighboursOwnSamples)
{
  std::vector<uint16_t> locRows((size_t)SIDE * SIDE);
  std::vector<uint16_t> locColumns((size_t)SIDE * SIDE);
  for (int r = 0; r < SIDE; ++r)
    for (int c = 0; c < SIDE; ++c)
    {
      locRows[(size_t)r * SIDE + c] = (uint16_t)r;
      locColumns[(size_t)r * SIDE + c] = (uint16_t)c;
    }
  // slot, edge (0: x = 1536, 1: z = 1536) -> the neighbour across it.
  const std::map<std::pair<int, int>, int> locExpected = {
    {{0, 0}, 1}, {{1, 0}, 2}, {{3, 1}, 0}, {{4, 1}, 2}, {{5, 0}, 6}, {{5, 1}, 3}, {{6, 0}, 7}, {{7, 1}, 4}};
  std::set<std::pair<int, int>> locRewritten;
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
    for (int e = 0; e < 2; ++e)
    {
      int r = 0;
      int c = 0;
      if (!SurroundEditor::GetSeamSample(s, e, 0, r, c))
        continue;
      locRewritten.insert({s, e});
      const auto locNeighbour = locExpected.find({s, e});
      ASSERT_NE(locNeighbour, locExpected.end()) << s << " " << e;
      const KC_Vector3f locOther = SurroundEditor::GetSlotPosition(locNeighbour->second, 0.0f);
      for (int k = 0; k < TILE; ++k)
      {
        ASSERT_TRUE(SurroundEditor::GetSeamSample(s, e, k, r, c));
        // The neighbour's own vertex there: its x = 0 edge, or its z = 0 edge.
        const float x = e == 0 ? 0.0f : 3.0f * (float)k;
        const float z = e == 0 ? 3.0f * (float)k : 0.0f;
        EXPECT_EQ(SurroundEditor::SampleVertexHeight(locRows.data(), locOther, x, z) * 512.0f, (float)r)
          << s << " " << e << " " << k;
        EXPECT_EQ(SurroundEditor::SampleVertexHeight(locColumns.data(), locOther, x, z) * 512.0f, (float)c)
          << s << " " << e << " " << k;
      }
      EXPECT_FALSE(SurroundEditor::GetSeamSample(s, e, TILE, r, c));
    }
  EXPECT_EQ(locRewritten.size(), locExpected.size());
}

TEST(SurroundHeights, TheInterpolationMatchesTheNumpyModel)
{
  ZavTempDir locDir;
  const std::vector<uint16_t> locHeights = RandomSamples(SIDE * SIDE, 11, 40000);
  WriteSamples(locDir.File("heights.raw"), locHeights);
  std::mt19937 locRandom(12);
  std::uniform_real_distribution<float> locWithin(0.0f, 1535.99f);
  std::ofstream locPoints(locDir.File("points.txt"));
  std::vector<float> locMine;
  for (int i = 0; i < 240; ++i)
  {
    const int s = i % SurroundEditor::NUM_SLOTS;
    const KC_Vector3f p = SurroundEditor::GetSlotPosition(s, 0.0f);
    // Whole units, thirds and the tile's far edges among them.
    float x = p.x + (i % 5 == 0 ? 1535.0f : locWithin(locRandom));
    float z = p.z + (i % 7 == 0 ? (float)(i % 3) : locWithin(locRandom));
    if (i % 11 == 0)
      x = p.x + 3.0f * (float)(i % 512);
    char locLine[128];
    snprintf(locLine, sizeof(locLine), "%.9g %.9g %.9g %.9g\n", x, z, p.x, p.z);
    locPoints << locLine;
    locMine.push_back(SurroundEditor::InterpolateHeight(locHeights.data(), p, x, z, 1536.0f, 1536.0f));
  }
  locPoints.close();
  RunModel("heights " + locDir.File("heights.raw") + " " + locDir.File("points.txt") + " " + locDir.File("out.txt"));
  std::ifstream locIn(locDir.File("out.txt"));
  for (size_t i = 0; i < locMine.size(); ++i)
  {
    float locModel = -1.0f;
    ASSERT_TRUE(locIn >> locModel) << i;
    EXPECT_NEAR(locMine[i], locModel, 0.01f) << i;
  }
}

namespace
{

  // The editor world with the eight template grids, the mesh height and the
  // surround members of the metadata.
  class SurroundEditorWorld : public testing::Test
  {
  protected:
    static constexpr int STEPS = 32;  // 48 units, 16 samples a step

    void SetUp() override
    {
      // The metadata carries a stack of two fault passes for the terrain
      // generation.
      const std::string locStack = "\t\tmyTerrainGenerationStack\n\t\t{\n"
                                   "\t\t\tTerrainGenerationPass first\n\t\t\t{\n\t\t\t\tmyBlendFactor 80\n\t\t\t}\n"
                                   "\t\t\tTerrainGenerationPass second\n\t\t\t{\n\t\t\t\tmyBlendFactor 80\n\t\t\t}\n"
                                   "\t\t}\n";
      ASSERT_TRUE(myFixture.BuildWorld("", ZavedWorldFixture::DefaultLayers() + locStack));
      std::string locMembers;
      std::string locValues;
      for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
      {
        const std::string locMember = SurroundEditor::GetTemplateMember(s);
        locMembers += "\tTEXT " + locMember + "\n";
        locValues += "\t" + locMember + " templates/surround" + std::to_string(s) + ".krb\n";
      }
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n" + locMembers));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n" + locValues));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS RendererConfig\n{\n",
                                           "CLASS RendererConfig\n{\n\tDECIMAL mySurrMeshYOffset 0\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "RendererConfig myRendererConfig\n{\n",
                                           "RendererConfig myRendererConfig\n{\n\tmySurrMeshYOffset 2.5\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMetaData\n{\n",
                                           std::string(TerrainGenerationPassTypes()) +
                                             "SCRIPTCLASS TerrainGenerationStack\n{\n\tTerrainGenerationPass\n}\n"
                                             "CLASS ZavedMetaData\n{\n\tTEXT mySurrMeshFile \"<empty>\"\n"
                                             "\tTerrainGenerationStack myTerrainGenerationStack\n"
                                           "\tDECIMAL mySurrMeshTransitionLength 0\n"
                                           "\tDECIMAL mySurrMeshHeightModifier 1\n"
                                           "\tNUMBER mySurroundMeshesImported 0\n"
                                           "\tNUMBER myTerrainGenerationSeed 7\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      std::filesystem::create_directories("templates");
      for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
        ASSERT_EQ(WriteGridModel("templates/surround" + std::to_string(s) + ".krb", std::to_string(s), STEPS), "");
      // The height image: a ramp over rows and columns, so that every
      // sample differs from its neighbours.
      std::vector<uint16_t> locImage((size_t)SIDE * SIDE);
      for (int r = 0; r < SIDE; ++r)
        for (int c = 0; c < SIDE; ++c)
          locImage[(size_t)r * SIDE + c] = (uint16_t)(r * 11 + c * 17 + (r * c) % 97);
      WriteSamples("surroundheights.raw", locImage);
      myImage = locImage;
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_TRUE(myWorld) << ZavedWorldFixture::Problems();
      ASSERT_TRUE(myWorld->HasSurroundEditor()) << ZavedWorldFixture::Problems();
      myEditor = myWorld->GetSurroundEditor();
    }
    void TearDown() override
    {
      myWorld.reset();
      EXPECT_FALSE(SurroundEditor::HasInstance());
      myFixture.StopEditor();
    }

    KR_Mesh* MeshOf(int aSlot) const
    {
      SY3D_Rep* locRep = myEditor->GetTemplateMesh(aSlot);
      return locRep && locRep->myMainObject ? locRep->myMainObject->GetTemplate()->GetBone(0).myMesh : nullptr;
    }

    // The height of the slot's vertex at local (x, z); NaN when none.
    float VertexY(int aSlot, float anX, float aZ) const
    {
      KR_Mesh* locMesh = MeshOf(aSlot);
      const uint8_t* locVerts = locMesh ? locMesh->GetVerts() : nullptr;
      for (int v = 0; locVerts && v < locMesh->myNumTotalVerts; ++v)
      {
        const float* p = reinterpret_cast<const float*>(locVerts + (size_t)v * locMesh->myVertexSize);
        if (std::fabs(p[0] - anX) < 0.01f && std::fabs(p[2] - aZ) < 0.01f)
          return p[1];
      }
      return NAN;
    }

    std::string MetaValue(const char* aMember) const
    {
      return VelmType::StripQuotes(myWorld->GetMetadataVelm()->FindMember(aMember)->GetValue()).GetString();
    }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    SurroundEditor* myEditor = nullptr;
    std::vector<uint16_t> myImage;
  };
}

// Without a height image the surround is hidden and there is none; the
// meshes stand at the configured height, one per slot, each its own.
TEST_F(SurroundEditorWorld, TheWorldMakesTheEditorWithEightHiddenTemplates)
{
  EXPECT_EQ(SurroundEditor::GetInstance(), myEditor);
  EXPECT_EQ(myEditor->GetMeshHeight(), 2.5f);
  EXPECT_FALSE(myEditor->HasSurround());
  EXPECT_FALSE(myEditor->IsImported());
  std::set<KR_Mesh*> locMeshes;
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
  {
    SY3D_Rep* locRep = myEditor->GetTemplateMesh(s);
    ASSERT_NE(locRep, nullptr) << s;
    EXPECT_FALSE(locRep->IsShown()) << s;
    EXPECT_TRUE(myEditor->HasMesh(s));
    const KC_Vector3f p = locRep->GetPosition();
    const KC_Vector3f q = SurroundEditor::GetSlotPosition(s, 2.5f);
    EXPECT_EQ(p.x, q.x) << s;
    EXPECT_EQ(p.y, q.y) << s;
    EXPECT_EQ(p.z, q.z) << s;
    locMeshes.insert(MeshOf(s));
  }
  EXPECT_EQ(locMeshes.size(), (size_t)SurroundEditor::NUM_SLOTS);
  EXPECT_FALSE(myEditor->HasMesh(8));
  EXPECT_FALSE(myEditor->HasMesh(-1));
}

// A height image shapes every vertex from the sample under it (the numpy-
// checked band around the centre included: the map's border heights meet
// the surround), both meshes of a shared edge agree there, and the height
// map reaches the mask maker and the ground queries.
TEST_F(SurroundEditorWorld, TheHeightImageShapesTheTemplatesAndTheSeamsAgree)
{
  EXPECT_FALSE(GroundTextureGenerationTool::HasSurroundToBlend(myWorld.get()));
  ASSERT_TRUE(myEditor->SetTransitionLength(0.25f));
  ASSERT_TRUE(myEditor->SetSurroundMeshFile("surroundheights.raw"));
  EXPECT_TRUE(GroundTextureGenerationTool::HasSurroundToBlend(myWorld.get()));
  EXPECT_EQ(MetaValue("mySurrMeshFile"), "surroundheights.raw");
  EXPECT_TRUE(myEditor->HasSurround());
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
    EXPECT_TRUE(myEditor->GetTemplateMesh(s)->IsShown()) << s;

  // The editor's height map is the image with the map pasted and blended.
  std::vector<uint16_t> locExpected = myImage;
  const uint16_t* locMap = myWorld->GetHeightSamples();
  ASSERT_NE(locMap, nullptr);
  SurroundEditor::PasteMap(locExpected.data(), locMap);
  SurroundEditor::BlendTransitionBand(locExpected.data(), locMap, 0.25f);
  EXPECT_EQ(0, memcmp(locExpected.data(), myEditor->GetHeightMap(), locExpected.size() * 2));
  if (ZavedMaskMaker::GetInstance())
  {
    EXPECT_EQ(ZavedMaskMaker::GetInstance()->GetSurroundHeights(), myEditor->GetHeightMap());
  }

  // The landscape shader's surround mesh takes the middle sample of every
  // 3 x 3 block (the image library's unfiltered resize).
  std::unique_ptr<KC_Image> locShaderHeights(GroundTextureGenerationTool::CreateSurroundHeightImage(myWorld.get()));
  ASSERT_TRUE(locShaderHeights);
  ASSERT_EQ(locShaderHeights->GetWidth(), 513u);
  const uint16_t* locThirds = reinterpret_cast<const uint16_t*>(locShaderHeights->GetData());
  for (int r = 0; r < TILE; r += 19)
    for (int c = 0; c < TILE; c += 23)
      EXPECT_EQ(locThirds[r * TILE + c], myEditor->GetHeightMap()[(size_t)(3 * r + 1) * SIDE + 3 * c + 1]) << r << " " << c;

  const float locStep = 1536.0f / STEPS;
  for (int s = 0; s < SurroundEditor::NUM_SLOTS; ++s)
  {
    const KC_Vector3f p = SurroundEditor::GetSlotPosition(s, 0.0f);
    for (int j = 0; j < STEPS; ++j)
      for (int i = 0; i < STEPS; ++i)
      {
        const float x = locStep * i, z = locStep * j;
        EXPECT_EQ(VertexY(s, x, z), SurroundEditor::SampleVertexHeight(myEditor->GetHeightMap(), p, x, z))
          << s << " " << x << " " << z;
      }
  }
  // Shared edges: slot a's x = 1536 against slot b's x = 0, or a's z = 1536
  // against b's z = 0, between every pair of neighbouring tiles.
  const struct
  {
    int a, b;
    bool myAlongX;
  } locSeams[] = {{0, 1, true}, {1, 2, true}, {5, 6, true}, {6, 7, true},
                  {3, 0, false}, {4, 2, false}, {5, 3, false}, {7, 4, false}};
  for (const auto& locSeam : locSeams)
    for (int k = 0; k <= STEPS; ++k)
    {
      const float t = locStep * k;
      const float locA = locSeam.myAlongX ? VertexY(locSeam.a, 1536.0f, t) : VertexY(locSeam.a, t, 1536.0f);
      const float locB = locSeam.myAlongX ? VertexY(locSeam.b, 0.0f, t) : VertexY(locSeam.b, t, 0.0f);
      EXPECT_EQ(locA, locB) << locSeam.a << "/" << locSeam.b << " at " << t;
    }

  // Heights: the surround's outside the map, through the world as well.
  float h = 0.0f;
  ASSERT_TRUE(myEditor->GetHeight(-1.0f, 1600.0f, h, false));
  const KC_Vector3f locSlot0 = SurroundEditor::GetSlotPosition(0, 0.0f);
  EXPECT_FLOAT_EQ(h, SurroundEditor::InterpolateHeight(myEditor->GetHeightMap(), locSlot0, -1.0f, 1600.0f, 1536.0f,
                                                       1536.0f) / 512.0f);
  EXPECT_FLOAT_EQ(myWorld->GetGroundY(-1.0f, 1600.0f), h);
  EXPECT_FALSE(myEditor->GetHeight(700.0f, 700.0f, h, false));
  EXPECT_FALSE(myEditor->GetHeight(-4000.0f, 700.0f, h, false));
}

// A segment into the ground reports a point at or below the surface within
// one step of the crossing; one that stays above, or ends before reaching
// the ground, hits nothing; one that ends under the surface is never missed.
TEST_F(SurroundEditorWorld, SegmentsHitTheSurroundWithinOneStep)
{
  ASSERT_TRUE(myEditor->SetSurroundMeshFile("surroundheights.raw"));
  float locGround = 0.0f;
  ASSERT_TRUE(myEditor->GetHeight(-700.0f, 2200.0f, locGround, false));
  const struct
  {
    KC_Vector3f myFrom, myTo;
    bool myHit;
  } locCases[] = {
    {{-700.0f, locGround + 300.0f, 2200.0f}, {-700.0f, locGround - 300.0f, 2200.0f}, true},  // straight down
    {{-900.0f, locGround + 200.0f, 2000.0f}, {-500.0f, locGround - 200.0f, 2400.0f}, true},  // slanted
    {{-700.0f, locGround + 300.0f, 2200.0f}, {-700.0f, locGround + 10.0f, 2200.0f}, false},  // stops short
    {{-700.0f, locGround + 50.0f, 2200.0f}, {-700.0f, locGround - 0.7f, 2200.0f}, true},     // ends just under
    {{700.0f, 5000.0f, 700.0f}, {700.0f, -5000.0f, 700.0f}, false},                           // the play area
  };
  for (const auto& locCase : locCases)
  {
    KC_Vector3f locHit(0, 0, 0);
    ASSERT_EQ(myEditor->IntersectSegment(locCase.myFrom, locCase.myTo, locHit), locCase.myHit)
      << locCase.myFrom.y << " -> " << locCase.myTo.y;
    if (!locCase.myHit)
      continue;
    float locBelow = 0.0f;
    ASSERT_TRUE(myEditor->GetHeight(locHit.x, locHit.z, locBelow, false));
    EXPECT_LE(locHit.y, locBelow);
    EXPECT_GT(locHit.y, locBelow - 1.5f);
  }
  KC_Vector3f locHit;
  EXPECT_TRUE(myWorld->IntersectSurround(locCases[0].myFrom, locCases[0].myTo, locHit));
}

// A height image that cannot be loaded: the update fails with problem
// (41, 84, 2), the old file name and the meshes stay; the setters clamp.
TEST_F(SurroundEditorWorld, AMissingImageKeepsTheOldSurroundAndTheSettersClamp)
{
  ASSERT_TRUE(myEditor->SetSurroundMeshFile("surroundheights.raw"));
  const std::vector<uint16_t> locBefore(myEditor->GetHeightMap(), myEditor->GetHeightMap() + SIDE * SIDE);
  const float locY = VertexY(0, 48.0f, 96.0f);
  EXPECT_FALSE(myEditor->SetSurroundMeshFile("nowhere.raw"));
  EXPECT_TRUE(ZavedWorldFixture::HasProblem(41, 84, 2)) << ZavedWorldFixture::Problems();
  EXPECT_EQ(MetaValue("mySurrMeshFile"), "surroundheights.raw");
  EXPECT_TRUE(std::equal(locBefore.begin(), locBefore.end(), myEditor->GetHeightMap()));
  EXPECT_EQ(VertexY(0, 48.0f, 96.0f), locY);

  // A truncated image is refused the same way.
  std::ofstream("short.raw", std::ios::binary) << std::string(1000, '\x01');
  EXPECT_FALSE(myEditor->SetSurroundMeshFile("short.raw"));
  EXPECT_EQ(MetaValue("mySurrMeshFile"), "surroundheights.raw");

  EXPECT_TRUE(myEditor->SetTransitionLength(4.0f));
  EXPECT_EQ(MetaValue("mySurrMeshTransitionLength"), "1");
  EXPECT_TRUE(myEditor->SetTransitionLength(-1.0f));
  EXPECT_EQ(MetaValue("mySurrMeshTransitionLength"), "0");
  EXPECT_TRUE(myEditor->SetHeightModifier(12.0f));
  EXPECT_EQ(MetaValue("mySurrMeshHeightModifier"), "10");
  EXPECT_TRUE(myEditor->SetHeightModifier(2.0f));
  // Doubled outside the centre, capped at 65535.
  EXPECT_EQ(myEditor->GetHeightMap()[5], (uint16_t)std::min(65535, 2 * (int)myImage[5]));

  // With no image again the meshes hide and there is no surround.
  EXPECT_TRUE(myEditor->SetSurroundMeshFile(nullptr));
  EXPECT_FALSE(myEditor->HasSurround());
  EXPECT_FALSE(myEditor->GetTemplateMesh(3)->IsShown());
}

namespace
{
  std::string ReadBytes(const char* aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  }
}

// The terrain generation runs over the editor's own height map and hands the
// result back to it: one seed and stack from the same start give byte-
// identical work files twice, the surround is rebuilt from the second file
// (modifier 1, no band), so that the editor's height map is that file, and
// the map's heights sit mirrored in its centre.
TEST_F(SurroundEditorWorld, OneSeedAndStackTwiceGiveTheSameWorkFiles)
{
  VelmNameSpace locSpace;
  ZavedWorldFixture::Write("toolconfig.velmtype", "CLASS ToolCameraSettings\n{\n\tDECIMAL myCameraMoveSpeed 1\n}\n"
                                                  "CLASS ToolConfig\n{\n\tToolCameraSettings myTool\n}\n");
  ZavedWorldFixture::Write("toolconfig.velm", "INCLUDE toolconfig.velmtype\n\nToolConfig myToolConfig\n{\n}\n");
  ASSERT_TRUE(VelmCompiler::Compile(locSpace, "toolconfig.velm", nullptr, nullptr));
  std::unique_ptr<TerrainGenerationTool> locTool(TerrainGenerationTool::CreateWithHost(
    new TerrainGenerationWorldHost(myWorld.get()), locSpace.FindInstance("myToolConfig", true), nullptr));
  ASSERT_TRUE(locTool);
  ASSERT_EQ(locTool->GetPasses().Count(), 2);

  uint16_t* locMap = myWorld->GetLogicalMap()->GetHeightMapForEditing();
  ASSERT_NE(locMap, nullptr);
  const std::vector<uint16_t> locMapBefore(locMap, locMap + TILE * TILE);
  const std::vector<uint16_t> locSurroundBefore(myEditor->GetHeightMap(), myEditor->GetHeightMap() + SIDE * SIDE);
  ASSERT_TRUE(locTool->GenerateTerrain());
  const std::string locFirstMap = ReadBytes(TerrainGenerationTool::HEIGHTFIELD_FILE);
  const std::string locFirstSurround = ReadBytes(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE);
  ASSERT_EQ(locFirstSurround.size(), (size_t)SIDE * SIDE * 2);
  EXPECT_EQ(MetaValue("mySurrMeshFile"), TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE);
  EXPECT_EQ(MetaValue("mySurrMeshHeightModifier"), "1");
  EXPECT_EQ(MetaValue("mySurrMeshTransitionLength"), "0");
  EXPECT_EQ(0, memcmp(locFirstSurround.data(), myEditor->GetHeightMap(), locFirstSurround.size()));
  EXPECT_NE(std::vector<uint16_t>(myEditor->GetHeightMap(), myEditor->GetHeightMap() + SIDE * SIDE),
            locSurroundBefore);
  const uint16_t* locNewMap = myWorld->GetHeightSamples();
  for (int r = 0; r < TILE; r += 37)
    for (int c = 0; c < TILE; c += 41)
      EXPECT_EQ(myEditor->GetHeightMap()[(size_t)(TILE + r) * SIDE + TILE + TILE - 1 - c], locNewMap[r * TILE + c])
        << r << " " << c;

  memcpy(myWorld->GetLogicalMap()->GetHeightMapForEditing(), locMapBefore.data(), locMapBefore.size() * 2);
  memcpy(myEditor->GetHeightMap(), locSurroundBefore.data(), locSurroundBefore.size() * 2);
  ASSERT_TRUE(locTool->GenerateTerrain());
  EXPECT_TRUE(ReadBytes(TerrainGenerationTool::HEIGHTFIELD_FILE) == locFirstMap);
  EXPECT_TRUE(ReadBytes(TerrainGenerationTool::SURROUND_HEIGHTFIELD_FILE) == locFirstSurround);
  locTool.reset();
  locSpace.Clear();
}

// A configuration without template meshes: the map opens without a
// surround and without a problem (none is configured, nothing failed);
// outside the map the ground is 0 and nothing is hit.
TEST(SurroundEditorMissing, AMapWithoutTemplatesOpensWithoutASurround)
{
  ZavedWorldFixture locFixture;
  ASSERT_TRUE(locFixture.BuildWorld());
  ASSERT_TRUE(locFixture.StartEditor());
  {
    std::unique_ptr<ZavedWorld> locWorld(locFixture.NewWorld("Demo"));
    ASSERT_TRUE(locWorld) << ZavedWorldFixture::Problems();
    EXPECT_FALSE(locWorld->HasSurroundEditor());
    EXPECT_FALSE(SurroundEditor::HasInstance());
    EXPECT_FALSE(SurroundEditor::HasTemplateMeshes());
    EXPECT_FALSE(ZavedWorldFixture::HasProblem(38, 78, 1)) << ZavedWorldFixture::Problems();
    EXPECT_EQ(locWorld->GetGroundY(-10.0f, 1600.0f), 0.0f);
    KC_Vector3f locHit;
    EXPECT_FALSE(locWorld->IntersectSurround(KC_Vector3f(-700, 100, 2200), KC_Vector3f(-700, -100, 2200), locHit));
  }
  locFixture.StopEditor();
}
