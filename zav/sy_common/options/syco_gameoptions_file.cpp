// The options file: one "key value" line per field, numbers in the C locale
// whatever the process locale, so that a file saved under one locale reads
// back the same under any other.
#include "syco_gameoptions.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kc_tokenizer.h"
#include "kf_file.h"

#include <cstdio>
#include <cstring>

namespace
{
  // The kind decides both the C type that myField is cast to and the text form, so it must agree
  // with the field's declared type. ReadLine and locFormatEntry each switch over it, and a new
  // kind needs a case in both.
  enum KeyKind
  {
    KIND_INT,       // int, "%d"
    KIND_UINT,      // unsigned int, "%u"
    KIND_INT_AS_U,  // int written with "%u"
    KIND_FLOAT,     // float, "%f"
    KIND_FLAG,      // bool, "%d"
    KIND_COLOR,     // 0xAARRGGBB written as red:green:blue
    KIND_CARD_ID,   // two 32-bit halves, low first, written high:low
  };

  // Indexed alongside myCustomColors: the table loop runs to NUM_CUSTOM_COLORS, so raising that
  // count needs more names here. The tip names below depend on NUM_FIRST_TIME_TIPS in the same
  // way.
  const char* const locColorKeys[] = {"myCustomColors[0]", "myCustomColors[1]", "myCustomColors[2]",
    "myCustomColors[3]", "myCustomColors[4]", "myCustomColors[5]", "myCustomColors[6]", "myCustomColors[7]"};
  const char* const locTipKeys[] = {"myDisableFirstTimeTipFlags[0]", "myDisableFirstTimeTipFlags[1]",
    "myDisableFirstTimeTipFlags[2]", "myDisableFirstTimeTipFlags[3]"};

  // A colour from "red:green:blue": opaque when all three lie in 0 to 255
  // and are not all 0, else no colour.
  uint32_t locParseColor(const char* aText)
  {
    int locRed = 0, locGreen = 0, locBlue = 0;
    // Fewer than three numbers give no colour; text after the third is ignored.
    if (sscanf(aText, "%d:%d:%d", &locRed, &locGreen, &locBlue) != 3)
      return 0;
    for (int locPart : {locRed, locGreen, locBlue})
      if (locPart < 0 || locPart > 255)
        return 0;
    // An unset colour is saved as 0:0:0, and this turns it back into 0. Black therefore cannot be
    // told apart from no colour in the file.
    if (locRed == 0 && locGreen == 0 && locBlue == 0)
      return 0;
    // The text 255:128:0 becomes 0xFFFF8000.
    return 0xFF000000u | (uint32_t)locRed << 16 | (uint32_t)locGreen << 8 | (uint32_t)locBlue;
  }
}

// Ties a key's text to the address of a field inside one options object. A table is valid only
// while that object exists and does not serve a copy of it.
struct SYCO_GameOptions::KeyEntry
{
  const char* myKey;
  int myKind;
  void* myField;
};

// The member's own name becomes the key, so renaming a member changes the file format, and lines
// under the old name are then passed over. Both macros expect the locals o, someEntries and
// locCount.
#define SYCO_KEY(aKind, aField) someEntries[locCount++] = KeyEntry{#aField, aKind, (void*)&o.aField}
// Points at myValue alone, so the presets never reach the file.
#define SYCO_QKEY(aKind, aField) someEntries[locCount++] = KeyEntry{#aField, aKind, (void*)&o.aField.myValue}

