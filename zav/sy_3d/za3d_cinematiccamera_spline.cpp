// The camera path at a time: the key lists as Catmull-Rom or uniform cubic
// B-spline segments, or as one non-uniform cubic B-spline over the time
// slots with its basis stored as polynomials per knot interval; the derived
// directions, field of view, shakes and mood.
#include "za3d_cinematiccamera.h"

#include "kc_assert.h"
#include "za3d_cinematiccamerahost.h"
#include "za3d_moodmanager.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr float locTwoPi = 6.2831855f;
constexpr float locRadiansPerDegree = 0.017453292f;
}

// Turns a key into a world point according to its mode. Unit and orbit keys ask the host afresh on
// each call, so a path follows a moving unit without any change to the spline data.
KC_Vector3f ZA3D_CinematicCamera::GetKeyPoint(const SplineKey* aKey)
{
  switch (aKey->myMode)
  {
  case MODE_UNIT:
  {
    KC_Vector3f locPosition;
    if (!ZA3D_CinematicHost::Get().GetUnitPosition(aKey->myUnitId, &locPosition))
      return KC_Vector3f(0.0f, 0.0f, 1.0f);
    return locPosition;
  }
  case MODE_AHEAD:
    // The point lies 100 units ahead along the path at myCurrentTime, whatever time the spline is
    // being evaluated for. GetPosition resolves position keys through this same method, so this
    // mode needs a list other than myPositions.
    return GetPosition(myCurrentTime) + GetForward(myCurrentTime) * 100.0f;
  case MODE_ORBIT:
  {
    KC_Vector3f locPosition;
    if (!ZA3D_CinematicHost::Get().GetUnitPosition(aKey->myUnitId, &locPosition))
      return KC_Vector3f(0.0f, 0.0f, 1.0f);
    // myZ is the time of one full turn, and zero holds the orbit at angle 0. With myZ 8 and a
    // current time of 2 the angle is a quarter turn.
    const float locAngle = aKey->myZ != 0.0f ? locTwoPi * myCurrentTime / aKey->myZ : 0.0f;
    const float d = aKey->myX;
    const float p = aKey->myY;
    return locPosition + KC_Vector3f(d * cosf(p) * sinf(locAngle), d * sinf(p), d * cosf(p) * cosf(locAngle));
  }
  default:
    return KC_Vector3f(aKey->myX, aKey->myY, aKey->myZ);
  }
}

KC_Vector3f ZA3D_CinematicCamera::EvaluateList(const KC_GrowingArray<SplineKey*>& aList, float aTime)
{
  if (mySplineType == SPLINE_NONUNIFORM_BSPLINE)
    return EvaluateNonUniform(aList, aTime);
  return EvaluateSegment(aList, aTime);
}

