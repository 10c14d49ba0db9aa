/*
 * Tests the reduction of a mesh to LOD levels in three ways: exact counts on small shapes,
 * agreement with a separate Python model, and recorded hashes for larger shapes. Geometry gathers
 * positions and triangles, and its Fill builds a KR_Mesh in which a vertex carries its input
 * number, so the vertices that GenerateMeshLODs leaves can be traced back. MeshLodCollapse is also
 * run alone to compare its permutation and map. The rounding mode is shared state that alters some
 * results, so the test that sets it restores it around each computation.
 */
#include "meshlodgenerator.h"

#include "kr_mesh.h"
#include "kr_meshbuffergroup.h"
#include "kr_renderdummy.h"
#include "kr_vertex.h"
#include "kr_vertexshader.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Position + diffuse vertices whose colour word carries the vertex's input
  // number, so that the output's vertices can be traced back.
  struct Geometry
  {
    // Three floats a vertex and three indices a triangle, both without gaps, so the element counts
    // divided by 3 give the numbers of vertices and triangles.
    std::vector<float> myPositions;
    std::vector<uint16_t> myIndices;

    int NumVerts() const { return int(myPositions.size() / 3); }
    // The number returned has 16 bits, so a shape may have at most 65,536 vertices; the largest
    // here has 129 * 129 = 16,641.
    uint16_t Vertex(float anX, float aY, float aZ)
    {
      myPositions.insert(myPositions.end(), {anX, aY, aZ});
      return uint16_t(NumVerts() - 1);
    }
    // The indices are not checked against the vertices. The refusal test relies on that to name a
    // vertex that does not exist.
    void Triangle(int anA, int aB, int aC)
    {
      myIndices.insert(myIndices.end(), {uint16_t(anA), uint16_t(aB), uint16_t(aC)});
    }

    // A mesh of these vertices with one LOD over all of them.
    void Fill(KR_Mesh& aMesh, int aVertexSize = 16) const
    {
      // aVertexSize must be at least 16: the position fills bytes 0 to 11 of a vertex and its
      // number bytes 12 to 15. Any bytes beyond stay zero, as the array is cleared when it is
      // made.
      const int locNum = NumVerts();
      uint8_t* locVerts = new uint8_t[size_t(locNum) * size_t(aVertexSize)]();
      for (int i = 0; i < locNum; ++i)
      {
        memcpy(locVerts + size_t(i) * size_t(aVertexSize), &myPositions[3 * size_t(i)], 12);
        const uint32_t locId = uint32_t(i);
        memcpy(locVerts + size_t(i) * size_t(aVertexSize) + 12, &locId, 4);
      }
      // The extra element keeps the array from having length zero when there are no triangles. It
      // is not counted in the mesh.
      uint16_t* locIndices = new uint16_t[myIndices.size() + 1];
      memcpy(locIndices, myIndices.data(), myIndices.size() * 2);
      KR_MeshLod* locLod = new KR_MeshLod[1]();
      locLod[0].myNumVerts = uint32_t(locNum);
      locLod[0].myNumIndices = uint32_t(myIndices.size());
      // A distance of 7 marks the untouched LOD; the test without levels looks for it afterwards.
      locLod[0].myLodDistance = 7.0f;
      aMesh.myVertexFormat = KR_VERTEXFLAG_XYZ | KR_VERTEXFLAG_DIFFUSE;
      aMesh.myVertexSize = aVertexSize;
      // The three arrays are handed to the mesh here and Fill does not free them. Each call
      // allocates its own, so one Geometry can fill several meshes.
      aMesh.SetGeometry(locVerts, locNum, locIndices, int(myIndices.size()), locLod, 1);
    }
  };

  // An n x n grid of unit cells in the plane y = 0 (with aHills, over
  // rolling hills), two triangles a cell.
  Geometry locGrid(int aSide, bool aHills = false)
  {
    // aSide counts vertices, so a side has one cell fewer: locGrid(4) has 16 vertices and 3 * 3 *
    // 2 = 18 triangles.
    Geometry locGeometry;
    for (int z = 0; z < aSide; ++z)
      for (int x = 0; x < aSide; ++x)
        locGeometry.Vertex(float(x), aHills ? 4.0f * std::sin(float(x) * 0.11f) * std::cos(float(z) * 0.07f) : 0.0f,
                           float(z));
    for (int z = 0; z + 1 < aSide; ++z)
      for (int x = 0; x + 1 < aSide; ++x)
      {
        // Vertices are numbered row by row, so the next row lies aSide further on. Both triangles
        // share the diagonal from locA + 1 to locA + aSide and wind the same way, with the normal
        // along +y.
        const int locA = z * aSide + x;
        locGeometry.Triangle(locA, locA + aSide, locA + 1);
        locGeometry.Triangle(locA + 1, locA + aSide, locA + aSide + 1);
      }
    return locGeometry;
  }

  // A closed cube of side 2 whose faces are aSegments x aSegments cells;
  // vertices on shared edges are shared.
  Geometry locCube(int aSegments)
  {
    Geometry locGeometry;
    std::vector<int> locIds;
    auto locVertexAt = [&](int anI, int aJ, int aK) {
      // The key is the point's place in a lattice of (aSegments + 1) cubed points. Faces that meet
      // at an edge ask for the same key and so get the same vertex, which is what closes the cube.
      const int locKey = (anI * (aSegments + 1) + aJ) * (aSegments + 1) + aK;
      if (locIds.empty())
        locIds.assign(size_t((aSegments + 1) * (aSegments + 1) * (aSegments + 1)), -1);
      // A point becomes a vertex only when a face first asks for it, so points inside the cube are
      // never made: with 3 segments, 64 lattice points less 8 inner ones leave 56 vertices.
      if (locIds[size_t(locKey)] < 0)
        locIds[size_t(locKey)] = locGeometry.Vertex(-1.0f + 2.0f * float(anI) / float(aSegments),
                                                    -1.0f + 2.0f * float(aJ) / float(aSegments),
                                                    -1.0f + 2.0f * float(aK) / float(aSegments));
      return locIds[size_t(locKey)];
    };
    // Each face: a fixed axis at 0 or the far end, two running axes.
    for (int locAxis = 0; locAxis < 3; ++locAxis)
      for (int locSide = 0; locSide < 2; ++locSide)
        for (int a = 0; a < aSegments; ++a)
          for (int b = 0; b < aSegments; ++b)
          {
            int locCorner[4];
            const int locOffsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int c = 0; c < 4; ++c)
            {
              int locCoord[3];
              // The two running axes follow the fixed one in cyclic order, so the corners go round
              // the same way on all three axes and one rule for the winding serves them all.
              locCoord[locAxis] = locSide * aSegments;
              locCoord[(locAxis + 1) % 3] = a + locOffsets[c][0];
              locCoord[(locAxis + 2) % 3] = b + locOffsets[c][1];
              locCorner[c] = locVertexAt(locCoord[0], locCoord[1], locCoord[2]);
            }
            // Outward winding on the far side, reversed on the near one.
            if (locSide == 1)
            {
              locGeometry.Triangle(locCorner[0], locCorner[1], locCorner[2]);
              locGeometry.Triangle(locCorner[0], locCorner[2], locCorner[3]);
            }
            else
            {
              locGeometry.Triangle(locCorner[0], locCorner[2], locCorner[1]);
              locGeometry.Triangle(locCorner[0], locCorner[3], locCorner[2]);
            }
          }
    return locGeometry;
  }

  // aVertex counts through the whole mesh, so callers add the level's myFirstVert. The result is
  // the number the vertex had in the Geometry, read from the bytes where Fill put it.
  uint32_t locIdOf(const KR_Mesh& aMesh, int aVertex)
  {
    uint32_t locId = 0;
    memcpy(&locId, aMesh.myVerts + size_t(aVertex) * size_t(aMesh.myVertexSize) + 12, 4);
    return locId;
  }

  // What a call must leave alone when it refuses.
  struct Snapshot
  {
    // These are copies, so the comparison still works if the call under test replaces the mesh's
    // arrays.
    std::vector<uint8_t> myVerts;
    std::vector<uint16_t> myIndices;
    // Counts and offsets only. The LOD distance is not part of the comparison, so a test that
    // cares about it must check it separately.
    std::vector<uint32_t> myLods;

    explicit Snapshot(const KR_Mesh& aMesh)
    {
      myVerts.assign(aMesh.myVerts, aMesh.myVerts + size_t(aMesh.myNumTotalVerts) * size_t(aMesh.myVertexSize));
      myIndices.assign(aMesh.myIndices, aMesh.myIndices + aMesh.myNumTotalIndices);
      for (uint32_t l = 0; l < aMesh.myNumLods; ++l)
        myLods.insert(myLods.end(), {aMesh.myLods[l].myNumVerts, aMesh.myLods[l].myFirstVert,
                                     aMesh.myLods[l].myNumIndices, aMesh.myLods[l].myFirstIndex});
    }
    bool operator==(const Snapshot& anOther) const
    {
      return myVerts == anOther.myVerts && myIndices == anOther.myIndices && myLods == anOther.myLods;
    }
  };

  // The first entry that is not positive ends the list, so this table asks for two levels and the
  // distances after the second are not used.
  const float locSurroundFractions[5] = {0.75f, 0.25f, 0.0f, 0.0f, 0.0f};
  // Distances are stored squared: 1e15 becomes 1e30, which a float can still hold.
  const float locSurroundDistances[5] = {1250.0f, 1e15f, 0.0f, 0.0f, 0.0f};

  // Takes the rest of the line after its key word has been read, and stops at the end or at the
  // first word that is not a number.
  std::vector<uint32_t> locNumbers(std::istringstream& aLine)
  {
    std::vector<uint32_t> locResult;
    long long locValue;
    while (aLine >> locValue)
      locResult.push_back(uint32_t(locValue));
    return locResult;
  }
}

