/*
 * Builds a triangle mesh for a level water surface on and far around a square map, dropping
 * triangles whose sampled ground is nowhere below the water and refining those near a shore or an
 * object. BuildWaterMesh runs the passes in a fixed order: grid, line-of-sight culling,
 * subdivision, closing of T-junctions, hand-over to the base mesh builder. The passes share arrays
 * in which triangles refer to edges, and edges to vertices, by index, so during a build entries
 * are appended or flagged dead, not removed.
 */
#include "za3d_watermeshbuilder.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_vector3f.h"
#include "za3d_water.h"

#include <algorithm>
#include <cmath>

namespace
{
  // The map spans 0 to 1536 on both axes, which is 128 cells of 12.
  const float MAP_CENTRE = 768.0f;
  const float MAP_EXTENT = 1536.0f;
  const float CELL = 12.0f;

  // These three functions turn a row and column into an index in myEdges. They hold only while
  // AddGridEdgesAndTriangles adds all horizontal edges first, then the vertical, then the diagonal
  // ones. With a side of 3, horizontal edges take 0 to 5, vertical 6 to 11 and diagonal 12 to 15,
  // so locVertical(1, 0) is 6 + 3 = 9.
  int locHorizontal(int i, int j) { return i * (ZA3D_WaterMeshBuilder::GRID_SIDE - 1) + j; }
  int locVertical(int i, int j)
  {
    const int n = ZA3D_WaterMeshBuilder::GRID_SIDE;
    return n * (n - 1) + i * n + j;
  }
  int locDiagonal(int i, int j)
  {
    const int n = ZA3D_WaterMeshBuilder::GRID_SIDE;
    return 2 * n * (n - 1) + i * (n - 1) + j;
  }

  float locLength(float anX, float aZ) { return std::sqrt(anX * anX + aZ * aZ); }

  ZA3D_WaterGetGroundYObject* locWaterGround()
  {
    ZA3D_Water* locWater = ZA3D_Water::GetInstance();
    return locWater ? locWater->GetGroundYObject() : nullptr;
  }

  ZA3D_ProgressObject* locWaterProgress()
  {
    ZA3D_Water* locWater = ZA3D_Water::GetInstance();
    return locWater ? locWater->GetProgressObject() : nullptr;
  }
}

ZA3D_WaterMeshBuilder::ZA3D_WaterMeshBuilder(float aLevel, float aShare, bool aSubdivideFlag)
  : ZA3D_WaterMeshBuilder(aLevel, aShare, aSubdivideFlag, locWaterGround(), locWaterProgress())
{
}

ZA3D_WaterMeshBuilder::ZA3D_WaterMeshBuilder(float aLevel, float aShare, bool aSubdivideFlag,
                                             ZA3D_WaterGetGroundYObject* aGround, ZA3D_ProgressObject* aProgress)
  : KR_MeshBuilder(int(sizeof(Vertex))), myLevel(aLevel), myShare(aShare), mySubdivideFlag(aSubdivideFlag),
    myGround(aGround), myProgress(aProgress), myVertices(30000, 30000), myEdges(90000, 90000),
    myTriangles(60000, 60000)
{
  // Later passes use the ground object without a null test. A null progress object is allowed,
  // because Advance checks for it.
  KC_ASSERT(myGround);
}

// Prepares the builder for another mesh but keeps its ground and progress objects. Clear is called
// here, while BuildWaterMesh itself empties only the three work arrays.
void ZA3D_WaterMeshBuilder::Reset(float aLevel, float aShare, bool aSubdivideFlag)
{
  myLevel = aLevel;
  myShare = aShare;
  mySubdivideFlag = aSubdivideFlag;
  Clear();
  myVertices.SetCount(0);
  myEdges.SetCount(0);
  myTriangles.SetCount(0);
}

// True means stop, and the calling pass then returns false. Without a progress object the result
// is false, so the build runs on.
bool ZA3D_WaterMeshBuilder::Advance(float anAmount)
{
  return myProgress && myProgress->Advance(anAmount);
}

