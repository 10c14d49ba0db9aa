/*
 * Turns 16-bit height fields into per-cell records of altitude, slope and normal, and samples
 * those records, or plain mask bytes, between cells. One shared instance, made by Create, owns
 * both record maps and the noise generator, while the height fields stay their callers'. A field
 * is handed in through one of the two setters or taken from the open map, UpdateInfoMaps picks the
 * source, and UpdateInfoMap recomputes the cells whose corners changed. Mask generation reads the
 * maps as they stand, so UpdateInfoMaps has to run after a height change and before the next mask.
 */
#include "zavedmaskmaker.h"

#include "fractalnoise.h"
#include "groundbrush.h"
#include "kc_debug.h"
#include "zavedfacade.h"
#include "zavedrender.h"

#include <cmath>
#include <cstring>
#include <new>

ZavedMaskMaker* ZavedMaskMaker::ourInstance = nullptr;

namespace
{
  const int locInfoRecords = ZavedMaskMaker::INFO_MAP_SIDE * ZavedMaskMaker::INFO_MAP_SIDE;
  // The highest height sample in world units, just under 128; the divisor is the one UpdateInfoMap
  // applies to each corner.
  const float locMaxAltitude = 65535.0f / 512.0f;

  struct Point
  {
    float x, y, z;
  };

  // The normalised (p0 - p1) x (p0 - p2); straight up when it has no length.
  Point TriangleNormal(const Point& p0, const Point& p1, const Point& p2)
  {
    const Point a = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    const Point b = {p0.x - p2.x, p0.y - p2.y, p0.z - p2.z};
    // The corner order decides the sign: as ComputeRecord passes them, y comes out as the cell's
    // side squared, so the normal points up. Swapping two corners would turn it down and the cap
    // would then make every slope 90.
    Point n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float locLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(locLength > 0.0f))
      return Point{0.0f, 1.0f, 0.0f};
    return Point{n.x / locLength, n.y / locLength, n.z / locLength};
  }

  // Altitude, slope and normal of one cell from its four corners A, B, C, D.
  void ComputeRecord(MaskInfo& aRecord, const Point& a, const Point& b, const Point& c, const Point& d)
  {
    // The cell is split along its A-C diagonal. Both normals have length 1 before they are added,
    // so the two triangles weigh the same however steep they are.
    const Point n1 = TriangleNormal(a, b, c);
    const Point n2 = TriangleNormal(a, c, d);
    Point n = {n1.x + n2.x, n1.y + n2.y, n1.z + n2.z};
    const float locLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (locLength > 0.0f)
      n = Point{n.x / locLength, n.y / locLength, n.z / locLength};
    else
      n = Point{0.0f, 1.0f, 0.0f};
    const float locThird = 0.33333334f;
    // A and C belong to both triangles and count twice: a height of 6 at A alone gives 2, at B
    // alone 1.
    aRecord.altitude = ((a.y + b.y + c.y) * locThird + (a.y + c.y + d.y) * locThird) * 0.5f;
    if (aRecord.altitude > locMaxAltitude)
      aRecord.altitude = locMaxAltitude;
    // A normal's y may come out a hair above 1 after normalising: acos of it
    // would give NaN, so it is clamped first.
    const float locY = n.y > 1.0f ? 1.0f : (n.y < -1.0f ? -1.0f : n.y);
    // Radians to degrees: a normal y of 1 gives 0, flat ground, and 0.5 gives 60.
    aRecord.slope = std::acos(locY) * 57.29578f;
    if (aRecord.slope > 90.0f)
      aRecord.slope = 90.0f;
    aRecord.spare = 0.0f;
    aRecord.normalX = n.x;
    aRecord.normalY = n.y;
    aRecord.normalZ = n.z;
  }
}

