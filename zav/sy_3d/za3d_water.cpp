/*
 * Holds the battlefield water's settings, ground queries, textures and geometry buffers. The
 * settings live in one static block that tables of names and addresses tie to the console and to
 * the map's members; the defaults are written first, the map's values go over them, and the
 * low-end copies come last. Create makes the single instance and runs Init, which reads the
 * settings, then makes the textures, surfaces and programs, and then fills the grid and mesh
 * arrays. CreateBuffers and FillBuffers later carry the mesh arrays to the graphics device. A
 * shared lost flag, set by the buffers' reload callbacks, says when the contents must be written
 * again.
 */
#include "za3d_water.h"

#include "kc_assert.h"
#include "za3d_grass.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "kr_indexbuffer.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_texture.h"
#include "kr_vertexbuffer.h"
#include "kr_vertexshader.h"
#include "map_renderer.h"
#include "sy3d_console.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_world.h"
#include "syco_map.h"
#include "za3d_moodmanager.h"
#include "za3d_watertrail.h"
#include "zekbag.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
  enum { BUFFER_STATIC = 0, INDEX_FORMAT_16 = 0, POOL_DEFAULT = 0 };
  enum { MEMORY_TEXTURE_FLAGS = 0x486, MEMORY_TEXTURE_EXTRA = 10000 };
  // Console flags of the water's variables.
  enum { CONSOLE_FLAGS = 3 };
  // Ground queries clamp both horizontal coordinates to 0 to this value, so a point off the map
  // gets the height at the nearest edge.
  const float MAP_EXTENT = 1536.0f;
  // Full width of the grid. BuildGrid uses half of it, 2500, as the radius of the outermost ring.
  const float GRID_EXTENT = 5000.0f;
  const char* const TWEAK_FILE = "water_tweaks.txt";

  // Short name for the shared settings. The object is defined further down, which is fine because
  // only its address is needed to bind the reference.
  ZA3D_WaterData& D = ZA3D_WaterData::ourData;

  // A zero vector comes back as zero instead of dividing by zero. BuildGrid relies on this for a
  // vertex that falls exactly on the centre, where the direction has no meaning.
  KC_Vector3f locNormalized(float anX, float aY, float aZ)
  {
    const float locLength = std::sqrt(anX * anX + aY * aY + aZ * aZ);
    return locLength > 0.0f ? KC_Vector3f(anX / locLength, aY / locLength, aZ / locLength) : KC_Vector3f(0, 0, 0);
  }

  // One float setting: console name, map member, the value and how the map
  // member is read.
  enum ReadRule
  {
    READ_PLAIN,          // fallback 0
    READ_FALLBACK,       // fallback given
    READ_IF_EXISTS,      // only when the member exists (fallback given is the kept value)
    READ_POSITIVE,       // only when present and above 0.00001
    READ_NONE,           // console only
  };

  // myDefault and myFallback do different jobs. SetDefaults writes the default before a map is
  // read; the fallback is what a map with water data gives when it lacks the member. The specular
  // exponent, for example, starts at 313 but becomes 0 after reading such a map without
  // "mySpecExponent".
  struct FloatSetting
  {
    const char* myConsole;
    const char* myMember;
    // Points into the static settings block, and the console is given the same address, so a
    // console change and a map read land in one place.
    float* myValue;
    float myDefault;
    ReadRule myRule;
    float myFallback;
  };

  // The high-end table in the order the map is read.
  const FloatSetting* locFloatSettings(int& aCount)
  {
    // Built once, on the first call. A new high-end setting needs its row here to get a default, a
    // console name and a map read; FormatTweaks has its own list of names and must be extended
    // separately.
    static const FloatSetting locTable[] = {
      {"Water.SpecExponent", "mySpecExponent", &D.mySpecExponent, 313.0f, READ_PLAIN, 0},
      {"Water.SunReflectionScale", "mySunReflectionScale", &D.mySunReflectionScale, 3.8f, READ_PLAIN, 0},
      {"Water.RippleSoftener", "myRippleSoftener", &D.myRippleSoftener, 0.38f, READ_PLAIN, 0},
      {"Water.RippleReflectionScale", "myRippleReflectionScale", &D.myRippleReflectionScale, 0.08f, READ_PLAIN, 0},
      {"Water.MeanReflectionDist", "myMeanReflectionDist", &D.myMeanReflectionDist, 100.0f, READ_POSITIVE, 0},
      {"Water.ReflectedColorScale.r", "myReflectedColorScale.myR", &D.myReflectedColorScale[0], 1, READ_PLAIN, 0},
      {"Water.ReflectedColorScale.g", "myReflectedColorScale.myG", &D.myReflectedColorScale[1], 1, READ_PLAIN, 0},
      {"Water.ReflectedColorScale.b", "myReflectedColorScale.myB", &D.myReflectedColorScale[2], 1, READ_PLAIN, 0},
      {"Water.myReflectedColorScaleAlpha", "myReflectedColorScaleAlpha", &D.myReflectedColorScaleAlpha, 1,
       READ_FALLBACK, 1},
      {"Water.RippleScaler1", "myRippleScaler1", &D.myRippleScaler[0], 0.3373f, READ_PLAIN, 0},
      {"Water.RippleScaler2", "myRippleScaler2", &D.myRippleScaler[1], 0.6663f, READ_PLAIN, 0},
      {"Water.RippleScaler3", "myRippleScaler3", &D.myRippleScaler[2], 1, READ_PLAIN, 0},
      {"Water.RippleScaler4", "myRippleScaler4", &D.myRippleScaler[3], 1, READ_PLAIN, 0},
      {"Water.WaterAngle1", "myWaterAngle1", &D.myWaterAngle1, 200, READ_PLAIN, 0},
      {"Water.WaterRelDir2", "myRelDir2", &D.myRelDir[0], 1.3728f, READ_PLAIN, 0},
      {"Water.WaterRelDir3", "myRelDir3", &D.myRelDir[1], -0.047f, READ_PLAIN, 0},
      {"Water.WaterRelDir4", "myRelDir4", &D.myRelDir[2], 4.2169f, READ_PLAIN, 0},
      {"Water.WaterScale1", "myWaterScale1", &D.myWaterScale[0], 0.0494f, READ_PLAIN, 0},
      {"Water.WaterScale2", "myWaterScale2", &D.myWaterScale[1], 0.0236f, READ_PLAIN, 0},
      {"Water.WaterScale3", "myWaterScale3", &D.myWaterScale[2], 0.0304f, READ_PLAIN, 0},
      {"Water.WaterScale4", "myWaterScale4", &D.myWaterScale[3], 0.0415f, READ_PLAIN, 0},
      {"Water.WaterSpeed1", "myWaterSpeed1", &D.myWaterSpeed[0], 0.1708f, READ_PLAIN, 0},
      {"Water.WaterSpeed2", "myWaterSpeed2", &D.myWaterSpeed[1], 0.0781f, READ_PLAIN, 0},
      {"Water.WaterSpeed3", "myWaterSpeed3", &D.myWaterSpeed[2], 0.4452f, READ_PLAIN, 0},
      {"Water.WaterSpeed4", "myWaterSpeed4", &D.myWaterSpeed[3], 0.3134f, READ_PLAIN, 0},
      {"Water.RefractShallowColor.r", "myRefractShallowColor.myR", &D.myRefractShallowColor.myR, 0.26f, READ_PLAIN, 0},
      {"Water.RefractShallowColor.g", "myRefractShallowColor.myG", &D.myRefractShallowColor.myG, 0.33f, READ_PLAIN, 0},
      {"Water.RefractShallowColor.b", "myRefractShallowColor.myB", &D.myRefractShallowColor.myB, 0.31f, READ_PLAIN, 0},
      {"Water.RefractShallowColor.a", "myRefractShallowColor.myA", &D.myRefractShallowColor.myA, 0.4f, READ_PLAIN, 0},
      {"Water.RefractDeepColor.r", "myRefractDeepColor.myR", &D.myRefractDeepColor.myR, 0.24f, READ_PLAIN, 0},
      {"Water.RefractDeepColor.g", "myRefractDeepColor.myG", &D.myRefractDeepColor.myG, 0.29f, READ_PLAIN, 0},
      {"Water.RefractDeepColor.b", "myRefractDeepColor.myB", &D.myRefractDeepColor.myB, 0.25f, READ_PLAIN, 0},
      {"Water.RefractDeepColor.a", "myRefractDeepColor.myA", &D.myRefractDeepColor.myA, 0.3f, READ_PLAIN, 0},
      {"Water.FresnelBase", "myFresnelBase", &D.myFresnelBase, 1, READ_PLAIN, 0},
      {"Water.FresnelExp", "myFresnelExponent", &D.myFresnelExponent, 1, READ_PLAIN, 0},
      {"Water.FresnelScale", "myFresnelScale", &D.myFresnelScale, 1, READ_FALLBACK, 1},
      {"Water.AlphaExponent", "myAlphaExponent", &D.myAlphaExponent, 10, READ_FALLBACK, 10},
      {"Water.AlphaBase", "myAlphaBase", &D.myAlphaBase, 0, READ_PLAIN, 0},
      {"Water.ReflectionStrength", "myReflectionStrength", &D.myReflectionStrength, 0.5f, READ_FALLBACK, 0.5f},
      {"Water.WaveReflection", "myWaveReflection", &D.myWaveReflection, 0.5f, READ_FALLBACK, 0.5f},
      {"Water.FoamDepthOffset", "myFoamDepthOffset", &D.myFoamDepthOffset, 0.1419f, READ_PLAIN, 0},
      {"Water.FoamAlphaScale", "myFoamAlphaScale", &D.myFoamAlphaScale, 0.8044f, READ_PLAIN, 0},
      {"Water.FoamScaleU1", "myFoamScaleU1", &D.myFoamScaleU1, 0.06f, READ_PLAIN, 0},
      {"Water.FoamScaleV1", "myFoamScaleV1", &D.myFoamScaleV1, 0.06f, READ_PLAIN, 0},
      {"Water.FoamScaleU2", "myFoamScaleU2", &D.myFoamScaleU2, 0.075f, READ_PLAIN, 0},
      {"Water.FoamScaleV2", "myFoamScaleV2", &D.myFoamScaleV2, 0.075f, READ_PLAIN, 0},
      {"Water.FoamSpeedU1", "myFoamSpeedU1", &D.myFoamSpeedU1, 0.17f, READ_PLAIN, 0},
      {"Water.FoamSpeedV1", "myFoamSpeedV1", &D.myFoamSpeedV1, -0.47f, READ_PLAIN, 0},
      {"Water.FoamSpeedU2", "myFoamSpeedU2", &D.myFoamSpeedU2, -0.08f, READ_PLAIN, 0},
      {"Water.FoamSpeedV2", "myFoamSpeedV2", &D.myFoamSpeedV2, 0.2f, READ_PLAIN, 0},
      {"Water.WaveFoamScale1", "myWaveFoamScale1", &D.myWaveFoamScale[0], 8, READ_PLAIN, 0},
      {"Water.WaveFoamScale2", "myWaveFoamScale2", &D.myWaveFoamScale[1], 6, READ_PLAIN, 0},
      {"Water.WaveFoamScale3", "myWaveFoamScale3", &D.myWaveFoamScale[2], 0, READ_PLAIN, 0},
      {"Water.WaveFoamScale4", "myWaveFoamScale4", &D.myWaveFoamScale[3], 0, READ_PLAIN, 0},
      {"Water.WaveFoamScrollingMaskRelDir1", "myWaveFoamScrollingMaskRelDir1", &D.myWaveFoamMaskRelDir1, 0,
       READ_PLAIN, 0},
      {"Water.WaveFoamScrollingMaskScale1", "myWaveFoamScrollingMaskScale1", &D.myWaveFoamMaskScale1, 0.009f,
       READ_PLAIN, 0},
      {"Water.WaveFoamScrollingMaskSpeed1", "myWaveFoamScrollingMaskSpeed1", &D.myWaveFoamMaskSpeed1, -3.6f,
       READ_PLAIN, 0},
      {"Water.WaveFoamScrollingMaskRelDir2", "myWaveFoamScrollingMaskRelDir2", &D.myWaveFoamMaskRelDir2, 0.4f,
       READ_PLAIN, 0},
      {"Water.WaveFoamScrollingMaskScale2", "myWaveFoamScrollingMaskScale2", &D.myWaveFoamMaskScale2, 0.007f,
       READ_PLAIN, 0},
      {"Water.WaveFoamScrollingMaskSpeed2", "myWaveFoamScrollingMaskSpeed2", &D.myWaveFoamMaskSpeed2, -5,
       READ_PLAIN, 0},
      {"Water.CrestSpeedScale", "myCrestSpeedScale", &D.myCrestSpeedScale, 5, READ_PLAIN, 0},
      {"Water.WindDir1.x", nullptr, &D.myWindDir1.x, 0, READ_NONE, 0},
      {"Water.WindDir1.z", nullptr, &D.myWindDir1.z, 0, READ_NONE, 0},
      {"Water.WindDir2.x", nullptr, &D.myWindDir2.x, 0, READ_NONE, 0},
      {"Water.WindDir2.z", nullptr, &D.myWindDir2.z, 0, READ_NONE, 0},
      // The wave group is read only when "myWaveHeight1" exists.
      {"Water.WaveHeight1", "myWaveHeight1", &D.myWaveHeight[0], 0.12f, READ_IF_EXISTS, 0},
      {"Water.WaveHeight2", "myWaveHeight2", &D.myWaveHeight[1], 0.171f, READ_IF_EXISTS, 0},
      {"Water.WaveLength1", "myWaveLength1", &D.myWaveLength[0], 5.7f, READ_IF_EXISTS, 0},
      {"Water.WaveLength2", "myWaveLength2", &D.myWaveLength[1], 10.4f, READ_IF_EXISTS, 0},
      {"Water.TravelSpeed1", "myTravelSpeed1", &D.myTravelSpeed[0], 3.2f, READ_IF_EXISTS, 0},
      {"Water.TravelSpeed2", "myTravelSpeed2", &D.myTravelSpeed[1], 5.2f, READ_IF_EXISTS, 0},
    };
    // The count follows the table, so rows can be added or removed without touching the loops that
    // use it.
    aCount = int(sizeof(locTable) / sizeof(locTable[0]));
    return locTable;
  }

  // The low-end copies: console name, map member (read with the override),
  // the value, its high-end source, and its fallback when the member is missing.
  struct LowSetting
  {
    const char* myConsole;
    const char* myMember;
    float* myValue;
    // CopyToLowEnd copies from here, so a low-end value equals its high-end partner unless the map
    // overrides it.
    const float* mySource;
    // Matters only when the map's override switch is on. A map that overrides but lacks
    // "myLowAlphaExponent" gets 10, not the high-end exponent.
    float myFallback;
  };

  // Pairs each low-end value with the high-end one it mirrors. Settings without a row here, such
  // as the third and fourth water scales, have no low-end copy.
  const LowSetting* locLowSettings(int& aCount)
  {
    static const LowSetting locTable[] = {
      {"WaterLow.WaterScale1", "myLowWaterScale1", &D.myLowWaterScale[0], &D.myWaterScale[0], 0},
      {"WaterLow.WaterScale2", "myLowWaterScale2", &D.myLowWaterScale[1], &D.myWaterScale[1], 0},
      {"WaterLow.WaterSpeed1", "myLowWaterSpeed1", &D.myLowWaterSpeed[0], &D.myWaterSpeed[0], 0},
      {"WaterLow.WaterSpeed2", "myLowWaterSpeed2", &D.myLowWaterSpeed[1], &D.myWaterSpeed[1], 0},
      {"WaterLow.WaterAngle1", "myLowWaterAngle1", &D.myLowWaterAngle1, &D.myWaterAngle1, 0},
      {"WaterLow.WaterRelDir2", "myLowRelDir2", &D.myLowRelDir2, &D.myRelDir[0], 0},
      {"WaterLow.RefractShallowColor.r", "myLowRefractShallowColor.myR", &D.myLowRefractShallowColor.myR,
       &D.myRefractShallowColor.myR, 0},
      {"WaterLow.RefractShallowColor.g", "myLowRefractShallowColor.myG", &D.myLowRefractShallowColor.myG,
       &D.myRefractShallowColor.myG, 0},
      {"WaterLow.RefractShallowColor.b", "myLowRefractShallowColor.myB", &D.myLowRefractShallowColor.myB,
       &D.myRefractShallowColor.myB, 0},
      {"WaterLow.RefractShallowColor.a", "myLowRefractShallowColor.myA", &D.myLowRefractShallowColor.myA,
       &D.myRefractShallowColor.myA, 0},
      {"WaterLow.RefractDeepColor.r", "myLowRefractDeepColor.myR", &D.myLowRefractDeepColor.myR,
       &D.myRefractDeepColor.myR, 0},
      {"WaterLow.RefractDeepColor.g", "myLowRefractDeepColor.myG", &D.myLowRefractDeepColor.myG,
       &D.myRefractDeepColor.myG, 0},
      {"WaterLow.RefractDeepColor.b", "myLowRefractDeepColor.myB", &D.myLowRefractDeepColor.myB,
       &D.myRefractDeepColor.myB, 0},
      {"WaterLow.RefractDeepColor.a", "myLowRefractDeepColor.myA", &D.myLowRefractDeepColor.myA,
       &D.myRefractDeepColor.myA, 0},
      {"WaterLow.FresnelBase", "myLowFresnelBase", &D.myLowFresnelBase, &D.myFresnelBase, 0},
      {"WaterLow.FresnelExp", "myLowFresnelExponent", &D.myLowFresnelExponent, &D.myFresnelExponent, 0},
      {"WaterLow.FresnelScale", "myLowFresnelScale", &D.myLowFresnelScale, &D.myFresnelScale, 1},
      {"WaterLow.AlphaExponent", "myLowAlphaExponent", &D.myLowAlphaExponent, &D.myAlphaExponent, 10},
      {"WaterLow.AlphaBase", "myLowAlphaBase", &D.myLowAlphaBase, &D.myAlphaBase, 0},
      {"WaterLow.ReflectionStrength", "myLowReflectionStrength", &D.myLowReflectionStrength, &D.myReflectionStrength,
       0.5f},
      {"WaterLow.ReflectedColorScale.r", "myLowReflectedColorScale.myR", &D.myLowReflectedColorScale[0],
       &D.myReflectedColorScale[0], 0},
      {"WaterLow.ReflectedColorScale.g", "myLowReflectedColorScale.myG", &D.myLowReflectedColorScale[1],
       &D.myReflectedColorScale[1], 0},
      {"WaterLow.ReflectedColorScale.b", "myLowReflectedColorScale.myB", &D.myLowReflectedColorScale[2],
       &D.myReflectedColorScale[2], 0},
      {"WaterLow.myReflectedColorScaleAlpha", "myLowReflectedColorScaleAlpha", &D.myLowReflectedColorScaleAlpha,
       &D.myReflectedColorScaleAlpha, 1},
    };
    aCount = int(sizeof(locTable) / sizeof(locTable[0]));
    return locTable;
  }

  // The default is used until a map with water data is read. After that the name comes from the
  // map, and an empty one is replaced only where myEmptyName is given.
  struct TextureSetting
  {
    const char* myMember;
    const char* myDefault;
    // What an empty name read from the map becomes (null: stays empty).
    const char* myEmptyName;
  };

  // Rows are found by position: the same index picks the row here and the name in myTextureNames,
  // and the TEX_ constants are used as that index. Reordering rows without changing the constants
  // would swap textures.
  const TextureSetting locTextureSettings[ZA3D_WaterData::NUM_TEXTURE_NAMES] = {
    {"myWaterSurface_NormalAndHeight", "effects/water/Water_Normal_And_Height.tga", nullptr},
    {"myWaterSurface_NormalMask", "surfaces/dummy.dds", "surfaces/dummy.dds"},
    {"myWaterSurface_Foam", "effects/water/Water_Foam.tga", nullptr},
    {"myWaterSurface_FoamMask", "", nullptr},
    {"myWaterSurface_WaveFoamScrollingMask", "surfaces/textures/black.tga", "surfaces/textures/black.tga"},
    {"myCrestMask", "", nullptr},
    {"myCrest_Foam1", "effects/water/water_foam_1.tga", nullptr},
    {"myCrest_Foam2", "effects/water/water_foam_2.tga", nullptr},
    {"myAroundVessel_Foam", "effects/water/water_around_foam.tga", nullptr},
    {"myAroundVessel_Side", "effects/water/water_around_side.tga", nullptr},
    {"myAroundVessel_BoatShape", "effects/water/water_around_boat_shape.tga", nullptr},
    {"myTrail_Foam", "effects/water/water_trail_foam.tga", nullptr},
    {"myTrail_Noise", "effects/water/water_trail_noise.tga", nullptr},
    {"myWaterMeshFile", "", nullptr},
  };

  // Tells a member that is missing from one that is stored as 0, which a plain read with a
  // fallback of 0 cannot do.
  bool locHasMember(const KC_Bag& aBag, const char* aName)
  {
    return aBag.GetMember(aName, 2).IsValid();
  }

}

