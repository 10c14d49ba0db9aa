/*
 * Runs a scripted hold order for a circular move area or a line of strips, with or without kill
 * zones, or for kill zones alone. The constructor copies the mission's geometry, Create refuses an
 * order it cannot use, and the first Update stores candidate positions when there is a move area.
 * After that the sub-state decides between moving in, fighting in place and leaving blocked
 * ground. The searches share one attack position database, so presets and circle restrictions set
 * on it are taken back after use. The lists in myTickScratch are reused, and each is emptied
 * before it is filled.
 */
#include "sy_cai_platoon_state_hold_area_sp.h"

#include "kc_debug.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_gamewrapper.h"
#include "sy_cai_gridmapper.h"
#include "sy_cai_platoon.h"
#include "sy_cai_type.h"

#include <algorithm>
#include <cmath>

namespace
{
  // Stands for a missing point: a break between strips, or a place that a search could not give to
  // a unit. A real point at exactly (-1, -1) would be taken for missing too.
  const KC_Vector2f locNullVector(-1.0f, -1.0f);

  float locDistance(const KC_Vector2f& a, const KC_Vector2f& b)
  {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
  }
  // Map points are 2D, with y holding the world's z. locFlat drops the height and locGround puts 0
  // in its place, so going there and back loses the height.
  KC_Vector2f locFlat(const KC_Vector3f& aPoint) { return KC_Vector2f(aPoint.x, aPoint.z); }
  KC_Vector3f locGround(const KC_Vector2f& aPoint) { return KC_Vector3f(aPoint.x, 0.0f, aPoint.y); }
  KC_Vector2f locCentre(const SY_CAI_Simple_Zone& aZone) { return KC_Vector2f(aZone.myX, aZone.myZ); }
  bool locIsNull(const KC_Vector2f& aPoint) { return aPoint.x == -1.0f && aPoint.y == -1.0f; }
  float locSlowestSpeed(const SY_CAI_Platoon& aPlatoon)
  {
    const float s = aPlatoon.GetSpeed();
    // The floor keeps travel times finite for a platoon that stands still: a distance of 50 then
    // takes about 500 instead of dividing by zero.
    return s > 0.1f ? s : 0.1f;
  }
}

SY_CAI_Platoon_State_Hold_Area_SP* SY_CAI_Platoon_State_Hold_Area_SP::Create(SY_CAI_CommanderAI_Data* aData,
                                                                             SY_CAI_GameWrapper& aGameWrapper,
                                                                             SY_CAI_Platoon* aPlatoon)
{
  SY_CAI_Platoon_State_Hold_Area_SP* locState = new SY_CAI_Platoon_State_Hold_Area_SP(aGameWrapper, aPlatoon);
  // The check reads only what the constructor has copied, so it can run before Init. Deleting a
  // refused state runs the destructor, which therefore has to cope with a state that was never
  // initialised or has no platoon.
  if (const char* locError = locState->FindScriptError())
  {
    KC_ERROR("SCRIPT ERROR: SY_CAI_Platoon_State_Hold_Area_SP::Create: %s; the mission is finished", locError);
    delete locState;
    return nullptr;
  }
  if (!locState->Init(aPlatoon, aData))
  {
    delete locState;
    return nullptr;
  }
  locState->LogInsideRadiusWarnings();
  return locState;
}

SY_CAI_Platoon_State_Hold_Area_SP::SY_CAI_Platoon_State_Hold_Area_SP(SY_CAI_GameWrapper& aGameWrapper,
                                                                     SY_CAI_Platoon* aPlatoon)
  : SY_CAI_Platoon_State(aGameWrapper, aPlatoon), myMoveAreaZone(-1.0f, -1.0f, 0.0f), myKillZones(2, 5),
    myMoveAreaIsSpecified(false), myUnreachablePoints(50, 50), mySetUpPending(true), myMoveAreaStrips(5, 5),
    myStripWidth(0.0f), myStoredPositions(5, 5), myMoveAreaStripCenterPositions(10, 10), myUseSpreadOutPositions(false),
    myUseHeightAdv(false), myUseFlanking(false)
{
  if (aPlatoon)
  {
    const SY_CAI_MissionDataSet& m = aPlatoon->myMission;
    // The clamp keeps a negative or too large count from the mission from indexing outside its
    // kill zone array.
    const int locZones = std::max(0, std::min<int>(m.myNrOfKillZones, SY_CAI_MissionDataSet::MAX_KILL_ZONES));
    for (int i = 0; i < locZones; ++i)
      myKillZones.Add(SY_CAI_Simple_Zone(m.myKillZones[i].myX, m.myKillZones[i].myZ, m.myKillZones[i].myRadius));
    if (m.myMissionType == SY_CAI_HOLD_SP_AREA)
    {
      myMoveAreaZone = SY_CAI_Simple_Zone(m.myMoveAreaZone.myX, m.myMoveAreaZone.myZ, m.myMoveAreaZone.myRadius);
      // All three values must be above 0. Otherwise the order counts as having no move area, and
      // FindScriptError accepts it only if it has a kill zone.
      myMoveAreaIsSpecified = m.myMoveAreaZone.myX > 0.0f && m.myMoveAreaZone.myZ > 0.0f &&
                              m.myMoveAreaZone.myRadius > 0.0f;
    }
    else if (m.myMissionType == SY_CAI_HOLD_SP_LINE)
    {
      myStripWidth = m.myMoveAreaStripesWidth;
      myUseSpreadOutPositions = m.myUseSpreadOutPositions;
      myUseHeightAdv = m.myUseHeightAdv;
      myUseFlanking = m.myUseFlanking;
      BuildStrips(m, myMoveAreaStrips);
      for (const Strip& s : myMoveAreaStrips)
        myMoveAreaStripCenterPositions.Add(s.myCentre);
      // Set even when no strip could be built, so this flag alone does not prove that a line is
      // usable. FindScriptError looks at the number of strips instead.
      myMoveAreaIsSpecified = true;
    }
  }
  ResetTargets();
}

