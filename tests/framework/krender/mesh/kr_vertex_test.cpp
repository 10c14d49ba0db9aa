/*
 * Checks how format flags determine a vertex's size and its members' offsets, then how serialised
 * splines are sampled and refused. The layout checks are pure calls on flag words, with no vertex
 * data involved. The spline checks write fields into a Record, wrap its bytes in a KR_ByteReader
 * and pass that to Read before sampling. The reader is given a pointer into the Record's vector,
 * so the record must stay alive and unchanged while it is read.
 */
#include "kr_vertex.h"

#include "kr_bytereader.h"
#include "kr_splinepath.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>


TEST(Vertex, SizesAndOffsetsTable)
{
  struct Case
  {
    uint32_t myFormat;
    uint32_t myMember;
    int mySize;
    int myOffset;
  };
  // The standard format is 12 bytes of position, 12 of normal and 8 of UV, 32 in all; a member it
  // lacks has offset -1. With two weights, the weights sit at 12 and 16, the index word at 20 and
  // the normal at 24. Two 4D UV sets make 12 + 16 + 16 = 44, the second at 28. If both position
  // flags are set, the 12-byte one counts. Specular comes after the UVs, at 12 + 8 = 20.
  const Case locCases[] = {
    {KR_VERTEXFLAG_STANDARD, KR_VERTEXFLAG_XYZ, 32, 0},
    {KR_VERTEXFLAG_STANDARD, KR_VERTEXFLAG_NORMAL, 32, 12},
    {KR_VERTEXFLAG_STANDARD, KR_VERTEXFLAG_UV1, 32, 24},
    {KR_VERTEXFLAG_STANDARD, KR_VERTEXFLAG_DIFFUSE, 32, -1},
    // Two weights without the index bit still reserve the index word.
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_BONEINDICES, 36, -1},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_WEIGHT2, 36, 16},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_NORMAL, 36, 24},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_BONEINDICES, 36, 20},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV2, KR_VERTEXFLAG_UV2 | KR_VERTEXFLAG_UV1, 28, -1},  // UV3 of two sets
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV2, KR_VERTEXFLAG_UV2, 28, 20},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV2 | KR_VERTEXFLAG_4D_UVS, KR_VERTEXFLAG_UV2, 44, 28},
    {KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1, KR_VERTEXFLAG_DIFFUSE, 28, 16},
    {KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV1, KR_VERTEXFLAG_UV1, 28, 20},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_XYZRHW | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_NORMAL, 24, 12},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV1 | KR_VERTEXFLAG_3D_UVS, KR_VERTEXFLAG_TANGENT, 32, 16},
    {KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_UV1 | KR_VERTEXFLAG_SPECULAR, KR_VERTEXFLAG_SPECULAR, 24, 20},
    {KR_VERTEXFLAG_BONEINDICES, KR_VERTEXFLAG_BONEINDICES, 4, 0},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << locCase.myFormat << " " << locCase.myMember);
    EXPECT_EQ(KR_Vertex::CalcVertexSize(locCase.myFormat), locCase.mySize);
    EXPECT_EQ(KR_Vertex::GetOffsetOfMember(locCase.myMember, locCase.myFormat), locCase.myOffset);
  }
  // The dimension flag widens one UV set to three floats, 12 bytes, but takes no space as a member
  // of its own.
  EXPECT_EQ(KR_Vertex::GetSizeOfMember(KR_VERTEXFLAG_UV1, KR_VERTEXFLAG_3D_UVS), 12);
  EXPECT_EQ(KR_Vertex::GetSizeOfMember(KR_VERTEXFLAG_3D_UVS, 0), 0);
  // Asking for two members at once is a caller error that asserts once and returns -1. The catcher
  // has to exist before the call to count it.
  ZavAssertCatcher locCatcher;
  EXPECT_EQ(KR_Vertex::GetOffsetOfMember(KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL, KR_VERTEXFLAG_STANDARD), -1);
  EXPECT_EQ(locCatcher.Count(), 1);
}

namespace
{
  struct Record
  {
    std::vector<uint8_t> myBytes;
    Record& U32(uint32_t aValue)
    {
      myBytes.insert(myBytes.end(), (uint8_t*)&aValue, (uint8_t*)&aValue + 4);
      return *this;
    }
    Record& F32(float aValue)
    {
      myBytes.insert(myBytes.end(), (uint8_t*)&aValue, (uint8_t*)&aValue + 4);
      return *this;
    }
  };

  // Two-channel spline, both animated, linear or stepped keys (time, value, value).
  Record locSpline(float aLength, bool aLooping, const std::vector<std::vector<float>>& someKeys, uint32_t aType)
  {
    Record locRecord;
    // Both channels are in mask 3, so no constants follow the keys. The length goes in as its
    // reciprocal: 2 seconds becomes 0.5.
    locRecord.F32(1.0f / aLength).U32(aLooping).U32(2).U32(3).U32(0).U32(uint32_t(someKeys.size()));
    for (const std::vector<float>& locKey : someKeys)
      locRecord.F32(locKey[0]).U32(aType).F32(locKey[1]).F32(locKey[2]);
    return locRecord;
  }
}

