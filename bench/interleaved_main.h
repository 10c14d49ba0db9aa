// The main of a benchmark program whose arms are compared with one another:
// the arms run interleaved in random order unless the command line says
// otherwise, so that a change of load on the machine falls on every side of
// a ratio alike. A program that includes it defines main as
// ZavBenchRunInterleaved(argc, argv).
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

inline int ZavBenchRunInterleaved(int argc, char** argv)
{
  std::vector<char*> locArguments(argv, argv + argc);
  static char locInterleave[] = "--benchmark_enable_random_interleaving=true";
  // Before the given arguments, so that one of them can turn it off.
  locArguments.insert(locArguments.begin() + (argc > 0 ? 1 : 0), locInterleave);
  int locCount = int(locArguments.size());
  benchmark::Initialize(&locCount, locArguments.data());
  if (benchmark::ReportUnrecognizedArguments(locCount, locArguments.data()))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
