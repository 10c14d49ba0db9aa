// Spawn positions: the ring search around a start point and the sweep from
// a map edge over a team's deployment zones, on a 513 x 513 analysis with
// two regions and two teams' zones, against an outside model of both walks.
#include "sy_cai_terraindata.h"

#include "kc_image.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  // Two grids cover the same square world: N fine cells a side carry passability and terrain ids,
  // D deployment cells a side carry the zone images. Both are stored row by row, so a cell sits at
  // row x side + column.
  const int N = SY_CAI_TerrainData::FINE_RESOLUTION;
  const int D = 256;
  const float WORLD = 1536.0f;
  // One deployment cell is 6 x 6 world units.
  const float DEPLOY_CELL = WORLD / (float)D;
  // A cell belongs to a zone when its value differs from this one; Fill writes 1, and 0 would
  // count as a zone cell too.
  const uint8_t EMPTY = 5;

  // Zone images, claims and random numbers as a test sets them.
  class TestSpawnServices : public SY_CAI_SpawnServices
  {
  public:
    TestSpawnServices() : myZones{std::vector<uint8_t>(D * D, EMPTY), std::vector<uint8_t>(D * D, EMPTY)} {}
    const uint8_t* GetTeamZoneMap(int aTeam) override
    {
      return aTeam >= 0 && aTeam < 2 ? myZones[aTeam].data() : nullptr;
    }
    uint8_t GetEmptyZoneValue() const override { return EMPTY; }
    bool IsInDeploymentZone(const KC_Vector3f& aPosition, int aTeam) override
    {
      // Every asked position is kept in call order, so a test can look up single checks and read
      // the last one with back().
      myZoneChecks.push_back(aPosition);
      // World units divided by 6 and cut to an integer give the cell: x = 597 is 99.5 and so
      // column 99. The zone lookup below does not check aTeam, which has to be 0 or 1.
      const int c = (int)(aPosition.x / DEPLOY_CELL);
      const int r = (int)(aPosition.z / DEPLOY_CELL);
      return c >= 0 && c < D && r >= 0 && r < D && myZones[aTeam][r * D + c] != EMPTY;
    }
    bool IsPointClaimed(const KC_Vector2f& aPoint, int aTeam) override
    {
      // This flag claims every point for every team, before the claim list is looked at.
      if (myAllClaimedFlag)
        return true;
      for (const KC_Vector2f& c : myClaims)
      {
        // All listed claims belong to the one team in myClaimTeam. The distance rule is the
        // terrain class's own, so a claim here reaches exactly as far as IsWithinClaimDistance
        // says.
        if (aTeam == myClaimTeam && SY_CAI_TerrainData::IsWithinClaimDistance(c, aPoint))
          return true;
      }
      return false;
    }
    void CollectDeploymentTerrainIds(int aSlot) override { myCollected.push_back(aSlot); }
    // A fixed number makes the random pick repeatable; the default 0 picks index 0.
    float GetRandom() override { return myRandom; }

    // Both corners are included: (99, 99) to (101, 101) marks nine cells. Nothing is clipped, so
    // columns and rows must stay within 0 to 255.
    void Fill(int aTeam, int aC0, int aR0, int aC1, int aR1)
    {
      for (int r = aR0; r <= aR1; ++r)
        for (int c = aC0; c <= aC1; ++c)
          myZones[aTeam][r * D + c] = 1;
    }

    std::vector<uint8_t> myZones[2];
    std::vector<KC_Vector2f> myClaims;
    int myClaimTeam = 0;
    bool myAllClaimedFlag = false;
    std::vector<int> myCollected;
    std::vector<KC_Vector3f> myZoneChecks;
    float myRandom = 0.0f;
  };

  // Land passable everywhere but a wall of fine columns 250-262 and a
  // scatter of blocked cells: two regions, left (1) and right (2).
  struct SpawnFixture
  {
    explicit SpawnFixture(bool aWallFlag = true)
    {
      myPass.assign(N * N, 1);
      // The fixed seed gives the same scatter on every run. The unsigned product wraps at 32 bits,
      // which is well defined, and about one cell in eleven ends up blocked.
      uint32_t locSeed = 12345;
      for (int i = 0; i < N * N; ++i)
      {
        locSeed = locSeed * 1103515245u + 12345u;
        if ((locSeed >> 16) % 11 == 0)
          myPass[i] = 0;
      }
      // The wall runs through all rows, so no path leads round it. In deployment columns it covers
      // 125 to 131: 125 x 513 / 256 is 250 and 131 x 513 / 256 is 262.
      if (aWallFlag)
        for (int z = 0; z < N; ++z)
          for (int x = 250; x <= 262; ++x)
            myPass[z * N + x] = 0;
      // Regions of the scattered cells are small islands of their own; the
      // terrain ids number all of them.
      std::vector<uint8_t> locWork(myPass);
      myIds.assign(N * N, 0);
      // The fill works on a copy, so myPass stays the passability that the grids below and the
      // outside model are given.
      SY_CAI_TerrainData::FillTerrainIds(locWork.data(), myIds.data(), 0);
      const uint8_t* locGrids[4] = {myPass.data(), nullptr, nullptr, myPass.data()};
      const uint16_t* locIds[4] = {myIds.data(), nullptr, nullptr, nullptr};
      // EXPECT and not ASSERT: a fatal gtest assertion returns from its function, which a
      // constructor does not allow. Empty slots of the four grids are passed as null.
      EXPECT_TRUE(myTerrain.SetFineGrids(locGrids, locIds, WORLD, WORLD));
      // These bounds count fine cells. The outside model is given the same four numbers, so a
      // change here has to be made there as well.
      myTerrain.SetPlayAreaCells(5, 5, 508, 508);
      myTerrain.SetSpawnServices(&myServices);
      // The check is off by default, so searches run without it unless a test turns it on.
      myTerrain.SetCheckDeploymentZonesFlag(false);
    }
    // Gives the terrain id at the fine cell a deployment cell maps to, with integer division:
    // column 40 reads fine column 80, left of the wall, and column 200 reads 400, right of it.
    uint16_t IdAtDeployCell(int c, int r) const { return myIds[((r * 513) / 256) * N + (c * 513) / 256]; }

    std::vector<uint8_t> myPass;
    std::vector<uint16_t> myIds;
    // Declared before myTerrain and so destroyed after it: the terrain holds a pointer to these
    // services.
    TestSpawnServices myServices;
    SY_CAI_TerrainData myTerrain;
  };

  KC_Vector2f Centre(int c, int r)
  {
    // Cell (100, 100) gives (603, 603). The y of the result holds the world's z.
    return KC_Vector2f((float)c * DEPLOY_CELL + DEPLOY_CELL * 0.5f, (float)r * DEPLOY_CELL + DEPLOY_CELL * 0.5f);
  }

  std::string ModelScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    // The model script is looked for in this source file's own directory, so the test does not
    // depend on the working directory.
    return locHere.substr(0, locHere.find_last_of('/')) + "/spawn_model.py";
  }

  // Writes "column,row,distance" per candidate, parted by single spaces and in list order; an
  // empty list gives an empty string. The outside model's lines are compared with this text as a
  // whole, so the format must match the script's.
  std::string Describe(const CAI_GrowingArray<SY_CAI_SpawnCandidate>& someCandidates)
  {
    std::string s;
    for (const SY_CAI_SpawnCandidate& c : someCandidates)
      s += (s.empty() ? "" : " ") + std::to_string(c.myColumn) + "," + std::to_string(c.myRow) + "," +
           std::to_string(c.myDistance);
    return s;
  }
}

