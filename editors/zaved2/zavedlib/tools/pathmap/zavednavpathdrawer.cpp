/*
 * Paints the blocking polygons of a navigation mesh into a top-down image per map tile, and finds
 * the walkable mesh's border edges to draw them as ground lines. Init has to fetch the meshes
 * first; without them the tiles show nothing blocked and no lines are collected. BuildOverlay
 * takes each tile through a GPU render, a copy to a readable texture, a mirror step and an
 * optional cut into quarters, then passes the result to the map renderer. The tile images are kept
 * until the next build or destruction, while the lines are gathered anew on each draw.
 */
#include "zavednavpathdrawer.h"

#include "edc_iprogress.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "mapeditor.h"
#include "sy3d_render.h"
#include "syco_map.h"
#include "zavedfacade.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgetriangle.h"
#include "zavo_navmeshmanager.h"
#include "zavo_triangle_container.h"

#include <cstring>

namespace
{
  const char* const locTargetName = "_generate_mask_render_target_";
  const char* const locReadoutName = "_generate_mask_output_texture_";
  // A render target with depth, and a texture the CPU can read.
  const uint32_t locTargetFlags = 0x2700;
  const uint32_t locReadoutFlags = 0x40000400;
  // The tile camera stands this high above the ground and sees this deep.
  const float locCameraHeight = 100.0f;
  // The blocking triangles are queued at height 0, which is 100 units from the camera and so lies
  // between these two planes.
  const float locCameraNear = 1.0f;
  const float locCameraFar = 1000.0f;

  // Looking straight down from above the rectangle's centre; the image's
  // columns run toward -x and its rows toward +z, and w world units fill
  // the 512 pixels across.
  void locSetTileCamera(KR_Camera& aCamera, float anX, float aZ, float aWidth, float aHeight)
  {
    KC_Matrix44& m = aCamera.myMatrix;
    m = KC_Matrix44::Identity();
    // The camera's axes become right = -x, up = -z and forward = -y. Identity leaves ones on the
    // diagonal, so (1, 1) and (2, 2) have to be cleared as well.
    m(0, 0) = -1.0f;
    m(1, 1) = 0.0f, m(1, 2) = -1.0f;
    m(2, 1) = -1.0f, m(2, 2) = 0.0f;
    m.SetTranslation(KC_Vector3f(anX + aWidth * 0.5f, locCameraHeight, aZ + aHeight * 0.5f));
    aCamera.myOrthographic = true;
    aCamera.myOrthoXFactor = 1.0f;
    aCamera.myOrthoYFactor = aHeight / aWidth;
    // For a 192-unit tile this is 192 / 512 = 0.375 world units per pixel.
    aCamera.myOrthoZoom = aWidth / (float)ZavedNavPathDrawer::TILE_PIXELS;
    aCamera.SetNearFar(locCameraNear, locCameraFar);
    aCamera.SetViewport(0, 0, ZavedNavPathDrawer::TILE_PIXELS, ZavedNavPathDrawer::TILE_PIXELS, 1.0f);
    aCamera.UpdateProjection(1.0f);
  }

  // The readback texture's pixels into a new 32-bit image.
  KC_Image* locReadPixels(KR_Render& aRender, KR_Texture* aReadout)
  {
    const int n = ZavedNavPathDrawer::TILE_PIXELS;
    KC_Image* locImage = KC_Image::CreateImage(32, (unsigned)n, (unsigned)n);
    void* locPixels = nullptr;
    int locPitch = 0;
    if (!locImage || !aRender.LockTextureForCpu(aReadout, &locPixels, &locPitch) || locPitch < 4 * n)
    {
      KC_ERROR("The navigation overlay tile could not be read back from the GPU");
      delete locImage;
      return nullptr;
    }
    // Copied row by row because the texture's pitch may be larger than the 2048 bytes of an image
    // row. With a pitch of 2304, row 2 is read from byte 4608 and written to byte 4096.
    for (int y = 0; y < n; ++y)
      memcpy(locImage->GetData() + (size_t)y * 4 * n, static_cast<const unsigned char*>(locPixels) + (size_t)y * locPitch,
             (size_t)4 * n);
    aRender.UnlockTextureForCpu(aReadout);
    return locImage;
  }
}

ZavedNavPathDrawer::ZavedNavPathDrawer(int aPathType)
  : myPathType(aPathType), myMesh(nullptr), myBlockingMesh(nullptr), myTileImages{}
{
}

