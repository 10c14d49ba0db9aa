// The world's cells and lists: cell lookups inside and beyond the grid, the
// culling range of the visible ground with a 30-unit overhang, the bounds
// refreshed once in every four frames, large props kept out of the cells,
// reps shown for one frame, cell decal fades, and removal by kind.
#include "sy3d_world.h"

#include "kr_camera.h"
#include "kr_view.h"
#include "sy3d_rep.h"
#include "sy3d_worldtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
  // Builds one world on the test map for each case and drives it by hand: a case places props and
  // a ground rectangle, runs a culling, list or fade step, then reads the world's own arrays.
  // Cells lie row by row in one array of 16 by 16, each 96 units wide, so cell (column, row) has
  // index row * 16 + column. Props made by the helper are owned by the fixture, which takes them
  // out of the world before it deletes them, then deletes the world and last the environment whose
  // map the world points to. Static settings outlive a world and are set again around each case.
  class WorldCellsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      myEnv = std::make_unique<Sy3dWorldEnvironment>();
      ASSERT_TRUE(myEnv->myMapLoaded);
      // The overhangs are static and would carry over from a case that ran earlier, widening the
      // range of cells searched here.
      SY3D_World::ourMaxOverhangX = SY3D_World::ourMaxOverhangZ = 0.0f;
      myWorld = new SY3D_World();
      myWorld->SetGameMap(&myEnv->myMap);
      myWorld->SetHooks(&myHooks);
      const SY3D_World::WorldInitParams locParams = {0, false, nullptr, nullptr};
      ASSERT_TRUE(myWorld->Init(locParams));
      // Seen from high above, the whole map lies in the frustum.
      KR_Camera locCamera;
      // Row 2 of the matrix is the view direction, here (0, -1, 0), straight down, and row 3 is
      // the position. 768 is the middle of the 1536-unit map. At a height of 3000 the ground lies
      // beyond the far plane of 2500 that TearDown puts back, hence the 10000 set before the
      // camera is handed over.
      locCamera.myMatrix = KC_Matrix44::Identity();
      locCamera.myMatrix(1, 1) = 0.0f;
      locCamera.myMatrix(1, 2) = 1.0f;
      locCamera.myMatrix(2, 1) = -1.0f;
      locCamera.myMatrix(2, 2) = 0.0f;
      locCamera.myMatrix(3, 0) = 768.0f;
      locCamera.myMatrix(3, 1) = 3000.0f;
      locCamera.myMatrix(3, 2) = 768.0f;
      locCamera.SetViewport(0, 0, 640, 480, 640.0f / 480.0f);
      SY3D_WorldVariables_SetFar(10000.0f);
      myWorld->SetCamera(locCamera);
    }
    void TearDown() override
    {
      for (SY3D_Rep* locRep : myReps)
      {
        myWorld->RemoveRep(locRep);
        delete locRep;
      }
      delete myWorld;
      SY3D_WorldVariables_SetFar(2500.0f);
      SY3D_World::ourAllCellsVisible = false;
      myEnv.reset();
    }
    static void SY3D_WorldVariables_SetFar(float aFar);
    SY3D_Rep* Prop(float anX, float aZ, float aRadius)
    {
      SY3D_Rep* locRep = new SY3D_Rep(SY3D_Rep::KIND_PROP);
      locRep->myPosition = KC_Vector3f(anX, 10.0f, aZ);
      locRep->myRadius = aRadius;
      // The rep is noted before it is added, so TearDown deletes it even when AddProp fails.
      // Position and radius are set earlier because the radius decides between a cell and the
      // large props, and the position decides which cell.
      myReps.push_back(locRep);
      EXPECT_TRUE(myWorld->AddProp(locRep));
      return locRep;
    }
    void SetGround(float aMinX, float aMinZ, float aMaxX, float aMaxZ)
    {
      // The override stays on until the next call, so each later CullCells uses this rectangle as
      // the visible ground.
      myWorld->myMap->myUseOverrideRect = true;
      myWorld->myMap->myOverrideRect = {aMinX, aMinZ, aMaxX, aMaxZ};
    }
    std::vector<int> VisibleCells()
    {
      std::vector<int> locCells;
      for (int locIndex = 0; locIndex < myWorld->myVisibleCells.Count(); ++locIndex)
        locCells.push_back(int(myWorld->myVisibleCells[locIndex] - myWorld->myCells));
      return locCells;
    }

    std::unique_ptr<Sy3dWorldEnvironment> myEnv;
    Sy3dFakeHooks myHooks;
    SY3D_World* myWorld = nullptr;
    std::vector<SY3D_Rep*> myReps;
  };
}

