/*
 * Draws a colour grade with noise, shake and blur over the current view, as one textured quad.
 * Update first picks the frame's look from the custom console values, the mood manager or the base
 * data, then blends in the timed areas near the camera and works out the blur. Render turns that
 * look into three pixel shader vectors through ComputeConstants and draws the quad, so Update has
 * to run before it. Areas are copies of named presets read from a text file. Update does nothing
 * until one of the SetData methods has run, and Render does nothing without the surface made in
 * CreateGraphics. Console commands reach the filter through ourInstance and have to cope with it
 * being null.
 */
#include "za3d_warfilter.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_console.h"
#include "kr_customshader.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "kr_renderstates.h"
#include "kr_surface.h"
#include "kr_surfaceinstance.h"
#include "kr_surfacepass.h"
#include "kr_surfacetexturelist.h"
#include "kr_texture.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"
#include "kr_vertexshader.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_render.h"
#include "velmtype.h"
#include "za3d_moodmanager.h"
#include "zek.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ZA3D_WarFilter* ZA3D_WarFilter::ourInstance = nullptr;
int ZA3D_WarFilter::ourMoodEnable = 1;
int ZA3D_WarFilter::ourCustomEnable = 0;
int ZA3D_WarFilter::ourCustomHighendSelect = 0;
// Index 0 is the console's Lowend group and index 1 its Highend group; ourCustomHighendSelect
// picks the one Update uses. Being static, the values outlive any one filter.
ZA3D_WarFilterData ZA3D_WarFilter::ourCustomData[2] = {};
float ZA3D_WarFilter::ourSmoothUp = 4.0f;
float ZA3D_WarFilter::ourSmoothDown = 2.0f;
// Power by which a blur weakens with its age in seconds: at 5, a blur one second old is divided by
// 2^5 = 32.
float ZA3D_WarFilter::ourBlurFalloffExponent = 5.0f;
// Blur multiplies its time by this, so a request for 2 seconds runs for 3.
float ZA3D_WarFilter::ourInputTimeScale = 1.5f;
// Blur multiplies its intensity by this, so a request of 0.1 is stored as 15.
float ZA3D_WarFilter::ourInputIntensityScale = 150.0f;

namespace
{
  const char* const SURFACE_NAME = "surfaces/game/desaturate.sur";
  static_assert(ZA3D_WarFilter::QUAD_VERTEX_FORMAT == (KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_UV2),
                "the quad's vertex format word: a screen position and two coordinate sets");
  // Four position floats and two pairs of coordinates make 8 * 4 = 32 bytes. The layout below
  // describes the same 32 bytes, and Render passes this size with the vertices, so all three have
  // to change together.
  static_assert(sizeof(ZA3D_WarFilter::QuadVertex) == 32, "a quad vertex is 32 bytes");

  // The quad's program on Direct3D 10: back-buffer pixels (register 0 holds
  // 2 / width and 2 / height) into clip space.
  const uint32_t locEnd = 255;
  const KR_VertexElementEntry locQuadLayout[] = {{0, KR_DXGI_R32G32B32A32_FLOAT, KR_VERTEXUSAGE_POSITION, 0},
                                                 {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 0},
                                                 {0, KR_DXGI_R32G32_FLOAT, KR_VERTEXUSAGE_TEXCOORD, 1},
                                                 {locEnd, 0, 0, 0}};
  // With a width of 800, x = -0.5 becomes 0 * 2 / 800 - 1 = -1 and x = 799.5 becomes 800 * 2 / 800
  // - 1 = 1. The y axis is turned over because pixels count downwards while clip space counts
  // upwards.
  const char* const locQuadSource =
    "HLSL (vs_1_1, main)\n"
    "float4 myPixelToClip : register(c0);\n"
    "struct VSINPUT\n{\n\tfloat4 myPos : POSITION;\n\tfloat2 myUV : TEXCOORD0;\n\tfloat2 myNoiseUV : TEXCOORD1;\n};\n"
    "struct VSOUT\n{\n\tfloat4 oPos : POSITION;\n\tfloat4 oT0 : TEXCOORD0;\n\tfloat4 oT1 : TEXCOORD1;\n};\n"
    "VSOUT main(VSINPUT vsin)\n{\n\tVSOUT o = (VSOUT) 0;\n"
    "\to.oPos = float4((vsin.myPos.x + 0.5) * myPixelToClip.x - 1, 1 - (vsin.myPos.y + 0.5) * myPixelToClip.y, "
    "vsin.myPos.z, 1);\n"
    "\to.oT0 = float4(vsin.myUV, 0, 1);\n\to.oT1 = float4(vsin.myNoiseUV, 0, 1);\n"
    "\treturn o;\n}\n";

  // Longest key or value word of a preset line.
  constexpr int PRESET_WORD = 64;

  // Lets loops treat the look as eight numbered floats. The order is shared with locSuffixes and
  // locDataMembers, and Update's area blend relies on index 0 being the strength. The index is not
  // checked and must be 0 to 7.
  float* locField(ZA3D_WarFilterData& d, int anIndex)
  {
    float* locFields[8] = {&d.myStrength,   &d.mySaturation,  &d.myLevels.myR, &d.myLevels.myG,
                           &d.myLevels.myB, &d.myLevelsLow,   &d.myLevelsHigh, &d.myNoise};
    return locFields[anIndex];
  }
  const char* const locSuffixes[8] = {".Strength", ".Saturation", ".Levels.R", ".Levels.G",
                                      ".Levels.B", ".Levels.Low",  ".Levels.High", ".Noise"};
  const char* const locCommands[] = {"WarFilter.AddArea",       "WarFilter.Shake",          "WarFilter.Blur",
                                     "WarFilter.NumPresets",    "WarFilter.ReloadPresets", "WarFilter.CopyHighToLow",
                                     "WarFilter.Save"};

