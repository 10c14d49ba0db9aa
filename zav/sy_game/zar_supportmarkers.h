// The match's target markers (the smoke a ballistic strike shows where it
// will land) and the smoke-detecting units that let other teams see them.
// A marker's own team always sees it; another team's players see it while a
// registered unit of a team other than the marker's has the point within
// its seer's view range. Each player slot is told when a marker becomes
// visible (SupportThingMarker) or invisible (SupportThingMarkerStopped) for
// it. Markers leave the list once their lifetime has run out; the players
// let theirs run out by themselves. One service per match, reached through
// GetInstance while it exists. It also holds the match's death refund.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"

#include <cstdint>

class ZAR_PlayerContainer;
class ZAR_Seer;
class ZAR_Unit;
class ZAR_UnitContainer;

struct ZAR_SupportMarker
{
  enum
  {
    NO_OWNER = 255,
  };
  int myId = 0;
  float myLifetime = 0.0f;
  int myTeam = 0;
  // 255: nobody owns the marker and nobody is shown it.
  int myOwnerSlot = NO_OWNER;
  int mySupportTypeId = 0;
  KC_Vector3f myPoint;
  int myValue = 0;
  KC_Vector3f myDirection;
  // Set when the marker is added: the game time it was made at.
  float myCreationTime = 0.0f;
};

class ZAR_SupportMarkers
{
public:
  ZAR_SupportMarkers(ZAR_PlayerContainer* somePlayers, ZAR_UnitContainer* someUnits);
  ~ZAR_SupportMarkers();
  ZAR_SupportMarkers(const ZAR_SupportMarkers&) = delete;
  ZAR_SupportMarkers& operator=(const ZAR_SupportMarkers&) = delete;

  static ZAR_SupportMarkers* GetInstance() { return ourInstance; }

  // A smoke-detecting unit joins: every listed marker of another team whose
  // point is within its view range is announced to every slot of a team
  // other than the marker's (again to those that saw it already).
  void AddSeer(const ZAR_Unit& aUnit, const ZAR_Seer& aSeer);
  // The unit leaves; markers no other enemy seer still sees are withdrawn
  // from the slots of teams other than the marker's.
  void RemoveSeer(uint16_t aUnitId);
  // Announced to the slots that may see it now, then listed.
  void AddSupportMarker(const ZAR_SupportMarker& aMarker);
  // A registered unit that still exists, has a seer and is of a team other
  // than aTeam has the point strictly within its view range (x-z only).
  bool IsSeenByEnemyOf(int aTeam, const KC_Vector3f& aPoint) const;
  // The id for the next marker (a running counter from 0).
  int TakeNextMarkerId() { return myNextMarkerId++; }
  // Markers whose lifetime has ended by aNow leave the list.
  void Update(float aNow);
  // A dead unit with an owner and spawn source 0, 2 or 4 gives its owner
  // its credit value back.
  static void DeathRefund(const ZAR_Unit& aUnit);

  int GetNumSeers() const { return mySeers.Count(); }
  uint16_t GetSeer(int anIndex) const { return (uint16_t)(mySeers[anIndex] & 0xFFFFu); }
  int GetNumMarkers() const { return myMarkers.Count(); }
  const ZAR_SupportMarker& GetMarker(int anIndex) const { return myMarkers[anIndex]; }

private:
  int SlotTeam(unsigned aSlot) const;
  void Announce(unsigned aSlot, const ZAR_SupportMarker& aMarker) const;

  static ZAR_SupportMarkers* ourInstance;
  ZAR_PlayerContainer* myPlayers;
  ZAR_UnitContainer* myUnits;
  KC_GrowingArray<uint32_t> mySeers;
  KC_GrowingArray<ZAR_SupportMarker> myMarkers;
  int myNextMarkerId = 0;
};
