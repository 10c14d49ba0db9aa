// The common glue: the interpreter starts on the engine's files (archives
// first), script output reaches the log, script errors are reported with
// their traceback and never end the program, and the lookups and position
// conversions behave as the engine code relies on.
#include "zav_scriptfixture.h"

#include "kc_commandline.h"
#include "kf_sdf.h"
#include "zavo_pythonc.h"

#include <Python.h>

#include <cstdio>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace
{

  // Lines as the report prints traceback entries, from independent values.
  std::string EntryLine(const std::string& aFile, int aLine, const std::string& aFunction)
  {
    // The file name is padded to 20 characters and cut at 256, and the line number is padded to 5.
    // "a.py", 5 and "outer" give 16 spaces, "a.py", four spaces and "5: outer()". A very long
    // function name is cut by the buffer's size.
    char locLine[600];
    snprintf(locLine, sizeof(locLine), "%20.256s%5d: %s()", aFile.c_str(), aLine, aFunction.c_str());
    return locLine;
  }

  // Returns the non-empty lines after the traceback's heading, or nothing when the heading is
  // missing. Everything up to the report's end counts as an entry, and a carriage return would
  // stay in the line, so the comparison with EntryLine is strict about both.
  std::vector<std::string> TracebackLines(const std::string& aReport)
  {
    std::vector<std::string> locLines;
    const std::string locHead = "Traceback( last call last ):\r\n";
    size_t locAt = aReport.find(locHead);
    if (locAt == std::string::npos)
      return locLines;
    std::string locRest = aReport.substr(locAt + locHead.size());
    size_t locStart = 0;
    while (locStart <= locRest.size())
    {
      const size_t locEnd = locRest.find('\n', locStart);
      const std::string locLine = locRest.substr(locStart, locEnd == std::string::npos ? std::string::npos : locEnd - locStart);
      if (!locLine.empty())
        locLines.push_back(locLine);
      // This must come before the step below: npos + 1 wraps to 0 and would start the text over
      // without end.
      if (locEnd == std::string::npos)
        break;
      locStart = locEnd + 1;
    }
    return locLines;
  }
}

TEST_F(ZavScriptTest, AModuleOnlyAnArchiveHoldsIsImported)
{
  WriteFile("src/arch_mod.py", "VALUE = 7\n");
  WriteFile("entries.txt", "1 src/arch_mod.py python/arch_mod.py\n");
  const std::string locTool = ZavSourcePath(__FILE__);
  const std::string locSdfTool = locTool.substr(0, locTool.rfind("/tests/")) + "/tests/framework/kcommon2/files/sdf_tool.py";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 " + locSdfTool + " write scripts.sdf entries.txt", &locStatus);
  ASSERT_EQ(locStatus, 0);
  // With the source removed and nothing yet in "python/", the archive is left as the place the
  // module can come from.
  ASSERT_EQ(remove("src/arch_mod.py"), 0);
  // The archive is mounted before the interpreter starts and stays mounted until it has stopped.
  ASSERT_NE(KF_SDF::Mount("scripts.sdf", 1), nullptr);
  Start();
  EXPECT_TRUE(Run("import arch_mod\nif arch_mod.VALUE != 7: raise ValueError('wrong module')\n"));
  EXPECT_STREQ(ZAVO_PythonC::GetLastErrorReport(), "");
  // The archive's copy wins over one on disk; nothing compiled is written
  // for an archived module.
  WriteFile("python/arch_mod.py", "VALUE = 8\n");
  // A plain import would hand back the module already in sys.modules, with its old 7, whichever
  // copy wins. The reload searches and runs the module again, so an 8 from the disk would show.
  EXPECT_TRUE(Run("import importlib, arch_mod\nimportlib.reload(arch_mod)\n"
                  "if arch_mod.VALUE != 7: raise ValueError('disk won')\n"));
  struct stat locInfo;
  EXPECT_NE(stat("python/__pycache__", &locInfo), 0);
  // The interpreter stops before the archive goes, so no import can reach for an archive that is
  // no longer mounted.
  ZAVO_PythonC::Shutdown();
  KF_SDF::Unmount("scripts.sdf");
}

