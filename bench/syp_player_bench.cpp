// The client player's frame over a full match picture: 512 moving units of
// the client unit kit owned by 16 players, with the effects' models, through
// SYP_Player::Update; beside it the frame steps of the units, buildings,
// cameras, physics and effects run alone on the same world (the two arms
// interleaved). The goal: Update at most 1.3 times the steps alone, and
// under 4 ms.
#include "interleaved_main.h"
#include "ki_time.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_unittype.h"
#include "syp_buildingcontainer.h"
#include "syp_cameramanager.h"
#include "syp_effectcontainer.h"
#include "syp_physics.h"
#include "syp_player.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "zavp_scriptcamera.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
  struct Match
  {
    Match()
    {
      myKit.reset(new ZAVP_ClientUnitFixture());
      if (!myKit->IsReady())
        return;
      myProbe.reset(new ZAVP_PlayerProbe(*myKit));
      std::string locOut;
      myProbe->Run("player start", locOut);
      myPlayer = myProbe->GetPlayer();
      if (!myPlayer)
        return;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      KI_Time::ourRealElapsedTime = 1.0f / 60.0f;
      const char* const locTypes[] = {"tank", "jeep", "rifleman", "rifleman"};
      for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      {
        SYCO_UnitCreation c{};
        const int locSlot = i % SYP_Player::MAX_PLAYERS;
        c.myOwner = myKit->myMission.GetPlayerInfo(uint8_t(locSlot));
        c.myTeam = locSlot < 8 ? 1 : 2;
        c.myUnitId = uint16_t(i);
        c.myUnitType = myKit->Type(locTypes[i % 4])->GetNameHash();
        c.myPosition = KC_Vector3f(100.0f + float(i % 32) * 40.0f, 0.0f, 100.0f + float(i / 32) * 40.0f);
        c.myHealth = 100;
        c.mySquadId = 0;
        if (!myPlayer->UnitCreate(c))
          return;
      }
      for (int i = 0; i < 64; ++i)
        myPlayer->GetEffects().CreateGenericModel("effects/smoke.krb",
                                                  KC_Vector3f(200.0f + float(i) * 10.0f, 0.0f, 300.0f),
                                                  KC_Vector3f(0.0f, 0.0f, 1.0f), 1.0f, nullptr, 1000 + i);
      // The first frame is the one without input.
      myPlayer->Update(true);
      myReadyFlag = true;
    }
    ~Match()
    {
      myProbe.reset();
      myKit.reset();
    }

    // Every unit's frame from the match, a step on from the last.
    void FeedFrames()
    {
      myStep += 0.1f;
      SYP_UnitContainer::Iterator it(myPlayer->GetUnits());
      for (it.First(); !it.IsDone(); it.Next())
      {
        SYP_Unit* u = it.CurrentItem();
        const KC_Vector3f& locAt = *u->GetPosition();
        u->Frame(KC_Vector3f(locAt.x + 0.1f, locAt.y, locAt.z), myStep, 0.0f, 0.0f, 0.0f, 0, nullptr);
      }
    }

    float myStep = 0.0f;
    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    std::unique_ptr<ZAVP_PlayerProbe> myProbe;
    SYP_Player* myPlayer = nullptr;
    bool myReadyFlag = false;
  };

  void BM_SYP_Player_Update512(benchmark::State& aState)
  {
    Match locMatch;
    if (!locMatch.myReadyFlag)
    {
      aState.SkipWithError("the player over the client unit kit could not be set up");
      return;
    }
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      locMatch.FeedFrames();
      benchmark::DoNotOptimize(locMatch.myPlayer->Update(true));
      benchmark::ClobberMemory();
    }
    aState.counters["units"] = double(locMatch.myPlayer->GetUnits().GetCount());
    aState.counters["effects"] = double(locMatch.myPlayer->GetEffects().GetNumGenericModels());
  }

  // The same world's frame steps, called one after the other.
  void BM_SYP_Player_StepsAlone512(benchmark::State& aState)
  {
    Match locMatch;
    if (!locMatch.myReadyFlag)
    {
      aState.SkipWithError("the player over the client unit kit could not be set up");
      return;
    }
    SYP_Player& p = *locMatch.myPlayer;
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      locMatch.FeedFrames();
      if (SYP_CameraManager* locCamera = p.GetCamera())
      {
        locCamera->Input(0);
        locCamera->Update();
      }
      if (ZAVP_ScriptCamera* locScriptCamera = ZAVP_ScriptCamera::GetInstance())
        locScriptCamera->Update();
      p.GetUnits().Update();
      p.GetBuildingContainer().Update();
      if (SYP_Physics* locPhysics = p.GetPhysics())
        locPhysics->Update();
      p.GetEffects().Update();
      benchmark::ClobberMemory();
    }
  }
}

BENCHMARK(BM_SYP_Player_Update512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_Player_StepsAlone512)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
