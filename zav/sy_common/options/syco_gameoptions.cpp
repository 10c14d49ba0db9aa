/*
 * Sets the default values of the game options, applies the graphics presets and rates the current
 * settings. Construction fills the preset tables first and then sets the defaults, which end by
 * applying level 3. VisitQualitySettings holds the one list of preset-driven settings, so applying
 * a level and testing for one walk the same members. Two settings tied to DX10 are handled beside
 * that list, because their tests have conditions. The static members are inputs from other layers
 * and must be set before an object is built if its defaults are to reflect them.
 */
#include "syco_gameoptions.h"

#include "kc_assert.h"
#include "kn_winsocknet.h"
#include "zek.h"

#include <cstring>

int SYCO_GameOptions::ourDevicePixelShaderVersion = 0;
bool SYCO_GameOptions::ourDX10AvailableFlag = false;
const Zek* SYCO_GameOptions::ourStartUpSettings = nullptr;

namespace
{
  // Report modes of the settings document's reads.
  constexpr int locLogged = 1;
  constexpr int locSilent = 2;

  // Any nonzero integer counts as true.
  bool locDocFlag(const Zek* aDoc, const char* aName, int aMode = locLogged)
  {
    return aDoc->GetMemberValueInt(aName, aMode) != 0;
  }

  unsigned int locDocVolume(const Zek* aDoc, const char* aName)
  {
    // The cast drops the fraction, so 7.9 becomes 7.
    return (unsigned int)aDoc->GetMemberValueFloat(aName, locLogged);
  }

  // The comparison is case-sensitive. Null or any other text trips the assert and, where asserts
  // are compiled out, gives INGAME_ONLY.
  int locSubtitleMode(const char* aText)
  {
    if (aText && strcmp(aText, "NONE") == 0)
      return SYCO_GameOptions::SUBTITLES_NONE;
    if (aText && strcmp(aText, "INGAME_ONLY") == 0)
      return SYCO_GameOptions::SUBTITLES_INGAME_ONLY;
    if (aText && strcmp(aText, "ALL") == 0)
      return SYCO_GameOptions::SUBTITLES_ALL;
    KC_ASSERT(false && "myShowCutsceneSubtitles is not NONE, INGAME_ONLY or ALL");
    return SYCO_GameOptions::SUBTITLES_INGAME_ONLY;
  }
}

SYCO_GameOptions::SYCO_GameOptions()
{
  // The presets must exist before SetDefaults runs, because that ends in SetQualityLevel(3), which
  // copies them into the current values.
  FillPresets();
  SetDefaults();
}

