// Cost of the server's script events against calling the same script
// function directly with PyObject_CallObject, and of the Position objects
// made for scripts against building the script class directly.
#include "zavg_python.h"
#include "zavo_pythonc.h"

#include <Python.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
  // Times two pairs of loops in one embedded interpreter: a script event and a Position object,
  // each made once through ZAVG_Python and once with the plain Python C API. Setup writes the two
  // scripts and starts the interpreter on first use, and the four benchmarks share the result, so
  // they can run in any order. The event loops make 1,000,000 calls per iteration and the position
  // loops a tenth of that.
  const int locCalls = 1000000;

  // One interpreter for the whole program, in a folder of its own with the
  // mission script and the position module.
  ZAVG_Python* Setup()
  {
    // Set only when everything succeeded; after a failure it stays null and the next call tries
    // again in a new folder.
    static ZAVG_Python* locPython = nullptr;
    if (locPython)
      return locPython;
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters. The chdir then makes the relative script paths below land in that folder.
    char locFolder[] = "/tmp/zavg_python_bench_XXXXXX";
    if (!mkdtemp(locFolder) || chdir(locFolder) != 0)
      return nullptr;
    mkdir("python", 0755);
    FILE* locFile = fopen("python/mission.py", "w");
    // The function does nothing, so the loops measure the cost of the call alone.
    fputs("def OnUnitDestroyed(unit, killer):\n    return None\n", locFile);
    fclose(locFile);
    locFile = fopen("python/position.py", "w");
    fputs("class Position:\n    def __init__(self, x, y, z):\n        self.__x = x\n        self.__y = y\n"
          "        self.__z = z\n", locFile);
    fclose(locFile);
    if (!ZAVO_PythonC::Init("game.exe", nullptr))
      return nullptr;
    locPython = ZAVG_Python::Create("mission");
    // The server script module's place, which the position factory waits for.
    PyObject* locServer = PyModule_New("zavg");
    ZAVO_PythonC::AddModule("zavg", locServer);
    // PyModule_New returned a reference owned here, which is given up once the module has been
    // added.
    Py_XDECREF(locServer);
    return locPython;
  }

  void BM_EventThroughZavgPython(benchmark::State& aState)
  {
    if (!Setup())
    {
      aState.SkipWithError("no interpreter");
      return;
    }
    for (auto _ : aState)
      for (int i = 0; i < locCalls; ++i)
        benchmark::DoNotOptimize(ZAVG_Python::CallScriptedEvent("OnUnitDestroyed", "ii", i, -1));
  }

  void BM_EventDirectCall(benchmark::State& aState)
  {
    ZAVG_Python* locPython = Setup();
    if (!locPython)
    {
      aState.SkipWithError("no interpreter");
      return;
    }
    // Looked up once before the timing, so the direct loop pays only for the argument tuple, the
    // call and the releases.
    PyObject* locFunction = PyObject_GetAttrString(locPython->GetScriptModule(), "OnUnitDestroyed");
    for (auto _ : aState)
      for (int i = 0; i < locCalls; ++i)
      {
        PyObject* locArgs = Py_BuildValue("(ii)", i, -1);
        PyObject* locResult = PyObject_CallObject(locFunction, locArgs);
        Py_XDECREF(locResult);
        Py_DECREF(locArgs);
      }
    Py_DECREF(locFunction);
  }

  void BM_PositionThroughZavgPython(benchmark::State& aState)
  {
    if (!Setup())
    {
      aState.SkipWithError("no interpreter");
      return;
    }
    for (auto _ : aState)
      for (int i = 0; i < locCalls / 10; ++i)
        Py_DECREF(ZAVG_Python::KC_Vector3f2PyPosition(KC_Vector3f((float)i, 2.0f, 3.0f)));
  }

  void BM_PositionDirect(benchmark::State& aState)
  {
    if (!Setup())
    {
      aState.SkipWithError("no interpreter");
      return;
    }
    PyObject* locModule = PyImport_ImportModule("position");
    PyObject* locClass = PyObject_GetAttrString(locModule, "Position");
    for (auto _ : aState)
      for (int i = 0; i < locCalls / 10; ++i)
        Py_DECREF(PyObject_CallFunction(locClass, "(fff)", (float)i, 2.0f, 3.0f));
    Py_DECREF(locClass);
    Py_DECREF(locModule);
  }
}

// Times are per iteration: 1 ms means 1 ns per event here, but 10 ns per object in the position
// pair.
BENCHMARK(BM_EventThroughZavgPython)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EventDirectCall)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PositionThroughZavgPython)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PositionDirect)->Unit(benchmark::kMillisecond)->Iterations(3);