SY_CAI_Platoon_State_Hold_Area_SP::~SY_CAI_Platoon_State_Hold_Area_SP()
{
  if (!myOwningPlatoon)
    return;
  // Set-up and the sub-states give the units mode 2 when there are kill zones; this puts them back
  // to mode 0 when the state ends.
  if (myKillZones.Count() > 0)
    SetBehaviourMode(myOwningPlatoon->myUnits, 0);
  // The platoon's pointer leads into this object and would dangle once it is gone. The comparison
  // leaves a list alone that something else has put there in the meantime.
  if (myOwningPlatoon->myHoldPositions == &myStoredPositions)
    myOwningPlatoon->myHoldPositions = nullptr;
}

const char* SY_CAI_Platoon_State_Hold_Area_SP::FindScriptError() const
{
  if (!myOwningPlatoon)
    return "the state has no platoon";
  const SY_CAI_MissionDataSet& m = myOwningPlatoon->myMission;
  if (m.myTargetType != SY_CAI_SP_HOLDAREA)
    return "the mission's target is not a scripted hold area";
  // Kill zones are optional for a line but strips are not: TakeHoldPositions and EngageEnemies
  // read myMoveAreaStrips[0] without a check of their own.
  if (m.myMissionType == SY_CAI_HOLD_SP_LINE)
    return myMoveAreaStrips.Count() == 0 ? "a hold-line order without stripes" : nullptr;
  // Without a move area the first kill zone serves as the place to hold, so at least one of the
  // two has to exist.
  if (m.myMissionType == SY_CAI_HOLD_SP_AREA)
    return !myMoveAreaIsSpecified && myKillZones.Count() == 0 ? "a hold-area order with neither move area nor kill zone"
                                                              : nullptr;
  return "the mission is not a scripted hold order";
}

void SY_CAI_Platoon_State_Hold_Area_SP::LogInsideRadiusWarnings() const
{
  const bool locLine = myOwningPlatoon->myMission.myMissionType == SY_CAI_HOLD_SP_LINE;
  // Written as a negated comparison so that a width that is not a number gives the warning as
  // well.
  if (locLine && !(myStripWidth > 4.9f))
    KC_ERROR("SCRIPT WARNING: SY_CAI_Platoon_State_Hold_Area_SP: a strip width of %f is too narrow, positions are "
             "searched from %f",
             myStripWidth, MIN_INSIDE_RADIUS);
  if (!locLine && myMoveAreaIsSpecified && !(myMoveAreaZone.myRadius > 4.9f))
    KC_ERROR("SCRIPT WARNING: SY_CAI_Platoon_State_Hold_Area_SP: a move area of radius %f is too small, positions are "
             "searched from %f",
             myMoveAreaZone.myRadius, MIN_INSIDE_RADIUS);
  // The limit is twice that of the move area because TakeHoldPositions searches with half the kill
  // zone's radius: a radius of 9 leaves only 4.5. The first zone alone is checked, as it is the
  // one the searches are centred on.
  if (myKillZones.Count() > 0 && !(myKillZones[0].myRadius > 9.8f))
    KC_ERROR("SCRIPT WARNING: SY_CAI_Platoon_State_Hold_Area_SP: a kill zone of radius %f is too small, positions are "
             "searched from %f",
             myKillZones[0].myRadius, MIN_INSIDE_RADIUS);
}

// ---- Geometry -----------------------------------------------------------------------------------------

void SY_CAI_Platoon_State_Hold_Area_SP::BuildStrips(const SY_CAI_MissionDataSet& aMission,
                                                    CAI_GrowingArray<Strip>& someStrips)
{
  someStrips.RemoveAll();
  const int n = std::max(
    0, std::min<int>(aMission.myNumberOfHoldAreaMoveAreaStripes, SY_CAI_MissionDataSet::MAX_MOVE_AREA_STRIPES));
  if (n == 0)
    return;
  auto locPoint = [&](int i) {
    return KC_Vector2f(aMission.myMoveAreaStripes[i].myX, aMission.myMoveAreaStripes[i].myZ);
  };
  int i = 0;
  // A line that starts with a break starts after it.
  while (i < n && locIsNull(locPoint(i)))
    ++i;
  if (i >= n)
    return;
  KC_Vector2f locPrevious = locPoint(i);
  ++i;
  // Walks the points as a connected line in which (-1, -1) is a break. The points A, B, C, break,
  // D, E give the strips AB, BC and DE: the point after a break becomes a new start and is not
  // joined to the one before it.
  while (i < n)
  {
    const KC_Vector2f p = locPoint(i);
    if (locIsNull(p))
    {
      // A break at the very end has no point after it to start from.
      if (i + 1 >= n)
        break;
      locPrevious = locPoint(i + 1);
      i += 2;
      continue;
    }
    Strip s;
    s.myStart = locPrevious;
    s.myEnd = p;
    s.myCentre = KC_Vector2f(0.5f * (locPrevious.x + p.x), 0.5f * (locPrevious.y + p.y));
    s.myLength = locDistance(locPrevious, p);
    // Kept at full length, not normalised; IsInStrip divides by the length itself.
    s.myDirection = KC_Vector2f(p.x - locPrevious.x, p.y - locPrevious.y);
    someStrips.Add(s);
    locPrevious = p;
    ++i;
  }
}

