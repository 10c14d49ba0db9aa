// The platoon's rating of a mission: the mission's target positions, the
// forces around the target, and the analysis by mission type that the brain
// ranks missions by.
#include "sy_cai_platoon.h"

#include "cai_assert.h"
#include "kc_debug.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  // Both the allies and the enemies around a mission target are gathered within this distance;
  // GetForcesAtTarget compares with <=, so a unit exactly 150 away still counts.
  const float locForcesRadius = 150.0f;

  // Measures on the ground plane only, so height plays no part in any distance taken here.
  float locDistance2D(float anX0, float aZ0, float anX1, float aZ1)
  {
    const float dx = anX1 - anX0;
    const float dz = aZ1 - aZ0;
    return std::sqrt(dx * dx + dz * dz);
  }

  // The analyses start from this zeroed record and return early at many points, so a field that a
  // path leaves alone reads 0. The cast to void* writes over the object byte by byte after its
  // construction, so members must be of a kind for which zero bytes are a valid value.
  SY_CAI_MissionAnalysis locEmptyAnalysis()
  {
    SY_CAI_MissionAnalysis a;
    std::memset(static_cast<void*>(&a), 0, sizeof(a));
    return a;
  }
}

// Appends to anOut without clearing it; AnalyzeTargetMission depends on this, as it puts a hold
// point in first and needs it to stay at index 0. A radius of -1 tells the caller that no target
// was found, so it is set before anything else and stays on the early returns.
void SY_CAI_Platoon::GetMissionTargetPositions(const SY_CAI_MissionDataSet& aMission,
                                               CAI_GrowingArray<KC_Vector2f>& anOut, float& aRadius) const
{
  aRadius = -1.0f;
  // This type is tested ahead of the target type, so it gets the fixed point and radius whatever
  // target the mission carries.
  if (aMission.myMissionType == 5)
  {
    anOut.Add(KC_Vector2f(1200, 1200));
    aRadius = 100.0f;
    return;
  }
  switch (aMission.myTargetType)
  {
  case SY_CAI_VICTORYLOCATION:
  {
    const SY_CAI_Zone* z =
      myCommanderAiData ? myCommanderAiData->FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber) : nullptr;
    if (!z)
      return;
    // One position for each mini zone. A location without mini zones adds nothing yet still gets
    // the radius 20, which is why callers check the number of positions as well as the radius.
    for (const SY_CAI_MiniZone* p : z->myMiniZones)
      anOut.Add(KC_Vector2f(p->myPosition.x, p->myPosition.z));
    aRadius = 20.0f;
    return;
  }
  case SY_CAI_AREA:
    anOut.Add(KC_Vector2f(aMission.myTarget.myAreaPosition.myX, aMission.myTarget.myAreaPosition.myZ));
    aRadius = aMission.myTarget.myAreaRadius;
    return;
  case SY_CAI_ENEMYGROUP:
  {
    // The mission holds unit ids, not a group, so the group is looked up again on each call. If
    // none matches, the radius stays -1 and nothing is added.
    SY_CAI_EnemyGroup* g = myCommanderAiData ? myCommanderAiData->FindEnemyGroupForUnitIds(
                                                 aMission.myTarget.myObjectIDs, aMission.myTarget.myNrOfObjectIDs)
                                             : nullptr;
    if (!g)
      return;
    float x, z, r;
    g->GetCentreAndRadius(x, z, r);
    anOut.Add(KC_Vector2f(x, z));
    // The circle is a fifth wider than the group itself: a group of radius 50 gives 60.
    aRadius = 1.2f * r;
    return;
  }
  case SY_CAI_SP_HOLDAREA:
    if (aMission.myMissionType == SY_CAI_HOLD_SP_AREA)
    {
      // The first kill zone wins over the move area, and a move area counts as set only with a
      // radius above 0. AnalyzeTargetMission and GetForcesAtTarget prefer the kill zone too, so
      // keep the order the same in all three.
      if (aMission.myNrOfKillZones > 0)
      {
        anOut.Add(KC_Vector2f(aMission.myKillZones[0].myX, aMission.myKillZones[0].myZ));
        aRadius = aMission.myKillZones[0].myRadius;
      }
      else if (aMission.myMoveAreaZone.myRadius > 0)
      {
        anOut.Add(KC_Vector2f(aMission.myMoveAreaZone.myX, aMission.myMoveAreaZone.myZ));
        aRadius = aMission.myMoveAreaZone.myRadius;
      }
      else
        // A script order with neither has no target; its hold state logs it
        // and finishes the mission.
        aRadius = -1.0f;
      return;
    }
    // Only the scripted holds are made on a scripted hold area; any other
    // mission there has no place to go (the state switch finishes it).
    if (aMission.myMissionType != SY_CAI_HOLD_SP_LINE)
      return;
    if (aMission.myNumberOfHoldAreaMoveAreaStripes <= 0)
      return;
    // A line that starts with a break has no first point to head for.
    if (aMission.myMoveAreaStripes[0].myX < 0)
    {
      aRadius = -1.0f;
      return;
    }
    anOut.Add(KC_Vector2f(aMission.myMoveAreaStripes[0].myX, aMission.myMoveAreaStripes[0].myZ));
    aRadius = aMission.myMoveAreaStripesWidth;
    // A line has no circle of its own, so the stripe width serves as the radius and has to lie
    // strictly between 0 and 2000.
    CAI_ASSERT_TEXT(aRadius > 0 && aRadius < 2000, "aRadius>0 && aRadius<2000");
    return;
  default:
    CAI_ASSERT_TEXT(false, "0");
    return;
  }
}

// The shorthand for the platoon's current mission. The radius is dropped, so a caller sees a
// missing target only by nothing having been added to anOut.
void SY_CAI_Platoon::GetMissionTargetPositions(CAI_GrowingArray<KC_Vector2f>& anOut) const
{
  float locRadius;
  GetMissionTargetPositions(myMission, anOut, locRadius);
}

