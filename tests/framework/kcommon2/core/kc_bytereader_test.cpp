#include "kc_bytereader.h"

#include "kc_string.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
  const uint8_t locBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
}

TEST(KC_ByteReader, ReadsInEitherOrder)
{
  struct Case
  {
    KC_ByteOrder myOrder;
    uint16_t myU16;  // the first two bytes
    uint32_t myU32;  // the four after them
  };
  const Case locCases[] = {
    {KC_ByteOrder::LITTLE, 0x0201, 0x06050403},  // low byte first
    {KC_ByteOrder::BIG, 0x0102, 0x03040506},     // high byte first
  };
  for (const Case& c : locCases)
  {
    KC_ByteReader locReader(locBytes, sizeof(locBytes), "test", c.myOrder);
    uint16_t locU16 = 0;
    uint32_t locU32 = 0;
    ASSERT_TRUE(locReader.ReadU16(locU16));
    ASSERT_TRUE(locReader.ReadU32(locU32));
    EXPECT_EQ(locU16, c.myU16);
    EXPECT_EQ(locU32, c.myU32);
    EXPECT_EQ(locReader.GetPos(), 6u);
    EXPECT_EQ(locReader.U16At(0), c.myU16);
    EXPECT_EQ(locReader.U32At(2), c.myU32);
  }
}

TEST(KC_ByteReader, RefusesReadsPastTheEnd)
{
  KC_ByteReader locReader(locBytes, 6, "test");
  uint32_t locU32 = 7;
  ASSERT_TRUE(locReader.Skip(3));
  // Three bytes left: a four-byte read fails and leaves value and position.
  EXPECT_FALSE(locReader.ReadU32(locU32));
  EXPECT_EQ(locU32, 7u);
  EXPECT_EQ(locReader.GetPos(), 3u);
  EXPECT_FALSE(locReader.Skip(4));
  EXPECT_FALSE(locReader.Seek(7));
  EXPECT_TRUE(locReader.Seek(6));
  uint8_t locU8 = 0;
  EXPECT_FALSE(locReader.ReadU8(locU8));
  // Reads at an offset give 0 for a value that does not lie wholly inside.
  EXPECT_EQ(locReader.U32At(3), 0u);
  EXPECT_EQ(locReader.U32At(2), 0x06050403u);
  EXPECT_EQ(locReader.U16At(0xFFFFFFFFull), 0u);
  EXPECT_EQ(locReader.U8At(6), 0u);
  // No data is an empty reader.
  KC_ByteReader locEmpty(nullptr, 100, "test");
  EXPECT_EQ(locEmpty.GetSize(), 0u);
  EXPECT_FALSE(locEmpty.ReadU8(locU8));
}

TEST(KC_ByteReader, ReadsTerminatedStrings)
{
  const uint8_t locText[] = {'a', 'b', 0, 'c', 'd', 'e', 0, 'f'};
  KC_ByteReader locReader(locText, sizeof(locText), "test");
  std::string locStd;
  KC_String locCore;
  EXPECT_TRUE(locReader.ReadString(locStd, 2));
  EXPECT_EQ(locStd, "ab");
  // Longer than allowed: refused, position unchanged.
  EXPECT_FALSE(locReader.ReadString(locCore, 2));
  EXPECT_EQ(locReader.GetPos(), 3u);
  EXPECT_TRUE(locReader.ReadString(locCore, 3));
  EXPECT_STREQ(locCore.GetString(), "cde");
  // No terminator before the end.
  EXPECT_FALSE(locReader.ReadString(locStd, 10));
  EXPECT_TRUE(locStd.empty());
  EXPECT_EQ(locReader.GetPos(), 7u);
}

TEST(KC_ByteReader, MakesTagsAsAReaderSeesThem)
{
  const uint8_t locForm[] = {'F', 'O', 'R', 'M'};
  EXPECT_EQ(KC_MakeTag("FORM"), KC_ByteReader(locForm, 4, "", KC_ByteOrder::BIG).U32At(0));
  EXPECT_EQ(KC_MakeTag("FORM", KC_ByteOrder::LITTLE), KC_ByteReader(locForm, 4).U32At(0));
  static_assert(KC_MakeTag("FORM") == 0x464F524Du, "a big-endian tag has its first character on top");
  static_assert(KC_MakeTag("fbdp", KC_ByteOrder::LITTLE) == 0x70646266u, "a little-endian tag has it at the bottom");
}
