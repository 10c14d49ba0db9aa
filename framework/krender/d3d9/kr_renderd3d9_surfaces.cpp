// Direct3D 9 surfaces: the state block of each pass (its compiled pixel
// shader and fixed states), the selection of an instance's pass with its
// pixel-shader constants, and applying a pass before a draw. Pixel shaders
// in HLSL are compiled through the shader translator (and its cache), which
// also tells a broken shader; assembly text is kept as it is.
#include "kr_renderd3d9.h"

#include "gpu9_device.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_error.h"
#include "kr_frameclock.h"
#include "kr_renderlock.h"
#include "kr_shadertranslation.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_texture.h"
#include "kr_view.h"

#include <cctype>
#include <cstring>

// These two statics record what the device was last given, so ApplySurfacePass and ApplyStateBlock
// can skip work by comparing pointers. A block that dies has to clear them. Otherwise a new block
// or shader allocated at the same address would look already applied and its states would never be
// sent.
KR_D3DStateBlock* KR_RenderD3D9::ourCurrentStateBlock = nullptr;
Gpu9Shader* KR_RenderD3D9::ourCurrentPixelShader = nullptr;

namespace
{
  // Draws red: what a pass whose shader does not compile shows.
  const char* const locFallbackShader =
    "struct VSOutput\n{\nhalf4\tmyColor\t\t\t: COLOR0;\n};\nfloat4 main (VSOutput aVSOut) : COLOR0\n{\nreturn "
    "half4(1,0,0,1);\n}\n";

  // Direct3D's own numbering for blend factors and compare functions. State blocks hold the same
  // numbers, so they can be compared with these and passed to SetRenderState unchanged.
  const int locBlendOne = 2, locBlendZero = 1;
  const int locCompareAlways = 8;
  const char locAtoc[4] = {'A', 'T', 'O', 'C'};
  const char locSsaa[4] = {'S', 'S', 'A', 'A'};

  // Packs four characters with the first in the lowest byte, so 'A','T','O','C' gives 0x434F5441.
  // The cast to uint8_t comes first so that a negative char cannot spread its sign into the higher
  // bytes.
  uint32_t locFourCC(const char (&aCode)[4])
  {
    return uint32_t(uint8_t(aCode[0])) | uint32_t(uint8_t(aCode[1])) << 8 | uint32_t(uint8_t(aCode[2])) << 16 |
           uint32_t(uint8_t(aCode[3])) << 24;
  }

  // The report of a shader that does not compile: the file, the numbered
  // source and the compiler's messages.
  KC_String locErrorReport(const char* aSurfaceName, const KR_SurfacePass& aPass, const char* someErrors)
  {
    KC_String locReport;
    locReport.Format("%s:\n\n", aSurfaceName);
    const char* p = aPass.myShaderCode.GetString();
    // Walks the source in place, without splitting it. Each turn prints the text up to the next
    // newline through a length-limited format, and the last line, which has no newline, ends the
    // loop by setting p to null. "a\nb" gives " 1: a" and " 2: b", numbered from 1 to match
    // compiler messages.
    for (int locLine = 1; p && *p; ++locLine)
    {
      const char* locEnd = strchr(p, '\n');
      const int locLength = locEnd ? int(locEnd - p) : int(strlen(p));
      KC_String locText;
      locText.Format("%2d: %.*s\n", locLine, locLength, p);
      locReport += locText;
      p = locEnd ? locEnd + 1 : nullptr;
    }
    if (someErrors && *someErrors)
    {
      locReport += "\nError msg:\n";
      locReport += someErrors;
    }
    return locReport;
  }

  // Creates the device shader and registers it with the resource tracker. On success the caller
  // owns the shader and must pair it with UntrackResource and Gpu9_ReleaseShader, as the state
  // block's destructor does.
  bool locCreateShader(Gpu9Device* aDevice, const KC_String& aCode, const char* aName, Gpu9Shader** aShaderOut)
  {
    if (Gpu9_CreateShader(aDevice, GPU9_SHADER_PIXEL, aCode.GetString(), aShaderOut) != GPU9_OK)
      return false;
    KR_RenderD3D::TrackResource(*aShaderOut, aName, __FILE__, __LINE__);
    return true;
  }
}

// ---- State blocks --------------------------------------------------------------------------------

KR_D3DStateBlock::KR_D3DStateBlock() = default;

