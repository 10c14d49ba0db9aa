/*
 * Turns a vessel's movement into two fading foam strips and steers test vessels that make such
 * movement. For a trail, the owner sets position, heading and intensity, then Update ages the
 * stored points, emits at the front of each side and returns the buffer sizes. BuildGeometry
 * follows with the same points and fills those buffers, letting each point compute its own edges
 * and alpha. Index 0 is the newest point of a side, and both the emission and the strip direction
 * rely on that order. Trails enter a shared list on construction and leave it on destruction.
 */
#include "za3d_watertrail.h"

#include "kc_misc.h"

#include <algorithm>
#include <cmath>

namespace
{
  KC_Vector3f locAdd(const KC_Vector3f& a, const KC_Vector3f& b) { return KC_Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
  KC_Vector3f locSub(const KC_Vector3f& a, const KC_Vector3f& b) { return KC_Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
  KC_Vector3f locScale(const KC_Vector3f& a, float s) { return KC_Vector3f(a.x * s, a.y * s, a.z * s); }
  float locLength(const KC_Vector3f& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
  float locDot(const KC_Vector3f& a, const KC_Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // A zero vector stays zero instead of dividing by zero, so a vessel at rest gets no direction
  // and coincident points get no width.
  KC_Vector3f locNormalized(const KC_Vector3f& a)
  {
    const float l = locLength(a);
    return l > 0.0f ? locScale(a, 1.0f / l) : KC_Vector3f(0.0f, 0.0f, 0.0f);
  }
}

float ZA3D_WaterTrailPoint::Update(float aDeltaTime, const KC_Vector3f& aSide, ZA3D_WaterTrailVertex& anA,
                                   ZA3D_WaterTrailVertex& aB)
{
  // f falls from 1 to 0 over the lifetime, and its cube makes the width grow quickly at first and
  // then level off. At age 1 of 4, f is 0.75 and g about 0.42, so 58 percent of the growth is
  // already reached.
  const float f = 1.0f - myAge / myLifetime;
  const float g = f * f * f;
  myVelocity = locAdd(locScale(myStartVelocity, g), locScale(myEndVelocity, 1.0f - g));
  myPosition = locAdd(myPosition, locScale(myVelocity, aDeltaTime));
  const float w = myHalfWidthBase + myHalfWidthGrowth * (1.0f - g);
  const KC_Vector3f a = locAdd(myPosition, locScale(aSide, w)), b = locSub(myPosition, locScale(aSide, w));
  anA = ZA3D_WaterTrailVertex{a.x, a.y, a.z, 0u, myUFirst, myV, a.x, a.z};
  aB = ZA3D_WaterTrailVertex{b.x, b.y, b.z, 0u, myUSecond, myV, b.x, b.z};
  // Fades in over the first half second and out linearly with f. A point of age 0 is therefore
  // transparent, which hides the strip's front edge at the emitter.
  return myAlpha * f * std::min(2.0f * myAge, 0.999f);
}

KC_GrowingArray<ZA3D_WaterTrail*>& ZA3D_WaterTrail::GetList()
{
  // Built on first use, so a trail with static storage finds it ready, and it outlives that trail
  // because the trail's constructor finishes later.
  static KC_GrowingArray<ZA3D_WaterTrail*> ourList(4, 4);
  return ourList;
}

ZA3D_WaterTrail::ZA3D_WaterTrail()
{
  for (KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide : mySides)
    locSide.Reinit(4, 4);
  myEmitterOffsets[0] = KC_Vector3f(-1.0f, 0.0f, 0.0f);
  myEmitterOffsets[1] = KC_Vector3f(1.0f, 0.0f, 0.0f);
  myEmitterOffsets[2] = KC_Vector3f(0.0f, 0.0f, -2.0f);
  for (KC_Vector3f& locEmitter : myPreviousEmitters)
    locEmitter = KC_Vector3f(0.0f, 0.0f, 0.0f);
  for (int s = 0; s < NUM_SIDES; ++s)
  {
    for (int k = 0; k < 2; ++k)
      myNoiseOffset[s][k] = float(KC_Rand() % 2000 - 1000) * 0.003f;
    for (int k = 0; k < 2; ++k)
      myNoiseSpeed[s][k] = float(KC_Rand() % 1000) * 0.00012f + 0.3f;
  }
  GetList().Add(this);
}

ZA3D_WaterTrail::~ZA3D_WaterTrail()
{
  KC_GrowingArray<ZA3D_WaterTrail*>& locList = GetList();
  for (int i = 0; i < locList.Count(); ++i)
    if (locList[i] == this)
    {
      // The last entry fills the gap, so removal does not keep the list's order.
      locList[i] = locList.GetLast();
      locList.SetCount(locList.Count() - 1);
      break;
    }
}

void ZA3D_WaterTrail::Clear()
{
  for (KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide : mySides)
    locSide.SetCount(0);
  myEmittingFlag = false;
}

void ZA3D_WaterTrail::Stop()
{
  for (KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide : mySides)
    if (locSide.Count() > 0)
      locSide.GetLast().myAlpha = 0.0f;
  myEmittingFlag = false;
}

void ZA3D_WaterTrail::Update(float aDeltaTime, int& aVerticesOut, int& anIndicesOut)
{
  const KC_Vector3f locMove = locSub(myPosition, myPreviousPosition);
  const float locDistance = locLength(locMove);
  const KC_Vector3f d = locNormalized(locMove);
  KC_Vector3f locEmitters[3];
  for (int k = 0; k < 3; ++k)
    locEmitters[k] = locAdd(locAdd(myPosition, locScale(myRight, myEmitterOffsets[k].x)),
                            locScale(myForward, myEmitterOffsets[k].z));
  if (!myPreviousEmittersSetFlag)
  {
    // A new trail measures its first emission from where the vessel was, so
    // the first point gets the vessel's speed, not its distance from the
    // origin (which made it thousands of units wide and nearly immortal).
    for (int k = 0; k < 3; ++k)
      myPreviousEmitters[k] = locAdd(locAdd(myPreviousPosition, locScale(myRight, myEmitterOffsets[k].x)),
                                     locScale(myForward, myEmitterOffsets[k].z));
    myPreviousEmittersSetFlag = true;
  }
  myTimeSinceNewPoint += aDeltaTime;
  myDistanceSinceNewPoint += locDistance;
  for (KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide : mySides)
  {
    for (int i = 0; i < locSide.Count(); ++i)
    {
      locSide[i].myAge += aDeltaTime;
      if (locSide[i].myAge >= locSide[i].myLifetime)
        locSide[i].myAlpha = 0.0f;
    }
    // A dead point stays only beside a live one, so each strip ends transparent.
    for (int i = locSide.Count() - 1; i >= 0; --i)
    {
      if (locSide[i].myAlpha != 0.0f)
        continue;
      const bool locLiveBefore = i > 0 && locSide[i - 1].myAlpha != 0.0f;
      const bool locLiveAfter = i + 1 < locSide.Count() && locSide[i + 1].myAlpha != 0.0f;
      if (!locLiveBefore && !locLiveAfter)
        locSide.RemoveAtIndex(i);
    }
  }
  // A point is left behind after more than 4 units or more than 1 second. Until then the front
  // point is only moved along.
  const bool locNew = myDistanceSinceNewPoint > 4.0f || myTimeSinceNewPoint > 1.0f;
  if (locNew)
    myDistanceSinceNewPoint = myTimeSinceNewPoint = 0.0f;
  const float locSpeed = aDeltaTime > 0.0f ? locDistance / aDeltaTime : 0.0f;
  if (myIntensity > 0.0f && locSpeed > 0.8f)
  {
    // Ramps from 0.001 just above speed 0.8 to 0.999 at 1.4, so foam does not pop in. Speed 1.1
    // gives 0.5.
    const float locFactor = std::min((locSpeed - 0.8f) * 1.6666667f, 1.0f) * 0.998f + 0.001f;
    for (int s = 0; s < NUM_SIDES; ++s)
    {
      const KC_Vector3f e = locSub(locEmitters[s], myPreviousEmitters[s]);
      const float locLengthE = locLength(e);
      const KC_Vector3f locDir = locLengthE > 0.0f ? locScale(e, 1.0f / locLengthE) : KC_Vector3f(0.0f, 0.0f, 0.0f);
      const float es = aDeltaTime > 0.0f ? locLengthE / aDeltaTime : 0.0f;
      // V advances by the distance the emitter covered, so the foam texture keeps its scale along
      // the strip at varying speed.
      myVCounters[s] += locLengthE * myTextureSpeed * 0.02f;
      // Cosine between the vessel's movement and this emitter's. It drops when the emitter swings
      // sideways in a turn, which narrows the growth and thins the foam: 0.8 gives 0.52 below, and
      // about 0.53 or less gives none.
      const float a = std::max(locDot(d, locDir), 0.0f);
      ZA3D_WaterTrailPoint p;
      p.myLifetime = myLifetimeBase + myLifetimePerSpeed * es;
      p.myAge = 0.0f;
      p.myPosition = locEmitters[s];
      p.myStartVelocity = p.myEndVelocity = p.myVelocity = KC_Vector3f(0.0f, 0.0f, 0.0f);
      // The strips are mirrored: BuildGeometry puts the first vertex on the vessel's left, so U is
      // 1 on the outer edge of both sides.
      p.myUFirst = s == LEFT ? 1.0f : 0.0f;
      p.myUSecond = s == LEFT ? 0.0f : 1.0f;
      p.myV = myVCounters[s];
      p.myHalfWidthBase = (es * 0.1f + 1.0f) * myHalfWidthBase;
      p.myHalfWidthGrowth = (es * 0.15f + 1.0f) * myHalfWidthGrowth * a;
      // The first point after a pause has alpha 0 because the emitting flag is still clear, so the
      // new wake starts transparent.
      p.myAlpha = std::clamp(a * 1.9f - 1.0f, 0.0f, 1.0f) * (myEmittingFlag ? locFactor : 0.0f) * myIntensity;
      KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide = mySides[s];
      // A lone point becomes the transparent tail of the strip that starts now.
      if (locSide.Count() == 1)
        locSide[0].myAlpha = 0.0f;
      // Overwriting the front keeps the strip attached to the emitter without adding a point each
      // frame. It needs a second point behind it, and a restarted wake must insert so as not to
      // overwrite the old one's front.
      if (!locNew && locSide.Count() > 1 && myEmittingFlag)
        locSide[0] = p;
      else
        locSide.InsertItemAtIndex(0, p);
    }
    myEmittingFlag = true;
  }
  else
    Stop();
  aVerticesOut = anIndicesOut = 0;
  for (const KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide : mySides)
    if (locSide.Count() > 1)
    {
      // Must agree with what BuildGeometry writes, including its skipping of sides with fewer than
      // two points. Five points need 10 vertices and 24 indices.
      aVerticesOut += 2 * locSide.Count();
      anIndicesOut += 6 * locSide.Count() - 6;
    }
  myPreviousPosition = myPosition;
  for (int k = 0; k < 3; ++k)
    myPreviousEmitters[k] = locEmitters[k];
}

int ZA3D_WaterTrail::BuildGeometry(float aDeltaTime, float aWaterY, ZA3D_WaterTrailVertex* someVertices,
                                   int aFirstVertex, uint16_t* someIndices, int& anIndicesWritten)
{
  int locWritten = 0;
  anIndicesWritten = 0;
  for (int s = 0; s < NUM_SIDES; ++s)
  {
    KC_GrowingArray<ZA3D_WaterTrailPoint>& locSide = mySides[s];
    if (locSide.Count() <= 1)
      continue;
    // Only the indices carry aFirstVertex; someVertices must already point at this trail's own
    // first vertex.
    const int locFirst = aFirstVertex + locWritten;
    KC_Vector3f locSideVector(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < locSide.Count(); ++i)
    {
      if (i + 1 < locSide.Count())
      {
        const KC_Vector3f& p = locSide[i].myPosition;
        const KC_Vector3f& q = locSide[i + 1].myPosition;
        // The direction to the next older point, turned a quarter in the XZ plane. The last point
        // has no successor and reuses the previous vector.
        locSideVector = locNormalized(KC_Vector3f(q.z - p.z, 0.0f, p.x - q.x));
      }
      ZA3D_WaterTrailVertex& a = someVertices[locWritten];
      ZA3D_WaterTrailVertex& b = someVertices[locWritten + 1];
      const float locAlpha = locSide[i].Update(aDeltaTime, locSideVector, a, b);
      // Alpha goes in the top byte over white: 0.5 becomes 0x7FFFFFFF. The mask wraps rather than
      // clamps, so alpha has to stay within 0 to 1.
      const uint32_t locColor = uint32_t(int(locAlpha * 255.0f) & 0xFF) << 24 | 0x00FFFFFFu;
      for (ZA3D_WaterTrailVertex* v : {&a, &b})
      {
        v->myY = aWaterY;
        v->myNoiseU += myNoiseOffset[s][0];
        v->myNoiseV += myNoiseOffset[s][1];
        v->myColor = locColor;
      }
      locWritten += 2;
    }
    for (int i = 0; i + 1 < locSide.Count(); ++i)
    {
      // Two triangles share the edge b0 to a1. With locFirst 10 and i 1, the corners are 12, 13,
      // 14 and 15. Indices are 16 bits, so the vertices of a shared buffer must stay below 65536.
      const int a0 = locFirst + 2 * i, b0 = a0 + 1, a1 = a0 + 2, b1 = a0 + 3;
      const int locCell[6] = {a0, a1, b0, b0, a1, b1};
      for (int k = 0; k < 6; ++k)
        someIndices[anIndicesWritten++] = uint16_t(locCell[k]);
    }
  }
  return locWritten;
}

// ---- Test vessels ---------------------------------------------------------------------------------

ZA3D_WaterTestVessel::ZA3D_WaterTestVessel(float aWidth, float aLength, float aSpeed)
  : mySpeed(aSpeed), myWidth(aWidth), myLength(aLength)
{
  const float r1 = float(KC_Rand() % 100 - 50), r2 = float(KC_Rand() % 100 - 50);
  // Both positions start equal, so the first trail update measures one frame's travel and not the
  // way from the origin.
  myTrail.myPosition = myTrail.myPreviousPosition = KC_Vector3f(950.0f + r1, 0.0f, 1400.0f + r2);
  const float vx = float(KC_Rand() % 1000 - 500), vz = float(KC_Rand() % 1000 - 500);
  myTrail.myVelocity = locScale(locNormalized(KC_Vector3f(vx, 0.0f, vz)), aSpeed);
  myTrail.myEmitterOffsets[0] = KC_Vector3f(-0.3f * aWidth, 0.0f, -0.4f * aLength);
  myTrail.myEmitterOffsets[1] = KC_Vector3f(0.3f * aWidth, 0.0f, -0.4f * aLength);
  myTrail.myEmitterOffsets[2] = KC_Vector3f(0.0f, 0.0f, -0.4f * aLength);
  myTrail.myTextureSpeed = 25.0f / (aWidth + 5.0f);
  // The hull's diagonal scales the wake. A 30 by 40 vessel has 50, giving a base half width of
  // 1.8, growth of 6.4 and a base lifetime of 29.
  const float s = std::sqrt(aWidth * aWidth + aLength * aLength);
  myTrail.myHalfWidthBase = s * 0.03f + 0.3f;
  myTrail.myHalfWidthGrowth = s * 0.12f + 0.4f;
  myTrail.myLifetimeBase = s * 0.5f + 4.0f;
  myTrail.myLifetimePerSpeed = s * 0.02f + 0.05f;
  const KC_Vector3f f = locNormalized(myTrail.myVelocity);
  myTrail.myForward = f;
  myTrail.myRight = KC_Vector3f(f.z, 0.0f, -f.x);
}

void ZA3D_WaterTestVessel::Update(float aDeltaTime, float aTime)
{
  ZA3D_WaterTrail& t = myTrail;
  KC_Vector3f& v = t.myVelocity;
  t.myPosition = locAdd(t.myPosition, locScale(v, aDeltaTime));
  const KC_Vector3f D = locSub(myTarget, t.myPosition);
  const float locDistance = locLength(D);
  // Steering is zero within 30 units of the target and grows with distance beyond that. Dividing
  // by the diagonal makes large vessels turn more slowly, and the sine varies the pull over time.
  const float locTurn = (std::sin(0.4f * aTime) * 0.5f + 3.0f) *
                        (std::fabs(locDot(locNormalized(v), locNormalized(D))) + 0.3f) * 1.3f * mySpeed *
                        std::max(locDistance - 30.0f, 0.0f) /
                        ((std::sqrt(myWidth * myWidth + myLength * myLength) + 1.0f) * 30.0f);
  v = locAdd(v, locScale(locNormalized(D), aDeltaTime * locTurn));
  // A tiny sideways push. Without it, a vessel heading exactly away from the target would be
  // pulled only along its own line and might never turn.
  v = locAdd(v, locScale(locNormalized(KC_Vector3f(-v.z, 0.0f, v.x)), 0.001f * aDeltaTime));
  const KC_Vector3f f = locNormalized(v);
  t.myForward = f;
  t.myRight = KC_Vector3f(f.z, 0.0f, -f.x);
  // Restores the set speed, so steering changes only the heading.
  v = locScale(f, mySpeed);
}
