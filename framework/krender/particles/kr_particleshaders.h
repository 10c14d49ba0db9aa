// The particle renderer's own vertex programs: the texts of the two lit
// programs (normal-mapped and six-point light) and of the two shadow
// programs, the vertex elements they read, and the register block the lit
// programs take from the view, so that drawing and tests use one account.
#pragma once

#include <cstdint>

class KR_View;
struct KR_VertexElementEntry;

class KR_ParticleShaders
{
public:
  enum { NUM_LIT_REGISTERS = 14, NUM_SHADOW_REGISTERS = 4 };

  static const char* GetNormalMappedSource();
  static const char* GetSixPointLightSource();
  static const char* GetShadow2UVSource();
  static const char* GetShadow1UVSource();
  // Position, colour and two sets of four 16-bit values (the 32-byte vertex).
  static const KR_VertexElementEntry* GetExtendedElements();
  // Position, colour and two float coordinates (the 24-byte vertex).
  static const KR_VertexElementEntry* GetPlainElements();

  // Registers 0-13 of the lit programs: the view's projection (transposed),
  // the fog constants, the fog threshold and exponent, (sun, 1), (position,
  // 1), the cluster switch, the world-to-camera matrix (transposed) and the
  // inverse map size. Without a view the matrices are identities.
  static void FillLitRegisters(const KR_View* aView, const float aPosition[3], const float aSunVector[3],
                               bool aClusterLitFlag, float someRegistersOut[NUM_LIT_REGISTERS][4]);
  // Register 4 alone: (-1 / r, end / r, 1, 2) with r = end - start, or 1
  // when the range is 1 or less.
  static void FillFogConstants(float aFogStart, float aFogEnd, float aRegisterOut[4]);

  // The fog range the lit programs use while views carry none of their own
  // (no visible fog), the fog curve and the map size for the map coordinates.
  static float ourFogStart;
  static float ourFogEnd;
  static float ourFogThreshold;
  static float ourFogExponent;
  static float ourWorldMapSizeX;
  static float ourWorldMapSizeZ;
};
