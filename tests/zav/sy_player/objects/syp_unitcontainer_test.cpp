// The client's unit table: ids and slots, creation faults, the iterator
// after a full clear, the grid, picking by screen rectangles, the distance
// order, the stepping through units and the hit side.
#include "syp_unitcontainer.h"

#include "syco_unittype.h"
#include "kc_misc.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_testsupport.h"
#include "zavp_root.h"
#include "syco_iplayer.h"
#include "syco_map.h"
#include "syp_building.h"
#include "syp_buildingcontainer.h"
#include "syp_container.h"
#include "syp_effectcontainer.h"
#include "syp_predefinedsquad.h"
#include "syp_squadcontainer.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitrelation.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "zavo_buildingtype.h"
#include "zavp_animationtable.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace
{
  class DeathTestBuildingType : public ZAVO_BuildingType
  {
  public:
    DeathTestBuildingType() : ZAVO_BuildingType(4321)
    {
      myHealth = 100;
      myHalfExtents = KC_Vector3f(5.0f, 4.0f, 3.0f);
    }
  };

  class SYP_UnitContainerTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(f.IsReady()); }

    std::vector<int> IteratedIds()
    {
      std::vector<int> locIds;
      SYP_UnitContainer::Iterator it(*f.myUnits);
      for (it.First(); !it.IsDone(); it.Next())
        locIds.push_back(it.CurrentItem()->GetUnitId());
      return locIds;
    }

    ZAVP_ClientUnitFixture f;
  };
}

