// The movie player on a 1280 x 720 movie at 30 frames a second (made by
// ffmpeg when the benchmark starts): one frame decoded, copied into the movie
// texture and drawn on the device-less renderer, beside libavcodec decoding
// the same file directly and converting each frame once into a BGRA buffer;
// and the waiting render at the movie's own pace, whose counter WaitCoreShare
// is the part of a core the waiting takes beyond the decoding.
#include <benchmark/benchmark.h>

#include "kc_commandline.h"
#include "kg_binkmovie.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
  const char* const locMoviePath = "/tmp/kg_binkmovie_bench_720p.mkv";
  const int locFrames = 90;

  bool locMakeMovie()
  {
    static int ourMade = -1;
    if (ourMade < 0)
    {
      const std::string locCommand =
        std::string("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30 -frames:v ") +
        std::to_string(locFrames) + " -c:v mpeg4 -q:v 4 -g 30 -bf 0 '" + locMoviePath + "'";
      ourMade = system(locCommand.c_str()) == 0 ? 1 : 0;
    }
    return ourMade == 1;
  }

  bool locStartRenderer()
  {
    static bool ourStarted = false;
    if (!ourStarted)
    {
      KC_CommandLine::Create("bench");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1280;
      locSettings.myHeight = 720;
      if (!KR_RenderDummy::Create(locSettings))
        return false;
      KR_Surface::InstallHooks();
      ourStarted = true;
    }
    return true;
  }

  double locFakeNow = 0.0;
  double locFakeClock() { return locFakeNow; }

  double locThreadSeconds()
  {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  double locWallSeconds()
  {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }

  // libavcodec on its own: the next frame decoded and converted once.
  struct Reference
  {
    AVFormatContext* myFormat = nullptr;
    AVCodecContext* myCodec = nullptr;
    AVPacket* myPacket = nullptr;
    AVFrame* myFrame = nullptr;
    SwsContext* myScaler = nullptr;
    int myStream = -1;
    std::vector<uint8_t> myPixels;

    bool Open()
    {
      const AVCodec* locDecoder = nullptr;
      if (avformat_open_input(&myFormat, locMoviePath, nullptr, nullptr) < 0 ||
          avformat_find_stream_info(myFormat, nullptr) < 0)
        return false;
      myStream = av_find_best_stream(myFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &locDecoder, 0);
      if (myStream < 0)
        return false;
      myCodec = avcodec_alloc_context3(locDecoder);
      avcodec_parameters_to_context(myCodec, myFormat->streams[myStream]->codecpar);
      myCodec->thread_count = 1;
      if (avcodec_open2(myCodec, locDecoder, nullptr) < 0)
        return false;
      myPacket = av_packet_alloc();
      myFrame = av_frame_alloc();
      myPixels.resize(size_t(myCodec->width) * size_t(myCodec->height) * 4);
      return true;
    }
    ~Reference()
    {
      sws_freeContext(myScaler);
      av_frame_free(&myFrame);
      av_packet_free(&myPacket);
      avcodec_free_context(&myCodec);
      avformat_close_input(&myFormat);
    }
    bool Next()
    {
      for (;;)
      {
        if (avcodec_receive_frame(myCodec, myFrame) == 0)
          break;
        const int r = av_read_frame(myFormat, myPacket);
        if (r < 0)
        {
          // From the start again, as the player loops.
          av_seek_frame(myFormat, myStream, 0, AVSEEK_FLAG_BACKWARD);
          avcodec_flush_buffers(myCodec);
          continue;
        }
        if (myPacket->stream_index == myStream)
          avcodec_send_packet(myCodec, myPacket);
        av_packet_unref(myPacket);
      }
      const int w = myFrame->width, h = myFrame->height;
      myScaler = sws_getCachedContext(myScaler, w, h, AVPixelFormat(myFrame->format), w, h, AV_PIX_FMT_BGRA,
                                      SWS_BICUBIC, nullptr, nullptr, nullptr);
      uint8_t* locPlanes[4] = {myPixels.data(), nullptr, nullptr, nullptr};
      int locPitches[4] = {w * 4, 0, 0, 0};
      return sws_scale(myScaler, myFrame->data, myFrame->linesize, 0, h, locPlanes, locPitches) == h;
    }
  };
}

