// One terrain draw per view: the light map, culling against the view, the
// level of each tile, the 43 vertex-program registers and the passes of every
// visible tile, streamed in the editor modes and from static buffers in the
// game modes.
#include "map_renderer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_view.h"
#include "sy3d_environment.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>
#include <vector>

// While true, RenderTiles marks every block for a light refresh, so each game-mode tile draws with
// its own light stream instead of the shared unchanged one.
bool MapRenderer::ourUpdateAllDynVerts = false;
// While true, DrawGameTile uploads no light and binds the shared unchanged light stream for every
// tile.
bool MapRenderer::ourDebugNoLightColorUploads = false;
// A value from 0 to 2 replaces the level that ChooseTileLod picked. Anything else, such as -1,
// leaves its choice alone.
int MapRenderer::ourDebugLodLevel = -1;
float MapRenderer::ourDepthBias = 0.0f;
float MapRenderer::ourDepthBiasSlopeScale = 0.0f;
// Multiplied by the near distance and added to both the near and the far distance for the terrain
// draw. With near at 1.5 the shift is about -0.001, so near becomes 1.499 and far moves by the
// same amount.
float MapRenderer::ourZPlaneZBias = -0.000666667f;
bool MapRenderer::ourRenderWreckPass = true;
bool MapRenderer::ourRenderExplosionPasses = true;
bool MapRenderer::ourDebugMap01Texgen = true;
float MapRenderer::ourDebugExplosionFillOptimize = 10.0f;
float MapRenderer::ourDebugHouseWreckGetYFactor = 1.0f;
// Mode 1 swaps in the Gouraud pass when there is one. Mode 2 makes Render draw the tiles a second
// time with the editor lighting pass blended over the first. Other values draw plainly.
int MapRenderer::ourEditorShadingMode = 0;
bool MapRenderer::ourWireframeOverlay = false;

namespace
{
  // The distance from which the LOD scale factor applies.
  const float locLodScaleOrigin = 136.32f;
  // The renderer's blend factors of the editor lighting pass.
  enum { BLEND_DESTCOLOR = 9, BLEND_SRCALPHA = 5 };
  const uint32_t locApplyAllButStencil = uint32_t(-5);
  const int locMaxRuns = 32;

  // A stretch of neighbouring tiles in one tile row. CullVisibleTiles and TakeAllTilesAtFullDetail
  // each make at most one per row, so locMaxRuns limits the number of rows.
  struct Run
  {
    int myRow;
    int myFirstColumn;
    int myCount;
  };

  void locTransposeInto(const float aMatrix[4][4], float someRegisters[][4])
  {
    // Row and column change places, so each register holds one column of the source matrix.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        someRegisters[r][c] = aMatrix[c][r];
  }

  void locSet(float aRegister[4], float anX, float aY, float aZ, float aW)
  {
    aRegister[0] = anX;
    aRegister[1] = aY;
    aRegister[2] = aZ;
    aRegister[3] = aW;
  }

  float locClamp01(float aValue) { return aValue < 0.0f ? 0.0f : aValue > 1.0f ? 1.0f : aValue; }

  // Packed byte b as the low-end programs read base weights: b / 127.5 - 1.
  float locWeightFloat(uint32_t aWord, int aByte) { return float((aWord >> (8 * aByte)) & 0xFF) / 127.5f - 1.0f; }
}

// Everything one RenderTiles passes between its steps.
struct MapRenderer::FrameState
{
  KR_Render* myRender;
  KR_CustomShader* myShader;
  // One stream in the editor modes, where the light word sits inside the vertex. Two in the game
  // modes, where the light is a stream of its own.
  int myNumStreams;
  KR_SurfaceInstance* mySurface;
  int myBasePass;
  // True only when the megamap view is on in a game mode and its surface exists. The code that
  // picks surfaces and passes tests this flag rather than myMegamapFlag.
  bool myMegamap;
  bool myUseGouraud;
  bool myUseLighting;
  int myFrame;
  // Kept for the whole frame, because the explosion and deployment passes upload the block again
  // for their own programs. The explosion slots in it are overwritten batch by batch.
  float myRegisters[NUM_REGISTERS][4];
  // Reused from tile to tile, so it allocates again only when a tile needs more room than any
  // before it.
  std::vector<uint8_t> myVertexScratch;
};

// ---- Levels and registers -----------------------------------------------------------------------

int MapRenderer::ChooseTileLod(float aDistance, float aLodScale, bool aDarkenedFlag, bool aSmallNukeFlag) const
{
  // Without this return the limit at the end would give level -1.
  if (myNumLods < 1)
    return 0;
  // Distances are scaled about the origin, not about zero. With a scale of 2, a distance of 236.32
  // becomes 336.32, while 136.32 stays as it is.
  const float d = (aDistance - locLodScaleOrigin) * aLodScale + locLodScaleOrigin;
  float d1 = myLod1Distance;
  float d2 = myLod2Distance;
  // With thresholds of 200 and 500, a small nuke on a darkened block moves the first to 200 +
  // 0.667 * 300 = 400.1 and leaves the second. This needs the wreck directions texture. A darkened
  // block that has the texture but no small nuke takes the ordinary scale below.
  if (aDarkenedFlag && myWreckDirectionsTexture && aSmallNukeFlag)
    d1 = d1 + 0.667f * (d2 - d1);
  else if (aDarkenedFlag && !myWreckDirectionsTexture)
  {
    // The same thresholds of 200 and 500 become 300 and 1000 here, or 250 and 875 at very low
    // quality, so darkened blocks keep their detail further out.
    d1 *= myVeryLowQualityFlag ? 1.25f : 1.5f;
    d2 *= myVeryLowQualityFlag ? 1.75f : 2.0f;
  }
  else
  {
    d1 *= myLodDistanceScale;
    d2 *= myLodDistanceScale;
  }
  int locLevel = 0;
  // The far threshold is tested first, so level 2 wins even if the scaling has brought the two
  // thresholds together. Reflections take level 2 at any distance.
  if (myReflectionPassFlag || d >= d2)
    locLevel = 2;
  else if (d >= d1)
    locLevel = 1;
  if ((myMode == MODE_LOWEND || myMode == MODE_HIGHEND) && myMegamapFlag)
    locLevel = 2;
  // Placed after the other rules, so the debug level overrides the reflection and the megamap as
  // well.
  if (ourDebugLodLevel >= 0 && ourDebugLodLevel <= 2)
    locLevel = ourDebugLodLevel;
  // A map with fewer levels falls back to its coarsest one: with two levels, a choice of 2 becomes
  // 1.
  return locLevel < myNumLods ? locLevel : myNumLods - 1;
}

