/*
 * Keeps pairs of units in one list per relation type and runs the client's effects when a
 * transport or healing pair begins or ends. CreateRelation stores the pair before its begin effect
 * runs, and both destroying methods go through RemoveAt, which runs the end effect before it drops
 * the record, so in either case the pair is still stored during its effect. The virtual On methods
 * act on the units through the free SYP_Relation functions at the end. The constructor also
 * installs two adapters, by which units ask Exists and GetRelated through SYP_UnitServices.
 */
#include "syp_unitrelation.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "syp_container.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"

// Checks that the game's events can fail are reports: logged as errors, and
// the operation goes on as it would after an ignored assertion.
#define SYP_RELATION_REPORT(anExpression, aText)  \
  do                                              \
  {                                               \
    if (!(anExpression))                          \
      KC_ERROR("Assertion failed: %s", aText);    \
  } while (0)

namespace
{
  bool locServiceExists(const SYP_UnitRelation* someRelations, int aKind, const SYP_Unit* aFirst,
                        const SYP_Unit* aSecond)
  {
    return someRelations &&
           someRelations->Exists(aKind, const_cast<SYP_Unit*>(aFirst), const_cast<SYP_Unit*>(aSecond));
  }

  SYP_Unit* locServiceGetRelated(const SYP_UnitRelation* someRelations, int aKind, const SYP_Unit* aFirst,
                                 const SYP_Unit* aSecond)
  {
    return someRelations
             ? someRelations->GetRelated(aKind, const_cast<SYP_Unit*>(aFirst), const_cast<SYP_Unit*>(aSecond))
             : nullptr;
  }
}

SYP_UnitRelation::SYP_UnitRelation() : myUIHandler(nullptr)
{
  for (int i = 0; i < NUM_TYPES; ++i)
    myRelations[i].Init(25, 10, true);
  RegisterServices();
}

// The adapters take the relations as an argument, so a second container that registers just stores
// the same two pointers again. Destroying a container leaves them installed.
void SYP_UnitRelation::RegisterServices()
{
  SYP_UnitServices::ourRelationExists = locServiceExists;
  SYP_UnitServices::ourGetRelated = locServiceGetRelated;
}

SYP_UnitRelation::~SYP_UnitRelation()
{
  for (int i = 0; i < NUM_TYPES; ++i)
    myRelations[i].DeleteAll();
}

void SYP_UnitRelation::CreateRelation(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit)
{
  if (aType < 0 || aType >= NUM_TYPES || !aFirstUnit || !aSecondUnit)
  {
    KC_ERROR("Unit relation of type %d between %p and %p refused", aType, (void*)aFirstUnit, (void*)aSecondUnit);
    return;
  }
  Relation* r = new Relation{aFirstUnit, aSecondUnit};
  KC_ASSERT(r);
  // A record that could not be stored has no list to free it, so it is deleted here and no begin
  // effect runs.
  if (!myRelations[aType].Add(r))
  {
    KC_ERROR("Unit relation of type %d could not be stored", aType);
    delete r;
    return;
  }
  if (aType == TYPE_TRANSPORT)
    OnTransportCreated(*aFirstUnit, *aSecondUnit);
  else if (aType == TYPE_HEALING)
    OnHealCreated(*aFirstUnit, *aSecondUnit);
}

// A null unit is a wildcard. With both null every record matches, so DestroyRelations(type, null,
// null) empties the list and Exists(type, null, null) tells whether it holds anything.
bool SYP_UnitRelation::Matches(const Relation& aRelation, const SYP_Unit* aFirstUnit, const SYP_Unit* aSecondUnit)
{
  return (!aFirstUnit || aRelation.myFirstUnit == aFirstUnit) &&
         (!aSecondUnit || aRelation.mySecondUnit == aSecondUnit);
}

// Neither the type nor the index is checked here; callers pass only indexes below the list's
// count. The effect needs both units of the record, so the record is deleted last.
void SYP_UnitRelation::RemoveAt(int aType, int anIndex)
{
  Relation* r = myRelations[aType][anIndex];
  if (aType == TYPE_HEALING)
    OnHealDestroyed(*r->myFirstUnit, *r->mySecondUnit);
  else if (aType == TYPE_TRANSPORT)
    OnTransportDestroyed(*r->myFirstUnit, *r->mySecondUnit);
  myRelations[aType].RemoveCyclicAtIndex(anIndex);
  delete r;
}

void SYP_UnitRelation::DestroyRelations(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit)
{
  if (aType < 0 || aType >= NUM_TYPES)
  {
    KC_ERROR("No unit relations of type %d", aType);
    return;
  }
  // The record moved into a removed one's place is tested again.
  for (int i = 0; i < myRelations[aType].Count();)
  {
    // With records A, B, C, D and a match on B at index 1, the removal leaves A, D, C. The index
    // stays 1, so D is tested next; stepping on to 2 would pass it over.
    if (Matches(*myRelations[aType][i], aFirstUnit, aSecondUnit))
      RemoveAt(aType, i);
    else
      ++i;
  }
}

