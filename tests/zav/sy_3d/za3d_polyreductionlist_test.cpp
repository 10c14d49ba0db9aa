// The progressive-mesh reducer: its small lists, the cost steps on meshes
// made for one rule each, and a whole hill grid against an independent float
// model (polyreducer_model.py) that gives the permutation, the collapse map,
// the reduced lists of several budgets and their vertex-cache misses.
#include "za3d_polyreductionlist.h"

#include "kr_testrender.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::vector<int> locToVector(const ZA3D_PolyReductionList<int>& aList)
  {
    return std::vector<int>(aList.GetBuffer(), aList.GetBuffer() + aList.Count());
  }

  // The terrain tool's use of the result: renumber, map to the budget and
  // drop the triangles that degenerate.
  std::vector<uint16_t> locReduce(const std::vector<int>& someTriangles, const std::vector<int>& aPermutation,
                                  const ZA3D_PolyReductionList<int>& aCollapseMap, int aKept)
  {
    std::vector<uint16_t> locOut;
    for (size_t i = 0; i + 2 < someTriangles.size(); i += 3)
    {
      int m[3];
      for (int k = 0; k < 3; ++k)
        m[k] = ZA3D_PolyReducer::MapVertex(aPermutation[someTriangles[i + k]], aKept, aCollapseMap);
      if (m[0] == m[1] || m[1] == m[2] || m[0] == m[2])
        continue;
      for (int k = 0; k < 3; ++k)
        locOut.push_back(uint16_t(m[k]));
    }
    return locOut;
  }
}

TEST(ZA3D_PolyReductionListTest, GrowsByDoublingFromSixteenAndKeepsOrder)
{
  ZA3D_PolyReductionList<int> locList;
  EXPECT_EQ(locList.Capacity(), 0);
  for (int i = 0; i < 40; ++i)
  {
    locList.Add(i * 2);
    const int locExpected = i < 16 ? 16 : (i < 32 ? 32 : 64);
    EXPECT_EQ(locList.Capacity(), locExpected) << i;
  }
  EXPECT_EQ(locList.IndexOf(14), 7);
  EXPECT_EQ(locList.IndexOf(15), -1);
  EXPECT_FALSE(locList.Contains(81));
  locList.AddUnique(14);
  EXPECT_EQ(locList.Count(), 40);
  locList.DelIndex(0);
  EXPECT_EQ(locList[0], 2);
  locList.Remove(40);
  EXPECT_EQ(locList.Count(), 38);
  EXPECT_EQ(locList[19], 42);
  // Reserve is exact and keeps the front.
  locList.Reserve(5);
  EXPECT_EQ(locList.Capacity(), 5);
  ASSERT_EQ(locList.Count(), 5);
  EXPECT_EQ(locList[4], 10);
  locList.SetSize(7);
  EXPECT_EQ(locList.Count(), 7);
  EXPECT_EQ(locList[4], 10);
  EXPECT_EQ(locList[6], 0);
  locList.SetSize(0);
  EXPECT_EQ(locList.Count(), 0);
  EXPECT_EQ(locList.Capacity(), 0);
  EXPECT_EQ(locList.GetBuffer(), nullptr);
}

TEST(ZA3D_PolyReductionListTest, BorrowedRoomIsUsedUntilFullAndNeverFreed)
{
  // Room on the stack: freeing it, or writing past it, would be caught here.
  int locRoom[6] = {-1, -1, -1, -1, -7, -7};
  {
    ZA3D_PolyReductionList<int> locList;
    locList.UseRoom(locRoom, 4);
    EXPECT_EQ(locList.Capacity(), 4);
    for (int i = 0; i < 4; ++i)
      locList.Add(10 + i);
    EXPECT_EQ(locList.GetBuffer(), locRoom);
    EXPECT_EQ(locRoom[3], 13);
    locList.Add(14);
    EXPECT_NE(locList.GetBuffer(), locRoom);
    EXPECT_EQ(locList.Capacity(), 8);
    EXPECT_EQ(locToVector(locList), (std::vector<int>{10, 11, 12, 13, 14}));
    // A list with room of its own takes no other.
    ZavAssertCatcher locCatcher;
    locList.UseRoom(locRoom, 4);
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "room of its own");
    EXPECT_NE(locList.GetBuffer(), locRoom);
  }
  EXPECT_EQ(locRoom[4], -7);
  {
    ZA3D_PolyReductionList<int> locList;
    locList.UseRoom(locRoom, 4);
    locList.Add(5);
    locList.SetSize(0);
    EXPECT_EQ(locList.GetBuffer(), nullptr);
    locList.Add(6);
    EXPECT_EQ(locList.Capacity(), 16);
  }
  EXPECT_EQ(locRoom[0], 5);
  EXPECT_EQ(locRoom[4], -7);
}

