/*
 * Keeps the client's command points in one growing array and answers questions about them by
 * walking it from the front, so the first match wins where several would fit. The array owns its
 * pointers: Add creates a point and hands it over, Remove and DeleteAll delete, and a pointer got
 * from a finder must not be used after that. State changes are passed on to the points themselves.
 */
#include "zavp_commandpointcontainer.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zavp_perimeterpoint.h"

#include <cmath>

namespace
{
  // Squared distance on the ground plane, with height ignored. A point at x 10, z 20 and a query
  // at 13, 24 give 9 + 16 = 25, so a caller compares with a squared radius or takes the root
  // first.
  float locGroundDistance2(const KC_Vector3f& aPoint, float anX, float aZ)
  {
    const float locX = aPoint.x - anX;
    const float locZ = aPoint.z - aZ;
    return locX * locX + locZ * locZ;
  }
}

ZAVP_CommandPointContainer::ZAVP_CommandPointContainer(SYP_2DAudio* anAudio) : myCommandPoints(5, 2), my2DAudio(anAudio)
{
}

ZAVP_CommandPointContainer::~ZAVP_CommandPointContainer() { DeleteAll(); }

ZAVP_CommandPoint* ZAVP_CommandPointContainer::Add(int anId, const ZAVP_CommandPoint::Setup& aSetup)
{
  // This check keeps ids unique in the array. The caller gets the existing point back and aSetup
  // is ignored, so a repeated add changes nothing.
  if (ZAVP_CommandPoint* locExisting = FindById(anId))
    return locExisting;
  ZAVP_CommandPoint* locPoint = ZAVP_CommandPoint::Create(anId, my2DAudio, aSetup, this);
  if (!locPoint)
  {
    KC_DEBUG("ZAVP_CommandPointContainer::Add(): failed to create Command point");
    return nullptr;
  }
  // Until the array has accepted the point, this method is responsible for it, so a refused add
  // has to delete it here.
  if (!myCommandPoints.Add(locPoint))
  {
    delete locPoint;
    return nullptr;
  }
  return locPoint;
}

bool ZAVP_CommandPointContainer::Remove(int anId)
{
  for (int i = 0; i < myCommandPoints.Count(); ++i)
    if (myCommandPoints[i]->IsId(anId))
    {
      // The deletion reorders the array, so the loop ends here and does not go on with i.
      myCommandPoints.DeleteCyclicAtIndex(i);
      return true;
    }
  return false;
}

void ZAVP_CommandPointContainer::DeleteAll() { myCommandPoints.DeleteAll(); }

ZAVP_CommandPoint* ZAVP_CommandPointContainer::FindById(int anId) const
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->IsId(anId))
      return locPoint;
  return nullptr;
}

ZAVP_PerimeterPoint* ZAVP_CommandPointContainer::FindPerimeterPoint(int anId) const
{
  for (const ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (ZAVP_PerimeterPoint* locPerimeter = locPoint->FindPerimeterPoint(anId))
      return locPerimeter;
  return nullptr;
}

ZAVP_CommandPoint* ZAVP_CommandPointContainer::FindAt(float anX, float aZ) const
{
  // Comparing squares saves the root. The bound is strict: a squared distance of 25 does not hit a
  // point whose squared radius is 25.
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locGroundDistance2(locPoint->GetPosition(), anX, aZ) < locPoint->GetRadiusSquared())
      return locPoint;
  return nullptr;
}

ZAVP_CommandPoint* ZAVP_CommandPointContainer::FindContaining(const KC_Vector3f& aPosition) const
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->ContainsPoint(aPosition))
      return locPoint;
  return nullptr;
}

ZAVP_CommandPoint* ZAVP_CommandPointContainer::FindNear(float anX, float aZ, float aCommandPointDistance,
                                                        float aPerimeterPointDistance) const
{
  // The centre of a point is tested before its perimeter points, and both before the next point.
  // An earlier point hit only through a perimeter point therefore wins over a later one with a
  // nearer centre. Both bounds are inclusive, unlike in FindAt.
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
  {
    if (std::sqrt(locGroundDistance2(locPoint->GetPosition(), anX, aZ)) <= aCommandPointDistance)
      return locPoint;
    for (int i = 0; i < locPoint->GetNumPerimeterPoints(); ++i)
      if (std::sqrt(locGroundDistance2(locPoint->GetPerimeterPoint(i)->GetPosition(), anX, aZ)) <=
          aPerimeterPointDistance)
        return locPoint;
  }
  return nullptr;
}

