/*
 * Checks the zlib and LZMA wrappers by round trips, by exchanging streams with Python's own
 * modules, and by feeding them streams that must be refused. The zlib calls report a size and give
 * 0 on failure; the LZMA compressor does the same, while its decoder answers true or false, or
 * hands back an allocated block. The last tests cover the allocator behind zlib, which keeps a
 * bounded block cache for each thread, and the formula for the zlib output bound.
 */
#include "kc_compression.h"

#include "kf_testhelp.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
  struct PackCase
  {
    const char* myName;
    std::vector<uint8_t> myData;
  };

  // The cases pull the packed size both ways: zeros shrink to almost nothing, while a single byte
  // grows, since zlib's two-byte header and four-byte trailer alone are longer than the data.
  std::vector<PackCase> locPackCases()
  {
    return {
      { "one byte", { 42 } },
      { "text", kftest::TextBytes(100000, 1) },
      { "zeros", std::vector<uint8_t>(1048576, 0) },
      { "random", kftest::RandomBytes(300000, 2) },
    };
  }

  std::vector<uint8_t> locZlibPack(const std::vector<uint8_t>& someData)
  {
    // KC_ZlibCompress is told only the source size, not the room in the destination, so the buffer
    // has to be as large as the bound before the call. It is trimmed to the returned size
    // afterwards; a failure returning 0 leaves an empty vector, which the callers check for.
    std::vector<uint8_t> locOut(KC_ZlibCompressBound((uint32_t)someData.size()));
    uint32_t locSize = KC_ZlibCompress(someData.data(), locOut.data(), (uint32_t)someData.size());
    locOut.resize(locSize);
    return locOut;
  }
}

TEST(KC_Compression, ZlibRoundTripsAndAgreesWithPythonZlib)
{
  ZavTempDir locDir;
  for (const PackCase& locCase : locPackCases())
  {
    SCOPED_TRACE(locCase.myName);
    std::vector<uint8_t> locPacked = locZlibPack(locCase.myData);
    ASSERT_GT(locPacked.size(), 0u);
    ASSERT_LE(locPacked.size(), KC_ZlibCompressBound((uint32_t)locCase.myData.size()));

    std::vector<uint8_t> locBack(locCase.myData.size());
    uint32_t locConsumed = 0;
    EXPECT_EQ(KC_ZlibDecompress(locPacked.data(), (uint32_t)locPacked.size(), locBack.data(),
                                (uint32_t)locBack.size(), &locConsumed),
              locCase.myData.size());
    // The consumed count has to include the trailer, so it equals the packed size and not just the
    // end of the compressed data.
    EXPECT_EQ(locConsumed, locPacked.size());
    EXPECT_EQ(locBack, locCase.myData);

    // Python's zlib reads what we write, and we read what it writes.
    ASSERT_TRUE(kftest::WriteAll(locDir.File("ours.z"), locPacked));
    ASSERT_TRUE(kftest::RunTool("zlib-unpack '" + locDir.File("ours.z") + "' '" + locDir.File("ours.out") + "'"));
    EXPECT_EQ(kftest::ReadAll(locDir.File("ours.out")), locCase.myData);

    ASSERT_TRUE(kftest::WriteAll(locDir.File("plain"), locCase.myData));
    ASSERT_TRUE(kftest::RunTool("zlib-pack '" + locDir.File("plain") + "' '" + locDir.File("theirs.z") + "'"));
    std::vector<uint8_t> locTheirs = kftest::ReadAll(locDir.File("theirs.z"));
    // Cleared so that bytes left by the first decode cannot pass for the result of the second.
    std::fill(locBack.begin(), locBack.end(), 0);
    EXPECT_EQ(KC_ZlibDecompress(locTheirs.data(), (uint32_t)locTheirs.size(), locBack.data(), (uint32_t)locBack.size()),
              locCase.myData.size());
    EXPECT_EQ(locBack, locCase.myData);
  }
}

