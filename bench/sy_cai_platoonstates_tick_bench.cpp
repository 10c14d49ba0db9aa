// One tick of the mission states for a 12-unit platoon at its target on an
// open 513 x 513 attack-position grid, each beside the attack-position
// searches that very tick makes (logged by the database during a tick and
// asked again bare, with the same preset positions and circle): capture,
// defend, backup and break at a victory location of three perimeter points
// with an enemy inside one, the attack on an enemy group, holding an area
// with enemies near its centre, and a single-player script's hold of a move
// area and kill zone round the same centre (after its set-up). The state's
// work on top of its searches should cost at most half as much again, and a
// tick less than half a millisecond. The orders go to a quiet game, which
// only counts them (a real game queues them), not to the tests' record of
// text lines. The database asks its line-of-sight questions of a game of its
// own: recorded as text like the orders were (every one true), or, in the
// "_quiet_sight" arms, quiet too, so that only the database's own work is
// left of a search.
#include "interleaved_main.h"
#include "sy_cai_openattackgrid.h"
#include "sy_cai_enemyrecords.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoon_state_area_backup.h"
#include "sy_cai_platoon_state_attack_area.h"
#include "sy_cai_platoon_state_break_area.h"
#include "sy_cai_platoon_state_capture_area.h"
#include "sy_cai_platoon_state_defend_area.h"
#include "sy_cai_platoon_state_hold_area.h"
#include "sy_cai_platoon_state_hold_area_sp.h"
#include "sy_cai_unitfixture.h"
#include "sy_cai_zone.h"
#include "syco_random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // Open ground of region 1 without group orders.
  class OpenGround : public SY_CAI_PlatoonGame
  {
  public:
    float Now() const override { return 0; }
    float Random() override { return 0; }
    bool IsBlocked(const KC_Vector3f&, int) const override { return false; }
    int GetTerrainId(int, const KC_Vector3f&) const override { return 1; }
    float GetInvisibleY(float, float) const override { return 0; }
    KC_Vector2f FindValidPosition(const KC_Vector3f& aPosition, int, int) const override
    {
      return KC_Vector2f(aPosition.x, aPosition.z);
    }
    int GetBuildingIndex(float, float) const override { return -1; }
    KC_Vector3f GetBuildingPosition(int) const override { return KC_Vector3f(-1, -1, -1); }
    void GetPlayableArea(float& aMinX, float& aMinZ, float& aMaxX, float& aMaxZ) const override
    {
      aMinX = aMinZ = 0;
      aMaxX = aMaxZ = 1536;
    }
    bool LoadSquad(int, int) override { return false; }
    void UnloadAll(int) override {}
    bool EnterBuilding(SY_CAI_GameUnit*, int) override { return false; }
    void OrderGroupMove(const CAI_GrowingArray<SY_CAI_GameUnit*>&, const CAI_GrowingArray<KC_Vector3f>&, float,
                        float) override
    {
    }
    bool IsLoaded(const SY_CAI_GameUnit&) const override { return false; }
    bool HasCargo(const SY_CAI_GameUnit&) const override { return false; }
    void SetPlatoonLabel(int, const char*) override {}
    void SetPlatoonMessage(int, const char*) override {}
  };

  struct Scene
  {
    Scene()
      : myPlatoon(nullptr, &fx.myWrapper), myDistances(4, 4)
    {
      SY_CAI_Type* t = new SY_CAI_Type;
      t->myName = "vehicle";
      t->myAttackFlag = true;
      t->myAnalysableFlag = true;
      t->myCanTargetFlags[SY_CAI_TargettingType::METATYPE_GROUND] = true;
      t->myCanTargetFlags[SY_CAI_TargettingType::METATYPE_INFANTRY] = true;
      t->myTargettingTypeAsTarget = SY_CAI_TargettingType::METATYPE_GROUND;
      t->myPathType = SY_CAI_Type::SY_CAI_PATH_LAND;
      t->myMaxHealth = 100;
      t->myCategory = 1;
      t->myAttackRange = 80;
      t->mySpeed = 5;
      t->myCanCaptureFlag = true;
      SY_CAI_Shooter s;
      s.myMaxRange = 80;
      s.myFirstDamage = 20;
      s.myTargettingType = SY_CAI_TargettingType::METATYPE_GROUND;
      t->AddShooter(s);
      fx.myTypes.AddType(t);
      const int locType = 3;
      fx.myData.myAttackPositionDB = myGrid.myDB.get();
      fx.myData.ClearUnitLists();
      fx.myData.myGameMode = SY_CAI_CommanderAI_Data::SY_CAI_Domination;
      fx.myData.myParameters.myAIScriptStance = 2;
      for (int k = 0; k < 3; ++k)
      {
        SY_CAI_PlatoonAttackPattern* p = new SY_CAI_PlatoonAttackPattern;
        p->myKind = k;
        p->myUnitCategories.Add(SY_CAI_PlatoonAttackPattern::ALL_UNIT_CATEGORIES);
        p->myTargetCodes.Add(SY_CAI_PlatoonAttackPattern::ALL_TARGET_CODES);
        p->mySlots.Add({1, 1});
        const_cast<CAI_GrowingArray<SY_CAI_PlatoonAttackPattern*>&>(fx.myData.GetAttackPatterns()).Add(p);
      }
      myZone.myId = 7;
      myZone.myPosition = KC_Vector3f(768, 0, 768);
      myZone.myRadius = 150;
      for (int k = 0; k < 3; ++k)
      {
        myZone.AddMiniZone(KC_Vector3f(708 + 60.0f * k, 0, 768), 900 + k, 20);
        myZone.myMiniZones[k]->myOwnerTeam = 0;
        fx.myData.myVictoryLocationMiniZones.Add(myZone.myMiniZones[k]);
        myDistances.Add(120.0f);
      }
      fx.myData.myNeutralVictoryLocations.Add(&myZone);
      myPlatoon.myCommanderAiData = &fx.myData;
      myPlatoon.SetGame(&myGround);
      for (int i = 0; i < 12; ++i)
      {
        SY_CAI_GameUnit* u = fx.Add(500 + i, locType, 1, 1, 500 + i);
        u->SetPosition(KC_Vector3f(768 + 120 * std::cos(0.4f * i), 0, 768 + 120 * std::sin(0.4f * i)));
        u->SetDistances(&myDistances);
        fx.myData.RegisterUnit(u, SY_CAI_CommanderAI_Data::STANDING_OWN);
        myPlatoon.myUnits.Add(u);
        myPlatoon.myUnitsToCommand.Add(u);
      }
      // An enemy inside the middle point and three more near the zone.
      for (int i = 0; i < 4; ++i)
      {
        SY_CAI_GameUnit* e = fx.Add(100 + i, locType, 3, 2, 100 + i);
        e->SetPosition(KC_Vector3f(768 + 40.0f * i, 0, i == 0 ? 768 : 830));
        e->SetVisible(true);
        fx.myData.RegisterUnit(e, SY_CAI_CommanderAI_Data::STANDING_ENEMY);
        SY_CAI_EnemyGroup* g = new SY_CAI_EnemyGroup(50);
        g->AddMember(e);
        fx.myData.myEnemyGroups.Add(g);
        myEnemies.push_back(e);
      }
      myPlatoon.myMission.Clear();
      myPlatoon.myMission.myMissionID = 5;
      myPlatoon.myMission.myHelpPostValue = -1;
      myPlatoon.myCurrentMissionID = 5;
    }
    ~Scene()
    {
      fx.myData.myNeutralVictoryLocations.RemoveAll();
      fx.myData.myVictoryLocationMiniZones.RemoveAll();
    }

    void VictoryLocationMission(int aType)
    {
      myPlatoon.myMission.myMissionType = aType;
      myPlatoon.myMission.myTargetType = SY_CAI_VICTORYLOCATION;
      myPlatoon.myMission.myTarget.myVictoryLocationNumber = 7;
    }
    void GroupMission()
    {
      myPlatoon.myMission.myMissionType = SY_CAI_ATTACK;
      myPlatoon.myMission.myTargetType = SY_CAI_ENEMYGROUP;
      myPlatoon.myMission.myTarget.myNrOfObjectIDs = (int)myEnemies.size();
      for (size_t i = 0; i < myEnemies.size(); ++i)
        myPlatoon.myMission.myTarget.myObjectIDs[i] = (uint16_t)myEnemies[i]->GetId();
    }
    void AreaMission()
    {
      myPlatoon.myMission.myMissionType = SY_CAI_HOLD_AREA;
      myPlatoon.myMission.myTargetType = SY_CAI_AREA;
      myPlatoon.myMission.myTarget.myAreaPosition.myX = 768;
      myPlatoon.myMission.myTarget.myAreaPosition.myZ = 768;
      myPlatoon.myMission.myTarget.myAreaRadius = 100;
    }
    void ScriptHoldMission()
    {
      myPlatoon.myMission.myMissionType = SY_CAI_HOLD_SP_AREA;
      myPlatoon.myMission.myTargetType = SY_CAI_SP_HOLDAREA;
      myPlatoon.myMission.myMoveAreaZone = {768, 768, 150};
      const SY_CAI_MissionDataSet::Circle locZone = {768, 800, 100};
      myPlatoon.myMission.SetKillZones(&locZone, 1);
    }
    void Idle()
    {
      for (SY_CAI_GameUnit* u : myPlatoon.myUnits)
        u->SetCurrentOrder(SY_CAI_GameUnit::ORDER_IDLE);
    }
    // The rings a position query around the point asks for, directly.
    int RingQueries(const KC_Vector3f& aCentre, float aReach, float anInside, int aCount)
    {
      const SY_CAI_GameUnit* u = myPlatoon.myUnits[0];
      const KC_Vector2f c(aCentre.x, aCentre.z);
      const KC_Vector2f a(u->GetPosition().x, u->GetPosition().z);
      int r = 0;
      for (int i = 0; i < aCount; ++i)
      {
        myOut.RemoveAll();
        r += myGrid.myDB->GetPositionsForTarget(myOut, c, anInside + 5, anInside + 25 + (aReach - 100),
                                                u->GetTargettingType(), u->GetPathType(), 1, a, 0, 2,
                                                KC_Vector2f(-1, -1), false);
      }
      return r;
    }

    SY_CAI_UnitFixture fx;
    SY_CAI_RecordingGame mySightGame;
    SY_CAI_OpenAttackGrid myGrid{&mySightGame};
    OpenGround myGround;
    SY_CAI_Platoon myPlatoon;
    SY_CAI_Zone myZone;
    CAI_GrowingArray<float> myDistances;
    std::vector<SY_CAI_GameUnit*> myEnemies;
    CAI_GrowingArray<KC_Vector2f> myOut{50, 50};
  };

  Scene& TheScene()
  {
    static Scene locScene;
    return locScene;
  }

  using Query = SY_CAI_AttackPositionRelationDBInterface::QueryRecord;

  // Puts the state at its target with idle units and runs one tick.
  template <class S>
  void locOneTick(Scene& s, S& aStateObject)
  {
    // The platoon's update empties the circles its units keep clear.
    s.myPlatoon.myBlockedCircles.RemoveAll();
    s.Idle();
    aStateObject.myPreviousSubState = 2;
    aStateObject.myCurrentSubState = 2;
    benchmark::DoNotOptimize(aStateObject.Update());
  }

  // The mission of each arm and its state.
  enum Arm
  {
    CAPTURE,
    DEFEND,
    BACKUP,
    BREAK,
    ATTACK,
    HOLD,
    HOLD_SP,
  };
  std::unique_ptr<SY_CAI_Platoon_State> locMake(Scene& s, Arm anArm)
  {
    SY_CAI_CommanderAI_Data* d = &s.fx.myData;
    SY_CAI_GameWrapper& w = s.fx.myWrapper;
    SY_CAI_Platoon* p = &s.myPlatoon;
    s.myPlatoon.myMission.myNrOfKillZones = 0;
    SY_CAI_Platoon_State* st = nullptr;
    switch (anArm)
    {
      case CAPTURE:
        s.VictoryLocationMission(SY_CAI_CAPTURE);
        st = SY_CAI_Platoon_State_Capture_Area::Create(d, w, p);
        break;
      case DEFEND:
        s.VictoryLocationMission(SY_CAI_DEFEND);
        st = SY_CAI_Platoon_State_Defend_Area::Create(d, w, p);
        break;
      case BACKUP:
        s.VictoryLocationMission(SY_CAI_BACKUP);
        st = SY_CAI_Platoon_State_Area_Backup::Create(d, w, p);
        break;
      case BREAK:
        s.VictoryLocationMission(SY_CAI_BREAK);
        st = SY_CAI_Platoon_State_Break_Area::Create(d, w, p);
        break;
      case ATTACK:
        s.GroupMission();
        st = SY_CAI_Platoon_State_Attack_Area::Create(d, w, p);
        break;
      case HOLD:
        s.AreaMission();
        st = SY_CAI_Platoon_State_Hold_Area::Create(d, w, p);
        break;
      case HOLD_SP:
        s.ScriptHoldMission();
        st = SY_CAI_Platoon_State_Hold_Area_SP::Create(d, w, p);
        // The first tick finds the hold positions.
        if (st)
          st->Update();
        break;
    }
    return std::unique_ptr<SY_CAI_Platoon_State>(st);
  }

  // The line-of-sight questions, recorded or quiet; a record is emptied now
  // and then, in both arms.
  void locSetSight(Scene& s, bool aQuietFlag)
  {
    s.mySightGame.SetQuiet(aQuietFlag);
    s.mySightGame.ClearCalls();
    s.mySightGame.ClearQuietCalls();
  }
  void locForgetSight(Scene& s, int anIteration)
  {
    if ((anIteration & 255) == 0)
      s.mySightGame.ClearCalls();
  }

  // The orders of 16 ticks from one seed, first recorded as text, then
  // counted by the quiet game: the two must agree.
  bool locSameOrdersWhenQuiet(Scene& s, SY_CAI_Platoon_State& aStateObject, long long& anOrderCount)
  {
    SY_CAI_RecordingGame& g = s.fx.myGame;
    g.SetQuiet(false);
    g.ClearCalls();
    SYCO_Random::Seed(85);
    for (int t = 0; t < 16; ++t)
      locOneTick(s, aStateObject);
    anOrderCount = (long long)g.Calls().size();
    g.ClearCalls();
    g.SetQuiet(true);
    g.ClearQuietCalls();
    SYCO_Random::Seed(85);
    for (int t = 0; t < 16; ++t)
      locOneTick(s, aStateObject);
    return g.QuietCalls() == anOrderCount;
  }

  // The state's tick.
  void BM_Tick(benchmark::State& aState, Arm anArm, bool aQuietSightFlag)
  {
    Scene& s = TheScene();
    locSetSight(s, aQuietSightFlag);
    std::unique_ptr<SY_CAI_Platoon_State> st = locMake(s, anArm);
    if (!st)
    {
      aState.SkipWithError("the state was not made");
      return;
    }
    long long locOrders = 0;
    if (!locSameOrdersWhenQuiet(s, *st, locOrders))
    {
      aState.SkipWithError("the quiet game counted other orders than the recording one");
      return;
    }
    s.fx.myGame.ClearQuietCalls();
    locSetSight(s, aQuietSightFlag);
    int i = 0;
    for (auto _ : aState)
    {
      locForgetSight(s, ++i);
      locOneTick(s, *st);
    }
    aState.counters["orders/tick"] = (double)s.fx.myGame.QuietCalls() / (double)aState.iterations();
    aState.counters["orders/tick16"] = (double)locOrders / 16.0;
    if (aQuietSightFlag)
      aState.counters["sight/tick"] = (double)s.mySightGame.QuietCalls() / (double)aState.iterations();
  }

  // The searches the same ticks make, asked bare: one warm tick, then 64
  // logged ticks from one seed (a tick need not search every time, and the
  // attack draws at random), then each logged tick's searches in turn.
  void BM_Queries(benchmark::State& aState, Arm anArm, bool aQuietSightFlag)
  {
    Scene& s = TheScene();
    locSetSight(s, aQuietSightFlag);
    std::unique_ptr<SY_CAI_Platoon_State> st = locMake(s, anArm);
    if (!st)
    {
      aState.SkipWithError("the state was not made");
      return;
    }
    SY_CAI_AttackPositionRelationDBInterface& db = *s.myGrid.myDB;
    s.fx.myGame.SetQuiet(true);
    SYCO_Random::Seed(85);
    locOneTick(s, *st);
    std::vector<std::vector<Query>> locLogs(64);
    size_t locSearches = 0;
    for (std::vector<Query>& l : locLogs)
    {
      db.SetQueryLog(&l);
      locOneTick(s, *st);
      db.SetQueryLog(nullptr);
      locSearches += l.size();
    }
    locSetSight(s, aQuietSightFlag);
    int i = 0;
    for (auto _ : aState)
    {
      locForgetSight(s, ++i);
      s.myPlatoon.myBlockedCircles.RemoveAll();
      s.Idle();
      int n = 0;
      for (const Query& q : locLogs[(size_t)(i & 63)])
        n += db.Replay(q);
      benchmark::DoNotOptimize(n);
    }
    aState.counters["searches/tick"] = (double)locSearches / (double)locLogs.size();
    if (aQuietSightFlag)
      aState.counters["sight/tick"] = (double)s.mySightGame.QuietCalls() / (double)aState.iterations();
  }

#define ZAV_STATE_ARMS(aName, anArm)                                                                     \
  BENCHMARK_CAPTURE(BM_Tick, aName, anArm, false)->Unit(benchmark::kMicrosecond);                       \
  BENCHMARK_CAPTURE(BM_Queries, aName, anArm, false)->Unit(benchmark::kMicrosecond);                    \
  BENCHMARK_CAPTURE(BM_Tick, aName##_quiet_sight, anArm, true)->Unit(benchmark::kMicrosecond);          \
  BENCHMARK_CAPTURE(BM_Queries, aName##_quiet_sight, anArm, true)->Unit(benchmark::kMicrosecond);

  ZAV_STATE_ARMS(capture_area, CAPTURE)
  ZAV_STATE_ARMS(defend_area, DEFEND)
  ZAV_STATE_ARMS(area_backup, BACKUP)
  ZAV_STATE_ARMS(break_area, BREAK)
  ZAV_STATE_ARMS(attack_area, ATTACK)
  ZAV_STATE_ARMS(hold_area, HOLD)
  ZAV_STATE_ARMS(hold_area_sp, HOLD_SP)
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
