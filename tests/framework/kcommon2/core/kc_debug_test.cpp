/*
 * Drives the process-wide KC_Debug hub through its macros and static calls and checks what arrives
 * at listeners, in text logs, in the XML log and in the statistics and file-open logs. Listener
 * tests register captures that store each printed line; file tests write into a temporary folder
 * and read the result back, with xmllint judging the XML. Hub and command line are shared by the
 * whole process, so the fixture takes both down after each test. Tests that start the hub more
 * than once shut it down in between.
 */
#include "kc_debug.h"

#include "kc_commandline.h"
#include "kc_debuglistener.h"
#include "zav_testutil.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
  // Stores what the hub prints so that a test can compare it later. Reports may come from several
  // threads, so the lines are kept under a mutex, while the count is atomic and can be polled
  // without the lock.
  class CaptureListener : public KC_DebugListener
  {
  public:
    void Print(const char* aText) override
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      myLines.push_back(aText);
      // Raised after the line is stored, so a test that sees a count of n finds at least n lines.
      ++myPrintCount;
    }
    // Returns a copy made under the lock; a reference would let the test read the vector while
    // another thread appends to it.
    std::vector<std::string> Lines()
    {
      std::lock_guard<std::mutex> locLock(myMutex);
      return myLines;
    }
    std::atomic<int> myPrintCount{0};

  private:
    std::mutex myMutex;
    std::vector<std::string> myLines;
  };

  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
  // empty string.
  std::string locReadFile(const std::string& aPath)
  {
    std::ifstream locFile(aPath, std::ios::binary);
    std::stringstream locText;
    locText << locFile.rdbuf();
    return locText.str();
  }

  bool locFileExists(const std::string& aPath)
  {
    std::ifstream locFile(aPath);
    return locFile.good();
  }

  // xmllint, an independent XML parser, must accept the file as well-formed.
  bool locXmlWellFormed(const std::string& aPath)
  {
    // The path stands in single quotes for the shell, so it must not contain one itself.
    std::string locCommand = "xmllint --noout '" + aPath + "' 2>/dev/null";
    return std::system(locCommand.c_str()) == 0;
  }

  // Evaluates the expression with xmllint, whose output goes through a file next to the input,
  // "e.xml.xpath" for "e.xml". The expression is put in single quotes too, so string literals
  // inside it would need double quotes. A failed run returns a marker text that matches no
  // expected value.
  std::string locXPath(const std::string& aPath, const std::string& anExpression)
  {
    std::string locOutput = aPath + ".xpath";
    std::string locCommand = "xmllint --xpath '" + anExpression + "' '" + aPath + "' > '" + locOutput + "' 2>/dev/null";
    if (std::system(locCommand.c_str()) != 0)
      return "<xmllint failed>";
    std::string locResult = locReadFile(locOutput);
    // Drops at most one line break from the end, so a value ending in "\n\t" keeps both
    // characters.
    if (!locResult.empty() && locResult.back() == '\n')
      locResult.pop_back();
    return locResult;
  }

  // The hub is process-wide: every test leaves it shut down, its own
  // listeners removed first (shutdown deletes whatever is still registered).
  class KC_DebugTest : public testing::Test
  {
  protected:
    void TearDown() override
    {
      // The captures are members of the fixture and not allocated on their own, so they must be
      // out of the hub before Shutdown deletes what is left there.
      RemoveCaptures();
      KC_Debug::Shutdown();
      KC_CommandLine::Destroy();
    }

    // Can be called before or after KC_Debug::Init: listeners registered earlier stay registered
    // through it.
    void AddCaptures()
    {
      myCompact.SetCompact(true);
      ASSERT_TRUE(KC_Debug::AddDebugListener(&myDebug));
      ASSERT_TRUE(KC_Debug::AddErrorListener(&myError));
      ASSERT_TRUE(KC_Debug::AddErrorListener(&myCompact));
      myCapturesAdded = true;
    }

    // May run twice in one test, once from the test body and once from TearDown; the flag turns
    // the second call into a no-op.
    void RemoveCaptures()
    {
      if (!myCapturesAdded)
        return;
      myCapturesAdded = false;
      EXPECT_TRUE(KC_Debug::RemoveDebugListener(&myDebug));
      EXPECT_TRUE(KC_Debug::RemoveErrorListener(&myError));
      EXPECT_TRUE(KC_Debug::RemoveErrorListener(&myCompact));
    }

    bool myCapturesAdded = false;

    // myDebug receives the debug lines. myError receives each error as a framed block of several
    // lines, and myCompact receives the same error as its bare message.
    CaptureListener myDebug;
    CaptureListener myError;
    CaptureListener myCompact;
    ZavTempDir myDir;
  };

  // The function's name is part of the expected output: the call with "value" must give a line
  // ending in "ReportFromHere(): value 5".
  __attribute__((noinline)) void ReportFromHere(const char* aText)
  {
    KC_DEBUG("%s %d", aText, 5);
  }

  // A static member function, to show that the class name is left out: the error line names
  // Fail(), not Reporter::Fail().
  struct Reporter
  {
    __attribute__((noinline)) static void Fail(const char* aText) { KC_ERROR("%s", aText); }
  };
}

