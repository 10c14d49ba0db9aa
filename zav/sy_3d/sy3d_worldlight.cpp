/*
 * Keeps the world's directional sun, its fill light, the view fog and the near and far planes, and
 * answers the console commands that change them. The map's first light, or a built-in default, is
 * the stored source: the setters write there and SetupSunLight copies it into the renderer's
 * light. Each frame ApplyMoods starts again from that source when there is a map and lays the mood
 * values over it, while UpdateViewFog mixes the fog colour from the environment, the moods and the
 * camera's heading. Fog, ambient and shadow settings live in the shared environment, so without
 * one their setters change nothing. The views must be set before SetupSunLight can succeed.
 */
#include "sy3d_worldlight.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kr_console.h"
#include "kr_consolevariable.h"
#include "kr_scene.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_environment.h"
#include "sy3d_worldvariables.h"
#include "za3d_moodmanager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// One pair with the world's: the console names the world registers are
// bound to the same two values.
float& SY3D_WorldLight::ourFarPlane = SY3D_WorldVariables::ourFarPlane;
float& SY3D_WorldLight::ourNearPlane = SY3D_WorldVariables::ourNearPlane;

namespace
{
  // Expects aLow to be no greater than aHigh; values on a limit pass unchanged.
  float locClamp(float aValue, float aLow, float aHigh)
  {
    return aValue < aLow ? aLow : aValue > aHigh ? aHigh : aValue;
  }

  int locClampByte(int aValue)
  {
    return aValue < 0 ? 0 : aValue > 255 ? 255 : aValue;
  }

  // A float console variable of that name bound elsewhere (the world's), or null.
  float* locConsoleFloat(const char* aName)
  {
    // The type is checked before the untyped value pointer is cast. The result points at the
    // variable's own storage, so callers can write through it as well as read.
    KR_Console* locConsole = SY3D_Console::GetConsole();
    KR_ConsoleVariable* locVariable = locConsole ? locConsole->FindVariable(aName) : nullptr;
    if (!locVariable || locVariable->myType != KR_ConsoleVariable::TYPE_FLOAT)
      return nullptr;
    return static_cast<float*>(locVariable->myValue);
  }

  // Each component divided (not multiplied by a reciprocal), so that n / 255
  // times 255 truncates back to n.
  KC_Vector3f locDiv255(const KC_Vector3f& aColor)
  {
    return KC_Vector3f(aColor.x / 255.0f, aColor.y / 255.0f, aColor.z / 255.0f);
  }

  KC_Vector3f locUnpack(uint32_t aColor)
  {
    // Red goes to x, green to y and blue to z, still in 0..255, and the top byte is dropped:
    // 0xFF804020 becomes (128, 64, 32).
    return KC_Vector3f((float)((aColor >> 16) & 0xFF), (float)((aColor >> 8) & 0xFF), (float)(aColor & 0xFF));
  }

  // Components 0..255, truncated with the same slack as the environment's
  // packing (the renderer rounds towards zero).
  uint32_t locPackTruncated(const KC_Vector3f& aColor)
  {
    auto b = [](float aValue) {
      // The slack absorbs float error before the cut: 127.9995 becomes 128, where a bare cast
      // would give 127.
      const int locValue = (int)(aValue + 0.001f);
      return (uint32_t)(locValue < 0 ? 0 : locValue > 255 ? 255 : locValue);
    };
    return b(aColor.x) << 16 | b(aColor.y) << 8 | b(aColor.z);
  }
}

