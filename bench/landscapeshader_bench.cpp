// The landscape shader's shade pass on a 2048 x 2048 map with two normal maps,
// on every core beside one worker, and the 513 x 513 height-map mesh with
// three splatting directions beside the same build over flat arrays (the
// same normals, texture coordinates and tangent frames, checked bit for bit
// before the timing; time, and bytes held as counters).
#include "heightmapmesh.h"
#include "interleaved_main.h"
#include "kc_image.h"
#include "kc_imagefactory.h"
#include "kr_math.h"
#include "kt_supervisor.h"
#include "landscapeshader.h"
#include "shadingmath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times the shade pass and the mesh build on one synthetic height map. MakeHeights supplies both
// MakeMesh and BuildFlat, so the two builds see the same heights. ShadePass uses a shared scene
// that is written to temporary files and loaded back through a config. The mesh benchmarks first
// ask FlatChecked, which builds both forms once and compares them bit for bit; if they differ,
// neither is timed. BuildFlat must therefore keep to the mesh's arithmetic and its order, since a
// reordered float sum can change the last bits.
const int locGrid = 513;

// "_min" beside the median of the five repetitions.
double Fastest(const std::vector<double>& someTimes)
{
  // min_element returns the end iterator for an empty list, which must not be read.
  return someTimes.empty() ? 0.0 : *std::min_element(someTimes.begin(), someTimes.end());
}

unsigned RollingHeight(int x, int z)
{
  // The waves keep the value between 8,000 and 32,000, so it is never negative before the
  // conversion and fits in 16 bits.
  return unsigned(20000.0 + 9000.0 * std::sin(x * 0.031) * std::cos(z * 0.027) + 3000.0 * std::sin((x + 2 * z) * 0.11));
}

KC_Image* MakeHeights()
{
  KC_Image* locImage = KC_Image::CreateImage(16, locGrid, locGrid);
  for (int z = 0; z < locGrid; ++z)
    for (int x = 0; x < locGrid; ++x)
    {
      const unsigned locValue = RollingHeight(x, z);
      // Low byte first, as BuildFlat reads it back: 20,000 at (0, 0) is 0x4E20, stored as 0x20,
      // 0x4E.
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
  // The 3.0 grid spacing and 1/512 height step are repeated in BuildFlat and must stay equal
  // there. The caller owns the returned mesh; a failed build gives null.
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
    // 4294966297 is -999 wrapped to an unsigned 32-bit number (4294967296 - 999). That and 90 are
    // the two headings the mesh is built with below.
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
        // Maps -1..1 onto 0..255: at pixel (0, 0) the normal is about (0, 0.37, 0.93), stored as
        // 127, 174, 245.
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
  // Built on first use, so a run that leaves out ShadePass writes no files; they are removed when
  // the program exits.
  static ShadeScene ourScene;
  return ourScene;
}

void ShadePass(benchmark::State& aState)
{
  const int locWorkers = aState.range(0) == 0 ? KT_Supervisor::GetDefaultWorkerCount() : int(aState.range(0));
  // Declared before the shader that is given its address, so it is destroyed after it.
  KT_Supervisor locSupervisor("Shade bench", locWorkers);
  LandscapeShader locShader(&locSupervisor);
  // A normal map that did not load would leave less work to time, so the count is checked too.
  if (!Scene().myMesh || !locShader.LoadConfig(Scene().Path("shade.cfg").c_str()) || locShader.myNormalMaps.Count() != 2)
  {
    aState.SkipWithError("the shading scene could not be set up");
    return;
  }
  for (auto locUnused : aState)
    benchmark::DoNotOptimize(locShader.ComputeShadeMap(Scene().myMesh.get()));
  aState.counters["workers"] = locSupervisor.GetNumWorkers();
}
// Wall time, since the supervisor's threads share the work and the calling thread's CPU time would
// miss them. 0 asks for the default worker count.
BENCHMARK(ShadePass)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);


