// The unit table and its units on the headless match: ids and their holds,
// placement on free ground, reports to every player, default states, squads,
// experience, the line-of-fire filter and the iterator.
#include "zar_unitcontainer.h"

#include "ki_time.h"
#include "syco_unittype.h"
#include "sycotest.h"
#include "zar_player.h"
#include "navmesh_maps.h"
#include "zar_serverharness.h"
#include "zavo_hull.h"
#include "kc_image.h"
#include "syco_map.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  std::vector<int> AllSlots()
  {
    std::vector<int> locSlots;
    for (int i = 0; i < 16; ++i)
      locSlots.push_back(i);
    return locSlots;
  }

  // Fills the table with crates (no mover: each stays where it is put).
  void Fill(ZAR_ServerHarness& h, int aCount)
  {
    for (int i = 0; i < aCount; ++i)
      ASSERT_NE(h.myUnits->CreateUnit(h.Creation("crate", i % 16, 10.0f + (i % 64) * 20.0f, 10.0f + (i / 64) * 20.0f)),
                nullptr)
        << i;
  }
}

TEST(ZarUnitContainer, CreationAndRemovalReachEveryPlayerInSlotOrder)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 3, 500.0f, 500.0f));
  ASSERT_NE(locTank, nullptr);
  EXPECT_EQ(h->Receivers("UnitCreate"), AllSlots());
  EXPECT_EQ(locTank->GetHealth(), 100);
  EXPECT_EQ(locTank->GetTeam(), 1);
  EXPECT_NE(locTank->GetCurrentState(), nullptr);
  EXPECT_GT(locTank->GetSquadId(), 0);
  // The creation record: id 0, the unit's key, the owner's team 1, the type
  // as the Adler-32 sum of "tank" (zlib), the position 0.01 up on the flat
  // ground, full health, normal fire, the squad, tags B -1 and C 255.
  const std::string locRecord = "0 key " + std::to_string(locTank->GetKey()) +
                                " owner 1 team 1 type 71172527 at 500 0.00999999978 500 heading 0 health 100 fire 0 experience 0"
                                " shooters 0 squad " +
                                std::to_string(locTank->GetSquadId()) + " tags -1 255 replacement 0 spawn 0";
  EXPECT_EQ(h->At(15).ValuesOf("UnitCreate"), std::vector<std::string>{locRecord});
  ZAR_Unit* locSecond = h->myUnits->CreateUnit(h->Creation("crate", 9, 100.0f, 100.0f));
  ASSERT_NE(locSecond, nullptr);
  EXPECT_EQ(locSecond->GetTeam(), 2);
  EXPECT_TRUE(h->myUnits->RemoveUnit(locTank->GetId(), false));
  EXPECT_EQ(h->Receivers("UnitRemove"), AllSlots());
  const unsigned locSecondId = locSecond->GetId();
  EXPECT_TRUE(h->myUnits->RemoveUnit(locSecondId, true));
  EXPECT_EQ(h->Receivers("UnitDestroy"), AllSlots());
  EXPECT_EQ(h->myUnits->GetCount(), 0);
  EXPECT_EQ(h->myUnits->GetUnit(locSecondId), nullptr);
  EXPECT_FALSE(h->myUnits->RemoveUnit(locSecondId, true));
  EXPECT_FALSE(h->myUnits->RemoveUnit(512, false));
}

TEST(ZarUnitContainer, PlayerFailingTheCreationReportIsRemoved)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  h->At(4).myFailing.insert("UnitCreate");
  ASSERT_NE(h->myUnits->CreateUnit(h->Creation("crate", 0, 100.0f, 100.0f)), nullptr);
  EXPECT_EQ(h->Receivers("UnitCreate"), AllSlots());
  EXPECT_TRUE(h->Players().GetServerPlayer(4)->IsMarkedForRemoval());
  // Its units go with it.
  ASSERT_NE(h->myUnits->CreateUnit(h->Creation("crate", 4, 200.0f, 100.0f)), nullptr);
  EXPECT_EQ(h->myUnits->GetCount(), 2);
  EXPECT_TRUE(h->Players().CheckPlayerStatus());
  EXPECT_EQ(h->myUnits->GetCount(), 1);
}

TEST(ZarUnitContainer, The513thUnitFails)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  Fill(*h, 512);
  EXPECT_EQ(h->myUnits->GetCount(), 512);
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("crate", 0, 700.0f, 700.0f)), nullptr);
  EXPECT_EQ(h->myUnits->GetCount(), 512);
}

TEST(ZarUnitContainer, FreedIdsWaitSixSecondsHandedOutOnesOne)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  Fill(*h, 512);
  h->myGame->SetTime(100.0f);
  ASSERT_TRUE(h->myUnits->RemoveUnit(77, false));
  const struct
  {
    float myTime;
    bool myCreated;
  } locCases[] = {{100.0f, false}, {105.9f, false}, {106.1f, true}};
  for (const auto& c : locCases)
  {
    h->myGame->SetTime(c.myTime);
    ZAR_Unit* locUnit = h->myUnits->CreateUnit(h->Creation("crate", 0, 700.0f, 700.0f));
    EXPECT_EQ(locUnit != nullptr, c.myCreated) << c.myTime;
    if (locUnit)
    {
      EXPECT_EQ(locUnit->GetId(), 77);
    }
  }
  // A creation that fails after its id was handed out holds that id a second.
  ASSERT_TRUE(h->myUnits->RemoveUnit(78, false));
  h->myGame->SetTime(200.0f);
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("ghost", 0, 700.0f, 700.0f)), nullptr);
  h->myGame->SetTime(200.9f);
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("crate", 0, 700.0f, 700.0f)), nullptr);
  h->myGame->SetTime(201.1f);
  ZAR_Unit* locLate = h->myUnits->CreateUnit(h->Creation("crate", 0, 700.0f, 700.0f));
  ASSERT_NE(locLate, nullptr);
  EXPECT_EQ(locLate->GetId(), 78);
}

