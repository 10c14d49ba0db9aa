// One 3 x 3 box blur pass over an 8192 x 8192 32-bit image (the largest an
// image holds) against a plain copy of the same 256 MiB, which is the floor
// for any pass that reads and writes every byte once; and one pass of the
// colour key growth (fill and spread) over a 2048 x 2048 image with key
// pixels scattered through it.
#include "kc_image.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
  const unsigned locSide = 8192;

  KC_Image& BigImage()
  {
    static std::unique_ptr<KC_Image> locImage;
    if (!locImage)
    {
      locImage.reset(KC_Image::CreateImage(32, locSide, locSide));
      std::mt19937 locGen(1);
      uint32_t* locWords = reinterpret_cast<uint32_t*>(locImage->GetData());
      for (size_t i = 0; i < (size_t)locSide * locSide; ++i)
        locWords[i] = locGen();
    }
    return *locImage;
  }

  void BM_BlurOnePass(benchmark::State& aState)
  {
    KC_Image& locImage = BigImage();
    const int locMode = (int)aState.range(0);
    for (auto locUnused : aState)
    {
      locImage.Blur(1, locMode);
      benchmark::DoNotOptimize(locImage.GetData());
      benchmark::ClobberMemory();
    }
    aState.SetBytesProcessed((int64_t)aState.iterations() * locImage.GetDataSize());
  }
  BENCHMARK(BM_BlurOnePass)->Arg(KC_Image::BLUR_AVERAGE)->Arg(KC_Image::BLUR_LIGHTEN)->Unit(benchmark::kMillisecond);

  void BM_CopySameBytes(benchmark::State& aState)
  {
    KC_Image& locImage = BigImage();
    std::vector<unsigned char> locTarget((size_t)locImage.GetDataSize());
    memset(locTarget.data(), 1, locTarget.size()); // touched before timing, as the image is
    for (auto locUnused : aState)
    {
      memcpy(locTarget.data(), locImage.GetData(), locTarget.size());
      benchmark::DoNotOptimize(locTarget.data());
      benchmark::ClobberMemory();
    }
    aState.SetBytesProcessed((int64_t)aState.iterations() * locImage.GetDataSize());
  }
  BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond);

  // A quarter of the pixels are the key (black), in small blobs.
  const KC_Image& KeyedImage()
  {
    static std::unique_ptr<KC_Image> locImage;
    if (!locImage)
    {
      const unsigned locKeyedSide = 2048;
      locImage.reset(KC_Image::CreateImage(32, locKeyedSide, locKeyedSide));
      std::mt19937 locGen(2);
      uint32_t* locWords = reinterpret_cast<uint32_t*>(locImage->GetData());
      for (unsigned y = 0; y < locKeyedSide; ++y)
        for (unsigned x = 0; x < locKeyedSide; ++x)
          locWords[(size_t)y * locKeyedSide + x] = ((x / 4 + y / 4) % 4 == 0) ? 0u : (locGen() | 1u);
    }
    return *locImage;
  }

  // Argument: 1 fill (key pixels take their neighbours' average), 0 spread.
  void BM_GrowColorKeyOnePass(benchmark::State& aState)
  {
    const KC_Image& locSource = KeyedImage();
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(32, locSource.GetWidth(), locSource.GetHeight()));
    const bool locFill = aState.range(0) != 0;
    const uint32_t locKey = 0;
    for (auto locUnused : aState)
    {
      aState.PauseTiming();
      memcpy(locImage->GetData(), locSource.GetData(), (size_t)locSource.GetDataSize());
      aState.ResumeTiming();
      locImage->GrowColorKey(locFill, &locKey, -1, -1, -1, -1, 1, true);
      benchmark::DoNotOptimize(locImage->GetData());
      benchmark::ClobberMemory();
    }
    aState.SetBytesProcessed((int64_t)aState.iterations() * locImage->GetDataSize());
  }
  BENCHMARK(BM_GrowColorKeyOnePass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}
