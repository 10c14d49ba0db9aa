/*
 * Feeds serialised records, source points and plain rows of floats to KR_SplinePath, then checks
 * sampling, rejection, key sharing and key reduction. A Record collects the bytes, a KC_ByteReader
 * hands them to Read, and results are seen through Evaluate, GetKeyValues or the public fields.
 * Key times are stored as fractions of the length, while Evaluate takes seconds. The sharing test
 * changes a static switch that other splines in the process see, so it has to put it back.
 */
#include "kr_splinepath.h"

#include "kc_bytereader.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
  // Appends each field as four bytes in the host's byte order. Returning the record lets calls
  // chain in the order in which Read consumes the fields.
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
    // The header starts with the reciprocal of the length, so 2 seconds is written as 0.5 and
    // aLength must not be zero. Then come the looping flag, the channel count, the mask of
    // animated channels (3 means channels 0 and 1), a zero and the key count.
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
  // At 0.5 s of 2 the fraction is 0.25, halfway from key 0 to key 0.5, giving 0.5; at 1.5 s it is
  // halfway from 1 to 3, giving 2. Times outside the range hold the end keys, but the looping
  // spline wraps 2.5 s to 0.5 s. A stepped key holds 5 until the next key's time is reached.
  const Case locCases[] = {
    {&locLinear, -1.0f, 0.0f},  {&locLinear, 0.5f, 0.5f},   {&locLinear, 1.5f, 2.0f},
    {&locLinear, 2.0f, 3.0f},   {&locLinear, 9.0f, 3.0f},   {&locLooping, 2.5f, 0.5f},
    {&locStepped, 0.99f, 5.0f}, {&locStepped, 1.0f, 7.0f},
  };
  for (const Case& locCase : locCases)
  {
    KC_ByteReader locReader(locCase.myRecord->myBytes.data(), uint32_t(locCase.myRecord->myBytes.size()), "test");
    KR_SplinePath locSpline;
    ASSERT_TRUE(locSpline.Read(locReader));
    float locValues[9] = {};
    locSpline.Evaluate(locCase.myTime, locValues);
    EXPECT_NEAR(locValues[0], locCase.myExpected0, 1e-6) << locCase.myTime;
  }
  KC_ByteReader locReader(locLinear.myBytes.data(), uint32_t(locLinear.myBytes.size()), "test");
  KR_SplinePath locSpline;
  ASSERT_TRUE(locSpline.Read(locReader));
  EXPECT_FLOAT_EQ(locSpline.GetLength(), 2.0f);
  // Key 1 is stored at 0.5, which is 1 second of 2. An index outside 0 to 2 yields -1 instead of a
  // time.
  EXPECT_FLOAT_EQ(locSpline.GetKeyTime(1), 1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(-1), -1.0f);
  EXPECT_EQ(locSpline.GetKeyTime(3), -1.0f);
  KR_SplinePath locCopy;
  locCopy.Clone(locSpline);
  float locValues[9] = {};
  locCopy.Evaluate(0.5f, locValues);
  // Channel 1 is halfway from 10 to 20, which shows that the clone carries the second channel as
  // well.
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
  // Ten channels are more than the nine values that callers here provide room for.
  locTooManyChannels.F32(1.0f).U32(0).U32(10).U32(0).U32(0).U32(1);
  Record locHugeKeys;
  // The key count is chosen to overflow: 0x40000001 times 4 bytes leaves just 4 in 32 bits, so a
  // wrapped size check would let the record through.
  locHugeKeys.F32(1.0f).U32(0).U32(2).U32(3).U32(4).U32(0x40000001);
  // The keys are otherwise well formed; only type 9 is wrong, as the types used in these tests run
  // from 0 to 5.
  Record locBadType = locSpline(1.0f, false, {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, 9);
  // The last key still ends at 1, so the drop from 0.5 to 0.2 is the only reason to refuse the
  // record.
  Record locFalling = locSpline(1.0f, false, {{0.5f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, 3);
  Record locConstantWithKeys;
  // Mask 0 leaves both channels constant, and both constants are present; the key count of 3 is
  // what contradicts the mask.
  locConstantWithKeys.F32(1.0f).U32(0).U32(2).U32(0).U32(0).U32(3).F32(0).F32(0);
  Record locShortConstants;
  // Six constant channels need 24 bytes, but 4 follow the header.
  locShortConstants.F32(1.0f).U32(0).U32(6).U32(0).U32(0).U32(1).F32(0);
  Case locCases[] = {{"channels", locTooManyChannels}, {"keys", locHugeKeys},   {"type", locBadType},
                     {"falling", locFalling},          {"constant", locConstantWithKeys},
                     {"short", locShortConstants}};
  for (Case& locCase : locCases)
  {
    KC_ByteReader locReader(locCase.myRecord.myBytes.data(), uint32_t(locCase.myRecord.myBytes.size()), "test");
    KR_SplinePath locSpline;
    EXPECT_FALSE(locSpline.Read(locReader)) << locCase.myName;
    // Read may give up partway through a record, yet its position has to stay within the buffer.
    EXPECT_LE(locReader.GetPos(), locReader.GetSize());
  }
}

TEST(SplinePath, AnimatedChannelsWithoutKeysReadZeroAndOnlyTheirConstants)
{
  // A movie record may name animated channels and bring no keys: the constants
  // cover the other channels only, and must not be read for the animated ones.
  KR_SplinePath locSpline;
  locSpline.myNumChannels = 3;
  locSpline.myAnimatedChannels = 0x5;  // channels 0 and 2
  // Channel 1 is the one channel outside the mask, so the array holds a single float. Constants
  // are packed in channel order; indexing them by channel number would already read past the end
  // here.
  locSpline.myConstantValues = new float[1]{7.0f};
  float locValues[KR_SplinePath::MAX_CHANNELS] = {};
  locSpline.Evaluate(0.5f, locValues);
  EXPECT_EQ(locValues[0], 0.0f);
  EXPECT_EQ(locValues[1], 7.0f);
  EXPECT_EQ(locValues[2], 0.0f);
}

TEST(SplinePath, IdenticalLargeKeyBlocksAreSharedAndOutliveEachOwner)
{
  // Keys of 4 floats: 8 keys (32 floats) are shared, 7 keys (28) are not.
  std::vector<std::vector<float>> locKeys;
  // Dividing by 7 puts the last key at exactly 1. Each key is time, type, k and k squared.
  for (int k = 0; k <= 7; ++k)
    locKeys.push_back({k / 7.0f, float(k), float(k * k)});
  const Record locLarge = locSpline(2.0f, false, locKeys, 3);
  locKeys.pop_back();
  // After the pop the last key is at 6/7, so it is moved to 1 to keep the record ending there.
  locKeys.back()[0] = 1.0f;
  const Record locSmall = locSpline(2.0f, false, locKeys, 3);
  auto locRead = [](const Record& aRecord) {
    std::unique_ptr<KR_SplinePath> locSpline(new KR_SplinePath());
    KC_ByteReader locReader(aRecord.myBytes.data(), uint32_t(aRecord.myBytes.size()), "test");
    // A non-fatal check is needed because GoogleTest's ASSERT macros work only in functions
    // returning void, and this lambda returns the spline.
    EXPECT_TRUE(locSpline->Read(locReader));
    return locSpline;
  };
  std::unique_ptr<KR_SplinePath> locA = locRead(locLarge), locB = locRead(locLarge);
  // Equal pointers, not just equal contents, show that the second Read reused the first one's
  // block; bit 0 of myFlags marks such a block.
  EXPECT_EQ(locA->myKeys, locB->myKeys);
  EXPECT_EQ(locA->myFlags & 1, 1);
  std::unique_ptr<KR_SplinePath> locC(new KR_SplinePath());
  locC->Clone(*locA);
  EXPECT_EQ(locC->myKeys, locA->myKeys);
  // Both splines that read the block go away first, so the clone alone has to keep it alive for
  // the evaluation below.
  locA.reset();
  locB.reset();
  float locValues[9] = {};
  // 1 s of 2 is fraction 0.5, midway between keys 3/7 and 4/7: channel 0 gives 3.5 and channel 1
  // gives (9 + 16) / 2 = 12.5.
  locC->Evaluate(1.0f, locValues);
  EXPECT_NEAR(locValues[0], 3.5f, 1e-5);
  EXPECT_NEAR(locValues[1], 12.5f, 1e-4);

  std::unique_ptr<KR_SplinePath> locD = locRead(locSmall), locE = locRead(locSmall);
  EXPECT_NE(locD->myKeys, locE->myKeys);
  EXPECT_EQ(locD->myFlags & 1, 0);

  // With the switch off, identical large records get separate blocks. It is turned on again before
  // the checks so that later splines are not affected.
  KR_SplinePath::ourShareKeys = false;
  std::unique_ptr<KR_SplinePath> locF = locRead(locLarge), locG = locRead(locLarge);
  KR_SplinePath::ourShareKeys = true;
  EXPECT_NE(locF->myKeys, locG->myKeys);
  std::unique_ptr<KR_SplinePath> locH(new KR_SplinePath());
  locH->Clone(*locC);
  // locC still holds the first block after its other owners are gone, and a clone of it shares
  // that block too.
  EXPECT_EQ(locH->myKeys, locC->myKeys);
}

namespace
{
  // Values, tangents and TCB parameters that are not given stay zero through the empty
  // initialiser. The list must not be longer than myValues.
  KR_SplinePoint locPoint(float aTime, int aType, std::initializer_list<float> someValues)
  {
    KR_SplinePoint locResult{};
    locResult.myTime = aTime;
    locResult.myType = aType;
    int c = 0;
    for (float locValue : someValues)
      locResult.myValues[c++] = locValue;
    return locResult;
  }

  // A straight line through aCount linear keys over aLength seconds, channel
  // 0 = key index, channel 1 = 0; aSpike adds 5 to channel 0 of that key.
  void locLine(KR_SplinePath& aSpline, int aCount, float aLength, int aSpike)
  {
    std::vector<float> locRows;
    for (int k = 0; k < aCount; ++k)
    {
      // Needs at least two keys, since the divisor is aCount - 1. Ten keys over 9 seconds put key
      // k at second k, which the reduction test relies on.
      locRows.push_back(aLength * float(k) / float(aCount - 1));
      locRows.push_back(float(k) + (k == aSpike ? 5.0f : 0.0f));
      locRows.push_back(0.0f);
    }
    // The 3 counts the floats in a row: the time and two channel values.
    aSpline.BuildLinear(locRows.data(), unsigned(aCount), 3);
    // Without looping, a sample at the very end, such as 9 s, yields the last key instead of
    // wrapping to the start.
    aSpline.myIsLooping = 0;
  }
}

TEST(SplinePath, StartTimeKeyValuesAndPosition)
{
  // Keys at normalised 0.25 and 1 of a 2 second spline: the first key is
  // 0.5 s in; channel 2 is constant.
  Record locRecord;
  // Mask 3 animates channels 0 and 1, so each key carries two values and the constant for channel
  // 2 follows after the last key.
  locRecord.F32(0.5f).U32(0).U32(3).U32(3).U32(0).U32(2);
  locRecord.F32(0.25f).U32(3).F32(1.0f).F32(2.0f);
  locRecord.F32(1.0f).U32(3).F32(3.0f).F32(6.0f);
  locRecord.F32(7.0f);
  KC_ByteReader locReader(locRecord.myBytes.data(), uint32_t(locRecord.myBytes.size()), "test");
  KR_SplinePath locSpline;
  ASSERT_TRUE(locSpline.Read(locReader));
  EXPECT_FLOAT_EQ(locSpline.GetStartTime(), 0.5f);
  float locValues[9] = {};
  locSpline.GetKeyValues(1, locValues);
  EXPECT_FLOAT_EQ(locValues[0], 3.0f);
  EXPECT_FLOAT_EQ(locValues[1], 6.0f);
  EXPECT_FLOAT_EQ(locValues[2], 7.0f);
  // Index 2 is the first one past the two keys. Bad indices write defaults, six zeros and then
  // three ones; the array starts at 5 so that an untouched slot would show.
  for (int locBad : {-1, 2})
  {
    float locDefaults[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    locSpline.GetKeyValues(locBad, locDefaults);
    const float locExpected[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    for (int c = 0; c < 9; ++c)
      EXPECT_EQ(locDefaults[c], locExpected[c]) << locBad << " " << c;
  }
  KC_Vector3f locPosition;
  // Halfway between the keys (1.25 s of 2): 2, 4, constant 7.
  locSpline.EvaluatePosition(1.25f, locPosition);
  EXPECT_NEAR(locPosition.x, 2.0f, 1e-5);
  EXPECT_NEAR(locPosition.y, 4.0f, 1e-5);
  EXPECT_FLOAT_EQ(locPosition.z, 7.0f);

  // Without keys the first source point gives the start.
  KR_SplinePath locConstant;
  // Both points hold the same values, so no channel is animated and no keys are stored. The first
  // point's time 0.5 is scaled by the length set afterwards, giving 2 s.
  const KR_SplinePoint locSame[2] = {locPoint(0.5f, 3, {1, 2, 3, 0, 0, 0}), locPoint(1.0f, 3, {1, 2, 3, 0, 0, 0})};
  locConstant.BuildFromPoints(locSame, 2, 6);
  locConstant.SetLength(4.0f);
  EXPECT_FLOAT_EQ(locConstant.GetStartTime(), 2.0f);
  float locNoKeys[9] = {};
  // The values live in the constants, so even index 0 finds no stored key and gets the defaults.
  locConstant.GetKeyValues(0, locNoKeys);
  EXPECT_EQ(locNoKeys[0], 0.0f);
  EXPECT_EQ(locNoKeys[8], 1.0f);
}

TEST(SplinePath, BuildFromPointsStoresWhatTheSpanTypesNeed)
{
  struct Case
  {
    const char* myName;
    std::vector<int> myTypes;
    uint16_t myExpectedTangents;
  };
  // The expected number is the largest need among a spline's points, because all its keys have one
  // size: type 0 needs three, types 1 and 2 need two, types 3 and 4 none, type 5 four. So {1, 0,
  // 3} gives 3.
  const Case locCases[] = {
    {"linear and stepped need no parameters", {3, 4, 3}, 0},
    {"a Hermite key needs two", {3, 1, 3}, 2},
    {"a Bezier key needs two", {2, 3, 4}, 2},
    {"a TCB key needs three", {1, 0, 3}, 3},
    {"a 2D Bezier key needs four", {0, 5, 3}, 4},
  };
  for (const Case& locCase : locCases)
  {
    std::vector<KR_SplinePoint> locPoints;
    for (size_t p = 0; p < locCase.myTypes.size(); ++p)
      locPoints.push_back(locPoint(float(p) * 0.4f, locCase.myTypes[p], {float(p), 9, float(p * p), 0, 0, 0}));
    KR_SplinePath locSpline;
    EXPECT_EQ(locSpline.BuildFromPoints(locPoints.data(), unsigned(locPoints.size()), 6), 0);
    EXPECT_EQ(locSpline.myNumTangents, locCase.myExpectedTangents) << locCase.myName;
    // Channels 0 and 2 change; 1, 3, 4, 5 stay.
    EXPECT_EQ(locSpline.myAnimatedChannels, 0x5) << locCase.myName;
    // A key is time and type, then a value and its parameters for each animated channel. With
    // three parameters that is 2 + 2 * 4 = 10 floats.
    EXPECT_EQ(locSpline.myKeySizeInFloats, 2u + 2u * (1u + locCase.myExpectedTangents)) << locCase.myName;
    EXPECT_EQ(locSpline.GetNumKeys(), 3);
    // The last key ends at exactly 1 (the point said 0.8).
    EXPECT_EQ(locSpline.myKeys[2 * locSpline.myKeySizeInFloats], 1.0f);
    float locValues[9] = {};
    locSpline.GetKeyValues(2, locValues);
    EXPECT_FLOAT_EQ(locValues[0], 2.0f);
    EXPECT_FLOAT_EQ(locValues[1], 9.0f);
    EXPECT_FLOAT_EQ(locValues[2], 4.0f);
  }

  // Parameter slots by the point's own type.
  KR_SplinePoint locPoints[3] = {locPoint(0.0f, 0, {0, 0, 0, 0, 0, 0}), locPoint(0.5f, 1, {1, 0, 0, 0, 0, 0}),
                                 locPoint(1.0f, 5, {2, 0, 0, 0, 0, 0})};
  // The 99s sit in fields that the point's type does not use: a tangent on the TCB point and a
  // tension on the Hermite point. One turning up in the keys would mean the wrong source was
  // copied. The type 5 point fills all four slots.
  locPoints[0].myTCBTensions[0] = 0.1f;
  locPoints[0].myTCBContinuities[0] = 0.2f;
  locPoints[0].myTCBBiases[0] = 0.3f;
  locPoints[0].myTangents[0] = 99.0f;
  locPoints[1].myTangents[0] = 4.0f;
  locPoints[1].myTangent2s[0] = 5.0f;
  locPoints[1].myTCBTensions[0] = 99.0f;
  locPoints[2].myTCBTensions[0] = -0.5f;
  locPoints[2].myTCBContinuities[0] = 0.25f;
  locPoints[2].myTCBBiases[0] = 0.75f;
  locPoints[2].myTangents[0] = 1.5f;
  KR_SplinePath locSpline;
  locSpline.BuildFromPoints(locPoints, 3, 6);
  ASSERT_EQ(locSpline.myNumTangents, 4);
  ASSERT_EQ(locSpline.myKeySizeInFloats, 7u);
  const float locExpected[3][5] = {{0, 0.1f, 0.2f, 0.3f, 0}, {1, 4, 5, 0, 0}, {2, -0.5f, 0.25f, 0.75f, 1.5f}};
  // One animated channel and four parameters make 7 floats per key; skipping time and type leaves
  // the value at offset 2 and the parameters at 3 to 6.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 5; ++i)
      EXPECT_FLOAT_EQ(locSpline.myKeys[k * 7 + 2 + i], locExpected[k][i]) << k << " " << i;
  int32_t locType = 0;
  // The type is kept as integer bits in a float slot, so it is copied out by bytes; a float
  // conversion would not give 1. Key 1 starts at 7 and its type is at 8.
  memcpy(&locType, &locSpline.myKeys[7 + 1], 4);
  EXPECT_EQ(locType, 1);

  // Nothing changes: one constant key of the first point's values.
  const KR_SplinePoint locStill[2] = {locPoint(0.2f, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                      locPoint(1.0f, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9})};
  KR_SplinePath locConstant;
  locConstant.BuildFromPoints(locStill, 2, 9);
  // A constant spline reports one key although no key block exists, so code must not take a
  // nonzero count to mean that myKeys is set.
  EXPECT_EQ(locConstant.GetNumKeys(), 1);
  EXPECT_EQ(locConstant.myKeys, nullptr);
  EXPECT_EQ(locConstant.myNumTangents, 0);
  EXPECT_FLOAT_EQ(locConstant.myFirstPointTime, 0.2f);
  float locValues[9] = {};
  locConstant.Evaluate(123.0f, locValues);
  EXPECT_FLOAT_EQ(locValues[8], 9.0f);
}

TEST(SplinePath, ReduceKeysDropsWhatTheCurveDoesNotNeed)
{
  // Ten keys 1/9 apart on a line; candidates are keys 2 to 6. A key goes
  // when the gap to the kept key before it stays below the maximum gap.
  struct Case
  {
    const char* myName;
    float myMaxGap;
    int mySpike;
    std::vector<float> myKeptValues;
  };
  // With 0.15, key 2 is 0.11 after kept key 1 and goes; key 3 is then 0.22 away and stays, and so
  // on alternately. With the spike, key 4 has value 9, and keys 3 and 5 must stay to hold the line
  // straight on both sides.
  const Case locCases[] = {
    {"a wide gap drops every candidate on the line", 1.0f, -1, {0, 1, 7, 8, 9}},
    {"a gap of 0.15 keeps every other key", 0.15f, -1, {0, 1, 3, 5, 7, 8, 9}},
    {"a spike and its neighbours stay", 1.0f, 4, {0, 1, 3, 9, 5, 7, 8, 9}},
  };
  for (const Case& locCase : locCases)
  {
    KR_SplinePath locSpline;
    locLine(locSpline, 10, 9.0f, locCase.mySpike);
    EXPECT_TRUE(locSpline.ReduceKeys(0.01f, 0.01f, 0.01f, locCase.myMaxGap));
    std::vector<float> locKept;
    for (int k = 0; k < locSpline.GetNumKeys(); ++k)
    {
      float locValues[9] = {};
      locSpline.GetKeyValues(k, locValues);
      locKept.push_back(locValues[0]);
    }
    EXPECT_EQ(locKept, locCase.myKeptValues) << locCase.myName;
    // The reduced curve still passes every original key.
    for (int k = 0; k < 10; ++k)
    {
      float locValues[9] = {};
      locSpline.Evaluate(float(k), locValues);
      EXPECT_NEAR(locValues[0], float(k) + (k == locCase.mySpike ? 5.0f : 0.0f), 1e-4) << locCase.myName << " " << k;
    }
  }

  // A camera 1000 units away with a reference distance of 1 makes the
  // tolerance 10: the spike of 5 goes too. A camera whose time span ends
  // before the samples changes nothing.
  KR_SplinePath locCamera6;
  // Each row is seven floats, time first, so this camera stays at (0, 1000, 0) from 0 to 9 s. The
  // tolerance becomes 0.01 * 1000 / 1 = 10.
  const float locFar6[14] = {0, 0, 1000, 0, 0, 0, 0, 9, 0, 1000, 0, 0, 0, 0};
  locCamera6.BuildLinear(locFar6, 2, 7);
  const KR_SplinePath* locCameras[1] = {&locCamera6};
  KR_SplinePath locSpline;
  locLine(locSpline, 10, 9.0f, 4);
  locSpline.ReduceKeys(0.01f, 0.01f, 0.01f, 1.0f, locCameras, 1, 1.0f);
  EXPECT_EQ(locSpline.GetNumKeys(), 5);
  // This camera ends at 0.5 s, before the first candidate at 2 s, so the same 8 keys remain as in
  // the spike case without cameras.
  const float locShort6[14] = {0, 0, 1000, 0, 0, 0, 0, 0.5f, 0, 1000, 0, 0, 0, 0};
  KR_SplinePath locShortCamera;
  locShortCamera.BuildLinear(locShort6, 2, 7);
  const KR_SplinePath* locShort[1] = {&locShortCamera};
  KR_SplinePath locOther;
  locLine(locOther, 10, 9.0f, 4);
  locOther.ReduceKeys(0.01f, 0.01f, 0.01f, 1.0f, locShort, 1, 1.0f);
  EXPECT_EQ(locOther.GetNumKeys(), 8);
}
