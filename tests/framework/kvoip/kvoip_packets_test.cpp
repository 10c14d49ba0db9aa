// The voice chat packet table against an independent model of it, and the
// reader's answers for partial, complete, variable and bad packets.
#include "kvoip_packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "zav_testutil.h"

namespace
{
std::vector<uint8_t> Bytes(const std::string& aText) { return std::vector<uint8_t>(aText.begin(), aText.end()); }

// Builds the seven header bytes: the magic, the type byte, then the same magic again.
std::vector<uint8_t> Header(const char* aMagic, int aType)
{
  std::vector<uint8_t> locOut(aMagic, aMagic + 3);
  locOut.push_back((uint8_t)aType);
  locOut.insert(locOut.end(), aMagic, aMagic + 3);
  return locOut;
}

// Lowest byte first whatever the host's byte order, so 42 becomes 2A 00 00 00.
void AppendU32(std::vector<uint8_t>& someBytes, uint32_t aValue)
{
  for (int i = 0; i < 4; ++i)
    someBytes.push_back((uint8_t)(aValue >> (8 * i)));
}
}

// The model script prints one row per type: number, size and magic, with "-" where our table
// returns null.
TEST(KVoip_PacketTypes, SizesAndMagicsMatchTheModel)
{
  std::string locScript = ZAV_SOURCE_FILE.substr(0, ZAV_SOURCE_FILE.rfind('/')) + "/voip_packet_model.py";
  int locStatus = -1;
  std::string locOutput = ZavRunCommand("/usr/bin/python3 '" + locScript + "'", &locStatus);
  ASSERT_EQ(0, locStatus);
  std::istringstream locLines(locOutput);
  int locType = 0;
  uint32_t locSize = 0;
  std::string locMagic;
  int locRows = 0;
  // The loop ends at the first row that does not parse, so the count of 256 below is what catches
  // output that is cut short or malformed.
  while (locLines >> locType >> locSize >> locMagic)
  {
    EXPECT_EQ(locSize, KVoip_PacketTypes::GetPacketSize(locType)) << locType;
    const char* locOurs = KVoip_PacketTypes::GetMagicNumberString(locType);
    EXPECT_EQ(locMagic, locOurs ? locOurs : "-") << locType;
    ++locRows;
  }
  EXPECT_EQ(256, locRows);
  // -1 and 256 lie just outside the range of the type byte and must give size 0 as well.
  EXPECT_EQ(0u, KVoip_PacketTypes::GetPacketSize(-1));
  EXPECT_EQ(0u, KVoip_PacketTypes::GetPacketSize(256));
}

// An incomplete packet is not an error: Init succeeds for each row here, and IsComplete tells
// whether to wait for more bytes.
TEST(KVoip_PacketReader, PartialCompleteAndVariablePackets)
{
  struct Row
  {
    const char* myName;
    std::vector<uint8_t> myBytes;
    bool myComplete;
    bool myMore;
    uint32_t mySize;
  };
  // Seven header bytes and two 32-bit values make the 15 bytes of the whole packet.
  std::vector<uint8_t> locAuth = Header("DEF", 1);
  AppendU32(locAuth, 1);
  AppendU32(locAuth, 42);
  // Five bytes of a following packet bring this to 20; the size must stay 15 and HasMore must turn
  // true.
  std::vector<uint8_t> locAuth20 = locAuth;
  locAuth20.insert(locAuth20.end(), {'G', 'H', 'I', 2, 'G'});
  // The length field has four bytes and only three are present, so the reader can ask for no more
  // than 7 + 4 = 11. With the fourth byte in, the length 6 gives 11 + 6 = 17.
  std::vector<uint8_t> locText10 = Header("WXY", 9);
  locText10.insert(locText10.end(), {6, 0, 0});
  std::vector<uint8_t> locText11 = locText10;
  locText11.push_back(0);
  std::vector<uint8_t> locText17 = locText11;
  locText17.insert(locText17.end(), {'h', 0, 'i', 0, 0, 0});
  // The type itself carries the audio length: payload is type minus 127, so 128 makes 7 + 1 = 8
  // bytes and 255 makes 7 + 128 = 135.
  std::vector<uint8_t> locAudio128 = Header("ABC", 128);
  locAudio128.push_back(9);
  std::vector<uint8_t> locAudio255 = Header("ABC", 255);
  locAudio255.resize(7 + 128, 1);
  const Row locRows[] = {
    {"six bytes", Bytes("DEF\x01" "DE"), false, false, 0},
    {"auth at 14", std::vector<uint8_t>(locAuth.begin(), locAuth.begin() + 14), false, false, 15},
    {"auth whole", locAuth, true, false, 15},
    {"auth at 20", locAuth20, true, true, 15},
    // The size of a text is only known once its length is in.
    {"text at 10", locText10, false, false, 11},
    {"text at 11", locText11, false, false, 17},
    {"text whole", locText17, true, false, 17},
    {"audio 128", locAudio128, true, false, 8},
    {"audio 255", locAudio255, true, false, 135},
  };
  for (const Row& locRow : locRows)
  {
    KVoip_PacketReader locReader;
    ASSERT_TRUE(locReader.Init(locRow.myBytes.data(), (int)locRow.myBytes.size())) << locRow.myName;
    EXPECT_EQ(locRow.myComplete, locReader.IsComplete()) << locRow.myName;
    EXPECT_EQ(locRow.myMore, locReader.HasMore()) << locRow.myName;
    // A size of 0 marks the row that is shorter than a header, where size and read position are
    // not checked. Otherwise the position is 7, just past the header.
    if (locRow.mySize)
    {
      EXPECT_EQ(locRow.mySize, locReader.GetPacketSize()) << locRow.myName;
      EXPECT_EQ(7, locReader.GetReadPosition()) << locRow.myName;
    }
  }
  // Audio 128 carries one byte, 255 carries 128.
  KVoip_PacketReader locReader;
  // The same reader is initialised twice, so the second Init must replace the first packet's size.
  ASSERT_TRUE(locReader.Init(locAudio128.data(), (int)locAudio128.size()));
  EXPECT_EQ(1u, locReader.GetPacketSize() - KVoip_PacketTypes::HEADER_SIZE);
  ASSERT_TRUE(locReader.Init(locAudio255.data(), (int)locAudio255.size()));
  EXPECT_EQ(128u, locReader.GetPacketSize() - KVoip_PacketTypes::HEADER_SIZE);
}

