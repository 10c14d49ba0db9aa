// The maps SYCO_Map derives from its heights: distance to water, rigid
// ground, the sun-shadow height map and the camera height maps.
#include "syco_map.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "syco_missioninfo.h"

#include <cmath>
#include <cstring>
#include <new>

// ---- Distance to water ------------------------------------------------------------

void SYCO_Map::BuildDistanceToWaterMap()
{
  // Freeing the old map first makes the call repeatable: it ends with either a fresh map or none.
  // The size is stored before the checks below, so GetDistanceToWater tests the pointer and not
  // the size.
  delete[] myDistanceToWaterMap;
  myDistanceToWaterMap = nullptr;
  const int w = myHeightMapSize.x / 2;
  const int h = myHeightMapSize.z / 2;
  myDistanceToWaterSize = SizeI{w, h};
  if (!myHeightMap || w <= 0 || h <= 0)
    return;
  myDistanceToWaterMap = new (std::nothrow) uint8_t[(size_t)w * h];
  if (!myDistanceToWaterMap)
  {
    myDistanceToWaterSize = SizeI{0, 0};
    return;
  }
  uint8_t* m = myDistanceToWaterMap;
  const int locStride = myHeightMapSize.x;
  for (int r = 0; r < h; ++r)
  {
    for (int c = 0; c < w; ++c)
    {
      // Each cell covers a 2 x 2 block of height samples, two on row 2r and two on row 2r + 1.
      // Halving rounds down, so of 513 samples a side 512 are read and the last row and column
      // play no part.
      const uint16_t* s = myHeightMap + (size_t)(2 * r) * locStride + 2 * c;
      const float locMean =
        ((float)s[0] * HEIGHT_SCALE + (float)s[1] * HEIGHT_SCALE + (float)s[locStride] * HEIGHT_SCALE +
         (float)s[locStride + 1] * HEIGHT_SCALE) *
        0.25f;
      // The mean decides, so a block with one dry corner can still be water: at level 10 the
      // heights 8, 9, 9 and 13 have a mean of 9.75 and give 0.
      m[r * w + c] = locMean <= myWaterLevel ? 0 : 1;
    }
  }

  // Every land cell ends at 1 + the smallest value among itself and its
  // eight neighbours, repeated 100 times: that is the chessboard distance to
  // the nearest water cell held at 101. Two sweeps of the distance
  // transform give the same values in one pass over the cells each way.
  const int locFar = 255;
  for (int i = 0; i < w * h; ++i)
    m[i] = m[i] ? (uint8_t)locFar : 0;
  // Cells outside the grid count as far, not as water. Their value plus 1 is 256, which is never
  // below v, so the border can't shorten a distance.
  auto locAt = [&](int c, int r) { return (c < 0 || c >= w || r < 0 || r >= h) ? locFar : (int)m[r * w + c]; };
  // This sweep takes distances from the left and from the row above, the next one from the right
  // and below. Each reads neighbours it has already finished, which is what carries a distance
  // across the whole map: a first row of 0 255 255 255 becomes 0 1 2 3 here, while water at its
  // right end is noticed only by the second sweep.
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
    {
      int v = m[r * w + c];
      if (v == 0)
        continue;
      const int locNeighbours[4] = {locAt(c - 1, r), locAt(c - 1, r - 1), locAt(c, r - 1), locAt(c + 1, r - 1)};
      for (int n : locNeighbours)
        v = n + 1 < v ? n + 1 : v;
      m[r * w + c] = (uint8_t)(v > locFar ? locFar : v);
    }
  for (int r = h - 1; r >= 0; --r)
    for (int c = w - 1; c >= 0; --c)
    {
      int v = m[r * w + c];
      if (v == 0)
        continue;
      const int locNeighbours[4] = {locAt(c + 1, r), locAt(c + 1, r + 1), locAt(c, r + 1), locAt(c - 1, r + 1)};
      for (int n : locNeighbours)
        v = n + 1 < v ? n + 1 : v;
      m[r * w + c] = (uint8_t)(v > locFar ? locFar : v);
    }
  // A map without water still holds 255 in its cells at this point. After the cap readers can't
  // tell 101 cells from a longer distance or from no water at all.
  for (int i = 0; i < w * h; ++i)
    if (m[i] > 101)
      m[i] = 101;
}

