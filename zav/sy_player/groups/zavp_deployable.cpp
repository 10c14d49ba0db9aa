#include "zavp_deployable.h"

ZAVP_Deployable::ZAVP_Deployable(uint32_t aName, const ZAVO_DeployableType* aType, const KC_Vector3f& aPosition,
                                 float aHeading, int aHealth, const SYCO_PlayerInfo* aPlayer)
  : myName(aName), myType(aType), myPosition(aPosition), myHeading(aHeading), myHealth(aHealth), myPlayer(aPlayer)
{
}

ZAVP_Deployable* ZAVP_Deployable::Create(uint32_t aName, const ZAVO_DeployableType* aType,
                                         const KC_Vector3f& aPosition, float aHeading, int aHealth,
                                         const SYCO_PlayerInfo* aPlayer)
{
  if (!aType)
    return nullptr;
  return new ZAVP_Deployable(aName, aType, aPosition, aHeading, aHealth, aPlayer);
}

bool ZAVP_Deployable::Damage(int anAmount)
{
  myHealth -= anAmount;
  return myHealth > 0;
}