TEST_F(SYP_UnitContainerTest, IdsOutsideTheTableNameNoUnit)
{
  ASSERT_NE(f.Make(511, "jeep", 100, 100), nullptr);
  ASSERT_NE(f.Make(0, "jeep", 110, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetUnit(511)->GetUnitId(), 511);
  EXPECT_EQ(SYP_UnitContainer::LookupUnit(0), f.myUnits->GetUnit(0));
  // 512 and 65535 are past the table; -1 is read as 65535, not as 511 or 0.
  for (int locId : {512, 65535, -1, 600})
    EXPECT_EQ(f.myUnits->GetUnit(locId), nullptr) << locId;
  EXPECT_EQ(f.myUnits->GetQueryableUnit(-1, true), nullptr);
}

TEST_F(SYP_UnitContainerTest, ASecondUnitInAnOccupiedSlotKeepsTheFirst)
{
  SYP_Unit* locFirst = f.Make(7, "jeep", 100, 100);
  ASSERT_NE(locFirst, nullptr);
  EXPECT_EQ(f.Make(7, "tank", 200, 200), nullptr);
  EXPECT_EQ(f.myUnits->GetUnit(7), locFirst);
  EXPECT_EQ(locFirst->GetUnitType(), f.Type("jeep"));
  EXPECT_EQ(f.myUnits->GetCount(), 1);
}

TEST_F(SYP_UnitContainerTest, CreationFaultsLeaveNothingBehind)
{
  ZavDebugCapture locLog;
  // An id past the table would index beyond it: refused and logged.
  EXPECT_EQ(f.Make(600, "jeep", 100, 100), nullptr);
  EXPECT_EQ(f.Make(512, "jeep", 100, 100), nullptr);
  EXPECT_EQ(locLog.CountErrors("outside the unit table"), 2);
  // An unknown default state: reported, and the unit is neither stored nor
  // counted, so the slot can take the next unit.
  EXPECT_EQ(f.Make(9, "ghost", 100, 100), nullptr);
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: Invalid default state NoSuchState scripted in zav_states.velm"), 1);
  EXPECT_EQ(f.myUnits->GetUnit(9), nullptr);
  EXPECT_EQ(f.myUnits->GetCount(), 0);
  EXPECT_FALSE(f.myUnits->RemoveUnit(9));
  EXPECT_NE(f.Make(9, "jeep", 100, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetCount(), 1);
  // A position off the grid has no cell: refused.
  EXPECT_EQ(f.Make(10, "jeep", -400, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetCount(), 1);
}

TEST_F(SYP_UnitContainerTest, TheIteratorWalksIdsInOrderAlsoAfterDeletingAll)
{
  for (int locId : {300, 4, 17, 511})
    ASSERT_NE(f.Make(locId, "jeep", 100.0f + locId, 100), nullptr);
  EXPECT_EQ(IteratedIds(), (std::vector<int>{4, 17, 300, 511}));
  f.myUnitRelations.CreateRelation(3, f.myUnits->GetUnit(4), f.myUnits->GetUnit(17));
  f.myUnits->DeleteAllUnits();
  EXPECT_EQ(f.myUnits->GetCount(), 0);
  // No relation keeps a deleted unit.
  EXPECT_EQ(f.myUnitRelations.GetCount(3), 0);
  EXPECT_EQ(IteratedIds(), std::vector<int>{});
  // The count starts again from 0: the new units are walked, no more.
  ASSERT_NE(f.Make(2, "jeep", 100, 100), nullptr);
  ASSERT_NE(f.Make(40, "tank", 100, 140), nullptr);
  EXPECT_EQ(IteratedIds(), (std::vector<int>{2, 40}));
  EXPECT_TRUE(f.myUnits->RemoveUnit(2));
  EXPECT_EQ(IteratedIds(), (std::vector<int>{40}));
}

TEST_F(SYP_UnitContainerTest, RadiusQueriesFindUnitsInTheirCellsAndAtTheBorder)
{
  // Cell size (1806 + 270) / 47: (100, 100) lies in cell (8, 8).
  const float locCell = (1806.0f + 270.0f) / 47.0f;
  EXPECT_FLOAT_EQ(SYP_UnitContainer::GRID_CELL_SIZE, locCell);
  SYP_Unit* a = f.Make(1, "jeep", 100, 100);
  SYP_Unit* b = f.Make(2, "jeep", 100 + 2 * locCell, 100);
  SYP_Unit* c = f.Make(3, "jeep", 130, 100);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->myGridCells[0].myColumn, (int)(370.0f / locCell));
  KC_GrowingArray<SYP_Unit*> locFound(8, 8);
  f.myUnits->GetUnitsInRadius(100, 100, 30.0f, locFound);
  EXPECT_EQ(locFound.Count(), 2);
  locFound.SetCount(0);
  f.myUnits->GetUnitsInRadius(100, 100, 2 * locCell + 0.01f, locFound);
  EXPECT_EQ(locFound.Count(), 3);
  // Moved far off the map, a unit stays in the border cell.
  b->SetPosition(KC_Vector3f(5000.0f, 0.0f, -5000.0f));
  f.myUnits->Update();
  EXPECT_EQ(b->myGridCells[0].myColumn, 47);
  EXPECT_EQ(b->myGridCells[0].myRow, 0);
  EXPECT_TRUE(f.myUnits->RemoveUnit(2));
}

TEST_F(SYP_UnitContainerTest, OverlappingScreenRectanglesPickTheNearerCentre)
{
  SYP_Unit* a = f.Make(5, "jeep", 100, 100, 0, f.OtherInfo(), 2);
  SYP_Unit* b = f.Make(6, "jeep", 400, 400, 0, f.OtherInfo(), 2);
  ASSERT_TRUE(a && b);
  // Both contain the cursor at (0.5, 0.5): a's centre (0.45, 0.45) is
  // 0.005 away squared, b's (0.54, 0.52) 0.002.
  a->GetScreenRect() = KC_Rect{0.3f, 0.3f, 0.6f, 0.6f};
  b->GetScreenRect() = KC_Rect{0.48f, 0.44f, 0.6f, 0.6f};
  f.myUnits->SetCursorPosition(0.5f, 0.5f);
  const KC_Vector3f locFrom(0, 100, 0), locTo(0, 100, 1);
  EXPECT_EQ(f.myUnits->PickUnit(locFrom, locTo, false, -1, false), b);
  // With the centres swapped the other unit is picked, whatever the id order.
  a->GetScreenRect() = KC_Rect{0.48f, 0.44f, 0.6f, 0.6f};
  b->GetScreenRect() = KC_Rect{0.3f, 0.3f, 0.6f, 0.6f};
  EXPECT_EQ(f.myUnits->PickUnit(locFrom, locTo, false, -1, false), a);
  // A type mask without the units' type: neither rectangle counts, and the
  // ray (along x = 0) passes far from both.
  const int locTankOnly = 1 << SYCO_UnitType::TYPE_HEAVYARMOR;
  EXPECT_EQ(f.myUnits->PickUnit(locFrom, locTo, false, locTankOnly, false), nullptr);
  const int locGround = 1 << SYCO_UnitType::TYPE_GROUND;
  EXPECT_EQ(f.myUnits->PickUnit(locFrom, locTo, false, locGround, false), a);
  // The rectangles only touch the selection rectangle's edges: still taken.
  KC_GrowingArray<int> locIds(8, 8);
  f.myUnits->GetUnitsInScreenRect(KC_Rect{0.6f, 0.6f, 0.9f, 0.9f}, locIds, nullptr, false);
  EXPECT_EQ(locIds.Count(), 2);
  f.myUnits->GetUnitsInScreenRect(KC_Rect{0.0f, 0.0f, 0.4f, 0.4f}, locIds, nullptr, false);
  ASSERT_EQ(locIds.Count(), 1);
  EXPECT_EQ(locIds[0], 6);
  // Frozen time: no rectangle selection.
  f.myUnits->SetTimeFrozen(true);
  f.myUnits->GetUnitsInScreenRect(KC_Rect{0.0f, 0.0f, 1.0f, 1.0f}, locIds, nullptr, false);
  EXPECT_EQ(locIds.Count(), 0);
}

TEST_F(SYP_UnitContainerTest, EqualDistancesKeepEveryUnitTheLastInsertedFirst)
{
  // Three units 10 from (100, 100), one 5 away, one of another owner.
  ASSERT_NE(f.Make(1, "jeep", 110, 100), nullptr);
  ASSERT_NE(f.Make(2, "jeep", 90, 100), nullptr);
  ASSERT_NE(f.Make(3, "jeep", 100, 110), nullptr);
  ASSERT_NE(f.Make(4, "jeep", 105, 100), nullptr);
  ASSERT_NE(f.Make(5, "jeep", 101, 100, 0, f.OtherInfo(), 2), nullptr);
  ASSERT_NE(f.Make(6, "tank", 102, 100), nullptr);
  KC_GrowingArray<int> locIds(8, 8);
  f.myUnits->GetUnitsByDistance(f.Type("jeep"), f.LocalInfo(), 100, 100, 50, locIds);
  ASSERT_EQ(locIds.Count(), 4);
  // Keys 25, then 100 - 0.002 (unit 3), 100 - 0.001 (unit 2), 100 (unit 1).
  EXPECT_EQ(locIds[0], 4);
  EXPECT_EQ(locIds[1], 3);
  EXPECT_EQ(locIds[2], 2);
  EXPECT_EQ(locIds[3], 1);
  f.myUnits->GetUnitsByDistance(f.Type("jeep"), f.LocalInfo(), 100, 100, 10, locIds);
  ASSERT_EQ(locIds.Count(), 1);
}

TEST_F(SYP_UnitContainerTest, NextAndPreviousUnitWrapRoundTheTable)
{
  ASSERT_NE(f.Make(3, "jeep", 100, 100), nullptr);
  ASSERT_NE(f.Make(200, "jeep", 110, 100), nullptr);
  ASSERT_NE(f.Make(210, "hidden", 120, 100), nullptr);
  ASSERT_NE(f.Make(500, "jeep", 130, 100, 0, f.OtherInfo(), 2), nullptr);
  EXPECT_EQ(f.myUnits->GetNextUnit(3, f.LocalInfo())->GetUnitId(), 200);
  // Past 200: the unselectable 210 and the other owner's 500 are skipped.
  EXPECT_EQ(f.myUnits->GetNextUnit(200, f.LocalInfo())->GetUnitId(), 3);
  EXPECT_EQ(f.myUnits->GetPreviousUnit(3, f.LocalInfo())->GetUnitId(), 200);
  EXPECT_EQ(f.myUnits->GetNextUnit(0, f.OtherInfo())->GetUnitId(), 500);
  EXPECT_EQ(f.myUnits->GetNextUnit(500, f.OtherInfo())->GetUnitId(), 500);
  EXPECT_EQ(f.myUnits->GetNextUnit(0, nullptr), nullptr);
}

TEST_F(SYP_UnitContainerTest, TheHitSideFollowsTheHeading)
{
  struct Case
  {
    KC_Vector3f mySource;
    float myHeading;
    int myExpected;
  };
  // d = U - S normalised; f = sin h d.x + cos h d.z.
  const KC_Vector3f u(100, 0, 100);
  const float locPi = 3.14159265f;
  const Case locCases[] = {
    {{100, 0, 110}, 0.0f, 0},           // heading +z, shot from ahead: front
    {{100, 0, 90}, 0.0f, 3},            // from behind: back
    {{90, 0, 100}, 0.0f, 1},            // from -x (d = +x): left
    {{110, 0, 100}, 0.0f, 2},           // from +x (d = -x): right
    {{100, 20, 100.1f}, 0.0f, 4},       // from above: top
    {{100, -20, 100.1f}, 0.0f, 5},      // from below: bottom
    {{110, 0, 100}, locPi / 2, 0},      // heading +x, shot from +x: front
    {{90, 0, 100}, locPi / 2, 3},       // heading +x, from -x: back
  };
  for (const Case& c : locCases)
  {
    EXPECT_EQ(SYP_UnitContainer::GetHitSide(c.mySource, u, c.myHeading), c.myExpected);
  }
}

TEST_F(SYP_UnitContainerTest, CombinedTypeIconsComeFromTheGameData)
{
  EXPECT_STREQ(f.myUnits->GetCombinedTypeIcon(0), "icon_heavy");
  EXPECT_STREQ(f.myUnits->GetCombinedTypeIcon(8), "icon_troops");
  ZavDebugCapture locLog;
  EXPECT_STREQ(f.myUnits->GetCombinedTypeIcon(9), "");
  EXPECT_STREQ(f.myUnits->GetCombinedTypeIcon(-1), "");
  EXPECT_EQ(locLog.CountErrors("has no icon"), 2);
}

TEST_F(SYP_UnitContainerTest, RemovingAUnitDropsItsRelations)
{
  SYP_Unit* t = f.Make(1, "tank", 100, 100);
  SYP_Unit* p = f.Make(2, "rifleman", 100, 100);
  ASSERT_TRUE(t && p);
  f.myUnitRelations.CreateRelation(0, t, p);
  f.myUnitRelations.CreateRelation(3, p, t);
  EXPECT_TRUE(f.myUnits->RemoveUnit(2));
  EXPECT_FALSE(f.myUnitRelations.Exists(0, t, nullptr));
  EXPECT_FALSE(f.myUnitRelations.Exists(3, nullptr, t));
  EXPECT_EQ(f.myUnits->GetCount(), 1);
  EXPECT_FALSE(f.myUnits->DestroyUnit(2, false, nullptr));
  EXPECT_TRUE(f.myUnits->DestroyUnit(1, false, nullptr));
  EXPECT_EQ(f.myUnits->GetCount(), 0);
}

TEST_F(SYP_UnitContainerTest, CreatedUnitsAskTheRealRelationsAndTheTable)
{
  // No stand-ins: the fixture's relation container and unit container
  // answer the units' questions once they exist.
  SYP_Unit* t = f.Make(1, "tank", 100, 100);
  SYP_Unit* p = f.Make(2, "rifleman", 104, 100);
  SYP_Unit* q = f.Make(3, "rifleman", 104, 104);
  SYP_Unit* locFar = f.Make(4, "jeep", 300, 300);
  ASSERT_TRUE(t && p && q && locFar);
  t->SetContainer(new SYP_Container(t));
  EXPECT_EQ(p->GetTransport(), nullptr);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, t, p);
  EXPECT_EQ(p->GetTransport(), t);
  EXPECT_EQ(q->GetTransport(), nullptr);
  EXPECT_EQ(t->GetTransport(), nullptr);
  f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_TRANSPORT, t, p);
  EXPECT_EQ(p->GetTransport(), nullptr);
  // Removing the transport drops the relation the passenger would ask.
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, t, q);
  EXPECT_EQ(q->GetTransport(), t);
  EXPECT_TRUE(f.myUnits->RemoveUnit(1));
  EXPECT_EQ(q->GetTransport(), nullptr);

  // The units' radius question reaches the table: within 10 of (100, 100)
  // lie the two riflemen, not the jeep.
  ASSERT_NE(SYP_UnitServices::ourGetUnitsInRadius, nullptr);
  KC_GrowingArray<SYP_Unit*> locFound(8, 8);
  SYP_UnitServices::ourGetUnitsInRadius(100, 100, 10, locFound);
  std::vector<int> locIds;
  for (SYP_Unit* locUnit : locFound)
    locIds.push_back(locUnit->GetUnitId());
  std::sort(locIds.begin(), locIds.end());
  EXPECT_EQ(locIds, (std::vector<int>{2, 3}));
  // Gone with the table.
  f.myUnits.reset();
  EXPECT_EQ(SYP_UnitServices::ourGetUnitsInRadius, nullptr);
}