// The result is in world units, in steps of 6 and at most 606. Without a map it is 0, the same
// answer as on water.
float SYCO_Map::GetDistanceToWater(float anX, float aZ) const
{
  if (!myDistanceToWaterMap)
    return 0.0f;
  // Adding a half before the cast picks the nearest cell: x = 20 gives 3.83 and so cell 3.
  // Positions off the map are then clamped to the border cell.
  int c = (int)(anX / 6.0f + 0.5f);
  int r = (int)(aZ / 6.0f + 0.5f);
  c = c < 0 ? 0 : (c > myDistanceToWaterSize.x - 1 ? myDistanceToWaterSize.x - 1 : c);
  r = r < 0 ? 0 : (r > myDistanceToWaterSize.z - 1 ? myDistanceToWaterSize.z - 1 : r);
  return (float)myDistanceToWaterMap[r * myDistanceToWaterSize.x + c] * 6.0f;
}

// ---- Rigid ground ---------------------------------------------------------------------

namespace
{
  // The rigid-ground image when it has the height map's size or half of it; null otherwise.
  KC_Image* locLoadRigidImage(const char* aFile, int aFullWidth, int aFullHeight)
  {
    if (!aFile || !aFile[0])
      return nullptr;
    if (!KC_ImageFactory::GetInstance())
      KC_ImageFactory::Create();
    KC_Image* locImage = KC_Image::Load(aFile);
    if (!locImage)
      return nullptr;
    const int w = (int)locImage->GetWidth();
    const int h = (int)locImage->GetHeight();
    // The half size rounds down, so a height map 513 wide accepts an image 513 or 256 wide. An
    // image of another size is freed here; one that is returned belongs to the caller, who has to
    // delete it.
    const bool locHalf = w == aFullWidth / 2 && h == aFullHeight / 2;
    const bool locFull = w == aFullWidth && h == aFullHeight;
    if (!(locHalf || locFull) || w <= 0 || h <= 0)
    {
      delete locImage;
      return nullptr;
    }
    return locImage;
  }

  // The second channel of a 256 x 256 image as it is, of a 513 x 513 one as
  // the maximum of each 2 x 2 block.
  void locFillSecondaryRigidMap(const KC_Image& anImage, uint8_t* someSecondary)
  {
    // The caller must pass a cleared 256 x 256 buffer, because the larger size only raises values,
    // and an image of at least two channels, because byte 1 of each pixel is read.
    const int w = (int)anImage.GetWidth();
    const int h = (int)anImage.GetHeight();
    const int locChannels = anImage.GetChannels();
    const unsigned char* locData = anImage.GetData();
    if (w == 256 && h == 256)
    {
      for (int i = 0; i < 256 * 256; ++i)
        someSecondary[i] = locData[(size_t)i * locChannels + 1];
    }
    else if (w == 513 && h == 513)
    {
      // Stopping at 512 keeps the halved coordinates within 0 to 255; the last row and column
      // would land outside the target. The pixel x = 7, z = 4 goes to column 3 of row 2, index
      // 515.
      for (int z = 0; z < 512; ++z)
      {
        for (int x = 0; x < 512; ++x)
        {
          const size_t index = ((size_t)z * 513 + x) * locChannels + 1;
          const int index2 = (z >> 1) * 256 + (x >> 1);
          KC_ASSERT(index < (size_t)513 * 513 * locChannels);
          KC_ASSERT(index2 < 256 * 256);
          if (locData[index] > someSecondary[index2])
            someSecondary[index2] = locData[index];
        }
      }
    }
    else
      KC_ASSERT(0 && "rigid ground image of an unexpected width");
  }
}

