#include "sy_cai_platoontargetareamap.h"

#include "km_angleutils.h"
#include "sy_cai_groupsource.h"
#include "syco_map.h"

#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int locSide = 513;

class ExtentMap : public SYCO_Map
{
public:
  ExtentMap(float anX, float aZ)
  {
    myWorldSize = SizeF{anX, aZ};
    ourInstance = this;
  }
};

// The AI data as the wrapper sees it: a map and a list of group positions.
class Groups : public SY_CAI_GroupSource
{
public:
  explicit Groups(const SY_CAI_PlatoonTargetAreaMap* aMap) : myMap(aMap) {}
  const SY_CAI_PlatoonTargetAreaMap* GetTargetAreaMap() const override { return myMap; }
  int GetNumGroups() const override { return (int)myPositions.size(); }
  KC_Vector3f GetGroupPosition(int anIndex) const override { return myPositions[anIndex]; }

  const SY_CAI_PlatoonTargetAreaMap* myMap;
  std::vector<KC_Vector3f> myPositions;
};

std::vector<int32_t> EmptyBuildingMap() { return std::vector<int32_t>(locSide * locSide, -1); }

void PutBuilding(std::vector<int32_t>& aMap, int anX0, int aZ0, int anX1, int aZ1, int32_t anId)
{
  for (int z = aZ0; z <= aZ1; ++z)
    for (int x = anX0; x <= anX1; ++x)
      aMap[z * locSide + x] = anId;
}

std::string ToolScript()
{
  const std::string locHere = ZAV_SOURCE_FILE;
  return locHere.substr(0, locHere.find_last_of('/')) + "/analysis_tool.py";
}

// A point at aDistance from aCentre whose vector to the centre has anAngle.
KC_Vector2f FromAngle(const KC_Vector3f& aCentre, float anAngle, float aDistance)
{
  return KC_Vector2f(aCentre.x - aDistance * std::cos(anAngle), aCentre.z - aDistance * std::sin(anAngle));
}
}  // namespace

TEST(SY_CAI_PlatoonTargetAreaMap, FreeRunsEqualTheNumpyModel)
{
  // Buildings in the middle, on the edges, single cells and a diagonal.
  std::vector<int32_t> locBuildings = EmptyBuildingMap();
  PutBuilding(locBuildings, 250, 240, 262, 260, 4);
  PutBuilding(locBuildings, 0, 100, 3, 104, 5);
  PutBuilding(locBuildings, 512, 0, 512, 512, 6);
  PutBuilding(locBuildings, 40, 500, 40, 500, 7);
  for (int i = 0; i < 60; ++i)
    PutBuilding(locBuildings, 300 + i, 100 + i, 300 + i, 100 + i, 8);
  std::unique_ptr<SY_CAI_PlatoonTargetAreaMap> locMap(SY_CAI_PlatoonTargetAreaMap::Create(locBuildings.data()));
  ASSERT_NE(locMap, nullptr);

  ZavTempDir locDir;
  {
    std::ofstream locOut(locDir.File("bmap.bin"), std::ios::binary);
    locOut.write(reinterpret_cast<const char*>(locBuildings.data()), locBuildings.size() * 4);
  }
  const std::string locCommand = "/usr/bin/python3 '" + ToolScript() + "' freeruns '" + locDir.File("bmap.bin") +
                                 "' '" + locDir.File("tiles.bin") + "'";
  ASSERT_EQ(std::system(locCommand.c_str()), 0);
  std::ifstream locIn(locDir.File("tiles.bin"), std::ios::binary);
  const std::vector<char> locModel((std::istreambuf_iterator<char>(locIn)), std::istreambuf_iterator<char>());
  ASSERT_EQ(locModel.size(), (size_t)SY_CAI_PlatoonTargetAreaMap::NUM_TILES * 16);
  int locDiffering = 0;
  for (size_t i = 0; i < locModel.size(); ++i)
    locDiffering += (uint8_t)locModel[i] != locMap->GetAllTiles()[i];
  EXPECT_EQ(locDiffering, 0);
}