TEST(ZA3D_PolyReductionListTest, RemovingWhatIsAbsentOrTwiceThereAsserts)
{
  struct Case
  {
    const char* myName;
    std::vector<int> myItems;
    int myRemoved;
    const char* myAssertion;
    std::vector<int> myAfter;
  };
  const Case locCases[] = {
    {"absent", {1, 2, 3}, 9, "i<num", {1, 2, 3}},
    {"twice", {1, 2, 1}, 1, "element[i] != t", {2, 1}},
    {"once", {1, 2, 3}, 2, nullptr, {1, 3}},
  };
  for (const Case& c : locCases)
  {
    ZA3D_PolyReductionList<int> locList;
    for (int i : c.myItems)
      locList.Add(i);
    ZavAssertCatcher locCatcher;
    locList.Remove(c.myRemoved);
    if (c.myAssertion)
    {
      ASSERT_EQ(locCatcher.Count(), 1) << c.myName;
      EXPECT_EQ(locCatcher.Expressions()[0], c.myAssertion) << c.myName;
    }
    else
      EXPECT_EQ(locCatcher.Count(), 0) << c.myName;
    EXPECT_EQ(locToVector(locList), c.myAfter) << c.myName;
  }
  ZA3D_PolyReductionList<int> locEmpty;
  ZavAssertCatcher locCatcher;
  locEmpty.DelIndex(0);
  ASSERT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locCatcher.Expressions()[0], "i<num");
}

TEST(ZA3D_PolyReducerTest, TrianglesOutsideTheNumberingOrWithARepeatedCornerAreRefused)
{
  ZA3D_PolyReducer locReducer;
  EXPECT_FLOAT_EQ(locReducer.GetEdgeLengthScale(), 10000.0f);
  locReducer.AddVertex(0, 0, 0, 0);
  locReducer.AddVertex(3, 0, 0, 7); // id differs from its position
  locReducer.AddVertex(0, 0, 3, 2);
  locReducer.AddVertex(3, 0, 3, 3);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(locReducer.AddTriangle(0, 1, 2, 0, 1, 0, 0));
  EXPECT_FALSE(locReducer.AddTriangle(0, 2, 9, 0, 1, 0, 1));
  EXPECT_FALSE(locReducer.AddTriangle(-1, 2, 3, 0, 1, 0, 2));
  EXPECT_EQ(locCapture.Errors().size(), 0u);
  EXPECT_FALSE(locReducer.AddTriangle(0, 2, 2, 0, 1, 0, 3));
  EXPECT_EQ(locCapture.CountErrors("uses a corner twice"), 1);
  EXPECT_EQ(locReducer.GetNumTriangles(), 0);
  EXPECT_TRUE(locReducer.AddTriangle(0, 2, 3, 0, 1, 0, 4));
  EXPECT_EQ(locReducer.GetNumTriangles(), 1);
  EXPECT_EQ(locReducer.GetVertex(0)->myNeighbors.Count(), 2);
  EXPECT_EQ(locReducer.GetVertex(1)->myNeighbors.Count(), 0);

  // Vertex 1's id 7 has no entry in lists of four: nothing is computed.
  ZA3D_PolyReductionList<int> locMap, locPermutation;
  locReducer.ComputeCollapseOrder(locMap, locPermutation);
  EXPECT_EQ(locMap.Count(), 0);
  EXPECT_EQ(locPermutation.Count(), 0);
  EXPECT_EQ(locCapture.CountErrors("has the id 7"), 1);
  // The refused run still leaves each vertex its cost: vertex 0 moves onto
  // vertex 2 (length 3, the face's only side: full curvature, no flip).
  EXPECT_FLOAT_EQ(locReducer.GetVertex(0)->myCost, 0.5f * 3.0f / 10000.0f + 3.0f);
  EXPECT_EQ(locReducer.GetVertex(0)->myCollapseTarget, locReducer.GetVertex(2));
}

