/*
 * Turns pictures into textured screen-space quads. The creation functions wrap a texture in a
 * surface instance obtained through the surface hooks, or borrow an existing instance.
 * RenderUnscaled, the nine-argument Render and RenderRotated add the current view's offset, work
 * out four corners, get a texture range for both axes from GetTextureRange and end in DrawQuad.
 * DrawQuad holds the render lock while it sets the states, fills the dynamic vertex buffer,
 * selects the surface and draws, in that order. The corner arrays run top left, top right, bottom
 * left, bottom right, as the triangle strip needs.
 */
#include "kr_screenbitmap.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertexshader.h"
#include "kr_view.h"

#include <cmath>

// Seven four-byte fields without padding. DrawQuad passes this size as the vertex stride, so a
// field added to QuadVertex would shift what the draw reads.
static_assert(sizeof(KR_Bitmap::QuadVertex) == 28, "screen quads use 28-byte vertices");

namespace
{
  // Drops the fraction and steps back half a pixel, so that quad edges fall between pixel centres:
  // 10.7 becomes 9.5. Truncation goes towards zero, so -0.3 and 0.3 both give -0.5.
  float locSnap(float aValue)
  {
    return std::trunc(aValue) - 0.5f;
  }

  // Makes positions relative to the current view's viewport. With no current view they stay as
  // given, relative to the whole target.
  void locAddViewOffset(float& anX, float& aY)
  {
    if (KR_View::ourCurrentView)
    {
      anX += float(KR_View::ourCurrentView->myCamera.myViewportX);
      aY += float(KR_View::ourCurrentView->myCamera.myViewportY);
    }
  }
}

KR_Bitmap::KR_Bitmap(KR_SurfaceInstance* anInstance, bool anOwnsInstanceFlag, int aWidth, int aHeight,
                     bool aMipmappedFlag)
  : myColor(0xFFFFFFFF), mySurfaceInstance(anInstance), myOwnsInstanceFlag(anOwnsInstanceFlag), myWidth(aWidth),
    myHeight(aHeight), myMipmappedFlag(aMipmappedFlag)
{
}

// A borrowed instance is left to its owner; an owned one goes back through the hook, if one is
// installed.
KR_Bitmap::~KR_Bitmap()
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  if (myOwnsInstanceFlag && mySurfaceInstance && locHooks.myDestroyInstance)
    locHooks.myDestroyInstance(mySurfaceInstance);
  mySurfaceInstance = nullptr;
}

// Takes over one reference to aTexture and releases it on success and on failure alike, so callers
// must not release it again. The size is read first because the pointer may not be used after the
// release.
KR_Bitmap* KR_Bitmap::CreateFromTexture(KR_Texture* aTexture, bool aMipmappedFlag)
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  const char* locSurface = aTexture->GetKind() == KR_Texture::KIND_32BIT ? "INTERNAL_ALPHA" : "INTERNAL_SOLID";
  KR_SurfaceInstance* locInstance =
    locHooks.myGetInstanceWithTexture ? locHooks.myGetInstanceWithTexture(locSurface, aTexture) : nullptr;
  const int locWidth = aTexture->GetSourceWidth();
  const int locHeight = aTexture->GetSourceHeight();
  aTexture->Release();
  if (!locInstance)
    return nullptr;
  return new KR_Bitmap(locInstance, true, locWidth, locHeight, aMipmappedFlag);
}

KR_Bitmap* KR_Bitmap::Create(const char* aTextureName, bool aMipmappedFlag)
{
  const uint32_t locFlags = aMipmappedFlag ? 0x82001u : 0x80084u;
  KR_Texture* locTexture = KR_Texture::GetTexture(aTextureName, 0, locFlags, nullptr);
  if (!locTexture)
    return nullptr;
  return CreateFromTexture(locTexture, aMipmappedFlag);
}

