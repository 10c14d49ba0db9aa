// Position finding of a platoon state for 12 units on an open 513 x 513
// attack-position grid, beside the attack-position queries it makes (the
// same rings asked directly). The placement on top of the queries should
// cost at most half as much again.
#include "interleaved_main.h"
#include "sy_cai_openattackgrid.h"
#include "sy_cai_platoon.h"
#include "sy_cai_platoon_state_idle.h"
#include "sy_cai_unitfixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
  // The platoon, its state and the grid that both benchmarks use. Member order matters: myGrid
  // takes the address of fx.myGame, and myPlatoon is built from fx.myWrapper, so fx comes first;
  // the state is declared after the platoon it points to.
  struct Scene
  {
    Scene() : myPlatoon(nullptr, &fx.myWrapper)
    {
      SY_CAI_Type* t = new SY_CAI_Type;
      t->myName = "vehicle";
      t->myAttackFlag = true;
      // A ground vehicle (kind 1) that fires at ground and infantry.
      t->myCanTargetFlags[SY_CAI_TargettingType::METATYPE_GROUND] = true;
      t->myCanTargetFlags[SY_CAI_TargettingType::METATYPE_INFANTRY] = true;
      t->myTargettingTypeAsTarget = SY_CAI_TargettingType::METATYPE_GROUND;
      t->myPathType = SY_CAI_Type::SY_CAI_PATH_LAND;
      t->myMaxHealth = 100;
      t->myCategory = 1;
      t->myAttackRange = 80;
      t->mySpeed = 5;
      SY_CAI_Shooter s;
      s.myMaxRange = 80;
      s.myFirstDamage = 20;
      s.myTargettingType = SY_CAI_TargettingType::METATYPE_GROUND;
      t->AddShooter(s);
      fx.myTypes.AddType(t);
      // Must be the index that the type added above received. If the fixture gains or loses a type
      // of its own, this number has to follow.
      const int locType = 3;
      fx.myData.myAttackPositionDB = myGrid.myDB.get();
      myPlatoon.myCommanderAiData = &fx.myData;
      myUnits.Init(12, 12);
      for (int i = 0; i < 12; ++i)
      {
        SY_CAI_GameUnit* u = fx.Add(500 + i, locType, 1, 1, 500 + i);
        // Places the units on a circle of radius 220 round (768, 768), 0.4 radians apart. Unit 0
        // stands at (988, 768) and unit 11 at 4.4 radians, short of a full turn, so no two
        // coincide.
        u->SetPosition(KC_Vector3f(768 + 220 * std::cos(0.4f * i), 0, 768 + 220 * std::sin(0.4f * i)));
        // The unit goes into three lists: the one passed to GetPositionsForUnits and the platoon's
        // two. The state is initialised after this loop, when the platoon is complete.
        myUnits.Add(u);
        myPlatoon.myUnits.Add(u);
        myPlatoon.myUnitsToCommand.Add(u);
      }
      myState = std::make_unique<SY_CAI_Platoon_State_Idle>(fx.myWrapper, &myPlatoon);
      myState->Init(&myPlatoon, &fx.myData);
      // Four lock-down, four flanking and four spread-out units over rings
      // 1 and 2, defensive (any position).
      myPattern.myKind = SY_CAI_Platoon_State::DEFENSIVE;
      myPattern.myUnitCategories.Add(7);
      myPattern.myTargetCodes.Add(8);
      // Twelve slots for twelve units. The second number is the ring, with six slots on each.
      const SY_CAI_PlatoonAttackPattern::Slot locSlots[] = {{2, 1}, {2, 1}, {0, 1}, {0, 1}, {1, 1}, {1, 1},
                                                            {2, 2}, {2, 2}, {0, 2}, {0, 2}, {1, 2}, {1, 2}};
      for (const auto& k : locSlots)
        myPattern.mySlots.Add(k);
    }

    SY_CAI_UnitFixture fx;
    SY_CAI_OpenAttackGrid myGrid{&fx.myGame};
    SY_CAI_Platoon myPlatoon;
    std::unique_ptr<SY_CAI_Platoon_State_Idle> myState;
    SY_CAI_UnitList myUnits;
    SY_CAI_PlatoonAttackPattern myPattern;
  };

  Scene& TheScene()
  {
    static Scene locScene;
    return locScene;
  }

  const KC_Vector3f locCentre(768, 0, 768);
  const float locReach = 100.0f;
  const float locInside = 20.0f;

  void BM_GetPositionsForUnits(benchmark::State& aState)
  {
    Scene& s = TheScene();
    SY_CAI_PositionList locOut(12, 12);
    for (auto _ : aState)
    {
      const bool locFound = s.myState->GetPositionsForUnits(s.myUnits, locOut, s.myPattern, locCentre, locReach,
                                                            locInside);
      benchmark::DoNotOptimize(locFound);
      // A failed search could be quicker than a real one, so it is reported as an error instead of
      // being timed.
      if (!locFound)
        aState.SkipWithError("no positions");
    }
  }
  BENCHMARK(BM_GetPositionsForUnits)->Unit(benchmark::kMicrosecond);

  // The two ring queries of the call (ranges 1 and 2), asked directly.
  void BM_AttackPositionQueries(benchmark::State& aState)
  {
    Scene& s = TheScene();
    // The twelve units share one type, so the first can supply the targetting and path type for
    // the bare queries.
    const SY_CAI_GameUnit* u = s.myUnits[0];
    const KC_Vector2f c(locCentre.x, locCentre.z);
    const KC_Vector2f a(u->GetPosition().x, u->GetPosition().z);
    CAI_GrowingArray<KC_Vector2f> locOut(50, 50);
    for (auto _ : aState)
    {
      locOut.RemoveAll();
      // With locInside = 20 the first ring runs from 25 to 45 and the second, below, from 50 to
      // 80, which is also the vehicle's attack range.
      int r = s.myGrid.myDB->GetPositionsForTarget(locOut, c, locInside + 5, locInside + 25, u->GetTargettingType(),
                                                   u->GetPathType(), 1, a, 0, 2, KC_Vector2f(-1, -1), false);
      // Emptied again so that the second query starts with an empty list, like the first. The sum
      // r goes to DoNotOptimize, which keeps the compiler from discarding the results.
      locOut.RemoveAll();
      r += s.myGrid.myDB->GetPositionsForTarget(locOut, c, locInside + 30, locInside + 60, u->GetTargettingType(),
                                                u->GetPathType(), 1, a, 0, 2, KC_Vector2f(-1, -1), false);
      benchmark::DoNotOptimize(r);
    }
  }
  BENCHMARK(BM_AttackPositionQueries)->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
