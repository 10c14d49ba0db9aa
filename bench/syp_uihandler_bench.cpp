// The HUD controller's frame (Update, UpdateGuiSwitch and Render) over the
// GUI manager's frame of 16 active pages of 64 widgets, with 512 units
// answering the HUD's unit-position service (and none or 16 shown objectives
// marking 160 of them), beside the GUI manager's frame alone on the same
// pages. The arms run interleaved.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include "kc_imagefactory.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"
#include "kr_surface.h"
#include "os_font.h"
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
  class RestingDevice : public KG_Device
  {
  public:
    void Draw() override {}
    unsigned GetNumButtons() const override { return 2; }
    bool IsButtonDown(unsigned) const override { return false; }
    bool WasButtonPressed(unsigned) const override { return false; }
    bool WasButtonReleased(unsigned) const override { return false; }
    int GetWheel() const override { return 0; }
    float GetX() const override { return 0.5f; }
    float GetY() const override { return 0.5f; }
    void ShowToolTip(const KC_LocChar*) override {}
    void HideToolTip() override {}
    KG_InfoTip* GetInfoTip() override { return nullptr; }
    void Update() override {}
  };

  enum
  {
    PAGES = 16,
    WIDGETS = 64,
    LABEL_EVERY = 4,
    UNITS = 512
  };

  const KC_LocChar* const locLabelText = u"Ammo 120";
  std::vector<KC_Vector3f> ourUnits;
  char ourMarkerStandIn;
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
    SYP_UIHandler* myHud = nullptr;
    std::unique_ptr<SYP_Objectives> myObjectives;
    bool myDirectoryFlag = false;

    bool Start(bool aHudFlag, int someObjectives = 0)
    {
      KR_RenderD3D10::SetDeviceKind("record");
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      locSettings.myColorDepth = 32;
      locSettings.myStencilBuffer = true;
      BenchRender* locRender = BenchRender::Make();
      if (!locRender->CreateD3D(nullptr) || !locRender->Init(locSettings))
        return false;
      KR_Surface::InstallHooks();
      char locFont[260];
      if (!OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
        return false;
      KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateSkinless(locFont, 12, 255, 255, 255);
      KC_ImageFactory::Create();
      char locTemplate[] = "/tmp/syp_uihandler_bench_XXXXXX";
      if (!mkdtemp(locTemplate))
        return false;
      myFolder = locTemplate;
      const std::string locSkin = myFolder + "/skin.tga";
      if (FILE* f = fopen(locSkin.c_str(), "wb"))
      {
        const uint8_t locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
        fwrite(locHeader, 1, sizeof(locHeader), f);
        const std::vector<uint8_t> locPixels(64 * 64 * 4, 0xC0);
        fwrite(locPixels.data(), 1, locPixels.size(), f);
        fclose(f);
      }
      if (!locDrawer || !locDrawer->SetSkinTexture(locSkin.c_str()) ||
          !locDrawer->AddPrefab(1, 0, 0, 32, 32, 0, 0, 32, 32))
        return false;
      myManager = new KG_Manager(&myFactory);
      for (int p = 0; p < PAGES; ++p)
      {
        const std::string locName = "page" + std::to_string(p);
        KG_Gui* g = KG_Gui::CreateForManager(locName.c_str(), myManager, WIDGETS);
        for (int w = 0; w < WIDGETS; ++w)
        {
          const float x = float((w % 8) * 128), y = float((w / 8) * 96);
          if (w % LABEL_EVERY == LABEL_EVERY - 1)
          {
            KG_TextLabel* locLabel = new KG_TextLabel(g, w + 1);
            locLabel->KG_Widget::Init(x, y, 120, 90, false, nullptr, nullptr, nullptr, false);
            locLabel->SetFont(0);
            locLabel->SetText(locLabelText, 0xFFFFFFFFu);
            g->AddWidget(locLabel);
            continue;
          }
          KG_Widget* locWidget = new KG_Widget(g, w + 1);
          locWidget->Init(x, y, 120, 90, false, nullptr, nullptr, nullptr, false);
          locWidget->SetPrefab("");
          g->AddWidget(locWidget);
        }
        myManager->AddGui(g);
        if (!myManager->ActivateGui(g->GetId(), KG_NOTAGUI))
          return false;
      }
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
      const std::string locZek =
        SycoMakeZek(myFolder, "hud", "INCLUDE " + locTypes + "\n" + std::string(ZAVP_TANGIBLE_UI_RECORD));
      myHudData.reset(locZek.empty() ? nullptr : Zek::Create(locZek.c_str(), false));
      const Zek* locTangible = myHudData ? myHudData->GetMember("myTangibleUI", 0) : nullptr;
      if (!locTangible)
        return false;
      ourUnits.clear();
      for (int u = 0; u < UNITS; ++u)
        ourUnits.push_back(KC_Vector3f(float(u % 32) * 8.0f, 0.0f, float(u / 32) * 8.0f));
      // The shown objectives, each marking ten units.
      myObjectives = std::make_unique<SYP_Objectives>(nullptr);
      for (int o = 0; o < someObjectives; ++o)
        if (!myObjectives->CreateDynamicMember(*locObjective(uint32_t(o + 1), o * 32)))
          return false;
      ourObjectives = myObjectives.get();
      SYP_UIHandler::Services& s = SYP_UIHandler::ourServices;
      s = SYP_UIHandler::Services{};
      s.myObjectives = []() { return ourObjectives; };
      s.myCreateSupportMarkers = []() { return reinterpret_cast<ZAVP_SupportMarkerContainer*>(&ourMarkerStandIn); };
      s.myDeleteSupportMarkers = [](ZAVP_SupportMarkerContainer*) {};
      s.myIsMultiplayer = []() { return true; };
      s.myPlayerTeam = []() { return 1; };
      s.myUnitPosition = [](int anIndex, KC_Vector3f& anOut) {
        if (anIndex < 0 || anIndex >= int(ourUnits.size()))
          return false;
        anOut = ourUnits[size_t(anIndex)];
        return true;
      };
      s.myProject = [](const KC_Vector3f& aPoint, bool, float (&anOut)[2]) {
        anOut[0] = aPoint.x / 256.0f;
        anOut[1] = aPoint.z / 256.0f;
        return 0;
      };
      myHud = SYP_UIHandler::Create(myManager, nullptr, nullptr, nullptr, nullptr, nullptr, &myOptions, myHudFlags,
                                    nullptr, locTangible);
      if (!myHud)
        return false;
      myHud->SetInputParts(myManager, &myOptions, nullptr, nullptr, nullptr);
      return true;
    }
    void Stop()
    {
      delete myHud;
      SYP_UIHandler::ourServices = SYP_UIHandler::Services{};
      ourObjectives = nullptr;
      myObjectives.reset();
      myHudData.reset();
      if (myDirectoryFlag)
        SYCO_Directory::Destroy();
      delete myManager;
      KG_GuiDrawer::Destroy();
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
      std::error_code locError;
      std::filesystem::remove_all(myFolder, locError);
    }
  };
}

static void BM_GuiManagerFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start(false))
  {
    aState.SkipWithError("no renderer, drawer or font");
    return;
  }
  RestingDevice locDevice;
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    s.myManager->Update(&locDevice);
    s.myManager->Render();
    d->DiscardQueued();
  }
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
    s.myHud->Update();
    if (!s.myHud->UpdateGuiSwitch())
      aState.SkipWithError("the page switch failed");
    s.myManager->Update(&locDevice);
    s.myManager->Render();
    s.myHud->Render();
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
    aState.counters["indicators"] = double(s.myHud->GetDrawnIndicators().Count());
    d->DiscardQueued();
  }
  s.Stop();
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
