// Loading large TGA (uncompressed and run-length) and DDS (DXT1, DXT5) files
// from disk into images, against Pillow decoding the same files. Pillow is
// timed once, before the benchmarks, by a Python process of its own; its
// figures appear as the counter "pillow_ms" beside ours.
#include "kc_ddssaver.h"
#include "kc_image.h"
#include "kc_imagefactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const unsigned locSide = 4096;

  struct Files
  {
    std::string myFolder;
    std::map<std::string, double> myPillowMs; // file name -> best time
  };

  // Writes the files once: the TGA files through Pillow (which writes run
  // length too), the DDS files through our writer; then times Pillow.
  const char* locScript = R"PY(
import os, sys, time
from PIL import Image
folder, side = sys.argv[1], int(sys.argv[2])
if sys.argv[3] == 'make':
    # Gradients with flat bands, so that run-length packets have runs to find.
    row = bytes((x * 255 // side) if (x // 64) % 2 else 128 for x in range(side))
    r = Image.frombytes('L', (side, side), row * side)
    g = r.transpose(Image.Transpose.ROTATE_90)
    b = Image.linear_gradient('L').resize((side, side))
    a = Image.new('L', (side, side), 255)
    im = Image.merge('RGBA', (r, g, b, a))
    im.save(os.path.join(folder, 'big.tga'))
    im.save(os.path.join(folder, 'big_rle.tga'), compression='tga_rle')
else:
    for name in sys.argv[4:]:
        best = 1e9
        for _ in range(5):
            t = time.perf_counter()
            with Image.open(os.path.join(folder, name)) as f:
                f.load()
            best = min(best, time.perf_counter() - t)
        print(name, best * 1000.0)
)PY";

  std::string Python()
  {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  }

  Files& TheFiles()
  {
    static Files locFiles;
    if (!locFiles.myFolder.empty())
      return locFiles;
    locFiles.myFolder = (std::filesystem::temp_directory_path() / "kc_imageload_bench").string();
    std::filesystem::create_directories(locFiles.myFolder);
    const std::string locScriptPath = locFiles.myFolder + "/bench.py";
    std::ofstream(locScriptPath) << locScript;
    const std::string locBase = Python() + " " + locScriptPath + " " + locFiles.myFolder + " " + std::to_string(locSide);
    if (std::system((locBase + " make").c_str()) != 0)
    {
      fprintf(stderr, "Could not write the files with Pillow\n");
      return locFiles;
    }
    KC_ImageFactory::Create();
    std::unique_ptr<KC_Image> locImage(KC_Image::Load((locFiles.myFolder + "/big.tga").c_str()));
    if (locImage)
    {
      const char* locDxt1 = "-dxt1c";
      const char* locDxt5 = "-dxt5";
      locImage->Save((locFiles.myFolder + "/big_dxt1.dds").c_str(), -1, -1, -1, &locDxt1);
      locImage->Save((locFiles.myFolder + "/big_dxt5.dds").c_str(), -1, -1, -1, &locDxt5);
    }
    const std::string locTimes = locFiles.myFolder + "/pillow.txt";
    if (std::system((locBase + " time big.tga big_rle.tga big_dxt1.dds big_dxt5.dds > " + locTimes).c_str()) == 0)
    {
      std::ifstream locIn(locTimes);
      std::string locName;
      double locMs = 0;
      while (locIn >> locName >> locMs)
        locFiles.myPillowMs[locName] = locMs;
    }
    for (const auto& locEntry : locFiles.myPillowMs)
      fprintf(stderr, "Pillow %-14s %8.1f ms\n", locEntry.first.c_str(), locEntry.second);
    return locFiles;
  }

  void LoadFile(benchmark::State& aState, const char* aName)
  {
    Files& locFiles = TheFiles();
    KC_ImageFactory::Create();
    const std::string locPath = locFiles.myFolder + "/" + aName;
    for (auto locUnused : aState)
    {
      std::unique_ptr<KC_Image> locImage(KC_Image::Load(locPath.c_str()));
      if (!locImage)
      {
        aState.SkipWithError("the file did not load");
        break;
      }
      benchmark::DoNotOptimize(locImage->GetData());
    }
    const auto locPillow = locFiles.myPillowMs.find(aName);
    if (locPillow != locFiles.myPillowMs.end())
      aState.counters["pillow_ms"] = locPillow->second;
  }

  void BM_LoadTga(benchmark::State& aState) { LoadFile(aState, "big.tga"); }
  void BM_LoadTgaRunLength(benchmark::State& aState) { LoadFile(aState, "big_rle.tga"); }
  void BM_LoadDdsDxt1(benchmark::State& aState) { LoadFile(aState, "big_dxt1.dds"); }
  void BM_LoadDdsDxt5(benchmark::State& aState) { LoadFile(aState, "big_dxt5.dds"); }
  // Pillow's figure is its best of five runs; "_min" is ours, counted alike.
  double Fastest(const std::vector<double>& someTimes)
  {
    return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
  }
  BENCHMARK(BM_LoadTga)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_LoadTgaRunLength)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_LoadDdsDxt1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_LoadDdsDxt5)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
}
