// The start-up checks of the machine: operating system, memory, the documents
// drive, the graphics API, a usable adapter with its capabilities, driver,
// AGP, display memory and the desktop colour depth. Each check ends passed,
// warning or error with a message key of "errors.zek". The checks read a
// record of facts (the machine's, gathered through the platform's profile
// layer, or a test's) and leave the hardware profile the renderer reads.
#pragma once

#include "kc_stringutils.h"

#include <cstdint>

class Zek;

// What a graphics adapter offers.
struct SY3D_HardwareAdapter
{
  char myDescription[512];
  char myDeviceIdentifier[64];
  uint32_t myVendorId;
  uint32_t myDeviceId;
  int myVertexShaderVersion;
  int myPixelShaderVersion;
  uint32_t myStencilCaps;         // 0xAF: keep, zero, replace, incr-sat, invert, decr
  bool myDxtFormatsFlag;          // DXT1, DXT3, DXT5 for X8R8G8B8
  bool myFourSamplesFlag;
  bool myTwoSamplesFlag;
  int myFourSampleQualityLevels;
  uint32_t myDriverVersionHigh;   // (a << 16) | b of a.b.c.d
  uint32_t myDriverVersionLow;    // (c << 16) | d
  bool my3DAccelerationExistsFlag;
  bool my3DAccelerationEnabledFlag;
  bool myAGPExistenceValidFlag;
  bool myAGPExistsFlag;
  bool myAGPEnabledFlag;
  int myDDIVersion;
  int64_t myDisplayMemoryMB;
  int myTextureUnits;
};

struct SY3D_HardwareFacts
{
  SY3D_HardwareFacts();

  bool mySystemInfoFlag;          // the system container was there
  int myPlatformId;               // 0 Win32s, 1 95 line, 2 NT line, other: other platform
  int myOSMajorVersion;
  int myOSMinorVersion;
  uint64_t myPhysicalMemory;
  uint64_t myAvailablePageFile;
  uint64_t myDriveTotalMB;
  uint64_t myDriveFreeMB;
  bool myDisplayDevicesFlag;      // the display devices container was there
  int64_t myDXMajor;
  int64_t myDXMinor;
  char myDXLetter;
  bool myDebugRuntimeFlag;
  bool myDeviceApiFlag;           // the device API could be loaded
  int myPreferredAdapter;         // -1 none
  int myNumAdapters;
  SY3D_HardwareAdapter myAdapters[4];
  int myNumDesktopDisplays;
  int myDesktopBitsPerPixel[8];   // per display attached to the desktop
  int myPrimaryWidth;
  int myPrimaryHeight;
  int myDesktopWidth;
  int myDesktopHeight;
};

// The process-wide hardware profile the tests leave.
struct SY3D_HardwareProfile
{
  void Reset();

  int myWindowsFamily;            // 0 95 line, 1 NT line, 2 other
  int myWindowsVersion;           // 5 later or unknown
  uint64_t myPhysicalMemory;
  uint64_t myAvailableMemory;
  uint64_t myDriveTotalMB;
  uint64_t myDriveFreeMB;
  int64_t myDXMajor;
  int64_t myDXMinor;
  char myDXLetter;
  int myAdapterCount;
  int myAdapterIndex;
  uint32_t myVendorId;
  uint32_t myDeviceId;
  char myAdapterDescription[512];
  int myVendorClass;              // 0 NVIDIA, 1 ATI, 2 other
  uint32_t myDriverVersionHigh;
  uint32_t myDriverVersionLow;
  int myVertexShaderVersion;
  int myPixelShaderVersion;
  int myMaxMultisampleLevel;
  int64_t myDisplayMemoryMB;      // 64 bits: cards of 2 GB and more
  int myTextureUnits;
  int myAGPState;
  bool myDDIAbove8Flag;
  int myGPUCount;
  int myPrimaryWidth;
  int myPrimaryHeight;
  int myDesktopWidth;
  int myDesktopHeight;
  float myDesktopAspectRatio;
  int myStartupError;
};

SY3D_HardwareProfile& SY3D_GetHardwareProfile();

