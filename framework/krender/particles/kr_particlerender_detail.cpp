// The particle renderer's detail texture: four noise textures of 32, 64, 128
// and 256 texels, blended by "surfaces/system/particledetail.sur" into one
// 256 x 256 render target once a frame, with the layers' blends and offsets
// in global shader constants 1 to 6. Particle surfaces blend that target
// over their own texture in their detail passes.
#include "kr_particlerender.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_screenbitmap.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
  // Edge length of the detail target, from which the noise layer sizes, the viewport, the clear
  // rectangle and the quad all follow. CreateDetailResources makes the textures, the vertex
  // program variant, the surface and a private view once; DrawDetailTexture then blends the layers
  // into the target and puts the previous view and target back. A failed step sets
  // myDetailDisabled, which is what callers are told.
  const int locDetailSize = 256;
  const int locTextureExtra = 10000;
  const uint32_t locNoiseFlags = 0x2806;

  // The member order has to match the format flags of the variant made below: transformed
  // position, diffuse colour, one coordinate pair. That is 16 + 4 + 8 = 28 bytes, the stride
  // passed when the quad is filled.
  struct DetailVertex
  {
    float x, y, z, rhw;
    uint32_t myColor;
    float u, v;
  };
  static_assert(sizeof(DetailVertex) == 28, "the detail quad's vertices are 28 bytes");
}

bool KR_ParticleRender::CreateDetailResources()
{
  if (myDetailMade)
    return !myDetailDisabled;
  // Set before anything is made, so a failure is not tried again at each call; later calls just
  // report the outcome. The steps below carry on after a failure, and ReleaseDetailResources copes
  // with whatever is null.
  myDetailMade = true;
  KR_TexturePixelData locTarget = {locDetailSize, locDetailSize, 32, nullptr, locTextureExtra};
  myDetailTexture = KR_Texture::GetTexture("particle_detail", KR_Texture::KIND_32BIT, KR_TEXTUREFLAG_NOPIXELS,
                                           &locTarget);
  KC_ASSERT_TEXT(myDetailTexture, "myDetailTexture");
  if (!myDetailTexture)
    myDetailDisabled = true;
  for (int i = 0; i < 4; ++i)
  {
    // The shift gives 256 >> 3 = 32 texels for layer 0, then 64, 128 and 256 for layer 3.
    const int c = locDetailSize >> (3 - i);
    // These zeroed pixels serve only the GetTexture call and are freed right after it;
    // CreateNoiseLayer writes the noise through a lock. If the allocation fails, the texture stays
    // null and detail is disabled.
    uint8_t* locBuffer = new (std::nothrow) uint8_t[size_t(c) * size_t(c) * 4]();
    KR_TexturePixelData locPixels = {c, c, 32, locBuffer, locTextureExtra};
    char locName[32];
    snprintf(locName, sizeof(locName), "Particle_Random%d", i);
    myNoiseTextures[i] = locBuffer ? KR_Texture::GetTexture(locName, KR_Texture::KIND_32BIT, locNoiseFlags, &locPixels)
                                   : nullptr;
    delete[] locBuffer;
    if (myNoiseTextures[i])
      CreateNoiseLayer(myNoiseTextures[i], c);
    else
      myDetailDisabled = true;
  }
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader)
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.Reset();
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;
    locSetup.myNumTextureStages = 1;
    locSetup.myTextureStageGen[0] = 0;
    locSetup.myFogFlag = 0;
    locSetup.myDiffuseRGB = 0;
    locSetup.myDiffuseAlpha = 0;
    myDetailVertexShader = locShader->CreateVariant(locSetup);
  }
  if (!myDetailVertexShader)
    myDetailDisabled = true;
  // The surface reads the noise textures by name, so it comes after them.
  myDetailSurface = KR_Surface::GetInstanceByName("surfaces/system/particledetail.sur", 0, nullptr);
  if (!myDetailSurface)
    myDetailDisabled = true;
  myDetailView = new KR_View(nullptr);
  return !myDetailDisabled;
}

void KR_ParticleRender::CreateNoiseLayer(KR_Texture* aTexture, int aSize)
{
  const int locBytes = aSize * aSize * 4;
  uint8_t* locBuffer = new (std::nothrow) uint8_t[size_t(locBytes)];
  if (!locBuffer)
  {
    KC_ERROR("KR_ParticleRender::CreateNoiseLayer: New returned 0 in CreateNoiseLayer trying to allocate %d bytes",
             locBytes);
    myDetailDisabled = true;
    return;
  }
  // Blue, green, red, alpha in memory: random green and red.
  for (int i = 0; i < aSize * aSize; ++i)
  {
    locBuffer[4 * i + 0] = 0;
    // Narrowing to a byte keeps bits 7 to 14 of the random number, so 12800 gives 100 and 32767
    // gives 255.
    locBuffer[4 * i + 1] = uint8_t(KC_Rand() >> 7);
    locBuffer[4 * i + 2] = uint8_t(KC_Rand() >> 7);
    locBuffer[4 * i + 3] = 0;
  }
  void* locPixels = nullptr;
  int locPitch = 0;
  if (myRender.LockTexture(aTexture, &locPixels, &locPitch, 0))
  {
    // One memcpy for the whole texture is right only when rows follow each other without padding:
    // a 32-texel layer needs a pitch of exactly 128 bytes. With another pitch detail is disabled
    // instead of writing skewed rows.
    if (locPitch == aSize * 4 && locPixels)
      memcpy(locPixels, locBuffer, size_t(locBytes));
    else
      myDetailDisabled = true;
    myRender.UnlockTexture(aTexture);
  }
  delete[] locBuffer;
}

