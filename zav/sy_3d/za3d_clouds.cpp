// The cloud layers' data: settings and their console and mood variables,
// loading an entry, generating the particles from the layer's own generator,
// the wind step, the cloud lights and the manager's list of layers. Drawing
// is za3d_clouds_render.cpp.
#include "za3d_clouds.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacetexturelist.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "syco_map.h"
#include "za3d_moodmanager.h"
#include "zek.h"
#include "zekbag.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

// Set by the constructor and cleared by the destructor; the static console command reaches the
// manager through it.
ZA3D_CloudsManager* ZA3D_CloudsManager::ourInstance = nullptr;
float ZA3D_CloudsManager::ourOverviewAlphaCap = 0.375f;
float ZA3D_CloudsManager::ourSavedOverviewAlphaCap = 0.375f;

namespace
{
  enum { CONSOLE_FLAGS = 3 };
  const float TWO_PI_WRAP = 6.2831855f;

  // The layer's own linear congruential generator.
  uint32_t locNext(int32_t& aState)
  {
    // The step is done unsigned because signed overflow would be undefined, while unsigned
    // arithmetic wraps. State 0 becomes 2531011.
    aState = int32_t(uint32_t(aState) * 214013u + 2531011u);
    return uint32_t(aState);
  }
  // Takes 15 bits from the upper half of the state, so the result is at least 0 and stays below 1.
  // State 2531011 gives 38 / 32768.
  float locUniform(uint32_t s) { return float((s >> 16) & 0x7FFF) / 32768.0f; }
  float locSign(uint32_t s) { return (s & 0x10000u) ? -1.0f : 1.0f; }
  int locInteger(uint32_t s) { return int((s >> 16) & 0x7FFF); }

  // The float members in the order of the settings table, with their
  // console names; the colours and sizes follow in their own table.
  struct FloatMember
  {
    const char* myName;     // in the map's entry
    const char* myConsole;  // after "Clouds%d_"
    float ZA3D_CloudLayerSettings::*myMember;
  };
  // One row serves loading as well as adding and removing the console variable, so a new float
  // setting needs only a row here and a default in SetDefaults. The two names may differ, as they
  // do for myBottomShade.
  const FloatMember locFloats[] = {
    {"myGroupSpacingBaseRelSize", "myGroupSpacingBaseRelSize", &ZA3D_CloudLayerSettings::myGroupSpacingBaseRelSize},
    {"myGroupSpacingSpreadRelSize", "myGroupSpacingSpreadRelSize",
     &ZA3D_CloudLayerSettings::myGroupSpacingSpreadRelSize},
    {"myClusterShade", "myClusterShade", &ZA3D_CloudLayerSettings::myClusterShade},
    {"myBacklightBase", "myBacklightBase", &ZA3D_CloudLayerSettings::myBacklightBase},
    {"myBacklightTopLightScale", "myBacklightTopLightScale", &ZA3D_CloudLayerSettings::myBacklightTopLightScale},
    {"myBacklightAlphaInvertBase", "myBacklightAlphaInvertBase", &ZA3D_CloudLayerSettings::myBacklightAlphaInvertBase},
    {"myBacklightAlphaInvertScale", "myBacklightAlphaInvertScale",
     &ZA3D_CloudLayerSettings::myBacklightAlphaInvertScale},
    {"myBacklightAlphaScale", "myBacklightAlphaScale", &ZA3D_CloudLayerSettings::myBacklightAlphaScale},
    {"myBacklightExponent", "myBacklightExponent", &ZA3D_CloudLayerSettings::myBacklightExponent},
    {"myBacklightSideFactor", "myBacklightSideFactor", &ZA3D_CloudLayerSettings::myBacklightSideFactor},
    {"myTransparency", "myTransparency", &ZA3D_CloudLayerSettings::myTransparency},
    {"myBottomShade", "myBottomScale", &ZA3D_CloudLayerSettings::myBottomShade},
    {"mySideScale", "mySideScale", &ZA3D_CloudLayerSettings::mySideScale},
    {"myFarDist", "myFarDist", &ZA3D_CloudLayerSettings::myFarDist},
    {"myFarFadeStartRelative", "myFarFadeStartRelative", &ZA3D_CloudLayerSettings::myFarFadeStartRelative},
    {"myYBase", "myYBase", &ZA3D_CloudLayerSettings::myYBase},
    {"myYSpread", "myYSpread", &ZA3D_CloudLayerSettings::myYSpread},
    {"mySizeSpread", "mySizeSpread", &ZA3D_CloudLayerSettings::mySizeSpread},
    {"myWindSpeedScale", "myWindSpeedScale", &ZA3D_CloudLayerSettings::myWindSpeedScale},
    {"mySunOcclusionScale", "mySunOcclusionScale", &ZA3D_CloudLayerSettings::mySunOcclusionScale},
    {"mySunOcclusionExponent", "mySunOcclusionExponent", &ZA3D_CloudLayerSettings::mySunOcclusionExponent},
  };
  struct VectorMember
  {
    const char* myName[3];
    const char* myConsole[3];
    KC_Vector3f ZA3D_CloudLayerSettings::*myMember;
    // Component index for each name, 0 to 2 for x, y and z. Loops stop at the first null name, so
    // the -1 beside it is never used.
    int myComponents[3];
  };
  // The size row fills x and z only; its console name mySizeY stands for the z component, which
  // Generate uses as the height.
  const VectorMember locVectors[] = {
    {{"myBacklightColor.myR", "myBacklightColor.myG", "myBacklightColor.myB"},
     {"myBacklightColorR", "myBacklightColorG", "myBacklightColorB"},
     &ZA3D_CloudLayerSettings::myBacklightColor,
     {0, 1, 2}},
    {{"myColorLight.myR", "myColorLight.myG", "myColorLight.myB"},
     {"myColorLightR", "myColorLightG", "myColorLightB"},
     &ZA3D_CloudLayerSettings::myColorLight,
     {0, 1, 2}},
    {{"myColorDark.myR", "myColorDark.myG", "myColorDark.myB"},
     {"myColorDarkR", "myColorDarkG", "myColorDarkB"},
     &ZA3D_CloudLayerSettings::myColorDark,
     {0, 1, 2}},
    {{"mySizeBase.x", "mySizeBase.z", nullptr}, {"mySizeX", "mySizeY", nullptr}, &ZA3D_CloudLayerSettings::mySizeBase,
     {0, 2, -1}},
  };
  struct IntMember
  {
    const char* myName;
    int ZA3D_CloudLayerSettings::*myMember;
  };
  // myCount and myDistributionType are not in this table because Load reads them on their own: the
  // count decides early whether the layer exists, and the other is a bool.
  const IntMember locInts[] = {
    {"myDisableFlag", &ZA3D_CloudLayerSettings::myDisableFlag},
    {"myRandomSeed", &ZA3D_CloudLayerSettings::myRandomSeed},
    {"myBillboadType", &ZA3D_CloudLayerSettings::myBillboadType},
    {"myGroupCountBase", &ZA3D_CloudLayerSettings::myGroupCountBase},
    {"myGroupCountSpread", &ZA3D_CloudLayerSettings::myGroupCountSpread},
  };
  // The mood variables, in their registration order.
  struct MoodMember
  {
    const char* myName;
    int myType;
  };
  // The names must match those GetShading asks for, and the type must match the call used there,
  // decimal or RGB.
  const MoodMember locMoodMembers[] = {
    {"myBacklightBase", MOOD_DATATYPE_DECIMAL},        {"myBacklightTopLightScale", MOOD_DATATYPE_DECIMAL},
    {"myBacklightAlphaInvertBase", MOOD_DATATYPE_DECIMAL}, {"myBacklightAlphaInvertScale", MOOD_DATATYPE_DECIMAL},
    {"myBacklightAlphaScale", MOOD_DATATYPE_DECIMAL},  {"myBacklightExponent", MOOD_DATATYPE_DECIMAL},
    {"myBacklightSideFactor", MOOD_DATATYPE_DECIMAL},  {"myBacklightColor", MOOD_DATATYPE_RGB},
    {"myTransparency", MOOD_DATATYPE_DECIMAL},         {"myColorLight", MOOD_DATATYPE_RGB},
    {"myColorDark", MOOD_DATATYPE_RGB},                {"myBottomShade", MOOD_DATATYPE_DECIMAL},
    {"myClusterShade", MOOD_DATATYPE_DECIMAL},         {"mySideScale", MOOD_DATATYPE_DECIMAL},
    {"mySunOcclusionExponent", MOOD_DATATYPE_DECIMAL},
  };

