// The bloom's drawing side: its render targets, the cached pass surfaces of
// "surfaces/game/bloom.sur", the colour-ramp textures and the two quads every
// pass draws.
#include "za3d_bloom.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_render.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_renderstats.h"
#include "za3d_screenpass.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  const char* const BLOOM_SURFACE = "surfaces/game/bloom.sur";
  const char* const DUMMY_TEXTURE = "surfaces/dummy";
  // RequestTarget passes these flags for each target it makes, in both of its attempts.
  constexpr uint32_t TARGET_FLAGS = 0x500;  // no pixels, exact size
  constexpr uint32_t KERNEL_FORMAT = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_UV5 | KR_VERTEXFLAG_4D_UVS;
  constexpr uint32_t COPY_FORMAT = KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_UV1;
  // The draw code fills KernelVertex and CopyVertex by hand, so the formats and the two structs
  // have to change together; the asserts stop the build when one of them drifts.
  static_assert(KERNEL_FORMAT == 17728 && COPY_FORMAT == 1088, "the bloom quads' vertex formats");

  // Five sets of four floats give 20 values, which is room for the nine u,v sample positions (18
  // values) that DrawKernelQuad works out for a corner.
  struct KernelVertex
  {
    float myPosition[4];
    float mySets[5][4];
  };
  // Four position floats and twenty set floats make 24 * 4 = 96 bytes, the stride handed to
  // FillDynamicVertexBuffer; padding would shift each vertex after the first.
  static_assert(sizeof(KernelVertex) == 96, "a kernel vertex is 96 bytes");
  struct CopyVertex
  {
    float myPosition[4];
    float myUV[2];
  };
  static_assert(sizeof(CopyVertex) == 24, "a copy vertex is 24 bytes");

  // The key of a pass without a colour ramp (whose ramp the key ignores).
  ZA3D_BloomPassKey locPlainKey(int aPassType, int aSource, KR_Texture* aTarget)
  {
    ZA3D_BloomPassKey locKey{};
    locKey.myPassType = aPassType;
    locKey.mySource = aSource;
    locKey.myTarget = aTarget;
    locKey.myRampFlag = false;
    return locKey;
  }

  // Gives the smallest power of two that is not below aValue, stopping at 4096: 540 gives 1024,
  // 1024 stays 1024, 5000 gives 4096, and zero or a negative value gives 1.
  int locNextPowerOfTwo(int aValue)
  {
    int p = 1;
    while (p < aValue && p < 4096)
      p <<= 1;
    return p;
  }

}

bool ZA3D_BloomManager::Init()
{
  // A second Init starts from nothing this way; without it the old view, targets and shader
  // variants would be overwritten and leak.
  Release();
  myDefaultFile = "effects/bloom/defaultbloom.ini";
  myView = new KR_View(nullptr);
  // The shader is made for the same vertex format and the same number of texture sets as the quad
  // it draws: five for the kernel quad, one for the copy quad.
  myBlurShader = ZA3D_MakeScreenShader(KERNEL_FORMAT, 5);
  mySimpleShader = ZA3D_MakeScreenShader(COPY_FORMAT, 1);
  KC_ASSERT_TEXT(myBlurShader, "myBlurShader");
  KC_ASSERT_TEXT(mySimpleShader, "mySimpleShader");
  return true;
}

// Frees all that the manager has made and sets each pointer to null, so that it can be called
// twice and Init can begin with it.
void ZA3D_BloomManager::Release()
{
  delete myView;
  myView = nullptr;
  ReleaseBlurTargets();
  if (myMediumTarget)
    myMediumTarget->Release();
  myMediumTarget = nullptr;
  myMediumWidth = myMediumHeight = 0;
  DeleteSetups();
  // A ramp entry may have no texture, because GetRampTexture also keeps entries whose texture
  // could not be made.
  for (int i = 0; i < myRamps.Count(); ++i)
  {
    if (myRamps[i]->myTexture)
      myRamps[i]->myTexture->Release();
    delete myRamps[i];
  }
  myRamps.RemoveAll();
  // The cache owns its surface instances, so pointers handed out by GetPassSurface are dead after
  // this.
  for (int i = 0; i < myPassSurfaces.Count(); ++i)
  {
    delete myPassSurfaces[i]->mySurface;
    delete myPassSurfaces[i];
  }
  myPassSurfaces.RemoveAll();
  // Shader variants go back to the default shader that holds them; when there is no default shader
  // the pointers are simply dropped.
  if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    if (myBlurShader)
      locShader->ReleaseVariant(myBlurShader);
    if (mySimpleShader)
      locShader->ReleaseVariant(mySimpleShader);
  }
  myBlurShader = mySimpleShader = nullptr;
}

