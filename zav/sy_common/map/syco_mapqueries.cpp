// The height, normal and segment queries of SYCO_Map.
#include "syco_map.h"

#include <cmath>

namespace
{
  // x * 32768 / s truncated toward zero (17.15 fixed point), held inside a
  // range where the later shifts and products cannot overflow.
  inline int32_t ToFixed(float aValue, float aCellSize)
  {
    // The quotient counts samples in units of 1/32768, so a point halfway between samples 2 and 3
    // gives 81920, which is 2.5 * 32768.
    float locValue = aValue * 32768.0f / aCellSize;
    // Written as a negated comparison so that NaN fails it too and takes the lower bound. The cast
    // below then gets a defined value, and FindCell treats it as a point before the grid.
    if (!(locValue > -1073741824.0f))
      locValue = -1073741824.0f;
    if (locValue > 1073741824.0f)
      locValue = 1073741824.0f;
    return (int32_t)locValue;
  }

  // FindCell fills this, and CellHeight and CellNormal read it, so a height and a normal taken
  // from one instance belong to the same triangle.
  struct CellCorners
  {
    // Signed 32-bit copies of the 16-bit samples, because the differences between corners can be
    // negative.
    int32_t a, b, c, d;  // (c0, r0), (c1, r0), (c0, r1), (c1, r1)
    int32_t ax, az;      // fractions 0..32767
  };

  // The cell of (x, z) with the edge rules: before the grid both indices are
  // 0, at or past the last sample both are the last one.
  inline void FindCell(const uint16_t* someHeights, int aWidth, int aHeight, float anX, float aZ,
                       CellCorners& anOut)
  {
    const int32_t fx = ToFixed(anX, SYCO_Map::SAMPLE_SPACING);
    const int32_t fz = ToFixed(aZ, SYCO_Map::SAMPLE_SPACING);
    // The right shift rounds down, also for negative values. An fx of -1 gives cell -1 and a
    // fraction of 32767, so the fractions stay in 0..32767 on both sides of zero.
    const int32_t locShiftX = fx >> 15;
    const int32_t locShiftZ = fz >> 15;
    int32_t c0, c1, r0, r1;
    // With both columns equal the corners match in pairs (a = b, c = d), so the x fraction no
    // longer changes the height and the edge sample extends outward.
    if (fx < 0)
      c0 = c1 = 0;
    else
    {
      c0 = locShiftX;
      c1 = c0 + 1;
      // The last sample has no right neighbour, so reading c0 + 1 there would leave the row. A
      // grid one sample wide also ends here, with both columns 0.
      if (c0 >= aWidth - 1)
        c0 = c1 = aWidth - 1;
    }
    if (fz < 0)
      r0 = r1 = 0;
    else
    {
      r0 = locShiftZ;
      r1 = r0 + 1;
      if (r0 >= aHeight - 1)
        r0 = r1 = aHeight - 1;
    }
    anOut.ax = fx - (locShiftX << 15);
    anOut.az = fz - (locShiftZ << 15);
    // The row is widened to size_t before the multiplication, so the index is not computed in int.
    anOut.a = someHeights[(size_t)r0 * aWidth + c0];
    anOut.b = someHeights[(size_t)r0 * aWidth + c1];
    anOut.c = someHeights[(size_t)r1 * aWidth + c0];
    anOut.d = someHeights[(size_t)r1 * aWidth + c1];
  }

  // The cell is split along the diagonal from a to d, and each triangle is interpolated from its
  // own three corners. With a = 0, b = 100, d = 300, ax = 16384 and az = 8192, the second branch
  // gives 0 + 50 + 50 = 100 height steps. Where ax equals az both formulas give a + (d - a) * ax /
  // 32768, so there is no gap along the diagonal.
  inline float CellHeight(const CellCorners& k)
  {
    int64_t locValue;
    if (k.ax < k.az)
      locValue = (int64_t)k.a * 32768 + (int64_t)(k.c - k.a) * k.az + (int64_t)(k.d - k.c) * k.ax;
    else
      locValue = (int64_t)k.a * 32768 + (int64_t)(k.b - k.a) * k.ax + (int64_t)(k.d - k.b) * k.az;
    return (float)locValue * (SYCO_Map::HEIGHT_SCALE / 32768.0f);
  }

