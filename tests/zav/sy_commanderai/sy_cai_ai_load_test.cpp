// Sixteen bots' AI roots through 10,000 ticks of scripted game events over
// 512 unit ids: creations (some of fortifications), destructions, removals,
// unit and building relations, shots, clouds, command points changing hands
// and saves of the whole. The unit tables and relations are empty after the
// last destruction, and no unit outlives its root (run it under the
// sanitizer build too).
#include "sy_cai_ai.h"

#include "kf_file.h"
#include "sy_cai_commanderai.h"
#include "sy_cai_gameobjectcontainer.h"
#include "sy_cai_terraindata.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_persistencemanager.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // The seed is fixed, so each run draws the same sequence and a failing run can be repeated.
  struct Lcg
  {
    uint32_t myState = 4711;
    uint32_t Next()
    {
      myState = myState * 1664525u + 1013904223u;
      // Drops the low eight bits, which repeat after short cycles in a generator modulo 2^32. The
      // 24 bits left also fit an int.
      return myState >> 8;
    }
    // Gives 0 to n - 1; n must be above zero.
    int Below(int n) { return (int)(Next() % (uint32_t)n); }
  };

  // Tells only whether the unit exists; callers look it up again.
  bool GameUnitOrNull(const SY_CAI_AI& ai, int anId) { return ai.GetUnitTable()->GetUnit(anId) != nullptr; }
}

