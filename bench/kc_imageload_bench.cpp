// Loading large TGA (uncompressed and run-length) and DDS (DXT1, DXT5) files
// from disk into images, against Pillow decoding the same files. Pillow runs
// in a Python process of its own that loads a file when asked and answers
// with the time its open and load took; its arms take that time as theirs,
// so the pipe is not counted, and run interleaved with ours in the same run.
#include "kc_ddssaver.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
  // A decoded picture has 4096 * 4096 pixels, 64 MiB at four bytes each. The same constant goes to
  // the script as its side argument.
  const unsigned locSide = 4096;

  // An empty myFolder means that the set-up has not run. Null streams mean that no Pillow process
  // was started, and PillowLoadFile tests for that before it writes.
  struct Files
  {
    std::string myFolder;
    FILE* myToPillow = nullptr;
    FILE* myFromPillow = nullptr;
  };

  // The Pillow process, reading names on its standard input and writing
  // times on its standard output.
  bool StartPillow(Files& someFiles, const std::string& aPython, const std::string& aScript)
  {
    int locTo[2], locFrom[2];
    // locTo carries file names to the child and locFrom carries times back; in each pair, index 0
    // is the reading end and index 1 the writing end.
    if (pipe(locTo) != 0 || pipe(locFrom) != 0)
      return false;
    const pid_t locChild = fork();
    if (locChild < 0)
      return false;
    if (locChild == 0)
    {
      dup2(locTo[0], 0);
      dup2(locFrom[1], 1);
      // The child must drop its copy of the writing end of its own input. Otherwise its standard
      // input would never reach end of file, and the script's loop would not end when the
      // benchmark exits.
      close(locTo[1]);
      close(locFrom[0]);
      const std::string locSide = std::to_string(::locSide);
      // The script compares its third argument with 'make' alone, so "serve" selects the other
      // branch, the loop that answers names. execlp searches PATH when the interpreter is given as
      // plain "python3".
      execlp(aPython.c_str(), aPython.c_str(), aScript.c_str(), someFiles.myFolder.c_str(), locSide.c_str(), "serve",
             static_cast<char*>(nullptr));
      // Reached only if execlp failed. _exit skips the exit handlers and the flushing of the stdio
      // buffers that fork copied from the parent, which would write their contents twice.
      _exit(127);
    }
    close(locTo[0]);
    // With the parent's copy of this end closed, the child holds the last one, so if the child
    // ends, a waiting read gets end of file instead of blocking for good.
    close(locFrom[1]);
    someFiles.myToPillow = fdopen(locTo[1], "w");
    someFiles.myFromPillow = fdopen(locFrom[0], "r");
    return someFiles.myToPillow && someFiles.myFromPillow;
  }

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
    # One file name a line; the answer is the seconds its decoding took.
    for line in sys.stdin:
        t = time.perf_counter()
        with Image.open(os.path.join(folder, line.strip())) as f:
            f.load()
        print(time.perf_counter() - t, flush=True)
)PY";

  // The plain name serves as the fallback because both users, the shell behind std::system and
  // execlp, look it up in PATH.
  std::string Python()
  {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  }

  // The first caller does the whole set-up and later callers get the same object. Since myFolder
  // is filled before the work starts, a failed set-up is not tried again; the benchmarks then
  // report files that do not load or a missing Pillow.
  Files& TheFiles()
  {
    static Files locFiles;
    if (!locFiles.myFolder.empty())
      return locFiles;
    locFiles.myFolder = (std::filesystem::temp_directory_path() / "kc_imageload_bench").string();
    std::filesystem::create_directories(locFiles.myFolder);
    const std::string locScriptPath = locFiles.myFolder + "/bench.py";
    // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
    // and closed before Python is asked to run it.
    std::ofstream(locScriptPath) << locScript;
    // The order of the words must match the script's sys.argv: folder first, side second, then the
    // mode, which is appended below.
    const std::string locBase = Python() + " " + locScriptPath + " " + locFiles.myFolder + " " + std::to_string(locSide);
    if (std::system((locBase + " make").c_str()) != 0)
    {
      fprintf(stderr, "Could not write the files with Pillow\n");
      return locFiles;
    }
    KC_ImageFactory::Create();
    // Both DDS files are packed from the picture in big.tga, so all four files show the same image
    // and differ in how it is stored.
    std::unique_ptr<KC_Image> locImage(KC_Image::Load((locFiles.myFolder + "/big.tga").c_str()));
    if (locImage)
    {
      // Save is given the address of a pointer to the option text, so each option needs a variable
      // of its own.
      const char* locDxt1 = "-dxt1c";
      const char* locDxt5 = "-dxt5";
      locImage->Save((locFiles.myFolder + "/big_dxt1.dds").c_str(), -1, -1, -1, &locDxt1);
      locImage->Save((locFiles.myFolder + "/big_dxt5.dds").c_str(), -1, -1, -1, &locDxt5);
    }
    if (!StartPillow(locFiles, Python(), locScriptPath))
      fprintf(stderr, "Could not start Pillow\n");
    return locFiles;
  }

  void LoadFile(benchmark::State& aState, const char* aName)
  {
    // Called ahead of the loop so that writing the files, which happens on the first call, stays
    // out of the measured time.
    Files& locFiles = TheFiles();
    KC_ImageFactory::Create();
    const std::string locPath = locFiles.myFolder + "/" + aName;
    for (auto locUnused : aState)
    {
      // The image is released at the end of each pass, so the time covers the load and the freeing
      // of the pixels.
      std::unique_ptr<KC_Image> locImage(KC_Image::Load(locPath.c_str()));
      if (!locImage)
      {
        // SkipWithError only marks the run as failed; the break is what leaves the loop.
        aState.SkipWithError("the file did not load");
        break;
      }
      benchmark::DoNotOptimize(locImage->GetData());
    }
  }

  // Pillow decoding the same file; the time is the one Pillow measured.
  void PillowLoadFile(benchmark::State& aState, const char* aName)
  {
    Files& locFiles = TheFiles();
    for (auto locUnused : aState)
    {
      double locSeconds = -1.0;
      // The order matters: test the stream, send the name, flush, then wait. Without the flush the
      // name could sit in the stdio buffer while both processes wait for each other. The script
      // answers one number a line, such as 0.0312 or 1e-05, and %lf reads both forms.
      if (!locFiles.myToPillow || fprintf(locFiles.myToPillow, "%s\n", aName) < 0 || fflush(locFiles.myToPillow) != 0 ||
          fscanf(locFiles.myFromPillow, "%lf", &locSeconds) != 1 || locSeconds < 0.0)
      {
        aState.SkipWithError("Pillow did not load the file");
        break;
      }
      // This value is used only because the Pillow arms are registered with UseManualTime.
      aState.SetIterationTime(locSeconds);
    }
  }

  void BM_LoadTga(benchmark::State& aState) { LoadFile(aState, "big.tga"); }
  void BM_LoadTgaRunLength(benchmark::State& aState) { LoadFile(aState, "big_rle.tga"); }
  void BM_LoadDdsDxt1(benchmark::State& aState) { LoadFile(aState, "big_dxt1.dds"); }
  void BM_LoadDdsDxt5(benchmark::State& aState) { LoadFile(aState, "big_dxt5.dds"); }
  void BM_PillowLoadTga(benchmark::State& aState) { PillowLoadFile(aState, "big.tga"); }
  void BM_PillowLoadTgaRunLength(benchmark::State& aState) { PillowLoadFile(aState, "big_rle.tga"); }
  void BM_PillowLoadDdsDxt1(benchmark::State& aState) { PillowLoadFile(aState, "big_dxt1.dds"); }
  void BM_PillowLoadDdsDxt5(benchmark::State& aState) { PillowLoadFile(aState, "big_dxt5.dds"); }
  // Five repetitions of each side; "_min" beside the median.
  double Fastest(const std::vector<double>& someTimes)
  {
    return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
  }
  BENCHMARK(BM_LoadTga)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_LoadTgaRunLength)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_LoadDdsDxt1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_LoadDdsDxt5)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);
  // UseManualTime makes the reported time the one passed to SetIterationTime; without it, the wait
  // on the pipe would be measured too.
  BENCHMARK(BM_PillowLoadTga)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_PillowLoadTgaRunLength)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_PillowLoadDdsDxt1)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
  BENCHMARK(BM_PillowLoadDdsDxt5)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(5)->ComputeStatistics("min", Fastest);
}

// A main of its own takes the place of the library's, since the run goes through
// ZavBenchRunInterleaved.
int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
