// The normal-map vertex shader's CPU work: converting a 1,000,000-vertex
// skinned, tangent-framed mesh into the packed two-bone and four-bone layouts
// beside a plain copy of its source bytes, and writing the Direct3D 10 texts
// of 200 configurations (every light variant), translated to GLSL cold or
// generated alone (the warm start, whose compiles the shader cache answers).
#include "gpu_shadertranslate.h"
#include "kr_d3dvs_nmgen.h"
#include "kr_d3dvs_nmvertices.h"
#include "kr_vertex.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
  // Measures two sides of the normal-map vertex path: packing vertex data and writing shader text.
  // The conversion and the plain copy read one shared source buffer, built on first use, and both
  // count vertices, so their rates compare directly. The text runs share one template, which lays
  // out the light variants of a configuration, builds a generator from that layout and asks it for
  // one text per variant; a compile-time switch adds the translation to GLSL.
  const uint32_t locFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES |
                             KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_DIFFUSE | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV2;
  const int locCount = 1000000;

  std::vector<uint8_t>& locSource()
  {
    static std::vector<uint8_t> locData;
    // Only the first call fills the buffer, so whichever benchmark runs first builds it, before
    // its timed loop starts.
    if (locData.empty())
    {
      const int locSize = KR_Vertex::CalcVertexSize(locFormat);
      locData.resize(size_t(locSize) * locCount);
      for (size_t i = 0; i < locData.size() / 4; ++i)
      {
        // The words cycle through 0 to 96/97, so word 100 holds 3/97. Fields that are not floats,
        // such as bone indices and colour, receive the same float bit patterns.
        const float locValue = float(i % 97) / 97.0f;
        memcpy(locData.data() + 4 * i, &locValue, 4);
      }
    }
    return locData;
  }

  void BM_NMConvert(benchmark::State& aState)
  {
    const std::vector<uint8_t>& locSrc = locSource();
    const int locSize = KR_Vertex::CalcVertexSize(locFormat);
    KR_D3DVSNMConfigData c;
    c.myVertexFormatList[0] = locFormat;
    c.myXYZW = int(aState.range(0));
    // The size is worked out from the configuration, so the format and myXYZW must be set before
    // this call; the output buffer and the conversion stride both rely on it.
    const int locGPUSize = KR_D3DVS_NMVertices::GetConvertedVertexSize(c, locSize);
    std::vector<uint8_t> locOut(size_t(locGPUSize) * locCount);
    for (auto _ : aState)
    {
      KR_D3DVS_NMVertices::ConvertVertices(locSrc.data(), locSize, locFormat, c, locOut.data(), locGPUSize, locCount,
                                           false, true);
      benchmark::DoNotOptimize(locOut.data());
    }
    aState.SetItemsProcessed(int64_t(aState.iterations()) * locCount);
  }
  BENCHMARK(BM_NMConvert)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

  void BM_NMCopySourceBytes(benchmark::State& aState)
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
  BENCHMARK(BM_NMCopySourceBytes)->Unit(benchmark::kMillisecond);

  // 50 configurations x 4 light variants: outputs, flags, transform modes.
  std::vector<KR_D3DVSNMConfigData> locConfigs()
  {
    std::vector<KR_D3DVSNMConfigData> locList;
    // Rows shorter than KR_VS_NUM_OUTPUTS are filled up with zeros, so the memcpy below can copy a
    // full row each time.
    const uint8_t locTables[5][KR_VS_NUM_OUTPUTS] = {{},
                                                     {1, 2, 10, 3},
                                                     {1, 25, 13, 6, 24, 7, 8, 9, 4, 10},
                                                     {1, 2, 28, 3, 20, 21, 22, 23, 18, 19},
                                                     {1, 2, 10, 17, 0, 19, 26}};
    // The bits of i switch the options independently of the table. For example, i = 29 (binary
    // 11101) takes table 4, with specular, wind and the UV0 transform on and fog off.
    for (int i = 0; i < 50; ++i)
    {
      KR_D3DVSNMConfigData c;
      c.myVertexFormatList[0] = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_NORMAL | KR_VERTEXFLAG_TANGENT | KR_VERTEXFLAG_UV2;
      memcpy(c.myOutputs, locTables[i % 5], KR_VS_NUM_OUTPUTS);
      c.mySpecularRGB = (i & 1) ? 1 : 0;
      c.myFogFlag = (i & 2) ? 1 : 0;
      c.myFlags = (i & 4) ? KR_VSFLAG_WIND : 0;
      c.myUVFlags = (i & 8) ? KR_NM_UVFLAG_UV0TRANSFORM : 0;
      if (i >= 25)
      {
        // The second half is skinned. Bit 16 is set for i = 25 to 31 and for 48 and 49, which
        // gives nine SKINNED4 configurations and sixteen PACKED2 ones.
        c.myVertexFormatList[0] |= KR_VERTEXFLAG_WEIGHT2 | KR_VERTEXFLAG_BONEINDICES;
        c.myXYZW = (i & 16) ? KR_XYZ_TRANSFORM_SKINNED4 : KR_XYZ_TRANSFORM_PACKED2;
      }
      locList.push_back(c);
    }
    return locList;
  }

  KR_D3DVSDeviceFacts locD3D10Facts()
  {
    KR_D3DVSDeviceFacts locFacts;
    locFacts.myVSVersion = 0x200;
    locFacts.myMaxVSConstants = 256;
    locFacts.myUseHLSL = true;
    locFacts.myRendererType = 2;
    locFacts.myD3DMajorVersion = 10;
    return locFacts;
  }

  template <bool TRANSLATE>
  void locRun200(benchmark::State& aState)
  {
    std::vector<KR_D3DVSNMConfigData> locList = locConfigs();
    std::vector<char> locBuffer(KR_D3DVS_NMGen::TEXT_BUFFER_SIZE);
    for (auto _ : aState)
      for (KR_D3DVSNMConfigData& c : locList)
      {
        KR_D3DVS_NM_Variants v;
        // The layout fills v, which the generator takes next, so this order must stay. Both steps
        // are repeated in each pass and count towards the time.
        KR_D3DVS_Normalmap_Layout::LayOutVariants(c, &v);
        KR_D3DVS_NMGen locGen(c, v, locD3D10Facts());
        for (int locVariant = 0; locVariant < KR_NM_NUM_LIGHT_VARIANTS; ++locVariant)
        {
          locGen.GenerateHLSL(locVariant, locBuffer.data());
          if (TRANSLATE)
          {
            std::string locGlsl, locError;
            GPU_TranslateHlsl(locBuffer.data(), "main", "vs_4_0", &locGlsl, &locError);
            benchmark::DoNotOptimize(locGlsl.data());
          }
          benchmark::DoNotOptimize(locBuffer.data());
        }
      }
    // The literal is 50 configurations times 4 light variants; it must change along with either
    // count or the reported rate is wrong.
    aState.SetItemsProcessed(int64_t(aState.iterations()) * 200);
  }

  void BM_NMGenerateAndTranslate200Cold(benchmark::State& aState) { locRun200<true>(aState); }
  // The count is fixed at two passes, 400 translations, instead of letting the library choose one.
  BENCHMARK(BM_NMGenerateAndTranslate200Cold)->Unit(benchmark::kMillisecond)->Iterations(2);

  void BM_NMGenerate200Warm(benchmark::State& aState) { locRun200<false>(aState); }
  BENCHMARK(BM_NMGenerate200Warm)->Unit(benchmark::kMillisecond);
}
