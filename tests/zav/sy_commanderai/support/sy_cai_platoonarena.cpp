/*
 * Simulates the match a platoon acts in. Queries are answered from rectangles and maps that the
 * test fills, while orders are recorded or change the boarding and carrier maps. A squad whose
 * LoadSquad is accepted stays in myBoarding while its units walk to the transporter, and units
 * aboard stay in myCarrier until UnloadAll. Nothing moves by itself: Step advances the clock,
 * drives the units and takes them aboard. Orders are traced whatever myTraceQueries says, queries
 * only while it is set.
 */
#include "sy_cai_platoonarena.h"

#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{
  // Ground distance: height is left out, as Step moves units in x and z only while they drive.
  float locDistance2D(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }
}

SY_CAI_PlatoonArena::SY_CAI_PlatoonArena(SY_CAI_CommanderAI_Data* aData) : myData(aData)
{
}

void SY_CAI_PlatoonArena::Trace(const char* aFormat, ...) const
{
  char locLine[512];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // vsnprintf cuts a line at 511 characters and still ends it with a null.
  std::vsnprintf(locLine, sizeof(locLine), aFormat, locArgs);
  va_end(locArgs);
  myTrace.push_back(locLine);
}

void SY_CAI_PlatoonArena::QueryTrace(const char* aFormat, ...) const
{
  if (!myTraceQueries)
    return;
  char locLine[512];
  va_list locArgs;
  va_start(locArgs, aFormat);
  std::vsnprintf(locLine, sizeof(locLine), aFormat, locArgs);
  va_end(locArgs);
  myTrace.push_back(locLine);
}

// Compares plain text, not whole words: "UnloadAll 1" also finds "UnloadAll 12". End the prefix
// with a space where a further argument follows the number.
std::vector<std::string> SY_CAI_PlatoonArena::Lines(const std::string& aPrefix) const
{
  std::vector<std::string> r;
  for (const std::string& l : myTrace)
    if (l.compare(0, aPrefix.size(), aPrefix) == 0)
      r.push_back(l);
  return r;
}

float SY_CAI_PlatoonArena::Now() const
{
  return myTime;
}

float SY_CAI_PlatoonArena::Random()
{
  QueryTrace("Random %.3f", myRandom);
  return myRandom;
}

bool SY_CAI_PlatoonArena::IsBlocked(const KC_Vector3f& aPosition, int aPathType) const
{
  bool r = !myPlayable.Contains(aPosition.x, aPosition.z);
  // Path type 3 passes through the blocked rectangles, but the edge of the playable area still
  // stops it.
  for (const Rect& b : myBlocked)
    r = r || (aPathType != 3 && b.Contains(aPosition.x, aPosition.z));
  QueryTrace("IsBlocked %.2f %.2f %d -> %d", aPosition.x, aPosition.z, aPathType, r ? 1 : 0);
  return r;
}

int SY_CAI_PlatoonArena::GetTerrainId(int aPathType, const KC_Vector3f& aPosition) const
{
  int r = myPlayable.Contains(aPosition.x, aPosition.z) ? 1 : 0;
  // The test on r keeps a position off the playable area at 0 even where a second-region rectangle
  // covers it.
  for (const Rect& b : mySecondRegion)
    if (r && b.Contains(aPosition.x, aPosition.z))
      r = 2;
  QueryTrace("GetTerrainId %d %.2f %.2f -> %d", aPathType, aPosition.x, aPosition.z, r);
  return r;
}

float SY_CAI_PlatoonArena::GetInvisibleY(float anX, float aZ) const
{
  QueryTrace("GetInvisibleY %.2f %.2f", anX, aZ);
  return 7.0f;
}

