/*
 * Builds patches of height offsets and works them into the map's height samples over several timed
 * steps. A crater borrows the offsets of a brush scaled from an image, while an object wreck
 * rasterises the object against the ground and owns its offsets and texture mask. Finished patches
 * are shared through a cache keyed by name, which holds no reference of its own. AddWreckMap
 * queues a patch, UpdateWreckMaps then applies its steps to the visible and the collision heights,
 * and myGetYOffsetMap keeps the total offset per sample. That total limits later wrecks and is
 * what GetWreckDepth reads.
 */
#include "syco_wreckmap.h"

#include "syco_map.h"
#include "zavo_getyobject.h"

#include "kc_debug.h"
#include "kc_hashmap.h"
#include "kc_image.h"
#include "ki_time.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
  KC_HashMap<KC_String, SYCO_WreckMap*>& locCache()
  {
    // A function-local static is built on the first call, so the cache exists even if it is used
    // while other globals are still being initialised.
    static KC_HashMap<KC_String, SYCO_WreckMap*> locMap;
    return locMap;
  }

  int locClamp(int aValue, int aMin, int aMax) { return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue); }

  // A hit comes back with an added reference, so the caller must release it just like a newly
  // created map.
  SYCO_WreckMap* locFindCached(const char* aName)
  {
    SYCO_WreckMap* locMap = nullptr;
    if (locCache().Find(KC_String(aName), locMap) && locMap)
    {
      locMap->AddRef();
      return locMap;
    }
    return nullptr;
  }

  // The console variables of the object-wreck build (the 3D layer registers
  // them); their defaults stand while no one changes them.
  struct ObjectWreckSettings
  {
    // The two texture values act on the mask and the two GetY values on the offsets. All four are
    // added into the margin in BuildObjectWreck, so raising one also widens the sampled window.
    int myTextureExpands = 1;
    int myTextureBlurs = 2;
    int myGetYModelBlurs = 0;
    int myGetYModelExpands = 0;
    bool myDebugWriteMapsToDisk = false;
  };
  ObjectWreckSettings ourObjectWreckSettings;
}

// The first reference belongs to the creator. The cached flag starts false, so a map whose build
// fails can be deleted without touching the cache.
SYCO_WreckMap::SYCO_WreckMap(Type aType, const char* aName)
  : myFlags(0),
    myStepCount(0),
    myLastStepTime(0.0f),
    myAccumulation(nullptr),
    myMaxNegativeOffsetAfterDeform(0),
    myRefCount(1),
    myType(aType),
    myName(aName ? aName : ""),
    myColumn(0),
    myRow(0),
    myWidth(0),
    myHeight(0),
    myOffsets(nullptr),
    myMask(nullptr),
    myBrush(nullptr),
    myMaxOffset(0),
    myFlatFlag(false),
    myCachedFlag(false)
{
  memset(myBlockFlags, 0, sizeof(myBlockFlags));
}

SYCO_WreckMap::~SYCO_WreckMap()
{
  // A map with a brush points into the brush's offset array, so it gives back its reference and
  // must not delete the array itself.
  if (myBrush)
    myBrush->Release();
  else
    delete[] myOffsets;
  delete[] myMask;
  delete[] myAccumulation;
}

// Adds no reference, so being cached does not keep a map alive. The factories call it only after a
// successful build.
void SYCO_WreckMap::StoreInCache()
{
  locCache()[myName] = this;
  myCachedFlag = true;
}

void SYCO_WreckMap::Release()
{
  KC_ASSERT(myRefCount > 0);
  if (--myRefCount > 0)
    return;
  // The entry has to go before the object does, otherwise the next lookup by this name would
  // return a dangling pointer.
  if (myCachedFlag)
    locCache().Remove(myName);
  delete this;
}

int SYCO_WreckMap::GetNumCached()
{
  return locCache().Count();
}

// Takes map coordinates. Samples outside the patch give 0, the same as no change: a patch at
// column 10 with width 4 answers for columns 10 to 13.
int SYCO_WreckMap::GetOffsetAt(int aColumn, int aRow) const
{
  const int x = aColumn - myColumn;
  const int z = aRow - myRow;
  if (!myOffsets || x < 0 || z < 0 || x >= myWidth || z >= myHeight)
    return 0;
  return myOffsets[z * myWidth + x];
}

int SYCO_WreckMap::GetMaskAt(int aColumn, int aRow) const
{
  const int x = aColumn - myColumn;
  const int z = aRow - myRow;
  // Craters have no mask, so they end up here and return 0.
  if (!myMask || x < 0 || z < 0 || x >= myWidth || z >= myHeight)
    return 0;
  return myMask[z * myWidth + x];
}