ZavedNavPathDrawer::~ZavedNavPathDrawer()
{
  MapRenderer* locRenderer = MapRenderer::GetInstance();
  for (int t = 0; t < NUM_TILES; ++t)
  {
    // Which tiles were cut into quarters is not recorded, so all four slots of each tile are
    // cleared.
    if (locRenderer)
      for (int q = 0; q < NUM_QUARTERS; ++q)
        locRenderer->LoadOverlayTextureTileFromImage(nullptr, t, q);
    DeleteTileImages(t);
  }
}

bool ZavedNavPathDrawer::Init(const char* aMapFolder)
{
  // An existing manager is used as it is, and aMapFolder then has no effect.
  if (!ZAVO_NavMeshManager::GetInstance())
  {
    KC_String locFolder(aMapFolder ? aMapFolder : "");
    const int locLength = locFolder.GetLength();
    // Adds a missing separator, so "maps/abc" becomes "maps/abc/". An empty folder stays empty,
    // since a lone slash would name the root.
    if (locLength > 0 && locFolder[locLength - 1] != '/' && locFolder[locLength - 1] != '\\')
      locFolder += "/";
    ZAVO_NavMeshManager::Create(locFolder);
  }
  ZAVO_NavMeshManager* locManager = ZAVO_NavMeshManager::GetInstance();
  // The constructor takes the path type unchecked; here it is held against the manager's count
  // before it selects the meshes.
  if (!locManager || myPathType < 0 || myPathType >= locManager->GetNumPathTypes())
  {
    KC_ERROR("The navigation overlay of path type %d cannot be shown: the map has %d compiled path types",
             myPathType, locManager ? locManager->GetNumPathTypes() : 0);
    return false;
  }
  myMesh = locManager->GetWalkableMesh(myPathType);
  myBlockingMesh = locManager->GetBlockingMesh(myPathType);
  return myMesh && myBlockingMesh;
}

void ZavedNavPathDrawer::DeleteTileImages(int aTile)
{
  // Nulling the slots lets this run repeatedly on the same tile, as deleting a null image does
  // nothing.
  for (KC_Image*& locImage : myTileImages[aTile])
  {
    delete locImage;
    locImage = nullptr;
  }
}

const KC_Image* ZavedNavPathDrawer::GetTileImage(int aTile, int aQuarter) const
{
  // The image still belongs to the drawer, so the pointer holds only until the next BuildOverlay
  // or the destructor. Quarters 1 to 3 of an uncut tile are null.
  if (aTile < 0 || aTile >= NUM_TILES || aQuarter < 0 || aQuarter >= NUM_QUARTERS)
    return nullptr;
  return myTileImages[aTile][aQuarter];
}

// Takes over anImage, which is either cut up and deleted or kept whole in slot 0; a null from a
// failed render also lands there. The tile's old images must be gone by now, because the slots are
// overwritten without a delete.
void ZavedNavPathDrawer::StoreTileImage(int aTileX, int aTileZ, KC_Image* anImage)
{
  const int locTile = aTileX + TILES_PER_SIDE * aTileZ;
  MapEditor* locEditor = MapEditor::GetInstance();
  if (anImage && locEditor && locEditor->IsTileWithSubTiles(aTileX, aTileZ))
  {
    const unsigned w = anImage->GetWidth() / 2;
    const unsigned h = anImage->GetHeight() / 2;
    // A 512 x 512 image gives four of 256 x 256: low x and low z, high x and low z, low x and high
    // z, then both high. This order relies on the mirroring done in BuildOverlay.
    const unsigned locOrigins[NUM_QUARTERS][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int q = 0; q < NUM_QUARTERS; ++q)
      myTileImages[locTile][q] = anImage->CreateSubImage(locOrigins[q][0], locOrigins[q][1], w, h);
    delete anImage;
  }
  else
    myTileImages[locTile][0] = anImage;
}

