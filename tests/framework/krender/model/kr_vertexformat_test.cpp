/*
 * Checks vertex layout arithmetic and motion spline parsing and evaluation, mostly through tables
 * of cases. The layout test compares sizes and member offsets computed from format bits. The
 * spline tests build binary records in memory, parse them through a KR_ByteReader, then either
 * evaluate the result against hand-computed values or expect the parse to fail.
 */
#include "kr_vertexformat.h"

#include "kr_bytereader.h"
#include "kr_motionspline.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

typedef KR_VertexFormat VF;

TEST(VertexFormat, SizesAndOffsetsTable)
{
  struct Case
  {
    uint32_t myFormat;
    uint32_t myMember;
    int mySize;
    // Byte offset from the start of the vertex, or -1 when the format lacks the member.
    int myOffset;
  };
  // Expected numbers follow from packed members. With XYZ, WEIGHT2 and NORMAL, the position takes
  // 12 bytes, two weights sit at 12 and 16, the index word at 20 and the normal at 24, giving 36.
  // WEIGHT2 therefore locates the second weight, just as UV2 locates the second set. When XYZ and
  // XYZRHW are both set, the 12-byte position wins.
  const Case locCases[] = {
    {VF::STANDARD, VF::XYZ, 32, 0},
    {VF::STANDARD, VF::NORMAL, 32, 12},
    {VF::STANDARD, VF::UV1, 32, 24},
    {VF::STANDARD, VF::DIFFUSE, 32, -1},
    // Two weights without the index bit still reserve the index word.
    {VF::XYZ | VF::WEIGHT2 | VF::NORMAL, VF::BONEINDICES, 36, -1},
    {VF::XYZ | VF::WEIGHT2 | VF::NORMAL, VF::WEIGHT2, 36, 16},
    {VF::XYZ | VF::WEIGHT2 | VF::NORMAL, VF::NORMAL, 36, 24},
    {VF::XYZ | VF::WEIGHT2 | VF::BONEINDICES | VF::NORMAL, VF::BONEINDICES, 36, 20},
    {VF::XYZ | VF::UV2, VF::UV2 | VF::UV1, 28, -1},  // UV3 of two sets
    {VF::XYZ | VF::UV2, VF::UV2, 28, 20},
    {VF::XYZ | VF::UV2 | VF::UVS_4D, VF::UV2, 44, 28},
    {VF::XYZRHW | VF::DIFFUSE | VF::UV1, VF::DIFFUSE, 28, 16},
    {VF::XYZRHW | VF::DIFFUSE | VF::UV1, VF::UV1, 28, 20},
    {VF::XYZ | VF::XYZRHW | VF::NORMAL, VF::NORMAL, 24, 12},
    {VF::XYZ | VF::DIFFUSE | VF::TANGENT | VF::UV1 | VF::UVS_3D, VF::TANGENT, 32, 16},
    {VF::XYZ | VF::UV1 | VF::SPECULAR, VF::SPECULAR, 24, 20},
    {VF::BONEINDICES, VF::BONEINDICES, 4, 0},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(testing::Message() << std::hex << locCase.myFormat << " " << locCase.myMember);
    EXPECT_EQ(VF::CalcVertexSize(locCase.myFormat), locCase.mySize);
    EXPECT_EQ(VF::GetOffsetOfMember(locCase.myMember, locCase.myFormat), locCase.myOffset);
  }
  // The dimension flag changes the size of a UV set, here three floats, but has no size as a
  // member itself.
  EXPECT_EQ(VF::GetSizeOfMember(VF::UV1, VF::UVS_3D), 12);
  EXPECT_EQ(VF::GetSizeOfMember(VF::UVS_3D, 0), 0);
  ZavAssertCatcher locCatcher;
  // Asking for two members at once has no single answer, so it must return -1 and raise exactly
  // one assert.
  EXPECT_EQ(VF::GetOffsetOfMember(VF::XYZ | VF::NORMAL, VF::STANDARD), -1);
  EXPECT_EQ(locCatcher.Count(), 1);
}

namespace
{
  // Appends raw 4-byte values in host byte order with no padding; each call returns the record so
  // fields can be chained.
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
    // The header stores the inverse of the length, so aLength must not be zero. The 2 is the
    // channel count and the 3 marks both channels as animated.
    locRecord.F32(1.0f / aLength).U32(aLooping).U32(2).U32(3).U32(0).U32(uint32_t(someKeys.size()));
    for (const std::vector<float>& locKey : someKeys)
      locRecord.F32(locKey[0]).U32(aType).F32(locKey[1]).F32(locKey[2]);
    return locRecord;
  }
}