TEST(ZarUnitContainer, OccupiedPointsMoveUnitsOntoTheRings)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locFirst = h->myUnits->CreateUnit(h->Creation("tank", 0, 500.0f, 500.0f));
  ASSERT_NE(locFirst, nullptr);
  EXPECT_FLOAT_EQ(locFirst->GetPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(locFirst->GetPosition().z, 500.0f);
  // Ring 1 has 5 points; its +x point is skipped, so the first try is j = 1.
  ZAR_Unit* locSecond = h->myUnits->CreateUnit(h->Creation("tank", 0, 500.0f, 500.0f));
  ASSERT_NE(locSecond, nullptr);
  const float s = 6.283034f / 5.0f;
  EXPECT_NEAR(locSecond->GetPosition().x, 500.0f + 10.0f * std::cos(s), 1e-3);
  EXPECT_NEAR(locSecond->GetPosition().z, 500.0f - 10.0f * std::sin(s), 1e-3);
  // A crate (no mover) is put where it is asked for, occupied or not.
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 0, 500.0f, 500.0f));
  ASSERT_NE(locCrate, nullptr);
  EXPECT_FLOAT_EQ(locCrate->GetPosition().x, 500.0f);
  // Every ring blocked (all lie outside the placement area): the wanted point.
  h->myUnits->SetPlacementArea(KC_Vector2f(499.0f, 499.0f), KC_Vector2f(501.0f, 501.0f));
  ZAR_Unit* locThird = h->myUnits->CreateUnit(h->Creation("tank", 0, 500.0f, 500.0f));
  ASSERT_NE(locThird, nullptr);
  EXPECT_FLOAT_EQ(locThird->GetPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(locThird->GetPosition().z, 500.0f);
}

TEST(ZarUnitContainer, UnknownDefaultStateLeavesNothingBehind)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness);
  ASSERT_TRUE(h->IsReady());
  sycotest::LogCapture locLog;
  EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("ghost", 0, 300.0f, 300.0f)), nullptr);
  EXPECT_EQ(locLog.CountErrors("DESIGNTEAM: Invalid default state NoSuchState"), 1);
  EXPECT_EQ(h->myUnits->GetCount(), 0);
  EXPECT_TRUE(h->Receivers("UnitCreate").empty());
  ZAR_UnitContainer::UnitList locNear;
  locNear.Init(4, 4, true);
  h->myUnits->FindUnitsInCircle(KC_Vector3f(300.0f, 0.0f, 300.0f), 50.0f, locNear);
  EXPECT_EQ(locNear.Count(), 0);
  ZAR_UnitContainer::Iterator locAll(*h->myUnits);
  locAll.First();
  EXPECT_TRUE(locAll.IsDone());
}

TEST(ZarUnitContainer, BadValuesAreRefused)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  sycotest::LogCapture locLog;
  const float locNaN = std::nanf("");
  const struct
  {
    float myX, myZ;
  } locCases[] = {{locNaN, 10.0f}, {10.0f, locNaN}, {INFINITY, 10.0f}, {-5.0f, 10.0f}, {10.0f, 99999.0f}};
  for (const auto& c : locCases)
    EXPECT_EQ(h->myUnits->CreateUnit(h->Creation("crate", 0, c.myX, c.myZ)), nullptr) << c.myX << " " << c.myZ;
  ZAR_Unit::Creation locNoType = h->Creation("crate", 0, 10.0f, 10.0f);
  locNoType.myType = nullptr;
  EXPECT_EQ(h->myUnits->CreateUnit(locNoType), nullptr);
  EXPECT_EQ(h->myUnits->GetCount(), 0);
  EXPECT_EQ(locLog.CountErrors("refused a position"), 5);
  EXPECT_EQ(locLog.CountErrors("Unit type does not exist"), 1);
  ZAR_Unit* locUnit = h->myUnits->CreateUnit(h->Creation("crate", 0, 10.0f, 10.0f));
  ASSERT_NE(locUnit, nullptr);
  EXPECT_FALSE(locUnit->SetTeam(-1));
  EXPECT_EQ(locUnit->GetTeam(), 1);
  EXPECT_TRUE(locUnit->SetTeam(2));
  EXPECT_EQ(h->At(0).Count("UnitSetTeam"), 1);
  EXPECT_FALSE(locUnit->SetPosition(KC_Vector3f(locNaN, 0.0f, 0.0f)));
  EXPECT_FLOAT_EQ(locUnit->GetPosition().x, 10.0f);
}

TEST(ZarUnitContainer, ExperienceLevelsFollowTheLimits)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(u, nullptr);
  // Limits 10, 20, 40: the first level whose limit is above the points,
  // the last when none is.
  const struct
  {
    float myPoints;
    int myLevel;
  } locCases[] = {{5.0f, 0}, {10.0f, 1}, {25.0f, 2}, {100.0f, 2}};
  for (const auto& c : locCases)
  {
    u->SetExperience(c.myPoints, true);
    EXPECT_EQ(u->GetExperienceLevel(), c.myLevel) << c.myPoints;
  }
  // Not above the current points and not forced: nothing changes.
  u->SetExperience(50.0f, false);
  EXPECT_FLOAT_EQ(u->GetExperience(), 100.0f);
  u->SetExperienceLevel(7);
  EXPECT_EQ(u->GetExperienceLevel(), 2);
  EXPECT_FLOAT_EQ(u->GetExperience(), 20.0f);
  u->SetExperienceLevel(0);
  EXPECT_EQ(u->GetExperienceLevel(), 0);
  EXPECT_GE(h->At(0).Count("SetExperienceLevel"), 3);
}

