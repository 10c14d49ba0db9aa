/*
 * Draws soft shadows in screen space: a source picture is shrunk into the first of two small blur
 * textures, blurred back and forth between the pair, and laid over the screen with a fade by
 * screen row. Init must run first, because it makes the textures, the surface with its named
 * passes and the vertex shader that the drawing code relies on. BlurSoftShadows then drives a
 * frame, and each of its steps sets the target, viewport, view, shader, pass and quad in that
 * order. The steps share the blur surface, whose stage 1 names the texture to read, and
 * myLastResult, which tells the final step where the newest blur lies.
 */
#include "za3d_postfx.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_render.h"
#include "sy3d_renderstats.h"
#include "sy3d_worldvariables.h"
#include "za3d_screenpass.h"
#include "za3d_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  // Init looks up its eight passes by name in this surface, so a renamed pass gives index -1
  // there.
  const char* const SOFTSHADOW_SURFACE = "surfaces/game/postfx_softshadows.sur";
  const char* const DUMMY_TEXTURE = "surfaces/dummy";
  constexpr uint32_t BLUR_TEXTURE_FLAGS = 0x200500;  // no pixels, exact size, made anew
  constexpr uint32_t PASS_FORMAT = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV5 | KR_VERTEXFLAG_4D_UVS;
  static_assert(PASS_FORMAT == 17744, "the soft-shadow passes' vertex format");
  // Four position floats take 16 bytes, the colour 4 and five sets of four floats 80. The buffers
  // are filled with sizeof(Vertex) as the stride, so this layout and PASS_FORMAT must change
  // together.
  static_assert(sizeof(ZA3D_PostFX::Vertex) == 100, "a pass vertex is 100 bytes");
  const uint32_t UNSET_BITS = 0xFFFFFFFFu;

  // With all bits set the float is a NaN, which compares unequal even to itself, so an unset
  // vector cannot pass for a real position. The bits are copied with memcpy because reading them
  // through a float pointer would break the aliasing rules.
  float locUnset()
  {
    float f;
    memcpy(&f, &UNSET_BITS, sizeof(f));
    return f;
  }

  // Weak hardware (below pixel shader 2.0) gets no soft shadows.
  bool locCanBlur()
  {
    // Without a renderer front end there are no limits to ask, and the answer is yes.
    const SY3D_Render* locFront = SY3D_Render::GetInstance();
    return !locFront || locFront->GetHardwareLimits().myPixelShader20Flag != 0;
  }
}

// The object owns myView, a view of its own for the passes, so that the scene's camera is left
// alone. Pass indices start at -1, the same value that GetPassIndex gives for a pass it cannot
// find. Both cloud axes are copied from the centre, which therefore has to be initialised before
// them.
ZA3D_PostFX::ZA3D_PostFX()
  : myInitialisedFlag(false), myView(new KR_View(nullptr)), myBlurTextures{nullptr, nullptr},
    myShadowBlurSurface(nullptr), myBlurShader(nullptr), myScreenTarget(nullptr), myShadowDownsamplePassIndex(-1),
    myCloudToBlurPassIndex(-1), myShadowBlurPassIndex(-1), myShadowShadowToScreenPassIndex(-1),
    myCloudToScreenPassIndex(-1), myLightShaftPassIndex(-1), myShadowViewPenumbraPassIndex(-1),
    myShadowViewBlurShadowPassIndex(-1), myShadowActiveScreenPassIndex(-1), myPixelOffset(0.5f), myMemory(0),
    myShadowResolveTexture(nullptr), myCloudShadowTexture(nullptr), myCloudShadowStrength(0.7f),
    myCloudShadowCentre(locUnset(), locUnset(), locUnset()), myCloudShadowAxis1(myCloudShadowCentre),
    myCloudShadowAxis2(myCloudShadowCentre), myLastResult(0), mySourceStage(1)
{
}

ZA3D_PostFX::~ZA3D_PostFX()
{
  Release();
  delete myView;
}