// Makes a patch that carries only a mask: its offsets are all zero and it is marked flat. It is
// not cached, and the caller owns the single reference. aMask must hold aWidth * aHeight bytes and
// someBlockFlags, if given, NUM_BLOCKS bytes.
SYCO_WreckMap* SYCO_WreckMap::CreateForMask(int aColumn, int aRow, int aWidth, int aHeight, const uint8_t* aMask,
                                            const uint8_t* someBlockFlags)
{
  if (aWidth <= 0 || aHeight <= 0)
    return nullptr;
  SYCO_WreckMap* locMap = new (std::nothrow) SYCO_WreckMap(TYPE_OBJECT_WRECK, "mask");
  if (!locMap)
    return nullptr;
  locMap->myColumn = aColumn;
  locMap->myRow = aRow;
  locMap->myWidth = aWidth;
  locMap->myHeight = aHeight;
  const size_t locCount = (size_t)aWidth * (size_t)aHeight;
  locMap->myMask = new (std::nothrow) uint8_t[locCount];
  locMap->myOffsets = new (std::nothrow) int8_t[locCount];
  if (!locMap->myMask || !locMap->myOffsets)
  {
    // The destructor copes with one array missing, since both pointers start as null.
    delete locMap;
    return nullptr;
  }
  memcpy(locMap->myMask, aMask, locCount);
  memset(locMap->myOffsets, 0, locCount);
  locMap->myFlatFlag = true;
  if (someBlockFlags)
    memcpy(locMap->myBlockFlags, someBlockFlags, NUM_BLOCKS);
  return locMap;
}

// ---- Explosion brushes ----------------------------------------------------------------

SYCO_WreckMap* SYCO_WreckMap::GetExplosionBrush(float aRadius, int aBrushIndex)
{
  KC_String locName;
  // The radius enters the name with one decimal, so radii of 10.01 and 10.04 share the brush built
  // for whichever came first.
  locName.Format("expl_rad(%.1f)_brush(%d)", aRadius, aBrushIndex);
  if (SYCO_WreckMap* locCached = locFindCached(locName))
    return locCached;
  SYCO_WreckMap* locMap = new (std::nothrow) SYCO_WreckMap(TYPE_EXPLOSION_BRUSH, locName);
  if (!locMap)
    return nullptr;
  if (!locMap->BuildBrush(aRadius, aBrushIndex))
  {
    delete locMap;
    return nullptr;
  }
  locMap->StoreInCache();
  return locMap;
}

bool SYCO_WreckMap::BuildBrush(float aRadius, int aBrushIndex)
{
  // Samples lie 3 world units apart, so this is the diameter in samples, rounded down. A radius of
  // 10 gives 20 / 3 = 6, and a radius below 1.5 gives 0 and no brush.
  const int locSize = (int)(float)(int)(2.0f * aRadius) / 3;
  if (locSize <= 0)
    return false;
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  const KC_Image* locGetY = locGameMap ? locGameMap->GetExplosionBrushGetY(aBrushIndex) : nullptr;
  if (!locGetY)
  {
    KC_ERROR("SYCO_WreckMap: no explosion brush %d to build a crater of radius %.1f from", aBrushIndex, aRadius);
    return false;
  }
  KC_ASSERT_TEXT(locGetY->GetChannels() == 1, "getYMap->GetChannels() == 1");
  KC_ASSERT_TEXT(locGetY->GetWidth() == locGetY->GetHeight(), "getYMap->GetWidth() == getYMap->GetHeight()");
  // The loop below reads one byte per sample, which only fits a single-channel image.
  if (locGetY->GetChannels() != 1)
    return false;
  KC_Image* locScaled = locGetY->CreateResizedImage((unsigned)locSize, (unsigned)locSize, true, false);
  if (!locScaled)
    return false;
  myWidth = (int)locScaled->GetWidth();
  myHeight = (int)locScaled->GetHeight();
  const size_t locCount = (size_t)myWidth * (size_t)myHeight;
  myOffsets = new (std::nothrow) int8_t[locCount];
  if (!myOffsets)
  {
    delete locScaled;
    return false;
  }
  // Craters under a radius of 30 become shallower in proportion: a radius of 15 halves the
  // offsets, and from 30 on they are used in full.
  const float locScale = aRadius / 30.0f < 1.0f ? aRadius / 30.0f : 1.0f;
  const unsigned char* locPixels = locScaled->GetData();
  int locHigh = 0;
  int locLow = 0;
  for (size_t i = 0; i < locCount; ++i)
  {
    // Pixel value 128 means no change. At scale 0.5 a pixel of 28 becomes -100 and then -50, and
    // the cast drops fractions toward zero.
    const int o = (int)((float)locClamp((int)locPixels[i] - 128, -128, 127) * locScale);
    myOffsets[i] = (int8_t)o;
    locHigh = o > locHigh ? o : locHigh;
    locLow = o < locLow ? o : locLow;
  }
  delete locScaled;
  // Offsets that stay within -7..7 count as flat, and AddWreckMap turns flat maps away.
  myFlatFlag = locHigh < 8 && locLow > -8;
  // Stores the largest offset in either direction, held to the same 126 that bounds the totals in
  // myGetYOffsetMap.
  myMaxOffset = locClamp(locHigh > -locLow ? locHigh : -locLow, 0, 126);
  return true;
}