TEST(ZarUnitContainer, FortificationScoreIsSharedAmongOwnedUnits)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  const ZAR_Unit* locUnits[5];
  for (int i = 0; i < 5; ++i)
  {
    locUnits[i] = h->myUnits->CreateUnit(h->Creation("crate", i < 3 ? 0 : 1, 50.0f + 20.0f * i, 50.0f));
    ASSERT_NE(locUnits[i], nullptr);
  }
  h->Players().AddFortificationScore(&h->At(0), 30.0f, locUnits, 5, 0.0f);
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(locUnits[i]->GetExperience(), i < 3 ? 10.0f : 0.0f) << i;
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(0)->GetFortificationScore(), 30.0f);
  // Without a list only the score is booked.
  h->Players().AddFortificationScore(&h->At(0), 6.0f, nullptr, 0, 0.0f);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(0)->GetFortificationScore(), 36.0f);
  EXPECT_FLOAT_EQ(locUnits[0]->GetExperience(), 10.0f);
}

TEST(ZarUnitContainer, LineOfFireIsBlockedByFriendAndFoe)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(16));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* locShooter = h->myUnits->CreateUnit(h->Creation("crate", 0, 100.0f, 100.0f));
  ZAR_Unit* locFriend = h->myUnits->CreateUnit(h->Creation("crate", 1, 120.0f, 100.0f));
  ZAR_Unit* locFoe = h->myUnits->CreateUnit(h->Creation("crate", 9, 140.0f, 100.0f));
  ASSERT_TRUE(locShooter && locFriend && locFoe);
  const KC_Vector3f locFrom(100.0f, 0.5f, 100.0f), locTo(160.0f, 0.5f, 100.0f);
  const struct
  {
    const ZAR_Unit* myUnit;
    int myFlags;
    int myHit;
  } locCases[] = {
    {locShooter, 2, 0},  // never itself
    {locFriend, 2, 1},   {locFoe, 2, 1},   // a line of fire: both block
    {locFriend, 4, 0},   {locFoe, 4, 1},   // flag 4 passes over friends
    {locFriend, 1, 0},   {locFoe, 1, 0},   // flag 1: no hits
  };
  for (const auto& c : locCases)
    EXPECT_EQ(c.myUnit->TestLine(locFrom, locTo, c.myFlags, locShooter), c.myHit)
      << c.myUnit->GetId() << " flags " << c.myFlags;
  // Through the extent grid: the shooter excludes itself, the friend blocks.
  locShooter->PushExclude(true);
  EXPECT_TRUE(h->myUnits->GetExtentGrid().TestSegment(locFrom, locTo, 2, locShooter));
  locFriend->PushExclude(true);
  locFoe->PushExclude(true);
  EXPECT_FALSE(h->myUnits->GetExtentGrid().TestSegment(locFrom, locTo, 2, locShooter));
}

TEST(ZarUnitContainer, IteratorSkipsExcludedUnitsAndStopsAfterTheCount)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  Fill(*h, 6);
  ASSERT_TRUE(h->myUnits->RemoveUnit(2, false));
  uint32_t locExclusions[16] = {};
  locExclusions[0] = 1u << 4;
  std::vector<int> locIds;
  ZAR_UnitContainer::Iterator it(*h->myUnits, locExclusions);
  int locSteps = 0;
  for (it.First(); !it.IsDone() && locSteps < 100; it.Next(), ++locSteps)
    locIds.push_back(it.CurrentItem()->GetId());
  EXPECT_EQ(locIds, (std::vector<int>{0, 1, 3, 5}));
  ZAR_UnitContainer::Iterator locAll(*h->myUnits);
  locIds.clear();
  for (locAll.First(); !locAll.IsDone(); locAll.Next())
    locIds.push_back(locAll.CurrentItem()->GetId());
  EXPECT_EQ(locIds, (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST(ZarUnitContainer, AreaDamageHitsTheUnitsInTheSphere)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(10));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("crate", 0, 100.0f, 100.0f));
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("crate", 0, 105.0f, 100.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("crate", 0, 200.0f, 100.0f));
  ASSERT_TRUE(a && b && c);
  h->myUnits->AreaDamage(KC_Vector3f(100.0f, 0.0f, 100.0f), 10.0f, 20, &h->At(9), 4);
  EXPECT_EQ(a->GetHealth(), 30);
  EXPECT_EQ(b->GetHealth(), 30);
  EXPECT_EQ(c->GetHealth(), 50);
  EXPECT_EQ(h->At(1).ValuesOf("UnitHealth").size(), 2u);
  EXPECT_FLOAT_EQ(h->Players().GetServerPlayer(9)->GetDamageScore(), 80.0f);
}