// Reduces a target to a single circle, which lets an attack on a location be rated like one on an
// area. On false aCentre is untouched, but aRadius may have been overwritten, so neither should be
// used then.
bool SY_CAI_Platoon::GetMissionAreaCircle(const SY_CAI_MissionDataSet& aMission, KC_Vector2f& aCentre,
                                          float& aRadius) const
{
  switch (aMission.myTargetType)
  {
  case SY_CAI_AREA:
    aCentre = KC_Vector2f(aMission.myTarget.myAreaPosition.myX, aMission.myTarget.myAreaPosition.myZ);
    aRadius = aMission.myTarget.myAreaRadius;
    return true;
  case SY_CAI_VICTORYLOCATION:
  {
    const SY_CAI_Zone* z =
      myCommanderAiData ? myCommanderAiData->FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber) : nullptr;
    if (!z)
      return false;
    // The circle here is the zone's own centre and radius, unlike GetMissionTargetPositions, which
    // gives the mini zones with a radius of 20.
    aCentre = KC_Vector2f(z->myPosition.x, z->myPosition.z);
    aRadius = z->myRadius;
    return true;
  }
  case SY_CAI_ENEMYGROUP:
  {
    CAI_GrowingArray<KC_Vector2f> locPositions(1, 1);
    GetMissionTargetPositions(aMission, locPositions, aRadius);
    // The lookup reports a missing group by a negative radius and an empty list; both are checked
    // before element 0 is read.
    if (aRadius < 0 || locPositions.Count() == 0)
      return false;
    aCentre = locPositions[0];
    return true;
  }
  default:
    return false;
  }
}

// Missions are rated again and again, so the message is held back while the mission id equals the
// last one reported. Only one id is remembered: if another mission is reported in between, the
// first one is logged again.
void SY_CAI_Platoon::ReportMissionTarget(const SY_CAI_MissionDataSet& aMission, const char* aText) const
{
  if (myReportedTargetMissionID == aMission.myMissionID)
    return;
  myReportedTargetMissionID = aMission.myMissionID;
  KC_ERROR("SY_CAI_Platoon::AnalyzeMission: platoon %d: mission %d of type %d on target type %d: %s", myPlatoonID,
           aMission.myMissionID, aMission.myMissionType, aMission.myTargetType, aText);
}

// Decides whether forces can be looked for around a point. With a known extent the borders belong
// to the map; e holds the low x, low z, high x and high z in that order. Without one, x and z must
// lie strictly between 1 and 2000, so a point of (-1, -1) fails.
bool SY_CAI_Platoon::IsInsideMapExtent(float anX, float aZ) const
{
  float e[4];
  if (!myCommanderAiData || !myCommanderAiData->GetMapExtent(e))
    return anX > 1 && anX < 2000 && aZ > 1 && aZ < 2000;
  return anX >= e[0] && anX <= e[2] && aZ >= e[1] && aZ <= e[3];
}

// The two sides rated against each other: the friendly total, the enemy
// total into anEnemyStrength.
float SY_CAI_Platoon::RateSides(const UnitList& someEnemies, const UnitList& someFriends,
                                float& anEnemyStrength) const
{
  // RateForces splits each side into three parts; the analyses need one number per side, so the
  // parts are summed.
  float locFriendly[3], locEnemy[3];
  RateForces(someEnemies, someFriends, locFriendly, locEnemy);
  anEnemyStrength = locEnemy[0] + locEnemy[1] + locEnemy[2];
  return locFriendly[0] + locFriendly[1] + locFriendly[2];
}

// Returns the friendly strength, or -1 if the target gives no place to look round; the enemy
// strength is then 0. The platoon's own units count as friends wherever they stand. Enemies are
// appended to someEnemies and left there for the caller, which AnalyzeAntiAirMission uses to pick
// out some of them.
float SY_CAI_Platoon::GetForcesAtTarget(const SY_CAI_MissionDataSet& aMission, float& anEnemyStrength,
                                        UnitList& someEnemies) const
{
  anEnemyStrength = 0;
  UnitList locFriends(myUnits.Count() + 8, 8, false);
  for (SY_CAI_GameUnit* u : myUnits)
    locFriends.Add(u);
  // Without the commander's data there are no other units to search, so the platoon is rated
  // against whatever the caller already put in someEnemies.
  if (!myCommanderAiData)
    return RateSides(someEnemies, locFriends, anEnemyStrength);
  const SY_CAI_CommanderAI_Data& d = *myCommanderAiData;

  // Here the enemies are exactly the units named by the mission, wherever they are now. No circle
  // is searched, so nearby allies and other enemies do not count. An id that no longer yields a
  // unit is skipped.
  if (aMission.myTargetType == SY_CAI_ENEMYGROUP &&
      (aMission.myMissionType == SY_CAI_ATTACK || aMission.myMissionType == SY_CAI_BACKUP))
  {
    for (int i = 0; i < aMission.myTarget.myNrOfObjectIDs; ++i)
      if (SY_CAI_GameUnit* e = d.GetUnitById(aMission.myTarget.myObjectIDs[i]))
        someEnemies.Add(e);
  }
  else
  {
    // (-1, -1) stands for no place. It remains for a hold area without kill zone, move area or
    // stripes, and the map test below then decides on it.
    KC_Vector2f p(-1, -1);
    switch (aMission.myTargetType)
    {
    case SY_CAI_VICTORYLOCATION:
    {
      const SY_CAI_Zone* z = d.FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber);
      // An empty location must be refused before the mean is taken, as the count is the divisor.
      // Two mini zones at x 100 and x 200 give a search point at x 150.
      if (!z || z->myMiniZones.Count() == 0)
        return -1.0f;
      float x = 0, zz = 0;
      for (const SY_CAI_MiniZone* m : z->myMiniZones)
      {
        x += m->myPosition.x;
        zz += m->myPosition.z;
      }
      p = KC_Vector2f(x / z->myMiniZones.Count(), zz / z->myMiniZones.Count());
      break;
    }
    case SY_CAI_AREA:
      p = KC_Vector2f(aMission.myTarget.myAreaPosition.myX, aMission.myTarget.myAreaPosition.myZ);
      break;
    case SY_CAI_SP_HOLDAREA:
      if (aMission.myNrOfKillZones > 0)
        p = KC_Vector2f(aMission.myKillZones[0].myX, aMission.myKillZones[0].myZ);
      else if (aMission.myMoveAreaZone.myRadius > 0)
        p = KC_Vector2f(aMission.myMoveAreaZone.myX, aMission.myMoveAreaZone.myZ);
      else if (aMission.myNumberOfHoldAreaMoveAreaStripes > 0)
        p = KC_Vector2f(aMission.myMoveAreaStripes[0].myX, aMission.myMoveAreaStripes[0].myZ);
      break;
    default:
      // No place to look round (an anti-air mission on an enemy group): the
      // platoon's own units only.
      return RateSides(someEnemies, locFriends, anEnemyStrength);
    }
    // A target off the map (a team mate's request at x <= 1, a hold area
    // without a position) has no forces around it.
    if (!IsInsideMapExtent(p.x, p.y))
      return -1.0f;
    // The point is a 2D vector, so its y is the z of the world; mixing them up would search the
    // wrong place.
    for (SY_CAI_GameUnit* u : d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ALLY))
      if (locDistance2D(p.x, p.y, u->GetPosition().x, u->GetPosition().z) <= locForcesRadius)
        locFriends.Add(u);
    for (SY_CAI_GameUnit* u : d.GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
      if (locDistance2D(p.x, p.y, u->GetPosition().x, u->GetPosition().z) <= locForcesRadius)
        someEnemies.Add(u);
    // Enemies kept in the history are added to those currently listed, so the strength also covers
    // units known only from there.
    for (SY_CAI_GameUnit* u : d.myEnemyHistory)
      if (locDistance2D(p.x, p.y, u->GetPosition().x, u->GetPosition().z) <= locForcesRadius)
        someEnemies.Add(u);
  }
  return RateSides(someEnemies, locFriends, anEnemyStrength);
}

