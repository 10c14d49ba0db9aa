/*
 * Draws the world's extra passes: the scene mirrored in the water, the depth of queued void
 * polygons, and heat haze distortions that sample a copy of the back buffer. The reflection
 * borrows the world's own cameras, views and visible lists, so it saves the cameras first and puts
 * them back at the end. Void and distortion polygons arrive in static queues that other drawing
 * fills; each pass turns the records into dynamic vertex and index buffers and then empties its
 * queue. The passes share the renderer's states and the static current transform, which they reset
 * after drawing.
 */
#include "sy3d_worldpasses.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_camera.h"
#include "kr_light.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_customshaders.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_rep.h"
#include "sy3d_render.h"
#include "sy3d_world.h"
#include "sy3d_worldhooks.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>

void SY3D_World_BuildViewMatrices(KR_View& aView);

// Zeroed at the start of each reflection pass, so the counters describe the latest one.
SY3D_WorldPasses::ReflectionCullStats SY3D_WorldPasses::ourReflectionCullStats = {0, 0, 0, 0};
// Is 1 while RenderReflectionScene runs and goes back to its former value afterwards.
unsigned char SY3D_WorldPasses::ourReflectionPass = 0;
// The main camera's matrix after mirroring, kept here because the view itself gets its unmirrored
// camera back.
KC_Matrix44 SY3D_WorldPasses::ourLastReflectionCamera = KC_Matrix44::Identity();
bool SY3D_WorldPasses::ourHeatHazeEnabled = true;
// Texels and number of copies the last heat haze copy took from the back buffer.
int SY3D_WorldPasses::ourHeatHazeArea = 0;
int SY3D_WorldPasses::ourHeatHazeCopies = 0;
// The target RenderReflectionScene binds again once the reflection is drawn.
KR_Texture* SY3D_WorldPasses::ourSceneTarget = nullptr;

namespace
{
  // Void polygon batches: 16-byte vertices (position, colour).
  struct VoidVertex
  {
    float myX, myY, myZ;
    uint32_t myColor;
  };
  static_assert(sizeof(VoidVertex) == 16, "void vertices are 16 bytes");
  // The flush limits leave room for one more polygon of the largest accepted size. A batch holds
  // at most 3000 vertices and 6000 indices before an append, and a polygon adds at most 999 and
  // 1999, which gives 3999 and 7999. Change these four numbers together with the limits in
  // locBatchVoidPolygon.
  const int locVoidBatchVerts = 4000;
  const int locVoidBatchInds = 8000;
  const int locVoidFlushVerts = 3000;
  const int locVoidFlushInds = 6000;

  // Distortion vertices: position, colour, two texture coordinate pairs.
  struct DistortVertex
  {
    float myX, myY, myZ;
    uint32_t myColor;
    float myU0, myV0, myU1, myV1;
  };
  static_assert(sizeof(DistortVertex) == 32, "distortion vertices are 32 bytes");

  // Zero gives 0, not 1, so a plane normal without an x or y part adds nothing to the corner point
  // in SetObliqueClipPlane.
  float locSign(float aValue)
  {
    return aValue > 0.0f ? 1.0f : (aValue < 0.0f ? -1.0f : 0.0f);
  }

  int64_t locArea(const SY3D_DistortionRects::Rect& r)
  {
    return int64_t(r.myX1 - r.myX0) * int64_t(r.myY1 - r.myY0);
  }

  // Equal rectangles contain each other, so adding a duplicate leaves the list as it was.
  bool locContains(const SY3D_DistortionRects::Rect& anOuter, const SY3D_DistortionRects::Rect& anInner)
  {
    return anOuter.myX0 <= anInner.myX0 && anOuter.myY0 <= anInner.myY0 && anOuter.myX1 >= anInner.myX1 &&
           anOuter.myY1 >= anInner.myY1;
  }

  bool locOverlap(const SY3D_DistortionRects::Rect& a, const SY3D_DistortionRects::Rect& b)
  {
    // Touching edges do not overlap (x1 and y1 are exclusive).
    return !(a.myX1 <= b.myX0 || b.myX1 <= a.myX0 || a.myY1 <= b.myY0 || b.myY1 <= a.myY0);
  }

  // One set shared by all callers, built on first use. RenderDistortions clears it before filling
  // it again.
  SY3D_DistortionRects& locRects()
  {
    static SY3D_DistortionRects ourRects;
    return ourRects;
  }

  KC_Vector3f locCameraPosition(const KR_Camera& aCamera)
  {
    return aCamera.myMatrix.GetTranslation();
  }
}

// ---- Distortion rectangles ------------------------------------------------------------------------

SY3D_DistortionRects::SY3D_DistortionRects() : myRects(16, 16, false), myWidth(0), myHeight(0)
{
}

// Call this before Add, which clips to this size; with the initial size of 0 by 0 each rectangle
// would be clipped away.
void SY3D_DistortionRects::SetTextureSize(int aWidth, int aHeight)
{
  myWidth = aWidth;
  myHeight = aHeight;
}

