// The whole-map low-detail mesh as the tiles' coarse levels feed it: welding
// across nodes, triangles under water, the vertex budget and the coordinates
// of the ground colour map.
#include "bamlodbuilder.h"

#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
  // Vertices of 16 bytes (position and a word the builder does not read).
  struct Node
  {
    std::vector<float> myVertices;
    std::vector<uint16_t> myIndices;
    uint16_t Add(float x, float y, float z)
    {
      // The fourth float fills the vertex up to the 16-byte stride that Get reports, and line by
      // line the division by 4 relies on it.
      myVertices.insert(myVertices.end(), {x, y, z, -7.0f});
      return uint16_t(myVertices.size() / 4 - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) { myIndices.insert(myIndices.end(), {a, b, c}); }
    // The returned node points into both vectors, so call this after the last Add and Triangle: a
    // later insertion may move the storage.
    BamLodNode Get() const
    {
      return {reinterpret_cast<const uint8_t*>(myVertices.data()), 16, int(myVertices.size() / 4), myIndices.data(),
              int(myIndices.size())};
    }
  };
}

TEST(BamLodBuilderTest, NeighbourNodesWeldAndTrianglesUnderWaterAreLeftOut)
{
  struct Case
  {
    const char* myName;
    float myHeights[3]; // of the second node's one triangle
    int myExpectedTris;
    int myExpectedDiscarded;
  };
  // A triangle counts as under water when no corner is above the level of 5, so equal heights are
  // discarded and one corner at 5.0001 keeps it.
  const Case locCases[] = {
    {"one corner just above", {5.0f, 5.0f, 5.0001f}, 3, 0},
    {"all at the water level", {5.0f, 5.0f, 5.0f}, 2, 1},
    {"below", {1.0f, 2.0f, 3.0f}, 2, 1},
  };
  for (const Case& c : locCases)
  {
    Node a;
    // C++ leaves the order of the three Add calls open, so vertex numbers may vary, but each
    // corner keeps its place in the triangle.
    a.Triangle(a.Add(0, 6, 0), a.Add(0, 6, 3), a.Add(3, 6, 0));
    a.Triangle(a.Add(3, 6, 0), a.Add(0, 6, 3), a.Add(3, 6, 3));
    Node b;
    b.Triangle(b.Add(3, c.myHeights[0], 0), b.Add(3, c.myHeights[1], 3), b.Add(6, c.myHeights[2], 0));
    BamLodBuilder locBuilder(513, 513, 5.0f);
    locBuilder.AddNode(a.Get());
    locBuilder.AddNode(b.Get());
    EXPECT_EQ(locBuilder.GetNumTris(), c.myExpectedTris) << c.myName;
    EXPECT_EQ(locBuilder.GetWaterDiscardedTris(), c.myExpectedDiscarded) << c.myName;
    // The first node's six corners are four vertices.
    EXPECT_EQ(locBuilder.GetNumVerts(), c.myExpectedTris == 3 ? 7 : 4) << c.myName;
    // Source vertices are counted before welding and discarding: 6 + 3.
    EXPECT_EQ(locBuilder.GetSourceVerts(), 9) << c.myName;
  }
}

TEST(BamLodBuilderTest, CoordinatesStretchTheColourMapOverTheMap)
{
  Node a;
  a.Triangle(a.Add(0, 6, 0), a.Add(1536, 6, 768), a.Add(768, 6, 1536));
  // The map spans 512 by 256 cells of 3 units, 1536 by 768, so z = 1536 gives V = 2: coordinates
  // are not clamped to 1.
  BamLodBuilder locBuilder(513, 257, 0.0f);
  locBuilder.AddNode(a.Get());
  ASSERT_EQ(locBuilder.GetNumVerts(), 3);
  BamLodVertex v;
  // Mesh vertices are numbered as the triangles use them, so 1 and 2 are the second and third
  // corners.
  ASSERT_TRUE(locBuilder.GetMesh().GetVertex(1, &v));
  EXPECT_FLOAT_EQ(v.myX, 1536.0f);
  EXPECT_FLOAT_EQ(v.myU, 1.0f);
  EXPECT_FLOAT_EQ(v.myV, 1.0f);
  ASSERT_TRUE(locBuilder.GetMesh().GetVertex(2, &v));
  EXPECT_FLOAT_EQ(v.myU, 0.5f);
  EXPECT_FLOAT_EQ(v.myV, 2.0f);
}

TEST(BamLodBuilderTest, AMapUnderWaterGivesAnEmptyMeshAndSaysSo)
{
  Node a;
  for (int i = 0; i < 5; ++i)
    a.Triangle(a.Add(float(i), 1, 0), a.Add(float(i), 1, 3), a.Add(float(i) + 3, 1, 0));
  ZavDebugCapture locCapture;
  BamLodBuilder locBuilder(513, 513, 10.0f);
  locBuilder.AddNode(a.Get());
  locBuilder.Finish();
  EXPECT_EQ(locBuilder.GetNumVerts(), 0);
  EXPECT_EQ(locBuilder.GetNumTris(), 0);
  EXPECT_EQ(locCapture.CountDebug("Creating landscape bam lod with 0 verts and 0 tris (water discarded tris: 5) "
                                  "(source verts: 15)"),
            1);
}

TEST(BamLodBuilderTest, TheBudgetCutsNodeByNodeBelowSixteenBitIndices)
{
  // 22,000 triangles of their own corners each: the mesh stops past 65,000.
  Node a;
  // Triangles start 3 units apart with legs of 1, so no corners weld and 66,000 vertices would be
  // needed.
  for (int i = 0; i < 22000; ++i)
  {
    const float x = float(i % 500) * 3.0f;
    const float z = float(i / 500) * 3.0f;
    a.Triangle(a.Add(x, 6, z), a.Add(x + 1, 7, z), a.Add(x, 8, z + 1));
  }
  Node b;
  b.Triangle(b.Add(0, 50, 0), b.Add(1, 50, 0), b.Add(0, 50, 1));
  ZavDebugCapture locCapture;
  BamLodBuilder locBuilder(513, 513, 0.0f);
  locBuilder.AddNode(a.Get());
  locBuilder.AddNode(b.Get());
  // After 21,666 triangles there are 64,998 vertices, still within the budget, so one more
  // triangle goes in and makes 65,001.
  EXPECT_EQ(locBuilder.GetNumVerts(), 65001);
  EXPECT_EQ(locBuilder.GetNumTris(), 65001 / 3);
  // One message per node, not per triangle left out: the second node is refused as well.
  EXPECT_EQ(locCapture.CountDebug("Too many verts in map lod builder, skipping..."), 2);
}

TEST(BamLodBuilderTest, AnIndexBeyondTheNodeAssertsAndIsNotRead)
{
  Node a;
  a.Triangle(a.Add(0, 6, 0), a.Add(0, 6, 3), 9);
  ZavAssertCatcher locCatcher;
  BamLodBuilder locBuilder(513, 513, 0.0f);
  locBuilder.AddNode(a.Get());
  ASSERT_EQ(locCatcher.Count(), 1);
  // The 9 sits in the third corner, hence j+2; the node has only two vertices.
  EXPECT_EQ(locCatcher.Expressions()[0], "inds[j+2] < numVerts");
  EXPECT_EQ(locBuilder.GetNumTris(), 0);
}