#include "sy3d_worldvariables.h"

// Defined down here because ourFarPlane is used only after its header has been included above.
void WorldCellsTest::SY3D_WorldVariables_SetFar(float aFar)
{
  SY3D_WorldVariables::ourFarPlane = aFar;
}

TEST_F(WorldCellsTest, CellLookupsInsideAndBeyondTheGrid)
{
  struct Row
  {
    float myX;
    float myZ;
    int myCell;
  };
  // The index is row * 16 + column: z 96 starts row 1 and gives 16, and 1535.9 in both directions
  // gives 15 * 16 + 15 = 255. The -0.5 row matters because cutting -0.5 / 96 to an integer gives
  // 0, which would wrongly place the point in the first column.
  const Row locRows[] = {
    {0.0f, 0.0f, 0},          {95.9f, 0.0f, 0},        {96.0f, 0.0f, 1},
    {0.0f, 96.0f, 16},        {1535.9f, 1535.9f, 255}, {1536.0f, 10.0f, -1},  // the far edge lies outside
    {10.0f, 1536.0f, -1},     {-0.5f, 10.0f, -1},      {10.0f, -20.0f, -1},
    {100000.0f, 5.0f, -1},
  };
  for (const Row& locRow : locRows)
    EXPECT_EQ(locRow.myCell, myWorld->GetCellIndex(KC_Vector3f(locRow.myX, 0.0f, locRow.myZ)))
      << locRow.myX << ", " << locRow.myZ;

  // The cell of a position takes the edge cells beyond the grid; a column
  // or row outside it has no cell.
  struct CellRow
  {
    float myX, myZ;
    int myColumn, myRow;
  };
  // Column and row are clamped separately: (-0.5, 200) takes column 0 but keeps row 2, as 200 / 96
  // is 2.08, and (100000, -20) ends in the corner (15, 0).
  const CellRow locCells[] = {
    {0.0f, 0.0f, 0, 0},      {96.0f, 0.0f, 1, 0},      {1535.9f, 1535.9f, 15, 15},
    {1536.0f, 10.0f, 15, 0}, {-0.5f, 200.0f, 0, 2},    {100000.0f, -20.0f, 15, 0},
  };
  for (const CellRow& c : locCells)
  {
    SY3D_WorldCell* locCell = myWorld->GetCell(c.myColumn, c.myRow);
    ASSERT_NE(nullptr, locCell);
    EXPECT_EQ(locCell, myWorld->GetCellAt(KC_Vector3f(c.myX, 0.0f, c.myZ))) << c.myX << ", " << c.myZ;
    EXPECT_FLOAT_EQ(c.myColumn * 96.0f, locCell->myOwnSquare.myMinX);
    EXPECT_FLOAT_EQ(c.myRow * 96.0f, locCell->myOwnSquare.myMinZ);
  }
  EXPECT_EQ(nullptr, myWorld->GetCell(16, 0));
  EXPECT_EQ(nullptr, myWorld->GetCell(0, -1));
}

