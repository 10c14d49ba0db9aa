// The facade's current placement collection (the place tool's preview), the
// placement options the place tool reads, the place mode and the deletion of
// placed objects by kind.
#include "zavedfacade.h"

#include "commandmanager.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "modelinstance.h"
#include "propinstance.h"
#include "defensivefortificationinstance.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancenames.h"
#include "kc_debug.h"
#include "perimeterpointinstance.h"
#include "placeobjecttool.h"
#include "velmtype.h"
#include "zavedmapmetadata.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

#include <cstdlib>
#include <cstring>

namespace
{
  // The problem codes of the placement prototypes: the operation of each
  // kind of prototype, the type that cannot be found and the collection
  // that cannot be made of it.
  enum
  {
    OPERATION_CREATE_INSTANCE = 9,
    OPERATION_PROP_TYPE = 31,
    OPERATION_AGENT_TYPE = 32,
    OPERATION_AMBIENT_SOUND_TYPE = 33,
    // This and REASON_NO_PROP_TYPE are both 70; the reports that use them differ in their
    // operation, 9 against 31.
    REASON_CREATE_INSTANCE = 70,
    REASON_NO_PROP_TYPE = 70,
    REASON_COLLECTION_NOT_MADE = 71,
    REASON_NO_EMPTY_TYPE = 72,
    SOLUTION_CREATE_INSTANCE = 11,
    SOLUTION_PROP_TYPE = 11,
    SOLUTION_EMPTY_TYPE = 1,
    SOLUTION_EARLIER_ERRORS = 10,
    DIALOG_OBJECT_EDITOR = 4,
  };

  using PlacementReport = ZavedFacade::PlacementReport;

  // Puts the same text in the log and in the problem list, under the codes of the report. A
  // missing type name is shown as empty text.
  void locReportFailedType(const char* aTypeName, const PlacementReport& aReport)
  {
    KC_String locText;
    locText.Format("Failed to create instance collection of type: %s", aTypeName ? aTypeName : "");
    KC_ERROR("%s", locText.GetString());
    ZavedAddWarning(aReport.myGroup, aReport.myOperation, aReport.myReason, aReport.mySolution, locText);
  }

  // One member's value copied to another's (nothing when either is missing).
  void locCopyMember(VelmType* aSource, const char* aSourceMember, VelmType* aTarget, const char* aTargetMember)
  {
    // The member names may be dotted paths such as myPositionRelFocus.myX, which reach into a
    // nested member.
    VelmType* locFrom = aSource ? aSource->FindMember(aSourceMember) : nullptr;
    VelmType* locTo = aTarget ? aTarget->FindMember(aTargetMember) : nullptr;
    // The value is carried over as text, and its quotes are stripped before it is assigned.
    if (locFrom && locTo)
      locTo->Assign(VelmType::StripQuotes(locFrom->GetValue()));
  }

  // Does nothing when the owner or the member is missing, so callers need not check a definition
  // for each field.
  void locSetFloat(VelmType* anOwner, const char* aMember, float aValue)
  {
    if (VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr)
      locMember->SetValueFloat(aValue);
  }

  const PlacementReport locGroupReport = {0, OPERATION_CREATE_INSTANCE, REASON_CREATE_INSTANCE, SOLUTION_CREATE_INSTANCE};

  // The division new objects of a kind go to: agents and ambient sounds to
  // the active data division, everything else to the common one.
  int locDataDivision(int aDivision)
  {
    // INSTANCE_DIVISION_ALL is the exclusive upper bound: it names no single division, so it falls
    // back to the common one like any value out of range.
    return aDivision >= INSTANCE_DIVISION_COMMON && aDivision < INSTANCE_DIVISION_ALL ? aDivision
                                                                                      : INSTANCE_DIVISION_COMMON;
  }
}

