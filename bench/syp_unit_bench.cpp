// The client units' per-frame step: 512 units (the whole unit table), each
// with a visual representation over a model, a mover and two more parasites,
// asking a table of 16 relations about drop models every frame; once the
// step alone, once with a unit frame before it (as when every unit moves).
// The goal for the step of 512 units is under 1 ms. Beside the frame and step
// the same with each soldier's visual step (its table animation every frame,
// its damage look when hit, its delayed show), which may cost at most 1.2
// times the frame and step alone and stay under 0.5 ms. That comparison is
// made on one table of units: each iteration times one frame without and one
// with the visual step and the unit voices' step, so that both see the same
// units, the same heap and the same load of the machine (separate runs of
// the two benchmarks above differ by more than the visual step on a shared
// machine).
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
#include "zavp_animationtable.h"
#include "zavp_unitfeedbackmanager.h"
#include "zek.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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

namespace
{
  // An infantry table of ten entries per posture, from a document written
  // into the temporary folder.
  ZAVP_AnimationTable* locInfantryTable()
  {
    const std::filesystem::path locDir = std::filesystem::temp_directory_path() / "zav_visualrep_bench";
    std::filesystem::create_directories(locDir);
    const std::string locTypes = (locDir / "tables.velmtype").string();
    std::ofstream(locTypes) << "CLASS AnimationEntry\n{\n\tTEXT myAction\n\tTEXT myMovingAnimation\n"
                               "\tTEXT myNotMovingAnimation\n}\nSCRIPTCLASS AnimationList\n{\n\tAnimationEntry\n}\n"
                               "CLASS AnimationTableData\n{\n\tAnimationList myAnimations_STAND\n"
                               "\tAnimationList myAnimations_CROUCH\n\tAnimationList myAnimations_PRONE\n}\n";
    const char* const locActions[] = {"NO_ACTION",  "FIRE",      "COWER",      "WAVE",      "SECONDARY_FIRE",
                                      "SPECIAL_ABILITY_FIRE", "TURN_RIGHT", "TURN_LEFT", "ACCELERATE", "DECELERATE"};
    std::string locText = "INCLUDE " + locTypes + "\nAnimationTableData AnimationTable\n{\n";
    for (const char* locRow : {"STAND", "CROUCH", "PRONE"})
    {
      locText += std::string("\tmyAnimations_") + locRow + "\n\t{\n";
      for (int i = 0; i < 10; ++i)
        locText += "\t\tAnimationEntry Entry(" + std::to_string(i) + ")\n\t\t{\n\t\t\tmyAction " + locActions[i] +
                   "\n\t\t\tmyMovingAnimation RUUN\n\t\t\tmyNotMovingAnimation STND\n\t\t}\n";
      locText += "\t}\n";
    }
    locText += "}\n";
    const std::string locVelm = (locDir / "tables.velm").string();
    std::ofstream(locVelm) << locText;
    const std::string locZek = (locDir / "tables.zek").string();
    std::unique_ptr<Zek> locDocument(Zek::Create(locZek.c_str(), true));
    ZAVP_AnimationTable* locTable =
      locDocument ? ZAVP_AnimationTable::Create(locDocument->GetMember("AnimationTable", 2)) : nullptr;
    locDocument.reset();
    std::filesystem::remove_all(locDir);
    return locTable;
  }

  // One frame of every unit (moved a little, then its step); with the flag
  // also each soldier's visual step: every eighth unit fires this frame,
  // every 64th is hit.
  void locStepUnits(Scene& aScene, int aFrame, float& aStep, bool aVisualsFlag)
  {
    KI_Time::ourCurrentTime += KI_Time::ourElapsedTime;
    aStep += 0.1f;
    for (SYP_Unit* locUnit : aScene.myUnits)
    {
      const KC_Vector3f& locAt = *locUnit->GetPosition();
      locUnit->Frame(KC_Vector3f(locAt.x + 0.1f, locAt.y, locAt.z), aStep, 0.0f, 0.0f, 0.0f, 0, nullptr);
      locUnit->Update();
      if (!aVisualsFlag)
        continue;
      const int locTurn = (int)locUnit->GetUnitId() + aFrame;
      if (locTurn % 8 == 0)
        locUnit->SetAction(ZAVP_AnimationTable::AM_FIRE);
      SYP_VisualRep* locRep = locUnit->GetVisualRep();
      locRep->UpdateAnimation();
      if (locTurn % 64 == 0)
        locRep->UpdateDamageLook();
    }
    benchmark::ClobberMemory();
  }

  // The infantry table on every unit of the scene, each rep shown; null
  // (nothing changed) without the table.
  ZAVP_AnimationTable* locGiveTable(Scene& aScene)
  {
    ZAVP_AnimationTable* locTable = locInfantryTable();
    if (!locTable)
      return nullptr;
    for (SYP_Unit* locUnit : aScene.myUnits)
    {
      locUnit->SetAnimationTable(locTable);
      locUnit->GetVisualRep()->SetVisible(true);
    }
    return locTable;
  }

