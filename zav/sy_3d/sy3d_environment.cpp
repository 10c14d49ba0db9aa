/*
 * Holds a map's sky, fog, light colours, weather and camera-bound effects and draws their models.
 * Init reads the environment and weather records, builds the sky and border models and keeps the
 * start values as a base. ChangeWeather multiplies or replaces that base with a weather type's
 * values and starts a timed change, which Update then carries forward while it colours the models
 * and makes world spawns. UpdateCameraEffects blends the effect models and frees old spawns; the
 * Render methods draw into the current view. The console holds addresses of members, so its names
 * must go before the object does.
 */
#include "sy3d_environment.h"

#include "kc_debug.h"
#include "kc_misc.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_templateobject.h"
#include "kr_surfacetexturelist.h"
#include "kr_renderstates.h"
#include "kr_render.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_worldlight.h"
#include "syco_map.h"
#include "velmbag.h"
#include "za3d_moodmanager.h"
#include "zekbag.h"

#include <cmath>
#include <cstring>
#include <new>

SY3D_Environment* SY3D_Environment::ourInstance = nullptr;
KC_Vector3f SY3D_Environment::ourParticleRelativeSun(1.0f, 1.0f, 1.0f);
KC_Vector3f SY3D_Environment::ourParticleRelativeAmb(1.0f, 1.0f, 1.0f);
// Rewritten by each Update from the wind's direction and strength; its y stays 0.
KC_Vector3f SY3D_Environment::ourParticleWind(0.0f, 0.0f, 0.0f);

namespace
{
  const int locConsoleFlags = 3;
  const uint32_t locStateStand = uint32_t('S') | uint32_t('T') << 8 | uint32_t('N') << 16 | uint32_t('D') << 24;

  // The console names of the environment, in registration order.
  const char* const locConsoleNames[] = {
    "CloudShadowsOnlyParticles", "CloudShadowDensity",   "CloudShadowExtraClouds", "LightShaftDensity",
    "LightShaftMultiplier",      "LightShaftCutoff",     "LightShaftCloudAltitude", "LightShaftCloudSunDirDependency",
    "LightShaftDarkening",       "CraterRelativeSun.r",  "CraterRelativeSun.g",     "CraterRelativeSun.b",
    "CraterRelativeAmb.r",       "CraterRelativeAmb.g",  "CraterRelativeAmb.b",
  };

  KC_Vector3f locReadXYZ(const KC_Bag& aBag, const char* aName, int aReportMode)
  {
    const KC_Bag locMember = aBag.GetMember(aName, aReportMode);
    return KC_Vector3f(locMember.GetMemberValueFloat("myX", aReportMode), locMember.GetMemberValueFloat("myY", aReportMode),
                       locMember.GetMemberValueFloat("myZ", aReportMode));
  }

  KC_Vector3f locReadRGB(const KC_Bag& aBag, const char* aName, int aReportMode)
  {
    const KC_Bag locMember = aBag.GetMember(aName, aReportMode);
    return KC_Vector3f(locMember.GetMemberValueFloat("myR", aReportMode), locMember.GetMemberValueFloat("myG", aReportMode),
                       locMember.GetMemberValueFloat("myB", aReportMode));
  }

  // Each component divided (not multiplied by a reciprocal), so that n / 255
  // times 255 truncates back to n.
  KC_Vector3f locDiv255(const KC_Vector3f& aColor)
  {
    return KC_Vector3f(aColor.x / 255.0f, aColor.y / 255.0f, aColor.z / 255.0f);
  }

  bool locHas(const KC_Bag& aBag, const char* aName)
  {
    return aBag.GetMember(aName, 2).IsValid();
  }

  bool locAnyNonZero(const KC_Vector3f& aValue)
  {
    return aValue.x != 0.0f || aValue.y != 0.0f || aValue.z != 0.0f;
  }

  // Fog distances of a record: 0, 0 without "myFogStart"; 0, 0 becomes 0.65
  // times the far plane and the far plane.
  void locReadFog(const KC_Bag& aBag, float& aStartOut, float& anEndOut)
  {
    aStartOut = 0.0f;
    anEndOut = 0.0f;
    if (locHas(aBag, "myFogStart"))
    {
      aStartOut = aBag.GetMemberValueFloat("myFogStart");
      anEndOut = aBag.GetMemberValueFloat("myFogEnd");
    }
    // Also catches a record that states 0 for both. The far plane is the one in force at the time
    // of reading: 2000 gives a fog from 1300 to 2000.
    if (aStartOut == 0.0f && anEndOut == 0.0f)
    {
      const float locFar = SY3D_WorldLight::GetFarPlane();
      aStartOut = 0.65f * locFar;
      anEndOut = locFar;
    }
  }

  // Returns null for a null or empty name as well as for a model that cannot be made, so callers
  // that must tell these apart test the name first. A new model is put in its "STND" state and
  // belongs to the caller.
  KR_MainObject* locCreateModel(const char* aName)
  {
    if (!aName || !*aName)
      return nullptr;
    KR_MainObject* locObject = KR_MainObject::Create(aName);
    if (locObject)
      locObject->SetState(locStateStand);
    return locObject;
  }

  float locRandomFraction()
  {
    // Runs from 0 to 1 with both ends included, in steps of 1/2047.
    return (float)(KC_Rand() & 2047) / 2047.0f;
  }

  // Replaces the top byte and keeps the colour: 0x00336699 with alpha 128 becomes 0x80336699. Only
  // the low 8 bits of the alpha count, so 256 would turn into 0; callers keep it within 0 to 255.
  uint32_t locWithAlpha(uint32_t aColor, int anAlpha)
  {
    return (aColor & 0x00FFFFFFu) | (uint32_t)(anAlpha & 0xFF) << 24;
  }

  // Null is accepted, so Update can colour each model slot without asking whether it is filled.
  // The top byte goes to the model's alpha and the rest to its colour.
  void locSetColor(KR_MainObject* anObject, uint32_t anARGB)
  {
    if (!anObject)
      return;
    anObject->SetColor(anARGB & 0x00FFFFFFu);
    anObject->SetAlpha(anARGB >> 24);
  }
}

