// One 3 x 3 box blur pass over an 8192 x 8192 32-bit image (the largest an
// image holds) against a plain copy of the same 256 MiB, which is the floor
// for any pass that reads and writes every byte once.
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
}