TEST_F(WorldCellsTest, GroundRangeAndOverhang)
{
  struct Row
  {
    const char* myCase;
    bool myOverhangingProp;
    float myRect[4];
    std::vector<int> myCells;
  };
  // The overhang row has to stay last, since its prop remains in the world and would add cell (5,
  // 5) to the results of rows after it.
  const Row locRows[] = {
    {"ground wholly outside the grid", false, {2000, 2000, 2500, 2500}, {}},
    {"ground wholly before the grid", false, {-500, -500, -100, -100}, {}},
    // Only cell (5, 5) at x 480..576, z 480..576 lies under x 500..560.
    {"one cell", false, {500, 500, 560, 560}, {5 * 16 + 5}},
    // Ground just right of cell (5, 5): the cell (6, 5) only...
    {"beside the cell", false, {580, 500, 600, 530}, {5 * 16 + 6}},
    // ...unless a prop of (5, 5) sticks out 30 units into it.
    {"30-unit overhang", true, {580, 500, 600, 530}, {5 * 16 + 5, 5 * 16 + 6}},
  };
  for (const Row& locRow : locRows)
  {
    if (locRow.myOverhangingProp)
      Prop(575.0f, 515.0f, 30.0f);
    SetGround(locRow.myRect[0], locRow.myRect[1], locRow.myRect[2], locRow.myRect[3]);
    myWorld->CullCells();
    EXPECT_EQ(locRow.myCells, VisibleCells()) << locRow.myCase;
  }
  // The prop reaches x 575 + 30 = 605 and its cell ends at 576, so it sticks out by 29. The
  // ground's left edge less that, 580 - 29 = 551, falls in column 5, which is how the cell comes
  // into the range. In z it spans 485 to 545 and stays within 480 to 576.
  EXPECT_FLOAT_EQ(29.0f, SY3D_World::ourMaxOverhangX);
}

TEST_F(WorldCellsTest, AllCellsVisibleSkipsTheFrustumButNotTheRange)
{
  // A camera looking away from the map culls every cell...
  KR_Camera locAway = myWorld->myView->myCamera;
  // Turns the view direction to (0, 1, 0), straight up, with the camera still above the map.
  locAway.myMatrix(2, 1) = 1.0f;
  locAway.myMatrix(1, 2) = -1.0f;
  myWorld->SetCamera(locAway);
  SetGround(0, 0, 200, 200);
  myWorld->CullCells();
  EXPECT_TRUE(VisibleCells().empty());
  // ...unless every cell counts as seen; the range still applies.
  SY3D_World::ourAllCellsVisible = true;
  myWorld->CullCells();
  // 200 / 96 is 2.08, so the range covers columns 0 to 2 and rows 0 to 2, nine cells out of 256.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 16, 17, 18, 32, 33, 34}), VisibleCells());
}

TEST_F(WorldCellsTest, EachCellIsRefreshedOnceInFourFrames)
{
  SetGround(0, 0, 1536, 1536);
  std::vector<uint32_t> locBefore;
  for (unsigned locIndex = 0; locIndex < 256; ++locIndex)
    locBefore.push_back(myWorld->myCells[locIndex].myRefreshCount);
  // Four frame numbers in a row take in every cell whatever the number was at the start. The
  // counts are compared with those taken before the loop, since a cell may have been refreshed
  // already.
  for (int locFrame = 0; locFrame < 4; ++locFrame)
  {
    ++SY3D_World::ourFrameNumber;
    myWorld->CullCells();
  }
  for (unsigned locIndex = 0; locIndex < 256; ++locIndex)
    EXPECT_EQ(locBefore[locIndex] + 1, myWorld->myCells[locIndex].myRefreshCount) << locIndex;
  // A prop's overhang shrinks back once its cell is refreshed without it.
  SY3D_Rep* locRep = Prop(100.0f, 100.0f, 20.0f);
  SY3D_WorldCell& locCell = myWorld->myCells[1 * 16 + 1];
  // The bounds grow as soon as the prop is added: 100 - 20 = 80, while the cell's own square
  // starts at 96.
  EXPECT_FLOAT_EQ(80.0f, locCell.myBounds.myMinX);
  myWorld->RemoveRep(locRep);
  // RemoveRep alone brings the edge back to 96; no CullCells runs in between.
  EXPECT_FLOAT_EQ(96.0f, locCell.myBounds.myMinX);
  delete locRep;
  // The rep is already deleted, so it must leave the list or TearDown would remove and delete it a
  // second time. It was the last one added.
  myReps.pop_back();
}