void ZavedNavPathDrawer::BuildOverlay()
{
  EDC_IProgress* locProgress = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetProgress() : nullptr;
  if (locProgress)
    locProgress->SetTaskRange(NUM_TILES);
  MapRenderer* locRenderer = MapRenderer::GetInstance();
  for (int x = 0; x < TILES_PER_SIDE; ++x)
    for (int z = 0; z < TILES_PER_SIDE; ++z)
    {
      // Tile x = 3, z = 2 has index 19 and starts at world (576, 384).
      const int locTile = x + TILES_PER_SIDE * z;
      DeleteTileImages(locTile);
      KC_Image* locImage = RenderTile(TILE_WORLD_SIZE * x, TILE_WORLD_SIZE * z, TILE_WORLD_SIZE, TILE_WORLD_SIZE);
      // The camera's columns run toward -x; mirroring turns them toward +x.
      if (locImage)
        locImage->FlipHorizontal();
      StoreTileImage(x, z, locImage);
      // Empty slots of an uncut or failed tile are passed on as null, the value the destructor
      // uses to detach a tile.
      if (locRenderer)
        for (int q = 0; q < NUM_QUARTERS; ++q)
          locRenderer->LoadOverlayTextureTileFromImage(myTileImages[locTile][q], locTile, q);
      if (locProgress)
        locProgress->StepTask();
    }
  if (locRenderer)
    locRenderer->Editors_SetOverlayMode(1);
}

int ZavedNavPathDrawer::QueueBlockingTriangles(float anX, float aZ, float aWidth, float aHeight) const
{
  // Not checked for null here, because RenderTile has done so before it calls.
  KR_Render* locRender = KR_Render::GetInstance();
  const int locCount = myBlockingMesh ? myBlockingMesh->GetTriangleCount() : 0;
  int locQueued = 0;
  for (int i = 0; i < locCount; ++i)
  {
    ZAVO_EdgeTriangle* p = myBlockingMesh->GetTriangleAt(i);
    if (!p)
      continue;
    const KC_Vector2f& c = p->GetCentre();
    const float r = p->GetRadius();
    // Compares the box around the polygon's circle with the rectangle; y of the 2D centre is world
    // z. For a tile starting at x = 192, a centre at 180 with radius 10 ends at 190 and is
    // skipped, while radius 15 reaches 195 and is kept. A polygon across a tile border is queued
    // for both tiles.
    if (c.x + r < anX || c.x - r > anX + aWidth || c.y + r < aZ || c.y - r > aZ + aHeight)
      continue;
    const KC_Vector3f locCentre(c.x, 0.0f, c.y);
    for (int e = 0; e < p->GetEdgeCount(); ++e)
    {
      const ZAVO_Edge* locEdge = p->GetEdge(e);
      const KC_Vector3f p1(locEdge->myPoints[0].x, 0.0f, locEdge->myPoints[0].y);
      const KC_Vector3f p2(locEdge->myPoints[1].x, 0.0f, locEdge->myPoints[1].y);
      // The polygon becomes a fan with one triangle per edge around its centre. Each is queued in
      // both windings, so a polygon of four edges adds 8 to the count.
      locRender->AddDebugTriangle(locCentre, p1, p2, BLOCKED_COLOR, BLOCKED_COLOR, BLOCKED_COLOR);
      locRender->AddDebugTriangle(p2, p1, locCentre, BLOCKED_COLOR, BLOCKED_COLOR, BLOCKED_COLOR);
      locQueued += 2;
    }
  }
  return locQueued;
}