SYCO_WreckMap* SYCO_WreckMap::GetExplosion(float aRadius, int aBrushIndex, const KC_Vector3f& aPosition,
                                           SYCO_WreckMap* aBrush)
{
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  if (!locGameMap || !aBrush)
    return nullptr;
  // The patch is placed by its low corner, so the radius is taken off to centre the crater on the
  // position.
  const KC_Vector3f locCorner(aPosition.x - aRadius, aPosition.y, aPosition.z - aRadius);
  int c = 0;
  int r = 0;
  if (!locGameMap->WorldToSample(locCorner, c, r))
    return nullptr;
  const SYCO_Map::SizeI locSize = locGameMap->GetHeightMapSize();
  // Craters reaching the last samples of the map are refused rather than cut. On a map 513 samples
  // wide, a brush of 6 may start at column 505 at the latest.
  if (c + aBrush->myWidth >= locSize.x - 1 || r + aBrush->myHeight >= locSize.z - 1)
    return nullptr;
  KC_String locName;
  // The position enters as a sample, so two equal explosions that start in the same sample share
  // one map.
  locName.Format("expl_rad(%.1f)_brush(%d)_pos(%d,%d)", aRadius, aBrushIndex, c, r);
  if (SYCO_WreckMap* locCached = locFindCached(locName))
    return locCached;
  SYCO_WreckMap* locMap = new (std::nothrow) SYCO_WreckMap(TYPE_EXPLOSION, locName);
  if (!locMap)
    return nullptr;
  // The offsets are shared and not copied, so the brush must live at least as long as this map.
  // The destructor gives the reference back.
  aBrush->AddRef();
  locMap->myBrush = aBrush;
  locMap->myColumn = c;
  locMap->myRow = r;
  locMap->myWidth = aBrush->myWidth;
  locMap->myHeight = aBrush->myHeight;
  locMap->myOffsets = aBrush->myOffsets;
  locMap->myMaxOffset = aBrush->myMaxOffset;
  locMap->myFlatFlag = aBrush->myFlatFlag;
  locMap->StoreInCache();
  return locMap;
}

// ---- Object wrecks ---------------------------------------------------------------------

SYCO_WreckMap* SYCO_WreckMap::FindObjectWreck(const char* aModelName, const KC_Vector3f& aPosition)
{
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  if (!locGameMap || !aModelName)
    return nullptr;
  int c = 0;
  int r = 0;
  locGameMap->WorldToSample(aPosition, c, r);
  KC_String locName;
  // GetObjectWreck stores its maps under the same format, and the two must stay identical or
  // finished wrecks would not be found again.
  locName.Format("%s_pos(%d,%d)", aModelName, c, r);
  SYCO_WreckMap* locMap = locFindCached(locName);
  if (locMap)
    KC_ASSERT_TEXT(locMap->myType == TYPE_OBJECT_WRECK, "wreckMap->myType == TYPE_OBJECT_WRECK");
  return locMap;
}

SYCO_WreckMap* SYCO_WreckMap::GetObjectWreck(const ZAVO_GetYObject* anObject, const char* aModelName,
                                             const KC_Vector3f& aPosition)
{
  if (!anObject || !aModelName)
    return nullptr;
  // A hit already carries a reference for the caller, the same as the new map returned at the end.
  if (SYCO_WreckMap* locCached = FindObjectWreck(aModelName, aPosition))
    return locCached;
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  if (!locGameMap)
    return nullptr;
  int c = 0;
  int r = 0;
  locGameMap->WorldToSample(aPosition, c, r);
  KC_String locName;
  locName.Format("%s_pos(%d,%d)", aModelName, c, r);
  SYCO_WreckMap* locMap = new (std::nothrow) SYCO_WreckMap(TYPE_OBJECT_WRECK, locName);
  if (!locMap)
    return nullptr;
  if (!locMap->BuildObjectWreck(anObject))
  {
    delete locMap;
    return nullptr;
  }
  locMap->StoreInCache();
  return locMap;
}