// Finds the key i that ends the current span and blends four neighbours, with k1 to k2 as the span
// itself. The list must not be empty and its keys must be in ascending time.
KC_Vector3f ZA3D_CinematicCamera::EvaluateSegment(const KC_GrowingArray<SplineKey*>& aList, float aTime)
{
  const int locCount = aList.Count();
  const int locLast = locCount - 1;
  int i = 0;
  // A time equal to a key's time ends the span at that key: with keys at 0, 2 and 5, time 2 gives
  // i = 1 and u = 1.
  while (i < locCount && !(aTime <= aList[i]->myTime))
    ++i;
  // Past the last key a looped path runs back to the first key, while an open one stays on the
  // last.
  if (i == locCount)
    i = myLoopFlag ? 0 : locLast;
  const SplineKey* k0;
  const SplineKey* k1;
  const SplineKey* k2 = aList[i];
  const SplineKey* k3;
  float t = aTime;
  if (myLoopFlag)
  {
    k0 = i - 2 >= 0 ? aList[i - 2] : aList[locCount < 2 ? 0 : locCount - 2];
    k1 = i - 1 >= 0 ? aList[i - 1] : aList[locLast];
    k3 = i + 1 <= locLast ? aList[i + 1] : aList[0];
  }
  else
  {
    // An open path repeats its end keys as the missing neighbours. Before the first key k1 and k2
    // are the same key, so b is 0 and the result holds at that key.
    k0 = aList[i - 2 >= 0 ? i - 2 : 0];
    k1 = aList[i - 1 >= 0 ? i - 1 : 0];
    k3 = aList[i + 1 <= locLast ? i + 1 : locLast];
    if (t > aList[locLast]->myTime)
      t = aList[locLast]->myTime;
  }
  float a = k1->myTime - k0->myTime;
  float b = k2->myTime - k1->myTime;
  float c = k3->myTime - k2->myTime;
  if (myLoopFlag)
  {
    // The span over the loop's seam starts at the last key, so its raw difference is negative.
    // With a total of 10, the last key at 8 and the first at 1, b is 1 - 8 + 10 = 3.
    if (i == 0)
      b += myTotalTime;
    if (i == 1)
      a += myTotalTime;
    if (i == locLast)
      c += myTotalTime;
  }
  KC_ASSERT_TEXT(a >= 0.0f, "timeDifA>=0");
  KC_ASSERT_TEXT(b >= 0.0f, "timeDif>=0");
  KC_ASSERT_TEXT(c >= 0.0f, "timeDifB>=0");
  float u = 0.0f;
  if (b > 0.0f)
  {
    float locSince = t - k1->myTime;
    // After the wrap the time is below k1's again: in a loop of 10 with the last key at 8, time
    // 0.5 is 2.5 past that key.
    if (myLoopFlag && i == 0 && t < k1->myTime)
      locSince += myTotalTime;
    u = locSince / b;
  }
  KC_Vector3f p0 = GetKeyPoint(k0);
  const KC_Vector3f p1 = GetKeyPoint(k1);
  const KC_Vector3f p2 = GetKeyPoint(k2);
  KC_Vector3f p3 = GetKeyPoint(k3);
  const float u2 = u * u;
  const float u3 = u2 * u;
  if (mySplineType == SPLINE_UNIFORM_BSPLINE)
  {
    // The four weights sum to 6, hence the sixth. At u = 0 they are 1, 4, 1 and 0, so this curve
    // passes near its keys, not through them.
    const float w = 1.0f - u;
    return (p0 * (w * w * w) + p1 * (3 * u3 - 6 * u2 + 4) + p2 * (-3 * u3 + 3 * u2 + 3 * u + 1) + p3 * u3) *
           (1.0f / 6.0f);
  }
  // Catmull-Rom with the outer points moved to the middle span's spacing.
  if (a > 0.0f)
    p0 = p1 + (p0 - p1) * (b / a);
  // With b = 2 and c = 4 the outer point moves half way towards p2. A zero span is a repeated key
  // and stays where it is.
  if (c > 0.0f)
    p3 = p2 + (p3 - p2) * (b / c);
  return (p0 * (-u3 + 2 * u2 - u) + p1 * (3 * u3 - 5 * u2 + 2) + p2 * (-3 * u3 + 4 * u2 + u) + p3 * (u3 - u2)) *
         0.5f;
}

// The basis depends on the slot times alone, so moving a key's point needs no rebuild, but a
// changed slot time does. The slots must be in ascending time.
void ZA3D_CinematicCamera::RebuildBasis()
{
  myKnots.RemoveAll();
  myBasis.RemoveAll();
  myLastInterval = -1;
  myBasisDirtyFlag = false;
  const int n = mySlots.Count();
  if (n == 0)
    return;
  const double locFirst = mySlots[0]->myTime;
  const double locLast = mySlots[n - 1]->myTime;
  // The slot times stand out by 0.1 s steps at both ends.
  for (int k = 3; k >= 1; --k)
    myKnots.Add(locFirst - 0.1 * k);
  for (int j = 0; j < n; ++j)
    myKnots.Add((double)mySlots[j]->myTime);
  // Starting at 0 enters the last slot time twice. Slot times 0, 2 and 5 give twelve knots: -0.3,
  // -0.2, -0.1, 0, 2, 5, 5, 5.1 and so on up to 5.5.
  for (int k = 0; k <= 5; ++k)
    myKnots.Add(locLast + 0.1 * k);
  const int locIntervals = myKnots.Count() - 1;
  myBasis.SetCount(locIntervals * 16);
  for (int locInterval = 0; locInterval < locIntervals; ++locInterval)
  {
    // Cox-de Boor on this interval with polynomials in t: level p holds
    // N(j, p) for j = interval - p ... interval.
    double locPoly[4][4][4] = {};  // [degree][offset j - (interval - 3)][power]
    locPoly[0][3][0] = 1.0;
    for (int p = 1; p <= 3; ++p)
    {
      for (int o = 3 - p; o <= 3; ++o)
      {
        const int j = locInterval - 3 + o;
        double* locOut = locPoly[p][o];
        if (j < 0)
          continue;
        // (t - u_j) / (u_{j+p} - u_j) * N(j, p-1)
        if (j + p < myKnots.Count() && myKnots[j + p] - myKnots[j] > 0.0)
        {
          // The width test above drops the term for coinciding knots, such as the doubled last
          // one, instead of dividing by zero.
          const double locScale = 1.0 / (myKnots[j + p] - myKnots[j]);
          const double* locIn = locPoly[p - 1][o];
          // Multiplying by t moves each coefficient up one power. Between knots 2 and 5 the first
          // degree yields -2/3 and 1/3, that is (t - 2) / 3.
          for (int e = 3; e >= 0; --e)
            locOut[e] += locScale * ((e > 0 ? locIn[e - 1] : 0.0) - myKnots[j] * locIn[e]);
        }
        // (u_{j+p+1} - t) / (u_{j+p+1} - u_{j+1}) * N(j+1, p-1)
        if (o + 1 <= 3 && j + p + 1 < myKnots.Count() && myKnots[j + p + 1] - myKnots[j + 1] > 0.0)
        {
          const double locScale = 1.0 / (myKnots[j + p + 1] - myKnots[j + 1]);
          const double* locIn = locPoly[p - 1][o + 1];
          for (int e = 3; e >= 0; --e)
            locOut[e] += locScale * (myKnots[j + p + 1] * locIn[e] - (e > 0 ? locIn[e - 1] : 0.0));
        }
      }
    }
    for (int o = 0; o < 4; ++o)
      for (int e = 0; e < 4; ++e)
        myBasis[locInterval * 16 + o * 4 + e] = locPoly[3][o][e];
  }
}