TEST(SY_CAI_Spawn, RingOneGivesAtMostFourCandidatesAndNeverTheStartCell)
{
  SpawnFixture f(false);
  // Only the 3 x 3 cells around (100, 100) are zone cells, all passable.
  for (int r = 99; r <= 101; ++r)
    for (int c = 99; c <= 101; ++c)
      f.myPass[((r * 513) / 256) * N + (c * 513) / 256] = 1;
  // One id for the whole map takes the region test out of play: only zone cells and passability
  // decide here. The passability was reset above because the scatter may have blocked some of the
  // nine cells.
  std::vector<uint16_t> locOne(N * N, 1);
  const uint8_t* locGrids[4] = {f.myPass.data(), nullptr, nullptr, nullptr};
  const uint16_t* locIds[4] = {locOne.data(), nullptr, nullptr, nullptr};
  ASSERT_TRUE(f.myTerrain.SetFineGrids(locGrids, locIds, WORLD, WORLD));
  f.myServices.Fill(0, 99, 99, 101, 101);
  KC_Vector2f locOut;
  const KC_Vector2f locStart = Centre(100, 100);
  // The fifth argument is the team and the last one the slot whose deployment ids are collected.
  // Slot -1 collects none, which the check at the end confirms.
  ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(locStart.x, locStart.y, locOut, 0, 0, false, -1));
  // One per line: rows 99 and 101 from column 99, columns 99 and 101 on row
  // 100; sorted by distance, the walk's order kept among equals.
  EXPECT_EQ(Describe(f.myTerrain.GetSpawnCandidates()), "99,100,1 101,100,1 99,99,2 99,101,2");
  EXPECT_FLOAT_EQ(locOut.x, 99 * 6 + 3);
  EXPECT_FLOAT_EQ(locOut.y, 100 * 6 + 3);
  EXPECT_TRUE(f.myServices.myCollected.empty());
}

