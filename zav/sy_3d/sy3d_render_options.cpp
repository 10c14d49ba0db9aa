// The graphics options as the render front end applies them: the machine's
// limits, the recommended quality, the defaults for the card in use and the
// per-vendor and per-device file "zav_default_gfx.txt", the resolution that
// matches the desktop, the clamping and the setup dump.
#include "sy3d_render.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "kr_render.h"
#include "kr_rendersettings.h"
#include "os_hwprofile.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_hardwaretests.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
  // Bytes in a megabyte, in 64 bits, so products such as 4096 * locMB do not overflow.
  const uint64_t locMB = 1048576;

  // The display modes and aspect used in place of the system's. A count of -1 means no override is
  // active, while 0 is an active override with an empty list. GetDisplayModes and ChooseResolution
  // both test the count for 0 or more.
  OS_DisplayModeInfo locOverrideModes[64];
  int locOverrideCount = -1;
  float locOverrideAspect = 0.0f;

  // The quality of the whole record by its name in the file.
  int locQualityLevel(const char* aValue)
  {
    // The position in this list is the level handed to SetQuality, so the order matters. The match
    // is exact, including upper and lower case; any other text gives -1 and the caller leaves the
    // quality alone.
    const char* const locNames[5] = {"Very Low", "Low", "Medium", "High", "Very High"};
    for (int i = 0; i < 5; ++i)
      if (strcmp(aValue, locNames[i]) == 0)
        return i;
    return -1;
  }

  // An option of one of the two tables (whole numbers and flags); false
  // when the key is in neither.
  bool locApplyTableKey(SY3D_GfxOptions& o, const char* aKey, const char* aValue)
  {
    // Ties a key of the file to a member of the options record by member pointer, so a new
    // whole-number option needs one more row and no new code.
    struct IntKey
    {
      const char* myKey;
      SY3D_PresetOption<int> SY3D_GfxOptions::*myOption;
    };
    static const IntKey locIntKeys[] = {
      {"FSAA", &SY3D_GfxOptions::myFSAA},
      {"PhysicsDetail", &SY3D_GfxOptions::myPhysicsDetail},
      {"AnisotropicFiltering", &SY3D_GfxOptions::myAnisotropicFiltering},
      {"ObjectLODLevelDistance", &SY3D_GfxOptions::myObjectLODLevelDistance},
      {"ObjectLODLevelMeshLOD", &SY3D_GfxOptions::myObjectLODLevelMeshLOD},
      {"ParticleEmissionLevel", &SY3D_GfxOptions::myParticleEmissionLevel},
      {"WaterReflectionSize", &SY3D_GfxOptions::myWaterReflectionSize},
      {"WiresQuality", &SY3D_GfxOptions::myWiresQuality}};
    // The same for flags; a separate type is needed because the member pointer carries the
    // option's value type.
    struct BoolKey
    {
      const char* myKey;
      SY3D_PresetOption<bool> SY3D_GfxOptions::*myOption;
    };
    static const BoolKey locBoolKeys[] = {
      {"UseHighestLod", &SY3D_GfxOptions::myUseHighestLod},
      {"DisplayWindowsMesh", &SY3D_GfxOptions::myDisplayWindowsMesh},
      {"DisplayDetailMesh", &SY3D_GfxOptions::myDisplayDetailMesh},
      {"UnitTracksFlag", &SY3D_GfxOptions::myUnitTracksFlag},
      {"DecalsFlag", &SY3D_GfxOptions::myDecalsFlag},
      {"AutopropsFlag", &SY3D_GfxOptions::myAutopropsFlag},
      {"HighQualityTerrainFlag", &SY3D_GfxOptions::myHighQualityTerrainFlag},
      {"WaterReflectClouds", &SY3D_GfxOptions::myWaterReflectClouds},
      {"WaterReflectUnits", &SY3D_GfxOptions::myWaterReflectUnits},
      {"WaterReflectProps", &SY3D_GfxOptions::myWaterReflectProps},
      {"WaterReflectEffects", &SY3D_GfxOptions::myWaterReflectEffects},
      {"WaterCrestsFlag", &SY3D_GfxOptions::myWaterCrestsFlag},
      {"WaterTrailsFlag", &SY3D_GfxOptions::myWaterTrailsFlag},
      {"RoadsFlag", &SY3D_GfxOptions::myRoadsFlag},
      {"CloudsFlag", &SY3D_GfxOptions::myCloudsFlag},
      {"CameraWarpEffectFlag", &SY3D_GfxOptions::myCameraWarpEffectFlag},
      {"ZFeatherFlag", &SY3D_GfxOptions::myZFeatherFlag},
      {"ParticlePhysicsFlag", &SY3D_GfxOptions::myParticlePhysicsFlag},
      {"PostFXFlag", &SY3D_GfxOptions::myPostFXFlag},
      {"PostFXBloomFlag", &SY3D_GfxOptions::myPostFXBloomFlag},
      {"PostFXHeatHazeFlag", &SY3D_GfxOptions::myPostFXHeatHazeFlag},
      {"SpeedTreeShadowsFlag", &SY3D_GfxOptions::mySpeedTreeShadowsFlag},
      {"DX10Flag", &SY3D_GfxOptions::myDX10Flag},
      {"CloudShadowsFlag", &SY3D_GfxOptions::myCloudShadowsFlag}};

    for (const IntKey& locKey : locIntKeys)
      if (strcmp(aKey, locKey.myKey) == 0)
      {
        // Text that does not start with a number reads as 0, and anything after the digits is
        // ignored.
        o.*locKey.myOption = int(strtol(aValue, nullptr, 10));
        return true;
      }
    for (const BoolKey& locKey : locBoolKeys)
      if (strcmp(aKey, locKey.myKey) == 0)
      {
        // Flags are numbers in the file: any value other than 0 switches the option on, while a
        // word such as "true" reads as 0 and switches it off.
        o.*locKey.myOption = strtol(aValue, nullptr, 10) != 0;
        return true;
      }
    return false;
  }

  // Applies one line at once, so where two lines set the same option the later one wins. The
  // result says whether the key was known, not whether its value made sense: "Quality" with an
  // unknown name changes nothing and still returns true.
  bool locApplyLine(SY3D_GfxOptions& o, const char* aKey, const char* aValue, char (&aResolution43)[64])
  {
    if (strcmp(aKey, "Quality") == 0)
    {
      const int locLevel = locQualityLevel(aValue);
      if (locLevel >= 0)
        o.SetQuality(locLevel);
      return true;
    }
    // Named values fall to the lowest setting when the word is not recognised: "High" gives
    // texture quality 2, "Medium" 1 and anything else 0. "Resolution4_3" does not touch the
    // options; its text is kept for ChooseResolution, which runs after the last line.
    if (strcmp(aKey, "ShadowQuality") == 0)
      o.myShadowQuality = strcmp(aValue, "Full") == 0 ? 1 : 0;
    else if (strcmp(aKey, "WaterQuality") == 0)
      o.myWaterQuality = strcmp(aValue, "High") == 0 ? 1 : 0;
    else if (strcmp(aKey, "TextureQuality") == 0)
      o.myTextureQuality = strcmp(aValue, "High") == 0 ? 2 : (strcmp(aValue, "Medium") == 0 ? 1 : 0);
    else if (strcmp(aKey, "Resolution4_3") == 0)
      snprintf(aResolution43, sizeof(aResolution43), "%s", aValue);
    else if (strcmp(aKey, "UsePixelShaderVersion") == 0)
      o.myUsePixelShaderVersion = strtol(aValue, nullptr, 0) == 512 ? 1 : 0;
    else if (strcmp(aKey, "SpeedTreeLodFactor") == 0)
      o.mySpeedTreeLodFactor = float(strtod(aValue, nullptr));
    else
      return locApplyTableKey(o, aKey, aValue);
    return true;
  }

  // Key: the text before the first colon, unchanged; value: after it, with
  // leading characters of code 32 or below removed.
  void locSplit(const char* aLine, std::string& aKey, std::string& aValue)
  {
    // Only the first colon splits, so a value may contain more of them. "Device: 0x100-0x1FF"
    // gives the key "Device" and the value "0x100-0x1FF". A line without a colon becomes a key
    // with an empty value.
    const char* locColon = strchr(aLine, ':');
    if (!locColon)
    {
      aKey = aLine;
      aValue.clear();
      return;
    }
    aKey.assign(aLine, size_t(locColon - aLine));
    const char* locValue = locColon + 1;
    // The cast matters where char is signed: characters above 127 would otherwise be negative and
    // be stripped as if they were blanks.
    while (*locValue && (unsigned char)*locValue <= 32)
      ++locValue;
    aValue = locValue;
  }
}

