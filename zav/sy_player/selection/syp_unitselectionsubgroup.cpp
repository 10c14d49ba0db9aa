/*
 * Gathers nearby squads with compatible path types into one group and gives that group its move
 * and attack orders. Create takes squads out of the caller's pool, so the squads left there can
 * seed further groups. Membership is held as squad ids that are looked up again on each use, and
 * the loops cope with ids that no longer resolve. Two static tables, filled on first use, decide
 * which path types can travel together and which shared one is preferred.
 */
#include "syp_unitselectionsubgroup.h"

#include "kc_debug.h"
#include "syco_igame.h"
#include "syco_unittype.h"
#include "syp_container.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_root.h"

#include <algorithm>

KC_GrowingArray<int> SYP_UnitSelectionSubGroup::ourPathTypeCompatibility[NUM_PATH_TYPES];
KC_GrowingArray<int> SYP_UnitSelectionSubGroup::ourPathTypeOrder;

namespace
{
  // Yields -1 for a null squad or one without a leader; Accepts rejects that value, so such a
  // squad matches no path type.
  int locLeaderPathType(const SYP_PredefinedSquad* aSquad)
  {
    const SYP_Unit* l = aSquad ? aSquad->GetLeader() : nullptr;
    return l ? l->GetPathType() : -1;
  }
}

void SYP_UnitSelectionSubGroup::BuildTables()
{
  // Row 0 is never empty once filled, so its count doubles as the "already built" flag.
  if (ourPathTypeCompatibility[0].Count())
    return;
  // Row index is a unit's own path type; the entries are the path types it can share, ended by -1.
  // The terminator is needed because the unused tail of each row is zero, which is itself a valid
  // path type.
  static const int locLists[NUM_PATH_TYPES][7] = {
    {0, 1, 4, -1}, {1, 4, -1}, {1, 2, 4, -1}, {0, 1, 2, 4, 3, 5, -1}, {4, -1}, {5, -1},
  };
  for (int t = 0; t < NUM_PATH_TYPES; ++t)
  {
    ourPathTypeCompatibility[t].Init(6, 1);
    for (int i = 0; locLists[t][i] >= 0; ++i)
      ourPathTypeCompatibility[t].Add(locLists[t][i]);
  }
  // Search order for a common type: the first entry that all squads accept wins, so reordering
  // this list changes the chosen path type.
  static const int locOrder[] = {3, 0, 2, 1, 4, 5};
  ourPathTypeOrder.Init(6, 1);
  for (int p : locOrder)
    ourPathTypeOrder.Add(p);
}

bool SYP_UnitSelectionSubGroup::Accepts(int aUnitPathType, int aPathType)
{
  BuildTables();
  if (aUnitPathType < 0 || aUnitPathType >= NUM_PATH_TYPES)
    return false;
  const KC_GrowingArray<int>& l = ourPathTypeCompatibility[aUnitPathType];
  for (int i = 0; i < l.Count(); ++i)
    if (l[i] == aPathType)
      return true;
  return false;
}

const KC_GrowingArray<int>& SYP_UnitSelectionSubGroup::GetPathTypeOrder()
{
  BuildTables();
  return ourPathTypeOrder;
}

SYP_UnitSelectionSubGroup::SYP_UnitSelectionSubGroup() : mySquadIds(16, 16), myPathType(NO_PATH_TYPE), myMinSpeed(0.0f)
{
  BuildTables();
}

// The caller owns the returned group. Null comes back only for an empty pool, which is left
// untouched.
SYP_UnitSelectionSubGroup* SYP_UnitSelectionSubGroup::Create(KC_GrowingArray<SYP_PredefinedSquad*>& aPool,
                                                             float aSpacing, bool aSameTypeOnlyFlag)
{
  SYP_UnitSelectionSubGroup* g = new SYP_UnitSelectionSubGroup();
  if (!g->Init(aPool, aSpacing, aSameTypeOnlyFlag))
  {
    delete g;
    return nullptr;
  }
  return g;
}