ZavedMaskMaker::ZavedMaskMaker()
  : myPlayAreaInfoMap(nullptr), mySurroundInfoMap(nullptr), myNoise(nullptr), mySurroundHeights(nullptr),
    myPlayAreaHeights(nullptr), myGenerationCount(0)
{
}

ZavedMaskMaker::~ZavedMaskMaker()
{
  // The two height pointers are borrowed and must not be deleted here.
  delete[] myPlayAreaInfoMap;
  delete[] mySurroundInfoMap;
  delete myNoise;
}

bool ZavedMaskMaker::Init()
{
  // New records start dirty, so the first update computes each of them. A failure frees nothing
  // here: Create deletes the maker, and the destructor releases whatever was allocated.
  myNoise = new (std::nothrow) FractalNoise();
  myPlayAreaInfoMap = new (std::nothrow) MaskInfo[locInfoRecords];
  mySurroundInfoMap = new (std::nothrow) MaskInfo[locInfoRecords];
  if (!myNoise || !myPlayAreaInfoMap || !mySurroundInfoMap)
  {
    KC_ERROR("Failed to setup zaved mask maker system: no room for the terrain information maps");
    return false;
  }
  InitMaskNoise(*myNoise, 2, 7436, 0.15f, 2.0f);
  return true;
}

void ZavedMaskMaker::InitMaskNoise(FractalNoise& aNoise, int aDimensions, int aSeed, float anH, float aLacunarity)
{
  aNoise.InitNoise(aDimensions, aSeed);
  aNoise.myH = anH;
  aNoise.myLacunarity = aLacunarity;
  float f = 1.0f;
  for (int i = 0; i < FractalNoise::MAX_OCTAVES; ++i)
  {
    // With H = 0.15 and lacunarity 2 the weights run 1, 0.90, 0.81 and so on; a larger H fades the
    // fine octaves faster.
    aNoise.myExponents[i] = std::pow(f, -anH);
    f *= aLacunarity;
  }
}

bool ZavedMaskMaker::Create()
{
  if (ourInstance)
    return true;
  ZavedMaskMaker* locMaker = new (std::nothrow) ZavedMaskMaker();
  if (!locMaker || !locMaker->Init())
  {
    delete locMaker;
    return false;
  }
  // Set only after Init succeeded, so GetInstance cannot hand out a half-built maker.
  ourInstance = locMaker;
  return true;
}

void ZavedMaskMaker::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

void ZavedMaskMaker::SetSurroundHeights(const uint16_t* someHeights, int aSide)
{
  // Null passes with any side, since it only forgets the field. A wrong side leaves the earlier
  // field in use.
  if (someHeights && aSide != SURROUND_SAMPLES)
  {
    KC_ERROR("The surround heights were not taken: %d samples a side where %d are needed", aSide,
             (int)SURROUND_SAMPLES);
    return;
  }
  mySurroundHeights = someHeights;
}

void ZavedMaskMaker::SetPlayAreaHeights(const uint16_t* someHeights, int aSide)
{
  if (someHeights && aSide != PLAY_AREA_SAMPLES)
  {
    KC_ERROR("The play-area heights were not taken: %d samples a side where %d are needed", aSide,
             (int)PLAY_AREA_SAMPLES);
    return;
  }
  myPlayAreaHeights = someHeights;
}

bool ZavedMaskMaker::UpdateInfoMaps(bool aPlayAreaFlag, bool aSurroundFlag)
{
  if (aPlayAreaFlag)
  {
    const uint16_t* locHeights = myPlayAreaHeights;
    int w = PLAY_AREA_SAMPLES, h = PLAY_AREA_SAMPLES;
    // The facade is asked only when no field was handed in, so a handed-in field wins over the
    // open map.
    ZavedFacade* locFacade = !locHeights && ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    ZavedRender* locRender = locFacade ? locFacade->GetRenderer() : nullptr;
    if (!locHeights && locRender)
      locHeights = GroundBrush::GetHeights(locRender->GetWorld(), w, h);
    // Without heights the map keeps its old records and no error is raised; a square side other
    // than 513 is reported by UpdateInfoMap.
    if (locHeights && w == h)
      UpdateInfoMap(myPlayAreaInfoMap, locHeights, w, false, true);
  }
  if (aSurroundFlag && mySurroundHeights)
    UpdateInfoMap(mySurroundInfoMap, mySurroundHeights, SURROUND_SAMPLES, true, false);
  return true;
}