TEST(ZA3D_PolyReducerTest, IsolatedVerticesGoFirstInListOrderAndMapToTheSurvivor)
{
  ZA3D_PolyReducer locReducer;
  locReducer.AddVertex(0, 0, 0, 0);
  locReducer.AddVertex(3, 0, 0, 1);
  locReducer.AddVertex(0, 0, 3, 2);
  locReducer.AddVertex(50, 0, 50, 3); // alone
  locReducer.AddVertex(60, 0, 50, 4); // alone, equal cost: after vertex 3
  ASSERT_TRUE(locReducer.AddTriangle(0, 2, 1, 0, 1, 0, 0));
  locReducer.ComputeEdgeCostAtVertex(locReducer.GetVertex(3));
  EXPECT_FLOAT_EQ(locReducer.GetVertex(3)->myCost, -0.01f);
  EXPECT_EQ(locReducer.GetVertex(3)->myCollapseTarget, nullptr);

  ZA3D_PolyReductionList<int> locMap, locPermutation;
  locReducer.ComputeCollapseOrder(locMap, locPermutation);
  EXPECT_EQ(locReducer.GetNumVertices(), 0);
  EXPECT_EQ(locReducer.GetNumTriangles(), 0);
  ASSERT_EQ(locPermutation.Count(), 5);
  EXPECT_EQ(locPermutation[3], 4);
  EXPECT_EQ(locPermutation[4], 3);
  EXPECT_EQ(locMap[4], 0);
  EXPECT_EQ(locMap[3], 0);
  EXPECT_EQ(locMap[0], 0);
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(ZA3D_PolyReducer::MapVertex(4, k, locMap), 0) << k;
  EXPECT_EQ(ZA3D_PolyReducer::MapVertex(2, 0, locMap), 0);
  EXPECT_EQ(ZA3D_PolyReducer::MapVertex(2, 5, locMap), 2);

  // A map that does not lead to lower numbers (a damaged one) stops the walk
  // instead of going round forever or reading past its end.
  ZA3D_PolyReductionList<int> locBad;
  for (int i : {0, 2, 1})
    locBad.Add(i);
  EXPECT_EQ(ZA3D_PolyReducer::MapVertex(2, 1, locBad), 1);
  EXPECT_EQ(ZA3D_PolyReducer::MapVertex(7, 1, locBad), 7);
}

TEST(ZA3D_PolyReducerTest, AFlipInTheGroundPlaneCostsOneMoreADegenerateNothing)
{
  // u's triangle (u, b, c) turns over when u moves onto v; (u, v, c) only
  // degenerates. Both lie flat, so the curvature is the border's 1.
  ZA3D_PolyReducer locReducer;
  locReducer.AddVertex(0, 0, 0, 0); // u
  locReducer.AddVertex(0, 0, 3, 1); // b
  locReducer.AddVertex(3, 0, 0, 2); // c
  locReducer.AddVertex(3, 0, 3, 3); // v
  locReducer.AddVertex(0, 0, 1, 4); // v2: on u's side of b-c
  ASSERT_TRUE(locReducer.AddTriangle(0, 1, 2, 0, 1, 0, 0));
  ASSERT_TRUE(locReducer.AddTriangle(0, 3, 2, 0, 1, 0, 1));
  ZA3D_PolyReducer::Vertex* u = locReducer.GetVertex(0);
  ZA3D_PolyReducer::Triangle* locUbc = u->myFaces[0];
  ZA3D_PolyReducer::Triangle* locUvc = u->myFaces[1];
  EXPECT_FALSE(ZA3D_PolyReducer::KeepsOrientation(locUbc, u, locReducer.GetVertex(3)));
  EXPECT_TRUE(ZA3D_PolyReducer::KeepsOrientation(locUvc, u, locReducer.GetVertex(3)));
  EXPECT_TRUE(ZA3D_PolyReducer::KeepsOrientation(locUbc, u, locReducer.GetVertex(4)));
  // A winding of exactly -0.5 counts as turned over, just above it does not.
  locReducer.AddVertex(0.25f, 0, 2.0f, 5);
  locReducer.AddVertex(0.0f, 0, 1.0f, 6);
  locReducer.AddVertex(1.0f, 0, 0.0f, 7);
  ASSERT_TRUE(locReducer.AddTriangle(5, 6, 7, 0, 1, 0, 3));
  ZA3D_PolyReducer::Triangle* locSmall = locReducer.GetVertex(5)->myFaces[0];
  locReducer.AddVertex(0.75f, 0, 0.75f, 8); // w = -0.5
  locReducer.AddVertex(0.74f, 0, 0.74f, 9); // w just above -0.5
  EXPECT_FALSE(ZA3D_PolyReducer::KeepsOrientation(locSmall, locReducer.GetVertex(5), locReducer.GetVertex(8)));
  EXPECT_TRUE(ZA3D_PolyReducer::KeepsOrientation(locSmall, locReducer.GetVertex(5), locReducer.GetVertex(9)));

  const float locLength = sqrtf(18.0f);
  EXPECT_FLOAT_EQ(locReducer.ComputeEdgeCollapseCost(u, locReducer.GetVertex(3)),
                  0.5f * locLength / 10000.0f + 1.0f * locLength + 1.0f);
  EXPECT_FLOAT_EQ(u->myLongestEdge, locLength);
  // No face along the edge: the flat cost 1.
  EXPECT_FLOAT_EQ(locReducer.ComputeEdgeCollapseCost(u, locReducer.GetVertex(8)), 1.0f);
}