// Takes the block out of use before freeing it. A shader still bound is first unbound from the
// device, then both current pointers are cleared, and only then is the shader untracked and
// released. The renderer or its device may already be gone, in which case the unbinding call is
// left out but the pointers are still reset.
KR_D3DStateBlock::~KR_D3DStateBlock()
{
  Gpu9Device* locDevice = KR_RenderD3D9::Get() ? KR_RenderD3D9::Get()->GetDevice() : nullptr;
  if (myPixelShader && KR_RenderD3D9::ourCurrentPixelShader == myPixelShader)
  {
    if (locDevice)
      Gpu9_SetShader(locDevice, GPU9_SHADER_PIXEL, nullptr);
    KR_RenderD3D9::ourCurrentPixelShader = nullptr;
  }
  if (KR_RenderD3D9::ourCurrentStateBlock == this)
    KR_RenderD3D9::ourCurrentStateBlock = nullptr;
  if (myPixelShader)
  {
    KR_RenderD3D::UntrackResource(myPixelShader);
    Gpu9_ReleaseShader(myPixelShader);
  }
}

// Turns the pass's shader text into the code that locCreateShader takes, without touching the
// device. False means aCodeOut must not be used. PrepareSurfacePass also runs its red fallback
// through here.
bool KR_RenderD3D9::CompilePixelShader(const KR_SurfacePass& aPass, KC_String& aCodeOut, KC_String& anErrorsOut)
{
  anErrorsOut = "";
  if (aPass.myShaderType == KR_SurfacePass::KR_SURSHADERTYPE_HLSL)
  {
    // A pass may leave its entry point and profile empty, and then "main" and "ps_2_0" are used.
    const char* locEntry = aPass.myEntryPoint.GetLength() > 0 ? aPass.myEntryPoint.GetString() : "main";
    const char* locProfile = aPass.myShaderProfile.GetLength() > 0 ? aPass.myShaderProfile.GetString() : "ps_2_0";
    if (KR_ShaderTranslation::TranslateCached(aPass.myShaderCode, locEntry, locProfile, aCodeOut, anErrorsOut))
      return true;
    KC_ERROR("KR_D3D9_D3DXCompileShader failed");
    return false;
  }
  // Assembly text is kept as it is; it must begin with its version token.
  const char* p = aPass.myShaderCode.GetString();
  // Only leading white space is skipped, so a comment ahead of the version token makes the text
  // fail. The uint8_t cast is needed because isspace is undefined for negative values.
  while (p && isspace(uint8_t(*p)))
    ++p;
  if (!p || (strncmp(p, "ps.", 3) != 0 && strncmp(p, "ps_", 3) != 0))
  {
    KC_ERROR("D3DXAssembleShader failed with %d", -1);
    anErrorsOut = "the text does not begin with a pixel-shader version (ps.x.x)";
    return false;
  }
  // The text is copied whole, including the white space skipped for the check.
  aCodeOut = aPass.myShaderCode;
  return true;
}