// The keys in file order with the fields they stand for.
int SYCO_GameOptions::BuildKeyTable(KeyEntry* someEntries) const
{
  // The cast lets one table serve both directions: Save only reads through the pointers, while
  // Load, which is not const, writes through them.
  SYCO_GameOptions& o = *const_cast<SYCO_GameOptions*>(this);
  int locCount = 0;
  for (int i = 0; i < NUM_CUSTOM_COLORS; ++i)
    someEntries[locCount++] = KeyEntry{locColorKeys[i], KIND_COLOR, &o.myCustomColors[i]};
  SYCO_KEY(KIND_FLAG, myShowBatteryLevelsFlag);
  SYCO_KEY(KIND_FLAG, myShowWirelessFlag);
  someEntries[locCount++] = KeyEntry{"myGraphicsCardId", KIND_CARD_ID, o.myGraphicsCardId};
  SYCO_KEY(KIND_INT, myAdapterId);
  SYCO_KEY(KIND_INT, myBrightnessValue);
  SYCO_KEY(KIND_INT, myGammaValue);
  SYCO_KEY(KIND_INT, myXPos);
  SYCO_KEY(KIND_INT, myYPos);
  SYCO_KEY(KIND_UINT, myWidth);
  SYCO_KEY(KIND_UINT, myHeight);
  SYCO_KEY(KIND_UINT, myRefreshRate);
  SYCO_KEY(KIND_UINT, mySoundEffectsVolume);
  SYCO_KEY(KIND_UINT, myMusicVolume);
  SYCO_KEY(KIND_UINT, myMovieVolume);
  SYCO_KEY(KIND_UINT, myVoiceVolume);
  SYCO_KEY(KIND_UINT, myVoipInVolume);
  SYCO_KEY(KIND_UINT, myVoipOutVolume);
  SYCO_KEY(KIND_FLOAT, myVoipThreshold);
  SYCO_KEY(KIND_UINT, mySoundTroubleShootingValue);
  SYCO_KEY(KIND_UINT, myCameraRotateSpeedModifier);
  SYCO_KEY(KIND_UINT, myCameraMoveSpeedModifier);
  SYCO_KEY(KIND_UINT, myCameraMaxHeight);
  SYCO_KEY(KIND_INT, myForcePipelineSync);
  SYCO_KEY(KIND_INT, myUseVertexShaderVersion);
  SYCO_KEY(KIND_INT, myUsePixelShaderVersion);
  SYCO_KEY(KIND_INT, myShowCutsceneSubtitles);
  SYCO_KEY(KIND_FLAG, myFullscreenFlag);
  SYCO_KEY(KIND_FLAG, myAlternativeColorProfileFlag);
  SYCO_KEY(KIND_FLAG, myVSyncFlag);
  SYCO_KEY(KIND_FLAG, myQualityScreenShotsFlag);
  SYCO_KEY(KIND_FLAG, myAutoActivateVoipFlag);
  SYCO_KEY(KIND_FLAG, myMuteVOIPFlag);
  SYCO_KEY(KIND_FLAG, myHighlightOnVOIPFlag);
  SYCO_QKEY(KIND_INT_AS_U, myFSAA);
  SYCO_QKEY(KIND_INT_AS_U, myPhysicsDetail);
  SYCO_QKEY(KIND_INT_AS_U, myAnisotropicFiltering);
  SYCO_QKEY(KIND_INT_AS_U, myObjectLODLevelDistance);
  SYCO_QKEY(KIND_INT_AS_U, myObjectLODLevelMeshLOD);
  SYCO_QKEY(KIND_INT_AS_U, myParticleEmissionLevel);
  SYCO_QKEY(KIND_INT_AS_U, myWaterReflectionSize);
  SYCO_QKEY(KIND_INT_AS_U, myWiresQuality);
  SYCO_QKEY(KIND_FLOAT, mySpeedTreeLodFactor);
  SYCO_QKEY(KIND_INT, myShadowQuality);
  SYCO_QKEY(KIND_INT, myWaterQuality);
  SYCO_QKEY(KIND_INT, myTextureQuality);
  SYCO_QKEY(KIND_INT, myTerrainTextureQuality);
  SYCO_QKEY(KIND_INT, myUITextureQuality);
  SYCO_QKEY(KIND_FLAG, myUseHighestLod);
  SYCO_QKEY(KIND_FLAG, myDisplayWindowsMesh);
  SYCO_QKEY(KIND_FLAG, myDisplayDetailMesh);
  SYCO_QKEY(KIND_FLAG, myWreckFxFlag);
  SYCO_QKEY(KIND_FLAG, myUnitTracksFlag);
  SYCO_QKEY(KIND_INT, myUnitTracksLength);
  // This part fills 61 entries and the tail adds 44. The total of 105 has to stay within the
  // callers' arrays of MAX_KEYS, which is 128.
  return BuildKeyTableTail(someEntries, locCount);
}