// ---- Targets -----------------------------------------------------------------------------------

KR_Texture* ZA3D_BloomManager::RequestTarget(const char* aName, int aWidth, int aHeight)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return nullptr;
  // The growth of the global texture byte count across the request is what gets added to myMemory,
  // so the real allocation is counted, including that of the fallback size.
  const int64_t locBefore = SY3D_RenderStats::GetRenderMemory().myTextureBytes;
  KR_TexturePixelData locRecord = {aWidth, aHeight, 32, nullptr, 10000};
  KR_Texture* locTexture = KR_Texture::GetTexture(aName, 0, TARGET_FLAGS, &locRecord);
  if (!locTexture)
  {
    // The exact size was refused, so powers of two are tried, cut to the largest texture the
    // device allows, or 4096 if it reports none. A 960x540 request becomes 1024x1024. The target
    // can therefore be larger than asked, which is why the drawing code reads GetAllocatedWidth
    // and GetAllocatedHeight.
    const int locLargest = locRender->GetCaps().myMaxTextureSize > 0 ? locRender->GetCaps().myMaxTextureSize : 4096;
    const int w = locNextPowerOfTwo(aWidth), h = locNextPowerOfTwo(aHeight);
    locRecord = {w < locLargest ? w : locLargest, h < locLargest ? h : locLargest, 32, nullptr, 10000};
    locTexture = KR_Texture::GetTexture(aName, 0, TARGET_FLAGS, &locRecord);
  }
  if (!locTexture)
    KC_ERROR("The bloom target %s (%dx%d) could not be made; blurred bloom phases are skipped", aName, aWidth,
             aHeight);
  myMemory += SY3D_RenderStats::GetRenderMemory().myTextureBytes - locBefore;
  return locTexture;
}

bool ZA3D_BloomManager::CreateBlurTargets()
{
  // The two targets count as a pair: if just one is there, both are released and requested again.
  // After a failure the caller gets false, and the next call tries once more.
  if (myBlurTargets[0] && myBlurTargets[1])
    return true;
  ReleaseBlurTargets();
  myBlurTargets[0] = RequestTarget(GetSourceName(SOURCE_BLOOM0), BLUR_WIDTH, BLUR_HEIGHT);
  myBlurTargets[1] = RequestTarget(GetSourceName(SOURCE_BLOOM1), BLUR_WIDTH, BLUR_HEIGHT);
  return myBlurTargets[0] && myBlurTargets[1];
}

bool ZA3D_BloomManager::CreateMediumTarget()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  // Half the screen in each direction, with odd sizes rounded down: 1920x1080 gives 960x540 and
  // 1365 wide gives 682.
  const int w = locRender->GetSettings().myWidth / 2, h = locRender->GetSettings().myHeight / 2;
  // The compared size is the requested one, not the allocated one, so a target that fell back to
  // powers of two is not remade at each call. A change of screen size does remake it.
  if (myMediumTarget && myMediumWidth == w && myMediumHeight == h)
    return true;
  if (myMediumTarget)
    myMediumTarget->Release();
  myMediumTarget = RequestTarget(GetSourceName(SOURCE_MEDRES), w, h);
  // The size is stored even when the request failed; the null target alone makes the next call try
  // again.
  myMediumWidth = w;
  myMediumHeight = h;
  return myMediumTarget != nullptr;
}

void ZA3D_BloomManager::ReleaseBlurTargets()
{
  // The loop variable is a reference to the pointer, so the null is written into the array itself.
  for (KR_Texture*& t : myBlurTargets)
  {
    if (t)
      t->Release();
    t = nullptr;
  }
}