// Reads a comma-separated list of numbers and inclusive ranges from left to right and stops at the
// first hit. In "0x10,0x20-0x2F" the id 0x25 misses the single value 16 and falls into 32 to 47,
// so the result is true. An empty list contains nothing; the list must not be null.
bool SY3D_Render::ValueListContains(const char* aList, uint32_t anId)
{
  const char* locText = aList;
  while (*locText)
  {
    char* locEnd = nullptr;
    // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, and blanks before a
    // number are skipped.
    const unsigned long locFirst = strtoul(locText, &locEnd, 0);
    if (locEnd == locText)
      return false;
    // A single number is treated as a range of one. A range whose end is below its start matches
    // nothing.
    unsigned long locLast = locFirst;
    locText = locEnd;
    if (*locText == '-')
    {
      const char* locSecond = locText + 1;
      locLast = strtoul(locSecond, &locEnd, 0);
      if (locEnd == locSecond)
        return false;
      locText = locEnd;
    }
    if (anId >= locFirst && anId <= locLast)
      return true;
    // Only a comma leads on to another entry. Other text ends the search, including a blank before
    // the comma, so in "16 ,32" the 32 is not reached; entries already compared have had their
    // chance.
    if (*locText != ',')
      return false;
    ++locText;
  }
  return false;
}

