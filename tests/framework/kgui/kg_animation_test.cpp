// The page animator: scripts read into key frames, the entry animation played
// backwards through the manager's frames, and the script's odd corners.
#include "kg_animation.h"

#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guidrawer.h"
#include "kg_guitestsupport.h"
#include "kg_manager.h"
#include "kg_textlabel.h"
#include "kg_widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // Builds factory and manager anew for each test on a freshly written skin, with the clock at 0.
  // The manager gets a raw pointer to the factory, so the factory is made first and destroyed
  // last.
  class KG_AnimationTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      // A fatal failure here keeps GoogleTest from running the test body, so the tests can use
      // myManager without checking it.
      ASSERT_FALSE(myFont.empty()) << "DejaVu Sans Bold is not installed";
      ASSERT_TRUE(kgtest::WriteSkin(myFont));
      kgtest::SetClock(0.0, 0.0);
      myFactory = std::make_unique<KG_Factory>();
      myFactory->RegisterDefaultWidgetTypes();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // Resetting here, instead of leaving it to the destructors, ends both objects before the
      // base class cleans up.
      myManager.reset();
      myFactory.reset();
      KG_TestBase::TearDown();
    }
    // A page of its own with widgets "a" (100, 300, 200, 50) and "b".
    std::unique_ptr<KG_Gui> MakePage()
    {
      std::unique_ptr<KG_Gui> g(KG_Gui::CreateForManager("P", myManager.get(), 2));
      for (const char* locName : {"a", "b"})
      {
        // The id is the hash of the name, which is how a script entry such as a: finds its widget.
        KG_Widget* w = new KG_Widget(g.get(), int(KC_Adler32Hash(locName)));
        w->Init(100, 300, 200, 50, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      // Moves b away from a, so that results based on a widget's own layout differ between the
      // two.
      g->GetWidget(1)->SetPositionDesign(500, 100);
      return g;
    }

    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
  };
}

// Follows one widget from script text to its drawn position. Design coordinates span 1024 by 768,
// while widgets and keys hold fractions of that.
TEST_F(KG_AnimationTest, TheStartAnimationBringsAWidgetIntoItsLayoutInItsLength)
{
  const std::string locPath = kgtest::CompileGui(
    ".", "anim",
    kgtest::GuiVelm({{"T", "T", {{"title", 100, 300, 200, 50, ""}},
                      "[start] set length 0.5 set time 0 title: position 0 -100"}}));
  ASSERT_TRUE(myManager->LoadScript(locPath.c_str(), false));
  KG_Gui* g = myManager->GetGui(int(KC_Adler32Hash("T")));
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->GetAnimator().GetLength("start"), 0.5f);
  KG_Widget* w = g->GetBaseWidget("title", false);
  // No animation is started by hand: activating the page plays the section named start.
  ASSERT_TRUE(myManager->ActivateGui(g->GetId(), KG_NOTAGUI));
  // Played backwards: it starts at the key.
  EXPECT_EQ(w->myAnimation.myAnimatedFlag, 1);
  EXPECT_NEAR(w->myAnimation.myCurrent.myY, -100.0f / 768.0f, 1e-6f);
  EXPECT_NEAR(w->myAnimation.myCurrent.myX, 0.0f, 1e-6f);
  // Frames of 0.1 s move it by 0.075 s each: y = 300 - 400 p, p = 1 - t / 0.5.
  KG_ScriptedDevice locDevice;
  // The pointer rests in the far corner, clear of the title, whose right edge is at 300 of 1024.
  locDevice.MoveTo(0.99f, 0.99f);
  for (int f = 1; f <= 8; ++f)
  {
    SCOPED_TRACE(f);
    kgtest::SetClock(0.1 * f, 0.1);
    myManager->Update(&locDevice);
    // In frame 4, t is 0.3 and p is 0.4, which gives y = 140 and x = 60. Frame 7 would reach 0.525
    // and is held at 0.5, so frame 8 shows that the widget stays at its layout.
    const float t = std::min(0.075f * float(f), 0.5f);
    const float p = 1.0f - t / 0.5f;
    EXPECT_NEAR(w->myAnimation.myCurrent.myY, (300.0f - 400.0f * p) / 768.0f, 1e-5f);
    EXPECT_NEAR(w->myAnimation.myCurrent.myX, (100.0f - 100.0f * p) / 1024.0f, 1e-5f);
  }
  // At the end the widget stands at its layout rectangle and draws there.
  EXPECT_NEAR(w->myAnimation.myCurrent.myY, 300.0f / 768.0f, 1e-6f);
  myManager->Render();
  EXPECT_NEAR(w->GetY(), 300.0f / 768.0f, 1e-6f);
}

