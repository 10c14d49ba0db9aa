// Drawing stencil shadows: volumes batched into the renderer's dynamic
// buffers and counted around the view clear's stencil value 32 (z-pass, or
// z-always for cameras inside a shadow), then a screen quad that darkens
// every pixel whose count moved, fading out towards the top of the view.
#include "za3d_stencilshadow.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_render.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_worldvariables.h"
#include "za3d_screenpass.h"

#include <algorithm>
#include <cstring>

namespace
{
  // Stencil functions, operations and cull modes as the render-state record stores them.
  enum
  {
    FUNC_NOTEQUAL = 5,
    FUNC_ALWAYS = 7,
    OP_KEEP = 0,
    OP_INCRSAT = 3,
    OP_DECR = 7,
    CULL_NONE = 0,
    CULL_CW = 1,
    CULL_CCW = 2,
  };
  // The count starts above zero because a pixel's count can also go down, and a stencil value
  // cannot be negative. From 32 there is room for 32 decrements before zero and for 223 increments
  // before the 255 limit.
  constexpr int STENCIL_CLEAR_VALUE = 32;
  constexpr uint32_t WRITE_ALPHA = 8;
  constexpr uint32_t WRITE_RGB = 7;

  struct QuadVertex
  {
    float myX, myY, myZ, myW;
    uint32_t myColor;
  };
  // The size is passed as the vertex stride and has to agree with the vertex flags of
  // myQuadShader: four floats and a colour, 16 + 4 bytes.
  static_assert(sizeof(QuadVertex) == 20, "pre-transformed position and colour");

  // The overdraw view's screen quads: pre-transformed position, colour, u, v.
  struct OverdrawVertex
  {
    float myX, myY, myZ, myW;
    uint32_t myColor;
    float myU, myV;
  };
  static_assert(sizeof(OverdrawVertex) == 28, "pre-transformed position, colour and one coordinate set");

  // A strip over the pixel rectangle (corners less half a pixel), u and v
  // from 0 to 1; false when the buffer cannot be filled.
  bool locDrawOverdrawQuad(KR_Render& r, float anX, float aY, float aWidth, float aHeight, uint32_t aColor)
  {
    // Pixel centres of pre-transformed vertices lie on whole coordinates, so a rectangle at 0 with
    // width 640 runs from -0.5 to 639.5 and covers the pixels 0 to 639.
    const float x0 = anX - 0.5f, y0 = aY - 0.5f, x1 = anX + aWidth - 0.5f, y1 = aY + aHeight - 0.5f;
    const OverdrawVertex v[4] = {{x0, y0, 0.5f, 1.0f, aColor, 0.0f, 0.0f},
                                 {x1, y0, 0.5f, 1.0f, aColor, 1.0f, 0.0f},
                                 {x0, y1, 0.5f, 1.0f, aColor, 0.0f, 1.0f},
                                 {x1, y1, 0.5f, 1.0f, aColor, 1.0f, 1.0f}};
    if (!r.FillDynamicVertexBuffer(v, 4, int(sizeof(OverdrawVertex)), nullptr))
      return false;
    r.DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
    return true;
  }

  // The states that Flush starts from; it changes the cull mode and the stencil operations in its
  // own copy. Volumes write no depth, because later ones must be tested against the scene and not
  // against earlier volumes. The overdraw view turns the depth test off and writes alpha, so
  // hidden layers count as well.
  KR_RenderStates locCountingStates(bool anOverdrawFlag)
  {
    KR_RenderStates s;
    s.SetDefaults();
    s.myDepthTest = !anOverdrawFlag;
    s.myDepthWrite = false;
    s.myStencilEnable = true;
    s.myStencilFunction = FUNC_ALWAYS;
    s.myStencilReference = STENCIL_CLEAR_VALUE;
    s.myStencilReadMask = s.myStencilWriteMask = 255;
    s.myStencilPass = OP_INCRSAT;
    s.myStencilFail = s.myStencilDepthFail = OP_KEEP;
    s.myColorWriteMask = anOverdrawFlag ? WRITE_ALPHA : 0;
    return s;
  }