// Fills myLimits from the hardware profile. VerifyOptions clamps against these values, so this has
// to run before it.
void SY3D_Render::InitHardwareLimits()
{
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  // 64 bits: a card of 4096 megabytes or more has no limit here.
  const int64_t locVideoMB = locProfile.myDisplayMemoryMB;
  // 4096 megabytes are 2 to the power of 32 bytes, one more than the 32-bit budget can hold. The
  // largest value ever multiplied is 4095 MB, or 4293918720 bytes, which fits. Sizes below 32 MB,
  // including 0 or a negative figure, are raised to 32 MB.
  if (locVideoMB >= 4096)
    myLimits.myVideoMemoryBudget = 0xFFFFFFFFu;
  else if (locVideoMB >= 32)
    myLimits.myVideoMemoryBudget = uint32_t(uint64_t(locVideoMB) * locMB);
  else
    myLimits.myVideoMemoryBudget = 33554432u;
  // The highest 32-bit value stands for no limit: no width or height compares greater, so
  // VerifyOptions leaves the size alone on this account.
  myLimits.myMaxWidth = 0xFFFFFFFFu;
  myLimits.myMaxHeight = 0xFFFFFFFFu;
  myLimits.myMaxMultisampleLevel = locProfile.myMaxMultisampleLevel;
  // With a limit of 0, VerifyOptions lowers any larger vertex shader setting to 0.
  myLimits.myMaxVertexShaderUse = 0;
  myLimits.myPixelShader20Flag = locProfile.myPixelShaderVersion >= 0x200 ? 1 : 0;
  // The steps include their upper bound: 32 MB gives 256, 64 MB gives 512 and anything above gives
  // 1024.
  myLimits.myMaxWaterReflectionSize = locVideoMB <= 32 ? 256 : (locVideoMB <= 64 ? 512 : 1024);
}

// Walks up from the weakest machine, and the first bound not met decides. 1024 MB of memory with
// 512 MB of video memory gives 2, because 1024 is under 1100; 2048 MB with the same card gives 3,
// because 512 is under 544; 2048 MB with 1024 MB gives 5. Plenty of main memory does not make up
// for a small card: up to 160 MB of video memory stays at 0.
int SY3D_Render::GetRecommendedQuality(uint64_t aPhysicalMemory, int64_t aVideoMemoryMB)
{
  const bool locHuge = aPhysicalMemory >= 4096 * locMB;
  if (!locHuge && aPhysicalMemory < 700 * locMB)
    return 0;
  if (aVideoMemoryMB <= 160)
    return 0;
  if (!locHuge && aPhysicalMemory < 900 * locMB)
    return 1;
  if (!locHuge && aPhysicalMemory < 1100 * locMB)
    return 2;
  if (aVideoMemoryMB <= 400)
    return 2;
  if (aVideoMemoryMB < 544)
    return 3;
  if (!locHuge && aPhysicalMemory < 1600 * locMB)
    return 3;
  // 5 means nothing needs holding back and is not used as a preset level; 4 is never returned.
  // Callers test for 5 before using the result as a level.
  return 5;
}

int SY3D_Render::GetRecommendedQuality() const
{
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  // A card whose memory is not known counts as 64 MB, which leads to level 0.
  const int64_t locVideoMB = locProfile.myDisplayMemoryMB > 0 ? locProfile.myDisplayMemoryMB : 64;
  return GetRecommendedQuality(locProfile.myPhysicalMemory, locVideoMB);
}