// Keeps the list short by clipping the new rectangle, dropping it when an old one covers it,
// removing old ones it covers, and merging it with close neighbours.
void SY3D_DistortionRects::Add(int anX0, int anY0, int anX1, int anY1)
{
  Rect n = {anX0 < 0 ? 0 : anX0, anY0 < 0 ? 0 : anY0, anX1 > myWidth ? myWidth : anX1, anY1 > myHeight ? myHeight : anY1};
  // Rectangles wholly outside the texture, or given with swapped or equal corners, end here.
  if (n.myX0 >= n.myX1 || n.myY0 >= n.myY1)
    return;
  for (int i = myRects.Count() - 1; i >= 0; --i)
    if (locContains(myRects[i], n))
      return;
  // Walking down from the end means a removal does not disturb the indices still to be visited.
  for (int i = myRects.Count() - 1; i >= 0; --i)
    if (locContains(n, myRects[i]))
      myRects.RemoveCyclicAtIndex(i);
  // The new rectangle grows as it absorbs others, and the later comparisons use the grown one.
  // Entries already passed are not compared again.
  for (int i = myRects.Count() - 1; i >= 0; --i)
  {
    const Rect s = myRects[i];
    const Rect u = {n.myX0 < s.myX0 ? n.myX0 : s.myX0, n.myY0 < s.myY0 ? n.myY0 : s.myY0,
                    n.myX1 > s.myX1 ? n.myX1 : s.myX1, n.myY1 > s.myY1 ? n.myY1 : s.myY1};
    // Two separate rectangles merge when their union wastes less than MERGE_SLACK texels. For
    // example, 10 by 10 squares at x 0 and x 12 have a union of 22 x 10 = 220 against 200 apart,
    // so they merge when the slack is above 20.
    if (locOverlap(n, s) || locArea(u) < locArea(s) + locArea(n) + MERGE_SLACK)
    {
      n = u;
      myRects.RemoveCyclicAtIndex(i);
    }
  }
  myRects.Add(n);
}

SY3D_DistortionRects& SY3D_WorldPasses::GetDistortionRects()
{
  return locRects();
}

// ---- The water reflection ---------------------------------------------------------------------------

void SY3D_WorldPasses::SetObliqueClipPlane(const KC_Matrix44& V, KC_Matrix44& P, float aWaterLevel)
{
  // The world's up axis in view space is the plane normal; a point of the
  // plane gives its distance.
  const float nx = V(1, 0), ny = V(1, 1), nz = V(1, 2);
  // The plane distance comes from a point at the water level, so the view matrix must already be
  // that of the mirrored camera.
  const KC_Vector3f p = V.TransformPoint(KC_Vector3f(0.0f, aWaterLevel, 0.0f));
  const float d = -(nx * p.x + ny * p.y + nz * p.z);
  // The view space point (qx, qy, 1, qw) is the corner of the far plane on the side the normal
  // points to. With a usual perspective matrix qw comes out as 1 / far. P must not hold a
  // projection offset yet, as this inverse ignores one.
  const float qx = locSign(nx) / P(0, 0);
  const float qy = locSign(ny) / P(1, 1);
  const float qw = (1.0f - P(2, 2)) / P(3, 2);
  // Scales the plane so that the far corner gets depth 1 after the divide.
  const float k = 1.0f / (nx * qx + ny * qy + nz + d * qw);
  // The scaled plane replaces the depth column, so points on the water get depth 0 and points
  // below it a negative depth, which the near plane clips. With normal (0, 1, 0), d = -2 and k =
  // 1, view heights 3, 2 and 1 give 1, 0 and -1.
  P(0, 2) = k * nx;
  P(1, 2) = k * ny;
  P(2, 2) = k * nz;
  P(3, 2) = k * d;
}

// Reflects the camera's position and its right and forward axes in the horizontal plane at the
// water level, then rebuilds up from those two.
void SY3D_WorldPasses::MirrorCamera(KR_Camera& aCamera, float aWaterLevel)
{
  KC_Matrix44& m = aCamera.myMatrix;
  // A camera at height 10 over water at 3 moves to 2 x 3 - 10 = -4.
  m(3, 1) = 2.0f * aWaterLevel - m(3, 1);
  m(0, 1) = -m(0, 1);
  m(2, 1) = -m(2, 1);
  // up = forward x right
  const KC_Vector3f r(m(0, 0), m(0, 1), m(0, 2));
  // Negating y in all three axes would turn the matrix into a mirroring one and reverse the
  // winding of triangles. The cross product keeps it a rotation: right (1, 0, 0) and mirrored
  // forward (0, 0.6, 0.8) give up (0, 0.8, -0.6).
  const KC_Vector3f f(m(2, 0), m(2, 1), m(2, 2));
  m(1, 0) = f.y * r.z - f.z * r.y;
  m(1, 1) = f.z * r.x - f.x * r.z;
  m(1, 2) = f.x * r.y - f.y * r.x;
}

// Drops objects on high ground, which hides their reflection, unless they stand far enough above
// it. With scale 1, ground 20, radius 3 and water 5, an object at height 20 is culled (20 > 18)
// and one at 25 is kept (20 < 23). Ground of 7 or lower never culls.
bool SY3D_WorldPasses::IsReflectionCulled(float aGroundHeight, float aRadius, float aPositionY, float aWaterLevel,
                                          float aScale)
{
  return aGroundHeight > 7.0f && aScale * aGroundHeight > aRadius + aPositionY - aWaterLevel;
}

namespace
{
  // The reflection projection of a camera: the aspect of the unmirrored
  // view, the oblique clip (main view only), the camera's scale and offset.
  void locReflectionProjection(KR_View& aView, float aSavedW, float aSavedH, bool anObliqueFlag, float aWaterLevel)
  {
    KR_Camera& c = aView.myCamera;
    KC_Matrix44 P = c.myRenderProjection;
    // Height over width of the unmirrored view, as the camera's viewport now has the target's
    // size. A view without width counts as 4:3.
    const float locRatio = aSavedW > 0.0f ? aSavedH / aSavedW : 0.75f;
    // A 1600 x 900 view has ratio 0.5625, so the vertical scale grows by 0.75 / 0.5625 = 1.333; a
    // 4:3 view leaves it unchanged.
    P(1, 1) = P(1, 1) / locRatio * 0.75f;
    // The clip plane has to go in before the scale and offset below, because it inverts the plain
    // x and y terms. The later steps leave the depth column alone.
    if (anObliqueFlag)
      SY3D_WorldPasses::SetObliqueClipPlane(aView.myViewMatrix, P, aWaterLevel);
    P(0, 0) *= c.myProjectionScaleX;
    P(1, 1) *= c.myProjectionScaleY;
    // A translation applied after the projection is multiplied by w, so after the divide it shifts
    // the whole image by a constant amount.
    KC_Matrix44 T = KC_Matrix44::Identity();
    T(3, 0) = c.myProjectionOffsetX;
    T(3, 1) = -(c.myProjectionOffsetY * locRatio);
    c.myRenderProjection = P * T;
  }

