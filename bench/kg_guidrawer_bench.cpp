// The GUI drawer's frame: 2,000 prefabs and 2,000 glyphs queued and flushed
// on the device-less renderer, beside Dear ImGui's ImDrawList building the
// same 4,000 textured quads (where libimgui-dev is installed); and packing
// and encoding the glyph atlas of a page of 1,000 glyphs again.
#include <benchmark/benchmark.h>

#include "kc_imagefactory.h"
#include "kg_fontcache.h"
#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "kr_renderdummy.h"
#include "kr_surface.h"
#include "os_font.h"

#ifdef ZAV_HAVE_IMGUI
#include "imgui.h"
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  // An empty string means no such font was found. The path is copied out of the local buffer, so
  // it outlives the call.
  std::string locFontPath()
  {
    char locPath[260];
    return OS_FontFindFile("DejaVu Sans:bold", locPath, int(sizeof(locPath))) ? std::string(locPath) : std::string();
  }

  // The renderer, the editor's drawer and one single-quad prefab.
  struct Scene
  {
    // Not deleted here: Stop ends the drawer through KG_GuiDrawer::Destroy.
    KG_GuiDrawer* myDrawer = nullptr;
    KC_LocChar myText[101];

    // Order matters: the renderer comes first, then the drawer, then the skin, and the prefab
    // last, as it is cut from that skin. False as soon as a checked step fails.
    bool Start()
    {
      KR_RenderSettings locSettings;
      locSettings.myWidth = 1024;
      locSettings.myHeight = 768;
      if (!KR_RenderDummy::Create(locSettings))
        return false;
      KR_Surface::InstallHooks();
      const std::string locFont = locFontPath();
      myDrawer = KG_GuiDrawer::CreateSkinless(locFont.c_str(), 12, 255, 255, 255);
      // A 64 x 64 skin of one single-quad prefab.
      KC_ImageFactory::Create();
      const char* locSkin = "/tmp/kg_guidrawer_bench_skin.tga";
      if (FILE* f = fopen(locSkin, "wb"))
      {
        const uint8_t locHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 32, 8};
        fwrite(locHeader, 1, sizeof(locHeader), f);
        const std::vector<uint8_t> locPixels(64 * 64 * 4, 0xC0);
        fwrite(locPixels.data(), 1, locPixels.size(), f);
        fclose(f);
      }
      if (!myDrawer || !myDrawer->SetSkinTexture("/tmp/kg_guidrawer_bench_skin.tga") ||
          !myDrawer->AddPrefab(1, 0, 0, 32, 32, 0, 0, 32, 32))
        return false;
      for (int i = 0; i < 100; ++i)
        myText[i] = KC_LocChar('a' + i % 26);
      // DrawText is given no length, so the zero has to mark the end of the 100 letters.
      myText[100] = 0;
      return myDrawer != nullptr;
    }
    // Call it after the last use of myDrawer. The drawer goes before the renderer it draws on, and
    // the next benchmark can then Start afresh.
    void Stop()
    {
      KG_GuiDrawer::Destroy();
      KR_Render::Destroy();
      KC_ImageFactory::Destroy();
    }
  };
}

static void BM_GuiDrawerFrame(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no drawer");
    return;
  }
  const float locClip[4] = {0, 0, 1, 1};
  for (auto _ : aState)
  {
    for (int i = 0; i < 2000; ++i)
    {
      // A grid of 50 columns and 40 rows in fractions of the screen. The last one, i = 1999, lies
      // at x = 49 / 50 = 0.98 and y = 39 / 40 = 0.975 and ends at 0.995 both ways, so none
      // overlaps another or leaves the screen.
      const float x = float(i % 50) / 50.0f, y = float(i / 50) / 40.0f;
      const float locRect[4] = {x, y, x + 0.015f, y + 0.02f};
      s.myDrawer->DrawPrefab(0, locRect, 0xFF808080, false);
    }
    for (int i = 0; i < 20; ++i)
    {
      // Twenty lines of the 100 letters make the 2,000 glyphs; each line starts a twentieth of the
      // screen below the one before.
      const float locPen[4] = {0.0f, float(i) / 20.0f, 1.0f, 1.0f};
      s.myDrawer->DrawText(0, locPen, s.myText, locClip, 0xFFFFFFFF, -1.0f, false, false);
    }
    // Flushing inside the timed loop makes each iteration pay for both queueing and drawing.
    s.myDrawer->Render();
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * 4000);
  s.Stop();
}
BENCHMARK(BM_GuiDrawerFrame)->Unit(benchmark::kMicrosecond);

#ifdef ZAV_HAVE_IMGUI
static void BM_ImDrawListFrame(benchmark::State& aState)
{
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* locPixels;
  int w, h;
  // Asking for the pixels makes ImGui build its font atlas; the pixels themselves are not used.
  io.Fonts->GetTexDataAsAlpha8(&locPixels, &w, &h);
  io.DisplaySize = ImVec2(1024, 768);
  ImDrawList locList(ImGui::GetDrawListSharedData());
  for (auto _ : aState)
  {
    locList._ResetForNewFrame();
    locList.PushClipRectFullScreen();
    locList.PushTextureID(ImTextureID(nullptr));
    for (int i = 0; i < 2000; ++i)
    {
      const float x = float(i % 50) * 1024.0f / 50.0f, y = float(i / 50) * 768.0f / 40.0f;
      locList.AddRectFilled(ImVec2(x, y), ImVec2(x + 15, y + 15), 0xFF808080);
    }
    // PrimRectUV writes into space reserved beforehand, so this must match the loop below: six
    // indices and four vertices a quad, 12,000 and 8,000 in all.
    locList.PrimReserve(2000 * 6, 2000 * 4);
    for (int i = 0; i < 2000; ++i)
    {
      const float x = float(i % 100) * 9.0f, y = float(i / 100) * 38.0f;
      locList.PrimRectUV(ImVec2(x, y), ImVec2(x + 7, y + 9), ImVec2(0, 0), ImVec2(0.1f, 0.1f), 0xFFFFFFFF);
    }
    benchmark::DoNotOptimize(locList.VtxBuffer.Data);
  }
  aState.SetItemsProcessed(int64_t(aState.iterations()) * 4000);
  ImGui::DestroyContext();
}
BENCHMARK(BM_ImDrawListFrame)->Unit(benchmark::kMicrosecond);
#endif

static void BM_GlyphAtlasRepack1000(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no drawer");
    return;
  }
  // The size is a fraction of the screen height: 12 pixels of the 768 that Start sets.
  KG_FontCache* c = KG_FontCache::GetFont(12.0f / 768.0f);
  KC_Str<KC_LocChar> locText;
  for (int i = 0; i < 1000; ++i)
    locText += KC_LocChar(0x21 + i);
  c->UpdateCache(locText, false);
  // The count is read from the page, since the characters 0x21 to 0x408 need not all end up as
  // glyphs on it.
  const int locGlyphs = c->GetCurrentPage()->myChars.Count();
  for (auto _ : aState)
    benchmark::DoNotOptimize(c->RepackAtlas());
  aState.counters["glyphs"] = locGlyphs;
  c->Release();
  s.Stop();
}
BENCHMARK(BM_GlyphAtlasRepack1000)->Unit(benchmark::kMillisecond);
