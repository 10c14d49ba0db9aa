// The world's answers to the editor commands and the environment invoker.
// Placed objects are answered by the map's instance container; a world with
// another instance host answers "none", and commands then change nothing.
#include "zavedworldlink.h"

#include "defensivefortificationinstance.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "kc_debug.h"
#include "kr_light.h"
#include "mapeditor.h"
#include "missionstats.h"
#include "modelinstance.h"
#include "perimeterpointinstance.h"
#include "propinstance.h"
#include "roadeditor.h"
#include "syco_map.h"
#include "velmtype.h"
#include "ki_time.h"
#include "sy3d_environment.h"
#include "velmbag.h"
#include "za3d_clouds.h"
#include "za3d_speedtreeforest.h"
#include "za3d_sun.h"
#include "za3d_warfilter.h"
#include "za3d_water.h"
#include "zaveddatabase.h"
#include "zavedfacade.h"
#include "zavedmap.h"
#include "zavedmaskmaker.h"
#include "zavedworld.h"

#include <cmath>
#include <cstring>

namespace
{
  // Used where the world has a host other than InstanceContainer: that host is asked kind by kind,
  // from 0 to NUM_COLLECTION_KINDS - 1.
  enum
  {
    NUM_COLLECTION_KINDS = 16,
    KIND_COMMAND_POINT = 4,
  };

  // 0x00RRGGBB as the 3D world's ARGB word.
  uint32_t locOpaque(uint32_t aColor) { return 0xff000000u | (aColor & 0x00ffffffu); }
}

// Without this the two current pointers could go on naming a destroyed link.
ZavedWorldLink::~ZavedWorldLink()
{
  Uninstall();
}

// Makes this link the current one for both the commands and the environment, in place of whichever
// was current before.
void ZavedWorldLink::Install()
{
  ZavedCommandWorld::SetCurrent(this);
  ZavedEnvironmentScene::SetCurrent(this);
}

// Each pointer is cleared only if it still names this link, so a link installed later stays in
// place when an older one is destroyed.
void ZavedWorldLink::Uninstall()
{
  if (ZavedCommandWorld::GetCurrent() == this)
    ZavedCommandWorld::SetCurrent(nullptr);
  if (ZavedEnvironmentScene::GetCurrent() == this)
    ZavedEnvironmentScene::SetCurrent(nullptr);
}

// Both roles must be held; a link replaced in one of them no longer counts as installed.
bool ZavedWorldLink::IsInstalled() const
{
  return ZavedCommandWorld::GetCurrent() == this && ZavedEnvironmentScene::GetCurrent() == this;
}

// ---- The map's data ----------------------------------------------------------------------

VelmType* ZavedWorldLink::GetMapData()
{
  return myWorld.GetMapData();
}

// Null when the world has no metadata, so callers need one test for both cases.
VelmType* ZavedWorldLink::GetMetadataVelm()
{
  return myWorld.GetMetaData() ? myWorld.GetMetaData()->GetMetadataVelm() : nullptr;
}

ZavedMap* ZavedWorldLink::GetLogicalMap()
{
  return myWorld.GetLogicalMap();
}

// ---- Collections and instances -----------------------------------------------------------------

InstanceContainer* ZavedWorldLink::Container() const
{
  // Worlds made with another host (a test's) have no container objects to
  // look into: every question below then answers "none".
  return dynamic_cast<InstanceContainer*>(myWorld.GetInstanceContainer());
}