// Rows and columns 16 to 144 cover the map evenly. Vertices further out are pushed away from the
// centre by a growing distance, so few triangles cover a wide surround. At row 80, column 145, e
// is 1 and x moves from 1548 by 6 * 1.35^2.2, about 11.6, to roughly 1559.6.
ZA3D_WaterMeshBuilder::Vertex ZA3D_WaterMeshBuilder::GridVertex(int aRow, int aColumn)
{
  float x = CELL * float(aColumn - 16), z = CELL * float(aRow - 16);
  const int e = std::max(std::max(std::abs(aColumn - 80) - 64, std::abs(aRow - 80) - 64), 0);
  if (e > 0)
  {
    const float dx = x - MAP_CENTRE, dz = z - MAP_CENTRE, l = locLength(dx, dz);
    const float locMove = 6.0f * std::pow(float(e) + 0.35f, 2.2f);
    x += dx / l * locMove;
    z += dz / l * locMove;
  }
  return Vertex{x, z};
}

// Corners 0 and 1 are the ends of the first edge, and corner 2 is the vertex of the other edges
// that the first one lacks. The search ignores edge direction, which matters after FixTJunctions,
// whose triangles need not run head to tail.
int ZA3D_WaterMeshBuilder::GetCorner(const Triangle& aTriangle, int aCorner) const
{
  const Edge& e0 = myEdges[aTriangle.myEdges[0]];
  if (aCorner == 0)
    return e0.myFirst;
  if (aCorner == 1)
    return e0.mySecond;
  const Edge& e1 = myEdges[aTriangle.myEdges[1]];
  const Edge& e2 = myEdges[aTriangle.myEdges[2]];
  const int locCandidates[4] = {e1.myFirst, e1.mySecond, e2.myFirst, e2.mySecond};
  for (int j = 0; j < 4; ++j)
    if (locCandidates[j] != e0.myFirst && locCandidates[j] != e0.mySecond)
      return locCandidates[j];
  KC_ASSERT(false && "j != 6");
  return e0.myFirst;
}

// myTriangles.Count() would be too high, since dropped and replaced triangles stay in the array
// with their flag cleared.
int ZA3D_WaterMeshBuilder::CountLiveTriangles() const
{
  int locCount = 0;
  for (int i = 0; i < myTriangles.Count(); ++i)
    locCount += myTriangles[i].myAliveFlag ? 1 : 0;
  return locCount;
}

int ZA3D_WaterMeshBuilder::AddEdge(int aFirst, int aSecond)
{
  myEdges.Add(Edge{aFirst, aSecond, -1, -1});
  return myEdges.Count() - 1;
}

// Takes edge indices, not vertices. The grid and subdivision passes supply edges that form a
// head-to-tail loop, and the culling and subdivision passes depend on that.
void ZA3D_WaterMeshBuilder::AddTriangle3(int anEdge0, int anEdge1, int anEdge2)
{
  myTriangles.Add(Triangle{{anEdge0, anEdge1, anEdge2}, true});
}

void ZA3D_WaterMeshBuilder::AddGridVertices()
{
  for (int i = 0; i < GRID_SIDE; ++i)
    for (int j = 0; j < GRID_SIDE; ++j)
      myVertices.Add(GridVertex(i, j));
}

void ZA3D_WaterMeshBuilder::AddGridEdgesAndTriangles()
{
  const int n = GRID_SIDE;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j + 1 < n; ++j)
      AddEdge(n * i + j, n * i + j + 1);
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j < n; ++j)
      AddEdge(n * i + j, n * (i + 1) + j);
  // Running the diagonal from (i + 1, j + 1) back to (i, j) closes the loop for both triangles of
  // the cell.
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < n; ++j)
      AddEdge(n * (i + 1) + j + 1, n * i + j);
  for (int i = 0; i + 1 < n; ++i)
    for (int j = 0; j + 1 < n; ++j)
    {
      AddTriangle3(locVertical(i, j), locHorizontal(i + 1, j), locDiagonal(i, j));
      AddTriangle3(locVertical(i, j + 1), locDiagonal(i, j), locHorizontal(i, j));
    }
}