// The sample window of an object wreck on the height map: its corner, size
// and margin, and the box of the samples the object covers.
struct SYCO_WreckMap::ObjectWreckGrid
{
  // Position of the window on the map. Adding it turns window coordinates into map samples.
  int myColumn0, myRow0;
  int myWidth, myHeight;
  int myMargin;
  int myMapWidth, myMapHeight;
  // Inclusive and relative to the window, not to the map. A myMaxX of -1 means that no sample was
  // covered.
  int myMinX, myMinZ, myMaxX, myMaxZ;
};

namespace
{
  // The offsets grown and blurred as set, then the texture mask: 255 where
  // the object stands above the ground, grown and blurred too. Null: no memory.
  KC_Image* locSmoothAndMask(KC_Image& anImage, const ObjectWreckSettings& s)
  {
    // 127 is the value the image was filled with, so growing treats it as empty and spreads the
    // covered samples into it.
    const unsigned char locKey127 = 127;
    if (s.myGetYModelExpands > 0)
      anImage.GrowColorKey(true, &locKey127, -1, -1, -1, -1, s.myGetYModelExpands, false);
    if (s.myGetYModelBlurs > 0)
      anImage.Blur(s.myGetYModelBlurs);
    KC_Image* locMask = KC_Image::CreateImage(anImage);
    if (!locMask)
      return nullptr;
    unsigned char* locMaskPixels = locMask->GetData();
    const int locCount = (int)anImage.GetWidth() * (int)anImage.GetHeight();
    // A sample that passes the 0.1 height test holds at least 128: a height of 0.11 gives 127 + 1.
    // The comparison with 127 therefore catches thin parts too.
    for (int i = 0; i < locCount; ++i)
      locMaskPixels[i] = anImage.GetData()[i] > 127 ? 255 : 0;
    const unsigned char locKey0 = 0;
    if (s.myTextureExpands > 0)
      locMask->GrowColorKey(true, &locKey0, -1, -1, -1, -1, s.myTextureExpands, false);
    // Blurring comes after growing, so the soft edge is laid around the widened shape instead of
    // eating into the object.
    if (s.myTextureBlurs > 0)
      locMask->Blur(s.myTextureBlurs);
    return locMask;
  }
}

// The height of the object over the ground per sample, 127 + 127 * (h / 8)
// where it stands above it; the box of those samples. False: it covers none.
bool SYCO_WreckMap::RasteriseObject(const ZAVO_GetYObject& anObject, const SYCO_Map& aGameMap,
                                    unsigned char* somePixels, ObjectWreckGrid& g)
{
  const int w = g.myWidth;
  // The box starts inside out, so the first covered sample sets all four sides.
  g.myMinX = w;
  g.myMinZ = g.myHeight;
  g.myMaxX = -1;
  g.myMaxZ = -1;
  for (int z = 0; z < g.myHeight; ++z)
    for (int x = 0; x < w; ++x)
    {
      const float wx = 3.0f * (float)(g.myColumn0 + x);
      const float wz = 3.0f * (float)(g.myRow0 + z);
      KC_Vector3f locHit;
      // Probes straight up through the sample from y 0 to 1000. Where nothing is hit the pixel
      // keeps its fill value.
      if (!anObject.IntersectSegment(KC_Vector3f(wx, 0.0f, wz), KC_Vector3f(wx, 1000.0f, wz), locHit))
        continue;
      // Asks for the collision ground without objects, because the object itself could otherwise
      // be taken for the ground and its height would cancel out.
      const float locGround = aGameMap.GetInvisibleY(wx, wz, false, false);
      if (locHit.y - locGround <= 0.1f)
        continue;
      float I = (locHit.y - locGround) / 8.0f;
      I = I < -1.0f ? -1.0f : (I > 1.0f ? 1.0f : I);
      // A height of 4 gives I = 0.5 and a pixel of 127 + 63 = 190. From 8 upward the value stays
      // at 254.
      somePixels[z * w + x] = (unsigned char)(127 + (int)(127.0f * I));
      g.myMinX = x < g.myMinX ? x : g.myMinX;
      g.myMinZ = z < g.myMinZ ? z : g.myMinZ;
      g.myMaxX = x > g.myMaxX ? x : g.myMaxX;
      g.myMaxZ = z > g.myMaxZ ? z : g.myMaxZ;
    }
  return g.myMaxX >= 0;
}

