// A movie from its binary ".kmb" form beside the same movie from the LightWave
// scene text: forty cameras, lights and null objects with thirty seconds of
// keys at 30 per second on six channels. The binary form should load at
// least ten times faster.
#include "kc_commandline.h"
#include "km_movie.h"
#include "kr_renderdummy.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
  std::string locFolder()
  {
    // Made on the first call and kept, so both benchmarks share one folder. mkdtemp writes the
    // unique name over the X's, which is why the template is a writable array; if it fails, /tmp
    // itself serves.
    static const std::string ourFolder = [] {
      char locTemplate[] = "/tmp/km_movie_bench_XXXXXX";
      const char* locMade = mkdtemp(locTemplate);
      return std::string(locMade ? locMade : "/tmp");
    }();
    return ourFolder;
  }

  std::string locEnvelope(int aChannel, int anItem)
  {
    std::string locText = "{ Envelope\r\n  900\r\n";
    char locLine[128];
    for (int k = 0; k < 900; ++k)
    {
      // Value first, then time in seconds. The channel sets the slope and the item the offset, so
      // curves differ: key 10 of channel 2 on item 5 is (10 * 3 + 5) * 0.01 = 0.35 at 0.333
      // seconds.
      snprintf(locLine, sizeof(locLine), "  Key %g %g 3 0 0 0 0 0 0\r\n", double(k * (aChannel + 1) + anItem) * 0.01,
               double(k) / 30.0);
      locText += locLine;
    }
    return locText + "  Behaviors 1 1\r\n}\r\n";
  }

  // The scene and its binary form, made once.
  const std::string& locScene()
  {
    static const std::string ourPath = [] {
      std::string locText = "LWSC\r\n3\r\n\r\n";
      for (int i = 0; i < 40; ++i)
      {
        // Each text ends in a name that the item's number completes. The motion keyword below must
        // follow the same i % 3: item 4 gives "LightName Light4" and "LightMotion".
        const char* locKinds[] = {"AddCamera\r\nCameraName Cam", "AddLight\r\nLightName Light",
                                  "AddNullObject Null"};
        locText += std::string(locKinds[i % 3]) + std::to_string(i) + "\r\n";
        locText += i % 3 == 0 ? "CameraMotion\r\n" : (i % 3 == 1 ? "LightMotion\r\n" : "ObjectMotion\r\n");
        locText += "NumChannels 6\r\n";
        for (int c = 0; c < 6; ++c)
          locText += "Channel " + std::to_string(c) + "\r\n" + locEnvelope(c, i);
      }
      const std::string locPath = locFolder() + "/movie.lws";
      FILE* locFile = fopen(locPath.c_str(), "wb");
      if (locFile)
      {
        fwrite(locText.data(), 1, locText.size(), locFile);
        fclose(locFile);
      }
      KM_Movie locMovie;
      // The binary form is saved from the loaded text, so both benchmarks read the same movie. If
      // the load fails no binary is written, yet the path is still returned and the benchmarks
      // report the failure.
      if (locMovie.Load(locPath.c_str(), true, false, true))
        locMovie.SaveBinary((locFolder() + "/movie.kmb").c_str(), false);
      return locPath;
    }();
    return ourPath;
  }

  void locSetUp()
  {
    static bool ourReady = [] {
      KC_CommandLine::Create("-shhh");
      KR_RenderSettings locSettings;
      return KR_RenderDummy::Create(locSettings);
    }();
    (void)ourReady;
    // Writes both files before any timing starts. The binary benchmark depends on this call, as it
    // otherwise only builds the file's path.
    locScene();
  }

  void BM_MovieFromSceneText(benchmark::State& aState)
  {
    locSetUp();
    for (auto _ : aState)
    {
      // A new movie each time, so its construction and destruction are timed along with the load.
      KM_Movie locMovie;
      if (!locMovie.Load(locScene().c_str(), true, false, true))
        aState.SkipWithError("the scene did not load");
      benchmark::DoNotOptimize(locMovie.GetNumObjects());
    }
  }
  BENCHMARK(BM_MovieFromSceneText)->Unit(benchmark::kMillisecond);

  void BM_MovieFromBinary(benchmark::State& aState)
  {
    locSetUp();
    // Must be the name locScene saves under.
    const std::string locPath = locFolder() + "/movie.kmb";
    for (auto _ : aState)
    {
      KM_Movie locMovie;
      if (!locMovie.LoadBinary(locPath.c_str()))
        aState.SkipWithError("the binary movie did not load");
      benchmark::DoNotOptimize(locMovie.GetNumObjects());
    }
  }
  BENCHMARK(BM_MovieFromBinary)->Unit(benchmark::kMillisecond);
}
