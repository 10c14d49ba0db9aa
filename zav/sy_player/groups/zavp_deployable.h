// One object that a unit's support ability placed in the world (a mine, a
// sandbag wall ...): its name id, type, place, owner and what health it has
// left.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class SYCO_PlayerInfo;
class ZAVO_DeployableType;

class ZAVP_Deployable
{
public:
  // Null without a type.
  static ZAVP_Deployable* Create(uint32_t aName, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition,
                                 float aHeading, int aHealth, const SYCO_PlayerInfo* aPlayer);

  // Subtracts the amount; true while the health stays above 0.
  bool Damage(int anAmount);

  uint32_t GetName() const { return myName; }
  const ZAVO_DeployableType* GetType() const { return myType; }
  const KC_Vector3f& GetPosition() const { return myPosition; }
  float GetHeading() const { return myHeading; }
  int GetHealth() const { return myHealth; }
  const SYCO_PlayerInfo* GetPlayer() const { return myPlayer; }

private:
  ZAVP_Deployable(uint32_t aName, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition, float aHeading,
                  int aHealth, const SYCO_PlayerInfo* aPlayer);

  uint32_t myName;
  const ZAVO_DeployableType* myType;
  KC_Vector3f myPosition;
  float myHeading;
  int myHealth;
  const SYCO_PlayerInfo* myPlayer;
};