TEST(MeshLodGenerator, GridOf33x33AtThreeQuartersAndAQuarterKeeps816And272Vertices)
{
  KR_Mesh locMesh;
  // 33 * 33 = 1089 vertices. Three quarters of that is 816.75 and a quarter 272.25; both are
  // rounded down, to 816 and 272.
  locGrid(33).Fill(locMesh);
  ASSERT_TRUE(GenerateMeshLODs(&locMesh, locSurroundFractions, locSurroundDistances, false));
  ASSERT_EQ(locMesh.myNumLods, 2u);
  const KR_MeshLod* locLods = locMesh.myLods;
  EXPECT_EQ(locLods[0].myNumVerts, 816u);
  EXPECT_EQ(locLods[1].myNumVerts, 272u);
  EXPECT_EQ(locMesh.myNumTotalVerts, 816 + 272);
  // The LOD table: kinds 0, levels one after another, distances squared.
  EXPECT_EQ(locLods[0].myFirstVert, 0u);
  EXPECT_EQ(locLods[1].myFirstVert, 816u);
  EXPECT_EQ(locLods[0].myFirstIndex, 0u);
  EXPECT_EQ(locLods[1].myFirstIndex, locLods[0].myNumIndices);
  EXPECT_EQ(uint32_t(locMesh.myNumTotalIndices), locLods[0].myNumIndices + locLods[1].myNumIndices);
  EXPECT_FLOAT_EQ(locLods[0].myLodDistance, 1250.0f * 1250.0f);
  EXPECT_EQ(locLods[1].myLodDistance, 1e15f * 1e15f);
  ASSERT_EQ(locMesh.myBatches.Count(), 2);
  for (int l = 0; l < 2; ++l)
  {
    SCOPED_TRACE(l);
    EXPECT_EQ(locLods[l].myMeshType, 0u);
    EXPECT_EQ(locLods[l].myNumIndices % 3, 0u);
    EXPECT_GT(locLods[l].myNumIndices, 0u);
    EXPECT_EQ(locMesh.myBatches[l].myVertexCount, int(locLods[l].myNumVerts));
    // Each level indexes only its own vertices, every one of them.
    std::vector<int> locUsed(locLods[l].myNumVerts, 0);
    for (uint32_t i = 0; i < locLods[l].myNumIndices; ++i)
    {
      // Indices count from the start of the whole mesh, not of the level, so those of the second
      // level begin at 816.
      const uint32_t locIndex = locMesh.myIndices[locLods[l].myFirstIndex + i];
      ASSERT_GE(locIndex, locLods[l].myFirstVert);
      ASSERT_LT(locIndex, locLods[l].myFirstVert + locLods[l].myNumVerts);
      locUsed[locIndex - locLods[l].myFirstVert] = 1;
    }
    EXPECT_EQ(std::count(locUsed.begin(), locUsed.end(), 1), int(locLods[l].myNumVerts));
  }
  // The flat grid keeps its outline: the four corners are in both levels.
  for (int l = 0; l < 2; ++l)
  {
    // Positions in the output say nothing about which vertex it was, so the corners are looked for
    // by input number: 0, 32, 1056 and 1088.
    std::vector<uint32_t> locIds;
    for (uint32_t v = 0; v < locLods[l].myNumVerts; ++v)
      locIds.push_back(locIdOf(locMesh, int(locLods[l].myFirstVert + v)));
    for (uint32_t locCorner : {0u, 32u, 33u * 32u, 33u * 33u - 1u})
      EXPECT_NE(std::find(locIds.begin(), locIds.end(), locCorner), locIds.end()) << l << " " << locCorner;
  }
}

