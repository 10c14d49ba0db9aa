// How a platoon moves its units: movement groups on a grid of slots, single
// moves that may ride a transporter of the platoon, the transports' steps,
// facing orders and the circling positions of support platoons.
#include "sy_cai_platoon.h"

#include "kc_debug.h"
#include "km_angleutils.h"
#include "sy_cai_commanderai_data.h"
#include "sy_cai_gameunit.h"
#include "sy_cai_type.h"
#include "sy_cai_zone.h"

#include <algorithm>
#include <cmath>

namespace
{
  float locDistance2D(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }
}

int SY_CAI_Platoon::TerrainIdOf(const KC_Vector3f& aPosition, int aPathType) const
{
  // Without a path type or a game every position gets id 1, so comparisons between positions
  // succeed and terrain does not hold back a move.
  if (aPathType == SY_CAI_Type::SY_CAI_PATH_NONE)
    return 1;
  return myGame ? myGame->GetTerrainId(aPathType, aPosition) : 1;
}

bool SY_CAI_Platoon::IsBlockedFor(const KC_Vector3f& aPosition, int aPathType) const
{
  return myGame && myGame->IsBlocked(aPosition, aPathType);
}

float SY_CAI_Platoon::HeadingOf(const KC_Vector3f& aDirection)
{
  // Shifts a negative angle by a full turn, so -1.57 becomes about 4.71. This also keeps a real
  // heading apart from the -1 that MoveUnitGroup passes in the same argument of OrderGroupMove.
  float h = KM_AngleUtils::VectorToAngle(aDirection);
  if (h < 0)
    h += 6.2831855f;
  return h;
}

KC_Vector3f SY_CAI_Platoon::GetGroupReferencePosition() const
{
  // The mean of scattered units can lie on ground none of them can use, so it is taken only if it
  // is unblocked and on the first unit's terrain. Failing that, the first unit standing on
  // unblocked ground stands in for the group, and the last unit if there is none.
  const KC_Vector3f m = GetMeanPosition();
  if (myUnits.Count() == 0)
    return m;
  const int t = GetPathType();
  if (TerrainIdOf(m, t) == myUnits[0]->GetLastValidTerrainId() && !IsBlockedFor(m, t))
    return m;
  for (const SY_CAI_GameUnit* u : myUnits)
  {
    if (!IsBlockedFor(u->GetPosition(), t))
      return u->GetPosition();
  }
  return myUnits[myUnits.Count() - 1]->GetPosition();
}

void SY_CAI_Platoon::MoveUnitGroup(const KC_Vector3f& aPosition, const UnitList& someUnits)
{
  if (someUnits.Count() == 0)
    return;
  MoveUnitGroup(aPosition, someUnits, false, false);
}

void SY_CAI_Platoon::MoveTransporterTo(SY_CAI_GameUnit* aTransporter, const KC_Vector3f& aPosition)
{
  // StartTransport marks a transporter as transporting, and group moves leave such units out by
  // default. The last argument lifts that filter; without it the list would end up empty and the
  // transporter would never leave.
  UnitList locList(1, 1);
  locList.Add(aTransporter);
  MoveUnitGroup(aPosition, locList, false, true);
}