KC_Vector3f ZA3D_CinematicCamera::EvaluateNonUniform(const KC_GrowingArray<SplineKey*>& aList, float aTime)
{
  if (myBasisDirtyFlag)
    RebuildBasis();
  // The stored polynomials are in absolute time, where large terms cancel, so the weights are
  // worked out in double precision.
  const double t = aTime;
  // The knot interval with k < t <= k': playback asks for the one of the
  // last call again and again, else below the first knot not under t.
  const int locKnotCount = myKnots.Count();
  const double* locKnots = myKnots.GetBuffer();
  int locInterval = myLastInterval;
  if (!(locInterval >= 0 && locInterval + 1 < locKnotCount && locKnots[locInterval] < t &&
        t <= locKnots[locInterval + 1]))
  {
    int locLow = 0;
    int locHigh = locKnotCount;
    while (locLow < locHigh)
    {
      const int locMiddle = (locLow + locHigh) / 2;
      if (locKnots[locMiddle] < t)
        locLow = locMiddle + 1;
      else
        locHigh = locMiddle;
    }
    locInterval = locLow - 1;
    // Times at or before the first knot or past the last one have no interval and give the origin;
    // so does an empty slot list, which has no knots.
    if (locInterval < 0 || locLow >= locKnotCount)
      return KC_Vector3f(0.0f, 0.0f, 0.0f);
    myLastInterval = locInterval;
  }
  KC_Vector3f locSum(0.0f, 0.0f, 0.0f);
  for (int o = 0; o < 4; ++o)
  {
    const int j = locInterval - 3 + o;
    if (j < 0 || j >= mySlots.Count())
      continue;
    const TimeSlot* locSlot = mySlots[j];
    const SplineKey* locKey = nullptr;
    // The list is recognised by its address, so the caller must pass the member itself; a copy
    // would match nothing and sum to zero.
    if (&aList == &myPositions)
      locKey = locSlot->myPosition;
    else if (&aList == &myLookats)
      locKey = locSlot->myLook;
    else if (&aList == &myUpvectors)
      locKey = locSlot->myUp;
    else if (&aList == &myFovs)
      locKey = locSlot->myFov;
    if (!locKey)
      continue;
    const double* c = &myBasis[locInterval * 16 + o * 4];
    const double locWeight = c[0] + t * (c[1] + t * (c[2] + t * c[3]));
    locSum += GetKeyPoint(locKey) * (float)locWeight;
  }
  return locSum;
}

KC_Vector3f ZA3D_CinematicCamera::GetPosition(float aTime)
{
  if (myPositions.Count() == 0)
    return KC_Vector3f(100.0f, 100.0f, 100.0f);
  return EvaluateList(myPositions, aTime);
}

KC_Vector3f ZA3D_CinematicCamera::GetForward(float aTime)
{
  // Near the end both samples move back to stay on the path: with a total of 10, time 9.95
  // compares 9.85 with 9.95.
  if (aTime > myTotalTime - 0.1f)
    aTime -= 0.1f;
  KC_Vector3f locDirection = GetPosition(aTime + 0.1f) - GetPosition(aTime);
  if (locDirection.Length() <= 0.0001f)
    return KC_Vector3f(1.0f, 0.0f, 0.0f);
  return locDirection.Normalize();
}

