#include "za3d_maskrenderergpu.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_matrix44.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "gpu_device.h"
#include "kr_render.h"
#include "kr_renderd3d10.h"
#include "kr_renderdummy.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_texture.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"
#include "za3d_maskrenderer.h"
#include "za3d_speedtreewrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
  const float locMapSide = 1536.0f;
  const int locMaxTile = 1024;
  const float locCameraHeight = 1000.0f;
  const int locBlendOne = 2, locBlendSourceAlpha = 5;
  const int locTrianglesPerBatch = 400;

  // The view of one tile: straight down, columns towards negative world x,
  // rows towards positive world z, aSide world units across aPixels pixels.
  void SetUpTopDownCamera(KR_Camera& aCamera, float aCentreX, float aCentreZ, float aSide, int aPixels)
  {
    aCamera.myOrthographic = true;
    aCamera.myOrthoXFactor = aCamera.myOrthoYFactor = 1.0f;
    aCamera.myOrthoZoom = aSide / (float)aPixels;
    aCamera.myMatrix = KC_Matrix44::Identity();
    KC_Matrix44& m = aCamera.myMatrix;
    m(0, 0) = -1.0f, m(0, 1) = 0.0f, m(0, 2) = 0.0f;
    m(1, 0) = 0.0f, m(1, 1) = 0.0f, m(1, 2) = -1.0f;
    m(2, 0) = 0.0f, m(2, 1) = -1.0f, m(2, 2) = 0.0f;
    m(3, 0) = aCentreX, m(3, 1) = locCameraHeight, m(3, 2) = aCentreZ;
    aCamera.SetViewport(0, 0, aPixels, aPixels, 1.0f);
    aCamera.SetNearFar(1.0f, 4.0f * locCameraHeight);
    aCamera.UpdateProjection(1.0f);
  }

  // Whether the renderer's device draws pixels that can be read back: the
  // recording device and the dummy renderer only count calls.
  bool DrawsPixels(KR_Render& aRender)
  {
    if (dynamic_cast<KR_RenderDummy*>(&aRender))
      return false;
    KR_RenderD3D10* locD3D10 = dynamic_cast<KR_RenderD3D10*>(&aRender);
    GPU_Device* locDevice = locD3D10 ? locD3D10->GetDevice() : nullptr;
    return !locD3D10 || (locDevice && std::strcmp(locDevice->GetKind(), "record") != 0);
  }

  // While a mask renders every object takes its finest level of detail and
  // no mesh is culled for its size; the settings are set back after.
  struct FullDetail
  {
    const float myLodBase = SY3D_WorldVariables::ourUpdateLODBase;
    const float myLodScale = SY3D_WorldVariables::ourUpdateLODScale;
    const float myCullingRadius = KR_MainObject::ourPerMeshCullingRadius;
    FullDetail()
    {
      SY3D_WorldVariables::ourUpdateLODBase = SY3D_WorldVariables::ourUpdateLODScale = 10000.0f;
      KR_MainObject::ourPerMeshCullingRadius = 1000000.0f;
    }
    ~FullDetail()
    {
      SY3D_WorldVariables::ourUpdateLODBase = myLodBase;
      SY3D_WorldVariables::ourUpdateLODScale = myLodScale;
      KR_MainObject::ourPerMeshCullingRadius = myCullingRadius;
    }
    FullDetail(const FullDetail&) = delete;
    FullDetail& operator=(const FullDetail&) = delete;
  };

  // Textures of one render: the target drawn into and its CPU-readable copy.
  const char* const locTargetName = "_generate_mask_render_target_";
  const char* const locReadoutName = "_generate_mask_output_texture_";
  const uint32_t locReadoutFlags = 0x40000000u | KR_TEXTUREFLAG_EXACTSIZE;

  struct TileTextures
  {
    KR_Texture* myTarget = nullptr;
    KR_Texture* myReadout = nullptr;
    TileTextures(const char* aTargetName, int aPixels)
    {
      KR_TexturePixelData locPixels = {aPixels, aPixels, 32, nullptr, 768};
      KR_TexturePixelData locReadout = {aPixels, aPixels, 32, nullptr, 0};
      myTarget = KR_Texture::GetTexture(aTargetName, KR_Texture::KIND_32BIT, 1 | KR_TEXTUREFLAG_NOPIXELS, &locPixels);
      myReadout = KR_Texture::GetTexture(locReadoutName, KR_Texture::KIND_32BIT, locReadoutFlags, &locReadout);
      // A texture of that name kept elsewhere at another size is no use.
      for (KR_Texture** t : {&myTarget, &myReadout})
        if (*t && ((*t)->GetAllocatedWidth() != aPixels || (*t)->GetAllocatedHeight() != aPixels))
        {
          (*t)->Release();
          *t = nullptr;
        }
    }
    ~TileTextures()
    {
      if (myTarget)
        myTarget->Release();
      if (myReadout)
        myReadout->Release();
    }
    TileTextures(const TileTextures&) = delete;
    TileTextures& operator=(const TileTextures&) = delete;
    bool IsValid() const { return myTarget && myReadout; }
  };

  // The target's pixels as a 24-bit image (red, green, blue), read back in
  // memory through the readable copy; null where the device keeps no pixels.
  KC_Image* ReadTarget(KR_Render& aRender, const TileTextures& someTextures)
  {
    const int n = someTextures.myTarget->GetAllocatedWidth();
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(24, (unsigned)n, (unsigned)n));
    void* locPixels = nullptr;
    int locPitch = 0;
    if (!locImage || !aRender.CopyTexture(someTextures.myReadout, someTextures.myTarget) ||
        !aRender.LockTextureForCpu(someTextures.myReadout, &locPixels, &locPitch))
      return nullptr;
    if (!locPixels || locPitch < 4 * n)
    {
      aRender.UnlockTextureForCpu(someTextures.myReadout);
      return nullptr;
    }
    // The Direct3D 10 renderer's targets hold red first, the others blue.
    const bool locRedFirst = dynamic_cast<KR_RenderD3D10*>(&aRender) != nullptr;
    for (int y = 0; y < n; ++y)
    {
      const unsigned char* s = static_cast<const unsigned char*>(locPixels) + (size_t)y * (size_t)locPitch;
      unsigned char* d = locImage->GetPixel(0, (unsigned)y);
      for (int x = 0; x < n; ++x, s += 4, d += 3)
        d[0] = s[locRedFirst ? 0 : 2], d[1] = s[1], d[2] = s[locRedFirst ? 2 : 0];
    }
    aRender.UnlockTextureForCpu(someTextures.myReadout);
    return locImage.release();
  }

  // The tile's pixels into the square, 8-bit as coverage (any colour: 255),
  // 24-bit as the three colour bytes.
  void PlaceTile(const KC_Image& aTile, KC_Image& anOut, int aColumn, int aRow, bool anEightBitFlag)
  {
    const int locOutSide = (int)anOut.GetWidth();
    const int w = (int)aTile.GetWidth(), h = (int)aTile.GetHeight();
    for (int y = 0; y < h && aRow + y < locOutSide; ++y)
      for (int x = 0; x < w && aColumn + x < locOutSide; ++x)
      {
        const unsigned char* p = aTile.GetPixel((unsigned)x, (unsigned)y);
        unsigned char* d = anOut.GetPixel((unsigned)(aColumn + x), (unsigned)(aRow + y));
        if (anEightBitFlag)
          d[0] = (p[0] | p[1] | p[2]) ? 255 : 0;
        else
          d[0] = p[0], d[1] = p[1], d[2] = p[2];
      }
  }

  // Full coverage wherever the ground lies at the water level: ground under
  // the water reads the level itself. Pixel (i, j) looks at the world point
  // x = 1536 - (i + 0.5 + aShift) x upp, z = (j + 0.5 - aShift) x upp,
  // column 0 at the largest world x: the centre of its square with a shift
  // of 0, the corner the processor's mask samples with 0.5.
  void AddWater(KC_Image& anImage, float anUnitsPerPixel, float aShift)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
      return;
    const float locWater = locMap->GetWaterLevel();
    const int n = anImage.GetChannels();
    for (unsigned j = 0; j < anImage.GetHeight(); ++j)
      for (unsigned i = 0; i < anImage.GetWidth(); ++i)
      {
        const float x = locMapSide - ((float)i + 0.5f + aShift) * anUnitsPerPixel;
        const float z = ((float)j + 0.5f - aShift) * anUnitsPerPixel;
        if (locMap->GetY(x, z, true, true) == locWater)
          memset(anImage.GetPixel(i, j), 255, (size_t)n);
      }
  }

  // Everything outside the region of the 513-sample grid becomes 0.
  void ClearOutsideRegion(KC_Image& anImage, int anX, int aY, int aW, int anH)
  {
    const int s = (int)anImage.GetWidth();
    const int locBytes = anImage.GetChannels();
    const float u0 = 1.0f - float(anX + aW) / 513.0f, u1 = 1.0f - float(anX) / 513.0f;
    const float v0 = float(aY) / 513.0f, v1 = float(aY + anH) / 513.0f;
    for (int j = 0; j < s; ++j)
      for (int i = 0; i < s; ++i)
      {
        const float u = float(i) / float(s), v = float(j) / float(s);
        if (u < u0 || u > u1 || v < v0 || v > v1)
          for (int b = 0; b < locBytes; ++b)
            anImage.GetPixel((unsigned)i, (unsigned)j)[b] = 0;
      }
  }
}