// The blocks the wreck changes, reaching a margin beyond each sample.
void SYCO_WreckMap::MarkObjectWreckBlocks(const ObjectWreckGrid& g, const unsigned char* somePixels,
                                          const unsigned char* someMaskPixels)
{
  const int w = g.myWidth;
  const int a = g.myMargin;
  for (int z = 0; z < g.myHeight; ++z)
    for (int x = 0; x < w; ++x)
    {
      if (somePixels[z * w + x] <= 2 && someMaskPixels[z * w + x] <= 2)
        continue;
      const int K = g.myColumn0 + x;
      const int L = g.myRow0 + z;
      // Tests the sample itself and the points one margin away along each axis, held to the map,
      // so a change close to a block border also marks the neighbouring block.
      const int locPoints[5][2] = {{K, L},
                                   {K + a < g.myMapWidth ? K + a : g.myMapWidth, L},
                                   {K - a > 0 ? K - a : 0, L},
                                   {K, L + a < g.myMapHeight ? L + a : g.myMapHeight},
                                   {K, L - a > 0 ? L - a : 0}};
      for (const auto& p : locPoints)
      {
        // A coordinate equal to the map size can fall just past the last block, so the index is
        // held to 7. The flags form an 8 by 8 grid stored row by row.
        const int bx = p[0] / BLOCK_SAMPLES < 7 ? p[0] / BLOCK_SAMPLES : 7;
        const int bz = p[1] / BLOCK_SAMPLES < 7 ? p[1] / BLOCK_SAMPLES : 7;
        myBlockFlags[bz * 8 + bx] = 1;
      }
    }
}

// Shrinks the wreck to what was hit, grown by the margin, and copies its
// offsets and mask. False: no memory for them.
bool SYCO_WreckMap::CropObjectWreck(const ObjectWreckGrid& g, const unsigned char* somePixels,
                                    const unsigned char* someMaskPixels)
{
  const int w = g.myWidth;
  const int h = g.myHeight;
  const int a = g.myMargin;
  // Growing and blurring carry values beyond the covered box, so it is widened by the margin and
  // then held to the window. With a margin of 4, covered columns 5 to 9 become 1 to 13, a width of
  // 13.
  const int x0 = locClamp(g.myMinX - a, 0, w - 1);
  const int z0 = locClamp(g.myMinZ - a, 0, h - 1);
  const int x1 = locClamp(g.myMaxX + a, 0, w - 1);
  const int z1 = locClamp(g.myMaxZ + a, 0, h - 1);
  myColumn = g.myColumn0 + x0;
  myRow = g.myRow0 + z0;
  myWidth = x1 - x0 + 1;
  myHeight = z1 - z0 + 1;
  const size_t locCount = (size_t)myWidth * (size_t)myHeight;
  myOffsets = new (std::nothrow) int8_t[locCount];
  myMask = new (std::nothrow) uint8_t[locCount];
  // If either allocation failed nothing is copied and the result is false. The caller then deletes
  // the map, and the destructor frees whichever array exists.
  if (myOffsets && myMask)
    for (int z = 0; z < myHeight; ++z)
      for (int x = 0; x < myWidth; ++x)
      {
        const int locSource = (z0 + z) * w + x0 + x;
        // Converts from pixel to signed offset, so the 190 of an object 4 units high becomes 62.
        myOffsets[z * myWidth + x] = (int8_t)locClamp((int)somePixels[locSource] - 128, -128, 127);
        myMask[z * myWidth + x] = someMaskPixels[locSource];
      }
  return myOffsets && myMask;
}

bool SYCO_WreckMap::BuildObjectWreck(const ZAVO_GetYObject* anObject)
{
  // GetObjectWreck has already checked that the instance exists.
  SYCO_Map* locGameMap = SYCO_Map::GetInstance();
  const ObjectWreckSettings& s = ourObjectWreckSettings;
  const SYCO_Map::SizeI locSize = locGameMap->GetHeightMapSize();
  ObjectWreckGrid g;
  // Wide enough for the growing and blurring steps plus one sample. With the default settings it
  // is 1 + 2 + 0 + 0 + 1 = 4.
  g.myMargin = s.myTextureExpands + s.myTextureBlurs + s.myGetYModelBlurs + s.myGetYModelExpands + 1;
  g.myMapWidth = locSize.x;
  g.myMapHeight = locSize.z;
  const int a = g.myMargin;
  KC_Vector3f locMin, locMax;
  anObject->GetBoundingBox(locMin, locMax);
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  locGameMap->WorldToSample(locMin, c0, r0);
  locGameMap->WorldToSample(locMax, c1, r1);
  c0 = locClamp(c0 - a, 0, locSize.x);
  r0 = locClamp(r0 - a, 0, locSize.z);
  c1 = locClamp(c1 + a, 0, locSize.x);
  r1 = locClamp(r1 + a, 0, locSize.z);
  g.myColumn0 = c0;
  g.myRow0 = r0;
  g.myWidth = c1 - c0 + 1;
  g.myHeight = r1 - r0 + 1;
  if (g.myWidth <= 0 || g.myHeight <= 0)
    return false;
  KC_Image* locImage = KC_Image::CreateImage(8, (unsigned)g.myWidth, (unsigned)g.myHeight);
  if (!locImage)
    return false;
  // Must happen before rasterising, since only covered samples are written and the later steps
  // recognise the rest by this value.
  locImage->Fill(127);
  if (!RasteriseObject(*anObject, *locGameMap, locImage->GetData(), g))
  {
    delete locImage;
    return false;
  }
  // Changes the offset image in place, so the marking and cropping below work on the smoothed
  // offsets.
  KC_Image* locMask = locSmoothAndMask(*locImage, s);
  if (!locMask)
  {
    delete locImage;
    return false;
  }
  MarkObjectWreckBlocks(g, locImage->GetData(), locMask->GetData());
  const bool locCopied = CropObjectWreck(g, locImage->GetData(), locMask->GetData());
  if (s.myDebugWriteMapsToDisk)
  {
    KC_String locPath;
    locPath.Format("temp/%s.tga", myName.GetString());
    locImage->Save(locPath);
    locPath.Format("temp/%s_tex.tga", myName.GetString());
    locMask->Save(locPath);
  }
  delete locImage;
  delete locMask;
  // Object wrecks take a fixed limit, whereas a brush measures its own.
  myMaxOffset = OBJECT_WRECK_MAX_OFFSET;
  // A patch of a single sample is rejected like a failed build, and GetObjectWreck deletes it.
  return locCopied && (myWidth > 1 || myHeight > 1);
}

