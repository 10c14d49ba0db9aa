/*
 * Creates deployables from match events and owns them until their health runs out or the container
 * is destroyed. A new one enters the container's list first, then the game objects and the
 * registry, either of which may be null. The damage event searches the list by name and takes a
 * destroyed one out of the same places.
 */
#include "syp_deployablecontainer.h"

#include "kc_debug.h"
#include "zavo_deployabletype.h"
#include "zavp_gameobjectcontainer.h"
#include "zavp_deployable.h"

SYP_DeployableContainer::SYP_DeployableContainer(const ZAVO_DeployableTypeList* someTypes, Registry* aRegistry)
  : myDeployables(10, 10, true), myTypes(someTypes), myRegistry(aRegistry)
{
}

SYP_DeployableContainer::~SYP_DeployableContainer()
{
  for (int i = 0; myGameObjects && i < myDeployables.Count(); ++i)
    myGameObjects->Remove(myDeployables[i]);
  myDeployables.DeleteAll();
}

bool SYP_DeployableContainer::OnDeployableCreated(uint32_t aName, const SYCO_PlayerInfo* aPlayer, uint32_t aTypeName,
                                                  const KC_Vector3f& aPosition, float aHeading, int aHealth)
{
  const ZAVO_DeployableType* locType = nullptr;
  for (int i = 0; myTypes && i < myTypes->GetCount() && !locType; ++i)
  {
    const ZAVO_DeployableType* locCandidate = myTypes->GetType(i);
    if (locCandidate && locCandidate->IsId(aTypeName))
      locType = locCandidate;
  }
  ZAVP_Deployable* locDeployable = ZAVP_Deployable::Create(aName, locType, aPosition, aHeading, aHealth, aPlayer);
  if (!locDeployable)
  {
    KC_ERROR("SYP_DeployableContainer::OnDeployableCreated(): no deployable type %u", (unsigned)aTypeName);
    return false;
  }
  // Adding to the list is tried before the game objects and the registry hear of the deployable,
  // so a failure needs no more than the delete.
  if (!myDeployables.Add(locDeployable))
  {
    delete locDeployable;
    return false;
  }
  if (myGameObjects)
    myGameObjects->Add(locDeployable);
  if (myRegistry)
    myRegistry->RegisterDeployable(*locDeployable);
  return true;
}

void SYP_DeployableContainer::OnDeployableDamaged(uint32_t aName, int anAmount)
{
  for (int i = myDeployables.Count() - 1; i >= 0; --i)
  {
    ZAVP_Deployable* locDeployable = myDeployables[i];
    // Damage returns false once the health is used up. A survivor lets the search go on to further
    // deployables of that name.
    if (locDeployable->GetName() != aName || locDeployable->Damage(anAmount))
      continue;
    // Both calls are handed the object itself, so they must come before the delete.
    if (myRegistry)
      myRegistry->UnregisterDeployable(*locDeployable);
    if (myGameObjects)
      myGameObjects->Remove(locDeployable);
    delete locDeployable;
    myDeployables.RemoveCyclicAtIndex(i);
    return;
  }
}
