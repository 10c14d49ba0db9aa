/*
 * Gathers facts about the machine, judges them and keeps the outcome in two places: a result and
 * message per test in SY3D_HardwareTestData, and the derived figures in one profile shared by the
 * whole program. GatherFacts fills a facts record, DoEarlyTests copies the desktop size from it,
 * and RunTests loads the errors document and runs the Windows, memory and graphics tests.
 * Constructing a SY3D_HardwareTestData resets the shared profile, so that has to happen before the
 * tests write to it. Message numbers become localized text through keys looked up in the errors
 * document.
 */
#include "sy3d_hardwaretests.h"

#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_systempaths.h"
#include "os_hwprofile.h"
#include "sy3d_gfxoptions.h"
#include "sy3d_render.h"
#include "syco_gameoptions.h"
#include "zek.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
  const uint64_t locMiB = 1048576;
  const uint64_t locGiB4 = 4096 * locMiB;
  // PCI vendor ids in decimal: 4318 is 0x10DE and 4098 is 0x1002.
  const uint32_t locVendorNvidia = 4318;
  const uint32_t locVendorAti = 4098;
  // An adapter needs every one of these bits. GatherFacts writes the same mask into the adapter it
  // describes, so that one passes the check in locTryAdapter.
  const uint32_t locRequiredStencilCaps = 0xAF;

  // Indexed by message number, so the order must follow the message enum. Entry 0 stands for no
  // message; the other keys are member names below myErrors in the errors document.
  const char* const locMessageKeys[SY3D_HardwareTestData::NUM_MESSAGES] = {
    "", "UnsupportedWinVersion", "MoreRamRequired", "MoreRamDesired", "TooMuchMemoryOnWin95", "NotEnoughMemory",
    "LowOnMemory", "DX9BRequired", "DebugDXUsed", "MustUpdateDriver", "ShouldUpdateDriver", "No3DCardThatCanRunZav",
    "AGPDisabled", "NotEnoughGFXMemory", "CPUTooSlow", "FailedToAccessProfiles", "WrongDesktopBpp"};

  SY3D_HardwareProfile locProfile;
  // Makes the first access reset the profile. Left at static zeros, its Windows family would be 0,
  // which the tests read as the Windows 95 line instead of 2 for unknown.
  bool locProfileInitialised = false;

  void locSet(SY3D_HardwareTestData& aData, int anEntry, int aResult, int aMessage)
  {
    aData.myTests[anEntry].myResult = aResult;
    aData.myTests[anEntry].myMessage = aMessage;
  }

  // With the high half on top, a plain integer comparison orders versions part by part: 0x6000E
  // and 0xA11AB give 0x0006000E000A11AB.
  uint64_t locVersion64(uint32_t aHigh, uint32_t aLow) { return (uint64_t(aHigh) << 32) | aLow; }

  // Sets the profile's Windows family (1 for the NT line, 0 for the 95 line, 2 for others) and
  // version code. TestHardware and locDriverLimits read the family, so this test runs before them.
  // A rejected version leaves the version code as it was.
  void locWindowsTest(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts)
  {
    SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
    if (!someFacts.mySystemInfoFlag)
    {
      locSet(aData, SY3D_HardwareTestData::TEST_WINDOWS, SY3D_HardwareTestData::RESULT_NOT_RUN, 0);
      return;
    }
    const int locMajor = someFacts.myOSMajorVersion;
    const int locMinor = someFacts.myOSMinorVersion;
    int locResult = SY3D_HardwareTestData::RESULT_PASSED;
    int locMessage = 0;
    switch (someFacts.myPlatformId)
    {
      // The NT line: 5.0, 5.1 and 5.2 get codes 2, 3 and 4, and anything later gets 5, so 6.1 is
      // 5. Major version 4 and below is an error.
      case 2:
        locP.myWindowsFamily = 1;
        if (locMajor <= 4)
        {
          locResult = SY3D_HardwareTestData::RESULT_ERROR;
          locMessage = SY3D_HardwareTestData::MSG_UNSUPPORTED_WIN_VERSION;
        }
        else if (locMajor == 5 && locMinor == 0)
          locP.myWindowsVersion = 2;
        else if (locMajor == 5 && locMinor == 1)
          locP.myWindowsVersion = 3;
        else if (locMajor == 5 && locMinor == 2)
          locP.myWindowsVersion = 4;
        else
          locP.myWindowsVersion = 5;
        break;
      // The 95 line: 4.0 and older is an error, 4.10 gets code 0 and 4.90 gets code 1.
      case 1:
        locP.myWindowsFamily = 0;
        if (locMajor < 4 || (locMajor == 4 && locMinor == 0))
        {
          locResult = SY3D_HardwareTestData::RESULT_ERROR;
          locMessage = SY3D_HardwareTestData::MSG_UNSUPPORTED_WIN_VERSION;
        }
        else if (locMajor == 4)
          locP.myWindowsVersion = locMinor < 90 ? 0 : 1;
        else
          locP.myWindowsVersion = 5;
        break;
      case 0:
        locResult = SY3D_HardwareTestData::RESULT_ERROR;
        locMessage = SY3D_HardwareTestData::MSG_UNSUPPORTED_WIN_VERSION;
        break;
      // GatherFacts reports platform 3, which lands here: the test passes, and family 2 brings no
      // driver limits and no warning about too much memory.
      default:
        locP.myWindowsFamily = 2;
        break;
    }
    locSet(aData, SY3D_HardwareTestData::TEST_WINDOWS, locResult, locMessage);
  }
}

