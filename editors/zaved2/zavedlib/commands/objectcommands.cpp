/*
 * Carries out the lock, snap to ground, delete and replace commands on the current world, and
 * takes the first three back. CreateMemento has to run before Execute, because it clones the state
 * that Execute then changes; it leaves the memento in myMemento, where Undo picks it up. Lock and
 * snap undo by looking up live objects under the names in the clones, while delete undo creates
 * new objects from the clones and then links them to their parents. Replace records the selected
 * instances and opens a dialog.
 */
#include "objectcommands.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedfacade.h"

#include <cstring>
#include <new>

namespace
{
  // Undo compares these with a copy's type name, because the world can be asked for a collection's
  // type only once the collection exists again.
  const char* const PERIMETER_POINT_TYPE = "ZavedPerimeterpointInstance";
  const char* const FORTIFICATION_TYPE = "ZavedDefensiveFortificationInstance";

  // Tool dialog of the replace options.
  const int REPLACE_DIALOG = 6;

  bool SameText(const char* anA, const char* aB)
  {
    // Null matches nothing, not even another null, so two unnamed objects do not count as the
    // same.
    return anA && aB && strcmp(anA, aB) == 0;
  }

  bool SameName(const VelmType* aVelm, const char* aName)
  {
    return aVelm && SameText(aVelm->GetName(), aName);
  }

  // The instance name a reference member names: a reference keeps the
  // target's dotted path in its document, the instance's name is its last
  // part. Empty when the member is missing.
  KC_String ReferencedName(VelmType* aVelm, const char* aMember)
  {
    VelmType* locMember = aVelm ? aVelm->FindMember(aMember) : nullptr;
    const KC_String locPath = locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
    const char* locDot = strrchr(locPath.GetString(), '.');
    // A path a.b.c gives c; a path without a dot is returned whole.
    return locDot ? KC_String(locDot + 1) : locPath;
  }

  const KC_GrowingArray<void*>& SelectedCollections()
  {
    return ZavedFacade::GetInstance()->GetSelected(OBJECT_INSTANCE_COLLECTION);
  }
}

// ---- ObjectListMemento ------------------------------------------------------------------

ObjectListMemento::ObjectListMemento(Command* aCommand, int aNrOfCandidates)
  : ListMemento<VelmType*>(aCommand, aNrOfCandidates)
  , myLockedFlags(aNrOfCandidates > 0 ? aNrOfCandidates : 0, 100, true)
  , myDivisions(aNrOfCandidates > 0 ? aNrOfCandidates : 0, 100, true)
  , myObjects(0, 16, true)
{
}

// Frees the copies in myObjects; the clones in myList go afterwards, in the base class destructor.
ObjectListMemento::~ObjectListMemento()
{
  for (int i = myObjects.Count() - 1; i >= 0; --i)
    delete myObjects[i].myCopy;
}

// Clones one object and puts its lock flag and division at the same index of three parallel lists,
// which the undo code relies on. Either all three grow or none does; false means that nothing was
// kept, as for a null object.
bool ObjectListMemento::Keep(const VelmType* aVelm, bool aLockedFlag, int aDivision)
{
  if (!aVelm)
    return false;
  VelmType* locCopy = aVelm->Clone();
  if (!locCopy)
    return false;
  if (!myList.Add(locCopy))
  {
    delete locCopy;
    return false;
  }
  // The clone leaves the list before it is deleted, or the destructor would delete it a second
  // time. If the flag went in and the division did not, SetCount takes the flag out again.
  if (!myLockedFlags.Add(aLockedFlag) || !myDivisions.Add(aDivision))
  {
    myList.RemoveAtIndex(myList.Count() - 1);
    delete locCopy;
    myLockedFlags.SetCount(myList.Count());
    return false;
  }
  return true;
}

// ---- ObjectCommand ----------------------------------------------------------------------

ZavedCommandWorld* ObjectCommand::World(const char* aName)
{
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  if (!locWorld)
    ZavedReportMissingWorld(aName);
  return locWorld;
}