// Runs on two levels. The outer pass gives each unit a slot, then calls itself once for each unit
// that has squad mates, to lay out that squad with a spacing of 5. Each level has its own scratch
// lists, because the outer pass is still using its movers and slots while the inner one runs.
// someUnits must not be the myMovers list of the same level, which is emptied before someUnits is
// read.
void SY_CAI_Platoon::MoveUnitGroup(const KC_Vector3f& aPosition, const UnitList& someUnits, bool aSquadPass,
                                   bool anIncludeTransporting)
{
  GroupMoveScratch& locScratch = myGroupMoveScratch[aSquadPass ? 1 : 0];
  UnitList& w = locScratch.myMovers;
  w.RemoveAll();
  for (SY_CAI_GameUnit* u : someUnits)
  {
    if (anIncludeTransporting || !u->GetTransporting())
      w.Add(u);
  }
  // More than a group's slots do not occur; the rest would stay unordered.
  const int n = w.Count() < MAX_GROUP_SLOTS ? w.Count() : MAX_GROUP_SLOTS;
  if (n == 0)
    return;
  const float a = aSquadPass ? 5.0f : myGroupSpacingX;
  const float b = aSquadPass ? 5.0f : myGroupSpacingZ;
  // The platoon's path type; a platoon without units moves strangers by
  // the first of them.
  const int locPathType = myUnits.Count() > 0 ? GetPathType() : w[0]->GetPathType();
  const int locRegion = TerrainIdOf(aPosition, locPathType);
  const KC_Vector3f r = myUnits.Count() > 0 ? GetGroupReferencePosition() : w[0]->GetPosition();
  // f points from the platoon to the target and s is f turned by 90 degrees on the ground, so c
  // steps sideways and d along the route. When the platoon already stands on the target f stays
  // zero, and all slots fall on aPosition.
  KC_Vector3f f = aPosition - r;
  const float locLength = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (locLength > 0)
    f = KC_Vector3f(f.x / locLength, f.y / locLength, f.z / locLength);
  const KC_Vector3f s(-f.z, f.y, f.x);
  const KC_Vector3f c(a * s.x, a * s.y, a * s.z);
  const KC_Vector3f d(b * f.x, b * f.y, b * f.z);
  // All units are checked before the first Move, so the order is either given to the whole group
  // or dropped as a whole.
  for (int i = 0; i < n; ++i)
  {
    if (!IsActivitySource(*w[i]))
      return;
  }

  CAI_GrowingArray<KC_Vector3f>& locSlots = locScratch.mySlots;
  locSlots.RemoveAll();
  // The grid starts about as wide as it is deep: 7 units give m = 3. Slot k = 4 is then column 1,
  // row 1, one step sideways and one step back from aPosition, since rows are subtracted along the
  // route and trail behind the target.
  int m = (int)(std::sqrt((float)n) + 0.5f);
  if (m < 1)
    m = 1;
  int locPlaced = 0;
  for (int k = 0; locPlaced < n; ++k)
  {
    const int locColumn = k % m;
    const int locRow = k / m;
    KC_Vector3f q(aPosition.x + locColumn * c.x - locRow * d.x, aPosition.y + locColumn * c.y - locRow * d.y,
                  aPosition.z + locColumn * c.z - locRow * d.z);
    bool locTaken = false;
    // k counts tries and locPlaced counts units, so a rejected slot is passed over and the same
    // unit tries the next one. A slot must be free for that unit's path type and lie in the same
    // terrain region as the target, or the unit could be sent to ground it cannot reach.
    if (q.x > 0 && q.z > 0 && !IsBlockedFor(q, w[locPlaced]->GetPathType()) && TerrainIdOf(q, locPathType) == locRegion)
    {
      q.y = myGame ? myGame->GetInvisibleY(q.x, q.z) : q.y;
      locSlots.Add(q);
      w[locPlaced]->Move(q);
      ++locPlaced;
      locTaken = true;
    }
    // Widens the grid as failed tries use it up: with m = 3 it becomes 4 at k = 10.
    if (m * m < k)
      ++m;
    // Ensures that the loop ends when the surroundings are blocked. From here on each failed try
    // still places a unit, on the first slot found or on aPosition itself. Every placement adds
    // exactly one slot, so locSlots[i] belongs to w[i].
    if (k > SLOT_ROUNDS && !locTaken)
    {
      const KC_Vector3f locFirst = locPlaced == 0 ? aPosition : locSlots[0];
      locSlots.Add(locFirst);
      w[locPlaced]->Move(locFirst);
      ++locPlaced;
    }
  }

  bool locMoved[MAX_GROUP_SLOTS];
  std::fill_n(locMoved, n, false);
  if (!aSquadPass)
  {
    UnitList& locSquad = locScratch.mySquad;
    for (int i = 0; i < n; ++i)
    {
      // The outer pass expects one unit per squad. Two units of the same squad would each lay out
      // the whole squad again.
      for (int j = i + 1; j < n; ++j)
        CAI_ASSERT_TEXT(w[i]->GetSquadId() != w[j]->GetSquadId(),
                        "noneTransportUnits[i]->mySquadId!=noneTransportUnits[j]->mySquadId");
      locSquad.RemoveAll();
      const int locId = w[i]->GetId();
      const int locSquadId = w[i]->GetSquadId();
      for (SY_CAI_GameUnit* u : myUnits)
      {
        if (u->GetSquadId() == locSquadId && u->GetId() != locId)
          locSquad.Add(u);
      }
      if (locSquad.Count() > 0)
      {
        locSquad.Add(w[i]);
        MoveUnitGroup(aPosition, locSquad, true, anIncludeTransporting);
        locMoved[i] = true;
      }
    }
  }
  UnitList& locLone = locScratch.myLone;
  CAI_GrowingArray<KC_Vector3f>& locDestinations = locScratch.myDestinations;
  locLone.RemoveAll();
  locDestinations.RemoveAll();
  for (int i = 0; i < n; ++i)
  {
    if (locMoved[i])
      continue;
    locLone.Add(w[i]);
    locDestinations.Add(locSlots[i]);
  }
  // A squad pass stops here, its units having been sent off by Move. The outer pass also gives the
  // game an order for the units without squad mates, each paired by index with its slot.
  if (aSquadPass || locLone.Count() == 0 || !myGame)
    return;
  myGame->OrderGroupMove(locLone, locDestinations, Now() + 4.75f * myGame->Random(), -1.0f);
}