TEST(SplinePath, EvaluationTable)
{
  Record locLinear = locSpline(2.0f, false, {{0.0f, 0.0f, 10.0f}, {0.5f, 1.0f, 20.0f}, {1.0f, 3.0f, 0.0f}}, 3);
  Record locLooping = locSpline(2.0f, true, {{0.0f, 0.0f, 10.0f}, {0.5f, 1.0f, 20.0f}, {1.0f, 3.0f, 0.0f}}, 3);
  Record locStepped = locSpline(1.0f, false, {{0.0f, 5.0f, 1.0f}, {1.0f, 7.0f, 2.0f}}, 4);
  struct Case
  {
    Record* myRecord;
    float myTime;
    float myExpected0;
  };
  // The last looping case wraps 2.5 s to 0.5 s and so must match the plain spline there. The
  // stepped pair tests both sides of a key: 5 just before 1 s, 7 exactly on it.
  const Case locCases[] = {
    {&locLinear, -1.0f, 0.0f},  {&locLinear, 0.5f, 0.5f},   {&locLinear, 1.5f, 2.0f},
    {&locLinear, 2.0f, 3.0f},   {&locLinear, 9.0f, 3.0f},   {&locLooping, 2.5f, 0.5f},
    {&locStepped, 0.99f, 5.0f}, {&locStepped, 1.0f, 7.0f},
  };
  for (const Case& locCase : locCases)
  {
    KR_ByteReader locReader(locCase.myRecord->myBytes.data(), uint32_t(locCase.myRecord->myBytes.size()), "test");
    KR_SplinePath locSpline;
    ASSERT_TRUE(locSpline.Read(locReader));
    float locValues[9] = {};
    locSpline.Evaluate(locCase.myTime, locValues);
    EXPECT_NEAR(locValues[0], locCase.myExpected0, 1e-6) << locCase.myTime;
  }
  KR_ByteReader locReader(locLinear.myBytes.data(), uint32_t(locLinear.myBytes.size()), "test");
  KR_SplinePath locSpline;
  ASSERT_TRUE(locSpline.Read(locReader));
  EXPECT_FLOAT_EQ(locSpline.GetLength(), 2.0f);
  // The stored time 0.5 times the length 2 gives 1 second; three keys make 3 the first index out
  // of range.
  EXPECT_FLOAT_EQ(locSpline.GetKeyTime(1), 1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(-1), -1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(3), -1.0f);
  KR_SplinePath locCopy;
  locCopy.Clone(locSpline);
  float locValues[9] = {};
  // Sampling the clone at a quarter of its length lands midway between 10 and 20 in channel 1.
  locCopy.Evaluate(0.5f, locValues);
  EXPECT_NEAR(locValues[1], 15.0f, 1e-5);
}

TEST(SplinePath, BadRecordsFailWithoutReadingPastTheEnd)
{
  struct Case
  {
    const char* myName;
    Record myRecord;
  };
  Record locTooManyChannels;
  locTooManyChannels.F32(1.0f).U32(0).U32(10).U32(0).U32(0).U32(1);
  Record locHugeKeys;
  // Multiplied by 4, this count is 0x100000004, which 32-bit arithmetic would cut to 4; size
  // checks must not wrap.
  locHugeKeys.F32(1.0f).U32(0).U32(2).U32(3).U32(4).U32(0x40000001);
  Record locBadType = locSpline(1.0f, false, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, 9);
  // Only the order of the first two keys is wrong, since the last one ends at 1 as it should.
  Record locFalling = locSpline(1.0f, false, {{0.5f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, 3);
  Record locConstantWithKeys;
  // No channel is animated, so a count of 3 keys has nothing to describe, although both constants
  // are supplied.
  locConstantWithKeys.F32(1.0f).U32(0).U32(2).U32(0).U32(0).U32(3).F32(0).F32(0);
  Record locShortConstants;
  // The header asks for six constants and one follows, so Read has to notice the end of the data.
  locShortConstants.F32(1.0f).U32(0).U32(6).U32(0).U32(0).U32(1).F32(0);
  Case locCases[] = {{"channels", locTooManyChannels}, {"keys", locHugeKeys},   {"type", locBadType},
                     {"falling", locFalling},          {"constant", locConstantWithKeys},
                     {"short", locShortConstants}};
  for (Case& locCase : locCases)
  {
    KR_ByteReader locReader(locCase.myRecord.myBytes.data(), uint32_t(locCase.myRecord.myBytes.size()), "test");
    KR_SplinePath locSpline;
    EXPECT_FALSE(locSpline.Read(locReader)) << locCase.myName;
    EXPECT_LE(locReader.GetPos(), locReader.GetSize());
  }
}