TEST(ZarUnitContainer, CoverSearchReservesTheNearestFreePointAwayFromStandingUnits)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_CoverGrid& g = h->myUnits->GetCoverGrid();
  EXPECT_TRUE(g.AddCoverPoint(500.0f, 500.0f));
  EXPECT_TRUE(g.AddCoverPoint(520.0f, 500.0f));
  EXPECT_TRUE(g.AddCoverPoint(700.0f, 700.0f));
  EXPECT_FALSE(g.AddCoverPoint(-1.0f, 5.0f));
  EXPECT_FALSE(g.AddCoverPoint(1536.0f, 5.0f));
  EXPECT_FALSE(g.AddCoverPoint(std::nanf(""), 5.0f));
  EXPECT_EQ(g.GetNumPoints(), 3);
  // A tank (a mover standing still) holds the point beside it.
  ZAR_Unit::Creation locTank = h->Creation("tank", 0, 521.5f, 500.0f);
  locTank.myCreationTagB = 0;
  ASSERT_TRUE(h->myUnits->CreateUnit(locTank));
  EXPECT_FALSE(h->myUnits->IsAreaFreeOfStandingUnits(KC_Vector3f(520.0f, 0.0f, 500.0f), 1.0f));
  EXPECT_TRUE(h->myUnits->IsAreaFreeOfStandingUnits(KC_Vector3f(500.0f, 0.0f, 500.0f), 1.0f));
  ZAR_Unit::Creation locValues = h->Creation("crate", 0, 100.0f, 100.0f);
  ZAR_Unit* r = h->myUnits->CreateUnit(locValues);
  locValues.myPosition = KC_Vector3f(110.0f, 0.0f, 100.0f);
  ZAR_Unit* s = h->myUnits->CreateUnit(locValues);
  ASSERT_TRUE(r && s);
  KC_Vector3f locOut(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(g.MoveToCover(r, locOut, 515.0f, 0.0f, 500.0f, 50.0f));
  EXPECT_EQ(locOut, KC_Vector3f(500.0f, 0.0f, 500.0f));
  // Nothing else free in range: the position stays.
  locOut = KC_Vector3f(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(g.MoveToCover(s, locOut, 515.0f, 0.0f, 500.0f, 50.0f));
  EXPECT_EQ(locOut, KC_Vector3f(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(s->GetCoverPoint(), nullptr);
  // The first unit goes; its point is free again.
  ASSERT_TRUE(h->myUnits->RemoveUnit(r->GetId(), false));
  EXPECT_TRUE(g.MoveToCover(s, locOut, 515.0f, 0.0f, 500.0f, 50.0f));
  EXPECT_EQ(locOut, KC_Vector3f(500.0f, 0.0f, 500.0f));
  // Searching again releases the point first, and finds it again.
  EXPECT_TRUE(g.MoveToCover(s, locOut, 515.0f, 0.0f, 500.0f, 50.0f));
  EXPECT_NE(s->GetCoverPoint(), nullptr);
  // Out of the radius the far point is not taken.
  locOut = KC_Vector3f(1.0f, 2.0f, 3.0f);
  EXPECT_TRUE(g.MoveToCover(s, locOut, 690.0f, 0.0f, 690.0f, 5.0f));
  EXPECT_EQ(locOut, KC_Vector3f(1.0f, 2.0f, 3.0f));
}

TEST(ZarUnitContainer, IdleInfantryInARingAndSquadMates)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit::Creation c = h->Creation("leader", 0, 400.0f, 400.0f);
  ZAR_Unit* locLeader = h->myUnits->CreateUnit(c);
  c = h->Creation("tank", 1, 410.0f, 400.0f);
  c.myCreationTagB = 0;
  ZAR_Unit* locTank = h->myUnits->CreateUnit(c);
  c = h->Creation("rifleman", 1, 480.0f, 400.0f);
  c.myCreationTagB = 0;
  ZAR_Unit* locFar = h->myUnits->CreateUnit(c);
  ASSERT_TRUE(locLeader && locTank && locFar);
  ZAR_UnitContainer::UnitList l(8, 8);
  h->myUnits->FindIdleInfantryInRing(KC_Vector3f(400.0f, 0.0f, 400.0f), 0.0f, 30.0f, l);
  // The leader and its two riflemen, not the tank, not the far rifleman.
  EXPECT_EQ(l.Count(), 3);
  for (const ZAR_Unit* u : l)
    EXPECT_EQ(u->GetSquadId(), locLeader->GetSquadId());
  l.RemoveAll();
  h->myUnits->GetSquadMates(locLeader, l);
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.Find(locLeader), -1);
}

// A unit is seen by a visibility record of the match once the record has its
// bit, and only by that record; bad records and ids are refused.
TEST(ZarUnitContainer, AUnitIsSeenByTheVisibilityRecordsThatHoldItsBit)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* v = h->myUnits->CreateUnit(h->Creation("tank", 1, 300.0f, 100.0f));
  ASSERT_TRUE(u && v);
  for (int r = 0; r < 16; ++r)
    EXPECT_FALSE(u->IsSeenBy(r)) << r;
  EXPECT_TRUE(h->myGame->SetUnitSeen(3, u->GetId(), true));
  EXPECT_TRUE(h->myGame->SetUnitSeen(15, 511, true));
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(u->IsSeenBy(r), r == 3) << r;
  EXPECT_FALSE(v->IsSeenBy(3));
  EXPECT_TRUE(h->myGame->IsUnitSeen(15, 511));
  sycotest::LogCapture locLog;
  EXPECT_FALSE(h->myGame->SetUnitSeen(16, u->GetId(), true));
  EXPECT_FALSE(h->myGame->SetUnitSeen(-1, u->GetId(), true));
  EXPECT_FALSE(h->myGame->SetUnitSeen(0, 512, true));
  EXPECT_EQ(locLog.CountErrors("ZAR_Game::SetUnitSeen(): refused"), 3);
  EXPECT_FALSE(u->IsSeenBy(16));
  EXPECT_FALSE(u->IsSeenBy(-1));
  EXPECT_TRUE(h->myGame->SetUnitSeen(3, u->GetId(), false));
  EXPECT_FALSE(u->IsSeenBy(3));
  EXPECT_TRUE(h->myGame->SetUnitSeen(3, u->GetId(), true));
  h->myGame->ClearVisibilityRecord(3);
  EXPECT_FALSE(u->IsSeenBy(3));
  EXPECT_TRUE(h->myGame->IsUnitSeen(15, 511));
}

