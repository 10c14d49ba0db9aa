/*
 * Lowers height-map samples under a road strip and eases the ground beside it towards the road.
 * FlattenRoadStrip makes two passes over the strip's quads, locPressQuad for the surface and then
 * locBlendQuad for the sides, both working on one locFlattenState that holds the heights, the clip
 * and a bit per written sample. The first write to a sample wins, so the press pass has to finish
 * before blending starts; the blend also reads the pressed heights at the centre line. Horizontal
 * positions are in samples (world units / 3), while heights stay in world units until a sample is
 * written.
 */
#include "roadflatten.h"

#include "kc_growingarray.h"
#include "roadstrip.h"

#include <cmath>

namespace
{
  // 65535 / 512, the greatest height a 16-bit sample can hold. Rejecting hits above it keeps the
  // later multiplication by 512 within uint16_t.
  constexpr float locMaxHeight = 127.99805f;

  // The members are ordered x, z, y, so brace initialisers must give the height last.
  struct locPoint
  {
    float x = 0.0f;
    float z = 0.0f;
    float y = 0.0f;
  };

  struct locDir
  {
    float x = 0.0f;
    float z = 0.0f;
  };

  // Vectors shorter than about 0.003 give a zero direction in place of a division by almost
  // nothing. With a zero normal locSide returns 0, which fails the strict comparisons of both
  // passes, so a collapsed edge writes nothing.
  locDir locUnit(float anX, float aZ)
  {
    const float locSquared = anX * anX + aZ * aZ;
    if (locSquared <= 1e-5f)
      return locDir{};
    const float locLen = std::sqrt(locSquared);
    return locDir{anX / locLen, aZ / locLen};
  }

  // Signed distance from the line through aThrough, positive on the side the unit normal points
  // to: x = 5 against a line at x = 3 with normal (1, 0) gives 2.
  float locSide(float anX, float aZ, const locPoint& aThrough, const locDir& aNormal)
  {
    return (anX - aThrough.x) * aNormal.x + (aZ - aThrough.z) * aNormal.z;
  }

  locPoint locOffset(const locPoint& aPoint, const locDir& aDir, float aScale)
  {
    return locPoint{aPoint.x + aDir.x * aScale, aPoint.z + aDir.z * aScale, aPoint.y};
  }

  // One quad of the strip in height-map coordinates: P0, P2 on the first
  // side, P1, P3 on the second; the outward normals of both side edges and
  // the cross directions (P0 to P1, P2 to P3).
  struct locQuad
  {
    locPoint myP[4];
    locDir myN1;
    locDir myN2;
    locDir myCross0;
    locDir myCross1;
  };

  // Quad q takes vertices 2q to 2q + 3 and shares its last two with the next quad: quad 0 uses 0
  // to 3, quad 1 uses 2 to 5. The caller keeps q below half the vertex count less one.
  locQuad locMakeQuad(const RoadStrip& aStrip, int q)
  {
    locQuad locQ;
    for (int c = 0; c < 4; ++c)
    {
      const KC_Vector3f& locV = aStrip.myVertices[2 * q + c].myPosition;
      locQ.myP[c] = locPoint{locV.x / 3.0f, locV.z / 3.0f, locV.y};
    }
    const locPoint* p = locQ.myP;
    // A quarter turn of the side edge, which points outward only with this vertex order. For P0
    // (2, 0), P1 (0, 0), P2 (2, 1), P3 (0, 1), written as (x, z), N1 is (-1, 0) and N2 is (1, 0);
    // with the sides swapped both would point inward.
    locQ.myN1 = locUnit(p[1].z - p[3].z, p[3].x - p[1].x);
    locQ.myN2 = locUnit(p[2].z - p[0].z, p[0].x - p[2].x);
    locQ.myCross0 = locUnit(p[1].x - p[0].x, p[1].z - p[0].z);
    locQ.myCross1 = locUnit(p[3].x - p[2].x, p[3].z - p[2].z);
    return locQ;
  }

  // The quad moved apart across the road by aWidening on each side.
  void locWiden(const locQuad& aQuad, float aWidening, locPoint someOut[4])
  {
    // Each end moves along its own cross direction. Neighbouring quads share that end, so they
    // widen it to the same points and no gap opens between them. Heights are not changed.
    someOut[0] = locOffset(aQuad.myP[0], aQuad.myCross0, -aWidening);
    someOut[1] = locOffset(aQuad.myP[1], aQuad.myCross0, aWidening);
    someOut[2] = locOffset(aQuad.myP[2], aQuad.myCross1, -aWidening);
    someOut[3] = locOffset(aQuad.myP[3], aQuad.myCross1, aWidening);
  }