  float locGroundHeight(const SYCO_Map* aMap, const KC_Vector3f& aPosition)
  {
    // Without a map the height is 0, which IsReflectionCulled never culls.
    return aMap ? aMap->GetY(aPosition.x, aPosition.z, false, false) : 0.0f;
  }
}

namespace
{
  // What one reflection pass hands between its steps.
  struct ReflectionFrame
  {
    SY3D_World& myWorld;
    const SYCO_Map* myMap;
    float myWater;
    bool myCull;    // the extra reflection culling
    uint32_t myMask; // the pass mask the mirrored objects draw with
  };

  // The main and sky cameras mirrored in the water, onto the target.
  void locMirrorReflectionCameras(SY3D_World& w, int aWidth, int aHeight, float aWater)
  {
    // Each view gets the target's viewport, then the mirrored matrix, then its projection and view
    // matrices. The view matrices come last because they are built from the mirrored camera, and
    // the clip plane is derived from them.
    for (KR_View* v : {w.myView, w.mySkyView})
    {
      v->myCamera.SetViewport(0, 0, aWidth, aHeight, -1.0f);
      SY3D_WorldPasses::MirrorCamera(v->myCamera, aWater);
      v->myCamera.UpdateProjection(-1.0f);
      SY3D_World_BuildViewMatrices(*v);
    }
    SY3D_WorldPasses::ourLastReflectionCamera = w.myView->myCamera.myMatrix;
  }

  // The target cleared and both views' frames begun.
  void locBeginReflectionFrames(SY3D_World& w, KR_Render& aRender, KR_Texture* aTarget, int aWidth, int aHeight)
  {
    aRender.SetRenderTarget(aTarget, true, 0);
    w.mySkyView->BeginFrame(false, 0);
    const KR_Rect locRect = {0, 0, aWidth, aHeight};
    aRender.Clear(&locRect, 7, 0xFF444444u, 1.0f, 0);
    // The hook positions the sky while the sky view is current. A world without hooks leaves this
    // step out.
    w.mySkyView->MakeCurrent();
    if (w.GetHooks())
      w.GetHooks()->PositionSky();
    w.myView->BeginFrame(false, 0);
  }

  // Whether the extra culling drops a rep from the reflection; counted when it does.
  bool locReflectionCulled(const ReflectionFrame& f, SY3D_Rep* aRep, int& aCounter)
  {
    if (!f.myCull)
      return false;
    const KC_Vector3f p = aRep->GetPosition();
    if (!SY3D_WorldPasses::IsReflectionCulled(locGroundHeight(f.myMap, p), aRep->GetRadius(), p.y, f.myWater,
                                              f.myWorld.myExtraReflectionCullingScale))
      return false;
    // Callers test IsShown and IsInView first, so the counters hold only reps that this culling
    // alone removed.
    ++aCounter;
    return true;
  }

  // Brings the main object up to date now and leaves the drawing to locRenderReflectionCollected.
  // A rep without a main object is still handed on; the drawing loop skips it.
  void locTakeReflectionRep(SY3D_World& w, SY3D_Rep* aRep)
  {
    if (aRep->myMainObject)
      aRep->myMainObject->Update(0);
    w.AddVisibleProp(aRep);
  }

  // Collect what the water mirrors.
  void locCollectReflectionReps(const ReflectionFrame& f, bool aUnitsFlag, bool aPropsFlag)
  {
    SY3D_World& w = f.myWorld;
    SY3D_WorldPasses::ReflectionCullStats& locStats = SY3D_WorldPasses::ourReflectionCullStats;
    // Units need the graphics option and the world's own switch, and megamap mode leaves them out
    // altogether.
    if (aUnitsFlag && w.myRenderUnits && !w.myMegamapMode)
      for (int i = 0; i < w.myUnits.Count(); ++i)
      {
        SY3D_Rep* r = w.myUnits[i];
        if (r->IsShown() && r->IsInView() && !locReflectionCulled(f, r, locStats.myUnits))
          locTakeReflectionRep(w, r);
      }
    // In megamap mode only reps flagged for it pass; otherwise being shown is enough.
    auto locMegamapFilter = [&](SY3D_Rep* r) {
      return r->IsShown() && (!w.myMegamapMode || (r->myFlags & SY3D_Rep::FLAG_MEGAMAP));
    };
    // Reads the visible cells, so CullCells must have run with the mirrored main view current.
    if (aPropsFlag && w.myRenderProps)
      for (int c = 0; c < w.myVisibleCells.Count(); ++c)
        for (int i = 0; i < w.myVisibleCells[c]->myReps.Count(); ++i)
        {
          SY3D_Rep* r = w.myVisibleCells[c]->myReps[i];
          if (locMegamapFilter(r) && r->IsInView() && !locReflectionCulled(f, r, locStats.myProps))
            locTakeReflectionRep(w, r);
        }
    if (!w.myMegamapMode)
    {
      // Explosions follow the props option, not the effects one, and are counted with the props.
      if (aPropsFlag)
        for (int i = 0; i < w.myExplosions.Count(); ++i)
        {
          SY3D_Rep* r = w.myExplosions[i];
          if (r->IsShown() && r->IsInView() && !locReflectionCulled(f, r, locStats.myProps))
            locTakeReflectionRep(w, r);
        }
      // The surrounding meshes ignore the unit and prop options and the extra height culling; just
      // their own switch and megamap mode hold them back.
      if (w.myRenderSurrMeshes)
        for (int i = 0; i < w.mySurroundMeshes.Count(); ++i)
        {
          SY3D_Rep* r = w.mySurroundMeshes[i];
          if (r->IsShown() && r->IsInView())
            locTakeReflectionRep(w, r);
        }
    }
    // Large props are reflected even when the option for props is off, as long as the world
    // renders props at all. They too skip the height culling.
    if (w.myRenderProps)
      for (int i = 0; i < w.myLargeProps.Count(); ++i)
      {
        SY3D_Rep* r = w.myLargeProps[i];
        if (locMegamapFilter(r) && r->IsInView())
          locTakeReflectionRep(w, r);
      }
  }

