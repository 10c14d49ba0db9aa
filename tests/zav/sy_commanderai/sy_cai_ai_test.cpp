// The root of a bot's commander AI: command points with their perimeter
// points and fortifications, units by key, relations, and the save of its
// records through the persistence stream and back in a fresh process.
#include "sy_cai_ai.h"

#include "kc_commandline.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "sy_cai_commanderai.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_strategicmap_order.h"
#include "sy_cai_supportweapon.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_persistencemanager.h"
#include "syco_supportthing.h"
#include "syco_testsupport.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zek.h"
#include "zavo_request.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::string Definition(const std::string& aFolder)
  {
    sycotest::WriteFile(aFolder + "/ai.velmtype", "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n"
                                                  "\tDECIMAL myInfluenceMovementFadeOutBase 0\n}\n");
    return sycotest::CompileText(aFolder, "aidef",
                                 "INCLUDE ai.velmtype\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount 4"
                                 "\n\tmyInfluenceMovementFadeOutBase 0.5\n}\n");
  }

  // A bot's AI over the unit fixture's game, with the key asked for.
  struct AIFixture
  {
    explicit AIFixture(uint32_t aKey = 2)
    {
      myDefinition = Definition(myDir.Path());
      SY_CAI_AI::References r;
      r.myGame = &f.myGame;
      r.myOwner = &f.myBot;
      r.myMission = &f.myMission;
      r.myTypeTable = &f.myTypes;
      r.myTerrain = &myTerrain;
      r.myWorld = &f.myWorld;
      myAI.reset(SY_CAI_AI::Create(aKey, myDefinition.c_str(), r, 1, 0, false));
    }
    bool AddUnit(int anId, int aType, int aFortification = -1, int aTeam = 1)
    {
      return myAI->UnitCreate(f.myTypes.GetEntry(aType), anId, f.myMission.GetPlayerInfo(1), aTeam,
                              KC_Vector3f(100, 0, 100), 0, 100, 0, 0, aFortification, false);
    }

    ZavTempDir myDir;
    std::string myDefinition;
    SY_CAI_UnitFixture f;
    SY_CAI_TerrainData myTerrain;
    std::unique_ptr<SY_CAI_AI> myAI;
  };



  void WriteBytes(const std::string& aPath, const std::string& aBytes)
  {
    std::ofstream out(aPath, std::ios::binary);
    out << aBytes;
  }

  std::string ReaderScript()
  {
    const std::string locHere = ZAV_SOURCE_FILE;
    return locHere.substr(0, locHere.find_last_of('/')) + "/../sy_game/save_stream_reader.py";
  }

  // The dynamic members of the AI database as the outside reader lists them.
  std::vector<std::string> ReadDynamicMembers(const std::string& aPath)
  {
    int locStatus = -1;
    const std::string locText =
      ZavRunCommand("/usr/bin/python3 '" + ReaderScript() + "' '" + aPath + "' SY_CAI_AI", &locStatus);
    EXPECT_EQ(locStatus, 0) << locText;
    std::vector<std::string> locLines;
    std::istringstream in(locText);
    for (std::string l; std::getline(in, l);)
    {
      if (l.find(" dynamic ") != std::string::npos)
        locLines.push_back(l);
    }
    return locLines;
  }

  // The scene the save tests write: an objective, a disregarded zone, two
  // units, and two command points (the first with six perimeter points, the
  // last of them fortified, the second with three, its first one fortified).
  void BuildScene(AIFixture& a)
  {
    SY_CAI_AI& ai = *a.myAI;
    ai.AddObjective(new SY_CAI_Objective(7));
    ASSERT_TRUE(ai.AddCommandPoint(90, KC_Vector3f(10, 1, 10), 0, true));
    ASSERT_TRUE(ai.RemoveZone(90));
    ASSERT_TRUE(ai.AddCommandPoint(11, KC_Vector3f(300, 2, 400), 1, true));
    ASSERT_TRUE(ai.AddCommandPoint(12, KC_Vector3f(800, 3, 900), 2, false));
    for (int b = 0; b < 6; ++b)
      ASSERT_TRUE(ai.AddPerimeterPoint(110 + b, 11, KC_Vector3f(300.0f + 10.0f * (float)b, 0, 420), 6.0f, 1));
    for (int b = 0; b < 3; ++b)
      ASSERT_TRUE(ai.AddPerimeterPoint(120 + b, 12, KC_Vector3f(820, 0, 900.0f + 20.0f * (float)b), 8.5f, 2));
    ASSERT_TRUE(ai.AddCNMH_Zone(115, 501));
    ASSERT_TRUE(ai.AddCNMH_Zone(120, 601));
    ASSERT_TRUE(a.AddUnit(5, SY_CAI_UnitFixture::TYPE_RIFLES));
    ASSERT_TRUE(a.AddUnit(511, SY_CAI_UnitFixture::TYPE_TANK));
    a.myAI->GetUnitTable()->GetUnit(5)->SetCurrentOrder(SY_CAI_GameUnit::ORDER_MOVING);
    a.myAI->GetUnitTable()->GetUnit(5)->SetTargetId(511);
  }

  std::string DescribeRestored(const SY_CAI_AI& ai)
  {
    std::ostringstream s;
    s << "objectives " << ai.GetObjectives().Count() << " key " << ai.GetObjectives()[0]->GetKey() << "\n";
    const SY_CAI_Zone* z = ai.GetDisregardedZones()[0];
    s << "disregarded " << ai.GetDisregardedZones().Count() << " key " << z->GetKey() << " id " << z->myId << " at "
      << z->myPosition.x << "," << z->myPosition.y << "," << z->myPosition.z << " r " << z->myRadius << " team "
      << z->myTeam << " cap " << z->myIsCapturable << "\n";
    for (const SY_CAI_AI::RestoredUnitState& u : ai.GetRestoredUnitStates())
      s << "unit " << u.myId << " order " << u.myCurrentOrder << " target " << u.myTargetId << "\n";
    for (const SY_CAI_AI::RestoredCommandPoint& c : ai.GetRestoredCommandPoints())
      s << "cp " << c.myName << " team " << c.myTeam << " cap " << c.myIsCapturableFlag << " at " << c.myX << ","
        << c.myY << "," << c.myZ << "\n";
    for (const SY_CAI_AI::RestoredPerimeterPoint& p : ai.GetRestoredPerimeterPoints())
      s << "pp " << p.myName << " of " << p.myParent << " team " << p.myTeam << " r " << p.myRadius << " at " << p.myX
        << "," << p.myZ << "\n";
    for (const SY_CAI_AI::RestoredFortification& f : ai.GetRestoredFortifications())
      s << "fort " << f.myName << " at " << f.myPerimiterPointName << "\n";
    return s.str();
  }

  const char* Env(const char* aName)
  {
    const char* locValue = std::getenv(aName);
    return locValue && *locValue ? locValue : nullptr;
  }
}

