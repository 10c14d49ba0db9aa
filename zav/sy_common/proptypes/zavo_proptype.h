// The type of a static map object (tree, wall, fence, house, bridge) as the
// game reads it from the mission's prop-type data: models, material, ground
// footprint, destruction behaviour, collision shape, bounds, repair links and
// the armor and health of its building template. Buildings (props with a
// slot file) extend it in zavo_buildingtype.h.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class Zek;
class ZAVO_CollisionObject;

class ZAVO_PropType
{
public:
  // One entry of the building template list.
  struct Template
  {
    uint32_t myType;
    int myArmor;
    int myHealth;
    bool operator==(const Template& anOther) const { return myType == anOther.myType; }
  };

  struct RepairLink
  {
    int myFaction;
    uint32_t myRepairProp;
    bool operator==(const RepairLink& anOther) const
    {
      return myFaction == anOther.myFaction && myRepairProp == anOther.myRepairProp;
    }
  };

  explicit ZAVO_PropType(uint32_t aNameHash);
  virtual ~ZAVO_PropType();
  ZAVO_PropType(const ZAVO_PropType&) = delete;
  ZAVO_PropType& operator=(const ZAVO_PropType&) = delete;

  // Reads the type's node; the template's armor and health replace the
  // type's own. False when a named file the type needs cannot be read.
  bool Init(const Zek* aNode, const Template& aTemplate);
  // The bounds from the "LL" and "UR" null objects of a scene file; true when
  // the file opened.
  bool ReadAreaFile(const char* aPath);
  // Takes one reference; a type has at most one collision object.
  void SetCollisionObject(ZAVO_CollisionObject* anObject);

  uint32_t GetNameHash() const { return myNameHash; }
  const Zek* GetNode() const { return myNode; }
  int GetArmor() const { return myArmor; }
  int GetHealth() const { return myHealth; }
  const ZAVO_CollisionObject* GetCollisionObject() const { return myCollisionObject; }
  float GetFallOverRadius() const { return myFallOverRadius; }
  const char* GetVisualModel() const { return myVisualModel; }
  const char* GetShadowModel() const { return myShadowModel; }
  uint32_t GetMaterial() const { return myMaterial; }
  const char* GetGridFile() const { return myGridFile; }
  const char* GetGetYModel() const { return myGetYModel; }
  float GetTimeBeforeOvertake() const { return myTimeBeforeOvertake; }
  bool OnlyAffectsLos() const { return myOnlyAffectsLosFlag; }
  bool IsDestroyable() const { return myIsDestroyableFlag; }
  bool IsBlastable() const { return myIsBlastableFlag; }
  const char* GetPhysModel() const { return myPhysModel; }
  const Zek* GetDeathEffects() const { return myDeathEffects; }
  const Zek* GetWireTree() const { return myWireTree; }
  uint32_t GetDestructionSound() const { return myDestructionSound; }
  const char* GetAreaFile() const { return myAreaFile; }
  int GetReadFlag() const { return myReadFlag; }
  const KC_Vector3f& GetHalfExtents() const { return myHalfExtents; }
  const KC_Vector3f& GetMin() const { return myMin; }
  const KC_Vector3f& GetMax() const { return myMax; }
  float GetRadius() const { return myRadius; }
  float GetRadius2() const { return myRadius2; }
  bool DeathAffectsPathFinding() const { return myDeathAffectsPathFindingFlag; }
  bool IsForceVisible() const { return myForceVisibleFlag; }
  bool IsPitchable() const { return myIsPitchableFlag; }
  bool IsWreckable() const { return myIsWreckableFlag; }
  float GetTimeToSecondHurtState() const { return myTimeToSecondHurtState; }
  float GetTimeToThirdHurtState() const { return myTimeToThirdHurtState; }
  const KC_GrowingArray<RepairLink>& GetRepairLinks() const { return myRepairLinks; }
  bool DontMoveDown() const { return myDontMoveDownFlag; }

protected:
  void ReadCollision();

  int myArmor;
  int myHealth;
  ZAVO_CollisionObject* myCollisionObject;
  float myFallOverRadius;
  const char* myVisualModel;
  const char* myShadowModel;
  uint32_t myMaterial;
  const char* myGridFile;
  const char* myGetYModel;
  float myTimeBeforeOvertake;
  bool myOnlyAffectsLosFlag;
  bool myIsDestroyableFlag;
  bool myIsBlastableFlag;
  uint32_t myNameHash;
  const Zek* myNode;
  const char* myPhysModel;
  const Zek* myDeathEffects;
  Zek* myWireTree;
  uint32_t myDestructionSound;
  const char* myAreaFile;
  int myReadFlag;
  KC_Vector3f myHalfExtents;
  KC_Vector3f myMin;
  KC_Vector3f myMax;
  float myRadius;
  float myRadius2;
  bool myDeathAffectsPathFindingFlag;
  bool myForceVisibleFlag;
  bool myIsPitchableFlag;
  bool myIsWreckableFlag;
  float myTimeToSecondHurtState;
  float myTimeToThirdHurtState;
  KC_GrowingArray<RepairLink> myRepairLinks;
  bool myDontMoveDownFlag;
};