SY3D_WorldLight::SY3D_WorldLight()
  : myMap(nullptr), myScene(nullptr), myView(nullptr), mySkyView(nullptr), mySunLight(nullptr),
    myOwnsSunLight(true), myFillLightDirection(0.0f), mySunRange(1000.0f), myMegamapMode(false), myUnitScale(1.0f, 1.0f, 1.0f),
    myLightCountReported(false), mySavedView{1.5f, 2500.0f, 0.0f, 0.0f, 0.0f, 2.0f}
{
  myFillLightColor[0] = myFillLightColor[1] = myFillLightColor[2] = 0;
  // The sun a map without a light gets.
  myDefaultLight.myDirection = KC_Vector3f(0.0f, -1.0f, 0.0f);
  myDefaultLight.myColor[0] = myDefaultLight.myColor[1] = myDefaultLight.myColor[2] = 1.0f;
  myDefaultLight.myOverbrightFactor = 0.75f;
}

// A light that is not owned is left alone, in the scene as well. An owned one leaves the scene
// before it is deleted, so the scene is not left with a dangling pointer.
SY3D_WorldLight::~SY3D_WorldLight()
{
  if (!myOwnsSunLight)
    return;
  if (mySunLight && myScene)
    myScene->RemoveLight(mySunLight);
  delete mySunLight;
}

// ---- The sun -----------------------------------------------------------------------------------

SYCO_Map::Light* SY3D_WorldLight::GetEditableLight()
{
  // Falls back to the member default, so the result is never null and the setters work without a
  // map. What they write stays in that light and is picked up by the next SetupSunLight.
  SYCO_Map::Light* locLight = myMap ? myMap->GetLightForEditing(0) : nullptr;
  return locLight ? locLight : &myDefaultLight;
}

const SYCO_Map::Light& SY3D_WorldLight::GetMapLight() const
{
  return *const_cast<SY3D_WorldLight*>(this)->GetEditableLight();
}

// Can be called again at any time: the setters do so to push their change through, and the light
// object is made only the first time. It returns false when a view is missing or the allocation
// fails.
bool SY3D_WorldLight::SetupSunLight()
{
  KC_ASSERT(myMap && "map");
  // Checked before anything is changed, so a failure here leaves the light and the sky view as
  // they were.
  if (!myView || !mySkyView)
  {
    KC_ERROR("The sun light could not be set up: the world has no %s", myView ? "sky view" : "main view");
    return false;
  }
  mySkyView->myAmbientColor = 0x00FFFFFFu;
  const int locCount = myMap ? myMap->GetNumLights() : 0;
  // Reported once per object, since every sun setter that runs the setup would otherwise repeat
  // the message.
  if (locCount != 1 && !myLightCountReported)
  {
    KC_ERROR("The map has %d lights instead of one; the sun is %s", locCount,
             locCount > 1 ? "its first light" : "a default white sun from above");
    myLightCountReported = true;
  }
  if (!mySunLight)
  {
    mySunLight = new (std::nothrow) KR_Light();
    if (!mySunLight)
    {
      KC_ERROR("The sun light could not be created: out of memory");
      return false;
    }
  }
  const SYCO_Map::Light& locLight = GetMapLight();
  mySunLight->myType = KR_LIGHTTYPE_DIRECTIONAL;
  mySunLight->myDirection = locLight.myDirection;
  // Must follow the direction copy above, because the fill light is derived from the sun light's
  // current direction.
  UpdateFillLight();
  mySunLight->myColor = KC_Vector3f(locLight.myColor[0], locLight.myColor[1], locLight.myColor[2]);
  mySunLight->myFactor = locLight.myOverbrightFactor;
  mySunLight->myLightMask = SUN_LIGHT_GROUP;
  if (myScene)
    myScene->AddLight(mySunLight);
  SetSunRange(1000.0f);
  return true;
}

// Normalises the caller's own vector in place: (0, -2, 0) comes back as (0, -1, 0). A zero vector
// is passed on unchanged, which avoids a division by zero.
void SY3D_WorldLight::SetSunDirection(KC_Vector3f& aDirection)
{
  const float locLength = aDirection.Length();
  if (locLength > 0.0f)
    aDirection /= locLength;
  GetEditableLight()->myDirection = aDirection;
  SetupSunLight();
}

