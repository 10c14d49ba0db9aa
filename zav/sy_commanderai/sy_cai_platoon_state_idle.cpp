/*
 * Keeps a platoon without orders useful: leaving blocked ground comes first, and only when no
 * commanded unit stands on any does the air AI look for prey. The hunt is worked out afresh in
 * each update from the standing enemies, narrowed to those that matter to the hunters, and ends
 * with one shared target. The code also registers, during static initialisation, the two functions
 * through which platoons make their Idle state and delete states.
 */
#include "sy_cai_platoon_state_idle.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"

#include <cmath>

SY_CAI_Platoon_State_Idle* SY_CAI_Platoon_State_Idle::Create(SY_CAI_CommanderAI_Data* aData,
                                                             SY_CAI_GameWrapper& aGameWrapper,
                                                             SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Idle* locState = new SY_CAI_Platoon_State_Idle(aGameWrapper, aPlatoon);
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  return locState;
}

bool SY_CAI_Platoon_State_Idle::Update()
{
  const SY_CAI_Platoon::UnitList& locCommanded = myOwningPlatoon->myUnitsToCommand;
  SY_CAI_UnitList locBlocked(4, 8);
  for (SY_CAI_GameUnit* u : locCommanded)
    if (IsInBlockedArea(u->GetPosition(), u->GetTargettingType()))
      locBlocked.Add(u);
  if (locBlocked.Count() > 0)
  {
    MoveUnitsOutOfBlockedAreas(locBlocked);
    return true;
  }
  // The air AI's idle aircraft hunt the anti-air units that threaten them.
  if (!myCommanderAiData || myCommanderAiData->myAIRoleType != 3)
    return true;
  SY_CAI_UnitList locCandidates(8, 8);
  CollectAntiAirCandidates(locCandidates);
  SY_CAI_UnitList locHunters(4, 8);
  // Hunters are aircraft without a ground path type; other commanded units get no order here.
  for (SY_CAI_GameUnit* u : locCommanded)
    if (u->GetTargettingType() == SY_CAI_TargettingType::METATYPE_AIR &&
        u->GetPathType() == SY_CAI_Type::SY_CAI_PATH_NONE)
      locHunters.Add(u);
  // Going backwards, a removal at i can move only entries that were already checked, so none is
  // skipped.
  for (int i = locCandidates.Count() - 1; i >= 0; --i)
  {
    const SY_CAI_GameUnit* c = locCandidates[i];
    bool locStays = !c->IsVisible();
    if (!locStays)
    {
      // A visible candidate stays when some hunter is nearer than 1.2 times its maximum range:
      // with a range of 100 a hunter at 110 counts, one at 120 does not. Height is ignored.
      const float locReach = 1.2f * c->GetMaxRange();
      for (const SY_CAI_GameUnit* h : locHunters)
      {
        const float dx = h->GetPosition().x - c->GetPosition().x;
        const float dz = h->GetPosition().z - c->GetPosition().z;
        if (std::sqrt(dx * dx + dz * dz) < locReach)
        {
          locStays = true;
          break;
        }
      }
    }
    if (locHunters.Count() == 0 || !locStays)
      locCandidates.RemoveCyclicAtIndex(i);
  }
  if (locCandidates.Count() == 0)
    return true;
  // One target for the whole group, so the hunters strike together.
  SY_CAI_GameUnit* locTarget = locCandidates[0];
  for (SY_CAI_GameUnit* h : locHunters)
  {
    // A target that can move through woods is attacked by its present position instead of as a
    // unit.
    if (locTarget->GetPathType() == SY_CAI_Type::SY_CAI_PATH_LAND_AND_WOODS)
      h->AttackPosition(locTarget->GetPosition());
    else
      h->AttackOrder(locTarget, false);
  }
  return true;
}

namespace
{
  SY_CAI_Platoon_State* locMakeIdle(SY_CAI_CommanderAI_Data* aData, SY_CAI_GameWrapper* aGameWrapper,
                                    SY_CAI_Platoon* aPlatoon)
  {
    // Create takes the wrapper by reference, so a null pointer has to be caught here.
    return aGameWrapper ? SY_CAI_Platoon_State_Idle::Create(aData, *aGameWrapper, aPlatoon) : nullptr;
  }
  void locDeleteState(SY_CAI_Platoon_State* aState) { delete aState; }

  // Every program that links the states gives its platoons an Idle state.
  const bool locHooksInstalled = (SY_CAI_Platoon_State_Idle::InstallPlatoonHooks(), true);
}

void SY_CAI_Platoon_State_Idle::InstallPlatoonHooks()
{
  SY_CAI_Platoon::SetStateHooks({&locMakeIdle, &locDeleteState});
}
