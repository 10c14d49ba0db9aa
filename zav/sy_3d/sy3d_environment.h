// A map's sky and atmosphere as one process-wide object: sky dome, light and
// fog values, cloud-shadow, light-shaft and crater settings, weathers that
// cross-fade their model and blend the light, the camera-effect model and the
// short-lived models a weather scatters around the camera.
#pragma once

#include "kc_bag.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"

#include <cstdint>

class KR_Camera;
class KR_MainObject;
class SYCO_Map;
class VelmType;
class Zek;

struct SY3D_EnvironmentValues
{
  KC_Vector3f myAmbientColor;
  KC_Vector3f mySunColor;
  KC_Vector3f myFogColor;
  float myFogStart;
  float myFogEnd;
  float myShadowFactor;
  float myHaloFactor;
  float myWindFactor;
};

struct SY3D_WeatherType
{
  uint32_t myId;
  KC_String myFogBorderModel;
  KC_String myCloudModel;
  KC_String myCameraEffectModel;
  KC_String myWorldSpawnModel;
  KC_String myAmbientSound;  // empty: none
  float myMinimumSpawnTime;
  float myMaximumSpawnTime;
  float mySpawnLiveTime;
  float myFadeInTime;
  float myFadeOutTime;
  KC_Vector3f myAmbientModifier;
  KC_Vector3f mySunModifier;
  KC_Vector3f myFogColorModifier;
  float myFogStart;
  float myFogEnd;
  float myShadowFactor;
  float myHaloFactor;
  float myWindFactor;
};

struct SY3D_WorldSpawn
{
  SY3D_WorldSpawn() : myObject(nullptr), myDeathTime(0.0f) {}
  ~SY3D_WorldSpawn();
  KR_MainObject* myObject;
  float myDeathTime;
};

class SY3D_Environment
{
public:
  // Camera-effect and model names are shorter than this.
  enum { MAX_MODEL_NAME = 256 };

  static bool Create();
  static SY3D_Environment* GetInstance() { return ourInstance; }
  static void Destroy();

  // The map whose size and light the environment reads (the process's map
  // unless set).
  void SetMap(SYCO_Map* aMap) { myMap = aMap; }

  bool Init(VelmType* anEnvironment, VelmType* someWeathers);
  bool Init(const Zek* anEnvironment, const Zek* someWeathers);
  bool Init(const KC_Bag& anEnvironment, const KC_Bag& someWeathers);

  bool ChangeWeather(uint32_t aWeatherId);
  bool ChangeWeatherByName(const char* aName);
  const char* GetAmbientSound(uint32_t aWeatherId) const;
  const char* GetAmbientSound(const char* aName) const;

  void Update(const KR_Camera* aCamera);
  void UpdateCameraEffects();
  void PositionSky();
  void RenderSky();
  void RenderWeather();
  void RenderCameraEffects();
  void OrientSkyToSun();
  float GetSunHeading() const;

  // The sky colour RenderSky uses: "mySky.myColor" of the moods, packed with
  // alpha 255; 0xFF7F7F7F without moods.
  uint32_t GetSkyColor() const;

  static void ChangeSkydomeTexture(const char* aTextureName, KR_MainObject* aSkyObject);
  // The world's camera-effect change: the new model (none for an empty name)
  // replaces the current one at once, or fades in over aFadeTime. A name of
  // MAX_MODEL_NAME characters or more fails with an error.
  static bool ChangeCameraEffectKRB(const char* aModelName, float aFadeTime);

  // Relative lights and wind of the particles, set by Init and Update.
  static KC_Vector3f ourParticleRelativeSun;
  static KC_Vector3f ourParticleRelativeAmb;
  static KC_Vector3f ourParticleWind;

  KC_GrowingArray<SY3D_WeatherType*> myWeatherTypes;
  KR_MainObject* mySkyObject;
  KR_MainObject* myWeatherObject;
  KR_MainObject* myNextWeatherObject;
  KR_MainObject* myCloudBorderObject;
  KC_GrowingArray<SY3D_WorldSpawn*> myWorldSpawns;
  KR_MainObject* myCameraEffectObject;
  KR_MainObject* myNextCameraEffectObject;
  float myCameraEffectFadeTime;
  float myCameraEffectBlend;
  float myWeatherChangeStart;
  float myInvFadeInTime;
  float myInvFadeOutTime;
  float myWeatherBlend;
  float myNextWorldSpawnTime;
  int myCurrentWeather;
  SY3D_EnvironmentValues myBaseValues;
  SY3D_EnvironmentValues myCurrentValues;
  SY3D_EnvironmentValues myTargetValues;
  bool myIsChangingWeather;
  KC_String mySkyModelName;
  float mySkyRadius;
  float myInitialFogStart;
  float myInitialFogEnd;
  float mySkyboxMoveFactor;
  KC_Vector3f myMapLightColor;
  uint32_t myPackedAmbientColor;
  KC_Vector3f myAmbientColor;
  float myWindDirection[2];
  float myWindStrength;
  uint32_t myPackedFogColor;
  uint32_t myPackedSunFogColor;
  float myFogStart;
  float myFogEnd;
  float myFogThreshold;
  float myFogExponent;
  float myShadowFactor;
  int myShadowColor[3];
  float myHaloFactor;
  KC_Vector3f mySkyBasePosition;
  float myGlobalSpecModifier;
  float myOverrideFarPlane;
  float myOverrideDeployZBias;
  bool myCloudShadowsOnlyParticles;
  float myCloudShadowDensity;
  bool myCloudShadowExtraClouds;
  float myLightShaftDensity;
  float myLightShaftMultiplier;
  float myLightShaftCutoff;
  float myLightShaftCloudAltitude;
  float myLightShaftSunDirDependency;
  float myLightShaftDarkening;
  KC_Vector3f myCraterRelativeSun;
  KC_Vector3f myCraterRelativeAmb;

  static uint32_t PackColor(const KC_Vector3f& aColor);

private:
  SY3D_Environment();
  ~SY3D_Environment();
  SY3D_Environment(const SY3D_Environment&) = delete;
  SY3D_Environment& operator=(const SY3D_Environment&) = delete;

  void ReadWeathers(const KC_Bag& someWeathers);
  bool ReadSky();
  void ReadLightOverrides(const KC_Bag& anEnvironment);
  void ReadFogShape(const KC_Bag& anEnvironment);
  void SetStartValues(const KC_Bag& anEnvironment, const KC_Vector3f& aFogColor);
  void ReadShadowAndShaftOverrides(const KC_Bag& anEnvironment);
  void RegisterConsoleNames();
  void RemoveConsoleNames();
  void ClearContent();
  void UpdateWorldSpawns(const KR_Camera* aCamera);

  SYCO_Map* myMap;
  bool myConsoleNamesRegistered;

  static SY3D_Environment* ourInstance;
};