// The ambient belongs to the environment, not to the sun, so without an environment the value is
// dropped. The sun is still set up again and its result returned.
bool SY3D_WorldLight::SetSunAmbient(uint32_t aPackedARGB)
{
  if (SY3D_Environment* locEnvironment = SY3D_Environment::GetInstance())
    locEnvironment->myPackedAmbientColor = aPackedARGB;
  return SetupSunLight();
}

bool SY3D_WorldLight::SetSunOverbright(float aValue)
{
  GetEditableLight()->myOverbrightFactor = aValue;
  return SetupSunLight();
}

// SetSunColor only stores the colour, so it relies on the setup runs of the two calls after it.
// The result is a white sun, an ambient of 100 per component and no overbright; the return value
// is that of the last setup.
bool SY3D_WorldLight::SetSunPlainColors()
{
  SetSunColor(0xFFFFFFFFu);
  SetSunAmbient(0x64646464u);
  return SetSunOverbright(0.0f);
}

// Writes to the stored light only; the renderer's sun changes at the next SetupSunLight, or at
// ApplyMoods when there is a map. The top byte is ignored.
void SY3D_WorldLight::SetSunColor(uint32_t aPackedRGB)
{
  SYCO_Map::Light* locLight = GetEditableLight();
  locLight->myColor[0] = (float)((aPackedRGB >> 16) & 0xFF) / 255.0f;
  locLight->myColor[1] = (float)((aPackedRGB >> 8) & 0xFF) / 255.0f;
  locLight->myColor[2] = (float)(aPackedRGB & 0xFF) / 255.0f;
}

// Flattens the sun direction to the ground plane and turns it about the vertical axis by aDegrees.
// With the sun straight down and 90 degrees, d is (0, 0, 1) and the result (1, 0, 0). Only type,
// direction and colour of anOut are written.
void SY3D_WorldLight::ComputeFillLight(const KC_Vector3f& aSunDirection, float aDegrees, const int someRGB[3],
                                       KR_Light& anOut)
{
  const float locAngle = aDegrees * 0.017453292f;
  const KC_Vector3f locColor((float)someRGB[0] / 255.0f, (float)someRGB[1] / 255.0f, (float)someRGB[2] / 255.0f);
  KC_Vector3f d = aSunDirection;
  // A nearly vertical sun has no usable heading, and normalising its tiny horizontal part would
  // give an erratic one, so +Z stands in.
  if (std::fabs(d.x) < 0.001f && std::fabs(d.z) < 0.001f)
    d = KC_Vector3f(0.0f, 0.0f, 1.0f);
  else
    d = KC_Vector3f(d.x, 0.0f, d.z).GetNormalized();
  const float c = std::cos(locAngle);
  const float s = std::sin(locAngle);
  KC_Vector3f locTurned(d.x * c + d.z * s, d.y, d.z * c - d.x * s);
  locTurned.NormalizeSafe();
  anOut.myType = KR_LIGHTTYPE_DIRECTIONAL;
  anOut.myDirection = locTurned;
  anOut.myColor = locColor;
}

void SY3D_WorldLight::UpdateFillLight()
{
  // Before the sun light exists the stored light's direction is used, so the fill light can be set
  // from the console ahead of the setup.
  ComputeFillLight(mySunLight ? mySunLight->myDirection : GetMapLight().myDirection, myFillLightDirection,
                   myFillLightColor, myViewLight);
}

void SY3D_WorldLight::SetSunRange(float aRange)
{
  float locRange = aRange < 0.1f ? 0.1f : aRange;
  if (myMap)
  {
    const SYCO_Map::Rect& p = myMap->GetPlayfield();
    const SYCO_Map::SizeI locSize = myMap->GetHeightMapSize();
    const float locExtent = (float)((p.x1 - p.x0) > (p.z1 - p.z0) ? (p.x1 - p.x0) : (p.z1 - p.z0));
    // The size and extent tests come first so that the divisions are valid. For a 1536 wide square
    // playfield with a 512 by 512 height map, the 1000 that SetupSunLight asks for comes down to
    // 3.
    if (locSize.x > 0 && locSize.z > 0 && locExtent > 0.0f && locRange > locExtent / (float)locSize.x)
      locRange = locExtent / (float)locSize.z;
  }
  mySunRange = locRange;
}

