/*
 * Builds the height grid and the occupancy grid of a building's footprint from a LightWave object,
 * in four quarter turns. The first rotation is read from the file: points are shifted to their
 * minimum and scaled to grid steps of 3 units, heights are written at grid points, and quads with
 * marking surfaces fill the cells between them. The other three rotations are made by turning the
 * previous one, so the file is read once. Cells lie between points, so the occupancy grid is one
 * smaller than the height grid in each direction.
 */
#include "syco_grid.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kf_lwoobject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
  // Surface value of a quad without a tag. It lies far from the values 0 to 4 that MarkOccupancy
  // compares with, so such quads mark no cells.
  const uint32_t locNoSurface = 0xABBAABBAu;

  struct Quad
  {
    uint16_t myVertices[4];
    uint32_t mySurface;
  };

  // The float position keeps the precision needed for edge midpoints, while gx and gz give the
  // nearest grid point for marking cells.
  struct GridPoint
  {
    float x, y, z;  // scaled: x and z in grid steps, y in 1/512 units
    int gx, gz;
  };

  // Case does not matter. Of the accepted names, "default" and "black" are valid but mark no
  // cells.
  bool IsSurfaceName(const char* aName)
  {
    static const char* const locNames[] = {"impassable", "default", "wood", "black", "city"};
    for (const char* locName : locNames)
      if (KC_StrCmpNoCase(aName, locName) == 0)
        return true;
    return false;
  }

  // Rounds to the nearest grid point, so x = 2.4 goes to column 2 and x = 2.6 to column 3; samples
  // off the grid are dropped. Heights are limited to 16 bits: 2.5 units are stored as 1280, and
  // nothing above 65535, just under 128 units, can be kept. A later sample replaces an earlier one
  // at the same point.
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

// Also resets the sizes, so loops over a freed rotation run zero times. A second call finds null
// pointers and changes nothing.
void SYCO_Grid::RotatedRep::Free()
{
  delete[] myHeights;
  delete[] myOccupancy;
  myHeights = nullptr;
  myOccupancy = nullptr;
  myOccupancyGridSize = Size{0, 0};
  myHeightmapGridSize = Size{0, 0};
}

namespace
{
  // What the footprint object holds: its points, its quads with the tag
  // index of their surface, the surface tags and the points' bounds.
  struct FootprintObject
  {
    FootprintObject() : myPoints(512, 512, false), myQuads(512, 512, false), myNumTags(0), myMin(0.0f, 0.0f, 0.0f),
                        myMax(0.0f, 0.0f, 0.0f)
    {
    }
    KC_GrowingArray<KC_Vector3f> myPoints;
    KC_GrowingArray<Quad> myQuads;
    char myTags[SYCO_Grid::MAX_TAGS][128];
    int myNumTags;
    KC_Vector3f myMin, myMax;
  };

