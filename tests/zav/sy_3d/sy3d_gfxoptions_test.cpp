// The default graphics options file and the clamping of the options: each
// fixture's applied lines are checked against an independent Python reader
// of the grammar (gfx_reader.py), then the values they leave; the resolution
// that matches a 16:10 desktop; the pixel shader 2.0 path switched off.
#include "sy3d_gfxoptions.h"

#include "os_hwprofile.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
  std::vector<std::string> locPythonLines(const std::string& aFile, uint32_t aVendor, uint32_t aDevice)
  {
    const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
    const std::string locScript = std::string(locSource ? locSource : ".") + "/zav/sy_3d/gfx_reader.py";
    char locCommand[2048];
    snprintf(locCommand, sizeof(locCommand), "/usr/bin/python3 '%s' '%s' %u %u", locScript.c_str(), aFile.c_str(),
             aVendor, aDevice);
    std::vector<std::string> locLines;
    FILE* locPipe = popen(locCommand, "r");
    if (!locPipe)
      return locLines;
    char locLine[1024];
    while (fgets(locLine, sizeof(locLine), locPipe))
    {
      std::string locText(locLine);
      while (!locText.empty() && (locText.back() == '\n' || locText.back() == '\r'))
        locText.pop_back();
      locLines.push_back(locText);
    }
    pclose(locPipe);
    return locLines;
  }

  std::vector<std::string> locAppliedLines(const ZavDebugCapture& aCapture)
  {
    std::vector<std::string> locLines;
    const std::string locPrefix = "Default option ";
    for (const std::string& locLine : aCapture.Debug())
    {
      const size_t locAt = locLine.find(locPrefix);
      if (locAt != std::string::npos)
      {
        std::string locText = locLine.substr(locAt + locPrefix.size());
        while (!locText.empty() && (locText.back() == '\n' || locText.back() == '\r'))
          locText.pop_back();
        locLines.push_back(locText);
      }
    }
    return locLines;
  }

  struct Fixture
  {
    const char* myName;
    const char* myText;
    uint32_t myVendor;
    uint32_t myDevice;
    int myExpectedFSAA;      // -1: unchanged
    int myAppliedLines;
  };
}

TEST(DefaultGfxFile, FixturesMatchTheIndependentReader)
{
  const Fixture locFixtures[] = {
    // Vendor-wide lines then device sections: only the vendor-wide lines.
    {"vendorwide", "Vendor: 0x10DE\r\nQuality: High\r\nFSAA: 2\r\nDevice: 0x0400\r\nFSAA: 4\r\n", 0x10DE, 0x0400, 2, 2},
    // A range section matching the device, then a section for another one.
    {"range", "Vendor: 0x1002\nDevice: 0x0400-0x04FF\nFSAA: 4\nDevice: 0x0600\nFSAA: 8\n", 0x1002, 0x0450, 4, 1},
    {"range2", "Vendor: 0x1002\nDevice: 0x0400-0x04FF\nFSAA: 4\nDevice: 0x0600\nFSAA: 8\n", 0x1002, 0x0600, 8, 1},
    // Two ids joined by a comma match both; by a semicolon only the first.
    {"comma", "Vendor: 0x10DE,0x1002\nFSAA: 2\n", 0x1002, 1, 2, 1},
    {"semicolon", "Vendor: 0x10DE;0x1002\nFSAA: 2\n", 0x1002, 1, -1, 0},
    {"semicolon1", "Vendor: 0x10DE;0x1002\nFSAA: 2\n", 0x10DE, 1, 2, 1},
    // The last line without a line break still applies.
    {"nobreak", "// defaults\nVendor: 4318\nWaterReflectionSize: 256\nFSAA: 4", 4318, 1, 4, 2},
    // A blank before the colon is another key; blanks after it are harmless.
    {"blank", "Vendor: 0x8086\nFSAA : 4\nWaterQuality:    High\n", 0x8086, 1, -1, 1},
    // Another vendor's block ends the block.
    {"twovendors", "Vendor: 0x8086\nFSAA: 2\nVendor: 0x10DE\nFSAA: 4\n", 0x8086, 1, 2, 1},
    {"novendor", "Vendor: 0x8086\nFSAA: 2\n", 0x10DE, 1, -1, 0},
  };
  ZavTempDir locDir;
  const OS_DisplayModeInfo locModes[] = {{1024, 768, 32}};
  SY3D_Render::SetDisplayModesOverride(locModes, 1, 4.0f / 3.0f);
  for (const Fixture& locFixture : locFixtures)
  {
    const std::string locPath = locDir.File(std::string(locFixture.myName) + ".txt");
    {
      // The system's text files end their lines with CR LF.
      std::string locText;
      for (const char* c = locFixture.myText; *c; ++c)
      {
        if (*c == '\n' && (c == locFixture.myText || c[-1] != '\r'))
          locText += '\r';
        locText += *c;
      }
      std::ofstream locFile(locPath, std::ios::binary);
      locFile << locText;
    }
    SY3D_Render locRender;
    SY3D_GfxOptions locOptions;
    locOptions.myFSAA = 0;
    ZavDebugCapture locCapture;
    ASSERT_TRUE(locRender.UpdateDefaultOptionsFromFile(locOptions, locFixture.myVendor, locFixture.myDevice,
                                                       locPath.c_str()));
    const std::vector<std::string> locOurs = locAppliedLines(locCapture);
    EXPECT_EQ(locPythonLines(locPath, locFixture.myVendor, locFixture.myDevice), locOurs) << locFixture.myName;
    EXPECT_EQ(size_t(locFixture.myAppliedLines), locOurs.size()) << locFixture.myName;
    EXPECT_EQ(locFixture.myExpectedFSAA < 0 ? 0 : locFixture.myExpectedFSAA, int(locOptions.myFSAA))
      << locFixture.myName;
  }
  SY3D_Render::SetDisplayModesOverride(nullptr, -1, 0.0f);
}

