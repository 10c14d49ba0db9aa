// Selection sub-groups: squads join a group through any member within the
// spacing, each group sends one group move, and the group's path type is the
// first preferred one every member may be routed on.
#include "syp_unitselectionsubgroup.h"

#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "zav_debugcapture.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <vector>

// The gap is measured to the nearest member, not to the whole group. Squads at 500 and 521 are too
// far apart for a spacing of 20, but a third at 510.5 is 10.5 from both and joins them into one
// group.
TEST(SYP_SubGroupTest, SquadsNineteenApartShareAGroupTwentyOneApartDoNot)
{
  struct Case
  {
    float myGap;
    bool myBridge;
    int myGroups;
  };
  for (const Case& c : {Case{19.0f, false, 1}, Case{21.0f, false, 2}, Case{21.0f, true, 1}})
  {
    ZAVP_ClientUnitFixture g;
    ASSERT_TRUE(g.IsReady());
    KC_GrowingArray<SYP_PredefinedSquad*> locPool(4, 4);
    auto locSquad = [&](int anId, int aUnitId, float x) {
      SYP_Unit* u = g.Make(aUnitId, "rifleman", x, 500.0f, anId);
      ZAVP_ClientUnitFixture::SetPathType(*u, 0, 0);
      // The unit joins its squad before the lookup, because the pool takes the pointer that
      // GetSquad returns for that id.
      g.mySquads->AddUnit(*u);
      locPool.Add(SYP_UnitContainer::GetSquad(anId));
    };
    locSquad(1, 1, 500.0f);
    locSquad(2, 2, 500.0f + c.myGap);
    if (c.myBridge)
      locSquad(3, 3, 500.0f + c.myGap / 2.0f);
    int locGroups = 0;
    g.myGame.ClearCalls();
    // Each Create call takes the squads of one group out of the pool, and a null result on the
    // empty pool ends the loop. The caller owns the group and deletes it.
    while (SYP_UnitSelectionSubGroup* s = SYP_UnitSelectionSubGroup::Create(locPool, 20.0f, false))
    {
      for (int i = 0; i < s->GetSquadIds().Count(); ++i)
      {
        SYP_PredefinedSquad* q = SYP_UnitContainer::GetSquad(s->GetSquadIds()[i]);
        SYP_OrderPositionList p(1);
        SYP_OrderPosition o;
        o.myPosition = q->GetCenter();
        p.Add(o);
        q->SetOrderPositions(p);
      }
      s->Move(false, 0, 5.0f);
      delete s;
      ++locGroups;
    }
    EXPECT_EQ(locGroups, c.myGroups) << c.myGap << " " << c.myBridge;
    // ClearCalls ran just before the loop, so this counts the group moves of the loop alone.
    EXPECT_EQ((int)g.myGame.CallsOf("MoveGroup").size(), c.myGroups);
  }
}

TEST(SYP_SubGroupTest, TheCommonPathType)
{
  struct Case
  {
    std::vector<int> myPathTypes;
    // Expected path type of the first group only; for types 4 and 5 the second group's type is not
    // compared.
    int myCommon;
    int myGroups;
  };
  const std::vector<Case> locCases = {
    {{0, 1}, 1, 1},  // infantry with vehicles
    {{0, 2}, 1, 1},  // infantry with amphibians
    {{1, 4}, 4, 1},  // vehicles with steering vehicles
    {{4, 5}, 4, 2},  // steering vehicles and type 5: none shared
    {{3}, 3, 1},     // helicopters alone
    {{3, 0}, 0, 1},  // helicopters with infantry
  };
  for (const Case& c : locCases)
  {
    ZAVP_ClientUnitFixture g;
    ASSERT_TRUE(g.IsReady());
    KC_GrowingArray<SYP_PredefinedSquad*> locPool(4, 4);
    for (size_t i = 0; i < c.myPathTypes.size(); ++i)
    {
      // Squads stand 5 apart, well inside the spacing of 20, so only their path types can split
      // them.
      SYP_Unit* u = g.Make(1 + (int)i, "jeep", 500.0f + 5.0f * (float)i, 500.0f, 1 + (int)i);
      ZAVP_ClientUnitFixture::SetPathType(*u, c.myPathTypes[i], c.myPathTypes[i]);
      g.mySquads->AddUnit(*u);
      locPool.Add(SYP_UnitContainer::GetSquad(1 + (int)i));
    }
    std::vector<int> locTypes;
    while (SYP_UnitSelectionSubGroup* s = SYP_UnitSelectionSubGroup::Create(locPool, 20.0f, false))
    {
      locTypes.push_back(s->GetPathType());
      delete s;
    }
    // This has to stop the test on a mismatch, since the next line reads the first element.
    ASSERT_EQ((int)locTypes.size(), c.myGroups) << c.myPathTypes[0];
    EXPECT_EQ(locTypes[0], c.myCommon) << c.myPathTypes[0];
  }
}

TEST(SYP_SubGroupTest, NoCommonPathTypeGivesSix)
{
  ZAVP_ClientUnitFixture f;
  ASSERT_TRUE(f.IsReady());
  // A unit of no path type accepts none of the candidates.
  SYP_Unit* a = f.Make(1, "jeep", 500.0f, 500.0f, 1);
  ZAVP_ClientUnitFixture::SetPathType(*a, 6, 0);
  f.mySquads->AddUnit(*a);
  KC_GrowingArray<SYP_PredefinedSquad*> locPool(2, 2);
  locPool.Add(SYP_UnitContainer::GetSquad(1));
  ZavDebugCapture locLog;
  SYP_UnitSelectionSubGroup* s = SYP_UnitSelectionSubGroup::Create(locPool, 20.0f, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetPathType(), 6);
  EXPECT_EQ(locLog.CountErrors("no common path type"), 1);
  // The squad leaves the pool even when no path type fits; otherwise a loop that calls Create
  // until it returns null would not end.
  EXPECT_EQ(locPool.Count(), 0);
  EXPECT_EQ(SYP_UnitSelectionSubGroup::Create(locPool, 20.0f, false), nullptr);
  delete s;
}
