#include "kr_splinepath.h"

#include "kr_bytereader.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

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
  EXPECT_FLOAT_EQ(locSpline.GetKeyTime(1), 1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(-1), -1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(3), -1.0f);
  KR_SplinePath locCopy;
  locCopy.Clone(locSpline);
  float locValues[9] = {};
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
  locHugeKeys.F32(1.0f).U32(0).U32(2).U32(3).U32(4).U32(0x40000001);
  Record locBadType = locSpline(1.0f, false, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, 9);
  Record locFalling = locSpline(1.0f, false, {{0.5f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, 3);
  Record locConstantWithKeys;
  locConstantWithKeys.F32(1.0f).U32(0).U32(2).U32(0).U32(0).U32(3).F32(0).F32(0);
  Record locShortConstants;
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

TEST(SplinePath, IdenticalLargeKeyBlocksAreSharedAndOutliveEachOwner)
{
  // Keys of 4 floats: 8 keys (32 floats) are shared, 7 keys (28) are not.
  std::vector<std::vector<float>> locKeys;
  for (int k = 0; k <= 7; ++k)
    locKeys.push_back({k / 7.0f, float(k), float(k * k)});
  const Record locLarge = locSpline(2.0f, false, locKeys, 3);
  locKeys.pop_back();
  locKeys.back()[0] = 1.0f;
  const Record locSmall = locSpline(2.0f, false, locKeys, 3);
  auto locRead = [](const Record& aRecord) {
    std::unique_ptr<KR_SplinePath> locSpline(new KR_SplinePath());
    KR_ByteReader locReader(aRecord.myBytes.data(), uint32_t(aRecord.myBytes.size()), "test");
    EXPECT_TRUE(locSpline->Read(locReader));
    return locSpline;
  };
  std::unique_ptr<KR_SplinePath> locA = locRead(locLarge), locB = locRead(locLarge);
  EXPECT_EQ(locA->myKeys, locB->myKeys);
  EXPECT_EQ(locA->myFlags & 1, 1);
  std::unique_ptr<KR_SplinePath> locC(new KR_SplinePath());
  locC->Clone(*locA);
  EXPECT_EQ(locC->myKeys, locA->myKeys);
  locA.reset();
  locB.reset();
  float locValues[9] = {};
  locC->Evaluate(1.0f, locValues);
  EXPECT_NEAR(locValues[0], 3.5f, 1e-5);
  EXPECT_NEAR(locValues[1], 12.5f, 1e-4);

  std::unique_ptr<KR_SplinePath> locD = locRead(locSmall), locE = locRead(locSmall);
  EXPECT_NE(locD->myKeys, locE->myKeys);
  EXPECT_EQ(locD->myFlags & 1, 0);

  KR_SplinePath::ourShareKeys = false;
  std::unique_ptr<KR_SplinePath> locF = locRead(locLarge), locG = locRead(locLarge);
  KR_SplinePath::ourShareKeys = true;
  EXPECT_NE(locF->myKeys, locG->myKeys);
  std::unique_ptr<KR_SplinePath> locH(new KR_SplinePath());
  locH->Clone(*locC);
  EXPECT_EQ(locH->myKeys, locC->myKeys);
}
