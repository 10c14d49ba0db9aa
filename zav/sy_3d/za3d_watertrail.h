// The foam wakes of vessels on the water: two strips of points per trail,
// dropped behind the vessel, widening and fading as they age, drawn just
// above the water with its trail surface. The vessel's owner writes the
// trail's position, heading and intensity every frame; the water keeps the
// list of trails and draws them after itself. Test vessels steer trails of
// their own for "Water.Trails.Test".
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

struct ZA3D_WaterTrailVertex
{
  float myX, myY, myZ;
  uint32_t myColor;
  float myU, myV;
  float myNoiseU, myNoiseV;
};
static_assert(sizeof(ZA3D_WaterTrailVertex) == 32, "the trail vertex is 32 bytes");

struct ZA3D_WaterTrailPoint
{
  float myLifetime = 2.0f;
  float myAge = 0.0f;
  KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
  KC_Vector3f myStartVelocity{1.0f, 0.0f, 0.0f};
  KC_Vector3f myEndVelocity{0.0f, 0.0f, 0.0f};
  KC_Vector3f myVelocity{1.0f, 0.0f, 0.0f};
  float myUFirst = 1.0f, myUSecond = 0.0f, myV = 0.0f;
  float myHalfWidthBase = 0.5f, myHalfWidthGrowth = 1.0f;
  float myAlpha = 1.0f;

  // Moves the point by dt and gives its two edge vertices (position,
  // foam and noise coordinates) across aSide, and its alpha.
  float Update(float aDeltaTime, const KC_Vector3f& aSide, ZA3D_WaterTrailVertex& anA, ZA3D_WaterTrailVertex& aB);
};

class ZA3D_WaterTrail
{
public:
  enum { LEFT, RIGHT, NUM_SIDES };

  ZA3D_WaterTrail();
  ~ZA3D_WaterTrail();
  ZA3D_WaterTrail(const ZA3D_WaterTrail&) = delete;
  ZA3D_WaterTrail& operator=(const ZA3D_WaterTrail&) = delete;

  // Fades the newest end out and stops emitting.
  void Stop();
  // Ages, drops and emits points; the vertices and indices the strips need.
  void Update(float aDeltaTime, int& aVerticesOut, int& anIndicesOut);
  // Writes both strips at the given positions (the indices offset by
  // aFirstVertex); returns the vertices written.
  int BuildGeometry(float aDeltaTime, float aWaterY, ZA3D_WaterTrailVertex* someVertices, int aFirstVertex,
                    uint16_t* someIndices, int& anIndicesWritten);
  void Clear();

  // The process-wide list of trails, which the water draws.
  static KC_GrowingArray<ZA3D_WaterTrail*>& GetList();

  KC_GrowingArray<ZA3D_WaterTrailPoint> mySides[NUM_SIDES];
  KC_Vector3f myPreviousPosition{0.0f, 0.0f, 0.0f};
  KC_Vector3f myPosition{0.0f, 0.0f, 0.0f};
  KC_Vector3f myVelocity{0.0f, 0.0f, 0.0f};
  KC_Vector3f myForward{0.0f, 0.0f, 1.0f};
  KC_Vector3f myRight{1.0f, 0.0f, 0.0f};
  float myIntensity = 1.0f;
  // Left, right and centre: (along right, unused, along forward).
  KC_Vector3f myEmitterOffsets[3];
  KC_Vector3f myPreviousEmitters[3];
  float myNoiseOffset[NUM_SIDES][2];
  float myNoiseSpeed[NUM_SIDES][2];
  float myDistanceSinceNewPoint = 0.0f;
  float myTimeSinceNewPoint = 0.0f;
  float myHalfWidthBase = 0.5f, myHalfWidthGrowth = 1.0f;
  float myLifetimeBase = 3.5f, myLifetimePerSpeed = 0.3f;
  float myVCounters[NUM_SIDES] = {0.0f, 0.4f};
  float myTextureSpeed = 1.0f;
  bool myEmittingFlag = false;
  int myVerticesDrawn = 1;
  // Until the first update the previous emitters are unknown: that update
  // places them at the previous position, not at the origin.
  bool myPreviousEmittersSetFlag = false;
};

// A vessel of "Water.Trails.Test": steers towards (950, 0, 1400) at its own
// speed and moves its trail.
class ZA3D_WaterTestVessel
{
public:
  ZA3D_WaterTestVessel(float aWidth, float aLength, float aSpeed);
  void Update(float aDeltaTime, float aTime);

  ZA3D_WaterTrail myTrail;
  KC_Vector3f myTarget{950.0f, 0.0f, 1400.0f};
  float mySpeed, myWidth, myLength;
};
