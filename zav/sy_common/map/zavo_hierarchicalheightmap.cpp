/*
 * Finds where a segment first meets the terrain by walking grids of patch maxima from coarse to
 * fine, so that triangles are tested only in cells the segment can reach. Init lays out the levels
 * in one buffer and Update fills them, level 0 from the samples and each further level from the
 * one before. For a query TestEntry clips the segment, TestLevel visits the patches in the order
 * of travel, and TestPatch passes a reachable piece to the next finer level or to TestCell. That
 * order lets the first hit end the search.
 */
#include "zavo_hierarchicalheightmap.h"

#include "kc_assert.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  const float locMinDeterminant = 1e-6f;

  // Clips the segment in x and z to [0, aMaxX] x [0, aMaxZ], interpolating y;
  // false when nothing remains.
  bool ClipSegmentToRect(KC_Vector3f& aStart, KC_Vector3f& anEnd, float aMaxX, float aMaxZ)
  {
    // Each axis narrows the range locT0 to locT1 to the part between its two borders. For x from
    // -10 to 30 with aMaxX 20 the range becomes 0.25 to 0.75, so the ends move to x 0 and 20, and
    // y moves by the same fractions.
    const double locD[2] = {(double)anEnd.x - aStart.x, (double)anEnd.z - aStart.z};
    const double locS[2] = {aStart.x, aStart.z};
    const double locMax[2] = {aMaxX, aMaxZ};
    double locT0 = 0.0;
    double locT1 = 1.0;
    for (int i = 0; i < 2; ++i)
    {
      if (locD[i] == 0.0)
      {
        if (locS[i] < 0.0 || locS[i] > locMax[i])
          return false;
        continue;
      }
      double locA = (0.0 - locS[i]) / locD[i];
      double locB = (locMax[i] - locS[i]) / locD[i];
      if (locA > locB)
      {
        const double locSwap = locA;
        locA = locB;
        locB = locSwap;
      }
      if (locA > locT0)
        locT0 = locA;
      if (locB < locT1)
        locT1 = locB;
      if (locT0 > locT1)
        return false;
    }
    const KC_Vector3f locStart = aStart;
    const KC_Vector3f locDelta = anEnd - aStart;
    if (locT1 < 1.0)
      anEnd = locStart + locDelta * (float)locT1;
    if (locT0 > 0.0)
      aStart = locStart + locDelta * (float)locT0;
    // Keep the clipped ends inside the rectangle whatever the rounding did.
    aStart.x = aStart.x < 0.0f ? 0.0f : (aStart.x > aMaxX ? aMaxX : aStart.x);
    aStart.z = aStart.z < 0.0f ? 0.0f : (aStart.z > aMaxZ ? aMaxZ : aStart.z);
    anEnd.x = anEnd.x < 0.0f ? 0.0f : (anEnd.x > aMaxX ? aMaxX : anEnd.x);
    anEnd.z = anEnd.z < 0.0f ? 0.0f : (anEnd.z > aMaxZ ? aMaxZ : anEnd.z);
    return true;
  }

  // The patch index of a patch coordinate: a coordinate that lies within 1e-5
  // above an integer while the segment moves toward lower values belongs to
  // the patch below, so that a segment starting or ending exactly on a patch
  // border does not reach into the patch beyond.
  int PatchIndex(double aCoordinate, double anOther, int aCount)
  {
    double locValue = aCoordinate;
    // The amount taken off is larger than the tolerance, so the value drops below the integer:
    // 5.000009 becomes 4.999998 and gives patch 4. TestLevel swaps the two arguments for the far
    // end, so an end at 5.0 reached from 3.2 also counts as patch 4.
    if (aCoordinate > anOther && aCoordinate - std::floor(aCoordinate) < 1e-5)
      locValue -= 1.1e-5;
    int locIndex = (int)locValue;
    if (locIndex < 0)
      locIndex = 0;
    if (locIndex > aCount - 1)
      locIndex = aCount - 1;
    return locIndex;
  }
}