// Runs each script on a fresh page and checks the keys stored on a, the keys stored on b and the
// length of the section.
TEST_F(KG_AnimationTest, ScriptsReadTheirSectionsSettingsAndEntries)
{
  const std::string locLong(300, 'n');
  // A null mySection stands for the cut form of the long name, and a null myLog means that no
  // message is checked.
  struct Row
  {
    const char* myWhat;
    std::string myScript;
    const char* mySection;
    int myKeysOfA;
    int myKeysOfB;
    float myLength;  // of the section, -1 none
    const char* myLog;
  };
  // A section whose length was not set reports -1, while a set length of 0 becomes 1 second.
  // Entries before the first section, with too few values or for an unknown widget add no key. A
  // comment hides its entry if more text follows the closing mark, but not if that mark is the
  // last token. Token numbers in the messages count from 0: [s] is 0, set is 1 and length is 2.
  const Row locRows[] = {
    {"one key", "[s] set length 2 a: position 0 0", "s", 1, 0, 2.0f, nullptr},
    {"length 0 gives 1 s", "[s] set length 0 a: alpha 0", "s", 1, 0, 1.0f, nullptr},
    {"an entry before any section", "a: position 0 0 [s] set length 3", "s", 0, 0, 3.0f, nullptr},
    {"the same time replaces", "[s] a: position 0 0 a: position 10 10", "s", 1, 0, -1.0f, nullptr},
    {"two times", "[s] set time 0.5 a: alpha 0 set time 1 a: alpha 1", "s", 2, 0, -1.0f, nullptr},
    {"every widget", "[s] *: position_rel 0 -50", "s", 1, 1, -1.0f, nullptr},
    {"a comment", "[s] /* a: position 0 0 */ b: alpha 0", "s", 0, 1, -1.0f, nullptr},
    {"a comment closed only by the last token", "[s] /* a: position 0 0 */", "s", 1, 0, -1.0f, nullptr},
    {"an unknown widget", "[s] nobody: position 0 0 a: alpha 0", "s", 1, 0, -1.0f, nullptr},
    {"a key word short of values", "[s] a: position 0", "s", 0, 0, -1.0f, nullptr},
    {"set at the end", "[s] set", "s", 0, 0, -1.0f, "token(1) - malformed set statement in script"},
    {"set length without a value", "[s] set length", "s", 0, 0, -1.0f, "token(2) - malformed set 'length' in script"},
    {"an empty section name", "[] a: alpha 0", "", 0, 0, -1.0f, nullptr},
    {"a long section name is cut", "[" + locLong + "] a: alpha 0", nullptr, 1, 0, -1.0f, "section name of 300"},
    {"a long widget name is cut", "[s] " + locLong + ": alpha 0 a: alpha 0", "s", 1, 0, -1.0f, "widget name of 300"},
  };
  for (const Row& r : locRows)
  {
    SCOPED_TRACE(r.myWhat);
    std::unique_ptr<KG_Gui> g = MakePage();
    KR_TestLogCapture locLog;
    g->GetAnimator().LoadAnimations(g.get(), r.myScript.c_str());
    // Of the 300 characters 255 are kept, so the long section is looked up under its cut name.
    const std::string locSection = r.mySection ? r.mySection : std::string(255, 'n');
    const auto* a = g->GetWidget(0)->myAnimation.GetKeys(locSection.c_str());
    const auto* b = g->GetWidget(1)->myAnimation.GetKeys(locSection.c_str());
    // GetKeys can give null for a widget without keys in the section, which counts as 0.
    EXPECT_EQ(a ? a->Count() : 0, r.myKeysOfA);
    EXPECT_EQ(b ? b->Count() : 0, r.myKeysOfB);
    EXPECT_FLOAT_EQ(g->GetAnimator().GetLength(locSection.c_str()), r.myLength);
    if (r.myLog)
    {
      EXPECT_EQ(locLog.CountDebug(r.myLog), 1) << r.myLog;
    }
  }
}

