// Unit icons and unit bar cards queued through the GUI drawer: the parts at
// their offsets and scale, the colours and alphas, the health bar cut to
// its fraction, missing prefabs skipped, unit-type bitmaps found by name
// among the loaded ones, and the bar's 24 cards with the hovered truck and
// its squad raised; the GUI factory's minimap entry.
#include "syp_minimap.h"
#include "syp_unitbar.h"
#include "syp_unitworldicons.h"

#include "kc_stringutils.h"
#include "kg_cachedata.h"
#include "kg_factory.h"
#include "kg_guidrawer.h"
#include "kr_renderlock.h"
#include "kr_testrender.h"
#include "kr_texture.h"
#include "sy3d_minimap.h"
#include "sy3d_render.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // The test screen is 800 x 600; the skin 1024 x 1024, so prefab sizes
  // below are skin pixels and screen pixels alike.
  struct IconDrawTest : public ::testing::Test
  {
    void SetUp() override
    {
      myRender = std::make_unique<KR_TestEnvironment>();
      myRender->Render()->Settings().myWidth = 800;
      myRender->Render()->Settings().myHeight = 600;
      myLock = std::make_unique<KR_RenderLock>();
      myDrawer = KG_GuiDrawer::CreateBare();
      ASSERT_NE(myDrawer, nullptr);
      ZavAssertCatcher locCatcher;
      struct Fab
      {
        const char* myName;
        float myWidth, myHeight;
      } const locFabs[] = {{"bg", 48, 48},      {"bg_sel", 48, 48}, {"type3", 32, 32},
                           {"health", 40, 4},   {"dot", 4, 4},      {"reload", 40, 2}};
      for (const Fab& f : locFabs)
        ASSERT_TRUE(myDrawer->AddPrefab(KC_Adler32Hash(f.myName), 0, 0, f.myWidth, f.myHeight, 0, 0, f.myWidth,
                                        f.myHeight));
    }
    void TearDown() override
    {
      KG_GuiDrawer::Destroy();
      myLock.reset();
      myRender.reset();
    }
    int PrefabId(const char* aName) const
    {
      for (int i = 0; i < myDrawer->GetPrefabCount(); ++i)
        if (myDrawer->GetPrefab(i).myNameHash == KC_Adler32Hash(aName))
          return i;
      return -1;
    }
    // Expects a queued prefab at a pixel rectangle.
    void ExpectPrefab(const KG_CacheData& c, const char* aName, float aLeft, float aTop, float aRight, float aBottom,
                      uint32_t aColour) const
    {
      EXPECT_EQ(c.myType, KG_CacheData::PREFAB) << aName;
      EXPECT_EQ(c.myPrefabId, PrefabId(aName)) << aName;
      EXPECT_NEAR(c.myRect[0] * 800.0f, aLeft, 1e-3f) << aName;
      EXPECT_NEAR(c.myRect[1] * 600.0f, aTop, 1e-3f) << aName;
      EXPECT_NEAR(c.myRect[2] * 800.0f, aRight, 1e-3f) << aName;
      EXPECT_NEAR(c.myRect[3] * 600.0f, aBottom, 1e-3f) << aName;
      EXPECT_EQ(c.myColor, aColour) << aName;
    }
    std::unique_ptr<KR_TestEnvironment> myRender;
    std::unique_ptr<KR_RenderLock> myLock;
    KG_GuiDrawer* myDrawer = nullptr;
  };

  std::unique_ptr<SYP_UnitWorldIcons> locIcons(KG_GuiDrawer* aDrawer)
  {
    std::unique_ptr<SYP_UnitWorldIcons> i(SYP_UnitWorldIcons::Create(aDrawer, nullptr, nullptr));
    SYP_IconParts& p = i->GetParts();
    p.SetPrefab(SYP_IconParts::BACKGROUND, "bg");
    p.SetPrefab(SYP_IconParts::BACKGROUND_SELECTED, "bg_sel");
    p.SetPrefab(SYP_IconParts::HEALTH, "health");
    p.SetPrefab(SYP_IconParts::COMBINED_TYPE_0 + 3, "type3");
    // Not in the skin: draws nothing.
    p.SetPrefab(SYP_IconParts::HOLD_FIRE, "missing_holdfire");
    p.myOffsets[SYP_IconParts::HEALTH][0] = 4.0f;
    p.myOffsets[SYP_IconParts::HEALTH][1] = 40.0f;
    p.myOffsets[SYP_IconParts::COMBINED_TYPE_0 + 3][0] = 8.0f;
    p.myOffsets[SYP_IconParts::COMBINED_TYPE_0 + 3][1] = 8.0f;
    return i;
  }
}

