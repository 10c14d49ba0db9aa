// The circles a platoon keeps its paths out of: one per member of each enemy
// group it cannot stand up to, each marked with the targetting types (bits 0,
// 1, 2) it is dangerous for. Circles of one mask that lie close merge into
// their enclosing circle while that is smaller in area than the two together;
// the rest go into the navigation meshes and the blocked-area holder.
// The lists grow with the circles: any number of group members is handled.
#pragma once

#include "cai_assert.h"
#include "kc_vector2f.h"

class SY_CAI_BlockingCircles
{
public:
  SY_CAI_BlockingCircles();

  // Appends an active circle; returns its index.
  int Add(const KC_Vector2f& aCentre, float aRadius, int aTypeMask);
  int Count() const { return myCentres.Count(); }
  int GetActiveCount() const;
  bool IsActive(int anIndex) const { return myActiveFlags[anIndex]; }
  const KC_Vector2f& GetCentre(int anIndex) const { return myCentres[anIndex]; }
  float GetRadius(int anIndex) const { return myRadii[anIndex]; }
  int GetTypeMask(int anIndex) const { return myTypeMasks[anIndex]; }
  void RemoveAll();

  // Merges until a pass changes nothing; returns the number of merges.
  int Merge();
  // The sum of pi r^2 over the active circles.
  double GetActiveArea() const;

  // Where the active circles go: per targetting type of the mask, a circle
  // of radius r + 2 x the tile width; type 0 (air targets) into path type 3,
  // types 1 and 2 into path type 1.
  struct Sink
  {
    virtual ~Sink() {}
    virtual void BlockPath(float aRadius, float anX, float aZ, int aPathType) = 0;
    virtual void AddBlockedCircle(float anX, float aZ, int aTargettingType, float aRadius) = 0;
  };
  void Block(float aTileWidth, Sink& aSink) const;

  // The navigation-mesh manager's blocking, when one is loaded.
  static void BlockInNavMeshes(float aRadius, float anX, float aZ, int aPathType);

  // The platoon's smoothed pressure: a fall of less than 0.03 keeps the
  // stored value, anything else takes the new one.
  static void UpdatePressure(float& aStored, float aNew);

private:
  CAI_GrowingArray<KC_Vector2f> myCentres;
  CAI_GrowingArray<float> myRadii;
  CAI_GrowingArray<bool> myActiveFlags;
  CAI_GrowingArray<int> myTypeMasks;
};
