// Unit and building relations: records per type, the transport and heal
// effects on real units, removal of every match (the moved record tested
// again), the building's residents and the iteration over a building's units.
#include "syp_unitrelation.h"

#include "syp_buildingrelation.h"
#include "syp_container.h"
#include "syp_unit.h"
#include "syp_uihandler.h"
#include "syp_visualrep.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  class SYP_RelationTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_TRUE(f.IsReady());
      f.myUnitRelations.SetUIHandler(&myHud);
      myTransport = f.Make(1, "tank", 100, 100);
      myPassenger = f.Make(2, "rifleman", 100, 100);
      myOther = f.Make(3, "rifleman", 110, 100);
      ASSERT_TRUE(myTransport && myPassenger && myOther);
      myTransport->SetContainer(new SYP_Container(myTransport));
    }
    // The HUD controller goes before the kit, whose units are removed with
    // it: the relations forget it first.
    void TearDown() override { f.myUnitRelations.SetUIHandler(nullptr); }

    int Occupants() const { return myTransport->GetContainer()->GetOccupants().Count(); }

    ZAVP_ClientUnitFixture f;
    SYP_UIHandler myHud;
    SYP_Unit* myTransport = nullptr;
    SYP_Unit* myPassenger = nullptr;
    SYP_Unit* myOther = nullptr;
  };

  // The buildings' side of the hooks: one line per call.
  std::vector<std::string> locBuildingCalls;
  void locEntered(SYP_Building& aBuilding, const int* someIds, int aCount)
  {
    locBuildingCalls.push_back("in " + std::to_string(someIds[0]) + " " + std::to_string(aCount));
  }
  void locLeft(SYP_Building& aBuilding, const int* someIds, int aCount)
  {
    locBuildingCalls.push_back("out " + std::to_string(someIds[0]) + " " + std::to_string(aCount));
  }
  void locHud(SYP_Unit& aUnit, SYP_Building& aBuilding)
  {
    locBuildingCalls.push_back("hud " + std::to_string(aUnit.GetUnitId()));
  }
}

TEST_F(SYP_RelationTest, ATransportStoredTwiceEndsTwiceInOneDestroy)
{
  const int locBase = myPassenger->GetExcludeStack();
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, myTransport, myPassenger);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, myTransport, myPassenger);
  EXPECT_EQ(f.myUnitRelations.GetCount(SYP_UnitRelation::TYPE_TRANSPORT), 2);
  // The effect ran twice: two occupant entries, two exclusions (a closed
  // transport hides what it carries).
  EXPECT_EQ(Occupants(), 2);
  EXPECT_EQ(myPassenger->GetExcludeStack(), locBase + 2);
  EXPECT_EQ(myPassenger->GetTransport(), myTransport);
  EXPECT_EQ(f.myUnitRelations.GetRelated(SYP_UnitRelation::TYPE_TRANSPORT, nullptr, myPassenger), myTransport);
  EXPECT_EQ(f.myUnitRelations.GetRelated(SYP_UnitRelation::TYPE_TRANSPORT, myTransport, nullptr), myPassenger);

  f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_TRANSPORT, myTransport, myPassenger);
  EXPECT_EQ(f.myUnitRelations.GetCount(SYP_UnitRelation::TYPE_TRANSPORT), 0);
  EXPECT_EQ(Occupants(), 0);
  EXPECT_EQ(myPassenger->GetExcludeStack(), locBase);
  EXPECT_FALSE(f.myUnitRelations.Exists(SYP_UnitRelation::TYPE_TRANSPORT, nullptr, nullptr));
}

TEST_F(SYP_RelationTest, RemovalTakesEveryMatchWhereverTheLastRecordMoves)
{
  // Type 0 records, in order: (t, p) (o, p) (t, o) (p, p) (o, p).
  SYP_Unit* t = myTransport;
  SYP_Unit* p = myPassenger;
  SYP_Unit* o = myOther;
  for (auto& r : std::vector<std::pair<SYP_Unit*, SYP_Unit*>>{{t, p}, {o, p}, {t, o}, {p, p}, {o, p}})
    f.myUnitRelations.CreateRelation(0, r.first, r.second);
  // Every record whose second unit is p: four, the last moved into each gap.
  f.myUnitRelations.DestroyRelations(0, nullptr, p);
  EXPECT_EQ(f.myUnitRelations.GetCount(0), 1);
  EXPECT_TRUE(f.myUnitRelations.Exists(0, t, o));
  EXPECT_FALSE(f.myUnitRelations.Exists(0, nullptr, p));
  // Relations of one unit on either side, of every type.
  f.myUnitRelations.CreateRelation(5, o, t);
  f.myUnitRelations.CreateRelation(1, p, o);
  f.myUnitRelations.DestroyRelationsOfUnit(o);
  for (int i = 0; i < SYP_UnitRelation::NUM_TYPES; ++i)
    EXPECT_EQ(f.myUnitRelations.GetCount(i), 0) << i;
  // Exactly one unit must be given to GetRelated.
  ZavDebugCapture locLog;
  EXPECT_EQ(f.myUnitRelations.GetRelated(0, t, p), nullptr);
  EXPECT_EQ(locLog.CountErrors("(aFirstUnit && !aSecondUnit) || (!aFirstUnit && aSecondUnit)"), 1);
  // Types outside 0-5 are refused.
  f.myUnitRelations.CreateRelation(6, t, p);
  f.myUnitRelations.CreateRelation(-1, t, p);
  EXPECT_EQ(locLog.CountErrors("refused"), 2);
}