// Builds the defaults in layers: fixed values, the preset for the recommended level, the vendor
// and device file, and last the clamping. Each layer may overwrite the one before, so their order
// decides the result.
void SY3D_Render::SetDefaultOptions(SY3D_GfxOptions& o)
{
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  // The device id goes first and the vendor id second, while UpdateDefaultOptionsFromFile takes
  // them the other way round.
  o.myGraphicsCardId[0] = locProfile.myDeviceId;
  o.myGraphicsCardId[1] = locProfile.myVendorId;
  const bool locPs20 = locProfile.myPixelShaderVersion >= 0x200;
  o.myUseVertexShaderVersion = 0;
  o.myUsePixelShaderVersion = locPs20 ? 1 : 0;
  // This size remains when the file cannot be opened or has no section for the vendor. Otherwise
  // ChooseResolution replaces it, or falls back to it when no usable size is found.
  o.myWidth = 1024;
  o.myHeight = 768;
  o.myFullscreenFlag = true;
  o.myRefreshRate = 60;
  o.myVSyncFlag = false;
  o.myForcePipelineSync = 0;
  o.myBrightnessValue = 0;
  o.myGammaValue = 0;
  const int locRecommended = GetRecommendedQuality();
  int locLevel = 0;
  // Without pixel shader 2.0 the level stays 0 whatever the memory. The result 5 is mapped to 4,
  // the highest of the levels named in locQualityLevel.
  if (locPs20)
    locLevel = locRecommended == 5 ? 4 : locRecommended;
  o.SetQuality(locLevel);
  if (locProfile.myDisplayMemoryMB >= 512)
    o.myUITextureQuality = 1;
  UpdateDefaultOptionsFromFile(o, locProfile.myVendorId, locProfile.myDeviceId);
  // Comes after the file because a line there may have raised these options above what the
  // machine's memory suggests. AreOptionsAboveRecommended compares the same six options, so the
  // two lists should be kept alike.
  if (locRecommended != 5)
  {
    o.myFSAA.ClampToLevel(locRecommended);
    o.myWaterReflectionSize.ClampToLevel(locRecommended);
    o.myUseHighestLod.ClampToLevel(locRecommended);
    o.myTextureQuality.ClampToLevel(locRecommended);
    o.myTerrainTextureQuality.ClampToLevel(locRecommended);
    o.myTransparencyAAFlag.ClampToLevel(locRecommended);
  }
}

// Applies the first section whose "Vendor" line lists the vendor, and in it the options that
// follow a matching "Device" line. False means only that the file could not be opened; a vendor
// that is not found still returns true with the options unchanged.
bool SY3D_Render::UpdateDefaultOptionsFromFile(SY3D_GfxOptions& o, uint32_t aVendorId, uint32_t aDeviceId,
                                               const char* aFileName)
{
  KF_File locFile;
  if (!locFile.Open(aFileName, KF_File::OPEN_READ))
    return false;
  char locLine[1024];
  std::string locKey;
  std::string locValue;
  bool locFound = false;
  while (!locFound && locFile.ReadLine(locLine, sizeof(locLine)))
  {
    locSplit(locLine, locKey, locValue);
    locFound = locKey == "Vendor" && ValueListContains(locValue.c_str(), aVendorId);
  }
  // The id 0xFFFFFFFF is turned away even if a list happens to contain it. Returning here also
  // skips ChooseResolution, so the caller's size stays.
  if (!locFound || aVendorId == 0xFFFFFFFFu)
    return true;
  // Starts as true so that options placed directly under the "Vendor" line, before any "Device"
  // line, are applied as well.
  bool locDeviceMatch = true;
  bool locOptionSeen = false;
  // Used for a 4:3 screen when the applied lines contain no "Resolution4_3".
  char locResolution43[64] = "1024x768";
  while (locFile.ReadLine(locLine, sizeof(locLine)))
  {
    locSplit(locLine, locKey, locValue);
    // The next vendor's section ends this one; later sections are not searched, even if they list
    // the same vendor.
    if (locKey == "Vendor")
      break;
    if (locKey == "Device")
    {
      // Once a line has been taken for this device, the next "Device" line ends the reading, so
      // only one block is applied. Until then each "Device" line decides anew, and the last one
      // before the options counts.
      if (locOptionSeen)
        break;
      locDeviceMatch = ValueListContains(locValue.c_str(), aDeviceId);
      continue;
    }
    if (!locDeviceMatch)
      continue;
    // Set for any line in a matching block other than "Vendor" and "Device", whether its key is
    // known or not.
    locOptionSeen = true;
    if (locApplyLine(o, locKey.c_str(), locValue.c_str(), locResolution43))
      KC_DEBUG("Default option %s: %s", locKey.c_str(), locValue.c_str());
  }
  // Runs once the vendor has been found, even if no device matched, so the size then still follows
  // the desktop's aspect.
  ChooseResolution(o, locResolution43);
  return true;
}

