// The world's answers to the editor commands and the environment invoker.
// What the instance container does not offer yet (collection data, locks,
// parents, status arrows) answers "none"; commands then change nothing.
#include "zavedworldlink.h"

#include "kc_debug.h"
#include "kr_light.h"
#include "missionstats.h"
#include "syco_map.h"
#include "velmtype.h"
#include "za3d_speedtreeforest.h"
#include "zavedmap.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  enum
  {
    NUM_COLLECTION_KINDS = 16,
    KIND_COMMAND_POINT = 4,
  };

  // 0x00RRGGBB as the 3D world's ARGB word.
  uint32_t locOpaque(uint32_t aColor) { return 0xff000000u | (aColor & 0x00ffffffu); }
}

ZavedWorldLink::~ZavedWorldLink()
{
  Uninstall();
}

void ZavedWorldLink::Install()
{
  ZavedCommandWorld::SetCurrent(this);
  ZavedEnvironmentScene::SetCurrent(this);
}

void ZavedWorldLink::Uninstall()
{
  if (ZavedCommandWorld::GetCurrent() == this)
    ZavedCommandWorld::SetCurrent(nullptr);
  if (ZavedEnvironmentScene::GetCurrent() == this)
    ZavedEnvironmentScene::SetCurrent(nullptr);
}

bool ZavedWorldLink::IsInstalled() const
{
  return ZavedCommandWorld::GetCurrent() == this && ZavedEnvironmentScene::GetCurrent() == this;
}

// ---- The map's data ----------------------------------------------------------------------

VelmType* ZavedWorldLink::GetMapData()
{
  return myWorld.GetMapData();
}

VelmType* ZavedWorldLink::GetMetadataVelm()
{
  return myWorld.GetMetaData() ? myWorld.GetMetaData()->GetMetadataVelm() : nullptr;
}

ZavedMap* ZavedWorldLink::GetLogicalMap()
{
  return myWorld.GetLogicalMap();
}

// ---- Collections and instances -----------------------------------------------------------------

void ZavedWorldLink::GetAllCollections(KC_GrowingArray<void*>& anOut)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  if (!locHost)
    return;
  for (int locKind = 0; locKind < NUM_COLLECTION_KINDS; ++locKind)
  {
    KC_GrowingArray<InstanceCollection*> locList(16, 16);
    locHost->GetInstancesOfType(locKind, ZavedInstanceHost::DIVISION_ALL, locList);
    for (int i = 0; i < locList.Count(); ++i)
      anOut.Add(locList[i]);
  }
}

void ZavedWorldLink::GetAllInstances(KC_GrowingArray<void*>&)
{
  // The container lists collections only.
}

void ZavedWorldLink::GetSelectedInstances(KC_GrowingArray<void*>&)
{
}

VelmType* ZavedWorldLink::GetCollectionVelm(void*)
{
  return nullptr;
}

int ZavedWorldLink::GetCollectionType(void* aCollection)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  for (int locKind = 0; locHost && locKind < NUM_COLLECTION_KINDS; ++locKind)
  {
    KC_GrowingArray<InstanceCollection*> locList(16, 16);
    locHost->GetInstancesOfType(locKind, ZavedInstanceHost::DIVISION_ALL, locList);
    for (int i = 0; i < locList.Count(); ++i)
      if (locList[i] == aCollection)
        return locKind;
  }
  return -1;
}

int ZavedWorldLink::GetCollectionDivision(void* aCollection)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  for (int locDivision = ZavedInstanceHost::DIVISION_COMMON; locHost && locDivision < ZavedInstanceHost::DIVISION_ALL;
       ++locDivision)
    for (int locKind = 0; locKind < NUM_COLLECTION_KINDS; ++locKind)
    {
      KC_GrowingArray<InstanceCollection*> locList(16, 16);
      locHost->GetInstancesOfType(locKind, locDivision, locList);
      for (int i = 0; i < locList.Count(); ++i)
        if (locList[i] == aCollection)
          return locDivision;
    }
  return ZavedInstanceHost::DIVISION_COMMON;
}

bool ZavedWorldLink::IsCollectionLocked(void*)
{
  return false;
}

void ZavedWorldLink::SetCollectionLocked(void*, bool)
{
}

void ZavedWorldLink::GetCollectionInstances(void*, KC_GrowingArray<void*>&)
{
}

void ZavedWorldLink::GetAttachedFortificationCollections(void*, KC_GrowingArray<void*>&)
{
}

bool ZavedWorldLink::IsFortificationAttached(void*)
{
  return false;
}

VelmType* ZavedWorldLink::GetInstanceVelm(void* anInstance)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  return locHost && anInstance ? locHost->GetVelmInstance(static_cast<Instance*>(anInstance)) : nullptr;
}

void* ZavedWorldLink::FindInstanceByName(const char*)
{
  return nullptr;
}

void ZavedWorldLink::SetParent(void*, void*)
{
}

void ZavedWorldLink::SetGrandParent(void*, void*)
{
}

void* ZavedWorldLink::CreateInstanceCollection(VelmType* aVelm, bool aCopyFlag, int aDivision)
{
  if (!aVelm)
    return nullptr;
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = aVelm;
  locRequest.myCloneFlag = aCopyFlag;
  locRequest.myDivision = aDivision;
  return myWorld.CreateInstanceGroup(locRequest);
}

bool ZavedWorldLink::SnapToGround(int, float aMinX, float aMinZ, float aMaxX, float aMaxZ)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  if (!locHost)
    return false;
  locHost->PutInstancesOnGround(KC_Vector3f(aMinX, 0.0f, aMinZ), KC_Vector3f(aMaxX, 0.0f, aMaxZ));
  return false;
}