// The one settings block for the whole process. It outlives the water instance, so the addresses
// handed to the console stay valid after Destroy.
ZA3D_WaterData ZA3D_WaterData::ourData;
int ZA3D_WaterData::ourNewGeom = 2;
// Init clears this again, so a request left over from an earlier water does not carry into the
// next one.
bool ZA3D_WaterData::ourReCreateWaterMesh = false;
bool ZA3D_WaterData::ourTrailsEnable = true;
bool ZA3D_WaterData::ourTrailsTest = false;
bool ZA3D_WaterData::ourTrailsAddTestBoats = false;
int ZA3D_WaterData::ourTrailsTriangleCount = 0;
// Set by Create before Init runs and cleared by Destroy, so it is already non-null while Init is
// still working.
ZA3D_Water* ZA3D_Water::ourInstance = nullptr;

// ---- Settings ---------------------------------------------------------------------------------

void ZA3D_WaterData::SetDefaults()
{
  // Runs in three steps: write the high-end defaults, copy them to the low end, then register the
  // console names. Rows marked READ_NONE are skipped in the first step because the wind directions
  // are computed below, but they are registered like the rest.
  int locCount = 0;
  const FloatSetting* locTable = locFloatSettings(locCount);
  for (int i = 0; i < locCount; ++i)
    if (locTable[i].myRule != READ_NONE)
      *locTable[i].myValue = locTable[i].myDefault;
  // Stored as unit vectors: (1, 0, 2) becomes about (0.447, 0, 0.894), and the second direction is
  // its mirror with x and z exchanged.
  D.myWindDir1 = locNormalized(1, 0, 2);
  D.myWindDir2 = locNormalized(2, 0, 1);
  // Has to follow the high-end defaults, since the low-end table has no defaults of its own and
  // takes whatever the sources hold now.
  CopyToLowEnd();
  for (int i = 0; i < locCount; ++i)
    SY3D_Console::AddFloatVariable(locTable[i].myConsole, locTable[i].myValue, CONSOLE_FLAGS);
  int locLowCount = 0;
  const LowSetting* locLow = locLowSettings(locLowCount);
  for (int i = 0; i < locLowCount; ++i)
    SY3D_Console::AddFloatVariable(locLow[i].myConsole, locLow[i].myValue, CONSOLE_FLAGS);
  SY3D_Console::AddIntVariable("Water.NewGeom", &ourNewGeom, CONSOLE_FLAGS);
  SY3D_Console::AddBoolVariable("Water.ReCreateWaterMesh", &ourReCreateWaterMesh, CONSOLE_FLAGS);
  SY3D_Console::AddBoolVariable("Water.Trails.Enable", &ourTrailsEnable, CONSOLE_FLAGS);
  SY3D_Console::AddBoolVariable("Water.Trails.Test", &ourTrailsTest, CONSOLE_FLAGS);
  SY3D_Console::AddBoolVariable("Water.Trails.AddTestBoats", &ourTrailsAddTestBoats, CONSOLE_FLAGS);
  SY3D_Console::AddIntVariable("Water.Trails.TriangleCount", &ourTrailsTriangleCount, CONSOLE_FLAGS);
  SY3D_Console::AddCommand("Water.Save", &SaveTweaks, CONSOLE_FLAGS, "Writes the water settings to water_tweaks.txt");
}

