// Map's life cycle, the light map build, colour rectangles, tile colours and
// the triangle list of a tile. The masks and the ground shadow live in
// map_textures.cpp, the darkening in map_darkening.cpp.
#include "map.h"

#include "sy3d_console.h"
#include "syco_map.h"
#include "syco_wreckmap.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "ki_time.h"
#include "kr_light.h"
#include "kr_render.h"
#include "kr_texture.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>
#include <new>

// Neither the constructor nor Init sets this pointer, so whoever creates a map has to make it
// current.
Map* Map::ourInstance = nullptr;
MapWreckMaskHook Map::ourRemoveGrassUnderMaskHook = nullptr;
MapWreckMaskHook Map::ourRemovePropsUnderWrecksHook = nullptr;
Map::MapRemoveDecalsHook Map::ourRemoveDecalsInSphereHook = nullptr;
bool Map::ourDebugDarkMapUpdateEveryFrame = false;
bool Map::ourDebugDarkMapUpdateAll = false;
bool Map::ourDebugRigidMap = false;
int Map::ourDebugChangedGroundTiles = 0;
float Map::ourExplosionTextureBigRadius = 7.5f;
float Map::ourExplosionTextureRadiusTooSmallForLod1Mesh = 10.0f;
int Map::ourVertexShaderMajorVersion = 2;

namespace
{
  // The console variables the map registers, removed again by name.
  const char* const locConsoleVariables[] = {
    "Ground.UpdateDarkeningMapDebug", "Ground.UpdateDarkeningMap", "Ground.DeploymentColor",
    "Ground.DeploymentTiling",        "Ground.DeploymentColorMM",  "Ground.DeploymentTilingMM",
  };
  const int locConsoleFlags = 3;
  const int locTileQuads = 64;
  // Six indices for each of 64 x 64 quads, 24576 in all.
  const uint32_t locMaxTileIndices = 6 * locTileQuads * locTileQuads;

  // Adds the three low bytes one by one, each capped at 255, so no carry reaches the neighbouring
  // channel. The top byte comes from aWord alone: 0x7F7F7F7F plus 0x7F7F7F7F gives 0x7FFEFEFE.
  uint32_t locAddCapped(uint32_t aWord, uint32_t anAddend)
  {
    uint32_t locResult = aWord & 0xFF000000u;
    for (int c = 0; c < 3; ++c)
    {
      uint32_t v = ((aWord >> (8 * c)) & 0xFF) + ((anAddend >> (8 * c)) & 0xFF);
      locResult |= (v > 255 ? 255 : v) << (8 * c);
    }
    return locResult;
  }

  int locClamp(int aValue, int aMin, int aMax) { return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue); }
}

static_assert(sizeof(KC_Vector3f) == 3 * sizeof(float), "colour triples are registered as vectors");

// These zeros only hold until Map::BuildDarkeningBlocks gives the block its place in the grid.
MapDarkeningBlock::MapDarkeningBlock()
  : myNukes(8, 8, true), myOriginX(0), myOriginZ(0), myTextureRect{0, 0, 0, 0}, myNumActiveNukes(0),
    mySmallNukeFlag(false)
{
}

// ---- Life cycle -------------------------------------------------------------------

