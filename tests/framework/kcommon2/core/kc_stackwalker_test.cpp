/*
 * Walks real stacks and looks in the text for the names of functions written here for that
 * purpose. Helpers that are not inlined make the capture, or wait on a second thread, so their
 * names must turn up in the output. Two atomic flags carry the handshake with that thread: it
 * reports that it waits, the test walks its stack, and then the test lets it go. Subclasses
 * override FrameFound to put a known frame or a flood of text into a capture.
 */
#include "kc_stackwalker.h"

#include "kc_debug.h"
#include "kc_debuglistener.h"
#include "kt_thread.h"
#include "kt_threadingtools.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

// Never inlined, so that the walks must show them by name.
__attribute__((noinline)) bool ZavWalkTestCaptureHere(KC_StackWalker& aWalker, char* anOut)
{
  bool locResult = aWalker.CaptureCallStack(anOut);
  // The empty asm statement after the call keeps it from becoming a tail call, which would take
  // this function's frame off the stack before the walk.
  asm volatile("" ::: "memory");
  return locResult;
}

__attribute__((noinline)) void ZavWalkTestCaptureFrames(KC_CallStackFrames& someFrames)
{
  someFrames.Capture();
  asm volatile("" ::: "memory");
}

std::atomic<bool> ourWalkTestStop{false};
std::atomic<bool> ourWalkTestWaiting{false};

__attribute__((noinline)) void ZavWalkTestWaitOnThread()
{
  ourWalkTestWaiting.store(true);
  while (!ourWalkTestStop.load())
    KT_ThreadingTools::Sleep(1);
  asm volatile("" ::: "memory");
}

namespace
{
  class WaitingThread : public KT_Thread
  {
  public:
    void Run() override { ZavWalkTestWaitOnThread(); }
  };

  // Puts 40 lines of 301 characters, 12040 in all, ahead of each frame's own line, to fill the
  // output buffer.
  class FloodingWalker : public KC_StackWalker
  {
  protected:
    void FrameFound(const Frame& aFrame) override
    {
      for (int i = 0; i < 40; ++i)
        Emit(std::string(300, 'x').append("\n").c_str());
      KC_StackWalker::FrameFound(aFrame);
    }
  };
}

TEST(KC_StackWalker, CallingThreadsStackNamesCallerWithFileAndLine)
{
  KC_StackWalker locWalker;
  static char locText[KC_StackWalker::OUTPUT_SIZE];
  ASSERT_TRUE(ZavWalkTestCaptureHere(locWalker, locText));
  const std::string locStack = locText;
  const size_t locFirstLineEnd = locStack.find('\n');
  ASSERT_NE(locFirstLineEnd, std::string::npos) << locStack;
  // The walk starts at the caller of CaptureCallStack.
  const std::string locFirst = locStack.substr(0, locFirstLineEnd);
  EXPECT_NE(locFirst.find("kc_stackwalker_test.cpp ("), std::string::npos) << locStack;
  EXPECT_NE(locFirst.find("): ZavWalkTestCaptureHere(KC_StackWalker&, char*)"), std::string::npos) << locStack;
  EXPECT_NE(locStack.find("CallingThreadsStackNamesCallerWithFileAndLine"), std::string::npos) << locStack;
  EXPECT_LT(locStack.size(), (size_t)KC_StackWalker::OUTPUT_SIZE);
}

TEST(KC_StackWalker, AnotherThreadsStackIsReadWhileItWaits)
{
  WaitingThread* locThread = new WaitingThread();
  ASSERT_TRUE(locThread->Start());
  // Both conditions are needed: the flag says that the thread is about to enter its wait loop, and
  // the id is what the walk is asked for.
  while (!ourWalkTestWaiting.load() || locThread->GetThreadId() == 0)
    KT_ThreadingTools::Sleep(1);
  KC_StackWalker locWalker;
  static char locText[KC_StackWalker::OUTPUT_SIZE];
  ASSERT_TRUE(locWalker.CaptureCallStack(locText, locThread->GetThreadId()));
  EXPECT_NE(std::string(locText).find("ZavWalkTestWaitOnThread()"), std::string::npos) << locText;
  EXPECT_NE(std::string(locText).find("KT_Thread::ThreadProc"), std::string::npos) << locText;
  // Must come before StopAndDelete: the wait loop in Run ends only when this flag is set and does
  // not look at a stop request.
  ourWalkTestStop.store(true);
  locThread->StopAndDelete();
  // A thread that is gone cannot be walked.
  EXPECT_FALSE(locWalker.CaptureCallStack(locText, 0x7FFFFFF0u));
  EXPECT_STREQ(locText, "");
}

