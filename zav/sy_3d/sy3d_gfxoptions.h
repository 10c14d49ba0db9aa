// The graphics members of the game's options record that the render front end
// reads and writes: plain values and preset options that carry a value and
// one preset per quality level (0 "Very Low" to 4 "Very High"). The front
// end turns them into renderer settings; the game's options pages own them.
#pragma once

#include <cstdint>
#include <initializer_list>

template <typename T>
struct SY3D_PresetOption
{
  T myValue;
  T myPresets[5];

  void Set(T aValue, T aVeryLow, T aLow, T aMedium, T aHigh, T aVeryHigh)
  {
    myValue = aValue;
    myPresets[0] = aVeryLow;
    myPresets[1] = aLow;
    myPresets[2] = aMedium;
    myPresets[3] = aHigh;
    myPresets[4] = aVeryHigh;
  }
  // Levels 0 to 4; any other level gives the current value.
  T GetPreset(int aLevel) const { return aLevel >= 0 && aLevel < 5 ? myPresets[aLevel] : myValue; }
  // The value becomes the level's preset when that preset is smaller.
  void ClampToLevel(int aLevel)
  {
    const T locPreset = GetPreset(aLevel);
    if (locPreset < myValue)
      myValue = locPreset;
  }
  void SetLevel(int aLevel)
  {
    if (aLevel >= 0 && aLevel < 5)
      myValue = myPresets[aLevel];
  }
  operator T() const { return myValue; }
  SY3D_PresetOption& operator=(T aValue)
  {
    myValue = aValue;
    return *this;
  }
};

class SY3D_GfxOptions
{
public:
  // Every preset option gets its presets and its "Medium" value.
  SY3D_GfxOptions();

  // Every preset option takes its preset of the level; 5 changes nothing.
  void SetQuality(int aLevel);
  // The sum of the preset options' values (bools count 1), so that a larger
  // score asks more of the machine.
  float GetQualityScore() const;

  uint32_t myGraphicsCardId[2];   // device id, vendor id
  int myAdapterId;
  int myBrightnessValue;
  int myGammaValue;
  int myXPos;
  int myYPos;
  int myWidth;
  int myHeight;
  int myRefreshRate;
  int myForcePipelineSync;
  int myUseVertexShaderVersion;
  int myUsePixelShaderVersion;
  bool myFullscreenFlag;
  bool myVSyncFlag;
  bool myDualScreenFlag;
  uint32_t myStabilityFactor;
  int myDualScreenWidth;
  int myDualScreenHeight;
  int myMaxFPS;
  int myShowCutsceneSubtitles;
  int myMovieVolume;

  SY3D_PresetOption<int> myFSAA, myPhysicsDetail, myAnisotropicFiltering, myObjectLODLevelDistance,
    myObjectLODLevelMeshLOD, myParticleEmissionLevel, myWaterReflectionSize, myWiresQuality, myShadowQuality,
    myWaterQuality, myTextureQuality, myTerrainTextureQuality, myUITextureQuality, myUnitTracksLength,
    mySurfaceQuality;
  SY3D_PresetOption<float> mySpeedTreeLodFactor;
  SY3D_PresetOption<bool> myUseHighestLod, myDisplayWindowsMesh, myDisplayDetailMesh, myWreckFxFlag, myUnitTracksFlag,
    myDecalsFlag, myAutopropsFlag, myGrassFlag, myCratersFlag, myHighQualityTerrainFlag, myWaterReflectClouds,
    myWaterReflectUnits, myWaterReflectProps, myWaterReflectEffects, myWaterCrestsFlag, myWaterTrailsFlag,
    myRoadsFlag, myCloudsFlag, myCameraWarpEffectFlag, myZFeatherFlag, myParticlePhysicsFlag, myPostFXFlag,
    myPostFXSoftShadowsFlag, myPostFXBloomFlag, myPostFXHeatHazeFlag, mySpeedTreeShadowsFlag,
    mySpeedtreeHQShadersFlag, myTransparencyAAFlag, myVeryLowQualityFlag, myDX10Flag, myCloudShadowsFlag;

  // Calls aFunction(option) for every preset option of one type, in the
  // order above (for SetQuality and the score).
  template <typename F>
  void ForEachInt(F aFunction);
  template <typename F>
  void ForEachBool(F aFunction);
};

template <typename F>
void SY3D_GfxOptions::ForEachInt(F aFunction)
{
  for (SY3D_PresetOption<int>* locOption :
       {&myFSAA, &myPhysicsDetail, &myAnisotropicFiltering, &myObjectLODLevelDistance, &myObjectLODLevelMeshLOD,
        &myParticleEmissionLevel, &myWaterReflectionSize, &myWiresQuality, &myShadowQuality, &myWaterQuality,
        &myTextureQuality, &myTerrainTextureQuality, &myUITextureQuality, &myUnitTracksLength, &mySurfaceQuality})
    aFunction(*locOption);
}

template <typename F>
void SY3D_GfxOptions::ForEachBool(F aFunction)
{
  for (SY3D_PresetOption<bool>* locOption :
       {&myUseHighestLod, &myDisplayWindowsMesh, &myDisplayDetailMesh, &myWreckFxFlag, &myUnitTracksFlag,
        &myDecalsFlag, &myAutopropsFlag, &myGrassFlag, &myCratersFlag, &myHighQualityTerrainFlag,
        &myWaterReflectClouds, &myWaterReflectUnits, &myWaterReflectProps, &myWaterReflectEffects,
        &myWaterCrestsFlag, &myWaterTrailsFlag, &myRoadsFlag, &myCloudsFlag, &myCameraWarpEffectFlag,
        &myZFeatherFlag, &myParticlePhysicsFlag, &myPostFXFlag, &myPostFXSoftShadowsFlag, &myPostFXBloomFlag,
        &myPostFXHeatHazeFlag, &mySpeedTreeShadowsFlag, &mySpeedtreeHQShadersFlag, &myTransparencyAAFlag,
        &myVeryLowQualityFlag, &myDX10Flag, &myCloudShadowsFlag})
    aFunction(*locOption);
}