  // Takes the negated slopes of the triangle that CellHeight would pick, so the branch condition
  // must stay the same in both. A flat cell has zero x and z parts and yields a normal straight
  // up.
  inline KC_Vector3f CellNormal(const CellCorners& k)
  {
    // The slopes stay in raw height steps per sample, and the y part carries the ratio of
    // horizontal to vertical scale instead.
    const float e = SYCO_Map::SAMPLE_SPACING / SYCO_Map::HEIGHT_SCALE;
    KC_Vector3f n = k.ax < k.az ? KC_Vector3f((float)(k.c - k.d), e, (float)(k.a - k.c))
                                : KC_Vector3f((float)(k.a - k.b), e, (float)(k.b - k.d));
    return n * ZAVO_HierarchicalHeightMap::FastInvSqrt(n.Length2());
  }
}

float SYCO_Map::InterpolateHeight(const uint16_t* someHeights, int aWidth, int aHeight, float anX, float aZ)
{
  if (!someHeights || aWidth <= 0 || aHeight <= 0)
    return 0.0f;
  CellCorners locCorners;
  FindCell(someHeights, aWidth, aHeight, anX, aZ, locCorners);
  return CellHeight(locCorners);
}

float SYCO_Map::InterpolateHeightAndNormal(const uint16_t* someHeights, int aWidth, int aHeight, float anX,
                                           float aZ, KC_Vector3f& anOutNormal)
{
  if (!someHeights || aWidth <= 0 || aHeight <= 0)
  {
    // Without a grid the caller still receives a usable upward normal along with height 0.
    anOutNormal.Set(0.0f, 1.0f, 0.0f);
    return 0.0f;
  }
  CellCorners locCorners;
  FindCell(someHeights, aWidth, aHeight, anX, aZ, locCorners);
  anOutNormal = CellNormal(locCorners);
  return CellHeight(locCorners);
}

// Finds the highest object surface strictly above aFloor in the grid cell of the point. On false
// neither output has been written, which lets callers pass in their current result and ignore the
// return value.
bool SYCO_Map::GetObjectHeight(float anX, float aZ, float aFloor, float& anOutHeight, KC_Vector3f* anOutNormal) const
{
  const GetYGrid::CellArray* locCell = nullptr;
  const KC_Vector3f locPoint(anX, 0.0f, aZ);
  myGetYGrid.GetCell(locPoint, locCell);
  if (!locCell)
    return false;
  bool locFound = false;
  float locBest = aFloor;
  for (int i = 0; i < locCell->Count(); ++i)
  {
    float locHeight;
    if (anOutNormal)
    {
      // A local normal is used so that an object which loses the comparison cannot overwrite the
      // normal of the best one so far.
      KC_Vector3f locNormal;
      if ((*locCell)[i]->GetHeightAndNormal(locPoint, locHeight, locNormal) && locHeight > locBest)
      {
        locBest = locHeight;
        *anOutNormal = locNormal;
        locFound = true;
      }
    }
    else if ((*locCell)[i]->GetHeight(locPoint, locHeight) && locHeight > locBest)
    {
      locBest = locHeight;
      locFound = true;
    }
  }
  if (locFound)
    anOutHeight = locBest;
  return locFound;
}

// Returns the highest of 0, the objects, the terrain and the water, the last two groups by
// request. Terrain 5, object 7 and water 6 give 7. A null height array returns 0 before objects or
// water are looked at.
float SYCO_Map::QueryHeight(const uint16_t* someHeights, float anX, float aZ, bool aWaterFlag,
                            bool anObjectsFlag) const
{
  if (!someHeights)
    return 0.0f;
  float locResult = 0.0f;
  // locResult can be both floor and output because the floor is passed by value.
  if (anObjectsFlag)
    GetObjectHeight(anX, aZ, locResult, locResult, nullptr);
  const float locTerrain = InterpolateHeight(someHeights, myHeightMapSize.x, myHeightMapSize.z, anX, aZ);
  if (locTerrain > locResult)
    locResult = locTerrain;
  if (aWaterFlag && myWaterLevel > locResult)
    locResult = myWaterLevel;
  return locResult;
}

