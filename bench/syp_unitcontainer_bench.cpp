// The unit container's frame step over a full table: 512 units of the client
// unit kit (tanks carrying riflemen, jeeps) created through the container,
// with the real relations; once the step alone, once with a frame for every
// unit before it (as when every unit moves). The goal for the frame step of
// 512 units is under 1 ms.
#include "kc_vector3f.h"
#include "ki_time.h"
#include "syp_container.h"
#include "syp_uihandler.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitrelation.h"
#include "zavp_clientunitfixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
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
        SYP_Unit* u = myKit->Make(i, locType, 100.0f + (float)(i % 32) * 40.0f, 100.0f + (float)(i / 32) * 40.0f);
        if (!u)
          return;
        if (i % 4 == 0)
          u->SetContainer(new SYP_Container(u));
      }
      // Every fourth rifleman rides in the tank before it.
      for (int i = 0; i < SYP_UnitContainer::MAX_UNITS; i += 16)
        myKit->myUnitRelations.CreateRelation(SYP_UnitRelation::TYPE_TRANSPORT, myKit->myUnits->GetUnit(i),
                                              myKit->myUnits->GetUnit(i + 2));
      myReadyFlag = true;
    }

    SYP_UIHandler myHud;
    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    bool myReadyFlag = false;
  };

  void BM_SYP_UnitContainer_Update512(benchmark::State& aState)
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
      locTable.myKit->myUnits->Update();
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_UnitContainer::MAX_UNITS);
  }

  void BM_SYP_UnitContainer_FrameAndUpdate512(benchmark::State& aState)
  {
    Table locTable;
    if (!locTable.myReadyFlag)
    {
      aState.SkipWithError("the client unit kit could not be set up");
      return;
    }
    float locStep = 0.0f;
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      locStep += 0.1f;
      SYP_UnitContainer::Iterator it(*locTable.myKit->myUnits);
      for (it.First(); !it.IsDone(); it.Next())
      {
        SYP_Unit* u = it.CurrentItem();
        const KC_Vector3f& locAt = *u->GetPosition();
        u->Frame(KC_Vector3f(locAt.x + 0.1f, locAt.y, locAt.z), locStep, 0.0f, 0.0f, 0.0f, 0, nullptr);
      }
      locTable.myKit->myUnits->Update();
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_UnitContainer::MAX_UNITS);
  }
}

BENCHMARK(BM_SYP_UnitContainer_Update512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_UnitContainer_FrameAndUpdate512)->Unit(benchmark::kMicrosecond);