  bool TakePoints(const KF_LwoPointList& somePoints, FootprintObject& anObject)
  {
    for (int i = 0; i < somePoints.myCount; ++i)
    {
      const float* locPosition = somePoints.myPoints[i].myPosition;
      const KC_Vector3f p(locPosition[0], locPosition[1], locPosition[2]);
      // A coordinate that is not a number would become a grid index.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      {
        KC_ERROR("footprint object has a point with a coordinate that is not a finite number");
        return false;
      }
      // The first point sets both bounds; starting from the constructor's zeros would wrongly pull
      // the origin into the box.
      if (anObject.myPoints.Count() == 0)
        anObject.myMin = anObject.myMax = p;
      for (int k = 0; k < 3; ++k)
      {
        anObject.myMin[k] = fminf(anObject.myMin[k], p[k]);
        anObject.myMax[k] = fmaxf(anObject.myMax[k], p[k]);
      }
      if (!anObject.myPoints.Add(p))
        return false;
    }
    return true;
  }

  // Tags are kept in file order without gaps, a null one as an empty string, because the quads
  // refer to them by index.
  bool TakeTags(const KF_LwoTagList& someTags, const char* aPath, FootprintObject& anObject)
  {
    for (int i = 0; i < someTags.myCount; ++i)
    {
      const char* locName = someTags.myTags[i] ? someTags.myTags[i] : "";
      const size_t locLength = strlen(locName);
      // 127 characters plus the terminator just fill a 128-byte entry.
      if (anObject.myNumTags >= SYCO_Grid::MAX_TAGS || locLength > 127)
      {
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has more than %d tags or a tag longer than 127 "
                 "characters",
                 aPath, (int)SYCO_Grid::MAX_TAGS);
        return false;
      }
      memcpy(anObject.myTags[anObject.myNumTags], locName, locLength + 1);
      ++anObject.myNumTags;
    }
    return true;
  }

  bool TakeQuads(const KF_LwoPolygonList& somePolygons, const char* aPath, FootprintObject& anObject)
  {
    for (int i = 0; i < somePolygons.myCount; ++i)
    {
      const KF_LwoPolygon& locPolygon = somePolygons.myPolygons[i];
      if (locPolygon.myNrOfVertices != 4)
      {
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has a polygon of %d corners, only quads are allowed",
                 aPath, locPolygon.myNrOfVertices);
        return false;
      }
      Quad locQuad;
      // The raw reading gives 2-byte indices and -1 for an untagged polygon.
      for (int k = 0; k < 4; ++k)
        locQuad.myVertices[k] = (uint16_t)locPolygon.myVertices[k].myIndex;
      locQuad.mySurface = locPolygon.mySurfaceTag < 0 ? locNoSurface : (uint32_t)locPolygon.mySurfaceTag;
      if (!anObject.myQuads.Add(locQuad))
        return false;
    }
    return true;
  }

  // Later steps use corner numbers as indices into the grid points without checking them, so a
  // quad that names a point beyond the list must be refused here.
  bool CheckQuadCorners(const char* aPath, const FootprintObject& anObject)
  {
    for (int i = 0; i < anObject.myQuads.Count(); ++i)
    {
      for (int k = 0; k < 4; ++k)
      {
        if (anObject.myQuads[i].myVertices[k] >= anObject.myPoints.Count())
        {
          KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s': polygon %d names point %d of %d", aPath, i,
                   anObject.myQuads[i].myVertices[k], anObject.myPoints.Count());
          return false;
        }
      }
    }
    return true;
  }

  // The object's geometry as the file stores it (the LightWave reader's raw
  // reading), held to the grid's rules.
  bool ReadFootprintObject(const char* aPath, FootprintObject& anObject)
  {
    int locFailPos = -1;
    KF_LwoObject* locObject = aPath ? KF_LoadLwoObject(aPath, nullptr, &locFailPos, KF_LWO_READ_RAW) : nullptr;
    if (!locObject)
    {
      if (!aPath || locFailPos == 0)
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): could not open grid file '%s'", aPath ? aPath : "");
      else if (locFailPos == 12)
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' is no LWO2 object", aPath);
      else
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' could not be read (stopped at %d)", aPath,
                 locFailPos);
      return false;
    }
    // Geometry comes from the first layer alone, while the tags belong to the whole object.
    const KF_LwoLayer* locLayer = locObject->myLayers;
    // The checks stop at the first failure, and the corners come last because they need both the
    // points and the quads. The loaded object is freed afterwards on either outcome.
    const bool locOk = TakePoints(locLayer->myPoints, anObject) && TakeTags(locObject->myTags, aPath, anObject) &&
                       TakeQuads(locLayer->myPolygons, aPath, anObject) && CheckQuadCorners(aPath, anObject);
    KF_FreeLwoObject(locObject);
    return locOk;
  }

  // The points in grid steps, each with the grid cell it falls in.
  void MakeGridPoints(const FootprintObject& anObject, int aWidth, int aDepth, KC_GrowingArray<GridPoint>& anOut)
  {
    for (int i = 0; i < anObject.myPoints.Count(); ++i)
    {
      GridPoint p;
      // The lowest corner of the bounds becomes the origin. With a minimum x of -6, a point at x =
      // 3 is 9 units away and lands on column 3; a point 1.5 units above the lowest gets the
      // height 768.
      p.x = (anObject.myPoints[i].x - anObject.myMin.x) * 0.33333334f;
      p.y = (anObject.myPoints[i].y - anObject.myMin.y) * 512.0f;
      p.z = (anObject.myPoints[i].z - anObject.myMin.z) * 0.33333334f;
      p.gx = (int)(p.x + 0.5f);
      p.gz = (int)(p.z + 0.5f);
      // Holds because the grid size is computed from the maximum with the same scale and rounding,
      // plus one.
      KC_ASSERT_TEXT(p.gx >= 0 && p.gx < aWidth && p.gz >= 0 && p.gz < aDepth,
                     "intVerts[i].x >= 0 && intVerts[i].x < myHeightmapGridSize.x && intVerts[i].z >= 0 && "
                     "intVerts[i].z < myHeightmapGridSize.z");
      // Grid points keep the order of the object's points, so the quads' corner numbers fit both
      // lists.
      anOut.Add(p);
    }
  }

  // Every point's height, and for large quads extra samples at their edge
  // midpoints and centre.
  void WriteHeights(const FootprintObject& anObject, const KC_GrowingArray<GridPoint>& someGridPoints,
                    uint16_t* someHeights, int w, int d)
  {
    for (int i = 0; i < someGridPoints.Count(); ++i)
      WriteHeight(someHeights, w, d, someGridPoints[i].x, someGridPoints[i].y, someGridPoints[i].z);
    for (int i = 0; i < anObject.myQuads.Count(); ++i)
    {
      const GridPoint* v[4];
      for (int k = 0; k < 4; ++k)
        v[k] = &someGridPoints[anObject.myQuads[i].myVertices[k]];
      // Size is judged by the first edge: if its ends are at most one step apart on both axes, the
      // quad gets no extra samples.
      if (abs(v[0]->gx - v[1]->gx) <= 1 && abs(v[0]->gz - v[1]->gz) <= 1)
        continue;
      float locCentre[3] = {0.0f, 0.0f, 0.0f};
      for (int k = 0; k < 4; ++k)
      {
        const GridPoint* a = v[k];
        // The mask wraps the last edge back to corner 0. For corners (0,0), (4,0), (4,4) and (0,4)
        // the midpoints are (2,0), (4,2), (2,4) and (0,2).
        const GridPoint* b = v[(k + 1) & 3];
        const float mx = (a->x + b->x) * 0.5f, my = (a->y + b->y) * 0.5f, mz = (a->z + b->z) * 0.5f;
        WriteHeight(someHeights, w, d, mx, my, mz);
        // Each corner is part of two midpoints, so a quarter of each midpoint adds up to the
        // average of the four corners, (2,2) in the example above.
        locCentre[0] += mx * 0.25f;
        locCentre[1] += my * 0.25f;
        locCentre[2] += mz * 0.25f;
      }
      WriteHeight(someHeights, w, d, locCentre[0], locCentre[1], locCentre[2]);
    }
  }

  // Marks the cells under quads of a marking surface ("impassable", "wood",
  // "city": values 0 to 2).
  void MarkOccupancy(const char* aPath, const FootprintObject& anObject,
                     const KC_GrowingArray<GridPoint>& someGridPoints, uint8_t* someCells, int ow, int od)
  {
    // An unknown surface name is reported but does not stop the load.
    for (int i = 0; i < anObject.myNumTags; ++i)
    {
      if (!IsSurfaceName(anObject.myTags[i]))
        KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has a bad surface name '%s'!", aPath,
                 anObject.myTags[i]);
    }
    // The tag index of each marking surface: the first of the first four tags
    // with its name, or 4.
    static const char* const locMarking[3] = {"impassable", "wood", "city"};
    uint32_t locMarkingTags[3];
    for (int m = 0; m < 3; ++m)
    {
      locMarkingTags[m] = 4;
      for (int i = 0; i < anObject.myNumTags && i < 4; ++i)
      {
        if (KC_StrCmpNoCase(anObject.myTags[i], locMarking[m]) == 0)
        {
          locMarkingTags[m] = (uint32_t)i;
          break;
        }
      }
    }
    for (int i = 0; i < anObject.myQuads.Count(); ++i)
    {
      // The position in locMarking is also the value written to the cells. Quads with another
      // surface leave the cells as they are.
      int locValue = -1;
      for (int m = 0; m < 3 && locValue < 0; ++m)
        if (anObject.myQuads[i].mySurface == locMarkingTags[m])
          locValue = m;
      if (locValue < 0)
        continue;
      // Starts as an inverted box that the four corners then widen to the quad's bounding
      // rectangle.
      int x0 = ow - 1, z0 = od - 1, x1 = 0, z1 = 0;
      for (int k = 0; k < 4; ++k)
      {
        const GridPoint& p = someGridPoints[anObject.myQuads[i].myVertices[k]];
        x0 = p.gx < x0 ? p.gx : x0;
        z0 = p.gz < z0 ? p.gz : z0;
        x1 = p.gx > x1 ? p.gx : x1;
        z1 = p.gz > z1 ? p.gz : z1;
      }
      x0 = x0 < 0 ? 0 : x0;
      z0 = z0 < 0 ? 0 : z0;
      // The upper ends are exclusive, so they may equal the grid size: the last point column is w
      // - 1, which is ow.
      x1 = x1 > ow ? ow : x1;
      z1 = z1 > od ? od : z1;
      // Fills the whole rectangle, and later quads overwrite earlier ones. Corners at columns 1
      // and 3 cover cells 1 and 2, the two cells between those points.
      for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x)
          someCells[z * ow + x] = (uint8_t)locValue;
    }
  }
}