void ZA3D_WaterData::SetDefaultTextureNames()
{
  for (int i = 0; i < NUM_TEXTURE_NAMES; ++i)
    D.myTextureNames[i] = locTextureSettings[i].myDefault;
}

void ZA3D_WaterData::CopyToLowEnd()
{
  // Overwrites every low-end value in the table, including one changed from the console.
  // ReadWaterData calls it before it applies the map's overrides, never after.
  int locCount = 0;
  const LowSetting* locLow = locLowSettings(locCount);
  for (int i = 0; i < locCount; ++i)
    *locLow[i].myValue = *locLow[i].mySource;
}

// Lays the map's values over the ones already set, so Init writes the defaults first. An invalid
// bag, or one without a normal-and-height texture name, changes nothing and leaves those defaults
// in force.
void ZA3D_Water::ReadWaterData(const KC_Bag& aBag)
{
  if (!aBag.IsValid())
    return;
  // This name serves as the test for whether the bag holds water data at all. Without the early
  // return, such a bag would replace the defaults by fallbacks, many of which are 0.
  const char* locNormal = aBag.GetMemberValue("myWaterSurface_NormalAndHeight", 2, "");
  if (!locNormal || !locNormal[0])
    return;
  for (int i = 0; i < ZA3D_WaterData::NUM_TEXTURE_NAMES; ++i)
  {
    const char* locName = aBag.GetMemberValue(locTextureSettings[i].myMember, 2, "");
    if ((!locName || !locName[0]) && locTextureSettings[i].myEmptyName)
      locName = locTextureSettings[i].myEmptyName;
    D.myTextureNames[i] = locName ? locName : "";
  }
  int locCount = 0;
  const FloatSetting* locTable = locFloatSettings(locCount);
  // One member decides for the whole wave group. When it is missing, all six heights, lengths and
  // speeds keep their defaults; when it is there, another missing member of the group reads as 0.
  const bool locHasWaves = locHasMember(aBag, "myWaveHeight1");
  for (int i = 0; i < locCount; ++i)
  {
    const FloatSetting& s = locTable[i];
    switch (s.myRule)
    {
    case READ_PLAIN:
    case READ_FALLBACK:
      *s.myValue = aBag.GetMemberValueFloat(s.myMember, 2, s.myFallback);
      break;
    case READ_IF_EXISTS:
      if (locHasWaves)
        *s.myValue = aBag.GetMemberValueFloat(s.myMember, 2, 0.0f);
      break;
    case READ_POSITIVE:
      // A missing, zero or negative distance keeps the value set before, 100 after SetDefaults, so
      // this setting does not become 0 through a map.
      if (locHasMember(aBag, s.myMember))
      {
        const float locValue = aBag.GetMemberValueFloat(s.myMember, 2, 0.0f);
        if (locValue > 0.00001f)
          *s.myValue = locValue;
      }
      break;
    case READ_NONE:
      break;
    }
  }
  // A stored alpha exponent of 0 comes from data that predates the alpha group.
  if (D.myAlphaExponent == 0.0f)
  {
    // A map without the member reads as 10 by its fallback and does not come here; only a stored 0
    // does. The four values are set together because the data's other members of the group cannot
    // be relied on either.
    D.myAlphaExponent = 10.0f;
    D.myReflectionStrength = 0.5f;
    D.myWaveReflection = 0.5f;
    D.myReflectedColorScaleAlpha = 1.0f;
  }
  // Placed after the alpha correction so that the low end receives the corrected values, and
  // before the override so that the map's own low-end values win.
  ZA3D_WaterData::CopyToLowEnd();
  // Any value other than 0 switches the override on. It then applies to the whole low-end table:
  // members that are missing take their fallbacks rather than the copies made just above.
  if (aBag.GetMemberValueFloat("myLowEndValuesOverride", 2, 0.0f) != 0.0f)
  {
    int locLowCount = 0;
    const LowSetting* locLow = locLowSettings(locLowCount);
    for (int i = 0; i < locLowCount; ++i)
      *locLow[i].myValue = aBag.GetMemberValueFloat(locLow[i].myMember, 2, locLow[i].myFallback);
    const char* locLowNormal = aBag.GetMemberValue("myLowWaterSurface_Normal", 2, "");
    // A low-end normal map takes over the ordinary slot, so whatever uses that slot later needs no
    // case of its own. The flag must therefore be set before this runs, as Create does. The word
    // "<empty>" counts as no name.
    if (!myHighEndFlag && locLowNormal && locLowNormal[0] && strcmp(locLowNormal, "<empty>") != 0)
      D.myTextureNames[ZA3D_WaterData::TEX_NORMAL_AND_HEIGHT] = locLowNormal;
  }
}