// ---- Per frame ---------------------------------------------------------------------------------

void SY3D_WorldLight::ApplyMoods()
{
  if (!mySunLight)
    return;
  // Reloading the stored values each frame keeps last frame's mood result from becoming this
  // frame's default.
  if (myMap)
  {
    const SYCO_Map::Light& locLight = GetMapLight();
    mySunLight->myColor = KC_Vector3f(locLight.myColor[0], locLight.myColor[1], locLight.myColor[2]);
    mySunLight->myFactor = locLight.myOverbrightFactor;
  }
  const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (!locMoods || !locMoods->myEnabled)
    return;
  // Moods work in 0..255 and the light in 0..1, so the default is scaled up for the call and the
  // answer scaled back.
  KC_Vector3f locColor = locDiv255(locMoods->GetRGB("mySun.myColor", mySunLight->myColor * 255.0f));
  // Keeps each colour component at 0.002 or more, even when a mood asks for black.
  for (int i = 0; i < 3; ++i)
    if (locColor[i] < 0.002f)
      locColor[i] = 0.002f;
  mySunLight->myColor = locColor;
  mySunLight->myFactor = locMoods->GetDecimal("mySun.myOverbrightFactor", mySunLight->myFactor);
  if (myView)
  {
    const KC_Vector3f locAmbient =
      locDiv255(locMoods->GetRGB("mySun.myAmbientColor", locUnpack(myView->myAmbientColor)));
    // Only the three colour bytes are replaced; the view's top byte is kept.
    myView->myAmbientColor = (myView->myAmbientColor & 0xFF000000u) | SY3D_Environment::PackColor(locAmbient);
  }
}

void SY3D_WorldLight::UpdateViewFog()
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (!e)
    return;
  // The camera's heading comes from the third matrix row with its height removed, so looking up or
  // down does not change the fog colour. Without a view, +Z is used.
  KC_Vector3f f(0.0f, 0.0f, 1.0f);
  if (myView)
  {
    const KC_Matrix44& m = myView->myCamera.myMatrix;
    f = KC_Vector3f(m(2, 0), 0.0f, m(2, 2));
    f.NormalizeSafe();
  }
  const KC_Vector3f locSun = mySunLight ? mySunLight->myDirection : GetMapLight().myDirection;
  // Reversed, so that it points towards the sun. The height takes part only in the normalisation:
  // the higher the sun, the shorter the horizontal part and the weaker the effect of the camera's
  // heading.
  KC_Vector3f l(-locSun.x, -0.25f * locSun.y, -locSun.z);
  l.NormalizeSafe();
  // Maps the match of the two directions from -1..1 to 0..1. Facing a sun on the horizon gives 1,
  // turning away from it 0, and a sun straight overhead 0.5 for every heading.
  const float s = locClamp((f.x * l.x + f.z * l.z + 1.0f) * 0.5f, 0.0f, 1.0f);
  KC_Vector3f locFog = locUnpack(e->myPackedFogColor);
  KC_Vector3f locSunFog = locUnpack(e->myPackedSunFogColor);
  const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  // In megamap mode the moods are passed over, so the fog distances that SetMegamapMode puts into
  // the environment take effect.
  if (locMoods && !myMegamapMode && locMoods->myEnabled)
  {
    locFog = locMoods->GetRGB("myFog.myColor", locFog);
    locSunFog = locMoods->GetRGB("myFog.myColor2Sun", locSunFog);
    myViewFog.myStart = locMoods->GetDecimal("myFog.myFogStart", e->myFogStart);
    myViewFog.myEnd = locMoods->GetDecimal("myFog.myFogEnd", e->myFogEnd);
    myViewFog.myThreshold = locMoods->GetDecimal("myFog.myFogThreshold", e->myFogThreshold);
    myViewFog.myExponent = locMoods->GetDecimal("myFog.myFogExponent", e->myFogExponent);
  }
  else
  {
    myViewFog.myStart = e->myFogStart;
    myViewFog.myEnd = e->myFogEnd;
    myViewFog.myThreshold = e->myFogThreshold;
    myViewFog.myExponent = e->myFogExponent;
  }
  // Clamped after both branches, so mood values and environment values obey the same limits.
  myViewFog.myThreshold = locClamp(myViewFog.myThreshold, 0.0f, 1.0f);
  myViewFog.myExponent = locClamp(myViewFog.myExponent, 0.2f, 8.0f);
  // Mixed as floats and packed once: with s = 0.25, a sun fog component of 200 and a plain one of
  // 100 give 125.
  myViewFog.myColor = locPackTruncated(locSunFog * s + locFog * (1.0f - s));
}