TEST(SY_CAI_AI, CreationNeedsADefinitionAndSetsTheThirdTeamFactor)
{
  SY_CAI_CommanderAI_Data::ourTeamFactors[2] = 0.0f;
  AIFixture a;
  ASSERT_NE(a.myAI, nullptr);
  EXPECT_FLOAT_EQ(SY_CAI_CommanderAI_Data::ourTeamFactors[2], 0.2f);
  EXPECT_EQ(a.myAI->GetKey(), 2u);
  // Slot 1 is AI number 0; the slot is taken as a byte (257 is slot 1 too).
  EXPECT_EQ(a.myAI->GetAINumber(), 0);
  EXPECT_TRUE(a.myAI->IsEnabled());
  EXPECT_TRUE(a.myAI->IsConstructed());
  ASSERT_NE(a.myAI->GetCommander(), nullptr);
  ASSERT_NE(a.myAI->GetUnitTable(), nullptr);
  // The definition is loaded once: the unit table reads the commander's copy.
  ASSERT_NE(a.myAI->GetCommander()->GetDefinition(), nullptr);
  EXPECT_EQ(a.myAI->GetUnitTable()->GetAIDefinition(), a.myAI->GetCommander()->GetDefinition());
  EXPECT_FLOAT_EQ(a.myAI->GetUnitTable()->GetAIDefinition()->GetMemberValueFloat("Advanced.myInfluenceMovementFadeOutBase", 0), 0.5f);

  SY_CAI_CommanderAI_Data::ourTeamFactors[2] = 0.0f;
  ZavDebugCapture locCapture;
  SY_CAI_AI::References r;
  r.myMission = &a.f.myMission;
  EXPECT_EQ(SY_CAI_AI::Create(3, nullptr, r, 2, 0, false), nullptr);
  EXPECT_FLOAT_EQ(SY_CAI_CommanderAI_Data::ourTeamFactors[2], 0.2f);
  SY_CAI_CommanderAI_Data::ourTeamFactors[2] = 0.0f;
  EXPECT_EQ(SY_CAI_AI::Create(3, (a.myDir.Path() + "/none.zek").c_str(), r, 2, 0, false), nullptr);
  EXPECT_FLOAT_EQ(SY_CAI_CommanderAI_Data::ourTeamFactors[2], 0.2f);
  EXPECT_EQ(SY_CAI_AI::GetDatabase().GetInstanceCount(), 1);
  std::unique_ptr<SY_CAI_AI> locByte(SY_CAI_AI::Create(4, a.myDefinition.c_str(), r, 257, 0, false));
  ASSERT_NE(locByte, nullptr);
  EXPECT_EQ(locByte->GetAINumber(), 0);
}

TEST(SY_CAI_AI, ACommandPointTakesTwentyPerimeterPointsAndRefusesMore)
{
  AIFixture a;
  SY_CAI_AI& ai = *a.myAI;
  ASSERT_TRUE(ai.AddCommandPoint(10, KC_Vector3f(500, 0, 500), 1, true));
  // Twenty points on a circle of radius 100, 18 degrees apart.
  for (int b = 0; b < 20; ++b)
  {
    const float locAngle = 0.31415927f * (float)b;
    ASSERT_TRUE(ai.AddPerimeterPoint(100 + b, 10,
                                     KC_Vector3f(500.0f + 100.0f * std::cos(locAngle), 0,
                                                 500.0f + 100.0f * std::sin(locAngle)),
                                     5, 1))
      << b;
  }
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(ai.AddPerimeterPoint(120, 10, KC_Vector3f(500, 0, 400), 5, 1));
  }
  const SY_CAI_Zone* z = ai.GetVictoryLocations()[0];
  ASSERT_EQ(z->myMiniZones.Count(), 20);
  // The refused point is nowhere: no owner to set, no fortification to add,
  // and the neighbour distances stay those of the circle (chord 2 x 100 x
  // sin(9 degrees) = 31.287, diameter 200).
  EXPECT_FALSE(ai.SetPerimeterPointOwner(120, 2));
  EXPECT_FALSE(ai.AddCNMH_Zone(120, 5));
  for (int b = 0; b < 20; ++b)
  {
    EXPECT_EQ(z->myMiniZones[b]->myId, 100 + b);
    EXPECT_EQ(z->myMiniZones[b]->myZone, z);
    EXPECT_NEAR(z->myMiniZones[b]->myNearestNeighbour, 31.287f, 1e-3f);
    EXPECT_NEAR(z->myMiniZones[b]->myFarthestNeighbour, 200.0f, 1e-3f);
  }
}

