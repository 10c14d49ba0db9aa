// Sixteen bots with ten platoons each through 10,000 arena ticks: moves,
// rides, facing orders, deaths and new units in random order. The books
// must hold (a broken one ends the process) and two runs from one seed give
// the same orders byte for byte.
#include "sy_cai_platoon.h"

#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Both runs draw from one stream, so the number and order of draws are part of what a seed
  // means: one extra call anywhere changes everything after it.
  struct Lcg
  {
    uint32_t myState;
    uint32_t Next()
    {
      myState = myState * 1664525u + 1013904223u;
      // The low bits of a generator modulo 2^32 repeat after few steps, so they are dropped.
      // Below() would otherwise hand that pattern to small divisors such as 4 and 20.
      return myState >> 8;
    }
    // n must be above 0, since the remainder divides by it.
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
    // Whole numbers from 100 to 1399.
    float Coordinate() { return 100.0f + (float)Below(1300); }
  };

  struct Bot : SY_CAI_UnitFixture
  {
    enum { PLATOONS = 10, UNITS = 6 };

    Bot() : myArena(&myData)
    {
      myTypes.GetType(TYPE_RIFLES)->mySpeed = 3;
      myTypes.GetType(TYPE_RIFLES)->myCategory = 0;
      myTypes.GetType(TYPE_TANK)->mySpeed = 5;
      myTypes.GetType(TYPE_TANK)->myCategory = 1;
      myTypes.GetType(TYPE_TANK)->myMaxHealth = 100;
      myTypes.GetType(TYPE_TRUCK)->mySpeed = 10;
      myTypes.GetType(TYPE_TRUCK)->myCategory = 2;
      myTypes.GetType(TYPE_TRUCK)->myMaxHealth = 100;
      myWorld.myTerrainId = 1;
      myArena.myTraceQueries = false;
      // Lies inside the range of Coordinate(), so some random positions and targets fall on
      // blocked ground.
      myArena.myBlocked.push_back({600, 600, 700, 700});
      myArena.myBuildingAreas[3] = {300, 300, 320, 320};
      myArena.myBuildings[3] = KC_Vector3f(310, 0, 310);
      for (int p = 0; p < PLATOONS; ++p)
      {
        // The first argument is null, so the data and the game are set by hand, before Spawn adds
        // a unit.
        myPlatoons.emplace_back(new SY_CAI_Platoon(nullptr, &myWrapper));
        myPlatoons.back()->myCommanderAiData = &myData;
        myPlatoons.back()->SetGame(&myArena);
      }
    }
    ~Bot()
    {
      // The platoons go first, while the units, the data and the arena they were given still
      // exist.
      myPlatoons.clear();
      myData.ClearUnitLists();
    }
    // Unit id p * UNITS + k of platoon p: two rifles, two tanks, a tank and
    // a truck, each of the last two a squad of its own.
    void Spawn(Lcg& r, int aPlatoon, int aSlot)
    {
      // Platoon 2, slot 3 gives id 15, a tank in squad 2002. The factor 1000 keeps the squads of
      // different platoons apart, and slot 5 gets squad 10, which the division never yields.
      const int locId = aPlatoon * UNITS + aSlot;
      const int locType = aSlot == UNITS - 1 ? TYPE_TRUCK : (aSlot < 2 ? TYPE_RIFLES : TYPE_TANK);
      const int locSquad = aSlot == UNITS - 1 ? 10 : aSlot / 2 + 1;
      SY_CAI_GameUnit* u = Add(locId, locType, 1, 1, 1000 * aPlatoon + locSquad);
      if (!u)
        return;
      u->SetPosition(KC_Vector3f(r.Coordinate(), 0, r.Coordinate()));
      // Comes after SetPosition, so that the terrain is looked up for the place where the unit now
      // stands.
      u->UpdateTerrainId();
      myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      myPlatoons[aPlatoon]->AddUnit(u);
    }

    SY_CAI_PlatoonArena myArena;
    std::vector<std::unique_ptr<SY_CAI_Platoon>> myPlatoons;
  };

  // Every order line of every tick, folded into one value, and the count.
  struct Digest
  {
    uint64_t myHash = 1469598103934665603ull;
    uint64_t myLines = 0;
    std::map<std::string, int> myKinds;
    void Take(const std::string& aLine)
    {
      // A line without a space counts under its whole text. The closing position lines of RunBots
      // start with a unit id, so ids become keys here too.
      ++myKinds[aLine.substr(0, aLine.find(' '))];
      for (unsigned char c : aLine)
        myHash = (myHash ^ c) * 1099511628211ull;
      // The line end is mixed in so that "ab", "c" and "a", "bc" give different values.
      myHash = (myHash ^ '\n') * 1099511628211ull;
      ++myLines;
    }
  };

  Digest RunBots(uint32_t aSeed, int aTicks)
  {
    Lcg r{aSeed};
    std::vector<std::unique_ptr<Bot>> locBots;
    for (int b = 0; b < 16; ++b)
    {
      locBots.emplace_back(new Bot);
      for (int p = 0; p < Bot::PLATOONS; ++p)
        for (int k = 0; k < Bot::UNITS; ++k)
          locBots.back()->Spawn(r, p, k);
    }
    Digest d;
    for (int t = 0; t < aTicks; ++t)
    {
      for (std::unique_ptr<Bot>& bot : locBots)
      {
        // World and arena get the same clock, which advances by the same half second that Step()
        // is given below.
        bot->myWorld.myTime = t * 0.5f;
        bot->myArena.myTime = t * 0.5f;
        for (int p = 0; p < Bot::PLATOONS; ++p)
        {
          SY_CAI_Platoon& locPlatoon = *bot->myPlatoons[p];
          locPlatoon.UpdateUnits();
          locPlatoon.myFastUpdateCounter = t % 5;
          // The count is tested first: an empty platoon draws nothing, and Below() further down
          // never gets 0.
          if (locPlatoon.myUnitsToCommand.Count() > 0 && r.Below(20) == 0)
          {
            const KC_Vector3f locTarget(r.Coordinate(), 0, r.Coordinate());
            SY_CAI_GameUnit* u = locPlatoon.myUnitsToCommand[r.Below(locPlatoon.myUnitsToCommand.Count())];
            switch (r.Below(4))
            {
            case 0: locPlatoon.MoveUnitsTo(locPlatoon.myUnitsToCommand, locTarget); break;
            case 1: locPlatoon.MoveUnitTo(u, locTarget); break;
            case 2: locPlatoon.FaceSquadTowards(locTarget, u); break;
            // The centre of building 3, so this case gives the orders to enter a building.
            default: locPlatoon.MoveUnitToPosition(u, KC_Vector3f(310, 0, 310), false); break;
            }
          }
          locPlatoon.UpdateTransportRelations();
          for (SY_CAI_GameUnit* u : locPlatoon.myTransportUnitsToIdle)
            u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
        }
        // A death now and then, and its replacement unit a while later.
        if (r.Below(10) == 0)
        {
          // The id alone tells platoon and slot: 15 / 6 = 2 and 15 % 6 = 3. A unit that is gone
          // therefore comes back with its old id, type and squad.
          const int locId = r.Below(Bot::PLATOONS * Bot::UNITS);
          if (SY_CAI_GameUnit* u = bot->myTable->GetUnit(locId))
          {
            if (r.Below(3) == 0)
              u->SetHealth(u->GetHealth() / 2);
            else
              bot->myTable->AgentDestroyed(locId);
          }
          else
          {
            bot->Spawn(r, locId / Bot::UNITS, locId % Bot::UNITS);
          }
        }
        // Rebuilt each tick because a unit may just have died or been added. The 60 ids of a bot
        // fit into the first 64 places.
        CAI_GrowingArray<SY_CAI_GameUnit*> locAll(64, 64);
        for (SY_CAI_GameUnit* u : bot->myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
          locAll.Add(u);
        bot->myArena.Step(0.5f, locAll);
        for (const std::string& l : bot->myArena.myTrace)
          d.Take(l);
        // Cleared once folded in, so that no line is counted twice and the trace does not grow
        // over the ticks.
        bot->myArena.myTrace.clear();
        bot->myArena.myGroupOrders.clear();
      }
    }
    // The final positions go in as well, so two runs that gave the same orders but moved units
    // differently still differ.
    for (std::unique_ptr<Bot>& bot : locBots)
      for (SY_CAI_GameUnit* u : bot->myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
        d.Take(std::to_string(u->GetId()) + " " + std::to_string(u->GetPosition().x) + " " +
               std::to_string(u->GetPosition().z));
    return d;
  }
}

TEST(SY_CAI_PlatoonLoad, SixteenBotsOfTenPlatoonsThroughTenThousandTicks)
{
  ZavDebugCapture locQuiet;
  const Digest a = RunBots(2026, 10000);
  const Digest b = RunBots(2026, 10000);
  EXPECT_EQ(a.myHash, b.myHash);
  EXPECT_EQ(a.myLines, b.myLines);
  // The runs gave every kind of order.
  for (const char* k : {"OrderGroupMove", "LoadSquad", "UnloadAll", "EnterBuilding"})
    EXPECT_GT(a.myKinds.count(k) ? a.myKinds.at(k) : 0, 100) << k;
  EXPECT_EQ(a.myKinds, b.myKinds);
  for (const auto& k : a.myKinds)
    RecordProperty(k.first, k.second);
  // Another seed and length must give another value, which rules out a digest that stays the same
  // whatever it is fed.
  const Digest c = RunBots(7, 200);
  EXPECT_NE(c.myHash, a.myHash);
}