// The register numbers and component order here are a contract with the vertex programs, so a
// change on one side needs the same change on the other. Nothing is uploaded here. RenderTiles and
// the extra passes send the finished block.
void MapRenderer::FillRegisterBlock(const MapRendererRegisterInputs& someInputs,
                                    float someRegistersOut[NUM_REGISTERS][4]) const
{
  float (*r)[4] = someRegistersOut;
  // Registers and components that nothing below sets are uploaded too, so they must hold zero
  // rather than stack contents.
  memset(r, 0, sizeof(float) * 4 * NUM_REGISTERS);
  locTransposeInto(someInputs.myWorldToCamera, r + 0);
  locTransposeInto(someInputs.myProjection, r + 4);
  // Linear fog as a factor and an offset: distance * x + y gives (end - distance) / d. For fog
  // from 100 to 500, d is 400, x is -0.0025 and y is 1.25, so a distance of 300 gives 0.5. The
  // lower limit of 1 keeps equal or reversed distances from dividing by zero or turning the sign.
  float d = someInputs.myFogEnd - someInputs.myFogStart;
  d = d > 1.0f ? d : 1.0f;
  locSet(r[8], -1.0f / d, someInputs.myFogEnd / d, 1.0f, 2.0f);
  // The direction is negated, so the programs receive the vector towards the light.
  locSet(r[9], -someInputs.myLightDirection[0], -someInputs.myLightDirection[1], -someInputs.myLightDirection[2],
         ourDebugHouseWreckGetYFactor * 8.0f);
  locSet(r[10], someInputs.myCameraPosition[0], someInputs.myCameraPosition[1], someInputs.myCameraPosition[2], 0.0f);
  locSet(r[11], someInputs.myNear, someInputs.myFar > 0.0f ? 1.0f / someInputs.myFar : 0.0f, -1.0f, 0.0f);
  // Grid points lie 3 units apart, so multiplying a world position by x and y gives 0 to 1 across
  // the grid. A width of 513 points spans 1536 units.
  locSet(r[12], 1.0f / (3.0f * float(myTotalWidth - 1)), 1.0f / (3.0f * float(myTotalHeight - 1)),
         myShaderUvScale * 0.5f, 0.0f);
  locSet(r[13], myDetailTileFactors[0], myDetailTileFactors[1], myDeploymentTiling, myMegamapDeploymentTiling);
  // The register holds the playfield's world origin and the inverse of its size. An empty or
  // reversed playfield gets a factor of 0 instead of a division by zero.
  const int locWidth = someInputs.myPlayfield[2] - someInputs.myPlayfield[0];
  const int locHeight = someInputs.myPlayfield[3] - someInputs.myPlayfield[1];
  locSet(r[14], 3.0f * float(someInputs.myPlayfield[0]), 3.0f * float(someInputs.myPlayfield[1]),
         locWidth > 0 ? 1.0f / (3.0f * float(locWidth)) : 0.0f, locHeight > 0 ? 1.0f / (3.0f * float(locHeight)) : 0.0f);
  // The fade goes up with its complement, 0.25 with 0.75 for example. The clamp keeps both within
  // 0 and 1.
  const float t = locClamp01(someInputs.myFadeValue);
  locSet(r[15], t, 1.0f - t, someInputs.myFadeExponent, ourDebugExplosionFillOptimize);
  for (int k = 0; k < 3; ++k)
    locSet(r[16 + k], myDetail3Mapping[k][0], myDetail3Mapping[k][1], myDetail3Mapping[k][2], myDetail3Mapping[k][3]);
  locSet(r[19], myDetailTileFactors[2], myDetailTileFactors[3], myDetailTileFactors[4], myDetailTileFactors[5]);
  // This register and the next differ only in the distance they start from. With the level 2
  // distance at 500 they hold 361.76 and 461.76.
  locSet(r[20], myLod2Distance - 138.24f, 0.01f, 0.0f, 0.0f);
  locSet(r[21], 1.2f * myLod2Distance - 138.24f, 0.01f, 0.0f, 0.0f);
  // A 1 in w marks an explosion slot as empty, the same mark that FillExplosionRegisters writes
  // into the slots it does not fill.
  for (int i = 0; i < NUM_EXPLOSION_INSTANCES; ++i)
    locSet(r[23 + 2 * i], 0.0f, 0.0f, 0.0f, 1.0f);
}

// Fills one batch of explosion slots and returns how many were used, 0 when no active nuke is
// left. aFirstNuke counts active nukes, not array positions, so the caller moves to the next batch
// by adding the returned count.
int MapRenderer::FillExplosionRegisters(const MapDarkeningBlock& aBlock, int aFirstNuke,
                                        float someRegisters[NUM_REGISTERS][4],
                                        float someFadesOut[NUM_EXPLOSION_INSTANCES]) const
{
  int locCount = 0;
  int locActive = 0;
  for (int i = 0; i < aBlock.myNukes.Count() && locCount < NUM_EXPLOSION_INSTANCES; ++i)
  {
    const MapNuke* locNuke = aBlock.myNukes[i];
    if (!locNuke || !locNuke->myActiveFlag)
      continue;
    // Inactive entries were passed over before this count. With aFirstNuke at 4, the active nukes
    // 0 to 3 are skipped and the fifth fills slot 0.
    if (locActive++ < aFirstNuke)
      continue;
    // The inverse size is stored so that a program can multiply by it. A size of zero gives 0
    // instead of a division by zero.
    const float locSize = locNuke->myTextureRect[2];
    locSet(someRegisters[23 + 2 * locCount], locNuke->myTextureRect[0], locNuke->myTextureRect[1],
           locSize != 0.0f ? 1.0f / locSize : 0.0f, 0.0f);
    locSet(someRegisters[24 + 2 * locCount], locNuke->myAtlasRect[0], locNuke->myAtlasRect[1], locNuke->myAtlasRect[2],
           locNuke->myAtlasRect[3]);
    // The fades leave through a separate array because DrawGameTile passes them on as pixel shader
    // parameters, not as vertex registers.
    someFadesOut[locCount] = locNuke->myFade;
    ++locCount;
  }
  // The register block still holds the previous batch, so unused slots have to be emptied or old
  // explosions would be drawn again.
  for (int i = locCount; i < NUM_EXPLOSION_INSTANCES; ++i)
  {
    locSet(someRegisters[23 + 2 * i], 0.0f, 0.0f, 0.0f, 1.0f);
    locSet(someRegisters[24 + 2 * i], 0.0f, 0.0f, 0.0f, 0.0f);
    someFadesOut[i] = 0.0f;
  }
  return locCount;
}

// ---- Frame ------------------------------------------------------------------------------------------

void MapRenderer::Render()
{
  // The alpha mask comes before every other choice: one plain draw of the tiles, with neither the
  // low-detail mesh nor an editor overlay.
  if (myAlphaMaskModeFlag)
  {
    RenderTiles();
    return;
  }
  // Given its surface, the mesh stands in for all tiles: always in the depth pass, otherwise by
  // the flag of the reflection or the main view. The return also leaves out the editor overlays.
  if (myBamLodSurfaceInstance &&
      ((myReflectionPassFlag ? myBamLodInReflectionFlag : myBamLodInMainViewFlag) || myDepthPassFlag))
  {
    // RenderBamLod asserts that the lock is held but does not take it, unlike RenderTiles.
    KR_RenderLock locLock;
    RenderBamLod();
    return;
  }
  RenderTiles();
  if (ourEditorShadingMode == 2)
  {
    // The flag changes the blend states and the surface pass inside RenderTiles. It must be down
    // again before the next ordinary draw, or that would blend over whatever the target holds.
    myEditorLightingPassFlag = true;
    RenderTiles();
    myEditorLightingPassFlag = false;
  }
  if (ourWireframeOverlay && KR_Render::GetInstance())
  {
    // The previous setting is kept and put back, so a frame already drawn in wireframe stays that
    // way after the overlay.
    const bool locOld = KR_Render::GetInstance()->SetWireframe(true);
    myWireframePassFlag = true;
    RenderTiles();
    myWireframePassFlag = false;
    KR_Render::GetInstance()->SetWireframe(locOld);
  }
}

