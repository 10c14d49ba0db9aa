// The navigation step's prop footprints and cover points, checked against
// the independent numpy/scipy/shapely model beside this file: the ground
// corners of turned hull boxes, the cover field and grass map, the points
// placed on straight runs and blocks of cover ground, and the cover file.
#include "navpathfinalizer.h"

#include "coverhull.h"
#include "coverhull_fixture.h"
#include "zavedproblemhandler.h"
#include "zavo_edge.h"
#include "zavo_edge_container.h"
#include "zavo_edgepolygon.h"
#include "zavo_pathinghull.h"
#include "zavo_triangle_container.h"
#include "zav_testutil.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace coverfixture;

namespace
{
  // Cells along one side of the square cover grid and of the grass image, indexed [row * N +
  // column]. Dumps of the grid take N * N * 2 bytes, dumps of the image N * N.
  const int N = NavPathFinalizer::ourCoverResolution;

  // The script is found from this source file's own path, so the working folder of the test run
  // does not matter.
  std::string ModelScript()
  {
    return (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "navpathfinalizer_covers_model.py").string();
  }

  // The bytes go out raw, with no header or size, so the model has to know the shape and element
  // width of what it reads.
  void WriteBytes(const std::string& aPath, const void* someData, size_t aSize)
  {
    std::ofstream locOut(aPath, std::ios::binary | std::ios::trunc);
    locOut.write(static_cast<const char*>(someData), (std::streamsize)aSize);
  }

  // Gives each test a fresh step and problem handler. A test writes its inputs and the step's
  // results as files, then lets the model work out the answer from the same inputs.
  class NavCoverTest : public ModelTest
  {
  protected:
    void SetUp() override
    {
      ModelTest::SetUp();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      myStep = std::make_unique<NavPathFinalizer>();
      ASSERT_TRUE(myStep->GetGrassImage());
    }
    void TearDown() override
    {
      // Taken down in the reverse order of SetUp, so the step never outlives the problem handler
      // it was made under.
      myStep.reset();
      ZavedProblemHandler::Destroy();
      ModelTest::TearDown();
    }

    // The model's answer on the files of the working folder.
    std::string RunModel(const char* aMode)
    {
      // Starting at -1 keeps a command that never sets the status from passing as 0. Because
      // stderr is joined to the output, a Python traceback shows in the failure message and also
      // spoils a comparison with "ok\n".
      int locStatus = -1;
      const std::string locOutput =
        ZavRunCommand("/usr/bin/python3 '" + ModelScript() + "' " + aMode + " '" + myDir.Path() + "' 2>&1", &locStatus);
      EXPECT_EQ(locStatus, 0) << locOutput;
      return locOutput;
    }

    // Counts top-level problems of severity 1 over the handler's whole list. Nothing clears that
    // list within a test, so a second failure with the same codes brings the count to 2.
    int CountProblems(int anOperation, int aReason)
    {
      const KC_GrowingArray<ZavedProblem*>& locErrors = ZavedProblemHandler::GetInstance()->GetProblems(1);
      int locCount = 0;
      for (int i = 0; i < locErrors.Count(); ++i)
        locCount += locErrors[i]->myOperation == anOperation && locErrors[i]->myReason == aReason ? 1 : 0;
      return locCount;
    }

    // The model's figures are those of rounding to nearest.
    ZavNearestRounding myRounding;
    std::unique_ptr<NavPathFinalizer> myStep;
  };

  // A pathing body: a turned box, a cutting box, cylinders around the limit.
  const Body locPathingBody = {1,
                               {0, 0, 0},
                               {{0, {2, 0, 1}, {3, 1, 1.5f}, {0.3f, 0, 0}, 1, 1, 0},
                                {0, {-4, 0, 0}, {1, 1, 2}, {0, 0, 0}, 1, 1, 1},
                                {1, {1, 0, -2}, {15, 0, 0}, {0, 0, 0}, 1, 1, 0},
                                {1, {0, 0, 0}, {14.2f, 0, 0}, {0, 0, 0}, 1, 1, 0},
                                {1, {0, 0, 0}, {14.8f, 0, 0}, {0, 0, 0}, 1, 1, 1}}};
}  // namespace

