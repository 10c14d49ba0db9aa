// Support-marker sighting on the harness (slots 0-7 team 1, 8-15 team 2):
// who is told of a marker as seers come and go, markers that expire, and
// the death refund.
#include "zar_supportmarkers.h"

#include "ki_time.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zar_simplecomponents.h"
#include "zar_unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
  class ZarSupportMarkers : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      KI_Time::ourCurrentTime = 0.0f;
      h.reset(new ZAR_ServerHarness);
      ASSERT_TRUE(h->IsReady());
      ASSERT_NE(ZAR_SupportMarkers::GetInstance(), nullptr);
    }
    void TearDown() override
    {
      h.reset();
      KI_Time::ourCurrentTime = 0.0f;
    }
    ZAR_SupportMarker Marker(int anId, int aTeam, int anOwnerSlot, const KC_Vector3f& aPoint, float aLifetime = 20.0f)
    {
      ZAR_SupportMarker m;
      m.myId = anId;
      m.myTeam = aTeam;
      m.myOwnerSlot = anOwnerSlot;
      m.mySupportTypeId = 4;
      m.myPoint = aPoint;
      m.myLifetime = aLifetime;
      m.myDirection = KC_Vector3f(0.0f, 0.0f, 1.0f);
      return m;
    }
    std::vector<int> Slots(int aFirst, int aLast)
    {
      std::vector<int> v;
      for (int i = aFirst; i <= aLast; ++i)
        v.push_back(i);
      return v;
    }
    ZAR_SupportMarkers& Markers() { return *h->myMarkers; }
    std::unique_ptr<ZAR_ServerHarness> h;
  };
}

TEST_F(ZarSupportMarkers, SightingTable)
{
  const KC_Vector3f locPoint(500.0f, 900.0f, 500.0f);
  // Team 1's marker with no team-2 seer: team 1 only.
  h->myLog.clear();
  Markers().AddSupportMarker(Marker(1, 1, 0, locPoint));
  EXPECT_EQ(h->Receivers("SupportThingMarker"), Slots(0, 7));
  // The values in the order of the call: id, support type, point, value,
  // owner slot, direction, lifetime.
  ASSERT_EQ(h->At(3).ValuesOf("SupportThingMarker").size(), 1u);
  EXPECT_EQ(h->At(3).ValuesOf("SupportThingMarker")[0], "1 4 500 900 500 0 0 0 0 1 20");
  // Nobody's marker: nobody, not even its team.
  h->myLog.clear();
  Markers().AddSupportMarker(Marker(2, 1, ZAR_SupportMarker::NO_OWNER, locPoint));
  EXPECT_TRUE(h->Receivers("SupportThingMarker").empty());
  // A team-1 seer in range changes nothing for team 1's marker.
  h->myLog.clear();
  ZAR_Unit* locOwnSeer = h->myUnits->CreateUnit(h->Creation("spotter", 1, 520.0f, 500.0f));
  ASSERT_NE(locOwnSeer, nullptr);
  EXPECT_TRUE(h->Receivers("SupportThingMarker").empty());
  EXPECT_FALSE(Markers().IsSeenByEnemyOf(1, locPoint));
  // A team-2 seer 60 away (range 100; the height of the point does not
  // count): every slot not of team 1 hears of marker 1.
  ZAR_Unit* locSeer = h->myUnits->CreateUnit(h->Creation("spotter", 9, 560.0f, 500.0f));
  ASSERT_NE(locSeer, nullptr);
  EXPECT_EQ(Markers().GetNumSeers(), 2);
  EXPECT_EQ(h->Receivers("SupportThingMarker"), Slots(8, 15));
  EXPECT_TRUE(Markers().IsSeenByEnemyOf(1, locPoint));
  // For a team-2 marker the team-1 seer 20 away is the enemy.
  EXPECT_TRUE(Markers().IsSeenByEnemyOf(2, locPoint));
  EXPECT_FALSE(Markers().IsSeenByEnemyOf(2, KC_Vector3f(700.0f, 0.0f, 500.0f)));
  // A new marker of team 1 in its range: all sixteen.
  h->myLog.clear();
  Markers().AddSupportMarker(Marker(3, 1, 2, KC_Vector3f(480.0f, 0.0f, 520.0f)));
  EXPECT_EQ(h->Receivers("SupportThingMarker"), Slots(0, 15));
  // Out of its range (100 from the seer exactly: not strictly inside).
  h->myLog.clear();
  Markers().AddSupportMarker(Marker(4, 1, 2, KC_Vector3f(660.0f, 0.0f, 500.0f)));
  EXPECT_EQ(h->Receivers("SupportThingMarker"), Slots(0, 7));
  // The last enemy seer goes: the other team's slots stop seeing the markers
  // (one stop per marker it no longer sees: markers 1 to 4).
  h->myLog.clear();
  ASSERT_TRUE(h->myUnits->RemoveUnit(locSeer->GetId(), false));
  EXPECT_EQ(Markers().GetNumSeers(), 1);
  std::vector<int> locStops;
  for (int k = 0; k < 4; ++k)
    for (int s = 8; s <= 15; ++s)
      locStops.push_back(s);
  EXPECT_EQ(h->Receivers("SupportThingMarkerStopped"), locStops);
  EXPECT_FALSE(Markers().IsSeenByEnemyOf(1, locPoint));
}