// A spawn owns its model, so deleting the spawn is all that the lists' cleanup has to do.
SY3D_WorldSpawn::~SY3D_WorldSpawn()
{
  delete myObject;
}

// ---- Life cycle ------------------------------------------------------------------------------

SY3D_Environment::SY3D_Environment()
  : myWeatherTypes(8, 8, false), mySkyObject(nullptr), myWeatherObject(nullptr), myNextWeatherObject(nullptr),
    myCloudBorderObject(nullptr), myWorldSpawns(8, 8, false), myCameraEffectObject(nullptr),
    myNextCameraEffectObject(nullptr), myCameraEffectFadeTime(1.0f), myCameraEffectBlend(1.0f),
    myWeatherChangeStart(-1.0f), myInvFadeInTime(2.0f), myInvFadeOutTime(2.0f), myWeatherBlend(1.0f),
    myNextWorldSpawnTime(-1.0f), myCurrentWeather(-1), myBaseValues(), myCurrentValues(), myTargetValues(),
    myIsChangingWeather(false), mySkyRadius(0.0f), myInitialFogStart(0.0f), myInitialFogEnd(0.0f),
    mySkyboxMoveFactor(20.0f), myMapLightColor(0.0f, 0.0f, 0.0f), myPackedAmbientColor(0),
    myAmbientColor(0.0f, 0.0f, 0.0f), myWindStrength(5.0f), myPackedFogColor(0), myPackedSunFogColor(0),
    myFogStart(0.0f), myFogEnd(0.0f), myFogThreshold(0.0f), myFogExponent(2.0f), myShadowFactor(0.5f),
    myHaloFactor(1.0f), mySkyBasePosition(0.0f, 0.0f, 0.0f), myGlobalSpecModifier(0.0f), myOverrideFarPlane(0.0f),
    myOverrideDeployZBias(0.0f), myCloudShadowsOnlyParticles(false), myCloudShadowDensity(0.35f),
    myCloudShadowExtraClouds(false), myLightShaftDensity(0.2f), myLightShaftMultiplier(1.0f),
    myLightShaftCutoff(0.3f), myLightShaftCloudAltitude(300.0f), myLightShaftSunDirDependency(0.7f),
    myLightShaftDarkening(0.2f), myCraterRelativeSun(1.0f, 1.0f, 1.0f), myCraterRelativeAmb(1.0f, 1.0f, 1.0f),
    myMap(SYCO_Map::GetInstance()), myConsoleNamesRegistered(false)
{
  myWindDirection[0] = myWindDirection[1] = 0.0f;
  myShadowColor[0] = myShadowColor[1] = myShadowColor[2] = 0;
}

// The console names go first because they point at members of this object.
SY3D_Environment::~SY3D_Environment()
{
  RemoveConsoleNames();
  ClearContent();
}

// Leaves the model pointers null and both lists empty, so it can run on a half-built environment
// and again later. The lists hold plain pointers, which is why their elements are deleted before
// RemoveAll.
void SY3D_Environment::ClearContent()
{
  for (int i = 0; i < myWorldSpawns.Count(); ++i)
    delete myWorldSpawns[i];
  myWorldSpawns.RemoveAll();
  delete mySkyObject;
  delete myWeatherObject;
  delete myNextWeatherObject;
  delete myCloudBorderObject;
  delete myCameraEffectObject;
  delete myNextCameraEffectObject;
  mySkyObject = myWeatherObject = myNextWeatherObject = myCloudBorderObject = nullptr;
  myCameraEffectObject = myNextCameraEffectObject = nullptr;
  for (int i = 0; i < myWeatherTypes.Count(); ++i)
    delete myWeatherTypes[i];
  myWeatherTypes.RemoveAll();
}

// A repeated call keeps the existing instance and returns true. The nothrow form of new gives null
// on lack of memory, which is reported as false.
bool SY3D_Environment::Create()
{
  if (!ourInstance)
    ourInstance = new (std::nothrow) SY3D_Environment();
  if (!ourInstance)
    KC_ERROR("The environment could not be created: out of memory");
  return ourInstance != nullptr;
}

void SY3D_Environment::Destroy()
{
  delete ourInstance;
  ourInstance = nullptr;
}

// Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7; the top byte stays 0 for an
// alpha to be added. (1, 0.5, 0) packs to 0x00FF7F00, and values outside 0 to 1 are held at 0 or
// 255.
uint32_t SY3D_Environment::PackColor(const KC_Vector3f& aColor)
{
  // Truncated, with a thousandth of a step of slack: the renderer rounds
  // towards zero, so n / 255 x 255 comes out just below n for every n but 0
  // and 255, and a colour read as 51 would pack as 50.
  auto locByte = [](float aValue) {
    const int locValue = (int)(aValue * 255.0f + 0.001f);
    return (uint32_t)(locValue < 0 ? 0 : locValue > 255 ? 255 : locValue);
  };
  return locByte(aColor.x) << 16 | locByte(aColor.y) << 8 | locByte(aColor.z);
}

// ---- Set-up --------------------------------------------------------------------------------------

bool SY3D_Environment::Init(VelmType* anEnvironment, VelmType* someWeathers)
{
  // Without weathers an invalid bag is passed on, which ReadWeathers treats as an empty list.
  return Init(VelmBag::Wrap(anEnvironment), someWeathers ? VelmBag::Wrap(someWeathers) : KC_Bag());
}

bool SY3D_Environment::Init(const Zek* anEnvironment, const Zek* someWeathers)
{
  return Init(ZekBag::Wrap(anEnvironment), someWeathers ? ZekBag::Wrap(someWeathers) : KC_Bag());
}