TEST_F(ZavScriptTest, ATruncatedArchivedModuleFailsItsImportAndTheHostCarriesOn)
{
  // The archived text of the module ends in the middle of a statement; a
  // whole module beside it in the same archive still imports.
  WriteFile("src/cut_mod.py", "VALUE = 7\ndef Twice(x):\n    return 2 *");
  WriteFile("src/whole_mod.py", "VALUE = 9\n");
  WriteFile("entries.txt", "1 src/cut_mod.py python/cut_mod.py\n0 src/whole_mod.py python/whole_mod.py\n");
  const std::string locTool = ZavSourcePath(__FILE__);
  const std::string locSdfTool = locTool.substr(0, locTool.rfind("/tests/")) + "/tests/framework/kcommon2/files/sdf_tool.py";
  int locStatus = -1;
  ZavRunCommand("/usr/bin/python3 " + locSdfTool + " write cut.sdf entries.txt", &locStatus);
  ASSERT_EQ(locStatus, 0);
  ASSERT_EQ(remove("src/cut_mod.py"), 0);
  ASSERT_EQ(remove("src/whole_mod.py"), 0);
  ASSERT_NE(KF_SDF::Mount("cut.sdf", 1), nullptr);
  Start();
  EXPECT_FALSE(Run("import cut_mod\n"));
  // The text is copied because later runs can replace the last report.
  const std::string locReport = ZAVO_PythonC::GetLastErrorReport();
  EXPECT_NE(locReport.find("SyntaxError"), std::string::npos) << locReport;
  EXPECT_NE(locReport.find("cut_mod.py"), std::string::npos) << locReport;
  EXPECT_FALSE(PyErr_Occurred());
  // Nothing half-made is left behind, and the host runs on.
  EXPECT_TRUE(Run("import sys\nif 'cut_mod' in sys.modules: raise ValueError('half a module')\n"
                  "import whole_mod\nif whole_mod.VALUE != 9: raise ValueError('whole')\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The second try must fail like the first. Had the failed import left an entry in sys.modules,
  // this one would succeed with an incomplete module.
  EXPECT_FALSE(Run("import cut_mod\n"));
  EXPECT_TRUE(Run("x = 1\n"));
  ZAVO_PythonC::Shutdown();
  KF_SDF::Unmount("cut.sdf");
}

TEST_F(ZavScriptTest, DiskModulesOfTheSearchPathAreCompiledOptimised)
{
  // The assert is what tells the two ways of compiling apart: Twice(-1) raises while it is kept
  // and gives 2 * -1 = -2 once it is dropped.
  WriteFile("scripts/mission_helpers.py", "def Twice(x):\n    assert x > 0\n    return 2 * x\n");
  // The "bin" folder has a module of its own to show that it belongs to the search path too.
  WriteFile("bin/binmod.py", "NAME = 'bin'\n");
  Start();
  // Without "dev", assert statements are dropped.
  EXPECT_TRUE(Run("import mission_helpers, binmod\n"
                  "if mission_helpers.Twice(-1) != -2 or binmod.NAME != 'bin': raise ValueError\n"));
  struct stat locInfo;
  // The file name carries CPython's cache tag and optimisation level, "cpython-311" and "opt-1".
  // It therefore has to follow the Python version the program is built with.
  EXPECT_EQ(stat("scripts/__pycache__/mission_helpers.cpython-311.opt-1.pyc", &locInfo), 0);
}

TEST_F(ZavScriptTest, PrintLogsOneFramedLinePerLine)
{
  Start();
  // Output from the start must not count. After this, CountInLog covers only what came since its
  // previous call, so each expectation sees the run just before it.
  myDebug.myText.clear();
  EXPECT_TRUE(Run("print('hi')"));
  const std::string locFrame = "Python stderr: //////////////////////////////";
  // The frame line appears twice, once on either side of the printed text.
  EXPECT_EQ(CountInLog(locFrame), 2);
  // Python's print writes its arguments, the space between them and the line end separately, yet
  // the log must show a single line.
  EXPECT_TRUE(Run("print('a', 'b')"));
  EXPECT_EQ(CountInLog("Python stderr: a b"), 1);
  // An unfinished line waits for its end, or for the end of the command.
  EXPECT_TRUE(Run("import sys\nsys.stdout.write('part')\nsys.stdout.write('ial\\n')"));
  EXPECT_EQ(CountInLog("Python stderr: partial"), 1);
  // There is no line end here, so the text can only reach the log through the flush at the end of
  // the command. The name "sys" is still known from the previous run.
  EXPECT_TRUE(Run("sys.stdout.write('unended')"));
  EXPECT_EQ(CountInLog("Python stderr: unended"), 1);
}

TEST_F(ZavScriptTest, AnErrorTwoCallsDeepReportsItsTracebackOutermostFirst)
{
  WriteFile("python/deep.py", "def inner():\n    raise ValueError('deep trouble')\n\ndef outer():\n    inner()\n");
  // The interpreter of the system reports the same entries.
  WriteFile("oracle.py", "import sys, traceback\nsys.path.insert(0, './python')\nimport deep\n"
                         "try:\n    deep.outer()\nexcept Exception as e:\n"
                         "    for f in traceback.extract_tb(e.__traceback__)[1:]:\n"
                         "        print('%s\\t%d\\t%s' % (f.filename, f.lineno, f.name))\n");
  int locStatus = -1;
  // With -B the system's interpreter writes no compiled files into "python/", the folder the
  // embedded one imports from afterwards.
  const std::string locOracle = ZavRunCommand("cd " + myFolder.Path() + " && /usr/bin/python3 -B oracle.py", &locStatus);
  ASSERT_EQ(locStatus, 0);
  std::vector<std::string> locExpected;
  size_t locStart = 0;
  while (locStart < locOracle.size())
  {
    const size_t locEnd = locOracle.find('\n', locStart);
    const std::string locLine = locOracle.substr(locStart, locEnd - locStart);
    // The first and the last tab bound the line number, so "a.py\t5\touter" splits into its three
    // parts. std::stoi stops by itself at the second tab.
    const size_t locTab1 = locLine.find('\t'), locTab2 = locLine.rfind('\t');
    locExpected.push_back(EntryLine(locLine.substr(0, locTab1), std::stoi(locLine.substr(locTab1 + 1)),
                                    locLine.substr(locTab2 + 1)));
    locStart = locEnd + 1;
  }
  // Without this check an oracle that printed nothing would give an empty list, which a report
  // without a traceback would match.
  ASSERT_EQ(locExpected.size(), 2u);

  Start();
  PyObject* locModule = PyImport_ImportModule("deep");
  ASSERT_NE(locModule, nullptr);
  PyObject* locOuter = ZAVO_PythonC::GetCallable(locModule, "outer");
  ASSERT_NE(locOuter, nullptr);
  PyObject* locResult = PyObject_CallObject(locOuter, nullptr);
  EXPECT_EQ(locResult, nullptr);
  // The failed call leaves its exception pending. CheckPyError turns it into the report and clears
  // it, so it has to run before the report is read.
  EXPECT_TRUE(ZAVO_PythonC::CheckPyError());
  EXPECT_FALSE(PyErr_Occurred());
  const std::string locReport = ZAVO_PythonC::GetLastErrorReport();
  EXPECT_NE(locReport.find("\tException Type:\t<class 'ValueError'>\r\n"), std::string::npos) << locReport;
  EXPECT_NE(locReport.find("\tException message:\tdeep trouble\r\n"), std::string::npos) << locReport;
  // Whole lists are compared, so the order, the padding and the number of entries all have to
  // agree.
  EXPECT_EQ(TracebackLines(locReport), locExpected) << locReport;
  EXPECT_NE(myErrors.myText.find("deep trouble"), std::string::npos);
  Py_DECREF(locOuter);
  Py_DECREF(locModule);
}

TEST_F(ZavScriptTest, BadScriptsAreReportedAndTheHostCarriesOn)
{
  WriteFile("python/broken.py", "def f(:\n");
  // The bytes are Latin-1 and no valid UTF-8, which Python expects of a source file that declares
  // no encoding. The hex escape ends before the "t", because that is no hex digit.
  WriteFile("python/latin.py", std::string("name = '\xe9t\xe9'\n"));
  Start();
  // Each text fails at a different stage: compiling, importing, running, or describing the error.
  // In the "Bad" case the exception's own __str__ raises, so the report has to fall back to a
  // placeholder.
  struct { const char* myText; const char* myInReport; } locCases[] = {
    {"def f(:\n", "SyntaxError"},
    {"import broken", "SyntaxError"},
    {"import latin", "SyntaxError"},
    {"import nothere", "ModuleNotFoundError"},
    {"def r(): r()\nr()", "RecursionError"},
    {"class Bad(Exception):\n    def __str__(self): raise RuntimeError()\nraise Bad()", "<unknown exception data>"},
    {"open('x.txt', 'a')", "append mode is not supported"},
    {"open('missing.txt')", "FileNotFoundError"},
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myText);
    EXPECT_FALSE(Run(locCase.myText));
    EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find(locCase.myInReport), std::string::npos)
      << ZAVO_PythonC::GetLastErrorReport();
    // An exception left from one case would disturb the next, since all of them share one
    // interpreter.
    EXPECT_FALSE(PyErr_Occurred());
  }
  // Still running.
  EXPECT_TRUE(Run("x = 1"));
}

