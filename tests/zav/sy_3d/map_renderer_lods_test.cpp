// The terrain's levels of detail on the Direct3D 10 back end over the record
// device, with the hill of terrain_fixtures.py: grid levels (halving, weight
// means, lowered inner edges), sub-tiles, the export of the terrain LOD file
// read back by an independent Python reader, loading it in the game modes
// with the static tile buffers, bad files refused without losing the loaded
// levels, and the whole-map low-detail mesh.
#include "map_renderer.h"

#include "kc_imagefactory.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "kr_view.h"
#include "map_renderer_lodfile.h"
#include "syco_map.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include "gpu_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
  // Make sets the two static window fields before it runs the constructor and publishes the object
  // through ourInstance after it. The fixture ends with KR_Render::Destroy and does not delete the
  // pointer that Make returns.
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

  // Registers itself as the current SYCO_Map for as long as it lives, so only one may exist at a
  // time. SetWater writes the water level directly, which lets a test flood the hill between two
  // builds of the low-detail mesh.
  class TerrainGameMap : public SYCO_Map
  {
  public:
    TerrainGameMap() { ourInstance = this; }
    ~TerrainGameMap() override { ourInstance = nullptr; }
    void SetWater(float aLevel) { myWaterLevel = aLevel; }
  };

  std::string locSourceDir()
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    return locSource ? locSource : ".";
  }

  // A file that cannot be opened gives an empty vector and no error. Two missing files would
  // therefore compare equal, so a caller that compares contents should first know that the file
  // exists or has a plausible size.
  std::vector<uint8_t> locReadBytes(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(locIn), std::istreambuf_iterator<char>());
  }

  // Replaces the whole file. The stream closes at the end of the function, so the bytes are
  // written out before the caller hands the path to the loader.
  void locWriteBytes(const std::string& aPath, const std::vector<uint8_t>& someBytes)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut.write(reinterpret_cast<const char*>(someBytes.data()), std::streamsize(someBytes.size()));
  }

  // Reads a little-endian number on any host: the bytes 82 10 00 00 give 0x1082 = 4226. There is
  // no bounds check, so aPos + 3 must lie inside the vector.
  uint32_t locU32(const std::vector<uint8_t>& someBytes, size_t aPos)
  {
    // Each byte is widened to uint32_t before its shift. As a plain int, a byte of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return uint32_t(someBytes[aPos]) | uint32_t(someBytes[aPos + 1]) << 8 | uint32_t(someBytes[aPos + 2]) << 16 |
           uint32_t(someBytes[aPos + 3]) << 24;
  }

  // The inverse of locU32. It overwrites four bytes in place and does not grow the vector, so an
  // edit made with it keeps every later offset valid.
  void locPutU32(std::vector<uint8_t>& someBytes, size_t aPos, uint32_t aValue)
  {
    for (int b = 0; b < 4; ++b)
      someBytes[aPos + size_t(b)] = uint8_t(aValue >> (8 * b));
  }

  // The tiles the fixture splits: one inner, one on the map's first row.
  const int locSplitTiles[2] = {36, 5};
  // The same tiles as locSplitTiles, in the form the Python reader takes on its command line. The
  // two must be changed together, or the reader expects other sub-records than the export wrote.
  const char* const locSplitText = "5,36";

  // Offsets in a file whose tile 0 is whole: its sub-record begins after the
  // header and the count.
  const size_t locTile0 = MapRendererLodFile::HEADER_BYTES + 4;
  // The sub-record opens with two 32-bit numbers, the vertex count of the full grid and its index
  // count. For a whole tile these are 65 x 65 = 4225 and 64 x 64 x 6 = 24576.
  const size_t locTile0Order = locTile0 + 8;
  // The order holds one 16-bit place for each of the 4225 grid vertices, 8450 bytes in all. Level
  // 1 follows with its index count, its vertex count and then its 16-bit indices.
  const size_t locTile0Level1 = locTile0Order + 2 * 4225;

  // Gives every test its own folder, hill, render and view. No map renderer is made here, since
  // the mode and the LOD file differ between tests; each test makes one through Load or Export.
  class MapRendererLodsTest : public ::testing::Test
  {
  protected:
    // The steps build on each other: files and working folder, then the height map, then the image
    // factory and the device, then the view. A failed ASSERT leaves SetUp early and GoogleTest
    // still runs TearDown, which is why the pointer members start as null.
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      // Built before the working folder changes, because a relative source folder would lead
      // somewhere else afterwards.
      const std::filesystem::path locData = std::filesystem::path(locSourceDir()) / ".." / "zav" / "sy_3d" / "data";
      std::filesystem::copy(locData, myDir.Path(), std::filesystem::copy_options::recursive);
      // The settings and surfaces name their files relative to the working folder, so it has to be
      // the copy before anything is loaded.
      std::filesystem::current_path(myDir.Path());
      std::filesystem::create_directories(myDir.File("surfaces/textures"));
      ASSERT_TRUE(KR_WriteTga(myDir.File("surfaces/dummy.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(
        KR_WriteTga(myDir.File("surfaces/textures/gray.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF808080u)));
      ASSERT_TRUE(KR_WriteTga(myDir.File("ground_lowres.tga"), 4, 4, 32, std::vector<uint32_t>(16, 0xFF406080u)));
      // Starts at a value that is no success, so the check below cannot pass on a status that was
      // not filled in.
      int locStatus = -1;
      const std::string locHeights = myDir.File("HeightMap.raw");
      const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() +
                                                 "/zav/sy_3d/terrain_fixtures.py' hill '" + locHeights + "' 2>&1",
                                               &locStatus);
      ASSERT_EQ(0, locStatus) << locOut;
      myGameMap = new TerrainGameMap();
      ASSERT_TRUE(myGameMap->LoadHeightMap(locHeights.c_str()));
      myGameMap->SetWater(0.0f);
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Error::ResetForTest();
      // The kind of device has to be chosen before CreateD3D makes one.
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 64;
      locSettings.myHeight = 48;
      locSettings.myColorDepth = 32;
      myRender = RecordRender::Make();
      ASSERT_TRUE(myRender->CreateD3D(nullptr));
      ASSERT_TRUE(myRender->Init(locSettings));
      myView = new KR_View(nullptr);
      KR_View::ourCurrentView = myView;
    }
    // Takes things down in roughly the reverse order of SetUp: the map renderer goes while the
    // device that holds its buffers still exists, and the game map outlives them both. The old
    // working folder is restored before myDir is destroyed.
    void TearDown() override
    {
      if (KR_View::ourCurrentView == myView)
        KR_View::ourCurrentView = nullptr;
      delete myView;
      Map::Destroy();
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      delete myGameMap;
      KR_Error::ResetForTest();
      std::filesystem::current_path(myOldFolder);
    }

    // The tests use mode 0 for the plain grid levels, mode 3 for exporting, and modes 1 and 2, the
    // game modes, for loading a LOD file. With aSplitFlag false all 64 tiles stay whole and each
    // has a single sub-record in the file.
    static MapRendererLoadSettings Settings(int aMode, const char* aLodFile = "", bool aSplitFlag = true)
    {
      MapRendererLoadSettings s;
      s.myMode = aMode;
      s.myHighendDetailMapFiles[0] = "ground/highend_weights1";
      s.myHeightmapLodFile = aLodFile;
      s.myLowResGroundTexture = "ground_lowres.tga";
      s.myLowDetailMeshSurface = "surfaces/depthtex.sur";
      if (aSplitFlag)
        for (int t : locSplitTiles)
          s.myTilesWithSubTiles.Add(t);
      return s;
    }

    // The previous map renderer is destroyed first, so pointers and references to it or its tiles
    // are dead after this call, even when it returns null. Null means that creation was refused,
    // for example because of a LOD file that does not fit.
    MapRenderer* Load(const MapRendererLoadSettings& someSettings)
    {
      Map::Destroy();
      if (!MapRenderer::Create(someSettings))
        return nullptr;
      return MapRenderer::GetInstance();
    }

    // The LOD file of the hill with the split tiles, exported in mode 3.
    std::string Export(const char* aName = "heightmaplods.dat")
    {
      // The renderer made here stays loaded after the return, and tests fetch it with GetInstance
      // to save again. EXPECT is used because ASSERT cannot return from a function that yields a
      // value; the empty string tells the caller of a failure.
      MapRenderer* r = Load(Settings(3));
      EXPECT_NE(nullptr, r);
      if (!r)
        return "";
      const std::string locPath = myDir.File(aName);
      EXPECT_TRUE(r->Editors_SaveLodsToDisk(locPath.c_str()));
      return locPath;
    }

    // A running total since the device was made, so tests compare differences and not absolute
    // values.
    uint64_t Draws() const { return myRender->GetDevice()->GetCount(GPU_COUNT_DRAWS); }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    TerrainGameMap* myGameMap = nullptr;
    RecordRender* myRender = nullptr;
    KR_View* myView = nullptr;
  };
}

// ---- Grid levels ----------------------------------------------------------------------------------

TEST_F(MapRendererLodsTest, GridLevelsHalveTheGridAndLowerOnlyInnerEdges)
{
  MapRenderer* r = Load(Settings(0));
  ASSERT_NE(nullptr, r);
  struct Case
  {
    int myTile;
    bool myTop, myBottom, myLeft, myRight;  // which of its edges are the map's
  };
  // Tiles are numbered row by row, eight to a row: 27 is row 3, column 3. None of the four is in
  // locSplitTiles, so all of them have the full 65 x 65 grid.
  const Case locCases[] = {
    {0, true, false, true, false},     // the map's first corner
    {7, true, false, false, true},     // the first row's last tile
    {27, false, false, false, false},  // inside
    {63, false, true, false, true},    // the last corner
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myTile);
    const MapRendererTile& t = r->myTiles[c.myTile];
    // Each level keeps every second vertex of the one before, both ends included: 64 / 2 + 1 = 33,
    // then 32 / 2 + 1 = 17.
    const int locSides[3] = {65, 33, 17};
    for (int l = 0; l < 3; ++l)
    {
      ASSERT_EQ(locSides[l], t.myLodDimension[l]);
      ASSERT_EQ(locSides[l] * locSides[l], t.myLodNumVerts[l]);
      ASSERT_NE(nullptr, t.myLodVerts[l]);
    }
    for (int l = 1; l < 3; ++l)
    {
      // The step is the distance in full-grid vertices between two neighbours of this level: 64 /
      // 32 = 2 on level 1 and 64 / 16 = 4 on level 2. Vertex (1, 1) of level 2 thus sits at (4, 4)
      // of the grid.
      const int n = locSides[l], step = 64 / (n - 1);
      // Two triangles for each cell: 32 x 32 x 6 = 6144 indices on level 1 and 16 x 16 x 6 = 1536
      // on level 2.
      EXPECT_EQ((n - 1) * (n - 1) * 6, t.myLodNumIndices[l]);
      std::set<int> locUsed;
      for (int i = 0; i < t.myLodNumIndices[l]; ++i)
        locUsed.insert(t.myLodIndices[l][i]);
      // With n x n different indices and a largest one of n x n - 1, every vertex is used by some
      // triangle and no index points past the level.
      EXPECT_EQ(n * n, int(locUsed.size()));
      EXPECT_EQ(n * n - 1, *locUsed.rbegin());
      for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
        {
          const MapRendererVertex& v = t.myLodVerts[l][row * n + col];
          const MapRendererVertex& g = t.myLodVerts[0][row * step * 65 + col * step];
          ASSERT_EQ(g.myX, v.myX);
          ASSERT_EQ(g.myZ, v.myZ);
          const bool locTop = row == 0, locBottom = row == n - 1, locLeft = col == 0, locRight = col == n - 1;
          const bool locEdge = locTop || locBottom || locLeft || locRight;
          // A corner that touches both a map edge and an inner edge counts as map edge and keeps
          // its height, like the right end of tile 0's first row.
          const bool locMapEdge = (locTop && c.myTop) || (locBottom && c.myBottom) || (locLeft && c.myLeft) ||
                                  (locRight && c.myRight);
          // The drop is measured from the full grid on both levels. Level 2 must therefore also
          // lie 1 lower and not 2, so the lowering must not add up from level to level.
          const float locDrop = locEdge && !locMapEdge ? 1.0f : 0.0f;
          ASSERT_FLOAT_EQ(g.myY - locDrop, v.myY) << "level " << l << " row " << row << " column " << col;
        }
    }
    EXPECT_FLOAT_EQ(t.myLodVerts[0][32 * 65 + 32].myX, t.myCenter[0]);
  }
}

// Works on tile 27 with all weights cleared, so that each expected value comes from one known
// vertex. The four bytes of a weight are averaged separately; the values set here lie in different
// bytes and cannot mix.
TEST_F(MapRendererLodsTest, GridLevelWeightsAreMeansOfFiveNeighboursClampedToTheGrid)
{
  MapRenderer* r = Load(Settings(0));
  ASSERT_NE(nullptr, r);
  MapRendererTile& t = r->myTiles[27];
  for (int i = 0; i < 65 * 65; ++i)
    t.myLodVerts[0][i].myDetailWeights = 0;
  t.myLodVerts[0][0].myDetailWeights = 0x00FF0000u;         // corner: itself counted three times
  t.myLodVerts[0][2 * 65 + 3].myDetailWeights = 0x000000FFu;  // odd column: a neighbour of two
  // The opposite corner, clamped at the far sides. It also fills the highest byte, where signed
  // arithmetic or a carry between bytes would show.
  t.myLodVerts[0][64 * 65 + 64].myDetailWeights = 0xFF000000u;
  // Load had already built the levels from the old weights, so they are built again here. The tile
  // covers 3/8 to 4/8 of the map both ways. The corner of level 2 then gets 153 x 3 / 5 = 91, with
  // the fraction dropped.
  r->BuildMipLods(t, 3, 3.0f / 8.0f, 3.0f / 8.0f, 4.0f / 8.0f, 4.0f / 8.0f);
  struct Case
  {
    int myRow, myColumn;
    uint32_t myExpected;
  };
  // Rows and columns are those of level 1, so (1, 1) stands on grid vertex (2, 2) and (1, 2) on
  // (2, 4), both next to (2, 3). The zero at (1, 0) stands on (2, 0), whose neighbours reach only
  // to row 1 and miss the corner.
  const Case locCases[] = {
    {0, 0, 0x00990000u},   // (255 x 3) / 5 = 153
    {1, 1, 0x00000033u},   // 255 / 5 = 51 from (2, 3)
    {1, 2, 0x00000033u},
    {1, 0, 0x00000000u},
    {32, 32, 0x99000000u},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(c.myExpected, t.myLodVerts[1][c.myRow * 33 + c.myColumn].myDetailWeights)
      << c.myRow << "," << c.myColumn;
  // Level 2 takes its means from level 1.
  EXPECT_EQ((0x99u * 3u / 5u) << 16, t.myLodVerts[2][0].myDetailWeights);
}

// Each sub-tile covers a quarter of its tile at full resolution, 32 x 32 cells, so its levels have
// 33, 17 and 9 vertices a side.
TEST_F(MapRendererLodsTest, SubTilesHaveGridLevelsOfTheirOwnAndTheFlagDecidesWhetherTheyExist)
{
  MapRenderer* r = Load(Settings(0));
  ASSERT_NE(nullptr, r);
  MapRendererTile& t = r->myTiles[5];
  ASSERT_TRUE(t.myHasSubTiles);
  for (int s = 0; s < 4; ++s)
  {
    ASSERT_NE(nullptr, t.mySubTiles[s]);
    const MapRendererTile& locSub = *t.mySubTiles[s];
    EXPECT_EQ(33, locSub.myLodDimension[0]);
    EXPECT_EQ(17, locSub.myLodDimension[1]);
    EXPECT_EQ(9, locSub.myLodDimension[2]);
    EXPECT_EQ(8 * 8 * 6, locSub.myLodNumIndices[2]);
    // Tile 5 lies on the map's first row: sub-tiles 0 and 1 keep their top edge.
    const float locTopDrop = s < 2 ? 0.0f : 1.0f;
    // Vertex 16 of the grid's first row and vertex 8 of level 1 are the same point, the middle of
    // the top edge. The middle is used because a corner also belongs to a side edge, whose own
    // rule would blur the result.
    EXPECT_FLOAT_EQ(locSub.myLodVerts[0][16].myY - locTopDrop, locSub.myLodVerts[1][8].myY) << s;
    EXPECT_FLOAT_EQ(locSub.myLodVerts[0][16 * 33 + 16].myZ, locSub.myCenter[2]);
  }
  // Clearing the flag deletes them at once; setting it makes nothing until
  // the tile is rebuilt.
  EXPECT_TRUE(r->SetTileHasSubTiles(5, false));
  EXPECT_EQ(nullptr, t.mySubTiles[0]);
  EXPECT_TRUE(r->SetTileHasSubTiles(5, true));
  EXPECT_EQ(nullptr, t.mySubTiles[0]);
  // The sub-tiles come back with all their levels, so a change of the flag has to be followed by
  // this call before they can be used.
  r->RebuildTileLods(5);
  ASSERT_NE(nullptr, t.mySubTiles[3]);
  EXPECT_EQ(9, t.mySubTiles[3]->myLodDimension[2]);
  ZavDebugCapture locCapture;
  // The last tile is 63. For a number past it the call still returns true, and only the logged
  // error tells that nothing was done.
  EXPECT_TRUE(r->SetTileHasSubTiles(64, true));
  EXPECT_EQ(1, locCapture.CountErrors("cannot be split or joined"));
}

// ---- The LOD file ----------------------------------------------------------------------------------

TEST_F(MapRendererLodsTest, TheExportedFileReadsBackInPythonAndTwoSavesAreIdentical)
{
  const std::string locFirst = Export();
  ASSERT_FALSE(locFirst.empty());
  std::string locOutput;
  int locStatus = -1;
  // The reader's error output is joined to its normal output, so a failed check shows the reason
  // in the test's message.
  locOutput = ZavRunCommand("/usr/bin/python3 '" + locSourceDir() + "/zav/sy_3d/lodfile_check.py' '" + locFirst +
                              "' " + locSplitText + " 2>&1",
                            &locStatus);
  ASSERT_EQ(0, locStatus) << locOutput;
  // Both node kinds are there, and every vertex count is one of the budgets
  // (every kept vertex keeps a triangle on the hill).
  EXPECT_NE(std::string::npos, locOutput.find("4225 level 2: ")) << locOutput;
  EXPECT_NE(std::string::npos, locOutput.find("1089 level 2: ")) << locOutput;
  std::set<int> locBudgets = {1267, 1478, 422, 528, 392, 435, 136, 163};
  size_t locPos = 0;
  // Takes the comma-separated counts that follow each ": " up to the end of the line. A missing
  // newline or comma gives npos, and substr then simply runs to the end of the text.
  while ((locPos = locOutput.find(": ", locPos)) != std::string::npos)
  {
    locPos += 2;
    const size_t locEnd = locOutput.find('\n', locPos);
    std::string locList = locOutput.substr(locPos, locEnd - locPos);
    size_t locStart = 0;
    while (locStart < locList.size())
    {
      const size_t locComma = locList.find(',', locStart);
      const int locCount = std::stoi(locList.substr(locStart, locComma - locStart));
      EXPECT_EQ(1u, locBudgets.count(locCount)) << locCount << " in " << locOutput;
      // Moving the start to the list's length after the last count ends the inner loop.
      locStart = locComma == std::string::npos ? locList.size() : locComma + 1;
    }
  }
  // The same map saved again gives the same bytes.
  MapRenderer* r = MapRenderer::GetInstance();
  const std::string locSecond = myDir.File("again.dat");
  // Saved from the same renderer without a reload, so this also shows that saving does not change
  // the data it reads.
  ASSERT_TRUE(r->Editors_SaveLodsToDisk(locSecond.c_str()));
  EXPECT_EQ(locReadBytes(locFirst), locReadBytes(locSecond));
}

// The whole file is pinned by its SHA-256 (Python's hashlib), with and
// without split tiles: a faster reduction must write the same bytes.
TEST_F(MapRendererLodsTest, TheExportedFileKeepsItsPinnedBytes)
{
  struct Case
  {
    bool mySplitFlag;
    const char* myDigest;
  };
  const Case locCases[] = {{true, "ff98eb0f2fd3f8f0978967c6a13ee976eb49105f980f1cea8072fe755355a1ec"},
                           {false, "314fc9bac0f888f46f612e8afe7fb4eaca97f6b7388754310a08433ba8afdcf1"}};
  for (const Case& c : locCases)
  {
    MapRenderer* r = Load(Settings(3, "", c.mySplitFlag));
    ASSERT_NE(nullptr, r);
    const std::string locPath = myDir.File(c.mySplitFlag ? "split.dat" : "whole.dat");
    ASSERT_TRUE(r->Editors_SaveLodsToDisk(locPath.c_str()));
    int locStatus = -1;
    // The path is passed as an argument and not pasted into the Python code. The print adds a
    // newline, which the comparison below adds to the pinned digest as well.
    const std::string locDigest = ZavRunCommand(
      "/usr/bin/python3 -c 'import hashlib,sys; print(hashlib.sha256(open(sys.argv[1],\"rb\").read()).hexdigest())' '" +
        locPath + "' 2>&1",
      &locStatus);
    ASSERT_EQ(0, locStatus) << locDigest;
    EXPECT_EQ(std::string(c.myDigest) + "\n", locDigest) << (c.mySplitFlag ? "split" : "whole");
  }
}

// Covers two failures: a reduction that fails and a file that cannot be opened. In both the save
// returns false and logs one error.
TEST_F(MapRendererLodsTest, AFailedSaveKeepsTheOldFile)
{
  const std::string locPath = Export();
  const std::vector<uint8_t> locOld = locReadBytes(locPath);
  // Rules out an empty read, which would make the comparison after the failed save pass with no
  // file at all.
  ASSERT_GT(locOld.size(), 1000u);
  MapRenderer* r = MapRenderer::GetInstance();
  // A tile without its grid cannot be reduced: nothing is written.
  MapRendererVertex* locVerts = r->myTiles[20].myLodVerts[0];
  // The array is only set aside and is put back right after the save, so that the tile still owns
  // it when the renderer is destroyed.
  r->myTiles[20].myLodVerts[0] = nullptr;
  ZavDebugCapture locCapture;
  EXPECT_FALSE(r->Editors_SaveLodsToDisk(locPath.c_str()));
  r->myTiles[20].myLodVerts[0] = locVerts;
  EXPECT_EQ(1, locCapture.CountErrors("was not written"));
  EXPECT_EQ(locOld, locReadBytes(locPath));
  // A folder in the file's place cannot be opened.
  std::filesystem::create_directories(myDir.File("afolder.dat"));
  EXPECT_FALSE(r->Editors_SaveLodsToDisk(myDir.File("afolder.dat").c_str()));
  EXPECT_EQ(1, locCapture.CountErrors("Couldn't open file"));
}

// Follows the data from the file's bytes through the tile's arrays to the bytes the record device
// received. The expected counts are read from the file itself, so the test does not depend on the
// exact result of the reduction.
TEST_F(MapRendererLodsTest, GameModesLoadTheFileIntoReducedLevelsAndStaticBuffers)
{
  const std::string locPath = Export();
  const std::vector<uint8_t> locBytes = locReadBytes(locPath);
  for (int locMode : {1, 2})
  {
    SCOPED_TRACE(locMode);
    MapRenderer* r = Load(Settings(locMode, locPath.c_str()));
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(locMode, r->myMode);
    // Tile 0: its record straight after the header.
    MapRendererTile& t = r->myTiles[0];
    ASSERT_NE(nullptr, t.myReducedToGrid);
    const uint32_t locCount1 = locU32(locBytes, locTile0Level1);
    const uint32_t locVerts1 = locU32(locBytes, locTile0Level1 + 4);
    EXPECT_EQ(int(locCount1), t.myLodNumIndices[1]);
    EXPECT_EQ(int(locVerts1), t.myLodNumVerts[1]);
    EXPECT_EQ(t.myLodVerts[1], t.myLodVerts[2]);  // level 2 draws from level 1's vertices
    for (int i = 0; i < 4225; ++i)
    {
      const uint16_t locPlace = uint16_t(locBytes[locTile0Order + 2 * i] | locBytes[locTile0Order + 2 * i + 1] << 8);
      // The file gives a place for each grid vertex and the tile keeps the inverse. If the order
      // holds 3 for grid vertex 7, myReducedToGrid[3] must be 7.
      ASSERT_EQ(i, t.myReducedToGrid[locPlace]);
      // Level 1 keeps the vertices with the lowest places, in that order. Places from locVerts1 on
      // belong to vertices that this level has dropped.
      if (locPlace < locVerts1)
      {
        ASSERT_EQ(0, memcmp(&t.myLodVerts[0][i], &t.myLodVerts[1][locPlace], sizeof(MapRendererVertex)));
      }
    }
    // A split tile only holds its sub-tiles; its centre is sub-tile 3's first vertex.
    const MapRendererTile& locSplit = r->myTiles[36];
    EXPECT_EQ(nullptr, locSplit.myLodVerts[0]);
    EXPECT_EQ(0, locSplit.myLodNumVerts[0]);
    ASSERT_NE(nullptr, locSplit.mySubTiles[3]);
    EXPECT_NE(nullptr, locSplit.mySubTiles[3]->myReducedToGrid);
    EXPECT_FLOAT_EQ(locSplit.mySubTiles[3]->myLodVerts[0][0].myX, locSplit.myCenter[0]);
    // The static buffers: level 0 then level 1's vertices, level 1 then level
    // 2's indices raised by the level-0 count.
    ASSERT_NE(nullptr, t.myVertexBuffer);
    ASSERT_TRUE(r->FillTileBuffers(t));
    EXPECT_FALSE(t.myBuffersDirtyFlag);
    // Levels 1 and 2 share a base because they share their vertices, which follow the 4225 of the
    // full grid.
    EXPECT_EQ((std::vector<int>{0, 4225, 4225}), std::vector<int>(t.myLodBaseVertex, t.myLodBaseVertex + 3));
    // The tile's index buffer starts with level 1, so that level begins at 0, and level 2 begins
    // where its indices end.
    EXPECT_EQ((std::vector<int>{0, 0, int(locCount1)}), std::vector<int>(t.myLodFirstIndex, t.myLodFirstIndex + 3));
    const std::vector<uint8_t>* locVertexBytes =
      GPU_GetRecordedData(myRender->GetDevice(), static_cast<D3D10VertexBuffer*>(t.myVertexBuffer)->myBuffer, 0);
    const std::vector<uint8_t>* locIndexBytes =
      GPU_GetRecordedData(myRender->GetDevice(), static_cast<D3D10IndexBuffer*>(t.myIndexBuffer)->myBuffer, 0);
    ASSERT_NE(nullptr, locVertexBytes);
    ASSERT_NE(nullptr, locIndexBytes);
    // The two modes write vertices of different sizes. Position and texture coordinates lie at the
    // same offsets in both; the layouts differ from byte 24 on.
    const int locSize = locMode == 1 ? 40 : 28;
    ASSERT_GE(locVertexBytes->size(), size_t(locSize) * (4225 + locVerts1));
    const MapRendererVertex& v = t.myLodVerts[1][5];
    // Vertex 5 of level 1 is the buffer's vertex 4230, which begins at byte 169200 in mode 1 and
    // at byte 118440 in mode 2.
    const uint8_t* locOut = locVertexBytes->data() + size_t(locSize) * (4225 + 5);
    float locFloats[3];
    memcpy(locFloats, locOut, 12);
    EXPECT_EQ(v.myX, locFloats[0]);
    EXPECT_EQ(v.myY, locFloats[1]);
    memcpy(locFloats, locOut + 16, 8);
    EXPECT_EQ(v.myU, locFloats[0]);
    uint32_t locWord;
    if (locMode == 1)
    {
      memcpy(locFloats, locOut + 24, 12);
      // Each byte is spread from 0..255 to -1..1: 0 gives -1 and 255 gives 1.
      EXPECT_FLOAT_EQ(float(v.myBaseWeights & 0xFF) * 2.0f / 255.0f - 1.0f, locFloats[0]);
      EXPECT_FLOAT_EQ(float((v.myBaseWeights >> 16) & 0xFF) * 2.0f / 255.0f - 1.0f, locFloats[2]);
      memcpy(&locWord, locOut + 36, 4);
      EXPECT_EQ(v.myDetailWeights, locWord);
    }
    else
    {
      memcpy(&locWord, locOut + 24, 4);
      EXPECT_EQ(v.myTangent, locWord);
    }
    uint16_t locIndex;
    memcpy(&locIndex, locIndexBytes->data(), 2);
    // The stored indices already contain the 4225. They still fit in 16 bits, since level 1 has at
    // most 4225 vertices and the largest sum is 8449.
    EXPECT_EQ(t.myLodIndices[1][0] + 4225, locIndex);
    memcpy(&locIndex, locIndexBytes->data() + 2 * locCount1, 2);
    EXPECT_EQ(t.myLodIndices[2][0] + 4225, locIndex);
  }
}

// Each case spoils one thing in a good file and loads it over levels that are already there. The
// loader has to return false, log exactly one error and leave the tile's arrays alone.
TEST_F(MapRendererLodsTest, BadFilesAreRefusedAndTheLoadedLevelsStay)
{
  // Tile 0 and every tile are whole in this file, so its layout is plain.
  MapRenderer* r = Load(Settings(3, "", false));
  ASSERT_NE(nullptr, r);
  const std::string locGood = myDir.File("whole.dat");
  ASSERT_TRUE(r->Editors_SaveLodsToDisk(locGood.c_str()));
  const std::vector<uint8_t> locBytes = locReadBytes(locGood);
  r = Load(Settings(2, locGood.c_str(), false));
  ASSERT_NE(nullptr, r);
  // The pointer itself is kept, not the contents: if a refused file had replaced the array, even
  // by an equal one, the comparison after each case would show it.
  const uint16_t* locLevel1 = r->myTiles[0].myLodIndices[1];
  const uint32_t locCount1 = locU32(locBytes, locTile0Level1);
  const uint32_t locVerts1 = locU32(locBytes, locTile0Level1 + 4);
  // Past level 1's two counts, 8 bytes, and its indices at 2 bytes each.
  const size_t locLevel2 = locTile0Level1 + 8 + 2 * locCount1;

  struct Case
  {
    const char* myName;
    std::vector<uint8_t> myBytes;
    const char* myError;
  };
  // Every edit gets a fresh copy of the good bytes, so the cases do not add up.
  auto locEdited = [&](auto anEdit) {
    std::vector<uint8_t> b = locBytes;
    anEdit(b);
    return b;
  };
  const char* const locVersion = "Wrong heighemap LOD version";
  // Limits are missed by one where possible: an index equal to the vertex count, 4226 vertices
  // over a grid of 4225. The huge count 0xFFFFFFF0 divides by three, so the triangle check cannot
  // catch it, and doubled in 32 bits it would wrap around. It has to be refused because the file
  // is too short.
  const Case locCases[] = {
    {"version 3", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, 0, 3); }), "exe: v2 file: v3"},
    {"version 0", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, 0, 0); }), "exe: v2 file: v0"},
    {"four levels", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, 4, 4); }), locVersion},
    {"nine tiles a side", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, 8, 9); }), locVersion},
    {"cut in the header", std::vector<uint8_t>(locBytes.begin(), locBytes.begin() + 10), "ends inside its header"},
    {"cut in the order", std::vector<uint8_t>(locBytes.begin(), locBytes.begin() + locTile0Order + 100),
     "ends inside tile 0"},
    {"cut in the last tile", std::vector<uint8_t>(locBytes.begin(), locBytes.end() - 1), "ends inside tile 63"},
    {"a byte too many", locEdited([](std::vector<uint8_t>& b) { b.push_back(0); }), "1 bytes after its last tile"},
    // Stale: made for a map whose tile 0 is split, or a grid of another size.
    {"four sub-records", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, locTile0 - 4, 4); }), locVersion},
    {"sub-tile vertex count", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, locTile0, 1089); }), locVersion},
    {"full index count", locEdited([](std::vector<uint8_t>& b) { locPutU32(b, locTile0 + 4, 6144); }), locVersion},
    // Damaged.
    {"order names a place twice",
     locEdited([](std::vector<uint8_t>& b) { b[locTile0Order + 2] = b[locTile0Order]; b[locTile0Order + 3] = b[locTile0Order + 1]; }),
     "puts two grid vertices at the place"},
    {"order beyond the vertices",
     locEdited([](std::vector<uint8_t>& b) { b[locTile0Order] = 0xFF; b[locTile0Order + 1] = 0xFF; }),
     "beyond the vertices: 65535"},
    {"level-1 index beyond its vertices",
     locEdited([&](std::vector<uint8_t>& b) { b[locTile0Level1 + 8] = uint8_t(locVerts1); b[locTile0Level1 + 9] = uint8_t(locVerts1 >> 8); }),
     "index beyond its level's vertices"},
    {"level 2 with more vertices than level 1",
     locEdited([&](std::vector<uint8_t>& b) { locPutU32(b, locLevel2 + 4, locVerts1 + 1); }),
     "more vertices than its source level"},
    {"level 1 with more vertices than the grid",
     locEdited([&](std::vector<uint8_t>& b) { locPutU32(b, locTile0Level1 + 4, 4226); }),
     "more vertices than its source level"},
    {"broken triangle", locEdited([&](std::vector<uint8_t>& b) { locPutU32(b, locTile0Level1, locCount1 - 1); }),
     "no whole number of triangles"},
    {"huge index count", locEdited([&](std::vector<uint8_t>& b) { locPutU32(b, locTile0Level1, 0xFFFFFFF0u); }),
     "ends inside tile 0"},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    const std::string locPath = myDir.File("bad.dat");
    locWriteBytes(locPath, c.myBytes);
    ZavDebugCapture locCapture;
    EXPECT_FALSE(r->LoadPRLods(locPath.c_str()));
    // This has to be an ASSERT, because the lines below read the first error. That message must
    // name both the cause and the file.
    ASSERT_EQ(1u, locCapture.Errors().size()) << (locCapture.Errors().empty() ? "" : locCapture.Errors()[0]);
    EXPECT_NE(std::string::npos, locCapture.Errors()[0].find(c.myError)) << locCapture.Errors()[0];
    EXPECT_NE(std::string::npos, locCapture.Errors()[0].find("bad.dat")) << locCapture.Errors()[0];
    // The levels loaded before are untouched.
    EXPECT_EQ(locLevel1, r->myTiles[0].myLodIndices[1]);
  }
  // The good file loads again (into new arrays).
  EXPECT_TRUE(r->LoadPRLods(locGood.c_str()));
  EXPECT_EQ(int(locCount1), r->myTiles[0].myLodNumIndices[1]);
}