// myBuffer must be null before Reset runs, because Reset deletes it; the other fields get their
// first values there.
ZAVO_HierarchicalHeightMap::ZAVO_HierarchicalHeightMap() : myBuffer(nullptr)
{
  Reset();
}

ZAVO_HierarchicalHeightMap::~ZAVO_HierarchicalHeightMap()
{
  Reset();
}

// The level table is cleared along with the buffer because its pointers lead into it. A level
// count of 0 makes Update do nothing and the queries miss.
void ZAVO_HierarchicalHeightMap::Reset()
{
  delete[] myBuffer;
  myBuffer = nullptr;
  myHeights = nullptr;
  myWidth = 0;
  myHeight = 0;
  myWorldX = 0.0f;
  myWorldZ = 0.0f;
  myMipMapCount = 0;
  memset(myMipMaps, 0, sizeof(myMipMaps));
}

// Keeps the pointer to the samples without copying them, so they must stay alive until the next
// Init or Reset. A repeated call starts again from the empty state.
void ZAVO_HierarchicalHeightMap::Init(const uint16_t* someHeights, int aWidth, int aHeight, float aWorldX,
                                      float aWorldZ)
{
  Reset();
  myHeights = someHeights;
  myWidth = aWidth;
  myHeight = aHeight;
  myWorldX = aWorldX;
  myWorldZ = aWorldZ;
  // The negated comparisons also turn away a world size that is not a number. Returning here
  // leaves the map without levels.
  if (!someHeights || aWidth < 2 || aHeight < 2 || !(aWorldX > 0.0f) || !(aWorldZ > 0.0f))
    return;

  // Levels while both patch counts are at least 64. A level is only halved
  // again while its counts are even, so that every patch of a coarser level
  // covers exactly four patches of the finer one.
  int locCountX = aWidth - 1;
  int locCountZ = aHeight - 1;
  int locTotal = 0;
  while (locCountX >= 64 && locCountZ >= 64)
  {
    KC_ASSERT(myMipMapCount < (int)(sizeof(myMipMaps) / sizeof(myMipMaps[0])));
    if (myMipMapCount >= MAX_MIPMAPS)
      break;
    MipMapInfo& locInfo = myMipMaps[myMipMapCount++];
    locInfo.myNumPatchesX = locCountX;
    locInfo.myNumPatchesZ = locCountZ;
    locInfo.myPatchSizeX = aWorldX / (float)locCountX;
    locInfo.myPatchSizeZ = aWorldZ / (float)locCountZ;
    locInfo.myPatchesPerUnitX = (float)locCountX / aWorldX;
    locInfo.myPatchesPerUnitZ = (float)locCountZ / aWorldZ;
    locTotal += locCountX * locCountZ;
    // An odd count ends the pyramid even above the limit of 64: 258 patches give levels of 258 and
    // 129, and halving 129 to 64 would leave the last column without a parent.
    if ((locCountX & 1) || (locCountZ & 1))
      break;
    locCountX /= 2;
    locCountZ /= 2;
  }
  if (myMipMapCount == 0)
    return;
  myBuffer = new (std::nothrow) uint16_t[locTotal];
  if (!myBuffer)
  {
    myMipMapCount = 0;
    return;
  }
  memset(myBuffer, 0, sizeof(uint16_t) * (size_t)locTotal);
  uint16_t* locNext = myBuffer;
  // Level 0 comes first and each level starts where the one before ends: with 129 x 129 samples,
  // level 1 starts at entry 128 x 128 = 16384. Update writes through these pointers, so they must
  // be set before it is called.
  for (int i = 0; i < myMipMapCount; ++i)
  {
    myMipMaps[i].myMaxHeights = locNext;
    locNext += myMipMaps[i].myNumPatchesX * myMipMaps[i].myNumPatchesZ;
  }
  Update(0, 0, aWidth - 1, aHeight - 1);
}