TEST_F(SYP_RelationTest, DroppingACarriedUnitEmptiesTheTransport)
{
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, myTransport, myPassenger);
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, myTransport, myOther);
  EXPECT_EQ(Occupants(), 2);
  // The unit container drops every relation of a unit that leaves.
  EXPECT_TRUE(f.myUnits->RemoveUnit(2));
  EXPECT_EQ(Occupants(), 1);
  EXPECT_EQ(myTransport->GetContainer()->GetOccupants()[0], myOther);
  EXPECT_EQ(f.myUnitRelations.GetCount(SYP_UnitRelation::TYPE_TRANSPORT), 1);
}

TEST_F(SYP_RelationTest, HealingPlaysTheStartAndEndAnimations)
{
  f.myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_HEALING, myOther, myPassenger);
  EXPECT_STREQ(myOther->GetVisualRep()->GetAnimationName(), "ENRM");
  EXPECT_STREQ(myPassenger->GetVisualRep()->GetAnimationName(), "HEAL");
  f.myUnitRelations.DestroyRelations(SYP_UnitRelation::TYPE_HEALING, myOther, nullptr);
  EXPECT_STREQ(myOther->GetVisualRep()->GetAnimationName(), "ERPM");
  EXPECT_STREQ(myPassenger->GetVisualRep()->GetAnimationName(), "NHEL");
}

TEST_F(SYP_RelationTest, ABuildingsUnitsAreWalkedPastTheCursor)
{
  // Two buildings the relations only pass on (never read).
  int locA = 0, locB = 0;
  SYP_Building* a = reinterpret_cast<SYP_Building*>(&locA);
  SYP_Building* b = reinterpret_cast<SYP_Building*>(&locB);
  SYP_Unit* u[6];
  for (int i = 0; i < 6; ++i)
    ASSERT_NE(u[i] = f.Make(20 + i, "rifleman", 200.0f + i, 200.0f), nullptr);
  // Records 0-2 in a, record 3 in b, 4 in a, 5 in b.
  SYP_BuildingRelation& r = f.myBuildingRelations;
  SYP_Building* locOf[6] = {a, a, a, b, a, b};
  for (int i = 0; i < 6; ++i)
    r.CreateRelation(SYP_BuildingRelation::TYPE_INSIDE_BUILDING, u[i], locOf[i]);
  EXPECT_EQ(r.GetFirstUnit(1, b), u[3]);
  // The next one after index 3, never index 3 again.
  EXPECT_EQ(r.GetNextUnit(1, b), u[5]);
  EXPECT_EQ(r.GetNextUnit(1, b), nullptr);
  EXPECT_EQ(r.GetFirstUnit(1, a), u[0]);
  EXPECT_EQ(r.GetNextUnit(1, a), u[1]);
  EXPECT_EQ(r.GetFirstUnit(0, a), nullptr);
  EXPECT_EQ(r.GetBuilding(1, u[4]), a);
  EXPECT_TRUE(r.Exists(1, u[3]));
  EXPECT_FALSE(r.Exists(0, u[3]));
}

TEST_F(SYP_RelationTest, TheBuildingHearsOfUnitsGoingInAndOut)
{
  locBuildingCalls.clear();
  SYP_BuildingRelation::ourHooks = {locEntered, locLeft, locHud};
  int locA = 0;
  SYP_Building* a = reinterpret_cast<SYP_Building*>(&locA);
  SYP_BuildingRelation& r = f.myBuildingRelations;
  r.CreateRelation(1, myPassenger, a);
  r.CreateRelation(0, myOther, a);
  r.CreateRelation(1, myOther, a);
  // Only both given tells the building who left.
  r.DestroyRelations(1, nullptr, a);
  r.CreateRelation(1, myPassenger, a);
  r.DestroyRelations(1, myPassenger, a);
  r.CreateRelation(1, myOther, a);
  r.DestroyRelationsOfUnit(myOther);
  SYP_BuildingRelation::ourHooks = {nullptr, nullptr, nullptr};
  EXPECT_EQ(locBuildingCalls, (std::vector<std::string>{"in 2 1", "hud 2", "in 3 1", "hud 3", "in 2 1", "hud 2",
                                                        "out 2 1", "in 3 1", "hud 3", "out 3 1"}));
  EXPECT_EQ(r.GetCount(0), 0);
  EXPECT_EQ(r.GetCount(1), 0);
}