  // Projectiles drawn at once.
  void locRenderReflectionProjectiles(const ReflectionFrame& f)
  {
    SY3D_World& w = f.myWorld;
    for (int i = 0; i < w.myProjectiles.Count(); ++i)
    {
      SY3D_Rep* r = w.myProjectiles[i];
      // Projectiles do not pass through the visible list, so the update and the draw happen
      // together here.
      if (!r->IsShown() || !r->IsInView() ||
          locReflectionCulled(f, r, SY3D_WorldPasses::ourReflectionCullStats.myProjectiles))
        continue;
      if (r->myMainObject)
      {
        r->myMainObject->Update(0);
        r->myMainObject->Render(int(f.myMask));
      }
    }
  }

  // The sky box, or the sky frame ended without it.
  void locRenderReflectionSky(SY3D_World& w)
  {
    // Both branches end the sky frame that locBeginReflectionFrames began. The drawing branch also
    // makes the main view current again for the landscape and the props that follow.
    if (w.myRenderSkybox)
    {
      w.mySkyView->MakeCurrent();
      if (w.GetHooks())
        w.GetHooks()->RenderSky();
      w.mySkyView->EndFrame(true);
      w.myView->MakeCurrent();
    }
    else
      w.mySkyView->EndFrame(false);
  }

  // The collected props, then the death objects the culling keeps.
  void locRenderReflectionCollected(const ReflectionFrame& f)
  {
    SY3D_World& w = f.myWorld;
    for (int i = 0; i < w.myVisibleProps.Count(); ++i)
      if (w.myVisibleProps[i]->myMainObject)
        w.myVisibleProps[i]->myMainObject->Render(int(f.myMask));
    // Emptied so that the reps collected for the mirror are not drawn again by a later pass that
    // uses the same lists.
    w.myVisibleProps.RemoveAll();
    w.myMegamapObjects.RemoveAll();
    for (int i = 0; i < w.myVisibleDeathObjects.Count(); ++i)
    {
      KR_MainObject* d = w.myVisibleDeathObjects[i];
      // Death objects are main objects and not reps, so they cannot go through
      // locReflectionCulled; the same test is made here with their own position and radius.
      if (f.myCull && SY3D_WorldPasses::IsReflectionCulled(locGroundHeight(f.myMap, d->GetPosition()), d->myRadius,
                                                           d->GetPosition().y, f.myWater,
                                                           w.myExtraReflectionCullingScale))
      {
        ++SY3D_WorldPasses::ourReflectionCullStats.myDeathEffects;
        continue;
      }
      d->Render(int(f.myMask));
    }
    w.myVisibleDeathObjects.RemoveAll();
  }
}

// Renders the mirrored scene into the water target in a fixed order: save, mirror, begin both
// frames, fix the projections, collect, draw, flush, then restore. Between the save and the
// restore there is no early return; one added there would leave the world with mirrored cameras
// and the reflection flags set.
void SY3D_WorldPasses::RenderReflectionScene(SY3D_World& w)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_Texture* locTarget = w.myWaterReflectionTarget;
  // Leaves before anything has been changed, so nothing needs restoring.
  if (!locRender || !locTarget || !w.myView || !w.mySkyView)
    return;
  // Without an options object units, props and effects are all reflected.
  const SY3D_GfxOptions* o = SY3D_World::GetGfxOptions();
  const bool locUnits = o ? bool(o->myWaterReflectUnits) : true;
  const bool locProps = o ? bool(o->myWaterReflectProps) : true;
  const bool locEffects = o ? bool(o->myWaterReflectEffects) : true;
  const SYCO_Map* locMap = w.GetGameMap();
  const float locWater = locMap ? locMap->GetWaterLevel() : 0.0f;

  // Full copies, because the viewport, matrix and projection of both cameras are overwritten
  // below.
  const KR_Camera locSavedMain = w.myView->myCamera;
  const KR_Camera locSavedSky = w.mySkyView->myCamera;
  // With effects off, -5 is 0xFFFFFFFB: all mask bits are set except the one of value 4.
  const uint32_t M = locEffects ? uint32_t(-1) : uint32_t(-5);
  const unsigned char locSavedPass = ourReflectionPass;
  const bool locSavedSkip = SY3D_GetY_VShader::ourSkipRendering;
  ourReflectionPass = 1;
  SY3D_GetY_VShader::ourSkipRendering = true;
  ourReflectionCullStats = {0, 0, 0, 0};

  // Read from the saved camera, as mirroring replaces the viewport size that the aspect correction
  // needs.
  const float locSavedW = float(locSavedMain.myViewportWidth);
  const float locSavedH = float(locSavedMain.myViewportHeight);
  const int locW = locTarget->GetAllocatedWidth();
  const int locH = locTarget->GetAllocatedHeight();
  locMirrorReflectionCameras(w, locW, locH, locWater);
  locBeginReflectionFrames(w, *locRender, locTarget, locW, locH);
  locReflectionProjection(*w.myView, locSavedW, locSavedH, true, locWater);
  // The sky keeps its ordinary near plane, since the water height is a height in the main world.
  locReflectionProjection(*w.mySkyView, locSavedW, locSavedH, false, locWater);

  // Culling and collecting work on the mirrored main view, so it has to be current before
  // CullCells.
  w.myView->MakeCurrent();
  w.CullCells();
  const ReflectionFrame f = {w, locMap, locWater, w.myExtraReflectionCulling, M};
  locCollectReflectionReps(f, locUnits, locProps);
  if (locEffects && w.myRenderProjectiles && !w.myMegamapMode)
    locRenderReflectionProjectiles(f);
  locRenderReflectionSky(w);
  // The landscape with its reflection flag.
  if (w.myRenderLandscape && !w.myMegamapMode && w.myMap)
  {
    SY3D_FrameMarker locMarker("Render landscape (reflection)");
    w.myMap->Render(false, true);
  }
  locRenderReflectionCollected(f);

  // Everything the cache holds, in all passes.
  w.myView->MakeCurrent();
  {
    SY3D_FrameMarker locMarker("Force Flush Opaque Objects");
    // Mesh draws so far may be waiting in the view's cache. They have to come out before EndFrame,
    // while the reflection target is still bound.
    w.myView->SortAndDrawCacheObjects(uint32_t(-1), false);
    w.myView->DrawSortedLists(false);
  }

  w.myView->EndFrame(true);
  // Still uses the mirrored camera and its far distance, so it comes before the restore.
  if (!w.myMegamapMode)
    RenderReflectionHorizon(w, w.myView->myCamera.myFar);

  w.myView->myCamera = locSavedMain;
  w.mySkyView->myCamera = locSavedSky;
  // The view matrices are derived from the cameras and would stay mirrored if only the cameras
  // were put back.
  SY3D_World_BuildViewMatrices(*w.myView);
  SY3D_World_BuildViewMatrices(*w.mySkyView);
  locRender->SetRenderTarget(ourSceneTarget, true, 0);
  ourReflectionPass = locSavedPass;
  SY3D_GetY_VShader::ourSkipRendering = locSavedSkip;
}

