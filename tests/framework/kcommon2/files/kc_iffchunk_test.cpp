/*
 * Builds IFF data by hand and reads it back through KC_IffChunk, then writes chunks with
 * KC_IffWriteChunk and opens the result again. A chunk is a window with a read position: opening
 * checks the FORM header, reads move forward, and taking a child moves the parent past it. Sizes
 * that do not fit give an empty chunk or a failed check, never a read beyond the window.
 */
#include "kc_iffchunk.h"

#include "kf_file.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  typedef std::vector<unsigned char> Bytes;

  // Writes the highest byte first, as IFF lengths need: 0x01020304 goes out as 1, 2, 3, 4. The
  // shift count is signed so that the loop can end below zero.
  void locPut32(Bytes& someBytes, unsigned int aValue)
  {
    for (int s = 24; s >= 0; s -= 8)
      someBytes.push_back((unsigned char)(aValue >> s));
  }

  // FORM <length> <content>.
  Bytes locForm(const Bytes& aContent, int aLengthDelta = 0)
  {
    Bytes locBytes = {'F', 'O', 'R', 'M'};
    // The delta falsifies only the length field. With 8 bytes of content and a delta of 1 the
    // field says 9 in a buffer of 16, so the form claims one byte too many.
    locPut32(locBytes, (unsigned int)((int)aContent.size() + aLengthDelta));
    locBytes.insert(locBytes.end(), aContent.begin(), aContent.end());
    return locBytes;
  }
}

TEST(KC_IffChunk, OpeningChecksTheFormHeaderAgainstTheData)
{
  struct Case
  {
    const char* name;
    Bytes data;
    bool opens;
  };
  const Bytes locContent = {'T', 'E', 'S', 'T', 1, 2, 3, 4};
  // The huge length becomes 0x7FFFFFF8 with the content added. Another 8 for the header would
  // overflow a signed int, so the size check must hold there too.
  const Case locCases[] = {
    {"length of exactly size - 8", locForm(locContent), true},
    {"length of size - 7", locForm(locContent, 1), false},
    {"huge length", locForm(locContent, 0x7FFFFFF0), false},
    {"not a FORM", {'C', 'A', 'T', ' ', 0, 0, 0, 0}, false},
    {"header cut short", {'F', 'O', 'R', 'M', 0, 0}, false},
    {"empty", {}, false},
  };
  for (const Case& c : locCases)
  {
    KC_IffChunk locForm = OpenIffFromMemory(c.data.data(), (unsigned int)c.data.size());
    // In the "empty" case the vector's data pointer may be null, and size 0 has to be refused
    // without reading from it.
    EXPECT_EQ(!locForm.IsEmpty(), c.opens) << c.name;
    if (c.opens)
    {
      EXPECT_EQ(locForm.GetId(), KC_MakeTag("FORM"));
      EXPECT_EQ(locForm.ReadU32(), KC_MakeTag("TEST"));
      EXPECT_EQ(locForm.ReadU32(), 0x01020304u);
      EXPECT_EQ(locForm.RemainingBytes(), 0u);
    }
  }
}

TEST(KC_IffChunk, ValuesStringsAndIndicesReadBigEndianInPlace)
{
  const Bytes locContent = {0x01, 0x02, 0xFF, 0x01, 0x02, 0x03, 0x12, 0x34, 'a', 'b', 0, 0, 'a', 'b', 'c', 0,
                            0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0xC0, 0x40, 0, 0, 0xAB, 0xCD, 0xEF};
  Bytes locData = locForm(locContent);
  KC_IffChunk c = OpenIffFromMemory(locData.data(), (unsigned int)locData.size());
  ASSERT_FALSE(c.IsEmpty());
  // An index takes two bytes unless the first is 0xFF; then it takes four, and the lower three
  // count. So 01 02 gives 258 and FF 01 02 03 gives 0x010203 = 66051.
  EXPECT_EQ(c.ReadVX(), 258u);
  EXPECT_EQ(c.ReadVX(), 66051u);
  EXPECT_EQ(c.ReadVX(), 0x1234u);
  const unsigned int locBefore = c.RemainingBytes();
  const char* locAb = c.ReadString();
  EXPECT_STREQ(locAb, "ab");
  EXPECT_EQ(locBefore - c.RemainingBytes(), 4u);  // terminator and pad byte
  // Offset 16 is the 8-byte header plus 2 + 4 + 2 bytes of indices. The string points into the
  // caller's buffer, so locData has to stay alive while it is used.
  EXPECT_EQ((const void*)locAb, (const void*)(locData.data() + 16));  // in place
  EXPECT_STREQ(c.ReadString(), "abc");
  EXPECT_EQ(locBefore - c.RemainingBytes(), 8u);  // even already: no pad
  const KC_Vector3f locVector = c.ReadVector3();
  EXPECT_EQ(locVector, KC_Vector3f(1.0f, 2.0f, -3.0f));
  EXPECT_EQ(c.ReadU16(), 0xABCD);
  EXPECT_EQ(c.ReadU8(), 0xEF);
  EXPECT_EQ(c.RemainingBytes(), 0u);
}