// For callers that need the two totals and not the enemy list. A negative result means that the
// target could not be rated, not that the friends are weak.
float SY_CAI_Platoon::GetStrengthAtTarget(const SY_CAI_MissionDataSet& aMission, float& anEnemyStrength) const
{
  UnitList locEnemies(16, 16);
  return GetForcesAtTarget(aMission, anEnemyStrength, locEnemies);
}

// The frame of the attack and victory-location analyses (attack, capture,
// break, defend, hold area): strength at the target, reference and rally
// positions, travel.
SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeTargetMission(const SY_CAI_MissionDataSet& aMissionAsGiven) const
{
  // A mission that is refused below returns with a mission value of -1, while one that can be
  // rated runs on to the switch at the end, which sets the value by type.
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  const float locNow = Now();
  // A backup on an enemy group is rated as an attack.
  const int t = aMissionAsGiven.myTargetType == SY_CAI_ENEMYGROUP ? SY_CAI_ATTACK : aMissionAsGiven.myMissionType;
  // Attacks are made on enemy groups. One on a victory location or a map
  // area is rated as an attack on the area round the target's centre, the
  // way its state carries it out; any other target is not taken.
  SY_CAI_MissionDataSet locAsArea;
  // Because t is the attack type for every enemy group, a backup on a group gives false here and
  // keeps its group target. An attack on a map area or a victory location gives true and is
  // rewritten below.
  const bool locAreaAttack = t == SY_CAI_ATTACK && aMissionAsGiven.myTargetType != SY_CAI_ENEMYGROUP;
  if (locAreaAttack)
  {
    KC_Vector2f locCentre;
    float locAreaRadius;
    if (aMissionAsGiven.myTargetType == SY_CAI_SP_HOLDAREA ||
        !GetMissionAreaCircle(aMissionAsGiven, locCentre, locAreaRadius))
    {
      // A victory location that cannot be found is refused without a message; the other targets
      // that yield no circle are logged.
      if (aMissionAsGiven.myTargetType != SY_CAI_VICTORYLOCATION)
        ReportMissionTarget(aMissionAsGiven, "an attack has no area to attack, it is not taken");
      a.myMissionID = aMissionAsGiven.myMissionID;
      a.myMissionImportance = aMissionAsGiven.myOrderWeight;
      a.myMissionValue = a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = -1.0f;
      a.myETA = locNow + 2000;
      return a;
    }
    // The caller's mission is const, so a copy is changed. Only the target is replaced; id, weight
    // and the rest carry over into the rating.
    locAsArea = aMissionAsGiven;
    locAsArea.myTargetType = SY_CAI_AREA;
    locAsArea.myTarget.myAreaPosition.myX = locCentre.x;
    locAsArea.myTarget.myAreaPosition.myZ = locCentre.y;
    locAsArea.myTarget.myAreaRadius = locAreaRadius;
  }
  // The copy is declared at function level because this reference is used to the end of the
  // function.
  const SY_CAI_MissionDataSet& aMission = locAreaAttack ? locAsArea : aMissionAsGiven;
  CAI_GrowingArray<KC_Vector2f> locTargets(20, 4);
  float locRadius;
  const bool locHoldSP = t == SY_CAI_HOLD_SP_AREA || t == SY_CAI_HOLD_SP_LINE;
  if (locHoldSP)
  {
    // The hold point leads the target positions.
    CAI_ASSERT_TEXT(aMission.myTargetType == SY_CAI_SP_HOLDAREA, "aMissionDataSet->myTargetType==SY_CAI_SP_HOLDAREA");
    KC_Vector2f locHold(-1, -1);
    if (aMission.myNrOfKillZones > 0)
      locHold = KC_Vector2f(aMission.myKillZones[0].myX, aMission.myKillZones[0].myZ);
    else if (t == SY_CAI_HOLD_SP_AREA)
    {
      // The zone's radius is not tested here. If it is 0, GetMissionTargetPositions gives -1 and
      // the mission is refused a little further down.
      locHold = KC_Vector2f(aMission.myMoveAreaZone.myX, aMission.myMoveAreaZone.myZ);
    }
    else if (aMission.myNumberOfHoldAreaMoveAreaStripes > 0)
      locHold = KC_Vector2f(aMission.myMoveAreaStripes[0].myX, aMission.myMoveAreaStripes[0].myZ);
    // A script order without a place to hold is not rated; its hold state
    // logs it and finishes the mission.
    if (locHold.x == -1 || locHold.y == -1)
    {
      a.myMissionID = aMission.myMissionID;
      a.myMissionValue = -1.0f;
      return a;
    }
    locTargets.Add(locHold);
  }
  // Appends behind a hold point if there is one, so locTargets[0] is the hold point for scripted
  // holds and the first target position otherwise. The troop request and the distances below read
  // that element.
  GetMissionTargetPositions(aMission, locTargets, locRadius);
  a.myMissionImportance = aMission.myOrderWeight;
  a.myMissionID = aMission.myMissionID;
  // The target must have a radius and a position before its strength is asked for; otherwise F is
  // -1 and E stays 0, and the one test on F covers both failures.
  float E = 0;
  const float F = locRadius < 0 || locTargets.Count() == 0 ? -1.0f : GetStrengthAtTarget(aMission, E);
  if (F < 0)
  {
    a.myMissionValue = a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = -1.0f;
    return a;
  }
  // Null for anything but a victory location. An attack on a victory location has become an area
  // by now, so it has no zone either.
  const SY_CAI_Zone* locZone = aMission.myTargetType == SY_CAI_VICTORYLOCATION && myCommanderAiData
                                 ? myCommanderAiData->FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber)
                                 : nullptr;
  // A reference into the result, so whatever is written to r is returned with the analysis.
  SY_CAI_TroopRequest& r = a.myTroopRequest;
  AnalyzeEnemies(r);
  r.myCheckReachability = locHoldSP ? 0 : 1;
  r.myPosition = KC_Vector3f(locTargets[0].x, 0, locTargets[0].y);
  const bool locEscort = t == SY_CAI_AIR_ESCORT;
  r.myNeededMobillity = t == SY_CAI_DEFEND ? 2.0f : 4.0f;
  // The request fades as the platoon fills: counting from 9, three commanded units give 6, and
  // eight or more give 1. An escort counts from 4.
  r.myNumbersFactor = std::max((locEscort ? 4.0f : 9.0f) - GetNumberOfUnitsToCommand(), 1.0f);
  bool locCanCapture = false;
  // One infantry unit is enough for the platoon to count as able to capture; the request for
  // capture units below is raised only if there is none and the target is a victory location.
  for (const SY_CAI_GameUnit* u : myUnits)
    locCanCapture = locCanCapture || IsInfantry(*u);
  r.myWantsCaptureUnits = t != SY_CAI_ATTACK && !locEscort && !locHoldSP && locZone && !locCanCapture ? 1 : 0;
  // A neutral location asks for one unit per mini zone. A location that is not in the neutral list
  // leaves the number as it was.
  if (t == SY_CAI_CAPTURE && myCommanderAiData)
    for (const SY_CAI_Zone* z : myCommanderAiData->myNeutralVictoryLocations)
      if (z->myId == aMission.myTarget.myVictoryLocationNumber)
        r.myNumberOfUnits = z->myMiniZones.Count();

  const float Ep = std::max(E, 0.0f);
  // An escort brings its own strength and measures itself against the
  // friends it escorts.
  const float B = t == SY_CAI_DEFEND ? std::max(E - F, 0.0f) : (locEscort ? F : E);
  // B is the strength to be matched. With 30 friendly against 50 enemy, a defence needs only the
  // gap, 20, while an attack needs the full 50. An escort compares its own strength with the
  // friends at the target.
  a.myStrength = locEscort ? GetOwnStrength(aMission) : F;
  a.myEnemyStrength = E;
  a.myBaseNeededStrength = a.myBaseWantedStrength = B;
  a.myEngageStrength = t == SY_CAI_DEFEND ? 0.0f : (locEscort ? F : E);
  a.myEngageSuccessProbability = locEscort ? 1.0f : (t == SY_CAI_DEFEND ? B : F) / (2 * E + 1);
  // The divisor is twice the needed strength plus 1, which also keeps it above zero with no enemy.
  // The result is a ratio, not capped at 1: strength 60 against 20 gives 60 / 41, about 1.46.
  a.myRawSucessProbability = a.myCurrentSucessProbability = a.myStrength / (2 * std::max(B, 0.0f) + 1);
  // The formula above solved for the missing strength. With a wanted value of 2, B of 20 and a
  // strength of 30, it gives 2 * 41 - 30 = 52, and (30 + 52) / 41 is 2 again. A platoon that
  // already reaches the value keeps 0.
  if (myFitnessMaxValue > a.myCurrentSucessProbability)
    a.myNeededStrength = myFitnessMaxValue * (2 * std::max(B, 0.0f) + 1) - a.myStrength;
  if (t == SY_CAI_DEFEND)
    a.myEngageNeededStrength = GetTotalStrength();

  KC_Vector2f C(0, 0);
  if (myUnits.Count() > 0)
  {
    float locWeight;
    GetWeightedCenter(C, locWeight);
  }
  else
  {
    // An empty platoon has no centre, so a landing zone stands in for it. Without one there is
    // nowhere to start from and the mission is refused.
    C = KC_Vector2f(0, 0);
    if (!FindNearestOwnLandingZone(C))
    {
      a.myMissionValue = a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = -1.0f;
      a.myETA = locNow + 2000;
      return a;
    }
  }
  // The rally point. Falling back to C makes both ends of the mean below equal, so the engagement
  // position is then the platoon's own centre.
  KC_Vector2f R(-1, -1);
  if (!FindNearestOwnLandingZone(R))
    R = C;
  const float Bp = t == SY_CAI_DEFEND ? B : (locEscort ? std::max(F, 0.0f) : Ep);
  const float S = a.myStrength;
  // A mean of platoon centre and rally point weighted by strength: the stronger the platoon, the
  // closer to its centre. With S 59 and Bp 19 the weights are 60 and 20, so centre x 400 and rally
  // x 0 give 300. The added ones keep the divisor above zero when both strengths are 0.
  a.myEngagementPosition = KC_Vector3f(((S + 1) * C.x + (Bp + 1) * R.x) / (S + Bp + 2), 0,
                                       ((S + 1) * C.y + (Bp + 1) * R.y) / (S + Bp + 2));

  // These defaults mean no usable arrival and stay in force for a platoon that commands no units.
  // The estimates below are capped at the same now + 2000.
  float D = 2000;
  a.myETA = locNow + 2000;
  if (GetNumberOfUnitsToCommand() > 0)
  {
    if (t == SY_CAI_ATTACK && !locAreaAttack)
      a.myETA = std::min(GetTravelEstimateToMissionUnits(aMission, D), locNow + 2000);
    else if (locEscort)
    {
      // Measured from the engagement position and not from a unit, so that position has to be
      // worked out first. The speed floor of 0.1 guards the division against a platoon that stands
      // still.
      D = locDistance2D(locTargets[0].x, locTargets[0].y, a.myEngagementPosition.x, a.myEngagementPosition.z);
      a.myETA = std::min(locNow + D / std::max(GetSpeed(), 0.1f), locNow + 2000);
    }
    else if (locZone)
      a.myETA = std::min(GetTravelEstimateToZone(*locZone, D, SY_CAI_CAPTURE), locNow + 2000);
    else if (aMission.myTargetType == SY_CAI_AREA || locHoldSP)
    {
      const int i = FindNearestCommandedUnitIndex(locTargets[0].x, locTargets[0].y);
      if (i >= 0)
      {
        const KC_Vector3f& q = myUnitsToCommand[i]->GetPosition();
        const float d = locDistance2D(locTargets[0].x, locTargets[0].y, q.x, q.z);
        // A unit further off than this does not replace the defaults, so distance and arrival both
        // stay at 2000.
        if (d <= 5000)
        {
          D = d;
          a.myETA = std::min(locNow + D / std::max(GetSpeed(), 0.1f), locNow + 2000);
        }
      }
    }
  }
  // Fitness is 1 up to the normalisation distance and falls beyond it: with U 500 and D 2000 it is
  // 0.25, and the root taken for an escort softens that to 0.5. A defence is also capped at G /
  // 150, which matters only for G below 150.
  const float U = myAttackFitnessDistanceNormalisationValue;
  const float G = myDefendFitnessDistanceNormalisationValue;
  if (t == SY_CAI_DEFEND)
    a.myMissionFitness = std::min(G / std::max(G, D), G / 150.0f);
  else if (locEscort)
    a.myMissionFitness = std::sqrt(U / std::max(U, D));
  else
    a.myMissionFitness = U / std::max(U, D);
  // Far targets ask for more mobility: a defence starts at 2, so fitness 1 gives 0.5 and fitness
  // 0.1 gives 5. The test on the fitness keeps the divisor from being zero.
  if ((t == SY_CAI_BREAK || t == SY_CAI_DEFEND) && a.myMissionFitness > 0)
    r.myNeededMobillity /= 4 * a.myMissionFitness;
  // Contested: enemies in reach, or (escort) a location someone holds.
  bool locContested = myEnemiesInAttackRange.Count() > 0;
  if (locEscort && locZone && myCommanderAiData)
    locContested = locContested || myCommanderAiData->myNeutralVictoryLocations.Find(const_cast<SY_CAI_Zone*>(locZone)) == -1;
  // The same scaling for attacks and escorts, where a contested target halves the result: at
  // fitness 0.5 the 4 stays 4 if uncontested and becomes 2 if contested.
  if ((t == SY_CAI_ATTACK || locEscort) && a.myMissionFitness > 0)
    r.myNeededMobillity /= (locContested ? 4 : 2) * a.myMissionFitness;

  const float w = aMission.myOrderWeight;
  const float fit = a.myMissionFitness;
  switch (t)
  {
  case SY_CAI_ATTACK:
  {
    // An attack that arrives within 10 of now keeps its full value; a later one drops to a tenth.
    const float T = a.myETA - locNow <= 10 ? 1.0f : 0.1f;
    float K = 1;
    const int locRole = myCommanderAiData ? myCommanderAiData->myAIRoleType : 0;
    // A role of 3 can only have come from the commander's data, so the pointer is used below
    // without another test. At least one target id must belong to a listed enemy or one in the
    // history; otherwise K turns the value into 0.
    if (locRole == 3 && !locAreaAttack)
    {
      CAI_ASSERT_TEXT(aMission.myTarget.myNrOfObjectIDs > 0, "aMissionDataSet->myNrOfObjectIDs>0");
      bool locKnown = false;
      for (int i = 0; !locKnown && i < aMission.myTarget.myNrOfObjectIDs; ++i)
      {
        const int locId = aMission.myTarget.myObjectIDs[i];
        for (const SY_CAI_GameUnit* u : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
          locKnown = locKnown || u->GetId() == locId;
        for (const SY_CAI_GameUnit* u : myCommanderAiData->myEnemyHistory)
          locKnown = locKnown || u->GetId() == locId;
      }
      if (!locKnown)
      {
        CAI_ASSERT_TEXT(false, "0");
        K = 0;
      }
    }
    else if (locRole == 2 && GetLargestStraightLineRange() > 0)
    {
      // Leaves the switch before the value formula, so this refusal ranks below the usual -1 while
      // strength, arrival and fitness remain filled in.
      a.myMissionValue = -1.5f;
      break;
    }
    a.myMissionValue = w * T * K * fit;
    break;
  }
  case SY_CAI_CAPTURE:
    // Too few units to man each mini zone shrinks the value but keeps it positive, so the mission
    // stays in the ranking: weight 10 and fitness 0.5 with three units for four mini zones give
    // 0.0005.
    a.myMissionValue = w * (myUnits.Count() < (locZone ? locZone->myMiniZones.Count() : 0) ? 0.0001f : 1.0f) * fit;
    break;
  case SY_CAI_BREAK:
    a.myMissionValue = w * fit;
    if (myCommanderAiData && myCommanderAiData->myGameMode == SY_CAI_CommanderAI_Data::SY_CAI_TugOfWar)
      a.myMissionValue *= 100.0f;
    break;
  case SY_CAI_AIR_ESCORT:
  {
    // Q: only fighters that escort are fit for it.
    float Q = 0.01f;
    // The count is checked before element 0 is read. The type of that first unit stands for the
    // whole platoon.
    if (GetNumberOfUnitsToCommand() > 0 && CanTarget(1))
    {
      const SY_CAI_Type* locType = myUnitsToCommand[0]->GetType();
      Q = locType && locType->myKindValue == 2 && locType->myEscortFlag ? 1.0f : 0.01f;
    }
    const float M = myUnits.Count() > 0 ? 1.0f : 0.001f;
    const float locCap = myCommanderAiData ? myCommanderAiData->myParameters.myStrengthFactorCap : 1.0f;
    // A platoon weaker than the enemy gets a higher factor: enemy 40 against own 9 gives 4.1
    // before the cap. The floor of 0.1 is applied last, so it holds even under a smaller cap.
    const float X = std::max(std::min((E + 1) / (a.myStrength + 1), locCap), 0.1f);
    // The escorted platoon's arrival; one outside (1, 100000) is no estimate
    // and gives the lowest time factor.
    const float locActive = aMission.myActivePlatoonETA;
    const bool locKnownArrival = locActive > 1 && locActive < 100000;
    if (!locKnownArrival)
      KC_DEBUG("Platoon %d: air escort %d without an arrival of the escorted platoon (%f)", myPlatoonID,
               aMission.myMissionID, locActive);
    float locTime = 0.01f;
    // With now at 100, an arrival at 115 gives 4, one at 600 gives 1 and one at 3000 stays at
    // 0.01; an arrival already past counts as the first case. A distance still at its default of
    // 2000 also keeps the lowest factor.
    if (D < 2000 && locKnownArrival)
    {
      if (locActive < locNow + 20)
        locTime = 4;
      else if (locActive < locNow + 2000)
        locTime = 1;
    }
    a.myMissionValue = X * locTime * M * Q * fit * w;
    break;
  }
  case SY_CAI_HOLD_AREA:
  {
    // A map area has no mini zones to count, so two units are taken as enough for it.
    const int P = aMission.myTargetType == SY_CAI_AREA ? 2 : (locZone ? locZone->myMiniZones.Count() : 0);
    a.myMissionValue = w * (myUnits.Count() < P ? 0.01f : 1.0f) * fit;
    break;
  }
  // Defence and the two scripted holds end up here.
  default:
    a.myMissionValue = w * fit;
    break;
  }
  return a;
}