void SY_CAI_Platoon::MoveUnitToPosition(SY_CAI_GameUnit* aUnit, const KC_Vector3f& aPosition, bool anAsGroup)
{
  if (!aUnit || !IsActivitySource(*aUnit) || aUnit->GetTransporting())
    return;
  // MoveUnitTo finishes by calling back with anAsGroup set. That flag must lead to the group move
  // here, or the two methods would call each other without end for infantry.
  if (anAsGroup || !IsInfantry(*aUnit))
  {
    UnitList& locList = myGroupMoveScratch[0].myOne;
    locList.RemoveAll();
    locList.Add(aUnit);
    MoveUnitGroup(aPosition, locList);
    return;
  }
  MoveUnitTo(aUnit, aPosition);
}

void SY_CAI_Platoon::MoveUnitToPosition(SY_CAI_GameUnit* aUnit, const KC_Vector3f& aPosition, bool anAsGroup, bool)
{
  MoveUnitToPosition(aUnit, aPosition, anAsGroup);
}

void SY_CAI_Platoon::FaceSquadTowards(const KC_Vector3f& aPosition, SY_CAI_GameUnit* aUnit)
{
  if (!aUnit || !IsActivitySource(*aUnit) || aUnit->GetTransporting())
    return;
  UnitList& locSquad = myGroupMoveScratch[0].myFacing;
  CAI_GrowingArray<KC_Vector3f>& locPositions = myGroupMoveScratch[0].myFacingPositions;
  locSquad.RemoveAll();
  locPositions.RemoveAll();
  for (SY_CAI_GameUnit* u : myUnits)
  {
    // The squad is ordered to the places where it already stands, so the order changes only the
    // heading.
    if (u->GetSquadId() == aUnit->GetSquadId())
    {
      locSquad.Add(u);
      locPositions.Add(u->GetPosition());
    }
  }
  KC_Vector3f d = aPosition - aUnit->GetPosition();
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (l > 0)
    d = KC_Vector3f(d.x / l, d.y / l, d.z / l);
  const float h = HeadingOf(d);
  if (locSquad.Count() == 0 || !myGame)
    return;
  const bool locSinglePlayer = myCommanderAiData && myCommanderAiData->myIsSinglePlayerGame;
  const float locStart = locSinglePlayer ? Now() + 5.0f * myGame->Random() : -1.0f;
  myGame->OrderGroupMove(locSquad, locPositions, locStart, h);
}

void SY_CAI_Platoon::MoveUnitsTo(const UnitList& someUnits, const KC_Vector3f& aPosition)
{
  // myVehicles is a list of its own because MoveUnitTo, called inside the loop, can reach
  // MoveUnitGroup and overwrite myOne and myMovers. Infantry is sent one by one, as each may ride
  // or enter a building, and the rest then moves as one formation.
  UnitList& locGroup = myGroupMoveScratch[0].myVehicles;
  locGroup.RemoveAll();
  for (SY_CAI_GameUnit* u : someUnits)
  {
    if (u->GetTransporting())
      continue;
    if (!IsInfantry(*u))
      locGroup.Add(u);
    else
      MoveUnitTo(u, aPosition);
  }
  if (locGroup.Count() > 0)
    MoveUnitGroup(aPosition, locGroup);
}

