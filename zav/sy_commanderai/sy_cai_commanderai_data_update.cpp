// The world picture's per-tick refresh: expired avoid areas and orders
// forgotten, the influence work's slow cycle advanced, the platoons' unit
// books refreshed, the perimeter points of the locations collected again,
// the own units in no platoon listed as free; and the areas that incoming
// shells will hit.
#include "sy_cai_commanderai_data.h"

#include "ki_time.h"
#include "sy_cai_platoon.h"
#include "syco_map.h"

#include <cmath>

void SY_CAI_CommanderAI_Data::Update()
{
  const float locNow = KI_Time::ourCurrentTime;
  ExpireAvoidAreas(locNow);
  ExpireOrders();
  AdvanceInfluenceCounter();
  for (SY_CAI_Platoon* p : myPlatoons)
    if (p)
      p->UpdateUnits();
  CollectVictoryLocationMiniZones();
  RebuildFreeAgents();
  UpdateManagers();
  myFirstUpdate = false;
}

void SY_CAI_CommanderAI_Data::ExpireAvoidAreas(float aNow)
{
  for (AvoidAreas& a : myAvoidAreas)
  {
    for (int i = a.myExpiryTimes.Count() - 1; i >= 0; --i)
    {
      // An area whose time is now still stands this tick.
      if (!(aNow > a.myExpiryTimes[i]))
        continue;
      a.myPositions.RemoveCyclicAtIndex(i);
      a.myRadii.RemoveCyclicAtIndex(i);
      a.myExpiryTimes.RemoveCyclicAtIndex(i);
    }
  }
}

bool SY_CAI_CommanderAI_Data::AdvanceInfluenceCounter()
{
  if (++myInfluenceUpdateCounter > myInfluenceUpdateStep)
    myInfluenceUpdateCounter = 0;
  return myInfluenceUpdateCounter == myInfluenceUpdateStep / 2 || myFirstUpdate;
}

void SY_CAI_CommanderAI_Data::AddProjectileAvoidArea(const KC_Vector3f& aVelocity, const KC_Vector3f& aStart)
{
  if (myIsSinglePlayerGame)
    return;
  const float g = 9.82f;
  float t = aVelocity.y * (2.0f / g);
  const float h = std::sqrt(aVelocity.x * aVelocity.x + aVelocity.z * aVelocity.z);
  // Straight up: the shell comes down where it started.
  const float dx = h > 0.0f ? aVelocity.x / h : 0.0f;
  const float dz = h > 0.0f ? aVelocity.z / h : 0.0f;
  KC_Vector2f locImpact(aStart.x + dx * t * h, aStart.z + dz * t * h);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const float locDelta = locMap ? locMap->GetY(locImpact.x, locImpact.y) - aStart.y : 0.0f;
  if (std::fabs(locDelta) > 5.0f)
  {
    const float u = aVelocity.y * aVelocity.y * (1.0f / (g * g)) - locDelta * (2.0f / g);
    if (u < 0.0f)
      return;
    t = std::sqrt(u) + aVelocity.y * (1.0f / g);
    locImpact = KC_Vector2f(aStart.x + dx * t * h, aStart.z + dz * t * h);
  }
  AddTimedArea(locImpact, 10.0f, KI_Time::ourCurrentTime + t);
}

void SY_CAI_CommanderAI_Data::RebuildFreeAgents()
{
  myFreeAgents.RemoveAll();
  for (SY_CAI_GameUnit* u : myUnits[STANDING_OWN])
  {
    bool locHeld = false;
    for (int i = 0; !locHeld && i < myPlatoons.Count(); ++i)
      locHeld = myPlatoons[i] && myPlatoons[i]->HasUnit(u);
    if (!locHeld)
      myFreeAgents.Add(u);
  }
}