void ZA3D_WaterData::FormatTweaks(KC_String& anOut)
{
  // The helpers below share this one line buffer, so a name passed to them must not point into it.
  // Numbers are written with four decimals: 0.009 becomes 0.0090, and anything below 0.00005 in
  // size is written as zero.
  KC_String locLine;
  anOut = "\tmyWaterData\n\t{\n";
  auto locValue = [&](const char* aName, float aValue) {
    locLine.Format("\t\t%s %.4f\n", aName, aValue);
    anOut += locLine;
  };
  auto locBlank = [&]() { anOut += "\n"; };
  // Writes a nested block with one line per channel. A count of 3 leaves out the alpha line, as
  // the reflected colour scales need, because their alpha is a setting of its own.
  auto locColor = [&](const char* aName, const float* someValues, int aCount) {
    static const char* const locNames[4] = {"myR", "myG", "myB", "myA"};
    locLine.Format("\t\t%s\n\t\t{\n", aName);
    anOut += locLine;
    for (int k = 0; k < aCount; ++k)
    {
      locLine.Format("\t\t\t%s %.4f\n", locNames[k], someValues[k]);
      anOut += locLine;
    }
    anOut += "\t\t}\n";
  };
  // Flattens the colour struct into an array so that locColor can serve both the structs and the
  // plain float arrays.
  auto locRgba = [](const ZA3D_WaterColor& aColor, float* anOut4) {
    anOut4[0] = aColor.myR;
    anOut4[1] = aColor.myG;
    anOut4[2] = aColor.myB;
    anOut4[3] = aColor.myA;
  };
  float locC[4];
  locValue("mySpecExponent", D.mySpecExponent);
  locValue("mySunReflectionScale", D.mySunReflectionScale);
  locValue("myRippleSoftener", D.myRippleSoftener);
  locValue("myRippleReflectionScale", D.myRippleReflectionScale);
  locValue("myMeanReflectionDist", D.myMeanReflectionDist);
  locBlank();
  locColor("myReflectedColorScale", D.myReflectedColorScale, 3);
  locBlank();
  for (int k = 0; k < 4; ++k)
  {
    locLine.Format("myRippleScaler%d", k + 1);
    // The copy is needed: locValue formats into locLine while it reads the name, so passing
    // locLine's own text would overwrite the name during use.
    KC_String locName = locLine;
    locValue(locName.GetString(), D.myRippleScaler[k]);
  }
  locBlank();
  locValue("myWaterAngle1", D.myWaterAngle1);
  locValue("myRelDir2", D.myRelDir[0]);
  locValue("myRelDir3", D.myRelDir[1]);
  locValue("myRelDir4", D.myRelDir[2]);
  locBlank();
  static const char* const locScales[4] = {"myWaterScale1", "myWaterScale2", "myWaterScale3", "myWaterScale4"};
  static const char* const locSpeeds[4] = {"myWaterSpeed1", "myWaterSpeed2", "myWaterSpeed3", "myWaterSpeed4"};
  for (int k = 0; k < 4; ++k)
    locValue(locScales[k], D.myWaterScale[k]);
  locBlank();
  for (int k = 0; k < 4; ++k)
    locValue(locSpeeds[k], D.myWaterSpeed[k]);
  locBlank();
  locRgba(D.myRefractShallowColor, locC);
  locColor("myRefractShallowColor", locC, 4);
  locBlank();
  locRgba(D.myRefractDeepColor, locC);
  locColor("myRefractDeepColor", locC, 4);
  locBlank();
  locValue("myFresnelBase", D.myFresnelBase);
  locValue("myFresnelExponent", D.myFresnelExponent);
  locValue("myFresnelScale", D.myFresnelScale);
  locBlank();
  locValue("myAlphaExponent", D.myAlphaExponent);
  locValue("myAlphaBase", D.myAlphaBase);
  locValue("myReflectionStrength", D.myReflectionStrength);
  locValue("myWaveReflection", D.myWaveReflection);
  locValue("myReflectedColorScaleAlpha", D.myReflectedColorScaleAlpha);
  locBlank();
  locValue("myFoamDepthOffset", D.myFoamDepthOffset);
  locValue("myFoamAlphaScale", D.myFoamAlphaScale);
  locBlank();
  locValue("myFoamScaleU1", D.myFoamScaleU1);
  locValue("myFoamScaleV1", D.myFoamScaleV1);
  locValue("myFoamScaleU2", D.myFoamScaleU2);
  locValue("myFoamScaleV2", D.myFoamScaleV2);
  locBlank();
  locValue("myFoamSpeedU1", D.myFoamSpeedU1);
  locValue("myFoamSpeedV1", D.myFoamSpeedV1);
  locValue("myFoamSpeedU2", D.myFoamSpeedU2);
  locValue("myFoamSpeedV2", D.myFoamSpeedV2);
  locBlank();
  static const char* const locWaveFoam[4] = {"myWaveFoamScale1", "myWaveFoamScale2", "myWaveFoamScale3",
                                             "myWaveFoamScale4"};
  for (int k = 0; k < 4; ++k)
    locValue(locWaveFoam[k], D.myWaveFoamScale[k]);
  locValue("myWaveFoamScrollingMaskRelDir1", D.myWaveFoamMaskRelDir1);
  locValue("myWaveFoamScrollingMaskScale1", D.myWaveFoamMaskScale1);
  locValue("myWaveFoamScrollingMaskSpeed1", D.myWaveFoamMaskSpeed1);
  locValue("myWaveFoamScrollingMaskRelDir2", D.myWaveFoamMaskRelDir2);
  locValue("myWaveFoamScrollingMaskScale2", D.myWaveFoamMaskScale2);
  locValue("myWaveFoamScrollingMaskSpeed2", D.myWaveFoamMaskSpeed2);
  locBlank();
  locValue("myCrestSpeedScale", D.myCrestSpeedScale);
  // Written as 1 so that ReadWaterData takes the low-end lines that follow. With 0 it would ignore
  // them and copy the high-end values.
  locValue("myLowEndValuesOverride", 1.0f);
  locValue("myLowWaterScale1", D.myLowWaterScale[0]);
  locValue("myLowWaterScale2", D.myLowWaterScale[1]);
  locBlank();
  locValue("myLowWaterSpeed1", D.myLowWaterSpeed[0]);
  locValue("myLowWaterSpeed2", D.myLowWaterSpeed[1]);
  locBlank();
  locValue("myLowWaterAngle1", D.myLowWaterAngle1);
  locValue("myLowRelDir2", D.myLowRelDir2);
  locBlank();
  locRgba(D.myLowRefractShallowColor, locC);
  locColor("myLowRefractShallowColor", locC, 4);
  locBlank();
  locRgba(D.myLowRefractDeepColor, locC);
  locColor("myLowRefractDeepColor", locC, 4);
  locBlank();
  locColor("myLowReflectedColorScale", D.myLowReflectedColorScale, 3);
  locBlank();
  locValue("myLowFresnelBase", D.myLowFresnelBase);
  locValue("myLowFresnelExponent", D.myLowFresnelExponent);
  locValue("myLowFresnelScale", D.myLowFresnelScale);
  locBlank();
  locValue("myLowAlphaExponent", D.myLowAlphaExponent);
  locValue("myLowAlphaBase", D.myLowAlphaBase);
  locValue("myLowReflectionStrength", D.myLowReflectionStrength);
  locValue("myLowReflectedColorScaleAlpha", D.myLowReflectedColorScaleAlpha);
  locBlank();
  // An empty name is written as the word "<empty>", so the line still has a value after its key.
  // ReadWaterData knows the same word when it looks at the low-end normal map.
  auto locTexture = [&](int anIndex) {
    const KC_String& locName = D.myTextureNames[anIndex];
    locLine.Format("\t\t%s %s\n", locTextureSettings[anIndex].myMember,
                   locName.IsEmpty() ? "<empty>" : locName.GetString());
    anOut += locLine;
  };
  locTexture(TEX_NORMAL_AND_HEIGHT);
  locTexture(TEX_FOAM);
  locBlank();
  locTexture(TEX_CREST_MASK);
  locTexture(TEX_CREST_FOAM1);
  locTexture(TEX_CREST_FOAM2);
  locBlank();
  locTexture(TEX_AROUND_VESSEL_FOAM);
  locTexture(TEX_AROUND_VESSEL_SIDE);
  locTexture(TEX_AROUND_VESSEL_BOAT_SHAPE);
  locBlank();
  locTexture(TEX_TRAIL_FOAM);
  locTexture(TEX_TRAIL_NOISE);
  anOut += "\t}\n\n";
}