// Builds a complete new state block and attaches it to the pass only once its shader exists. Until
// then the pass keeps the block it had, so a failed call leaves the old one in place. It can be
// called again on a prepared pass, which replaces the block.
bool KR_RenderD3D9::PrepareSurfacePass(KR_SurfacePass* aPass)
{
  KR_RenderLock locLock;
  if (!aPass)
    return false;
  if (aPass->myShaderCode.GetLength() == 0)
  {
    KR_Error::SetKRenderError2(KR_Error::SURFACE_FORMAT, "kr_renderd3d9", __LINE__);
    KC_ERROR("TECHTEAM: Surface pass %s has no pixel shader", aPass->myName);
    return false;
  }
  if (!ourDevice)
    return false;
  // 2-3. The stage map (identity over the texture units when the pass has
  // none) and the fixed states.
  KR_D3DStateBlock* locBlock = new KR_D3DStateBlock();
  // The map goes from sampler stage to the instance's texture list. With a remap list {2, 0},
  // stage 0 shows list 2, stage 1 shows list 0, and the block uses two stages. The count is capped
  // at 8, which is also the limit of the unbinding loop in ApplyStateBlock.
  const int locStages = aPass->HasTextureIndexRemapList() ? aPass->myNumTextureIndexRemaps : myTextureUnits;
  locBlock->myStageCount = locStages < 8 ? locStages : 8;
  locBlock->myFirstUnusedStage = locBlock->myStageCount;
  for (int s = 0; s < locBlock->myStageCount; ++s)
    locBlock->myTextureMap[s] = aPass->HasTextureIndexRemapList() ? aPass->myTextureIndexRemapList[s] : s;
  locBlock->mySrcBlend = aPass->mySrcBlend;
  locBlock->myDstBlend = aPass->myDstBlend;
  locBlock->myFadeSrcBlend = aPass->myFadeSrcBlend;
  locBlock->myFadeDstBlend = aPass->myFadeDstBlend;
  // The pass counts compare functions from 0 and Direct3D from 1, so a pass value of 7 becomes 8,
  // "always", which turns the alpha test off.
  locBlock->myAlphaFunc = aPass->myAlphaFunc + 1;
  // One bit per channel in Direct3D's order of red, green, blue, alpha. The first three flags set
  // without the fourth give 7, which leaves the target's alpha untouched.
  locBlock->myColorWriteMask = (aPass->myColorWrite[0] ? 1u : 0u) | (aPass->myColorWrite[1] ? 2u : 0u) |
                               (aPass->myColorWrite[2] ? 4u : 0u) | (aPass->myColorWrite[3] ? 8u : 0u);
  locBlock->myUseGlobalColorWrite = aPass->myColorWriteDefault;
  locBlock->myDepthBias = aPass->myDepthBias;
  locBlock->mySlopeScaledDepthBias = aPass->mySlopeScaledDepthBias;
  locBlock->myUseGlobalDepthBias = aPass->myDepthBiasDefault;
  locBlock->myFadeAllowed = aPass->myHasFadeBlend;
  locBlock->myDepthWrite = aPass->myDepthWrite;
  // A reference of 0 counts as "none given", and the pass then uses whatever reference the render
  // state already holds, such as the one passed to SetSurface.
  locBlock->myAlphaRefOverride = aPass->myAlphaRef > 0;
  locBlock->myAlphaRef = aPass->myAlphaRef;
  locBlock->myFogColorOverride = aPass->myCustomFogColorFlag;
  locBlock->myFogColor = aPass->myFogColor;
  aPass->myAlphaTestFlag = locBlock->myAlphaFunc != locCompareAlways;
  // 4-6. The shader; a broken one is reported and replaced by the red one.
  // A shader the device refuses is compiled once more without the cache.
  for (int locTry = 0; locTry < 2; ++locTry)
  {
    KC_String locCode, locErrors;
    if (!CompilePixelShader(*aPass, locCode, locErrors))
    {
      const KC_String locReport = locErrorReport(aPass->myName, *aPass, locErrors);
      KC_ERROR("Pixel shader error: %s", locReport.GetString());
      if (!myRenderSettings.myFullscreen)
        KC_ERROR("Pixel Shader Error: %s", locErrors.GetLength() > 0 ? locErrors.GetString() : "[unkown]");
      KR_SurfacePass locFallback;
      locFallback.myShaderType = KR_SurfacePass::KR_SURSHADERTYPE_HLSL;
      locFallback.myShaderCode = locFallbackShader;
      locFallback.myEntryPoint = "main";
      locFallback.myShaderProfile = "ps_2_0";
      if (!CompilePixelShader(locFallback, locCode, locErrors))
      {
        KC_ASSERT_TEXT(false, "0");
        KR_Error::SetKRenderError2(KR_Error::DEVICE_TEXTURE_FAILED, "kr_renderd3d9", __LINE__);
        delete locBlock;
        return false;
      }
    }
    if (locCreateShader(ourDevice, locCode, aPass->myName, &locBlock->myPixelShader))
    {
      // The old block is deleted only now that its replacement is complete. Its destructor clears
      // the current pointers if it was in use, so the next ApplySurfacePass sends the new states
      // in full.
      delete static_cast<KR_D3DStateBlock*>(aPass->myRenderSpecificData);
      aPass->myRenderSpecificData = locBlock;
      return true;
    }
    KC_String locFolder;
    locFolder.Format("glsl_%s_%s", aPass->myShaderProfile.GetString(),
                     aPass->myEntryPoint.GetLength() > 0 ? aPass->myEntryPoint.GetString() : "main");
    // The cached translation is dropped so that the second try translates the source afresh
    // instead of getting the refused code again.
    ShaderCache_DeleteEntry(aPass->myShaderCode, locFolder);
  }
  KC_ERROR("TECHTEAM: The pixel shader of surface pass %s cannot be created", aPass->myName);
  delete locBlock;
  return false;
}

