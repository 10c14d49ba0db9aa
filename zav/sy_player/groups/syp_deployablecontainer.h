// The client's list of deployables, fed by the deployable events of the
// match: a created one is looked up by its type name, made and registered
// with the player's objects; a damaged one that runs out of health goes.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYCO_PlayerInfo;
class ZAVO_DeployableTypeList;
class ZAVP_Deployable;
class ZAVP_GameObjectContainer;

class SYP_DeployableContainer
{
public:
  // The player's object registry as far as the deployables use it.
  class Registry
  {
  public:
    virtual ~Registry() {}
    virtual void RegisterDeployable(ZAVP_Deployable& aDeployable) = 0;
    virtual void UnregisterDeployable(ZAVP_Deployable& aDeployable) = 0;
  };

  // Neither is owned; aRegistry may be null.
  SYP_DeployableContainer(const ZAVO_DeployableTypeList* someTypes, Registry* aRegistry);
  // Takes every deployable out of the game objects, then deletes it.
  ~SYP_DeployableContainer();
  // Where the deployables are put for the shots (null: nowhere); set before
  // the first deployable comes.
  void SetGameObjects(ZAVP_GameObjectContainer* someGameObjects) { myGameObjects = someGameObjects; }
  SYP_DeployableContainer(const SYP_DeployableContainer&) = delete;
  SYP_DeployableContainer& operator=(const SYP_DeployableContainer&) = delete;

  // aTypeName is the type's name in the list (its position). False (nothing
  // kept) for an unknown one.
  bool OnDeployableCreated(uint32_t aName, const SYCO_PlayerInfo* aPlayer, uint32_t aTypeName,
                           const KC_Vector3f& aPosition, float aHeading, int aHealth);
  // The deployables of that name, newest first, lose the amount until one
  // runs out of health: that one is removed.
  void OnDeployableDamaged(uint32_t aName, int anAmount);

  int Count() const { return myDeployables.Count(); }
  ZAVP_Deployable* Get(int anIndex) const { return myDeployables[anIndex]; }

private:
  KC_GrowingArray<ZAVP_Deployable*> myDeployables;
  ZAVP_GameObjectContainer* myGameObjects = nullptr;
  const ZAVO_DeployableTypeList* myTypes;
  Registry* myRegistry;
};
