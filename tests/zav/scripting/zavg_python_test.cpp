// Server events reach the mission script's functions or the catch-all
// handler, with the answers the game mode and the server act on.
#include "zav_scriptfixture.h"

#include "zavg_python.h"
#include "zavo_pythonc.h"

#include <Python.h>

namespace
{
  // Each function stands for one kind of answer: None, False, the number 0, a raised exception and
  // a non-empty string. There is no OnBuildingDestroyed and no catch-all handler here, and the
  // last case of the table depends on that. Only OnUnitDestroyed appends to "calls", so the length
  // of that list counts its deliveries.
  const char* const locMission = R"(
calls = []
def OnUnitDestroyed(unit, killer):
    calls.append(('destroyed', unit, killer))
    return None
def OnZoneTaken(point, team):
    return False
def OnCommandPointCaptured(point, team):
    return 0
def OnGameWin(team):
    return 0
def OnPlayerLeave(slot, team):
    raise RuntimeError('leave failed')
def OnUnitCreated(unit, squad, tag):
    return 'anything'
)";

  // The interpreter's count of its live memory blocks.
  long AllocatedBlocks()
  {
    // The module and the result are both owned references. Py_XDECREF accepts null, so a failed
    // import or call passes through the same releases and gives -1.
    PyObject* locSys = PyImport_ImportModule("sys");
    PyObject* locCount = locSys ? PyObject_CallMethod(locSys, "getallocatedblocks", nullptr) : nullptr;
    const long locBlocks = locCount ? PyLong_AsLong(locCount) : -1;
    Py_XDECREF(locCount);
    Py_XDECREF(locSys);
    return locBlocks;
  }

  // A missing attribute gives -1, which keeps it apart from an empty list with 0.
  long ListLength(PyObject* aModule, const char* aName)
  {
    PyObject* locList = PyObject_GetAttrString(aModule, aName);
    const long locLength = locList ? (long)PyList_Size(locList) : -1;
    Py_XDECREF(locList);
    return locLength;
  }
}

TEST_F(ZavScriptTest, EventsAnswerByWhatTheirFunctionReturns)
{
  WriteFile("scripts/mission.py", locMission);
  Start();
  // No match: nothing is delivered.
  EXPECT_EQ(ZAVG_Python::CallScriptedEvent("OnUnitDestroyed", "ii", 1, 2), 0);
  // The static CallScriptedEvent works through this object: the same kind of call answered 0 just
  // before, and once the object is deleted GetInstance gives null again.
  ZAVG_Python* locPython = ZAVG_Python::Create("mission");
  ASSERT_NE(locPython, nullptr);
  // The answers fall into three groups: 0 when nothing took the event, 1 when the function
  // returned False or 0 or raised, and 2 when it returned None or another value such as a string.
  struct { const char* myEvent; int myResult; } locCases[] = {
    {"OnUnitDestroyed", 2},         // None
    {"OnZoneTaken", 1},             // False
    {"OnCommandPointCaptured", 1},  // 0
    {"OnGameWin", 1},               // 0 still takes over the end of the match
    {"OnPlayerLeave", 1},           // raised, after the report
    {"OnUnitCreated", 2},
    {"OnBuildingDestroyed", 0},     // no function, no catch-all
  };
  for (const auto& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myEvent);
    // OnUnitCreated has three parameters, so it needs three arguments; two would raise a TypeError
    // inside the call instead of reaching its return value. The std::string makes the comparison
    // one of text and not of pointers.
    const int locResult = locCase.myEvent == std::string("OnUnitCreated")
                            ? ZAVG_Python::CallScriptedEvent(locCase.myEvent, "iii", 4, 5, 6)
                            : ZAVG_Python::CallScriptedEvent(locCase.myEvent, "ii", 7, -1);
    EXPECT_EQ(locResult, locCase.myResult);
    // An exception left pending would surface in some later, unrelated Python call, so the error
    // state must be clear even after the function that raised.
    EXPECT_FALSE(PyErr_Occurred());
  }
  // The two events after OnPlayerLeave raise nothing, so its report is still the last one here.
  EXPECT_NE(std::string(ZAVO_PythonC::GetLastErrorReport()).find("leave failed"), std::string::npos);
  EXPECT_NE(myErrors.myText.find("OnPlayerLeave"), std::string::npos);
  // The call made before Create added nothing, so the single entry comes from the table's own
  // OnUnitDestroyed case.
  EXPECT_EQ(ListLength(locPython->GetScriptModule(), "calls"), 1);
  delete locPython;
  EXPECT_EQ(ZAVG_Python::GetInstance(), nullptr);
}