// Follows the same order as QueryHeight and replaces the normal each time a higher surface takes
// over. On a tie the earlier surface keeps its normal, and if nothing rises above 0 the normal
// stays upward.
float SYCO_Map::QueryHeightAndNormal(const uint16_t* someHeights, float anX, float aZ, KC_Vector3f* anOutNormal,
                                     bool aWaterFlag, bool anObjectsFlag) const
{
  if (!anOutNormal)
    return QueryHeight(someHeights, anX, aZ, aWaterFlag, anObjectsFlag);
  anOutNormal->Set(0.0f, 1.0f, 0.0f);
  if (!someHeights)
    return 0.0f;
  float locResult = 0.0f;
  if (anObjectsFlag)
    GetObjectHeight(anX, aZ, locResult, locResult, anOutNormal);
  KC_Vector3f locNormal;
  const float locTerrain =
    InterpolateHeightAndNormal(someHeights, myHeightMapSize.x, myHeightMapSize.z, anX, aZ, locNormal);
  if (locTerrain > locResult)
  {
    locResult = locTerrain;
    *anOutNormal = locNormal;
  }
  if (aWaterFlag && myWaterLevel > locResult)
  {
    locResult = myWaterLevel;
    anOutNormal->Set(0.0f, 1.0f, 0.0f);
  }
  return locResult;
}

float SYCO_Map::GetY(float anX, float aZ, bool aWaterFlag, bool anObjectsFlag) const
{
  return QueryHeight(myHeightMap, anX, aZ, aWaterFlag, anObjectsFlag);
}

float SYCO_Map::GetInvisibleY(float anX, float aZ, bool aWaterFlag, bool anObjectsFlag) const
{
  return QueryHeight(GetCollisionHeightMap(), anX, aZ, aWaterFlag, anObjectsFlag);
}

float SYCO_Map::GetYAndNormal(float anX, float aZ, KC_Vector3f* anOutNormal, bool aWaterFlag,
                              bool anObjectsFlag) const
{
  return QueryHeightAndNormal(myHeightMap, anX, aZ, anOutNormal, aWaterFlag, anObjectsFlag);
}

float SYCO_Map::GetInvisibleYAndNormal(float anX, float aZ, KC_Vector3f* anOutNormal, bool aWaterFlag) const
{
  // Objects are counted in any case here, unlike in GetInvisibleY, where the caller decides.
  return QueryHeightAndNormal(GetCollisionHeightMap(), anX, aZ, anOutNormal, aWaterFlag, true);
}

// Ground height that never drops more than aDepth below the water level. With water at 20 and a
// depth of 3, ground at 10 returns 17 and ground at 18 returns 18.
float SYCO_Map::GetYAboveWater(float anX, float aZ, float aDepth) const
{
  const float locGround = GetInvisibleY(anX, aZ, false, true);
  const float locWater = myWaterLevel - aDepth;
  return locGround > locWater ? locGround : locWater;
}

float SYCO_Map::GetYAndNormalAboveWater(float anX, float aZ, KC_Vector3f* anOutNormal, float aDepth) const
{
  // Water is left out of this query because it is compared below with the depth taken off. A full
  // water level here would hide the ground under it.
  const float locGround = GetInvisibleYAndNormal(anX, aZ, anOutNormal, false);
  const float locWater = myWaterLevel - aDepth;
  if (locWater > locGround)
  {
    if (anOutNormal)
      anOutNormal->Set(0.0f, 1.0f, 0.0f);
    return locWater;
  }
  return locGround;
}