// The same build over flat arrays: positions, every triangle's normal, the
// vertex normals summed from them, and per direction the texture
// coordinates, every triangle's tangent frame and the vertex frames summed
// from those by the same rules. Every value is checked against the mesh's
// before the timing starts.
struct FlatMesh
{
  std::vector<KC_Vector3f> myNormals;
  // Per direction, per vertex.
  std::vector<std::vector<KC_Vector2f>> myTexCoords;
  std::vector<std::vector<KC_Vector3f>> myTangents;
  std::vector<std::vector<KC_Vector3f>> myBitangents;
  size_t myBytes = 0;
};

void BuildFlat(FlatMesh& aMesh, const std::vector<SplattingDirection>& someDirections)
{
  std::unique_ptr<KC_Image> locImage(MakeHeights());
  const int w = locGrid, h = locGrid, n = w * h;
  const int locTris = 2 * (w - 1) * (h - 1);
  const float locScale = 3.0f;
  std::vector<KC_Vector3f> locPositions(static_cast<size_t>(n));
  const unsigned char* b = locImage->GetData();
  for (int i = 0; i < n; ++i)
    locPositions[size_t(i)].Set(float(i % w) * locScale, float(b[2 * i] | (b[2 * i + 1] << 8)) * (1.0f / 512.0f),
                                float(i / w) * locScale);
  // Triangle t's corners, A then B of each quad, row by row.
  std::vector<int> locCorners(size_t(locTris) * 3);
  // c counts vertices, 513 a row, while the triangle index counts cells, 512 a row. The quad at x
  // = 0, z = 1 has c = 513 and fills triangles 1024 (513, 1026, 1027) and 1025 (513, 1027, 514),
  // which share the diagonal.
  for (int z = 0; z + 1 < h; ++z)
    for (int x = 0; x + 1 < w; ++x)
    {
      const int c = x + z * w;
      int* k = &locCorners[size_t(2 * (x + z * (w - 1))) * 3];
      k[0] = c, k[1] = c + w, k[2] = c + w + 1;
      k[3] = c, k[4] = c + w + 1, k[5] = c + 1;
    }
  std::vector<KC_Vector3f> locTriNormals(static_cast<size_t>(locTris));
  aMesh.myNormals.assign(size_t(n), KC_Vector3f(0.0f, 0.0f, 0.0f));
  for (int t = 0; t < locTris; ++t)
  {
    const int* k = &locCorners[size_t(t) * 3];
    locTriNormals[size_t(t)] = TriangleNormal(locPositions[size_t(k[0])], locPositions[size_t(k[1])],
                                              locPositions[size_t(k[2])]);
    for (int j = 0; j < 3; ++j)
      aMesh.myNormals[size_t(k[j])] += locTriNormals[size_t(t)];
  }
  // Normals that cancel to zero length have no direction to keep and are set straight up.
  for (KC_Vector3f& locNormal : aMesh.myNormals)
    locNormal = locNormal.Length2() > 0.0f ? locNormal.Normalize() : KC_Vector3f(0.0f, 1.0f, 0.0f);
  const size_t locDirections = someDirections.size();
  aMesh.myTexCoords.resize(locDirections);
  aMesh.myTangents.resize(locDirections);
  aMesh.myBitangents.resize(locDirections);
  std::vector<KC_Vector3f> locTriT(static_cast<size_t>(locTris)), locTriB(static_cast<size_t>(locTris));
  // A quarter turn. The cosine of this float is tiny but not zero, so writing 0 and -1 instead
  // could change the compared bits.
  const float locCos = std::cos(-1.5707964f), locSin = std::sin(-1.5707964f);
  for (size_t i = 0; i < locDirections; ++i)
  {
    std::vector<KC_Vector2f>& locC = aMesh.myTexCoords[i];
    locC.resize(size_t(n));
    // Direction 0 lays the map flat over the grid, 0 to 1 each way, without reading its heading
    // and pitch: column 256 gets 0.5.
    if (i == 0)
      for (int v = 0; v < n; ++v)
        locC[size_t(v)] = KC_Vector2f(float(v % w) / float(w - 1), float(v / w) / float(h - 1));
    else
    {
      KC_Vector3f d;
      KR_MathUtil::GetDirectionFromAngles(d, float(someDirections[i].myHeading), float(someDirections[i].myPitch));
      // r is d turned about the vertical axis: (0, 0, 1) becomes about (-1, 0, 0). U is measured
      // along r in widths of the map (3 * 512 = 1,536 units), V along the cross product of d with
      // r's horizontal part.
      const KC_Vector3f r(d.x * locCos + d.z * locSin, d.y, d.z * locCos - d.x * locSin);
      KC_Vector3f locRh(r.x, 0.0f, r.z);
      locRh.NormalizeSafe();
      const KC_Vector3f locV = d.Cross(locRh);
      for (int v = 0; v < n; ++v)
        locC[size_t(v)] = KC_Vector2f(r.Dot(locPositions[size_t(v)]) / (locScale * float(w - 1)),
                                      locV.Dot(locPositions[size_t(v)]) * 0.0009765774f);
    }
    // Frames depend on the texture coordinates, so they are worked out again for each direction;
    // the scratch arrays are overwritten in full.
    for (int t = 0; t < locTris; ++t)
    {
      const int* k = &locCorners[size_t(t) * 3];
      TangentFrame(locPositions[size_t(k[0])], locPositions[size_t(k[1])], locPositions[size_t(k[2])],
                   locC[size_t(k[0])].x, locC[size_t(k[0])].y, locC[size_t(k[1])].x, locC[size_t(k[1])].y,
                   locC[size_t(k[2])].x, locC[size_t(k[2])].y, locTriT[size_t(t)], locTriB[size_t(t)]);
    }
    std::vector<KC_Vector3f>& locT = aMesh.myTangents[i];
    std::vector<KC_Vector3f>& locB = aMesh.myBitangents[i];
    locT.assign(size_t(n), KC_Vector3f(0.0f, 0.0f, 0.0f));
    locB.assign(size_t(n), KC_Vector3f(0.0f, 0.0f, 0.0f));
    // In ascending triangle order, as each vertex lists its triangles.
    for (int t = 0; t < locTris; ++t)
      for (int j = 0; j < 3; ++j)
      {
        const size_t v = size_t(locCorners[size_t(t) * 3 + size_t(j)]);
        // Leaves out a tangent that points against the sum so far, so that opposed triangles do
        // not cancel it: a sum of (1, 0, 0) rejects (-1, 0, 0), whose dot product is -1. The first
        // triangle meets a zero sum, gives 0 and passes. What is kept thus depends on the triangle
        // order. The bitangent is judged on its own.
        if (locT[v].Dot(locTriT[size_t(t)]) >= -0.2f)
          locT[v] += locTriT[size_t(t)];
        if (locB[v].Dot(locTriB[size_t(t)]) >= -0.2f)
          locB[v] += locTriB[size_t(t)];
      }
    for (int v = 0; v < n; ++v)
    {
      KC_Vector3f& t = locT[size_t(v)];
      KC_Vector3f& s = locB[size_t(v)];
      const KC_Vector3f& locN = aMesh.myNormals[size_t(v)];
      // A near-zero sum has no usable direction, so the tangent is rebuilt at right angles to the
      // normal and bitangent, or set to the x axis if the bitangent is gone too. Normalize also
      // changes s in place.
      if (t.Length() < 0.01f)
      {
        if (s.Length() > 0.01f)
          t = locN.Cross(s.Normalize());
        else
          t.Set(1.0f, 0.0f, 0.0f);
      }
      // t may be the replacement from above: when both sums vanish it is the x axis, and s is the
      // normal's cross product with it.
      if (s.Length() < 0.01f)
      {
        if (t.Length() > 0.01f)
          s = locN.Cross(t.Normalize());
        else
          s.Set(0.0f, 0.0f, 1.0f);
      }
      t.NormalizeSafe();
      s.NormalizeSafe();
    }
  }
  // Counts the working arrays and the height image as well as the results, although BuildFlat
  // frees those on return. Sizes are used, not capacities.
  aMesh.myBytes = (locPositions.size() + aMesh.myNormals.size() + locTriNormals.size() + locTriT.size() +
                   locTriB.size()) * sizeof(KC_Vector3f) + locCorners.size() * sizeof(int) +
                  locDirections * size_t(n) * (sizeof(KC_Vector2f) + 2 * sizeof(KC_Vector3f)) +
                  size_t(locImage->GetDataSize());
}