bool SY_CAI_Platoon_State_Hold_Area_SP::IsInStrip(const KC_Vector2f& aPoint, const Strip& aStrip, float aHalfLength,
                                                  float aHalfWidth)
{
  const float l = std::sqrt(aStrip.myDirection.x * aStrip.myDirection.x + aStrip.myDirection.y * aStrip.myDirection.y);
  // A strip whose two ends coincide has no direction. Nothing lies inside it, and the division by
  // its length is avoided.
  if (!(l > 0.0f))
    return false;
  const float ux = aStrip.myDirection.x / l;
  const float uz = aStrip.myDirection.y / l;
  const float vx = aPoint.x - aStrip.myCentre.x;
  const float vz = aPoint.y - aStrip.myCentre.y;
  // The offset from the centre is split into a part along the strip and a part across it. For a
  // strip from (0, 0) to (100, 0) with half sizes 50 and 10, the point (30, 8) gives 20 and 8 and
  // is inside. The point (30, 10) lies on the edge, which counts as outside.
  const float locAlong = std::fabs(vx * ux + vz * uz);
  const float locAcross = std::fabs(-vx * uz + vz * ux);
  return locAlong < aHalfLength && locAcross < aHalfWidth;
}

float SY_CAI_Platoon_State_Hold_Area_SP::GetPositionBudget(float aTotalLength, float aWidth, float aCellSize)
{
  const float c = aCellSize > 0.0f ? aCellSize : 1.0f;
  // Turns the area covered by all strips into a number of positions. A length of 200, a width of
  // 20 and a cell size of 2 give 100 * 10 / 8 = 125. Large results come down to fixed steps: 400
  // becomes 250 and 600 becomes 500.
  const float b = (aTotalLength / c) * (aWidth / c) / (4.0f * c);
  if (b > 500.0f)
    return 500.0f;
  if (b > 250.0f)
    return 250.0f;
  return b;
}

int SY_CAI_Platoon_State_Hold_Area_SP::GetStripPositionCount(float aLength, float aDensity)
{
  // The cast rounds down, so a very short strip can end up with 0 positions. At a density of 0.625
  // a length of 1 gives none, and SetUpStoredPositions then asks for none.
  return (int)(aLength * aDensity);
}

bool SY_CAI_Platoon_State_Hold_Area_SP::IsInKillZone(const KC_Vector2f& aPoint) const
{
  for (const SY_CAI_Simple_Zone& z : myKillZones)
    if (locDistance(aPoint, locCentre(z)) < z.myRadius)
      return true;
  return false;
}

bool SY_CAI_Platoon_State_Hold_Area_SP::IsPositionInArea(const KC_Vector2f& aPosition)
{
  if (myOwningPlatoon->myMission.myMissionType == SY_CAI_HOLD_SP_LINE)
  {
    for (const Strip& s : myMoveAreaStrips)
      if (IsInStrip(aPosition, s, s.myLength, 0.5f * myStripWidth))
        return true;
    return false;
  }
  // An order with kill zones alone puts no limit on where units may stand, so any position is
  // accepted.
  if (!myMoveAreaIsSpecified)
    return true;
  return locDistance(aPosition, locCentre(myMoveAreaZone)) < myMoveAreaZone.myRadius;
}

KC_Vector2f SY_CAI_Platoon_State_Hold_Area_SP::GetReferencePoint(const SY_CAI_GameUnit& aUnit) const
{
  // A moving unit is judged by its destination. One that is already on its way into the area
  // counts as inside and is not ordered there again, while one that is leaving counts as outside.
  return aUnit.GetCurrentOrder() == SY_CAI_GameUnit::ORDER_MOVING ? locFlat(aUnit.GetMoveTarget())
                                                                   : locFlat(aUnit.GetPosition());
}

bool SY_CAI_Platoon_State_Hold_Area_SP::IsUnitInHoldArea(const SY_CAI_GameUnit& aUnit) const
{
  const int o = aUnit.GetCurrentOrder();
  const bool locKnown = o == SY_CAI_GameUnit::ORDER_ATTACKING || o == SY_CAI_GameUnit::ORDER_MOVING ||
                        o == SY_CAI_GameUnit::ORDER_IDLE;
  if (myMoveAreaIsSpecified)
  {
    // With a move area, a unit that has some other order counts as inside, which keeps the callers
    // from putting it among the units to move.
    if (!locKnown)
      return true;
    const KC_Vector2f p = GetReferencePoint(aUnit);
    if (myOwningPlatoon->myMission.myMissionType == SY_CAI_HOLD_SP_LINE)
    {
      for (const Strip& s : myMoveAreaStrips)
        if (IsInStrip(p, s, 0.5f * s.myLength, 0.5f * myStripWidth))
          return true;
      return false;
    }
    return locDistance(p, locCentre(myMoveAreaZone)) < myMoveAreaZone.myRadius;
  }
  if (myKillZones.Count() == 0)
    return false;
  const KC_Vector2f p = locKnown ? GetReferencePoint(aUnit) : locNullVector;
  const float d = locDistance(p, locCentre(myKillZones[0]));
  // Without a move area it is enough to be near the first kill zone, by distance or by travel
  // time. A unit 180 away in a platoon of speed 10 needs 18 and counts as inside; at speed 5 it
  // needs 36 and does not.
  return d < 150.0f || d / locSlowestSpeed(*myOwningPlatoon) < 20.0f;
}

// ---- Sub-states ----------------------------------------------------------------------------------------