// The pixels are described once and used twice: to get the texture under aName and then to fill
// it. The cast is needed because the description holds a non-const pointer.
KR_Bitmap* KR_Bitmap::CreateFromImage(const KC_Image& anImage, const char* aName, bool aMipmappedFlag)
{
  const uint32_t locFlags = aMipmappedFlag ? 0x2003u : 0x86u;
  KR_TexturePixelData locPixels = {(int)anImage.GetWidth(), (int)anImage.GetHeight(), (int)anImage.GetBitDepth(),
                                   const_cast<unsigned char*>(anImage.GetData()), 10000};
  KR_Texture* locTexture = KR_Texture::GetTexture(aName, 0, locFlags, &locPixels);
  if (!locTexture)
    return nullptr;
  if (!locTexture->UpdateMemoryTexture(locPixels))
  {
    // CreateFromTexture is not reached on this path, so the reference from GetTexture has to be
    // given back here.
    locTexture->Release();
    return nullptr;
  }
  return CreateFromTexture(locTexture, aMipmappedFlag);
}

// The size comes from the allocated texture, not from the source picture, and is 0 by 0 when the
// instance has no texture. The caller must keep the instance alive as long as the bitmap draws
// with it.
KR_Bitmap* KR_Bitmap::CreateFromSurfaceInstance(KR_SurfaceInstance* anInstance)
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  KR_Texture* locTexture = locHooks.myGetFirstTexture ? locHooks.myGetFirstTexture(anInstance) : nullptr;
  const int locWidth = locTexture ? locTexture->GetAllocatedWidth() : 0;
  const int locHeight = locTexture ? locTexture->GetAllocatedHeight() : 0;
  return new KR_Bitmap(anInstance, false, locWidth, locHeight, false);
}

KR_Texture* KR_Bitmap::GetFirstTexture() const
{
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  return (mySurfaceInstance && locHooks.myGetFirstTexture) ? locHooks.myGetFirstTexture(mySurfaceInstance) : nullptr;
}

// Updates the existing texture in place, so the surface instance stays the same. When the update
// fails the old width and height are kept.
void KR_Bitmap::SetNewContent(const KC_Image& anImage)
{
  KR_Texture* locTexture = GetFirstTexture();
  if (!locTexture)
  {
    KC_ERROR("TECHTEAM: GetFirstTexture returned NULL");
    return;
  }
  KR_TexturePixelData locPixels = {(int)anImage.GetWidth(), (int)anImage.GetHeight(), (int)anImage.GetBitDepth(),
                                   const_cast<unsigned char*>(anImage.GetData()), 10000};
  if (!locTexture->UpdateMemoryTexture(locPixels))
  {
    KC_ERROR("TECHTEAM: SetNewContent failed");
    return;
  }
  // The size is read back from the texture because later drawing derives its default extents from
  // it; the asserts check that the texture took the image's size.
  myWidth = locTexture->GetSourceWidth();
  myHeight = locTexture->GetSourceHeight();
  KC_ASSERT_TEXT(myWidth == (int)anImage.GetWidth(), "myWidth == anImage.GetWidth()");
  KC_ASSERT_TEXT(myHeight == (int)anImage.GetHeight(), "myHeight == anImage.GetHeight()");
}

// Converts a start and an extent in texels to texture coordinates; an extent of 0 means the whole
// picture. A picture 100 wide in a texture 128 wide gives 0 to 100/128 = 0.78125, which leaves out
// the padding. An extent of 200 exceeds 128, so the divisor becomes 100 and the range is 0 to 2,
// two picture widths.
void KR_Bitmap::GetTextureRange(float aSource, float anExtent, int aSourceSize, int anAllocatedSize, float& aFrom,
                                float& aTo)
{
  const float locExtent = anExtent != 0.0f ? anExtent : float(aSourceSize);
  const float locDivisor = locExtent > float(anAllocatedSize) ? float(aSourceSize) : float(anAllocatedSize);
  // Without a texture or a size there is nothing to divide by, so the range collapses to zero.
  if (locDivisor <= 0.0f)
  {
    aFrom = 0.0f;
    aTo = 0.0f;
    return;
  }
  aFrom = aSource / locDivisor;
  aTo = (aSource + locExtent) / locDivisor;
}