ZA3D_MaskRendererGpu::ZA3D_MaskRendererGpu()
  : myTreeRadiusScale(0.2f), myRenderTerrainAlphaFlag(false), myMainObjects(64, 32), myTrees(64, 64),
    myMaskObjects(2, 16), myOwnedObjects(2, 16), myDiscs(0, 16), myMaskTriangles(0, 256)
{
}

ZA3D_MaskRendererGpu::~ZA3D_MaskRendererGpu()
{
  myOwnedObjects.DeleteAll();
}

void ZA3D_MaskRendererGpu::AddMainObject(KR_MainObject* anObject)
{
  if (anObject)
    myMainObjects.Add(anObject);
}

void ZA3D_MaskRendererGpu::AddDummyMainObject(KR_MainObject* anObject)
{
  if (!anObject)
    return;
  myOwnedObjects.Add(anObject);
  myMainObjects.Add(anObject);
}

void ZA3D_MaskRendererGpu::AddTree(ZA3D_SpeedTreeObject* aTree)
{
  if (aTree)
    myTrees.Add(aTree);
}

void ZA3D_MaskRendererGpu::AddMaskObject(KR_MainObject* anObject)
{
  if (anObject)
    myMaskObjects.Add(anObject);
}

void ZA3D_MaskRendererGpu::AddTreeDisc(const KC_Vector3f& aCentre, float aRadius)
{
  myDiscs.Add(Disc{aCentre, aRadius});
}