// Builds the preview for the SetCurrent methods. It works on a clone, so the prototype stays
// unchanged, and each failure is reported here; callers just pass the false on. After a failure
// there is no preview, because the old one goes first.
bool ZavedFacade::MakePlacementCollection(VelmType* aPrototype, const char* aTypeName, int aDivision,
                                          const PlacementReport& aReport)
{
  ClearPlacementCollection();
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld || !aPrototype)
  {
    KC_ERROR("No open map or no prototype to make a placement collection of '%s' from", aTypeName);
    locReportFailedType(aTypeName, aReport);
    return false;
  }
  // The preview's own data, never filed into the map.
  VelmType* locData = aPrototype->Clone();
  if (!locData)
  {
    locReportFailedType(aTypeName, aReport);
    return false;
  }
  // Only a plain instance takes its type from aTypeName. A group already names the types of its
  // members, so its callers pass null.
  if (aTypeName && strcmp(locData->GetTypeName(), "ZavedInstanceGroup") != 0)
    if (VelmType* locType = locData->FindMember("myType"))
      locType->Assign(aTypeName);
  // The collection over it, outside every division.
  ZavedInstanceRequest locRequest;
  // The request uses the clone made above and asks for no second one. ClearPlacementCollection
  // later deletes that data through the collection and its instances.
  locRequest.myDefinition = locData;
  locRequest.myCloneFlag = false;
  locRequest.myPlacementA = 1;
  locRequest.myPlacementB = locDataDivision(aDivision);
  locRequest.myDivision = locRequest.myPlacementB;
  myPlacementCollection = locWorld->CreateInstanceGroup(locRequest);
  if (!myPlacementCollection)
  {
    // No collection took the data over, so it has to be deleted here.
    delete locData;
    locReportFailedType(aTypeName, aReport);
    return false;
  }
  return true;
}

// Deletes the preview and its data, and does nothing more than reset the brush flag when there is
// none. MakePlacementCollection calls it first, so each new preview passes through here.
void ZavedFacade::ClearPlacementCollection()
{
  myBrushPlacementFlag = false;
  InstanceCollection* locCollection = myPlacementCollection;
  // The member is emptied before anything is deleted, so it does not point to a dying collection
  // in the meantime.
  myPlacementCollection = nullptr;
  if (!locCollection)
    return;
  // The instances go with the collection; their data (and a group's) after.
  KC_GrowingArray<VelmType*> locData(locCollection->GetInstances().Count() + 1, 4);
  // The data pointers are gathered while the instances still exist, since they cannot be asked
  // once the collection is deleted. Find keeps each pointer once: an instance and its collection
  // may share one definition, which would otherwise be deleted twice.
  for (Instance* locInstance : locCollection->GetInstances())
    if (locInstance->GetVelmInstance() && locData.Find(locInstance->GetVelmInstance()) < 0)
      locData.Add(locInstance->GetVelmInstance());
  if (locCollection->GetVelmInstance() && locData.Find(locCollection->GetVelmInstance()) < 0)
    locData.Add(locCollection->GetVelmInstance());
  // The collection goes before the data, as its instances still point to their definitions until
  // then.
  delete locCollection;
  for (VelmType* locVelm : locData)
    delete locVelm;
}

// A null type means that nothing is to be placed: it clears the preview and succeeds. An empty
// type is an error and leaves the present preview as it is, while a failure to build the new one
// leaves none.
bool ZavedFacade::SetCurrentPropInstanceType(const char* aTypeName, bool aNotifyFlag)
{
  myBrushPlacementFlag = false;
  if (!aTypeName)
  {
    ClearPlacementCollection();
    if (aNotifyFlag && myDispatcher)
      myDispatcher->NotifyCurrentPrototypeChanged(nullptr);
    return true;
  }
  if (!aTypeName[0])
  {
    KC_ERROR("Couldn't find prop type '%s' in props database", aTypeName);
    ZavedAddWarning(0, OPERATION_PROP_TYPE, REASON_NO_PROP_TYPE, SOLUTION_PROP_TYPE, nullptr, true);
    return false;
  }
  const PlacementReport locReport = {1, OPERATION_PROP_TYPE, REASON_COLLECTION_NOT_MADE, SOLUTION_EARLIER_ERRORS};
  if (!MakePlacementCollection(myPropInstancePrototype, aTypeName, INSTANCE_DIVISION_COMMON, locReport))
    return false;
  // A prop turns as the last one placed did (the random rotation's angle).
  myPlacementCollection->SetMidHeading(myPlacementHeading, false);
  // The GUI is told only on request and after the heading is set, so it gets the finished preview.
  if (aNotifyFlag && myDispatcher)
    myDispatcher->NotifyCurrentPrototypeChanged(myPlacementCollection);
  return true;
}