int SY_CAI_Platoon_State_Hold_Area_SP::EvaluateSubState()
{
  const SY_CAI_Platoon& pl = *myOwningPlatoon;
  if (pl.myCurrentMissionID == -1)
    return 0;
  if (pl.myMission.myMissionType == SY_CAI_HOLD_SP_LINE)
  {
    // A line counts as blocked only when the centre of every strip is blocked, so one open strip
    // is enough to go on. Without a commanded unit there is no targetting type to test with, and
    // the strips count as open.
    bool locAllBlocked = true;
    const int t = pl.myUnitsToCommand.Count() > 0 ? pl.myUnitsToCommand[0]->GetTargettingType() : -1;
    for (const Strip& s : myMoveAreaStrips)
      if (t < 0 || !IsInAnyBlockedArea(locGround(s.myCentre), t))
      {
        locAllBlocked = false;
        break;
      }
    if (locAllBlocked)
      return 3;
    // A single commanded unit within 150 of any strip's centre puts the whole platoon in place.
    for (const SY_CAI_GameUnit* u : pl.myUnitsToCommand)
      for (const KC_Vector2f& c : myMoveAreaStripCenterPositions)
        if (locDistance(locFlat(u->GetPosition()), c) < 150.0f)
          return 2;
    return 1;
  }
  // The move area comes before the kill zones as the place to go to; the first kill zone is used
  // only when there is no move area.
  const KC_Vector2f P = myMoveAreaIsSpecified ? locCentre(myMoveAreaZone)
                                              : (myKillZones.Count() > 0 ? locCentre(myKillZones[0]) : locNullVector);
  const SY_CAI_GameUnit* locCheck =
    pl.myUnitsToCommand.Count() > 0 ? pl.myUnitsToCommand[0]
                                    : (pl.myUnitsTransporters.Count() > 0 ? pl.myUnitsTransporters[0] : nullptr);
  if (locCheck && IsInAnyBlockedArea(locGround(P), locCheck->GetTargettingType()))
    return 3;
  float d = 1000.0f;
  float t = 200.0f;
  const int locNearest = pl.FindNearestCommandedUnitIndex(P.x, P.y);
  const bool locFound = locNearest >= 0 && locNearest < pl.myUnitsToCommand.Count();
  if (locFound)
    d = locDistance(locFlat(pl.myUnitsToCommand[locNearest]->GetPosition()), P);
  if (myMoveAreaIsSpecified)
  {
    if (locFound)
    {
      // The distance is taken to the circle's edge, so the nearest unit has to be at the edge or
      // inside. With a radius of 50, a unit 40 from the centre gives -10 and sub-state 2, and one
      // 60 away gives 10 and sub-state 1.
      d -= myMoveAreaZone.myRadius;
      t = d / locSlowestSpeed(pl);
    }
    return d <= 0.0f || t <= 0.0f ? 2 : 1;
  }
  if (locFound)
    t = d / locSlowestSpeed(pl);
  return d < 150.0f || t < 20.0f ? 2 : 1;
}

// ---- Orders --------------------------------------------------------------------------------------------

bool SY_CAI_Platoon_State_Hold_Area_SP::Update()
{
  UpdateHoldAreaSP();
  return true;
}

void SY_CAI_Platoon_State_Hold_Area_SP::SetBehaviourMode(const SY_CAI_UnitList& someUnits, int aMode)
{
  // The call below takes the address of the first id, which an empty list does not have.
  if (someUnits.Count() == 0)
    return;
  CAI_GrowingArray<int> locIds(someUnits.Count(), 8);
  for (const SY_CAI_GameUnit* u : someUnits)
    locIds.Add(u->GetId());
  myGameWrapper.SetUnitsMode(&locIds[0], locIds.Count(), aMode);
}

void SY_CAI_Platoon_State_Hold_Area_SP::UpdateHoldAreaSP()
{
  SY_CAI_Platoon& pl = *myOwningPlatoon;
  if (mySetUpPending)
  {
    // Set-up happens once, on the first update. Restored orders are left running, and the flag is
    // cleared as it is used, so it spares one set-up only. In the other case each unit of the
    // platoon starts idle, which lets TakeHoldPositions pick it up.
    mySetUpPending = false;
    if (myCommanderAiData && myCommanderAiData->myOrdersRestored)
      myCommanderAiData->myOrdersRestored = false;
    else
      for (SY_CAI_GameUnit* u : pl.myUnits)
      {
        u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
        u->Idle();
      }
    if (myKillZones.Count() > 0)
      SetBehaviourMode(pl.myUnits, 2);
    if (myMoveAreaIsSpecified)
    {
      SetUpStoredPositions();
      pl.myHoldPositions = &myStoredPositions;
      // Storing the positions takes up this update, and the sub-state gets its turn from the next
      // one on. A state with kill zones alone has nothing to store and goes straight on.
      return;
    }
  }
  switch (myCurrentSubState)
  {
  case 0:
    ResetTargets();
    if (myKillZones.Count() > 0)
      SetBehaviourMode(pl.myUnitsToCommand, 2);
    MoveUnitsWithBlockedMoveTargets();
    break;
  case 1:
    if (myKillZones.Count() > 0)
      SetBehaviourMode(pl.myUnits, 2);
    TakeHoldPositions();
    break;
  case 2:
    // The remembered target is dropped on entering this sub-state only, so it can last from update
    // to update while the platoon stays in place.
    if (myPreviousSubState != 2)
    {
      myLastUpdateTargetUnitId = -1;
      myLastUpdateTargetUnit = nullptr;
    }
    UpdateInPlace();
    break;
  case 3:
    myLastUpdateTargetUnitId = -1;
    myLastUpdateTargetUnit = nullptr;
    if (myKillZones.Count() > 0)
      SetBehaviourMode(pl.myUnitsToCommand, 2);
    MoveUnitsWithBlockedMoveTargetsToStoredPositions();
    break;
  default:
    break;
  }
}

