#include "kp_world.h"

#include <cstring>

KP_World::BackEndFactory KP_World::ourBackEnd = nullptr;

namespace
{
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

KP_World* KP_World::Create()
{
  if (ourBackEnd)
    return ourBackEnd();
  return new KP_World();
}

void KP_World::SetBackEnd(BackEndFactory aFactory)
{
  ourBackEnd = aFactory;
}

KP_World::KP_World() : myObjects(0, 4, true)
{
}

KP_World::~KP_World()
{
}

void KP_World::EnableCollisionBetween(int, int, bool)
{
}

void KP_World::AddBody(KP_RigidBody*)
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
  const uint32_t locAllBits = 0xFFFFFFFFu;
  KC_Vector3f locOut(0.0f, 0.0f, 0.0f);
  memcpy(&locOut.x, &locAllBits, sizeof(locAllBits));
  memcpy(&locOut.y, &locAllBits, sizeof(locAllBits));
  memcpy(&locOut.z, &locAllBits, sizeof(locAllBits));
  return locOut;
}
