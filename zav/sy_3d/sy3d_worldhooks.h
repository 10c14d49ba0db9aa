// What the world asks of the environment, the moods, the sun light and the
// frame operations that live in their own classes. The world holds one
// table of these (null: none of them exists), so it neither includes nor owns
// them; whoever creates the environment and the mood manager hands the world
// a table that forwards to them.
#pragma once

#include "kc_vector3f.h"

#include <cstdint>

class KR_Camera;
class KR_Light;
class KR_View;
class SY3D_World;
class Zek;

// The mood data types of the world's own mood variables.
enum SY3D_MoodDataType
{
  SY3D_MOOD_DATATYPE_DECIMAL = 0,
  SY3D_MOOD_DATATYPE_RGB = 1,
  SY3D_MOOD_DATATYPE_FILE_AND_TEXT = 2,
};

// One enabled mood variable of a mood frame, as the camera update reads it.
struct SY3D_MoodVariableView
{
  bool myEnableFlag;
  bool myUseEnvParamsFlag;
  float myDecimal0;
  float myDecimal1;
  const char* myFile0;
  const char* myText0;
};

// The mood manager's state as the camera update reads it.
struct SY3D_MoodState
{
  bool myEnabled;
  int myCurrentFrame;
  int myPreviousFrame;
  float myInterpolation;      // 0 to 1
  float myInterpolationTime;  // negative when no timed interpolation runs
};

class SY3D_WorldHooks
{
public:
  virtual ~SY3D_WorldHooks() = default;

  // ---- Environment ----------------------------------------------------------------------
  virtual void UpdateEnvironment(const KR_Camera& aCamera) = 0;
  virtual uint32_t GetPackedAmbientColor() const = 0;
  virtual float GetGlobalSpecularModifier() const = 0;
  virtual float GetSkyRadius() const = 0;
  virtual float GetShadowStrength() const = 0;
  virtual float GetCloudShadowStrength() const = 0;
  virtual void PositionSky() = 0;
  virtual void RenderSky() = 0;
  virtual void RenderWeather() = 0;
  virtual void UpdateCameraEffects() = 0;
  virtual void RenderCameraEffects() = 0;
  virtual void ChangeCameraEffectKRB(const char* aModelName, float aFadeTime) = 0;
  // The environment's world data goes with the world.
  virtual void ShutdownWorldData() = 0;

  // ---- Sun light and frame operations -----------------------------------------------------
  // Builds the world's sun light; false fails the world's Init.
  virtual bool SetupSunLight(SY3D_World& aWorld) = 0;
  // (red, green, blue, strength), 0 to 1.
  virtual void GetShadowColor(float someColorOut[4]) const = 0;
  virtual void SetupPassLights(SY3D_World& aWorld, int aPass) = 0;
  virtual void UpdateViewFog(KR_View& aView) = 0;

  // ---- Moods ------------------------------------------------------------------------------
  // From the mission's mood setup node (may be null); false fails Init.
  virtual bool CreateMoodManager(const Zek* aMoodSetup) = 0;
  virtual void DestroyMoodManager() = 0;
  virtual bool HasMoodManager() const = 0;
  virtual void RegisterMoodVariable(const char* aName, SY3D_MoodDataType aType) = 0;
  virtual void UpdateMoods() = 0;
  virtual SY3D_MoodState GetMoodState() const = 0;
  // 0 to 255 per component.
  virtual KC_Vector3f GetMoodRGB(const char* aName, const KC_Vector3f& aDefault) const = 0;
  virtual float GetMoodDecimal(const char* aName, float aDefault) const = 0;
  // False when frame aFrame has no enabled variable of that name.
  virtual bool FindEnabledMoodVariable(int aFrame, const char* aName, SY3D_MoodVariableView& anOut) const = 0;

  // ---- What the front end's console commands ask of the world -------------------------------
  // A table without a sun light or environment keeps these: nothing changes
  // and the getters report nothing.
  virtual void SetSunPlainColors(SY3D_World& aWorld) {}
  virtual void SetSunAmbient(SY3D_World& aWorld, uint32_t anArgb) {}
  virtual void SetSunDirection(SY3D_World& aWorld, const KC_Vector3f& aDirection) {}
  virtual bool GetSunDirection(KC_Vector3f& aDirectionOut) const { return false; }
  virtual void SetSunOverbright(SY3D_World& aWorld, float aValue) {}
  virtual bool SetShadowFactor(float aValue) { return false; }
  virtual bool GetShadowFactor(float& aValueOut) const { return false; }
  virtual void SetUnitScale(float anX, float aY, float aZ) {}
  // The environment's clear colour (0xAARRGGBB); false without one.
  virtual bool GetClearColor(uint32_t& aColorOut) const { return false; }
  // The environment's fog (start, end, 0xAARRGGBB) for the screen passes;
  // false without an environment.
  virtual bool GetFog(float& aStartOut, float& anEndOut, uint32_t& aColorOut) const { return false; }
  // The four light-shaft parameters (strength, reference height, exponent,
  // value); false without an environment.
  virtual bool GetLightShaftParameters(float someOut[4]) const { return false; }
  // The frame statistics start again (the world's Init), and take one
  // frame (the end of each frame).
  virtual void ResetFrameStats() {}
  virtual void UpdateFrameStats() {}
};
