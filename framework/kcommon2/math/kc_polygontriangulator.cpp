/*
 * Cuts a polygon into triangles by repeatedly removing one corner. Triangulate copies the index
 * list, settles the normal and calls ClipEar until it returns false. The normal decides which
 * corners count as convex, so it must be known before the first cut. Point indices and list
 * positions sit in two parallel lists that have to shrink together. Coordinates are read from the
 * caller's array on every access, so it must stay valid throughout the call.
 */
#include "kc_polygontriangulator.h"

#include <cmath>
#include <cstring>

namespace
{
  // locTiny is compared with squared lengths, so it stands for a distance of 1e-5;
  // locInsideTolerance is compared with a plain distance.
  const float locTiny = 1e-10f;
  const float locInsideTolerance = 1e-5f;
  const float locCollinear = 0.001f;

  KC_Vector3f locNormalized(const KC_Vector3f& aVector)
  {
    KC_Vector3f locResult = aVector;
    return locResult.NormalizeSafe();
  }
}

KC_PolygonTriangulator::KC_PolygonTriangulator()
  : myPointIndices(32, 32), myPositions(32, 32), myPoints(nullptr), myStride(0)
{
}

void KC_PolygonTriangulator::Reset()
{
  myPointIndices.RemoveAll();
  myPositions.RemoveAll();
  myPoints = nullptr;
  myStride = 0;
}

KC_Vector3f KC_PolygonTriangulator::GetPoint(int aPointIndex) const
{
  float locXyz[3];
  // Copying the bytes works at any alignment, and widening the index first keeps the offset from
  // overflowing an int.
  memcpy(locXyz, myPoints + (ptrdiff_t)aPointIndex * myStride, sizeof(locXyz));
  return KC_Vector3f(locXyz[0], locXyz[1], locXyz[2]);
}

void KC_PolygonTriangulator::Triangulate(const void* somePoints, int aStride, const int* someIndices, int aCount,
                                         KC_GrowingArray<int>& anOutput, bool aNormalFromFirstCorners)
{
  myPointIndices.RemoveAll();
  myPositions.RemoveAll();
  myPoints = (const unsigned char*)somePoints;
  myStride = aStride;
  if (aCount < 3 || !somePoints || !someIndices)
    return;
  for (int i = 0; i < aCount; ++i)
  {
    if (!myPointIndices.Add(someIndices[i]) || !myPositions.Add(i))
      return;
  }
  if (aNormalFromFirstCorners)
  {
    const KC_Vector3f locP0 = GetCorner(0);
    // This follows the winding only if corner 0 is convex; at a reflex corner the cross product
    // points the opposite way.
    myNormal = locNormalized((GetCorner(1) - locP0).Cross(GetCorner(aCount - 1) - locP0));
  }
  else
    myNormal = ComputeNormal();
  // ClipEar emits a final three corners without testing them, so this exit is what keeps a
  // triangle of collinear corners out of the output.
  if (myNormal.x == 0.0f && myNormal.y == 0.0f && myNormal.z == 0.0f)
    return;
  // Every successful cut removes one corner, so the loop ends, after at most aCount - 2 triangles.
  while (ClipEar(anOutput))
  {
  }
}