// ---- Deformation on the map ---------------------------------------------------------------

bool SYCO_Map::AddWreckMap(SYCO_WreckMap* aWreckMap)
{
  // A wreck can be active only once. A second add would put its steps into the ground twice and
  // take another reference.
  if (!aWreckMap || aWreckMap->IsFlat() || myActiveWreckMaps.Find(aWreckMap) >= 0)
    return false;
  const size_t locCount = (size_t)aWreckMap->GetWidth() * (size_t)aWreckMap->GetHeight();
  // Allocated before the lists are touched, so running out of memory leaves nothing to undo.
  int8_t* locAccumulation = new (std::nothrow) int8_t[locCount];
  if (!locAccumulation)
  {
    KC_ERROR("SYCO_Map::AddWreckMap(): no memory for the deformation of '%s'", aWreckMap->GetName());
    return false;
  }
  memset(locAccumulation, 0, locCount);
  if (!myActiveWreckMaps.Add(aWreckMap) || !myAnimatingWreckMaps.Add(aWreckMap))
  {
    // The first Add may have succeeded and the second failed, so the active list is cleaned up
    // again.
    myActiveWreckMaps.RemoveItem(aWreckMap);
    delete[] locAccumulation;
    return false;
  }
  // One reference covers both lists, and FreeWreckMapsAndBrushes gives it back through the active
  // list only.
  aWreckMap->AddRef();
  aWreckMap->myLastStepTime = 0.0f;
  delete[] aWreckMap->myAccumulation;
  aWreckMap->myAccumulation = locAccumulation;
  return true;
}