// Tries the options in order: a new ride, a new target for a ride under way, a building at the
// position, and last a plain move. The order matters, because a squad already in a relation must
// not be given a second transporter.
void SY_CAI_Platoon::MoveUnitTo(SY_CAI_GameUnit* aUnit, const KC_Vector3f& aPosition)
{
  const float d = locDistance2D(aUnit->GetPosition(), aPosition);
  const bool locInRelation = IsSquadTransported(aUnit);
  if (!locInRelation && d > 50.0f)
  {
    if (SY_CAI_GameUnit* t = FindFreeTransporter(aUnit))
    {
      const KC_Vector2f locDrop =
        myGame ? myGame->FindValidPosition(aPosition, t->GetLastValidTerrainId(), t->GetType()->myPathType)
               : KC_Vector2f(aPosition.x, aPosition.z);
      if (locDrop.x >= 0 && locDrop.y >= 0)
      {
        // Riding has to beat walking by more than 10 seconds' worth of overhead. Over 200 at speed
        // 4 walking takes 50; a transporter 40 away at speed 12 needs 240 / 12 + 10 = 30 and is
        // used. Over 60 it is 15 against about 18.3, and the squad walks. The floor of 0.1 avoids
        // division by zero for units that stand still.
        const float locUnitSpeed = aUnit->GetSpeed() > 0.1f ? aUnit->GetSpeed() : 0.1f;
        const float locRideSpeed = t->GetSpeed() > 0.1f ? t->GetSpeed() : 0.1f;
        const float locWalk = d / locUnitSpeed;
        const float locRide = (locDistance2D(t->GetPosition(), aUnit->GetPosition()) + d) / locRideSpeed + 10.0f;
        if (locWalk > locRide)
        {
          StartTransport(t, aUnit->GetSquadId(), locDrop.x, 0, locDrop.y);
          return;
        }
      }
    }
  }
  if (locInRelation && (!myCommanderAiData || myCommanderAiData->myUseTransports))
  {
    SetTransportTargetMoveToPosition(aPosition, aUnit->GetSquadId());
    return;
  }
  // Reached also by a squad in a relation when the commander does not use transports. If the
  // position lies in a building the whole squad is sent in, otherwise it gets a group move.
  const int locBuilding = myGame ? myGame->GetBuildingIndex(aPosition.x, aPosition.z) : -1;
  if (locBuilding == -1 || !OrderSquadIntoBuilding(aUnit, locBuilding))
    MoveUnitToPosition(aUnit, aPosition, true);
}

// ---- Transports ------------------------------------------------------------------------------------

bool SY_CAI_Platoon::IsSquadTransported(const SY_CAI_GameUnit* aUnit) const
{
  // A relation counts in every state, finished or aborted included, until it is removed from the
  // list.
  for (const SY_CAI_TransportRelation& r : myTransportRelations)
  {
    if (r.myTransportedSquadId == aUnit->GetSquadId())
      return true;
  }
  return false;
}

SY_CAI_TransportRelation* SY_CAI_Platoon::FindTransportRelationBySquad(int aSquadId)
{
  for (SY_CAI_TransportRelation& r : myTransportRelations)
  {
    // The result points into myTransportRelations, so it may only be used until a relation is
    // added or removed.
    if (r.myTransportedSquadId == aSquadId)
      return &r;
  }
  return nullptr;
}

SY_CAI_GameUnit* SY_CAI_Platoon::FindFreeTransporter(const SY_CAI_GameUnit* aUnit) const
{
  SY_CAI_GameUnit* locBest = nullptr;
  float locBestDistance = 1000000000.0f;
  for (SY_CAI_GameUnit* u : myUnitsToCommand)
  {
    // Transporters in a relation are moved out of myUnitsToCommand by RefreshTransportRelations;
    // the test of GetTransporting also catches one that was engaged since then. A transporter
    // never picks up its own squad, and a negative terrain id rules it out because the drop point
    // is searched from that id.
    if (u->GetSquadId() == aUnit->GetSquadId() || !IsTransporterType(*u) || u->GetLastValidTerrainId() < 0 ||
        u->GetTransporting() || (myGame && myGame->HasCargo(*u)))
      continue;
    const float d = locDistance2D(u->GetPosition(), aUnit->GetPosition());
    if (d < locBestDistance)
    {
      locBestDistance = d;
      locBest = u;
    }
  }
  return locBest;
}

void SY_CAI_Platoon::StartTransport(SY_CAI_GameUnit* aTransporter, int aSquadId, float anX, float aY, float aZ)
{
  // The transporter is made idle before loading, so no earlier order competes with it. Only after
  // LoadSquad has accepted is anything marked or recorded, so a refusal leaves no relation behind.
  aTransporter->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
  aTransporter->Idle();
  if (!myGame || !myGame->LoadSquad(aTransporter->GetId(), aSquadId))
  {
    CAI_ASSERT_TEXT(0, "0");
    return;
  }
  aTransporter->SetCurrentOrder(SY_CAI_GameUnit::ORDER_KEPT);
  aTransporter->SetTransporting(1);
  CAI_GrowingArray<uint16_t> locCarried(6, 6);
  for (SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetSquadId() != aSquadId)
      continue;
    u->SetUnderTransport();
    locCarried.Add((uint16_t)u->GetId());
  }
  CAI_ASSERT_TEXT(locCarried.Count() > 0, "transportedUnits.Count()>0");
  const KC_Vector3f p(anX, aY, aZ);
  const KC_Vector2f locCheck =
    myGame->FindValidPosition(p, aTransporter->GetLastValidTerrainId(), aTransporter->GetType()->myPathType);
  CAI_ASSERT_TEXT(!(locCheck.x == -1 && locCheck.y == -1), "moveToPos!=KC_Vector2f(-1,-1)");
  SY_CAI_TransportRelation r;
  r.Fill(aTransporter->GetId(), locCarried, p, aSquadId, Now());
  // Gives the first UpdateTransportRelations a value to compare with; that method aborts only on a
  // loss of health since the last update.
  r.myTransporterLastUpdateHealth = aTransporter->GetHealth();
  myTransportRelations.Add(r);
}

