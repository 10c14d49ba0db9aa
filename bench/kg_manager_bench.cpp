// The GUI manager's frame: Update and Render of 16 active pages of 64 widgets
// each (48 plates and 16 one-line text labels) on the Direct3D 10 renderer
// over the recording GPU device, beside the drawer queueing the same 768
// prefabs and 256 texts directly; the difference is what the pages, their
// hit tests and their animation cost on top of the drawing they ask for. The
// two arms run interleaved, so that the machine's load falls on both sides
// of the ratio.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "kr_expvariabletable.h"
#include "bench_render.h"
#include "kr_renderd3d10.h"
#include "kr_surface.h"
#include "os_font.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
  // A mouse resting over the last page's first plate.
  class RestingDevice : public KG_Device
  {
  public:
    void Draw() override {}
    unsigned GetNumButtons() const override { return 2; }
    bool IsButtonDown(unsigned) const override { return false; }
    bool WasButtonPressed(unsigned) const override { return false; }
    bool WasButtonReleased(unsigned) const override { return false; }
    int GetWheel() const override { return 0; }
    float GetX() const override { return 0.01f; }
    float GetY() const override { return 0.01f; }
    void ShowToolTip(const KC_LocChar*) override {}
    void HideToolTip() override {}
    KG_InfoTip* GetInfoTip() override { return nullptr; }
    void Update() override {}
  };

  enum
  {
    PAGES = 16,
    WIDGETS = 64,
    LABEL_EVERY = 4  // every fourth widget is a text label
  };

  const KC_LocChar* const locLabelText = u"Ammo 120";

  struct Scene
  {
    KG_Factory myFactory;
    KG_Manager* myManager = nullptr;
    std::vector<std::vector<float>> myRects;       // the plates
    std::vector<std::vector<float>> myLabelRects;  // the labels

    bool Start()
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
      const char* locSkin = "/tmp/kg_manager_bench_skin.tga";
      if (FILE* f = fopen(locSkin, "wb"))
      {
        const uint8_t locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
        fwrite(locHeader, 1, sizeof(locHeader), f);
        const std::vector<uint8_t> locPixels(64 * 64 * 4, 0xC0);
        fwrite(locPixels.data(), 1, locPixels.size(), f);
        fclose(f);
      }
      if (!locDrawer || !locDrawer->SetSkinTexture(locSkin) || !locDrawer->AddPrefab(1, 0, 0, 32, 32, 0, 0, 32, 32))
        return false;
      myManager = new KG_Manager(&myFactory);
      for (int p = 0; p < PAGES; ++p)
      {
        const std::string locName = "page" + std::to_string(p);
        KG_Gui* g = KG_Gui::CreateForManager(locName.c_str(), myManager, WIDGETS);
        for (int w = 0; w < WIDGETS; ++w)
        {
          const float x = float((w % 8) * 128), y = float((w / 8) * 96);
          const std::vector<float> locRect = {x / 1024.0f, y / 768.0f, (x + 120) / 1024.0f, (y + 90) / 768.0f};
          if (w % LABEL_EVERY == LABEL_EVERY - 1)
          {
            KG_TextLabel* locLabel = new KG_TextLabel(g, w + 1);
            locLabel->KG_Widget::Init(x, y, 120, 90, false, nullptr, nullptr, nullptr, false);
            locLabel->SetFont(0);
            locLabel->SetText(locLabelText, 0xFFFFFFFFu);
            g->AddWidget(locLabel);
            myLabelRects.push_back(locRect);
            continue;
          }
          KG_Widget* locWidget = new KG_Widget(g, w + 1);
          locWidget->Init(x, y, 120, 90, false, nullptr, nullptr, nullptr, false);
          locWidget->SetPrefab("");
          g->AddWidget(locWidget);
          myRects.push_back(locRect);
        }
        myManager->AddGui(g);
        if (!myManager->ActivateGui(g->GetId(), KG_NOTAGUI))
          return false;
      }
      return true;
    }
    void Stop()
    {
      delete myManager;
      KG_GuiDrawer::Destroy();
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
      KR_RenderD3D10::SetDeviceKind(nullptr);
    }
  };
}

static void BM_GuiManagerFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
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
    aState.counters["queued"] = double(d->GetQueue().Count());
    d->DiscardQueued();
  }
  s.Stop();
}
BENCHMARK(BM_GuiManagerFrame)->Unit(benchmark::kMicrosecond);

static void BM_GuiDrawerSamePrefabs(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no renderer, drawer or font");
    return;
  }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  for (auto _ : aState)
  {
    for (const std::vector<float>& r : s.myRects)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      d->DrawPrefab(0, locRect, 0xFFFFFFFFu, false);
    }
    // What a left-aligned one-line label queues: the line at its top left,
    // clipped to its rectangle.
    for (const std::vector<float>& r : s.myLabelRects)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      d->DrawText(0, locRect, locLabelText, locRect, 0xFFFFFFFFu, 1.0f, false, false);
    }
    aState.counters["queued"] = double(d->GetQueue().Count());
    d->DiscardQueued();
  }
  s.Stop();
}
BENCHMARK(BM_GuiDrawerSamePrefabs)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return ZavBenchRunInterleaved(argc, argv);
}