namespace
{
  // The camera position and the four far corners of the view.
  void locFrustumPoints(const KR_View& aView, KC_Vector3f somePoints[5])
  {
    const KR_Camera& c = aView.myCamera;
    // The camera matrix holds its axes in rows 0 to 2 and its position in row 3.
    const KC_Vector3f locRight(c.myMatrix(0, 0), c.myMatrix(0, 1), c.myMatrix(0, 2));
    const KC_Vector3f locUp(c.myMatrix(1, 0), c.myMatrix(1, 1), c.myMatrix(1, 2));
    const KC_Vector3f locForward(c.myMatrix(2, 0), c.myMatrix(2, 1), c.myMatrix(2, 2));
    const KC_Vector3f locPosition(c.myMatrix(3, 0), c.myMatrix(3, 1), c.myMatrix(3, 2));
    const float f = c.myFar;
    // The field of view is used as the full horizontal angle, and the height follows from the
    // viewport. At 90 degrees, a far distance of 1000 and 1600 by 900 pixels, the far face reaches
    // 1000 to each side and 562.5 up and down.
    const float t = tanf(c.myFov * 0.5f);
    // Without a viewport width the shape falls back to 4:3, which avoids a division by zero.
    const float a = c.myViewportWidth > 0 ? float(c.myViewportHeight) / float(c.myViewportWidth) : 0.75f;
    somePoints[0] = locPosition;
    // The corners come out as 1 lower left, 2 upper left, 3 lower right and 4 upper right.
    // FindVisibleTiles builds its planes from these numbers, so the two loops must keep their
    // nesting.
    int k = 1;
    for (float locSide : {-1.0f, 1.0f})
      for (float locVertical : {-1.0f, 1.0f})
        somePoints[k++] = locPosition + locForward * f + locRight * (locSide * f * t) + locUp * (locVertical * f * t * a);
  }

  // A plane through three points, its normal unit length when it has one.
  void locPlane(const KC_Vector3f& aP0, const KC_Vector3f& aP1, const KC_Vector3f& aP2, float aPlaneOut[4])
  {
    KC_Vector3f n = (aP1 - aP0).Cross(aP2 - aP0);
    const float l = n.Length();
    // Three points on one line give a zero normal and so a plane of zeros. locBoxOutside then
    // finds every corner at 0 and culls nothing by that plane.
    if (l > 0.0f)
      n = n * (1.0f / l);
    aPlaneOut[0] = n.x;
    aPlaneOut[1] = n.y;
    aPlaneOut[2] = n.z;
    aPlaneOut[3] = -n.Dot(aP0);
  }

  // True only when all eight corners lie strictly on the negative side; a corner on the plane
  // keeps the box. The test is cautious: a box outside the view but not wholly behind a single
  // plane is still drawn.
  bool locBoxOutside(const float aPlane[4], const float aMin[3], const float aMax[3], float aSign)
  {
    // The bits of k pick the corner: k = 5 takes the largest x, the smallest y and the largest z.
    for (int k = 0; k < 8; ++k)
    {
      const float x = (k & 1) ? aMax[0] : aMin[0];
      const float y = (k & 2) ? aMax[1] : aMin[1];
      const float z = (k & 4) ? aMax[2] : aMin[2];
      if (aSign * (aPlane[0] * x + aPlane[1] * y + aPlane[2] * z + aPlane[3]) >= 0.0f)
        return false;
    }
    return true;
  }
}

// Stores the ground rectangle, in world units, around the camera and the far corners of the view.
// Without a current view the old rectangle stays.
void MapRenderer::UpdateVisibleBounds()
{
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locView)
    return;
  KC_Vector3f locPoints[5];
  locFrustumPoints(*locView, locPoints);
  myVisibleMinX = myVisibleMaxX = locPoints[0].x;
  myVisibleMinZ = myVisibleMaxZ = locPoints[0].z;
  for (const KC_Vector3f& p : locPoints)
  {
    myVisibleMinX = p.x < myVisibleMinX ? p.x : myVisibleMinX;
    myVisibleMaxX = p.x > myVisibleMaxX ? p.x : myVisibleMaxX;
    myVisibleMinZ = p.z < myVisibleMinZ ? p.z : myVisibleMinZ;
    myVisibleMaxZ = p.z > myVisibleMaxZ ? p.z : myVisibleMaxZ;
  }
}

// Which tiles one view sees: its planes, its grid rectangle and the culled runs of tiles.
struct MapRenderer::VisibleTiles
{
  KC_Vector3f myCamera;
  // Planes 0 to 3 are the sides and plane 4 is the far one. There is no near plane.
  float myPlanes[5][4];
  // Either 1 or -1, multiplied into a plane's result so that the inside of the view comes out
  // positive whichever way the normal points.
  float mySigns[5];
  // Grid points, with both ends included and clamped to the map.
  int myMinColumn, myMinRow, myMaxColumn, myMaxRow;
  // Tile numbers, with the upper ends excluded, as the loops in CullVisibleTiles expect.
  int myTileColumn0, myTileRow0, myTileColumn1, myTileRow1;
  Run myRuns[locMaxRuns];
  int myNumRuns;
};