void SY_CAI_Platoon_State_Hold_Area_SP::SetUpStoredPositions()
{
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  myStoredPositions.RemoveAll();
  // Without a database the list stays empty, and TakeHoldPositions then gives no move orders in a
  // move area.
  if (!db)
    return;
  if (myOwningPlatoon->myMission.myMissionType == SY_CAI_HOLD_SP_AREA)
  {
    myStoredPositions.Reinit(105, 50);
    db->GetPositionsInCircle(locCentre(myMoveAreaZone), myMoveAreaZone.myRadius, myStoredPositions);
    if (myStoredPositions.Count() == 0)
      KC_ERROR("SY_CAI_Platoon_State_Hold_Area_SP::UpdateHoldAreaSP: No positions found for AI");
    return;
  }
  float L = 0.0f;
  for (const Strip& s : myMoveAreaStrips)
    L += s.myLength;
  const float B = GetPositionBudget(L, myStripWidth, db->GetCellSizeX());
  // Shares the budget out by length. A budget of 125 over a total length of 200 is 0.625 per unit
  // of length, so a strip of 80 is asked for 50 positions. A total length of 0 gives a share of 0
  // instead of a division by zero.
  const float t = L > 0.0f ? B / L : 0.0f;
  const int locGrowth = (int)(B / 2.0f);
  CAI_GrowingArray<SY_CAI_AttackPositionEntry> locCandidates((int)B + 5, locGrowth < 6 ? 5 : locGrowth);
  for (Strip& s : myMoveAreaStrips)
  {
    const int k = GetStripPositionCount(s.myLength, t);
    s.myPositions.myPositions.Reinit(GetStripListRoom(k), 10);
    // A strip without length or share has no positions to ask for.
    if (k > 0 && s.myLength > 0.0f)
      db->GenerateStripPositions(s.myStart, s.myEnd, 0.95f * myStripWidth, k, &locCandidates,
                                 &s.myPositions.myPositions);
  }
  if (locCandidates.Count() == 0)
  {
    KC_ERROR("SCRIPT ERROR: SY_CAI_Platoon_State_Hold_Area_SP::UpdateHoldAreaSP: NO POSITIONS FOUND FOR HOLD AREA "
             "SETUP! - CHECK THAT AREAS ARE CORRECTLY SCRIPTED AND ON LAND PATH MAP");
    return;
  }
  // The sort has to come before the copy, because the stored list takes over just the coordinates
  // of each entry.
  SY_CAI_AttackPositionRelationDBInterface::SortEntries(locCandidates);
  myStoredPositions.Reinit(locCandidates.Count(), 5);
  for (const SY_CAI_AttackPositionEntry& e : locCandidates)
    myStoredPositions.Add(KC_Vector2f(e.myX, e.myZ));
}

void SY_CAI_Platoon_State_Hold_Area_SP::SelectGoodPositions(SY_CAI_PositionList& anOut, bool aSpreadOut,
                                                            bool aHeightAdvantage)
{
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  // anOut stays untouched here. The callers pass an empty list and read one that is still empty as
  // having no positions to offer.
  if (!db || myStoredPositions.Count() == 0)
    return;
  if (myOwningPlatoon->myMission.myMissionType == SY_CAI_HOLD_SP_LINE)
  {
    CAI_GrowingArray<const SY_CAI_Stripe*> locStripes(myMoveAreaStrips.Count() + 1, 5);
    // The list holds pointers into myMoveAreaStrips, so the strips must not be added to or removed
    // while it is in use.
    for (const Strip& s : myMoveAreaStrips)
      locStripes.Add(&s.myPositions);
    db->SelectPositionsFromStripes(anOut, aSpreadOut, aHeightAdvantage, myStoredPositions, locStripes);
  }
  else
    db->SelectPositions(anOut, aSpreadOut, aHeightAdvantage, myStoredPositions);
}

SY_CAI_PlatoonAttackPattern* SY_CAI_Platoon_State_Hold_Area_SP::GetLinePattern()
{
  SY_CAI_PlatoonAttackPattern* p = GetAttackPattern(2, 0, 0);
  // The flanking switch changes the table's own pattern for every later user.
  if (p && myUseFlanking && p->mySlots.Count() > 0)
    p->mySlots[0].myKind = SLOT_FLANKING;
  return p;
}

void SY_CAI_Platoon_State_Hold_Area_SP::AddUnreachablePoint(const KC_Vector2f& aPoint)
{
  // The same search can fail again in later updates; looking first keeps the list from growing
  // with copies of one point.
  if (myUnreachablePoints.Find(aPoint) < 0)
    myUnreachablePoints.Add(aPoint);
}

void SY_CAI_Platoon_State_Hold_Area_SP::MoveUnitsToPositions(const SY_CAI_UnitList& someUnits,
                                                             const SY_CAI_PositionList& somePositions)
{
  // Units and positions are paired by index. A surplus on either side is ignored, and a unit whose
  // position is (-1, -1) keeps the order it has.
  const int n = std::min(someUnits.Count(), somePositions.Count());
  for (int i = 0; i < n; ++i)
    if (!locIsNull(somePositions[i]))
      myOwningPlatoon->MoveUnitToPosition(someUnits[i], locGround(somePositions[i]), false);
}