// The rest of the table, after the unit-tracks length.
int SYCO_GameOptions::BuildKeyTableTail(KeyEntry* someEntries, int aCount) const
{
  SYCO_GameOptions& o = *const_cast<SYCO_GameOptions*>(this);
  // Continues at the index where the first part stopped, so the result is the total of both parts.
  int locCount = aCount;
  SYCO_QKEY(KIND_FLAG, myDecalsFlag);
  SYCO_QKEY(KIND_FLAG, myAutopropsFlag);
  SYCO_QKEY(KIND_FLAG, myGrassFlag);
  SYCO_QKEY(KIND_FLAG, myCratersFlag);
  SYCO_QKEY(KIND_FLAG, myHighQualityTerrainFlag);
  SYCO_QKEY(KIND_FLAG, myWaterReflectClouds);
  SYCO_QKEY(KIND_FLAG, myWaterReflectUnits);
  SYCO_QKEY(KIND_FLAG, myWaterReflectProps);
  SYCO_QKEY(KIND_FLAG, myWaterReflectEffects);
  SYCO_QKEY(KIND_FLAG, myWaterCrestsFlag);
  SYCO_QKEY(KIND_FLAG, myWaterTrailsFlag);
  SYCO_QKEY(KIND_FLAG, myRoadsFlag);
  SYCO_QKEY(KIND_FLAG, myCloudsFlag);
  SYCO_QKEY(KIND_FLAG, myCameraWarpEffectFlag);
  SYCO_QKEY(KIND_FLAG, myZFeatherFlag);
  SYCO_QKEY(KIND_FLAG, myParticlePhysicsFlag);
  SYCO_QKEY(KIND_FLAG, myPostFXFlag);
  SYCO_QKEY(KIND_FLAG, myPostFXSoftShadowsFlag);
  SYCO_QKEY(KIND_FLAG, myPostFXBloomFlag);
  SYCO_QKEY(KIND_FLAG, myPostFXHeatHazeFlag);
  SYCO_QKEY(KIND_FLAG, mySpeedTreeShadowsFlag);
  SYCO_QKEY(KIND_FLAG, mySpeedtreeHQShadersFlag);
  SYCO_QKEY(KIND_FLAG, myTransparencyAAFlag);
  SYCO_QKEY(KIND_FLAG, myVeryLowQualityFlag);
  SYCO_QKEY(KIND_INT, myMaxFPS);
  SYCO_QKEY(KIND_INT, mySurfaceQuality);
  SYCO_KEY(KIND_FLAG, myDualScreenFlag);
  SYCO_KEY(KIND_UINT, myDualScreenWidth);
  SYCO_KEY(KIND_UINT, myDualScreenHeight);
  SYCO_QKEY(KIND_FLAG, myDX10Flag);
  SYCO_QKEY(KIND_FLAG, myCloudShadowsFlag);
  SYCO_KEY(KIND_FLAG, myShowAllHealthbarsFlag);
  SYCO_KEY(KIND_FLAG, myDisableHelpTipsFlag);
  SYCO_KEY(KIND_FLAG, mySkipTutorialFlag);
  for (int i = 0; i < NUM_FIRST_TIME_TIPS; ++i)
    someEntries[locCount++] = KeyEntry{locTipKeys[i], KIND_FLAG, &o.myDisableFirstTimeTipFlags[i]};
  SYCO_KEY(KIND_FLAG, myRotatingMinimapFlag);
  SYCO_KEY(KIND_FLAG, myAlwaysShowObjectiveTextFlag);
  SYCO_KEY(KIND_FLOAT, myUnitWorldIconScale);
  SYCO_KEY(KIND_FLOAT, myUnitBarIconScale);
  SYCO_KEY(KIND_FLAG, myUseMoodChangesFlag);
  SYCO_KEY(KIND_UINT, myStabilityFactor);
  return locCount;
}

#undef SYCO_KEY
#undef SYCO_QKEY

