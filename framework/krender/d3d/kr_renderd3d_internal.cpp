// The Direct3D base's own resources: the renderer's creation as the
// singleton, the NULL texture, the null surface instance, the internal
// textures the 3D layer reads ("sy_depthtexture", "sy_heightmap"), and the
// screen rectangle fill that draws with them.
#include "kr_renderd3d.h"

#include "gpu_cursor.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kr_error.h"
#include "kr_expvariabletable.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"

const char* const KR_RenderD3D::ourNullSurfaceName = "surfaces/system/systemnullsurface.sur";

namespace
{
  enum { NULL_TEXTURE_SIZE = 4, HEIGHTMAP_SIZE = 4 };
  // Format ids of the depth texture (DXGI numbering): 32-bit float, or
  // 16-bit float with "depthtex16".
  enum { DEPTH_TEXTURE_FORMAT = 41, DEPTH_TEXTURE_FORMAT_16 = 54, BACKBUFFER_FORMAT_ID = 10000 };

  // Takes the pointer by reference and nulls it, so that a second release does nothing and the
  // null tests in the creation code make the texture again.
  void locReleaseTexture(KR_Texture*& aTexture)
  {
    if (aTexture)
      aTexture->Release();
    aTexture = nullptr;
  }

  // One vertex of FillRect: a transformed position and an ARGB colour.
  struct locScreenVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColor;
  };
  // Four floats and one 32-bit colour, 16 + 4. FillRect hands this size to the dynamic vertex
  // buffer as the size of one vertex.
  static_assert(sizeof(locScreenVertex) == 20, "FillRect's vertices are 20 bytes");
}

// ---- Creation ------------------------------------------------------------------------------------

bool KR_RenderD3D::IsFirstRenderer(const char* aName)
{
  // BecomeInstance overwrites ourInstance without a test, so this has to be asked before it.
  if (!ourInstance)
    return true;
  KC_ERROR("TECHTEAM: A renderer exists already; the %s renderer is not created", aName);
  return false;
}

bool KR_RenderD3D::BecomeInstance(const KR_RenderCreateOptions* someOptions, void* aWindow)
{
  KR_RenderLock locLock;
  // The instance pointer, the variable table and the window statics are in place before CreateD3D
  // runs. When it fails, Destroy is called under the same lock before false is returned.
  ourInstance = this;
  KR_ExpVariableTable::Create();
  ourExternalWindowFlag = aWindow != nullptr;
  ourRenderWindow = aWindow;
  if (!CreateD3D(someOptions))
  {
    Destroy();
    return false;
  }
  return true;
}

// ---- The NULL texture ------------------------------------------------------------------------------

bool KR_RenderD3D::CreateNullTexture()
{
  // An existing texture is kept, so a fresh one needs ReleaseNullTexture first.
  if (myNullTexture)
    return true;
  uint32_t locPixels[NULL_TEXTURE_SIZE * NULL_TEXTURE_SIZE];
  for (uint32_t& locPixel : locPixels)
    locPixel = 0xFF000000u;
  myNullTexture = CreateTextureFromPixels("NULL", locPixels, NULL_TEXTURE_SIZE, NULL_TEXTURE_SIZE);
  if (!myNullTexture)
    KC_ERROR("TECHTEAM: The renderer's NULL texture cannot be made; stages without a texture stay unbound");
  return myNullTexture != nullptr;
}

void KR_RenderD3D::ReleaseNullTexture()
{
  KR_RenderLock locLock;
  locReleaseTexture(myNullTexture);
}

// ---- Internal surface and textures ---------------------------------------------------------------

bool KR_RenderD3D::CreateInternalRenderTargets()
{
  // 1. The null surface instance, made once; it lives across device resets.
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (!myNullSurfaceInstance && locHooks.myGetInstanceWithTexture)
  {
    // A missing file is only logged and the method goes on. A file that is there but yields no
    // instance fails the call, before the textures are made and with ourRestoreNeededFlag left as
    // it was.
    if (!KF_File::FileExists(ourNullSurfaceName))
      KC_DEBUG("The null surface %s is not there; draws without a surface keep the pass applied last",
               ourNullSurfaceName);
    else
    {
      myNullSurfaceInstance = locHooks.myGetInstanceWithTexture(ourNullSurfaceName, nullptr);
      if (!myNullSurfaceInstance)
      {
        KR_Error::SetKRenderError2(KR_Error::DEVICE_TEXTURE_FAILED, "kr_renderd3d", __LINE__);
        KR_Error::SetInfo("File: '%s'", ourNullSurfaceName);
        KC_ERROR("TECHTEAM: The null surface %s cannot be made", ourNullSurfaceName);
        return false;
      }
    }
  }
  // 2. The back end's internal texture.
  if (ourRenderType == RENDERTYPE_D3D10 && !myDepthTexture)
  {
    // The size is read from the render settings only while myDepthTexture is null. After a change
    // of size ReleaseInternalTextures has to run first, or the texture keeps its old dimensions.
    KR_TexturePixelData locSize{myRenderSettings.myWidth, myRenderSettings.myHeight, 32, nullptr,
                                KC_CommandLine::IsPresent("depthtex16") ? DEPTH_TEXTURE_FORMAT_16
                                                                         : DEPTH_TEXTURE_FORMAT};
    myDepthTexture = KR_Texture::GetTexture("sy_depthtexture", 0, KR_TEXTUREFLAG_NOPIXELS | KR_TEXTUREFLAG_EXACTSIZE,
                                            &locSize);
    // Unlike a failed null surface, a failed texture is logged and the method still returns true;
    // the pointer stays null, so the next call tries again.
    if (!myDepthTexture)
      KC_ERROR("TECHTEAM: The depth texture sy_depthtexture (%dx%d) cannot be made", myRenderSettings.myWidth,
               myRenderSettings.myHeight);
  }
  else if (ourRenderType == RENDERTYPE_D3D9 && !myHeightmapTexture)
  {
    uint32_t locPixels[HEIGHTMAP_SIZE * HEIGHTMAP_SIZE] = {};
    KR_TexturePixelData locPixelData{HEIGHTMAP_SIZE, HEIGHTMAP_SIZE, 32, locPixels, BACKBUFFER_FORMAT_ID};
    myHeightmapTexture = KR_Texture::GetTexture(
      "sy_heightmap", 0, KR_TEXTUREFLAG_FROMMEMORY | KR_TEXTUREFLAG_NOMIPMAPS | KR_TEXTUREFLAG_NOQUALITYREDUCTION,
      &locPixelData);
    if (!myHeightmapTexture)
      KC_ERROR("TECHTEAM: The height texture sy_heightmap cannot be made");
  }
  // 3. The device is back.
  ourRestoreNeededFlag = false;
  return true;
}

