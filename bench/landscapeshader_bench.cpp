// The landscape shader's shade pass on a 2048 x 2048 map with two normal maps,
// on every core beside one worker, and the 513 x 513 height-map mesh with
// three splatting directions beside flat arrays of the same positions and
// normals (time, and bytes held as counters).
#include "heightmapmesh.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kt_supervisor.h"
#include "landscapeshader.h"
#include "shadingmath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int locGrid = 513;

unsigned RollingHeight(int x, int z)
{
  return unsigned(20000.0 + 9000.0 * std::sin(x * 0.031) * std::cos(z * 0.027) + 3000.0 * std::sin((x + 2 * z) * 0.11));
}

KC_Image* MakeHeights()
{
  KC_Image* locImage = KC_Image::CreateImage(16, locGrid, locGrid);
  for (int z = 0; z < locGrid; ++z)
    for (int x = 0; x < locGrid; ++x)
    {
      const unsigned locValue = RollingHeight(x, z);
      locImage->GetData()[2 * (x + z * locGrid)] = (unsigned char)(locValue & 0xFF);
      locImage->GetData()[2 * (x + z * locGrid) + 1] = (unsigned char)(locValue >> 8);
    }
  return locImage;
}

HeightmapMesh* MakeMesh(std::initializer_list<SplattingDirection> someDirections)
{
  KC_GrowingArray<SplattingDirection> locDirections(4, 2, false);
  for (const SplattingDirection& locDirection : someDirections)
    locDirections.Add(locDirection);
  HeightmapMesh* locMesh = HeightmapMesh::Create(3.0f, 1.0f / 512.0f);
  if (!locMesh->Build(MakeHeights(), locDirections))
  {
    delete locMesh;
    return nullptr;
  }
  return locMesh;
}

// Fixture files in a folder of their own; the shader with its maps loaded.
struct ShadeScene
{
  ShadeScene()
  {
    KC_ImageFactory::Create();
    myFolder = std::filesystem::temp_directory_path() / "landscapeshader_bench";
    std::filesystem::create_directories(myFolder);
    SaveNormalMap("bumps.tga", 0.05f);
    SaveNormalMap("ripples.tga", 0.21f);
    SaveWeight("weight1.tga", false);
    SaveWeight("weight2.tga", true);
    const std::string locConfig = (myFolder / "shade.cfg").string();
    std::FILE* locFile = std::fopen(locConfig.c_str(), "wb");
    std::fprintf(locFile,
                 "shadeMapWidth: 2048\nshadeMapHeight: 2048\nselectedSplits: left(0), right(8), bottom(0), top(8)\n"
                 "lightVectorTerragen: (120,35)\naddSplattingDirection: 90\n"
                 "addNormalmap: %s %s 1.0 1.0 1 1 4294966297 0\naddNormalmap: %s %s 2.0 2.0 1 1 90 0\n",
                 Path("bumps.tga").c_str(), Path("weight1.tga").c_str(), Path("ripples.tga").c_str(),
                 Path("weight2.tga").c_str());
    std::fclose(locFile);
    myMesh.reset(MakeMesh({{-999, 0}, {90, 0}}));
  }
  ~ShadeScene() { std::filesystem::remove_all(myFolder); }

  std::string Path(const char* aName) const { return (myFolder / aName).string(); }

  void SaveNormalMap(const char* aName, float aFrequency) const
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(24, 512, 512));
    for (unsigned y = 0; y < 512; ++y)
      for (unsigned x = 0; x < 512; ++x)
      {
        KC_Vector3f n(0.4f * std::sin(x * aFrequency), 0.4f * std::cos(y * aFrequency), 1.0f);
        n.Normalize();
        unsigned char* p = locImage->GetPixel(x, y);
        p[0] = (unsigned char)((n.x + 1.0f) * 127.5f);
        p[1] = (unsigned char)((n.y + 1.0f) * 127.5f);
        p[2] = (unsigned char)((n.z + 1.0f) * 127.5f);
      }
    locImage->Save(Path(aName).c_str());
  }

  void SaveWeight(const char* aName, bool aRightFlag) const
  {
    std::unique_ptr<KC_Image> locImage(KC_Image::CreateImage(8, 256, 256));
    for (unsigned y = 0; y < 256; ++y)
      for (unsigned x = 0; x < 256; ++x)
        locImage->GetPixel(x, y)[0] = (unsigned char)(aRightFlag ? x : 255 - y);
    locImage->Save(Path(aName).c_str());
  }

  std::filesystem::path myFolder;
  std::unique_ptr<HeightmapMesh> myMesh;
};