TEST_F(KG_AnimationTest, KeysInterpolateFromTheBaseAndBetweenEachOther)
{
  std::unique_ptr<KG_Gui> g = MakePage();
  KG_GuiAnimator& locAnimator = g->GetAnimator();
  // The sections one and two share their first key; the second key of two brings the widget back
  // to its base. The section every mixes an absolute position with a size relative to the widget.
  locAnimator.LoadAnimations(g.get(),
                             "[one] set time 0.5 a: position 612 300 "
                             "[two] set time 0.5 a: position 612 300 set time 1 a: position 100 300 "
                             "[every] *: position 0 0 size_rel 100 0");
  KG_WidgetAnimation& a = g->GetWidget(0)->myAnimation;
  // A single key is reached at progress 1 whatever its time.
  a.Evaluate("one", 0.5f);
  EXPECT_NEAR(a.myCurrent.myX, (100.0f + 512.0f * 0.5f) / 1024.0f, 1e-6f);
  a.Evaluate("one", 1.0f);
  EXPECT_NEAR(a.myCurrent.myX, 612.0f / 1024.0f, 1e-6f);
  // Two keys: at 0.25 halfway between the base and the first.
  a.Evaluate("two", 0.25f);
  EXPECT_NEAR(a.myCurrent.myX, 356.0f / 1024.0f, 1e-6f);
  // Halfway between the keys at 0.5 and 1 lies the same 356, reached this time on the way back
  // from 612 to 100.
  a.Evaluate("two", 0.75f);
  EXPECT_NEAR(a.myCurrent.myX, 356.0f / 1024.0f, 1e-6f);
  // No keys: the base, not animated.
  a.Evaluate("none", 0.5f);
  EXPECT_EQ(a.myAnimatedFlag, 0);
  EXPECT_NEAR(a.myCurrent.myX, 100.0f / 1024.0f, 1e-6f);
  // "*": the absolute position of the first, each widget's own size plus the offset.
  KG_WidgetAnimation& b = g->GetWidget(1)->myAnimation;
  // b has its base at x 500 with a width of 200, so the key puts it at x 0 and makes it 300 wide.
  b.Evaluate("every", 1.0f);
  EXPECT_NEAR(b.myCurrent.myX, 0.0f, 1e-6f);
  EXPECT_NEAR(b.myCurrent.myWidth, 300.0f / 1024.0f, 1e-6f);
  // Names alike in their first 31 characters share one length.
  locAnimator.SetLength("abcdefghijklmnopqrstuvwxyz01234-one", 2.0f);
  EXPECT_FLOAT_EQ(locAnimator.GetLength("abcdefghijklmnopqrstuvwxyz01234-two"), 2.0f);
  // The clock: frames capped at 0.075 s, clamped at the length.
  locAnimator.SetAnimation("unknown");
  // An unknown section gets a length of 1 second, which is the upper bound for SetTime below.
  EXPECT_FLOAT_EQ(locAnimator.myLength, 1.0f);
  // The state is set directly, so that Advance can be tried without activating a page.
  locAnimator.myState = KG_GuiAnimator::STATE_PLAYING;
  locAnimator.Advance(0.5f);
  EXPECT_FLOAT_EQ(locAnimator.myTime, 0.075f);
  locAnimator.SetTime(5.0f);
  EXPECT_FLOAT_EQ(locAnimator.myTime, 1.0f);
  locAnimator.SetTime(-1.0f);
  EXPECT_FLOAT_EQ(locAnimator.myTime, 0.0f);
}