  // (1 - a) x white + a x colour per channel, a = alpha / 255, to the
  // nearest step; alpha 255.
  uint32_t locTowardWhite(uint32_t aColor)
  {
    // With alpha 100 and a channel of 50 the sum is 155 x 255 + 100 x 50 = 44525; adding 127
    // before the division gives 175, where truncation would give 174. Alpha 255 returns the
    // channel unchanged and alpha 0 returns white.
    const uint32_t a = (aColor >> 24) & 0xff;
    uint32_t locOut = 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
      const uint32_t c = (aColor >> shift) & 0xff;
      locOut |= (((255 - a) * 255 + a * c + 127) / 255) << shift;
    }
    return locOut;
  }
}

// Set to 1 for a volume that is larger than a whole batch and to 2 when a dynamic buffer could not
// be filled; a later error replaces an earlier one.
int ZA3D_ShadowStencilRenderer::ourError = 0;

ZA3D_ShadowStencilRenderer::ZA3D_ShadowStencilRenderer(const char* aSurfaceName)
  : myVertices(new KC_Vector3f[MAX_BATCH_VERTICES]), myIndices(new uint16_t[MAX_BATCH_INDICES])
{
  // The surfaces are data; a setup without them counts the volumes but
  // draws no quad (said once, as a debug line).
  auto locLoad = [](const char* aName) -> KR_SurfaceInstance* {
    if (!aName || !aName[0] || !KR_Render::GetInstance())
      return nullptr;
    // Testing for the file first keeps a missing surface a quiet case. The members then stay null,
    // which DrawShadowQuad and ResolveOverdraw test before they draw.
    if (!KF_File::FileExists(aName))
    {
      KC_DEBUG("No stencil shadow surface %s: the shadows are counted but not drawn", aName);
      return nullptr;
    }
    return KR_Surface::GetInstanceByName(aName, 0, nullptr);
  };
  mySurface = locLoad(aSurfaceName);
  mySoftSurface = locLoad("surfaces/game/stencil_softshad2.sur");
  // Renderers that draw through vertex programs need one for the volumes'
  // bare positions and one for the quad's screen positions and colours.
  if (KR_Render::GetInstance())
  {
    myVolumeShader = ZA3D_MakeScreenShader(KR_VERTEXFLAG_XYZ, 0);
    myQuadShader = ZA3D_MakeScreenShader(KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE, 0);
    myOverdrawShader = ZA3D_MakeScreenShader(KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1, 1);
  }
  if (mySoftSurface && mySoftSurface->mySurface)
  {
    myOverdrawCountPass = mySoftSurface->mySurface->GetPassIndex("DebugOverdrawPass1");
    myOverdrawResolvePass = mySoftSurface->mySurface->GetPassIndex("DebugOverdrawPass2");
  }
}

ZA3D_ShadowStencilRenderer::~ZA3D_ShadowStencilRenderer()
{
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
    for (KR_VertexShaderVariant* v : {myVolumeShader, myQuadShader, myOverdrawShader})
      if (v)
        locShader->ReleaseVariant(v);
  delete mySurface;
  delete mySoftSurface;
  delete[] myVertices;
  delete[] myIndices;
}

void ZA3D_ShadowStencilRenderer::Begin(int aPass)
{
  (void)aPass;
  if (KR_Render* r = KR_Render::GetInstance())
    r->SetSurface(myOverdrawFlag ? mySoftSurface : nullptr, 0xff000000u, -1.0f,
                  myOverdrawFlag ? myOverdrawCountPass : -1);
  // Volumes still in the batch are dropped here and not drawn, so Flush or DrawShadowQuad has to
  // run before the next Begin.
  myBatchVertices = myBatchIndices = 0;
}

void ZA3D_ShadowStencilRenderer::SelectVolumeShader()
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  const KR_View* locView = KR_View::ourCurrentView;
  if (!locShader || !myVolumeShader)
    return;
  // The batched vertices are in world space: the view's matrix takes them
  // to the camera.
  locShader->SelectVariant(myVolumeShader);
  KR_VertexShader::ourNumBones = 0;
  KR_VertexShader::ourCurrentTransform = locView ? &locView->myViewMatrix : nullptr;
  KR_VertexShader::ourCurrentObject = nullptr;
  locShader->Prepare(nullptr);
}

void ZA3D_ShadowStencilRenderer::SelectQuadShader()
{
  ZA3D_SelectScreenShader(myQuadShader, false);
}