// Clears those targets that exist. Without aRestoreMainFlag the last cleared target stays bound,
// so the caller then has to set its own target before drawing.
void ZA3D_BloomManager::ClearTargets(bool aRestoreMainFlag)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return;
  for (KR_Texture* t : {myBlurTargets[0], myBlurTargets[1], myMediumTarget})
  {
    if (!t || !locRender->SetRenderTarget(t, false, 0))
      continue;
    // The viewport is set after the target and to its allocated size, so the clear reaches the
    // whole texture and not just the part the earlier viewport covered.
    locRender->SetViewport(0, 0, t->GetAllocatedWidth(), t->GetAllocatedHeight(), 0.0f, 1.0f);
    locRender->Clear(nullptr, 1, 0, 1.0f, 0);  // the colour only
  }
  if (aRestoreMainFlag)
  {
    locRender->SetRenderTarget(myMainTarget, true, 1);
    locRender->SetViewport(0, 0, locRender->GetSettings().myWidth, locRender->GetSettings().myHeight, 0.0f, 1.0f);
  }
}

// ---- Names -------------------------------------------------------------------------------------

const char* ZA3D_BloomManager::GetSourceName(int aSource)
{
  // These names tie targets and surfaces together: the targets are created under them, and
  // GetPassSurface puts the same names in its texture lists. The order has to follow the SOURCE_
  // values.
  static const char* const locNames[4] = {"sy_3dview", "sy_bloom0", "sy_bloom1", "sy_bloommedres"};
  KC_ASSERT_TEXT(aSource >= 0 && aSource < 4, "aSource >= 0 && aSource < 4");
  return aSource >= 0 && aSource < 4 ? locNames[aSource] : "";
}

const char* ZA3D_BloomManager::GetPassName(int aPassType)
{
  // The position is the pass type. RenderColorPass and RenderBlurPass reach their pass by adding
  // to a base value, so the order inside the colour group and the blur group matters. The strings
  // must match the pass names in the bloom surface, or GetPassSurface falls back to the first
  // pass.
  static const char* const locNames[PASS_COUNT] = {
    "3x3BlurPass",       "3x3BlurDesaturatePass",   "3x3BlurRampedPass",      "3x3BlurDesaturateRampedPass",
    "9x9KernelPass",     "9x9KernelBleedLightPass", "9x9KernelBleedDarkPass", "SimpleCopyPass",
    "MaskedCopyPass"};
  KC_ASSERT_TEXT(aPassType >= 0 && aPassType < PASS_COUNT, "aPassType >= 0 && aPassType < PASS_COUNT");
  return aPassType >= 0 && aPassType < PASS_COUNT ? locNames[aPassType] : "";
}

// ---- Pass surfaces and ramps -------------------------------------------------------------------

KR_SurfaceInstance* ZA3D_BloomManager::GetPassSurface(const ZA3D_BloomPassKey& aKey)
{
  // A linear search through the surfaces made so far. The ramp is compared only if the pass uses
  // one, as it has no meaning in other keys. The surface returned belongs to the cache, and the
  // caller must not delete it.
  for (int i = 0; i < myPassSurfaces.Count(); ++i)
  {
    const ZA3D_BloomPassKey& k = myPassSurfaces[i]->myKey;
    if (k.myPassType == aKey.myPassType && k.mySource == aKey.mySource && k.myRampFlag == aKey.myRampFlag &&
        (!k.myRampFlag || k.myRamp.Equals(aKey.myRamp)))
      return myPassSurfaces[i]->mySurface;
  }
  // Three texture stages in fixed order: the source, the medium target, and the colour ramp. The
  // dummy texture stands in where a stage has nothing to read.
  KR_SurfaceTextureList locLists[3];
  locLists[0].SetTextureName(GetSourceName(aKey.mySource));
  locLists[1].SetTextureName(myMediumTarget && myMediumTarget != aKey.myTarget ? GetSourceName(SOURCE_MEDRES)
                                                                                : DUMMY_TEXTURE);
  KC_String locRampName(DUMMY_TEXTURE);
  if (aKey.myRampFlag)
  {
    RampEntry* locRamp = GetRampTexture(aKey.myRamp);
    // A ramp texture that could not be made was reported; the stage stays empty.
    if (locRamp && locRamp->myTexture)
      locRampName = locRamp->myTexture->GetName();
  }
  locLists[2].SetTextureName(locRampName.GetString());
  KR_SurfaceInstance* locSurface = KR_Surface::GetInstanceByName(BLOOM_SURFACE, 3, locLists);
  if (!locSurface)
  {
    // Tried again at the next call; the pass is skipped meanwhile.
    KC_DEBUG("The bloom surface %s could not be made for the pass %s", BLOOM_SURFACE, GetPassName(aKey.myPassType));
    return nullptr;
  }
  const char* locPass = GetPassName(aKey.myPassType);
  // An unknown pass type has an empty name and takes pass 0 without a search. A name the surface
  // does not have gives a negative index, which is replaced by 0 below so that SetSurface never
  // gets it.
  int locIndex = locPass[0] && locSurface->mySurface ? locSurface->mySurface->GetPassIndex(locPass) : 0;
  if (locIndex < 0)
  {
    KC_DEBUG("The bloom surface %s has no pass %s; its first pass is used", BLOOM_SURFACE, locPass);
    locIndex = 0;
  }
  // SelectPass reads the index back from the instance, so it has to be stored here before the
  // surface is drawn with.
  locSurface->myCustomPass = locIndex;
  PassSurface* locEntry = new PassSurface{aKey, locSurface, locIndex};
  myPassSurfaces.Add(locEntry);
  return locSurface;
}

