// The drawer's frame: Render and the flush that walks the queue in runs of
// one kind, with the renderers of prefabs, bitmaps, lines, arcs and
// rectangles. Text runs are drawn by kg_guidrawer_text.cpp.
#include "kg_guidrawer.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kg_binkmovie.h"
#include "kg_guimodel.h"
#include "kg_guivideo.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_screenbitmap.h"
#include "kr_view.h"

#include <cmath>
#include <cstring>

namespace
{
  // Draws one frame of queued GUI commands, in queue order, through the renderer's dynamic
  // buffers. Render takes the render lock and calls Flush, which puts the overlay commands behind
  // the others, opens a frame on myView and cuts the queue into runs of neighbours with one type.
  // Prefab runs become shared batches in DrawPrefabBatch; for the other kinds DrawRun sets the
  // state once per run and hands the commands on one by one. Rectangles arrive as fractions of the
  // screen and are scaled to pixels here. Models use a camera and viewport of their own, so the
  // full-screen camera is put back after them.
  const uint32_t locWireColor = 0x5FFFFFFF;
  // Clear flags of the model viewport: depth and stencil, not the colour.
  const uint32_t CLEAR_DEPTH_AND_STENCIL = 0x6;
  // Sized for a batch made up of sixteen-vertex prefabs with 54 indices each, 3.375 per vertex;
  // single quads need 1.5 per vertex.
  const int locMaxBatchIndices = KG_GuiDrawer::MAX_PREFAB_BATCH_VERTICES / 16 * 54;

  // The prefab batch's vertices and indices: the flush runs on one thread.
  KG_TexturedVertex locBatchVertices[KG_GuiDrawer::MAX_PREFAB_BATCH_VERTICES];
  // The indices are 16 bits wide, so MAX_PREFAB_BATCH_VERTICES must not go beyond 65536.
  uint16_t locBatchIndices[locMaxBatchIndices];

  // A screen coordinate on the pixel grid: truncated, then half a pixel back
  // unless snapping.
  float locGrid(float aValue, bool aSnapFlag) { return float(int(aValue)) - (aSnapFlag ? 0.0f : 0.5f); }
  // Rounded to the nearest pixel centre.
  float locCentre(float aValue) { return float(int(aValue + 0.5f)) - 0.5f; }

  // x and y are already pixels; depth is fixed at 0.5 and the fourth coordinate at 1, so the order
  // of drawing decides what lies on top.
  KG_TexturedVertex locTextured(float x, float y, uint32_t aColor, float u, float v)
  {
    return {x, y, 0.5f, 1.0f, aColor, u, v};
  }

  // Reads myRect as two corners, so it must not be used on commands that store a width and height
  // there. The negated comparisons make a NaN edge count as empty too.
  bool locIsEmptyRect(const KG_CacheData& c) { return !(c.myRect[2] > c.myRect[0]) || !(c.myRect[3] > c.myRect[1]); }

  // Without a renderer the size falls back to 1, which keeps it from being zero.
  int locBackBufferWidth()
  {
    KR_Render* r = KR_Render::GetInstance();
    return r ? r->GetSettings().myWidth : 1;
  }
  int locBackBufferHeight()
  {
    KR_Render* r = KR_Render::GetInstance();
    return r ? r->GetSettings().myHeight : 1;
  }
}

// The vertex room is asked for in bytes, the index room as a number of indices. False also when
// there is no renderer.
bool KG_GuiDrawer::ReserveDynamic(int aVertices, int aVertexSize, int anIndices)
{
  KR_Render* r = KR_Render::GetInstance();
  return r && r->ReserveDynamicVertexBuffer(aVertices * aVertexSize) && r->ReserveDynamicIndexBuffer(anIndices);
}

// With anApplyStatesFlag the culling, depth and filter states are set as well: depth always passes
// and is not written, so flat elements cover each other purely by their order. Without it those
// states stay as the caller left them.
void KG_GuiDrawer::Begin2D(bool anApplyStatesFlag, bool aTexturedFlag)
{
  KR_Render* r = KR_Render::GetInstance();
  if (!r)
    return;
  r->BeginInternalDraw(aTexturedFlag);
  if (anApplyStatesFlag)
  {
    KR_RenderStates locStates;
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
    locStates.myDepthWrite = false;
    locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR;
    r->ApplyRenderStates(locStates, 0xFFFFFFEB);
  }
}

void KG_GuiDrawer::Render()
{
  // Flush takes a second lock of this type while this one is held, so the lock must bear nesting
  // on one thread.
  KR_RenderLock locLock;
  if (myImeVisible)
    RenderImeCandidates();
  Flush();
  // Reset only after Flush is through, whichever way it returned; queued text is drawn inside that
  // call.
  myTextBufferUsed = 0;
}

void KG_GuiDrawer::RenderImeCandidates()
{
  // The input layer offers no composition or candidates (the input-method
  // list stays empty), so there is no candidate list to draw.
}

// The three go together: a MODEL command holds an index into myModelPlacements, so emptying the
// placements while commands stay queued would leave indices that point at nothing or at another
// model.
void KG_GuiDrawer::EmptyQueues()
{
  myQueue.RemoveAll();
  myOverlayQueue.RemoveAll();
  myModelPlacements.RemoveAll();
}

