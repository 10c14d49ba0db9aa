// Pushes what the environment dialogs changed in the open map's Velm data
// into the running 3D scene, so the view shows it at once. Each dialog
// control names a function id; the invoker reads that id's members and
// applies them through the scene interface (zavedenvironmentscene.h).
#pragma once

class VelmType;
class ZavedCommandWorld;
class ZavedEnvironmentScene;

class ZavedEnvironmentFunctionInvoker
{
public:
  // Function ids of the dialogs' controls.
  enum
  {
    SUN_OVERBRIGHT = 0,
    AMBIENT_COLOR = 1,
    SUN_COLOR = 2,
    SUN_DIRECTION = 3,
    SHADOW_FACTOR = 4,
    SHADOW_COLOR = 5,
    TREE_LIGHTING = 6,
    FILL_LIGHT_DIRECTION = 7,
    FILL_LIGHT_COLOR = 8,
    WATER_LEVEL = 9,
    WATER_REFLECTED_COLOR_SCALE = 10,
    WATER_REFRACT_SHALLOW_COLOR = 11,
    WATER_REFRACT_DEEP_COLOR = 12,
    WATER_MESH = 13,
    WATER_TEXTURES = 14,
    CLOUD_MODIFY = 15,
    CLOUD_ADD = 16,
    CLOUD_REMOVE = 17,
    CLOUD_RELOAD_WIND = 18,
    CLOUD_REBUILD_ALL = 19,
    SUN_FLARE = 20,
    CAMERA_EFFECT = 21,
    ATMOSPHERE = 22,
    WATER_VISIBILITY = 23,
    LOWEND_POST_EFFECT = 24,
    NUM_FUNCTIONS = 25,
  };

  // Applies function anId (aValue is used by 0, 4, 7 and 23). True in every
  // case, also for ids without a function: failures are shown or logged.
  static bool InvokeEnvironmentFunction(unsigned int anId, float aValue);

private:
  static void InvokeLighting(unsigned int anId, float aValue, VelmType* anEnvironment, ZavedEnvironmentScene* aScene);
  static void InvokeWater(unsigned int anId, float aValue, VelmType* aMapData, ZavedCommandWorld* aWorld,
                          ZavedEnvironmentScene* aScene);
  static void InvokeClouds(unsigned int anId, VelmType* aMapData, ZavedEnvironmentScene* aScene);
};