void SYCO_GameOptions::FillPresets()
{
  // The arguments are the values for levels 0 to 4: myFSAA is 0 up to level 2, then 2, then 4. If
  // two levels ever became equal in all visited settings, GetQualityLevel would report the lower
  // one for both.
  myFSAA.SetPresets(0, 0, 0, 2, 4);
  myPhysicsDetail.SetPresets(0, 1, 1, 1, 2);
  myAnisotropicFiltering.SetPresets(0, 0, 0, 2, 4);
  myObjectLODLevelDistance.SetPresets(0, 1, 1, 3, 4);
  myObjectLODLevelMeshLOD.SetPresets(0, 0, 0, 1, 1);
  myParticleEmissionLevel.SetPresets(1, 1, 2, 3, 4);
  myWaterReflectionSize.SetPresets(256, 256, 256, 512, 768);
  myWiresQuality.SetPresets(0, 0, 1, 2, 3);
  mySpeedTreeLodFactor.SetPresets(0.6f, 0.6f, 0.8f, 1.0f, 1.2f);
  myShadowQuality.SetPresets(0, 0, 1, 1, 1);
  myWaterQuality.SetPresets(0, 0, 1, 1, 1);
  myTextureQuality.SetPresets(0, 0, 1, 2, 2);
  myTerrainTextureQuality.SetPresets(0, 1, 2, 2, 2);
  myUITextureQuality.SetPresets(0, 0, 0, 0, 1);
  myUnitTracksLength.SetPresets(0, 1, 1, 2, 3);
  mySurfaceQuality.SetPresets(0, 0, 1, 2, 3);
  myMaxFPS.SetPresets(0, 0, 0, 0, 0);
  // The flags: first the level at which each is switched on (5: never), the
  // very-low-quality flag being the one that is on at level 0 only.
  struct FlagPreset
  {
    QualitySetting<bool>* mySetting;
    int myFirstLevel;
  };
  // First level 3 gives false, false, false, true, true; 5 lies past the last index, so the loop's
  // comparison never holds. A flag left out of this table keeps its zero-initialized presets and
  // is off at each level.
  const FlagPreset locFlags[] = {
    {&myUseHighestLod, 2}, {&myDisplayWindowsMesh, 2}, {&myDisplayDetailMesh, 2}, {&myWreckFxFlag, 2},
    {&myUnitTracksFlag, 2}, {&myDecalsFlag, 3}, {&myAutopropsFlag, 3}, {&myGrassFlag, 2}, {&myCratersFlag, 2},
    {&myHighQualityTerrainFlag, 2}, {&myWaterReflectClouds, 5}, {&myWaterReflectUnits, 3},
    {&myWaterReflectProps, 3}, {&myWaterReflectEffects, 4}, {&myWaterCrestsFlag, 3}, {&myWaterTrailsFlag, 3},
    {&myRoadsFlag, 1}, {&myCloudsFlag, 2}, {&myCameraWarpEffectFlag, 3}, {&myZFeatherFlag, 3},
    {&myParticlePhysicsFlag, 3}, {&myPostFXFlag, 2}, {&myPostFXSoftShadowsFlag, 3}, {&myPostFXBloomFlag, 2},
    {&myPostFXHeatHazeFlag, 3}, {&mySpeedTreeShadowsFlag, 3}, {&mySpeedtreeHQShadersFlag, 3},
    {&myTransparencyAAFlag, 4}, {&myDX10Flag, 3}, {&myCloudShadowsFlag, 4}};
  for (const FlagPreset& locFlag : locFlags)
    for (int i = 0; i < NUM_QUALITY_LEVELS; ++i)
      locFlag.mySetting->myPresets[i] = i >= locFlag.myFirstLevel;
  myVeryLowQualityFlag.SetPresets(true, false, false, false, false);
}

// Plain fields have no initializer in the class, so a new one needs a line here or in one of the
// two helpers.
void SYCO_GameOptions::SetDefaults()
{
  myGraphicsCardId[0] = myGraphicsCardId[1] = 0;
  myAdapterId = myBrightnessValue = myGammaValue = myXPos = myYPos = 0;
  myWidth = myHeight = 0;
  myRefreshRate = 60;
  myCameraRotateSpeedModifier = myCameraMoveSpeedModifier = 3;
  myCameraMaxHeight = 60;
  myForcePipelineSync = 0;
  myUseVertexShaderVersion = 0;
  // Only a starting value: SetQualityLevel below lowers it to 0 when the device's major version is
  // 1, and leaves it alone when the version is unknown.
  myUsePixelShaderVersion = 1;
  myFullscreenFlag = true;
  myAlternativeColorProfileFlag = myVSyncFlag = false;
  myQualityScreenShotsFlag = true;
  myStabilityFactor = 0;
  for (uint32_t& locColor : myCustomColors)
    locColor = 0;
  SetSoundDefaults();
  SetInterfaceDefaults(true);
  for (bool& locTip : myDisableFirstTimeTipFlags)
    locTip = false;
  const Zek* locDoc = ourStartUpSettings;
  myDualScreenFlag = locDoc ? locDocFlag(locDoc, "myDualScreenFlag", locSilent) : false;
  myDualScreenWidth = locDoc ? (unsigned int)locDoc->GetMemberValueInt("myDualScreenWidth", locSilent) : 0;
  myDualScreenHeight = locDoc ? (unsigned int)locDoc->GetMemberValueInt("myDualScreenHeight", locSilent) : 0;
  myMaxFPS.myValue = 0;
  SetQualityLevel(3);
}