void KR_RenderD3D::ReleaseInternalTextures(bool aFullFlag)
{
  // Both textures go in either mode, while the null surface instance goes only with aFullFlag.
  // CreateInternalRenderTargets tests the same pointers and makes again what was nulled here.
  locReleaseTexture(myDepthTexture);
  locReleaseTexture(myHeightmapTexture);
  if (aFullFlag && myNullSurfaceInstance)
  {
    KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
    if (locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(myNullSurfaceInstance);
    myNullSurfaceInstance = nullptr;
  }
}

// ---- Drawing -------------------------------------------------------------------------------------

void KR_RenderD3D::SelectDefaultSurface()
{
  SetSurface(nullptr, 0xFF000000u, -1.0f, -1);
}

// Draws the rectangle as a strip of two triangles: the states first, then the untextured variant
// of the default shader and the null surface, then four vertices through the dynamic buffer. With
// depth test, culling, stencil and blending off, aColor replaces the target's content in the
// channels aColorWriteMask lets through.
bool KR_RenderD3D::FillRect(const KR_Rect& aRect, uint32_t aColor, int aColorWriteMask)
{
  KR_RenderLock locLock;
  KR_RenderStates locStates;
  locStates.myDepthTest = false;
  locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myStencilEnable = false;
  locStates.mySourceBlend = 2;       // ONE
  locStates.myDestinationBlend = 1;  // ZERO
  locStates.myBlending = false;
  locStates.myColorWriteMask = uint32_t(aColorWriteMask);
  ApplyRenderStates(locStates, 0xFFFFFFFFu);
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    locShader->SelectVariant(myInternalUntextured);
    locShader->Prepare(nullptr);
  }
  KR_VertexShader::ourCurrentTransform = nullptr;
  SelectDefaultSurface();
  // Pixel centres: the corners sit half a pixel up and left.
  const float locLeft = float(aRect.myX) - 0.5f;
  // With x 10 and width 4 the edges are 9.5 and 13.5, which enclose the whole coordinates 10 to
  // 13, four pixels.
  const float locRight = float(aRect.myX + aRect.myWidth) - 0.5f;
  const float locTop = float(aRect.myY) - 0.5f;
  const float locBottom = float(aRect.myY + aRect.myHeight) - 0.5f;
  // Strip order matters: the first three corners form the upper left triangle, the last three the
  // lower right one.
  const locScreenVertex locVertices[4] = {
    {locLeft, locTop, 0.5f, 0.5f, aColor},
    {locRight, locTop, 0.5f, 0.5f, aColor},
    {locLeft, locBottom, 0.5f, 0.5f, aColor},
    {locRight, locBottom, 0.5f, 0.5f, aColor},
  };
  int locStart = 0;
  if (!FillDynamicVertexBuffer(locVertices, 4, int(sizeof(locScreenVertex)), &locStart))
    return false;
  DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  // Puts back the default states, not those in force before the call; a caller with states of its
  // own has to apply them again.
  const KR_RenderStates locDefaults;
  ApplyRenderStates(locDefaults, 0xFFFFFFFFu);
  return true;
}

// ---- System pointer --------------------------------------------------------------------------------

int KR_RenderD3D::ShowSystemCursor(bool aShowFlag)
{
  return GPU_ShowCursor(aShowFlag);
}

// Repeats the call until the returned counter has the wanted sign, 0 or more for shown and below 0
// for hidden. If each call moves it by one, showing from -3 gets -2, -1 and 0 and returns 0. The
// first call is always made, and at most 64 follow.
int KR_RenderD3D::ForceSystemCursor(bool aShowFlag)
{
  int locCounter = GPU_ShowCursor(aShowFlag);
  for (int i = 0; i < 64; ++i)
  {
    if (aShowFlag ? locCounter >= 0 : locCounter < 0)
      break;
    const int locNext = GPU_ShowCursor(aShowFlag);
    // A counter that no longer moves would not reach the wanted sign, so the loop gives up early.
    if (locNext == locCounter)
      break;
    locCounter = locNext;
  }
  return locCounter;
}
