/*
 * Makes, counts and destroys ragdoll handles. Create counts the handle, makes its ragdoll and
 * registers that with SYP_Physics; the destructor releases the ragdoll and takes the count back,
 * so the two must stay paired. The caller has to ask IsAllowed first, since Create does not test
 * the limit itself.
 */
#include "syp_physragdoll.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kp_ragdoll.h"
#include "syp_physics.h"
#include "syp_physrep.h"

#include <new>

#define SYP_PHYSICS_SYNC_CHECK() KC_ASSERT(!SYP_Physics::ourIsUpdatingFlag && "Physics sync problem detected")

SYP_PhysRagdoll::SYP_PhysRagdoll(KR_MainObject* aModel, SYP_PhysRep* aRep)
  : myModel(aModel), myRep(aRep), myRagdoll(nullptr), myNumUpdates(0)
{
}

SYP_PhysRagdoll* SYP_PhysRagdoll::Create(KR_MainObject* aModel, SYP_PhysRep* aRep)
{
  SYP_PHYSICS_SYNC_CHECK();
  SYP_PhysRagdoll* locHandle = new (std::nothrow) SYP_PhysRagdoll(aModel, aRep);
  if (!locHandle)
    return nullptr;
  ++SYP_PhysRep::ourNumRagdolls;
  locHandle->myRagdoll = new KP_Ragdoll();
  SYP_Physics::RegisterRagdoll(locHandle->myRagdoll);
  return locHandle;
}

SYP_PhysRagdoll::~SYP_PhysRagdoll()
{
  SYP_PHYSICS_SYNC_CHECK();
  if (myRagdoll)
    myRagdoll->Release();
  myRagdoll = nullptr;
  --SYP_PhysRep::ourNumRagdolls;
}

bool SYP_PhysRagdoll::IsAllowed()
{
  // The count excludes the new handle: with 8 live the test still passes, with 9 it refuses.
  return SYP_PhysRep::ourNumRagdolls <= MAX_RAGDOLLS && !KC_CommandLine::IsPresent("no_ragdolls");
}

int SYP_PhysRagdoll::GetNumLive()
{
  return SYP_PhysRep::ourNumRagdolls;
}

void SYP_PhysRagdoll::Update()
{
  SYP_PHYSICS_SYNC_CHECK();
  ++myNumUpdates;
}

void SYP_PhysRagdoll::SyncModel()
{
  SYP_PHYSICS_SYNC_CHECK();
}