// The blur textures keep the back buffer's shape at a fixed width. For 1600x900 the halves are 800
// and 450, so the height is BLUR_WIDTH * 450 / 800. The product comes before the integer division,
// since 450 / 800 alone would be 0. A back buffer less than two pixels wide gives height 0.
void ZA3D_PostFX::ComputeBlurSize(int aBackWidth, int aBackHeight, int& aWidthOut, int& aHeightOut)
{
  const int locHalfWidth = aBackWidth / 2, locHalfHeight = aBackHeight / 2;
  aWidthOut = BLUR_WIDTH;
  aHeightOut = locHalfWidth > 0 ? BLUR_WIDTH * locHalfHeight / locHalfWidth : 0;
}

// True does not mean that the effect is ready: without a renderer, or on weak hardware, it returns
// true with myInitialisedFlag still false. Missing data is only logged, and the flag is then set
// all the same.
bool ZA3D_PostFX::Init(KR_Texture* a3DViewTexture)
{
  (void)a3DViewTexture;
  // A second Init would otherwise lose the textures, surface and shader variant of the first.
  Release();
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !locCanBlur())
    return true;
  // Texture memory is read before and after the setup, and the difference goes into myMemory.
  const int64_t locBefore = SY3D_RenderStats::GetRenderMemory().myTextureBytes;
  int w = 0, h = 0;
  ComputeBlurSize(locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, w, h);
  const char* const locNames[2] = {"za3d_postfx_blur1", "za3d_postfx_blur2"};
  for (int i = 0; i < 2; ++i)
  {
    KR_TexturePixelData locRecord = {w, h, 32, nullptr, 10000};
    myBlurTextures[i] = KR_Texture::GetTexture(locNames[i], 0, BLUR_TEXTURE_FLAGS, &locRecord);
  }
  // Missing textures, surface or passes are data a build may lack: the
  // passes then draw with what exists, and the lack is reported once.
  if (!myBlurTextures[0] || !myBlurTextures[1])
    KC_DEBUG("The soft-shadow blur textures (%dx%d) could not be made", w, h);
  // Only the Direct3D 10 renderer gets all five stages, with the depth texture at stage 3; the
  // others get the first three.
  const bool locDepth = KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10;
  KR_SurfaceTextureList locLists[5];
  // The order is the stage number: SetSourceStage later swaps stage 1 between the blur textures,
  // and BlurSoftShadows puts the cloud texture into stage 4.
  const char* const locStages[5] = {"sy_3dview", locNames[0], locNames[1], locDepth ? "sy_depthtexture" : DUMMY_TEXTURE,
                                    DUMMY_TEXTURE};
  for (int i = 0; i < 5; ++i)
    locLists[i].SetTextureName(locStages[i]);
  myShadowBlurSurface = KR_Surface::GetInstanceByName(SOFTSHADOW_SURFACE, locDepth ? 5 : 3, locLists);
  if (!myShadowBlurSurface)
    KC_DEBUG("The soft-shadow surface %s is missing; soft shadows and light shafts are not drawn", SOFTSHADOW_SURFACE);
  // Each index is -1 when the surface or the pass is missing, and the users of the optional cloud
  // passes test for that.
  myShadowDownsamplePassIndex = GetPassIndex("DownsamplePass");
  myCloudToBlurPassIndex = GetPassIndex("SoftShadowToScreenAndCloudShadowPassToBlur");
  myShadowBlurPassIndex = GetPassIndex("3x3KernelPass");
  myShadowShadowToScreenPassIndex = GetPassIndex("SoftShadowToScreenPass");
  myCloudToScreenPassIndex = GetPassIndex("SoftShadowToScreenAndCloudShadowPass");
  myLightShaftPassIndex = GetPassIndex("LightShaftPass");
  myShadowViewPenumbraPassIndex = GetPassIndex("ViewPenumbraPass");
  myShadowViewBlurShadowPassIndex = GetPassIndex("ViewBlurredShadowPass");
  // Init goes back to the normal picture, so a debug view has to be chosen with SetViewMode after
  // it.
  myShadowActiveScreenPassIndex = myShadowShadowToScreenPassIndex;
  // The two cloud passes and the light shaft pass are left out of this test, so a surface without
  // them is not reported.
  if (myShadowBlurSurface &&
      (myShadowDownsamplePassIndex < 0 || myShadowBlurPassIndex < 0 || myShadowShadowToScreenPassIndex < 0 ||
       myShadowViewPenumbraPassIndex < 0 || myShadowViewBlurShadowPassIndex < 0))
    KC_DEBUG("The soft-shadow surface %s lacks one of its passes", SOFTSHADOW_SURFACE);
  if (KR_VertexShader::GetDefaultShader())
    myBlurShader = ZA3D_MakeScreenShader(PASS_FORMAT, 5);
  if (!myBlurShader)
    KC_DEBUG("The soft-shadow passes' vertex shader could not be made");
  myMemory = SY3D_RenderStats::GetRenderMemory().myTextureBytes - locBefore;
  myInitialisedFlag = true;
  return true;
}

