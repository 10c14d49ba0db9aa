// Replays: saving a recording of 512 units at 3 frames a second for 30 game
// minutes, beside Python's zlib.compress(level=9) of the same book (goal:
// the save within 1.2 times); and a playback's FindEventAfter once a frame
// over that replay, which goes on from its last answer (goal: 60 frames
// under 1 ms). The recording is made once, before the first benchmark.
#include "ki_time.h"
#include "syco_bintagfile.h"
#include "syp_demorecorder.h"
#include "syp_demostream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  const int locUnits = 512;
  const float locFrameStep = 0.33334f;  // 3 frames a second, just above the throttle
  const float locMinutes = 30.0f;

  // Filled by the Recording constructor. It is a global because the recorder asks for its folder
  // through a plain function pointer, which can carry no state.
  std::string ourFolder;

  const char* BenchFolder()
  {
    return ourFolder.c_str();
  }

  struct Recording
  {
    Recording()
    {
      char locTemplate[] = "/tmp/zav_demobench_XXXXXX";
      ourFolder = mkdtemp(locTemplate);
      // Set before the recorder starts, so that its replays go to the temporary folder that the
      // destructor removes.
      SYP_DemoRecorder::ourReplayFolder = &BenchFolder;
      KI_Time::ourCurrentTime = 0.0f;
      myRecorder = std::make_unique<SYP_DemoRecorder>(true);
      myRecorder->Start("bench");
      // 1800 s / 0.33334 s = 5399.9, cut to 5399 frames; the last one is at 5398 * 0.33334 =
      // 1799.4 s.
      const int locFrames = (int)(locMinutes * 60.0f / locFrameStep);
      float locNextSecond = 0.0f;
      for (int f = 0; f < locFrames; ++f)
      {
        const float t = f * locFrameStep;
        KI_Time::ourCurrentTime = t;
        // Three steps make 1.00002 s, a little over a second, so every third frame reaches the
        // mark: f = 0, 3, 6 and so on, 1800 events in all.
        if (t >= locNextSecond)
        {
          // One sparse event a second, for the search.
          myRecorder->SetGameModeData_Int(1, f);
          locNextSecond += 1.0f;
        }
        for (int u = 0; u < locUnits; ++u)
        {
          const float locPhase = 0.01f * (float)f + (float)u;
          // x wanders up to 4.9 and z up to 3.95 from the unit's place in the grid and then jumps
          // back, after 50 and 80 frames, so the recorded data holds both change and repetition.
          const KC_Vector3f locPosition(16.0f * (u % 32) + 0.1f * (f % 50), 2.0f + 0.01f * (u % 7),
                                        32.0f * (u / 32) + 0.05f * (f % 80));
          const float locValues[4] = {0.5f, 0.001f * (float)(f % 1000), -0.25f, (float)(u % 3)};
          const SYP_DemoShooter locShooter = {0.1f * (float)((int)locPhase % 10), 0.75f, (f + u) % 2 == 0,
                                              (uint8_t)(u % 5)};
          myRecorder->UnitFrame((uint16_t)u, locPosition, locValues, 1, &locShooter);
        }
      }
      myEnd = KI_Time::ourCurrentTime;
      myBook = myRecorder->GetStream(0)->GetStreamFile()->GetTotalSize();
    }
    ~Recording() { std::filesystem::remove_all(ourFolder); }

    std::unique_ptr<SYP_DemoRecorder> myRecorder;
    float myEnd = 0.0f;
    uint32_t myBook = 0;
  };

  // Made on the first call. The benchmarks reach it before their loops, so the making is not
  // timed. Its destructor at exit removes the folder with whatever is left in it.
  Recording& TheRecording()
  {
    static Recording ourRecording;
    return ourRecording;
  }

  // One saved replay, for the Python side and the playback.
  const std::string& SavedReplay()
  {
    // Saved once and kept, unlike the files of BM_SaveReplay, as two benchmarks read it. Neither
    // can run without it, hence the abort.
    static std::string ourPath;
    if (ourPath.empty())
    {
      Recording& r = TheRecording();
      if (!r.myRecorder->Save(u"Bench", nullptr))
        abort();
      ourPath = r.myRecorder->GetLastReplayName().GetString();
    }
    return ourPath;
  }

  void BM_SaveReplay(benchmark::State& aState)
  {
    Recording& r = TheRecording();
    for (auto _ : aState)
    {
      if (!r.myRecorder->Save(u"Bench", nullptr))
        aState.SkipWithError("the replay was not saved");
      // The removal is kept out of the measured time, and it stops the saved files from piling up.
      aState.PauseTiming();
      std::filesystem::remove(r.myRecorder->GetLastReplayName().GetString());
      aState.ResumeTiming();
    }
    aState.counters["book_MB"] = r.myBook / 1.0e6;
  }

  // Python's zlib at level 9 over the same bytes: the saved replay's book.
  void BM_PythonZlibOfTheBook(benchmark::State& aState)
  {
    SYCO_BinTagFile locFile;
    locFile.SetFileName(SavedReplay().c_str());
    if (!locFile.Open(0, -1))
    {
      aState.SkipWithError("the replay does not load");
      return;
    }
    // The loaded content is written out raw, since Python has to be given the bytes as they are
    // before compression.
    std::vector<uint8_t> locBook(locFile.GetTotalSize());
    locFile.ReadRaw(locBook.data(), 0, (uint32_t)locBook.size());
    const std::string locRaw = ourFolder + "/book.raw";
    FILE* locOut = fopen(locRaw.c_str(), "wb");
    fwrite(locBook.data(), 1, locBook.size(), locOut);
    fclose(locOut);
    // Python times the compress call alone and prints the seconds, so its start-up and the reading
    // of the file do not count.
    const std::string locCommand = "/usr/bin/python3 -c \"import time, zlib; b = open('" + locRaw +
                                   "', 'rb').read(); t = time.perf_counter(); zlib.compress(b, 9); "
                                   "print(time.perf_counter() - t)\"";
    for (auto _ : aState)
    {
      FILE* locPipe = popen(locCommand.c_str(), "r");
      double locSeconds = -1.0;
      if (!locPipe || fscanf(locPipe, "%lf", &locSeconds) != 1)
        aState.SkipWithError("python3 did not answer");
      if (locPipe)
        pclose(locPipe);
      // Pairs with UseManualTime at the registration: the benchmark reports Python's own figure
      // and not the time spent around popen.
      aState.SetIterationTime(locSeconds);
    }
    aState.counters["book_MB"] = locBook.size() / 1.0e6;
    std::filesystem::remove(locRaw);
  }

  void BM_FindEventAfterSixtyFrames(benchmark::State& aState)
  {
    SYCO_BinTagFile locFile;
    locFile.SetFileName(SavedReplay().c_str());
    SYP_DemoStream locStream(0);
    if (!locFile.Open(0, -1) || !locStream.OpenForReading(locFile))
    {
      aState.SkipWithError("the replay does not load");
      return;
    }
    const float locEnd = TheRecording().myEnd;
    SYCO_BinTagFile locEvent;
    float t = 0.0f;
    // This first search is made before the timing starts, so the loop measures searches that can
    // go on from an earlier answer.
    locStream.FindEventAfter("SetGameModeData_Int", t, locEvent);
    int locFound = 0;
    for (auto _ : aState)
    {
      for (int f = 0; f < 60; ++f)
      {
        t += 1.0f / 60.0f;
        locFound += locStream.FindEventAfter("SetGameModeData_Int", t, locEvent) ? 1 : 0;
      }
      // An iteration moves t by 1 s, so starting it no later than 2 s before the end keeps all 60
      // searches inside the recording.
      if (t > locEnd - 2.0f)
      {
        // The end of the replay: the next search starts over, untimed.
        aState.PauseTiming();
        t = 0.0f;
        locStream.FindEventAfter("SetGameModeData_Int", t, locEvent);
        aState.ResumeTiming();
      }
    }
    benchmark::DoNotOptimize(locFound);
  }
}

BENCHMARK(BM_SaveReplay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PythonZlibOfTheBook)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_FindEventAfterSixtyFrames)->Unit(benchmark::kMicrosecond);