SY3D_HardwareFacts::SY3D_HardwareFacts()
{
  // Clears the whole record byte by byte, which holds only while its members are plain data. Zero
  // then means unknown or absent for fields such as the driver version and the AGP flags.
  memset(static_cast<void*>(this), 0, sizeof(*this));
  myPlatformId = 3;
  // TestGraphics takes a negative preference as adapter 0.
  myPreferredAdapter = -1;
}

void SY3D_HardwareProfile::Reset()
{
  // Also clears the startup error and the desktop figures, so the aspect ratio is 0 until
  // DoEarlyTests has run.
  memset(static_cast<void*>(this), 0, sizeof(*this));
  myWindowsFamily = 2;
  myWindowsVersion = 5;
  myAdapterCount = 1;
  // Class 2 is a vendor that is neither of the two known ones, as in locDriverLimits.
  myVendorClass = 2;
  myGPUCount = 1;
}

SY3D_HardwareProfile& SY3D_GetHardwareProfile()
{
  if (!locProfileInitialised)
  {
    locProfile.Reset();
    locProfileInitialised = true;
  }
  return locProfile;
}

SY3D_HardwareTestData::SY3D_HardwareTestData() : myErrors(nullptr)
{
  memset(myTests, 0, sizeof(myTests));
  // The profile is shared, so creating a second data object also wipes the figures gathered
  // through the first one.
  SY3D_GetHardwareProfile().Reset();
}

SY3D_HardwareTestData::~SY3D_HardwareTestData()
{
  // The data object owns the document that RunTests loaded; it is null when none was.
  delete myErrors;
}

const char* SY3D_HardwareTestData::GetMessageKey(int aMessage)
{
  return aMessage >= 0 && aMessage < NUM_MESSAGES ? locMessageKeys[aMessage] : "";
}

bool SY3D_HardwareTestData::GetMessageText(int anEntry, KC_Str<KC_LocChar, 0>& anOut) const
{
  // Emptied first, so that a false return leaves an empty text and not the caller's old one.
  anOut = u"";
  if (anEntry < 0 || anEntry >= NUM_TESTS || myTests[anEntry].myMessage == 0 || !myErrors)
    return false;
  char locPath[128];
  // The low-memory message, for example, is looked up as "myErrors.LowOnMemory".
  snprintf(locPath, sizeof(locPath), "myErrors.%s", GetMessageKey(myTests[anEntry].myMessage));
  const KC_LocChar* locText = myErrors->GetMemberValueLocString(locPath, 0);
  if (!locText)
    return false;
  anOut = locText;
  return true;
}

namespace
{
  void locMemberText(const Zek* aDocument, const char* aPath, KC_Str<KC_LocChar, 0>& anOut)
  {
    // A null document and a missing member both end as empty text, so callers need no check of
    // their own.
    const KC_LocChar* locText = aDocument ? aDocument->GetMemberValueLocString(aPath, 0) : nullptr;
    anOut = locText ? locText : u"";
  }

  // Wide text of at most 1,023 characters from 8-bit text.
  void locWiden(const char* aText, KC_Str<KC_LocChar, 0>& anOut)
  {
    KC_LocChar locWide[1024];
    size_t i = 0;
    for (; aText[i] && i < 1023; ++i)
      locWide[i] = KC_LocChar(static_cast<unsigned char>(aText[i]));
    locWide[i] = 0;
    anOut = locWide;
  }

