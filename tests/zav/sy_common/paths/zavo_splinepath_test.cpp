/*
 * Builds LightWave motion files as text, loads them as spline paths and checks the evaluated
 * values, looping, sharing by name and the refusal of bad files. Small helpers turn keys into
 * channels and channels into a file, so a test states only its numbers. Create hands out a path
 * that the test deletes, while GetSplinePath hands out a counted one that must be released.
 * Reference values come from a separate script, so the evaluation is not compared with itself.
 */
#include "zavo_splinepath.h"

#include "zav_damagedinput.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Cuts the file name off the source path, which leaves the folder where the evaluation script
  // lies.
  std::string TestDir()
  {
    std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/'));
  }

  void WriteFile(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut << aText;
  }

  struct Key
  {
    float myValue;
    float myTime;
    // The span type. The types 0 to 4 are used below, and 7 serves as an unknown one that must be
    // refused.
    int mySpan;
    float myTangent;
  };

  // One envelope of a motion file; the tangent goes in the fourth span
  // parameter, the second stays 0.
  std::string Channel(int anIndex, const std::vector<Key>& someKeys, int aPost = 1)
  {
    std::ostringstream locOut;
    // Nine significant digits are enough to bring any float back unchanged from text.
    locOut.precision(9);
    locOut << "Channel " << anIndex << "\r\n{ Envelope\r\n  " << someKeys.size() << "\r\n";
    for (const Key& locKey : someKeys)
      locOut << "  Key " << locKey.myValue << " " << locKey.myTime << " " << locKey.mySpan << " 0.5 0 0 "
             << locKey.myTangent << " 0\r\n";
    // The second number is the behaviour after the last key: 1 holds the last value and 2 repeats
    // the motion.
    locOut << "  Behaviors 1 " << aPost << "\r\n}\r\n";
    return locOut.str();
  }

  // The count in the header comes from the list, so it cannot disagree with the channels. Tests
  // that need a wrong header write the text by hand.
  std::string Motion(const std::vector<std::string>& someChannels)
  {
    std::ostringstream locOut;
    locOut << "LWMO\r\n3\r\n\r\nNumChannels " << someChannels.size() << "\r\n";
    for (const std::string& locChannel : someChannels)
      locOut << locChannel;
    return locOut.str();
  }

  // Keys of every span type over 4 seconds.
  std::vector<Key> MixedKeys(float aScale)
  {
    // Only the values are scaled. The times stay the same, because animated channels of one file
    // must share their key times.
    return {{0.0f * aScale, 0.0f, 3, 0.0f},   {2.0f * aScale, 0.5f, 0, 1.5f},  {1.0f * aScale, 1.5f, 1, -2.0f},
            {3.0f * aScale, 2.25f, 2, 0.75f}, {-1.0f * aScale, 3.0f, 3, 0.0f}, {4.0f * aScale, 4.0f, 4, 0.0f}};
  }
}

TEST(ZAVO_SplinePath, MatchesAnIndependentEvaluation)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("mixed.lwm");
  std::vector<std::string> locChannels;
  for (int c = 0; c < 9; ++c)
    locChannels.push_back(c == 4 ? Channel(c, {{0.25f, 0.0f, 3, 0.0f}}) : Channel(c, MixedKeys(1.0f + 0.5f * c)));
  WriteFile(locPath, Motion(locChannels));

  ZAVO_SplinePath* locPathObject = ZAVO_SplinePath::Create(locPath.c_str());
  ASSERT_NE(locPathObject, nullptr);
  EXPECT_EQ(locPathObject->GetNumChannels(), 9);
  EXPECT_EQ(locPathObject->GetNumKeys(), 6);
  // Bits 0 to 8 without bit 4, since channel 4 has a single key and counts as constant.
  EXPECT_EQ(locPathObject->GetAnimatedMask(), 0x1EFu);
  EXPECT_TRUE(locPathObject->HasTangents());
  // Eight animated channels with a value and a tangent each, plus two more floats per key, make
  // 18.
  EXPECT_EQ(locPathObject->GetKeySizeInFloats(), 8 * 2 + 2);
  // One divided by the 4 seconds between the first and the last key.
  EXPECT_FLOAT_EQ(locPathObject->GetTimeScale(), 0.25f);

  // Times before the first key, exactly on keys, between them and past the end, since these are
  // the places where the choice of span can go wrong.
  const std::vector<float> locTimes = {-1.0f, 0.0f, 0.2f, 0.5f, 0.9f, 1.5f, 1.8f, 2.0f, 2.25f,
                                       2.6f, 2.99f, 3.0f, 3.5f, 3.999f, 4.0f, 6.5f};
  std::string locCommand = "/usr/bin/python3 " + TestDir() + "/lwmo_eval.py " + locPath;
  for (float locTime : locTimes)
    locCommand += " " + std::to_string(locTime);
  // The script prints nine values for each time, in the order of the times, so the loops below
  // must read with time outside and channel inside.
  std::istringstream locExpected(ZavRunCommand(locCommand));
  for (float locTime : locTimes)
  {
    SCOPED_TRACE(locTime);
    float locValues[ZAVO_SplinePath::MAX_CHANNELS];
    locPathObject->Evaluate(locTime, locValues);
    for (int c = 0; c < 9; ++c)
    {
      double locReference = 0.0;
      // If the script fails or prints too little, the test stops here instead of comparing with
      // leftover zeros.
      ASSERT_TRUE(locExpected >> locReference);
      EXPECT_NEAR(locValues[c], locReference, 1e-5) << "channel " << c;
    }
  }
  delete locPathObject;
}

