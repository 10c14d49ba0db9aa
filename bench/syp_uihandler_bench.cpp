// The HUD controller's frame (Update, UpdateGuiSwitch and Render) over the
// GUI manager's frame of 16 active pages of 64 widgets, with 512 units
// answering the HUD's unit-position service (and none or 16 shown objectives
// marking 160 of them), beside the GUI manager's frame alone on the same
// pages. The arms run interleaved.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include "kg_bench_pages.h"
#include "syco_controlleroptions.h"
#include "syco_directory.h"
#include "syco_persistentmember.h"
#include "syp_objectives.h"
#include "syco_testsupport.h"
#include "syp_uihandler.h"
#include "zavp_tangibleui.h"
#include "zek.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // A mouse resting in the middle of the screen.
  struct RestingDevice : kgbench::RestingDevice
  {
    RestingDevice() : kgbench::RestingDevice(0.5f, 0.5f) {}
  };

  enum
  {
    UNITS = 512
  };

  std::vector<KC_Vector3f> ourUnits;
  // Only its address is used, as a non-null marker container; the services below neither read
  // through it nor free it.
  char ourMarkerStandIn;
  // The service lambdas capture nothing, so what they answer from has to live at namespace scope,
  // like ourUnits.
  SYP_Objectives* ourObjectives = nullptr;

  // A shown objective (state 3) marking ten of the units.
  std::unique_ptr<SYCO_PersistentDynamicMember> locObjective(uint32_t aKey, int aFirstUnit)
  {
    auto m = std::make_unique<SYCO_PersistentDynamicMember>("SYP_ObjectivesPersister_objective", aKey);
    m->AddParameter("hashedName", unsigned(1000 + aKey));
    m->AddParameter("objectiveType", 0);
    m->AddParameter("objectiveState", 3);
    for (const char* n : {"hasNoPosFlag", "myCounter", "myTotalCount"})
      m->AddParameter(n, 0);
    // Ten consecutive unit ids from aFirstUnit on: 32 gives visUnitId0 = 32 up to visUnitId9 = 41.
    for (int k = 0; k < 10; ++k)
    {
      m->AddParameter(("visUnitId" + std::to_string(k)).c_str(), aFirstUnit + k);
      m->AddParameter(("visPosX" + std::to_string(k)).c_str(), -1.0f);
      m->AddParameter(("visPosY" + std::to_string(k)).c_str(), -1.0f);
      m->AddParameter(("visPosZ" + std::to_string(k)).c_str(), -1.0f);
    }
    return m;
  }

  struct Scene
  {
    KG_Factory myFactory;
    KG_Manager* myManager = nullptr;
    std::string myFolder;
    std::unique_ptr<Zek> myHudData;
    SYCO_ControllerOptions myOptions;
    uint8_t myHudFlags[3] = {1, 1, 0};
    // Owned by the scene and deleted in Stop; null when only the pages were started.
    SYP_UIHandler* myHud = nullptr;
    std::unique_ptr<SYP_Objectives> myObjectives;
    bool myDirectoryFlag = false;

    // Without aHudFlag only the GUI pages are set up, which is the baseline arm. With it the order
    // matters: type file, document, units and objectives, services, and the HUD last, as it is
    // created from these.
    bool Start(bool aHudFlag, int someObjectives = 0)
    {
      char locTemplate[] = "/tmp/syp_uihandler_bench_XXXXXX";
      // mkdtemp writes the unique name over the X's, so the template has to be a writable array
      // and not a pointer to a literal.
      if (!mkdtemp(locTemplate))
        return false;
      myFolder = locTemplate;
      if (!kgbench::StartPages(myFactory, myManager, myFolder + "/skin.tga", nullptr))
        return false;
      if (!aHudFlag)
        return true;

      // The HUD over the game data's directory and the tests' tangible-UI
      // record, with 512 units on a grid and one stand-in marker container.
      myDirectoryFlag = ZavpMakeGameDirectory(myFolder);
      const std::string locTypes = myFolder + "/tangible.velmtype";
      if (FILE* f = fopen(locTypes.c_str(), "wb"))
      {
        fputs(ZAVP_TANGIBLE_UI_TYPES, f);
        fclose(f);
      }
      // The document includes the type file by its path, so that file must be written and closed
      // first.
      const std::string locZek =
        SycoMakeZek(myFolder, "hud", "INCLUDE " + locTypes + "\n" + std::string(ZAVP_TANGIBLE_UI_RECORD));
      myHudData.reset(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
      const Zek* locTangible = myHudData ? myHudData->GetMember("myTangibleUI", 0) : nullptr;
      if (!locTangible)
        return false;
      // The vector outlives a scene, so units of an earlier run are dropped first. The grid is 32
      // wide and 16 deep: unit 33 stands at (8, 0, 8), the last one at (248, 0, 120).
      ourUnits.clear();
      for (int u = 0; u < UNITS; ++u)
        ourUnits.push_back(KC_Vector3f(float(u % 32) * 8.0f, 0.0f, float(u / 32) * 8.0f));
      // The shown objectives, each marking ten units.
      myObjectives = std::make_unique<SYP_Objectives>(nullptr);
      // Keys start at 1 and the marked groups lie 32 units apart. With 16 objectives the last one
      // marks units 480 to 489, still inside the table of 512.
      for (int o = 0; o < someObjectives; ++o)
        if (!myObjectives->CreateDynamicMember(*locObjective(uint32_t(o + 1), o * 32)))
          return false;
      ourObjectives = myObjectives.get();
      SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
      // Starts from a default table, so no service set by an earlier scene stays in place.
      s = SYP_UIHandler::Services{};
      s.myObjectives = []() { return ourObjectives; };
      s.myCreateSupportMarkers = []() { return reinterpret_cast<ZAVP_SupportMarkerContainer*>(&ourMarkerStandIn); };
      s.myDeleteSupportMarkers = [](ZAVP_SupportMarkerContainer*) {};
      s.myIsMultiplayer = []() { return true; };
      s.myPlayerTeam = []() { return 1; };
      s.myUnitPosition = [](int anIndex, KC_Vector3f& anOut) {
        // An index outside the table is answered with false and leaves anOut untouched.
        if (anIndex < 0 || anIndex >= int(ourUnits.size()))
          return false;
        anOut = ourUnits[size_t(anIndex)];
        return true;
      };
      // A plain scaling in place of a camera. The grid's largest x of 248 gives about 0.97 and its
      // largest z of 120 about 0.47, so each unit lands between 0 and 1 on both axes.
      s.myProject = [](const KC_Vector3f& aPoint, bool, float (&anOut)[2]) {
        anOut[0] = aPoint.x / 256.0f;
        anOut[1] = aPoint.z / 256.0f;
        return 0;
      };
      // The HUD receives the addresses of myOptions and myHudFlags and a record out of myHudData,
      // so the scene has to stay in place until Stop has deleted it.
      myHud = SYP_UIHandler::Create(myManager, nullptr, nullptr, nullptr, nullptr, nullptr, &myOptions, myHudFlags,
                                    nullptr, locTangible);
      if (!myHud)
        return false;
      myHud->SetInputParts(myManager, &myOptions, nullptr, nullptr, nullptr);
      return true;
    }
    // Takes down in the reverse direction: the HUD goes first, while its services, objectives and
    // document still exist. Deleting a null HUD does nothing, so the pages-only arm can use the
    // same path.
    void Stop()
    {
      delete myHud;
      SYP_UIHandler::ourServices = SYP_UIHandler::Services{};
      // Cleared before the objectives are freed, so the global never points at a deleted
      // container.
      ourObjectives = nullptr;
      myObjectives.reset();
      myHudData.reset();
      // The directory is destroyed only if this scene made it.
      if (myDirectoryFlag)
        SYCO_Directory::Destroy();
      kgbench::StopPages(myManager);
      // With an error code the removal reports failure instead of throwing; the result is ignored,
      // as a leftover folder does not affect the timing.
      std::error_code locError;
      std::filesystem::remove_all(myFolder, locError);
    }
  };
}