bool SYP_UnitSelectionSubGroup::Init(KC_GrowingArray<SYP_PredefinedSquad*>& aPool, float aSpacing,
                                     bool aSameTypeOnlyFlag)
{
  if (aPool.Count() == 0)
    return false;
  mySquadIds.RemoveAll();
  // Limits are squared distances: a spacing of 10 gives 100 here and 400 below, which is twice the
  // spacing.
  const float locNear2 = aSpacing * aSpacing;
  const float locFar2 = 4.0f * aSpacing * aSpacing;
  SYP_PredefinedSquad* locFirst = aPool[0];
  mySquadIds.Add(locFirst ? locFirst->GetSquadId() : -1);
  aPool.RemoveCyclicAtIndex(0);
  // In same-type mode a first squad with more than one unit forms a group by itself.
  if (aSameTypeOnlyFlag && locFirst && locFirst->Count() > 1)
    return true;

  for (int i = 0; i < aPool.Count();)
  {
    SYP_PredefinedSquad* q = aPool[i];
    bool locJoins = false;
    if (q && CanJoin(*q, aSameTypeOnlyFlag))
    {
      const float locLimit = aSameTypeOnlyFlag && q->GetPathType() == 3 ? locFar2 : locNear2;
      // Being near any one member is enough, so a group can spread as a chain well beyond the
      // spacing from its first squad.
      for (int m = 0; m < mySquadIds.Count() && !locJoins; ++m)
      {
        const SYP_PredefinedSquad* locMember = SYP_UnitContainer::GetSquad(mySquadIds[m]);
        locJoins = locMember && locMember->IsNear(*q, locLimit);
      }
    }
    if (locJoins)
    {
      mySquadIds.Add(q->GetSquadId());
      aPool.RemoveCyclicAtIndex(i);
      // Start over, because squads passed over earlier may be near the member just added.
      i = 0;
    }
    else
      ++i;
  }
  myPathType = FindCommonPathType();
  myMinSpeed = GetMinSpeed();
  return true;
}

bool SYP_UnitSelectionSubGroup::CanJoin(const SYP_PredefinedSquad& aSquad, bool aSameTypeOnlyFlag) const
{
  if (aSameTypeOnlyFlag && mySquadIds.Count() > 0)
  {
    // All members share the first squad's path type in this mode, so comparing with that one is
    // enough.
    const SYP_PredefinedSquad* locFirst = SYP_UnitContainer::GetSquad(mySquadIds[0]);
    return locFirst && locFirst->GetPathType() == aSquad.GetPathType();
  }
  const int locCandidate = locLeaderPathType(&aSquad);
  const KC_GrowingArray<int>& locOrder = GetPathTypeOrder();
  // The candidate must share one path type with all members at once; pairwise matches would not
  // do.
  for (int c = 0; c < locOrder.Count(); ++c)
  {
    const int p = locOrder[c];
    bool locAll = Accepts(locCandidate, p);
    for (int m = 0; m < mySquadIds.Count() && locAll; ++m)
      locAll = Accepts(locLeaderPathType(SYP_UnitContainer::GetSquad(mySquadIds[m])), p);
    if (locAll)
      return true;
  }
  return false;
}

// Returns the first type in preference order that each leader accepts. With leaders of types 0 and
// 2, type 3 fails both, 0 fails the second, 2 fails the first, and 1 is in both rows, so 1 is
// returned.
int SYP_UnitSelectionSubGroup::FindCommonPathType() const
{
  const KC_GrowingArray<int>& locOrder = GetPathTypeOrder();
  for (int c = 0; c < locOrder.Count(); ++c)
  {
    const int p = locOrder[c];
    bool locAll = true;
    for (int m = 0; m < mySquadIds.Count() && locAll; ++m)
      locAll = Accepts(locLeaderPathType(SYP_UnitContainer::GetSquad(mySquadIds[m])), p);
    if (locAll)
      return p;
  }
  KC_ERROR("SYP_UnitSelectionSubGroup::FindCommonPathType(): no common path type found for the sub group of %d squads",
           mySquadIds.Count());
  return NO_PATH_TYPE;
}

float SYP_UnitSelectionSubGroup::GetMinSpeed() const
{
  // Starts at the largest float so that any real speed replaces it; it is returned unchanged if no
  // squad resolves.
  float locMin = 3.4028235e38f;
  for (int m = 0; m < mySquadIds.Count(); ++m)
    if (const SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(mySquadIds[m]))
      locMin = std::min(locMin, q->GetMinSpeed());
  return locMin;
}

void SYP_UnitSelectionSubGroup::RemoveDeadSquads()
{
  for (int m = 0; m < mySquadIds.Count();)
  {
    // The index stays put after a removal, since another squad may now occupy that slot.
    if (!SYP_UnitContainer::GetSquad(mySquadIds[m]))
      mySquadIds.RemoveCyclicAtIndex(m);
    else
      ++m;
  }
}

void SYP_UnitSelectionSubGroup::UnloadPartlyLoadedTransports()
{
  for (int m = 0; m < mySquadIds.Count(); ++m)
  {
    SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(mySquadIds[m]);
    if (!q)
      continue;
    for (int i = 0; i < q->Count(); ++i)
    {
      const SYP_Unit* u = q->GetUnit(i);
      const SYP_Container* c = u ? u->GetContainer() : nullptr;
      if (!c || c->GetOccupants().Count() == 0)
        continue;
      const SYP_Unit* locCarried = c->GetOccupants()[0];
      const SYP_PredefinedSquad* locCarriedSquad =
        locCarried ? SYP_UnitContainer::GetSquad(locCarried->GetSquadId()) : nullptr;
      // Only the first occupant's squad is compared: a squad of 5 with 3 units aboard triggers the
      // unload, one with all 5 aboard does not.
      if (locCarriedSquad && locCarriedSquad->Count() != c->GetOccupants().Count())
      {
        q->UnloadAll(0);
        // The unload order goes to the whole squad, so its other units need no check.
        break;
      }
    }
  }
}

