// The register layout of the standard shader's variants, the bone budget of
// a mesh, the surface output codes turned into stage words, and the packed
// vertex layouts with the shared buffer-group placement. No device objects:
// the back ends and the mesh drawing build on these.
#pragma once

#include "kr_d3dvs_config.h"

#include "kc_growingarray.h"

#include <cstddef>
#include <cstdint>

// Register bases of the six light-configuration variants and of the special
// variants -1 / -2 of a configuration (the specials only when their flags
// ask for them; aSpecialFlagsOut bit 0: -1 made, bit 1: -2 made).
void KR_D3DVS_LayOutVariants(const KR_D3DVSConfigData& aConfig, KR_D3DVS_ShaderVariant someVariantsOut[KR_MAXLIGHTCONFIGS],
                             int* aNumVariantsOut, KR_D3DVS_ShaderVariant* aVertexColorOut,
                             KR_D3DVS_ShaderVariant* aWorldSpaceOut, int* aSpecialFlagsOut);
// Registers of the light block of light configuration i.
int KR_D3DVS_LightBlockSize(const KR_D3DVSConfigData& aConfig, int aLightConfig);

// Bone matrices a configuration may upload in one draw; null: the device's
// default (25 below shader version 2.0, else 75).
int KR_D3DVS_GetMaxNumBones(const KR_D3DVSConfigData* aConfig, const KR_D3DVSDeviceFacts& aFacts);
// Whether aNumBones bone matrices fit above the variant's bone base.
bool KR_D3DVS_BonesFit(const KR_D3DVSConfigData& aConfig, const KR_D3DVS_ShaderVariant& aVariant, int aNumBones,
                       const KR_D3DVSDeviceFacts& aFacts);

// The surface's ten output codes into colour sources and stage words.
void KR_D3DVS_TranslateOutputs(const uint8_t someCodes[KR_VS_NUM_OUTPUTS], KR_D3DVSConfigData& aConfig);

// ---- Packed vertices -------------------------------------------------------------

// GPU vertex size of a mesh with this configuration (0 for an unknown mode).
int KR_D3DVS_GetGPUVertexSize(const KR_D3DVSConfigData& aConfig, int aSourceVertexSize);

// Skin weights: the stored ones, the implied last one (1 - their sum), padded
// with zeros to aCount and divided by their sum. No stored weights: (1, 0 ...).
void KR_D3DVS_NormalizeWeights(const float* someWeights, int aNumStored, float* anOut, int aCount);

// Converts aCount source vertices of aFormat into the configuration's GPU
// layout. False with an error when the source cannot feed that layout
// (coordinate sets not two-dimensional); the destination is then untouched.
bool KR_D3DVS_ConvertVertices(const uint8_t* aSource, int aSourceSize, uint8_t* aDest, int aGPUSize, int aCount,
                              const KR_D3DVSConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag);
// Whether vertices of aFormat kept in their own layout can take the weights
// and indices the shader reads (at least as many stored weights as written);
// false with an error naming aMeshName otherwise.
bool KR_D3DVS_CheckRawVertexFormat(const KR_D3DVSConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag,
                                   const char* aMeshName);
// One vertex kept in its own layout: weights renormalised, bone index bytes
// scaled by the registers per bone, in place.
void KR_D3DVS_ConvertRawVertex(uint8_t* aVertex, const KR_D3DVSConfigData& aConfig, uint32_t aFormat,
                               bool aUByte4Flag);

// ---- Buffer groups ---------------------------------------------------------------------

// Where meshes of one shader go: the first group that is empty or whose meshes
// share the mesh's compiled handle, while the group stays below its byte
// limit; otherwise a new group with the next 8-bit id.
class KR_D3DVS_GroupPlanner
{
public:
  struct Group
  {
    const void* myHandle;
    size_t myUsedBytes;
    uint8_t myId;
  };

  explicit KR_D3DVS_GroupPlanner(size_t aByteLimit) : myByteLimit(aByteLimit) {}

  // The index of the group the mesh joins (its bytes are counted there).
  int Place(const void* aHandle, size_t aBytes);
  const Group& GetGroup(int anIndex) const { return myGroups[anIndex]; }
  int Count() const { return myGroups.Count(); }

  enum : size_t { STANDARD_LIMIT = 1048000, NORMALMAP_LIMIT = 1572000 };

private:
  size_t myByteLimit;
  uint8_t myNextGroupId = 0;
  KC_GrowingArray<Group> myGroups{16, 16};
};