KC_Vector2f SY_CAI_PlatoonArena::FindValidPosition(const KC_Vector3f& aPosition, int aTerrainId, int aPathType) const
{
  // The search may probe 321 positions, each through traced queries. Tracing is off meanwhile and
  // put back at the end, so the trace gets one line for the whole search.
  const bool locTrace = myTraceQueries;
  myTraceQueries = false;
  auto locValid = [&](const KC_Vector3f& p) {
    // A terrain id of 0 or less accepts any region.
    return !IsBlocked(p, aPathType) && (aTerrainId <= 0 || GetTerrainId(aPathType, p) == aTerrainId);
  };
  // An x of -1 means nothing found yet. It ends both loops below, and it is also what the caller
  // gets when the search fails.
  KC_Vector2f r(-1, -1);
  if (locValid(aPosition))
    r = KC_Vector2f(aPosition.x, aPosition.z);
  // Tries rings 10 apart, out to 200, with 16 directions on each, so a hit lies on the nearest
  // ring that has one. Direction 0 points along +z and direction 4 along +x: from (100, 100), k =
  // 1 and a = 4 probes about (110, 100).
  for (int k = 1; k <= 20 && r.x == -1; ++k)
    for (int a = 0; a < 16 && r.x == -1; ++a)
    {
      const float locAngle = 6.2831855f * (float)a / 16.0f;
      const KC_Vector3f p(aPosition.x + 10.0f * k * std::sin(locAngle), 0, aPosition.z + 10.0f * k * std::cos(locAngle));
      if (locValid(p))
        r = KC_Vector2f(p.x, p.z);
    }
  myTraceQueries = locTrace;
  QueryTrace("FindValidPosition %.2f %.2f %d %d -> %.2f %.2f", aPosition.x, aPosition.z, aTerrainId, aPathType, r.x,
             r.y);
  return r;
}

int SY_CAI_PlatoonArena::GetBuildingIndex(float anX, float aZ) const
{
  int r = -1;
  // The map runs in id order, so where areas overlap the lowest building id wins.
  for (const auto& b : myBuildingAreas)
    if (r == -1 && b.second.Contains(anX, aZ))
      r = b.first;
  QueryTrace("GetBuildingIndex %.2f %.2f -> %d", anX, aZ, r);
  return r;
}

KC_Vector3f SY_CAI_PlatoonArena::GetBuildingPosition(int aBuildingId) const
{
  auto it = myBuildings.find(aBuildingId);
  const KC_Vector3f r = it == myBuildings.end() ? KC_Vector3f(-1, -1, -1) : it->second;
  QueryTrace("GetBuildingPosition %d -> %.2f %.2f", aBuildingId, r.x, r.z);
  return r;
}

void SY_CAI_PlatoonArena::GetPlayableArea(float& aMinX, float& aMinZ, float& aMaxX, float& aMaxZ) const
{
  aMinX = myPlayable.myMinX;
  aMinZ = myPlayable.myMinZ;
  aMaxX = myPlayable.myMaxX;
  aMaxZ = myPlayable.myMaxZ;
  QueryTrace("GetPlayableArea");
}

bool SY_CAI_PlatoonArena::LoadSquad(int aTransporterId, int aSquadId)
{
  Trace("LoadSquad %d %d -> %d", aTransporterId, aSquadId, myLoadAccepted ? 1 : 0);
  // Only notes the call to board; Step does the walking and loading. A second accepted order for
  // the same squad replaces its transporter, and a refused one changes nothing.
  if (myLoadAccepted)
    myBoarding[aSquadId] = aTransporterId;
  return myLoadAccepted;
}

void SY_CAI_PlatoonArena::UnloadAll(int aTransporterId)
{
  Trace("UnloadAll %d", aTransporterId);
  for (auto it = myCarrier.begin(); it != myCarrier.end();)
  {
    if (it->second != aTransporterId)
    {
      ++it;
      continue;
    }
    SY_CAI_GameUnit* u = myData->FindUnit(it->first);
    SY_CAI_GameUnit* t = myData->FindUnit(aTransporterId);
    // The carrier entry goes even if either unit can't be found; only the placing beside the
    // transporter is skipped.
    if (u && t)
      u->SetPosition(t->GetPosition() + KC_Vector3f(3, 0, 0));
    it = myCarrier.erase(it);
  }
  // Squads still on their way are called off too, or Step would go on loading them after the
  // unload.
  for (auto it = myBoarding.begin(); it != myBoarding.end();)
    it = it->second == aTransporterId ? myBoarding.erase(it) : std::next(it);
}

bool SY_CAI_PlatoonArena::EnterBuilding(SY_CAI_GameUnit* aUnit, int aBuildingId)
{
  Trace("EnterBuilding %d %d -> %d", aUnit->GetId(), aBuildingId, myEnterAccepted ? 1 : 0);
  return myEnterAccepted;
}