TEST_F(KC_DebugTest, DebugLineCarriesLowerCasedFileLineAndFunction)
{
  AddCaptures();
  ReportFromHere("value");
  // Calling the tracer directly lets the test choose file, function and line. Both kinds of slash
  // end a folder name, the file name is lower-cased and only the part after the last "::" is kept,
  // which gives "kr_render.cpp(77): Init(): plain". An empty function name drops that part, and a
  // null format ends the line after "Fn()".
  KC_Debug::InternalPosTracer(0, "Some/Folder\\KR_Render.CPP", "KR_Render::Init", 77)("plain");
  KC_Debug::InternalPosTracer(0, "a.cpp", "", 3)("no function");
  KC_Debug::InternalPosTracer(0, "x/a.cpp", "Ns::Cls::Fn", 9)(nullptr);
  std::vector<std::string> locLines = myDebug.Lines();
  ASSERT_EQ(locLines.size(), 4u);
  // The line number is not compared, since it moves whenever this file is edited.
  EXPECT_EQ(locLines[0].find("kc_debug_test.cpp("), 0u) << locLines[0];
  EXPECT_NE(locLines[0].find("): ReportFromHere(): value 5"), std::string::npos) << locLines[0];
  EXPECT_EQ(locLines[1], "kr_render.cpp(77): Init(): plain");
  EXPECT_EQ(locLines[2], "a.cpp(3): no function");
  EXPECT_EQ(locLines[3], "a.cpp(9): Fn()");
  EXPECT_TRUE(myError.Lines().empty());
}

TEST_F(KC_DebugTest, ErrorReachesCompactListenerAloneAndOthersFramed)
{
  AddCaptures();
  KC_Debug::SetLastOpenedZekFile("ui/default_settings.zek");
  Reporter::Fail("TECHTEAM: broken");  // before Init: context is not kept
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  // Set again because the call made before Init left nothing behind; the first error's block shows
  // an empty name after "Last opened Zek File: ".
  KC_Debug::SetLastOpenedZekFile("ui/default_settings.zek");
  KC_Debug::FileOpened("maps/a/a.velm", 10, false, 1);
  KC_Debug::ZekMemberAccessed("myErrors.ErrorHeader");
  Reporter::Fail("TECHTEAM: broken");

  std::vector<std::string> locCompact = myCompact.Lines();
  ASSERT_EQ(locCompact.size(), 2u);
  EXPECT_EQ(locCompact[1], "TECHTEAM: broken");

  std::vector<std::string> locFramed = myError.Lines();
  // Each error gives seven lines here, so two errors give 14 and the second block starts at index
  // 7.
  ASSERT_EQ(locFramed.size(), 14u);
  const std::vector<std::string> locSecond(locFramed.begin() + 7, locFramed.end());
  EXPECT_EQ(locSecond[0], "***************  ERROR START *************");
  EXPECT_EQ(locSecond[1].find("kc_debug_test.cpp("), 0u);
  EXPECT_NE(locSecond[1].find("): Fail(): Error TECHTEAM: broken"), std::string::npos) << locSecond[1];
  EXPECT_EQ(locSecond[2], "Last opened Zek File: ui/default_settings.zek");
  EXPECT_EQ(locSecond[3], "Last opened file: maps/a/a.velm");
  EXPECT_EQ(locSecond[4], "\tRecently accessed Zek members:");
  // One member accessed: three empty slots come first, oldest first.
  EXPECT_EQ(locSecond[5], "\t, , , myErrors.ErrorHeader, ");
  EXPECT_EQ(locSecond[6], "***************  ERROR END ***************\n");
  EXPECT_EQ(locFramed[2], "Last opened Zek File: ");
  EXPECT_TRUE(myDebug.Lines().empty());
}