TEST_F(SYP_UnitContainerTest, PointAndSquadQueries)
{
  // Jeeps of radius 2: a point 1.9 away finds the unit, 2.1 away does not.
  ASSERT_NE(f.Make(8, "jeep", 100, 100, 4), nullptr);
  ASSERT_NE(f.Make(3, "jeep", 200, 100, 4), nullptr);
  ASSERT_NE(f.Make(5, "jeep", 300, 100, 9), nullptr);
  ASSERT_NE(f.Make(6, "jeep", 400, 100), nullptr);
  EXPECT_EQ(f.myUnits->GetUnitAtPoint(101.9f, 100), f.myUnits->GetUnit(8));
  EXPECT_EQ(f.myUnits->GetUnitAtPoint(102.1f, 100), nullptr);
  f.myUnits->SetTimeFrozen(true);
  EXPECT_EQ(f.myUnits->GetUnitAtPoint(100, 100), nullptr);
  f.myUnits->SetTimeFrozen(false);
  // The squad's queryable members in id order; without a squad the unit.
  KC_GrowingArray<int> locIds(8, 8);
  f.myUnits->GetSquadUnitIds(*f.myUnits->GetUnit(8), locIds);
  ASSERT_EQ(locIds.Count(), 2);
  EXPECT_EQ(locIds[0], 3);
  EXPECT_EQ(locIds[1], 8);
  locIds.SetCount(0);
  f.myUnits->GetSquadUnitIds(*f.myUnits->GetUnit(6), locIds);
  ASSERT_EQ(locIds.Count(), 1);
  EXPECT_EQ(locIds[0], 6);
  // Squad stepping: from squad 4 (first at id 3) up to the next other
  // squad id, 9 at id 5; from 9 on, past 6 (no squad) and round to 4.
  for (int locId : {8, 3, 5})
    f.mySquads->AddUnit(*f.myUnits->GetUnit(locId));
  EXPECT_EQ(f.myUnits->GetNextSquad(4), f.mySquads->FindSquad(9));
  EXPECT_EQ(f.myUnits->GetPreviousSquad(9), f.mySquads->FindSquad(4));
  // From 9 (id 5) up: id 6 has no squad and is passed, 8 gives squad 4.
  EXPECT_EQ(f.myUnits->GetNextSquad(9), f.mySquads->FindSquad(4));
  EXPECT_EQ(f.myUnits->GetPreviousSquad(4), f.mySquads->FindSquad(9));
  EXPECT_EQ(SYP_UnitContainer::GetSquadOfUnit(8), f.mySquads->FindSquad(4));
  EXPECT_EQ(SYP_UnitContainer::GetSquadOfUnit(7), nullptr);
}

