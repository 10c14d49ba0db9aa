/*
 * Keeps track of the units riding in a host and tells where, in which animation and at which
 * heading they sit. For a transport, the relation table decides who is aboard, while a separate
 * seat list, filled on entry and cleared on exit, only picks the exit a unit leaves through. The
 * control-point variant stores unit ids in typed slots and frees them lazily: a refresh on each
 * update and before each entry drops ids whose unit no longer reports this host as its transport.
 * Both variants exclude a unit on entry and lift that on exit, so the two calls must come in
 * pairs.
 */
#include "syp_container.h"

#include "kc_debug.h"
#include "kc_matrix44.h"
#include "kc_stringutils.h"
#include "syco_slotfile.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "syp_unitservices.h"
#include "zavp_unitfeedbackmanager.h"
#include "zek.h"

#include <cmath>
#include <cstdio>

namespace
{
  // Whether the host carries any unit (a transport relation with the host
  // first).
  bool locHoldsUnit(const SYP_Unit& aHost)
  {
    // Without the lookup hook the host counts as empty. Passing the host as the first unit asks
    // for units it carries, not for a carrier it rides in itself.
    return SYP_UnitServices::ourGetRelated &&
           SYP_UnitServices::ourGetRelated(aHost.GetUnitRelations(), SYP_Unit::RELATION_TRANSPORT, &aHost,
                                           nullptr) != nullptr;
  }
}

// ---- Transport container ---------------------------------------------------------------------

SYP_Container* SYP_Container::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  SYP_Container* locContainer = new SYP_Container(aHost);
  const int locCapacity = aDefinition->GetMemberValueInt("myCapacity", 2);
  // A negative capacity becomes 0 before the cast, since -1 as unsigned would be a huge number
  // that no slot file could satisfy.
  locContainer->myCapacity = locCapacity > 0 ? (unsigned)locCapacity : 0u;
  locContainer->myContainerType = aDefinition->GetMemberValueInt("myContainerType", 2) + 1;
  if (const char* locModel = aDefinition->GetMemberValue("mySplineModel", 2))
    locContainer->mySplineModel = locModel;
  locContainer->mySplineMaxTime = aDefinition->GetMemberValueFloat("mySplineMaxTime", 2);
  const char* locSlotPath = aDefinition->GetMemberValue("mySlotFile", 2);
  if (locSlotPath && *locSlotPath)
  {
    locContainer->mySlotFile = SYCO_SlotFile::Create(locSlotPath);
    if (!locContainer->mySlotFile)
      KC_ERROR("SYP_Container::SYP_Container(): Failed to load slot file %s", locSlotPath);
    else if ((unsigned)locContainer->mySlotFile->GetNumObjects() < locContainer->myCapacity)
    {
      KC_ERROR("SYP_Container::SYP_Container(): Illegal slot file: %s", locSlotPath);
      // A capacity of 6 with 4 objects in the file ends here, while 6 or more objects pass. The
      // pointer must be nulled after the delete, because the destructor deletes it again and the
      // exit code tests it.
      delete locContainer->mySlotFile;
      locContainer->mySlotFile = nullptr;
    }
    else
      locContainer->mySlotOccupants.assign(locContainer->myCapacity, nullptr);
  }
  return locContainer;
}

SYP_Container::~SYP_Container()
{
  delete mySlotFile;
}

bool SYP_Container::IsOccupied() const
{
  return locHoldsUnit(*myUnit);
}

const KC_GrowingArray<SYP_Unit*>& SYP_Container::CollectOccupants()
{
  // The reference handed out is to this member list, so another call also changes what an earlier
  // caller still holds. Transport relations with some other unit as the carrier are skipped.
  myCollected.RemoveAll();
  if (const SYP_UnitRelation* locRelations = myUnit->GetUnitRelations())
    for (int i = 0; i < locRelations->GetCount(SYP_UnitRelation::TYPE_TRANSPORT); ++i)
    {
      const SYP_UnitRelation::Relation* locRelation = locRelations->GetRelation(SYP_UnitRelation::TYPE_TRANSPORT, i);
      if (locRelation && locRelation->myFirstUnit == myUnit && locRelation->mySecondUnit)
        myCollected.Add(locRelation->mySecondUnit);
    }
  return myCollected;
}