KC_Image* ZavedNavPathDrawer::RenderTile(float anX, float aZ, float aWidth, float aHeight)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // The negated tests turn away NaN as well as zero and negative sizes; the camera setup divides
  // by the width.
  if (!locRender || !(aWidth > 0.0f) || !(aHeight > 0.0f))
  {
    KC_ERROR("The navigation overlay tile at (%.0f, %.0f) needs a renderer and a size", anX, aZ);
    return nullptr;
  }
  KR_RenderLock locLock;
  KR_TexturePixelData locPixels = {TILE_PIXELS, TILE_PIXELS, 32, nullptr, 0};
  KR_TexturePixelData locReadoutPixels = locPixels;
  KR_Texture* locTarget = KR_Texture::GetTexture(locTargetName, KR_Texture::KIND_32BIT, locTargetFlags, &locPixels);
  KR_Texture* locReadout =
    KR_Texture::GetTexture(locReadoutName, KR_Texture::KIND_32BIT, locReadoutFlags, &locReadoutPixels);
  KC_Image* locImage = nullptr;
  // The tile render replaces both the target and the current view, so they are noted first and put
  // back at the end, whether or not drawing succeeded.
  KR_Texture* locSavedTarget = locRender->GetRenderTarget();
  KR_View* locSavedView = KR_View::ourCurrentView;
  if (!locTarget || !locReadout)
    KC_ERROR("The navigation overlay has no %d x %d render target or readback texture", TILE_PIXELS, TILE_PIXELS);
  else if (locRender->BeginDraw(true))
  {
    KR_View locView(nullptr);
    locSetTileCamera(locView.myCamera, anX, aZ, aWidth, aHeight);
    locView.MakeCurrent();
    locRender->SetRenderTarget(locTarget, true, 0);
    locRender->SetViewportFromView(locView);
    locRender->Clear(nullptr, 1 | 2 | 4, 0, 1.0f, 0);
    locView.BeginFrame(false, 0);
    QueueBlockingTriangles(anX, aZ, aWidth, aHeight);
    KR_RenderStates locStates;
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    // Alpha too: blocked pixels are opaque, the rest stays transparent.
    locStates.myColorWriteMask = 0xF;
    locRender->RenderDebugPrimitives(&locStates);
    locView.EndFrame(false);
    locRender->EndDraw();
    // Copied only once drawing has ended, so the readback texture receives the finished tile.
    if (locRender->CopyTexture(locReadout, locTarget))
      locImage = locReadPixels(*locRender, locReadout);
    else
      KC_ERROR("The navigation overlay tile could not be copied for reading");
  }
  else
    KC_ERROR("The navigation overlay tile could not be drawn: the renderer cannot begin a frame");
  locRender->SetRenderTarget(locSavedTarget, true, 0);
  // locView was local to the branch above and is gone by now, so the current view must not be left
  // pointing at it.
  KR_View::ourCurrentView = locSavedView;
  // One texture may have been obtained without the other, so each is released on its own check.
  if (locTarget)
    locTarget->Release();
  if (locReadout)
    locReadout->Release();
  return locImage;
}

void ZavedNavPathDrawer::CollectEdgeLines(const KC_Vector3f& aCamera, KC_GrowingArray<EdgeLine>& someLinesOut) const
{
  ZAVO_Edge_Container* locEdges = myMesh ? myMesh->GetEdgeContainer() : nullptr;
  if (!locEdges)
    return;
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const int locCount = locEdges->GetEdgeCount();
  for (int i = 0; i < locCount; ++i)
  {
    const ZAVO_Edge* e = locEdges->GetEdge(i);
    // An edge shared by two polygons is interior and is skipped; a missing edge counts as 2 so
    // that it takes the same exit.
    const int locTriangles = e ? e->GetPolygonCount() : 2;
    if (locTriangles >= 2)
      continue;
    const KC_Vector2f& a = e->myPoints[0];
    const KC_Vector2f& b = e->myPoints[1];
    // Measured on the ground plane from the edge's first point, with squares to spare the root. An
    // offset of (270, 360) is exactly 450 and already too far.
    const float dx = a.x - aCamera.x, dz = a.y - aCamera.z;
    if (dx * dx + dz * dz >= LINE_RANGE * LINE_RANGE)
      continue;
    // Each end is pulled in by 2 percent: an edge from 0 to 100 is drawn from 2 to 98, which
    // leaves a small gap between lines that meet at a corner.
    const KC_Vector2f a2 = a + (b - a) * LINE_SHORTENING;
    const KC_Vector2f b2 = b + (a - b) * LINE_SHORTENING;
    EdgeLine locLine;
    // The height is taken at the shortened ends, not at the mesh points. Without a map the line
    // lies flat at a height of 5.
    locLine.myFrom = KC_Vector3f(a2.x, (locMap ? locMap->GetY(a2.x, a2.y) : 0.0f) + LINE_LIFT, a2.y);
    locLine.myTo = KC_Vector3f(b2.x, (locMap ? locMap->GetY(b2.x, b2.y) : 0.0f) + LINE_LIFT, b2.y);
    locLine.myColor = locTriangles == 1 ? ONE_TRIANGLE_COLOR : NO_TRIANGLE_COLOR;
    someLinesOut.Add(locLine);
  }
}

void ZavedNavPathDrawer::Draw(const KR_View& aView)
{
  SY3D_Render* locRender = SY3D_Render::GetInstance();
  if (!locRender)
    return;
  KC_GrowingArray<EdgeLine> locLines(64, 64, true);
  CollectEdgeLines(aView.myCamera.myMatrix.GetTranslation(), locLines);
  for (int i = 0; i < locLines.Count(); ++i)
    locRender->DrawLineOnGround(locLines[i].myFrom, locLines[i].myTo, LINE_WIDTH, locLines[i].myColor, false, nullptr,
                                false);
}
