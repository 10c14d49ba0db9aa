// An object a player places during the match (mine, sandbags ...): its
// type's model at the place and heading given, its type's collision
// sphere, and the health the game's damage reports take away. The client's
// deployable list makes, damages and removes them.
#pragma once

#include "zavp_gameobject_meshed.h"

#include <cstdint>

class SY3D_Rep;
class ZAVO_DeployableType;

class ZAVP_Deployable : public ZAVP_GameObject_Meshed
{
public:
  // A deployable with its visual, or null when the model does not load.
  static ZAVP_Deployable* Create(int anId, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition,
                                 float aHeading, int aHealth, uint32_t anOwnerValue);
  // Deletes the visual.
  ~ZAVP_Deployable() override;

  // Health minus the amount; true while some is left.
  bool TakeDamage(int anAmount)
  {
    myHealth -= anAmount;
    return myHealth > 0;
  }

  const char* GetClassName() const override { return "ZAVP_Deployable"; }
  KR_MainObject* GetMainObject() const override;

  const ZAVO_DeployableType* GetType() const { return myType; }
  int GetDeployableId() const { return myId; }
  int GetHealth() const { return myHealth; }
  SY3D_Rep* GetVisual() const { return myVisual; }
  uint32_t GetOwnerValue() const { return myOwnerValue; }

  // The visual of a model file; null: SY3D_World::CreateGenericModel (no
  // world: none).
  static SY3D_Rep* (*ourCreateVisual)(const char* aModelFile, const KC_Vector3f& aPosition,
                                      const KC_Matrix33& anOrientation, float aBlendTime);

private:
  ZAVP_Deployable(const ZAVO_DeployableType* aType, int anId, int aHealth, uint32_t anOwnerValue);

  const ZAVO_DeployableType* myType;
  int myId;
  int myHealth;
  SY3D_Rep* myVisual;
  uint32_t myOwnerValue;
};