Map::Map()
  : myTileIndices(nullptr),
    myNumTileIndices(0),
    myShaderUvScale(1.0f / 12.0f),
    myTileDimensionX(0),
    myTileDimensionZ(0),
    myGroundShadowTexture(nullptr),
    myVisibleMinX(0.0f),
    myVisibleMaxX(0.0f),
    myVisibleMinZ(0.0f),
    myVisibleMaxZ(0.0f),
    myInternalLightMap(nullptr),
    myDarkeningMap(nullptr),
    myLightMapUpdateFlag(true),
    myReflectionPassFlag(false),
    myDepthPassFlag(false),
    myColorRects(2, 2, true),
    myNukes(16, 16, true),
    myWreckMaps(2, 4, true),
    myTileColorsOn(false),
    myTileColorMap(nullptr),
    myDarkeningDirtyFlag(true),
    myDarkeningInitializedFlag(false),
    myLastDarkeningTime(0.0f),
    myWreckDirectionsFlag(false),
    myHeights(nullptr),
    myTotalWidth(0),
    myTotalHeight(0),
    myDarkeningDebugFlag(false),
    myWreckDirectionsTexture(nullptr),
    myRoadMaskBuffer512x512(nullptr),
    myRoadMaskTexture(nullptr),
    myDeploymentTexture(nullptr),
    myDeploymentColor{255.0f, 255.0f, 255.0f},
    myDeploymentTiling(128.0f),
    myMegamapDeploymentTexture(nullptr),
    myMegamapDeploymentColor{255.0f, 255.0f, 255.0f},
    myMegamapDeploymentTiling(48.0f),
    myDeploymentMask(nullptr),
    myDeploymentTileList(nullptr),
    myDeploymentFade(0.0f),
    myDeploymentFadeTarget(0.0f),
    myLodDistanceScale(1.0f),
    myRoadMaskDirtyRects(8, 4, true),
    myWreckDirectionsDirtyRects(64, 4, true),
    myWreckDirectionsPixels(nullptr),
    myRoadMaskBlocks(nullptr),
    myDeploymentMaskBlocks(nullptr),
    myWreckDirectionsWidth(0),
    myWreckDirectionsHeight(0)
{
  // The flag arrays are plain bools missing from the initialiser list, so they hold garbage until
  // cleared here.
  memset(myLightRefreshBlocks, 0, sizeof(myLightRefreshBlocks));
  memset(myDarkenedBlocks, 0, sizeof(myDarkenedBlocks));
  memset(myTileColorBlocks, 0, sizeof(myTileColorBlocks));
  memset(myUpdatedRoadMaskTileList, 0, sizeof(myUpdatedRoadMaskTileList));
  // A 64-quad tile has 65 x 65 = 4225 vertices, which 16-bit indices can address. If the
  // allocation fails, the pointer stays null and the count stays 0.
  myTileIndices = new (std::nothrow) uint16_t[locMaxTileIndices];
  if (myTileIndices)
    BuildTileIndexList(myTileIndices, myNumTileIndices, true, locTileQuads);
  if (SY3D_Console::Exists())
  {
    // The console is handed addresses of this object's members, so the destructor has to remove
    // these variables by name. A variable added here also needs its name in locConsoleVariables.
    SY3D_Console::AddBoolVariable("Ground.UpdateDarkeningMapDebug", &myDarkeningDebugFlag, locConsoleFlags);
    SY3D_Console::AddBoolVariable("Ground.UpdateDarkeningMap", &myDarkeningDirtyFlag, locConsoleFlags);
    SY3D_Console::AddVector3Variable("Ground.DeploymentColor", reinterpret_cast<KC_Vector3f*>(myDeploymentColor),
                                     locConsoleFlags);
    SY3D_Console::AddFloatVariable("Ground.DeploymentTiling", &myDeploymentTiling, locConsoleFlags);
    SY3D_Console::AddVector3Variable("Ground.DeploymentColorMM",
                                     reinterpret_cast<KC_Vector3f*>(myMegamapDeploymentColor), locConsoleFlags);
    SY3D_Console::AddFloatVariable("Ground.DeploymentTilingMM", &myMegamapDeploymentTiling, locConsoleFlags);
    SY3D_Console::AddCommand("RoadsRepair", &RoadsRepairCommand, 0, nullptr);
  }
  ResetTileColors();
  CreateWreckDirectionsTexture(false);
}