// Frees the state blocks of a pass and, by recursion, of its light-type variants and sub-passes.
// The pass objects themselves stay, with a null block, which ApplySurfacePass takes as nothing to
// apply. Null passes and repeated calls do no harm.
void KR_RenderD3D9::ReleaseSurfacePass(KR_SurfacePass* aPass)
{
  KR_RenderLock locLock;
  if (!aPass)
    return;
  if (myCurrentPass == aPass)
    myCurrentPass = nullptr;
  delete static_cast<KR_D3DStateBlock*>(aPass->myRenderSpecificData);
  aPass->myRenderSpecificData = nullptr;
  for (KR_SurfacePass* locVariant : aPass->myLightTypePasses)
    if (locVariant)
      ReleaseSurfacePass(locVariant);
  for (int i = 0; i < aPass->myNumSubPasses; ++i)
    if (aPass->mySubPasses && aPass->mySubPasses[i])
      ReleaseSurfacePass(aPass->mySubPasses[i]);
}

bool KR_RenderD3D9::PrepareSurface(KR_Surface* aSurface)
{
  return aSurface && KR_Surface::ReadSurfaceFile(*aSurface);
}

// Drops the device data of every pass the surface holds, and the renderer's references to the
// surface. The surface object is not deleted here.
void KR_RenderD3D9::ReleaseSurface(KR_Surface* aSurface)
{
  KR_RenderLock locLock;
  if (!aSurface)
    return;
  ForgetSurfaceTechnique(aSurface);
  ReleaseSurfacePass(aSurface->myNormalPass);
  // A surface may use one pass for both roles, and it is then released once.
  if (aSurface->myFadePass != aSurface->myNormalPass)
    ReleaseSurfacePass(aSurface->myFadePass);
  for (int i = 0; i < aSurface->myCustomPasses.Count(); ++i)
    ReleaseSurfacePass(aSurface->myCustomPasses[i]);
  if (myCurrentInstance && myCurrentInstance->mySurface == aSurface)
    myCurrentInstance = nullptr;
}

// To be called before an instance goes away, because SetSurface with a pass index works on the
// remembered pointer instead of its argument.
void KR_RenderD3D9::ForgetSurfaceInstance(const KR_SurfaceInstance* anInstance)
{
  KR_RenderLock locLock;
  if (anInstance && myCurrentInstance == anInstance)
    myCurrentInstance = nullptr;
  KR_Render::ForgetSurfaceInstance(anInstance);
}

// ---- Selection -----------------------------------------------------------------------------------