KR_MainObject* ZA3D_MaskRendererGpu::CreateDummyMainObjectFromLWO(const char* aLWOFile, const KR_MainObject* aSource)
{
  return ZA3D_MaskRenderer::CreateDummyMainObjectFromLWO(aLWOFile, aSource);
}

void ZA3D_MaskRendererGpu::DrawDisc(KR_Render& aRender, const KC_Vector3f& aCentre, float aRadius,
                                    uint32_t aColour) const
{
  const float locStep = 6.2831855f / 20.0f;
  for (int k = 0; k < 20; ++k)
  {
    const KC_Vector3f p0(aCentre.x + aRadius * std::cos(locStep * k), aCentre.y,
                         aCentre.z + aRadius * std::sin(locStep * k));
    const KC_Vector3f p1(aCentre.x + aRadius * std::cos(locStep * (k + 1)), aCentre.y,
                         aCentre.z + aRadius * std::sin(locStep * (k + 1)));
    aRender.AddDebugTriangle(aCentre, p0, p1, aColour, aColour, aColour);
  }
}

void ZA3D_MaskRendererGpu::DrawTrees(KR_Render& aRender, uint32_t aTreeColour)
{
  KR_RenderStates locStates;
  locStates.myBlending = true;
  locStates.mySourceBlend = locBlendSourceAlpha;
  locStates.myDestinationBlend = locBlendOne;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  int locQueued = 0;
  for (int i = 0; i < myTrees.Count(); ++i)
  {
    KC_Vector3f locCentre;
    myTrees[i]->GetPosition(locCentre, false);
    DrawDisc(aRender, locCentre, myTrees[i]->GetWidth(true) * myTreeRadiusScale * 0.5f, aTreeColour);
    if (++locQueued % 22 == 0)
      aRender.RenderDebugPrimitives(&locStates);
  }
  for (int i = 0; i < myDiscs.Count(); ++i)
  {
    DrawDisc(aRender, myDiscs[i].myCentre, myDiscs[i].myRadius, aTreeColour);
    if (++locQueued % 22 == 0)
      aRender.RenderDebugPrimitives(&locStates);
  }
  aRender.RenderDebugPrimitives(&locStates);
}