// Prepares the planes and ranges but leaves the list of runs empty. CullVisibleTiles or
// TakeAllTilesAtFullDetail has to fill it before DrawVisibleTiles.
void MapRenderer::FindVisibleTiles(const KR_View& aView, VisibleTiles& someTiles) const
{
  KC_Vector3f p[5];
  locFrustumPoints(aView, p);
  float (&locPlanes)[5][4] = someTiles.myPlanes;
  // In order: left, top, right and bottom, each through the camera and two neighbouring far
  // corners, then the far plane through three corners.
  locPlane(p[0], p[1], p[2], locPlanes[0]);
  locPlane(p[0], p[2], p[4], locPlanes[1]);
  locPlane(p[0], p[4], p[3], locPlanes[2]);
  locPlane(p[0], p[3], p[1], locPlanes[3]);
  locPlane(p[1], p[3], p[2], locPlanes[4]);
  // The camera lies on the inner side of each plane: its sign picks the side.
  const KC_Vector3f locInside = (p[1] + p[2] + p[3] + p[4]) * 0.25f * 0.5f + p[0] * 0.5f;
  // The test point lies halfway between the camera and the middle of the far face. The camera
  // itself would not do, since it lies on all four side planes and would give 0 there.
  for (int k = 0; k < 5; ++k)
  {
    const float s = locPlanes[k][0] * locInside.x + locPlanes[k][1] * locInside.y + locPlanes[k][2] * locInside.z +
                    locPlanes[k][3];
    someTiles.mySigns[k] = s < 0.0f ? -1.0f : 1.0f;
  }
  // The grid rectangle and the tile range.
  float locMin[2] = {p[0].x / 3.0f, p[0].z / 3.0f}, locMax[2] = {locMin[0], locMin[1]};
  for (const KC_Vector3f& q : p)
  {
    locMin[0] = q.x / 3.0f < locMin[0] ? q.x / 3.0f : locMin[0];
    locMin[1] = q.z / 3.0f < locMin[1] ? q.z / 3.0f : locMin[1];
    locMax[0] = q.x / 3.0f > locMax[0] ? q.x / 3.0f : locMax[0];
    locMax[1] = q.z / 3.0f > locMax[1] ? q.z / 3.0f : locMax[1];
  }
  // The cast cuts towards zero, and the clamp then brings negative values to 0 and large ones to
  // the last grid point.
  auto locClampGrid = [](float aValue, int aLimit) {
    const int v = int(aValue);
    return v < 0 ? 0 : v > aLimit ? aLimit : v;
  };
  someTiles.myCamera = p[0];
  someTiles.myMinColumn = locClampGrid(locMin[0], int(myTotalWidth) - 1);
  someTiles.myMinRow = locClampGrid(locMin[1], int(myTotalHeight) - 1);
  // Adding 0.999 before the cast rounds up: 10.2 becomes 11, while exactly 10 stays 10.
  someTiles.myMaxColumn = locClampGrid(locMax[0] + 0.999f, int(myTotalWidth) - 1);
  someTiles.myMaxRow = locClampGrid(locMax[1] + 0.999f, int(myTotalHeight) - 1);
  someTiles.myTileColumn0 = someTiles.myMinColumn / TILE_CELLS;
  someTiles.myTileRow0 = someTiles.myMinRow / TILE_CELLS;
  // Rounded up, as this end is excluded. With 64 cells to a tile, column 130 gives 3, so tiles 0
  // to 2 are looked at; column 128 gives 2, as it is still the edge of tile 1.
  const int locTileColumn1 = (someTiles.myMaxColumn + TILE_CELLS - 1) / TILE_CELLS;
  const int locTileRow1 = (someTiles.myMaxRow + TILE_CELLS - 1) / TILE_CELLS;
  someTiles.myTileColumn1 = locTileColumn1 > int(myTileDimensionX) ? int(myTileDimensionX) : locTileColumn1;
  someTiles.myTileRow1 = locTileRow1 > int(myTileDimensionZ) ? int(myTileDimensionZ) : locTileRow1;
  someTiles.myNumRuns = 0;
}

// Adds the tiles that pass to the runs and sets their level. The level is stored in the tile
// itself, so a view's tiles have to be drawn before another view is culled.
void MapRenderer::CullVisibleTiles(VisibleTiles& someTiles, float aLodScale)
{
  Run* const locRuns = someTiles.myRuns;
  int& locNumRuns = someTiles.myNumRuns;
  for (int r = someTiles.myTileRow0; r < someTiles.myTileRow1; ++r)
  {
    for (int c = someTiles.myTileColumn0; c < someTiles.myTileColumn1; ++c)
    {
      MapRendererTile& locTile = myTiles[r * int(myTileDimensionX) + c];
      // A tile covers 192 units a side, which is 64 cells of 3 units. The height range comes from
      // the tile, so hills are not cut off.
      const float locBoxMin[3] = {192.0f * float(c), locTile.myMinY, 192.0f * float(r)};
      const float locBoxMax[3] = {192.0f * float(c + 1), locTile.myMaxY, 192.0f * float(r + 1)};
      // The far plane is tested first and in every case. The four side planes are left out when
      // myNoFrustumSideCullFlag is set.
      bool locCulled = locBoxOutside(someTiles.myPlanes[4], locBoxMin, locBoxMax, someTiles.mySigns[4]);
      for (int k = 0; k < 4 && !locCulled && !myNoFrustumSideCullFlag; ++k)
        locCulled = locBoxOutside(someTiles.myPlanes[k], locBoxMin, locBoxMax, someTiles.mySigns[k]);
      if (locCulled)
        continue;
      // The run is stretched up to this column, so a culled tile between two visible ones is drawn
      // as well. Visible columns 3, 4 and 6 make a run from 3 with a count of 4.
      if (locNumRuns > 0 && locRuns[locNumRuns - 1].myRow == r)
        locRuns[locNumRuns - 1].myCount = c - locRuns[locNumRuns - 1].myFirstColumn + 1;
      else
      {
        KC_ASSERT(locNumRuns < locMaxRuns);
        locRuns[locNumRuns++] = Run{r, c, 1};
      }
      const KC_Vector3f locCentre(locTile.myCenter[0], locTile.myCenter[1], locTile.myCenter[2]);
      // Blocks are numbered with a fixed row length and tiles with the map's own, so a block
      // number and a tile number are not interchangeable.
      const int locBlock = r * BLOCKS_PER_SIDE + c;
      locTile.myCurrentLod = ChooseTileLod((someTiles.myCamera - locCentre).Length(), aLodScale,
                                           myDarkenedBlocks[locBlock], myDarkeningBlocks[locBlock].mySmallNukeFlag);
    }
  }
}

// Ignores the view: every row becomes one full run and every tile gets level 0. It replaces
// CullVisibleTiles for the alpha mask.
void MapRenderer::TakeAllTilesAtFullDetail(VisibleTiles& someTiles)
{
  someTiles.myNumRuns = 0;
  for (int r = 0; r < int(myTileDimensionZ); ++r)
  {
    KC_ASSERT(someTiles.myNumRuns < locMaxRuns);
    someTiles.myRuns[someTiles.myNumRuns++] = Run{r, 0, int(myTileDimensionX)};
    for (int c = 0; c < int(myTileDimensionX); ++c)
      myTiles[r * int(myTileDimensionX) + c].myCurrentLod = 0;
  }
}

void MapRenderer::ApplyTerrainStates(KR_Render& aRender) const
{
  KR_RenderStates locStates;
  if (myWireframePassFlag)
  {
    // The overlay goes over tiles that are already in the depth buffer. The small extra bias and
    // the less-or-equal test let its lines through on the same surface, and it leaves the stored
    // depth alone.
    locStates.myDepthWrite = false;
    locStates.myDepthFunction = KR_COMPAREMODE_LESSEQUAL;
    locStates.myDepthBias = ourDepthBias - 0.00001f;
  }
  else
  {
    locStates.myDepthWrite = true;
    locStates.myDepthBias = ourDepthBias;
    if (myEditorLightingPassFlag)
    {
      // The result is source * target + target * source alpha. A target of 0.5 under a source of
      // 0.6 with alpha 0.4 gives 0.3 + 0.2 = 0.5.
      locStates.myBlending = true;
      locStates.mySourceBlend = BLEND_DESTCOLOR;
      locStates.myDestinationBlend = BLEND_SRCALPHA;
    }
  }
  locStates.mySlopeScaledDepthBias = ourDepthBiasSlopeScale;
  // No faces are culled in the reflection, so a winding reversed by a mirrored view drops no
  // ground.
  if (myReflectionPassFlag)
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
  aRender.ApplyRenderStates(locStates, locApplyAllButStencil);
}