int SYP_Container::FindOccupant(const SYP_Unit& aUnit) const
{
  // The seat list stays empty unless a slot file was accepted, so every unit then gives -1.
  for (size_t i = 0; i < mySlotOccupants.size(); ++i)
    if (mySlotOccupants[i] == &aUnit)
      return (int)i;
  return -1;
}

bool SYP_Container::CanContain(const SYP_Unit& aUnit) const
{
  if (aUnit.GetBuildingId() != -1 || locHoldsUnit(*myUnit))
    return false;
  return myContainerType == aUnit.GetContainableType();
}

void SYP_Container::GetSlotPosition(KC_Vector3f& anOut, int) const
{
  // A plain transport ignores the unit id: each occupant is placed at the host's own position.
  anOut = myUnit->GetPositionCopy();
}

void SYP_Container::GetSlotAnimation(int, KC_String& anOut) const
{
  anOut = "STND";
}

float SYP_Container::GetSlotHeadingOffset(int) const
{
  return 0.0f;
}

bool SYP_Container::IsSquadAllInside(const SYP_Unit& aUnit) const
{
  const SYP_PredefinedSquad* locSquad = SYP_UnitContainer::GetSquadOfUnit(aUnit.GetUnitId());
  if (!locSquad || !SYP_UnitServices::ourRelationExists)
    return false;
  // Squad entries without a unit are skipped, so a squad of three with one gone counts as complete
  // once the other two are aboard. The asking unit is checked like the rest, so its own transport
  // relation must exist before it is reported as entered.
  for (int i = 0; i < locSquad->Count(); ++i)
    if (const SYP_Unit* locMember = locSquad->GetUnit(i))
      if (!SYP_UnitServices::ourRelationExists(myUnit->GetUnitRelations(), SYP_Unit::RELATION_TRANSPORT, myUnit,
                                               locMember))
        return false;
  return true;
}

void SYP_Container::OnUnitEntered(SYP_Unit& aUnit)
{
  const bool locAllAboardFlag = IsSquadAllInside(aUnit);
  aUnit.PushExclusion(true);
  // When every seat is taken the loop ends without storing the unit, which is still excluded but
  // has no seat to leave through later.
  for (SYP_Unit*& locSeat : mySlotOccupants)
    if (!locSeat)
    {
      locSeat = &aUnit;
      break;
    }
  // The owner is tested for null first, so that a host without an owner does not match a missing
  // local player.
  if (locAllAboardFlag && myUnit->GetOwnerRecord() && myUnit->GetOwnerRecord() == myUnit->GetLocalPlayerInfo() &&
      SYP_UnitServices::ourUnitFeedback)
    SYP_UnitServices::ourUnitFeedback->PlayAllAboardFeedback(myUnit);
}

void SYP_Container::OnUnitExited(SYP_Unit& aUnit)
{
  aUnit.PushExclusion(false);
  const int locSeat = FindOccupant(aUnit);
  // A unit that never had a seat (all were taken, or there is no slot file)
  // has no exit of its own.
  if (locSeat < 0 || !mySlotFile)
    return;
  // The seat is freed whether or not the unit is being dropped. Its index is also a valid slot
  // file index, because Create keeps only files with at least as many objects as there are seats.
  mySlotOccupants[(size_t)locSeat] = nullptr;
  const SYCO_SlotFile::Entry& locEntry = mySlotFile->GetObject(locSeat);
  // Turns the seat's offset about the vertical axis by the host's heading, leaving the height
  // alone. At a heading of pi / 2 an offset of (0, 0, -3) becomes (-3, 0, 0). The host's position
  // is not added, so the result stays relative to the host.
  const float h = myUnit->GetHeading();
  const float c = cosf(h), s = sinf(h);
  const float x = locEntry.myValues[0], y = locEntry.myValues[1], z = locEntry.myValues[2];
  const KC_Vector3f locOffset(x * c + z * s, y, z * c - x * s);
  const float locA = locEntry.myValues[3], locB = locEntry.myValues[4];
  if (SYP_UnitServices::ourRelationExists &&
      SYP_UnitServices::ourRelationExists(myUnit->GetUnitRelations(), SYP_Unit::RELATION_DROP, myUnit, &aUnit))
  {
    aUnit.SetExitDirection(locA, locB);
    myUnit->AddSplineDropModel(mySplineModel.GetString(), locOffset, locA, locB);
  }
}

