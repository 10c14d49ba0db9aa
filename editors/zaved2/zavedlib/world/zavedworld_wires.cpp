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
  VelmType* locWireType(int anIndex)
  {
    ZavedFacade* locFacade = Facade();
    VelmType* locTypes = locFacade ? locFacade->GetWireTypes() : nullptr;
    if (!locTypes || anIndex < 0 || anIndex >= locTypes->GetNumMembers())
      return nullptr;
    return locTypes->GetMember(anIndex);
  }
}

VelmType* ZavedWorld::GetCables()
{
  return myMapData ? myMapData->FindMember("myCableData.myCables") : nullptr;
}

uint32_t ZavedWorld::GetWireId(const ZavedCable* aWire)
{
  const char* locName = aWire && aWire->GetCable() ? aWire->GetCable()->GetName() : "";
  return KC_Adler32Hash(locName);
}

bool ZavedWorld::InitWires()
{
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
    locMaterials->ClearMembers();
    for (int i = 0; locTypes && i < locTypes->GetNumMembers(); ++i)
      if (VelmType* locType = locTypes->GetMember(i))
        if (VelmType* locClone = locType->Clone())
          if (!locMaterials->AddMember(locClone))
            delete locClone;
  }
  return myCables == nullptr || myCables->ReloadCables(myMapData ? myMapData->FindMember("myCableData") : nullptr);
}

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

bool ZavedWorld::AddPointToCurrentWire(VelmType* aPropInstance, const char* aBone)
{
  if (!myCurrentWire || !aPropInstance)
    return false;
  return myCurrentWire->AddPoint(aPropInstance->GetName(), aBone);
}

bool ZavedWorld::RemoveLastWirePoint()
{
  if (!myCurrentWire)
    return true;
  myCurrentWire->RemoveLastPoint();
  if (myCurrentWire->GetPointCount() > 0)
    return true;
  VelmType* locCables = GetCables();
  VelmType* locCable = myCurrentWire->GetCable();
  if (locCables && locCable)
    locCables->DeleteMember(locCable);
  delete myCurrentWire;
  myCurrentWire = nullptr;
  return false;
}

bool ZavedWorld::CommitCurrentWire()
{
  if (!myCurrentWire || myCurrentWire->GetPointCount() < 2)
    return false;
  ZavedCable* locWire = myCurrentWire;
  myWires.Add(locWire);
  myCurrentWire = nullptr;
  if (GuiDispatcher* locDispatcher = Dispatcher())
    locDispatcher->NotifyWireAdded(locWire);
  return UpdateWires();
}

bool ZavedWorld::UpdateWires(void* aProp)
{
  if (myCables)
    myCables->ReloadCables(myMapData ? myMapData->FindMember("myCableData") : nullptr);
  if (myInstanceContainer)
    myInstanceContainer->UpdateWireAttachments();
  return true;
}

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
    if (locWire->RemovePoints(aPropName, nullptr, true))
      DeleteWire(locWire, false);
  }
  return true;
}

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
  // The cable container draws the mark; it keeps no per-wire flags yet.
}

void ZavedWorld::UnmarkWire(ZavedCable* aWire)
{
}

bool ZavedWorld::ReviewWires(const KC_GrowingArray<uint32_t>& aBrokenIds, KC_GrowingArray<KC_String>& aNamesOut)
{
  for (int i = 0; i < aBrokenIds.Count(); ++i)
    aNamesOut.Add(GetWireName(aBrokenIds[i]));
  return aNamesOut.Count() == 0;
}

bool ZavedWorld::ValidateWires(KC_GrowingArray<KC_String>& aNamesOut, EDC_IProgress* aProgress)
{
  if (aProgress)
  {
    aProgress->SetSubTaskRange(myWires.Count());
    aProgress->SetSubTaskText("Reviewing wires on map...");
  }
  bool locAllValid = true;
  for (int i = 0; i < myWires.Count(); ++i)
  {
    ZavedCable* locWire = myWires[i];
    bool locValid = locWire->GetCable() && locWire->GetPointCount() >= 2;
    const uint32_t locId = GetWireId(locWire);
    for (int j = 0; j < myWires.Count() && locValid; ++j)
      locValid = j == i || GetWireId(myWires[j]) != locId;
    if (!locValid)
    {
      MarkWire(locWire);
      aNamesOut.Add(KC_String(locWire->GetCable() ? locWire->GetCable()->GetName() : ""));
      locAllValid = false;
    }
    if (aProgress)
      aProgress->StepSubTask();
  }
  return locAllValid;
}