TEST_F(NavCoverTest, FootprintsOfATurnedPropGrowByTheMarginAndDropSmallCylinders)
{
  std::unique_ptr<Zek> locModel = Load("prop", {locPathingBody});
  ASSERT_TRUE(locModel);
  std::unique_ptr<ZAVO_PathingHull> locHull(ZAVO_PathingHull::Create(locModel.get()));
  ASSERT_TRUE(locHull);
  ASSERT_EQ(locHull->GetNumBoxes(), 2);
  const KC_Vector3f locProp(100, 5, 200);
  const float locHeading = 0.7f;

  struct Row
  {
    float myMargin;
    // The cylinders left, by radius.
    std::vector<float> myRadii;
  };
  // The size limit applies after the margin. The plain cylinders (15 and 14.2) grow and the
  // cutting one (14.8) shrinks. At margin 0 the 14.2 one is dropped; at 0.5 it reaches 14.7 and
  // stays, while the cutting one falls to 14.3 and goes; at 2 the cutting one is down to 12.8.
  const Row locRows[] = {{0.0f, {15.0f, 14.8f}}, {0.5f, {15.5f, 14.7f}}, {2.0f, {17.0f, 16.2f}}};
  std::ofstream locBoxes(myDir.File("boxes.txt"));
  for (const Row& locRow : locRows)
  {
    for (int b = 0; b < 2; ++b)
    {
      const ZAVO_PathingHull::Box& x = locHull->GetBox(b);
      // A cutting box shrinks by the margin where a plain one grows, so the opening it cuts
      // narrows as the body around it widens.
      const float locGrowth = x.myCutting ? -locRow.myMargin : locRow.myMargin;
      locBoxes << x.myPosition.x << ' ' << x.myPosition.y << ' ' << x.myPosition.z << ' '
               << x.myHalfExtents.x + locGrowth << ' ' << x.myHalfExtents.z + locGrowth;
      // The 3 x 3 rotation is written row by row, k / 3 being the row and k % 3 the column.
      for (int k = 0; k < 9; ++k)
        locBoxes << ' ' << x.myRotation(k / 3, k % 3);
      locBoxes << " 100 5 200 " << locHeading << '\n';
    }
  }
  // Closed here so that the buffered lines are on disk before the model opens the file.
  locBoxes.close();
  // One run answers for all margins: 3 margins x 2 boxes x 4 corners, 24 pairs. The loops below
  // must read them in the order the boxes were written.
  std::istringstream locExpected(RunModel("footprints"));

  for (const Row& locRow : locRows)
  {
    SCOPED_TRACE(locRow.myMargin);
    myStep->AddHullFootprints(*locHull, locProp, locHeading, locRow.myMargin);
    const KC_GrowingArray<NavObstacleBox>& locFootprints = myStep->GetBoxFootprints();
    ASSERT_EQ(locFootprints.Count(), 2);
    for (int b = 0; b < 2; ++b)
    {
      for (int k = 0; k < 4; ++k)
      {
        double x = 0, z = 0;
        // If the model prints too few numbers, x and z stay 0 and the comparison fails. Corners
        // are 2D ground points, so their y holds the world z.
        locExpected >> x >> z;
        EXPECT_NEAR(locFootprints[b].myCorners[k].x, x, 1e-3) << b << ' ' << k;
        EXPECT_NEAR(locFootprints[b].myCorners[k].y, z, 1e-3) << b << ' ' << k;
      }
      EXPECT_EQ(locFootprints[b].myCutting, b == 1 ? 1 : 0);
      EXPECT_EQ(locFootprints[b].myConcerns[3], 1);
    }
    const KC_GrowingArray<NavObstacleCircle>& locCircles = myStep->GetCircleFootprints();
    ASSERT_EQ(locCircles.Count(), (int)locRow.myRadii.size());
    for (int c = 0; c < locCircles.Count(); ++c)
      EXPECT_FLOAT_EQ(locCircles[c].myRadius, locRow.myRadii[c]);
    // The cylinder's offset is not turned by the heading.
    EXPECT_FLOAT_EQ(locCircles[0].myCentre.x, 101.0f);
    // The first circle is the 15-radius cylinder at offset (1, 0, -2) of the prop at (100, 5,
    // 200): 100 + 1 = 101 and 200 - 2 = 198, in spite of the 0.7 heading.
    EXPECT_FLOAT_EQ(locCircles[0].myCentre.y, 198.0f);
    // The step appends to its lists, so they are emptied before the next margin; otherwise the
    // count of 2 boxes would become 4. The getters return const references, hence the casts.
    const_cast<KC_GrowingArray<NavObstacleBox>&>(locFootprints).RemoveAll();
    const_cast<KC_GrowingArray<NavObstacleCircle>&>(locCircles).RemoveAll();
  }
}