TEST(SY_CAI_AI, CommandPointsPerimeterPointsAndFortifications)
{
  AIFixture a;
  SY_CAI_AI& ai = *a.myAI;
  EXPECT_FALSE(ai.AddPerimeterPoint(1, 77, KC_Vector3f(0, 0, 0), 5, 0));
  EXPECT_FALSE(ai.SetCommandPointOwner(77, 1));
  EXPECT_FALSE(ai.SetCommandPointCapturable(77, true));
  ASSERT_TRUE(ai.AddCommandPoint(10, KC_Vector3f(100, 0, 100), 1, true));
  ASSERT_TRUE(ai.AddCommandPoint(20, KC_Vector3f(200, 0, 200), 2, false));
  ASSERT_TRUE(ai.AddCommandPoint(30, KC_Vector3f(300, 0, 300), 0, true));
  const SY_CAI_Zone* z = ai.GetVictoryLocations()[0];
  EXPECT_EQ(z->myObjectiveName, 10);
  EXPECT_FLOAT_EQ(z->myRadius, 50.0f);
  EXPECT_FLOAT_EQ(z->myWeight, 1.0f);
  EXPECT_FLOAT_EQ(z->myAPsPerSecond, 20.0f);
  EXPECT_FLOAT_EQ(z->myOrderImportance, 1.0f);
  EXPECT_FALSE(z->myIsObjectiveFlag);

  // The second point gives both the distance between them (3-4-5).
  ASSERT_TRUE(ai.AddPerimeterPoint(101, 10, KC_Vector3f(100, 0, 100), 5, 1));
  EXPECT_FLOAT_EQ(z->myMiniZones[0]->myNearestNeighbour, 2000.0f);
  EXPECT_FLOAT_EQ(z->myMiniZones[0]->myFarthestNeighbour, -1.0f);
  ASSERT_TRUE(ai.AddPerimeterPoint(102, 10, KC_Vector3f(130, 50, 140), 5, 1));
  for (int b = 0; b < 2; ++b)
  {
    EXPECT_FLOAT_EQ(z->myMiniZones[b]->myNearestNeighbour, 50.0f);
    EXPECT_FLOAT_EQ(z->myMiniZones[b]->myFarthestNeighbour, 50.0f);
  }
  // A third point in between: nearest and farthest of each.
  ASSERT_TRUE(ai.AddPerimeterPoint(103, 10, KC_Vector3f(106, 0, 108), 5, 1));
  EXPECT_FLOAT_EQ(z->myMiniZones[0]->myNearestNeighbour, 10.0f);
  EXPECT_FLOAT_EQ(z->myMiniZones[0]->myFarthestNeighbour, 50.0f);
  EXPECT_FLOAT_EQ(z->myMiniZones[1]->myNearestNeighbour, 40.0f);
  EXPECT_FLOAT_EQ(z->myMiniZones[2]->myFarthestNeighbour, 40.0f);
  EXPECT_EQ(z->myMiniZones[0]->myZone, z);

  // Fortifications are unique per point; a unit of one that dies lowers the
  // live count of every point listing it, once per point.
  EXPECT_FALSE(ai.AddCNMH_Zone(999, 1));
  ASSERT_TRUE(ai.AddCNMH_Zone(101, 44));
  ASSERT_TRUE(ai.AddCNMH_Zone(101, 44));
  ASSERT_TRUE(ai.AddCNMH_Zone(102, 44));
  EXPECT_EQ(z->myMiniZones[0]->myFortificationIds.Count(), 1);
  ASSERT_TRUE(a.AddUnit(8, SY_CAI_UnitFixture::TYPE_RIFLES, 44));
  ASSERT_TRUE(a.AddUnit(9, SY_CAI_UnitFixture::TYPE_RIFLES));
  EXPECT_TRUE(ai.UnitDestroy(8));
  EXPECT_TRUE(ai.UnitDestroy(9));
  EXPECT_FALSE(ai.UnitDestroy(8));
  EXPECT_EQ(z->myMiniZones[0]->myLiveFortifications, -1);
  EXPECT_EQ(z->myMiniZones[1]->myLiveFortifications, -1);
  EXPECT_EQ(z->myMiniZones[2]->myLiveFortifications, 0);

  EXPECT_TRUE(ai.SetPerimeterPointOwner(103, 2));
  EXPECT_EQ(z->myMiniZones[2]->myOwnerTeam, 2);
  EXPECT_FALSE(ai.SetPerimeterPointOwner(999, 2));
  EXPECT_TRUE(ai.SetCommandPointOwner(20, 1));
  EXPECT_TRUE(ai.SetCommandPointCapturable(20, true));
  EXPECT_EQ(ai.GetVictoryLocations()[1]->myTeam, 1);
  EXPECT_TRUE(ai.GetVictoryLocations()[1]->myIsCapturable);
  EXPECT_TRUE(ai.HideZone(30));
  EXPECT_TRUE(ai.GetVictoryLocations()[2]->myIsHiddenFlag);
  EXPECT_TRUE(ai.ShowZone(30));
  EXPECT_FALSE(ai.GetVictoryLocations()[2]->myIsHiddenFlag);
  EXPECT_FALSE(ai.HideZone(31));

  // Removing the first of three leaves the former third in first place.
  ZavDebugCapture locCapture;
  EXPECT_TRUE(ai.RemoveZone(10));
  ASSERT_EQ(ai.GetVictoryLocations().Count(), 2);
  EXPECT_EQ(ai.GetVictoryLocations()[0]->myId, 30);
  EXPECT_EQ(ai.GetVictoryLocations()[1]->myId, 20);
  ASSERT_EQ(ai.GetDisregardedZones().Count(), 1);
  EXPECT_EQ(ai.GetDisregardedZones()[0]->myId, 10);
  EXPECT_EQ(locCapture.CountDebug("INFO: SY_CAI_AI::RemoveZone() - Removed  VL zone: 10"), 1);
}