void ZAVO_HierarchicalHeightMap::Update(int anX0, int aZ0, int anX1, int aZ1)
{
  if (myMipMapCount == 0)
    return;
  // A sample is a corner of the patches on both sides of it, so the range starts one patch
  // earlier; x1 and z1 are exclusive. A change of sample 10 alone gives x0 = 9 and x1 = 11, which
  // are patches 9 and 10.
  int x0 = anX0 - 1 < 0 ? 0 : anX0 - 1;
  int z0 = aZ0 - 1 < 0 ? 0 : aZ0 - 1;
  int x1 = anX1 + 1 > myWidth - 1 ? myWidth - 1 : anX1 + 1;
  int z1 = aZ1 + 1 > myHeight - 1 ? myHeight - 1 : aZ1 + 1;

  MipMapInfo& locLevel0 = myMipMaps[0];
  for (int z = z0; z < z1; ++z)
  {
    const uint16_t* locRow = myHeights + (size_t)z * myWidth;
    const uint16_t* locNextRow = locRow + myWidth;
    for (int x = x0; x < x1; ++x)
    {
      // The highest of the four corners bounds both triangles of the patch, since a flat triangle
      // never rises above its highest corner. Skipping a patch by its maximum relies on this.
      uint16_t locMax = locRow[x];
      if (locRow[x + 1] > locMax)
        locMax = locRow[x + 1];
      if (locNextRow[x] > locMax)
        locMax = locNextRow[x];
      if (locNextRow[x + 1] > locMax)
        locMax = locNextRow[x + 1];
      locLevel0.myMaxHeights[z * locLevel0.myNumPatchesX + x] = locMax;
    }
  }
  for (int i = 1; i < myMipMapCount; ++i)
  {
    const MipMapInfo& locChild = myMipMaps[i - 1];
    MipMapInfo& locInfo = myMipMaps[i];
    // Starts round down and exclusive ends round up, so that parents touched only in part are
    // included: x0 = 9 and x1 = 11 become 4 and 6, parents 4 and 5. The levels must go upward, as
    // each one reads the maxima just renewed in the level before.
    x1 = (x1 + 1) / 2 < locInfo.myNumPatchesX ? (x1 + 1) / 2 : locInfo.myNumPatchesX;
    z1 = (z1 + 1) / 2 < locInfo.myNumPatchesZ ? (z1 + 1) / 2 : locInfo.myNumPatchesZ;
    x0 /= 2;
    z0 /= 2;
    for (int z = z0; z < z1; ++z)
    {
      const uint16_t* locRow = locChild.myMaxHeights + (size_t)(2 * z) * locChild.myNumPatchesX;
      const uint16_t* locNextRow = locRow + locChild.myNumPatchesX;
      for (int x = x0; x < x1; ++x)
      {
        uint16_t locMax = locRow[2 * x];
        if (locRow[2 * x + 1] > locMax)
          locMax = locRow[2 * x + 1];
        if (locNextRow[2 * x] > locMax)
          locMax = locNextRow[2 * x];
        if (locNextRow[2 * x + 1] > locMax)
          locMax = locNextRow[2 * x + 1];
        locInfo.myMaxHeights[z * locInfo.myNumPatchesX + x] = locMax;
      }
    }
  }
}

// Stop level -1 matches no level, so the descent goes on to the triangles of the cells.
bool ZAVO_HierarchicalHeightMap::IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                                  KC_Vector3f& anOutHit, KC_Vector3f* anOutNormal) const
{
  return TestEntry(aStart, anEnd, -1, anOutHit, anOutNormal);
}

// Stop level 0 ends the descent at the finest maxima, before a triangle is tested. A hit says that
// the segment came down to a patch's highest corner; it may still pass over the ground itself.
bool ZAVO_HierarchicalHeightMap::IntersectSegmentCoarse(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                                        KC_Vector3f& anOutHit) const
{
  return TestEntry(aStart, anEnd, 0, anOutHit, nullptr);
}

