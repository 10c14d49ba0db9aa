/*
 * Makes a child process fail in a chosen way, then inspects from the parent what it left behind:
 * text logs, their CRASHLOG_ copies and the crash dump. locCrashInChild sets up the logs and the
 * handler and runs the failing function on a thread; EXPECT_EXIT checks how the process ended, and
 * locCheckCrashFiles reads the files afterwards. CrashFolder lets both processes agree on the
 * folder and has to outlive the checks. Other tests call the naming and text helpers directly, and
 * one runs a copy of this program to see whether packed symbols get extracted.
 */
#include "kc_crashhandler.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_systempaths.h"
#include "kt_thread.h"
#include "kt_threadingtools.h"
#include "os_crashdump.h"
#include "os_paths.h"
#include "os_process.h"
#include "os_signals.h"
#include "zav_testutil.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

// The functions that fail, at namespace level and never inlined, so that the
// call stacks of the reports must name them.
__attribute__((noinline)) void ZavCrashTestFailAssertion(int aValue)
{
  // The string literal is always true, so the outcome depends on aValue alone, but its text
  // becomes part of the reported expression that the test looks for.
  KC_ASSERT(aValue == 42 && "the answer");
  KT_ThreadingTools::Sleep(aValue);
}

// Division by zero yields infinity by default; it faults here because the calling thread has
// floating-point faults unmasked. The volatile values keep the compiler from working out the
// result itself.
__attribute__((noinline)) float ZavCrashTestDivideFloatByZero(float aValue)
{
  volatile float locZero = 0.0f;
  volatile float locResult = aValue / locZero;
  return locResult;
}

// The undefined-behaviour checks of the sanitizer build would stop these
// before the processor faults.
__attribute__((noinline, no_sanitize("undefined"))) int ZavCrashTestDivideIntegerByZero(int aValue)
{
  volatile int locZero = 0;
  volatile int locResult = aValue / locZero;
  return locResult;
}

__attribute__((noinline, no_sanitize("undefined"))) int ZavCrashTestReadNull(int anOffset)
{
  volatile int* locPointer = nullptr;
  // With offset 0 the faulting address is 0, as the expected report text says.
  return locPointer[anOffset];
}

__attribute__((noinline, no_sanitize("undefined"))) void ZavCrashTestWriteNull(int aValue)
{
  volatile int* locPointer = nullptr;
  // The mask picks element 0 for an even value and element 1 for an odd one. Both callers pass
  // even values (2 and 4), so the write goes to address 0.
  locPointer[aValue & 1] = aValue;
}

// Being volatile, it has to be read at every level, so the compiler cannot treat the recursion as
// endless and drop it.
volatile bool ourZavCrashTestStopRecursion = false;

__attribute__((noinline, no_sanitize("address"))) int ZavCrashTestRecurse(int aDepth)
{
  // The pad makes each level use up at least 256 bytes of stack. Reading it after the inner call
  // returns keeps the call from being turned into a loop, which would never overflow.
  volatile char locPad[256];
  locPad[0] = (char)aDepth;
  if (ourZavCrashTestStopRecursion)
    return 0;
  return ZavCrashTestRecurse(aDepth + 1) + locPad[0];
}

namespace
{
  // Tests whether the file can be opened for reading; a file without read permission counts as
  // missing.
  bool locFileExists(const std::string& aPath)
  {
    std::ifstream locFile(aPath);
    return locFile.good();
  }

  typedef void (*CrashFunction)();

  // A thread of the system's own kind (floating-point faults unmasked) that
  // runs one failing function.
  class CrashThread : public KT_Thread
  {
  public:
    explicit CrashThread(CrashFunction aFunction) : myFunction(aFunction) {}
    void Run() override { myFunction(); }

  private:
    CrashFunction myFunction;
  };

