// The formation planner of the selection: lays a set of objects (squad
// leaders, or the units of one squad) out around a target point as a box, a
// line or a circle, then moves each position off blocked ground and away
// from the other units. A move order arranges the selected squads first (one
// position per squad), then each squad's units around its squad position.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syp_orderposition.h"

class SYP_PredefinedSquad;
class SYP_Unit;
class ZAVP_CoverPositionGrid;

class SYP_UnitFormation
{
public:
  enum FormationType
  {
    FORMATION_BOX = 0,
    FORMATION_LINE = 1,
    FORMATION_CIRCLE = 2,
    // Use the stored type.
    FORMATION_CURRENT = 3,
  };

  SYP_UnitFormation();

  // FORMATION_CURRENT leaves the stored type as it is.
  void SetFormationType(int aType);
  int GetFormationType() const { return myFormationType; }
  // The model shown where an order is denied.
  void SetDeniedBuoyName(const char* aName) { myDeniedBuoyName = aName; }
  const KC_String& GetDeniedBuoyName() const { return myDeniedBuoyName; }

  // One position per squad into anOut, around aTarget. aFrom (the
  // selection's centre) is not used by the layouts; the direction's dominant
  // horizontal component is made non-negative first. An unknown type is
  // reported and laid out as a box.
  void ArrangeSquads(const KC_Vector3f& aFrom, const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                     const KC_GrowingArray<SYP_PredefinedSquad*>& someSquads, SYP_OrderPositionList& anOut,
                     int aPathType, float aSpacing, int aType, bool aResolveFlag);
  // One position per unit of the squad (member order) around aCenter; the
  // direction is used as given.
  void ArrangeSquadUnits(const KC_Vector3f& aCenter, const KC_Vector3f& aDirection, const SYP_PredefinedSquad& aSquad,
                         SYP_OrderPositionList& anOut, int aPathType, float aSpacing, int aType, bool aResolveFlag,
                         bool aSnapWantedFlag, float aSnapRadius, bool aNoSnapFlag);

  // The layouts: someObjects only gives the count, someRadii one footprint
  // radius per object in the same order; the results are appended to anOut
  // in object order.
  static void MakeBox(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                      const KC_GrowingArray<SYP_Unit*>& someObjects, SYP_OrderPositionList& anOut,
                      const SYP_RadiusList& someRadii);
  static void MakeLine(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                       const KC_GrowingArray<SYP_Unit*>& someObjects, SYP_OrderPositionList& anOut,
                       const SYP_RadiusList& someRadii);
  static void MakeCircle(const KC_Vector3f& aTarget, const KC_Vector3f& aDirection,
                         const KC_GrowingArray<SYP_Unit*>& someObjects, SYP_OrderPositionList& anOut,
                         const SYP_RadiusList& someRadii);

  // Moves the positions (one per unit) in place off blocked ground and away
  // from each other and from the other units, searching rings around each.
  void ResolvePositions(const KC_Vector3f& anAnchor, const KC_GrowingArray<SYP_Unit*>& someUnits,
                        SYP_OrderPositionList& somePositions, bool aSnapFlag, float aSnapRadius);
  // True when a live, visible unit outside someUnits stands too close to the
  // point for aUnit.
  bool IsOccupied(const KC_Vector3f& aPoint, const KC_GrowingArray<SYP_Unit*>& someUnits, const SYP_Unit& aUnit) const;
  // Inside the playfield (bounds included) and passable for the path type.
  static bool IsValidPosition(const KC_Vector3f& aPosition, int aPathType);
  // The free-spot search asks the pass over all slots instead of the grid
  // while set (for comparisons; off by default).
  void SetOccupationByScan(bool aFlag) { myScanFlag = aFlag; }
  // The same answer from a pass over all 512 unit slots.
  static bool IsOccupiedByScan(const KC_Vector3f& aPoint, const KC_GrowingArray<SYP_Unit*>& someUnits,
                               const SYP_Unit& aUnit);

  // aCount positions on a grid of rows from aStart; afterwards anOut holds
  // exactly the positions written. False (and anOut empty) for a count of 0
  // or less or an invalid start.
  bool FillGrid(const KC_Vector3f& aStart, float aDirX, float aDirZ, SYP_OrderPositionList& anOut, int aCount,
                float aSpacing, int aPerRow, int aPathType);
  // The largest unit type radius of the list (0 when empty).
  static float GetMaxRadius(const KC_GrowingArray<SYP_Unit*>& someUnits);
  // Snaps the positions onto the spot grid within 20 units; true when there
  // are positions.
  bool SnapToSpots(const KC_GrowingArray<SYP_Unit*>& someUnits, SYP_OrderPositionList& somePositions);
  // Position i (of unit i) is moved onto the nearest free spot closer than
  // aRadius and flagged snapped; a spot the unit held before is given back
  // first and the flag cleared.
  void SnapWithin(const KC_GrowingArray<SYP_Unit*>& someUnits, SYP_OrderPositionList& somePositions, float aRadius);

  // The player's spot grid: the map's cover positions, where a snapped unit
  // holds its spot until its next snap. Null while no map has one (nothing
  // snaps).
  static ZAVP_CoverPositionGrid* ourSpotGrid;

private:
  bool Accepts(const KC_Vector3f& aCandidate, int anIndex, const KC_Vector3f& anAnchor, bool anAnchorBlockedFlag,
               const KC_GrowingArray<SYP_Unit*>& someUnits, const SYP_OrderPositionList& somePositions,
               const KC_GrowingArray<bool>& somePlaced, int aCount) const;
  // The largest type radius of the units in the container.
  static float FindMaxUnitRadius();

  int myFormationType;
  // Set while ResolvePositions runs; -1 otherwise.
  float myMaxUnitRadius;
  bool myScanFlag;
  KC_String myDeniedBuoyName;
};