TEST_F(IconDrawTest, AnIconQueuesItsPartsAtTheirOffsetsScaledAroundTheScreenPoint)
{
  std::unique_ptr<SYP_UnitWorldIcons> i = locIcons(myDrawer);
  SYP_UnitWorldIcons::IconRecord r;
  r.myCombinedType = 3;
  r.myX = 0.5f;
  r.myY = 0.5f;
  r.myScale = 0.5f;
  r.myColour = 0xFF112233u;
  r.myAlpha = 128;
  r.myHealthFraction = 0.25f;
  r.myHoldFireFlag = true;
  // 48 x 48 at half scale around (400, 300): 388..412 by 288..312. The
  // hold-fire prefab is missing, so three commands.
  EXPECT_EQ(i->ComposeIcon(r), 3);
  const auto& q = myDrawer->GetQueue();
  ASSERT_EQ(q.Count(), 3);
  ExpectPrefab(q[0], "bg", 388, 288, 412, 312, 0x80FFFFFFu);
  // Offset (8, 8) and 32 pixels, both halved.
  ExpectPrefab(q[1], "type3", 392, 292, 408, 308, 0x80112233u);
  // Offset (4, 40) halved; 40 * 0.5 wide cut to a quarter: 5 pixels.
  ExpectPrefab(q[2], "health", 390, 308, 395, 310, 0x80112233u);
  EXPECT_FLOAT_EQ(r.myOutRect[0], 388.0f);
  EXPECT_FLOAT_EQ(r.myOutRect[3], 312.0f);

  // Selected and blinking: the selected plate, the health bar's alpha from
  // the pulse (0.5 * 255 = 127).
  myDrawer->DiscardQueued();
  r.mySelectedFlag = true;
  r.myBlinkPulse = 0.5f;
  r.myHoldFireFlag = false;
  EXPECT_EQ(i->ComposeIcon(r), 3);
  ExpectPrefab(q[0], "bg_sel", 388, 288, 412, 312, 0x80FFFFFFu);
  EXPECT_EQ(q[2].myColor, 0x7F112233u);

  // On the mega map the icon under the cursor has full alpha; beside it not.
  myDrawer->DiscardQueued();
  r.mySelectedFlag = false;
  r.myBlinkPulse = -1.0f;
  i->SetMegaMap(true);
  i->SetCursorPoint(0.505f, 0.49f);
  i->ComposeIcon(r);
  EXPECT_EQ(q[0].myColor, 0xFFFFFFFFu);
  myDrawer->DiscardQueued();
  i->SetCursorPoint(0.6f, 0.5f);
  i->ComposeIcon(r);
  EXPECT_EQ(q[0].myColor, 0x80FFFFFFu);
}