// Searches linearly and returns the first collection with that name, or null when none has it, for
// instance because it was deleted after the memento was made.
void* ObjectCommand::FindCollectionByName(ZavedCommandWorld* aWorld, const char* aName)
{
  KC_GrowingArray<void*> locAll(64, 64, false);
  aWorld->GetAllCollections(locAll);
  for (void* locCollection : locAll)
    if (SameName(aWorld->GetCollectionVelm(locCollection), aName))
      return locCollection;
  return nullptr;
}

// The line number is the caller's own, so the log tells the failure branches of one method apart.
void ObjectCommand::LogMementoFailure(const char* aMethod, int aLine)
{
  KC_ERROR("%s(), line %d : %s", aMethod, aLine, "Failed to create memento");
}

// ---- Lock, Unlock, Unlock All -----------------------------------------------------------------

void LockStateCommand::GetCollections(ZavedCommandWorld* aWorld, KC_GrowingArray<void*>& anOut) const
{
  if (!myAllFlag)
  {
    for (void* locCollection : const_cast<KC_GrowingArray<void*>&>(SelectedCollections()))
      anOut.Add(locCollection);
    return;
  }
  aWorld->GetAllCollections(anOut);
}

// Records each collection's own flag before Execute changes it. A selection is kept whole,
// including collections already in the target state. An empty one gives a memento without items,
// not null.
Memento* LockStateCommand::CreateMemento()
{
  ZavedCommandWorld* locWorld = World(myName);
  if (!locWorld)
    return nullptr;
  KC_GrowingArray<void*> locCollections(64, 64, false);
  GetCollections(locWorld, locCollections);
  KC_String locMethod;
  locMethod.Format("%s::CreateMemento", myName);
  ObjectListMemento* locMemento = new (std::nothrow) ObjectListMemento(this, locCollections.Count());
  if (!locMemento)
  {
    LogMementoFailure(locMethod, __LINE__);
    myMemento = nullptr;
    return nullptr;
  }
  for (void* locCollection : locCollections)
  {
    const bool locLockedFlag = locWorld->IsCollectionLocked(locCollection);
    // Unlock All keeps only the collections it changes.
    if (myAllFlag && !locLockedFlag)
      continue;
    if (!locMemento->Keep(locWorld->GetCollectionVelm(locCollection), locLockedFlag,
                          locWorld->GetCollectionDivision(locCollection)))
    {
      LogMementoFailure(locMethod, __LINE__);
      delete locMemento;
      myMemento = nullptr;
      return nullptr;
    }
  }
  myMemento = locMemento;
  return locMemento;
}

// Returns true only if some flag changed. Locking three collections of which one is already locked
// sets two and returns true; locking three locked ones returns false.
bool LockStateCommand::Execute()
{
  myChangedFlag = false;
  ZavedCommandWorld* locWorld = World(myName);
  if (!locWorld)
    return false;
  KC_GrowingArray<void*> locCollections(64, 64, false);
  GetCollections(locWorld, locCollections);
  for (void* locCollection : locCollections)
  {
    if (locWorld->IsCollectionLocked(locCollection) == myTargetLockedFlag)
      continue;
    myChangedFlag = true;
    locWorld->SetCollectionLocked(locCollection, myTargetLockedFlag);
  }
  return myChangedFlag;
}

bool LockStateCommand::Undo()
{
  ObjectListMemento* locMemento = static_cast<ObjectListMemento*>(myMemento);
  ZavedCommandWorld* locWorld = World(myName);
  if (!locMemento || !locWorld)
    return false;
  // Each collection gets its recorded flag, not the opposite of the target, so a mixed selection
  // comes back mixed. One that cannot be found is passed over.
  for (int i = 0; i < locMemento->myList.Count(); ++i)
  {
    void* locCollection = FindCollectionByName(locWorld, locMemento->myList[i]->GetName());
    if (locCollection)
      locWorld->SetCollectionLocked(locCollection, locMemento->myLockedFlags[i]);
  }
  return true;
}

