// The physics world the client's physics layer talks to. In this system there
// is no simulation: the base world does nothing, its shape factory makes no
// shapes and its queries answer "nothing" (false, 0, an empty text, a vector
// with every bit set). A real back end derives from KP_World and
// KP_ShapeFactory and is installed with SetBackEnd, without touching callers.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

class KP_AabbPhantom;
class KP_Object;
class KP_RigidBody;

// Makes collision shapes for bodies; each result is a counted handle with one
// reference for the caller, or null.
class KP_ShapeFactory
{
public:
  virtual ~KP_ShapeFactory();
  virtual KP_Object* CreateBox(const KC_Vector3f& someHalfExtents);
  virtual KP_Object* CreateSphere(float aRadius);
  virtual KP_Object* CreateCapsule(const KC_Vector3f& aFirst, const KC_Vector3f& aSecond, float aRadius);
  virtual KP_Object* CreateConvexHull(const KC_Vector3f* somePoints, int aNumPoints);
  virtual KP_Object* CreateMesh(const KC_Vector3f* somePoints, int aNumPoints, const int* someIndices,
                                int aNumIndices);
};

class KP_World
{
public:
  typedef KP_World* (*BackEndFactory)();

  // A world of the installed back end, or the empty world without one.
  static KP_World* Create();
  // Null removes the back end.
  static void SetBackEnd(BackEndFactory aFactory);

  KP_World();
  virtual ~KP_World();
  KP_World(const KP_World&) = delete;
  KP_World& operator=(const KP_World&) = delete;

  virtual void EnableCollisionBetween(int aFirstLayer, int aSecondLayer, bool anOnFlag);
  virtual void AddBody(KP_RigidBody* aBody);
  virtual void RemoveBody(KP_RigidBody* aBody);
  virtual void AddPhantom(KP_AabbPhantom* aPhantom);
  virtual void RemovePhantom(KP_AabbPhantom* aPhantom);
  virtual void SetPhantomBox(KP_AabbPhantom* aPhantom, const KC_Vector3f& aMin, const KC_Vector3f& aMax);
  virtual void Step(float aDeltaTime);
  virtual void Lock();
  virtual void Unlock();
  virtual void RemoveAll();

  virtual KP_ShapeFactory* GetShapeFactory();
  // The first hit of a segment; false when nothing is hit.
  virtual bool CastRay(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutHit);
  virtual bool IsBodyActive(const KP_RigidBody* aBody) const;
  virtual float GetSimulationTime() const;
  virtual int GetNumActiveBodies() const;
  virtual const char* GetStatisticsText() const;
  virtual KC_Vector3f GetGravity() const;

private:
  KC_GrowingArray<KP_Object*> myObjects;
  static BackEndFactory ourBackEnd;
};