  int locClampIndex(float aValue)
  {
    const float locLast = (float)(ROAD_HEIGHTMAP_SIZE - 1);
    // Written as a negated comparison so that NaN also ends at 0. Other values lose their
    // fraction, 7.9 giving 7, and anything above 512 gives 512.
    if (!(aValue > 0.0f))
      return 0;
    return aValue > locLast ? ROAD_HEIGHTMAP_SIZE - 1 : (int)aValue;
  }

  // Needs at least one point. Corners are cut to whole samples, so 3.4 to 7.9 becomes 3 to 7, and
  // clamped to the map. Points wholly outside therefore still give a box on the border, and the
  // tests per sample must reject it.
  RoadSampleBox locBoxOf(const locPoint* somePoints, int aCount)
  {
    float locMin[2] = {somePoints[0].x, somePoints[0].z};
    float locMax[2] = {somePoints[0].x, somePoints[0].z};
    for (int i = 1; i < aCount; ++i)
    {
      locMin[0] = somePoints[i].x < locMin[0] ? somePoints[i].x : locMin[0];
      locMin[1] = somePoints[i].z < locMin[1] ? somePoints[i].z : locMin[1];
      locMax[0] = somePoints[i].x > locMax[0] ? somePoints[i].x : locMax[0];
      locMax[1] = somePoints[i].z > locMax[1] ? somePoints[i].z : locMax[1];
    }
    return RoadSampleBox{locClampIndex(locMin[0]), locClampIndex(locMin[1]), locClampIndex(locMax[0]),
                         locClampIndex(locMax[1])};
  }

  // A vertical ray at (x, z) from height 0 up to the top of the height range
  // against the triangle; the height of the hit in aHeight.
  bool locVerticalHit(float anX, float aZ, const locPoint& anA, const locPoint& aB, const locPoint& aC,
                      float& aHeight)
  {
    const double locE1x = aB.x - anA.x, locE1z = aB.z - anA.z;
    const double locE2x = aC.x - anA.x, locE2z = aC.z - anA.z;
    const double locDet = locE1x * locE2z - locE1z * locE2x;
    // A triangle that is a line or a point seen from above has no usable height and counts as a
    // miss.
    if (std::fabs(locDet) < 1e-6)
      return false;
    const double locPx = anX - anA.x, locPz = aZ - anA.z;
    const double locU = (locPx * locE2z - locPz * locE2x) / locDet;
    const double locV = (locE1x * locPz - locE1z * locPx) / locDet;
    if (locU < 0.0 || locU > 1.0 || locV < 0.0 || locU + locV > 1.0)
      return false;
    // Height from the weights of B and C. With A (0, 0) at height 1, B (4, 0) at 3 and C (0, 4) at
    // 1, the point (1, 1) has both weights 0.25 and height 1 + 0.25 * 2 = 1.5.
    const double locH = anA.y + locU * (aB.y - anA.y) + locV * (aC.y - anA.y);
    if (locH < 0.0 || locH > locMaxHeight)
      return false;
    aHeight = (float)locH;
    return true;
  }

  struct locFlattenState
  {
    uint16_t* myHeights;
    // Starts as the whole map and is only ever narrowed, which keeps the indices below inside the
    // height array.
    RoadSampleBox myClip{0, 0, ROAD_HEIGHTMAP_SIZE - 1, ROAD_HEIGHTMAP_SIZE - 1};
    // One bit per sample written in this call.
    KC_GrowingArray<uint32_t> myWritten;
    int myCount = 0;

    bool IsWritten(int anX, int aZ) const
    {
      // The upper part of the index picks the 32-bit word and the low five bits the bit in it:
      // sample x = 3, z = 1 has index 516, so word 16, bit 4.
      const int locIndex = aZ * ROAD_HEIGHTMAP_SIZE + anX;
      return (myWritten[locIndex >> 5] >> (locIndex & 31)) & 1u;
    }
    // Callers test IsWritten first; that is what makes myCount a number of samples and not of
    // writes.
    void Write(int anX, int aZ, uint16_t aValue)
    {
      const int locIndex = aZ * ROAD_HEIGHTMAP_SIZE + anX;
      myHeights[locIndex] = aValue;
      myWritten[locIndex >> 5] |= 1u << (locIndex & 31);
      ++myCount;
    }
    uint16_t At(int anX, int aZ) const { return myHeights[(size_t)aZ * ROAD_HEIGHTMAP_SIZE + anX]; }
  };

