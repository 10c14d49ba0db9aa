/*
 * Brings the running 3D scene in line with one environment setting of the open map, chosen by a
 * function number. The entry point finds the world, the map data and the scene, then hands
 * lighting, water and cloud numbers to a helper each and handles the rest itself. Most settings
 * are read from the map data, so the caller must store the new value there first; only the
 * overbright, the shadow factor, the fill light direction and the water visibility come from
 * aValue. Failures go to the log or a message box, as the entry point returns true in every case.
 */
#include "zavedenvironmentfunctioninvoker.h"

#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kr_math.h"
#include "kr_renderlock.h"
#include "velmtype.h"
#include "zavedcommandworld.h"
#include "zavedenvironmentscene.h"
#include "zavedfacade.h"
#include "zavedmap.h"

namespace
{
  // The water and cloud helpers and the member lookups log under this name too, so a message does
  // not tell which of them wrote it.
  const char* const LOG_POSITION = "ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction";

  // The water data's texture members in the order of the water's name slots
  // 0 to 4 and 8 to 12.
  const char* const WATER_TEXTURE_MEMBERS[] = {
    "myWaterSurface_NormalAndHeight", "myWaterSurface_NormalMask", "myWaterSurface_Foam",
    "myWaterSurface_FoamMask",        "myWaterSurface_WaveFoamScrollingMask",
    "myAroundVessel_Foam",            "myAroundVessel_Side",       "myAroundVessel_BoatShape",
    "myTrail_Foam",                   "myTrail_Noise",
  };
  // Parallel to the member names: index 5, myAroundVessel_Foam, goes to slot 8. Slots 5 to 7 are
  // not set from here.
  const int WATER_TEXTURE_SLOTS[] = {0, 1, 2, 3, 4, 8, 9, 10, 11, 12};
  // Catches an entry added to one table only. Two entries swapped within a table still compile, so
  // the order has to be kept by hand.
  static_assert(sizeof(WATER_TEXTURE_MEMBERS) / sizeof(WATER_TEXTURE_MEMBERS[0]) ==
                sizeof(WATER_TEXTURE_SLOTS) / sizeof(WATER_TEXTURE_SLOTS[0]));

  // Tool dialog that shows the water level.
  const int GROUND_RENDER_DIALOG = 9;

  // The member at a dotted path, or null with an error naming it.
  VelmType* Member(VelmType* anInstance, const char* aPath)
  {
    // A null instance counts as a missing member. Since the error is logged here, callers just
    // stop without reporting it again.
    VelmType* locMember = anInstance ? anInstance->FindMember(aPath) : nullptr;
    if (!locMember)
      KC_ERROR("%s: the map data has no member %s", LOG_POSITION, aPath);
    return locMember;
  }

  // On false aValue keeps what it held before.
  bool ReadFloat(VelmType* anInstance, const char* aPath, float& aValue)
  {
    VelmType* locMember = Member(anInstance, aPath);
    if (!locMember)
      return false;
    aValue = locMember->GetValueFloat();
    return true;
  }

  // The three channels of a colour record ("myR", "myG", "myB").
  bool ReadColor(VelmType* anInstance, const char* aPath, float (&aColor)[3])
  {
    VelmType* locColor = Member(anInstance, aPath);
    if (!locColor)
      return false;
    // Stops at the first missing channel, which may leave earlier ones written, so aColor counts
    // only when the result is true.
    return ReadFloat(locColor, "myR", aColor[0]) && ReadFloat(locColor, "myG", aColor[1]) &&
           ReadFloat(locColor, "myB", aColor[2]);
  }

  bool ReadColorBytes(VelmType* anInstance, const char* aPath, int (&aColor)[3])
  {
    float locColor[3];
    if (!ReadColor(anInstance, aPath, locColor))
      return false;
    // The conversion cuts off the fraction: 127.9 becomes 127.
    for (int i = 0; i < 3; ++i)
      aColor[i] = int(locColor[i]);
    return true;
  }

  // Red ends up in the highest of the three bytes: {255, 128, 0} gives 0xFF8000. The masks keep a
  // channel from spilling into its neighbour, so 256 counts as 0.
  uint32_t PackRgb(const int (&aColor)[3])
  {
    return (uint32_t(aColor[0] & 0xFF) << 16) | (uint32_t(aColor[1] & 0xFF) << 8) | uint32_t(aColor[2] & 0xFF);
  }