  // The whole trimmed argument is the preset name, so a name with spaces inside works. The area is
  // placed at the camera position stored by the last Update that got past its data check.
  bool locAddAreaCommand(char* aBuffer)
  {
    if (ZA3D_WarFilter* f = ZA3D_WarFilter::GetInstance())
    {
      KC_String locName(aBuffer);
      locName.TrimLeft();
      locName.TrimRight();
      f->AddArea(f->GetCameraPosition(), locName.GetString());
    }
    return true;
  }
  // Both numbers are required; with fewer, the usage text overwrites the arguments in the same
  // buffer, which must hold 256 characters. Without a filter the command does nothing.
  bool locImpulseCommand(char* aBuffer, bool aShakeFlag)
  {
    float locIntensity = 0.0f, locTime = 0.0f;
    if (sscanf(aBuffer, "%f %f", &locIntensity, &locTime) != 2)
    {
      snprintf(aBuffer, 256, aShakeFlag ? "Usage: WarFilter.Shake <intensity> <time>" : "Usage: WarFilter.Blur <intensity> <time>");
      return true;
    }
    if (ZA3D_WarFilter* f = ZA3D_WarFilter::GetInstance())
      aShakeFlag ? f->Shake(locIntensity, locTime) : f->Blur(locIntensity, locTime);
    return true;
  }
  bool locShakeCommand(char* aBuffer) { return locImpulseCommand(aBuffer, true); }
  bool locBlurCommand(char* aBuffer) { return locImpulseCommand(aBuffer, false); }
  bool locNumPresetsCommand(char* aBuffer)
  {
    const ZA3D_WarFilter* f = ZA3D_WarFilter::GetInstance();
    if (!f)
      return true;
    // The reply buffer is the console's: names that would not fit are left out.
    constexpr size_t locRoom = 1024;
    KC_String locReply("presets: ");
    for (int i = 0; i < f->GetNumPresets(); ++i)
    {
      KC_String locNext(locReply);
      locNext += f->GetPresetName(i);
      locNext += " ";
      // The length must stay below the room to leave a place for the terminating zero. The loop
      // ends at the first name that does not fit, so shorter names after it are left out too.
      if (size_t(locNext.GetLength()) >= locRoom)
        break;
      locReply = locNext;
    }
    snprintf(aBuffer, locRoom, "%s", locReply.GetString());
    return true;
  }
  bool locReloadCommand(char*)
  {
    if (ZA3D_WarFilter* f = ZA3D_WarFilter::GetInstance())
      f->ReloadPresets();
    return true;
  }
  // Works on the static data alone, so it needs no filter instance.
  bool locCopyHighToLowCommand(char* aBuffer)
  {
    ZA3D_WarFilter::ourCustomData[0] = ZA3D_WarFilter::ourCustomData[1];
    snprintf(aBuffer, 256, "Copied highend warfilter to lowend.\n");
    return true;
  }
  bool locSaveCommand(char* aBuffer)
  {
    const char* locFile = "warfilter_tweaks.txt";
    snprintf(aBuffer, 256, "writing warfilter to %s", locFile);
    const ZA3D_WarFilter* f = ZA3D_WarFilter::GetInstance();
    return !f || f->SaveTweaks(locFile);
  }
}

// The neutral look: a strength of 0, levels of 1 that ComputeConstants turns into factors of 2 - 1
// = 1, and a low to high range of 0 to 255 that becomes 0 to 1.
void ZA3D_WarFilterData::SetDefaults()
{
  myStrength = 0.0f;
  mySaturation = 1.0f;
  myLevels = {1.0f, 1.0f, 1.0f};
  myLevelsLow = 0.0f;
  myLevelsHigh = 255.0f;
  myNoise = 0.0f;
}

// The levels stop at 2 so that the 2 - level in ComputeConstants cannot go negative. Low and high
// are each held to 0 to 255 but are not ordered against each other.
void ZA3D_WarFilterData::Clamp()
{
  myStrength = std::clamp(myStrength, 0.0f, 1.0f);
  mySaturation = std::clamp(mySaturation, 0.0f, 2.0f);
  myLevels.myR = std::clamp(myLevels.myR, 0.0f, 2.0f);
  myLevels.myG = std::clamp(myLevels.myG, 0.0f, 2.0f);
  myLevels.myB = std::clamp(myLevels.myB, 0.0f, 2.0f);
  myLevelsLow = std::clamp(myLevelsLow, 0.0f, 255.0f);
  myLevelsHigh = std::clamp(myLevelsHigh, 0.0f, 255.0f);
  myNoise = std::clamp(myNoise, 0.0f, 1.0f);
}

// Moves each field by a share of the remaining distance: a factor of 0.25 takes 1.0 towards 2.0 to
// 1.25, 0 changes nothing and 1 lands on the target. The target is copied because locField needs
// an object it can write to.
void ZA3D_WarFilterData::EaseTowards(const ZA3D_WarFilterData& aTarget, float aFactor)
{
  ZA3D_WarFilterData locTarget = aTarget;
  for (int i = 0; i < 8; ++i)
    *locField(*this, i) += (*locField(locTarget, i) - *locField(*this, i)) * aFactor;
}

// The lifetime of 0 matters: an area whose preset sets none is removed by the first Update that
// reaches it, before it is blended.
ZA3D_WarFilterArea::ZA3D_WarFilterArea()
  : myPosition(0.0f, 0.0f, 0.0f), myRadius(0.0f), mySoundRadius(0.0f), myLifetime(0.0f), myAge(0.0f)
{
  myData.SetDefaults();
  myName[0] = 0;
}

ZA3D_WarFilter::ZA3D_WarFilter()
{
  myBaseData.SetDefaults();
  myCurrentData.SetDefaults();
  ourInstance = this;
}

ZA3D_WarFilter::~ZA3D_WarFilter()
{
  Release();
  RemoveConsoleNames();
  if (ourInstance == this)
    ourInstance = nullptr;
}

// Returns true even when the graphics could not be made. Without a surface IsActive stays false,
// so Render returns at once while areas and the sound level still work.
bool ZA3D_WarFilter::Init(KR_Console* aConsole)
{
  CreateGraphics();
  if (aConsole)
    RegisterConsoleNames(aConsole);
  myEnabledFlag = true;
  return true;
}