// ---- Snap to ground ---------------------------------------------------------------------------

Memento* SnapToGroundCommand::CreateMemento()
{
  ZavedCommandWorld* locWorld = World("SnapToGroundCommand");
  if (!locWorld)
    return nullptr;
  KC_GrowingArray<void*> locInstances(256, 256, false);
  locWorld->GetAllInstances(locInstances);
  ObjectListMemento* locMemento = new (std::nothrow) ObjectListMemento(this, locInstances.Count());
  if (!locMemento)
  {
    LogMementoFailure("SnapToGroundCommand::CreateMemento", __LINE__);
    myMemento = nullptr;
    return nullptr;
  }
  for (void* locInstance : locInstances)
  {
    // The false and 0 merely fill the parallel lists; this command's Undo does not read them.
    if (!locMemento->Keep(locWorld->GetInstanceVelm(locInstance), false, 0))
    {
      LogMementoFailure("SnapToGroundCommand::CreateMemento", __LINE__);
      delete locMemento;
      myMemento = nullptr;
      return nullptr;
    }
  }
  myMemento = locMemento;
  return locMemento;
}

bool SnapToGroundCommand::Execute()
{
  myChangedFlag = false;
  ZavedCommandWorld* locWorld = World("SnapToGroundCommand");
  if (!locWorld)
    return false;
  // A size of 513 gives 1539 units, one 3-unit step past the last sample at 1536, so the square
  // covers the whole height map.
  const float locExtent = 3.0f * float(locWorld->GetHeightmapSize());
  myChangedFlag = locWorld->SnapToGround(ZavedFacade::GetInstance()->GetActiveInstanceDivisionType(), 0.0f, 0.0f,
                                         locExtent, locExtent);
  return myChangedFlag;
}

bool SnapToGroundCommand::Undo()
{
  ObjectListMemento* locMemento = static_cast<ObjectListMemento*>(myMemento);
  ZavedCommandWorld* locWorld = World("SnapToGroundCommand");
  if (!locMemento || !locWorld)
    return false;
  KC_GrowingArray<void*> locInstances(256, 256, false);
  locWorld->GetAllInstances(locInstances);
  for (VelmType* locCopy : locMemento->myList)
  {
    for (void* locInstance : locInstances)
    {
      VelmType* locVelm = locWorld->GetInstanceVelm(locInstance);
      if (!SameName(locVelm, locCopy->GetName()))
        continue;
      // Values are copied into the live instance, which stays the same object. The first failure
      // ends the undo with the earlier instances already restored.
      if (!locVelm->CopyFrom(locCopy))
      {
        KC_ERROR("Snap to ground could not be undone: the values of %s do not fit its instance",
                 locCopy->GetName());
        return false;
      }
      break;
    }
  }
  return true;
}

// ---- Delete -----------------------------------------------------------------------------------

bool DeleteCommand::KeepCollection(ZavedCommandWorld* aWorld, ObjectListMemento& aMemento, void* aCollection,
                                   KC_GrowingArray<void*>& someKept)
{
  // A perimeter point may be selected and also depend on a selected command point. The list of
  // handled collections keeps it from being cloned twice, which would create two objects on undo.
  if (someKept.Find(aCollection) >= 0)
    return true;
  someKept.Add(aCollection);
  if (!aMemento.Keep(aWorld->GetCollectionVelm(aCollection), false, aWorld->GetCollectionDivision(aCollection)))
    return false;
  // For a perimeter point the attached fortifications are recorded too, after the point itself;
  // Undo depends on that order.
  if (aWorld->GetCollectionType(aCollection) != ZavedCommandWorld::COLLECTION_PERIMETER_POINT)
    return true;
  KC_GrowingArray<void*> locInstances(16, 16, false);
  KC_GrowingArray<void*> locFortifications(8, 8, false);
  aWorld->GetCollectionInstances(aCollection, locInstances);
  for (void* locInstance : locInstances)
  {
    locFortifications.RemoveAll();
    aWorld->GetAttachedFortificationCollections(locInstance, locFortifications);
    for (void* locFortification : locFortifications)
    {
      if (someKept.Find(locFortification) >= 0)
        continue;
      someKept.Add(locFortification);
      if (!aMemento.Keep(aWorld->GetCollectionVelm(locFortification), false,
                         aWorld->GetCollectionDivision(locFortification)))
        return false;
    }
  }
  return true;
}