TEST_F(WorldCellsTest, LargePropsStayOutOfTheCells)
{
  // The limit is one cell width: a radius of 96 still goes into the cell, 97 does not.
  SY3D_Rep* locLarge = Prop(700.0f, 700.0f, 97.0f);
  SY3D_Rep* locSmall = Prop(700.0f, 700.0f, 96.0f);
  const int locCell = myWorld->GetCellIndex(KC_Vector3f(700, 0, 700));
  EXPECT_EQ(1, myWorld->myCells[locCell].myReps.Count());
  EXPECT_EQ(locSmall, myWorld->myCells[locCell].myReps[0]);
  EXPECT_EQ(1, myWorld->myLargeProps.Count());
  // A large prop stands in two lists, the large props and the loose reps, and RemoveRep has to
  // clear both.
  EXPECT_EQ(1, myWorld->myLooseReps.Count());
  myWorld->RemoveRep(locLarge);
  EXPECT_EQ(0, myWorld->myLargeProps.Count());
  EXPECT_EQ(0, myWorld->myLooseReps.Count());
  EXPECT_EQ(1, myWorld->myCells[locCell].myReps.Count());
}

TEST_F(WorldCellsTest, ARepShownForOneFrameIsHiddenAfterTheFrame)
{
  SY3D_Rep* locRep = Prop(300.0f, 300.0f, 2.0f);
  // With its flags cleared, the rep can only be shown through the call that follows.
  locRep->myFlags = 0;
  myWorld->ShowRepForOneFrame(locRep);
  EXPECT_TRUE(locRep->IsShown());
  myWorld->BuildVisiblePropList();
  EXPECT_EQ(1, myWorld->myVisibleProps.Count());
  myWorld->ClearFrameLists();
  EXPECT_FALSE(locRep->IsShown());
  EXPECT_EQ(0, myWorld->myVisibleProps.Count());
  EXPECT_EQ(0, myWorld->myOneFrameReps.Count());
}

TEST_F(WorldCellsTest, CellDecalFadesWithDistance)
{
  struct Row
  {
    float myDistance;
    bool myVisible;
    float myFade;
  };
  // Between 0.85 D and D the fade falls in a straight line as (D - distance) / (0.15 D). At 0.925
  // D = 277.5 this is 22.5 / 45 = 0.5.
  const float D = 300.0f;
  const Row locRows[] = {
    {100.0f, true, 1.0f},
    {0.85f * D, true, 1.0f},           // exactly at 0.85 D: full
    {0.925f * D, true, 0.5f},          // half way to D
    {D, true, 0.0001f},                // at D: the smallest fade
    {D + 1.0f, true, 0.0f},            // beyond D: not visible
    {100.0f, false, 0.0f},             // a cell not seen this frame
  };
  for (const Row& locRow : locRows)
  {
    SY3D_WorldCell& locCell = myWorld->myCells[0];
    // Visibility and distance are written straight into the cell and no culling runs, so the fade
    // depends on these two values alone.
    locCell.myVisible = locRow.myVisible ? 1 : 0;
    locCell.myCameraDistance = locRow.myDistance;
    myWorld->UpdateCellDecalFade();
    EXPECT_NEAR(locRow.myFade, myWorld->myCellDecalFade[0], 1e-4f) << locRow.myDistance;
  }
}

TEST_F(WorldCellsTest, RemovalByKind)
{
  // These reps live on the stack and are not in myReps, so they must all be removed from the world
  // before the test returns.
  SY3D_Rep locUnit(SY3D_Rep::KIND_UNIT), locProjectile(SY3D_Rep::KIND_PROJECTILE),
    locExplosion(SY3D_Rep::KIND_EXPLOSION), locSurround(SY3D_Rep::KIND_SURROUNDMESH),
    locScript(SY3D_Rep::KIND_SCRIPTMODEL);
  ASSERT_TRUE(myWorld->AddUnit(&locUnit));
  ASSERT_TRUE(myWorld->AddProjectile(&locProjectile));
  ASSERT_TRUE(myWorld->AddExplosion(&locExplosion));
  ASSERT_TRUE(myWorld->AddSurroundMesh(&locSurround));
  ASSERT_TRUE(myWorld->AddScriptModel(&locScript));
  ASSERT_TRUE(myWorld->AddToUpdateList(&locUnit));
  // Two of the five kinds are also kept as loose reps. The unit is in the update list as well, so
  // one RemoveRep call has to clear more than the list of the kind.
  EXPECT_EQ(2, myWorld->myLooseReps.Count());
  for (SY3D_Rep* locRep : {&locUnit, &locProjectile, &locExplosion, &locSurround, &locScript})
    EXPECT_TRUE(myWorld->RemoveRep(locRep));
  EXPECT_EQ(0, myWorld->myUnits.Count());
  EXPECT_EQ(0, myWorld->myProjectiles.Count());
  EXPECT_EQ(0, myWorld->myExplosions.Count());
  EXPECT_EQ(0, myWorld->mySurroundMeshes.Count());
  EXPECT_EQ(0, myWorld->myScriptModels.Count());
  EXPECT_EQ(0, myWorld->myLooseReps.Count());
  EXPECT_EQ(0, myWorld->myUpdateRepsList.Count());
}