// Finds or makes the entry for a ramp. The hash weeds out most entries and Equals decides, so
// ramps with the same bytes share one texture. Entries are allocated one by one, so a returned
// pointer stays good while the list grows, until Release.
ZA3D_BloomManager::RampEntry* ZA3D_BloomManager::GetRampTexture(const ZA3D_BloomColorRamp& aRamp)
{
  const uint64_t h = KC_Misc::LcgHash64(&aRamp, int(sizeof(aRamp)), 0, 0);
  for (int i = 0; i < myRamps.Count(); ++i)
  {
    if (KC_Misc::LcgHash64(&myRamps[i]->myRamp, int(sizeof(aRamp)), 0, 0) != h)
      continue;
    if (myRamps[i]->myRamp.Equals(aRamp))
      return myRamps[i];
    // GetRampName builds the texture name from this same hash, so two different ramps with one
    // hash would also ask for the same name.
    KC_ASSERT_TEXT(false, "0 && \"HASH COLLISION IN BLOOM MANAGER\"");
  }
  // The entry is kept even if its texture is null. Later lookups then find it and do not try, or
  // report, the failed texture again until Release empties the list.
  RampEntry* locEntry = new RampEntry{aRamp, CreateRampTexture(aRamp)};
  myRamps.Add(locEntry);
  return locEntry;
}

// Fills the ramp from left to right, each channel on its own. With the defaults the ramp is the
// identity: i = 128 gives x = 0.502, and 0.502 * 256 = 128.5 is cut to 128. With a scale of 2
// around centre 0.5, i = 64 gives about 0.002 and becomes 0, i = 160 gives 0.755 and becomes 193,
// and i = 192 gives 1.006 and becomes 255.
void ZA3D_BloomManager::ComputeRampPixels(const ZA3D_BloomColorRamp& aRamp, uint32_t* somePixels)
{
  for (int i = 0; i < RAMP_WIDTH; ++i)
  {
    const float x = float(i) * (1.0f / 255.0f);
    uint32_t locBytes[3];
    for (int c = 0; c < 3; ++c)
    {
      // Inverting changes only the input of the curve. Both clamp limits below are compared with
      // the plain x, so they keep their place along the ramp.
      const float t = aRamp.myInvertFlag[c] != 0 ? 1.0f - x : x;
      const float p = powf(t, aRamp.myExponent[c]);
      // The scale works around 0.5, the middle of the curve, and myCenter says where that middle
      // ends up.
      float v = aRamp.myMinClampAt[c] > x ? aRamp.myMinClampValue[c] : (p - 0.5f) * aRamp.myScale[c] + aRamp.myCenter[c];
      // Tested last, so the upper clamp wins where the two clamp ranges overlap. Both comparisons
      // are strict, so the default limits of 0 and 1 clamp nothing.
      if (x > aRamp.myMaxClampAt[c])
        v = aRamp.myMaxClampValue[c];
      const float locScaled = v * 256.0f;
      // Truncated, then clamped; a value out of the integer range clamps too.
      const int b = !(locScaled > 0.0f) ? 0 : (locScaled >= 255.0f ? 255 : int(locScaled));
      locBytes[c] = uint32_t(b);
    }
    // The alpha byte is the index itself, untouched by the curves; channel 0 goes to the highest
    // colour byte and channel 2 to the lowest. The index has to fit in eight bits.
    somePixels[i] = uint32_t(i) << 24 | locBytes[0] << 16 | locBytes[1] << 8 | locBytes[2];
  }
  // All rows equal the first, so the vertical texture coordinate has no effect on the colour read.
  for (int row = 1; row < RAMP_HEIGHT; ++row)
    memcpy(somePixels + row * RAMP_WIDTH, somePixels, RAMP_WIDTH * sizeof(uint32_t));
}