TEST_F(IconDrawTest, UnitTypeBitmapsAreFoundByNameAmongTheLoadedOnes)
{
  std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
  KR_Texture* t = KR_Render::GetInstance()->CreateTextureFromPixels("icons/tank", locPixels.data(), 16, 16);
  ASSERT_NE(t, nullptr);
  std::unique_ptr<SYP_UnitWorldIcons> i = locIcons(myDrawer);
  const int locBefore = myDrawer->GetBitmapCount();
  SYP_UnitWorldIcons::IconRecord r;
  r.myCombinedType = 3;
  r.myX = 0.25f;
  r.myY = 0.25f;
  r.myIconBitmap = "icons/tank.dds";
  // 512 units over two frames: one bitmap, every icon drawing it.
  for (int f = 0; f < 2; ++f)
  {
    myDrawer->DiscardQueued();
    for (int u = 0; u < 512; ++u)
      i->ComposeIcon(r);
    int locBitmaps = 0;
    for (int c = 0; c < myDrawer->GetQueue().Count(); ++c)
      if (myDrawer->GetQueue()[c].myType == KG_CacheData::BITMAP)
      {
        ++locBitmaps;
        EXPECT_EQ(myDrawer->GetQueue()[c].myBitmapId, locBefore);
      }
    EXPECT_EQ(locBitmaps, 512);
    EXPECT_EQ(myDrawer->GetBitmapCount(), locBefore + 1);
  }
  // The bitmap replaces the combined type's prefab.
  for (int c = 0; c < myDrawer->GetQueue().Count(); ++c)
    EXPECT_NE(myDrawer->GetQueue()[c].myPrefabId == PrefabId("type3") &&
                myDrawer->GetQueue()[c].myType == KG_CacheData::PREFAB,
              true);
  // Two kinds of unit in turn: each icon gets its own bitmap.
  KR_Texture* t2 = KR_Render::GetInstance()->CreateTextureFromPixels("icons/truck", locPixels.data(), 16, 16);
  ASSERT_NE(t2, nullptr);
  myDrawer->DiscardQueued();
  for (int u = 0; u < 6; ++u)
  {
    r.myIconBitmap = u % 2 ? "ICONS/TRUCK.tga" : "icons/tank.dds";
    i->ComposeIcon(r);
  }
  std::vector<int> locIds;
  for (int c = 0; c < myDrawer->GetQueue().Count(); ++c)
    if (myDrawer->GetQueue()[c].myType == KG_CacheData::BITMAP)
      locIds.push_back(myDrawer->GetQueue()[c].myBitmapId);
  const std::vector<int> locExpected = {locBefore, locBefore + 1, locBefore, locBefore + 1, locBefore, locBefore + 1};
  EXPECT_EQ(locIds, locExpected);
  EXPECT_EQ(myDrawer->GetBitmapCount(), locBefore + 2);
  t2->Release();
  t->Release();
}