TEST_F(SYP_UnitContainerTest, NearbyInfantryOfTheSameOwnerReacts)
{
  SYP_Unit* a = f.Make(1, "rifleman", 100, 100);
  SYP_Unit* b = f.Make(2, "rifleman", 130, 100);       // 30 away
  SYP_Unit* c = f.Make(3, "rifleman", 160, 100);       // 60 away
  SYP_Unit* d = f.Make(4, "rifleman", 110, 100, 0, f.OtherInfo(), 2);
  SYP_Unit* e = f.Make(5, "rifleman", 105, 100);       // carried
  SYP_Unit* t = f.Make(6, "tank", 105, 100);
  ASSERT_TRUE(a && b && c && d && e && t);
  t->SetContainer(new SYP_Container(t));
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, t, e);
  const float locNow = 123.5f;
  const float locOld = KI_Time::ourCurrentTime;
  KI_Time::ourCurrentTime = locNow;
  f.myUnits->NotifyNearbyInfantry(1);
  KI_Time::ourCurrentTime = locOld;
  EXPECT_EQ(a->GetVisualRep()->GetLastNoticeTime(), locNow);
  EXPECT_EQ(b->GetVisualRep()->GetLastNoticeTime(), locNow);
  EXPECT_EQ(c->GetVisualRep()->GetLastNoticeTime(), 0.0f);
  EXPECT_EQ(d->GetVisualRep()->GetLastNoticeTime(), 0.0f);
  EXPECT_EQ(e->GetVisualRep()->GetLastNoticeTime(), 0.0f);
  f.myUnitRelations.DestroyRelationsOfUnit(e);
}

