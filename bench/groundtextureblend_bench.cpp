// The play-area blend of four ground layers into a 4096 x 4096 image on the
// job workers of every core, of 4 and of 8 workers and on one thread, beside
// a plain one-thread loop that does the same sampling and writes the same
// image and coverage (checked equal before timing); the one-thread blend
// and the plain loop also with a filtered texture.
#include "groundtexturelayers.h"
#include "kc_image.h"
#include "kt_supervisor.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
  const unsigned locSide = 4096;
  const int locLayers = 4;

  struct Scene
  {
    std::unique_ptr<KC_Image> myImage, myCoverage, myMasks[locLayers], myTextures[locLayers];
    Scene()
    {
      myImage.reset(KC_Image::CreateImage(24, locSide, locSide));
      myCoverage.reset(KC_Image::CreateImage(8, locSide, locSide));
      for (int l = 0; l < locLayers; ++l)
      {
        // A 512 mask over the map (8 blend pixels a mask pixel) and a
        // 1024 tiled texture.
        myMasks[l].reset(KC_Image::CreateImage(8, 512, 512));
        for (int i = 0; i < myMasks[l]->GetDataSize(); ++i)
          myMasks[l]->GetData()[i] = (unsigned char)((i * 7 + l * 61) & 0xFF);
        myTextures[l].reset(KC_Image::CreateImage(24, 1024, 1024));
        for (int i = 0; i < myTextures[l]->GetDataSize(); ++i)
          myTextures[l]->GetData()[i] = (unsigned char)((i * 13 + l) & 0xFF);
      }
    }
    // The texture steps one texel a blend pixel (aTexStep 1) or, filtered,
    // three quarters of a texel (weights 0, 64, 128 and 192 across and down).
    GroundBlendLayer Layer(int l, float aTexStep = 1.0f) const
    {
      return GroundBlendLayer{myMasks[l].get(), myTextures[l].get(), true, {5, -5, 10},
                              0.0f, 0.0f, 0.125f, 0.125f, 0.0f, 0.0f, aTexStep, aTexStep};
    }
  };

  Scene& TheScene()
  {
    static Scene ourScene;
    return ourScene;
  }

  void ClearScene(Scene& s)
  {
    memset(s.myImage->GetData(), 0, (size_t)s.myImage->GetDataSize());
    memset(s.myCoverage->GetData(), 255, (size_t)s.myCoverage->GetDataSize());
  }

  double Seconds(clockid_t aClock)
  {
    timespec t;
    clock_gettime(aClock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
  }

  // With workers, the counter worker_cores is the processor time the
  // workers got over the wall time: on a loaded machine it says how many
  // cores they ran on, whatever their number.
  void BlendAll(benchmark::State& aState, KT_Supervisor* aSupervisor, float aTexStep = 1.0f)
  {
    Scene& s = TheScene();
    const double locProcess = Seconds(CLOCK_PROCESS_CPUTIME_ID), locThread = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const double locWall = Seconds(CLOCK_MONOTONIC);
    for (auto _ : aState)
    {
      ClearScene(s);
      for (int l = locLayers - 1; l >= 0; --l)
        GroundBlend::BlendOnJobs(s.Layer(l, aTexStep), *s.myImage, *s.myCoverage, aSupervisor);
      benchmark::DoNotOptimize(s.myImage->GetData());
    }
    if (aSupervisor)
    {
      const double locWorkers = (Seconds(CLOCK_PROCESS_CPUTIME_ID) - locProcess) -
                                (Seconds(CLOCK_THREAD_CPUTIME_ID) - locThread);
      aState.counters["worker_cores"] = locWorkers / (Seconds(CLOCK_MONOTONIC) - locWall);
    }
  }

  void BM_BlendFourLayersOnAllCores(benchmark::State& aState)
  {
    if (!KT_Supervisor::GetDefaultInstance())
      KT_Supervisor::CreateDefaultInstance();
    BlendAll(aState, KT_Supervisor::GetDefaultInstance());
    aState.counters["workers"] = KT_Supervisor::GetDefaultInstance()->GetNumWorkers();
  }
  BENCHMARK(BM_BlendFourLayersOnAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

  // The same blend on a supervisor of a given number of workers, for the
  // speed-up against the one-thread arm at a known worker count.
  void BM_BlendFourLayersOnWorkers(benchmark::State& aState)
  {
    static std::unique_ptr<KT_Supervisor> ourWorkers[2];
    const int locCount = (int)aState.range(0);
    std::unique_ptr<KT_Supervisor>& locWorkers = ourWorkers[locCount <= 4 ? 0 : 1];
    if (!locWorkers || locWorkers->GetNumWorkers() != locCount)
      locWorkers.reset(new KT_Supervisor("blend bench", locCount));
    BlendAll(aState, locWorkers.get());
    aState.counters["workers"] = locWorkers->GetNumWorkers();
  }
  BENCHMARK(BM_BlendFourLayersOnWorkers)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

  // The same blend on the calling thread alone, for the workers' share.
  void BM_BlendFourLayersOneThread(benchmark::State& aState)
  {
    BlendAll(aState, nullptr);
  }
  BENCHMARK(BM_BlendFourLayersOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

  // The same blend written plainly for the scene's layers: per layer and
  // pixel, the mask bilinear in 8-bit fixed point (clamped at its edges),
  // the tiled texel, the colour offsets, the front-to-back sum and the
  // coverage image, in the same arithmetic. Unfiltered, the texture steps
  // one texel a pixel from a whole texel, so its bilinear weights are
  // (1, 0); filtered, it steps 3/4 of a texel (0xC000 in 16.16) across and
  // down, wrapping at 1024, and a pixel on a texel reads it alone.
  template <bool Filtered>
  void PlainBlend(Scene& s)
  {
    unsigned char* o = s.myImage->GetData();
    unsigned char* cov = s.myCoverage->GetData();
    for (int l = locLayers - 1; l >= 0; --l)
    {
      const GroundBlendLayer locLayer = s.Layer(l);
      const unsigned char* m = s.myMasks[l]->GetData();
      const unsigned char* t = s.myTextures[l]->GetData();
      for (unsigned y = 0; y < locSide; ++y)
      {
        // The mask row pair and weight at y / 8 (never past the last row).
        const unsigned locMaskY = y / 8, locMaskFraction = (y % 8) * 32;
        const unsigned char* m0 = m + locMaskY * 512;
        const unsigned char* m1 = m + (locMaskY + 1 < 512 ? locMaskY + 1 : locMaskY) * 512;
        // The texture rows: y, or at 3y / 4 the row pair and weight.
        const unsigned locTexY = Filtered ? (3 * y / 4) & 1023 : y & 1023;
        const unsigned g = Filtered ? (3 * y % 4) * 64 : 0;
        const unsigned char* locTexRow = t + (size_t)locTexY * 1024 * 3;
        const unsigned char* locTexRow1 = t + (size_t)((locTexY + 1) & 1023) * 1024 * 3;
        unsigned char* locOut = o + (size_t)y * locSide * 3;
        unsigned char* locCover = cov + (size_t)y * locSide;
        for (unsigned x = 0; x < locSide; ++x)
        {
          const unsigned k = locCover[x];
          if (k == 0)
            continue;
          const unsigned i = x / 8, j = i + 1 < 512 ? i + 1 : i, f = (x % 8) * 32;
          const unsigned locTop = m0[i] * (256 - f) + m0[j] * f;
          const unsigned locBottom = m1[i] * (256 - f) + m1[j] * f;
          const unsigned w = (locTop * (256 - locMaskFraction) + locBottom * locMaskFraction + 32768) >> 16;
          if (w == 0)
            continue;
          const unsigned wk = w * k;
          if constexpr (!Filtered)
          {
            const unsigned char* p = locTexRow + (x & 1023) * 3;
            for (int c = 0; c < 3; ++c)
            {
              const int v = p[c] + locLayer.myOffset[c];
              const unsigned r = (unsigned)(v < 0 ? 0 : v > 255 ? 255 : v);
              locOut[3 * x + c] = (unsigned char)(locOut[3 * x + c] + wk * r / 65025u);
            }
            locCover[x] = (unsigned char)((255 - w) * k / 255u);
            continue;
          }
          unsigned p[3];
          const unsigned tx = (x * 0xC000u) % (1024u << 16), ti = tx >> 16, tf = (tx >> 8) & 255;
          const unsigned tj = (ti + 1) & 1023;
          for (int c = 0; c < 3; ++c)
            p[c] = tf == 0 && g == 0
                     ? locTexRow[ti * 3 + c]
                     : ((locTexRow[ti * 3 + c] * (256 - tf) + locTexRow[tj * 3 + c] * tf) * (256 - g) +
                        (locTexRow1[ti * 3 + c] * (256 - tf) + locTexRow1[tj * 3 + c] * tf) * g + 32768) >>
                         16;
          for (int c = 0; c < 3; ++c)
          {
            const int v = (int)p[c] + locLayer.myOffset[c];
            const unsigned r = (unsigned)(v < 0 ? 0 : v > 255 ? 255 : v);
            locOut[3 * x + c] = (unsigned char)(locOut[3 * x + c] + wk * r / 65025u);
          }
          locCover[x] = (unsigned char)((255 - w) * k / 255u);
        }
      }
    }
  }

  // The plain loop must write what the blend writes: both images are
  // compared once before timing.
  template <bool Filtered>
  bool PlainBlendMatches(Scene& s)
  {
    ClearScene(s);
    for (int l = locLayers - 1; l >= 0; --l)
      GroundBlend::BlendOnJobs(s.Layer(l, Filtered ? 0.75f : 1.0f), *s.myImage, *s.myCoverage, nullptr);
    const std::vector<unsigned char> locImage(s.myImage->GetData(), s.myImage->GetData() + s.myImage->GetDataSize());
    const std::vector<unsigned char> locCoverage(s.myCoverage->GetData(),
                                                 s.myCoverage->GetData() + s.myCoverage->GetDataSize());
    ClearScene(s);
    PlainBlend<Filtered>(s);
    return memcmp(locImage.data(), s.myImage->GetData(), locImage.size()) == 0 &&
           memcmp(locCoverage.data(), s.myCoverage->GetData(), locCoverage.size()) == 0;
  }

  template <bool Filtered>
  void PlainLoop(benchmark::State& aState)
  {
    Scene& s = TheScene();
    static const bool ourMatches = PlainBlendMatches<Filtered>(s);
    if (!ourMatches)
    {
      aState.SkipWithError("the plain loop does not write what the blend writes");
      return;
    }
    for (auto _ : aState)
    {
      ClearScene(s);
      PlainBlend<Filtered>(s);
      benchmark::DoNotOptimize(s.myImage->GetData());
    }
  }

  void BM_PlainLoopSameReads(benchmark::State& aState)
  {
    PlainLoop<false>(aState);
  }
  BENCHMARK(BM_PlainLoopSameReads)->Unit(benchmark::kMillisecond)->UseRealTime();

  // The texture filtered (3/4 of a texel a pixel) on one thread and plainly.
  void BM_BlendFourLayersOneThreadFiltered(benchmark::State& aState)
  {
    BlendAll(aState, nullptr, 0.75f);
  }
  BENCHMARK(BM_BlendFourLayersOneThreadFiltered)->Unit(benchmark::kMillisecond)->UseRealTime();

  void BM_PlainLoopSameReadsFiltered(benchmark::State& aState)
  {
    PlainLoop<true>(aState);
  }
  BENCHMARK(BM_PlainLoopSameReadsFiltered)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