int ZavedMaskMaker::UpdateInfoMap(MaskInfo* anInfoMap, const uint16_t* someHeights, int aSide, bool aSurroundFlag,
                                  bool aMirroredFlag)
{
  // A surround cell steps over 3 samples, which makes the row 513 x 3 = 1539 samples long.
  const int s = aSurroundFlag ? 3 : 1;
  const int locStride = PLAY_AREA_SAMPLES * s;
  if (!anInfoMap || !someHeights || aSide != locStride)
  {
    KC_ERROR("The terrain information map was not updated: %s with %d samples a side where %d are needed",
             !anInfoMap ? "no map" : (!someHeights ? "no heights" : "heights"), aSide, locStride);
    return -1;
  }
  int locRecomputed = 0;
  for (int j = 0; j < INFO_MAP_SIDE; ++j)
  {
    const int r0 = j * s, r1 = r0 + s;
    for (int i = 0; i < INFO_MAP_SIDE; ++i)
    {
      // Mirrored cells count from the row's far end: in the play area cell 0 reads columns 512 and
      // 511, cell 511 reads 1 and 0.
      const int v = aMirroredFlag ? locStride - 1 - i * s : i * s;
      const int w = aMirroredFlag ? v - s : v + s;
      const uint16_t locCorners[4] = {someHeights[r0 * locStride + v], someHeights[r1 * locStride + v],
                                      someHeights[r1 * locStride + w], someHeights[r0 * locStride + w]};
      MaskInfo& r = anInfoMap[j * INFO_MAP_SIDE + i];
      // The dirty flag is needed besides the comparison: a new record caches four zeros, so ground
      // at height 0 would match and keep a zero normal.
      if (!r.dirty && std::memcmp(r.cachedHeights, locCorners, sizeof(locCorners)) == 0)
        continue;
      std::memcpy(r.cachedHeights, locCorners, sizeof(locCorners));
      r.dirty = 0;
      // Samples lie 3 world units apart, so a cell is 3 wide in the play area and 9 in the
      // surround. Only differences between corners reach the normal; the origin drops out.
      const float x0 = float((512 - i) * 3 * s), x1 = float((513 - i) * 3 * s);
      const float z0 = float(j * 3 * s), z1 = float((j + 1) * 3 * s);
      const Point a = {x0, locCorners[0] / 512.0f, z0}, b = {x0, locCorners[1] / 512.0f, z1};
      const Point c = {x1, locCorners[2] / 512.0f, z1}, d = {x1, locCorners[3] / 512.0f, z0};
      ComputeRecord(r, a, b, c, d);
      ++locRecomputed;
    }
  }
  return locRecomputed;
}

namespace
{
  void BilinearCorners(float anX, float aY, int aWidth, int aHeight, int& x0, int& x1, int& y0, int& y1, float& fx,
                       float& fy)
  {
    const float locX = anX > 0.0f ? anX : 0.0f, locY = aY > 0.0f ? aY : 0.0f;
    x0 = (int)locX;
    y0 = (int)locY;
    x0 = x0 < aWidth - 1 ? x0 : aWidth - 1;
    y0 = y0 < aHeight - 1 ? y0 : aHeight - 1;
    // Past the last column both corners are that column and the fraction stops mattering: width 4
    // at x = 3.6 gives x0 = x1 = 3.
    x1 = (int)(locX + 1.0f) < aWidth - 1 ? (int)(locX + 1.0f) : aWidth - 1;
    y1 = (int)(locY + 1.0f) < aHeight - 1 ? (int)(locY + 1.0f) : aHeight - 1;
    fx = locX - std::floor(locX);
    fy = locY - std::floor(locY);
  }

