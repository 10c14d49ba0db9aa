// The reading of the landscape shader's configuration: the line rules, the
// keys in their fixed order, and the loading of the maps the lines name.
#include "landscapeconfigscan.h"
#include "landscapeshader.h"

#include <climits>

#include "edc_iprogress.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kf_file.h"
#include "shadingmath.h"
#include "zavedpersistor.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Channel values outside a byte are pulled in before the division by 255, so an ambient or light
// channel ends between 0 and 1: -5 counts as 0 and 300 as 255.
int ClampColorByte(int aValue)
{
  return aValue < 0 ? 0 : (aValue > 255 ? 255 : aValue);
}

struct ShadeFunctionName
{
  const char* myName;
  int myValue;
};

// Searched without regard to case by ApplyLighting. A name that is not in this table leaves the
// shader on SHADE_LINEAR.
const ShadeFunctionName locShadeFunctions[] = {
  {"exp2", LandscapeShader::SHADE_EXP2},         {"exp2x1_1", LandscapeShader::SHADE_EXP2X1_1},
  {"exp2x1_25", LandscapeShader::SHADE_EXP2X1_25}, {"exp2x1_5", LandscapeShader::SHADE_EXP2X1_5},
  {"exp2x2", LandscapeShader::SHADE_EXP2X2},     {"x2", LandscapeShader::SHADE_X2},
  {"exp4", LandscapeShader::SHADE_EXP4},
};

// The position of a name is the number stored in a colour map's blend fields. The enum below
// repeats positions 1 to 3, so a reordering here has to be made there too.
const char* const locBlendNames[] = {"ZERO",        "ONE",      "SRCALPHA",    "INVSRCALPHA",
                                     "SRCCOLOR",    "INVSRCCOLOR", "DSTCOLOR", "INVDSTCOLOR"};
enum { BLEND_ONE = 1, BLEND_SRCALPHA = 2, BLEND_INVSRCALPHA = 3 };

// Trims the name in place, which is why ReadColorMap takes its fields without const. The result is
// the index in locBlendNames, so "srcalpha" gives 2; an unknown name is reported on standard
// output and becomes BLEND_ONE, and the load goes on.
int LookUpBlend(char* aName)
{
  TrimWhitespace(aName);
  for (int i = 0; i < int(sizeof(locBlendNames) / sizeof(locBlendNames[0])); ++i)
    if (KC_StrCmpNoCase(aName, locBlendNames[i]) == 0)
      return i;
  printf("\"%s\"unknown blend value!!!!!\n", aName);
  return BLEND_ONE;
}
}

// Applies one configuration line to the shader; the keys are tried in order,
// each independently.
class LandscapeShaderConfigReader
{
public:
  explicit LandscapeShaderConfigReader(LandscapeShader& aShader) : myShader(aShader), myFailedFlag(false) {}

  // False when a line ends the load.
  bool ApplyLine(const char* aLine);
  // A setting that no run can use was refused.
  bool HasRefusedSettings() const { return myRefusedFlag; }

private:
  void ApplySizes(const char* aLine);
  void ApplySplits(const char* aLine);
  void ApplyFlagsAndFiles(const char* aLine);
  void ApplyLighting(const char* aLine);
  bool ApplyLists(const char* aLine);
  // The result says whether the load may go on, not whether a map was added: a map that is left
  // out also returns true.
  bool ReadNormalMap(const LandscapeConfigFields& someFields);
  // Two answers come back. The return value is false when the load must end; aKeepFlag tells
  // whether the map is usable. True with a cleared flag means that this one map is dropped and
  // reading continues.
  bool LoadNormalMapImage(LandscapeShaderMap& aMap, bool* aKeepFlag);
  bool ReadDetailHeightMap(const LandscapeConfigFields& someFields);
  bool ReadColorMap(LandscapeConfigFields& someFields, int aCount);
  bool Abort(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));
  void Refuse(const char* aLine, const char* aReason);
  void AskToGoOn(const char* aFormat, ...) __attribute__((format(printf, 2, 3)));

  LandscapeShader& myShader;
  bool myFailedFlag;
  // Once set it stays set. LoadConfig looks at it after the last line, so a single run can log
  // several refused lines before the load fails.
  bool myRefusedFlag = false;
};