TEST(SY_CAI_AI, PerimeterTerrainIdsComeFromTheCellsInsideTheRadiusAndThePlayArea)
{
  // Cells of 3 x 3 world units; the point at the centre of cell (100, 100)
  // with radius 4 reaches the four side cells (3 away) and not the diagonal
  // ones (4.24 away), nor its own cell (distance 0).
  std::vector<uint8_t> locPass(SY_CAI_TerrainData::FINE_CELLS, 1);
  std::vector<uint16_t> locIds(SY_CAI_TerrainData::FINE_CELLS, 0);
  const int N = SY_CAI_TerrainData::FINE_RESOLUTION;
  auto Set = [&](int r, int c, uint16_t anId) { locIds[r * N + c] = anId; };
  Set(100, 100, 1);
  Set(99, 100, 2);
  Set(101, 100, 3);
  Set(100, 99, 4);
  Set(100, 101, 5);
  Set(99, 99, 6);
  Set(101, 101, 7);
  // Path type 1 is blocked on the cell below.
  std::vector<uint8_t> locWoods(locPass);
  locWoods[99 * N + 100] = 0;
  const uint8_t* locGrids[4] = {locPass.data(), locWoods.data(), nullptr, locPass.data()};
  const uint16_t* locIdGrids[4] = {locIds.data(), locIds.data(), nullptr, nullptr};
  SY_CAI_TerrainData t;
  ASSERT_TRUE(t.SetFineGrids(locGrids, locIdGrids, 3.0f * (float)N, 3.0f * (float)N));
  struct Case
  {
    int myBounds[4];
    std::set<int> myLand;
    std::set<int> myWoods;
  };
  const Case locCases[] = {
    {{0, 0, N, N}, {2, 3, 4, 5}, {3, 4, 5}},
    // Columns end before the maximum, rows include it.
    {{0, 0, 101, 101}, {2, 3, 4}, {3, 4}},
    {{100, 100, N, N}, {3, 5}, {3, 5}},
  };
  for (const Case& c : locCases)
  {
    t.SetPlayAreaCells(c.myBounds[0], c.myBounds[1], c.myBounds[2], c.myBounds[3]);
    SY_CAI_MiniZone p;
    p.myPosition = KC_Vector3f(301.5f, 0, 301.5f);
    p.myRadius = 4.0f;
    SY_CAI_AI::CollectPerimeterTerrainIds(t, p);
    const std::set<int> locLand(p.myTerrainIds[0].begin(), p.myTerrainIds[0].end());
    const std::set<int> locWoodsIds(p.myTerrainIds[1].begin(), p.myTerrainIds[1].end());
    EXPECT_EQ(locLand, c.myLand) << c.myBounds[2];
    EXPECT_EQ(locWoodsIds, c.myWoods) << c.myBounds[2];
    EXPECT_EQ(p.myTerrainIds[2].Count(), 0);
    // Path type 3 counts every passable cell as region 1.
    ASSERT_EQ(p.myTerrainIds[3].Count(), 1);
    EXPECT_EQ(p.myTerrainIds[3][0], 1);
    for (int k = 0; k < 4; ++k)
    {
      ASSERT_EQ(p.myReachableTerrainIds[k].Count(), p.myTerrainIds[k].Count());
      for (int i = 0; i < p.myTerrainIds[k].Count(); ++i)
        EXPECT_EQ(p.myReachableTerrainIds[k][i], p.myTerrainIds[k][i]);
    }
  }
  // A radius below one cell collects nothing.
  SY_CAI_MiniZone p;
  p.myPosition = KC_Vector3f(301.5f, 0, 301.5f);
  p.myRadius = 2.9f;
  SY_CAI_AI::CollectPerimeterTerrainIds(t, p);
  EXPECT_EQ(p.myTerrainIds[0].Count() + p.myTerrainIds[3].Count(), 0);
}

TEST(SY_CAI_AI, UnitsGetTheirKeysFromTheAIsKey)
{
  AIFixture a;
  SY_CAI_AI& ai = *a.myAI;
  ASSERT_TRUE(a.AddUnit(5, SY_CAI_UnitFixture::TYPE_RIFLES));
  EXPECT_EQ(ai.GetUnitTable()->GetUnit(5)->SYCO_Persistent<SY_CAI_GameUnit>::GetKey(), 1029u);
  ASSERT_TRUE(a.AddUnit(511, SY_CAI_UnitFixture::TYPE_TANK));
  EXPECT_EQ(ai.GetUnitTable()->GetUnit(511)->SYCO_Persistent<SY_CAI_GameUnit>::GetKey(), 2u * 512u + 511u);
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(a.AddUnit(512, SY_CAI_UnitFixture::TYPE_TANK));
  }
  // The commander's data hears of each created unit's type once.
  ASSERT_TRUE(a.AddUnit(6, SY_CAI_UnitFixture::TYPE_RIFLES));
  EXPECT_EQ(ai.GetCommander()->GetData().GetTypeRecords().Count(), 2);
  EXPECT_FALSE(ai.UnitDestroy(77));
  ai.UnitRemove(6);
  EXPECT_EQ(ai.GetUnitTable()->GetUnit(6), nullptr);
}