Map::~Map()
{
  if (SY3D_Console::Exists())
    for (const char* locName : locConsoleVariables)
      SY3D_Console::Remove(locName);
  // Holding the addresses of the pointer members lets one loop both release each texture and null
  // its field.
  KR_Texture** locTextures[] = {&myWreckDirectionsTexture, &myRoadMaskTexture,  &myDeploymentTexture,
                                &myMegamapDeploymentTexture, &myDeploymentMask, &myGroundShadowTexture};
  for (KR_Texture** locTexture : locTextures)
    if (*locTexture)
    {
      (*locTexture)->Release();
      *locTexture = nullptr;
    }
  FreeGridArrays();
  delete[] myTileIndices;
  myTileIndices = nullptr;
  delete[] myRoadMaskBuffer512x512;
  myRoadMaskBuffer512x512 = nullptr;
  delete[] myWreckDirectionsPixels;
  myWreckDirectionsPixels = nullptr;
  delete[] myRoadMaskBlocks;
  myRoadMaskBlocks = nullptr;
  delete[] myDeploymentMaskBlocks;
  myDeploymentMaskBlocks = nullptr;
  // Each entry holds one reference to its wreck map. It must be given back while the list still
  // has the pointers, hence before RemoveAll.
  for (MapWreckEntry& locEntry : myWreckMaps)
    locEntry.myWreckMap->Release();
  myWreckMaps.RemoveAll();
  // This list owns the craters. The darkening blocks point to the same objects without owning
  // them, so they are deleted here only.
  for (MapNuke* locNuke : myNukes)
    delete locNuke;
  myNukes.RemoveAll();
  // Leaves the pointer alone when a different map has become current, or when Destroy has already
  // cleared it.
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Clears the current map before deleting it, so code reached from the destructor finds no instance
// instead of a half-destroyed one. With no current map, the delete of null does nothing.
void Map::Destroy()
{
  Map* locMap = ourInstance;
  ourInstance = nullptr;
  delete locMap;
}

// Does nothing by default; a deriving renderer can override it to supply its own bounds.
void Map::UpdateVisibleBounds()
{
}

// Frees what Init allocates per map, for both the destructor and a repeated Init. Nulling each
// pointer lets it run again, or before any Init, without a double delete.
void Map::FreeGridArrays()
{
  delete[] myInternalLightMap;
  myInternalLightMap = nullptr;
  delete[] myDarkeningMap;
  myDarkeningMap = nullptr;
  delete[] myTileColorMap;
  myTileColorMap = nullptr;
  delete[] myDeploymentTileList;
  myDeploymentTileList = nullptr;
}

// Needs a current game map with a non-empty height grid; without one it fails before touching the
// existing arrays. A true result means all four arrays were allocated. After a failed allocation
// the others stay in place, so users of these arrays test for null.
bool Map::Init()
{
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  if (!locGameMap || locGameMap->GetHeightMapSize().x <= 0 || locGameMap->GetHeightMapSize().z <= 0)
  {
    KC_ERROR("Map::Init(): no game map with a height grid to size the ground data to");
    return false;
  }
  myTotalWidth = (uint32_t)locGameMap->GetHeightMapSize().x;
  myTotalHeight = (uint32_t)locGameMap->GetHeightMapSize().z;
  // Borrowed from the game map: neither FreeGridArrays nor the destructor frees it.
  myHeights = locGameMap->GetHeightMap();

  // The grid size may differ from the previous Init, so the old arrays go before new ones are
  // allocated.
  FreeGridArrays();
  const size_t locCount = (size_t)myTotalWidth * (size_t)myTotalHeight;
  myInternalLightMap = new (std::nothrow) uint32_t[locCount];
  KC_ASSERT_TEXT(myInternalLightMap, "myInternalLightMap");
  // Filling bytes with 0x7F makes each word 0x7F7F7F7F, or 127 in every channel. For a 513 x 513
  // grid that is 263169 words.
  if (myInternalLightMap)
    memset(myInternalLightMap, 0x7F, locCount * 4);
  myDarkeningMap = new (std::nothrow) uint32_t[locCount];
  KC_ASSERT_TEXT(myDarkeningMap, "myDarkeningMap");
  if (myDarkeningMap)
    memset(myDarkeningMap, 0x7F, locCount * 4);
  memset(myLightRefreshBlocks, 0, sizeof(myLightRefreshBlocks));
  memset(myDarkenedBlocks, 0, sizeof(myDarkenedBlocks));
  memset(myTileColorBlocks, 0, sizeof(myTileColorBlocks));
  BuildDarkeningBlocks();
  // One flag per block, so its size does not depend on the grid.
  myDeploymentTileList = new (std::nothrow) bool[NUM_BLOCKS];
  if (myDeploymentTileList)
    memset(myDeploymentTileList, 0, NUM_BLOCKS * sizeof(bool));
  myTileColorMap = new (std::nothrow) uint8_t[locCount];
  KC_ASSERT_TEXT(myTileColorMap, "myTileColorMap");
  // Runs after the totals are set, because it uses them as the fill length. It turns the fresh
  // array into "no colour" entries and copes with a failed allocation.
  ClearTileColorMap();
  if (!myGroundShadowTexture)
    CreateGroundShadowTexture();
  // A second Init starts the darkening over: the new map must be filled.
  myDarkeningInitializedFlag = false;
  myDarkeningDirtyFlag = true;
  if (myWreckDirectionsFlag)
    CreateWreckDirectionsTexture(true);
  return myInternalLightMap && myDarkeningMap && myTileColorMap && myDeploymentTileList;
}

void Map::BuildDarkeningBlocks()
{
  // Vertices outnumber cells by one, so 513 vertices span 512 cells and a block is 64 / 512 =
  // 0.125 wide in texture space. A width of 1 or less gives scale 0 instead of a division by zero.
  const float locScale = myTotalWidth > 1 ? 1.0f / (float)(myTotalWidth - 1) : 0.0f;
  for (int k = 0; k < NUM_BLOCKS; ++k)
  {
    MapDarkeningBlock& b = myDarkeningBlocks[k];
    b.myNukes.RemoveAll();
    // Blocks are numbered row by row: block 10 is column 2, row 1, so its origin is (128, 64).
    b.myOriginX = BLOCK_CELLS * (k % BLOCKS_PER_SIDE);
    b.myOriginZ = BLOCK_CELLS * (k / BLOCKS_PER_SIDE);
    b.myTextureRect[0] = (float)b.myOriginX * locScale;
    b.myTextureRect[1] = (float)b.myOriginZ * locScale;
    b.myTextureRect[2] = (float)BLOCK_CELLS * locScale;
    b.myTextureRect[3] = (float)BLOCK_CELLS * locScale;
    b.myNumActiveNukes = 0;
    b.mySmallNukeFlag = false;
  }
}

// ---- Tile index list -----------------------------------------------------------------

void Map::BuildTileIndexList(uint16_t* someIndices, uint32_t& aCount, bool anOptimiseFlag, int aQuadsPerSide)
{
  // Vertices are numbered row by row with n + 1 to a row. The caller's buffer must hold 6 x n x n
  // indices, as no size is passed to check against.
  const int n = aQuadsPerSide;
  // Zeroed before the checks, so rejected arguments leave the caller with an empty list.
  aCount = 0;
  // 16-bit indices reach 65536 vertices, so 255 quads per side is the largest accepted: 256 x 256
  // vertices.
  if (!someIndices || n <= 0 || (n + 1) * (n + 1) > 65536)
    return;
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column)
    {
      // v is the quad's first corner and v + n + 1 the vertex one row on. With n = 64 the first
      // quad yields triangles 0, 66, 1 and 0, 65, 66, which share the diagonal 0 to 66.
      const int v = row * (n + 1) + column;
      const uint16_t locQuad[6] = {(uint16_t)v,     (uint16_t)(v + n + 2), (uint16_t)(v + 1),
                                   (uint16_t)v,     (uint16_t)(v + n + 1), (uint16_t)(v + n + 2)};
      memcpy(someIndices + aCount, locQuad, sizeof(locQuad));
      aCount += 6;
    }
  KR_Render* locRender = KR_Render::GetInstance();
  // Reordering needs the finished list and the vertex count. Without a renderer the indices simply
  // stay in row order.
  if (anOptimiseFlag && locRender)
    locRender->OptimizeMeshFaces(someIndices, (int)aCount, (n + 1) * (n + 1));
}

