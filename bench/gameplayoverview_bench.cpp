// The gameplay overview map's paint while it zooms: the 640 x 640 render of
// the view (an overlay of filled rectangles, no map world) with the read-back
// and the window's opaque copy of the pixels, beside the same render without
// the read-back, in one run on the Direct3D 10 renderer over OpenGL 3.3 off
// screen (llvmpipe here). The counter "paints_per_second" is the rate; the
// goal is the read-back within 1.3 times the render alone and at least 30
// paints a second.
#include <benchmark/benchmark.h>

#include "gameplayoverviewpicture.h"
#include "gameplayoverviewview.h"
#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kr_expvariabletable.h"
#include "kr_render.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"
#include "kr_rendersettings.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The zones and the playfield's frame, as the overview's overlay fills them.
void locOverlay(void* aData)
{
  const GameplayOverviewView& v = *static_cast<const GameplayOverviewView*>(aData);
  const OverviewRect locRects[] = {{1199, 50, 1486, 1486}, {50, 50, 337, 1486}, {50, 50, 1486, 60}, {50, 1476, 1486, 1486}};
  const uint32_t locColours[] = {0x44FF2020u, 0x440000BBu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  for (int i = 0; i < 4; ++i)
  {
    const OverviewScreenRect r = v.WorldToScreen(locRects[i]);
    const KR_Rect k = {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    KR_Render::GetInstance()->Clear(&k, 1, locColours[i], 1.0f, 0);
  }
}

bool locStart(benchmark::State& aState)
{
  if (KR_Render::GetInstance())
    return true;
  std::string locReason;
  GPU_DeviceDesc locDesc{GPU_SURFACE_OFFSCREEN, 0, 16, 16, "probe"};
  if (!std::unique_ptr<GPU_Device>(GPU_CreateDevice("gl33", locDesc, &locReason)))
  {
    aState.SkipWithError(("no OpenGL 3.3 device: " + locReason).c_str());
    return false;
  }
  KC_ImageFactory::Create();
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderSettings locSettings;
  locSettings.myWidth = GameplayOverviewPicture::SIDE;
  locSettings.myHeight = GameplayOverviewPicture::SIDE;
  locSettings.myColorDepth = 32;
  locSettings.myStencilBuffer = true;
  BenchRender* locRender = BenchRender::Make();
  if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
  {
    KR_Render::Destroy();
    aState.SkipWithError("the Direct3D 10 renderer does not start on gl33");
    return false;
  }
  return true;
}

// aState.range(0): 1 with the read-back and the window's copy, 0 without.
void BM_OverviewZoomPaint(benchmark::State& aState)
{
  if (!locStart(aState))
    return;
  const bool locReadBack = aState.range(0) != 0;
  GameplayOverviewView locView;
  GameplayOverviewPicture locPicture;
  int locFrames = 0;
  for (auto locIgnored : aState)
  {
    // A notch in or out every 20 paints, eased by 30 milliseconds a paint.
    if (locFrames++ % 20 == 0)
      locView.OnWheel((locFrames / 20) % 2 ? 120 : -120);
    locView.AdvanceZoom(30);
    if (locPicture.Render(locView, &locOverlay, &locView, locReadBack) != GameplayOverviewPicture::PICTURE_RENDERED)
    {
      aState.SkipWithError("the overview picture was not made");
      break;
    }
    if (locReadBack)
    {
      std::vector<uint32_t> locBitmap = locPicture.GetOpaquePixels();
      benchmark::DoNotOptimize(locBitmap.data());
    }
  }
  aState.counters["paints_per_second"] = benchmark::Counter(double(locFrames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverviewZoomPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
}
