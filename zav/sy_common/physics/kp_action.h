// Force actions of the physics object interface: handles that push one body
// for a while. They count their timer down on Update and keep their
// parameters for a physics back end; nothing here applies a force.
#pragma once

#include "kc_vector3f.h"
#include "kp_object.h"

class KP_RigidBody;

class KP_Action : public KP_Object
{
public:
  KP_Action() : KP_Object(TYPE_FORCE_ACTION) {}
  ~KP_Action() override {}
  virtual void Update(float aDeltaTime) = 0;
};

// An action on one body, which it holds a reference to.
class KP_UnaryAction : public KP_Action
{
public:
  explicit KP_UnaryAction(KP_RigidBody* aBody);
  ~KP_UnaryAction() override;
  KP_RigidBody* GetBody() const { return myBody; }

protected:
  KP_RigidBody* myBody;
};

// A force at a point of the body.
class KP_PositionalForceAction : public KP_UnaryAction
{
public:
  KP_PositionalForceAction(KP_RigidBody* aBody, const KC_Vector3f& aForce, const KC_Vector3f& aPoint, float aTimer,
                           float aFirstParameter, float aSecondParameter, int anIntParameter);
  ~KP_PositionalForceAction() override {}

  // The point of application lies uniformly at random on the segment between
  // the two points; the timer and the two parameters are drawn uniformly
  // between their minimum and maximum.
  static KP_PositionalForceAction* CreateRandom(KP_RigidBody* aBody, const KC_Vector3f& aForce,
                                                const KC_Vector3f& aFirstPoint, const KC_Vector3f& aSecondPoint,
                                                float aMinTimer, float aMaxTimer, float aMinFirst, float aMaxFirst,
                                                float aMinSecond, float aMaxSecond, int anIntParameter);

  // Counts the timer down while the action runs (it may go below 0).
  void Update(float aDeltaTime) override;

  const KC_Vector3f& GetForce() const { return myForce; }
  const KC_Vector3f& GetPoint() const { return myPoint; }
  float GetTimer() const { return myTimer; }
  float GetFirstParameter() const { return myFirstParameter; }
  float GetSecondParameter() const { return mySecondParameter; }
  int GetIntParameter() const { return myIntParameter; }
  int GetActiveFlag() const { return myActiveFlag; }
  void SetActiveFlag(int aFlag) { myActiveFlag = aFlag; }

private:
  KC_Vector3f myForce;
  KC_Vector3f myPoint;
  float myTimer;
  float myFirstParameter;
  float mySecondParameter;
  int myIntParameter;
  int myActiveFlag;
};

// A force that decays over its lifetime.
class KP_DecayForceAction : public KP_UnaryAction
{
public:
  KP_DecayForceAction(KP_RigidBody* aBody, float aTimer, float aFirstParameter, float aSecondParameter,
                      float aThirdParameter);
  ~KP_DecayForceAction() override {}

  // The timer and the first two parameters drawn uniformly between their
  // minimum and maximum; the third is the caller's.
  static KP_DecayForceAction* CreateRandom(KP_RigidBody* aBody, float aMinTimer, float aMaxTimer, float aMinFirst,
                                           float aMaxFirst, float aMinSecond, float aMaxSecond,
                                           float aThirdParameter);

  void Update(float aDeltaTime) override;

  float GetTimer() const { return myTimer; }
  float GetFirstParameter() const { return myFirstParameter; }
  float GetSecondParameter() const { return mySecondParameter; }
  float GetThirdParameter() const { return myThirdParameter; }
  int GetActiveFlag() const { return myActiveFlag; }
  void SetActiveFlag(int aFlag) { myActiveFlag = aFlag; }

private:
  float myTimer;
  float myFirstParameter;
  float mySecondParameter;
  float myThirdParameter;
  int myActiveFlag;
};