void ZA3D_WarFilter::CreateGraphics()
{
  // Releasing first lets this be called again without leaking the earlier objects. Release also
  // clears ourInstance, which is why it is set again right after.
  Release();
  ourInstance = this;
  if (!KR_Render::GetInstance())
    return;
  KR_RenderLock locLock;
  myView = new KR_View(nullptr);
  // Direct3D 10 gets the filter's own quad program; the other render types get a variant of the
  // default vertex shader. At most one of the two pointers is set, and Render chooses its path by
  // which one it is.
  if (KR_Render::ourRenderType == KR_Render::RENDERTYPE_D3D10)
  {
    myQuadProgram = KR_CustomShader::Create();
    // A program that fails to initialise is deleted and nulled, so a non-null myQuadProgram means
    // one that can be used.
    if (!myQuadProgram || !myQuadProgram->Init("WarFilterQuad", locQuadSource, locQuadLayout, 0, false))
    {
      delete myQuadProgram;
      myQuadProgram = nullptr;
    }
    KC_ASSERT_TEXT(myQuadProgram, "myVertexShader");
  }
  else if (KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader())
  {
    KR_VertexShaderSetupData locSetup;
    locSetup.Reset();
    locSetup.myVertexFormat = QUAD_VERTEX_FORMAT;
    locSetup.myNumTextureStages = 2;
    locSetup.myTextureStageGen[0] = 0;
    locSetup.myTextureStageGen[1] = 1;
    myVertexShader = locShader->CreateVariant(locSetup);
    KC_ASSERT_TEXT(myVertexShader, "myVertexShader");
  }
  if (!myVertexShader && !myQuadProgram)
    KC_ERROR("The war filter's quad vertex shader cannot be made; the war filter is not drawn");

  // A data folder without the surface (the editor's bare start) or a front
  // end without the 3D view's copy (post effects off) simply has no war
  // filter; a surface that is there but cannot be made is an error.
  KR_SurfaceTextureList locList;
  locList.SetTextureName("sy_3dview");
  if (!KF_File::FileExists(SURFACE_NAME))
    KC_DEBUG("The war filter's surface %s is missing; the war filter is not drawn", SURFACE_NAME);
  else if (!KR_Texture::FindCached("sy_3dview"))
    KC_DEBUG("There is no 3D view copy sy_3dview (post effects off); the war filter is not drawn");
  else if (!(mySurface = KR_Surface::GetInstanceByName(SURFACE_NAME, 1, &locList)))
    KC_ERROR("The war filter's surface %s cannot be made; the war filter is not drawn", SURFACE_NAME);
  if (mySurface && mySurface->mySurface)
  {
    myBlurPassIndex = mySurface->mySurface->GetPassIndex("BlurDesaturatePass");
    myPlainPassIndex = mySurface->mySurface->GetPassIndex("DesaturatePass");
  }
  // Without pixel shader 2.0 support both pass indices go back to -1, the value Release leaves,
  // even if the surface has the named passes.
  const SY3D_Render* locFront = SY3D_Render::GetInstance();
  if (locFront && locFront->GetHardwareLimits().myPixelShader20Flag == 0)
    myBlurPassIndex = myPlainPassIndex = -1;
}

// Can be called repeatedly, since each pointer is nulled once freed and the render lock is taken
// only when there is something to free. Presets, areas and looks are kept, so CreateGraphics can
// follow without loading them again.
void ZA3D_WarFilter::Release()
{
  if (myView || myVertexShader || myQuadProgram || mySurface)
  {
    KR_RenderLock locLock;
    delete myView;
    myView = nullptr;
    // The variant belongs to the default shader and is handed back to it rather than deleted. If
    // that shader is already gone, the pointer is simply dropped.
    if (myVertexShader && KR_VertexShader::GetDefaultShader())
      KR_VertexShader::GetDefaultShader()->ReleaseVariant(myVertexShader);
    myVertexShader = nullptr;
    delete myQuadProgram;
    myQuadProgram = nullptr;
    delete mySurface;
    mySurface = nullptr;
  }
  myBlurPassIndex = myPlainPassIndex = -1;
  if (ourInstance == this)
    ourInstance = nullptr;
}

// The console is given the addresses of the variables. Those of the Current group and the sound
// level lie inside this object, so RemoveConsoleNames must run before it dies; the destructor sees
// to that.
void ZA3D_WarFilter::RegisterConsoleNames(KR_Console* c)
{
  myConsole = c;
  c->AddIntVariable("WarFilter.Mood.Enable", &ourMoodEnable, 3);
  c->AddIntVariable("WarFilter.Custom.Enable", &ourCustomEnable, 3);
  c->AddIntVariable("WarFilter.Custom.ToggleHighend", &ourCustomHighendSelect, 3);
  static const char* const locGroups[3] = {"WarFilter.Lowend", "WarFilter.Highend", "WarFilter.Current"};
  for (int g = 0; g < 3; ++g)
  {
    // Groups 0 and 1 are the static custom looks and group 2 is this filter's live look. Names are
    // joined from group and suffix, as in WarFilter.Lowend.Levels.R.
    ZA3D_WarFilterData& d = g < 2 ? ourCustomData[g] : myCurrentData;
    for (int i = 0; i < 8; ++i)
      c->AddFloatVariable((KC_String(locGroups[g]) + locSuffixes[i]).GetString(), locField(d, i), 3);
  }
  c->AddFloatVariable("WarFilter.Current.SoundLevel", &mySoundLevel, 3);
  c->AddFloatVariable("WarFilter.SmoothUp", &ourSmoothUp, 3);
  c->AddFloatVariable("WarFilter.SmoothDown", &ourSmoothDown, 3);
  c->AddFloatVariable("WarFilter.BlurFalloffExponent", &ourBlurFalloffExponent, 3);
  c->AddFloatVariable("WarFilter.InputTimeScale", &ourInputTimeScale, 3);
  c->AddFloatVariable("WarFilter.InputIntensityScale", &ourInputIntensityScale, 3);
  c->AddCommand("WarFilter.AddArea", &locAddAreaCommand);
  c->AddCommand("WarFilter.Shake", &locShakeCommand);
  c->AddCommand("WarFilter.Blur", &locBlurCommand);
  c->AddCommand("WarFilter.NumPresets", &locNumPresetsCommand);
  c->AddCommand("WarFilter.ReloadPresets", &locReloadCommand);
  c->AddCommand("WarFilter.CopyHighToLow", &locCopyHighToLowCommand);
  c->AddCommand("WarFilter.Save", &locSaveCommand);
}