// Covers the mirrored view with one large quad, drawn twice into the channel that the write mask
// leaves open. The first pass ignores depth and reaches the whole target; the second is depth
// tested and changes just the pixels where nothing nearer was drawn.
void SY3D_WorldPasses::RenderReflectionHorizon(SY3D_World& w, float f)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !w.myView)
    return;
  const KC_Matrix44& m = w.myView->myCamera.myMatrix;
  const KC_Vector3f locRight(m(0, 0), m(0, 1), m(0, 2));
  const KC_Vector3f locUp(m(1, 0), m(1, 1), m(1, 2));
  const KC_Vector3f locForward(m(2, 0), m(2, 1), m(2, 2));
  // For a far distance of 1000 the quad lies 750 ahead and reaches 3000 to each side, about 76
  // degrees from the centre, so it fills wide views as well.
  const KC_Vector3f C = locCameraPosition(w.myView->myCamera) + locForward * (0.75f * f);
  const KC_Vector3f R = locRight * (3.0f * f);
  const KC_Vector3f U = locUp * (3.0f * f);
  const KC_Vector3f locQuad[4] = {C - R + U, C + R + U, C - R - U, C + R - U};
  // The two triangles wind in opposite directions, which is why culling is switched off below.
  const uint16_t locIndices[6] = {0, 1, 2, 1, 2, 3};
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  // The quad's corners are in world space, so the view matrix is the whole transform. The pointer
  // is cleared again after the draws.
  KR_VertexShader::ourCurrentTransform = &w.myView->myViewMatrix;
  if (locShader)
  {
    locShader->SelectVariant(locRender->GetInternalPlainInstance());
    locShader->Prepare(nullptr);
  }
  for (int locPass = 0; locPass < 2; ++locPass)
  {
    KR_RenderStates s;
    s.myCullMode = KR_RenderStates::CULL_NONE;
    s.myColorWriteMask = 8;
    s.myDepthWrite = false;
    s.myDepthTest = locPass == 1;
    s.myBlending = true;
    s.mySourceBlend = 2;
    s.myDestinationBlend = 1;
    locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
    locRender->SetSurface(nullptr, locPass == 0 ? 0x00000000u : 0xFFFFFFFFu, -1.0f, -1);
    int locBase = 0;
    if (locRender->FillDynamicVertexAndIndexBuffer(locQuad, 4, int(sizeof(KC_Vector3f)), locIndices, 6, &locBase))
      locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 4, 2, 0);
  }
  // Back to default states, so that the write mask and blending do not leak into later drawing.
  locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
  KR_VertexShader::ourCurrentTransform = nullptr;
}

// ---- Void polygons ------------------------------------------------------------------------------------

