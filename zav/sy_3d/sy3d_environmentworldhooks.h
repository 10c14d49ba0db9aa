// The world's hooks table over the environment, the mood manager and the
// world light: the one object through which SY3D_World reaches the classes
// that live beside it. The front end makes one before the world and frees it
// after; it owns the world light, while the world owns the sun light itself.
#pragma once

#include "kc_vector4f.h"
#include "sy3d_worldhooks.h"
#include "sy3d_worldlight.h"

class SY3D_EnvironmentWorldHooks : public SY3D_WorldHooks
{
public:
  // Gives the world the handlers of "SetShadowRGB", "SetFillLight" and
  // "SetCameraEffectObject" (so make this before the world).
  SY3D_EnvironmentWorldHooks();
  // The world, if any, must be gone by now; the handlers go back to the
  // world's stand-ins.
  ~SY3D_EnvironmentWorldHooks() override;
  SY3D_EnvironmentWorldHooks(const SY3D_EnvironmentWorldHooks&) = delete;
  SY3D_EnvironmentWorldHooks& operator=(const SY3D_EnvironmentWorldHooks&) = delete;

  static SY3D_EnvironmentWorldHooks* GetActive() { return ourActive; }

  // ---- Environment ----------------------------------------------------------------------
  void UpdateEnvironment(const KR_Camera& aCamera) override;
  uint32_t GetPackedAmbientColor() const override;
  float GetGlobalSpecularModifier() const override;
  float GetSkyRadius() const override;
  float GetShadowStrength() const override;
  float GetCloudShadowStrength() const override;
  bool GetFog(float& aStartOut, float& anEndOut, uint32_t& aColorOut) const override;
  bool GetLightShaftParameters(float someOut[4]) const override;
  void PositionSky() override;
  void RenderSky() override;
  void RenderWeather() override;
  void UpdateCameraEffects() override;
  void RenderCameraEffects() override;
  void ChangeCameraEffectKRB(const char* aModelName, float aFadeTime) override;
  void ShutdownWorldData() override;

  // ---- Sun light and frame operations -----------------------------------------------------
  bool SetupSunLight(SY3D_World& aWorld) override;
  void GetShadowColor(float someColorOut[4]) const override;
  void SetupPassLights(SY3D_World& aWorld, int aPass) override;
  void UpdateViewFog(KR_View& aView) override;

  // ---- Moods ------------------------------------------------------------------------------
  bool CreateMoodManager(const Zek* aMoodSetup) override;
  void DestroyMoodManager() override;
  bool HasMoodManager() const override;
  void RegisterMoodVariable(const char* aName, SY3D_MoodDataType aType) override;
  void UpdateMoods() override;
  SY3D_MoodState GetMoodState() const override;
  KC_Vector3f GetMoodRGB(const char* aName, const KC_Vector3f& aDefault) const override;
  float GetMoodDecimal(const char* aName, float aDefault) const override;
  bool FindEnabledMoodVariable(int aFrame, const char* aName, SY3D_MoodVariableView& anOut) const override;

  // ---- The front end's console commands ---------------------------------------------------
  void SetSunPlainColors(SY3D_World& aWorld) override;
  void SetSunAmbient(SY3D_World& aWorld, uint32_t anArgb) override;
  void SetSunDirection(SY3D_World& aWorld, const KC_Vector3f& aDirection) override;
  bool GetSunDirection(KC_Vector3f& aDirectionOut) const override;
  void SetSunOverbright(SY3D_World& aWorld, float aValue) override;
  bool SetShadowFactor(float aValue) override;
  bool GetShadowFactor(float& aValueOut) const override;
  void SetUnitScale(float anX, float aY, float aZ) override;
  bool GetClearColor(uint32_t& aColorOut) const override;
  void ResetFrameStats() override { myLight.myFrameStats = SY3D_FrameStats(); }
  void UpdateFrameStats() override;

  // The sun, fill light, fog and planes of the world.
  SY3D_WorldLight myLight;
  // The pass's (sun, ambient, light scale, 0) the passes read.
  KC_Vector4f myPassLights;

private:
  void CopySunToWorld(SY3D_World& aWorld) const;
  static bool ConsoleSetShadowRGB(char* aBuffer);
  static bool ConsoleSetFillLight(char* aBuffer);
  static bool ConsoleSetCameraEffectObject(char* aBuffer);
  // "SetFogDistances", "SetSkyboxMoveFactor" and "SetGlobalSpecModifier".
  static bool ConsoleSetFogDistances(char* aBuffer);
  static bool ConsoleSetSkyboxMoveFactor(char* aBuffer);
  static bool ConsoleSetGlobalSpecModifier(char* aBuffer);

  static SY3D_EnvironmentWorldHooks* ourActive;
};