  void locLimit(KC_Str<KC_LocChar, 0>& aText)
  {
    // The same limit as locWiden, so texts from the document and built-in ones have one maximum
    // length.
    if (aText.GetLength() > 1023)
      aText = KC_Str<KC_LocChar, 0>(static_cast<const KC_LocChar*>(aText), 1023);
  }
}

void SY3D_HardwareTestData::GetErrorTexts(KC_Str<KC_LocChar, 0>& aHeaderOut, KC_Str<KC_LocChar, 0>& aBodyOut) const
{
  locMemberText(myErrors, "myErrors.ErrorHeader", aHeaderOut);
  locMemberText(myErrors, "myErrors.ErrorBody", aBodyOut);
}

void SY3D_HardwareTestData::GetWarningTexts(KC_Str<KC_LocChar, 0>& aHeaderOut, KC_Str<KC_LocChar, 0>& aBodyOut) const
{
  locMemberText(myErrors, "myErrors.WarningHeader", aHeaderOut);
  locMemberText(myErrors, "myErrors.WarningBody", aBodyOut);
}

void SY3D_HardwareTests::GetStartupErrorTexts(KC_Str<KC_LocChar, 0>& aHeaderOut, KC_Str<KC_LocChar, 0>& aBodyOut,
                                              const char* anErrorsFile)
{
  // Code 0 means no startup error, and the caller's texts stay untouched.
  const int locCode = SY3D_GetHardwareProfile().myStartupError;
  if (locCode == 0)
    return;
  // Code 1 is set by RunTests when the errors document could not be loaded, so the document is not
  // tried again and the built-in English text is used. Other codes take their text from the
  // document and fall back to the built-in text when it does not load.
  if (locCode != 1)
  {
    Zek* locErrors = Zek::Create(anErrorsFile ? anErrorsFile : "errors.zek", false);
    if (locErrors)
    {
      locMemberText(locErrors, "myErrors.Header", aHeaderOut);
      locMemberText(locErrors, locCode == 2 ? "myErrors.InitCheckFailed" : "myErrors.ZavAlreadyRunning", aBodyOut);
      delete locErrors;
      locLimit(aHeaderOut);
      locLimit(aBodyOut);
      return;
    }
  }
  char locText[1024];
  snprintf(locText, sizeof(locText), "%s: Error!", KC_SystemPaths::GetAppName());
  locWiden(locText, aHeaderOut);
  std::error_code locError;
  // The error_code overload reports failure without throwing; the path is then empty and the
  // message ends after "is".
  const std::string locFolder = std::filesystem::current_path(locError).string();
  snprintf(locText, sizeof(locText), "Could not locate game data!\r\nGame directory is %s", locFolder.c_str());
  locWiden(locText, aBodyOut);
}

namespace
{
  // "ZAV_HARDWARE_MEMORY_MB": "<physical>" or "<physical>,<page file>" in
  // MiB; anything else leaves the machine's figures.
  void locMemoryStandIn(SY3D_HardwareFacts& aFacts)
  {
    const char* locText = getenv("ZAV_HARDWARE_MEMORY_MB");
    if (!locText || !*locText)
      return;
    unsigned long long locPhysical = 0;
    unsigned long long locPageFile = 0;
    // Catches a character after the second number: "2048,4096x" reads three items and is refused.
    char locRest = 0;
    const int locRead = sscanf(locText, "%llu,%llu%c", &locPhysical, &locPageFile, &locRest);
    if (locRead < 1 || locRead > 2 || locPhysical == 0)
    {
      KC_ERROR("ZAV_HARDWARE_MEMORY_MB \"%s\" is not \"<physical>[,<page file>]\" in MiB; the machine's figures stay",
               locText);
      return;
    }
    // Set even when the system gave no memory figures, since the tests are skipped without it.
    // "2048,4096" gives 2147483648 bytes of memory and 4294967296 of page file; with one number
    // the page file keeps the machine's figure.
    aFacts.mySystemInfoFlag = true;
    aFacts.myPhysicalMemory = locPhysical * locMiB;
    if (locRead == 2)
      aFacts.myAvailablePageFile = locPageFile * locMiB;
    KC_DEBUG("The hardware tests take %llu MiB of memory and %llu MiB of page file from ZAV_HARDWARE_MEMORY_MB",
             locPhysical, (unsigned long long)(aFacts.myAvailablePageFile / locMiB));
  }
}

