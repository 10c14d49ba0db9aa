/*
 * Feeds small capability files to KR_RenderD3D::ReadCapsOverrides and checks the return value, the
 * error number and the fields it wrote. Most cases go through locRead, which writes the text to
 * the test's temporary folder, clears the shared error state, starts from the default caps and
 * hands everything back as one Result. Table rows then compare that Result with what they expect.
 * The report tests at the end call static conversion functions and need neither file nor device.
 */
#include "kr_renderd3d.h"

#include "kr_error.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
  // The adapter that a file's Vendor, Device and Driver lines are matched against. The driver
  // version is kept as one 64-bit number, in the form the Driver line writes it.
  struct Adapter
  {
    uint32_t myVendor;
    uint32_t myDevice;
    uint64_t myDriver;
  };

  // What one read left behind. The caps are filled in for failed reads too, so a test can check
  // that a refused file changed nothing.
  struct Result
  {
    bool myOk;
    int myError;
    KR_D3DCapsOverrides myCaps;
  };

  KR_D3DCapsOverrides locDefaults()
  {
    // The values are positional, so they depend on the field order of KR_D3DCapsOverrides. Rows
    // whose file has no effect expect pixel-shader version 0x300 and destination alpha true back.
    return KR_D3DCapsOverrides{0x300, 0x300, true, true, false, false, false};
  }

  Result locRead(const ZavTempDir& aDir, const std::string& aText, const Adapter& anAdapter)
  {
    const std::string locPath = aDir.File("krendercaps.txt");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the read below opens it. Binary mode keeps the CR LF or LF of the text as given.
    std::ofstream(locPath, std::ios::binary) << aText;
    KR_Error::ResetForTest();
    Result locResult{false, 0, locDefaults()};
    // The driver version goes in as two halves, low one first: 0x0006000E00001234 becomes
    // 0x00001234 and 0x0006000E.
    locResult.myOk = KR_RenderD3D::ReadCapsOverrides(locResult.myCaps, anAdapter.myVendor, anAdapter.myDevice,
                                                     uint32_t(anAdapter.myDriver), uint32_t(anAdapter.myDriver >> 32),
                                                     locPath.c_str());
    locResult.myError = KR_Error::GetLastError();
    return locResult;
  }

  const char* locDeviceFile =
    "Vendor: 0x10DE\r\n"
    "Device: 0x0600 - 0x06FF, 0x0191\r\n"
    "HALT\r\n";
}

TEST(RenderD3DCaps, DeviceListOfARangeAndAnId)
{
  ZavTempDir locDir;
  // Rows: device id, whether HALT applies.
  const std::pair<uint32_t, bool> locRows[] = {
    {0x05FF, false}, {0x0600, true}, {0x0642, true}, {0x06FF, true}, {0x0700, false},
    {0x0191, true},  {0x0190, false},
  };
  for (const auto& locRow : locRows)
  {
    const Result locResult = locRead(locDir, locDeviceFile, Adapter{0x10DE, locRow.first, 0});
    // HALT in a matching block makes the read fail with error 30. Both ends of the range belong to
    // it: 0x0600 and 0x06FF halt, while 0x05FF and 0x0700 do not.
    EXPECT_EQ(locResult.myOk, !locRow.second) << std::hex << locRow.first;
    EXPECT_EQ(locResult.myError, locRow.second ? 30 : 0) << std::hex << locRow.first;
  }
}

TEST(RenderD3DCaps, FileCases)
{
  ZavTempDir locDir;
  struct Row
  {
    const char* myName;
    const char* myText;
    Adapter myAdapter;
    bool myOk;
    // Expected number: 27 for a Vendor line without a usable id, 28 for a list with a bad
    // separator, 30 for HALT, 0 for a read that succeeds.
    int myError;
    int myPixelShader;    // expected pixel-shader version afterwards
    bool myDestAlpha;
  };
  // The driver range is compared over all 64 bits: 0x0006000F00000000 is one above the upper end
  // 0x0006000EFFFFFFFF, so that row keeps 0x300. A block that does not match is no failure; the
  // read still returns true.
  const Row locRows[] = {
    {"driver range, no device line: inside",
     "Vendor:4098\nDriver: 0x0006000E00000000-0x0006000EFFFFFFFF\nMaxPixelShaderVersion: 0x200\n",
     {4098, 77, 0x0006000E00001234ull}, true, 0, 0x200, true},
    {"driver range, no device line: outside",
     "Vendor:4098\nDriver: 0x0006000E00000000-0x0006000EFFFFFFFF\nMaxPixelShaderVersion: 0x200\n",
     {4098, 77, 0x0006000F00000000ull}, true, 0, 0x300, true},
    {"only the first block of a vendor applies",
     "Vendor: 5\nMaxPixelShaderVersion: 0x101\nVendor: 5\nMaxPixelShaderVersion: 0x104\n",
     {5, 1, 0}, true, 0, 0x101, true},
    {"a blank line before the matching block ends the search",
     "Vendor: 6\nDisableSpecular\n\nVendor: 5\nMaxPixelShaderVersion: 0x101\n", {5, 1, 0}, true, 0, 0x300, true},
    {"SupportDestAlpha: no writes false", "Vendor: 5\nSupportDestAlpha: no\n", {5, 1, 0}, true, 0, 0x300, false},
    {"SupportDestAlpha: On writes true", "Vendor: 5\nSupportDestAlpha: no\nSupportDestAlpha: On\n", {5, 1, 0}, true,
     0, 0x300, true},
    {"HALT under a device list that did not match", "Vendor: 5\nDevice: 7\nHALT\n", {5, 1, 0}, true, 0, 0x300, true},
    {"HALT in a matching block", "Vendor: 5\nDevice: 1,2\nhalt\n", {5, 2, 0}, false, 30, 0x300, true},
    {"HALT must be the whole line", "Vendor: 5\nHALTING\n", {5, 2, 0}, true, 0, 0x300, true},
    {"a blank inside a key changes nothing", "Vendor: 5\nMax Pixel Shader Version :\t0x0104\n", {5, 2, 0}, true, 0,
     0x104, true},
    {"an unreadable version gives 0", "Vendor: 5\nMaxPixelShaderVersion: none\n", {5, 2, 0}, true, 0, 0, true},
    {"vendor 0 is refused", "Vendor: 0\n", {5, 2, 0}, false, 27, 0x300, true},
    {"vendor without a number", "Vendor: x\n", {5, 2, 0}, false, 27, 0x300, true},
    {"a device list with a bad separator", "Vendor: 5\nDevice: 1;2\n", {5, 2, 0}, false, 28, 0x300, true},
    {"a driver list with a bad separator", "Vendor: 5\nDriver: 1;2\n", {5, 2, 0}, false, 28, 0x300, true},
    {"an empty device list matches nothing", "Vendor: 5\nDevice:\nHALT\n", {5, 2, 0}, true, 0, 0x300, true},
  };
  for (const Row& locRow : locRows)
  {
    // Each row overwrites the same file, since opening the stream for output truncates it.
    const Result locResult = locRead(locDir, locRow.myText, locRow.myAdapter);
    EXPECT_EQ(locResult.myOk, locRow.myOk) << locRow.myName;
    EXPECT_EQ(locResult.myError, locRow.myError) << locRow.myName;
    EXPECT_EQ(locResult.myCaps.myMaxPixelShaderVersion, locRow.myPixelShader) << locRow.myName;
    EXPECT_EQ(locResult.myCaps.mySupportDestAlpha, locRow.myDestAlpha) << locRow.myName;
  }
}

