// One object that a unit's support ability placed in the world (a mine, a
// sandbag wall ...): a meshed game object with its type's collision shape
// and model, its name id, owner and what health it has left.
#pragma once

#include "kc_vector3f.h"
#include "zavp_gameobject_meshed.h"

#include <cstdint>

class KC_Matrix33;
class SYCO_PlayerInfo;
class SY3D_Rep;
class ZAVO_DeployableType;

class ZAVP_Deployable : public ZAVP_GameObject_Meshed
{
public:
  // Null without a type, and null when the model cannot be made while a 3D
  // world (or the visual hook) is there to make it. Without a world the
  // deployable is kept without a visual.
  static ZAVP_Deployable* Create(uint32_t aName, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition,
                                 float aHeading, int aHealth, const SYCO_PlayerInfo* aPlayer);
  // Deletes the visual.
  ~ZAVP_Deployable() override;
  ZAVP_Deployable(const ZAVP_Deployable&) = delete;
  ZAVP_Deployable& operator=(const ZAVP_Deployable&) = delete;

  // Subtracts the amount; true while the health stays above 0.
  bool TakeDamage(int anAmount);
  bool Damage(int anAmount) { return TakeDamage(anAmount); }

  uint32_t GetName() const { return myName; }
  const ZAVO_DeployableType* GetType() const { return myType; }
  float GetHeading() const { return myHeading; }
  int GetHealth() const { return myHealth; }
  const SYCO_PlayerInfo* GetPlayer() const { return myPlayer; }
  SY3D_Rep* GetVisual() const { return myVisual; }

  const char* GetClassName() const override { return "ZAVP_Deployable"; }
  KR_MainObject* GetMainObject() const override;

  // Makes the model of a deployable (null: the 3D world's, with no blend);
  // null when it failed.
  static SY3D_Rep* (*ourCreateVisual)(const char* aModelFile, const KC_Vector3f& aPosition,
                                      const KC_Matrix33& anOrientation);

private:
  ZAVP_Deployable(uint32_t aName, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition, float aHeading,
                  int aHealth, const SYCO_PlayerInfo* aPlayer);

  const ZAVO_DeployableType* myType;
  uint32_t myName;
  int myHealth;
  SY3D_Rep* myVisual;
  const SYCO_PlayerInfo* myPlayer;
  float myHeading;
};