void MapRenderer::ChooseFrameShader(FrameState& aState, bool aGameModeFlag)
{
  aState.myMegamap = false;
  // The editor modes have no megamap view. The request is cleared on the member itself, so it
  // stays off for later frames too.
  if (myMegamapFlag && !aGameModeFlag)
  {
    aState.myShader = myMode == MODE_EDITOR_LOWEND ? myLowendEditorsShader : myHighendEditorsShader;
    aState.myNumStreams = 1;
    myMegamapFlag = false;
  }
  else if (myMegamapFlag)
  {
    aState.myShader = myMegamapShader;
    aState.myNumStreams = 2;
    // If the surface is missing, myMegamap stays false and ChooseFrameSurface takes the ordinary
    // surface.
    aState.myMegamap = myMegamapSurfaceInstance != nullptr;
    if (!aState.myMegamap)
      KC_ERROR("TECHTEAM: The megamap view needs %s; the terrain draws without it", "map_renderer_megamap.sur");
  }
  else
  {
    // Indexed by myMode, so the order must follow the mode values. RenderTiles has already turned
    // away modes outside 0 to 3.
    KR_CustomShader* const locByMode[4] = {myLowendEditorsShader, myMapRendererShader, myHighendShader,
                                           myHighendEditorsShader};
    aState.myShader = locByMode[myMode];
    aState.myNumStreams = aGameModeFlag ? 2 : 1;
  }
}

void MapRenderer::FillFrameInputs(const KR_View& aView, const VisibleTiles& someTiles, float aFar,
                                  MapRendererRegisterInputs& someInputs) const
{
  const KC_Vector3f& locCamera = someTiles.myCamera;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      someInputs.myWorldToCamera[i][j] = aView.myViewMatrix(i, j);
      someInputs.myProjection[i][j] = aView.myCamera.myRenderProjection(i, j);
    }
  const SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance();
  // Without an environment the fog runs from 0 to aFar, the far distance from before RenderTiles
  // shifted it.
  someInputs.myFogStart = locEnvironment ? locEnvironment->myFogStart : 0.0f;
  someInputs.myFogEnd = locEnvironment ? locEnvironment->myFogEnd : aFar;
  const SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  // Light 0 serves as the sun. A map without lights, or no map at all, gets light shining straight
  // down.
  const SYCO_Map::Light* locSun = locGameMap && locGameMap->GetNumLights() > 0 ? locGameMap->GetLight(0) : nullptr;
  someInputs.myLightDirection[0] = locSun ? locSun->myDirection.x : 0.0f;
  someInputs.myLightDirection[1] = locSun ? locSun->myDirection.y : -1.0f;
  someInputs.myLightDirection[2] = locSun ? locSun->myDirection.z : 0.0f;
  someInputs.myCameraPosition[0] = locCamera.x;
  someInputs.myCameraPosition[1] = locCamera.y;
  someInputs.myCameraPosition[2] = locCamera.z;
  someInputs.myNear = aView.myCamera.myNear;
  someInputs.myFar = aView.myCamera.myFar;
  // Without a game map the playfield is the whole grid, from point 0 to the last one in each
  // direction.
  const SYCO_Map::Rect locPlay = locGameMap ? locGameMap->GetPlayfield()
                                            : SYCO_Map::Rect{0, 0, int(myTotalWidth) - 1, int(myTotalHeight) - 1};
  someInputs.myPlayfield[0] = locPlay.x0;
  someInputs.myPlayfield[1] = locPlay.z0;
  someInputs.myPlayfield[2] = locPlay.x1;
  someInputs.myPlayfield[3] = locPlay.z1;
  someInputs.myFadeValue = aView.myFadeValue;
  someInputs.myFadeExponent = aView.myFadeParameter;
}

void MapRenderer::UpdateDeploymentFade()
{
  // Switching the tile colours off changes the target alone, so zones that are showing fade out
  // instead of vanishing.
  if (!myTileColorsOn)
    myDeploymentFadeTarget = 0.0f;
  const float locStep = 2.0f * KI_Time::ourElapsedTime;
  if (myDeploymentFade < myDeploymentFadeTarget)
    myDeploymentFade = myDeploymentFade + locStep > myDeploymentFadeTarget ? myDeploymentFadeTarget : myDeploymentFade + locStep;
  else if (myDeploymentFade > myDeploymentFadeTarget)
    myDeploymentFade = myDeploymentFade - locStep < myDeploymentFadeTarget ? myDeploymentFadeTarget : myDeploymentFade - locStep;
}

void MapRenderer::ChooseFrameSurface(FrameState& aState)
{
  if (aState.myMegamap)
  {
    aState.mySurface = myMegamapSurfaceInstance;
    aState.myBasePass = -1;
    // Colour bytes are scaled to 0 to 1, and the fade goes along as the fourth value. The
    // megamap's zone pass in DrawGameTile relies on this and does not set the parameter again.
    aState.myRender->SetPixelShaderParam(PIXEL_SLOT_DEPLOYMENT, myMegamapDeploymentColor[0] / 255.0f,
                                         myMegamapDeploymentColor[1] / 255.0f, myMegamapDeploymentColor[2] / 255.0f,
                                         myDeploymentFade);
  }
  else if (myAlphaMaskModeFlag)
  {
    aState.mySurface = mySurfaceInstance;
    aState.myBasePass = GetSurfacePass();
  }
  else
  {
    aState.mySurface = mySurfaceInstance;
    aState.myBasePass = myWireframePassFlag ? myWireframePassIndex : myNormalSurfacePassIndex;
  }
  // Gouraud and lighting replace the base pass only if the surface has such a pass. The wireframe
  // and alpha mask draws keep their own.
  aState.myUseGouraud =
    ourEditorShadingMode == 1 && myGouraudPassIndex >= 0 && !myWireframePassFlag && !myAlphaMaskModeFlag;
  aState.myUseLighting =
    myEditorLightingPassFlag && myEditorLightingPassIndex >= 0 && !myWireframePassFlag && !myAlphaMaskModeFlag;
}

