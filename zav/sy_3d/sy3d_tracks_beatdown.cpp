// The beaten-down grass: 256 x 256 textures (one texel per world unit)
// centred on the camera, into which the newest segment of each near track is
// drawn as a white strip every frame, scrolled in 8-unit steps as the camera
// moves; and the track-type texture over the whole map.
#include "sy3d_tracks.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_camera.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_rendertypes.h"
#include "kr_surfacehooks.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_track.h"
#include "sy3d_trackterraindata.h"
#include "syco_map.h"
#include "zavo_hierarchicalheightmap.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  // Texels along one side. The scale 1/128 in SetBeatdownConstants is half of this size, so the
  // two must change together.
  const int locBeatdownSize = 256;
  const uint32_t locBeatdownFlags = 0x2184;
  const float locSnap = 8.0f;
  // Squared by RenderBeatdown before use. Once a pair sits on a multiple of 8, the smallest move
  // is 8 units (64 against 16), and staying in the same cell gives 0.
  const float locScrollDistance = 4.0f;
  // This is 180 units squared. The texture reaches 128 units from its centre along an axis and
  // about 181 to a corner.
  const float locNearDistance2 = 32400.0f;
  const float locInset = 0.85f;
  const float locCapLength = 3.0f;
  const uint32_t locWhite = 0xFFFFFFFFu;

  struct CopyVertex
  {
    float myX, myY, myZ, myW;
    uint32_t myColour;
    float myU, myV;
  };
  // These sizes are passed as the strides of the dynamic vertex buffer and must agree with
  // locCopyFormat and locStripLayout: seven 4-byte fields make 28, six make 24.
  static_assert(sizeof(CopyVertex) == 28 && sizeof(SY3D_Tracks::StripVertex) == 24, "the beaten-down vertices");

  // The strip program: world x and z scaled and offset by c0 onto the
  // texture, z and w from c1, colour and texture coordinates as given.
  const char* const locBeatdownSource =
    "HLSL (vs_1_1, main)\n"
    "float4 myBeatDownScaleAndOffset : register(c0);\n"
    "float4 myHalfOneZero : register(c1);\n"
    "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat4 myColor : COLOR0;\n\tfloat2 myTex : TEXCOORD0;\n};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oD0 : COLOR0;\n\tfloat4 oT0 : TEXCOORD0;\n};\n"
    "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"
    "\to.oPos.xy = vsin.myPos.xz * myBeatDownScaleAndOffset.xy + myBeatDownScaleAndOffset.zw;\n"
    "\to.oPos.zw = myHalfOneZero.xy;\n"
    "\to.oD0 = vsin.myColor;\n"
    "\to.oT0 = float4(vsin.myTex, 0, 1);\n"
    "\treturn o;\n}\n";
  const uint32_t locEnd = 255;
  // The strip vertex: position, colour, one coordinate pair.
  const KR_VertexElementEntry locStripLayout[] = {{0, KR_DXGI_R32G32B32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                                  {0, KR_DXGI_B8G8R8A8_UNORM, KR_VERTEXUSAGE_COLOR, 0},
                                                  {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                                  {locEnd, 0, 0, 0}};
  // The copy vertex: pre-transformed, colour, one coordinate pair.
  const uint32_t locCopyFormat = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1;

  SY3D_Tracks::StripVertex locVertex(const KC_Vector3f& aPosition)
  {
    return SY3D_Tracks::StripVertex{aPosition.x, aPosition.y, aPosition.z, locWhite, 0.0f, 0.0f};
  }
  // Join vertices carry only their position.
  SY3D_Tracks::StripVertex locJoin(const KC_Vector3f& aPosition)
  {
    return SY3D_Tracks::StripVertex{aPosition.x, aPosition.y, aPosition.z, 0u, 0.0f, 0.0f};
  }
  // Each edge moves 15% of the way towards the other, which leaves a strip 0.7 of the track's
  // width: edges at 0 and 2 become 0.3 and 1.7.
  void locInsetEdges(const SY3D_TrackPoint& aPoint, KC_Vector3f& aLeftOut, KC_Vector3f& aRightOut)
  {
    aLeftOut = aPoint.myLeft * locInset + aPoint.myRight * (1.0f - locInset);
    aRightOut = aPoint.myRight * locInset + aPoint.myLeft * (1.0f - locInset);
  }
  // In C++ the remainder of a negative number is negative or zero, so one capacity is added back:
  // -3 in a ring of 10 gives 7. The capacity must not be 0.
  int locWrap(int anIndex, int aCapacity)
  {
    const int locIndex = anIndex % aCapacity;
    return locIndex < 0 ? locIndex + aCapacity : locIndex;
  }
}

// ---- The shader -------------------------------------------------------------------------------------

const char* SY3D_BeatdownShader::GetSource() { return locBeatdownSource; }

// Returns null when there is no renderer, no strip program or no copy variant. The render lock is
// held from here to the return, and a half-made shader is deleted before leaving.
SY3D_BeatdownShader* SY3D_BeatdownShader::Create()
{
  if (!KR_Render::GetInstance())
    return nullptr;
  KR_RenderLock locLock;
  SY3D_BeatdownShader* locShader = new SY3D_BeatdownShader();
  locShader->myProgram = KR_CustomShader::Create();
  if (!locShader->myProgram || !locShader->myProgram->Init("BeatdownGrass", locBeatdownSource, locStripLayout, 0, false))
  {
    KC_DEBUG("SY3D_BeatdownShader: the renderer cannot make the beaten-down program");
    delete locShader;
    return nullptr;
  }
  // The copy quad does not use the strip program. It needs a variant of the renderer's generated
  // shader that accepts pre-transformed vertices with a colour and one texture stage.
  if (KR_VertexShader* locGenerated = KR_VertexShader::GetDefaultShader())
  {
    KR_VertexShaderSetupData locCopy;
    locCopy.Reset();
    locCopy.myVertexFormat = locCopyFormat;
    locCopy.myNumTextureStages = 1;
    locCopy.myTextureStageGen[0] = 0;
    locShader->myCopyVariant = locGenerated->CreateVariant(locCopy);
  }
  if (!locShader->myCopyVariant)
  {
    KC_ERROR("SY3D_BeatdownShader: the copy quad's vertex shader cannot be made");
    delete locShader;
    return nullptr;
  }
  return locShader;
}

SY3D_BeatdownShader::~SY3D_BeatdownShader()
{
  // The variant came from the generated shader and is handed back to it, not deleted; this is
  // skipped when that shader has already gone. The strip program is owned here.
  if (myCopyVariant && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myCopyVariant);
  myCopyVariant = nullptr;
  delete myProgram;
  myProgram = nullptr;
}

// Switches from the strip program to the generated shader for the copy quad. Begin must be called
// again before strips are drawn, which ScrollBeatdown does through BeginBeatdownConstants.
void SY3D_BeatdownShader::SelectCopy()
{
  if (myProgram)
    myProgram->Deactivate();
  KR_VertexShader* locGenerated = KR_VertexShader::GetDefaultShader();
  if (!locGenerated || !myCopyVariant)
    return;
  locGenerated->SelectVariant(myCopyVariant);
  // These statics are shared by whoever draws with the generated shader, so they are reset here
  // instead of keeping what an earlier draw left in them.
  KR_VertexShader::ourNumBones = 0;
  KR_VertexShader::ourCurrentTransform = nullptr;
  // No material data: the generated shader takes the default set-up's
  // values (colour 255, wind 0.25, no stage animation).
  locGenerated->Prepare(nullptr);
}

void SY3D_BeatdownShader::Begin()
{
  if (myProgram)
    myProgram->Activate();
}

// The values come before the count here, while SetConstants takes the count first.
void SY3D_BeatdownShader::SetRegisters(int aFirst, const float* someValues, int aCount)
{
  if (myProgram)
    myProgram->SetConstants(aFirst, aCount, someValues);
}

void SY3D_BeatdownShader::End()
{
  if (myProgram)
    myProgram->Deactivate();
}

bool SY3D_Tracks::CreateBeatdownShader()
{
  // myShaderConstants may point at the very shader deleted below, so that alias is dropped first
  // and set again afterwards. A different object installed there is left in place.
  if (myShaderConstants == myBeatdownVertexShader)
    myShaderConstants = nullptr;
  delete myBeatdownVertexShader;
  myBeatdownVertexShader = SY3D_BeatdownShader::Create();
  if (!myShaderConstants)
    myShaderConstants = myBeatdownVertexShader;
  // The surfaces hold a texture of the pair; the pass binds its own.
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  // The surfaces need a texture to be made with, so CreateBeatdownTextures has to run first; with
  // a null texture here both slots stay as they are.
  KR_Texture* locAny = myBeatdownTextures[0][0];
  const char* const locNames[2] = {"surfaces/game/tracks_beatdown.sur", "surfaces/game/tracks_beatdowncopy.sur"};
  KR_SurfaceInstance** const locSlots[2] = {&myStripSurface, &myCopySurface};
  for (int i = 0; i < 2; ++i)
    if (!*locSlots[i] && locAny && locHooks.myGetInstanceWithTexture)
    {
      // Reached only for an empty slot. An instance made by an earlier call is destroyed before
      // its pointer is overwritten, while a filled slot is not touched.
      if (myOwnedSurfaces[i] && locHooks.myDestroyInstance)
        locHooks.myDestroyInstance(myOwnedSurfaces[i]);
      myOwnedSurfaces[i] = *locSlots[i] = locHooks.myGetInstanceWithTexture(locNames[i], locAny);
      if (!myOwnedSurfaces[i])
        KC_ERROR("SY3D_Tracks: the beaten-down surface %s cannot be made", locNames[i]);
    }
  // The result speaks for the shader alone; a surface that could not be made is only logged.
  return myBeatdownVertexShader != nullptr;
}

// ---- Textures --------------------------------------------------------------------------------------

void SY3D_Tracks::CreateBeatdownTextures()
{
  const size_t locBytes = (size_t)locBeatdownSize * locBeatdownSize * 4;
  uint8_t* locImage = new (std::nothrow) uint8_t[locBytes];
  if (!locImage)
  {
    KC_ERROR("SY3D_Tracks: no memory for the beaten-down grass image");
    return;
  }
  memset(locImage, 0, locBytes);
  char locName[64];
  // Each pair holds the texture being drawn into at [0] and its partner at [1]. ScrollBeatdown
  // swaps them, because a texture cannot be sampled while it is the render target. Both start from
  // the same zeroed image.
  for (int i = 0; i < myNumTexturePairs && i < MAX_PAIRS; ++i)
    for (int k = 0; k < 2; ++k)
    {
      snprintf(locName, sizeof(locName), k == 0 ? "BeatdownGrass_Tex%d" : "BeatdownGrass_Tex2%d", i);
      KR_TexturePixelData locPixels{locBeatdownSize, locBeatdownSize, 32, locImage, 10000};
      if (myBeatdownTextures[i][k])
        myBeatdownTextures[i][k]->Release();
      myBeatdownTextures[i][k] = KR_Texture::GetTexture(locName, 0, locBeatdownFlags, &locPixels);
    }
  myCurrentBeatdown = myBeatdownTextures[0][0];
  delete[] locImage;
}

void SY3D_Tracks::RebuildTrackTypeTexture()
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  SY3D_TrackTerrainData* locData = SY3D_TrackTerrainData::GetInstance();
  if (!locMap || !locData)
    return;
  // One texel stands for one cell between height samples, so each side is one less than the height
  // map's: 513 samples give 512 texels.
  const int W = locMap->GetHeightMapSize().x - 1, H = locMap->GetHeightMapSize().z - 1;
  if (W < 1 || H < 1)
    return;
  uint8_t* locImage = new (std::nothrow) uint8_t[(size_t)W * (size_t)H * 4];
  if (!locImage)
    return;
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j)
    {
      // Cells are 3 world units wide, so texel (j, i) takes the type at x = 3j, z = 3i, the cell's
      // low corner. The height is not used by the lookup.
      const SY3D_TrackTerrainType* t = locData->GetTerrainType(KC_Vector3f(3.0f * (float)j, 0.0f, 3.0f * (float)i));
      uint8_t* p = locImage + ((size_t)i * (size_t)W + (size_t)j) * 4;
      // Without a type the texel is all zero. The conversion cuts off the fraction, so 0.5 gives
      // 127, and it expects strengths from 0 to 1.
      p[0] = t ? (uint8_t)(int)(t->myBumpIntensity * 255.0f) : 0;
      p[1] = t ? (uint8_t)(int)(t->myDiffuseIntensity * 255.0f) : 0;
      p[2] = 0;
      p[3] = p[0];
    }
  if (myTrackTypeTexture)
    myTrackTypeTexture->UpdateMemoryTexture(KR_TexturePixelData{W, H, 32, locImage, 10000});
  delete[] locImage;
}