  // Runs in the child process: the program's start-up as far as the logs and
  // the crash handler go, then the failure on a thread of its own.
  [[noreturn]] void locCrashInChild(const std::string& aFolder, CrashFunction aFunction)
  {
    // Has to come before the system paths are initialised and asked for, so that the logs land in
    // the test's folder and not in the user's documents.
    setenv("XDG_DOCUMENTS_DIR", aFolder.c_str(), 1);
    KC_InstallCrashHandler();
    KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
    KC_StaticString<260> locDebugFolder = KC_SystemPaths::GetUserDocumentsPath("debug\\");
    // The parent looks for these exact file names, so they must stay in step with
    // locCheckCrashFiles.
    std::string locDebugFile = std::string(locDebugFolder.GetString()) + "zaved_TESTHOST_debug.txt";
    std::string locErrorFile = std::string(locDebugFolder.GetString()) + "zaved_TESTHOST_errors.txt";
    // The folders are made first because the log files are opened inside them. The exit codes 101
    // and 102 differ from every ending the tests accept, so a failed set-up cannot pass for a
    // crash.
    if (!OS_CreateFoldersForFile(locDebugFile.c_str()) ||
        !KC_Debug::Init(locDebugFile.c_str(), locErrorFile.c_str(), false, true, false, nullptr))
      _Exit(101);
    CrashThread* locThread = new CrashThread(aFunction);
    if (!locThread->Start())
      _Exit(102);
    // This thread just waits. The process has to end through the failing thread; if the handler
    // did not end it, the test would hang here.
    for (;;)
      KT_ThreadingTools::Sleep(100);
  }

  // The second fault strikes while the first is being handled, so the process may end by the exit
  // code or by either fault signal. The log contents decide that test, not the way of ending.
  bool locKilledOrFailed(int aStatus)
  {
    return testing::ExitedWithCode(3)(aStatus) || testing::KilledBySignal(SIGFPE)(aStatus) ||
           testing::KilledBySignal(SIGSEGV)(aStatus);
  }

  // The folder the child writes to: made by the parent and handed to the
  // child (which runs this test again from its start) through the
  // environment.
  class CrashFolder
  {
  public:
    CrashFolder()
    {
      if (const char* locGiven = getenv("ZAV_CRASH_TEST_FOLDER"))
        myPath = locGiven;
      else
      {
        // Reached in the parent alone; in the child the pointer stays empty, so the child neither
        // owns nor removes the folder.
        myTemp = std::make_unique<ZavTempDir>();
        myPath = myTemp->Path();
        setenv("ZAV_CRASH_TEST_FOLDER", myPath.c_str(), 1);
      }
    }
    ~CrashFolder()
    {
      // Without this the next test would take over the variable and use a folder that is already
      // gone. The child leaves the variable alone.
      if (myTemp)
        unsetenv("ZAV_CRASH_TEST_FOLDER");
    }
    const std::string& Path() const { return myPath; }
    std::string Logs() const { return myPath + "/Zavrona Tools/debug/"; }

  private:
    std::unique_ptr<ZavTempDir> myTemp;
    std::string myPath;
  };