// Appends to anOut without clearing it. The container gives its collections in one list; another
// host is asked for one kind after the other.
void ZavedWorldLink::GetAllCollections(KC_GrowingArray<void*>& anOut)
{
  if (InstanceContainer* locContainer = Container())
  {
    if (InstanceCollectionList* locList = locContainer->GetAllInstanceCollections(INSTANCE_DIVISION_ALL))
      for (int i = 0; i < locList->Count(); ++i)
        anOut.Add((*locList)[i]);
    return;
  }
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

// Appends the container's instances from all divisions; with another host anOut stays as it was.
void ZavedWorldLink::GetAllInstances(KC_GrowingArray<void*>& anOut)
{
  InstanceContainer* locContainer = Container();
  InstanceList* locList = locContainer ? locContainer->GetAllInstances(INSTANCE_DIVISION_ALL) : nullptr;
  for (int i = 0; locList && i < locList->Count(); ++i)
    anOut.Add((*locList)[i]);
}

// The facade's selection holds collections, so each one is opened and its instances are appended.
// A collection of three objects therefore adds three entries.
void ZavedWorldLink::GetSelectedInstances(KC_GrowingArray<void*>& anOut)
{
  if (!Container() || !ZavedFacade::HasInstance())
    return;
  const KC_GrowingArray<void*>& locSelected = ZavedFacade::GetInstance()->GetSelected(OBJECT_INSTANCE_COLLECTION);
  // The cast gives access to the array's non-const index operator; the selection is read and not
  // changed.
  for (int i = 0; i < locSelected.Count(); ++i)
    GetCollectionInstances(const_cast<KC_GrowingArray<void*>&>(locSelected)[i], anOut);
}

// The untyped handle is cast without a check, so it must be a collection obtained from this world.
// Container() is tested first because other hosts' objects are not looked into.
VelmType* ZavedWorldLink::GetCollectionVelm(void* aCollection)
{
  return Container() && aCollection ? static_cast<InstanceCollection*>(aCollection)->GetVelmInstance() : nullptr;
}

// The container's collections know their own type. For another host the kind is found by looking
// for the same pointer in the list of one kind after another; -1 means unknown or null.
int ZavedWorldLink::GetCollectionType(void* aCollection)
{
  if (Container())
    return aCollection ? static_cast<InstanceCollection*>(aCollection)->GetInstanceType() : -1;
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

// Searches division by division, then kind by kind, and gives the first division that holds the
// pointer. An unknown collection is reported as DIVISION_COMMON, so that answer alone does not
// prove that the collection exists.
int ZavedWorldLink::GetCollectionDivision(void* aCollection)
{
  if (Container())
    return aCollection ? static_cast<InstanceCollection*>(aCollection)->GetInstanceDivision()
                       : ZavedInstanceHost::DIVISION_COMMON;
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  // The loop stops before DIVISION_ALL, which asks for the divisions together and would match
  // without telling which one it is.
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

// Null handles and worlds with another host read as unlocked.
bool ZavedWorldLink::IsCollectionLocked(void* aCollection)
{
  return Container() && aCollection && static_cast<InstanceCollection*>(aCollection)->IsLocked();
}

void ZavedWorldLink::SetCollectionLocked(void* aCollection, bool aLockedFlag)
{
  if (Container() && aCollection)
    static_cast<InstanceCollection*>(aCollection)->SetLocked(aLockedFlag);
}

// Appends, so GetSelectedInstances can gather several collections into one array.
void ZavedWorldLink::GetCollectionInstances(void* aCollection, KC_GrowingArray<void*>& anOut)
{
  if (!Container() || !aCollection)
    return;
  InstanceList& locInstances = static_cast<InstanceCollection*>(aCollection)->GetInstances();
  for (int i = 0; i < locInstances.Count(); ++i)
    anOut.Add(locInstances[i]);
}

void ZavedWorldLink::GetAttachedFortificationCollections(void* aPerimeterPoint, KC_GrowingArray<void*>& anOut)
{
  // The handle is first cast to Instance because dynamic_cast cannot start from void. An instance
  // of another class then gives null, and nothing is added.
  PerimeterpointInstance* locPoint =
    Container() && aPerimeterPoint ? dynamic_cast<PerimeterpointInstance*>(static_cast<Instance*>(aPerimeterPoint))
                                   : nullptr;
  if (!locPoint)
    return;
  KC_GrowingArray<DefensiveFortificationInstance*>* locFortifications = locPoint->GetFortifications();
  // One entry is added for each fortification that has a collection, so a collection shared by two
  // attached fortifications appears twice.
  for (int i = 0; i < locFortifications->Count(); ++i)
    if (InstanceCollection* locCollection = (*locFortifications)[i]->GetCollection())
      anOut.Add(locCollection);
}

// One instance with a parent is enough for the whole collection to count as attached.
bool ZavedWorldLink::IsFortificationAttached(void* aCollection)
{
  if (!Container() || !aCollection)
    return false;
  InstanceList& locInstances = static_cast<InstanceCollection*>(aCollection)->GetInstances();
  for (int i = 0; i < locInstances.Count(); ++i)
    if (DefensiveFortificationInstance* locFortification = dynamic_cast<DefensiveFortificationInstance*>(locInstances[i]))
      if (locFortification->GetParent())
        return true;
  return false;
}

// Asks through the host interface and not through Container(), so this one also answers for worlds
// with another host.
VelmType* ZavedWorldLink::GetInstanceVelm(void* anInstance)
{
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  return locHost && anInstance ? locHost->GetVelmInstance(static_cast<Instance*>(anInstance)) : nullptr;
}

void* ZavedWorldLink::FindInstanceByName(const char* aName)
{
  InstanceContainer* locContainer = Container();
  return locContainer && aName ? locContainer->FindInstanceByName(aName) : nullptr;
}

// A null aParent is passed on as null, while a null anInstance makes the call do nothing.
void ZavedWorldLink::SetParent(void* anInstance, void* aParent)
{
  if (Container() && anInstance)
    static_cast<Instance*>(anInstance)->SetParent(static_cast<Instance*>(aParent));
}

void ZavedWorldLink::SetGrandParent(void* anInstance, void* aGrandParent)
{
  if (Container() && anInstance)
    static_cast<Instance*>(anInstance)->SetGrandParent(static_cast<Instance*>(aGrandParent));
}

void* ZavedWorldLink::CreateInstanceCollection(VelmType* aVelm, bool aCopyFlag, int aDivision)
{
  if (!aVelm)
    return nullptr;
  ZavedInstanceRequest locRequest;
  locRequest.myDefinition = aVelm;
  locRequest.myCloneFlag = aCopyFlag;
  locRequest.myDivision = aDivision;
  // A fortification finds its perimeter point through its reference, which
  // a copy outside the map's documents cannot follow: the point named by the
  // reference's last part is handed to it while it is made.
  InstanceContainer* locContainer = Container();
  VelmType* locParentRef = aVelm->FindMember("myParent");
  // Other types, fortifications without "myParent" and worlds with another host need no parent
  // handed over and take the plain path.
  if (!locContainer || strcmp(aVelm->GetTypeName(), "ZavedDefensiveFortificationInstance") != 0 || !locParentRef)
    return myWorld.CreateInstanceGroup(locRequest);
  const KC_String locPath = VelmType::StripQuotes(locParentRef->GetValue());
  // A reference "A.B.Point3" gives "Point3"; a path without a dot is used whole.
  const char* locDot = strrchr(locPath.GetString(), '.');
  DefensiveFortificationInstance::ourCreatingParent =
    locContainer->FindInstanceByName(locDot ? locDot + 1 : locPath.GetString());
  InstanceCollection* locCollection = myWorld.CreateInstanceGroup(locRequest);
  // The parent is a static member that is meant for this one creation. Left set, it would still
  // name this point when the next fortification is made.
  DefensiveFortificationInstance::ourCreatingParent = nullptr;
  return locCollection;
}

bool ZavedWorldLink::SnapToGround(int, float aMinX, float aMinZ, float aMaxX, float aMaxZ)
{
  // The container takes the rectangle as two X/Z corners; the host below takes the same corners as
  // 3D points with Y at 0.
  if (InstanceContainer* locContainer = Container())
    return locContainer->PlaceOnGroundInRect(&myWorld, KC_Vector2f(aMinX, aMinZ), KC_Vector2f(aMaxX, aMaxZ));
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  if (!locHost)
    return false;
  locHost->PutInstancesOnGround(KC_Vector3f(aMinX, 0.0f, aMinZ), KC_Vector3f(aMaxX, 0.0f, aMaxZ));
  return false;
}

// Succeeds for a collection that holds exactly one instance, and that one a prop whose model data
// can be read. aTypeName is written on success alone, but aVisualModel is handed to GetModelData
// directly, so use neither after false.
bool ZavedWorldLink::GetSinglePropOf(void* aCollection, KC_String& aTypeName, KC_String& aVisualModel)
{
  InstanceContainer* locContainer = Container();
  InstanceCollection* locCollection = static_cast<InstanceCollection*>(aCollection);
  if (!locContainer || !locCollection || locCollection->GetInstanceType() != INSTANCE_TYPE_PROP ||
      locCollection->GetInstances().Count() != 1)
    return false;
  PropInstance* locProp = dynamic_cast<PropInstance*>(locCollection->GetInstances()[0]);
  if (!locProp)
    return false;
  KC_String locLight, locShadow, locTexture;
  if (!locProp->GetModelData(locContainer->GetDatabase(), aVisualModel, locLight, locShadow, locTexture))
    return false;
  // The value is stored as quoted text; the quotes are stripped so that the bare type name can be
  // compared or looked up.
  aTypeName = VelmType::StripQuotes(locProp->GetVelmInstance()->GetMemberValue("myType", true));
  return true;
}

// Goes from the placed prop to its type name and from there to the database, so the record
// returned describes the type and not this one instance.
VelmType* ZavedWorldLink::GetPropTypeOf(void* anInstance)
{
  InstanceContainer* locContainer = Container();
  PropInstance* locProp = locContainer && anInstance ? dynamic_cast<PropInstance*>(static_cast<Instance*>(anInstance))
                                                     : nullptr;
  if (!locProp || !locContainer->GetDatabase())
    return nullptr;
  const KC_String locType = VelmType::StripQuotes(locProp->GetVelmInstance()->GetMemberValue("myType", true));
  return locContainer->GetDatabase()->GetPropType(locType);
}

// The origin also stands for "no such instance", so a caller that must tell the two apart has to
// check the handle itself.
KC_Vector3f ZavedWorldLink::GetInstancePosition(void* anInstance)
{
  if (!Container() || !anInstance)
    return KC_Vector3f(0.0f, 0.0f, 0.0f);
  return static_cast<Instance*>(anInstance)->GetPosition();
}

void ZavedWorldLink::SetStatusArrowsVisible(bool aVisibleFlag)
{
  InstanceContainer* locContainer = Container();
  InstanceList* locList = locContainer ? locContainer->GetAllInstances(INSTANCE_DIVISION_ALL) : nullptr;
  // Instances that are not models have no status arrow and are passed over.
  for (int i = 0; locList && i < locList->Count(); ++i)
    if (ModelInstance* locModel = dynamic_cast<ModelInstance*>((*locList)[i]))
      locModel->SetStatusArrowVisible(aVisibleFlag);
}

// ---- Gameplay --------------------------------------------------------------------------------

MissionStats* ZavedWorldLink::GetMissionStats()
{
  return myWorld.GetMissionStats();
}

// Appends command points of the common division. The container path adds instances, whereas the
// path for another host adds collections.
void ZavedWorldLink::GetCommandPoints(KC_GrowingArray<void*>& anOut)
{
  if (InstanceContainer* locContainer = Container())
  {
    InstanceList* locList = locContainer->GetInstancesOfType(INSTANCE_TYPE_COMMANDPOINT, INSTANCE_DIVISION_COMMON);
    for (int i = 0; locList && i < locList->Count(); ++i)
      anOut.Add((*locList)[i]);
    return;
  }
  ZavedInstanceHost* locHost = myWorld.GetInstanceContainer();
  if (!locHost)
    return;
  KC_GrowingArray<InstanceCollection*> locList(16, 16);
  locHost->GetInstancesOfType(KIND_COMMAND_POINT, ZavedInstanceHost::DIVISION_COMMON, locList);
  for (int i = 0; i < locList.Count(); ++i)
    anOut.Add(locList[i]);
}

// The order is min X, min Z, max X, max Z, the same as in GetCommandPointArea, which relies on
// this call as its fallback.
void ZavedWorldLink::GetPlayableArea(float (&aRect)[4])
{
  float locMin[2], locMax[2];
  myWorld.GetPlayableArea(locMin, locMax);
  aRect[0] = locMin[0];
  aRect[1] = locMin[1];
  aRect[2] = locMax[0];
  aRect[3] = locMax[1];
}

void ZavedWorldLink::GetCommandPointArea(void* aCommandPoint, float (&aRect)[4])
{
  // The rectangle around the point's perimeter points; the playable area
  // when it has none.
  InstanceContainer* locContainer = Container();
  InstanceList* locPoints =
    locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL) : nullptr;
  bool locFoundFlag = false;
  for (int i = 0; aCommandPoint && locPoints && i < locPoints->Count(); ++i)
  {
    Instance* locPoint = (*locPoints)[i];
    // Perimeter points of the whole map are listed, so those whose parent is another command point
    // are skipped.
    if (locPoint->GetParent() != static_cast<Instance*>(aCommandPoint))
      continue;
    const KC_Vector3f p = locPoint->GetPosition();
    // The first matching point sets both corners, so whatever aRect held before has no effect.
    // Points (10, 40) and (30, 20) start it as 10, 40, 10, 40 and end it as 10, 20, 30, 40.
    if (!locFoundFlag)
    {
      aRect[0] = aRect[2] = p.x;
      aRect[1] = aRect[3] = p.z;
      locFoundFlag = true;
      continue;
    }
    aRect[0] = p.x < aRect[0] ? p.x : aRect[0];
    aRect[1] = p.z < aRect[1] ? p.z : aRect[1];
    aRect[2] = p.x > aRect[2] ? p.x : aRect[2];
    aRect[3] = p.z > aRect[3] ? p.z : aRect[3];
  }
  if (!locFoundFlag)
    GetPlayableArea(aRect);
}

VelmType* ZavedWorldLink::GetSinglePlayerData()
{
  return myWorld.GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
}

// ---- World operations ----------------------------------------------------------------------------

void ZavedWorldLink::ReloadAllRoads()
{
  if (myWorld.HasRoadEditor())
    myWorld.GetRoadEditor()->ReloadImportedRoads();
}

void ZavedWorldLink::ReloadTiles(int anX0, int aY0, int anX1, int aY1)
{
  // The map editor wants a start and a size, so the far corner is exclusive: (2, 3) to (5, 7)
  // becomes 3 by 4 tiles starting at (2, 3).
  if (MapEditor* locMapEditor = MapEditor::GetInstance())
    locMapEditor->ReloadTiles(anX0, aY0, anX1 - anX0, aY1 - aY0);
  myWorld.RefreshTerrain(true);
}

void ZavedWorldLink::ReloadMapTextures()
{
  // A failure is reported by the map editor.
  if (MapEditor* locMapEditor = MapEditor::GetInstance())
    locMapEditor->ReloadMapTextures();
  // Runs whether or not there is a map editor, since the refresh also brings the water's depth
  // texture up to date.
  myWorld.RefreshTerrain(true);
}

// Asks GetGroundY of the world, not the GetHeight that takes a flag.
float ZavedWorldLink::GetGroundHeight(float anX, float aZ)
{
  return myWorld.GetGroundY(anX, aZ);
}

bool ZavedWorldLink::SaveTopDownMap(const char* aPath, bool aBuildingsFlag)
{
  // The whole play area at 512 x 512, 8-bit coverage, untextured, the
  // renderer's own tree disks: the props alone or the buildings alone.
  TopDownMapOptions locOptions;
  locOptions.width = 512;
  locOptions.height = 512;
  locOptions.rect = {0, 8, 8, 0};
  locOptions.treeSizeFactor = -1.0f;
  // One flag drives both options in opposite ways, so a picture shows props or buildings but not
  // both; two calls are needed for the pair.
  locOptions.props = !aBuildingsFlag;
  locOptions.buildings = aBuildingsFlag;
  locOptions.textured = false;
  locOptions.treeColour = 0xFFFFFFFFu;
  return ZavedMaskMaker::SaveTopDownMap(aPath, locOptions);
}

const unsigned char* ZavedWorldLink::BuildPathMap()
{
  return myWorld.BuildPathMap();
}

// ---- The 3D scene ----------------------------------------------------------------------------------

void ZavedWorldLink::SetDirectionalLightOverbright(float aFactor)
{
  // The factor is stored in the world as well as applied, so both have to be kept in step when
  // this changes.
  myWorld.mySunOverbrightFactor = aFactor;
  myWorld.SetSunOverbright(aFactor);
}

void ZavedWorldLink::SetAmbientLightColor(uint32_t aColor)
{
  // The command's colour carries no usable alpha, so the top byte is forced to full: 0x00112233
  // becomes 0xff112233.
  myWorld.SetSunAmbient(locOpaque(aColor));
}

void ZavedWorldLink::SetDirectionalLightColor(uint32_t aColor)
{
  // The light takes red, green and blue as 0 to 1, so 0x00ff8000 becomes about (1.0, 0.5, 0.0).
  // The top byte is ignored.
  if (KR_Light* locSun = myWorld.mySunLight)
    locSun->myColor = KC_Vector3f(float((aColor >> 16) & 0xff) / 255.0f, float((aColor >> 8) & 0xff) / 255.0f,
                                  float(aColor & 0xff) / 255.0f);
}

// Scales the direction to length 1 and gives it to both the sun light and the world, so that they
// agree: (0, -2, 0) becomes (0, -1, 0). A zero vector has no direction and would divide by zero,
// so it leaves the old one in place.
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
  // The qualified name calls the base class's function directly and bypasses an override in a
  // derived world.
  myWorld.SY3D_World::SetShadowFactor(aFactor);
}

// The parts arrive as 0 to 255 and are stored as 0 to 1: 51 becomes 0.2.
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
  // Unlike the shadow colour, these parts are stored as they come, without division by 255.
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
  // The gizmo shows the new level; the depth texture measures from it.
  if (ZA3D_Water* locWater = ZA3D_Water::GetInstance())
  {
    // The gizmo's present visibility is passed back to it, so that a change of level neither shows
    // nor hides it.
    locWater->SetLevelGizmo(locWater->IsLevelGizmoShown(), aLevel);
    locWater->UpdateDepthTexture();
  }
}

