// The tile vertices from the height map and detail maps, the vertex normals
// and tangents, and the GPU buffers of the game modes.
#include "map_renderer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "kr_indexbuffer.h"
#include "kr_math.h"
#include "kr_render.h"
#include "kr_vertexbuffer.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
  // Usage and pool words of the renderer's buffers.
  enum { BUFFER_STATIC = 0, BUFFER_DYNAMIC = 1, INDEX_FORMAT_16 = 0, POOL_DEFAULT = 0 };

  // A grid-sized neutral stand-in for a missing detail map.
  KC_Image* locMakeImage(int aBitDepth, unsigned aWidth, unsigned aHeight, unsigned char aFill)
  {
    // The caller owns the image it gets and has to test it for null, because a failed creation is
    // passed on as it is.
    KC_Image* locImage = KC_Image::CreateImage(aBitDepth, aWidth, aHeight);
    if (locImage)
      locImage->Fill(aFill);
    return locImage;
  }

  KC_Image* locLoadDetailMap(const char* aName, int aBitDepth, unsigned aWidth, unsigned aHeight)
  {
    if (!aName || !aName[0])
      return nullptr;
    KC_Image* locImage = KC_Image::Load(aName, aBitDepth, int(aWidth), int(aHeight));
    // FillTileVertices reads these maps by grid column and row, and takes four bytes per pixel
    // from the first one. A smaller or shallower image would make it read past the pixels.
    if (locImage && (locImage->GetWidth() != aWidth || locImage->GetHeight() != aHeight ||
                     int(locImage->GetBitDepth()) != aBitDepth))
    {
      delete locImage;
      return nullptr;
    }
    return locImage;
  }

  int locToByte(float aValue)
  {
    // The cast drops the fraction: 0.5 * 255 = 127.5 becomes 127. The clamp below matters because
    // the result is shifted into a packed word, where a value outside 0 to 255 would spill into
    // the neighbouring bytes.
    const int locByte = int(aValue * 255.0f);
    return locByte < 0 ? 0 : locByte > 255 ? 255 : locByte;
  }
}

