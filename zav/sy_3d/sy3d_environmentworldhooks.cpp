// The world's hooks table forwarded to the environment, the mood manager and
// the world light.
#include "sy3d_environmentworldhooks.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_light.h"
#include "kr_scene.h"
#include "kr_view.h"
#include "sy3d_environment.h"
#include "sy3d_world.h"
#include "sy3d_worldvariables.h"
#include "za3d_moodmanager.h"

#include <cstdio>

// Whichever instance was built last, or null. The console handlers are static functions without an
// object, so this pointer is how they find the light they act on.
SY3D_EnvironmentWorldHooks* SY3D_EnvironmentWorldHooks::ourActive = nullptr;

namespace
{
  // Fills in the refusal text of a console handler and gives back false, so that a handler can
  // return the call directly. A null aBuffer is accepted and then no text is written.
  bool locNothingToActOn(char* aBuffer, const char* aWhat)
  {
    if (aBuffer)
      snprintf(aBuffer, KR_Console::BUFFER_SIZE, "not available: no %s", aWhat);
    return false;
  }
}

// The pass lights start with the sun at 1, ambient at 0 and a light scale of 1, which holds until
// the first SetupPassLights. The newest instance takes over ourActive and the six command
// handlers, even when an older one is still alive.
SY3D_EnvironmentWorldHooks::SY3D_EnvironmentWorldHooks() : myPassLights(1.0f, 0.0f, 1.0f, 0.0f)
{
  // The world deletes its sun light itself (one owner only).
  myLight.myOwnsSunLight = false;
  ourActive = this;
  SY3D_World::SetCommandHandler("SetShadowRGB", &ConsoleSetShadowRGB);
  SY3D_World::SetCommandHandler("SetFillLight", &ConsoleSetFillLight);
  SY3D_World::SetCommandHandler("SetCameraEffectObject", &ConsoleSetCameraEffectObject);
  SY3D_World::SetCommandHandler("SetFogDistances", &ConsoleSetFogDistances);
  SY3D_World::SetCommandHandler("SetSkyboxMoveFactor", &ConsoleSetSkyboxMoveFactor);
  SY3D_World::SetCommandHandler("SetGlobalSpecModifier", &ConsoleSetGlobalSpecModifier);
}

// Only the instance that is still active takes the handlers down. An older one that has been
// replaced must leave them alone, or the commands of its successor would stop working.
SY3D_EnvironmentWorldHooks::~SY3D_EnvironmentWorldHooks()
{
  if (ourActive == this)
  {
    ourActive = nullptr;
    SY3D_World::SetCommandHandler("SetShadowRGB", nullptr);
    SY3D_World::SetCommandHandler("SetFillLight", nullptr);
    SY3D_World::SetCommandHandler("SetCameraEffectObject", nullptr);
    SY3D_World::SetCommandHandler("SetFogDistances", nullptr);
    SY3D_World::SetCommandHandler("SetSkyboxMoveFactor", nullptr);
    SY3D_World::SetCommandHandler("SetGlobalSpecModifier", nullptr);
  }
}

// ---- Environment ------------------------------------------------------------------------------

void SY3D_EnvironmentWorldHooks::UpdateEnvironment(const KR_Camera& aCamera)
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->Update(&aCamera);
}

// The getters of this group look the environment up at each call and keep no pointer to it, so it
// may come and go while the hooks live. Without one the ambient colour is a packed 0.
uint32_t SY3D_EnvironmentWorldHooks::GetPackedAmbientColor() const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  return e ? e->myPackedAmbientColor : 0;
}

float SY3D_EnvironmentWorldHooks::GetGlobalSpecularModifier() const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  return e ? e->myGlobalSpecModifier : 0.0f;
}

// With no environment the radius is half the far plane: a far plane of 2000 gives a sky radius of
// 1000.
float SY3D_EnvironmentWorldHooks::GetSkyRadius() const
{
  // Without an environment the sky reaches as far as the main view.
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  return e ? e->mySkyRadius : SY3D_WorldVariables::ourFarPlane * 0.5f;
}

float SY3D_EnvironmentWorldHooks::GetShadowStrength() const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  return e ? e->myShadowFactor : 0.0f;
}

