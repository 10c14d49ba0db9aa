/*
 * Keeps the match's listed markers and the ids of the units that can spot them, and tells player
 * slots when a marker appears or goes. A new marker is announced first and listed after; a new
 * seer replays the listed markers in its range. When a seer leaves, its id is dropped before
 * visibility is worked out again. Distances are taken on the x-z plane, and a slot's team comes
 * from SlotTeam(). Update() has to be given the same clock as KI_Time::ourCurrentTime, which
 * stamps the markers.
 */
#include "zar_supportmarkers.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_simplecomponents.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"

#include <vector>

ZAR_SupportMarkers* ZAR_SupportMarkers::ourInstance = nullptr;

ZAR_SupportMarkers::ZAR_SupportMarkers(ZAR_PlayerContainer* somePlayers, ZAR_UnitContainer* someUnits)
  : myPlayers(somePlayers), myUnits(someUnits), mySeers(16, 16), myMarkers(16, 16)
{
  ourInstance = this;
}

ZAR_SupportMarkers::~ZAR_SupportMarkers()
{
  // A service built later has taken over ourInstance, so an older one going away must not clear
  // it.
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Returns -1 for an empty slot and 0 for a player without info, so callers test for a negative
// value before they compare teams.
int ZAR_SupportMarkers::SlotTeam(unsigned aSlot) const
{
  SYCO_IPlayer* locPlayer = myPlayers ? myPlayers->GetPlayer(aSlot) : nullptr;
  const SYCO_PlayerInfo* locInfo = locPlayer ? locPlayer->GetPlayerInfo() : nullptr;
  return locPlayer ? (locInfo ? locInfo->GetTeam() : 0) : -1;
}

void ZAR_SupportMarkers::Announce(unsigned aSlot, const ZAR_SupportMarker& aMarker) const
{
  myPlayers->SupportThingMarker(aSlot, aMarker.myId, aMarker.mySupportTypeId, aMarker.myPoint, aMarker.myValue,
                                aMarker.myOwnerSlot, aMarker.myDirection, aMarker.myLifetime);
}

bool ZAR_SupportMarkers::IsSeenByEnemyOf(int aTeam, const KC_Vector3f& aPoint) const
{
  for (int i = 0; i < mySeers.Count(); ++i)
  {
    const ZAR_Unit* locUnit = myUnits ? myUnits->GetUnit(mySeers[i] & 0xFFFFu) : nullptr;
    // An id whose unit no longer exists stays in mySeers until RemoveSeer(), so a null unit is
    // passed over here.
    if (!locUnit || locUnit->GetTeam() == aTeam)
      continue;
    const ZAR_Seer* locSeer = locUnit->GetSeer();
    if (!locSeer)
      continue;
    const float dx = locUnit->GetPosition().x - aPoint.x;
    const float dz = locUnit->GetPosition().z - aPoint.z;
    const float r = locSeer->GetViewRange();
    // Squares are compared to spare the root, and the edge is outside: with range 50 and offsets
    // 30 and 40, 2500 > 2500 fails.
    if (r * r > dx * dx + dz * dz)
      return true;
  }
  return false;
}

void ZAR_SupportMarkers::AddSupportMarker(const ZAR_SupportMarker& aMarker)
{
  if (myPlayers && aMarker.myOwnerSlot != ZAR_SupportMarker::NO_OWNER)
  {
    // Asked once: the answer is the same for every slot of another team.
    int locSeen = -1;
    for (unsigned s = 0; s < SY_MAX_NUM_CLIENTS; ++s)
    {
      const int locTeam = SlotTeam(s);
      if (locTeam < 0)
        continue;
      bool locVisible = locTeam == aMarker.myTeam;
      if (!locVisible)
      {
        if (locSeen < 0)
          locSeen = IsSeenByEnemyOf(aMarker.myTeam, aMarker.myPoint) ? 1 : 0;
        locVisible = locSeen == 1;
      }
      if (locVisible)
        Announce(s, aMarker);
    }
  }
  // The argument is const, so a copy takes the time stamp. Markers without an owner are listed
  // too, though the block above tells nobody of them.
  ZAR_SupportMarker locMarker = aMarker;
  locMarker.myCreationTime = KI_Time::ourCurrentTime;
  myMarkers.Add(locMarker);
}

void ZAR_SupportMarkers::AddSeer(const ZAR_Unit& aUnit, const ZAR_Seer& aSeer)
{
  // The id is stored before the player check, so later markers count this seer even when there is
  // nobody to tell now.
  mySeers.Add((uint32_t)aUnit.GetId());
  if (!myPlayers)
    return;
  const float r = aSeer.GetViewRange();
  std::vector<int> locCollected;
  for (int i = 0; i < myMarkers.Count(); ++i)
  {
    const ZAR_SupportMarker& m = myMarkers[i];
    const float dx = aUnit.GetPosition().x - m.myPoint.x;
    const float dz = aUnit.GetPosition().z - m.myPoint.z;
    if (m.myTeam != aUnit.GetTeam() && r * r > dx * dx + dz * dz)
      locCollected.push_back(i);
  }
  for (int i : locCollected)
  {
    const ZAR_SupportMarker& m = myMarkers[i];
    if (m.myOwnerSlot == ZAR_SupportMarker::NO_OWNER)
      continue;
    for (unsigned s = 0; s < SY_MAX_NUM_CLIENTS; ++s)
    {
      const int locTeam = SlotTeam(s);
      // This covers each team but the marker's, not just the seer's own team.
      if (locTeam >= 0 && locTeam != m.myTeam)
        Announce(s, m);
    }
  }
}

void ZAR_SupportMarkers::RemoveSeer(uint16_t aUnitId)
{
  for (int i = 0; i < mySeers.Count(); ++i)
    if ((mySeers[i] & 0xFFFFu) == aUnitId)
    {
      mySeers.RemoveCyclicAtIndex(i);
      // One entry goes for each call; a unit added twice stays registered once.
      break;
    }
  if (!myPlayers)
    return;
  for (int i = 0; i < myMarkers.Count(); ++i)
  {
    const ZAR_SupportMarker& m = myMarkers[i];
    int locSeen = -1;
    for (unsigned s = 0; s < SY_MAX_NUM_CLIENTS; ++s)
    {
      const int locTeam = SlotTeam(s);
      if (locTeam < 0 || locTeam == m.myTeam)
        continue;
      if (locSeen < 0)
        locSeen = IsSeenByEnemyOf(m.myTeam, m.myPoint) ? 1 : 0;
      // GetPlayer(s) is not null here, since SlotTeam() gave a team for the slot.
      if (locSeen == 0)
        myPlayers->GetPlayer(s)->SupportThingMarkerStopped(m.myId);
    }
  }
}

void ZAR_SupportMarkers::Update(float aNow)
{
  for (int i = 0; i < myMarkers.Count();)
  {
    // The end is inclusive: a marker made at 100 with lifetime 20 goes at 120. The index stays put
    // after a removal so that the marker moving into its place is tested too.
    if (aNow >= myMarkers[i].myCreationTime + myMarkers[i].myLifetime)
      myMarkers.RemoveAtIndex(i);
    else
      ++i;
  }
}

// Nothing here records that a refund was given, so the caller must call this once for each death.
void ZAR_SupportMarkers::DeathRefund(const ZAR_Unit& aUnit)
{
  ZAR_Player* locOwner = aUnit.GetOwner();
  const int locSource = aUnit.GetSpawnSource();
  if (locOwner && (locSource == 0 || locSource == 2 || locSource == 4))
    locOwner->AddAcquisitionPoints(aUnit.GetCreditValue());
}
