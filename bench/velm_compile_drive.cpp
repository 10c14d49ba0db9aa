// One Velm compile in a process of its own, so that an outside measure
// (/usr/bin/time -v) sees the compile's peak memory. The benchmark's
// comparison script builds this same file against an older tree as well and
// runs both side by side.
//   velm_compile_drive make <folder> <count>   writes the document, prints its name
//   velm_compile_drive compile <file.velm>     compiles it once and frees it
//   velm_compile_drive none                    starts and ends (the memory baseline)
// A compile prints "compile_ms <t>", "free_ms <t>" and "instances <n>".
#include "velm_bench_documents.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtypemanager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
  double locMilliseconds(std::chrono::steady_clock::time_point aFrom, std::chrono::steady_clock::time_point aTo)
  {
    return std::chrono::duration<double, std::milli>(aTo - aFrom).count();
  }

  int locCompile(const char* aFileName)
  {
    const auto locStart = std::chrono::steady_clock::now();
    VelmNameSpace* locSpace = new VelmNameSpace;
    VelmTypeManager* locTypes = new VelmTypeManager;
    const bool locOk = VelmCompiler::Compile(*locSpace, aFileName, locTypes, nullptr);
    const int locCount = locSpace->GetNumInstances();
    const auto locCompiled = std::chrono::steady_clock::now();
    delete locSpace;
    delete locTypes;
    const auto locFreed = std::chrono::steady_clock::now();
    printf("compile_ms %.3f\nfree_ms %.3f\ninstances %d\n", locMilliseconds(locStart, locCompiled),
           locMilliseconds(locCompiled, locFreed), locCount);
    return locOk ? 0 : 1;
  }
}

int main(int argc, char** argv)
{
  if (argc == 4 && strcmp(argv[1], "make") == 0)
  {
    printf("%s\n", velmbench::MakeDocument(argv[2], atoi(argv[3])).c_str());
    return 0;
  }
  if (argc == 3 && strcmp(argv[1], "compile") == 0)
    return locCompile(argv[2]);
  if (argc == 2 && strcmp(argv[1], "none") == 0)
  {
    // Touch the compiler so that the baseline maps the same code.
    VelmNameSpace locSpace;
    return locSpace.GetNumInstances();
  }
  fprintf(stderr, "usage: velm_compile_drive make <folder> <count> | compile <file.velm> | none\n");
  return 2;
}
