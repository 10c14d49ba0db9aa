// The AI's places: command points (zones) with their perimeter points (the
// "minizones" units hold around a command point) and the fortifications
// standing at those points, and the objectives that scripts name.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"

#include <cstdint>

class SY_CAI_Zone;

// One point around a command point. Both sets of reachable terrain ids are
// filled alike when the point is made.
struct SY_CAI_PerimeterPoint
{
  SY_CAI_PerimeterPoint();

  KC_Vector3f myPosition;
  int myId;
  float myRadius;
  int myOwnerTeam;
  SY_CAI_Zone* myParent;
  CAI_GrowingArray<int> myFortifications;
  int myLiveFortifications;
  float myNearestNeighbour;
  float myFarthestNeighbour;
  CAI_GrowingArray<int> myTerrainIds[4];
  CAI_GrowingArray<int> myReachableTerrainIds[4];
};

class SY_CAI_Zone
{
public:
  explicit SY_CAI_Zone(uint32_t aKey = 0);
  ~SY_CAI_Zone();
  SY_CAI_Zone(const SY_CAI_Zone&) = delete;
  SY_CAI_Zone& operator=(const SY_CAI_Zone&) = delete;

  uint32_t GetKey() const { return myKey; }
  // Takes the point.
  void AddPerimeterPoint(SY_CAI_PerimeterPoint* aPoint) { myPerimeterPoints.Add(aPoint); }
  int GetNumPerimeterPoints() const { return myPerimeterPoints.Count(); }
  SY_CAI_PerimeterPoint* GetPerimeterPoint(int anIndex) const { return myPerimeterPoints[anIndex]; }

  KC_Vector3f myPosition;
  int myId;
  float myRadius;
  int myTeam;
  float myWeight;
  bool myIsObjectiveFlag;
  int myObjectiveName;
  bool myIsCapturable;
  float myAPsPerSecond;
  float myOrderImportance;
  bool myIsHiddenFlag;

private:
  uint32_t myKey;
  CAI_GrowingArray<SY_CAI_PerimeterPoint*> myPerimeterPoints;
};

class SY_CAI_Objective
{
public:
  explicit SY_CAI_Objective(uint32_t aKey = 0) : myObjectiveType(0), myObjectiveName(-1), myKey(aKey) {}

  uint32_t GetKey() const { return myKey; }

  int myObjectiveType;
  int myObjectiveName;

private:
  uint32_t myKey;
};
