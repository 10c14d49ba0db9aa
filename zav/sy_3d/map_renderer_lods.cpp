// The tiles' levels of detail: grid levels halved from the full grid in the
// editor modes, reduced levels from the terrain LOD file in the game modes,
// the sub-tiles cut from their tile, and the game modes' static tile buffers.
#include "map_renderer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"
#include "map_renderer_lodfile.h"

#include <cstring>
#include <new>

namespace
{
  // The level-0 vertex a tile's (or sub-tile's) centre is measured from.
  const int locTileCentreVertex = 32 * 65 + 32;
  // Row 16, column 16 of a 33 x 33 grid, vertex 544. BuildMipLods and CreateSubTiles both measure
  // a sub-tile's centre here.
  const int locSubTileCentreVertex = 16 * 33 + 16;
  // How far a tile's inner edges are lowered at the coarser grid levels, so
  // that cracks against a finer neighbour show ground, not sky.
  const float locSkirtDrop = 1.0f;

  void locSetCentre(MapRendererTile& aTile, const MapRendererVertex& aVertex)
  {
    aTile.myCenter[0] = aVertex.myX;
    aTile.myCenter[1] = aVertex.myY;
    aTile.myCenter[2] = aVertex.myZ;
  }

  // Deletes the array only when the level owns it, since level 2 may borrow level 1's vertices.
  // The pointer is cleared either way. The vertex count is left alone, so the caller must set it.
  void locFreeLevelVerts(MapRendererTile& aTile, int aLevel)
  {
    if (aTile.myOwnsLodVerts[aLevel])
      delete[] aTile.myLodVerts[aLevel];
    aTile.myLodVerts[aLevel] = nullptr;
    aTile.myOwnsLodVerts[aLevel] = false;
  }

  // The count is zeroed together with the pointer, so BuildGridLevel cannot take a freed level for
  // a finished one. Borrowed indices, such as the shared ones of a sub-tile's level 0, are only
  // let go.
  void locFreeLevelIndices(MapRendererTile& aTile, int aLevel)
  {
    if (aTile.myOwnsLodIndices[aLevel])
      delete[] aTile.myLodIndices[aLevel];
    aTile.myLodIndices[aLevel] = nullptr;
    aTile.myOwnsLodIndices[aLevel] = false;
    aTile.myLodNumIndices[aLevel] = 0;
  }

  // The mean of each byte of the weight words of a vertex and its four
  // neighbours: the bytes are summed two at a time in 16-bit lanes (five
  // bytes sum to at most 1275), then each lane is divided.
  uint32_t locAverageWeights(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e)
  {
    const uint32_t locMask = 0x00FF00FFu;
    // Bytes 0 and 2 of each word are summed here, bytes 1 and 3 in the next sum after a shift down
    // by 8. The empty byte above each one takes the carry, so lanes never spill into each other.
    const uint32_t locEven = (a & locMask) + (b & locMask) + (c & locMask) + (d & locMask) + (e & locMask);
    const uint32_t locOdd = ((a >> 8) & locMask) + ((b >> 8) & locMask) + ((c >> 8) & locMask) +
                            ((d >> 8) & locMask) + ((e >> 8) & locMask);
    // The division truncates: bytes 10, 20, 30, 40 and 50 sum to 150 and give 30, while four of
    // 255 and one of 254 sum to 1274 and give 254.
    return ((locEven & 0xFFFF) / 5) | ((locOdd & 0xFFFF) / 5) << 8 | ((locEven >> 16) / 5) << 16 |
           ((locOdd >> 16) / 5) << 24;
  }
}

// ---- Grid levels (editor modes) ---------------------------------------------------------------------