// The first source that has an answer wins: the options of the running front end, then the command
// line, then the saved options. -1 means no preference.
int SY3D_HardwareTests::GetPreferredAdapter()
{
  if (const SY3D_Render* locFront = SY3D_Render::GetInstance())
    if (const SY3D_GfxOptions* locOptions = locFront->GetOptions())
      return locOptions->myAdapterId;
  int locDevice = -1;
  if (KC_CommandLine::GetIntValue("3d_device", &locDevice))
    return locDevice;
  SYCO_GameOptions locSaved;
  return locSaved.Load() ? locSaved.myAdapterId : -1;
}

void SY3D_HardwareTests::GatherFacts(SY3D_HardwareFacts& anOut)
{
  // Starts from a cleared record, so nothing from an earlier use of anOut survives in fields that
  // are not filled below.
  anOut = SY3D_HardwareFacts();
  anOut.myPreferredAdapter = GetPreferredAdapter();
  OS_MemoryStatus locMemory{};
  anOut.mySystemInfoFlag = OS_GetMemoryStatus(&locMemory);
  anOut.myPlatformId = 3;
  anOut.myPhysicalMemory = locMemory.myPhysicalBytes;
  anOut.myAvailablePageFile = locMemory.myAvailablePageFileBytes;
  // Must follow the system's figures, because it replaces them.
  locMemoryStandIn(anOut);
  KC_String locDocuments;
  if (!KC_SystemPaths::GetUserDocumentsPath(locDocuments, "") || locDocuments.GetLength() == 0)
    locDocuments = ".";
  uint64_t locTotal = 0;
  uint64_t locFree = 0;
  // The working directory is asked only when the documents folder gives no answer. Failure of both
  // is logged and does not stop the gathering.
  if (!OS_GetDiskSpace(locDocuments, &locTotal, &locFree) && !OS_GetDiskSpace(".", &locTotal, &locFree))
    KC_DEBUG("The size of the documents drive could not be read");
  anOut.myDriveTotalMB = locTotal / locMiB;
  anOut.myDriveFreeMB = locFree / locMiB;

  OS_GlInfo locGl;
  anOut.myDeviceApiFlag = OS_GetGlInfo(&locGl);
  anOut.myDisplayDevicesFlag = true;
  // A GL 3.3 device stands for the Direct3D 9.0c runtime.
  anOut.myDXMajor = anOut.myDeviceApiFlag ? 9 : 0;
  // TestGraphics wants 9.0 with a letter above 'a', so 9.0c passes; without a device the major
  // version 0 fails there.
  anOut.myDXMinor = 0;
  anOut.myDXLetter = anOut.myDeviceApiFlag ? 'c' : ' ';
  OS_GpuId locIds[4];
  const int locNumIds = OS_ListGpuIds(locIds, 4);
  if (anOut.myDeviceApiFlag)
  {
    // A single adapter is described, so TestGraphics brings a preferred index of 1 or more back to
    // 0.
    anOut.myNumAdapters = 1;
    SY3D_HardwareAdapter& locAdapter = anOut.myAdapters[0];
    snprintf(locAdapter.myDescription, sizeof(locAdapter.myDescription), "%s (%s)", locGl.myRenderer, locGl.myVersion);
    snprintf(locAdapter.myDeviceIdentifier, sizeof(locAdapter.myDeviceIdentifier), "%s",
             locNumIds > 0 ? locIds[0].myName : "gl");
    locAdapter.myVendorId = locNumIds > 0 ? locIds[0].myVendorId : 0;
    locAdapter.myDeviceId = locNumIds > 0 ? locIds[0].myDeviceId : 0;
    // These fixed figures carry the adapter through the stencil, texture format and acceleration
    // checks. The driver version stays 0, which skips the driver limits, and the cleared AGP flags
    // pass the AGP test; the video memory read from GL is what can still fail.
    locAdapter.myVertexShaderVersion = 0x300;
    locAdapter.myPixelShaderVersion = 0x300;
    locAdapter.myStencilCaps = locRequiredStencilCaps;
    locAdapter.myDxtFormatsFlag = true;
    locAdapter.myFourSamplesFlag = true;
    locAdapter.myTwoSamplesFlag = true;
    locAdapter.my3DAccelerationExistsFlag = true;
    locAdapter.my3DAccelerationEnabledFlag = true;
    locAdapter.myDDIVersion = 9;
    locAdapter.myDisplayMemoryMB = locGl.myVideoMemoryMB;
    locAdapter.myTextureUnits = 16;
  }
  OS_DisplayInfo locDisplays[8];
  const int locNumDisplays = OS_ListDisplays(locDisplays, 8);
  anOut.myNumDesktopDisplays = locNumDisplays;
  // The desktop size is the furthest right and bottom edge measured from the origin: 1920x1080 at
  // 0,0 with 1280x1024 at 1920,0 gives 3200x1080. Area left of or above the origin adds nothing.
  int locRight = 0;
  int locBottom = 0;
  for (int i = 0; i < locNumDisplays; ++i)
  {
    anOut.myDesktopBitsPerPixel[i] = locDisplays[i].myBitsPerPixel;
    if (locDisplays[i].myX + locDisplays[i].myWidth > locRight)
      locRight = locDisplays[i].myX + locDisplays[i].myWidth;
    if (locDisplays[i].myY + locDisplays[i].myHeight > locBottom)
      locBottom = locDisplays[i].myY + locDisplays[i].myHeight;
  }
  // The first listed display counts as the primary one.
  anOut.myPrimaryWidth = locNumDisplays > 0 ? locDisplays[0].myWidth : 0;
  anOut.myPrimaryHeight = locNumDisplays > 0 ? locDisplays[0].myHeight : 0;
  anOut.myDesktopWidth = locRight;
  anOut.myDesktopHeight = locBottom;
}