TEST(KC_StackWalker, FrameLinesWithAndWithoutSourceInformation)
{
  static char locText[KC_StackWalker::OUTPUT_SIZE];
  static KC_StackWalker::Frame locFrame;
  // The name shown is the first one that is not empty, in the order full, name only, raw. Without
  // a file name the line starts with the address and module instead, and the line number 12 does
  // not appear.
  const struct
  {
    const char* myFull;
    const char* myNameOnly;
    const char* myName;
    const char* myFile;
    const char* myModule;
    const char* myLine;
  } locCases[] = {
    {"KF_File::Open(char const*, int)", "KF_File::Open", "_ZN7KF_File4OpenEPKci", "kf_file.cpp", "zaved",
     "kf_file.cpp (12): KF_File::Open(char const*, int)\n"},
    {"", "KF_File::Open", "x", "kf_file.cpp", "zaved", "kf_file.cpp (12): KF_File::Open\n"},
    {"", "", "_ZN7KF_File4OpenEPKci", "", "zaved", "0x1234 (zaved): (filename not available): _ZN7KF_File4OpenEPKci\n"},
    {"", "", "", "", "", "0x1234 ((module-name not available)): (filename not available): (function-name not available)\n"},
  };
  for (const auto& locCase : locCases)
  {
    memset(&locFrame, 0, sizeof(locFrame));
    locFrame.myAddress = 0x1234;
    locFrame.myLineNumber = 12;
    strcpy(locFrame.myFullyUndecoratedName, locCase.myFull);
    strcpy(locFrame.myUndecoratedName, locCase.myNameOnly);
    strcpy(locFrame.myName, locCase.myName);
    strcpy(locFrame.myLineFileName, locCase.myFile);
    strcpy(locFrame.myModuleName, locCase.myModule);
    // A walker formats into the buffer of its capture: this one replaces
    // the frames of a real capture by the one under test.
    class OneFrame : public KC_StackWalker
    {
    public:
      const Frame* myFrame = nullptr;
      bool myDone = false;

    protected:
      void FrameFound(const Frame&) override
      {
        // Passes on the known frame once and swallows the rest; otherwise the line under test
        // would be repeated for each frame of the real stack.
        if (!myDone)
          KC_StackWalker::FrameFound(*myFrame);
        myDone = true;
      }
    } locOne;
    locOne.myFrame = &locFrame;
    ASSERT_TRUE(locOne.CaptureCallStack(locText));
    EXPECT_STREQ(locText, locCase.myLine);
  }
}

TEST(KC_StackWalker, OutputStaysBelowItsBufferAndDropsWholeLines)
{
  FloodingWalker locWalker;
  // The 16 bytes beyond the size are filled with z, so a write past OUTPUT_SIZE shows up at the
  // first of them.
  static char locText[KC_StackWalker::OUTPUT_SIZE + 16];
  memset(locText, 'z', sizeof(locText));
  ASSERT_TRUE(locWalker.CaptureCallStack(locText));
  const size_t locLength = strlen(locText);
  EXPECT_LT(locLength, (size_t)KC_StackWalker::OUTPUT_SIZE);
  // A line of 301 characters is dropped as a whole when it does not fit, so fewer than 302
  // characters can stay unused.
  EXPECT_GT(locLength, (size_t)KC_StackWalker::OUTPUT_SIZE - 302);
  EXPECT_EQ(locText[locLength - 1], '\n');
  EXPECT_EQ(locText[KC_StackWalker::OUTPUT_SIZE], 'z');
}

TEST(KC_StackWalker, FrameArraysDescribeTheirCallers)
{
  KC_CallStackFrames locFrames;
  ZavWalkTestCaptureFrames(locFrames);
  ASSERT_GT(locFrames.GetCount(), 1);
  EXPECT_LE(locFrames.GetCount(), (int)KC_CallStackFrames::MAX_FRAMES);
  char locText[2048];
  KC_CallStackFrames::DescribeFrame(locText, sizeof(locText), locFrames, 0);
  // The innermost frame is the one that asked; its caller comes first.
  EXPECT_NE(std::string(locText).find("kc_stackwalker_test.cpp("), std::string::npos) << locText;
  EXPECT_NE(std::string(locText).find("): ZavWalkTestCaptureFrames(KC_CallStackFrames&)"), std::string::npos) << locText;
  // Indexes run from 0 to the count minus one, so the count itself is out of range and gives empty
  // text.
  KC_CallStackFrames::DescribeFrame(locText, sizeof(locText), locFrames, locFrames.GetCount());
  EXPECT_STREQ(locText, "");
}

TEST(KC_StackWalker, ProcessWalkerAndCallStackLog)
{
  EXPECT_EQ(KC_GetStackWalker(), nullptr);
  KC_CreateStackWalker();
  ASSERT_NE(KC_GetStackWalker(), nullptr);
  EXPECT_EQ(KC_GetStackWalker()->GetOptions(), 63);
  KC_DestroyStackWalker();
  EXPECT_EQ(KC_GetStackWalker(), nullptr);

  class Capture : public KC_DebugListener
  {
  public:
    void Print(const char* aText) override { myText += aText; }
    std::string myText;
  } locCapture;
  ASSERT_TRUE(KC_Debug::AddDebugListener(&locCapture));
  // The process walker is destroyed by now, so the log call has to work without it.
  EXPECT_TRUE(KC_LogCurrentCallStack());
  KC_Debug::RemoveDebugListener(&locCapture);
  EXPECT_NE(locCapture.myText.find("ProcessWalkerAndCallStackLog"), std::string::npos) << locCapture.myText;
}