// Rates a backup on a victory location by how well this platoon's arrival matches that of the
// platoon already active there. The odds are stored in the analysis but do not enter the value.
SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeBackupMission(const SY_CAI_MissionDataSet& aMission) const
{
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  const float locNow = Now();
  a.myMissionID = aMission.myMissionID;
  a.myMissionImportance = aMission.myOrderWeight;
  a.myTroopRequest.myNeededMobillity = 4;
  a.myTroopRequest.myNumbersFactor = std::max(9.0f - GetNumberOfUnitsToCommand(), 1.0f);
  float E = 0;
  const float F = GetStrengthAtTarget(aMission, E);
  const SY_CAI_Zone* locZone =
    myCommanderAiData ? myCommanderAiData->FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber) : nullptr;
  // Both the forces and the zone are needed: the zone is what the travel estimate below is made
  // to.
  if (F < 0 || !locZone)
  {
    a.myMissionValue = a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = -1.0f;
    a.myETA = locNow + 2000;
    return a;
  }
  a.myStrength = F;
  a.myEnemyStrength = a.myBaseNeededStrength = a.myBaseWantedStrength = E;
  float D = 2000;
  a.myETA = locNow + 2000;
  if (GetNumberOfUnitsToCommand() > 0)
    a.myETA = std::min(GetTravelEstimateToZone(*locZone, D, SY_CAI_BACKUP), locNow + 2000);
  const float d = std::fabs(aMission.myActivePlatoonETA - a.myETA);
  // Arrivals less than 30 apart count as together. Beyond that the factor drops at once: 100 apart
  // gives 0.1, and from 600 on it stays near 0.04.
  const float locTimeFactor = d < 30 ? 1.0f : 1.0f / std::sqrt(std::min(d, 600.0f));
  const float U = myAttackFitnessDistanceNormalisationValue;
  a.myMissionFitness = U / std::max(U, D);
  a.myCurrentSucessProbability = a.myRawSucessProbability = F / (2 * std::max(E, 0.0f) + 1);
  a.myMissionValue = aMission.myOrderWeight * a.myMissionFitness * locTimeFactor;
  return a;
}

