// A constraint handle between two bodies: a ball (kind 1) or hinge (kind 2)
// joint from a description {bodies, break threshold, breakable flag, pivot,
// axis, two values}. It keeps the state the client sets (0 new, 1 and 2 set by
// the two switches); the world that holds it simulates it.
#pragma once

#include "kc_vector3f.h"
#include "kp_object.h"

class KP_RigidBody;
struct PHY_Joint;

struct KP_ConstraintInfo
{
  KP_ConstraintInfo()
    : myBreakThreshold(0.0f), myBreakableFlag(false), myPivot(0, 0, 0), myAxis(1, 0, 0)
  {
    myBodies[0] = myBodies[1] = nullptr;
    myValues[0] = myValues[1] = 0.0f;
  }

  KP_RigidBody* myBodies[2];
  float myBreakThreshold;
  bool myBreakableFlag;
  KC_Vector3f myPivot;   // world space
  KC_Vector3f myAxis;    // world space, hinges only
  float myValues[2];
};

class KP_Constraint : public KP_Object
{
public:
  enum Kind
  {
    KIND_NONE = 0,
    KIND_BALL = 1,
    KIND_HINGE = 2,
  };

  KP_Constraint() : KP_Object(TYPE_CONSTRAINT), myState(0), myKind(KIND_NONE), myEngineJoint(nullptr) {}
  ~KP_Constraint() override;

  // Holds a reference to both bodies; false without two different bodies or
  // for another kind.
  bool Init(int aKind, const KP_ConstraintInfo& anInfo);
  int GetKind() const { return myKind; }
  const KP_ConstraintInfo& GetInfo() const { return myInfo; }
  bool HoldsBody(const KP_RigidBody* aBody) const;

  void SetBroken() { myState = 2; }
  void SetActive() { myState = 1; }
  int GetState() const { return myState; }

  void SetEngineJoint(PHY_Joint* aJoint) { myEngineJoint = aJoint; }
  PHY_Joint* GetEngineJoint() const { return myEngineJoint; }

private:
  int myState;
  int myKind;
  KP_ConstraintInfo myInfo;
  PHY_Joint* myEngineJoint;
};