// ---- Light map --------------------------------------------------------------------------

int8_t Map::GetYByte(int aVertex) const
{
  // Gives 0 when there is no game map or no offset map. The index itself is not checked, so
  // callers must keep it inside the grid.
  const SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  const int8_t* locGetY = locGameMap ? locGameMap->GetYOffsetMap() : nullptr;
  return locGetY ? locGetY[aVertex] : 0;
}

namespace
{
  // The blocks touched last frame or carrying darkening get the darkening back.
  void locRestoreLightBlocks(Map& m)
  {
    const int W = (int)m.myTotalWidth;
    const int H = (int)m.myTotalHeight;
    for (int k = 0; k < Map::NUM_BLOCKS; ++k)
    {
      if (!m.myLightRefreshBlocks[k] && !m.myDarkenedBlocks[k])
        continue;
      const int x0 = Map::BLOCK_CELLS * (k % Map::BLOCKS_PER_SIDE);
      const int z0 = Map::BLOCK_CELLS * (k / Map::BLOCKS_PER_SIDE);
      // The end column and row are inclusive, so a block restores 65 x 65 vertices, including the
      // edge it shares with the next block. Block 0 copies columns 0 to 64; on a 513-wide grid the
      // last column of blocks copies 448 to 512.
      const int x1 = x0 + Map::BLOCK_CELLS < W - 1 ? x0 + Map::BLOCK_CELLS : W - 1;
      const int z1 = z0 + Map::BLOCK_CELLS < H - 1 ? z0 + Map::BLOCK_CELLS : H - 1;
      for (int z = z0; z <= z1; ++z)
        memcpy(m.myInternalLightMap + (size_t)z * W + x0, m.myDarkeningMap + (size_t)z * W + x0,
               (size_t)(x1 - x0 + 1) * 4);
    }
    // Restarts the flags for this frame with only the darkened blocks; later steps add those they
    // touch. A block lit last frame but not darkened is thus restored once and then left alone.
    memcpy(m.myLightRefreshBlocks, m.myDarkenedBlocks, sizeof(m.myLightRefreshBlocks));
  }