// Every mover's path hull is listed in the hull grid at its drive position,
// a non-infantry one in the heavy hull grid too; it follows the unit's
// drive and leaves both with the unit.
TEST(ZarUnitContainer, PathHullsAreListedWhereTheirUnitsDrive)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 300.0f, 300.0f));
  ZAR_Unit* locSoldier = h->myUnits->CreateUnit(h->Creation("dweller", 0, 310.0f, 300.0f));
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 0, 320.0f, 300.0f));
  ASSERT_TRUE(locTank && locSoldier && locCrate && locTank->GetMover() && locSoldier->GetMover());
  ASSERT_EQ(locSoldier->GetType()->GetUnitCategory(), SYCO_UnitType::CATEGORY_INFANTRY);
  const ZAR_Mover::PathHull* locTankHull = &locTank->GetMover()->GetPathHull();
  const ZAR_Mover::PathHull* locSoldierHull = &locSoldier->GetMover()->GetPathHull();
  auto Near = [&](const KC_Vector3f& aPoint, bool aHeavyFlag) {
    ZAR_UnitContainer::HullGrid::CellArray locFound(4, 4);
    if (aHeavyFlag)
      h->myUnits->GetHeavyHullGrid().GetObjectsInRadius(5.0f, aPoint, locFound);
    else
      h->myUnits->GetHullGrid().GetObjectsInRadius(5.0f, aPoint, locFound);
    return std::vector<const ZAR_Mover::PathHull*>(locFound.begin(), locFound.end());
  };
  using Hulls = std::vector<const ZAR_Mover::PathHull*>;
  EXPECT_EQ(Near(KC_Vector3f(300.0f, 0.0f, 300.0f), false), Hulls{locTankHull});
  EXPECT_EQ(Near(KC_Vector3f(300.0f, 0.0f, 300.0f), true), Hulls{locTankHull});
  EXPECT_EQ(Near(KC_Vector3f(310.0f, 0.0f, 300.0f), false), Hulls{locSoldierHull});
  EXPECT_EQ(Near(KC_Vector3f(310.0f, 0.0f, 300.0f), true), Hulls{});
  EXPECT_EQ(Near(KC_Vector3f(320.0f, 0.0f, 300.0f), false), Hulls{});
  // The tank drives 200 on: its hull is found there, no longer at the start.
  ASSERT_TRUE(locTank->GetMover()->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 500.0f), 100.0f, 0.0f, 0.0f, false, -1));
  for (int i = 0; i < 600 && locTank->IsMoving(); ++i)
  {
    KI_Time::ourCurrentTime += 0.1f;
    h->myUnits->UpdateTick(KI_Time::ourCurrentTime, 0.1f);
  }
  ASSERT_FALSE(locTank->IsMoving());
  const KC_Vector3f locThere = locTank->GetPosition();
  EXPECT_GT(locThere.z, 490.0f);
  EXPECT_EQ(Near(locThere, false), Hulls{locTankHull});
  EXPECT_EQ(Near(locThere, true), Hulls{locTankHull});
  EXPECT_EQ(Near(KC_Vector3f(300.0f, 0.0f, 300.0f), true), Hulls{});
  // The unit itself is found where it drove, no longer at the start.
  ZAR_UnitContainer::UnitList locUnits(4, 4);
  h->myUnits->FindUnitsInRing(locThere, 0.0f, 5.0f, locUnits);
  EXPECT_EQ(std::vector<ZAR_Unit*>(locUnits.begin(), locUnits.end()), std::vector<ZAR_Unit*>{locTank});
  locUnits.RemoveAll();
  h->myUnits->FindUnitsInRing(KC_Vector3f(300.0f, 0.0f, 300.0f), 0.0f, 5.0f, locUnits);
  EXPECT_EQ(locUnits.Find(locTank), -1);
  // Gone with the unit.
  ASSERT_TRUE(h->myUnits->RemoveUnit(locTank->GetId(), false));
  EXPECT_EQ(Near(locThere, false), Hulls{});
  EXPECT_EQ(Near(locThere, true), Hulls{});
  KI_Time::ourCurrentTime = 0.0f;
}