// Sums the platoon's unreserved units and, for an objective mission, the own units reserved for
// that same objective, in this platoon or not. Reserved units are skipped in the first loop so
// that none is counted twice; those reserved for another objective are left out.
float SY_CAI_Platoon::GetOwnStrength(const SY_CAI_MissionDataSet& aMission) const
{
  float s = 0;
  for (const SY_CAI_GameUnit* u : myUnits)
    if (!u->IsReserved())
      s += GetStrength(*u);
  if (aMission.myIsObjectiveFlag && myCommanderAiData)
    for (const SY_CAI_GameUnit* u : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
      if (u->IsReserved() && u->GetReservedObjective() == aMission.myObjectiveId)
        s += GetStrength(*u);
  return s;
}

// Healing is valued by healer rating, arrival and need instead of odds. For a platoon with units
// the three factors multiply to a fitness between 0.25 and 8.
SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeHealingMission(const SY_CAI_MissionDataSet& aMission) const
{
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  const float locNow = Now();
  const float w = aMission.myOrderWeight;
  a.myTroopRequest.myNeededMobillity = 4;
  a.myTroopRequest.myNumbersFactor = std::max(9.0f - GetNumberOfUnitsToCommand(), 1.0f);
  a.myTroopRequest.myWantsSpecialFlag = 1;
  AnalyzeEnemies(a.myTroopRequest);
  a.myRawSucessProbability = -1;
  a.myMissionID = aMission.myMissionID;
  a.myMissionImportance = w;
  // An empty platoon has nothing to measure, so it gets the plain order weight and still hands
  // back its troop request; the arrival stays 0.
  if (myUnits.Count() == 0)
  {
    a.myMissionValue = w;
    a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = 1;
    return a;
  }
  float E = 0;
  GetStrengthAtTarget(aMission, E);
  a.myEnemyStrength = E;
  // The need doubles when the enemies outweigh the allied strength at the target.
  const float k = E > GetAlliedStrengthAtTarget(aMission) ? 2.0f : 1.0f;
  float f = 0.5f;
  const SY_CAI_Zone* z =
    myCommanderAiData && aMission.myTargetType == SY_CAI_VICTORYLOCATION
      ? myCommanderAiData->FindVictoryLocation(aMission.myTarget.myVictoryLocationNumber)
      : nullptr;
  a.myETA = locNow + 2000;
  if (z)
  {
    float D;
    // An arrival 25 away gives 1, 50 or more gives 0.5, and 12.5 or less gives 2. A target that is
    // no victory location keeps the 0.5 set above. The zero or negative case is split off to avoid
    // the division.
    const float locEta = GetTravelEstimateToZone(*z, D, aMission.myMissionType);
    a.myETA = std::min(locEta, locNow + 2000);
    // Already there: the fastest arrival.
    f = locEta - locNow > 0 ? std::min(std::max(25.0f / (locEta - locNow), 0.5f), 2.0f) : 2.0f;
  }
  // A healer rating of 40 gives 1; the factor bottoms out at 20 and tops out at 80.
  const float h = std::min(std::max(0.025f * GetTotalHealerRating(), 0.5f), 2.0f);
  a.myMissionFitness = h * f * k;
  a.myCurrentSucessProbability = a.myRawSucessProbability = 1;
  a.myMissionValue = a.myMissionFitness * w;
  return a;
}

SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeFireSupportMission(const SY_CAI_MissionDataSet& aMission) const
{
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  const float w = aMission.myOrderWeight;
  a.myTroopRequest.myNeededMobillity = 4;
  a.myTroopRequest.myNumbersFactor = std::max(9.0f - GetNumberOfUnitsToCommand(), 1.0f);
  a.myTroopRequest.myWantsStraightLineUnits = 1;
  AnalyzeEnemies(a.myTroopRequest);
  a.myMissionID = aMission.myMissionID;
  a.myMissionImportance = w;
  if (myUnits.Count() == 0)
  {
    a.myMissionValue = w;
    a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = 1;
    return a;
  }
  const KC_Vector3f c = GetMeanPosition();
  const float d =
    locDistance2D(c.x, c.z, aMission.myTarget.myAreaPosition.myX, aMission.myTarget.myAreaPosition.myZ);
  // The -1 stands when no straight-line unit can reach the target or come close to it, and makes
  // the value negative for a positive weight. Being in range gives 4; up to 500 beyond the largest
  // range gives 1.5, so a range of 600 still accepts a target at 900.
  float r = -1;
  if (GetStraightLineStrengthInRange(d) > 0)
    r = 4;
  else if (HasStraightLineUnit() && d < GetLargestStraightLineRange() + 500)
    r = 1.5f;
  float E = 0;
  const float F = GetStrengthAtTarget(aMission, E);
  a.myEnemyStrength = E;
  const float m = F < E ? 2.0f : 1.0f;
  a.myMissionFitness = m * r;
  a.myCurrentSucessProbability = a.myRawSucessProbability = 1;
  // No arrival is estimated here; this fixed time lies far above the now + 2000 used as a cap
  // elsewhere.
  a.myETA = 10000000000.0f;
  a.myMissionValue = w * m * r;
  return a;
}

SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeAntiAirMission(const SY_CAI_MissionDataSet& aMission) const
{
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  const float locNow = Now();
  const float w = aMission.myOrderWeight;
  const int locRole = myCommanderAiData ? myCommanderAiData->myAIRoleType : 0;
  const bool locCommands = GetNumberOfUnitsToCommand() > 0;
  bool locCapable;
  // For these two roles the platoon must command units that pass CanTarget(0). For the others any
  // commanded units will do, except that role 3 looks at the type of the first one. A platoon that
  // commands nothing is accepted unless it is the first in the commander's list.
  if (locRole == 0 || locRole == 1)
    locCapable = locCommands && CanTarget(0);
  else if (locCommands)
  {
    locCapable = true;
    if (locRole == 3)
    {
      const SY_CAI_Type* locType = myUnitsToCommand[0]->GetType();
      locCapable = locType && locType->myKindValue == 2 && locType->myAntiAirFlag;
    }
  }
  else
    locCapable = !myCommanderAiData || myCommanderAiData->GetPlatoons().Count() == 0 ||
                 myCommanderAiData->GetPlatoons()[0] != this;

  a.myMissionID = aMission.myMissionID;
  a.myMissionImportance = w;
  SY_CAI_TroopRequest& r = a.myTroopRequest;
  r.myNumbersFactor = std::max(9.0f - GetNumberOfUnitsToCommand(), 1.0f);
  r.myWantsFirstWeaponUnits = 1;
  r.myNeededMobillity = 4;
  r.myCheckReachability = 0;
  a.myNeededStrength = 0;

  UnitList locEnemies(10, 10);
  float E = 0;
  // Called directly, not through GetStrengthAtTarget, because the list of enemies is needed to add
  // up those of targetting type 0. The total E still covers all of them.
  GetForcesAtTarget(aMission, E, locEnemies);
  a.myEnemyStrength = E;
  float locAirPower = 0;
  for (const SY_CAI_GameUnit* u : locEnemies)
    if (u->GetTargettingType() == 0)
      locAirPower += GetStrength(*u);
  locAirPower = std::max(locAirPower, 0.1f);
  a.myStrength = GetOwnStrength(aMission);
  a.myBaseNeededStrength = a.myBaseWantedStrength = a.myEnemyStrength;

  KC_Vector3f locPoint(-1, 0, -1);
  if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    if (const SY_CAI_Zone* z = myCommanderAiData ? myCommanderAiData->FindVictoryLocation(
                                                     aMission.myTarget.myVictoryLocationNumber)
                                                 : nullptr)
      locPoint = z->myPosition;
  }
  else if (aMission.myTargetType == SY_CAI_AREA)
    locPoint = KC_Vector3f(aMission.myTarget.myAreaPosition.myX, 0, aMission.myTarget.myAreaPosition.myZ);
  else
  {
    // Anti-air cover is asked for a location or an area; another target
    // gives no point to rate the distance to.
    ReportMissionTarget(aMission, "anti-air cover has no location or area to rate, it is not taken");
    a.myMissionValue = a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = -1.0f;
    a.myETA = locNow + 2000;
    return a;
  }

  float D = 2000;
  a.myETA = locNow + 2000;
  KC_Vector3f locNearest;
  // Without a commanded unit near to measure from, distance and arrival keep their 2000 defaults.
  if (locCommands && FindNearestCommandedUnit(locPoint, locNearest) != -1)
  {
    D = locDistance2D(locPoint.x, locPoint.z, locNearest.x, locNearest.z);
    a.myETA = std::min(locNow + D / std::max(GetSpeed(), 0.1f), locNow + 2000);
  }
  const float U = myAttackFitnessDistanceNormalisationValue;
  a.myMissionFitness = std::sqrt(U / std::max(U, D));
  a.myCurrentSucessProbability = 1;
  a.myRawSucessProbability = a.myStrength / (2 * std::max(a.myBaseNeededStrength, 0.0f) + 1);
  const float locCap = myCommanderAiData ? myCommanderAiData->myParameters.myStrengthFactorCap : 1.0f;
  // The root flattens large air forces and the cap limits them: air power 9 gives 3, cut to 2 by a
  // cap of 2. A platoon that is not capable gets -1.5, with the rest of the analysis still filled
  // in.
  a.myMissionValue =
    locCapable ? w * a.myMissionFitness * std::max(std::min(locCap, std::sqrt(locAirPower)), 0.1f) : -1.5f;
  return a;
}

SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeKillFrenzyMission(const SY_CAI_MissionDataSet& aMission) const
{
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  const float locNow = Now();
  a.myMissionID = aMission.myMissionID;
  a.myMissionImportance = aMission.myOrderWeight;
  a.myTroopRequest.myNeededMobillity = 4;
  a.myTroopRequest.myNumbersFactor = std::max(9.0f - GetNumberOfUnitsToCommand(), 1.0f);
  float E = 0;
  // Only the enemy total is wanted from this call; the platoon's strength comes from
  // GetOwnStrength, so allies near the target do not improve the odds.
  GetStrengthAtTarget(aMission, E);
  a.myEnemyStrength = a.myBaseNeededStrength = a.myBaseWantedStrength = E;
  a.myStrength = GetOwnStrength(aMission);
  const KC_Vector3f c = GetMeanPosition();
  const float D =
    locDistance2D(c.x, c.z, aMission.myTarget.myAreaPosition.myX, aMission.myTarget.myAreaPosition.myZ);
  a.myETA = std::min(locNow + D / std::max(GetSpeed(), 0.1f), locNow + 2000);
  const float U = myAttackFitnessDistanceNormalisationValue;
  a.myMissionFitness = U / std::max(U, D);
  a.myCurrentSucessProbability = a.myRawSucessProbability = a.myStrength / (2 * std::max(E, 0.0f) + 1);
  a.myMissionValue = aMission.myOrderWeight * std::max(a.myMissionFitness, 1.0f);
  return a;
}

