// The physics interface's real world: a KP_World over the platform's
// rigid-body layer (phy_world.h). The client installs it with Install before
// it creates its world; the editor never does and keeps the empty world.
// Bodies, phantoms and constraints are simulated once added; explosions are
// applied at the next step; contacts and volume entries reach the listeners
// of the bodies involved during the step.
#pragma once

#include "kp_shape.h"
#include "kp_world.h"

#include <string>

struct PHY_Shape;
struct PHY_World;

// A shape of the engine.
class KP_EngineShape : public KP_Shape
{
public:
  // Takes over the engine shape's reference.
  KP_EngineShape(int aKind, PHY_Shape* aShape) : KP_Shape(aKind), myShape(aShape) {}
  ~KP_EngineShape() override;
  PHY_Shape* GetEngineShape() const { return myShape; }
  float GetSizeValue() const override;
  // A sphere as a sphere; any other shape as the edges of its bounding box.
  void Draw(const KC_Matrix44& aFrame, KP_ShapeDrawer& aDrawer) const override;

private:
  PHY_Shape* myShape;
};

class KP_EngineShapeFactory : public KP_ShapeFactory
{
public:
  KP_Object* CreateBox(const KC_Vector3f& someHalfExtents) override;
  KP_Object* CreateSphere(float aRadius) override;
  KP_Object* CreateCapsule(const KC_Vector3f& aFirst, const KC_Vector3f& aSecond, float aRadius) override;
  KP_Object* CreateConvexHull(const KC_Vector3f* somePoints, int aNumPoints) override;
  // A fixed triangle mesh; without indices the hull of the points.
  KP_Object* CreateMesh(const KC_Vector3f* somePoints, int aNumPoints, const int* someIndices,
                        int aNumIndices) override;
  KP_Object* CreateCompound(KP_Object* const* someChildren, const KC_Matrix44* someTransforms,
                            int aNumChildren) override;
  KP_Object* CreateHeightField(const float* someSamples, int aWidth, int aDepth, const KC_Vector3f& aScale,
                               bool aDetailedFlag) override;
};

class KP_EngineWorld : public KP_World
{
public:
  // Makes KP_World::Create build engine worlds from now on.
  static void Install();
  static KP_World* CreateWorld();

  KP_EngineWorld();
  ~KP_EngineWorld() override;

  void EnableCollisionBetween(int aFirstLayer, int aSecondLayer, bool anOnFlag) override;
  bool AreLayersInteracting(int aFirstLayer, int aSecondLayer) const override;
  void AddBody(KP_RigidBody* aBody) override;
  void RemoveBody(KP_RigidBody* aBody) override;
  void AddPhantom(KP_AabbPhantom* aPhantom) override;
  void RemovePhantom(KP_AabbPhantom* aPhantom) override;
  void SetPhantomBox(KP_AabbPhantom* aPhantom, const KC_Vector3f& aMin, const KC_Vector3f& aMax) override;
  void AddConstraint(KP_Constraint* aConstraint) override;
  void RemoveConstraint(KP_Constraint* aConstraint) override;
  void AddExplosion(KP_Explosion* anExplosion) override;
  void Step(float aDeltaTime) override;
  void Step(float aDeltaTime, const KC_Vector3f& aCameraPosition, float aCameraHeading, float aCameraPitch,
            float aValue) override;
  void RemoveAll() override;

  KP_ShapeFactory* GetShapeFactory() override;
  bool CastRay(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutHit) override;
  bool IsBodyActive(const KP_RigidBody* aBody) const override;
  float GetSimulationTime() const override { return mySimulationTime; }
  int GetNumActiveBodies() const override;
  const char* GetStatisticsText() const override { return myStatistics.c_str(); }
  KC_Vector3f GetGravity() const override;
  void GetActiveBodies(KC_GrowingArray<KP_RigidBody*>& someBodies) override;
  int GetNumActiveIslands() const override;
  void SetDeactivationThreshold(float aThreshold) override;
  const char* GetSnapshotText() override;
  int32_t AcquireHandle() override;
  void ReleaseHandle(int32_t aHandle) override;

  int GetNumBodies() const { return myBodies.Count(); }
  // Whether the engine let the constraint go (it broke).
  bool IsConstraintBroken(const KP_Constraint* aConstraint) const;

private:
  void DispatchEvents();

  PHY_World* myWorld;
  KP_EngineShapeFactory myShapeFactory;
  KC_GrowingArray<KP_RigidBody*> myBodies;
  KC_GrowingArray<KP_AabbPhantom*> myPhantoms;
  KC_GrowingArray<KP_Constraint*> myConstraints;
  KC_GrowingArray<KP_Explosion*> myExplosions;
  KC_GrowingArray<void*> myActiveScratch;
  float mySimulationTime;
  std::string myStatistics;
  std::string mySnapshot;
  int32_t myNextHandle;
};