// Tests only triangles centred beyond a band of about one map width around the map. A single
// unblocked line to one of the targets is enough to keep a triangle.
void ZA3D_WaterMeshBuilder::RemoveDistantHiddenTriangles()
{
  int locRemoved = 0;
  const int locCount = myTriangles.Count();
  for (int t = 0; t < locCount; ++t)
  {
    Triangle& locTriangle = myTriangles[t];
    if (!locTriangle.myAliveFlag)
      continue;
    float cx = 0.0f, cz = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
      // Because the edges run head to tail, their first vertices are the three different corners.
      const Vertex& v = myVertices[myEdges[locTriangle.myEdges[k]].myFirst];
      cx += v.myX;
      cz += v.myZ;
    }
    cx *= 0.333333f;
    cz *= 0.333333f;
    if (cx >= -1527.0f && cx <= 4599.0f && cz >= -1527.0f && cz <= 4599.0f)
      continue;
    // This direction is at right angles to the line from the map centre to the triangle, so the
    // targets spread across the map as seen from there.
    const float dx0 = MAP_CENTRE - cz, dz0 = cx - MAP_CENTRE, l = locLength(dx0, dz0);
    const float dx = l > 0.0f ? dx0 / l : 0.0f, dz = l > 0.0f ? dz0 / l : 0.0f;
    bool locSeen = false;
    for (int k = 0; k <= 6 && !locSeen; ++k)
    {
      // m goes from 768 at k = 0 through 0 at k = 3 to -768 at k = 6.
      const float m = (0.5f - float(k) / 6.0f) * MAP_EXTENT;
      locSeen = !myGround->IsLineBlocked(KC_Vector3f(cx, myLevel, cz),
                                         KC_Vector3f(MAP_CENTRE + m * dx, 500.0f, MAP_CENTRE + m * dz), false);
    }
    if (!locSeen)
    {
      locTriangle.myAliveFlag = false;
      ++locRemoved;
    }
  }
  KC_DEBUG("WATER - Removed %d of %d triangles %s", locRemoved, locCount, Suffix());
}

// Outside the bounds the ground counts as 50 below the water, so such places look deep and flat
// and are neither dropped nor split. The flag is only ever set here, so the caller must clear it
// first.
float ZA3D_WaterMeshBuilder::GroundAt(float anX, float aZ, bool& anObjectFlag)
{
  if (anX < -1536.0f || anX > 4608.0f || aZ < -1536.0f || aZ > 4608.0f)
    return myLevel - 50.0f;
  const float locPlain = myGround->GetGroundY(anX, aZ, false);
  if (std::fabs(myGround->GetGroundY(anX, aZ, true) - locPlain) > 0.01f)
    anObjectFlag = true;
  return locPlain;
}

// Samples the triangle in rows parallel to the side b-c, moving from a towards that side, with
// neighbouring samples no more than about 3 apart.
void ZA3D_WaterMeshBuilder::GetGroundRange(const Vertex& a, const Vertex& b, const Vertex& c, float& aMin,
                                           float& aMax, bool& anObjectFlag)
{
  const float ya = GroundAt(a.myX, a.myZ, anObjectFlag);
  const float yb = GroundAt(b.myX, b.myZ, anObjectFlag);
  const float yc = GroundAt(c.myX, c.myZ, anObjectFlag);
  aMin = std::min(std::min(ya, yb), yc);
  aMax = std::max(std::max(ya, yb), yc);
  const float locAC = locLength(c.myX - a.myX, c.myZ - a.myZ), locAB = locLength(b.myX - a.myX, b.myZ - a.myZ);
  const float locBC = locLength(c.myX - b.myX, c.myZ - b.myZ);
  // For a map cell with sides 12, 12 and 16.97, s is 5 + 1 = 6, and the last row takes 2 + 4 = 6
  // samples.
  const int s = int(std::max(std::floor(locAC / 3.0f), std::floor(locAB / 3.0f))) + 1;
  for (int step = 1; step <= s; ++step)
  {
    const float t = float(step) / float(s);
    const float px = a.myX + t * (b.myX - a.myX), pz = a.myZ + t * (b.myZ - a.myZ);
    const float qx = a.myX + t * (c.myX - a.myX), qz = a.myZ + t * (c.myZ - a.myZ);
    const int locSamples = 2 + int(std::floor(t * locBC / 3.0f));
    for (int k = 0; k < locSamples; ++k)
    {
      const float u = float(k) / float(locSamples - 1);
      const float y = GroundAt(px + u * (qx - px), pz + u * (qz - pz), anObjectFlag);
      if (y < aMin)
        aMin = y;
      else if (y > aMax)
        aMax = y;
    }
  }
}

