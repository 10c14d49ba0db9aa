/*
 * Builds meshes from 16-bit height images made in memory and checks what can be read back:
 * triangles, normals, tangent frames, texture coordinates and samples. BuildMesh joins an image
 * and a list of directions in HeightmapMesh::Build; after that GetSample turns a (u, v) pair into
 * a surface point with its quad's corners and weights, and GetTexCoord and GetTangentFrame take
 * that sample with a direction's index. Simple shapes have answers that can be worked out by hand,
 * while rough meshes are held to stored hashes of their exact bytes.
 */
#include "heightmapmesh.h"

#include "kc_image.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{
// Vertices lie 3 units apart, and 512 steps of height make one unit: sample 1000 is 1.953125 high.
const float locHorizontalScale = 3.0f;
const float locHeightScale = 1.0f / 512.0f;

// A 16-bit height image (little-endian samples) from a function of column and row.
KC_Image* MakeHeights(int aWidth, int aHeight, const std::function<unsigned(int, int)>& aHeightAt)
{
  // The image goes out as a bare pointer; the tests pass it to Build and do not delete it.
  KC_Image* locImage = KC_Image::CreateImage(16, unsigned(aWidth), unsigned(aHeight));
  unsigned char* locBytes = locImage->GetData();
  for (int y = 0; y < aHeight; ++y)
    for (int x = 0; x < aWidth; ++x)
    {
      const unsigned locValue = aHeightAt(x, y);
      // 1000 is 0x03E8, stored as E8 03. Bits above the sixteenth are lost, so heights must stay
      // below 65536.
      locBytes[2 * (x + y * aWidth)] = (unsigned char)(locValue & 0xFF);
      locBytes[2 * (x + y * aWidth) + 1] = (unsigned char)(locValue >> 8);
    }
  return locImage;
}

KC_GrowingArray<SplattingDirection> MakeDirections(std::initializer_list<SplattingDirection> someDirections)
{
  KC_GrowingArray<SplattingDirection> locList(4, 2, false);
  for (const SplattingDirection& locDirection : someDirections)
    locList.Add(locDirection);
  return locList;
}

// How much (s, t) change from the sample to the surface point half a unit
// along aStep.
KC_Vector2f TexCoordAfterStep(const HeightmapMesh& aMesh, const HeightmapMeshSample& aSample,
                              const KC_Vector3f& aStep, int aDirection)
{
  KC_Vector2f locHere;
  aMesh.GetTexCoord(locHere, aSample, aDirection);
  const KC_Vector3f locTarget = aSample.myPosition + aStep * 0.5f;
  // The width's span serves for z as well, so the mesh must be square: 9 by 9 gives 24 units. The
  // target's y is dropped, and GetSample finds the surface again at that x and z.
  const float locSpan = locHorizontalScale * float(aMesh.GetWidth() - 1);
  HeightmapMeshSample locMoved;
  aMesh.GetSample(locMoved, locTarget.x / locSpan, locTarget.z / locSpan);
  KC_Vector2f locThere;
  aMesh.GetTexCoord(locThere, locMoved, aDirection);
  return locThere - locHere;
}

struct MeshDeleter
{
  void operator()(HeightmapMesh* aMesh) const { delete aMesh; }
};
using MeshPtr = std::unique_ptr<HeightmapMesh, MeshDeleter>;

MeshPtr BuildMesh(KC_Image* anImage, std::initializer_list<SplattingDirection> someDirections)
{
  MeshPtr locMesh(HeightmapMesh::Create(locHorizontalScale, locHeightScale));
  // EXPECT, since ASSERT returns without a value and would not compile in a function that returns
  // a mesh.
  EXPECT_TRUE(locMesh->Build(anImage, MakeDirections(someDirections)));
  return locMesh;
}
}