TEST(RenderD3DCaps, MissingFileIsError26AndKeepsTheCaps)
{
  ZavTempDir locDir;
  KR_Error::ResetForTest();
  KR_D3DCapsOverrides locCaps = locDefaults();
  // Called directly and not through locRead, which would create the file. The temporary folder is
  // still empty here.
  EXPECT_FALSE(KR_RenderD3D::ReadCapsOverrides(locCaps, 5, 1, 0, 0, locDir.File("krendercaps.txt").c_str()));
  EXPECT_EQ(KR_Error::GetLastError(), 26);
  EXPECT_EQ(locCaps.myMaxPixelShaderVersion, 0x300);
}

TEST(RenderD3DCaps, FlagLines)
{
  ZavTempDir locDir;
  // A key without a value switches its flag on, and keys are matched without regard to case, as
  // the lower-case softwaretransforms shows.
  const Result locResult =
    locRead(locDir, "Vendor: 5\nDisableSpecular\nsoftwaretransforms\nSupportSubRectDXT1: yes\n"
                    "SupportNonPOW2Textures: 0\nMaxVertexShaderVersion: 0x101\n",
            Adapter{5, 1, 0});
  EXPECT_TRUE(locResult.myOk);
  EXPECT_TRUE(locResult.myCaps.myDisableSpecular);
  EXPECT_TRUE(locResult.myCaps.mySoftwareTransforms);
  EXPECT_TRUE(locResult.myCaps.mySupportSubRectDXT1);
  EXPECT_FALSE(locResult.myCaps.mySupportNonPow2Textures);
  EXPECT_EQ(locResult.myCaps.myMaxVertexShaderVersion, 0x101);
}

TEST(RenderD3DReport, FormatMemorySize)
{
  // Worked example: 3000000 is 2 x 1048576 plus 902848 bytes, and 902848 / 1024 cuts to 881. For
  // 2150000 the rest is only 51 kb, so it is dropped. The smaller part is padded to three digits,
  // which is why exactly one megabyte reads "1 000 kb".
  const std::pair<int64_t, const char*> locRows[] = {
    {1572864, "1 512 kb"},  // between one and two megabytes: megabytes and kilobytes
    {3000000, "2 881 kb"},  // below four megabytes with 100 kb or more
    {2150000, "2 MB"},      // below four megabytes with less than 100 kb
    {5000000, "4 MB"},
    {1500, "1 476 bytes"},  // one kilobyte and its remainder
    {900, "900 bytes"},
    {2048, "2 kb"},
    {1048575, "1023 kb"},
    {1048576, "1 000 kb"},
  };
  for (const auto& locRow : locRows)
    EXPECT_STREQ(static_cast<const char*>(KR_RenderD3D::FormatMemorySize(locRow.first)), locRow.second)
      << locRow.first;
}

TEST(RenderD3DReport, DepthBiasInDepthUnits)
{
  // The surfaces' "STANDARD" bias of -0.001 is 16,777 steps of a 24-bit depth buffer.
  EXPECT_EQ(KR_RenderD3D::DepthBiasToDepthUnits(-0.001f), -16777);
  EXPECT_EQ(KR_RenderD3D::DepthBiasToDepthUnits(0.0f), 0);
  // The scale is 2 to the power 24, not one less, so a bias of 1.0 gives 16777216.
  EXPECT_EQ(KR_RenderD3D::DepthBiasToDepthUnits(1.0f), 16777216);
}