TEST(SY_CAI_AI, RelationsAndShotsGoByUnitIds)
{
  AIFixture a;
  SY_CAI_AI& ai = *a.myAI;
  ASSERT_TRUE(a.AddUnit(1, SY_CAI_UnitFixture::TYPE_TRUCK));
  ASSERT_TRUE(a.AddUnit(2, SY_CAI_UnitFixture::TYPE_RIFLES));
  ASSERT_TRUE(a.AddUnit(3, SY_CAI_UnitFixture::TYPE_TANK, -1, 2));
  EXPECT_FALSE(ai.CreateUnitRelation(SY_CAI_UnitRelation::RELATION_TRANSPORT, 1, 99));
  EXPECT_TRUE(ai.CreateUnitRelation(SY_CAI_UnitRelation::RELATION_TRANSPORT, 1, 2));
  EXPECT_TRUE(ai.CreateUnitRelation(SY_CAI_UnitRelation::RELATION_REPAIR, 1, 2));
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(ai.CreateUnitRelation(9, 1, 2));
  }
  EXPECT_EQ(ai.GetRelations().Count(SY_CAI_UnitRelation::RELATION_TRANSPORT), 1);
  // An unknown id matches any unit.
  EXPECT_TRUE(ai.DestroyUnitRelations(SY_CAI_UnitRelation::RELATION_TRANSPORT, 1, 99));
  EXPECT_EQ(ai.GetRelations().Count(SY_CAI_UnitRelation::RELATION_TRANSPORT), 0);
  EXPECT_FALSE(ai.DestroyUnitRelations_Unit(99));
  EXPECT_TRUE(ai.DestroyUnitRelations_Unit(2));
  EXPECT_EQ(ai.GetRelations().Count(SY_CAI_UnitRelation::RELATION_REPAIR), 0);

  // Building rows other than 0 and 1 come from the game: refused, logged.
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(ai.CreateBuildingRelation(2, 2, 40));
    EXPECT_FALSE(ai.DestroyBuildingRelations(5, 2, 40));
    EXPECT_EQ(locCapture.CountErrors("not supported"), 2);
  }
  // No such building.
  EXPECT_FALSE(ai.CreateBuildingRelation(0, 2, 40));
  EXPECT_FALSE(ai.DestroyBuildingRelations_Unit(99));
  EXPECT_TRUE(ai.DestroyBuildingRelations_Unit(2));

  // Shots of a hidden enemy reach the commander; own and seen shooters not.
  ai.GetGameWrapper().GetTeam();
  EXPECT_TRUE(ai.ProjectileCreated(4, 5, 3));
  EXPECT_TRUE(ai.ProjectileCreated(4, 5, 2));
  ai.GetUnitTable()->GetUnit(3)->SetVisible(true);
  EXPECT_TRUE(ai.ProjectileCreated(6, 7, 3));
  ai.GetUnitTable()->GetUnit(3)->SetVisible(false);
  ai.SetEnabled(false);
  EXPECT_TRUE(ai.ProjectileCreated(8, 9, 3));
  ai.SetEnabled(true);
  EXPECT_TRUE(ai.ProjectileCreated(1, 1, 99));
  const auto& locShots = ai.GetCommander()->GetIncomingShots();
  ASSERT_EQ(locShots.Count(), 1);
  EXPECT_EQ(locShots[0].myFirstValue, 4);
  EXPECT_EQ(locShots[0].mySecondValue, 5);
  EXPECT_EQ(locShots[0].myShooterId, 3);

  ai.CreateCloud(KC_Vector3f(1, 2, 3), 3.0f, 9);
  ai.CreateCloud(KC_Vector3f(1, 2, 3), 3.5f, 9);
  ASSERT_EQ(ai.GetClouds().Count(), 1);
  EXPECT_EQ(ai.GetClouds()[0].myDefinitionValue, 9);
}