TEST_F(KC_DebugTest, MemberRingKeepsTheLastFourOldestFirstAndWrapsLongLines)
{
  AddCaptures();
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  const std::string locLong(110, 'm');
  // Five paths go into four slots, so "fifth" overwrites "first" and the oldest one left is
  // "second".
  const char* const locPaths[] = {"first", "second", "third", locLong.c_str(), "fifth"};
  for (const char* locPath : locPaths)
    KC_Debug::ZekMemberAccessed(locPath);
  KC_Debug::ErrorMessage("x");
  std::vector<std::string> locLines = myError.Lines();
  // One line more than the usual seven, because the member list is split. The tab, "second, " and
  // "third, " take 16 characters; the 110 letters with their comma and space bring the line to
  // 128, past the limit of 120.
  ASSERT_EQ(locLines.size(), 8u);
  // "\tsecond, third, mmm..., " passes 120 characters and is printed, then
  // the line starts again.
  EXPECT_EQ(locLines[5], "\tsecond, third, " + locLong + ", ");
  EXPECT_EQ(locLines[6], "\tfifth, ");
}

TEST_F(KC_DebugTest, ArtTeamCinematicsErrorsAreRetagged)
{
  AddCaptures();
  // The tag changes only when the message starts with ARTTEAM and also mentions cutscenes or
  // cinematics. No colon is needed after the tag, "Cinematics" and "cinematics" both count, and a
  // tag further inside the text is left alone.
  const struct
  {
    const char* myMessage;
    const char* myReported;
  } locCases[] = {
    {"ARTTEAM: missing cutscenes/intro.bik", "CINTEAM: missing cutscenes/intro.bik"},
    {"ARTTEAM: Cinematics camera lost", "CINTEAM: Cinematics camera lost"},
    {"ARTTEAM: bad texture", "ARTTEAM: bad texture"},
    {"See ARTTEAM: cutscenes", "See ARTTEAM: cutscenes"},
    {"ARTTEAMcinematics", "CINTEAMcinematics"},
  };
  for (const auto& locCase : locCases)
    KC_ERROR("%s", locCase.myMessage);
  // The compact listener gets the message without file, line or frame, so whole strings can be
  // compared.
  std::vector<std::string> locLines = myCompact.Lines();
  ASSERT_EQ(locLines.size(), sizeof(locCases) / sizeof(locCases[0]));
  for (size_t i = 0; i < locLines.size(); ++i)
    EXPECT_EQ(locLines[i], locCases[i].myReported);
}

TEST_F(KC_DebugTest, ShhhSilencesErrorsForListenersAndXmlLog)
{
  ASSERT_TRUE(KC_CommandLine::Create("zaved.exe -shhh"));
  // An error file is given so that an XML log exists as well; the switch has to keep errors out of
  // that log and not just away from listeners.
  ASSERT_TRUE(KC_Debug::Init(nullptr, myDir.File("errors.txt").c_str(), false, false, false, nullptr));
  AddCaptures();
  KC_ERROR("should stay silent");
  KC_DEBUG("debug lines still pass");
  EXPECT_TRUE(myError.Lines().empty());
  EXPECT_TRUE(myCompact.Lines().empty());
  EXPECT_EQ(myDebug.Lines().size(), 1u);
  KC_Debug::FlushAll();
  EXPECT_EQ(locReadFile(myDir.File("errors.xml")).find("<error"), std::string::npos);
}

