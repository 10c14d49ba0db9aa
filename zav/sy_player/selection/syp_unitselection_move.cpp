// The selection's formation move: the plan lays the squads out around the
// target, hands each squad the nearest free squad position, lays each
// squad's units out around it; the move then sends the plan, one sub-group
// order at a time.
#include "syp_unitselection.h"

#include "kc_debug.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitselectionsubgroup.h"
#include "zavp_unitfeedbackmanager.h"

#include <cmath>
#include <vector>

namespace
{
  // Each squad, in order, takes the remaining position nearest its centre;
  // the pool's last entry fills the taken place.
  void locAssignSquadsToPositions(const KC_GrowingArray<SYP_PredefinedSquad*>& someSquads,
                                  SYP_OrderPositionList& somePositions, std::vector<SYP_OrderPosition>& someResults)
  {
    // Entry s of the results belongs to squad s, and the planner reads both lists by the same
    // index. Leftover entries would shift that pairing, so they are reported and then dropped.
    if (!someResults.empty())
      KC_ERROR("Assertion failed: someResults.Count() == 0");
    someResults.clear();
    std::vector<SYP_OrderPosition> locPool;
    for (int i = 0; i < somePositions.Count(); ++i)
      locPool.push_back(somePositions[i]);
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    for (int s = 0; s < someSquads.Count() && !locPool.empty(); ++s)
    {
      const KC_Vector3f c = someSquads[s]->GetCenter();
      size_t locBest = 0;
      float locBestDistance = 0.0f;
      // Earlier squads choose first. With squads at x 0 and 10 and positions at x 8 and 20, the
      // first squad takes 8 and the second is left with 20. Squared distance on x and z is enough
      // for comparing, and a tie keeps the lower pool index.
      for (size_t p = 0; p < locPool.size(); ++p)
      {
        const float dx = locPool[p].myPosition.x - c.x, dz = locPool[p].myPosition.z - c.z;
        const float d = dx * dx + dz * dz;
        if (p == 0 || d < locBestDistance)
          locBest = p, locBestDistance = d;
      }
      SYP_OrderPosition locTaken = locPool[locBest];
      if (locMap)
        locTaken.myPosition.y = locMap->GetY(locTaken.myPosition.x, locTaken.myPosition.z);
      someResults.push_back(locTaken);
      locPool[locBest] = locPool.back();
      locPool.pop_back();
    }
  }
}

bool SYP_UnitSelection::PlanFormationMove(const KC_Vector3f& aTarget, const KC_Vector3f& aDirectionPoint, int aType,
                                          bool aResolveFlag, float aSpacing, bool aNoSnapFlag, bool aSnapWantedFlag,
                                          float aSnapRadius)
{
  // The squads that can move, in selection order.
  KC_GrowingArray<SYP_PredefinedSquad*> locSquads(SYP_UnitSelection::MAX_SQUADS, SYP_UnitSelection::MAX_SQUADS, true);
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (locSquad && locSquad->HasMover())
      locSquads.Add(locSquad);
  }
  if (locSquads.Count() == 0)
    return true;
  // The first movable squad's first unit sets the path type for the whole plan. The early exits
  // return true and leave the squads' stored positions and myPlannedHeading as they were.
  const SYP_Unit* locFirst = locSquads[0]->GetUnit(0);
  if (!locFirst)
    return true;
  const int locPathType = locFirst->GetPathType();

  KC_Vector3f locDirection = aDirectionPoint - aTarget;
  // atan2 cannot yield 100, so this value stays distinct from any computed heading when no facing
  // is given.
  float locHeading = 100.0f;
  bool locSnapWanted = aSnapWantedFlag;
  const float locLength2 = locDirection.x * locDirection.x + locDirection.y * locDirection.y +
                           locDirection.z * locDirection.z;
  // A direction point more than one unit from the target sets the facing and turns snapping off.
  // An offset of (3, 0, 4) has squared length 25, becomes (0.6, 0, 0.8) and gives a heading of
  // about 0.64.
  if (locLength2 > 1.0f)
  {
    locDirection = locDirection * (1.0f / std::sqrt(locLength2));
    locHeading = std::atan2(locDirection.x, locDirection.z);
    locSnapWanted = false;
  }
  else
  {
    // Without a facing, the formation points from the selection's centroid to the target. If the
    // two coincide, +z is used, which avoids a division by zero.
    locDirection = aTarget - GetCentroid();
    const float l2 = locDirection.x * locDirection.x + locDirection.y * locDirection.y + locDirection.z * locDirection.z;
    locDirection = l2 > 0.0f ? locDirection * (1.0f / std::sqrt(l2)) : KC_Vector3f(0.0f, 0.0f, 1.0f);
  }
  myPlannedHeading = locHeading;

  SYP_OrderPositionList locSquadPositions(locSquads.Count());
  myUnitFormation.ArrangeSquads(GetCentroid(), aTarget, locDirection, locSquads, locSquadPositions, locPathType,
                                aSpacing, aType, aResolveFlag);
  std::vector<SYP_OrderPosition> locAssigned;
  locAssignSquadsToPositions(locSquads, locSquadPositions, locAssigned);

  // There may be fewer positions than squads. The second bound keeps the index valid, and squads
  // beyond it keep the order positions they had.
  for (int s = 0; s < locSquads.Count() && s < (int)locAssigned.size(); ++s)
  {
    SYP_PredefinedSquad* locSquad = locSquads[s];
    const SYCO_UnitType* locType = locSquad->GetUnitType();
    const bool locNonInfantry = !locType || locType->GetType() != SYCO_UnitType::TYPE_INFANTRY;
    SYP_OrderPositionList locUnitPositions(locSquad->Count() > 0 ? locSquad->Count() : 1);
    myUnitFormation.ArrangeSquadUnits(locAssigned[s].myPosition, locDirection, *locSquad, locUnitPositions,
                                      locPathType, aSpacing, locNonInfantry ? 1 : 0, aResolveFlag, locSnapWanted,
                                      aSnapRadius, aNoSnapFlag);
    // A lone position takes the plan's heading as it is, including the 100 that means no facing
    // was given.
    if (locUnitPositions.Count() == 1)
      locUnitPositions[0].myHeading = locHeading;
    locSquad->SetOrderPositions(locUnitPositions);
  }
  return true;
}