void ZA3D_MaskRendererGpu::DrawObjects(KR_View& aView, bool aMaskObjectsFlag)
{
  const int locMain = myMainObjects.Count();
  const int locAll = locMain + (aMaskObjectsFlag ? myMaskObjects.Count() : 0);
  for (int i = 0; i < locAll; ++i)
  {
    KR_MainObject* locObject = i < locMain ? myMainObjects[i] : myMaskObjects[i - locMain];
    locObject->Update(0);
    locObject->Render(11);
    if ((i + 1) % 22 == 0)
    {
      aView.SortAndDrawCacheObjects((uint32_t)-1, true);
      aView.DrawSortedLists(true);
    }
  }
  aView.SortAndDrawCacheObjects((uint32_t)-1, true);
  aView.DrawSortedLists(true);
}

// Coverage: every triangle of every visible mesh, placed by its bone, in
// white with no depth test.
void ZA3D_MaskRendererGpu::DrawObjectSilhouettes(KR_Render& aRender, bool aMaskObjectsFlag)
{
  KR_RenderStates locStates;
  locStates.myBlending = false;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  const uint32_t locWhite = 0xFFFFFFFFu;
  const int locMain = myMainObjects.Count();
  const int locAll = locMain + (aMaskObjectsFlag ? myMaskObjects.Count() : 0);
  int locQueued = 0;
  for (int i = 0; i < locAll; ++i)
  {
    KR_MainObject& o = *(i < locMain ? myMainObjects[i] : myMaskObjects[i - locMain]);
    o.Update(1);
    for (int b = 0; b < o.GetNumBones(); ++b)
    {
      const KR_Mesh* m = o.GetChildMesh(b);
      if (!m || !m->myVerts || !m->myIndices || m->myVertexSize < 12 || !o.IsChildVisible(b))
        continue;
      const KC_Matrix44& w = o.GetBoneMatrix(b);
      for (int k = 0; k + 2 < m->myNumTotalIndices; k += 3)
      {
        KC_Vector3f p[3];
        for (int c = 0; c < 3; ++c)
        {
          memcpy(&p[c], m->myVerts + (size_t)m->myIndices[k + c] * (size_t)m->myVertexSize, 12);
          p[c] = w.TransformPoint(p[c]);
        }
        aRender.AddDebugTriangle(p[0], p[1], p[2], locWhite, locWhite, locWhite);
        if (++locQueued % locTrianglesPerBatch == 0)
          aRender.RenderDebugPrimitives(&locStates);
      }
    }
  }
  aRender.RenderDebugPrimitives(&locStates);
}

// The terrain once with its cut-out pass in its alpha-mask mode; both are
// set back after. False (logged) without a terrain or without the pass.
bool ZA3D_MaskRendererGpu::DrawTerrainAlpha()
{
  MapRenderer* locTerrain = MapRenderer::GetInstance();
  if (!locTerrain || locTerrain->myAlphaMaskPassIndex < 0 || locTerrain->GetSurfacePass() < 0)
  {
    KC_ERROR("ZA3D_MaskRendererGpu: %s", locTerrain ? "the terrain has no AlphaMaskToRGBAPass in its landscape mode"
                                                    : "there is no terrain to draw the alpha mask of");
    return false;
  }
  const int locOldPass = locTerrain->SetSurfacePass(locTerrain->myAlphaMaskPassIndex);
  const bool locOldMode = locTerrain->SetAlphaMaskMode(true);
  locTerrain->Render();
  locTerrain->SetAlphaMaskMode(locOldMode);
  locTerrain->SetSurfacePass(locOldPass);
  return true;
}