float SY3D_EnvironmentWorldHooks::GetCloudShadowStrength() const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  return e ? e->myCloudShadowDensity : 0.0f;
}

// False means that there is no environment; the three outputs then keep whatever the caller had in
// them, so the result must be checked before they are read.
bool SY3D_EnvironmentWorldHooks::GetFog(float& aStartOut, float& anEndOut, uint32_t& aColorOut) const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (!e)
    return false;
  aStartOut = e->myFogStart;
  anEndOut = e->myFogEnd;
  aColorOut = e->myPackedFogColor;
  return true;
}

// Fills the array in a fixed order: density, cloud altitude, sun direction dependency, darkening.
// Without an environment it returns false and writes none of the four.
bool SY3D_EnvironmentWorldHooks::GetLightShaftParameters(float someOut[4]) const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (!e)
    return false;
  someOut[0] = e->myLightShaftDensity;
  someOut[1] = e->myLightShaftCloudAltitude;
  someOut[2] = e->myLightShaftSunDirDependency;
  someOut[3] = e->myLightShaftDarkening;
  return true;
}

void SY3D_EnvironmentWorldHooks::PositionSky()
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->PositionSky();
}

void SY3D_EnvironmentWorldHooks::RenderSky()
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->RenderSky();
}

void SY3D_EnvironmentWorldHooks::RenderWeather()
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->RenderWeather();
}

void SY3D_EnvironmentWorldHooks::UpdateCameraEffects()
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->UpdateCameraEffects();
}

void SY3D_EnvironmentWorldHooks::RenderCameraEffects()
{
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->RenderCameraEffects();
}

// The change itself is a static call; the instance is looked up only to make sure that an
// environment exists, and without one the request is dropped.
void SY3D_EnvironmentWorldHooks::ChangeCameraEffectKRB(const char* aModelName, float aFadeTime)
{
  if (SY3D_Environment::GetInstance())
    SY3D_Environment::ChangeCameraEffectKRB(aModelName, aFadeTime);
}

// Must run while the sun and the scene still exist, since RemoveLight is called with the one on
// the other. Once the sun pointer is null, the sun commands below do nothing until SetupSunLight
// supplies a new one.
void SY3D_EnvironmentWorldHooks::ShutdownWorldData()
{
  // The world is about to delete its sun, views and scene: the light lets
  // go of them first, so that nothing it keeps points into freed memory.
  if (myLight.mySunLight && myLight.myScene)
    myLight.myScene->RemoveLight(myLight.mySunLight);
  myLight.mySunLight = nullptr;
  myLight.myScene = nullptr;
  myLight.myView = nullptr;
  myLight.mySkyView = nullptr;
}

// ---- Sun light and frame operations --------------------------------------------------------------

void SY3D_EnvironmentWorldHooks::CopySunToWorld(SY3D_World& aWorld) const
{
  aWorld.mySunLight = myLight.mySunLight;
  if (myLight.mySunLight)
    aWorld.mySunOverbrightFactor = myLight.mySunLight->myFactor;
  aWorld.myFillLightDirection = myLight.myFillLightDirection;
  for (int i = 0; i < 3; ++i)
    aWorld.myFillLightColor[i] = myLight.myFillLightColor[i];
}

// Runs in three steps: take the world's map, scene, views, sun and fill light into myLight, let
// the light do its setup, then copy the outcome back. The copy back is needed because the setup
// may leave a different sun in myLight than the world handed in. On failure nothing is copied
// back, but myLight already refers to the new world.
bool SY3D_EnvironmentWorldHooks::SetupSunLight(SY3D_World& aWorld)
{
  myLight.myMap = aWorld.GetGameMap();
  myLight.myScene = aWorld.myScene;
  myLight.myView = aWorld.myView;
  myLight.mySkyView = aWorld.mySkyView;
  // A sun of an earlier world was that world's to delete.
  myLight.mySunLight = aWorld.mySunLight;
  // Set again for each world, because the world deletes the sun; a light that also thought itself
  // the owner would lead to a second delete.
  myLight.myOwnsSunLight = false;
  // The fill light is the world's: its angle and colour come with it.
  myLight.myFillLightDirection = aWorld.myFillLightDirection;
  for (int i = 0; i < 3; ++i)
    myLight.myFillLightColor[i] = aWorld.myFillLightColor[i];
  if (!myLight.myMap)
  {
    KC_ERROR("The sun light could not be set up: the world has no map");
    return false;
  }
  if (!myLight.SetupSunLight())
    return false;
  CopySunToWorld(aWorld);
  // Comes after CopySunToWorld, so that the world works from the fill light direction and colour
  // it has just been given.
  aWorld.UpdateFillLight();
  return true;
}