  // Returns a reference so that loading can write through it and the console can keep the address
  // of one component. An index other than 0 or 1 gives z.
  float& locComponent(KC_Vector3f& aVector, int aComponent)
  {
    return aComponent == 0 ? aVector.x : (aComponent == 1 ? aVector.y : aVector.z);
  }

  // Serves only as a seed, so cutting the count down to an int does no harm.
  int locMilliseconds()
  {
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
}

// ---- Settings ---------------------------------------------------------------------------------

ZA3D_CloudLayerSettings::ZA3D_CloudLayerSettings()
{
  SetDefaults();
}

// These values stand in full only when there is no entry to read. For a valid entry Load replaces
// numbers missing from it with 0, apart from a few that it repairs, and only the texts keep their
// default.
void ZA3D_CloudLayerSettings::SetDefaults()
{
  myDisableFlag = 0;
  myDistributionType = false;
  myCount = 400;
  myRandomSeed = 0;
  myBillboadType = 0;
  myGroupCountBase = 10;
  myGroupCountSpread = 3;
  myGroupSpacingBaseRelSize = 1.0f;
  myGroupSpacingSpreadRelSize = 0.0f;
  myClusterShade = 0.9f;
  myBacklightBase = 2.0f;
  myBacklightTopLightScale = 2.0f;
  myBacklightAlphaInvertBase = 1.0f;
  myBacklightAlphaInvertScale = 1.0f;
  myBacklightAlphaScale = 0.3f;
  myBacklightExponent = 10.0f;
  myBacklightSideFactor = 0.3f;
  myBacklightColor = KC_Vector3f(255.0f, 255.0f, 255.0f);
  myTransparency = 0.0f;
  myColorLight = KC_Vector3f(255.0f, 230.0f, 210.0f);
  myColorDark = KC_Vector3f(210.0f, 205.0f, 200.0f);
  myBottomShade = 0.7f;
  mySideScale = 0.1f;
  myFarDist = 2000.0f;
  myFarFadeStartRelative = 0.9f;
  myYBase = 220.0f;
  myYSpread = 100.0f;
  mySizeBase = KC_Vector3f(100.0f, 0.0f, 65.0f);
  mySizeSpread = 0.5f;
  myWindSpeedScale = 1.0f;
  mySunOcclusionScale = 1.0f;
  mySunOcclusionExponent = 3.0f;
  myCloudsMasksFile = "effects/clouds/DefaultCloudsMasks";
  myCloudsNoiseFile = "effects/clouds/DefaultCloudsNoise";
  myStandardSurface = "surfaces/game/zavclouds.sur";
  myFlatSurface = "surfaces/game/zavclouds_flat.sur";
}

// ---- Cloud lights -----------------------------------------------------------------------------------

bool ZA3D_CloudLight::Update(float aDeltaTime)
{
  myAge += aDeltaTime;
  myX += myVelocityX * aDeltaTime;
  myY += myVelocityY * aDeltaTime;
  myZ += myVelocityZ * aDeltaTime;
  bool locAlive = true;
  // The arrays hold radius, burn and intensity in that order, and a fraction of 0 gives the first
  // array unchanged.
  auto locSet = [this](float aFrom[3], float aTo[3], float aFraction) {
    myRadius = aFrom[0] + (aTo[0] - aFrom[0]) * aFraction;
    myBurn = aFrom[1] + (aTo[1] - aFrom[1]) * aFraction;
    myIntensity = aFrom[2] + (aTo[2] - aFrom[2]) * aFraction;
  };
  float locStart[3] = {myStartRadius, myStartBurn, myStartIntensity};
  float locPeak[3] = {myPeakRadius, myPeakBurn, myPeakIntensity};
  float locEnd[3] = {myEndRadius, myEndBurn, myEndIntensity};
  // A phase of zero length is passed over by these comparisons, so its division is not reached.
  // With times 4, 70 and 10 an age of 2 is half way to the peak, and an age of 79 is half way
  // through the fade.
  if (myAge < myGrowTime)
    locSet(locStart, locPeak, myAge / myGrowTime);
  else if (myAge < myGrowTime + myHoldTime)
    locSet(locPeak, locPeak, 0.0f);
  else if (myAge < myGrowTime + myHoldTime + myFadeTime)
    locSet(locPeak, locEnd, (myAge - myGrowTime - myHoldTime) / myFadeTime);
  else
  {
    locSet(locEnd, locEnd, 0.0f);
    locAlive = false;
  }
  // Keeps the radius above zero even when the light's own values start or end at 0.
  if (myRadius < 1e-4f)
    myRadius = 0.001f;
  return locAlive;
}

// ---- Layers -----------------------------------------------------------------------------------------

ZA3D_CloudLayer::ZA3D_CloudLayer(int anIndex)
  : myIndex(anIndex), mySunOcclusion(0.0f), myParticles(0, 16, false), myStandardSurface(nullptr), myFlatSurface(nullptr),
    myRandomState(0), myPass(1)
{
  // The console receives addresses inside mySettings, so the layer must stay at one place in
  // memory until its destructor removes them. Two live layers must not share an index, since the
  // names are built from it.
  RegisterConsole(true);
  RegisterMoods(true);
}

ZA3D_CloudLayer::~ZA3D_CloudLayer()
{
  RegisterConsole(false);
  RegisterMoods(false);
  ReleaseSurfaces();
}

// Index 0 and myCount give "Clouds0_myCount". Adding and removing both build the name here, so
// they agree; text beyond 127 characters is cut off.
KC_String ZA3D_CloudLayer::ConsoleName(int anIndex, const char* aMember)
{
  char locName[128];
  std::snprintf(locName, sizeof(locName), "Clouds%d_%s", anIndex, aMember);
  return KC_String(locName);
}

// Index 0 and myTransparency give "myClouds.myLayer0.myTransparency", the name used both to
// register the variable and to read it in GetShading.
KC_String ZA3D_CloudLayer::MoodName(int anIndex, const char* aMember)
{
  char locName[128];
  std::snprintf(locName, sizeof(locName), "myClouds.myLayer%d.%s", anIndex, aMember);
  return KC_String(locName);
}

void ZA3D_CloudLayer::RegisterConsole(bool anAddFlag)
{
  ZA3D_CloudLayerSettings& S = mySettings;
  struct IntVar
  {
    const char* myName;
    int* myValue;
  };
  const IntVar locIntVars[] = {{"myBillboadType", &S.myBillboadType}, {"myDisableFlag", &S.myDisableFlag},
                               {"myCount", &S.myCount},               {"myGroupCountBase", &S.myGroupCountBase},
                               {"myGroupCountSpread", &S.myGroupCountSpread}, {"myRandomSeed", &S.myRandomSeed}};
  auto locName = [this](const char* aMember) { return ConsoleName(myIndex, aMember); };
  if (anAddFlag)
  {
    SY3D_Console::AddBoolVariable(locName("myDistributionType").GetString(), &S.myDistributionType, CONSOLE_FLAGS);
    for (const IntVar& v : locIntVars)
      SY3D_Console::AddIntVariable(locName(v.myName).GetString(), v.myValue, CONSOLE_FLAGS);
    for (const FloatMember& f : locFloats)
      SY3D_Console::AddFloatVariable(locName(f.myConsole).GetString(), &(S.*f.myMember), CONSOLE_FLAGS);
    for (const VectorMember& v : locVectors)
      for (int k = 0; k < 3 && v.myConsole[k]; ++k)
        SY3D_Console::AddFloatVariable(locName(v.myConsole[k]).GetString(),
                                       &locComponent(S.*v.myMember, v.myComponents[k]), CONSOLE_FLAGS);
    return;
  }
  // The removal has to cover each variable added above, or the console would keep a pointer into a
  // deleted layer.
  SY3D_Console::Remove(locName("myDistributionType").GetString());
  for (const IntVar& v : locIntVars)
    SY3D_Console::Remove(locName(v.myName).GetString());
  for (const FloatMember& f : locFloats)
    SY3D_Console::Remove(locName(f.myConsole).GetString());
  for (const VectorMember& v : locVectors)
    for (int k = 0; k < 3 && v.myConsole[k]; ++k)
      SY3D_Console::Remove(locName(v.myConsole[k]).GetString());
}

void ZA3D_CloudLayer::RegisterMoods(bool anAddFlag)
{
  ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (!locMoods)
    return;
  for (const MoodMember& m : locMoodMembers)
    locMoods->RegisterVariable(ZA3D_MoodVariable(MoodName(myIndex, m.myName).GetString(), m.myType), anAddFlag);
}

// Clears the pointers after deleting, so that Generate can call this before making new surfaces
// and the destructor can call it again.
void ZA3D_CloudLayer::ReleaseSurfaces()
{
  delete myStandardSurface;
  delete myFlatSurface;
  myStandardSurface = myFlatSurface = nullptr;
}

bool ZA3D_CloudLayer::LoadFromBag(const KC_Bag& aBag)
{
  return Load(aBag, false);
}

bool ZA3D_CloudLayer::LoadFromZek(const Zek* aNode)
{
  // A missing node counts as success and leaves a layer with the default settings.
  if (!aNode)
  {
    mySettings.SetDefaults();
    return true;
  }
  return Load(ZekBag::Wrap(aNode), true);
}

// Resets the settings, then reads the entry over them. False means that the layer should not be
// created: its count is 0 or, with the strict flag, one of the four texts is missing. The settings
// may be partly filled by then.
bool ZA3D_CloudLayer::Load(const KC_Bag& aBag, bool aStrictTextsFlag)
{
  ZA3D_CloudLayerSettings& S = mySettings;
  S.SetDefaults();
  if (!aBag.IsValid())
    return true;
  // A missing count reads as 0 and so rejects the layer. A negative one passes, and Generate then
  // makes no particles.
  S.myCount = aBag.GetMemberValueInt("myCount", 2, 0);
  if (S.myCount == 0)
    return false;
  KC_String* const locTexts[] = {&S.myCloudsMasksFile, &S.myCloudsNoiseFile, &S.myStandardSurface, &S.myFlatSurface};
  const char* const locTextNames[] = {"myCloudsMasksFile", "myCloudsNoiseFile", "myStandardSurface", "myFlatSurface"};
  for (int k = 0; k < 4; ++k)
  {
    // A Zek entry without the member has no text at all; a bag answers empty.
    KC_Bag locMember = aBag.GetMember(locTextNames[k], 2);
    if (aStrictTextsFlag && !locMember.IsValid())
      return false;
    const char* locText = locMember.IsValid() ? locMember.GetValue(2, "") : "";
    // An empty text leaves the default file name in place.
    if (locText && locText[0])
      *locTexts[k] = locText;
  }
  for (const IntMember& i : locInts)
    S.*i.myMember = aBag.GetMemberValueInt(i.myName, 2, 0);
  S.myDistributionType = aBag.GetMemberValueInt("myDistributionType", 2, 0) != 0;
  // Groups need a positive base size, since Generate counts down from it, and a spread that is not
  // negative. The ungrouped distribution reads neither value.
  if (!S.myDistributionType)
  {
    if (S.myGroupCountBase <= 0)
      S.myGroupCountBase = 10;
    if (S.myGroupCountSpread < 0)
      S.myGroupCountSpread = 0;
  }
  // A float missing from the entry becomes 0 here, not the value SetDefaults gave it.
  for (const FloatMember& f : locFloats)
    S.*f.myMember = aBag.GetMemberValueFloat(f.myName, 2, 0.0f);
  for (const VectorMember& v : locVectors)
    for (int k = 0; k < 3 && v.myName[k]; ++k)
      locComponent(S.*v.myMember, v.myComponents[k]) = aBag.GetMemberValueFloat(v.myName[k], 2, 0.0f);
  // Black is also what three missing members read as, so it is replaced by white.
  if (S.myBacklightColor.x == 0.0f && S.myBacklightColor.y == 0.0f && S.myBacklightColor.z == 0.0f)
    S.myBacklightColor = KC_Vector3f(255.0f, 255.0f, 255.0f);
  return true;
}

// Places the particles in the ungrouped pattern or as groups that wander from a random start, then
// makes the two surfaces. The sun direction is used only to grade each group from one side to the
// other. The layer's generator is drawn in a fixed order, so an extra draw would shift every later
// value for the same seed.
bool ZA3D_CloudLayer::Generate(float aSunX, float aSunY, float aSunZ)
{
  ZA3D_CloudLayerSettings& S = mySettings;
  // A negative seed takes the clock, giving a new layout each time; a seed of 0 or more repeats
  // its sequence.
  myRandomState = S.myRandomSeed < 0 ? int32_t(locMilliseconds()) : S.myRandomSeed;
  const int n = S.myCount > 0 ? S.myCount : 0;
  myParticles.SetCount(0);
  ZA3D_CloudParticle locZero;
  std::memset(&locZero, 0, sizeof(locZero));
  for (int i = 0; i < n; ++i)
    myParticles.Add(locZero);
  auto locProject = [&](float x, float y, float z) { return aSunX * x + aSunY * y + aSunZ * z; };

  // Particles left in the current group. The loop lowers it first, so -1 makes the very first
  // particle start a group. A group size of 3 gives g = 3, 2 and 1, and the next particle finds 0
  // and opens a new group.
  int g = -1;
  float X = 0.0f, Y = 0.0f, Z = 0.0f;
  int locGroupStart = 0;
  float locMin = 0.0f, locMax = 0.0f;
  const float F = S.myFarDist;
  for (int i = 0; i < n; ++i)
  {
    --g;
    if (S.myDistributionType)
    {
      const uint32_t s = locNext(myRandomState);
      Y = locUniform(s) * S.myYSpread + S.myYBase;
      Z = (1.0f - 2.0f * float(i) / float(n)) * F;
      X = (1.0f - 2.0f * float(i) / std::sqrt(float(n))) * F;
    }
    else if (g < 1)
    {
      // Four separate declarations fix the order of the draws; as operands of one expression the
      // calls could run in any order.
      const uint32_t s1 = locNext(myRandomState), s2 = locNext(myRandomState), s3 = locNext(myRandomState),
                     s4 = locNext(myRandomState);
      // Keeps the modulus at 1 or more, because the console can set a negative spread after
      // loading. Base 10 and spread 3 give sizes from 10 to 13.
      const int locModulus = S.myGroupCountSpread + 1 > 1 ? S.myGroupCountSpread + 1 : 1;
      g = locInteger(s1) % locModulus + S.myGroupCountBase;
      Y = locUniform(s2) * S.myYSpread + S.myYBase;
      Z = (1.0f - 2.0f * locUniform(s3)) * F;
      X = (1.0f - 2.0f * locUniform(s4)) * F;
      locGroupStart = i;
      // The group's extent along the sun direction starts as this single point and widens with
      // each member.
      locMin = locMax = locProject(X, Y, Z);
    }
    else
    {
      // Step length as a multiple of the base size. With the default spacing, 1 plus a spread of
      // 0, each step is exactly 100 in x and z and 65 in y, with random signs.
      auto r = [&](uint32_t s) { return locUniform(s) * S.myGroupSpacingSpreadRelSize + S.myGroupSpacingBaseRelSize; };
      uint32_t s[6];
      for (uint32_t& v : s)
        v = locNext(myRandomState);
      // X, Y and Z still hold the previous particle's place, so the group is a random walk and not
      // a scatter around its first member.
      X += r(s[1]) * locSign(s[0]) * S.mySizeBase.x;
      Z += r(s[3]) * locSign(s[2]) * S.mySizeBase.x;
      Y += r(s[5]) * S.mySizeBase.z * locSign(s[4]);
      // Without the clamp the walk could leave the layer's height band. X and Z are free to drift.
      Y = std::min(std::max(Y, S.myYBase), S.myYBase + S.myYSpread);
      const float p = locProject(X, Y, Z);
      locMin = std::min(locMin, p);
      locMax = std::max(locMax, p);
    }
    ZA3D_CloudParticle& P = myParticles[i];
    P.myNoiseAngle = locUniform(locNext(myRandomState)) * 6.283f;
    const uint32_t s1 = locNext(myRandomState), s2 = locNext(myRandomState);
    P.myNoiseU = locUniform(s2);
    P.myNoiseV = locUniform(s1);
    // One of the four values 0, 0.25, 0.5 and 0.75. It comes from the shared generator, so the
    // layer's seed does not determine it.
    P.myShapeU = float(KC_Rand() & 3) * 0.25f;
    P.myShapeV = 0.0f;
    // A single draw scales width and height alike, which keeps the proportions. A spread of 0.5
    // gives sizes from 1 to just under 1.5 times the base.
    const float k = locUniform(locNext(myRandomState)) * S.mySizeSpread;
    P.myHalfWidth = S.mySizeBase.x * (1.0f + k);
    P.myHalfHeight = S.mySizeBase.z * (1.0f + k);
    P.myShapeAngle = locUniform(locNext(myRandomState)) * 6.283f;
    P.myClusterPosition = 0.0f;
    P.myAlpha = 1.0f;
    P.myX = X;
    P.myY = Y;
    P.myZ = Z;
    // Runs at the last member of a group, or at the last particle when the count cuts a group
    // short. It must follow the writes to P, since the inner loop reads this particle too.
    // Projections of 50, 80 and 110 become 0, 0.5 and 1; single particles and groups without
    // extent keep 0.
    if (!S.myDistributionType && (g == 1 || i == n - 1) && i > locGroupStart && locMax - locMin > 0.01f)
    {
      const float locRange = std::max(locMax - locMin, 1e-5f);
      for (int j = locGroupStart; j <= i; ++j)
      {
        ZA3D_CloudParticle& Q = myParticles[j];
        Q.myClusterPosition = (locProject(Q.myX, Q.myY, Q.myZ) - locMin) / locRange;
      }
    }
  }

  ReleaseSurfaces();
  // Masks go first and noise second, and both surfaces take the same pair.
  KR_SurfaceTextureList locLists[2];
  locLists[0].SetTextureName(S.myCloudsMasksFile.GetString());
  locLists[1].SetTextureName(S.myCloudsNoiseFile.GetString());
  myStandardSurface = KR_Surface::GetInstanceByName(S.myStandardSurface.GetString(), 2, locLists);
  myFlatSurface = KR_Surface::GetInstanceByName(S.myFlatSurface.GetString(), 2, locLists);
  // One of the two surfaces may exist at this point; it stays with the layer and goes when the
  // layer is deleted or generated again.
  if (!myStandardSurface || !myFlatSurface)
  {
    KC_ERROR("ZA3D_CloudLayer::Generate: layer %d: the surface %s cannot be made", myIndex,
             !myStandardSurface ? S.myStandardSurface.GetString() : S.myFlatSurface.GetString());
    return false;
  }
  return true;
}

bool ZA3D_CloudLayer::IsDrawn() const
{
  return mySettings.myCount != 0 && myParticles.Count() > 0 && mySettings.myDisableFlag == 0;
}

bool ZA3D_CloudLayer::Update(float aDeltaX, float aDeltaY, float aDeltaZ, float aDeltaTime)
{
  (void)aDeltaY;
  if (!IsDrawn())
    return true;
  const float s = mySettings.myWindSpeedScale;
  // The clouds turn with the wind's speed, vertical part included, although only x and z move
  // them. A wind of 10 over a time step of 0.1 at scale 1 turns them by 0.002 radians.
  const float locTurn = std::sqrt(aDeltaX * aDeltaX + aDeltaY * aDeltaY + aDeltaZ * aDeltaZ) * s * aDeltaTime * 0.002f;
  for (int i = 0; i < myParticles.Count(); ++i)
  {
    ZA3D_CloudParticle& P = myParticles[i];
    P.myX += aDeltaX * aDeltaTime * s;
    P.myZ += aDeltaZ * aDeltaTime * s;
    P.myShapeAngle += locTurn;
    // One subtraction is enough as long as a step turns less than a full circle, since Generate
    // starts the angles below this limit.
    if (P.myShapeAngle >= TWO_PI_WRAP)
      P.myShapeAngle -= TWO_PI_WRAP;
  }
  return true;
}

// Collects the values for drawing: the layer's settings, replaced by the mood's when a mood
// manager exists and is enabled. The results are a copy, so mood values do not flow back into the
// settings.
ZA3D_CloudShading ZA3D_CloudLayer::GetShading()
{
  ZA3D_CloudLayerSettings& S = mySettings;
  // Raises a tiny or negative exponent in the settings themselves, so the console variable shows
  // the raised value as well.
  if (S.mySunOcclusionExponent < 1e-6f)
    S.mySunOcclusionExponent = 1e-5f;
  ZA3D_CloudShading c;
  c.myColorLight = S.myColorLight;
  c.myColorDark = S.myColorDark;
  c.myBottomShade = S.myBottomShade;
  c.myClusterShade = S.myClusterShade;
  c.mySideScale = S.mySideScale;
  c.mySunOcclusionExponent = S.mySunOcclusionExponent;
  float locTransparency = S.myTransparency;
  const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (locMoods && locMoods->myEnabled)
  {
    // The layer's own setting is passed as the default for each mood variable.
    auto D = [&](const char* aName, float aDefault) { return locMoods->GetDecimal(MoodName(myIndex, aName).GetString(), aDefault); };
    auto C = [&](const char* aName, const KC_Vector3f& aDefault) {
      return locMoods->GetRGB(MoodName(myIndex, aName).GetString(), aDefault);
    };
    c.myColorLight = C("myColorLight", S.myColorLight);
    c.myColorDark = C("myColorDark", S.myColorDark);
    c.myBottomShade = D("myBottomShade", S.myBottomShade);
    c.myClusterShade = D("myClusterShade", S.myClusterShade);
    c.mySideScale = D("mySideScale", S.mySideScale);
    c.mySunOcclusionExponent = D("mySunOcclusionExponent", S.mySunOcclusionExponent);
    locTransparency = D("myTransparency", S.myTransparency);
  }
  c.myOpacity = 1.0f - locTransparency;
  return c;
}

// ---- The manager ------------------------------------------------------------------------------------

ZA3D_CloudsManager::ZA3D_CloudsManager()
  : mySunOcclusionTotal(0.0f), myWindScale(1.0f), myCreationMemory(0), myLastUpdateFrame(-1), myNextLayerIndex(0),
    myReloadFlag(false), myOverviewFlag(false), myCloudShader(nullptr), myLayers(0, 4), myLastSortCameraX(100000.0f),
    myLastSortCameraZ(100000.0f), myLastSortTime(-1000.0f), mySortRetriggerTimer(3.0f), mySortRetriggerDist(30.0f),
    myLights(0, 4), myLightShaftShaders{nullptr, nullptr}, myLightShaftSurface(nullptr)
{
  // The console names and the static pointer are shared, so there can be only one manager at a
  // time.
  KC_ASSERT(ourInstance == nullptr);
  ourInstance = this;
  RegisterConsole(true);
}

ZA3D_CloudsManager::~ZA3D_CloudsManager()
{
  RegisterConsole(false);
  Clear();
  if (ourInstance == this)
    ourInstance = nullptr;
}

void ZA3D_CloudsManager::RegisterConsole(bool anAddFlag)
{
  if (anAddFlag)
  {
    SY3D_Console::AddBoolVariable("Clouds_myReloadFlag", &myReloadFlag, CONSOLE_FLAGS);
    SY3D_Console::AddFloatVariable("Clouds_mySortRetriggerTimer", &mySortRetriggerTimer, CONSOLE_FLAGS);
    SY3D_Console::AddFloatVariable("Clouds_mySortRetriggerDist", &mySortRetriggerDist, CONSOLE_FLAGS);
    SY3D_Console::AddCommand("CloudsTestLighting", &TestLightingCommand, CONSOLE_FLAGS,
                             "Adds a test light to the clouds: GROUND, NUKE or a moving flash");
    return;
  }
  SY3D_Console::Remove("Clouds_myReloadFlag");
  SY3D_Console::Remove("Clouds_mySortRetriggerTimer");
  SY3D_Console::Remove("Clouds_mySortRetriggerDist");
}

void ZA3D_CloudsManager::ReleaseLightShafts()
{
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  // The variants go back to the default shader while the surface is deleted directly. The loop
  // variable is a reference, so the array entries themselves become null.
  for (KR_VertexShaderVariant*& v : myLightShaftShaders)
  {
    if (v && locShader)
      locShader->ReleaseVariant(v);
    v = nullptr;
  }
  delete myLightShaftSurface;
  myLightShaftSurface = nullptr;
}

// Deletes the layers and shaders but leaves the cloud lights alone. With myCloudShader null,
// Update does nothing.
void ZA3D_CloudsManager::Clear()
{
  for (int i = 0; i < myLayers.Count(); ++i)
    delete myLayers[i];
  myLayers.SetCount(0);
  ReleaseLightShafts();
  delete myCloudShader;
  myCloudShader = nullptr;
  // Numbering can start again at 0 only because the old layers are gone and have given up their
  // console names.
  myNextLayerIndex = 0;
}

// Shared by both sources; aLoader(layer, k) fills the layer's settings from entry k and returns
// false to reject it.
template <class LOADER>
void ZA3D_CloudsManager::CreateLayers(const KC_Bag& aList, float aSunX, float aSunY, float aSunZ, LOADER aLoader)
{
  int locBytes = 0;
  for (int k = 0; k < aList.GetNumMembers(); ++k)
  {
    // The index advances for a rejected entry too, so after Clear a layer's number is its position
    // in the list, even where myLayers has fewer items.
    ZA3D_CloudLayer* locLayer = new ZA3D_CloudLayer(myNextLayerIndex++);
    // Generate runs only after a successful load because it works from the loaded settings. Either
    // failure drops just this layer, and the rest of the list goes on.
    if (aLoader(*locLayer, k) && locLayer->Generate(aSunX, aSunY, aSunZ))
    {
      myLayers.Add(locLayer);
      locBytes += locLayer->GetParticles().Count() * int(sizeof(ZA3D_CloudParticle));
    }
    else
    {
      KC_ERROR("ZA3D_CloudsManager: cloud system %d is not created", k);
      delete locLayer;
    }
  }
  myCreationMemory = locBytes;
}

void ZA3D_CloudsManager::CreateFromZek(const Zek* aNode, float aSunX, float aSunY, float aSunZ)
{
  // The old clouds go first, so a null node or an empty list leaves the manager without layers.
  Clear();
  if (!aNode)
    return;
  const Zek* locList = aNode->GetMember("mySystemList", 2);
  if (!locList || locList->GetNumMembers(true) == 0)
    return;
  const KC_Bag locBag = ZekBag::Wrap(locList);
  // The wrapped list supplies the number of entries, while the loader fetches each node from the
  // list itself. LoadFromZek is strict about missing texts.
  CreateLayers(locBag, aSunX, aSunY, aSunZ, [locList](ZA3D_CloudLayer& aLayer, int k) {
    return aLayer.LoadFromZek(locList->GetMember(unsigned(k)));
  });
  CommonInit();
}

void ZA3D_CloudsManager::CreateFromBag(const KC_Bag& aBag, float aSunX, float aSunY, float aSunZ)
{
  Clear();
  if (!aBag.IsValid())
    return;
  const KC_Bag locList = aBag.GetMember("mySystemList", 2);
  if (!locList.IsValid() || locList.GetNumMembers() == 0)
    return;
  // Unlike the Zek path, an entry without one of its texts still loads and keeps the default file
  // name.
  CreateLayers(locList, aSunX, aSunY, aSunZ,
               [&locList](ZA3D_CloudLayer& aLayer, int k) { return aLayer.LoadFromBag(locList.GetMember(k)); });
  CommonInit();
}

float ZA3D_CloudsManager::GetLowestLayerBase(int aPass) const
{
  float locLowest = 100000.0f;
  for (int i = 0; i < myLayers.Count(); ++i)
    if (myLayers[i]->GetPass() == aPass)
      locLowest = std::min(locLowest, myLayers[i]->GetSettings().myYBase);
  // Without a layer in this pass the result is the start value of 100000.
  return locLowest;
}

void ZA3D_CloudsManager::Update(float aWindX, float aWindY, float aWindZ, float aDeltaTime)
{
  // The frame check lets the clouds move once per frame, even if this is called several times
  // within it.
  if (!myCloudShader || KR_Render::ourFrameCount == myLastUpdateFrame)
    return;
  myLastUpdateFrame = KR_Render::ourFrameCount;
  // Runs from the end so that removing a light does not disturb the indices still to be visited.
  for (int i = myLights.Count() - 1; i >= 0; --i)
    if (!myLights[i].Update(aDeltaTime))
      myLights.RemoveAtIndex(i);
  for (int i = 0; i < myLayers.Count(); ++i)
    myLayers[i]->Update(aWindX * myWindScale, aWindY * myWindScale, aWindZ * myWindScale, aDeltaTime);
}

// someRadius and someIntensity hold the start, peak and end values in that order. The light is
// stored by value and removes itself after the three times have passed.
void ZA3D_CloudsManager::AddLight(float anX, float aY, float aZ, float aVelocityX, float aVelocityY, float aVelocityZ,
                                  float aGrowTime, float aHoldTime, float aFadeTime, const float someRadius[3],
                                  const float someIntensity[3])
{
  ZA3D_CloudLight L;
  // Zeroing also sets the age and the burn values, which have no parameter here; a caller that
  // wants burn sets it on the stored light.
  std::memset(&L, 0, sizeof(L));
  L.myX = anX;
  L.myY = aY;
  L.myZ = aZ;
  L.myVelocityX = aVelocityX;
  L.myVelocityY = aVelocityY;
  L.myVelocityZ = aVelocityZ;
  L.myGrowTime = aGrowTime;
  L.myHoldTime = aHoldTime;
  L.myFadeTime = aFadeTime;
  L.myStartRadius = someRadius[0];
  L.myPeakRadius = someRadius[1];
  L.myEndRadius = someRadius[2];
  L.myStartIntensity = someIntensity[0];
  L.myPeakIntensity = someIntensity[1];
  L.myEndIntensity = someIntensity[2];
  // The current values are set at once, so the light is usable before its first Update.
  L.myRadius = L.myStartRadius;
  L.myIntensity = L.myStartIntensity;
  myLights.Add(L);
}

void ZA3D_CloudsManager::AddNukeLight(float anX, float aY, float aZ)
{
  const float locRadius[3] = {1.0f, 2000.0f, 200.0f};
  const float locIntensity[3] = {1.0f, 0.0f, 0.0f};
  AddLight(anX, aY, aZ, 0.0f, 0.0f, 0.0f, 4.0f, 70.0f, 10.0f, locRadius, locIntensity);
  // AddLight appends, so the last item is the new light. Its burn rises to 1 over 4, holds for 70
  // and falls over 10, while the intensity drops from 1 to 0 during the growth.
  ZA3D_CloudLight& L = myLights[myLights.Count() - 1];
  L.myPeakBurn = 1.0f;
}

bool ZA3D_CloudsManager::TestLightingCommand(char* aBuffer)
{
  ZA3D_CloudsManager* m = ourInstance;
  KR_View* locView = KR_View::ourCurrentView;
  if (!m || !locView)
    return true;
  // Row 3 of the camera matrix is the position and row 2 the viewing direction.
  const KC_Matrix44& c = locView->myCamera.myMatrix;
  const KC_Vector3f p(c.myM[3][0], c.myM[3][1], c.myM[3][2]);
  const KC_Vector3f f(c.myM[2][0], c.myM[2][1], c.myM[2][2]);
  char locWord[32] = "";
  if (aBuffer)
    std::sscanf(aBuffer, "%31s", locWord);
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  const float x = p.x + 400.0f * f.x, z = p.z + 400.0f * f.z;
  // Without a map there is no ground height, so both words then fall through to the moving flash.
  if (locMap && std::strcmp(locWord, "GROUND") == 0)
  {
    const float locRadius[3] = {10.0f, 800.0f, 10.0f}, locIntensity[3] = {0.0f, 0.2f, 0.0f};
    m->AddLight(x, locMap->GetY(x, z), z, 0.0f, 0.0f, 0.0f, 0.05f, 0.02f, 0.1f, locRadius, locIntensity);
  }
  else if (locMap && std::strcmp(locWord, "NUKE") == 0)
    m->AddNukeLight(x, locMap->GetY(x, z), z);
  else
  {
    const float locRadius[3] = {10.0f, 500.0f, 10.0f}, locIntensity[3] = {0.0f, 0.2f, 0.0f};
    // The flash starts at the camera and flies along the view, with a slower vertical part, for
    // 0.3 + 0.2 + 0.3 = 0.8 in all.
    m->AddLight(p.x, p.y, p.z, 2000.0f * f.x, 600.0f * f.y, 2000.0f * f.z, 0.3f, 0.2f, 0.3f, locRadius, locIntensity);
  }
  return true;
}

// Adds a layer with default settings at the position; the layer count itself is allowed and
// appends. It has no particles until Generate runs, so IsDrawn is false, and the reload flag is
// raised.
ZA3D_CloudLayer* ZA3D_CloudsManager::InsertLayer(int aPosition)
{
  if (aPosition < 0 || aPosition > myLayers.Count())
  {
    KC_ERROR("ZA3D_CloudsManager::InsertLayer: position %d is outside the %d layers", aPosition, myLayers.Count());
    return nullptr;
  }
  ZA3D_CloudLayer* locLayer = new ZA3D_CloudLayer(myNextLayerIndex++);
  myLayers.InsertItemAtIndex(aPosition, locLayer);
  myReloadFlag = true;
  return locLayer;
}

// Takes the layer out of the list without deleting it, so the caller owns it from here on. Until
// it is deleted its console and mood names stay registered.
ZA3D_CloudLayer* ZA3D_CloudsManager::RemoveLayer(int aPosition)
{
  if (aPosition < 0 || aPosition >= myLayers.Count())
    return nullptr;
  ZA3D_CloudLayer* locLayer = myLayers[aPosition];
  myLayers.RemoveAtIndex(aPosition);
  return locLayer;
}

ZA3D_CloudLayer* ZA3D_CloudsManager::GetLayer(int aPosition) const
{
  return aPosition >= 0 && aPosition < myLayers.Count() ? myLayers[aPosition] : nullptr;
}

void ZA3D_CloudsManager::CapOverviewAlpha()
{
  // There is one saved value, so each cap needs its restore before the next; a second cap in a row
  // would save 0.1 as the value to return to.
  ourSavedOverviewAlphaCap = ourOverviewAlphaCap;
  ourOverviewAlphaCap = 0.1f;
}

void ZA3D_CloudsManager::RestoreOverviewAlpha()
{
  ourOverviewAlphaCap = ourSavedOverviewAlphaCap;
}

// Asks for a new sort when enough time has passed or the camera has moved far enough in the plane.
// The constructor's far-off start values make the first call sort.
bool ZA3D_CloudsManager::DecideSort(float aTime, float aCameraX, float aCameraZ, int aPass)
{
  const float dx = aCameraX - myLastSortCameraX, dz = aCameraZ - myLastSortCameraZ;
  // Compares squares to avoid a root: with a distance of 30, a move of 20 in x and 25 in z gives
  // 1025, above 900, and sorts.
  const bool locSort = aTime > myLastSortTime + mySortRetriggerTimer ||
                       dx * dx + dz * dz > mySortRetriggerDist * mySortRetriggerDist;
  // Only pass 2 records the new reference, so a pass asked before it in the same frame gets the
  // same answer. Asked after it, that pass would find the timer and distance already reset.
  if (locSort && aPass == 2)
  {
    myLastSortTime = aTime;
    myLastSortCameraX = aCameraX;
    myLastSortCameraZ = aCameraZ;
  }
  return locSort;
}
