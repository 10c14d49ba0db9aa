// The objects a unit's support ability can place (mines, sandbags ...): their
// health, model and a sphere to collide with, collected once from the
// "SupportAbility" entries of every unit type.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syco_named.h"

class SYCO_UnitTypeSet;
class Zek;
class ZAVO_CollisionObject_Sphere;

class ZAVO_DeployableType : public SYCO_Named<unsigned int>
{
public:
  // anId is the type's position in the deployable list.
  ZAVO_DeployableType(unsigned int anId, const Zek* aNode);
  ~ZAVO_DeployableType();
  ZAVO_DeployableType(const ZAVO_DeployableType&) = delete;
  ZAVO_DeployableType& operator=(const ZAVO_DeployableType&) = delete;

  int GetValue() const { return myValue; }
  float GetHealth() const { return myHealth; }
  const char* GetModelFile() const { return myModelFile.GetString(); }
  const Zek* GetNode() const { return myNode; }
  const ZAVO_CollisionObject_Sphere* GetCollisionObject() const { return myCollisionObject; }

private:
  int myValue;
  float myHealth;
  KC_String myModelFile;
  const Zek* myNode;
  ZAVO_CollisionObject_Sphere* myCollisionObject;
};

// The deployable types of a unit-type set; the list owns them.
class ZAVO_DeployableTypeList
{
public:
  ZAVO_DeployableTypeList();
  ~ZAVO_DeployableTypeList();
  ZAVO_DeployableTypeList(const ZAVO_DeployableTypeList&) = delete;
  ZAVO_DeployableTypeList& operator=(const ZAVO_DeployableTypeList&) = delete;

  // Refills the list from every "SupportAbility" of every unit type, in key
  // order. Always true.
  bool Build(SYCO_UnitTypeSet& aSet);
  int GetCount() const { return myTypes.Count(); }
  const ZAVO_DeployableType* GetType(int anIndex) const { return myTypes[anIndex]; }

private:
  KC_GrowingArray<ZAVO_DeployableType*> myTypes;
};