TEST(KC_IffChunk, SubChunksAreCutInOrderWithTheirPadBytes)
{
  Bytes locContent = {'T', 'E', 'S', 'T'};
  // ONE: odd length 3 (plus a pad byte), TWO: 2 bytes, then a 16-bit-length
  // sub-chunk inside TWO's sibling SUBS.
  for (unsigned char b : Bytes{'O', 'N', 'E', ' ', 0, 0, 0, 3, 7, 8, 9, 0, 'T', 'W', 'O', ' ', 0, 0, 0, 2, 5, 6})
    locContent.push_back(b);
  // The length 9 is 4 for the inner tag, 2 for its 16-bit length and 3 for its data. It is odd,
  // and the data ends there without a pad byte.
  for (unsigned char b : Bytes{'S', 'U', 'B', 'S', 0, 0, 0, 9, 'X', 'Y', 'Z', 'W', 0, 3, 1, 2, 3})
    locContent.push_back(b);
  Bytes locData = locForm(locContent);
  KC_IffChunk locForm = OpenIffFromMemory(locData.data(), (unsigned int)locData.size());
  ASSERT_FALSE(locForm.IsEmpty());
  // Takes the form type, which stands before the first chunk; otherwise NextChunk would read
  // "TEST" as a tag.
  locForm.ReadU32();
  const unsigned int locStart = locForm.RemainingBytes();
  KC_IffChunk locOne = locForm.NextChunk();
  EXPECT_EQ(locOne.GetId(), KC_MakeTag("ONE "));
  EXPECT_EQ(locOne.RemainingBytes(), 3u);
  // The parent moves by the 8-byte header, 3 data bytes and the pad byte, while the child shows
  // only its 3 data bytes.
  EXPECT_EQ(locStart - locForm.RemainingBytes(), 8u + 4u);
  KC_IffChunk locTwo = locForm.NextChunk();
  EXPECT_EQ(locTwo.ReadU16(), 0x0506);
  KC_IffChunk locSubs = locForm.NextChunk();
  KC_IffChunk locInner = locSubs.NextSubChunk();
  EXPECT_EQ(locInner.GetId(), KC_MakeTag("XYZW"));
  EXPECT_EQ(locInner.RemainingBytes(), 3u);
  EXPECT_TRUE(locSubs.NextSubChunk().IsEmpty());  // the last chunk may lack its pad byte
  EXPECT_TRUE(locForm.NextChunk().IsEmpty());
  // The chunks share the data: they stay valid after the form goes.
  locForm = KC_IffChunk();
  EXPECT_EQ(locOne.ReadU8(), 7);
}