TEST_F(NavCoverTest, CoverBoxesComeOnlyWithTheInfantryMargin)
{
  Body locBody = locPathingBody;
  // This box differs from the others in its second flag, which is 0: it adds no pathing footprint,
  // so that count stays 2, but it does count as a cover box.
  locBody.myElements.push_back({0, {0, 0, 5}, {2, 1, 2}, {0, 0, 0}, 1, 0, 0});
  std::unique_ptr<Zek> locModel = Load("shed", {locBody});
  ASSERT_TRUE(locModel);
  // Margins on both sides of 0.5 show that cover boxes depend on that one value and not on a
  // threshold.
  for (float locMargin : {0.0f, 0.25f, 0.5f, 1.0f})
  {
    SCOPED_TRACE(locMargin);
    myStep->GetCoverBoxes().RemoveAll();
    const_cast<KC_GrowingArray<NavObstacleBox>&>(myStep->GetBoxFootprints()).RemoveAll();
    myStep->AddPropFootprints(*locModel, KC_Vector3f(50, 0, 60), 0.1f, locMargin);
    EXPECT_EQ(myStep->GetBoxFootprints().Count(), 2);
    // The two boxes and the shed's box are marked for collisions.
    EXPECT_EQ(myStep->GetCoverBoxes().Count(), locMargin == 0.5f ? 3 : 0);
  }
}

TEST_F(NavCoverTest, CoverBoxesAreGrownTurnedAndSmallOnesLeftOut)
{
  const Element locWall = {0, {2, 0, 1}, {3, 1, 0.2f}, {0, 0, 0}, 1, -1, -1};
  // With the 0.5 margin the post is 0.7 by 0.7 on the ground and is left out, its height of 5
  // notwithstanding. The wall also has a 0.7 side but is 3.5 the other way, so one short side does
  // not drop a box.
  const Element locPost = {0, {0, 0, 0}, {0.2f, 5, 0.2f}, {0, 0, 0}, 1, -1, -1};
  std::unique_ptr<Zek> locModel = Load("wall", {{0, {0, 0, 0}, {locWall, locPost}}});
  ASSERT_TRUE(locModel);
  std::unique_ptr<CoverHull> locHull(CoverHull::Create(locModel.get()));
  ASSERT_TRUE(locHull);
  // At a quarter turn the cosine is practically 0 and the sine 1, so the axes swap and the
  // expected places can be worked out by hand.
  const float h = 1.57079633f;
  myStep->AddCoverBoxes(*locHull, KC_Vector3f(100, 0, 200), h, 0.5f);
  ASSERT_EQ(myStep->GetCoverBoxes().Count(), 1);
  const CoverBoxFootprint& locBox = myStep->GetCoverBoxes()[0];
  EXPECT_FLOAT_EQ(locBox.myHalfExtentA, 3.5f);
  EXPECT_FLOAT_EQ(locBox.myHalfExtentB, 0.7f);
  // A quarter turn: local (2, 1) lands at (100 + 1, 200 - 2).
  EXPECT_NEAR(locBox.myCentreX, 101.0f, 1e-5);
  EXPECT_NEAR(locBox.myCentreZ, 198.0f, 1e-5);
  EXPECT_FLOAT_EQ(locBox.myHeading, h);
  // Corner (+, +): local (2 - 3.5, 1 - 0.7) = (-1.5, 0.3) turned to (0.3, 1.5).
  EXPECT_NEAR(locBox.myCorners[0].x, 100.3f, 1e-4);
  EXPECT_NEAR(locBox.myCorners[0].y, 201.5f, 1e-4);
}