// Old data is released first, so a rotation can be loaded again. After a failure the grids must
// not be used; whatever was allocated by then is released by the next Free or the destructor.
bool SYCO_Grid::RotatedRep::Init(const char* aPath)
{
  Free();
  FootprintObject locObject;
  if (!ReadFootprintObject(aPath, locObject))
    return false;

  // Points are counted, not steps: a footprint 12 units wide has 4 steps and so 5 height columns.
  myHeightmapGridSize.x = (int)((locObject.myMax.x - locObject.myMin.x) * 0.33333334f + 0.5f) + 1;
  myHeightmapGridSize.z = (int)((locObject.myMax.z - locObject.myMin.z) * 0.33333334f + 0.5f) + 1;
  // The point count needs its own test, because an object without points has zero bounds and would
  // pass as a 1 x 1 grid. The limit of 4096 bounds the size of the allocations.
  if (locObject.myPoints.Count() == 0 || myHeightmapGridSize.x <= 0 || myHeightmapGridSize.z <= 0 ||
      myHeightmapGridSize.x > 4096 || myHeightmapGridSize.z > 4096)
  {
    KC_ERROR("SYCO_Grid::RotatedRep::Init(): grid file '%s' has no usable height grid", aPath);
    myHeightmapGridSize = Size{0, 0};
    return false;
  }
  const int w = myHeightmapGridSize.x;
  const int d = myHeightmapGridSize.z;
  KC_GrowingArray<GridPoint> locGridPoints(locObject.myPoints.Count(), 512, false);
  MakeGridPoints(locObject, w, d, locGridPoints);

  myHeights = new (std::nothrow) uint16_t[(size_t)w * d];
  if (!myHeights)
    return false;
  // Grid points that no sample reaches stay at 0, level with the lowest point of the object.
  memset(myHeights, 0, sizeof(uint16_t) * (size_t)w * d);
  WriteHeights(locObject, locGridPoints, myHeights, w, d);

  // Fails for a footprint narrower than 1.5 units in either direction, which rounds to a single
  // row or column of points with no cell between them.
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
  MarkOccupancy(aPath, locObject, locGridPoints, myOccupancy, ow, od);

  uint16_t locHighest = 0;
  for (int i = 0; i < w * d; ++i)
    locHighest = myHeights[i] > locHighest ? myHeights[i] : locHighest;
  // Taken from the finished grids and not from the raw bounds, so width and depth are multiples of
  // 3 units (4 cells give 12) and the height is the highest one stored.
  myExtents.Set((float)ow * 3.0f, (float)locHighest / 512.0f, (float)od * 3.0f);
  return true;
}

