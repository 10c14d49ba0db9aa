// Vertices of normal-map meshes: the four fixed GPU layouts (rigid, packed
// two-bone with and without colour, four-bone), the conversion from a mesh's
// own format into them, raw vertices kept in their own layout, and the
// read-back of a converted position. The buffer groups and the draw range
// are shared with the standard shader (KR_D3DVS_GroupPlanner, KR_D3DVS_SelectLod).
#pragma once

#include "kr_d3dvs_nmconfig.h"
#include "kr_vertexdeclarations.h"

#include <cstdint>

class KR_D3DVS_NMVertices
{
public:
  // Element tables of the fixed layouts (stream 255 ends a table).
  static const KR_VertexElementEntry ourRigid[];
  static const KR_VertexElementEntry ourPacked[];
  static const KR_VertexElementEntry ourPackedColor[];
  static const KR_VertexElementEntry ourSkinned4[];

  // The fixed table a converted configuration uses; null with
  // KR_VSFLAG_UNPACKED (the layout comes from the formats) or an unknown mode.
  static const KR_VertexElementEntry* GetFixedLayout(const KR_D3DVSNMConfigData& aConfig);

  // The Direct3D 10 input elements of a configuration: the fixed table with
  // its colour-kind elements read in byte order (R8G8B8A8), or the
  // elements of the formats for raw vertices.
  static bool BuildD3D10Layout(const KR_D3DVSNMConfigData& aConfig, bool aUByte4Flag, KR_D3D10InputElement* anOut,
                               int* aCountOut);

  // Bytes of one GPU vertex: the source stride for raw vertices, else 32
  // (rigid), 36 / 32 (packed with / without colour) or 64 (four bones); 0 for
  // an unknown mode.
  static int GetConvertedVertexSize(const KR_D3DVSNMConfigData& aConfig, int aSourceStride);

  // The factor bone index bytes are stored with: 0 without skinning, 1 when
  // the HLSL indexes the bone array, else the registers per bone.
  static int GetIndexMultiplier(const KR_D3DVSNMConfigData& aConfig, bool aUseHLSL);

  // Whether the mesh's format can feed the configuration; false with one
  // error naming aMeshName: converted layouts need a two-dimensional
  // coordinate set 0, raw skinned vertices as many stored weights as the
  // shader writes back.
  static bool CheckFormat(const KR_D3DVSNMConfigData& aConfig, uint32_t aFormat, bool aUByte4Flag,
                          const char* aMeshName);

  // Converts aCount vertices (call CheckFormat first; false, destination
  // untouched, when the format cannot feed the layout).
  static bool ConvertVertices(const uint8_t* aSource, int aSourceStride, uint32_t aSourceFormat,
                              const KR_D3DVSNMConfigData& aConfig, uint8_t* aDest, int aDestStride, int aCount,
                              bool aUseHLSL, bool aUByte4Flag);
  // One vertex kept in its own layout: weights renormalised, bone index
  // bytes scaled, in place.
  static void ConvertRawVertex(uint8_t* aVertex, uint32_t aFormat, const KR_D3DVSNMConfigData& aConfig, bool aUseHLSL,
                               bool aUByte4Flag);

  // The position of one converted vertex.
  static void GetVertexPosition(const uint8_t* aVertex, const KR_D3DVSNMConfigData& aConfig, float aPositionOut[3]);
};