// The order of the records counts: type 0 supplies the cloud border model and the halo and wind
// factors that the environment starts with. A type that cannot be allocated is skipped, and the
// later ones move up.
void SY3D_Environment::ReadWeathers(const KC_Bag& someWeathers)
{
  const int locCount = someWeathers.IsValid() ? someWeathers.GetNumMembers() : 0;
  for (int i = 0; i < locCount; ++i)
  {
    const KC_Bag w = someWeathers.GetMember(i);
    SY3D_WeatherType* t = new (std::nothrow) SY3D_WeatherType();
    if (!t)
    {
      KC_ERROR("Weather type %d could not be kept: out of memory", i);
      continue;
    }
    // ChangeWeatherByName relies on this hash being the Adler-32 sum of the record's name.
    t->myId = w.GetNameHash();
    t->myFogBorderModel = w.GetMemberValue("myFogBorderKRB", 1, "");
    t->myCloudModel = w.GetMemberValue("myCloudKRB", 1, "");
    t->myCameraEffectModel = w.GetMemberValue("myCameraEffectKRB", 1, "");
    t->myWorldSpawnModel = w.GetMemberValue("myWorldSpawnKRB", 1, "");
    t->myAmbientSound = w.GetMemberValue("myAmbientSound", 2, "");
    t->myMinimumSpawnTime = w.GetMemberValueFloat("myMinimumWorldSpawnTime", 1, 0.0f);
    t->myMaximumSpawnTime = w.GetMemberValueFloat("myMaximumWorldSpawnTime", 1, 0.0f);
    t->mySpawnLiveTime = w.GetMemberValueFloat("myWorldSpawnLiveTime", 1, 0.0f);
    const float locFadeIn = w.GetMemberValueFloat("myFadeInTime", 1, 0.0f);
    const float locFadeOut = w.GetMemberValueFloat("myFadeOutTime", 1, 0.0f);
    // The floor of half a second keeps the divisions in ChangeWeather finite: a missing time reads
    // as 0, becomes 0.5 and gives a rate of 2 per second.
    t->myFadeInTime = locFadeIn < 0.5f ? 0.5f : locFadeIn;
    t->myFadeOutTime = locFadeOut < 0.5f ? 0.5f : locFadeOut;
    // These modifiers are factors for red, green and blue although the record names them myX, myY
    // and myZ.
    t->myAmbientModifier = locReadXYZ(w, "myAmbientColorModifier", 1);
    t->mySunModifier = locReadXYZ(w, "mySunColorModifier", 1);
    t->myFogColorModifier = locReadXYZ(w, "myFogColorModifier", 1);
    locReadFog(w, t->myFogStart, t->myFogEnd);
    t->myShadowFactor = w.GetMemberValueFloat("myShadowFactor", 1, 0.0f);
    t->myHaloFactor = w.GetMemberValueFloat("myHaloFactor", 1, 0.0f);
    t->myWindFactor = w.GetMemberValueFloat("myWindFactor", 1, 0.0f);
    // A type that the list did not take has no owner, so it is freed here.
    if (!myWeatherTypes.Add(t))
    {
      KC_ERROR("Weather type %d could not be kept: out of memory", i);
      delete t;
    }
  }
}

// The crater sun member is the gate for all four: without it the other three are not read. A
// vector of three zeros counts as not given and keeps the former value. The sun vectors are stored
// as myX, myY, myZ, the ambient ones as myR, myG, myB.
void SY3D_Environment::ReadLightOverrides(const KC_Bag& e)
{
  if (!locHas(e, "myRelativeSunLightCrater"))
    return;
  const KC_Vector3f locCraterSun = locReadXYZ(e, "myRelativeSunLightCrater", 2);
  if (locAnyNonZero(locCraterSun))
    myCraterRelativeSun = locCraterSun;
  const KC_Vector3f locParticleSun = locReadXYZ(e, "myRelativeSunLightParticle", 2);
  if (locAnyNonZero(locParticleSun))
    ourParticleRelativeSun = locParticleSun;
  const KC_Vector3f locCraterAmb = locReadRGB(e, "myRelativeAmbLightCrater", 2);
  if (locAnyNonZero(locCraterAmb))
    myCraterRelativeAmb = locCraterAmb;
  const KC_Vector3f locParticleAmb = locReadRGB(e, "myRelativeAmbLightParticle", 2);
  if (locAnyNonZero(locParticleAmb))
    ourParticleRelativeAmb = locParticleAmb;
}

// Makes the sky model and fixes the base position from which PositionSky later shifts it. False
// when the model cannot be made, which ends Init.
bool SY3D_Environment::ReadSky()
{
  mySkyObject = locCreateModel(mySkyModelName);
  if (!mySkyObject)
  {
    KC_ERROR("REZUVID: Failed to get skybox '%s'", mySkyModelName.c_str());
    return false;
  }
  const SYCO_Map::SizeI locSize = myMap ? myMap->GetHeightMapSize() : SYCO_Map::SizeI{0, 0};
  // A height map of 512 x 512 puts the base at (768, 0, 768); without a map it is the origin.
  mySkyBasePosition = KC_Vector3f((float)locSize.x * 1.5f, 0.0f, (float)locSize.z * 1.5f);
  mySkyObject->myMatrix.SetTranslation(mySkyBasePosition);
  // Turning rebuilds the matrix but carries the translation over, so the position set just above
  // survives.
  OrientSkyToSun();
  mySkyRadius = mySkyObject->GetRadius(true);
  return true;
}