KC_String ZA3D_BloomManager::GetRampName(const ZA3D_BloomColorRamp& aRamp)
{
  // The name depends only on the ramp's bytes, so equal ramps get equal names. The low half of the
  // hash is printed first: 0x1122334455667788 gives "BloomRamp5566778811223344", 25 characters,
  // well inside the buffer.
  const uint64_t h = KC_Misc::LcgHash64(&aRamp, int(sizeof(aRamp)), 0, 0);
  char locName[64];
  snprintf(locName, sizeof(locName), "BloomRamp%08x%08x", unsigned(h & 0xFFFFFFFFu), unsigned(h >> 32));
  return KC_String(locName);
}

KR_Texture* ZA3D_BloomManager::CreateRampTexture(const ZA3D_BloomColorRamp& aRamp)
{
  KR_Render* locRender = KR_Render::GetInstance();
  // Without a renderer the result is null with no message; a refused texture is reported below.
  if (!locRender)
    return nullptr;
  uint32_t locPixels[RAMP_WIDTH * RAMP_HEIGHT];
  ComputeRampPixels(aRamp, locPixels);
  KR_Texture* locTexture = locRender->CreateTextureFromPixels(GetRampName(aRamp).GetString(), locPixels, RAMP_WIDTH,
                                                              RAMP_HEIGHT);
  if (!locTexture)
    KC_ERROR("The bloom ramp texture %s could not be made", GetRampName(aRamp).GetString());
  return locTexture;
}

// ---- Quads -------------------------------------------------------------------------------------

void ZA3D_BloomManager::SetTarget(KR_Texture* aTarget)
{
  // A null target means the main one, here and in TargetSize, so a caller can pass the same
  // pointer to both.
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->SetRenderTarget(aTarget ? aTarget : myMainTarget, true, aTarget ? 0 : 1);
}

void ZA3D_BloomManager::TargetSize(KR_Texture* aTarget, int& aWidthOut, int& aHeightOut) const
{
  const KR_Render* locRender = KR_Render::GetInstance();
  // The main target's size comes from the settings, a bloom target's from its allocation. With no
  // renderer and no target the size is 0.
  aWidthOut = aTarget ? aTarget->GetAllocatedWidth() : (locRender ? locRender->GetSettings().myWidth : 0);
  aHeightOut = aTarget ? aTarget->GetAllocatedHeight() : (locRender ? locRender->GetSettings().myHeight : 0);
}

// Only stores the value and marks it as pending; SelectPass sends it. The index must be 0 to 2,
// the registers SelectPass looks at.
void ZA3D_BloomManager::SetConstant(int anIndex, float anX, float aY, float aZ, float aW)
{
  myConstants[anIndex][0] = anX;
  myConstants[anIndex][1] = aY;
  myConstants[anIndex][2] = aZ;
  myConstants[anIndex][3] = aW;
  myConstantMask |= 1u << anIndex;
}

// Needs a renderer and a surface, which both draw functions check first, and an earlier
// ApplyStates, whose states are put back here.
void ZA3D_BloomManager::SelectPass(KR_SurfaceInstance* aSurface)
{
  KR_Render* locRender = KR_Render::GetInstance();
  locRender->SetSurface(aSurface, 0xFFFFFFFFu, -1.0f, aSurface->myCustomPass);
  // Selecting a pass writes its own registers and blend on some devices:
  // the pass's parameters and the phase's blend go in after it.
  for (int i = 0; i < 3; ++i)
    if (myConstantMask & (1u << i))
      locRender->SetPixelShaderConstant(i, myConstants[i][0], myConstants[i][1], myConstants[i][2], myConstants[i][3]);
  // Each pass has to set its constants anew, since the marks are gone once they have been sent.
  myConstantMask = 0;
  locRender->ApplyRenderStates(myStates, KR_RenderStates::GROUP_BLEND | KR_RenderStates::GROUP_COLORWRITE);
}