void ZA3D_WarFilter::RemoveConsoleNames()
{
  // The current values live in this filter: their names go with it, while
  // the console they were registered in is still the front end's.
  if (!myConsole || SY3D_Console::GetConsole() != myConsole)
    return;
  // Only names bound to members are removed. The other variables are static, and the commands look
  // up the instance on each call, so those can stay registered.
  for (int i = 0; i < 8; ++i)
    myConsole->Remove((KC_String("WarFilter.Current") + locSuffixes[i]).GetString());
  myConsole->Remove("WarFilter.Current.SoundLevel");
  myConsole = nullptr;
}

// Reads sections of the form [name], each followed by lines of a key and a value. The old presets
// are dropped before the file is opened, so a failed load leaves no presets and no default, though
// the file name is still remembered.
bool ZA3D_WarFilter::LoadPresets(const char* aFileName)
{
  myPresetsFile = aFileName ? aFileName : "";
  myPresets.RemoveAll();
  myDefaultPreset = -1;
  KF_File locFile;
  if (!aFileName || !aFileName[0] || !locFile.Open(aFileName, KF_File::OPEN_READ))
  {
    KC_ERROR("The war filter presets file %s could not be opened", aFileName ? aFileName : "<null>");
    return false;
  }
  KC_String locLine;
  auto locIsSection = [](const KC_String& aLine) {
    const int n = aLine.GetLength();
    return n >= 2 && aLine.GetString()[0] == '[' && aLine.GetString()[n - 1] == ']';
  };
  bool locHaveLine = locFile.ReadLine(locLine);
  // The inner loop below stops on the next section's header and leaves it in locLine, so this loop
  // must not read a new line after a section or it would skip that header. Lines before the first
  // section are ignored.
  while (locHaveLine)
  {
    locLine.TrimLeft();
    locLine.TrimRight();
    if (!locIsSection(locLine))
    {
      locHaveLine = locFile.ReadLine(locLine);
      continue;
    }
    // The text between the brackets.
    const KC_String locSectionName(std::string(locLine.GetString() + 1, size_t(locLine.GetLength() - 2)).c_str());
    // The first section of a name wins, compared without regard to case. A duplicate's lines are
    // still read, to get to the next header, but their values are skipped.
    const bool locDuplicate = FindPreset(locSectionName.GetString()) != nullptr;
    if (locDuplicate)
      KC_DEBUG("War filter preset already added: %s", locSectionName.GetString());
    ZA3D_WarFilterArea locArea;
    while ((locHaveLine = locFile.ReadLine(locLine)))
    {
      KC_String locTrimmed(locLine);
      locTrimmed.TrimLeft();
      locTrimmed.TrimRight();
      if (locIsSection(locTrimmed))
      {
        locLine = locTrimmed;
        break;
      }
      if (locDuplicate)
        continue;
      char locKey[PRESET_WORD] = "", locValue[PRESET_WORD] = "";
      static_assert(PRESET_WORD == 64, "the scan widths below are PRESET_WORD - 1");
      // The width of 63 leaves one byte of the 64 for the terminating zero. Blank lines and lines
      // with a single word are skipped, and words after the second are ignored.
      if (sscanf(locLine.GetString(), "%63s %63s", locKey, locValue) != 2)
        continue;
      const float v = float(atof(locValue));
      ZA3D_WarFilterData& d = locArea.myData;
      // Keys are applied in file order, so a levels line sets all three channels and a later
      // levels_r changes only red; the other way round, levels would overwrite it. Unknown keys
      // are ignored, and a value that is not a number reads as 0.
      if (KC_StrCmpNoCase(locKey, "strength") == 0)
        d.myStrength = v;
      else if (KC_StrCmpNoCase(locKey, "saturation") == 0)
        d.mySaturation = v;
      else if (KC_StrCmpNoCase(locKey, "levels") == 0)
        d.myLevels = {v, v, v};
      else if (KC_StrCmpNoCase(locKey, "levels_r") == 0)
        d.myLevels.myR = v;
      else if (KC_StrCmpNoCase(locKey, "levels_g") == 0)
        d.myLevels.myG = v;
      else if (KC_StrCmpNoCase(locKey, "levels_b") == 0)
        d.myLevels.myB = v;
      else if (KC_StrCmpNoCase(locKey, "levels_low") == 0)
        d.myLevelsLow = v;
      else if (KC_StrCmpNoCase(locKey, "levels_high") == 0)
        d.myLevelsHigh = v;
      else if (KC_StrCmpNoCase(locKey, "noise") == 0)
        d.myNoise = v;
      else if (KC_StrCmpNoCase(locKey, "radius") == 0)
      {
        // The radius also serves as the sound radius while that is below 1. A lone radius of 500
        // gives 500 for both, while a soundradius of 300 is kept whether it comes before or after.
        locArea.myRadius = v;
        if (locArea.mySoundRadius < 1.0f)
          locArea.mySoundRadius = v;
      }
      else if (KC_StrCmpNoCase(locKey, "soundradius") == 0)
        locArea.mySoundRadius = v;
      else if (KC_StrCmpNoCase(locKey, "lifetime") == 0)
        locArea.myLifetime = v;
    }
    if (!locDuplicate)
    {
      snprintf(locArea.myName, sizeof(locArea.myName), "%s", locSectionName.GetString());
      myPresets.Add(locArea);
    }
  }
  // The default is the first preset named WAR in any case; without one it stays -1.
  for (int i = 0; i < myPresets.Count(); ++i)
    if (KC_StrCmpNoCase(myPresets[i].myName, "WAR") == 0)
    {
      myDefaultPreset = i;
      break;
    }
  return true;
}

// Returns a pointer into the preset list, so it must not be kept across a LoadPresets or Reset. A
// null name finds nothing.
const ZA3D_WarFilterArea* ZA3D_WarFilter::FindPreset(const char* aName) const
{
  for (int i = 0; aName && i < myPresets.Count(); ++i)
    if (KC_StrCmpNoCase(myPresets[i].myName, aName) == 0)
      return &myPresets[i];
  return nullptr;
}

