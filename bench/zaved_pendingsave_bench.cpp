// The pending-file step of a map save: ten generated files of 20 MB each
// (200 MB) copied into the map folder through the world's pending copy
// in the save's batch of writes (beside the old file, then renamed over it
// with the rest of the save), beside the system's cp of the
// same files into a folder of its own. Goal: the save's copies within 1.2x
// of cp, measured in wall time. The save copies every file beside its
// target, waits once for the disk and then renames them all (a crash never
// leaves a half file under the old name); cp does not wait for the disk, so
// a third case runs cp followed by sync of the copies, the same guarantee.
#include "zavedworld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  enum
  {
    FILES = 10,
    FILE_BYTES = 20 * 1024 * 1024,
  };

  // The generated files, written once with varied bytes.
  struct Fixture
  {
    Fixture()
    {
      myFolder = std::filesystem::temp_directory_path() / ("zaved_pendingsave_bench_" + std::to_string(getpid()));
      std::filesystem::create_directories(myFolder / "temp");
      std::filesystem::create_directories(myFolder / "maps/Demo");
      std::filesystem::create_directories(myFolder / "cp");
      std::vector<char> locBytes(FILE_BYTES);
      uint32_t locState = 12345;
      for (char& c : locBytes)
      {
        locState = locState * 1664525u + 1013904223u;
        c = char(locState >> 24);
      }
      for (int i = 0; i < FILES; ++i)
      {
        const std::string locName = "layer" + std::to_string(i) + ".tga";
        std::ofstream(myFolder / "temp" / locName, std::ios::binary).write(locBytes.data(), FILE_BYTES);
        mySources.push_back((myFolder / "temp" / locName).string());
        myTargets.push_back((myFolder / "maps/Demo" / locName).string());
      }
    }
    ~Fixture() { std::filesystem::remove_all(myFolder); }

    std::filesystem::path myFolder;
    std::vector<std::string> mySources;
    std::vector<std::string> myTargets;
  };

  Fixture& TheFixture()
  {
    static Fixture locFixture;
    return locFixture;
  }

  void BM_SavePendingCopies(benchmark::State& aState)
  {
    Fixture& f = TheFixture();
    ZavedWorld locWorld(nullptr, nullptr);
    for (auto _ : aState)
    {
      locWorld.BeginSave();
      for (int i = 0; i < FILES; ++i)
        if (!locWorld.CopyPendingFile(f.mySources[i].c_str(), f.myTargets[i].c_str(), nullptr, false))
          aState.SkipWithError("a pending copy failed");
      if (!locWorld.EndSave(true))
        aState.SkipWithError("a pending copy failed at its rename");
    }
    aState.SetBytesProcessed(int64_t(aState.iterations()) * FILES * int64_t(FILE_BYTES));
  }
  BENCHMARK(BM_SavePendingCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

  void BM_SystemCp(benchmark::State& aState)
  {
    Fixture& f = TheFixture();
    std::string locCommand = "cp";
    for (const std::string& locSource : f.mySources)
      locCommand += " '" + locSource + "'";
    locCommand += " '" + (f.myFolder / "cp").string() + "/'";
    for (auto _ : aState)
      if (std::system(locCommand.c_str()) != 0)
        aState.SkipWithError("cp failed");
    aState.SetBytesProcessed(int64_t(aState.iterations()) * FILES * int64_t(FILE_BYTES));
  }
  BENCHMARK(BM_SystemCp)->Unit(benchmark::kMillisecond)->UseRealTime();

  void BM_SystemCpAndSync(benchmark::State& aState)
  {
    Fixture& f = TheFixture();
    std::string locCopy = "cp", locSync = "sync";
    for (int i = 0; i < FILES; ++i)
    {
      locCopy += " '" + f.mySources[i] + "'";
      locSync += " '" + (f.myFolder / "cp" / std::filesystem::path(f.mySources[i]).filename()).string() + "'";
    }
    locCopy += " '" + (f.myFolder / "cp").string() + "/'";
    const std::string locCommand = locCopy + " && " + locSync;
    for (auto _ : aState)
      if (std::system(locCommand.c_str()) != 0)
        aState.SkipWithError("cp or sync failed");
    aState.SetBytesProcessed(int64_t(aState.iterations()) * FILES * int64_t(FILE_BYTES));
  }
  BENCHMARK(BM_SystemCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();
}
