/*
 * Lays a unit's track as a ring of ground points while its model moves, mixing in crud from the
 * terrain. Update measures the distance from myAnchor: a short move only slides the newest point
 * along with the model, a move of 1.5 or more goes to AddPoints, which settles that point and
 * appends others. Both paths blend the crud before WritePoint stores it. Sharp turns break the
 * strip, softer ones go through SmoothCorner.
 */
#include "sy3d_track.h"

#include "kc_assert.h"
#include "kr_mainobject.h"
#include "kr_surfacehooks.h"
#include "sy3d_trackterraindata.h"
#include "sy3d_tracks.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"

#include <cmath>
#include <cstring>

namespace
{
  const float locStep = 1.5f;
  const float locInverseStep = 0.6666667f;
  const float locMinMove = 0.01f;
  // Squared: the newest point follows only after more than 0.1 units of horizontal movement.
  const float locMinCrudMove2 = 0.01f;
  const int locMaxSmoothed = 5;
  const float locMinBuildup = 0.001f;

  float locHorizontalDistance(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return sqrtf(dx * dx + dz * dz);
  }

  KC_Vector3f locGroundEdge(const KC_Vector3f& anEdge, KC_Vector3f& aNormalOut)
  {
    KC_Vector3f locEdge = anEdge;
    aNormalOut = KC_Vector3f(0.0f, 1.0f, 0.0f);
    if (const SYCO_Map* locMap = SYCO_Map::GetInstance())
      locEdge.y = locMap->GetInvisibleYAndNormal(anEdge.x, anEdge.z, &aNormalOut, true);
    locEdge.y += SY3D_WorldVariables::ourTracksGroundOffset;
    return locEdge;
  }
}

// ---- Tracks ------------------------------------------------------------------------------------

SY3D_Track::SY3D_Track(int aCapacity, bool aNoGrassFlag)
  : myAnchor(0.0f, 0.0f, 0.0f), myPreviousSide(0.0f, 0.0f, 1.0f), myCrudPosition(0.0f, 0.0f, 0.0f),
    myPoints(new SY3D_TrackPoint[aCapacity > 0 ? aCapacity : 1]), myCapacity(aCapacity > 0 ? aCapacity : 1),
    myNoGrassFlag(aNoGrassFlag)
{
  memset(static_cast<void*>(myPoints), 0, sizeof(SY3D_TrackPoint) * (size_t)myCapacity);
}

SY3D_Track::~SY3D_Track()
{
  delete[] myPoints;
}

void SY3D_Track::Reset()
{
  if (myActiveFlag)
    return;
  myCount = 0;
  myNewestIndex = 0;
  if (myModelInstance)
    myAnchor = myModelInstance->GetPosition();
  myActiveFlag = true;
  myPendingFlag = false;
  myBreakFlag = false;
}

int SY3D_Track::PreviousIndex(int anIndex) const
{
  if (anIndex > 0)
    return anIndex - 1;
  return myCount >= myCapacity ? myCapacity - 1 : 0;
}

// Normalising keeps each component within 0..254, so none spills into its neighbour's byte: (1, 0,
// 0) gives 254, 127, 127 and packs to 0xFF7F7FFE.
uint32_t SY3D_Track::PackDirection(KC_Vector3f& aVector)
{
  aVector.NormalizeSafe();
  const uint32_t X = (uint32_t)(int)((aVector.x + 1.0f) * 127.0f);
  const uint32_t Y = (uint32_t)(int)((aVector.y + 1.0f) * 127.0f);
  const uint32_t Z = (uint32_t)(int)((aVector.z + 1.0f) * 127.0f);
  return 0xFF000000u | Z << 16 | Y << 8 | X;
}

// Copies the current crud and myBreakFlag, so both must be up to date before the call. The packed
// direction comes from the grounded edges and so follows the slope across the track.
void SY3D_Track::WritePoint(int anIndex, const KC_Vector3f& aBase, const KC_Vector3f& aSide,
                            const KC_Vector3f& aDirection)
{
  SY3D_TrackPoint& p = myPoints[anIndex];
  p.myLeft = locGroundEdge(aBase + aSide, p.myLeftNormal);
  p.myRight = locGroundEdge(aBase - aSide, p.myRightNormal);
  p.myCrudBuildup = myCrudBuildup;
  memcpy(p.myCrudColor, myCrudColor, sizeof(myCrudColor));
  KC_Vector3f locAcross = p.myLeft - p.myRight;
  p.myPackedDirection = PackDirection(locAcross);
  p.myDirection = aDirection;
  p.myBreak = myBreakFlag;
}

