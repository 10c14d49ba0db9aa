/*
 * Provides the world that simulates nothing, and the choice between it and an installed one.
 * Create asks the factory set by SetBackEnd and falls back to a plain KP_World when there is none.
 * AddObject and RemoveObject sort handles by type tag and pass them to virtual methods, so a
 * derived world overrides those and inherits the sorting. The defaults here ignore what they are
 * given and answer with null, false, zero or empty results, which lets callers run unchanged
 * without an engine.
 */
#include "kp_world.h"

#include "kp_aabbphantom.h"
#include "kp_constraint.h"
#include "kp_explosion.h"
#include "kp_rigidbody.h"

#include <cstring>

KP_World::BackEndFactory KP_World::ourBackEnd = nullptr;

namespace
{
  // Shared by all worlds that don't override GetShapeFactory; callers get a pointer to it and must
  // not delete it.
  KP_ShapeFactory ourEmptyShapeFactory;
}

KP_ShapeFactory::~KP_ShapeFactory()
{
}

KP_Object* KP_ShapeFactory::CreateBox(const KC_Vector3f&)
{
  return nullptr;
}

KP_Object* KP_ShapeFactory::CreateSphere(float)
{
  return nullptr;
}

KP_Object* KP_ShapeFactory::CreateCapsule(const KC_Vector3f&, const KC_Vector3f&, float)
{
  return nullptr;
}

KP_Object* KP_ShapeFactory::CreateConvexHull(const KC_Vector3f*, int)
{
  return nullptr;
}

KP_Object* KP_ShapeFactory::CreateMesh(const KC_Vector3f*, int, const int*, int)
{
  return nullptr;
}

KP_Object* KP_ShapeFactory::CreateCompound(KP_Object* const*, const KC_Matrix44*, int)
{
  return nullptr;
}

KP_Object* KP_ShapeFactory::CreateHeightField(const float*, int, int, const KC_Vector3f&, bool)
{
  return nullptr;
}

KP_World* KP_World::Create()
{
  // The factory is read at each call, so SetBackEnd affects only worlds created afterwards, and
  // setting null brings back the empty world.
  if (ourBackEnd)
    return ourBackEnd();
  return new KP_World();
}

void KP_World::SetBackEnd(BackEndFactory aFactory)
{
  ourBackEnd = aFactory;
}

KP_World::KP_World() : myObjects(0, 4, true), myStatisticsFrames(0)
{
}

KP_World::~KP_World()
{
}

void KP_World::EnableCollisionBetween(int, int, bool)
{
}

bool KP_World::AreLayersInteracting(int, int) const
{
  return false;
}

void KP_World::Setup(int)
{
}

void KP_World::AddObject(KP_Object* anObject)
{
  if (!anObject)
    return;
  // The tag alone decides the static_cast, so a handle must be constructed with the tag of its
  // real class. Other kinds, such as ragdolls and shapes, are ignored without notice. No reference
  // is taken here; that is left to the method called.
  switch (anObject->GetType())
  {
  case KP_Object::TYPE_RIGID_BODY:
    AddBody(static_cast<KP_RigidBody*>(anObject));
    break;
  case KP_Object::TYPE_AABB_PHANTOM:
    AddPhantom(static_cast<KP_AabbPhantom*>(anObject));
    break;
  case KP_Object::TYPE_CONSTRAINT:
    AddConstraint(static_cast<KP_Constraint*>(anObject));
    break;
  case KP_Object::TYPE_EXPLOSION:
    AddExplosion(static_cast<KP_Explosion*>(anObject));
    break;
  default:
    break;
  }
}

void KP_World::RemoveObject(KP_Object* anObject)
{
  if (!anObject)
    return;
  switch (anObject->GetType())
  {
  case KP_Object::TYPE_RIGID_BODY:
    // The cast is checked here, so an object that carries the body tag without being a
    // KP_RigidBody is skipped.
    if (KP_RigidBody* locBody = dynamic_cast<KP_RigidBody*>(anObject))
      RemoveBody(locBody);
    break;
  case KP_Object::TYPE_AABB_PHANTOM:
    RemovePhantom(static_cast<KP_AabbPhantom*>(anObject));
    break;
  case KP_Object::TYPE_CONSTRAINT:
    RemoveConstraint(static_cast<KP_Constraint*>(anObject));
    break;
  // Explosions can be added but have no case here, so passing one in does nothing.
  default:
    break;
  }
}

void KP_World::AddBody(KP_RigidBody*)
{
}

void KP_World::AddConstraint(KP_Constraint*)
{
}

void KP_World::RemoveConstraint(KP_Constraint*)
{
}

void KP_World::AddExplosion(KP_Explosion*)
{
}

void KP_World::Step(float aDeltaTime, const KC_Vector3f&, float, float, float)
{
  // Drops the camera values and calls the virtual one-argument Step, so a world that overrides
  // only that one is still stepped through either call.
  Step(aDeltaTime);
}

void KP_World::EndFrame()
{
}

void KP_World::GetActiveBodies(KC_GrowingArray<KP_RigidBody*>& someBodies)
{
  // The caller's array is emptied rather than left alone, so entries from an earlier query can't
  // be taken for active bodies.
  someBodies.RemoveAll();
}

int KP_World::GetNumActiveIslands() const
{
  return 0;
}

void KP_World::SetDeactivationThreshold(float)
{
}

const char* KP_World::GetSnapshotText()
{
  return "";
}

int32_t KP_World::AcquireHandle()
{
  // Every call gives the same -1 and nothing is reserved, which is why ReleaseHandle has nothing
  // to undo.
  return -1;
}

void KP_World::ReleaseHandle(int32_t)
{
}

void KP_World::RemoveBody(KP_RigidBody*)
{
}

void KP_World::AddPhantom(KP_AabbPhantom*)
{
}

void KP_World::RemovePhantom(KP_AabbPhantom*)
{
}

void KP_World::SetPhantomBox(KP_AabbPhantom*, const KC_Vector3f&, const KC_Vector3f&)
{
}

void KP_World::Step(float)
{
}

void KP_World::Lock()
{
}

void KP_World::Unlock()
{
}

void KP_World::RemoveAll()
{
}

KP_ShapeFactory* KP_World::GetShapeFactory()
{
  return &ourEmptyShapeFactory;
}

bool KP_World::CastRay(const KC_Vector3f&, const KC_Vector3f&, KC_Vector3f&)
{
  return false;
}

bool KP_World::IsBodyActive(const KP_RigidBody*) const
{
  return false;
}

float KP_World::GetSimulationTime() const
{
  return 0.0f;
}

int KP_World::GetNumActiveBodies() const
{
  return 0;
}

const char* KP_World::GetStatisticsText() const
{
  return "";
}

KC_Vector3f KP_World::GetGravity() const
{
  // All bits set is a NaN in an IEEE float, so each component is not a number rather than zero
  // gravity. Arithmetic with it gives NaN again, and even comparing a component with itself for
  // equality is false.
  const uint32_t locAllBits = 0xFFFFFFFFu;
  KC_Vector3f locOut(0.0f, 0.0f, 0.0f);
  // The bits are copied because an assignment would convert the integer to a float of about 4.29e9
  // instead of keeping the pattern.
  memcpy(&locOut.x, &locAllBits, sizeof(locAllBits));
  memcpy(&locOut.y, &locAllBits, sizeof(locAllBits));
  memcpy(&locOut.z, &locAllBits, sizeof(locAllBits));
  return locOut;
}