const char* ZA3D_WarFilter::GetPresetName(int anIndex) const
{
  return anIndex >= 0 && anIndex < myPresets.Count() ? myPresets[anIndex].myName : "";
}

bool ZA3D_WarFilter::AddArea(const KC_Vector3f& aPosition, const char* aPresetName)
{
  const ZA3D_WarFilterArea* locPreset = FindPreset(aPresetName);
  if (!locPreset)
  {
    KC_DEBUG("Couldn't find war filter preset %s.", aPresetName ? aPresetName : "");
    return false;
  }
  // The area is a copy, so loading other presets later does not disturb areas already running.
  ZA3D_WarFilterArea locArea = *locPreset;
  locArea.myPosition = aPosition;
  locArea.myAge = 0.0f;
  return myAreas.Add(locArea);
}

namespace
{
  // The members of the map's war filter data, in the order of the fields.
  const char* const locDataMembers[8] = {"myStrength",  "mySaturation", "myLevels.myR",  "myLevels.myG",
                                         "myLevels.myB", "myLevelsLow",  "myLevelsHigh", "myNoise"};
}

// A null node leaves the look as it was but still marks the data as set, which lets Update start
// working.
void ZA3D_WarFilter::SetData(const Zek* aNode)
{
  if (aNode)
  {
    // A value the map leaves out keeps the look's default: the compiled map
    // holds only the values written, and a missing saturation or level read
    // as 0 would darken every area's look.
    ZA3D_WarFilterData locDefaults;
    locDefaults.SetDefaults();
    for (int i = 0; i < 8; ++i)
      *locField(myBaseData, i) = aNode->GetMember(locDataMembers[i], 2)
                                   ? aNode->GetMemberValueFloat(locDataMembers[i], 2)
                                   : *locField(locDefaults, i);
    // The live look jumps to the new base; otherwise Update could ease in slowly from the previous
    // look.
    myCurrentData = myBaseData;
  }
  myDataSet = true;
}

void ZA3D_WarFilter::SetDataFromVelm(VelmType* anInstance)
{
  if (anInstance)
  {
    // As from the map's data: a value the look's type leaves out keeps the
    // default.
    ZA3D_WarFilterData locDefaults;
    locDefaults.SetDefaults();
    for (int i = 0; i < 8; ++i)
    {
      VelmType* locMember = anInstance->FindMember(locDataMembers[i]);
      *locField(myBaseData, i) = locMember ? locMember->GetValueFloat() : *locField(locDefaults, i);
    }
    myCurrentData = myBaseData;
  }
  myDataSet = true;
}

// The values are taken unclamped; ComputeConstants clamps the live look before it is used for
// drawing.
void ZA3D_WarFilter::SetData(const ZA3D_WarFilterData& someData)
{
  myBaseData = someData;
  myCurrentData = someData;
  myDataSet = true;
}

// With no settings node the present values stay. With one, all three are overwritten, and they are
// static, so every filter is affected.
void ZA3D_WarFilter::ReadBlurTweaks(const Zek* aRoot)
{
  const Zek* locNode = aRoot ? aRoot->GetMember("TweakParameters.myWarfilterBlurSettings", 0) : nullptr;
  if (!locNode)
    return;
  ourBlurFalloffExponent = locNode->GetMemberValueFloat("myBlurExponent", 0);
  ourInputTimeScale = locNode->GetMemberValueFloat("myBlurTimeScale", 0);
  ourInputIntensityScale = locNode->GetMemberValueFloat("myBlurIntensityScale", 0);
}

