// The cursor's tooltip and the widgets' context menus, driven through a page
// by the scripted device and a fixed clock.
#include "kg_tooltip.h"

#include "kc_stringutils.h"
#include "kg_contextmenu.h"
#include "kg_factory.h"
#include "kg_fontcache.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guitestsupport.h"
#include "kg_manager.h"
#include "kg_widget.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  class KG_PopupTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      ASSERT_FALSE(myFont.empty()) << "DejaVu Sans Bold is not installed";
      ASSERT_TRUE(kgtest::WriteSkin(myFont));
      kgtest::SetClock(0.0, 0.0);
      myFactory = std::make_unique<KG_Factory>();
      myFactory->RegisterDefaultWidgetTypes();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      const std::string locPath = kgtest::CompileGui(
        ".", "popup", kgtest::GuiVelm({{"M", "M", {{"w", 0, 0, 1024, 768, ""}}}}));
      ASSERT_TRUE(myManager->LoadScript(locPath.c_str(), false));
      myHandler = std::make_unique<KG_RecordingHandler>(myManager.get(), "M");
      ASSERT_TRUE(myManager->ActivateGui(int(KC_Adler32Hash("M")), KG_NOTAGUI));
      myWidget = myManager->GetGui(int(KC_Adler32Hash("M")))->GetBaseWidget("w", false);
      ASSERT_NE(myWidget, nullptr);
    }
    void TearDown() override
    {
      myHandler.reset();
      myManager.reset();
      myFactory.reset();
      KG_TestBase::TearDown();
    }
    void Frame(double aNow, float x, float y)
    {
      kgtest::SetClock(aNow, 0.02);
      myDevice.MoveTo(x, y);
      myDevice.Update();
      myManager->Update(&myDevice);
    }

    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<KG_RecordingHandler> myHandler;
    KG_Widget* myWidget = nullptr;
    KG_ScriptedDevice myDevice;
  };
}