Memento* DeleteCommand::CreateMemento()
{
  ZavedCommandWorld* locWorld = World("DeleteCommand");
  if (!locWorld)
    return nullptr;
  const KC_GrowingArray<void*>& locSelected = SelectedCollections();
  ObjectListMemento* locMemento = new (std::nothrow) ObjectListMemento(this, locSelected.Count());
  if (!locMemento)
    return nullptr;
  KC_GrowingArray<void*> locKept(16, 16, false);
  KC_GrowingArray<void*> locDependants(8, 8, false);
  for (int i = 0; i < locSelected.Count(); ++i)
  {
    void* locCollection = const_cast<KC_GrowingArray<void*>&>(locSelected)[i];
    const int locType = locWorld->GetCollectionType(locCollection);
    // Only what the deletion removes is kept: a locked collection, a drop
    // zone or an attached fortification stays, and a copy of it would come
    // back as a second object on undo. A fortification on its own is kept,
    // so that undo brings it back too.
    if (locWorld->IsCollectionLocked(locCollection) || locType == ZavedCommandWorld::COLLECTION_DROP_ZONE ||
        (locType == ZavedCommandWorld::COLLECTION_DEFENSIVE_FORTIFICATION &&
         locWorld->IsFortificationAttached(locCollection)))
      continue;
    bool locKeptFlag = KeepCollection(locWorld, *locMemento, locCollection, locKept);
    // A command point's perimeter points go with it, and come back with it.
    locDependants.RemoveAll();
    locWorld->GetDependantCollections(locCollection, locDependants);
    // Once one Keep fails the rest are skipped and the whole memento is dropped, since a partial
    // one would bring back only part of the deletion.
    for (void* locDependant : locDependants)
      locKeptFlag = locKeptFlag && KeepCollection(locWorld, *locMemento, locDependant, locKept);
    if (!locKeptFlag)
    {
      delete locMemento;
      return nullptr;
    }
  }
  // Has to happen before Execute, while the objects to be deleted still exist. The memento owns
  // the copies and frees them in its destructor.
  locWorld->GetDeletedObjects(locMemento->myObjects);
  myMemento = locMemento;
  return locMemento;
}

bool DeleteCommand::Execute()
{
  myChangedFlag = false;
  ZavedCommandWorld* locWorld = World("DeleteCommand");
  if (!locWorld)
    return false;
  // Deletes what is selected now, so the selection must still be the one CreateMemento recorded,
  // or undo would not match the deletion.
  myChangedFlag = locWorld->DeleteSelectedObjects(OBJECT_ALL);
  return myChangedFlag;
}

// Looks up the parent names in each instance's data and links the instance to the live objects
// found. A parent that is not found is skipped, and the grandparent is looked up only when the
// flag asks for it.
void DeleteCommand::LinkParents(ZavedCommandWorld* aWorld, void* aCollection, bool aGrandParentFlag)
{
  KC_GrowingArray<void*> locInstances(16, 16, false);
  aWorld->GetCollectionInstances(aCollection, locInstances);
  for (void* locInstance : locInstances)
  {
    VelmType* locVelm = aWorld->GetInstanceVelm(locInstance);
    if (!locVelm)
      continue;
    if (void* locParent = aWorld->FindInstanceByName(ReferencedName(locVelm, "myParent")))
      aWorld->SetParent(locInstance, locParent);
    if (!aGrandParentFlag)
      continue;
    if (void* locGrandParent = aWorld->FindInstanceByName(ReferencedName(locVelm, "myGrandParent")))
      aWorld->SetGrandParent(locInstance, locGrandParent);
  }
}

