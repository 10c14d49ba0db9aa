// The formation's snap onto the player's spot grid (the map's cover
// positions): rounds of snapping against a numpy model that passes over
// every spot (the corners of the grid from outside it, a spot exactly at the
// radius, units crowding few spots, spots given back before the next snap),
// and the snap of the free-spot search for infantry only.
#include "syp_unitformation.h"

#include "syp_unit.h"
#include "zavp_coverpositiongrid.h"
#include "zav_testutil.h"
#include "zavp_clientunitfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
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
      // Per unit the spot it holds afterwards; none for a free unit.
      std::vector<std::pair<int, std::pair<float, float>>> held;
      std::vector<int> free;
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
        int u;
        float x, z;
        locIn >> u >> x >> z;
        r.rounds.back().held.push_back({u, {x, z}});
      }
      else if (locTag == "free")
      {
        int u;
        locIn >> u;
        r.rounds.back().free.push_back(u);
      }
    }
    return r;
  }

  class SYP_FormationSpotTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(f.IsReady()); }
    void TearDown() override { SYP_UnitFormation::ourSpotGrid = nullptr; }

    // A cover file of the spots: a 32-bit count, then x and z of each.
    std::string CoverFile(const std::vector<std::pair<float, float>>& someSpots)
    {
      const std::string locPath = f.myDir.File("coverfile.001");
      std::ofstream locOut(locPath, std::ios::binary);
      const uint32_t n = (uint32_t)someSpots.size();
      locOut.write((const char*)&n, 4);
      for (const auto& p : someSpots)
      {
        locOut.write((const char*)&p.first, 4);
        locOut.write((const char*)&p.second, 4);
      }
      return locPath;
    }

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

TEST_F(SYP_FormationSpotTest, RoundsOfSnappingEqualTheModel)
{
  const Reference r = ReadReference();
  ASSERT_EQ(r.rounds.size(), 3u);
  std::vector<std::pair<float, float>> locSpots;
  int locOutside = 0;
  for (const Reference::Spot& s : r.spots)
  {
    locSpots.push_back({s.x, s.z});
    locOutside += s.ok ? 0 : 1;
  }
  ZAVP_CoverPositionGrid g;
  ASSERT_TRUE(g.Load(CoverFile(locSpots).c_str()));
  ASSERT_EQ(g.GetNumPositions(), (int)locSpots.size() - locOutside);
  SYP_UnitFormation::ourSpotGrid = &g;
  SYP_UnitFormation locFormation;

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
    locFormation.SnapWithin(locUnits, locPositions, locRound.radius);
    ASSERT_EQ(locPositions.Count(), (int)locRound.wanted.size());
    int locSnapped = 0;
    for (int i = 0; i < locPositions.Count(); ++i)
    {
      const Reference::Wanted& w = locRound.wanted[(size_t)i];
      const SYP_OrderPosition& p = locPositions[i];
      EXPECT_FLOAT_EQ(p.myPosition.x, w.x) << "round " << k << " position " << i;
      EXPECT_FLOAT_EQ(p.myPosition.y, w.y) << "round " << k << " position " << i;
      EXPECT_FLOAT_EQ(p.myPosition.z, w.z) << "round " << k << " position " << i;
      EXPECT_EQ(p.myIsSnapped, w.flag) << "round " << k << " position " << i;
      locSnapped += p.myIsSnapped;
    }
    EXPECT_EQ(locSnapped > 0, locRound.any != 0) << k;
    for (const auto& h : locRound.held)
    {
      const ZAVP_CoverPosition* c = myUnits[h.first]->GetCoverPosition();
      ASSERT_NE(c, nullptr) << "round " << k << " unit " << h.first;
      EXPECT_FLOAT_EQ(c->myX, h.second.first);
      EXPECT_FLOAT_EQ(c->myZ, h.second.second);
      EXPECT_EQ(c->myTaken, 1);
    }
    for (int u : locRound.free)
      EXPECT_EQ(myUnits[u]->GetCoverPosition(), nullptr) << "round " << k << " unit " << u;
    // No spot is taken without a holder.
    int locTaken = 0, locHeld = 0;
    for (int a = 0; a < ZAVP_CoverPositionGrid::NUM_CELLS_PER_SIDE; ++a)
      for (int b = 0; b < ZAVP_CoverPositionGrid::NUM_CELLS_PER_SIDE; ++b)
        for (int c = 0; c < g.GetCell(a, b).Count(); ++c)
          locTaken += g.GetCell(a, b)[c].myTaken ? 1 : 0;
    for (const auto& u : myUnits)
      locHeld += u.second->GetCoverPosition() ? 1 : 0;
    EXPECT_EQ(locTaken, locHeld) << k;
  }
  // The units let their spots go before the grid goes.
  for (const auto& u : myUnits)
    u.second->SetCoverPosition(nullptr);
}

TEST_F(SYP_FormationSpotTest, FormationSnapsInfantryOntoThePlayersGrid)
{
  ZAVP_CoverPositionGrid g;
  ASSERT_TRUE(g.Load(CoverFile({{410.0f, 405.0f}}).c_str()));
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

  SYP_UnitFormation::ourSpotGrid = &g;
  EXPECT_TRUE(locFormation.SnapToSpots(u, p));
  EXPECT_EQ(p[0].myIsSnapped, 1);
  EXPECT_FLOAT_EQ(p[0].myPosition.x, 410.0f);
  EXPECT_FLOAT_EQ(p[0].myPosition.z, 405.0f);

  // 11.2 away is beyond a snap radius of 10 in the free-spot search, inside
  // 20 (the unit gives its spot back first each time).
  p[0].myPosition = KC_Vector3f(400.0f, 0.0f, 400.0f);
  p[0].myIsSnapped = 0;
  locFormation.ResolvePositions(KC_Vector3f(400.0f, 0.0f, 400.0f), u, p, true, 10.0f);
  EXPECT_EQ(p[0].myIsSnapped, 0);
  locFormation.ResolvePositions(KC_Vector3f(400.0f, 0.0f, 400.0f), u, p, true, 20.0f);
  EXPECT_EQ(p[0].myIsSnapped, 1);

  // Vehicles are not snapped.
  ZAVP_ClientUnitFixture::SetPathType(*a, 1, 1);
  p[0].myPosition = KC_Vector3f(400.0f, 0.0f, 400.0f);
  p[0].myIsSnapped = 0;
  locFormation.ResolvePositions(KC_Vector3f(400.0f, 0.0f, 400.0f), u, p, true, 20.0f);
  EXPECT_EQ(p[0].myIsSnapped, 0);

  // An empty list answers false.
  SYP_OrderPositionList locNone(1);
  EXPECT_FALSE(locFormation.SnapToSpots(u, locNone));
  a->SetCoverPosition(nullptr);
}