TEST_F(IconDrawTest, TheBarDrawsTwentyFourCardsAndRaisesTheHoveredTruckAndItsSquad)
{
  std::unique_ptr<SYP_UnitBar> b(SYP_UnitBar::Create(myDrawer, nullptr, nullptr, nullptr));
  ASSERT_NE(b, nullptr);
  SYP_IconParts& p = b->GetParts();
  p.SetPrefab(SYP_IconParts::BACKGROUND, "bg");
  p.SetPrefab(SYP_IconParts::INFANTRY_DOT, "dot");
  p.SetPrefab(SYP_IconParts::RELOAD, "reload");
  p.myOffsets[SYP_IconParts::INFANTRY_DOT][0] = 2.0f;
  p.myOffsets[SYP_IconParts::INFANTRY_DOT][1] = 2.0f;
  p.myOffsets[SYP_IconParts::RELOAD][0] = 4.0f;
  p.myOffsets[SYP_IconParts::RELOAD][1] = 38.0f;
  // 640 pixels of 48-pixel cards with 4 between: 12 columns, 2 rows.
  b->SetArea(0.0f, 600.0f, 640.0f, 760.0f, 1.0f);
  ASSERT_EQ(b->GetMaxCards(), 24);

  static int locUnits[30];
  KC_GrowingArray<SYP_UnitBarEntry> locCards(32, 32);
  SYP_UnitBarEntry locTruck;
  locTruck.myUnit = &locUnits[0];
  locTruck.myUnitType = 5;
  locTruck.myTransportingFlag = true;
  locTruck.myLinkedUnit = &locUnits[0];
  locTruck.myReloadFraction = 0.005f;
  locCards.Add(locTruck);
  SYP_UnitBarEntry locSquad;
  locSquad.myUnit = &locUnits[1];
  locSquad.myUnitType = 2;
  locSquad.myInTransportFlag = true;
  locSquad.myLinkedUnit = &locUnits[0];
  locSquad.myMemberHealths[0] = 0;
  locSquad.myMemberHealths[1] = 1;
  locSquad.myMemberHealths[2] = 2;
  locCards.Add(locSquad);
  for (int u = 2; u < 30; ++u)
  {
    SYP_UnitBarEntry e;
    e.myUnit = &locUnits[u];
    e.myUnitType = 9;
    locCards.Add(e);
  }
  // After the sort: the squad (type 2) first, the truck second at x 52..100
  // on the bottom row (712..760).
  KC_GrowingArray<const void*> locRaised(4, 4);
  EXPECT_EQ(b->DrawCards(locCards, 70.0f, 730.0f, &locRaised), &locUnits[0]);
  EXPECT_EQ(locCards.Count(), 0);
  EXPECT_EQ(b->myHighlightedGroupRow, -2);
  ASSERT_EQ(locRaised.Count(), 2);
  EXPECT_EQ(locRaised[0], &locUnits[1]);
  EXPECT_EQ(locRaised[1], &locUnits[0]);

  const auto& q = myDrawer->GetQueue();
  std::vector<const KG_CacheData*> locPlates, locDots, locReloads;
  for (int c = 0; c < q.Count(); ++c)
  {
    if (q[c].myPrefabId == PrefabId("bg"))
      locPlates.push_back(&q[c]);
    if (q[c].myPrefabId == PrefabId("dot"))
      locDots.push_back(&q[c]);
    if (q[c].myPrefabId == PrefabId("reload"))
      locReloads.push_back(&q[c]);
  }
  ASSERT_EQ(locPlates.size(), 24u);
  // Raised cards move down by the focus space (4).
  ExpectPrefab(*locPlates[0], "bg", 0, 716, 48, 764, 0xFFFFFFFFu);
  ExpectPrefab(*locPlates[1], "bg", 52, 716, 100, 764, 0xFFFFFFFFu);
  ExpectPrefab(*locPlates[2], "bg", 104, 712, 152, 760, 0xFFFFFFFFu);
  // Second row: card 12 one row (48 + 4) up.
  ExpectPrefab(*locPlates[12], "bg", 0, 660, 48, 708, 0xFFFFFFFFu);
  // Three members: red, orange, green, stepping 6 pixels.
  ASSERT_EQ(locDots.size(), 3u);
  ExpectPrefab(*locDots[0], "dot", 2, 718, 6, 722, 0xFFFF0000u);
  ExpectPrefab(*locDots[1], "dot", 8, 718, 12, 722, 0xFFFF7F00u);
  ExpectPrefab(*locDots[2], "dot", 14, 718, 18, 722, 0xFF00FF00u);
  // The truck's reload at least a hundredth: 0.4 of a pixel of 40.
  ASSERT_EQ(locReloads.size(), 1u);
  ExpectPrefab(*locReloads[0], "reload", 56, 754, 56.4f, 756, 0xFFFFFFFFu);
}

namespace
{
  // The 3D front end as far as the minimap asks: that there is one.
  class MinimapFrontEnd : public SY3D_Render
  {
  public:
    MinimapFrontEnd() { ourInstance = this; }
    ~MinimapFrontEnd() override { ourInstance = nullptr; }
  };
}