// Logs and returns false, so that a caller can end the load with "return Abort(...)". It releases
// nothing itself: the callers delete a map they have not yet added, and LoadConfig frees the rest.
// Text beyond 599 characters is cut off.
bool LandscapeShaderConfigReader::Abort(const char* aFormat, ...)
{
  char locText[600];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  KC_ERROR("LandscapeShader::LoadConfig: %s", locText);
  return false;
}

// Unlike Abort, this lets the reading go on. The refused value is not stored, and the flag makes
// LoadConfig fail at the end.
void LandscapeShaderConfigReader::Refuse(const char* aLine, const char* aReason)
{
  KC_ERROR("LandscapeShader::LoadConfig: refused \"%s\": %s", aLine, aReason);
  myRefusedFlag = true;
}

void LandscapeShaderConfigReader::AskToGoOn(const char* aFormat, ...)
{
  char locText[1200];
  va_list locArgs;
  va_start(locArgs, aFormat);
  vsnprintf(locText, sizeof(locText), aFormat, locArgs);
  va_end(locArgs);
  KC_ERROR("LandscapeShader::LoadConfig: %s", locText);
  // The entry is dropped and reading goes on whatever the answer.
  myShader.ShowWarning(locText, GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL);
}

// Tries the line against a table of patterns, each tied to the shader field it fills, so a further
// size key needs just one more row.
void LandscapeShaderConfigReader::ApplySizes(const char* aLine)
{
  struct SizeKey
  {
    const char* myPattern;
    int* myValue;
    // INT_MIN switches off the upper limit as well as the lower one; any other value makes
    // MAX_TILED_SIZE the highest size accepted.
    int myLowest;  // INT_MIN: any value
  };
  const SizeKey locKeys[] = {
    {"shademapwidth: %d", &myShader.myShadeMapWidth, 1},
    {"shademapheight: %d", &myShader.myShadeMapHeight, 1},
    // 0 when shadows are off: the ground texture generation writes it so for
    // shade runs; a shadow run refuses it (CheckRenderInput).
    {"shadowmapwidth: %d", &myShader.myShadowMapWidth, 0},
    {"shadowmapheight: %d", &myShader.myShadowMapHeight, 0},
    // 0 or less skips the soft shadows.
    {"softshadowmapwidth: %d", &myShader.mySoftShadowmapWidth, INT_MIN},
    {"softshadowmapheight: %d", &myShader.mySoftShadowmapHeight, INT_MIN},
  };
  LandscapeConfigFields locFields;
  for (const SizeKey& locKey : locKeys)
  {
    if (ScanConfigLine(aLine, locKey.myPattern, locFields) != 1)
      continue;
    const int v = locFields.myInts[0];
    // A refused size leaves the field at its earlier value. The wording of the message is chosen
    // by the lower limit, 0 for the shadow map and 1 for the shade map.
    if (locKey.myLowest != INT_MIN && (v < locKey.myLowest || v > LandscapeShader::MAX_TILED_SIZE))
      Refuse(aLine, locKey.myLowest == 0 ? "a shadow map size must lie between 0 and 8192 pixels"
                                         : "a map size must lie between 1 and 8192 pixels");
    else
      *locKey.myValue = locFields.myInts[0];
  }
}