// ---- Control-point container -----------------------------------------------------------------

SYP_ControlPointContainer::SYP_ControlPointContainer(SYP_Unit* aHost)
  : SYP_Container(aHost), myCPC_ContainerType(0), myIsMoveableFlag(false), myOverflowOccupant(NO_UNIT)
{
  myCapacity = NUM_SLOTS;
  myContainerType = 0;
  for (Slot& locSlot : mySlots)
  {
    locSlot.myHeadingOffset = 0.0f;
    locSlot.myType = 0;
    // NO_UNIT marks a free slot, so real unit ids have to stay below 512.
    locSlot.myOccupant = NO_UNIT;
  }
}

SYP_ControlPointContainer* SYP_ControlPointContainer::Create(SYP_Unit* aHost, const Zek* aDefinition)
{
  if (!aDefinition)
    return nullptr;
  SYP_ControlPointContainer* locContainer = new SYP_ControlPointContainer(aHost);
  locContainer->myCPC_ContainerType = aDefinition->GetMemberValueInt("myCPC_ContainerType", 2) + 1;
  locContainer->myIsMoveableFlag = aDefinition->GetMemberValueBool("myIsMoveableFlag", 2);
  char locName[64];
  for (int i = 0; i < NUM_SLOTS; ++i)
  {
    Slot& locSlot = locContainer->mySlots[i];
    // The definition counts slots from 1, so mySlots[0] is read from "mySlot1" and mySlots[7] from
    // "mySlot8".
    snprintf(locName, sizeof(locName), "mySlot%d.myPos", i + 1);
    if (const Zek* locPos = aDefinition->GetMember(locName, 2))
      locSlot.myPosition = KC_Vector3f(locPos->GetMemberValueFloat("myX", 2), locPos->GetMemberValueFloat("myY", 2),
                                       locPos->GetMemberValueFloat("myZ", 2));
    snprintf(locName, sizeof(locName), "mySlot%d.myAnimState", i + 1);
    const char* locAnimation = aDefinition->GetMemberValue(locName, 2);
    locSlot.myAnimation = locAnimation && *locAnimation ? locAnimation : "STND";
    snprintf(locName, sizeof(locName), "mySlot%d.myHeadingOffset", i + 1);
    // The definition gives degrees and the slot keeps radians: 90 becomes about 1.571.
    locSlot.myHeadingOffset = aDefinition->GetMemberValueFloat(locName, 2) * 3.14159265f / 180.0f;
    snprintf(locName, sizeof(locName), "mySlot%d.myType", i + 1);
    const char* locType = aDefinition->GetMemberValue(locName, 2);
    // The type name is kept only as a hash, which OnUnitEntered compares with the unit's preferred
    // slot type.
    locSlot.myType = KC_Adler32Hash(locType ? locType : "");
    locSlot.myOccupant = NO_UNIT;
  }
  if (const Zek* locOffset = aDefinition->GetMember("myGlobalSlotOffset", 2))
    locContainer->myGlobalSlotOffset =
      KC_Vector3f(locOffset->GetMemberValueFloat("myX", 2), locOffset->GetMemberValueFloat("myY", 2),
                  locOffset->GetMemberValueFloat("myZ", 2));
  return locContainer;
}

bool SYP_ControlPointContainer::Update()
{
  RefreshOccupants();
  return true;
}