TEST_F(KC_DebugTest, NoDebugSpamDropsExtraLinesOnlyWhenKnownAtInit)
{
  AddCaptures();
  // The switch is on the command line before Init runs, so the extra line is dropped while the
  // ordinary one passes.
  ASSERT_TRUE(KC_CommandLine::Create("zaved -nodebugspam"));
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  KC_DEBUG_EXTRA("dropped");
  KC_DEBUG("kept");
  EXPECT_EQ(myDebug.Lines().size(), 1u);

  // Takes hub and command line down completely, so that the second half can create them in the
  // opposite order.
  RemoveCaptures();
  KC_Debug::Shutdown();
  KC_CommandLine::Destroy();

  // The editor's order: the command line is created after the debug system.
  CaptureListener locLater;
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(KC_Debug::AddDebugListener(&locLater));
  ASSERT_TRUE(KC_CommandLine::Create("zaved -nodebugspam"));
  KC_DEBUG_EXTRA("passes");
  EXPECT_EQ(locLater.Lines().size(), 1u);
  // A local listener must be removed before it goes out of scope, because TearDown's Shutdown
  // would otherwise delete an object on the stack.
  KC_Debug::RemoveDebugListener(&locLater);
}

TEST_F(KC_DebugTest, ListenerEntriesAreReusedAndTheTableHoldsThirtyTwo)
{
  // Index 0 serves the reuse check, 1 to 32 fill the table and 33 is the one too many.
  CaptureListener locListeners[KC_Debug::MAXLISTENERS + 2];
  ASSERT_TRUE(KC_Debug::AddDebugListener(&locListeners[0]));
  // Adding the same listener again succeeds but takes no second entry, so the next line is printed
  // once and a single removal is enough.
  ASSERT_TRUE(KC_Debug::AddDebugListener(&locListeners[0]));
  KC_DEBUG("once");
  EXPECT_EQ(locListeners[0].myPrintCount.load(), 1);

  EXPECT_TRUE(KC_Debug::RemoveDebugListener(&locListeners[0]));
  KC_DEBUG("nobody");
  EXPECT_EQ(locListeners[0].myPrintCount.load(), 1);
  // The first of these takes the emptied entry: 32 distinct listeners fit.
  for (int i = 1; i <= KC_Debug::MAXLISTENERS; ++i)
    ASSERT_TRUE(KC_Debug::AddDebugListener(&locListeners[i]));
  {
    // Catches the asserts that the refused calls raise, so that the test can count them. The block
    // limits this to the calls that are meant to fail.
    ZavAssertCatcher locCatcher;
    EXPECT_FALSE(KC_Debug::AddDebugListener(&locListeners[KC_Debug::MAXLISTENERS + 1]));
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "newIndex < MAXLISTENERS");
    // Removing a listener that was never added returns false and raises an assert of its own, the
    // second one.
    EXPECT_FALSE(KC_Debug::RemoveDebugListener(&locListeners[KC_Debug::MAXLISTENERS + 1]));
    EXPECT_EQ(locCatcher.Count(), 2);
    EXPECT_FALSE(KC_Debug::AddDebugListener(nullptr));
  }
  KC_DEBUG("all");
  for (int i = 1; i <= KC_Debug::MAXLISTENERS; ++i)
  {
    // Exactly one, because these listeners were registered after "once" and "nobody" had been
    // printed.
    EXPECT_EQ(locListeners[i].myPrintCount.load(), 1) << i;
    KC_Debug::RemoveDebugListener(&locListeners[i]);
  }
}