  float Blend(float a, float b, float c, float d, float fx, float fy)
  {
    return (a * (1.0f - fx) + b * fx) * (1.0f - fy) + (c * (1.0f - fx) + d * fx) * fy;
  }

  // 1 / sqrt(x) by the bit estimate and two Newton steps.
  float InverseSqrt(float x)
  {
    uint32_t locBits;
    std::memcpy(&locBits, &x, sizeof(locBits));
    // Halving the bits roughly halves the exponent, which gives the first guess; x = 4 ends near
    // 0.5. x must be above 0, which the caller checks.
    locBits = 0x5F3759DFu - (locBits >> 1);
    float y;
    std::memcpy(&y, &locBits, sizeof(y));
    y = y * (1.5f - 0.5f * x * y * y);
    y = y * (1.5f - 0.5f * x * y * y);
    return y;
  }
}

uint8_t ZavedMaskMaker::SampleMaskBilinear(float anX, float aY, const uint8_t* someBytes, int aStride, int aWidth,
                                           int aHeight)
{
  if (!someBytes || aWidth <= 0 || aHeight <= 0)
    return 0;
  int x0, x1, y0, y1;
  float fx, fy;
  BilinearCorners(anX, aY, aWidth, aHeight, x0, x1, y0, y1, fx, fy);
  const float v = Blend(someBytes[y0 * aStride + x0], someBytes[y0 * aStride + x1], someBytes[y1 * aStride + x0],
                        someBytes[y1 * aStride + x1], fx, fy);
  // The fraction is dropped, not rounded: halfway between 0 and 255 gives 127.
  return (uint8_t)(v >= 255.0f ? 255.0f : v);
}

MaskInfo ZavedMaskMaker::SampleInfoBilinear(float anX, float aY, const MaskInfo* someRecords, int aStride, int aWidth,
                                            int aHeight)
{
  MaskInfo locOut;
  if (!someRecords || aWidth <= 0 || aHeight <= 0)
    return locOut;
  int x0, x1, y0, y1;
  float fx, fy;
  BilinearCorners(anX, aY, aWidth, aHeight, x0, x1, y0, y1, fx, fy);
  const MaskInfo& a = someRecords[y0 * aStride + x0];
  const MaskInfo& b = someRecords[y0 * aStride + x1];
  const MaskInfo& c = someRecords[y1 * aStride + x0];
  const MaskInfo& d = someRecords[y1 * aStride + x1];
  locOut.altitude = Blend(a.altitude, b.altitude, c.altitude, d.altitude, fx, fy);
  locOut.slope = Blend(a.slope, b.slope, c.slope, d.slope, fx, fy);
  locOut.spare = Blend(a.spare, b.spare, c.spare, d.spare, fx, fy);
  locOut.normalX = Blend(a.normalX, b.normalX, c.normalX, d.normalX, fx, fy);
  locOut.normalY = Blend(a.normalY, b.normalY, c.normalY, d.normalY, fx, fy);
  locOut.normalZ = Blend(a.normalZ, b.normalZ, c.normalZ, d.normalZ, fx, fy);
  const float locLength2 =
    locOut.normalX * locOut.normalX + locOut.normalY * locOut.normalY + locOut.normalZ * locOut.normalZ;
  // A blend of unit normals is shorter than 1, about 0.71 halfway between two at right angles, and
  // would weaken the direction rule. Opposite normals can cancel to 0 and are left so.
  if (locLength2 > 0.0f)
  {
    const float k = InverseSqrt(locLength2);
    locOut.normalX *= k;
    locOut.normalY *= k;
    locOut.normalZ *= k;
  }
  locOut.dirty = 0;
  return locOut;
}