  // A channel's weighted light, rounded, as a byte to add.
  uint32_t locLightByte(float aValue)
  {
    // Rounds to nearest, then limits to a byte: 127.5 becomes 128, while 300 becomes 255 and
    // negative light becomes 0.
    const int locValue = (int)(aValue + 0.5f);
    return (uint32_t)(locValue < 0 ? 0 : (locValue > 255 ? 255 : locValue));
  }

  // Lights with a position and a range of at least 5 units, switched on.
  bool locLightsTheGround(const KR_Light& aLight)
  {
    const bool locPlacedFlag = aLight.myType == KR_LIGHTTYPE_POINT || aLight.myType == KR_LIGHTTYPE_PROJECTED;
    // The minimum range also keeps locAddPointLight from dividing by a zero range.
    return locPlacedFlag && aLight.IsVisible() && aLight.myRange >= 5.0f;
  }

  // One point light added within its range, clipped to the visible columns and rows.
  void locAddPointLight(Map& m, const KR_Light& aLight, int aMinColumn, int aMaxColumn, int aMinRow, int aMaxRow)
  {
    const int W = (int)m.myTotalWidth;
    const int H = (int)m.myTotalHeight;
    const float R = aLight.myRange;
    const KC_Vector3f& p = aLight.myPosition;
    // Grid vertices lie 3 world units apart, and c1 and r1 are exclusive. A light at x = 100 with
    // range 10 gives c0 = 30 and c1 = 37, so columns 30 to 36 are tested, unless the visible
    // limits cut that down.
    const int c0 = locClamp((int)((p.x - R) / 3.0f), aMinColumn, aMaxColumn);
    const int c1 = locClamp((int)((p.x + R) / 3.0f + 0.5f), aMinColumn, aMaxColumn);
    const int r0 = locClamp((int)((p.z - R) / 3.0f), aMinRow, aMaxRow);
    const int r1 = locClamp((int)((p.z + R) / 3.0f + 0.5f), aMinRow, aMaxRow);
    // The visible limits come from the caller and may reach past the grid, so the loops are held
    // to the grid as well.
    for (int r = (r0 > 0 ? r0 : 0); r < r1 && r < H; ++r)
      for (int c = (c0 > 0 ? c0 : 0); c < c1 && c < W; ++c)
      {
        const size_t v = (size_t)r * W + c;
        const float dx = 3.0f * c - p.x;
        // Stored heights are 512 steps to a world unit: 5120 stands for a height of 10.
        const float dy = m.myHeights[v] / 512.0f - p.y;
        const float dz = 3.0f * r - p.z;
        const float d = sqrtf(dx * dx + dy * dy + dz * dz) / R;
        if (d >= 1.0f)
          continue;
        // Linear falloff: 255 at the light itself, 127.5 at half its range, nothing at the rim.
        const float w = (1.0f - d) * 255.0f;
        // Each channel's share is held to a byte, so that an overbright
        // colour caps its own channel instead of spilling into the next.
        const uint32_t locAdd = locLightByte(w * aLight.myColor.x) << 16 | locLightByte(w * aLight.myColor.y) << 8 |
                                locLightByte(w * aLight.myColor.z);
        m.myInternalLightMap[v] = locAddCapped(m.myInternalLightMap[v], locAdd);
        // The last column and row belong to the last block. Without the clamp, column 512 would
        // give 512 / 64 = 8, one past the eight blocks of a row; 511 gives 7.
        m.myLightRefreshBlocks[Map::GetBlockIndex(c < W - 1 ? c : W - 2, r < H - 1 ? r : H - 2)] = true;
      }
  }

