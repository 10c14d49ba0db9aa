// The facade's current placement collection (the place tool's preview), the
// placement options the place tool reads, the place mode and the deletion of
// placed objects by kind.
#include "zavedfacade.h"

#include "commandmanager.h"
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
  // The problem codes of an instance the container refused.
  enum
  {
    OPERATION_CREATE_INSTANCE = 9,
    REASON_CREATE_INSTANCE = 70,
    SOLUTION_CREATE_INSTANCE = 11,
  };

  void locReportFailedType(const char* aTypeName)
  {
    KC_String locText;
    locText.Format("Failed to create instance collection of type: %s", aTypeName ? aTypeName : "");
    KC_ERROR("%s", locText.GetString());
    ZavedAddWarning(0, OPERATION_CREATE_INSTANCE, REASON_CREATE_INSTANCE, SOLUTION_CREATE_INSTANCE, locText);
  }

  // Gives a made name ("<base>__<n>") back to the map: the base is the name
  // before its last "_" less one character, the number what follows it.
  void locReleaseName(ZavedWorld* aWorld, const char* aName)
  {
    const char* locLast = aName ? strrchr(aName, '_') : nullptr;
    if (!locLast || locLast == aName || !aWorld->GetMetaData())
      return;
    const KC_String locBase(aName, (int)(locLast - aName) - 1);
    aWorld->GetMetaData()->ReleaseInstanceName(locBase, atoi(locLast + 1));
  }

  // The collections that go with an instance's: a command point's
  // perimeter points (of every division), a perimeter point's fortifications.
  void locGatherDependants(ZavedWorld* aWorld, Instance* anInstance, InstanceCollectionList& anOut)
  {
    if (dynamic_cast<CommandpointInstance*>(anInstance))
    {
      InstanceContainer* locContainer = dynamic_cast<InstanceContainer*>(aWorld->GetInstanceContainer());
      InstanceList* locPoints =
        locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL) : nullptr;
      for (int i = 0; locPoints && i < locPoints->Count(); ++i)
        if ((*locPoints)[i]->GetParent() == anInstance && (*locPoints)[i]->GetCollection())
          anOut.AddUnique((*locPoints)[i]->GetCollection());
    }
    else if (PerimeterpointInstance* locPoint = dynamic_cast<PerimeterpointInstance*>(anInstance))
    {
      KC_GrowingArray<DefensiveFortificationInstance*>* locForts = locPoint->GetFortifications();
      for (int i = 0; locForts && i < locForts->Count(); ++i)
        if ((*locForts)[i] && (*locForts)[i]->GetCollection())
          anOut.AddUnique((*locForts)[i]->GetCollection());
    }
  }

  // The division new objects of a kind go to: agents and ambient sounds to
  // the active data division, everything else to the common one.
  int locDataDivision(int aDivision)
  {
    return aDivision >= INSTANCE_DIVISION_COMMON && aDivision < INSTANCE_DIVISION_ALL ? aDivision
                                                                                      : INSTANCE_DIVISION_COMMON;
  }
}

bool ZavedFacade::MakePlacementCollection(VelmType* aPrototype, const char* aTypeName, int aDivision)
{
  ClearPlacementCollection();
  ZavedWorld* locWorld = GetOpenWorld();
  if (!locWorld || !aPrototype)
  {
    KC_ERROR("No open map or no prototype to make a placement collection of '%s' from", aTypeName);
    locReportFailedType(aTypeName);
    return false;
  }
  // Step 1: the preview's own data, never filed into the map.
  VelmType* locData = aPrototype->Clone();
  if (!locData)
  {
    locReportFailedType(aTypeName);
    return false;
  }
  if (aTypeName && strcmp(locData->GetTypeName(), "ZavedInstanceGroup") != 0)
    if (VelmType* locType = locData->FindMember("myType"))
      locType->Assign(aTypeName);
  // Step 2: the collection over it, outside every division.
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = locData;
  locRequest.myCloneFlag = false;
  locRequest.myPlacementA = 1;
  locRequest.myPlacementB = locDataDivision(aDivision);
  locRequest.myDivision = locRequest.myPlacementB;
  myPlacementCollection = locWorld->CreateInstanceGroup(locRequest);
  if (!myPlacementCollection)
  {
    delete locData;
    locReportFailedType(aTypeName);
    return false;
  }
  // Step 3: the last heading, and hidden until the tool shows it.
  myPlacementCollection->SetMidHeading(myPlacementHeading, false);
  return true;
}

void ZavedFacade::ClearPlacementCollection()
{
  InstanceCollection* locCollection = myPlacementCollection;
  myPlacementCollection = nullptr;
  if (!locCollection)
    return;
  // The instances go with the collection; their data (and a group's) after.
  KC_GrowingArray<VelmType*> locData(locCollection->GetInstances().Count() + 1, 4);
  for (Instance* locInstance : locCollection->GetInstances())
    if (locInstance->GetVelmInstance() && locData.Find(locInstance->GetVelmInstance()) < 0)
      locData.Add(locInstance->GetVelmInstance());
  if (locCollection->GetVelmInstance() && locData.Find(locCollection->GetVelmInstance()) < 0)
    locData.Add(locCollection->GetVelmInstance());
  delete locCollection;
  for (VelmType* locVelm : locData)
    delete locVelm;
}