TEST(MotionSpline, EvaluationTable)
{
  // Key times are fractions of the length: at time 1.5 of 2.0 the fraction is 0.75, halfway
  // between values 1 and 3, hence 2. Times outside the range clamp, unless looping wraps them, as
  // 2.5 becomes 0.5. A stepped key holds its value until the next key's time.
  Record locLinear = locSpline(2.0f, false, {{0.0f, 0.0f, 10.0f}, {0.5f, 1.0f, 20.0f}, {1.0f, 3.0f, 0.0f}}, 3);
  Record locLooping = locSpline(2.0f, true, {{0.0f, 0.0f, 10.0f}, {0.5f, 1.0f, 20.0f}, {1.0f, 3.0f, 0.0f}}, 3);
  Record locStepped = locSpline(1.0f, false, {{0.0f, 5.0f, 1.0f}, {1.0f, 7.0f, 2.0f}}, 4);
  struct Case
  {
    Record* myRecord;
    float myTime;
    float myExpected0;
  };
  const Case locCases[] = {
    {&locLinear, -1.0f, 0.0f},  {&locLinear, 0.5f, 0.5f},   {&locLinear, 1.5f, 2.0f},
    {&locLinear, 2.0f, 3.0f},   {&locLinear, 9.0f, 3.0f},   {&locLooping, 2.5f, 0.5f},
    {&locStepped, 0.99f, 5.0f}, {&locStepped, 1.0f, 7.0f},
  };
  for (const Case& locCase : locCases)
  {
    KR_ByteReader locReader(locCase.myRecord->myBytes.data(), uint32_t(locCase.myRecord->myBytes.size()), "test");
    KR_MotionSpline locSpline;
    ASSERT_TRUE(locSpline.Read(locReader));
    float locValues[9] = {};
    locSpline.Evaluate(locCase.myTime, locValues);
    EXPECT_NEAR(locValues[0], locCase.myExpected0, 1e-6) << locCase.myTime;
  }
  KR_ByteReader locReader(locLinear.myBytes.data(), uint32_t(locLinear.myBytes.size()), "test");
  KR_MotionSpline locSpline;
  ASSERT_TRUE(locSpline.Read(locReader));
  EXPECT_FLOAT_EQ(locSpline.GetLength(), 2.0f);
  EXPECT_FLOAT_EQ(locSpline.GetKeyTime(1), 1.0f);
  // Three keys make 0 to 2 the valid indices; either side yields -1.
  EXPECT_EQ(locSpline.GetKeyTime(-1), -1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(3), -1.0f);
  KR_MotionSpline locCopy;
  locCopy.Clone(locSpline);
  float locValues[9] = {};
  locCopy.Evaluate(0.5f, locValues);
  // Time 0.5 is fraction 0.25, midway between 10 and 20 in the second channel.
  EXPECT_NEAR(locValues[1], 15.0f, 1e-5);
}

TEST(MotionSpline, BadRecordsFailWithoutReadingPastTheEnd)
{
  struct Case
  {
    const char* myName;
    Record myRecord;
  };
  Record locTooManyChannels;
  locTooManyChannels.F32(1.0f).U32(0).U32(10).U32(0).U32(0).U32(1);
  Record locHugeKeys;
  // At 16 bytes per two-channel key, this key count wraps to just 16 bytes in 32-bit arithmetic.
  locHugeKeys.F32(1.0f).U32(0).U32(2).U32(3).U32(4).U32(0x40000001);
  Record locBadType = locSpline(1.0f, false, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, 9);
  Record locFalling = locSpline(1.0f, false, {{0.5f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, 3);
  Record locConstantWithKeys;
  // No channel is animated, yet three keys are declared; both constant values are present, so
  // missing data is not the cause of failure.
  locConstantWithKeys.F32(1.0f).U32(0).U32(2).U32(0).U32(0).U32(3).F32(0).F32(0);
  Record locShortConstants;
  // Six constant channels need 24 bytes, but 4 follow the header.
  locShortConstants.F32(1.0f).U32(0).U32(6).U32(0).U32(0).U32(1).F32(0);
  Case locCases[] = {{"channels", locTooManyChannels}, {"keys", locHugeKeys},   {"type", locBadType},
                     {"falling", locFalling},          {"constant", locConstantWithKeys},
                     {"short", locShortConstants}};
  for (Case& locCase : locCases)
  {
    KR_ByteReader locReader(locCase.myRecord.myBytes.data(), uint32_t(locCase.myRecord.myBytes.size()), "test");
    KR_MotionSpline locSpline;
    EXPECT_FALSE(locSpline.Read(locReader)) << locCase.myName;
    // Even a failed read must leave the position within the record.
    EXPECT_LE(locReader.GetPos(), locReader.GetSize());
  }
}