void KR_RenderD3D9::SetSurface(KR_SurfaceInstance* anInstance, uint32_t aColor, float anAlphaReference,
                               int aPassIndex)
{
  KR_RenderLock locLock;
  if (!ourDevice)
    return;
  // 1. A new selection remembers the instance, its fade and the time; none
  // sets the draw colour and takes the null surface (when there is one).
  if (aPassIndex < 0)
  {
    // This happens only for a negative pass index. With an index of 0 or more, anInstance is not
    // looked at: the call picks another custom pass of the instance remembered earlier, and keeps
    // the time taken then, so animated textures stay on the same frame.
    myCurrentInstance = anInstance;
    myCurrentTime = KR_FrameClock::GetTimeMs();
    if (!anInstance)
    {
      // The colour is packed as ARGB. Alpha is scaled by the global opacity, and 65025 is 255 *
      // 255: alpha 128 at opacity 255 gives about 0.5.
      const float locColor[4] = {float((aColor >> 16) & 0xFF) / 255.0f, float((aColor >> 8) & 0xFF) / 255.0f,
                                 float(aColor & 0xFF) / 255.0f,
                                 float(aColor >> 24) * float(ourGlobalOpacity) / 65025.0f};
      UploadPixelConstants(0, locColor, 1);
      myCurrentPass = nullptr;
      myCurrentInstance = myNullSurfaceInstance;
      if (!myCurrentInstance)
        return;
    }
  }
  KR_SurfaceInstance* locInstance = myCurrentInstance;
  KR_Surface* locSurface = locInstance ? locInstance->mySurface : nullptr;
  if (!locSurface)
    return;
  // 2. The pass: the one asked for, the instance's own, or the normal or
  // fade pass by the colour's alpha.
  const int locFade = int(aColor >> 24);
  KR_SurfacePass* locPass = nullptr;
  // An explicit index wins over the instance's own custom pass, and a custom pass wins over the
  // choice by alpha. An index past the end gives no pass, not the normal one.
  const int locCustom = aPassIndex >= 0 ? aPassIndex : locInstance->myCustomPass;
  if (locCustom >= 0)
    locPass = locCustom < locSurface->myCustomPasses.Count() ? locSurface->myCustomPasses[locCustom] : nullptr;
  else if (locFade == 255 || !locSurface->myFadePass)
    locPass = locSurface->myNormalPass;
  else
    locPass = locSurface->myFadePass;
  // Cleared before the test, so after a selection that finds no pass SetSurfaceExtraPass returns
  // false instead of using sub-passes of an earlier surface.
  myCurrentTechnique = nullptr;
  myCurrentTechniqueInstance = nullptr;
  if (!locPass)
    return;
  myCurrentTechnique = locPass;
  myCurrentTechniqueInstance = locInstance;
  // 3-4. Constants, uploaded from register 0 to the highest one written.
  static float locRegisters[16][4];
  // The result is the index of the highest register written, hence the + 1 for the count: 3
  // uploads four registers. A negative result uploads nothing.
  const int locHighest = FillSurfaceConstants(locInstance, *locPass, aColor, locRegisters, 16);
  if (locHighest >= 0)
    UploadPixelConstants(0, &locRegisters[0][0], locHighest + 1);
  // A negative reference leaves the state as it is. This must come before ApplySurfacePass, where
  // a pass with its own reference overwrites the value.
  if (anAlphaReference >= 0.0f)
    SetRenderState(RS_ALPHAREF, uint32_t(anAlphaReference));
  // 5.
  ApplySurfacePass(locInstance, locPass, aColor);
}

// Applies one sub-pass of the technique chosen by the last SetSurface, which must therefore come
// first. The technique itself is left unchanged, so a caller can step through indices 0 to
// myNumSubPasses - 1. False means nothing was applied.
bool KR_RenderD3D9::SetSurfaceExtraPass(KR_SurfaceInstance* anInstance, uint32_t aColor, float aTime, int anIndex)
{
  KR_RenderLock locLock;
  KR_SurfacePass* locTechnique = myCurrentTechnique;
  if (!ourDevice || !anInstance || !anInstance->mySurface || !locTechnique || !locTechnique->mySubPasses ||
      anIndex < 0 || anIndex >= locTechnique->myNumSubPasses || !locTechnique->mySubPasses[anIndex])
    return false;
  KR_SurfacePass* locPass = locTechnique->mySubPasses[anIndex];
  myCurrentInstance = anInstance;
  static float locRegisters[16][4];
  const int locHighest = FillSurfaceConstants(anInstance, *locPass, aColor, locRegisters, 16);
  if (locHighest >= 0)
    UploadPixelConstants(0, &locRegisters[0][0], locHighest + 1);
  ApplySurfacePass(anInstance, locPass, aColor);
  return true;
}

namespace
{
  // The texture of list anIndex of the instance at aTime (ms), its frame
  // chosen by the list's animation rate; the light pass texture where the
  // surface's default there is the light texture; null without one.
  KR_Texture* locStageTexture(KR_SurfaceInstance* anInstance, const KR_Surface* aSurface, int anIndex, int aTime)
  {
    KR_Texture* locTexture = nullptr;
    if (!anInstance || anIndex < 0 || anIndex >= anInstance->myNumLists)
      return locTexture;
    const KR_SurfaceInstanceTextureList& locList = anInstance->myTextureList[anIndex];
    if (locList.myNumTextures > 0 && locList.myTextures)
    {
      // The time in milliseconds becomes a frame count that wraps round the list. At 1500 ms, a
      // rate of 10 and 4 textures, it is 15 % 4, frame 3. A single texture or a rate of 0 stays on
      // frame 0, which also avoids a pointless modulo.
      const uint32_t locFrame = locList.myNumTextures > 1 && locList.myAnimationRate > 0.0f
                                  ? uint32_t(float(aTime) * 0.001f * locList.myAnimationRate) % locList.myNumTextures
                                  : 0u;
      locTexture = locList.myTextures[locFrame];
    }
    // This comes last, so the light pass texture replaces any texture the instance has in that
    // list, even if the light texture is null.
    if (aSurface && uint32_t(anIndex) < aSurface->myNumDefaultTextures && aSurface->myDefaultTextures &&
        aSurface->myDefaultTextures[anIndex].mySpecialCode == KR_Surface::SPECIAL_LIGHTTEXTURE)
      locTexture = KR_View::ourLightPassTexture;
    return locTexture;
  }
}