// For a failure after Flush has begun the view's frame: that frame must still be ended, here with
// false. The message is written first because EmptyQueues sets the count it reports to zero.
void KG_GuiDrawer::AbandonFrame(const char* aReason)
{
  KC_ERROR("KG_GuiDrawer::Flush(): %s; the frame's %d GUI commands are dropped", aReason, myQueue.Count());
  EmptyQueues();
  if (myView)
    myView->EndFrame(false);
}

// Gives the view an identity rotation, a field of view of a quarter turn (pi / 2) and a viewport
// over the whole back buffer. The position row of the matrix is not touched. myView must not be
// null, which Flush checks before it starts a run.
void KG_GuiDrawer::ResetCamera()
{
  KR_Camera& c = myView->myCamera;
  for (int locRow = 0; locRow < 3; ++locRow)
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      c.myMatrix(locRow, locColumn) = locRow == locColumn ? 1.0f : 0.0f;
  c.SetFovClamped(1.5707964f);
  c.SetViewport(0, 0, locBackBufferWidth(), locBackBufferHeight(), 0.0f);
  myView->MakeCurrent();
}

// Draws the commands from aFirst up to but not including anEnd, which must share aType. PREFAB has
// no case because Flush sends it to DrawPrefabBatch; an unknown type draws nothing, and Flush
// still moves past it. The renderer is used unchecked, since Flush has tested for it.
void KG_GuiDrawer::DrawRun(int aType, int aFirst, int anEnd)
{
  KR_Render* r = KR_Render::GetInstance();
  switch (aType)
  {
    case KG_CacheData::TEXT:
      Begin2D(false, true);
      for (int k = aFirst; k < anEnd; ++k)
        RenderText(myQueue[k], false, myQueue[k].myMarkupFlag != 0);
      break;
    case KG_CacheData::BITMAP:
      // Asks Begin2D for the full set of 2D states, so a model run just before it does not leave
      // its depth test on for the bitmaps.
      Begin2D(true, true);
      for (int k = aFirst; k < anEnd; ++k)
        RenderBitmap(myQueue[k]);
      break;
    case KG_CacheData::MODEL:
    {
      // Models need the depth test so that their own surfaces hide each other; RenderModel clears
      // the depth inside each viewport first.
      KR_RenderStates locStates;
      locStates.myCullMode = KR_RenderStates::CULL_NONE;
      locStates.myDepthTest = true;
      locStates.myBlending = false;
      r->ApplyRenderStates(locStates, 0xFFFFFFEB);
      for (int k = aFirst; k < anEnd; ++k)
        if (!locIsEmptyRect(myQueue[k]))
          RenderModel(myQueue[k]);
      // RenderModel leaves the last model's viewport, pitch and field of view in the camera.
      // Without this, the next run would start with that small viewport.
      ResetCamera();
      break;
    }
    case KG_CacheData::VIDEO:
      Begin2D(false, true);
      for (int k = aFirst; k < anEnd; ++k)
        if (!locIsEmptyRect(myQueue[k]))
          RenderVideo(myQueue[k]);
      break;
    case KG_CacheData::CUSTOM:
      Begin2D(false, true);
      for (int k = aFirst; k < anEnd; ++k)
        if (myCustomDrawer)
          myCustomDrawer->Draw(5);
      // The custom drawer is free to change the camera, so the 2D view is set up afresh for the
      // runs that follow.
      ResetCamera();
      break;
    case KG_CacheData::LINE:
      Begin2D(false, true);
      // Solid and dashed lines share one surface and one run, so their order among each other is
      // kept.
      r->SetSurface(myLineSurface, SURFACE_COLOR, -1.0f, -1);
      for (int k = aFirst; k < anEnd; ++k)
      {
        if (myQueue[k].myLineStyle == KG_CacheData::LINE_DASHED)
          RenderDashedLine(myQueue[k]);
        else
          RenderLine(myQueue[k]);
      }
      break;
    case KG_CacheData::ARC:
      Begin2D(false, false);
      r->SetSurface(nullptr, 0xFF000000, -1.0f, -1);
      for (int k = aFirst; k < anEnd; ++k)
        RenderArc(myQueue[k]);
      break;
    case KG_CacheData::RECT:
    {
      Begin2D(false, false);
      r->SetSurface(nullptr, 0xFF000000, -1.0f, -1);
      // Fills and frames blend by their alpha (a panel of 0x50000000 only
      // darkens what lies under it).
      KR_RenderStates locStates;
      locStates.myBlending = true;
      locStates.mySourceBlend = 5;       // source alpha
      locStates.myDestinationBlend = 6;  // inverse source alpha
      // Applies the blend group alone, unlike the wider mask used for models and in Begin2D.
      r->ApplyRenderStates(locStates, KR_RenderStates::GROUP_BLEND);
      for (int k = aFirst; k < anEnd; ++k)
        RenderRect(myQueue[k]);
      break;
    }
    default: break;
  }
}