static void BM_MoviePlayerFrame(benchmark::State& aState)
{
  if (!locMakeMovie() || !locStartRenderer())
  {
    aState.SkipWithError("ffmpeg or the device-less renderer is missing");
    return;
  }
  KG_BinkMovie::SetClock(&locFakeClock, nullptr);
  {
    KG_BinkMovie m(0);
    if (!m.Init(locMoviePath, nullptr) || (m.Render(false), !m.GetSurface()))
    {
      aState.SkipWithError("the movie does not play");
      KG_BinkMovie::SetClock(nullptr, nullptr);
      return;
    }
    for (auto _ : aState)
    {
      locFakeNow += 1.0 / 30.0;
      if (!m.Render(false))
        aState.SkipWithError("a frame was not copied");
    }
    aState.counters["Frames"] = double(m.GetFrameCount());
  }
  KG_BinkMovie::SetClock(nullptr, nullptr);
}
BENCHMARK(BM_MoviePlayerFrame)->Unit(benchmark::kMillisecond);

static void BM_LibavcodecFrame(benchmark::State& aState)
{
  if (!locMakeMovie())
  {
    aState.SkipWithError("ffmpeg is missing");
    return;
  }
  Reference r;
  if (!r.Open())
  {
    aState.SkipWithError("libavcodec cannot open the movie");
    return;
  }
  for (auto _ : aState)
    if (!r.Next())
      aState.SkipWithError("a frame was not converted");
}
BENCHMARK(BM_LibavcodecFrame)->Unit(benchmark::kMillisecond);

// One second of the movie at its pace with the real clock: the thread's CPU
// time against the wall time, and the same frames decoded without waiting.
static void BM_MoviePlayerWaitingSecond(benchmark::State& aState)
{
  if (!locMakeMovie() || !locStartRenderer())
  {
    aState.SkipWithError("ffmpeg or the device-less renderer is missing");
    return;
  }
  KG_BinkMovie::SetClock(nullptr, nullptr);
  double locShareSum = 0.0;
  int locRuns = 0;
  for (auto _ : aState)
  {
    // The same 30 frames without waiting first, on a clock of our own:
    // their decoding cost.
    double locDecodeCpu = 0.0;
    {
      KG_BinkMovie::SetClock(&locFakeClock, nullptr);
      KG_BinkMovie d(0);
      if (!d.Init(locMoviePath, nullptr))
      {
        aState.SkipWithError("the movie does not play");
        return;
      }
      const double locCpu0 = locThreadSeconds();
      for (int k = 0; k < 31; ++k)
      {
        d.Render(false);
        locFakeNow += 1.0 / 30.0;
      }
      locDecodeCpu = locThreadSeconds() - locCpu0;
      KG_BinkMovie::SetClock(nullptr, nullptr);
    }
    KG_BinkMovie m(0);
    if (!m.Init(locMoviePath, nullptr))
    {
      aState.SkipWithError("the movie does not play");
      return;
    }
    const double locCpu0 = locThreadSeconds();
    const double locWall0 = locWallSeconds();
    for (int k = 0; k < 31; ++k)
      m.Render(true);
    const double locCpu = locThreadSeconds() - locCpu0;
    const double locWall = locWallSeconds() - locWall0;
    locShareSum += (locCpu > locDecodeCpu ? locCpu - locDecodeCpu : 0.0) / locWall;
    ++locRuns;
  }
  aState.counters["WaitCoreShare"] = locRuns ? locShareSum / locRuns : 0.0;
}
BENCHMARK(BM_MoviePlayerWaitingSecond)->Unit(benchmark::kMillisecond)->Iterations(3);