// Makes a quarter turn of a fully built rotation, swapping width and depth. The source must be
// another object, since Free empties this one before anything is copied.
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
    // If either allocation fails, the other is released too, so no rotation is left with just one
    // grid.
    Free();
    return false;
  }
  // Cell (x, z) of the source goes to (depth - 1 - z, x) of the target.
  for (int z = 0; z < sd; ++z)
  {
    for (int x = 0; x < sw; ++x)
    {
      const int locSource = z * sw + x;
      // The target is sd columns wide. For a source 3 wide and 2 deep, point (2, 0) has index 2
      // and goes to 2 * 2 + 1 = 5, which is column 1 of row 2.
      const int locTarget = x * sd + (sd - 1 - z);
      KC_ASSERT(locSource >= 0 && locSource < sw * sd);
      KC_ASSERT(locTarget >= 0 && locTarget < sw * sd);
      myHeights[locTarget] = aSource.myHeights[locSource];
    }
  }
  // The cells take the same turn with their own, smaller sizes, so they stay between the same
  // points as before.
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

// Returns a finished grid or null, never a half-loaded one. The grid is allocated with new, and
// the caller has to delete it.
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
  // Must run upwards, because each rotation is turned from the one before it: index 2 is a half
  // turn and index 3 three quarters.
  for (int i = 1; i < 4; ++i)
    if (!myReps[i].InitRotated(myReps[i - 1]))
      return false;
  return true;
}

// Takes radians and picks the nearest quarter turn, with the index running against the angle: a
// quarter of a circle gives 3, a half gives 2 and three quarters give 1. An angle exactly on a
// boundary goes to the lower range, so pi / 4 still gives 0.
int SYCO_Grid::AngleToQuadrant(float anAngle)
{
  const float locTwoPi = 6.28318530717959f;
  const float locPi = 3.14159265358979f;
  // An infinite angle would never leave the loops below, since adding or subtracting a full turn
  // does not change it.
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
  // Within an eighth of a turn below the full circle, the nearest direction is the starting one
  // again.
  return 0;
}

// Looking at the first rotation is enough, because turning moves cells without changing their
// values. A grid that was never loaded has size 0 and gives false.
bool SYCO_Grid::HasWood() const
{
  const RotatedRep& r = myReps[0];
  for (int i = 0; i < r.myOccupancyGridSize.x * r.myOccupancyGridSize.z; ++i)
    if (r.myOccupancy[i] == OCCUPANCY_WOOD)
      return true;
  return false;
}