bool SYCO_GameOptions::GetFilePath(KC_String& anOut)
{
  const char* locName = "Game Options.txt";
  const char* locOption = nullptr;
  // An option given without text counts as absent and keeps the default name.
  if (KC_CommandLine::GetStringValue("options", &locOption) && locOption && locOption[0])
    locName = locOption;
  return KC_SystemPaths::GetUserDocumentsPath(anOut, locName);
}

// One key and value; an unknown key is passed over, quality settings take
// only their current value.
void SYCO_GameOptions::ReadLine(const KeyEntry* someEntries, int aCount, const char* aKey, const char* aValue)
{
  // The search compares names case-sensitively. Load passes lines in file order, so when a key is
  // repeated the later line replaces the value of the earlier one.
  for (int i = 0; i < aCount; ++i)
  {
    const KeyEntry& locEntry = someEntries[i];
    if (strcmp(locEntry.myKey, aKey) != 0)
      continue;
    switch (locEntry.myKind)
    {
      case KIND_INT:
      case KIND_INT_AS_U:
        *(int*)locEntry.myField = KC_AtoI(aValue);
        break;
      case KIND_UINT:
        *(unsigned int*)locEntry.myField = (unsigned int)KC_AtoI(aValue);
        break;
      case KIND_FLOAT:
        *(float*)locEntry.myField = (float)KC_AtoF(aValue);
        break;
      // Any nonzero number sets the flag, although Save writes only 0 or 1.
      case KIND_FLAG:
        *(bool*)locEntry.myField = KC_AtoI(aValue) != 0;
        break;
      // Malformed text clears the colour, unlike the card id below, which then keeps its old
      // value.
      case KIND_COLOR:
        *(uint32_t*)locEntry.myField = locParseColor(aValue);
        break;
      case KIND_CARD_ID:
      {
        // The text has the high half first, the array the low half: 1:2 stores 2 in element 0 and
        // 1 in element 1. Both halves must parse before either is stored.
        unsigned int locHigh = 0, locLow = 0;
        if (sscanf(aValue, "%u:%u", &locHigh, &locLow) == 2)
        {
          myGraphicsCardId[0] = locLow;
          myGraphicsCardId[1] = locHigh;
        }
        break;
      }
    }
    return;
  }
}

// "-width N" sets the width and a matching height (1280 wide is 1024 high,
// any other width 4:3), "-height N" then the height, "-stabilityfactor N"
// the stability factor clamped to 0 to 100.
void SYCO_GameOptions::ApplyCommandLine()
{
  int locValue = 0;
  if (KC_CommandLine::GetIntValue("width", &locValue))
  {
    // Width 1920 gives height 1440. The integer division drops the remainder, so 1366 gives 1024.
    myWidth = (unsigned int)locValue;
    myHeight = myWidth == 1280 ? 1024u : myWidth * 3u / 4u;
  }
  // Read after the width, so an explicit height replaces the derived one. Given alone, it leaves
  // the width as it was.
  if (KC_CommandLine::GetIntValue("height", &locValue))
    myHeight = (unsigned int)locValue;
  // Clamped while still signed: -5 becomes 0 and 250 becomes 100. Converted to unsigned first, -5
  // would be a huge number and end at 100.
  if (KC_CommandLine::GetIntValue("stabilityfactor", &locValue))
    myStabilityFactor = (unsigned int)(locValue < 0 ? 0 : locValue > 100 ? 100 : locValue);
}

// Fields whose keys are absent from the file keep the values they had, so a shorter file still
// loads. No preset is reapplied: each saved quality value is taken as it stands.
bool SYCO_GameOptions::Load(const char* aPath)
{
  KC_String locPath;
  if (aPath)
    locPath = aPath;
  else if (!GetFilePath(locPath))
    return false;
  KF_File locFile;
  // Leaves before any field is written, and the command line is not applied either.
  if (!locFile.Open(locPath, KF_File::OPEN_READ))
    return false;
  KeyEntry locEntries[MAX_KEYS];
  const int locCount = BuildKeyTable(locEntries);
  char locLine[1024];
  while (locFile.ReadLine(locLine, sizeof(locLine)))
  {
    // Only the first two words count, so a value cannot contain blanks. Empty lines and keys
    // without a value are skipped.
    KC_Tokenizer locTokens(locLine, " \t\r\n");
    if (locTokens.Count() >= 2)
      ReadLine(locEntries, locCount, locTokens[0], locTokens[1]);
  }
  locFile.Close();
  // A larger number in the file comes down to 1, the highest value SetQualityLevel assigns.
  if (myUsePixelShaderVersion > 1)
    myUsePixelShaderVersion = 1;
  // Runs after the file is read, so command-line values win over saved ones. They land in the
  // ordinary fields, and a later Save writes them out.
  ApplyCommandLine();
  return true;
}