// The model in meshlod_model.py is written from the rules alone; the
// permutation, the map and the levels must agree exactly.
TEST(MeshLodGenerator, AgreesWithTheIndependentModel)
{
  struct Case
  {
    const char* myName;
    Geometry myGeometry;
    std::vector<float> myFractions;
  };
  // The added triangles name a vertex twice or three times and so have no area. The model and the
  // generator must agree on leaving them out.
  Geometry locDegenerate = locGrid(5);
  locDegenerate.Triangle(3, 3, 7);  // a repeated index
  locDegenerate.Triangle(2, 2, 2);
  const uint16_t locLonely = locDegenerate.Vertex(9.0f, 1.0f, 9.0f);
  locDegenerate.Triangle(locLonely, 0, locLonely);  // its only triangle is degenerate
  // Heights step through 0, 0.5, 1, 0.25 and 0.75 in turn with the vertex number.
  Geometry locHill = locGrid(7);
  for (int i = 0; i < locHill.NumVerts(); ++i)
    locHill.myPositions[3 * size_t(i) + 1] = float((i * 7) % 5) * 0.25f;
  // A cone of 100 faces: its apex has more faces than the cost's table
  // holds.
  Geometry locCone;
  locCone.Vertex(0.0f, 1.0f, 0.0f);
  for (int i = 0; i < 100; ++i)
    locCone.Vertex(std::cos(float(i) * 0.0628f) * 2.0f, float(i % 3) * 0.1f, std::sin(float(i) * 0.0628f) * 2.0f);
  // The remainder joins the last rim vertex, 100, back to the first, 1, so the rim closes.
  for (int i = 0; i < 100; ++i)
    locCone.Triangle(0, 1 + i, 1 + (i + 1) % 100);
  // Closed double cones whose apexes have 64 faces, the most the table
  // holds (the last face's bit is the mask's top bit), and 65, the fewest
  // it does not; no apex is on a border.
  const auto locDoubleCone = [](int aRing) {
    // Vertices 0 and 1 are the apexes and the ring starts at 2. The lower triangles name their
    // ring vertices the other way round, so that the two halves wind consistently.
    Geometry locShape;
    locShape.Vertex(0.0f, 1.0f, 0.0f);
    locShape.Vertex(0.0f, -1.3f, 0.1f);
    const float locStep = 6.2831853f / float(aRing);
    for (int i = 0; i < aRing; ++i)
      locShape.Vertex(std::cos(float(i) * locStep) * 2.0f, float(i % 3) * 0.1f, std::sin(float(i) * locStep) * 2.0f);
    for (int i = 0; i < aRing; ++i)
    {
      locShape.Triangle(0, 2 + i, 2 + (i + 1) % aRing);
      locShape.Triangle(1, 2 + (i + 1) % aRing, 2 + i);
    }
    return locShape;
  };
  // A triangle given twice: its edges are sides of more than two faces.
  Geometry locDoubled = locGrid(6, true);
  locDoubled.Triangle(7, 13, 8);
  locDoubled.Triangle(14, 15, 21);
  std::vector<Case> locCases = {
    {"cone of 100 faces", locCone, {0.5f, 0.2f}},
    {"double cone of 64 faces an apex", locDoubleCone(64), {0.6f, 0.2f}},
    {"double cone of 65 faces an apex", locDoubleCone(65), {0.6f, 0.2f}},
    {"hills 6 x 6 with two triangles given twice", locDoubled, {0.75f, 0.3f}},
    {"grid 9 x 9", locGrid(9), {0.75f, 0.25f}},
    {"cube of 8 corners", locCube(1), {0.75f, 0.5f, 0.25f}},
    {"cube of 3 x 3 faces", locCube(3), {0.75f, 0.25f}},
    {"grid with degenerate triangles", locDegenerate, {0.9f, 0.5f, 0.2f}},
    // Bumps make curvatures of every size; the last budget is raised to 3.
    {"bumpy grid 7 x 7, five levels", locHill, {1.0f, 0.6f, 0.3f, 0.1f, 0.01f}},
  };
  ZavTempDir locDir;
  // ZAV_TEST_SOURCE_DIR must be set in the environment, since a std::string cannot be made from
  // the null that getenv returns otherwise.
  const std::string locModel =
    std::string(getenv("ZAV_TEST_SOURCE_DIR")) + "/editors/zaved2/zavedlib/export/meshlod_model.py";
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    const Geometry& locGeometry = locCase.myGeometry;
    {
      // The block closes the stream, so all of the input is on disk before Python opens it.
      std::ofstream locOut(locDir.File("input.txt"));
      char locText[128];
      for (int i = 0; i < locGeometry.NumVerts(); ++i)
      {
        // %a writes a float in hexadecimal without loss, so the model starts from the very same
        // values.
        snprintf(locText, sizeof(locText), "v %a %a %a\n", double(locGeometry.myPositions[3 * size_t(i)]),
                 double(locGeometry.myPositions[3 * size_t(i) + 1]), double(locGeometry.myPositions[3 * size_t(i) + 2]));
        locOut << locText;
      }
      for (size_t t = 0; t + 2 < locGeometry.myIndices.size(); t += 3)
        locOut << "t " << locGeometry.myIndices[t] << " " << locGeometry.myIndices[t + 1] << " "
               << locGeometry.myIndices[t + 2] << "\n";
      for (float locFraction : locCase.myFractions)
      {
        snprintf(locText, sizeof(locText), "f %a\n", double(locFraction));
        locOut << locText;
      }
    }
    int locStatus = -1;
    const std::string locOutput =
      ZavRunCommand("/usr/bin/python3 '" + locModel + "' '" + locDir.File("input.txt") + "' 2>&1", &locStatus);
    ASSERT_EQ(locStatus, 0) << locOutput;

    // The mesh does not show the permutation or the map, so the collapse is run once by itself for
    // them, while the levels are read from the mesh.
    MeshLodCollapse locCollapse;
    locCollapse.Compute(locGeometry.myPositions.data(), locGeometry.NumVerts(), locGeometry.myIndices.data(),
                        int(locGeometry.myIndices.size() / 3));
    KR_Mesh locMesh;
    locGeometry.Fill(locMesh);
    // The generator takes five entries. Those a case does not fill stay 0 and end the list.
    float locFractions[5] = {0, 0, 0, 0, 0};
    const float locDistances[5] = {10, 20, 30, 40, 50};
    for (size_t i = 0; i < locCase.myFractions.size(); ++i)
      locFractions[i] = locCase.myFractions[i];
    ASSERT_TRUE(GenerateMeshLODs(&locMesh, locFractions, locDistances, false));
    ASSERT_EQ(locMesh.myNumLods, uint32_t(locCase.myFractions.size()));

    std::istringstream locLines(locOutput);
    std::string locLine;
    // The model prints a "level", a "verts" and an "indices" line for each level, in that order.
    // The count moves on only after the indices, so all three lines are held against the same LOD.
    uint32_t locLevel = 0;
    while (std::getline(locLines, locLine))
    {
      std::istringstream locWords(locLine);
      std::string locKey;
      locWords >> locKey;
      const std::vector<uint32_t> locValues = locNumbers(locWords);
      if (locKey == "perm")
        EXPECT_EQ(locValues, std::vector<uint32_t>(locCollapse.GetPermutation().begin(),
                                                   locCollapse.GetPermutation().end()));
      else if (locKey == "map")
        EXPECT_EQ(locValues, std::vector<uint32_t>(locCollapse.GetMap().begin(), locCollapse.GetMap().end()));
      else if (locKey == "level")
      {
        ASSERT_LT(locLevel, locMesh.myNumLods);
        const KR_MeshLod& locLod = locMesh.myLods[locLevel];
        // The order of these four numbers is that of the model's line: first vertex, vertices,
        // first index, indices.
        EXPECT_EQ(locValues, (std::vector<uint32_t>{locLod.myFirstVert, locLod.myNumVerts, locLod.myFirstIndex,
                                                     locLod.myNumIndices}))
          << "level " << locLevel;
      }
      else if (locKey == "verts")
      {
        const KR_MeshLod& locLod = locMesh.myLods[locLevel];
        std::vector<uint32_t> locIds;
        for (uint32_t v = 0; v < locLod.myNumVerts; ++v)
          locIds.push_back(locIdOf(locMesh, int(locLod.myFirstVert + v)));
        EXPECT_EQ(locValues, locIds) << "level " << locLevel;
      }
      else if (locKey == "indices")
      {
        const KR_MeshLod& locLod = locMesh.myLods[locLevel];
        std::vector<uint32_t> locIndices(locMesh.myIndices + locLod.myFirstIndex,
                                         locMesh.myIndices + locLod.myFirstIndex + locLod.myNumIndices);
        EXPECT_EQ(locValues, locIndices) << "level " << locLevel;
        ++locLevel;
      }
    }
    // Without this, output that broke off after the first levels would pass.
    EXPECT_EQ(locLevel, locMesh.myNumLods);
  }
}