void KG_GuiDrawer::Flush()
{
  // Overlay commands are appended last and so are drawn over everything queued normally.
  for (const KG_CacheData& c : myOverlayQueue)
    myQueue.Add(c);
  myOverlayQueue.RemoveAll();
  if (myQueue.Count() == 0)
    return;
  // With nothing to draw on, the commands are thrown away; kept, they would pile up from frame to
  // frame.
  if (!KR_Render::GetInstance() || !myView)
  {
    EmptyQueues();
    return;
  }
  // Pixel positions come from myScreenWidth and myScreenHeight, so nothing is drawn while these
  // differ from the back buffer. The added half absorbs float error: 1279.9996 still counts as
  // 1280.
  if (int(myScreenWidth + 0.5f) != locBackBufferWidth() || int(myScreenHeight + 0.5f) != locBackBufferHeight())
  {
    Resize(false);
    return;
  }
  KC_ASSERT_TEXT(mySkinlessMode || mySkinSurface,
                 "(mySkinlessMode || mySkinSurface) && \"Most likely, this is due to some other error that caused "
                 "the game to exit. Check the error log for earlier messages!\"");
  KR_RenderLock locLock;
  // From here on each way out must end the view's frame: AbandonFrame does it with false, the
  // normal end with true. RenderModel closes this frame and opens another, which keeps the
  // pairing.
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  // Fixed before the loop: a command of another kind than PREFAB that is queued while the frame is
  // drawn lies beyond this count, and EmptyQueues then removes it.
  const int locCount = myQueue.Count();
  for (int i = 0; i < locCount;)
  {
    // Only neighbours are joined, since regrouping would change what covers what. Prefab, prefab,
    // text, prefab gives three runs, not two.
    const int locType = myQueue[i].myType;
    if (locType == KG_CacheData::PREFAB)
    {
      // The batch may end before the prefabs do, when its vertex array is full; the next turn of
      // the loop carries on from there.
      int locEnd = i + 1;
      if (!DrawPrefabBatch(i, &locEnd))
      {
        AbandonFrame("no dynamic buffers for a prefab batch");
        return;
      }
      i = locEnd;
      continue;
    }
    int locEnd = i;
    while (locEnd < locCount && myQueue[locEnd].myType == locType)
      ++locEnd;
    DrawRun(locType, i, locEnd);
    i = locEnd;
  }
  EmptyQueues();
  myView->EndFrame(true);
}

// ---- Prefabs ------------------------------------------------------------------------------------------

bool KG_GuiDrawer::DrawPrefabBatch(int aFirst, int* anEndOut)
{
  // Works in two steps: the first loop measures how many commands fit and what they need, then
  // each pass writes them and draws with a single call. Returns false only when the dynamic
  // buffers cannot be reserved or filled.
  KR_Render* r = KR_Render::GetInstance();
  int locVertices = 0;
  int locTriangles = 0;
  int locIndices = 0;
  int locEnd = aFirst;
  const KG_CacheData* locQueue = myQueue.GetBuffer();
  const KG_Prefab* locPrefabs = myPrefabs.GetBuffer();
  const int locCount = myQueue.Count();
  for (; locEnd < locCount && locQueue[locEnd].myType == KG_CacheData::PREFAB; ++locEnd)
  {
    const KG_CacheData& c = locQueue[locEnd];
    // An empty rectangle takes no vertices but still belongs to the batch, so locEnd moves past
    // it.
    if (locIsEmptyRect(c))
      continue;
    const bool locSingle = locPrefabs[c.myPrefabId].mySingleQuad;
    const int locNeed = locSingle ? 4 : 16;
    // Stops before the command that would overflow locBatchVertices; that command opens the next
    // batch.
    if (locVertices + locNeed > MAX_PREFAB_BATCH_VERTICES)
      break;
    locVertices += locNeed;
    // A bordered prefab is a grid of nine cells with two triangles each: 18 triangles, 54 indices.
    locTriangles += locSingle ? 2 : 18;
    locIndices += locSingle ? 6 : 54;
  }
  *anEndOut = locEnd;
  // A batch must take at least one command, or Flush would come back to the same index for ever.
  KC_ASSERT_TEXT(aFirst < locEnd, "startFab < endFab");
  // All rectangles were empty. The end is already stored, so the caller moves on and no empty draw
  // call is made.
  if (locVertices == 0)
    return true;
  // The wireframe is a second pass over the same commands, drawn over the textured one.
  const int locPasses = myWireframeFlag ? 2 : 1;
  for (int locPass = 0; locPass < locPasses; ++locPass)
  {
    uint32_t locColor = 0;
    if (locPass == 0)
    {
      Begin2D(false, true);
      r->SetSurface(mySkinSurface, SURFACE_COLOR, -1.0f, -1);
      // WritePrefab reads this flag, so it has to be set before the vertices are written: half a
      // pixel back for the textured pass, whole pixels for the wires.
      myPixelSnapFlag = false;
    }
    else
    {
      r->SetWireframe(true);
      Begin2D(false, false);
      r->SetSurface(nullptr, 0xFF000000, -1.0f, -1);
      myPixelSnapFlag = true;
      locColor = locWireColor;
    }
    int locWritten = 0;
    int locIndexCount = 0;
    for (int k = aFirst; k < locEnd; ++k)
    {
      const KG_CacheData& c = locQueue[k];
      if (locIsEmptyRect(c))
        continue;
      int locAdded = 0;
      // locWritten also serves as the base vertex, which shifts a prefab's indices to its own
      // place in the batch. Vertices and indices advance separately, by 4 and 6 or by 16 and 54.
      locWritten += WritePrefab(c, locPass == 0 ? c.myColor : locColor, locBatchVertices + locWritten,
                                locBatchIndices + locIndexCount, locWritten, &locAdded);
      locIndexCount += locAdded;
    }
    // Holds as long as both loops skip the same commands and WritePrefab picks the quad or the
    // grid by the same mySingleQuad. A change to one side must be made in the other.
    KC_ASSERT_TEXT(locWritten == locVertices, "numVerts == numVerts2");
    const bool locFilled = ReserveDynamic(locVertices, int(sizeof(KG_TexturedVertex)), locIndices) &&
                           r->FillDynamicVertexAndIndexBuffer(locBatchVertices, locVertices,
                                                              int(sizeof(KG_TexturedVertex)), locBatchIndices,
                                                              locIndexCount, nullptr);
    if (!locFilled)
    {
      // Wireframe is a renderer-wide switch, so it must go off on the failing way out as well.
      if (locPass == 1)
        r->SetWireframe(false);
      return false;
    }
    r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locVertices, locTriangles, locVertices);
    if (locPass == 1)
      r->SetWireframe(false);
  }
  return true;
}