void SY3D_EnvironmentWorldHooks::UpdateFrameStats()
{
  myLight.UpdateFrameStats(double(KI_Time::ourCurrentTime), double(KI_Time::ourElapsedTime));
}

// The colour starts out as white with strength 0. The clear alpha is a further output of the
// light's function that this hook has no place for, so it is dropped; the strength goes out as the
// fourth component.
void SY3D_EnvironmentWorldHooks::GetShadowColor(float someColorOut[4]) const
{
  SY3D_ShadowColor locColor = {1.0f, 1.0f, 1.0f, 0.0f};
  uint32_t locClearAlpha = 0;
  SY3D_WorldLight::GetShadowColor(SY3D_WorldVariables::ourShadowsSoftEnabled, locColor, locClearAlpha);
  someColorOut[0] = locColor.r;
  someColorOut[1] = locColor.g;
  someColorOut[2] = locColor.b;
  someColorOut[3] = locColor.myStrength;
}

// Stores the result in myPassLights instead of returning it, so this has to be called for a pass
// before that pass reads its lights.
void SY3D_EnvironmentWorldHooks::SetupPassLights(SY3D_World& aWorld, int aPass)
{
  // The views keep no light scale of their own here: the passes light at 1.
  myPassLights = SY3D_WorldLight::GetPassLights(aPass, false, 1.0f);
}

// The view stays set in myLight after the call. Whatever uses myLight.myView later therefore sees
// the view whose fog was updated last, not necessarily the main view that SetupSunLight put there.
void SY3D_EnvironmentWorldHooks::UpdateViewFog(KR_View& aView)
{
  myLight.myView = &aView;
  myLight.UpdateViewFog();
}

// ---- Moods ----------------------------------------------------------------------------------------

bool SY3D_EnvironmentWorldHooks::CreateMoodManager(const Zek* aMoodSetup)
{
  if (ZA3D_MoodManager::GetInstance())
    return true;
  return ZA3D_MoodManager::Create(aMoodSetup);
}

void SY3D_EnvironmentWorldHooks::DestroyMoodManager()
{
  ZA3D_MoodManager::Destroy();
}

bool SY3D_EnvironmentWorldHooks::HasMoodManager() const
{
  return ZA3D_MoodManager::GetInstance() != nullptr;
}

// Without a manager the registration is lost, not queued, so CreateMoodManager must have succeeded
// before. The type goes over as a plain int: renumbering one enumeration without the other would
// register variables under the wrong type.
void SY3D_EnvironmentWorldHooks::RegisterMoodVariable(const char* aName, SY3D_MoodDataType aType)
{
  // The two enumerations share their numbers.
  if (ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance())
    m->RegisterVariable(ZA3D_MoodVariable(aName, int(aType)), true);
}

void SY3D_EnvironmentWorldHooks::UpdateMoods()
{
  // The sun and ambient steps that follow are the world's own.
  if (ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance())
    m->Update();
}

// Without a manager the state reads as disabled, with -1 for both frames and for the interpolation
// time, so that frame 0 is not mistaken for a current one.
SY3D_MoodState SY3D_EnvironmentWorldHooks::GetMoodState() const
{
  const ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance();
  if (!m)
    return SY3D_MoodState{false, -1, -1, 0.0f, -1.0f};
  return SY3D_MoodState{m->myEnabled, m->myCurrentFrame, m->myPreviousFrame, m->myInterpolation,
                        m->myInterpolationTime};
}

// The caller's default goes along to the manager and is also the answer when there is none, so
// callers need no HasMoodManager test of their own.
KC_Vector3f SY3D_EnvironmentWorldHooks::GetMoodRGB(const char* aName, const KC_Vector3f& aDefault) const
{
  const ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance();
  return m ? m->GetRGB(aName, aDefault) : aDefault;
}

