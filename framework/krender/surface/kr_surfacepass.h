// One render pass of a surface as its file describes it: blend, fade-blend,
// alpha-test, depth-write, colour-write, fog and depth-bias states, the
// default-texture stage each sampler reads, the shader constants and the
// pixel-shader code, with the pass's light-type variants and sub-passes. The
// back end builds its device objects from it into myRenderSpecificData.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kr_surfaceconstant.h"

#include <cstdint>

class KR_SurfacePass
{
public:
  enum { NAME_SIZE = 128, NUM_LIGHT_TYPES = 3 };
  enum ShaderType
  {
    KR_SURSHADERTYPE_ASM = 0,
    KR_SURSHADERTYPE_HLSL = 1,
  };
  enum DepthWrite
  {
    DEPTHWRITE_DEFAULT = 0,
    DEPTHWRITE_ON = 1,
    DEPTHWRITE_OFF = 2,
  };
  // Blend factors as the device numbers them.
  enum Blend
  {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DSTALPHA = 7,
    BLEND_INVDSTALPHA = 8,
    BLEND_DSTCOLOR = 9,
    BLEND_INVDSTCOLOR = 10,
    BLEND_SRCALPHASAT = 11,
  };

  // What a remap entry of a fixed-function (version 1) pass feeds its stage.
  enum RemapKind
  {
    REMAPKIND_TEXTURE = 0,
    REMAPKIND_DOT3TEX = 1,
    REMAPKIND_SPECIAL = 2,  // an entry of 16 or more
    REMAPKIND_DOT3CALC = 3,
  };
  // Fixed-function entries of 16 and above name special stages, not default
  // textures; they follow the others in the list and stay out of its count.
  enum { FIRST_SPECIAL_REMAP = 16 };

  KR_SurfacePass();
  ~KR_SurfacePass();
  KR_SurfacePass(const KR_SurfacePass&) = delete;
  KR_SurfacePass& operator=(const KR_SurfacePass&) = delete;

  // At most 127 characters.
  void SetName(const char* aName);
  // Replaces the remap list; a list of 0 entries still counts as a list (the
  // pass then declares no samplers).
  void SetTextureIndexRemapList(const int* someIndices, int aCount);
  // The fixed-function form: anEntryCount entries with their kinds, of which
  // the first aCountedEntries form the remap count.
  void SetTextureIndexRemapEntries(const int* someIndices, const int* someKinds, int anEntryCount,
                                   int aCountedEntries);
  bool HasTextureIndexRemapList() const { return myTextureIndexRemapList != nullptr; }
  // The default-texture stage sampler aSampler reads.
  int GetSampledStage(int aSampler) const;
  // Takes the passes; the array replaces any earlier one.
  void SetSubPasses(KR_SurfacePass** somePasses, int aCount);

  char myName[NAME_SIZE];
  bool myAlphaTestFlag;
  bool myHasFadeBlend;
  bool myCustomFogColorFlag;
  int myAlphaRef;
  int myDepthWrite;
  uint32_t myFogColor;  // 0x00RRGGBB
  int* myTextureIndexRemapList;
  int myNumTextureIndexRemaps;
  // Fixed-function passes only: every entry of the list, counted or not,
  // and their kinds (REMAPKIND_*, null for other passes).
  int myNumTextureIndexRemapEntries;
  int* myTextureIndexRemapKinds;
  int mySrcBlend;
  int myDstBlend;
  int myFadeSrcBlend;
  int myFadeDstBlend;
  int myAlphaFunc;      // 0-based compare function
  bool myColorWriteDefault;
  bool myColorWrite[4]; // red, green, blue, alpha
  bool myDepthBiasDefault;
  float myDepthBias;
  float mySlopeScaledDepthBias;
  int myShaderType;
  KC_String myShaderProfile;
  KC_String myEntryPoint;
  KC_String myShaderCode;
  KC_GrowingArray<KR_SurfaceConstant> myConstants;
  // DIR, PNT, PRJ; owned, null when the pass has no such variant.
  KR_SurfacePass* myLightTypePasses[NUM_LIGHT_TYPES];
  KR_SurfacePass** mySubPasses;
  int myNumSubPasses;
  // The back end's prepared data; null until it prepared the pass.
  void* myRenderSpecificData;
};