bool ZAVO_HierarchicalHeightMap::TestEntry(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int aStopLevel,
                                           KC_Vector3f& anOutHit, KC_Vector3f* anOutNormal) const
{
  if (myMipMapCount == 0)
    return false;
  KC_Vector3f locStart = aStart;
  KC_Vector3f locEnd = anEnd;
  if (!ClipSegmentToRect(locStart, locEnd, myWorldX - 0.001f, myWorldZ - 0.001f))
    return false;
  // The limit applies to the squared length, so a rest shorter than 1e-4 units after clipping
  // counts as a miss.
  if ((locEnd - locStart).Length2() < 1e-8f)
    return false;
  return TestLevel(myMipMapCount - 1, locStart, locEnd, aStopLevel, anOutHit, anOutNormal);
}

namespace
{
  // One axis of the patch walk: the segment parameter at which it crosses
  // the next patch border (aTMax) and the parameter step of one patch
  // (aTDelta); both "infinite" when the segment does not move along it.
  void locAxisCrossing(double aP0, double aP1, int anIndex, int aStep, double& aTMax, double& aTDelta)
  {
    const double locInfinity = 1e300;
    aTMax = locInfinity;
    aTDelta = locInfinity;
    const double locD = aP1 - aP0;
    if (locD == 0.0)
      return;
    // Moving from 2.25 to 4.25 starts in patch 2 with the next border at 3, so aTMax is 0.75 / 2 =
    // 0.375 and aTDelta is 0.5; the border after that is met at 0.875.
    const double locBorder = aStep > 0 ? (double)(anIndex + 1) : (double)anIndex;
    aTMax = (locBorder - aP0) / locD;
    aTDelta = 1.0 / std::fabs(locD);
    // The caller also passes step -1 when start and end share a patch. If the segment moves upward
    // inside that patch, the border below lies behind the start and must not count as a crossing.
    if (aStep < 0 && locD > 0.0)
      aTMax = locInfinity;
  }
}

// The piece of the segment over one patch that reaches down to the patch's
// highest point aMax: at the stop level the hit where the piece meets that
// height, else the next level's patches (or, at level 0, the cell's
// triangles).
bool ZAVO_HierarchicalHeightMap::TestPatch(int aLevel, int anX, int aZ, float aMax, const KC_Vector3f& aPieceStart,
                                           const KC_Vector3f& aPieceEnd, int aStopLevel, KC_Vector3f& anOutHit,
                                           KC_Vector3f* anOutNormal) const
{
  if (aLevel == aStopLevel)
  {
    const MipMapInfo& locInfo = myMipMaps[aLevel];
    const float locDy = aPieceEnd.y - aPieceStart.y;
    if (std::fabs(locDy) < 1e-12f)
    {
      anOutHit.Set(((float)anX + 0.5f) * locInfo.myPatchSizeX, aMax, ((float)aZ + 0.5f) * locInfo.myPatchSizeZ);
    }
    else
    {
      // A piece falling from y 10 to 2 onto a maximum of 4 gives 0.75. A falling piece that
      // already starts below the maximum gives a negative value, which the clamp turns into the
      // piece's start.
      float locT = (aMax - aPieceStart.y) / locDy;
      locT = locT < 0.0f ? 0.0f : (locT > 1.0f ? 1.0f : locT);
      anOutHit = aPieceStart + (aPieceEnd - aPieceStart) * locT;
    }
    return true;
  }
  if (aLevel == 0)
    return TestCell(anX, aZ, aPieceStart, aPieceEnd, anOutHit, anOutNormal);
  return TestLevel(aLevel - 1, aPieceStart, aPieceEnd, aStopLevel, anOutHit, anOutNormal);
}