// The baseline: the same pages without a HUD, so what BM_HudAndGuiManagerFrame costs above it is
// the HUD's share.
static void BM_GuiManagerFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start(false))
  {
    aState.SkipWithError("no renderer, drawer or font");
    return;
  }
  RestingDevice locDevice;
  for (auto _ : aState)
    kgbench::ManagerFrame(s.myManager, locDevice);
  s.Stop();
}
BENCHMARK(BM_GuiManagerFrame)->Unit(benchmark::kMicrosecond);

static void BM_HudAndGuiManagerFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start(true, int(aState.range(0))))
  {
    aState.SkipWithError("no renderer, drawer, font or HUD");
    return;
  }
  RestingDevice locDevice;
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    // The HUD updates and switches pages before the manager's frame and renders after it, so the
    // manager works on the pages chosen in this same frame.
    s.myHud->Update();
    if (!s.myHud->UpdateGuiSwitch())
      aState.SkipWithError("the page switch failed");
    s.myManager->Update(&locDevice);
    s.myManager->Render();
    s.myHud->Render();
    // Drops the queued drawing after each frame, so no iteration carries the draws of earlier
    // ones.
    d->DiscardQueued();
  }
  s.Stop();
}
// The argument: how many shown objectives mark ten units each.
BENCHMARK(BM_HudAndGuiManagerFrame)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

// The HUD's own steps alone, over the same pages.
static void BM_HudFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start(true, int(aState.range(0))))
  {
    aState.SkipWithError("no renderer, drawer, font or HUD");
    return;
  }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    s.myHud->Update();
    s.myHud->UpdateGuiSwitch();
    s.myHud->Render();
    // Overwritten in each iteration, so the count of the last frame is reported. It is read after
    // Render and shows whether the marked units led to drawn indicators.
    aState.counters["indicators"] = double(s.myHud->GetDrawnIndicators().Count());
    d->DiscardQueued();
  }
  s.Stop();
}
// The run with 0 still has an objectives container, only an empty one, so the two arguments differ
// just in the marked units' work.
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