TEST(SY_CAI_PlatoonTargetAreaMap, RunsCountStepsAndStopAtTheEdge)
{
  std::vector<int32_t> locBuildings = EmptyBuildingMap();
  // Tile (100, 100) starts at cell (199, 199); a building 2 x 5 cells west
  // and 5 south of it stops direction 1 (-2, -1) after 4 steps.
  PutBuilding(locBuildings, 189, 194, 189, 194, 3);
  std::unique_ptr<SY_CAI_PlatoonTargetAreaMap> locMap(SY_CAI_PlatoonTargetAreaMap::Create(locBuildings.data()));
  ASSERT_NE(locMap, nullptr);
  struct Case
  {
    int myTileX, myTileZ, myDirection, myLength;
  } locCases[] = {
    {128, 128, 0, 127},  // open ground
    {128, 128, 11, 127},
    {100, 100, 1, 4},    // steps, not cells
    {100, 100, 0, 127},
    {0, 0, 0, 0},        // the first step leaves the grid
    {0, 0, 4, 0},
    {0, 0, 8, 127},
    {256, 256, 12, 1},   // the last tile starts on cell 511: one step fits
    {256, 256, 8, 1},
    {256, 0, 7, 0},      // (2, -1) leaves through row -1 at once
  };
  for (const Case& c : locCases)
    EXPECT_EQ(locMap->GetTileData(c.myTileX, c.myTileZ)[c.myDirection], c.myLength)
      << c.myTileX << " " << c.myTileZ << " d " << c.myDirection;
  EXPECT_EQ(SY_CAI_PlatoonTargetAreaMap::NextDirection(15), 0);
  EXPECT_EQ(SY_CAI_PlatoonTargetAreaMap::PreviousDirection(0), 15);
  std::unique_ptr<SY_CAI_PlatoonTargetAreaMap> locEmpty(SY_CAI_PlatoonTargetAreaMap::CreateEmpty());
  ASSERT_NE(locEmpty, nullptr);
  EXPECT_EQ(locEmpty->GetTileData(3, 3)[0], 0);
}

TEST(SY_CAI_PlatoonTargetAreaMap, AnglesFallIntoTheirSectors)
{
  const float PI = KM_AngleUtils::PIf;
  struct Case
  {
    float myAngle;
    int myDirection;
  } locCases[] = {
    {0.0f, 0},
    {std::nextafter(PI / 16.0f, 0.0f), 0},  // just below pi/16
    {PI / 16.0f, 1},                        // the first bound is pi/16
    {std::nextafter(PI / 4.0f, 0.0f), 1},
    {PI / 4.0f, 2},
    {PI / 2.0f, 4},
    {PI, 8},
    {15.0f * PI / 8.0f, 15},
    {-0.01f, 15},                           // negative angles turn once
    {2.0f * PI, 0},
  };
  for (const Case& c : locCases)
    EXPECT_EQ(SY_CAI_PlatoonTargetAreaMap::AngleToDirection(c.myAngle), c.myDirection) << c.myAngle;
  // From a point west of the centre towards it the angle is 0: the point
  // lies in direction 0 (-1, 0) of the centre.
  EXPECT_EQ(SY_CAI_PlatoonTargetAreaMap::AngleToDirection(KC_Vector3f(90, 0, 100), KC_Vector3f(100, 0, 100)), 0);
  EXPECT_EQ(SY_CAI_PlatoonTargetAreaMap::AngleToDirection(KC_Vector3f(100, 0, 90), KC_Vector3f(100, 0, 100)), 4);
}

namespace
{
// A wrapper round the centre of a 1536-unit map (tile 128, 128) with a
// building just east of tile (130, 128): its directions 5 to 11 run 0.
class WrapperTest : public ::testing::Test
{
protected:
  WrapperTest() : myExtent(1536.0f, 1536.0f), myBuildings(EmptyBuildingMap())
  {
    PutBuilding(myBuildings, 260, 250, 262, 260, 9);
    myMap.reset(SY_CAI_PlatoonTargetAreaMap::Create(myBuildings.data()));
    myGroups.reset(new Groups(myMap.get()));
    myWrapper.reset(SY_CAI_PlatoonTargetAreaMapWrapper::Create(myPlatoon, myGroups.get()));
  }
  // The fine cell inside tile (130, 128).
  uint8_t ValueNextToTheBuilding() const { return myWrapper->GetValue(256 * locSide + 260); }

  ExtentMap myExtent;
  std::vector<int32_t> myBuildings;
  std::unique_ptr<SY_CAI_PlatoonTargetAreaMap> myMap;
  std::unique_ptr<Groups> myGroups;
  SY_CAI_Platoon* myPlatoon = reinterpret_cast<SY_CAI_Platoon*>(&myExtent);
  std::unique_ptr<SY_CAI_PlatoonTargetAreaMapWrapper> myWrapper;
  const KC_Vector3f myCentre{768.0f, 0.0f, 768.0f};
};
}  // namespace