// The heap must give up the vertices in exactly the scan's order, ties
// included: grids with heights from a few values (many equal costs) and
// scattered triangle soups.
TEST(MeshLodGenerator, CostHeapFollowsTheScansOrder)
{
  // The seed is fixed, so a round that fails fails again on the next run. Even rounds make grids
  // with sides of 6 to 28 vertices, odd rounds soups of 14 to 102 vertices.
  std::mt19937 locRandom(33);
  for (int locRound = 0; locRound < 24; ++locRound)
  {
    SCOPED_TRACE(locRound);
    Geometry locGeometry;
    if (locRound % 2 == 0)
    {
      locGeometry = locGrid(6 + locRound);
      for (int i = 0; i < locGeometry.NumVerts(); ++i)
        locGeometry.myPositions[3 * size_t(i) + 1] = float(locRandom() % 3);
    }
    else
    {
      // Whole coordinates from 0 to 7 and corners drawn at random let vertices share a position
      // and triangles repeat a corner, and both ways of selecting must cope with that alike.
      const int locNum = 10 + locRound * 4;
      for (int i = 0; i < locNum; ++i)
        locGeometry.Vertex(float(locRandom() % 8), float(locRandom() % 8), float(locRandom() % 8));
      for (int t = 0; t < locNum * 2; ++t)
        locGeometry.Triangle(int(locRandom() % uint32_t(locNum)), int(locRandom() % uint32_t(locNum)),
                             int(locRandom() % uint32_t(locNum)));
    }
    // Both get the same input and differ only in how the next vertex is selected, so any
    // difference in the result lies in the selection.
    MeshLodCollapse locHeap, locScan;
    const int locTriangles = int(locGeometry.myIndices.size() / 3);
    locHeap.Compute(locGeometry.myPositions.data(), locGeometry.NumVerts(), locGeometry.myIndices.data(),
                    locTriangles, MeshLodCollapse::SELECT_HEAP);
    locScan.Compute(locGeometry.myPositions.data(), locGeometry.NumVerts(), locGeometry.myIndices.data(),
                    locTriangles, MeshLodCollapse::SELECT_SCAN);
    ASSERT_EQ(locHeap.GetPermutation().Count(), locGeometry.NumVerts());
    EXPECT_EQ(std::vector<uint32_t>(locHeap.GetPermutation().begin(), locHeap.GetPermutation().end()),
              std::vector<uint32_t>(locScan.GetPermutation().begin(), locScan.GetPermutation().end()));
    EXPECT_EQ(std::vector<uint32_t>(locHeap.GetMap().begin(), locHeap.GetMap().end()),
              std::vector<uint32_t>(locScan.GetMap().begin(), locScan.GetMap().end()));
    // Every map entry points below its own place.
    for (int i = 1; i < locHeap.GetMap().Count(); ++i)
      EXPECT_LT(locHeap.GetMap()[i], uint32_t(i));
  }
}

