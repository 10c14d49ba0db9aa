/*
 * Seats the units carried by a crewed position and turns attack orders into targets for weapons.
 * Boarding runs through the base class first and then fills an entry of mySeats, which holds unit
 * ids and not pointers. The carried relation in the unit relation table decides who is aboard, so
 * seats are checked against it before they are filled or used for placing. Each update that finds
 * passengers puts them back at their seats as the host moves and turns. The attack methods don't
 * read mySeats: they number passengers by their order in GetPassengers.
 */
#include "zar_controlpointcontainer.h"

#include "kc_debug.h"
#include "zar_multipleshooter.h"
#include "zar_shooter.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitrelation.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  ZAR_Container::Settings SeatSettings()
  {
    // The capacity equals NUM_SEATS, so a full load has one seat per unit. The container type 0 is
    // only a placeholder until Init sets the real one.
    ZAR_Container::Settings s;
    s.myCapacity = 8;
    s.myClaimableFlag = true;
    s.myContainerType = 0;
    s.myHidePassengersFlag = false;
    s.myWaitTime = 100.0f;
    s.myFollowDistance = 100.0f;
    s.myStopDistance = 15.0f;
    s.myForceLoadDistance = 15.0f;
    return s;
  }

  ZAR_MultipleShooter* GroupOf(const ZAR_Unit* aUnit)
  {
    for (ZAR_UnitParasite* c : aUnit->GetParasites())
      if (ZAR_MultipleShooter* g = dynamic_cast<ZAR_MultipleShooter*>(c))
        return g;
    return nullptr;
  }

  float NoValue()
  {
    // All bits set is a NaN, which compares unequal even to itself, so an offset not yet read
    // can't pass for a real one. The bits are copied because a cast between the pointer types
    // would break the aliasing rules.
    float f;
    const uint32_t locAllBits = 0xFFFFFFFFu;
    memcpy(&f, &locAllBits, sizeof(f));
    return f;
  }
}

ZAR_ControlPointContainer::ZAR_ControlPointContainer(ZAR_Unit* aHost, uint32_t aKey, ZAR_PlayerContainer* somePlayers)
  : ZAR_Container(aHost, aKey, somePlayers, SeatSettings()), myIsMoveableFlag(false)
{
  for (Seat& s : mySeats)
  {
    s.myOffset = KC_Vector3f(NoValue(), NoValue(), NoValue());
    s.myType = 0;
    s.myUnit = NO_SEAT_UNIT;
  }
}

bool ZAR_ControlPointContainer::Init(const Zek* aRecord)
{
  // The record counts slots from 1 and mySeats from 0: mySlot1 fills mySeats[0]. A missing
  // position puts the seat at the host's own origin.
  for (int i = 1; i <= NUM_SEATS; ++i)
  {
    char locPos[32], locType[32];
    snprintf(locPos, sizeof(locPos), "mySlot%d.myPos", i);
    snprintf(locType, sizeof(locType), "mySlot%d.myType", i);
    Seat& s = mySeats[i - 1];
    const Zek* locVector = aRecord ? aRecord->GetMember(locPos, 0) : nullptr;
    s.myOffset = locVector ? KC_Vector3f(locVector->GetMemberValueFloat("myX", 0), locVector->GetMemberValueFloat("myY", 0),
                                         locVector->GetMemberValueFloat("myZ", 0))
                           : KC_Vector3f(0.0f, 0.0f, 0.0f);
    const char* locText = aRecord && aRecord->GetMember(locType, 0) ? aRecord->GetMemberValue(locType, 0) : nullptr;
    s.myType = KC_Adler32Hash(locText ? locText : "");
    s.myUnit = NO_SEAT_UNIT;
  }
  // The record's value is raised by one: 2 becomes 3, and a missing value becomes 1. A unit whose
  // containable type is 0 therefore matches no position with a missing or non-negative value.
  myContainerType =
    1 + (aRecord && aRecord->GetMember("myCPC_ContainerType", 0) ? aRecord->GetMemberValueInt("myCPC_ContainerType", 0)
                                                                  : 0);
  myIsMoveableFlag =
    aRecord && aRecord->GetMember("myIsMoveableFlag", 0) && aRecord->GetMemberValueInt("myIsMoveableFlag", 0) != 0;
  return true;
}

void ZAR_ControlPointContainer::FreeStaleSeats()
{
  ZAR_UnitContainer* locUnits = Units();
  for (Seat& s : mySeats)
  {
    if (s.myUnit == NO_SEAT_UNIT)
      continue;
    // The id alone is not enough: a unit may still exist and have got out, so the carried relation
    // with this host is asked too. Without a unit container every seat is emptied.
    const ZAR_Unit* u = locUnits ? locUnits->GetUnit(s.myUnit) : nullptr;
    if (!u || !locUnits->GetRelations().HasRelation(KIND_CARRIED, myHost, u))
      s.myUnit = NO_SEAT_UNIT;
  }
}