float SY3D_EnvironmentWorldHooks::GetMoodDecimal(const char* aName, float aDefault) const
{
  const ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance();
  return m ? m->GetDecimal(aName, aDefault) : aDefault;
}

// A missing manager and a variable that is not found give the same false, and anOut is left
// untouched in both cases. The two strings are taken with GetString from the manager's own
// variable, so the view should be read at once and not kept across mood changes.
bool SY3D_EnvironmentWorldHooks::FindEnabledMoodVariable(int aFrame, const char* aName,
                                                         SY3D_MoodVariableView& anOut) const
{
  const ZA3D_MoodManager* m = ZA3D_MoodManager::GetInstance();
  const ZA3D_MoodVariable* v = m ? m->FindEnabledVariable(aFrame, aName) : nullptr;
  if (!v)
    return false;
  anOut.myEnableFlag = v->myEnableFlag;
  anOut.myUseEnvParamsFlag = v->myUseEnvParamsFlag;
  anOut.myDecimal0 = v->myDecimal0;
  anOut.myDecimal1 = v->myDecimal1;
  anOut.myFile0 = v->myFile0.GetString();
  anOut.myText0 = v->myText0.GetString();
  return true;
}

// ---- The front end's console commands --------------------------------------------------------------

void SY3D_EnvironmentWorldHooks::SetSunPlainColors(SY3D_World& aWorld)
{
  if (myLight.mySunLight && myLight.SetSunPlainColors())
    CopySunToWorld(aWorld);
}

void SY3D_EnvironmentWorldHooks::SetSunAmbient(SY3D_World& aWorld, uint32_t anArgb)
{
  if (myLight.mySunLight && myLight.SetSunAmbient(anArgb))
    CopySunToWorld(aWorld);
}

void SY3D_EnvironmentWorldHooks::SetSunDirection(SY3D_World& aWorld, const KC_Vector3f& aDirection)
{
  if (!myLight.mySunLight)
    return;
  // The light works on a local copy, so nothing it does to the vector can reach the caller's
  // constant one.
  KC_Vector3f locDirection = aDirection;
  myLight.SetSunDirection(locDirection);
  CopySunToWorld(aWorld);
}

// Reads the direction from the sun itself, so it gives what the light stored, which need not be
// the exact vector passed to SetSunDirection.
bool SY3D_EnvironmentWorldHooks::GetSunDirection(KC_Vector3f& aDirectionOut) const
{
  if (!myLight.mySunLight)
    return false;
  aDirectionOut = myLight.mySunLight->myDirection;
  return true;
}

void SY3D_EnvironmentWorldHooks::SetSunOverbright(SY3D_World& aWorld, float aValue)
{
  if (myLight.mySunLight && myLight.SetSunOverbright(aValue))
    CopySunToWorld(aWorld);
}

// The factor lives in the environment, not in myLight, hence the test for an instance before the
// static call. False tells the caller that nothing was set; GetShadowFactor answers by the same
// rule.
bool SY3D_EnvironmentWorldHooks::SetShadowFactor(float aValue)
{
  if (!SY3D_Environment::GetInstance())
    return false;
  SY3D_WorldLight::SetShadowFactor(aValue);
  return true;
}

bool SY3D_EnvironmentWorldHooks::GetShadowFactor(float& aValueOut) const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (!e)
    return false;
  aValueOut = e->myShadowFactor;
  return true;
}

void SY3D_EnvironmentWorldHooks::SetUnitScale(float anX, float aY, float aZ)
{
  myLight.SetUnitScale(anX, aY, aZ);
}

bool SY3D_EnvironmentWorldHooks::GetClearColor(uint32_t& aColorOut) const
{
  const SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (!e)
    return false;
  // The clear colour is the fog colour made opaque, so that empty background matches fully fogged
  // geometry. A packed fog colour of 0x40102030 gives 0xFF102030.
  aColorOut = 0xFF000000u | (e->myPackedFogColor & 0x00FFFFFFu);
  return true;
}

// ---- Console handlers of the world's commands ---------------------------------------------------------