void SY3D_Render::SetDisplayModesOverride(const OS_DisplayModeInfo* someModes, int aCount, float anAspect)
{
  // A null list or a negative count switches the override off. The stored aspect is left behind,
  // but it is not read while the count is -1.
  if (!someModes || aCount < 0)
  {
    locOverrideCount = -1;
    return;
  }
  // The list is copied, so the caller keeps its own array. Entries beyond 64 are dropped, which
  // keeps the copy within locOverrideModes.
  locOverrideCount = aCount > 64 ? 64 : aCount;
  memcpy(locOverrideModes, someModes, sizeof(OS_DisplayModeInfo) * size_t(locOverrideCount));
  locOverrideAspect = anAspect;
}

// Returns a new array that the caller must free with delete[], from the override and from the
// system alike.
OS_DisplayModeInfo* SY3D_Render::GetDisplayModes(int* aCountOut)
{
  if (locOverrideCount >= 0)
  {
    // An empty override still gets an array of one element, so the caller has the same thing to
    // free; the count passed out stays 0.
    OS_DisplayModeInfo* locModes = new OS_DisplayModeInfo[locOverrideCount > 0 ? locOverrideCount : 1];
    memcpy(locModes, locOverrideModes, sizeof(OS_DisplayModeInfo) * size_t(locOverrideCount));
    *aCountOut = locOverrideCount;
    return locModes;
  }
  OS_DisplayModeInfo locFound[64];
  int locCount = OS_ListDisplayModes(0, locFound, 64);
  // When the system lists nothing, a single 1024 x 768 mode stands in, so without an override the
  // count is at least 1.
  if (locCount <= 0)
  {
    locFound[0] = {1024, 768, 32};
    locCount = 1;
  }
  OS_DisplayModeInfo* locModes = new OS_DisplayModeInfo[locCount];
  memcpy(locModes, locFound, sizeof(OS_DisplayModeInfo) * size_t(locCount));
  *aCountOut = locCount;
  return locModes;
}

namespace
{
  // The size looked for at this aspect; the 4:3 one from aResolution43 (0 x 0 when it does not read).
  void locSizeForAspect(float anAspect, const char* aResolution43, int& aWidth, int& aHeight)
  {
    // Cases are tried in order with a tolerance of 0.01, so a desktop of 1366 x 768, with an
    // aspect of 1.7786, still counts as 16/9. All that fits none of them ends in the last branch:
    // 2560 x 1080, about 2.37, is given the 4:3 size.
    if (anAspect >= 3.0f)
    {
      aWidth = 3840;
      aHeight = 1024;
      KC_DEBUG("Detected aspect ratio 3/1 or higher (using multiple monitors), will look for (%dx%d)", aWidth, aHeight);
    }
    else if (fabsf(anAspect - 16.0f / 9.0f) <= 0.01f)
    {
      aWidth = 1280;
      aHeight = 720;
      KC_DEBUG("Detected aspect ratio 16/9, will look for (%dx%d)", aWidth, aHeight);
    }
    else if (fabsf(anAspect - 1.6f) <= 0.01f)
    {
      aWidth = 1440;
      aHeight = 900;
      KC_DEBUG("Detected aspect ratio 16/10, will look for (%dx%d)", aWidth, aHeight);
    }
    else if (fabsf(anAspect - 1.25f) <= 0.01f)
    {
      aWidth = 1280;
      aHeight = 1024;
      KC_DEBUG("Detected aspect ratio 5/4, will look for (%dx%d)", aWidth, aHeight);
    }
    else
    {
      // Both numbers must read, as in "1024x768"; a half-read size is thrown away as 0 x 0, which
      // ChooseResolution takes as nothing found.
      if (sscanf(aResolution43, "%dx%d", &aWidth, &aHeight) != 2)
        aWidth = aHeight = 0;
      KC_DEBUG("Detected aspect ratio 4/3, will look for (%dx%d)", aWidth, aHeight);
    }
  }