void MapRenderer::BuildGridLevel(MapRendererTile& aTile, int aLevel, float aU0, float aV0, float aU1, float aV1)
{
  // Each level is made from the one before it, so levels must be built in rising order. The side d
  // must be odd for the last row 2 * (n - 1) to be d - 1: 65 gives 33, then 17; a sub-tile's 33
  // gives 17, then 9.
  const int d = aTile.myLodDimension[aLevel - 1];
  const MapRendererVertex* locSource = aTile.myLodVerts[aLevel - 1];
  const MapRendererVertex* locFull = aTile.myLodVerts[0];
  const int d0 = aTile.myLodDimension[0];
  const int n = d / 2 + 1;
  if (!locSource || !locFull || d < 3)
    return;
  // The array is made once and kept for later rebuilds.
  if (!aTile.myOwnsLodVerts[aLevel] || aTile.myLodNumVerts[aLevel] != n * n || !aTile.myLodVerts[aLevel])
  {
    locFreeLevelVerts(aTile, aLevel);
    aTile.myLodVerts[aLevel] = new MapRendererVertex[n * n];
    aTile.myOwnsLodVerts[aLevel] = true;
  }
  aTile.myLodDimension[aLevel] = n;
  aTile.myLodNumVerts[aLevel] = n * n;
  // Full-grid vertices per step of this level: for a 65-wide tile, 64 / 32 = 2 at level 1 and 64 /
  // 16 = 4 at level 2.
  const int locFullStep = (d0 - 1) / (n - 1);
  // Which borders of the grid are borders of the map (they keep their height).
  const bool locMapTop = aV0 == 0.0f, locMapBottom = aV1 == 1.0f, locMapLeft = aU0 == 0.0f, locMapRight = aU1 == 1.0f;
  MapRendererVertex* locOut = aTile.myLodVerts[aLevel];
  for (int r = 0; r < n; ++r)
  {
    // The source row and its neighbours, clamped to the grid.
    const MapRendererVertex* locRow = locSource + (2 * r) * d;
    // On the first row the row above is the row itself, and likewise below on the last, so a
    // border vertex counts more than once in the mean of five.
    const MapRendererVertex* locUp = locSource + (2 * r > 0 ? 2 * r - 1 : 0) * d;
    const MapRendererVertex* locDown = locSource + (2 * r + 1 < d ? 2 * r + 1 : d - 1) * d;
    for (int c = 0; c < n; ++c)
    {
      const int sc = 2 * c;
      const int locLeftColumn = sc > 0 ? sc - 1 : 0, locRightColumn = sc + 1 < d ? sc + 1 : d - 1;
      MapRendererVertex& v = locOut[r * n + c];
      // The vertex is taken over whole, so position, normal and the rest are picked from the finer
      // level. Only the detail weights are averaged afterwards.
      v = locRow[sc];
      v.myDetailWeights = locAverageWeights(locRow[sc].myDetailWeights, locUp[sc].myDetailWeights,
                                            locDown[sc].myDetailWeights, locRow[locLeftColumn].myDetailWeights,
                                            locRow[locRightColumn].myDetailWeights);
    }
  }
  // Skirt: the grid's outer ring, measured from the full grid so that every
  // coarser level drops by the same.
  for (int r = 0; r < n; ++r)
  {
    const bool locTop = r == 0, locBottom = r == n - 1;
    // The first and last rows are walked in full; the rows between touch just their two ends. With
    // n = 33 the step is 32, giving columns 0 and 32.
    const int locStep = locTop || locBottom ? 1 : n - 1;
    for (int c = 0; c < n; c += locStep)
    {
      const bool locLeft = c == 0, locRight = c == n - 1;
      const bool locOnMapEdge = (locTop && locMapTop) || (locBottom && locMapBottom) || (locLeft && locMapLeft) ||
                                (locRight && locMapRight);
      // An edge height of 10 becomes 9 at level 1 and 9 again at level 2; measured from level 1 it
      // would sink to 8. A corner with one side on the map's border keeps its height.
      if (!locOnMapEdge)
        locOut[r * n + c].myY = locFull[(r * locFullStep) * d0 + c * locFullStep].myY - locSkirtDrop;
    }
  }
  const int locIndexCount = (n - 1) * (n - 1) * 6;
  // The triangles depend only on n, not on heights, so a rebuild after a terrain change can keep
  // indices it already has.
  if (aTile.myLodIndices[aLevel] && aTile.myOwnsLodIndices[aLevel] && aTile.myLodNumIndices[aLevel] == locIndexCount)
    return;
  locFreeLevelIndices(aTile, aLevel);
  uint16_t* locIndices = new uint16_t[locIndexCount];
  int k = 0;
  for (int r = 0; r < n - 1; ++r)
    for (int c = 0; c < n - 1; ++c)
    {
      // Both triangles share the diagonal from i to i + n + 1. For n = 17 the first cell gives 0,
      // 18, 1 and 0, 17, 18. The largest index, n * n - 1, must fit 16 bits.
      const int i = r * n + c;
      const uint16_t locQuad[6] = {uint16_t(i), uint16_t(i + n + 1), uint16_t(i + 1),
                                   uint16_t(i), uint16_t(i + n),     uint16_t(i + n + 1)};
      memcpy(locIndices + k, locQuad, sizeof(locQuad));
      k += 6;
    }
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->OptimizeMeshFaces(locIndices, locIndexCount, n * n);
  aTile.myLodIndices[aLevel] = locIndices;
  aTile.myOwnsLodIndices[aLevel] = true;
  aTile.myLodNumIndices[aLevel] = locIndexCount;
}