TEST(KC_Compression, ZlibRejectsBrokenStreams)
{
  std::vector<uint8_t> locData = kftest::TextBytes(20000, 3);
  std::vector<uint8_t> locPacked = locZlibPack(locData);
  std::vector<uint8_t> locBack(locData.size());

  std::vector<uint8_t> locCorrupt = locPacked;
  locCorrupt[locCorrupt.size() / 2] ^= 0x55;
  locCorrupt[locCorrupt.size() - 1] ^= 0x01;  // the Adler-32 trailer at least is wrong

  // The rows change the sizes handed in, not the buffers: "empty" passes a good pointer with
  // length 0, and "destination too short" offers 19999 bytes for 20000. Each must give 0, never
  // the count of what was unpacked up to the fault.
  struct
  {
    const char* myName;
    const std::vector<uint8_t>* myStream;
    uint32_t myStreamSize;
    uint32_t myDestSize;
  } locCases[] = {
    { "cut short", &locPacked, (uint32_t)locPacked.size() - 10, (uint32_t)locData.size() },
    { "no trailer", &locPacked, (uint32_t)locPacked.size() - 1, (uint32_t)locData.size() },
    { "destination too short", &locPacked, (uint32_t)locPacked.size(), (uint32_t)locData.size() - 1 },
    { "corrupt", &locCorrupt, (uint32_t)locCorrupt.size(), (uint32_t)locData.size() },
    { "empty", &locPacked, 0, (uint32_t)locData.size() },
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    EXPECT_EQ(KC_ZlibDecompress(locCase.myStream->data(), locCase.myStreamSize, locBack.data(), locCase.myDestSize), 0u);
  }
  // sizeof also counts the string's terminating zero. The first byte, 't', is 0x74; its low four
  // bits name method 4, where zlib expects 8 for deflate, so the header is enough to refuse it.
  const uint8_t locGarbage[] = "this is not a zlib stream at all";
  EXPECT_EQ(KC_ZlibDecompress(locGarbage, sizeof(locGarbage), locBack.data(), (uint32_t)locBack.size()), 0u);
}

TEST(KC_Compression, LzmaWritesTheArchiveHeaderAndOnlyShrinks)
{
  std::vector<uint8_t> locZeros(1048576, 0);
  std::vector<uint8_t> locOut(locZeros.size());
  uint32_t locSize = KC_LzmaCompress(locZeros.data(), locOut.data(), (uint32_t)locZeros.size());
  // More than five bytes also makes sure that the header comparison below looks at written output
  // only.
  ASSERT_GT(locSize, 5u);
  EXPECT_LT(locSize, 1000u);
  const uint8_t locHeader[5] = { 0x5D, 0x00, 0x00, 0x80, 0x00 };
  EXPECT_EQ(0, memcmp(locOut.data(), locHeader, 5));

  // Random bytes do not get smaller, so the compressor returns 0 instead of a longer stream. The
  // single byte fails likewise, as the five header bytes alone outweigh it.
  std::vector<uint8_t> locRandom = kftest::RandomBytes(65536, 4);
  EXPECT_EQ(KC_LzmaCompress(locRandom.data(), locOut.data(), (uint32_t)locRandom.size()), 0u);
  EXPECT_EQ(KC_LzmaCompress(locRandom.data(), locOut.data(), 1), 0u);
}

