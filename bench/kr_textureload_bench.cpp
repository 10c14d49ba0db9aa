// Loading memory textures through the Direct3D 10 renderer on the OpenGL
// device: a 32-bit picture of 1000 x 600 texels resampled to the device size,
// its CPU mipmaps made and the levels handed to the device, then released;
// beside it the same picture at a size the device takes as it is, which
// skips the resampling.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "kc_systempaths.h"
#include "kr_expvariabletable.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"
#include "kr_texture.h"

#include <cstdint>
#include <vector>

namespace
{
// One renderer for the whole run; null when it does not start here.
KR_Render* locRenderer()
{
  static bool ourTried = false;
  static KR_Render* ourRender = nullptr;
  if (ourTried)
    return ourRender;
  ourTried = true;
  setenv("XDG_DOCUMENTS_DIR", "/tmp/zav_gpu_bench_documents", 0);
  KC_SystemPaths::Init("Zavrona Tools", nullptr);
  KR_Render::SetShaderCacheEnabled(true);
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderSettings locSettings;
  locSettings.myWidth = 64;
  locSettings.myHeight = 64;
  locSettings.myColorDepth = 32;
  BenchRender* locRender = BenchRender::Make();
  if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
  {
    KR_Render::Destroy();
    return nullptr;
  }
  ourRender = locRender;
  return ourRender;
}

void LoadMemoryTexture(benchmark::State& aState, int aWidth, int aHeight)
{
  if (!locRenderer())
  {
    aState.SkipWithError("the Direct3D 10 renderer does not start on gl33");
    return;
  }
  std::vector<uint32_t> locPixels((size_t)aWidth * (size_t)aHeight);
  uint32_t locState = 11;
  for (uint32_t& locPixel : locPixels)
  {
    locState = locState * 1664525u + 1013904223u;
    locPixel = locState;
  }
  for (auto locIgnored : aState)
  {
    KR_TexturePixelData locRecord = {aWidth, aHeight, 32, locPixels.data(), 0};
    KR_Texture* locTexture = KR_Texture::GetTexture("bench_memory", 0, KR_TEXTUREFLAG_FROMMEMORY, &locRecord);
    if (!locTexture)
    {
      aState.SkipWithError("the memory texture is not made");
      break;
    }
    benchmark::DoNotOptimize(locTexture);
    locTexture->Release();
  }
  aState.SetItemsProcessed((int64_t)aState.iterations() * aWidth * aHeight);
}

void BM_LoadMemoryTextureResampled(benchmark::State& aState) { LoadMemoryTexture(aState, 1000, 600); }
void BM_LoadMemoryTexturePowerOfTwo(benchmark::State& aState) { LoadMemoryTexture(aState, 1024, 512); }
BENCHMARK(BM_LoadMemoryTextureResampled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMemoryTexturePowerOfTwo)->Unit(benchmark::kMillisecond);
}