// Stores the chosen rectangle of splits and derives the pixels per split from it. The shade map's
// width and height must already have been read, because they are divided here and a later size
// line does not repeat the division.
void LandscapeShaderConfigReader::ApplySplits(const char* aLine)
{
  LandscapeConfigFields locFields;
  if (ScanConfigLine(aLine, "selectedsplits: left(%u), right(%u), bottom(%u), top(%u)", locFields) != 4)
    return;
  // The fields hold ints, so the cast restores the unsigned reading. A value that is negative as
  // an int becomes huge and fails the comparisons below.
  const unsigned locLeft = unsigned(locFields.myInts[0]);
  const unsigned locRight = unsigned(locFields.myInts[1]);
  const unsigned locBottom = unsigned(locFields.myInts[2]);
  const unsigned locTop = unsigned(locFields.myInts[3]);
  // An empty rectangle would divide by zero; one outside the 8 x 8 splits
  // samples outside the map.
  if (locRight <= locLeft || locTop <= locBottom || locRight > 8 || locTop > 8)
  {
    Refuse(aLine, "the rectangle of splits is empty or leaves the map's 8 x 8 splits");
    return;
  }
  // The check above leaves divisors from 1 to 8. With a shade map 4096 pixels wide, left 2 and
  // right 6, four splits share the width and each gets 1024 pixels. A remainder is dropped: 1000
  // pixels over 3 splits give 333.
  const int locPixelWidth = myShader.myShadeMapWidth / int(locRight - locLeft);
  const int locPixelHeight = myShader.myShadeMapHeight / int(locTop - locBottom);
  // A map 4 pixels wide over 8 splits would give 0 here, and LoadNormalMapImage later divides by
  // these sizes.
  if (locPixelWidth <= 0 || locPixelHeight <= 0)
  {
    Refuse(aLine, "the shade map has fewer pixels than the rectangle has splits");
    return;
  }
  // Rectangle and pixel sizes are stored together after all the checks, so a refused line cannot
  // leave a new rectangle beside old pixel sizes.
  myShader.mySelectedSplits[LandscapeShader::SPLIT_LEFT] = int(locLeft);
  myShader.mySelectedSplits[LandscapeShader::SPLIT_RIGHT] = int(locRight);
  myShader.mySelectedSplits[LandscapeShader::SPLIT_BOTTOM] = int(locBottom);
  myShader.mySelectedSplits[LandscapeShader::SPLIT_TOP] = int(locTop);
  myShader.mySplitPixelWidth = locPixelWidth;
  myShader.mySplitPixelHeight = locPixelHeight;
}

// Handles the keys that need no range check. The fields object is shared by the scans, so a value
// must be taken right after its own pattern has matched.
void LandscapeShaderConfigReader::ApplyFlagsAndFiles(const char* aLine)
{
  LandscapeConfigFields locFields;
  if (ScanConfigLine(aLine, "groundtexture: %s", locFields) == 1)
    myShader.myGroundTextureFilename = locFields.myTexts[0];
  // Just the word "true", in any case, switches a flag on. Other words such as "1" or "yes" switch
  // it off, even if an earlier line had set it.
  if (ScanConfigLine(aLine, "outputshademap: %s", locFields) == 1)
    myShader.myOutputShadeMap = KC_StrCmpNoCase(locFields.myTexts[0], "true") == 0;
  if (ScanConfigLine(aLine, "outputshadowmap: %s", locFields) == 1)
    myShader.myOutputShadowMap = KC_StrCmpNoCase(locFields.myTexts[0], "true") == 0;
  if (ScanConfigLine(aLine, "outputshadowmapfile: %s", locFields) == 1)
    myShader.myOutputShadowMapFilename = locFields.myTexts[0];
  if (ScanConfigLine(aLine, "inputshadowmapfile: %s", locFields) == 1)
    myShader.myInputShadowMapFilename = locFields.myTexts[0];
  if (ScanConfigLine(aLine, "groundcombinebxf: %s", locFields) == 1)
    myShader.myGroundCombineBxfFlag = KC_StrCmpNoCase(locFields.myTexts[0], "true") == 0;
  if (ScanConfigLine(aLine, "groundcombinefactor: %f", locFields) == 1)
    myShader.myGroundCombineFactor = locFields.myFloats[0];
  if (ScanConfigLine(aLine, "groundcombinefactorcap: %f", locFields) == 1)
    myShader.myGroundCombineFactorCap = locFields.myFloats[0];
}