  void ShowError(const char* aText)
  {
    ZavedFacade::GetInstance()->GetDispatcher()->ShowMessageBox(aText, GuiDispatcher::MESSAGE_BOX_ERROR);
  }
}

bool ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(unsigned int anId, float aValue)
{
  // Numbers out of range are ignored without a log entry, even when no map is open.
  if (anId >= NUM_FUNCTIONS)
    return true;
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  ZavedEnvironmentScene* locScene = ZavedEnvironmentScene::GetCurrent();
  VelmType* locMapData = locWorld ? locWorld->GetMapData() : nullptr;
  if (!locMapData || !locScene)
  {
    KC_ERROR("%s: function %u needs an open map with its 3D scene", LOG_POSITION, anId);
    return true;
  }
  // Looked up without an error message, because only some of the lighting functions need it; the
  // check below reports it for those.
  VelmType* locEnvironment = locMapData->FindMember("myEnvironment");
  switch (anId)
  {
  case SUN_OVERBRIGHT: case AMBIENT_COLOR: case SUN_COLOR: case SUN_DIRECTION: case SHADOW_FACTOR:
  case SHADOW_COLOR: case TREE_LIGHTING: case FILL_LIGHT_DIRECTION: case FILL_LIGHT_COLOR: case ATMOSPHERE:
    // These four get by without the environment record: three use aValue and ATMOSPHERE only
    // refreshes. A function that starts reading anEnvironment must leave this list, as
    // TREE_LIGHTING hands the pointer straight to the scene.
    if (locEnvironment || anId == SUN_OVERBRIGHT || anId == SHADOW_FACTOR || anId == FILL_LIGHT_DIRECTION ||
        anId == ATMOSPHERE)
      InvokeLighting(anId, aValue, locEnvironment, locScene);
    else
      KC_ERROR("%s: the map data has no member myEnvironment", LOG_POSITION);
    break;
  case WATER_LEVEL: case WATER_REFLECTED_COLOR_SCALE: case WATER_REFRACT_SHALLOW_COLOR:
  case WATER_REFRACT_DEEP_COLOR: case WATER_MESH: case WATER_TEXTURES: case WATER_VISIBILITY:
    InvokeWater(anId, aValue, locMapData, locWorld, locScene);
    break;
  case CLOUD_MODIFY: case CLOUD_ADD: case CLOUD_REMOVE: case CLOUD_RELOAD_WIND: case CLOUD_REBUILD_ALL:
    InvokeClouds(anId, locMapData, locScene);
    break;
  case SUN_FLARE:
    if (VelmType* locSunData = Member(locMapData, "mySunData"))
      locScene->RecreateSun(locSunData);
    break;
  case CAMERA_EFFECT:
    if (VelmType* locName = Member(locMapData, "myCameraEffectObject"))
      locScene->ChangeCameraEffect(VelmType::StripQuotes(locName->GetValue()));
    break;
  case LOWEND_POST_EFFECT:
    // Tested first, so that a scene without the filter does not log a missing member it has no use
    // for.
    if (locScene->HasWarFilter())
      if (VelmType* locData = Member(locMapData, "myLowendPostEffectData"))
        locScene->SetLowendPostEffect(locData);
    break;
  default:
    break;
  }
  return true;
}

