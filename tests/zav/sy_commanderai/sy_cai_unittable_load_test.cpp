// Sixteen bots keep their unit tables through 10,000 ticks of scripted game
// events over 512 unit ids: creations, frame reports, relations, orders,
// re-registrations, destructions and removals. Nothing may point at a unit
// once it is gone; the tables and relations are empty after the last
// destruction (run it under the sanitizer build too).
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_platoon.h"

#include "sy_cai_unitfixture.h"
#include "syco_playerinfo.h"
#include "zav_debugcapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
  // Members are built in the order of declaration and destroyed in reverse. The player must stand
  // before the wrapper, which takes its address, and the table stands last so that it goes before
  // the relations, the data and the wrapper it works with.
  struct Bot
  {
    Bot(SYCO_MissionInfo* aMission, int aSlot, SYCO_IGame* aGame)
      : myPlayer(aMission, (uint8_t)aSlot, nullptr), myWrapper(aMission, &myPlayer, aGame)
    {
      myTable.reset(SY_CAI_GameObjectContainer::Create(&myWrapper, (const Zek*)nullptr, &myData));
      // The wrapper and the table refer to each other, so the second link can be set only once the
      // table exists.
      myWrapper.SetGameObjectContainer(myTable.get());
      myData.AddPlatoon(new SY_CAI_Platoon(&myData));
    }
    SYCO_TestPlayer myPlayer;
    SY_CAI_UnitRelation myRelations;
    SY_CAI_BuildingRelation myBuildingRelations;
    SY_CAI_CommanderAI_Data myData;
    SY_CAI_GameWrapper myWrapper;
    std::unique_ptr<SY_CAI_GameObjectContainer> myTable;
  };

  // The fixed seed makes each run play the same events. The shift drops the lowest eight bits,
  // which repeat after short periods in a generator of this kind, and keeps the result small
  // enough for an int.
  struct Lcg
  {
    uint32_t myState = 12345;
    uint32_t Next()
    {
      myState = myState * 1664525u + 1013904223u;
      return myState >> 8;
    }
    // Gives 0 to n - 1; n must be above zero.
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
  };
}