TEST(KC_Compression, LzmaRoundTripsAndAgreesWithPythonLzma)
{
  ZavTempDir locDir;
  std::vector<uint8_t> locCases[] = { kftest::TextBytes(200000, 5), std::vector<uint8_t>(70000, 7) };
  for (const std::vector<uint8_t>& locData : locCases)
  {
    // A buffer of the source size is enough, because a successful result is smaller than its
    // input.
    std::vector<uint8_t> locPacked(locData.size());
    uint32_t locSize = KC_LzmaCompress(locData.data(), locPacked.data(), (uint32_t)locData.size());
    ASSERT_GT(locSize, 0u);
    locPacked.resize(locSize);

    std::vector<uint8_t> locBack(locData.size());
    EXPECT_TRUE(KC_LzmaDecompress(locPacked.data(), locSize, locBack.data(), (uint32_t)locBack.size()));
    EXPECT_EQ(locBack, locData);

    // The unpacked size travels beside the stream: KC_LzmaDecompress gets it as the destination
    // size and the unpacking tool as its last argument.
    std::string locSizeText = std::to_string(locData.size());
    ASSERT_TRUE(kftest::WriteAll(locDir.File("ours.lz"), locPacked));
    ASSERT_TRUE(kftest::RunTool("lzma-unpack '" + locDir.File("ours.lz") + "' '" + locDir.File("ours.out") + "' " +
                                locSizeText));
    EXPECT_EQ(kftest::ReadAll(locDir.File("ours.out")), locData);

    // Python's raw LZMA1 writes an end marker after the data; it is accepted.
    ASSERT_TRUE(kftest::WriteAll(locDir.File("plain"), locData));
    ASSERT_TRUE(kftest::RunTool("lzma-pack '" + locDir.File("plain") + "' '" + locDir.File("theirs.lz") + "'"));
    std::vector<uint8_t> locTheirs = kftest::ReadAll(locDir.File("theirs.lz"));
    std::fill(locBack.begin(), locBack.end(), 0);
    EXPECT_TRUE(KC_LzmaDecompress(locTheirs.data(), (uint32_t)locTheirs.size(), locBack.data(), (uint32_t)locBack.size()));
    EXPECT_EQ(locBack, locData);
  }
}

TEST(KC_Compression, LzmaRejectsBrokenStreams)
{
  std::vector<uint8_t> locData = kftest::TextBytes(50000, 6);
  std::vector<uint8_t> locPacked(locData.size());
  uint32_t locSize = KC_LzmaCompress(locData.data(), locPacked.data(), (uint32_t)locData.size());
  // With more than 100 bytes, half the stream still holds the whole header and some data, so the
  // first refusal below is about missing data. The 4-byte attempt ends inside the five-byte
  // header.
  ASSERT_GT(locSize, 100u);
  std::vector<uint8_t> locBack(locData.size());

  EXPECT_FALSE(KC_LzmaDecompress(locPacked.data(), locSize / 2, locBack.data(), (uint32_t)locBack.size()));
  EXPECT_FALSE(KC_LzmaDecompress(locPacked.data(), 4, locBack.data(), (uint32_t)locBack.size()));
  // Only the first byte differs from a stream that is otherwise good, so the refusal can be put
  // down to the properties. The highest legal value is 224.
  std::vector<uint8_t> locBadProps = locPacked;
  locBadProps[0] = 225;  // beyond 9 * 5 * 5 properties
  EXPECT_FALSE(KC_LzmaDecompress(locBadProps.data(), locSize, locBack.data(), (uint32_t)locBack.size()));
}

TEST(KC_Compression, LzmaIntoAGrowingBlockNeedsTheWholeClaimedSize)
{
  // 3 MB of one repeated 4 KB text: it packs far beyond the decoder's first
  // guess of the unpacked size, so the block grows several times, and the
  // encoder gets through it quickly even in the sanitized build.
  const std::vector<uint8_t> locPiece = kftest::TextBytes(4096, 9);
  std::vector<uint8_t> locData;
  // 732 pieces make 2998272 bytes, so a 733rd is added and the resize cuts 3002368 back to
  // 3000000.
  while (locData.size() < 3000000)
    locData.insert(locData.end(), locPiece.begin(), locPiece.end());
  locData.resize(3000000);
  std::vector<uint8_t> locPacked(locData.size());
  uint32_t locSize = KC_LzmaCompress(locData.data(), locPacked.data(), (uint32_t)locData.size());
  ASSERT_GT(locSize, 0u);
  uint8_t* locOut = KC_LzmaDecompressAlloc(locPacked.data(), locSize, (uint32_t)locData.size());
  ASSERT_NE(locOut, nullptr);
  EXPECT_EQ(0, memcmp(locOut, locData.data(), locData.size()));
  // The caller owns the returned block and releases it with free. After a null return there is
  // nothing to release.
  free(locOut);
  // A claim beyond what the stream holds, a stream cut short and a shorter
  // claim (the data simply goes on) behave as the one-call decoder does.
  EXPECT_EQ(KC_LzmaDecompressAlloc(locPacked.data(), locSize, 0xFFFFFFF0u), nullptr);
  EXPECT_EQ(KC_LzmaDecompressAlloc(locPacked.data(), locSize / 2, (uint32_t)locData.size()), nullptr);
  locOut = KC_LzmaDecompressAlloc(locPacked.data(), locSize, 1000);
  ASSERT_NE(locOut, nullptr);
  EXPECT_EQ(0, memcmp(locOut, locData.data(), 1000));
  free(locOut);
}