bool ZAVO_HierarchicalHeightMap::TestLevel(int aLevel, const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                           int aStopLevel, KC_Vector3f& anOutHit, KC_Vector3f* anOutNormal) const
{
  const MipMapInfo& locInfo = myMipMaps[aLevel];
  const int locCountX = locInfo.myNumPatchesX;
  const int locCountZ = locInfo.myNumPatchesZ;

  // Patch coordinates (in double, so that a world coordinate on a patch
  // border maps onto the integer exactly).
  const double locPx0 = (double)aStart.x / locInfo.myPatchSizeX;
  const double locPz0 = (double)aStart.z / locInfo.myPatchSizeZ;
  const double locPx1 = (double)anEnd.x / locInfo.myPatchSizeX;
  const double locPz1 = (double)anEnd.z / locInfo.myPatchSizeZ;
  int locX = PatchIndex(locPx0, locPx1, locCountX);
  int locZ = PatchIndex(locPz0, locPz1, locCountZ);
  const int locEndX = PatchIndex(locPx1, locPx0, locCountX);
  const int locEndZ = PatchIndex(locPz1, locPz0, locCountZ);
  KC_ASSERT(locX >= 0 && locX < locCountX);
  KC_ASSERT(locZ >= 0 && locZ < locCountZ);

  const int locStepX = locEndX > locX ? 1 : -1;
  const int locStepZ = locEndZ > locZ ? 1 : -1;
  double locTMaxX, locTDeltaX, locTMaxZ, locTDeltaZ;
  locAxisCrossing(locPx0, locPx1, locX, locStepX, locTMaxX, locTDeltaX);
  locAxisCrossing(locPz0, locPz1, locZ, locStepZ, locTMaxZ, locTDeltaZ);

  // No point of the segment is lower than this, so a patch with a smaller maximum is skipped
  // without working out its piece.
  const float locYMin = aStart.y < anEnd.y ? aStart.y : anEnd.y;
  const KC_Vector3f locDelta = anEnd - aStart;
  double locTEnter = 0.0;
  const int locMaxSteps = (locEndX > locX ? locEndX - locX : locX - locEndX) +
                          (locEndZ > locZ ? locEndZ - locZ : locZ - locEndZ) + 2;
  for (int locSteps = 0; locSteps <= locMaxSteps; ++locSteps)
  {
    double locTExit = locTMaxX < locTMaxZ ? locTMaxX : locTMaxZ;
    if (locTExit > 1.0)
      locTExit = 1.0;
    if (locTExit < locTEnter)
      locTExit = locTEnter;

    const float locMax = (float)locInfo.myMaxHeights[locZ * locCountX + locX] * (1.0f / 512.0f);
    if (locMax >= locYMin)
    {
      const KC_Vector3f locPieceStart = aStart + locDelta * (float)locTEnter;
      const KC_Vector3f locPieceEnd = aStart + locDelta * (float)locTExit;
      // The piece is straight, so its lowest point is one of its ends. A miss inside the patch
      // does not end the walk, because a piece can come below the maximum without touching a
      // triangle.
      if ((locMax >= locPieceStart.y || locMax >= locPieceEnd.y) &&
          TestPatch(aLevel, locX, locZ, locMax, locPieceStart, locPieceEnd, aStopLevel, anOutHit, anOutNormal))
        return true;
    }

    if (locX == locEndX && locZ == locEndZ)
      return false;
    if (locTExit >= 1.0)
      return false;
    // Crosses the nearer border. On a tie z goes first, and the next round sees a piece of no
    // length in the patch beside the corner before x is stepped.
    if (locTMaxX < locTMaxZ)
    {
      locX += locStepX;
      locTEnter = locTMaxX;
      locTMaxX += locTDeltaX;
    }
    else
    {
      locZ += locStepZ;
      locTEnter = locTMaxZ;
      locTMaxZ += locTDeltaZ;
    }
    if (locX < 0 || locX >= locCountX || locZ < 0 || locZ >= locCountZ)
      return false;
  }
  return false;
}