// Needs the tile's level-0 vertices already allocated. Both detail maps must be non-null unless
// aHeightsOnlyFlag is set; with the flag, the weights and texture coordinates keep what they held
// before. Normals and tangents are left to ComputeNormals.
void MapRenderer::FillTileVertices(MapRendererTile& aTile, int aColumn, int aRow, const KC_Image* aDetailMap,
                                   const KC_Image* aDetailMap2, bool aHeightsOnlyFlag)
{
  const int locFirstColumn = aColumn * TILE_CELLS;
  const int locFirstRow = aRow * TILE_CELLS;
  MapRendererVertex* locVerts = aTile.myLodVerts[0];
  // The height range starts from a real vertex of this tile, so a range from an earlier fill
  // cannot linger and terrain wholly above or below zero still gets tight bounds.
  const float locFirstY = myHeights[locFirstRow * myTotalWidth + locFirstColumn] / 512.0f;
  aTile.myMinY = aTile.myMaxY = locFirstY;
  for (int r = 0; r < TILE_VERTS; ++r)
  {
    const int locGridRow = locFirstRow + r;
    for (int c = 0; c < TILE_VERTS; ++c)
    {
      // A vertex with c = TILE_CELLS has the same grid column as c = 0 of the next tile, so both
      // read the same height and the tiles meet without a crack.
      const int locGridColumn = locFirstColumn + c;
      MapRendererVertex& v = locVerts[r * TILE_VERTS + c];
      const float y = myHeights[locGridRow * myTotalWidth + locGridColumn] / 512.0f;
      // Grid points lie 3 units apart and 512 height steps make one unit: column 10 with a stored
      // height of 1024 gives x = 30 and y = 2. ComputeNormals repeats this scaling and has to stay
      // in step with it.
      v.myX = 3.0f * float(locGridColumn);
      v.myY = y;
      v.myZ = 3.0f * float(locGridRow);
      aTile.myMinY = y < aTile.myMinY ? y : aTile.myMinY;
      aTile.myMaxY = y > aTile.myMaxY ? y : aTile.myMaxY;
      // Has to come before the first GetPixel, since UpdateHeightmap passes null detail maps in a
      // heights-only update.
      if (aHeightsOnlyFlag)
        continue;
      // Five weights from the two detail maps, normalised when they sum above 1.
      const unsigned char* b = aDetailMap->GetPixel(unsigned(locGridColumn), unsigned(locGridRow));
      const unsigned char b4 = *aDetailMap2->GetPixel(unsigned(locGridColumn), unsigned(locGridRow));
      float w[5] = {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f, b4 / 255.0f};
      const float locSum = w[0] + w[1] + w[2] + w[3] + w[4];
      // The share left over by the five weights. Weights that sum to 0.6 leave 0.4; two full
      // weights sum to 2, are scaled to 0.5 each and leave 0.
      float locRemaining = 1.0f - locSum;
      if (locSum > 1.0f)
      {
        for (float& locWeight : w)
          locWeight /= locSum;
        locRemaining = 0.0f;
      }
      KC_ImageColorF locSpecular = {0.0f, 0.0f, 0.0f, 0.0f};
      // Sampled by fraction of the map and not by pixel, so the weight map may have a different
      // size from the grid. The last column, 512, gives 512 / 513, which stays below 1.
      if (myTempWeightMap)
        myTempWeightMap->SampleAtUV(v.myX / (3.0f * float(myTotalWidth)), v.myZ / (3.0f * float(myTotalHeight)),
                                    locSpecular, true);
      // From the low byte up: w[3], w[2], w[1], then the specular weight. With w[3] = w[1] = 0.5,
      // w[2] = 0 and full specular the word is 0xFF7F007F.
      v.myDetailWeights = uint32_t(locToByte(w[3])) | uint32_t(locToByte(w[2])) << 8 |
                          uint32_t(locToByte(w[1])) << 16 | uint32_t(locToByte(locSpecular.r)) << 24;
      // The other two weights and the remainder travel in normal packing, so whatever reads this
      // field has to unpack it as a normal and not as plain bytes.
      v.myBaseWeights = KR_MathUtil::PackNormal(KC_Vector3f(w[0], w[4], locRemaining));
      // Texture coordinates are relative to the tile, not the map: 0 at its first vertex and 1
      // after TILE_CELLS cells.
      v.myU = float(c) / float(TILE_CELLS);
      v.myV = float(r) / float(TILE_CELLS);
    }
  }
  // The centre is the middle vertex itself, so its height is the ground there and not the midpoint
  // between myMinY and myMaxY.
  const MapRendererVertex& locCentre = locVerts[(TILE_VERTS / 2) * TILE_VERTS + TILE_VERTS / 2];
  aTile.myCenter[0] = locCentre.myX;
  aTile.myCenter[1] = locCentre.myY;
  aTile.myCenter[2] = locCentre.myZ;
}

// In UpdateHeightmap: the two detail maps (into aDetail and
// aDetail2) and the spec weight map, each with a neutral stand-in when it is
// missing; false when not even the stand-ins can be made.
bool MapRenderer::LoadHeightmapInputs(const char* const someDetailMaps[2], const char* aWeightMapFile,
                                      KC_Image*& aDetail, KC_Image*& aDetail2)
{
  const char* locName = someDetailMaps ? someDetailMaps[0] : nullptr;
  aDetail = locLoadDetailMap(locName, 32, myTotalWidth, myTotalHeight);
  if (!aDetail)
  {
    KC_ERROR("REZUVID: Missing detail map: '%s'", locName ? locName : "");
    // Filling with 255 sets the first four weights to 1. With a fifth weight of 0 they sum to 4,
    // so FillTileVertices scales each to 0.25 and leaves no remainder.
    aDetail = locMakeImage(32, myTotalWidth, myTotalHeight, 255);
  }
  const char* locName2 = someDetailMaps ? someDetailMaps[1] : nullptr;
  aDetail2 = locLoadDetailMap(locName2, 8, myTotalWidth, myTotalHeight);
  if (!aDetail2)
  {
    KC_ERROR("REZUVID: Missing detail map 2: '%s'", locName2 ? locName2 : "");
    // Zero makes the fifth weight add nothing, so the blend rests on the first map alone.
    aDetail2 = locMakeImage(8, myTotalWidth, myTotalHeight, 0);
  }
  // The weight map is a member because FillTileVertices reads it from there. Any map still held
  // from an earlier call is released before the pointer is overwritten.
  delete myTempWeightMap;
  myTempWeightMap = aWeightMapFile && aWeightMapFile[0] ? KC_Image::Load(aWeightMapFile) : nullptr;
  if (!myTempWeightMap)
  {
    KC_ERROR("REZUVID: Missing spec weightmap: '%s' (generate properties in ZavEd should fix this)",
             aWeightMapFile ? aWeightMapFile : "");
    myTempWeightMap = locMakeImage(8, 512, 512, 0);
  }
  // Images that were made stay in the output parameters even on failure, and the caller has to
  // free them.
  if (!aDetail || !aDetail2 || !myTempWeightMap)
  {
    KC_ERROR("TECHTEAM: MapRenderer::UpdateHeightmap could not make its stand-in images");
    return false;
  }
  return true;
}

