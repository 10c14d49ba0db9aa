// The main of a benchmark program whose arms are compared with one another:
// the arms run interleaved in random order unless the command line says
// otherwise, so that a change of load on the machine falls on every side of
// a ratio alike. A program that includes it defines main as
// ZavBenchRunInterleaved(argc, argv).
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

// Initialises the benchmark library with the arms interleaved; false (and
// the arguments reported) when the command line has one it does not know.
// For a main that has more to set up before the arms run.
inline bool ZavBenchInitialiseInterleaved(int argc, char** argv)
{
  // Kept for the program's life: the library may keep pointers into it.
  static std::vector<char*> locArguments;
  locArguments.assign(argv, argv + argc);
  static char locInterleave[] = "--benchmark_enable_random_interleaving=true";
  // Before the given arguments, so that one of them can turn it off.
  locArguments.insert(locArguments.begin() + (argc > 0 ? 1 : 0), locInterleave);
  int locCount = int(locArguments.size());
  benchmark::Initialize(&locCount, locArguments.data());
  return !benchmark::ReportUnrecognizedArguments(locCount, locArguments.data());
}

inline int ZavBenchRunInterleaved(int argc, char** argv)
{
  if (!ZavBenchInitialiseInterleaved(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