// Writes one prefab as a plain quad or as a grid of four by four vertices, whose borders keep
// their size in skin texels while the middle stretches. Returns the number of vertices; the number
// of indices goes through anIndexCountOut. The caller must have left room for 16 vertices and 54
// indices, or 4 and 6 for a single quad.
int KG_GuiDrawer::WritePrefab(const KG_CacheData& aCommand, uint32_t aColor, KG_TexturedVertex* v, uint16_t* anIndex,
                              int aBaseVertex, int* anIndexCountOut) const
{
  const KG_Prefab& p = myPrefabs.GetBuffer()[aCommand.myPrefabId];
  const float W = myScreenWidth;
  const float H = myScreenHeight;
  const bool s = myPixelSnapFlag;
  const float X0 = aCommand.myRect[0] * W;
  const float Y0 = aCommand.myRect[1] * H;
  const float X1 = aCommand.myRect[2] * W;
  const float Y1 = aCommand.myRect[3] * H;
  const float tx0 = p.myX;
  const float ty0 = p.myY;
  const float tx1 = p.myX + p.myWidth;
  const float ty1 = p.myY + p.myHeight;
  const uint16_t b = uint16_t(aBaseVertex);
  if (p.mySingleQuad)
  {
    v[0] = locTextured(locGrid(X0, s), locGrid(Y0, s), aColor, tx0, ty0);
    v[1] = locTextured(locGrid(X1, s), locGrid(Y0, s), aColor, tx1, ty0);
    v[2] = locTextured(locGrid(X0, s), locGrid(Y1, s), aColor, tx0, ty1);
    v[3] = locTextured(locGrid(X1, s), locGrid(Y1, s), aColor, tx1, ty1);
    // The corners are numbered upper left, upper right, lower left, lower right; both triangles
    // share the diagonal from 0 to 3.
    const uint16_t locQuad[6] = {0, 3, 1, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
      anIndex[i] = uint16_t(b + locQuad[i]);
    *anIndexCountOut = 6;
    return 4;
  }
  // Borders are fractions of the skin texture, so multiplying by its size gives pixels: a left
  // border of 0.03125 in a texture 512 wide is 16 pixels, and with X0 at 100 the inner line lies
  // at 116.
  const float IL = X0 + p.myLeft * mySkinTextureWidth;
  float IR = X1 - p.myRight * mySkinTextureWidth;
  const float IT = Y0 + p.myTop * mySkinTextureHeight;
  float IB = Y1 - p.myBottom * mySkinTextureHeight;
  // Borders wider than the rectangle: the far inner line goes to the middle.
  if (IL > IR)
    IR = (X1 - X0) / 2 + X0;
  if (IT > IB)
    IB = (Y1 - Y0) / 2 + Y0;
  const float xs[4] = {locGrid(X0, s), locGrid(IL, s), locGrid(IR, s), locGrid(X1, s)};
  const float ys[4] = {locGrid(Y0, s), locGrid(IT, s), locGrid(IB, s), locGrid(Y1, s)};
  // The texture lines do not depend on the rectangle's size; a wider rectangle only stretches the
  // span between us[1] and us[2].
  const float us[4] = {tx0, tx0 + p.myLeft, tx1 - p.myRight, tx1};
  const float vs[4] = {ty0, ty0 + p.myTop, ty1 - p.myBottom, ty1};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      v[4 * row + col] = locTextured(xs[col], ys[row], aColor, us[col], vs[row]);
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
    {
      // k is the cell's upper left vertex, k + 1 its right neighbour, k + 4 the one below and k +
      // 5 the opposite corner. With base 32, row 1 and column 2 give 38, 39, 42 and 43.
      const uint16_t k = uint16_t(b + 4 * row + col);
      const uint16_t locCell[6] = {k, uint16_t(k + 5), uint16_t(k + 1), uint16_t(k + 4), uint16_t(k + 5), k};
      for (uint16_t i : locCell)
        anIndex[n++] = i;
    }
  *anIndexCountOut = n;
  return 16;
}

// ---- Bitmaps -------------------------------------------------------------------------------------------

void KG_GuiDrawer::RenderVideo(const KG_CacheData& aCachedVideo)
{
  KC_ASSERT_TEXT(aCachedVideo.myType == KG_CacheData::VIDEO, "aCachedVideo.myType == KG_CacheData::VIDEO");
  KC_ASSERT_TEXT(aCachedVideo.myVideoId < myVideos.Count(), "aCachedVideo.myVideoId < myVideos.Count()");
  if (aCachedVideo.myVideoId < 0 || aCachedVideo.myVideoId >= myVideos.Count() || !myVideos[aCachedVideo.myVideoId])
    return;
  KG_BinkMovie* m = myVideos[aCachedVideo.myVideoId]->myMovie;
  if (!m)
    return;
  // The movie gets its whole setting anew with each command. Flag 0 is the aspect choice and flag
  // 1 the pause, in the order DrawVideo stores them.
  m->SetRect(aCachedVideo.myRect, aCachedVideo.myVideoFlags[0] != 0);
  m->SetPaused(aCachedVideo.myVideoFlags[1] != 0);
  m->SetVolume(aCachedVideo.myVolume);
  m->Render(false);
  // The movie drew through its own view: the drawer's is current again.
  myView->MakeCurrent();
}

// Draws one model in its own viewport: camera, depth clear, object matrix and colour, clip, then
// the object itself. The object belongs to myModels and may appear in several commands, so its
// matrix and colour are written anew each time.
void KG_GuiDrawer::RenderModel(const KG_CacheData& aCachedModel)
{
  KC_ASSERT_TEXT(aCachedModel.myType == KG_CacheData::MODEL, "aCachedModel.myType == KG_CacheData::MODEL");
  if (aCachedModel.myPlacementIndex < 0 || aCachedModel.myPlacementIndex >= myModelPlacements.Count())
    return;
  const KG_ModelPlacement& p = myModelPlacements[aCachedModel.myPlacementIndex];
  KC_ASSERT_TEXT(p.myModelId < myModels.Count(), "modelData.myModelId < myModels.Count()");
  if (p.myModelId < 0 || p.myModelId >= myModels.Count() || !myModels[p.myModelId] || !myModels[p.myModelId]->myObject)
    return;
  KR_Render* r = KR_Render::GetInstance();
  KR_MainObject* o = myModels[p.myModelId]->myObject;
  const float W = float(locBackBufferWidth());
  const float H = float(locBackBufferHeight());
  const float* R = aCachedModel.myRect;
  KR_Camera& locCamera = myView->myCamera;
  // Corners rounded to the nearest pixel: fractions such as 64 / 768 are a
  // hair below the pixel they stand for, and truncated they would move and
  // shrink the viewport by a pixel.
  const int locX0 = int(std::lround(R[0] * W)), locY0 = int(std::lround(R[1] * H));
  // The size is the difference of two rounded edges, so neighbouring rectangles meet without a
  // gap. At width 1024, edges 0.1 and 0.2 round to 102 and 205, giving 103 pixels; rounding the
  // width by itself would give 102.
  const KR_Rect locViewport = {locX0, locY0, int(std::lround(R[2] * W)) - locX0, int(std::lround(R[3] * H)) - locY0};
  locCamera.SetViewport(locViewport.myX, locViewport.myY, locViewport.myWidth, locViewport.myHeight, 0.0f);
  // Heading 0 and the placement's pitch (about the camera's x axis).
  const float cp = std::cos(p.myPitch), sp = std::sin(p.myPitch);
  const float locCameraAxes[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cp, sp}, {0.0f, -sp, cp}};
  for (int locRow = 0; locRow < 3; ++locRow)
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      locCamera.myMatrix(locRow, locColumn) = locCameraAxes[locRow][locColumn];
  locCamera.SetFovClamped(p.myFov);
  myView->myAmbientColor = p.myAmbientColor;
  myView->MakeCurrent();
  // Cleared inside this viewport only, so depth left by earlier drawing cannot hide the model
  // while the picture beneath it stays visible.
  r->Clear(&locViewport, CLEAR_DEPTH_AND_STENCIL, 0, 1.0f, 127);
  float locAxes[3][3];
  if (p.myOrientationFlag)
    KG_UnpackOrientation(p.myOrientation, locAxes);
  else
  {
    const float ch = std::cos(p.myHeading), sh = std::sin(p.myHeading);
    // A turn about the y axis; heading 0 gives the identity.
    const float locHeading[3][3] = {{ch, 0.0f, -sh}, {0.0f, 1.0f, 0.0f}, {sh, 0.0f, ch}};
    memcpy(locAxes, locHeading, sizeof(locAxes));
  }
  for (int locRow = 0; locRow < 3; ++locRow)
  {
    for (int locColumn = 0; locColumn < 3; ++locColumn)
      o->myMatrix(locRow, locColumn) = locAxes[locRow][locColumn];
    o->myMatrix(locRow, 3) = 0.0f;
    // The position goes into the fourth row, not the fourth column: the rows of this matrix are
    // the object's axes.
    o->myMatrix(3, locRow) = p.myPosition[locRow];
  }
  o->myMatrix(3, 3) = 1.0f;
  o->myColor = aCachedModel.myColor;
  o->SetColor(aCachedModel.myColor, -1);
  // Comes after the matrix and colour are set, so that the update works on this placement and not
  // on the previous one.
  o->Update(1);
  const float* C = aCachedModel.myClip;
  // Four zeros mean that no clip was given, which is how a zeroed command arrives when DrawModel
  // gets a null aClip.
  const bool locNoClip = C[0] == 0.0f && C[1] == 0.0f && C[2] == 0.0f && C[3] == 0.0f;
  const bool locScissor = C[2] > C[0];
  if (locScissor)
  {
    const int locClipX = int(std::lround(C[0] * W)), locClipY = int(std::lround(C[1] * H));
    r->SetScissor(true, locClipX, locClipY, int(std::lround(C[2] * W)) - locClipX, int(std::lround(C[3] * H)) - locClipY);
  }
  // A clip that was given but has no area hides the model completely: {0.5, 0.5, 0.5, 0.9} is
  // neither all zero nor wider than nothing, so Render is not called.
  if (locNoClip || (C[2] > C[0] && C[3] > C[1]))
    o->Render(KR_MainObject::RENDER_OPAQUE | KR_MainObject::RENDER_TRANSLUCENT | KR_MainObject::RENDER_EMITTERS);
  // Ending the frame before the scissor goes off keeps anything EndFrame still draws inside the
  // clip. The new frame below is for the commands that follow.
  myView->EndFrame(true);
  if (locScissor)
    r->SetScissor(false, 0, 0, 0, 0);
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
}

