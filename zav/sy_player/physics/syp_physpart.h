// One rigid body of a physics representation: it owns a body in the client's
// physics world, drives one bone of the visual model from it, reacts to the
// contacts the engine reports (queued during the step, handled after it) and
// fades out a set time after it was first touched.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "kp_listener.h"

class KP_RigidBody;
class SYP_PhysRep;

class SYP_PhysPart : public KP_Listener
{
public:
  // One engine event as queued for the handling after the step: kind 2 a
  // contact, 3 an activation, 4 a volume entry, 0 handled.
  struct QueuedEvent
  {
    int myKind;
    KP_Object* myObjects[2];
    KC_Vector3f myPoint;
    KC_Vector3f myNormal;
    float mySpeed;
    float myImpulse;
  };

  SYP_PhysPart();
  ~SYP_PhysPart() override;

  // Queues the event; called during the world step.
  void OnPhysicsEvent(const KP_Event& anEvent) override;

  void UpdateVisualRep();
  SYP_PhysRep* GetRep() const { return myRep; }
  KP_RigidBody* GetBody() const { return myBody; }

  // The handling of every queued event (after the step), then the queue
  // empties.
  static void ProcessEvents();
  static int GetNumQueuedEvents() { return ourEventQueue.Count(); }
  // One fade step of every part in the fading list.
  static void StepFades(float anElapsedTime);

protected:
  SYP_PhysRep* myRep;
  KP_RigidBody* myBody;

  static KC_GrowingArray<QueuedEvent> ourEventQueue;
};