// Recreates the deletion in three passes: independent collections, the deferred ones, then the
// other objects. With a list of command point, perimeter point and prop, entries 0 and 2 come back
// first and entry 1 after them. An object that fails is logged and the rest still follow, so true
// does not mean that everything returned.
bool DeleteCommand::Undo()
{
  ObjectListMemento* locMemento = static_cast<ObjectListMemento*>(myMemento);
  ZavedCommandWorld* locWorld = World("DeleteCommand");
  if (!locMemento || !locWorld)
    return false;
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  locFacade->ClearSelection(OBJECT_ALL);
  GuiDispatcher* locDispatcher = locFacade->GetDispatcher();
  // Perimeter points and fortifications wait until the objects their parent
  // names refer to are back; each comes back in the division it was deleted
  // from, whichever division is active now.
  KC_GrowingArray<int> locDeferred(40, 10, false);
  for (int i = 0; i < locMemento->myList.Count(); ++i)
  {
    VelmType* locCopy = locMemento->myList[i];
    if (SameText(locCopy->GetTypeName(), PERIMETER_POINT_TYPE) ||
        SameText(locCopy->GetTypeName(), FORTIFICATION_TYPE))
    {
      locDeferred.Add(i);
      continue;
    }
    if (void* locCollection = locWorld->CreateInstanceCollection(locCopy, true, locMemento->myDivisions[i]))
      locDispatcher->NotifyInstanceCollectionAdded(locCollection);
    else
      KC_ERROR("Undoing the deletion could not create %s again", locCopy->GetName());
  }
  // The deferred indices keep the list order, in which a perimeter point precedes the
  // fortifications attached to it, so the point is back before they are linked.
  for (int i : locDeferred)
  {
    VelmType* locCopy = locMemento->myList[i];
    void* locCollection = locWorld->CreateInstanceCollection(locCopy, true, locMemento->myDivisions[i]);
    if (!locCollection)
    {
      KC_ERROR("Undoing the deletion could not create %s again", locCopy->GetName());
      continue;
    }
    const int locType = locWorld->GetCollectionType(locCollection);
    if (locType == ZavedCommandWorld::COLLECTION_PERIMETER_POINT)
      LinkParents(locWorld, locCollection, false);
    else if (locType == ZavedCommandWorld::COLLECTION_DEFENSIVE_FORTIFICATION)
      LinkParents(locWorld, locCollection, true);
    // Comes after the linking, so that the collection is announced with its parents set.
    locDispatcher->NotifyInstanceCollectionAdded(locCollection);
  }
  // The other kinds last: add-ons and wires hang on the props back now.
  for (const ZavedDeletedObject& locObject : locMemento->myObjects)
    if (!locWorld->RestoreObject(locObject))
      KC_ERROR("Undoing the deletion could not create %s again",
               locObject.myCopy ? locObject.myCopy->GetName() : locObject.myOwner.GetString());
  return true;
}

// ---- Replace ----------------------------------------------------------------------------------

Memento* ReplaceCommand::CreateMemento()
{
  // Clones the selected instances as they are before the dialog opens; the flag and division are
  // fillers here too.
  ZavedCommandWorld* locWorld = World("ReplaceCommand");
  if (!locWorld)
    return nullptr;
  KC_GrowingArray<void*> locInstances(64, 64, false);
  locWorld->GetSelectedInstances(locInstances);
  ObjectListMemento* locMemento = new (std::nothrow) ObjectListMemento(this, locInstances.Count());
  if (!locMemento)
    return nullptr;
  for (void* locInstance : locInstances)
  {
    if (!locMemento->Keep(locWorld->GetInstanceVelm(locInstance), false, 0))
    {
      delete locMemento;
      return nullptr;
    }
  }
  myMemento = locMemento;
  return locMemento;
}

bool ReplaceCommand::Execute()
{
  // The replacing is not done by this call, which returns false whatever happens in the dialog.
  ZavedFacade::GetInstance()->GetDispatcher()->ShowDialog(REPLACE_DIALOG);
  return false;
}