// Can be called repeatedly, or before Init, because each pointer is nulled once it is given up.
// The cloud and resolve textures are not released here; the object only borrows them.
void ZA3D_PostFX::Release()
{
  delete myShadowBlurSurface;
  myShadowBlurSurface = nullptr;
  // The loop variable is a reference so that the null lands in the array itself.
  for (KR_Texture*& t : myBlurTextures)
  {
    if (t)
      t->Release();
    t = nullptr;
  }
  // The variant is handed back to the default shader; if that no longer exists, the pointer is
  // just dropped.
  if (myBlurShader)
    if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
      locShader->ReleaseVariant(myBlurShader);
  myBlurShader = nullptr;
  myInitialisedFlag = false;
}

int ZA3D_PostFX::GetPassIndex(const char* aName) const
{
  return myShadowBlurSurface && myShadowBlurSurface->mySurface ? myShadowBlurSurface->mySurface->GetPassIndex(aName)
                                                               : -1;
}

// Any mode other than the two debug views selects the normal pass. The choice has no effect while
// cloud shadows are drawn, as BlurSoftShadows then takes the cloud pass.
void ZA3D_PostFX::SetViewMode(int aMode)
{
  myShadowActiveScreenPassIndex = aMode == VIEW_BLURRED   ? myShadowViewBlurShadowPassIndex
                                  : aMode == VIEW_PENUMBRA ? myShadowViewPenumbraPassIndex
                                                           : myShadowShadowToScreenPassIndex;
}

// A null texture stands for the screen target, which is how the passes return to the screen.
void ZA3D_PostFX::SetTarget(KR_Texture* aTexture, int aFlag)
{
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->SetRenderTarget(aTexture ? aTexture : myScreenTarget, true, aFlag);
}

// Clears to white with zero alpha, the colour BuildShadowQuad gives its fully faded rows. Without
// aRestoreFlag the blur texture stays the target and its size the viewport, for a caller that goes
// on drawing into it.
void ZA3D_PostFX::ClearBlurTexture(int anIndex, bool aRestoreFlag)
{
  KC_ASSERT_TEXT(anIndex < 2, "anIndex < 2");
  KR_Render* locRender = KR_Render::GetInstance();
  if (anIndex < 0 || anIndex >= 2 || !locRender || !myBlurTextures[anIndex])
    return;
  KR_Texture* t = myBlurTextures[anIndex];
  locRender->SetRenderTarget(t, false, 0);
  locRender->SetViewport(0, 0, t->GetAllocatedWidth(), t->GetAllocatedHeight(), 0.0f, 1.0f);
  locRender->Clear(nullptr, 1, 0x00FFFFFFu, 1.0f, 0);
  if (aRestoreFlag)
  {
    SetTarget(nullptr, 1);
    locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
  }
}

// A non-null texture does more than supply data: it makes BlurSoftShadows cover the top band too
// and, if the surface has the pass, composite with clouds. The pointer is kept until
// ClearFrameTextures drops it.
void ZA3D_PostFX::SetCloudShadows(KR_Texture* aTexture, float aStrength, const KC_Vector3f& aCentre,
                                  const KC_Vector3f& anAxis1, const KC_Vector3f& anAxis2)
{
  myCloudShadowTexture = aTexture;
  myCloudShadowStrength = aStrength;
  myCloudShadowCentre = aCentre;
  myCloudShadowAxis1 = anAxis1;
  myCloudShadowAxis2 = anAxis2;
}

void ZA3D_PostFX::ClearFrameTextures()
{
  myCloudShadowTexture = nullptr;
  myShadowResolveTexture = nullptr;
}

// ---- Geometry --------------------------------------------------------------------------------