TEST(MeshLodGenerator, DegenerateTrianglesTakeNoPartAndTheirLoneVertexGoesFirst)
{
  Geometry locGeometry = locGrid(4);
  // The grid uses numbers 0 to 15, so this vertex is 16, and the only triangle naming it names it
  // twice.
  const uint16_t locLonely = locGeometry.Vertex(5.0f, 5.0f, 5.0f);
  locGeometry.Triangle(locLonely, locLonely, 1);
  locGeometry.Triangle(5, 5, 5);
  MeshLodCollapse locCollapse;
  locCollapse.Compute(locGeometry.myPositions.data(), locGeometry.NumVerts(), locGeometry.myIndices.data(),
                      int(locGeometry.myIndices.size() / 3));
  // A vertex without neighbours costs less than any other: it goes first.
  EXPECT_EQ(locCollapse.GetPermutation()[locLonely], uint32_t(locGeometry.NumVerts() - 1));
  // The map is indexed by place. A vertex that went without a target has 0 there.
  EXPECT_EQ(locCollapse.GetMap()[locGeometry.NumVerts() - 1], 0u);
  KR_Mesh locMesh;
  locGeometry.Fill(locMesh);
  const float locFractions[5] = {1.0f, 0.5f, 0, 0, 0};
  ASSERT_TRUE(GenerateMeshLODs(&locMesh, locFractions, locSurroundDistances, false));
  // The full level holds the 18 grid triangles, not the degenerate two.
  EXPECT_EQ(locMesh.myLods[0].myNumIndices, 18u * 3u);
  // The fraction 1.0 would allow all 17 vertices, but the lone one belongs to no triangle that is
  // kept, so the level has 16.
  EXPECT_EQ(locMesh.myLods[0].myNumVerts, 16u);
  for (int i = 0; i + 2 < locMesh.myNumTotalIndices; i += 3)
  {
    EXPECT_NE(locMesh.myIndices[i], locMesh.myIndices[i + 1]);
    EXPECT_NE(locMesh.myIndices[i + 1], locMesh.myIndices[i + 2]);
    EXPECT_NE(locMesh.myIndices[i], locMesh.myIndices[i + 2]);
  }
  for (int v = 0; v < locMesh.myNumTotalVerts; ++v)
    EXPECT_NE(locIdOf(locMesh, v), uint32_t(locLonely));
}

