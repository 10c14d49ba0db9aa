// The world's wires: one editor wire per "CableDef" of the map data's
// "myCableData.myCables", the wire being drawn point by point, and keeping
// wires whole when the props they hang on go away.
#include "zavedworld.h"

#include "guidispatcher.h"
#include "kc_stringutils.h"
#include "kc_debug.h"
#include "sy3d_cablecontainer.h"
#include "velmtype.h"
#include "edc_iprogress.h"
#include "zavedcable.h"
#include "zavedfacade.h"
#include "zavedworld_internal.h"

#include <cstring>

using namespace ZavedWorldUtil;

namespace
{
  // Gives the configured wire type at an index, or null when there is no facade, no type list or
  // no such place: with three types, 0 to 2 are accepted. Callers pass a cable's "myMaterial"
  // value.
  VelmType* locWireType(int anIndex)
  {
    ZavedFacade* locFacade = Facade();
    VelmType* locTypes = locFacade ? locFacade->GetWireTypes() : nullptr;
    if (!locTypes || anIndex < 0 || anIndex >= locTypes->GetNumMembers())
      return nullptr;
    return locTypes->GetMember(anIndex);
  }
}

// Null without map data or without the member, so the callers test the result before use.
VelmType* ZavedWorld::GetCables()
{
  return myMapData ? myMapData->FindMember("myCableData.myCables") : nullptr;
}

// The id is a hash of the cable's name, so it can be worked out again from the map data and
// matched with the ids of the cable container. Equal names give equal ids, and wires without a
// cable share the hash of the empty string.
uint32_t ZavedWorld::GetWireId(const ZavedCable* aWire)
{
  const char* locName = aWire && aWire->GetCable() ? aWire->GetCable()->GetName() : "";
  return KC_Adler32Hash(locName);
}

bool ZavedWorld::InitWires()
{
  // The old wires go first; otherwise a second call would leave two editor wires for one cable.
  DeleteAllWires();
  VelmType* locCables = GetCables();
  for (int i = 0; locCables && i < locCables->GetNumMembers(); ++i)
  {
    VelmType* locCable = locCables->GetMember(i);
    if (!locCable)
      continue;
    ZavedCable* locWire =
      ZavedCable::Create(&myTypeManager, locCable, locWireType(locCable->GetMemberValueInt("myMaterial")));
    if (locWire)
      myWires.Add(locWire);
  }
  // The materials list follows the configured wire types.
  VelmType* locMaterials = myMapData ? myMapData->FindMember("myCableData.myMaterials") : nullptr;
  ZavedFacade* locFacade = Facade();
  VelmType* locTypes = locFacade ? locFacade->GetWireTypes() : nullptr;
  if (locMaterials)
  {
    // The list is emptied and refilled with clones, so the configured types stay untouched. A
    // clone that AddMember refuses still belongs to this loop and is deleted here.
    locMaterials->ClearMembers();
    for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
      if (VelmType* locType = locTypes->GetMember(i))
        if (VelmType* locClone = locType->Clone())
          if (!locMaterials->AddMember(locClone))
            delete locClone;
  }
  // A world without a cable container counts as a success, since there is nothing to reload.
  return myCables == nullptr || myCables->ReloadCables(myMapData ? myMapData->FindMember("myCableData") : nullptr);
}

// Adds a "CableDef" record to the map data at once, before the first point is set. The wire itself
// stays in myCurrentWire and out of myWires until CommitCurrentWire, so DeleteWire and the
// searches over myWires do not find it.
bool ZavedWorld::StartWire()
{
  VelmType* locCables = GetCables();
  if (!locCables)
    return true;
  const KC_String locName = GetUniqueInstanceName("wire");
  VelmType* locCable = myTypeManager.AddScriptClassMember(locCables, "CableDef", locName);
  ZavedFacade* locFacade = Facade();
  myCurrentWire = locCable ? ZavedCable::Create(&myTypeManager, locCable,
                                                 locFacade ? locFacade->GetCurrentWireType() : nullptr)
                           : nullptr;
  return true;
}