KC_Vector3f ZA3D_CinematicCamera::GetLookDirection(float aTime)
{
  if (myLookats.Count() == 0)
    return KC_Vector3f(1.0f, 0.0f, 0.0f);
  KC_Vector3f locDirection = EvaluateList(myLookats, aTime) - GetPosition(aTime);
  return locDirection.NormalizeSafe();
}

KC_Vector3f ZA3D_CinematicCamera::GetUpVector(float aTime)
{
  if (myUpvectors.Count() == 0)
    return KC_Vector3f(0.0f, 1.0f, 0.0f);
  KC_Vector3f locUp = EvaluateList(myUpvectors, aTime);
  // Opposed up keys can cancel each other in the blend, and so short a vector has no usable
  // direction.
  if (locUp.Length() <= 0.01f)
    return KC_Vector3f(0.0f, 1.0f, 0.0f);
  return locUp.Normalize();
}

float ZA3D_CinematicCamera::GetFov(float aTime)
{
  if (myFovs.Count() == 0)
  {
    float locFov = 1.3613569f;
    KC_Vector3f locPosition, locForward;
    ZA3D_CinematicHost::Get().GetCamera(&locPosition, &locForward, &locFov);
    return locFov;
  }
  // A field of view key carries its value in x, so it goes through the same spline as the points.
  return EvaluateList(myFovs, aTime).x;
}

void ZA3D_CinematicCamera::GetShake(float aTime, KC_Vector3f* aPositionOut, KC_Vector3f* aRotationOut,
                                    bool aPreviewFlag)
{
  *aPositionOut = KC_Vector3f(0.0f, 0.0f, 0.0f);
  *aRotationOut = KC_Vector3f(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < myShakes.Count(); ++i)
  {
    const CamShake* locShake = myShakes[i];
    // The end is exclusive, so a shake that passes this test has a duration above zero and the
    // fade can divide by it.
    if (!(locShake->myTime <= aTime && aTime < locShake->myTime + locShake->myDuration))
      continue;
    const float locSince = aTime - locShake->myTime;
    const float s = sinf(locTwoPi * locShake->myHz * locSince);
    const float f = locShake->myFade ? 1.0f - locSince / locShake->myDuration : 1.0f;
    switch (locShake->myKind)
    {
    case SHAKE_POSITION:
      *aPositionOut += KC_Vector3f(locShake->myX, locShake->myY, locShake->myZ) * (s * f);
      break;
    case SHAKE_ROTATION:
      *aRotationOut += KC_Vector3f(locShake->myX, locShake->myY, locShake->myZ) * (s * f);
      break;
    case SHAKE_RANDOM:
    {
      const int r1 = rand();
      const int r2 = rand();
      aRotationOut->z = ((r1 & 1023) * 5.0f / 1023.0f - 2.5f) * locShake->myX * f * locRadiansPerDegree;
      aPositionOut->y += ((r2 & 1023) * 0.5f / 1023.0f - 0.25f) * locShake->myX * f;
      break;
    }
    case SHAKE_WARFILTER:
      // Fires when playback crosses the shake's start, not on each frame of its duration. This
      // relies on myPreviousTime still holding the earlier time.
      if (!aPreviewFlag && myPreviousTime < locShake->myTime)
        ZA3D_CinematicHost::Get().StartWarFilter(locShake->myX, locShake->myDuration);
      break;
    }
  }
}

void ZA3D_CinematicCamera::ApplyMood(float aTime)
{
  const int k = myMoods.Count();
  ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (k == 0 || !locMoods)
    return;
  float locValue = myMoods[k - 1]->myMood;
  for (int j = 0; j < k; ++j)
  {
    if (aTime <= myMoods[j]->myTime)
    {
      if (j == 0)
        locValue = myMoods[0]->myMood;
      else
      {
        const float locSpan = myMoods[j]->myTime - myMoods[j - 1]->myTime;
        const float w = locSpan > 0.0f ? (aTime - myMoods[j - 1]->myTime) / locSpan : 1.0f;
        locValue = myMoods[j - 1]->myMood + (myMoods[j]->myMood - myMoods[j - 1]->myMood) * w;
      }
      break;
    }
  }
  // The mood value is a fraction of the frame count: with 100 frames, 1.0 selects frame 99 and 0.5
  // frame 49.
  locMoods->SetFrame((int)(locMoods->GetNumFrames() * locValue) - 1, 0.0f);
}
