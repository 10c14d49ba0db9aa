/*
 * Drives the console through text alone: a test hands it command lines and compares the lines left
 * in its text buffer, or the bytes of a file it wrote, with the expected text. Commands,
 * variables, watches, aliases and macros share one name space and one line parser, so the tests
 * mostly go through locRun, which empties the buffer, runs a line and returns the output. State
 * carries over from line to line within one console, above all the echo flag, so the order of the
 * lines matters. Locale, clock and font loader belong to the whole process, and the tests that
 * change them put them back.
 */
#include "kr_console.h"

#include "kc_vector2f.h"
#include "kc_vector3f.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_consoletesthelpers.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{
  // Copies the buffer with the oldest line first, so that one comparison covers the number, the
  // order and the text of the lines, and a failure prints them all.
  std::vector<std::string> locLines(const KR_Console& aConsole)
  {
    std::vector<std::string> locResult;
    for (int i = 0; i < aConsole.GetText().Count(); ++i)
      locResult.push_back(aConsole.GetText().GetLine(i).GetString());
    return locResult;
  }

  // The lines printed by running aLine.
  std::vector<std::string> locRun(KR_Console& aConsole, const char* aLine)
  {
    // Must come before the run: without it the result would also hold what earlier lines printed.
    // It also means that a caller can't look at older output after locRun.
    aConsole.ClearText();
    aConsole.ExecLine(aLine, false);
    return locLines(aConsole);
  }

  // Binary mode keeps "\r\n" as two bytes, which the file comparisons below rely on. A file that
  // can't be opened reads as an empty string.
  std::string locReadFile(const std::string& aPath)
  {
    std::ifstream locIn(aPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(locIn), std::istreambuf_iterator<char>());
  }

  // Replaces whatever the file held. The stream is closed when the function returns, so the
  // console can read the complete text straight afterwards.
  void locWriteFile(const std::string& aPath, const std::string& aText)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut << aText;
  }

  using Lines = std::vector<std::string>;

  // The buffer works both ways: on entry it holds the text typed after the command's name, on
  // return the output. The arguments are copied first because formatting into the buffer would
  // overwrite them while they are being read.
  bool locEchoCommand(char* aBuffer)
  {
    // Output is text, not a format.
    const std::string locArguments(aBuffer);
    KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "100%% of %s", locArguments.c_str());
    return true;
  }
  // Returning false turns the buffer's text into the reason of a failure message, so "refuse now"
  // prints "refuse failed (no way)."
  bool locFailingCommand(char* aBuffer)
  {
    KC_SFormat(aBuffer, KR_Console::BUFFER_SIZE, "%s", "no way");
    return false;
  }
}

TEST(KR_ConsoleTest, RegisteringANameAgainReplacesWhateverHadIt)
{
  KR_Console locConsole;
  // Taken before anything is added, so the tests of positions hold however many commands are built
  // in. First lands at this index, Second one above it and Third two above it.
  const int locBuiltins = locConsole.GetNumCommands();
  locConsole.AddCommand("First", &locEchoCommand);
  locConsole.AddCommand("Second", &locEchoCommand);
  locConsole.AddCommand("Third", &locEchoCommand);
  int locValue = 4;
  // A variable under a command's name (in another case) removes the command;
  // the last command takes its place.
  locConsole.AddIntVariable("SECOND", &locValue, KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE);
  // Three commands less the one removed leaves two, with Third moved from offset 2 to offset 1.
  // The check is an ASSERT because the next line uses that index.
  ASSERT_EQ(locConsole.GetNumCommands(), locBuiltins + 2);
  EXPECT_EQ(std::string(locConsole.GetCommand(locBuiltins + 1).myName), "Third");
  EXPECT_EQ(locConsole.FindCommand("second"), nullptr);
  // A new variable goes to the end of the list and keeps the spelling it was registered with,
  // although lookups ignore case.
  EXPECT_EQ(std::string(locConsole.GetVariable(locConsole.GetNumVariables() - 1).myName), "SECOND");
  EXPECT_EQ(locConsole.FindVariable("second")->myValue, &locValue);
  // And a command under a variable's name removes the variable.
  locConsole.AddCommand("second", &locEchoCommand);
  EXPECT_EQ(locConsole.FindVariable("second"), nullptr);
  locConsole.Remove("SECOND");
  EXPECT_EQ(locConsole.FindCommand("second"), nullptr);

  // The built-ins, in registration order.
  KC_GrowingArray<KC_String> locNames(0, 8);
  // Only the three built-in variables are left here, since the variable added above has been
  // replaced by a command and that command removed.
  EXPECT_EQ(locConsole.ListVariables("*", locNames), 3);
  EXPECT_EQ(std::string(locNames[0]), "QTab");
  EXPECT_EQ(std::string(locNames[2]), "Time.RealCurrent");
  locNames.RemoveAll();
  // The array was emptied first, so index 0 can only come from this listing. The pattern is in
  // lower case and still finds "RecordMacro", as matching ignores case.
  EXPECT_EQ(locConsole.ListCommands("*macro*", locNames), 6);
  EXPECT_EQ(std::string(locNames[0]), "RecordMacro");
}