// ---- Clouds and sun ------------------------------------------------------------------------

KC_Vector3f ZavedWorldLink::SunDirection() const
{
  // A world without a sun light is treated as lit straight from above, which gives the clouds and
  // the sky a valid unit vector.
  return myWorld.mySunLight ? myWorld.mySunLight->myDirection : KC_Vector3f(0.0f, -1.0f, 0.0f);
}

// Copies the light's direction to the sun in the sky. SetDirectionalLightDirection does not do
// this itself, so call this after it to make the sky follow.
void ZavedWorldLink::UpdateSkySun()
{
  if (ZA3D_Sun* locSun = ZA3D_Sun::GetInstance())
  {
    const KC_Vector3f locDirection = SunDirection();
    locSun->SetDirection(locDirection.x, locDirection.y, locDirection.z);
  }
}

bool ZavedWorldLink::HasCloudsManager() const
{
  return ZA3D_CloudsManager::GetInstance() != nullptr;
}

// False covers both a missing manager and an index without a layer.
bool ZavedWorldLink::HasCloudSystem(int anIndex) const
{
  const ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance();
  return locClouds && locClouds->GetLayer(anIndex) != nullptr;
}

void ZavedWorldLink::AddCloudSystem(int anIndex)
{
  if (ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance())
    locClouds->InsertLayer(anIndex);
}

