// DXT encoding of a 1024 x 1024 32-bit picture (smooth gradients with some
// noise, so that blocks are neither flat nor random), as the DDS writer and
// the in-memory texture builders run it: DXT1 (colour only) and DXT5
// (colour with interpolated alpha).
#include "kc_dxtcodec.h"
#include "kc_image.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
  const unsigned locSide = 1024;

  const KC_Image& Picture()
  {
    static std::unique_ptr<KC_Image> locImage;
    if (!locImage)
    {
      locImage.reset(KC_Image::CreateImage(32, locSide, locSide));
      std::mt19937 locGen(7);
      unsigned char* p = locImage->GetData();
      for (unsigned y = 0; y < locSide; ++y)
        for (unsigned x = 0; x < locSide; ++x, p += 4)
        {
          const unsigned locNoise = locGen() & 15;
          p[0] = (unsigned char)((x + y) / 8 + locNoise);
          p[1] = (unsigned char)(x / 4 + locNoise);
          p[2] = (unsigned char)(y / 4);
          p[3] = (unsigned char)((x ^ y) & 0xFF);
        }
    }
    return *locImage;
  }

  void BM_EncodeImage(benchmark::State& aState)
  {
    const int locFormat = (int)aState.range(0);
    const KC_Image& locImage = Picture();
    std::vector<unsigned char> locBlocks(KC_DXTCodec::GetImageBytes(locSide, locSide, locFormat));
    for (auto locUnused : aState)
    {
      KC_DXTCodec::EncodeImage(locImage, locFormat, locBlocks.data());
      benchmark::DoNotOptimize(locBlocks.data());
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed((int64_t)aState.iterations() * (locSide / 4) * (locSide / 4));
  }
  BENCHMARK(BM_EncodeImage)
    ->Arg(KC_DXTCodec::FORMAT_DXT1)
    ->Arg(KC_DXTCodec::FORMAT_DXT5)
    ->Unit(benchmark::kMillisecond);
}