  // Checks everything one crash must leave behind. The function name is searched for from the
  // failure text onwards, so an earlier mention in the log does not count. An ASSERT in here
  // leaves just this helper; the calling test goes on.
  void locCheckCrashFiles(const CrashFolder& aFolder, const std::string& aFailure, const std::string& aFunction,
                          uint32_t aCode)
  {
    const std::string locErrors = ZavReadFile(aFolder.Logs() + "zaved_TESTHOST_errors.txt");
    const size_t locFailureAt = locErrors.find(aFailure);
    ASSERT_NE(locFailureAt, std::string::npos) << locErrors;
    const size_t locFunctionAt = locErrors.find(aFunction, locFailureAt);
    EXPECT_NE(locFunctionAt, std::string::npos) << "no call stack naming " << aFunction << ":\n" << locErrors;
    // Frames with line information read "file (line): function".
    EXPECT_NE(locErrors.find("kc_crashhandler_test.cpp (", locFailureAt), std::string::npos) << locErrors;
    EXPECT_NE(locErrors.find("BOOOOOOM!"), std::string::npos);
    // First and last occurrence at the same place means the report was written exactly once.
    EXPECT_EQ(locErrors.find("BOOOOOOM!"), locErrors.rfind("BOOOOOOM!"));
    EXPECT_NE(locErrors.find("Minidump: " + aFolder.Logs() + "crashdump.dmp"), std::string::npos) << locErrors;

    // The copy is taken after the report; the thread list follows it.
    const std::string locCopy = ZavReadFile(aFolder.Logs() + "CRASHLOG_zaved_TESTHOST_debug.txt");
    EXPECT_NE(locCopy.find("BOOOOOOM!"), std::string::npos);
    // The log kept growing after it was copied, so the copy must equal the beginning of the log,
    // not all of it.
    EXPECT_EQ(ZavReadFile(aFolder.Logs() + "zaved_TESTHOST_debug.txt").compare(0, locCopy.size(), locCopy), 0);
    EXPECT_TRUE(locFileExists(aFolder.Logs() + "CRASHLOG_zaved_TESTHOST_errors.txt"));
    const std::string locDebug = ZavReadFile(aFolder.Logs() + "zaved_TESTHOST_debug.txt");
    EXPECT_NE(locDebug.find("] Unhandled exception!\n"), std::string::npos);

    OS_CrashDumpContents locDump;
    std::string locProblem;
    ASSERT_TRUE(OS_ReadCrashDump((aFolder.Logs() + "crashdump.dmp").c_str(), locDump, locProblem)) << locProblem;
    EXPECT_EQ(locDump.myCode, aCode);
    // The failing thread's id must belong to a listed thread that is also marked as failing;
    // either one alone is not enough.
    bool locFailingListed = false;
    for (const OS_CrashDumpThread& locThread : locDump.myThreads)
      if (locThread.myId == locDump.myFailingThreadId && locThread.myIsFailing)
        locFailingListed = true;
    EXPECT_TRUE(locFailingListed);
    // At least the sleeping main thread and the thread that failed.
    EXPECT_GE(locDump.myThreads.size(), 2u);
    // Registers of any other thread would be useless for finding the fault.
    EXPECT_EQ(locDump.myRegistersThreadId, locDump.myFailingThreadId);
    bool locHasInstructionPointer = false;
    // rip is the x86-64 name of the instruction pointer, so this check holds on that processor
    // alone.
    for (const OS_CrashDumpRegister& locRegister : locDump.myRegisters)
      if (locRegister.myName == "rip" && locRegister.myValue != 0)
        locHasInstructionPointer = true;
    EXPECT_TRUE(locHasInstructionPointer);
    EXPECT_FALSE(locDump.myStack.empty());
    // The memory map must name the test program, as addresses can be matched to a module only
    // through such entries.
    EXPECT_NE(locDump.myMemoryMap.find(ZAV_TEST_PROGRAM), std::string::npos);
  }

  void locAssertOnThread() { ZavCrashTestFailAssertion(7); }
  void locDivideFloatOnThread() { ZavCrashTestDivideFloatByZero(1.0f); }
  void locDivideIntegerOnThread() { ZavCrashTestDivideIntegerByZero(5); }
  void locReadNullOnThread() { ZavCrashTestReadNull(0); }
  void locWriteNullOnThread() { ZavCrashTestWriteNull(2); }

  void locOverflowOnThread()
  {
    // A thread of its own needs its own stack for the handler to run on.
    OS_PrepareThreadCrashStack();
    ZavCrashTestRecurse(0);
  }

  void locFaultAgain()
  {
    // Runs inside the crash handler, after its report.
    ZavCrashTestWriteNull(4);
  }

  void locFailTwiceOnThread()
  {
    // The callback has to be in place before the first fault. The null read then starts the
    // report, and the callback adds a null write from inside the handler.
    KC_SetCrashCallback(&locFaultAgain);
    ZavCrashTestReadNull(0);
  }
}

TEST(KC_CrashHandlerDeathTest, FailedAssertionOnAThreadWritesReportCopiesAndDump)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CrashFolder locFolder;
  // A failed assertion ends the process with exit code 3, not with a signal. The last argument is
  // a pattern that the child's error output must contain.
  EXPECT_EXIT(locCrashInChild(locFolder.Path(), &locAssertOnThread), testing::ExitedWithCode(3), "BOOOOOOM!");
  const std::string locErrors = ZavReadFile(locFolder.Logs() + "zaved_TESTHOST_errors.txt");
  // The assertion itself, then its call stack as an error of its own.
  EXPECT_NE(locErrors.find("kc_crashhandler_test.cpp("), std::string::npos) << locErrors;
  locCheckCrashFiles(locFolder, "Assert failed (aValue == 42 && \"the answer\")", "ZavCrashTestFailAssertion",
                     OS_EXCEPTION_BREAKPOINT);
  EXPECT_NE(locErrors.find("Breakpoint at 0x"), std::string::npos);
  const std::string locXml = locFolder.Logs() + "zaved_TESTHOST_errors.xml";
  // The failed expression contains && and quotes, which must be escaped for the XML to be
  // well-formed. xmllint returns 0 only if it can parse the file, and it must be installed for
  // this test.
  EXPECT_EQ(std::system(("xmllint --noout '" + locXml + "'").c_str()), 0);
}