KC_Vector3f ZA3D_PostFX::GetScreenRay(const KR_View& aView, float anSX, float anSY)
{
  const KR_Camera& c = aView.myCamera;
  const KC_Vector3f R0(c.myMatrix(0, 0), c.myMatrix(0, 1), c.myMatrix(0, 2));
  const KC_Vector3f R1(c.myMatrix(1, 0), c.myMatrix(1, 1), c.myMatrix(1, 2));
  const KC_Vector3f R2(c.myMatrix(2, 0), c.myMatrix(2, 1), c.myMatrix(2, 2));
  const float w = c.myViewportWidth > 0 ? float(c.myViewportWidth) : 1.0f;
  const float h = float(c.myViewportHeight);
  // With a field of view of 90 degrees the tangent is 1, so locX runs from -1 at the left edge to
  // 1 at the right.
  const float locX = 2.0f * tanf(c.myFov * 0.5f) * (anSX - 0.5f);
  // The vertical angle is the horizontal one times h / w: at 1600x900, 90 degrees become about
  // 50.6, and locY reaches about 0.47 at the edge.
  const float locY = 2.0f * tanf(c.myFov * h / (2.0f * w)) * (anSY - 0.5f);
  return R2 + R0 * locX + R1 * locY;
}

// Writes eight vertices and eighteen indices: three bands stacked down the screen, clear above
// aFadeStart, fading in down to aFadeEnd and full below. The fade end comes before the start in
// the parameters. aBase is added to the indices only; the vertices go to the front of
// someVertices.
void ZA3D_PostFX::BuildShadowQuad(float aLeft, float aTop, float aRight, float aBottom, float aULeft, float aVTop,
                                  float aURight, float aVBottom, float aFadeEnd, float aFadeStart,
                                  Vertex* someVertices, uint16_t* someIndices, int aBase, const KR_View& aView,
                                  bool aFullFlag)
{
  // With a start of 0.4, an end of 0.6 and a rectangle from -0.5 to 899.5, the two inner rows lie
  // at 359.5 and 539.5.
  const float locRows[4] = {0.0f, aFadeStart, aFadeEnd, 1.0f};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 2; ++col)
    {
      // Without the full flag the top band has no area.
      const float r = (row == 0 && !aFullFlag) ? aFadeStart : locRows[row];
      Vertex& v = someVertices[row * 2 + col];
      memset(&v, 0, sizeof(v));
      v.myPosition[0] = col ? aRight : aLeft;
      v.myPosition[1] = aTop + (aBottom - aTop) * r;
      v.myPosition[2] = 0.5f;
      v.myPosition[3] = 1.0f;
      // Alpha is 0 on the upper two rows and 1 on the lower two, so interpolation makes the ramp
      // in the middle band alone.
      v.myColor = row < 2 ? 0x00FFFFFFu : 0xFFFFFFFFu;
      // Set 0 addresses the source picture, set 1 runs from 0 to 1 over the quad and set 2 carries
      // the view ray; the other sets stay zero.
      v.mySets[0][0] = col ? aURight : aULeft;
      v.mySets[0][1] = aVTop + (aVBottom - aVTop) * locRows[row];
      v.mySets[1][0] = float(col);
      v.mySets[1][1] = locRows[row];
      const KC_Vector3f locRay = GetScreenRay(aView, float(col), locRows[row]);
      v.mySets[2][0] = locRay.x;
      v.mySets[2][1] = locRay.y;
      v.mySets[2][2] = locRay.z;
      v.mySets[2][3] = 1.0f;
    }
  static const uint16_t locIndices[18] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
  for (int i = 0; i < 18; ++i)
    someIndices[i] = uint16_t(aBase + locIndices[i]);
}