bool SYCO_Map::LoadRigidMap(SYCO_MissionInfo& aMissionInfo)
{
  KC_ASSERT(!myRigidMap);
  delete[] myRigidMap;
  delete[] mySecondaryRigidMap;
  myRigidMap = nullptr;
  mySecondaryRigidMap = nullptr;

  KC_Image* locImage =
    locLoadRigidImage(aMissionInfo.GetRigidGroundFile(), myHeightMapSize.x, myHeightMapSize.z);
  // The secondary map is 256 x 256 whatever the image size, and stays zero when there is no image
  // or only one channel. If its allocation fails the pointer stays null and loading goes on; the
  // result depends on myRigidMap alone.
  mySecondaryRigidMap = new (std::nothrow) uint8_t[256 * 256];
  if (mySecondaryRigidMap)
    memset(mySecondaryRigidMap, 0, 256 * 256);
  if (!locImage)
  {
    // No usable image: all ground soft, at half resolution.
    myRigidMapSize = SizeI{256, 256};
    myRigidMapShift = 1;
    myRigidMap = new (std::nothrow) uint8_t[256 * 256];
    if (myRigidMap)
      memset(myRigidMap, 0, 256 * 256);
    return myRigidMap != nullptr;
  }

  const int w = (int)locImage->GetWidth();
  const int h = (int)locImage->GetHeight();
  const int locChannels = locImage->GetChannels();
  const unsigned char* locData = locImage->GetData();
  myRigidMapSize = SizeI{w, h};
  // The shift leads from a height sample to its rigid cell: 0 when both maps are equally wide, 1
  // for the half-size map, where sample 300 belongs to cell 150.
  myRigidMapShift = w == myHeightMapSize.x ? 0 : 1;
  myRigidMap = new (std::nothrow) uint8_t[(size_t)w * h];
  if (!myRigidMap)
  {
    delete locImage;
    return false;
  }
  // Dropping the lowest bit leaves values from 0 to 127: 255 is stored as 127, and 1 as 0.
  for (int i = 0; i < w * h; ++i)
    myRigidMap[i] = (uint8_t)(locData[(size_t)i * locChannels] >> 1);
  if (locChannels > 1 && mySecondaryRigidMap)
    locFillSecondaryRigidMap(*locImage, mySecondaryRigidMap);
  delete locImage;
  return true;
}

// ---- Sun shadow -------------------------------------------------------------------------

namespace
{
  // The sweep along the sun over the height grid: the major axis (the one
  // the light moves along more), the share t of the diagonal neighbour, the
  // rise of the shadow per cell and the walking directions.
  struct SunSweep
  {
    bool myAlongX;
    // Between 0 for light along an axis and 1 for light on the exact diagonal. The minor part
    // never exceeds the major one, so this and myOneMinusT are weights that add up to 1.
    float myT;
    float myOneMinusT;
    // Counted in the doubled heights that BuildShadowHeightMap prepares. It is negative for light
    // pointing down, so a shadow sinks from cell to cell.
    float myRise;
    int mySx;
    int mySz;
  };

  // The direction (0.8, -0.5, 0.4) gives x as the major axis, a share of 0.5, a rise of -3 and
  // steps of +1 on both axes. Vertical light has no horizontal part; the test against zero then
  // avoids a division by zero and leaves the share at 0.
  SunSweep locSunSweep(const KC_Vector3f& aDirection)
  {
    const float dx = aDirection.x, dy = aDirection.y, dz = aDirection.z;
    SunSweep locSweep;
    locSweep.myAlongX = fabsf(dx) >= fabsf(dz);
    const float locMajor = locSweep.myAlongX ? dx : dz;
    const float locMinor = locSweep.myAlongX ? dz : dx;
    locSweep.myT = locMajor != 0.0f ? fabsf(locMinor / locMajor) : 0.0f;
    locSweep.myOneMinusT = 1.0f - locSweep.myT;
    locSweep.mySx = dx >= 0.0f ? 1 : -1;
    locSweep.mySz = dz >= 0.0f ? 1 : -1;
    locSweep.myRise = 6.0f * dy;
    return locSweep;
  }

