// The GUI scene the GUI benchmarks share: the Direct3D 10 renderer over the
// recording GPU device at 1024 x 768, a skinless drawer with one prefab on a
// small grey skin, and 16 active pages of 64 widgets each (every fourth a
// one-line text label, the others plates), under a mouse that rests.
#pragma once

#include "bench_render.h"
#include "kc_imagefactory.h"
#include "kg_device.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "kr_renderd3d10.h"
#include "kr_surface.h"
#include "os_font.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kgbench
{
  enum
  {
    PAGES = 16,
    WIDGETS = 64,
    LABEL_EVERY = 4  // every fourth widget is a text label
  };

  inline const KC_LocChar* const ourLabelText = u"Ammo 120";

  // A mouse resting at one point of the screen, no button down.
  class RestingDevice : public KG_Device
  {
  public:
    RestingDevice(float anX, float aY) : myX(anX), myY(aY) {}
    void Draw() override {}
    unsigned GetNumButtons() const override { return 2; }
    bool IsButtonDown(unsigned) const override { return false; }
    bool WasButtonPressed(unsigned) const override { return false; }
    bool WasButtonReleased(unsigned) const override { return false; }
    int GetWheel() const override { return 0; }
    float GetX() const override { return myX; }
    float GetY() const override { return myY; }
    void ShowToolTip(const KC_LocChar*) override {}
    void HideToolTip() override {}
    KG_InfoTip* GetInfoTip() override { return nullptr; }
    void Update() override {}

  private:
    float myX;
    float myY;
  };

  // The screen rectangles (left, top, right, bottom as fractions) of the
  // pages' plates and labels, in the order they were made.
  struct PageRects
  {
    std::vector<std::vector<float>> myPlates;
    std::vector<std::vector<float>> myLabels;
  };

  // The renderer, the drawer with its skin (written to aSkinPath) and the
  // active pages on a new manager; false without a renderer, font or drawer.
  // someRects (may be null) gets the widgets' rectangles. StopPages undoes it.
  inline bool StartPages(KG_Factory& aFactory, KG_Manager*& aManager, const std::string& aSkinPath,
                         PageRects* someRects)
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
    if (FILE* f = fopen(aSkinPath.c_str(), "wb"))
    {
      const uint8_t locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
      fwrite(locHeader, 1, sizeof(locHeader), f);
      const std::vector<uint8_t> locPixels(64 * 64 * 4, 0xC0);
      fwrite(locPixels.data(), 1, locPixels.size(), f);
      fclose(f);
    }
    if (!locDrawer || !locDrawer->SetSkinTexture(aSkinPath.c_str()) ||
        !locDrawer->AddPrefab(1, 0, 0, 32, 32, 0, 0, 32, 32))
      return false;
    aManager = new KG_Manager(&aFactory);
    for (int p = 0; p < PAGES; ++p)
    {
      const std::string locName = "page" + std::to_string(p);
      KG_Gui* g = KG_Gui::CreateForManager(locName.c_str(), aManager, WIDGETS);
      for (int w = 0; w < WIDGETS; ++w)
      {
        const float x = float((w % 8) * 128), y = float((w / 8) * 96);
        const std::vector<float> locRect = {x / 1024.0f, y / 768.0f, (x + 120) / 1024.0f, (y + 90) / 768.0f};
        if (w % LABEL_EVERY == LABEL_EVERY - 1)
        {
          KG_TextLabel* locLabel = new KG_TextLabel(g, w + 1);
          locLabel->KG_Widget::Init(x, y, 120, 90, false, nullptr, nullptr, nullptr, false);
          locLabel->SetFont(0);
          locLabel->SetText(ourLabelText, 0xFFFFFFFFu);
          g->AddWidget(locLabel);
          if (someRects)
            someRects->myLabels.push_back(locRect);
          continue;
        }
        KG_Widget* locWidget = new KG_Widget(g, w + 1);
        locWidget->Init(x, y, 120, 90, false, nullptr, nullptr, nullptr, false);
        locWidget->SetPrefab("");
        g->AddWidget(locWidget);
        if (someRects)
          someRects->myPlates.push_back(locRect);
      }
      aManager->AddGui(g);
      if (!aManager->ActivateGui(g->GetId(), KG_NOTAGUI))
        return false;
    }
    return true;
  }

  // What the pages queue, queued on the drawer directly: every plate's
  // prefab and what a left-aligned one-line label queues, the line at its
  // top left clipped to its rectangle.
  inline void QueueDirectly(KG_GuiDrawer* aDrawer, const PageRects& someRects)
  {
    for (const std::vector<float>& r : someRects.myPlates)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      aDrawer->DrawPrefab(0, locRect, 0xFFFFFFFFu, false);
    }
    for (const std::vector<float>& r : someRects.myLabels)
    {
      const float locRect[4] = {r[0], r[1], r[2], r[3]};
      aDrawer->DrawText(0, locRect, ourLabelText, locRect, 0xFFFFFFFFu, 1.0f, false, false);
    }
  }

  // One frame of the pages as the game runs it: the manager's update and
  // render, then the queue dropped; answers how many commands it held.
  inline int ManagerFrame(KG_Manager* aManager, KG_Device& aDevice)
  {
    KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
    aManager->Update(&aDevice);
    aManager->Render();
    const int locQueued = locDrawer->GetQueue().Count();
    locDrawer->DiscardQueued();
    return locQueued;
  }

  inline void StopPages(KG_Manager*& aManager)
  {
    delete aManager;
    aManager = nullptr;
    KG_GuiDrawer::Destroy();
    KR_Render::Destroy();
    KC_ImageFactory::Destroy();
    KR_RenderD3D10::SetDeviceKind(nullptr);
  }
}