bool ZAVO_HierarchicalHeightMap::TestCell(int anX, int aZ, const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                          KC_Vector3f& anOutHit, KC_Vector3f* anOutNormal) const
{
  const MipMapInfo& locInfo = myMipMaps[0];
  const float locK = 1.0f / 512.0f;
  const uint16_t* locRow = myHeights + (size_t)aZ * myWidth;
  const uint16_t* locNextRow = locRow + myWidth;
  const float x0 = (float)anX * locInfo.myPatchSizeX;
  const float x1 = (float)(anX + 1) * locInfo.myPatchSizeX;
  const float z0 = (float)aZ * locInfo.myPatchSizeZ;
  const float z1 = (float)(aZ + 1) * locInfo.myPatchSizeZ;
  const KC_Vector3f locA(x0, (float)locRow[anX] * locK, z0);
  const KC_Vector3f locB(x1, (float)locRow[anX + 1] * locK, z0);
  const KC_Vector3f locC(x0, (float)locNextRow[anX] * locK, z1);
  const KC_Vector3f locD(x1, (float)locNextRow[anX + 1] * locK, z1);

  // Both triangles of the cell (split along the diagonal A-D); the nearer
  // hit wins when the piece passes through both.
  float locT1 = 0.0f, locT2 = 0.0f;
  KC_Vector3f locN1, locN2;
  const bool locHit1 = SegmentVsTriangle(aStart, anEnd, locA, locC, locD, locT1, anOutNormal ? &locN1 : nullptr);
  const bool locHit2 = SegmentVsTriangle(aStart, anEnd, locA, locD, locB, locT2, anOutNormal ? &locN2 : nullptr);
  if (!locHit1 && !locHit2)
    return false;
  const bool locFirst = locHit1 && (!locHit2 || locT1 <= locT2);
  const float locT = locFirst ? locT1 : locT2;
  anOutHit = aStart + (anEnd - aStart) * locT;
  if (anOutNormal)
    *anOutNormal = locFirst ? locN1 : locN2;
  return true;
}

// Solves for u, v and t in turn and leaves at the first one out of range; the outputs are written
// only on a hit. The determinant may have either sign, so a triangle is hit from both sides.
bool ZAVO_HierarchicalHeightMap::SegmentVsTriangle(const KC_Vector3f& aP, const KC_Vector3f& aQ,
                                                   const KC_Vector3f& anA, const KC_Vector3f& aB,
                                                   const KC_Vector3f& aC, float& anOutT, KC_Vector3f* anOutNormal)
{
  const KC_Vector3f locD = aQ - aP;
  const KC_Vector3f locE1 = aB - anA;
  const KC_Vector3f locE2 = aC - anA;
  const KC_Vector3f locPVec = locD.Cross(locE2);
  const float locDet = locE1.Dot(locPVec);
  if (locDet > -locMinDeterminant && locDet < locMinDeterminant)
    return false;
  const float locInvDet = 1.0f / locDet;
  const KC_Vector3f locTVec = aP - anA;
  const float locU = locTVec.Dot(locPVec) * locInvDet;
  if (locU < 0.0f || locU > 1.0f)
    return false;
  const KC_Vector3f locQVec = locTVec.Cross(locE1);
  const float locV = locD.Dot(locQVec) * locInvDet;
  if (locV < 0.0f || locU + locV > 1.0f)
    return false;
  const float locT = locE2.Dot(locQVec) * locInvDet;
  if (locT < 0.0f || locT > 1.0f)
    return false;
  anOutT = locT;
  if (anOutNormal)
  {
    KC_Vector3f locN = locE1.Cross(locE2);
    const float locLength2 = locN.Length2();
    *anOutNormal = locLength2 > 0.0f ? locN * FastInvSqrt(locLength2) : KC_Vector3f(0.0f, 1.0f, 0.0f);
  }
  return true;
}

// aValue must be positive; the caller above checks this. For 4 the bit step gives about 0.4831,
// and the two Newton steps bring it to 0.4992 and then to 0.5000.
float ZAVO_HierarchicalHeightMap::FastInvSqrt(float aValue)
{
  uint32_t locBits;
  memcpy(&locBits, &aValue, sizeof(locBits));
  locBits = 0x5F3759DFu - (locBits >> 1);
  float y;
  memcpy(&y, &locBits, sizeof(y));
  y = y * (1.5f - 0.5f * aValue * y * y);
  y = y * (1.5f - 0.5f * aValue * y * y);
  return y;
}
