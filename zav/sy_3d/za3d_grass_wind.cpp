// The wind target shared by the grass and the water: 256 x 256 texels over
// 512 m around the camera, into which every queued wind source is drawn once
// a frame as an animated disc of 20 x 20 texels, adding up where they meet.
#include "za3d_grass.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "ki_time.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "map_renderer.h"
#include "sy3d_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

ZA3D_GrassWind* ZA3D_GrassWind::ourInstance = nullptr;

namespace
{
  const double PI = 3.14159265358979323846;
  enum { DRAW_TRIANGLE_STRIP = 1, CLEAR_COLOR = 1 };
  const uint32_t PATTERN_FLAGS = 0x82;
  const uint32_t TARGET_FLAGS = 0x2184;
  const int MEMORY_EXTRA = 10000;
  const int TARGET_EXTRA = 768;
  // 280 m in the ground plane.
  const float SOURCE_RANGE2 = 78400.0f;

  // Position in target pixels, colour and two texture coordinates. The order must match
  // locWindLayout and the vertex format in CreateTextures, since the same bytes feed both paths.
  struct WindVertex
  {
    float myX, myY, myZ, myRhw;
    uint32_t myColor;
    float myDu, myDv, myTu, myTv;
  };
  static_assert(sizeof(WindVertex) == ZA3D_GrassWind::VERTEX_SIZE, "a wind vertex is 36 bytes");