TEST(MeshLodGenerator, WithoutALevelTheGeometryStays)
{
  const float locFractionTables[][5] = {
    {0.0f, 0.5f, 0.25f, 0.0f, 0.0f},  // the first entry ends the list at once
    {-1.0f, 0.5f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& locFractions : locFractionTables)
  {
    KR_Mesh locMesh;
    locGrid(5).Fill(locMesh);
    const Snapshot locBefore(locMesh);
    // Asking for no level is no failure: the call returns true and leaves the mesh as it was.
    EXPECT_TRUE(GenerateMeshLODs(&locMesh, locFractions, locSurroundDistances, false));
    EXPECT_TRUE(Snapshot(locMesh) == locBefore);
    EXPECT_EQ(locMesh.myNumLods, 1u);
    // Snapshot does not cover the distance, so it is checked here against the 7 that Fill set.
    EXPECT_EQ(locMesh.myLods[0].myLodDistance, 7.0f);
  }
}

TEST(MeshLodGenerator, RefusesWhatItCannotReduceAndChangesNothing)
{
  struct Case
  {
    const char* myName;
    // Spoils the geometry or the vertex size before the mesh is filled, so that each case has just
    // one thing wrong with it.
    void (*myBreak)(Geometry& aGeometry, int& aVertexSize);
    float myFractions[5];
    const char* myMessage;
  };
  // Entry 4 of the positions is the y of vertex 1, and the grid of 36 vertices has no vertex 200.
  // Fractions not given are 0, so most cases ask for a single level.
  const Case locCases[] = {
    {"vertices of 132 bytes", [](Geometry&, int& aSize) { aSize = 132; }, {0.5f}, "vertices of 132 bytes"},
    {"a vertex at NaN",
     [](Geometry& aGeometry, int&) { aGeometry.myPositions[4] = std::nanf(""); },
     {0.5f},
     "not a finite position"},
    {"a vertex beyond the largest coordinate",
     [](Geometry& aGeometry, int&) { aGeometry.myPositions[0] = 2e18f; },
     {0.5f},
     "not a finite position"},
    {"an index outside LOD 0", [](Geometry& aGeometry, int&) { aGeometry.Triangle(0, 1, 200); }, {0.5f}, "outside"},
    // 129 x 129 = 16,641 vertices four times over: 66,564.
    {"levels needing more than 16-bit indices reach",
     [](Geometry& aGeometry, int&) { aGeometry = locGrid(129, true); },
     {1.0f, 1.0f, 1.0f, 1.0f},
     "need 66564 vertices together"},
  };
  for (const Case& locCase : locCases)
  {
    SCOPED_TRACE(locCase.myName);
    Geometry locGeometry = locGrid(6);
    int locSize = 16;
    locCase.myBreak(locGeometry, locSize);
    KR_Mesh locMesh;
    locGeometry.Fill(locMesh, locSize);
    const Snapshot locBefore(locMesh);
    ZavDebugCapture locCapture;
    EXPECT_FALSE(GenerateMeshLODs(&locMesh, locCase.myFractions, locSurroundDistances, false));
    // One error in all and one with the expected text together mean that the refusal came for the
    // right reason and was reported once.
    EXPECT_EQ(locCapture.Errors().size(), 1u);
    EXPECT_EQ(locCapture.CountErrors(locCase.myMessage), 1);
    EXPECT_TRUE(Snapshot(locMesh) == locBefore);
  }
  // Three full levels of that grid fit: 49,923 vertices.
  KR_Mesh locMesh;
  locGrid(129, true).Fill(locMesh);
  // The same grid that was refused with four levels: 3 * 16,641 stays below the 65,536 vertices
  // that 16-bit indices can reach, so the limit is on the sum over the levels.
  const float locThree[5] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  EXPECT_TRUE(GenerateMeshLODs(&locMesh, locThree, locSurroundDistances, false));
  EXPECT_EQ(locMesh.myNumTotalVerts, 3 * 129 * 129);
}

// Edges of a million units or more cost at least the starting cost: such a
// vertex has neighbours but no target. It must still go with its faces and
// leave every level whole.
TEST(MeshLodGenerator, VerticesWithoutTargetLeaveSoundLevels)
{
  // Six vertices in two rows of three. The shortest edge, such as that from 0 to 3, spans 1 and 2
  // million units on two axes, about 2.24 million in length, so every edge is past the limit.
  Geometry locGeometry;
  for (int i = 0; i < 6; ++i)
    locGeometry.Vertex(float(i % 3) * 3e6f, float(i / 3) * 1e6f, float(i % 2) * 2e6f);
  locGeometry.Triangle(0, 1, 3);
  locGeometry.Triangle(1, 4, 3);
  locGeometry.Triangle(1, 2, 4);
  locGeometry.Triangle(2, 5, 4);
  KR_Mesh locMesh;
  locGeometry.Fill(locMesh);
  const float locFractions[5] = {0.9f, 0.6f, 0.1f, 0, 0};
  ASSERT_TRUE(GenerateMeshLODs(&locMesh, locFractions, locSurroundDistances, false));
  for (uint32_t l = 0; l < locMesh.myNumLods; ++l)
    for (uint32_t i = 0; i < locMesh.myLods[l].myNumIndices; ++i)
    {
      // What is checked is that a level refers only to its own vertices, not how many remain.
      const uint32_t locIndex = locMesh.myIndices[locMesh.myLods[l].myFirstIndex + i];
      EXPECT_GE(locIndex, locMesh.myLods[l].myFirstVert);
      EXPECT_LT(locIndex, locMesh.myLods[l].myFirstVert + locMesh.myLods[l].myNumVerts);
    }
}

TEST(MeshLodGenerator, RebuildingBuffersPreparesTheNewGeometry)
{
  // Preparing a mesh makes device buffers, so a renderer has to exist first; the other tests in
  // this file pass false as the last argument and do without one.
  KR_RenderSettings locSettings;
  ASSERT_TRUE(KR_RenderDummy::Create(locSettings));
  KR_Mesh* locMesh = KR_Mesh::Create("lod_rebuild");
  ASSERT_NE(locMesh, nullptr);
  locGrid(9).Fill(*locMesh);
  // The shader is set before Prepare is called, as the mesh is to be drawn with it.
  locMesh->myVertexShader = KR_VertexShader::GetShader("NORMAL_MESH");
  ASSERT_NE(locMesh->myVertexShader, nullptr);
  ASSERT_TRUE(locMesh->Prepare());
  ASSERT_NE(locMesh->myMeshBuffer, nullptr);
  EXPECT_TRUE(GenerateMeshLODs(locMesh, locSurroundFractions, locSurroundDistances, true));
  EXPECT_EQ(locMesh->myNumLods, 2u);
  // 9 * 9 = 81 vertices, of which three quarters are 60.75 and a quarter 20.25, both rounded down.
  EXPECT_EQ(locMesh->myLods[0].myNumVerts, 60u);
  EXPECT_EQ(locMesh->myLods[1].myNumVerts, 20u);
  EXPECT_NE(locMesh->myDeviceVertices, nullptr);
  ASSERT_NE(locMesh->myMeshBuffer, nullptr);
  // The buffer may hold more indices than the mesh has, so only the lower bound is checked.
  EXPECT_EQ(locMesh->myMeshBuffer->myTotalIndexCount >= locMesh->myNumTotalIndices, true);
  // Without a level the mesh is only prepared again.
  const float locNone[5] = {0, 0, 0, 0, 0};
  EXPECT_TRUE(GenerateMeshLODs(locMesh, locNone, locSurroundDistances, true));
  EXPECT_NE(locMesh->myMeshBuffer, nullptr);
  // The two levels are still those of the first call.
  EXPECT_EQ(locMesh->myNumLods, 2u);
  // The mesh is released while the renderer that made its buffers still exists.
  locMesh->Release();
  KR_Render::Destroy();
}

namespace
{
  // Takes the hash so far and returns it carried on over the new bytes, so several calls in a row
  // give the same result as one call over all the bytes joined.
  uint64_t locHash(uint64_t aHash, const void* someBytes, size_t aCount)
  {
    const uint8_t* locBytes = static_cast<const uint8_t*>(someBytes);
    for (size_t i = 0; i < aCount; ++i)
    {
      aHash ^= locBytes[i];
      aHash *= 1099511628211ull;
    }
    return aHash;
  }

  // The recorded figures hold only for this start value and the multiplier in locHash.
  const uint64_t locHashStart = 1469598103934665603ull;

  // The permutation and the map of the whole collapse order.
  uint64_t locCollapseHash(const Geometry& aGeometry)
  {
    MeshLodCollapse locCollapse;
    locCollapse.Compute(aGeometry.myPositions.data(), aGeometry.NumVerts(), aGeometry.myIndices.data(),
                        int(aGeometry.myIndices.size() / 3));
    // The entries are hashed as they lie in memory, 4 bytes each, so the figures also depend on
    // the machine's byte order.
    uint64_t locResult = locHash(locHashStart, locCollapse.GetPermutation().GetBuffer(),
                                 size_t(locCollapse.GetPermutation().Count()) * 4);
    return locHash(locResult, locCollapse.GetMap().GetBuffer(), size_t(locCollapse.GetMap().Count()) * 4);
  }

  // Every byte the generator leaves in the mesh: vertices, indices and the
  // LOD table.
  uint64_t locLevelsHash(const Geometry& aGeometry, const std::vector<float>& someFractions)
  {
    KR_Mesh locMesh;
    aGeometry.Fill(locMesh);
    float locFractions[5] = {0, 0, 0, 0, 0};
    const float locDistances[5] = {10.0f, 20.0f, 40.0f, 80.0f, 160.0f};
    // At most five fractions fit. The places not filled stay 0 and end the list.
    std::copy(someFractions.begin(), someFractions.end(), locFractions);
    // A refusal gives 0, which is not among the recorded figures and so fails the comparison.
    if (!GenerateMeshLODs(&locMesh, locFractions, locDistances, false))
      return 0;
    uint64_t locResult =
      locHash(locHashStart, locMesh.myVerts, size_t(locMesh.myNumTotalVerts) * size_t(locMesh.myVertexSize));
    locResult = locHash(locResult, locMesh.myIndices, size_t(locMesh.myNumTotalIndices) * 2);
    for (uint32_t l = 0; l < locMesh.myNumLods; ++l)
    {
      const KR_MeshLod& locLod = locMesh.myLods[l];
      // The fields are copied out one by one, so neither padding nor the order of the members in
      // KR_MeshLod can change the hash.
      const uint32_t locFields[5] = {locLod.myNumVerts, locLod.myFirstVert, locLod.myNumIndices, locLod.myFirstIndex,
                                     locLod.myMeshType};
      locResult = locHash(locResult, locFields, sizeof(locFields));
      locResult = locHash(locResult, &locLod.myLodDistance, sizeof(locLod.myLodDistance));
    }
    return locResult;
  }
}

// Larger meshes than the model can take in reasonable time, held to the
// bytes the generator gave when their figures were taken: hills, a flat grid
// (whose vertices gather fans of many faces), a closed cube at five levels,
// terraces with many equal costs, a wide cone and a triangle soup. The
// figures come in two sets, for rounding to nearest and for rounding toward
// zero, which the renderer sets and the editor therefore runs with.
TEST(MeshLodGenerator, LargerMeshesKeepTheirRecordedOrderAndLevels)
{
  struct Case
  {
    const char* myName;
    Geometry myGeometry;
    std::vector<float> myFractions;
    // Collapse and levels to nearest, then collapse and levels toward zero.
    uint64_t myHashes[4];
  };
  // The shapes are made with rounding to nearest, whatever an earlier test
  // left behind.
  const int locRounding = fegetround();
  fesetround(FE_TONEAREST);
  // Two waves are laid over the flat grid, reading x and z back from the positions already stored.
  Geometry locHills = locGrid(129);
  for (int i = 0; i < locHills.NumVerts(); ++i)
  {
    const float locX = locHills.myPositions[3 * size_t(i)], locZ = locHills.myPositions[3 * size_t(i) + 2];
    locHills.myPositions[3 * size_t(i) + 1] =
      4.0f * std::sin(locX * 0.11f) * std::cos(locZ * 0.07f) + 1.5f * std::sin((locX + 2.0f * locZ) * 0.23f);
  }
  // The sum comes down to i % 3, as 7 leaves 1 and the row's share is a multiple of 3. Since 48 is
  // one as well, every row has the same heights 0, 1, 2, 0 and so on along x.
  Geometry locTerraces = locGrid(48);
  for (int i = 0; i < locTerraces.NumVerts(); ++i)
    locTerraces.myPositions[3 * size_t(i) + 1] = float((i * 7 + (i / 48) * 3) % 3);
  Geometry locCone;
  locCone.Vertex(0.0f, 3.0f, 0.0f);
  for (int i = 0; i < 300; ++i)
    locCone.Vertex(std::cos(float(i) * 0.0209f) * 2.0f, float(i % 4) * 0.1f, std::sin(float(i) * 0.0209f) * 2.0f);
  for (int i = 0; i < 300; ++i)
    locCone.Triangle(0, 1 + i, 1 + (i + 1) % 300);
  // The soup follows from this seed and from the order of the draws. Another draw in between would
  // change the shape and with it the recorded figures.
  std::mt19937 locRandom(4711);
  Geometry locSoup;
  for (int i = 0; i < 300; ++i)
    locSoup.Vertex(float(locRandom() % 16), float(locRandom() % 16), float(locRandom() % 16));
  for (int t = 0; t < 700; ++t)
    locSoup.Triangle(int(locRandom() % 300u), int(locRandom() % 300u), int(locRandom() % 300u));
  // The flat grid and the soup have the same figures in both sets, so for them the rounding mode
  // makes no difference; for the other four it does.
  const std::vector<Case> locCases = {
    {"hills 129 x 129", locHills, {0.75f, 0.25f}, {0xe24de47a9a7a4286ull, 0x569f0211dc7f71d0ull,
      0x0be926f9f8e8103eull, 0x6e21617eb28e7420ull}},
    {"flat grid 65 x 65", locGrid(65), {0.75f, 0.25f}, {0x0c98d7209f64ee52ull, 0xcf135400ac8f429eull,
      0x0c98d7209f64ee52ull, 0xcf135400ac8f429eull}},
    {"cube of 12 x 12 faces", locCube(12), {0.9f, 0.5f, 0.2f, 0.05f, 0.01f}, {0xa9fe6ffc8ce6b00cull, 0xbf2928a6629aca5eull,
      0x6f691a14daee3240ull, 0xccbba75ad68b6241ull}},
    {"terraces 48 x 48", locTerraces, {0.6f, 0.3f, 0.1f}, {0x87efe480ddf9fef5ull, 0x498cc4d3d13f0056ull,
      0x02b2189296f87b46ull, 0xd0db32008ad0f2afull}},
    {"cone of 300 faces", locCone, {0.5f, 0.1f}, {0x5729d148de2ce486ull, 0x6804cfbe61e7e6d2ull,
      0x055be28bd6a28017ull, 0x0d7081985117cb2bull}},
    {"triangle soup", locSoup, {0.8f, 0.4f}, {0x96e1d45ecb16ddc2ull, 0x8e976f4cee8f8087ull,
      0x96e1d45ecb16ddc2ull, 0x8e976f4cee8f8087ull}},
  };
  fesetround(locRounding);
  for (const Case& locCase : locCases)
    for (int locSet = 0; locSet < 2; ++locSet)
    {
      SCOPED_TRACE(std::string(locCase.myName) + (locSet == 0 ? ", to nearest" : ", toward zero"));
      // The mode is changed only for the two computations. Printing and comparing run in the mode
      // the test was entered with.
      fesetround(locSet == 0 ? FE_TONEAREST : FE_TOWARDZERO);
      const uint64_t locCollapse = locCollapseHash(locCase.myGeometry);
      const uint64_t locLevels = locLevelsHash(locCase.myGeometry, locCase.myFractions);
      fesetround(locRounding);
      char locFigures[64], locExpected[64];
      snprintf(locFigures, sizeof(locFigures), "0x%016llxull, 0x%016llxull", (unsigned long long)locCollapse,
               (unsigned long long)locLevels);
      // Set 0 reads entries 0 and 1, set 1 entries 2 and 3. Both texts are spelled as in the
      // table, so a mismatch shows the figures in the form in which they are recorded.
      snprintf(locExpected, sizeof(locExpected), "0x%016llxull, 0x%016llxull",
               (unsigned long long)locCase.myHashes[2 * locSet], (unsigned long long)locCase.myHashes[2 * locSet + 1]);
      EXPECT_STREQ(locFigures, locExpected);
    }
}

// A collapse that stops with vertices left gives the places from there up
// exactly as the whole order does; the vertices left take the first places
// in vertex order, without a target.
TEST(MeshLodGenerator, ACollapseStoppedEarlyKeepsTheOrderOfWhatItCollapsed)
{
  // A cube of 6 x 6 faces has 343 - 125 = 218 vertices. Moving x by 0 to 0.06 breaks its symmetry,
  // so that fewer vertices look alike.
  Geometry locGeometry = locCube(6);
  for (int i = 0; i < locGeometry.NumVerts(); ++i)
    locGeometry.myPositions[3 * size_t(i)] += 0.01f * float((i * 5) % 7);
  const int locNum = locGeometry.NumVerts(), locTriangles = int(locGeometry.myIndices.size() / 3);
  MeshLodCollapse locWhole;
  locWhole.Compute(locGeometry.myPositions.data(), locNum, locGeometry.myIndices.data(), locTriangles);
  // The permutation gives the place of a vertex; this searches for the vertex at a place. It
  // returns -1 if no vertex has it.
  const auto locVertexAt = [](const MeshLodCollapse& aCollapse, uint32_t aPlace) {
    for (int v = 0; v < aCollapse.GetPermutation().Count(); ++v)
      if (aCollapse.GetPermutation()[v] == aPlace)
        return v;
    return -1;
  };
  // With 218 vertices the values are 1, 3, 54, 217, 218 and 223. The last two leave nothing to
  // collapse, and 223 counts as 218.
  for (int locKeep : {1, 3, locNum / 4, locNum - 1, locNum, locNum + 5})
  {
    SCOPED_TRACE(locKeep);
    MeshLodCollapse locPart;
    locPart.Compute(locGeometry.myPositions.data(), locNum, locGeometry.myIndices.data(), locTriangles,
                    MeshLodCollapse::SELECT_HEAP, locKeep);
    ASSERT_EQ(locPart.GetPermutation().Count(), locNum);
    const int locKept = std::min(locKeep, locNum);
    std::vector<int> locLeft;
    for (int v = 0; v < locNum; ++v)
    {
      // Places are given out from the top down, so the vertices whose place in the whole order is
      // locKept or higher are the ones that went before the stop. Keeping 3, places 217 down to 3
      // must agree.
      const uint32_t locPlace = locWhole.GetPermutation()[v];
      if (locPlace >= uint32_t(locKept))
      {
        EXPECT_EQ(locPart.GetPermutation()[v], locPlace) << v;
        // The same target vertex, though one left has another place.
        EXPECT_EQ(locVertexAt(locPart, locPart.GetMap()[int(locPlace)]),
                  locVertexAt(locWhole, locWhole.GetMap()[int(locPlace)]))
          << v;
      }
      else
        locLeft.push_back(v);
    }
    // Filled in rising vertex order, so the vertex at position i of this list must have place i in
    // the stopped collapse.
    ASSERT_EQ(int(locLeft.size()), locKept);
    for (int i = 0; i < locKept; ++i)
    {
      EXPECT_EQ(locPart.GetPermutation()[locLeft[size_t(i)]], uint32_t(i));
      // A vertex that was left has not been collapsed onto another, and its map entry is 0.
      EXPECT_EQ(locPart.GetMap()[i], 0u);
    }
  }
}
