/*
 * Tests the platform layer: clipboard text, names, byte order, and above all the debug symbols
 * packed onto the end of a program file. The helpers build such a file as filler, packed data, two
 * sizes and a tag, so that single fields can be made wrong. The reader must then either return the
 * exact unpacked bytes, or return false with an empty output. Clipboard text is seen through a
 * hook that stores it in a global string.
 */
#include "kc_platform.h"

#include "os_compress.h"
#include "zav_testutil.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
  std::string locCaptured;
  bool locCaptureClipboard(const char* aText)
  {
    // Copies the text so that the test can look at it after the call; the hook is a plain function
    // pointer, so the copy goes to a global.
    locCaptured = aText;
    return true;
  }

  void locWriteFile(const std::string& aPath, const std::vector<uint8_t>& someBytes)
  {
    std::ofstream locFile(aPath, std::ios::binary);
    locFile.write((const char*)someBytes.data(), (std::streamsize)someBytes.size());
  }

  void locAppendU32(std::vector<uint8_t>& someBytes, uint32_t aValue)
  {
    // Lowest byte first: 5000 is 0x1388 and becomes 88 13 00 00.
    for (int i = 0; i < 4; ++i)
      someBytes.push_back((uint8_t)(aValue >> (8 * i)));
  }

  // A program file: some bytes, then the packed symbols and the trailer.
  std::vector<uint8_t> locProgram(const std::vector<uint8_t>& somePacked, uint32_t anUnpacked, const char* aTag)
  {
    std::vector<uint8_t> locBytes;
    locBytes.reserve(100 + somePacked.size() + 12);
    locBytes.assign(100, 0x90);
    for (uint8_t locByte : somePacked)
      locBytes.push_back(locByte);
    locAppendU32(locBytes, (uint32_t)somePacked.size());
    locAppendU32(locBytes, anUnpacked);
    locBytes.insert(locBytes.end(), aTag, aTag + 4);
    return locBytes;
  }
}

TEST(KC_Platform, ClipboardTextGetsCarriageReturns)
{
  EXPECT_FALSE(KC_CopyTextToClipboard("headless"));
  KC_SetClipboardHook(&locCaptureClipboard);
  EXPECT_TRUE(KC_CopyTextToClipboard("line 1\nline 2\n\nend"));
  EXPECT_EQ(locCaptured, "line 1\r\nline 2\r\n\r\nend");
  KC_SetClipboardHook(nullptr);
}

TEST(KC_Platform, NamesAndByteOrder)
{
  KC_String locUser, locComputer;
  KC_GetUserName(locUser);
  KC_GetComputerName(locComputer);
  EXPECT_FALSE(locUser.IsEmpty());
  EXPECT_FALSE(locComputer.IsEmpty());
  EXPECT_LE(locComputer.GetLength(), 255);
  EXPECT_EQ(KC_ByteSwap32(0x70646266u), 0x66626470u);
  EXPECT_EQ(KC_ByteSwap32(0x000000FFu), 0xFF000000u);
  EXPECT_TRUE(KC_IsVistaOrLater());
}

TEST(KC_Platform, SymbolFileNameBesideTheProgram)
{
  // An .exe extension in either case is replaced and the folders stay; a name without one gets
  // .pdb appended.
  EXPECT_STREQ(KC_GetDebugSymbolFileName("C:/Zavrona/ZAVEd.exe"), "C:/Zavrona/ZAVEd.pdb");
  EXPECT_STREQ(KC_GetDebugSymbolFileName("/opt/zaved/bin/ZAVED.EXE"), "/opt/zaved/bin/ZAVED.pdb");
  EXPECT_STREQ(KC_GetDebugSymbolFileName("/opt/zaved/bin/zaved"), "/opt/zaved/bin/zaved.pdb");
}

TEST(KC_Platform, DebugSymbolTrailerIsReadAndCheckedAgainstTheFile)
{
  ZavTempDir locDir;
  // Packed by Python's zlib, an independent packer.
  const std::string locPython = locDir.File("python.exe");
  // The script writes the same layout as locProgram: 100 bytes, the packed data, then both sizes
  // as little-endian 32-bit values and the tag. Its input is 256 * 40 = 10240 bytes.
  const std::string locCommand =
    "/usr/bin/python3 -c \"import zlib,struct,sys; d=bytes(range(256))*40; p=zlib.compress(d,9); "
    "open(sys.argv[1],'wb').write(b'MZ'*50+p+struct.pack('<II',len(p),len(d))+b'fbdp')\" '" + locPython + "'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::vector<uint8_t> locSymbols;
  ASSERT_TRUE(KC_ReadDebugSymbolTrailer(locPython.c_str(), locSymbols));
  ASSERT_EQ(locSymbols.size(), 10240u);
  for (size_t i = 0; i < locSymbols.size(); ++i)
    ASSERT_EQ(locSymbols[i], (uint8_t)i);

  std::vector<uint8_t> locData(5000);
  for (size_t i = 0; i < locData.size(); ++i)
    locData[i] = (uint8_t)(i * 7);
  std::vector<uint8_t> locPacked(6000);
  locPacked.resize(OS_ZlibDeflate(locData.data(), (uint32_t)locData.size(), locPacked.data(),
                                  (uint32_t)locPacked.size(), 9, nullptr));
  ASSERT_GT(locPacked.size(), 0u);
  std::vector<uint8_t> locPackedTooBig = locProgram(locPacked, 5000, "fbdp");
  // The packed size says more than the file holds.
  locPackedTooBig[locPackedTooBig.size() - 12] = 0xFF;
  // The packed size is the trailer's first field. Its low two bytes now read 0xFFFF, 65535, while
  // the file has at most 100 + 6000 + 12 bytes.
  locPackedTooBig[locPackedTooBig.size() - 11] = 0xFF;
  std::vector<uint8_t> locCorrupt = locProgram(locPacked, 5000, "fbdp");
  // Offset 100 is where the packed data starts, so this damages the stream and leaves the trailer
  // intact.
  locCorrupt[100 + 10] ^= 0x55;

  // The stored unpacked size must match exactly; one too few and one too many both fail.
  const struct
  {
    const char* myName;
    std::vector<uint8_t> myBytes;
    bool myFound;
  } locCases[] = {
    {"good", locProgram(locPacked, 5000, "fbdp"), true},
    {"no tag", locProgram(locPacked, 5000, "fbdq"), false},
    {"unpacks to more", locProgram(locPacked, 4999, "fbdp"), false},
    {"unpacks to less", locProgram(locPacked, 5001, "fbdp"), false},
    {"packed size beyond the file", locPackedTooBig, false},
    {"corrupt stream", locCorrupt, false},
    {"only a tag", {'f', 'b', 'd', 'p'}, false},
    {"empty", {}, false},
  };
  for (const auto& locCase : locCases)
  {
    const std::string locPath = locDir.File("case.exe");
    locWriteFile(locPath, locCase.myBytes);
    // Starts with three bytes in it, so that a failed read is seen to empty the vector.
    std::vector<uint8_t> locOut(3, 1);
    EXPECT_EQ(KC_ReadDebugSymbolTrailer(locPath.c_str(), locOut), locCase.myFound) << locCase.myName;
    if (locCase.myFound)
      EXPECT_EQ(locOut, locData) << locCase.myName;
    else
      EXPECT_TRUE(locOut.empty()) << locCase.myName;
  }
  std::vector<uint8_t> locOut;
  EXPECT_FALSE(KC_ReadDebugSymbolTrailer(locDir.File("missing.exe").c_str(), locOut));
}