void LandscapeShaderConfigReader::ApplyLighting(const char* aLine)
{
  LandscapeConfigFields locFields;
  // The file gives the direction in which the light travels, and the sign is turned: (0,-2,0) is
  // stored as (0,1,0).
  if (ScanConfigLine(aLine, "lightvector: (%f,%f,%f)", locFields) == 3)
  {
    // Stored pointing to the sun.
    const KC_Vector3f locTravel(locFields.myFloats[0], locFields.myFloats[1], locFields.myFloats[2]);
    // A zero vector cannot be normalised. Written as "greater than zero", the test also sends a
    // vector with a NaN component to the refusal.
    if (locTravel.Length2() > 0.0f)
      myShader.myLightVector = -locTravel.GetNormalized();
    else
      Refuse(aLine, "the light vector has no direction");
  }
  // The other way to state the sun, as heading and elevation in degrees. It points to the sun
  // already, so no sign is turned: (0,0) gives (0,0,-1), (90,0) gives (1,0,0) and any heading at
  // elevation 90 gives (0,1,0), up to rounding. The length is 1 by construction. If a file has
  // both kinds of line, the later one counts.
  if (ScanConfigLine(aLine, "lightvectorterragen: (%f,%f)", locFields) == 2)
  {
    const double locHeading = locFields.myFloats[0] * (M_PI / 180.0);
    const double locElevation = locFields.myFloats[1] * (M_PI / 180.0);
    myShader.myLightVector.Set(float(std::sin(locHeading) * std::cos(locElevation)), float(std::sin(locElevation)),
                               float(-std::cos(locHeading) * std::cos(locElevation)));
  }
  // All three channels must be present or the colour stays as it was. A channel of 51 is stored as
  // 0.2.
  if (ScanConfigLine(aLine, "ambiencergb: (%d,%d,%d)", locFields) == 3)
    for (int i = 0; i < 3; ++i)
      myShader.myAmbientColor[i] = float(ClampColorByte(locFields.myInts[i])) / 255.0f;
  if (ScanConfigLine(aLine, "lightrgb: (%d,%d,%d)", locFields) == 3)
    for (int i = 0; i < 3; ++i)
      myShader.myLightColor[i] = float(ClampColorByte(locFields.myInts[i])) / 255.0f;
  if (ScanConfigLine(aLine, "shadowsmultiplylighty: %f", locFields) == 1)
    myShader.myShadowsMultiplyLightY = locFields.myFloats[0];
  // Out-of-range factors are moved to the nearer limit and not refused: 0 becomes 0.1 and 1
  // becomes 0.9.
  if (ScanConfigLine(aLine, "penumbrafactor: %f", locFields) == 1)
    myShader.myPenumbraFactor = ClampFloat(locFields.myFloats[0], 0.1f, 0.9f);
  if (ScanConfigLine(aLine, "shadefunc: %s", locFields) == 1)
  {
    // Reset first, so that an unknown name means linear shading and does not keep the function of
    // an earlier line.
    myShader.myShadeFunction = LandscapeShader::SHADE_LINEAR;
    for (const ShadeFunctionName& locName : locShadeFunctions)
      if (KC_StrCmpNoCase(locFields.myTexts[0], locName.myName) == 0)
        myShader.myShadeFunction = locName.myValue;
  }
}

// Handles the keys that add entries to the shader's lists, and the output name. This is the one
// group that can end the load, since its maps are read from disk as soon as their line is met.
bool LandscapeShaderConfigReader::ApplyLists(const char* aLine)
{
  LandscapeConfigFields locFields;
  if (ScanConfigLine(aLine, "addsplattingdirection: %d", locFields) == 1)
  {
    // The pitch is entered as 0 here and in ReadNormalMap, so that the two agree when a normal map
    // looks its direction up.
    const SplattingDirection locDirection = {locFields.myInts[0], 0};
    // A repeated direction is not added again, so its index stays the one that the first line gave
    // it. The top-down entry made by LoadConfig counts as present too.
    if (myShader.myDirections.Find(locDirection) < 0)
      myShader.myDirections.Add(locDirection);
  }
  // All eight fields are required; a shorter line is passed over without a message. The reader is
  // called only after a full match.
  if (ScanConfigLine(aLine, "addnormalmap: %s %s %f %f %u %u %u %u", locFields) == 8 && !ReadNormalMap(locFields))
    return false;
  if (ScanConfigLine(aLine, "adddetailheightmap: %s %s", locFields) == 2 && !ReadDetailHeightMap(locFields))
    return false;
  // The flag comes from a "mode: blend" line, so colour maps listed before that line are ignored.
  if (myShader.myBlendModeFlag)
  {
    // The six fields up to the first closing bracket are required; the two blend names and the two
    // scales may be missing. The count is handed on because ReadColorMap needs it to tell which
    // fields were really filled.
    const int locCount = ScanConfigLine(aLine, "addcolormap: %s %s (%d,%d,%d,%f) (%[^,],%[^)]) %f %f ", locFields);
    if (locCount >= 6 && !ReadColorMap(locFields, locCount))
      return false;
  }
  if (ScanConfigLine(aLine, "outputfilename: %s", locFields) == 1)
    myShader.myOutputFilename = locFields.myTexts[0];
  return true;
}