// Plain pictures use the renderer's own internal setup; mipmapped ones need a different filter, so
// their shader variant and states are set here. DrawQuad has already checked that the renderer
// exists.
void KR_Bitmap::BeginDraw()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!myMipmappedFlag)
  {
    locRender->BeginInternalDraw(true);
    return;
  }
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (locShader)
  {
    locShader->SelectVariant(locRender->GetInternalTexturedInstance());
    locShader->Prepare(nullptr);
  }
  KR_RenderStates locStates;
  // A rotated or mirrored quad may change its winding, so culling is off. Depth is neither tested
  // nor written: the picture covers what is there and leaves the depth buffer as it was.
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthFunction = KR_COMPAREMODE_ALWAYS;
  locStates.myDepthWrite = false;
  locStates.myFilterMethod = KR_RenderStates::FILTER_LINEAR_MIPPOINT;
  // The negative bias picks a more detailed mip level than the size on screen would, which keeps
  // shrunken pictures sharper.
  locStates.myMipLodBias = -1.0f;
  locRender->ApplyRenderStates(locStates, 0xFFFFFFEB);
}

void KR_Bitmap::DrawQuad(const float someX[4], const float someY[4], const float someU[4], const float someV[4])
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // Held until the function returns, so the states, the vertex buffer and the surface belong to
  // the same draw.
  KR_RenderLock locLock;
  BeginDraw();
  // The built-in surfaces multiply the texel by the vertex colour and by
  // the modulation colour given to SetSurface: the colour goes in once, as
  // the modulation colour (which also picks the fade pass while its alpha
  // is below 255), over white vertices. With it in both places a tint of
  // alpha a blended by a * a.
  QuadVertex locVertices[4];
  for (int i = 0; i < 4; ++i)
    locVertices[i] = {someX[i], someY[i], 0.5f, 0.5f, VERTEX_COLOR, someU[i], someV[i]};
  if (!locRender->FillDynamicVertexBuffer(locVertices, 4, (int)sizeof(QuadVertex), nullptr))
    return;
  locRender->SetSurface(mySurfaceInstance, myColor, -1.0f, -1);
  locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
}

// Draws one texel per pixel: the same width and height serve as the size on screen and as the
// texture extent. They must therefore be defaulted before either is worked out.
void KR_Bitmap::RenderUnscaled(float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY,
                               bool aSnapFlag)
{
  KR_Texture* locTexture = GetFirstTexture();
  const int locAllocatedWidth = locTexture ? locTexture->GetAllocatedWidth() : myWidth;
  const int locAllocatedHeight = locTexture ? locTexture->GetAllocatedHeight() : myHeight;
  if (aWidth == 0.0f)
    aWidth = float(myWidth);
  if (aHeight == 0.0f)
    aHeight = float(myHeight);
  locAddViewOffset(anX, aY);
  float locX0 = anX;
  float locY0 = aY;
  float locX1 = anX + aWidth;
  float locY1 = aY + aHeight;
  if (aSnapFlag)
  {
    locX0 = locSnap(anX);
    locY0 = locSnap(aY);
    // The size is added to the truncated start, so it does not depend on the fraction of the
    // position. At x 10.7 with width 64.5 the edge is trunc(74.5) - 0.5 = 73.5; adding to 10.7
    // itself would give 74.5.
    locX1 = locSnap(std::trunc(anX) + aWidth);
    locY1 = locSnap(std::trunc(aY) + aHeight);
  }
  float locU0, locU1, locV0, locV1;
  GetTextureRange(aSourceX, aWidth, myWidth, locAllocatedWidth, locU0, locU1);
  GetTextureRange(aSourceY, aHeight, myHeight, locAllocatedHeight, locV0, locV1);
  const float locXs[4] = {locX0, locX1, locX0, locX1};
  const float locYs[4] = {locY0, locY0, locY1, locY1};
  const float locUs[4] = {locU0, locU1, locU0, locU1};
  const float locVs[4] = {locV0, locV0, locV1, locV1};
  DrawQuad(locXs, locYs, locUs, locVs);
}

