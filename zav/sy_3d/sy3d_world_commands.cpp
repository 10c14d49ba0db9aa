/*
 * Carries out console commands that dump tuning values, print statistics, flip debug switches,
 * report on props, draw prop masks and spawn models. A handler gets its arguments in a text buffer
 * and writes its reply into the same buffer, so parsing has to come before the reply. The prop
 * dump takes two steps: the command stores its flags and raises a request on the world, and
 * DoPropDump later collects the objects and writes the files. Both mask commands run through one
 * template, and the spawn code shares the cursor position and the list of spawned reps.
 */
#include "sy3d_worldcommands.h"

#include "kc_datetime.h"
#include "kc_debug.h"
#include "kc_growingarray.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_camera.h"
#include "kr_console.h"
#include "kr_mainobject.h"
#include "kr_mesh.h"
#include "kr_render.h"
#include "kr_view.h"
#include "sy3d_console.h"
#include "sy3d_projection.h"
#include "sy3d_render.h"
#include "sy3d_rep.h"
#include "sy3d_world.h"
#include "sy3d_worldparse.h"
#include "sy3d_worldpasses.h"
#include "sy3d_worldvariables.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "kr_templateobject.h"
#include "sy3d_worldcell.h"
#include "za3d_bloom.h"
#include "za3d_grass.h"
#include "za3d_maskrenderer.h"
#include "za3d_maskrenderergpu.h"
#include "za3d_postfx.h"
#include "za3d_propdump.h"
#include "za3d_speedtreeforest.h"
#include "za3d_fowmanager.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
  typedef SY3D_WorldVariables V;
  // The replies are cut to this length, so the buffer given to a handler must be at least this
  // large.
  const int locReplySize = KR_Console::BUFFER_SIZE;

  // Written by SetCursorPosition and read by GetCursorWorldPoint; until the first call it holds
  // 0.5 for both coordinates.
  float locCursor[2] = {0.5f, 0.5f};
  KC_GrowingArray<SY3D_Rep*>& locSpawned()
  {
    // A static inside the function is built on first use, so the list does not depend on the order
    // in which global objects are constructed.
    static KC_GrowingArray<SY3D_Rep*> ourSpawned(1, 10, true);
    return ourSpawned;
  }

  bool locIsEmpty(const char* aText)
  {
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // characters above 127. A null text counts as empty.
    while (aText && *aText && isspace((unsigned char)*aText))
      ++aText;
    return !aText || !*aText;
  }

  bool locContainsNoCase(const char* aText, const char* aWord)
  {
    // Finds the word anywhere in the text, even inside a longer word.
    return KC_StrFindNoCase(aText, aWord) != nullptr;
  }

  // One dump line: two tabs, the name, a blank and four decimals; CR LF.
  void locDumpLine(FILE* aFile, const char* aName, float aValue)
  {
    fprintf(aFile, "\t\t%s %.4f\r\n", aName, double(aValue));
  }

  // Gives null quietly when there is no console, and with an error when the file cannot be
  // created. Any file it returns has to go through locCloseDump.
  FILE* locOpenDump(const char* aFileName, const char* aWhat)
  {
    if (!SY3D_Console::Exists())
      return nullptr;
    SY3D_Console::Printf("Dumping %s data to %s", aWhat, aFileName);
    // Binary mode keeps the CR LF that the dumps write themselves from being translated again.
    FILE* locFile = fopen(aFileName, "wb");
    if (!locFile)
      KC_ERROR("Could not create the %s dump %s", aWhat, aFileName);
    return locFile;
  }

  bool locCloseDump(FILE* aFile, const char* aFileName)
  {
    // Written data may still sit in the buffer, so a full disk can show up only here. Flushing
    // first catches that along with any earlier write error.
    const bool locOk = fflush(aFile) == 0 && !ferror(aFile);
    // fclose stands first in the condition, so the file is closed even when the flush has already
    // failed.
    if (fclose(aFile) != 0 || !locOk)
    {
      KC_ERROR("Could not write the dump %s", aFileName);
      return false;
    }
    return true;
  }
}

// ---- The tweak dumps ------------------------------------------------------------------------------------

