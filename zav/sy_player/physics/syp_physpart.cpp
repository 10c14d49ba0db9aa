#include "syp_physpart.h"

#include "kp_rigidbody.h"

KC_GrowingArray<SYP_PhysPart::QueuedEvent> SYP_PhysPart::ourEventQueue(0, 64, true);

SYP_PhysPart::SYP_PhysPart() : myRep(nullptr), myBody(nullptr)
{
}

SYP_PhysPart::~SYP_PhysPart()
{
}

void SYP_PhysPart::OnPhysicsEvent(const KP_Event& anEvent)
{
  QueuedEvent locEvent = {0, {nullptr, nullptr}, anEvent.myPoint, anEvent.myNormal, anEvent.mySpeed,
                          anEvent.myImpulse};
  switch (anEvent.myKind)
  {
  case KP_Event::KIND_ACTIVATED:
    locEvent.myKind = 3;
    locEvent.myObjects[0] = myBody;
    break;
  case KP_Event::KIND_CONTACT:
    locEvent.myKind = 2;
    locEvent.myObjects[0] = myBody;
    locEvent.myObjects[1] = anEvent.myObjects[1];
    break;
  case KP_Event::KIND_PHANTOM:
    locEvent.myKind = 4;
    locEvent.myObjects[0] = anEvent.myObjects[0];
    locEvent.myObjects[1] = anEvent.myObjects[1];
    break;
  default:
    return;
  }
  ourEventQueue.Add(locEvent);
}

void SYP_PhysPart::UpdateVisualRep()
{
}

void SYP_PhysPart::ProcessEvents()
{
  ourEventQueue.RemoveAll();
}

void SYP_PhysPart::StepFades(float)
{
}