TEST_F(NavCoverTest, TheCoverFieldAndGrassMapMatchAScipyDistanceTransform)
{
  // Deep forest (a block, so that its inner cells count) beside a forest
  // strip too thin to count; blocked ground across a band of rows.
  uint8_t* locForest = myStep->GetForestMask();
  memset(locForest, 0, 512 * 512);
  for (int r = 200; r < 230; ++r)
    memset(locForest + r * 512 + 100, 255, 30);
  // Four rows cannot hold a 5 x 5 square, however long the strip is.
  for (int r = 260; r < 264; ++r)
    memset(locForest + r * 512 + 50, 255, 200);
  // Forest across the row end: the flat 5 x 5 squares join both sides.
  for (int r = 400; r < 420; ++r)
  {
    memset(locForest + r * 512, 255, 6);
    // In the flat array the last 6 columns of one row are followed directly by the first 6 of the
    // next, which makes a run of 12 across the row end.
    memset(locForest + r * 512 + 506, 255, 6);
  }
  std::vector<int> locTerrain(512 * 512, 1);
  for (int r = 300; r < 320; ++r)
    for (int c = 0; c < 512; ++c)
      locTerrain[r * 512 + c] = 2;

  // Two cover boxes: one turned, one straddling the map's edge.
  struct BoxRow
  {
    float myX, myZ, myA, myB, myHeading;
  };
  // The second box reaches to about x = -2.1, so seeding has to cope with cells off the map.
  const BoxRow locBoxes[] = {{600.2f, 700.1f, 5.3f, 2.1f, 0.5f}, {1.0f, 900.0f, 3.0f, 1.0f, -0.2f}};
  std::ofstream locBoxFile(myDir.File("coverboxes.txt"));
  // Nine digits bring a float back exactly; the default six could give the model a slightly
  // different box.
  locBoxFile.precision(9);
  for (const BoxRow& b : locBoxes)
  {
    CoverBoxFootprint locBox;
    locBox.myCentreX = b.myX;
    locBox.myCentreZ = b.myZ;
    locBox.myHalfExtentA = b.myA;
    locBox.myHalfExtentB = b.myB;
    locBox.myHeading = b.myHeading;
    const float c = cosf(b.myHeading), s = sinf(b.myHeading);
    const float locSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int k = 0; k < 4; ++k)
    {
      const float u = locSigns[k][0] * b.myA, v = locSigns[k][1] * b.myB;
      // Same corners as AddCoverBoxes makes in the test above: at a quarter turn, u = 3.5 and v =
      // 0.7 give the offset (-0.7, 3.5), which from the centre (101, 198) is (100.3, 201.5).
      locBox.myCorners[k] = KC_Vector2f(b.myX + c * u - s * v, b.myZ + c * v + s * u);
    }
    // Added directly, without AddCoverBoxes, so neither the margin nor the size check touches
    // these extents.
    myStep->GetCoverBoxes().Add(locBox);
    locBoxFile << b.myX << ' ' << b.myZ << ' ' << b.myA << ' ' << b.myB << ' ' << b.myHeading << '\n';
  }
  locBoxFile.close();

  // Both kinds of seed go in before the sweeps. The forward and backward passes together spread
  // distances in all directions; a seed set after them would not reach its neighbours.
  myStep->SeedCoverBoxes();
  myStep->SeedDeepForest();
  const_cast<KM_Grassfire<uint16_t>&>(myStep->GetCoverGrid()).ForwardPass();
  const_cast<KM_Grassfire<uint16_t>&>(myStep->GetCoverGrid()).BackwardPass();
  ASSERT_TRUE(myStep->WriteGrassMap(locTerrain.data()));

  WriteBytes(myDir.File("forest.raw"), locForest, 512 * 512);
  // Terrain is dumped as native ints, unlike the one-byte forest and grass cells and the two-byte
  // cover grid.
  WriteBytes(myDir.File("terrain.raw"), locTerrain.data(), locTerrain.size() * sizeof(int));
  WriteBytes(myDir.File("covergrid.raw"), myStep->GetCoverGrid().GetTiles(), (size_t)N * N * 2);
  WriteBytes(myDir.File("grass.raw"), myStep->GetGrassImage(), (size_t)N * N);
  EXPECT_EQ(RunModel("field"), "ok\n");
}