TEST(KR_ConsoleTest, VariablesReadAndWriteTheirTextForms)
{
  KR_Console locConsole;
  const int RW = KR_ConsoleVariable::FLAG_READABLE | KR_ConsoleVariable::FLAG_WRITABLE;
  int locInt = 0;
  int16_t locShort = 0;
  int8_t locChar = 0;
  float locFloat = 0.0f;
  double locDouble = 0.0;
  KC_Vector3f locVector3(1.0f, 2.0f, 3.0f);
  KC_Vector2f locVector2(1.0f, 2.0f);
  bool locBool = false;
  KC_String locString;
  locConsole.AddIntVariable("i", &locInt, RW);
  locConsole.AddShortVariable("s", &locShort, RW);
  locConsole.AddCharVariable("c", &locChar, RW);
  locConsole.AddFloatVariable("f", &locFloat, RW);
  locConsole.AddDoubleVariable("d", &locDouble, RW);
  locConsole.AddVector3Variable("v3", &locVector3, RW);
  locConsole.AddVector2Variable("v2", &locVector2, RW);
  locConsole.AddBoolVariable("b", &locBool, RW);
  locConsole.AddStringVariable("t", &locString, RW);

  struct Case
  {
    const char* mySet;
    const char* myQuery;
    const char* myShown;
  };
  // The rows run in order on one console and depend on each other: "v3 1.5" changes only the first
  // component and keeps the 8 and 9 of the row before. The integers wrap when they are narrowed:
  // 70000 - 65536 = 4464 and 300 - 256 = 44. The row with "50% off" shows that a value is printed
  // as text and never taken as a format.
  const Case locCases[] = {
    {"i -42", "i", "i = -42"},
    {"s 70000", "s", "s = 4464"},          // the low 16 bits
    {"c 300", "c", "c = 44"},              // the low 8 bits
    {"f 0.5", "f", "f = 0.500000"},
    {"d 2.25", "d", "d = 2.250000"},
    {"v3 4 5 6", "v3", "v3 = 4.000000 5.000000 6.000000"},
    {"v3 (7,8,9)", "v3", "v3 = 7.000000 8.000000 9.000000"},
    {"v3 1.5", "v3", "v3 = 1.500000 8.000000 9.000000"},  // the missing components stay
    {"v2 (3,4)", "v2", "v2 = 3.000000 4.000000"},
    {"b yes", "b", "b = yes"},
    {"b FALSE", "b", "b = no"},
    {"b 2", "b", "b = yes"},
    {"b No", "b", "b = no"},
    {"t hello world", "t", "t = hello world"},
    {"t 50% off", "t", "t = 50% off"},
  };
  for (const Case& locCase : locCases)
  {
    // Setting a variable is silent; only the bare name prints the value. Both checks carry the
    // setting line as their label, so a failure names its row.
    EXPECT_EQ(locRun(locConsole, locCase.mySet), Lines{}) << locCase.mySet;
    EXPECT_EQ(locRun(locConsole, locCase.myQuery), Lines{locCase.myShown}) << locCase.mySet;
  }

  // Protection: the messages come whatever the echo flag says.
  int locHidden = 5;
  // Both names refer to the same integer. The first can be set but not shown, the second shown but
  // not set, and the value is still 5 at the end because neither line below writes it.
  locConsole.AddIntVariable("hidden", &locHidden, KR_ConsoleVariable::FLAG_WRITABLE);
  locConsole.AddIntVariable("fixed", &locHidden, KR_ConsoleVariable::FLAG_READABLE);
  locConsole.SetEcho(false);
  EXPECT_EQ(locRun(locConsole, "hidden"), Lines{"hidden is read protected!!!"});
  EXPECT_EQ(locRun(locConsole, "fixed 3"), Lines{"fixed is write protected!!!"});
  EXPECT_EQ(locRun(locConsole, "fixed"), Lines{}) << "a readable one says nothing without echo";
  EXPECT_EQ(locHidden, 5);
}

