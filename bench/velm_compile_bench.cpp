// Compiling generated Velm documents of 10,000, 40,000 and 160,000
// instances, each a class instance with a reference to an earlier one and
// one into a member of another: reading the text into a namespace
// (references resolved), writing the Zek file with its hash listing, and
// loading that file again. Every step should cost about the same per
// instance at every size. BM_VelmCompileDrive runs the compile driver
// program beside this one, and with ZAV_VELM_BASELINE_DRIVE naming the same
// driver built from an older tree (velm_compile_compare.py builds one) also
// that one, each timed by the compile and free time the driver reports, so
// that old and new compare in one run.
#include "velm_bench_documents.h"

#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "velmtypemanager.h"
#include "zek.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace
{
  std::string locFolder()
  {
    static const std::string ourFolder = [] {
      const std::filesystem::path locPath = std::filesystem::temp_directory_path() / "velm_compile_bench";
      std::filesystem::create_directories(locPath);
      return locPath.string();
    }();
    return ourFolder;
  }

  // "units<N>.velm" and its type file, made once per size.
  std::string locDocument(int aCount)
  {
    static std::set<int> ourMade;
    if (!ourMade.insert(aCount).second)
      return locFolder() + "/units" + std::to_string(aCount) + ".velm";
    return velmbench::MakeDocument(locFolder(), aCount);
  }

  // Runs a compile driver on a document; its reported compile and free
  // time in seconds, or a negative value when it failed.
  double locRunDriver(const std::string& aDriver, const std::string& aDocument)
  {
    const std::string locCommand = "'" + aDriver + "' compile '" + aDocument + "'";
    FILE* locPipe = popen(locCommand.c_str(), "r");
    if (!locPipe)
      return -1.0;
    double locMilliseconds = 0.0;
    char locLine[256];
    while (fgets(locLine, sizeof(locLine), locPipe))
    {
      double locValue = 0.0;
      if (sscanf(locLine, "compile_ms %lf", &locValue) == 1 || sscanf(locLine, "free_ms %lf", &locValue) == 1)
        locMilliseconds += locValue;
    }
    return pclose(locPipe) == 0 ? locMilliseconds / 1000.0 : -1.0;
  }

  // The driver built beside this program, and an older build of it.
  std::string locDriver(bool aBaselineFlag)
  {
    if (aBaselineFlag)
    {
      const char* locPath = getenv("ZAV_VELM_BASELINE_DRIVE");
      return locPath ? locPath : "";
    }
    std::error_code locError;
    const std::filesystem::path locSelf = std::filesystem::read_symlink("/proc/self/exe", locError);
    return locError ? std::string() : (locSelf.parent_path() / "velm_compile_drive").string();
  }

  void BM_VelmCompile(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locName = locDocument(locCount);
    for (auto locUnused : aState)
    {
      VelmNameSpace locSpace;
      VelmTypeManager locTypes;
      if (!VelmCompiler::Compile(locSpace, locName.c_str(), &locTypes, nullptr))
        aState.SkipWithError("the document did not compile");
      benchmark::DoNotOptimize(locSpace.GetNumInstances());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_VelmCompile)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(3);

  // Arguments: instance count, 0 for this tree's driver or 1 for the older
  // one.
  void BM_VelmCompileDrive(benchmark::State& aState)
  {
    const std::string locDrive = locDriver(aState.range(1) != 0);
    if (locDrive.empty() || !std::filesystem::exists(locDrive))
    {
      aState.SkipWithError(aState.range(1) ? "ZAV_VELM_BASELINE_DRIVE names no driver" : "no velm_compile_drive");
      return;
    }
    const std::string locName = locDocument((int)aState.range(0));
    for (auto locUnused : aState)
    {
      const double locSeconds = locRunDriver(locDrive, locName);
      if (locSeconds < 0.0)
      {
        aState.SkipWithError("the driver failed");
        return;
      }
      aState.SetIterationTime(locSeconds);
    }
    aState.SetItemsProcessed(aState.iterations() * aState.range(0));
  }
  BENCHMARK(BM_VelmCompileDrive)
    ->ArgsProduct({{10000, 40000, 160000}, {0, 1}})
    ->ArgNames({"instances", "old"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

  void BM_VelmToZek(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locName = locDocument(locCount);
    VelmNameSpace locSpace;
    VelmTypeManager locTypes;
    if (!VelmCompiler::Compile(locSpace, locName.c_str(), &locTypes, nullptr))
      aState.SkipWithError("the document did not compile");
    const std::string locZek = locFolder() + "/units" + std::to_string(locCount) + ".zek";
    for (auto locUnused : aState)
    {
      if (!VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSpace, locZek.c_str()))
        aState.SkipWithError("the document was not written");
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_VelmToZek)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(3);

  void BM_ZekLoad(benchmark::State& aState)
  {
    const int locCount = (int)aState.range(0);
    const std::string locZek = locFolder() + "/units" + std::to_string(locCount) + ".zek";
    {
      VelmNameSpace locSpace;
      VelmTypeManager locTypes;
      VelmCompiler::Compile(locSpace, locDocument(locCount).c_str(), &locTypes, nullptr);
      VelmToZek::GetInstance().Priv_ConvertVelmToZek(locSpace, locZek.c_str());
    }
    for (auto locUnused : aState)
    {
      std::unique_ptr<Zek> locRoot(Zek::Create(locZek.c_str(), false));
      if (!locRoot)
        aState.SkipWithError("the document did not load");
      benchmark::DoNotOptimize(locRoot.get());
    }
    aState.SetItemsProcessed(aState.iterations() * locCount);
  }
  BENCHMARK(BM_ZekLoad)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond)->Iterations(3);
}