// Builds a version-1 file out of a version-2 one by leaving out the count in front of each tile's
// record, then loads it with and without split tiles.
TEST_F(MapRendererLodsTest, AVersionOneFileHasOneSubRecordPerTile)
{
  MapRenderer* r = Load(Settings(3, "", false));
  ASSERT_NE(nullptr, r);
  const std::string locGood = myDir.File("whole.dat");
  ASSERT_TRUE(r->Editors_SaveLodsToDisk(locGood.c_str()));
  const std::vector<uint8_t> locBytes = locReadBytes(locGood);
  // The same records without their counts.
  std::vector<uint8_t> locOld(locBytes.begin(), locBytes.begin() + MapRendererLodFile::HEADER_BYTES);
  locPutU32(locOld, 0, 1);
  size_t locPos = MapRendererLodFile::HEADER_BYTES;
  for (int t = 0; t < 64; ++t)
  {
    ASSERT_EQ(1u, locU32(locBytes, locPos));
    // The count, the two numbers of the full grid and the order: 4 + 8 + 8450 bytes. The loop then
    // steps over levels 1 and 2, reading each index count before it moves past it.
    size_t locEnd = locPos + 4 + 8 + 2 * 4225;
    for (int l = 0; l < 2; ++l)
      locEnd += 8 + 2 * size_t(locU32(locBytes, locEnd));
    // Starts 4 bytes in, which drops the sub-record count and keeps the rest of the record
    // unchanged.
    locOld.insert(locOld.end(), locBytes.begin() + long(locPos) + 4, locBytes.begin() + long(locEnd));
    locPos = locEnd;
  }
  // The walk must end exactly at the file's end; otherwise the offsets above do not match the
  // format and the old file would be nonsense.
  ASSERT_EQ(locBytes.size(), locPos);
  const std::string locPath = myDir.File("version1.dat");
  locWriteBytes(locPath, locOld);
  r = Load(Settings(1, locPath.c_str(), false));
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(int(locU32(locBytes, locTile0Level1)), r->myTiles[0].myLodNumIndices[1]);
  // A version-1 file cannot describe a split tile.
  ZavDebugCapture locCapture;
  // A refused LOD file makes the whole creation fail, so Load gives null. The earlier renderer is
  // gone by then, and r must not be used any more.
  EXPECT_EQ(nullptr, Load(Settings(1, locPath.c_str(), true)));
  EXPECT_EQ(1, locCapture.CountErrors("exe: v2 file: v1"));
}