void ZavedWorldLink::RemoveCloudSystem(int anIndex)
{
  // The manager hands the layer over; with it go its console and mood names.
  if (ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance())
    delete locClouds->RemoveLayer(anIndex);
}

void ZavedWorldLink::SetCloudSystemData(int anIndex, VelmType* someData)
{
  ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance();
  ZA3D_CloudLayer* locLayer = locClouds ? locClouds->GetLayer(anIndex) : nullptr;
  // The result is not passed to the caller; data that the layer cannot load is reported in the log
  // alone.
  if (locLayer && someData && !locLayer->LoadFromBag(VelmBag::Wrap(someData)))
    KC_ERROR("ZavedWorldLink: cloud system %d: its data has no particles (myCount 0)", anIndex);
}

// Moves one layer with the wind and then generates it again for the present sun direction. The
// order matters, as the new placement should follow the movement just made.
void ZavedWorldLink::ApplyWindToCloudSystem(int anIndex)
{
  ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance();
  ZA3D_CloudLayer* locLayer = locClouds ? locClouds->GetLayer(anIndex) : nullptr;
  if (!locLayer)
    return;
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  const float s = locClouds->myWindScale;
  // Direction times strength times the manager's scale: 0.6 * 10 * 0.5 moves the layer at 3 along
  // X. Without an environment the wind is 0, but the layer is still generated again.
  const float locX = e ? e->myWindDirection[0] * e->myWindStrength * s : 0.0f;
  const float locZ = e ? e->myWindDirection[1] * e->myWindStrength * s : 0.0f;
  locLayer->Update(locX, 0.0f, locZ, KI_Time::ourElapsedTime);
  const KC_Vector3f locSun = SunDirection();
  if (!locLayer->Generate(locSun.x, locSun.y, locSun.z))
    KC_ERROR("ZavedWorldLink: cloud system %d cannot be placed anew", anIndex);
}