// The weathers come first because the border model and some start values are taken from type 0.
// Colours and fog must be read before SetStartValues, which copies them. False when the border or
// the sky model cannot be made; what was read up to then stays until the next Init or the
// destructor clears it.
bool SY3D_Environment::Init(const KC_Bag& e, const KC_Bag& someWeathers)
{
  // A second initialisation starts from nothing: no name stays bound to
  // freed content.
  RemoveConsoleNames();
  ClearContent();

  ReadWeathers(someWeathers);
  // No weathers, or an empty border name in type 0, simply means no cloud border and is not a
  // failure.
  if (myWeatherTypes.Count() > 0 && !myWeatherTypes[0]->myFogBorderModel.IsEmpty())
  {
    myCloudBorderObject = locCreateModel(myWeatherTypes[0]->myFogBorderModel);
    if (!myCloudBorderObject)
    {
      KC_DEBUG("SY3D_Environment::Init failed to get cloud border '%s'", myWeatherTypes[0]->myFogBorderModel.c_str());
      return false;
    }
  }
  mySkyModelName = e.GetMemberValue("mySkyModel", 1, "");
  // The record holds colours from 0 to 255, while the members hold 0 to 1.
  myAmbientColor = locDiv255(locReadRGB(e, "myLightAmbient", 1));
  ReadLightOverrides(e);
  const KC_Vector3f locFogColor = locDiv255(locReadRGB(e, "myFogColor", 1));
  locReadFog(e, myInitialFogStart, myInitialFogEnd);
  ReadFogShape(e);
  // 0 stands for no override.
  myOverrideFarPlane = 0.0f;
  if (locHas(e, "myOverrideFarplane"))
  {
    myOverrideFarPlane = e.GetMemberValueFloat("myOverrideFarplane");
    // Changes the far plane that SY3D_WorldLight holds for its other users too, not just a value
    // of this object.
    SY3D_WorldLight::SetFarPlane(myOverrideFarPlane);
  }
  myOverrideDeployZBias = locHas(e, "myOverrideDeployZBias") ? e.GetMemberValueFloat("myOverrideDeployZBias") : 0.0f;

  if (!ReadSky())
    return false;
  SetStartValues(e, locFogColor);
  // GetSkyColor asks the mood manager for the sky's colour under this same name.
  if (ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance())
    locMoods->RegisterVariable(ZA3D_MoodVariable("mySky.myColor", MOOD_DATATYPE_RGB), true);
  ReadShadowAndShaftOverrides(e);
  // Last, so an Init that fails earlier leaves no console name bound.
  RegisterConsoleNames();
  return true;
}

// The exponent counts only together with a threshold; a record with an exponent alone keeps 0 and
// 2.
void SY3D_Environment::ReadFogShape(const KC_Bag& e)
{
  myFogThreshold = 0.0f;
  myFogExponent = 2.0f;
  if (locHas(e, "myFogThreshold"))
  {
    myFogThreshold = e.GetMemberValueFloat("myFogThreshold");
    myFogExponent = e.GetMemberValueFloat("myFogExponent");
    // Exponents up to 0.2, and so also one of 0, fall back to 2.
    if (myFogExponent <= 0.2f)
      myFogExponent = 2.0f;
  }
}

// Fills the current values completely and then copies them to the base. It depends on Init having
// set the ambient colour and the initial fog distances, and on ReadWeathers for the factors of
// type 0.
void SY3D_Environment::SetStartValues(const KC_Bag& e, const KC_Vector3f& aFogColor)
{
  const SYCO_Map::Light* locLight = myMap ? myMap->GetLight(0) : nullptr;
  // Light 0 of the map is the sun; without a map or a light the sun colour is white.
  myMapLightColor = locLight ? KC_Vector3f(locLight->myColor[0], locLight->myColor[1], locLight->myColor[2])
                             : KC_Vector3f(1.0f, 1.0f, 1.0f);
  myCurrentValues.myAmbientColor = myAmbientColor;
  myCurrentValues.mySunColor = myMapLightColor;
  myCurrentValues.myFogColor = aFogColor;
  myCurrentValues.myFogStart = myInitialFogStart;
  myCurrentValues.myFogEnd = myInitialFogEnd;
  myCurrentValues.myShadowFactor = locHas(e, "myShadowFactor") ? e.GetMemberValueFloat("myShadowFactor") : 0.5f;
  myCurrentValues.myHaloFactor = myWeatherTypes.Count() > 0 ? myWeatherTypes[0]->myHaloFactor : 1.0f;
  myCurrentValues.myWindFactor = myWeatherTypes.Count() > 0 ? myWeatherTypes[0]->myWindFactor : 1.0f;

  if (locHas(e, "myShadowColor"))
  {
    const KC_Bag c = e.GetMember("myShadowColor");
    myShadowColor[0] = c.GetMemberValueInt("myR");
    myShadowColor[1] = c.GetMemberValueInt("myG");
    myShadowColor[2] = c.GetMemberValueInt("myB");
  }
  myFogStart = myInitialFogStart;
  myFogEnd = myInitialFogEnd;
  myPackedFogColor = PackColor(aFogColor);
  myPackedSunFogColor = 0;
  if (locHas(e, "mySunFogColor"))
  {
    const KC_Bag c = e.GetMember("mySunFogColor");
    // Each component is cut to its low 8 bits before it is shifted, so a value above 255 cannot
    // spill into the next colour.
    myPackedSunFogColor = (uint32_t)(c.GetMemberValueInt("myR") & 0xFF) << 16 |
                          (uint32_t)(c.GetMemberValueInt("myG") & 0xFF) << 8 | (uint32_t)(c.GetMemberValueInt("myB") & 0xFF);
  }
  // Black counts as not given: the fog towards the sun then has the plain fog colour.
  if (myPackedSunFogColor == 0)
    myPackedSunFogColor = myPackedFogColor;
  myGlobalSpecModifier = e.GetMemberValueFloat("myGlobalSpecModifier", 2, 0.0f);
  myPackedAmbientColor = PackColor(myAmbientColor);
  myWindDirection[0] = myWindDirection[1] = 0.0f;
  myWindStrength = 0.0f;
  myShadowFactor = myCurrentValues.myShadowFactor;
  myHaloFactor = myCurrentValues.myHaloFactor;
  // Copied after the fields above are filled. ChangeWeather works from this base and not from the
  // current values, so changes do not pile up: a sun factor of 0.5 twice in a row gives 0.5 of the
  // base, not 0.25.
  myBaseValues = myCurrentValues;
}

