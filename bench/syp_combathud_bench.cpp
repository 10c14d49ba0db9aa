// The combat HUD's units over one frame: 512 unit world icons (plate, the
// unit type's bitmap found by name through the drawer, health bar), the
// unit bar's cards and the minimap's unit blips and custom command, beside
// the drawer queueing the same prefabs and bitmaps directly with their ids
// known. Both arms queue only (the queue is discarded), or queue and turn
// the queue into draws on the recording device (argument 1). The arms run
// interleaved.
#include <benchmark/benchmark.h>

#include "interleaved_main.h"

#include "kc_stringutils.h"
#include "kg_bench_pages.h"
#include "kr_render.h"
#include "kr_texture.h"
#include "sy3d_minimap.h"
#include "syp_minimap.h"
#include "syp_unitbar.h"
#include "syp_unitworldicons.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  enum
  {
    UNITS = 512
  };

  const char* const ourIconName = "icons/bench_unit.dds";

  struct Scene
  {
    KG_Factory myFactory;
    KG_Manager* myManager = nullptr;
    std::string myFolder;
    KR_Texture* myIconTexture = nullptr;
    std::unique_ptr<SYP_UnitWorldIcons> myIcons;
    std::unique_ptr<SYP_UnitBar> myBar;
    std::unique_ptr<SYP_MiniMap> myMiniMap;
    int myBackground = -1, myHealth = -1, myDot = -1;
    int myBitmap = -1;

    // Builds what both benchmarks draw with: the skin page, prefabs and bitmaps, then the HUD
    // parts, which use these and so come last. Returns false at the first step that fails, and the
    // callers then skip the benchmark.
    bool Start()
    {
      // mkdtemp writes the folder's name over the X's, so this must be a writable array.
      char locTemplate[] = "/tmp/syp_combathud_bench_XXXXXX";
      if (!mkdtemp(locTemplate))
        return false;
      myFolder = locTemplate;
      if (!kgbench::StartPages(myFactory, myManager, myFolder + "/skin.tga", nullptr))
        return false;
      KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
      if (!d->AddPrefab(KC_Adler32Hash("hud_bg"), 0, 0, 48, 48, 0, 0, 48, 48) ||
          !d->AddPrefab(KC_Adler32Hash("hud_health"), 0, 48, 40, 52, 0, 48, 40, 52) ||
          !d->AddPrefab(KC_Adler32Hash("hud_dot"), 48, 0, 52, 4, 48, 0, 52, 4))
        return false;
      // DrawPrefab is called with a prefab's index, so the three ids are found here by name hash.
      // An id stays -1 when its prefab is missing, which the check further down turns into a
      // failure.
      for (int i = 0; i < d->GetPrefabCount(); ++i)
      {
        const uint32_t h = d->GetPrefab(i).myNameHash;
        myBackground = h == KC_Adler32Hash("hud_bg") ? i : myBackground;
        myHealth = h == KC_Adler32Hash("hud_health") ? i : myHealth;
        myDot = h == KC_Adler32Hash("hud_dot") ? i : myDot;
      }
      std::vector<uint32_t> locPixels(32 * 32, 0xFF8080C0u);
      myIconTexture = KR_Render::GetInstance()->CreateTextureFromPixels("icons/bench_unit", locPixels.data(), 32, 32);
      // A few other loaded bitmaps before it, as a match has.
      for (int b = 0; b < 8; ++b)
      {
        const std::string n = "icons/other_" + std::to_string(b);
        KR_Render::GetInstance()->CreateTextureFromPixels(n.c_str(), locPixels.data(), 32, 32);
        d->AddBitmap((n + ".dds").c_str());
      }
      myBitmap = d->AddBitmap(ourIconName);
      if (myBitmap < 0 || myBackground < 0 || myHealth < 0 || myDot < 0)
        return false;

      myIcons.reset(SYP_UnitWorldIcons::Create(d, nullptr, nullptr));
      myBar.reset(SYP_UnitBar::Create(d, nullptr, nullptr, nullptr));
      myMiniMap.reset(SYP_MiniMap::Create(nullptr, 1, 824, 568, 200, 200));
      if (!myIcons || !myBar || !myMiniMap)
        return false;
      SYP_UnitWorldIcons::ScaleRange r;
      r.myMin = 0.5f;
      r.myMax = 1.0f;
      myIcons->SetScaleRange(SYP_UnitWorldIcons::SCALE_UNIT_ICON, r);
      // The icons and the bar get the same prefabs and the same health bar offset of 4, 42.
      // BM_DrawerDirect repeats these numbers by hand, so a change here has to be made there too
      // or the two benchmarks stop drawing the same thing.
      for (SYP_IconParts* p : {&myIcons->GetParts(), &myBar->GetParts()})
      {
        p->SetPrefab(SYP_IconParts::BACKGROUND, "hud_bg");
        p->SetPrefab(SYP_IconParts::HEALTH, "hud_health");
        p->SetPrefab(SYP_IconParts::INFANTRY_DOT, "hud_dot");
        p->myOffsets[SYP_IconParts::HEALTH][0] = 4.0f;
        p->myOffsets[SYP_IconParts::HEALTH][1] = 42.0f;
      }
      myBar->SetArea(234.0f, 660.0f, 874.0f, 763.0f, 1.0f);
      return true;
    }
    // The HUD parts go before the pages they were built on. The error_code form of remove_all
    // reports a failed removal without throwing.
    void Stop()
    {
      myIcons.reset();
      myBar.reset();
      myMiniMap.reset();
      kgbench::StopPages(myManager);
      std::error_code locError;
      std::filesystem::remove_all(myFolder, locError);
    }
  };

  // Units stand in 32 columns and 16 rows, placed as fractions of the screen. Unit 33 is in column
  // 1, row 1: x = 0.05 + 0.9 / 32 = 0.078 and y = 0.05 + 0.6 / 16 = 0.0875.
  float locUnitX(int u) { return 0.05f + 0.9f * float(u % 32) / 32.0f; }
  float locUnitY(int u) { return 0.05f + 0.6f * float(u / 32) / 16.0f; }
  float locDistance(int u) { return 100.0f + float(u) * 2.0f; }

  // Ends an iteration in both benchmarks. The queue is emptied whether it was rendered or not, as
  // otherwise commands would pile up from one iteration to the next.
  void locFinish(benchmark::State& aState, KG_GuiDrawer* d)
  {
    if (aState.range(0))
      d->Render();
    d->DiscardQueued();
  }
}

