/*
 * Lets a host unit carry a squad. Who is where is kept in unit relations, not in a passenger list:
 * KIND_APPROACH for units on their way, KIND_CARRIED for those inside, KIND_LEAVING for those
 * dropping down a spline. LoadSquad starts an approach, ParasiteUpdate drives it through
 * TestLoadTargets, and CloseEnoughToEnter completes each entry. Unload and UnloadAll find exits
 * and hand units to SetPassengerInside, while CancelLoading puts a half-loaded squad back outside.
 * Door slots and boarding positions are the container's own records and must be kept in step with
 * the relations.
 */
#include "zar_container.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syco_slotfile.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitrelation.h"
#include "zar_botplayers.h"
#include "zavg_python.h"
#include "zavo_splinepath.h"
#include "zek.h"

#include <cmath>

SYCO_DEFINE_PERSISTENT(ZAR_Container)

namespace
{
  const float locPi = 3.1415927f;

  float Now()
  {
    return KI_Time::ourCurrentTime;
  }

  float DistanceXZ(const KC_Vector3f& a, const KC_Vector3f& b)
  {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }

  // (x, z) turned by the heading (0 along +z, growing towards +x).
  KC_Vector3f Turn(const KC_Vector3f& v, float aHeading)
  {
    // At a heading of pi/2 the vector (0, 0, 1) becomes (1, 0, 0); the height is left alone.
    const float c = std::cos(aHeading), s = std::sin(aHeading);
    return KC_Vector3f(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
  }

  float GroundY(float x, float z, float aFallback)
  {
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    // Without a map the caller's own height is used.
    return locMap ? locMap->GetY(x, z) : aFallback;
  }

  const char* ReadText(const Zek* aRecord, const char* aName)
  {
    const char* locText = aRecord && aRecord->GetMember(aName, 0) ? aRecord->GetMemberValue(aName, 0) : nullptr;
    // An empty text counts as missing, so an empty file name in the record means that no file is
    // loaded.
    return locText && *locText ? locText : nullptr;
  }

  float ReadFloat(const Zek* aRecord, const char* aName)
  {
    return aRecord && aRecord->GetMember(aName, 0) ? aRecord->GetMemberValueFloat(aName, 0) : 0.0f;
  }

  int ReadInt(const Zek* aRecord, const char* aName)
  {
    return aRecord && aRecord->GetMember(aName, 0) ? aRecord->GetMemberValueInt(aName, 0) : 0;
  }
}

// Missing members read as 0 or null, and the constructor turns some of those zeros into defaults.
ZAR_Container::Settings ZAR_Container::ReadSettings(const Zek* aRecord)
{
  Settings s;
  s.myCapacity = ReadInt(aRecord, "myCapacity");
  s.myClaimableFlag = ReadInt(aRecord, "myClaimableFlag") != 0;
  // Shifted up by one to match the numbering of GetContainableType: a record value of 2 accepts
  // units of type 3, and a missing value accepts type 1.
  s.myContainerType = ReadInt(aRecord, "myContainerType") + 1;
  s.myHidePassengersFlag = ReadInt(aRecord, "myHidePassengersFlag") != 0;
  s.mySlotFile = ReadText(aRecord, "mySlotFile");
  s.mySplinePathFile = ReadText(aRecord, "mySplinePathFile");
  s.mySplineMaxTime = ReadFloat(aRecord, "mySplineMaxTime");
  s.myWaitTime = ReadFloat(aRecord, "myWaitTime");
  s.myFollowDistance = ReadFloat(aRecord, "myFollowDistance");
  s.myStopDistance = ReadFloat(aRecord, "myStopDistance");
  s.myForceLoadDistance = ReadFloat(aRecord, "myForceLoadDistance");
  return s;
}

// A zero setting counts as not given: the wait time becomes 100, the follow distance 70 and the
// stop distance 20. The force load distance has no default and stays 0.
ZAR_Container::ZAR_Container(ZAR_Unit* aHost, uint32_t aKey, ZAR_PlayerContainer* somePlayers,
                             const Settings& someSettings)
  : ZAR_UnitParasite(aHost),
    SYCO_Persistent<ZAR_Container>(aKey),
    myBoardingPositions(6, 1),
    myHidePassengersFlag(someSettings.myHidePassengersFlag),
    myPlayers(somePlayers),
    myCapacity(someSettings.myCapacity),
    myClaimableFlag(someSettings.myClaimableFlag),
    myGameOwner(aHost ? aHost->GetOwner() : nullptr),
    myContainerType(someSettings.myContainerType),
    mySlotFile(nullptr),
    mySplinePath(nullptr),
    mySplineMaxTime(someSettings.mySplineMaxTime),
    myLoadingFlag(false),
    myWaitTime(someSettings.myWaitTime != 0.0f ? someSettings.myWaitTime : 100.0f),
    myFollowDistance(someSettings.myFollowDistance != 0.0f ? someSettings.myFollowDistance : 70.0f),
    myStopDistance(someSettings.myStopDistance != 0.0f ? someSettings.myStopDistance : 20.0f),
    myForceLoadDistance(someSettings.myForceLoadDistance),
    myLoadingDeadline(0.0f),
    myFollowStartDistance(0.0f),
    myFollowersOrderedFlag(false),
    myAlliedLoadFlag(false)
{
  // -1 marks a free slot. This has to come before LoadMembers, which may put saved unit ids into
  // the table.
  for (int32_t& locSlot : myUnitSlotDoorMapping)
    locSlot = -1;
  if (someSettings.mySlotFile)
  {
    // The slot file must offer a door for each passenger, and the capacity must fit the fixed
    // table: a capacity of 5 needs at least 5 doors. A file that fails is dropped, and the
    // container then works as if it had none, with exits placed around the host.
    mySlotFile = SYCO_SlotFile::Create(someSettings.mySlotFile);
    if (!mySlotFile)
      KC_ERROR("ZAR_Container::ZAR_Container(): Failed to load slot file %s", someSettings.mySlotFile);
    else if (mySlotFile->GetNumDoors() < myCapacity || myCapacity > NUM_DOOR_SLOTS)
    {
      KC_ERROR("ZAR_Container::ZAR_Container(): Illegal slot file: %s", someSettings.mySlotFile);
      delete mySlotFile;
      mySlotFile = nullptr;
    }
  }
  if (someSettings.mySplinePathFile)
  {
    // A missing path is only logged; units then leave without the timed drop.
    mySplinePath = ZAVO_SplinePath::Create(someSettings.mySplinePathFile);
    if (!mySplinePath)
      KC_ERROR("Failed to load spline path file %s", someSettings.mySplinePathFile);
    else
      mySplinePath->SetDuration(mySplineMaxTime);
  }
  AddPointerMember("myGameOwner", myGameOwner);
  AddMemoryMember("myUnitSlotDoorMapping", myUnitSlotDoorMapping, sizeof(myUnitSlotDoorMapping));
  LoadMembers();
}

ZAR_Container::~ZAR_Container()
{
  // Both objects are owned here, and either may be null.
  delete mySplinePath;
  delete mySlotFile;
}

ZAR_UnitContainer* ZAR_Container::Units() const
{
  // Looked up on each call, not cached. Null means there is no player container, game or unit
  // container, and callers then refuse or do nothing.
  ZAR_Game* locGame = myPlayers ? myPlayers->GetGame() : nullptr;
  return locGame ? locGame->GetUnits() : nullptr;
}

ZAR_UnitRelation* ZAR_Container::Relations() const
{
  ZAR_UnitContainer* locUnits = Units();
  return locUnits ? &locUnits->GetRelations() : nullptr;
}

void ZAR_Container::GetPassengers(KC_GrowingArray<ZAR_Unit*>& anOut) const
{
  ZAR_UnitRelation* locRelations = Relations();
  if (!locRelations)
    return;
  // Appends to anOut without clearing it. The order of the relations decides each passenger's
  // index, which FindExitPosition turns into an angle.
  for (ZAR_UnitRelationIterator it(*locRelations, KIND_CARRIED, myHost, nullptr); !it.IsDone(); it.Next())
    if (ZAR_Unit* u = it.CurrentUnit())
      anOut.Add(u);
}

bool ZAR_Container::IsFull() const
{
  ZAR_UnitRelation* locRelations = Relations();
  // Counts relations, so a unit takes up room from the moment its KIND_CARRIED relation exists.
  // Without relations the answer is false.
  return locRelations && locRelations->CountRelations(KIND_CARRIED, myHost, nullptr) >= myCapacity;
}

bool ZAR_Container::Passable(const ZAR_Unit* aUnit, const KC_Vector3f& aPoint) const
{
  // A unit without a mover is not bound to passable ground, so any point will do.
  if (!aUnit->HasMover())
    return true;
  ZAR_UnitContainer* locUnits = Units();
  return !locUnits || locUnits->IsPositionPassableForType(aPoint, aUnit->GetType());
}

// ---- The base answers of the crewed-position operations ----------------------------------

bool ZAR_Container::SeatAttackPosition(ZAR_Unit*, const KC_Vector3f&)
{
  // None of the seven operations in this section looks at its arguments or changes anything; false
  // means that the order was not taken.
  return false;
}

bool ZAR_Container::SeatAttackUnit(ZAR_Unit*, const ZAR_Unit*)
{
  return false;
}

bool ZAR_Container::SeatAttackUnits(ZAR_Unit*, const uint16_t*, int, bool)
{
  return false;
}

bool ZAR_Container::AllSeatsAttackUnits(const uint16_t*, int, bool)
{
  return false;
}

bool ZAR_Container::SetPassengersFireBehaviour(int)
{
  return false;
}

bool ZAR_Container::AllSeatsAttackPosition(const KC_Vector3f&)
{
  return false;
}

bool ZAR_Container::AllSeatsAttackUnit(const ZAR_Unit*)
{
  return false;
}

// ---- Boarding ------------------------------------------------------------------------------

bool ZAR_Container::CanLoad(const ZAR_Unit* aUnit) const
{
  ZAR_UnitContainer* locUnits = Units();
  if (!aUnit || !locUnits || aUnit->GetContainableType() != myContainerType)
    return false;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  // One squad at a time: the first passenger's squad stands for all of them.
  if (locPassengers.Count() > 0 && locPassengers[0]->GetSquadId() != aUnit->GetSquadId())
    return false;
  ZAR_UnitContainer::UnitList locSquad(6, 2);
  locUnits->GetUnitsOfSquad(aUnit->GetSquadId(), locSquad);
  for (ZAR_Unit* locMate : locSquad)
  {
    // A squad is not split between carriers: if one mate already sits in another transport, the
    // whole squad is refused. Mates already in this host do not count against it.
    const ZAR_Unit* locCarrier = locUnits->GetRelations().GetOther(KIND_CARRIED, nullptr, locMate);
    if (locCarrier && locCarrier != myHost)
      return false;
  }
  return true;
}

void ZAR_Container::UpdateClaimedOwner()
{
  if (!myClaimableFlag)
    return;
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  // A claimable host belongs to the owner of its first passenger and to nobody when it is empty.
  // SetOwner is called only on a change, since this runs on each update.
  ZAR_Player* locOwner = locPassengers.Count() > 0 ? locPassengers[0]->GetOwner() : nullptr;
  if (locOwner != myHost->GetOwner())
    myHost->SetOwner(locOwner);
}

int ZAR_Container::TakeDoorSlot(const ZAR_Unit* aUnit)
{
  // The lowest free door is taken and the unit's id is written into it. The slot number is also
  // the door's index in the slot file.
  for (int i = 0; i < myCapacity && i < NUM_DOOR_SLOTS; ++i)
    if (myUnitSlotDoorMapping[i] < 0)
    {
      myUnitSlotDoorMapping[i] = aUnit->GetId();
      return i;
    }
  return -1;
}

void ZAR_Container::FreeSlot(const ZAR_Unit* aUnit)
{
  // Without a slot file no slots are handed out, so there is nothing to free.
  if (!mySlotFile || !aUnit)
    return;
  for (int32_t& locSlot : myUnitSlotDoorMapping)
    if (locSlot == (int32_t)aUnit->GetId())
      locSlot = -1;
}

KC_Vector3f ZAR_Container::DoorOffset(int aSlot) const
{
  // An unknown slot gives a zero offset, which puts the exit at the host's own position.
  if (!mySlotFile || aSlot < 0 || aSlot >= mySlotFile->GetNumDoors())
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  const float* v = mySlotFile->GetDoor(aSlot).myValues;
  // Door positions are stored relative to the host, so they have to turn with its body.
  return Turn(KC_Vector3f(v[0], v[1], v[2]), myHost->GetBodyHeading());
}

void ZAR_Container::SetPassengerHidden(ZAR_Unit* aUnit, bool aHiddenFlag)
{
  // The two settings change together: boarding passes true, while leaving and CancelLoading pass
  // false.
  aUnit->PushExclude(aHiddenFlag);
  aUnit->SetLosDisabled(aHiddenFlag);
}

void ZAR_Container::SetPassengerInside(ZAR_Unit* aUnit, bool anExitingFlag)
{
  // The flag means leaving: false takes the unit in, true lets it out.
  if (!anExitingFlag)
  {
    aUnit->Stop();
    SetPassengerHidden(aUnit, true);
    // Running out of doors is only logged; the unit stays aboard and later leaves with a zero door
    // offset.
    if (mySlotFile && TakeDoorSlot(aUnit) < 0)
      KC_ERROR("ZAR_Container::SetPassengerInside(): no free door slot for unit %d", (int)aUnit->GetId());
    return;
  }
  KC_Vector3f locOffset(0.0f, 0.0f, 0.0f);
  if (mySlotFile)
  {
    int locSlot = -1;
    for (int i = 0; i < NUM_DOOR_SLOTS; ++i)
      if (myUnitSlotDoorMapping[i] == (int32_t)aUnit->GetId())
        locSlot = i;
    // The offset must be read before FreeSlot clears the entry that ties the unit to its door.
    locOffset = DoorOffset(locSlot);
    FreeSlot(aUnit);
  }
  if (mySplinePath)
  {
    // The unit comes first in this relation and the host second, the reverse of KIND_CARRIED and
    // KIND_APPROACH. EndFinishedDrops removes it once the drop is over.
    if (ZAR_UnitRelation* locRelations = Relations())
      locRelations->CreateRelation(KIND_LEAVING, aUnit, myHost);
  }
  // Only the spline gives the drop a clock; the doors just set it down at
  // its slot's offset.
  if (mySlotFile || mySplinePath)
    (void)aUnit->StartHoverDown(mySplineMaxTime, mySplinePath != nullptr, locOffset);
  SetPassengerHidden(aUnit, false);
  ZAVG_Python::CallScriptedEvent("OnUnitExitContainer", "ii", (int)aUnit->GetId(), (int)myHost->GetId());
}

bool ZAR_Container::CloseEnoughToEnter(ZAR_Unit* aUnit)
{
  ZAR_UnitRelation* locRelations = Relations();
  if (!aUnit || !locRelations)
    return false;
  // Reaching this with a full host is logged as an error, so callers that expect it check IsFull
  // first.
  if (IsFull())
  {
    KC_ERROR("ZAR_Container::CloseEnoughToEnter(): unit %d refused, transport %d is full", (int)aUnit->GetId(),
             (int)myHost->GetId());
    return false;
  }
  aUnit->ClearOrders();
  // The relation must exist before UpdateClaimedOwner, which finds the new owner through the
  // passengers.
  locRelations->CreateRelation(KIND_CARRIED, myHost, aUnit);
  SetPassengerInside(aUnit, false);
  UpdateClaimedOwner();
  ZAVG_Python::CallScriptedEvent("OnUnitEnterContainer", "ii", (int)aUnit->GetId(), (int)myHost->GetId());
  // A carried unit may no longer be held in a formation, as its place now follows the host.
  if (ZAR_Game* locGame = aUnit->GetGame())
    locGame->GetFormationKeepers().RemoveUnit(aUnit->GetId());
  return true;
}

bool ZAR_Container::BoardIfFree(ZAR_Unit* aUnit)
{
  if (!aUnit || IsFull())
    return false;
  // Remembered so that CancelLoading has a place outside to put a passenger back.
  myBoardingPositions.Add(aUnit->GetPosition());
  return CloseEnoughToEnter(aUnit);
}

void ZAR_Container::SyncPassengers()
{
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  const float h = myHost->GetBodyHeading();
  // Passengers take the host's position and heading but keep their own look pitch and bank.
  for (ZAR_Unit* u : locPassengers)
    (void)u->SetFrame(myHost->GetPosition(), h, h, u->GetLookPitch(), u->GetBank());
}

// ---- Loading -----------------------------------------------------------------------------

void ZAR_Container::StopFollowers()
{
  ZAR_UnitRelation* locRelations = Relations();
  if (!locRelations)
    return;
  // Units are found through KIND_APPROACH, so this must run before those relations are removed.
  // The relations themselves are left as they are.
  for (ZAR_UnitRelationIterator it(*locRelations, KIND_APPROACH, myHost, nullptr); !it.IsDone(); it.Next())
    if (ZAR_Unit* u = it.CurrentUnit())
      if (u->HasMover() && u->GetMoveOrder().myActiveFlag)
        u->Stop();
}

bool ZAR_Container::LoadSquad(int aSquadId, bool anInstantFlag)
{
  ZAR_UnitContainer* locUnits = Units();
  ZAR_UnitRelation* locRelations = Relations();
  if (!locUnits || !locRelations || IsFull() || locRelations->HasRelation(KIND_LEAVING, myHost, nullptr) ||
      locRelations->HasRelation(KIND_CARRIED, myHost, nullptr))
    return false;
  ZAR_UnitContainer::UnitList locSquad(6, 2);
  locUnits->GetUnitsOfSquad(aSquadId, locSquad);
  if (anInstantFlag)
  {
    // An instant load skips the CanLoad checks and the approach. Once the host is full, the rest
    // of the squad stays outside.
    for (ZAR_Unit* u : locSquad)
      if (!IsFull())
        (void)CloseEnoughToEnter(u);
    return true;
  }
  // An earlier approach is wound up first: followers are halted while their relations still exist,
  // then the relations and the boarding positions go. The host also gives up its own approach to
  // another container.
  if (myFollowersOrderedFlag)
    CancelLoading();
  StopFollowers();
  locRelations->RemoveRelations(KIND_APPROACH, myHost, nullptr);
  locRelations->RemoveRelations(KIND_APPROACH, nullptr, myHost);
  myBoardingPositions.RemoveAll();
  if (locSquad.Count() == 0)
    return false;
  bool locAllied = false;
  for (ZAR_Unit* u : locSquad)
  {
    // A single unsuitable unit refuses the whole squad, before any new relation is made.
    if (!CanLoad(u))
      return false;
    if (u->GetOwner() != myHost->GetOwner())
      locAllied = true;
  }
  if (locAllied)
    myAlliedLoadFlag = true;
  // TestLoadTargets gives up after this time: ordered at 50 with the default wait of 100, loading
  // is cancelled once the clock passes 150.
  myLoadingDeadline = Now() + myWaitTime;
  // When one unit belongs to another owner, no meeting point is sought and the host gets no move
  // order; the whole squad follows the host instead.
  if (locAllied)
  {
    for (ZAR_Unit* u : locSquad)
    {
      if (!locRelations->HasRelation(KIND_APPROACH, myHost, u))
        locRelations->CreateRelation(KIND_APPROACH, myHost, u);
      u->FollowUnit(myHost->GetId(), 4.0f);
    }
    return true;
  }
  ZAR_Unit* locFirst = locSquad[0];
  // A moving squad is met where it was heading, a standing one where it is. The order is read
  // before Stop is called on the unit.
  const KC_Vector3f locTarget =
    locFirst->GetMoveOrder().myActiveFlag ? locFirst->GetMoveOrder().myPosition : locFirst->GetPosition();
  if (locFirst->HasMover())
    locFirst->Stop();
  KC_Vector3f locMeeting = locTarget;
  float r = 0.0f, a = 0.0f;
  int locSteps = 0;
  // Walks a spiral outwards until both the host and the first unit can stand on the point. Each
  // step adds 1 to the radius and 0.3 radians to the angle, so step 1 tries about (0.96, 0.30)
  // from the target. The step limit keeps the loop finite when no such point exists.
  while (!(Passable(myHost, locMeeting) && Passable(locFirst, locMeeting)))
  {
    if (++locSteps > 2000)
    {
      KC_ERROR("ZAR_Container::LoadSquad(): no meeting point near (%f %f)", locTarget.x, locTarget.z);
      return false;
    }
    r += 1.0f;
    a += 0.3f;
    locMeeting = KC_Vector3f(locTarget.x + r * std::cos(a), locTarget.y, locTarget.z + r * std::sin(a));
  }
  // With a shifted meeting point the squad must start walking from further away than the shift:
  // after 5 steps the points lie 5 apart and the distance becomes 15. With no shift the follow
  // distance from the settings is used.
  myFollowStartDistance = locSteps > 0 ? DistanceXZ(locTarget, locMeeting) + 10.0f : myFollowDistance;
  if (myHost->HasMover() && Passable(myHost, locMeeting) &&
      myHost->SimplifiedMoveToPosition(locMeeting, 100.0f, 0.0f, 0, -1, false))
  {
    for (ZAR_Unit* u : locSquad)
    {
      // The approach relations are made only once the host has accepted its move order, so a
      // failed order leaves no approach for TestLoadTargets to work on.
      locRelations->CreateRelation(KIND_APPROACH, myHost, u);
      u->ClearOrders();
      if (u->HasMover())
        u->Stop();
    }
    if (SYCO_IPlayer* locOwner = myHost->GetOwnerInterface())
      locOwner->ContainerWillLoad(myHost->GetId(), aSquadId, locMeeting);
    return true;
  }
  for (ZAR_Unit* u : locSquad)
    if (u->HasMover())
      u->Stop();
  return false;
}

bool ZAR_Container::OrderFollowers()
{
  // The caller has already checked that relations exist; the pointer is used without a further
  // test.
  ZAR_UnitRelation* locRelations = Relations();
  myFollowersOrderedFlag = true;
  for (ZAR_UnitRelationIterator it(*locRelations, KIND_APPROACH, myHost, nullptr); !it.IsDone(); it.Next())
    if (ZAR_Unit* u = it.CurrentUnit())
    {
      u->ClearOrders();
      if (!u->HasMover())
      {
        // A unit without a mover cannot follow, so the round ends here. Clearing the flag lets a
        // later update try again, though units earlier in the order already have their follow
        // order.
        myFollowersOrderedFlag = false;
        return false;
      }
      u->FollowUnit(myHost->GetId(), 0.0f);
    }
  return true;
}

void ZAR_Container::TestLoadTargets(bool anAlliedFlag)
{
  ZAR_UnitRelation* locRelations = Relations();
  if (!locRelations)
    return;
  // With nobody left on the way, the loading is over and its leftovers are cleared. The flag check
  // keeps this from wiping the positions on each idle update.
  if (!locRelations->HasRelation(KIND_APPROACH, myHost, nullptr))
  {
    if (myLoadingFlag || myFollowersOrderedFlag)
    {
      myLoadingFlag = false;
      myFollowersOrderedFlag = false;
      myBoardingPositions.RemoveAll();
    }
    return;
  }
  const float locHostRadius = myHost->GetRadius();
  // The approaching units in relation order, taken before any leaves.
  KC_GrowingArray<ZAR_Unit*> locApproaching(4, 4);
  for (ZAR_UnitRelationIterator it(*locRelations, KIND_APPROACH, myHost, nullptr); !it.IsDone(); it.Next())
    if (ZAR_Unit* u = it.CurrentUnit())
      locApproaching.Add(u);
  // The host has driven off while units were still boarding. Those close by are pulled in at once;
  // the first one out of reach cancels the whole loading, including those already aboard.
  if (myLoadingFlag && myHost->IsMoving() && !IsFull())
  {
    for (ZAR_Unit* u : locApproaching)
    {
      // With radii 5 and 1 and a force load distance of 0, a unit is pulled in when it is less
      // than 9 away.
      if (DistanceXZ(u->GetPosition(), myHost->GetPosition()) <
          locHostRadius + u->GetRadius() + myForceLoadDistance + 3.0f)
      {
        if (IsFull())
          break;
        locRelations->RemoveRelations(KIND_APPROACH, myHost, u);
        myBoardingPositions.Add(u->GetPosition());
        (void)CloseEnoughToEnter(u);
      }
      else
      {
        CancelLoading();
        break;
      }
    }
    myLoadingFlag = false;
    myFollowersOrderedFlag = false;
    return;
  }
  // Checked after the case above, so a host that drives off in mid-loading settles it there even
  // past the deadline.
  if (Now() > myLoadingDeadline)
  {
    CancelLoading();
    return;
  }
  bool locOrderFollowers = false;
  for (ZAR_Unit* u : locApproaching)
  {
    const float d = DistanceXZ(u->GetPosition(), myHost->GetPosition());
    if (!anAlliedFlag)
    {
      // The squad waits until the host is within the start distance and is then ordered to follow,
      // once per loading.
      if (!myFollowersOrderedFlag && d < myFollowStartDistance)
        locOrderFollowers = true;
      // The host halts for its followers at 0.6 of the stop distance, which is 12 with the default
      // of 20. Entry needs a standing host, so without this halt nobody could board normally.
      if (myFollowersOrderedFlag && d < 0.6f * myStopDistance && myHost->IsMoving())
        myHost->Stop();
    }
    const float locReach = locHostRadius + u->GetRadius();
    // With radii 5 and 1 the unit must be less than 9 away on the ground and less than 26 in
    // height. The wide height limit lets a host above the ground pick up units below it.
    if (d < locReach + 3.0f && std::fabs(u->GetPosition().y - myHost->GetPosition().y) < locReach + 20.0f &&
        !myHost->IsMoving() && !IsFull())
    {
      if (anAlliedFlag)
        KC_DEBUG("ZAR_Container::TestLoadTargets(): close enough to enter!");
      // Removed before entry so that the unit is not both approaching and carried.
      locRelations->RemoveRelations(KIND_APPROACH, myHost, u);
      const KC_Vector3f locWhere = u->GetPosition();
      if (CloseEnoughToEnter(u))
      {
        myBoardingPositions.Add(locWhere);
        // The first unit to board switches loading on and calls the others in, even if none of
        // them has come within the start distance.
        if (!myLoadingFlag)
        {
          myLoadingFlag = true;
          if (!myFollowersOrderedFlag)
            locOrderFollowers = true;
        }
      }
    }
  }
  // Done once after the loop, since OrderFollowers gives orders to all the units still
  // approaching.
  if (locOrderFollowers && !myFollowersOrderedFlag)
    (void)OrderFollowers();
}

bool ZAR_Container::ParasiteUpdate()
{
  // A dead host does no more loading; its passengers are dealt with in OnHostZeroHealth.
  if (myHost->GetState() == ZAR_Unit::STATE_DEAD)
    return true;
  UpdateClaimedOwner();
  TestLoadTargets(myAlliedLoadFlag);
  // Runs after the boarding step, so a unit that got in during this update is already moved to the
  // host.
  SyncPassengers();
  EndFinishedDrops();
  return true;
}

void ZAR_Container::EndFinishedDrops()
{
  ZAR_UnitRelation* locRelations = Relations();
  const ZAR_Game* locGame = myHost->GetGame();
  if (!locRelations || !locGame)
    return;
  const float locNow = locGame->GetTime();
  // (A unit that goes takes its relations with it.)
  KC_GrowingArray<ZAR_Unit*> locLanded(4, 4);
  for (ZAR_UnitRelationIterator it(*locRelations, KIND_LEAVING, nullptr, myHost); !it.IsDone(); it.Next())
  {
    ZAR_Unit* u = it.CurrentUnit();
    // A drop ends when its landing time is reached or the unit is dead. The units are collected
    // first, so that no relation is removed while the iterator is running.
    if (u && (u->GetState() == ZAR_Unit::STATE_DEAD || locNow >= u->GetHoverDownEndTime()))
      locLanded.Add(u);
  }
  for (ZAR_Unit* u : locLanded)
    locRelations->RemoveRelations(KIND_LEAVING, u, myHost);
}

void ZAR_Container::CancelLoading()
{
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  ZAR_UnitRelation* locRelations = Relations();
  for (ZAR_Unit* u : locPassengers)
  {
    KC_Vector3f locWhere = myHost->GetPosition();
    // Each passenger uses up one remembered boarding position; when none is left, the unit comes
    // out at the host's own position.
    if (myBoardingPositions.Count() > 0)
    {
      locWhere = myBoardingPositions[0];
      myBoardingPositions.RemoveCyclicAtIndex(0);
    }
    (void)u->SetPosition(locWhere);
    // This is a way back, not an unload: the slot is freed and the unit shown directly, without a
    // drop and without the exit event.
    FreeSlot(u);
    SetPassengerHidden(u, false);
    u->Stop();
    if (locRelations)
      locRelations->RemoveRelations(KIND_CARRIED, myHost, u);
  }
  StopFollowers();
  myLoadingFlag = false;
  myFollowersOrderedFlag = false;
}

void ZAR_Container::CancelApproach()
{
  // Before the followers have their order there is nothing to cancel here, and the call does
  // nothing.
  if (myFollowersOrderedFlag)
    CancelLoading();
}

// ---- Unloading ---------------------------------------------------------------------------

bool ZAR_Container::FindExitPosition(int anIndex, ZAR_Unit* aPassenger, bool anAtDestinationFlag, KC_Vector3f& anOut)
{
  const float h = myHost->GetBodyHeading();
  // The base offset points to the host's -x side, far enough out to clear both radii: 5 and 1 give
  // 9.
  KC_Vector3f locOffset = Turn(KC_Vector3f(-(myHost->GetRadius() + aPassenger->GetRadius() + 3.0f), 0.0f, 0.0f), h);
  // Spreads passengers over half a circle. With a capacity of 4, a heading of 0 and the offset
  // (-9, 0, 0), index 0 stays there and index 2 turns by -pi/2 to (0, 0, -9).
  if (!mySlotFile && myCapacity > 0)
    locOffset = Turn(locOffset, -(locPi / (float)myCapacity * (float)anIndex));
  KC_Vector3f locBase = myHost->GetPosition();
  // For an unload at the destination the exit is worked out around the end of the host's move
  // order, if it has one.
  if (anAtDestinationFlag && myHost->GetMoveOrder().myActiveFlag)
    locBase = myHost->GetMoveOrder().myPosition;
  KC_Vector3f locPoint;
  if (mySlotFile)
  {
    int locSlot = -1;
    for (int i = 0; i < NUM_DOOR_SLOTS; ++i)
      if (myUnitSlotDoorMapping[i] == (int32_t)aPassenger->GetId())
        locSlot = i;
    // A door exit is fixed: no other point is searched for, and the final check may refuse it.
    locPoint = locBase + DoorOffset(locSlot);
  }
  else
  {
    locPoint = locBase + locOffset;
    if (aPassenger->HasMover() && !Passable(aPassenger, locPoint))
    {
      bool locFound = false;
      // Searches rings of radius 1, 3, 5, 7 and 9 around the blocked point, with 16 directions
      // each, and takes the first passable one, so nearer rings win. If none is found the point
      // stays as it was and the final check fails.
      for (int r = 1; r <= 9 && !locFound; r += 2)
        for (int k = 0; k < 16 && !locFound; ++k)
        {
          const float a = (float)k * locPi / 8.0f;
          const KC_Vector3f p(locPoint.x + (float)r * std::cos(a), locPoint.y, locPoint.z + (float)r * std::sin(a));
          if (Passable(aPassenger, p))
          {
            locPoint = p;
            locFound = true;
          }
        }
    }
  }
  locPoint.y = GroundY(locPoint.x, locPoint.z, locPoint.y);
  anOut = locPoint;
  return !aPassenger->HasMover() || Passable(aPassenger, locPoint);
}

bool ZAR_Container::Unload(ZAR_Unit* aUnit, bool anAtDestinationFlag)
{
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  int n = -1;
  // The index among the passengers is needed for the exit angle; a unit that is not aboard ends
  // the call with false.
  for (int i = 0; i < locPassengers.Count(); ++i)
    if (locPassengers[i] == aUnit)
      n = i;
  if (n < 0)
    return false;
  KC_Vector3f locExit;
  // Must come before SetPassengerInside, which frees the door slot that this call looks up.
  if (!FindExitPosition(n, aUnit, anAtDestinationFlag, locExit))
  {
    KC_ERROR("ZAR_Container::Unload(): failed to find good exitposition");
    return false;
  }
  // With doors or a spline the unit starts at the host's height, and the hover down takes it to
  // the ground.
  if (mySlotFile || mySplinePath)
    (void)aUnit->SetPosition(KC_Vector3f(locExit.x, myHost->GetPosition().y, locExit.z));
  else
    (void)aUnit->SetPosition(locExit);
  SetPassengerInside(aUnit, true);
  // Relations cannot be null here, because GetPassengers found the unit through them.
  Relations()->RemoveRelations(KIND_CARRIED, myHost, aUnit);
  return true;
}

bool ZAR_Container::UnloadAll(bool anAtDestinationFlag)
{
  ZAR_UnitRelation* locRelations = Relations();
  if (!locRelations)
    return false;
  locRelations->RemoveRelations(KIND_APPROACH, myHost, nullptr);
  myBoardingPositions.RemoveAll();
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  // A first pass over the whole squad, before anyone is let out: if one passenger has no exit, all
  // of them stay aboard. With doors or a spline the exits are also kept in myBoardingPositions for
  // use below.
  for (int i = 0; i < locPassengers.Count(); ++i)
  {
    KC_Vector3f locExit;
    if (!FindExitPosition(i, locPassengers[i], anAtDestinationFlag, locExit))
    {
      KC_ERROR("ZAR_Container::UnloadAll(): failed to find good exitposition");
      return false;
    }
    if (mySlotFile || mySplinePath)
      myBoardingPositions.Add(locExit);
  }
  // The list was copied before, so the indices, and with them the exit angles, do not shift as
  // relations are removed.
  for (int i = 0; i < locPassengers.Count(); ++i)
  {
    ZAR_Unit* u = locPassengers[i];
    KC_Vector3f locExit;
    // With doors or a spline the units start at the host itself, and the drop uses the door's
    // offset.
    if (mySlotFile || mySplinePath)
      locExit = myHost->GetPosition();
    else if (!FindExitPosition(i, u, anAtDestinationFlag, locExit))
    {
      KC_ERROR("ZAR_Container::UnloadAll(): failed to find good exitposition");
      return false;
    }
    (void)u->SetPosition(locExit);
    SetPassengerInside(u, true);
    locRelations->RemoveRelations(KIND_CARRIED, myHost, u);
  }
  // Down the spline the squad lands in one spot: the bots' formation
  // placement spreads it around the last exit position.
  ZAR_BotPlayers* locBots = myPlayers ? myPlayers->GetBotPlayers() : nullptr;
  const int locCount = locPassengers.Count();
  if (mySplinePath && locBots && locCount > 0 && locCount < ZAR_BotPlayers::MAX_FORMATION_UNITS &&
      myBoardingPositions.Count() == locCount)
  {
    KC_Vector3f locPositions[ZAR_BotPlayers::MAX_FORMATION_UNITS];
    int locPathTypes[ZAR_BotPlayers::MAX_FORMATION_UNITS];
    // The last passenger's path type stands for the whole squad.
    const int locPathType = locPassengers[locCount - 1]->GetMoverPathType();
    for (int i = 0; i < locCount; ++i)
    {
      // The count check above makes sure that there is one exit per passenger, so these indices
      // are valid.
      locPositions[i] = myBoardingPositions[i];
      locPathTypes[i] = locPathType;
    }
    if (locBots->PlaceFormation(locCount, myBoardingPositions[locCount - 1], 0.0f, 1.0f, locPositions, locPathTypes,
                                8.0f))
      for (int i = 0; i < locCount; ++i)
        myBoardingPositions[i] = locPositions[i];
  }
  return true;
}

void ZAR_Container::OnHostZeroHealth()
{
  KC_GrowingArray<ZAR_Unit*> locPassengers(4, 4);
  GetPassengers(locPassengers);
  // Passengers die with the host, and its killer gets the credit. The loop runs over a copy, as a
  // kill may change the relations.
  for (ZAR_Unit* u : locPassengers)
    if (u->GetState() != ZAR_Unit::STATE_DEAD)
      u->KillBy(myHost->GetKillerUnit(), myHost->GetKillerPlayer());
  // Those still on their way down the exit spline go with it.
  KC_GrowingArray<ZAR_Unit*> locLeaving(4, 4);
  if (ZAR_UnitRelation* locRelations = Relations())
    for (ZAR_UnitRelationIterator it(*locRelations, KIND_LEAVING, nullptr, myHost); !it.IsDone(); it.Next())
      if (ZAR_Unit* u = it.CurrentUnit())
        locLeaving.Add(u);
  for (ZAR_Unit* u : locLeaving)
    if (u->GetState() != ZAR_Unit::STATE_DEAD)
    {
      // Units in mid-drop were made visible on exit, so they are hidden again before they are
      // killed.
      SetPassengerHidden(u, true);
      u->KillBy(myHost->GetKillerUnit(), myHost->GetKillerPlayer());
    }
  UpdateClaimedOwner();
}

void ZAR_Container::ParasiteDebugDraw()
{
  ZAR_UnitRelation* locRelations = Relations();
  if (!locRelations)
    return;
  const KC_Vector3f locUp(0.0f, 5.0f, 0.0f);
  for (ZAR_UnitRelationIterator it(*locRelations, KIND_APPROACH, myHost, nullptr); !it.IsDone(); it.Next())
    if (const ZAR_Unit* u = it.CurrentUnit())
    {
      // Draws a bracket for each approaching unit: up from the host, across 5 units above the
      // ground points, and down to the unit.
      DebugLine(myHost->GetPosition(), myHost->GetPosition() + locUp, 0x88FFFF00u, 0x88FF8800u);
      DebugLine(myHost->GetPosition() + locUp, u->GetPosition() + locUp, 0x88FFFF00u, 0x88FF8800u);
      DebugLine(u->GetPosition(), u->GetPosition() + locUp, 0x88FFFF00u, 0x88FF8800u);
    }
}