TEST(DefaultGfxFile, MissingFileIsReported)
{
  SY3D_Render locRender;
  SY3D_GfxOptions locOptions;
  EXPECT_FALSE(locRender.UpdateDefaultOptionsFromFile(locOptions, 1, 1, "/no/such/zav_default_gfx.txt"));
}

TEST(DefaultGfxFile, ResolutionOnASixteenByTenDesktop)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("zav_default_gfx.txt");
  {
    std::ofstream locFile(locPath, std::ios::binary);
    locFile << "Vendor: 1\r\nFSAA: 0\r\n";
  }
  struct Row
  {
    std::vector<OS_DisplayModeInfo> myModes;
    int myWidth;
    int myHeight;
  };
  const Row locRows[] = {
    {{{1680, 1050, 32}, {1440, 900, 32}, {1024, 768, 32}}, 1440, 900},   // exact match
    {{{1680, 1050, 32}, {1280, 800, 32}, {1152, 720, 32}}, 1280, 800},  // largest 16:10 below 1600
    // No 16:10 mode: a mode replaces the wanted size only when its width is
    // strictly nearer to the target than the wanted width itself, so it stays.
    {{{1024, 768, 32}, {1280, 1024, 32}}, 1440, 900},
  };
  for (const Row& locRow : locRows)
  {
    SY3D_Render::SetDisplayModesOverride(locRow.myModes.data(), int(locRow.myModes.size()), 1.6f);
    SY3D_Render locRender;
    SY3D_GfxOptions locOptions;
    ASSERT_TRUE(locRender.UpdateDefaultOptionsFromFile(locOptions, 1, 1, locPath.c_str()));
    EXPECT_EQ(locRow.myWidth, locOptions.myWidth);
    EXPECT_EQ(locRow.myHeight, locOptions.myHeight);
  }
  SY3D_Render::SetDisplayModesOverride(nullptr, -1, 0.0f);
}

TEST(GfxOptions, WithoutThePixelShader20PathTheEffectsAreOff)
{
  SY3D_GetHardwareProfile().myPixelShaderVersion = 0x101;
  SY3D_Render locRender;
  SY3D_GfxOptions locOptions;
  locOptions.SetQuality(4);
  locRender.VerifyOptions(locOptions);
  EXPECT_EQ(0, locOptions.myUsePixelShaderVersion);
  for (bool locFlag : {bool(locOptions.myPostFXFlag), bool(locOptions.myPostFXBloomFlag),
                       bool(locOptions.myPostFXHeatHazeFlag), bool(locOptions.myPostFXSoftShadowsFlag),
                       bool(locOptions.myZFeatherFlag), bool(locOptions.myTransparencyAAFlag),
                       bool(locOptions.myCratersFlag)})
    EXPECT_FALSE(locFlag);
  SY3D_GetHardwareProfile().myPixelShaderVersion = 0;
}

TEST(GfxOptions, LimitsAndRecommendedQuality)
{
  const uint64_t locMB = 1048576;
  struct Row
  {
    uint64_t myPhysical;
    int64_t myVideoMB;
    int myLevel;
  };
  const Row locRows[] = {
    {600 * locMB, 1024, 0}, {2048 * locMB, 128, 0}, {800 * locMB, 512, 1}, {1000 * locMB, 512, 2},
    {2048 * locMB, 256, 2}, {2048 * locMB, 512, 3}, {1500 * locMB, 1024, 3}, {2048 * locMB, 1024, 5},
    {8192 * locMB, 2048, 5},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locRow.myLevel, SY3D_Render::GetRecommendedQuality(locRow.myPhysical, locRow.myVideoMB))
      << locRow.myPhysical / locMB << " " << locRow.myVideoMB;
  // 64 megabytes of video memory: water reflections of at most 512.
  SY3D_GetHardwareProfile().myDisplayMemoryMB = 64;
  SY3D_Render locRender;
  SY3D_GfxOptions locOptions;
  locOptions.myWaterReflectionSize = 1024;
  locRender.VerifyOptions(locOptions);
  EXPECT_EQ(512, int(locOptions.myWaterReflectionSize));
  SY3D_GetHardwareProfile().myDisplayMemoryMB = 0;
}

TEST(GfxOptions, ValueLists)
{
  struct Row
  {
    const char* myList;
    uint32_t myId;
    bool myMatch;
  };
  const Row locRows[] = {
    {"0x10DE", 0x10DE, true}, {"4318", 0x10DE, true}, {"0x0400-0x04FF", 0x04FF, true},
    {"0x0400-0x04FF", 0x0500, false}, {"1,2,3", 3, true}, {"1;2", 2, false}, {"1 ,2", 2, false}, {"", 0, false},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locRow.myMatch, SY3D_Render::ValueListContains(locRow.myList, locRow.myId)) << locRow.myList;
}
