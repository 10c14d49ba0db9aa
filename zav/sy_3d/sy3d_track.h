// The track one unit leaves on the ground: a ring of points laid every 1.5
// units along the path of its model instance, each with a left and a right
// edge on the terrain, breaks at sharp turns and smoothed inner edges at
// softer ones, and the crud picked up from the terrain types it crosses.
// The container (sy3d_tracks.h) lists tracks in groups and draws them into
// the beaten-down grass.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;
class KR_SurfaceInstance;
class SY3D_TrackGroup;

struct SY3D_TrackPoint
{
  KC_Vector3f myLeft;
  KC_Vector3f myRight;
  KC_Vector3f myLeftNormal;
  KC_Vector3f myRightNormal;
  // Left minus right edge, packed by SY3D_Track::PackDirection.
  uint32_t myPackedDirection;
  float myCrudColor[3];
  float myCrudBuildup;
  bool myBreak;
  KC_Vector3f myDirection;
};

class SY3D_Track
{
public:
  enum
  {
    // The model instance's flag that stops the track.
    FLAG_STOPPED = 0x200,
  };

  SY3D_Track(int aCapacity, bool aNoGrassFlag);
  ~SY3D_Track();
  SY3D_Track(const SY3D_Track&) = delete;
  SY3D_Track& operator=(const SY3D_Track&) = delete;

  // Restarts an inactive track at its object; an active one is left alone.
  void Reset();
  void Update();
  void SmoothCorner(float aSide, float aStrength);
  void BlendCrud(float aDistance, const KC_Vector3f& aPosition);
  // 0xFF000000 | Z << 16 | Y << 8 | X of the normalised vector, each
  // component as trunc((c + 1) x 127); the vector is normalised in place.
  static uint32_t PackDirection(KC_Vector3f& aVector);

  // The point at ring index i and the one before it (0 on a ring not yet
  // full, the last slot on a full one).
  SY3D_TrackPoint& GetPoint(int anIndex) { return myPoints[anIndex]; }
  const SY3D_TrackPoint& GetPoint(int anIndex) const { return myPoints[anIndex]; }
  int PreviousIndex(int anIndex) const;

  KC_Vector3f myAnchor;
  KC_Vector3f myPreviousSide;
  KC_Vector3f myCrudPosition;
  float mySideOffset = 0.0f;
  float myMovedDistance = 0.0f;
  KR_MainObject* myModelInstance = nullptr;
  SY3D_TrackPoint* myPoints;
  int myCapacity;
  int myCount = 0;
  int myNewestIndex = 0;
  SY3D_TrackGroup* myGroup = nullptr;
  bool myActiveFlag = true;
  bool myPendingFlag = false;
  bool myNoGrassFlag;
  float myCrudBuildup = 0.01f;
  float myTextureOffset = 0.0f;
  float myCrudColor[3] = {0.4f, 0.4f, 0.2f};
  bool myBreakFlag = false;
  float myLastTurn = 1.0f;
  bool myCornerFlag = false;

private:
  void WritePoint(int anIndex, const KC_Vector3f& aBase, const KC_Vector3f& aSide, const KC_Vector3f& aDirection);
  void AddPoints(const KC_Vector3f& aPosition, float aDistance);
};

// Tracks drawn alike; the group lists its tracks but does not own them.
class SY3D_TrackGroup
{
public:
  SY3D_TrackGroup();
  ~SY3D_TrackGroup();
  SY3D_TrackGroup(const SY3D_TrackGroup&) = delete;
  SY3D_TrackGroup& operator=(const SY3D_TrackGroup&) = delete;

  KR_SurfaceInstance* myInstances[2] = {nullptr, nullptr};
  KC_GrowingArray<SY3D_Track*> myTracks{64, 64};
};