void MapRenderer::DrawVisibleTiles(FrameState& aState, const VisibleTiles& someTiles, bool aGameModeFlag)
{
  // Set when a game tile's light upload fails, which ends all the loops for this draw. Editor
  // tiles never set it.
  bool locAbandoned = false;
  for (int k = 0; k < someTiles.myNumRuns && !locAbandoned; ++k)
  {
    const Run& locRun = someTiles.myRuns[k];
    for (int c = locRun.myFirstColumn; c < locRun.myFirstColumn + locRun.myCount && !locAbandoned; ++c)
    {
      const int r = locRun.myRow;
      MapRendererTile& locTile = myTiles[r * int(myTileDimensionX) + c];
      // The tile's first point in the full map grid. With 64 cells a tile and a grid 513 wide, row
      // 1 and column 2 give 64 * 513 + 128 = 32960.
      const int locFirstVertex = r * TILE_CELLS * int(myTotalWidth) + c * TILE_CELLS;
      const int locLevel = locTile.myCurrentLod;
      const int locBlock = r * BLOCKS_PER_SIDE + c;
      for (int locSubIndex = 0; locSubIndex < (locTile.myHasSubTiles ? NUM_SUB_TILES : 1) && !locAbandoned;
           ++locSubIndex)
      {
        MapRendererTile* locPart = locTile.myHasSubTiles ? locTile.mySubTiles[locSubIndex] : &locTile;
        if (!locPart)
          continue;
        const int locHalf = TILE_CELLS / 2;
        // First points of the four quarters relative to the tile, in the order of mySubTiles. For
        // a half of 32 and a width of 513 they are 0, 32, 16416 and 16448.
        const int locOffsets[4] = {0, locHalf, locHalf * int(myTotalWidth), locHalf * int(myTotalWidth) + locHalf};
        const int locPartFirst = locFirstVertex + (locTile.myHasSubTiles ? locOffsets[locSubIndex] : 0);
        // The two draw methods look up the part's textures through these members, so they must be
        // set before either is called.
        myCurrentTileNumber = r * int(myTileDimensionX) + c;
        myCurrentSubTileNumber = locTile.myHasSubTiles ? locSubIndex : 0;
        if (aGameModeFlag)
          locAbandoned = !DrawGameTile(aState, *locPart, locBlock, locPartFirst, locLevel);
        else
          DrawEditorTile(aState, *locPart, locPartFirst, locLevel);
      }
    }
  }
}

// Draws the terrain once for the current view, in the order of the numbered steps below. The
// bounds come before the light map, which is updated for the visible rectangle alone, and the
// levels come before drawing.
void MapRenderer::RenderTiles()
{
  // The frame holds the render lock already; it is recursive.
  KR_RenderLock locLock;
  KR_View* locView = KR_View::ourCurrentView;
  KR_Render* locRender = KR_Render::GetInstance();
  // Leaves before any state is touched, so nothing has to be undone. The mode check also guards
  // the table in ChooseFrameShader.
  if (!locView || !locRender || !myTiles || !myInternalLightMap || myMode < 0 || myMode > 3)
    return;
  // 2-3. Frustum, the ground rectangle and the tile range.
  const float locOldBounds[4] = {myVisibleMinX, myVisibleMaxX, myVisibleMinZ, myVisibleMaxZ};
  UpdateVisibleBounds();
  VisibleTiles locTiles;
  FindVisibleTiles(*locView, locTiles);

  // 4. Light map.
  if (myLightMapUpdateFlag)
  {
    UpdateNukeFades();
    UpdateLightMap(locTiles.myMinColumn, locTiles.myMaxColumn, locTiles.myMinRow, locTiles.myMaxRow);
  }
  if (ourUpdateAllDynVerts)
    for (bool& locFlag : myLightRefreshBlocks)
      locFlag = true;

  // 5. Culling, runs and levels; the alpha mask takes every tile whole.
  if (myAlphaMaskModeFlag)
    TakeAllTilesAtFullDetail(locTiles);
  else
    CullVisibleTiles(locTiles, locView->myLodScale);

  // 6. Render states, planes, program and constants.
  ApplyTerrainStates(*locRender);
  // The camera's own distances are kept, because the shifted ones may last only for this draw. The
  // call at the end puts them back.
  const float locNear = locView->myCamera.myNear;
  const float locFar = locView->myCamera.myFar;
  // Must come before FillFrameInputs, which reads the projection and the near and far distances
  // from the camera.
  locView->myCamera.SetNearFar(locNear + locNear * ourZPlaneZBias, locFar + locNear * ourZPlaneZBias);

  FrameState s;
  s.myRender = locRender;
  s.myFrame = KR_Render::ourFrameCount;
  const bool locGameMode = myMode == MODE_LOWEND || myMode == MODE_HIGHEND;
  ChooseFrameShader(s, locGameMode);
  MapRendererRegisterInputs locInputs;
  FillFrameInputs(*locView, locTiles, locFar, locInputs);
  FillRegisterBlock(locInputs, s.myRegisters);
  if (s.myShader)
  {
    s.myShader->Activate();
    s.myShader->SetConstants(0, NUM_REGISTERS, &s.myRegisters[0][0]);
  }
  // Lost shared buffers have to be refilled before the first tile is drawn from them.
  if (locGameMode && myBuffersLostFlag)
    RefillSharedBuffers();
  if (myMode == MODE_HIGHEND || myMode == MODE_EDITOR_HIGHEND)
    locRender->SetPixelShaderParam(PIXEL_SLOT_SPECULAR, mySpecularExponent, 0.5f * locView->myScaleValue,
                                   locView->myScaleValue, 0.0f);
  locRender->SetPixelShaderParam(PIXEL_SLOT_LIGHT_DIRECTION, -locInputs.myLightDirection[0],
                                 -locInputs.myLightDirection[1], -locInputs.myLightDirection[2], 0.0f);
  UpdateDeploymentFade();
  ChooseFrameSurface(s);

  // 7. Tiles, run by run.
  DrawVisibleTiles(s, locTiles, locGameMode);

  // 8. End.
  if (s.myShader)
    s.myShader->Deactivate();
  // Default states go back on, so the terrain's bias, blending and culling do not reach whatever
  // is drawn next.
  KR_RenderStates locDefaults;
  locRender->ApplyRenderStates(locDefaults, locApplyAllButStencil);
  // A reflection must not leave its own rectangle behind, so the bounds from before this draw
  // return. Other passes keep the new ones.
  if (myReflectionPassFlag)
  {
    myVisibleMinX = locOldBounds[0];
    myVisibleMaxX = locOldBounds[1];
    myVisibleMinZ = locOldBounds[2];
    myVisibleMaxZ = locOldBounds[3];
  }
  locView->myCamera.SetNearFar(locNear, locFar);
}

// ---- Editor modes -------------------------------------------------------------------------------

