// The 3D world's light and fog: the sun from the map's one light, the fill
// light, the sun setters and their console commands, the main view's fog,
// near and far planes, megamap view, shadow colours and frame statistics. The
// world owns one, sets the members it shares and forwards to it.
#pragma once

#include "kc_vector3f.h"
#include "kc_vector4f.h"
#include "kr_light.h"
#include "syco_map.h"

#include <cstdint>

class KR_Scene;
class KR_View;

// The main view's fog as the frame applies it.
struct SY3D_ViewFog
{
  uint32_t myColor = 0;  // 0x00RRGGBB
  float myStart = 0.0f;
  float myEnd = 0.0f;
  float myThreshold = 0.0f;
  float myExponent = 2.0f;
};

struct SY3D_FrameStats
{
  int myState = 0;  // 0 not started, 1 warming up, 2 measuring
  double myStartTime = 0.0;
  int myFrameCount = 0;
  double myTotalTime = 0.0;
  int myWindowFrameCount = 0;
  double myWindowTime = 0.0;
  float myLowestRate = 5000.0f;
  float myHighestRate = 0.0f;
};

struct SY3D_ShadowColor
{
  float r, g, b, myStrength;
};

class SY3D_WorldLight
{
public:
  enum { SUN_LIGHT_GROUP = 4 };
  // Names given to "SetCameraEffectObject" are shorter than this.
  enum { MAX_COMMAND_WORD = 256 };

  SY3D_WorldLight();
  // Takes the sun out of the scene and deletes it (unless myOwnsSunLight
  // was cleared by a world that deletes the sun itself).
  ~SY3D_WorldLight();
  SY3D_WorldLight(const SY3D_WorldLight&) = delete;
  SY3D_WorldLight& operator=(const SY3D_WorldLight&) = delete;

  // ---- The sun -------------------------------------------------------------------------------
  // False without a main or sky view. The map's first light; a map with no
  // light or several gives an error (the first, or a default sun).
  bool SetupSunLight();
  // Normalises the caller's vector when its length is above 0. The world
  // then invalidates its cached stencil shadow volumes.
  void SetSunDirection(KC_Vector3f& aDirection);
  bool SetSunAmbient(uint32_t aPackedARGB);
  bool SetSunOverbright(float aValue);
  bool SetSunPlainColors();
  void SetSunColor(uint32_t aPackedRGB);
  void UpdateFillLight();
  // The fill light of a sun direction: its ground direction turned by
  // aDegrees about the vertical ((0, 0, 1) for a sun straight overhead), in
  // the colour someRGB / 255.
  static void ComputeFillLight(const KC_Vector3f& aSunDirection, float aDegrees, const int someRGB[3], KR_Light& anOut);
  void SetSunRange(float aRange);
  // The light the sun is built from (the default sun when the map has none).
  const SYCO_Map::Light& GetMapLight() const;

  // ---- Per frame -----------------------------------------------------------------------------
  // The sun colour, overbright factor and the main view's ambient colour
  // from the map and the moods (a component below 0.002 becomes 0.002).
  void ApplyMoods();
  void UpdateViewFog();
  // Sky camera planes for a sky of that radius: far 2 x radius, near the
  // smaller of far x 0.001 and 100.
  static void GetSkyPlanes(float aSkyRadius, float& aNearOut, float& aFarOut);
  void UpdateFrameStats(double aNow, double aFrameTime);

  // ---- View settings -------------------------------------------------------------------------
  // "FarPlane" and "NearPlane": the console's variables when they exist,
  // else the process-wide values below (the world's own pair, to which its
  // console names are bound). Needs no world.
  static void SetFarPlane(float aFar);
  static float GetFarPlane();
  static float GetNearPlane();
  static void SetNearFar(float aNear, float aFar);
  void SetMegamapMode(bool anOnFlag);
  static void SetFogDistances(float aStart, float anEnd, float aThreshold, float anExponent);
  static void SetShadowFactor(float aValue);
  // The environment's shadow colour and strength; blended towards white by
  // 1 - strength unless soft shadows are on. Returns ARGB.
  static uint32_t GetShadowColor(bool aSoftShadowsFlag, SY3D_ShadowColor& aColorOut, uint32_t& aClearAlphaOut);
  // The renderer's pass light vector (sun, ambient, light scale, 0).
  static KC_Vector4f GetPassLights(int aPassType, bool aFlag, float aLightScale);
  void SetUnitScale(float anX, float aY, float aZ) { myUnitScale = KC_Vector3f(anX, aY, aZ); }

  // ---- Console commands the world registers ---------------------------------------------------
  static bool ConsoleSetShadowRGB(char* aBuffer);
  // User data: the world's SY3D_WorldLight.
  static bool ConsoleSetFillLight(char* aBuffer, void* aWorldLight);
  static bool ConsoleSetCameraEffectObject(char* aBuffer);

  // The world's one pair of camera planes ("FarPlane", "NearPlane" are
  // bound to them), usable before a world exists.
  static float& ourFarPlane;
  static float& ourNearPlane;

  // ---- What the world shares -------------------------------------------------------------------
  SYCO_Map* myMap;
  KR_Scene* myScene;
  KR_View* myView;
  KR_View* mySkyView;

  KR_Light* mySunLight;
  bool myOwnsSunLight;
  KR_Light myViewLight;  // the fill light
  float myFillLightDirection;
  int myFillLightColor[3];
  float mySunRange;
  SY3D_ViewFog myViewFog;
  bool myMegamapMode;
  SY3D_FrameStats myFrameStats;
  KC_Vector3f myUnitScale;

private:
  SYCO_Map::Light* GetEditableLight();

  SYCO_Map::Light myDefaultLight;
  bool myLightCountReported;
  struct SavedView
  {
    float myNear, myFar, myFogStart, myFogEnd, myFogThreshold, myFogExponent;
  } mySavedView;
};
