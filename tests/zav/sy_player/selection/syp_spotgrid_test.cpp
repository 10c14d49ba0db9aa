// The spot grid: rounds of snapping against a numpy model that passes over
// every spot (the corners of the grid from outside it, a spot exactly at the
// radius, units crowding few spots, spots let go before the next snap), spots
// outside the grid refused, and the formation's snap through the player's
// grid for infantry only.
#include "syp_spotgrid.h"

#include "syp_unit.h"
#include "syp_unitformation.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  struct Reference
  {
    struct Spot
    {
      float x, z;
      int ok;
    };
    struct Position
    {
      int id;
      float x, y, z;
    };
    struct Wanted
    {
      float x, y, z;
      int flag;
    };
    struct Round
    {
      float radius;
      std::vector<Position> given;
      std::vector<Wanted> wanted;
      int any = 0;
      std::vector<std::pair<int, int>> held;
    };
    std::vector<Spot> spots;
    std::vector<Round> rounds;
  };

  Reference ReadReference()
  {
    const char* locSource = std::getenv("ZAV_TEST_SOURCE_DIR");
    int locStatus = -1;
    const std::string locOut = ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                                               "/zav/sy_player/selection/spotgrid_reference.py' 2>&1",
                                             &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    Reference r;
    std::istringstream locIn(locOut);
    std::string locTag;
    while (locIn >> locTag)
    {
      if (locTag == "spot")
      {
        Reference::Spot s;
        locIn >> s.x >> s.z >> s.ok;
        r.spots.push_back(s);
      }
      else if (locTag == "round")
      {
        r.rounds.emplace_back();
        locIn >> r.rounds.back().radius;
      }
      else if (locTag == "pos")
      {
        Reference::Position p;
        locIn >> p.id >> p.x >> p.y >> p.z;
        r.rounds.back().given.push_back(p);
      }
      else if (locTag == "want")
      {
        Reference::Wanted w;
        locIn >> w.x >> w.y >> w.z >> w.flag;
        r.rounds.back().wanted.push_back(w);
      }
      else if (locTag == "any")
        locIn >> r.rounds.back().any;
      else if (locTag == "held")
      {
        int u, s;
        locIn >> u >> s;
        r.rounds.back().held.emplace_back(u, s);
      }
    }
    return r;
  }

  class SYP_SpotGridTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(f.IsReady()); }
    void TearDown() override { SYP_SpotGrid::ourPlayerGrid = nullptr; }

    SYP_Unit* Unit(int anId)
    {
      if (!myUnits.count(anId))
        myUnits[anId] = f.Make(anId, "rifleman", 100.0f + (float)anId, 100.0f, 0);
      return myUnits[anId];
    }

    ZAVP_ClientUnitFixture f;
    std::map<int, SYP_Unit*> myUnits;
  };
}

TEST_F(SYP_SpotGridTest, RoundsOfSnappingEqualTheModel)
{
  const Reference r = ReadReference();
  ASSERT_EQ(r.rounds.size(), 3u);
  SYP_SpotGrid g;
  int locAccepted = 0;
  {
    ZavDebugCapture locLog;
    for (const Reference::Spot& s : r.spots)
    {
      int locIndex = -1;
      EXPECT_EQ(g.AddSpot(KC_Vector3f(s.x, 5.0f, s.z), &locIndex), s.ok != 0) << s.x << " " << s.z;
      if (s.ok)
      {
        EXPECT_EQ(locIndex, locAccepted++);
      }
    }
    // Each refused spot is reported.
    EXPECT_EQ(locLog.CountErrors("lies outside the spot grid"), 2);
  }
  ASSERT_EQ(g.GetSpotCount(), locAccepted);

  for (size_t k = 0; k < r.rounds.size(); ++k)
  {
    const Reference::Round& locRound = r.rounds[k];
    KC_GrowingArray<SYP_Unit*> locUnits(16, 16);
    SYP_OrderPositionList locPositions((int)locRound.given.size());
    for (const Reference::Position& p : locRound.given)
    {
      SYP_Unit* u = Unit(p.id);
      ASSERT_NE(u, nullptr);
      locUnits.Add(u);
      SYP_OrderPosition o;
      o.myPosition = KC_Vector3f(p.x, p.y, p.z);
      // A stale flag from an earlier order is cleared by the snap.
      o.myIsSnapped = 1;
      locPositions.Add(o);
    }
    EXPECT_EQ(g.Snap(locUnits, locPositions, locPositions.Count(), locRound.radius), locRound.any != 0) << k;
    ASSERT_EQ(locPositions.Count(), (int)locRound.wanted.size());
    for (int i = 0; i < locPositions.Count(); ++i)
    {
      const Reference::Wanted& w = locRound.wanted[(size_t)i];
      const SYP_OrderPosition& p = locPositions[i];
      EXPECT_FLOAT_EQ(p.myPosition.x, w.x) << "round " << k << " position " << i;
      EXPECT_FLOAT_EQ(p.myPosition.y, w.y) << "round " << k << " position " << i;
      EXPECT_FLOAT_EQ(p.myPosition.z, w.z) << "round " << k << " position " << i;
      EXPECT_EQ(p.myIsSnapped, w.flag) << "round " << k << " position " << i;
    }
    int locTaken = 0;
    for (const auto& h : locRound.held)
    {
      EXPECT_EQ(g.GetHeldSpot((uint16_t)h.first), h.second) << "round " << k << " unit " << h.first;
      if (h.second >= 0)
      {
        EXPECT_TRUE(g.IsTaken(h.second));
      }
    }
    for (int i = 0; i < g.GetSpotCount(); ++i)
      locTaken += g.IsTaken(i) ? 1 : 0;
    // No spot is taken without a holder: the taken spots are exactly the held ones.
    int locHeld = 0;
    for (const auto& u : myUnits)
      locHeld += g.GetHeldSpot(u.second->GetUnitId()) >= 0 ? 1 : 0;
    EXPECT_EQ(locTaken, locHeld) << k;
  }
}

