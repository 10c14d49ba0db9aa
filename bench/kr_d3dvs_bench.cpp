// The standard vertex shader's CPU work: packing a 1,000,000-vertex skinned
// mesh beside a plain copy of its source bytes, and generating the texts of
// 200 configurations, each translated to GLSL cold (the warm start reads the
// shader cache and translates nothing, so it is generation alone).
#include "gpu_shadertranslate.h"
#include "kr_d3dvs_layout.h"
#include "kr_d3dvs_normalmeshgen.h"
#include "kr_vertex.h"
#include "kr_vertexdeclarations.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
  const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES |
                             KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_UV2;
  const int locCount = 1000000;

  // Filled on the first call and then shared, so the fill stays out of the timed loops. The values
  // repeat every 97 words and run from 0 to 96/97: word 98 holds 1/97.
  std::vector<uint8_t>& locSource()
  {
    static std::vector<uint8_t> locData;
    if (locData.empty())
    {
      const int locSize = KR_Vertex::CalcVertexSize(locFormat);
      // Widening before the multiplication keeps the byte count of a million vertices out of int
      // arithmetic.
      locData.resize(size_t(locSize) * locCount);
      for (size_t i = 0; i < locData.size() / 4; ++i)
      {
        const float locValue = float(i % 97) / 97.0f;
        memcpy(locData.data() + 4 * i, &locValue, 4);
      }
    }
    return locData;
  }

  void BM_PackSkinned4(benchmark::State& aState)
  {
    const std::vector<uint8_t>& locSrc = locSource();
    const int locSize = KR_Vertex::CalcVertexSize(locFormat);
    KR_D3DVSConfigData c;
    c.myVertexFormatList[0] = locFormat;
    c.myFlags = KR_VSFLAG_PACKED;
    c.myXYZW = int(aState.range(0));
    // The packed vertex size depends on the configuration, so it is asked for after the format,
    // flags and myXYZW are set. It serves as both the output stride and the size of the buffer,
    // and the two must agree.
    const int locGPUSize = KR_D3DVS_GetGPUVertexSize(c, locSize);
    std::vector<uint8_t> locOut(size_t(locGPUSize) * locCount);
    for (auto _ : aState)
    {
      KR_D3DVS_ConvertVertices(locSrc.data(), locSize, locOut.data(), locGPUSize, locCount, c, locFormat, true);
      benchmark::DoNotOptimize(locOut.data());
    }
    // Items are vertices here and in the copy benchmark, so the two rates compare directly
    // although the bytes written per vertex can differ.
    aState.SetItemsProcessed(int64_t(aState.iterations()) * locCount);
  }
  // The argument goes into myXYZW, so the two runs pack the same source under two transform
  // settings.
  BENCHMARK(BM_PackSkinned4)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

  void BM_CopySourceBytes(benchmark::State& aState)
  {
    const std::vector<uint8_t>& locSrc = locSource();
    std::vector<uint8_t> locOut(locSrc.size());
    for (auto _ : aState)
    {
      memcpy(locOut.data(), locSrc.data(), locSrc.size());
      benchmark::DoNotOptimize(locOut.data());
    }
    aState.SetItemsProcessed(int64_t(aState.iterations()) * locCount);
  }
  BENCHMARK(BM_CopySourceBytes)->Unit(benchmark::kMillisecond);

  // 200 distinct configurations: stage words, light use, fog and transform.
  std::vector<KR_D3DVSConfigData> locConfigs()
  {
    std::vector<KR_D3DVSConfigData> locList;
    // Decimal digits of i pick the stage words and its low three bits the diffuse, specular and
    // fog switches. For i = 137 stage 0 gets locWords[7], which is 9, stage 1 gets locWords[3],
    // which is 11, diffuse is on, specular and fog are off, and the skinned branch is taken. The
    // word pairs differ within each hundred and the branch separates the two hundreds, so no
    // configuration repeats.
    const uint32_t locWords[] = {0, 0x10000, 10, 11, 0x1000C, 0x10018, 0x10015, 9, 8, 0x10019};
    for (int i = 0; i < 200; ++i)
    {
      KR_D3DVSConfigData c;
      c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_UV2;
      c.myDiffuseRGB = (i & 1) ? 1 : 0;
      c.mySpecularRGB = (i & 2) ? 1 : 0;
      c.myFogFlag = (i & 4) ? 1 : 0;
      c.myNumTextureStages = 2;
      c.myTextureStageGen[0] = locWords[i % 10];
      c.myTextureStageGen[1] = locWords[(i / 10) % 10];
      if (i >= 100)
      {
        c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT3 | KR_VERTEXFLAG_BONEINDICES;
        c.myXYZW = KR_XYZ_TRANSFORM_SKINNED4;
        c.myFlags = KR_VSFLAG_PACKED;
      }
      locList.push_back(c);
    }
    return locList;
  }

  // Lays out the variants first, because the generator needs the filled locVariants[0], and writes
  // the text of that variant alone. aBuffer must hold TEXT_BUFFER_SIZE characters. It is scratch
  // space: the text is copied into the returned string, so the next call may overwrite it.
  std::string locGenerateD3D10(const KR_D3DVSConfigData& aConfig, std::vector<char>& aBuffer)
  {
    KR_D3DVSDeviceFacts locFacts;
    locFacts.myVSVersion = 0x200;
    locFacts.myMaxVSConstants = 256;
    locFacts.myUseHLSL = true;
    locFacts.myRendererType = 2;
    locFacts.myD3DMajorVersion = 10;
    KR_D3DVS_ShaderVariant locVariants[KR_MAXLIGHTCONFIGS], locVCol, locWorld;
    int locCount = 0, locSpecials = 0;
    KR_D3DVS_LayOutVariants(aConfig, locVariants, &locCount, &locVCol, &locWorld, &locSpecials);
    KR_D3DVS_NormalMeshGen locGen(aConfig, locFacts);
    locGen.GenerateHLSL(0, locVariants[0], aBuffer.data());
    return aBuffer.data();
  }

  void BM_GenerateAndTranslate200Cold(benchmark::State& aState)
  {
    const std::vector<KR_D3DVSConfigData> locList = locConfigs();
    std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
    for (auto _ : aState)
    {
      for (const KR_D3DVSConfigData& c : locList)
      {
        std::string locGlsl, locError;
        // The timing covers generation as well as translation; taking off the time of
        // BM_Generate200Warm leaves roughly the translation.
        GPU_TranslateHlsl(locGenerateD3D10(c, locBuffer).c_str(), "main", "vs_4_0", &locGlsl, &locError);
        benchmark::DoNotOptimize(locGlsl.data());
      }
    }
    // The 200 repeats the length of the list from locConfigs and has to change with it.
    aState.SetItemsProcessed(int64_t(aState.iterations()) * 200);
  }
  // The count is fixed at two passes, which are already 400 translations, so the library does not
  // repeat the loop to reach its minimum time.
  BENCHMARK(BM_GenerateAndTranslate200Cold)->Unit(benchmark::kMillisecond)->Iterations(2);

  void BM_Generate200Warm(benchmark::State& aState)
  {
    const std::vector<KR_D3DVSConfigData> locList = locConfigs();
    std::vector<char> locBuffer(KR_D3DVS_NormalMeshGen::TEXT_BUFFER_SIZE);
    for (auto _ : aState)
      for (const KR_D3DVSConfigData& c : locList)
        benchmark::DoNotOptimize(locGenerateD3D10(c, locBuffer).size());
    // Items are configurations, as in the cold benchmark, so the two rates can be set side by
    // side.
    aState.SetItemsProcessed(int64_t(aState.iterations()) * 200);
  }
  BENCHMARK(BM_Generate200Warm)->Unit(benchmark::kMillisecond);
}