// ---- The pass -----------------------------------------------------------------------------------------

void SY3D_Tracks::SetBeatdownConstants()
{
  // myCameraPosition is the snapped centre of the current pair, not the live camera, so it has to
  // be updated before this is called.
  const float x = myCameraPosition.x, z = myCameraPosition.z;
  const float locScale = 1.0f / 128.0f;
  const bool locD3D10 = KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10;
  // Maps 128 units either side of the centre to -1..1: with the centre at x = 40, world x = 104
  // gives (104 - 40) / 128 = 0.5. One texel is 1/128 in this space, so the D3D10 branch shifts by
  // half a texel, since pixel centres lie differently there than in D3D9.
  const float c0[4] = {locScale, locScale, locD3D10 ? (0.5f - x) * locScale : -x * locScale,
                       locD3D10 ? (-z - 0.5f) * locScale : -z * locScale};
  // The first two values become the output z and w, so the strips are flat at depth 0.5 whatever
  // their world height.
  const float c1[4] = {0.5f, 1.0f, 0.0f, 0.0f};
  memcpy(myBeatdownConstants[0], c0, sizeof(c0));
  memcpy(myBeatdownConstants[1], c1, sizeof(c1));
}

void SY3D_Tracks::BeginBeatdownConstants()
{
  if (!myShaderConstants)
    return;
  myShaderConstants->Begin();
  // Uploads both rows, c0 and c1, in one call. SetBeatdownConstants must have filled them for the
  // current centre.
  myShaderConstants->SetRegisters(0, myBeatdownConstants[0], 2);
}