// Under a locale with a decimal comma the C library would print 0.5 as "0,5". Console text must
// not follow it, since a comma also separates vector components.
TEST(KR_ConsoleTest, NumbersAreWrittenAndReadInTheCLocale)
{
  ZavTempDir locFolder;
  // Without the locale the test has nothing to show and is skipped. LOCPATH is cleared on this way
  // out as well as at the end, because the environment outlives the test.
  if (!ZavUseGermanLocale(locFolder))
  {
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale on this system";
  }
  char locSystem[32];
  // A control for the test itself: if the C library still printed a point here, the checks below
  // would pass without proving anything.
  snprintf(locSystem, sizeof(locSystem), "%.1f", 0.5);
  EXPECT_STREQ(locSystem, "0,5") << "the German locale is not in effect";
  KR_Console locConsole;
  float locValue = 0.0f;
  KC_Vector3f locVector(0.0f, 0.0f, 0.0f);
  locConsole.AddFloatVariable("f", &locValue, 3);
  locConsole.AddVector3Variable("v", &locVector, 3);
  EXPECT_EQ(locRun(locConsole, "f 0.25"), Lines{});
  EXPECT_EQ(locRun(locConsole, "f"), Lines{"f = 0.250000"});
  // The commas separate three components while the points stay decimal marks, and the exponent
  // form is read too: 2e1 is 20.
  EXPECT_EQ(locRun(locConsole, "v (0.5,-1.5,2e1)"), Lines{});
  EXPECT_EQ(locRun(locConsole, "v"), Lines{"v = 0.500000 -1.500000 20.000000"});
  // The locale applies to the whole process. The checks above are all EXPECT, so a failing one
  // doesn't leave the test before this line is reached.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

TEST(KR_ConsoleTest, LinesSplitAtSemicolonsExceptAliasDefinitions)
{
  KR_Console locConsole;
  // Blanks around the semicolon are dropped from the pieces. The extra parentheses around Lines
  // are for the preprocessor, which would otherwise take the comma between the braces as the start
  // of another macro argument.
  EXPECT_EQ(locRun(locConsole, "Echo on ; Echo off"), (Lines{"echo: on", "echo: off"}));
  EXPECT_FALSE(locConsole.GetEcho());
  // Empty pieces print nothing. The line also turns the echo on again, without which the alias
  // definition below would not be confirmed.
  EXPECT_EQ(locRun(locConsole, ";;Echo on;"), Lines{"echo: on"});
  // The whole rest of the line becomes the alias, semicolon included. If it were split like other
  // lines, x would hold only "Echo on" and "Echo off" would run at once.
  EXPECT_EQ(locRun(locConsole, "Alias x Echo on;Echo off"), Lines{"alias x: Echo on;Echo off"});
  EXPECT_EQ(locRun(locConsole, "x"), (Lines{"echo: on", "echo: off"}));
  EXPECT_EQ(locRun(locConsole, "Alias e Echo"), Lines{}) << "x left the echo off";
  // Text typed after an alias is passed on to the command behind it, so "e on" runs as "Echo on".
  EXPECT_EQ(locRun(locConsole, "e on"), Lines{"echo: on"});
  EXPECT_EQ(locRun(locConsole, "Alias e"), Lines{"Usage: alias <name> <...>"});
  // A later alias of the same name replaces the command.
  locRun(locConsole, "Alias e Echo off");
  EXPECT_EQ(locRun(locConsole, "e"), Lines{"echo: off"});
}

TEST(KR_ConsoleTest, CommandOutputFailuresAndUnhandledWords)
{
  KR_Console locConsole;
  locConsole.AddCommand("say", &locEchoCommand);
  locConsole.AddCommand("refuse", &locFailingCommand);
  // The output holds "100%" and the typed "%d %s" unchanged, so it was printed as text and not
  // formatted a second time.
  EXPECT_EQ(locRun(locConsole, "say %d %s"), Lines{"100% of %d %s"});
  EXPECT_EQ(locRun(locConsole, "refuse now"), Lines{"refuse failed (no way)."});

  // An unknown word prints nothing. Its first word is queued instead, so "zoom 3" leaves "zoom",
  // and the queue gives the words back oldest first until it is empty.
  EXPECT_EQ(locRun(locConsole, "zoom 3"), Lines{});
  locRun(locConsole, "pan");
  KC_String locWord;
  ASSERT_TRUE(locConsole.PopUnhandledCommand(locWord));
  EXPECT_EQ(std::string(locWord), "zoom");
  ASSERT_TRUE(locConsole.PopUnhandledCommand(locWord));
  EXPECT_EQ(std::string(locWord), "pan");
  EXPECT_FALSE(locConsole.PopUnhandledCommand(locWord));

  // History: typed lines only, no two equal neighbours, at most 30.
  locConsole.ExecCommand("zoom", true);
  // Neighbours are compared without regard to case, so this line counts as a repeat of "zoom" and
  // adds no entry.
  locConsole.ExecCommand("ZOOM", true);
  EXPECT_EQ(locConsole.GetNumHistory(), 1);
  for (int i = 0; i < 40; ++i)
    locConsole.AddHistory(std::to_string(i).c_str());
  // The loop brings the history to 1 + 40 = 41 entries. The oldest 11 drop out, namely "zoom" and
  // "0" to "9", so the first one kept is "10".
  EXPECT_EQ(locConsole.GetNumHistory(), 30);
  EXPECT_EQ(std::string(locConsole.GetHistory(0)), "10");
}

TEST(KR_ConsoleTest, WatchesShowTheirCurrentTextAndTakeTheirNameFromOthers)
{
  KR_Console locConsole;
  int locCount = 0;
  // Counts its own calls through the user pointer, so the number shown tells how often the console
  // has asked for the text. The pointer must stay valid as long as the watch is used.
  auto locWatch = [](KC_String& aTextOut, void* aUserData) {
    int& n = *static_cast<int*>(aUserData);
    aTextOut.Format("%d", ++n);
  };
  locConsole.AddIntVariable("Units.Count", &locCount, 3);
  locConsole.AddWatch("Units.Count", locWatch, &locCount);
  // The watch took the variable's name; typed, it shows its text, whatever follows.
  EXPECT_EQ(locConsole.FindVariable("Units.Count"), nullptr);
  EXPECT_EQ(locRun(locConsole, "units.count"), Lines{"Units.Count = 1"});
  // The 7 is ignored and not stored: the callback is merely asked a second time, which takes the
  // count from 1 to 2.
  EXPECT_EQ(locRun(locConsole, "Units.Count 7"), Lines{"Units.Count = 2"});
  EXPECT_EQ(locCount, 2);
  // An empty watch still names itself.
  locConsole.AddWatch("Empty.Watch", [](KC_String& aTextOut, void*) { aTextOut = ""; }, nullptr);
  EXPECT_EQ(locRun(locConsole, "Empty.Watch"), Lines{"Empty.Watch = "});
}

TEST(KR_ConsoleTest, BuiltinCommandTexts)
{
  KR_Console locConsole;
  int locV = 2;
  // The last argument of the registrations below sets the access: variables given 3 can be read
  // and set, while sv with 1 can only be read.
  short locShort = 0;
  KC_Vector2f locVector(0.0f, 0.0f);
  KC_String locText("red");
  bool locFlag = false;
  locConsole.AddIntVariable("v", &locV, 3);
  locConsole.AddShortVariable("sv", &locShort, 1);
  locConsole.AddVector2Variable("vec", &locVector, 3);
  locConsole.AddStringVariable("colour", &locText, 3);
  locConsole.AddBoolVariable("flag", &locFlag, 3);

  // One line to run and its complete output; an empty list means that the line must print nothing.
  struct Case
  {
    const char* myLine;
    Lines myOutput;
  };
  // The rows form one session. Toggle picks the second value if the variable holds the first, and
  // the first value otherwise: red goes to blue and back, while v holds 2, matches neither 5 nor 9
  // and becomes 5. ForEach adds one and returns to the start when the result is outside the range,
  // whose end is excluded: from 5 it gives 0, then 1, 2 and 0 again.
  const Case locCases[] = {
    {"Toggle a 1", {"Usage: toggle <Var> <Value A> <Value B>"}},
    {"Toggle nosuch 1 2", {"Toggle failed (nosuch)."}},
    {"Toggle vec 1 2", {"Can't toggle this type of variable."}},
    {"Toggle colour red blue", {}},
    {"colour", {"colour = blue"}},
    {"Toggle colour red blue", {}},
    {"colour", {"colour = red"}},
    {"Toggle flag 0 1", {}},
    {"flag", {"flag = yes"}},
    {"Toggle sv 0 7", {}},  // Toggle does not consult the write flag
    {"sv", {"sv = 7"}},
    {"Toggle v 5 9", {}},
    {"v", {"v = 5"}},
    {"ForEach 0 3 v", {}},
    {"v", {"v = 0"}},
    {"ForEach 0 3 v", {}},
    {"v", {"v = 1"}},
    {"ForEach 0 3 v", {}},
    {"v", {"v = 2"}},
    {"ForEach 0 3 v", {}},
    {"v", {"v = 0"}},
    {"ForEach 3 3 v", {"foreach <start> <end> <variable>"}},
    {"ForEach 0 3", {"foreach <start> <end> <variable>"}},
    {"ForEach 0 3 colour", {"foreach <start> <end> <variable>"}},
    {"ForEach 0 9 sv", {"sv is read-only."}},
    {"Echo off", {"echo: off"}},
    {"Echo ON", {"echo: on"}},
    {"help",
     {"--------------------- Command Console --", "cmdlist <pattern> - list commands",
      "varlist <pattern> - list variables", "qtab 0/1          - change tab mode",
      "bind              - bind keys to commands", "wildcard (for pattern matching): * or #"}},
    {"varlist time.#", {"Time.Current", "Time.RealCurrent"}},
    {"cmdlist ?ls", {"Cls"}},
    {"Track a b,c a", {}},
    {"Untrack B", {}},
    {"PlayMacro none", {"*** playing 'none'"}},
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(locRun(locConsole, locCase.myLine), locCase.myOutput) << locCase.myLine;
  // "a b,c a" splits at blanks and commas and the repeated a is dropped, leaving a, b and c.
  // "Untrack B" then removes b whatever its case, so two names remain.
  ASSERT_EQ(locConsole.GetNumTracked(), 2);
  EXPECT_EQ(std::string(locConsole.GetTracked(0)), "a");
  EXPECT_EQ(std::string(locConsole.GetTracked(1)), "c");

  struct Uptime
  {
    double mySeconds;
    const char* myText;
  };
  // 90061 seconds are 86400 + 3600 + 60 + 1, one of each unit with a second left over. Parts of a
  // minute are cut off, not rounded: 59.9 seconds show as 0 minutes.
  const Uptime locUptimes[] = {
    {90061.0, "1 days, 1 hours, 1 minutes"},
    {3661.0, "0 days, 1 hours, 1 minutes"},
    {59.9, "0 days, 0 hours, 0 minutes"},
  };
  // The clock is a static value shared by the whole process, so it is saved here and put back
  // after the loop.
  const double locSaved = KI_Time::ourRealCurrentTime;
  for (const Uptime& locUptime : locUptimes)
  {
    KI_Time::ourRealCurrentTime = locUptime.mySeconds;
    EXPECT_EQ(locRun(locConsole, "Uptime"), Lines{locUptime.myText});
  }
  KI_Time::ourRealCurrentTime = locSaved;
}

TEST(KR_ConsoleTest, ListSortsEveryNameByByteValue)
{
  KR_Console locConsole;
  const Lines locAll = locRun(locConsole, "list");
  // Without a pattern "list" prints commands and variables together, one name to a line.
  EXPECT_EQ(locAll.size(), size_t(locConsole.GetNumCommands() + locConsole.GetNumVariables()));
  EXPECT_TRUE(std::is_sorted(locAll.begin(), locAll.end()));
  // Gives a name's position in the output; a name that isn't there gives the size of the list.
  auto locAt = [&](const char* aName) { return std::find(locAll.begin(), locAll.end(), aName) - locAll.begin(); };
  EXPECT_LT(locAt("Bind"), locAt("QTab"));
  // Upper-case letters have smaller byte values than lower-case ones, so "QTab" comes before
  // "help". A sort that ignores case would put them the other way round.
  EXPECT_LT(locAt("QTab"), locAt("help"));
  // The same six names that ListCommands returned above, but sorted: there "RecordMacro" came
  // first.
  EXPECT_EQ(locRun(locConsole, "list #Macro#"),
            (Lines{"EndMacro", "ListMacros", "LoadMacros", "PlayMacro", "RecordMacro", "SaveMacros"}));
}

TEST(KR_ConsoleTest, PrintfCutsLinesAndTheBufferKeeps400)
{
  KR_Console locConsole;
  // Each newline ends a line and starts another, so three newlines give four lines, the last of
  // them empty.
  locConsole.Printf("one\n\ntwo\n");
  EXPECT_EQ(locLines(locConsole), (Lines{"one", "", "two", ""}));
  locConsole.Printf("%s", "");
  EXPECT_EQ(locConsole.GetText().Count(), 4) << "an empty text adds nothing";
  locConsole.ClearText();
  for (int i = 0; i < 401; ++i)
    locConsole.Printf("line %d", i);
  EXPECT_EQ(locConsole.GetText().Count(), 400);
  EXPECT_EQ(std::string(locConsole.GetText().GetLine(0)), "line 1");
  EXPECT_EQ(std::string(locConsole.GetText().GetLine(399)), "line 400");
}

TEST(KR_ConsoleTest, LongLinesWrapToTheScreenAndKeepTheirMarker)
{
  KR_TestEnvironment locEnvironment;
  // Must precede SetFont, which fails as long as no font loader is set.
  KR_TestConsoleFont::Install();
  KR_Console locConsole;
  ASSERT_TRUE(locConsole.SetFont("font", "font"));
  // 640 - 20 pixels fit 77 characters of 8 pixels.
  const std::string locLong(200, 'x');
  // 620 / 8 is 77.5 and half a character doesn't fit, so the 200 characters are cut into 77, 77
  // and 46.
  locConsole.AddLine(locLong.c_str());
  EXPECT_EQ(locLines(locConsole), (Lines{std::string(77, 'x'), std::string(77, 'x'), std::string(46, 'x')}));
  locConsole.ClearText();
  // The leading byte 7 marks an echoed line. It is repeated at the head of the continuation row
  // and counts towards the 77 characters, so the rows hold 76 and 24 of the 100 letters.
  const std::string locEcho = std::string(1, char(7)) + std::string(100, 'y');
  locConsole.AddLine(locEcho.c_str());
  EXPECT_EQ(locLines(locConsole), (Lines{std::string(1, char(7)) + std::string(76, 'y'),
                                         std::string(1, char(7)) + std::string(24, 'y')}));
  // The loader is static and would stay in force after this test.
  KR_ConsoleFont::SetLoader(nullptr);
}

TEST(KR_ConsoleTest, MacrosRecordPlayAndSurviveTheirXmlFile)
{
  ZavTempDir locDir;
  KR_Console locConsole;
  EXPECT_EQ(locRun(locConsole, "RecordMacro m"), Lines{"*** recording macro 'm'..."});
  // Commands still run while they are being recorded, hence the output. "EndMacro" stops the
  // recording and isn't stored, which leaves one line in the macro.
  EXPECT_EQ(locRun(locConsole, "Echo on"), Lines{"echo: on"});
  EXPECT_EQ(locRun(locConsole, "EndMacro"), Lines{"*** stopped recording macro."});
  ASSERT_EQ(locConsole.GetNumMacros(), 1);
  ASSERT_EQ(locConsole.GetMacro(0).myCommandLines.Count(), 1);
  EXPECT_EQ(std::string(locConsole.GetMacro(0).myCommandLines[0]), "Echo on");
  // A name that is already taken is refused with the usage text, and the macro recorded before
  // stays as it was.
  EXPECT_EQ(locRun(locConsole, "RecordMacro m"), Lines{"usage: RecordMacro <name>"});
  EXPECT_EQ(locRun(locConsole, "RecordMacro"), Lines{});
  EXPECT_EQ(locRun(locConsole, "PlayMacro m"), (Lines{"echo: on", "*** playing 'm'"}));

  // Lines with every character XML treats specially, and bytes of the
  // Western code page.
  const std::vector<std::string> locTricky = {
    "Alias lt Echo <on> & \"off\" 'now'",
    "t a&amp;b &#38; &lt;",
    "Bind \xF6 Echo on",
    " leading blank",
  };
  // StartMacro takes the name directly, so it can hold blanks and quotes, which must survive
  // inside an XML attribute.
  locConsole.StartMacro("odd \"<name>\" & 'more'");
  // ExecCommand takes each text as one command. The second text contains semicolons, at which a
  // line given to ExecLine would be split, and the macro would no longer have one entry for each
  // text.
  for (const std::string& locLine : locTricky)
    locConsole.ExecCommand(locLine.c_str(), false);
  locConsole.ExecCommand("EndMacro", false);
  locConsole.StartMacro("empty");
  locConsole.ExecCommand("EndMacro", false);

  const std::string locFile = locDir.File("macros.xml");
  EXPECT_EQ(locRun(locConsole, ("SaveMacros " + locFile).c_str()), Lines{"saved macros to " + locFile + "."});
  const std::string locText = locReadFile(locFile);
  EXPECT_EQ(locText.substr(0, 10), "<macros>\r\n");
  EXPECT_EQ(locText.find("empty"), std::string::npos) << "a macro without lines is not written";
  // The cast matters where char is signed: a byte such as 0xF6 would then be negative and pass the
  // comparison unnoticed.
  for (char locChar : locText)
    EXPECT_LT(uint8_t(locChar), 0x80) << "the file is plain ASCII";
  // A second parser judges whether the file is well formed, which reading it back with the console
  // alone could not show. The test needs xmllint to be installed, since system returns non-zero
  // otherwise.
  const std::string locLint = "xmllint --noout '" + locFile + "' 2>&1";
  EXPECT_EQ(system(locLint.c_str()), 0) << locText;

  // A fresh console, so whatever it holds afterwards came from the file. It gets "m" and the oddly
  // named macro; the empty one was never written.
  KR_Console locOther;
  EXPECT_EQ(locRun(locOther, ("LoadMacros " + locFile).c_str()), Lines{"loaded macros from " + locFile + "."});
  ASSERT_EQ(locOther.GetNumMacros(), 2);
  EXPECT_EQ(std::string(locOther.GetMacro(1).myName), "odd \"<name>\" & 'more'");
  ASSERT_EQ(locOther.GetMacro(1).myCommandLines.Count(), int(locTricky.size()));
  for (size_t i = 0; i < locTricky.size(); ++i)
    EXPECT_EQ(std::string(locOther.GetMacro(1).myCommandLines[int(i)]), locTricky[i]);
  // Loading again keeps the macros there are.
  EXPECT_TRUE(locOther.LoadMacros(locFile.c_str()));
  EXPECT_EQ(locOther.GetNumMacros(), 2);
  EXPECT_EQ(locRun(locOther, "ListMacros"), (Lines{"m", "odd \"<name>\" & 'more'"}));

  // Files written by hand: any element name, an element without a name is
  // passed over, and a missing or malformed file fails.
  locWriteFile(locDir.File("hand.xml"),
               "<root>\n<x name=\"a&amp;b\"><c>Echo on</c><d>Echo &#x41;</d></x>\n<y><c>lost</c></y>\n</root>\n");
  KR_Console locThird;
  EXPECT_TRUE(locThird.LoadMacros(locDir.File("hand.xml").c_str()));
  // Only the first element has a name, so "lost" goes with the second one. Entities are resolved
  // in both places: "a&amp;b" becomes "a&b", and "&#x41;" becomes "A".
  ASSERT_EQ(locThird.GetNumMacros(), 1);
  EXPECT_EQ(std::string(locThird.GetMacro(0).myName), "a&b");
  EXPECT_EQ(std::string(locThird.GetMacro(0).myCommandLines[1]), "Echo A");
  EXPECT_EQ(locRun(locThird, ("LoadMacros " + locDir.File("none.xml")).c_str()),
            Lines{locDir.File("none.xml") + ": failed to load macros"});
  EXPECT_EQ(locRun(locThird, "SaveMacros"), Lines{": failed to save macros"});
}

TEST(KR_ConsoleTest, VariableFilesSaveAndLoad)
{
  ZavTempDir locDir;
  KR_Console locConsole;
  bool locBool = true;
  KC_Vector3f locVector(1.0f, 2.0f, 3.0f);
  int locUnsaved = 4;
  int locHidden = 1;
  // Compared with 3, the value 7 also has the variable saved. "Unsaved" therefore never reaches
  // the file, while "Hidden" is to be saved but can be neither read nor set.
  locConsole.AddBoolVariable("Flag", &locBool, 7);
  locConsole.AddVector3Variable("Where", &locVector, 7);
  locConsole.AddIntVariable("Unsaved", &locUnsaved, 3);
  locConsole.AddIntVariable("Hidden", &locHidden, KR_ConsoleVariable::FLAG_SAVED);
  const std::string locFile = locDir.File("vars.txt");
  EXPECT_EQ(locRun(locConsole, ("Save " + locFile).c_str()), Lines{"Failed to write Hidden."});
  // Variables are written in the order they were registered and in the text form the console
  // shows. The one that can't be read is reported and left out, and the others are still written.
  EXPECT_EQ(locReadFile(locFile), "Flag=yes\r\nWhere=1.000000 2.000000 3.000000\r\n");
  EXPECT_EQ(locRun(locConsole, "Save"), Lines{"No filename specified."});

  // The comment and the line without "=" are passed over silently, while the unknown and the
  // protected variable are reported. Both reports appear, so loading goes on after a line that
  // fails.
  locWriteFile(locFile, "Flag=no\r\n// a comment\r\nWhere=(4,5,6)\r\nbroken line\r\nNoSuch=1\r\nHidden=3\r\n");
  EXPECT_EQ(locRun(locConsole, ("Load " + locFile).c_str()),
            (Lines{"Can't set a variable that doesn't exist: NoSuch = 1", "Failed to set Hidden."}));
  EXPECT_FALSE(locBool);
  EXPECT_FLOAT_EQ(locVector.y, 5.0f);
  EXPECT_EQ(locHidden, 1) << "saved but not writable";
  locWriteFile(locFile, "Where=7 8 9\r\n");
  locRun(locConsole, ("Load " + locFile).c_str());
  EXPECT_FLOAT_EQ(locVector.z, 9.0f);
  EXPECT_EQ(locRun(locConsole, ("Load " + locDir.File("missing.txt")).c_str()),
            Lines{"Failed to load " + locDir.File("missing.txt") + "."});
}

TEST(KR_ConsoleTest, ScriptsRunTheirLinesAsTyped)
{
  ZavTempDir locDir;
  KR_Console locConsole;
  int locCounter = 1;
  bool locFlag = false;
  locConsole.AddIntVariable("counter", &locCounter, 7);
  locConsole.AddBoolVariable("flag", &locFlag, 7);
  const std::string locMacros = locDir.File("m.xml");
  const std::string locVars = locDir.File("v.txt");
  const std::string locScript = locDir.File("script.txt");
  // The script depends on its order. Save writes counter as 0, "counter 2" changes it, and Load
  // must bring the 0 back, which the last "counter" line shows.
  locWriteFile(locScript,
               "// set-up of a test run\r\n"
               "Alias both Echo off;Echo on\r\n"
               "both\r\n"
               "Toggle flag 0 1\r\n"
               "flag\r\n"
               "ForEach 0 3 counter\r\n"
               "ForEach 0 3 counter\r\n"
               "counter\r\n"
               "RecordMacro twice\r\n"
               "Toggle flag 0 1\r\n"
               "Echo on\r\n"
               "EndMacro\r\n"
               "SaveMacros " + locMacros + "\r\n"
               "Save " + locVars + "\r\n"
               "counter 2\r\n"
               "Load " + locVars + "\r\n"
               "counter\r\n"
               "unknown words\r\n");
  locConsole.ExecFile(locScript.c_str());
  // ForEach takes counter from 1 to 2 and then, as 3 is the excluded end, to 0. The first Toggle
  // makes flag yes; the second runs while it is being recorded and makes it no again, which is why
  // the saved file has "flag=no".
  const Lines locExpected = {
    "alias both: Echo off;Echo on",
    "echo: off",
    "echo: on",
    "flag = yes",
    "counter = 0",
    "*** recording macro 'twice'...",
    "echo: on",
    "*** stopped recording macro.",
    "saved macros to " + locMacros + ".",
    "counter = 0",
  };
  EXPECT_EQ(locLines(locConsole), locExpected);
  EXPECT_EQ(locReadFile(locVars), "counter=0\r\nflag=no\r\n");
  EXPECT_EQ(locReadFile(locMacros),
            "<macros>\r\n\t<macro name=\"twice\">\r\n\t\t<c>Toggle flag 0 1</c>\r\n\t\t<c>Echo on</c>\r\n"
            "\t</macro>\r\n</macros>\r\n");
  EXPECT_EQ(system(("xmllint --noout '" + locMacros + "'").c_str()), 0);
  // The script has 18 lines. The comment doesn't count, and the second of the two equal ForEach
  // lines is dropped as a repeat of its neighbour, which leaves 16.
  EXPECT_EQ(locConsole.GetNumHistory(), 16) << "script lines count as typed";
  KC_String locWord;
  EXPECT_TRUE(locConsole.PopUnhandledCommand(locWord));
  EXPECT_EQ(std::string(locWord), "unknown");
  // A script that cannot be found does nothing.
  locConsole.ClearText();
  locConsole.ExecFile(locDir.File("none.txt").c_str());
  EXPECT_EQ(locConsole.GetText().Count(), 0);
}

TEST(KR_ConsoleTest, LogFileGetsEveryLine)
{
  ZavTempDir locDir;
  const std::string locLog = locDir.File("console.log");
  {
    // The inner block ends the console's life before the log is read, so the comparison doesn't
    // depend on output that is still held back.
    KR_Console locConsole(locLog.c_str());
    locConsole.Printf("first\nsecond");
    locConsole.ExecLine("Echo on", false);
  }
  EXPECT_EQ(locReadFile(locLog), "first\r\nsecond\r\necho: on\r\n");
}
