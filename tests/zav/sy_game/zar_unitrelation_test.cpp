// Relations between units: creation, removal by kind and by unit, partner
// lookups, and the iterator over a snapshot while relations go elsewhere.
#include "zar_unitrelation.h"

#include "zar_serverharness.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
  struct Units
  {
    explicit Units(ZAR_ServerHarness& h)
    {
      for (int i = 0; i < 4; ++i)
        myUnits[i] = h.myUnits->CreateUnit(h.Creation("crate", 0, 100.0f + 20.0f * i, 100.0f));
    }
    bool Ok() const { return myUnits[0] && myUnits[1] && myUnits[2] && myUnits[3]; }
    ZAR_Unit* myUnits[4];
  };
}

TEST(ZarUnitRelation, CreateCountAndRemove)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(3));
  ASSERT_TRUE(h->IsReady());
  Units u(*h);
  ASSERT_TRUE(u.Ok());
  ZAR_UnitRelation& r = h->myUnits->GetRelations();
  ZAR_Unit *a = u.myUnits[0], *b = u.myUnits[1], *c = u.myUnits[2];
  EXPECT_TRUE(r.CreateRelation(2, a, b));
  EXPECT_TRUE(r.CreateRelation(2, a, c));
  EXPECT_TRUE(r.CreateRelation(3, b, c));
  EXPECT_EQ(h->Receivers("CreateUnitRelation"), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_FALSE(r.CreateRelation(6, a, b));
  EXPECT_FALSE(r.CreateRelation(-1, a, b));
  EXPECT_FALSE(r.CreateRelation(2, a, nullptr));
  EXPECT_EQ(r.CountRelations(2, a, nullptr), 2);
  EXPECT_EQ(r.CountRelations(2, nullptr, c), 1);
  EXPECT_TRUE(r.HasRelation(3, b, c));
  EXPECT_FALSE(r.HasRelation(3, c, b));
  EXPECT_EQ(r.GetOther(3, b, nullptr), c);
  EXPECT_EQ(r.GetOther(3, nullptr, c), b);
  EXPECT_EQ(r.GetOther(3, b, c), nullptr);         // both given
  EXPECT_EQ(r.GetOther(3, nullptr, nullptr), nullptr);
  // Removing with no units named empties the kind and reports once.
  r.RemoveRelations(2, nullptr, nullptr);
  EXPECT_EQ(r.CountRelations(2, nullptr, nullptr), 0);
  EXPECT_EQ(h->At(0).Count("DestroyUnitRelations"), 1);
  r.RemoveRelations(2, nullptr, nullptr);  // nothing left: no report
  EXPECT_EQ(h->At(0).Count("DestroyUnitRelations"), 1);
  // Removing a unit from the table removes its relations.
  ASSERT_TRUE(h->myUnits->RemoveUnit(c->GetId(), false));
  EXPECT_FALSE(r.HasRelation(3, b, nullptr));
  EXPECT_EQ(h->At(0).Count("DestroyUnitRelations_Unit"), 1);
}

TEST(ZarUnitRelation, IteratorPassesOverRelationsRemovedElsewhere)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  Units u(*h);
  ASSERT_TRUE(u.Ok());
  ZAR_UnitRelation& r = h->myUnits->GetRelations();
  ZAR_Unit* locTransport = u.myUnits[0];
  for (int i = 1; i < 4; ++i)
    ASSERT_TRUE(r.CreateRelation(2, locTransport, u.myUnits[i]));
  ZAR_UnitRelationIterator it(r, 2, locTransport, nullptr);
  std::set<const ZAR_Unit*> locSeen;
  it.First();
  ASSERT_FALSE(it.IsDone());
  locSeen.insert(it.CurrentUnit());
  // Someone else drops the other two while the walk goes on.
  for (int i = 1; i < 4; ++i)
    if (!locSeen.count(u.myUnits[i]))
      r.RemoveRelations(2, locTransport, u.myUnits[i]);
  for (it.Next(); !it.IsDone(); it.Next())
    locSeen.insert(it.CurrentUnit());
  EXPECT_EQ(locSeen.size(), 1u);
  // RemoveCurrent takes the current relation out of the table.
  ZAR_UnitRelationIterator locAgain(r, 2, locTransport, nullptr);
  locAgain.First();
  ASSERT_FALSE(locAgain.IsDone());
  locAgain.RemoveCurrent();
  EXPECT_TRUE(locAgain.IsDone());
  EXPECT_EQ(r.CountRelations(2, nullptr, nullptr), 0);
  // The second-unit side gives the first unit back.
  ASSERT_TRUE(r.CreateRelation(4, u.myUnits[1], u.myUnits[2]));
  ZAR_UnitRelationIterator locRepairers(r, 4, nullptr, u.myUnits[2]);
  locRepairers.First();
  ASSERT_FALSE(locRepairers.IsDone());
  EXPECT_EQ(locRepairers.CurrentUnit(), u.myUnits[1]);
}
