#include "syp_physragdoll.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "syp_physics.h"
#include "syp_physrep.h"

#define SYP_PHYSICS_SYNC_CHECK() KC_ASSERT(!SYP_Physics::ourIsUpdatingFlag && "Physics sync problem detected")

SYP_PhysRagdoll::SYP_PhysRagdoll(KR_MainObject* aModel, SYP_PhysRep* aRep)
  : myModel(aModel), myRep(aRep), myNumUpdates(0)
{
  SYP_PHYSICS_SYNC_CHECK();
  ++SYP_PhysRep::ourNumRagdolls;
}

SYP_PhysRagdoll::~SYP_PhysRagdoll()
{
  SYP_PHYSICS_SYNC_CHECK();
  --SYP_PhysRep::ourNumRagdolls;
}

bool SYP_PhysRagdoll::IsAllowed()
{
  return SYP_PhysRep::ourNumRagdolls <= MAX_RAGDOLLS && !KC_CommandLine::IsPresent("no_ragdolls");
}

void SYP_PhysRagdoll::Update()
{
  SYP_PHYSICS_SYNC_CHECK();
  ++myNumUpdates;
}