// ---- The whole-map low-detail mesh ---------------------------------------------------------------------

TEST_F(MapRendererLodsTest, TheLowDetailMeshWeldsTheCoarseGridsAndDropsWhatIsUnderWater)
{
  // Without split tiles the source is 64 grids of level 2, and 64 x 17 x 17 = 18496 is the vertex
  // count the log line gives before welding.
  MapRenderer* r = Load(Settings(0, "", false));
  ASSERT_NE(nullptr, r);
  {
    // The block ends this capture before the next one begins, so the flooded build is counted on
    // its own.
    ZavDebugCapture locCapture;
    ASSERT_TRUE(r->CreateBamLod());
    // 64 grids of 17 x 17 weld into one of 129 x 129: inner edges are lowered
    // alike on both sides.
    EXPECT_EQ(129 * 129, r->myBamLodNumVerts);
    EXPECT_EQ(128 * 128 * 2, r->myBamLodNumTris);
    EXPECT_EQ(1, locCapture.CountDebug("Creating landscape bam lod with 16641 verts and 32768 tris (water discarded "
                                       "tris: 0) (source verts: 18496)"));
    EXPECT_NE(nullptr, r->myBamLodVertexBuffer);
  }
  // Water over the hill's top: nothing is left and no buffers are made.
  myGameMap->SetWater(100.0f);
  ZavDebugCapture locCapture;
  ASSERT_TRUE(r->CreateBamLod());
  EXPECT_EQ(0, r->myBamLodNumVerts);
  EXPECT_EQ(0, r->myBamLodNumTris);
  EXPECT_EQ(nullptr, r->myBamLodVertexBuffer);
  EXPECT_EQ(nullptr, r->myBamLodIndexBuffer);
  EXPECT_EQ(1, locCapture.CountDebug("(water discarded tris: 32768)"));
  // Drawing it then draws nothing.
  KR_RenderLock locLock;
  const uint64_t locDraws = Draws();
  r->RenderBamLod();
  EXPECT_EQ(locDraws, Draws());
}