void SY3D_WorldLight::GetSkyPlanes(float aSkyRadius, float& aNearOut, float& aFarOut)
{
  // The far plane spans the sky's diameter and the near plane is a thousandth of it: radius 2000
  // gives 4000 and 4. The near plane stops at 100, reached at radius 50000.
  aFarOut = 2.0f * aSkyRadius;
  const float locNear = aFarOut * 0.001f;
  aNearOut = locNear < 100.0f ? locNear : 100.0f;
}

void SY3D_WorldLight::UpdateFrameStats(double aNow, double aFrameTime)
{
  // A small state machine: the first call notes the time, the following ones wait until more than
  // 5.0 has passed, and only later frames are counted. The frame that ends the wait is not counted
  // itself.
  SY3D_FrameStats& s = myFrameStats;
  switch (s.myState)
  {
  case 0:
    s.myStartTime = aNow;
    s.myState = 1;
    break;
  case 1:
    if (aNow - s.myStartTime > 5.0)
      s.myState = 2;
    break;
  default:
    ++s.myFrameCount;
    s.myTotalTime += aFrameTime;
    ++s.myWindowFrameCount;
    s.myWindowTime += aFrameTime;
    if (s.myWindowTime > 1.0)
    {
      // The rate is averaged over a window of just more than 1.0, so a single slow frame does not
      // set the lowest rate alone: 50 frames in 1.25 give 40. The window then restarts while the
      // totals run on.
      const float locRate = (float)(s.myWindowFrameCount / s.myWindowTime);
      if (locRate < s.myLowestRate)
        s.myLowestRate = locRate;
      if (locRate > s.myHighestRate)
        s.myHighestRate = locRate;
      s.myWindowFrameCount = 0;
      s.myWindowTime = 0.0;
    }
    break;
  }
}

// ---- View settings -----------------------------------------------------------------------------

float SY3D_WorldLight::GetFarPlane()
{
  // The console variable wins when there is a float one of that name; otherwise the shared static
  // is read. SetNearFar writes both, so the two sources agree after it.
  const float* locValue = locConsoleFloat("FarPlane");
  return locValue ? *locValue : ourFarPlane;
}

float SY3D_WorldLight::GetNearPlane()
{
  const float* locValue = locConsoleFloat("NearPlane");
  return locValue ? *locValue : ourNearPlane;
}

void SY3D_WorldLight::SetNearFar(float aNear, float aFar)
{
  ourNearPlane = aNear;
  ourFarPlane = aFar;
  if (float* locNear = locConsoleFloat("NearPlane"))
    *locNear = aNear;
  if (float* locFar = locConsoleFloat("FarPlane"))
    *locFar = aFar;
}