void SY_CAI_Platoon_State_Hold_Area_SP::MoveUnitsWithBlockedMoveTargetsToStoredPositions()
{
  SY_CAI_UnitList locBlocked(4, 8);
  for (SY_CAI_GameUnit* u : myOwningPlatoon->myUnitsToCommand)
    if (IsInAnyBlockedArea(u->GetMoveTarget(), u->GetTargettingType()))
      locBlocked.Add(u);
  if (locBlocked.Count() == 0)
    return;
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  SY_CAI_PositionList locGood(40, 5);
  if (myMoveAreaIsSpecified && db)
    SelectGoodPositions(locGood, true, false);
  // An empty list also covers the cases without a move area or a database. Past this block db is
  // known to be set, because the list is filled only when it is.
  if (locGood.Count() == 0)
  {
    MoveUnitsOutOfBlockedAreas(locBlocked);
    return;
  }
  db->SetPresetPositions(&locGood);
  MoveUnitsOutOfBlockedAreas(locBlocked);
  // The database was given the address of a local list, so it has to be taken back before this
  // method returns.
  db->SetPresetPositions(nullptr);
}

void SY_CAI_Platoon_State_Hold_Area_SP::TakeHoldPositions()
{
  SY_CAI_Platoon& pl = *myOwningPlatoon;
  SY_CAI_UnitList locMovers(8, 8);
  for (SY_CAI_GameUnit* u : pl.myUnitsToCommand)
  {
    // Only idle units are looked at, so a unit that is moving or attacking is not given a new
    // order here.
    if (u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_IDLE)
      continue;
    if (!IsUnitInHoldArea(*u))
      locMovers.Add(u);
    else if (myKillZones.Count() > 0)
      pl.FaceSquadTowards(locGround(locCentre(myKillZones[0])), u);
  }
  if (locMovers.Count() == 0)
    return;
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  SY_CAI_PositionList locPositions(8, 8);
  const bool locLine = pl.myMission.myMissionType == SY_CAI_HOLD_SP_LINE;
  if (myMoveAreaIsSpecified)
  {
    SY_CAI_PositionList locGood(40, 10);
    SelectGoodPositions(locGood, myUseSpreadOutPositions, myUseHeightAdv);
    SY_CAI_PlatoonAttackPattern* p = locLine ? GetLinePattern() : GetAttackPattern(2, 0, 0);
    // Without stored positions there is nothing to hold yet.
    if (!db || !p || locGood.Count() == 0)
      return;
    KC_Vector2f locReference;
    bool locFound;
    db->SetPresetPositions(&locGood);
    if (locLine)
    {
      // The first strip can be read without a check because Create refuses a line that has none.
      locReference = myKillZones.Count() > 0 ? locCentre(myKillZones[0]) : myMoveAreaStrips[0].myCentre;
      locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(locReference), 250.0f,
                                      GetInsideRadius(myStripWidth));
    }
    else
    {
      locReference = myKillZones.Count() > 0 ? locCentre(myKillZones[0]) : locCentre(myMoveAreaZone);
      locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(locCentre(myMoveAreaZone)), 250.0f,
                                      GetInsideRadius(myMoveAreaZone.myRadius), locReference);
    }
    // Taken back before the result is looked at, so that a failed search does not leave the
    // address of a local list in the database either.
    db->SetPresetPositions(nullptr);
    if (!locFound)
    {
      // Recording the point has an effect on fighting too: CollectEnemiesToEngage leaves out
      // enemies within 10 of it.
      AddUnreachablePoint(locReference);
      return;
    }
  }
  else
  {
    const SY_CAI_PlatoonAttackPattern* p = GetAttackPattern(2, 0, 2);
    if (!p || myKillZones.Count() == 0)
      return;
    if (!GetPositionsForUnits(locMovers, locPositions, *p, locGround(locCentre(myKillZones[0])), 200.0f,
                              GetInsideRadius(0.5f * myKillZones[0].myRadius)))
      return;
  }
  MoveUnitsToPositions(locMovers, locPositions);
}

void SY_CAI_Platoon_State_Hold_Area_SP::UpdateInPlace()
{
  SY_CAI_Platoon& pl = *myOwningPlatoon;
  SY_CAI_UnitList& locEnemies = myTickScratch.myEnemies;
  locEnemies.RemoveAll();
  CollectEnemiesToEngage(locEnemies);
  // The units' places are kept clear of the other units until the next
  // platoon update: in the platoon's list and in the AI player's blocked
  // circles, which the other platoons' moves read.
  SY_CAI_GridMapper* locMapper = pl.GetInfluenceGridMapper();
  for (const SY_CAI_GameUnit* u : pl.myUnitsToCommand)
  {
    const int o = u->GetCurrentOrder();
    if (o == SY_CAI_GameUnit::ORDER_MOVING || o == SY_CAI_GameUnit::ORDER_IDLE)
    {
      // A moving unit reserves the place it is going to and an idle one the place where it stands.
      // Units with other orders, such as attacking ones, reserve nothing here.
      const KC_Vector3f& p = o == SY_CAI_GameUnit::ORDER_MOVING ? u->GetMoveTarget() : u->GetPosition();
      pl.myBlockedCircles.Add({p.x, 0.0f, p.z, 4.0f, 1, {0, 0, 0}});
      if (locMapper)
        locMapper->AddBlockedCircle(p, 1, 4.0f);
    }
  }
  if (myKillZones.Count() > 0 && myCommanderAiData)
  {
    SY_CAI_UnitList& locUnits = myTickScratch.myUnits;
    locUnits.RemoveAll();
    // The loop below runs over a copy, so it does not depend on the platoon's own list staying the
    // same while SetSquadIdle is at work.
    for (SY_CAI_GameUnit* u : pl.myUnitsToCommand)
      locUnits.Add(u);
    for (SY_CAI_GameUnit* u : locUnits)
    {
      if (u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_ATTACKING)
        continue;
      const int locId = u->GetTargetId();
      // The range test comes before the cast. Without it an id of -1 would turn into 65535 and
      // could name some other unit.
      const SY_CAI_GameUnit* t =
        locId >= 0 && locId <= 0xffff ? myCommanderAiData->GetUnitById((uint16_t)locId) : nullptr;
      // An attack ends when its target is gone, cannot be hit by this unit or is outside all the
      // kill zones. The whole squad is made idle, not just this unit.
      if (!t || !u->CanTarget(t->GetTargettingType()) || !IsInKillZone(locFlat(t->GetPosition())))
        pl.SetSquadIdle(u->GetSquadId());
    }
  }
  // Fighting comes before taking positions. With no enemy and no move area the units are left as
  // they are.
  if (locEnemies.Count() > 0)
    EngageEnemies(locEnemies, pl.myUnitsToCommand);
  else if (myMoveAreaIsSpecified)
    TakeHoldPositions();
}

