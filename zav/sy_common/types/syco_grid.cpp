#include "syco_grid.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kf_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
  const uint32_t locNoSurface = 0xABBAABBAu;

  uint32_t Tag(const char* aText)
  {
    return ((uint32_t)(uint8_t)aText[0] << 24) | ((uint32_t)(uint8_t)aText[1] << 16) |
           ((uint32_t)(uint8_t)aText[2] << 8) | (uint32_t)(uint8_t)aText[3];
  }

  // Big-endian reads over the file's memory image, each checked against the
  // end of the chunk being read.
  struct Cursor
  {
    const uint8_t* myData;
    uint32_t myPos;
    uint32_t myEnd;

    bool Has(uint32_t aCount) const { return myEnd >= myPos && myEnd - myPos >= aCount; }
    bool ReadU32(uint32_t& aValue)
    {
      if (!Has(4))
        return false;
      const uint8_t* p = myData + myPos;
      aValue = ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
      myPos += 4;
      return true;
    }
    bool ReadU16(uint16_t& aValue)
    {
      if (!Has(2))
        return false;
      aValue = (uint16_t)((myData[myPos] << 8) | myData[myPos + 1]);
      myPos += 2;
      return true;
    }
    bool ReadFloat(float& aValue)
    {
      uint32_t locBits;
      if (!ReadU32(locBits))
        return false;
      memcpy(&aValue, &locBits, sizeof(aValue));
      return true;
    }
  };

  struct Quad
  {
    uint16_t myVertices[4];
    uint32_t mySurface;
  };

  struct GridPoint
  {
    float x, y, z;  // scaled: x and z in grid steps, y in 1/512 units
    int gx, gz;
  };

  bool IsSurfaceName(const char* aName)
  {
    static const char* const locNames[] = {"impassable", "default", "wood", "black", "city"};
    for (const char* locName : locNames)
      if (KC_StrCmpNoCase(aName, locName) == 0)
        return true;
    return false;
  }

  void WriteHeight(uint16_t* someHeights, int aWidth, int aDepth, float anX, float aY, float aZ)
  {
    const int gx = (int)(anX + 0.5f);
    const int gz = (int)(aZ + 0.5f);
    if (gx < 0 || gx >= aWidth || gz < 0 || gz >= aDepth)
      return;
    const float locHeight = aY < 0.0f ? 0.0f : (aY > 65535.0f ? 65535.0f : aY);
    someHeights[gz * aWidth + gx] = (uint16_t)(int)locHeight;
  }
}

// ---- One rotation -------------------------------------------------------------

SYCO_Grid::RotatedRep::RotatedRep()
  : myHeights(nullptr), myOccupancy(nullptr), myOccupancyGridSize{0, 0}, myHeightmapGridSize{0, 0},
    myExtents(0.0f, 0.0f, 0.0f)
{
}

SYCO_Grid::RotatedRep::~RotatedRep()
{
  Free();
}

void SYCO_Grid::RotatedRep::Free()
{
  delete[] myHeights;
  delete[] myOccupancy;
  myHeights = nullptr;
  myOccupancy = nullptr;
  myOccupancyGridSize = Size{0, 0};
  myHeightmapGridSize = Size{0, 0};
}