namespace
{
  // Depth only; the positions are in view space already.
  void locPrepareVoidDepthPass(KR_Render& aRender, float aDepthBias)
  {
    // Static because the shader keeps a pointer to it that is still used after this function
    // returns.
    static const KC_Matrix44 ourIdentity = KC_Matrix44::Identity();
    KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
    KR_VertexShader::ourCurrentTransform = &ourIdentity;
    if (locShader)
    {
      locShader->SelectVariant(aRender.GetInternalUntexturedInstance());
      locShader->Prepare(nullptr);
    }
    KR_RenderStates s;
    // No colour channel is written while depth is, so the polygons change nothing but the depth
    // buffer.
    s.myColorWriteMask = 0;
    s.myDepthTest = true;
    s.myDepthWrite = true;
    s.myDepthBias = aDepthBias;
    aRender.ApplyRenderStates(s, 0xFFFFFFFFu);
    aRender.SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, -1);
  }

  // One void polygon's vertices, in view space, and indices appended to the
  // batch; false, with nothing added, for a polygon whose ranges or indices
  // do not fit its mesh.
  bool locBatchVoidPolygon(const ZA3D_VoidPolygon& mes, KC_GrowingArray<VoidVertex>& someVerts,
                           KC_GrowingArray<uint16_t>& someInds)
  {
    const KR_Mesh* locMesh = mes.myMesh;
    if (!locMesh || !locMesh->myVerts || !locMesh->myIndices)
      return false;
    KC_ASSERT(locMesh->myMeshIndexType == KR_DRAWTYPES_TRIANGLELIST && "mes->myMesh->myMeshIndexType == KR_DRAWTYPES_TRIANGLELIST");
    KC_ASSERT(mes.myNumInds < 2000 && mes.myNumVerts < 1000 && "mes->myNumInds < 2000 && mes->myNumVerts < 1000");
    // Repeats the asserted limits as a real test and checks the ranges against the mesh. The size
    // limits also guarantee that one polygon fits above the flush limits.
    if (mes.myNumInds >= 2000 || mes.myNumVerts >= 1000 || mes.myFirstVert + mes.myNumVerts > locMesh->myNumTotalVerts ||
        mes.myFirstIndex + mes.myNumInds > locMesh->myNumTotalIndices)
      return false;
    // All indices are checked before the first append, so a rejected polygon leaves no partial
    // data in the batch.
    for (int i = 0; i < mes.myNumInds; ++i)
    {
      const int locIndex = int(locMesh->myIndices[mes.myFirstIndex + i]) - mes.myFirstVert;
      if (locIndex < 0 || locIndex >= mes.myNumVerts)
        return false;
    }
    const int locBaseInBatch = someVerts.Count();
    for (int v = 0; v < mes.myNumVerts; ++v)
    {
      // The position is read as the first three floats of each vertex, whatever else the vertex
      // holds.
      const float* p = reinterpret_cast<const float*>(locMesh->myVerts +
                                                      size_t(mes.myFirstVert + v) * size_t(locMesh->myVertexSize));
      // Transforming here lets polygons with different matrices share one draw call under the
      // identity transform.
      const KC_Vector3f t = mes.myWorldViewMatrix.TransformPoint(KC_Vector3f(p[0], p[1], p[2]));
      someVerts.Add(VoidVertex{t.x, t.y, t.z, 0xFFFFFFFFu});
    }
    // Rebases each index from the mesh to the batch. With first vertex 100 and 40 vertices already
    // batched, mesh index 103 becomes 43. A batch stays below 4000 vertices, so the result fits 16
    // bits.
    for (int i = 0; i < mes.myNumInds; ++i)
      someInds.Add(uint16_t(locMesh->myIndices[mes.myFirstIndex + i] - mes.myFirstVert + locBaseInBatch));
    return true;
  }
}

// Collects the queued polygons into batches and writes their depth, flushing whenever a batch
// passes its limit. A polygon that does not fit its mesh is left out and the rest go on.
void SY3D_WorldPasses::RenderVoidPolygons(SY3D_World& w)
{
  KC_GrowingArray<ZA3D_VoidPolygon>& locList = ZA3D_Void_VShader::ourVoidPolygons;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    // Emptied even without a renderer, or the queue would grow from frame to frame.
    locList.RemoveAll();
    return;
  }
  // The world's bias is negated here, so a larger setting gives a smaller depth bias.
  locPrepareVoidDepthPass(*locRender, -w.myVoidPolygonZPlaneZBias);

  KC_GrowingArray<VoidVertex> locVerts(locVoidBatchVerts, 1024, false);
  KC_GrowingArray<uint16_t> locInds(locVoidBatchInds, 1024, false);
  // Draws and empties the current batch. An empty batch counts as success; when the buffers cannot
  // be filled the batch is kept and false ends the loop.
  auto locFlush = [&]() {
    if (locInds.Count() > 0)
    {
      int locBase = 0;
      if (!locRender->FillDynamicVertexAndIndexBuffer(locVerts.GetBuffer(), locVerts.Count(), int(sizeof(VoidVertex)),
                                                      locInds.GetBuffer(), locInds.Count(), &locBase))
        return false;
      locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locVerts.Count(), locInds.Count() / 3, 0);
    }
    locVerts.RemoveAll();
    locInds.RemoveAll();
    return true;
  };
  bool locFailed = false;
  for (int r = 0; r < locList.Count() && !locFailed; ++r)
  {
    if (!locBatchVoidPolygon(locList[r], locVerts, locInds))
      continue;
    if ((locInds.Count() > locVoidFlushInds || locVerts.Count() > locVoidFlushVerts) && !locFlush())
      locFailed = true;
  }
  // The last batch is usually below the limits and would be lost without this flush.
  if (!locFailed && !locFlush())
    locFailed = true;
  if (locFailed)
    KC_ERROR("RenderVoidPolygons failed to lock vertexbuffer");
  locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
  KR_VertexShader::ourCurrentTransform = nullptr;
  if (!locFailed)
    locList.RemoveAll();
}

// ---- Distortions -----------------------------------------------------------------------------------

namespace
{
  // Copies the full back buffer. The statistics change only when the copy succeeded.
  void locWholeCopy(KR_Render& aRender, KR_Texture* aTexture)
  {
    if (aTexture && aRender.BackbufferToTexture(aTexture, nullptr, nullptr))
    {
      SY3D_WorldPasses::ourHeatHazeArea = aTexture->GetAllocatedWidth() * aTexture->GetAllocatedHeight();
      SY3D_WorldPasses::ourHeatHazeCopies = 1;
    }
  }

