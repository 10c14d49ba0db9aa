// The play-area blend of four ground layers into a 4096 x 4096 image on the
// job workers of every core, beside a plain loop that reads the same mask
// and texture bytes and writes the image once per layer on one thread.
#include "groundtexturelayers.h"
#include "kc_image.h"
#include "kt_supervisor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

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
    GroundBlendLayer Layer(int l) const
    {
      return GroundBlendLayer{myMasks[l].get(), myTextures[l].get(), true, {5, -5, 10},
                              0.0f, 0.0f, 0.125f, 0.125f, 0.0f, 0.0f, 1.0f, 1.0f};
    }
  };

  Scene& TheScene()
  {
    static Scene ourScene;
    return ourScene;
  }

  void BlendAll(benchmark::State& aState, KT_Supervisor* aSupervisor)
  {
    Scene& s = TheScene();
    for (auto _ : aState)
    {
      memset(s.myImage->GetData(), 0, (size_t)s.myImage->GetDataSize());
      memset(s.myCoverage->GetData(), 255, (size_t)s.myCoverage->GetDataSize());
      for (int l = locLayers - 1; l >= 0; --l)
        GroundBlend::BlendOnJobs(s.Layer(l), *s.myImage, *s.myCoverage, aSupervisor);
      benchmark::DoNotOptimize(s.myImage->GetData());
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

  // The same blend on the calling thread alone, for the workers' share.
  void BM_BlendFourLayersOneThread(benchmark::State& aState)
  {
    BlendAll(aState, nullptr);
  }
  BENCHMARK(BM_BlendFourLayersOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

  // Per layer: the mask byte and the texel under each pixel, written into
  // the image.
  void BM_PlainLoopSameReads(benchmark::State& aState)
  {
    Scene& s = TheScene();
    for (auto _ : aState)
    {
      unsigned char* o = s.myImage->GetData();
      for (int l = locLayers - 1; l >= 0; --l)
      {
        const unsigned char* m = s.myMasks[l]->GetData();
        const unsigned char* t = s.myTextures[l]->GetData();
        for (unsigned y = 0; y < locSide; ++y)
        {
          const unsigned char* locMaskRow = m + (y / 8) * 512;
          const unsigned char* locTexRow = t + (size_t)(y & 1023) * 1024 * 3;
          unsigned char* locOut = o + (size_t)y * locSide * 3;
          for (unsigned x = 0; x < locSide; ++x)
          {
            const unsigned w = locMaskRow[x / 8];
            const unsigned char* p = locTexRow + (x & 1023) * 3;
            locOut[3 * x] = (unsigned char)(locOut[3 * x] + (w * p[0] >> 8));
            locOut[3 * x + 1] = (unsigned char)(locOut[3 * x + 1] + (w * p[1] >> 8));
            locOut[3 * x + 2] = (unsigned char)(locOut[3 * x + 2] + (w * p[2] >> 8));
          }
        }
      }
      benchmark::DoNotOptimize(o);
    }
  }
  BENCHMARK(BM_PlainLoopSameReads)->Unit(benchmark::kMillisecond)->UseRealTime();
}
