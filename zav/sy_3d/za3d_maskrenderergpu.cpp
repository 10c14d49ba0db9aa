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
#include "kr_rendersettings.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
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
#include <utility>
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

  // The common set-up of every render: every object takes its finest level
  // of detail and no mesh is culled for its size; the renderer's settings
  // block is kept and its screen size is the target's (views sized from it
  // fill the target), with a stencil; the current view and render target
  // are kept. All of it is set back when the render ends.
  class RenderSetup
  {
  public:
    RenderSetup(KR_Render& aRender, int aTargetSize)
      : myRender(aRender),
        mySettings(aRender.GetSettings()),
        myView(KR_View::ourCurrentView),
        myTarget(aRender.GetRenderTarget()),
        myLodBase(SY3D_WorldVariables::ourUpdateLODBase),
        myLodScale(SY3D_WorldVariables::ourUpdateLODScale),
        myCullingRadius(KR_MainObject::ourPerMeshCullingRadius)
    {
      SY3D_WorldVariables::ourUpdateLODBase = SY3D_WorldVariables::ourUpdateLODScale = 10000.0f;
      KR_MainObject::ourPerMeshCullingRadius = 1000000.0f;
      KR_RenderSettings& s = aRender.GetStoredSettings();
      s.myWidth = s.myHeight = aTargetSize;
      // The targets' own depth buffers carry a stencil, whatever the screen's
      // has.
      s.myStencilBuffer = true;
    }
    ~RenderSetup()
    {
      myRender.SetRenderTarget(myTarget, true, 0);
      myRender.GetStoredSettings() = mySettings;
      KR_View::ourCurrentView = myView;
      SY3D_WorldVariables::ourUpdateLODBase = myLodBase;
      SY3D_WorldVariables::ourUpdateLODScale = myLodScale;
      KR_MainObject::ourPerMeshCullingRadius = myCullingRadius;
    }
    RenderSetup(const RenderSetup&) = delete;
    RenderSetup& operator=(const RenderSetup&) = delete;

  private:
    KR_Render& myRender;
    const KR_RenderSettings mySettings;
    KR_View* const myView;
    KR_Texture* const myTarget;
    const float myLodBase, myLodScale, myCullingRadius;
  };

  // KR_RenderStates' stencil operations are the device's numbers less one;
  // its blend factors are the device's own.
  const int locStencilKeep = 0, locStencilIncrementSaturated = 3;
  const int locBlendInverseSourceAlpha = 6;

  // The object states: no culling, colour writes red, green and blue, and
  // every surface drawn raises the stencil of the pixels it covers, whether
  // it passes the depth test or not, from either side.
  KR_RenderStates CoverageStates()
  {
    KR_RenderStates s;
    s.myCullMode = KR_RenderStates::CULL_NONE;
    s.myColorWriteMask = 7;
    s.myStencilEnable = true;
    s.myTwoSidedStencil = true;
    s.myStencilFunction = s.myCCWStencilFunction = KR_COMPAREMODE_ALWAYS;
    s.myStencilReference = 1;
    s.myStencilReadMask = s.myStencilWriteMask = 255;
    s.myStencilPass = s.myStencilFail = s.myStencilDepthFail = locStencilIncrementSaturated;
    s.myCCWStencilPass = s.myCCWStencilFail = s.myCCWStencilDepthFail = locStencilIncrementSaturated;
    return s;
  }

  // The view's lights: the scene view's lights and light colour, or plain
  // white light and no lights at all.
  void SetUpLights(KR_View& aView, const KR_View* aSceneView, bool aKeepLightsFlag)
  {
    if (aKeepLightsFlag && aSceneView)
    {
      aView.myLayerDirection = aSceneView->myLayerDirection;
      aView.myLayerColor = aSceneView->myLayerColor;
      aView.myAmbientColor = aSceneView->myAmbientColor;
      aView.myCameraLight = aSceneView->myCameraLight;
      return;
    }
    aView.myLayerColor.Set(1.0f, 1.0f, 1.0f);
    aView.myMaxLightsPerObject = 0;
    aView.myCameraLight.myEnabled = false;
  }

  // A pre-transformed corner of the stencil quad.
  struct QuadVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColour;
  };

  // White over every pixel of the aPixels-square target whose stencil is not
  // 0, through the full-screen vertex shader (the renderer's untextured 2-D
  // variant). No depth test: the quad lies over whatever was drawn.
  void DrawStencilQuad(KR_Render& aRender, int aPixels)
  {
    KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
    KR_VertexShaderVariant* locVariant = aRender.GetInternalUntexturedInstance();
    KC_ASSERT(locShader && locVariant && "fullscreenVertexShader");
    if (!locShader || !locVariant)
      return;
    KR_RenderStates s;
    s.myCullMode = KR_RenderStates::CULL_NONE;
    s.myDepthTest = false;
    s.myDepthWrite = false;
    s.myStencilEnable = true;
    s.myStencilFunction = KR_COMPAREMODE_NOTEQUAL;
    s.myStencilReference = 0;
    s.myStencilReadMask = s.myStencilWriteMask = 255;
    s.myStencilPass = s.myStencilFail = s.myStencilDepthFail = locStencilKeep;
    aRender.ApplyRenderStates(s, 0xFFFFFFFFu);
    const KC_Matrix44* locTransform = KR_VertexShader::ourCurrentTransform;
    KR_VertexShader::ourCurrentTransform = nullptr;
    locShader->SelectVariant(locVariant);
    locShader->Prepare(nullptr);
    aRender.SelectTexture(nullptr, 0);
    aRender.SetSurface(nullptr, 0xFFFFFFFFu, -1.0f, -1);
    const float lo = -0.5f, hi = float(aPixels) - 0.5f;
    const uint32_t w = 0xFFFFFFFFu;
    const QuadVertex locQuad[6] = {{lo, lo, 0.5f, 1.0f, w}, {hi, lo, 0.5f, 1.0f, w}, {lo, hi, 0.5f, 1.0f, w},
                                   {hi, lo, 0.5f, 1.0f, w}, {hi, hi, 0.5f, 1.0f, w}, {lo, hi, 0.5f, 1.0f, w}};
    if (aRender.FillDynamicVertexBuffer(locQuad, 6, int(sizeof(QuadVertex)), nullptr))
      aRender.DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 6);
    KR_VertexShader::ourCurrentTransform = locTransform;
    aRender.ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
  }

  // Sets every bone's surface pass (the bone's own instance, else its
  // mesh's) to the pass of that name, remembering the old ones; the
  // destructor puts them back.
  class PassSwitch
  {
  public:
    PassSwitch(const KC_GrowingArray<KR_MainObject*>& someObjects, const char* aPassName)
    {
      for (int i = 0; i < someObjects.Count(); ++i)
      {
        KR_MainObject& o = *someObjects[i];
        for (int b = 0; b < o.GetNumBones(); ++b)
        {
          KR_Mesh* m = o.GetChildMesh(b);
          KR_SurfaceInstance* locInstance = o.GetChildSurface(b) ? o.GetChildSurface(b) : (m ? m->mySurface : nullptr);
          if (!m || !locInstance || !locInstance->mySurface)
            continue;
          mySaved.push_back({locInstance, locInstance->myCustomPass});
          locInstance->myCustomPass = locInstance->mySurface->GetPassIndex(aPassName);
        }
      }
    }
    ~PassSwitch()
    {
      for (auto i = mySaved.rbegin(); i != mySaved.rend(); ++i)
        i->first->myCustomPass = i->second;
    }
    PassSwitch(const PassSwitch&) = delete;
    PassSwitch& operator=(const PassSwitch&) = delete;

  private:
    std::vector<std::pair<KR_SurfaceInstance*, int>> mySaved;
  };

  // Textures of one render: the target drawn into and its CPU-readable copy.
  const char* const locTargetName = "_generate_mask_render_target_";
  const char* const locReadoutName = "_generate_mask_output_texture_";
  const uint32_t locReadoutFlags = 0x40000000u | KR_TEXTUREFLAG_EXACTSIZE;
  // A render target with a depth and stencil buffer of its own: the stencil
  // counts the surfaces drawn over each pixel.
  const uint32_t locTargetFlags = 1 | KR_TEXTUREFLAG_NOPIXELS | KR_TEXTUREFLAG_NOPIXELS_EXTRA;

  struct TileTextures
  {
    KR_Texture* myTarget = nullptr;
    KR_Texture* myReadout = nullptr;
    TileTextures(const char* aTargetName, int aPixels)
    {
      KR_TexturePixelData locPixels = {aPixels, aPixels, 32, nullptr, 768};
      KR_TexturePixelData locReadout = {aPixels, aPixels, 32, nullptr, 0};
      myTarget = KR_Texture::GetTexture(aTargetName, KR_Texture::KIND_32BIT, locTargetFlags, &locPixels);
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

  // The tile's pixels into the square, 8-bit as the sum of the three colour
  // bytes up to 255, 24-bit as the three colour bytes.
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
          d[0] = (unsigned char)std::min(p[0] + p[1] + p[2], 255);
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

  // Everything outside the region of the 513-sample grid becomes 0; inside
  // it an 8-bit pixel that anything covered becomes full (255).
  void ApplyRegion(KC_Image& anImage, int anX, int aY, int aW, int anH)
  {
    const int s = (int)anImage.GetWidth();
    const int locBytes = anImage.GetChannels();
    const float u0 = 1.0f - float(anX + aW) / 513.0f, u1 = 1.0f - float(anX) / 513.0f;
    const float v0 = float(aY) / 513.0f, v1 = float(aY + anH) / 513.0f;
    for (int j = 0; j < s; ++j)
      for (int i = 0; i < s; ++i)
      {
        unsigned char* p = anImage.GetPixel((unsigned)i, (unsigned)j);
        const float u = float(i) / float(s), v = float(j) / float(s);
        if (u < u0 || u > u1 || v < v0 || v > v1)
          memset(p, 0, (size_t)locBytes);
        else if (locBytes == 1 && p[0] != 0)
          p[0] = 255;
      }
  }
}

ZA3D_MaskRendererGpu::ZA3D_MaskRendererGpu()
  : myTreeRadiusScale(0.2f), myRenderTerrainAlphaFlag(false), myMainObjects(64, 32), myTrees(64, 64),
    myPassObjects(2, 16), myMaskObjects(2, 16), myOwnedObjects(2, 16), myDiscs(0, 16), myMaskTriangles(0, 256)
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

void ZA3D_MaskRendererGpu::AddOwnedMainObject(KR_MainObject* anObject)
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

void ZA3D_MaskRendererGpu::AddPassObject(KR_MainObject* anObject)
{
  if (anObject)
    myPassObjects.Add(anObject);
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

// The discs add their colour onto what lies below, with no depth test and
// no culling; the stencil still counts them.
void ZA3D_MaskRendererGpu::DrawTrees(KR_Render& aRender, const KR_RenderStates& aStates, uint32_t aTreeColour)
{
  KR_RenderStates locStates = aStates;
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
  aRender.ApplyRenderStates(aStates, 0xFFFFFFFFu);
}

// The main objects (and the third list when asked), then the pass objects
// in their pass with blending; the view's lists are drawn after every 22
// objects and at the end, and the object states set again after each batch.
void ZA3D_MaskRendererGpu::DrawObjects(KR_Render& aRender, KR_View& aView, const DrawSpec& aSpec,
                                       const KR_RenderStates& aStates)
{
  KR_RenderStates locPassStates = aStates;
  locPassStates.myBlending = true;
  locPassStates.mySourceBlend = locBlendSourceAlpha;
  locPassStates.myDestinationBlend = aSpec.myPassAlphaBlendFlag ? locBlendInverseSourceAlpha : locBlendOne;
  const KR_RenderStates* locCurrent = &aStates;
  int locCount = 0;
  auto locDraw = [&](KR_MainObject* anObject, int aRenderFlags) {
    anObject->Update(0);
    anObject->Render(aRenderFlags);
    if (++locCount % 22 == 0)
    {
      aView.SortAndDrawCacheObjects((uint32_t)-1, true);
      aView.DrawSortedLists(true);
      aRender.ApplyRenderStates(*locCurrent, 0xFFFFFFFFu);
    }
  };
  aRender.ApplyRenderStates(aStates, 0xFFFFFFFFu);
  for (int i = 0; aSpec.myMainObjectsFlag && i < myMainObjects.Count(); ++i)
    locDraw(myMainObjects[i], 11);
  for (int i = 0; aSpec.myMaskObjectsFlag && i < myMaskObjects.Count(); ++i)
    locDraw(myMaskObjects[i], 11);
  std::unique_ptr<PassSwitch> locPasses;
  if (aSpec.myPassName && myPassObjects.Count() > 0)
  {
    // What the main objects left in the view's lists is drawn with their
    // own states first.
    aView.SortAndDrawCacheObjects((uint32_t)-1, true);
    aView.DrawSortedLists(true);
    locPasses.reset(new PassSwitch(myPassObjects, aSpec.myPassName));
    locCurrent = &locPassStates;
    aRender.ApplyRenderStates(locPassStates, 0xFFFFFFFFu);
    for (int i = 0; i < myPassObjects.Count(); ++i)
      locDraw(myPassObjects[i], -1);
  }
  aView.SortAndDrawCacheObjects((uint32_t)-1, true);
  aView.DrawSortedLists(true);
  aRender.ApplyRenderStates(aStates, 0xFFFFFFFFu);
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
                                    const DrawSpec& aSpec)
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
  KR_View* locSceneView = KR_View::ourCurrentView;
  KR_View locView(aSpec.myKeepLightsFlag && locSceneView ? locSceneView->myScene : nullptr);
  SetUpTopDownCamera(locView.myCamera, aTile.myCentreX, aTile.myCentreZ, aTile.mySide, aTile.myPixels);
  SetUpLights(locView, locSceneView, aSpec.myKeepLightsFlag);
  const KR_RenderStates locStates = CoverageStates();
  locView.myRenderStates = locStates;
  locView.MakeCurrent();
  locView.BeginFrame(false, 0);
  DrawObjects(aRender, locView, aSpec, locStates);
  if (aSpec.myTreesFlag)
    DrawTrees(aRender, locStates, aSpec.myTreeColour);
  const bool locOk = !aSpec.myTerrainFlag || DrawTerrainAlpha();
  locView.EndFrame(false);
  if (aSpec.myCoverageFlag)
    DrawStencilQuad(aRender, aTile.myPixels);
  aRender.ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
  aRender.EndDraw();
  KR_View::ourCurrentView = locSceneView;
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
  const bool anEightBitFlag = aSquare.myDraw.myCoverageFlag;
  // The textures go after the set-up has pointed the renderer back at its
  // own target.
  TileTextures locTextures(locTargetName, t);
  const RenderSetup locSetup(aRender, t);
  std::unique_ptr<KC_Image> locOut(
    KC_Image::CreateImage(anEightBitFlag ? 8 : 24, (unsigned)locSide, (unsigned)locSide));
  if (!locTextures.IsValid() || !locOut)
  {
    KC_ERROR("ZA3D_MaskRendererGpu: no render target of %d pixels or no room for a %d-pixel mask", t, locSide);
    return nullptr;
  }
  locOut->Fill(0);
  const float upp = locMapSide / float(locSide);
  const float s = t * upp;
  bool locOk = true;
  for (int m = 0; m < c && locOk; ++m)
    for (int q = 0; q < c && locOk; ++q)
    {
      const TileSpec locTile = {locMapSide - (q + 0.5f) * s - aSquare.mySampleShift * upp,
                                (m + 0.5f) * s - aSquare.mySampleShift * upp, s, t};
      std::unique_ptr<KC_Image> locPixelsRead;
      locOk = DrawTile(aRender, locTextures.myTarget, locTile, aSquare.myDraw);
      if (locOk)
        locPixelsRead.reset(ReadTarget(aRender, locTextures));
      locOk = locOk && locPixelsRead;
      if (locOk)
        PlaceTile(*locPixelsRead, *locOut, q * t, m * t, anEightBitFlag);
    }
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
  const DrawSpec locDraw = {true, !aNoPropsOrRoadsFlag, !aNoTreesFlag, myRenderTerrainAlphaFlag, anEightBitFlag,
                            false, aTreeColour, nullptr, false};
  const SquareSpec locSquare = {c, t, 0.0f, !aNoWaterFlag, locDraw};
  std::unique_ptr<KC_Image> locImage(RenderSquare(*locRender, locSquare));
  if (!locImage)
    return nullptr;
  if (c * t != locSide && !locImage->Crop(0, 0, (unsigned)locSide, (unsigned)locSide))
    return nullptr;
  ApplyRegion(*locImage, anX, aY, aW, anH);
  if ((aWidth != locSide || aHeight != locSide) && !locImage->Resize((unsigned)aWidth, (unsigned)aHeight, false, false))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::GenerateMask: no room to size the mask to %d x %d", aWidth, aHeight);
    return nullptr;
  }
  return locImage.release();
}