bool ZavedWorldLink::DeleteSelectedObjects(int)
{
  return false;
}

bool ZavedWorldLink::GetSinglePropOf(void*, KC_String&, KC_String&)
{
  return false;
}

VelmType* ZavedWorldLink::GetPropTypeOf(void*)
{
  return nullptr;
}

KC_Vector3f ZavedWorldLink::GetInstancePosition(void*)
{
  return KC_Vector3f(0.0f, 0.0f, 0.0f);
}

void ZavedWorldLink::SetStatusArrowsVisible(bool)
{
}

// ---- Gameplay --------------------------------------------------------------------------------

MissionStats* ZavedWorldLink::GetMissionStats()
{
  return myWorld.GetMissionStats();
}

void ZavedWorldLink::GetCommandPoints(KC_GrowingArray<void*>& anOut)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  if (!locHost)
    return;
  KC_GrowingArray<InstanceCollection*> locList(16, 16);
  locHost->GetInstancesOfType(KIND_COMMAND_POINT, ZavedInstanceHost::DIVISION_COMMON, locList);
  for (int i = 0; i < locList.Count(); ++i)
    anOut.Add(locList[i]);
}

void ZavedWorldLink::GetPlayableArea(float (&aRect)[4])
{
  float locMin[2], locMax[2];
  myWorld.GetPlayableArea(locMin, locMax);
  aRect[0] = locMin[0];
  aRect[1] = locMin[1];
  aRect[2] = locMax[0];
  aRect[3] = locMax[1];
}

void ZavedWorldLink::GetCommandPointArea(void*, float (&aRect)[4])
{
  GetPlayableArea(aRect);
}

VelmType* ZavedWorldLink::GetSinglePlayerData()
{
  return myWorld.GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
}

// ---- World operations ----------------------------------------------------------------------------

void ZavedWorldLink::ReloadAllRoads()
{
  // No road editor yet: the map has no roads to reload.
}

void ZavedWorldLink::ReloadTiles(int, int, int, int)
{
  myWorld.RefreshTerrain(true);
}

void ZavedWorldLink::ReloadMapTextures()
{
  myWorld.RefreshTerrain(true);
}

float ZavedWorldLink::GetGroundHeight(float anX, float aZ)
{
  return myWorld.GetGroundY(anX, aZ);
}

bool ZavedWorldLink::SaveTopDownMap(const char* aPath, bool)
{
  KC_ERROR("A top-down map '%s' needs the GPU render of the map's objects, which the view cannot make",
           aPath ? aPath : "");
  return false;
}

const unsigned char* ZavedWorldLink::BuildPathMap()
{
  // The navigation drawers are not there: no path map.
  return nullptr;
}

// ---- The 3D scene ----------------------------------------------------------------------------------

void ZavedWorldLink::SetDirectionalLightOverbright(float aFactor)
{
  myWorld.mySunOverbrightFactor = aFactor;
  myWorld.SetSunOverbright(aFactor);
}

void ZavedWorldLink::SetAmbientLightColor(uint32_t aColor)
{
  myWorld.SetSunAmbient(locOpaque(aColor));
}

void ZavedWorldLink::SetDirectionalLightColor(uint32_t aColor)
{
  if (KR_Light* locSun = myWorld.mySunLight)
    locSun->myColor = KC_Vector3f(float((aColor >> 16) & 0xff) / 255.0f, float((aColor >> 8) & 0xff) / 255.0f,
                                  float(aColor & 0xff) / 255.0f);
}

void ZavedWorldLink::SetDirectionalLightDirection(const KC_Vector3f& aDirection)
{
  const float locLength = std::sqrt(aDirection.x * aDirection.x + aDirection.y * aDirection.y +
                                    aDirection.z * aDirection.z);
  if (locLength <= 0.0f)
    return;
  const KC_Vector3f locUnit(aDirection.x / locLength, aDirection.y / locLength, aDirection.z / locLength);
  if (KR_Light* locSun = myWorld.mySunLight)
    locSun->myDirection = locUnit;
  myWorld.SetSunDirection(locUnit);
}

void ZavedWorldLink::SetShadowFactor(float aFactor)
{
  myWorld.SY3D_World::SetShadowFactor(aFactor);
}

void ZavedWorldLink::SetShadowColor(int aRed, int aGreen, int aBlue)
{
  myWorld.myShadowColor[0] = float(aRed) / 255.0f;
  myWorld.myShadowColor[1] = float(aGreen) / 255.0f;
  myWorld.myShadowColor[2] = float(aBlue) / 255.0f;
}

void ZavedWorldLink::SetTreeOverrides(VelmType* anEnvironment)
{
  if (ZA3D_SpeedTree* locTrees = ZA3D_SpeedTree::GetInstance())
    locTrees->SetOverridesFromVelmOrZek(anEnvironment, nullptr);
}

void ZavedWorldLink::SetFillLightDirection(float aDirection)
{
  myWorld.myFillLightDirection = aDirection;
}

void ZavedWorldLink::SetFillLightColor(int aRed, int aGreen, int aBlue)
{
  myWorld.myFillLightColor[0] = aRed;
  myWorld.myFillLightColor[1] = aGreen;
  myWorld.myFillLightColor[2] = aBlue;
}

void ZavedWorldLink::RefreshEnvironment()
{
  myWorld.ReloadEnvironment();
}

void ZavedWorldLink::SetWaterLevel(float aLevel)
{
  if (myWorld.GetLogicalMap())
    myWorld.GetLogicalMap()->SetWaterLevel(aLevel);
}

bool ZavedWorldLink::GenerateWaterMesh(EDC_IProgress* aProgress)
{
  return myWorld.RegenerateWaterMesh(aProgress);
}