// In UpdateHeightmap: the level-0 vertices of every tile.
void MapRenderer::FillLevel0Vertices(const KC_Image* aDetail, const KC_Image* aDetail2, bool aHeightsOnlyFlag)
{
  for (uint32_t i = 0; i < myTileDimensionZ; ++i)
  {
    for (uint32_t j = 0; j < myTileDimensionX; ++j)
    {
      MapRendererTile& locTile = myTiles[i * myTileDimensionX + j];
      // Allocated on the first update only; later updates overwrite the same array, and the memory
      // total counts it once.
      if (!locTile.myLodVerts[0])
      {
        locTile.myLodVerts[0] = new MapRendererVertex[TILE_NUM_VERTS];
        // Zeroed because a heights-only fill writes positions alone, which would leave the other
        // fields undefined in a new array.
        memset(static_cast<void*>(locTile.myLodVerts[0]), 0, sizeof(MapRendererVertex) * TILE_NUM_VERTS);
        locTile.myOwnsLodVerts[0] = true;
        myMeshMemoryBytes += float(TILE_NUM_VERTS * sizeof(MapRendererVertex));
      }
      locTile.myLodDimension[0] = TILE_VERTS;
      locTile.myLodNumVerts[0] = TILE_NUM_VERTS;
      locTile.myLodNumIndices[0] = int(myNumTileIndices);
      // All tiles point at one shared index list. The cleared ownership flag marks it as not the
      // tile's to free.
      locTile.myLodIndices[0] = myTileIndices;
      locTile.myOwnsLodIndices[0] = false;
      FillTileVertices(locTile, int(j), int(i), aDetail, aDetail2, aHeightsOnlyFlag);
    }
  }
}

// In UpdateHeightmap: the sub-tiles, then the reduced levels
// (read from the LOD file in the game modes, made from the grid in the
// editor's).
bool MapRenderer::BuildReducedLevels(const char* aLodFile, bool aGameModeFlag)
{
  for (int t = 0; t < int(myTileDimensionX * myTileDimensionZ); ++t)
  {
    if (myTiles[t].myHasSubTiles)
      CreateSubTiles(myTiles[t]);
  }
  // In the game modes a failed load fails the whole update, whereas the editor's path below has no
  // failure result.
  if (aGameModeFlag)
    return LoadPRLods(aLodFile);
  // The last four arguments are the tile's bounds as fractions of the map, in eighths: column 2
  // spans 0.25 to 0.375.
  for (uint32_t i = 0; i < myTileDimensionZ; ++i)
    for (uint32_t j = 0; j < myTileDimensionX; ++j)
      BuildMipLods(myTiles[i * myTileDimensionX + j], myNumLods, float(j) / 8.0f, float(i) / 8.0f,
                   float(j + 1) / 8.0f, float(i + 1) / 8.0f);
  return true;
}

