// 100,000 camera-facing debug lines a frame through the render front end's
// batches and their flush (on the device-less renderer), beside a plain loop
// that builds the same quads into one array.
#include "kr_render.h"
#include "kr_renderdummy.h"
#include "kr_rendersettings.h"
#include "sy3d_render.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
  const int locNumLines = 100000;

  KC_Vector3f locFrom(int i) { return KC_Vector3f(float(i % 317), 0.0f, float(i / 317)); }
  KC_Vector3f locTo(int i) { return KC_Vector3f(float(i % 317) + 1.0f, 0.5f, float(i / 317) + 0.5f); }
}

static void BM_DebugLinesBatchedAndFlushed(benchmark::State& aState)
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
  for (auto locUnused : aState)
  {
    for (int i = 0; i < locNumLines; ++i)
      locRender->DrawCameraFacingLine(locFrom(i), locTo(i), 0.2f, 0xFFFF0000, 0xFFFF0000, false);
    locRender->RenderDebugBatches();
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * locNumLines);
  delete locRender;
}
BENCHMARK(BM_DebugLinesBatchedAndFlushed)->Unit(benchmark::kMillisecond);

// The same lines through the bulk entry, the list of lines built in the
// frame as an overlay would.
static void BM_DebugLinesBulkBatchedAndFlushed(benchmark::State& aState)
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
  std::vector<SY3D_Render::DebugLine> locLines(locNumLines);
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
BENCHMARK(BM_DebugLinesBulkBatchedAndFlushed)->Unit(benchmark::kMillisecond);

static void BM_DebugLinesPlainLoop(benchmark::State& aState)
{
  std::vector<SY3D_DebugVertex> locVertices(size_t(locNumLines) * 4);
  std::vector<uint16_t> locIndices(size_t(locNumLines) * 12);
  const KC_Vector3f locForward(0.0f, -0.7f, 0.7f);
  for (auto locUnused : aState)
  {
    for (int i = 0; i < locNumLines; ++i)
    {
      const KC_Vector3f a = locFrom(i);
      const KC_Vector3f b = locTo(i);
      KC_Vector3f s = locForward.Cross(b - a);
      const float l2 = s.Length2();
      s = l2 > 0.0f ? s * (0.1f / sqrtf(l2)) : KC_Vector3f(0.0f, 0.0f, 0.0f);
      SY3D_DebugVertex* v = &locVertices[size_t(i) * 4];
      const KC_Vector3f p[4] = {a - s, a + s, b + s, b - s};
      const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      for (int k = 0; k < 4; ++k)
        v[k] = {p[k].x, p[k].y, p[k].z, 0xFFFF0000u, uv[k][0], uv[k][1]};
      uint16_t* x = &locIndices[size_t(i) * 12];
      const uint16_t base = uint16_t((i * 4) & 0xFFFF);
      const uint16_t q[12] = {0, 1, 2, 0, 2, 3, 3, 2, 1, 3, 1, 0};
      for (int k = 0; k < 12; ++k)
        x[k] = uint16_t(base + q[k]);
    }
    benchmark::DoNotOptimize(locVertices.data());
    benchmark::DoNotOptimize(locIndices.data());
    benchmark::ClobberMemory();
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * locNumLines);
}
BENCHMARK(BM_DebugLinesPlainLoop)->Unit(benchmark::kMillisecond);