KC_Image* ZA3D_MaskRendererGpu::CreateMaskImage(int aSize, int, int anX, int aY, int aW, int anH, bool,
                                                bool aNoTreesFlag, bool aNoWaterFlag, bool anEightBitFlag,
                                                uint32_t aTreeColour, bool aKeepLightsFlag, const char* aPassName)
{
  int c = 0, t = 0;
  if (!GetMaskTiling(aSize, &c, &t) || aW < 0 || anH < 0)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::CreateMaskImage: no mask of %d pixels (at least 512, at most 16384)", aSize);
    return nullptr;
  }
  if (myPassObjects.Count() > 0 && (!aPassName || !*aPassName))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::CreateMaskImage: %d pass objects but no pass to draw them with",
             myPassObjects.Count());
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
  const DrawSpec locDraw = {true,          true,         !aNoTreesFlag, myRenderTerrainAlphaFlag, anEightBitFlag,
                            aKeepLightsFlag, aTreeColour, aPassName,     false};
  const SquareSpec locSquare = {c, t, 0.5f, !aNoWaterFlag, locDraw};
  std::unique_ptr<KC_Image> locImage(RenderSquare(*locRender, locSquare));
  if (!locImage)
    return nullptr;
  ApplyRegion(*locImage, anX, aY, aW, anH);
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
  TileTextures locTextures(locName, aPixels);
  const RenderSetup locSetup(*locRender, aPixels);
  std::unique_ptr<KC_Image> locOut(KC_Image::CreateImage(locAlphaFlag ? 8 : 24, (unsigned)aPixels, (unsigned)aPixels));
  if (!locTextures.IsValid() || !locOut)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPass: no render target or no room for %d pixels", aPixels);
    return nullptr;
  }
  locOut->Fill(0);
  const TileSpec locTile = {anX + 0.5f * aSide, aZ + 0.5f * aSide, aSide, aPixels};
  std::unique_ptr<KC_Image> locRead;
  if (DrawPassTile(*locRender, locTextures.myTarget, locTile, locAlphaFlag))
    locRead.reset(ReadTarget(*locRender, locTextures));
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