TEST(ZA3D_PolyReducerTest, HillGridMatchesTheIndependentModel)
{
  KR_TestEnvironment locEnvironment;
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  int locStatus = -1;
  const std::string locText = ZavRunCommand(
    "/usr/bin/python3 '" + std::string(locSource ? locSource : ".") + "/zav/sy_3d/polyreducer_model.py' 8", &locStatus);
  ASSERT_EQ(locStatus, 0) << locText;

  ZA3D_PolyReducer locReducer;
  locReducer.SetEdgeLengthScale(10.0f);
  std::vector<int> locTriangles, locPermutation, locMap;
  struct Level
  {
    int myKept;
    int myMisses;
    std::vector<uint16_t> myIndices;
  };
  std::vector<Level> locLevels;
  int locNumVertices = 0;
  std::istringstream locLines(locText);
  std::string locLine;
  while (std::getline(locLines, locLine))
  {
    std::istringstream w(locLine);
    std::string locTag;
    w >> locTag;
    if (locTag == "v")
    {
      float x, y, z;
      w >> x >> y >> z;
      ASSERT_TRUE(locReducer.AddVertex(x, y, z, locNumVertices));
      ++locNumVertices;
    }
    else if (locTag == "t")
    {
      int a, b, c;
      float nx, ny, nz;
      w >> a >> b >> c >> nx >> ny >> nz;
      ASSERT_TRUE(locReducer.AddTriangle(a, b, c, nx, ny, nz, int(locTriangles.size() / 3)));
      locTriangles.insert(locTriangles.end(), {a, b, c});
    }
    else if (locTag == "P" || locTag == "C")
    {
      std::vector<int>& locOut = locTag == "P" ? locPermutation : locMap;
      int i;
      while (w >> i)
        locOut.push_back(i);
    }
    else if (locTag == "L")
    {
      Level l;
      w >> l.myKept >> l.myMisses;
      int i;
      while (w >> i)
        l.myIndices.push_back(uint16_t(i));
      locLevels.push_back(l);
    }
  }
  ASSERT_EQ(locNumVertices, 81);
  ASSERT_EQ(locTriangles.size(), 128u * 3u);
  ASSERT_EQ(locLevels.size(), 7u);

  ZA3D_PolyReductionList<int> locOurMap, locOurPermutation;
  locReducer.ComputeCollapseOrder(locOurMap, locOurPermutation);
  EXPECT_EQ(locReducer.GetNumVertices(), 0);
  EXPECT_EQ(locReducer.GetNumTriangles(), 0);
  EXPECT_EQ(locToVector(locOurPermutation), locPermutation);
  EXPECT_EQ(locToVector(locOurMap), locMap);
  // The last survivor is number 0 and maps to itself.
  EXPECT_EQ(locOurMap[0], 0);
  int locZeros = 0;
  for (int p : locToVector(locOurPermutation))
    locZeros += p == 0 ? 1 : 0;
  EXPECT_EQ(locZeros, 1);

  const std::vector<int> locOurPermutationVector = locToVector(locOurPermutation);
  for (const Level& l : locLevels)
  {
    const std::vector<uint16_t> locOurs = locReduce(locTriangles, locOurPermutationVector, locOurMap, l.myKept);
    EXPECT_EQ(locOurs, l.myIndices) << l.myKept;
    for (uint16_t i : locOurs)
      EXPECT_LT(int(i), l.myKept);
    EXPECT_EQ(locEnvironment.Render()->CountVertexCacheMisses(locOurs.data(), int(locOurs.size())), l.myMisses)
      << l.myKept;
  }
}