// Four threads report without pause while the main thread adds and removes a listener 200 times.
// Once RemoveDebugListener has returned, no thread may still call the listener, since it is
// destroyed at the end of the round.
TEST_F(KC_DebugTest, RemovedListenerIsNeverCalledWhileOthersReport)
{
  std::atomic<bool> locStop{false};
  std::vector<std::thread> locReporters;
  for (int i = 0; i < 4; ++i)
    locReporters.emplace_back([&locStop] {
      while (!locStop.load())
        KC_DEBUG("busy");
    });
  for (int locRound = 0; locRound < 200; ++locRound)
  {
    CaptureListener locListener;
    ASSERT_TRUE(KC_Debug::AddDebugListener(&locListener));
    // Waits for the first call, so that the removal happens while reports are really reaching this
    // listener.
    while (locListener.myPrintCount.load() == 0)
      std::this_thread::yield();
    ASSERT_TRUE(KC_Debug::RemoveDebugListener(&locListener));
    const int locAfterRemove = locListener.myPrintCount.load();
    // Gives the reporting threads time to make a late call, which would raise the count.
    for (int i = 0; i < 50; ++i)
      std::this_thread::yield();
    ASSERT_EQ(locListener.myPrintCount.load(), locAfterRemove);
  }
  // The threads use locStop by reference and call into the hub, so they must be joined before this
  // function returns and TearDown shuts the hub down.
  locStop.store(true);
  for (std::thread& locThread : locReporters)
    locThread.join();
}

TEST_F(KC_DebugTest, LogFilesHaveHeaderStampedLinesAndCompactErrors)
{
  const std::string locDebugFile = myDir.File("zaved_HOST_debug.txt");
  const std::string locErrorFile = myDir.File("zaved_HOST_errors.txt");
  ASSERT_TRUE(KC_Debug::Init(locDebugFile.c_str(), locErrorFile.c_str(), false, false, false, nullptr));
  EXPECT_STREQ(KC_Debug::GetDebugFileName(), locDebugFile.c_str());
  KC_DEBUG("hello log");
  Reporter::Fail("TECHTEAM: bad data");
  // Flushed line by line: readable before any flush or shutdown.
  const std::string locDebugText = locReadFile(locDebugFile);
  const std::string locErrorText = locReadFile(locErrorFile);
  EXPECT_EQ(locDebugText.find("# Debugfile " + locDebugFile + "\n# Created at localtime "), 0u) << locDebugText;
  EXPECT_NE(locDebugText.find(" UTC)\n# Comment: \n["), std::string::npos);
  EXPECT_NE(locDebugText.find("] kc_debug_test.cpp("), std::string::npos);
  // The debug file also receives errors, as framed blocks. The error file gets just the compact
  // message and no debug lines.
  EXPECT_NE(locDebugText.find("ERROR START"), std::string::npos);
  EXPECT_NE(locErrorText.find("] TECHTEAM: bad data\n"), std::string::npos) << locErrorText;
  EXPECT_EQ(locErrorText.find("ERROR START"), std::string::npos);
  EXPECT_EQ(locErrorText.find("hello log"), std::string::npos);

  // "[Www Mmm dd hh:mm:ss.mmm] " in front of every line.
  size_t locStamp = locErrorText.find("\n[") + 1;
  ASSERT_LT(locStamp + 25, locErrorText.size());
  EXPECT_EQ(locErrorText[locStamp + 20], '.');
  EXPECT_EQ(locErrorText.substr(locStamp + 24, 2), "] ");
  EXPECT_STREQ(KC_Debug::GetXmlErrorLogFileName(), myDir.File("zaved_HOST_errors.xml").c_str());
}

TEST_F(KC_DebugTest, XmlLogIsNamedAfterTheErrorFile)
{
  // Only a lower-case ".txt" ending is replaced by ".xml"; with another ending or none, ".xml" is
  // appended to the whole name.
  const struct
  {
    const char* myErrorFile;
    const char* myXmlFile;
  } locCases[] = {
    {"errors.txt", "errors.xml"},
    {"errors.log", "errors.log.xml"},
    {"errors.TXT", "errors.TXT.xml"},
    {"errors", "errors.xml"},
  };
  for (const auto& locCase : locCases)
  {
    ASSERT_TRUE(KC_Debug::Init(nullptr, myDir.File(locCase.myErrorFile).c_str(), false, false, false, nullptr));
    EXPECT_STREQ(KC_Debug::GetXmlErrorLogFileName(), myDir.File(locCase.myXmlFile).c_str());
    EXPECT_TRUE(locFileExists(myDir.File(locCase.myXmlFile))) << locCase.myXmlFile;
    KC_Debug::Shutdown();
  }
}

