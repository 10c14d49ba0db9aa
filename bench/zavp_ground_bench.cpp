// Initialising the ground's colour and material maps from 2048 x 2048 images
// with 254 materials, beside one plain pass that copies the same pixels into
// a map of the same layout: the material lookup should cost no more than
// the copy itself does again.
#include "kc_image.h"
#include "kc_misc.h"
#include "zavp_gameobject_ground.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
  const unsigned SIZE = 2048;
  const int NUM_MATERIALS = 254;

  struct Images
  {
    std::unique_ptr<KC_Image> myColor;
    std::unique_ptr<KC_Image> myMaterial;
  };

  // Colours are noise; materials are either painted in patches of 16 x 16
  // pixels (as material maps are) or drawn anew for every pixel.
  const Images& locImages(bool aPerPixelFlag)
  {
    static Images ourImages[2];
    Images& locImages = ourImages[aPerPixelFlag ? 1 : 0];
    if (locImages.myColor)
      return locImages;
    KC_SRand(18);
    locImages.myColor.reset(KC_Image::CreateImage(24, SIZE, SIZE));
    locImages.myMaterial.reset(KC_Image::CreateImage(32, SIZE, SIZE));
    unsigned char* locColor = locImages.myColor->GetData();
    for (int i = 0; i < locImages.myColor->GetDataSize(); ++i)
      locColor[i] = (unsigned char)KC_Rand();
    std::vector<uint32_t> locValues(NUM_MATERIALS);
    for (uint32_t& locValue : locValues)
      locValue = (uint32_t)KC_Rand() << 17 ^ (uint32_t)KC_Rand() << 2 ^ (uint32_t)KC_Rand();
    std::vector<int> locPatches((SIZE / 16) * (SIZE / 16));
    for (size_t i = 0; i < locPatches.size(); ++i)
      locPatches[i] = i < NUM_MATERIALS ? (int)i : KC_Rand() % NUM_MATERIALS;
    unsigned char* locPixel = locImages.myMaterial->GetData();
    for (unsigned y = 0; y < SIZE; ++y)
      for (unsigned x = 0; x < SIZE; ++x, locPixel += 4)
      {
        const int locIndex = aPerPixelFlag ? ((y * SIZE + x) < NUM_MATERIALS ? (int)(y * SIZE + x)
                                                                               : KC_Rand() % NUM_MATERIALS)
                                           : locPatches[(y / 16) * (SIZE / 16) + x / 16];
        const uint32_t locValue = locValues[locIndex];
        locPixel[0] = (unsigned char)(locValue >> 24);
        locPixel[1] = (unsigned char)(locValue >> 16);
        locPixel[2] = (unsigned char)(locValue >> 8);
        locPixel[3] = (unsigned char)locValue;
      }
    return locImages;
  }

  void BM_GroundInitFromImages(benchmark::State& aState)
  {
    const Images& locImages = ::locImages(aState.range(0) != 0);
    for (auto _ : aState)
    {
      ZAVP_GameObject_Ground locGround(nullptr);
      locGround.SetColorMap(*locImages.myColor, "colour");
      locGround.SetMaterialMap(*locImages.myMaterial, "materials");
      benchmark::DoNotOptimize(locGround.GetColorMap());
      if (locGround.GetNumMaterials() != NUM_MATERIALS + 1)
        aState.SkipWithError("wrong material count");
    }
    aState.SetItemsProcessed(aState.iterations() * SIZE * SIZE);
  }

  // The same pixels copied into a freshly allocated map of the same layout:
  // the colour into bits 0-23, the material pixel's last byte into 24-31.
  void BM_PlainCopy(benchmark::State& aState)
  {
    const Images& locImages = ::locImages(aState.range(0) != 0);
    for (auto _ : aState)
    {
      std::unique_ptr<uint32_t[]> locMap(new uint32_t[SIZE * SIZE]);
      for (unsigned i = 0; i < SIZE * SIZE; ++i)
        locMap[i] = 0x00FFFFFFu;
      const unsigned char* locColor = locImages.myColor->GetData();
      const unsigned char* locMaterial = locImages.myMaterial->GetData();
      uint32_t* locWord = locMap.get();
      for (unsigned i = 0; i < SIZE * SIZE; ++i, locColor += 3, locMaterial += 4)
        locWord[i] = (uint32_t)locMaterial[3] << 24 | (uint32_t)locColor[0] << 16 | (uint32_t)locColor[1] << 8 |
                     (uint32_t)locColor[2];
      benchmark::DoNotOptimize(locMap.get());
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SIZE * SIZE);
  }
}

// Argument 0: materials in patches; 1: a new material drawn for every pixel.
BENCHMARK(BM_GroundInitFromImages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