// The function behind the "Water.Save" console command. It reports true only when the text was
// written and the file closed without error; the caller's buffer is touched only when the file
// does not open, and is then made an empty string.
bool ZA3D_WaterData::SaveTweaks(char* aBuffer)
{
  if (!SY3D_Console::Exists())
    return false;
  SY3D_Console::Printf("Dumping water setup to %s", TWEAK_FILE);
  KC_String locText;
  FormatTweaks(locText);
  KF_File locFile;
  if (!locFile.Open(TWEAK_FILE, KF_File::OPEN_WRITE))
  {
    KC_ERROR("The water settings cannot be written: %s does not open", TWEAK_FILE);
    if (aBuffer)
      aBuffer[0] = 0;
    return false;
  }
  const bool locWritten = locFile.Write(locText.GetString(), uint32_t(locText.GetLength()));
  // Kept as a separate statement so that the file is closed even after a failed write. Joining the
  // two calls with && would skip the close in that case.
  const bool locClosed = locFile.Close();
  if (!locWritten || !locClosed)
    KC_ERROR("The water settings were not written whole to %s", TWEAK_FILE);
  return locWritten && locClosed;
}

// ---- Ground and progress ----------------------------------------------------------------------

float ZA3D_WaterGetGroundYObject::GetGroundY(float anX, float aZ, bool aWithGetYObjects)
{
  // Without a map the ground is flat at height 0, so the queries built on this one still give an
  // answer.
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!locMap)
    return 0.0f;
  return locMap->GetY(std::clamp(anX, 0.0f, MAP_EXTENT), std::clamp(aZ, 0.0f, MAP_EXTENT), false, aWithGetYObjects);
}

// Walks the line in even steps and reports true as soon as the ground is strictly above it; ground
// that just touches the line does not block. Both end points are tested, and ground between two
// samples is not looked at.
bool ZA3D_WaterGetGroundYObject::IsLineBlocked(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, bool aWithGetYObjects)
{
  const KC_Vector3f locDelta(aTo.x - aFrom.x, aTo.y - aFrom.y, aTo.z - aFrom.z);
  const float locLength = std::sqrt(locDelta.x * locDelta.x + locDelta.y * locDelta.y + locDelta.z * locDelta.z);
  // Gives steps shorter than 10 units and at least two samples, so the division by the count minus
  // one is never by zero. A length of 25 gives 4 samples about 8.3 units apart; a length of 0
  // tests the same point twice.
  const int locSamples = 2 + int(std::floor(locLength / 10.0f));
  for (int i = 0; i < locSamples; ++i)
  {
    const float t = float(i) / float(locSamples - 1);
    const float locX = aFrom.x + locDelta.x * t, locY = aFrom.y + locDelta.y * t, locZ = aFrom.z + locDelta.z * t;
    if (GetGroundY(locX, locZ, aWithGetYObjects) > locY)
      return true;
  }
  return false;
}

