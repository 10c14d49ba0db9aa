// The free-spot search of a move order: 16 squads of 6 riflemen selected
// and ordered at once into a crowd of 400 standing units: the selection plans
// the move (the squads laid out as a box, each squad's riflemen as a box, all
// positions moved off the crowd). Once with the occupation test over the unit
// grid, once with the pass over all 512 slots; the positions of the two are
// compared before the timing. The goal: at least 10 times faster than the
// pass, under 2 ms for the order.
#include "kc_vector3f.h"
#include "ki_time.h"
#include "syp_mover.h"
#include "syp_predefinedsquad.h"
#include "syp_unit.h"
#include "syp_unitcontainer.h"
#include "syp_unitformation.h"
#include "syp_unitselection.h"
#include "zavp_clientunitfixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
  struct Order
  {
    Order()
    {
      myKit.reset(new ZAVP_ClientUnitFixture());
      if (!myKit->IsReady())
        return;
      KI_Time::ourCurrentTime = 10.0f;
      // The squads wait in the south-west, 6 riflemen each.
      for (int q = 0; q < 16; ++q)
        for (int i = 0; i < 6; ++i)
        {
          SYP_Unit* u = myKit->Make(6 * q + i, "rifleman", 100.0f + 12.0f * (float)q, 100.0f + 3.0f * (float)i, q + 1);
          if (!u)
            return;
          u->SetMover(new SYP_Mover(u));
          myKit->mySquads->AddUnit(*u);
        }
      for (int q = 0; q < 16; ++q)
      {
        myGrid.GetSelection().Add(myKit->mySquads->FindSquad(q + 1), false);
        myScan.GetSelection().Add(myKit->mySquads->FindSquad(q + 1), false);
      }
      myScan.GetUnitFormation().SetOccupationByScan(true);
      // The crowd: 400 units 6 apart around the target.
      for (int i = 0; i < 400; ++i)
        if (!myKit->Make(100 + i, i % 5 == 0 ? "jeep" : "rifleman", 640.0f + 6.0f * (float)(i % 20),
                         640.0f + 6.0f * (float)(i / 20), 200 + i))
          return;
      myReadyFlag = true;
    }

    // One order to the whole selection: every squad's resolved positions,
    // one after the other.
    std::vector<float> Run(SYP_UnitSelection& aSelection)
    {
      aSelection.PlanFormationMove(KC_Vector3f(670.0f, 0.0f, 670.0f), KC_Vector3f(670.0f, 0.0f, 770.0f),
                                   SYP_UnitFormation::FORMATION_BOX, true, 1.0f, true, false, 10.0f);
      std::vector<float> locOut;
      for (int q = 0; q < 16; ++q)
      {
        const KC_GrowingArray<SYP_OrderPosition>& p = SYP_UnitContainer::GetSquad(q + 1)->GetOrderPositions();
        for (int i = 0; i < p.Count(); ++i)
        {
          locOut.push_back(p[i].myPosition.x);
          locOut.push_back(p[i].myPosition.z);
        }
      }
      return locOut;
    }

    std::unique_ptr<ZAVP_ClientUnitFixture> myKit;
    SYP_UnitSelection myGrid;
    SYP_UnitSelection myScan;
    bool myReadyFlag = false;
  };

  void Measure(benchmark::State& aState, bool aScanFlag)
  {
    Order locOrder;
    if (!locOrder.myReadyFlag)
    {
      aState.SkipWithError("the client unit kit could not be set up");
      return;
    }
    const std::vector<float> locGrid = locOrder.Run(locOrder.myGrid);
    if (locGrid.size() != 16 * 6 * 2 || locGrid != locOrder.Run(locOrder.myScan))
    {
      aState.SkipWithError("the grid and the pass over every slot place the units differently");
      return;
    }
    SYP_UnitSelection& s = aScanFlag ? locOrder.myScan : locOrder.myGrid;
    for (auto _ : aState)
      benchmark::DoNotOptimize(locOrder.Run(s));
  }

  void BM_SYP_UnitFormation_16SquadsOf6_Grid(benchmark::State& aState)
  {
    Measure(aState, false);
  }
  void BM_SYP_UnitFormation_16SquadsOf6_FullScan(benchmark::State& aState)
  {
    Measure(aState, true);
  }
}

BENCHMARK(BM_SYP_UnitFormation_16SquadsOf6_Grid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_UnitFormation_16SquadsOf6_FullScan)->Unit(benchmark::kMicrosecond);