TEST_F(KG_PopupTest, TheTooltipShowsAfterTheCursorRestedAndStaysOnScreen)
{
  myDevice.myToolTip = new KG_ToolTip(&myDevice);
  EXPECT_FALSE(myDevice.myToolTip->SetLook("Frame", nullptr));
  ASSERT_TRUE(myDevice.myToolTip->SetLook("Frame", "Body"));
  KG_ToolTip& t = *myDevice.myToolTip;
  myWidget->SetToolTip(u"Hello");
  myWidget->SetToolTipRef("unit_tank");

  Frame(0.0, 0.5f, 0.5f);
  EXPECT_EQ(myDevice.myLastTip, u"Hello");
  // The rich tooltip learns the widget's reference.
  EXPECT_TRUE(myDevice.myInfoTip.myIsReferenceFlag);
  EXPECT_STREQ(myDevice.myInfoTip.myReference.GetString(), "unit_tank");
  EXPECT_TRUE(t.IsPending());
  EXPECT_DOUBLE_EQ(t.GetShowTime(), 0.15);
  // The same text again does not restart the delay.
  Frame(0.10, 0.5f, 0.5f);
  EXPECT_DOUBLE_EQ(t.GetShowTime(), 0.15);
  EXPECT_FALSE(t.IsVisible());
  Frame(0.14, 0.5f, 0.5f);
  EXPECT_FALSE(t.IsVisible());
  Frame(0.16, 0.5f, 0.5f);
  EXPECT_TRUE(t.IsVisible());
  // 32 pixels right of and below the cursor on the 1024 x 768 screen.
  EXPECT_NEAR(t.GetRect()[0], 0.5f + 32.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(t.GetRect()[1], 0.5f + 32.0f / 768.0f, 1e-6f);
  // Drawn with the fade: 6 x the frame time per frame, then the rows over
  // the box prefab.
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  d->DiscardQueued();
  kgtest::SetClock(0.16, 0.05);
  t.Draw();
  EXPECT_NEAR(t.GetFade(), 0.3f, 1e-6f);
  ASSERT_EQ(d->GetQueue().Count(), 2);
  EXPECT_EQ(d->GetQueue()[0].myType, 0);
  EXPECT_EQ(d->GetQueue()[0].myColor, (uint32_t(0.3f * 255.0f) << 24) | 0x00FFFFFFu);
  EXPECT_EQ(d->GetQueue()[1].myType, 1);
  d->DiscardQueued();
  // A click hides it; the fade then runs down without drawing.
  myDevice.Press(0);
  Frame(0.2, 0.5f, 0.5f);
  EXPECT_FALSE(t.IsVisible());
  kgtest::SetClock(0.2, 0.02);
  t.Draw();
  EXPECT_NEAR(t.GetFade(), 0.18f, 1e-6f);
  EXPECT_EQ(d->GetQueue().Count(), 0);
  myDevice.Release(0);
  Frame(0.21, 0.5f, 0.5f);
  myDevice.Still();

  // At the right and bottom edges the box is shifted left and put above.
  struct Edge
  {
    float myX, myY;
    bool myRight, myBottom;
  };
  const Edge locEdges[] = {{0.99f, 0.3f, true, false}, {0.3f, 0.99f, false, true}, {0.99f, 0.99f, true, true}};
  for (const Edge& e : locEdges)
  {
    SCOPED_TRACE(testing::Message() << e.myX << ", " << e.myY);
    ASSERT_TRUE(t.SetText(u"Edge\nsecond row", false, false));
    myDevice.MoveTo(e.myX, e.myY);
    ASSERT_TRUE(t.SetText(u"Edge\nsecond row", false, false));
    EXPECT_EQ(t.GetRowCount(), 2u);
    const float* r = t.GetRect();
    if (e.myRight)
      EXPECT_NEAR(r[2], 1.0f, 1e-6f);
    else
      EXPECT_NEAR(r[0], e.myX + 32.0f / 1024.0f, 1e-6f);
    if (e.myBottom)
      EXPECT_NEAR(r[3], e.myY, 1e-6f);
    else
      EXPECT_NEAR(r[1], e.myY + 32.0f / 768.0f, 1e-6f);
    t.Clear();
  }
  // Hide leaves a text a program set itself.
  ASSERT_TRUE(t.SetText(u"Unit", false, false));
  t.Hide();
  EXPECT_EQ(t.GetRowCount(), 1u);
  ASSERT_TRUE(t.Show(u"Device", false, false));
  t.Hide();
  EXPECT_EQ(t.GetRowCount(), 0u);
}

TEST_F(KG_PopupTest, AFollowingTooltipMovesForTwoSeconds)
{
  myDevice.myToolTip = new KG_ToolTip(&myDevice);
  ASSERT_TRUE(myDevice.myToolTip->SetLook("Frame", "Body"));
  KG_ToolTip& t = *myDevice.myToolTip;
  kgtest::SetClock(0.0, 0.02);
  myDevice.MoveTo(0.2f, 0.2f);
  ASSERT_TRUE(t.SetText(u"Tank", false, true));
  kgtest::SetClock(0.01, 0.02);
  t.Update();
  ASSERT_TRUE(t.IsVisible());
  kgtest::SetClock(1.0, 0.02);
  myDevice.MoveTo(0.4f, 0.2f);
  t.Update();
  EXPECT_TRUE(t.IsVisible());
  EXPECT_NEAR(t.GetRect()[0], 0.4f + 32.0f / 1024.0f, 1e-6f);
  kgtest::SetClock(2.5, 0.02);
  myDevice.MoveTo(0.6f, 0.2f);
  t.Update();
  EXPECT_FALSE(t.IsVisible());
}

TEST_F(KG_PopupTest, AContextMenuOpensAtTheCursorAndReportsOnlyEnabledItems)
{
  int locSetups = 0;
  myHandler->mySetupMenu = [&](KG_ContextMenu* m) {
    ++locSetups;
    EXPECT_EQ(m->myOwnerId, myWidget->GetId());
    m->AddItem(u"Open", 10, true);
    m->AddItem(u"Locked", 20, false);
    m->AddItem(u"<b>Delete</>", 30, true);
    return true;
  };
  KG_ContextMenu& m = myWidget->myContextMenu;
  myDevice.Press(1);
  Frame(0.0, 0.5f, 0.5f);
  EXPECT_EQ(locSetups, 1);
  EXPECT_TRUE(m.IsFilled());
  EXPECT_FALSE(m.IsOpen());
  // Held: the menu opens on the next update and is not set up again.
  myDevice.Still();
  Frame(0.1, 0.5f, 0.5f);
  EXPECT_EQ(locSetups, 1);
  ASSERT_TRUE(m.IsOpen());

  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  const float h = d->GetFontHeight(uint32_t(m.myFont));
  KG_FontCache* locCache = d->GetFont(uint32_t(m.myFont))->GetCache();
  float locWidest = 0.0f;
  for (const std::u16string& s : {std::u16string(u"Open"), std::u16string(u"Locked"), std::u16string(u"Delete")})
    locWidest = std::max(locWidest, locCache->GetTextWidth(s.c_str(), int(s.size()), false));
  const float* r = m.GetRect();
  EXPECT_NEAR(r[0], 0.5f + 2.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(r[1], 0.5f + 2.0f / 768.0f, 1e-6f);
  EXPECT_NEAR(r[2] - r[0], locWidest + 25.0f / 1024.0f + 8.0f / 1024.0f, 1e-5f);
  EXPECT_NEAR(r[3] - r[1], 3.0f * h + 8.0f / 768.0f, 1e-5f);

  // The disabled item is highlighted but a press neither reports nor closes.
  myDevice.Release(1);
  const float locRow1 = r[1] + 4.0f / 768.0f + 1.5f * h;
  Frame(0.2, 0.52f, locRow1);
  EXPECT_EQ(m.GetRawHoveredItem(), 1);
  EXPECT_EQ(m.GetHoveredItem(), -1);
  myDevice.Press(0);
  Frame(0.3, 0.52f, locRow1);
  EXPECT_TRUE(myHandler->myChosenItems.empty());
  EXPECT_TRUE(m.IsOpen());
  myManager->Render();
  // A press on an enabled item reports it and closes the menu.
  myDevice.Release(0);
  Frame(0.4, 0.52f, r[1] + 4.0f / 768.0f + 2.5f * h);
  myDevice.Press(0);
  const size_t locEventsBefore = myHandler->myEvents.size();
  Frame(0.5, 0.52f, r[1] + 4.0f / 768.0f + 2.5f * h);
  EXPECT_EQ(myHandler->myChosenItems, std::vector<int>{2});
  EXPECT_FALSE(m.IsOpen());
  EXPECT_EQ(m.GetNumItems(), 0);
  EXPECT_EQ(myHandler->myEvents.size(), locEventsBefore) << "the choice was passed on as a click";

  // A context press outside an open menu closes it (and a new one is set up).
  myDevice.Release(0);
  Frame(0.6, 0.3f, 0.3f);
  myDevice.Press(1);
  Frame(0.7, 0.3f, 0.3f);
  myDevice.Still();
  Frame(0.8, 0.3f, 0.3f);
  ASSERT_TRUE(m.IsOpen());
  myDevice.Release(1);
  Frame(0.9, 0.3f, 0.3f);
  myDevice.Press(1);
  Frame(1.0, 0.1f, 0.1f);
  EXPECT_FALSE(m.IsOpen() && m.Contains(&myDevice));
  EXPECT_EQ(locSetups, 3);
}

TEST_F(KG_PopupTest, AMenuFlipsOnlyWhenItWouldPassTheScreenEdge)
{
  // Without a font the items have no height and the width is the indent:
  // the menu is 35/1024 wide and 8/768 high.
  KG_ContextMenu m(nullptr);
  EXPECT_FALSE(m.Contains(&myDevice)) << "an empty menu holds the cursor";
  m.AddItem(u"", 1, true);
  m.AddItem(u"", 2, true);
  struct Row
  {
    const char* myWhat;
    float myX, myY;
    float myX0, myY0, myX1, myY1;
  };
  const Row locRows[] = {
    {"fits", 0.5f, 0.5f, 0.5f + 2 / 1024.0f, 0.5f + 2 / 768.0f, 0.5f + 35 / 1024.0f, 0.5f + 10 / 768.0f},
    {"right edge exactly 1.0 stays", 989 / 1024.0f, 0.5f, 991 / 1024.0f, 0.5f + 2 / 768.0f, 1.0f, 0.5f + 10 / 768.0f},
    {"right edge past 1.0 flips left", 990 / 1024.0f, 0.5f, 955 / 1024.0f, 0.5f + 2 / 768.0f, 988 / 1024.0f,
     0.5f + 10 / 768.0f},
    {"bottom past 1.0 flips up", 0.5f, 760 / 768.0f, 0.5f + 2 / 1024.0f, 750 / 768.0f, 0.5f + 35 / 1024.0f,
     758 / 768.0f},
  };
  for (const Row& row : locRows)
  {
    SCOPED_TRACE(row.myWhat);
    myDevice.MoveTo(row.myX, row.myY);
    m.Open(&myDevice);
    EXPECT_NEAR(m.GetRect()[0], row.myX0, 1e-6f);
    EXPECT_NEAR(m.GetRect()[1], row.myY0, 1e-6f);
    EXPECT_NEAR(m.GetRect()[2], row.myX1, 1e-6f);
    EXPECT_NEAR(m.GetRect()[3], row.myY1, 1e-6f);
    // Open again changes nothing; Close keeps the items' room.
    myDevice.MoveTo(0.1f, 0.1f);
    m.Open(&myDevice);
    EXPECT_NEAR(m.GetRect()[0], row.myX0, 1e-6f);
    m.Close();
    m.AddItem(u"", 1, true);
    m.AddItem(u"", 2, true);
  }
}