float ZA3D_WaterGetGroundYObject::GetDistanceToGround(const KC_Vector3f& aStart, const KC_Vector3f& aDirection,
                                                      float aMaxDistance)
{
  // Each step moves three times the direction vector, so a direction of length 1 samples every 3
  // units. The result is the horizontal distance of the first sample under the ground: 0 when the
  // start is already below it, and aMaxDistance when nothing is hit.
  for (int k = 0;; ++k)
  {
    const KC_Vector3f p(aStart.x + 3.0f * float(k) * aDirection.x, aStart.y + 3.0f * float(k) * aDirection.y,
                        aStart.z + 3.0f * float(k) * aDirection.z);
    const float locDistance = std::sqrt((p.x - aStart.x) * (p.x - aStart.x) + (p.z - aStart.z) * (p.z - aStart.z));
    // Written as a negated comparison so that a distance that is not a number also ends the loop.
    // With a level unit direction and a maximum of 10, the samples lie at 0, 3, 6 and 9, and the
    // one at 12 returns 10.
    if (!(locDistance < aMaxDistance))
      return aMaxDistance;
    if (GetGroundY(p.x, p.z, false) > p.y)
      return locDistance;
    // A direction without a horizontal part never gets anywhere.
    if (k > 0 && locDistance == 0.0f)
      return aMaxDistance;
  }
}

void ZA3D_ProgressObject::WaterProgressCallback() {}

void ZA3D_ProgressObject::Reset()
{
  myProgress = 0.0f;
  // Lies below zero by more than the reporting step, so the first Advance calls the callback even
  // when it adds nothing.
  myLastReportedProgress = -0.1f;
  myCancelFlag = false;
}

// Returns true when the work should stop. The callback runs only after more than 0.005 of new
// progress: after a Reset, steps of 0.002 report at 0.002 and next at 0.008.
bool ZA3D_ProgressObject::Advance(float anAmount)
{
  // Capped at 1, so amounts that add up to slightly more than the whole do not overshoot. Once 1
  // has been reported, further calls make no more reports.
  myProgress = std::min(myProgress + anAmount, 1.0f);
  if (myCancelFlag)
    return true;
  if (myProgress - myLastReportedProgress > 0.005f)
  {
    myLastReportedProgress = myProgress;
    WaterProgressCallback();
  }
  // Read again here because the callback may have set it. A cancel made during the report is then
  // returned by this same call.
  return myCancelFlag;
}

// ---- Life --------------------------------------------------------------------------------------

ZA3D_Water::ZA3D_Water()
  : myProgressObject(nullptr), myGroundObject(&myDefaultGroundObject), myTime(0.0f), myDepthTexture(nullptr),
    myNormalHeightTexture(nullptr), myBuffersLostFlag(true), myVertexBuffer(nullptr), myIndexBuffer(nullptr),
    myVertexBufferLow(nullptr), myIndexBufferLow(nullptr), myTextureMemory(0), myVeryLowQualityFlag(false),
    myHighEndFlag(0), myLevelGizmoFlag(false), myGizmoHeight(0.0f)
{
}

// Gives back what the instance holds on the device and its share of the grass wind. The ground and
// progress objects are left alone, since SetGroundYObject only borrows its argument.
ZA3D_Water::~ZA3D_Water()
{
  for (int i = 0; i < myTestVessels.Count(); ++i)
    delete myTestVessels[i];
  myTestVessels.SetCount(0);
  // The variant can only be returned through the default shader, which may already be gone at this
  // point.
  if (myTrailVertexSetup && KR_VertexShader::GetDefaultShader())
    KR_VertexShader::GetDefaultShader()->ReleaseVariant(myTrailVertexSetup);
  ReleaseBuffers();
  ReleaseSurfaces();
  DeleteShaders();
  // The flag pairs this Release with the single AddRef made in Init. An instance whose Init never
  // ran has no share to give back.
  if (myGrassWindFlag)
    ZA3D_GrassWind::Release();
  myGrassWindFlag = false;
  if (myDepthTexture)
    myDepthTexture->Release();
  if (myNormalHeightTexture)
    myNormalHeightTexture->Release();
}

bool ZA3D_Water::CreateFromMapData(const Zek* aWaterData, bool aVeryLowQualityFlag)
{
  return Create(ZekBag::Wrap(aWaterData), aVeryLowQualityFlag);
}

// High-end water needs a renderer, at least eight texture stages and shader version 2. Create asks
// this in addition to the player's quality option, so the option alone cannot switch it on.
bool ZA3D_Water::SupportsHighEnd()
{
  return KR_Render::GetInstance() && MapRenderer::ourDeviceTextureStages >= 8 &&
         MapRenderer::ourDeviceShaderMajorVersion >= 2;
}

bool ZA3D_Water::Create(const KC_Bag& aBag, bool aVeryLowQualityFlag)
{
  KC_ASSERT(ourInstance == nullptr && "dont create me twice (at least not without destoying me in between)");
  // A second call without Destroy leaves the running instance untouched and returns false, also in
  // builds where the assertion does nothing.
  if (ourInstance)
    return false;
  ourInstance = new ZA3D_Water();
  const SY3D_GfxOptions* locGfx = SY3D_World::GetGfxOptions();
  // Both quality flags are set before Init because Init uses them: the low-end normal map and the
  // alpha bytes of the depth image depend on the high-end flag.
  ourInstance->myHighEndFlag = locGfx && locGfx->myWaterQuality > 0 && SupportsHighEnd() ? 1 : 0;
  ourInstance->myVeryLowQualityFlag = aVeryLowQualityFlag;
  return ourInstance->Init(aBag);
}

void ZA3D_Water::Destroy()
{
  KC_ASSERT(ourInstance && "don't destroy me when I am not created");
  delete ourInstance;
  ourInstance = nullptr;
}

void ZA3D_Water::SetGroundYObject(ZA3D_WaterGetGroundYObject* anObject)
{
  // Null goes back to the built-in object, so the pointer can be used without a test. An object
  // passed in stays the caller's and has to live as long as it is set here.
  myGroundObject = anObject ? anObject : &myDefaultGroundObject;
}

// Order matters: settings before the textures and surfaces, programs before the geometry. It
// returns true even when the programs or the mesh are missing, so true does not mean that there is
// water to draw. The buffers are not made here.
bool ZA3D_Water::Init(const KC_Bag& aBag)
{
  KR_RenderLock locLock;
  myGroundObject = &myDefaultGroundObject;
  myProgressObject = nullptr;
  // Old buffers go first, because they were sized for the previous meshes and CreateBuffers
  // expects all four pointers to be null.
  ReleaseBuffers();
  myBuffersLostFlag = true;
  ZA3D_WaterData::ourReCreateWaterMesh = false;
  myLevelGizmoFlag = false;
  myGizmoHeight = 0.0f;
  myTextureMemory = 0;
  // Defaults have to come before ReadWaterData, which may return without writing anything or leave
  // single settings as they are.
  ZA3D_WaterData::SetDefaults();
  ZA3D_WaterData::SetDefaultTextureNames();
  ReadWaterData(aBag);
  myGridVerts.Reinit(128, 128);
  myGridIndices.Reinit(128, 128);
  myMeshVerts.Reinit(1024, 1024);
  myMeshIndices.Reinit(1024, 1024);
  myLowMeshVerts.Reinit(512, 512);
  myLowMeshIndices.Reinit(512, 512);
  // The water samples the grass wind target by name.
  if (!myGrassWindFlag)
    ZA3D_GrassWind::AddRef();
  // Remembers that a reference is held, so a second Init on the same instance does not take
  // another that the destructor would not give back.
  myGrassWindFlag = true;
  CreateDepthTexture();
  CreateSurfaces();
  // Without its main program the water draws nothing: no grid, no mesh.
  if (!CreateShaders() && KR_Render::GetInstance())
    return true;
  BuildGrid(myGridVerts, myGridIndices);
  const KC_String& locMeshFile = D.myTextureNames[ZA3D_WaterData::TEX_MESH_FILE];
  if (locMeshFile.IsEmpty() || !LoadWaterMesh(locMeshFile.GetString()))
  {
    KC_ERROR(locMeshFile.IsEmpty() ? "REZUVID: Water mesh is missing, re-export!"
                                   : "REZUVID: Failed loading water mesh, re-export!");
    // A load that failed halfway could leave some arrays filled. Emptying all four makes
    // CreateBuffers skip both meshes instead of building from partial data.
    ClearMeshes();
    ReleaseBuffers();
  }
  // Checked apart from the load, since a mesh file can load and still hold no low-detail part.
  // After a failed load this message appears as well, because ClearMeshes emptied these arrays
  // too.
  if (myLowMeshVerts.Count() == 0 || myLowMeshIndices.Count() == 0)
    KC_ERROR("REZUVID: Missing lowpoly water mesh in '%s' - click Generate Water Mesh in Environment Settings in "
             "ZAVEd.",
             locMeshFile.GetString());
  // The moods may tint the water and change its highlights.
  if (ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance())
  {
    locMoods->RegisterVariable(ZA3D_MoodVariable("myWater.myRippleSoftener", MOOD_DATATYPE_DECIMAL), true);
    locMoods->RegisterVariable(ZA3D_MoodVariable("myWater.myColorScale", MOOD_DATATYPE_RGB), true);
    locMoods->RegisterVariable(ZA3D_MoodVariable("myWater.mySpecExponent", MOOD_DATATYPE_DECIMAL), true);
    locMoods->RegisterVariable(ZA3D_MoodVariable("myWater.mySunReflectionScale", MOOD_DATATYPE_DECIMAL), true);
  }
  return true;
}