// Changes only the goal of the relation. UpdateTransportRelations sees that the transporter's move
// target is more than 5 away from the new goal and sends it there, so no move is ordered here.
void SY_CAI_Platoon::SetTransportTargetMoveToPosition(const KC_Vector3f& aPosition, int aSquadId)
{
  CAI_ASSERT_TEXT(myTransportRelations.Count() > 0, "myTransportRelations.Count()>0");
  SY_CAI_TransportRelation* r = FindTransportRelationBySquad(aSquadId);
  if (!r)
  {
    CAI_ASSERT_TEXT(0, "0");
    return;
  }
  SY_CAI_GameUnit* t = myCommanderAiData ? myCommanderAiData->FindUnit(r->myTransporterId) : nullptr;
  CAI_ASSERT_TEXT(t != nullptr, "transportingUnit!=NULL");
  if (!t)
    return;
  const int locPathType = t->GetType()->myPathType;
  const KC_Vector2f locDrop = myGame ? myGame->FindValidPosition(aPosition, t->GetLastValidTerrainId(), locPathType)
                                     : KC_Vector2f(aPosition.x, aPosition.z);
  if (locDrop.x == -1 && locDrop.y == -1)
  {
    KC_DEBUG("Terrain id: %i, positionToMoveTo(x,y): %f,%f, pathtype: %i", t->GetLastValidTerrainId(), aPosition.x,
             aPosition.y, locPathType);
    KC_DEBUG("Aborting transport. Transporting unit: %i, transported squad: %i", r->myTransporterId, aSquadId);
    // Aborting only marks the state and removes nothing, so r remains valid for the write that
    // follows.
    AbortTransportRelation(r->myTransporterId);
  }
  r->myTransportPosition = KC_Vector3f(locDrop.x, 0, locDrop.y);
}

void SY_CAI_Platoon::AbortTransportRelation(int aTransporterId)
{
  for (SY_CAI_TransportRelation& r : myTransportRelations)
  {
    if (r.myTransporterId == aTransporterId)
    {
      // The unloading is left to UpdateTransportRelations, which carries out the abort and then
      // takes the relation through the normal unloading states.
      r.myTransportState = SY_CAI_TransportRelation::ABORTED;
      return;
    }
  }
  CAI_ASSERT_TEXT(0, "0");
}

void SY_CAI_Platoon::AbortTransportRelation(const SY_CAI_GameUnit* aTransporter)
{
  if (aTransporter)
    AbortTransportRelation(aTransporter->GetId());
}

void SY_CAI_Platoon::ReleaseAllTransports()
{
  for (SY_CAI_GameUnit* u : myUnits)
  {
    if (!u->GetTransporting())
      continue;
    // Walking backwards keeps the indices still to be visited valid while entries are removed. The
    // relations go without passing through DONE, so the second loop has to reset every unit
    // itself.
    for (int i = myTransportRelations.Count() - 1; i >= 0; --i)
    {
      if (myTransportRelations[i].myTransporterId == u->GetId())
        myTransportRelations.RemoveCyclicAtIndex(i);
    }
    if (myGame)
      myGame->UnloadAll(u->GetId());
  }
  for (SY_CAI_GameUnit* u : myUnits)
  {
    u->Idle();
    u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    u->SetTransporting(0);
  }
}