void SY3D_Tracks::RenderBeatdown()
{
  KR_View* locView = KR_View::ourCurrentView;
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locView || !locRender || myNumTexturePairs < 1)
    return;
  // The pairs take turns, one per call, each with its own centre. With two pairs a given texture
  // is brought up to date every second call.
  myCurrentPair = (myCurrentPair + 1) % myNumTexturePairs;
  myCameraPosition = myPairPositions[myCurrentPair];
  myCurrentBeatdown = myBeatdownTextures[myCurrentPair][0];
  const KC_Matrix44& m = locView->myCamera.myMatrix;
  // Row 3 of the matrix holds the camera position. floorf keeps the steps even across zero: x = -3
  // gives -1 * 8 = -8, where truncation would give 0. The height is kept unsnapped.
  const KC_Vector3f locSnapped(floorf(m(3, 0) * 0.125f) * locSnap, m(3, 1), floorf(m(3, 2) * 0.125f) * locSnap);
  const float dx = locSnapped.x - myCameraPosition.x, dz = locSnapped.z - myCameraPosition.z;
  if (dx * dx + dz * dz > locScrollDistance * locScrollDistance)
  {
    const KC_Vector3f locOld = myCameraPosition;
    // Both positions change before the scroll, because ScrollBeatdown builds its constants and
    // picks near tracks from myCameraPosition.
    myPairPositions[myCurrentPair] = locSnapped;
    myCameraPosition = locSnapped;
    ScrollBeatdown(locSnapped.x - locOld.x, locSnapped.z - locOld.z);
  }
  // Set again even after a scroll, which swapped the textures and made the private view current.
  // There is no clear here: what earlier calls drew stays, and only new segments are added.
  if (myCurrentBeatdown)
    locRender->SetRenderTarget(myCurrentBeatdown, false, 0);
  locRender->SetViewport(0, 0, locBeatdownSize, locBeatdownSize, 0.0f, 1.0f);
  SetBeatdownConstants();
  BeginBeatdownConstants();
  locRender->SetSurface(myStripSurface, 0xFF000000u, -1.0f, -1);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  locRender->ApplyRenderStates(locStates, 0xFFFFFFFFu);
  DrawStrips(true);
  if (myShaderConstants)
    myShaderConstants->End();
  // Puts back the default target and then the caller's view, so that later drawing does not land
  // in the beaten-down texture.
  locRender->SetRenderTarget(nullptr, false, 0);
  locView->MakeCurrent();
}