// Gives nine texture offsets, of which tap 4 is the centre in each kernel. In the 3x3 kernel tap 5
// is column 1, row 0, so its offset is (s * du, 0). The pixel offset setting widens only the 3x3
// kernel; the line kernels step by whole texels, from -4 to 4.
void ZA3D_PostFX::ComputeKernelTaps(int aKernel, float du, float dv, float someTaps[9][2])
{
  const float s = SY3D_WorldVariables::ourShadowsBlurPixelOffset;
  for (int k = 0; k < 9; ++k)
  {
    switch (aKernel)
    {
    case KERNEL_3X3:
      someTaps[k][0] = float(k % 3 - 1) * s * du;
      someTaps[k][1] = float(k / 3 - 1) * s * dv;
      break;
    case KERNEL_HORIZONTAL:
      someTaps[k][0] = float(k - 4) * du;
      someTaps[k][1] = 0.0f;
      break;
    case KERNEL_VERTICAL:
      someTaps[k][0] = 0.0f;
      someTaps[k][1] = float(k - 4) * dv;
      break;
    default:
      KC_ASSERT_TEXT(false, "0");
      someTaps[k][0] = someTaps[k][1] = 0.0f;
      break;
    }
  }
}

// ---- Drawing ---------------------------------------------------------------------------------

void ZA3D_PostFX::SelectShader()
{
  // Pre-transformed positions are pixels of the current render target:
  // selected after each change of target and view, without the scene's
  // projection.
  ZA3D_SelectScreenShader(myBlurShader, true);
}

void ZA3D_PostFX::SetConstant(int anIndex, float x, float y, float z, float w)
{
  // The passes bind their constants to the renderer's parameter slots of the
  // same numbers ("SETCONSTANT[n] = CUSTOMn"), and applying a pass loads the
  // slots into the registers; a register alone would be overwritten by the
  // next pass applied.
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    locRender->SetPixelShaderParam(anIndex, x, y, z, w);
    locRender->SetPixelShaderConstant(anIndex, x, y, z, w);
  }
}

void ZA3D_PostFX::ApplyPass(int aPassIndex)
{
  if (KR_Render* locRender = KR_Render::GetInstance())
    if (myShadowBlurSurface)
      locRender->SetSurface(myShadowBlurSurface, 0xFFFFFFFFu, -1.0f, aPassIndex);
}