TEST_F(ZavScriptTest, ScriptsOpenFilesThroughTheEngine)
{
  WriteFile("data/lines.txt", "one\r\ntwo\r\n");
  Start();
  // The file holds 10 bytes, and seeking to -5 from the end lands on the last five, "two\r\n". In
  // binary mode the carriage return has to survive.
  EXPECT_TRUE(Run("with open('data/lines.txt') as f: lines = f.read().splitlines()\n"
                  "if lines != ['one', 'two']: raise ValueError(repr(lines))\n"
                  "with open('data/out.bin', 'wb') as f: f.write(b'\\x00\\x01')\n"
                  "with open('data/lines.txt', 'rb') as f:\n"
                  "    f.seek(-5, 2)\n"
                  "    if f.read() != b'two\\r\\n': raise ValueError('end seek')\n"))
    << ZAVO_PythonC::GetLastErrorReport();
  // The first byte is zero, so the expected string needs its length of 2; without it the string
  // would be empty.
  EXPECT_EQ(ZavReadFile(myFolder.File("data/out.bin")), std::string("\x00\x01", 2));
  // Append is refused and the old content stays.
  EXPECT_FALSE(Run("open('data/lines.txt', 'a').write('three')"));
  EXPECT_EQ(ZavReadFile(myFolder.File("data/lines.txt")), "one\r\ntwo\r\n");
}

