// The GUI manager's frame: Update and Render of 16 active pages of 64 widgets
// each (48 plates and 16 one-line text labels) on the Direct3D 10 renderer
// over the recording GPU device, beside the drawer queueing the same 768
// prefabs and 256 texts directly; the difference is what the pages, their
// hit tests and their animation cost on top of the drawing they ask for. The
// two arms run interleaved, so that the machine's load falls on both sides
// of the ratio.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include "kc_stringutils.h"
#include "kg_bench_pages.h"
#include "kr_expvariabletable.h"

#include <string>
#include <vector>

namespace
{
  const KC_LocChar* const locLabelText = kgbench::ourLabelText;

  // A mouse resting over the last page's first plate.
  struct RestingDevice : kgbench::RestingDevice
  {
    RestingDevice() : kgbench::RestingDevice(0.01f, 0.01f) {}
  };

  struct Scene
  {
    KG_Factory myFactory;
    KG_Manager* myManager = nullptr;
    kgbench::PageRects myRects;

    bool Start() { return kgbench::StartPages(myFactory, myManager, "/tmp/kg_manager_bench_skin.tga", &myRects); }
    void Stop() { kgbench::StopPages(myManager); }
  };
}

static void BM_GuiManagerFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no renderer, drawer or font");
    return;
  }
  RestingDevice locDevice;
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    s.myManager->Update(&locDevice);
    s.myManager->Render();
    aState.counters["queued"] = double(d->GetQueue().Count());
    d->DiscardQueued();
  }
  s.Stop();
}
BENCHMARK(BM_GuiManagerFrame)->Unit(benchmark::kMicrosecond);

static void BM_GuiDrawerSamePrefabs(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no renderer, drawer or font");
    return;
  }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    for (const std::vector<float>& r : s.myRects.myPlates)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      d->DrawPrefab(0, locRect, 0xFFFFFFFFu, false);
    }
    // What a left-aligned one-line label queues: the line at its top left,
    // clipped to its rectangle.
    for (const std::vector<float>& r : s.myRects.myLabels)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      d->DrawText(0, locRect, locLabelText, locRect, 0xFFFFFFFFu, 1.0f, false, false);
    }
    aState.counters["queued"] = double(d->GetQueue().Count());
    d->DiscardQueued();
  }
  s.Stop();
}
BENCHMARK(BM_GuiDrawerSamePrefabs)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