// myRect has two layouts here. With an all-zero clip it holds position, width and height, as
// DrawBitmap stores them; with a clip it holds two corners, as DrawBitmapClipped does.
void KG_GuiDrawer::RenderBitmap(const KG_CacheData& c)
{
  if (c.myBitmapId < 0 || c.myBitmapId >= myBitmaps.Count() || !myBitmaps[c.myBitmapId])
    return;
  KR_Bitmap* b = myBitmaps[c.myBitmapId];
  // The colour is kept on the shared bitmap, so it must be set for each command before drawing.
  b->myColor = c.myColor;
  const float W = myScreenWidth;
  const float H = myScreenHeight;
  const float r = c.myRotation;
  const float bw = float(b->GetWidth());
  const float bh = float(b->GetHeight());
  const bool locClipped = c.myClip[0] != 0.0f || c.myClip[1] != 0.0f || c.myClip[2] != 0.0f || c.myClip[3] != 0.0f;
  if (!locClipped)
  {
    // A negative width asks for the bitmap's own size in pixels, at the given position; this form
    // is drawn only without rotation.
    if (c.myRect[2] < 0.0f)
    {
      if (r == 0.0f)
        b->Render(c.myRect[0] * W, c.myRect[1] * H, bw, bh, 0.0f, 0.0f, bw, bh, false);
    }
    else if (r != 0.0f)
      b->RenderRotated(r, c.myRect[0] * W, c.myRect[1] * H, c.myRect[2] * W, c.myRect[3] * H, 0.0f, 0.0f, bw, bh);
    else
      b->Render(c.myRect[0] * W, c.myRect[1] * H, c.myRect[2] * W, c.myRect[3] * H, 0.0f, 0.0f, bw, bh, false);
    return;
  }
  // The cut below works on upright rectangles, so a clipped bitmap with a rotation is not drawn.
  if (r != 0.0f)
    return;
  const float x0 = c.myRect[0] > c.myClip[0] ? c.myRect[0] : c.myClip[0];
  const float y0 = c.myRect[1] > c.myClip[1] ? c.myRect[1] : c.myClip[1];
  const float x1 = c.myRect[2] < c.myClip[2] ? c.myRect[2] : c.myClip[2];
  const float y1 = c.myRect[3] < c.myClip[3] ? c.myRect[3] : c.myClip[3];
  const float rw = c.myRect[2] - c.myRect[0];
  const float rh = c.myRect[3] - c.myRect[1];
  // Leaves when rectangle and clip do not overlap, and keeps the divisions by rw and rh away from
  // zero.
  if (!(x1 > x0) || !(y1 > y0) || !(rw > 0.0f) || !(rh > 0.0f))
    return;
  // The visible share of the rectangle picks the same share of the bitmap. For a bitmap 64 wide on
  // 0.2 to 0.6, clipped from 0.3 on, sx is 0.1 / 0.4 * 64 = 16 and sw is 48.
  const float sx = (x0 - c.myRect[0]) / rw * bw;
  const float sy = (y0 - c.myRect[1]) / rh * bh;
  const float sw = (x1 - x0) / rw * bw;
  const float sh = (y1 - y0) / rh * bh;
  b->Render(x0 * W, y0 * H, (x1 - x0) * W, (y1 - y0) * H, sx, sy, sw, sh, false);
}