// First drops relations that can no longer be carried out, then takes the transporters of the
// remaining ones out of the units to command, so that ordinary orders do not reach them.
// myUnitsToCommand must hold all the platoon's transporters again before each call, since the
// previous call removed them and the search below expects to find them.
void SY_CAI_Platoon::RefreshTransportRelations()
{
  myUnitsTransporters.RemoveAll();
  myUnitsTransportersIds.RemoveAll();
  myTransportUnitsToIdle.RemoveAll();
  for (int i = myTransportRelations.Count() - 1; i >= 0; --i)
  {
    SY_CAI_TransportRelation& r = myTransportRelations[i];
    SY_CAI_GameUnit* t = myCommanderAiData ? myCommanderAiData->FindUnit(r.myTransporterId) : nullptr;
    bool locDrop = !t || !IsTransporterType(*t);
    // Ids of units that no longer exist are struck from the relation. Once none remain the ride
    // has no purpose, so the transporter is listed for idling and the relation dropped.
    for (int k = r.myTransportedUnitIds.Count() - 1; k >= 0; --k)
    {
      SY_CAI_GameUnit* u = myCommanderAiData ? myCommanderAiData->FindUnit(r.myTransportedUnitIds[k]) : nullptr;
      if (u)
      {
        if (locDrop)
          myTransportUnitsToIdle.Add(u);
      }
      else
      {
        r.myTransportedUnitIds.RemoveCyclicAtIndex(k);
      }
    }
    if (r.myTransportedUnitIds.Count() == 0)
    {
      if (t)
        myTransportUnitsToIdle.Add(t);
      locDrop = true;
    }
    if (locDrop)
    {
      KC_DEBUG("Platoon %i: dropped the transport relation of transporter %i, squad %i: %s", myPlatoonID,
               r.myTransporterId, r.myTransportedSquadId,
               !t ? "the transporter is gone" : (r.myTransportedUnitIds.Count() == 0 ? "nobody is carried" : "no transporter type"));
      myTransportRelations.RemoveCyclicAtIndex(i);
    }
  }
  for (const SY_CAI_TransportRelation& r : myTransportRelations)
  {
    bool locFound = false;
    for (int j = myUnitsToCommand.Count() - 1; j >= 0; --j)
    {
      if (myUnitsToCommandIds[j] != r.myTransporterId)
        continue;
      myUnitsTransporters.Add(myUnitsToCommand[j]);
      myUnitsTransportersIds.Add(myUnitsToCommandIds[j]);
      // Units and ids are parallel lists, so both lose the same index. The break follows at once,
      // before the changed lists are read again.
      myUnitsToCommand.RemoveCyclicAtIndex(j);
      myUnitsToCommandIds.RemoveCyclicAtIndex(j);
      locFound = true;
      break;
    }
    CAI_ASSERT_TEXT(locFound, "found");
  }
}

bool SY_CAI_Platoon::OrderSquadIntoBuilding(SY_CAI_GameUnit* aUnit, int aBuildingId)
{
  const KC_Vector3f p = myGame ? myGame->GetBuildingPosition(aBuildingId) : KC_Vector3f(-1, -1, -1);
  // Without a game p is (-1, -1, -1) and the method ends here, so myGame can be used unchecked
  // below. False tells MoveUnitTo to give a normal move instead.
  if (p.x < 0 || p.z < 0)
    return false;
  CAI_ASSERT_TEXT(p.x >= 0 && p.z >= 0, "moveToPosition.x>=0 && moveToPosition.z>=0");
  const int locSquad = aUnit->GetSquadId();
  for (SY_CAI_GameUnit* u : myUnits)
  {
    if (u->GetSquadId() != locSquad)
      continue;
    if (myGame->EnterBuilding(u, aBuildingId))
      u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_ENTERING_BUILDING);
    // Marked moving to the door; the unit's own step follows the entry.
    u->Move(p);
  }
  return true;
}