void SY3D_Tracks::ScrollBeatdown(float aDx, float aDz)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  // After the swap the old picture is the source at [1], and the former partner becomes the
  // target.
  KR_Texture* locOld = myBeatdownTextures[myCurrentPair][0];
  myBeatdownTextures[myCurrentPair][0] = myBeatdownTextures[myCurrentPair][1];
  myBeatdownTextures[myCurrentPair][1] = locOld;
  myCurrentBeatdown = myBeatdownTextures[myCurrentPair][0];
  if (myCurrentBeatdown)
    locRender->SetRenderTarget(myCurrentBeatdown, false, 0);
  const KR_Rect locRect = {0, 0, locBeatdownSize, locBeatdownSize};
  // The shifted copy does not cover the whole target, so old contents would otherwise remain in
  // the uncovered border.
  locRender->Clear(&locRect, 1, 0, 1.0f, 0);
  locRender->SetViewport(0, 0, locBeatdownSize, locBeatdownSize, 0.0f, 1.0f);
  // The copy goes through the private view, square on the texture.
  myView->myCamera.SetViewport(0, 0, locBeatdownSize, locBeatdownSize, 1.0f);
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  KC_ASSERT_TEXT(myBeatdownVertexShader != NULL, "myBeatdownVertexShader != NULL");
  if (myBeatdownVertexShader)
    myBeatdownVertexShader->SelectCopy();
  // Comes before the texture selection below: the surface was made with one fixed texture of the
  // pairs, and stage 0 must end up with the one just swapped out.
  locRender->SetSurface(myCopySurface, 0xFF000000u, -1.0f, -1);
  // The copy samples the texture it shifts.
  locRender->SelectTexture(locOld, 0);
  KR_RenderStates locStates;
  locStates.myCullMode = KR_RenderStates::CULL_NONE;
  locStates.myDepthTest = false;
  locStates.myDepthWrite = false;
  // One and zero make the copy a plain overwrite, alpha included.
  locStates.myBlending = true;
  locStates.mySourceBlend = 2;       // one
  locStates.myDestinationBlend = 1;  // zero
  locRender->ApplyRenderStates(locStates, 0xFFFFFFFFu);
  // The half-pixel offset lines texels up with pixels, so the copy does not blur. For a move of +8
  // in x the quad spans -8.5 to 247.5 and the picture shifts left, leaving 8 empty columns on the
  // right. A move of +8 in z shifts it down, because +z points up in the texture.
  const float n = (float)locBeatdownSize - 0.5f;
  const CopyVertex locQuad[4] = {{-aDx - 0.5f, aDz - 0.5f, 0.5f, 1.0f, locWhite, 0.0f, 0.0f},
                                 {n - aDx, aDz - 0.5f, 0.5f, 1.0f, locWhite, 1.0f, 0.0f},
                                 {-aDx - 0.5f, aDz + n, 0.5f, 1.0f, locWhite, 0.0f, 1.0f},
                                 {n - aDx, aDz + n, 0.5f, 1.0f, locWhite, 1.0f, 1.0f}};
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, (int)sizeof(CopyVertex), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  // The copy replaced the strip program and the surface, so both are set up again, now with
  // constants for the new centre.
  SetBeatdownConstants();
  BeginBeatdownConstants();
  locRender->SetSurface(myStripSurface, 0xFF000000u, -1.0f, -1);
  // Draws near tracks in full, not just their newest segment, so that the strip of ground that has
  // just come into the texture gets its older marks too.
  DrawStrips(false);
  if (myShaderConstants)
    myShaderConstants->End();
}