TEST(KVoip_PacketReader, BadPacketsFailWithTheirReason)
{
  struct Row
  {
    std::vector<uint8_t> myBytes;
    const char* myError;
  };
  // The literals are split after the hex escape because letters such as D or a would otherwise be
  // read as more hex digits. The explicit length 7 keeps the zero type byte, where a plain C
  // string would end.
  const Row locRows[] = {
    {Bytes(std::string("DEF\x01" "DEX", 7) + std::string(8, '\0')), "Magic id failed, got DEX wanted DEF"},
    {Bytes(std::string("XEF\x01" "DEF", 7)), "Magic id failed, got XEF wanted DEF"},
    {Bytes(std::string("abc\x00" "abc", 7)), "myPacketSize == 0"},
    {Bytes(std::string("abc\x13" "abc", 7)), "myPacketSize == 0"},
    {Bytes(std::string("abc\x7f" "abc", 7)), "myPacketSize == 0"},
    {Bytes(std::string("ABC\x0a" "ABC", 7)), "Magic id failed, got ABC wanted abc"},
  };
  for (const Row& locRow : locRows)
  {
    KVoip_PacketReader locReader;
    EXPECT_FALSE(locReader.Init(locRow.myBytes.data(), (int)locRow.myBytes.size())) << locRow.myError;
    EXPECT_STREQ(locRow.myError, locReader.GetError());
  }
}

// Two packets share one buffer: a bare header of 7 bytes, then a header with a 32-bit value, 18
// bytes in all. The value 0x8001 appears as 01 80 00 00.
TEST(KVoip_PacketWriter, BatchesPacketsUpToItsSize)
{
  KVoip_PacketWriter locWriter;
  ASSERT_TRUE(locWriter.WriteBarePacket(KVoip_PacketTypes::C2S_STOPPED_TALKING));
  ASSERT_TRUE(locWriter.WriteHeader(KVoip_PacketTypes::C2S_FLAG1_MASK));
  ASSERT_TRUE(locWriter.WriteU32(0x8001));
  const uint8_t locExpected[] = {'V', 'W', 'X', 7, 'V', 'W', 'X', 'J', 'K', 'L', 3, 'J', 'K', 'L', 1, 0x80, 0, 0};
  ASSERT_EQ((int)sizeof(locExpected), locWriter.GetUsed());
  EXPECT_EQ(0, memcmp(locExpected, locWriter.GetData(), sizeof(locExpected)));
  // Filling exactly the free space must succeed; after that even a bare header has to be refused.
  std::vector<uint8_t> locFill((size_t)locWriter.GetFree(), 0);
  EXPECT_TRUE(locWriter.Write(locFill.data(), (int)locFill.size()));
  EXPECT_EQ(0, locWriter.GetFree());
  EXPECT_FALSE(locWriter.WriteBarePacket(KVoip_PacketTypes::C2S_AUDIO_ACK));
}