// The order of the steps matters: normals are written into the vertices allocated in step 2, and
// the buffers are sized from the vertex and index counts that the reduced levels set. A false
// result can leave the tiles partly updated.
bool MapRenderer::UpdateHeightmap(const char* const someDetailMaps[2], const char* aWeightMapFile,
                                  const char* aLodFile, bool aHeightsOnlyFlag, bool aRecomputeNormalsFlag)
{
  // FillTileVertices indexes the heights without bounds checks, so the grid size is settled here,
  // before anything is touched.
  if (!myTiles || !myHeights || myTotalWidth != 513 || myTotalHeight != 513)
  {
    KC_ERROR("TECHTEAM: MapRenderer::UpdateHeightmap needs the tiles of a 513 x 513 grid");
    return false;
  }
  // 1. Inputs, with neutral stand-ins.
  std::unique_ptr<KC_Image> locDetail, locDetail2;
  if (!aHeightsOnlyFlag)
  {
    KC_Image* locDetailImage = nullptr;
    KC_Image* locDetailImage2 = nullptr;
    const bool locInputs = LoadHeightmapInputs(someDetailMaps, aWeightMapFile, locDetailImage, locDetailImage2);
    // Ownership is taken before the result is tested, so the early return frees the images as
    // well.
    locDetail.reset(locDetailImage);
    locDetail2.reset(locDetailImage2);
    if (!locInputs)
      return false;
  }
  // 2. Level-0 vertices of every tile.
  FillLevel0Vertices(locDetail.get(), locDetail2.get(), aHeightsOnlyFlag);

  // 3-4. Images freed; normals.
  delete myTempWeightMap;
  // Cleared because the next update deletes this pointer again. The two detail maps live on until
  // the function returns.
  myTempWeightMap = nullptr;
  // A heights-only update without the recompute flag keeps the previous normals, which spares a
  // pass over the whole grid.
  if (!aHeightsOnlyFlag || aRecomputeNormalsFlag)
    ComputeNormals();

  // 5-6. Sub-tiles and the reduced levels.
  const bool locGameMode = myMode == MODE_LOWEND || myMode == MODE_HIGHEND;
  if (!BuildReducedLevels(aLodFile, locGameMode))
    return false;

  // 7. Buffers of the game modes.
  if (locGameMode && !aHeightsOnlyFlag)
  {
    // The neutral light buffer is sized by scanning the level counts of the tiles, so this cannot
    // move ahead of BuildReducedLevels.
    if (!CreateSharedIndexBuffers() || !CreateUnchangedLightmapBuffer())
      return false;
    myGpuMeshMemoryBytes = 0.0f;
    for (int t = 0; t < int(myTileDimensionX * myTileDimensionZ); ++t)
      CreateTileBuffers(myTiles[t]);
  }
  return true;
}

namespace
{
  // The height grid's positions and the normal (and tangent frame) sums of its vertices.
  struct VertexFrames
  {
    int myWidth, myHeight;
    // When false, myTangents and myBinormals are null and must not be indexed. All arrays that
    // exist hold myWidth * myHeight entries, row by row.
    bool myTangentsFlag;
    std::unique_ptr<KC_Vector3f[]> myPositions, myNormals, myTangents, myBinormals;
  };

  // Two triangles per cell; each adds its unit normal (and tangent frame) to its corners.
  void locAccumulateFrames(VertexFrames& f)
  {
    const int W = f.myWidth;
    const int H = f.myHeight;
    // Texture coordinates for the tangents span the whole map: column c lies at x = 3c, which
    // scales to c / W.
    const float locUScale = 1.0f / (3.0f * float(W));
    const float locVScale = 1.0f / (3.0f * float(H));
    // Stops one short of each edge because a cell also uses the next row and column.
    for (int r = 0; r < H - 1; ++r)
      for (int c = 0; c < W - 1; ++c)
      {
        const int i = r * W + c;
        // Both triangles share the diagonal from i to i + W + 1 and wind the same way, so their
        // normals point to the same side. With W = 513 the first cell gives (0, 513, 514) and (0,
        // 514, 1).
        const int locTriangles[2][3] = {{i, i + W, i + W + 1}, {i, i + W + 1, i + 1}};
        for (const int* t : locTriangles)
        {
          KC_Vector3f locNormal;
          KR_MathUtil::GetTriangleNormal(locNormal, f.myPositions[t[0]], f.myPositions[t[1]], f.myPositions[t[2]]);
          // Triangles count equally whatever their area. An inner vertex gathers six of them,
          // while vertices on the border gather fewer; the differing sums even out when they are
          // normalised.
          for (int k = 0; k < 3; ++k)
            f.myNormals[t[k]] += locNormal;
          if (!f.myTangentsFlag)
            continue;
          const KC_Vector3f& p0 = f.myPositions[t[0]];
          const KC_Vector3f& p1 = f.myPositions[t[1]];
          const KC_Vector3f& p2 = f.myPositions[t[2]];
          KC_Vector3f locTangent, locBinormal;
          KR_MathUtil::GetTangentFrame(p0, p1, p2, p0.x * locUScale, p0.z * locVScale, p1.x * locUScale,
                                       p1.z * locVScale, p2.x * locUScale, p2.z * locVScale, locTangent, locBinormal);
          for (int k = 0; k < 3; ++k)
          {
            f.myTangents[t[k]] += locTangent;
            f.myBinormals[t[k]] += locBinormal;
          }
        }
      }
  }