bool ZA3D_MaskRendererGpu::DrawTile(KR_Render& aRender, KR_Texture* aTarget, const TileSpec& aTile,
                                    const SquareSpec& aSquare)
{
  // The frame first: beginning it points the renderer at the back buffer.
  if (!aRender.BeginDraw(true))
    return false;
  if (!aRender.SetRenderTarget(aTarget, true, 0))
  {
    aRender.EndDraw();
    return false;
  }
  aRender.Clear(nullptr, 7, 0, 1.0f, 0);
  KR_View locView(nullptr);
  SetUpTopDownCamera(locView.myCamera, aTile.myCentreX, aTile.myCentreZ, aTile.mySide, aTile.myPixels);
  KR_View* locSavedView = KR_View::ourCurrentView;
  locView.MakeCurrent();
  locView.BeginFrame(false, 0);
  if (aSquare.myEightBitFlag)
    DrawObjectSilhouettes(aRender, aSquare.myMaskObjectsFlag);
  else
    DrawObjects(locView, aSquare.myMaskObjectsFlag);
  if (aSquare.myTreesFlag)
    DrawTrees(aRender, aSquare.myTreeColour);
  const bool locOk = !myRenderTerrainAlphaFlag || DrawTerrainAlpha();
  locView.EndFrame(false);
  aRender.EndDraw();
  KR_View::ourCurrentView = locSavedView;
  return locOk;
}

bool ZA3D_MaskRendererGpu::GetMaskTiling(int aSize, int* aTilesPerSideOut, int* aTileSizeOut)
{
  int c = (int)((float)aSize / 1024.0f + 0.5f);
  if (c < 1 || aSize > 16384)
    return false;
  int t = 1024;
  if (c >= 2)
  {
    t = 2048;
    c /= 2;
  }
  if (aTilesPerSideOut)
    *aTilesPerSideOut = c;
  if (aTileSizeOut)
    *aTileSizeOut = t;
  return true;
}

KC_Image* ZA3D_MaskRendererGpu::RenderSquare(KR_Render& aRender, const SquareSpec& aSquare)
{
  const int c = aSquare.myTilesPerSide, t = aSquare.myTileSize;
  const int locSide = c * t;
  const bool anEightBitFlag = aSquare.myEightBitFlag;
  const FullDetail locFullDetail;
  TileTextures locTextures(locTargetName, t);
  std::unique_ptr<KC_Image> locOut(
    KC_Image::CreateImage(anEightBitFlag ? 8 : 24, (unsigned)locSide, (unsigned)locSide));
  if (!locTextures.IsValid() || !locOut)
  {
    KC_ERROR("ZA3D_MaskRendererGpu: no render target of %d pixels or no room for a %d-pixel mask", t, locSide);
    return nullptr;
  }
  locOut->Fill(0);
  KR_Texture* locSavedTarget = aRender.GetRenderTarget();
  const float upp = locMapSide / float(locSide);
  const float s = t * upp;
  bool locOk = true;
  for (int m = 0; m < c && locOk; ++m)
    for (int q = 0; q < c && locOk; ++q)
    {
      const TileSpec locTile = {locMapSide - (q + 0.5f) * s - aSquare.mySampleShift * upp,
                                (m + 0.5f) * s - aSquare.mySampleShift * upp, s, t};
      std::unique_ptr<KC_Image> locPixelsRead;
      locOk = DrawTile(aRender, locTextures.myTarget, locTile, aSquare);
      if (locOk)
        locPixelsRead.reset(ReadTarget(aRender, locTextures));
      locOk = locOk && locPixelsRead;
      if (locOk)
        PlaceTile(*locPixelsRead, *locOut, q * t, m * t, anEightBitFlag);
    }
  aRender.SetRenderTarget(locSavedTarget, true, 0);
  if (!locOk)
  {
    KC_ERROR("ZA3D_MaskRendererGpu: the renderer gave no pixels back for the mask");
    return nullptr;
  }
  if (aSquare.myWaterFlag)
    AddWater(*locOut, upp, aSquare.mySampleShift);
  return locOut.release();
}