TEST(ZAVO_SplinePath, LoopingAndEnds)
{
  ZavTempDir locDir;
  const std::string locLooping = locDir.File("loop.lwm");
  WriteFile(locLooping, Motion({Channel(0, {{1, 0, 3, 0}, {5, 2, 3, 0}, {3, 4, 3, 0}}, 2)}));
  ZAVO_SplinePath* locPath = ZAVO_SplinePath::Create(locLooping.c_str());
  ASSERT_NE(locPath, nullptr);
  EXPECT_TRUE(locPath->IsLooping());
  float locValue = 0.0f;
  // Two full rounds of 4 seconds lead back to time 0 and the first value.
  locPath->Evaluate(8.0f, &locValue);
  EXPECT_FLOAT_EQ(locValue, 1.0f);
  // 5 wraps to 1, halfway between the keys 1 at 0 and 5 at 2, which gives 3.
  locPath->Evaluate(5.0f, &locValue);
  EXPECT_FLOAT_EQ(locValue, 3.0f);
  // An exclusive path can be retimed.
  locPath->SetDuration(8.0f);
  locPath->Evaluate(4.0f, &locValue);
  EXPECT_FLOAT_EQ(locValue, 5.0f);
  delete locPath;

  const std::string locOnce = locDir.File("once.lwm");
  WriteFile(locOnce, Motion({Channel(0, {{1, 0, 3, 0}, {5, 2, 3, 0}, {3, 4, 3, 0}}, 1)}));
  locPath = ZAVO_SplinePath::Create(locOnce.c_str());
  ASSERT_NE(locPath, nullptr);
  EXPECT_FALSE(locPath->IsLooping());
  // The same keys without looping: past the end the last value stays.
  locPath->Evaluate(8.0f, &locValue);
  EXPECT_FLOAT_EQ(locValue, 3.0f);
  delete locPath;
}

TEST(ZAVO_SplinePath, ConstantChannelsAndTransform)
{
  ZavTempDir locDir;
  const std::string locPath = locDir.File("still.lwm");
  std::vector<std::string> locChannels;
  // Three values each for position, rotation and scale. The fourth, a quarter turn in radians, is
  // the heading.
  const float locValues[9] = {1, 2, 3, 1.5707963f, 0, 0, 2, 2, 2};
  for (int c = 0; c < 9; ++c)
    locChannels.push_back(Channel(c, {{locValues[c], 0, 3, 0}}));
  WriteFile(locPath, Motion(locChannels));
  ZAVO_SplinePath* locSpline = ZAVO_SplinePath::Create(locPath.c_str());
  ASSERT_NE(locSpline, nullptr);
  EXPECT_EQ(locSpline->GetNumKeys(), 1);
  // Constant channels take no room in the keys, so a path without animation has a key size of 0.
  EXPECT_EQ(locSpline->GetKeySizeInFloats(), 0);
  // Before, at and long after the only key, where the value must be the same.
  for (float locTime : {-3.0f, 0.0f, 17.0f})
  {
    float locOut[9];
    locSpline->Evaluate(locTime, locOut);
    for (int c = 0; c < 9; ++c)
      EXPECT_FLOAT_EQ(locOut[c], locValues[c]);
  }
  KC_Matrix44 locTransform;
  locSpline->GetTransform(0.0f, locTransform);
  // Heading a quarter turn: the z row points along +x, scaled by 2.
  EXPECT_NEAR(locTransform(2, 0), 2.0f, 1e-5f);
  EXPECT_NEAR(locTransform(2, 2), 0.0f, 1e-5f);
  // Row 3 holds the position, and the scale of 2 does not touch it.
  EXPECT_FLOAT_EQ(locTransform(3, 0), 1.0f);
  EXPECT_FLOAT_EQ(locTransform(3, 2), 3.0f);
  delete locSpline;
}