  // Unit normals; tangents and binormals made orthogonal to them, then unit length.
  void locOrthonormaliseFrames(VertexFrames& f)
  {
    // A zero vector is left as it is, since dividing by its length would put invalid numbers into
    // the vertices.
    auto locNormalise = [](KC_Vector3f& aVector) {
      const float locLength = aVector.Length();
      if (locLength > 0.0f)
        aVector = aVector * (1.0f / locLength);
    };
    const int locCount = f.myWidth * f.myHeight;
    for (int i = 0; i < locCount; ++i)
    {
      // The normal has to be unit length before the projections below, which remove exactly the
      // part along n only if n has length 1.
      locNormalise(f.myNormals[i]);
      if (!f.myTangentsFlag)
        continue;
      KC_Vector3f& n = f.myNormals[i];
      KC_Vector3f& t = f.myTangents[i];
      KC_Vector3f& b = f.myBinormals[i];
      locNormalise(t);
      locNormalise(b);
      // Removes the part of t that lies along n. With n = (0, 1, 0) and t = (0.8, 0.6, 0) the dot
      // product is 0.6, leaving (0.8, 0, 0), which is normalised to (1, 0, 0).
      t = t - n * n.Dot(t);
      locNormalise(t);
      // The binormal is made orthogonal to the normal but not to the tangent, so the two may still
      // be skewed against each other.
      b = b - n * n.Dot(b);
      locNormalise(b);
    }
  }
}