TEST_F(NavCoverTest, RunsAndBlocksOfCoverGroundGetThePointsOfTheModel)
{
  uint8_t* g = myStep->GetGrassImageForEditing();
  // 255 is the background here, so the shapes drawn below are the sole cover ground in the image.
  memset(g, 255, (size_t)N * N);
  // Rows run along z and columns along x, with 0.75 units to a cell: row 501 lies at a point's y
  // of 375.75.
  const auto locSet = [g](int aRow, int aColumn, uint8_t aValue) { g[aRow * N + aColumn] = aValue; };
  // A wall along x, one along z, a diagonal, a shallow and a steep slope, a
  // small block, and a wall running into the map's far corner.
  for (int j = 100; j <= 200; ++j)
    for (int k = 0; k < 3; ++k)
      locSet(500 + k, j, 80);
  for (int i = 800; i <= 900; ++i)
    for (int k = 0; k < 3; ++k)
      locSet(i, 1000 + k, 160);
  // Three bands three cells wide: the first moves one column per row, the second one row per two
  // columns, the third one column per two rows.
  for (int s = 0; s < 60; ++s)
    for (int k = 0; k < 3; ++k)
    {
      locSet(1200 + s, 300 + s + k, 240);
      locSet(1700 + s / 2 + k, 500 + s, 80);
      locSet(1300 + s, 1500 + s / 2 + k, 160);
    }
  for (int r = 1500; r < 1503; ++r)
    for (int c = 1600; c < 1605; ++c)
      locSet(r, c, 80);
  for (int j = 2000; j < N; ++j)
    for (int k = 0; k < 3; ++k)
      locSet(2041 + k, j, 80);
  // Saved before the call because placing points may change the image; the model gets the states
  // before and after.
  WriteBytes(myDir.File("before.raw"), g, (size_t)N * N);

  myStep->PlaceCoverPoints();
  const KC_GrowingArray<KC_Vector2f>& locPoints = myStep->GetCoverPoints();
  std::ofstream locOut(myDir.File("points.txt"));
  locOut.precision(9);
  for (int p = 0; p < locPoints.Count(); ++p)
    locOut << locPoints[p].x << ' ' << locPoints[p].y << '\n';
  locOut.close();
  WriteBytes(myDir.File("after.raw"), g, (size_t)N * N);
  EXPECT_EQ(RunModel("place"), "ok\n");

  // Along the x wall the accepted windows follow each other every 8 cells;
  // the last 5 columns are too short for a run and give one block point.
  std::vector<float> locWall;
  // Exact comparison works because 501 * 0.75 = 375.75 has an exact float form. Row 501 is the
  // middle of the wall's three rows, and no other shape comes near it.
  for (int p = 0; p < locPoints.Count(); ++p)
    if (locPoints[p].y == 501 * 0.75f)
      locWall.push_back(locPoints[p].x);
  // The wall has 101 columns, 100 to 200. Twelve windows of 8 use 96 of them at two points each,
  // and columns 196 to 200 give the last one: 24 + 1.
  ASSERT_EQ(locWall.size(), 25u);
  // Points sit 3 and 5 cells into their window: p = 0 is column 103 (x = 77.25), p = 1 is 105
  // (78.75), and p = 2 starts the next window at 111 (83.25).
  for (size_t p = 0; p < 24; ++p)
    EXPECT_FLOAT_EQ(locWall[p], (100 + 8 * (p / 2) + (p % 2 ? 5 : 3)) * 0.75f) << p;
  EXPECT_FLOAT_EQ(locWall[24], 197 * 0.75f);
}