void ZavedWorldLink::RebuildCloudSystems(VelmType* aCloudData)
{
  ZA3D_CloudsManager* locClouds = ZA3D_CloudsManager::GetInstance();
  if (!locClouds)
    return;
  // The layers are created with the sun's current direction, so set the light before rebuilding
  // them.
  const KC_Vector3f locSun = SunDirection();
  locClouds->CreateFromBag(VelmBag::Wrap(aCloudData), locSun.x, locSun.y, locSun.z);
  locClouds->CommonInit();
}

void ZavedWorldLink::RecreateSun(VelmType* aSunData)
{
  ZA3D_Sun* locSun = ZA3D_Sun::GetInstance();
  if (!locSun)
    return;
  // The old sun's resources are released before the same object is created again. Null data gives
  // an empty bag in place of a wrapped one.
  locSun->Release();
  locSun->Create(aSunData ? VelmBag::Wrap(aSunData) : KC_Bag());
}

// ---- War filter -------------------------------------------------------------------------------

bool ZavedWorldLink::HasWarFilter() const
{
  return ZA3D_WarFilter::GetInstance() != nullptr;
}

void ZavedWorldLink::SetLowendPostEffect(VelmType* someData)
{
  if (ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance())
    locFilter->SetDataFromVelm(someData);
}

