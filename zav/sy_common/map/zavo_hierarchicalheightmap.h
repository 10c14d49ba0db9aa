// Fast first-hit tests of a segment against a grid of 16-bit height samples
// (value / 512 = height): a pyramid of patch maxima lets a segment skip every
// patch it passes above. The samples belong to the caller; this class owns
// only the pyramid and must be told (Update) when samples change.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class ZAVO_HierarchicalHeightMap
{
public:
  enum { MAX_MIPMAPS = 8 };

  struct MipMapInfo
  {
    uint16_t* myMaxHeights;  // myNumPatchesX x myNumPatchesZ, row-major
    int myNumPatchesX;
    int myNumPatchesZ;
    float myPatchesPerUnitX;
    float myPatchesPerUnitZ;
    float myPatchSizeX;
    float myPatchSizeZ;
  };

  ZAVO_HierarchicalHeightMap();
  ~ZAVO_HierarchicalHeightMap();
  ZAVO_HierarchicalHeightMap(const ZAVO_HierarchicalHeightMap&) = delete;
  ZAVO_HierarchicalHeightMap& operator=(const ZAVO_HierarchicalHeightMap&) = delete;

  // Builds the pyramid over aWidth x aHeight samples spanning aWorldX x aWorldZ
  // world units. Grids under 65 samples per side get no levels (every test
  // then misses).
  void Init(const uint16_t* someHeights, int aWidth, int aHeight, float aWorldX, float aWorldZ);
  // Recomputes the maxima over a rectangle of samples (may exceed the grid).
  void Update(int anX0, int aZ0, int anX1, int aZ1);
  // Exact first hit with the terrain's triangles; anOutNormal may be null.
  bool IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit,
                        KC_Vector3f* anOutNormal) const;
  // Where the segment first reaches a level-0 patch maximum.
  bool IntersectSegmentCoarse(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit) const;
  void Reset();

  int GetMipMapCount() const { return myMipMapCount; }
  const MipMapInfo& GetMipMap(int aLevel) const { return myMipMaps[aLevel]; }

  // The segment-triangle test of the terrain and of GetY objects: a hit needs
  // barycentric u, v >= 0, u + v <= 1 and segment parameter 0 <= t <= 1; a
  // determinant within (-1e-6, 1e-6) counts as parallel. The normal, when
  // asked, is normalize(cross(B - A, C - A)).
  static bool SegmentVsTriangle(const KC_Vector3f& aP, const KC_Vector3f& aQ, const KC_Vector3f& anA,
                                const KC_Vector3f& aB, const KC_Vector3f& aC, float& anOutT,
                                KC_Vector3f* anOutNormal);
  // 1 / sqrt(aValue) by the bit trick with two Newton steps.
  static float FastInvSqrt(float aValue);

private:
  bool TestEntry(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aStopLevel, KC_Vector3f& anOutHit,
                 KC_Vector3f* anOutNormal) const;
  bool TestLevel(int aLevel, const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aStopLevel,
                 KC_Vector3f& anOutHit, KC_Vector3f* anOutNormal) const;
  bool TestPatch(int aLevel, int anX, int aZ, float aMax, const KC_Vector3f& aPieceStart,
                 const KC_Vector3f& aPieceEnd, int aStopLevel, KC_Vector3f& anOutHit, KC_Vector3f* anOutNormal) const;
  bool TestCell(int anX, int aZ, const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit,
                KC_Vector3f* anOutNormal) const;

  const uint16_t* myHeights;
  int myWidth;
  int myHeight;
  float myWorldX;
  float myWorldZ;
  int myMipMapCount;
  MipMapInfo myMipMaps[MAX_MIPMAPS];
  uint16_t* myBuffer;
};
