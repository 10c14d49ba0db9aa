#include "kp_rigidbody.h"

#include <cstring>

KP_RigidBodyCreationInfo::KP_RigidBodyCreationInfo()
  : myTransform(KC_Matrix44::Identity()), myShape(nullptr)
{
  memset(myWords, 0, sizeof(myWords));
  myFactors[0] = 0.5f;
  myFactors[1] = 0.5f;
  memset(myBytes, 0, sizeof(myBytes));
}

KP_RigidBody::KP_RigidBody()
  : KP_Object(TYPE_RIGID_BODY), myTransform(KC_Matrix44::Identity()), myValue(-1.0f), myUserData(nullptr),
    myOwnedBuffer(nullptr), myShape(nullptr)
{
}

KP_RigidBody::~KP_RigidBody()
{
  delete[] myOwnedBuffer;
  if (myShape)
    myShape->Release();
}

void KP_RigidBody::SetShapeFromCreationInfo(const KP_RigidBodyCreationInfo& anInfo)
{
  if (anInfo.myShape)
    anInfo.myShape->AddRef();
  if (myShape)
    myShape->Release();
  myShape = anInfo.myShape;
}

void KP_RigidBody::SetOwnedBuffer(uint8_t* aBuffer)
{
  if (aBuffer != myOwnedBuffer)
    delete[] myOwnedBuffer;
  myOwnedBuffer = aBuffer;
}