  // The tile colours of the marked blocks added.
  void locAddTileColors(Map& m)
  {
    const int W = (int)m.myTotalWidth;
    const int H = (int)m.myTotalHeight;
    for (int k = 0; k < Map::NUM_BLOCKS; ++k)
    {
      if (!m.myTileColorBlocks[k])
        continue;
      const int x0 = Map::BLOCK_CELLS * (k % Map::BLOCKS_PER_SIDE);
      const int z0 = Map::BLOCK_CELLS * (k / Map::BLOCKS_PER_SIDE);
      // Unlike the restore, the ends are exclusive here. Colours are added, so a vertex on a
      // shared edge visited by both blocks would get its colour twice.
      for (int z = z0; z < z0 + Map::BLOCK_CELLS && z < H; ++z)
        for (int x = x0; x < x0 + Map::BLOCK_CELLS && x < W; ++x)
        {
          const size_t v = (size_t)z * W + x;
          KC_ASSERT_TEXT(v < (size_t)W * H, "vertIndex < 513*513");
          // 255 marks a vertex without a colour; other values index the colour table.
          if (m.myTileColorMap[v] != 255)
            m.myInternalLightMap[v] = locAddCapped(m.myInternalLightMap[v], m.myTileColorTable[m.myTileColorMap[v]]);
        }
      // Makes the next update restore this block first. Otherwise the colour would be added on top
      // of itself with every update until it reached 255.
      m.myLightRefreshBlocks[k] = true;
    }
  }

  // The colour rectangles painted over everything.
  void locPaintColorRects(Map& m)
  {
    const int W = (int)m.myTotalWidth;
    const int H = (int)m.myTotalHeight;
    for (const MapColorRect& locRect : m.myColorRects)
    {
      // World units become columns and rows by dividing by 3 and truncating, with exclusive ends:
      // x from 0 to 30 covers columns 0 to 9. A rectangle narrower than one step may cover
      // nothing.
      const int c0 = locClamp((int)(locRect.myMinX / 3.0f), 0, W);
      const int c1 = locClamp((int)(locRect.myMaxX / 3.0f), 0, W);
      const int r0 = locClamp((int)(locRect.myMinZ / 3.0f), 0, H);
      const int r1 = locClamp((int)(locRect.myMaxZ / 3.0f), 0, H);
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
        {
          // Replaces the whole word, top byte included, so lights and tile colours beneath are
          // lost. Where rectangles overlap, the one later in the list shows.
          m.myInternalLightMap[(size_t)r * W + c] = locRect.myColor;
          m.myLightRefreshBlocks[Map::GetBlockIndex(c < W - 1 ? c : W - 2, r < H - 1 ? r : H - 2)] = true;
        }
    }
  }
}

// Rebuilds the light map from the darkening map, then layers lights, tile colours and rectangles
// on it. The order matters: restoring has to come before the additions, and the rectangles
// overwrite whatever was added. The column and row limits apply to the lights only.
void Map::UpdateLightMap(int aMinColumn, int aMaxColumn, int aMinRow, int aMaxRow)
{
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  if (!myInternalLightMap || !myDarkeningMap || !locGameMap)
    return;

  // 1. The darkening, when something new may have burnt in.
  if (locGameMap->GetTimeStamp() - myLastDarkeningTime > 0.2f)
  {
    // Forces a darkening pass once more than 0.2 has gone by on the game map's clock. A flag
    // raised elsewhere is honoured at the next call without that wait.
    myDarkeningDirtyFlag = true;
    myLastDarkeningTime = locGameMap->GetTimeStamp();
  }
  // Has to run before the restore, which copies from the darkening map and reads the darkened
  // flags.
  if (myDarkeningDirtyFlag || ourDebugDarkMapUpdateEveryFrame)
    UpdateDarkening();

  // 2. Restore the blocks that were touched last frame or carry darkening.
  locRestoreLightBlocks(*this);

  // 3. Lights of the current view that stand somewhere: point and projected
  // ones, which the view keeps when their sphere is in sight.
  const KR_View* locView = KR_View::ourCurrentView;
  // Without a current view or heights, the lights are skipped but the remaining steps still run.
  for (int i = 0; locView && myHeights && i < locView->GetVisibleLightCount(); ++i)
  {
    const KR_Light* locLight = locView->GetVisibleLight(i);
    if (!locLight || !locLightsTheGround(*locLight))
      continue;
    locAddPointLight(*this, *locLight, aMinColumn, aMaxColumn, aMinRow, aMaxRow);
  }

  // 4. Tile colours.
  if (myTileColorsOn && myTileColorMap)
    locAddTileColors(*this);

  // 5. Colour rectangles.
  locPaintColorRects(*this);

  // 6. and 7. The debug views.
  if (ourDebugRigidMap)
    ShowRigidMap();
  if (ourDebugChangedGroundTiles)
    ShowChangedBlocks();
}