TEST_F(IconDrawTest, TheGuiFactoryMakesTheMinimapWidgetFromItsDescription)
{
  KG_Factory locFactory;
  SYP_MiniMap::Register(locFactory);
  KG_Factory::FactoryBase* f = locFactory.FindFactory(int(KC_Adler32Hash("SYP_MiniMap")));
  ASSERT_NE(f, nullptr);
  KG_WidgetDescription locDescription;
  locDescription.myId = 7;
  locDescription.myXPos = 600.0f;
  locDescription.myYPos = 400.0f;
  locDescription.myWidth = 180.0f;
  locDescription.myHeight = 160.0f;
  std::unique_ptr<KG_Widget> w(f->Create(locDescription));
  ASSERT_NE(w, nullptr);
  SYP_MiniMap* m = dynamic_cast<SYP_MiniMap*>(w.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetId(), 7);
  // Drawing queues the custom command over the widget's rectangle.
  MinimapFrontEnd locFrontEnd;
  m->Draw();
  ASSERT_EQ(myDrawer->GetQueue().Count(), 1);
  const KG_CacheData& c = myDrawer->GetQueue()[0];
  EXPECT_EQ(c.myType, KG_CacheData::CUSTOM);
  EXPECT_FLOAT_EQ(c.myRect[0], m->GetX());
  EXPECT_FLOAT_EQ(c.myRect[1], m->GetY());
  EXPECT_GT(m->GetWidth(), 0.0f);
  SY3D_Minimap::RegisterForFrame(nullptr);
}

namespace
{
  std::vector<std::vector<float>> ourDrawnRects;
  const void* ourHoveredUnit = nullptr;
  int ourRaisedCount = -1;
  int ourBarUnits[3];
}

TEST_F(IconDrawTest, TheFramesDrawingTakesTheClientsIconsAndCardsAndHandsBackWhatItDrew)
{
  std::unique_ptr<SYP_UnitWorldIcons> i = locIcons(myDrawer);
  // Without a collector the frame draws nothing.
  i->DrawAll();
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);
  ourDrawnRects.assign(2, std::vector<float>(4, 0.0f));
  // Two units whose points project straight onto the screen (x, y as
  // fractions).
  SYP_UnitWorldIcons::Services locOld = SYP_UnitWorldIcons::ourServices;
  SYP_UnitWorldIcons::ourServices.myProject = [](const KC_Vector3f& p, float (&s)[2], float& aDistance) {
    s[0] = p.x;
    s[1] = p.z;
    aDistance = 0.0f;
    return true;
  };
  SYP_UnitWorldIcons::ourServices.myCollect = [](SYP_UnitWorldIcons::Frame& f) {
    for (int k = 0; k < 2; ++k)
    {
      SYP_UnitWorldIcons::UnitView u;
      u.myCombinedType = 3;
      u.myOwnFlag = true;
      u.myPosition = KC_Vector3f(0.25f + 0.5f * float(k), 0.0f, 0.5f);
      u.myIconRect = ourDrawnRects[size_t(k)].data();
      f.myUnits.push_back(u);
    }
    return true;
  };
  i->SetUnselectedOpacity(1.0f);
  i->DrawAll();
  SYP_UnitWorldIcons::ourServices = locOld;
  // Background, type and health for each; 48-pixel icons around (200, 300)
  // and (600, 300).
  EXPECT_EQ(myDrawer->GetQueue().Count(), 6);
  const std::vector<std::vector<float>> locExpected = {{176, 276, 224, 324}, {576, 276, 624, 324}};
  EXPECT_EQ(ourDrawnRects, locExpected);

  myDrawer->DiscardQueued();
  std::unique_ptr<SYP_UnitBar> b(SYP_UnitBar::Create(myDrawer, nullptr, nullptr, nullptr));
  b->GetParts().SetPrefab(SYP_IconParts::BACKGROUND, "bg");
  b->SetArea(0.0f, 600.0f, 640.0f, 760.0f, 1.0f);
  b->myHighlightedGroupRow = 1;
  b->Draw();
  EXPECT_EQ(b->myHighlightedGroupRow, -2);
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);
  SYP_UnitBar::ourCollectCards = [](const SYP_UnitBar& aBar, KC_GrowingArray<SYP_UnitBarEntry>& someOut, float& x,
                                    float& y) {
    for (int u = 0; u < 3 && aBar.HasRoomFor(someOut.Count()); ++u)
    {
      SYP_UnitBarEntry e;
      e.myUnit = &ourBarUnits[u];
      someOut.Add(e);
    }
    // Over the third card (104..152 by 712..760).
    x = 120.0f;
    y = 740.0f;
    return true;
  };
  SYP_UnitBar::ourCardsDrawn = [](const void* aHovered, const KC_GrowingArray<const void*>& someRaised) {
    ourHoveredUnit = aHovered;
    ourRaisedCount = someRaised.Count();
  };
  b->Draw();
  SYP_UnitBar::ourCollectCards = nullptr;
  SYP_UnitBar::ourCardsDrawn = nullptr;
  EXPECT_EQ(myDrawer->GetQueue().Count(), 3);
  EXPECT_EQ(ourHoveredUnit, &ourBarUnits[2]);
  EXPECT_EQ(ourRaisedCount, 1);
}

