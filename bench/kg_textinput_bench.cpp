// One typed key into a text input that already holds 256 characters, caret
// in the middle: the editing key, the visible window's refit (which measures
// the text character by character) and the drawing of the box on the
// device-less renderer. The goal is well under a millisecond per key.
#include <benchmark/benchmark.h>

#include "kc_imagefactory.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "kg_manager.h"
#include "kg_textinput.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "os_font.h"

#include <string>

static void BM_TextInputKeyIn256(benchmark::State& aState)
{
  KR_RenderSettings locSettings;
  locSettings.myWidth = 1024;
  locSettings.myHeight = 768;
  char locFont[260];
  if (!KR_RenderDummy::Create(locSettings) || !OS_FontFindFile("DejaVu Sans:bold", locFont, int(sizeof(locFont))))
  {
    aState.SkipWithError("no renderer or font");
    return;
  }
  KR_Surface::InstallHooks();
  KC_ImageFactory::Create();
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::CreateSkinless(locFont, 12, 255, 255, 255);
  KG_WidgetDescription d;
  d.myXPos = 100;
  d.myYPos = 100;
  d.myWidth = 300;
  d.myHeight = 30;
  d.myFont = "";
  KG_TextInput* t = KG_TextInput::Create(d);
  std::u16string locText;
  for (int i = 0; i < 256; ++i)
    locText += char16_t(u'a' + i % 26);
  int locKeys = 0;
  for (auto _ : aState)
  {
    aState.PauseTiming();
    if (locKeys++ % 64 == 0)
    {
      t->SetText(locText.c_str());
      t->HandleKey(KG_Manager::KEY_HOME);
      for (int i = 0; i < 128; ++i)
        t->HandleKey(KG_Manager::KEY_RIGHT);
    }
    aState.ResumeTiming();
    t->HandleKey('x');
    t->Draw();
    benchmark::DoNotOptimize(locDrawer->GetQueue().Count());
    locDrawer->DiscardQueued();
  }
  delete t;
  KG_GuiDrawer::Destroy();
  KR_Render::Destroy();
  KC_ImageFactory::Destroy();
}
BENCHMARK(BM_TextInputKeyIn256)->Unit(benchmark::kMicrosecond);