void Map::ShowRigidMap()
{
  const SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  const uint8_t* locRigid = locGameMap ? locGameMap->GetRigidMap() : nullptr;
  const uint8_t* locDebug = locGameMap ? locGameMap->GetSecondaryRigidMap() : nullptr;
  const SYCO_Map::SizeI locRigidSize = locGameMap ? locGameMap->GetRigidMapSize() : SYCO_Map::SizeI{0, 0};
  const int locShift = locGameMap ? locGameMap->GetRigidMapShift() : 0;
  // Flagged even if there turns out to be no rigid map to show. The overlay touches every block,
  // so the next update must restore them all.
  for (int k = 0; k < NUM_BLOCKS; ++k)
    myLightRefreshBlocks[k] = true;
  if (!locRigid || locRigidSize.x <= 0)
    return;
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
    {
      // The rigid map can be coarser than the height grid: with a shift of 1, two columns share a
      // cell. The clamp keeps the extra last vertex inside, as 512 >> 1 = 256 would overrun a map
      // 256 wide.
      const int x = locClamp(c >> locShift, 0, locRigidSize.x - 1);
      const int z = locClamp(r >> locShift, 0, locRigidSize.z - 1);
      const int locValue = locRigid[z * locRigidSize.x + x];
      // Values 0 to 127 are doubled to 0 to 254 in red; from 128 on red is left out.
      const uint32_t locRed = locValue >= 128 ? 0 : (uint32_t)(2 * locValue);
      const uint32_t locGreen = locDebug ? locDebug[z * locRigidSize.x + x] : 0;
      uint32_t& locWord = myInternalLightMap[(size_t)r * W + c];
      // Keeps the top byte, sets red and green from the two maps and clears blue.
      locWord = (locWord & 0xFF000000u) | locRed << 16 | locGreen << 8;
    }
}

void Map::ShowChangedBlocks()
{
  const int W = (int)myTotalWidth;
  const int H = (int)myTotalHeight;
  for (int k = 0; k < NUM_BLOCKS; ++k)
  {
    // Red marks darkened blocks, green those only refreshed, black the rest. Darkening wins when
    // both flags are set. After ShowRigidMap every block is flagged, so none comes out black.
    const uint32_t locWord = myDarkenedBlocks[k] ? 0xF7FF0000u : (myLightRefreshBlocks[k] ? 0xF700FF00u : 0xF7000000u);
    const int x0 = BLOCK_CELLS * (k % BLOCKS_PER_SIDE);
    const int z0 = BLOCK_CELLS * (k / BLOCKS_PER_SIDE);
    for (int z = z0; z <= z0 + BLOCK_CELLS && z < H; ++z)
      for (int x = x0; x <= x0 + BLOCK_CELLS && x < W; ++x)
      {
        const size_t locIndex = (size_t)z * W + x;
        KC_ASSERT_TEXT(locIndex < (size_t)W * H, "index < 513*513");
        myInternalLightMap[locIndex] = locWord;
      }
  }
  // Set only after the colours were chosen from these flags, so that the next update clears the
  // debug colours from the whole map.
  for (int k = 0; k < NUM_BLOCKS; ++k)
    myLightRefreshBlocks[k] = true;
}

// ---- Colour rectangles and tile colours ---------------------------------------------

namespace
{
  MapColorRect locOrdered(const MapColorRect& aRect)
  {
    // Accepts corners in either order, so that adding and removing compare the same form. The
    // colour is carried over unchanged.
    MapColorRect r = aRect;
    r.myMinX = aRect.myMinX < aRect.myMaxX ? aRect.myMinX : aRect.myMaxX;
    r.myMaxX = aRect.myMinX < aRect.myMaxX ? aRect.myMaxX : aRect.myMinX;
    r.myMinZ = aRect.myMinZ < aRect.myMaxZ ? aRect.myMinZ : aRect.myMaxZ;
    r.myMaxZ = aRect.myMinZ < aRect.myMaxZ ? aRect.myMaxZ : aRect.myMinZ;
    return r;
  }
}