// Splits an edge at most once and returns its midpoint. The two triangles sharing an edge thus get
// the same midpoint vertex and halves. Both halves keep the direction of the whole edge, which
// preserves the head-to-tail loops.
int ZA3D_WaterMeshBuilder::SplitEdge(int anEdge)
{
  if (myEdges[anEdge].myFirstHalf >= 0)
    return myEdges[myEdges[anEdge].myFirstHalf].mySecond;
  const Edge locEdge = myEdges[anEdge];
  const Vertex a = myVertices[locEdge.myFirst], b = myVertices[locEdge.mySecond];
  myVertices.Add(Vertex{(a.myX + b.myX) * 0.5f, (a.myZ + b.myZ) * 0.5f});
  const int locMid = myVertices.Count() - 1;
  const int locFirstHalf = AddEdge(locEdge.myFirst, locMid);
  const int locSecondHalf = AddEdge(locMid, locEdge.mySecond);
  myEdges[anEdge].myFirstHalf = locFirstHalf;
  myEdges[anEdge].mySecondHalf = locSecondHalf;
  return locMid;
}

// Children are appended to the array being walked, so the same loop examines them in turn. Returns
// false when stopped or when there are no triangles.
bool ZA3D_WaterMeshBuilder::SubdivideTriangles()
{
  if (myTriangles.Count() == 0)
    return false;
  const int n = myTriangles.Count();
  float locPart = 0.8f * myShare;
  // With a share of 1 and 1000 starting triangles, a step is 1/3000 and the budget of 0.8 lasts
  // about 2400 triangles. Whatever is left is reported after the loop.
  const float locStep = 1.0f / (3.0f * float(n));
  for (int t = 0; t < myTriangles.Count(); ++t)
  {
    if (locPart > 0.0f)
    {
      if (Advance(locStep))
        return false;
      locPart -= locStep;
    }
    if (!myTriangles[t].myAliveFlag)
      continue;
    const Triangle locTriangle = myTriangles[t];
    const Vertex a = myVertices[GetCorner(locTriangle, 0)], b = myVertices[GetCorner(locTriangle, 1)];
    const Vertex c = myVertices[GetCorner(locTriangle, 2)];
    // On the map, a cell's short sides go from 12 to 6 to 3, and 3 is below 4.5, so splitting ends
    // after two rounds. Outside, the limit rises with distance: 1232 beyond the border gives about
    // 15.6.
    float locMinEdge = 4.5f;
    const float w = std::max(std::fabs(a.myX - MAP_CENTRE), std::fabs(a.myZ - MAP_CENTRE)) - MAP_CENTRE;
    if (w > 0.0f)
      locMinEdge = 4.5f + 0.009f * w;
    float locMin = 0.0f, locMax = 0.0f;
    bool locObject = false;
    GetGroundRange(a, b, c, locMin, locMax, locObject);
    if (locMin >= myLevel)
    {
      myTriangles[t].myAliveFlag = false;
      continue;
    }
    bool locKeep = !mySubdivideFlag;
    // Without objects, nearly flat or clearly submerged ground needs no finer triangles. An object
    // rules out this shortcut, leaving edge length to end the splitting.
    if (!locObject && (locMax - locMin < 0.1f || locMax <= myLevel - 1.0f || (locMax <= myLevel && locMax - locMin < 0.25f)))
      locKeep = true;
    for (int k = 0; k < 3 && !locKeep; ++k)
    {
      const Edge& e = myEdges[locTriangle.myEdges[k]];
      const Vertex& p = myVertices[e.myFirst];
      const Vertex& q = myVertices[e.mySecond];
      if (locLength(q.myX - p.myX, q.myZ - p.myZ) < locMinEdge)
        locKeep = true;
    }
    if (locKeep)
      continue;
    int locMids[3];
    for (int k = 0; k < 3; ++k)
      locMids[k] = SplitEdge(locTriangle.myEdges[k]);
    int locInner[3];
    for (int k = 0; k < 3; ++k)
      locInner[k] = AddEdge(locMids[(k + 1) % 3], locMids[k]);
    const Edge e0 = myEdges[locTriangle.myEdges[0]], e1 = myEdges[locTriangle.myEdges[1]];
    const Edge e2 = myEdges[locTriangle.myEdges[2]];
    // Three corner triangles and then the middle one, each with its edges in loop order.
    AddTriangle3(e0.mySecondHalf, e1.myFirstHalf, locInner[0]);
    AddTriangle3(e1.mySecondHalf, e2.myFirstHalf, locInner[1]);
    AddTriangle3(e2.mySecondHalf, e0.myFirstHalf, locInner[2]);
    AddTriangle3(locInner[2], locInner[1], locInner[0]);
    myTriangles[t].myAliveFlag = false;
  }
  if (locPart > 0.0f && Advance(locPart))
    return false;
  return true;
}