namespace
{
  // A grid of aSide x aSide vertices 3 units apart with two triangles a cell,
  // heights from aKind: flat, terraced in steps of 2 (many equal costs), a
  // rough random field, a hill with one height not a number (costs that do
  // not order), or a hill; then someExtra isolated vertices whose ids
  // run backwards, so that list position and id differ.
  struct GridCase
  {
    const char* myName;
    int mySide;
    char myKind;
    float myEdgeLengthScale;
    int myExtra;
    uint64_t myHash; // of the permutation and the collapse map
  };

  float locGridHeight(char aKind, int x, int z, uint32_t& aSeed)
  {
    aSeed = aSeed * 1664525u + 1013904223u;
    const float locHill = 40.0f * expf(-float((x - 20) * (x - 20) + (z - 14) * (z - 14)) / 200.0f);
    switch (aKind)
    {
      case 'f': return 0.0f;
      case 't': return 2.0f * floorf(locHill / 2.0f);
      case 'r': return float(aSeed >> 16) / 4096.0f;
      case 'n': return x == 5 && z == 7 ? nanf("") : locHill;
      default: return locHill;
    }
  }

  void locBuildGrid(ZA3D_PolyReducer& aReducer, const GridCase& aCase)
  {
    const int d = aCase.mySide;
    uint32_t locSeed = 12345u;
    std::vector<float> p;
    for (int z = 0; z < d; ++z)
      for (int x = 0; x < d; ++x)
      {
        p.insert(p.end(), {3.0f * float(x), locGridHeight(aCase.myKind, x, z, locSeed), 3.0f * float(z)});
        aReducer.AddVertex(p[p.size() - 3], p[p.size() - 2], p[p.size() - 1], z * d + x);
      }
    const int n = d * d;
    for (int e = 0; e < aCase.myExtra; ++e)
      aReducer.AddVertex(float(500 + e), 1.0f, 7.0f, n + aCase.myExtra - 1 - e);
    int locId = 0;
    for (int z = 0; z + 1 < d; ++z)
      for (int x = 0; x + 1 < d; ++x)
      {
        const int i = z * d + x;
        const int locCorners[2][3] = {{i, i + d + 1, i + 1}, {i, i + d, i + d + 1}};
        for (const int* c : locCorners)
        {
          const float* a = &p[size_t(3 * c[0])];
          const float* b = &p[size_t(3 * c[1])];
          const float* q = &p[size_t(3 * c[2])];
          const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
          const float v[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
          float nx = u[1] * v[2] - u[2] * v[1], ny = u[2] * v[0] - u[0] * v[2], nz = u[0] * v[1] - u[1] * v[0];
          const float l = sqrtf(nx * nx + ny * ny + nz * nz);
          nx /= l, ny /= l, nz /= l;
          ASSERT_TRUE(aReducer.AddTriangle(c[0], c[1], c[2], nx, ny, nz, locId++));
        }
      }
  }

  uint64_t locHashOrder(const ZA3D_PolyReductionList<int>& aPermutation, const ZA3D_PolyReductionList<int>& aMap)
  {
    uint64_t h = 1469598103934665603ull;
    for (const ZA3D_PolyReductionList<int>* l : {&aPermutation, &aMap})
      for (int i = 0; i < l->Count(); ++i)
      {
        h ^= uint64_t(uint32_t((*l)[i]));
        h *= 1099511628211ull;
      }
    return h;
  }
}

// The collapse order is part of the terrain LOD file: meshes full of equal
// costs, vertices passed over for their long edges and isolated vertices out
// of id order must keep giving exactly the order they always gave.
TEST(ZA3D_PolyReducerTest, CollapseOrdersOfFlatTerracedAndRoughGridsStayPinned)
{
  const GridCase locCases[] = {
    {"flat 17", 17, 'f', 10.0f, 0, 8762596637603883318ull},
    {"flat 33 with isolated", 33, 'f', 10.0f, 5, 3137606638595890579ull},
    {"terraced 33", 33, 't', 10.0f, 0, 13900156111809610711ull},
    {"terraced 33 short scale", 33, 't', 2.0f, 3, 13108363126672073380ull},
    {"rough 33", 33, 'r', 10.0f, 0, 17955951775603861349ull},
    {"rough 33 long scale", 33, 'r', 10000.0f, 0, 9144605212405945372ull},
    {"hill 65", 65, 'h', 10.0f, 0, 14245599268378688228ull},
    {"terraced 65", 65, 't', 10.0f, 2, 12560423179102981679ull},
    {"hill 33 with a hole", 33, 'n', 10.0f, 0, 10692701011685048606ull},
  };
  for (const GridCase& c : locCases)
  {
    ZA3D_PolyReducer locReducer;
    locReducer.SetEdgeLengthScale(c.myEdgeLengthScale);
    locBuildGrid(locReducer, c);
    ZA3D_PolyReductionList<int> locMap, locPermutation;
    locReducer.ComputeCollapseOrder(locMap, locPermutation);
    ASSERT_EQ(locPermutation.Count(), c.mySide * c.mySide + c.myExtra) << c.myName;
    EXPECT_EQ(locReducer.GetNumVertices(), 0) << c.myName;
    EXPECT_EQ(locReducer.GetNumTriangles(), 0) << c.myName;
    EXPECT_EQ(locHashOrder(locPermutation, locMap), c.myHash) << c.myName;
  }
}

// A hub of many faces and neighbours, and an edge between many faces with no
// border at its ends, take other steps of the cost computation than a grid's
// vertices do; their collapse orders must still be the model's.
TEST(ZA3D_PolyReducerTest, FansAndEdgesOfManyFacesMatchTheIndependentModel)
{
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  const char* locMeshes[] = {"fan 12", "fan 40", "book 3", "book 6", "book 10", "book 40"};
  for (const char* locMesh : locMeshes)
  {
    int locStatus = -1;
    const std::string locText = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : ".") +
                                                "/zav/sy_3d/polyreducer_model.py' " + locMesh,
                                              &locStatus);
    ASSERT_EQ(locStatus, 0) << locMesh << ": " << locText;
    ZA3D_PolyReducer locReducer;
    locReducer.SetEdgeLengthScale(10.0f);
    std::vector<int> locPermutation, locMap;
    int locNumVertices = 0, locNumTriangles = 0;
    std::istringstream locLines(locText);
    std::string locLine;
    while (std::getline(locLines, locLine))
    {
      std::istringstream w(locLine);
      std::string locTag;
      w >> locTag;
      if (locTag == "v")
      {
        float x, y, z;
        w >> x >> y >> z;
        ASSERT_TRUE(locReducer.AddVertex(x, y, z, locNumVertices)) << locMesh;
        ++locNumVertices;
      }
      else if (locTag == "t")
      {
        int a, b, c;
        float nx, ny, nz;
        w >> a >> b >> c >> nx >> ny >> nz;
        ASSERT_TRUE(locReducer.AddTriangle(a, b, c, nx, ny, nz, locNumTriangles++)) << locMesh;
      }
      else if (locTag == "P" || locTag == "C")
      {
        std::vector<int>& locOut = locTag == "P" ? locPermutation : locMap;
        int i;
        while (w >> i)
          locOut.push_back(i);
      }
    }
    ASSERT_GT(locNumVertices, 3) << locMesh;
    ASSERT_EQ(int(locPermutation.size()), locNumVertices) << locMesh;
    ZA3D_PolyReductionList<int> locOurMap, locOurPermutation;
    locReducer.ComputeCollapseOrder(locOurMap, locOurPermutation);
    EXPECT_EQ(locToVector(locOurPermutation), locPermutation) << locMesh;
    EXPECT_EQ(locToVector(locOurMap), locMap) << locMesh;
  }
}