TEST(SY_CAI_AI, ForwardsReachTheCommandersData)
{
  AIFixture a;
  SY_CAI_AI& ai = *a.myAI;
  SY_CAI_CommanderAI_Data& d = ai.GetCommander()->GetData();
  ai.SetTAUseEnabled(false);
  EXPECT_TRUE(d.myTAUseDisabledFlag);
  ai.SetBuyEnabled(false);
  EXPECT_FALSE(d.myBuyFlag);
  ai.SetRole(3);
  EXPECT_EQ(ai.GetRole(), 3);
  EXPECT_EQ(d.myRoleId, 3u);
  ai.SetPlayerPoints(40);
  ai.AddPlayerPoints(2);
  EXPECT_EQ(ai.GetPlayerPoints(), 42);
  EXPECT_FLOAT_EQ(d.myPlayerPoints, 42.0f);
  ai.SetMaxPoints(900);
  ai.SetCurrentPoints(300);
  ai.SetHonors(1.5f);
  EXPECT_FLOAT_EQ(d.myMaxPoints, 900.0f);
  EXPECT_FLOAT_EQ(d.myCurrentPoints, 300.0f);
  EXPECT_FLOAT_EQ(d.myHonors, 1.5f);
  ai.SetAISpecialAbilityOffensiveFactor(0.75f);
  EXPECT_FLOAT_EQ(d.myParameters.mySpecialAbilityOffensiveFactor, 0.75f);
  ai.SetSpecialAbilities(true, false);
  EXPECT_TRUE(d.myOffensiveAbilitiesFlag);
  EXPECT_FALSE(d.myDefensiveAbilitiesFlag);
  ASSERT_TRUE(ai.AddKillZone(KC_Vector3f(5, 0, 5), 30, 12));
  const KC_Vector3f locPoints[2] = {KC_Vector3f(1, 0, 1), KC_Vector3f(2, 0, 2)};
  const float locRadii[2] = {10, 20};
  ASSERT_TRUE(ai.SetTAZones(locPoints, locRadii, 2));
  // A kill zone is avoided by the units of categories 1 and 2 until it ends.
  EXPECT_EQ(d.myAvoidAreas[0].myPositions.Count(), 0);
  for (int c = 1; c <= 2; ++c)
  {
    ASSERT_EQ(d.myAvoidAreas[c].myPositions.Count(), 1);
    EXPECT_FLOAT_EQ(d.myAvoidAreas[c].myPositions[0].x, 5.0f);
    EXPECT_FLOAT_EQ(d.myAvoidAreas[c].myPositions[0].y, 5.0f);
    EXPECT_FLOAT_EQ(d.myAvoidAreas[c].myRadii[0], 30.0f);
    EXPECT_FLOAT_EQ(d.myAvoidAreas[c].myExpiryTimes[0], 12.0f);
  }
  // Tactical-aid and kill zones set as a whole land in the script parameters'
  // allowed zones, (x, z, radius) each, replacing what was there.
  ASSERT_EQ(d.myParameters.myAllowedTAZones.Count(), 2);
  EXPECT_FLOAT_EQ(d.myParameters.myAllowedTAZones[1].myX, 2.0f);
  EXPECT_FLOAT_EQ(d.myParameters.myAllowedTAZones[1].myZ, 2.0f);
  EXPECT_FLOAT_EQ(d.myParameters.myAllowedTAZones[1].myRadius, 20.0f);
  ASSERT_TRUE(ai.SetKillZones(locPoints, locRadii, 2));
  ASSERT_TRUE(ai.SetKillZones(locPoints + 1, locRadii + 1, 1));
  ASSERT_EQ(d.myParameters.myAllowedArtilleryZones.Count(), 1);
  EXPECT_FLOAT_EQ(d.myParameters.myAllowedArtilleryZones[0].myRadius, 20.0f);
  EXPECT_EQ(d.myParameters.myAllowedTAZones.Count(), 2);
  EXPECT_FALSE(ai.SetKillZones(nullptr, nullptr, 3));
  EXPECT_EQ(d.myParameters.myAllowedArtilleryZones.Count(), 1);
  // Requests from a slot outside the player table reach the data's checks
  // and are refused there.
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(ai.StrategicMapCreateOrder(ZAVO_Request::REQ_NEEDARTILLERY, 4, 200, 10, -1, KC_Vector2f(1, 1), 0));
    EXPECT_FALSE(ai.StrategicMapOrderAccepted(200, 4));
    EXPECT_EQ(locLog.CountErrors("sender slot 200 is not a player slot"), 2);
  }
  EXPECT_EQ(d.myStrategicMapOrders.Count(), 0);
  // The game's support notifications land on the data's support-weapon
  // records, which the support managers read; ids come from the game, and
  // one no record matches is refused.
  const uint32_t locBarrage = KC_Adler32Hash("barrage");
  SYCO_SupportThing locThing(locBarrage);
  locThing.myDeviationRadius = 5;
  ASSERT_TRUE(d.AddSupportWeapon("barrage", locThing));
  SY_CAI_SupportWeapon* w = d.GetSupportWeapons()[0];
  {
    ZavDebugCapture locCapture;
    EXPECT_FALSE(ai.SupportWeaponUsed(8));
    EXPECT_FALSE(ai.SupportWeaponReady(8));
    EXPECT_EQ(locCapture.CountErrors("no support weapon with id 8"), 2);
  }
  EXPECT_FALSE(w->myIsReady);
  EXPECT_TRUE(ai.SupportWeaponReady((int)locBarrage));
  EXPECT_TRUE(w->myIsReady);
  EXPECT_FALSE(w->myInUse);
  EXPECT_TRUE(ai.SupportWeaponUsed((int)locBarrage));
  EXPECT_TRUE(w->myInUse);
  EXPECT_FALSE(w->myIsReady);
  EXPECT_TRUE(ai.SupportWeaponNotUsed((int)locBarrage));
  EXPECT_FALSE(w->myInUse);
  EXPECT_FALSE(ai.SpecialAbilityPending(77, 1));
}

TEST(SY_CAI_AI, WithNoForcedAIAnObjectiveReservesNoUnit)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The option is read from the process's command line: each half runs in a
  // fresh process, which ends without tearing the AI down.
  for (int locWithOption = 0; locWithOption < 2; ++locWithOption)
  {
    EXPECT_EXIT(
      {
        KC_CommandLine::Destroy();
        KC_CommandLine::Create(locWithOption ? "zav -noforcedai" : "zav");
        AIFixture a;
        SY_CAI_Objective* o = new SY_CAI_Objective(1);
        o->myObjectiveName = 33;
        a.myAI->AddObjective(o);
        if (!a.AddUnit(4, SY_CAI_UnitFixture::TYPE_RIFLES))
          _exit(9);
        if (!a.myAI->AddUnitObjective(4, 33) || !a.myAI->AddUnitObjective(4, 34))
          _exit(8);
        const SY_CAI_GameUnit* u = a.myAI->GetUnitTable()->GetUnit(4);
        _exit(u->IsReserved() ? (u->GetReservedObjective() == 33 ? 3 : 5) : 4);
      },
      ::testing::ExitedWithCode(locWithOption ? 4 : 3), "");
  }
}