void ZA3D_WarFilter::Update(const KC_Vector3f& aCameraPosition)
{
  if (!myDataSet)
    return;
  // After a long frame, areas age by at most 0.49 seconds and the easing below covers at most 49
  // percent of the distance, so a hitch cannot make the look jump or overshoot.
  const float k = std::min(KI_Time::ourElapsedTime, 0.49f);
  myCameraPosition = aCameraPosition;

  const ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (ourCustomEnable != 0)
  {
    // The console can set any integer here, and it is used as an index into the two custom looks
    // on the next line.
    ourCustomHighendSelect = std::clamp(ourCustomHighendSelect, 0, 1);
    myCurrentData = ourCustomData[ourCustomHighendSelect];
  }
  else if (ourMoodEnable != 0 && locMoods)
  {
    // Each value falls back to the base look when handed to the mood manager as its default. The
    // live look is rewritten in full every frame here, whereas the last branch only eases it, so
    // there an area's tint fades back to the base gradually.
    ZA3D_WarFilterData& c = myCurrentData;
    const ZA3D_WarFilterData& b = myBaseData;
    c.myStrength = locMoods->GetDecimal("myWarFilter.myStrength", b.myStrength);
    c.mySaturation = locMoods->GetDecimal("myWarFilter.mySaturation", b.mySaturation);
    c.myNoise = locMoods->GetDecimal("myWarFilter.myNoise", b.myNoise);
    c.myLevelsHigh = locMoods->GetDecimal("myWarFilter.myLevels.High", b.myLevelsHigh);
    c.myLevelsLow = locMoods->GetDecimal("myWarFilter.myLevels.Low", b.myLevelsLow);
    const KC_Vector3f locLevels =
      locMoods->GetRGB("myWarFilter.myLevels", KC_Vector3f(b.myLevels.myR, b.myLevels.myG, b.myLevels.myB));
    c.myLevels = {locLevels.x, locLevels.y, locLevels.z};
  }
  else
    myCurrentData.EaseTowards(myBaseData, k);

  mySoundLevel = 0.0f;
  // Custom mode leaves the areas alone: they neither tint the look nor age, and the sound level
  // stays 0. Otherwise the list is walked backwards so that removing an entry does not disturb the
  // indices still to be visited.
  if (ourCustomEnable == 0)
    for (int i = myAreas.Count() - 1; i >= 0; --i)
    {
      ZA3D_WarFilterArea& a = myAreas[i];
      // Every area ages, also one too small to be seen, so none piles up;
      // a lifetime of 0 lasts no frame.
      a.myAge += k;
      if (a.myAge > a.myLifetime || a.myLifetime <= 0.0f)
      {
        myAreas.RemoveAtIndex(i);
        continue;
      }
      // Skips the division by a radius near 0, and with it the area's sound, even if its sound
      // radius is large.
      if (a.myRadius < 0.001f)
        continue;
      // Falls off with the squared distance: 1 at the centre, 1 - 0.25 = 0.75 at half the radius,
      // 0 at the edge and negative beyond it. Working with squares needs no root.
      const float d2 = (a.myPosition - aCameraPosition).Length2();
      const float f = 1.0f - d2 / (a.myRadius * a.myRadius);
      const float locAgeShare = a.myAge / a.myLifetime;
      // Fades slowly at first and faster towards the end: an area at 2 of its 4 seconds still has
      // 1 - 0.5 * 0.5 = 0.75.
      const float locFade = 1.0f - locAgeShare * locAgeShare;
      if (f > 0.0f)
      {
        // A preset strength of 0.8 at half the radius and half the lifetime gives w = 0.8 * 0.75 *
        // 0.75 = 0.45. The live strength is pulled towards 1, not towards the preset's strength,
        // which is already part of w. The loop starts at 1 to leave it out; a saturation of 1
        // blended with 0.5 becomes 0.225 + 0.55 = 0.775.
        const float w = a.myData.myStrength * f * locFade;
        ZA3D_WarFilterData& c = myCurrentData;
        c.myStrength = (1.0f - w) * c.myStrength + w;
        for (int j = 1; j < 8; ++j)
          *locField(c, j) = *locField(a.myData, j) * w + *locField(c, j) * (1.0f - w);
      }
      if (a.mySoundRadius > 0.0f)
      {
        // Sound has its own radius, so an area can be heard beyond the reach of its tint.
        // Overlapping areas add up, capped at 1.
        const float s = 1.0f - d2 / (a.mySoundRadius * a.mySoundRadius);
        if (s > 0.0f)
          mySoundLevel = std::min(1.0f, mySoundLevel + a.myData.myStrength * s * locFade);
      }
    }
  // Scaling before squaring quietens weak levels yet reaches full early: 0.4 becomes 0.5 * 0.5 =
  // 0.25, and 0.8 already gives 1.
  mySoundLevel = std::min(1.0f, (1.25f * mySoundLevel) * (1.25f * mySoundLevel));

  myBlurAmount = 0.0f;
  myBlurFade = 0.0f;
  const float e = KI_Time::ourCurrentTime - myBlurStart;
  if (e < myBlurDuration)
  {
    // The power falloff is multiplied by a linear fade, so the blur ends at exactly 0. With
    // intensity 15, duration 3 and exponent 5, after 1 second this is 15 / 32 = 0.469, times a
    // fade of 2/3 = 0.31.
    const float i = myBlurIntensity / std::pow(e + 1.0f, ourBlurFalloffExponent);
    if (myBlurDuration > 0.0f)
      myBlurFade = (myBlurDuration - e) / myBlurDuration;
    myBlurAmount = i * myBlurFade;
  }
}

// A running shake or blur is enough to draw even when the look's strength is 0.
bool ZA3D_WarFilter::IsActive() const
{
  const float locNow = KI_Time::ourCurrentTime;
  const bool locShake = locNow - myShakeStart < myShakeDuration;
  const bool locBlur = locNow - myBlurStart < myBlurDuration;
  return myEnabledFlag && mySurface && (myCurrentData.myStrength >= 0.0001f || locShake || locBlur);
}

// Fills the three vectors the pass reads: channel factors with strength, then low, high,
// saturation and noise, then the blur offset. The arguments are the size of one texel, so the blur
// amount counts in texels.
void ZA3D_WarFilter::ComputeConstants(float aDu, float aDv)
{
  // Clamps the live look in place, because presets, moods and console values may have pushed it
  // out of range.
  myCurrentData.Clamp();
  const ZA3D_WarFilterData& c = myCurrentData;
  const bool locShake = KI_Time::ourCurrentTime - myShakeStart < myShakeDuration;
  auto locSet = [&](int aVector, float a, float b, float d, float e) {
    myConstants[aVector][0] = a, myConstants[aVector][1] = b, myConstants[aVector][2] = d, myConstants[aVector][3] = e;
  };
  // A shake stronger than the look replaces it with a fixed grey, noisy one whose strength jumps
  // at random each frame. With strength 0.1 and intensity 0.3 it lies between 0.1 and 0.7. A
  // weaker shake only adds random noise to the normal look.
  if (locShake && myShakeIntensity > c.myStrength)
  {
    const float locValue = std::min(1.0f, c.myStrength + KC_Misc::RandomFloat01() * std::min(1.0f, 2.0f * myShakeIntensity));
    locSet(0, 1.0f, 1.0f, 1.0f, locValue);
    locSet(1, 0.2f, 0.8f, 0.0f, 1.0f);
  }
  else
  {
    float locNoise = c.myNoise;
    if (locShake)
      locNoise = std::min(1.0f, c.myNoise + KC_Misc::RandomFloat01() * std::min(1.0f, 2.0f * myShakeIntensity));
    // A level above 1 gives a factor below 1: red at 1.2 becomes 0.8. Low and high are scaled from
    // 0 to 255 down to 0 to 1, so 51 and 204 become 0.2 and 0.8.
    locSet(0, 2.0f - c.myLevels.myR, 2.0f - c.myLevels.myG, 2.0f - c.myLevels.myB, c.myStrength);
    locSet(1, c.myLevelsLow / 255.0f, c.myLevelsHigh / 255.0f, c.mySaturation, locNoise);
  }
  locSet(2, aDu * myBlurAmount, aDv * myBlurAmount, 0.0f, 0.0f);
  // While a blur runs the strength is forced to full, whatever the look or shake asked for, and
  // Render picks the blur pass by this flag.
  myBlurPassUsed = myBlurAmount > 0.0f;
  if (myBlurPassUsed)
    myConstants[0][3] = 1.0f;

  // The noise texture moves and flips at random every frame.
  const float r1 = KC_Misc::RandomFloat01(), r2 = KC_Misc::RandomFloat01();
  const int q = KC_Rand() % 4;
  // The far corner is 4 units to one side or the other of the near one: with r1 = 0.25 the near
  // edge is at 2 and the far edge at 6 or -2. The value q = 0 flips nothing, 1 flips v, 2 flips u
  // and 3 flips both.
  const float nu = (q == 0 || q == 1) ? 8.0f * (r1 + 0.5f) : 8.0f * (r1 - 0.5f);
  const float nv = (q == 0 || q == 2) ? 8.0f * (r2 + 0.5f) : 8.0f * (r2 - 0.5f);
  // Ordered top left, top right, bottom left, bottom right, as in Render's vertex loop.
  const float locCorners[4][2] = {{8.0f * r1, 8.0f * r2}, {nu, 8.0f * r2}, {8.0f * r1, nv}, {nu, nv}};
  memcpy(myNoiseCoordinates, locCorners, sizeof(locCorners));
}