  void locCollectDistortionRects(SY3D_World& w, SY3D_DistortionRects& someRects, int aWidth, int aHeight)
  {
    const KC_GrowingArray<SY3D_DistortPolygon>& locList = SY3D_Distort_VShader::ourDistortPolygons;
    const KC_Matrix44& P = w.myView->myCamera.myRenderProjection;
    // Stops as soon as there are more than MAX_RECTS rectangles. RenderDistortions then copies the
    // whole buffer, so the remaining polygons need no rectangle.
    for (int i = 0; i < locList.Count() && someRects.Count() <= SY3D_DistortionRects::MAX_RECTS; ++i)
    {
      const SY3D_DistortPolygon& d = locList[i];
      // The 15 percent margin covers the area around the mesh. A record without a mesh has radius
      // 0 and gives an empty rectangle, which Add drops.
      const float r = 1.15f * (d.myMesh ? d.myMesh->myRadius : 0.0f);
      // The record's matrix ends in view space: its translation is the
      // centre there, and the projection alone takes it to the screen.
      const KC_Vector3f c = d.myWorldViewMatrix.GetTranslation();
      // Upper left and lower right corners of a square around the centre, facing the camera at the
      // centre's depth.
      const KC_Vector4f a = P.Transform(KC_Vector4f(c.x - r, c.y + r, c.z, 1.0f));
      const KC_Vector4f b = P.Transform(KC_Vector4f(c.x + r, c.y - r, c.z, 1.0f));
      // A centre at or behind the camera cannot be divided by w. Written as a negated test, it
      // also rejects values that are not numbers.
      if (!(a.w > 0.0f) || !(b.w > 0.0f))
        continue;
      // With a width of 1024, a projected x of -0.5 gives (-0.5 + 1) x 0.5 x 1024 = 256.
      auto locX = [&](const KC_Vector4f& p) { return int(((p.x / p.w) + 1.0f) * 0.5f * float(aWidth)); };
      // Projected y points up and texture rows run down, hence the subtraction: 0.5 with a height
      // of 768 gives 0.25 x 768 = 192.
      auto locY = [&](const KC_Vector4f& p) { return int((0.5f - (p.y / p.w) * 0.5f) * float(aHeight)); };
      someRects.Add(locX(a), locY(a), locX(b), locY(b));
    }
  }

  // Copies each rectangle from the back buffer to the texture and adds up its area. Rectangles are
  // in texels, so the source is scaled to the view's size.
  void locCopyDistortionRects(KR_Render& aRender, KR_Texture* aTexture, const SY3D_DistortionRects& someRects,
                              int aViewW, int aViewH, bool aDebugDraw)
  {
    SY3D_WorldPasses::ourHeatHazeArea = 0;
    SY3D_WorldPasses::ourHeatHazeCopies = 0;
    const int locTexW = aTexture->GetAllocatedWidth();
    const int locTexH = aTexture->GetAllocatedHeight();
    if (locTexW <= 0 || locTexH <= 0)
      return;
    for (int i = someRects.Count() - 1; i >= 0; --i)
    {
      const SY3D_DistortionRects::Rect& r = someRects.Get(i);
      const KR_Rect locDest = {r.myX0, r.myY0, r.myX1 - r.myX0, r.myY1 - r.myY0};
      // With a texture 1024 wide and a view 1600 wide, a rectangle at x 256 and 128 wide is read
      // from x 400 with width 200. Multiplying before the integer division keeps the precision.
      const KR_Rect locSource = {r.myX0 * aViewW / locTexW, r.myY0 * aViewH / locTexH,
                                 (r.myX1 - r.myX0) * aViewW / locTexW, (r.myY1 - r.myY0) * aViewH / locTexH};
      aRender.BackbufferToTexture(aTexture, &locSource, &locDest);
      if (aDebugDraw)
      {
        // One small marker per rectangle along the top edge, 20 pixels apart and wrapping at 512:
        // rectangle 26 lands at 520 % 512 = 8.
        const KR_Rect locMarker = {(20 * i) % 512, 0, 2, 2};
        aRender.TextureToBackbuffer(aTexture, &locDest, &locMarker);
      }
      SY3D_WorldPasses::ourHeatHazeArea += locDest.myWidth * locDest.myHeight;
      ++SY3D_WorldPasses::ourHeatHazeCopies;
    }
  }