// The point refers to the prop by name, not by pointer, which is why DeleteWiresOfProp also works
// with names.
bool ZavedWorld::AddPointToCurrentWire(VelmType* aPropInstance, const char* aBone)
{
  if (!myCurrentWire || !aPropInstance)
    return false;
  return myCurrentWire->AddPoint(aPropInstance->GetName(), aBone);
}

// False means that the last point has gone and the wire was dropped together with its record; true
// means that there is still a wire to draw, or that none was begun.
bool ZavedWorld::RemoveLastWirePoint()
{
  if (!myCurrentWire)
    return true;
  myCurrentWire->RemoveLastPoint();
  if (myCurrentWire->GetPointCount() > 0)
    return true;
  VelmType* locCables = GetCables();
  // The record is reached through the wire, so it has to be fetched and removed before the wire is
  // deleted.
  VelmType* locCable = myCurrentWire->GetCable();
  if (locCables && locCable)
    locCables->DeleteMember(locCable);
  delete myCurrentWire;
  myCurrentWire = nullptr;
  return false;
}

bool ZavedWorld::CommitCurrentWire()
{
  // A wire needs two ends. With fewer points it stays the current wire, and drawing can go on.
  if (!myCurrentWire || myCurrentWire->GetPointCount() < 2)
    return false;
  ZavedCable* locWire = myCurrentWire;
  // Ownership passes to myWires; the pointer is cleared so that the next edit does not touch a
  // finished wire.
  myWires.Add(locWire);
  myCurrentWire = nullptr;
  if (GuiDispatcher* locDispatcher = Dispatcher())
    locDispatcher->NotifyWireAdded(locWire);
  return UpdateWires();
}

bool ZavedWorld::UpdateWires(void* aProp)
{
  // The cables are reloaded from the map data before the instances update their attachments to
  // them.
  if (myCables)
    myCables->ReloadCables(myMapData ? myMapData->FindMember("myCableData") : nullptr);
  if (myInstanceContainer)
    myInstanceContainer->UpdateWireAttachments();
  return true;
}

// Removes the record, the list entry and the wire object. A wire that is not in myWires is
// refused, and with anUpdateFlag false the caller can delete several and call UpdateWires once.
bool ZavedWorld::DeleteWire(ZavedCable* aWire, bool anUpdateFlag)
{
  const int locIndex = aWire ? myWires.Find(aWire) : -1;
  if (locIndex < 0)
    return false;
  VelmType* locCables = GetCables();
  VelmType* locCable = aWire->GetCable();
  if (locCables && locCable)
    locCables->DeleteMember(locCable);
  myWires.RemoveCyclicAtIndex(locIndex);
  delete aWire;
  return anUpdateFlag ? UpdateWires() : true;
}

bool ZavedWorld::DeleteWiresOfProp(const char* aPropName)
{
  // Backwards: a deleted wire's place takes the last wire, which has been
  // looked at already.
  for (int i = myWires.Count() - 1; i >= 0; --i)
  {
    if (i >= myWires.Count())
      continue;
    ZavedCable* locWire = myWires[i];
    // True from RemovePoints means that the wire has to go. The cables are not reloaded here, so
    // that step is left to the caller.
    if (locWire->RemovePoints(aPropName, nullptr, true))
      DeleteWire(locWire, false);
  }
  return true;
}