// Returns the hit nearest to aStart among the surfaces chosen by the flags. Each hit becomes the
// new end of the segment, so later tests only search the part in front of it. anOutHit is written
// only on success.
bool SYCO_Map::IntersectSegment(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, int someFlags,
                                KC_Vector3f& anOutHit) const
{
  KC_Vector3f locBest = anEnd;
  float locBestDistance2 = 1e30f;
  bool locFound = false;

  // Only a downward crossing counts, and a segment that starts or ends exactly at the water level
  // does not hit. These tests also keep the divisor positive: from y 30 to y 10 with water at 20
  // the factor is 10 / 20 = 0.5.
  if ((someFlags & INTERSECT_WATER) && aStart.y > myWaterLevel && anEnd.y < myWaterLevel)
  {
    locBest = aStart + (anEnd - aStart) * ((aStart.y - myWaterLevel) / (aStart.y - anEnd.y));
    locBestDistance2 = (locBest - aStart).Length2();
    locFound = true;
  }
  // Without a separate invisible map the visible one stands in for it. The flags are a local copy,
  // so the caller's value is unchanged.
  if ((someFlags & INTERSECT_INVISIBLE) && !myInvisibleHeightMap)
    someFlags |= INTERSECT_VISIBLE;
  KC_Vector3f locHit;
  if ((someFlags & INTERSECT_INVISIBLE) && myInvisibleHeightMap &&
      myInvisibleHierarchicalHeightMap.IntersectSegment(aStart, locBest, locHit, nullptr) &&
      (locHit - aStart).Length2() < locBestDistance2)
  {
    locBest = locHit;
    locBestDistance2 = (locHit - aStart).Length2();
    locFound = true;
  }
  if ((someFlags & INTERSECT_VISIBLE) && myHeightMap &&
      myHierarchicalHeightMap.IntersectSegment(aStart, locBest, locHit, nullptr) &&
      (locHit - aStart).Length2() < locBestDistance2)
  {
    locBest = locHit;
    locBestDistance2 = (locHit - aStart).Length2();
    locFound = true;
  }
  if ((someFlags & INTERSECT_GETY_OBJECTS) && myGetYObjects.Count() > 0)
  {
    GetYGrid::CellArray locObjects(16, 16, true);
    // The line is collected up to the nearest water or terrain hit, so this has to run after those
    // tests.
    myGetYGrid.GetObjectsAlongLine(aStart, locBest, locObjects);
    for (int i = 0; i < locObjects.Count(); ++i)
    {
      if (locObjects[i]->IntersectSegment(aStart, locBest, locHit) &&
          (locHit - aStart).Length2() < locBestDistance2)
      {
        locBest = locHit;
        locBestDistance2 = (locHit - aStart).Length2();
        locFound = true;
      }
    }
  }
  if (locFound)
    anOutHit = locBest;
  return locFound;
}

bool SYCO_Map::IntersectGround(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit,
                               bool aWaterFlag) const
{
  return IntersectSegment(aStart, anEnd, INTERSECT_VISIBLE | INTERSECT_GETY_OBJECTS | (aWaterFlag ? INTERSECT_WATER : 0),
                          anOutHit);
}

bool SYCO_Map::IntersectGroundOrWater(const KC_Vector3f& aStart, const KC_Vector3f& anEnd,
                                      KC_Vector3f& anOutHit) const
{
  // Objects are left out, which is the difference from IntersectGround with its water flag set.
  return IntersectSegment(aStart, anEnd, INTERSECT_VISIBLE | INTERSECT_WATER, anOutHit);
}

bool SYCO_Map::IntersectInvisibleGround(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, bool aWaterFlag) const
{
  // The caller learns only whether something was hit, so the point is dropped.
  KC_Vector3f locHit;
  return IntersectSegment(aStart, anEnd,
                          INTERSECT_INVISIBLE | INTERSECT_GETY_OBJECTS | (aWaterFlag ? INTERSECT_WATER : 0), locHit);
}

bool SYCO_Map::IntersectHeightMap(const KC_Vector3f& aStart, const KC_Vector3f& anEnd, KC_Vector3f& anOutHit) const
{
  return myHierarchicalHeightMap.IntersectSegment(aStart, anEnd, anOutHit, nullptr);
}