namespace
{
  std::vector<std::u16string> ourToolTip;
}

TEST_F(IconDrawTest, TheBarShowsTheHoveredCardsToolTipAtTheCursor)
{
  std::unique_ptr<SYP_UnitBar> b(SYP_UnitBar::Create(myDrawer, nullptr, nullptr, nullptr));
  b->SetText(SYP_UnitBar::TEXT_RIGHT_CLICK, u"Right: same type");
  b->SetText(SYP_UnitBar::TEXT_HOLDING_FIRE, u"Holding fire");
  SYP_UnitBar::ourShowToolTip = [](const KC_LocChar* const* someLines, int aCount) {
    ourToolTip.assign(someLines, someLines + aCount);
  };
  b->SetArea(0.0f, 600.0f, 640.0f, 760.0f, 1.0f);
  KC_GrowingArray<SYP_UnitBarEntry> locCards(4, 4);
  SYP_UnitBarEntry c;
  c.myName = u"Tank";
  c.myToolTipBitmap = "tips/tank";
  c.myHoldFireFlag = true;
  locCards.Add(c);
  // No card under the cursor: no tool tip.
  ourToolTip.clear();
  b->DrawCards(locCards, 500.0f, 500.0f);
  EXPECT_TRUE(ourToolTip.empty());
  EXPECT_EQ(b->GetToolTipBitmap(), nullptr);
  locCards.Add(c);
  locCards.Add(c);
  // Over the second card (52..100 by 712..760).
  b->DrawCards(locCards, 60.0f, 730.0f);
  SYP_UnitBar::ourShowToolTip = nullptr;
  EXPECT_EQ(ourToolTip, (std::vector<std::u16string>{u"Tank", u"Right: same type", u"Holding fire"}));
  EXPECT_STREQ(b->GetToolTipBitmap(), "tips/tank");
}