bool ZavedFacade::SetCurrentPropInstanceType(const char* aTypeName, bool aNotifyFlag)
{
  if (!aTypeName || !aTypeName[0])
  {
    ClearPlacementCollection();
    return true;
  }
  if (!MakePlacementCollection(myPropInstancePrototype, aTypeName, INSTANCE_DIVISION_COMMON))
    return false;
  if (aNotifyFlag && myDispatcher)
    myDispatcher->NotifyCurrentPrototypeChanged(myPlacementCollection);
  return true;
}

bool ZavedFacade::SetCurrentAgentInstanceType(const char* aTypeName)
{
  if (!aTypeName || !aTypeName[0])
  {
    ClearPlacementCollection();
    return true;
  }
  if (!MakePlacementCollection(myAgentInstancePrototype, aTypeName, myActiveInstanceDivisionType))
    return false;
  if (myDispatcher)
    myDispatcher->NotifyCurrentPrototypeChanged(myPlacementCollection);
  return true;
}

bool ZavedFacade::SetCurrentAmbientSoundInstanceType(const char* aTypeName)
{
  if (!aTypeName || !aTypeName[0])
  {
    ClearPlacementCollection();
    return true;
  }
  return MakePlacementCollection(myAmbientSoundInstancePrototype, aTypeName, myActiveInstanceDivisionType);
}

bool ZavedFacade::SetCurrentInstanceGroup(VelmType* aGroup)
{
  if (!aGroup)
  {
    ClearPlacementCollection();
    return true;
  }
  if (strcmp(aGroup->GetTypeName(), "ZavedInstanceGroup") != 0)
  {
    KC_ERROR("'%s' is a %s, not an instance group", aGroup->GetName(), aGroup->GetTypeName());
    locReportFailedType(aGroup->GetTypeName());
    ClearPlacementCollection();
    return false;
  }
  return MakePlacementCollection(aGroup, nullptr, INSTANCE_DIVISION_COMMON);
}

void ZavedFacade::SetPlacementVisible(bool aFlag)
{
  if (myPlacementCollection)
    myPlacementCollection->SetVisible(aFlag);
}

bool ZavedFacade::SetPlaceObjectMode(int aMode, bool aSelectToolFlag)
{
  PlaceObjectTool* locTool = dynamic_cast<PlaceObjectTool*>(GetToolSlot(PlaceObjectTool::TOOL_ID));
  if (!locTool)
  {
    KC_ERROR("No place tool to set place mode %d of (no map is open)", aMode);
    return false;
  }
  locTool->SetPlaceMode(aMode);
  if (aSelectToolFlag && myCommandManager)
    myCommandManager->SelectTool(PlaceObjectTool::TOOL_ID, locTool);
  return true;
}

bool ZavedFacade::DeleteObject(void* anObject, ZavedObjectType aKind)
{
  ZavedWorld* locWorld = GetOpenWorld();
  if (!anObject || !locWorld)
    return false;
  if (aKind != OBJECT_INSTANCE_COLLECTION)
  {
    KC_ERROR("Deleting objects of kind %d is not supported", (int)aKind);
    return false;
  }
  InstanceCollection* locCollection = static_cast<InstanceCollection*>(anObject);
  DeleteDependantsOf(locWorld, locCollection);
  DeselectObject(locCollection, OBJECT_INSTANCE_COLLECTION);
  if (myFocusCollection == locCollection)
    myFocusCollection = nullptr;
  // The candidates and highlights may hold the collection: none outlives it.
  ClearHoverState();
  if (!locWorld->DeleteInstanceCollection(locCollection))
    return false;
  if (myDispatcher)
    myDispatcher->SetModifiedFlag(true);
  return true;
}

void ZavedFacade::DeleteDependantsOf(ZavedWorld* aWorld, InstanceCollection* aCollection)
{
  const InstanceList& locInstances = aCollection->GetInstances();
  for (int i = locInstances.Count() - 1; i >= 0; --i)
  {
    Instance* locInstance = locInstances[i];
    locReleaseName(aWorld, locInstance->GetName());
    // Gathered first: deleting one changes the lists they come from.
    InstanceCollectionList locDependants(4, 4);
    locGatherDependants(aWorld, locInstance, locDependants);
    for (InstanceCollection* locDependant : locDependants)
      if (locDependant != aCollection)
        DeleteObject(locDependant, OBJECT_INSTANCE_COLLECTION);
  }
}

KC_String ZavedFacade::GetUniqueInstanceName(const char* aBaseName) const
{
  // The base comes from a type or a brush name; one that is not safe is
  // refused and its unsafe characters taken out, so no unsafe name is made.
  const KC_String locBase = InstanceNames::MakeSafe(aBaseName);
  if (aBaseName && *aBaseName && !InstanceNames::CheckNewName(aBaseName, "make a unique instance name from"))
    KC_ERROR("The unique instance name is made from '%s' instead", locBase.GetString());
  ZavedWorld* locWorld = GetOpenWorld();
  if (locWorld)
    return locWorld->GetUniqueInstanceName(locBase.GetString());
  KC_String locName;
  locName.Format("%s__%d", locBase.GetString(), 0);
  return locName;
}