TEST_F(SYP_UnitContainerTest, TheSpecialOutputListsEveryUnit)
{
  ASSERT_NE(f.Make(12, "jeep", 100, 100), nullptr);
  ASSERT_NE(f.Make(3, "tank", 110, 100, 0, f.OtherInfo(), 2), nullptr);
  ZAVP_Root::ourMission = &f.myMission;
  const std::string locPath = f.myDir.File("special.txt");
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
  EXPECT_TRUE(f.myUnits->WriteSpecialOutput(locFile));
  ZAVP_Root::ourMission = nullptr;
  const std::string locSeparator = "\n ---------------------------------------- \n";
  EXPECT_EQ(SycoReadFileBytes(locPath), locSeparator + "\nSYP_Unitcontainer Special output:\n" +
                                          "Id:   3 - t:2 - uid:  4 - ut: 2\n"
                                          "Id:  12 - t:1 - uid:  3 - ut: 1\n" +
                                          locSeparator);
}

TEST_F(SYP_UnitContainerTest, InfantryTakesThePlayersAnimationTable)
{
  ZAVP_AnimationTable locTable;
  f.myUnits->SetInfantryAnimationTable(&locTable);
  SYP_Unit* locRifleman = f.Make(1, "rifleman", 100, 100);
  SYP_Unit* locTank = f.Make(2, "tank", 110, 100);
  ASSERT_TRUE(locRifleman && locTank);
  EXPECT_EQ(ZAVP_ClientUnitFixture::AnimationTable(*locRifleman), &locTable);
  EXPECT_EQ(ZAVP_ClientUnitFixture::AnimationTable(*locTank), nullptr);
  // Frozen time freezes new units, except those of spawn source 4.
  f.myUnits->SetTimeFrozen(true);
  SYP_Unit* locFrozen = f.Make(3, "jeep", 120, 100);
  ASSERT_NE(locFrozen, nullptr);
  EXPECT_TRUE(locFrozen->IsFrozen());
  EXPECT_FALSE(locTank->IsFrozen());
}

