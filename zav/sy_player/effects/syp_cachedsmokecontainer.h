// The smoke clouds that support weapons lay, by the use that laid them: each
// smoke event keeps its visual (one of the effect container's general
// effects) for the time the server gave and removes it from the container
// when that time runs out or when the server cancels the smoke. One
// container exists while the client player lives.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYP_EffectContainer;
class SYP_SupportWeaponMarker;

// One smoke: the support-weapon use's id, the time it has left and its
// visual, which goes (removed from the container and deleted) with the event.
class SYP_CachedSmokeEvent
{
public:
  SYP_CachedSmokeEvent(SYP_EffectContainer* someEffects, int anId, float aTime, SYP_SupportWeaponMarker* aVisual);
  ~SYP_CachedSmokeEvent();
  SYP_CachedSmokeEvent(const SYP_CachedSmokeEvent&) = delete;
  SYP_CachedSmokeEvent& operator=(const SYP_CachedSmokeEvent&) = delete;

  int myId;
  float myTimeLeft;
  uint32_t myUnused[2];
  SYP_SupportWeaponMarker* myVisual;

private:
  SYP_EffectContainer* myEffects;
};

class SYP_CachedSmokeContainer
{
public:
  static SYP_CachedSmokeContainer* GetInstance() { return ourInstance; }

  // The visuals of the events are someEffects' (null: none are made).
  explicit SYP_CachedSmokeContainer(SYP_EffectContainer* someEffects);
  // The owner deletes every event first.
  ~SYP_CachedSmokeContainer();
  SYP_CachedSmokeContainer(const SYP_CachedSmokeContainer&) = delete;
  SYP_CachedSmokeContainer& operator=(const SYP_CachedSmokeContainer&) = delete;

  // Takes the event over and appends it.
  void Add(SYP_CachedSmokeEvent* anEvent);
  bool Contains(int anId) const;
  // Deletes the first event with the id.
  void Remove(int anId);
  // Deletes every event, last first.
  void DeleteAll();
  // Counts every event's time down by the frame's time; an event whose time
  // is up goes, and the last event takes its place (and is counted in the
  // same pass).
  void Update();

  // A smoke announced by the server for the use anId: one visual per use
  // (nothing for an id already here; an event without a visual with the
  // "nosmoke" option): the
  // weapon type's smoke model, half its scale along the direction from the
  // position, living aTimeToLive, kept aSmokeTime seconds (the event is
  // kept when the model cannot be made). The new visual, or null.
  SYP_SupportWeaponMarker* AddSmoke(int anId, float aSmokeTime, const char* aSmokeModel, float aScale,
                                    const KC_Vector3f& aPosition, const KC_Vector3f& aDirection, float aTimeToLive);

  int Count() const { return myEvents.Count(); }
  const SYP_CachedSmokeEvent& GetEvent(int anIndex) const { return *myEvents[anIndex]; }

private:
  SYP_EffectContainer* myEffects;
  KC_GrowingArray<SYP_CachedSmokeEvent*> myEvents;

  static SYP_CachedSmokeContainer* ourInstance;
};