KC_Vector3f KC_PolygonTriangulator::ComputeNormal() const
{
  const int n = myPointIndices.Count();
  const KC_Vector3f locP0 = GetCorner(0);
  const KC_Vector3f locE = GetCorner(1) - locP0;

  // First guess: the corner most nearly at right angles to the first edge.
  int locBest = 2;
  float locBestDot = std::fabs((GetCorner(2) - locP0).Dot(locE));
  for (int k = 3; k < n; ++k)
  {
    const float locDot = std::fabs((GetCorner(k) - locP0).Dot(locE));
    if (locDot < locBestDot)
    {
      locBestDot = locDot;
      locBest = k;
    }
  }
  const KC_Vector3f locGuess = locE.Cross(GetCorner(locBest) - locP0);

  // Corners of hull edges: edges with every other corner on one side.
  int locCollected[3];
  int locCount = 0;
  bool locHaveFirstEdge = false;
  KC_Vector3f locOrigin(0, 0, 0), locDirection(0, 0, 0);
  for (int i = 0; i < n && locCount < 3; ++i)
  {
    const int locNext = (i + 1) % n;
    const KC_Vector3f locStart = GetCorner(i);
    const KC_Vector3f locEnd = GetCorner(locNext);
    // The sign of locGuess does not matter here: reversing it flips every side alike, and the same
    // edges still qualify.
    const KC_Vector3f locSide = (locEnd - locStart).Cross(locGuess);
    int locSign = 0;
    bool locHull = true;
    for (int k = 2; k < n && locHull; ++k)
    {
      const float s = (GetCorner((i + k) % n) - locStart).Dot(locSide);
      const int locThisSign = s > 0.0f ? 1 : (s < 0.0f ? -1 : 0);
      if (locThisSign == 0)
        continue;
      if (locSign != 0 && locThisSign != locSign)
        locHull = false;
      locSign = locThisSign;
    }
    if (!locHull)
      continue;
    // An edge touching the first hull edge's line is passed over. In a unit square, edge 0 gives
    // corners 0 and 1, edge 1 starts on that line, and edge 2 supplies corner 2.
    if (locHaveFirstEdge && ((locStart - locOrigin).Cross(locDirection).Length2() < locCollinear ||
                             (locEnd - locOrigin).Cross(locDirection).Length2() < locCollinear))
      continue;
    if (!locHaveFirstEdge)
    {
      locHaveFirstEdge = true;
      locOrigin = locStart;
      locDirection = locEnd - locStart;
    }
    const int locEnds[2] = {i, locNext};
    for (int e = 0; e < 2 && locCount < 3; ++e)
    {
      bool locKnown = false;
      // Point indices are compared rather than corners, because a polygon may visit one point
      // twice and a repeated point would make the cross product zero.
      for (int c = 0; c < locCount; ++c)
        locKnown = locKnown || myPointIndices[locCollected[c]] == myPointIndices[locEnds[e]];
      if (!locKnown)
        locCollected[locCount++] = locEnds[e];
    }
  }
  if (locCount < 3)
    return locNormalized(locGuess);
  // In polygon order, so that the normal keeps the winding.
  for (int a = 0; a < 2; ++a)
    for (int b = a + 1; b < 3; ++b)
      if (locCollected[b] < locCollected[a])
      {
        const int t = locCollected[a];
        locCollected[a] = locCollected[b];
        locCollected[b] = t;
      }
  const KC_Vector3f locA = GetCorner(locCollected[0]);
  return locNormalized((GetCorner(locCollected[1]) - locA).Cross(GetCorner(locCollected[2]) - locA));
}

bool KC_PolygonTriangulator::ClipEar(KC_GrowingArray<int>& anOutput)
{
  const int n = myPointIndices.Count();
  if (n < 3)
    return false;
  if (n == 3)
  {
    anOutput.Add(myPositions[0]);
    anOutput.Add(myPositions[1]);
    anOutput.Add(myPositions[2]);
    return false;
  }
  float locBest = 1e30f;
  int locEar = -1;
  for (int i = 0; i < n; ++i)
  {
    const KC_Vector3f a = GetCorner(i);
    const KC_Vector3f b = GetCorner((i + 1) % n);
    const KC_Vector3f c = GetCorner((i + 2) % n);
    const float locClosing = (c - a).Length2();
    // Among valid ears the one with the shortest closing edge wins, and the earlier one on a tie.
    if (!(locClosing < locBest))
      continue;
    if (!((b - a).Cross(c - a).Dot(myNormal) > 0.0f))
      continue;  // reflex or flat corner
    if ((b - a).Length2() < locTiny || (c - b).Length2() < locTiny || (a - c).Length2() < locTiny)
      continue;
    // The three edge normals point out of the triangle, so a corner lies inside when it is in
    // front of none of them.
    const KC_Vector3f locNab = locNormalized((b - a).Cross(myNormal));
    const KC_Vector3f locNbc = locNormalized((c - b).Cross(myNormal));
    const KC_Vector3f locNca = locNormalized((a - c).Cross(myNormal));
    if (locNab.Length2() < locTiny || locNbc.Length2() < locTiny || locNca.Length2() < locTiny)
      continue;
    bool locValid = true;
    for (int k = 3; k < n && locValid; ++k)
    {
      const KC_Vector3f q = GetCorner((i + k) % n);
      // Corners coinciding with a, b or c do not block the ear, but one on an edge, or within the
      // tolerance outside it, does.
      if ((q - a).Length2() > locTiny && (q - b).Length2() > locTiny && (q - c).Length2() > locTiny &&
          (q - a).Dot(locNab) < locInsideTolerance && (q - b).Dot(locNbc) < locInsideTolerance &&
          (q - c).Dot(locNca) < locInsideTolerance)
        locValid = false;
    }
    if (!locValid)
      continue;
    locBest = locClosing;
    locEar = i;
  }
  if (locEar < 0)
    return false;
  anOutput.Add(myPositions[locEar]);
  anOutput.Add(myPositions[(locEar + 1) % n]);
  anOutput.Add(myPositions[(locEar + 2) % n]);
  // The ear's middle corner may wrap round: with 5 corners and locEar = 4, the triangle is 4, 0, 1
  // and corner 0 goes.
  const int locMiddle = (locEar + 1) % n;
  myPointIndices.RemoveAtIndex(locMiddle);
  myPositions.RemoveAtIndex(locMiddle);
  return true;
}