TEST_F(WorldCellsTest, CellListsFindWhatATestOfEveryObjectFinds)
{
  // A camera low over the first quarter, looking along z: some cells lie
  // wholly inside the frustum, some across its planes, most outside.
  KR_Camera locCamera = myWorld->myView->myCamera;
  locCamera.myMatrix = KC_Matrix44::Identity();
  locCamera.myMatrix(3, 0) = 300.0f;
  locCamera.myMatrix(3, 1) = 60.0f;
  locCamera.myMatrix(3, 2) = 20.0f;
  // The camera stands at z 20 and looks along +z, so a far plane at 900 cuts the view near z 920
  // and leaves the back of the map out.
  SY3D_WorldVariables_SetFar(900.0f);
  myWorld->SetCamera(locCamera);
  SetGround(0, 0, 1536, 1536);
  uint32_t locSeed = 7;
  // A linear congruential generator with a fixed start, so failures can be repeated. Dropping the
  // low 8 bits leaves 24, which a float holds exactly, and dividing by 2^24 gives a value from 0
  // up to but not including 1.
  auto locNext = [&locSeed]() {
    locSeed = locSeed * 1664525u + 1013904223u;
    return float(locSeed >> 8) / float(1 << 24);
  };
  for (int i = 0; i < 3000; ++i)
  {
    SY3D_Rep* locRep = Prop(locNext() * 1535.0f, locNext() * 1535.0f, 0.5f + 20.0f * locNext());
    // The height changes after the prop was added, so it is taken out and added again for its cell
    // to see the new position. Radii stay below 20.5, far under the limit for large props.
    locRep->myPosition.y = 10.0f + 80.0f * locNext();
    myWorld->RemoveRep(locRep);
    myWorld->AddProp(locRep);
  }
  // Refreshes all bounds at once instead of over four frames of culling.
  for (unsigned locIndex = 0; locIndex < 256; ++locIndex)
    myWorld->myCells[locIndex].RecomputeBounds();
  myWorld->BuildVisiblePropList();
  int locInside = 0;
  for (int i = 0; i < myWorld->myVisibleCells.Count(); ++i)
    locInside += myWorld->myVisibleCells[i]->myFullyInside;
  // At least one cell must lie wholly inside, or that case would not be exercised by the
  // comparison.
  EXPECT_GT(locInside, 0);
  std::vector<SY3D_Rep*> locFromCells;
  for (int i = 0; i < myWorld->myVisibleProps.Count(); ++i)
    locFromCells.push_back(myWorld->myVisibleProps[i]);
  // IsInView tests against the current view, which is set by hand for this loop and cleared
  // afterwards.
  KR_View::ourCurrentView = myWorld->myView;
  std::vector<SY3D_Rep*> locFromAll;
  for (SY3D_Rep* locRep : myReps)
    if (locRep->IsInView())
      locFromAll.push_back(locRep);
  KR_View::ourCurrentView = nullptr;
  // The two lists are gathered in different orders, so both are sorted by address. Comparing whole
  // vectors then also catches a prop listed twice.
  std::sort(locFromCells.begin(), locFromCells.end());
  std::sort(locFromAll.begin(), locFromAll.end());
  EXPECT_FALSE(locFromAll.empty());
  // With none or all of the props in view, the comparison would say little about culling.
  EXPECT_LT(locFromAll.size(), myReps.size());
  EXPECT_EQ(locFromAll, locFromCells);
  myWorld->ClearFrameLists();
}