class SY3D_HardwareTestData
{
public:
  enum { RESULT_NOT_RUN = 0, RESULT_PASSED = 1, RESULT_WARNING = 2, RESULT_ERROR = 3 };
  enum
  {
    TEST_WINDOWS = 0,
    TEST_PHYSICAL_MEMORY,
    TEST_AVAILABLE_MEMORY,
    TEST_GRAPHICS,
    TEST_DRIVER,
    TEST_AGP,
    TEST_DISPLAY_MEMORY,
    TEST_UNUSED,
    NUM_TESTS
  };
  enum
  {
    MSG_NONE = 0, MSG_UNSUPPORTED_WIN_VERSION, MSG_MORE_RAM_REQUIRED, MSG_MORE_RAM_DESIRED, MSG_TOO_MUCH_MEMORY_ON_WIN95,
    MSG_NOT_ENOUGH_MEMORY, MSG_LOW_ON_MEMORY, MSG_DX9B_REQUIRED, MSG_DEBUG_DX_USED, MSG_MUST_UPDATE_DRIVER,
    MSG_SHOULD_UPDATE_DRIVER, MSG_NO_3D_CARD, MSG_AGP_DISABLED, MSG_NOT_ENOUGH_GFX_MEMORY, MSG_CPU_TOO_SLOW,
    MSG_FAILED_TO_ACCESS_PROFILES, MSG_WRONG_DESKTOP_BPP, NUM_MESSAGES
  };

  struct Test
  {
    int myResult;
    int myMessage;
  };

  // All entries 0, the profile reset, no document.
  SY3D_HardwareTestData();
  ~SY3D_HardwareTestData();

  static const char* GetMessageKey(int aMessage);
  // The localised text of the entry's message; empty without one or without the document.
  bool GetMessageText(int anEntry, KC_Str<KC_LocChar, 0>& anOut) const;
  // The header and body of the error and of the warning box
  // ("myErrors.ErrorHeader"/"ErrorBody", "WarningHeader"/"WarningBody");
  // empty texts without the document.
  void GetErrorTexts(KC_Str<KC_LocChar, 0>& aHeaderOut, KC_Str<KC_LocChar, 0>& aBodyOut) const;
  void GetWarningTexts(KC_Str<KC_LocChar, 0>& aHeaderOut, KC_Str<KC_LocChar, 0>& aBodyOut) const;

  Test myTests[NUM_TESTS];
  Zek* myErrors;

private:
  SY3D_HardwareTestData(const SY3D_HardwareTestData&) = delete;
  SY3D_HardwareTestData& operator=(const SY3D_HardwareTestData&) = delete;
};

namespace SY3D_HardwareTests
{
  // The adapter to try first: the render front end's adapter option when the
  // front end exists, else the command-line option "3d_device", else the
  // adapter of the saved game options ("Game Options.txt") when they load;
  // -1 for none.
  int GetPreferredAdapter();
  // The machine's facts through the platform's profile layer: the OS counts as
  // "other platform", the device API is there when an OpenGL 3.3 context can
  // be made, the driver version is unknown, the display memory is the GL
  // renderer's figure (0 when it gives none); the preferred adapter as
  // GetPreferredAdapter gives it. A run may stand in for a smaller machine:
  // the environment variable "ZAV_HARDWARE_MEMORY_MB" ("<physical>" or
  // "<physical>,<page file>", in MiB) replaces the memory figures.
  void GatherFacts(SY3D_HardwareFacts& anOut);
  // The screen sizes and the desktop aspect ratio; true.
  bool DoEarlyTests(const SY3D_HardwareFacts& someFacts);
  // Loads the errors document (from anErrorsFile when given), then the
  // Windows, hardware and graphics tests in this order.
  bool RunTests(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts, const char* anErrorsFile = nullptr);
  bool TestHardware(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts);
  bool TestGraphics(SY3D_HardwareTestData& aData, const SY3D_HardwareFacts& someFacts);
  // "%d.%d.%d.%d" from the driver version of the profile.
  void GetDriverVersionString(KC_String& anOut);
  // The texts of the start-up error of the profile (nothing for code 0):
  // for codes 2 ("InitCheckFailed") and 3 ("ZavAlreadyRunning") from the
  // errors document when it loads (anErrorsFile, else "errors.zek");
  // otherwise the game data could not be found. At most 1,023 characters each.
  void GetStartupErrorTexts(KC_Str<KC_LocChar, 0>& aHeaderOut, KC_Str<KC_LocChar, 0>& aBodyOut,
                            const char* anErrorsFile = nullptr);
}