SYP_UnitSelection::CommandPointTest SYP_UnitSelection::ourIsAtCommandPoint = nullptr;

void SYP_UnitSelection::Move(bool anIndividuallyFlag, int anArg, float aSpeed, const KC_Vector3f&)
{
  if (mySelection.Count() == 0)
    return;
  bool locSnapped = false;
  bool locAtCommandPoint = false;
  KC_GrowingArray<SYP_PredefinedSquad*> locPool(SYP_UnitSelection::MAX_SQUADS, SYP_UnitSelection::MAX_SQUADS, true);
  for (int i = 0; i < mySelection.Count(); ++i)
  {
    SYP_PredefinedSquad* locSquad = mySelection.GetSquad(i);
    if (!locSquad)
      continue;
    // One snapped squad is enough to set the flag. The command point test runs only if a function
    // is installed, and it stops at the first position that passes.
    locSnapped = locSnapped || locSquad->HasSnappedPosition();
    const KC_GrowingArray<SYP_OrderPosition>& locPositions = locSquad->GetOrderPositions();
    for (int j = 0; ourIsAtCommandPoint && !locAtCommandPoint && j < locPositions.Count(); ++j)
      locAtCommandPoint = ourIsAtCommandPoint(locPositions[j].myPosition);
    locPool.Add(locSquad);
  }
  KC_GrowingArray<SYP_UnitSelectionSubGroup*> locGroups(4, 4, true);
  // The loop ends when Create returns null. All sub-groups exist before the first order leaves,
  // and this method owns them, deleting each after its Move.
  while (SYP_UnitSelectionSubGroup* locGroup = SYP_UnitSelectionSubGroup::Create(locPool, 20.0f, false))
    locGroups.Add(locGroup);
  if (myUnitFeedback)
  {
    const SYP_PredefinedSquad* locFirst = mySelection.GetSquad(0);
    // One voice speaks for the whole move, from the first squad's leader. A command point outranks
    // cover, and cover outranks the plain move line.
    if (SYP_Unit* locLeader = locFirst ? locFirst->GetLeader() : nullptr)
      myUnitFeedback->PlayOrderVoice(locLeader, locAtCommandPoint ? ZAVP_UnitFeedbackManager::VOICE_MOVE_TO_COMMAND_POINT
                                                : locSnapped        ? ZAVP_UnitFeedbackManager::VOICE_MOVE_TO_COVER
                                                                    : ZAVP_UnitFeedbackManager::VOICE_MOVE);
  }
  for (int g = 0; g < locGroups.Count(); ++g)
  {
    locGroups[g]->Move(anIndividuallyFlag, anArg, aSpeed);
    delete locGroups[g];
  }
}