// A kept triangle may border a split one and so have a midpoint on its side. It is cut in two from
// that midpoint to the opposite corner. Halves with further split edges are appended and handled
// later in the same loop.
bool ZA3D_WaterMeshBuilder::FixTJunctions()
{
  if (myTriangles.Count() == 0)
    return false;
  const int n = myTriangles.Count();
  for (int t = 0; t < myTriangles.Count(); ++t)
  {
    if (t < n && Advance(0.05f * myShare / float(n)))
      return false;
    if (!myTriangles[t].myAliveFlag)
      continue;
    const Triangle locTriangle = myTriangles[t];
    int locSplit = -1;
    for (int k = 0; k < 3 && locSplit < 0; ++k)
      if (myEdges[locTriangle.myEdges[k]].myFirstHalf >= 0)
        locSplit = k;
    if (locSplit < 0)
      continue;
    const Edge e = myEdges[locTriangle.myEdges[locSplit]];
    int f = locTriangle.myEdges[(locSplit + 1) % 3], g = locTriangle.myEdges[(locSplit + 2) % 3];
    const int locMid = myEdges[e.myFirstHalf].mySecond;
    const Edge& locF = myEdges[f];
    const int locOpposite = locF.myFirst != e.myFirst && locF.myFirst != e.mySecond ? locF.myFirst : locF.mySecond;
    const int locNew = AddEdge(locMid, locOpposite);
    const Edge& locFirstHalf = myEdges[e.myFirstHalf];
    // Fetched again after AddEdge, so no reference taken before the append is used afterwards.
    const Edge& locF2 = myEdges[f];
    auto locHas = [](const Edge& anEdge, int aVertex) { return anEdge.myFirst == aVertex || anEdge.mySecond == aVertex; };
    // f must be the side that meets the first half, otherwise the two new triangles would not
    // close.
    if (!locHas(locF2, locFirstHalf.myFirst) && !locHas(locF2, locFirstHalf.mySecond))
      std::swap(f, g);
    AddTriangle3(e.myFirstHalf, f, locNew);
    AddTriangle3(e.mySecondHalf, g, locNew);
    myTriangles[t].myAliveFlag = false;
  }
  return true;
}

bool ZA3D_WaterMeshBuilder::AddTrianglesToMeshBuilder()
{
  if (myTriangles.Count() == 0)
    return false;
  const int n = myTriangles.Count();
  for (int t = 0; t < n; ++t)
  {
    if (Advance(0.05f * myShare / float(n)))
      return false;
    const Triangle& locTriangle = myTriangles[t];
    if (!locTriangle.myAliveFlag)
      continue;
    const Vertex v0 = myVertices[GetCorner(locTriangle, 0)], v1 = myVertices[GetCorner(locTriangle, 1)];
    const Vertex v2 = myVertices[GetCorner(locTriangle, 2)];
    AddTriangle(&v0, &v1, &v2);
    // Reaching the limit ends the hand-over, yet the pass still returns true with the triangles
    // added so far.
    if (GetNumVerts() > MAX_WELDED_VERTICES)
    {
      KC_DEBUG("WATER - stopping because of too many verts %s", Suffix());
      break;
    }
  }
  return true;
}

bool ZA3D_WaterMeshBuilder::BuildWaterMesh()
{
  myVertices.SetCount(0);
  myEdges.SetCount(0);
  myTriangles.SetCount(0);
  KC_DEBUG("  Water: Adding Verts %s", Suffix());
  AddGridVertices();
  if (Advance(0.05f * myShare))
    return false;
  KC_DEBUG("  Water: Adding Edges and Triangles %s", Suffix());
  AddGridEdgesAndTriangles();
  if (Advance(0.03f * myShare))
    return false;
  KC_DEBUG("  Water: Removing distant hidden triangles %s", Suffix());
  RemoveDistantHiddenTriangles();
  if (Advance(0.02f * myShare))
    return false;
  KC_DEBUG("  Water: Subdividing Triangles %s", Suffix());
  // Runs even with subdivision off, because it also drops the triangles that lie wholly over land.
  if (!SubdivideTriangles())
    return false;
  if (mySubdivideFlag)
  {
    KC_DEBUG("  Water: Fixing T-Junctions %s", Suffix());
    if (!FixTJunctions())
      return false;
  }
  KC_DEBUG("  Water: Removing identical vertices %s", Suffix());
  return AddTrianglesToMeshBuilder();
}