// Reads the drawer's queue after Render, so it checks what a page asks to be drawn and not the
// pixels.
TEST_F(KG_AnimationTest, APageDrawsAnAnimatedWidgetAtItsCurrentKeyAndAHiddenOneNot)
{
  // A document of its own brings the drawer and its skin's prefabs.
  const std::string locPath =
    kgtest::CompileGui(".", "plates", kgtest::GuiVelm({{"T", "T", {{"x", 0, 0, 10, 10, ""}}, ""}}));
  ASSERT_TRUE(myManager->LoadScript(locPath.c_str(), false));
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(d->GetPrefabIndex("Red"), -1);
  // Three plates in child order: "a" still, "b" half way to a key that
  // moves, resizes and fades it, "c" hidden.
  KG_Gui* g = KG_Gui::CreateForManager("D", myManager.get(), 3);
  const float locLayout[3][4] = {{100, 300, 200, 50}, {500, 100, 100, 100}, {0, 0, 50, 50}};
  for (int i = 0; i < 3; ++i)
  {
    KG_Widget* w = new KG_Widget(g, i + 1);
    w->Init(locLayout[i][0], locLayout[i][1], locLayout[i][2], locLayout[i][3], false, nullptr, nullptr, nullptr, false);
    w->SetPrefab("Red");
    g->AddWidget(w);
  }
  myManager->AddGui(g);
  ASSERT_TRUE(myManager->ActivateGui(g->GetId(), KG_NOTAGUI));
  g->GetWidget(2)->SetStatus(KG_Widget::WIDGETSTATUS_HIDDEN);
  KG_Widget* b = g->GetWidget(1);
  // Repeats the layout of b as fractions of 1024 by 768, because base and key are filled in by
  // hand here and not taken from a script.
  KG_AnimationKey locBase;
  locBase.myX = 500.0f / 1024.0f;
  locBase.myY = 100.0f / 768.0f;
  locBase.myWidth = 100.0f / 1024.0f;
  locBase.myHeight = 100.0f / 768.0f;
  locBase.myAlpha = 1.0f;
  b->myAnimation.myBase = locBase;
  KG_AnimationKey locKey;
  locKey.myX = 100.0f / 1024.0f;
  locKey.myY = 700.0f / 768.0f;
  locKey.myWidth = 300.0f / 1024.0f;
  locKey.myHeight = 50.0f / 768.0f;
  locKey.myAlpha = 0.0f;
  b->myAnimation.AddKey("fly", locKey);
  // A section with one key reaches it at progress 1, so 0.5 lies halfway from the base: x = 500 -
  // 400 / 2 = 300.
  b->myAnimation.Evaluate("fly", 0.5f);
  ASSERT_EQ(b->myAnimation.myAnimatedFlag, 1);

  // Clears the queue on both sides of Render, so the result holds the entries of one frame. They
  // are copied out before the second clearing.
  const auto locPrefabs = [&]() {
    d->DiscardQueued();
    myManager->Render();
    std::vector<KG_CacheData> locOut;
    for (const KG_CacheData& c : d->GetQueue())
      if (c.myType == KG_CacheData::PREFAB)
        locOut.push_back(c);
    d->DiscardQueued();
    return locOut;
  };
  // A queue rectangle holds left, top, right and bottom, so width and height are added to the
  // corner.
  const auto locExpectRect = [](const KG_CacheData& c, float x, float y, float w, float h) {
    EXPECT_NEAR(c.myRect[0], x / 1024.0f, 1e-6f);
    EXPECT_NEAR(c.myRect[1], y / 768.0f, 1e-6f);
    EXPECT_NEAR(c.myRect[2], (x + w) / 1024.0f, 1e-6f);
    EXPECT_NEAR(c.myRect[3], (y + h) / 768.0f, 1e-6f);
  };
  std::vector<KG_CacheData> locDrawn = locPrefabs();
  ASSERT_EQ(locDrawn.size(), 2u) << "the hidden plate draws nothing";
  locExpectRect(locDrawn[0], 100, 300, 200, 50);
  EXPECT_EQ(locDrawn[0].myColor, 0xFFFFFFFFu);
  // Half way: (300, 400) 200 x 75 at alpha 0.5, whose byte is truncate(127.5).
  locExpectRect(locDrawn[1], 300, 400, 200, 75);
  EXPECT_EQ(locDrawn[1].myColor, 0x7FFFFFFFu);
  // After the draw the widget stands at the base again.
  EXPECT_NEAR(b->GetX(), 500.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(b->GetY(), 100.0f / 768.0f, 1e-6f);
  EXPECT_NEAR(b->GetWidth(), 100.0f / 1024.0f, 1e-6f);
  EXPECT_NEAR(b->GetHeight(), 100.0f / 768.0f, 1e-6f);
  EXPECT_FLOAT_EQ(b->GetAlpha(), 1.0f);

  // An animation without keys ends the animated state: the layout draws.
  b->myAnimation.Evaluate("none", 0.5f);
  locDrawn = locPrefabs();
  ASSERT_EQ(locDrawn.size(), 2u);
  locExpectRect(locDrawn[1], 500, 100, 100, 100);
  EXPECT_EQ(locDrawn[1].myColor, 0xFFFFFFFFu);
  // Shown again, the third plate draws last.
  g->GetWidget(2)->SetStatus(KG_Widget::WIDGETSTATUS_ENABLED);
  locDrawn = locPrefabs();
  ASSERT_EQ(locDrawn.size(), 3u);
  locExpectRect(locDrawn[2], 0, 0, 50, 50);
}

namespace
{
  // A widget type with its own drawing: a rectangle where the base would
  // queue its prefab.
  class KG_RectWidget : public KG_Widget
  {
  public:
    using KG_Widget::KG_Widget;
    void Draw() override
    {
      const float locRect[4] = {GetX(), GetY(), GetX() + GetWidth(), GetY() + GetHeight()};
      // Opaque green, a colour no other widget in the test uses, so this entry cannot be mistaken
      // for another widget's.
      KG_GuiDrawer::GetInstance()->DrawRect(locRect, 0.0f, 0u, 0xFF00FF00u);
    }
  };

  // A widget type that keeps the base's drawing.
  class KG_QuietWidget : public KG_Widget
  {
  public:
    using KG_Widget::KG_Widget;
    // Differs from the base in hit testing alone, so it is a type of its own while Draw stays
    // inherited.
    bool HitTest(const KG_Device*) const override { return false; }
  };
}

// Mixes widgets that inherit the base's Draw with others that draw in their own way, since child
// order must hold across both in one queue.
TEST_F(KG_AnimationTest, APageDrawsEachWidgetByItsOwnTypeInChildOrder)
{
  const std::string locPath =
    kgtest::CompileGui(".", "mixed", kgtest::GuiVelm({{"T", "T", {{"x", 0, 0, 10, 10, ""}}, ""}}));
  ASSERT_TRUE(myManager->LoadScript(locPath.c_str(), false));
  KG_GuiDrawer* d = KG_GuiDrawer::GetInstance();
  ASSERT_NE(d, nullptr);
  const int locRed = d->GetPrefabIndex("Red");
  ASSERT_NE(locRed, -1);
  ASSERT_GT(d->GetFontCount(), 0);
  KG_Gui* g = KG_Gui::CreateForManager("M", myManager.get(), 6);
  // The callers place their widgets 200 design pixels apart in the order they are added, so the x
  // of a queue entry tells which child it came from.
  const auto locPlace = [&](KG_Widget* w, float x) {
    w->Init(x, 100, 200, 50, false, nullptr, nullptr, nullptr, false);
    g->AddWidget(w);
  };
  // A plate at half alpha: the byte 0x80 becomes truncate(64.0).
  KG_Widget* locPlate = new KG_Widget(g, 1);
  locPlace(locPlate, 0);
  locPlate->SetPrefab("Red");
  locPlate->SetColor(0x80FF0000u);
  // The widget's alpha scales the alpha byte of its colour: 0x80 is 128, and half of it is 64, or
  // 0x40.
  locPlate->SetAlpha(0.5f);
  locPlace(new KG_RectWidget(g, 2), 200);
  KG_Widget* locQuiet = new KG_QuietWidget(g, 3);
  locPlace(locQuiet, 400);
  locQuiet->SetPrefab("Red");
  KG_TextLabel* locLabel = new KG_TextLabel(g, 4);
  locPlace(locLabel, 600);
  locLabel->SetFont(0);
  locLabel->SetText(u"Ammo 120", 0xFFFFFFFFu);
  KG_Widget* locHidden = new KG_Widget(g, 5);
  locPlace(locHidden, 800);
  locHidden->SetPrefab("Red");
  // Remains a child but adds nothing to the queue, hence the step from 600 to 1000 in the expected
  // rows.
  locHidden->SetStatus(KG_Widget::WIDGETSTATUS_HIDDEN);
  KG_Widget* locLast = new KG_Widget(g, 6);
  locPlace(locLast, 1000);
  locLast->SetPrefab("Red");
  myManager->AddGui(g);
  ASSERT_TRUE(myManager->ActivateGui(g->GetId(), KG_NOTAGUI));

  // One row per visible widget in child order; y and width are the same for all and need no
  // column.
  struct Expected
  {
    int myType;
    float myX;  // design pixels
    uint32_t myColor;
  };
  const Expected locExpected[] = {
    {KG_CacheData::PREFAB, 0, 0x40FF0000u},
    {KG_CacheData::RECT, 200, 0xFF00FF00u},
    {KG_CacheData::PREFAB, 400, 0xFFFFFFFFu},
    {KG_CacheData::TEXT, 600, 0xFFFFFFFFu},
    {KG_CacheData::PREFAB, 1000, 0xFFFFFFFFu},
  };
  // Twice: the second frame draws from rows already wrapped.
  for (int locFrame = 0; locFrame < 2; ++locFrame)
  {
    SCOPED_TRACE(locFrame);
    d->DiscardQueued();
    myManager->Render();
    // A reference to the drawer's own queue and not a copy, so it has to be read before
    // DiscardQueued at the end of the pass.
    const KC_GrowingArray<KG_CacheData>& q = d->GetQueue();
    // Fatal on a mismatch, because the loop uses the queue's index for locExpected as well.
    ASSERT_EQ(q.Count(), int(std::size(locExpected)));
    for (int i = 0; i < q.Count(); ++i)
    {
      SCOPED_TRACE(i);
      const KG_CacheData& c = q[i];
      EXPECT_EQ(c.myType, locExpected[i].myType);
      EXPECT_NEAR(c.myRect[0], locExpected[i].myX / 1024.0f, 1e-6f);
      EXPECT_NEAR(c.myRect[1], 100.0f / 768.0f, 1e-6f);
      EXPECT_NEAR(c.myRect[2], (locExpected[i].myX + 200.0f) / 1024.0f, 1e-6f);
      EXPECT_EQ(c.myColor, locExpected[i].myColor);
      if (c.myType == KG_CacheData::PREFAB)
      {
        EXPECT_EQ(c.myPrefabId, locRed);
      }
      if (c.myType == KG_CacheData::TEXT)
      {
        // A text entry holds a start and a length in the drawer's buffer, so the string is built
        // from both and does not rely on a terminating zero.
        EXPECT_EQ(std::u16string(d->GetTextBuffer() + c.myTextStart, size_t(c.myTextLength)), u"Ammo 120");
      }
    }
    d->DiscardQueued();
  }
}