// The volumes, the VOIP threshold and flags and the subtitles.
void SYCO_GameOptions::SetSoundDefaults()
{
  // Set ahead of the document test, so it is 1 with or without a document.
  mySoundTroubleShootingValue = 1;
  const Zek* locDoc = ourStartUpSettings;
  if (!locDoc)
  {
    mySoundEffectsVolume = myMusicVolume = myMovieVolume = myVoiceVolume = 5;
    myVoipInVolume = myVoipOutVolume = 10;
    myVoipThreshold = 0.076f;
    myAutoActivateVoipFlag = myMuteVOIPFlag = false;
    myHighlightOnVOIPFlag = true;
    // Subtitles are off without a document, whereas a document with an unrecognised word ends at
    // INGAME_ONLY.
    myShowCutsceneSubtitles = SUBTITLES_NONE;
    return;
  }
  myAutoActivateVoipFlag = locDocFlag(locDoc, "myAutoActivateVoipFlag");
  myMuteVOIPFlag = locDocFlag(locDoc, "myMuteVOIPFlag");
  myHighlightOnVOIPFlag = locDocFlag(locDoc, "myHighlightOnVOIPFlag");
  myShowCutsceneSubtitles = locSubtitleMode(locDoc->GetMemberValue("myShowCutsceneSubtitles", locLogged));
  mySoundEffectsVolume = locDocVolume(locDoc, "mySoundEffectsVolume");
  myMusicVolume = locDocVolume(locDoc, "myMusicVolume");
  myMovieVolume = locDocVolume(locDoc, "myMovieVolume");
  myVoiceVolume = locDocVolume(locDoc, "myVoiceVolume");
  myVoipInVolume = locDocVolume(locDoc, "myVoipInVolume");
  myVoipOutVolume = locDocVolume(locDoc, "myVoipOutVolume");
  myVoipThreshold = locDoc->GetMemberValueFloat("myVoipThreshold", locLogged);
}

// The battery and wireless flags and the interface settings; the start-up
// defaults look the objective-text member up silently, a reset does not.
void SYCO_GameOptions::SetInterfaceDefaults(bool aSilentObjectiveText)
{
  // Asked anew on each call, so resetting the interface group also picks up the present battery
  // and wireless state.
  myShowBatteryLevelsFlag = KN_WinsockNet::HasBattery();
  myShowWirelessFlag = KN_WinsockNet::HasWireless();
  mySkipTutorialFlag = false;
  const Zek* locDoc = ourStartUpSettings;
  if (!locDoc)
  {
    myShowAllHealthbarsFlag = myDisableHelpTipsFlag = myRotatingMinimapFlag = false;
    myAlwaysShowObjectiveTextFlag = true;
    myUnitWorldIconScale = myUnitBarIconScale = 1.0f;
    myUseMoodChangesFlag = true;
    return;
  }
  myShowAllHealthbarsFlag = locDocFlag(locDoc, "myShowAllHealthbarsFlag");
  myDisableHelpTipsFlag = locDocFlag(locDoc, "myDisableHelpTipsFlag");
  myRotatingMinimapFlag = locDocFlag(locDoc, "myRotatingMinimapFlag");
  myAlwaysShowObjectiveTextFlag =
    locDocFlag(locDoc, "myAlwaysShowObjectiveTextFlag", aSilentObjectiveText ? locSilent : locLogged);
  myUnitWorldIconScale = locDoc->GetMemberValueFloat("myUnitWorldIconScale", locLogged);
  myUnitBarIconScale = locDoc->GetMemberValueFloat("myUnitBarIconScale", locLogged);
  myUseMoodChangesFlag = locDocFlag(locDoc, "myUseMoodChangesFlag");
}