TEST(KC_Compression, ZlibBlockCacheStaysBoundedPerThread)
{
  // A new thread is needed to start from an empty cache; on the test's own thread, earlier tests
  // may have left blocks behind.
  std::thread locWorker([] {
    EXPECT_EQ(KC_ZlibCachedBlockCount(), 0);
    std::vector<uint8_t> locData = kftest::TextBytes(100000, 7);
    for (int i = 0; i < 20; ++i)
      ASSERT_GT(locZlibPack(locData).size(), 0u);
    EXPECT_GT(KC_ZlibCachedBlockCount(), 0);
    EXPECT_LE(KC_ZlibCachedBlockCount(), 16);

    // More frees than the cache takes: the surplus goes back to the heap.
    void* locBlocks[20];
    for (void*& locBlock : locBlocks)
      locBlock = KC_ZlibAlloc(nullptr, 1, 65536);
    EXPECT_EQ(KC_ZlibCachedBlockCount(), 0);
    for (void* locBlock : locBlocks)
      KC_ZlibFree(nullptr, locBlock);
    EXPECT_EQ(KC_ZlibCachedBlockCount(), 16);
  });
  locWorker.join();
  // The other thread's blocks are its own.
  EXPECT_LE(KC_ZlibCachedBlockCount(), 16);
}

TEST(KC_Compression, ZlibAllocHandsOutZeroedBlocksAndAssertsOnLargeRequests)
{
  unsigned char* locBlock = (unsigned char*)KC_ZlibAlloc(nullptr, 4, 100);
  ASSERT_NE(locBlock, nullptr);
  // Only 4 * 100 = 400 bytes were asked for, yet 65536 are written: a small request still gets a
  // full-size block. The fill would show in the next block if a reused one were not cleared.
  memset(locBlock, 0xAB, 65536);
  KC_ZlibFree(nullptr, locBlock);
  unsigned char* locAgain = (unsigned char*)KC_ZlibAlloc(nullptr, 1, 10);
  ASSERT_NE(locAgain, nullptr);
  EXPECT_EQ(locAgain[0], 0);
  EXPECT_EQ(locAgain[65535], 0);
  KC_ZlibFree(nullptr, locAgain);

  ZavAssertCatcher locCatcher;
  // 2 * 65536 = 131072 is over the limit, so the call fails its check and returns null instead of
  // a block that is too small.
  EXPECT_EQ(KC_ZlibAlloc(nullptr, 2, 65536), nullptr);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_NE(locCatcher.Expressions()[0].find("size*items <= 65536"), std::string::npos);
}

TEST(KC_Compression, ZlibBoundUsesTheSinglePrecisionFactor)
{
  EXPECT_EQ(KC_ZlibCompressBound(0), 16u);
  // The fraction is cut off before 16 is added: 104 + 16 = 120. An exact factor would reach 105
  // and give 121, and likewise 1066 for 1000 bytes.
  EXPECT_EQ(KC_ZlibCompressBound(100), 120u);     // 104.99999... + 16
  EXPECT_EQ(KC_ZlibCompressBound(1000), 1065u);   // 1049.99995... + 16
}
