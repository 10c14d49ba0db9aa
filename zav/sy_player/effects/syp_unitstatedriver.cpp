/*
 * Drives unit reactions along two routes: an explosion makes nearby units cower at once, and a
 * per-frame step hands the units to the unit-state manager. Both fetch the ZAVO_StateManager
 * instance. Without it cowering still sets the flag, the action and the animation, while the
 * per-frame step does nothing.
 */
#include "syp_unitstatedriver.h"

#include "ki_time.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_visualrep.h"
#include "zavo_state.h"
#include "zavo_statemanager.h"
#include "zavp_animationtable.h"

SYP_UnitStateDriver::SYP_UnitStateDriver(SYP_UnitContainer* someUnits)
  : myUnits(someUnits), myScratch(50, 50, true), myNextRefreshTime(KI_Time::ourCurrentTime + 10.0f)
{
}

SYP_UnitStateDriver::~SYP_UnitStateDriver() { myScratch.Realloc(0); }

void SYP_UnitStateDriver::MakeUnitsCower(const KC_Vector3f& aPosition, float aRadius)
{
  if (!myUnits)
    return;
  // The floor of 10 widens the test in space, not the search: with aRadius 4, a unit 3 away on the
  // ground and 9 higher is about 9.5 off and still cowers.
  const float locLimit = aRadius < 10.0f ? 10.0f : aRadius;
  myScratch.RemoveAll();
  myUnits->GetUnitsInRadius(aPosition.x, aPosition.z, aRadius, myScratch);
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  for (SYP_Unit* locUnit : myScratch)
  {
    if ((*locUnit->GetPosition() - aPosition).Length() >= locLimit)
      continue;
    const int locId = (int)locUnit->GetUnitId();
    if (locId >= 0 && locId < MAX_UNITS)
      myCowering[locId] = true;
    locUnit->SetAction(ZAVP_AnimationTable::AM_COWER);
    if (SYP_VisualRep* locRep = locUnit->GetVisualRep())
      locRep->UpdateAnimation();
    if (locStates)
      locStates->DoInput(locUnit, ZAVO_State::SELF_UNDER_FIRE);
  }
  myScratch.RemoveAll();
}

void SYP_UnitStateDriver::Update()
{
  ZAVO_StateManager* locStates = ZAVO_StateManager::GetInstance();
  if (!locStates)
    return;
  KC_GrowingArray<ZAVO_GameObject*>& locCandidates = locStates->GetCandidates();
  // This is the manager's own list, so it is emptied on every call; units added by a refresh stay
  // no longer than until the next one.
  locCandidates.RemoveAll();
  if (locStates->GetUpdateTimedStates())
    locStates->UpdateTimedStates();
  if (KI_Time::ourCurrentTime < myNextRefreshTime)
    return;
  myNextRefreshTime = KI_Time::ourCurrentTime + 1.0f;
  if (!myUnits)
    return;
  // Every unit of the container, whatever its id: ids are not dense.
  SYP_UnitContainer::Iterator locIterator(*myUnits);
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
    locCandidates.Add(locIterator.CurrentItem());
  locStates->UpdateConditions();
}