void MapRenderer::DrawEditorTile(FrameState& aState, MapRendererTile& aTile, int aFirstVertex, int aLevel)
{
  const int locSide = aTile.myLodDimension[aLevel];
  const MapRendererVertex* locVerts = aTile.myLodVerts[aLevel];
  const uint16_t* locIndices = aTile.myLodIndices[aLevel];
  const int locNumIndices = aTile.myLodNumIndices[aLevel];
  // A side of fewer than two vertices would make the step below divide by zero.
  if (locSide < 2 || !locVerts || !locIndices || locNumIndices <= 0)
    return;
  // Both layouts share a head of 24 bytes. The low-end one adds 12 for three weights, 4 for light
  // and 4 for detail weights, which makes 44. The other adds a tangent and light of 4 bytes each,
  // which makes 32.
  const int locVertexSize = myMode == MODE_EDITOR_LOWEND ? 44 : 32;
  const int locNumVerts = locSide * locSide;
  KR_Render* locRender = aState.myRender;
  if (!locRender->ReserveDynamicVertexBuffer(locNumVerts * locVertexSize) ||
      !locRender->ReserveDynamicIndexBuffer(locNumIndices))
    return;
  // Vertices in the layout of the mode, the light word from the light map.
  const int locStep = (aTile.myIsSubTile ? TILE_CELLS / 2 : TILE_CELLS) / (locSide - 1);
  aState.myVertexScratch.resize(size_t(locNumVerts) * size_t(locVertexSize));
  uint8_t* locOut = aState.myVertexScratch.data();
  for (int r = 0; r < locSide; ++r)
    for (int c = 0; c < locSide; ++c)
    {
      const MapRendererVertex& v = locVerts[r * locSide + c];
      // The light map has full resolution, so coarse levels step over points. With 64 cells and 17
      // vertices a side the step is 4, and row 2, column 3 reads 8 rows down and 12 points across.
      const uint32_t locLight = myInternalLightMap[aFirstVertex + r * locStep * int(myTotalWidth) + c * locStep];
      float locHead[6] = {v.myX, v.myY, v.myZ, 0.0f, v.myU, v.myV};
      // The packed normal is copied over the fourth float bit by bit; assigning it as a number
      // would change its bytes.
      memcpy(locHead + 3, &v.myNormal, 4);
      memcpy(locOut, locHead, 24);
      if (myMode == MODE_EDITOR_LOWEND)
      {
        const float locWeights[3] = {locWeightFloat(v.myBaseWeights, 0), locWeightFloat(v.myBaseWeights, 1),
                                     locWeightFloat(v.myBaseWeights, 2)};
        memcpy(locOut + 24, locWeights, 12);
        memcpy(locOut + 36, &locLight, 4);
        memcpy(locOut + 40, &v.myDetailWeights, 4);
      }
      else
      {
        memcpy(locOut + 24, &v.myTangent, 4);
        memcpy(locOut + 28, &locLight, 4);
      }
      locOut += locVertexSize;
    }
  // The lighting pass goes before Gouraud, and both before the base pass of the frame.
  int locPass = aState.myBasePass;
  if (aState.myUseLighting)
    locPass = myEditorLightingPassIndex;
  else if (aState.myUseGouraud)
    locPass = myGouraudPassIndex;
  // The surface comes first and the tile's textures after it, since setting the surface later
  // would bind its own textures again.
  if (aState.mySurface)
    locRender->SetSurface(aState.mySurface, 0xFFFFFFFF, -1.0f, locPass);
  // Textures of the (sub-)tile over the surface's stages: full resolution at
  // levels 0 and 1, the low-resolution copies at level 2.
  const int locTileNumber = myCurrentTileNumber;
  const int locSub = myCurrentSubTileNumber;
  if (myMegaTextureTiles[locTileNumber][locSub])
    SelectTileTexture(myMegaTextureTiles[locTileNumber][locSub], aLevel == 2, 2);
  if (myOverlayTiles[locTileNumber][locSub])
    SelectTileTexture(myOverlayTiles[locTileNumber][locSub], aLevel == 2, 7);
  if (aLevel < 2)
    ++ourFullResTileCount;
  int locStart = 0;
  if (!locRender->FillDynamicVertexAndIndexBuffer(aState.myVertexScratch.data(), locNumVerts, locVertexSize, locIndices,
                                                  locNumIndices, &locStart))
    return;
  // Measured cache misses are known for the full-resolution grids only. Other levels report their
  // vertex count instead.
  const int locCounted = aLevel == 0 ? (aTile.myIsSubTile ? myHalfResVertexCacheMisses : myVertexCacheMisses)
                                     : locNumVerts;
  locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locNumVerts, locNumIndices / 3, locCounted);
}

// ---- Game modes ---------------------------------------------------------------------------------

bool MapRenderer::UploadLightStream(MapRendererTile& aTile, int aFirstVertex, int aLevel)
{
  KR_Render* locRender = KR_Render::GetInstance();
  const int locCount = aTile.myLodNumVerts[aLevel];
  void* locData = nullptr;
  // Locks just this level's part of the stream. A missing buffer, an empty level or a failed lock
  // gives false, which makes DrawVisibleTiles drop the remaining tiles.
  if (!aTile.myLightVertexBuffer || locCount <= 0 ||
      !locRender->LockVertexBuffer(aTile.myLightVertexBuffer, &locData, aTile.myLodBaseVertex[aLevel], locCount, 0))
    return false;
  uint32_t* locWords = static_cast<uint32_t*>(locData);
  const int locSide = aTile.myIsSubTile ? SUB_TILE_VERTS : TILE_VERTS;
  const int locGridCount = int(myTotalWidth * myTotalHeight);
  for (int i = 0; i < locCount; ++i)
  {
    // Coarser levels keep a list that leads each of their vertices back to a full-resolution grid
    // point; level 0 needs none. With 65 vertices a side, point 132 is row 2, column 2.
    const int g = aLevel == 0 || !aTile.myReducedToGrid ? i : int(aTile.myReducedToGrid[i]);
    const int locVertex = aFirstVertex + (g / locSide) * int(myTotalWidth) + g % locSide;
    // Points outside the map grid get a fixed word, so nothing is read beyond the end of the light
    // map.
    locWords[i] = locVertex >= 0 && locVertex < locGridCount ? myInternalLightMap[locVertex] : 0x7F7F7F7Fu;
  }
  locRender->UnlockVertexBuffer(aTile.myLightVertexBuffer);
  // Stamped per level, so that DrawGameTile uploads this level again only in a later frame or for
  // a forced redraw.
  aTile.myLightUploadFrame[aLevel] = KR_Render::ourFrameCount;
  return true;
}

// Draws one pass of a tile with whatever surface and program are set. It selects the tile's
// texture on every call, because each SetSurface before a pass may have replaced it.
void MapRenderer::DrawGameTilePass(FrameState& aState, MapRendererTile& aTile, int aLevel, bool anOwnLightFlag)
{
  KR_VertexBufferList locStreams = {{aTile.myVertexBuffer, anOwnLightFlag ? aTile.myLightVertexBuffer
                                                                          : myUnchangedLightmapVertexBuffer},
                                    aState.myNumStreams};
  if (myMegaTextureTiles[myCurrentTileNumber][myCurrentSubTileNumber])
    SelectTileTexture(myMegaTextureTiles[myCurrentTileNumber][myCurrentSubTileNumber], aLevel == 2, 2);
  if (aLevel < 2)
    ++ourFullResTileCount;
  // All full-resolution tiles have the same triangles and share one index buffer, with a second
  // one for sub-tiles. Coarser levels use the tile's own buffer and the ranges of that level.
  if (aLevel == 0)
  {
    const bool locSub = aTile.myIsSubTile;
    aState.myRender->DrawIndexedVertexBufferRange(
      locStreams, locSub ? myHalfResIndexBuffer : myFullResIndexBuffer, KR_DRAWTYPES_TRIANGLELIST, 0,
      locSub ? SUB_TILE_VERTS * SUB_TILE_VERTS : TILE_NUM_VERTS, 0, aTile.myLodNumIndices[0] / 3,
      locSub ? myHalfResVertexCacheMisses : myVertexCacheMisses);
    return;
  }
  aState.myRender->DrawIndexedVertexBufferRange(locStreams, aTile.myIndexBuffer, KR_DRAWTYPES_TRIANGLELIST,
                                                aTile.myLodBaseVertex[aLevel], aTile.myLodNumVerts[aLevel],
                                                aTile.myLodFirstIndex[aLevel], aTile.myLodNumIndices[aLevel] / 3,
                                                aTile.myLodNumVerts[aLevel]);
}