// One "key value" line of an entry, in the C locale.
static void locFormatEntry(char* aBuffer, int aSize, const char* aKey, int aKind, const void* aField)
{
  // Counterpart of ReadLine: a change to the text form of a kind has to be made in both.
  switch (aKind)
  {
    case KIND_INT:
      KC_SFormat(aBuffer, aSize, "%s %d", aKey, *(const int*)aField);
      break;
    case KIND_INT_AS_U:
    case KIND_UINT:
      KC_SFormat(aBuffer, aSize, "%s %u", aKey, *(const unsigned int*)aField);
      break;
    case KIND_FLOAT:
      // Prints six decimals, so 0.6f is written as 0.600000. MatchesPreset compares exactly, so a
      // preset value has to read back as the same float for its level to be recognised after
      // loading.
      KC_SFormat(aBuffer, aSize, "%s %f", aKey, (double)*(const float*)aField);
      break;
    case KIND_FLAG:
      KC_SFormat(aBuffer, aSize, "%s %d", aKey, *(const bool*)aField ? 1 : 0);
      break;
    case KIND_COLOR:
    {
      const uint32_t locColor = *(const uint32_t*)aField;
      // The top byte is left out, and locParseColor puts 0xFF back: 0xFFFF8000 is written as
      // 255:128:0.
      KC_SFormat(aBuffer, aSize, "%s %d:%d:%d", aKey, (int)(locColor >> 16 & 0xFF), (int)(locColor >> 8 & 0xFF),
                 (int)(locColor & 0xFF));
      break;
    }
    case KIND_CARD_ID:
    {
      const uint32_t* locHalves = (const uint32_t*)aField;
      // Element 1, the high half, goes first, which is the order ReadLine expects.
      KC_SFormat(aBuffer, aSize, "%s %u:%u", aKey, locHalves[1], locHalves[0]);
      break;
    }
  }
}

bool SYCO_GameOptions::Save(const char* aPath) const
{
  KC_String locPath;
  if (aPath)
    locPath = aPath;
  else if (!GetFilePath(locPath))
  {
    KC_ERROR("SYCO_GameOptions::Save(): no user documents folder for the options file");
    return false;
  }
  KF_File locFile;
  if (!locFile.Open(locPath, KF_File::OPEN_WRITE))
  {
    KC_ERROR("SYCO_GameOptions::Save(): could not open '%s' for writing", locPath.GetString());
    return false;
  }
  KeyEntry locEntries[MAX_KEYS];
  const int locCount = BuildKeyTable(locEntries);
  for (int i = 0; i < locCount; ++i)
  {
    // Long enough for a key name and its value: the longest float under %f takes 47 characters
    // with its sign.
    char locLine[256];
    locFormatEntry(locLine, sizeof(locLine), locEntries[i].myKey, locEntries[i].myKind, locEntries[i].myField);
    if (!locFile.WriteLine(locLine))
    {
      // Gives up the partial output before returning, so that it does not replace the old file.
      locFile.Discard();
      KC_ERROR("SYCO_GameOptions::Save(): could not write '%s'; the old file is kept", locPath.GetString());
      return false;
    }
  }
  // Closing can still fail after each line was accepted, because this step puts the new file in
  // place. The save counts as done only when it succeeds.
  if (!locFile.Close())
  {
    KC_ERROR("SYCO_GameOptions::Save(): could not put '%s' in place; the old file is kept", locPath.GetString());
    return false;
  }
  return true;
}
