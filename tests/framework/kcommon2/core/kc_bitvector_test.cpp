/*
 * Checks the bit vector through its raw bytes as well as through IsSet, so that the layout, the
 * buffer size and the clearing rules are pinned down together. The count of indices and the count
 * of bytes are followed separately, because a vector can keep more bytes than its indices need.
 * Misuse is checked in two ways: with a catcher that records failed assertions and lets the test
 * go on, and with child processes that are expected to end.
 */
#include "kc_bitvector.h"

#include "kc_misc.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

TEST(KC_BitVector, BitsLiveInBytesLeastSignificantFirst)
{
  KC_BitVector locBits(20);
  ASSERT_EQ(locBits.GetNumBytes(), 3);
  locBits[0] = true;
  locBits[3] = true;
  locBits[10] = true;
  // Bits 0 and 3 give 1 + 8 = 0x09. Bit 10 is bit 2 of byte 1, so that byte is 0x04.
  EXPECT_EQ(locBits.GetData()[0], 0x09);
  EXPECT_EQ(locBits.GetData()[1], 0x04);
  locBits[9] = true;
  locBits[10] = false;  // the other bits of the byte stay
  EXPECT_EQ(locBits.GetData()[1], 0x02);
  locBits[10] = false;
  EXPECT_EQ(locBits.GetData()[1], 0x02);
  EXPECT_TRUE(locBits.IsSet(9));
  EXPECT_FALSE(locBits.IsSet(10));
  EXPECT_TRUE(locBits.IsSet(0));
  locBits[19] = locBits[0];  // one reference to another copies the bit
  EXPECT_TRUE(locBits.IsSet(19));
  // Bit 19 is bit 3 of byte 2 (19 = 2 * 8 + 3), hence 0x08.
  EXPECT_EQ(locBits.GetData()[2], 0x08);
}

TEST(KC_BitVector, InitKeepsABufferThatIsLargeEnough)
{
  KC_BitVector locBits(9);
  EXPECT_EQ(locBits.GetNumBytes(), 2);
  locBits.SetAll();
  const unsigned char* locBuffer = locBits.GetData();
  locBits.Init(3);
  EXPECT_EQ(locBits.GetData(), locBuffer);
  // Three bits need one byte, but the count reports the two bytes that were kept.
  EXPECT_EQ(locBits.GetNumBytes(), 2);
  EXPECT_EQ(locBits.GetNumIndices(), 3u);
  EXPECT_EQ(locBits.GetData()[0], 0);
  EXPECT_EQ(locBits.GetData()[1], 0);  // the whole buffer is cleared
  locBits.Init(17);
  EXPECT_EQ(locBits.GetNumBytes(), 3);
  EXPECT_FALSE(locBits.IsSet(16));
}

TEST(KC_BitVector, ResizeKeepsBitsOnlyWhenItGrows)
{
  KC_BitVector locBits(8);
  locBits[1] = true;
  locBits[7] = true;
  locBits.Resize(30);
  // 30 bits round up to 4 bytes. Bits 1 and 7 must be carried over to them.
  EXPECT_EQ(locBits.GetNumBytes(), 4);
  EXPECT_EQ(locBits.GetNumIndices(), 30u);
  EXPECT_TRUE(locBits.IsSet(1));
  EXPECT_TRUE(locBits.IsSet(7));
  EXPECT_FALSE(locBits.IsSet(29));
  locBits[29] = true;
  locBits.Resize(12);  // fits: every bit is cleared
  EXPECT_EQ(locBits.GetNumBytes(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(locBits.GetData()[i], 0) << i;
}

TEST(KC_BitVector, SetAllFillsEveryAllocatedByte)
{
  KC_BitVector locBits(17);
  locBits.Init(3);  // keeps 3 bytes
  locBits.SetAll();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(locBits.GetData()[i], 0xFF);
}

TEST(KC_BitVector, AssignmentCopiesTheBits)
{
  KC_BitVector locSource(40);
  locSource[5] = true;
  locSource[39] = true;

  KC_BitVector locSame(40);
  const unsigned char* locBuffer = locSame.GetData();
  locSame = locSource;
  EXPECT_EQ(locSame.GetData(), locBuffer);  // same count: no new buffer
  EXPECT_TRUE(locSame.IsSet(5));
  EXPECT_TRUE(locSame.IsSet(39));

  KC_BitVector locOther(3);
  locOther = locSource;
  EXPECT_EQ(locOther.GetNumIndices(), 40u);
  EXPECT_EQ(locOther.GetNumBytes(), 5);
  EXPECT_TRUE(locOther.IsSet(39));

  // A freed vector of the same count gets a buffer again.
  locSame.Free();
  locSame = locSource;
  ASSERT_NE(locSame.GetData(), nullptr);
  EXPECT_TRUE(locSame.IsSet(5));

  KC_BitVector locCopy(locSource);
  EXPECT_TRUE(locCopy.IsSet(39));
  EXPECT_FALSE(locCopy.IsSet(38));

  // Self-assignment must not free or clear the buffer it is about to read.
  locSource = locSource;
  EXPECT_TRUE(locSource.IsSet(5));
}

TEST(KC_BitVector, MisuseIsAFailedAssertion)
{
  ZavAssertCatcher locCatcher;
  KC_BitVector locEmpty;
  KC_BitVector locBits(4);
  // The assignment is refused after the assertion: the target keeps its 4 indices.
  locBits = locEmpty;
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "aBitVector.myNumIndices");
  EXPECT_EQ(locBits.GetNumIndices(), 4u);
  locBits.Resize(0);
  ASSERT_EQ(locCatcher.Count(), 2);
  EXPECT_EQ(locCatcher.Expressions()[1], "aNumIndices");
}

TEST(KC_BitVectorDeathTest, ZeroCountEndsTheProgram)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(KC_BitVector locBits(0), "Assert failed \\(aNumIndices\\)");
}

TEST(KC_BitVectorDeathTest, SelfTestRunsOnceAndDrawsFromRand)
{
  // The threadsafe style starts the program anew for the child. A plain fork would inherit a
  // process in which earlier tests may already have run the self-test. The last check ties KC_Rand
  // to its formula: seed 5 gives 5 * 214013 + 2531011 = 3601076, and shifted right by 16 that is
  // 54.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process: the first Init runs the self-test, which draws 327,680
  // numbers from this thread's rand; a second Init draws none.
  EXPECT_EXIT(
    {
      KC_SRand(1);
      for (int i = 0; i < 327680; ++i)
        KC_Rand();
      const int locExpected = KC_Rand();
      KC_SRand(1);
      KC_BitVector locFirst(8);
      bool locOk = KC_Rand() == locExpected;
      KC_SRand(1);
      KC_BitVector locSecond(8);
      KC_SRand(5);
      locOk = locOk && KC_Rand() == (int)((5u * 214013u + 2531011u) >> 16 & 0x7FFF);
      std::_Exit(locOk ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "");
}