// Four steps in a fixed order: abort damaged transports, advance each relation by at most one
// state, clear away the finished ones, and store health for the next call. Health comes last
// because the first step compares it with the previous update. A relation that reaches DONE in the
// second step is removed in the same call.
void SY_CAI_Platoon::UpdateTransportRelations()
{
  if (!myCommanderAiData)
    return;
  for (SY_CAI_TransportRelation& r : myTransportRelations)
  {
    if (r.myTransportState != SY_CAI_TransportRelation::LOADING && r.myTransportState != SY_CAI_TransportRelation::DRIVING)
      continue;
    SY_CAI_GameUnit* t = myCommanderAiData->FindUnit(r.myTransporterId);
    CAI_ASSERT_TEXT(t != nullptr, "unit!=NULL");
    // Below 60 % of full health, counted in whole numbers (3/5).
    if (t && t->GetHealth() < r.myTransporterLastUpdateHealth &&
        (long long)t->GetHealth() * 5 < (long long)t->GetType()->GetMaxHealth() * 3)
      AbortTransportRelation(t->GetId());
  }
  for (SY_CAI_TransportRelation& r : myTransportRelations)
  {
    SY_CAI_GameUnit* t = myCommanderAiData->FindUnit(r.myTransporterId);
    CAI_ASSERT_TEXT(t != nullptr, "unit!=NULL");
    if (!t)
      continue;
    int locLoaded = 0;
    SY_CAI_GameUnit* locFirstUnloaded = nullptr;
    for (uint16_t locId : r.myTransportedUnitIds)
    {
      SY_CAI_GameUnit* u = myCommanderAiData->FindUnit(locId);
      CAI_ASSERT_TEXT(u != nullptr, "unit!=NULL");
      if (u && myGame && myGame->IsLoaded(*u))
        ++locLoaded;
      else if (!locFirstUnloaded)
        locFirstUnloaded = u;
    }
    const int locCarried = r.myTransportedUnitIds.Count();
    switch (r.myTransportState)
    {
    case SY_CAI_TransportRelation::LOADING:
      // The ride starts only when everyone is aboard. After 15 seconds of waiting, all are
      // unloaded and the squad is loaded anew; myCreationTime is reset so that the next retry
      // waits as long again.
      if (!locFirstUnloaded && locLoaded == locCarried)
      {
        r.myTransportState = SY_CAI_TransportRelation::DRIVING;
        if (locDistance2D(t->GetMoveTarget(), r.myTransportPosition) > 5.0f ||
            t->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_MOVING)
          MoveTransporterTo(t, r.myTransportPosition);
      }
      else if (locFirstUnloaded && locFirstUnloaded->GetSquadId() != -1 && r.myCreationTime + 15.0f < Now() &&
               myGame)
      {
        myGame->UnloadAll(t->GetId());
        myGame->LoadSquad(t->GetId(), locFirstUnloaded->GetSquadId());
        r.myCreationTime = Now();
      }
      break;
    case SY_CAI_TransportRelation::DRIVING:
      // Nobody aboard means that the ride is over. With all aboard the move is repeated if the
      // goal has changed, and within 5 of the goal the unloading starts. A partly empty
      // transporter goes straight to UNLOADING, because its passengers are already leaving.
      if (locLoaded == 0)
      {
        r.myTransportState = SY_CAI_TransportRelation::DONE;
      }
      else if (locLoaded == locCarried)
      {
        if (locDistance2D(t->GetMoveTarget(), r.myTransportPosition) > 5.0f)
          MoveTransporterTo(t, r.myTransportPosition);
        if (locDistance2D(t->GetPosition(), r.myTransportPosition) <= 5.0f)
        {
          if (myGame)
            myGame->UnloadAll(t->GetId());
          r.myTransportState = SY_CAI_TransportRelation::UNLOADING;
        }
      }
      else
      {
        r.myTransportState = SY_CAI_TransportRelation::UNLOADING;
      }
      break;
    case SY_CAI_TransportRelation::UNLOADING:
      if (locLoaded == 0)
        r.myTransportState = SY_CAI_TransportRelation::DONE;
      break;
    case SY_CAI_TransportRelation::DONE:
      break;
    case SY_CAI_TransportRelation::ABORTED:
      if (myGame)
        myGame->UnloadAll(t->GetId());
      r.myTransportState = SY_CAI_TransportRelation::UNLOADING;
      break;
    default:
      CAI_ASSERT_TEXT(0, "0");
      break;
    }
  }
  for (int i = myTransportRelations.Count() - 1; i >= 0; --i)
  {
    SY_CAI_TransportRelation& r = myTransportRelations[i];
    if (r.myTransportState != SY_CAI_TransportRelation::DONE)
      continue;
    SY_CAI_GameUnit* t = myCommanderAiData->FindUnit(r.myTransporterId);
    CAI_ASSERT_TEXT(t != nullptr, "unit");
    if (t)
    {
      // Clearing the transporting mark makes the transporter available to FindFreeTransporter and
      // to group moves again.
      t->SetTransporting(0);
      t->Idle();
      t->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    }
    SY_CAI_GameUnit* locFirst =
      r.myTransportedUnitIds.Count() > 0 ? myCommanderAiData->FindUnit(r.myTransportedUnitIds[0]) : nullptr;
    CAI_ASSERT_TEXT(locFirst != nullptr, "unit");
    if (locFirst)
    {
      const int locSquad = locFirst->GetSquadId();
      SetSquadIdle(locSquad);
      for (uint16_t locId : r.myTransportedUnitIds)
      {
        const SY_CAI_GameUnit* u = myCommanderAiData->FindUnit(locId);
        CAI_ASSERT_TEXT(u && locSquad == u->GetSquadId(), "squadId==unit->mySquadId");
      }
    }
    myTransportRelations.RemoveCyclicAtIndex(i);
  }
  for (SY_CAI_TransportRelation& r : myTransportRelations)
  {
    if (const SY_CAI_GameUnit* t = myCommanderAiData->FindUnit(r.myTransporterId))
      r.myTransporterLastUpdateHealth = t->GetHealth();
  }
}