TEST_F(MapRendererLodsTest, GameModesBuildTheMeshFromLevelOneVerticesAndRebuildItOnceAfterALoss)
{
  const std::string locPath = Export();
  MapRenderer* r = Load(Settings(2, locPath.c_str()));
  ASSERT_NE(nullptr, r);
  ASSERT_NE(nullptr, r->myBamLodShader);
  ASSERT_NE(nullptr, r->myBamLodSurfaceInstance);
  // Loading only marks the mesh as missing; the first Render that needs it builds it.
  EXPECT_TRUE(r->myBamLodDirtyFlag);
  // Adds up what the build should take as its source: level 1's vertices of each whole tile and of
  // the four sub-tiles of each split one, since a split tile has no vertices of its own.
  int locSourceVerts = 0;
  for (int t = 0; t < 64; ++t)
  {
    const MapRendererTile& locTile = r->myTiles[t];
    if (!locTile.myHasSubTiles)
    {
      locSourceVerts += locTile.myLodNumVerts[1];
      continue;
    }
    for (const MapRendererTile* locSub : locTile.mySubTiles)
      locSourceVerts += locSub->myLodNumVerts[1];
  }
  KR_RenderLock locLock;
  // In the reflection pass Render draws the mesh in place of the tiles, so each frame adds exactly
  // one draw.
  r->myReflectionPassFlag = true;
  ZavDebugCapture locCapture;
  const uint64_t locDraws = Draws();
  r->Render();
  EXPECT_EQ(locDraws + 1, Draws());
  EXPECT_FALSE(r->myBamLodDirtyFlag);
  EXPECT_EQ(1, locCapture.CountDebug("(source verts: " + std::to_string(locSourceVerts) + ")"));
  EXPECT_GT(r->myBamLodNumTris, 1000);
  // A second frame draws without a rebuild; a lost buffer makes exactly one.
  r->Render();
  EXPECT_EQ(1, locCapture.CountDebug("Creating landscape bam lod"));
  // Calls the reload callbacks by hand, as after a lost device. Both buffers report the loss, but
  // they only set the dirty flag, so the next Render rebuilds the mesh once and not twice.
  ASSERT_TRUE(r->myBamLodVertexBuffer->myReloadCallback(r->myBamLodVertexBuffer,
                                                        r->myBamLodVertexBuffer->myReloadUserData));
  ASSERT_TRUE(
    r->myBamLodIndexBuffer->myReloadCallback(r->myBamLodIndexBuffer, r->myBamLodIndexBuffer->myReloadUserData));
  EXPECT_TRUE(r->myBamLodDirtyFlag);
  r->Render();
  r->Render();
  EXPECT_EQ(2, locCapture.CountDebug("Creating landscape bam lod"));
  // Four frames have been rendered since locDraws was taken, with one draw each; neither the
  // rebuild nor the loss adds or drops a draw.
  EXPECT_EQ(locDraws + 4, Draws());
  // The main view draws the tiles (the mesh is for the reflection only).
  r->myReflectionPassFlag = false;
  r->Render();
  EXPECT_EQ(2, locCapture.CountDebug("Creating landscape bam lod"));
  // The depth pass draws the mesh with the depth program.
  r->myDepthPassFlag = true;
  const uint64_t locBefore = Draws();
  r->Render();
  EXPECT_EQ(locBefore + 1, Draws());
  r->myDepthPassFlag = false;
}