TEST_F(SYP_SpotGridTest, CountLimitsTheSnapAndReleaseFreesTheSpot)
{
  SYP_SpotGrid g;
  ASSERT_TRUE(g.AddSpot(KC_Vector3f(50.0f, 0.0f, 50.0f)));
  KC_GrowingArray<SYP_Unit*> u(2, 2);
  u.Add(Unit(1));
  u.Add(Unit(2));
  SYP_OrderPositionList p(2);
  SYP_OrderPosition o;
  o.myPosition = KC_Vector3f(51.0f, 0.0f, 50.0f);
  p.Add(o);
  p.Add(o);
  // Only the second position is asked for: the first stays as it was.
  EXPECT_FALSE(g.Snap(u, p, 0, 20.0f));
  EXPECT_EQ(p[0].myIsSnapped, 0);
  EXPECT_TRUE(g.Snap(u, p, 1, 20.0f));
  EXPECT_EQ(p[0].myIsSnapped, 1);
  EXPECT_EQ(g.GetHeldSpot(1), 0);
  // Unit 2 finds the one spot taken.
  EXPECT_FALSE(g.Snap(u, p, 2, 20.0f) && p[1].myIsSnapped);
  EXPECT_EQ(p[1].myIsSnapped, 0);
  g.Release(1);
  EXPECT_FALSE(g.IsTaken(0));
  EXPECT_EQ(g.GetHeldSpot(1), -1);
  // Ids beyond the unit range hold nothing and are not asked.
  EXPECT_EQ(g.GetHeldSpot(600), -1);
  g.Release(600);
  g.Clear();
  EXPECT_EQ(g.GetSpotCount(), 0);
}

TEST_F(SYP_SpotGridTest, FormationSnapsInfantryOntoThePlayersGrid)
{
  SYP_SpotGrid g;
  ASSERT_TRUE(g.AddSpot(KC_Vector3f(410.0f, 0.0f, 405.0f)));
  SYP_UnitFormation locFormation;
  KC_GrowingArray<SYP_Unit*> u(1, 1);
  SYP_Unit* a = Unit(1);
  ASSERT_NE(a, nullptr);
  ZAVP_ClientUnitFixture::SetPathType(*a, 0, 0);
  u.Add(a);
  SYP_OrderPositionList p(1);
  SYP_OrderPosition o;
  o.myPosition = KC_Vector3f(400.0f, 0.0f, 400.0f);
  p.Add(o);
  // No player's grid: the position stays.
  EXPECT_TRUE(locFormation.SnapToSpots(u, p));
  EXPECT_EQ(p[0].myIsSnapped, 0);
  EXPECT_FLOAT_EQ(p[0].myPosition.x, 400.0f);

  SYP_SpotGrid::ourPlayerGrid = &g;
  EXPECT_TRUE(locFormation.SnapToSpots(u, p));
  EXPECT_EQ(p[0].myIsSnapped, 1);
  EXPECT_FLOAT_EQ(p[0].myPosition.x, 410.0f);
  EXPECT_FLOAT_EQ(p[0].myPosition.z, 405.0f);

  // 11.2 away is beyond a snap radius of 10 in the free-spot search, inside 20.
  g.Release(1);
  p[0].myPosition = KC_Vector3f(400.0f, 0.0f, 400.0f);
  p[0].myIsSnapped = 0;
  locFormation.ResolvePositions(KC_Vector3f(400.0f, 0.0f, 400.0f), u, p, true, 10.0f);
  EXPECT_EQ(p[0].myIsSnapped, 0);
  locFormation.ResolvePositions(KC_Vector3f(400.0f, 0.0f, 400.0f), u, p, true, 20.0f);
  EXPECT_EQ(p[0].myIsSnapped, 1);

  // Vehicles are not snapped.
  g.Release(1);
  ZAVP_ClientUnitFixture::SetPathType(*a, 1, 1);
  p[0].myPosition = KC_Vector3f(400.0f, 0.0f, 400.0f);
  p[0].myIsSnapped = 0;
  locFormation.ResolvePositions(KC_Vector3f(400.0f, 0.0f, 400.0f), u, p, true, 20.0f);
  EXPECT_EQ(p[0].myIsSnapped, 0);

  // An empty list answers false.
  SYP_OrderPositionList locNone(1);
  EXPECT_FALSE(locFormation.SnapToSpots(u, locNone));
}
