// 100,000 camera-facing debug lines a frame through the render front end's
// batches and their flush (on the device-less renderer), beside a plain loop
// that builds the same quads into one array, each run of lines a batch holds
// numbered from its own first vertex as a batch numbers them. The batches'
// vertices and indices are checked against the loop's, byte for byte,
// before the timing starts; the arms run interleaved.
#include "interleaved_main.h"
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "sy3d_render.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
  const int locNumLines = 100000;

  KC_Vector3f locFrom(int i) { return KC_Vector3f(float(i % 317), 0.0f, float(i / 317)); }
  KC_Vector3f locTo(int i) { return KC_Vector3f(float(i % 317) + 1.0f, 0.5f, float(i / 317) + 0.5f); }

  // The lines one batch takes: as many as its vertices and its indices
  // (one index kept back) have room for.
  constexpr int locLinesPerBatch =
    std::min(int(SY3D_DebugBatch::MAX_VERTICES) / 4, (int(SY3D_DebugBatch::MAX_INDICES) - 1) / 12);

  void PlainLoop(std::vector<SY3D_DebugVertex>& someVertices, std::vector<uint16_t>& someIndices)
  {
    const KC_Vector3f locForward(0.0f, -0.7f, 0.7f);
    for (int i = 0; i < locNumLines; ++i)
    {
      const KC_Vector3f a = locFrom(i);
      const KC_Vector3f b = locTo(i);
      KC_Vector3f s = locForward.Cross(b - a);
      const float l2 = s.Length2();
      s = l2 > 0.0f ? s * (0.1f / sqrtf(l2)) : KC_Vector3f(0.0f, 0.0f, 0.0f);
      SY3D_DebugVertex* v = &someVertices[size_t(i) * 4];
      const KC_Vector3f p[4] = {a - s, a + s, b + s, b - s};
      const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k)
        v[k] = {p[k].x, p[k].y, p[k].z, 0xFFFF0000u, uv[k][0], uv[k][1]};
      uint16_t* x = &someIndices[size_t(i) * 12];
      const uint16_t base = uint16_t((i % locLinesPerBatch) * 4);
      const uint16_t q[12] = {0, 1, 2, 0, 2, 3, 3, 2, 1, 3, 1, 0};
      for (int k = 0; k < 12; ++k)
        x[k] = uint16_t(base + q[k]);
    }
  }

  SY3D_Render* MakeRender()
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = 320;
    locSettings.myHeight = 240;
    KR_RenderDummy::Create(locSettings);
    SY3D_Render* locRender = new SY3D_Render();
    KR_Camera& locCamera = locRender->GetMainCamera();
    locCamera.myMatrix.myM[2][0] = 0.0f;
    locCamera.myMatrix.myM[2][1] = -0.7f;
    locCamera.myMatrix.myM[2][2] = 0.7f;
    return locRender;
  }

  // The depth batches' vertices and indices, in order, beside the loop's.
  bool SameAsPlainLoop(const SY3D_Render& aRender)
  {
    std::vector<SY3D_DebugVertex> locVertices(size_t(locNumLines) * 4);
    std::vector<uint16_t> locIndices(size_t(locNumLines) * 12);
    PlainLoop(locVertices, locIndices);
    size_t locVertex = 0, locIndex = 0;
    for (int k = 0; k < aRender.GetNumDebugBatches(false); ++k)
    {
      const SY3D_DebugBatch& b = aRender.GetDebugBatch(false, k);
      if (locVertex + b.myNumVertices > locVertices.size() || locIndex + b.myNumIndices > locIndices.size() ||
          std::memcmp(b.myVertices, &locVertices[locVertex], b.myNumVertices * sizeof(SY3D_DebugVertex)) != 0 ||
          std::memcmp(b.myIndices, &locIndices[locIndex], b.myNumIndices * sizeof(uint16_t)) != 0)
      {
        std::fprintf(stderr, "batch %d differs from the plain loop's quads\n", k);
        return false;
      }
      locVertex += b.myNumVertices;
      locIndex += b.myNumIndices;
    }
    return locVertex == locVertices.size() && locIndex == locIndices.size();
  }

  double Fastest(const std::vector<double>& someTimes)
  {
    return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
  }
}

static void BM_DebugLinesBatchedAndFlushed(benchmark::State& aState)
{
  SY3D_Render* locRender = MakeRender();
  for (int i = 0; i < locNumLines; ++i)
    locRender->DrawCameraFacingLine(locFrom(i), locTo(i), 0.2f, 0xFFFF0000, 0xFFFF0000, false);
  if (!SameAsPlainLoop(*locRender))
  {
    aState.SkipWithError("the batches do not hold the plain loop's quads");
    delete locRender;
    return;
  }
  locRender->RenderDebugBatches();
  for (auto locUnused : aState)
  {
    for (int i = 0; i < locNumLines; ++i)
      locRender->DrawCameraFacingLine(locFrom(i), locTo(i), 0.2f, 0xFFFF0000, 0xFFFF0000, false);
    locRender->RenderDebugBatches();
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * locNumLines);
  delete locRender;
}
BENCHMARK(BM_DebugLinesBatchedAndFlushed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// The same lines through the bulk entry, the list of lines built in the
// frame as an overlay would.
static void BM_DebugLinesBulkBatchedAndFlushed(benchmark::State& aState)
{
  SY3D_Render* locRender = MakeRender();
  std::vector<SY3D_Render::DebugLine> locLines(locNumLines);
  for (int i = 0; i < locNumLines; ++i)
    locLines[size_t(i)] = {locFrom(i), locTo(i), 0.2f, 0xFFFF0000, 0xFFFF0000};
  locRender->DrawCameraFacingLines(locLines.data(), locNumLines, false);
  if (!SameAsPlainLoop(*locRender))
  {
    aState.SkipWithError("the batches do not hold the plain loop's quads");
    delete locRender;
    return;
  }
  locRender->RenderDebugBatches();
  for (auto locUnused : aState)
  {
    for (int i = 0; i < locNumLines; ++i)
      locLines[size_t(i)] = {locFrom(i), locTo(i), 0.2f, 0xFFFF0000, 0xFFFF0000};
    locRender->DrawCameraFacingLines(locLines.data(), locNumLines, false);
    locRender->RenderDebugBatches();
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * locNumLines);
  delete locRender;
}
BENCHMARK(BM_DebugLinesBulkBatchedAndFlushed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

static void BM_DebugLinesPlainLoop(benchmark::State& aState)
{
  std::vector<SY3D_DebugVertex> locVertices(size_t(locNumLines) * 4);
  std::vector<uint16_t> locIndices(size_t(locNumLines) * 12);
  for (auto locUnused : aState)
  {
    PlainLoop(locVertices, locIndices);
    benchmark::DoNotOptimize(locVertices.data());
    benchmark::DoNotOptimize(locIndices.data());
    benchmark::ClobberMemory();
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * locNumLines);
}

BENCHMARK(BM_DebugLinesPlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