TEST(SY_CAI_UnitTableLoad, SixteenBotsThroughTenThousandTicks)
{
  SY_CAI_UnitFixture f;  // the types, the clock and the recording game
  for (int s = 0; s < 16; ++s)
    f.myMission.GetPlayerInfo((uint8_t)s)->SetTeam(1 + s % 2);
  std::vector<std::unique_ptr<Bot>> locBots;
  for (int s = 0; s < 16; ++s)
    locBots.emplace_back(new Bot(&f.myMission, s, &f.myGame));
  Lcg r;
  ZavDebugCapture locQuiet;
  // The expected state, kept beside the tables: 1 at bot * 512 + id while that bot's table should
  // hold the id.
  std::vector<int> locLive(16 * 512, 0);
  for (int locTick = 0; locTick < 10000; ++locTick)
  {
    f.myWorld.myTime = locTick * 0.2f;
    f.myWorld.myRandom = (float)r.Below(1000) / 1000.0f;
    for (int b = 0; b < 16; ++b)
    {
      Bot& bot = *locBots[b];
      const int id = r.Below(512);
      const int locEvent = r.Below(10);
      SY_CAI_GameUnit* u = bot.myTable->GetUnit(id);
      // A free id is filled on rolls 0 to 3 and otherwise left alone. For a unit that exists, 4
      // destroys, 5 removes, 6 relates, 7 orders, and the remaining rolls report a frame.
      if (!u && locEvent < 4)
      {
        SY_CAI_GameObjectContainer::Creation c;
        const int locOwner = r.Below(16);
        c.myUnit = f.Data(id, r.Below(3), locOwner, 1 + locOwner % 2, r.Below(8), 100);
        // The unit gets this bot's own player and relation stores, whatever owner was drawn, so
        // the sixteen bots share no relations.
        c.myUnit.myOwner = &bot.myPlayer;
        c.myUnit.myRelations = &bot.myRelations;
        c.myTypeTable = &f.myTypes;
        c.myBuildingRelations = &bot.myBuildingRelations;
        c.myReplacementFlag = r.Below(4) == 0;
        ASSERT_TRUE(bot.myTable->AgentCreated(c));
        locLive[b * 512 + id] = 1;
      }
      else if (u && locEvent == 4)
      {
        ASSERT_TRUE(bot.myTable->AgentDestroyed(id));
        locLive[b * 512 + id] = 0;
      }
      else if (u && locEvent == 5)
      {
        bot.myTable->AgentRemove(id);
        locLive[b * 512 + id] = 0;
      }
      else if (u && locEvent == 6)
      {
        SY_CAI_GameUnit* v = bot.myTable->GetUnit(r.Below(512));
        if (v && v != u)
          bot.myRelations.AddRelation(r.Below(6), u, v);
        bot.myBuildingRelations.AddRelation(r.Below(2), u, nullptr);
      }
      else if (u && locEvent == 7)
      {
        SY_CAI_GameUnit* v = bot.myTable->GetUnit(r.Below(512));
        if (v)
          u->Attack(v);
        else
          u->Move(KC_Vector3f((float)r.Below(1500), 0, (float)r.Below(1500)));
      }
      else if (u)
      {
        u->ReportFrame(KC_Vector3f((float)r.Below(1500), 0, (float)r.Below(1500)), 0.5f, r.Below(120), r.Below(2));
        u->SetMoving(r.Below(2) == 0);
      }
      // The units updated here may have orders or relations whose other unit went in an earlier
      // tick, which is where a pointer left behind would be followed.
      for (int k = 0; k < 4; ++k)
        if (SY_CAI_GameUnit* w = bot.myTable->GetUnit(r.Below(512)))
          w->Update();
      // Bot b takes its turn at ticks b, 500 + b and so on, twenty times in all, and no two bots
      // do so in the same tick.
      if (locTick % 500 == b)
      {
        bot.myData.ClearUnitLists();
        bot.myTable->ReregisterUnits(&bot.myData, bot.myWrapper.GetTeam(), bot.myWrapper.GetPlayerInfo());
        // The platoon takes the bot's own units, as the brain's troop
        // requests would, and reconciles its books.
        for (SY_CAI_Platoon* p : bot.myData.GetPlatoons())
        {
          // The platoon keeps its units between these rounds, so those it already has are passed
          // over.
          for (SY_CAI_GameUnit* o : bot.myData.GetUnits(SY_CAI_CommanderAI_Data::STANDING_OWN))
            if (!p->HasUnit(o))
              p->AddUnit(o);
          p->UpdateUnits();
        }
      }
    }
    if (locTick % 1000 == 0)
      f.myGame.ClearCalls();
  }
  int locCount = 0;
  for (int b = 0; b < 16; ++b)
  {
    Bot& bot = *locBots[b];
    for (int id = 0; id < 512; ++id)
    {
      EXPECT_EQ(bot.myTable->GetUnit(id) != nullptr, locLive[b * 512 + id] != 0);
      // Counted before the unit is destroyed below, so the sum tells how many were alive when the
      // ticks ended.
      locCount += locLive[b * 512 + id];
      if (bot.myTable->GetUnit(id))
      {
        ASSERT_TRUE(bot.myTable->AgentDestroyed(id));
      }
    }
    EXPECT_EQ(bot.myTable->CountUnits(), 0);
    for (int t = 0; t < SY_CAI_UnitRelation::NUM_RELATION_TYPES; ++t)
      EXPECT_EQ(bot.myRelations.Count(t), 0);
    EXPECT_EQ(bot.myBuildingRelations.Count(0) + bot.myBuildingRelations.Count(1), 0);
    for (int s = 0; s < SY_CAI_CommanderAI_Data::NUM_STANDINGS; ++s)
      EXPECT_EQ(bot.myData.GetUnits((SY_CAI_CommanderAI_Data::Standing)s).Count(), 0);
    // The platoon was never told to drop its units by this test; destroying them must have taken
    // them out of its list.
    EXPECT_EQ(bot.myData.GetPlatoons()[0]->myUnits.Count(), 0);
  }
  // The events kept many units alive at the end.
  EXPECT_GT(locCount, 16 * 100);
}
