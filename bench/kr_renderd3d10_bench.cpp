// Start-up of the Direct3D 10 renderer on the OpenGL device: device set-up
// with the back end's own clear, copy and magenta shaders. The counter
// "translations" says how many shaders the starts of this run translated; on
// a second run of the program (the shader cache filled by the first) it is 0.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "gpu_shadertranslate.h"
#include "kc_systempaths.h"
#include "kr_expvariabletable.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"

namespace
{
void BM_RendererStartup(benchmark::State& aState)
{
  static bool ourCacheReady = false;
  if (!ourCacheReady)
  {
    // Cache entries go below the documents folder; a benchmark run keeps
    // them out of the user's own unless told otherwise.
    setenv("XDG_DOCUMENTS_DIR", "/tmp/zav_gpu_bench_documents", 0);
    KC_SystemPaths::Init("Zavrona Tools", nullptr);
    KR_Render::SetShaderCacheEnabled(true);
    ourCacheReady = true;
  }
  const uint32_t locBefore = GPU_GetTranslationCount();
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderSettings locSettings;
  locSettings.myWidth = 64;
  locSettings.myHeight = 64;
  locSettings.myColorDepth = 32;
  for (auto locIgnored : aState)
  {
    BenchRender* locRender = BenchRender::Make();
    if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
    {
      KR_Render::Destroy();
      aState.SkipWithError("the Direct3D 10 renderer does not start on gl33");
      break;
    }
    KR_Render::Destroy();
  }
  aState.counters["translations"] = double(GPU_GetTranslationCount() - locBefore);
}
BENCHMARK(BM_RendererStartup)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