// Makes an agent preview in the active division, always with heading 0 rather than the heading
// kept for props.
bool ZavedFacade::SetCurrentAgentInstanceType(const char* aTypeName)
{
  myBrushPlacementFlag = false;
  // No type to place keeps what was placed before.
  if (!aTypeName || !aTypeName[0])
  {
    KC_ERROR("Couldn't find empty agent type.");
    ZavedAddWarning(0, OPERATION_AGENT_TYPE, REASON_NO_EMPTY_TYPE, SOLUTION_EMPTY_TYPE, nullptr, true);
    return false;
  }
  const PlacementReport locReport = {1, OPERATION_AGENT_TYPE, REASON_COLLECTION_NOT_MADE, SOLUTION_EARLIER_ERRORS};
  const bool locMadeFlag =
    MakePlacementCollection(myAgentInstancePrototype, aTypeName, myActiveInstanceDivisionType, locReport);
  if (locMadeFlag)
    myPlacementCollection->SetMidHeading(0.0f, false);
  // Sent after a failure too. The preview is null by then, so the GUI learns that the old one is
  // gone.
  if (myDispatcher)
    myDispatcher->NotifyCurrentPrototypeChanged(myPlacementCollection);
  return locMadeFlag;
}

// Works like the agent version but files under the common division and does not notify the GUI.
bool ZavedFacade::SetCurrentAmbientSoundInstanceType(const char* aTypeName)
{
  myBrushPlacementFlag = false;
  if (!aTypeName || !aTypeName[0])
  {
    KC_ERROR("Couldn't find empty ambient instance type.");
    ZavedAddWarning(0, OPERATION_AMBIENT_SOUND_TYPE, REASON_NO_EMPTY_TYPE, SOLUTION_EMPTY_TYPE, nullptr, true);
    return false;
  }
  const PlacementReport locReport = {0, OPERATION_AMBIENT_SOUND_TYPE, REASON_COLLECTION_NOT_MADE,
                                     SOLUTION_EARLIER_ERRORS};
  if (!MakePlacementCollection(myAmbientSoundInstancePrototype, aTypeName, INSTANCE_DIVISION_COMMON, locReport))
    return false;
  myPlacementCollection->SetMidHeading(0.0f, false);
  return true;
}

// Makes the preview from a whole group. Null clears it and succeeds; a definition of another type
// is reported and clears it as well.
bool ZavedFacade::SetCurrentInstanceGroup(VelmType* aGroup)
{
  myBrushPlacementFlag = false;
  if (!aGroup)
  {
    ClearPlacementCollection();
    return true;
  }
  if (strcmp(aGroup->GetTypeName(), "ZavedInstanceGroup") != 0)
  {
    KC_ERROR("'%s' is a %s, not an instance group", aGroup->GetName(), aGroup->GetTypeName());
    locReportFailedType(aGroup->GetTypeName(), locGroupReport);
    ClearPlacementCollection();
    return false;
  }
  // The group is cloned, so the caller's definition is not tied to the life of the preview.
  if (!MakePlacementCollection(aGroup, nullptr, INSTANCE_DIVISION_COMMON, locGroupReport))
    return false;
  myPlacementCollection->SetMidHeading(myPlacementHeading, false);
  return true;
}

// Turns a brush into an instance group and previews that. A null brush changes nothing, but later
// failures leave no preview, as the old one is cleared before the prototypes are looked up.
bool ZavedFacade::SetCurrentInstanceBrush(VelmType* aBrush)
{
  if (!aBrush)
    return false;
  ClearPlacementCollection();
  // This is the shared group prototype itself, not a copy. It is refilled for each brush and keeps
  // the last brush's content until the next call.
  VelmType* locGroup = myInstanceGroupPrototype;
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locMetaPrototypes = locConfig ? locConfig->GetMetaDataPrototypes() : nullptr;
  VelmType* locEntryPrototype = locMetaPrototypes ? locMetaPrototypes->FindMember("myGroupedInstancePrototype") : nullptr;
  VelmType* locGrouped = locGroup ? locGroup->FindMember("myGroupedInstances") : nullptr;
  if (!locGrouped || !locEntryPrototype)
  {
    KC_ERROR("Cannot place the brush '%s': the configuration has no instance group prototype", aBrush->GetName());
    return false;
  }
  // The group prototype takes the brush's name, its allowed type and one
  // grouped instance per entry of the brush, at the entry's offsets.
  locCopyMember(aBrush, "myBrushName", locGroup, "myBrushOriginName");
  locCopyMember(aBrush, "myAllowedZavedInstanceType", locGroup, "myAllowedZavedInstanceType");
  // Without this the entries of the brush placed before would stay in the group and be placed
  // again.
  locGrouped->ClearMembers();
  VelmType* locEntries = aBrush->FindMember("myBrushInstanceList");
  for (int i = 0; locEntries && i < locEntries->GetNumMembers(); ++i)
  {
    // An entry that is missing or cannot be cloned is skipped, and the rest of the brush is still
    // built.
    VelmType* locEntry = locEntries->GetMember(i);
    VelmType* locInstance = locEntry ? locEntryPrototype->Clone() : nullptr;
    if (!locInstance)
      continue;
    locInstance->SetName(locEntry->GetName());
    locCopyMember(locEntry, "myInstanceDBType", locInstance, "myInstanceType");
    for (const char* locAxis : {"myX", "myY", "myZ"})
    {
      // The copy runs once per axis, so one entry takes six values: three for the position and
      // three for the angles.
      locCopyMember(locEntry, KC_String("myPositionRelFocus.") + locAxis, locInstance,
                    KC_String("myPositionRelFocusInstance.") + locAxis);
      locCopyMember(locEntry, KC_String("myHPBRelFocus.") + locAxis, locInstance,
                    KC_String("myHPBRelFocusInstance.") + locAxis);
    }
    // A clone the list does not accept belongs to nobody and is deleted at once; an accepted one
    // stays with the list.
    if (!locGrouped->AddMember(locInstance))
      delete locInstance;
  }
  if (!MakePlacementCollection(locGroup, nullptr, INSTANCE_DIVISION_COMMON, locGroupReport))
    return false;
  // This must come after MakePlacementCollection, which resets the flag through
  // ClearPlacementCollection.
  myBrushPlacementFlag = true;
  return true;
}

