// The view's screen-space icons and frame callbacks: icons are queued by the
// tools and instances during the frame and drawn over the world after the
// debug lines, each as one camera-facing quad whose frame follows its
// distance from the camera.
#include "zavedrender.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_vector4f.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "roadsplinecurve.h"
#include "sy3d_projection.h"
#include "sy3d_world.h"
#include "zavedconfig.h"

#include <algorithm>
#include <new>

namespace
{
  // Icons keep their texture's own size and have no mipmaps.
  const uint32_t locIconTextureFlags = KR_TEXTUREFLAG_EXACTSIZE | KR_TEXTUREFLAG_NOMIPMAPS;
  // Every icon is a little in front of what it marks.
  const float locDepthBias = 0.0005f;

  // The field order and the 28 bytes (four floats, a colour, two floats) are what the vertex
  // buffer is filled with, so a change here must match the renderer's format.
  struct IconVertex
  {
    float x, y, z, rhw;
    uint32_t myColor;
    float u, v;
  };
  static_assert(sizeof(IconVertex) == 28, "the renderer's textured screen-space vertex");

  void locDestroySurface(KR_SurfaceInstance* anInstance)
  {
    // Does nothing for a null instance or while no destroy hook is set, so failure paths can call
    // it without testing first.
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (anInstance && locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(anInstance);
  }
}

bool ZavedRender::QueueRoadIcon(const char* anIconFile, const KC_Vector3f& aPosition, uint32_t aColour, float aSize)
{
  ZavedRender* locView = GetZavedInstance();
  // Fails without a live view or when the icon cannot be made. Road icons have 8 frames, use the
  // size as distance scale and skip the depth test, so they show through the terrain.
  ZavedRenderIconData* locIcon = locView ? locView->GetIconData(anIconFile, 8) : nullptr;
  if (!locIcon)
    return false;
  locView->QueueIcon(locIcon, aPosition, aColour, aSize, false);
  return true;
}

void ZavedRender::InstallIconQueues(bool anInstallFlag)
{
  // Uninstalling sets a null queue function, so the road curves no longer call into the view.
  RoadSplineCurve::SetIconQueue(anInstallFlag ? QueueRoadIcon : nullptr);
}

ZavedRenderIconData* ZavedRender::GetIconData(const char* aFileName, int aFrames)
{
  if (!aFileName || !aFileName[0])
    return nullptr;
  // The array holds pointers, so an entry stays at its address when the array grows; queued icons
  // and callers rely on that until DestroyIcons.
  for (ZavedRenderIconData* locData : myIconData)
    if (locData->myName == aFileName)
      return locData;
  KR_RenderLock locLock;
  KR_Texture* locTexture = KR_Texture::GetTexture(aFileName, KR_Texture::KIND_DEFAULT, locIconTextureFlags, nullptr);
  if (!locTexture)
    return nullptr;
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_SurfaceInstance* locSurface =
    locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture("INTERNAL_ALPHA", locTexture) : nullptr;
  // A missing surface skips the allocation, so the one test below covers a failed surface, entry
  // or array slot.
  ZavedRenderIconData* locData = locSurface ? new (std::nothrow) ZavedRenderIconData : nullptr;
  if (!locData || !myIconData.Add(locData))
  {
    // Undoes whatever was obtained, the surface before the texture it carries. Nothing was added
    // to the array, so a later call for the same name tries again.
    KC_ERROR("The icon '%s' could not be prepared", aFileName);
    delete locData;
    locDestroySurface(locSurface);
    locTexture->Release();
    return nullptr;
  }
  locData->myName = aFileName;
  locData->myTexture = locTexture;
  locData->mySurface = locSurface;
  // A count of 0 or less becomes 1, because the frame width here and the texture coordinates when
  // drawing divide by it.
  locData->myFrames = aFrames > 0 ? aFrames : 1;
  locData->myWidth = float(locTexture->GetSourceWidth());
  locData->myHeight = float(locTexture->GetSourceHeight());
  // A texture 512 wide with 8 frames gives frames 64 wide; the height is shared by all frames.
  locData->myFrameWidth = locData->myWidth / float(locData->myFrames);
  locData->myFrameHeight = locData->myHeight;
  return locData;
}

void ZavedRender::QueueIcon(ZavedRenderIconData* someIconData, const KC_Vector3f& aPosition, uint32_t aColor,
                            float aDistanceScale, bool aDepthTestFlag)
{
  KC_ASSERT_TEXT(someIconData, "someIconData");
  if (!someIconData)
    return;
  // Only the pointer to the icon data is queued, so the entry must live until the queue is drawn
  // or emptied.
  const QueuedIcon locIcon = {someIconData, aPosition, aColor, aDistanceScale, aDepthTestFlag};
  myQueuedIcons.Add(locIcon);
}

bool ZavedRender::QueuePathIcon(const char* aPathMember, const KC_Vector3f& aPosition, uint32_t aColor,
                                float aDistanceScale, bool aDepthTestFlag)
{
  const char* locName = ZavedConfig::GetZavedPath(aPathMember);
  ZavedRenderIconData* locIcon = GetIconData(locName, 8);
  if (!locIcon)
  {
    KC_ERROR("Could not prepare screen space icon: %s", locName);
    return false;
  }
  QueueIcon(locIcon, aPosition, aColor, aDistanceScale, aDepthTestFlag);
  return true;
}

bool ZavedRender::AddRenderCallback(const ZavedRenderCallback& aCallback)
{
  // No check for an equal pair is made here: a callback added twice runs twice a frame and must be
  // removed twice.
  return myRenderCallbacks.Add(aCallback);
}

namespace
{
  // Removes the first pair equal to aCallback; false when there is none.
  bool locRemoveCallback(KC_GrowingArray<ZavedRenderCallback>& someCallbacks, const ZavedRenderCallback& aCallback)
  {
    // Pairs match on both function and argument, so one function can be registered for several
    // objects and removed for just one.
    const int locIndex = someCallbacks.Find(aCallback);
    if (locIndex < 0)
      return false;
    someCallbacks.RemoveAtIndex(locIndex);
    return true;
  }
}

bool ZavedRender::RemoveRenderCallback(const ZavedRenderCallback& aCallback)
{
  return locRemoveCallback(myRenderCallbacks, aCallback);
}

bool ZavedRender::AddRedrawCallback(const ZavedRenderCallback& aCallback)
{
  return myRedrawCallbacks.Add(aCallback);
}

bool ZavedRender::RemoveRedrawCallback(const ZavedRenderCallback& aCallback)
{
  return locRemoveCallback(myRedrawCallbacks, aCallback);
}

void ZavedRender::RenderOverlays()
{
  // The count is read again on each pass, so a callback added by another one still runs in this
  // frame. Icons are drawn afterwards, so those queued by callbacks appear in the same frame too.
  for (int i = 0; i < myRenderCallbacks.Count(); ++i)
    myRenderCallbacks[i].myFunction(myRenderCallbacks[i].myArgument);
  DrawQueuedIcons();
}

void ZavedRender::DrawQueuedIcons()
{
  KR_Render* locRender = KR_Render::GetInstance();
  SY3D_World* locWorld = SY3D_Render::GetWorld();
  KR_View* locWorldView = locWorld ? locWorld->GetView() : nullptr;
  if (myQueuedIcons.Count() == 0 || !locRender || !locWorldView)
  {
    // The queue is emptied even when nothing can be drawn; otherwise icons would pile up and later
    // appear at outdated places.
    myQueuedIcons.RemoveAll();
    return;
  }
  // Made on the first draw that has icons and kept until DestroyIcons.
  if (!myIconView)
    myIconView = new (std::nothrow) KR_View(nullptr);
  if (!myIconView)
  {
    myQueuedIcons.RemoveAll();
    return;
  }
  // The icon view becomes current while drawing; the earlier view is put back at the end for
  // whatever draws next.
  KR_View* locPreviousView = KR_View::ourCurrentView;
  myIconView->myCamera.SetNearFar(0.0f, 1.0f);
  myIconView->myCamera.SetViewport(0, 0, myWidth, myHeight, 0.0f);
  myIconView->BeginFrame(false, 0);
  myIconView->MakeCurrent();
  locRender->SetViewport(0, 0, myWidth, myHeight, 0.0f, 1.0f);
  locRender->BeginInternalDraw(true);
  const float locDepthScale = KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10 ? 0.5f : 1.0f;
  const QueuedIcon* locPrevious = nullptr;
  // The previous icon advances only past icons that were drawn, since a skipped one sets neither
  // surface nor states. It points into the queue, which therefore must not change before the loop
  // ends.
  for (const QueuedIcon& locIcon : myQueuedIcons)
    if (DrawQueuedIcon(locIcon, *locWorldView, locDepthScale, locPrevious))
      locPrevious = &locIcon;
  myQueuedIcons.RemoveAll();
  myIconView->EndFrame(true);
  if (locPreviousView)
    locPreviousView->MakeCurrent();
}

bool ZavedRender::DrawQueuedIcon(const QueuedIcon& anIcon, const KR_View& aWorldView, float aDepthScale,
                                 const QueuedIcon* aPrevious)
{
  KR_Render* locRender = KR_Render::GetInstance();
  float locScreen[2];
  float locDepth = 0.0f;
  // The test is on the marked point alone, so an icon disappears whole once its centre leaves the
  // screen, even if part of the quad would still show.
  if (SY3D_Projection(aWorldView).WorldToScreen(anIcon.myPosition, locScreen, locDepth) != SY3D_Projection::ON_SCREEN)
    return false;
  const KC_Vector4f p = aWorldView.myViewProjection.Transform(
    KC_Vector4f(anIcon.myPosition.x, anIcon.myPosition.y, anIcon.myPosition.z, 1.0f));
  // The bias is taken off before scaling: a depth of 0.9 becomes 0.8995, and with the D3D10 scale
  // 0.44975.
  const float z = (p.z / p.w - locDepthBias) * aDepthScale;
  const ZavedRenderIconData& d = *anIcon.myIconData;
  const float locDistance = (anIcon.myPosition - myCameraPosition).Length();
  // Distance does not resize the quad, which keeps the pixel size of one frame; it only selects
  // the frame.
  const int locFrame = GetIconFrame(locDistance, anIcon.myDistanceScale, d.myFrames);
  const float px = locScreen[0] * float(myWidth);
  const float py = locScreen[1] * float(myHeight);
  // The same 1.5 pixel shift goes on all four edges, so the size is unaffected: a 64 wide frame
  // centred on 400 runs from 369.5 to 433.5.
  const float x0 = px - d.myFrameWidth * 0.5f + 1.5f;
  const float x1 = px + d.myFrameWidth * 0.5f + 1.5f;
  const float y0 = py - d.myFrameHeight * 0.5f + 1.5f;
  const float y1 = py + d.myFrameHeight * 0.5f + 1.5f;
  // Frame 3 of 8 covers u from 0.375 to 0.5.
  const float u0 = float(locFrame) / float(d.myFrames);
  const float u1 = float(locFrame + 1) / float(d.myFrames);
  const uint32_t c = anIcon.myColor;
  // The corners run top left, top right, bottom left, bottom right, as the triangle strip needs.
  // An rhw of 1 goes with positions already in screen space.
  const IconVertex locQuad[4] = {
    {x0, y0, z, 1.0f, c, u0, 0.0f}, {x1, y0, z, 1.0f, c, u1, 0.0f},
    {x0, y1, z, 1.0f, c, u0, 1.0f}, {x1, y1, z, 1.0f, c, u1, 1.0f}};
  // Neighbours in the queue with the same surface share one SetSurface call; the queue is not
  // sorted, so icons are drawn in the order they were queued.
  if (!aPrevious || aPrevious->myIconData->mySurface != d.mySurface)
    locRender->SetSurface(d.mySurface, 0xFFFFFFFFu, -1.0f, -1);
  if (!aPrevious || aPrevious->myDepthTestFlag != anIcon.myDepthTestFlag)
  {
    KR_RenderStates locStates;
    locStates.myCullMode = KR_RenderStates::CULL_NONE;
    locStates.myDepthFunction = anIcon.myDepthTestFlag ? KR_COMPAREMODE_LESSEQUAL : KR_COMPAREMODE_ALWAYS;
    // Icons leave no depth behind, so they do not hide one another by depth; where two overlap,
    // the one queued later is drawn on top.
    locStates.myDepthWrite = false;
    locRender->ApplyRenderStates(locStates, 0xFFFFFFEBu);
  }
  // If the buffer cannot be filled the quad is left out, but the result is still true: surface and
  // states are set by now, and the next icon must compare itself with this one.
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(IconVertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  return true;
}

void ZavedRender::DestroyIcons()
{
  // The queue goes first because its items point to the entries deleted below.
  myQueuedIcons.RemoveAll();
  for (ZavedRenderIconData* locData : myIconData)
  {
    // The surface goes before the texture reference taken in GetIconData is released.
    locDestroySurface(locData->mySurface);
    if (locData->myTexture)
      locData->myTexture->Release();
    delete locData;
  }
  myIconData.RemoveAll();
  delete myIconView;
  // With the pointer null and the array empty, icons and their view are made afresh if asked for
  // again.
  myIconView = nullptr;
}

// ---- Drawing helpers ----------------------------------------------------------------------

void ZavedRender::DrawLine(const KC_Vector3f (&aSegment)[2], float aWidth, const KC_Vector3f& aColor, float anAlpha)
{
  SY3D_Render::DrawLine(aSegment[0], aSegment[1], PackColor(aColor.x, aColor.y, aColor.z, anAlpha), aWidth);
}

void ZavedRender::DrawBox(const KC_Vector3f& aCorner, const KC_Vector3f& anOtherCorner, const KC_Vector3f& aColor,
                          float anAlpha, bool aDoubleSidedFlag)
{
  // Corners may come in any order, as each axis is sorted by itself: (5, 0, 2) and (1, 3, 4) give
  // a box from (1, 0, 2) to (5, 3, 4).
  const KC_Vector3f locMin(std::min(aCorner.x, anOtherCorner.x), std::min(aCorner.y, anOtherCorner.y),
                           std::min(aCorner.z, anOtherCorner.z));
  const KC_Vector3f locMax(std::max(aCorner.x, anOtherCorner.x), std::max(aCorner.y, anOtherCorner.y),
                           std::max(aCorner.z, anOtherCorner.z));
  DrawAABox(locMin, locMax, PackColor(aColor.x, aColor.y, aColor.z, anAlpha), aDoubleSidedFlag);
}

void ZavedRender::DrawSphere(const KC_Vector3f& aCentre, float aRadius, const KC_Vector3f& aColor, float anAlpha,
                             bool aDoubleSidedFlag)
{
  SY3D_Render::DrawSphere(aCentre.x, aCentre.y, aCentre.z, aRadius, PackColor(aColor.x, aColor.y, aColor.z, anAlpha),
                          aDoubleSidedFlag);
}