void SY_CAI_Platoon_State_Hold_Area_SP::CollectEnemiesToEngage(SY_CAI_UnitList& anOut) const
{
  const SY_CAI_Platoon& pl = *myOwningPlatoon;
  if (!myCommanderAiData || pl.myUnits.Count() == 0)
    return;
  SY_CAI_UnitList& locCandidates = myTickScratch.myCandidates;
  locCandidates.RemoveAll();
  for (SY_CAI_GameUnit* e : myCommanderAiData->GetUnits(SY_CAI_CommanderAI_Data::STANDING_ENEMY))
  {
    if (!e || !pl.CanAnyUnitTarget(e->GetTargettingType()))
      continue;
    bool locNearUnreachable = false;
    for (const KC_Vector2f& p : myUnreachablePoints)
      locNearUnreachable = locNearUnreachable || locDistance(locFlat(e->GetPosition()), p) <= 10.0f;
    if (!locNearUnreachable)
      locCandidates.Add(e);
  }
  if (myKillZones.Count() > 0)
  {
    // Kill zones decide alone when there are any: an enemy in the move area but outside them is
    // not engaged.
    for (SY_CAI_GameUnit* e : locCandidates)
      if (IsInKillZone(locFlat(e->GetPosition())))
        anOut.Add(e);
    return;
  }
  if (!myMoveAreaIsSpecified)
    return;
  const float r = pl.GetSmallestMaxRange();
  KC_Vector2f locReference;
  float w;
  if (pl.myMission.myMissionType == SY_CAI_HOLD_SP_LINE)
  {
    if (myMoveAreaStripCenterPositions.Count() == 0)
      return;
    locReference = myMoveAreaStripCenterPositions[0];
    w = myStripWidth;
  }
  else
  {
    locReference = locCentre(myMoveAreaZone);
    w = myMoveAreaZone.myRadius;
  }
  for (SY_CAI_GameUnit* e : locCandidates)
    if (locDistance(locFlat(e->GetPosition()), locReference) - w < r - 10.0f)
    {
      anOut.Add(e);
      return;
    }
}

void SY_CAI_Platoon_State_Hold_Area_SP::AssignAttackers(SY_CAI_UnitList& someShooters,
                                                        const SY_CAI_UnitList& someEnemies)
{
  const SY_CAI_AttackPositionRelationDBInterface* db =
    myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  // Goes backwards because units are removed on the way: taking out index i disturbs only places
  // that have been handled already. What remains in the list afterwards are the units that still
  // need a place to shoot from.
  for (int i = someShooters.Count() - 1; i >= 0; --i)
  {
    SY_CAI_GameUnit* u = someShooters[i];
    const SY_CAI_Type* locType = u->GetType();
    if (!locType)
      continue;
    const KC_Vector2f p = GetReferencePoint(*u);
    for (const SY_CAI_GameUnit* e : someEnemies)
    {
      const KC_Vector2f q = locFlat(e->GetPosition());
      const float d = locDistance(p, q);
      // Both limits are exclusive, so an enemy at exactly the minimum or maximum range does not
      // count.
      if (!(d < locType->GetMaxRange() && d > locType->GetMinRange()))
        continue;
      if (db && !db->HasLineOfSight(db->GetCell(p), db->GetCell(q), u->GetPathType(), e->GetPathType()))
        continue;
      // A moving unit was measured from its destination, from where it will have this enemy in
      // range. It is taken off the list but keeps moving, and gets no attack order yet.
      if (u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_MOVING)
        u->AttackUnit(e->GetId());
      someShooters.RemoveCyclicAtIndex(i);
      break;
    }
  }
}