TEST(ZAVO_SplinePath, SharedPathsByNormalisedName)
{
  ZavTempDir locDir;
  const std::string locFolder = locDir.File("Paths");
  ASSERT_EQ(system(("mkdir -p '" + locFolder + "'").c_str()), 0);
  WriteFile(locFolder + "/A.lwm", Motion({Channel(0, {{0, 0, 3, 0}, {1, 1, 3, 0}})}));
  // The same file spelled with a backslash, and below in lower case; both must lead to the same
  // shared path.
  const std::string locUpper = locFolder + "\\A.lwm";
  const std::string locLower = locDir.Path() + "/paths/a.lwm";
  ZAVO_SplinePath* locFirst = ZAVO_SplinePath::GetSplinePath((locFolder + "/A.lwm").c_str());
  ASSERT_NE(locFirst, nullptr);
  // This spelling need not exist on disk, since the path is already shared under its normalised
  // name.
  ZAVO_SplinePath* locSecond = ZAVO_SplinePath::GetSplinePath(locLower.c_str());
  EXPECT_EQ(locFirst, locSecond);
  EXPECT_EQ(locFirst->GetRefCount(), 2);
  EXPECT_EQ(ZAVO_SplinePath::GetSplinePath(locUpper.c_str()), locFirst);
  EXPECT_EQ(locFirst->GetRefCount(), 3);
  EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), 1);
  // Three lookups gave three references, so after two releases the path is still shared.
  locFirst->Release();
  locFirst->Release();
  EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), 1);
  // Both pointers name one object. This last release takes it out of the shared list, and neither
  // may be used afterwards.
  locSecond->Release();
  EXPECT_EQ(ZAVO_SplinePath::GetNumSharedPaths(), 0);
  EXPECT_EQ(ZAVO_SplinePath::GetSplinePath(locDir.File("missing.lwm").c_str()), nullptr);
}

TEST(ZAVO_SplinePath, DamagedFilesAreRefused)
{
  ZavTempDir locDir;
  // Five keys at times 0 to 4, against which a second channel can have a wrong number of keys or
  // other times.
  const std::string locGood = Channel(0, {{0, 0, 3, 0}, {1, 1, 3, 0}, {2, 2, 3, 0}, {3, 3, 3, 0}, {4, 4, 3, 0}});
  const std::string locKeyLine = "  Key 1 1 3 0.5 0 0 0 0\r\n";
  struct Case
  {
    const char* myName;
    std::string myText;
    // A second channel with one key loads because it is constant; with several keys it must match
    // the first in both number and times.
    bool myLoads;
  } const locCases[] = {
    {"good", Motion({locGood}), true},
    {"one key next to five is constant", Motion({locGood, Channel(1, {{7, 0, 3, 0}})}), true},
    {"three keys next to five", Motion({locGood, Channel(1, {{7, 0, 3, 0}, {8, 1, 3, 0}, {9, 2, 3, 0}})}), false},
    {"other key times", Motion({locGood, Channel(1, {{0, 0, 3, 0}, {1, 1, 3, 0}, {2, 2, 3, 0}, {3, 3, 3, 0},
                                                   {4, 5, 3, 0}})}),
     false},
    {"second span parameter not 0", "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n  1\r\n"
                                    "  Key 1 0 3 0.5 0.1 0 0 0\r\n  Behaviors 1 1\r\n}\r\n",
     false},
    {"wrong version", "LWMO\r\n2\r\nNumChannels 1\r\n", false},
    {"not a motion", "HELLO\r\n", false},
    {"ten channels", "LWMO\r\n3\r\nNumChannels 10\r\n", false},
    {"channel numbers out of order", Motion({Channel(1, {{0, 0, 3, 0}})}), false},
    {"key times fall", "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n  2\r\n" + locKeyLine +
                         "  Key 1 0.5 3 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n",
     false},
    {"truncated envelope", "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n  3\r\n" + locKeyLine, false},
    {"key count out of range", "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n  99999999\r\n", false},
    {"short key line", "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n  1\r\n  Key 1 0 3\r\n", false},
    {"unknown span type", "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n  1\r\n"
                          "  Key 1 0 7 0.5 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n",
     false},
    {"empty", "", false},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    const std::string locPath = locDir.File("case.lwm");
    WriteFile(locPath, locCase.myText);
    ZAVO_SplinePath* locSpline = ZAVO_SplinePath::Create(locPath.c_str());
    EXPECT_EQ(locSpline != nullptr, locCase.myLoads);
    // For a refused file the pointer is null, and deleting null does nothing.
    delete locSpline;
  }
}