bool SY3D_HardwareTests::DoEarlyTests(const SY3D_HardwareFacts& someFacts)
{
  SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
  locP.myPrimaryWidth = someFacts.myPrimaryWidth;
  locP.myPrimaryHeight = someFacts.myPrimaryHeight;
  locP.myDesktopWidth = someFacts.myDesktopWidth;
  locP.myDesktopHeight = someFacts.myDesktopHeight;
  KC_DEBUG("Desktop resolution: %dx%d", someFacts.myDesktopWidth, someFacts.myDesktopHeight);
  // A height of 0 means no display was listed; 4:3 then avoids the division by zero.
  locP.myDesktopAspectRatio =
    someFacts.myDesktopHeight > 0 ? float(someFacts.myDesktopWidth) / float(someFacts.myDesktopHeight) : 4.0f / 3.0f;
  return true;
}

bool SY3D_HardwareTests::RunTests(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts,
                                  const char* anErrorsFile)
{
  SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
  // Frees the document of an earlier run, so the same data object can be tested again.
  delete aData.myErrors;
  aData.myErrors = Zek::Create(anErrorsFile ? anErrorsFile : "errors.zek", false);
  if (!aData.myErrors)
  {
    KC_ERROR("The errors document \"%s\" could not be loaded; the hardware tests did not run",
             anErrorsFile ? anErrorsFile : "errors.zek");
    // GetStartupErrorTexts turns this code into the message about missing game data.
    locP.myStartupError = 1;
    return false;
  }
  // The Windows test goes first, because the other two depend on the family it stores.
  locWindowsTest(aData, someFacts);
  TestHardware(aData, someFacts);
  TestGraphics(aData, someFacts);
  // True says that the tests ran, not that they passed; the results are in aData, and the return
  // values of the single tests are not used here.
  return true;
}

bool SY3D_HardwareTests::TestHardware(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts)
{
  SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
  if (!someFacts.mySystemInfoFlag)
  {
    locSet(aData, SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_NOT_RUN, 0);
    return false;
  }
  locP.myDriveTotalMB = someFacts.myDriveTotalMB;
  locP.myDriveFreeMB = someFacts.myDriveFreeMB;
  const uint64_t locPhysical = someFacts.myPhysicalMemory;
  // Memory counts as available when it is physical or free page file: 100 MiB with 150 MiB of page
  // file is 250 MiB, which warns below.
  const uint64_t locAvailable = someFacts.myPhysicalMemory + someFacts.myAvailablePageFile;
  locP.myPhysicalMemory = locPhysical;
  locP.myAvailableMemory = locAvailable;
  // Exactly 64 MiB is still an error. The early return leaves the available-memory entry as it
  // was.
  if (locPhysical <= 64 * locMiB)
  {
    locSet(aData, SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_ERROR,
           SY3D_HardwareTestData::MSG_MORE_RAM_REQUIRED);
    return false;
  }
  // Up to 127 MiB warns and more passes, except that 1000 MiB and above warns on the 95 line.
  if (locPhysical <= 127 * locMiB)
    locSet(aData, SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_WARNING,
           SY3D_HardwareTestData::MSG_MORE_RAM_DESIRED);
  else if (locPhysical < 1000 * locMiB || locP.myWindowsFamily != 0)
    locSet(aData, SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_PASSED, 0);
  else
    locSet(aData, SY3D_HardwareTestData::TEST_PHYSICAL_MEMORY, SY3D_HardwareTestData::RESULT_WARNING,
           SY3D_HardwareTestData::MSG_TOO_MUCH_MEMORY_ON_WIN95);

  // Above 300 MiB passes, 200 MiB or less is an error, and the range between warns.
  if (locAvailable >= locGiB4 || locAvailable > 300 * locMiB)
    locSet(aData, SY3D_HardwareTestData::TEST_AVAILABLE_MEMORY, SY3D_HardwareTestData::RESULT_PASSED, 0);
  else if (locAvailable <= 200 * locMiB)
  {
    locSet(aData, SY3D_HardwareTestData::TEST_AVAILABLE_MEMORY, SY3D_HardwareTestData::RESULT_ERROR,
           SY3D_HardwareTestData::MSG_NOT_ENOUGH_MEMORY);
    return false;
  }
  else
    locSet(aData, SY3D_HardwareTestData::TEST_AVAILABLE_MEMORY, SY3D_HardwareTestData::RESULT_WARNING,
           SY3D_HardwareTestData::MSG_LOW_ON_MEMORY);
  KC_DEBUG("Physical memory: %llumb, available: %llumb, drive: %llumb, free: %llumb",
           (unsigned long long)(locPhysical / locMiB), (unsigned long long)(locAvailable / locMiB),
           (unsigned long long)someFacts.myDriveTotalMB, (unsigned long long)someFacts.myDriveFreeMB);
  return true;
}