bool SY3D_EnvironmentWorldHooks::ConsoleSetShadowRGB(char* aBuffer)
{
  if (!ourActive || !SY3D_Environment::GetInstance())
    return locNothingToActOn(aBuffer, "environment");
  return SY3D_WorldLight::ConsoleSetShadowRGB(aBuffer);
}

// Needs only the active hooks, not an environment, since the fill light is kept in myLight.
bool SY3D_EnvironmentWorldHooks::ConsoleSetFillLight(char* aBuffer)
{
  if (!ourActive)
    return locNothingToActOn(aBuffer, "world light");
  const bool locResult = SY3D_WorldLight::ConsoleSetFillLight(aBuffer, &ourActive->myLight);
  // The world's fill light follows the command.
  if (SY3D_World* locWorld = SY3D_World::GetInstance())
    if (locWorld->GetHooks() == ourActive)
    {
      ourActive->CopySunToWorld(*locWorld);
      locWorld->UpdateFillLight();
    }
  return locResult;
}

bool SY3D_EnvironmentWorldHooks::ConsoleSetCameraEffectObject(char* aBuffer)
{
  if (!ourActive || !SY3D_Environment::GetInstance())
    return locNothingToActOn(aBuffer, "environment");
  return SY3D_WorldLight::ConsoleSetCameraEffectObject(aBuffer);
}

bool SY3D_EnvironmentWorldHooks::ConsoleSetFogDistances(char* aBuffer)
{
  SY3D_Environment* e = SY3D_Environment::GetInstance();
  if (!e)
  {
    // With no environment the command counts as handled and the reply is empty, unlike the
    // handlers above, which answer with a reason and false.
    aBuffer[0] = 0;
    return true;
  }
  float locStart = 0, locEnd = 0, locThreshold = 0, locExponent = 0;
  // All four numbers must be readable and a world must exist; otherwise the settings stay as they
  // are and the command serves as a query.
  if (sscanf(aBuffer, "%f %f %f %f", &locStart, &locEnd, &locThreshold, &locExponent) == 4 && SY3D_World::GetInstance())
  {
    // Start is held at or below end, and the exponent within 0.2 to 8. Typing "500 300 0 10"
    // therefore passes on start 300, end 300, threshold 0 and exponent 8.
    locStart = locStart < locEnd ? locStart : locEnd;
    locExponent = locExponent < 0.2f ? 0.2f : (locExponent > 8.0f ? 8.0f : locExponent);
    SY3D_WorldLight::SetFogDistances(locStart, locEnd, locThreshold, locExponent);
  }
  // The reply overwrites the arguments in the same buffer, so it can only be written after they
  // are parsed. Its values are read from the environment after the change.
  snprintf(aBuffer, KR_Console::BUFFER_SIZE,
           "usage example: SetFogDistances 100 1000 0.0 2.0\ncurrent values: start=%.1f, end=%.1f thres=%.2f exp=%.2f",
           double(e->myFogStart), double(e->myFogEnd), double(e->myFogThreshold), double(e->myFogExponent));
  return true;
}

// Text that holds no number leaves the factor alone. The reply is empty and the result true in
// every case, so the console gets no sign of whether the value was taken.
bool SY3D_EnvironmentWorldHooks::ConsoleSetSkyboxMoveFactor(char* aBuffer)
{
  float locValue = 0.0f;
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    if (sscanf(aBuffer, "%f", &locValue) == 1)
      e->mySkyboxMoveFactor = locValue;
  aBuffer[0] = 0;
  return true;
}

bool SY3D_EnvironmentWorldHooks::ConsoleSetGlobalSpecModifier(char* aBuffer)
{
  float locValue = 0.0f;
  if (sscanf(aBuffer, "%f", &locValue) != 1)
  {
    snprintf(aBuffer, KR_Console::BUFFER_SIZE, "usage: SetGlobalSpecStrength <-1.0 - 10.0> (art default is 0.0)");
    return true;
  }
  if (SY3D_Environment* e = SY3D_Environment::GetInstance())
    e->myGlobalSpecModifier = locValue < -1.0f ? -1.0f : (locValue > 32.0f ? 32.0f : locValue);
  aBuffer[0] = 0;
  return true;
}
