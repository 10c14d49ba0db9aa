// The squad table, squad definitions and resupply cancelling on the
// headless match. Type hashes are Adler-32 sums of the type names (zlib):
// "leader" 141754990, "rifleman" 251790159.
#include "zavg_squadcontainer.h"

#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

TEST(ZavgSquadContainer, UnitsJoinOneSquadOnceAndTheTableGrowsPastHalfFull)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("crate", 0, 100.0f, 100.0f));
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("crate", 0, 200.0f, 100.0f));
  ASSERT_TRUE(a && b);
  ZAVG_SquadContainer& s = h->myUnits->GetSquads();
  s.SetUnitSquad(b, a->GetSquadId());
  s.SetUnitSquad(b, a->GetSquadId());
  ZAVG_SquadContainer::UnitList l(4, 4);
  EXPECT_EQ(s.GetUnitsInSquad(a->GetSquadId(), l), 2);
  l.RemoveAll();
  EXPECT_EQ(s.GetSquadMates(b, l), 1);
  EXPECT_EQ(l[0], a);
  l.RemoveAll();
  EXPECT_EQ(s.GetSquadMates(nullptr, l), 0);
  // The squad b left stays known, empty.
  EXPECT_TRUE(s.HasSquad(2));
  EXPECT_EQ(s.GetUnitsInSquad(2, l), 0);
  // Removed from the match, a unit leaves its squad.
  ASSERT_TRUE(h->myUnits->RemoveUnit(b->GetId(), false));
  EXPECT_EQ(s.GetUnitsInSquad(a->GetSquadId(), l), 1);

  // 17 slots grow to 35, 71, 143 as the entries pass half of them; every
  // id stays found, unknown ones are not.
  ZAVG_SquadContainer t;
  const struct
  {
    int myEntries;
    int mySize;
  } locSizes[] = {{8, 17}, {9, 35}, {17, 35}, {18, 71}, {36, 143}};
  int locAdded = 0;
  for (const auto& c : locSizes)
  {
    for (; locAdded < c.myEntries; ++locAdded)
      t.EnsureSquad(1000 + 7 * locAdded);
    EXPECT_EQ(t.GetNumSquads(), c.myEntries);
    EXPECT_EQ(t.GetTableSize(), c.mySize) << c.myEntries << " entries";
  }
  for (int i = 0; i < locAdded; ++i)
    EXPECT_TRUE(t.HasSquad(1000 + 7 * i)) << i;
  EXPECT_FALSE(t.HasSquad(1001));
  t.EnsureSquad(1000);
  EXPECT_EQ(t.GetNumSquads(), locAdded);
}

TEST(ZavgSquadContainer, OnlyTheFirstSquadOfALeaderTypeIsDefined)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locFirst = h->myUnits->CreateUnit(h->Creation("leader", 0, 300.0f, 300.0f));
  ZAR_Unit* locSecond = h->myUnits->CreateUnit(h->Creation("leader", 1, 900.0f, 900.0f));
  ASSERT_TRUE(locFirst && locSecond);
  ZAVG_SquadDefinitionManager& m = h->myUnits->GetSquadDefinitions();
  EXPECT_EQ(m.GetNumDefinitions(), 1);
  const ZAVG_SquadDefinition* d = m.FindDefinition(141754990u);
  ASSERT_NE(d, nullptr);
  // Two riflemen with a share of 100 / 3 each, the leader with the rest.
  EXPECT_EQ(std::vector<uint32_t>(d->GetUnitTypeIds().begin(), d->GetUnitTypeIds().end()),
            (std::vector<uint32_t>{251790159u, 251790159u, 141754990u}));
  EXPECT_EQ(std::vector<int>(d->GetUnitCosts().begin(), d->GetUnitCosts().end()), (std::vector<int>{33, 33, 34}));
  EXPECT_EQ(m.CreateDefinition(141754990u), nullptr);
  EXPECT_EQ(m.FindDefinition(251790159u), nullptr);
  // Both squads are whole in the table.
  ZAVG_SquadContainer::UnitList l(4, 4);
  EXPECT_EQ(h->myUnits->GetSquads().GetUnitsInSquad(locSecond->GetSquadId(), l), 3);
}

TEST(ZavgSquadContainer, ResupplyIsCancelledNewestOpenTaskFirstToTheSquadsTeam)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locLeader = h->myUnits->CreateUnit(h->Creation("leader", 9, 300.0f, 300.0f));
  ASSERT_NE(locLeader, nullptr);
  const int locSquad = locLeader->GetSquadId();
  ZAVG_ResupplySquadsManager& r = h->myUnits->GetResupply();
  r.AddTask(locSquad, 9);
  r.AddTask(locSquad + 50, 3);
  r.AddTask(locSquad, 10);
  EXPECT_TRUE(r.CancelResupply(locSquad, 4.0f, h->myUnits->GetSquads()));
  EXPECT_TRUE(r.GetTasks()[2].myCancelledFlag);
  EXPECT_FALSE(r.GetTasks()[0].myCancelledFlag);
  EXPECT_FLOAT_EQ(r.GetTasks()[2].myCancelTime, 4.0f);
  // Dying cancels the next one; the squad's team (2: slots 8..15) hears it.
  locLeader->StartDying(1, 5.0f, 2.0f);
  EXPECT_TRUE(r.GetTasks()[0].myCancelledFlag);
  EXPECT_FLOAT_EQ(r.GetTasks()[0].myCancelTime, 5.0f);
  EXPECT_FALSE(r.GetTasks()[1].myCancelledFlag);
  EXPECT_FALSE(r.CancelResupply(locSquad, 6.0f, h->myUnits->GetSquads()));
  const std::string locSquadText = std::to_string(locSquad);
  EXPECT_EQ(h->At(12).ValuesOf("ResupplyCanceled"),
            (std::vector<std::string>{"10 " + locSquadText + " 2", "9 " + locSquadText + " 2"}));
  EXPECT_TRUE(h->At(3).ValuesOf("ResupplyCanceled").empty());
  EXPECT_EQ(h->Receivers("ResupplyCanceled").size(), 16u);
}