// ---- Textures ----------------------------------------------------------------------------------

void ZA3D_Water::BuildDepthImage(const uint16_t* someHeights, float aLevel, bool aHighEndFlag, uint8_t* anOut)
{
  // Each texel spreads one number over its four bytes, filling the first to 255 before the next
  // begins. The source is read with a row length of 513 samples, whatever the size of the image.
  const int n = DEPTH_SIZE;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
    {
      // In double every step is exact (the level has 24 bits, a sample 16
      // over 9 fractional ones), so the bytes do not depend on the rounding
      // mode the calling thread runs in (the renderer's start switches its
      // thread to truncation).
      const double d = double(aLevel) - double(someHeights[r * 513 + c]) / 512.0;
      // d is the water depth, negative on land, with 512 height steps to a unit. A depth of 0
      // gives 520, stored as 255, 255, 10, 0. The four bytes hold at most 1020, so the usable
      // range runs from 4 units above the water to about 3.85 below it.
      int v = int(d * 130.0 + 520.0);
      // Distance in texels to the nearest image edge. The outermost ring is forced to 1100, which
      // fills all four bytes, and the next three add 800, 400 and 200, so the depth rises in steps
      // towards the edge whatever the ground does.
      const int locRing = std::min(std::min(r, c), std::min(n - 1 - r, n - 1 - c));
      if (locRing == 0)
        v = 1100;
      else if (locRing == 1)
        v += 800;
      else if (locRing == 2)
        v += 400;
      else if (locRing == 3)
        v += 200;
      if (v < 0)
        v = 0;
      uint8_t* p = anOut + 4 * (r * n + c);
      for (int b = 0; b < 4; ++b)
      {
        // Takes at most 255 for this byte and leaves the rest for the next. Whatever remains after
        // the fourth byte is dropped, which is how 1100 ends as four times 255.
        const int locPart = std::min(v, 255);
        p[b] = uint8_t(locPart);
        v -= locPart;
      }
      // The low end gives up the fourth part of the sum and stores an opacity ramp there: 0 up to
      // a depth of 0.1, 135 at 1, and 255 from 1.8 on. It comes from the plain depth, so the
      // raised border does not affect it.
      if (!aHighEndFlag)
        p[3] = uint8_t(std::clamp(int(d * 150.0 - 15.0), 0, 255));
    }
}

// Can be called again after the ground has changed: the old texture is released and a new one is
// made under the same name. Without a renderer the pointer stays null.
void ZA3D_Water::CreateDepthTexture()
{
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  KC_GrowingArray<uint8_t> locPixels(DEPTH_SIZE * DEPTH_SIZE * 4, 1);
  locPixels.SetCount(DEPTH_SIZE * DEPTH_SIZE * 4);
  // Both sides need 513 samples because BuildDepthImage steps through the heights in rows of that
  // length; a smaller map would be read past its end.
  if (locMap && locMap->GetHeightMap() && locMap->GetHeightMapSize().x >= 513 &&
      locMap->GetHeightMapSize().z >= 513)
    BuildDepthImage(locMap->GetHeightMap(), locMap->GetWaterLevel(), myHighEndFlag != 0, &locPixels[0]);
  else
  {
    // Without a map every texel reads as the deep border.
    static uint16_t locFlat[513 * 513];
    // The array is static, so it starts as zeros and its half megabyte stays off the stack.
    BuildDepthImage(locFlat, 0.0f, myHighEndFlag != 0, &locPixels[0]);
  }
  // The memory share counts what Init took: a replacement after an edit
  // takes the place of the first texture, of the same size.
  const bool locFirst = myDepthTexture == nullptr;
  if (myDepthTexture)
    myDepthTexture->Release();
  myDepthTexture = nullptr;
  if (!KR_Render::GetInstance())
    return;
  KR_TexturePixelData locData = {DEPTH_SIZE, DEPTH_SIZE, 32, &locPixels[0], MEMORY_TEXTURE_EXTRA};
  myDepthTexture = KR_Texture::GetTexture("sy_zavwater_depth", KR_Texture::KIND_32BIT, MEMORY_TEXTURE_FLAGS, &locData);
  if (!myDepthTexture)
    KC_ERROR("TECHTEAM: ZA3D_Water: the depth texture could not be made");
  else if (locFirst)
    myTextureMemory += int64_t(DEPTH_SIZE) * DEPTH_SIZE * 4;
}

void ZA3D_Water::CorrectNormalHeightImage(KC_Image& anImage)
{
  // The order has to be reversed before the loop, because the loop's byte positions refer to the
  // reversed pixel. The image must have 32 bits per pixel, as the step of four bytes assumes.
  anImage.ReverseChannelOrder();
  const int locPixelCount = int(anImage.GetWidth() * anImage.GetHeight());
  for (int i = 0; i < locPixelCount; ++i)
  {
    uint8_t* p = anImage.GetData() + 4 * i;
    const uint8_t locOld0 = p[0], locOld1 = p[1];
    // Swaps the first two channels and inverts one of them, which turns the stored direction by a
    // quarter: 10 and 200 become 55 and 10. The other two bytes stay as they are. A second run
    // would turn it again, so an image goes through this once.
    p[0] = uint8_t(255 - locOld1);
    p[1] = locOld0;
  }
}

bool ZA3D_Water::LoadAndCorrectNormalHeightTex(const char* aFileName)
{
  KC_Image* locImage = aFileName && aFileName[0] ? KC_Image::Load(aFileName, 32) : nullptr;
  if (!locImage)
  {
    // A missing file is reported but does not stop the water: a generated 256 by 256 pattern takes
    // its place and goes through the same correction. The product used for it wraps around, which
    // is well defined for unsigned numbers.
    KC_ERROR("REZUVID: Could not load water file %s", aFileName ? aFileName : "");
    locImage = new KC_Image();
    if (!locImage->Init(32, 256, 256))
    {
      delete locImage;
      return false;
    }
    uint32_t* locWords = reinterpret_cast<uint32_t*>(locImage->GetData());
    for (uint32_t i = 0; i < 256u * 256u; ++i)
      locWords[i] = i * 1234567u;
  }
  const int locPixelCount = int(locImage->GetWidth() * locImage->GetHeight());
  CorrectNormalHeightImage(*locImage);
  const bool locFirst = myNormalHeightTexture == nullptr;
  if (myNormalHeightTexture)
    myNormalHeightTexture->Release();
  // Cleared at once so that no released texture is kept when there is no renderer or the new one
  // cannot be made. The return value is then false.
  myNormalHeightTexture = nullptr;
  if (KR_Render::GetInstance())
  {
    KR_TexturePixelData locData = {int(locImage->GetWidth()), int(locImage->GetHeight()), 32, locImage->GetData(),
                                   MEMORY_TEXTURE_EXTRA};
    myNormalHeightTexture =
      KR_Texture::GetTexture("sy_zavwater_normalheight", KR_Texture::KIND_32BIT, MEMORY_TEXTURE_FLAGS, &locData);
    if (myNormalHeightTexture && locFirst)
      myTextureMemory += int64_t(locPixelCount) * 4;
    else
      KC_ERROR("TECHTEAM: ZA3D_Water: the normal-and-height texture could not be made");
  }
  delete locImage;
  return myNormalHeightTexture != nullptr;
}