  // Every cell after the first row and column (in the sun's direction): the
  // shadow height carried from its straight and diagonal neighbours
  // (someCarried, which starts as the ground), where it is above the
  // ground the shadow height (6 below it, at least the ground) and the gap
  // with bit 7 set, else the ground and 0.
  void locSweepShadows(const SunSweep& aSweep, int w, int h, const uint8_t* someGround, float* someCarried,
                       uint8_t* aShadow, uint8_t* anOverride)
  {
    // Starting one cell in from the side the light comes from means both neighbours exist. The
    // skipped row and column are not written, so they keep the zeros BuildShadowHeightMap put into
    // both outputs.
    const int sx = aSweep.mySx, sz = aSweep.mySz;
    const int locRowStart = sz > 0 ? 1 : h - 2;
    const int locRowEnd = sz > 0 ? h : -1;
    const int locColStart = sx > 0 ? 1 : w - 2;
    const int locColEnd = sx > 0 ? w : -1;
    for (int r = locRowStart; r != locRowEnd; r += sz)
    {
      for (int c = locColStart; c != locColEnd; c += sx)
      {
        const size_t locIndex = (size_t)r * w + c;
        // Both neighbours lie towards the light and were finished earlier in this walk. Reversing
        // either loop would read cells that still hold plain ground, and shadows would no longer
        // travel.
        const size_t locStraight = aSweep.myAlongX ? (size_t)r * w + (c - sx) : (size_t)(r - sz) * w + c;
        const size_t locDiagonal = (size_t)(r - sz) * w + (c - sx);
        // With a share of 0.5, a diagonal of 20, a straight neighbour of 24 and a rise of -3, C is
        // 10 + 12 - 3 = 19.
        const float C = aSweep.myT * someCarried[locDiagonal] + aSweep.myOneMinusT * someCarried[locStraight] +
                        aSweep.myRise;
        const uint8_t locGround = someGround[locIndex];
        if (C > (float)locGround)
        {
          int locShadow = locGround;
          // For C = 20 over ground 10 the shadow height is 14 and the gap 6, stored as 0x86. For C
          // = 12 over the same ground, 6 below would be under the ground, so the height stays 10
          // and the gap is 2, stored as 0x82.
          if (C > 6.0f && (float)locGround < C - 6.0f)
          {
            locShadow = (int)C - 6;
            if (locShadow > 255)
              locShadow = 255;
          }
          int locGap = (int)(C - (float)locShadow + 0.5f);
          // The gap has to fit into the low five bits, which GetShadowAtSample takes out with a
          // mask of 31.
          if (locGap > 31)
            locGap = 31;
          aShadow[locIndex] = (uint8_t)locShadow;
          anOverride[locIndex] = (uint8_t)(0x80 | locGap);
          // The unrounded value travels on, so rounding doesn't add up along a shadow. A cell in
          // the other branch keeps its ground height here and so casts a shadow of its own.
          someCarried[locIndex] = C;
        }
        else
        {
          aShadow[locIndex] = locGround;
          anOverride[locIndex] = 0;
        }
      }
    }
  }
}

// Both maps are set or both are null, and GetShadowAtSample relies on this when it tests only one
// of them. Each path returns true; without maps the lookups simply report no shadow.
bool SYCO_Map::BuildShadowHeightMap()
{
  delete[] myShadowHeightMap;
  delete[] myOverrideShadowHeightMap;
  myShadowHeightMap = nullptr;
  myOverrideShadowHeightMap = nullptr;
  const int w = myHeightMapSize.x;
  const int h = myHeightMapSize.z;
  if (!myHeightMap || w <= 0 || h <= 0)
    return true;
  const size_t locCount = (size_t)w * h;
  myShadowHeightMap = new (std::nothrow) uint8_t[locCount];
  myOverrideShadowHeightMap = new (std::nothrow) uint8_t[locCount];
  float* f = new (std::nothrow) float[locCount];
  uint8_t* h8 = new (std::nothrow) uint8_t[locCount];
  if (!myShadowHeightMap || !myOverrideShadowHeightMap || !f || !h8)
  {
    delete[] f;
    delete[] h8;
    delete[] myShadowHeightMap;
    delete[] myOverrideShadowHeightMap;
    myShadowHeightMap = nullptr;
    myOverrideShadowHeightMap = nullptr;
    return true;
  }
  for (size_t i = 0; i < locCount; ++i)
  {
    // Heights are held in half units in one byte, so 50.3 becomes 100. The doubled height has to
    // stay below 256, which means terrain below 128 units.
    h8[i] = (uint8_t)(int)((float)myHeightMap[i] * HEIGHT_SCALE * 2.0f);
    f[i] = (float)h8[i];
  }
  memset(myOverrideShadowHeightMap, 0, locCount);
  memset(myShadowHeightMap, 0, locCount);
  // Only the first light casts shadows. Without lights the direction is straight down, which gives
  // a share of 0 and a rise of -6.
  const KC_Vector3f locDirection = myNumLights > 0 ? myLights[0].myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
  locSweepShadows(locSunSweep(locDirection), w, h, h8, f, myShadowHeightMap, myOverrideShadowHeightMap);
  delete[] f;
  delete[] h8;
  return true;
}