// ---- Water ------------------------------------------------------------------------------------

bool ZavedWorldLink::HasWater() const
{
  return ZA3D_Water::GetInstance() != nullptr;
}

void ZavedWorldLink::SetWaterVisible(bool aVisibleFlag)
{
  // Just the world's render flag changes; the water object and its settings stay, so showing it
  // again needs no reload.
  myWorld.myRenderWater = aVisibleFlag;
}

// Stores the name and loads nothing; ReloadWaterTextures is the call that has the surfaces
// created. Several slots can thus be set before one reload. A null name is stored as an empty one.
void ZavedWorldLink::SetWaterTextureName(int aSlot, const char* aName)
{
  // Slots 0 to 12 are the texture names; 13, the mesh file, is the world's.
  if (aSlot < 0 || aSlot > ZA3D_WaterData::TEX_TRAIL_NOISE)
  {
    KC_ERROR("The water has no texture slot %d", aSlot);
    return;
  }
  ZA3D_WaterData::ourData.myTextureNames[aSlot] = aName ? aName : "";
}

void ZavedWorldLink::ReloadWaterTextures()
{
  if (ZA3D_Water* locWater = ZA3D_Water::GetInstance())
    locWater->CreateSurfaces();
}

bool ZavedWorldLink::HasWaterSettings() const
{
  return ZA3D_Water::GetInstance() != nullptr;
}

// Writes to the shared static water data, so it works even while no water object exists. The parts
// are stored unscaled, and a value outside the three cases changes nothing.
void ZavedWorldLink::SetWaterColor(WaterColor aColor, float aRed, float aGreen, float aBlue)
{
  ZA3D_WaterData& D = ZA3D_WaterData::ourData;
  switch (aColor)
  {
  case WATER_REFLECTED_COLOR_SCALE:
    D.myReflectedColorScale[0] = aRed;
    D.myReflectedColorScale[1] = aGreen;
    D.myReflectedColorScale[2] = aBlue;
    break;
  case WATER_REFRACT_SHALLOW_COLOR:
    D.myRefractShallowColor.myR = aRed;
    D.myRefractShallowColor.myG = aGreen;
    D.myRefractShallowColor.myB = aBlue;
    break;
  case WATER_REFRACT_DEEP_COLOR:
    D.myRefractDeepColor.myR = aRed;
    D.myRefractDeepColor.myG = aGreen;
    D.myRefractDeepColor.myB = aBlue;
    break;
  }
}

bool ZavedWorldLink::GenerateWaterMesh(EDC_IProgress* aProgress)
{
  return myWorld.RegenerateWaterMesh(aProgress);
}