  void locPressQuad(const locQuad& aQuad, locFlattenState& aState)
  {
    locPoint w[4];
    locWiden(aQuad, ROAD_PRESS_WIDENING, w);
    const RoadSampleBox locB = locBoxOf(w, 4).Intersection(aState.myClip);
    for (int z = locB.myMinZ; z <= locB.myMaxZ; ++z)
    {
      for (int x = locB.myMinX; x <= locB.myMaxX; ++x)
      {
        // Where quads overlap, as on the inside of a bend, the earlier quad along the strip keeps
        // the sample.
        if (aState.IsWritten(x, z))
          continue;
        // The sample must lie strictly inside both widened side lines. The negated form also turns
        // away a zero normal, whose distance is 0.
        if (!(locSide((float)x, (float)z, w[3], aQuad.myN1) < 0.0f) ||
            !(locSide((float)x, (float)z, w[2], aQuad.myN2) < 0.0f))
          continue;
        float locH = 0.0f;
        // The two triangles share the diagonal from corner 0 to corner 3 and together cover the
        // quad; the second is tried if the first misses.
        if (!locVerticalHit((float)x, (float)z, w[0], w[1], w[3], locH) &&
            !locVerticalHit((float)x, (float)z, w[0], w[3], w[2], locH))
          continue;
        // Held at 0 because a negative value cannot be stored. A surface at 10 is pressed to 9.9,
        // and 9.9 * 512 = 5068.8 is stored as 5068.
        const float locPressed = locH - ROAD_PRESS_DEPTH > 0.0f ? locH - ROAD_PRESS_DEPTH : 0.0f;
        aState.Write(x, z, (uint16_t)(locPressed * 512.0f));
      }
    }
  }
}

namespace
{
  // The lines and lengths of one quad's side blend.
  struct locBlendFrame
  {
    locPoint myOuter1;  // the second side's outer line, normal -N1
    locPoint myOuter2;  // the first side's outer line, normal -N2
    locDir myIn1;
    locDir myIn2;
    locPoint myCentre;
    locDir myAcross;  // towards the second side
    float myK;
    float myJ;
  };

  locBlendFrame locMakeBlendFrame(const locQuad& aQuad, const locPoint w[4], float aK, float aJ)
  {
    locBlendFrame locF;
    // The outer line lies the blend widening of 1 plus the blend length beyond the road's edge. On
    // a square-cornered quad the distance inward from it thus runs from 0 to aK at the widened
    // edge.
    locF.myOuter1 = locOffset(aQuad.myP[3], aQuad.myCross1, 1.0f + aK);
    locF.myOuter2 = locOffset(aQuad.myP[2], aQuad.myCross1, -(1.0f + aJ));
    locF.myIn1 = locDir{-aQuad.myN1.x, -aQuad.myN1.z};
    locF.myIn2 = locDir{-aQuad.myN2.x, -aQuad.myN2.z};
    const locPoint* p = aQuad.myP;
    // The mean of both side edges gives the road's direction, so a quad that narrows or bends
    // still gets one centre line.
    const float locEx = ((p[3].x - p[1].x) + (p[2].x - p[0].x)) * 0.5f;
    const float locEz = ((p[3].z - p[1].z) + (p[2].z - p[0].z)) * 0.5f;
    locF.myAcross = locUnit(-locEz, locEx);
    locF.myCentre = locPoint{(w[2].x + w[3].x) * 0.5f, (w[2].z + w[3].z) * 0.5f, 0.0f};
    locF.myK = aK;
    locF.myJ = aJ;
    return locF;
  }

  // Blends sample (x, z) at distance t inside an outer line of length aLength
  // towards the height at its foot on the quad's centre line.
  void locBlendSample(int anX, int aZ, float aT, float aLength, const locBlendFrame& aFrame, locFlattenState& aState)
  {
    // The signed distance from the centre line, taken back along myAcross, gives the foot. With
    // the line at x = 10 and across (-1, 0), a sample at x = 4 is at distance 6 and its foot is x
    // = 10.
    const float locC = locSide((float)anX, (float)aZ, aFrame.myCentre, aFrame.myAcross);
    const int locFootX = locClampIndex((float)anX - locC * aFrame.myAcross.x);
    const int locFootZ = locClampIndex((float)aZ - locC * aFrame.myAcross.z);
    // The weight is 0 at the outer line, leaving the ground as it is, and nears 1 at the road. At
    // distance 1 of 4, ground 1000 and foot 2000 give 0.75 * 1000 + 0.25 * 2000 = 1250.
    const float locW = aT / aLength;
    const float locH = (1.0f - locW) * (float)aState.At(anX, aZ) + locW * (float)aState.At(locFootX, locFootZ);
    aState.Write(anX, aZ, (uint16_t)locH);
  }