TEST(SY_CAI_Spawn, AStartRegionWithoutZoneCellsSucceedsOnTheSecondPass)
{
  SpawnFixture f;
  // Team 1's zones lie right of the wall only; the start is left of it.
  f.myServices.Fill(1, 180, 180, 240, 240);
  const KC_Vector2f locStart = Centre(40, 40);
  // Without two different regions the first pass would already find the zone and the second would
  // not be tested.
  ASSERT_NE(f.IdAtDeployCell(40, 40), f.IdAtDeployCell(200, 200));
  KC_Vector2f locOut;
  ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(locStart.x, locStart.y, locOut, 0, 1, false, 3));
  // The slot's deployment ids are collected once: the second pass has none.
  ASSERT_EQ(f.myServices.myCollected.size(), 1u);
  EXPECT_EQ(f.myServices.myCollected[0], 3);
  // The output is a cell centre, (c x 6 + 3), so dividing by 6 gives c + 0.5 and the cast gives
  // back c.
  const int c = (int)(locOut.x / DEPLOY_CELL);
  const int r = (int)(locOut.y / DEPLOY_CELL);
  EXPECT_GE(c, 180);
  EXPECT_GE(r, 180);
  EXPECT_FLOAT_EQ(locOut.x, (float)c * 6 + 3);
  // The nearest candidate by ring distance.
  const SY_CAI_SpawnCandidate& locFirst = f.myTerrain.GetSpawnCandidates()[0];
  EXPECT_EQ(locFirst.myColumn, c);
  EXPECT_EQ(locFirst.myRow, r);
  for (const SY_CAI_SpawnCandidate& s : f.myTerrain.GetSpawnCandidates())
    EXPECT_GE(s.myDistance, locFirst.myDistance);
}

