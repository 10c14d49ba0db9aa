// The 3D world as far as the render front end needs it before the world's own
// construction, frame and console names exist: a base with a virtual
// destructor that the front end owns and drops, the frame entry, and the
// calls the front end's world creation, views and console commands make.
// Every call of the base does nothing and reports that nothing was done.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KR_Camera;
class KR_Texture;
class Zek;

class SY3D_World
{
public:
  // What the world of a map is made from (the editor passes 0, true, the
  // map's "myEnvironment.myMapEnvmap" and its "myWaterData" node).
  struct WorldInitParams
  {
    int myMapArgument;
    bool myHasWaterFlag;
    const char* myEnvironmentCubeMap;
    const Zek* myWaterData;
  };

  SY3D_World() = default;
  virtual ~SY3D_World() = default;

  // ---- Creation (the front end's CreateWorld) -------------------------------------------
  virtual bool Init(const WorldInitParams& someParams, const Zek* aMapNode) { return true; }
  virtual bool InitAutoProps(const void* someAutoPropData) { return true; }

  // ---- The frame --------------------------------------------------------------------------
  // The frame's passes; the base draws nothing.
  virtual void Render() {}
  // Empties the per-frame lists while the world frame is suspended.
  virtual void ClearFrameLists() {}
  virtual void UpdateFrame(const KR_Camera& aCamera) {}
  // The main view takes this camera for the frames that follow.
  virtual void SetCamera(const KR_Camera& aCamera) {}
  // Screen fractions of a world position; false when it is not on screen.
  virtual bool WorldToScreen(const KC_Vector3f& aPosition, float* anXOut, float* aYOut) const { return false; }
  virtual KR_Texture* GetWaterReflectionTexture() const { return nullptr; }
  // The clear colour of the environment (0xAARRGGBB).
  virtual uint32_t GetClearColor() const { return 0; }

  // ---- Sun, shadows and scale (console commands) -------------------------------------------
  virtual void SetSunPlainColors() {}
  virtual void SetSunAmbient(uint32_t anArgb) {}
  virtual void SetSunDirection(const KC_Vector3f& aDirection) {}
  virtual KC_Vector3f GetSunDirection() const { return KC_Vector3f(0.0f, 0.0f, 0.0f); }
  virtual void SetSunOverbright(float aValue) {}
  // False without an environment.
  virtual bool SetShadowFactor(float aValue) { return false; }
  virtual bool GetShadowFactor(float* aValueOut) const { return false; }
  virtual void SetUnitScale(float anX, float aY, float aZ) {}

  bool myLetterboxFlag = false;
  bool myPostFXFlag = true;
  // The render switches ("SY3DRender..." and "Shadows.Enable").
  bool myRenderReflectionFlag = true;
  bool myRenderAutopropsFlag = true;
  bool myRenderGrassFlag = true;
  bool myRenderCloudsFlag = true;
  bool myRenderSunFlag = true;
  bool myRenderTracksFlag = true;
  bool myRenderDecalsFlag = true;
  bool myRenderSkyboxFlag = true;
  bool myRenderLandscapeFlag = true;
  bool myRenderWaterFlag = true;
  bool myRenderUnitsFlag = true;
  bool myRenderPropsFlag = true;
  bool myRenderProjectilesFlag = true;
  bool myRenderDeathEffectsFlag = true;
  bool myRoadsFlag = true;
  bool myShadowsFlag = true;
  bool myTreesFlag = true;
  // The world's effects switch.
  bool myEffectsFlag = true;
};