  void locBlendQuad(const locQuad& aQuad, float aK, float aJ, locFlattenState& aState)
  {
    locPoint w[4];
    locWiden(aQuad, ROAD_BLEND_WIDENING, w);
    const locBlendFrame locF = locMakeBlendFrame(aQuad, w, aK, aJ);
    // The widened quad and the outer points at both of its ends, so the box takes in both side
    // bands.
    const locPoint locCorners[8] = {w[0],
                                    w[1],
                                    w[2],
                                    w[3],
                                    locOffset(aQuad.myP[1], aQuad.myCross0, 1.0f + aK),
                                    locF.myOuter1,
                                    locOffset(aQuad.myP[0], aQuad.myCross0, -(1.0f + aJ)),
                                    locF.myOuter2};
    const RoadSampleBox locB = locBoxOf(locCorners, 8).Intersection(aState.myClip);
    for (int z = locB.myMinZ; z <= locB.myMaxZ; ++z)
    {
      for (int x = locB.myMinX; x <= locB.myMaxX; ++x)
      {
        // Leaves out pressed samples as well as those an earlier quad has blended, which would
        // otherwise be blended a second time from their new height.
        if (aState.IsWritten(x, z))
          continue;
        const float locT1 = locSide((float)x, (float)z, locF.myOuter1, locF.myIn1);
        const float locT2 = locSide((float)x, (float)z, locF.myOuter2, locF.myIn2);
        // The strict bounds let no sample through for a length of zero or less, which also keeps
        // locBlendSample from dividing by zero. A sample inside both bands is blended for the
        // second side.
        if (locT1 > 0.0f && locT1 < aK)
          locBlendSample(x, z, locT1, aK, locF, aState);
        else if (locT2 > 0.0f && locT2 < aJ)
          locBlendSample(x, z, locT2, aJ, locF, aState);
      }
    }
  }
}

bool RoadSampleBox::Overlaps(const RoadSampleBox& anOther) const
{
  // Corners are inclusive, so boxes that share a single sample overlap.
  return !Intersection(anOther).IsEmpty();
}

RoadSampleBox RoadSampleBox::Union(const RoadSampleBox& anOther) const
{
  // An empty box must not take part in the minimum: the default 0 to -1 joined with 5 to 7 would
  // otherwise stretch to 0.
  if (IsEmpty())
    return anOther;
  if (anOther.IsEmpty())
    return *this;
  return RoadSampleBox{myMinX < anOther.myMinX ? myMinX : anOther.myMinX,
                       myMinZ < anOther.myMinZ ? myMinZ : anOther.myMinZ,
                       myMaxX > anOther.myMaxX ? myMaxX : anOther.myMaxX,
                       myMaxZ > anOther.myMaxZ ? myMaxZ : anOther.myMaxZ};
}

RoadSampleBox RoadSampleBox::Intersection(const RoadSampleBox& anOther) const
{
  // Boxes that do not meet come out empty by themselves: 2 to 4 with 6 to 9 gives 6 to 4.
  return RoadSampleBox{myMinX > anOther.myMinX ? myMinX : anOther.myMinX,
                       myMinZ > anOther.myMinZ ? myMinZ : anOther.myMinZ,
                       myMaxX < anOther.myMaxX ? myMaxX : anOther.myMaxX,
                       myMaxZ < anOther.myMaxZ ? myMaxZ : anOther.myMaxZ};
}