bool ZAR_ControlPointContainer::CanLoad(const ZAR_Unit* aUnit) const
{
  return aUnit && aUnit->GetCPCContainableType() == myContainerType;
}

bool ZAR_ControlPointContainer::IsClosed() const
{
  // A fixed position takes nobody more once someone is carried, while a moveable one never closes
  // here and leaves the limit to the capacity.
  if (myIsMoveableFlag)
    return false;
  ZAR_UnitRelation* locRelations = Relations();
  return locRelations && locRelations->HasRelation(KIND_CARRIED, myHost, nullptr);
}

bool ZAR_ControlPointContainer::CloseEnoughToEnter(ZAR_Unit* aUnit)
{
  // The base call does the boarding, so a refusal must return before any seat is touched.
  if (!ZAR_Container::CloseEnoughToEnter(aUnit))
    return false;
  FreeStaleSeats();
  int locLastEmpty = -1;
  for (int i = 0; i < NUM_SEATS; ++i)
  {
    if (mySeats[i].myUnit != NO_SEAT_UNIT)
      continue;
    // Remembers the last empty seat as a fallback. With seats 0, 3 and 5 empty and none of the
    // preferred type, the unit gets seat 5; if seat 3 matches, the loop ends there.
    locLastEmpty = i;
    if (mySeats[i].myType == aUnit->GetPrefferedCPCSlotType())
    {
      mySeats[i].myUnit = aUnit->GetId();
      return true;
    }
  }
  if (locLastEmpty >= 0)
    mySeats[locLastEmpty].myUnit = aUnit->GetId();
  // The unit is already aboard by now, so the answer is true even if no seat was empty.
  return true;
}

void ZAR_ControlPointContainer::SyncPassengers()
{
  // Must come before the placing, or a unit that has just got out would be pulled back to its old
  // seat.
  FreeStaleSeats();
  ZAR_UnitContainer* locUnits = Units();
  if (!locUnits)
    return;
  for (const Seat& s : mySeats)
  {
    ZAR_Unit* u = s.myUnit != NO_SEAT_UNIT ? locUnits->GetUnit(s.myUnit) : nullptr;
    if (!u)
      continue;
    const float h = myHost->GetBodyHeading();
    const float c = std::cos(h), n = std::sin(h);
    const KC_Vector3f& o = s.myOffset;
    // Turns the offset about the vertical axis by the host's heading. With a heading of a quarter
    // turn, an offset of 2 along z becomes 2 along x; the height is not turned.
    const KC_Vector3f locAt = myHost->GetPosition() + KC_Vector3f(o.x * c + o.z * n, o.y, -o.x * n + o.z * c);
    (void)u->SetFrame(locAt, h, h, u->GetLookPitch(), u->GetBank());
  }
}

bool ZAR_ControlPointContainer::ParasiteUpdate()
{
  // When the base update returns false, the passengers are not touched any more.
  if (!ZAR_Container::ParasiteUpdate())
    return false;
  ZAR_UnitRelation* locRelations = Relations();
  if (locRelations && locRelations->HasRelation(KIND_CARRIED, myHost, nullptr))
    SyncPassengers();
  return true;
}

void ZAR_ControlPointContainer::SetPassengerInside(ZAR_Unit* aUnit, bool anExitingFlag)
{
  // Passengers stay in sight unless the position hides them (it is made
  // with the flag cleared).
  if (myHidePassengersFlag)
    aUnit->SetLosDisabled(!anExitingFlag);
}

// The weapon slot is the passenger's place in the carried list plus one, so the third carried unit
// works slot 3 whatever its seat. True means that such a weapon exists, not that it accepted the
// target; false means no such passenger, weapon group or slot.
bool ZAR_ControlPointContainer::SeatAttackPosition(ZAR_Unit* aPassenger, const KC_Vector3f& aPosition)
{
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_MultipleShooter* g = GroupOf(myHost);
  for (int i = 0; i < locPassengers.Count(); ++i)
    if (locPassengers[i] == aPassenger && g)
      if (ZAR_Shooter* s = g->FindPrimaryBySlot(i + 1))
      {
        (void)s->SetTarget(aPosition, false, true, false, nullptr);
        return true;
      }
  return false;
}