// ---- Lines ---------------------------------------------------------------------------------------------

void KG_GuiDrawer::RenderLine(const KG_CacheData& c)
{
  // Builds the line as three quads in a row: a cap one pixel long at each end and the stretched
  // middle, so the ends of the texture are not drawn out with the length.
  KR_Render* r = KR_Render::GetInstance();
  const float W = myScreenWidth;
  const float H = myScreenHeight;
  const float p0x = c.myRect[0] * W, p0y = c.myRect[1] * H;
  const float p1x = c.myRect[2] * W, p1y = c.myRect[3] * H;
  float dx = p1x - p0x, dy = p1y - p0y;
  const float locLength = sqrtf(dx * dx + dy * dy);
  // A line of no length keeps the direction (0, 0): nothing is divided by zero and the eight
  // vertices fall on one point.
  if (locLength > 0.0f)
  {
    dx /= locLength;
    dy /= locLength;
  }
  const float nx = c.myWidth * 0.5f * dy;
  const float ny = c.myWidth * 0.5f * -dx;
  const uint32_t k = c.myColor;
  const KG_TexturedVertex v[8] = {
    locTextured(p0x - nx, p0y - ny, k, 0.0f, 1.0f),           locTextured(p0x - nx + dx, p0y - ny + dy, k, 0.0f, 0.75f),
    locTextured(p1x - nx - dx, p1y - ny - dy, k, 0.0f, 0.25f), locTextured(p1x - nx, p1y - ny, k, 0.0f, 0.0f),
    locTextured(p1x + nx, p1y + ny, k, 1.0f, 0.0f),           locTextured(p1x + nx - dx, p1y + ny - dy, k, 1.0f, 0.25f),
    locTextured(p0x + nx + dx, p0y + ny + dy, k, 1.0f, 0.75f), locTextured(p0x + nx, p0y + ny, k, 1.0f, 1.0f)};
  // Vertices 0 to 3 run along one side and 4 to 7 come back along the other, so the facing pairs
  // are 0-7, 1-6, 2-5 and 3-4.
  static const uint16_t locIndices[18] = {0, 7, 1, 7, 6, 1, 1, 6, 2, 6, 5, 2, 2, 5, 3, 5, 4, 3};
  // If the buffers cannot be filled, this line alone is left out and the frame goes on.
  if (!r->FillDynamicVertexAndIndexBuffer(v, 8, int(sizeof(KG_TexturedVertex)), locIndices, 18, nullptr))
    return;
  r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 8, 6, 8);
}

