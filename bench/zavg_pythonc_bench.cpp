// The server script module's GetUnitData, called by a script 100,000 times,
// against C++ setting the same seven attributes on the same object with
// PyObject_SetAttrString. The goal: the module within 1.3 times the direct
// setting.
#include <Python.h>

#include "zar_player.h"
#include "zar_serverharness.h"
#include "zavg_python.h"
#include "zavg_pythonc.h"
#include "zavg_root.h"
#include "zavo_pythonc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  // Compares filling a script's Unit object through the module's GetUnitData with setting the
  // attributes from C++. Each benchmark builds its own Match, which brings up the server harness,
  // one tank, the scripts, the interpreter and the module in that order, and takes it down again
  // on return. Both loops work on one Python object for the whole run, so they overwrite
  // attributes instead of creating objects of the class.
  const int locCalls = 100000;

  struct Match
  {
    bool Build()
    {
      h.reset(new ZAR_ServerHarness(16, false));
      if (!h->IsReady())
        return false;
      myScript.reset(new ZAR_RecordingPlayer(&h->myMission, 255, &h->myTeams, &h->myLog));
      h->Players().SetScriptPlayer(new ZAR_Player(myScript.get(), h->myGame.get()));
      // A global the destructor sets back to null, so that it does not point at a game that is
      // gone.
      ZAVG_Root::ourGame = h->myGame.get();
      // The owner 255 is the slot the script player above was made with.
      myUnit = h->myUnits->CreateUnit(h->Creation("tank", 255, 300.0f, 300.0f));
      if (!myUnit || chdir(h->myDir.Path().c_str()) != 0)
        return false;
      // The working directory is now the harness's own folder, so the scripts are written there,
      // before the interpreter starts.
      mkdir("python", 0755);
      FILE* locFile = fopen("python/mission.py", "w");
      fputs("def OnUnitCreated(unit, squad, tag):\n    return None\n", locFile);
      fclose(locFile);
      locFile = fopen("python/position.py", "w");
      fputs("class Position:\n    def __init__(self, x, y, z):\n        self.__x = x\n        self.__y = y\n"
            "        self.__z = z\n",
            locFile);
      fclose(locFile);
      locFile = fopen("python/unit.py", "w");
      fputs("class UnknownUnitException(Exception): pass\nclass Unit:\n    def __init__(self, id):\n"
            "        self.__id = id\n",
            locFile);
      fclose(locFile);
      if (!ZAVO_PythonC::Init("game.exe", nullptr))
        return false;
      myPython.reset(ZAVG_Python::Create("mission"));
      if (!myPython || !ZAVG_PythonC::Create())
        return false;
      PyObject* locUnitModule = PyImport_ImportModule("unit");
      PyObject* locClass = locUnitModule ? PyObject_GetAttrString(locUnitModule, "Unit") : nullptr;
      // A failed import or lookup passes null along to here, and the return below then reports the
      // failure.
      myObject = locClass ? PyObject_CallFunction(locClass, "(i)", (int)myUnit->GetId()) : nullptr;
      myFunction = PyObject_GetAttrString(ZAVG_PythonC::GetModule(), "GetUnitData");
      // The instance keeps its class alive, so these two references can go.
      Py_XDECREF(locClass);
      Py_XDECREF(locUnitModule);
      return myObject && myFunction;
    }

    // The match goes before the program ends: its objects are persistent
    // and the persistence managers' own ends must find them gone.
    ~Match()
    {
      // The references go before the module and the interpreter object. After a Build that stopped
      // early they are still null, which Py_XDECREF accepts.
      Py_XDECREF(myObject);
      Py_XDECREF(myFunction);
      ZAVG_PythonC::Destroy();
      myPython.reset();
      ZAVG_Root::ourGame = nullptr;
      // myScript is still alive here and goes only after this body, so the game's script player
      // never outlasts the object it was given.
      h.reset();
    }

    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAR_RecordingPlayer> myScript;
    std::unique_ptr<ZAVG_Python> myPython;
    ZAR_Unit* myUnit = nullptr;
    PyObject* myObject = nullptr;
    PyObject* myFunction = nullptr;
  };

  // Takes over the caller's reference: PyObject_SetAttrString adds its own, so without the release
  // each call would leak a value. The value must not be null.
  void Set(PyObject* anObject, const char* aName, PyObject* aValue)
  {
    PyObject_SetAttrString(anObject, aName, aValue);
    Py_DECREF(aValue);
  }

  void BM_GetUnitDataFromTheModule(benchmark::State& aState)
  {
    std::unique_ptr<Match> m(new Match);
    if (!m->Build())
    {
      aState.SkipWithError("no match");
      return;
    }
    for (auto _ : aState)
      for (int i = 0; i < locCalls; ++i)
      {
        // The call returns a new reference, or null if the script function raised, hence the X
        // form of the release.
        PyObject* locResult = PyObject_CallOneArg(m->myFunction, m->myObject);
        benchmark::DoNotOptimize(locResult);
        Py_XDECREF(locResult);
      }
  }

  void BM_SameAttributesSetDirectly(benchmark::State& aState)
  {
    std::unique_ptr<Match> m(new Match);
    if (!m->Build())
    {
      aState.SkipWithError("no match");
      return;
    }
    const ZAR_Unit& u = *m->myUnit;
    for (auto _ : aState)
      for (int i = 0; i < locCalls; ++i)
      {
        // Python stores self.__health, written inside class Unit, as _Unit__health; C++ has to
        // spell out that mangled name or it would create a different attribute.
        Set(m->myObject, "_Unit__health", PyLong_FromLong(u.GetHealth()));
        Set(m->myObject, "_Unit__owner", PyLong_FromLong(0));
        Set(m->myObject, "_Unit__team", PyLong_FromLong(u.GetTeam()));
        Set(m->myObject, "_Unit__heading", PyFloat_FromDouble(u.GetBodyHeading()));
        Set(m->myObject, "_Unit__position", ZAVG_Python::KC_Vector3f2PyPosition(u.GetPosition()));
        // True for fire behaviour 2 and false for any other value.
        Set(m->myObject, "_Unit__isHoldingFire", PyBool_FromLong(u.GetFireBehaviour() == 2));
        Set(m->myObject, "_Unit__invulnerable", PyBool_FromLong(u.IsInvulnerable()));
      }
  }
}

// With 100,000 rounds per iteration, 1 ms reported is 10 ns per round in both loops, so the two
// times can be divided directly.
BENCHMARK(BM_GetUnitDataFromTheModule)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SameAttributesSetDirectly)->Unit(benchmark::kMillisecond)->Iterations(5);
