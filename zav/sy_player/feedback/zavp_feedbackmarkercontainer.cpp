/*
 * Keeps a list of marker records for each order kind beside a handler that draws the markers, and
 * routes calls to both by kind. Create runs Init, and until that has read a kind's data record its
 * handler shows nothing. The show, hide and blink calls touch only the handler, while Clear, Add,
 * the two attach calls and Replace change the records first and then the handler. The calls
 * defined here ignore a kind outside the range.
 */
#include "zavp_feedbackmarkercontainer.h"

#include "kc_debug.h"
#include "syp_buildingcontainer.h"
#include "syp_unitcontainer.h"
#include "zek.h"

namespace
{
  // The index is the Kind value, so the order has to follow the enum: entry 3,
  // "myMoveQueueMarker", belongs to KIND_MOVE_QUEUE. A shifted entry would give a kind the models
  // and colours of another.
  const char* const locKindMembers[ZAVP_FeedbackMarkerContainer::NUM_KINDS] = {
    "myMoveMarker",         "myMoveDirectionMarker",  "myMoveFollowMarker", "myMoveQueueMarker",
    "myDeniedMarker",       "myAttackMarker",         "myAttackPositionMarker",
    "myAttackBuildingMarker", "myEnterUnitMarker",    "myEnterBuildingMarker",
    "myTAPlacedMarker",     "myRepairMarker",         "myLaybridgeMarker",  "myLoadPickupSpotMarker",
    "myVisualCoverPositionPreviewMarker",
  };
}

const char* ZAVP_FeedbackMarkerContainer::GetKindMemberName(int aKind)
{
  return IsKind(aKind) ? locKindMembers[aKind] : "";
}

ZAVP_FeedbackMarkerContainer* ZAVP_FeedbackMarkerContainer::Create(const Zek* aVisualComponents)
{
  ZAVP_FeedbackMarkerContainer* locContainer = new ZAVP_FeedbackMarkerContainer;
  if (!locContainer->Init(aVisualComponents))
  {
    delete locContainer;
    return nullptr;
  }
  return locContainer;
}

ZAVP_FeedbackMarkerContainer::ZAVP_FeedbackMarkerContainer()
{
  for (KC_GrowingArray<Marker>& locGroup : myGroups)
    locGroup.Init(8, 8, true);
}

bool ZAVP_FeedbackMarkerContainer::Init(const Zek* aVisualComponents)
{
  if (!aVisualComponents)
  {
    KC_ERROR("Cannot initialize feedback markers.");
    return false;
  }
  // Stops at the first kind without a record. The handlers before it are already set up by then,
  // so Create deletes the whole container instead of handing out a partly working one.
  for (int i = 0; i < NUM_KINDS; ++i)
  {
    const Zek* locMember = aVisualComponents->GetMember(locKindMembers[i], 0);
    if (!locMember || !myHandlers[i].Init(*locMember))
      return false;
  }
  return true;
}

void ZAVP_FeedbackMarkerContainer::ShowMarker(int aKind, const KC_Vector3f& aPosition, float aRadius, float aHeading,
                                              bool aCoverFlag, bool anExclusiveFlag)
{
  if (IsKind(aKind))
    myHandlers[aKind].ShowMarker(aPosition, aRadius, aHeading, aCoverFlag, anExclusiveFlag);
}

void ZAVP_FeedbackMarkerContainer::ShowMarkers(int aKind, const KC_GrowingArray<SYP_OrderPosition>& somePlacements,
                                               bool anExclusiveFlag)
{
  if (IsKind(aKind))
    myHandlers[aKind].ShowMarkers(somePlacements, anExclusiveFlag);
}

void ZAVP_FeedbackMarkerContainer::HideMarkers(int aKind)
{
  if (IsKind(aKind))
    myHandlers[aKind].HideAll();
}

bool ZAVP_FeedbackMarkerContainer::IsActive(int aKind) const { return IsKind(aKind) && myHandlers[aKind].IsActive(); }

void ZAVP_FeedbackMarkerContainer::BlinkUnit(int aKind, SYP_Unit& aUnit)
{
  if (IsKind(aKind))
    myHandlers[aKind].BlinkUnit(aUnit);
}

void ZAVP_FeedbackMarkerContainer::BlinkBuilding(int aKind, SYP_Building& aBuilding)
{
  if (IsKind(aKind))
    myHandlers[aKind].BlinkBuilding(aBuilding);
}

void ZAVP_FeedbackMarkerContainer::Clear(int aKind)
{
  if (!IsKind(aKind))
    return;
  myGroups[aKind].RemoveAll();
  myHandlers[aKind].HideAll();
}

void ZAVP_FeedbackMarkerContainer::Add(int aKind, const KC_Vector3f& aPosition, float aRadius, float aHeading,
                                       int aValue, int aSecondValue, bool aFlag)
{
  if (!IsKind(aKind))
    return;
  // The record follows nothing yet; AttachToUnit and AttachToBuilding fill in the last record of
  // the kind, so they have to come after Add.
  Marker m{aPosition, aRadius, aHeading, aValue, aSecondValue, aFlag, -1, -1};
  myGroups[aKind].Add(m);
  myHandlers[aKind].ShowMarker(aPosition, aRadius, aHeading, aFlag, false);
}

void ZAVP_FeedbackMarkerContainer::AttachToUnit(int aKind, int aUnitId)
{
  if (!HasMarkers(aKind))
    return;
  // The id is stored even when the unit cannot be found at the moment; only the pulse needs the
  // unit itself.
  myGroups[aKind][myGroups[aKind].Count() - 1].myUnitId = aUnitId;
  if (SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(aUnitId))
    myHandlers[aKind].BlinkUnit(*locUnit);
}

void ZAVP_FeedbackMarkerContainer::AttachToBuilding(int aKind, int aBuildingId)
{
  if (!HasMarkers(aKind))
    return;
  myGroups[aKind][myGroups[aKind].Count() - 1].myBuildingId = aBuildingId;
  SYP_BuildingContainer* locBuildings = SYP_BuildingContainer::ourBuildingContainer;
  if (SYP_Building* locBuilding = locBuildings ? locBuildings->FindBuilding(aBuildingId) : nullptr)
    myHandlers[aKind].BlinkBuilding(*locBuilding);
}

void ZAVP_FeedbackMarkerContainer::Replace(int aKind, const KC_GrowingArray<SYP_OrderPosition>& somePoints)
{
  if (!IsKind(aKind))
    return;
  // The copy is needed because the group is emptied before the new points are matched against its
  // old records.
  KC_GrowingArray<Marker> locOld(myGroups[aKind]);
  myGroups[aKind].RemoveAll();
  for (int i = 0; i < somePoints.Count(); ++i)
  {
    const SYP_OrderPosition& p = somePoints[i];
    Marker m{p.myPosition, p.myRadius, p.myHeading, 0, 0, p.myIsSnapped != 0, -1, -1};
    for (int j = 0; j < locOld.Count(); ++j)
    {
      // Only an equal position carries the ids over, and the first match wins. With old records at
      // A (unit 7) and B, and new points B and C, unit 7 is dropped and C follows nothing.
      if (locOld[j].myPosition == p.myPosition)
      {
        m.myUnitId = locOld[j].myUnitId;
        m.myBuildingId = locOld[j].myBuildingId;
        break;
      }
    }
    myGroups[aKind].Add(m);
  }
  // Exclusive, so an enabled handler hides its earlier markers first; an empty list of points thus
  // clears them from the world too.
  myHandlers[aKind].ShowMarkers(somePoints, true);
}
