/*
 * Generates a Python mission module whose handlers log their calls, loads it into the embedded
 * interpreter and reads the log back. The constructor leaves myPython null when a step fails, and
 * the destructor takes the module out again so that the next script can load its own. Python.h
 * comes before the standard headers because it may define macros that change them.
 */
#include <Python.h>

#include "zar_matchscript.h"

#include "zavg_python.h"
#include "zavo_pythonc.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

extern bool ourZavPythonTestRuns;

ZAR_MatchScript::ZAR_MatchScript(const std::string& aFolder, const std::vector<std::string>& someEvents,
                                 const std::string& anExtra)
  : myFolder(aFolder), myPython(nullptr)
{
  ourZavPythonTestRuns = true;
  mkdir((aFolder + "/python").c_str(), 0755);
  mkdir((aFolder + "/scripts").c_str(), 0755);
  // The engine's file layer writes whole files: the list is written anew.
  std::string locText = "EVENTS = " + std::string("r'") + aFolder + "/events.txt'\n"
                        "_lines = []\n"
                        "def _log(name, *values):\n"
                        "    _lines.append(' '.join([name] + [str(v) for v in values]))\n"
                        "    with open(EVENTS, 'w') as f:\n"
                        "        f.write(''.join(l + '\\n' for l in _lines))\n";
  // Each handler takes *values, so it accepts any number of arguments; a call OnStart(1, 2) is
  // logged as "OnStart 1 2".
  for (const std::string& locEvent : someEvents)
    locText += "def " + locEvent + "(*values):\n    _log('" + locEvent + "', *values)\n    return None\n";
  locText += anExtra;
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python reads it.
  std::ofstream(aFolder + "/scripts/mission.py") << locText;
  // The interpreter starts once a process; a later script takes the place
  // of the one before.
  if (!ZAVO_PythonC::Init("bin/game.exe", "scripts/mission.py"))
    return;
  // Python keeps loaded modules by name, so without the pop a second script would get the first
  // one's module. Inserting at position 0 makes this folder the first one searched.
  const std::string locSwap = "import sys\nsys.modules.pop('mission', None)\nsys.path.insert(0, r'" + aFolder +
                              "/scripts')\n";
  if (PyRun_SimpleString(locSwap.c_str()) != 0)
    return;
  myPython = ZAVG_Python::Create("mission");
}

ZAR_MatchScript::~ZAR_MatchScript()
{
  delete myPython;
  // No Python call may be made once the interpreter has stopped.
  if (!Py_IsInitialized())
    return;
  if (PyRun_SimpleString(("import sys\nsys.modules.pop('mission', None)\nif r'" + myFolder +
                          "/scripts' in sys.path: sys.path.remove(r'" + myFolder + "/scripts')\n")
                           .c_str()) != 0)
    PyErr_Clear();
}

std::vector<std::string> ZAR_MatchScript::Events() const
{
  std::vector<std::string> locLines;
  std::ifstream locIn(myFolder + "/events.txt");
  std::string locLine;
  while (std::getline(locIn, locLine))
    locLines.push_back(locLine);
  return locLines;
}

bool ZAR_MatchScript::RanAlone() const
{
  // The variable is set for the child process started below. A child that has no interpreter
  // either answers false here and does not start a further child.
  if (myPython || Py_IsInitialized() || std::getenv("ZAR_MATCHSCRIPT_ALONE"))
    return false;
  const ::testing::TestInfo* locTest = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!locTest)
    return false;
  int locStatus = -1;
  // The path names this process by its number, since /proc/self would mean whichever process opens
  // it. The filter limits the child to the current test.
  const std::string locOutput =
    ZavRunCommand("ZAR_MATCHSCRIPT_ALONE=1 /proc/" + std::to_string(getpid()) + "/exe --gtest_filter=" +
                    locTest->test_suite_name() + "." + locTest->name() + " 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOutput;
  return true;
}
