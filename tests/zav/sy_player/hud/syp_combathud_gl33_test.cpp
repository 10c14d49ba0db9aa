// The combat HUD's units drawn through the GUI drawer on the Direct3D 10
// renderer over the OpenGL 3.3 device, off-screen through EGL, 1024 x 768:
// the icons' frame walk over 20 units (16 own ones as full icons at the
// scale of their distance, 4 enemy ones as flag dots) and the unit bar's 20
// cards, with a skin of solid-coloured prefabs. pictures/combathud_scene.py
// holds the same scene and the rules that place each part; its check finds
// every part's colour spanning its rectangle within a pixel and 99 % of the
// pixels within 3 levels of the picture Pillow draws from those rules
// (pictures/combathud_frame.png, made by make_combathud_frame.py).
#include "syp_unitbar.h"
#include "syp_unitworldicons.h"

#include "gpu_device.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kg_guidrawer.h"
#include "kg_ttffontcollection.h"
#include "kr_renderlock.h"
#include "kr_surface.h"
#include "kr_testrender.h"
#include "zav_debugcapture.h"
#include "zav_gl33render.h"
#include "zav_gltest.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  const int ourWidth = 1024;
  const int ourHeight = 768;

  // The skin: 64-pixel blocks of one colour each, every prefab inside its
  // block with a margin, so that filtering at its edges meets its own colour.
  struct Fab
  {
    const char* myName;
    uint32_t myColour;
    int myWidth, myHeight;
  };
  const Fab ourFabs[] = {{"hud_plate", 0xFFFFFFFFu, 48, 48},
                         {"hud_type", 0xFF0000FFu, 24, 24},
                         {"hud_health", 0xFF00FF00u, 40, 8},
                         {"hud_dot", 0xFFFFFFFFu, 4, 4},
                         {"hud_enemy", 0xFFFFFFFFu, 12, 12}};

  // The drawer with the skin texture and its prefabs; null when not made.
  KG_GuiDrawer* MakeDrawer()
  {
    const int W = 512, H = 64;
    const int locFabs = int(sizeof(ourFabs) / sizeof(ourFabs[0]));
    std::vector<uint32_t> locPixels(size_t(W) * H, 0xFF000000u);
    for (int b = 0; b < locFabs; ++b)
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < 64; ++x)
          locPixels[size_t(y) * W + size_t(b * 64 + x)] = ourFabs[b].myColour;
    if (!KR_WriteTga("ui/skins/hud.tga", W, H, 32, locPixels))
      return nullptr;
    KG_GuiDrawer* d = KG_GuiDrawer::CreateBare();
    if (!d || !d->SetUp() || !d->SetSkinTexture("ui/skins/hud.tga"))
      return nullptr;
    for (int b = 0; b < locFabs; ++b)
    {
      const float x0 = float(b * 64 + 8), y0 = 8.0f, x1 = x0 + float(ourFabs[b].myWidth),
                  y1 = y0 + float(ourFabs[b].myHeight);
      if (!d->AddPrefab(KC_Adler32Hash(ourFabs[b].myName), x0, y0, x1, y1, x0, y0, x1, y1))
        return nullptr;
    }
    return d;
  }

  // The scene of combathud_scene.py: the units' screen points (pixels) and
  // health, the cards' health and member levels.
  struct OwnUnit
  {
    float myX, myY, myHealth;
  };
  std::vector<OwnUnit> OwnUnits()
  {
    const float locHealths[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    std::vector<OwnUnit> v;
    for (int i = 0; i < 16; ++i)
      v.push_back({float(120 + 150 * (i % 4)), 100.5f + float(110 * (i / 4)), locHealths[i % 5]});
    return v;
  }

  // Top down: world x and z are screen pixels; every unit 500 away.
  bool TopDown(const KC_Vector3f& aPoint, float (&aScreenOut)[2], float& aDistanceOut)
  {
    aScreenOut[0] = aPoint.x / float(ourWidth);
    aScreenOut[1] = aPoint.z / float(ourHeight);
    aDistanceOut = 500.0f;
    return true;
  }

  class CombatHudGl33Test : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      std::filesystem::current_path(myDir.Path());
      const std::string locData =
        (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../../framework/kgui/data")
          .lexically_normal()
          .string();
      std::filesystem::create_directories("ui/skins");
      std::filesystem::copy_file(locData + "/ui/skins/line.tga", "ui/skins/line.tga");
      std::filesystem::create_directories("surfaces/textures");
      ASSERT_TRUE(KR_WriteTga("surfaces/textures/white.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
      ASSERT_TRUE(KC_ImageFactory::Create());
      KR_Surface::InstallHooks();
      myOldServices = SYP_UnitWorldIcons::ourServices;
    }
    void TearDown() override
    {
      SYP_UnitWorldIcons::ourServices = myOldServices;
      KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }
    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    SYP_UnitWorldIcons::Services myOldServices;
  };
}

TEST_F(CombatHudGl33Test, IconsOverTwentyUnitsAndTheUnitBarDrawWhereTheirRulesPlaceThem)
{
  std::string locReason;
  if (!ZavHasGl33Device(&locReason))
    GTEST_SKIP() << "No OpenGL 3.3 device: " << locReason;
  KR_RenderD3D10::SetDeviceKind("gl33");
  KR_RenderD3D10::SetDeviceSurface(GPU_SURFACE_OFFSCREEN);
  ZavGl33Render* locRender = ZavGl33WindowScope::MakeRender(ourWidth, ourHeight);
  ASSERT_NE(nullptr, locRender);
  const std::string locShot = myDir.File("combathud.bmp");
  ZavDebugCapture locCapture;
  {
    KG_GuiDrawer* d = MakeDrawer();
    ASSERT_NE(d, nullptr);
    std::unique_ptr<SYP_UnitWorldIcons> locIcons(SYP_UnitWorldIcons::Create(d, nullptr, nullptr));
    std::unique_ptr<SYP_UnitBar> locBar(SYP_UnitBar::Create(d, nullptr, nullptr, nullptr));
    ASSERT_TRUE(locIcons && locBar);
    for (SYP_IconParts* p : {&locIcons->GetParts(), &locBar->GetParts()})
    {
      p->SetPrefab(SYP_IconParts::BACKGROUND, "hud_plate");
      p->SetPrefab(SYP_IconParts::COMBINED_TYPE_0 + 2, "hud_type");
      p->SetPrefab(SYP_IconParts::HEALTH, "hud_health");
      p->SetPrefab(SYP_IconParts::INFANTRY_DOT, "hud_dot");
      p->SetPrefab(SYP_IconParts::ENEMY_DOT, "hud_enemy");
      p->myOffsets[SYP_IconParts::COMBINED_TYPE_0 + 2][0] = 12.0f;
      p->myOffsets[SYP_IconParts::COMBINED_TYPE_0 + 2][1] = 8.0f;
      p->myOffsets[SYP_IconParts::HEALTH][0] = 4.0f;
      p->myOffsets[SYP_IconParts::HEALTH][1] = 36.0f;
      p->myOffsets[SYP_IconParts::INFANTRY_DOT][0] = 4.0f;
      p->myOffsets[SYP_IconParts::INFANTRY_DOT][1] = 4.0f;
    }
    SYP_UnitWorldIcons::ScaleRange r;
    r.myMin = r.myMax = 0.75f;
    locIcons->SetScaleRange(SYP_UnitWorldIcons::SCALE_UNIT_ICON, r);
    SYP_UnitWorldIcons::ourServices = SYP_UnitWorldIcons::Services();
    SYP_UnitWorldIcons::ourServices.myProject = &TopDown;

    SYP_UnitWorldIcons::Frame f;
    static int locUnits[20];
    for (const OwnUnit& o : OwnUnits())
    {
      SYP_UnitWorldIcons::UnitView v;
      v.myUnit = &locUnits[f.myUnits.size()];
      v.myPosition = KC_Vector3f(o.myX, 0.0f, o.myY);
      v.myOwnFlag = v.myLocalTeamFlag = true;
      v.myCombinedType = 2;
      v.myHealth = o.myHealth * 50.0f;
      v.myMaxHealth = 50.0f;
      f.myUnits.push_back(v);
    }
    for (int i = 0; i < 4; ++i)
    {
      SYP_UnitWorldIcons::UnitView v;
      v.myUnit = &locUnits[f.myUnits.size()];
      v.myPosition = KC_Vector3f(float(760 + 70 * (i % 2)), 0.0f, 150.5f + float(110 * (i / 2)));
      v.myColour = 0xFFFF0000u;
      v.myCombinedType = 2;
      f.myUnits.push_back(v);
    }
    // 16 icons of three parts and 4 dots.
    EXPECT_EQ(locIcons->DrawFrame(f), 16 * 3 + 4);

    locBar->SetArea(234.0f, 660.0f, 874.0f, 763.5f, 1.0f);
    ASSERT_EQ(locBar->GetColumns(), 12);
    KC_GrowingArray<SYP_UnitBarEntry> locCards(32, 32);
    for (int i = 0; i < 20; ++i)
    {
      SYP_UnitBarEntry e;
      e.myUnit = &locUnits[i];
      e.myHealthFraction = float(i % 4 + 1) / 4.0f;
      for (int m = 0; m < i % 4; ++m)
        e.myMemberHealths[m] = int16_t((i + m) % 3);
      locCards.Add(e);
    }
    locBar->DrawCards(locCards, -1.0f, -1.0f);
    EXPECT_EQ(locBar->GetQueuedCount(), 20 * 2 + 5 * (0 + 1 + 2 + 3));

    ASSERT_TRUE(locRender->BeginDraw(true));
    {
      KR_RenderLock locLock;
      locRender->Clear(nullptr, 1 | 2 | 4, 0xFF000000, 1.0f, 0);
      d->Render();
      EXPECT_TRUE(locRender->SaveScreenshot(locShot.c_str(), false, true));
    }
    locRender->EndDraw();
    locIcons.reset();
    locBar.reset();
    KG_GuiDrawer::Destroy();
  }
  KG_TTFFontCollection::Destroy();
  KR_Render::Destroy();
  KR_RenderD3D10::SetDeviceKind(nullptr);
  EXPECT_TRUE(locCapture.Errors().empty()) << ::testing::PrintToString(locCapture.Errors());
  const std::string locPictures =
    (std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "pictures").lexically_normal().string();
  int locStatus = -1;
  const std::string locOut =
    ZavRunCommand("/usr/bin/python3 '" + locPictures + "/check_combathud_frame.py' '" + locShot + "' '" +
                    locPictures + "/combathud_frame.png' 2>&1",
                  &locStatus);
  EXPECT_EQ(locStatus, 0) << locOut;
  EXPECT_NE(locOut.find("BAD []"), std::string::npos) << locOut;
  if (locOut.find("BAD []") == std::string::npos)
    std::filesystem::copy_file(locShot, myOldFolder / "combathud_gl33_failed.bmp",
                               std::filesystem::copy_options::overwrite_existing);
}