// Draws inside the current view's rectangle and afterwards puts back the projection and the view
// it found. Without a current view it covers the whole back buffer.
void ZA3D_WarFilter::Render()
{
  KR_Render* locRender = KR_Render::GetInstance();
  if (!IsActive() || !locRender || !myView)
    return;
  // The current view's rectangle as fractions of the back buffer.
  KR_View* locMainView = KR_View::ourCurrentView;
  const int W = locRender->GetSettings().myWidth, H = locRender->GetSettings().myHeight;
  if (W <= 0 || H <= 0)
    return;
  float fx = 0.0f, fy = 0.0f, fw = 1.0f, fh = 1.0f;
  if (locMainView)
  {
    const KR_Camera& c = locMainView->myCamera;
    fx = float(c.myViewportX) / float(W);
    fy = float(c.myViewportY) / float(H);
    fw = float(c.myViewportWidth) / float(W);
    fh = float(c.myViewportHeight) / float(H);
  }
  // The rectangle in pixels is the viewport's own: a fraction multiplied
  // back and truncated loses a pixel where the fraction is not exact (a
  // view 4 pixels down a screen 48 high came back at 3).
  int x0 = 0, y0 = 0, w = W, h = H;
  if (locMainView)
  {
    const KR_Camera& c = locMainView->myCamera;
    x0 = c.myViewportX, y0 = c.myViewportY, w = c.myViewportWidth, h = c.myViewportHeight;
  }

  KR_RenderStates s;
  s.SetDefaults();
  s.myCullMode = KR_RenderStates::CULL_NONE;
  s.myDepthTest = false;
  s.myDepthWrite = false;
  s.myStencilEnable = false;
  s.myColorWriteMask = 7;
  s.mySamplerAddressing[0] = 0;
  // The noise coordinates run well outside 0 to 1, so that texture has to repeat.
  s.mySamplerAddressing[1] = KR_RenderStates::WRAP_U | KR_RenderStates::WRAP_V | KR_RenderStates::WRAP_W;
  s.myBlending = true;
  // The pixel shader's alpha decides how much of the filtered picture covers what is already in
  // the target.
  s.mySourceBlend = KR_SurfacePass::BLEND_SRCALPHA;
  s.myDestinationBlend = KR_SurfacePass::BLEND_INVSRCALPHA;
  locRender->ApplyRenderStates(s, 0xFFFFFFFFu);

  // Kept because this pass works in a view of its own; the pointer is restored at the end for
  // whatever is drawn next.
  const KC_Matrix44* locSavedProjection = KR_VertexShader::ourCurrentProjection;
  KR_VertexShader* locShader = KR_VertexShader::GetDefaultShader();
  if (!myQuadProgram && locShader && myVertexShader)
  {
    locShader->SelectVariant(myVertexShader);
    // Clears the bones, transform and object of the last thing drawn, since the quad is already in
    // screen pixels.
    KR_VertexShader::ourNumBones = 0;
    KR_VertexShader::ourCurrentTransform = nullptr;
    KR_VertexShader::ourCurrentObject = nullptr;
    locShader->Prepare(nullptr);
  }

  // The view spans the whole back buffer even when the main view is smaller, because the quad's
  // corners are back-buffer pixels.
  myView->myCamera.SetViewport(0, 0, W, H, -1.0f);
  myView->BeginFrame(false, 0);
  myView->MakeCurrent();

  // One texel of the 3D view's copy the pass reads.
  const KR_Texture* locScreen = mySurface->GetFirstTexture(0);
  // Without a texture, or with one of no size, the step is 0: the blur offset vanishes instead of
  // dividing by zero.
  const float du = locScreen && locScreen->GetAllocatedWidth() > 0 ? 1.0f / float(locScreen->GetAllocatedWidth()) : 0.0f;
  const float dv = locScreen && locScreen->GetAllocatedHeight() > 0 ? 1.0f / float(locScreen->GetAllocatedHeight()) : 0.0f;
  // Must come before the vectors are sent below, and it also sets the flag that chooses the pass.
  ComputeConstants(du, dv);

  // The pass hands the three vectors to its pixel shader when it is
  // selected; its own blend is replaced by the filter's after it.
  for (int i = 0; i < 3; ++i)
    locRender->SetPixelShaderParam(i, myConstants[i][0], myConstants[i][1], myConstants[i][2], myConstants[i][3]);
  locRender->SetSurface(mySurface, 0xFFFFFFFFu, -1.0f, myBlurPassUsed ? myBlurPassIndex : myPlainPassIndex);
  locRender->ApplyRenderStates(s, KR_RenderStates::GROUP_BLEND | KR_RenderStates::GROUP_COLORWRITE);

  QuadVertex q[4];
  for (int k = 0; k < 4; ++k)
  {
    // Bit 0 of k selects the right side and bit 1 the bottom, which gives the zigzag order a
    // triangle strip needs.
    const bool locRight = (k & 1) != 0, locBottom = (k & 2) != 0;
    // Shifted by half a pixel because Direct3D 9 puts pixel centres at whole coordinates, so
    // texels and pixels line up. The Direct3D 10 quad program adds the half back.
    q[k].myPosition[0] = float(locRight ? x0 + w : x0) - 0.5f;
    q[k].myPosition[1] = float(locBottom ? y0 + h : y0) - 0.5f;
    q[k].myPosition[2] = 0.5f;
    q[k].myPosition[3] = 1.0f;
    q[k].myScreenUV[0] = locRight ? fx + fw : fx;
    q[k].myScreenUV[1] = locBottom ? fy + fh : fy;
    q[k].myNoiseUV[0] = myNoiseCoordinates[k][0];
    q[k].myNoiseUV[1] = myNoiseCoordinates[k][1];
  }
  if (myQuadProgram)
  {
    const float locPixelToClip[4] = {2.0f / float(W), 2.0f / float(H), 0.0f, 0.0f};
    myQuadProgram->Activate();
    myQuadProgram->SetConstants(0, 1, locPixelToClip);
  }
  // If there is no vertex program or the buffer takes no vertices, only the draw is skipped; the
  // clean-up below still runs.
  if ((myQuadProgram || myVertexShader) && locRender->FillDynamicVertexBuffer(q, 4, int(sizeof(QuadVertex)), nullptr))
    locRender->DrawDynamicVertexBuffer(KR_DRAWTYPES_TRIANGLESTRIP, 4);
  if (myQuadProgram)
    myQuadProgram->Deactivate();
  myView->EndFrame(false);
  KR_VertexShader::ourCurrentProjection = locSavedProjection;
  // The passes after this one (the bloom) work in the main view.
  if (locMainView)
    locMainView->MakeCurrent();
  // Counts the calls that got past the early returns, even where no quad was drawn.
  ++myRenderCount;
}