// The mode is compared as a whole line, not scanned, so extra characters at its end keep it from
// matching. Just the result of ApplyLists reaches the caller: a value refused by the other groups
// does not stop the reading.
bool LandscapeShaderConfigReader::ApplyLine(const char* aLine)
{
  if (KC_StrCmpNoCase(aLine, "mode: blend") == 0)
    myShader.myBlendModeFlag = true;
  ApplySizes(aLine);
  ApplySplits(aLine);
  ApplyFlagsAndFiles(aLine);
  ApplyLighting(aLine);
  return ApplyLists(aLine);
}

// Loads the image and brings it to the size ShadeNormalMap expects. A tiled map keeps its own
// size, a play-area map is cropped to the selected splits, and a map that is not tiled ends at the
// size of the shade map. The shade map sizes and the splits must therefore be read before the
// normal maps.
bool LandscapeShaderConfigReader::LoadNormalMapImage(LandscapeShaderMap& aMap, bool* aKeepFlag)
{
  *aKeepFlag = false;
  KC_Image* locImage = KC_Image::Load(aMap.myFilename, 24);
  if (!locImage)
  {
    // The factory may not exist; code 0 is then looked up, and a null text falls back to "unknown"
    // below.
    const KC_ImageFactory* locFactory = KC_ImageFactory::GetInstance();
    const char* locReason = KC_ImageFactory::GetErrorString(locFactory ? locFactory->GetLastError() : 0);
    AskToGoOn("Failed to load normal map %s, reason: %s.\nDo you want to continue texture shading without this "
              "normal map?",
              aMap.myFilename.c_str(), locReason ? locReason : "unknown");
    return true;
  }
  aMap.myImage = locImage;
  const int locWidth = int(locImage->GetWidth());
  const int locHeight = int(locImage->GetHeight());
  const LandscapeShader& locShader = myShader;
  if (aMap.myTiledFlag)
  {
    // An oversized tile is dropped like a file that failed to load, and the user sees the same
    // kind of question.
    if (locWidth > LandscapeShader::MAX_TILED_SIZE || locHeight > LandscapeShader::MAX_TILED_SIZE)
    {
      AskToGoOn("Failed to load source texture %s, reason: %s.\nDo you want to continue texture generation "
                "without this source texture?",
                aMap.myFilename.c_str(), "Image is to big to use as tiled texture");
      return true;
    }
    *aKeepFlag = true;
    return true;
  }
  if (aMap.myPlayAreaFlag)
  {
    // The part of the texture under the selected splits.
    const float locCoverX = float(locShader.myShadeMapWidth) / float(8 * locShader.mySplitPixelWidth);
    const float locCoverY = float(locShader.myShadeMapHeight) / float(8 * locShader.mySplitPixelHeight);
    // Continuing with left 2 and a texture 2048 wide, the crop starts at 2048 * 2 / 8 = 512 and is
    // 2048 * 0.5 = 1024 wide.
    const int locX0 = int(float(locWidth) * float(locShader.mySelectedSplits[LandscapeShader::SPLIT_LEFT]) / 8.0f);
    // Splits count from the bottom and image rows from the other end, so the first row comes from
    // the top split: with top 6 the crop starts at 2/8 of the height.
    const int locY0 =
      int(float(locHeight) * float(8 - locShader.mySelectedSplits[LandscapeShader::SPLIT_TOP]) / 8.0f);
    const int locCropWidth = int(float(locWidth) * locCoverX);
    const int locCropHeight = int(float(locHeight) * locCoverY);
    // Stays null when the rectangle is empty, too large or leaves the image, so those cases end in
    // the same Abort as a failed crop.
    KC_Image* locCrop = nullptr;
    if (locCropWidth > 0 && locCropHeight > 0 && locCropWidth <= LandscapeShader::MAX_TILED_SIZE &&
        locCropHeight <= LandscapeShader::MAX_TILED_SIZE && locX0 + locCropWidth <= locWidth &&
        locY0 + locCropHeight <= locHeight)
      locCrop = locImage->CreateSubImage(unsigned(locX0), unsigned(locY0), unsigned(locCropWidth),
                                         unsigned(locCropHeight));
    if (!locCrop)
      return Abort("Couldn't crop normal map %s", aMap.myFilename.c_str());
    // The source can go only after the crop has been made from it. From here on locImage points to
    // a deleted image, so the code below goes through aMap.myImage.
    delete aMap.myImage;
    aMap.myImage = locCrop;
  }
  // Apart from float rounding the factors cancel out and leave the shade map's size: 8192 * (4096
  // / 8192) = 4096.
  const int locTargetWidth = int(float(8 * locShader.mySplitPixelWidth) *
                                 (float(locShader.myShadeMapWidth) / float(8 * locShader.mySplitPixelWidth)));
  const int locTargetHeight = int(float(8 * locShader.mySplitPixelHeight) *
                                  (float(locShader.myShadeMapHeight) / float(8 * locShader.mySplitPixelHeight)));
  // A play-area crop that already fits skips the resize. A map that covers just the shade map is
  // sent through it whatever its size.
  if (!aMap.myPlayAreaFlag || int(aMap.myImage->GetWidth()) != locTargetWidth ||
      int(aMap.myImage->GetHeight()) != locTargetHeight)
    if (!aMap.myImage->Resize(unsigned(locTargetWidth), unsigned(locTargetHeight), true, false))
      return Abort("Couldn't scale normal map %s", aMap.myFilename.c_str());
  *aKeepFlag = true;
  return true;
}