// The factor grows with the depth below the interpolated shadow surface: with the surface at 12, a
// position at 10 and a fade depth of 4 it is 0.5, and from 4 units down it is 1.
float SYCO_Map::GetShadowFactor(const KC_Vector3f& aPosition, float aFadeDepth) const
{
  if (!myShadowHeightMap || !(aFadeDepth > 0.0f))
    return 0.0f;
  // Written as a negated test so that NaN coordinates are turned away too. The far edge is
  // excluded because the interpolation also reads the next column and row.
  if (!(aPosition.x >= 0.0f && aPosition.x < (float)(myHeightMapSize.x - 1) * 3.0f && aPosition.z >= 0.0f &&
        aPosition.z < (float)(myHeightMapSize.z - 1) * 3.0f))
    return 0.0f;
  const float gx = aPosition.x / 3.0f;
  const float gz = aPosition.z / 3.0f;
  int c = (int)gx;
  int r = (int)gz;
  // A position just below the far edge may round onto it.
  if (c > myHeightMapSize.x - 2)
    c = myHeightMapSize.x - 2;
  if (r > myHeightMapSize.z - 2)
    r = myHeightMapSize.z - 2;
  const float ax = gx - (float)c;
  const float az = gz - (float)r;
  const int w = myHeightMapSize.x;
  const float A = myShadowHeightMap[(size_t)r * w + c];
  const float B = myShadowHeightMap[(size_t)r * w + c + 1];
  const float C = myShadowHeightMap[(size_t)(r + 1) * w + c];
  const float D = myShadowHeightMap[(size_t)(r + 1) * w + c + 1];
  float S;
  // The cell is split along the diagonal from A to D, and each half is the plane through its three
  // corners; on the diagonal both formulas agree. With A, B, C, D = 10, 14, 20, 30, ax = 0.5 and
  // az = 0.25, S is 10 + 2 + 4 = 16, or 8 world units after the halving below.
  if (az > ax)
    S = A + (D - C) * ax + (C - A) * az;
  else
    S = A + (B - A) * ax + (D - B) * az;
  S *= 0.5f;
  if (aPosition.y > S)
    return 0.0f;
  const float locFactor = (S - aPosition.y) / aFadeDepth;
  return locFactor < 1.0f ? locFactor : 1.0f;
}

float SYCO_Map::GetShadowAtSample(int aColumn, int aRow, bool aFlag) const
{
  if (!myShadowHeightMap || !myHeightMap)
    return 0.0f;
  aColumn = aColumn < 0 ? 0 : (aColumn > myHeightMapSize.x - 1 ? myHeightMapSize.x - 1 : aColumn);
  aRow = aRow < 0 ? 0 : (aRow > myHeightMapSize.z - 1 ? myHeightMapSize.z - 1 : aRow);
  const size_t locIndex = (size_t)aRow * myHeightMapSize.x + aColumn;
  const float S = (float)myShadowHeightMap[locIndex] * 0.5f;
  const float G = (float)myHeightMap[locIndex] * HEIGHT_SCALE + 0.1f;
  if (S > G)
    return aFlag ? 0.0f : 1.0f;
  if (aFlag)
    return 0.0f;
  const uint8_t o = myOverrideShadowHeightMap[locIndex];
  // The shadow height does not clear the ground here, but adding the stored gap, also in half
  // units, restores the carried height. With ground and S at 5 and an override of 0x82, 5.1 is
  // below 6 and the result is (4 + 1) / 9, about 0.56. An override of 0 can't pass, since S is not
  // above G at this point.
  if (G < (float)(o & 31) * 0.5f + S)
    return (float)((o >> 5) + 1) / 9.0f;
  return 0.0f;
}

// ---- Camera heights -------------------------------------------------------------------------