TEST(KC_IffChunk, ChunksAndStringsThatRunPastTheirParentAreRefused)
{
  // A sub-chunk claiming 100 bytes inside a form of 16; then a string without
  // its terminator inside its chunk (the terminator lies in the next chunk).
  Bytes locContent = {'T', 'E', 'S', 'T', 'B', 'I', 'G', ' ', 0, 0, 0, 100, 1, 2, 3, 4};
  Bytes locData = ::locForm(locContent);
  KC_IffChunk locForm = OpenIffFromMemory(locData.data(), (unsigned int)locData.size());
  ASSERT_FALSE(locForm.IsEmpty());
  locForm.ReadU32();
  EXPECT_TRUE(locForm.NextChunk().IsEmpty());
  // A refused chunk also uses up the parent, so a loop over its children ends here instead of
  // reading a tag out of the middle of the data.
  EXPECT_EQ(locForm.RemainingBytes(), 0u);

  Bytes locStrings = {'T', 'E', 'S', 'T', 'S', 'T', 'R', ' ', 0, 0, 0, 3, 'a', 'b', 'c', 0, 'N', 'E', 'X', 'T',
                      0, 0, 0, 0};
  // The variable locForm hides the helper function here, so the call has to be qualified.
  Bytes locData2 = ::locForm(locStrings);
  KC_IffChunk locForm2 = OpenIffFromMemory(locData2.data(), (unsigned int)locData2.size());
  locForm2.ReadU32();
  KC_IffChunk locString = locForm2.NextChunk();
  // The zero after "abc" is the pad byte, outside the chunk's 3 bytes, so it must not count as the
  // terminator. The failed read leaves the position where it was.
  EXPECT_EQ(locString.ReadString(), nullptr);
  EXPECT_EQ(locString.RemainingBytes(), 3u);

  // Reads past the end fail their check and read nothing.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locString.ReadU32(), 0u);
  EXPECT_EQ(locString.RemainingBytes(), 3u);
  EXPECT_EQ(locCatcher.Expressions(), std::vector<std::string>{"RemainingBytes() >= 4"});
}

TEST(KC_IffWriteChunk, WritesHeaderContentAndPadByte)
{
  KC_IffWriteChunk locChunk(KC_MakeTag("DATA"));
  const unsigned char locFive[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(locChunk.Append(locFive, 5));
  locChunk.Finish();
  unsigned char locBuffer[32];
  memset(locBuffer, 0xEE, sizeof(locBuffer));
  // 8 header bytes, 5 of data and 1 of padding make 14, though the length field says 5. The 0xEE
  // fill shows that nothing is written after them.
  ASSERT_EQ(locChunk.WriteToBuffer(locBuffer, sizeof(locBuffer)), 14u);
  const unsigned char locExpected[] = {'D', 'A', 'T', 'A', 0, 0, 0, 5, 1, 2, 3, 4, 5, 0};
  EXPECT_EQ(memcmp(locBuffer, locExpected, 14), 0);
  EXPECT_EQ(locBuffer[14], 0xEE);

  ZavAssertCatcher locCatcher;
  EXPECT_EQ(locChunk.WriteToBuffer(locBuffer, 13), 0u);
  EXPECT_EQ(locCatcher.Expressions(), std::vector<std::string>{"aBufferSize >= written"});

  // A FORM written to a file opens again, with the nested chunk in it; the
  // content grows past the in-place buffer.
  ZavTempDir locDir;
  KC_IffWriteChunk locForm(KC_MakeTag("FORM"));
  locForm.AppendU32(KC_MakeTag("TEST"));
  for (int i = 0; i < 40; ++i)
    locForm.AppendFloat((float)i);
  locForm.AppendChunk(locChunk);
  locForm.Finish();
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("test.iff").c_str(), KF_File::OPEN_WRITE));
    // Header, form type, 40 floats of 4 bytes and the nested chunk with its own header and pad
    // byte: 186 bytes in all.
    EXPECT_EQ(locForm.WriteToFile(locFile), 8u + 4u + 160u + 14u);
    ASSERT_TRUE(locFile.Close());
  }
  KC_IffChunk locRead = OpenIffFromFile(locDir.File("test.iff").c_str());
  ASSERT_FALSE(locRead.IsEmpty());
  EXPECT_EQ(locRead.ReadU32(), KC_MakeTag("TEST"));
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(locRead.ReadFloat(), (float)i);
  KC_IffChunk locData = locRead.NextChunk();
  EXPECT_EQ(locData.GetId(), KC_MakeTag("DATA"));
  EXPECT_EQ(locData.RemainingBytes(), 5u);
  EXPECT_TRUE(OpenIffFromFile(locDir.File("missing.iff").c_str()).IsEmpty());
}