// Builds one normal map from a matched line. The index of a field is its place in the pattern,
// counted over texts, floats and ints together: names at 0 and 1, scales at 2 and 3, flags at 4
// and 5, heading at 6.
bool LandscapeShaderConfigReader::ReadNormalMap(const LandscapeConfigFields& someFields)
{
  LandscapeShaderMap* locMap = new LandscapeShaderMap();
  locMap->myFilename = someFields.myTexts[0];
  locMap->myWeightMapFilename = someFields.myTexts[1];
  locMap->myPlayAreaFlag = someFields.myInts[4] > 0;
  locMap->myTiledFlag = someFields.myInts[5] > 0;
  // The pitch field is read and not used.
  locMap->mySplattingDirection.myHeading = someFields.myInts[6];
  locMap->mySplattingDirection.myPitch = 0;
  if (locMap->mySplattingDirection.myHeading != SplattingDirection::TOP_DOWN)
  {
    // The index is needed later to ask the mesh for coordinates and frames in this direction, so
    // the "addsplattingdirection" line has to come first.
    locMap->mySplattingDirIndex = myShader.myDirections.Find(locMap->mySplattingDirection);
    if (locMap->mySplattingDirIndex < 0)
    {
      KC_ERROR("LandscapeShader::LoadConfig: normal map %s names the splatting direction %d, which no earlier "
               "\"addsplattingdirection\" line declares; the map is left out",
               locMap->myFilename.c_str(), locMap->mySplattingDirection.myHeading);
      delete locMap;
      return true;
    }
  }
  const float locScaleX = someFields.myFloats[2];
  const float locScaleY = someFields.myFloats[3];
  // Scales matter for tiled maps alone; the others are fitted to the shade map.
  if (locMap->myTiledFlag && !(locScaleX == 1.0f && locScaleY == 1.0f))
  {
    if (locScaleX == 0.0f || locScaleY == 0.0f)
    {
      KC_ERROR("LandscapeShader::LoadConfig: normal map %s has a scale of 0; the map is left out",
               locMap->myFilename.c_str());
      delete locMap;
      return true;
    }
    // The reciprocal is stored because ShadeNormalMap multiplies coordinates by it: a scale of 4
    // becomes 0.25, and the pattern appears four times as large.
    locMap->myScaleX = 1.0f / locScaleX;
    locMap->myScaleY = 1.0f / locScaleY;
  }
  bool locKeepFlag = false;
  const bool locGoOnFlag = LoadNormalMapImage(*locMap, &locKeepFlag);
  if (locKeepFlag)
  {
    // Loaded last, so a normal map that was dropped does not also demand its weight map. A missing
    // weight map ends the load, whereas a missing normal map is merely left out.
    locMap->myWeightMap = KC_Image::Load(locMap->myWeightMapFilename.c_str());
    if (!locMap->myWeightMap)
    {
      Abort("Couldn't load weight map %s", locMap->myWeightMapFilename.c_str());
      delete locMap;
      return false;
    }
    // The order of adding matters: ShadeTexel goes through the list from the end, so later lines
    // take their share of the weight first.
    myShader.myNormalMaps.Add(locMap);
    return true;
  }
  // Reached both for a dropped map and for a failed crop or resize; locGoOnFlag keeps the two
  // apart for the caller.
  delete locMap;
  return locGoOnFlag;
}