TEST_F(KC_DebugTest, XmlLogStaysWellFormedAfterEveryError)
{
  const std::string locXml = myDir.File("e.xml");
  ASSERT_TRUE(KC_Debug::Init(nullptr, myDir.File("e.txt").c_str(), false, false, false, nullptr));
  // The log must already be complete before the first error, so its closing tags cannot wait for
  // Shutdown.
  ASSERT_TRUE(locXmlWellFormed(locXml)) << locReadFile(locXml);
  KC_Debug::SetLastOpenedZekFile("data/<units>&\"types\".zek");
  KC_Debug::ZekMemberAccessed("myList[3].<name>");
  // These texts hold markup characters, end tags for the log's own elements, control bytes, and
  // both broken and valid UTF-8. An unescaped "</error></e>" would close the document early.
  const char* const locMessages[] = {
    "TECHTEAM: value < 0 & \"quoted\" > limit",
    "Bad 'single' quotes & </error></e> inside",
    "control \x01\x02 bytes and broken UTF-8 \xC3\x28 and \xFF end",
    "valid UTF-8: \xC3\xA4\xC3\xB6 \xE2\x82\xAC",
    "]]> <!-- not a comment --> <?pi?> &amp;",
  };
  for (const char* locMessage : locMessages)
  {
    KC_ERROR("%s", locMessage);
    ASSERT_TRUE(locXmlWellFormed(locXml)) << "after \"" << locMessage << "\":\n" << locReadFile(locXml);
  }
  EXPECT_EQ(locXPath(locXml, "count(/e/error)"), "5");
  // XPath returns the attribute with its escapes resolved, so it must equal the original message.
  EXPECT_EQ(locXPath(locXml, "string(/e/error[1]/@desc)"), locMessages[0]);
  EXPECT_EQ(locXPath(locXml, "string(/e/error[2]/@desc)"), locMessages[1]);
  EXPECT_EQ(locXPath(locXml, "string(/e/error[3]/@desc)"), "control ?? bytes and broken UTF-8 ?( and ? end");
  EXPECT_EQ(locXPath(locXml, "string(/e/error[4]/@desc)"), locMessages[3]);
  EXPECT_EQ(locXPath(locXml, "string(/e/error[5]/@desc)"), locMessages[4]);
  EXPECT_EQ(locXPath(locXml, "string(/e/error[1]/lastfiles/file[1])"),
            "Last opened Zek File: data/<units>&\"types\".zek\n\t");
  // The four member slots are written oldest first, so the single accessed member is the fourth
  // and the three before it are empty.
  EXPECT_EQ(locXPath(locXml, "string(/e/error[1]/zek/member[4])"), "myList[3].<name>\n\t");
  EXPECT_EQ(locXPath(locXml, "count(/e/error[1]/zek/member)"), "4");
  EXPECT_EQ(locXPath(locXml, "count(/e/error[1]/openfiles)"), "1");
  const std::string locCodeLine = locXPath(locXml, "string(/e/error[1]/codeline)");
  EXPECT_EQ(locCodeLine.find("kc_debug_test.cpp("), 0u) << locCodeLine;
  // An element's text is followed by the line break and tab of its end tag.
  EXPECT_EQ(locCodeLine.substr(locCodeLine.size() - 8), "Error \n\t");
  EXPECT_NE(locXPath(locXml, "string(/e/@started)").find(":"), std::string::npos);
}