KC_Image* ZA3D_MaskRendererGpu::RenderPassObjectsToImage(int aSize, int anX, int aZ, int aWidth, int aDepth,
                                                         bool aColourFlag, const char* aPassName)
{
  if (!aPassName || !*aPassName)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPassObjectsToImage: no pass to draw the objects with");
    return nullptr;
  }
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || aSize <= 0 || aSize > locMaxPassPixels || aWidth <= 0)
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPassObjectsToImage: %s (%d pixels, %d units)",
             locRender ? "bad sizes" : "no renderer", aSize, aWidth);
    return nullptr;
  }
  if (!DrawsPixels(*locRender))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPassObjectsToImage: the renderer's device draws no pixels to read back");
    return nullptr;
  }
  KR_RenderLock locLock;
  TileTextures locTextures(locTargetName, aSize);
  const RenderSetup locSetup(*locRender, aSize);
  if (!locTextures.IsValid())
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPassObjectsToImage: no render target of %d pixels", aSize);
    return nullptr;
  }
  const TileSpec locTile = {(float)anX + 0.5f * (float)aWidth, (float)aZ + 0.5f * (float)aDepth, (float)aWidth, aSize};
  // Only the pass objects, blended over one another; the colour image is
  // lit by the scene's lights.
  const DrawSpec locDraw = {false, false, false, false, !aColourFlag, aColourFlag, 0, aPassName, true};
  std::unique_ptr<KC_Image> locRead;
  if (DrawTile(*locRender, locTextures.myTarget, locTile, locDraw))
    locRead.reset(ReadTarget(*locRender, locTextures));
  if (!locRead || (!aColourFlag && !locRead->ConvertBitDepth(8)))
  {
    KC_ERROR("ZA3D_MaskRendererGpu::RenderPassObjectsToImage: the renderer gave no pixels back for pass '%s'",
             aPassName);
    return nullptr;
  }
  return locRead.release();
}
