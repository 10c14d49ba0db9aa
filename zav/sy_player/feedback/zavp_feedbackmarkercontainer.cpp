#include "zavp_feedbackmarkercontainer.h"

ZAVP_FeedbackMarkerContainer* ZAVP_FeedbackMarkerContainer::Create(const Zek* aVisualComponents)
{
  return aVisualComponents ? new ZAVP_FeedbackMarkerContainer : nullptr;
}

ZAVP_FeedbackMarkerContainer::ZAVP_FeedbackMarkerContainer()
{
  for (KC_GrowingArray<Marker>& locGroup : myGroups)
    locGroup.Init(8, 8, true);
}

void ZAVP_FeedbackMarkerContainer::Clear(int aKind)
{
  if (IsKind(aKind))
    myGroups[aKind].RemoveAll();
}

void ZAVP_FeedbackMarkerContainer::Add(int aKind, const KC_Vector3f& aPosition, float aRadius, float aHeading,
                                       int aValue, int aSecondValue, bool aFlag)
{
  if (!IsKind(aKind))
    return;
  Marker m{aPosition, aRadius, aHeading, aValue, aSecondValue, aFlag, -1, -1};
  myGroups[aKind].Add(m);
}

void ZAVP_FeedbackMarkerContainer::AttachToUnit(int aKind, int aUnitId)
{
  if (HasMarkers(aKind))
    myGroups[aKind][myGroups[aKind].Count() - 1].myUnitId = aUnitId;
}

void ZAVP_FeedbackMarkerContainer::AttachToBuilding(int aKind, int aBuildingId)
{
  if (HasMarkers(aKind))
    myGroups[aKind][myGroups[aKind].Count() - 1].myBuildingId = aBuildingId;
}

void ZAVP_FeedbackMarkerContainer::Replace(int aKind, const KC_GrowingArray<SYP_OrderPosition>& somePoints)
{
  if (!IsKind(aKind))
    return;
  KC_GrowingArray<Marker> locOld(myGroups[aKind]);
  myGroups[aKind].RemoveAll();
  for (int i = 0; i < somePoints.Count(); ++i)
  {
    const SYP_OrderPosition& p = somePoints[i];
    Marker m{p.myPosition, p.myRadius, p.myHeading, 0, 0, p.myIsSnapped != 0, -1, -1};
    for (int j = 0; j < locOld.Count(); ++j)
    {
      if (locOld[j].myPosition == p.myPosition)
      {
        m.myUnitId = locOld[j].myUnitId;
        m.myBuildingId = locOld[j].myBuildingId;
        break;
      }
    }
    myGroups[aKind].Add(m);
  }
}