TEST(SY_CAI_AI, SaveKeysFollowTheAIKeyAndCollisionsTakeTheNextFreeKey)
{
  AIFixture a;
  ASSERT_NO_FATAL_FAILURE(BuildScene(a));
  ZavTempDir locDir;
  ASSERT_TRUE(SycoSavePersistentTo(locDir.File("ai.sav")));
  const std::vector<std::string> locLines = ReadDynamicMembers(locDir.File("ai.sav"));
  std::string locAll;
  for (const std::string& l : locLines)
    locAll += l + "\n";
  auto Has = [&](const std::string& aPart) { return locAll.find(aPart) != std::string::npos; };
  EXPECT_TRUE(Has("2 dynamic SY_CAI_Objective 7")) << locAll;
  // A zone keeps the key it was made with.
  EXPECT_TRUE(Has("2 dynamic SY_CAI_Zone " + std::to_string(a.myAI->GetDisregardedZones()[0]->GetKey()) +
                  " list=disregarded"))
    << locAll;
  // Units by slot + AI key x 1000.
  EXPECT_TRUE(Has("2 dynamic SY_CAI_UnitState 2005 myId=5 ")) << locAll;
  EXPECT_TRUE(Has("myCurrentOrder=1 ")) << locAll;
  EXPECT_TRUE(Has("myTargetId=511 ")) << locAll;
  EXPECT_TRUE(Has("2 dynamic SY_CAI_UnitState 2511 myId=511 ")) << locAll;
  // Command points by k + AI key x 100; floats as "%f".
  EXPECT_TRUE(Has("2 dynamic SY_CAI_CommandPoint 200 myName=11 myTeam=1 myIsCapturableFlag=1 myX=300.000000 "
                  "myY=2.000000 myZ=400.000000"))
    << locAll;
  EXPECT_TRUE(Has("2 dynamic SY_CAI_CommandPoint 201 myName=12 myTeam=2 myIsCapturableFlag=0")) << locAll;
  // Perimeter points of the second command point: AI key x 1000 + 100 + b.
  for (int b = 0; b < 3; ++b)
    EXPECT_TRUE(Has("2 dynamic SY_CAI_PerimiterPoint " + std::to_string(2100 + b) + " myName=" +
                    std::to_string(120 + b) + " myTeam=2 myParent=12"))
      << locAll;
  EXPECT_TRUE(Has("2 dynamic SY_CAI_PerimiterPoint 2005 myName=115 myTeam=1 myParent=11")) << locAll;
  // The fortification of point 5 of the first command point has key
  // 2000 + 0 + 100 + 0, as has the one of point 0 of the second: the second
  // takes the next free key.
  EXPECT_TRUE(Has("2 dynamic SY_CAI_Fortification 2100 myPerimiterPointName=115 myName=501")) << locAll;
  EXPECT_TRUE(Has("2 dynamic SY_CAI_Fortification 2101 myPerimiterPointName=120 myName=601")) << locAll;
  // 1 objective, 1 zone, 2 units, 2 command points, 9 perimeter points and
  // 2 fortifications.
  EXPECT_EQ(locLines.size(), 17u) << locAll;
}

// The second half of the fresh-process test: started by it as a child.
TEST(SY_CAI_AI, LoadsTheSaveGivenToThisProcess)
{
  const char* locIn = Env("SY_CAI_AI_SAVE_IN");
  const char* locDump = Env("SY_CAI_AI_SAVE_DUMP");
  if (!locIn || !locDump)
    GTEST_SKIP() << "runs as the child of TheRecordsComeBackInAFreshProcess";
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locIn, KF_File::OPEN_READ));
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad(locIn, locFile));
  AIFixture a;
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());
  ASSERT_NE(a.myAI, nullptr);
  // The saved flag stands.
  WriteBytes(locDump, DescribeRestored(*a.myAI) + "enabled " + std::to_string(a.myAI->IsEnabled()) + "\n");
}

TEST(SY_CAI_AI, TheRecordsComeBackInAFreshProcess)
{
  ZavTempDir locDir;
  uint32_t locZoneKey = 0;
  {
    AIFixture a;
    ASSERT_NO_FATAL_FAILURE(BuildScene(a));
    a.myAI->SetEnabled(false);
    locZoneKey = a.myAI->GetDisregardedZones()[0]->GetKey();
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("ai.sav")));
  }
  int locStatus = -1;
  const std::string locOutput = ZavRunCommand("SY_CAI_AI_SAVE_IN='" + locDir.File("ai.sav") +
                                                "' SY_CAI_AI_SAVE_DUMP='" + locDir.File("dump.txt") + "' /proc/" +
                                                std::to_string(getpid()) +
                                                "/exe --gtest_filter=SY_CAI_AI.LoadsTheSaveGivenToThisProcess 2>&1",
                                              &locStatus);
  ASSERT_EQ(locStatus, 0) << locOutput;
  // The disregarded zone comes back with the values its command point had.
  std::string locExpected = "objectives 1 key 7\ndisregarded 1 key " + std::to_string(locZoneKey) +
                            " id 90 at 10,1,10 r 50 team 0 cap 1\n"
                            "unit 5 order 1 target 511\nunit 511 order 2 target 65535\n"
                            "cp 11 team 1 cap 1 at 300,2,400\ncp 12 team 2 cap 0 at 800,3,900\n";
  for (int b = 0; b < 6; ++b)
    locExpected += "pp " + std::to_string(110 + b) + " of 11 team 1 r 6 at " + std::to_string(300 + 10 * b) + ",420\n";
  for (int b = 0; b < 3; ++b)
    locExpected += "pp " + std::to_string(120 + b) + " of 12 team 2 r 8.5 at 820," + std::to_string(900 + 20 * b) + "\n";
  locExpected += "fort 501 at 115\nfort 601 at 120\nenabled 0\n";
  EXPECT_EQ(SycoReadFileBytes(locDir.File("dump.txt")), locExpected) << locOutput;
}

