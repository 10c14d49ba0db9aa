/*
 * Holds the parts of the ability kinds that need more than a one-line answer: reading their
 * definitions, stopping, and judging targets and range. Each Init() checks for a definition before
 * it hands over to the base class, which reads the common values. The targeting methods then work
 * from the flags, range and shooter name read there, so they mean something only after a
 * successful Init().
 */
#include "zavp_specialabilitykinds.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "syp_multipleshooter.h"
#include "syp_shooter.h"
#include "syp_unit.h"
#include "zavo_navmeshmanager.h"
#include "zek.h"

namespace
{
  // Every kind needs its definition before the common values are read.
  bool locHasDefinition(const Zek* aDefinition, const char* aKind)
  {
    if (aDefinition)
      return true;
    KC_ERROR("%s::Init(): no definition", aKind);
    return false;
  }
}

bool ZAVP_ModeAbility::Deactivate()
{
  // Outside processing there is nothing to stop; that counts as success and sends no order.
  if (myState == STATE_PROCESSING)
    return SendStop();
  return true;
}

bool ZAVP_ModeAbility::Init(const Zek* aDefinition)
{
  return locHasDefinition(aDefinition, "ZAVP_ModeAbility") && ZAVP_AbstractAbility::Init(aDefinition);
}

bool ZAVP_SupportAbility::Deactivate()
{
  // Only a deployable ability can be stopped; for the others the call succeeds without an order.
  if (myIsDeployableFlag && myState == STATE_PROCESSING)
    return SendStop();
  return true;
}

bool ZAVP_SupportAbility::CanTargetPosition(const KC_Vector3f& aPosition) const
{
  // Without deploy movement the position itself plays no part: the area flag decides for every
  // point. With it, a missing navigation manager means no position is accepted.
  if (!myIsDeployMovementNeededFlag)
    return myCanTargetAreaFlag;
  const ZAVO_NavMeshManager* locNavigation = ZAVO_NavMeshManager::GetInstance();
  return locNavigation && locNavigation->IsPassable(aPosition, myHost->GetPathType());
}

bool ZAVP_SupportAbility::Init(const Zek* aDefinition)
{
  if (!locHasDefinition(aDefinition, "ZAVP_SupportAbility") || !ZAVP_AbstractAbility::Init(aDefinition))
    return false;
  // Both flags start false in the constructor and keep that value if Init() fails above.
  myIsDeployableFlag = aDefinition->GetMemberValueBool("myIsDeployableFlag", 2);
  myIsDeployMovementNeededFlag = aDefinition->GetMemberValueBool("myIsDeployMovementNeededFlag", 2);
  return true;
}

bool ZAVP_CloudAbility::Init(const Zek* aDefinition)
{
  return locHasDefinition(aDefinition, "ZAVP_CloudAbility") && ZAVP_AbstractAbility::Init(aDefinition);
}

bool ZAVP_HealingAbility::Init(const Zek* aDefinition)
{
  return locHasDefinition(aDefinition, "ZAVP_HealingAbility") && ZAVP_AbstractAbility::Init(aDefinition);
}

SYP_Shooter* ZAVP_ShooterAbility::FindNamedShooter() const
{
  const SYP_MultipleShooter* locShooters = myHost->GetShooter();
  // The name is looked up on each call and no pointer is kept. Null means the unit has no shooters
  // or none by that name.
  return locShooters ? locShooters->FindShooter(KC_Adler32Hash(myShooterName.GetString())) : nullptr;
}

bool ZAVP_ShooterAbility::IsInRange(const KC_Vector3f& aPosition) const
{
  // A range of exactly 0 stands for none of its own. The shooter is then asked, and a missing
  // shooter puts everything out of range.
  if (myRange != 0.0f)
    return ZAVP_AbstractAbility::IsInRange(aPosition);
  const SYP_Shooter* locShooter = FindNamedShooter();
  return locShooter && locShooter->IsInRange(aPosition);
}

bool ZAVP_ShooterAbility::CanMoveIntoRange() const
{
  const SYP_Shooter* locShooter = FindNamedShooter();
  return locShooter && locShooter->CanMoveAndFire();
}

bool ZAVP_ShooterAbility::Init(const Zek* aDefinition)
{
  if (!locHasDefinition(aDefinition, "ZAVP_ShooterAbility"))
    return false;
  // This comes after the null check because both the lookup and the message read the definition.
  if (!aDefinition->GetMember("myVisualRep", 2))
  {
    KC_ERROR("ZAVP_ShooterAbility::Init(): ability %u has no myVisualRep", aDefinition->GetNameHash());
    return false;
  }
  if (!ZAVP_AbstractAbility::Init(aDefinition))
    return false;
  const char* locName = aDefinition->GetMemberValue("myShooterName", 2);
  // A definition without a name gives an empty string, so a null pointer is not assigned.
  myShooterName = locName ? locName : "";
  myForceShooterReload = aDefinition->GetMemberValueBool("myForceShooterReload", 2);
  return true;
}
