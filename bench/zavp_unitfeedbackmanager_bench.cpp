// The unit voices' frame step beside the unit container's over a full table
// of 512 units of the client unit kit: once the container's step alone, once
// with the feedback manager's step after it, its camera low over the middle
// of the table so that the idle-talk search runs every frame; and the
// voices' step alone. The goal for both steps together is
// at most 1.2 times the container's step and under 0.5 ms.
#include "ki_time.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "zavp_clientunitfixture.h"
#include "zavp_unitfeedbackmanager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
  class KitWorld : public ZAVP_UnitFeedbackManager::World
  {
  public:
    explicit KitWorld(ZAVP_ClientUnitFixture* aKit) : myKit(aKit) {}
    SYP_Unit* GetUnit(int anId) override { return myKit->myUnits->GetUnit(anId); }
    void GetUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut) override
    {
      myKit->myUnits->GetUnitsInRadius(anX, aZ, aRadius, anOut);
    }
    bool GetCamera(KC_Vector3f& aPosition, float& aHeight) override
    {
      aPosition = KC_Vector3f(740.0f, 30.0f, 740.0f);
      aHeight = 8.0f;
      return true;
    }

  private:
    ZAVP_ClientUnitFixture* myKit;
  };

  struct Table
  {
    Table()
    {
      myKit.reset(new ZAVP_ClientUnitFixture());
      if (!myKit->IsReady())
        return;
      myKit->myUnitRelations.SetUIHandler(&myHud);
      KI_Time::ourCurrentTime = 10.0f;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; ++i)
      {
        const char* locType = i % 4 == 0 ? "tank" : (i % 4 == 1 ? "jeep" : "rifleman");
        if (!myKit->Make(i, locType, 100.0f + (float)(i % 32) * 40.0f, 100.0f + (float)(i / 32) * 40.0f))
          return;
      }
      myWorld.reset(new KitWorld(myKit.get()));
      myFeedback.reset(new ZAVP_UnitFeedbackManager(nullptr, myWorld.get()));
      myReadyFlag = true;
    }

    SYP_UIHandler myHud;
    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    std::unique_ptr<KitWorld> myWorld;
    std::unique_ptr<ZAVP_UnitFeedbackManager> myFeedback;
    bool myReadyFlag = false;
  };

  void Run(benchmark::State& aState, bool aWithUnitsFlag, bool aWithVoicesFlag)
  {
    Table locTable;
    if (!locTable.myReadyFlag)
    {
      aState.SkipWithError("the client unit kit could not be set up");
      return;
    }
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      if (aWithUnitsFlag)
        locTable.myKit->myUnits->Update();
      if (aWithVoicesFlag)
        locTable.myFeedback->Update();
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_UnitContainer::MAX_UNITS);
  }

  void BM_UnitStepAlone512(benchmark::State& aState) { Run(aState, true, false); }
  void BM_UnitStepWithVoices512(benchmark::State& aState) { Run(aState, true, true); }
  void BM_VoicesStepAlone512(benchmark::State& aState) { Run(aState, false, true); }
}

BENCHMARK(BM_UnitStepAlone512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitStepWithVoices512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VoicesStepAlone512)->Unit(benchmark::kMicrosecond);