// With indices it draws a triangle list. Without them four vertices are taken as a strip, so they
// must come as top left, top right, bottom left, bottom right; other counts are a list. Nothing is
// drawn when the buffer cannot be filled.
void ZA3D_PostFX::DrawQuad(const Vertex* someVertices, int aCount, const uint16_t* someIndices, int anIndexCount)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  if (someIndices)
  {
    if (locRender->FillDynamicVertexAndIndexBuffer(someVertices, aCount, int(sizeof(Vertex)), someIndices,
                                                   anIndexCount, nullptr))
      locRender->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, aCount, anIndexCount / 3, aCount);
  }
  else if (locRender->FillDynamicVertexBuffer(someVertices, aCount, int(sizeof(Vertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(aCount == 4 ? KR_DRAWTYPES_TRIANGLESTRIP : KR_DRAWTYPES_TRIANGLELIST, aCount);
}

// Gives the main view's rectangle as fractions of the screen, for reading textures, and as pixels,
// for placing corners. On a 1600 wide screen a view at x 400, 800 wide, gives 0.25 to 0.75 and
// 399.5 to 1199.5.
void ZA3D_PostFX::MainViewRect(float someFractions[4], float somePixels[4]) const
{
  const KR_Render* locRender = KR_Render::GetInstance();
  const float W = locRender && locRender->GetSettings().myWidth > 0 ? float(locRender->GetSettings().myWidth) : 1.0f;
  const float H = locRender && locRender->GetSettings().myHeight > 0 ? float(locRender->GetSettings().myHeight) : 1.0f;
  const KR_View* locView = myScene.myMainView ? myScene.myMainView : KR_View::ourCurrentView;
  const KR_Camera* c = locView ? &locView->myCamera : nullptr;
  const float x = c ? float(c->myViewportX) : 0.0f, y = c ? float(c->myViewportY) : 0.0f;
  const float w = c ? float(c->myViewportWidth) : W, h = c ? float(c->myViewportHeight) : H;
  someFractions[0] = x / W;
  someFractions[1] = y / H;
  someFractions[2] = (x + w) / W;
  someFractions[3] = (y + h) / H;
  // Pre-transformed Direct3D 9 positions have pixel centres at whole numbers, so the half pixel
  // puts the corners on pixel edges and keeps texels aligned.
  somePixels[0] = x - 0.5f;
  somePixels[1] = y - 0.5f;
  somePixels[2] = x + w - 0.5f;
  somePixels[3] = y + h - 0.5f;
}

// Reads whatever SetSourceStage last put into stage 1, so that call must come first and must name
// a texture other than aTarget. du and dv are the size of one source texel.
void ZA3D_PostFX::DrawShadowKernel(KR_Texture* aTarget, float du, float dv, int aKernel, float aStartRow)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !myView)
    return;
  SetTarget(aTarget, 1);
  const int W = aTarget ? aTarget->GetAllocatedWidth() : locRender->GetSettings().myWidth;
  const int H = aTarget ? aTarget->GetAllocatedHeight() : locRender->GetSettings().myHeight;
  // The device's viewport follows the target: the view's alone leaves it
  // at the previous target's size.
  locRender->SetViewport(0, 0, W, H, 0.0f, 1.0f);
  myView->myCamera.SetViewport(0, 0, W, H, -1.0f);
  myView->MakeCurrent();
  SelectShader();
  ApplyPass(-1 == myShadowBlurPassIndex ? 0 : myShadowBlurPassIndex);
  float locTaps[9][2];
  ComputeKernelTaps(aKernel, du, dv, locTaps);
  // Position and texture row start at the same fraction, so the picture does not shift: with H =
  // 256 and a start of 0.5 the top is 127.5 and v is 0.5. Rows above keep their old content.
  const float locTop = aStartRow * float(H) - 0.5f;
  const float locCorners[4][4] = {{-0.5f, locTop, 0.0f, aStartRow},
                                  {float(W) - 0.5f, locTop, 1.0f, aStartRow},
                                  {-0.5f, float(H) - 0.5f, 0.0f, 1.0f},
                                  {float(W) - 0.5f, float(H) - 0.5f, 1.0f, 1.0f}};
  Vertex locQuad[4];
  for (int i = 0; i < 4; ++i)
  {
    Vertex& v = locQuad[i];
    memset(&v, 0, sizeof(v));
    ZA3D_SetKernelCorner(v.myPosition, v.mySets, locCorners[i], locTaps);
  }
  DrawQuad(locQuad, 4, nullptr, 0);
}

// With aBlurOnlyFlag the result stays in the blur texture named by myLastResult and nothing is
// composited. The view that is current on entry is taken as the main view and made current again
// at the end.
void ZA3D_PostFX::BlurSoftShadows(float r, float g, float b, float a, bool aBlurOnlyFlag)
{
  KR_Render* locRender = KR_Render::GetInstance();
  KR_View* locMainView = KR_View::ourCurrentView;
  if (!locRender || !locMainView || !myView)
    return;
  float locFadeEnd = 0.0f, locFadeStart = 0.0f;
  ZA3D_ShadowManager::GetScreenFade(locFadeEnd, locFadeStart);
  const bool locFull = myCloudShadowTexture != nullptr || aBlurOnlyFlag;
  // The main view's rectangle, taken while it is still the current view:
  // the passes below make their own view current.
  float locFractions[4], locPixels[4];
  MainViewRect(locFractions, locPixels);
  KR_SurfaceInstance::ourCurrentInstance = nullptr;
  SetConstant(2, r, g, b, a);
  // Blending is off so that each pass replaces what its target held, instead of mixing with the
  // previous frame.
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  s.myStencilEnable = false;
  s.myColorWriteMask = 15;
  s.myBlending = false;
  locRender->ApplyRenderStates(s, 0xFFFFFFFFu);

  // Downsample into blur texture 0.
  KR_Texture* locFirst = myBlurTextures[0];
  SetTarget(locFirst, 1);
  const int BW = locFirst ? locFirst->GetAllocatedWidth() : locRender->GetSettings().myWidth;
  const int BH = locFirst ? locFirst->GetAllocatedHeight() : locRender->GetSettings().myHeight;
  locRender->SetViewport(0, 0, BW, BH, 0.0f, 1.0f);
  myView->myCamera.SetViewport(0, 0, BW, BH, -1.0f);
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  SelectShader();
  // One back buffer texel, the step in the picture being shrunk. The cloud composite reuses slot 3
  // for the camera, so neither value outlasts its own pass.
  SetConstant(3, 1.0f / float(locRender->GetSettings().myWidth > 0 ? locRender->GetSettings().myWidth : 1),
              1.0f / float(locRender->GetSettings().myHeight > 0 ? locRender->GetSettings().myHeight : 1), 0.0f, 0.0f);
  ApplyPass(myShadowDownsamplePassIndex);
  Vertex locVertices[8];
  uint16_t locIndices[18];
  // The main view's part of the source is stretched over the whole blur texture, whatever its
  // place on the screen.
  BuildShadowQuad(-0.5f, -0.5f, float(BW) - 0.5f, float(BH) - 0.5f, locFractions[0], locFractions[1], locFractions[2],
                  locFractions[3], locFadeEnd, locFadeStart, locVertices, locIndices, 0, *myView, locFull);
  DrawQuad(locVertices, 8, locIndices, 18);

  // The blur: one, two or three passes between the two textures.
  const float du = 1.0f / float(BW > 0 ? BW : 1), dv = 1.0f / float(BH > 0 ? BH : 1);
  const float locStartRow =
    SY3D_WorldVariables::ourShadowsDebugBlurOnlyFadeRegion && !aBlurOnlyFlag ? locFadeStart : 0.0f;
  // The picture starts in texture 0, and each pass reads one texture and writes the other.
  // ourShadowsSoftNumBlurs counts the extra passes: 0 leaves the result in texture 1, 1 in texture
  // 0, and 2 or more in texture 1.
  SetSourceStage(0);
  DrawShadowKernel(myBlurTextures[1], du, dv, KERNEL_3X3, locStartRow);
  myLastResult = 1;
  if (SY3D_WorldVariables::ourShadowsSoftNumBlurs > 0)
  {
    SetSourceStage(1);
    DrawShadowKernel(myBlurTextures[0], du, dv, KERNEL_3X3, locStartRow);
    myLastResult = 0;
  }
  if (SY3D_WorldVariables::ourShadowsSoftNumBlurs > 1)
  {
    SetSourceStage(0);
    DrawShadowKernel(myBlurTextures[1], du, dv, KERNEL_3X3, locStartRow);
    myLastResult = 1;
  }
  myView->EndFrame(false);
  SetTarget(nullptr, 1);
  locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);

  if (!aBlurOnlyFlag)
  {
    SetConstant(2, r, g, b, a);
    const bool locCloud = myCloudShadowTexture != nullptr && myCloudToScreenPassIndex >= 0;
    // The changes go into a copy, as s is applied again for the later pass into blur texture 0.
    KR_RenderStates t = s;
    if (locCloud)
    {
      if (myShadowBlurSurface)
        myShadowBlurSurface->SetTexture(4, myCloudShadowTexture);
      const KR_Camera& c = locMainView->myCamera;
      // The lower limit of 1 keeps the divisions below finite when fog start and end coincide.
      const float locRange = std::max(myScene.myFogEnd - myScene.myFogStart, 1.0f);
      SetConstant(3, c.myMatrix(3, 0), c.myMatrix(3, 1), c.myMatrix(3, 2), myCloudShadowStrength);
      SetConstant(4, myCloudShadowAxis1.x, myCloudShadowAxis1.y, myCloudShadowAxis1.z, 1.0f);
      SetConstant(5, myCloudShadowAxis2.x, myCloudShadowAxis2.y, myCloudShadowAxis2.z, 1.0f);
      SetConstant(6, myCloudShadowCentre.x, myCloudShadowCentre.y, myCloudShadowCentre.z, myCloudShadowStrength);
      // A scale and an offset for a distance: with fog from 100 to 500 they are -0.0025 and 1.25,
      // which gives 1 at the start and 0 at the end.
      SetConstant(7, -1.0f / locRange, myScene.myFogEnd / locRange, 0.0f, 0.0f);
      SetConstant(8, locMainView->myFadeValue, 1.0f - locMainView->myFadeValue, locMainView->myFadeParameter, 0.0f);
      // The packed colour holds alpha in the top byte, then red, green and blue; each byte becomes
      // 0 to 1.
      const uint32_t f = myScene.myFogColor;
      SetConstant(9, float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f, float(f & 0xFF) / 255.0f,
                  float(f >> 24) / 255.0f);
      t.myBlending = true;
      t.mySourceBlend = 5;       // SRCALPHA
      t.myDestinationBlend = 6;  // INVSRCALPHA
    }
    locRender->ApplyRenderStates(t, 0xFFFFFFFFu);
    // The quad's corners are pixels of the whole screen target.
    myView->myCamera.SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, -1.0f);
    myView->MakeCurrent();
    SelectShader();
    SetSourceStage(myLastResult);
    ApplyPass(locCloud ? myCloudToScreenPassIndex : myShadowActiveScreenPassIndex);
    // The rays now come from the main view, since they must point into the scene, while myView
    // only supplies the pixel space.
    BuildShadowQuad(locPixels[0], locPixels[1], locPixels[2], locPixels[3], locFractions[0], locFractions[1],
                    locFractions[2], locFractions[3], locFadeEnd, locFadeStart, locVertices, locIndices, 0,
                    *locMainView, locFull);
    DrawQuad(locVertices, 8, locIndices, 18);
    if (locCloud && myShadowResolveTexture && myCloudToBlurPassIndex >= 0)
    {
      SetTarget(myBlurTextures[0], 1);
      locRender->SetViewport(0, 0, BW, BH, 0.0f, 1.0f);
      myView->myCamera.SetViewport(0, 0, BW, BH, -1.0f);
      myView->BeginFrame(false, 0);
      myView->MakeCurrent();
      SelectShader();
      locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
      // Texture 0 is the target here, so the source has to be texture 1.
      SetSourceStage(1);
      ApplyPass(myCloudToBlurPassIndex);
      DrawQuad(locVertices, 8, locIndices, 18);
      myView->EndFrame(true);
      SetTarget(nullptr, 1);
      locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
      locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
    }
  }
  SetSourceStage(0);
  // Code that follows expects the scene's view, which the passes replaced with myView.
  locMainView->MakeCurrent();
}

