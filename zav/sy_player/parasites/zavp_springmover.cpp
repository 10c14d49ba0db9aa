/*
 * Ties a unit's mover to one spring vehicle, made by Init() and given back by the destructor, and
 * picks the model's animation from the speed on each update.
 */
#include "zavp_springmover.h"

#include "kc_debug.h"
#include "syp_unit.h"
#include "syp_visualrep.h"
#include "za3d_springmanager.h"
#include "zek.h"

ZAVP_SpringMover::~ZAVP_SpringMover()
{
  // The spring manager may be gone before the mover, so it is checked first. A negative id means
  // no vehicle.
  if (mySpringVehicleId >= 0 && ZA3D_SpringManager::GetInstance())
    ZA3D_SpringManager::GetInstance()->RemoveVehicle(mySpringVehicleId);
  mySpringVehicleId = -1;
}

bool ZAVP_SpringMover::Init(const Zek* aDefinition)
{
  ResetMotion();
  const int locConfigId = aDefinition ? aDefinition->GetMemberValueInt("mySpringConfigId") : DEFAULT_SPRING_CONFIG_ID;
  const int locWheelPairs = aDefinition ? aDefinition->GetMemberValueInt("myNumWheelPairs") : DEFAULT_NUM_WHEEL_PAIRS;
  if (!InitSpringVehicle(locWheelPairs, locConfigId))
  {
    KC_ERROR("ARTTEAM: Physics data is missing or broken!");
    return false;
  }
  return true;
}

bool ZAVP_SpringMover::Update()
{
  UpdateSpring();
  UpdateMoveAnimation(myVelocity.Length());
  return true;
}

void ZAVP_SpringMover::UpdateMoveAnimation(float aSpeed)
{
  SYP_VisualRep* locRep = myUnit->GetVisualRep();
  if (locRep)
  {
    // Only a crossing starts an animation: 0.3 to 0.6 walks, 0.6 to 0.8 changes nothing, 0.8 to
    // 0.5 stands.
    if (aSpeed > WALK_SPEED && mySpeed <= WALK_SPEED)
      locRep->PlayAnimationKind(SYP_VisualRep::ANIM_WALK);
    else if (aSpeed <= WALK_SPEED && mySpeed > WALK_SPEED)
      locRep->PlayAnimationKind(SYP_VisualRep::ANIM_STND);
  }
  mySpeed = aSpeed;
}
