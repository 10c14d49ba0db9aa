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
  for (auto _ : aState)
    aState.counters["queued"] = double(kgbench::ManagerFrame(s.myManager, locDevice));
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
    kgbench::QueueDirectly(d, s.myRects);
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