void KR_ParticleRender::ReleaseDetailResources()
{
  delete myDetailView;
  // The debug bitmap was created from myDetailDebugInstance, so it goes before that instance does.
  delete myDetailDebugBitmap;
  myDetailView = nullptr;
  myDetailDebugBitmap = nullptr;
  // The variant belongs to the default shader and is handed back to it; if that shader no longer
  // exists, the pointer is simply dropped.
  if (myDetailVertexShader && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myDetailVertexShader);
  myDetailVertexShader = nullptr;
  delete myDetailSurface;
  delete myDetailDebugInstance;
  myDetailSurface = myDetailDebugInstance = nullptr;
  if (myDetailTexture)
    myDetailTexture->Release();
  myDetailTexture = nullptr;
  // The loop variable is a reference to the array slot, so setting it to null clears the member
  // and a second release does nothing.
  for (KR_Texture*& locNoise : myNoiseTextures)
  {
    if (locNoise)
      locNoise->Release();
    locNoise = nullptr;
  }
  // A renderer made again makes them again at its next frame.
  myDetailMade = false;
}

void KR_ParticleRender::DrawDetailTexture()
{
  // View and target are saved because this runs in the middle of the renderer's own state; both
  // are put back at the end.
  KR_View* locPreviousView = KR_View::ourCurrentView;
  KR_Texture* locPreviousTarget = myRender.GetRenderTarget();
  myDetailView->myCamera.SetViewport(0, 0, locDetailSize, locDetailSize, -1.0f);
  myDetailView->BeginFrame(false, 0);
  myDetailView->MakeCurrent();
  myRender.SetRenderTarget(myDetailTexture, false, 0);
  // The device keeps the back buffer's viewport across a target change.
  myRender.SetViewport(0, 0, locDetailSize, locDetailSize, 0.0f, 1.0f);
  const KR_Rect locRect = {0, 0, locDetailSize, locDetailSize};
  myRender.Clear(&locRect, 1, 0, 0.0f, 0);
  // Fixed layer weights, each twice the next and together 15/15 = 1, with the largest going to the
  // first component.
  myRender.SetPixelShaderParam(1, 8.0f / 15.0f, 4.0f / 15.0f, 2.0f / 15.0f, 1.0f / 15.0f);
  myRender.SetPixelShaderParam(2, myDetailBlend[0], myDetailBlend[1], myDetailBlend[2], myDetailBlend[3]);
  for (int i = 0; i < 4; ++i)
  {
    // Layer i takes constant 3 + i, so the four layers fill 3 to 6, with offset A in the first two
    // components and offset B in the last two.
    const float* o = myDetailOffsets[i];
    myRender.SetPixelShaderParam(3 + i, o[0], o[1], o[2], o[3]);
  }
  myRender.SetSurface(myDetailSurface, 0xFF000000, -1.0f, -1);
  // The quad's vertices are already in screen space, so no world transform may be left current
  // when the shader is prepared.
  KR_VertexShader::ourCurrentTransform = nullptr;
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  locShader->SelectVariant(myDetailVertexShader);
  locShader->Prepare(nullptr);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  myRender.ApplyRenderStates(locStates, 0xFFFFFFFF);
  DrawDetailQuad();
  myDetailView->EndFrame(false);
  myRender.SetRenderTarget(locPreviousTarget, true, 0);
  // The viewport has to be set again as well, since it still has the detail target's size. Without
  // an earlier view it becomes the full size from the settings.
  if (locPreviousView)
  {
    locPreviousView->MakeCurrent();
    myRender.SetViewportFromView(*locPreviousView);
  }
  else
    myRender.SetViewport(0, 0, myRender.GetSettings().myWidth, myRender.GetSettings().myHeight, 0.0f, 1.0f);
}

void KR_ParticleRender::DrawDetailQuad()
{
  // Texel centres on pixel centres: the quad reaches half a pixel past the
  // target's edges. A failed fill leaves the target cleared this frame.
  const float e = float(locDetailSize) - 0.5f;
  // Corners in triangle strip order: top left, top right, bottom left, bottom right. From -0.5 to
  // 255.5 is 256 pixels, so at x = 0 the interpolated u is 0.5 / 256, the centre of the first
  // texel.
  const DetailVertex locQuad[4] = {{-0.5f, -0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                   {e, -0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                                   {-0.5f, e, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
                                   {e, e, 0.5f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f}};
  int locStart = 0;
  if (myRender.FillDynamicVertexBuffer(locQuad, 4, int(sizeof(DetailVertex)), &locStart))
    myRender.DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
}

void KR_ParticleRender::DrawDetailDebug()
{
  if (!myDetailDebug || !myDetailTexture)
    return;
  if (!myDetailDebugBitmap)
  {
    // The instance is kept even if making the bitmap fails, so the next frame tries only the
    // bitmap again. It finds the target by the name CreateDetailResources gave it, which is why
    // myDetailTexture is checked first.
    if (!myDetailDebugInstance)
      myDetailDebugInstance = KR_Surface::GetInstanceWithTexture("INTERNAL_SOLID", "particle_detail");
    if (!myDetailDebugInstance)
      return;
    myDetailDebugBitmap = KR_Bitmap::CreateFromSurfaceInstance(myDetailDebugInstance);
    if (!myDetailDebugBitmap)
      return;
  }
  myDetailDebugBitmap->Render(0.0f, 0.0f, 512.0f, 512.0f, 0.0f, 0.0f, float(locDetailSize), float(locDetailSize),
                              false);
}