void SYP_UnitSelectionSubGroup::Move(bool anIndividuallyFlag, int anArg, float aSpeed)
{
  // Individual moves use the group's stored minimum speed; aSpeed applies only to the joint move
  // below.
  if (anIndividuallyFlag)
  {
    for (int m = 0; m < mySquadIds.Count(); ++m)
      if (SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(mySquadIds[m]))
        q->MoveToOrderPositions(true, anArg, myMinSpeed, myPathType);
    return;
  }
  SYCO_IGame* g = ZAVP_Root::ourGame;
  SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer;
  KC_GrowingArray<int> locIds(6, 6);
  KC_GrowingArray<float> locPoints(12, 12);
  KC_GrowingArray<float> locHeadings(6, 6);
  for (int m = 0; m < mySquadIds.Count(); ++m)
  {
    SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(mySquadIds[m]);
    if (!q)
      continue;
    const KC_GrowingArray<SYP_OrderPosition>& p = q->GetOrderPositions();
    // Positions are matched to units by index, so a squad whose counts differ is left out of the
    // order entirely.
    if (p.Count() != q->Count())
    {
      KC_ERROR("SYP_UnitSelectionSubGroup::Move(): squad %d has %d order positions for %d units", q->GetSquadId(),
               p.Count(), q->Count());
      continue;
    }
    for (int i = 0; i < q->Count(); ++i)
    {
      locIds.Add(q->GetUnitIndex(i));
      // Each unit adds two floats here but one id and one heading, so 3 units give 6 point values.
      // The three arrays must stay in step for MoveGroup.
      locPoints.Add(p[i].myPosition.x);
      locPoints.Add(p[i].myPosition.z);
      locHeadings.Add(p[i].myHeading);
    }
    const SYP_Unit* locLeader = q->GetLeader();
    // The last order position stands for the whole squad's destination, and the leader's unit id
    // identifies the squad.
    if (g && locLeader && p.Count() > 0)
      g->SetSquadDestination(locPlayer, locLeader->GetUnitId(), p[p.Count() - 1].myPosition.x,
                             p[p.Count() - 1].myPosition.z);
  }
  if (g)
    g->MoveGroup(locPlayer, locIds.GetBuffer(), locPoints.GetBuffer(), locHeadings.GetBuffer(), locIds.Count(), aSpeed,
                 anArg, 0, myPathType, 1);
}

bool SYP_UnitSelectionSubGroup::Attack(const KC_GrowingArray<uint16_t>& someTargets, bool anIndividuallyFlag,
                                       int anArg)
{
  KC_GrowingArray<int> locShooters(6, 6);
  for (int m = 0; m < mySquadIds.Count(); ++m)
  {
    const SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(mySquadIds[m]);
    if (!q)
      continue;
    for (int i = 0; i < q->Count(); ++i)
    {
      SYP_Unit* u = q->GetUnit(i);
      if (!u || !u->GetShooter())
        continue;
      // Copters get their reload progress refreshed before the attack order is issued.
      if (u->GetUnitType() && u->GetUnitType()->GetUnitCategory() == SYCO_UnitType::CATEGORY_COPTERS)
        u->UpdateReloadProgress();
      locShooters.Add(u->GetUnitId());
    }
  }
  // Targets are widened from 16-bit ids to the int buffer the game calls take; the capacity is
  // kept at 1 or more even with no targets.
  KC_GrowingArray<int> locTargets(someTargets.Count() > 0 ? someTargets.Count() : 1, 6);
  for (int i = 0; i < someTargets.Count(); ++i)
    locTargets.Add(someTargets[i]);
  SYCO_IGame* g = ZAVP_Root::ourGame;
  SYCO_IPlayer* locPlayer = ZAVP_Root::ourPlayer;
  // A joint order needs at least two shooters. A lone shooter gets a single-unit order, still with
  // flag 0 unless individual attack was requested.
  if (g && locShooters.Count() >= 2 && !anIndividuallyFlag)
    g->AttackUnits(locPlayer, locShooters.GetBuffer(), locShooters.Count(), locTargets.GetBuffer(), locTargets.Count(), 0,
                   anArg);
  else if (g)
    for (int i = 0; i < locShooters.Count(); ++i)
      g->AttackUnit(locPlayer, locShooters[i], locTargets.GetBuffer(), locTargets.Count(), anIndividuallyFlag ? 1 : 0,
                    anArg);
  // Tells whether the group had any shooters, independent of what the game did with the order.
  return locShooters.Count() > 0;
}