// The extents are the tile's corners as fractions of the map, from 0 to 1, and serve to find the
// map's borders. A split tile recurses into its sub-tiles with a quarter of the area each, so the
// sub-tiles' full grids must be filled first.
void MapRenderer::BuildMipLods(MapRendererTile& aTile, int aNumLods, float aU0, float aV0, float aU1, float aV1)
{
  // The count test keeps the centre index inside the array. A tile whose full grid was released
  // keeps its earlier centre, and BuildGridLevel returns at once for it.
  if (aTile.myLodVerts[0] && aTile.myLodNumVerts[0] > (aTile.myIsSubTile ? locSubTileCentreVertex : locTileCentreVertex))
    locSetCentre(aTile, aTile.myLodVerts[0][aTile.myIsSubTile ? locSubTileCentreVertex : locTileCentreVertex]);
  for (int l = 1; l < aNumLods && l < MapRendererTile::NUM_LODS; ++l)
    BuildGridLevel(aTile, l, aU0, aV0, aU1, aV1);
  if (!aTile.myHasSubTiles)
    return;
  const float xm = 0.5f * (aU0 + aU1), zm = 0.5f * (aV0 + aV1);
  // Sub-tiles run row by row, x first, as in CreateSubTiles. Tile 0 spans 0 to 0.125, so its
  // sub-tile 3 gets 0.0625 to 0.125 both ways. The cut between sub-tiles is no map border, so the
  // skirt is lowered there too.
  const float locExtents[NUM_SUB_TILES][4] = {
    {aU0, aV0, xm, zm}, {xm, aV0, aU1, zm}, {aU0, zm, xm, aV1}, {xm, zm, aU1, aV1}};
  for (int s = 0; s < NUM_SUB_TILES; ++s)
  {
    if (aTile.mySubTiles[s])
      BuildMipLods(*aTile.mySubTiles[s], aNumLods, locExtents[s][0], locExtents[s][1], locExtents[s][2],
                   locExtents[s][3]);
  }
}

// ---- Sub-tiles -----------------------------------------------------------------------------------------

void MapRenderer::CreateSubTiles(MapRendererTile& aTile)
{
  if (!aTile.myLodVerts[0] || aTile.myLodNumVerts[0] != TILE_NUM_VERTS)
  {
    KC_ERROR("TECHTEAM: A terrain tile without its full grid cannot be split into sub-tiles");
    return;
  }
  const int locSide = SUB_TILE_VERTS;
  for (int s = 0; s < NUM_SUB_TILES; ++s)
  {
    // A reference to the tile's slot, so a new record is stored in the tile directly.
    MapRendererTile*& locSub = aTile.mySubTiles[s];
    // A record kept from an earlier split is refilled (its buffers too).
    if (!locSub)
    {
      locSub = new MapRendererTile();
      locSub->myIsSubTile = true;
      locSub->myLodVerts[0] = new MapRendererVertex[locSide * locSide];
      locSub->myOwnsLodVerts[0] = true;
      myMeshMemoryBytes += float(locSide * locSide * sizeof(MapRendererVertex));
    }
    locSub->myBuffersDirtyFlag = true;
    locSub->myLodDimension[0] = locSide;
    locSub->myLodNumVerts[0] = locSide * locSide;
    // Sub-tiles share one full-detail index array held by the renderer. The cleared ownership flag
    // keeps locFreeLevelIndices from deleting it.
    locSub->myLodIndices[0] = myHalfResIndices;
    locSub->myOwnsLodIndices[0] = false;
    locSub->myLodNumIndices[0] = int(myNumHalfResIndices);
    const int locColumn0 = (s % 2) * (TILE_CELLS / 2);
    const int locRow0 = (s / 2) * (TILE_CELLS / 2);
    // The height range starts from the sub-tile's first corner, so the loop below needs no
    // artificial extremes.
    locSub->myMinY = locSub->myMaxY = aTile.myLodVerts[0][locRow0 * TILE_VERTS + locColumn0].myY;
    for (int j = 0; j < locSide * locSide; ++j)
    {
      // 2080 is 32 rows of 65. Sub-tile 0's j = 34 is row 1, column 1, offset 66; sub-tile 3's j =
      // 0 is 2080 + 32 = 2112, the tile's centre vertex. Neighbouring sub-tiles both copy the row
      // or column on which they meet.
      const int locOffset = (s / 2) * 2080 + (j / locSide) * TILE_VERTS + (s % 2) * 32 + (j % locSide);
      KC_ASSERT_TEXT(locOffset < aTile.myLodNumVerts[0], "offset < int(aTile->myLodNumVerts[0])");
      MapRendererVertex& v = locSub->myLodVerts[0][j];
      v = aTile.myLodVerts[0][locOffset];
      // Each sub-tile has its own megatexture.
      v.myU = float(j % locSide) / float(locSide - 1);
      v.myV = float(j / locSide) / float(locSide - 1);
      locSub->myMinY = v.myY < locSub->myMinY ? v.myY : locSub->myMinY;
      locSub->myMaxY = v.myY > locSub->myMaxY ? v.myY : locSub->myMaxY;
    }
    locSetCentre(*locSub, locSub->myLodVerts[0][locSubTileCentreVertex]);
  }
  // In the game modes the tile only holds its sub-tiles.
  if (myMode == MODE_LOWEND || myMode == MODE_HIGHEND)
  {
    // This has to wait until the loop has copied all four sub-tiles out of the full grid.
    locFreeLevelVerts(aTile, 0);
    aTile.myLodNumVerts[0] = 0;
  }
}