TEST_F(SYP_UnitContainerTest, TheRayPicksNearUnitsCoarselyUnlessTheyAreUnmarkedInTheSelection)
{
  // A jeep (sphere of radius 2) of the other team; the ray passes 5 above
  // its centre: inside the pick radius of 7, outside the sphere.
  SYP_Unit* u = f.Make(9, "jeep", 100, 100, 0, f.OtherInfo(), 2);
  ASSERT_NE(u, nullptr);
  const KC_Vector3f locCentre = *u->GetPosition();
  const KC_Vector3f A(0, locCentre.y + 5, 100), B(200, locCentre.y + 5, 100);
  EXPECT_EQ(f.myUnits->PickUnit(A, B, false, -1, false), u);
  // Straight through the sphere: the exact pass.
  EXPECT_EQ(f.myUnits->PickUnit(KC_Vector3f(0, locCentre.y, 100), KC_Vector3f(200, locCentre.y, 100), false, -1,
                                false),
            u);
  // 8 above: outside the pick radius, and the exact pass misses: nothing.
  EXPECT_EQ(f.myUnits->PickUnit(KC_Vector3f(0, locCentre.y + 8, 100), KC_Vector3f(200, locCentre.y + 8, 100), false,
                                -1, false),
            nullptr);
  // An own-team unit is left to the screen pass.
  SYP_Unit* locOwn = f.Make(10, "jeep", 100, 300);
  ASSERT_NE(locOwn, nullptr);
  EXPECT_EQ(f.myUnits->PickUnit(KC_Vector3f(0, locCentre.y + 5, 300), KC_Vector3f(200, locCentre.y + 5, 300), false,
                                -1, false),
            nullptr);
  // In a selected squad and not marked: the coarse pick is dropped.
  SYP_UnitContainer::ourHooks.myIsInSelectedSquad = [](const SYP_Unit&) { return true; };
  EXPECT_EQ(f.myUnits->PickUnit(A, B, false, -1, false), nullptr);
  SYP_UnitContainer::ourHooks.myIsMarked = [](const SYP_Unit&) { return true; };
  EXPECT_EQ(f.myUnits->PickUnit(A, B, false, -1, false), u);
  SYP_UnitContainer::ourHooks = {nullptr, nullptr, nullptr, nullptr};
  // Frozen time: nothing along a ray.
  f.myUnits->SetTimeFrozen(true);
  EXPECT_EQ(f.myUnits->PickUnitAlongRay(A, KC_Vector3f(1, 0, 0), false, -1, false), nullptr);
}

TEST_F(SYP_UnitContainerTest, VehiclesAreSelectedByTheirProjectedSquare)
{
  // The projection puts every unit at (x / 1000, z / 1000) with a half size
  // of its selection radius / 100.
  SYP_UnitContainer::ourHooks.myProject = [](const KC_Vector3f& p, float r, float& x, float& y, float& h) {
    x = p.x / 1000.0f;
    y = p.z / 1000.0f;
    h = r / 100.0f;
    return true;
  };
  SYP_Unit* t = f.Make(1, "tank", 500, 500);     // square 0.47..0.53
  SYP_Unit* i = f.Make(2, "rifleman", 500, 500);  // infantry: its screen rectangle only
  ASSERT_TRUE(t && i);
  i->GetScreenRect() = KC_Rect{0.9f, 0.9f, 0.95f, 0.95f};
  KC_GrowingArray<int> locIds(8, 8);
  f.myUnits->GetUnitsInScreenRect(KC_Rect{0.525f, 0.525f, 0.6f, 0.6f}, locIds, nullptr, false);
  ASSERT_EQ(locIds.Count(), 1);
  EXPECT_EQ(locIds[0], 1);
  f.myUnits->GetUnitsInScreenRect(KC_Rect{0.54f, 0.54f, 0.92f, 0.92f}, locIds, nullptr, false);
  ASSERT_EQ(locIds.Count(), 1);
  EXPECT_EQ(locIds[0], 2);
  // Owner only: another owner's units are left out.
  f.myUnits->GetUnitsInScreenRect(KC_Rect{0.0f, 0.0f, 1.0f, 1.0f}, locIds, f.OtherInfo(), true);
  EXPECT_EQ(locIds.Count(), 0);
  SYP_UnitContainer::ourHooks = {nullptr, nullptr, nullptr, nullptr};
}