TEST(ZarUnitContainer, PrisonersLineOfSightImmovableUnitsAndFrames)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_Unit* u = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ASSERT_NE(u, nullptr);
  // Prisoners only where the match allows them.
  EXPECT_TRUE(h->myUnits->SetUnitPrisonerFlag(u->GetId(), true));
  EXPECT_FALSE(u->IsPrisoner());
  EXPECT_FALSE(u->IsTargetAcquireDisabled());
  h->myGame->myPrisonersAllowedFlag = true;
  EXPECT_TRUE(h->myUnits->SetUnitPrisonerFlag(u->GetId(), true));
  EXPECT_TRUE(u->IsPrisoner());
  EXPECT_TRUE(u->IsTargetAcquireDisabled());
  EXPECT_FALSE(h->myUnits->SetUnitPrisonerFlag(511, true));
  EXPECT_FALSE(h->myUnits->SetUnitPrisonerFlag(600, true));
  // Line-of-sight disables nest; a lift without a disable is refused.
  const struct
  {
    bool myPush;
    int myStack;
    bool myDisabled;
  } locSteps[] = {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false}, {false, 0, false}};
  for (const auto& s : locSteps)
  {
    u->SetLosDisabled(s.myPush);
    EXPECT_EQ(u->GetLosDisabledStack(), s.myStack);
    EXPECT_EQ(u->IsLosDisabled(), s.myDisabled);
  }
  // An immovable unit is stopped: its move order ends and the players hear it.
  ASSERT_TRUE(u->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 300.0f), 0.0f, 5.0f, 0, 0, false));
  u->SetImmovable(true);
  EXPECT_TRUE(u->IsImmovable());
  EXPECT_FALSE(u->IsMoving());
  EXPECT_EQ(h->At(1).Count("UnitStopped"), 1);
  u->SwitchShooter(2);
  EXPECT_EQ(h->At(1).ValuesOf("SwitchShooter"), (std::vector<std::string>{std::to_string(u->GetId()) + " 2"}));
  u->SetViewAngleLimit(true, 0.4f);
  u->SetFireAngleLimit(true, 0.3f);
  EXPECT_FLOAT_EQ(u->GetViewAngleLimit(), 0.4f);
  EXPECT_FLOAT_EQ(u->GetFireAngleLimit(), 0.3f);
  u->SetViewAngleLimit(false, 0.4f);
  EXPECT_FLOAT_EQ(u->GetViewAngleLimit(), 1.0f);
  // The mover's frame, angles wrapped; a position that is no number is refused whole.
  EXPECT_TRUE(u->SetFrame(KC_Vector3f(120.0f, 1.0f, 130.0f), 7.0f, -4.0f, 0.25f, 0.1f));
  EXPECT_FLOAT_EQ(u->GetPosition().z, 130.0f);
  EXPECT_NEAR(u->GetBodyHeading(), 7.0f - 6.2831853f, 1e-5);
  EXPECT_NEAR(u->GetLookHeading(), -4.0f + 6.2831853f, 1e-5);
  EXPECT_FLOAT_EQ(u->GetBank(), 0.1f);
  EXPECT_FALSE(u->SetFrame(KC_Vector3f(std::nanf(""), 0.0f, 0.0f), 1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(u->GetPosition().x, 120.0f);
  EXPECT_NEAR(u->GetBodyHeading(), 7.0f - 6.2831853f, 1e-5);
}

TEST(ZarUnitContainer, OnlyUnitsThatCanBeCarriedHoverDown)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(1));
  ASSERT_TRUE(h->IsReady());
  // "carrier" can be carried (containable type 2), "tank" cannot.
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("carrier", 0, 200.0f, 200.0f));
  ZAR_Unit* t = h->myUnits->CreateUnit(h->Creation("tank", 0, 400.0f, 200.0f));
  ASSERT_TRUE(c && t);
  h->myGame->SetTime(30.0f);
  const KC_Vector3f locCarrierAt = c->GetPosition();
  const KC_Vector3f locTankAt = t->GetPosition();
  EXPECT_TRUE(c->StartHoverDown(2.0f, true, KC_Vector3f(0.0f, 5.0f, 1.0f)));
  EXPECT_FLOAT_EQ(c->GetHoverDownStartTime(), 30.0f);
  EXPECT_FLOAT_EQ(c->GetHoverDownEndTime(), 32.0f);
  EXPECT_FLOAT_EQ(c->GetHoverDownStartPosition().y, 5.0f);
  EXPECT_FLOAT_EQ(c->GetPosition().y, locCarrierAt.y + 5.0f);
  EXPECT_FLOAT_EQ(c->GetPosition().z, locCarrierAt.z + 1.0f);
  // Without the start the times stay.
  h->myGame->SetTime(40.0f);
  EXPECT_TRUE(c->StartHoverDown(9.0f, false, KC_Vector3f(0.0f, 1.0f, 0.0f)));
  EXPECT_FLOAT_EQ(c->GetHoverDownEndTime(), 32.0f);
  EXPECT_FLOAT_EQ(c->GetPosition().y, locCarrierAt.y + 6.0f);
  EXPECT_FALSE(t->StartHoverDown(2.0f, true, KC_Vector3f(0.0f, 5.0f, 0.0f)));
  EXPECT_FLOAT_EQ(t->GetPosition().y, locTankAt.y);
  EXPECT_FALSE(c->StartHoverDown(2.0f, true, KC_Vector3f(std::nanf(""), 0.0f, 0.0f)));
}

namespace
{
  // Path type 0 blocked around (300, 300), path type 1 around (600, 300),
  // path type 2 around (300, 600); each box reaches 24 units from its centre.
  bool BuildThreeMeshes(ZAR_ServerHarness& h)
  {
    const std::vector<ZAVAI_ObstacleBox> locBoxes[3] = {{navtest::MakeBox(300.0f, 300.0f, 24.0f, 24.0f, 0.0f)},
                                                        {navtest::MakeBox(600.0f, 300.0f, 24.0f, 24.0f, 0.0f)},
                                                        {navtest::MakeBox(300.0f, 600.0f, 24.0f, 24.0f, 0.0f)}};
    return h.BuildNavigation(locBoxes);
  }
}

TEST(ZarUnitContainer, EachMoverRecordOfATypeMustBeAllowedByItsPathTypesMesh)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  const KC_Vector3f locOnFirst(300.0f, 0.0f, 300.0f), locOnSecond(600.0f, 0.0f, 300.0f),
    locOnThird(300.0f, 0.0f, 600.0f), locOpen(900.0f, 0.0f, 900.0f);
  // Without meshes nothing is blocked.
  EXPECT_TRUE(h->myUnits->IsPositionPassableForType(locOnSecond, h->Type("tank")));
  ASSERT_TRUE(BuildThreeMeshes(*h));
  // Per type: passable on the box of path type 0, 1, 2, and on open ground.
  const struct
  {
    const char* myType;
    bool myPassable[4];
  } locCases[] = {
    {"rifleman", {false, true, true, true}},   // infantry mover: 0
    {"tank", {true, false, true, true}},       // vehicle mover: 1
    {"heavy", {true, false, true, true}},      // tank mover: 1
    {"walker", {true, false, true, true}},     // walker mover: 1
    {"hover", {true, true, false, true}},      // hover mover: 2
    {"amphibian", {true, false, false, true}}, // vehicle and hover movers: 1 and 2
    {"driver", {true, false, true, true}},     // "LAND_PATH": 1
    {"woodsman", {false, true, true, true}},   // "LAND_WOOD_PATH": 0
    {"swimmer", {true, true, false, true}},    // "LAND_WATER_PATH": 2
    {"flyer", {true, true, true, true}},       // no mesh for the air
    {"crate", {true, true, true, true}},       // no mover
  };
  const KC_Vector3f locPoints[4] = {locOnFirst, locOnSecond, locOnThird, locOpen};
  for (const auto& c : locCases)
  {
    const SYCO_UnitType* locType = h->Type(c.myType);
    ASSERT_NE(locType, nullptr) << c.myType;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(h->myUnits->IsPositionPassableForType(locPoints[i], locType), c.myPassable[i]) << c.myType << " " << i;
  }
  sycotest::LogCapture locLog;
  EXPECT_FALSE(h->myUnits->IsPositionPassableForType(locOpen, nullptr));
  EXPECT_FALSE(h->myUnits->IsPositionPassableForType(KC_Vector3f(std::nanf(""), 0.0f, 10.0f), h->Type("crate")));
  EXPECT_EQ(locLog.CountErrors("ZAR_UnitContainer::IsPositionPassableForType(): refused"), 2);
}