TEST_F(ZavScriptTest, TheCatchAllHandlerGetsTheNameAndTheArguments)
{
  WriteFile("scripts/mission.py", "def OnZoneTaken(point, team):\n    return 5\n");
  Start();
  ZAVG_Python* locPython = ZAVG_Python::Create("mission");
  ASSERT_NE(locPython, nullptr);
  // The handler is set as an attribute of the zav module while the mission script is already
  // loaded. The list "seen" outlives this run, because a later Run reads it.
  ASSERT_TRUE(Run("import zav\nseen = []\n"
                  "def Handler(name, args):\n    seen.append((name, args))\n    return False\n"
                  "zav.ServerEventHandler = Handler\n"));
  EXPECT_EQ(ZAVG_Python::CallScriptedEvent("OnBuildingDestroyed", "i", 12), 1);
  // The mission's own function returns 5, which answers 2. The handler would have returned False
  // and answered 1, so the number alone shows which of them was called.
  EXPECT_EQ(ZAVG_Python::CallScriptedEvent("OnZoneTaken", "ii", 1, 2), 2);
  // A single argument still arrives as a tuple, (12,). The list must hold this one entry, as
  // OnZoneTaken went to the mission's function and not to the handler.
  EXPECT_TRUE(Run("if seen != [('OnBuildingDestroyed', (12,))]: raise ValueError(repr(seen))"))
    << ZAVO_PythonC::GetLastErrorReport();
  delete locPython;
}

TEST_F(ZavScriptTest, ManyEventsLeaveReferenceCountsAsTheyWere)
{
  WriteFile("scripts/mission.py", "def OnUnitDestroyed(unit, killer):\n    return None\n"
                                  "def OnZoneTaken(point, team):\n    raise ValueError('x')\n");
  Start();
  ZAVG_Python* locPython = ZAVG_Python::Create("mission");
  ASSERT_NE(locPython, nullptr);
  PyObject* locModule = locPython->GetScriptModule();
  // A first round fills what the calls cache (frames, warnings).
  for (int i = 0; i < 100; ++i)
  {
    ASSERT_EQ(ZAVG_Python::CallScriptedEvent("OnUnitDestroyed", "ii", i, -1), 2);
    ASSERT_EQ(ZAVG_Python::CallScriptedEvent("OnZoneTaken", "ii", i, 1), 1);
  }
  // Collecting before both measurements keeps unreachable cycles, such as those through
  // tracebacks, from counting as growth.
  PyGC_Collect();
  const Py_ssize_t locModuleCount = Py_REFCNT(locModule);
  // This reference is held across both readings of the function's count, so it adds one to each
  // and cancels out.
  PyObject* locFunction = PyObject_GetAttrString(locModule, "OnUnitDestroyed");
  const Py_ssize_t locFunctionCount = Py_REFCNT(locFunction);
  const long locBlocks = AllocatedBlocks();
  for (int i = 0; i < 100000; ++i)
    ASSERT_EQ(ZAVG_Python::CallScriptedEvent("OnUnitDestroyed", "ii", i, -1), 2);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(ZAVG_Python::CallScriptedEvent("OnZoneTaken", "ii", i, 1), 1);
  PyGC_Collect();
  EXPECT_EQ(Py_REFCNT(locModule), locModuleCount);
  EXPECT_EQ(Py_REFCNT(locFunction), locFunctionCount);
  // A leak of one object per call would leave about 100,000 more blocks.
  EXPECT_LT(AllocatedBlocks() - locBlocks, 2000);
  Py_DECREF(locFunction);
  // Without the server script module no Position is made.
  PyObject* locNone = ZAVG_Python::KC_Vector3f2PyPosition(KC_Vector3f(1, 2, 3));
  EXPECT_EQ(locNone, Py_None);
  // The returned None is an owned reference too and has to be given back.
  Py_DECREF(locNone);
  delete locPython;
}
