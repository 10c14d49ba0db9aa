// The running 3D scene as the environment function invoker changes it: the
// map's lights, the water object and its settings, the cloud systems, the
// sun, the camera effect, the tree lighting and the post-effect filter. The
// editor world implements it over its 3D objects and installs itself while a
// map is open. The Has... questions say which of the optional objects exist;
// the invoker asks before it touches one.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class EDC_IProgress;
class VelmType;

class ZavedEnvironmentScene
{
public:
  // Water colours of the water settings object.
  enum WaterColor
  {
    WATER_REFLECTED_COLOR_SCALE = 0,
    WATER_REFRACT_SHALLOW_COLOR = 1,
    WATER_REFRACT_DEEP_COLOR = 2,
  };

  virtual ~ZavedEnvironmentScene();

  static ZavedEnvironmentScene* GetCurrent() { return ourCurrent; }
  static void SetCurrent(ZavedEnvironmentScene* aScene) { ourCurrent = aScene; }

  // ---- Lights ---------------------------------------------------------------------
  virtual void SetDirectionalLightOverbright(float aFactor) = 0;
  // 0x00RRGGBB.
  virtual void SetAmbientLightColor(uint32_t aColor) = 0;
  virtual void SetDirectionalLightColor(uint32_t aColor) = 0;
  // Normalised by the scene; the sky's sun follows with UpdateSkySun.
  virtual void SetDirectionalLightDirection(const KC_Vector3f& aDirection) = 0;
  virtual void UpdateSkySun() = 0;
  virtual void SetShadowFactor(float aFactor) = 0;
  virtual void SetShadowColor(int aRed, int aGreen, int aBlue) = 0;
  // The tree lighting overrides from the environment data.
  virtual void SetTreeOverrides(VelmType* anEnvironment) = 0;
  virtual void SetFillLightDirection(float aDirection) = 0;
  virtual void SetFillLightColor(int aRed, int aGreen, int aBlue) = 0;
  // Re-reads the environment, wind and fill light into the scene.
  virtual void RefreshEnvironment() = 0;

  // ---- Water ---------------------------------------------------------------------
  virtual bool HasWater() const = 0;
  virtual void SetWaterLevel(float aLevel) = 0;
  virtual void SetWaterVisible(bool aVisibleFlag) = 0;
  // One of the water's 13 texture name slots.
  virtual void SetWaterTextureName(int aSlot, const char* aName) = 0;
  virtual void ReloadWaterTextures() = 0;
  virtual bool HasWaterSettings() const = 0;
  virtual void SetWaterColor(WaterColor aColor, float aRed, float aGreen, float aBlue) = 0;
  // Rebuilds the water mesh and writes its file; false when there is no
  // water or the mesh cannot be made.
  virtual bool GenerateWaterMesh(EDC_IProgress* aProgress) = 0;

  // ---- Clouds (the invoker holds the render lock around these) ----------------------------
  virtual bool HasCloudsManager() const = 0;
  virtual bool HasCloudSystem(int anIndex) const = 0;
  // Inserts a new, empty system at the index.
  virtual void AddCloudSystem(int anIndex) = 0;
  virtual void RemoveCloudSystem(int anIndex) = 0;
  // The system's parameters from one element of the cloud data's list.
  virtual void SetCloudSystemData(int anIndex, VelmType* someData) = 0;
  // Passes the world's three wind values to the system.
  virtual void ApplyWindToCloudSystem(int anIndex) = 0;
  // Every system anew from the cloud data with the world's wind values, then
  // the shared shaders and surfaces.
  virtual void RebuildCloudSystems(VelmType* aCloudData) = 0;

  // ---- Sun, camera effect, post effects --------------------------------------------------
  virtual void RecreateSun(VelmType* aSunData) = 0;
  virtual void ChangeCameraEffect(const char* aName) = 0;
  virtual bool HasWarFilter() const = 0;
  virtual void SetLowendPostEffect(VelmType* someData) = 0;

protected:
  ZavedEnvironmentScene() {}

private:
  ZavedEnvironmentScene(const ZavedEnvironmentScene&) = delete;
  ZavedEnvironmentScene& operator=(const ZavedEnvironmentScene&) = delete;

  static ZavedEnvironmentScene* ourCurrent;
};