TEST(ZAVO_SplinePath, KeyCountsAreCheckedAgainstTheBytesThatFollow)
{
  // 83 bytes that declare a million keys are refused at the count, before
  // any room is made for the keys; a count the file can hold is read on.
  ZavTempDir locDir;
  const std::string locHead = "LWMO\r\n3\r\nNumChannels 1\r\nChannel 0\r\n{ Envelope\r\n";
  const std::string locKeyLine = "  Key 1 1 3 0.5 0 0 0 0\r\n";
  const std::string locMillion = locHead + "  1000000\r\n" + locKeyLine;
  // 47 bytes of head, 11 for the count line and 25 for one key line. The size guards the figure of
  // 25 expected in the message below.
  ASSERT_EQ(locMillion.size(), 83u);
  const std::string locPath = locDir.File("million.lwm");
  WriteFile(locPath, locMillion);
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(ZAVO_SplinePath::Create(locPath.c_str()), nullptr);
    EXPECT_EQ(locLog.CountErrors("channel 0 declares 1000000 keys, but only 25 bytes follow"), 1)
      << ::testing::PrintToString(locLog.Errors());
    // This message would mean that the reader had accepted the count and run on to the end of the
    // file.
    EXPECT_EQ(locLog.CountErrors("file ends inside an envelope"), 0);
  }
  // The shortest key lines a file may hold: "Key" and eight one-digit numbers.
  const std::string locShortest = locHead + "  2\r\nKey 1 0 3 0 0 0 0 0\r\nKey 2 1 3 0 0 0 0 0\r\nBehaviors 1 1\r\n}\r\n";
  // After the count come 60 bytes: two key lines of 21, then 15 and 3. A check that asked for more
  // than 30 bytes per key would refuse this good file.
  WriteFile(locPath, locShortest);
  std::unique_ptr<ZAVO_SplinePath> locSpline(ZAVO_SplinePath::Create(locPath.c_str()));
  ASSERT_NE(locSpline, nullptr);
}

TEST(ZAVO_SplinePath, DamagedMotionFilesAreReadOrRefusedWithAnError)
{
  // Two animated channels, one of them looping, and a constant one, so the damage can hit
  // different kinds of content.
  const std::string locGood =
    Motion({Channel(0, MixedKeys(1.0f)), Channel(1, MixedKeys(2.0f), 2), Channel(2, {{5, 0, 3, 0}})});
  ZavScratchFolder locScratch;
  ASSERT_FALSE(locScratch.Path().empty());
  const std::string locPath = locScratch.File("damaged.lwm");
  ZavDamageTally locTally;
  ZavForEachDamagedCopy(locGood, 256, 2000, [&](const std::string& aBad, const std::string& aWhat) {
    ++locTally.myTried;
    WriteFile(locPath, aBad);
    // A new capture for each copy, so an error from an earlier copy cannot stand in for a missing
    // one.
    ZavDebugCapture locLog;
    std::unique_ptr<ZAVO_SplinePath> locSpline(ZAVO_SplinePath::Create(locPath.c_str()));
    if (!locSpline)
    {
      ++locTally.myRefused;
      // A refusal must come with at least one logged error; a silent null fails the test.
      EXPECT_FALSE(locLog.Errors().empty()) << aWhat;
      return;
    }
    ++locTally.myAccepted;
    // Nine are enough even for a damaged channel count, since a file with ten channels is refused.
    float locValues[9];
    // The values are not checked, as damage may change them. The steps run past both ends of the 4
    // seconds to reach the looping and holding code with odd keys.
    for (float t = -1.0f; t < 6.0f; t += 0.37f)
    {
      locSpline->Evaluate(t, locValues);
      locSpline->GetPosition(t);
    }
  });
  locTally.Print("motion files");
  // Both outcomes must occur, or the damage was too heavy or too light to test anything.
  EXPECT_GT(locTally.myRefused, 0);
  EXPECT_GT(locTally.myAccepted, 0);
}

TEST(ZAVO_SplinePath, RegressionInputs)
{
  ZavDebugCapture locLog;
  // A stored file with the same wrong key count as the one built above, expected to fail with the
  // same message.
  EXPECT_EQ(ZAVO_SplinePath::Create(ZavRegressionFile("motion/million_keys.lwm").c_str()), nullptr);
  EXPECT_EQ(locLog.CountErrors("declares 1000000 keys, but only 25 bytes follow"), 1)
    << ::testing::PrintToString(locLog.Errors());
}