TEST(ZarUnitContainer, PlacementPassesOverGroundTheMoverCannotStandOn)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(BuildThreeMeshes(*h));
  // The tank's path type 1 is blocked within 24 of (600, 300): rings 1 and 2
  // (radius 10 and 20) lie inside, the first point of ring 3 (+x, radius
  // 30) is the first one outside.
  ZAR_Unit* locTank = h->myUnits->CreateUnit(h->Creation("tank", 0, 600.0f, 300.0f));
  ASSERT_NE(locTank, nullptr);
  EXPECT_NEAR(locTank->GetPosition().x, 630.0f, 1e-3f);
  EXPECT_NEAR(locTank->GetPosition().z, 300.0f, 1e-3f);
  // Infantry stands there: its mesh is open at that point.
  ZAR_Unit* locRifleman = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 600.0f, 320.0f));
  ASSERT_NE(locRifleman, nullptr);
  EXPECT_NEAR(locRifleman->GetPosition().x, 600.0f, 1e-3f);
  EXPECT_NEAR(locRifleman->GetPosition().z, 320.0f, 1e-3f);
  // And it is turned away where its own mesh is blocked: (310, 300) and
  // the ring of 10 lie inside, ring 2 is tried from +x: (330, 300) is out.
  ZAR_Unit* locSecond = h->myUnits->CreateUnit(h->Creation("rifleman", 0, 310.0f, 300.0f));
  ASSERT_NE(locSecond, nullptr);
  EXPECT_NEAR(locSecond->GetPosition().x, 330.0f, 1e-3f);
  EXPECT_NEAR(locSecond->GetPosition().z, 300.0f, 1e-3f);
}

TEST(ZarUnitContainer, CoverForAGroupGoesInListOrderAndABadListChangesNothing)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZAR_CoverGrid& g = h->myUnits->GetCoverGrid();
  for (float x : {500.0f, 520.0f, 560.0f})
    ASSERT_TRUE(g.AddCoverPoint(x, 500.0f));
  ASSERT_TRUE(g.AddCoverPoint(900.0f, 900.0f));
  // Crates: no movers, so none of them holds the ground round a point.
  ZAR_Unit::Creation c = h->Creation("crate", 0, 100.0f, 100.0f);
  ZAR_Unit* locUnits[4];
  for (int i = 0; i < 4; ++i)
  {
    c.myPosition = KC_Vector3f(100.0f + 20.0f * (float)i, 0.0f, 300.0f);
    locUnits[i] = h->myUnits->CreateUnit(c);
    ASSERT_NE(locUnits[i], nullptr);
  }
  const uint16_t locIds[4] = {locUnits[0]->GetId(), locUnits[1]->GetId(), locUnits[2]->GetId(), locUnits[3]->GetId()};
  // From (515, 500) the points lie 5, 15 and 45 away: the first unit takes
  // the nearest, the next the nearest left; the fourth finds none within
  // 60 and keeps its own position.
  KC_GrowingArray<KC_Vector3f> locOut(4, 4);
  ASSERT_TRUE(h->myUnits->MoveUnitsCover(locIds, 4, KC_Vector3f(515.0f, 0.0f, 500.0f), 60.0f, locOut));
  ASSERT_EQ(locOut.Count(), 4);
  EXPECT_EQ(locOut[0], KC_Vector3f(520.0f, 0.0f, 500.0f));
  EXPECT_EQ(locOut[1], KC_Vector3f(500.0f, 0.0f, 500.0f));
  EXPECT_EQ(locOut[2], KC_Vector3f(560.0f, 0.0f, 500.0f));
  EXPECT_EQ(locOut[3], locUnits[3]->GetPosition());
  EXPECT_EQ(locUnits[3]->GetCoverPoint(), nullptr);
  // The units are not moved.
  EXPECT_FLOAT_EQ(locUnits[0]->GetPosition().x, 100.0f);

  // Bad lists and values: refused before any point changes hands.
  sycotest::LogCapture locLog;
  const uint16_t locWithUnknown[3] = {locIds[3], 400, locIds[0]};
  EXPECT_FALSE(h->myUnits->MoveUnitsCover(locWithUnknown, 3, KC_Vector3f(515.0f, 0.0f, 500.0f), 60.0f, locOut));
  EXPECT_EQ(locOut.Count(), 0);
  EXPECT_EQ(locLog.CountErrors("No such unit ('400')."), 1);
  EXPECT_EQ(locUnits[3]->GetCoverPoint(), nullptr);
  ASSERT_NE(locUnits[0]->GetCoverPoint(), nullptr);
  EXPECT_EQ(locUnits[0]->GetCoverPoint()->myX, 520.0f);
  for (float locRadius : {std::nanf(""), -1.0f, INFINITY})
    EXPECT_FALSE(h->myUnits->MoveUnitsCover(locIds, 1, KC_Vector3f(515.0f, 0.0f, 500.0f), locRadius, locOut));
  EXPECT_FALSE(h->myUnits->MoveUnitsCover(locIds, 1, KC_Vector3f(std::nanf(""), 0.0f, 500.0f), 60.0f, locOut));
  EXPECT_EQ(locUnits[0]->GetCoverPoint()->myX, 520.0f);

  // The first unit goes elsewhere and lets its point go; the fourth takes it.
  ASSERT_TRUE(h->myUnits->MoveUnitsCover(locIds, 1, KC_Vector3f(905.0f, 0.0f, 900.0f), 10.0f, locOut));
  EXPECT_EQ(locOut[0], KC_Vector3f(900.0f, 0.0f, 900.0f));
  ASSERT_TRUE(h->myUnits->MoveUnitsCover(locIds + 3, 1, KC_Vector3f(515.0f, 0.0f, 500.0f), 60.0f, locOut));
  EXPECT_EQ(locOut[0], KC_Vector3f(520.0f, 0.0f, 500.0f));
  // An empty list is no error.
  EXPECT_TRUE(h->myUnits->MoveUnitsCover(nullptr, 0, KC_Vector3f(515.0f, 0.0f, 500.0f), 60.0f, locOut));
  EXPECT_EQ(locOut.Count(), 0);
}

