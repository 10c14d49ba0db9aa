// The texture image browser listing a folder of 500 TGA images (256 x 256,
// 24-bit) as 128 x 128 thumbnails: cold (a new, empty thumbnail cache for
// every pass, so each image is read, shrunk and its preview written) and
// warm (every preview already cached), beside Pillow opening the same files
// and making each one's 128 x 128 thumbnail with Image.thumbnail. Pillow
// runs in a Python process of its own that does one pass over the folder
// when asked and answers with the time the pass took; its arm takes that
// time as its own, and the arms run interleaved in the same run.
#include "cdlgtexturebrowser.h"
#include "kc_imagefactory.h"
#include "kc_thumbnailcache.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
  const int locCount = 500;

  struct Files
  {
    std::string myRoot;
    std::string myImages;
    std::string myCache;
    FILE* myToPillow = nullptr;
    FILE* myFromPillow = nullptr;
    bool myOkFlag = false;
  };

  const char* locScript = R"PY(
import os, sys, time
from PIL import Image
folder, count = sys.argv[1], int(sys.argv[2])
if sys.argv[3] == 'make':
    os.makedirs(folder, exist_ok=True)
    base = Image.linear_gradient('L').resize((256, 256))
    for i in range(count):
        r = base.rotate((i * 7) % 360)
        g = base.transpose(Image.Transpose.ROTATE_90).point(lambda v, i=i: (v + i) % 256)
        b = Image.effect_noise((256, 256), 40 + i % 50)
        Image.merge('RGB', (r, g, b)).save(os.path.join(folder, 'img%03d.tga' % i))
else:
    # One line per pass; the answer is the seconds the pass took.
    names = sorted(n for n in os.listdir(folder) if n.lower().endswith('.tga'))
    for line in sys.stdin:
        t = time.perf_counter()
        for n in names:
            with Image.open(os.path.join(folder, n)) as f:
                f.thumbnail((128, 128))
        print(time.perf_counter() - t, flush=True)
)PY";

  std::string Python()
  {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  }

  bool StartPillow(Files& someFiles, const std::string& aScript)
  {
    int locTo[2], locFrom[2];
    if (pipe(locTo) != 0 || pipe(locFrom) != 0)
      return false;
    const pid_t locChild = fork();
    if (locChild < 0)
      return false;
    if (locChild == 0)
    {
      dup2(locTo[0], 0);
      dup2(locFrom[1], 1);
      close(locTo[1]);
      close(locFrom[0]);
      const std::string locPython = Python();
      const std::string locNumber = std::to_string(locCount);
      execlp(locPython.c_str(), locPython.c_str(), aScript.c_str(), someFiles.myImages.c_str(), locNumber.c_str(),
             "serve", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(locTo[0]);
    close(locFrom[1]);
    someFiles.myToPillow = fdopen(locTo[1], "w");
    someFiles.myFromPillow = fdopen(locFrom[0], "r");
    return someFiles.myToPillow && someFiles.myFromPillow;
  }

  Files& TheFiles()
  {
    static Files locFiles;
    if (!locFiles.myRoot.empty())
      return locFiles;
    locFiles.myRoot = (std::filesystem::temp_directory_path() / "zaved_texturebrowser_bench").string();
    locFiles.myImages = locFiles.myRoot + "/images";
    locFiles.myCache = locFiles.myRoot + "/cache";
    std::filesystem::create_directories(locFiles.myRoot);
    std::error_code locError;
    std::filesystem::remove_all(locFiles.myCache, locError);
    const std::string locScriptPath = locFiles.myRoot + "/bench.py";
    std::ofstream(locScriptPath) << locScript;
    if (!std::filesystem::exists(locFiles.myImages + "/img499.tga") &&
        std::system((Python() + " " + locScriptPath + " " + locFiles.myImages + " " + std::to_string(locCount) +
                     " make").c_str()) != 0)
    {
      fprintf(stderr, "Could not write the images with Pillow\n");
      return locFiles;
    }
    // The thumbnail cache of this run only, never the user's.
    setenv("XDG_CACHE_HOME", locFiles.myCache.c_str(), 1);
    KC_ImageFactory::Create();
    if (!KC_ThumbnailCache::Init())
    {
      fprintf(stderr, "The thumbnail cache could not start\n");
      return locFiles;
    }
    if (!StartPillow(locFiles, locScriptPath))
      fprintf(stderr, "Could not start Pillow\n");
    locFiles.myOkFlag = true;
    return locFiles;
  }

  // A cache folder never used before, the last one removed: an emptied
  // folder would time the file system's reuse of what was just deleted.
  void FreshCache(const Files& someFiles)
  {
    static int ourRound = 0;
    std::error_code locError;
    if (const char* locOld = KC_ThumbnailCache::GetFolder())
      std::filesystem::remove_all(locOld, locError);
    KC_ThumbnailCache::Shutdown();
    const std::string locFolder = someFiles.myCache + "/" + std::to_string(++ourRound);
    setenv("XDG_CACHE_HOME", locFolder.c_str(), 1);
    if (!KC_ThumbnailCache::Init())
      fprintf(stderr, "The thumbnail cache could not start in %s\n", locFolder.c_str());
  }

  bool ListFolder(benchmark::State& aState, const Files& someFiles)
  {
    CDlgTextureBrowser locDialog("");
    if (!locDialog.FillFileList((someFiles.myImages + "/").c_str(), CDlgTextureBrowser::THUMBNAIL_SIZE,
                                CDlgTextureBrowser::THUMBNAIL_SIZE) ||
        locDialog.GetItems().size() != size_t(locCount) || !locDialog.GetItems().front().myThumbnail)
    {
      aState.SkipWithError("the folder was not listed with its thumbnails");
      return false;
    }
    benchmark::DoNotOptimize(locDialog.GetItems().data());
    return true;
  }

  void BM_BrowserThumbnailsCold(benchmark::State& aState)
  {
    const Files& locFiles = TheFiles();
    if (!locFiles.myOkFlag)
    {
      aState.SkipWithError("no images");
      return;
    }
    for (auto locUnused : aState)
    {
      aState.PauseTiming();
      FreshCache(locFiles);
      aState.ResumeTiming();
      if (!ListFolder(aState, locFiles))
        break;
    }
  }

  void BM_BrowserThumbnailsWarm(benchmark::State& aState)
  {
    const Files& locFiles = TheFiles();
    if (!locFiles.myOkFlag)
    {
      aState.SkipWithError("no images");
      return;
    }
    // One pass fills a cache of its own.
    FreshCache(locFiles);
    if (!ListFolder(aState, locFiles))
      return;
    for (auto locUnused : aState)
      if (!ListFolder(aState, locFiles))
        break;
  }

  void BM_PillowThumbnails(benchmark::State& aState)
  {
    const Files& locFiles = TheFiles();
    for (auto locUnused : aState)
    {
      double locSeconds = -1.0;
      if (!locFiles.myToPillow || fprintf(locFiles.myToPillow, "pass\n") < 0 || fflush(locFiles.myToPillow) != 0 ||
          fscanf(locFiles.myFromPillow, "%lf", &locSeconds) != 1 || locSeconds < 0.0)
      {
        aState.SkipWithError("Pillow did not make the thumbnails");
        break;
      }
      aState.SetIterationTime(locSeconds);
    }
  }

  double Fastest(const std::vector<double>& someTimes)
  {
    return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
  }
  BENCHMARK(BM_BrowserThumbnailsCold)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_BrowserThumbnailsWarm)->Unit(benchmark::kMillisecond)->Repetitions(3)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_PillowThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3)->ComputeStatistics("min", Fastest);
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