// Works on the whole height grid and not tile by tile, so vertices on a shared tile edge get the
// same normal and the lighting shows no seam. It reads myHeights directly and writes only the
// normal and tangent of the level-0 vertices.
void MapRenderer::ComputeNormals()
{
  const int W = int(myTotalWidth);
  const int H = int(myTotalHeight);
  const int locCount = W * H;
  const bool locTangents = myMode == MODE_HIGHEND;
  VertexFrames f{W, H, locTangents, std::unique_ptr<KC_Vector3f[]>(new KC_Vector3f[locCount]),
                 std::unique_ptr<KC_Vector3f[]>(new KC_Vector3f[locCount]),
                 std::unique_ptr<KC_Vector3f[]>(locTangents ? new KC_Vector3f[locCount] : nullptr),
                 std::unique_ptr<KC_Vector3f[]>(locTangents ? new KC_Vector3f[locCount] : nullptr)};
  for (int r = 0; r < H; ++r)
    for (int c = 0; c < W; ++c)
    {
      const int i = r * W + c;
      f.myPositions[i] = KC_Vector3f(3.0f * float(c), myHeights[i] / 512.0f, 3.0f * float(r));
      // The accumulation only adds, so each sum has to start at zero.
      f.myNormals[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
      if (locTangents)
      {
        f.myTangents[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
        f.myBinormals[i] = KC_Vector3f(0.0f, 0.0f, 0.0f);
      }
    }
  locAccumulateFrames(f);
  locOrthonormaliseFrames(f);
  // Into every tile's level-0 vertices.
  for (uint32_t ti = 0; ti < myTileDimensionZ; ++ti)
    for (uint32_t tj = 0; tj < myTileDimensionX; ++tj)
    {
      MapRendererTile& locTile = myTiles[ti * myTileDimensionX + tj];
      if (!locTile.myLodVerts[0])
        continue;
      for (int r = 0; r < TILE_VERTS; ++r)
        for (int c = 0; c < TILE_VERTS; ++c)
        {
          // Maps the tile's vertex back to the grid. With W = 513, row 2 and column 3 of tile (ti
          // 0, tj 1) give 2 * 513 + TILE_CELLS + 3.
          const int g = (int(ti) * TILE_CELLS + r) * W + int(tj) * TILE_CELLS + c;
          MapRendererVertex& v = locTile.myLodVerts[0][r * TILE_VERTS + c];
          v.myNormal = KR_MathUtil::PackNormal(f.myNormals[g]);
          v.myTangent = 0;
          if (locTangents)
          {
            const KC_Vector3f& n = f.myNormals[g];
            const KC_Vector3f& t = f.myTangents[g];
            // Stores which side the binormal lies on relative to n x t: near 1 for the same side,
            // near -1 for a mirrored frame. The clamp catches rounding that would push the value
            // just outside that range before packing.
            float h = f.myBinormals[g].Dot(n.Cross(t));
            h = h < -1.0f ? -1.0f : h > 1.0f ? 1.0f : h;
            v.myTangent = KR_MathUtil::PackVector4(KC_Vector4f(t.x, t.y, t.z, h));
          }
        }
    }
}

// ---- Buffers of the game modes -----------------------------------------------------------------

bool MapRenderer::CreateSharedIndexBuffers()
{
  if (myFullResIndexBuffer)
    return true;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  // Only reserves space; RefillSharedBuffers copies the indices in. The 16-bit format matches the
  // uint16_t lists it copies.
  myFullResIndexBuffer = locRender->CreateIndexBuffer(int(myNumTileIndices), BUFFER_STATIC, INDEX_FORMAT_16,
                                                      POOL_DEFAULT);
  myHalfResIndexBuffer = locRender->CreateIndexBuffer(int(myNumHalfResIndices), BUFFER_STATIC, INDEX_FORMAT_16,
                                                      POOL_DEFAULT);
  // Callbacks are set before the failure test, so a buffer made without its partner has one too.
  // The user data is this renderer, whose address must stay valid while the buffers can call back.
  for (KR_IndexBuffer* locBuffer : {myFullResIndexBuffer, myHalfResIndexBuffer})
  {
    if (!locBuffer)
      continue;
    locBuffer->myReloadCallback = &SharedIndexBuffersLost;
    locBuffer->myReloadUserData = this;
  }
  if (!myFullResIndexBuffer || !myHalfResIndexBuffer)
  {
    KC_ERROR("TECHTEAM: The terrain's shared index buffers cannot be made");
    return false;
  }
  // Marks the contents as not yet written; RefillSharedBuffers clears the flag.
  myBuffersLostFlag = true;
  return true;
}

bool MapRenderer::CreateUnchangedLightmapBuffer()
{
  if (myUnchangedLightmapVertexBuffer)
    return true;
  // The largest light stream any tile (or sub-tile) draws with.
  int locLargest = 0;
  for (int t = 0; t < NUM_TILES; ++t)
  {
    const MapRendererTile& locTile = myTiles[t];
    // Sub-tiles compete one by one and are not added together. A tile with 100 + 50 + 25 = 175
    // vertices and a sub-tile with 200 gives 200.
    int locSum = locTile.myLodNumVerts[0] + locTile.myLodNumVerts[1] + locTile.myLodNumVerts[2];
    for (const MapRendererTile* locSub : locTile.mySubTiles)
    {
      if (locSub)
      {
        const int locSubSum = locSub->myLodNumVerts[0] + locSub->myLodNumVerts[1] + locSub->myLodNumVerts[2];
        locSum = locSubSum > locSum ? locSubSum : locSum;
      }
    }
    locLargest = locSum > locLargest ? locSum : locLargest;
  }
  myUnchangedLightmapNumVerts = locLargest;
  // Zero means there are no level vertices to light, and the upper limit is three full level-0
  // grids. Both end here, before a buffer is requested.
  if (myUnchangedLightmapNumVerts <= 0 || myUnchangedLightmapNumVerts >= TILE_NUM_VERTS * 3)
  {
    KC_ERROR("TECHTEAM: The terrain's neutral light stream would hold %d vertices; a tile has 1 to %d",
             myUnchangedLightmapNumVerts, TILE_NUM_VERTS * 3 - 1);
    return false;
  }
  KR_Render* locRender = KR_Render::GetInstance();
  myUnchangedLightmapVertexBuffer =
    locRender ? locRender->CreateVertexBuffer(myUnchangedLightmapNumVerts, 4, 0, BUFFER_STATIC, POOL_DEFAULT)
              : nullptr;
  if (!myUnchangedLightmapVertexBuffer)
    return false;
  myUnchangedLightmapVertexBuffer->myReloadCallback = &SharedBuffersLost;
  myUnchangedLightmapVertexBuffer->myReloadUserData = this;
  // One flag covers all three shared buffers, so setting it here has the index buffers written
  // again as well.
  myBuffersLostFlag = true;
  return true;
}

bool MapRenderer::CreateTileBuffers(MapRendererTile& aTile)
{
  if (aTile.myIndexBuffer)
    return true;
  // A split tile gets no buffers of its own; each sub-tile gets its own set through the recursion,
  // which stops at the first failure.
  if (aTile.myHasSubTiles)
  {
    for (MapRendererTile* locSub : aTile.mySubTiles)
    {
      if (locSub && !CreateTileBuffers(*locSub))
        return false;
    }
    return true;
  }
  const int locVertexCount = aTile.myLodNumVerts[0] + aTile.myLodNumVerts[1];
  const int locIndexCount = aTile.myLodNumIndices[1] + aTile.myLodNumIndices[2];
  // A tile whose reduced levels are empty (a map under water) has nothing to hold.
  if (locVertexCount <= 0 || locIndexCount <= 0)
    return true;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  // The stride depends on the mode, so the code that fills the vertex buffer has to write the
  // layout of the same mode.
  const int locVertexSize = myMode == MODE_LOWEND ? 40 : 28;
  aTile.myIndexBuffer = locRender->CreateIndexBuffer(locIndexCount, BUFFER_STATIC, INDEX_FORMAT_16, POOL_DEFAULT);
  if (aTile.myIndexBuffer)
  {
    aTile.myIndexBuffer->myReloadCallback = &TileIndexBuffersLost;
    // The buffers keep the tile's address, so a tile must not be moved in memory while they exist.
    aTile.myIndexBuffer->myReloadUserData = &aTile;
  }
  aTile.myVertexBuffer =
    aTile.myIndexBuffer ? locRender->CreateVertexBuffer(locVertexCount, locVertexSize, 0, BUFFER_STATIC, POOL_DEFAULT)
                        : nullptr;
  if (aTile.myVertexBuffer)
  {
    aTile.myVertexBuffer->myReloadCallback = &TileVertexBuffersLost;
    aTile.myVertexBuffer->myReloadUserData = &aTile;
  }
  // Light has its own dynamic stream of 4 bytes per vertex, so it can be rewritten without
  // touching the static geometry.
  aTile.myLightVertexBuffer =
    aTile.myVertexBuffer ? locRender->CreateVertexBuffer(locVertexCount, 4, 0, BUFFER_DYNAMIC, POOL_DEFAULT) : nullptr;
  if (aTile.myLightVertexBuffer)
  {
    aTile.myLightVertexBuffer->myReloadCallback = &TileVertexBuffersLost;
    aTile.myLightVertexBuffer->myReloadUserData = &aTile;
  }
  aTile.myBuffersDirtyFlag = true;
  // Each buffer is requested only if the one before it was made, so testing the last one covers
  // all three.
  if (!aTile.myLightVertexBuffer)
    return false;
  // Geometry and light per vertex plus 2 bytes per index. In the low-end mode 100 vertices and 300
  // indices take 44 * 100 + 600 = 5000 bytes.
  myGpuMeshMemoryBytes += float((locVertexSize + 4) * locVertexCount + 2 * locIndexCount);
  return true;
}

// Writes all three shared buffers from the lists kept in main memory, which is why those lists
// have to outlive the upload. Any early return leaves myBuffersLostFlag as it was, so the buffers
// still count as unfilled.
bool MapRenderer::RefillSharedBuffers()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myFullResIndexBuffer || !myHalfResIndexBuffer || !myUnchangedLightmapVertexBuffer)
    return false;
  void* locData = nullptr;
  if (!locRender->LockIndexBuffer(myFullResIndexBuffer, &locData, 0, int(myNumTileIndices)))
    return false;
  memcpy(locData, myTileIndices, myNumTileIndices * sizeof(uint16_t));
  locRender->UnlockIndexBuffer(myFullResIndexBuffer);
  // locData is reused for each lock, so every buffer is copied and unlocked before the next one is
  // locked.
  if (!locRender->LockIndexBuffer(myHalfResIndexBuffer, &locData, 0, int(myNumHalfResIndices)))
    return false;
  memcpy(locData, myHalfResIndices, myNumHalfResIndices * sizeof(uint16_t));
  locRender->UnlockIndexBuffer(myHalfResIndexBuffer);
  if (!locRender->LockVertexBuffer(myUnchangedLightmapVertexBuffer, &locData, 0, myUnchangedLightmapNumVerts, 0))
    return false;
  // Every byte becomes 127, about half of the full 255, as the neutral light value. The factor 4
  // is the stride the buffer was created with.
  memset(locData, 0x7F, size_t(myUnchangedLightmapNumVerts) * 4u);
  locRender->UnlockVertexBuffer(myUnchangedLightmapVertexBuffer);
  myBuffersLostFlag = false;
  return true;
}