void SY3D_Track::Update()
{
  const SY3D_Tracks* locTracks = SY3D_Tracks::GetInstance();
  if ((locTracks && locTracks->GetCurrentPair() != 0) || !myModelInstance)
    return;
  const KC_Vector3f P = myModelInstance->GetPosition();
  float m = (P - myAnchor).Length();
  // A zero distance fails both tests below, so a stopped model lays nothing.
  if (myModelInstance->myFlags & FLAG_STOPPED)
    m = 0.0f;
  myMovedDistance = m;
  if (m >= locStep)
  {
    AddPoints(P, m);
    return;
  }
  const float locCrudMove = locHorizontalDistance(myCrudPosition, P);
  // Also keeps the division by m below away from zero.
  if (!(m > locMinMove) || !(locCrudMove * locCrudMove > locMinCrudMove2))
    return;
  BlendCrud(locCrudMove, P);
  myCrudPosition = P;
  const KC_Vector3f d = (P - myAnchor) * (1.0f / m);
  if (myCount > 0)
    myPendingFlag = true;
  else
  {
    myNewestIndex = (myNewestIndex + 1) % myCapacity;
    myCount = 1;
  }
  KC_Vector3f s(d.z, 0.0f, -d.x);
  s.NormalizeSafe();
  WritePoint(myNewestIndex, P, s * mySideOffset, d);
}

// Needs m of at least 1.5. With a pending point and m = 3.2, n is 2: the pending point settles at
// 1.5, the first new point lands at 3.0, and the last sits at the model, 3.2, pending in turn.
// myAnchor stays at 3.0, so the odd 0.2 counts towards the next step.
void SY3D_Track::AddPoints(const KC_Vector3f& P, float m)
{
  BlendCrud(locHorizontalDistance(myCrudPosition, P), P);
  myCrudPosition = P;
  const KC_Vector3f d = (P - myAnchor) * (1.0f / m);
  KC_Vector3f s(d.z, 0.0f, -d.x);
  s.NormalizeSafe();
  // The cosine of the horizontal turn since the last call: 1 is straight on, 0 a right angle.
  const float S = s.Dot(myPreviousSide);
  myPreviousSide = s;
  const KC_Vector3f h = s * mySideOffset;
  const int n = (int)(m * locInverseStep);
  const KC_Vector3f e = d * locStep;
  if (myPendingFlag)
  {
    myAnchor += e;
    WritePoint(myNewestIndex, myAnchor, h, e * locInverseStep);
    myPendingFlag = false;
  }
  for (int k = 0; k < n; ++k)
  {
    KC_Vector3f locBase;
    if (k == n - 1)
    {
      myPendingFlag = true;
      locBase = P;
    }
    else
    {
      myAnchor += e;
      locBase = myAnchor;
    }
    myBreakFlag = false;
    // A turn past 90 degrees breaks the strip at once; one past 60 does so only when the point
    // before also turned sharply. After a straight run, S = 0.4 therefore first smooths, with
    // strength 1.0. The new point and the two before it carry the break.
    if (S < 0.0f || (S < 0.5f && myLastTurn < 0.6f))
    {
      if (myCount > 1)
      {
        myBreakFlag = true;
        myPoints[myNewestIndex].myBreak = true;
        myPoints[PreviousIndex(myNewestIndex)].myBreak = true;
      }
    }
    else if (S < 0.9f)
    {
      if (myCount > 1)
      {
        SmoothCorner(myPoints[PreviousIndex(myNewestIndex)].myDirection.Dot(h), 1.4f - S);
        myCornerFlag = true;
      }
    }
    else if (myCornerFlag && myCount > 2)
    {
      SmoothCorner(myPoints[PreviousIndex(PreviousIndex(myNewestIndex))].myDirection.Dot(h), 1.2f);
      myCornerFlag = false;
    }
    myNewestIndex = (myNewestIndex + 1) % myCapacity;
    myLastTurn = S;
    // On a full ring the new point overwrites the oldest, and the texture offset moves on by a
    // quarter per point lost.
    if (++myCount > myCapacity)
    {
      myCount = myCapacity;
      myTextureOffset += 0.25f;
      while (myTextureOffset > 1.0f)
        myTextureOffset -= 1.0f;
    }
    WritePoint(myNewestIndex, locBase, h, e * locInverseStep);
  }
}