namespace
{
  // One kind of processor fault: how to cause it, the signal that must end the process, and the
  // text, function name and code that must be reported.
  struct FaultCase
  {
    const char* myName;
    CrashFunction myFunction;
    int mySignal;
    // Stops at "0x" where an instruction address follows, because that address changes from build
    // to build.
    const char* myFailure;
    const char* myFunctionName;
    uint32_t myCode;
  };

  const FaultCase locFaultCases[] = {
    {"FloatDivide", &locDivideFloatOnThread, SIGFPE, "FPU divide by zero at 0x", "ZavCrashTestDivideFloatByZero",
     OS_EXCEPTION_FLT_DIVIDE_BY_ZERO},
    {"IntegerDivide", &locDivideIntegerOnThread, SIGFPE, "Integer divide by zero at 0x",
     "ZavCrashTestDivideIntegerByZero", OS_EXCEPTION_INT_DIVIDE_BY_ZERO},
    {"ReadNull", &locReadNullOnThread, SIGSEGV, "Access violation reading from 0x00000000 at 0x", "ZavCrashTestReadNull",
     OS_EXCEPTION_ACCESS_VIOLATION},
    {"WriteNull", &locWriteNullOnThread, SIGSEGV, "Access violation writing to 0x00000000 at 0x",
     "ZavCrashTestWriteNull", OS_EXCEPTION_ACCESS_VIOLATION},
    {"StackOverflow", &locOverflowOnThread, SIGSEGV, "Stack overflow at 0x", "ZavCrashTestRecurse",
     OS_EXCEPTION_STACK_OVERFLOW},
  };

  // GoogleTest finds this by argument type and prints the case name in messages; without it the
  // struct would be shown as raw bytes.
  void PrintTo(const FaultCase& aCase, std::ostream* anOut)
  {
    *anOut << aCase.myName;
  }

  class KC_CrashHandlerFaultDeathTest : public testing::TestWithParam<FaultCase>
  {
  };
}

TEST_P(KC_CrashHandlerFaultDeathTest, FaultOnAThreadIsNamedAndReported)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FaultCase& locCase = GetParam();
  CrashFolder locFolder;
  // Unlike a failed assertion, a processor fault must still kill the process with its own signal
  // after the report, so that the parent sees the true cause.
  EXPECT_EXIT(locCrashInChild(locFolder.Path(), locCase.myFunction), testing::KilledBySignal(locCase.mySignal),
              "BOOOOOOM!");
  locCheckCrashFiles(locFolder, locCase.myFailure, locCase.myFunctionName, locCase.myCode);
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, KC_CrashHandlerFaultDeathTest, testing::ValuesIn(locFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& anInfo) { return std::string(anInfo.param.myName); });

TEST(KC_CrashHandlerDeathTest, FaultInsideTheHandlerDoesNotEnterItAgain)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CrashFolder locFolder;
  EXPECT_EXIT(locCrashInChild(locFolder.Path(), &locFailTwiceOnThread), locKilledOrFailed, "BOOOOOOM!");
  const std::string locErrors = ZavReadFile(locFolder.Logs() + "zaved_TESTHOST_errors.txt");
  EXPECT_NE(locErrors.find("Access violation reading from"), std::string::npos) << locErrors;
  // The second fault is a write. Its text, or a second BOOOOOOM!, would show that the handler had
  // been entered again.
  EXPECT_EQ(locErrors.find("writing to"), std::string::npos) << locErrors;
  EXPECT_EQ(locErrors.find("BOOOOOOM!"), locErrors.rfind("BOOOOOOM!"));
}