// The lists hold bare unit pointers, so this must run while the unit is still alive: the end
// effects call into both units, and a record left behind would point at a deleted one. It tests
// both sides, so a unit is taken out both as transport and as passenger.
void SYP_UnitRelation::DestroyRelationsOfUnit(SYP_Unit* aUnit)
{
  if (!aUnit)
    return;
  for (int t = 0; t < NUM_TYPES; ++t)
  {
    for (int i = 0; i < myRelations[t].Count();)
    {
      const Relation& r = *myRelations[t][i];
      if (r.myFirstUnit == aUnit || r.mySecondUnit == aUnit)
        RemoveAt(t, i);
      else
        ++i;
    }
  }
}

bool SYP_UnitRelation::Exists(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit) const
{
  if (aType < 0 || aType >= NUM_TYPES)
    return false;
  for (int i = 0; i < myRelations[aType].Count(); ++i)
    if (Matches(*myRelations[aType][i], aFirstUnit, aSecondUnit))
      return true;
  return false;
}

SYP_Unit* SYP_UnitRelation::GetRelated(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit) const
{
  SYP_RELATION_REPORT((aFirstUnit && !aSecondUnit) || (!aFirstUnit && aSecondUnit),
                      "(aFirstUnit && !aSecondUnit) || (!aFirstUnit && aSecondUnit)");
  // The two null tests are equal when both units are given and when neither is; then there is no
  // single other unit to return.
  if (aType < 0 || aType >= NUM_TYPES || (aFirstUnit != nullptr) == (aSecondUnit != nullptr))
    return nullptr;
  for (int i = 0; i < myRelations[aType].Count(); ++i)
  {
    const Relation& r = *myRelations[aType][i];
    // The first match in list order wins. As a removal moves the last record forward, that is not
    // necessarily the oldest one.
    if (Matches(r, aFirstUnit, aSecondUnit))
      return aFirstUnit ? r.mySecondUnit : r.myFirstUnit;
  }
  return nullptr;
}

int SYP_UnitRelation::GetCount(int aType) const
{
  return aType >= 0 && aType < NUM_TYPES ? myRelations[aType].Count() : 0;
}

const SYP_UnitRelation::Relation* SYP_UnitRelation::GetRelation(int aType, int anIndex) const
{
  if (aType < 0 || aType >= NUM_TYPES || anIndex < 0 || anIndex >= myRelations[aType].Count())
    return nullptr;
  return myRelations[aType][anIndex];
}

void SYP_UnitRelation::OnTransportCreated(SYP_Unit& aTransport, SYP_Unit& aPassenger)
{
  SYP_RELATION_REPORT(myUIHandler, "myUIHandler");
  // The passenger is in the container and flagged as inside before the HUD swaps the selection to
  // the transport. A missing UI handler is logged and costs only that swap.
  SYP_RelationContainerAdd(aTransport, aPassenger);
  SYP_RelationSetInside(aPassenger, true);
  if (myUIHandler)
    SYP_RelationNotePassenger(*myUIHandler, aPassenger);
}

void SYP_UnitRelation::OnTransportDestroyed(SYP_Unit& aTransport, SYP_Unit& aPassenger)
{
  // The selection follows while the passenger is still inside.
  if (myUIHandler)
    SYP_RelationNotePassenger(*myUIHandler, aPassenger);
  SYP_RelationContainerRemove(aTransport, aPassenger);
  SYP_RelationSetInside(aPassenger, false);
}

void SYP_UnitRelation::OnHealCreated(SYP_Unit& aHealer, SYP_Unit& aHealed)
{
  // The animation is started inside the macro's argument, so the macro has to evaluate its
  // expression in every build, not only where reports are wanted.
  SYP_RELATION_REPORT(SYP_RelationPlayAnimation(aHealer, "ENRM"), "aFirstUnit.GetVisualRep()");
  SYP_RELATION_REPORT(SYP_RelationPlayAnimation(aHealed, "HEAL"), "aSecondUnit.GetVisualRep()");
}

void SYP_UnitRelation::OnHealDestroyed(SYP_Unit& aHealer, SYP_Unit& aHealed)
{
  SYP_RELATION_REPORT(SYP_RelationPlayAnimation(aHealer, "ERPM"), "aFirstUnit.GetVisualRep()");
  SYP_RELATION_REPORT(SYP_RelationPlayAnimation(aHealed, "NHEL"), "aSecondUnit.GetVisualRep()");
}

// ---- The unit operations of the effects ------------------------------------------------------

void SYP_RelationNotePassenger(SYP_UIHandler& aUIHandler, SYP_Unit& aPassenger)
{
  aUIHandler.SwapSelectionToTransport(aPassenger);
}

void SYP_RelationContainerAdd(SYP_Unit& aTransport, SYP_Unit& aPassenger)
{
  // A transport without a container records no occupant and logs nothing; the caller still sets
  // the passenger's inside flag.
  if (SYP_Container* locContainer = aTransport.GetContainer())
    locContainer->AddOccupant(&aPassenger);
}

void SYP_RelationContainerRemove(SYP_Unit& aTransport, SYP_Unit& aPassenger)
{
  if (SYP_Container* locContainer = aTransport.GetContainer())
    locContainer->RemoveOccupant(&aPassenger);
}

void SYP_RelationSetInside(SYP_Unit& aPassenger, bool anInsideFlag)
{
  aPassenger.SetContained(anInsideFlag);
}

bool SYP_RelationPlayAnimation(SYP_Unit& aUnit, const char* anAnimation)
{
  SYP_VisualRep* locVisualRep = aUnit.GetVisualRep();
  if (!locVisualRep)
    return false;
  locVisualRep->SetAnimation(anAnimation);
  return true;
}