TEST_F(SYP_UnitContainerTest, AFullTableThroughTenThousandFramesOfSeededEvents)
{
  // Every slot filled, then each frame a few seeded events (removal,
  // destruction, a new unit in a free slot, transports, health, freezing,
  // movement) and the container's frame step. A small model keeps which
  // ids hold a unit and which passenger rides in which transport.
  SYP_UIHandler locHud;
  f.myUnitRelations.SetUIHandler(&locHud);
  std::mt19937 locRandom(8686);
  KC_Misc::SetRandomSeed(8686);
  std::set<int> locLive;
  std::map<int, int> locRides;  // passenger -> transport
  std::map<int, bool> locFrozen;
  auto locPlace = [&]() { return (float)(locRandom() % 1500); };
  auto locCreate = [&](int anId) {
    const char* locType = anId % 4 == 0 ? "tank" : (anId % 4 == 1 ? "jeep" : "rifleman");
    SYP_Unit* u = f.Make(anId, locType, locPlace(), locPlace());
    ASSERT_NE(u, nullptr) << anId;
    if (anId % 4 == 0)
      u->SetContainer(new SYP_Container(u));
    locLive.insert(anId);
  };
  auto locForget = [&](int anId) {
    locLive.erase(anId);
    locFrozen.erase(anId);
    locRides.erase(anId);
    for (auto it = locRides.begin(); it != locRides.end();)
      it = it->second == anId ? locRides.erase(it) : std::next(it);
  };
  for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
    locCreate(i);
  ASSERT_EQ(f.myUnits->GetCount(), SYP_UnitContainer::MAX_UNITS);
  const float locOldElapsed = KI_Time::ourElapsedTime;
  KI_Time::ourElapsedTime = 0.05f;
  for (int locFrame = 0; locFrame < 10000; ++locFrame)
  {
    KI_Time::ourCurrentTime += 0.05f;
    for (int e = 0; e < 8; ++e)
    {
      const int locId = (int)(locRandom() % SYP_UnitContainer::MAX_UNITS);
      SYP_Unit* u = f.myUnits->GetUnit(locId);
      ASSERT_EQ(u != nullptr, locLive.count(locId) == 1) << locId;
      switch (locRandom() % 8)
      {
        case 0:
        case 1:
          if (u)
          {
            EXPECT_TRUE(locRandom() % 2 ? f.myUnits->RemoveUnit(locId) : f.myUnits->DestroyUnit(locId, true, nullptr));
            locForget(locId);
          }
          else
            locCreate(locId);
          break;
        case 2:
          // A free passenger boards a transport.
          if (u && locId % 4 != 0 && !locRides.count(locId))
          {
            const int locTransport = (int)(locRandom() % (SYP_UnitContainer::MAX_UNITS / 4)) * 4;
            if (SYP_Unit* t = f.myUnits->GetUnit(locTransport))
            {
              f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, t, u);
              locRides[locId] = locTransport;
            }
          }
          break;
        case 3:
          if (u && locRides.count(locId))
          {
            f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_TRANSPORT, nullptr, u);
            locRides.erase(locId);
          }
          break;
        case 4:
          if (u)
            u->SetHealth((int)(locRandom() % 260) - 10, (int)(locRandom() % 8), locRandom() % 2 == 0);
          break;
        case 5:
          if (u)
          {
            locFrozen[locId] = !locFrozen[locId];
            u->Freeze(locFrozen[locId]);
          }
          break;
        default:
          if (u)
            u->Frame(KC_Vector3f(locPlace(), 0.0f, locPlace()), (float)(locRandom() % 628) / 100.0f, 0.0f, 0.0f,
                     0.0f, 0, nullptr);
          break;
      }
    }
    f.myUnits->Update();
    if (HasFatalFailure())
      break;
  }
  KI_Time::ourElapsedTime = locOldElapsed;
  EXPECT_EQ(f.myUnits->GetCount(), (int)locLive.size());
  EXPECT_EQ(IteratedIds(), std::vector<int>(locLive.begin(), locLive.end()));
  EXPECT_EQ(f.myUnitRelations.GetCount(SYP_UnitRelation::TYPE_TRANSPORT), (int)locRides.size());
  for (const auto& locRide : locRides)
  {
    SYP_Unit* p = f.myUnits->GetUnit(locRide.first);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTransport(), f.myUnits->GetUnit(locRide.second)) << locRide.first;
  }
  // Every unit sits in the grid cell of its position.
  KC_GrowingArray<SYP_Unit*> locFound(600, 64);
  f.myUnits->GetUnitsInRadius(750, 750, 3000, locFound);
  EXPECT_EQ(locFound.Count(), (int)locLive.size());
  f.myUnits->DeleteAllUnits();
  EXPECT_EQ(f.myUnitRelations.GetCount(SYP_UnitRelation::TYPE_TRANSPORT), 0);
}