void SYCO_Map::ApplyWreckStep(SYCO_WreckMap* aWreckMap, int aStep, uint16_t* someHeights, bool anAccumulateFlag)
{
  if (!someHeights || !myRigidMap || !myGetYOffsetMap)
    return;
  // The lowest height a wreck may dig to, 1.5 units above the water, in height steps of 512 per
  // unit. Water at 10 gives 11.5 * 512 = 5888.
  const int locWaterFloor = (int)((myWaterLevel + 1.5f) * 512.0f);
  const int c0 = aWreckMap->GetColumn();
  const int r0 = aWreckMap->GetRow();
  const int w = aWreckMap->GetWidth();
  const int h = aWreckMap->GetHeight();
  const int8_t* locOffsets = aWreckMap->GetOffsets();
  for (int z = 0; z < h; ++z)
  {
    const int r = r0 + z;
    if (r < 0 || r >= myHeightMapSize.z)
      continue;
    for (int x = 0; x < w; ++x)
    {
      const int c = c0 + x;
      if (c < 0 || c >= myHeightMapSize.x)
        continue;
      const int o = locOffsets[z * w + x];
      // Cuts the offset into slices of at most 16 per step. An offset of -40 yields -16, -16, -8
      // and then 0, which adds up to -40, and positive offsets mirror this. A full -128 takes 8
      // steps.
      int d = o <= 0 ? locClamp(o + 16 * aStep, -16, 0) : locClamp(o - 16 * aStep, 0, 16);
      if (d == 0)
        continue;
      int L = aWreckMap->GetMaxOffset();
      // The rigid maps are coarser than the heights. With a shift of 2, samples 0 to 3 share one
      // cell in each direction.
      const size_t locRigidIndex = myRigidMapShift >= 0 && myRigidMapSize.x > 0
                                     ? (size_t)(r >> myRigidMapShift) * (size_t)myRigidMapSize.x + (size_t)(c >> myRigidMapShift)
                                     : 0;
      const bool locRigidInside = (c >> myRigidMapShift) < myRigidMapSize.x && (r >> myRigidMapShift) < myRigidMapSize.z;
      const int locRigid = myGroundRigidFlag ? 126 : (locRigidInside ? myRigidMap[locRigidIndex] : 0);
      // The main rigid value holds back explosions only, while the secondary map below limits
      // object wrecks as well. A maximum of 100 with values of 60 and 10 leaves an explosion 30.
      if (locRigid != 0 && aWreckMap->GetType() == SYCO_WreckMap::TYPE_EXPLOSION)
        L -= locRigid;
      if (mySecondaryRigidMap && locRigidInside)
        L -= mySecondaryRigidMap[locRigidIndex];
      L = locClamp(L, 0, 126);
      const size_t locIndex = (size_t)r * (size_t)myHeightMapSize.x + (size_t)c;
      const int g = myGetYOffsetMap[locIndex];
      // Shortens the slice until the total offset of the sample stays within -L..L. With L = 30, a
      // total of -20 and a slice of -16, the slice ends at -10. This keeps overlapping wrecks from
      // digging ever deeper.
      while (d != 0 && (g + d > L || g + d < -L))
        d += d > 0 ? -1 : 1;
      if (d == 0)
        continue;
      const int locSample = someHeights[locIndex];
      // A sample whose result would lie below the water floor keeps its height, and nothing is
      // accumulated for it. One offset unit is 32 height steps, so a full slice of 16 moves the
      // ground by 512 steps, or one unit.
      if (locSample + 32 * d >= locWaterFloor)
      {
        if (anAccumulateFlag && aWreckMap->myAccumulation)
          aWreckMap->myAccumulation[z * w + x] = (int8_t)(aWreckMap->myAccumulation[z * w + x] + d);
        // Held to the 16-bit range, since a wrapped value would turn a peak into a pit.
        someHeights[locIndex] = (uint16_t)locClamp(locSample + 32 * d, 0, 65535);
      }
    }
  }
  ZAVO_HierarchicalHeightMap& locHierarchy =
    someHeights == myHeightMap ? myHierarchicalHeightMap : myInvisibleHierarchicalHeightMap;
  // The hierarchy has to follow the samples it was built from, otherwise segment tests would still
  // hit the old ground.
  locHierarchy.Update(c0, r0, c0 + w, r0 + h);
}

void SYCO_Map::UpdateWreckMaps()
{
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = 0; i < myAnimatingWreckMaps.Count(); ++i)
  {
    SYCO_WreckMap* locMap = myAnimatingWreckMaps[i];
    // Each wreck keeps its own clock, so it takes at most one step per call and waits at least 0.1
    // between steps.
    if ((locMap->myFlags & SYCO_WreckMap::FLAG_DEFORMATION_FINISHED) || locNow - locMap->myLastStepTime < 0.1f)
      continue;
    const int k = locMap->myStepCount;
    // Both passes must see the same totals in myGetYOffsetMap. That is why only the second one
    // accumulates, and the sums are added to the totals after both are done.
    ApplyWreckStep(locMap, k, myHeightMap, false);
    if (myInvisibleHeightMap)
      ApplyWreckStep(locMap, k, myInvisibleHeightMap, true);
    const int w = locMap->GetWidth();
    const int h = locMap->GetHeight();
    if (locMap->myAccumulation && myGetYOffsetMap)
      for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
        {
          const int c = locMap->GetColumn() + x;
          const int r = locMap->GetRow() + z;
          if (c < 0 || r < 0 || c >= myHeightMapSize.x || r >= myHeightMapSize.z)
            continue;
          const size_t locIndex = (size_t)r * (size_t)myHeightMapSize.x + (size_t)c;
          myGetYOffsetMap[locIndex] =
            (int8_t)locClamp(myGetYOffsetMap[locIndex] + locMap->myAccumulation[z * w + x], -126, 126);
          // Cleared so that the next step adds only its own change to the totals.
          locMap->myAccumulation[z * w + x] = 0;
        }
    locMap->myLastStepTime = locNow;
    myLastWreckStepTime = locNow;
    if (++locMap->myStepCount < SYCO_WreckMap::NUM_STEPS)
      continue;
    // No more steps follow, so the buffer can go. The map itself stays referenced by the active
    // list.
    delete[] locMap->myAccumulation;
    locMap->myAccumulation = nullptr;
    locMap->myFlags |= SYCO_WreckMap::FLAG_DEFORMATION_FINISHED;
    if (locMap->GetType() == SYCO_WreckMap::TYPE_EXPLOSION && myGetYOffsetMap)
    {
      // Starts at 0, so a crater that left no sample below its original height reports 0.
      int locLowest = 0;
      for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
        {
          const int c = locMap->GetColumn() + x;
          const int r = locMap->GetRow() + z;
          if (c >= 0 && r >= 0 && c < myHeightMapSize.x && r < myHeightMapSize.z)
          {
            const int g = myGetYOffsetMap[(size_t)r * (size_t)myHeightMapSize.x + (size_t)c];
            locLowest = g < locLowest ? g : locLowest;
          }
        }
      locMap->myMaxNegativeOffsetAfterDeform = locLowest;
    }
    myLastWreckFinishTime = locNow;
    ++myLastWreckFinishFrame;
    // Another entry may now sit at this index, so the counter steps back to visit it in the same
    // call.
    myAnimatingWreckMaps.RemoveAtIndex(i);
    --i;
  }
}