// Has to run before the console names are bound only in the sense that the console then shows the
// final values; the members keep their constructor defaults where the record is silent.
void SY3D_Environment::ReadShadowAndShaftOverrides(const KC_Bag& e)
{
  // Missing and 0 are the same here: both leave the member as it is, so a record cannot set one of
  // these to 0.
  auto locOverride = [&](const char* aName, float& aMember) {
    const float locValue = e.GetMemberValueFloat(aName, 2, 0.0f);
    if (locValue != 0.0f)
      aMember = locValue;
  };
  locOverride("myCloudShadowDensity", myCloudShadowDensity);
  if (myCloudShadowDensity != 0.0f && e.GetMember("myCloudShadowExtraClouds", 2).IsValid())
    myCloudShadowExtraClouds = e.GetMemberValueFloat("myCloudShadowExtraClouds", 2, 0.0f) != 0.0f;
  // The record calls this value an intensity; the member and the console call it a density.
  locOverride("myLightShaftIntensity", myLightShaftDensity);
  locOverride("myLightShaftMultiplier", myLightShaftMultiplier);
  locOverride("myLightShaftCutoff", myLightShaftCutoff);
  locOverride("myLightShaftCloudAltitude", myLightShaftCloudAltitude);
  locOverride("myLightShaftSunDirDependency", myLightShaftSunDirDependency);
  locOverride("myLightShaftDarkening", myLightShaftDarkening);
  // A negative density is a switch and not an amount: -1 ends as a density of 0.45, with cloud
  // shadows on particles only and a cutoff of 2. It stands after the overrides because it replaces
  // the cutoff they may have set.
  if (myCloudShadowDensity < 0.0f)
  {
    myCloudShadowDensity = 0.45f;
    myCloudShadowsOnlyParticles = true;
    myLightShaftCutoff = 2.0f;
  }
}

