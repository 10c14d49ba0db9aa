// The sanitized build's reports, as optimised as that build is: a heap
// overflow (AddressSanitizer) and a signed overflow (UndefinedBehaviorSanitizer)
// are each reported with the file and line of the fault, and end the program.
#include <gtest/gtest.h>

#include <string>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
  // The line of each fault, set beside it.
  int ourReadLine = 0;
  int ourAddLine = 0;

  __attribute__((noinline)) int locReadPast(const int* aBlock, int anIndex)
  {
    ourReadLine = __LINE__ + 1;
    return aBlock[anIndex];
  }

  __attribute__((noinline)) int locAddPast(int aValue, int anAddend)
  {
    ourAddLine = __LINE__ + 1;
    return aValue + anAddend;
  }

  // Runs once before the death tests, so that the lines are known to the
  // expectation in the parent.
  void locNoteLines()
  {
    int locBlock[1] = {0};
    locReadPast(locBlock, 0);
    locAddPast(1, 1);
  }
#endif
}

TEST(ZAV_SanitizerDeathTest, HeapOverflowIsReportedAtItsLine)
{
#if defined(__SANITIZE_ADDRESS__)
  locNoteLines();
  volatile int locIndex = 4;
  EXPECT_DEATH(
    {
      int* locBlock = new int[4];
      const int locValue = locReadPast(locBlock, locIndex);
      delete[] locBlock;
      printf("%d\n", locValue);
    },
    "AddressSanitizer: heap-buffer-overflow.*READ of size 4.*in locReadPast.*zav_sanitizer_test\\.cpp:" +
      std::to_string(ourReadLine));
#else
  GTEST_SKIP() << "not a sanitized build";
#endif
}

TEST(ZAV_SanitizerDeathTest, SignedOverflowIsReportedAtItsLine)
{
#if defined(__SANITIZE_ADDRESS__)
  locNoteLines();
  volatile int locLarge = 2147483647;
  EXPECT_DEATH(printf("%d\n", locAddPast(locLarge, 1)),
               "zav_sanitizer_test\\.cpp:" + std::to_string(ourAddLine) +
                 ":[0-9]+: runtime error: signed integer overflow: 2147483647 \\+ 1");
#else
  GTEST_SKIP() << "not a sanitized build";
#endif
}