TEST_F(KC_DebugTest, AppendingRunsAddRunElementsToTheXmlLog)
{
  const std::string locXml = myDir.File("e.xml");
  for (int locRun = 0; locRun < 3; ++locRun)
  {
    // The fifth argument turns appending on: each run keeps the earlier contents and puts its
    // errors into a run element of its own.
    ASSERT_TRUE(KC_Debug::Init(nullptr, myDir.File("e.txt").c_str(), false, false, true, nullptr));
    ASSERT_TRUE(locXmlWellFormed(locXml)) << locReadFile(locXml);
    KC_ERROR("run %d: a < b && c > d", locRun);
    KC_ERROR("second of run %d", locRun);
    ASSERT_TRUE(locXmlWellFormed(locXml)) << locReadFile(locXml);
    KC_Debug::Shutdown();
  }
  EXPECT_EQ(locXPath(locXml, "count(/e/run)"), "3");
  EXPECT_EQ(locXPath(locXml, "count(/e/run/error)"), "6");
  // XPath counts from 1, so run[3] is the one written with locRun 2.
  EXPECT_EQ(locXPath(locXml, "string(/e/run[3]/error[1]/@desc)"), "run 2: a < b && c > d");
  const std::string locErrors = locReadFile(myDir.File("e.txt"));
  EXPECT_NE(locErrors.find("run 0:"), std::string::npos);
  EXPECT_NE(locErrors.find("run 2:"), std::string::npos);

  // Without appending the file starts over.
  ASSERT_TRUE(KC_Debug::Init(nullptr, myDir.File("e.txt").c_str(), false, false, false, nullptr));
  EXPECT_EQ(locXPath(locXml, "count(//error)"), "0");
}

TEST_F(KC_DebugTest, ForeignXmlLogIsKeptAsideWhenAppending)
{
  const std::string locXml = myDir.File("e.xml");
  {
    // The inner block closes the stream, so the text is on disk before Init looks at the file.
    std::ofstream locFile(locXml);
    locFile << "<e><run>not closed";
  }
  ASSERT_TRUE(KC_Debug::Init(nullptr, myDir.File("e.txt").c_str(), false, false, true, nullptr));
  KC_ERROR("first");
  EXPECT_TRUE(locXmlWellFormed(locXml));
  // An old log that cannot be continued is moved to the same name with ".bad" added, contents
  // unchanged, and a new log takes its place.
  EXPECT_EQ(locReadFile(locXml + ".bad"), "<e><run>not closed");
}

TEST_F(KC_DebugTest, StatisticsAreWrittenAtShutdownOnlyWithAFile)
{
  const std::string locStats = myDir.File("stats.txt");
  // Values added before Init are dropped; this name does not appear in the expected table.
  KC_Debug::AddStatistic("before init", 1);
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, locStats.c_str()));
  for (int locValue : {4, -2, 10})
    KC_Debug::AddStatistic("frames", locValue);
  KC_Debug::AddStatisticFloat("ms", 1.5f);
  KC_Debug::AddStatisticFloat("ms", 2.5f);
  KC_Debug::Shutdown();
  // The table is read after Shutdown, which writes it. For "frames", 4 - 2 + 10 = 12 over three
  // values gives 4, and for "ms", 1.5 + 2.5 over two gives 2. Integer statistics print without
  // decimals, float ones with six.
  EXPECT_EQ(locReadFile(locStats),
            "      NumberOf        Average            Min            Max, Statistics variable\n"
            "             3,             4,            -2,            10, frames\n"
            "             2,      2.000000,      1.500000,      2.500000, ms\n");

  const std::string locNone = myDir.File("none.txt");
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  KC_Debug::AddStatistic("frames", 1);
  KC_Debug::Shutdown();
  EXPECT_FALSE(locFileExists(locNone));
}