namespace
{
  // Each cell of the smooth map takes the maximum of its 2 x 2 block, once
  // towards the far corner and once back.
  void locSpreadMaxima(uint16_t* m, int N)
  {
    auto locMax4 = [](uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
      uint16_t locMax = a;
      if (b > locMax)
        locMax = b;
      if (c > locMax)
        locMax = c;
      if (d > locMax)
        locMax = d;
      return locMax;
    };
    // Working in place is correct only in these orders: each pass reads cells it has not yet
    // written, so a peak moves one cell per pass. Together they give an inner cell the maximum of
    // its 3 x 3 surroundings.
    for (int r = 0; r <= N - 2; ++r)
      for (int c = 0; c <= N - 2; ++c)
        m[r * N + c] = locMax4(m[r * N + c], m[r * N + c + 1], m[(r + 1) * N + c], m[(r + 1) * N + c + 1]);
    for (int r = N - 1; r >= 1; --r)
      for (int c = N - 1; c >= 1; --c)
        m[r * N + c] = locMax4(m[r * N + c], m[r * N + c - 1], m[(r - 1) * N + c], m[(r - 1) * N + c - 1]);
  }

  // Raising passes: a cell rises to the rounded mean of itself and its
  // three predecessors along the pass direction.
  void locRaiseSlopes(uint16_t* m, int N)
  {
    for (int k = 0; k < 6; ++k)
    {
      // p1 is the nearest predecessor. Adding 3 rounds the mean up: 100 after three cells of 200
      // gives 703 >> 2 = 175. The first two rounds also try the mean with p1 alone, so 0 after
      // 100, 0, 0 rises to 50 instead of 25. Cells are never lowered, and a mean of 16-bit values
      // still fits 16 bits.
      auto locRaise = [&](uint16_t& v, unsigned p1, unsigned p2, unsigned p3) {
        unsigned a = ((unsigned)v + p1 + p2 + p3 + 3) >> 2;
        if (k < 2)
        {
          const unsigned b = (p1 + v + 1) >> 1;
          if (b > a)
            a = b;
        }
        if (a > v)
          v = (uint16_t)a;
      };
      // Cells raised earlier in the same pass are read again as predecessors, so height runs on
      // along the line. Each direction skips its first three cells, which lack three predecessors.
      for (int r = 0; r < N; ++r)
        for (int c = 3; c <= N - 1; ++c)
          locRaise(m[r * N + c], m[r * N + c - 1], m[r * N + c - 2], m[r * N + c - 3]);
      for (int r = N - 1; r >= 0; --r)
        for (int c = N - 4; c >= 0; --c)
          locRaise(m[r * N + c], m[r * N + c + 1], m[r * N + c + 2], m[r * N + c + 3]);
      for (int r = 3; r <= N - 1; ++r)
        for (int c = 0; c < N; ++c)
          locRaise(m[r * N + c], m[(r - 1) * N + c], m[(r - 2) * N + c], m[(r - 3) * N + c]);
      for (int r = N - 4; r >= 0; --r)
        for (int c = N - 1; c >= 0; --c)
          locRaise(m[r * N + c], m[(r + 1) * N + c], m[(r + 2) * N + c], m[(r + 3) * N + c]);
    }
  }

  // The highest point of samples [x0, x1) x [z0, z1): the collision heights
  // and the GetY objects of the grid cell around the block's centre.
  unsigned locCameraBlockMaximum(const uint16_t* someHeights, int W, const SYCO_Map::GetYGrid& aGrid, unsigned x0,
                                 unsigned x1, unsigned z0, unsigned z1)
  {
    unsigned locMax = 0;
    for (unsigned z = z0; z < z1; ++z)
      for (unsigned x = x0; x < x1; ++x)
        if (someHeights[(size_t)z * W + x] > locMax)
          locMax = someHeights[(size_t)z * W + x];
    const SYCO_Map::GetYGrid::CellArray* locCell = nullptr;
    // Half the sum of the bounds times 3 units per sample gives the centre: samples 4 to 6 lead to
    // 15.
    aGrid.GetCell(KC_Vector3f((float)(x0 + x1) * 1.5f, 0.0f, (float)(z0 + z1) * 1.5f), locCell);
    if (!locCell || locCell->Count() == 0)
      return locMax;
    for (unsigned z = z0; z < z1; ++z)
    {
      for (unsigned x = x0; x < x1; ++x)
      {
        for (int i = 0; i < locCell->Count(); ++i)
        {
          float locHeight;
          if ((*locCell)[i]->GetHeight(KC_Vector3f(3.0f * (float)x, 1000.0f, 3.0f * (float)z), locHeight))
          {
            const float locScaled = locHeight * 512.0f;
            // A height of 20 becomes 10240. The negated test sends NaN and negative heights to 0,
            // and the upper limit keeps the value within the 16 bits of the map.
            const unsigned locValue = !(locScaled > 0.0f) ? 0 : (locScaled >= 65535.0f ? 65535 : (unsigned)locScaled);
            if (locValue > locMax)
              locMax = locValue;
          }
        }
      }
    }
    return locMax;
  }
}

