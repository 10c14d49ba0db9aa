// The 32-bit key by which a view sorts its opaque draws, so that draws sharing
// shader, vertex variant, light variant, mesh and texture follow each other.
// Bones build their part when bound, the draw adds the view's part, and the
// sorting dump reads the fields back; all three use the names below.
#pragma once

#include <cstdint>

//   bit  31    30..28   27..20      19..16   15..8    7..1      0
//       +-----+--------+-----------+--------+--------+---------+-------+
//       |BLEND|   VS   |  COMPVS   |  LSV   |  MESH  |   TEX   | LLTEX |
//       +-----+--------+-----------+--------+--------+---------+-------+
//  BLEND  the bone's surface is alpha-blended (the key alone; drawn translucent)
//  VS     vertex-shader kind               COMPVS  compiled variant (format byte)
//  LSV    light shader variant: (5 - lights) placed one bit up, at bit 17
//  MESH   mesh number (material byte)      TEX     texture id, bit 0 cleared
//  LLTEX  the low-resolution last-LOD textures or the far variant are drawn
struct KR_SortKey
{
  enum : uint32_t
  {
    BLENDED = 0x80000000u,
    KIND_SHIFT = 28,
    KIND_MASK = 0x70000000u,
    FORMAT_SHIFT = 20,
    FORMAT_MASK = 0x0FF00000u,
    LSV_SHIFT = 16,
    LSV_MASK = 0x000F0000u,
    LIGHTS_SHIFT = 17,   // where a draw puts (5 - lights) inside LSV
    MAX_LIGHTS = 5,
    MATERIAL_SHIFT = 8,
    MATERIAL_MASK = 0x0000FF00u,
    TEXTURE_MASK = 0x000000FEu,
    LOW_LOD_MASK = 0x00000001u,
    // What the draw adds to a bone's key.
    VIEW_BITS = 0x000E0001u,
  };

  // A bone's part: shader kind, vertex format byte, material byte, texture id.
  static constexpr uint32_t EncodeBone(uint32_t aShaderKind, uint32_t aFormatByte, uint32_t aMaterialByte,
                                       uint32_t aTextureId)
  {
    return ((aShaderKind << KIND_SHIFT) & KIND_MASK) | ((aFormatByte << FORMAT_SHIFT) & FORMAT_MASK) |
           ((aMaterialByte << MATERIAL_SHIFT) & MATERIAL_MASK) | (aTextureId & TEXTURE_MASK);
  }
  // A cache entry's key: the bone's part with the light count and the
  // low-LOD bit.
  static constexpr uint32_t EncodeDraw(uint32_t aBoneKey, int aLightCount, bool aLowLodFlag)
  {
    return (uint32_t(MAX_LIGHTS - aLightCount) << LIGHTS_SHIFT) | aBoneKey | (aLowLodFlag ? LOW_LOD_MASK : 0u);
  }
  // One field of a key as the sorting dump shows it (TEX is shown unshifted).
  static constexpr int Field(uint32_t aKey, uint32_t aShift, uint32_t aMask) { return int((aKey & aMask) >> aShift); }
};

static_assert((KR_SortKey::BLENDED & KR_SortKey::KIND_MASK) == 0 &&
                (KR_SortKey::KIND_MASK & KR_SortKey::FORMAT_MASK) == 0 &&
                (KR_SortKey::FORMAT_MASK & KR_SortKey::LSV_MASK) == 0 &&
                (KR_SortKey::LSV_MASK & KR_SortKey::MATERIAL_MASK) == 0 &&
                (KR_SortKey::MATERIAL_MASK & KR_SortKey::TEXTURE_MASK) == 0 &&
                (KR_SortKey::TEXTURE_MASK & KR_SortKey::LOW_LOD_MASK) == 0,
              "sort key fields overlap");
static_assert((KR_SortKey::BLENDED | KR_SortKey::KIND_MASK | KR_SortKey::FORMAT_MASK | KR_SortKey::LSV_MASK |
               KR_SortKey::MATERIAL_MASK | KR_SortKey::TEXTURE_MASK | KR_SortKey::LOW_LOD_MASK) == 0xFFFFFFFFu,
              "sort key fields leave a gap");
static_assert((KR_SortKey::VIEW_BITS & (KR_SortKey::BLENDED | KR_SortKey::KIND_MASK | KR_SortKey::FORMAT_MASK | KR_SortKey::MATERIAL_MASK |
                                        KR_SortKey::TEXTURE_MASK)) == 0 &&
                (uint32_t(KR_SortKey::MAX_LIGHTS) << KR_SortKey::LIGHTS_SHIFT & ~KR_SortKey::LSV_MASK) == 0,
              "the draw's part of the sort key runs into the bone's part");
static_assert(KR_SortKey::FORMAT_MASK >> KR_SortKey::FORMAT_SHIFT == 0xFF &&
                KR_SortKey::MATERIAL_MASK >> KR_SortKey::MATERIAL_SHIFT == 0xFF &&
                KR_SortKey::KIND_MASK >> KR_SortKey::KIND_SHIFT == 0x7 && KR_SortKey::LSV_MASK >> KR_SortKey::LSV_SHIFT == 0xF,
              "a sort key shift does not match its mask");