bool MapRenderer::SetTileHasSubTiles(int aTileIndex, bool aFlag)
{
  if (!myTiles || aTileIndex < 0 || aTileIndex >= int(myTileDimensionX * myTileDimensionZ))
  {
    KC_ERROR("TECHTEAM: Tile %d cannot be split or joined; the terrain has tiles 0 to %d", aTileIndex,
             int(myTileDimensionX * myTileDimensionZ) - 1);
    return true;
  }
  MapRendererTile& locTile = myTiles[aTileIndex];
  // Setting the flag cuts nothing yet; RebuildTileLods makes the sub-tiles when it finds the flag
  // set. Clearing it deletes them at once and nulls the slots, so a later split starts with new
  // records.
  locTile.myHasSubTiles = aFlag;
  if (!aFlag)
    for (MapRendererTile*& locSub : locTile.mySubTiles)
    {
      delete locSub;
      locSub = nullptr;
    }
  return true;
}

void MapRenderer::RebuildTileLods(int aTileIndex)
{
  if (!myTiles || aTileIndex < 0 || aTileIndex >= int(myTileDimensionX * myTileDimensionZ))
    return;
  MapRendererTile& locTile = myTiles[aTileIndex];
  // The sub-tiles are cut again first, so that the coarser levels are halved from the present
  // heights.
  if (locTile.myHasSubTiles)
    CreateSubTiles(locTile);
  // Tile 10 starts at x = 0.25, z = 0.125. Eighths and their halves are exact in a float, so tile
  // 7 ends at exactly 1 and BuildGridLevel can compare borders with ==.
  const float x0 = float(aTileIndex % 8) / 8.0f, z0 = float(aTileIndex / 8) / 8.0f;
  BuildMipLods(locTile, myNumLods, x0, z0, x0 + 1.0f / 8.0f, z0 + 1.0f / 8.0f);
}

// ---- Reduced levels (game modes) --------------------------------------------------------------------