RoadSampleBox RoadStripSampleBox(const RoadStrip& aStrip, float aSide1Length, float aSide2Length)
{
  const int locCount = aStrip.myVertices.Count();
  if (locCount < 4 || aStrip.myIndices.Count() < 6)
    return RoadSampleBox{};
  float locMin[2] = {1e30f, 1e30f};
  float locMax[2] = {-1e30f, -1e30f};
  for (const RoadStripVertex& v : aStrip.myVertices)
  {
    const float locX = v.myPosition.x / 3.0f;
    const float locZ = v.myPosition.z / 3.0f;
    locMin[0] = locX < locMin[0] ? locX : locMin[0];
    locMin[1] = locZ < locMin[1] ? locZ : locMin[1];
    locMax[0] = locX > locMax[0] ? locX : locMax[0];
    locMax[1] = locZ > locMax[1] ? locZ : locMax[1];
  }
  // The widest reach: the widening, the longer side blend and a sample.
  const float locSide = std::fmax(0.0f, std::fmax(aSide1Length, aSide2Length));
  const float locReach = ROAD_PRESS_WIDENING + 1.0f + locSide + 1.0f;
  // The upper corner gets one more sample because locBoxOf cuts fractions off. A strip from x = 30
  // to 300 with side lengths 4 and 2 spans samples 10 to 100; the reach is 7.2, so the box runs
  // from 2 to 108.
  const locPoint locCorners[2] = {{locMin[0] - locReach, locMin[1] - locReach, 0.0f},
                                  {locMax[0] + locReach + 1.0f, locMax[1] + locReach + 1.0f, 0.0f}};
  return locBoxOf(locCorners, 2);
}

namespace
{
  // Whether quad q can reach the clip at all: its corners' box grown by
  // aReach samples (a cheap test before the quad is set up).
  bool locQuadMayTouch(const RoadStrip& aStrip, int q, const RoadSampleBox& aClip, float aReach)
  {
    locPoint locCorners[4];
    for (int c = 0; c < 4; ++c)
    {
      const KC_Vector3f& locV = aStrip.myVertices[2 * q + c].myPosition;
      locCorners[c] = locPoint{locV.x / 3.0f, locV.z / 3.0f, 0.0f};
    }
    RoadSampleBox locBox = locBoxOf(locCorners, 4);
    // One sample makes up for the fraction cut from the reach and one for that cut from the
    // corners: a reach of 6.2 grows the box by 8. Too large a box merely costs time, too small a
    // one would drop samples.
    const int locGrow = (int)aReach + 2;
    locBox = RoadSampleBox{locBox.myMinX - locGrow, locBox.myMinZ - locGrow, locBox.myMaxX + locGrow,
                           locBox.myMaxZ + locGrow};
    return locBox.Overlaps(aClip);
  }
}

int FlattenRoadStrip(const RoadStrip& aStrip, float aSide1Length, float aSide2Length, uint16_t* someHeights,
                     const RoadSampleBox* aClip)
{
  const int locTriangles = aStrip.myIndices.Count() / 3;
  if (!someHeights || locTriangles < 2 || aStrip.myVertices.Count() < 4)
    return 0;
  locFlattenState locState;
  locState.myHeights = someHeights;
  // Intersected with the whole map, so a caller's box that extends past the border cannot lead to
  // an index outside the array.
  if (aClip)
    locState.myClip = locState.myClip.Intersection(*aClip);
  if (locState.myClip.IsEmpty())
    return 0;
  // Rounded up to whole words: 513 * 513 = 263169 bits need 8225 words.
  const int locWords = (ROAD_HEIGHTMAP_SIZE * ROAD_HEIGHTMAP_SIZE + 31) / 32;
  // If the bits cannot be set up, the call ends with 0 and the heights untouched.
  if (!locState.myWritten.Init(locWords, 1, false) || !locState.myWritten.Add(0u, locWords))
    return 0;
  // Each pair of vertices is one cross edge, and n edges bound n - 1 quads: 8 vertices make 3.
  const int locQuads = aStrip.myVertices.Count() / 2 - 1;
  const float locReach = ROAD_PRESS_WIDENING + 1.0f + std::fmax(0.0f, std::fmax(aSide1Length, aSide2Length));
  for (int q = 0; q < locQuads; ++q)
    if (!aClip || locQuadMayTouch(aStrip, q, locState.myClip, locReach))
      locPressQuad(locMakeQuad(aStrip, q), locState);
  // A loop of its own and not a second step in the one above: every quad must be pressed before
  // the first is blended, or a blend could claim samples that belong to the next quad's surface.
  for (int q = 0; q < locQuads; ++q)
    if (!aClip || locQuadMayTouch(aStrip, q, locState.myClip, locReach))
      locBlendQuad(locMakeQuad(aStrip, q), aSide1Length, aSide2Length, locState);
  return locState.myCount;
}
