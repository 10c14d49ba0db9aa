/*
 * Adapts the Create functions of the concrete instance classes, whose parameters differ in number
 * and order, to the one creator signature the container calls. Register stores these adapters in
 * the container's static table under their type numbers. CreateInstance later finds the adapter
 * through the type name of the Velm data and calls it, so an adapter only forwards its arguments
 * and keeps no state.
 */
#include "instanceclasses.h"

#include "agentinstance.h"
#include "ambientsoundinstance.h"
#include "areainstance.h"
#include "camerainstance.h"
#include "defensivefortificationinstance.h"
#include "dropzoneinstance.h"
#include "instancecontainer.h"
#include "perimeterpointinstance.h"
#include "propinstance.h"

namespace
{
  Instance* locProp(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase, bool aModelInitFlag)
  {
    return PropInstance::Create(aWorld, aDatabase, aData, aModelInitFlag);
  }
  Instance* locAgent(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase, bool aModelInitFlag)
  {
    return AgentInstance::Create(aWorld, aDatabase, aData, aModelInitFlag);
  }
  Instance* locArea(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return AreaInstance::Create(aWorld, aData);
  }
  Instance* locDropZone(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return DropZoneInstance::Create(aWorld, aData);
  }
  Instance* locCamera(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return CameraInstance::Create(aWorld, aData);
  }
  Instance* locAmbientSound(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase*, bool)
  {
    return AmbientSoundInstance::Create(aWorld, aData);
  }
  // The next three Create functions take the data first and the world last, so the arguments are
  // reordered here and not just passed through.
  Instance* locCommandpoint(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase, bool)
  {
    return CommandpointInstance::Create(aData, aDatabase, aWorld);
  }
  Instance* locPerimeterpoint(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase, bool)
  {
    return PerimeterpointInstance::Create(aData, aDatabase, aWorld);
  }
  Instance* locFortification(ZavedWorld* aWorld, VelmType* aData, ZavedDatabase* aDatabase, bool)
  {
    return DefensiveFortificationInstance::Create(aData, aDatabase, aWorld);
  }
}

// A type with no entry here has a null creator: CreateInstance then returns null and loading
// reports the entry with a warning. A second call merely writes the same pointers again.
void InstanceClasses::Register()
{
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PROP, locProp);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_AGENT, locAgent);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_AREA, locArea);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_DROPZONE, locDropZone);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_CAMERA, locCamera);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_AMBIENTSOUND, locAmbientSound);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_COMMANDPOINT, locCommandpoint);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_PERIMETERPOINT, locPerimeterpoint);
  InstanceContainer::SetInstanceCreator(INSTANCE_TYPE_FORTIFICATION, locFortification);
}