void MapRenderer::ApplyReducedLods(MapRendererTile& aNode, const PRLodTile& aRecord)
{
  // The node must hold n full-grid vertices; LoadPRLods checks this before calling.
  const int n = aRecord.myNumLod0Vertices;
  const PRLodLevel& locLevel1 = *aRecord.myLods[0];
  // Level 1 keeps a prefix of the vertices in the reduced order.
  MapRendererVertex* locLevel1Verts = new MapRendererVertex[locLevel1.myNumVertices > 0 ? locLevel1.myNumVertices : 1];
  delete[] aNode.myReducedToGrid;
  aNode.myReducedToGrid = new uint16_t[n];
  for (int i = 0; i < n; ++i)
  {
    // The record gives each grid vertex its place, and myReducedToGrid is the inverse. An order of
    // 2, 0, 1 gives 1, 2, 0; with two level-1 vertices, these are grid vertices 1 and 2. Only a
    // true permutation fills each slot.
    const int locPlace = aRecord.myLod0VertexOrder[i];
    aNode.myReducedToGrid[locPlace] = uint16_t(i);
    if (locPlace < locLevel1.myNumVertices)
      locLevel1Verts[locPlace] = aNode.myLodVerts[0][i];
  }
  for (int l = 1; l < MapRendererTile::NUM_LODS; ++l)
  {
    const PRLodLevel& locLevel = *aRecord.myLods[l - 1];
    // Freeing goes by the ownership flags, so on a second load level 1's array is deleted once and
    // level 2's borrowed pointer is merely cleared.
    locFreeLevelVerts(aNode, l);
    locFreeLevelIndices(aNode, l);
    aNode.myLodNumVerts[l] = locLevel.myNumVertices;
    aNode.myLodDimension[l] = 0;
    aNode.myLodNumIndices[l] = locLevel.myNumIndices;
    // The indices are copied because the record belongs to a set that is local to LoadPRLods.
    aNode.myLodIndices[l] = new uint16_t[locLevel.myNumIndices > 0 ? locLevel.myNumIndices : 1];
    if (locLevel.myNumIndices > 0)
      memcpy(aNode.myLodIndices[l], locLevel.myIndices, size_t(locLevel.myNumIndices) * sizeof(uint16_t));
    aNode.myOwnsLodIndices[l] = true;
    myMeshMemoryBytes += float(2 * locLevel.myNumIndices);
  }
  // Set after the loop, which clears the vertex pointers of both levels.
  aNode.myLodVerts[1] = locLevel1Verts;
  aNode.myOwnsLodVerts[1] = true;
  // Level 2 draws from level 1's vertices.
  aNode.myLodVerts[2] = locLevel1Verts;
  aNode.myOwnsLodVerts[2] = false;
  aNode.myBuffersDirtyFlag = true;
  myMeshMemoryBytes += float(2 * n + 36 * locLevel1.myNumVertices);
}

// Works in two passes: the file and each node it describes are checked first, and only then are
// tiles changed, so a false return leaves the terrain as it was. Split tiles must have had their
// sub-tiles cut before this.
bool MapRenderer::LoadPRLods(const char* aLodFile)
{
  const char* locName = aLodFile ? aLodFile : "";
  if (!myTiles)
    return false;
  KF_File locFile;
  if (!locName[0] || !locFile.Open(locName, KF_File::OPEN_READ))
  {
    KC_ERROR("REZUVID: Faild to open heightmap LOD file: %s, re-export map!", locName);
    return false;
  }
  MapRendererLodFile::TileLayout locLayout;
  for (int t = 0; t < NUM_TILES; ++t)
    locLayout.myHasSubTiles[t] = myTiles[t].myHasSubTiles;
  PRLods locLods;
  if (!MapRendererLodFile::Read(locFile.GetBuffer(), locFile.GetSize(), locName, locLayout, locLods))
    return false;
  locFile.Close();
  // Every node the file describes must hold its full grid before any is changed.
  for (int t = 0; t < NUM_TILES; ++t)
  {
    MapRendererTile& locTile = myTiles[t];
    for (int k = 0; k < locLods.myTiles[t].myNumSubTiles; ++k)
    {
      const MapRendererTile* locNode = locTile.myHasSubTiles ? locTile.mySubTiles[k] : &locTile;
      if (!locNode || !locNode->myLodVerts[0] ||
          locNode->myLodNumVerts[0] != locLods.myTiles[t].mySubTiles[k]->myNumLod0Vertices)
      {
        KC_ERROR("TECHTEAM: Terrain tile %d sub-tile %d has no full grid for the LOD file %s", t, k, locName);
        return false;
      }
    }
  }
  for (int t = 0; t < NUM_TILES; ++t)
  {
    MapRendererTile& locTile = myTiles[t];
    const PRLodTile& locRecord = locLods.myTiles[t];
    // The first vertex of sub-tile 3 is the middle of the whole tile. It stands in for the tile's
    // own full grid, which the game modes release after a split.
    if (locRecord.myNumSubTiles > 1)
      locSetCentre(locTile, locTile.mySubTiles[3]->myLodVerts[0][0]);
    else
      locSetCentre(locTile, locTile.myLodVerts[0][locTileCentreVertex]);
    for (int k = 0; k < locRecord.myNumSubTiles; ++k)
      ApplyReducedLods(locTile.myHasSubTiles ? *locTile.mySubTiles[k] : locTile, *locRecord.mySubTiles[k]);
  }
  return true;
}