TEST(SY_CAI_AI, DamagedSavesFailCleanly)
{
  ZavTempDir locDir;
  {
    AIFixture a;
    ASSERT_NO_FATAL_FAILURE(BuildScene(a));
    ASSERT_TRUE(SycoSavePersistentTo(locDir.File("ai.sav")));
  }
  const std::string locBytes = SycoReadFileBytes(locDir.File("ai.sav"));
  // A zone naming a list the AI does not have: the AI is not made.
  std::string locBadList = locBytes;
  const size_t locAt = locBadList.find("disregarded");
  ASSERT_NE(locAt, std::string::npos);
  locBadList.replace(locAt, 11, "disregardex");
  WriteBytes(locDir.File("badlist.sav"), locBadList);
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("badlist.sav").c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("badlist.sav", locFile));
    ZavDebugCapture locCapture;
    AIFixture a;
    EXPECT_EQ(a.myAI, nullptr);
    EXPECT_GE(locCapture.CountErrors("names no known list (\"disregardex\")"), 1);
    SYCO_PersistenceManager::FinishLoad();
  }
  // A number that is not one.
  std::string locBadNumber = locBytes;
  const size_t locName = locBadNumber.find("myRadius");
  ASSERT_NE(locName, std::string::npos);
  // The value follows as a sized string: "6.000000".
  const size_t locValue = locBadNumber.find("6.000000", locName);
  ASSERT_NE(locValue, std::string::npos);
  locBadNumber[locValue] = 'x';
  WriteBytes(locDir.File("badnumber.sav"), locBadNumber);
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("badnumber.sav").c_str(), KF_File::OPEN_READ));
    ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("badnumber.sav", locFile));
    ZavDebugCapture locCapture;
    AIFixture a;
    EXPECT_EQ(a.myAI, nullptr);
    EXPECT_GE(locCapture.CountErrors("has a bad myRadius \"x.000000\""), 1);
    SYCO_PersistenceManager::FinishLoad();
  }
  // A stream cut short does not load at all.
  WriteBytes(locDir.File("short.sav"), locBytes.substr(0, locBytes.size() / 2));
  {
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locDir.File("short.sav").c_str(), KF_File::OPEN_READ));
    ZavDebugCapture locCapture;
    EXPECT_FALSE(SYCO_PersistenceManager::StartLoad("short.sav", locFile));
  }
  // Afterwards a fresh AI is made as usual.
  AIFixture a;
  EXPECT_NE(a.myAI, nullptr);
}

TEST(SY_CAI_AI, ScriptHoldOrdersReachTheCommanderWithTheirWholeLine)
{
  AIFixture a;
  ASSERT_NE(a.myAI, nullptr);
  SY_CAI_AI& ai = *a.myAI;
  SY_CAI_CommanderAI_Data& d = ai.GetCommander()->GetData();
  CAI_GrowingArray<KC_Vector3f> locLine(4, 4);
  locLine.Add(KC_Vector3f(10, 5, 20));
  locLine.Add(KC_Vector3f(-1, 0, -1));  // a break in the line
  locLine.Add(KC_Vector3f(30, 5, 40));
  CAI_GrowingArray<KC_Vector3f> locZones(2, 2);
  locZones.Add(KC_Vector3f(50, 0, 60));
  CAI_GrowingArray<float> locRadii(2, 2);
  locRadii.Add(7);
  // Request-only missions must be allowed by the AI's script.
  {
    ZavDebugCapture locLog;
    EXPECT_FALSE(ai.HoldAIZoneLine(locLine, 8, locZones, locRadii, true, false, true, 1));
    EXPECT_EQ(locLog.CountErrors("SY_CAI_REQUESTONLY_MISSIONS must be set to true"), 1);
  }
  d.myAllowedMissions[SY_CAI_REQUESTONLY_MISSIONS] = true;
  ASSERT_TRUE(ai.HoldAIZoneLine(locLine, 8, locZones, locRadii, true, false, true, 1));
  ASSERT_EQ(d.myStrategicMapOrders.Count(), 1);
  const SY_CAI_StrategicMap_Order& o = *d.myStrategicMapOrders[0];
  ASSERT_EQ(o.myMoveAreaStripes.Count(), 3);
  EXPECT_EQ(o.myMoveAreaStripes[0].y, 20.0f);
  EXPECT_EQ(o.myMoveAreaStripes[1].x, -1.0f);
  EXPECT_EQ(o.myMoveAreaStripes[2].y, 40.0f);
  ASSERT_EQ(o.myKillZones.Count(), 1);
  EXPECT_EQ(o.myKillZones[0].myZ, 60.0f);
  EXPECT_TRUE(o.myUseFlanking && !o.myUseSpreadOutPositions && o.myUseHeightAdv);
  // Radii without their points and points without radii are refused and
  // keep the line; a zone order replaces it.
  locRadii.Add(9);
  EXPECT_FALSE(ai.HoldAIZone(locZones, locRadii, 0, 0, -1, -1));
  EXPECT_FALSE(ai.HoldAIZone(locZones, CAI_GrowingArray<float>(1, 1), 40, 0, 300, 400));
  ASSERT_EQ(d.myStrategicMapOrders.Count(), 1);
  EXPECT_EQ(d.myStrategicMapOrders[0]->mySpOrderType, SY_CAI_StrategicMap_Order::SP_ZONE_LINE);
  CAI_GrowingArray<float> locOne(1, 1);
  locOne.Add(3);
  ASSERT_TRUE(ai.HoldAIZone(locZones, locOne, 40, 0, 300, 400));
  ASSERT_EQ(d.myStrategicMapOrders.Count(), 1);
  EXPECT_EQ(d.myStrategicMapOrders[0]->GetMoveAreaZone().myZ, 400.0f);
  ai.ClearStrategicOrders();
  EXPECT_EQ(d.myStrategicMapOrders.Count(), 0);
}