TEST(SY_CAI_Spawn, AClaimAtManhattanSixtyLeavesTheCandidateFree)
{
  // The distance is |dx| + |dz| and must be below 60: 30 + 30 is just out of reach, 29.9 + 30 is
  // within it. A straight-line distance would be about 42 for the first pair and would fail this
  // check.
  EXPECT_FALSE(SY_CAI_TerrainData::IsWithinClaimDistance(KC_Vector2f(100, 100), KC_Vector2f(130, 130)));
  EXPECT_TRUE(SY_CAI_TerrainData::IsWithinClaimDistance(KC_Vector2f(100, 100), KC_Vector2f(129.9f, 130)));
  EXPECT_TRUE(SY_CAI_TerrainData::IsWithinClaimDistance(KC_Vector2f(100, 100), KC_Vector2f(41, 100)));

  SpawnFixture f(false);
  std::vector<uint16_t> locOne(N * N, 1);
  std::vector<uint8_t> locAll(N * N, 1);
  const uint8_t* locGrids[4] = {locAll.data(), nullptr, nullptr, nullptr};
  const uint16_t* locIds[4] = {locOne.data(), nullptr, nullptr, nullptr};
  ASSERT_TRUE(f.myTerrain.SetFineGrids(locGrids, locIds, WORLD, WORLD));
  f.myServices.Fill(0, 90, 90, 110, 110);
  const KC_Vector2f locStart = Centre(100, 100);
  // With nothing claimed this is the first candidate in distance order, as in the ring-one test.
  const KC_Vector2f locFirst = Centre(99, 100);
  struct Case
  {
    float myDx;
    // True when the search still takes the first candidate, false when the claim makes it move on.
    bool myTakenFlag;
  };
  for (const Case& c : {Case{60.0f, true}, Case{59.9f, false}})
  {
    // The claim lies to the left of the candidate at x = 597: 60 away at 537, which leaves it
    // free, or 59.9 away, which occupies it.
    f.myServices.myClaims = {KC_Vector2f(locFirst.x - c.myDx, locFirst.y)};
    // A claim of the other team never occupies.
    f.myServices.myClaimTeam = 1;
    KC_Vector2f locOut;
    ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(locStart.x, locStart.y, locOut, 0, 0, false, -1));
    EXPECT_FLOAT_EQ(locOut.x, locFirst.x);
    // The same claim now belongs to the searching team, so only the distance decides the outcome.
    f.myServices.myClaimTeam = 0;
    ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(locStart.x, locStart.y, locOut, 0, 0, false, -1));
    EXPECT_EQ(locOut.x == locFirst.x && locOut.y == locFirst.y, c.myTakenFlag) << c.myDx;
    if (!c.myTakenFlag)
    {
      // The next one in distance order: (101, 100), 12 further right and so
      // out of the claim's reach.
      EXPECT_FLOAT_EQ(locOut.x, Centre(101, 100).x);
      EXPECT_FLOAT_EQ(locOut.y, locFirst.y);
    }
  }
}

TEST(SY_CAI_Spawn, WithEveryCandidateClaimedTheRingSearchStillGivesOne)
{
  SpawnFixture f;
  f.myServices.Fill(0, 10, 10, 60, 70);
  // With no free candidate left, the search falls back to a random one from its list.
  f.myServices.myAllClaimedFlag = true;
  f.myServices.myRandom = 0.5f;
  KC_Vector2f locOut;
  const KC_Vector2f locStart = Centre(30, 30);
  ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(locStart.x, locStart.y, locOut, 0, 0, false, -1));
  const auto& locCandidates = f.myTerrain.GetSpawnCandidates();
  // The list stops at 100 although the zone has 51 x 61 cells. The count has to hold before
  // indices 50 and 99 are read; a random number of 0.5 gives 100 x 0.5 = 50.
  ASSERT_EQ(locCandidates.Count(), 100);
  const KC_Vector2f locExpected = Centre(locCandidates[50].myColumn, locCandidates[50].myRow);
  EXPECT_FLOAT_EQ(locOut.x, locExpected.x);
  EXPECT_FLOAT_EQ(locOut.y, locExpected.y);
  // Close to 1 still picks the last one.
  f.myServices.myRandom = 0.99999994f;
  ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(locStart.x, locStart.y, locOut, 0, 0, false, -1));
  EXPECT_FLOAT_EQ(locOut.x, Centre(locCandidates[99].myColumn, locCandidates[99].myRow).x);
}

TEST(SY_CAI_Spawn, AMapWithoutSpawnCellsReportsAndGivesTheStartPoint)
{
  SpawnFixture f;
  ZavDebugCapture locCapture;
  // A value no search would give, so the checks below show that a failing call still writes the
  // start point.
  KC_Vector2f locOut(-7, -7);
  EXPECT_FALSE(f.myTerrain.GetValidSpawnPosition(321.0f, 654.0f, locOut, 0, 0, false, -1));
  EXPECT_EQ(locCapture.CountErrors("REZUVID: (SINGLEPLAYER TEAM) You need to define valid spawnareas"), 1);
  EXPECT_FLOAT_EQ(locOut.x, 321.0f);
  EXPECT_FLOAT_EQ(locOut.y, 654.0f);
  // The sweep falls back to a ring search from (750, 750) for slot 1.
  locOut = KC_Vector2f(-7, -7);
  EXPECT_FALSE(f.myTerrain.GetValidSpawnPositionDirectional(locOut, 0, 0, 0, 4));
  EXPECT_FLOAT_EQ(locOut.x, 750.0f);
  // The ring search above used slot -1 and added nothing. Both entries come from the sweep: its
  // own slot 4 first, then slot 1 from the fallback.
  ASSERT_EQ(f.myServices.myCollected.size(), 2u);
  EXPECT_EQ(f.myServices.myCollected[0], 4);
  EXPECT_EQ(f.myServices.myCollected[1], 1);
  // A direction from a script that is none of the four is refused.
  EXPECT_FALSE(f.myTerrain.GetValidSpawnPositionDirectional(locOut, 0, 0, 7, -1));
  EXPECT_EQ(locCapture.CountErrors("direction 7"), 1);
}