static void BM_CombatHudUnits(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no renderer, drawer, skin or icon bitmap");
    return;
  }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  // The values are not used, just the addresses, which give each card a unit pointer of its own.
  static int locUnits[UNITS];
  KC_GrowingArray<SYP_UnitBarEntry> locCards(32, 32);
  for (auto _ : aState)
  {
    SYP_UnitWorldIcons::IconRecord r;
    r.myIconBitmap = ourIconName;
    r.myAlpha = 200;
    for (int u = 0; u < UNITS; ++u)
    {
      r.myX = locUnitX(u);
      r.myY = locUnitY(u);
      r.myScale = s.myIcons->GetScale(locDistance(u), SYP_UnitWorldIcons::SCALE_UNIT_ICON);
      // Cycles through 0.1 to 1.0 in tenths: unit 0 has 0.1, unit 9 has 1.0 and unit 10 has 0.1
      // again.
      r.myHealthFraction = float(u % 10 + 1) * 0.1f;
      s.myIcons->ComposeIcon(r);
    }
    // Cards are collected while they fit.
    for (int u = 0; u < UNITS && s.myBar->HasRoomFor(locCards.Count()); ++u)
    {
      SYP_UnitBarEntry e;
      e.myUnit = &locUnits[u];
      e.myUnitType = u % 7;
      e.myIconPrefab = ourIconName;
      // r still holds the fraction of the last icon, unit 511: 511 % 10 + 1 = 2, so the cards get
      // 0.2.
      e.myHealthFraction = r.myHealthFraction;
      e.myMemberHealths[0] = e.myMemberHealths[1] = 2;
      locCards.Add(e);
    }
    s.myBar->DrawCards(locCards, 300.0f, 730.0f);
    SY3D_Minimap& m = s.myMiniMap->GetMinimap();
    m.ClearBlips();
    for (int u = 0; u < UNITS; ++u)
      m.AddBlip(float(u % 32) * 8.0f, float(u / 32) * 8.0f, 3.0f, 0xFF00FF00u);
    s.myMiniMap->Draw();
    locFinish(aState, d);
  }
  // The registration is static and can outlive the scene, so it is dropped before Stop destroys
  // the minimap.
  SY3D_Minimap::RegisterForFrame(nullptr);
  s.Stop();
}
BENCHMARK(BM_CombatHudUnits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same commands queued by hand: the prefab ids looked up once, the
// rectangles worked out inline; the bitmap's id known (argument 2 = 0) or
// asked of the drawer by name for each icon and card as the HUD does (1).
static void BM_DrawerDirect(benchmark::State& aState)
{
  Scene s;
  if (!s.Start())
  {
    aState.SkipWithError("no renderer, drawer, skin or icon bitmap");
    return;
  }
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  const float sw = d->GetScreenWidthF(), sh = d->GetScreenHeightF();
  const bool locByName = aState.range(1) != 0;
  for (auto _ : aState)
  {
    for (int u = 0; u < UNITS; ++u)
    {
      const float sc = s.myIcons->GetScale(locDistance(u), SYP_UnitWorldIcons::SCALE_UNIT_ICON);
      // The plate is 48 pixels wide at scale 1 and centred on the unit: at scale 0.5 it is 24 wide
      // and starts 12 pixels left of and above the unit's point.
      const float w = 48.0f * sc, l = locUnitX(u) * sw - w * 0.5f, t = locUnitY(u) * sh - w * 0.5f;
      const float bg[4] = {l / sw, t / sh, (l + w) / sw, (t + w) / sh};
      // 0xC8 is 200, the alpha that BM_CombatHudUnits puts in myAlpha.
      d->DrawPrefab(uint32_t(s.myBackground), bg, 0xC8FFFFFFu, false);
      const int locBitmap = locByName ? d->AddBitmap(ourIconName) : s.myBitmap;
      d->DrawBitmap(uint32_t(locBitmap), bg, 0xC8FFFFFFu, false, 0.0f);
      const float f = float(u % 10 + 1) * 0.1f;
      const float hl = l + 4.0f * sc, ht = t + 42.0f * sc;
      // The left edge stays and the right one follows the health: at scale 1 and fraction 0.3 the
      // bar is 40 * 0.3 = 12 pixels wide and 4 high.
      const float hb[4] = {hl / sw, ht / sh, (hl + 40.0f * sc * f) / sw, (ht + 4.0f * sc) / sh};
      d->DrawPrefab(uint32_t(s.myHealth), hb, 0xC8FFFFFFu, false);
    }
    for (int c = 0; c < s.myBar->GetMaxCards(); ++c)
    {
      float l, t, rr, b;
      s.myBar->GetCardRect(c, l, t, rr, b);
      const float bg[4] = {l / sw, t / sh, rr / sw, b / sh};
      d->DrawPrefab(uint32_t(s.myBackground), bg, 0xFFFFFFFFu, false);
      const int locBitmap = locByName ? d->AddBitmap(ourIconName) : s.myBitmap;
      d->DrawBitmap(uint32_t(locBitmap), bg, 0xFFFFFFFFu, false, 0.0f);
      const float hb[4] = {(l + 4.0f) / sw, (t + 42.0f) / sh, (l + 4.0f + 40.0f) / sw, (t + 46.0f) / sh};
      d->DrawPrefab(uint32_t(s.myHealth), hb, 0xFFFFFFFFu, false);
      // Two dots a card, as the HUD's cards are given two member healths. They are 4 pixels wide
      // and start 6 apart, which leaves a gap of 2.
      for (int m = 0; m < 2; ++m)
      {
        const float db[4] = {(l + 6.0f * float(m)) / sw, t / sh, (l + 6.0f * float(m) + 4.0f) / sw, (t + 4.0f) / sh};
        d->DrawPrefab(uint32_t(s.myDot), db, 0xFF00FF00u, false);
      }
    }
    SY3D_Minimap& m = s.myMiniMap->GetMinimap();
    m.ClearBlips();
    for (int u = 0; u < UNITS; ++u)
      m.AddBlip(float(u % 32) * 8.0f, float(u / 32) * 8.0f, 3.0f, 0xFF00FF00u);
    // The same 200 x 200 pixels at 824, 568 that Start gives the minimap.
    const float mr[4] = {824.0f / sw, 568.0f / sh, 1024.0f / sw, 768.0f / sh};
    // DrawCustom takes just a rectangle and a colour, so the minimap that belongs to it is
    // registered separately.
    SY3D_Minimap::RegisterForFrame(&m);
    d->DrawCustom(mr, 0xFFFFFFFFu);
    locFinish(aState, d);
  }
  SY3D_Minimap::RegisterForFrame(nullptr);
  s.Stop();
}
// The four pairs cross the two switches, so the price of the name lookup can be read off both with
// and without rendering.
BENCHMARK(BM_DrawerDirect)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return ZavBenchRunInterleaved(argc, argv); }
