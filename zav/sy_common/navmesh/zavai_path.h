// A chain of ground-plane waypoints that server movers walk, found by the A*
// search on a walkable navigation mesh and saved with a save game. The goal
// end is stored first, so the next waypoint to walk to is the last one;
// GetWaypoint counts from the end.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector2f.h"
#include "syco_persistent.h"

class ZAVAI_Path;
SYCO_DECLARE_PERSISTENT(ZAVAI_Path)

class ZAVAI_Path : public SYCO_Persistent<ZAVAI_Path>
{
public:
  struct Waypoint
  {
    KC_Vector2f myWaypoint;
  };

  ZAVAI_Path(uint32_t aKey, int aPathType);
  ~ZAVAI_Path() override;

  void AddWaypoint(const KC_Vector2f& aPoint);
  void RemoveLastWaypoint();
  void RemoveLastWaypoints(int aCount);
  void RemoveFirstWaypoint();
  // Leaves the length as it is.
  void RemoveFirstWaypoints(int aCount);
  // Counted from the end; positions below 0 give the first waypoint.
  KC_Vector2f& GetWaypoint(int anIndex);
  int GetNumWaypoints() const { return myWaypoints.Count(); }
  float GetLength() const { return myLength; }
  int GetPathType() const { return myPathType; }

  bool WriteDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump);
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override { return WriteDynamicMembers(aLump); }
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  int myPathType;
  KC_GrowingArray<Waypoint> myWaypoints;
  float myLength;
};
