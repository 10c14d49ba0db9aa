/*
 * Checks the compression wrappers against known checksums and by round trips: each encoder first
 * runs with ample room to learn the packed size, then must return 0 when given less, and the first
 * result must still decode to the input.
 */
#include "os_compress.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(OS_Compress, ZlibVersionAndChecksums)
{
  // The program runs with the zlib it was built with.
  EXPECT_STREQ(OS_ZlibRuntimeVersion(), OS_ZlibBuildVersion());
  const char* locText = "Wikipedia";
  // Adler-32 starts from 1 and CRC-32 from 0; another seed would give other sums.
  EXPECT_EQ(OS_ZlibAdler32(1, locText, strlen(locText)), 0x11E60398u);
  EXPECT_EQ(OS_ZlibCrc32(0, "123456789", 9), 0xCBF43926u);
}

TEST(OS_Compress, DeflateFailsWhenTheDestinationIsTooSmall)
{
  std::vector<unsigned char> locData(10000);
  for (size_t i = 0; i < locData.size(); ++i)
    locData[i] = (unsigned char)(i * 7919 >> 3);
  std::vector<unsigned char> locOut(20000);
  uint32_t locSize = OS_ZlibDeflate(locData.data(), (uint32_t)locData.size(), locOut.data(), (uint32_t)locOut.size(), 9, nullptr);
  ASSERT_GT(locSize, 0u);
  // One byte short of the size just measured. It writes to the same buffer, so anything left there
  // must agree with the stream inflated below.
  EXPECT_EQ(OS_ZlibDeflate(locData.data(), (uint32_t)locData.size(), locOut.data(), locSize - 1, 9, nullptr), 0u);

  std::vector<unsigned char> locBack(locData.size());
  uint32_t locConsumed = 0;
  EXPECT_EQ(OS_ZlibInflate(locOut.data(), locSize, locBack.data(), (uint32_t)locBack.size(), &locConsumed, nullptr),
            locData.size());
  EXPECT_EQ(locConsumed, locSize);
  EXPECT_EQ(locBack, locData);
}

TEST(OS_Compress, LzmaEncodeHonoursTheCapacity)
{
  std::string locText;
  for (int i = 0; i < 2000; ++i)
    locText += "velm member " + std::to_string(i % 37) + "\r\n";
  OS_LzmaSettings locSettings = { 1 << 20, 3, 0, 2, 1, 64 };
  std::vector<unsigned char> locOut(locText.size());
  uint32_t locSize = OS_LzmaEncode(locText.data(), (uint32_t)locText.size(), locOut.data(), (uint32_t)locOut.size(), locSettings);
  ASSERT_GT(locSize, (uint32_t)OS_LZMA_PROPS_SIZE);
  // The first LZMA properties byte packs the settings 3, 0 and 2 as (2 * 5 + 0) * 9 + 3 = 93, or
  // 0x5D.
  EXPECT_EQ(locOut[0], 0x5D);
  EXPECT_EQ(OS_LzmaEncode(locText.data(), (uint32_t)locText.size(), locOut.data(), locSize / 2, locSettings), 0u);
  std::string locBack(locText.size(), '\0');
  EXPECT_TRUE(OS_LzmaDecode(locOut.data(), locSize, locBack.data(), (uint32_t)locBack.size()));
  EXPECT_EQ(locBack, locText);
}