bool SYCO_Map::GetWreckDepth(const SYCO_WreckMap* aWreckMap, const KC_Vector3f& aPosition, float aRadius,
                             float& anOutDepth) const
{
  int c = 0;
  int r = 0;
  if (!aWreckMap || !myGetYOffsetMap || !WorldToSample(aPosition, c, r))
    return false;
  // Half the width of the search window in samples, at least 1. A radius of 10 gives 3 and a
  // radius of 2 gives 1.
  const int a = (int)(aRadius / 3.0f) > 1 ? (int)(aRadius / 3.0f) : 1;
  int x0 = c - a > 0 ? c - a : 0;
  int z0 = r - a > 0 ? r - a : 0;
  int x1 = c + a;
  int z1 = r + a;
  // Cuts the window down to the patch and the map. The upper ends are exclusive, and an empty
  // overlap returns false without writing the depth.
  x0 = x0 > aWreckMap->GetColumn() ? x0 : aWreckMap->GetColumn();
  z0 = z0 > aWreckMap->GetRow() ? z0 : aWreckMap->GetRow();
  x1 = x1 < aWreckMap->GetColumn() + aWreckMap->GetWidth() ? x1 : aWreckMap->GetColumn() + aWreckMap->GetWidth();
  z1 = z1 < aWreckMap->GetRow() + aWreckMap->GetHeight() ? z1 : aWreckMap->GetRow() + aWreckMap->GetHeight();
  x1 = x1 < myHeightMapSize.x ? x1 : myHeightMapSize.x;
  z1 = z1 < myHeightMapSize.z ? z1 : myHeightMapSize.z;
  if (x0 >= x1 || z0 >= z1)
    return false;
  // Only lowered ground counts, as raised samples cannot push the minimum above 0.
  int m = 0;
  for (int z = z0; z < z1; ++z)
    for (int x = x0; x < x1; ++x)
    {
      const int g = myGetYOffsetMap[(size_t)z * (size_t)myHeightMapSize.x + (size_t)x];
      m = g < m ? g : m;
    }
  // An offset of 128 stands for 8 units, so a lowest total of -64 gives a depth of 4. This matches
  // the 32 of 512 height steps per offset unit in ApplyWreckStep.
  anOutDepth = -(float)m / 128.0f * 8.0f;
  return true;
}

void SYCO_Map::FreeWreckMapsAndBrushes()
{
  // Gives back the references taken in AddWreckMap. A map that someone else still holds survives
  // this, and the others leave the cache as they are deleted.
  for (SYCO_WreckMap* locMap : myActiveWreckMaps)
    locMap->Release();
  myActiveWreckMaps.RemoveAll();
  // Holds no references of its own, so it is only emptied, which must happen before
  // UpdateWreckMaps runs again.
  myAnimatingWreckMaps.RemoveAll();
  for (SYCO_WreckMap* locMap : myPrebuiltWreckMaps)
    locMap->Release();
  myPrebuiltWreckMaps.RemoveAll();
  for (KC_Image* locImage : myNukeDarkeningBrushes_NormalsAndAtten)
    delete locImage;
  myNukeDarkeningBrushes_NormalsAndAtten.RemoveAll();
  for (KC_Image* locImage : myNukeDarkeningBrushes_GetYOffsets)
    delete locImage;
  myNukeDarkeningBrushes_GetYOffsets.RemoveAll();
  myNukeDarkeningBrushes_AtlasUVs.RemoveAll();
  myAtlasUVDefinitionSize = SizeI{0, 0};
  for (HitEffect* locEffect : myHitEffects)
  {
    // Entries belong to their effect and are deleted first, while the list that leads to them
    // still exists.
    for (HitEffectEntry* locEntry : locEffect->myEntries)
      delete locEntry;
    delete locEffect;
  }
  myHitEffects.RemoveAll();
  myMaterials.RemoveAll();
  delete[] myMaterialMap;
  // With the pointer null and the lists empty, a second call finds nothing left to free.
  myMaterialMap = nullptr;
}