TEST_F(SYP_UnitContainerTest, DestructionMakesTheDeathRecordOnlyWhenAsked)
{
  SYP_EffectContainer locEffects;
  f.myUnits.reset(new SYP_UnitContainer(&locEffects, &f.myUnitRelations, &f.myBuildingRelations, f.LocalInfo(),
                                        nullptr, nullptr));
  f.myUnits->SetInited();
  SYCO_Map locMap;
  locMap.SetWaterLevel(10.0f);
  SYP_UnitServices::ourMap = &locMap;
  ASSERT_TRUE(f.Make(1, "tank", 100, 100) && f.Make(2, "jeep", 120, 100) && f.Make(3, "jeep", 140, 100) &&
              f.Make(4, "rifleman", 160, 100));
  ZAVP_ClientUnitFixture::SetPathType(*f.myUnits->GetUnit(3), SYCO_UnitType::PATH_AMPHIBIANS, 0);

  const SYCO_UnitDestruction locKill{1, 9, KC_Vector3f(0.0f, 0.0f, -1.0f), 12.5f};
  EXPECT_TRUE(f.myUnits->DestroyUnit(1, false, &locKill));
  EXPECT_EQ(locEffects.GetNumUnitDeathRecords(), 0);
  EXPECT_TRUE(f.myUnits->DestroyUnit(2, true, &locKill));
  EXPECT_TRUE(f.myUnits->DestroyUnit(3, true, nullptr));
  EXPECT_TRUE(f.myUnits->DestroyUnit(4, true, &locKill));
  EXPECT_FALSE(f.myUnits->DestroyUnit(4, true, &locKill));
  EXPECT_EQ(f.myUnits->GetCount(), 0);
  ASSERT_EQ(locEffects.GetNumUnitDeathRecords(), 3);

  // A land vehicle dies where it stood, with the killing hit.
  const SYP_UnitDeathRecord& j = locEffects.GetUnitDeathRecord(0);
  EXPECT_EQ(j.myUnitType, f.Type("jeep"));
  EXPECT_EQ(j.myPosition, KC_Vector3f(120.0f, 0.0f, 100.0f));
  EXPECT_EQ(j.myHitDirection, KC_Vector3f(0.0f, 0.0f, -1.0f));
  EXPECT_FLOAT_EQ(j.myExplosionForce, 12.5f);
  EXPECT_EQ(j.myKillerId, 9);
  EXPECT_EQ(j.myRotation[0], KC_Vector3f(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(j.myRotation[2], KC_Vector3f(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(j.myVelocity, KC_Vector3f(0.0f, 0.0f, 0.0f));
  // An amphibian on the flat bottom of water at 10 floats up to the
  // surface (no body: nothing sinks); without a record nothing killed it.
  const SYP_UnitDeathRecord& a = locEffects.GetUnitDeathRecord(1);
  EXPECT_EQ(a.myPosition, KC_Vector3f(140.0f, 10.0f, 100.0f));
  EXPECT_EQ(a.myKillerId, 512);
  EXPECT_EQ(locEffects.GetUnitDeathRecord(2).myUnitType, f.Type("rifleman"));
  f.myUnits.reset();
}

TEST_F(SYP_UnitContainerTest, ADestroyedResidentLeavesItsBuilding)
{
  DeathTestBuildingType locType;
  std::unique_ptr<SYP_BuildingContainer> locBuildings(
    new SYP_BuildingContainer(&f.myBuildingRelations, nullptr, nullptr));
  SYP_BuildingContainer::CreationRecord r{&locType, 77, "house", KC_Vector3f(200.0f, 0.0f, 100.0f),
                                          KC_Vector3f(0.0f, 0.0f, 0.0f), 1.0f};
  ASSERT_TRUE(locBuildings->CreateBuilding2(r));
  SYP_Building* b = locBuildings->FindBuilding(77);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(f.Make(5, "rifleman", 200, 100, 30) && f.Make(6, "rifleman", 200, 100, 31));
  const int locIds[] = {5, 6};
  b->AddResidents(locIds, 2);
  ASSERT_EQ(b->GetNumResidents(), 2);

  EXPECT_TRUE(f.myUnits->DestroyUnit(5, false, nullptr));
  EXPECT_EQ(b->GetNumResidents(), 1);
  EXPECT_TRUE(b->IsOccupied());
  EXPECT_TRUE(f.myUnits->DestroyUnit(6, true, nullptr));
  EXPECT_EQ(b->GetNumResidents(), 0);
  EXPECT_FALSE(b->IsOccupied());
}

TEST_F(SYP_UnitContainerTest, TheUnderFireMarkLastsUntilTheNextFrame)
{
  SYP_Unit* t = f.Make(1, "tank", 100, 100);
  SYP_Unit* p = f.Make(2, "rifleman", 110, 100);
  ASSERT_TRUE(t && p);
  t->SetUnderFire(true);
  p->SetUnderFire(true);
  p->Freeze(true);
  f.myUnits->Update();
  EXPECT_FALSE(t->IsUnderFire());
  // Also a frozen unit forgets it: the mark is cleared before the freeze stops the step.
  EXPECT_FALSE(p->IsUnderFire());
}