  // Whether a display mode has the wanted size; if none has, the largest
  // mode of the same aspect from 800 x 600 up to 1600 wide is taken.
  bool locMatchDisplayMode(const OS_DisplayModeInfo* someModes, int aCount, float anAspect, SY3D_GfxOptions& o)
  {
    // An exact hit leaves the options as they are. The search below runs only without one, and if
    // that finds nothing either, the wanted size is still untouched when false is returned.
    bool locMatched = false;
    for (int i = 0; i < aCount && !locMatched; ++i)
      locMatched = someModes[i].myWidth == o.myWidth && someModes[i].myHeight == o.myHeight;
    if (locMatched)
      return true;
    int locBestWidth = 0;
    int locBestHeight = 0;
    for (int i = 0; i < aCount; ++i)
    {
      const OS_DisplayModeInfo& m = someModes[i];
      // The height test stands before the division, so a mode with height 0 is dropped before it
      // could divide by zero. A candidate must beat the best in both width and height. With an
      // aspect of 1.6 and the modes 1280 x 800 and 1680 x 1050, the wanted 1440 x 900 is absent,
      // 1680 is too wide and 1280 x 800 is taken.
      if (m.myWidth > 799 && m.myHeight > 599 && m.myWidth < 1600 &&
          fabsf(float(m.myWidth) / float(m.myHeight) - anAspect) <= 0.01f && m.myWidth > locBestWidth &&
          m.myHeight > locBestHeight)
      {
        locBestWidth = m.myWidth;
        locBestHeight = m.myHeight;
      }
    }
    if (locBestWidth <= 0)
      return false;
    o.myWidth = locBestWidth;
    o.myHeight = locBestHeight;
    KC_DEBUG("Found matching aspect ratio (%dx%d)", o.myWidth, o.myHeight);
    return true;
  }

  // No mode matched: the mode from 800 x 600 up nearest in width to the
  // wanted one (to 1024 when the wanted one is under 800 wide).
  void locFallBackToDisplayMode(const OS_DisplayModeInfo* someModes, int aCount, SY3D_GfxOptions& o)
  {
    const int locTarget = o.myWidth < 800 ? 1024 : o.myWidth;
    for (int i = 0; i < aCount; ++i)
    {
      const OS_DisplayModeInfo& m = someModes[i];
      if (m.myWidth > 799 && m.myHeight > 599 && abs(m.myWidth - locTarget) < abs(o.myWidth - locTarget))
      {
        o.myWidth = m.myWidth;
        o.myHeight = m.myHeight;
        KC_DEBUG("Found no matching aspect ratio, trying (%dx%d)", o.myWidth, o.myHeight);
      }
    }
  }
}

void SY3D_Render::ChooseResolution(SY3D_GfxOptions& o, const char* aResolution43)
{
  // With an override active the aspect comes from it too, so modes and aspect describe the same
  // display.
  const float locAspect = locOverrideCount >= 0 ? locOverrideAspect : KR_Render::GetScreenAspectRatio();
  int locCount = 0;
  OS_DisplayModeInfo* locModes = GetDisplayModes(&locCount);
  // Saved before the wanted size overwrites them, since they are the first choice when that size
  // turns out to be 0 x 0.
  const int locOldWidth = o.myWidth;
  const int locOldHeight = o.myHeight;
  int locWidth = 0;
  int locHeight = 0;
  locSizeForAspect(locAspect, aResolution43, locWidth, locHeight);
  o.myWidth = locWidth;
  o.myHeight = locHeight;
  if (o.myWidth == 0 || o.myHeight == 0)
  {
    const bool locOld = locOldWidth != 0 && locOldHeight != 0;
    o.myWidth = locOld ? locOldWidth : 1024;
    o.myHeight = locOld ? locOldHeight : 768;
  }
  const bool locMatched = locCount > 0 && locMatchDisplayMode(locModes, locCount, locAspect, o);
  if (!locMatched)
    locFallBackToDisplayMode(locModes, locCount, o);
  if ((o.myWidth == 0 || o.myHeight == 0) && locCount > 0)
    for (int i = 0; i < locCount; ++i)
      if (locModes[i].myHeight > 599)
      {
        o.myWidth = locModes[i].myWidth;
        o.myHeight = locModes[i].myHeight;
        KC_DEBUG("Trying resolution (%dx%d)", o.myWidth, o.myHeight);
        break;
      }
  if (o.myWidth == 0 || o.myHeight == 0)
  {
    o.myWidth = 1024;
    o.myHeight = 768;
    KC_DEBUG("Last resort, trying resolution (%dx%d)", o.myWidth, o.myHeight);
  }
  // The array from GetDisplayModes belongs to this method; there is no return above this line that
  // would skip freeing it.
  delete[] locModes;
}