KC_Image* ZA3D_MaskRendererGpu::GenerateMask(int aWidth, int aHeight, int anX, int aY, int aW, int anH,
                                             bool aNoPropsOrRoadsFlag, bool aNoTreesFlag, bool aNoWaterFlag,
                                             bool anEightBitFlag, uint32_t aTreeColour, bool aTexturedFlag,
                                             const char* aName)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || aWidth <= 0 || aHeight <= 0 || aWidth > 16384 || aHeight > 16384 || aW < 0 || anH < 0)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: %s (%d x %d)", locRender ? "bad sizes" : "no renderer", aWidth,
             aHeight);
    return nullptr;
  }
  if (!DrawsPixels(*locRender))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: the renderer's device draws no pixels to read back");
    return nullptr;
  }
  KR_RenderLock locLock;
  const int locSide = aWidth > aHeight ? aWidth : aHeight;
  const int c = (locSide + locMaxTile - 1) / locMaxTile;
  const int t = (locSide + c - 1) / c;
  const SquareSpec locSquare = {c, t, 0.0f, !aNoPropsOrRoadsFlag, !aNoTreesFlag, !aNoWaterFlag, anEightBitFlag,
                                aTreeColour};
  std::unique_ptr<KC_Image> locImage(RenderSquare(*locRender, locSquare));
  if (!locImage)
    return nullptr;
  if (c * t != locSide && !locImage->Crop(0, 0, (unsigned)locSide, (unsigned)locSide))
    return nullptr;
  ClearOutsideRegion(*locImage, anX, aY, aW, anH);
  if ((aWidth != locSide || aHeight != locSide) && !locImage->Resize((unsigned)aWidth, (unsigned)aHeight, false, false))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: no room to size the mask to %d x %d", aWidth, aHeight);
    return nullptr;
  }
  return locImage.release();
}

KC_Image* ZA3D_MaskRendererGpu::CreateMaskImage(int aSize, int, int anX, int aY, int aW, int anH, bool,
                                                bool aNoTreesFlag, bool aNoWaterFlag, bool anEightBitFlag,
                                                uint32_t aTreeColour, bool, const char*)
{
  int c = 0, t = 0;
  if (!GetMaskTiling(aSize, &c, &t) || aW < 0 || anH < 0)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::CreateMaskImage: no mask of %d pixels (at least 512, at most 16384)", aSize);
    return nullptr;
  }
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !DrawsPixels(*locRender))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::CreateMaskImage: %s",
             locRender ? "the renderer's device draws no pixels to read back" : "no renderer");
    return nullptr;
  }
  KR_RenderLock locLock;
  // Pixel (i, j) samples the world point (1536 - (i + 1) x upp, j x upp), as
  // the processor's mask does.
  const SquareSpec locSquare = {c, t, 0.5f, true, !aNoTreesFlag, !aNoWaterFlag, anEightBitFlag, aTreeColour};
  std::unique_ptr<KC_Image> locImage(RenderSquare(*locRender, locSquare));
  if (!locImage)
    return nullptr;
  ClearOutsideRegion(*locImage, anX, aY, aW, anH);
  return locImage.release();
}

bool ZA3D_MaskRendererGpu::GenerateMask(const char* aFileName, int aSize, int aHeight, int anX, int aY, int aW,
                                        int anH, bool aPropsOffFlag, bool aNoTreesFlag, bool aNoWaterFlag,
                                        bool anEightBitFlag, uint32_t aTreeColour)
{
  if (!aFileName || !*aFileName)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: no file name");
    return false;
  }
  std::unique_ptr<KC_Image> locImage(CreateMaskImage(aSize, aHeight, anX, aY, aW, anH, aPropsOffFlag, aNoTreesFlag,
                                                     aNoWaterFlag, anEightBitFlag, aTreeColour, false, nullptr));
  if (!locImage)
    return false;
  if (!locImage->Save(aFileName))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: the mask was not saved to %s", aFileName);
    return false;
  }
  return true;
}

// ---- Named passes over plain triangles ----

namespace
{
  const char* const locAlphaPass = "ZavedAlphaMaskPass";
  const char* const locAmbiencePass = "ZavedAmbiencePass";
  const int locMaxPassPixels = 4096;

  // The alpha of an ARGB colour as opaque grey.
  uint32_t AlphaAsGrey(uint32_t aColour)
  {
    const uint32_t a = aColour >> 24;
    return 0xFF000000u | (a << 16) | (a << 8) | a;
  }
}

bool ZA3D_MaskRendererGpu::CanReadPixels()
{
  KR_Render* locRender = KR_Render::GetInstance();
  return locRender && DrawsPixels(*locRender);
}

void ZA3D_MaskRendererGpu::AddMaskTriangle(const KC_Vector3f& aCorner0, const KC_Vector3f& aCorner1,
                                           const KC_Vector3f& aCorner2, uint32_t aColour0, uint32_t aColour1,
                                           uint32_t aColour2)
{
  myMaskTriangles.Add(MaskTriangle{{aCorner0, aCorner1, aCorner2}, {aColour0, aColour1, aColour2}});
}

