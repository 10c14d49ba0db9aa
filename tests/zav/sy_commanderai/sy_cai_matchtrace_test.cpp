// A bot playing a small domination match on the platoon arena: three
// neutral locations, three platoons of two tanks at the base, four enemy
// tanks that close in on the base, wobbling by a seeded sequence. Every
// tick runs the data update, the platoons and the brain in the root's
// order and leaves JSON lines of what each platoon holds and where orders
// send units. Two runs with one seed give the same lines; the ctest entry
// cai_match_trace runs it twice and checks the lines written to
// ZAV_CAI_TRACE_OUT with tests/tools/check_cai_trace.py.
#include "sy_cai_militarybrain.h"

#include "ki_time.h"
#include "sy_cai_blackboard.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoonarena.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  const float ourArea[4] = {0, 0, 1536, 1536};

  struct Match : SY_CAI_UnitFixture
  {
    explicit Match(uint32_t aSeed) : myArena(&myData), mySeed(aSeed), myStartSeed(aSeed)
    {
      KI_Time::ourCurrentTime = 0;
      myWorld.myTime = 0;
      // Platoon ids come from the process's counter: each match starts it anew.
      SY_CAI_Platoon::SetNextPlatoonID(0);
      myArena.myTraceQueries = false;
      for (int t = 0; t < 3; ++t)
        myTypes.GetType(t)->mySpeed = 6;
      for (int s : {7, 8, 9})
        myShared.AddSubject(s);
      myData.mySharedBlackboard = &myShared;
      myData.myGameWrapper = &myWrapper;
      myData.SetPlayableArea(ourArea[0], ourArea[1], ourArea[2], ourArea[3]);
      myData.SetWorldSize(1536, 1536);
      myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;
      myData.myAIRoleType = 0;
      myData.myAINumber = 1;
      myData.myNeutralVLBaseValue = 200;
      myData.myNeutralVLMaxBonus = 2;
      myData.myEnemyVLBaseValue = 300;
      myData.myEnemyVLMaxBonus = 1;
      myData.myVLBaseValue = 250;
      myData.myVLMaxBonus = 0.5f;
      myData.myEnemyGroupDistance = 60;
      myData.myEnemyGroupAttackWillingness = 1;
      myData.myAssumedEnemyRememberTime = 30;
      myData.myInfluenceUpdateStep = 10;
      SY_CAI_MilitaryBrain::Settings locSettings;
      locSettings.myTeam = 1;
      myBrain.reset(new SY_CAI_MilitaryBrain(&myOwn, &myWrapper));
      EXPECT_TRUE(myBrain->Init(nullptr, &myData, &myOwn, locSettings));
      for (bool& b : myData.myAllowedMissions)
        b = false;
      for (int k : {SY_CAI_CAPTURE_MISSIONS, SY_CAI_BREAK_MISSIONS, SY_CAI_DEFEND_MISSIONS,
                    SY_CAI_ENEMYGROUP_MISSIONS})
        myData.myAllowedMissions[k] = true;
      myBrain->myInitialPurchasePending = false;

      const float locZones[3][2] = {{400, 1100}, {768, 768}, {1100, 400}};
      for (int i = 0; i < 3; ++i)
      {
        myZones.emplace_back(new SY_CAI_Zone());
        SY_CAI_Zone* z = myZones.back().get();
        z->myId = i + 1;
        z->myPosition = KC_Vector3f(locZones[i][0], 0, locZones[i][1]);
        z->myRadius = 40;
        z->myWeight = 1;
        z->myOrderImportance = 1;
        for (int k = 0; k < 2; ++k)
          z->AddMiniZone(KC_Vector3f(locZones[i][0] + 20.0f * k, 0, locZones[i][1]), (i + 1) * 10 + k, 20);
        myData.myNeutralVictoryLocations.Add(z);
      }
      for (int p = 0; p < 3; ++p)
      {
        SY_CAI_Platoon* q = new SY_CAI_Platoon(&myData);
        q->myBlackboard = &myOwn;
        q->SetGame(&myArena);
        q->myFitnessMaxValue = 0.8f;
        q->myAttackFitnessDistanceNormalisationValue = 800;
        q->myDefendFitnessDistanceNormalisationValue = 800;
        myData.AddPlatoon(q);
        for (int k = 0; k < 2; ++k)
        {
          const int locId = 1 + p * 2 + k;
          SY_CAI_GameUnit* u = Add(locId, TYPE_TANK, 1, 1, locId);
          EXPECT_NE(u, nullptr);
          u->SetPosition(KC_Vector3f(150.0f + 30 * p, 0, 150.0f + 30 * k));
          myOwnUnits.Add(u);
          myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
          EXPECT_TRUE(q->AddUnit(u));
        }
        q->ResetToIdle();
      }
      for (int e = 0; e < 4; ++e)
      {
        SY_CAI_GameUnit* u = Add(100 + e, TYPE_TANK, 3, 2, 100 + e);
        EXPECT_NE(u, nullptr);
        u->SetPosition(KC_Vector3f(800.0f + 25 * e, 0, 800.0f));
        myEnemies.push_back(u);
      }
    }
    ~Match()
    {
      myData.ClearUnitLists();
      myData.myEnemyHistory.RemoveAll();
      myData.myNeutralVictoryLocations.RemoveAll();
      myData.myOwnVictoryLocations.RemoveAll();
      myData.myEnemyVictoryLocations.RemoveAll();
      myData.myVictoryLocationMiniZones.RemoveAll();
      myData.mySharedBlackboard = nullptr;
    }

    // A fixed sequence from the seed (the numbers of a 32-bit LCG).
    float NextRandom()
    {
      mySeed = mySeed * 1664525u + 1013904223u;
      return (float)(mySeed >> 8) / 16777216.0f;
    }

    static std::string Number(float aValue)
    {
      char b[32];
      std::snprintf(b, sizeof(b), "%.2f", aValue);
      return b;
    }

    void Tick(int aTick, std::ostream& anOut)
    {
      const float locNow = aTick * 0.5f;
      KI_Time::ourCurrentTime = locNow;
      myWorld.myTime = locNow;
      myArena.myTime = locNow;

      // What the bot sees: enemies within 400 of an own unit.
      myData.ClearUnitLists();
      myData.myEnemyHistory.RemoveAll();
      for (SY_CAI_GameUnit* u : myOwnUnits)
        myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
      for (SY_CAI_GameUnit* e : myEnemies)
      {
        bool locSeen = false;
        for (const SY_CAI_GameUnit* u : myOwnUnits)
        {
          const float dx = u->GetPosition().x - e->GetPosition().x;
          const float dz = u->GetPosition().z - e->GetPosition().z;
          locSeen = locSeen || dx * dx + dz * dz < 400 * 400;
        }
        e->SetVisible(locSeen);
        if (locSeen)
        {
          mySeen.insert(e->GetId());
          myData.RegisterUnit(e, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
        }
        else if (mySeen.count(e->GetId()) > 0)
          myData.myEnemyHistory.Add(e);
      }

      myData.Update();
      for (SY_CAI_Platoon* p : myData.GetPlatoons())
        p->Update();
      myBrain->Update();

      for (const SY_CAI_Platoon* p : myData.GetPlatoons())
        anOut << "{\"tick\":" << aTick << ",\"platoon\":" << p->GetPlatoonID()
              << ",\"mission\":" << p->myCurrentMissionID << ",\"type\":" << p->myMission.myMissionType
              << ",\"units\":" << p->GetUnits().Count() << "}\n";
      for (const SY_CAI_PlatoonArena::GroupOrder& o : myArena.myGroupOrders)
        for (size_t i = 0; i < o.myUnitIds.size(); ++i)
          anOut << "{\"tick\":" << aTick << ",\"order\":" << o.myUnitIds[i] << ",\"x\":" << Number(o.myDestinations[i].x)
                << ",\"z\":" << Number(o.myDestinations[i].z) << "}\n";
      myArena.myGroupOrders.clear();
      for (SY_CAI_GameUnit* u : myOwnUnits)
      {
        if (u->GetCurrentOrder() != SY_CAI_GameUnit::ORDER_MOVING)
          continue;
        const KC_Vector3f& t = u->GetMoveTarget();
        const auto locLast = myMoveTargets.find(u->GetId());
        if (locLast != myMoveTargets.end() && locLast->second.x == t.x && locLast->second.z == t.z)
          continue;
        myMoveTargets[u->GetId()] = t;
        anOut << "{\"tick\":" << aTick << ",\"order\":" << u->GetId() << ",\"x\":" << Number(t.x)
              << ",\"z\":" << Number(t.z) << "}\n";
      }

      // The world moves on: own units drive, enemies wander inside the area,
      // a location an own unit reaches turns own.
      myArena.Step(0.5f, myOwnUnits);
      for (SY_CAI_GameUnit* e : myEnemies)
      {
        // Toward the bot's base, with a seeded wobble.
        const KC_Vector3f& p = e->GetPosition();
        const float dx = 250 - p.x;
        const float dz = 250 - p.z;
        const float d = std::max(std::sqrt(dx * dx + dz * dz), 1.0f);
        float x = p.x + dx / d + (NextRandom() - 0.5f) * 4;
        float z = p.z + dz / d + (NextRandom() - 0.5f) * 4;
        x = std::min(std::max(x, ourArea[0] + 1), ourArea[2] - 1);
        z = std::min(std::max(z, ourArea[1] + 1), ourArea[3] - 1);
        e->SetPosition(KC_Vector3f(x, 0, z));
      }
      for (int i = 0; i < myData.myNeutralVictoryLocations.Count(); ++i)
      {
        SY_CAI_Zone* z = myData.myNeutralVictoryLocations[i];
        bool locReached = false;
        for (const SY_CAI_GameUnit* u : myOwnUnits)
        {
          const float dx = u->GetPosition().x - z->myPosition.x;
          const float dz = u->GetPosition().z - z->myPosition.z;
          locReached = locReached || dx * dx + dz * dz < z->myRadius * z->myRadius;
        }
        if (!locReached)
          continue;
        for (SY_CAI_MiniZone* m : z->myMiniZones)
          m->myOwnerTeam = 1;
        myData.myNeutralVictoryLocations.RemoveCyclicAtIndex(i);
        myData.myOwnVictoryLocations.Add(z);
        anOut << "{\"tick\":" << aTick << ",\"captured\":" << z->myId << "}\n";
        --i;
      }
    }

    std::string Run(int aTicks)
    {
      std::ostringstream locOut;
      locOut << "{\"match\":\"small domination\",\"seed\":" << myStartSeed << ",\"ticks\":" << aTicks
             << ",\"platoons\":" << myData.GetPlatoons().Count() << ",\"area\":[" << ourArea[0] << "," << ourArea[1]
             << "," << ourArea[2] << "," << ourArea[3] << "]}\n";
      for (int t = 0; t < aTicks; ++t)
        Tick(t, locOut);
      return locOut.str();
    }

    SY_CAI_PlatoonArena myArena;
    SY_CAI_Blackboard myOwn;
    SY_CAI_Blackboard myShared;
    std::unique_ptr<SY_CAI_MilitaryBrain> myBrain;
    std::vector<std::unique_ptr<SY_CAI_Zone>> myZones;
    CAI_GrowingArray<SY_CAI_GameUnit*> myOwnUnits{8, 8};
    std::vector<SY_CAI_GameUnit*> myEnemies;
    std::map<int, KC_Vector3f> myMoveTargets;
    // The enemies the bot has seen at least once.
    std::set<int> mySeen;
    uint32_t mySeed;
    uint32_t myStartSeed;
  };

  std::string RunMatch(uint32_t aSeed, int aTicks)
  {
    Match m(aSeed);
    return m.Run(aTicks);
  }
}