// Brings options from any source within the machine's limits, changing them in place. Later steps
// use the results of earlier ones: the size is settled before the memory estimate, and the pixel
// shader setting before the effects that depend on it.
void SY3D_Render::VerifyOptions(SY3D_GfxOptions& o)
{
  const SY3D_HardwareProfile& locProfile = SY3D_GetHardwareProfile();
  if (o.myUsePixelShaderVersion > myLimits.myPixelShader20Flag)
    o.myUsePixelShaderVersion = myLimits.myPixelShader20Flag;
  if (o.myUseVertexShaderVersion > myLimits.myMaxVertexShaderUse)
    o.myUseVertexShaderVersion = myLimits.myMaxVertexShaderUse;
  if (o.myWaterReflectionSize > myLimits.myMaxWaterReflectionSize)
    o.myWaterReflectionSize = myLimits.myMaxWaterReflectionSize;
  // A limit of 0 would force every size to 0, so it is replaced by 1024 x 768. The change is made
  // in myLimits itself and lasts beyond this call.
  if (myLimits.myMaxWidth == 0 || myLimits.myMaxHeight == 0)
  {
    KC_DEBUG("graphical limits was %dx%d", int(myLimits.myMaxWidth), int(myLimits.myMaxHeight));
    myLimits.myMaxWidth = 1024;
    myLimits.myMaxHeight = 768;
  }
  if (uint32_t(o.myWidth) > myLimits.myMaxWidth)
    o.myWidth = int(myLimits.myMaxWidth);
  // Only a window is held to the desktop's size. Width and height are cut separately, so the
  // aspect may change, and a desktop size of 0 skips the step.
  if (!o.myFullscreenFlag && myDesktopWidth > 0 && myDesktopHeight > 0)
  {
    if (o.myWidth > myDesktopWidth)
      o.myWidth = myDesktopWidth;
    if (o.myHeight > myDesktopHeight)
      o.myHeight = myDesktopHeight;
  }
  if (uint32_t(o.myHeight) > myLimits.myMaxHeight)
    o.myHeight = int(myLimits.myMaxHeight);
  if (o.myFSAA > myLimits.myMaxMultisampleLevel)
    o.myFSAA = myLimits.myMaxMultisampleLevel;
  // Has to come before the frame size is worked out below; a zero in either dimension replaces
  // both.
  if (o.myWidth == 0 || o.myHeight == 0)
  {
    KC_DEBUG("attempted options was %dx%d", o.myWidth, o.myHeight);
    o.myWidth = 1024;
    o.myHeight = 768;
  }
  // Bytes of one full-screen buffer at 4 bytes per pixel; 1280 x 1024 needs 5242880.
  const uint32_t locFrame = uint32_t(o.myWidth) * uint32_t(o.myHeight) * 4u;
  // Each step of texture quality below 2 halves the texture share of the reserve: 20 MB at 2, 10
  // MB at 1, 5 MB at 0. The shift is held to 0 to 31 because shifting a 32-bit value by a negative
  // amount or by 32 and more is undefined.
  const int locShift = 2 - int(o.myTextureQuality);
  const uint32_t locReserve =
    (20971520u >> (locShift < 0 ? 0 : (locShift > 31 ? 31 : locShift))) + 2u * locFrame + 15728640u;
  uint32_t locBudget = 0;
  if (myLimits.myVideoMemoryBudget == 0xFFFFFFFFu)
    locBudget = 0xFFFFFFFFu;
  else if (myLimits.myVideoMemoryBudget > locReserve && locFrame > 0)
    locBudget = (myLimits.myVideoMemoryBudget - locReserve) / (2u * locFrame);
  if (uint32_t(int(o.myFSAA)) > locBudget)
    o.myFSAA = int(locBudget);
  // The single effects are switched off with their main switch, so none stays on by itself.
  if (!o.myPostFXFlag)
  {
    o.myPostFXSoftShadowsFlag = false;
    o.myPostFXBloomFlag = false;
    o.myPostFXHeatHazeFlag = false;
  }
  // Without pixel shader 2.0 the main switch itself goes off. The block above has already run at
  // this point, so the effects under it have to be cleared here again.
  if (o.myUsePixelShaderVersion < 1)
  {
    o.myZFeatherFlag = false;
    o.myPostFXFlag = false;
    o.myPostFXSoftShadowsFlag = false;
    o.myPostFXBloomFlag = false;
    o.myPostFXHeatHazeFlag = false;
    o.myTransparencyAAFlag = false;
    o.myCratersFlag = false;
  }
  // Little main memory lowers only the two texture options: under 700 MB to level 1, from 700 to
  // under 900 MB to level 2, and above that not at all. The FSAA budget has already been worked
  // out with the texture quality as it was before.
  if (locProfile.myPhysicalMemory < 4096 * locMB)
  {
    if (locProfile.myPhysicalMemory < 700 * locMB)
    {
      o.myTextureQuality.ClampToLevel(1);
      o.myTerrainTextureQuality.ClampToLevel(1);
    }
    else if (locProfile.myPhysicalMemory < 900 * locMB)
    {
      o.myTextureQuality.ClampToLevel(2);
      o.myTerrainTextureQuality.ClampToLevel(2);
    }
  }
}