// Picks the analysis by mission type and, where it matters, target type. A case that breaks out of
// the switch, or an unlisted type, falls through to the refusal at the end.
SY_CAI_MissionAnalysis SY_CAI_Platoon::AnalyzeMission(const SY_CAI_MissionDataSet& aMission) const
{
  switch (aMission.myMissionType)
  {
  case SY_CAI_ATTACK:
    return AnalyzeTargetMission(aMission);
  case SY_CAI_CAPTURE:
  case SY_CAI_BREAK:
  case SY_CAI_DEFEND:
  case SY_CAI_AIR_ESCORT:
    return AnalyzeTargetMission(aMission);
  case SY_CAI_HOLD_AREA:
    // A map area or a victory location is held, nothing else.
    if (aMission.myTargetType == SY_CAI_AREA || aMission.myTargetType == SY_CAI_VICTORYLOCATION)
      return AnalyzeTargetMission(aMission);
    ReportMissionTarget(aMission, "a hold-area mission has no area to hold, it is not taken");
    break;
  case SY_CAI_HOLD_SP_AREA:
  case SY_CAI_HOLD_SP_LINE:
    if (aMission.myTargetType == SY_CAI_SP_HOLDAREA)
      return AnalyzeTargetMission(aMission);
    ReportMissionTarget(aMission, "a scripted hold off a scripted hold area, it is not taken");
    break;
  case SY_CAI_ANTI_AIR:
    return AnalyzeAntiAirMission(aMission);
  case SY_CAI_HEALING:
    return AnalyzeHealingMission(aMission);
  case SY_CAI_FIRE_SUPPORT:
    return AnalyzeFireSupportMission(aMission);
  case SY_CAI_KILL_FRENZY:
    return AnalyzeKillFrenzyMission(aMission);
  // A backup on a victory location is timed against the active platoon, while one on an enemy
  // group goes through the attack rating. On any other target it is refused without a message.
  case SY_CAI_BACKUP:
    if (aMission.myTargetType == SY_CAI_VICTORYLOCATION)
      return AnalyzeBackupMission(aMission);
    if (aMission.myTargetType == SY_CAI_ENEMYGROUP)
      return AnalyzeTargetMission(aMission);
    break;
  default:
    break;
  }
  // The analyses of the other mission types come with their platoon states;
  // until then such a mission is not taken.
  SY_CAI_MissionAnalysis a = locEmptyAnalysis();
  // The id and weight are filled in even for a refusal, so the result can still be matched to its
  // mission.
  a.myMissionID = aMission.myMissionID;
  a.myMissionValue = a.myMissionFitness = a.myCurrentSucessProbability = a.myRawSucessProbability = -1.0f;
  a.myMissionImportance = aMission.myOrderWeight;
  a.myETA = Now() + 2000;
  return a;
}