TEST_F(ZavScriptTest, LookupsSeparateMissingFromFailing)
{
  WriteFile("python/holder.py", "NUMBER = 5\ndef Func(): return 3\n");
  Start();
  PyObject* locModule = PyImport_ImportModule("holder");
  ASSERT_NE(locModule, nullptr);
  // NUMBER exists but cannot be called, so GetCallable treats it like a missing name. Both give
  // null and leave no exception pending.
  struct { const char* myName; bool myFound; } locCases[] = {{"Func", true}, {"NUMBER", false}, {"Missing", false}};
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    PyObject* locCallable = ZAVO_PythonC::GetCallable(locModule, locCase.myName);
    EXPECT_EQ(locCallable != nullptr, locCase.myFound);
    EXPECT_FALSE(PyErr_Occurred());
    // A callable that was found is an owned reference; Py_XDECREF also takes the null of the other
    // cases.
    Py_XDECREF(locCallable);
  }
  // The attribute's name comes first here and the module's second, while ImportAttribute below
  // takes the module first. Both are plain strings, so a swap would still compile.
  PyObject* locNumber = ZAVO_PythonC::GetModuleAttribute("NUMBER", "holder");
  ASSERT_NE(locNumber, nullptr);
  EXPECT_EQ(PyLong_AsLong(locNumber), 5);
  Py_DECREF(locNumber);
  // A module that cannot be imported gives null as well, but the failure is reported under the
  // module's name.
  EXPECT_EQ(ZAVO_PythonC::GetModuleAttribute("X", "nomodule"), nullptr);
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("nomodule"), std::string::npos);
  EXPECT_EQ(ZAVO_PythonC::ImportAttribute("holder", "Missing"), nullptr);
  EXPECT_FALSE(PyErr_Occurred());
  Py_DECREF(locModule);
}

