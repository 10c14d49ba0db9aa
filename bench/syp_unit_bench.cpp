// The client units' per-frame step: 512 units (the whole unit table), each
// with a visual representation over a model, a mover and two more parasites,
// asking a table of 16 relations about drop models every frame; once the
// step alone, once with a unit frame before it (as when every unit moves).
// The goal for the step of 512 units is under 1 ms.
#include "kc_vector3f.h"
#include "ki_time.h"
#include "sy3d_rep.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syp_activitygrid.h"
#include "syp_effectcontainer.h"
#include "syp_mover.h"
#include "syp_unit.h"
#include "syp_unitservices.h"
#include "syp_visualrep.h"
#include "zavo_collisionobject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
  class TimedParasite : public SYP_UnitParasite
  {
  public:
    explicit TimedParasite(SYP_Unit* aUnit) : SYP_UnitParasite(aUnit) {}
    bool Update() override
    {
      myTime += KI_Time::ourElapsedTime;
      return true;
    }
    void DelayTimers(float aDelay) override { myTime += aDelay; }
    float myTime = 0.0f;
  };

  struct Relation
  {
    int myKind;
    const SYP_Unit* myFirst;
    const SYP_Unit* mySecond;
  };
  std::vector<Relation> ourRelations;

  bool locRelationExists(const SYP_UnitRelation*, int aKind, const SYP_Unit* aFirst, const SYP_Unit* aSecond)
  {
    for (const Relation& locRelation : ourRelations)
      if (locRelation.myKind == aKind && (!aFirst || locRelation.myFirst == aFirst) &&
          (!aSecond || locRelation.mySecond == aSecond))
        return true;
    return false;
  }

  struct Scene
  {
    Scene() : myType(1, 0, false, nullptr), myGrid(-270.0f, -270.0f, 2076.0f, 48)
    {
      KI_Time::ourCurrentTime = 10.0f;
      KI_Time::ourElapsedTime = 1.0f / 60.0f;
      SYP_UnitServices::ourUnitGrid = &myGrid;
      SYP_UnitServices::ourRelationExists = locRelationExists;
      for (int i = 0; i < SYP_Unit::MAX_UNITS; ++i)
      {
        const KC_Vector3f locPosition((float)(i % 32) * 40.0f, 0.0f, (float)(i / 32) * 40.0f);
        SYP_Unit* locUnit = new SYP_Unit(0, &myEffects, nullptr, nullptr, &myOwner, 1, (uint16_t)i, &myType,
                                         locPosition, 0.0f, 100, 0, 0.0f, nullptr, 0, &myOwner,
                                         new ZAVO_CollisionObject_Sphere(KC_Vector3f(0, 0, 0), 3.0f, 1), -1, 0, false);
        myModels.emplace_back(new SY3D_Rep());
        locUnit->SetVisualRep(new SYP_VisualRep(locUnit, myModels.back().get()), false);
        locUnit->SetMover(new SYP_Mover(locUnit));
        locUnit->AddParasite(new TimedParasite(locUnit));
        locUnit->AddParasite(new TimedParasite(locUnit));
        locUnit->SetActive(true);
        myUnits.push_back(locUnit);
      }
      for (int i = 0; i < 16; ++i)
        ourRelations.push_back({i % 6, myUnits[(size_t)i * 7], myUnits[(size_t)i * 7 + 1]});
    }
    ~Scene()
    {
      for (SYP_Unit* locUnit : myUnits)
        delete locUnit;
      ourRelations.clear();
      SYP_UnitServices::Reset();
    }

    SYCO_UnitType myType;
    SYCO_PlayerInfo myOwner;
    SYP_EffectContainer myEffects;
    SYP_ActivityGrid myGrid;
    std::vector<std::unique_ptr<SY3D_Rep>> myModels;
    std::vector<SYP_Unit*> myUnits;
  };

  void BM_SYP_Unit_Update512(benchmark::State& aState)
  {
    Scene locScene;
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      for (SYP_Unit* locUnit : locScene.myUnits)
        locUnit->Update();
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_Unit::MAX_UNITS);
  }

  void BM_SYP_Unit_FrameAndUpdate512(benchmark::State& aState)
  {
    Scene locScene;
    float locStep = 0.0f;
    for (auto _ : aState)
    {
      KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
      locStep += 0.1f;
      for (SYP_Unit* locUnit : locScene.myUnits)
      {
        const KC_Vector3f& locAt = *locUnit->GetPosition();
        locUnit->Frame(KC_Vector3f(locAt.x + 0.1f, locAt.y, locAt.z), locStep, 0.0f, 0.0f, 0.0f, 0, nullptr);
        locUnit->Update();
      }
      benchmark::ClobberMemory();
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_Unit::MAX_UNITS);
  }
}

BENCHMARK(BM_SYP_Unit_Update512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_Unit_FrameAndUpdate512)->Unit(benchmark::kMicrosecond);