// Both images are required here, and a failure of either ends the load. The map joins the shader's
// list only when it is complete.
bool LandscapeShaderConfigReader::ReadDetailHeightMap(const LandscapeConfigFields& someFields)
{
  LandscapeShaderMap* locMap = new LandscapeShaderMap();
  locMap->myFilename = someFields.myTexts[0];
  // The weight map's name is the second word without its last two characters.
  char locWeightName[LandscapeConfigFields::MAX_TEXT];
  std::strcpy(locWeightName, someFields.myTexts[1]);
  const size_t locLength = std::strlen(locWeightName);
  // "hills.tgaXY" becomes "hills.tga". A word of fewer than two characters becomes empty, which
  // keeps the index from going below zero.
  locWeightName[locLength >= 2 ? locLength - 2 : 0] = 0;
  locMap->myWeightMapFilename = locWeightName;
  locMap->myImage = KC_Image::Load(locMap->myFilename, 8);
  bool locOkFlag = locMap->myImage != nullptr;
  if (!locOkFlag)
    Abort("Couldn't load detail map %s", locMap->myFilename.c_str());
  if (locOkFlag)
  {
    locMap->myWeightMap = KC_Image::Load(locMap->myWeightMapFilename.c_str());
    locOkFlag = locMap->myWeightMap != nullptr;
    if (!locOkFlag)
      Abort("Couldn't load weight map %s", locMap->myWeightMapFilename.c_str());
  }
  if (!locOkFlag)
  {
    delete locMap;
    return false;
  }
  myShader.myDetailHeightMaps.Add(locMap);
  return true;
}