// Scales a source rectangle to a separate size on screen. A source extent of 0 means the whole
// picture, while aWidth and aHeight are used as given. The top left corner is snapped whatever the
// flag says.
void KR_Bitmap::Render(float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY,
                       float aSourceWidth, float aSourceHeight, bool aSnapFlag)
{
  KR_Texture* locTexture = GetFirstTexture();
  const int locAllocatedWidth = locTexture ? locTexture->GetAllocatedWidth() : myWidth;
  const int locAllocatedHeight = locTexture ? locTexture->GetAllocatedHeight() : myHeight;
  locAddViewOffset(anX, aY);
  const float locX0 = locSnap(anX);
  const float locY0 = locSnap(aY);
  float locX1, locY1;
  if (aSnapFlag)
  {
    locX1 = locSnap(std::trunc(anX) + aWidth);
    locY1 = locSnap(std::trunc(aY) + aHeight);
  }
  else
  {
    // Here the size is rounded instead of cut. At x 10 with width 64.6 this gives 65 + 10 - 0.5 =
    // 74.5, where the other branch gives 73.5.
    locX1 = std::trunc(aWidth + 0.5f) + std::trunc(anX) - 0.5f;
    locY1 = std::trunc(aHeight + 0.5f) + std::trunc(aY) - 0.5f;
  }
  float locU0, locU1, locV0, locV1;
  GetTextureRange(aSourceX, aSourceWidth, myWidth, locAllocatedWidth, locU0, locU1);
  GetTextureRange(aSourceY, aSourceHeight, myHeight, locAllocatedHeight, locV0, locV1);
  const float locXs[4] = {locX0, locX1, locX0, locX1};
  const float locYs[4] = {locY0, locY0, locY1, locY1};
  const float locUs[4] = {locU0, locU1, locU0, locU1};
  const float locVs[4] = {locV0, locV0, locV1, locV1};
  DrawQuad(locXs, locYs, locUs, locVs);
}

// Turns the rectangle about its own centre. The angle is in radians, and with y growing downwards
// a positive one turns the picture anticlockwise.
void KR_Bitmap::RenderRotated(float anAngle, float anX, float aY, float aWidth, float aHeight, float aSourceX,
                              float aSourceY, float aSourceWidth, float aSourceHeight)
{
  KR_Texture* locTexture = GetFirstTexture();
  const int locAllocatedWidth = locTexture ? locTexture->GetAllocatedWidth() : myWidth;
  const int locAllocatedHeight = locTexture ? locTexture->GetAllocatedHeight() : myHeight;
  locAddViewOffset(anX, aY);
  const float locCenterX = anX + aWidth * 0.5f;
  const float locCenterY = aY + aHeight * 0.5f;
  const float locCos = std::cos(anAngle);
  const float locSin = std::sin(anAngle);
  const float locOffsetsX[4] = {-aWidth * 0.5f, aWidth * 0.5f, -aWidth * 0.5f, aWidth * 0.5f};
  const float locOffsetsY[4] = {-aHeight * 0.5f, -aHeight * 0.5f, aHeight * 0.5f, aHeight * 0.5f};
  float locXs[4], locYs[4];
  for (int i = 0; i < 4; ++i)
  {
    const float locDx = locOffsetsX[i];
    const float locDy = locOffsetsY[i];
    // Corners are snapped one by one after the rotation, so an edge can lie up to a pixel off its
    // exact place. At angle 0, x 10 and width 64, the left corners give 42 - 32 = 10 and then 9.5,
    // as in Render.
    locXs[i] = locSnap(locCenterX + locDx * locCos + locDy * locSin);
    locYs[i] = locSnap(locCenterY + locDy * locCos - locDx * locSin);
  }
  float locU0, locU1, locV0, locV1;
  GetTextureRange(aSourceX, aSourceWidth, myWidth, locAllocatedWidth, locU0, locU1);
  GetTextureRange(aSourceY, aSourceHeight, myHeight, locAllocatedHeight, locV0, locV1);
  const float locUs[4] = {locU0, locU1, locU0, locU1};
  const float locVs[4] = {locV0, locV0, locV1, locV1};
  DrawQuad(locXs, locYs, locUs, locVs);
}

// Leaving out the snap flag selects this empty overload, so a caller that wants a picture must
// pass all nine arguments.
void KR_Bitmap::Render(float anX, float aY, float aWidth, float aHeight, float aSourceX, float aSourceY,
                       float aSourceWidth, float aSourceHeight)
{
}
