// A wreckable prop (a parked car): its model in its wreck form, its loose
// parts as fences of the fence container, and a timer through the prop's
// damage states 2 and 3 once a part is knocked or its physics reports a hit.
// The fence container (zavp_fencecontainer.h) makes, updates and deletes
// the wrecks; it owns the parts.
#pragma once

#include "kc_growingarray.h"
#include "syp_physrep.h"
#include "zavp_fence.h"

#include <cstdint>

class SY3D_Rep;
class ZAVP_CarWreck;
class ZAVP_Prop;

// What a wreck asks of the rest of the client. Each hook left null takes
// the default; a test installs its own.
struct ZAVP_CarWreckServices
{
  // The local player's prop-damaged event; null: ZAVP_Root::ourPlayer's.
  static void (*ourPropDamaged)(uint32_t aPropId, int aState, bool anEffectFlag);
  // Switches a visual into (true) or out of (false) its wreck model; null:
  // SetWreckModel.
  static void (*ourSetWreckModel)(SY3D_Rep& aVisual, bool aWreckFlag);
  static void Reset();

  // The wreck model of a visual is its main object drawn with the rigid
  // stand-ins of its skinned meshes: a parked wreck neither animates nor
  // deforms its skin. Only a template that has such stand-ins allows it;
  // false when the visual keeps its model. Switching out always succeeds.
  static bool SetWreckModel(SY3D_Rep& aVisual, bool aWreckFlag);
  // Marks the visual's first wreck effect and the one after it (those that
  // have a model) as the wreck's own; the number marked.
  static int MarkWreckEffects(SY3D_Rep& aVisual);
};

class ZAVP_CarWreckPart : public ZAVP_Fence
{
public:
  // A part of the wreck's prop, or null when the pivot bone is missing.
  static ZAVP_CarWreckPart* Create(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_CarWreck* aWreck,
                                   const char* aPivotBone, const char* aTurningBone);
  ZAVP_CarWreckPart(float aSize, const KC_Matrix33& anElementOrientation, ZAVP_CarWreck* aWreck);

  void Knock(float anX, float aY, float aZ, float aSpeed, float aDelay) override;
  void Explode(float anX, float aY, float aZ, float aSpeed, float aDelay) override;
  // A part never turns: false, it goes to the fallen fences at once.
  bool Update() override { return false; }
  bool TestUnit(const SYP_Unit& aUnit) override;
  bool TouchesGround(const KC_Matrix33&) override { return myPitch >= 1.0f; }

  // Vehicles only (infantry, category 0, never touches a part): whether the
  // vertical segment 5 units up and down through the pivot crosses the shape.
  bool TestCategoryAndShape(int aUnitCategory, const ZAVO_CollisionObject_Instance& aShape) const;

  static uint32_t GreyColour(float aValue);

  ZAVP_CarWreck* GetWreck() const { return myWreck; }
  bool IsDetached() const { return myDetachedFlag; }

private:
  ZAVP_CarWreck* myWreck;
  bool myDetachedFlag;
};

class ZAVP_CarWreck : public SYP_IPhysicsObserver
{
public:
  // A wreck of the prop, or null without a prop or a visual.
  static ZAVP_CarWreck* Create(ZAVP_Prop* aProp);
  ZAVP_CarWreck();
  // Leaves the prop's physics representation.
  ~ZAVP_CarWreck() override;
  ZAVP_CarWreck(const ZAVP_CarWreck&) = delete;
  ZAVP_CarWreck& operator=(const ZAVP_CarWreck&) = delete;

  bool Init(ZAVP_Prop* aProp);
  void AddPart(ZAVP_CarWreckPart* aPart) { myParts.Add(aPart); }
  void RemovePart(ZAVP_CarWreckPart* aPart) { myParts.RemoveItem(aPart); }
  // Starts the timer, once.
  void Activate();
  // False once the wreck is done: the container deletes it and its parts.
  bool Update();
  void Notify(SYP_PhysRep* aRep) override;

  ZAVP_Prop* GetProp() const { return myProp; }
  int GetNumParts() const { return myParts.Count(); }
  ZAVP_CarWreckPart* GetPart(int anIndex) const { return myParts[anIndex]; }
  bool IsActive() const { return myActiveFlag; }
  bool IsEnded() const { return myEndedFlag; }
  float GetStartTime() const { return myStartTime; }

private:
  void RaisePropDamaged(int aState);
  // Sets every physics part fixed and wakes its body.
  void FixPhysicsParts(bool aLooseFlag);

  KC_GrowingArray<ZAVP_CarWreckPart*> myParts{4, 2};
  ZAVP_Prop* myProp;
  float myTimeToSecondState;
  float myTimeToThirdState;
  float myStartTime;
  bool myActiveFlag;
  bool mySecondStateFlag;
  bool myEndedFlag;
};
