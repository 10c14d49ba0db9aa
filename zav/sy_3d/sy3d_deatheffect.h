// What a death effect is made from and what it becomes: the client's request
// for a dying object (its matrix, impact and description), the description
// of an object type's death, and the death object the world draws, moves and
// fades until its life time is over.
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_string.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_MainObject;

struct SY3D_DeathEffectInfo
{
  // Four-character state ids: front, left, back, right.
  int myStateIds[4] = {0, 0, 0, 0};
  float myLifeTime = 60.0f;
  KC_String myFileName, myPhysFile, myGetYFile, myShadowFileName, myRagdollModel, myRagdollPhysFile, myGibModel,
    myGibPhysFile;
  bool myStatesDependOnHitDirectionFlag = false;
  bool myHasRagdollFlag = false;
  float myVelocityScale = 1.0f;
};

struct SY3D_CreateInstanceData
{
  enum { LIFE_NORMAL = 0, LIFE_OPTIONAL = 1, LIFE_FIXED = 2 };

  KC_Matrix44 myMatrix = KC_Matrix44::Identity();
  float myExtra[2] = {0, 0};
  KC_Vector3f myImpactDirection = KC_Vector3f(0, 0, 0);
  float myImpactStrength = 0.0f;
  KC_Vector3f myImpulse = KC_Vector3f(0, 0, 0);
  const SY3D_DeathEffectInfo* myDeathInfo = nullptr;
  // The dying object's bone pose (a KR_MainObject::Pose), or null. The
  // caller's stays the caller's: the world queues its own copy and frees it
  // once the death object is made (or the request is dropped).
  void* myPose = nullptr;
  uint32_t mySoundId = 0;
  int myLifeTimeMode = LIFE_NORMAL;
};

struct SY3D_DeathObject
{
  // Velocity and angular velocity (heading, pitch, bank rates) of one root bone.
  struct Part
  {
    KC_Vector3f myVelocity;
    KC_Vector3f myAngularVelocity;
  };
  SY3D_DeathObject() = default;
  ~SY3D_DeathObject();
  SY3D_DeathObject(const SY3D_DeathObject&) = delete;
  SY3D_DeathObject& operator=(const SY3D_DeathObject&) = delete;

  KR_MainObject* myMainObject = nullptr;  // owned
  void* myPhysRep = nullptr;              // the client's debris physics; none here
  KC_GrowingArray<Part>* myParts = nullptr;
  float myStartTime = 0.0f;
  float myFadeStartTime = 0.0f;
  float myEndTime = 0.0f;
  // The renderer frame in which the object was last updated.
  int myLastUpdateFrame = -1;
};