// Resets the chosen groups only; display settings, quality settings and first-time tips stay as
// they are. The camera numbers repeat those in SetDefaults and have to change together with them.
void SYCO_GameOptions::ResetToDefaults(bool aCameraFlag, bool anInterfaceFlag, bool aSoundFlag)
{
  if (aCameraFlag)
  {
    myCameraRotateSpeedModifier = myCameraMoveSpeedModifier = 3;
    myCameraMaxHeight = 60;
  }
  if (anInterfaceFlag)
    SetInterfaceDefaults(false);
  if (aSoundFlag)
    SetSoundDefaults();
}

template <typename V>
void SYCO_GameOptions::VisitQualitySettings(V&& aVisitor)
{
  // A preset setting missing from these lists would neither be changed by SetQualityLevel nor be
  // compared by MatchesLevel. The visitor receives int, float and bool settings, so it has to be a
  // generic callable.
  QualitySetting<int>* const locInts[] = {&myFSAA, &myPhysicsDetail, &myAnisotropicFiltering,
    &myObjectLODLevelDistance, &myObjectLODLevelMeshLOD, &myParticleEmissionLevel, &myWaterReflectionSize,
    &myWiresQuality, &myShadowQuality, &myWaterQuality, &myTextureQuality, &myTerrainTextureQuality,
    &myUITextureQuality, &myUnitTracksLength, &mySurfaceQuality};
  QualitySetting<bool>* const locFlags[] = {&myUseHighestLod, &myDisplayWindowsMesh, &myDisplayDetailMesh,
    &myWreckFxFlag, &myUnitTracksFlag, &myDecalsFlag, &myAutopropsFlag, &myGrassFlag, &myCratersFlag,
    &myHighQualityTerrainFlag, &myWaterReflectClouds, &myWaterReflectUnits, &myWaterReflectProps,
    &myWaterReflectEffects, &myWaterCrestsFlag, &myWaterTrailsFlag, &myRoadsFlag, &myCloudsFlag,
    &myCameraWarpEffectFlag, &myZFeatherFlag, &myParticlePhysicsFlag, &myPostFXFlag, &myPostFXSoftShadowsFlag,
    &myPostFXBloomFlag, &myPostFXHeatHazeFlag, &mySpeedTreeShadowsFlag, &mySpeedtreeHQShadersFlag,
    &myTransparencyAAFlag, &myVeryLowQualityFlag};
  for (QualitySetting<int>* locSetting : locInts)
    aVisitor(*locSetting);
  aVisitor(mySpeedTreeLodFactor);
  for (QualitySetting<bool>* locSetting : locFlags)
    aVisitor(*locSetting);
}

template <typename V>
void SYCO_GameOptions::VisitQualitySettings(V&& aVisitor) const
{
  // The cast lets the const version reuse the lists above; the lambda passes each setting on as
  // const, so the visitor cannot change it.
  const_cast<SYCO_GameOptions*>(this)->VisitQualitySettings(
    [&aVisitor](const auto& aSetting) { aVisitor(aSetting); });
}

void SYCO_GameOptions::SetQualityLevel(int aLevel)
{
  if (aLevel < 0 || aLevel >= NUM_QUALITY_LEVELS)
    return;
  VisitQualitySettings([aLevel](auto& aSetting) { aSetting.ApplyPreset(aLevel); });
  myDX10Flag.ApplyPreset(aLevel);
  myCloudShadowsFlag.ApplyPreset(aLevel);
  if (aLevel <= 1)
    myUsePixelShaderVersion = 0;
  else
  {
    // Version 0x0300 has major 3 and selects 1; 0x0104 has major 1 and selects 0. Major 0, the
    // unknown device, fits neither branch and keeps the earlier value.
    const int locMajor = (ourDevicePixelShaderVersion >> 8) & 0xFF;
    if (locMajor >= 2)
      myUsePixelShaderVersion = 1;
    else if (locMajor == 1)
      myUsePixelShaderVersion = 0;
  }
  // Levels 3 and 4 preset this flag to on, which cannot stand without the back end. MatchesLevel
  // allows for the resulting difference.
  if (myDX10Flag.myValue && !ourDX10AvailableFlag)
    myDX10Flag.myValue = false;
}