// Runs for each applied pass, even when its state block is already current, because two instances
// can share a block and still have different textures.
void KR_RenderD3D9::BindInstanceTextures(KR_SurfaceInstance* anInstance, const KR_D3DStateBlock& aBlock)
{
  KR_Surface* locSurface = anInstance ? anInstance->mySurface : nullptr;
  const int locTextures = aBlock.myStageCount;
  for (int s = 0; s < locTextures; ++s)
  {
    const int locIndex = aBlock.myTextureMap[s];
    KR_Texture* locTexture = locStageTexture(anInstance, locSurface, locIndex, myCurrentTime);
    // myStageTextures mirrors what each stage holds, and SelectTexture is called only on a change.
    // Code that binds a texture another way must keep the mirror in step, or this test skips a
    // bind that is needed.
    if (myStageTextures[s] != locTexture)
    {
      SelectTexture(locTexture, s);
      myStageTextures[s] = locTexture;
    }
    // The masks are indexed by texture list, not by stage, so they follow the remap. The result
    // can only clear wrap bits: a sampler value of 7 with a mask of 5 gives 5. Without a mask, 7
    // keeps all three low bits. This is set even if the texture did not change, since the sampler
    // bits may have.
    const uint32_t locInstanceWrap =
      locSurface && locSurface->myWrapMasks && locIndex >= 0 && uint32_t(locIndex) < locSurface->myNumDefaultTextures
        ? locSurface->myWrapMasks[locIndex]
        : 7u;
    SetSamplerWrap(s, ourSamplerWrapBits[s] & locInstanceWrap);
  }
}

// Sends the states that depend only on the block, the global settings and whether the draw is
// faded. ApplySurfacePass skips it while the same block stays current, so a state that varies with
// each draw belongs there instead.
void KR_RenderD3D9::ApplyStateBlock(const KR_D3DStateBlock& aBlock, int aFade)
{
  if (ourCurrentPixelShader != aBlock.myPixelShader)
  {
    Gpu9_SetShader(ourDevice, GPU9_SHADER_PIXEL, aBlock.myPixelShader);
    ourCurrentPixelShader = aBlock.myPixelShader;
  }
  SetRenderState(RS_COLORWRITEENABLE, aBlock.myUseGlobalColorWrite ? ourGlobalColorWrite : aBlock.myColorWriteMask);
  if (!ourBlendFromRenderStates)
  {
    // Only "below 255" matters here, not the amount of fade. ApplySurfacePass relies on this when
    // it decides whether to send the block again.
    const bool locFaded = aBlock.myFadeAllowed && aFade < 255;
    const int locSrc = locFaded ? aBlock.myFadeSrcBlend : aBlock.mySrcBlend;
    const int locDst = locFaded ? aBlock.myFadeDstBlend : aBlock.myDstBlend;
    // Source one with destination zero just writes the source colour, so blending is switched off,
    // and the factors are not sent because they have no effect.
    if (locSrc == locBlendOne && locDst == locBlendZero)
      SetRenderState(RS_ALPHABLENDENABLE, 0);
    else
    {
      SetRenderState(RS_ALPHABLENDENABLE, 1);
      SetRenderState(RS_SRCBLEND, uint32_t(locSrc));
      SetRenderState(RS_DESTBLEND, uint32_t(locDst));
    }
  }
  if (aBlock.myAlphaFunc == locCompareAlways)
  {
    SetRenderState(RS_ALPHATESTENABLE, 0);
    // Direct3D 9 has no state of its own for transparency antialiasing. Drivers take it as a
    // four-character code in this otherwise unrelated state, so it must be set back to 0 when the
    // alpha test is off, or it would carry over to the next draws.
    SetRenderState(RS_ADAPTIVETESS_Y, 0);
  }
  else
  {
    SetRenderState(RS_ALPHATESTENABLE, 1);
    SetRenderState(RS_ALPHAFUNC, uint32_t(aBlock.myAlphaFunc));
    uint32_t locTransparency = 0;
    // A mode takes effect only if its capability flag is set; otherwise the code stays 0 and the
    // plain alpha test is used.
    if (ourTransparencyAntialiasing == 1 && myTransparencyAACaps[0])
      locTransparency = locFourCC(locAtoc);
    else if (ourTransparencyAntialiasing == 2 && myTransparencyAACaps[1])
      locTransparency = locFourCC(locSsaa);
    SetRenderState(RS_ADAPTIVETESS_Y, locTransparency);
  }
  const float locBias = aBlock.myUseGlobalDepthBias ? ourGlobalDepthBias[0] : aBlock.myDepthBias;
  const float locSlope = aBlock.myUseGlobalDepthBias ? ourGlobalDepthBias[1] : aBlock.mySlopeScaledDepthBias;
  // SetRenderState takes a 32-bit integer, but Direct3D reads this state as a float, so the bits
  // are copied and not converted: 1.0f is sent as 0x3F800000.
  uint32_t locSlopeBits;
  memcpy(&locSlopeBits, &locSlope, 4);
  SetRenderState(RS_DEPTHBIAS, uint32_t(DepthBiasToDepthUnits(locBias)));
  SetRenderState(RS_SLOPESCALEDEPTHBIAS, locSlopeBits);
  // Stages past the pass's own are unbound (and switched off without a shader).
  for (int s = aBlock.myStageCount; s < myStageCount && s < 8; ++s)
  {
    if (myStageTextures[s])
    {
      SetDeviceTexture(s, nullptr);
      myStageTextures[s] = nullptr;
    }
    if (!aBlock.myPixelShader)
    {
      SetTextureStageState(s, TSS_COLOROP, 1);
      SetTextureStageState(s, TSS_ALPHAOP, 1);
    }
  }
  myStageCount = aBlock.myStageCount;
}