// Binds each name to the address of a member, so a change in the console acts on this object
// directly. A name added here must also be added to locConsoleNames, or it stays bound after the
// object is gone. Without a console nothing is bound and the flag stays false.
void SY3D_Environment::RegisterConsoleNames()
{
  if (!SY3D_Console::Exists())
    return;
  SY3D_Console::AddBoolVariable("CloudShadowsOnlyParticles", &myCloudShadowsOnlyParticles, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CloudShadowDensity", &myCloudShadowDensity, locConsoleFlags);
  SY3D_Console::AddBoolVariable("CloudShadowExtraClouds", &myCloudShadowExtraClouds, locConsoleFlags);
  SY3D_Console::AddFloatVariable("LightShaftDensity", &myLightShaftDensity, locConsoleFlags);
  SY3D_Console::AddFloatVariable("LightShaftMultiplier", &myLightShaftMultiplier, locConsoleFlags);
  SY3D_Console::AddFloatVariable("LightShaftCutoff", &myLightShaftCutoff, locConsoleFlags);
  SY3D_Console::AddFloatVariable("LightShaftCloudAltitude", &myLightShaftCloudAltitude, locConsoleFlags);
  SY3D_Console::AddFloatVariable("LightShaftCloudSunDirDependency", &myLightShaftSunDirDependency, locConsoleFlags);
  SY3D_Console::AddFloatVariable("LightShaftDarkening", &myLightShaftDarkening, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CraterRelativeSun.r", &myCraterRelativeSun.x, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CraterRelativeSun.g", &myCraterRelativeSun.y, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CraterRelativeSun.b", &myCraterRelativeSun.z, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CraterRelativeAmb.r", &myCraterRelativeAmb.x, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CraterRelativeAmb.g", &myCraterRelativeAmb.y, locConsoleFlags);
  SY3D_Console::AddFloatVariable("CraterRelativeAmb.b", &myCraterRelativeAmb.z, locConsoleFlags);
  myConsoleNamesRegistered = true;
}

// The flag makes this do nothing when no names were registered, so Init and the destructor can
// both call it without a check.
void SY3D_Environment::RemoveConsoleNames()
{
  if (!myConsoleNamesRegistered)
    return;
  for (const char* locName : locConsoleNames)
    SY3D_Console::Remove(locName);
  myConsoleNamesRegistered = false;
}

// ---- Weather ---------------------------------------------------------------------------------------

bool SY3D_Environment::ChangeWeather(uint32_t aWeatherId)
{
  // If two types share an id, the first one read is taken.
  int locIndex = -1;
  for (int i = 0; i < myWeatherTypes.Count() && locIndex < 0; ++i)
    if (myWeatherTypes[i]->myId == aWeatherId)
      locIndex = i;
  if (locIndex < 0)
  {
    KC_ERROR("ERROR: SY3D_Environment::ChangeWeather() - Invalid weathertype requested: %d", (int)aWeatherId);
    return false;
  }
  myCurrentWeather = locIndex;
  KC_DEBUG("Changing weather");
  const SY3D_WeatherType& t = *myWeatherTypes[locIndex];
  if (!t.myCloudModel.IsEmpty())
  {
    // A change requested while another is running drops the model that was still fading in.
    delete myNextWeatherObject;
    myNextWeatherObject = locCreateModel(t.myCloudModel);
    if (!myNextWeatherObject)
    {
      KC_ERROR("The weather model \"%s\" could not be created", t.myCloudModel.c_str());
      return false;
    }
  }
  myIsChangingWeather = true;
  // Kept as rates so that Update only multiplies: a fade-in of 4 seconds gives 0.25 per second.
  myInvFadeInTime = 1.0f / t.myFadeInTime;
  myInvFadeOutTime = 1.0f / t.myFadeOutTime;
  myWeatherChangeStart = KI_Time::ourCurrentTime;
  // Drops a spawn time drawn from the former type's range; a new one is drawn once the change is
  // over.
  myNextWorldSpawnTime = -1.0f;
  auto locMul = [](const KC_Vector3f& a, const KC_Vector3f& b) { return KC_Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); };
  // The three colours and the halo are factors on the base, while fog distances, shadow and wind
  // replace the former values outright. A base halo of 0.8 with a type's factor of 0.5 gives 0.4.
  myTargetValues.myAmbientColor = locMul(myBaseValues.myAmbientColor, t.myAmbientModifier);
  myTargetValues.mySunColor = locMul(myBaseValues.mySunColor, t.mySunModifier);
  myTargetValues.myFogColor = locMul(myBaseValues.myFogColor, t.myFogColorModifier);
  myTargetValues.myFogStart = t.myFogStart;
  myTargetValues.myFogEnd = t.myFogEnd;
  myTargetValues.myShadowFactor = t.myShadowFactor;
  myTargetValues.myHaloFactor = myBaseValues.myHaloFactor * t.myHaloFactor;
  myTargetValues.myWindFactor = t.myWindFactor;
  return true;
}

// A null name changes nothing and returns true; an unknown name returns false.
bool SY3D_Environment::ChangeWeatherByName(const char* aName)
{
  return !aName || ChangeWeather(KC_Adler32Hash(aName));
}

// Null for an unknown id and also for a type without a sound. The text belongs to the weather
// type, so the pointer holds only until the types are cleared by another Init or the destructor.
const char* SY3D_Environment::GetAmbientSound(uint32_t aWeatherId) const
{
  for (int i = 0; i < myWeatherTypes.Count(); ++i)
    if (myWeatherTypes[i]->myId == aWeatherId)
      return myWeatherTypes[i]->myAmbientSound.IsEmpty() ? nullptr : myWeatherTypes[i]->myAmbientSound.c_str();
  return nullptr;
}

const char* SY3D_Environment::GetAmbientSound(const char* aName) const
{
  return aName ? GetAmbientSound(KC_Adler32Hash(aName)) : nullptr;
}

// ---- Per frame -------------------------------------------------------------------------------------

void SY3D_Environment::Update(const KR_Camera* aCamera)
{
  // Stays 1 unless a change is still running.
  myWeatherBlend = 1.0f;
  // A negative start time means that no change is running.
  if (myWeatherChangeStart >= 0.0f)
  {
    // With a fade-in of 2 seconds the rate is 0.5, so half a second after the start the blend is
    // 0.25. Below, that makes a = 63: the old clouds get alpha 192 and the new ones 63.
    const float b = (KI_Time::ourCurrentTime - myWeatherChangeStart) * myInvFadeInTime;
    if (b >= 1.0f)
    {
      // The next model moves into the current slot and its own slot is set to null, so each model
      // keeps one owner. If the new type has no cloud model, null moves over and the clouds are
      // gone. The current values take the target in one step here; until then they are still the
      // former weather's.
      myWeatherChangeStart = -1.0f;
      delete myWeatherObject;
      myWeatherObject = myNextWeatherObject;
      myNextWeatherObject = nullptr;
      myCurrentValues = myTargetValues;
      myIsChangingWeather = false;
    }
    else
      myWeatherBlend = b;
  }
  if (aCamera)
  {
    // The effect models follow the camera's position but keep their own rotation.
    const KC_Vector3f locPosition = aCamera->myMatrix.GetTranslation();
    if (myCameraEffectObject)
      myCameraEffectObject->myMatrix.SetTranslation(locPosition);
    if (myNextCameraEffectObject)
      myNextCameraEffectObject->myMatrix.SetTranslation(locPosition);
  }
  const uint32_t f = myPackedFogColor;
  const int a = (int)(myWeatherBlend * 255.0f);
  uint32_t locFadeIn;
  uint32_t locEffect;
  if (myWeatherChangeStart >= 0.0f)
  {
    locSetColor(myWeatherObject, locWithAlpha(f, 255 - a));
    locFadeIn = locWithAlpha(f, a);
    locEffect = myIsChangingWeather ? locFadeIn : locWithAlpha(f, 255 - a);
  }
  else
  {
    locSetColor(myWeatherObject, locWithAlpha(f, 255));
    locFadeIn = locEffect = locWithAlpha(f, 255);
    // Called only while no change runs, so new spawns belong to a weather that is fully in.
    UpdateWorldSpawns(aCamera);
  }
  locSetColor(myNextWeatherObject, locFadeIn);
  for (int i = 0; i < myWorldSpawns.Count(); ++i)
    locSetColor(myWorldSpawns[i]->myObject, locFadeIn);
  locSetColor(myCameraEffectObject, locEffect);
  locSetColor(myNextCameraEffectObject, locEffect);
  // The cloud border takes no part in the fade and stays opaque in the fog colour.
  locSetColor(myCloudBorderObject, locWithAlpha(f, 255));
  // The direction's two numbers are x and z: (0, 1) with a strength of 5 gives a wind of (0, 0,
  // 5).
  ourParticleWind = KC_Vector3f(myWindDirection[0] * myWindStrength, 0.0f, myWindDirection[1] * myWindStrength);
}

// Works over several frames. A negative myNextWorldSpawnTime makes one call draw a due time, later
// calls wait for it, and the call that reaches it makes the spawn and sets the time back to -1.
// With a minimum of 10, a maximum of 30 and a fraction of 0.5 the spawn is due 20 seconds after
// the draw.
void SY3D_Environment::UpdateWorldSpawns(const KR_Camera* aCamera)
{
  // Spawns need the current weather type with a spawn model; no change runs
  // here, so nothing else is pending.
  if (myCurrentWeather < 0 || myCurrentWeather >= myWeatherTypes.Count() || !aCamera)
    return;
  const SY3D_WeatherType& t = *myWeatherTypes[myCurrentWeather];
  if (t.myWorldSpawnModel.IsEmpty())
    return;
  const float locNow = KI_Time::ourCurrentTime;
  if (myNextWorldSpawnTime < 0.0f)
  {
    myNextWorldSpawnTime = locNow + t.myMinimumSpawnTime + locRandomFraction() * (t.myMaximumSpawnTime - t.myMinimumSpawnTime);
    return;
  }
  if (locNow < myNextWorldSpawnTime)
    return;
  // Reset before the spawn is made, so a model that cannot be created waits for a new due time and
  // is not tried again every frame.
  myNextWorldSpawnTime = -1.0f;
  SY3D_WorldSpawn* locSpawn = new (std::nothrow) SY3D_WorldSpawn();
  if (!locSpawn)
    return;
  // UpdateCameraEffects compares this time with the clock and frees the spawn.
  locSpawn->myDeathTime = locNow + t.mySpawnLiveTime;
  locSpawn->myObject = locCreateModel(t.myWorldSpawnModel);
  if (!locSpawn->myObject)
  {
    delete locSpawn;
    return;
  }
  const KC_Vector3f locCamera = aCamera->myMatrix.GetTranslation();
  const float r1 = locRandomFraction();
  const float r2 = locRandomFraction();
  // Fractions of 0 and 1 give -400 and +400, so a spawn lands in a square of 800 units centred on
  // the camera.
  KC_Vector3f locPosition(locCamera.x + (r1 - 0.5f) * 800.0f, 0.0f, locCamera.z + (r2 - 0.5f) * 800.0f);
  locPosition.y = myMap ? myMap->GetInvisibleY(locPosition.x, locPosition.z, true, true) : 0.0f;
  locSpawn->myObject->myMatrix.SetTranslation(locPosition);
  // The list becomes the owner only if it takes the spawn; otherwise the spawn and its model are
  // freed here.
  if (!myWorldSpawns.Add(locSpawn))
    delete locSpawn;
}

// Update also writes an alpha to both effect models, so during a fade the one of these two methods
// that runs later in a frame decides what is seen.
void SY3D_Environment::UpdateCameraEffects()
{
  if (myCameraEffectObject)
    myCameraEffectObject->Update(0);
  if (myNextCameraEffectObject)
    myNextCameraEffectObject->Update(0);
  if (myCameraEffectBlend < 1.0f)
  {
    // Half a second of a 2-second fade adds 0.25.
    myCameraEffectBlend += KI_Time::ourElapsedTime / myCameraEffectFadeTime;
    if (myCameraEffectBlend >= 1.0f)
    {
      // The next effect takes the place of the current one. If it is null, as after a change to an
      // empty name, the fade ends with no effect.
      delete myCameraEffectObject;
      myCameraEffectObject = myNextCameraEffectObject;
      myNextCameraEffectObject = nullptr;
      if (myCameraEffectObject)
        myCameraEffectObject->SetAlpha(255);
    }
    else
    {
      // The two alphas run against each other: a blend of 0.25 gives 191 for the old effect and 63
      // for the new.
      if (myCameraEffectObject)
        myCameraEffectObject->SetAlpha((unsigned)(int)((1.0f - myCameraEffectBlend) * 255.0f));
      if (myNextCameraEffectObject)
        myNextCameraEffectObject->SetAlpha((unsigned)(int)(myCameraEffectBlend * 255.0f));
    }
  }
  const float locNow = KI_Time::ourCurrentTime;
  for (int i = 0; i < myWorldSpawns.Count();)
  {
    if (locNow >= myWorldSpawns[i]->myDeathTime)
    {
      // The list holds plain pointers, so the spawn is deleted before its slot is removed. The
      // index stays where it is, because a spawn not yet looked at may now be in that slot.
      delete myWorldSpawns[i];
      myWorldSpawns.RemoveCyclicAtIndex(i);
    }
    else
    {
      // The model needs no null check: UpdateWorldSpawns adds only spawns that have one.
      myWorldSpawns[i]->myObject->Update(0);
      ++i;
    }
  }
}

// A null or empty name is a valid request for no effect, and the call returns true. It also
// returns true when the model cannot be created, with the same result. Without an environment or
// with a name that is too long nothing changes.
bool SY3D_Environment::ChangeCameraEffectKRB(const char* aModelName, float aFadeTime)
{
  SY3D_Environment* locEnvironment = ourInstance;
  if (!locEnvironment)
  {
    KC_DEBUG("ChangeCameraEffectKRB called before SY3D_Environment is created!");
    return false;
  }
  if (aModelName && strlen(aModelName) >= MAX_MODEL_NAME)
  {
    KC_ERROR("The camera effect model could not be changed: its name of %d characters is longer than %d",
             (int)strlen(aModelName), MAX_MODEL_NAME - 1);
    return false;
  }
  // The renderer's emitters have no wrap-around-viewer mode yet: the
  // model's particles stay where they are emitted.
  KR_MainObject* locObject = locCreateModel(aModelName);
  // With a fade time the model waits in the next slot and UpdateCameraEffects blends it in. A time
  // of 0 replaces the current effect at once, which also keeps 0 out of that method's division.
  if (aFadeTime != 0.0f)
  {
    delete locEnvironment->myNextCameraEffectObject;
    locEnvironment->myNextCameraEffectObject = locObject;
    locEnvironment->myCameraEffectBlend = 0.0f;
    locEnvironment->myCameraEffectFadeTime = aFadeTime;
  }
  else
  {
    delete locEnvironment->myCameraEffectObject;
    locEnvironment->myCameraEffectObject = locObject;
  }
  return true;
}

// Moves the sky for the current view and updates the models that RenderSky and RenderWeather draw.
// Update only colours the weather and border models, so without this call they get no update of
// their own.
void SY3D_Environment::PositionSky()
{
  const KR_View* locView = KR_View::ourCurrentView;
  if (mySkyObject && locView)
  {
    const KC_Vector3f locCamera = locView->myCamera.myMatrix.GetTranslation();
    // The sky moves against the camera: with a factor of 20 and a base x of 768, a camera at 778
    // puts it at 768 - 20 x 10 = 568. The height stays 0.
    const KC_Vector3f locPosition(mySkyBasePosition.x - mySkyboxMoveFactor * (locCamera.x - mySkyBasePosition.x), 0.0f,
                                  mySkyBasePosition.z - mySkyboxMoveFactor * (locCamera.z - mySkyBasePosition.z));
    mySkyObject->myMatrix.SetTranslation(locPosition);
  }
  KR_MainObject* const locObjects[] = {mySkyObject, myWeatherObject, myNextWeatherObject, myCloudBorderObject};
  for (KR_MainObject* locObject : locObjects)
    if (locObject)
      locObject->Update(0);
}

// The mood manager's colour runs from 0 to 255 and is scaled down for PackColor. Its default of
// 127.5 packs to 127, which gives the same grey as the value returned without a manager.
uint32_t SY3D_Environment::GetSkyColor() const
{
  const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (!locMoods)
    return 0xFF7F7F7Fu;
  const KC_Vector3f locColor = locDiv255(locMoods->GetRGB("mySky.myColor", KC_Vector3f(127.5f, 127.5f, 127.5f)));
  return 0xFF000000u | PackColor(locColor);
}

void SY3D_Environment::RenderSky()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (locRender)
  {
    // Starts from default states under a full mask, so settings left by earlier drawing do not
    // reach the sky.
    KR_RenderStates locDefaults;
    locRender->ApplyRenderStates(locDefaults, 0xFFFFFFFFu);
  }
  // The dome's meshes go to the view whether blended or not: the blended
  // ones to its sorted lists, the others to its cache, and both are drawn
  // here (the sky view draws nothing else).
  if (mySkyObject)
  {
    const uint32_t locColor = GetSkyColor();
    locSetColor(mySkyObject, locColor);
    mySkyObject->Render(-1);
  }
  if (KR_View::ourCurrentView)
  {
    // The unblended meshes are drawn first, so that the blended ones mix with what lies behind
    // them.
    KR_View::ourCurrentView->SortAndDrawCacheObjects(uint32_t(-1), false);
    KR_View::ourCurrentView->DrawSortedLists(true);
  }
}