bool SY3D_Render::AreOptionsAboveRecommended(SY3D_GfxOptions& o)
{
  const int locLevel = GetRecommendedQuality();
  // One option above the preset of the recommended level is enough. The flags are compared as
  // numbers, so on counts as above off.
  if (locLevel != 5)
    return o.myTextureQuality > o.myTextureQuality.GetPreset(locLevel) ||
           o.myTerrainTextureQuality > o.myTerrainTextureQuality.GetPreset(locLevel) ||
           o.myWaterReflectionSize > o.myWaterReflectionSize.GetPreset(locLevel) ||
           o.myFSAA > o.myFSAA.GetPreset(locLevel) ||
           int(o.myTransparencyAAFlag) > int(o.myTransparencyAAFlag.GetPreset(locLevel)) ||
           int(o.myUseHighestLod) > int(o.myUseHighestLod.GetPreset(locLevel));
  // With nothing to hold back there is no preset to compare with, so a fresh set of defaults is
  // built and the total scores are compared; an equal score is not above. This reads the defaults
  // file again, and may list the display modes, on each call.
  SY3D_GfxOptions locDefaults;
  SetDefaultOptions(locDefaults);
  return locDefaults.GetQualityScore() < o.GetQualityScore();
}

void SY3D_Render::PrintSetupToDebugFile()
{
  const SY3D_HardwareProfile& p = SY3D_GetHardwareProfile();
  std::string locText = "\n--------------------- Graphics Setup ----------------------\n";
  char locLine[256];
  // Appends whatever is in locLine at that moment, so each snprintf has to be followed by its own
  // call before the next one overwrites the buffer.
  auto locAdd = [&locText, &locLine]() {
    locText += locLine;
    locText += "\n";
  };
  // Memory is held in bytes and divided down to megabytes here, while the disk figures below are
  // already in megabytes.
  snprintf(locLine, sizeof(locLine), "--- RAM/Disk ---\nPhysical Size:  %dmb\nAvaliable Size: %dmb",
           int(p.myPhysicalMemory / locMB), int(p.myAvailableMemory / locMB));
  locAdd();
  snprintf(locLine, sizeof(locLine), "Disk Size:      %dmb\nDisk Free:      %dmb\n", int(p.myDriveTotalMB),
           int(p.myDriveFreeMB));
  locAdd();
  KC_String locDriver;
  SY3D_HardwareTests::GetDriverVersionString(locDriver);
  // The adapter's text is cut at 150 characters, so a long description cannot fill the
  // 256-character line on its own.
  snprintf(locLine, sizeof(locLine), "--- Display card ---\nDriver:      %s\nAdapter:     %.150s", (const char*)locDriver,
           p.myAdapterDescription);
  locAdd();
  snprintf(locLine, sizeof(locLine), "Video RAM:   %dmb\nTex Units:   %d\nAGP Mode:    %d", int(p.myDisplayMemoryMB),
           p.myTextureUnits, p.myAGPState);
  locAdd();
  snprintf(locLine, sizeof(locLine), "Max VS:      0x%04x\nMax PS:      0x%04x\nNum Devices: %d\nDevice no:   %d",
           p.myVertexShaderVersion, p.myPixelShaderVersion, p.myAdapterCount, p.myAdapterIndex);
  locAdd();
  snprintf(locLine, sizeof(locLine), "Device id:   0x%08x\n", p.myDeviceId);
  locAdd();
  // The dump also works before a renderer exists; the settings block is then left out.
  if (KR_Render* locRender = KR_Render::GetInstance())
  {
    const KR_RenderSettings& s = locRender->GetSettings();
    snprintf(locLine, sizeof(locLine),
             "--- KR_RenderSettings ---\nmyWidth:                  %d\nmyHeight:                 %d\n"
             "myFullscreen:             %d\nmyFSAA:                   %d\nmyCSAALevel:              %d",
             s.myWidth, s.myHeight, int(s.myFullscreen), s.myFSAA, s.myCSAALevel);
    locAdd();
    snprintf(locLine, sizeof(locLine),
             "myTextureQuality:         %d\nmyTextureFilterMethod:    %d\nmyGlobalLodFudgeValue:    %.2f\n"
             "myGlobalParticleEmitRate: %.2f\n",
             s.myTextureQuality, s.myTextureFilterMethod, double(s.myGlobalLodFudgeValue),
             double(s.myGlobalParticleEmitRate));
    locAdd();
  }
  locText += "-----------------------------------------------------------";
  // The whole text goes out in one call and through "%s", so a percent sign in the adapter's or
  // driver's text is printed and not taken as a format.
  KC_DEBUG("%s", locText.c_str());
}