// FlatMatchesMesh and MeshBuild pass these to MakeMesh one by one, so a change in their number has
// to be made there too.
const std::vector<SplattingDirection> locMeshDirections = {{-999, 0}, {90, 0}, {200, 0}};

bool SameBits(const KC_Vector3f& a, const KC_Vector3f& b)
{
  // Stricter than ==: 0 and -0 differ, while NaNs with equal bits match.
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// False, with the first difference printed, unless the flat arrays hold the
// mesh's normals, texture coordinates and vertex frames bit for bit.
bool FlatMatchesMesh()
{
  std::unique_ptr<HeightmapMesh> locMesh(MakeMesh({locMeshDirections[0], locMeshDirections[1], locMeshDirections[2]}));
  FlatMesh locFlat;
  BuildFlat(locFlat, locMeshDirections);
  if (!locMesh || locMesh->GetDirectionCount() != int(locMeshDirections.size()))
    return false;
  for (int v = 0; v < locMesh->GetVertexCount(); ++v)
  {
    if (!SameBits(locMesh->GetNormal(v), locFlat.myNormals[size_t(v)]))
    {
      std::fprintf(stderr, "vertex %d: the normals differ\n", v);
      return false;
    }
    for (size_t i = 0; i < locMeshDirections.size(); ++i)
    {
      const SplatDirectionFrame f = locMesh->GetVertFrame(v, int(i));
      if (std::memcmp(&f.myTexCoord, &locFlat.myTexCoords[i][size_t(v)], sizeof(KC_Vector2f)) != 0 ||
          !SameBits(f.myTangent, locFlat.myTangents[i][size_t(v)]) ||
          !SameBits(f.myBitangent, locFlat.myBitangents[i][size_t(v)]))
      {
        std::fprintf(stderr, "vertex %d, direction %zu: the frames differ\n", v, i);
        return false;
      }
    }
  }
  return true;
}

bool FlatChecked()
{
  // A local static runs the check once per program. Both benchmarks share the answer, and the
  // first to ask pays for it outside its timed loop.
  static const bool ourSame = FlatMatchesMesh();
  return ourSame;
}

void MeshBuild(benchmark::State& aState)
{
  if (!FlatChecked())
  {
    aState.SkipWithError("the flat arrays do not hold the mesh's values");
    return;
  }
  size_t locBytes = 0;
  for (auto locUnused : aState)
  {
    // Built and freed inside the timed loop, height generation included, just as FlatArrays does
    // with its FlatMesh.
    std::unique_ptr<HeightmapMesh> locMesh(MakeMesh({locMeshDirections[0], locMeshDirections[1], locMeshDirections[2]}));
    locBytes = locMesh ? locMesh->GetMemoryUsage() : 0;
    benchmark::DoNotOptimize(locMesh.get());
  }
  aState.counters["bytes"] = double(locBytes);
}
BENCHMARK(MeshBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

void FlatArrays(benchmark::State& aState)
{
  if (!FlatChecked())
  {
    aState.SkipWithError("the flat arrays do not hold the mesh's values");
    return;
  }
  size_t locBytes = 0;
  for (auto locUnused : aState)
  {
    FlatMesh locFlat;
    BuildFlat(locFlat, locMeshDirections);
    locBytes = locFlat.myBytes;
    benchmark::DoNotOptimize(locFlat.myNormals.data());
  }
  aState.counters["bytes"] = double(locBytes);
}
BENCHMARK(FlatArrays)->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