bool SYCO_Grid::RotatedRep::Init(const char* aPath)
{
  Free();
  KF_File locFile;
  if (!aPath || !locFile.Open(aPath, KF_File::OPEN_READ | KF_File::OPEN_SWAP_BYTES))
  {
    KC_ERROR("SYCO_Grid::RotatedRep::Init(): could not open grid file '%s'", aPath ? aPath : "");
    return false;
  }
  Cursor locCursor{locFile.GetBuffer(), 0, locFile.GetSize()};
  uint32_t locForm = 0, locFormSize = 0, locKind = 0;
  if (!locCursor.ReadU32(locForm) || !locCursor.ReadU32(locFormSize) || !locCursor.ReadU32(locKind) ||
      locForm != Tag("FORM") || locKind != Tag("LWO2"))
  {
    KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' is no LWO2 object", aPath);
    return false;
  }

  KC_GrowingArray<KC_Vector3f> locPoints(512, 512, false);
  KC_GrowingArray<Quad> locQuads(512, 512, false);
  char locTags[MAX_TAGS][128];
  int locNumTags = 0;
  KC_Vector3f locMin(0.0f, 0.0f, 0.0f), locMax(0.0f, 0.0f, 0.0f);

  while (locCursor.Has(8))
  {
    uint32_t locId = 0, locSize = 0;
    locCursor.ReadU32(locId);
    locCursor.ReadU32(locSize);
    if (!locCursor.Has(locSize))
    {
      KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s': chunk of %u bytes at %u passes the end", aPath,
               locSize, locCursor.myPos - 8);
      return false;
    }
    Cursor locChunk{locCursor.myData, locCursor.myPos, locCursor.myPos + locSize};
    locCursor.myPos += locSize + (locSize & 1);
    if (locCursor.myPos > locCursor.myEnd)
      locCursor.myPos = locCursor.myEnd;

    if (locId == Tag("PNTS"))
    {
      const uint32_t locCount = locSize / 12;
      for (uint32_t i = 0; i < locCount; ++i)
      {
        KC_Vector3f p;
        locChunk.ReadFloat(p.x);
        locChunk.ReadFloat(p.y);
        locChunk.ReadFloat(p.z);
        // A coordinate that is not a number would become a grid index.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        {
          KC_ERROR("footprint object has a point with a coordinate that is not a finite number");
          return false;
        }
        if (locPoints.Count() == 0)
          locMin = locMax = p;
        for (int k = 0; k < 3; ++k)
        {
          locMin[k] = fminf(locMin[k], p[k]);
          locMax[k] = fmaxf(locMax[k], p[k]);
        }
        if (!locPoints.Add(p))
          return false;
      }
    }
    else if (locId == Tag("TAGS"))
    {
      while (locChunk.Has(1))
      {
        const char* locName = (const char*)locChunk.myData + locChunk.myPos;
        uint32_t locLength = 0;
        while (locChunk.myPos + locLength < locChunk.myEnd && locName[locLength])
          ++locLength;
        if (locChunk.myPos + locLength >= locChunk.myEnd)
        {
          KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has an unterminated tag", aPath);
          return false;
        }
        if (locNumTags >= MAX_TAGS || locLength > 127)
        {
          KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has more than %d tags or a tag longer than 127 "
                   "characters",
                   aPath, (int)MAX_TAGS);
          return false;
        }
        memcpy(locTags[locNumTags], locName, locLength);
        locTags[locNumTags][locLength] = 0;
        ++locNumTags;
        const uint32_t locStored = (locLength + 1 + 1) & ~1u;
        locChunk.myPos = locChunk.myPos + locStored > locChunk.myEnd ? locChunk.myEnd : locChunk.myPos + locStored;
      }
    }
    else if (locId == Tag("POLS"))
    {
      uint32_t locType = 0;
      if (!locChunk.ReadU32(locType) || locType != Tag("FACE"))
        continue;
      while (locChunk.Has(2))
      {
        uint16_t locCount = 0;
        locChunk.ReadU16(locCount);
        if ((locCount & 0x3FF) != 4)
        {
          KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has a polygon of %d corners, only quads are allowed",
                   aPath, locCount & 0x3FF);
          return false;
        }
        Quad locQuad;
        locQuad.mySurface = locNoSurface;
        for (int k = 0; k < 4; ++k)
        {
          if (!locChunk.ReadU16(locQuad.myVertices[k]))
          {
            KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has a truncated polygon", aPath);
            return false;
          }
        }
        if (!locQuads.Add(locQuad))
          return false;
      }
    }
    else if (locId == Tag("PTAG"))
    {
      uint32_t locType = 0;
      locChunk.ReadU32(locType);
      while (locChunk.Has(4))
      {
        uint16_t locPolygon = 0, locTag = 0;
        locChunk.ReadU16(locPolygon);
        locChunk.ReadU16(locTag);
        if (locPolygon >= locQuads.Count())
        {
          KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' tags polygon %d of %d", aPath, locPolygon,
                   locQuads.Count());
          return false;
        }
        locQuads[locPolygon].mySurface = locTag;
      }
    }
  }

  for (int i = 0; i < locQuads.Count(); ++i)
  {
    for (int k = 0; k < 4; ++k)
    {
      if (locQuads[i].myVertices[k] >= locPoints.Count())
      {
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s': polygon %d names point %d of %d", aPath, i,
                 locQuads[i].myVertices[k], locPoints.Count());
        return false;
      }
    }
  }

  myHeightmapGridSize.x = (int)((locMax.x - locMin.x) * 0.33333334f + 0.5f) + 1;
  myHeightmapGridSize.z = (int)((locMax.z - locMin.z) * 0.33333334f + 0.5f) + 1;
  if (locPoints.Count() == 0 || myHeightmapGridSize.x <= 0 || myHeightmapGridSize.z <= 0 ||
      myHeightmapGridSize.x > 4096 || myHeightmapGridSize.z > 4096)
  {
    KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has no usable height grid", aPath);
    myHeightmapGridSize = Size{0, 0};
    return false;
  }
  const int w = myHeightmapGridSize.x;
  const int d = myHeightmapGridSize.z;

  KC_GrowingArray<GridPoint> locGridPoints(locPoints.Count(), 512, false);
  for (int i = 0; i < locPoints.Count(); ++i)
  {
    GridPoint p;
    p.x = (locPoints[i].x - locMin.x) * 0.33333334f;
    p.y = (locPoints[i].y - locMin.y) * 512.0f;
    p.z = (locPoints[i].z - locMin.z) * 0.33333334f;
    p.gx = (int)(p.x + 0.5f);
    p.gz = (int)(p.z + 0.5f);
    KC_ASSERT_TEXT(p.gx >= 0 && p.gx < w && p.gz >= 0 && p.gz < d,
                   "intVerts[i].x >= 0 && intVerts[i].x < myHeightmapGridSize.x && intVerts[i].z >= 0 && "
                   "intVerts[i].z < myHeightmapGridSize.z");
    locGridPoints.Add(p);
  }

  myHeights = new (std::nothrow) uint16_t[(size_t)w * d];
  if (!myHeights)
    return false;
  memset(myHeights, 0, sizeof(uint16_t) * (size_t)w * d);
  for (int i = 0; i < locGridPoints.Count(); ++i)
    WriteHeight(myHeights, w, d, locGridPoints[i].x, locGridPoints[i].y, locGridPoints[i].z);

  // Large quads get extra samples at their edge midpoints and centre.
  for (int i = 0; i < locQuads.Count(); ++i)
  {
    const GridPoint* v[4];
    for (int k = 0; k < 4; ++k)
      v[k] = &locGridPoints[locQuads[i].myVertices[k]];
    if (abs(v[0]->gx - v[1]->gx) <= 1 && abs(v[0]->gz - v[1]->gz) <= 1)
      continue;
    float locCentre[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k)
    {
      const GridPoint* a = v[k];
      const GridPoint* b = v[(k + 1) & 3];
      const float mx = (a->x + b->x) * 0.5f, my = (a->y + b->y) * 0.5f, mz = (a->z + b->z) * 0.5f;
      WriteHeight(myHeights, w, d, mx, my, mz);
      locCentre[0] += mx * 0.25f;
      locCentre[1] += my * 0.25f;
      locCentre[2] += mz * 0.25f;
    }
    WriteHeight(myHeights, w, d, locCentre[0], locCentre[1], locCentre[2]);
  }

  myOccupancyGridSize = Size{w - 1, d - 1};
  if (myOccupancyGridSize.x <= 0 || myOccupancyGridSize.z <= 0)
  {
    KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has an empty occupancy grid", aPath);
    return false;
  }
  const int ow = myOccupancyGridSize.x;
  const int od = myOccupancyGridSize.z;
  myOccupancy = new (std::nothrow) uint8_t[(size_t)ow * od];
  if (!myOccupancy)
    return false;
  memset(myOccupancy, OCCUPANCY_FREE, (size_t)ow * od);

  for (int i = 0; i < locNumTags; ++i)
  {
    if (!IsSurfaceName(locTags[i]))
      KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has a bad surface name '%s'!", aPath, locTags[i]);
  }
  // The tag index of each marking surface: the first of the first four tags
  // with its name, or 4.
  static const char* const locMarking[3] = {"impassable", "wood", "city"};
  uint32_t locMarkingTags[3];
  for (int m = 0; m < 3; ++m)
  {
    locMarkingTags[m] = 4;
    for (int i = 0; i < locNumTags && i < 4; ++i)
    {
      if (KC_StrCmpNoCase(locTags[i], locMarking[m]) == 0)
      {
        locMarkingTags[m] = (uint32_t)i;
        break;
      }
    }
  }
  for (int i = 0; i < locQuads.Count(); ++i)
  {
    int locValue = -1;
    for (int m = 0; m < 3 && locValue < 0; ++m)
      if (locQuads[i].mySurface == locMarkingTags[m])
        locValue = m;
    if (locValue < 0)
      continue;
    int x0 = ow - 1, z0 = od - 1, x1 = 0, z1 = 0;
    for (int k = 0; k < 4; ++k)
    {
      const GridPoint& p = locGridPoints[locQuads[i].myVertices[k]];
      x0 = p.gx < x0 ? p.gx : x0;
      z0 = p.gz < z0 ? p.gz : z0;
      x1 = p.gx > x1 ? p.gx : x1;
      z1 = p.gz > z1 ? p.gz : z1;
    }
    x0 = x0 < 0 ? 0 : x0;
    z0 = z0 < 0 ? 0 : z0;
    x1 = x1 > ow ? ow : x1;
    z1 = z1 > od ? od : z1;
    for (int z = z0; z < z1; ++z)
      for (int x = x0; x < x1; ++x)
        myOccupancy[z * ow + x] = (uint8_t)locValue;
  }

  uint16_t locHighest = 0;
  for (int i = 0; i < w * d; ++i)
    locHighest = myHeights[i] > locHighest ? myHeights[i] : locHighest;
  myExtents.Set((float)ow * 3.0f, (float)locHighest / 512.0f, (float)od * 3.0f);
  return true;
}

