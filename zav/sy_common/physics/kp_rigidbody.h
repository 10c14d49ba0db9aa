// A rigid body handle: its transform, user data and the counted reference to
// its shape. The client fills a creation record and hands it over; nothing in
// this system moves the body, a back end behind KP_World would.
#pragma once

#include "kc_matrix44.h"
#include "kp_object.h"

#include <cstdint>

// What the client fills before it creates a body. The shape reference is taken
// over by the body (SetShapeFromCreationInfo adds its own reference).
struct KP_RigidBodyCreationInfo
{
  KP_RigidBodyCreationInfo();

  KC_Matrix44 myTransform;
  uint32_t myWords[3];
  KP_Object* myShape;
  float myFactors[2];
  uint8_t myBytes[17];
};

class KP_RigidBody : public KP_Object
{
public:
  KP_RigidBody();
  ~KP_RigidBody() override;

  void SetUserData(void* aUserData) { myUserData = aUserData; }
  void* GetUserData() const { return myUserData; }
  KP_Object* GetShape() const { return myShape; }
  KC_Matrix44& GetTransform() { return myTransform; }
  const KC_Matrix44& GetTransform() const { return myTransform; }
  float GetValue() const { return myValue; }
  void SetValue(float aValue) { myValue = aValue; }

  // Takes the shape of the record, adding a reference to it; a shape held
  // before is released.
  void SetShapeFromCreationInfo(const KP_RigidBodyCreationInfo& anInfo);
  // A buffer the body owns and frees (delete[]) with itself.
  void SetOwnedBuffer(uint8_t* aBuffer);

private:
  KC_Matrix44 myTransform;
  float myValue;
  void* myUserData;
  uint8_t* myOwnedBuffer;
  KP_Object* myShape;
};