// Draws the base pass, then wrecks, textured explosions and deployment zones over it. A tile that
// cannot be drawn is skipped with true; false is kept for a failed light upload.
bool MapRenderer::DrawGameTile(FrameState& aState, MapRendererTile& aTile, int aBlock, int aFirstVertex, int aLevel)
{
  // Buffers are refilled when a tile is first needed, not when they are marked. If that fails, the
  // tile is left out of this draw.
  if (aTile.myBuffersDirtyFlag && !FillTileBuffers(aTile))
    return true;
  if (!aTile.myVertexBuffer || !myUnchangedLightmapVertexBuffer)
    return true;
  const bool locOwnLight = myLightRefreshBlocks[aBlock] && !ourDebugNoLightColorUploads;
  // One upload per tile, level and frame is enough for several views, unless myRedrawSameFrameFlag
  // asks for another.
  if (locOwnLight && (aTile.myLightUploadFrame[aLevel] != KR_Render::ourFrameCount || myRedrawSameFrameFlag) &&
      !UploadLightStream(aTile, aFirstVertex, aLevel))
    return false;
  KR_Render* locRender = aState.myRender;
  // Base pass.
  const int locBasePass =
    aLevel == 2 && !aState.myMegamap && !myAlphaMaskModeFlag ? myDistantSurfacePassIndex : aState.myBasePass;
  // Level 2 starts from the distant pass, except in the megamap and alpha mask draws, which keep
  // the frame's base pass at every level.
  int locPass = locBasePass;
  if (!aState.myMegamap && aState.myUseLighting)
    locPass = myEditorLightingPassIndex;
  else if (!aState.myMegamap && aState.myUseGouraud)
    locPass = myGouraudPassIndex;
  if (aState.mySurface)
    locRender->SetSurface(aState.mySurface, 0xFFFFFFFF, -1.0f, locPass);
  DrawGameTilePass(aState, aTile, aLevel, locOwnLight);
  if (myAlphaMaskModeFlag)
    return true;
  // Wreck and textured-explosion passes of a darkened block.
  const bool locWreckBlock = myWreckDirectionsFlag && myLightRefreshBlocks[aBlock];
  if (locWreckBlock && ourRenderWreckPass && aLevel < 2 && myWreckPassIndex >= 0 && mySurfaceInstance)
  {
    locRender->SetSurface(mySurfaceInstance, 0xFFFFFFFF, -1.0f, myWreckPassIndex);
    DrawGameTilePass(aState, aTile, aLevel, locOwnLight);
  }
  if (locWreckBlock && !myMegamapFlag && ourRenderExplosionPasses && aLevel < 2 && myTexturedExplosionsShader &&
      myTexturedExplosionWreckPassIndex >= 0)
  {
    // At most four batches are drawn, each continuing after the active nukes already handled.
    int locFirstNuke = 0;
    for (int locBatch = 0; locBatch < 4; ++locBatch)
    {
      float locFades[NUM_EXPLOSION_INSTANCES];
      const int n = FillExplosionRegisters(myDarkeningBlocks[aBlock], locFirstNuke, aState.myRegisters, locFades);
      // The surfaces are stored by number of explosions: a batch of 3 uses entry 2. An empty batch
      // or a missing surface ends the loop.
      if (n == 0 || !myExplosionSurfaceInstances[n - 1])
        break;
      locFirstNuke += n;
      myTexturedExplosionsShader->Activate();
      myTexturedExplosionsShader->SetConstants(0, NUM_REGISTERS, &aState.myRegisters[0][0]);
      // The fades go up four to a parameter over three parameters. The first of each group has no
      // range check and reaches index 8, so there must be at least 9 explosion slots.
      for (int f = 0; f < 3; ++f)
        locRender->SetPixelShaderParam(PIXEL_SLOT_EXPLOSION_FADES + f, locFades[4 * f],
                                       4 * f + 1 < NUM_EXPLOSION_INSTANCES ? locFades[4 * f + 1] : 0.0f,
                                       4 * f + 2 < NUM_EXPLOSION_INSTANCES ? locFades[4 * f + 2] : 0.0f,
                                       4 * f + 3 < NUM_EXPLOSION_INSTANCES ? locFades[4 * f + 3] : 0.0f);
      locRender->SetSurface(myExplosionSurfaceInstances[n - 1], 0xFFFFFFFF, -1.0f, myTexturedExplosionWreckPassIndex);
      DrawGameTilePass(aState, aTile, aLevel, locOwnLight);
      // The frame's program has to return before the next pass or tile, and its constants are sent
      // again because the explosion program has just set its own.
      if (aState.myShader)
      {
        aState.myShader->Activate();
        aState.myShader->SetConstants(0, NUM_REGISTERS, &aState.myRegisters[0][0]);
      }
    }
  }
  // Deployment zones.
  if (myDeploymentFade > 0.0f && myDeploymentTileList && myDeploymentTileList[aBlock])
  {
    if (aState.myMegamap)
      locRender->SetSurface(myMegamapSurfaceInstance, 0xFFFFFFFF, -1.0f, myMegamapDeploymentZonePassIndex);
    else if (mySurfaceInstance && myDeployZoneShader)
    {
      // Outside the megamap the zone colour is set here for each tile, since ChooseFrameSurface
      // sets it for the megamap only.
      locRender->SetPixelShaderParam(PIXEL_SLOT_DEPLOYMENT, myDeploymentColor[0] / 255.0f, myDeploymentColor[1] / 255.0f,
                                     myDeploymentColor[2] / 255.0f, myDeploymentFade);
      myDeployZoneShader->Activate();
      myDeployZoneShader->SetConstants(0, NUM_REGISTERS, &aState.myRegisters[0][0]);
      locRender->SetSurface(mySurfaceInstance, 0xFFFFFFFF, -1.0f, myDeploymentZonePassIndex);
    }
    DrawGameTilePass(aState, aTile, aLevel, locOwnLight);
    // The next tile's base pass expects the frame's program to be active, not the one for the
    // zones.
    if (aState.myShader)
      aState.myShader->Activate();
  }
  return true;
}