void ZA3D_BloomManager::ApplyStates(int aSourceBlend, int aDestBlend)
{
  KR_RenderStates s;
  s.SetDefaults();
  s.myCullMode = KR_RenderStates::CULL_NONE;
  s.myDepthTest = false;
  s.myDepthWrite = false;
  s.myStencilEnable = false;
  s.myColorWriteMask = 7;
  for (uint32_t& a : s.mySamplerAddressing)
    a = 0;
  s.mySourceBlend = aSourceBlend;
  s.myDestinationBlend = aDestBlend;
  // One times the source plus zero times the target is just the source, so this pair is drawn with
  // blending off.
  s.myBlending = !(aSourceBlend == ZA3D_BloomPhase::BLEND_ONE && aDestBlend == ZA3D_BloomPhase::BLEND_ZERO);
  // Kept so that SelectPass can apply the blend and colour write groups again after the surface
  // has been selected.
  myStates = s;
  if (KR_Render* locRender = KR_Render::GetInstance())
    locRender->ApplyRenderStates(s, 0xFFFFFFFFu);
}

void ZA3D_BloomManager::DrawKernelQuad(KR_Texture* aTarget, KR_SurfaceInstance* aSurface, int aKernel,
                                       const float* aColor, int aSourceBlend, int aDestBlend, bool aViewRectTarget,
                                       bool aViewRectSource)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aSurface || !myView)
    return;
  int W = 0, H = 0;
  TargetSize(aTarget, W, H);
  const float* r = myViewRect;
  // The view rectangle holds fractions of the target as x, y, width and height, cut to whole
  // pixels: on a 960 wide target, 0.25 and 0.5 give x0 = 240 and w = 480.
  const int x0 = aViewRectTarget ? int(float(W) * r[0]) : 0, y0 = aViewRectTarget ? int(float(H) * r[1]) : 0;
  const int w = aViewRectTarget ? int(float(W) * r[2]) : W, h = aViewRectTarget ? int(float(H) * r[3]) : H;
  ApplyStates(aSourceBlend, aDestBlend);
  SetTarget(aTarget);
  ZA3D_SelectScreenShader(myBlurShader, false);
  myView->myCamera.SetViewport(x0, y0, w, h, -1.0f);
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  // The sample steps are one texel of the source, not of the target. Without a known source size
  // they are 0 and all nine samples fall on the same spot.
  const KR_Texture* locSource = aSurface->GetFirstTexture(0);
  const float du = locSource && locSource->GetAllocatedWidth() > 0 ? 1.0f / float(locSource->GetAllocatedWidth()) : 0.0f;
  const float dv = locSource && locSource->GetAllocatedHeight() > 0 ? 1.0f / float(locSource->GetAllocatedHeight()) : 0.0f;
  const float u0 = aViewRectSource ? r[0] : 0.0f, v0 = aViewRectSource ? r[1] : 0.0f;
  const float u1 = aViewRectSource ? r[0] + r[2] : 1.0f, v1 = aViewRectSource ? r[1] + r[3] : 1.0f;
  // The colour has to be set before SelectPass, which sends it along with any constant the calling
  // pass has set.
  SetConstant(1, aColor[0], aColor[1], aColor[2], aColor[3]);
  SelectPass(aSurface);
  float locOffsets[9][2];
  for (int k = 0; k < 9; ++k)
  {
    switch (aKernel)
    {
    case KERNEL_3X3:
      // A grid of three columns and three rows, 1.5 texels apart: k = 0 is the upper left (-1.5,
      // -1.5), k = 4 the centre, and k = 5 the right neighbour (1.5, 0).
      locOffsets[k][0] = float(k % 3 - 1) * 1.5f * du;
      locOffsets[k][1] = float(k / 3 - 1) * 1.5f * dv;
      break;
    case KERNEL_HORIZONTAL:
      // Nine samples in a row from -4 to 4 texels; with a 256 wide source the last one lies 4 /
      // 256 = 0.015625 to the right.
      locOffsets[k][0] = float(k - 4) * du;
      locOffsets[k][1] = 0.0f;
      break;
    // Any other kernel value is taken as the vertical row.
    default:
      locOffsets[k][0] = 0.0f;
      locOffsets[k][1] = float(k - 4) * dv;
      break;
    }
  }
  // Pretransformed positions are in target pixels, and taking off half a pixel lines texel centres
  // up with pixel centres. The corners run upper left, upper right, lower left, lower right, as a
  // triangle strip needs; another order would fold the quad.
  const float locCorners[4][4] = {{float(x0) - 0.5f, float(y0) - 0.5f, u0, v0},
                                  {float(x0 + w) - 0.5f, float(y0) - 0.5f, u1, v0},
                                  {float(x0) - 0.5f, float(y0 + h) - 0.5f, u0, v1},
                                  {float(x0 + w) - 0.5f, float(y0 + h) - 0.5f, u1, v1}};
  KernelVertex locQuad[4] = {};
  for (int i = 0; i < 4; ++i)
    ZA3D_SetKernelCorner(locQuad[i].myPosition, locQuad[i].mySets, locCorners[i], locOffsets);
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(KernelVertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  // Reached even if the vertex buffer could not be filled, so that BeginFrame is matched each
  // time.
  myView->EndFrame(false);
}