ShadeScene& Scene()
{
  static ShadeScene ourScene;
  return ourScene;
}

void ShadePass(benchmark::State& aState)
{
  const int locWorkers = aState.range(0) == 0 ? KT_Supervisor::GetDefaultWorkerCount() : int(aState.range(0));
  KT_Supervisor locSupervisor("Shade bench", locWorkers);
  LandscapeShader locShader(&locSupervisor);
  if (!Scene().myMesh || !locShader.LoadConfig(Scene().Path("shade.cfg").c_str()) || locShader.myNormalMaps.Count() != 2)
  {
    aState.SkipWithError("the shading scene could not be set up");
    return;
  }
  for (auto locUnused : aState)
    benchmark::DoNotOptimize(locShader.ComputeShadeMap(Scene().myMesh.get()));
  aState.counters["workers"] = locSupervisor.GetNumWorkers();
}
BENCHMARK(ShadePass)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void MeshBuild(benchmark::State& aState)
{
  size_t locBytes = 0;
  for (auto locUnused : aState)
  {
    std::unique_ptr<HeightmapMesh> locMesh(MakeMesh({{-999, 0}, {90, 0}, {200, 0}}));
    locBytes = locMesh ? locMesh->GetMemoryUsage() : 0;
    benchmark::DoNotOptimize(locMesh.get());
  }
  aState.counters["bytes"] = double(locBytes);
}
BENCHMARK(MeshBuild)->Unit(benchmark::kMillisecond);

// The same positions and face-summed normals in two flat float arrays.
void FlatArrays(benchmark::State& aState)
{
  size_t locBytes = 0;
  for (auto locUnused : aState)
  {
    std::unique_ptr<KC_Image> locImage(MakeHeights());
    std::vector<KC_Vector3f> locPositions(size_t(locGrid) * locGrid);
    std::vector<KC_Vector3f> locNormals(size_t(locGrid) * locGrid, KC_Vector3f(0.0f, 0.0f, 0.0f));
    const unsigned char* b = locImage->GetData();
    for (int i = 0; i < locGrid * locGrid; ++i)
      locPositions[size_t(i)].Set(float(i % locGrid) * 3.0f, float(b[2 * i] | (b[2 * i + 1] << 8)) / 512.0f,
                                  float(i / locGrid) * 3.0f);
    for (int z = 0; z + 1 < locGrid; ++z)
      for (int x = 0; x + 1 < locGrid; ++x)
      {
        const int c = x + z * locGrid;
        const int locTris[2][3] = {{c, c + locGrid, c + locGrid + 1}, {c, c + locGrid + 1, c + 1}};
        for (const auto& t : locTris)
        {
          const KC_Vector3f n = TriangleNormal(locPositions[size_t(t[0])], locPositions[size_t(t[1])],
                                               locPositions[size_t(t[2])]);
          for (int k = 0; k < 3; ++k)
            locNormals[size_t(t[k])] += n;
        }
      }
    for (KC_Vector3f& n : locNormals)
      n.Normalize();
    locBytes = (locPositions.size() + locNormals.size()) * sizeof(KC_Vector3f) + size_t(locImage->GetDataSize());
    benchmark::DoNotOptimize(locNormals.data());
  }
  aState.counters["bytes"] = double(locBytes);
}
BENCHMARK(FlatArrays)->Unit(benchmark::kMillisecond);
}