namespace
{
  // The vendor class and the driver versions required and desired of the
  // vendor's adapters (0: none), and the vendor's wider multisampling.
  void locDriverLimits(const SY3D_HardwareAdapter& anAdapter, SY3D_HardwareProfile& aProfile, uint64_t& aRequired,
                       uint64_t& aDesired)
  {
    // For any other family both flags are false and the limits stay 0, so no driver version is
    // refused or warned about.
    const bool locNtFlag = aProfile.myWindowsFamily == 1;
    const bool l95Flag = aProfile.myWindowsFamily == 0;
    if (anAdapter.myVendorId == locVendorNvidia)
    {
      aProfile.myVendorClass = 0;
      if (locNtFlag || l95Flag)
      {
        const uint32_t locHigh = locNtFlag ? 0x6000E : 0x4000E;
        aRequired = locVersion64(locHigh, 0xA11AB);
        aDesired = locVersion64(locHigh, 0xA14B7);
      }
      // Raises the level that locTryAdapter has already stored, so this function must be called
      // after that. 5 quality levels give 17, 3 give 9, and 2 leave the stored 4.
      if (anAdapter.myFourSamplesFlag && anAdapter.myFourSampleQualityLevels > 4)
        aProfile.myMaxMultisampleLevel = 17;
      else if (anAdapter.myFourSamplesFlag && anAdapter.myFourSampleQualityLevels > 2)
        aProfile.myMaxMultisampleLevel = 9;
    }
    else if (anAdapter.myVendorId == locVendorAti)
    {
      // Only a desired version is set for this vendor, so an old driver warns but never ends the
      // search.
      aProfile.myVendorClass = 1;
      if (locNtFlag)
        aDesired = locVersion64(0x6000E, 0xA190E);
      else if (l95Flag)
        aDesired = locVersion64(0x4000E, 0x123AD);
    }
    else
      aProfile.myVendorClass = 2;
  }

  // The AGP and display-memory tests.
  void locTestAgpAndMemory(SY3D_HardwareTestData& aData, const SY3D_HardwareAdapter& anAdapter,
                           SY3D_HardwareProfile& aProfile)
  {
    // AGP state 0 is absent or unknown, 1 is present but disabled and 2 is enabled. Only state 1
    // warns.
    if (!anAdapter.myAGPExistenceValidFlag || !anAdapter.myAGPExistsFlag)
    {
      locSet(aData, SY3D_HardwareTestData::TEST_AGP, SY3D_HardwareTestData::RESULT_PASSED, 0);
      aProfile.myAGPState = 0;
    }
    else if (anAdapter.myAGPEnabledFlag)
    {
      locSet(aData, SY3D_HardwareTestData::TEST_AGP, SY3D_HardwareTestData::RESULT_PASSED, 0);
      aProfile.myAGPState = 2;
    }
    else
    {
      locSet(aData, SY3D_HardwareTestData::TEST_AGP, SY3D_HardwareTestData::RESULT_WARNING,
             SY3D_HardwareTestData::MSG_AGP_DISABLED);
      aProfile.myAGPState = 1;
    }
    // 31 MB passes and 1 to 30 MB is an error; 0 means unknown and leaves the entry alone. The
    // error does not drop the adapter, since locTryAdapter gets no answer from here.
    if (anAdapter.myDisplayMemoryMB > 30)
      locSet(aData, SY3D_HardwareTestData::TEST_DISPLAY_MEMORY, SY3D_HardwareTestData::RESULT_PASSED, 0);
    else if (anAdapter.myDisplayMemoryMB > 0)
      locSet(aData, SY3D_HardwareTestData::TEST_DISPLAY_MEMORY, SY3D_HardwareTestData::RESULT_ERROR,
             SY3D_HardwareTestData::MSG_NOT_ENOUGH_GFX_MEMORY);
  }