// aBlurTexture must be 0 or 1, as it indexes the array unchecked. The new source takes effect with
// the next ApplyPass, so this comes before it.
void ZA3D_PostFX::SetSourceStage(int aBlurTexture)
{
  // The passes read their source through stage 1: the blur texture named.
  mySourceStage = aBlurTexture + 1;
  if (myShadowBlurSurface && myBlurTextures[aBlurTexture] && myShadowBlurSurface->GetNumLists() > 1)
    myShadowBlurSurface->SetTexture(1, myBlurTextures[aBlurTexture]);
}

// Draws a plain rectangle, given in pixels, into whatever target is current. It sets no target or
// viewport of its own, and leaves the default render states behind.
void ZA3D_PostFX::FillAlphaRect(float anX, float aY, float aWidth, float aHeight)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  s.myDepthFunction = 7;
  s.myCullMode = KR_RenderStates::CULL_NONE;
  s.myStencilEnable = false;
  s.myColorWriteMask = 8;
  s.myBlending = false;
  s.mySourceBlend = 2;
  s.myDestinationBlend = 1;
  locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
  SelectShader();
  KR_SurfaceInstance::ourCurrentInstance = nullptr;
  // No surface is bound, so the blur surface of an earlier pass does not colour the rectangle.
  locRender->SetSurface(nullptr, 0xFF000000u, -1.0f, -1);
  const float locCorners[4][4] = {{anX - 0.5f, aY - 0.5f, 0, 0},
                                  {anX + aWidth - 0.5f, aY - 0.5f, 1, 0},
                                  {anX - 0.5f, aY + aHeight - 0.5f, 0, 1},
                                  {anX + aWidth - 0.5f, aY + aHeight - 0.5f, 1, 1}};
  Vertex locQuad[4];
  for (int i = 0; i < 4; ++i)
  {
    memset(&locQuad[i], 0, sizeof(Vertex));
    locQuad[i].myPosition[0] = locCorners[i][0];
    locQuad[i].myPosition[1] = locCorners[i][1];
    locQuad[i].myPosition[2] = 0.5f;
    locQuad[i].myPosition[3] = 1.0f;
    locQuad[i].mySets[0][0] = locCorners[i][2];
    locQuad[i].mySets[0][1] = locCorners[i][3];
  }
  DrawQuad(locQuad, 4, nullptr, 0);
  locRender->ApplyRenderStates(KR_RenderStates(), 0xFFFFFFFFu);
}