ZAVP_CommandPoint* ZAVP_CommandPointContainer::FindByCaptureOrder(int anOrder) const
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->GetCaptureOrder() == anOrder)
      return locPoint;
  return nullptr;
}

int ZAVP_CommandPointContainer::CountOwnedBy(int aTeam) const
{
  int locCount = 0;
  for (const ZAVP_CommandPoint* locPoint : myCommandPoints)
    locCount += locPoint->IsVisible() && locPoint->IsOwner(aTeam);
  return locCount;
}

int ZAVP_CommandPointContainer::GetTeamValue(int aTeam) const
{
  int locValue = 0;
  // Owner 0 is ruled out, so asking for team 0 gives 0 and not the value of the neutral points.
  // Two visible points of the team with 3 and 4 perimeter points give 7.
  for (const ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->IsVisible() && locPoint->GetOwner() != 0 && locPoint->IsOwner(aTeam))
      locValue += locPoint->GetNumPerimeterPoints();
  return locValue;
}

int ZAVP_CommandPointContainer::GetOtherTeamsValue(int aTeam) const
{
  int locValue = 0;
  for (const ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->IsVisible() && locPoint->GetOwner() != 0 && !locPoint->IsOwner(aTeam))
      locValue += locPoint->GetNumPerimeterPoints();
  return locValue;
}

int ZAVP_CommandPointContainer::GetTotalValue() const
{
  int locValue = 0;
  // Hidden and neutral points count here too, so the total can exceed GetTeamValue plus
  // GetOtherTeamsValue.
  for (const ZAVP_CommandPoint* locPoint : myCommandPoints)
    locValue += locPoint->GetNumPerimeterPoints();
  return locValue;
}

bool ZAVP_CommandPointContainer::SetOwner(int anId, int aTeam, bool aPlayFeedbackFlag)
{
  ZAVP_CommandPoint* locPoint = FindById(anId);
  if (!locPoint)
    return false;
  locPoint->SetOwner(aTeam, aPlayFeedbackFlag);
  return true;
}

void ZAVP_CommandPointContainer::ResetTeamSurfaces(int aTeam, ZAVP_CommandPoint* aCommandPoint, int aValue)
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    if (locPoint->IsOwner(aTeam))
      locPoint->SetTeamSurface(aTeam);
  // The given point may belong to aTeam as well, so it gets surface 0 after the loop; done before,
  // the loop would overwrite it.
  if (aCommandPoint)
  {
    aCommandPoint->SetTeamSurface(0);
    aCommandPoint->SetModelValue(aValue);
  }
}

void ZAVP_CommandPointContainer::SetHighlighted(bool aFlag)
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    locPoint->SetHighlighted(aFlag);
}

void ZAVP_CommandPointContainer::SetHovered(ZAVP_CommandPoint* aCommandPoint)
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    locPoint->SetHovered(false);
  if (aCommandPoint)
    aCommandPoint->SetHovered(true);
}

void ZAVP_CommandPointContainer::Update()
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    locPoint->Update();
}

void ZAVP_CommandPointContainer::UpdateEnemyTaking()
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    locPoint->UpdateEnemyTaking();
}

void ZAVP_CommandPointContainer::SetPerimeterPointsVisible(bool aFlag)
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    locPoint->SetPerimeterPointsVisible(aFlag);
}

bool ZAVP_CommandPointContainer::SetPerimeterPointsVisible(const char* aName, bool aFlag)
{
  // The hash is converted to int to be compared with the ids. A null name is not hashed and counts
  // as not found.
  ZAVP_CommandPoint* locPoint = aName ? FindById(int(KC_Adler32Hash(aName))) : nullptr;
  if (!locPoint)
    return false;
  locPoint->SetPerimeterPointsVisible(aFlag);
  return true;
}

void ZAVP_CommandPointContainer::SetSoundsEnabled(bool aFlag)
{
  for (ZAVP_CommandPoint* locPoint : myCommandPoints)
    locPoint->SetSoundsEnabled(aFlag);
}