void SY3D_Environment::RenderWeather()
{
  KR_View* locView = KR_View::ourCurrentView;
  // The heading turns the models' z axis against the wind: for a wind of (1, 0) it is -90 degrees,
  // and row 2 of the matrix below becomes (-1, 0, 0).
  const float locHeading = std::atan2(-myWindDirection[0], -myWindDirection[1]);
  const float c = std::cos(locHeading);
  const float s = std::sin(locHeading);
  for (KR_MainObject* locObject : {myWeatherObject, myNextWeatherObject})
  {
    if (!locObject)
      continue;
    const KC_Vector3f locPosition = locObject->myMatrix.GetTranslation();
    // The matrix is built anew each time and only its translation is carried over.
    locObject->myMatrix = KC_Matrix44(c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, locPosition.x,
                                      locPosition.y, locPosition.z, 1.0f);
    locObject->Render(0);
  }
  // Draws the clouds before the border model is added, so the two do not share one sorted list.
  if (locView)
    locView->DrawSortedLists(true);
  if (myCloudBorderObject)
    myCloudBorderObject->Render(0);
  if (locView)
  {
    locView->SwapTransparentLists();
    locView->DrawSortedLists(true);
    // Empties the lists so that nothing of the weather is left in them for later drawing in this
    // view.
    locView->ClearLists(true, true);
  }
}