void SYP_ControlPointContainer::RefreshOccupants()
{
  for (Slot& locSlot : mySlots)
  {
    if (locSlot.myOccupant >= NO_UNIT)
      continue;
    // Slots hold ids rather than pointers, so a unit that has ceased to exist simply fails the
    // lookup. One that moved to another host is found, but its transport has a different id.
    SYP_Unit* locUnit = SYP_UnitContainer::LookupUnit(locSlot.myOccupant);
    SYP_Unit* locTransport = locUnit ? locUnit->GetTransport() : nullptr;
    if (!locTransport || locTransport->GetUnitId() != myUnit->GetUnitId())
      locSlot.myOccupant = NO_UNIT;
  }
}

bool SYP_ControlPointContainer::CanContain(const SYP_Unit& aUnit) const
{
  return myCPC_ContainerType == aUnit.GetCPCContainableType();
}

void SYP_ControlPointContainer::OnUnitEntered(SYP_Unit& aUnit)
{
  // Refreshing first lets the newcomer take a slot whose unit left since the last update.
  RefreshOccupants();
  bool locSeatedFlag = false;
  // Only a free slot of the preferred type will do; a free slot of another type is passed over. A
  // unit left without a slot is later shown at the host's position with the "STND" animation, as
  // FindSlot does not know it.
  for (Slot& locSlot : mySlots)
    if (locSlot.myOccupant == NO_UNIT && locSlot.myType == aUnit.GetPreferredCPCSlotType())
    {
      locSlot.myOccupant = aUnit.GetUnitId();
      locSeatedFlag = true;
      break;
    }
  if (!locSeatedFlag)
    myOverflowOccupant = aUnit.GetUnitId();
  aUnit.PushExclusion(true);
}

void SYP_ControlPointContainer::OnUnitExited(SYP_Unit& aUnit)
{
  // The slot is not cleared here. RefreshOccupants frees it once the unit no longer names this
  // host as its transport.
  aUnit.PushExclusion(false);
}

const SYP_ControlPointContainer::Slot* SYP_ControlPointContainer::FindSlot(int aUnitId) const
{
  // Callers must pass a real unit id, as NO_UNIT would match the first free slot. An id of -1
  // becomes 65535 and matches none.
  for (const Slot& locSlot : mySlots)
    if (locSlot.myOccupant == (uint16_t)aUnitId)
      return &locSlot;
  return nullptr;
}

void SYP_ControlPointContainer::GetSlotPosition(KC_Vector3f& anOut, int aUnitId) const
{
  const Slot* locSlot = FindSlot(aUnitId);
  const KC_Matrix44* locModel = myUnit->GetTransform();
  if (!locSlot || !locModel)
  {
    anOut = myUnit->GetPositionCopy();
    return;
  }
  const KC_Matrix44& m = *locModel;
  const KC_Vector3f& p = locSlot->myPosition;
  // The slot position is multiplied as a row vector, with the translation in the matrix's fourth
  // row. The global offset is subtracted after the rotation, so it acts along world axes and does
  // not turn with the host. Unrotated at (100, 5, 50), a slot at (1, 0, 2) with an offset of (0,
  // 1, 0) gives (101, 4, 52).
  anOut = KC_Vector3f(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0),
                      p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1),
                      p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2));
  anOut.x += m(3, 0) - myGlobalSlotOffset.x;
  anOut.y += m(3, 1) - myGlobalSlotOffset.y;
  anOut.z += m(3, 2) - myGlobalSlotOffset.z;
}

void SYP_ControlPointContainer::GetSlotAnimation(int aUnitId, KC_String& anOut) const
{
  const Slot* locSlot = FindSlot(aUnitId);
  anOut = locSlot ? locSlot->myAnimation.GetString() : "STND";
}

float SYP_ControlPointContainer::GetSlotHeadingOffset(int aUnitId) const
{
  const Slot* locSlot = FindSlot(aUnitId);
  return locSlot ? locSlot->myHeadingOffset : 0.0f;
}
