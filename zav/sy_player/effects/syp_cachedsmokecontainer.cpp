/*
 * Keeps one timed event per support-weapon id and ties a smoke visual's life to it. AddSmoke()
 * asks the effect container for the visual and lists the event. Update() or Remove() deletes the
 * event, and its destructor hands the visual back to the effect container. That container owns the
 * visuals, so it must still exist when events are deleted.
 */
#include "syp_cachedsmokecontainer.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "ki_time.h"
#include "syp_effectcontainer.h"

SYP_CachedSmokeContainer* SYP_CachedSmokeContainer::ourInstance = nullptr;

SYP_CachedSmokeEvent::SYP_CachedSmokeEvent(SYP_EffectContainer* someEffects, int anId, float aTime,
                                           SYP_SupportWeaponMarker* aVisual)
  : myId(anId), myTimeLeft(aTime), myUnused{0, 0}, myVisual(aVisual), myEffects(someEffects)
{
}

SYP_CachedSmokeEvent::~SYP_CachedSmokeEvent()
{
  // The container may have ended the visual already: it is looked up there.
  if (myVisual && myEffects)
    myEffects->RemoveSupportVisual(myVisual);
  myVisual = nullptr;
}

SYP_CachedSmokeContainer::SYP_CachedSmokeContainer(SYP_EffectContainer* someEffects)
  : myEffects(someEffects), myEvents(50, 50, true)
{
  ourInstance = this;
}

SYP_CachedSmokeContainer::~SYP_CachedSmokeContainer()
{
  KC_ASSERT(myEvents.Count() == 0);
  DeleteAll();
  if (ourInstance == this)
    ourInstance = nullptr;
}

void SYP_CachedSmokeContainer::Add(SYP_CachedSmokeEvent* anEvent)
{
  // An event that cannot be stored is deleted here, and its destructor takes the visual with it.
  if (anEvent && !myEvents.Add(anEvent))
    delete anEvent;
}

bool SYP_CachedSmokeContainer::Contains(int anId) const
{
  for (const SYP_CachedSmokeEvent* locEvent : myEvents)
    if (locEvent->myId == anId)
      return true;
  return false;
}

void SYP_CachedSmokeContainer::Remove(int anId)
{
  for (int i = 0; i < myEvents.Count(); ++i)
    if (myEvents[i]->myId == anId)
    {
      delete myEvents[i];
      myEvents.RemoveCyclicAtIndex(i);
      return;
    }
}

void SYP_CachedSmokeContainer::DeleteAll() { myEvents.DeleteAll(); }

void SYP_CachedSmokeContainer::Update()
{
  const float locElapsed = KI_Time::ourElapsedTime;
  for (int i = 0; i < myEvents.Count();)
  {
    // The index stays put after a removal, because the last event now sits there and still needs
    // this frame's time taken off. With A, B, C and A expired, C moves to index 0 and is counted
    // next, then B.
    SYP_CachedSmokeEvent* locEvent = myEvents[i];
    locEvent->myTimeLeft -= locElapsed;
    if (locEvent->myTimeLeft > 0.0f)
    {
      ++i;
      continue;
    }
    delete locEvent;
    myEvents.RemoveCyclicAtIndex(i);
  }
}

SYP_SupportWeaponMarker* SYP_CachedSmokeContainer::AddSmoke(int anId, float aSmokeTime, const char* aSmokeModel,
                                                            float aScale, const KC_Vector3f& aPosition,
                                                            const KC_Vector3f& aDirection, float aTimeToLive)
{
  // The id is checked before a visual is made, so a repeated announcement cannot leave a second
  // cloud without an event.
  if (Contains(anId))
    return nullptr;
  SYP_SupportWeaponMarker* locVisual =
    KC_CommandLine::IsPresent("nosmoke") || !myEffects
      ? nullptr
      : myEffects->CreateSupportSmoke(aSmokeModel, aScale, aPosition, aDirection, aTimeToLive);
  // Listed even without a visual: a repeat of the announcement makes none.
  Add(new SYP_CachedSmokeEvent(myEffects, anId, aSmokeTime, locVisual));
  return locVisual;
}
