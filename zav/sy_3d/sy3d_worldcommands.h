// The handlers of the world's own console commands: statistics, debug
// switches, the tweak dumps, the prop dump request, the props-mask commands
// (their work belongs to the mask renderers of the world extras) and the
// model spawning at the cursor. The world registers them (sy3d_world_console.cpp);
// the parsers are public so that their rules can be checked on their own.
#pragma once

#include "kc_string.h"

class SY3D_Rep;
class SY3D_World;

namespace SY3D_WorldCommands
{
  // ---- Handlers (argument text in, reply in the same buffer) ----------------------------------
  bool KorvanePropDump(char* aBuffer);
  bool ShadowsSave(char* aBuffer);
  bool KRenderSortDebug(char* aBuffer);
  bool ShadowsDebugSoftShadows(char* aBuffer);
  bool VisualDebugMode(char* aBuffer);
  bool ExtraReflectionCullStats(char* aBuffer);
  bool PostFX(char* aBuffer);
  bool OverrideDeathEffectLifeTime(char* aBuffer);
  bool TestDistanceToWater(char* aBuffer);
  bool HeatHazeStats(char* aBuffer);
  bool MegamapState(char* aBuffer);
  bool ModelStats(char* aBuffer);
  bool GrassLoad(char* aBuffer);
  bool AutolodSave(char* aBuffer);
  bool GeneratePropsMask(char* aBuffer);
  bool GeneratePropsMaskGPU(char* aBuffer);
  bool SpawnKrb(char* aBuffer);
  bool SetBrightnessContrastGamma(char* aBuffer);
  // "RoadStats" of the front end.
  bool RoadStats(char* aBuffer);

  // ---- The tweak dumps ------------------------------------------------------------------------
  // Write "autolod_data.txt" and "shadowlod_data.txt" in the current folder.
  bool WriteAutolodDump(const char* aFileName);
  bool WriteShadowLodDump(const char* aFileName);

  // ---- The prop dump --------------------------------------------------------------------------
  struct PropDumpFlags
  {
    bool myNoUnits;
    bool myNoProps;
    bool myUnits;
  };
  PropDumpFlags ParsePropDumpFlags(const char* anArgument);
  // "_mpd/<mission>_<stamp>.txt" and ".tga" ("_units" before the extension
  // in units mode); the mission name loses its folders and extension.
  void BuildPropDumpNames(const char* aMissionFile, const char* aStamp, bool aUnitsFlag, KC_String& aTextOut,
                          KC_String& anImageOut);
  // The frame's part of a requested dump: clears the request, then writes
  // the report of the world's objects and the view's screenshot.
  void DoPropDump(SY3D_World& aWorld);

  // ---- The props masks ------------------------------------------------------------------------
  struct PropsMaskRequest
  {
    KC_String myFileName;
    int myWidth, myHeight;
    int myX, myY, myW, myH;
    bool myNoProps, myNoTrees, myCutLWOs, myNoRoads, myNoWater, myTextures;
  };
  // False when the seven leading fields are not all there.
  bool ParsePropsMaskLine(const char* aLine, PropsMaskRequest& aRequestOut);
  // The cut model of a prop: the model name with its last four characters
  // replaced by "_cut.lwo" (empty for a name shorter than that).
  KC_String GetCutModelName(const char* aModelName);

  // ---- Spawning ---------------------------------------------------------------------------------
  // The mouse cursor in screen fractions, as the view last reported it
  // ((0.5, 0.5) until then).
  void SetCursorPosition(float anX, float aY);
  // The world point under the cursor: the picking ray of the main view met
  // with the ground (or the plane y = 0 without a map); false when it misses.
  bool GetCursorWorldPoint(SY3D_World& aWorld, float someOut[3]);
  // The reps "SpawnKrb" made; they go with the world.
  int GetNumSpawnedReps();
  SY3D_Rep* GetSpawnedRep(int anIndex);
  void DeleteSpawnedReps(SY3D_World& aWorld);
}