bool SY3D_WorldCommands::WriteAutolodDump(const char* aFileName)
{
  FILE* f = locOpenDump(aFileName, "autolod");
  if (!f)
    return false;
  const SY3D_AutolodData& A = SY3D_World::GetAutolod();
  fprintf(f, "\tmyAutolodData\r\n\t{\r\n");
  // Written as a fixed 1 and not read from the data: the block turns the override on for whoever
  // loads it.
  locDumpLine(f, "myOverrideAutolodSettings", 1.0f);
// The member's name serves as both the key and the value to read, so the two cannot drift apart. A
// member of 0.75 is written as 0.7500.
#define SY3D_DUMP(aMember) locDumpLine(f, #aMember, A.aMember)
  SY3D_DUMP(myPropsLargeDetailScale); SY3D_DUMP(myPropsLargeWindowScale); SY3D_DUMP(myPropsLargeScale);
  SY3D_DUMP(myPropsLargeLod2Percent); SY3D_DUMP(myPropsLargeLod3Percent); SY3D_DUMP(myPropsLargeLod4Percent);
  SY3D_DUMP(myPropsLargeThreshhold); SY3D_DUMP(myAddonPropScale); SY3D_DUMP(myPropsMaxLod4Distance);
  SY3D_DUMP(myPropsSmallDetailScale); SY3D_DUMP(myPropsSmallWindowScale); SY3D_DUMP(myPropsSmallScale);
  SY3D_DUMP(myPropsSmallLod2Percent); SY3D_DUMP(myPropsSmallLod3Percent); SY3D_DUMP(myPropsSmallLod4Percent);
  SY3D_DUMP(myPropsParticleScale); SY3D_DUMP(myPropsWiresScale); SY3D_DUMP(myWreckFxScale);
  SY3D_DUMP(myWreckFxParticleScale); SY3D_DUMP(myProjectileScale); SY3D_DUMP(myProjectileParticleScale);
  SY3D_DUMP(myExplosionScale); SY3D_DUMP(myExplosionParticleScale); SY3D_DUMP(mySlotRepScale);
  SY3D_DUMP(mySlotRepParticleScale); SY3D_DUMP(myUnitDetailScale); SY3D_DUMP(myUnitWindowScale);
  SY3D_DUMP(myUnitScale); SY3D_DUMP(myUnitLod2Percent); SY3D_DUMP(myUnitLod3Percent); SY3D_DUMP(myUnitLod4Percent);
  SY3D_DUMP(myUnitParticleScale); SY3D_DUMP(myInfantryDetailScale); SY3D_DUMP(myInfantryWindowScale);
  SY3D_DUMP(myInfantryScale); SY3D_DUMP(myInfantryLod2Percent); SY3D_DUMP(myInfantryLod3Percent);
  SY3D_DUMP(myInfantryLod4Percent); SY3D_DUMP(myDeathLargeScale); SY3D_DUMP(myDeathSmallScale);
  SY3D_DUMP(myDeathLargeThreshold); SY3D_DUMP(myDeathParticleScale); SY3D_DUMP(myOtherLod2Percent);
  SY3D_DUMP(myOtherLod3Percent); SY3D_DUMP(myOtherLod4Percent); SY3D_DUMP(mySpeedTreeDistanceScale);
  SY3D_DUMP(myLandscapeScale);
#undef SY3D_DUMP
  fprintf(f, "\t}\r\n");
  return locCloseDump(f, aFileName);
}

bool SY3D_WorldCommands::WriteShadowLodDump(const char* aFileName)
{
  FILE* f = locOpenDump(aFileName, "shadowlod");
  if (!f)
    return false;
  // Switches go through the same line format as the numbers, as 1.0000 or 0.0000.
  auto locBool = [](bool aValue) { return aValue ? 1.0f : 0.0f; };
  fprintf(f, "\tmyShadowData\r\n\t{\r\n");
  locDumpLine(f, "myOverrideShadowLodSettings", 1.0f);
  // The keys are spelled out because they differ from the names of the variables; a renamed
  // variable must not change the key in the file.
  locDumpLine(f, "mySmallObjectSoftPercent", V::ourShadowsSmallObjectSoftPercent);
  locDumpLine(f, "mySmallObjectLod1Percent", V::ourShadowsSmallObjectLod1Percent);
  locDumpLine(f, "mySmallRemoveDistanceScale", V::ourShadowsSmallRemoveDistanceScale);
  locDumpLine(f, "mySmallForceCapRendering", locBool(V::ourShadowsSmallForceCapRendering));
  locDumpLine(f, "myLargeObjectSoftPercent", V::ourShadowsLargeObjectSoftPercent);
  locDumpLine(f, "myLargeObjectLod1Percent", V::ourShadowsLargeObjectLod1Percent);
  locDumpLine(f, "myLargeRemoveDistanceScale", V::ourShadowsLargeRemoveDistanceScale);
  locDumpLine(f, "myLargeObjectThreshold", V::ourShadowsLargeObjectThreshold);
  locDumpLine(f, "myUseShadowOffset", locBool(V::ourShadowsUseShadowOffset));
  locDumpLine(f, "myUseDistanceFromShadowEdge", locBool(V::ourShadowsUseDistanceFromShadowEdge));
  locDumpLine(f, "myShadowUseVolume", locBool(V::ourShadowsUseVolume));
  locDumpLine(f, "myShadowUseHeight", locBool(V::ourShadowsUseHeight));
  fprintf(f, "\t}\r\n");
  return locCloseDump(f, aFileName);
}

bool SY3D_WorldCommands::AutolodSave(char* aBuffer)
{
  // The file name is fixed and relative to the working directory. Arguments in the buffer are
  // ignored, and the buffer is left as it came.
  return WriteAutolodDump("autolod_data.txt");
}

bool SY3D_WorldCommands::ShadowsSave(char* aBuffer)
{
  return WriteShadowLodDump("shadowlod_data.txt");
}

// ---- Statistics and switches -------------------------------------------------------------------------

