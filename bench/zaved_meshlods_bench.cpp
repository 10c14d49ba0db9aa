// The mesh LOD generator on a 129 x 129 height field (16,641 vertices, 32,768
// triangles, rolling hills) at the surround meshes' fractions 0.75 and 0.25,
// beside meshoptimizer's simplifier asked for the same two levels (the index
// counts the generator's levels came to, no error limit), on one thread both.
// The generator orders the vertices once, down to the smaller level, and cuts
// both levels from that order; the simplifier runs once per level. Both write
// the same outputs: each level's 16-byte vertices in order of first use, one
// level after another, and its indices into them (meshoptimizer's vertex
// fetch order). A third case times the whole collapse order alone (every
// vertex). The arms run interleaved.
#include "kr_mesh.h"
#include "kr_vertex.h"
#include "meshlodgenerator.h"
#include "interleaved_main.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
  constexpr int locSide = 129;
  const float locFractions[5] = {0.75f, 0.25f, 0.0f, 0.0f, 0.0f};
  const float locDistances[5] = {1250.0f, 1e15f, 0.0f, 0.0f, 0.0f};

  struct Field
  {
    std::vector<float> myPositions;
    std::vector<uint16_t> myIndices;

    Field()
    {
      for (int z = 0; z < locSide; ++z)
        for (int x = 0; x < locSide; ++x)
        {
          const float locHeight = 4.0f * std::sin(float(x) * 0.11f) * std::cos(float(z) * 0.07f) +
                                  1.5f * std::sin(float(x + 2 * z) * 0.23f);
          myPositions.insert(myPositions.end(), {float(x), locHeight, float(z)});
        }
      for (int z = 0; z + 1 < locSide; ++z)
        for (int x = 0; x + 1 < locSide; ++x)
        {
          const int locA = z * locSide + x;
          myIndices.insert(myIndices.end(), {uint16_t(locA), uint16_t(locA + locSide), uint16_t(locA + 1),
                                             uint16_t(locA + 1), uint16_t(locA + locSide),
                                             uint16_t(locA + locSide + 1)});
        }
    }

    int NumVerts() const { return int(myPositions.size() / 3); }

    void Fill(KR_Mesh& aMesh) const
    {
      const int locNum = NumVerts();
      uint8_t* locVerts = new uint8_t[size_t(locNum) * 16]();
      for (int i = 0; i < locNum; ++i)
        memcpy(locVerts + size_t(i) * 16, &myPositions[3 * size_t(i)], 12);
      uint16_t* locIndices = new uint16_t[myIndices.size()];
      memcpy(locIndices, myIndices.data(), myIndices.size() * 2);
      KR_MeshLod* locLod = new KR_MeshLod[1]();
      locLod[0].myNumVerts = uint32_t(locNum);
      locLod[0].myNumIndices = uint32_t(myIndices.size());
      aMesh.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE;
      aMesh.myVertexSize = 16;
      aMesh.SetGeometry(locVerts, locNum, locIndices, int(myIndices.size()), locLod, 1);
    }
  };

  // The least of the repetitions' times, reported beside their median.
  double locFastest(const std::vector<double>& someTimes)
  {
    return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
  }

  const Field& locField()
  {
    static const Field locTheField;
    return locTheField;
  }

  // The index counts of the generator's two levels.
  std::vector<size_t> locLevelIndexCounts()
  {
    KR_Mesh locMesh;
    locField().Fill(locMesh);
    GenerateMeshLODs(&locMesh, locFractions, locDistances, false);
    return {locMesh.myLods[0].myNumIndices, locMesh.myLods[1].myNumIndices};
  }

  void BM_GenerateMeshLODs(benchmark::State& aState)
  {
    const Field& locTheField = locField();
    for (auto _ : aState)
    {
      aState.PauseTiming();
      KR_Mesh* locMesh = new KR_Mesh();
      locTheField.Fill(*locMesh);
      aState.ResumeTiming();
      const bool locOk = GenerateMeshLODs(locMesh, locFractions, locDistances, false);
      benchmark::DoNotOptimize(locOk);
      aState.PauseTiming();
      aState.counters["verts0"] = double(locMesh->myLods[0].myNumVerts);
      aState.counters["verts1"] = double(locMesh->myLods[1].myNumVerts);
      aState.counters["verts"] = double(locMesh->myNumTotalVerts);
      aState.counters["indices"] = double(locMesh->myNumTotalIndices);
      delete locMesh;
      aState.ResumeTiming();
    }
  }
  BENCHMARK(BM_GenerateMeshLODs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", locFastest);

  void BM_CollapseOrderOnly(benchmark::State& aState)
  {
    const Field& locTheField = locField();
    for (auto _ : aState)
    {
      MeshLodCollapse locCollapse;
      locCollapse.Compute(locTheField.myPositions.data(), locTheField.NumVerts(), locTheField.myIndices.data(),
                          int(locTheField.myIndices.size() / 3));
      benchmark::DoNotOptimize(locCollapse.GetMap().GetBuffer());
    }
  }
  BENCHMARK(BM_CollapseOrderOnly)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", locFastest);

  void BM_MeshoptSimplify(benchmark::State& aState)
  {
    const Field& locTheField = locField();
    const std::vector<size_t> locTargets = locLevelIndexCounts();
    const std::vector<unsigned int> locIndices(locTheField.myIndices.begin(), locTheField.myIndices.end());
    const size_t locNumVerts = size_t(locTheField.NumVerts());
    // The generator's input vertices: position and a colour, 16 bytes.
    std::vector<uint8_t> locVerts(locNumVerts * 16, 0);
    for (size_t i = 0; i < locNumVerts; ++i)
      memcpy(&locVerts[i * 16], &locTheField.myPositions[3 * i], 12);
    std::vector<unsigned int> locOut(locIndices.size() * locTargets.size());
    std::vector<uint8_t> locOutVerts(locNumVerts * 16 * locTargets.size());
    size_t locTotal = 0, locTotalVerts = 0;
    for (auto _ : aState)
    {
      locTotal = 0;
      locTotalVerts = 0;
      for (size_t locTarget : locTargets)
      {
        unsigned int* locLevel = locOut.data() + locTotal;
        const size_t locCount =
          meshopt_simplify(locLevel, locIndices.data(), locIndices.size(), locTheField.myPositions.data(), locNumVerts,
                           3 * sizeof(float), locTarget, FLT_MAX, 0, nullptr);
        const size_t locUsed = meshopt_optimizeVertexFetch(&locOutVerts[locTotalVerts * 16], locLevel, locCount,
                                                           locVerts.data(), locNumVerts, 16);
        for (size_t i = 0; i < locCount; ++i)
          locLevel[i] += unsigned(locTotalVerts);
        locTotal += locCount;
        locTotalVerts += locUsed;
      }
      benchmark::DoNotOptimize(locOut.data());
      benchmark::DoNotOptimize(locOutVerts.data());
      benchmark::ClobberMemory();
    }
    aState.counters["indices"] = double(locTotal);
    aState.counters["verts"] = double(locTotalVerts);
    aState.counters["target"] = double(locTargets[0] + locTargets[1]);
  }
  BENCHMARK(BM_MeshoptSimplify)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", locFastest);
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