// ---- Support positions -----------------------------------------------------------------------------

CAI_GrowingArray<KC_Vector2f> SY_CAI_Platoon::GetSupportPositions() const
{
  CAI_GrowingArray<KC_Vector2f> locOut(5, 5);
  if (myMission.myMissionType != SY_CAI_AIR_ESCORT && myMission.myMissionType != SY_CAI_ANTI_AIR)
  {
    GetMissionTargetPositions(locOut);
    return locOut;
  }
  // Each count advances the point by a fifth of a circle, so it repeats after five. At radius 60
  // the offsets begin with (0, 60) and continue with about (57.1, 18.5).
  const float locAngle = (float)myFastUpdateCounter * 0.2f * 6.2831855f;
  const float locSin = 60.0f * std::sin(locAngle);
  const float locCos = 60.0f * std::cos(locAngle);
  bool locNear = false;
  const KC_Vector3f m = GetMeanPosition();
  if (myMission.myTargetType == SY_CAI_VICTORYLOCATION)
  {
    const SY_CAI_Zone* z =
      myCommanderAiData ? myCommanderAiData->FindVictoryLocation(myMission.myTarget.myVictoryLocationNumber) : nullptr;
    CAI_ASSERT_TEXT(z != nullptr, "zone");
    locNear = z && locDistance2D(m, z->myPosition) < 100.0f;
  }
  else if (myMission.myTargetType == SY_CAI_AREA)
  {
    const KC_Vector3f a(myMission.myTarget.myAreaPosition.myX, 0, myMission.myTarget.myAreaPosition.myZ);
    locNear = locDistance2D(a, m) < 100.0f;
  }
  // Within 100 of the target the platoon circles the target itself, each target position being
  // shifted by the same offset. Further away it goes on to the escort point below. The y of a
  // KC_Vector2f is the world z.
  if (locNear)
  {
    GetMissionTargetPositions(locOut);
    for (KC_Vector2f& p : locOut)
      p = KC_Vector2f(p.x + locSin, p.y + locCos);
    return locOut;
  }
  // The escort point: beside the unit to help (or the help position), on the
  // same circle as above, kept 10 inside the playable area.
  float x, z;
  if (myMission.myHelpPostValue == -1)
  {
    // The pair (-1, -1) stands for no position. It is returned before the clamping below, which
    // would turn it into a real point at the edge of the map.
    if (myMission.myHelpPosition.myX == -1 || myMission.myHelpPosition.myZ == -1)
    {
      locOut.Add(KC_Vector2f(-1, -1));
      return locOut;
    }
    x = myMission.myHelpPosition.myX + locSin;
    z = myMission.myHelpPosition.myZ + locCos;
  }
  else
  {
    const SY_CAI_GameUnit* u = myCommanderAiData ? myCommanderAiData->GetUnitById((uint16_t)myMission.myHelpPostValue)
                                                 : nullptr;
    if (!u)
    {
      GetMissionTargetPositions(locOut);
      return locOut;
    }
    // The circle's centre lies 60 ahead of the unit along its heading, so the escort keeps in
    // front of it and is at most 120 away.
    x = u->GetPosition().x + 60.0f * std::sin(u->GetHeading()) + locSin;
    z = u->GetPosition().z + 60.0f * std::cos(u->GetHeading()) + locCos;
  }
  float locMinX = 0, locMinZ = 0, locMaxX = 0, locMaxZ = 0;
  if (myGame)
  {
    myGame->GetPlayableArea(locMinX, locMinZ, locMaxX, locMaxZ);
    CAI_ASSERT_TEXT(locMinZ < locMaxZ, "playfield.y<playfield.w");
    CAI_ASSERT_TEXT(locMinX < locMaxX, "playfield.x<playfield.z");
    // With a lower limit of 0, an x of -20 becomes 10. The result is thus kept on the map even
    // when the unit to be helped is at its edge.
    x = x < locMinX + 10 ? locMinX + 10 : (x > locMaxX - 10 ? locMaxX - 10 : x);
    z = z < locMinZ + 10 ? locMinZ + 10 : (z > locMaxZ - 10 ? locMaxZ - 10 : z);
  }
  locOut.Add(KC_Vector2f(x, z));
  return locOut;
}