TEST(SY_CAI_MatchTrace, SixHundredTicksHoldEachMissionOnceAndRepeat)
{
  const std::string a = RunMatch(7, 600);
  const std::string b = RunMatch(7, 600);
  // Compared whole; a difference is not printed (the lines are many).
  EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " characters";

  // Per tick: each platoon once, no mission id held by two platoons.
  std::istringstream in(a);
  std::string line;
  std::getline(in, line);
  EXPECT_NE(line.find("\"platoons\":3"), std::string::npos);
  std::map<int, std::set<int>> locHeld;
  std::map<int, int> locPlatoonLines;
  int locHolding = 0;
  while (std::getline(in, line))
  {
    int tick = 0, platoon = 0, mission = 0;
    if (std::sscanf(line.c_str(), "{\"tick\":%d,\"platoon\":%d,\"mission\":%d", &tick, &platoon, &mission) != 3)
      continue;
    ++locPlatoonLines[tick];
    if (mission == -1)
      continue;
    ++locHolding;
    EXPECT_TRUE(locHeld[tick].insert(mission).second) << line;
  }
  EXPECT_EQ(locPlatoonLines.size(), 600u);
  for (const auto& t : locPlatoonLines)
    EXPECT_EQ(t.second, 3) << "tick " << t.first;
  // The platoons took missions at all.
  EXPECT_GT(locHolding, 0);

  if (const char* locPath = std::getenv("ZAV_CAI_TRACE_OUT"))
  {
    std::ofstream locFile(locPath, std::ios::binary);
    locFile << a;
    EXPECT_TRUE(locFile.good()) << locPath;
  }
}