void ZA3D_ShadowStencilRenderer::AddVolume(const ZA3D_ShadowStencilBoneVolume& aRecord, const KC_Vector3f& aPosition,
                                           float aScale, int aSet)
{
  // The caps stand first in a record's indices and the sides follow. With 36 cap and 24 side
  // indices, a draw with caps takes 60 from 0 and a draw without them takes 24 from 36. Records of
  // the z-pass builder have no caps, so both choices give the same triangles.
  const bool locAll = myPassType == ZA3D_ShadowStencilInstance::PASS_ZALWAYS || (aSet != 1 && aSet == -1);
  // The soft vertices have no indices of their own. The capped builder numbers both sets in the
  // same order, so the same indices fit either one.
  const KC_Vector3f* locVertices = aSet == 1 ? aRecord.mySoftVertices : aRecord.myVertices;
  const int locVertexCount = aSet == 1 ? aRecord.myNumSoftVertices : aRecord.myNumVertices;
  const uint16_t* locIndices = aRecord.myIndices + (locAll ? 0 : aRecord.myNumCapIndices);
  const int locIndexCount = locAll ? aRecord.myNumIndices : aRecord.myNumSideIndices;
  if (!locVertices || locVertexCount == 0 || locIndexCount == 0)
    return;
  // Such a volume would not fit an empty batch either, so flushing cannot help and it is left out.
  if (locVertexCount > MAX_BATCH_VERTICES || locIndexCount > MAX_BATCH_INDICES)
  {
    ourError = 1;
    return;
  }
  // Flushing before the copy keeps a volume whole within one batch; one that fills the batch
  // exactly still fits.
  if (myBatchVertices + locVertexCount > MAX_BATCH_VERTICES || myBatchIndices + locIndexCount > MAX_BATCH_INDICES)
    Flush();
  KC_Vector3f* v = myVertices + myBatchVertices;
  // Scales from 0.99 up count as full size and save the multiplication. Smaller ones shrink the
  // volume about the bone's origin, since the position is added afterwards.
  if (aScale >= 0.99f)
    for (int i = 0; i < locVertexCount; ++i)
      v[i] = locVertices[i] + aPosition;
  else
    for (int i = 0; i < locVertexCount; ++i)
      v[i] = locVertices[i] * aScale + aPosition;
  uint16_t* o = myIndices + myBatchIndices;
  // A record's indices count from its own first vertex: index 5 of a volume appended after 100
  // vertices becomes 105. The sum must fit 16 bits, which limits MAX_BATCH_VERTICES to 65536.
  for (int i = 0; i < locIndexCount; ++i)
    o[i] = uint16_t(locIndices[i] + myBatchVertices);
  myBatchVertices += locVertexCount;
  myBatchIndices += locIndexCount;
  if (ZA3D_ShadowManager* m = ZA3D_ShadowManager::GetInstance())
    m->myAppendedVertices += locVertexCount;
}