bool SY3D_WorldCommands::KRenderSortDebug(char* aBuffer)
{
  // The renderer appends the sort of the next frame to the file.
  KR_View::ourSortingDumpFrame = int(KR_Render::ourFrameCount) + 1;
  // Opening for writing and closing at once empties the file, so the appended sort does not follow
  // an older one. If it cannot be opened, the request for the next frame still stands.
  if (FILE* f = fopen("Debug/sorting.txt", "wb"))
    fclose(f);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::ShadowsDebugSoftShadows(char* aBuffer)
{
  int n = -1;
  if (!SY3D_World::GetInstance())
    return false;
  // Takes 0, 1 or 2. Other input, or a missing renderer or effect object, changes nothing, and the
  // command still succeeds with an empty reply.
  if (sscanf(aBuffer, "%d", &n) == 1 && n >= 0 && n <= 2)
    if (SY3D_Render* locFront = SY3D_Render::GetInstance())
      if (ZA3D_PostFX* locPostFX = locFront->GetPostFX())
        locPostFX->SetViewMode(n);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::VisualDebugMode(char* aBuffer)
{
  SY3D_World* w = SY3D_World::GetInstance();
  int locMode = -1;
  char locExtra = 0;
  // The mode starts at -1, and the range check keeps it usable as an index into the legend table
  // below. One parsed field is enough, so text after the number is tolerated: "3 x" still selects
  // mode 3.
  if (locIsEmpty(aBuffer) || sscanf(aBuffer, "%d %c", &locMode, &locExtra) < 1 || locMode < 0 || locMode > 7)
  {
    snprintf(aBuffer, locReplySize,
             "valid are: 0=disable, 1=mesh drawcalls, 2=PE drawcalls, 3=shadow verts, 5=radius, 6-cpu updates 7=numPolys");
    return true;
  }
  if (w)
    w->myVisualDebugMode = locMode;
  // The position in the table is the mode, so its eight entries must stay in step with the
  // accepted range of 0 to 7. Modes 0 and 4 answer with an empty text.
  static const char* const locLegend[8] = {
    "",
    "DRAWCALLS: 0-1: green, 2: blue, 3: magenta, 4+: red",
    "DRAWCALLS: 0-1: green, 2: blue, 3: magenta, 4+: red",
    "NUM SHADOW VERTS: 0: black, 1-100: green, 100-200: blue, 200-400: magenta, 4+: red",
    "",
    "OBJECT RADIUS: 0: black, 1-30: green, 30-50: blue, 50-100: magenta, 100+: red",
    "MATRIX UPDATES: (for coders!)",
    "Num triangles: 0-250: green, 250-1000: blue, 1000-5000: magenta, 5000+: red"};
  snprintf(aBuffer, locReplySize, "%s", locLegend[locMode]);
  return true;
}

bool SY3D_WorldCommands::ExtraReflectionCullStats(char* aBuffer)
{
  const SY3D_WorldPasses::ReflectionCullStats& s = SY3D_WorldPasses::ourReflectionCullStats;
  // Prints the counters kept by SY3D_WorldPasses to the console; the reply buffer is only emptied.
  SY3D_Console::Printf("Extracull:  Props: %d  Units: %d  Projectiles: %d  DeathEffects: %d", s.myProps, s.myUnits,
                       s.myProjectiles, s.myDeathEffects);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::PostFX(char* aBuffer)
{
  SY3D_World* w = SY3D_World::GetInstance();
  int locValue = 0;
  // Without a world, its 3D view texture or a number, no switch is touched, and the reply is empty
  // as on success.
  if (!w || !w->my3DViewTexture || sscanf(aBuffer, "%d", &locValue) != 1)
  {
    aBuffer[0] = 0;
    return true;
  }
  const bool v = locValue != 0;
  // One value drives three switches: the world's post effects, the soft shadows and the bloom. Any
  // number but 0 turns them on.
  w->myPostFXEnabled = v;
  V::ourShadowsSoftEnabled = v;
  if (SY3D_Render* locFront = SY3D_Render::GetInstance())
    if (locFront->GetBloom())
      locFront->GetBloom()->SetEnabled(v);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::OverrideDeathEffectLifeTime(char* aBuffer)
{
  float locValue = 0.0f;
  // Without a number the command fails, and both the override and the buffer keep their content.
  if (sscanf(aBuffer, "%f", &locValue) != 1)
    return false;
  V::ourOverrideDeathEffectLifeTime = locValue;
  snprintf(aBuffer, locReplySize, "Set override to %f", double(locValue));
  return true;
}

bool SY3D_WorldCommands::TestDistanceToWater(char* aBuffer)
{
  aBuffer[0] = 0;
  SY3D_Render* locFront = SY3D_Render::GetInstance();
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  if (!SY3D_Console::Exists() || !locMap || !locFront)
    return true;
  // The distance is taken at the camera's x and z; its height plays no part.
  const KC_Vector3f p = locFront->GetMainCamera().myMatrix.GetTranslation();
  SY3D_Console::Printf("Distance to water: %.2f (at %.2f, %.2f)", double(locMap->GetDistanceToWater(p.x, p.z)),
                       double(p.x), double(p.z));
  return true;
}

bool SY3D_WorldCommands::HeatHazeStats(char* aBuffer)
{
  const SY3D_World* w = SY3D_World::GetInstance();
  // The root turns the copied area into the side of a square of equal size: 10000 pixels print as
  // 100. Without a world the mode prints as 0.
  SY3D_Console::Printf("mode: %d  sqrt(pixelCount): %d  rectCount: %d", w ? w->myHeatHazeMode : 0,
                       int(std::sqrt(double(SY3D_WorldPasses::ourHeatHazeArea))), SY3D_WorldPasses::ourHeatHazeCopies);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::MegamapState(char* aBuffer)
{
  SY3D_World* w = SY3D_World::GetInstance();
  if (locIsEmpty(aBuffer))
  {
    snprintf(aBuffer, locReplySize, "usage: Megamap3DState 0/1");
    return true;
  }
  // atoi gives 0 for text that is not a number, so such text turns the mode off.
  if (w)
    w->myMegamapMode = atoi(aBuffer) != 0;
  // Gets the same state as the world, and gets it even when there is no world.
  if (ZA3D_FOWManager* locFog = ZA3D_FOWManager::GetInstance())
    locFog->SetMegamapMode(atoi(aBuffer) != 0);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::ModelStats(char* aBuffer)
{
  if (!SY3D_World::GetInstance())
    return true;
  // Only the meshes' bytes are counted by the renderer today.
  const double locMB = 1.0 / 1048576.0;
  // Bytes are divided by 1048576, so 5242880 bytes of meshes print as 5.0mb. The remaining figures
  // are constant zeros.
  snprintf(aBuffer, locReplySize,
           "MdlSts: Mesh(%.1fmb) Tex(%.1fmb) SpecMeshes: Mesh(%.1fmb) Tex(%.1fmb) Spline(%.1fmb) Particles(%.1fmb)",
           double(KR_Mesh::ourTotalBytes.load()) * locMB, 0.0, 0.0, 0.0, 0.0, 0.0);
  return true;
}

bool SY3D_WorldCommands::SetBrightnessContrastGamma(char* aBuffer)
{
  SY3D_World* w = SY3D_World::GetInstance();
  if (!w)
    return true;
  float v[5];
  // All five numbers are needed; with fewer, no value is changed and the usage text is the reply.
  if (sscanf(aBuffer, "%f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
  {
    snprintf(aBuffer, locReplySize,
             "usage: brightR brightG brightB contrast gamma (brightness [-255,255] contrast,gamma [-1,1]");
    return true;
  }
  auto locClamp = [](float aValue, float aMin, float aMax) {
    return aValue < aMin ? aMin : (aValue > aMax ? aMax : aValue);
  };
  // The renderer's own values are its neutral 0 here: the world's variables
  // are what the frame hands the renderer.
  for (int c = 0; c < 3; ++c)
  {
    const float b = locClamp(v[c], -255.0f, 255.0f);
    // Comes down to b / 255: 127.5 becomes 0.5 and -255 becomes -1, while an input of 300 is first
    // cut to 255 and becomes 1.
    w->myBrightnessRGB[c] = locClamp((b + 255.0f) / 255.0f - 1.0f, -1.0f, 1.0f);
  }
  w->myContrast = locClamp(v[3], -1.0f, 1.0f);
  w->myGamma = locClamp(v[4], -1.0f, 1.0f);
  aBuffer[0] = 0;
  return true;
}

bool SY3D_WorldCommands::GrassLoad(char* aBuffer)
{
  SY3D_GrassLoadArgs locArgs;
  // The names are copied into locArgs here, before either reply overwrites the buffer they came
  // from.
  if (!SY3D_ParseGrassLoad(aBuffer, locArgs))
  {
    snprintf(aBuffer, locReplySize, "%s", SY3D_GRASSLOAD_USAGE);
    return true;
  }
  ZA3D_GrassCreateData locData;
  // The target arrays have a fixed size; snprintf cuts a longer name and still ends it with a
  // zero.
  snprintf(locData.myPerMapWeightmap, sizeof(locData.myPerMapWeightmap), "%s", locArgs.myWeightMap.GetString());
  snprintf(locData.myGrassTexture, sizeof(locData.myGrassTexture), "%s", locArgs.myGrassTexture.GetString());
  snprintf(locData.myPerMapGroundColormap, sizeof(locData.myPerMapGroundColormap), "%s",
           locArgs.myGroundColor.GetString());
  snprintf(locData.myFadeTexture, sizeof(locData.myFadeTexture), "%s", locArgs.myFadeTexture.GetString());
  locData.myNumBladeQuadsInTexture = locArgs.myBladeQuads;
  locData.myWidth = locArgs.myWidth;
  locData.myHeight = locArgs.myHeight;
  locData.myFadeDist = locArgs.myFadeDistance;
  locData.myColorTintR = locArgs.myRed;
  locData.myColorTintG = locArgs.myGreen;
  locData.myColorTintB = locArgs.myBlue;
  // With fewer than one blade quad Create is not called at all, and the reply is the same as for a
  // failed load.
  const bool locLoaded = locArgs.myBladeQuads >= 1 && ZA3D_GrassContainer::Create(&locData);
  snprintf(aBuffer, locReplySize, "%s", locLoaded ? "Grass layer loaded!" : "Couldn't load grass!");
  return true;
}

bool SY3D_WorldCommands::RoadStats(char* aBuffer)
{
  const SY3D_World* w = SY3D_World::GetInstance();
  if (!w)
    return false;
  int locVisible = 0, locTriangles = 0;
  for (int i = 0; i < w->myRoadEntries.Count(); ++i)
  {
    const SY3D_World::RoadEntry* e = w->myRoadEntries[i];
    // Counts the entries whose visible flag is set at the moment of the command; the total is the
    // length of the whole list.
    if (e->myVisibleFlag)
      ++locVisible;
    (void)e;
  }
  snprintf(aBuffer, locReplySize, "Roads: num=(vis: %d total: %d) totalTris=%d", locVisible, w->myRoadEntries.Count(),
           locTriangles);
  return true;
}

// ---- The prop dump ------------------------------------------------------------------------------------

SY3D_WorldCommands::PropDumpFlags SY3D_WorldCommands::ParsePropDumpFlags(const char* anArgument)
{
  char locCopy[256];
  // A null argument becomes an empty text, which leaves the three flags off. Text beyond 255
  // characters is not searched.
  snprintf(locCopy, sizeof(locCopy), "%s", anArgument ? anArgument : "");
  PropDumpFlags f;
  f.myNoUnits = locContainsNoCase(locCopy, "noUnits");
  f.myNoProps = locContainsNoCase(locCopy, "noProps");
  f.myUnits = locContainsNoCase(locCopy, "units");
  // Units mode lists the precached units alone ("units" is also found
  // inside "noUnits").
  if (f.myUnits)
    f.myNoUnits = f.myNoProps = true;
  return f;
}

void SY3D_WorldCommands::BuildPropDumpNames(const char* aMissionFile, const char* aStamp, bool aUnitsFlag,
                                            KC_String& aTextOut, KC_String& anImageOut)
{
  const char* locName = aMissionFile ? aMissionFile : "";
  // Leaves the name after the last separator, with either kind of slash accepted. A null mission
  // file becomes an empty name.
  for (const char* p = locName; *p; ++p)
    if (*p == '/' || *p == '\\')
      locName = p + 1;
  char locBase[256];
  snprintf(locBase, sizeof(locBase), "%s", locName);
  // Cuts at the last dot only, so "maps/a.b.ice" gives "a.b".
  if (char* locDot = strrchr(locBase, '.'))
    *locDot = 0;
  char locText[600], locImage[600];
  // Text and image share the base and the stamp, so the two files of one dump can be matched. With
  // base "a" and stamp "s", unit mode gives "_mpd/a_s_units.txt" and otherwise "_mpd/a_s.txt".
  snprintf(locText, sizeof(locText), aUnitsFlag ? "_mpd/%s_%s_units.txt" : "_mpd/%s_%s.txt", locBase, aStamp);
  snprintf(locImage, sizeof(locImage), aUnitsFlag ? "_mpd/%s_%s_units.tga" : "_mpd/%s_%s.tga", locBase, aStamp);
  aTextOut = locText;
  anImageOut = locImage;
}

bool SY3D_WorldCommands::KorvanePropDump(char* aBuffer)
{
  SY3D_World* w = SY3D_World::GetInstance();
  if (!w)
    return false;
  // Has to come first, because the reply at the end overwrites the arguments.
  const PropDumpFlags f = ParsePropDumpFlags(aBuffer);
  // Created on first use and kept by the world; later dumps set the same object up again.
  if (!w->myPropDump)
    w->myPropDump = new ZA3D_PropDump();
  // No presentation player runs in this world, so no dump is a cutscene's.
  w->myPropDump->Setup(f.myNoUnits, f.myNoProps, f.myUnits, false);
  // Only marks the dump as wanted. DoPropDump does the work, so this reply says nothing about its
  // success.
  w->myPropDumpRequested = true;
  snprintf(aBuffer, locReplySize, "usage example: KorvanePropDump (optional: noUnits noProps units)");
  return true;
}

namespace
{
  // Feeds the world's objects to the dump: units (the precached ones in
  // unit mode), the props of every cell and the large ones, the script
  // models; then the visible props and units for the viewport section.
  void locFeedPropDump(SY3D_World& w, ZA3D_PropDump& d)
  {
    // Reps without a main object have no template to report and are skipped, as are null entries.
    auto locAdd = [&d](const KC_GrowingArray<SY3D_Rep*>& someReps, int aKind) {
      for (const SY3D_Rep* r : someReps)
        if (r && r->myMainObject)
          d.AddModel(r, r->myMainObject, r->myMainObject->GetTemplate(), aKind, r->myShadow);
    };
    // Unit mode comes with the noUnits and noProps flags set by ParsePropDumpFlags, so the two
    // blocks below add nothing to these records.
    if (d.GetUnitMode())
      locAdd(w.myOwnedRecords, ZA3D_PropDump::KIND_UNIT);
    if (!d.GetNoUnits())
      locAdd(w.myUnits, ZA3D_PropDump::KIND_UNIT);
    if (!d.GetNoProps())
    {
      // The cell array is tested in the loop condition, so a world without cells simply adds none.
      for (unsigned i = 0; w.myCells && i < w.myCellsX * w.myCellsZ; ++i)
        locAdd(w.myCells[i].myReps, ZA3D_PropDump::KIND_PROP);
      locAdd(w.myLargeProps, ZA3D_PropDump::KIND_PROP);
      locAdd(w.myScriptModels, ZA3D_PropDump::KIND_OTHER);
    }
    // The view's objects are measured from the main view's camera.
    KR_View* locFormerView = KR_View::ourCurrentView;
    // Switched for the two visible lists only and restored right after them. Without a main view
    // the current one stays in place.
    if (w.myView)
      KR_View::ourCurrentView = w.myView;
    for (const SY3D_Rep* r : w.myVisibleProps)
      d.AddViewObject(r);
    for (const SY3D_Rep* r : w.myVisibleUnits)
      d.AddViewObject(r);
    KR_View::ourCurrentView = locFormerView;
  }

  // Sends the same text to the debug log, as an error or a plain message, and to the console.
  void locReportPropDump(const char* aText, bool anErrorFlag = false)
  {
    if (anErrorFlag)
      KC_ERROR("%s", aText);
    else
      KC_DEBUG("%s", aText);
    SY3D_Console::Printf("%s", aText);
  }
}

void SY3D_WorldCommands::DoPropDump(SY3D_World& aWorld)
{
  // Taken back before anything can fail, so a dump that goes wrong is not tried again until the
  // command is given anew.
  aWorld.myPropDumpRequested = false;
  ZA3D_PropDump* d = aWorld.myPropDump;
  if (!d)
    return;
  KC_DateTime locNow;
  locNow.SetToNow(true);
  char locStamp[64];
  // Fields run from year to second and are padded with zeros, so sorting the files of one map by
  // name also sorts them by time.
  snprintf(locStamp, sizeof(locStamp), "%04u_%02u_%02u_%02u_%02u_%02u", locNow.myYear, locNow.myMonth, locNow.myDay,
           locNow.myHour, locNow.myMinute, locNow.mySecond);
  const SYCO_MissionInfo* locMission = aWorld.GetMissionInfo();
  // An empty mission file name is treated like a missing mission.
  const char* locMap = locMission && locMission->GetMissionFile()[0] ? locMission->GetMissionFile() : "nomap";
  KC_String locText, locImage;
  BuildPropDumpNames(locMap, locStamp, d->GetUnitMode(), locText, locImage);
  // The steps depend on each other: open the file, write the header, feed the objects, write them
  // out. The first failure is reported and ends the dump, so no screenshot is taken then.
  if (!d->Init(locText.GetString()))
  {
    locReportPropDump("Failed to init ZA3D_PropDump", true);
    return;
  }
  if (!d->WriteHeader(locMap))
  {
    locReportPropDump("Failed in ZA3D_PropDump::WriteHeader()", true);
    return;
  }
  locFeedPropDump(aWorld, *d);
  if (!d->OutputDump())
  {
    locReportPropDump("Failed in ZA3D_PropDump::OutputDump()", true);
    return;
  }
  // A screenshot that cannot be taken is reported by its own error; the
  // message names only what was written.
  const bool locShot = ZA3D_PropDump::SaveScreenshot(locImage.GetString());
  // Large enough for both names, which BuildPropDumpNames limits to 599 characters each, and the
  // words around them.
  char locMessage[1300];
  snprintf(locMessage, sizeof(locMessage), "Successfully created %s %s", locText.GetString(),
           locShot ? locImage.GetString() : "");
  locReportPropDump(locMessage);
}

// ---- The props masks ------------------------------------------------------------------------------

bool SY3D_WorldCommands::ParsePropsMaskLine(const char* aLine, PropsMaskRequest& r)
{
  char locName[256];
  int n = 0;
  // The name and six numbers make 7; %n stores the position reached but does not count. If the
  // last bracket is missing, 7 fields are still read and n stays 0.
  if (!aLine || sscanf(aLine, "%255s (%d,%d) (%d,%d,%d,%d)%n", locName, &r.myWidth, &r.myHeight, &r.myX, &r.myY,
                       &r.myW, &r.myH, &n) != 7)
    return false;
  r.myFileName = locName;
  // Options are looked for behind the brackets, so a file name that contains "noTrees" does not
  // set the option. For "a.tga (1024,1024) (0,0,513,513) noTrees" the rest is " noTrees".
  const char* locRest = aLine + n;
  r.myNoProps = locContainsNoCase(locRest, "noProps");
  r.myNoTrees = locContainsNoCase(locRest, "noTrees");
  r.myCutLWOs = locContainsNoCase(locRest, "cutLWOs");
  r.myNoRoads = locContainsNoCase(locRest, "noRoads");
  r.myNoWater = locContainsNoCase(locRest, "noWater");
  r.myTextures = locContainsNoCase(locRest, "textures");
  return true;
}

KC_String SY3D_WorldCommands::GetCutModelName(const char* aModelName)
{
  const size_t locLength = aModelName ? strlen(aModelName) : 0;
  // Too short to hold a three-letter extension with its dot. The empty result tells the caller
  // that there is no cut model to look for.
  if (locLength < 4)
    return KC_String("");
  KC_String locName;
  char locBuffer[600];
  // Drops the last four characters whatever they are: "house.krb" becomes "house_cut.lwo".
  snprintf(locBuffer, sizeof(locBuffer), "%.*s_cut.lwo", int(locLength - 4), aModelName);
  locName = locBuffer;
  return locName;
}

namespace
{
  // A pair of overloads, one for each renderer, lets the template below hand over cut models with
  // a single call. The mask takes them as owned objects, while the world's objects go in through
  // AddMainObject.
  void locAddOwned(ZA3D_MaskRenderer& aMask, KR_MainObject* anObject) { aMask.AddOwnedMainObject(anObject); }
  void locAddOwned(ZA3D_MaskRendererGpu& aMask, KR_MainObject* anObject) { aMask.AddOwnedMainObject(anObject); }

  bool locGenerate(ZA3D_MaskRenderer& aMask, const SY3D_WorldCommands::PropsMaskRequest& r)
  {
    // Cut models go in as objects too, so with cutLWOs the renderer is not told to leave props
    // out. The template has already dropped the uncut ones if noProps was given.
    return aMask.GenerateMask(r.myFileName, r.myWidth, r.myHeight, r.myX, r.myY, r.myW, r.myH,
                              r.myNoProps && !r.myCutLWOs, r.myNoTrees, r.myNoWater);
  }

  // The graphics card's mask is plain (8-bit coverage) unless "textures";
  // its trees are white.
  bool locGenerate(ZA3D_MaskRendererGpu& aMask, const SY3D_WorldCommands::PropsMaskRequest& r)
  {
    return aMask.GenerateMask(r.myFileName, r.myWidth, r.myHeight, r.myX, r.myY, r.myW, r.myH,
                              r.myNoProps && !r.myCutLWOs, r.myNoTrees, r.myNoWater, !r.myTextures, 0xFFFFFFFFu);
  }

  // On either mask renderer: the forests' trees, the cells'
  // props (or their cut models), the roads, then the image.
  template <class Renderer>
  bool locRenderPropsMask(SY3D_World& aWorld, const SY3D_WorldCommands::PropsMaskRequest& r, char* aBuffer,
                          const char* aCommand, const char* aFailure)
  {
    const auto locStart = std::chrono::steady_clock::now();
    Renderer locMask;
    ZA3D_SpeedTree* locTrees = static_cast<ZA3D_SpeedTree*>(aWorld.myTreeForest);
    // The trees are passed by pointer from each forest; a world without a forest contributes none.
    if (locTrees && !r.myNoTrees)
      for (int f = 0; f < locTrees->myForests.Count(); ++f)
        for (int t = 0; t < locTrees->myForests[f]->myTrees.Count(); ++t)
          locMask.AddTree(locTrees->myForests[f]->myTrees[t]);
    const unsigned locCells = aWorld.myCells ? aWorld.myCellsX * aWorld.myCellsZ : 0;
    for (unsigned c = 0; c < locCells; ++c)
    {
      const SY3D_WorldCell& locCell = aWorld.myCells[c];
      for (int i = 0; i < locCell.myReps.Count(); ++i)
      {
        // A rep without a main object has nothing to draw.
        KR_MainObject* locObject = locCell.myReps[i]->myMainObject;
        if (!locObject)
          continue;
        if (r.myCutLWOs && locObject->GetTemplate())
        {
          const KC_String locCut = SY3D_WorldCommands::GetCutModelName(locObject->GetTemplate()->myName);
          // The cut model is used only if its file exists and loads. Otherwise control falls
          // through to the whole model, which is drawn unless noProps is set.
          if (!locCut.IsEmpty() && KF_File::FileExists(locCut))
            if (KR_MainObject* locCutObject = Renderer::CreateDummyMainObjectFromLWO(locCut, locObject))
            {
              locAddOwned(locMask, locCutObject);
              // Skips the whole model, which would otherwise cover the cut one. With cutLWOs and
              // noProps together, only cut models remain.
              continue;
            }
        }
        if (!r.myNoProps)
          locMask.AddMainObject(locObject);
      }
    }
    if (!r.myNoRoads)
      for (int i = 0; i < aWorld.myRoadEntries.Count(); ++i)
        if (aWorld.myRoadEntries[i]->myRep)
          locMask.AddMainObject(aWorld.myRoadEntries[i]->myRep->myMainObject);
    if (!locGenerate(locMask, r))
    {
      // The reply takes the place of the request text; r has its own copy of the values by now.
      snprintf(aBuffer, locReplySize, "%s Search for \"GeneratePropsMask\" in ZAV debug file...", aFailure);
      return false;
    }
    // Covers the gathering and the drawing. Whole milliseconds are turned into seconds, so 2345 ms
    // print as 2.3s.
    const double locSeconds =
      double(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - locStart).count()) *
      0.001;
    snprintf(aBuffer, locReplySize, "%s: Success! (%.1fs)", aCommand, locSeconds);
    KC_DEBUG("SY3D_World::Console_%s: %s", aCommand, aBuffer);
    return true;
  }

  // Shared body of both commands. A missing world or a line that cannot be parsed still returns
  // true; false means that the mask could not be generated.
  bool locPropsMask(char* aBuffer, bool aGpuFlag)
  {
    if (!SY3D_World::GetInstance())
      return true;
    SY3D_WorldCommands::PropsMaskRequest r;
    if (!SY3D_WorldCommands::ParsePropsMaskLine(aBuffer, r))
    {
      if (aGpuFlag)
        snprintf(aBuffer, locReplySize,
                 "usage example: GeneratePropsMaskGPU filename.tga (1024,1024) (x,y,w,h) (optional: noProps noTrees "
                 "textures)\n(x,y,w,h is in 513 space, only generate square masks with height and width in multiples "
                 "of 1024)");
      else
        snprintf(aBuffer, locReplySize,
                 "usage example: GeneratePropsMask filename.tga (1024,1024) (x,y,w,h) (optional: noProps noTrees) "
                 "(x,y,w,h is in 513 space)");
      return true;
    }
    if (aGpuFlag)
      return locRenderPropsMask<ZA3D_MaskRendererGpu>(*SY3D_World::GetInstance(), r, aBuffer, "GeneratePropsMaskGPU",
                                                      "Failed!");
    return locRenderPropsMask<ZA3D_MaskRenderer>(*SY3D_World::GetInstance(), r, aBuffer, "GeneratePropsMask",
                                                 "Faid!");
  }
}

bool SY3D_WorldCommands::GeneratePropsMask(char* aBuffer)
{
  return locPropsMask(aBuffer, false);
}

bool SY3D_WorldCommands::GeneratePropsMaskGPU(char* aBuffer)
{
  return locPropsMask(aBuffer, true);
}

// ---- Spawning ----------------------------------------------------------------------------------------

void SY3D_WorldCommands::SetCursorPosition(float anX, float aY)
{
  locCursor[0] = anX;
  locCursor[1] = aY;
}

bool SY3D_WorldCommands::GetCursorWorldPoint(SY3D_World& aWorld, float someOut[3])
{
  if (!aWorld.myView)
    return false;
  SY3D_Projection locProjection(*aWorld.myView);
  KC_Vector3f d;
  locProjection.ScreenToWorldDirection(locCursor[0], locCursor[1], d);
  const KC_Vector3f s = aWorld.myView->myCamera.myMatrix.GetTranslation();
  // A camera without a positive far distance gets a ray of 2500 units.
  const float locFar = aWorld.myView->myCamera.myFar > 0.0f ? aWorld.myView->myCamera.myFar : 2500.0f;
  const KC_Vector3f e = s + d * locFar;
  const SYCO_Map* locMap = aWorld.GetGameMap();
  KC_Vector3f locHit;
  if (locMap)
  {
    // With a map, the point must lie on the ground between the camera and the end of the ray; a
    // ray that meets no ground gives false.
    if (!locMap->IntersectGround(s, e, locHit, false))
      return false;
  }
  else
  {
    // Without a map the plane y = 0 stands in for the ground, and a level or rising ray gives no
    // point.
    if (!(d.y < 0.0f))
      return false;
    // Solves s.y + t * d.y = 0: from a height of 50 with d.y = -0.5, t is 100. The far distance
    // does not limit this case.
    const float t = -s.y / d.y;
    locHit = s + d * t;
  }
  someOut[0] = locHit.x;
  someOut[1] = locHit.y;
  someOut[2] = locHit.z;
  return true;
}

bool SY3D_WorldCommands::SpawnKrb(char* aBuffer)
{
  SY3D_World* w = SY3D_World::GetInstance();
  if (!w)
  {
    aBuffer[0] = 0;
    return true;
  }
  // Zeroed because sscanf leaves the fields it does not reach untouched: an empty state and
  // offsets of 0 are the defaults.
  char locFile[256] = {0};
  char locState[64] = {0};
  float locHeading = 0.0f, locYOffset = 0.0f;
  // Fields are read in order and reading stops at the first mismatch, so a y offset needs a
  // heading and a quoted state before it. The widths leave room for the closing zero.
  const int locFields = sscanf(aBuffer, "%255s %f \"%63[^\"]\" %f", locFile, &locHeading, locState, &locYOffset);
  if (locFields < 1)
  {
    snprintf(aBuffer, locReplySize, "usage: SpawnKrb file.krb <heading> <\"STND\"> <yOffset>");
    return true;
  }
  float p[3];
  if (!GetCursorWorldPoint(*w, p))
  {
    snprintf(aBuffer, locReplySize, "SpawnKrb: nothing under the cursor");
    return false;
  }
  // Added after the ground point is found, so it lifts the model from the ground without changing
  // where the cursor hits.
  p[1] += locYOffset;
  if (!KF_File::FileExists(locFile))
  {
    snprintf(aBuffer, locReplySize, "Couln't find %s", locFile);
    return true;
  }
  KR_MainObject* locObject = KR_MainObject::Create(locFile);
  if (!locObject)
  {
    snprintf(aBuffer, locReplySize, "SpawnKrb: could not load %s", locFile);
    return false;
  }
  // Heading about y: 90 degrees faces +x (forward row (sin h, 0, cos h)).
  const float h = locHeading * 0.017453292f;
  // At 90 degrees c is 0 and s is 1: the forward row becomes (1, 0, 0) and the right row (0, 0,
  // -1).
  const float c = std::cos(h), s = std::sin(h);
  KC_Matrix44 m = KC_Matrix44::Identity();
  m(0, 0) = c;
  m(0, 2) = -s;
  m(2, 0) = s;
  m(2, 2) = c;
  m(3, 0) = p[0];
  m(3, 1) = p[1];
  m(3, 2) = p[2];
  locObject->myMatrix = m;
  // Without a state argument the model keeps the state it was created with.
  if (locState[0])
    locObject->SetStateAtTime(locState, 0.0f, -1, true);
  SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_UNIT);
  locRep->myMainObject = locObject;
  // The same point as in the object's matrix; the rep has its own position, and the two must
  // agree.
  locRep->myPosition = KC_Vector3f(p[0], p[1], p[2]);
  w->AddUnit(locRep);
  // Remembered besides the world's unit list, so that DeleteSpawnedReps can find and free exactly
  // the reps made here.
  locSpawned().Add(locRep);
  aBuffer[0] = 0;
  return true;
}

int SY3D_WorldCommands::GetNumSpawnedReps()
{
  return locSpawned().Count();
}

SY3D_Rep* SY3D_WorldCommands::GetSpawnedRep(int anIndex)
{
  // The index is passed straight to the list, so it must lie between 0 and GetNumSpawnedReps() -
  // 1.
  return locSpawned()[anIndex];
}

void SY3D_WorldCommands::DeleteSpawnedReps(SY3D_World& aWorld)
{
  KC_GrowingArray<SY3D_Rep*>& locReps = locSpawned();
  for (int i = locReps.Count() - 1; i >= 0; --i)
  {
    SY3D_Rep* r = locReps[i];
    // The world's lists hold plain pointers, so the rep must leave them before it is freed. The
    // object is deleted next, because its pointer is read from the rep.
    aWorld.RemoveRep(r);
    delete r->myMainObject;
    delete r;
  }
  // The entries point to freed reps by now; emptying the list also makes a second call harmless.
  locReps.RemoveAll();
}