bool SYCO_Grid::RotatedRep::InitRotated(const RotatedRep& aSource)
{
  Free();
  const int sw = aSource.myHeightmapGridSize.x, sd = aSource.myHeightmapGridSize.z;
  const int sow = aSource.myOccupancyGridSize.x, sod = aSource.myOccupancyGridSize.z;
  myHeightmapGridSize = Size{sd, sw};
  myOccupancyGridSize = Size{sod, sow};
  myExtents.Set(aSource.myExtents.z, aSource.myExtents.y, aSource.myExtents.x);
  myHeights = new (std::nothrow) uint16_t[(size_t)sw * sd];
  myOccupancy = new (std::nothrow) uint8_t[(size_t)sow * sod];
  if (!myHeights || !myOccupancy)
  {
    Free();
    return false;
  }
  // Cell (x, z) of the source goes to (depth - 1 - z, x) of the target.
  for (int z = 0; z < sd; ++z)
  {
    for (int x = 0; x < sw; ++x)
    {
      const int locSource = z * sw + x;
      const int locTarget = x * sd + (sd - 1 - z);
      KC_ASSERT(locSource >= 0 && locSource < sw * sd);
      KC_ASSERT(locTarget >= 0 && locTarget < sw * sd);
      myHeights[locTarget] = aSource.myHeights[locSource];
    }
  }
  for (int z = 0; z < sod; ++z)
  {
    for (int x = 0; x < sow; ++x)
    {
      const int locSource = z * sow + x;
      const int locTarget = x * sod + (sod - 1 - z);
      KC_ASSERT(locSource >= 0 && locSource < sow * sod);
      KC_ASSERT(locTarget >= 0 && locTarget < sow * sod);
      myOccupancy[locTarget] = aSource.myOccupancy[locSource];
    }
  }
  return true;
}