TEST(HeightmapMesh, FlatImageGivesUpwardNormalsAxisFramesAndTheGridLayout)
{
  MeshPtr locMesh = BuildMesh(MakeHeights(5, 4, [](int, int) { return 1000u; }), {{-999, 0}});
  ASSERT_EQ(locMesh->GetVertexCount(), 20);
  ASSERT_EQ(locMesh->GetTriangleCount(), 2 * 4 * 3);
  // Quad (1, 2): triangle A {(x,y), (x,y+1), (x+1,y+1)}, B {(x,y), (x+1,y+1), (x+1,y)}.
  const HeightmapMeshTriangle locA = locMesh->GetTriangle(2 * (2 * 4 + 1));
  const HeightmapMeshTriangle locB = locMesh->GetTriangle(2 * (2 * 4 + 1) + 1);
  // Triangles go two to a quad, row by row: quad (1, 2) is number 2 * 4 + 1 = 9, so its triangles
  // are 18 and 19. Vertex (x, y) is x + 5 * y: (1, 2) is 11, (1, 3) is 16, (2, 3) is 17 and (2, 2)
  // is 12.
  EXPECT_EQ(locA.myVertIndices[0], 11);
  EXPECT_EQ(locA.myVertIndices[1], 16);
  EXPECT_EQ(locA.myVertIndices[2], 17);
  EXPECT_EQ(locB.myVertIndices[1], 17);
  EXPECT_EQ(locB.myVertIndices[2], 12);
  for (int v = 0; v < 20; ++v)
  {
    EXPECT_EQ(locMesh->GetNormal(v), KC_Vector3f(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(locMesh->GetVertFrame(v, 0).myTangent, KC_Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(locMesh->GetVertFrame(v, 0).myBitangent, KC_Vector3f(0.0f, 0.0f, 1.0f));
  }
  HeightmapMeshSample locSample;
  locMesh->GetSample(locSample, 0.37f, 0.81f);
  EXPECT_FLOAT_EQ(locSample.myPosition.y, 1000.0f * locHeightScale);
}

TEST(HeightmapMesh, SampleWeightsAreBilinearOverTheQuad)
{
  MeshPtr locMesh = BuildMesh(MakeHeights(5, 5, [](int x, int y) { return unsigned(100 * x + 7 * y); }), {{-999, 0}});
  struct Case
  {
    // u times the 4 quads of a row gives column and fraction: 0.3125 becomes 1.25, so quad 1 with
    // 0.75 on its first corner and 0.25 on its fourth. The corners go (x, y), (x, y+1), (x+1,
    // y+1), (x+1, y).
    float u, v;
    int myFirstCorner;
    float myWeights[4];
  } locCases[] = {
    {0.0f, 0.0f, 0, {1.0f, 0.0f, 0.0f, 0.0f}},         // the first corner exactly
    {0.125f, 0.125f, 0, {0.25f, 0.25f, 0.25f, 0.25f}}, // the centre of quad (0, 0)
    {1.0f, 1.0f, 3 + 3 * 5, {0.0f, 0.0f, 1.0f, 0.0f}}, // 1 counts as the last quad
    {0.3125f, 0.0f, 1, {0.75f, 0.0f, 0.0f, 0.25f}},    // a quarter along row 0 of quad (1, 0)
  };
  for (const Case& locCase : locCases)
  {
    HeightmapMeshSample locSample;
    locMesh->GetSample(locSample, locCase.u, locCase.v);
    // At u = v = 1 the first corner is vertex 18 and all the weight is on the third, vertex 24.
    EXPECT_EQ(locSample.myCornerVertIndices[0], locCase.myFirstCorner) << locCase.u;
    EXPECT_EQ(locSample.myCornerVertIndices[2], locCase.myFirstCorner + 6) << locCase.u;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(locSample.myCornerWeights[k], locCase.myWeights[k], 1e-4f) << locCase.u << " corner " << k;
  }
}

TEST(HeightmapMesh, DirectionsMergeAndUnknownOnesFallBackToTopDown)
{
  // Repeats add nothing, and the rest keep the order they first came in: {-999, 0} is 0 and {90,
  // 0} is 1.
  MeshPtr locMesh = BuildMesh(MakeHeights(3, 3, [](int, int) { return 0u; }), {{-999, 0}, {90, 0}, {90, 0}, {-999, 0}});
  EXPECT_EQ(locMesh->GetDirectionCount(), 2);
  EXPECT_EQ(locMesh->GetSplattingDirectionIndex(90, 0), 1);
  EXPECT_EQ(locMesh->GetSplattingDirectionIndex(45, 0), 0);
  // Both numbers have to match: 90 alone is not enough, so 0 comes back, the place of {-999, 0}.
  EXPECT_EQ(locMesh->GetSplattingDirectionIndex(90, 10), 0);
  // One row: vertices and no triangles.
  MeshPtr locRow = BuildMesh(MakeHeights(6, 1, [](int, int) { return 5u; }), {{-999, 0}});
  EXPECT_EQ(locRow->GetVertexCount(), 6);
  EXPECT_FALSE(locRow->HasTriangles());
}

TEST(HeightmapMesh, MissingOrWrongImagesAreRefused)
{
  MeshPtr locMesh(HeightmapMesh::Create(locHorizontalScale, locHeightScale));
  EXPECT_FALSE(locMesh->Build(nullptr, MakeDirections({{-999, 0}})));
  EXPECT_FALSE(locMesh->Build(KC_Image::CreateImage(8, 4, 4), MakeDirections({{-999, 0}})));
  // Nothing was kept, so a good image still builds.
  EXPECT_TRUE(locMesh->Build(MakeHeights(2, 2, [](int, int) { return 1u; }), MakeDirections({{-999, 0}})));
}

// On a plane every frame must lie in the surface, its tangent keeping t and
// its bitangent keeping s: checked against the projections' own formulas.
TEST(HeightmapMesh, FramesOnASlopeLieInTheSurfaceAlongTheirProjections)
{
  const int locSize = 9;
  MeshPtr locMesh =
    BuildMesh(MakeHeights(locSize, locSize, [](int x, int y) { return unsigned(300 * x + 120 * y); }),
              {{-999, 0}, {90, 0}, {200, 0}});
  // The surface is y = p * x + q * z, with p about 0.195 and q about 0.078, so its normal runs
  // along (-p, 1, -q).
  const float p = 300.0f * locHeightScale / locHorizontalScale;
  const float q = 120.0f * locHeightScale / locHorizontalScale;
  const KC_Vector3f locNormal = KC_Vector3f(-p, 1.0f, -q).GetNormalized();
  for (int locDirection = 0; locDirection < 3; ++locDirection)
  {
    for (float locU : {0.1f, 0.45f, 0.9f})
    {
      HeightmapMeshSample locSample;
      locMesh->GetSample(locSample, locU, 1.0f - locU);
      KC_Matrix33 locFrame;
      locMesh->GetTangentFrame(locFrame, locSample, locDirection);
      EXPECT_NEAR(locFrame.myZAxis.Dot(locNormal), 1.0f, 1e-5f);
      EXPECT_NEAR(locFrame.myXAxis.Dot(locNormal), 0.0f, 1e-4f) << locDirection;
      EXPECT_NEAR(locFrame.myYAxis.Dot(locNormal), 0.0f, 1e-4f) << locDirection;
      // s and t half a unit further along each axis: the tangent moves s
      // and keeps t, the bitangent the other way round.
      const KC_Vector2f locAlongT = TexCoordAfterStep(*locMesh, locSample, locFrame.myXAxis, locDirection);
      const KC_Vector2f locAlongB = TexCoordAfterStep(*locMesh, locSample, locFrame.myYAxis, locDirection);
      // A mirrored axis fails here. The limits below are 1% of these two changes, so they need
      // them positive.
      EXPECT_GT(locAlongT.x, 0.0f) << locDirection;
      EXPECT_GT(locAlongB.y, 0.0f) << locDirection;
      EXPECT_LT(std::fabs(locAlongT.y), 0.01f * locAlongB.y) << locDirection;
      EXPECT_LT(std::fabs(locAlongB.x), 0.01f * locAlongT.x) << locDirection;
    }
  }
}

namespace
{
// FNV-1a over the bytes of floats and ints, in the order given.
struct ByteHash
{
  // The hashes stored in the last test rest on this start value and on the multiplier, so neither
  // can change without them.
  unsigned long long myValue = 1469598103934665603ULL;
  void Add(const void* someBytes, size_t aSize)
  {
    const unsigned char* locBytes = static_cast<const unsigned char*>(someBytes);
    for (size_t i = 0; i < aSize; ++i)
      myValue = (myValue ^ locBytes[i]) * 1099511628211ULL;
  }
  void Add(float aValue) { Add(&aValue, sizeof(aValue)); }
  void Add(const KC_Vector3f& aValue)
  {
    Add(aValue.x);
    Add(aValue.y);
    Add(aValue.z);
  }
};

unsigned RoughHeight(int x, int y)
{
  // Stays between 13000 and 47000, so the conversion to unsigned gets no negative value and the
  // result fits 16 bits.
  return unsigned(30000.0 + 12000.0 * std::sin(x * 0.37) * std::cos(y * 0.29) + 5000.0 * std::sin((x + 3 * y) * 0.9));
}
}

// Every value the shader and the ground texture read from a rough mesh with
// three directions, sampled on an off-grid raster, keeps its exact bits.
TEST(HeightmapMesh, SamplesTexCoordsAndFramesKeepTheirExactValues)
{
  struct Case
  {
    int myWidth;
    int myHeight;
    unsigned long long myHash;
  } locCases[] = {
    {37, 29, 0xaf074f882fe5c81eULL},
    {2, 2, 0x20fcd9e95dc524c2ULL},
    {64, 5, 0x3e54b59fdf2b0118ULL},
  };
  for (const Case& locCase : locCases)
  {
    MeshPtr locMesh =
      BuildMesh(MakeHeights(locCase.myWidth, locCase.myHeight, RoughHeight), {{-999, 0}, {90, 0}, {200, 15}});
    ByteHash locHash;
    // 101 by 101 samples; at index 100 the products are 1.00173 and 1.00291, so the last column
    // and row ask for points past the mesh's edge too.
    for (int j = 0; j <= 100; ++j)
      for (int i = 0; i <= 100; ++i)
      {
        HeightmapMeshSample locSample;
        locMesh->GetSample(locSample, float(i) * 0.0100173f, float(j) * 0.0100291f);
        // The order of these calls is part of the hash: moving one changes it though no value
        // differs.
        locHash.Add(locSample.myPosition);
        locHash.Add(locSample.myCornerWeights, sizeof(locSample.myCornerWeights));
        locHash.Add(locSample.myCornerVertIndices, sizeof(locSample.myCornerVertIndices));
        locHash.Add(locSample.myTriangleIndices, sizeof(locSample.myTriangleIndices));
        for (int d = 0; d < 3; ++d)
        {
          KC_Vector2f locCoord;
          locMesh->GetTexCoord(locCoord, locSample, d);
          locHash.Add(locCoord.x);
          locHash.Add(locCoord.y);
          KC_Matrix33 locFrame;
          locMesh->GetTangentFrame(locFrame, locSample, d);
          locHash.Add(locFrame.myXAxis);
          locHash.Add(locFrame.myYAxis);
          locHash.Add(locFrame.myZAxis);
        }
      }
    EXPECT_EQ(locHash.myValue, locCase.myHash) << locCase.myWidth << " x " << locCase.myHeight;
  }
}