void SY_CAI_PlatoonArena::OrderGroupMove(const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits,
                                         const CAI_GrowingArray<KC_Vector3f>& someDestinations, float aStartTime,
                                         float aHeading)
{
  // Keeps the order for the test to inspect and moves no one: Step follows each unit's own move
  // target. Destinations pair with units by index, so there must be at least one for each unit.
  GroupOrder o;
  std::string locIds;
  for (int i = 0; i < someUnits.Count(); ++i)
  {
    o.myUnitIds.push_back(someUnits[i]->GetId());
    o.myDestinations.push_back(someDestinations[i]);
    locIds += " " + std::to_string(someUnits[i]->GetId());
  }
  o.myStartTime = aStartTime;
  o.myHeading = aHeading;
  myGroupOrders.push_back(o);
  Trace("OrderGroupMove%s start %.3f heading %.4f", locIds.c_str(), aStartTime, aHeading);
}

bool SY_CAI_PlatoonArena::IsLoaded(const SY_CAI_GameUnit& aUnit) const
{
  const bool r = myCarrier.count(aUnit.GetId()) != 0;
  QueryTrace("IsLoaded %d -> %d", aUnit.GetId(), r ? 1 : 0);
  return r;
}

bool SY_CAI_PlatoonArena::HasCargo(const SY_CAI_GameUnit& aUnit) const
{
  bool r = false;
  for (const auto& c : myCarrier)
    r = r || c.second == aUnit.GetId();
  QueryTrace("HasCargo %d -> %d", aUnit.GetId(), r ? 1 : 0);
  return r;
}

void SY_CAI_PlatoonArena::SetPlatoonLabel(int aPlatoonId, const char* aText)
{
  Trace("SetPlatoonLabel %d %s", aPlatoonId, aText);
}

void SY_CAI_PlatoonArena::SetPlatoonMessage(int aPlatoonId, const char* aText)
{
  Trace("SetPlatoonMessage %d %s", aPlatoonId, aText);
}

void SY_CAI_PlatoonArena::Step(float aSeconds, const CAI_GrowingArray<SY_CAI_GameUnit*>& someUnits)
{
  myTime += aSeconds;
  for (SY_CAI_GameUnit* u : someUnits)
  {
    // Units aboard don't drive; the last loop places them.
    if (myCarrier.count(u->GetId()))
      continue;
    // Boarding is kept by squad, so all units of the squad head for the same transporter.
    auto b = myBoarding.find(u->GetSquadId());
    SY_CAI_GameUnit* t = b == myBoarding.end() ? nullptr : myData->FindUnit(b->second);
    const float locSpeed = u->GetSpeed();
    KC_Vector3f locGoal = u->GetMoveTarget();
    bool locGo = u->GetCurrentOrder() == SY_CAI_GameUnit::ORDER_MOVING;
    // Boarding overrides the unit's own order: it walks to where the transporter is now, even if
    // it isn't in ORDER_MOVING.
    if (t)
    {
      locGoal = t->GetPosition();
      locGo = true;
    }
    if (locGo)
    {
      const float d = locDistance2D(u->GetPosition(), locGoal);
      const float s = locSpeed * aSeconds;
      // Stops on the goal instead of overshooting, and keeps a distance of zero out of the
      // division below. At speed 10 for 0.5 seconds s is 5, so a goal 20 away brings the unit a
      // quarter of the way.
      if (d <= s || d == 0)
        u->SetPosition(KC_Vector3f(locGoal.x, u->GetPosition().y, locGoal.z));
      else
      {
        const KC_Vector3f& p = u->GetPosition();
        u->SetPosition(KC_Vector3f(p.x + (locGoal.x - p.x) * s / d, p.y, p.z + (locGoal.z - p.z) * s / d));
      }
    }
    // Checked after the move, so a unit can arrive and board in the same step.
    if (t && locDistance2D(u->GetPosition(), t->GetPosition()) <= 5.0f)
      myCarrier[u->GetId()] = t->GetId();
  }
  // Squads that are all aboard stop boarding.
  for (auto it = myBoarding.begin(); it != myBoarding.end();)
  {
    // Starts as true, so a squad with no unit in someUnits is dropped as well. One unit left
    // outside keeps the whole squad boarding.
    bool locAll = true;
    for (SY_CAI_GameUnit* u : someUnits)
      locAll = locAll && (u->GetSquadId() != it->first || myCarrier.count(u->GetId()));
    it = locAll ? myBoarding.erase(it) : std::next(it);
  }
  // Runs after all driving, so cargo ends at its transporter's final position whatever the order
  // of someUnits.
  for (SY_CAI_GameUnit* u : someUnits)
  {
    auto c = myCarrier.find(u->GetId());
    if (c == myCarrier.end())
      continue;
    if (SY_CAI_GameUnit* t = myData->FindUnit(c->second))
      u->SetPosition(t->GetPosition());
  }
}