void ZA3D_MaskRendererGpu::DrawMaskTriangles(KR_Render& aRender, bool anAlphaFlag) const
{
  KR_RenderStates locStates;
  locStates.myBlending = false;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  for (int i = 0; i < myMaskTriangles.Count(); ++i)
  {
    const MaskTriangle& t = myMaskTriangles[i];
    uint32_t c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = anAlphaFlag ? AlphaAsGrey(t.myColours[k]) : (t.myColours[k] | 0xFF000000u);
    aRender.AddDebugTriangle(t.myCorners[0], t.myCorners[1], t.myCorners[2], c[0], c[1], c[2]);
    if ((i + 1) % locTrianglesPerBatch == 0)
      aRender.RenderDebugPrimitives(&locStates);
  }
  aRender.RenderDebugPrimitives(&locStates);
}

bool ZA3D_MaskRendererGpu::DrawPassTile(KR_Render& aRender, KR_Texture* aTarget, const TileSpec& aTile,
                                        bool anAlphaFlag)
{
  if (!aRender.BeginDraw(true))
    return false;
  if (!aRender.SetRenderTarget(aTarget, true, 0))
  {
    aRender.EndDraw();
    return false;
  }
  aRender.Clear(nullptr, 7, 0, 1.0f, 0);
  KR_View locView(nullptr);
  SetUpTopDownCamera(locView.myCamera, aTile.myCentreX, aTile.myCentreZ, aTile.mySide, aTile.myPixels);
  KR_View* locSavedView = KR_View::ourCurrentView;
  locView.MakeCurrent();
  locView.BeginFrame(false, 0);
  DrawMaskTriangles(aRender, anAlphaFlag);
  locView.EndFrame(false);
  aRender.EndDraw();
  KR_View::ourCurrentView = locSavedView;
  return true;
}

KC_Image* ZA3D_MaskRendererGpu::RenderPass(const char* aPassName, float anX, float aZ, float aSide, int aPixels)
{
  const bool locAlphaFlag = aPassName && !strcmp(aPassName, locAlphaPass);
  if (!locAlphaFlag && !(aPassName && !strcmp(aPassName, locAmbiencePass)))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPass: there is no pass '%s'", aPassName ? aPassName : "(null)");
    return nullptr;
  }
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || aPixels <= 0 || aPixels > locMaxPassPixels || !(aSide > 0.0f))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPass: %s (%d pixels, %g units)", locRender ? "bad sizes" : "no renderer",
             aPixels, (double)aSide);
    return nullptr;
  }
  if (!DrawsPixels(*locRender))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPass: the renderer's device draws no pixels to read back");
    return nullptr;
  }
  KR_RenderLock locLock;
  char locName[64];
  snprintf(locName, sizeof(locName), "_road_mask_render_target_%d_", aPixels);
  const FullDetail locFullDetail;
  TileTextures locTextures(locName, aPixels);
  std::unique_ptr<KC_Image> locOut(KC_Image::CreateImage(locAlphaFlag ? 8 : 24, (unsigned)aPixels, (unsigned)aPixels));
  if (!locTextures.IsValid() || !locOut)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPass: no render target or no room for %d pixels", aPixels);
    return nullptr;
  }
  locOut->Fill(0);
  KR_Texture* locSavedTarget = locRender->GetRenderTarget();
  const TileSpec locTile = {anX + 0.5f * aSide, aZ + 0.5f * aSide, aSide, aPixels};
  std::unique_ptr<KC_Image> locRead;
  if (DrawPassTile(*locRender, locTextures.myTarget, locTile, locAlphaFlag))
    locRead.reset(ReadTarget(*locRender, locTextures));
  locRender->SetRenderTarget(locSavedTarget, true, 0);
  if (!locRead)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPass: the renderer gave no pixels back for pass '%s'", aPassName);
    return nullptr;
  }
  const unsigned locW = std::min(locRead->GetWidth(), locOut->GetWidth());
  const unsigned locH = std::min(locRead->GetHeight(), locOut->GetHeight());
  // The alpha pass is grey: its red byte is the alpha.
  for (unsigned y = 0; y < locH; ++y)
    for (unsigned x = 0; x < locW; ++x)
      memcpy(locOut->GetPixel(x, y), locRead->GetPixel(x, y), locAlphaFlag ? 1 : 3);
  return locOut.release();
}
