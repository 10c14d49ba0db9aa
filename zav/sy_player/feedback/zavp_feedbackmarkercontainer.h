// The order confirmations in the world: 15 kinds (move destination, every
// order position, followed unit, queued move, order denied, attacked units,
// ground and building, containers and buildings to enter, heading, repair
// targets, bridge site, pick-up point, snapped positions). Each kind has a
// handler that shows fading marker models and pulses the ordered unit or
// building, and a list of plain marker records that the selection keeps
// (a marker can follow a unit or a building).
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syp_orderposition.h"
#include "zavp_feedbackmarkerhandler.h"

#include <cstdint>

class SYP_Building;
class SYP_Unit;
class Zek;

class ZAVP_FeedbackMarkerContainer
{
public:
  enum Kind
  {
    KIND_MOVE = 0,
    KIND_ALL_POSITIONS = 1,
    KIND_FOLLOW = 2,
    KIND_MOVE_QUEUE = 3,
    KIND_DENIED = 4,
    KIND_ATTACK_UNITS = 5,
    KIND_ATTACK_GROUND = 6,
    KIND_ATTACK_BUILDING = 7,
    KIND_CONTAINER = 8,
    KIND_BUILDING = 9,
    KIND_HEADING = 10,
    KIND_REPAIR = 11,
    KIND_BRIDGE = 12,
    KIND_PICK_UP = 13,
    KIND_SNAPPED = 14,
    NUM_KINDS = 15,
  };
  struct Marker
  {
    KC_Vector3f myPosition;
    float myRadius;
    float myHeading;
    int myValue;
    int mySecondValue;
    bool myFlag;
    // -1 when it follows nothing.
    int myUnitId;
    int myBuildingId;
  };

  // The data record of each kind, by kind.
  static const char* GetKindMemberName(int aKind);

  // Null (logged) without the visual components record, and (not logged)
  // when a kind's record is missing.
  static ZAVP_FeedbackMarkerContainer* Create(const Zek* aVisualComponents);
  // Every kind disabled until Init.
  ZAVP_FeedbackMarkerContainer();
  ZAVP_FeedbackMarkerContainer(const ZAVP_FeedbackMarkerContainer&) = delete;
  ZAVP_FeedbackMarkerContainer& operator=(const ZAVP_FeedbackMarkerContainer&) = delete;
  bool Init(const Zek* aVisualComponents);

  // ---- The markers in the world, by kind ----
  void ShowMarker(int aKind, const KC_Vector3f& aPosition, float aRadius, float aHeading, bool aCoverFlag,
                  bool anExclusiveFlag);
  void ShowMarkers(int aKind, const KC_GrowingArray<SYP_OrderPosition>& somePlacements, bool anExclusiveFlag);
  void HideMarkers(int aKind);
  bool IsActive(int aKind) const;
  void BlinkUnit(int aKind, SYP_Unit& aUnit);
  void BlinkBuilding(int aKind, SYP_Building& aBuilding);
  const ZAVP_FeedbackMarkerHandler* GetHandler(int aKind) const { return IsKind(aKind) ? &myHandlers[aKind] : nullptr; }

  // ---- The marker records (each change also shows or hides the kind's
  // markers and pulses what a marker follows) ----
  void Clear(int aKind);
  void Add(int aKind, const KC_Vector3f& aPosition, float aRadius, float aHeading, int aValue, int aSecondValue,
           bool aFlag);
  // The last marker of the kind follows the unit (the building).
  void AttachToUnit(int aKind, int aUnitId);
  void AttachToBuilding(int aKind, int aBuildingId);
  // The group becomes one marker per point, keeping the markers that follow
  // units of the same places.
  void Replace(int aKind, const KC_GrowingArray<SYP_OrderPosition>& somePoints);
  bool HasMarkers(int aKind) const { return IsKind(aKind) && myGroups[aKind].Count() > 0; }
  int Count(int aKind) const { return IsKind(aKind) ? myGroups[aKind].Count() : 0; }
  const Marker& Get(int aKind, int anIndex) const { return myGroups[aKind][anIndex]; }

private:
  static bool IsKind(int aKind) { return aKind >= 0 && aKind < NUM_KINDS; }

  ZAVP_FeedbackMarkerHandler myHandlers[NUM_KINDS];
  KC_GrowingArray<Marker> myGroups[NUM_KINDS];
};