TEST(SY_CAI_AILoad, SixteenRootsThroughTenThousandTicks)
{
  ZavTempDir locDir;
  // Must be on disk before the compile below, whose text includes it.
  sycotest::WriteFile(locDir.Path() + "/ai.velmtype", "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n"
                                                      "\tDECIMAL myInfluenceMovementFadeOutBase 0\n}\n");
  const std::string locDefinition = sycotest::CompileText(
    locDir.Path(), "aidef",
    "INCLUDE ai.velmtype\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount 2\n"
    "\tmyInfluenceMovementFadeOutBase 0.5\n}\n");
  ASSERT_FALSE(locDefinition.empty());
  SY_CAI_UnitFixture f;
  for (int s = 0; s < 16; ++s)
    f.myMission.GetPlayerInfo((uint8_t)s)->SetTeam(1 + s % 2);
  SY_CAI_TerrainData locTerrain;
  // Declared after the fixture and terrain the bots are given pointers to, so the bots are
  // destroyed first even when an ASSERT returns early.
  std::vector<std::unique_ptr<SY_CAI_AI>> locBots;
  for (int s = 0; s < 16; ++s)
  {
    SY_CAI_AI::References r;
    r.myGame = &f.myGame;
    r.myOwner = &f.myBot;
    r.myMission = &f.myMission;
    r.myTypeTable = &f.myTypes;
    r.myTerrain = &locTerrain;
    r.myWorld = &f.myWorld;
    // Keys 1 to 16 keep the bots' units apart: a unit's key is AI key x 512 + id, so bot 1 spans
    // 512 to 1023 and bot 2 starts at 1024.
    locBots.emplace_back(SY_CAI_AI::Create((uint32_t)(s + 1), locDefinition.c_str(), r, s + 1, 0, false));
    ASSERT_NE(locBots.back(), nullptr);
    SY_CAI_AI& ai = *locBots.back();
    for (int k = 0; k < 3; ++k)
    {
      ASSERT_TRUE(ai.AddCommandPoint(k, KC_Vector3f(200.0f + 300.0f * (float)k, 0, 500), k % 3, true));
      // Point ids are 0-3, 10-13 and 20-23, which the events below hit with 12 of their 30
      // possible ids.
      for (int b = 0; b < 4; ++b)
        ASSERT_TRUE(ai.AddPerimeterPoint(10 * k + b, k, KC_Vector3f(210.0f + 300.0f * (float)k, 0, 500.0f + 9.0f * (float)b),
                                         6, k % 3));
    }
  }
  Lcg r;
  ZavDebugCapture locQuiet;
  int locSaves = 0;
  for (int t = 0; t < 10000; ++t)
  {
    // Computed from the tick, not summed, so rounding errors do not build up; the last tick is at
    // about 1999.8.
    f.myWorld.myTime = 0.2f * (float)t;
    for (std::unique_ptr<SY_CAI_AI>& b : locBots)
    {
      SY_CAI_AI& ai = *b;
      const int id = r.Below(520);  // a few ids past the table
      switch (r.Below(12))
      {
        case 0:
        case 1:
        case 2:
          // The team is drawn apart from the owner's slot, so the two need not agree. C++ leaves
          // the order of these draws open, so no check may rest on exact values.
          ai.UnitCreate(f.myTypes.GetEntry(r.Below(3)), id, f.myMission.GetPlayerInfo((uint8_t)(1 + r.Below(16))),
                        1 + r.Below(2), KC_Vector3f((float)r.Below(1500), 0, (float)r.Below(1500)), 0, 1 + r.Below(100),
                        0, r.Below(8), r.Below(4) == 0 ? r.Below(4) : -1, r.Below(5) == 0);
          break;
        case 3: ai.UnitDestroy(id); break;
        case 4: ai.UnitRemove(id); break;
        case 5: ai.CreateUnitRelation(r.Below(7), id, r.Below(520)); break;
        case 6: ai.DestroyUnitRelations(r.Below(7), id, r.Below(520)); break;
        case 7: ai.DestroyUnitRelations_Unit(id); break;
        case 8:
          // Row 2 is not supported, so about a third of these calls take the refusal path.
          ai.CreateBuildingRelation(r.Below(3), id, r.Below(5));
          ai.DestroyBuildingRelations_Unit(id);
          break;
        case 9: ai.ProjectileCreated(r.Below(9), r.Below(9), id); break;
        case 10:
          ai.AddCNMH_Zone(r.Below(30), r.Below(4));
          ai.SetPerimeterPointOwner(r.Below(30), r.Below(3));
          ai.SetCommandPointOwner(r.Below(3), r.Below(3));
          break;
        default:
          // The id may be an empty slot or lie past the table, so it is checked before use.
          if (GameUnitOrNull(ai, id))
            ai.GetUnitTable()->GetUnit(id)->Update();
          break;
      }
    }
    // True at ticks 1249, 3749, 6249 and 8749, each time after all bots had their event.
    if (t % 2500 == 1249)
    {
      KF_File locFile;
      const std::string locPath = locDir.File("load.sav");
      ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
      ASSERT_TRUE(SYCO_PersistenceManager::Save(locPath.c_str(), locFile));
      ASSERT_TRUE(locFile.Close());
      ++locSaves;
    }
  }
  EXPECT_EQ(locSaves, 4);
  int locSeen = 0;
  for (std::unique_ptr<SY_CAI_AI>& b : locBots)
  {
    SY_CAI_AI& ai = *b;
    // Counted before the sweep, since empty tables at the start would make the zero checks below
    // meaningless.
    locSeen += ai.GetUnitTable()->CountUnits();
    for (int id = 0; id < 512; ++id)
      ai.UnitDestroy(id);
    EXPECT_EQ(ai.GetUnitTable()->CountUnits(), 0);
    // No relation is removed by hand here: destroying the units has to clear them.
    for (int k = 0; k < SY_CAI_UnitRelation::NUM_RELATION_TYPES; ++k)
      EXPECT_EQ(ai.GetRelations().Count(k), 0) << k;
    EXPECT_EQ(ai.GetBuildingRelations().Count(0) + ai.GetBuildingRelations().Count(1), 0);
    // The commander lists units by standing apart from the unit table, so stale entries would show
    // only here.
    const SY_CAI_CommanderAI_Data& d = ai.GetCommander()->GetData();
    for (int s = 0; s < SY_CAI_CommanderAI_Data::NUM_STANDINGS; ++s)
      EXPECT_EQ(d.GetUnits((SY_CAI_CommanderAI_Data::Standing)s).Count(), 0);
  }
  // The match held units until the end.
  EXPECT_GT(locSeen, 16 * 100);
  // Counts the units of all bots together, and before the roots go, so that teardown cannot hide a
  // leftover.
  EXPECT_EQ(SY_CAI_GameUnit::GetDatabase().GetInstanceCount(), 0);
  // Cleared by hand so that the root count can be checked while the fixture still lives.
  locBots.clear();
  EXPECT_EQ(SY_CAI_AI::GetDatabase().GetInstanceCount(), 0);
}