// Makes a brush from the selected trees and adds it to the configuration's brush list. The
// returned brush belongs to that list, so the caller must not delete it. Null means that nothing
// was added.
VelmType* ZavedFacade::CreateTreeBrush(const char* aName)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locMetaPrototypes = locConfig ? locConfig->GetMetaDataPrototypes() : nullptr;
  VelmType* locBrushPrototype = locMetaPrototypes ? locMetaPrototypes->FindMember("myInstanceBrushPrototype") : nullptr;
  VelmType* locEntryPrototype = locMetaPrototypes ? locMetaPrototypes->FindMember("myBrushInstancePrototype") : nullptr;
  VelmType* locBrushes = locConfig ? locConfig->GetInstanceBrushes() : nullptr;
  // The offsets are taken from one focus instance: a group at the focus is
  // refused before anything joins the brush list.
  InstanceCollection* locFocus = static_cast<InstanceCollection*>(myFocusCollection);
  if (locFocus && locFocus->IsGroup())
  {
    myDispatcher->ShowMessageBox(
      "Cannot create tree brush with instance collection containing more than one instance at focus",
      GuiDispatcher::MESSAGE_BOX_ERROR);
    return nullptr;
  }
  VelmType* locBrush = locBrushPrototype && aName && aName[0] ? locBrushPrototype->Instantiate(aName) : nullptr;
  // AddMember stands last in the test, so the brush joins the list only when each other part is
  // there. If the test fails the brush is in no list and can be deleted below.
  if (!locBrush || !locEntryPrototype || !locBrushes || !locBrushes->AddMember(locBrush))
  {
    KC_ERROR("Cannot create the tree brush '%s': the configuration has no brush prototypes", aName ? aName : "");
    delete locBrush;
    return nullptr;
  }
  // The definition, listed with the brushes of the map's forest set.
  ZavedDatabase* locDatabase = GetOpenWorld() ? GetOpenWorld()->GetDatabase() : nullptr;
  // The fields are filled only where the prototype has them; a missing one is passed over without
  // an error.
  if (VelmType* locMember = locBrush->FindMember("myBrushName"))
    locMember->Assign(aName);
  if (VelmType* locMember = locBrush->FindMember("myBelongsToSpeeTreeSetName"))
    locMember->Assign(locDatabase ? locDatabase->GetFirstLoadedSpeedTreeSet().GetString() : "");
  if (VelmType* locMember = locBrush->FindMember("myAllowedZavedInstanceType"))
    locMember->Assign("ZavedPropInstance");
  // One entry per selected tree, relative to the focus (to the map's
  // origin without one).
  const KC_Vector3f locFocusPosition = locFocus ? locFocus->GetMidPosition() : KC_Vector3f(0.0f, 0.0f, 0.0f);
  // In the order heading, pitch, bank, which become myX, myY and myZ of the entry's angles.
  const float locFocusHPB[3] = {locFocus ? locFocus->GetMidHeading() : 0.0f, locFocus ? locFocus->GetMidPitch() : 0.0f,
                                locFocus ? locFocus->GetMidBank() : 0.0f};
  VelmType* locEntries = locBrush->FindMember("myBrushInstanceList");
  for (void* locSelected : mySelectedCollections)
  {
    InstanceCollection* locCollection = static_cast<InstanceCollection*>(locSelected);
    // Selected groups are left out; only collections that are not groups give entries.
    if (locCollection->IsGroup() || !locEntries)
      continue;
    for (Instance* locInstance : locCollection->GetInstances())
    {
      // Both tests are needed: the instance must be a prop and its model a tree. Other selected
      // objects are passed over silently.
      if (!dynamic_cast<PropInstance*>(locInstance) || !locInstance->IsTreeModel())
        continue;
      VelmType* locEntry = locEntryPrototype->Instantiate(locInstance->GetName());
      // An entry that was made but not accepted has no owner, hence the delete; on a null pointer
      // that does nothing.
      if (!locEntry || !locEntries->AddMember(locEntry))
      {
        delete locEntry;
        continue;
      }
      locCopyMember(locInstance->GetVelmInstance(), "myType", locEntry, "myInstanceDBType");
      // A tree at x 130 with the focus at x 100 is stored with 30, and SetCurrentInstanceBrush
      // later copies that offset into the group.
      const KC_Vector3f locOffset = locInstance->GetPosition() - locFocusPosition;
      locSetFloat(locEntry, "myPositionRelFocus.myX", locOffset.x);
      locSetFloat(locEntry, "myPositionRelFocus.myY", locOffset.y);
      locSetFloat(locEntry, "myPositionRelFocus.myZ", locOffset.z);
      // The angles are plain differences and are not wrapped: a heading of 10 against a focus
      // heading of 350 is stored as -340.
      locSetFloat(locEntry, "myHPBRelFocus.myX", locInstance->GetHeading() - locFocusHPB[0]);
      locSetFloat(locEntry, "myHPBRelFocus.myY", locInstance->GetPitch() - locFocusHPB[1]);
      locSetFloat(locEntry, "myHPBRelFocus.myZ", locInstance->GetBank() - locFocusHPB[2]);
    }
  }
  // Saved with the brushes, and the Object Editor told.
  locConfig->SaveInstanceBrushes();
  myDispatcher->RefreshDialog(DIALOG_OBJECT_EDITOR);
  return locBrush;
}