void SY_CAI_Platoon_State_Hold_Area_SP::EngageEnemies(const SY_CAI_UnitList& someTargets,
                                                      const SY_CAI_UnitList& someUnitsToValidate)
{
  if (someTargets.Count() == 0 || someUnitsToValidate.Count() == 0)
    return;
  SY_CAI_Platoon& pl = *myOwningPlatoon;
  SY_CAI_AttackPositionRelationDBInterface* db = myCommanderAiData ? myCommanderAiData->myAttackPositionDB : nullptr;
  const bool locLine = pl.myMission.myMissionType == SY_CAI_HOLD_SP_LINE;
  // The first unit stands for the whole group in the choice of target, which is one reason why
  // empty lists are turned away above.
  SY_CAI_GameUnit* locTarget = ChooseTargetUnit(someTargets, *someUnitsToValidate[0]);
  // An area held with a move area is engaged from inside its circle only.
  const bool locRestricted = db && pl.myMission.myMissionType == SY_CAI_HOLD_SP_AREA && myMoveAreaIsSpecified;
  // Each path below runs on to the end of the method, where the restriction is lifted. A return
  // placed in between would leave later searches limited to this circle.
  if (locRestricted)
    db->SetCircleRestriction(locCentre(myMoveAreaZone), myMoveAreaZone.myRadius, true);
  SY_CAI_UnitList& locMovers = myTickScratch.myMovers;
  SY_CAI_PositionList& locPositions = myTickScratch.myPositions;
  locMovers.RemoveAll();
  locPositions.RemoveAll();
  if (locTarget)
  {
    SY_CAI_UnitList& locShooters = myTickScratch.myShooters;
    locShooters.RemoveAll();
    for (SY_CAI_GameUnit* u : someUnitsToValidate)
    {
      const int o = u->GetCurrentOrder();
      // Units outside the area have to move in any case. Those inside that are moving or idle may
      // first look for an enemy in range, and units already attacking are left alone.
      if (!IsUnitInHoldArea(*u))
        locMovers.Add(u);
      else if (o == SY_CAI_GameUnit::ORDER_MOVING || o == SY_CAI_GameUnit::ORDER_IDLE)
        locShooters.Add(u);
    }
    AssignAttackers(locShooters, someTargets);
    // Units that found no enemy in range join the ones from outside, and a place is sought for all
    // of them together.
    for (SY_CAI_GameUnit* u : locShooters)
      locMovers.Add(u);
    if (locMovers.Count() > 0)
    {
      const KC_Vector2f T = locFlat(locTarget->GetPosition());
      const float B = locTarget->GetType() ? locTarget->GetType()->GetMaxRange() : 0.0f;
      bool locFound = false;
      bool locRemember = false;
      if (locLine)
      {
        SY_CAI_PositionList& locGood = myTickScratch.myGood;
        locGood.RemoveAll();
        SelectGoodPositions(locGood, myUseSpreadOutPositions, myUseHeightAdv);
        SY_CAI_PlatoonAttackPattern* p = GetLinePattern();
        if (db && p && locGood.Count() > 0)
        {
          db->SetPresetPositions(&locGood);
          locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(T), B, GetInsideRadius(myStripWidth));
          // myGood is emptied and filled again in later updates, so the database must not keep its
          // address beyond this search.
          db->SetPresetPositions(nullptr);
        }
        locRemember = !locFound;
      }
      else if (!myMoveAreaIsSpecified || locDistance(T, locCentre(myMoveAreaZone)) < myMoveAreaZone.myRadius)
      {
        // With a target inside the circle, or without a move area, the search is centred on the
        // target and uses no stored positions. A failure here is not remembered as an unreachable
        // point.
        if (const SY_CAI_PlatoonAttackPattern* p = GetAttackPattern(2, 0, 2))
          locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(T), B, 15.0f);
      }
      else
      {
        SY_CAI_PositionList& locGood = myTickScratch.myGood;
        locGood.RemoveAll();
        SelectGoodPositions(locGood, myUseSpreadOutPositions, myUseHeightAdv);
        const SY_CAI_PlatoonAttackPattern* p = GetAttackPattern(2, 0, 0);
        if (db && p && locGood.Count() > 0)
        {
          db->SetPresetPositions(&locGood);
          // For a target outside the circle the search stays centred on the move area, with the
          // target's position handed over as the reference.
          locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(locCentre(myMoveAreaZone)), B,
                                          GetInsideRadius(myMoveAreaZone.myRadius), T);
          db->SetPresetPositions(nullptr);
        }
        locRemember = !locFound;
      }
      // From the next update on, enemies within 10 of this point are left out, so the platoon does
      // not keep trying for a target it has no place against.
      if (locRemember)
        AddUnreachablePoint(T);
      CAI_GrowingArray<KC_Vector3f>& locAssigned = myTickScratch.myAssigned;
      locAssigned.RemoveAll();
      // The units move only if places were found and could be matched to them. In any other case
      // they attack the chosen target directly, from wherever they are.
      if (locFound && pl.MatchPositionsToUnits(locPositions, locMovers, locAssigned))
      {
        for (int i = 0; i < locMovers.Count() && i < locAssigned.Count(); ++i)
          pl.MoveUnitToPosition(locMovers[i], KC_Vector3f(locAssigned[i].x, 0.0f, locAssigned[i].z), false);
      }
      else
        for (SY_CAI_GameUnit* u : locMovers)
          u->AttackUnit(locTarget->GetId());
    }
  }
  else
  {
    // With no target chosen, the units outside are brought back into the area, and those inside
    // keep their orders.
    for (SY_CAI_GameUnit* u : someUnitsToValidate)
      if (!IsUnitInHoldArea(*u))
        locMovers.Add(u);
    const SY_CAI_PlatoonAttackPattern* p = GetAttackPattern(2, 0, 0);
    if (locMovers.Count() > 0 && p)
    {
      bool locFound = false;
      if (locLine)
        locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(myMoveAreaStrips[0].myCentre),
                                        std::max(myStripWidth, 100.0f), GetInsideRadius(myStripWidth));
      else if (myMoveAreaIsSpecified)
        locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(locCentre(myMoveAreaZone)),
                                        std::max(myMoveAreaZone.myRadius, 100.0f),
                                        GetInsideRadius(myMoveAreaZone.myRadius));
      else if (myKillZones.Count() > 0)
        locFound = GetPositionsForUnits(locMovers, locPositions, *p, locGround(locCentre(myKillZones[0])),
                                        myKillZones[0].myRadius > 100.0f ? myKillZones[0].myRadius : 100.0f, 15.0f);
      if (locFound)
        MoveUnitsToPositions(locMovers, locPositions);
    }
  }
  // Undoes the restriction set before the search, under the same condition.
  if (locRestricted)
    db->SetCircleRestriction(KC_Vector2f(-1, -1), 0.0f, false);
  // The list can be empty here, for instance when each unit found an enemy in range;
  // SetBehaviourMode then does nothing.
  if (myKillZones.Count() > 0)
    SetBehaviourMode(locMovers, 2);
}