// ---- Strips ----------------------------------------------------------------------------------------------

bool SY3D_Tracks::FlushStrips(KC_GrowingArray<StripVertex>& someVertices, int aCount)
{
  KR_Render* locRender = KR_Render::GetInstance();
  bool locOk = true;
  // Fewer than three vertices make no triangle; they are dropped and this still counts as success.
  if (aCount > 2 && locRender)
  {
    locOk = locRender->FillDynamicVertexBuffer(someVertices.GetBuffer(), aCount, (int)sizeof(StripVertex), nullptr);
    if (locOk)
      locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, aCount);
  }
  // The array is emptied whole, even when aCount left out a trailing join or the buffer could not
  // be filled.
  someVertices.RemoveAll();
  return locOk;
}

// Appends one track as a triangle strip: a join, left and right vertices per point, then the
// newest point pushed forward as a cap, and a closing join. The joins repeat a position, so the
// triangles between two tracks have no area. The track needs at least three points, which
// DrawStrips checks. False means a flush failed.
bool SY3D_Tracks::EmitTrack(const SY3D_Track& aTrack, bool aNewestSegmentFlag,
                            KC_GrowingArray<StripVertex>& someVertices, int aCapacity)
{
  const int locCapacity = aTrack.myCapacity;
  // The points lie in a ring. With capacity 10, newest 1 and count 5, the oldest is -3, wrapped to
  // 7, and the full strip runs 7, 8, 9, 0 and then the cap at 1.
  const int locOldest = locWrap(aTrack.myNewestIndex - aTrack.myCount + 1, locCapacity);
  // The newest segment starts two points back and goes straight to the newest one, without the
  // point between them. It takes 6 vertices: join, pair, cap pair, join.
  const int locFirst = aNewestSegmentFlag ? locWrap(aTrack.myNewestIndex - 2, locCapacity) : locOldest;
  const int locEmitted = aNewestSegmentFlag ? 1 : aTrack.myCount - 1;
  KC_Vector3f L, R;
  locInsetEdges(aTrack.GetPoint(locFirst), L, R);
  someVertices.Add(locJoin(L));
  for (int i = 0; i < locEmitted; ++i)
  {
    const SY3D_TrackPoint& p = aTrack.GetPoint(locWrap(locFirst + i, locCapacity));
    locInsetEdges(p, L, R);
    // A point, the cap and its join must fit: otherwise the strip so far is
    // drawn and goes on in a fresh batch from this point.
    if (someVertices.Count() + 2 + 3 > aCapacity)
    {
      if (!FlushStrips(someVertices, someVertices.Count()))
        return false;
      someVertices.Add(locJoin(L));
    }
    someVertices.Add(locVertex(L));
    someVertices.Add(locVertex(R));
  }
  KC_Vector3f NL, NR;
  locInsetEdges(aTrack.GetPoint(aTrack.myNewestIndex), NL, NR);
  // This is the right edge of the last emitted point, so the cap follows the direction of the
  // right edge. The reference points into the array and must not be used after the next Add, which
  // may move the storage.
  const StripVertex& locLast = someVertices.GetLast();
  const KC_Vector3f locToward = NR - KC_Vector3f(locLast.myX, locLast.myY, locLast.myZ);
  const float q = locToward.Length2();
  // Three units along that direction. When both points coincide there is no direction, and the cap
  // stays on the newest point.
  const KC_Vector3f f = q > 0.0f ? locToward * (locCapLength * ZAVO_HierarchicalHeightMap::FastInvSqrt(q)) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  someVertices.Add(locVertex(NL + f));
  someVertices.Add(locVertex(NR + f));
  someVertices.Add(locJoin(NR + f));
  return true;
}