TEST_F(ZarSupportMarkers, AMarkerLeavesWhenItsLifetimeEnds)
{
  KI_Time::ourCurrentTime = 5.0f;
  Markers().AddSupportMarker(Marker(1, 1, 0, KC_Vector3f(100.0f, 0.0f, 100.0f), 10.0f));
  Markers().AddSupportMarker(Marker(2, 2, 9, KC_Vector3f(100.0f, 0.0f, 100.0f), 3.0f));
  ASSERT_EQ(Markers().GetNumMarkers(), 2);
  Markers().Update(7.5f);
  EXPECT_EQ(Markers().GetNumMarkers(), 2);
  Markers().Update(8.0f);
  ASSERT_EQ(Markers().GetNumMarkers(), 1);
  EXPECT_EQ(Markers().GetMarker(0).myId, 1);
  Markers().Update(15.0f);
  EXPECT_EQ(Markers().GetNumMarkers(), 0);
  // An expired marker is not announced again when a seer comes.
  h->myLog.clear();
  ASSERT_NE(h->myUnits->CreateUnit(h->Creation("spotter", 9, 110.0f, 100.0f)), nullptr);
  EXPECT_TRUE(h->Receivers("SupportThingMarker").empty());
}

TEST_F(ZarSupportMarkers, DeathRefundByOwnerAndSpawnSource)
{
  const struct
  {
    const char* myType;
    int mySource;
    bool myOwnedFlag;
    int myRefund;
  } locCases[] = {{"crate", 0, true, 300}, {"crate", 1, true, 0}, {"crate", 2, true, 300}, {"crate", 3, true, 0},
                  {"crate", 4, true, 300}, {"crate", 0, false, 0}, {"wreck", 0, true, 0}};
  for (const auto& c : locCases)
  {
    ZAR_Unit::Creation locValues = h->Creation(c.myType, 4, 300.0f, 300.0f);
    locValues.mySpawnSource = c.mySource;
    locValues.myCreditValueOverride = 300;
    if (!c.myOwnedFlag)
      locValues.myOwner = nullptr;
    ZAR_Unit* u = h->myUnits->CreateUnit(locValues);
    ASSERT_NE(u, nullptr);
    const unsigned locBefore = h->At(4).GetCurrentAP();
    u->KillWithoutKiller();
    EXPECT_EQ((int)(h->At(4).GetCurrentAP() - locBefore), c.myRefund)
      << c.myType << " source " << c.mySource << (c.myOwnedFlag ? " owned" : " unowned");
    ASSERT_TRUE(h->myUnits->RemoveUnit(u->GetId(), true));
  }
}