TEST(SY_CAI_Spawn, TheSweepsStartAtTheirEdges)
{
  SpawnFixture f(false);
  std::vector<uint8_t> locAll(N * N, 1);
  std::vector<uint16_t> locOne(N * N, 1);
  const uint8_t* locGrids[4] = {locAll.data(), nullptr, nullptr, nullptr};
  const uint16_t* locIds[4] = {locOne.data(), nullptr, nullptr, nullptr};
  ASSERT_TRUE(f.myTerrain.SetFineGrids(locGrids, locIds, WORLD, WORLD));
  // The fixture's bounds would shut out the edges: deployment row 0 maps to fine row 0, below 5,
  // and row 255 to fine row 510, beyond 508.
  f.myTerrain.SetPlayAreaCells(0, 0, N, N);
  f.myServices.Fill(0, 0, 0, 255, 255);
  struct Case
  {
    int myDirection;
    // The first two candidates in the format of Describe. The distance is 0 in each, as these
    // sweeps have no start point to measure from.
    const char* myFirst;
  };
  // 100 candidates: 52 a line (positions 0, 5, ..., 255) fill two lines.
  const Case locCases[] = {{0, "0,1,0 5,1,0"}, {1, "1,0,0 1,5,0"}, {2, "0,255,0 5,255,0"}, {3, "255,0,0 255,5,0"}};
  for (const Case& c : locCases)
  {
    KC_Vector2f locOut;
    ASSERT_TRUE(f.myTerrain.GetValidSpawnPositionDirectional(locOut, 0, 0, c.myDirection, -1));
    const auto& locCandidates = f.myTerrain.GetSpawnCandidates();
    ASSERT_EQ(locCandidates.Count(), 100);
    EXPECT_EQ(Describe(locCandidates).substr(0, std::string(c.myFirst).size()), c.myFirst);
    for (const SY_CAI_SpawnCandidate& s : locCandidates)
    {
      if (c.myDirection == 0)
      {
        EXPECT_NE(s.myRow, 0);
      }
      if (c.myDirection == 1)
      {
        EXPECT_NE(s.myColumn, 0);
      }
    }
    // The first random pick: index 0.
    EXPECT_FLOAT_EQ(locOut.x, Centre(locCandidates[0].myColumn, locCandidates[0].myRow).x);
  }
}

TEST(SY_CAI_Spawn, TheDeploymentCheckLogsButKeepsTheCell)
{
  SpawnFixture f;
  f.myServices.Fill(0, 10, 10, 60, 70);
  f.myTerrain.SetCheckDeploymentZonesFlag(true);
  // The test services answer from the zone image: every taken cell is
  // inside here, none is logged.
  ZavDebugCapture locCapture;
  KC_Vector2f locOut;
  ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(Centre(30, 30).x, Centre(30, 30).y, locOut, 0, 0, false, -1));
  EXPECT_EQ(locCapture.CountDebug("Invalid spawn position"), 0);
  // The ring search checks (c x 6 + 3, 20, r x 6 + 3) per taken cell, then
  // the output point.
  ASSERT_GE(f.myServices.myZoneChecks.size(), 101u);
  const SY_CAI_SpawnCandidate& s = f.myTerrain.GetSpawnCandidates()[0];
  bool locSeen = false;
  for (const KC_Vector3f& p : f.myServices.myZoneChecks)
    locSeen = locSeen || (p.x == (float)s.myColumn * 6 + 3 && p.z == (float)s.myRow * 6 + 3 && p.y == 20.0f);
  EXPECT_TRUE(locSeen);
  EXPECT_FLOAT_EQ(f.myServices.myZoneChecks.back().x, locOut.x);
  // Team 1 has no zones here: its check fails for every point of team 0's
  // zones, logged, and the cells are still taken.
  f.myServices.myZones[1] = f.myServices.myZones[0];
  // Team 0 is left with a single zone cell, while team 1 now holds the large zone.
  f.myServices.myZones[0].assign(D * D, EMPTY);
  f.myServices.myZones[0][0] = 1;
  f.myServices.myZoneChecks.clear();
  class WrongTeam : public TestSpawnServices
  {
  public:
    bool IsInDeploymentZone(const KC_Vector3f&, int) override { return false; }
  } locWrong;
  // The zone image still offers candidates to team 1; only the position check refuses them. That
  // separates finding a cell from checking it.
  locWrong.myZones[1] = f.myServices.myZones[1];
  f.myTerrain.SetSpawnServices(&locWrong);
  ASSERT_TRUE(f.myTerrain.GetValidSpawnPosition(Centre(30, 30).x, Centre(30, 30).y, locOut, 0, 1, false, -1));
  // 100 taken cells and the output point give one message each. A search that dropped refused
  // cells would not return a position.
  EXPECT_EQ(locCapture.CountDebug("Invalid spawn position for team: 1, at pos: "), 101);
}