void SYCO_Map::BuildCameraHeightMaps()
{
  delete[] myRawCameraHeightMap;
  delete[] mySmoothCameraHeightMap;
  myRawCameraHeightMap = nullptr;
  mySmoothCameraHeightMap = nullptr;
  // The size stays 0 until both buffers exist. GetCameraY tests nothing but this size before it
  // samples them, so it must not be set earlier.
  myCameraHeightMapSize = 0;
  // The collision heights and the GetY grid are read as they stand now, so both have to be filled
  // before this call, and a later change shows only after another one.
  const uint16_t* locHeights = GetCollisionHeightMap();
  const int W = myHeightMapSize.x;
  const int H = myHeightMapSize.z;
  const int N = W / 2;
  if (!locHeights || N < 4 || H / 2 != N)
    return;
  myRawCameraHeightMap = new (std::nothrow) uint16_t[(size_t)N * N];
  mySmoothCameraHeightMap = new (std::nothrow) uint16_t[(size_t)N * N];
  if (!myRawCameraHeightMap || !mySmoothCameraHeightMap)
  {
    delete[] myRawCameraHeightMap;
    delete[] mySmoothCameraHeightMap;
    myRawCameraHeightMap = nullptr;
    mySmoothCameraHeightMap = nullptr;
    return;
  }
  myCameraHeightMapSize = N;

  // The raw map: the maximum of each block of samples.
  unsigned z0 = 0;
  for (int r = 0; r < N; ++r)
  {
    // Each block starts where the last one ended, so no sample is left out. With 513 samples and
    // 256 blocks each block takes two, except the last, which runs from 510 to 513 and takes
    // three.
    const unsigned z1 = (unsigned)H * (unsigned)(r + 1) / (unsigned)N;
    unsigned x0 = 0;
    for (int c = 0; c < N; ++c)
    {
      const unsigned x1 = (unsigned)W * (unsigned)(c + 1) / (unsigned)N;
      myRawCameraHeightMap[r * N + c] = (uint16_t)locCameraBlockMaximum(locHeights, W, myGetYGrid, x0, x1, z0, z1);
      x0 = x1;
    }
    z0 = z1;
  }

  uint16_t* m = mySmoothCameraHeightMap;
  // Smoothing works on a copy because GetCameraY needs the raw heights as well. Peaks are widened
  // first, so the slopes are raised from the widened tops.
  memcpy(m, myRawCameraHeightMap, sizeof(uint16_t) * (size_t)N * N);
  locSpreadMaxima(m, N);
  locRaiseSlopes(m, N);
}