void SY3D_Tracks::DrawStrips(bool aNewestSegmentFlag)
{
  const int locMaxLength = SY3D_TrackTerrainData::ourTracksMaxLength > 1 ? SY3D_TrackTerrainData::ourTracksMaxLength : 1;
  // With the length at 100 there is room for 1000 vertices, and a batch is drawn from 800 on. Each
  // track adds an even number, so at most 798 are waiting, and a track of 100 points adds 1 + 2 *
  // 99 + 3 = 202, which just fits.
  const int locCapacity = locMaxLength * 10;
  const int locThreshold = locMaxLength * 8 - 1;
  if (myGroups.Count() == 0 || !KR_Render::GetInstance())
    return;
  KC_GrowingArray<StripVertex> locVertices(locCapacity, 64);
  for (int g = 0; g < myGroups.Count(); ++g)
  {
    const SY3D_TrackGroup* locGroup = myGroups[g];
    for (int t = 0; t < locGroup->myTracks.Count(); ++t)
    {
      const SY3D_Track& k = *locGroup->myTracks[t];
      // EmitTrack reaches two points back from the newest, so shorter tracks are left out.
      if (!k.myActiveFlag || k.myNoGrassFlag || k.myCount <= 2)
        continue;
      const int o = locWrap(k.myNewestIndex - k.myCount + 1, k.myCapacity);
      // The track's place is estimated from three points: its middle, oldest and newest. A long
      // track can therefore be skipped although one end of it is near.
      const int mid = locWrap(k.myNewestIndex - k.myCount / 2 + 1, k.myCapacity);
      const KC_Vector3f locCentre =
        (k.GetPoint(mid).myLeft + k.GetPoint(o).myRight + k.GetPoint(k.myNewestIndex).myLeft) * 0.333333f;
      // Written as a negated "less than" so that a NaN distance is skipped as well.
      if (!((locCentre - myCameraPosition).Length2() < locNearDistance2))
        continue;
      // A failed buffer fill ends the pass for this call; the remaining tracks are not tried.
      if (!EmitTrack(k, aNewestSegmentFlag, locVertices, locCapacity))
        return;
      // Past the threshold the batch is drawn without its trailing join.
      if (locVertices.Count() - 1 >= locThreshold && !FlushStrips(locVertices, locVertices.Count() - 1))
        return;
    }
  }
  if (locVertices.Count() > 0)
    FlushStrips(locVertices, locVertices.Count() - 1);
}
