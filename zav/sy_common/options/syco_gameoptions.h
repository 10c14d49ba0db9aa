// The player's display, sound, camera, interface and graphics-quality settings,
// the five built-in quality presets, and the text file "Game Options.txt" they
// are kept in. A plain value: copying it copies every field; callers read and
// write the fields directly.
#pragma once

#include "kc_string.h"

#include <cstdint>

class Zek;

class SYCO_GameOptions
{
public:
  enum
  {
    NUM_QUALITY_LEVELS = 5,
    // A quality level that matches no preset.
    QUALITY_CUSTOM = 5,
    NUM_CUSTOM_COLORS = 8,
    NUM_FIRST_TIME_TIPS = 4,
  };

  enum SubtitleMode
  {
    SUBTITLES_NONE = 0,
    SUBTITLES_INGAME_ONLY = 1,
    SUBTITLES_ALL = 2,
  };

  // One graphics-quality value with its preset for each quality level.
  template <typename T>
  struct QualitySetting
  {
    T myValue{};
    T myPresets[NUM_QUALITY_LEVELS]{};

    static bool IsLevel(int aLevel) { return aLevel >= 0 && aLevel < NUM_QUALITY_LEVELS; }
    void SetPresets(T a0, T a1, T a2, T a3, T a4)
    {
      myPresets[0] = a0, myPresets[1] = a1, myPresets[2] = a2, myPresets[3] = a3, myPresets[4] = a4;
    }
    // Any other level gives the current value.
    T GetPresetValue(int aLevel) const { return IsLevel(aLevel) ? myPresets[aLevel] : myValue; }
    void ApplyPreset(int aLevel)
    {
      if (IsLevel(aLevel))
        myValue = myPresets[aLevel];
    }
    // Exact comparison; true for any other level.
    bool MatchesPreset(int aLevel) const { return !IsLevel(aLevel) || myValue == myPresets[aLevel]; }
    // Lowers the value to the level's preset when it is greater.
    void ClampToPreset(int aLevel)
    {
      if (IsLevel(aLevel) && myValue > myPresets[aLevel])
        myValue = myPresets[aLevel];
    }
  };

  SYCO_GameOptions();

  void SetDefaults();
  void ResetToDefaults(bool aCameraFlag, bool anInterfaceFlag, bool aSoundFlag);
  // Applies the presets of level 0 to 4; QUALITY_CUSTOM does nothing.
  void SetQualityLevel(int aLevel);
  // The lowest level whose presets every setting matches, else QUALITY_CUSTOM.
  int GetQualityLevel() const;
  // The cost class 0 to 3 of the current settings, and the score behind it.
  int GetDetailClass() const;
  int GetDetailScore() const;

  // The options file; a null path means GetFilePath. Load returns false and
  // changes nothing when the file cannot be opened. Save writes a new file
  // beside the old one and puts it in place only when all of it was written,
  // so a failed save leaves the old file as it was.
  bool Load(const char* aPath = nullptr);
  bool Save(const char* aPath = nullptr) const;
  // The user documents folder joined with "Game Options.txt", or with the
  // name given by the command-line option "options".
  static bool GetFilePath(KC_String& anOut);

  // What the other layers tell the options. The device's pixel-shader version
  // as the 3D layer recorded it (bits 8 to 15 the major version; 0 unknown),
  // whether the Direct3D 10 back end is available, the application's start-up
  // settings document (null: none loaded).
  static int ourDevicePixelShaderVersion;
  static bool ourDX10AvailableFlag;
  static const Zek* ourStartUpSettings;

  uint32_t myGraphicsCardId[2];  // low half first
  int myAdapterId, myBrightnessValue, myGammaValue, myXPos, myYPos;
  unsigned int myWidth, myHeight, myRefreshRate;
  unsigned int mySoundEffectsVolume, myMusicVolume, myMovieVolume, myVoiceVolume, myVoipInVolume, myVoipOutVolume;
  float myVoipThreshold;
  unsigned int mySoundTroubleShootingValue, myCameraRotateSpeedModifier, myCameraMoveSpeedModifier, myCameraMaxHeight;
  int myForcePipelineSync, myUseVertexShaderVersion, myUsePixelShaderVersion;
  int myShowCutsceneSubtitles;
  bool myFullscreenFlag, myAlternativeColorProfileFlag, myVSyncFlag, myQualityScreenShotsFlag;
  bool myAutoActivateVoipFlag, myMuteVOIPFlag, myHighlightOnVOIPFlag;
  // 0xAARRGGBB; 0 means no colour is set.
  uint32_t myCustomColors[NUM_CUSTOM_COLORS];
  bool myShowBatteryLevelsFlag, myShowWirelessFlag, myShowAllHealthbarsFlag, myDisableHelpTipsFlag, mySkipTutorialFlag;
  bool myDisableFirstTimeTipFlags[NUM_FIRST_TIME_TIPS];
  bool myRotatingMinimapFlag, myDualScreenFlag, myAlwaysShowObjectiveTextFlag;
  unsigned int myStabilityFactor;
  float myUnitWorldIconScale, myUnitBarIconScale;
  bool myUseMoodChangesFlag;
  unsigned int myDualScreenWidth, myDualScreenHeight;

  QualitySetting<int> myFSAA, myPhysicsDetail, myAnisotropicFiltering, myObjectLODLevelDistance,
    myObjectLODLevelMeshLOD, myParticleEmissionLevel, myWaterReflectionSize, myWiresQuality;
  QualitySetting<float> mySpeedTreeLodFactor;
  QualitySetting<int> myShadowQuality, myWaterQuality, myTextureQuality, myTerrainTextureQuality, myUITextureQuality,
    myUnitTracksLength;
  QualitySetting<bool> myUseHighestLod, myDisplayWindowsMesh, myDisplayDetailMesh, myWreckFxFlag, myUnitTracksFlag,
    myDecalsFlag, myAutopropsFlag, myGrassFlag, myCratersFlag, myHighQualityTerrainFlag, myWaterReflectClouds,
    myWaterReflectUnits, myWaterReflectProps, myWaterReflectEffects, myWaterCrestsFlag, myWaterTrailsFlag,
    myRoadsFlag, myCloudsFlag, myCameraWarpEffectFlag, myZFeatherFlag, myParticlePhysicsFlag, myPostFXFlag,
    myPostFXSoftShadowsFlag, myPostFXBloomFlag, myPostFXHeatHazeFlag, mySpeedTreeShadowsFlag,
    mySpeedtreeHQShadersFlag, myTransparencyAAFlag, myVeryLowQualityFlag;
  QualitySetting<int> mySurfaceQuality;
  // Read and written, but no part of the preset operations.
  QualitySetting<int> myMaxFPS;
  QualitySetting<bool> myDX10Flag, myCloudShadowsFlag;

private:
  struct KeyEntry;
  enum { MAX_KEYS = 128 };

  void FillPresets();
  void SetSoundDefaults();
  void SetInterfaceDefaults(bool aSilentObjectiveText);
  // Calls aVisitor on every quality setting that takes part in presets apart
  // from myDX10Flag and myCloudShadowsFlag, whose tests have conditions.
  template <typename V>
  void VisitQualitySettings(V&& aVisitor);
  template <typename V>
  void VisitQualitySettings(V&& aVisitor) const;
  bool MatchesLevel(int aLevel) const;
  int BuildKeyTable(KeyEntry* someEntries) const;
  int BuildKeyTableTail(KeyEntry* someEntries, int aCount) const;
  void ReadLine(const KeyEntry* someEntries, int aCount, const char* aKey, const char* aValue);
  void ApplyCommandLine();
};