bool ZAR_ControlPointContainer::SeatAttackUnit(ZAR_Unit* aPassenger, const ZAR_Unit* aTarget)
{
  if (!aTarget)
    return false;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_MultipleShooter* g = GroupOf(myHost);
  for (int i = 0; i < locPassengers.Count(); ++i)
    if (locPassengers[i] == aPassenger && g)
      if (ZAR_Shooter* s = g->FindPrimaryBySlot(i + 1))
      {
        (void)s->SetTarget(aTarget->GetId(), false, true, false, nullptr);
        return true;
      }
  return false;
}

bool ZAR_ControlPointContainer::AllSeatsAttackPosition(const KC_Vector3f& aPosition)
{
  float locMinRange = 10000000.0f;
  bool locAccepted = false, locOutOfRange = false;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_MultipleShooter* g = GroupOf(myHost);
  for (int i = 0; i < locPassengers.Count(); ++i)
  {
    ZAR_Shooter* s = g ? g->FindPrimaryBySlot(i + 1) : nullptr;
    // Without a host weapon for this number the passenger's own primary shooter is used, which the
    // single seat orders don't do.
    if (!s)
      if (ZAR_MultipleShooter* p = GroupOf(locPassengers[i]))
        s = p->GetPrimaryShooter();
    if (!s)
      continue;
    // Range is asked only after a refusal, so a weapon that refuses for another reason doesn't
    // make the host drive. One acceptance keeps the host in place, even if two others are out of
    // range.
    if (s->SetTarget(aPosition, true, false, false, nullptr))
      locAccepted = true;
    else if (!s->IsInRange(aPosition))
    {
      locOutOfRange = true;
      locMinRange = std::min(locMinRange, s->GetMaxRange());
    }
  }
  // The host closes in (movers take no range yet: it drives to the point).
  if (locOutOfRange && !locAccepted && myHost->HasMover())
    (void)myHost->SimplifiedMoveToPosition(aPosition, 0.0f, 0.0f, 0, -1, false);
  return true;
}

bool ZAR_ControlPointContainer::AllSeatsAttackUnit(const ZAR_Unit* aTarget)
{
  // No target counts as handled here, whereas SeatAttackUnit answers false. The host doesn't close
  // in for a unit target.
  if (!aTarget)
    return true;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_MultipleShooter* g = GroupOf(myHost);
  for (int i = 0; i < locPassengers.Count(); ++i)
  {
    ZAR_Shooter* s = g ? g->FindPrimaryBySlot(i + 1) : nullptr;
    if (!s)
      if (ZAR_MultipleShooter* p = GroupOf(locPassengers[i]))
        s = p->GetPrimaryShooter();
    if (s)
      (void)s->SetTarget(aTarget->GetId(), true, false, false, nullptr);
  }
  return true;
}

bool ZAR_ControlPointContainer::SeatAttackUnits(ZAR_Unit* aPassenger, const uint16_t* someAgentIds, int aCount,
                                                bool aForceFireFlag)
{
  if (!someAgentIds || aCount <= 0)
    return false;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_MultipleShooter* g = GroupOf(myHost);
  for (int i = 0; i < locPassengers.Count(); ++i)
    if (locPassengers[i] == aPassenger && g)
      if (ZAR_Shooter* s = g->FindPrimaryBySlot(i + 1))
      {
        (void)s->SetTarget(someAgentIds, aCount, false, false, false, aForceFireFlag);
        return true;
      }
  return false;
}

bool ZAR_ControlPointContainer::AllSeatsAttackUnits(const uint16_t* someAgentIds, int aCount, bool aForceFireFlag)
{
  if (!someAgentIds || aCount <= 0)
    return true;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_MultipleShooter* g = GroupOf(myHost);
  for (int i = 0; i < locPassengers.Count(); ++i)
  {
    ZAR_Shooter* s = g ? g->FindPrimaryBySlot(i + 1) : nullptr;
    if (!s)
      if (ZAR_MultipleShooter* p = GroupOf(locPassengers[i]))
        s = p->GetPrimaryShooter();
    if (s)
      (void)s->SetTarget(someAgentIds, aCount, true, false, false, aForceFireFlag);
  }
  return true;
}

bool ZAR_ControlPointContainer::SetPassengersFireBehaviour(int aBehaviour)
{
  bool locResult = true;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  for (ZAR_Unit* u : locPassengers)
    if (u->GetFireBehaviour() != aBehaviour)
    {
      // The behaviour is read back after setting, since a unit may not take it. One such unit
      // makes the result false, but the rest are still set; an empty position gives true.
      u->SetHoldFire(aBehaviour);
      locResult = locResult && u->GetFireBehaviour() == aBehaviour;
    }
  return locResult;
}

void ZAR_ControlPointContainer::StopPassengers()
{
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  for (ZAR_Unit* u : locPassengers)
    u->Stop();
}