// Builds one colour map. aCount is the number of fields that the scan filled; those beyond it must
// not be read and get defaults. Each step runs only if the one before succeeded, and one exit at
// the end deletes the unfinished map.
bool LandscapeShaderConfigReader::ReadColorMap(LandscapeConfigFields& someFields, int aCount)
{
  LandscapeShaderMap* locMap = new LandscapeShaderMap();
  locMap->myFilename = someFields.myTexts[0];
  locMap->myWeightMapFilename = someFields.myTexts[1];
  for (int i = 0; i < 3; ++i)
    locMap->myColor[i] = someFields.myInts[2 + i];
  locMap->myColorValue = someFields.myFloats[5];
  // Without names the pair is SRCALPHA and INVSRCALPHA. A name that is present but unknown becomes
  // ONE instead, through LookUpBlend.
  locMap->mySourceBlend = aCount >= 7 ? LookUpBlend(someFields.myTexts[6]) : BLEND_SRCALPHA;
  locMap->myDestinationBlend = aCount >= 8 ? LookUpBlend(someFields.myTexts[7]) : BLEND_INVSRCALPHA;
  // With nine fields the horizontal scale is given and the vertical one stays 1.
  const float locScaleX = aCount >= 9 ? someFields.myFloats[8] : 1.0f;
  const float locScaleY = aCount >= 10 ? someFields.myFloats[9] : 1.0f;
  locMap->myImage = KC_Image::Load(locMap->myFilename);
  bool locOkFlag = locMap->myImage != nullptr;
  if (!locOkFlag)
    Abort("Couldn't load texture %s", locMap->myFilename.c_str());
  if (locOkFlag && !(locScaleX == 1.0f && locScaleY == 1.0f))
  {
    // Here the scale multiplies the image's size directly: 512 pixels at 0.5 become 256. A result
    // below 1 is raised to 1 in the call, so 3 pixels at 0.1 still give an image.
    const int locWidth = int(float(locMap->myImage->GetWidth()) * locScaleX);
    const int locHeight = int(float(locMap->myImage->GetHeight()) * locScaleY);
    // True as soon as one axis grows, even if the other shrinks, as with scales 2 and 0.5.
    const bool locGrowFlag = locScaleX > 1.0f || locScaleY > 1.0f;
    locOkFlag = locMap->myImage->Resize(unsigned(locWidth < 1 ? 1 : locWidth), unsigned(locHeight < 1 ? 1 : locHeight),
                                        locGrowFlag, false);
    if (!locOkFlag)
      Abort("Couldn't scale texture %s", locMap->myFilename.c_str());
  }
  if (locOkFlag)
  {
    locMap->myWeightMap = KC_Image::Load(locMap->myWeightMapFilename.c_str());
    locOkFlag = locMap->myWeightMap != nullptr;
    if (!locOkFlag)
      Abort("Couldn't load weight map %s", locMap->myWeightMapFilename.c_str());
  }
  if (!locOkFlag)
  {
    delete locMap;
    return false;
  }
  myShader.myColorMaps.Add(locMap);
  return true;
}

// Clears the earlier run, reads the file line by line, then derives the shadow light. It returns
// false with the resources freed if a line aborts or a setting was refused. Cancelling is off
// during the load and comes back on after the last line, except in blend mode.
bool LandscapeShader::LoadConfig(const char* aPath)
{
  FreeResources(true);
  if (myProgress)
  {
    myProgress->SetCancelable(false);
    myProgress->SetSubTaskText("Landscape shader is generating a shading height mesh");
  }
  KF_File locFile;
  if (!aPath || !locFile.Open(aPath, KF_File::OPEN_READ))
  {
    KC_ERROR("LandscapeShader::LoadConfig: Could not open LandscapeShader config file %s", aPath ? aPath : "");
    return false;
  }
  myDirections.RemoveAll();
  // Must be the first entry: ShadeTexel asks the mesh for the top-down frame by index 0.
  const SplattingDirection locTopDown = {SplattingDirection::TOP_DOWN, 0};
  myDirections.Add(locTopDown);
  LandscapeShaderConfigReader locReader(*this);
  char locLine[256];
  while (ReadConfigLine(locLine, locFile))
  {
    if (!locReader.ApplyLine(locLine))
    {
      FreeResources(true);
      return false;
    }
  }
  // Derived after the last line, so the light and its factor may stand in any order in the file.
  // The shading keeps using myLightVector; the copy alone is changed.
  myShadowLightVector = myLightVector;
  // Scaling y makes the light for shadows steeper or flatter. (0.6, 0.8, 0) with a factor of 2
  // becomes (0.6, 1.6, 0), and after normalising about (0.35, 0.94, 0).
  myShadowLightVector.y *= myShadowsMultiplyLightY;
  myShadowLightVector.NormalizeSafe();
  if (!myBlendModeFlag && myProgress)
    myProgress->SetCancelable(true);
  // Checked after the loop so that the remaining lines are examined and logged as well.
  if (locReader.HasRefusedSettings())
  {
    KC_ERROR("LandscapeShader::LoadConfig: %s holds settings that no run can use; nothing is rendered from it", aPath);
    FreeResources(true);
    return false;
  }
  return true;
}