// Puts a wire back from a kept record, of which a clone goes into the map data. aCable must lie
// outside that data, because a wire of the same name is deleted, record included, before the clone
// is made.
bool ZavedWorld::RestoreWire(const VelmType* aCable)
{
  VelmType* locCables = GetCables();
  if (!aCable || !locCables)
    return false;
  for (int i = 0; i < myWires.Count(); ++i)
    if (myWires[i]->GetCable() && strcmp(myWires[i]->GetCable()->GetName(), aCable->GetName()) == 0)
    {
      DeleteWire(myWires[i], false);
      break;
    }
  VelmType* locCable = aCable->Clone();
  if (!locCable || !locCables->AddMember(locCable))
  {
    KC_ERROR("The wire '%s' cannot be put back into the map data", aCable->GetName());
    // A refused clone is still ours to delete. Once AddMember has taken it, the later failure
    // branch removes it through DeleteMember instead.
    delete locCable;
    return false;
  }
  ZavedCable* locWire =
    ZavedCable::Create(&myTypeManager, locCable, locWireType(locCable->GetMemberValueInt("myMaterial")));
  if (!locWire || !myWires.Add(locWire))
  {
    delete locWire;
    locCables->DeleteMember(locCable);
    return false;
  }
  if (GuiDispatcher* locDispatcher = Dispatcher())
    locDispatcher->NotifyWireAdded(locWire);
  return UpdateWires();
}

// The array is the caller's, but the wires in it still belong to the world.
KC_GrowingArray<ZavedCable*> ZavedWorld::GetWiresAttachedTo(const char* aPropName, const char* aBone) const
{
  KC_GrowingArray<ZavedCable*> locWires(10, 10);
  for (int i = 0; i < myWires.Count(); ++i)
    if (myWires[i]->HasPoint(aPropName, aBone))
      locWires.Add(myWires[i]);
  return locWires;
}

KC_String ZavedWorld::GetWireName(uint32_t anId) const
{
  for (int i = 0; i < myWires.Count(); ++i)
    if (GetWireId(myWires[i]) == anId)
      return KC_String(myWires[i]->GetCable()->GetName());
  return KC_String();
}

void ZavedWorld::MarkWire(ZavedCable* aWire)
{
  // A wire that went with its prop may still be named by a selection.
  if (aWire && myCables && myWires.Find(aWire) >= 0)
    myCables->SetWireHighlight(int(GetWireId(aWire)), true);
}

void ZavedWorld::UnmarkWire(ZavedCable* aWire)
{
  if (aWire && myCables && myWires.Find(aWire) >= 0)
    myCables->SetWireHighlight(int(GetWireId(aWire)), false);
}

// Checks the ids known to the cable container against the editor wires. An id fails when no wire
// with a cable matches it, when its wire has fewer than two points or when the id occurs twice.
// Failing wires are highlighted and their names added once.
bool ZavedWorld::ReviewWires(KC_GrowingArray<KC_String>& aNamesOut, EDC_IProgress* aProgress)
{
  KC_GrowingArray<int> locIds(32, 32);
  if (myCables)
    myCables->GetMapCableIds(locIds);
  if (aProgress)
  {
    aProgress->SetSubTaskRange(locIds.Count());
    aProgress->SetSubTaskText("Reviewing wires on map...");
  }
  bool locAllValid = true;
  for (int i = 0; i < locIds.Count(); ++i)
  {
    // The container's ids are signed, so the hash is cast in the same way as in MarkWire before
    // the two are compared.
    ZavedCable* locWire = nullptr;
    for (int k = 0; k < myWires.Count() && !locWire; ++k)
      if (int(GetWireId(myWires[k])) == locIds[i])
        locWire = myWires[k];
    bool locValid = locWire && locWire->GetCable() && locWire->GetPointCount() >= 2;
    // With the ids 7, 9, 7 the first and the third fail, but their shared name enters aNamesOut
    // once.
    for (int j = 0; j < locIds.Count() && locValid; ++j)
      locValid = j == i || locIds[j] != locIds[i];
    if (!locValid)
    {
      locAllValid = false;
      MarkWire(locWire);
      const KC_String locName = GetWireName(uint32_t(locIds[i]));
      // An id without a wire has no name to report, yet it still makes the result false.
      if (!locName.IsEmpty() && aNamesOut.Find(locName) < 0)
        aNamesOut.Add(locName);
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  return locAllValid;
}