void ZavedEnvironmentFunctionInvoker::InvokeLighting(unsigned int anId, float aValue, VelmType* anEnvironment,
                                                     ZavedEnvironmentScene* aScene)
{
  int locColor[3];
  switch (anId)
  {
  case SUN_OVERBRIGHT:
    aScene->SetDirectionalLightOverbright(aValue);
    break;
  case AMBIENT_COLOR:
    if (ReadColorBytes(anEnvironment, "myLightAmbient", locColor))
      aScene->SetAmbientLightColor(PackRgb(locColor));
    break;
  case SUN_COLOR:
    if (ReadColorBytes(anEnvironment, "myDirectionalLight.myColor", locColor))
      aScene->SetDirectionalLightColor(PackRgb(locColor));
    break;
  case SUN_DIRECTION:
  {
    float locElevation = 0.0f;
    float locDirection = 0.0f;
    // Both angles are needed; if either is missing, the light keeps its old direction.
    if (!ReadFloat(anEnvironment, "myDirectionalLight.myElevation", locElevation) ||
        !ReadFloat(anEnvironment, "myDirectionalLight.myDirection", locDirection))
      break;
    KC_Vector3f locVector;
    // The direction goes in before the elevation, the reverse of the order they are read in. Both
    // are floats, so the compiler would not notice a swap.
    KR_MathUtil::GetDirectionFromAngles(locVector, locDirection, locElevation);
    aScene->SetDirectionalLightDirection(locVector);
    // Takes no direction of its own, so it has to follow the call that sets the new one.
    aScene->UpdateSkySun();
    break;
  }
  case SHADOW_FACTOR:
    aScene->SetShadowFactor(aValue);
    break;
  case SHADOW_COLOR:
    // Passed as three separate channels, unlike the ambient and sun colours, which go in packed.
    if (ReadColorBytes(anEnvironment, "myShadowColor", locColor))
      aScene->SetShadowColor(locColor[0], locColor[1], locColor[2]);
    break;
  case TREE_LIGHTING:
    aScene->SetTreeOverrides(anEnvironment);
    break;
  case FILL_LIGHT_DIRECTION:
    aScene->SetFillLightDirection(aValue);
    // The refresh follows the setter here and for the fill light colour, so that it runs with the
    // new value in place.
    aScene->RefreshEnvironment();
    break;
  case FILL_LIGHT_COLOR:
    if (ReadColorBytes(anEnvironment, "myFillLightColor", locColor))
    {
      aScene->SetFillLightColor(locColor[0], locColor[1], locColor[2]);
      aScene->RefreshEnvironment();
    }
    break;
  case ATMOSPHERE:
    aScene->RefreshEnvironment();
    break;
  default:
    break;
  }
}

void ZavedEnvironmentFunctionInvoker::InvokeWater(unsigned int anId, float aValue, VelmType* aMapData,
                                                  ZavedCommandWorld* aWorld, ZavedEnvironmentScene* aScene)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  switch (anId)
  {
  case WATER_LEVEL:
  {
    ZavedMap* locMap = aWorld->GetLogicalMap();
    float locLevel = 0.0f;
    if (!locMap || !ReadFloat(aMapData, "myEnvironment.myWaterLevel", locLevel))
      break;
    // An unchanged level ends here, which spares the dialog refresh and the scene update.
    if (locMap->GetWaterLevel() == locLevel)
      break;
    locMap->SetWaterLevel(locLevel);
    locFacade->GetDispatcher()->RefreshDialog(GROUND_RENDER_DIALOG);
    // Without water in the scene the level is kept in the logical map alone; WATER_VISIBILITY
    // passes it on later.
    if (aScene->HasWater())
      aScene->SetWaterLevel(locLevel);
    break;
  }
  case WATER_REFLECTED_COLOR_SCALE: case WATER_REFRACT_SHALLOW_COLOR: case WATER_REFRACT_DEEP_COLOR:
  {
    if (!aScene->HasWaterSettings())
      break;
    static const char* const locMembers[] = {"myWaterData.myReflectedColorScale", "myWaterData.myRefractShallowColor",
                                             "myWaterData.myRefractDeepColor"};
    // Needs the three function numbers to be consecutive and in the same order as locMembers and
    // the scene's WaterColor values. WATER_REFRACT_SHALLOW_COLOR then gives 1, which picks
    // myWaterData.myRefractShallowColor.
    const int locIndex = int(anId) - WATER_REFLECTED_COLOR_SCALE;
    float locColor[3];
    if (ReadColor(aMapData, locMembers[locIndex], locColor))
      aScene->SetWaterColor(ZavedEnvironmentScene::WaterColor(locIndex), locColor[0], locColor[1], locColor[2]);
    break;
  }
  case WATER_MESH:
    locFacade->GetDispatcher()->StartProgress();
    if (!aScene->GenerateWaterMesh(locFacade->GetProgress()))
      ShowError("Failed to generate water mesh file");
    // Reached after a failure too, so every StartProgress has its StopProgress. An early return in
    // between would break the pair.
    locFacade->GetDispatcher()->StopProgress();
    break;
  case WATER_TEXTURES:
  {
    if (!aScene->HasWater())
      break;
    VelmType* locWaterData = Member(aMapData, "myWaterData");
    if (!locWaterData)
      break;
    // A missing member is logged and its slot skipped, while the other names are still set. The
    // textures are reloaded once, after the whole loop.
    for (int i = 0; i < int(sizeof(WATER_TEXTURE_SLOTS) / sizeof(WATER_TEXTURE_SLOTS[0])); ++i)
      if (VelmType* locName = Member(locWaterData, WATER_TEXTURE_MEMBERS[i]))
        aScene->SetWaterTextureName(WATER_TEXTURE_SLOTS[i], VelmType::StripQuotes(locName->GetValue()));
    aScene->ReloadWaterTextures();
    break;
  }
  case WATER_VISIBILITY:
  {
    ZavedMap* locMap = aWorld->GetLogicalMap();
    if (!aScene->HasWater() || !locMap)
      break;
    // The level is handed over before the water is shown, since it may have changed while the
    // scene had no water.
    aScene->SetWaterLevel(locMap->GetWaterLevel());
    aScene->SetWaterVisible(aValue > 0.0f);
    break;
  }
  default:
    break;
  }
}