TEST_F(ZavScriptTest, PositionsConvertBothWays)
{
  // Inside the class, self.__x is stored as _Position__x. A conversion that looked only for a
  // plain "x" would find nothing on such an object.
  WriteFile("python/position.py", "class Position:\n    def __init__(self, x, y, z):\n"
                                  "        self.__x = x\n        self.__y = y\n        self.__z = z\n");
  Start();
  ASSERT_TRUE(Run("import zav.common.math as m, position\n"
                  "class Derived(m.Vector3): pass\n"
                  "items = [m.Vector3(1.0, 2.0, 3.0), Derived(4.0, 5.0, 6.0), position.Position(7.0, 8.0, 9.0),"
                  " (1.0, 2.0, 3.0)]\n"));
  // PyImport_AddModule gives a borrowed reference, so locMain is not released, unlike locItems.
  PyObject* locMain = PyImport_AddModule("__main__");
  PyObject* locItems = PyObject_GetAttrString(locMain, "items");
  ASSERT_NE(locItems, nullptr);
  // A vector, an object of a derived class and a Position convert with 1. The tuple is refused
  // with 0 although it holds three numbers.
  struct { int myResult; KC_Vector3f myValue; } locCases[] = {
    {1, KC_Vector3f(1, 2, 3)}, {1, KC_Vector3f(4, 5, 6)}, {1, KC_Vector3f(7, 8, 9)}, {0, KC_Vector3f(0, 0, 0)},
  };
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    KC_Vector3f locOut(0, 0, 0);
    // PyList_GetItem also lends its reference, and the list keeps the item alive during the call.
    EXPECT_EQ(ZAVO_PythonC::PyPosition2KC_Vector3f(PyList_GetItem(locItems, i), &locOut), locCases[i].myResult);
    EXPECT_EQ(locOut.x, locCases[i].myValue.x);
    EXPECT_EQ(locOut.z, locCases[i].myValue.z);
    EXPECT_FALSE(PyErr_Occurred());
  }
  Py_DECREF(locItems);
  // The way back: the new object belongs to the test until it is released below. 2.5 is exact as a
  // float, so the comparison needs no tolerance.
  PyObject* locPosition = ZAVO_PythonC::KC_Vector3f2PyPosition(KC_Vector3f(1.5f, 2.5f, 3.5f));
  KC_Vector3f locBack(0, 0, 0);
  EXPECT_EQ(ZAVO_PythonC::PyPosition2KC_Vector3f(locPosition, &locBack), 1);
  EXPECT_EQ(locBack.y, 2.5f);
  Py_DECREF(locPosition);
}

// This is a plain TEST without the fixture, so nothing here starts the interpreter.
TEST(ZavScriptHost, TheConsoleCommandAnswersFalseWhileTheInterpreterIsStopped)
{
  KC_String locText("x = 1");
  EXPECT_FALSE(ZAVO_PythonC::RunString(locText));
  // The refused text comes back unchanged in the caller's string.
  EXPECT_STREQ(locText.GetString(), "x = 1");
  // With no interpreter running CheckPyError answers true, so a true result does not by itself
  // mean that a Python exception was pending.
  EXPECT_TRUE(ZAVO_PythonC::CheckPyError());
}

TEST_F(ZavScriptTest, WithDevModulesAreCompiledPlainAndAssertsRaise)
{
  // The command line has to exist before Start, so that "-dev" is known when the modules are
  // compiled.
  ASSERT_TRUE(KC_CommandLine::Create("game -dev"));
  WriteFile("scripts/checked.py", "def Twice(x):\n    assert x > 0, 'positive only'\n    return 2 * x\n");
  Start();
  EXPECT_FALSE(Run("import checked\nchecked.Twice(-1)"));
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("positive only"), std::string::npos);
  struct stat locInfo;
  // A plain compile has no "opt-1" in its cache name. Checking that the other file is absent shows
  // that the module was not compiled both ways.
  EXPECT_EQ(stat("scripts/__pycache__/checked.cpython-311.pyc", &locInfo), 0);
  EXPECT_NE(stat("scripts/__pycache__/checked.cpython-311.opt-1.pyc", &locInfo), 0);
  // The order of the start is reversed: the interpreter stops before the command line is
  // destroyed.
  ZAVO_PythonC::Shutdown();
  KC_CommandLine::Destroy();
}

TEST_F(ZavScriptTest, AStoppedInterpreterIsNotStartedAgain)
{
  Start();
  ZAVO_PythonC::Shutdown();
  EXPECT_FALSE(ZAVO_PythonC::IsRunning());
  // Init has to refuse with false and an error line, not attempt a second start, and the console
  // path then stays refused too.
  EXPECT_FALSE(ZAVO_PythonC::Init("bin/game.exe", nullptr));
  EXPECT_NE(myErrors.myText.find("cannot be started again"), std::string::npos);
  EXPECT_FALSE(Run("x = 1"));
}