void SY3D_WorldLight::SetFarPlane(float aFar)
{
  // A value of 0.5 or less is a request for the standard pair, not a distance.
  if (aFar <= 0.5f)
  {
    SetNearFar(1.5f, 2500.0f);
    return;
  }
  const float locFar = locClamp(aFar, 100.0f, 10000.0f);
  // The near plane follows at 1/1500 of the clamped far plane, within its own limits: 3000 gives
  // 2, 10000 would give 6.67 and is held at 4, and 100 is raised to 0.1.
  SetNearFar(locClamp(locFar * 0.00066666666f, 0.1f, 4.0f), locFar);
}

void SY3D_WorldLight::SetMegamapMode(bool anOnFlag)
{
  SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (anOnFlag)
  {
    // The current planes and fog have to be saved before the megamap values overwrite them below,
    // since leaving the mode restores from this copy.
    mySavedView.myNear = GetNearPlane();
    mySavedView.myFar = GetFarPlane();
    if (e)
    {
      mySavedView.myFogStart = e->myFogStart;
      mySavedView.myFogEnd = e->myFogEnd;
      mySavedView.myFogThreshold = e->myFogThreshold;
      mySavedView.myFogExponent = e->myFogExponent;
    }
    SetNearFar(10.0f, 4000.0f);
    SetFogDistances(500.0f, 3750.0f, 0.1f, 1.0f);
  }
  else
  {
    SetNearFar(mySavedView.myNear, mySavedView.myFar);
    SetFogDistances(mySavedView.myFogStart, mySavedView.myFogEnd, mySavedView.myFogThreshold, mySavedView.myFogExponent);
  }
  myMegamapMode = anOnFlag;
}

void SY3D_WorldLight::SetFogDistances(float aStart, float anEnd, float aThreshold, float anExponent)
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
  {
    e->myFogStart = aStart;
    e->myFogEnd = anEnd;
    e->myFogThreshold = aThreshold;
    e->myFogExponent = anExponent;
  }
}

void SY3D_WorldLight::SetShadowFactor(float aValue)
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->myShadowFactor = aValue;
}

// Returns the tint packed with the shadow strength in the top byte, and gives the same colour
// unpacked in aColorOut.
uint32_t SY3D_WorldLight::GetShadowColor(bool aSoftShadowsFlag, SY3D_ShadowColor& aColorOut, uint32_t& aClearAlphaOut)
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  // Without an environment: no shadow tint at all.
  const float a = e ? e->myShadowFactor : 0.0f;
  float c[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 3; ++i)
    c[i] = e ? (float)e->myShadowColor[i] / 255.0f : 1.0f;
  const uint32_t locAlpha = (uint32_t)(int)(a * 255.0f) & 0xFFu;
  if (aSoftShadowsFlag)
    aClearAlphaOut = 0;
  else
  {
    // Hard shadows fade the tint towards white as the strength drops: a component of 0.2 at
    // strength 0.5 becomes 0.6, and strength 0 gives plain white. Soft shadows keep the raw colour
    // and a clear alpha of 0.
    for (int i = 0; i < 3; ++i)
      c[i] = c[i] * a + (1.0f - a);
    aClearAlphaOut = locAlpha << 24;
  }
  aColorOut = SY3D_ShadowColor{c[0], c[1], c[2], a};
  return locAlpha << 24 | SY3D_Environment::PackColor(KC_Vector3f(c[0], c[1], c[2]));
}

KC_Vector4f SY3D_WorldLight::GetPassLights(int aPassType, bool aFlag, float aLightScale)
{
  // The result holds the sun share in x, the ambient share in y and the caller's scale in z. Pass
  // 0 takes one of the two by aFlag, pass 1 neither and pass 2 the sun alone.
  float locSun = 0.0f;
  float locAmbient = 0.0f;
  switch (aPassType)
  {
  case 0:
    locSun = aFlag ? 0.0f : 1.0f;
    locAmbient = aFlag ? 1.0f : 0.0f;
    break;
  case 1:
    break;
  case 2:
    locSun = 1.0f;
    break;
  default:
    KC_ASSERT(!"pass type");
    break;
  }
  return KC_Vector4f(locSun, locAmbient, aLightScale, 0.0f);
}