namespace
{
  // Bilinear sample of an N x N grid of 16-bit heights at cell coordinates
  // (17.15 fixed point, edges continued), in world units.
  float SampleBilinear(const uint16_t* someHeights, int N, float anX, float aZ)
  {
    float locX = anX * 32768.0f, locZ = aZ * 32768.0f;
    // The limits keep the cast to 32 bits in range; they lie 32768 cells away on either side.
    locX = locX < -1073741824.0f ? -1073741824.0f : (locX > 1073741824.0f ? 1073741824.0f : locX);
    locZ = locZ < -1073741824.0f ? -1073741824.0f : (locZ > 1073741824.0f ? 1073741824.0f : locZ);
    const int32_t fx = (int32_t)locX;
    const int32_t fz = (int32_t)locZ;
    // The shift splits off the whole cell and leaves the fraction: 2.25 becomes 73728, column 2
    // with a remainder of 8192, a quarter of 32768. Between heights of 100 and 200 that gives 125.
    int32_t c0 = fx >> 15, r0 = fz >> 15;
    const int64_t ax = fx - (c0 << 15);
    const int64_t az = fz - (r0 << 15);
    int32_t c1, r1;
    // Before the first cell both columns are 0, and from the last one on both are N - 1. The edge
    // height continues outwards and no index leaves the grid; rows follow the same rule.
    if (fx < 0)
      c0 = c1 = 0;
    else
    {
      c1 = c0 + 1;
      if (c0 >= N - 1)
        c0 = c1 = N - 1;
    }
    if (fz < 0)
      r0 = r1 = 0;
    else
    {
      r1 = r0 + 1;
      if (r0 >= N - 1)
        r0 = r1 = N - 1;
    }
    const int64_t w00 = ((32768 - ax) * (32768 - az)) >> 15;
    const int64_t w10 = (ax * (32768 - az)) >> 15;
    const int64_t w01 = ((32768 - ax) * az) >> 15;
    const int64_t w11 = (ax * az) >> 15;
    const int64_t locValue = (int64_t)someHeights[r0 * N + c0] * w00 + (int64_t)someHeights[r0 * N + c1] * w10 +
                             (int64_t)someHeights[r1 * N + c0] * w01 + (int64_t)someHeights[r1 * N + c1] * w11;
    return (float)(locValue >> 15) * SYCO_Map::HEIGHT_SCALE;
  }
}

// Blends between the local ground near the position and the smoothed map, depending on how high
// the camera is: low cameras follow the local ground, high ones the smoothed heights. Neither goes
// below the water level, which also stands in for both maps when they are missing.
float SYCO_Map::GetCameraY(float anX, float aZ, float aCameraY, float aBlendRange, float aGroundOffset) const
{
  const int N = myCameraHeightMapSize;
  float locHigh = myWaterLevel;
  float locLow = myWaterLevel;
  if (N > 0)
  {
    // s is the number of map cells per world unit, 256 / 1539 for a height map 513 wide. The scale
    // and offset then take world 0 to about 0.08 and world 1539 to about 255.08, which the sampler
    // holds at the last cell.
    const float s = (float)N / (3.0f * (float)myHeightMapSize.x);
    const float locScale = (1.0f - 1.0f / (float)N) * s;
    const float mx = locScale * anX + 0.5f * s;
    const float mz = locScale * aZ + 0.5f * s;
    const float locSmooth = SampleBilinear(mySmoothCameraHeightMap, N, mx, mz);
    const float locRaw = SampleBilinear(myRawCameraHeightMap, N, mx, mz);
    if (locSmooth > locHigh)
      locHigh = locSmooth;
    if (locRaw > locLow)
      locLow = locRaw;
  }
  float locLocal = GetInvisibleY(anX, aZ, true, true);
  // The corner probes lie one height sample away on both axes, and the highest of the five wins,
  // so a ridge just beside the position counts too.
  const float locOffsets[4][2] = {{-3.0f, -3.0f}, {3.0f, -3.0f}, {-3.0f, 3.0f}, {3.0f, 3.0f}};
  for (const auto& locOffset : locOffsets)
  {
    const float locY = GetInvisibleY(anX + locOffset[0], aZ + locOffset[1], false, false);
    if (locY > locLocal)
      locLocal = locY;
  }
  if (locLow > locLocal)
    locLocal = locLow;
  const float lo = locHigh < locLocal ? locHigh : locLocal;
  const float hi = locHigh > locLocal ? locHigh : locLocal;
  // With lo = 10, hi = 30, a blend range of 20, a ground offset of 2 and the camera at 31, t is 19
  // / 38 = 0.5. It is 0 at lo plus the offset and 1 at hi plus the range.
  const float locNumerator = (aCameraY - lo) - aGroundOffset;
  const float locDenominator = (hi + aBlendRange - lo) - aGroundOffset;
  float t;
  // When no height is left to blend over, t becomes a plain switch, which avoids dividing by zero
  // or by a negative span.
  if (locDenominator > 1e-6f)
    t = locNumerator / locDenominator;
  else
    t = locNumerator > 0.0f ? 1.0f : 0.0f;
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return locHigh * t + locLocal * (1.0f - t);
}
