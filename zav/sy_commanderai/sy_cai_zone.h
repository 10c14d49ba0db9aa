// The zones of the map as the commander AI keeps them: victory locations and
// landing zones with their perimeter points, and the scripted objectives with
// their areas.
#pragma once

#include "cai_assert.h"
#include "kc_vector3f.h"
#include "sy_cai_militarybrain_parameters.h"
#include "syco_persistent.h"

class SY_CAI_Zone;

// One perimeter point of a zone (a command point's "minizone"): where it
// stands, its owner, the fortifications built at it, how far its neighbours
// of the same zone are, and per path type 0 to 3 the terrain ids around it.
// Both sets of terrain ids are filled alike when the point is made.
struct SY_CAI_MiniZone
{
  SY_CAI_MiniZone();

  KC_Vector3f myPosition;
  int myId;
  float myRadius;
  int myOwnerTeam;
  SY_CAI_Zone* myZone;
  // Unique.
  CAI_GrowingArray<int> myFortificationIds;
  // Goes down by one when a unit of a listed fortification dies.
  int myLiveFortifications;
  float myNearestNeighbour;
  float myFarthestNeighbour;
  CAI_GrowingArray<int> myTerrainIds[4];
  CAI_GrowingArray<int> myReachableTerrainIds[4];
};

class SY_CAI_Zone : public SYCO_Persistent<SY_CAI_Zone>
{
public:
  enum { MAX_MINI_ZONES = 20 };

  // Key 0 takes a new key and restores nothing.
  explicit SY_CAI_Zone(uint32_t aKey = 0);
  ~SY_CAI_Zone() override;

  // Appends a perimeter point of this zone (the last of myMiniZones); false
  // past the most a zone has.
  bool AddMiniZone(const KC_Vector3f& aPosition, int anId, float aRadius);
  // False when a restored save held values no zone has (the defaults are
  // then kept and the refusal logged).
  bool WasLoadRefused() const { return myLoadRefused; }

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
  CAI_GrowingArray<SY_CAI_MiniZone*> myMiniZones;

private:
  bool myLoadRefused;
};
SYCO_DECLARE_PERSISTENT(SY_CAI_Zone)

class SY_CAI_Objective : public SYCO_Persistent<SY_CAI_Objective>
{
public:
  enum
  {
    MAX_AREAS = 30,
    // A 32-bit zone image: the leading word (the table pointer there, 0 here)
    // and x, z and the radius as little-endian floats.
    AREA_IMAGE_SIZE = 16,
    AREAS_SIZE = MAX_AREAS * AREA_IMAGE_SIZE,
  };

  explicit SY_CAI_Objective(uint32_t aKey = 0);
  ~SY_CAI_Objective() override;

  // Replaces the areas (at most 30; the rest are dropped with a log line).
  int SetAreas(const SY_CAI_Simple_Zone* someAreas, int aCount);
  int GetNrOfAreas() const { return myNrOfAreas; }
  const SY_CAI_Simple_Zone& GetArea(int anIndex) const { return myAreaList[anIndex]; }
  bool WasLoadRefused() const { return myLoadRefused; }

  int myObjectiveType;
  int myObjectiveName;
  float myWeight;
  float myImportance;
  int myTarget;
  float myOrderImportance;

private:
  void WriteAreaImages();
  // Reads the images back; false for a count outside 0 to 30 or an area
  // that is not a finite circle.
  bool ReadAreaImages();

  uint8_t myAreas[AREAS_SIZE];
  int myNrOfAreas;
  SY_CAI_Simple_Zone myAreaList[MAX_AREAS];
  bool myLoadRefused;
};
SYCO_DECLARE_PERSISTENT(SY_CAI_Objective)