  // Draws each queued record with its own transform and surface and returns how many were drawn.
  // The queue is left for the caller to empty, because the current transform points into it during
  // the loop.
  int locRenderDistortionPolygons(KR_Render& aRender)
  {
    int locDrawn = 0;
    KC_GrowingArray<SY3D_DistortPolygon>& locList = SY3D_Distort_VShader::ourDistortPolygons;
    KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
    if (locShader)
    {
      locShader->SelectVariant(aRender.GetInternalTexturedInstance());
      locShader->Prepare(nullptr);
    }
    KC_GrowingArray<DistortVertex> locVerts(256, 256, false);
    for (int i = 0; i < locList.Count(); ++i)
    {
      SY3D_DistortPolygon& d = locList[i];
      const KR_Mesh* m = d.myMesh;
      // A record whose mesh is gone, empty or too short for its ranges is skipped before its
      // vertices are read.
      if (!m || !m->myVerts || !m->myIndices || d.myNumVerts <= 0 || d.myNumInds <= 0 ||
          d.myFirstVert + d.myNumVerts > m->myNumTotalVerts || d.myFirstIndex + d.myNumInds > m->myNumTotalIndices)
        continue;
      KR_VertexShader::ourCurrentTransform = &d.myWorldViewMatrix;
      // Several records can use one material, so this record's saved value is written back before
      // its surface is set.
      if (d.myMaterialSetup)
        memcpy(d.myMaterialSetup, &d.mySavedSetupValue, sizeof(float));
      aRender.SetSurface(d.mySurface, 0xFFFFFFFFu, -1.0f, -1);
      // Texture coordinates follow the position in the mesh's vertices
      // when the vertex holds them (position 12 bytes, then 8 per pair).
      const int locStride = m->myVertexSize;
      locVerts.RemoveAll();
      for (int v = 0; v < d.myNumVerts; ++v)
      {
        const uint8_t* src = m->myVerts + size_t(d.myFirstVert + v) * size_t(locStride);
        DistortVertex o = {};
        memcpy(&o.myX, src, 12);
        o.myColor = 0xFFFFFFFFu;
        // Takes the last 8 bytes of the vertex as the coordinates: offset 12 in a 20-byte vertex,
        // 20 in a 28-byte one. Shorter vertices keep the zeros set above.
        if (locStride >= 20)
          memcpy(&o.myU0, src + locStride - 8, 8);
        // The vertex format has two coordinate pairs; both get the same values.
        o.myU1 = o.myU0;
        o.myV1 = o.myV0;
        locVerts.Add(o);
      }
      KC_GrowingArray<uint16_t> locInds(d.myNumInds, 16, false);
      bool locIndicesFit = true;
      for (int k = 0; k < d.myNumInds && locIndicesFit; ++k)
      {
        const int locIndex = int(m->myIndices[d.myFirstIndex + k]) - d.myFirstVert;
        // An index outside the record's vertices stops the loop, and the whole polygon is then
        // skipped.
        locIndicesFit = locIndex >= 0 && locIndex < d.myNumVerts;
        locInds.Add(uint16_t(locIndex));
      }
      if (!locIndicesFit)
        continue;
      int locBase = 0;
      if (aRender.FillDynamicVertexAndIndexBuffer(locVerts.GetBuffer(), locVerts.Count(), int(sizeof(DistortVertex)),
                                                  locInds.GetBuffer(), locInds.Count(), &locBase))
      {
        // Six indices make four triangles as a strip and two as a list.
        const int locPrims = m->myMeshIndexType == KR_DRAWTYPES_TRIANGLESTRIP ? d.myNumInds - 2 : d.myNumInds / 3;
        aRender.DrawDynamicIndexedVertexBuffer(int(m->myMeshIndexType), d.myNumVerts, locPrims, 0);
        ++locDrawn;
      }
    }
    KR_VertexShader::ourCurrentTransform = nullptr;
    return locDrawn;
  }
}

// Draws whatever is queued right now, using a fresh whole copy in the given texture, and returns
// the number drawn. It does not consult the heat haze switches or the world's mode. The queue is
// emptied in every case.
int SY3D_WorldPasses::RenderQueuedDistortions(KR_Texture* aTarget)
{
  KC_GrowingArray<SY3D_DistortPolygon>& locList = SY3D_Distort_VShader::ourDistortPolygons;
  KR_Render* locRender = KR_Render::GetInstance();
  int locDrawn = 0;
  if (locRender && locList.Count() > 0)
  {
    locWholeCopy(*locRender, aTarget);
    locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
    locDrawn = locRenderDistortionPolygons(*locRender);
  }
  locList.RemoveAll();
  return locDrawn;
}

// Refreshes the view texture in the way the world's heat haze mode asks for, then draws the queued
// polygons. The copy must come first, so that it holds the scene without the distortions.
void SY3D_WorldPasses::RenderDistortions(SY3D_World& w)
{
  KC_GrowingArray<SY3D_DistortPolygon>& locList = SY3D_Distort_VShader::ourDistortPolygons;
  KR_Render* locRender = KR_Render::GetInstance();
  const SY3D_Render* locFront = SY3D_Render::GetInstance();
  const SY3D_GfxOptions* o = SY3D_World::GetGfxOptions();
  // Without an options object heat haze is off, unlike the reflection options, which then count as
  // on.
  const bool locFrontSwitch = o ? bool(o->myPostFXHeatHazeFlag) : false;
  if (!locRender || !ourHeatHazeEnabled || !locFrontSwitch || !w.myView)
  {
    // Nothing will draw these records, so they are dropped here to keep them from piling up.
    locList.RemoveAll();
    return;
  }
  (void)locFront;
  KR_Texture* locTexture = w.my3DViewTexture;
  switch (w.myHeatHazeMode)
  {
    // Mode 0 takes no copy; the polygons are still drawn, over whatever the texture holds.
    case 0:
      ourHeatHazeArea = 0;
      ourHeatHazeCopies = 0;
      break;
    // Mode 1 copies just the screen areas that the polygons cover.
    case 1:
    {
      SY3D_DistortionRects& r = locRects();
      r.Clear();
      if (locTexture)
      {
        r.SetTextureSize(locTexture->GetAllocatedWidth(), locTexture->GetAllocatedHeight());
        locCollectDistortionRects(w, r, locTexture->GetAllocatedWidth(), locTexture->GetAllocatedHeight());
        // Too many rectangles, or a collection that stopped early, make one whole copy the
        // fallback.
        if (r.Count() > SY3D_DistortionRects::MAX_RECTS)
          locWholeCopy(*locRender, locTexture);
        else
          locCopyDistortionRects(*locRender, locTexture, r, locRender->GetSettings().myWidth,
                                 locRender->GetSettings().myHeight, w.myHeatHazeDebugDraw);
      }
      break;
    }
    // Mode 2 copies the whole buffer, but only when something is queued. The zeros remain if
    // nothing was copied.
    case 2:
      ourHeatHazeArea = 0;
      ourHeatHazeCopies = 0;
      if (locList.Count() > 0)
        locWholeCopy(*locRender, locTexture);
      break;
    // Mode 3 copies the whole buffer even with an empty queue.
    case 3:
      locWholeCopy(*locRender, locTexture);
      break;
    default:
      break;
  }
  locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
  if (locList.Count() > 0)
  {
    SY3D_FrameMarker locMarker("Render distortions");
    locRenderDistortionPolygons(*locRender);
  }
  // The records hold pointers and matrices of this frame, so none are carried over to the next.
  locList.RemoveAll();
}