// The last step of both SetSurface and SetSurfaceExtraPass. It sends the items that vary with
// instance and colour on every call, and the block's fixed states only when needed. A pass without
// a block, never prepared or already released, changes nothing.
void KR_RenderD3D9::ApplySurfacePass(KR_SurfaceInstance* anInstance, KR_SurfacePass* aPass, uint32_t aColor)
{
  KR_D3DStateBlock* locBlock = aPass ? static_cast<KR_D3DStateBlock*>(aPass->myRenderSpecificData) : nullptr;
  if (!locBlock)
    return;
  const int locFade = int(aColor >> 24);
  // 1. Entering or leaving a fade forces the block's states.
  const bool locForce = (myCurrentFade == 255 && locFade < 255) || (myCurrentFade < 255 && locFade == 255);
  // Stored only after the comparison above, which needs the previous draw's value. Going from 255
  // to 128 forces the states, since the blend factors may change, while 128 to 64 does not.
  myCurrentFade = locFade;
  myCurrentPass = aPass;
  // 2-4. The per-draw items.
  if (locBlock->myFogColorOverride)
    SetRenderState(RS_FOGCOLOR, locBlock->myFogColor);
  // The default follows the global depth-write switch, while the other values override it in
  // either direction.
  SetRenderState(RS_ZWRITEENABLE, locBlock->myDepthWrite == KR_SurfacePass::DEPTHWRITE_DEFAULT ? (ourGlobalDepthWrite ? 1u : 0u)
                                  : locBlock->myDepthWrite == KR_SurfacePass::DEPTHWRITE_ON    ? 1u
                                                                                               : 0u);
  // The reference shrinks with opacity and fade, so that a fading surface is not cut away by its
  // own alpha test. A reference of 128 at full opacity and fade 128 becomes 64.
  if (locBlock->myAlphaRefOverride)
    SetRenderState(RS_ALPHAREF, uint32_t(int64_t(locBlock->myAlphaRef) * ourGlobalOpacity * locFade / 65025));
  // 5. Textures of the instance, with the wrap bits of their stages.
  BindInstanceTextures(anInstance, *locBlock);
  // 6. The block's own states, unless it is current already.
  if (!locForce && ourCurrentStateBlock == locBlock)
    return;
  // ourCurrentStateBlock is what the test above compares next time, so it has to change together
  // with the call that sends the states.
  ourCurrentStateBlock = locBlock;
  ApplyStateBlock(*locBlock, locFade);
}
