/*
 * A physics world that simulates nothing: it keeps the bodies, phantoms and layer pairs it is
 * given and notes steps and explosions for a test to read. Install makes it the back end, so that
 * KP_World builds it through locCreate, and ourLast leads the test to the newest one. Contacts and
 * volume entries come from the Inject methods and reach the listeners through Tell, at once or
 * during the next Step.
 */
#include "zavp_recordingworld.h"

#include "kp_aabbphantom.h"
#include "kp_explosion.h"
#include "kp_listener.h"
#include "kp_rigidbody.h"

#include <algorithm>

ZAVP_RecordingWorld* ZAVP_RecordingWorld::ourLast = nullptr;

namespace
{
  KP_World* locCreate()
  {
    return new ZAVP_RecordingWorld();
  }

  // Sorts the two layers so that their order does not matter: (5, 2) and (2, 5) both become (2,
  // 5).
  std::pair<int, int> locKey(int a, int b)
  {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  }
}

void ZAVP_RecordingWorld::Install()
{
  KP_World::SetBackEnd(&locCreate);
}

ZAVP_RecordingWorld::ZAVP_RecordingWorld()
{
  ourLast = this;
}

ZAVP_RecordingWorld::~ZAVP_RecordingWorld()
{
  // Going through RemoveBody gives back the reference taken by AddBody and clears the body's world
  // pointer.
  while (!myBodies.empty())
    RemoveBody(myBodies.back());
  while (!myPhantoms.empty())
    RemovePhantom(myPhantoms.back());
  // A newer world may have taken the pointer already, and destroying the older one must not clear
  // it.
  if (ourLast == this)
    ourLast = nullptr;
}

void ZAVP_RecordingWorld::EnableCollisionBetween(int aFirstLayer, int aSecondLayer, bool anOnFlag)
{
  if (aFirstLayer <= 0 || aSecondLayer <= 0)
    return;
  if (anOnFlag)
    myPairs.insert(locKey(aFirstLayer, aSecondLayer));
  else
    myPairs.erase(locKey(aFirstLayer, aSecondLayer));
}

bool ZAVP_RecordingWorld::AreLayersInteracting(int aFirstLayer, int aSecondLayer) const
{
  return myPairs.count(locKey(aFirstLayer, aSecondLayer)) != 0;
}

void ZAVP_RecordingWorld::AddBody(KP_RigidBody* aBody)
{
  // A body that already has a world is ignored, so it is listed and referenced once.
  if (!aBody || aBody->GetWorld())
    return;
  aBody->AddRef();
  aBody->SetWorld(this);
  myBodies.push_back(aBody);
}

void ZAVP_RecordingWorld::RemoveBody(KP_RigidBody* aBody)
{
  auto it = std::find(myBodies.begin(), myBodies.end(), aBody);
  if (it == myBodies.end())
    return;
  myBodies.erase(it);
  myActive.erase(std::remove(myActive.begin(), myActive.end(), aBody), myActive.end());
  aBody->SetWorld(nullptr);
  // Released last, since this may be the final reference and the lines above still need the body.
  aBody->Release();
}

void ZAVP_RecordingWorld::AddPhantom(KP_AabbPhantom* aPhantom)
{
  aPhantom->AddRef();
  myPhantoms.push_back(aPhantom);
}

void ZAVP_RecordingWorld::RemovePhantom(KP_AabbPhantom* aPhantom)
{
  auto it = std::find(myPhantoms.begin(), myPhantoms.end(), aPhantom);
  if (it == myPhantoms.end())
    return;
  myPhantoms.erase(it);
  aPhantom->Release();
}

void ZAVP_RecordingWorld::AddExplosion(KP_Explosion* anExplosion)
{
  myExplosionCentres.push_back(anExplosion->GetCentre());
  myExplosionRadii.push_back(anExplosion->GetRadius());
  myExplosionStrengths.push_back(anExplosion->GetStrength());
}

void ZAVP_RecordingWorld::Step(float aDeltaTime, const KC_Vector3f&, float, float, float aValue)
{
  mySteps.push_back({aDeltaTime, aValue, (int)myBodies.size()});
  std::vector<Injected> locPending;
  // Swapping first means that an event injected by a listener waits for the next Step instead of
  // changing the list being walked.
  locPending.swap(myPending);
  for (const Injected& e : locPending)
    Tell(e);
}

void ZAVP_RecordingWorld::GetActiveBodies(KC_GrowingArray<KP_RigidBody*>& someBodies)
{
  someBodies.RemoveAll();
  for (KP_RigidBody* locBody : myActive)
    someBodies.Add(locBody);
}

void ZAVP_RecordingWorld::InjectContact(KP_RigidBody* aFirst, KP_RigidBody* aSecond, const KC_Vector3f& aPoint,
                                        float aSpeed, float anImpulse, bool aNowFlag)
{
  // The first body sees the normal (0, 1, 0); Tell turns it round for the second.
  Injected locEvent = {false, aFirst, aSecond, aPoint, KC_Vector3f(0, 1, 0), aSpeed, anImpulse};
  if (aNowFlag)
    Tell(locEvent);
  else
    myPending.push_back(locEvent);
}

void ZAVP_RecordingWorld::InjectVolumeEntry(KP_RigidBody* aBody, KP_AabbPhantom* aPhantom, const KC_Vector3f& aPoint,
                                            const KC_Vector3f& aDirection, bool aNowFlag)
{
  Injected locEvent = {true, aBody, aPhantom, aPoint, aDirection, 0.0f, 0.0f};
  if (aNowFlag)
    Tell(locEvent);
  else
    myPending.push_back(locEvent);
}

void ZAVP_RecordingWorld::Tell(const Injected& e)
{
  KP_Event locEvent;
  locEvent.myPoint = e.myPoint;
  locEvent.myNormal = e.myNormal;
  locEvent.mySpeed = e.mySpeed;
  locEvent.myImpulse = e.myImpulse;
  locEvent.myObjects[0] = e.myBody;
  locEvent.myObjects[1] = e.myOther;
  // A volume entry is told to the body's listeners only, and myOther is a phantom here, so the
  // cast further down must not be reached.
  if (e.myVolumeFlag)
  {
    locEvent.myKind = KP_Event::KIND_PHANTOM;
    for (int i = 0; i < e.myBody->GetNumListeners(); ++i)
      e.myBody->GetListener(i)->OnPhysicsEvent(locEvent);
    return;
  }
  locEvent.myKind = KP_Event::KIND_CONTACT;
  for (int i = 0; i < e.myBody->GetNumListeners(); ++i)
    e.myBody->GetListener(i)->OnPhysicsEvent(locEvent);
  KP_RigidBody* locOther = static_cast<KP_RigidBody*>(e.myOther);
  // Each side finds its own body at index 0, so the objects are exchanged and the normal reversed
  // before the second body's listeners are told.
  locEvent.myObjects[0] = locOther;
  locEvent.myObjects[1] = e.myBody;
  locEvent.myNormal = -locEvent.myNormal;
  for (int i = 0; i < locOther->GetNumListeners(); ++i)
    locOther->GetListener(i)->OnPhysicsEvent(locEvent);
}