// ---- Grid and buffers --------------------------------------------------------------------------

void ZA3D_Water::BuildGrid(KC_GrowingArray<ZA3D_WaterVertex>& someVerts, KC_GrowingArray<uint16_t>& someIndices)
{
  // Turns a square grid into a disc around the origin: each square ring of grid points becomes a
  // circle, with the rings dense in the middle and wide apart at the rim. The heights are 0 and
  // the colour is full white.
  someVerts.SetCount(0);
  someIndices.SetCount(0);
  const int n = GRID_SIZE;
  // The curve's value at the centre. Subtracting it and dividing by 1 minus it makes the radius
  // run from exactly 0 to the full half extent.
  const double locBase = std::pow(0.8, 25.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
    {
      const float u = 2.0f * float(j) / float(n - 1) - 1.0f, w = 2.0f * float(i) / float(n - 1) - 1.0f;
      // The larger of the two offsets, so all points of one square ring share a value and
      // therefore a radius. It is 0 at the centre and 1 on the outer edge.
      const float rho = std::max(std::fabs(u), std::fabs(w));
      const KC_Vector3f locDir = locNormalized(u, 0.0f, w);
      // Halfway out, at 0.5, the power is 0.9 to the 25th, about 0.072, which gives a radius of
      // about 171 out of 2500. Half of the rings thus lie within a fourteenth of the distance.
      const float r =
        float((GRID_EXTENT / 2.0) * (std::pow(0.8 + 0.2 * double(rho), 25.0) - locBase) / (1.0 - locBase));
      someVerts.Add(ZA3D_WaterVertex{r * locDir.x, 0.0f, r * locDir.z, 0xFFFFFFFFu});
    }
  for (int i = 0; i < n - 1; ++i)
    for (int j = 0; j < n - 1; ++j)
    {
      // Indices have 16 bits, so GRID_SIZE squared must not exceed 65536. Here a is the cell's
      // first corner and b the one below it in the next row.
      const uint16_t a = uint16_t(n * i + j), b = uint16_t(a + n);
      // Two triangles that share the diagonal from a to b + 1, wound the same way. In a grid 3
      // points wide the first cell gives 0, 4, 1 and 0, 3, 4.
      const uint16_t locCell[6] = {a, uint16_t(b + 1), uint16_t(a + 1), a, b, uint16_t(b + 1)};
      someIndices.Add(locCell, 6);
    }
}

// Does not refill anything itself; it only marks the contents as lost. One flag serves all four
// buffers, so losing one leads FillBuffers to write them all.
bool ZA3D_Water::BuffersLost(KR_VertexBuffer*, void* aUserData)
{
  static_cast<ZA3D_Water*>(aUserData)->myBuffersLostFlag = true;
  return true;
}

bool ZA3D_Water::IndexBuffersLost(KR_IndexBuffer*, void* aUserData)
{
  static_cast<ZA3D_Water*>(aUserData)->myBuffersLostFlag = true;
  return true;
}

// Can be called at any time and repeatedly, since deleting null does nothing. Setting the pointers
// to null matters to CreateBuffers, which asserts on it, and to FillBuffers, which skips null
// pairs.
void ZA3D_Water::ReleaseBuffers()
{
  delete myVertexBuffer;
  delete myIndexBuffer;
  delete myVertexBufferLow;
  delete myIndexBufferLow;
  myVertexBuffer = myVertexBufferLow = nullptr;
  myIndexBuffer = myIndexBufferLow = nullptr;
}

bool ZA3D_Water::CreateBuffers()
{
  // ReleaseBuffers must have run before a second call; otherwise the old buffers would be
  // overwritten here and never deleted.
  KC_ASSERT(myVertexBuffer == 0);
  KC_ASSERT(myIndexBuffer == 0);
  KC_ASSERT(myVertexBufferLow == 0);
  KC_ASSERT(myIndexBufferLow == 0);
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  KR_RenderLock locLock;
  auto locMake = [&](const KC_GrowingArray<ZA3D_WaterVertex>& someVerts, const KC_GrowingArray<uint16_t>& someIndices,
                     KR_VertexBuffer*& aVertexBuffer, KR_IndexBuffer*& anIndexBuffer) {
    // An empty mesh counts as success and leaves its two pointers null. A map without a low-detail
    // mesh can therefore still get its full one.
    if (someVerts.Count() < 1 || someIndices.Count() < 1)
      return true;
    aVertexBuffer = locRender->CreateVertexBuffer(someVerts.Count(), int(sizeof(ZA3D_WaterVertex)), 0, BUFFER_STATIC,
                                                  POOL_DEFAULT);
    anIndexBuffer = locRender->CreateIndexBuffer(someIndices.Count(), BUFFER_STATIC, INDEX_FORMAT_16, POOL_DEFAULT);
    if (!aVertexBuffer || !anIndexBuffer)
    {
      KC_ERROR("TECHTEAM: ZA3D_Water: the water buffers of %d vertices and %d indices cannot be made",
               someVerts.Count(), someIndices.Count());
      return false;
    }
    aVertexBuffer->myReloadCallback = &BuffersLost;
    // The buffers keep a plain pointer to this object, so they must not outlive it. The destructor
    // deletes them through ReleaseBuffers.
    aVertexBuffer->myReloadUserData = this;
    anIndexBuffer->myReloadCallback = &IndexBuffersLost;
    anIndexBuffer->myReloadUserData = this;
    return true;
  };
  // The low-detail pair is not tried once the full one has failed. Either way a failure releases
  // everything, so there is never a half-made pair left over.
  const bool locOk = locMake(myMeshVerts, myMeshIndices, myVertexBuffer, myIndexBuffer) &&
                     locMake(myLowMeshVerts, myLowMeshIndices, myVertexBufferLow, myIndexBufferLow);
  if (!locOk)
    ReleaseBuffers();
  // New buffers have no contents yet, so they start out marked as lost until FillBuffers has run.
  myBuffersLostFlag = true;
  return locOk;
}

// Copies the mesh arrays into the buffers that exist. The arrays must have the same counts as when
// CreateBuffers sized the buffers, so a changed mesh needs new buffers first. A failed lock
// returns false with the lost flag unchanged, which lets the caller try again.
bool ZA3D_Water::FillBuffers()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
    return false;
  KR_RenderLock locLock;
  auto locFill = [&](const KC_GrowingArray<ZA3D_WaterVertex>& someVerts, const KC_GrowingArray<uint16_t>& someIndices,
                     KR_VertexBuffer* aVertexBuffer, KR_IndexBuffer* anIndexBuffer) {
    void* locData = nullptr;
    if (!locRender->LockVertexBuffer(aVertexBuffer, &locData, 0, someVerts.Count(), 0))
      return false;
    memcpy(locData, &someVerts[0], size_t(someVerts.Count()) * sizeof(ZA3D_WaterVertex));
    locRender->UnlockVertexBuffer(aVertexBuffer);
    if (!locRender->LockIndexBuffer(anIndexBuffer, &locData, 0, someIndices.Count()))
      return false;
    memcpy(locData, &someIndices[0], size_t(someIndices.Count()) * sizeof(uint16_t));
    locRender->UnlockIndexBuffer(anIndexBuffer);
    return true;
  };
  // A pair that was not made is skipped, which also keeps the copy from taking the address of the
  // first element of an empty array.
  if (myVertexBuffer && myIndexBuffer && !locFill(myMeshVerts, myMeshIndices, myVertexBuffer, myIndexBuffer))
    return false;
  if (myVertexBufferLow && myIndexBufferLow &&
      !locFill(myLowMeshVerts, myLowMeshIndices, myVertexBufferLow, myIndexBufferLow))
    return false;
  // Cleared only after both meshes are written, so a failure in the second one still leads to a
  // complete refill.
  myBuffersLostFlag = false;
  return true;
}

// Empties both meshes but not the grid. Buffers already made keep their old size, which is why
// Init releases them right after this call.
void ZA3D_Water::ClearMeshes()
{
  myMeshVerts.SetCount(0);
  myMeshIndices.SetCount(0);
  myLowMeshVerts.SetCount(0);
  myLowMeshIndices.SetCount(0);
}