int ZavedFacade::ClassifyModelPath(const char* aPath) const
{
  return ModelInstance::GetModelAllowance(aPath, myAllowedModelFolders, myDummyModelFolders);
}

// Only remembers the type name for later; an empty or null name is refused and the earlier one
// stays.
bool ZavedFacade::SetCurrentPropAddOnType(const char* aTypeName)
{
  if (!aTypeName || !aTypeName[0])
    return false;
  myPropAddOnType = aTypeName;
  return true;
}

// Hides or shows the preview without deleting it. With no preview the call has no effect and the
// flag is not remembered.
void ZavedFacade::SetPlacementVisible(bool aFlag)
{
  if (myPlacementCollection)
    myPlacementCollection->SetVisible(aFlag);
}

// Sets the place tool's mode and, if asked, makes it the current tool. It returns false when the
// slot holds no place tool.
bool ZavedFacade::SetPlaceObjectMode(int aMode, bool aSelectToolFlag)
{
  PlaceObjectTool* locTool = dynamic_cast<PlaceObjectTool*>(GetToolSlot(PlaceObjectTool::TOOL_ID));
  if (!locTool)
  {
    KC_ERROR("No place tool to set place mode %d of (no map is open)", aMode);
    return false;
  }
  // The mode is set before the tool is selected, so the tool starts out in the right one.
  locTool->SetPlaceMode(aMode);
  if (aSelectToolFlag && myCommandManager)
    myCommandManager->SelectTool(PlaceObjectTool::TOOL_ID, locTool);
  return true;
}

// The open world chooses the name, since it knows which ones are taken. Without a world the number
// is fixed at 0, so the base Tree gives Tree__0 on each call.
KC_String ZavedFacade::GetUniqueInstanceName(const char* aBaseName) const
{
  // The base comes from a type or a brush name; one that is not safe is
  // refused and its unsafe characters taken out, so no unsafe name is made.
  const KC_String locBase = InstanceNames::MakeSafe(aBaseName);
  // An empty base is not reported, as there was no name to refuse; the cleaned base is used either
  // way.
  if (aBaseName && *aBaseName && !InstanceNames::CheckNewName(aBaseName, "make a unique instance name from"))
    KC_ERROR("The unique instance name is made from '%s' instead", locBase.GetString());
  ZavedWorld* locWorld = GetOpenWorld();
  if (locWorld)
    return locWorld->GetUniqueInstanceName(locBase.GetString());
  KC_String locName;
  locName.Format("%s__%d", locBase.GetString(), 0);
  return locName;
}