TEST_F(KC_DebugTest, FileOpenLogCountsOpensPerPath)
{
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  const std::string locLog = myDir.File("opens.txt");
  // The test never removes this listener; it stays with the hub until Shutdown.
  KC_Debug::CreateFileOpenListener(locLog.c_str());
  // Both spellings must land on one counter, so the path is lower-cased and its backslashes turned
  // round: the first open is logged as number 1, the second as number 2.
  KC_Debug::FileOpened("Data\\Units\\Tank.zek", 1234567, false, 12);
  KC_Debug::FileOpened("data/units/tank.zek", 999, false, 3);
  // An open with true as its third argument is left out of the log.
  KC_Debug::FileOpened("maps/x.velm", 5, true, 1);
  KC_Debug::SetThreadFileLogSuppressed(true);
  KC_Debug::FileOpened("sounds/a.wav", 5, false, 1);
  // The call returns the previous setting, which is true from the call before the suppressed open.
  EXPECT_TRUE(KC_Debug::SetThreadFileLogSuppressed(false));
  KC_Debug::Shutdown();
  const std::string locText = locReadFile(locLog);
  EXPECT_NE(locText.find("] FileOpen(  1)(   1M,    1M):   1.234.567 bytes in   12 millis - data/units/tank.zek\n"),
            std::string::npos)
    << locText;
  EXPECT_NE(locText.find("] FileOpen(  2)(   1M,    1M):         999 bytes in    3 millis - data/units/tank.zek\n"),
            std::string::npos)
    << locText;
  EXPECT_EQ(locText.find("x.velm"), std::string::npos);
  EXPECT_EQ(locText.find("a.wav"), std::string::npos);
}

TEST_F(KC_DebugTest, AlternativeDebugFiles)
{
  AddCaptures();
  ASSERT_TRUE(KC_Debug::Init(nullptr, nullptr, false, false, false, nullptr));
  // A message for a number with no open file is dropped entirely and does not reach the debug
  // listener either.
  KC_Debug::AltDebugMessage(3, "to a closed file");
  EXPECT_TRUE(myDebug.Lines().empty());
  const std::string locPath = myDir.File("alt3.txt");
  ASSERT_TRUE(KC_Debug::OpenAltDebugFile(3, locPath.c_str()));
  KC_Debug::AltDebugMessage(3, "line %d", 1);
  // Read while the file is still open, so each line must be written out at once. It carries no
  // time stamp.
  EXPECT_EQ(locReadFile(locPath), "line 1\n");
  ASSERT_EQ(myDebug.Lines().size(), 1u);
  ZavAssertCatcher locCatcher;
  // Three refusals, each with its own assert in this order: number 3 is already open, 10 is out of
  // range, and the folder does not exist.
  EXPECT_FALSE(KC_Debug::OpenAltDebugFile(3, locPath.c_str()));
  EXPECT_FALSE(KC_Debug::OpenAltDebugFile(10, locPath.c_str()));
  EXPECT_FALSE(KC_Debug::OpenAltDebugFile(4, myDir.File("no/such/folder/x.txt").c_str()));
  ASSERT_EQ(locCatcher.Count(), 3);
  EXPECT_EQ(locCatcher.Expressions()[0], "0 && \"debugfile already allocated by someone else\"");
  EXPECT_EQ(locCatcher.Expressions()[1], "aFile < NUM_ALTDBGS");
  EXPECT_EQ(locCatcher.Expressions()[2], "0 && \"debugfile could not be opened!\"");
}

TEST_F(KC_DebugTest, SystemInfoDescribesProcessorAndBuild)
{
  const std::string locText = KC_Debug::GetSystemInfoText();
  EXPECT_EQ(locText.find("\n\n-------------------------- System Info --------------------------\nOS: "), 0u);
  EXPECT_NE(locText.find("CPUID Vendor string:      "), std::string::npos);
  EXPECT_NE(locText.find("Logical processor count:  "), std::string::npos);
  // Rebuilds one line of the switch list, with the value starting at column 41. A 19-character
  // name gets 22 spaces; a name longer than 41 would make the unsigned subtraction wrap.
  auto locSwitchLine = [](const std::string& aName, int aValue) {
    return aName + std::string(41 - aName.size(), ' ') + std::to_string(aValue) + "\n";
  };
  // The expected values are those of this build's switches and must change with them.
  EXPECT_NE(locText.find(locSwitchLine("KC_HEAVY_DEBUG_GROWINGARRAY_BOUNDSCHECK", 1)), std::string::npos);
  EXPECT_NE(locText.find(locSwitchLine("KC_PROFILER_ENABLED", 0)), std::string::npos);
  EXPECT_NE(locText.find("KC_TEMP_MEMORY_HANDLER_ENABLED           1 (Disabled)\n"), std::string::npos);
}
