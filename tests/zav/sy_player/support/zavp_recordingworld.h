// A physics world for tests that simulates nothing: it records every step
// (time and value), the layer pairs enabled, the objects added and removed
// and the explosions, and lets a test inject contacts and volume entries as
// the engine would report them during a step.
#pragma once

#include "kc_vector3f.h"
#include "kp_world.h"

#include <set>
#include <utility>
#include <vector>

class KP_Explosion;

class ZAVP_RecordingWorld : public KP_World
{
public:
  struct StepRecord
  {
    float myTime;
    float myValue;
    // The bodies held while the step ran.
    int myNumBodies;
  };

  // Installs the recording world as the back end; the last world created is
  // GetLast's until it is deleted.
  static void Install();
  static ZAVP_RecordingWorld* GetLast() { return ourLast; }

  ZAVP_RecordingWorld();
  ~ZAVP_RecordingWorld() override;

  void EnableCollisionBetween(int aFirstLayer, int aSecondLayer, bool anOnFlag) override;
  bool AreLayersInteracting(int aFirstLayer, int aSecondLayer) const override;
  void AddBody(KP_RigidBody* aBody) override;
  void RemoveBody(KP_RigidBody* aBody) override;
  void AddPhantom(KP_AabbPhantom* aPhantom) override;
  void RemovePhantom(KP_AabbPhantom* aPhantom) override;
  void AddExplosion(KP_Explosion* anExplosion) override;
  void Step(float aDeltaTime, const KC_Vector3f& aCameraPosition, float aCameraHeading, float aCameraPitch,
            float aValue) override;
  void GetActiveBodies(KC_GrowingArray<KP_RigidBody*>& someBodies) override;
  int32_t AcquireHandle() override { return 77; }
  void ReleaseHandle(int32_t aHandle) override { myReleasedHandles.push_back(aHandle); }

  // A contact between two bodies as the engine reports it, told to both
  // bodies' listeners (each first in its own event), with the speed and the
  // impulse. Queued for the next step, or told at once when asked.
  void InjectContact(KP_RigidBody* aFirst, KP_RigidBody* aSecond, const KC_Vector3f& aPoint, float aSpeed,
                     float anImpulse = 0.0f, bool aNowFlag = false);
  void InjectVolumeEntry(KP_RigidBody* aBody, KP_AabbPhantom* aPhantom, const KC_Vector3f& aPoint,
                         const KC_Vector3f& aDirection, bool aNowFlag = false);

  std::vector<StepRecord> mySteps;
  std::vector<KP_RigidBody*> myBodies;
  std::vector<KP_AabbPhantom*> myPhantoms;
  std::vector<KC_Vector3f> myExplosionCentres;
  std::vector<float> myExplosionRadii;
  std::vector<float> myExplosionStrengths;
  std::vector<int32_t> myReleasedHandles;
  std::vector<KP_RigidBody*> myActive;

private:
  struct Injected
  {
    bool myVolumeFlag;
    KP_RigidBody* myBody;
    KP_Object* myOther;
    KC_Vector3f myPoint;
    KC_Vector3f myNormal;
    float mySpeed;
    float myImpulse;
  };
  void Tell(const Injected& anEvent);

  std::set<std::pair<int, int>> myPairs;
  std::vector<Injected> myPending;
  static ZAVP_RecordingWorld* ourLast;
};