// ---- Static tile buffers (game modes) -------------------------------------------------------------

bool MapRenderer::FillTileBuffers(MapRendererTile& aTile)
{
  KC_ASSERT(myMode == MODE_LOWEND || myMode == MODE_HIGHEND);
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aTile.myVertexBuffer || !aTile.myIndexBuffer || !aTile.myLodVerts[0] || !aTile.myLodVerts[1])
    return false;
  const int N = aTile.myLodNumVerts[0];
  // The vertex buffer holds the full grid followed by level 1's vertices, which level 2 shares.
  // The index buffer holds level 1 and then level 2; level 0 puts no indices in it.
  const int locVertexCount = N + aTile.myLodNumVerts[1];
  const int locCount1 = aTile.myLodNumIndices[1];
  const int locIndexCount = locCount1 + aTile.myLodNumIndices[2];
  // Low end: position 12, normal 4, texture coordinates 8, weights 12 and detail weights 4 make 40
  // bytes. High end ends with a 4-byte tangent instead, 28 bytes. Both must match stream 0 of the
  // vertex layouts.
  const int locVertexSize = myMode == MODE_LOWEND ? 40 : 28;
  aTile.myLodBaseVertex[0] = 0;
  aTile.myLodBaseVertex[1] = N;
  aTile.myLodBaseVertex[2] = N;
  aTile.myLodFirstIndex[0] = 0;
  aTile.myLodFirstIndex[1] = 0;
  aTile.myLodFirstIndex[2] = locCount1;
  void* locData = nullptr;
  if (!locRender->LockVertexBuffer(aTile.myVertexBuffer, &locData, 0, locVertexCount, 0))
  {
    KC_ERROR("TECHTEAM: A terrain tile's vertex buffer could not be locked");
    return false;
  }
  uint8_t* locOut = static_cast<uint8_t*>(locData);
  for (int i = 0; i < locVertexCount; ++i)
  {
    const MapRendererVertex& v = i < N ? aTile.myLodVerts[0][i] : aTile.myLodVerts[1][i - N];
    const float locHead[3] = {v.myX, v.myY, v.myZ};
    const float locUv[2] = {v.myU, v.myV};
    memcpy(locOut, locHead, 12);
    memcpy(locOut + 12, &v.myNormal, 4);
    memcpy(locOut + 16, locUv, 8);
    if (myMode == MODE_LOWEND)
    {
      float locWeights[3];
      // Spreads the three low bytes from 0..255 to -1..1: 0 gives -1, 255 gives 1, and 128 gives
      // about 0.004.
      for (int b = 0; b < 3; ++b)
        locWeights[b] = float((v.myBaseWeights >> (8 * b)) & 0xFF) * 2.0f / 255.0f - 1.0f;
      memcpy(locOut + 24, locWeights, 12);
      memcpy(locOut + 36, &v.myDetailWeights, 4);
    }
    else
      memcpy(locOut + 24, &v.myTangent, 4);
    locOut += locVertexSize;
  }
  locRender->UnlockVertexBuffer(aTile.myVertexBuffer);
  if (!locRender->LockIndexBuffer(aTile.myIndexBuffer, &locData, 0, locIndexCount))
  {
    KC_ERROR("TECHTEAM: A terrain tile's index buffer could not be locked");
    return false;
  }
  uint16_t* locIndices = static_cast<uint16_t*>(locData);
  // Both levels are moved up by N, because their vertices follow the full grid: with N = 1089,
  // index 5 is stored as 1094. The sum must stay within 16 bits.
  for (int i = 0; i < locIndexCount; ++i)
    locIndices[i] = uint16_t((i < locCount1 ? aTile.myLodIndices[1][i] : aTile.myLodIndices[2][i - locCount1]) + N);
  locRender->UnlockIndexBuffer(aTile.myIndexBuffer);
  // Cleared only once both buffers are written, so a failed lock leaves the tile marked for
  // filling.
  aTile.myBuffersDirtyFlag = false;
  return true;
}