void KG_GuiDrawer::RenderDashedLine(const KG_CacheData& c)
{
  KR_Render* r = KR_Render::GetInstance();
  const float W = myScreenWidth;
  const float H = myScreenHeight;
  const float p0x = c.myRect[0] * W, p0y = c.myRect[1] * H;
  float dx = c.myRect[2] * W - p0x, dy = c.myRect[3] * H - p0y;
  const float L2 = dx * dx + dy * dy;
  const float L = sqrtf(L2);
  if (L2 < 0.1f || L < 1.0f)
    return;
  const float locDash = c.myDashLength;
  KC_ASSERT_TEXT(locDash > -10000.0f, "aLineData.myDashLength > -10000.0f");
  KC_ASSERT_TEXT(locDash < 10000.0f, "aLineData.myDashLength < 10000.0f");
  // Also stops a NaN or huge length before it is converted to int.
  if (!(locDash > -10000.0f && locDash < 10000.0f))
    return;
  // One period is a dash and a gap of the same length, cut to whole pixels; a dash below half a
  // pixel gives 0 and draws nothing.
  const int p = int(2.0f * locDash);
  if (p < 1)
    return;
  // Only whole periods are drawn. A line of 100 pixels with dashes of 6 has the period 12 and 8
  // dashes, the last from 84 to 90.
  int m = int(L) / p;
  if (m < 1)
    return;
  // The two arrays on the stack hold MAX_DASHES dashes and no more.
  if (m > MAX_DASHES)
    m = MAX_DASHES;
  dx /= L;
  dy /= L;
  const float nx = c.myWidth * 0.5f * dy;
  const float ny = c.myWidth * 0.5f * -dx;
  KG_TexturedVertex v[MAX_DASHES * 4];
  uint16_t locIndices[MAX_DASHES * 6];
  for (int i = 0; i < m; ++i)
  {
    const float sx = p0x + 2.0f * locDash * float(i) * dx, sy = p0y + 2.0f * locDash * float(i) * dy;
    const float ex = sx + locDash * dx, ey = sy + locDash * dy;
    KG_TexturedVertex* q = v + 4 * i;
    q[0] = locTextured(locCentre(sx - nx), sy - ny, c.myColor, 0.0f, 0.0f);
    q[1] = locTextured(locCentre(ex - nx), ey - ny, c.myColor, 1.0f, 0.0f);
    q[2] = locTextured(locCentre(ex + nx), ey + ny, c.myColor, 1.0f, 1.0f);
    q[3] = locTextured(locCentre(sx + nx), sy + ny, c.myColor, 0.0f, 1.0f);
    const uint16_t b = uint16_t(4 * i);
    const uint16_t locQuad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    memcpy(locIndices + 6 * i, locQuad, sizeof(locQuad));
  }
  if (!r->FillDynamicVertexAndIndexBuffer(v, 4 * m, int(sizeof(KG_TexturedVertex)), locIndices, 6 * m, nullptr))
    return;
  r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 4 * m, 2 * m, 4 * m);
}

// ---- Arcs and rectangles -------------------------------------------------------------------------------