bool SYCO_GameOptions::MatchesLevel(int aLevel) const
{
  // The visitor cannot stop the walk early, so the result is gathered in a flag that stays false
  // after the first mismatch.
  bool locMatch = true;
  VisitQualitySettings([aLevel, &locMatch](const auto& aSetting) { locMatch = locMatch && aSetting.MatchesPreset(aLevel); });
  // Without DX10, level 3 presets the flag to on but SetQualityLevel has turned it off. Skipping
  // the comparison lets level 3 still be recognised.
  if (ourDX10AvailableFlag && !myDX10Flag.MatchesPreset(aLevel))
    locMatch = false;
  // Cloud shadows are compared only while the DX10 flag is on; otherwise their value has no say in
  // the level.
  if (myDX10Flag.myValue && !myCloudShadowsFlag.MatchesPreset(aLevel))
    locMatch = false;
  return locMatch;
}

int SYCO_GameOptions::GetQualityLevel() const
{
  for (int locLevel = 0; locLevel < NUM_QUALITY_LEVELS; ++locLevel)
  {
    if (!MatchesLevel(locLevel))
      continue;
    // Levels 0 and 1 go with pixel-shader version 0, so a higher value makes the settings custom.
    // Returning at once loses nothing, since no other level has the same presets.
    if (locLevel <= 1 && myUsePixelShaderVersion > 0)
      return QUALITY_CUSTOM;
    return locLevel;
  }
  return QUALITY_CUSTOM;
}

// A weighted sum over part of the settings. Right after SetQualityLevel it is 2, 6, 17, 41 and 53
// for levels 0 to 4.
int SYCO_GameOptions::GetDetailScore() const
{
  const QualitySetting<bool>* const locOnes[] = {&myCloudShadowsFlag, &myTransparencyAAFlag,
    &mySpeedtreeHQShadersFlag, &mySpeedTreeShadowsFlag, &myPostFXHeatHazeFlag, &myPostFXBloomFlag,
    &myPostFXSoftShadowsFlag, &myPostFXFlag, &myParticlePhysicsFlag, &myZFeatherFlag, &myCameraWarpEffectFlag,
    &myCloudsFlag, &myWaterTrailsFlag, &myWaterCrestsFlag, &myWaterReflectEffects, &myWaterReflectProps,
    &myWaterReflectUnits, &myWaterReflectClouds, &myAutopropsFlag, &myDecalsFlag, &myUnitTracksFlag};
  int locSum = 0;
  for (const QualitySetting<bool>* locFlag : locOnes)
    locSum += locFlag->myValue ? 1 : 0;
  locSum += myRoadsFlag.myValue ? 2 : 0;
  locSum += myHighQualityTerrainFlag.myValue ? 2 : 0;
  locSum += myWaterQuality.myValue == 1 ? 1 : 0;
  locSum += myShadowQuality.myValue == 1 ? 1 : 0;
  // Counts whole steps of 256: 256 gives 1, 512 gives 2 and 768 gives 3.
  locSum += myWaterReflectionSize.myValue >> 8;
  // Truncated, so the presets 0.6 and 0.8 add nothing while 1.0 and 1.2 add 1.
  locSum += (int)mySpeedTreeLodFactor.myValue;
  locSum += myTextureQuality.myValue + myWiresQuality.myValue + myParticleEmissionLevel.myValue +
    myObjectLODLevelDistance.myValue + myAnisotropicFiltering.myValue + myPhysicsDetail.myValue + myFSAA.myValue;
  return locSum;
}

int SYCO_GameOptions::GetDetailClass() const
{
  // With the preset scores, levels 0 to 2 fall into class 0, level 3 (41) into class 2 and level 4
  // (53) into class 3. Class 1, from 21 to 38, is reached only by custom mixes.
  const int locSum = GetDetailScore();
  if (locSum <= 20)
    return 0;
  if (locSum <= 38)
    return 1;
  if (locSum <= 50)
    return 2;
  return 3;
}
