/*
 * Fills the graphics options with starting values and per-level presets, then treats the preset
 * options as a group. The int and bool options are reached through the header's ForEach lists, so
 * one left out of its list is neither set by SetQuality nor scored; the float option is handled by
 * name.
 */
#include "sy3d_gfxoptions.h"

SY3D_GfxOptions::SY3D_GfxOptions()
  : myGraphicsCardId{0, 0}, myAdapterId(0), myBrightnessValue(0), myGammaValue(0), myXPos(0), myYPos(0),
    myWidth(1024), myHeight(768), myRefreshRate(60), myForcePipelineSync(0), myUseVertexShaderVersion(0),
    myUsePixelShaderVersion(1), myFullscreenFlag(true), myVSyncFlag(false), myDualScreenFlag(false),
    myStabilityFactor(0), myDualScreenWidth(0), myDualScreenHeight(0), myMaxFPS(0), myShowCutsceneSubtitles(1),
    myMovieVolume(10)
{
  myFSAA.Set(0, 0, 0, 2, 4, 4);
  myPhysicsDetail.Set(1, 0, 0, 1, 2, 2);
  myAnisotropicFiltering.Set(0, 0, 0, 0, 4, 8);
  myObjectLODLevelDistance.Set(2, 0, 1, 2, 3, 4);
  myObjectLODLevelMeshLOD.Set(1, 0, 0, 1, 1, 1);
  myParticleEmissionLevel.Set(2, 0, 1, 2, 3, 4);
  myWaterReflectionSize.Set(512, 256, 256, 512, 1024, 1024);
  myWiresQuality.Set(1, 0, 0, 1, 2, 2);
  myShadowQuality.Set(0, 0, 0, 0, 1, 1);
  myWaterQuality.Set(0, 0, 0, 0, 1, 1);
  myTextureQuality.Set(1, 0, 0, 1, 2, 2);
  myTerrainTextureQuality.Set(1, 0, 0, 1, 2, 2);
  myUITextureQuality.Set(0, 0, 0, 0, 1, 1);
  myUnitTracksLength.Set(1, 0, 0, 1, 2, 3);
  mySurfaceQuality.Set(2, 0, 1, 2, 3, 3);
  mySpeedTreeLodFactor.Set(1.0f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f);
  // Gives the bool options a shared pattern: on, except at levels 0 and 1. It must run before the
  // Set calls below, whose exceptions it would otherwise overwrite.
  ForEachBool([](SY3D_PresetOption<bool>& anOption) { anOption.Set(true, false, false, true, true, true); });
  myUseHighestLod.Set(false, false, false, false, false, true);
  myVeryLowQualityFlag.Set(false, true, false, false, false, false);
  myDX10Flag.Set(true, true, true, true, true, true);
  myCloudShadowsFlag.Set(false, false, false, false, false, false);
  myTransparencyAAFlag.Set(false, false, false, false, true, true);
}

void SY3D_GfxOptions::SetQuality(int aLevel)
{
  ForEachInt([aLevel](SY3D_PresetOption<int>& anOption) { anOption.SetLevel(aLevel); });
  ForEachBool([aLevel](SY3D_PresetOption<bool>& anOption) { anOption.SetLevel(aLevel); });
  mySpeedTreeLodFactor.SetLevel(aLevel);
}

float SY3D_GfxOptions::GetQualityScore() const
{
  // The ForEach helpers are not const, hence the cast; the lambdas only read.
  SY3D_GfxOptions& locSelf = const_cast<SY3D_GfxOptions&>(*this);
  // Values are added unscaled, so the reflection size dominates: a fresh object scores 1 here, 524
  // from the ints and 27 from the bools, 552 in all.
  float locScore = mySpeedTreeLodFactor.myValue;
  locSelf.ForEachInt([&locScore](SY3D_PresetOption<int>& anOption) { locScore += float(anOption.myValue); });
  locSelf.ForEachBool([&locScore](SY3D_PresetOption<bool>& anOption) { locScore += anOption.myValue ? 1.0f : 0.0f; });
  return locScore;
}