void SY3D_Environment::RenderCameraEffects()
{
  KR_View* locView = KR_View::ourCurrentView;
  for (KR_MainObject* locEffect : {myCameraEffectObject, myNextCameraEffectObject})
  {
    if (!locEffect)
      continue;
    // The view's ambient colour is borrowed: it is set to white for the effect and put back after
    // the draw, so each round of the loop must restore what it saved.
    const uint32_t locAmbient = locView ? locView->myAmbientColor : 0;
    if (locView)
      locView->myAmbientColor = 0x00FFFFFFu;
    // Spawns go with the current effect alone, so a fade between two effects does not draw them
    // twice.
    if (locEffect == myCameraEffectObject)
    {
      for (int i = 0; i < myWorldSpawns.Count(); ++i)
        if (myWorldSpawns[i]->myObject->IsInView(false))
          myWorldSpawns[i]->myObject->Render(0);
    }
    locEffect->Render(0);
    if (locView)
      locView->myAmbientColor = locAmbient;
  }
}

// The signed angle about the y axis from +z to the light's horizontal direction, in radians from
// -pi to pi. Without a map or a light it is 0.
float SY3D_Environment::GetSunHeading() const
{
  const SYCO_Map::Light* locLight = myMap ? myMap->GetLight(0) : nullptr;
  if (!locLight)
    return 0.0f;
  const KC_Vector3f d = locLight->myDirection;
  // A light within about 18 degrees of straight down has too small a horizontal part to give a
  // steady heading, so it counts as 0.
  if (-d.y > 0.95f)
    return 0.0f;
  KC_Vector3f locFlat(d.x, 0.0f, d.z);
  locFlat.NormalizeSafe();
  // Rounding can leave a unit vector's component slightly above 1, for which acos would give NaN.
  const float locZ = locFlat.z < -1.0f ? -1.0f : locFlat.z > 1.0f ? 1.0f : locFlat.z;
  const float locHeading = std::acos(locZ);
  // acos alone cannot tell left from right, so the sign comes from x: a light along -x gives -pi/2
  // and one along +x gives pi/2.
  return d.x < 0.0f ? -locHeading : locHeading;
}

// Row 2 of the new matrix is (sin h, 0, cos h), so the sky's z axis points along the light's
// horizontal direction; a heading of pi/2 gives (1, 0, 0). Any earlier rotation or scale is
// replaced.
void SY3D_Environment::OrientSkyToSun()
{
  if (!mySkyObject)
    return;
  const float h = GetSunHeading();
  const float c = std::cos(h);
  const float s = std::sin(h);
  const KC_Vector3f locPosition = mySkyObject->myMatrix.GetTranslation();
  mySkyObject->myMatrix =
    KC_Matrix44(c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, locPosition.x, locPosition.y, locPosition.z, 1.0f);
}

// Looks for the first mesh whose name contains "SKYDOME" in capitals and reloads the surface for
// that one bone's name; later matches are not touched. If there is none, the call only logs.
void SY3D_Environment::ChangeSkydomeTexture(const char* aTextureName, KR_MainObject* aSkyObject)
{
  if (!aSkyObject)
    return;
  for (int i = 0; i < aSkyObject->GetNumBones(); ++i)
  {
    const KR_Mesh* locMesh = aSkyObject->GetChildMesh(i);
    if (locMesh && strstr(locMesh->myName.GetString(), "SKYDOME"))
    {
      KR_SurfaceTextureList locTextures;
      locTextures.SetTextureName(aTextureName);
      const KR_TemplateObject* locTemplate = aSkyObject->GetTemplate();
      aSkyObject->ReloadSurface("SURFACES/SKY.SUR", 0, &locTextures,
                                locTemplate ? locTemplate->GetBone(i).myName.GetString() : nullptr);
      return;
    }
  }
  KC_DEBUG("WARNING: Skydome mesh not found! Mesh name needs to contain \"SKYDOME\"");
}
