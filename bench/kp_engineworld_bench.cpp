// One step of 1/60 s of the physics interface's engine world with 2,000
// sleeping boxes and 50 moving ones on a flat 513 x 513 height field, beside
// a bare Bullet world of the same bodies (same shapes, masses, placements and
// step). The 50 movers drop from 5 units every 60 steps, so that they are
// always falling, landing or settling; the sleepers never wake.
#include "kp_engineworld.h"
#include "kp_rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
  constexpr int locSleepers = 2000;
  constexpr int locMovers = 50;
  constexpr float locStep = 1.0f / 60.0f;
  // 513 samples a side bound 512 cells, so a field 1,536 units wide has a sample every 3 units.
  constexpr int locSide = 513;

  // Rows of 50 boxes, 3 units apart: box 51 stands at x 23, z 23. The boxes are 1 unit high, so a
  // centre at 0.5 puts them exactly on the ground, with nothing left to fall.
  KC_Vector3f locSleeperPlace(int i)
  {
    return KC_Vector3f(20.0f + (i % 50) * 3.0f, 0.5f, 20.0f + (i / 50) * 3.0f);
  }

  // Five rows of ten, from (400, 400) to (427, 412). The sleepers end at x 167 and z 137, so a
  // falling mover stays far from them and cannot wake one by contact.
  KC_Vector3f locMoverPlace(int i)
  {
    return KC_Vector3f(400.0f + (i % 10) * 3.0f, 5.0f, 400.0f + (i / 10) * 3.0f);
  }

  void BM_EngineWorld(benchmark::State& aState)
  {
    std::unique_ptr<KP_World> locWorld(KP_EngineWorld::CreateWorld());
    // Boxes are on layer 1 and the ground on layer 20. The first pair lets boxes land, the second
    // lets them touch each other.
    locWorld->EnableCollisionBetween(1, 20, true);
    locWorld->EnableCollisionBetween(1, 1, true);
    std::vector<float> locSamples(locSide * locSide, 0.0f);
    KP_Object* locGroundShape = locWorld->GetShapeFactory()->CreateHeightField(
      locSamples.data(), locSide, locSide, KC_Vector3f(1536.0f, 512.0f, 1536.0f), true);
    KP_RigidBodyCreationInfo locGroundInfo;
    locGroundInfo.myShape = locGroundShape;
    locGroundInfo.myLayer = 20;
    KP_RigidBody* locGround = new KP_RigidBody();
    locGround->Init(locGroundInfo);
    locWorld->AddBody(locGround);
    locGround->Release();
    locGroundShape->Release();

    KP_Object* locBox = locWorld->GetShapeFactory()->CreateBox(KC_Vector3f(0.5f, 0.5f, 0.5f));
    std::vector<KP_RigidBody*> locMoving;
    for (int i = 0; i < locSleepers + locMovers; ++i)
    {
      KP_RigidBodyCreationInfo locInfo;
      locInfo.myShape = locBox;
      locInfo.myMass = 10.0f;
      locInfo.myLayer = 1;
      locInfo.myMotionKind = KP_RigidBodyCreationInfo::MOTION_DYNAMIC;
      const KC_Vector3f p = i < locSleepers ? locSleeperPlace(i) : locMoverPlace(i - locSleepers);
      // The translation is in row 3 of the matrix, not in column 3.
      locInfo.myTransform(3, 0) = p.x;
      locInfo.myTransform(3, 1) = p.y;
      locInfo.myTransform(3, 2) = p.z;
      KP_RigidBody* locBody = new KP_RigidBody();
      locBody->Init(locInfo);
      locWorld->AddBody(locBody);
      if (i < locSleepers)
        locBody->Deactivate();
      else
        locMoving.push_back(locBody);
      // The function gives up its own reference once the world has the body. The pointers in
      // locMoving are used after this, so they depend on the world keeping the bodies.
      locBody->Release();
    }
    locBox->Release();
    int locFrame = 0;
    for (auto _ : aState)
    {
      // The count starts at 0, so the movers are placed before the first step and again before
      // steps 60, 120 and so on, once per simulated second.
      if (locFrame++ % 60 == 0)
      {
        for (int i = 0; i < locMovers; ++i)
        {
          KC_Matrix44 m = KC_Matrix44::Identity();
          const KC_Vector3f p = locMoverPlace(i);
          m(3, 0) = p.x;
          m(3, 1) = p.y;
          m(3, 2) = p.z;
          locMoving[i]->SetTransform(m);
          // Without this a mover would start its new drop with the speed left from the last one.
          // Activate follows because a mover that has settled may be asleep and would hang in the
          // air.
          locMoving[i]->SetLinearVelocity(KC_Vector3f(0, 0, 0));
          locMoving[i]->Activate();
        }
      }
      locWorld->Step(locStep);
    }
    aState.counters["active"] = (double)locWorld->GetNumActiveBodies();
  }
  BENCHMARK(BM_EngineWorld)->Unit(benchmark::kMicrosecond);

  void BM_BareBullet(benchmark::State& aState)
  {
    btDefaultCollisionConfiguration locConfiguration;
    btCollisionDispatcher locDispatcher(&locConfiguration);
    btDbvtBroadphase locBroadphase;
    btSequentialImpulseConstraintSolver locSolver;
    btDiscreteDynamicsWorld locWorld(&locDispatcher, &locBroadphase, &locSolver, &locConfiguration);
    locWorld.setGravity(btVector3(0, -9.81f, 0));
    std::vector<float> locSamples(locSide * locSide, 0.0f);
    // Bullet keeps the pointer to the samples and does not copy them, so locSamples is declared
    // first and outlives the shape. The 1 makes y the up axis.
    btHeightfieldTerrainShape locField(locSide, locSide, locSamples.data(), 0.0f, 0.001f, 1, false);
    locField.setLocalScaling(btVector3(1536.0f / (locSide - 1), 1.0f, 1536.0f / (locSide - 1)));
    btRigidBody::btRigidBodyConstructionInfo locGroundInfo(0.0f, nullptr, &locField);
    locGroundInfo.m_startWorldTransform.setIdentity();
    // Bullet centres a height field on its origin, halfway between the minimum and maximum
    // heights. Half of 1,536 is 768 and half of 0.001 is 0.0005, so the field's corner comes to 0,
    // 0 and its surface to y 0, as the box places expect.
    locGroundInfo.m_startWorldTransform.setOrigin(btVector3(768.0f, 0.0005f, 768.0f));
    btRigidBody locGround(locGroundInfo);
    locWorld.addRigidBody(&locGround);

    btBoxShape locBox(btVector3(0.5f, 0.5f, 0.5f));
    locBox.setMargin(0.04f);
    btVector3 locInertia;
    // Bullet does not derive inertia from the mass given to a body; with the default of zero the
    // boxes would not rotate. For 10 units of mass and sides of 1 it is 10 / 12 * 2, about 1.67
    // per axis.
    locBox.calculateLocalInertia(10.0f, locInertia);
    std::vector<std::unique_ptr<btRigidBody>> locBodies;
    for (int i = 0; i < locSleepers + locMovers; ++i)
    {
      const KC_Vector3f p = i < locSleepers ? locSleeperPlace(i) : locMoverPlace(i - locSleepers);
      btRigidBody::btRigidBodyConstructionInfo locInfo(10.0f, nullptr, &locBox, locInertia);
      locInfo.m_startWorldTransform.setIdentity();
      locInfo.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      locBodies.emplace_back(new btRigidBody(locInfo));
      locWorld.addRigidBody(locBodies.back().get());
      if (i < locSleepers)
        locBodies.back()->forceActivationState(ISLAND_SLEEPING);
    }
    int locFrame = 0;
    for (auto _ : aState)
    {
      if (locFrame++ % 60 == 0)
      {
        for (int i = 0; i < locMovers; ++i)
        {
          btRigidBody& b = *locBodies[locSleepers + i];
          const KC_Vector3f p = locMoverPlace(i);
          btTransform t;
          t.setIdentity();
          t.setOrigin(btVector3(p.x, p.y, p.z));
          b.setWorldTransform(t);
          // Bullet stores this second pose beside the world transform, so both are moved and
          // neither keeps the old landing place.
          b.setInterpolationWorldTransform(t);
          b.setLinearVelocity(btVector3(0, 0, 0));
          b.activate(true);
        }
      }
      // With 0 substeps Bullet takes the given time as one step of variable length, so one call is
      // exactly one simulation step and no time is carried over.
      locWorld.stepSimulation(locStep, 0, locStep);
    }
    // The world holds plain pointers, and locBodies is destroyed before it, so the bodies must be
    // taken out first.
    for (auto& b : locBodies)
      locWorld.removeRigidBody(b.get());
    locWorld.removeRigidBody(&locGround);
  }
  BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond);
}
