// What a body tells those who listen to it: the world calls OnPhysicsEvent
// during its step (possibly on the stepping thread), so a listener only notes
// the event there and acts on it after the step.
#pragma once

#include "kc_vector3f.h"

class KP_Object;

struct KP_Event
{
  enum Kind
  {
    KIND_NONE = 0,
    KIND_ACTIVATED = 1,
    KIND_CONTACT = 3,     // two bodies started touching
    KIND_PHANTOM = 4,     // a body entered a trigger volume
  };

  int myKind;
  // For a contact the listened body comes first; for a volume entry the body
  // and then the volume.
  KP_Object* myObjects[2];
  KC_Vector3f myPoint;
  // From the second object towards the first.
  KC_Vector3f myNormal;
  float mySpeed;
  // The impulse the contact took in its first step (0 for a volume).
  float myImpulse;
};

class KP_Listener
{
public:
  virtual ~KP_Listener();
  virtual void OnPhysicsEvent(const KP_Event& anEvent) = 0;
};