// The combat HUD's units of a frame (512 icons at scales by their camera
// distance, then the bar's cards) queue the very commands the drawer gets
// when called by hand with each part's rectangle from its offset and size:
// kinds, ids, colours and order alike, rectangles to float rounding.
TEST_F(IconDrawTest, TheHudsUnitsQueueTheCommandsOfTheDrawerCalledByHand)
{
  std::vector<uint32_t> locPixels(16 * 16, 0xFF808080u);
  KR_Texture* t = KR_Render::GetInstance()->CreateTextureFromPixels("icons/unit", locPixels.data(), 16, 16);
  ASSERT_NE(t, nullptr);
  const int locBitmap = myDrawer->AddBitmap("icons/unit.dds");
  ASSERT_GE(locBitmap, 0);
  std::unique_ptr<SYP_UnitWorldIcons> i(SYP_UnitWorldIcons::Create(myDrawer, nullptr, nullptr));
  std::unique_ptr<SYP_UnitBar> b(SYP_UnitBar::Create(myDrawer, nullptr, nullptr, nullptr));
  ASSERT_TRUE(i && b);
  for (SYP_IconParts* p : {&i->GetParts(), &b->GetParts()})
  {
    p->SetPrefab(SYP_IconParts::BACKGROUND, "bg");
    p->SetPrefab(SYP_IconParts::HEALTH, "health");
    p->SetPrefab(SYP_IconParts::INFANTRY_DOT, "dot");
    p->myOffsets[SYP_IconParts::HEALTH][0] = 4.0f;
    p->myOffsets[SYP_IconParts::HEALTH][1] = 42.0f;
  }
  SYP_UnitWorldIcons::ScaleRange r;
  r.myMin = 0.5f;
  r.myMax = 1.0f;
  i->SetScaleRange(SYP_UnitWorldIcons::SCALE_UNIT_ICON, r);
  b->SetArea(100.0f, 500.0f, 740.0f, 596.0f, 1.0f);
  ASSERT_EQ(b->GetMaxCards(), 24);
  const float sw = 800.0f, sh = 600.0f;
  const auto locX = [](int u) { return 0.05f + 0.9f * float(u % 32) / 32.0f; };
  const auto locY = [](int u) { return 0.05f + 0.6f * float(u / 32) / 16.0f; };
  // The scales by distance are the icons' own (their rule has its test).
  const auto locScale = [&](int u) { return i->GetScale(100.0f + float(u) * 2.0f, SYP_UnitWorldIcons::SCALE_UNIT_ICON); };
  struct Want
  {
    int myType, myId;
    uint32_t myColour;
    float myRect[4];  // pixels: left, top, right, bottom
  };
  std::vector<Want> locWant;
  const int bg = PrefabId("bg"), health = PrefabId("health"), dot = PrefabId("dot");
  for (int u = 0; u < 512; ++u)
  {
    const float s = locScale(u), w = 48.0f * s, l = locX(u) * sw - w / 2.0f, tp = locY(u) * sh - w / 2.0f;
    const float f = float(u % 10 + 1) / 10.0f;
    locWant.push_back({KG_CacheData::PREFAB, bg, 0xC8FFFFFFu, {l, tp, l + w, tp + w}});
    locWant.push_back({KG_CacheData::BITMAP, locBitmap, 0xC8FFFFFFu, {l, tp, l + w, tp + w}});
    locWant.push_back({KG_CacheData::PREFAB, health, 0xC8FFFFFFu,
                       {l + 4.0f * s, tp + 42.0f * s, l + 4.0f * s + 40.0f * s * f, tp + 46.0f * s}});
  }
  static int locUnits[24];
  KC_GrowingArray<SYP_UnitBarEntry> locCards(32, 32);
  for (int c = 0; c < 24; ++c)
  {
    SYP_UnitBarEntry e;
    e.myUnit = &locUnits[c];
    e.myIconPrefab = "ICONS\\UNIT.tga";
    e.myMemberHealths[0] = e.myMemberHealths[1] = 2;
    locCards.Add(e);
    // Rows from the bottom (548..596) up by 52, columns of 52.
    const float l = 100.0f + 52.0f * float(c % 12), tp = 548.0f - 52.0f * float(c / 12);
    locWant.push_back({KG_CacheData::PREFAB, bg, 0xFFFFFFFFu, {l, tp, l + 48.0f, tp + 48.0f}});
    locWant.push_back({KG_CacheData::BITMAP, locBitmap, 0xFFFFFFFFu, {l, tp, l + 48.0f, tp + 48.0f}});
    locWant.push_back({KG_CacheData::PREFAB, health, 0xFFFFFFFFu, {l + 4.0f, tp + 42.0f, l + 44.0f, tp + 46.0f}});
    for (int m = 0; m < 2; ++m)
      locWant.push_back(
        {KG_CacheData::PREFAB, dot, 0xFF00FF00u, {l + 6.0f * m, tp, l + 6.0f * m + 4.0f, tp + 4.0f}});
  }

  SYP_UnitWorldIcons::IconRecord locIcon;
  locIcon.myIconBitmap = "icons/unit.dds";
  locIcon.myAlpha = 200;
  for (int u = 0; u < 512; ++u)
  {
    locIcon.myX = locX(u);
    locIcon.myY = locY(u);
    locIcon.myScale = i->GetScale(100.0f + float(u) * 2.0f, SYP_UnitWorldIcons::SCALE_UNIT_ICON);
    locIcon.myHealthFraction = float(u % 10 + 1) * 0.1f;
    ASSERT_EQ(i->ComposeIcon(locIcon), 3) << u;
  }
  b->DrawCards(locCards, -1.0f, -1.0f);
  const auto& q = myDrawer->GetQueue();
  ASSERT_EQ(q.Count(), int(locWant.size()));
  for (int c = 0; c < q.Count(); ++c)
  {
    const Want& w = locWant[size_t(c)];
    ASSERT_EQ(q[c].myType, w.myType) << c;
    ASSERT_EQ(w.myType == KG_CacheData::BITMAP ? q[c].myBitmapId : q[c].myPrefabId, w.myId) << c;
    ASSERT_EQ(q[c].myColor, w.myColour) << c;
    // A bitmap keeps its width and height in place of its right and bottom.
    const bool locSized = w.myType == KG_CacheData::BITMAP;
    const float locGot[4] = {q[c].myRect[0] * sw, q[c].myRect[1] * sh,
                             (q[c].myRect[2] + (locSized ? q[c].myRect[0] : 0.0f)) * sw,
                             (q[c].myRect[3] + (locSized ? q[c].myRect[1] : 0.0f)) * sh};
    for (int k = 0; k < 4; ++k)
      ASSERT_NEAR(locGot[k], w.myRect[k], 2e-3f) << c << " " << k;
  }
  t->Release();
}