  // The units let go of the table before it goes.
  void locTakeTable(Scene& aScene)
  {
    for (SYP_Unit* locUnit : aScene.myUnits)
      locUnit->SetAnimationTable(nullptr);
  }

  void BM_SYP_Unit_FrameUpdateAndVisuals512(benchmark::State& aState)
  {
    Scene locScene;
    std::unique_ptr<ZAVP_AnimationTable> locTable(locGiveTable(locScene));
    if (!locTable)
    {
      aState.SkipWithError("no animation table");
      return;
    }
    int locFrame = 0;
    float locStep = 0.0f;
    for (auto _ : aState)
      locStepUnits(locScene, ++locFrame, locStep, true);
    locTakeTable(locScene);
    aState.SetItemsProcessed(aState.iterations() * SYP_Unit::MAX_UNITS);
  }

  // The unit voices' view of the scene: its units by id, and a search near
  // the camera over the units that started within reach of it (as the unit
  // container's grid answers from a few cells).
  class SceneWorld : public ZAVP_UnitFeedbackManager::World
  {
  public:
    explicit SceneWorld(Scene& aScene) : myScene(aScene)
    {
      for (SYP_Unit* locUnit : aScene.myUnits)
        if ((*locUnit->GetPosition() - ourCamera).Length() < 200.0f)
          myNearCamera.push_back(locUnit);
    }
    SYP_Unit* GetUnit(int anId) override
    {
      return anId >= 0 && anId < (int)myScene.myUnits.size() ? myScene.myUnits[(size_t)anId] : nullptr;
    }
    void GetUnitsInRadius(float anX, float aZ, float aRadius, KC_GrowingArray<SYP_Unit*>& anOut) override
    {
      for (SYP_Unit* locUnit : myNearCamera)
      {
        const KC_Vector3f& locAt = *locUnit->GetPosition();
        if ((locAt.x - anX) * (locAt.x - anX) + (locAt.z - aZ) * (locAt.z - aZ) <= aRadius * aRadius)
          anOut.Add(locUnit);
      }
    }
    bool GetCamera(KC_Vector3f& aPosition, float& aHeight) override
    {
      // Low over the middle of the table: the idle-talk search runs every frame.
      aPosition = ourCamera;
      aHeight = 8.0f;
      return true;
    }

  private:
    static const KC_Vector3f ourCamera;
    Scene& myScene;
    std::vector<SYP_Unit*> myNearCamera;
  };
  const KC_Vector3f SceneWorld::ourCamera(620.0f, 30.0f, 300.0f);

  // The goal's comparison. Each iteration runs a frame and step of all units
  // alone and one with the soldiers' visual step and the voices' step, in
  // turns (the order changes every iteration); the reported time is the
  // frame with the visual and voice steps, "frame_us" the frame alone and
  // "ratio" the one over the other.
  void BM_SYP_Unit_VisualsBesideFrame512(benchmark::State& aState)
  {
    Scene locScene;
    std::unique_ptr<ZAVP_AnimationTable> locTable(locGiveTable(locScene));
    if (!locTable)
    {
      aState.SkipWithError("no animation table");
      return;
    }
    SceneWorld locWorld(locScene);
    ZAVP_UnitFeedbackManager locVoices(nullptr, &locWorld);
    typedef std::chrono::steady_clock Clock;
    int locFrame = 0;
    float locStep = 0.0f;
    double locAlone = 0.0;
    double locWith = 0.0;
    int locIteration = 0;
    for (auto _ : aState)
    {
      ++locIteration;
      for (int locPass = 0; locPass < 2; ++locPass)
      {
        const bool locVisualsFlag = (locPass + locIteration) % 2 == 0;
        const Clock::time_point locStart = Clock::now();
        locStepUnits(locScene, ++locFrame, locStep, locVisualsFlag);
        if (locVisualsFlag)
        {
          locVoices.Update();
          benchmark::ClobberMemory();
        }
        const double locSeconds = std::chrono::duration<double>(Clock::now() - locStart).count();
        (locVisualsFlag ? locWith : locAlone) += locSeconds;
        if (locVisualsFlag)
          aState.SetIterationTime(locSeconds);
      }
    }
    locTakeTable(locScene);
    const double locIterations = (double)aState.iterations();
    if (locIterations > 0.0 && locAlone > 0.0)
    {
      aState.counters["frame_us"] = benchmark::Counter(1e6 * locAlone / locIterations);
      aState.counters["ratio"] = benchmark::Counter(locWith / locAlone);
    }
    aState.SetItemsProcessed(aState.iterations() * SYP_Unit::MAX_UNITS);
  }
}

BENCHMARK(BM_SYP_Unit_Update512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_Unit_FrameAndUpdate512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_Unit_FrameUpdateAndVisuals512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SYP_Unit_VisualsBesideFrame512)->UseManualTime()->Unit(benchmark::kMicrosecond);