void Map::AddColorRect(const MapColorRect& aRect, uint32_t aColor)
{
  // An entry with the same bounds is replaced rather than stacked; rectangles that merely overlap
  // remain. The colour comes from aColor, not from aRect.
  RemoveColorRects(aRect);
  MapColorRect r = locOrdered(aRect);
  r.myColor = aColor;
  myColorRects.Add(r);
}

void Map::RemoveColorRects(const MapColorRect& aRect)
{
  const MapColorRect r = locOrdered(aRect);
  // Counting down means that an entry moved from the end into a freed slot has already been
  // examined.
  for (int i = myColorRects.Count() - 1; i >= 0; --i)
  {
    const MapColorRect& e = myColorRects[i];
    // Floats are compared exactly, so removal needs the very bounds that were added, though the
    // corners may be swapped.
    if (e.myMinX == r.myMinX && e.myMinZ == r.myMinZ && e.myMaxX == r.myMaxX && e.myMaxZ == r.myMaxZ)
      myColorRects.RemoveCyclicAtIndex(i);
  }
}

void Map::SetTileColor(int anIndex_0To254, uint32_t aColor)
{
  // Only the low byte counts: 256 lands on entry 0, and -1 becomes 255. That entry is refused,
  // since the tile colour map uses 255 for "no colour".
  const int locIndex = anIndex_0To254 & 0xFF;
  KC_ASSERT_TEXT(locIndex <= 254, "anIndex_0To254 <= 254");
  if (locIndex <= 254)
    myTileColorTable[locIndex] = aColor;
}

void Map::SetDeploymentFade(float aValue, bool anImmediatelyFlag)
{
  // Without the immediate flag only the target changes, and the current fade keeps its value here.
  myDeploymentFadeTarget = aValue;
  if (anImmediatelyFlag)
    myDeploymentFade = aValue;
}

void Map::ClearTileColorMap()
{
  // Colours already in the light map disappear at the next update, because their blocks are still
  // flagged for a restore.
  memset(myTileColorBlocks, 0, sizeof(myTileColorBlocks));
  if (myTileColorMap)
    memset(myTileColorMap, 255, (size_t)myTotalWidth * (size_t)myTotalHeight);
}

void Map::ResetTileColors()
{
  // Until SetTileColor changes an entry, it adds 127 to each colour channel.
  for (uint32_t& locColor : myTileColorTable)
    locColor = 0x7F7F7F7Fu;
}

void Map::SetTileColorMap(const KC_Image* anImage)
{
  // Clearing comes first, so a null or unsuitable image leaves no tile colours instead of the
  // previous ones. This does not change myTileColorsOn, which decides whether the colours are
  // drawn.
  ClearTileColorMap();
  KC_ASSERT_TEXT(myTotalWidth == 513 && myTotalHeight == 513, "myTotalWidth==513 && myTotalHeight==513");
  if (!anImage || !myTileColorMap || myTotalWidth != 513 || myTotalHeight != 513)
    return;
  if (anImage->GetWidth() != 256 || anImage->GetHeight() != 256 || anImage->GetChannels() != 1)
  {
    KC_ERROR("Map::SetTileColorMap(): the palette image is %u x %u with %d channels, not 256 x 256 with one",
             anImage->GetWidth(), anImage->GetHeight(), anImage->GetChannels());
    return;
  }
  const uint8_t* locPixels = anImage->GetData();
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j)
    {
      const uint8_t locEntry = locPixels[i * 256 + j];
      if (locEntry == 255)
        continue;
      // 32 image pixels span one block of 64 vertices. Pixel row 40, column 100 marks block 1 x 8
      // + 3 = 11.
      myTileColorBlocks[(i / 32) * 8 + j / 32] = true;
      // Each pixel covers 2 x 2 vertices: row 40, column 100 fills rows 80 and 81, columns 200 and
      // 201. The highest index written is 2 x 255 + 1 = 511, so row and column 512 keep 255.
      for (int dz = 0; dz < 2; ++dz)
        for (int dx = 0; dx < 2; ++dx)
          myTileColorMap[(size_t)(2 * i + dz) * 513 + (size_t)(2 * j + dx)] = locEntry;
    }
}