TEST_F(WrapperTest, ThreatsAndBlocksWeighTheTilesRoundTheTarget)
{
  ASSERT_NE(myWrapper, nullptr);
  {
    ZavAssertCatcher locCatcher;
    EXPECT_EQ(ValueNextToTheBuilding(), 1);  // no map yet
    EXPECT_EQ(locCatcher.Expressions(), std::vector<std::string>({"0"}));
  }
  const float PI = KM_AngleUtils::PIf;
  struct Case
  {
    const char* myName;
    std::vector<float> myBlockAngles;
    std::vector<float> myGroupDistances;  // groups due east of the centre
    uint8_t myValue;
  } locCases[] = {
    {"all free: seven directions run 0", {}, {}, 7},
    {"a group east threatens 7, 8, 9", {}, {100.0f}, 3 * 15 + 4},
    {"a group at 300 is ignored", {}, {300.0f}, 7},
    {"a group just inside 300", {}, {299.5f}, 49},
    {"blocked east with run 0 gives 1", {PI}, {}, 1},
    {"a block east outweighs a group there", {PI}, {100.0f}, 1},
    {"blocks beside east leave 8 beside-blocked", {7.5f * PI / 8.0f, 9.5f * PI / 8.0f}, {100.0f}, 1},
  };
  for (const Case& c : locCases)
  {
    std::vector<KC_Vector2f> locBlocks;
    for (float a : c.myBlockAngles)
      locBlocks.push_back(FromAngle(myCentre, a, 50.0f));
    myGroups->myPositions.clear();
    for (float d : c.myGroupDistances)
      myGroups->myPositions.push_back(KC_Vector3f(myCentre.x + d, 0.0f, myCentre.z));
    myWrapper->Update(0.25f, locBlocks.data(), (int)locBlocks.size(), myCentre);
    EXPECT_TRUE(myWrapper->IsValid());
    EXPECT_EQ(ValueNextToTheBuilding(), c.myValue) << c.myName;
  }
  // The last case: 7 and 9 blocked, 6, 8 and 10 beside them.
  const int locExpected[16] = {2, 2, 2, 2, 2, 2, 1, 0, 1, 0, 1, 2, 2, 2, 2, 2};
  for (int d = 0; d < 16; ++d)
    EXPECT_EQ(myWrapper->GetDirectionState(d), locExpected[d]) << d;
  EXPECT_EQ(myWrapper->GetValueKept(), 0.25f);
}

TEST_F(WrapperTest, TheNearestGroupAndTheWindow)
{
  myGroups->myPositions = {KC_Vector3f(968.0f, 0, 768.0f), KC_Vector3f(868.0f, 0, 768.0f)};
  myWrapper->Update(0.0f, nullptr, 0, myCentre);
  // The nearer group's tile: 257 x 868 / 1536 and 257 x 768 / 1536.
  EXPECT_EQ(myWrapper->GetNearestGroupTile(8)[0], 145);
  EXPECT_EQ(myWrapper->GetNearestGroupTile(8)[1], 128);
  // A nearer group in a threatened direction moves only that direction's
  // tile; its sides keep the farther group's (257 x 968 / 1536).
  EXPECT_EQ(myWrapper->GetNearestGroupTile(9)[0], 161);
  EXPECT_EQ(myWrapper->GetNearestGroupTile(0)[0], -1);
  int x0, z0, x1, z1;
  myWrapper->GetWindow(x0, z0, x1, z1);
  EXPECT_EQ(x0, 108);
  EXPECT_EQ(x1, 148);
  EXPECT_EQ(z0, 108);
  EXPECT_EQ(z1, 148);
  // At the map's corner the window is cut to 21 tiles; outside it, 1.
  myGroups->myPositions.clear();
  myWrapper->Update(0.0f, nullptr, 0, KC_Vector3f(10.0f, 0, 10.0f));
  myWrapper->GetWindow(x0, z0, x1, z1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(z0, 0);
  EXPECT_EQ(x1, 21);
  EXPECT_EQ(z1, 21);
  // Tile (0, 0): the eleven free directions with a step below row or
  // column 0 run 0.
  EXPECT_EQ(myWrapper->GetValue(0), 11);
  EXPECT_EQ(myWrapper->GetValue(300 * locSide + 300), 1);
}

TEST(SY_CAI_PlatoonTargetAreaMapWrapper, NeedsItsPlatoon)
{
  ZavAssertCatcher locCatcher;
  std::unique_ptr<SY_CAI_PlatoonTargetAreaMapWrapper> locWrapper(
    SY_CAI_PlatoonTargetAreaMapWrapper::Create(nullptr, nullptr));
  EXPECT_EQ(locCatcher.Expressions(), std::vector<std::string>({"aPlatoon != nullptr"}));
}