  // Direct3D 10 has no pre-transformed vertices: there the quads go through
  // this program, which turns target pixels into clip space.
  const uint32_t locEnd = 255;
  // Entries follow WindVertex field by field, 16 + 4 + 8 + 8 = 36 bytes, and the locEnd entry
  // closes the list.
  const KR_VertexElementEntry locWindLayout[] = {{0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                                 {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                                 {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                                 {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
                                                 {locEnd, 0, 0, 0}};
  // Target pixels 0 to 256 become -1 to 1, with y turned over because pixels count downwards:
  // pixel (64, 64) lands at (-0.5, 0.5).
  const char* const locWindSource =
    "HLSL (vs_1_1, main)\n"
    "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat2 myDisc : TEXCOORD0;\n"
    "\tfloat2 myTarget : TEXCOORD1;\n};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oD0 : COLOR0;\n\tfloat4 oT0 : TEXCOORD0;\n"
    "\tfloat4 oT1 : TEXCOORD1;\n};\n"
    "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"
    "\to.oPos = float4(vsin.myPos.x / 128 - 1, 1 - vsin.myPos.y / 128, vsin.myPos.z, 1);\n"
    "\to.oD0 = vsin.myColor;\n\to.oT0 = float4(vsin.myDisc, 0, 1);\n\to.oT1 = float4(vsin.myTarget, 0, 1);\n"
    "\treturn o;\n}\n";
}

// p needs room for 128 * 128 * 4 bytes. Each sine completes whole periods over 128 texels of i, so
// the left and right edges join.
void ZA3D_GrassWind::FillAnimationPattern(uint8_t* p)
{
  for (int j = 0; j < ANIM_SIZE; ++j)
    for (int i = 0; i < ANIM_SIZE; ++i)
    {
      const int a = i - j / 2;
      const int b = i + (2 * j) / 3;
      const double s1 = std::sin(a * PI / 32.0 + 0.3);
      // Stays within 180 - 75 = 105 and 180 + 75 = 255, so it fits a byte without clamping. The
      // sum for k can reach 290 and is therefore capped; its lowest value is 30.
      const int e = int(180.0 + 30.0 * s1 + 30.0 * std::sin((i + j) * PI / 64.0) + 15.0 * std::sin(b * 3.0 * PI / 64.0 + 0.2));
      const int k =
        int(std::min(255.0, 160.0 + 50.0 * s1 + 50.0 * std::sin(i * PI / 64.0) + 30.0 * std::sin(i * 3.0 * PI / 64.0 + 0.2)));
      uint8_t* t = p + 4 * (j * ANIM_SIZE + i);
      t[0] = uint8_t(e);
      t[1] = uint8_t(k);
      t[2] = uint8_t(e);
      t[3] = 255;
    }
}

// Strength falls from the centre to the rim, the next two bytes hold the offset from the centre,
// and the last holds the angle. Texel (48, 32) has r of about 0.516 and gets 123, 128, 192 in the
// first three.
void ZA3D_GrassWind::FillDiscPattern(uint8_t* p)
{
  for (int y = 0; y < DISC_SIZE; ++y)
    for (int x = 0; x < DISC_SIZE; ++x)
    {
      // The centre lies between texels 31 and 32, so r is never 0 and the strength tops out at 250
      // instead of overflowing at 256.
      const double fx = (x - 31.5) / 32.0, fy = (y - 31.5) / 32.0;
      const double r = std::sqrt(fx * fx + fy * fy);
      uint8_t* t = p + 4 * (y * DISC_SIZE + x);
      if (r <= 1.0)
      {
        t[0] = uint8_t(int((1.0 - r) * 256.0));
        t[1] = uint8_t(int((fy + 1.0) * 127.0));
        t[2] = uint8_t(int((fx + 1.0) * 127.0));
      }
      else
      {
        // Outside the disc the strength is 0 and the offset is the middle value 127, meaning no
        // direction.
        t[0] = 0;
        t[1] = 127;
        t[2] = 127;
      }
      t[3] = uint8_t(int((std::atan2(fx, fy) / (2.0 * PI) + 0.5) * 255.0));
    }
}

// A last frame of -1 keeps the first Update from looking as if it had already run. The count
// starts at 0 because AddRef raises it right after construction.
ZA3D_GrassWind::ZA3D_GrassWind()
  : myWindTexture(nullptr), myDiscTexture(nullptr), myAnimationTexture(nullptr), myWindCreateSurface(nullptr),
    myWindCreateVS(nullptr), myWindProgram(nullptr), myLastFrame(-1), myWindSources(16, 16), myRefCount(0)
{
  CreateTextures();
}

// Each resource may end up null; the object still exists and counts references, and IsUsable then
// keeps Update from drawing.
void ZA3D_GrassWind::CreateTextures()
{
  if (!KR_Render::GetInstance())
    return;
  KR_RenderLock locLock;
  // Sized for the 256 x 256 target, so it holds either pattern; both are built in it in turn, each
  // just before its texture is made.
  std::unique_ptr<uint8_t[]> locScratch(new uint8_t[size_t(TARGET_SIZE) * TARGET_SIZE * 4]());
  FillAnimationPattern(locScratch.get());
  KR_TexturePixelData locAnim = {ANIM_SIZE, ANIM_SIZE, 32, locScratch.get(), MEMORY_EXTRA};
  myAnimationTexture = KR_Texture::GetTexture("sy_wind_radiusanim", KR_Texture::KIND_32BIT, PATTERN_FLAGS, &locAnim);
  FillDiscPattern(locScratch.get());
  KR_TexturePixelData locDisc = {DISC_SIZE, DISC_SIZE, 32, locScratch.get(), MEMORY_EXTRA};
  myDiscTexture = KR_Texture::GetTexture("sy_wind_source", KR_Texture::KIND_32BIT, PATTERN_FLAGS, &locDisc);
  KR_TexturePixelData locTarget = {TARGET_SIZE, TARGET_SIZE, 32, nullptr, TARGET_EXTRA};
  myWindTexture = KR_Texture::GetTexture("sy_grasswind_tex", KR_Texture::KIND_32BIT, TARGET_FLAGS, &locTarget);
  // Without any of these the grass and the water go on with no wind drawn.
  if (!myWindTexture)
    KC_ERROR("Grass wind: the render target sy_grasswind_tex cannot be made; no wind is drawn");
  KR_SurfaceTextureList locLists[2];
  // The surface finds the patterns by name, so these must equal the names given to GetTexture
  // above: disc in the first slot, animation in the second.
  locLists[0].SetTextureName("sy_wind_source");
  locLists[1].SetTextureName("sy_wind_radiusanim");
  myWindCreateSurface = KR_Surface::GetInstanceByName("surfaces/game/grasswind.sur", 2, locLists);
  if (!myWindCreateSurface)
    KC_ERROR("Grass wind: the surface surfaces/game/grasswind.sur cannot be made; no wind is drawn");
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.Reset();
    locSetup.myVertexFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;
    locSetup.myNumTextureStages = 2;
    myWindCreateVS = locShader->CreateVariant(locSetup);
  }
  if (!myWindCreateVS)
    KC_ERROR("Grass wind: the quad vertex shader cannot be made; no wind is drawn");
  if (KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
  {
    myWindProgram = KR_CustomShader::Create();
    if (!myWindProgram || !myWindProgram->Init("GrassWindQuads", locWindSource, locWindLayout, 0, false))
    {
      KC_ERROR("Grass wind: the quad program cannot be made; no wind is drawn");
      // Deleted and set to null, so that IsUsable reports false on Direct3D 10 instead of finding
      // a half-made program.
      delete myWindProgram;
      myWindProgram = nullptr;
    }
  }
}

// Creation may have stopped part way, so null members are allowed for. The variant goes back
// through the default shader, and only if that shader still exists.
ZA3D_GrassWind::~ZA3D_GrassWind()
{
  KR_RenderLock locLock;
  for (KR_Texture* t : {myDiscTexture, myAnimationTexture, myWindTexture})
    if (t)
      t->Release();
  delete myWindCreateSurface;
  delete myWindProgram;
  if (myWindCreateVS && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myWindCreateVS);
}

bool ZA3D_GrassWind::IsUsable() const
{
  return myWindTexture && myWindCreateSurface && myWindCreateVS &&
         (myWindProgram || KR_Render::ourRenderType != KR_Render::RENDERTYPE_D3D10);
}

// The first user creates the instance and its textures. Each call needs one matching Release; the
// last Release deletes the instance along with any sources still queued.
void ZA3D_GrassWind::AddRef()
{
  if (!ourInstance)
    ourInstance = new ZA3D_GrassWind();
  ++ourInstance->myRefCount;
}

void ZA3D_GrassWind::Release()
{
  KC_ASSERT(ourInstance);
  if (!ourInstance)
    return;
  if (--ourInstance->myRefCount <= 0)
  {
    delete ourInstance;
    ourInstance = nullptr;
  }
}

ZA3D_GrassWind* ZA3D_GrassWind::GetInstance()
{
  KC_ASSERT(ourInstance);
  return ourInstance;
}

// Discs and the grass's c25 both take their centre from here, which keeps them aligned even when
// the current view is not the main camera. With neither camera the origin is used.
KC_Vector3f ZA3D_GrassWind::GetCameraPosition()
{
  KC_Vector3f c(0.0f, 0.0f, 0.0f);
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
  {
    const KC_Matrix44& m = locFront->GetMainCamera().myMatrix;
    return KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  }
  if (const KR_View* locView = KR_View::ourCurrentView)
  {
    const KC_Matrix44& m = locView->myCamera.myMatrix;
    c = KC_Vector3f(m.myM[3][0], m.myM[3][1], m.myM[3][2]);
  }
  return c;
}

// Height is ignored. The target reaches 256 m from the camera along each axis and a disc another
// 20 m, so 280 m covers discs that overlap its edge there. Duplicates are kept: a position queued
// twice is drawn twice and adds up.
void ZA3D_GrassWind::AddWindSource(const KC_Vector3f& p)
{
  const KC_Vector3f c = GetCameraPosition();
  if ((c.x - p.x) * (c.x - p.x) + (c.z - p.z) * (c.z - p.z) <= SOURCE_RANGE2)
    myWindSources.Add(p);
}

// One texel is 2 m and y falls as z grows. A source 20 m along x and 40 m along z from the camera
// is centred at (137.5, 107.5), so its quad spans 127.5 to 147.5 and 97.5 to 117.5. someVertices
// needs room for 144 bytes.
void ZA3D_GrassWind::FillSourceQuad(const KC_Vector3f& s, const KC_Vector3f& c, float aTime, void* someVertices)
{
  const float px = (s.x - c.x) * 0.5f + 127.5f;
  const float py = 127.5f - (s.z - c.z) * 0.5f;
  // Only the lowest byte changes: it counts through 0 to 255 every 0.64 s and drives the
  // animation. At time 1, 400 % 256 = 144 gives 0xFFFFFF90.
  const uint32_t locColor = 0xFFFFFF00u + uint32_t(int(400.0f * aTime) % 256);
  WindVertex* v = static_cast<WindVertex*>(someVertices);
  memset(v, 0, sizeof(WindVertex) * 4);
  // Ordered for a triangle strip: the two corners of one edge, then the two of the opposite edge
  // on the same sides.
  const float locCorners[4][4] = {{-10, -10, 0, 0}, {10, -10, 1, 0}, {-10, 10, 0, 1}, {10, 10, 1, 1}};
  for (int k = 0; k < 4; ++k)
  {
    v[k].myX = px + locCorners[k][0];
    v[k].myY = py + locCorners[k][1];
    v[k].myZ = 0.5f;
    v[k].myRhw = 0.5f;
    v[k].myColor = locColor;
    v[k].myDu = locCorners[k][2];
    v[k].myDv = locCorners[k][3];
    v[k].myTu = v[k].myX / float(TARGET_SIZE);
    v[k].myTv = v[k].myY / float(TARGET_SIZE);
  }
}

// Draws at most once per frame number, however many users call it. A source added after that call
// waits for the next frame's Update.
void ZA3D_GrassWind::Update()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (myLastFrame == KR_Render::ourFrameCount)
    return;
  myLastFrame = KR_Render::ourFrameCount;
  if (!locRender || MapRenderer::ourDeviceShaderMajorVersion < 2 || !IsUsable())
  {
    // The queue is emptied even when nothing can be drawn; otherwise it would grow with every
    // AddWindSource.
    myWindSources.RemoveAll();
    return;
  }
  KR_RenderLock locLock;
  KR_View* locView = KR_View::ourCurrentView;
  KR_Texture* locOldTarget = locRender->GetRenderTarget();
  locRender->SetRenderTarget(myWindTexture, false, 0);
  const KR_Rect locRect = {0, 0, TARGET_SIZE, TARGET_SIZE};
  locRender->Clear(&locRect, CLEAR_COLOR, 0, 1.0f, 0x7F);
  locRender->SetViewport(0, 0, TARGET_SIZE, TARGET_SIZE, 0.0f, 1.0f);
  const KC_Matrix44* locOldProjection = KR_VertexShader::ourCurrentProjection;
  // The quads are already in target pixels, so no projection may apply. The old pointer is put
  // back once they are drawn.
  KR_VertexShader::ourCurrentProjection = nullptr;
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  // The fixed variant and the Direct3D 10 program are alternatives; only one of them handles the
  // quads.
  if (locShader && !myWindProgram)
    locShader->SelectVariant(myWindCreateVS);
  KR_RenderStates locStates;
  locStates.SetDefaults();
  locStates.myCullMode = 0;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locStates.myBlending = true;
  locStates.mySourceBlend = 2;
  locStates.myDestinationBlend = 2;
  locRender->ApplyRenderStates(locStates, ~0u);
  locRender->SetSurface(myWindCreateSurface, 0xff000000u, -1.0f, -1);
  if (myWindProgram)
    myWindProgram->Activate();
  KC_Vector3f c = GetCameraPosition();
  c.x += 0.001f;
  c.z += 0.001f;
  for (const KC_Vector3f& s : myWindSources)
  {
    // Nine floats per vertex, the same 36 bytes as a WindVertex, whose layout FillSourceQuad
    // writes into it.
    float v[4][VERTEX_SIZE / 4];
    FillSourceQuad(s, c, KI_Time::ourCurrentTime, v);
    int locStart = 0;
    // A source whose vertices cannot be placed is left out of this frame and not retried, as the
    // queue is emptied below.
    if (!locRender->FillDynamicVertexBuffer(v, 4, VERTEX_SIZE, &locStart))
      continue;
    locRender->DrawDynamicVertexBuffer(DRAW_TRIANGLE_STRIP, 4);
  }
  if (myWindProgram)
    myWindProgram->Deactivate();
  KR_VertexShader::ourCurrentProjection = locOldProjection;
  // Undoes the changes made for the target: the old target returns first, then the default states,
  // and last the view that was current is made current again.
  locRender->SetRenderTarget(locOldTarget, true, 0);
  locStates.SetDefaults();
  locRender->ApplyRenderStates(locStates, ~0u);
  if (locView)
    locView->MakeCurrent();
  myWindSources.RemoveAll();
}