void ZavedEnvironmentFunctionInvoker::InvokeClouds(unsigned int anId, VelmType* aMapData,
                                                   ZavedEnvironmentScene* aScene)
{
  // Held until the function returns, so the checks for a cloud system and the changes to it happen
  // under one lock.
  KR_RenderLock locLock;
  if (!aScene->HasCloudsManager())
    return;
  // Negative when there is no current system. The same index addresses both the Velm list and the
  // scene's cloud systems, so the two must stay in step.
  const int i = ZavedFacade::GetInstance()->GetCurrentCloudSystemIndex();
  VelmType* locCloudData = aMapData->FindMember("myCloudsData");
  VelmType* locList = locCloudData ? locCloudData->FindMember("mySystemList") : nullptr;
  switch (anId)
  {
  case CLOUD_MODIFY:
  {
    if (!locList || i < 0)
    {
      ShowError("Failed to modify cloud system!");
      KC_ERROR("%s: %s", LOG_POSITION, "Failed to modify cloud system!, index set to -1");
      break;
    }
    VelmType* locElement = locList->GetMember(i);
    if (!locElement || !aScene->HasCloudSystem(i))
    {
      ShowError("Failed to modify cloud system!");
      KC_ERROR("%s: %s", LOG_POSITION, "Failed to modify cloud system!, no velm data added");
      break;
    }
    aScene->SetCloudSystemData(i, locElement);
    break;
  }
  case CLOUD_ADD:
  {
    // The list element must exist before the function is called; only the scene's side is added
    // here.
    VelmType* locElement = (locList && i >= 0) ? locList->GetMember(i) : nullptr;
    if (i < 0 || !locElement)
    {
      ShowError("Failed to add cloud system!");
      KC_ERROR("%s: Failed to add cloud system!, no velm data existing at index: %d", LOG_POSITION, i);
      break;
    }
    // Comes first because the next two calls address the new system by its index.
    aScene->AddCloudSystem(i);
    aScene->SetCloudSystemData(i, locElement);
    aScene->ApplyWindToCloudSystem(i);
    break;
  }
  case CLOUD_REMOVE:
    // Does not look at the Velm list, so it also works once the element is gone from there.
    // Nothing to remove is not an error.
    if (i >= 0 && aScene->HasCloudSystem(i))
      aScene->RemoveCloudSystem(i);
    break;
  case CLOUD_RELOAD_WIND:
    if (i < 0)
    {
      ShowError("Failed to reload cloud system!");
      KC_ERROR("%s: %s", LOG_POSITION, "Failed to reload cloud system!, index set to -1");
      break;
    }
    if (aScene->HasCloudSystem(i))
      aScene->ApplyWindToCloudSystem(i);
    break;
  case CLOUD_REBUILD_ALL:
    // Works from the whole cloud record and not from the index, so it needs no current system.
    if (locCloudData)
      aScene->RebuildCloudSystems(locCloudData);
    else
      KC_ERROR("%s: the map data has no member myCloudsData", LOG_POSITION);
    break;
  default:
    break;
  }
}