TEST(SY_CAI_Spawn, BothWalksMatchTheOutsideModelForFiftyStarts)
{
  SpawnFixture f;
  // Two zones lie left of the wall and one right of it, so the region rule matters for many
  // starts.
  f.myServices.Fill(0, 10, 10, 60, 70);
  f.myServices.Fill(0, 150, 100, 200, 140);
  f.myServices.Fill(0, 3, 200, 30, 252);
  ZavTempDir locDir;
  {
    std::ofstream out(locDir.File("grids.bin"), std::ios::binary);
    // The script reads this file by position: the zone image, one byte for the empty value, four
    // 32-bit bounds, passability bytes, then 16-bit terrain ids. The block closes the stream, so
    // the data is on disk before the script runs.
    out.write((const char*)f.myServices.myZones[0].data(), D * D);
    out.put((char)EMPTY);
    const int32_t locBounds[4] = {5, 5, 508, 508};
    out.write((const char*)locBounds, sizeof(locBounds));
    out.write((const char*)f.myPass.data(), N * N);
    out.write((const char*)f.myIds.data(), N * N * 2);
  }
  std::vector<std::string> locMine;
  std::ostringstream locQueries;
  uint32_t locSeed = 99;
  for (int i = 0; i < 50; ++i)
  {
    locSeed = locSeed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, so the cell is taken from bits 8 to
    // 15.
    const int c = (int)((locSeed >> 8) % 256);
    locSeed = locSeed * 1664525u + 1013904223u;
    const int r = (int)((locSeed >> 8) % 256);
    // Every third query, 17 of the 50, sets the flag argument, so the ring search is compared with
    // it on and off.
    const bool locAny = i % 3 == 0;
    // The odd fractions keep the start well inside its cell, so float rounding cannot put the
    // search and the model in different cells.
    const float x = ((float)c + 0.37f) * DEPLOY_CELL;
    const float z = ((float)r + 0.61f) * DEPLOY_CELL;
    char locLine[128];
    // Nine significant digits are enough to read back the exact same float.
    std::snprintf(locLine, sizeof(locLine), "ring %.9g %.9g %d 0\n", x, z, locAny ? 1 : 0);
    locQueries << locLine;
    KC_Vector2f locOut;
    ZavDebugCapture locCapture;
    // The result is not checked: a start without candidates gives an empty string, and the model
    // has to answer with an empty line.
    f.myTerrain.GetValidSpawnPosition(x, z, locOut, 0, 0, locAny, -1);
    locMine.push_back(Describe(f.myTerrain.GetSpawnCandidates()));
  }
  for (int d = 0; d < 4; ++d)
  {
    locQueries << "sweep " << d << "\n";
    KC_Vector2f locOut;
    f.myTerrain.GetValidSpawnPositionDirectional(locOut, 0, 0, d, -1);
    locMine.push_back(Describe(f.myTerrain.GetSpawnCandidates()));
  }
  {
    std::ofstream out(locDir.File("queries.txt"));
    out << locQueries.str();
  }
  int locStatus = -1;
  // The quotes keep paths with spaces whole, and 2>&1 adds the script's error output to the text
  // shown when the status is not 0.
  const std::string locOutput = ZavRunCommand("/usr/bin/python3 '" + ModelScript() + "' '" + locDir.File("grids.bin") +
                                                "' '" + locDir.File("queries.txt") + "' '" + locDir.File("out.txt") +
                                                "' 2>&1",
                                              &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  std::ifstream in(locDir.File("out.txt"));
  int locNonEmpty = 0;
  for (size_t i = 0; i < locMine.size(); ++i)
  {
    std::string locModel;
    // The model answers one line per query in the order asked, 50 rings and then 4 sweeps. A file
    // that ends early stops the test here instead of comparing stale text.
    ASSERT_TRUE((bool)std::getline(in, locModel)) << i;
    EXPECT_EQ(locMine[i], locModel) << "query " << i;
    locNonEmpty += !locModel.empty();
  }
  // Most starts find candidates; the walks are not trivially empty.
  EXPECT_GE(locNonEmpty, 50);
}

TEST(SY_CAI_Spawn, TheMatchServicesReadTheDeploymentZoneManager)
{
  // Team 1's zone covers cells 40-59 x 30-49 of a 256 x 256 zone image.
  KC_Image* locImage = KC_Image::CreateImage(32, 256, 256);
  locImage->Fill(0);
  for (int z = 30; z < 50; ++z)
    for (int x = 40; x < 60; ++x)
      std::memset(locImage->GetPixel((unsigned)x, (unsigned)z), 200, 4);
  ZAVO_DeploymentZoneManager* m = ZAVO_DeploymentZoneManager::GetInstance();
  const int locZone = m->AddZone(ZAVO_DeploymentZone::CreateFromImage("zone1.tga", locImage));
  ASSERT_GE(locZone, 0);
  m->AddZoneToTeam(locZone, 1);
  SY_CAI_MatchSpawnServices s;
  EXPECT_EQ(s.GetEmptyZoneValue(), (uint8_t)ZAVO_DeploymentZoneManager::OUTSIDE_VALUE);
  ASSERT_NE(s.GetTeamZoneMap(1), nullptr);
  // Row 40, column 50 lies in the zone, but row 50, column 40 does not, as the rows end at 49.
  // Swapped axes would therefore be noticed.
  EXPECT_NE(s.GetTeamZoneMap(1)[40 * D + 50], s.GetEmptyZoneValue());
  EXPECT_EQ(s.GetTeamZoneMap(0)[40 * D + 50], s.GetEmptyZoneValue());
  // Team 2 is no team of the manager: no image, and nothing asserts.
  EXPECT_EQ(s.GetTeamZoneMap(2), nullptr);
  // Without a container nothing is claimed.
  EXPECT_FALSE(s.IsPointClaimed(KC_Vector2f(1, 1), 1));

  // No services are set on this object, so the search has to reach the manager's zones through
  // what a fresh terrain object uses by itself.
  SY_CAI_TerrainData t;
  std::vector<uint8_t> locAll(N * N, 1);
  std::vector<uint16_t> locOne(N * N, 1);
  const uint8_t* locGrids[4] = {locAll.data(), nullptr, nullptr, nullptr};
  const uint16_t* locIds[4] = {locOne.data(), nullptr, nullptr, nullptr};
  ASSERT_TRUE(t.SetFineGrids(locGrids, locIds, WORLD, WORLD));
  t.SetPlayAreaCells(0, 0, N, N);
  t.SetCheckDeploymentZonesFlag(false);
  KC_Vector2f locOut;
  // The start is in cell (1, 1), outside the zone, so the search has to walk outwards to reach it.
  ASSERT_TRUE(t.GetValidSpawnPosition(10, 10, locOut, 0, 1, false, -1));
  const int c = (int)(locOut.x / DEPLOY_CELL);
  const int r = (int)(locOut.y / DEPLOY_CELL);
  EXPECT_TRUE(c >= 40 && c < 60 && r >= 30 && r < 50) << c << " " << r;
  // The manager is a shared instance; without this the zone would still be there for tests that
  // run later in the same process.
  ZAVO_DeploymentZoneManager::Destroy();
}
