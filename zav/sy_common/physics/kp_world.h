// The physics world the client's physics layer talks to. The base world is
// the empty one the editor runs with: it does nothing, its shape factory makes
// no shapes and its queries answer "nothing" (false, 0, an empty text, a
// vector with every bit set). A real back end derives from KP_World and
// KP_ShapeFactory and is installed with SetBackEnd, without touching callers
// (the client installs the engine world of kp_engineworld.h).
#pragma once

#include "kc_growingarray.h"
#include "kc_matrix44.h"
#include "kc_vector3f.h"

#include <cstdint>

class KP_AabbPhantom;
class KP_Constraint;
class KP_Explosion;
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
  // Children placed by their transforms; each child gains a reference.
  virtual KP_Object* CreateCompound(KP_Object* const* someChildren, const KC_Matrix44* someTransforms,
                                    int aNumChildren);
  // A grid of aWidth x aDepth samples (x fastest) over [0, scale x] x
  // [0, scale z] whose heights are the samples times scale y. The detailed
  // flag asks for the finer collision the engine may offer.
  virtual KP_Object* CreateHeightField(const float* someSamples, int aWidth, int aDepth,
                                       const KC_Vector3f& aScale, bool aDetailedFlag);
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

  // A pair covers both orders; a new world has no interacting pair and layer
  // 0 never interacts.
  virtual void EnableCollisionBetween(int aFirstLayer, int aSecondLayer, bool anOnFlag);
  virtual bool AreLayersInteracting(int aFirstLayer, int aSecondLayer) const;
  // The one-argument set-up call of a new world.
  virtual void Setup(int aValue);
  // Any handle: bodies, phantoms, constraints, explosions (applied at the
  // next step and then let go) and actions. The world keeps a reference while
  // it holds one.
  virtual void AddObject(KP_Object* anObject);
  virtual void RemoveObject(KP_Object* anObject);
  virtual void AddBody(KP_RigidBody* aBody);
  virtual void RemoveBody(KP_RigidBody* aBody);
  virtual void AddPhantom(KP_AabbPhantom* aPhantom);
  virtual void RemovePhantom(KP_AabbPhantom* aPhantom);
  virtual void SetPhantomBox(KP_AabbPhantom* aPhantom, const KC_Vector3f& aMin, const KC_Vector3f& aMax);
  virtual void AddConstraint(KP_Constraint* aConstraint);
  virtual void RemoveConstraint(KP_Constraint* aConstraint);
  virtual void AddExplosion(KP_Explosion* anExplosion);
  virtual void Step(float aDeltaTime);
  // A step that may use the camera to decide what to simulate in detail; the
  // base passes the time on.
  virtual void Step(float aDeltaTime, const KC_Vector3f& aCameraPosition, float aCameraHeading,
                    float aCameraPitch, float aValue);
  virtual void EndFrame();
  // Empties the list and fills it with the awake bodies that move.
  virtual void GetActiveBodies(KC_GrowingArray<KP_RigidBody*>& someBodies);
  virtual int GetNumActiveIslands() const;
  virtual void SetDeactivationThreshold(float aThreshold);
  // A text (XML) that describes every body the world holds; empty without.
  virtual const char* GetSnapshotText();
  // A handle the world gives out at start and takes back; -1 for none.
  virtual int32_t AcquireHandle();
  virtual void ReleaseHandle(int32_t aHandle);
  // The statistics frame count ("PhysStatsFrames").
  int& GetStatisticsFrames() { return myStatisticsFrames; }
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
  int myStatisticsFrames;
  static BackEndFactory ourBackEnd;
};