// ---- The grid -------------------------------------------------------------------

SYCO_Grid::SYCO_Grid() {}

SYCO_Grid::~SYCO_Grid() {}

SYCO_Grid* SYCO_Grid::Create(const char* aPath)
{
  SYCO_Grid* locGrid = new (std::nothrow) SYCO_Grid();
  if (!locGrid)
    return nullptr;
  if (!locGrid->Init(aPath))
  {
    delete locGrid;
    return nullptr;
  }
  return locGrid;
}

bool SYCO_Grid::Init(const char* aPath)
{
  if (!myReps[0].Init(aPath))
    return false;
  for (int i = 1; i < 4; ++i)
    if (!myReps[i].InitRotated(myReps[i - 1]))
      return false;
  return true;
}

int SYCO_Grid::AngleToQuadrant(float anAngle)
{
  const float locTwoPi = 6.28318530717959f;
  const float locPi = 3.14159265358979f;
  if (!std::isfinite(anAngle))
    return 0;
  while (anAngle < 0.0f)
    anAngle += locTwoPi;
  while (anAngle > locTwoPi)
    anAngle -= locTwoPi;
  if (anAngle <= locPi * 0.25f)
    return 0;
  if (anAngle <= locPi * 0.75f)
    return 3;
  if (anAngle <= locPi * 1.25f)
    return 2;
  if (anAngle <= locPi * 1.75f)
    return 1;
  return 0;
}

bool SYCO_Grid::HasWood() const
{
  const RotatedRep& r = myReps[0];
  for (int i = 0; i < r.myOccupancyGridSize.x * r.myOccupancyGridSize.z; ++i)
    if (r.myOccupancy[i] == OCCUPANCY_WOOD)
      return true;
  return false;
}