TEST(ZarUnitContainer, ANewObstacleStopsTheUnitsOfItsPathTypeWhoseWayItCrosses)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 100.0f));
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("tank", 0, 100.0f, 200.0f));
  ZAR_Unit* c = h->myUnits->CreateUnit(h->Creation("tank", 1, 100.0f, 120.0f));
  ZAR_Unit* d = h->myUnits->CreateUnit(h->Creation("tank", 1, 150.0f, 100.0f));
  ZAR_Unit* e = h->myUnits->CreateUnit(h->Creation("crate", 1, 100.0f, 140.0f));
  ASSERT_TRUE(a && b && c && d && e);
  ASSERT_EQ(a->GetMoverPathType(), 1);
  // a and c head east through the square x 190..210, z 50..150 (c on path
  // type 0 by its order's override); b heads north past it; d stands.
  ASSERT_TRUE(a->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 100.0f), 0.0f, 0.0f, 0, -1, true));
  ASSERT_TRUE(b->MoveToPosition(KC_Vector3f(100.0f, 0.0f, 400.0f), 0.0f, 0.0f, 0, -1, true));
  ASSERT_TRUE(c->MoveToPosition(KC_Vector3f(300.0f, 0.0f, 120.0f), 0.0f, 0.0f, 0, 0, true));
  EXPECT_EQ(a->GetActivePathType(), 1);
  EXPECT_EQ(c->GetActivePathType(), 0);
  EXPECT_EQ(e->GetActivePathType(), -1);
  ZAVO_Hull locHull;
  for (const KC_Vector2f& p : {KC_Vector2f(190.0f, 50.0f), KC_Vector2f(210.0f, 50.0f), KC_Vector2f(210.0f, 150.0f),
                               KC_Vector2f(190.0f, 150.0f)})
    locHull.AddPoint(p);
  h->myLog.clear();
  EXPECT_EQ(h->myUnits->NotifyPathHullChange(locHull, 1), 1);
  EXPECT_FALSE(a->GetMoveOrder().myActiveFlag);
  EXPECT_TRUE(b->GetMoveOrder().myActiveFlag);
  EXPECT_TRUE(c->GetMoveOrder().myActiveFlag);
  EXPECT_EQ(h->At(0).ValuesOf("UnitStopped"), (std::vector<std::string>{std::to_string(a->GetId())}));
  // The same hull on path type 0 stops c; nobody else is on that path type.
  EXPECT_EQ(h->myUnits->NotifyPathHullChange(locHull, 0), 1);
  EXPECT_FALSE(c->GetMoveOrder().myActiveFlag);
  // Standing units have no way to cut.
  EXPECT_EQ(h->myUnits->NotifyPathHullChange(locHull, 1), 0);
  EXPECT_FALSE(d->TruncatePathAtObstacle(locHull));
  EXPECT_TRUE(b->GetMoveOrder().myActiveFlag);
}

namespace
{
  // A map of the harness's size and a playfield over all of it, so that
  // deployment zones can be asked about its ground.
  class ZoneTestMap : public SYCO_Map
  {
  public:
    ZoneTestMap()
    {
      myHeightMapSize = SizeI{513, 513};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      myPlayfield = Rect{0, 0, 512, 512};
      ourInstance = this;
    }
    ~ZoneTestMap() { ourInstance = nullptr; }
  };
}

TEST(ZarUnitContainer, NewUnitsOfASideStandInItsDeploymentZoneWhileZonesAreActive)
{
  std::unique_ptr<ZAR_ServerHarness> h(new ZAR_ServerHarness(2));
  ASSERT_TRUE(h->IsReady());
  ZoneTestMap locMap;
  // The first side's zone: texels 100..119 of the 256 x 256 zone map, that
  // is world x and z from 603 to 722.
  KC_Image* locImage = KC_Image::CreateImage(32, 256, 256);
  locImage->Fill(0);
  for (int z = 100; z < 120; ++z)
    for (int x = 100; x < 120; ++x)
      memset(locImage->GetPixel((unsigned)x, (unsigned)z), 255, 4);
  ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::GetInstance();
  locZones->AddZoneToTeam(locZones->AddZone(ZAVO_DeploymentZone::CreateFromImage("north", locImage)), 0);
  // Not active yet: the free wanted point is taken.
  ZAR_Unit* a = h->myUnits->CreateUnit(h->Creation("tank", 0, 500.0f, 650.0f));
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->GetPosition().x, 500.0f);
  // Active: the ring search goes on to the first point in the zone, ring 11
  // (radius 110) point 0 by a Python model of the rings and the zone map.
  locZones->SetActive();
  ZAR_Unit* b = h->myUnits->CreateUnit(h->Creation("tank", 0, 500.0f, 650.0f));
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->GetPosition().x, 610.0f, 1e-3f);
  EXPECT_NEAR(b->GetPosition().z, 650.0f, 1e-3f);
  // A unit from another spawn source and a unit without a mover are not
  // moved into the zone.
  ZAR_Unit::Creation c = h->Creation("tank", 0, 400.0f, 650.0f);
  c.mySpawnSource = 4;
  ZAR_Unit* locOtherSource = h->myUnits->CreateUnit(c);
  ASSERT_NE(locOtherSource, nullptr);
  EXPECT_FLOAT_EQ(locOtherSource->GetPosition().x, 400.0f);
  ZAR_Unit* locCrate = h->myUnits->CreateUnit(h->Creation("crate", 0, 300.0f, 650.0f));
  ASSERT_NE(locCrate, nullptr);
  EXPECT_FLOAT_EQ(locCrate->GetPosition().x, 300.0f);
  ZAVO_DeploymentZoneManager::Destroy();
}