// A new shake replaces the running one even if it is weaker, unlike Blur.
void ZA3D_WarFilter::Shake(float anIntensity, float aTime)
{
  myShakeStart = KI_Time::ourCurrentTime;
  myShakeDuration = aTime;
  myShakeIntensity = anIntensity;
}

void ZA3D_WarFilter::Blur(float anIntensity, float aTime)
{
  // A new blur must beat what is left of the running one, going by the linear fade from the last
  // Update. With a stored intensity of 15 half faded, 7.5 is left: a request of 0.04 scales to 6
  // and is ignored, while 0.1 scales to 15 and takes over.
  if (ourInputIntensityScale * anIntensity <= myBlurFade * myBlurIntensity)
    return;
  myBlurStart = KI_Time::ourCurrentTime;
  myBlurDuration = ourInputTimeScale * aTime;
  myBlurIntensity = ourInputIntensityScale * anIntensity;
}

bool ZA3D_WarFilter::RollChance(float aProbability)
{
  return KC_Misc::RandomFloat01() < aProbability;
}

// Stops everything temporary but keeps the base look, the live look and the presets.
void ZA3D_WarFilter::ClearEffects()
{
  myAreas.RemoveAll();
  mySoundLevel = 0.0f;
  // A start far in the past with a duration of 0 makes the elapsed time tests in IsActive and
  // Update fail at once.
  myShakeStart = myBlurStart = -100.0f;
  myShakeDuration = myBlurDuration = 0.0f;
  myShakeIntensity = myBlurIntensity = 0.0f;
  myBlurAmount = myBlurFade = 0.0f;
}

// Also forgets the presets and the looks, so LoadPresets and one of the SetData methods must run
// again before the filter does anything useful. Graphics and console names are left in place.
void ZA3D_WarFilter::Reset()
{
  ClearEffects();
  myPresets.RemoveAll();
  myPresetsFile = "";
  myDefaultPreset = -1;
  myCameraPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
  myEnabledFlag = true;
  myBaseData.SetDefaults();
  myCurrentData.SetDefaults();
  myDataSet = false;
}

// Writes the two static custom looks, not the live one, with the member names nested as blocks.
bool ZA3D_WarFilter::SaveTweaks(const char* aFileName) const
{
  FILE* f = fopen(aFileName, "w");
  if (!f)
  {
    KC_ERROR("The war filter tweaks could not be written to %s", aFileName);
    return false;
  }
  auto locBlock = [&](const char* aName, const ZA3D_WarFilterData& d) {
    fprintf(f, "\t%s\n\t{\n", aName);
    fprintf(f, "\t\tmyStrength %.4f\n\t\tmySaturation %.4f\n\n", d.myStrength, d.mySaturation);
    fprintf(f, "\t\tmyLevels\n\t\t{\n\t\t\tmyR %.4f\n\t\t\tmyG %.4f\n\t\t\tmyB %.4f\n\t\t}\n\n", d.myLevels.myR,
            d.myLevels.myG, d.myLevels.myB);
    fprintf(f, "\t\tmyLevelsHigh %.4f\n\t\tmyLevelsLow %.4f\n\t\tmyNoise %.4f\n\t}\n", d.myLevelsHigh, d.myLevelsLow,
            d.myNoise);
  };
  locBlock("myHighendPostEffectData", ourCustomData[1]);
  locBlock("myLowendPostEffectData", ourCustomData[0]);
  fprintf(f, "\n");
  // The error flag must be read before the stream is closed. Closing can fail too, as it writes
  // out what is still buffered, so both results count; fclose stands first so that the file is
  // closed even after a failed write.
  const bool locWritten = !ferror(f);
  return fclose(f) == 0 && locWritten;
}

// The names and types must match what Update asks the mood manager for. Without a manager nothing
// is registered, and Update then eases towards the base look.
void ZA3D_WarFilter::RegisterMoodVariables()
{
  ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  if (!locMoods)
    return;
  struct Variable
  {
    const char* myName;
    MOOD_DATATYPE myType;
  };
  static const Variable locVariables[] = {
    {"myWarFilter.myStrength", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.mySaturation", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.myNoise", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.myLevels", MOOD_DATATYPE_RGB},
    {"myWarFilter.myLevels.Low", MOOD_DATATYPE_DECIMAL},
    {"myWarFilter.myLevels.High", MOOD_DATATYPE_DECIMAL},
  };
  for (const Variable& v : locVariables)
    locMoods->RegisterVariable(ZA3D_MoodVariable(v.myName, v.myType), true);
}