  // For one adapter; false when it is dropped.
  bool locTryAdapter(SY3D_HardwareTestData& aData, const SY3D_HardwareAdapter& anAdapter, int anIndex, bool* aStopOut)
  {
    SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
    KC_DEBUG("Adapter %d: %s, VendorId: %u", anIndex, anAdapter.myDescription, anAdapter.myVendorId);
    // All the required bits must be present: caps of 0x2F lack 0x80 and are refused. These first
    // two checks leave the profile untouched, so the next adapter starts clean.
    if ((anAdapter.myStencilCaps & locRequiredStencilCaps) != locRequiredStencilCaps || !anAdapter.myDxtFormatsFlag)
      return false;
    if (!anAdapter.my3DAccelerationExistsFlag || !anAdapter.my3DAccelerationEnabledFlag)
      return false;
    locP.myVertexShaderVersion = anAdapter.myVertexShaderVersion;
    locP.myPixelShaderVersion = anAdapter.myPixelShaderVersion;
    locP.myMaxMultisampleLevel = anAdapter.myFourSamplesFlag ? 4 : (anAdapter.myTwoSamplesFlag ? 2 : 0);
    uint64_t locRequired = 0;
    uint64_t locDesired = 0;
    locDriverLimits(anAdapter, locP, locRequired, locDesired);
    // Passed is written first and replaced below when the version is too old.
    locSet(aData, SY3D_HardwareTestData::TEST_DRIVER, SY3D_HardwareTestData::RESULT_PASSED, 0);
    const uint64_t locVersion = locVersion64(anAdapter.myDriverVersionHigh, anAdapter.myDriverVersionLow);
    // A version of 0 is unknown and skips both limits. A driver below the required version ends
    // the whole search through aStopOut, so no other adapter is tried, and the driver version and
    // adapter facts below stay unwritten.
    if (locRequired && locVersion && locVersion < locRequired)
    {
      locSet(aData, SY3D_HardwareTestData::TEST_DRIVER, SY3D_HardwareTestData::RESULT_ERROR,
             SY3D_HardwareTestData::MSG_MUST_UPDATE_DRIVER);
      *aStopOut = true;
      return false;
    }
    if (locDesired && locVersion && locVersion < locDesired)
      locSet(aData, SY3D_HardwareTestData::TEST_DRIVER, SY3D_HardwareTestData::RESULT_WARNING,
             SY3D_HardwareTestData::MSG_SHOULD_UPDATE_DRIVER);
    locP.myDriverVersionHigh = anAdapter.myDriverVersionHigh;
    locP.myDriverVersionLow = anAdapter.myDriverVersionLow;
    locTestAgpAndMemory(aData, anAdapter, locP);
    // The adapter's facts into the profile.
    locP.myDDIAbove8Flag = anAdapter.myDDIVersion > 8;
    snprintf(locP.myAdapterDescription, sizeof(locP.myAdapterDescription), "%s", anAdapter.myDescription);
    locP.myAdapterIndex = anIndex;
    locP.myDeviceId = anAdapter.myDeviceId;
    locP.myVendorId = anAdapter.myVendorId;
    locP.myTextureUnits = anAdapter.myTextureUnits;
    locP.myDisplayMemoryMB = anAdapter.myDisplayMemoryMB;
    KC_DEBUG("\tMemory Size: %lld, TMUs: %d", (long long)anAdapter.myDisplayMemoryMB, anAdapter.myTextureUnits);
    return true;
  }
}

