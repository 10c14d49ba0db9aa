// Tracking 5,000 files named by one shadow list, beside a plain
// std::filesystem walk that stats the same files: the tracker's cost per file
// (normalising, the visited and tracked sets, the file layer's look-up).
// Goal: within 3x of the walk.
#include "kf_diskpath.h"
#include "zavedmaptracker.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
  const int ourFiles = 5000;

  // The tree, made once: 50 folders of 100 files and the list naming them.
  const std::string& locTree()
  {
    static const std::string ourRoot = [] {
      const std::string locRoot = std::filesystem::temp_directory_path().string() + "/kb_track_bench_" + std::to_string(getpid());
      std::ofstream locList;
      std::filesystem::create_directories(locRoot + "/editordata/zaved");
      std::ofstream(locRoot + "/editordata/zaved/zavedtracker_asis.txt") << "txt\r\n";
      locList.open(locRoot + "/all.shadow");
      for (int i = 0; i < ourFiles; ++i)
      {
        const std::string locName = "data/f" + std::to_string(i / 100) + "/file" + std::to_string(i) + ".txt";
        std::filesystem::create_directories(std::filesystem::path(locRoot + "/" + locName).parent_path());
        std::ofstream(locRoot + "/" + locName) << "x";
        locList << "x\t" << locName << "\r\n";
      }
      static std::string ourRemove;
      ourRemove = locRoot;
      atexit([] {
        std::error_code locError;
        std::filesystem::remove_all(ourRemove, locError);
      });
      return locRoot;
    }();
    return ourRoot;
  }

  void BM_TrackFiveThousandFiles(benchmark::State& aState)
  {
    const std::filesystem::path locOld = std::filesystem::current_path();
    std::filesystem::current_path(locTree());
    KF_DiskPath::Forget();
    for (auto _ : aState)
    {
      ZavedMapTracker locTracker(nullptr);
      locTracker.Track("", "all.shadow");
      benchmark::DoNotOptimize(locTracker.GetTrackedAssets().Count());
    }
    aState.SetItemsProcessed(aState.iterations() * ourFiles);
    std::filesystem::current_path(locOld);
  }
  BENCHMARK(BM_TrackFiveThousandFiles)->Unit(benchmark::kMillisecond);

  void BM_FilesystemWalkWithStat(benchmark::State& aState)
  {
    const std::string locRoot = locTree() + "/data";
    for (auto _ : aState)
    {
      uintmax_t locBytes = 0;
      for (const auto& locEntry : std::filesystem::recursive_directory_iterator(locRoot))
        if (locEntry.is_regular_file())
          locBytes += std::filesystem::file_size(locEntry.path());
      benchmark::DoNotOptimize(locBytes);
    }
    aState.SetItemsProcessed(aState.iterations() * ourFiles);
  }
  BENCHMARK(BM_FilesystemWalkWithStat)->Unit(benchmark::kMillisecond);
}