void ZA3D_ShadowStencilRenderer::Flush()
{
  if (myBatchIndices == 0)
  {
    myBatchVertices = 0;
    return;
  }
  KR_Render* r = KR_Render::GetInstance();
  ZA3D_ShadowManager* m = ZA3D_ShadowManager::GetInstance();
  const int locVertices = myBatchVertices, locTriangles = myBatchIndices / 3;
  const int locIndices = myBatchIndices;
  // Cleared before the fill, so a batch that cannot be uploaded is dropped and not tried again.
  // AddVolume relies on the zeros when it goes on after a flush.
  myBatchVertices = myBatchIndices = 0;
  if (!r || !r->FillDynamicVertexAndIndexBuffer(myVertices, locVertices, int(sizeof(KC_Vector3f)), myIndices,
                                                 locIndices, nullptr))
  {
    ourError = 2;
    return;
  }
  const bool locZAlways = myPassType == ZA3D_ShadowStencilInstance::PASS_ZALWAYS;
  KR_RenderStates s = locCountingStates(myOverdrawFlag);
  SelectVolumeShader();
  auto locDraw = [&](uint32_t aMask) {
    r->ApplyRenderStates(s, aMask);
    r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, locVertices, locTriangles, locVertices);
  };
  const uint32_t locAll = 0xffffffffu;
  const uint32_t locCullAndStencil = KR_RenderStates::GROUP_CULL | KR_RenderStates::GROUP_STENCIL;
  int locDraws = 0;
  if (r->GetCaps().mySupportTwoSidedStencilFlag)
  {
    s.myCullMode = CULL_NONE;
    s.myTwoSidedStencil = true;
    s.myCCWStencilFunction = FUNC_ALWAYS;
    s.myCCWStencilPass = OP_DECR;
    s.myCCWStencilFail = s.myCCWStencilDepthFail = OP_KEEP;
    locDraw(locAll);
    ++locDraws;
    if (locZAlways)
    {
      // This second draw turns the result into a count of what lies behind the scene. A clockwise
      // triangle in front gives +1 and then -1, so 0, and a hidden one gives -1; counter-clockwise
      // gives 0 and +1. Triangles cut off in front of the camera therefore no longer matter.
      s.myStencilPass = s.myStencilDepthFail = OP_DECR;
      s.myCCWStencilPass = s.myCCWStencilDepthFail = OP_INCRSAT;
      s.myStencilFail = s.myCCWStencilFail = OP_KEEP;
      locDraw(locAll);
      ++locDraws;
    }
  }
  else
  {
    // Without two-sided stencil each facing needs its own draw: culling the counter-clockwise
    // triangles leaves the clockwise ones to add, then the roles change and the others subtract.
    s.myCullMode = CULL_CCW;
    locDraw(locAll);
    s.myCullMode = CULL_CW;
    s.myStencilPass = OP_DECR;
    locDraw(locCullAndStencil);
    locDraws += 2;
    if (locZAlways)
    {
      s.myCullMode = CULL_CCW;
      s.myStencilPass = s.myStencilDepthFail = OP_DECR;
      locDraw(locAll);
      s.myCullMode = CULL_CW;
      s.myStencilPass = s.myStencilDepthFail = OP_INCRSAT;
      locDraw(locCullAndStencil);
      locDraws += 2;
    }
  }
  if (m)
    m->myDrawCalls += locDraws;
}

void ZA3D_ShadowStencilRenderer::DrawShadowQuad(uint32_t aColor, bool anAlphaWriteFlag, bool aColorWriteFlag, int aMode)
{
  // The last batch has to reach the stencil buffer before the quad tests it. This happens even
  // when no quad follows, as in the overdraw view.
  Flush();
  KR_Render* r = KR_Render::GetInstance();
  KR_SurfaceInstance* locSurface = aMode == QUAD_HARD ? mySurface : mySoftSurface;
  const KR_View* locView = KR_View::ourCurrentView;
  if (myOverdrawFlag || !r || !locSurface || !locView)
    return;
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  s.myStencilEnable = true;
  // A pixel whose volumes were entered and left equally often is back at 32 and stays untouched;
  // one at 33 or 31 is darkened. All operations keep the count, so a further quad can use it
  // again.
  s.myStencilFunction = FUNC_NOTEQUAL;
  s.myStencilReference = STENCIL_CLEAR_VALUE;
  s.myStencilReadMask = s.myStencilWriteMask = 255;
  s.myStencilPass = s.myStencilFail = s.myStencilDepthFail = OP_KEEP;
  s.myColorWriteMask = (anAlphaWriteFlag ? WRITE_ALPHA : 0) | (aColorWriteFlag ? WRITE_RGB : 0);
  r->ApplyRenderStates(s, 0xffffffffu);
  r->SetSurface(locSurface, 0xff000000u, -1.0f, -1);
  SelectQuadShader();

  float locStart = 0.0f, locStop = 0.0f;
  if (aMode == QUAD_HARD)
    ZA3D_ShadowManager::GetScreenFade(locStart, locStop);
  const KR_Camera& c = locView->myCamera;
  const float x0 = float(c.myViewportX) - 0.5f, x1 = float(c.myViewportX + c.myViewportWidth) - 0.5f;
  const float y0 = float(c.myViewportY), h = float(c.myViewportHeight);
  // With a stop of 0.25, a start of 0.5 and a height of 480 the rows lie at 0, 120, 240 and 480:
  // white above 120, a blend down to 240, the full shadow colour below. In the other modes both
  // fractions are 0, so the upper two bands have no height and the last covers the view.
  const float locRows[4] = {y0, y0 + locStop * h, y0 + locStart * h, y0 + h};
  QuadVertex v[8];
  for (int row = 0; row < 4; ++row)
  {
    uint32_t locColor = aColor;
    if (aMode == QUAD_HARD)
      locColor = row < 2 ? 0xffffffffu : locTowardWhite(aColor);
    v[2 * row] = {x0, locRows[row] - 0.5f, 0.5f, 1.0f, locColor};
    v[2 * row + 1] = {x1, locRows[row] - 0.5f, 0.5f, 1.0f, locColor};
  }
  // Two triangles for each of the three bands, all with the same winding, so that one cull mode
  // treats them alike. Vertex 2 x row is the left end of a row and the next one its right end.
  static const uint16_t locIndices[18] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7};
  if (!r->FillDynamicVertexAndIndexBuffer(v, 8, int(sizeof(QuadVertex)), locIndices, 18, nullptr))
  {
    ourError = 2;
    return;
  }
  r->DrawDynamicIndexedVertexBuffer(KR_DRAWTYPES_TRIANGLELIST, 8, 6, 8);
  if (ZA3D_ShadowManager* m = ZA3D_ShadowManager::GetInstance())
    ++m->myDrawCalls;
  // The stencil test and the write mask would otherwise also limit what is drawn next; just these
  // two groups are applied again.
  s.myStencilEnable = false;
  s.myColorWriteMask = WRITE_RGB;
  r->ApplyRenderStates(s, KR_RenderStates::GROUP_STENCIL | KR_RenderStates::GROUP_COLORWRITE);
}