void ZA3D_BloomManager::DrawCopyQuad(KR_Texture* aTarget, KR_SurfaceInstance* aSurface, const float* aColor,
                                     int aSourceBlend, int aDestBlend, bool aViewRectTarget, bool aViewRectSource)
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender || !aSurface || !myView)
    return;
  int W = 0, H = 0;
  TargetSize(aTarget, W, H);
  const float* r = myViewRect;
  const int x0 = aViewRectTarget ? int(float(W) * r[0]) : 0, y0 = aViewRectTarget ? int(float(H) * r[1]) : 0;
  const int w = aViewRectTarget ? int(float(W) * r[2]) : W, h = aViewRectTarget ? int(float(H) * r[3]) : H;
  SetTarget(aTarget);
  ApplyStates(aSourceBlend, aDestBlend);
  ZA3D_SelectScreenShader(mySimpleShader, false);
  // The viewport covers the whole target here; the vertices are in target pixels, so the quad
  // still lands inside the view rectangle.
  myView->myCamera.SetViewport(0, 0, W, H, -1.0f);
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();
  const float u0 = aViewRectSource ? r[0] : 0.0f, v0 = aViewRectSource ? r[1] : 0.0f;
  const float u1 = aViewRectSource ? r[0] + r[2] : 1.0f, v1 = aViewRectSource ? r[1] + r[3] : 1.0f;
  SetConstant(1, aColor[0], aColor[1], aColor[2], aColor[3]);
  SelectPass(aSurface);
  // The fourth position value of 1 means no perspective, so the texture coordinates run evenly
  // over the quad.
  const CopyVertex locQuad[4] = {{{float(x0) - 0.5f, float(y0) - 0.5f, 0.5f, 1.0f}, {u0, v0}},
                                 {{float(x0 + w) - 0.5f, float(y0) - 0.5f, 0.5f, 1.0f}, {u1, v0}},
                                 {{float(x0) - 0.5f, float(y0 + h) - 0.5f, 0.5f, 1.0f}, {u0, v1}},
                                 {{float(x0 + w) - 0.5f, float(y0 + h) - 0.5f, 0.5f, 1.0f}, {u1, v1}}};
  if (locRender->FillDynamicVertexBuffer(locQuad, 4, int(sizeof(CopyVertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  myView->EndFrame(false);
}

// ---- Pass operations ---------------------------------------------------------------------------

void ZA3D_BloomManager::RenderColorPass(KR_Texture* aTarget, int aSource, const ZA3D_BloomPhase& aPhase,
                                        bool anIntermediateFlag, float aWeight, bool aViewRectTarget,
                                        bool aViewRectSource)
{
  ZA3D_BloomPassKey locKey;
  // A colour mode other than 0 adds 1 and a ramp adds 2, so both together choose the fourth colour
  // pass.
  locKey.myPassType = PASS_COLOR + (aPhase.myColorMode != 0 ? 1 : 0) + (aPhase.myColorRampFlag ? 2 : 0);
  locKey.mySource = aSource;
  locKey.myTarget = aTarget;
  locKey.myRampFlag = aPhase.myColorRampFlag;
  if (aPhase.myColorRampFlag)
    locKey.myRamp = aPhase.myColorRamp;
  KR_SurfaceInstance* locSurface = GetPassSurface(locKey);
  if (!locSurface)
    return;
  static const float locWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The weight scales alpha alone: 0.8 at half weight gives 0.4. The fade thus shows through blend
  // factors that read the source alpha, as the default one does.
  const float locColor[4] = {aPhase.myColor[0], aPhase.myColor[1], aPhase.myColor[2], aPhase.myColor[3] * aWeight};
  // An intermediate pass overwrites its target with the unblended result, in white; the phase's
  // colour, blend and weight take no part in it.
  if (anIntermediateFlag)
    DrawKernelQuad(aTarget, locSurface, KERNEL_3X3, locWhite, ZA3D_BloomPhase::BLEND_ONE, ZA3D_BloomPhase::BLEND_ZERO,
                   aViewRectTarget, aViewRectSource);
  else
    DrawKernelQuad(aTarget, locSurface, KERNEL_3X3, locColor, aPhase.mySourceBlend, aPhase.myDestBlend,
                   aViewRectTarget, aViewRectSource);
}

void ZA3D_BloomManager::RenderBlurPass(KR_Texture* aTarget, int aSource, int aDirection, float aPunch, int aBlurMode,
                                       bool aViewRectTarget, bool aViewRectSource)
{
  // The mode is added to PASS_BLUR below, and the phase's value can be changed as a plain integer
  // through the console, so one out of range would reach some other pass.
  if (aBlurMode < ZA3D_BloomPhase::BLURMODE_NORMAL || aBlurMode > ZA3D_BloomPhase::BLURMODE_BLEED_DARK)
    return;
  const ZA3D_BloomPassKey locKey = locPlainKey(PASS_BLUR + aBlurMode, aSource, aTarget);
  KR_SurfaceInstance* locSurface = GetPassSurface(locKey);
  if (!locSurface)
    return;
  // Set only once the surface is there, so a skipped pass leaves no pending constant for the next
  // one.
  SetConstant(0, aPunch, aPunch, aPunch, 0.0f);
  static const float locWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // One call blurs along one direction, with aDirection used as the kernel; a blur in both
  // directions takes two calls with different targets.
  DrawKernelQuad(aTarget, locSurface, aDirection, locWhite, ZA3D_BloomPhase::BLEND_ONE, ZA3D_BloomPhase::BLEND_ZERO,
                 aViewRectTarget, aViewRectSource);
}

void ZA3D_BloomManager::RenderMaskDownsample(KR_Texture* aTarget, int aSource, int aSourceBlend, int aDestBlend,
                                             const float* aColor, bool aViewRectTarget, bool aViewRectSource)
{
  // Uses the plain first colour pass, without desaturation or ramp, so the nine samples are only
  // tinted by aColor.
  const ZA3D_BloomPassKey locKey = locPlainKey(PASS_COLOR, aSource, aTarget);
  if (KR_SurfaceInstance* locSurface = GetPassSurface(locKey))
    DrawKernelQuad(aTarget, locSurface, KERNEL_3X3, aColor, aSourceBlend, aDestBlend, aViewRectTarget,
                   aViewRectSource);
}

void ZA3D_BloomManager::RenderSimpleCopy(KR_Texture* aTarget, int aSource, int aSourceBlend, int aDestBlend,
                                         const float* aColor, bool aViewRectTarget, bool aViewRectSource)
{
  // Reads one sample for each pixel through the simple shader, where the kernel passes read nine.
  const ZA3D_BloomPassKey locKey = locPlainKey(PASS_SIMPLECOPY, aSource, aTarget);
  if (KR_SurfaceInstance* locSurface = GetPassSurface(locKey))
    DrawCopyQuad(aTarget, locSurface, aColor, aSourceBlend, aDestBlend, aViewRectTarget, aViewRectSource);
}

void ZA3D_BloomManager::RenderMaskedCopy(KR_Texture* aTarget, int aSource, int aSourceBlend, int aDestBlend,
                                         const float* aColor, float aMaskFactor, bool aViewRectTarget,
                                         bool aViewRectSource)
{
  const ZA3D_BloomPassKey locKey = locPlainKey(PASS_MASKEDCOPY, aSource, aTarget);
  KR_SurfaceInstance* locSurface = GetPassSurface(locKey);
  if (!locSurface)
    return;
  // Register 2 carries the mask factor; DrawCopyQuad puts the colour in register 1, and SelectPass
  // sends both together.
  SetConstant(2, aMaskFactor, aMaskFactor, aMaskFactor, 1.0f);
  DrawCopyQuad(aTarget, locSurface, aColor, aSourceBlend, aDestBlend, aViewRectTarget, aViewRectSource);
}