TEST(KC_CrashHandler, ExceptionNamesFollowTheReportTable)
{
  // Access kind and address matter for access violations alone. Addresses are padded to eight hex
  // digits and longer ones are kept whole: 0x1234 becomes 0x00001234. Codes without a name of
  // their own are printed in hex, as in the last two rows.
  const struct
  {
    uint32_t myCode;
    int myAccess;
    uint64_t myFaultAddress;
    const char* myName;
  } locCases[] = {
    {OS_EXCEPTION_ACCESS_VIOLATION, OS_ACCESS_READ, 0, "Access violation reading from 0x00000000"},
    {OS_EXCEPTION_ACCESS_VIOLATION, OS_ACCESS_WRITE, 0x1234, "Access violation writing to 0x00001234"},
    {OS_EXCEPTION_ACCESS_VIOLATION, OS_ACCESS_UNKNOWN, 0x7fff12345678ull, "Access violation UNKNOWN(!) access to 0x7fff12345678"},
    {OS_EXCEPTION_GUARD_PAGE, 0, 0, "Guard page"},
    {OS_EXCEPTION_MISALIGNMENT, 0, 0, "Misalignment"},
    {OS_EXCEPTION_BREAKPOINT, 0, 0, "Breakpoint"},
    {OS_EXCEPTION_SINGLE_STEP, 0, 0, "Single step"},
    {OS_EXCEPTION_IN_PAGE_ERROR, 0, 0, "In page error"},
    {OS_EXCEPTION_ILLEGAL_INSTRUCTION, 0, 0, "Illegal instruction"},
    {OS_EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 0, 0, "Array bounds exceeded"},
    {OS_EXCEPTION_FLT_DENORMAL_OPERAND, 0, 0, "FPU denormal operand"},
    {OS_EXCEPTION_FLT_DIVIDE_BY_ZERO, 0, 0, "FPU divide by zero"},
    {OS_EXCEPTION_FLT_INEXACT_RESULT, 0, 0, "FPU inexact result"},
    {OS_EXCEPTION_FLT_INVALID_OPERATION, 0, 0, "FPU invalid operation"},
    {OS_EXCEPTION_FLT_OVERFLOW, 0, 0, "FPU overflow"},
    {OS_EXCEPTION_FLT_STACK_CHECK, 0, 0, "FPU stack check"},
    {OS_EXCEPTION_FLT_UNDERFLOW, 0, 0, "FPU underflow"},
    {OS_EXCEPTION_INT_DIVIDE_BY_ZERO, 0, 0, "Integer divide by zero"},
    {OS_EXCEPTION_INT_OVERFLOW, 0, 0, "Integer overflow"},
    {OS_EXCEPTION_PRIV_INSTRUCTION, 0, 0, "Priv instruction"},
    {OS_EXCEPTION_STACK_OVERFLOW, 0, 0, "Stack overflow"},
    {OS_EXCEPTION_CTRL_C, 0, 0, "Ctrl+C"},
    {OS_EXCEPTION_FATAL_APP_EXIT, 0, 0, "Unknown exception 40000015"},
    {0xE0000007u, 0, 0, "Unknown exception e0000007"},
  };
  for (const auto& locCase : locCases)
  {
    // Cleared first, so that the fields not set below are zero and not leftovers.
    OS_CrashInfo locInfo = {};
    locInfo.myCode = locCase.myCode;
    locInfo.myAccess = locCase.myAccess;
    locInfo.myFaultAddress = locCase.myFaultAddress;
    char locName[128];
    KC_GetExceptionName(locName, sizeof(locName), locInfo);
    EXPECT_STREQ(locName, locCase.myName);
  }
}

TEST(KC_CrashHandler, CrashLogCopiesLieBesideTheirLogs)
{
  // Only the file name gets the prefix, and backslashes become slashes: C:\logs\a.txt gives
  // C:/logs/CRASHLOG_a.txt. A name without a folder is simply prefixed.
  const struct
  {
    const char* myLog;
    const char* myCopy;
  } locCases[] = {
    {"/home/u/Documents/Zavrona Tools/debug\\zaved_PC_debug.txt",
     "/home/u/Documents/Zavrona Tools/debug/CRASHLOG_zaved_PC_debug.txt"},
    {"debug/zaved_PC_debug.txt", "debug/CRASHLOG_zaved_PC_debug.txt"},
    {"C:\\logs\\a.txt", "C:/logs/CRASHLOG_a.txt"},
    {"plain.txt", "CRASHLOG_plain.txt"},
  };
  for (const auto& locCase : locCases)
  {
    char locCopy[512];
    KC_GetCrashLogName(locCopy, sizeof(locCopy), locCase.myLog);
    EXPECT_STREQ(locCopy, locCase.myCopy);
  }
}

