// The reduced tile levels and the whole-map low-detail mesh as far as this
// renderer has them: the reduction LOD file is not read yet (the game modes
// therefore fail to load with a named error), and the editor modes draw
// every level from the full-resolution grid. Sub-tiles are cut from their
// tile's grid.
#include "map_renderer.h"

#include "kc_debug.h"

#include <cstring>

bool MapRenderer::LoadPRLods(const char* aLodFile)
{
  KC_ERROR("TECHTEAM: Reading the terrain LOD file '%s' is not available in this build; use an editor landscape mode",
           aLodFile ? aLodFile : "");
  return false;
}

void MapRenderer::BuildMipLods(MapRendererTile& aTile, int aNumLods, float, float, float, float)
{
  // Every level draws the full-resolution grid of the tile (or sub-tile).
  MapRendererTile* locTiles[1 + NUM_SUB_TILES] = {&aTile, nullptr, nullptr, nullptr, nullptr};
  for (int s = 0; s < NUM_SUB_TILES; ++s)
    locTiles[1 + s] = aTile.mySubTiles[s];
  for (MapRendererTile* locTile : locTiles)
  {
    if (!locTile)
      continue;
    for (int l = 1; l < MapRendererTile::NUM_LODS && l < aNumLods; ++l)
    {
      if (locTile->myOwnsLodVerts[l])
        delete[] locTile->myLodVerts[l];
      if (locTile->myOwnsLodIndices[l])
        delete[] locTile->myLodIndices[l];
      locTile->myLodVerts[l] = locTile->myLodVerts[0];
      locTile->myLodIndices[l] = locTile->myLodIndices[0];
      locTile->myOwnsLodVerts[l] = false;
      locTile->myOwnsLodIndices[l] = false;
      locTile->myLodDimension[l] = locTile->myLodDimension[0];
      locTile->myLodNumVerts[l] = locTile->myLodNumVerts[0];
      locTile->myLodNumIndices[l] = locTile->myLodNumIndices[0];
    }
  }
}

void MapRenderer::CreateSubTiles(MapRendererTile& aTile)
{
  if (!aTile.myLodVerts[0])
    return;
  const int locSide = SUB_TILE_VERTS;
  for (int s = 0; s < NUM_SUB_TILES; ++s)
  {
    MapRendererTile*& locSub = aTile.mySubTiles[s];
    if (!locSub)
    {
      locSub = new MapRendererTile();
      locSub->myIsSubTile = true;
      locSub->myLodVerts[0] = new MapRendererVertex[locSide * locSide];
      locSub->myOwnsLodVerts[0] = true;
      myMeshMemoryBytes += float(locSide * locSide * sizeof(MapRendererVertex));
    }
    locSub->myLodDimension[0] = locSide;
    locSub->myLodNumVerts[0] = locSide * locSide;
    locSub->myLodIndices[0] = myHalfResIndices;
    locSub->myOwnsLodIndices[0] = false;
    locSub->myLodNumIndices[0] = int(myNumHalfResIndices);
    const int locColumn0 = (s % 2) * (TILE_CELLS / 2);
    const int locRow0 = (s / 2) * (TILE_CELLS / 2);
    locSub->myMinY = locSub->myMaxY = aTile.myLodVerts[0][locRow0 * TILE_VERTS + locColumn0].myY;
    for (int r = 0; r < locSide; ++r)
      for (int c = 0; c < locSide; ++c)
      {
        MapRendererVertex& v = locSub->myLodVerts[0][r * locSide + c];
        v = aTile.myLodVerts[0][(locRow0 + r) * TILE_VERTS + locColumn0 + c];
        // Each sub-tile has its own megatexture.
        v.myU = float(c) / float(locSide - 1);
        v.myV = float(r) / float(locSide - 1);
        locSub->myMinY = v.myY < locSub->myMinY ? v.myY : locSub->myMinY;
        locSub->myMaxY = v.myY > locSub->myMaxY ? v.myY : locSub->myMaxY;
      }
    const MapRendererVertex& locCentre = locSub->myLodVerts[0][(locSide / 2) * locSide + locSide / 2];
    locSub->myCenter[0] = locCentre.myX;
    locSub->myCenter[1] = locCentre.myY;
    locSub->myCenter[2] = locCentre.myZ;
  }
}

bool MapRenderer::FillTileBuffers(MapRendererTile& aTile)
{
  // The game modes' static tile buffers hold the reduced levels of the LOD
  // file, which is not read in this build.
  KC_ERROR("TECHTEAM: The terrain's reduced tile buffers are not available in this build");
  aTile.myBuffersDirtyFlag = false;
  return false;
}

void MapRenderer::RenderBamLod()
{
  // The whole-map low-detail mesh is not built in this build: nothing drawn.
}