// In a turn the inner edge can run backwards over itself. A negative aSide makes the left edge the
// inner one. The newest inner edge is pushed forward by aStrength; while an older one still lies
// ahead of it, that one is pulled onto it, for at most five points and never across a break.
// Changed edges need their packed direction renewed.
void SY3D_Track::SmoothCorner(float aSide, float aStrength)
{
  const bool locLeft = aSide < 0.0f;
  auto locInner = [locLeft](SY3D_TrackPoint& p) -> KC_Vector3f& { return locLeft ? p.myLeft : p.myRight; };
  auto locRepack = [](SY3D_TrackPoint& p) {
    KC_Vector3f locAcross = p.myLeft - p.myRight;
    p.myPackedDirection = PackDirection(locAcross);
  };
  int locCurrent = myNewestIndex;
  const int locSteps = myCount - 1 < locMaxSmoothed ? myCount - 1 : locMaxSmoothed;
  for (int i = 0; i < locSteps; ++i)
  {
    if (locCurrent == 0 && myCount < myCapacity)
      break;
    const int locOlder = locCurrent == 0 ? myCapacity - 1 : locCurrent - 1;
    SY3D_TrackPoint& q = myPoints[locOlder];
    if (q.myBreak)
      break;
    SY3D_TrackPoint& c = myPoints[locCurrent];
    float v = q.myDirection.Dot(locInner(c) - locInner(q));
    if (i == 0)
    {
      if (!(v < 0.0f))
        break;
      locInner(c) += c.myDirection * aStrength;
      locRepack(c);
      v = q.myDirection.Dot(locInner(c) - locInner(q));
    }
    if (!(v < 0.0f))
      break;
    locInner(q) = locInner(c);
    locRepack(q);
    locCurrent = locOlder;
  }
}

// Takes 20 units to adopt a terrain's buildup fully; the colour shifts faster the more crud the
// terrain has relative to the track. From 0.01 onto terrain of 0.05, a 1.5 unit move gives f =
// 0.075, a colour weight of 0.225 and a buildup of 0.013. The lower limit keeps the next division
// off zero.
void SY3D_Track::BlendCrud(float aDistance, const KC_Vector3f& aPosition)
{
  SY3D_TrackTerrainData* locData = SY3D_TrackTerrainData::GetInstance();
  const SY3D_TrackTerrainType* T = locData ? locData->GetTerrainType(aPosition) : nullptr;
  if (!T)
    return;
  const float f = 0.05f * aDistance < 1.0f ? 0.05f * aDistance : 1.0f;
  float w = T->myCrudBuildup / myCrudBuildup * f * 0.6f;
  w = w < 1.0f ? w : 1.0f;
  for (int i = 0; i < 3; ++i)
    myCrudColor[i] = myCrudColor[i] * (1.0f - w) + T->myCrudColor[i] * w;
  myCrudBuildup = myCrudBuildup * (1.0f - f) + T->myCrudBuildup * f;
  if (myCrudBuildup < locMinBuildup)
    myCrudBuildup = locMinBuildup;
}

// ---- Groups --------------------------------------------------------------------------------------

SY3D_TrackGroup::SY3D_TrackGroup() = default;

// Tracks point back at their group, so they must leave it first; the surface instances are the
// group's own.
SY3D_TrackGroup::~SY3D_TrackGroup()
{
  KC_ASSERT_TEXT(myTracks.Count() == 0, "myTracks.Count() == 0");
  KR_SurfaceHooks& locHooks = KR_SurfaceHooks::Get();
  for (KR_SurfaceInstance*& locInstance : myInstances)
  {
    if (locInstance && locHooks.myDestroyInstance)
      locHooks.myDestroyInstance(locInstance);
    locInstance = nullptr;
  }
}