TEST_F(NavCoverTest, TheCoverFileHoldsThePointsOffTheBlockingTriangles)
{
  ZAVO_Edge_Container locEdges(true, 20);
  ZAVO_Triangle_Container locMesh(&locEdges, true, 5);
  const std::vector<std::vector<KC_Vector2f>> locTriangles = {{{100, 100}, {200, 100}, {150, 200}},
                                                              {{400, 400}, {420, 400}, {400, 430}}};
  std::ofstream locTriangleFile(myDir.File("triangles.txt"));
  for (const std::vector<KC_Vector2f>& t : locTriangles)
  {
    std::vector<ZAVO_Edge*> e;
    for (size_t i = 0; i < t.size(); ++i)
    {
      // The modulo joins the last corner back to the first, closing the triangle.
      e.push_back(locEdges.GetOrCreateEdge(t[i], t[(i + 1) % t.size()]));
      locTriangleFile << t[i].x << ' ' << t[i].y << ' ';
    }
    locTriangleFile << '\n';
    new ZAVO_EdgePolygon(e.data(), (int)e.size(), &locMesh, true);
  }
  locTriangleFile.close();

  // Three of the eight lie inside a triangle: (150, 120), (405, 405) and (180, 110). (419, 429) is
  // within the second triangle's bounding box but beyond its slanted side, so a mere box test
  // would wrongly drop it.
  const std::vector<KC_Vector2f> locCandidates = {{150, 120}, {99, 100}, {150, 210}, {405, 405}, {10.5f, 20.25f},
                                                  {419, 429}, {180, 110}, {1535, 1535}};
  std::ofstream locCandidateFile(myDir.File("candidates.txt"));
  for (const KC_Vector2f& p : locCandidates)
  {
    myStep->GetCoverPoints().Add(p);
    locCandidateFile << p.x << ' ' << p.y << '\n';
  }
  locCandidateFile.close();

  std::filesystem::create_directories("maps/T");
  ASSERT_TRUE(myStep->WriteCoverFile("T", &locMesh));
  // Writing also removes the blocked points from the step's own list, which goes from 8 to 5.
  EXPECT_EQ(myStep->GetCoverPoints().Count(), 5);
  EXPECT_EQ(RunModel("file"), "ok\n");
  // The file is first written under this name beside the target; after a success nothing of it may
  // remain.
  EXPECT_FALSE(std::filesystem::exists("maps/T/coverfile.nnn.tmp"));
}

TEST_F(NavCoverTest, ACoverFileThatCannotBeWrittenFailsAndKeepsTheOldOne)
{
  myStep->GetCoverPoints().Add(KC_Vector2f(10, 20));
  // A file where the map folder should be.
  std::filesystem::create_directories("maps");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // step runs into it.
  std::ofstream("maps/Blocked") << "not a folder";
  EXPECT_FALSE(myStep->WriteCoverFile("Blocked", nullptr));
  EXPECT_EQ(CountProblems(21, 46), 1);

  // A folder in the way of the file written beside the old one.
  std::filesystem::create_directories("maps/T/coverfile.nnn.tmp");
  // The folder made above also created maps/T, which this stream needs in order to open its file.
  std::ofstream("maps/T/coverfile.nnn") << "old covers";
  EXPECT_FALSE(myStep->WriteCoverFile("T", nullptr));
  EXPECT_EQ(CountProblems(21, 46), 2);
  // The failure comes before the old file is replaced, so its content must be unchanged.
  EXPECT_EQ(ZavReadFile("maps/T/coverfile.nnn"), "old covers");
}