// ---- Console commands ----------------------------------------------------------------------------

bool SY3D_WorldLight::ConsoleSetShadowRGB(char* aBuffer)
{
  SY3D_Environment* e = SY3D_Environment::GetInstance();
  int r, g, b;
  // The buffer is read before the reply overwrites it. Input that is not three numbers changes
  // nothing and acts as a query; "300 -5 10" is stored as (255, 0, 10).
  if (e && aBuffer && sscanf(aBuffer, "%d %d %d", &r, &g, &b) == 3)
  {
    e->myShadowColor[0] = locClampByte(r);
    e->myShadowColor[1] = locClampByte(g);
    e->myShadowColor[2] = locClampByte(b);
  }
  if (aBuffer)
  {
    const int* c = e ? e->myShadowColor : nullptr;
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "ShadowRGB = (%d,%d,%d)", c ? c[0] : 0, c ? c[1] : 0, c ? c[2] : 0);
  }
  return true;
}

bool SY3D_WorldLight::ConsoleSetFillLight(char* aBuffer, void* aWorldLight)
{
  SY3D_WorldLight* locLight = static_cast<SY3D_WorldLight*>(aWorldLight);
  float locDirection;
  int r, g, b;
  if (!aBuffer || sscanf(aBuffer, "%f %d %d %d", &locDirection, &r, &g, &b) != 4)
  {
    if (aBuffer)
      strcpy(aBuffer, "usage: SetFillLight dirDegrees r g b");
    return true;
  }
  // The context pointer may be null; the command then counts as handled and changes nothing.
  if (!locLight)
    return true;
  locLight->myFillLightDirection = locDirection;
  locLight->myFillLightColor[0] = locClampByte(r);
  locLight->myFillLightColor[1] = locClampByte(g);
  locLight->myFillLightColor[2] = locClampByte(b);
  // The fill light is recomputed at once, as the stored angle and colour have no effect until
  // then.
  locLight->UpdateFillLight();
  return true;
}

bool SY3D_WorldLight::ConsoleSetCameraEffectObject(char* aBuffer)
{
  if (!aBuffer)
    return true;
  // The word is read in full, so a name of the buffer's size or longer is
  // refused rather than cut or written past the buffer.
  const char* locStart = aBuffer;
  while (*locStart == ' ' || *locStart == '\t')
    ++locStart;
  size_t locLength = 0;
  while (locStart[locLength] && locStart[locLength] != ' ' && locStart[locLength] != '\t' &&
         locStart[locLength] != '\r' && locStart[locLength] != '\n')
    ++locLength;
  if (locLength == 0)
  {
    strcpy(aBuffer, "usage: SetCameraEffectObject props/effects/snow.krb");
    return true;
  }
  // The limit includes the terminator, so the longest accepted name has MAX_COMMAND_WORD - 1
  // characters and the copy below fits with its closing zero.
  if (locLength >= MAX_COMMAND_WORD)
  {
    KC_ERROR("SetCameraEffectObject: the model name of %d characters is longer than %d", (int)locLength,
             MAX_COMMAND_WORD - 1);
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "error: name longer than %d characters", MAX_COMMAND_WORD - 1);
    return true;
  }
  // The name needs its own copy because locStart points into aBuffer, which the reply overwrites,
  // and the error reply quotes the name.
  char locName[MAX_COMMAND_WORD];
  memcpy(locName, locStart, locLength);
  locName[locLength] = 0;
  SY3D_Environment::ChangeCameraEffectKRB(locName, 0.0f);
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  // Success is judged by whether the environment holds an effect object after the change.
  if (e && e->myCameraEffectObject)
    strcpy(aBuffer, "Camera object loaded...");
  else
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "error: couldn't load \"%s\"", locName);
  return true;
}