bool SY3D_HardwareTests::TestGraphics(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts)
{
  SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
  // Stored up front; a later step overwrites it with its own result, so the last one written
  // stands.
  locSet(aData, SY3D_HardwareTestData::TEST_GRAPHICS, SY3D_HardwareTestData::RESULT_PASSED, 0);
  if (!someFacts.mySystemInfoFlag || !someFacts.myDisplayDevicesFlag)
  {
    locSet(aData, SY3D_HardwareTestData::TEST_GRAPHICS, SY3D_HardwareTestData::RESULT_NOT_RUN, 0);
    return false;
  }
  // Lowers an upper-case letter, so that 'C' and 'c' compare alike.
  const char locLetter = char(someFacts.myDXLetter >= 'A' && someFacts.myDXLetter <= 'Z' ? someFacts.myDXLetter + 32
                                                                                        : someFacts.myDXLetter);
  // The least accepted version is 9.0b: 9.0 with 'a' or a blank fails, while 9.1 passes whatever
  // its letter.
  const bool locVersionOk = someFacts.myDXMajor > 9 || (someFacts.myDXMajor == 9 && someFacts.myDXMinor > 0) ||
                            (someFacts.myDXMajor == 9 && someFacts.myDXMinor == 0 && locLetter > 'a');
  if (!locVersionOk || !someFacts.myDeviceApiFlag)
  {
    locSet(aData, SY3D_HardwareTestData::TEST_GRAPHICS, SY3D_HardwareTestData::RESULT_ERROR,
           SY3D_HardwareTestData::MSG_DX9B_REQUIRED);
    return false;
  }
  locP.myDXMajor = someFacts.myDXMajor;
  locP.myDXMinor = someFacts.myDXMinor;
  locP.myDXLetter = locLetter;
  // Only a warning, so the tests go on; an error found later takes its place.
  if (someFacts.myDebugRuntimeFlag)
    locSet(aData, SY3D_HardwareTestData::TEST_GRAPHICS, SY3D_HardwareTestData::RESULT_WARNING,
           SY3D_HardwareTestData::MSG_DEBUG_DX_USED);
  KC_DEBUG("DirectX Version: %d.%d%c", int(someFacts.myDXMajor), int(someFacts.myDXMinor), locLetter);

  const int locCount = someFacts.myNumAdapters < 0 ? 0 : (someFacts.myNumAdapters > 4 ? 4 : someFacts.myNumAdapters);
  int locPreferred = someFacts.myPreferredAdapter < 0 ? 0 : someFacts.myPreferredAdapter;
  KC_DEBUG("Preferred device: %d", locPreferred);
  KC_DEBUG("Adapter count: %u", unsigned(locCount));
  // A preference beyond the list falls back to the first adapter.
  if (locPreferred >= locCount)
    locPreferred = 0;
  locP.myAdapterCount = locCount;
  bool locChosen = false;
  bool locStop = false;
  // Step -1 tries the preferred adapter, then the others follow in order without it: three
  // adapters with 1 preferred are tried as 1, 0, 2. The first accepted one ends the loop.
  for (int locStep = -1; locStep < locCount && !locChosen && !locStop; ++locStep)
  {
    const int locIndex = locStep < 0 ? locPreferred : locStep;
    if (locStep >= 0 && locIndex == locPreferred)
      continue;
    // Reached with no adapters at all, when even index 0 is out of range; the test then ends in
    // the no-card error.
    if (locIndex >= locCount)
      break;
    locChosen = locTryAdapter(aData, someFacts.myAdapters[locIndex], locIndex, &locStop);
  }
  // The driver entry already holds the error, so the graphics entry is not changed to the no-card
  // message.
  if (locStop)
    return false;
  if (!locChosen)
  {
    locSet(aData, SY3D_HardwareTestData::TEST_GRAPHICS, SY3D_HardwareTestData::RESULT_ERROR,
           SY3D_HardwareTestData::MSG_NO_3D_CARD);
    return false;
  }
  // Every display must run at 32 bits, not just the primary one. The profile already describes the
  // chosen adapter when this fails.
  for (int i = 0; i < someFacts.myNumDesktopDisplays && i < 8; ++i)
    if (someFacts.myDesktopBitsPerPixel[i] != 32)
    {
      locSet(aData, SY3D_HardwareTestData::TEST_GRAPHICS, SY3D_HardwareTestData::RESULT_ERROR,
             SY3D_HardwareTestData::MSG_WRONG_DESKTOP_BPP);
      return false;
    }
  return true;
}

void SY3D_HardwareTests::GetDriverVersionString(KC_String& anOut)
{
  const SY3D_HardwareProfile& locP = SY3D_GetHardwareProfile();
  char locText[64];
  snprintf(locText, sizeof(locText), "%u.%u.%u.%u", locP.myDriverVersionHigh >> 16, locP.myDriverVersionHigh & 0xFFFF,
           locP.myDriverVersionLow >> 16, locP.myDriverVersionLow & 0xFFFF);
  anOut = locText;
}