TEST(KC_CrashHandler, MemoryStatusAndDumpName)
{
  char locText[256];
  KC_GetMemoryStatusText(locText, sizeof(locText));
  int locValues[4] = {-1, -1, -1, -1};
  // sscanf returns how many numbers it read, so 4 means that the text matched up to the last
  // number.
  ASSERT_EQ(sscanf(locText, "Virtual mem: %d/%d MB, Physical mem: %d/%d MB", &locValues[0], &locValues[1],
                   &locValues[2], &locValues[3]),
            4)
    << locText;
  EXPECT_GT(locValues[1], 0);
  // The first number of each pair may not exceed the second.
  EXPECT_LE(locValues[0], locValues[1]);
  EXPECT_GT(locValues[3], 0);
  EXPECT_LE(locValues[2], locValues[3]);
  // The text closes with an empty line, which sscanf would not notice if it were missing.
  EXPECT_EQ(std::string(locText).substr(strlen(locText) - 2), "\n\n");

  ZavTempDir locDir;
  setenv("XDG_DOCUMENTS_DIR", locDir.Path().c_str(), 1);
  KC_SystemPaths::Init("ZavEd", "Zavrona Tools");
  char locName[512];
  KC_GetCrashDumpName(locName, sizeof(locName));
  EXPECT_EQ(std::string(locName), locDir.Path() + "/Zavrona Tools/debug/crashdump.dmp");
  // Nothing in this test makes the debug folder itself, so it must exist as a result of the calls
  // above. The shell test decides if a folder cannot be opened as a stream.
  EXPECT_TRUE(std::ifstream(locDir.Path() + "/Zavrona Tools/debug/.").good() ||
              std::system(("test -d '" + locDir.Path() + "/Zavrona Tools/debug'").c_str()) == 0);
}

TEST(KC_CrashHandler, InstallingExtractsPackedSymbolsUnlessToldNotTo)
{
  // The copy started below runs this same test. The variable sends it down this short branch;
  // otherwise it would make and start further copies of itself.
  if (getenv("ZAV_EXTRACT_TEST_CHILD"))
  {
    // The copy of this program, started below.
    KC_InstallCrashHandler();
    EXPECT_TRUE(OS_AreCrashSignalsInstalled());
    KC_UninstallCrashHandler();
    return;
  }
  ZavTempDir locDir;
  const std::string locProgram = locDir.File("zaved.exe");
  const std::string locSymbols = locDir.File("zaved.pdb");
  // A copy of this program with symbols packed by Python's zlib behind it.
  const std::string locMake =
    "/usr/bin/python3 -c \"import zlib,struct,sys,shutil; shutil.copyfile(sys.argv[1], sys.argv[2]); "
    "d=b'symbols of the program '*100; p=zlib.compress(d,9); "
    "open(sys.argv[2],'ab').write(p+struct.pack('<II',len(p),len(d))+b'fbdp')\" '" +
    OS_GetExecutablePath() + "' '" + locProgram + "' && chmod +x '" + locProgram + "'";
  // Behind the program lie the compressed data, two little-endian 32-bit lengths (packed, then
  // unpacked) and the tag fbdp, 12 bytes after the data. The unpacked text is 23 * 100 = 2300
  // bytes. copyfile does not copy permissions, so the copy needs chmod before it can run.
  ASSERT_EQ(std::system(locMake.c_str()), 0);
  const struct
  {
    const char* mySwitch;
    // Either switch must stop the extraction, and the mixed spellings show that case does not
    // matter.
    bool myExtracted;
  } locCases[] = {{"", true}, {"-NoPdbWrite", false}, {"-FASTLOAD", false}, {"-nopdbwrite", false}};
  for (const auto& locCase : locCases)
  {
    // The first case leaves the symbols file behind, which would make the later ones look as if
    // they had extracted it too.
    std::remove(locSymbols.c_str());
    const std::string locRun = "ZAV_EXTRACT_TEST_CHILD=1 '" + locProgram +
                               "' --gtest_filter=KC_CrashHandler.InstallingExtractsPackedSymbolsUnlessToldNotTo " +
                               locCase.mySwitch + " > /dev/null 2>&1";
    // The child's exit status is 0 only if its own expectations held, so a failure in the branch
    // above surfaces here.
    ASSERT_EQ(std::system(locRun.c_str()), 0) << locCase.mySwitch;
    EXPECT_EQ(locFileExists(locSymbols), locCase.myExtracted) << locCase.mySwitch;
    if (locCase.myExtracted)
    {
      std::string locExpected;
      for (int i = 0; i < 100; ++i)
        locExpected += "symbols of the program ";
      EXPECT_EQ(ZavReadFile(locSymbols), locExpected);
    }
  }
}