void ZA3D_ShadowStencilRenderer::BeginOverdraw(int anX, int aY, int aWidth, int aHeight, uint32_t aValue)
{
  KR_Render* r = KR_Render::GetInstance();
  if (!r)
    return;
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  s.myDepthWrite = false;
  s.myDepthFunction = FUNC_ALWAYS;
  s.myStencilEnable = false;
  // The layers are counted in the alpha channel, so filling the rectangle with the start value
  // must leave the picture's colours alone.
  s.myColorWriteMask = WRITE_ALPHA;
  s.myBlending = true;
  s.mySourceBlend = 2;
  s.myDestinationBlend = 1;
  r->ApplyRenderStates(s, 0xffffffffu);
  ZA3D_SelectScreenShader(myOverdrawShader, false);
  KR_SurfaceInstance::ourCurrentInstance = nullptr;
  r->SetSurface(nullptr, aValue, -1.0f, -1);
  if (!locDrawOverdrawQuad(*r, float(anX), float(aY), float(aWidth), float(aHeight), aValue))
    ourError = 2;
  r->ApplyRenderStates(KR_RenderStates(), 0xffffffffu);
}

void ZA3D_ShadowStencilRenderer::ResolveOverdraw(float anAlpha, KR_Texture* aTexture)
{
  (void)anAlpha;
  KR_Render* r = KR_Render::GetInstance();
  if (!r || !aTexture || !mySoftSurface || myOverdrawResolvePass < 0)
    return;
  // The counted layers are the screen's alpha; the pass reads them back.
  if (!r->BackbufferToTexture(aTexture, nullptr, nullptr))
    return;
  ZA3D_SelectScreenShader(myOverdrawShader, false);
  mySoftSurface->SetTexture(0, aTexture);
  KR_RenderStates s;
  s.SetDefaults();
  s.myDepthTest = false;
  r->ApplyRenderStates(s, 0xffffffffu);
  r->SetSurface(mySoftSurface, 0xff000000u, -1.0f, myOverdrawResolvePass);
  const KR_RenderSettings& locScreen = r->GetSettings();
  if (!locDrawOverdrawQuad(*r, 0.0f, 0.0f, float(locScreen.myWidth), float(locScreen.myHeight), 0xff000000u))
    ourError = 2;
  r->ApplyRenderStates(KR_RenderStates(), 0xffffffffu);
  // The texture belongs to the caller, so the surface lets go of it after the draw and is then
  // selected again without it.
  mySoftSurface->SetTexture(0, nullptr);
  r->SetSurface(mySoftSurface, 0xff000000u, -1.0f, -1);
}