void KG_GuiDrawer::RenderArc(const KG_CacheData& c)
{
  // Draws the arc as a strip between an inner and an outer edge, with a pair of vertices at each
  // sampled angle.
  KR_Render* r = KR_Render::GetInstance();
  const float W = myScreenWidth;
  const float H = myScreenHeight;
  // About a sixty-third of a full turn, in radians.
  const float locStep = 0.0997331f;
  float locAngles[ARC_SAMPLES];
  int n = 0;
  // Leaves one slot free for the end angle that is added after the loop.
  for (; n < ARC_SAMPLES - 1; ++n)
  {
    const float a = c.myStartAngle + locStep * float(n);
    if (!(a < c.myEndAngle))
      break;
    locAngles[n] = a;
  }
  // The exact end closes the list, so the last segment may be shorter than the rest. From 0 to
  // 0.25 the angles are 0, 0.0997, 0.1995 and 0.25: 8 vertices and 6 triangles.
  locAngles[n++] = c.myEndAngle;
  if (n < 2)
    return;
  KG_ColoredVertex v[2 * ARC_SAMPLES];
  // myWidth is the radius here, and the thickness is split evenly to both sides of it.
  const float locInner = c.myWidth - c.myThickness * 0.5f;
  const float locOuter = c.myWidth + c.myThickness * 0.5f;
  for (int j = 0; j < n; ++j)
  {
    const float s = sinf(locAngles[j]);
    const float k = cosf(locAngles[j]);
    // The radius is a fraction of the screen width; W / H corrects the vertical part so that
    // circles stay round. At 1600 by 900, a radius of 0.1 is 160 pixels both ways. Angle 0 points
    // towards greater y.
    v[2 * j] = {(locInner * s + c.myRect[0]) * W, (locInner * k * (W / H) + c.myRect[1]) * H, 0.5f, 1.0f, c.myColor};
    v[2 * j + 1] = {(locOuter * s + c.myRect[0]) * W, (locOuter * k * (W / H) + c.myRect[1]) * H, 0.5f, 1.0f,
                    c.myColor};
  }
  uint16_t locIndices[6 * (ARC_SAMPLES - 1)];
  for (int j = 0; j + 1 < n; ++j)
  {
    const uint16_t b = uint16_t(2 * j);
    const uint16_t locPair[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
    memcpy(locIndices + 6 * j, locPair, sizeof(locPair));
  }
  if (!r->FillDynamicVertexAndIndexBuffer(v, 2 * n, int(sizeof(KG_ColoredVertex)), locIndices, 6 * (n - 1), nullptr))
    return;
  r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 2 * n, 2 * (n - 1), 2 * n);
}

// Fill and border are drawn separately, each only if its colour has some alpha.
void KG_GuiDrawer::RenderRect(const KG_CacheData& c)
{
  KR_Render* r = KR_Render::GetInstance();
  const bool locFill = (c.myColor >> 24) != 0;
  const bool locBorder = (c.myBorderColor >> 24) != 0;
  if (!locFill && !locBorder)
    return;
  const float W = myScreenWidth;
  const float H = myScreenHeight;
  // Edges go to pixel centres: 100.3 becomes int(100.8) - 0.5 = 99.5.
  const float X0 = locCentre(c.myRect[0] * W), Y0 = locCentre(c.myRect[1] * H);
  const float X1 = locCentre(c.myRect[2] * W), Y1 = locCentre(c.myRect[3] * H);
  if (locFill)
  {
    const KG_ColoredVertex v[4] = {{X0, Y1, 0.5f, 1.0f, c.myColor},
                                   {X0, Y0, 0.5f, 1.0f, c.myColor},
                                   {X1, Y0, 0.5f, 1.0f, c.myColor},
                                   {X1, Y1, 0.5f, 1.0f, c.myColor}};
    static const uint16_t locIndices[6] = {0, 3, 1, 3, 2, 1};
    if (r->FillDynamicVertexAndIndexBuffer(v, 4, int(sizeof(KG_ColoredVertex)), locIndices, 6, nullptr))
      r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 4, 2, 4);
  }
  if (locBorder)
  {
    // The border straddles the edge, half of its width outside and half inside. It is drawn after
    // the fill, so its inner half covers the fill's rim.
    const float h = c.myWidth * 0.5f;
    const uint32_t k = c.myBorderColor;
    const KG_ColoredVertex v[8] = {{X0 - h, Y1 + h, 0.49f, 1.0f, k}, {X0 - h, Y0 - h, 0.49f, 1.0f, k},
                                   {X1 + h, Y0 - h, 0.49f, 1.0f, k}, {X1 + h, Y1 + h, 0.49f, 1.0f, k},
                                   {X0 + h, Y1 - h, 0.49f, 1.0f, k}, {X0 + h, Y0 + h, 0.49f, 1.0f, k},
                                   {X1 - h, Y0 + h, 0.49f, 1.0f, k}, {X1 - h, Y1 - h, 0.49f, 1.0f, k}};
    // Eight triangles between the outer ring 0 to 3 and the inner ring 4 to 7; the middle is left
    // open so that the fill shows.
    static const uint16_t locIndices[24] = {4, 1, 0, 5, 1, 4, 5, 2, 1, 6, 2, 5, 6, 7, 2, 7, 3, 2, 0, 3, 7, 7, 4, 0};
    if (r->FillDynamicVertexAndIndexBuffer(v, 8, int(sizeof(KG_ColoredVertex)), locIndices, 24, nullptr))
      r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 8, 8, 8);
  }
}