// The minimap widget's drawing queues the drawer's custom command over its
// rectangle between what comes before and after it, and the drawer's flush
// draws the registered minimap at that command (the registration is used
// up there); a frame thrown away leaves it registered until the widget goes.
// Without a 3D front end it draws nothing and registers nothing.
TEST_F(IconDrawTest, TheMinimapIsDrawnByItsCustomCommandInTheGuisOrder)
{
  std::unique_ptr<SYP_MiniMap> m(SYP_MiniMap::Create(nullptr, 1, 824.0f, 568.0f, 200.0f, 200.0f));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(SY3D_Render::GetInstance(), nullptr);
  m->Draw();
  EXPECT_EQ(myDrawer->GetQueue().Count(), 0);
  EXPECT_EQ(SY3D_Minimap::GetRegistered(), nullptr);

  MinimapFrontEnd locFrontEnd;
  const float locBefore[4] = {0.0f, 0.0f, 0.5f, 0.5f};
  myDrawer->DrawPrefab(uint32_t(PrefabId("bg")), locBefore, 0xFFFFFFFFu, false);
  m->Draw();
  myDrawer->DrawPrefab(uint32_t(PrefabId("dot")), locBefore, 0xFFFFFFFFu, false);
  const auto& q = myDrawer->GetQueue();
  ASSERT_EQ(q.Count(), 3);
  EXPECT_EQ(q[0].myType, KG_CacheData::PREFAB);
  EXPECT_EQ(q[1].myType, KG_CacheData::CUSTOM);
  // Over the widget's rectangle (a custom command keeps its width and
  // height): 824, 568, 200 x 200 design pixels of 1024 x 768.
  EXPECT_NEAR(q[1].myRect[0], 824.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(q[1].myRect[1], 568.0f / 768.0f, 1e-6f);
  EXPECT_NEAR(q[1].myRect[2], 200.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(q[1].myRect[3], 200.0f / 768.0f, 1e-6f);
  EXPECT_EQ(q[2].myType, KG_CacheData::PREFAB);
  EXPECT_EQ(SY3D_Minimap::GetRegistered(), &m->GetMinimap());
  // A frame thrown away leaves it registered.
  myDrawer->DiscardQueued();
  EXPECT_EQ(SY3D_Minimap::GetRegistered(), &m->GetMinimap());

  // The flush reaches the command and draws the minimap there.
  ASSERT_TRUE(myDrawer->SetUp());
  m->Draw();
  {
    ZavAssertCatcher locCatcher;
    myDrawer->Render();
  }
  EXPECT_EQ(SY3D_Minimap::GetRegistered(), nullptr);
  m->Draw();
  m.reset();
  EXPECT_EQ(SY3D_Minimap::GetRegistered(), nullptr);
}
