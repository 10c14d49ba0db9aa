// The button, text label and check box on pages built from GUI documents by
// the real factory, driven by the scripted device frame by frame: what the
// script callback and the page's handler see, and what each widget queues on
// the drawer (faces, colours, text places) for the Part's formulas.
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_combobox.h"
#include "kg_progressbar.h"
#include "kg_slider.h"
#include "kg_textinput.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_video.h"

#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guitestsupport.h"
#include "kg_locstring.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_optionlist.h"
#include "ks2_sound.h"
#include "ks2_testsupport.h"
#include "ks2_utility.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <functional>
#include <vector>

namespace
{
  // Names the widget callback was given, in call order. It sits at namespace scope because the
  // callback is a plain function with no argument for the fixture; SetUp empties it, and a test
  // empties it again just before the steps whose calls it wants to count.
  std::vector<std::string> locCalls;
  // Keeps the name alone and drops the page and the id, so calls from different widgets on one
  // page cannot be told apart here. Tests that need the widget look at the handler's events, which
  // carry an id.
  void locRecordCall(const char* aName, KG_Gui*, int)
  {
    locCalls.push_back(aName);
  }

  // Design pixels lie on a 1024 x 768 grid, while the device, the widgets' places and the queued
  // rectangles use fractions of the screen. So X(100) is 100 / 1024 = 0.0977 and Y(100) is 100 /
  // 768 = 0.1302: the same number gives different fractions on the two axes.
  float X(float aDesign) { return aDesign / 1024.0f; }
  float Y(float aDesign) { return aDesign / 768.0f; }

  // Base for the widget tests. It builds a factory, then a manager from it, with a fixed clock and
  // a recording callback. A test then loads its page with Load, drives it with Frame, and reads
  // either the recorded calls and events or the commands that DrawAlone collects.
  class KG_WidgetsTest : public KG_TestBase
  {
  protected:
    void SetUp() override
    {
      KG_TestBase::SetUp();
      ASSERT_FALSE(myFont.empty()) << "DejaVu Sans Bold is not installed";
      ASSERT_TRUE(kgtest::WriteSkin(myFont));
      // Time and frame time both start at zero and change only when a test sets them, so the
      // results do not depend on how fast the machine runs.
      kgtest::SetClock(0.0, 0.0);
      myFactory = std::make_unique<KG_Factory>();
      myFactory->RegisterDefaultWidgetTypes();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      // The list outlives a single test, so it is emptied before the callback is installed;
      // otherwise names left by the test before would be counted here.
      locCalls.clear();
      KG_Widget::SetWidgetCallback(locRecordCall);
    }
    void TearDown() override
    {
      // The callback is set on the class and would outlast this fixture. It is taken off first, so
      // that nothing destroyed in the lines below is recorded.
      KG_Widget::SetWidgetCallback(nullptr);
      // Torn down against the order of building: the handlers were constructed with the manager's
      // pointer and the manager with the factory's, so each goes before the object it was given.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      KG_TestBase::TearDown();
    }
    // Writes the pages as a document, compiles it in the working directory and loads the result.
    // An empty path means that compiling failed; the && then skips the load, so the caller gets
    // false for either failure.
    bool Load(const std::string& aName, const std::vector<kgtest::Page>& somePages)
    {
      const std::string locPath = kgtest::CompileGui(".", aName, kgtest::GuiVelm(somePages));
      return !locPath.empty() && myManager->LoadScript(locPath.c_str(), false);
    }
    // The handler belongs to myHandlers and lives until TearDown. The returned pointer stays valid
    // when further handlers are added, since a growing vector moves the unique_ptrs and not the
    // handlers they own.
    KG_RecordingHandler* Handler(const char* aName)
    {
      myHandlers.push_back(std::make_unique<KG_RecordingHandler>(myManager.get(), aName));
      return myHandlers.back().get();
    }
    // Pages and widgets are found by the Adler-32 hash of their name, converted to int. The same
    // function therefore also gives ids to widgets a test creates itself, and compares the ids
    // seen in events.
    int Id(const char* aName) const { return int(KC_Adler32Hash(aName)); }
    KG_Gui* Gui(const char* aName) const { return myManager->GetGui(Id(aName)); }
    // The dynamic_cast yields null when the factory built another class than T, so a test's check
    // against nullptr covers the type as well as the presence. The page itself must exist, as the
    // result of Gui is used without a test.
    template <class T>
    T* Widget(const char* aGui, const char* aName) const
    {
      return dynamic_cast<T*>(Gui(aGui)->GetBaseWidget(aName, false));
    }
    // One frame at a design point: 'p' press, 'r' release, anything else
    // no button change.
    void Frame(float x, float y, char anAction)
    {
      if (anAction == 'p')
        myDevice.Press(0);
      else if (anAction == 'r')
        myDevice.Release(0);
      else
        myDevice.Still();
      // Takes design pixels and converts them here, unlike the Input helpers further down, which
      // take screen fractions. Button and position are both set before the one Update, so the
      // manager sees them as a single frame.
      myDevice.MoveTo(X(x), Y(y));
      myManager->Update(&myDevice);
    }
    KG_GuiDrawer* Drawer() const { return KG_GuiDrawer::GetInstance(); }
    // The commands a widget queues when drawn alone.
    std::vector<KG_CacheData> DrawAlone(KG_Widget* aWidget)
    {
      // Whatever was queued earlier is thrown away first, so the result holds this widget's
      // commands alone. They are copied out before the queue is emptied again. The text commands
      // hold just a start and a length in the drawer's text buffer, so read them with TextOf
      // before anything else is drawn.
      Drawer()->DiscardQueued();
      aWidget->Draw();
      std::vector<KG_CacheData> locOut;
      for (int i = 0; i < Drawer()->GetQueue().Count(); ++i)
        locOut.push_back(Drawer()->GetQueue()[i]);
      Drawer()->DiscardQueued();
      return locOut;
    }
    // Keeps the order of drawing, which the tests rely on when they take index 0 as the first line
    // or compare parts from left to right.
    static std::vector<KG_CacheData> OfType(const std::vector<KG_CacheData>& someCommands, int aType)
    {
      std::vector<KG_CacheData> locOut;
      for (const KG_CacheData& c : someCommands)
        if (c.myType == aType)
          locOut.push_back(c);
      return locOut;
    }
    std::u16string TextOf(const KG_CacheData& aCommand) const
    {
      // The command's start and length cut its text out of the drawer's shared buffer; no
      // terminator is looked for.
      return std::u16string(Drawer()->GetTextBuffer() + aCommand.myTextStart, size_t(aCommand.myTextLength));
    }
    int Prefab(const char* aName) const { return Drawer()->GetPrefabIndex(aName); }

    // Members are declared in the order they are built. Automatic destruction runs backwards,
    // which gives the same order as TearDown: handlers, manager, factory.
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<KG_RecordingHandler>> myHandlers;
    KG_ScriptedDevice myDevice;
  };

  // Lines placed into a button's description in the document. Each of the three faces has its own
  // prefab, so the prefab id drawn tells which face was chosen. No disabled face is named, and the
  // dimmed case of the drawing test depends on that.
  const char* const locButtonLook = "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"OK\"\n"
                                    "\t\t\t\t\tmyUpPrefab Red\n\t\t\t\t\tmyInsidePrefab Green\n"
                                    "\t\t\t\t\tmyDownPrefab Blue\n\t\t\t\t\tmyHAlign CENTER\n"
                                    "\t\t\t\t\tmyVAlign MIDDLE\n";
}

TEST_F(KG_WidgetsTest, AButtonReportsPressesAndReleasesOnlyWhereTheyBelong)
{
  ASSERT_TRUE(Load("buttons", {{"A", "A", {{"b", 100, 100, 200, 100, locButtonLook, "SYP_Button"}}}}));
  KG_RecordingHandler* h = Handler("A");
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  ASSERT_NE(Widget<KG_Button>("A", "b"), nullptr);

  // myCalls lists the button callbacks expected over the press and the release together, in order.
  // myChanges is the number of value changes the page's handler should see for the button in the
  // same two frames.
  struct Case
  {
    const char* myWhat;
    float myPressX, myReleaseX;
    std::vector<std::string> myCalls;
    int myChanges;
  };
  // The right edge (design 300) lies on the button; a quarter of a design
  // pixel beyond it does not.
  const float in = 200.0f, out = 600.0f, edge = 300.0f, beyond = 300.25f;
  const Case locCases[] = {
    {"press inside, release outside: pressed only", in, out, {"OnButtonPressed"}, 1},
    {"press and release inside", in, in, {"OnButtonPressed", "OnButtonReleased"}, 1},
    {"press outside, release inside: nothing", out, in, {}, 0},
    {"press and release on the right edge", edge, edge, {"OnButtonPressed", "OnButtonReleased"}, 1},
    {"press and release just beyond it: nothing", beyond, beyond, {}, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    // A frame away from the button without a button change ends any hover of the case before. The
    // clearing follows it, so calls caused by leaving the button are not counted for this case.
    Frame(out, 400, '-');
    locCalls.clear();
    h->myEvents.clear();
    Frame(c.myPressX, 150, 'p');
    Frame(c.myReleaseX, 150, 'r');
    // The recorder also receives other names, such as OnWidgetLostFocus, so just the names that
    // begin with OnButton are compared.
    std::vector<std::string> locButtonCalls;
    for (const std::string& s : locCalls)
      if (s.rfind("OnButton", 0) == 0)
        locButtonCalls.push_back(s);
    EXPECT_EQ(locButtonCalls, c.myCalls);
    // The press reaches the handler as a value change of the button.
    int locChanges = 0;
    for (const KG_RecordingHandler::Seen& s : h->myEvents)
      if ((s.myFlags & 0x20000) && s.myWidgetId == Id("b"))
        ++locChanges;
    // One change per click: the press reports it and the release adds none, so "press and release
    // inside" expects 1 and not 2. A check box differs, as its test shows.
    EXPECT_EQ(locChanges, c.myChanges);
  }
}

// Leaving is tested on a button and on a movie, which is handled through the same KG_Button
// pointer. Two things are kept apart: going back to the up face, which also happens without a
// hover, and the lost-focus call, which needs one.
TEST_F(KG_WidgetsTest, AButtonOrMovieTheCursorLeavesGoesBackUpAndOnlyAHoveredOneIsToldOnce)
{
  ASSERT_TRUE(Load("leave", {{"A", "A", {{"b", 100, 100, 200, 100, locButtonLook, "SYP_Button"}}}}));
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  auto* b = Widget<KG_Button>("A", "b");
  ASSERT_NE(b, nullptr);
  // A movie beside it, right of the button: design 400..500.
  auto* v = new KG_Video(Gui("A"), Id("v"));
  // Called through KG_Widget to reach the Init that takes a bare place and size. The id given
  // above is the hash of "v". After AddWidget the test no longer deletes the movie.
  static_cast<KG_Widget*>(v)->Init(400, 100, 100, 100, false, nullptr, nullptr, nullptr, false);
  Gui("A")->AddWidget(v);
  // Adds one for each matching name. The list is at namespace scope, so the lambda needs no
  // capture and sees the calls made after it was created.
  const auto locLost = [] {
    int n = 0;
    for (const std::string& s : locCalls)
      n += s == "OnWidgetLostFocus";
    return n;
  };

  // A case starts in one of two ways. With myHoverX above 0 the cursor really enters the widget
  // and myStateBefore is unused, hence the -1. With 0 the state is set by hand and the cursor
  // never touches the widget. myStatus is 0 for enabled, 1 for disabled and 2 for hidden.
  struct Case
  {
    const char* myWhat;
    KG_Button* myWidget;
    float myHoverX;  // where the cursor hovers first; 0: nowhere on it
    int myStateBefore, myStatus;
    int myStateAfter, myLost;
  };
  const Case locCases[] = {
    {"a hovered button left: told once, up", b, 200, -1, 0, KG_Button::STATE_UP, 1},
    {"a pressed-looking button never hovered: up, not told", b, 0, KG_Button::STATE_DOWN, 0, KG_Button::STATE_UP, 0},
    {"an inside-looking disabled button: up, not told", b, 0, KG_Button::STATE_INSIDE, 1, KG_Button::STATE_UP, 0},
    {"a hidden button keeps its state", b, 0, KG_Button::STATE_DOWN, 2, KG_Button::STATE_DOWN, 0},
    {"a hovered movie left: told once, up", v, 450, -1, 0, KG_Button::STATE_UP, 1},
    {"a movie never hovered: up, not told", v, 0, KG_Button::STATE_DOWN, 0, KG_Button::STATE_UP, 0},
    {"a hidden movie keeps its state", v, 0, KG_Button::STATE_INSIDE, 2, KG_Button::STATE_INSIDE, 0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    // Both widgets are enabled before the frame away from them, so that a hover or a state left by
    // the last case is cleared there. A hidden widget keeps its state, so hiding must come after
    // this frame.
    b->SetStatus(0);
    v->SetStatus(0);
    Frame(700, 600, '-');
    c.myWidget->SetStatus(c.myStatus);
    if (c.myHoverX > 0.0f)
    {
      Frame(c.myHoverX, 150, '-');
      ASSERT_TRUE(c.myWidget->IsHovered());
    }
    else
      c.myWidget->SetState(c.myStateBefore);
    locCalls.clear();
    // Two frames away from both: the second changes nothing more.
    Frame(700, 600, '-');
    // The repeat is what checks "told once": a call made on each frame outside would count 2 here.
    Frame(700, 600, '-');
    EXPECT_EQ(c.myWidget->GetState(), c.myStateAfter);
    EXPECT_FALSE(c.myWidget->IsHovered());
    EXPECT_EQ(locLost(), c.myLost);
  }
}

TEST_F(KG_WidgetsTest, AButtonClosesItsPageThenOpensItsTarget)
{
  // "go" names page B and closes its own page; "stay" has an explicitly empty target, which must
  // read as no page rather than as a page with an empty name. B holds one plate, placed away from
  // the clicks.
  ASSERT_TRUE(Load("switch", {{"A", "A",
                               {{"go", 100, 100, 100, 100,
                                 "\t\t\t\t\tmyTargetGui B\n\t\t\t\t\tmyCloseGuiOnClickFlag TRUE\n", "SYP_Button"},
                                {"stay", 300, 100, 100, 100, "\t\t\t\t\tmyTargetGui \"\"\n", "SYP_Button"}}},
                              {"B", "B", {{"plate", 0, 600, 10, 10, ""}}}}));
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  auto* stay = Widget<KG_Button>("A", "stay");
  ASSERT_NE(stay, nullptr);
  EXPECT_EQ(stay->GetTargetGuiId(), KG_NOTAGUI) << "an empty target is no page";
  // A click on the button without target changes no page.
  Frame(350, 150, 'p');
  Frame(350, 150, 'r');
  EXPECT_TRUE(myManager->IsGuiActive(Id("A")));
  EXPECT_FALSE(myManager->IsGuiActive(Id("B")));
  // The press alone must switch the pages. No release is sent before the two checks, so a button
  // that waited for the release would fail them.
  Frame(150, 150, 'p');
  EXPECT_FALSE(myManager->IsGuiActive(Id("A")));
  EXPECT_TRUE(myManager->IsGuiActive(Id("B")));
}

TEST_F(KG_WidgetsTest, AButtonDrawsTheFaceAndTintOfItsState)
{
  ASSERT_TRUE(Load("look", {{"A", "A", {{"b", 100, 100, 200, 100, locButtonLook, "SYP_Button"}}}}));
  auto* b = Widget<KG_Button>("A", "b");
  ASSERT_NE(b, nullptr);
  // myState uses the numbers behind the faces: 0 up, 1 down, 2 inside. myColor is the tint on the
  // face, white when nothing changes it. With the tint flag each face has its own grey: 0xAA up,
  // 0x70 down, 0x99 inside.
  struct Case
  {
    const char* myWhat;
    int myStatus, myState;
    bool myTint, mySelected;
    const char* myPrefab;
    uint32_t myColor;
    uint32_t myTextAlpha;
  };
  const Case locCases[] = {
    {"up", 0, 0, false, false, "Red", 0xFFFFFFFFu, 0xFF},
    {"inside", 0, 2, false, false, "Green", 0xFFFFFFFFu, 0xFF},
    {"down", 0, 1, false, false, "Blue", 0xFFFFFFFFu, 0xFF},
    {"up, tinted", 0, 0, true, false, "Red", 0xFFAAAAAAu, 0xFF},
    {"down, tinted", 0, 1, true, false, "Blue", 0xFF707070u, 0xFF},
    {"inside, tinted", 0, 2, true, false, "Green", 0xFF999999u, 0xFF},
    {"selected shows the down face", 0, 2, false, true, "Blue", 0xFFFFFFFFu, 0xFF},
    {"disabled without a disabled face: the up face, dimmed", 1, 2, false, false, "Red", 0xFF7F7F7Fu, 0xA0},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    // Enabled first, so a case does not begin in the disabled status of another, and the case's
    // own status comes last. In the disabled case the state is still 2, inside, yet the up face is
    // expected: without a face of its own a disabled button falls back to up.
    b->SetStatus(0);
    b->SetState(c.myState);
    b->SetStateTintFlag(c.myTint);
    b->SetSelected(c.mySelected);
    b->SetStatus(c.myStatus);
    const std::vector<KG_CacheData> locAll = DrawAlone(b);
    const std::vector<KG_CacheData> locPrefabs = OfType(locAll, KG_CacheData::PREFAB);
    ASSERT_EQ(locPrefabs.size(), 1u);
    EXPECT_EQ(locPrefabs[0].myPrefabId, Prefab(c.myPrefab));
    EXPECT_EQ(locPrefabs[0].myColor, c.myColor);
    const std::vector<KG_CacheData> locTexts = OfType(locAll, KG_CacheData::TEXT);
    ASSERT_EQ(locTexts.size(), 1u);
    EXPECT_EQ(TextOf(locTexts[0]), u"OK");
    EXPECT_EQ(locTexts[0].myColor >> 24, c.myTextAlpha);
  }
  b->SetStatus(2);
  EXPECT_TRUE(DrawAlone(b).empty()) << "hidden draws nothing";
}

TEST_F(KG_WidgetsTest, ButtonTextIsPlacedByItsAlignment)
{
  ASSERT_TRUE(Load("text", {{"A", "A",
                             {{"centre", 100, 100, 200, 100, locButtonLook, "SYP_Button"},
                              {"plain", 100, 300, 200, 60, "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"Hi\"\n",
                               "SYP_Button"},
                              {"right", 100, 400, 200, 60,
                               "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"Hi\"\n\t\t\t\t\tmyHAlign right\n"
                               "\t\t\t\t\tmyVAlign Bottom\n\t\t\t\t\tmyTextOffset 20\n\t\t\t\t\tmyTextOffsetY 6\n",
                               "SYP_Button"},
                              {"none", 100, 500, 200, 60, "", "SYP_Button"}}}}));
  const float f = Drawer()->GetFontHeight(0);
  ASSERT_GT(f, 0.0f);
  // Five real screen pixels as a fraction of the height. This equals Y(5) just when the screen is
  // 768 pixels high, so it is kept apart from the design offsets in the formulas.
  const float px5 = 5.0f / float(KG_GuiDrawer::GetScreenHeight());
  const float wOk = Drawer()->GetTextWidth(0, u"OK", 2);
  const float wHi = Drawer()->GetTextWidth(0, u"Hi", 2);
  // The expected top left corner of the text. "plain" has no alignment and starts 4 + 10 design
  // pixels into the button, at 114. "right" ends 4 + 20 before the right edge at 300, so at 276,
  // and its bottom lies 6 design and 5 screen pixels above the button's bottom at 460.
  struct Case
  {
    const char* myName;
    float myX, myY;
  };
  // The right offset of 20 design pixels stays 20 on a 4:3 screen.
  const Case locCases[] = {
    {"centre", X(100) + (X(200) - wOk) * 0.5f, Y(100) + (Y(100) - f) * 0.5f},
    {"plain", X(100) + X(4) + X(10), Y(300) + px5},
    {"right", X(100) - X(4) + (X(200) - wHi) - X(20), Y(400) + (Y(60) - f) - px5 - Y(6)},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myName);
    const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(Widget<KG_Button>("A", c.myName)), KG_CacheData::TEXT);
    ASSERT_EQ(locTexts.size(), 1u);
    EXPECT_NEAR(locTexts[0].myRect[0], c.myX, 1e-5f);
    EXPECT_NEAR(locTexts[0].myRect[1], c.myY, 1e-5f);
  }
  // A button without font and text queues no text command at all, not one with an empty text.
  EXPECT_TRUE(OfType(DrawAlone(Widget<KG_Button>("A", "none")), KG_CacheData::TEXT).empty());
  // Width fitted to the text: the widest row and 12 screen pixels each side.
  auto* plain = Widget<KG_Button>("A", "plain");
  // Two rows allow the indexes 0 and 1, so the text for row 2 is refused. The fitted width must
  // come from row 1, the longer one, and not from the first row.
  plain->SetRowCount(2);
  EXPECT_TRUE(plain->SetRowText(1, u"OK OK"));
  EXPECT_FALSE(plain->SetRowText(2, u"no"));
  plain->FitWidthToText();
  EXPECT_NEAR(plain->GetWidth(), Drawer()->GetTextWidth(0, u"OK OK", 5) + 24.0f / float(KG_GuiDrawer::GetScreenWidth()),
              1e-6f);
}

TEST_F(KG_WidgetsTest, ButtonBitmapsFallBackToTheUpBitmap)
{
  // 16 texels of one colour fill the 4 x 4 image. The up and down images are separate files, so
  // each that loads gets a bitmap index of its own.
  ASSERT_TRUE(KR_WriteTga("ui/up.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFF00FF00u)));
  ASSERT_TRUE(KR_WriteTga("ui/down.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFF0000FFu)));
  ASSERT_TRUE(Load("bitmaps", {{"A", "A", {{"b", 100, 100, 200, 100, locButtonLook, "SYP_Button"}}}}));
  auto* b = Widget<KG_Button>("A", "b");
  ASSERT_TRUE(b->SetBitmaps("ui/up.tga", "", "", ""));
  // Slot 0 is the up bitmap. The three empty names take its index, so the slots share one bitmap.
  const int up = b->GetBitmapIndex(0);
  ASSERT_NE(up, -1);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(b->GetBitmapIndex(i), up) << i;
  // A bitmap replaces the face unless framed.
  EXPECT_TRUE(OfType(DrawAlone(b), KG_CacheData::PREFAB).empty());
  ASSERT_EQ(OfType(DrawAlone(b), KG_CacheData::BITMAP).size(), 1u);

  KR_TestLogCapture locLog;
  // The order of the arguments is not that of the slots. The third argument is the down bitmap and
  // lands in slot 1, the second lands in slot 2. A name that is empty falls back to the up bitmap,
  // but a name that cannot be loaded leaves -1. The call then returns false, though the other
  // slots are still filled.
  EXPECT_FALSE(b->SetBitmaps("ui/up.tga", "", "ui/missing.tga", "ui/down.tga"));
  EXPECT_EQ(locLog.CountDebug("Failed to get down bitmap for id 'ui/missing.tga'"), 1);
  EXPECT_EQ(b->GetBitmapIndex(1), -1);
  EXPECT_EQ(b->GetBitmapIndex(2), up);
  EXPECT_NE(b->GetBitmapIndex(3), -1);
  EXPECT_NE(b->GetBitmapIndex(3), up);
  b->ClearBitmap();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(b->GetBitmapIndex(i), -1) << i;
}

// A long row takes several lines and pushes the next row down, but the vertical centring counts
// rows. The test also watches the wrap counter, which tells whether a draw reused the lines it
// had.
TEST_F(KG_WidgetsTest, ALabelWrapsItsRowsAndPlacesThemByRows)
{
  ASSERT_TRUE(Load("label", {{"A", "A",
                              {{"lab", 100, 200, 120, 300, "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyVAlign CENTER\n",
                                "SYP_TextLabel"}}}}));
  auto* lab = Widget<KG_TextLabel>("A", "lab");
  ASSERT_NE(lab, nullptr);
  const KC_LocChar* locLong = u"alpha beta gamma delta epsilon zeta";
  lab->SetNumRows(2);
  lab->SetRowText(0, locLong, 0xFFFF0000u);
  lab->SetRowText(1, u"End", 0xFF00FF00u);
  KG_TextLines locLines;
  // The expected lines come from wrapping the same text with the font at the label's width. The
  // test therefore holds for whatever widths the installed font has, as long as the row breaks at
  // least once.
  ASSERT_TRUE(Drawer()->GetFont(0)->WrapText(locLong, X(120), locLines, 0));
  const int k = locLines.Count();
  ASSERT_GE(k, 2) << "the long row must wrap";
  const float f = Drawer()->GetFontHeight(0);
  // Centred by rows (2), not by wrapped lines.
  const float top = Y(200) + (Y(300) - 2.0f * f) * 0.5f;
  const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(lab), KG_CacheData::TEXT);
  // One command per wrapped line of the long row, plus one for "End". With a row broken into 3
  // lines that is 4 commands, and "End" sits 3 font heights below the top.
  ASSERT_EQ(int(locTexts.size()), k + 1);
  for (int i = 0; i < k; ++i)
  {
    EXPECT_NEAR(locTexts[size_t(i)].myRect[1], top + f * float(i), 1e-5f) << i;
    EXPECT_EQ(locTexts[size_t(i)].myColor, 0xFFFF0000u);
    EXPECT_NEAR(locTexts[size_t(i)].myRect[0], X(100), 1e-6f) << "left aligned";
  }
  EXPECT_EQ(TextOf(locTexts.back()), u"End");
  EXPECT_NEAR(locTexts.back().myRect[1], top + f * float(k), 1e-5f) << "below the last wrapped line";
  float locHeight = 0.0f;
  // Counts wrapped lines and not rows, and writes the height of all of them through the pointer.
  EXPECT_EQ(lab->GetNumLines(&locHeight), k + 1);
  EXPECT_NEAR(locHeight, f * float(k + 1), 1e-6f);

  // Unchanged text, font and width do not wrap again; a new width does.
  const int locWraps = lab->GetWrapCount();
  DrawAlone(lab);
  EXPECT_EQ(lab->GetWrapCount(), locWraps);
  // At 1000 design pixels both rows fit on one line each. The width belongs to what the kept lines
  // were made for, so both rows are wrapped again, which adds 2 to the counter.
  lab->SetWidth(X(1000));
  const std::vector<KG_CacheData> locWide = OfType(DrawAlone(lab), KG_CacheData::TEXT);
  EXPECT_EQ(lab->GetWrapCount(), locWraps + 2);
  EXPECT_EQ(locWide.size(), 2u);

  // Disabled rows keep their RGB at alpha 0xa0.
  lab->SetStatus(1);
  EXPECT_EQ(OfType(DrawAlone(lab), KG_CacheData::TEXT)[0].myColor, 0xA0FF0000u);
}

// Each case changes one thing on a freshly reset label, so the cases do not build on each other.
// For every one the place, the rectangle, the clip and the colour of the lines are compared.
TEST_F(KG_WidgetsTest, ALabelPlacesItsLinesByItsAlignmentClippedToItself)
{
  ASSERT_TRUE(Load("placed", {{"A", "A", {{"lab", 100, 200, 300, 60, "\t\t\t\t\tmyFont Body\n", "SYP_TextLabel"}}}}));
  auto* lab = Widget<KG_TextLabel>("A", "lab");
  ASSERT_NE(lab, nullptr);
  const float f = Drawer()->GetFontHeight(0);
  const float w = Drawer()->GetTextWidth(0, u"Ammo 120", 8);
  ASSERT_GT(f, 0.0f);
  ASSERT_GT(w, 0.0f);
  // The narrowest label below is 200 design pixels wide. If the text did not fit, it would wrap
  // and the number of commands would no longer be one.
  ASSERT_LT(w, X(200)) << "one line at every width below";
  // myRect is position and size, not two corners: {10, 20, 300, 60} reaches to 310 and 80. Empty
  // myX and myY mean that nothing is to be drawn, and then myColor is not looked at.
  struct Case
  {
    const char* myWhat;
    std::function<void()> myChange;
    // The label's rectangle after the change, in design pixels.
    float myRect[4];
    // Where the lines start, in screen fractions.
    std::vector<float> myX;
    std::vector<float> myY;
    uint32_t myColor;
  };
  const float locLeft = X(100), locTop = Y(200);
  const Case locCases[] = {
      {"one line at the top left", [] {}, {100, 200, 300, 60}, {locLeft}, {locTop}, 0xFFFF0000u},
      {"disabled: alpha 0xa0", [&] { lab->SetStatus(1); }, {100, 200, 300, 60}, {locLeft}, {locTop}, 0xA0FF0000u},
      {"hidden", [&] { lab->SetStatus(2); }, {100, 200, 300, 60}, {}, {}, 0},
      {"half transparent", [&] { lab->SetAlpha(0.5f); }, {100, 200, 300, 60}, {locLeft}, {locTop}, 0x7FFF0000u},
      {"moved", [&] { lab->SetPositionDesign(10, 20); }, {10, 20, 300, 60}, {X(10)}, {Y(20)}, 0xFFFF0000u},
      {"narrower", [&] { lab->SetSizeDesign(200, 40); }, {100, 200, 200, 40}, {locLeft}, {locTop}, 0xFFFF0000u},
      {"an empty text", [&] { lab->SetText(u"", 0xFFFF0000u); }, {100, 200, 300, 60}, {}, {}, 0},
      {"centred", [&] { lab->SetHAlign(2); }, {100, 200, 300, 60}, {locLeft + X(300) * 0.5f - w * 0.5f}, {locTop},
       0xFFFF0000u},
      {"right", [&] { lab->SetHAlign(3); }, {100, 200, 300, 60}, {X(400) - w}, {locTop}, 0xFFFF0000u},
      {"bottom", [&] { lab->SetVAlign(2); }, {100, 200, 300, 60}, {locLeft}, {locTop + Y(60) - f}, 0xFFFF0000u},
      {"middle", [&] { lab->SetVAlign(1); }, {100, 200, 300, 60}, {locLeft}, {locTop + (Y(60) - f) * 0.5f},
       0xFFFF0000u},
      {"a second row",
       [&] {
         lab->SetNumRows(2);
         lab->SetRowText(0, u"Ammo 120", 0xFFFF0000u);
         lab->SetRowText(1, u"Lives 3", 0xFFFF0000u);
       },
       {100, 200, 300, 60},
       {locLeft, locLeft},
       {locTop, locTop + f},
       0xFFFF0000u},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    // Undoes whatever the case before changed, the second row included: the row count returns to 1
    // before the text is set. A new case that touches another property needs a reset for it here.
    lab->SetStatus(0);
    lab->SetAlpha(1.0f);
    lab->SetPositionDesign(100, 200);
    lab->SetSizeDesign(300, 60);
    // Horizontal alignment counts from 1 (left, centre, right), vertical alignment from 0 (top,
    // middle, bottom).
    lab->SetHAlign(1);
    lab->SetVAlign(0);
    lab->SetNumRows(1);
    lab->SetText(u"Ammo 120", 0xFFFF0000u);
    c.myChange();
    // Turns position and size into two corners in screen fractions. {100, 200, 300, 60} becomes
    // X(100), Y(200), X(400), Y(260).
    const float locRect[4] = {X(c.myRect[0]), Y(c.myRect[1]), X(c.myRect[0] + c.myRect[2]),
                              Y(c.myRect[1] + c.myRect[3])};
    // Drawn twice: the second time from rows already wrapped.
    for (int locPass = 0; locPass < 2; ++locPass)
    {
      const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(lab), KG_CacheData::TEXT);
      ASSERT_EQ(locTexts.size(), c.myX.size()) << "pass " << locPass;
      for (size_t i = 0; i < locTexts.size(); ++i)
      {
        const KG_CacheData& t = locTexts[i];
        EXPECT_EQ(TextOf(t), i == 0 ? u"Ammo 120" : u"Lives 3");
        EXPECT_NEAR(t.myRect[0], c.myX[i], 1e-6f) << i;
        EXPECT_NEAR(t.myRect[1], c.myY[i], 1e-6f) << i;
        // The left and top of a command follow the text, but its right and bottom are those of the
        // label, whatever the alignment. The clip is the whole label, so a text too long or too
        // low is cut at the label's edges.
        EXPECT_NEAR(t.myRect[2], locRect[2], 1e-6f) << i;
        EXPECT_NEAR(t.myRect[3], locRect[3], 1e-6f) << i;
        for (int k = 0; k < 4; ++k)
          EXPECT_NEAR(t.myClip[k], locRect[k], 1e-6f) << "clip " << k;
        EXPECT_EQ(t.myColor, c.myColor) << i;
      }
    }
  }
}

TEST_F(KG_WidgetsTest, ALabelKeepsColoursAndScrollsRows)
{
  ASSERT_TRUE(Load("log", {{"A", "A",
                            {{"lab", 0, 0, 400, 100, "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"first\"\n",
                              "SYP_TextLabel"}}}}));
  auto* lab = Widget<KG_TextLabel>("A", "lab");
  ASSERT_NE(lab, nullptr);
  EXPECT_EQ(std::u16string(lab->GetText()), u"first");
  // A text from the document comes with colour 0.
  EXPECT_EQ(lab->GetTextColor(), 0u);
  lab->SetText(u"red", 0xFFFF0000u);
  // Without a colour argument the text changes and the colour set before it stays.
  lab->SetText(u"still red");
  EXPECT_EQ(lab->GetTextColor(), 0xFFFF0000u);
  // Changing the number of rows also drops the colour: red was set above, and 0 is read after this
  // call.
  lab->SetNumRows(3);
  EXPECT_EQ(lab->GetTextColor(), 0u);
  for (int i = 0; i < 3; ++i)
    lab->SetRowText(i, i == 0 ? u"1" : (i == 1 ? u"2" : u"3"), uint32_t(i + 1));
  // The first row falls out, the others move up with their colours, and the new row takes the last
  // place. From 1, 2, 3 it becomes 2, 3, 4 with the colours 2, 3, 9; the number of rows stays 3.
  lab->PushRow(u"4", 9u);
  const std::u16string locWant[3] = {u"2", u"3", u"4"};
  const uint32_t locColours[3] = {2u, 3u, 9u};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(std::u16string(lab->GetRowText(i)), locWant[i]) << i;
    EXPECT_EQ(lab->GetRowColor(i), locColours[i]) << i;
  }
  // Sets the colour of all rows at once, over the ones they were given singly.
  lab->SetTextColor(0xFF123456u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(lab->GetRowColor(i), 0xFF123456u) << i;
  EXPECT_FALSE(lab->SetRowText(3, u"x", 0));
}

// The label keeps its wrapped lines between draws. This test looks for the two ways that can go
// wrong: a change that still draws the old text, and wrapping again although nothing changed.
TEST_F(KG_WidgetsTest, ALabelDrawsEachNewTextOnceItsRowsWereDrawn)
{
  ASSERT_TRUE(Load("relabel", {{"A", "A",
                                {{"lab", 0, 40, 400, 100, "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"first\"\n",
                                  "SYP_TextLabel"}}}}));
  auto* lab = Widget<KG_TextLabel>("A", "lab");
  ASSERT_NE(lab, nullptr);
  // Draws the label and returns the texts queued, one entry a line, read from the buffer before
  // the next draw.
  const auto locDrawn = [&]() {
    std::vector<std::u16string> locTexts;
    for (const KG_CacheData& c : OfType(DrawAlone(lab), KG_CacheData::TEXT))
      locTexts.push_back(TextOf(c));
    return locTexts;
  };
  using Texts = std::vector<std::u16string>;
  ASSERT_EQ(locDrawn(), Texts{u"first"});
  // One line at the top sits exactly at the label's top.
  EXPECT_EQ(OfType(DrawAlone(lab), KG_CacheData::TEXT)[0].myRect[1], Y(40));

  // Each change lands between two draws of rows already wrapped.
  struct Case
  {
    const char* myWhat;
    std::function<void()> myChange;
    Texts myWant;
  };
  // The cases run on one label without a reset, so their order matters: "a pushed row" expects
  // "two" from the case before it. "first" and "fresh" have the same length on purpose of the
  // check, since comparing lengths alone would take them for the same text.
  const Case locCases[] = {
      {"a new text of the same length", [&] { lab->SetText(u"fresh"); }, {u"fresh"}},
      {"a row's text", [&] { lab->SetRowText(0, u"other", 0xFF00FF00u); }, {u"other"}},
      {"an empty row", [&] { lab->SetRowText(0, u"", 0xFF00FF00u); }, {}},
      {"a text after the empty one", [&] { lab->SetRowText(0, u"back", 0xFF00FF00u); }, {u"back"}},
      {"a longer text", [&] { lab->SetRowText(0, u"back and forth", 0xFF00FF00u); }, {u"back and forth"}},
      {"a shorter text", [&] { lab->SetText(u"b"); }, {u"b"}},
      {"rows of their own",
       [&] {
         lab->SetNumRows(2);
         lab->SetRowText(0, u"one", 1u);
         lab->SetRowText(1, u"two", 2u);
       },
       {u"one", u"two"}},
      {"a pushed row", [&] { lab->PushRow(u"three", 3u); }, {u"two", u"three"}},
  };
  for (const Case& c : locCases)
  {
    c.myChange();
    EXPECT_EQ(locDrawn(), c.myWant) << c.myWhat;
    // Here nothing has changed since the last draw, so the lines come from what the label kept and
    // must match the first draw.
    EXPECT_EQ(locDrawn(), c.myWant) << c.myWhat << ", drawn again";
  }

  // The same text given again draws the same and is not wrapped again.
  const int locWraps = lab->GetWrapCount();
  // Setting a row to the text and colour it already has must not discard its lines; the unchanged
  // counter shows that the draw reused them.
  lab->SetRowText(1, u"three", 3u);
  EXPECT_EQ(locDrawn(), (Texts{u"two", u"three"}));
  EXPECT_EQ(lab->GetWrapCount(), locWraps);

  // A page giving its one row the same text and colour every frame: drawn
  // the same, wrapped once; a new colour of that text is drawn.
  lab->SetText(u"ammo", 0xFF00FF00u);
  EXPECT_EQ(locDrawn(), Texts{u"ammo"});
  const int locOnce = lab->GetWrapCount();
  const KC_Str<KC_LocChar> locSame(u"ammo");
  for (int locFrame = 0; locFrame < 3; ++locFrame)
  {
    lab->SetText(locSame.GetString(), 0xFF00FF00u);
    EXPECT_EQ(locDrawn(), Texts{u"ammo"}) << locFrame;
  }
  EXPECT_EQ(lab->GetWrapCount(), locOnce);
  // The text stays and just the colour differs. A label that skipped the call because the text is
  // equal would go on drawing green.
  lab->SetText(u"ammo", 0xFFFF0000u);
  const std::vector<KG_CacheData> locRed = OfType(DrawAlone(lab), KG_CacheData::TEXT);
  ASSERT_EQ(locRed.size(), 1u);
  EXPECT_EQ(locRed[0].myColor, 0xFFFF0000u);
  lab->SetText(u"ammo!", 0xFFFF0000u);
  EXPECT_EQ(locDrawn(), Texts{u"ammo!"});
}

// Follows a label of four rows through a chain of changes and compares it with a second account
// kept by the test: locRows holds the texts and colours, and Expect works out the lines from them.
TEST_F(KG_WidgetsTest, ALabelOfManyRowsDrawsEachChangeMadeBetweenItsDraws)
{
  ASSERT_TRUE(Load("rows", {{"A", "A", {{"lab", 100, 200, 300, 400, "\t\t\t\t\tmyFont Body\n", "SYP_TextLabel"}}}}));
  auto* lab = Widget<KG_TextLabel>("A", "lab");
  ASSERT_NE(lab, nullptr);
  const std::u16string locLong = u"alpha beta gamma delta epsilon zeta eta theta iota";
  const float f = Drawer()->GetFontHeight(0);
  ASSERT_GT(f, 0.0f);
  // What the rows should draw: each non-empty wrapped line at the top
  // left, one font height below the line before, in its row's colour (an
  // empty row takes no place).
  struct Want
  {
    std::u16string myText;
    float myY;
    uint32_t myColor;
  };
  // Works out the lines from the rows. g counts lines over all rows, so a row that wraps into 3
  // puts the next one 3 font heights lower, and an empty row adds nothing. anAlphaOr of 0 keeps
  // the row's colour; otherwise it replaces the alpha: 0xFF110000 with 0xA0000000 gives
  // 0xA0110000.
  const auto Expect = [&](const std::vector<std::pair<std::u16string, uint32_t>>& someRows, float aWidth,
                          uint32_t anAlphaOr) {
    std::vector<Want> locOut;
    int g = 0;
    for (const auto& r : someRows)
    {
      if (r.first.empty())
        continue;
      KG_TextLines locLines;
      EXPECT_TRUE(Drawer()->GetFont(0)->WrapText(r.first.c_str(), aWidth, locLines, 0));
      for (int l = 0; l < locLines.Count(); ++l)
      {
        const uint32_t c = anAlphaOr ? ((r.second & 0x00FFFFFFu) | anAlphaOr) : r.second;
        locOut.push_back({locLines[l].GetString(), Y(200) + (g == 0 ? 0.0f : f * float(g)), c});
        ++g;
      }
    }
    return locOut;
  };
  lab->SetNumRows(4);
  // The test's copy of the rows. Each change below must be made to the label and to this list
  // alike, or the comparison fails for no reason in the label.
  std::vector<std::pair<std::u16string, uint32_t>> locRows = {
      {u"one", 0xFF110000u}, {u"", 0xFF220000u}, {locLong, 0xFF330000u}, {u"four", 0xFF440000u}};
  for (int i = 0; i < 4; ++i)
    lab->SetRowText(i, locRows[size_t(i)].first.c_str(), locRows[size_t(i)].second);
  ASSERT_GE(Expect(locRows, X(300), 0).size(), 4u) << "the long row must wrap";

  // myWidth and myAlphaOr describe the label after the change. They are handed to Expect, which
  // does not ask the label, so they must follow the widths and the status set by the cases.
  struct Case
  {
    const char* myWhat;
    std::function<void()> myChange;
    float myWidth;
    uint32_t myAlphaOr;
  };
  // The changes add up from case to case: the width of 120 set by "narrower" still holds for the
  // pushed row and for the disabled label after it.
  const Case locCases[] = {
      {"as set", [] {}, X(300), 0},
      {"one row's colour", [&] { lab->SetRowColor(3, 0xFF0000FFu); locRows[3].second = 0xFF0000FFu; }, X(300), 0},
      {"every row's colour",
       [&] {
         lab->SetTextColor(0xFF00FF00u);
         for (auto& r : locRows)
           r.second = 0xFF00FF00u;
       },
       X(300), 0},
      {"the empty row's text", [&] { lab->SetRowText(1, u"two", 0xFF00FF00u); locRows[1].first = u"two"; }, X(300), 0},
      {"counted narrower, then drawn at the old width",
       [&] {
         // GetNumLines wraps the rows at 120, so the lines kept afterwards belong to that width.
         // Once the width is 300 again the draw must notice this and not show the narrow lines.
         lab->SetWidth(X(120));
         lab->GetNumLines();
         lab->SetWidth(X(300));
       },
       X(300), 0},
      {"narrower", [&] { lab->SetWidth(X(120)); }, X(120), 0},
      {"a pushed row",
       [&] {
         // The label drops its first row and appends "five"; the erase and push_back do the same
         // to the test's copy.
         lab->PushRow(u"five", 0xFF0000FFu);
         locRows.erase(locRows.begin());
         locRows.push_back({u"five", 0xFF0000FFu});
       },
       X(120), 0},
      {"disabled", [&] { lab->SetStatus(1); }, X(120), 0xA0000000u},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    c.myChange();
    const std::vector<Want> locWant = Expect(locRows, c.myWidth, c.myAlphaOr);
    for (int locPass = 0; locPass < 2; ++locPass)
    {
      const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(lab), KG_CacheData::TEXT);
      ASSERT_EQ(locTexts.size(), locWant.size()) << "pass " << locPass;
      for (size_t i = 0; i < locTexts.size(); ++i)
      {
        EXPECT_EQ(TextOf(locTexts[i]), locWant[i].myText) << i;
        EXPECT_NEAR(locTexts[i].myRect[0], X(100), 1e-6f) << i;
        EXPECT_NEAR(locTexts[i].myRect[1], locWant[i].myY, 1e-5f) << i;
        EXPECT_EQ(locTexts[i].myColor, locWant[i].myColor) << i;
      }
    }
  }

  // Centred: each line by its own width.
  lab->SetStatus(0);
  lab->SetHAlign(2);
  // The label is still 120 design pixels wide from the cases above, so the expected lines are
  // wrapped at that width.
  const std::vector<Want> locWant = Expect(locRows, X(120), 0);
  const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(lab), KG_CacheData::TEXT);
  ASSERT_EQ(locTexts.size(), locWant.size());
  for (size_t i = 0; i < locTexts.size(); ++i)
  {
    // Each line is centred on the middle of the label by its own width, so a row's wrapped lines
    // start at different places.
    const float w = Drawer()->GetTextWidth(0, locWant[i].myText.c_str(), int(locWant[i].myText.size()));
    EXPECT_NEAR(locTexts[i].myRect[0], X(100) + X(120) * 0.5f - w * 0.5f, 1e-6f) << i;
  }
}

// The value flips on the release, and just when the press was on the box too. During the hold the
// box already shows the coming face while IsChecked still gives the old value.
TEST_F(KG_WidgetsTest, ACheckBoxFlipsOnceAPressAndReleaseOnIt)
{
  ASSERT_TRUE(Load("boxes", {{"A", "A",
                              {{"box", 600, 400, 50, 50,
                                "\t\t\t\t\tmyCheckedPrefab Green\n\t\t\t\t\tmyUncheckedPrefab Red\n"
                                "\t\t\t\t\tmyFont Body\n\t\t\t\t\tmyText \"on\"\n",
                                "SYP_CheckBox"}}}}));
  KG_RecordingHandler* h = Handler("A");
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  auto* box = Widget<KG_CheckBox>("A", "box");
  ASSERT_NE(box, nullptr);
  // Gives the prefab of the face drawn, or -2 when none was queued, which keeps "nothing drawn"
  // apart from the indexes compared below.
  auto Face = [&]() {
    const std::vector<KG_CacheData> p = OfType(DrawAlone(box), KG_CacheData::PREFAB);
    return p.empty() ? -2 : p[0].myPrefabId;
  };
  // Counts all value changes of the box recorded since the events were last cleared, not just
  // those of the last frame.
  auto Changes = [&]() {
    int n = 0;
    for (const KG_RecordingHandler::Seen& s : h->myEvents)
      if ((s.myFlags & 0x20000) && s.myWidgetId == Id("box"))
        ++n;
    return n;
  };
  EXPECT_EQ(Face(), Prefab("Red"));
  Frame(620, 420, 'p');
  EXPECT_FALSE(box->IsChecked());
  EXPECT_EQ(Face(), Prefab("Green")) << "held: the face it will take";
  Frame(620, 420, 'r');
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(Changes(), 2) << "on the press and on the release";
  EXPECT_EQ(Face(), Prefab("Green"));

  // Pressed on it, released elsewhere: no flip.
  Frame(620, 420, 'p');
  // The press has shown the other face, but letting go away from the box gives it up and the value
  // stays as it was.
  Frame(100, 100, 'r');
  EXPECT_TRUE(box->IsChecked());
  // Pressed elsewhere, released on it: no flip either.
  Frame(100, 100, 'p');
  Frame(620, 420, 'r');
  EXPECT_TRUE(box->IsChecked());

  h->myEvents.clear();
  // The events were cleared just before, as the clicks above left some. A frame follows the call,
  // so a report that came late, on the next update, would be counted as well.
  box->SetChecked(false);
  Frame(100, 100, '-');
  EXPECT_EQ(Changes(), 0) << "setting it reports nothing";

  // Disabled, without bitmap: the face at half alpha, the text at 0xa0.
  box->SetStatus(1);
  const std::vector<KG_CacheData> locAll = DrawAlone(box);
  ASSERT_EQ(OfType(locAll, KG_CacheData::PREFAB).size(), 1u);
  EXPECT_EQ(OfType(locAll, KG_CacheData::PREFAB)[0].myColor, 0x80FFFFFFu);
  ASSERT_EQ(OfType(locAll, KG_CacheData::TEXT).size(), 1u);
  EXPECT_EQ(OfType(locAll, KG_CacheData::TEXT)[0].myColor >> 24, 0xA0u);
}

TEST_F(KG_WidgetsTest, AProgressBarKeepsItsValueInRange)
{
  ASSERT_TRUE(Load("bars", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  KG_WidgetDescription d;
  d.myXPos = 100;
  d.myYPos = 100;
  d.myWidth = 400;
  d.myHeight = 40;
  d.myBarPrefab = "Solid";
  // Created straight from a description and not added to the page. The unique_ptr owns the bar,
  // and the test draws it itself.
  std::unique_ptr<KG_ProgressBar> bar(KG_ProgressBar::Create(d));
  ASSERT_NE(bar, nullptr);
  int lo = -1, hi = -1;
  bar->GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  // A new bar is empty: a bar of no width, which the drawer drops.
  std::vector<KG_CacheData> locBars = OfType(DrawAlone(bar.get()), KG_CacheData::PREFAB);
  EXPECT_TRUE(locBars.empty());

  // myOld is what the call returns, the value before it; myNew is the value afterwards. Each step
  // starts from the result of the one above, so the rows cannot be reordered.
  struct Op
  {
    const char* myWhat;
    char myOp;  // v SetValue, a Add, s Step
    int myArgument;
    int myOld, myNew;
  };
  // SetValue ignores a value outside the range, while Add is cut at the top and, downwards, at the
  // smallest int only. From 100 the smallest amount gives -2147483548, written as -2147483647 +
  // 99. The next one would leave the range of int and stops at its end. The smallest int is spelt
  // -2147483647 - 1 because 2147483648 is no int literal.
  const Op locOps[] = {
    {"in range", 'v', 40, 0, 40},
    {"above the range: unchanged", 'v', 150, 40, 40},
    {"below the range: unchanged", 'v', -1, 40, 40},
    {"a step of 10", 's', 0, 40, 50},
    {"adding past the top stops there", 'a', 150, 50, 100},
    {"adding has no lower bound", 'a', -250, 100, -150},
    {"the largest amount stops at the top", 'a', 2147483647, -150, 100},
    {"the smallest amount", 'a', -2147483647 - 1, 100, -2147483647 + 99},
    {"again: stops at the smallest int", 'a', -2147483647 - 1, -2147483647 + 99, -2147483647 - 1},
    {"and adding less stays there", 'a', -5, -2147483647 - 1, -2147483647 - 1},
    {"back in range", 'v', 0, -2147483647 - 1, 0},
  };
  for (const Op& o : locOps)
  {
    SCOPED_TRACE(o.myWhat);
    // The argument is unused for a step. The return value is compared first, then the value the
    // bar holds.
    const int locOld = o.myOp == 'v' ? bar->SetValue(o.myArgument)
                                     : (o.myOp == 'a' ? bar->Add(o.myArgument) : bar->Step());
    EXPECT_EQ(locOld, o.myOld);
    EXPECT_EQ(bar->GetValue(), o.myNew);
  }
  // A range that is not increasing is refused.
  bar->SetRange(10, 10);
  bar->GetRange(lo, hi);
  EXPECT_EQ(hi, 100);

  // 50..100 at 75 fills half of the inner width (1 % margins).
  bar->SetRange(50, 100);
  // (75 - 50) / (100 - 50) = 0.5. In design pixels the inner part begins at 100 + 4 and is 392
  // wide, so the bar runs from 104 to 104 + 196 = 300.
  bar->SetValue(75);
  locBars = OfType(DrawAlone(bar.get()), KG_CacheData::PREFAB);
  ASSERT_EQ(locBars.size(), 1u);
  const float w = X(400), h = Y(40);
  EXPECT_NEAR(locBars[0].myRect[0], X(100) + w * 0.01f, 1e-6f);
  EXPECT_NEAR(locBars[0].myRect[2], X(100) + w * 0.01f + w * 0.98f * 0.5f, 1e-6f);
  EXPECT_NEAR(locBars[0].myRect[1], Y(100) + h * 0.01f, 1e-6f);
  EXPECT_NEAR(locBars[0].myRect[3], Y(100) + h * 0.01f + h * 0.98f, 1e-6f);
  EXPECT_EQ(locBars[0].myColor, 0xFFFFFFFFu);

  // The widest range: 1 lies half way, 1 less than the top nearly at the end.
  bar->SetRange(-2147483647 - 1, 2147483647);
  // The distance between the two ends is 4294967295, more than an int can hold, and so is the
  // distance of 1 from the bottom. The fraction must therefore be worked out in a wider type;
  // 2147483649 / 4294967295 gives the 0.5 expected.
  for (const auto& [v, f] : {std::pair<int, float>{1, 0.5f}, {2147483646, 1.0f}})
  {
    SCOPED_TRACE(v);
    bar->SetValue(v);
    locBars = OfType(DrawAlone(bar.get()), KG_CacheData::PREFAB);
    ASSERT_EQ(locBars.size(), 1u);
    EXPECT_NEAR(locBars[0].myRect[2], X(100) + w * 0.01f + w * 0.98f * f, 1e-6f);
  }
}

// Checks that a pie queues one bitmap for each unit of its value, turned by one share of the full
// circle each, and how the two colour modes mix the start and the end colour.
TEST_F(KG_WidgetsTest, APieDrawsOneRotatedSliceAUnit)
{
  ASSERT_TRUE(KR_WriteTga("ui/slice.tga", 4, 4, 32, std::vector<uint32_t>(16, 0xFFFFFFFFu)));
  ASSERT_TRUE(Load("pie", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  KG_WidgetDescription d;
  d.myWidth = 100;
  d.myHeight = 100;
  d.myPrefab = "Frame";
  d.myIsPieChartFlag = true;
  d.myPieStartColor = int(0xFF0000FFu);
  d.myPieEndColor = int(0xFFFF0000u);
  std::unique_ptr<KG_ProgressBar> pie(KG_ProgressBar::Create(d));
  ASSERT_NE(pie, nullptr);
  // Eight units share the circle, so a slice covers a turn of pi / 4. With the value 3, three
  // slices are drawn at 0, -pi / 4 and -pi / 2.
  pie->SetRange(0, 8);
  pie->SetValue(3);
  // Without a slice image only the face is drawn.
  std::vector<KG_CacheData> locAll = DrawAlone(pie.get());
  EXPECT_EQ(OfType(locAll, KG_CacheData::PREFAB).size(), 1u);
  EXPECT_TRUE(OfType(locAll, KG_CacheData::BITMAP).empty());

  pie->SetPieSliceImage("ui/slice.tga");
  const float pi = 3.14159265f;
  // By value, all slices share t = 3 / 8: red 255 x 0.375 = 95.6 gives 0x5F and blue 255 x 0.625 =
  // 159.4 gives 0x9F. As a gradient, slice m has t = m / 8: slice 1 has red 31.9, so 0x1F, and
  // blue 223.1, so 0xDF.
  struct Case
  {
    bool myGradient;
    uint32_t myColours[3];
  };
  // Channels start x (1 - t) + end x t, truncated (Python).
  const Case locCases[] = {
    {false, {0xFF5F009Fu, 0xFF5F009Fu, 0xFF5F009Fu}},
    {true, {0xFF0000FFu, 0xFF1F00DFu, 0xFF3F00BFu}},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myGradient ? "gradient" : "by value");
    pie->SetPieGradient(c.myGradient);
    const std::vector<KG_CacheData> locSlices = OfType(DrawAlone(pie.get()), KG_CacheData::BITMAP);
    ASSERT_EQ(locSlices.size(), 3u);
    for (int m = 0; m < 3; ++m)
    {
      EXPECT_NEAR(locSlices[size_t(m)].myRotation, -pi / 4.0f * float(m), 1e-5f) << m;
      EXPECT_EQ(locSlices[size_t(m)].myColor, c.myColours[m]) << m;
    }
  }
}

namespace
{
  // A slider at design (100, 100), 400 x 17: end buttons 18 design pixels
  // wide (18 / 17 of the height), a track of 364.
  KG_WidgetDescription locSliderDescription(KG_Gui* aGui, int aMin, int aMax, int aStep, int aDefault)
  {
    // The page is the parent, but the slider is not added to it, so the test owns the slider and
    // passes input to it directly. The left button, the thumb and the right button have different
    // prefabs, by which the order of drawing is checked.
    KG_WidgetDescription d;
    d.myParent = aGui;
    d.myId = int(KC_Adler32Hash("slider"));
    d.myXPos = 100;
    d.myYPos = 100;
    d.myWidth = 400;
    d.myHeight = 17;
    d.myLeftButtonUpPrefab = "Red";
    d.myRightButtonUpPrefab = "Blue";
    d.mySliderBarUpPrefab = "Green";
    d.myMinValue = aMin;
    d.myMaxValue = aMax;
    d.myStepValue = aStep;
    d.myDefaultValue = aDefault;
    return d;
  }
}

TEST_F(KG_WidgetsTest, ASliderStepsAndPlacesItsThumbOnTheTrack)
{
  ASSERT_TRUE(Load("slider", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  // The values 0 to 10 are 11 places, not 10, so a step is T / 11 and the thumb is one step wide.
  // At 10 its left edge is at 10 / 11 of the track and its right edge exactly at the end. The
  // track runs from 118 to 118 + 364 = 482.
  const float T = X(364);
  std::unique_ptr<KG_Slider> s(KG_Slider::Create(locSliderDescription(Gui("A"), 0, 10, 1, 0)));
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->GetTrackLength(), T, 1e-6f);
  EXPECT_NEAR(s->GetStepSize(), T / 11.0f, 1e-6f);
  EXPECT_NEAR(s->GetThumb()->GetWidth(), T / 11.0f, 1e-6f);
  EXPECT_NEAR(s->GetThumb()->GetX(), X(118), 1e-6f);
  s->SetValue(10);
  EXPECT_NEAR(s->GetThumb()->GetX() + s->GetThumb()->GetWidth(), X(118) + T, 1e-6f) << "the track's right end";
  EXPECT_NEAR(s->GetRightButton()->GetX(), X(482), 1e-6f);
  // The three parts draw over the slider: left, thumb, right.
  const std::vector<KG_CacheData> locParts = OfType(DrawAlone(s.get()), KG_CacheData::PREFAB);
  ASSERT_EQ(locParts.size(), 3u);
  EXPECT_EQ(locParts[0].myPrefabId, Prefab("Red"));
  EXPECT_EQ(locParts[1].myPrefabId, Prefab("Green"));
  EXPECT_EQ(locParts[2].myPrefabId, Prefab("Blue"));

  // The default 95 lies between two steps of 10 and is kept as given. Stepping up would reach 105
  // and stops at 100.
  std::unique_ptr<KG_Slider> t(KG_Slider::Create(locSliderDescription(Gui("A"), 0, 100, 10, 95)));
  ASSERT_NE(t, nullptr);
  struct Step
  {
    const char* myWhat;
    char myOp;  // u up, d down, v SetValue
    int myArgument, myValue;
  };
  // Each row goes on from the value of the row above. SetValue accepts 150 although the maximum is
  // 100, and stepping down from there subtracts one step as usual. From 5 a step down would pass
  // the bottom, so it ends at 0.
  const Step locSteps[] = {
    {"up from 95 stops at 100", 'u', 0, 100},
    {"up at the top: nothing", 'u', 0, 100},
    {"down by a step", 'd', 0, 90},
    {"SetValue does not clamp", 'v', 150, 150},
    {"down from past the top", 'd', 0, 140},
    {"down near the bottom stops there", 'v', 5, 5},
    {"", 'd', 0, 0},
  };
  for (const Step& st : locSteps)
  {
    SCOPED_TRACE(st.myWhat);
    if (st.myOp == 'u')
      t->StepUp();
    else if (st.myOp == 'd')
      t->StepDown();
    else
      t->SetValue(st.myArgument);
    EXPECT_EQ(t->GetValue(), st.myValue);
    // The thumb's place follows the value without rounding to steps: 5 puts it half a step in, and
    // 150 puts it 15 steps in, beyond the right button.
    EXPECT_NEAR(t->GetThumb()->GetX(), X(118) + float(st.myValue) / 10.0f * t->GetStepSize(), 1e-6f);
  }
  t->SetValue(150);
  EXPECT_GT(t->GetThumb()->GetX(), X(482)) << "past the track";

  std::unique_ptr<KG_Slider> f(KG_Slider::Create(locSliderDescription(Gui("A"), 20, 40, 1, 30)));
  ASSERT_NE(f, nullptr);
  // 30 / 40. The minimum of 20 plays no part; measured within the range it would be 0.5.
  EXPECT_FLOAT_EQ(f->GetFraction(), 0.75f) << "value / maximum";

  // SetFraction: the maximum times the fraction, truncated, at most the maximum.
  std::unique_ptr<KG_Slider> g(KG_Slider::Create(locSliderDescription(Gui("A"), 0, 1000000000, 1, 0)));
  ASSERT_NE(g, nullptr);
  // Upwards the fraction is cut at the maximum, so 10.0 gives 1000000000. Downwards there is no
  // such stop at the minimum: -0.25 gives a negative value. The last product is far below any int
  // and must end at INT32_MIN instead of being converted directly.
  const std::pair<float, int> locFractions[] = {
    {0.5f, 500000000}, {1.0f, 1000000000}, {10.0f, 1000000000}, {-0.25f, -250000000}, {-1e12f, INT32_MIN}};
  for (const auto& [fr, v] : locFractions)
  {
    g->SetFraction(fr);
    EXPECT_EQ(g->GetValue(), v) << fr;
  }
  f->SetFraction(0.99f);
  EXPECT_EQ(f->GetValue(), 39) << "40 x 0.99 truncated";
}

TEST_F(KG_WidgetsTest, ASliderWithoutAPositiveStepStepsByOne)
{
  ASSERT_TRUE(Load("step0", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  KR_TestLogCapture locLog;
  // A step of 0 from the description is replaced by 1 and logged once; the default 4 stays.
  std::unique_ptr<KG_Slider> s(KG_Slider::Create(locSliderDescription(Gui("A"), 0, 10, 0, 4)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(locLog.CountDebug("KG_Slider::Init(): step 0 is not positive, using 1"), 1);
  EXPECT_EQ(s->GetStepValue(), 1);
  // These would never end with a step of 0.
  s->GetThumb()->SetX(X(118) + 5.0f * s->GetStepSize());
  // The thumb was put five steps into the track, so the value read back from its place is 5.
  s->UpdateValueFromThumb();
  EXPECT_EQ(s->GetValue(), 5);
  s->StepUp();
  EXPECT_EQ(s->GetValue(), 6);

  // A document's extreme range and step neither overflow nor hang.
  std::unique_ptr<KG_Slider> x(
    KG_Slider::Create(locSliderDescription(Gui("A"), INT32_MIN, INT32_MAX, 1 << 30, INT32_MAX - 5)));
  ASSERT_NE(x, nullptr);
  // INT32_MAX - 5 plus a step of 1073741824 does not fit an int. The step has to be compared with
  // the room left or added in a wider type; the value then stops at INT32_MAX.
  x->StepUp();
  EXPECT_EQ(x->GetValue(), INT32_MAX);
  x->SetValue(INT32_MIN + 5);
  // The same at the lower end: 5 above INT32_MIN there is less room than one step.
  x->StepDown();
  EXPECT_EQ(x->GetValue(), INT32_MIN);

  // Every int a step: placing the value from the thumb counts billions of
  // steps. The ends of the track give the ends of the range (to the float
  // resolution of the thumb's place: a step is 1e-10 of the screen there).
  std::unique_ptr<KG_Slider> w(KG_Slider::Create(locSliderDescription(Gui("A"), INT32_MIN, INT32_MAX, 1, 0)));
  ASSERT_NE(w, nullptr);
  // The track starts where the left button ends. All three places below are measured from the
  // buttons, not from the design numbers.
  const float locLeft = w->GetLeftButton()->GetX() + w->GetLeftButton()->GetWidth();
  w->GetThumb()->SetX(w->GetRightButton()->GetX() - w->GetThumb()->GetWidth());
  w->UpdateValueFromThumb();
  // A step is about 8.3e-11 of the screen, while neighbouring floats near 0.47 are about 3e-8
  // apart. One change in the last bit of the thumb's place thus covers some 360 values, which is
  // why the end is checked with room to spare.
  EXPECT_GT(w->GetValue(), INT32_MAX - 5000);
  w->GetThumb()->SetX(locLeft);
  w->UpdateValueFromThumb();
  // At the left end the distance from the start of the track is zero, so there is no rounding and
  // the result is exact.
  EXPECT_EQ(w->GetValue(), INT32_MIN);
  w->GetThumb()->SetX(locLeft + 0.5f * w->GetTrackLength());
  w->UpdateValueFromThumb();
  EXPECT_NEAR(double(w->GetValue()), 0.0, 5000.0);
}

TEST_F(KG_WidgetsTest, DraggingTheThumbSnapsToTheNearestStep)
{
  ASSERT_TRUE(Load("drag", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  std::unique_ptr<KG_Slider> s(KG_Slider::Create(locSliderDescription(Gui("A"), 0, 10, 1, 0)));
  ASSERT_NE(s, nullptr);
  const float ss = s->GetStepSize();
  const float y = Y(108);
  // Gives the event to the slider directly, without the manager's update, so the flags are built
  // by hand. x is a screen fraction and y is fixed inside the slider. The event is returned
  // because the slider writes its answer into it: the capture, the widget id and the change flag.
  auto Input = [&](float x, char anAction) {
    if (anAction == 'p')
      myDevice.Press(0);
    else if (anAction == 'r')
      myDevice.Release(0);
    else
      myDevice.Still();
    myDevice.MoveTo(x, y);
    KG_Event e(myManager.get(), &myDevice);
    // 0x2 is set while the button is held, 0x40 in the frame of the press and 0x800 in the frame
    // of the release.
    e.myFlags = (myDevice.myDown[0] ? 0x2u : 0u) | (myDevice.myPressed[0] ? 0x40u : 0u) |
                (myDevice.myReleased[0] ? 0x800u : 0u);
    s->HandleCursor(&e);
    return e;
  };
  // Press on the thumb's middle: the slider is captured and the drag begins.
  const float locStart = s->GetThumb()->GetX() + ss * 0.5f;
  KG_Event locPress = Input(locStart, 'p');
  // Two captures are seen: the event names the slider, while the device holds the thumb, the part
  // that really follows the cursor.
  EXPECT_EQ(locPress.myCapturedWidget, s.get());
  EXPECT_EQ(myDevice.myCapturedWidget, s->GetThumb());
  EXPECT_TRUE(locPress.myFlags & 0x20000u);
  // 3.4 steps to the right: value 3; the thumb follows the cursor.
  KG_Event locMove = Input(locStart + 3.4f * ss, '-');
  EXPECT_TRUE(locMove.myFlags & 0x20000u);
  // 3.4 is nearer to 3 than to 4. While the drag lasts, the value moves in whole steps but the
  // thumb does not: it is compared with the unrounded 3.4 steps below.
  EXPECT_EQ(s->GetValue(), 3);
  EXPECT_NEAR(s->GetThumb()->GetX(), X(118) + 3.4f * ss, 1e-6f);
  // 3.6 steps: rounds up to 4.
  Input(locStart + 3.6f * ss, '-');
  EXPECT_EQ(s->GetValue(), 4);
  // Far past the right button: the thumb stops at it.
  Input(0.99f, '-');
  EXPECT_EQ(s->GetValue(), 10);
  // The thumb is one step wide, so its left edge can go no further than one step before the right
  // button.
  EXPECT_NEAR(s->GetThumb()->GetX(), s->GetRightButton()->GetX() - ss, 1e-6f);
  Input(locStart + 2.3f * ss, '-');
  // The release snaps the thumb onto the value.
  Input(locStart + 2.3f * ss, 'r');
  // Released at 2.3 steps: the value is 2 and the thumb jumps back from 2.3 to exactly 2 steps.
  EXPECT_EQ(s->GetValue(), 2);
  EXPECT_NEAR(s->GetThumb()->GetX(), X(118) + 2.0f * ss, 1e-6f);
  // No manager frame ends the capture in this test, so it is cleared by hand before the clicks on
  // the end buttons.
  myDevice.myCapturedWidget = nullptr;

  // A click on the right button steps up and is reported as the slider's.
  KG_Event locRight = Input(X(490), 'p');
  EXPECT_EQ(s->GetValue(), 3);
  // The button that was hit is a part of the slider, so the event carries the id of the slider and
  // a page sees one widget.
  EXPECT_EQ(locRight.myWidgetId, int(KC_Adler32Hash("slider")));
  Input(X(490), 'r');
  Input(X(105), 'p');
  EXPECT_EQ(s->GetValue(), 2);
}

namespace
{
  // Keys by name for the tables: one character each, or a GUI key code.
  int locKey(char c)
  {
    // The capitals B, D, H, E and X are taken by the keys, so the tables cannot type these
    // letters; their small forms are ordinary characters.
    switch (c)
    {
      case '<': return KG_Manager::KEY_LEFT;
      case '>': return KG_Manager::KEY_RIGHT;
      case 'B': return KG_Manager::KEY_ERASE_BEFORE;
      case 'D': return KG_Manager::KEY_ERASE_AT;
      case 'H': return KG_Manager::KEY_HOME;
      case 'E': return KG_Manager::KEY_END;
      case 'X': return KG_Manager::KEY_ERASE_TO_START;
      default: return c;
    }
  }

  // Makes an input field on its own, 30 design pixels high at (100, 100). It is not added to the
  // page: the caller feeds it keys directly or adds it when the manager is to drive it. A maximum
  // length of 0 sets no limit in the cases below.
  std::unique_ptr<KG_TextInput> locInput(KG_Gui* aGui, float aWidth, int aMaxLength, bool aNumeric, bool aPositive)
  {
    KG_WidgetDescription d;
    d.myParent = aGui;
    d.myId = int(KC_Adler32Hash("input"));
    d.myXPos = 100;
    d.myYPos = 100;
    d.myWidth = aWidth;
    d.myHeight = 30;
    d.myFont = "Body";
    d.myMaxLength = aMaxLength;
    d.myIsNumericFlag = aNumeric;
    d.myPositiveNumbersOnlyFlag = aPositive;
    return std::unique_ptr<KG_TextInput>(KG_TextInput::Create(d));
  }
}

TEST_F(KG_WidgetsTest, TextInputTakesOnlyTheKeysItsModeAllows)
{
  ASSERT_TRUE(Load("input", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  // myText and myCaret are the state after the whole key sequence. For "-5-a6" the first '-' goes
  // into an empty text, the second is refused because a 5 stands there, and the 'a' is no digit,
  // which leaves "-56" with the caret at 3.
  struct Case
  {
    const char* myWhat;
    int myMaxLength;
    bool myNumeric, myPositive;
    const char* myKeys;
    std::u16string myText;
    int myCaret;
  };
  // Key letters: < left, > right, B backspace, D delete, H home, E end,
  // X erase to the start; anything else is typed.
  const Case locCases[] = {
    {"'-' only into an empty text", 0, true, false, "-5-a6", u"-56", 3},
    {"positive only: no '-'", 0, true, true, "-12", u"12", 2},
    {"letters refused in numeric mode", 0, true, false, "x1y", u"1", 1},
    {"the sixth of five refused, caret kept", 5, false, false, "abcdef", u"abcde", 5},
    {"inserted at the caret", 0, false, false, "ac<b", u"abc", 2},
    {"backspace at 0 does nothing", 0, false, false, "abHB", u"ab", 0},
    {"delete at the end does nothing", 0, false, false, "abD", u"ab", 2},
    {"backspace and delete", 0, false, false, "abcd<<BD", u"ad", 1},
    {"erase to the start keeps the rest", 0, false, false, "abcd<<X", u"cd", 0},
    {"home and end", 0, false, false, "abcHxE", u"xabc", 4},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(c.myWhat);
    // A new field for each case, so neither text nor caret carries over.
    std::unique_ptr<KG_TextInput> t = locInput(Gui("A"), 300, c.myMaxLength, c.myNumeric, c.myPositive);
    ASSERT_NE(t, nullptr);
    // HandleKey returns true for refused characters as well: the result says that the key was
    // dealt with, not that the text changed.
    for (const char* k = c.myKeys; *k; ++k)
      EXPECT_TRUE(t->HandleKey(locKey(*k)));
    EXPECT_EQ(std::u16string(t->GetText()), c.myText);
    EXPECT_EQ(t->GetCaret(), c.myCaret);
  }
  // A widget that is not editable takes no characters.
  std::unique_ptr<KG_TextInput> t = locInput(Gui("A"), 300, 0, false, false);
  t->SetEditable(false);
  t->HandleKey('a');
  EXPECT_EQ(std::u16string(t->GetText()), u"");
}

TEST_F(KG_WidgetsTest, TheCharacterPastTheLimitPlaysTheRefusedSound)
{
  // Declared before the field, so it is destroyed after it. Its sounds are released by hand at the
  // end of the test, while the engine is still up.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  ASSERT_TRUE(ks2test::WriteWav("refuse.wav", 22050, 1, 2.0));
  ASSERT_TRUE(Load("refuse", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  ASSERT_TRUE(myManager->GetSounds().Init("", "", "", "refuse.wav"));
  std::unique_ptr<KG_TextInput> t = locInput(Gui("A"), 300, 2, false, false);
  // Looks the sound up by the hash of its file name. A sound that cannot be found counts as not
  // playing, so the first check also holds if it was not yet loaded.
  auto Refusing = [] {
    KS2_Sound* s = KS2_Utility::GetSound(int(KC_Adler32Hash("refuse.wav")));
    return s && s->IsPlaying();
  };
  t->HandleKey('a');
  t->HandleKey('b');
  EXPECT_FALSE(Refusing());
  t->HandleKey('c');
  EXPECT_TRUE(Refusing());
  EXPECT_EQ(std::u16string(t->GetText()), u"ab");
  // The sounds must go while locEngine still exists; it is destroyed when the test returns.
  myManager->GetSounds().Release();
}

TEST_F(KG_WidgetsTest, TheTextInputWindowFollowsTheCaret)
{
  ASSERT_TRUE(Load("window", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  std::unique_ptr<KG_TextInput> t = locInput(Gui("A"), 200, 0, false, false);
  ASSERT_NE(t, nullptr);
  // Digits share one advance in the test font: n digits are n x w wide.
  const float w = Drawer()->GetTextWidth(0, u"0", 1);
  // All expected positions below are counted in digits of width w. That works only if widths add
  // up, with no spacing that differs between pairs, so this is checked first.
  ASSERT_NEAR(Drawer()->GetTextWidth(0, u"0123456789", 10), 10.0f * w, 1e-6f);
  // The room for text: the width of the field less 0.02 of the screen.
  const float locMax = X(200) - 0.02f;
  // How many whole digits fit. The small addend keeps a width of exactly 3 digits from counting as
  // 2 when the division comes out as 2.99999.
  auto Fits = [&](float aWidth) { return int(aWidth / w + 1e-4f); };
  const int N = Fits(locMax);
  // With at least 8 digits in the window a quarter of it holds about two, so the jumps by a
  // quarter and by three quarters can be told from a move by one.
  ASSERT_GE(N, 8);
  // 40 digits counting 0 to 9 over and over, so a window shifted by a single place shows different
  // text.
  std::u16string locAll;
  for (int i = 0; i < 40; ++i)
    locAll += char16_t(u'0' + i % 10);

  // A long text shows its beginning, the caret after the last shown digit.
  t->SetText(locAll.c_str());
  EXPECT_EQ(std::u16string(t->GetVisibleText()), locAll.substr(0, size_t(N)));
  EXPECT_EQ(t->GetVisibleCaret(), N);
  EXPECT_EQ(t->GetCaret(), N);
  // End shows its end.
  t->HandleKey(KG_Manager::KEY_END);
  EXPECT_EQ(std::u16string(t->GetVisibleText()), locAll.substr(size_t(40 - N)));
  EXPECT_EQ(t->GetVisibleCaret(), N);
  // Left to the window's edge, then once more: a jump by a quarter.
  for (int i = 0; i < N; ++i)
    t->HandleKey(KG_Manager::KEY_LEFT);
  // N steps to the left bring the caret to the left edge of the window without moving the window.
  // The next step would leave it, and that is what makes the window jump.
  EXPECT_EQ(t->GetVisibleCaret(), 0);
  t->HandleKey(KG_Manager::KEY_LEFT);
  const int c = 40 - N - 1;
  ASSERT_EQ(t->GetCaret(), c);
  // After the jump the caret has as many digits before it as fit into a quarter of the room, and
  // what fits in the rest after it. The window therefore starts at c - q and not at the caret.
  const int q = Fits(locMax * 0.25f);
  const int locRest = Fits(locMax - float(q) * w);
  EXPECT_EQ(t->GetVisibleCaret(), q);
  EXPECT_EQ(std::u16string(t->GetVisibleText()), locAll.substr(size_t(c - q), size_t(q + locRest)));

  // Home, right to the edge and once more: a jump by three quarters.
  t->HandleKey(KG_Manager::KEY_HOME);
  EXPECT_EQ(t->GetVisibleCaret(), 0);
  for (int i = 0; i < N; ++i)
    t->HandleKey(KG_Manager::KEY_RIGHT);
  EXPECT_EQ(t->GetVisibleCaret(), N);
  t->HandleKey(KG_Manager::KEY_RIGHT);
  // The mirror case: the caret is now at N + 1, r digits fit into three quarters of the room to
  // its right, and l digits fill what remains on its left. The window starts at N + 1 - l.
  const int r = Fits(locMax * 0.75f);
  const int l = Fits(locMax - float(r) * w);
  EXPECT_EQ(t->GetVisibleCaret(), l);
  EXPECT_EQ(std::u16string(t->GetVisibleText()), locAll.substr(size_t(N + 1 - l), size_t(l + r)));

  // Typing at the window's end keeps the caret at the end.
  t->HandleKey(KG_Manager::KEY_END);
  t->HandleKey('7');
  EXPECT_EQ(t->GetVisibleCaret(), t->GetVisibleLength());
  EXPECT_EQ(t->GetVisibleText()[t->GetVisibleLength() - 1], u'7');
  t->Clear();
  EXPECT_EQ(t->GetVisibleLength(), 0);
}

TEST_F(KG_WidgetsTest, ATextInputTakesTheFocusByAClickAndReportsItsCommitOnce)
{
  ASSERT_TRUE(Load("focus", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
  KG_RecordingHandler* h = Handler("A");
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  std::unique_ptr<KG_TextInput> owned = locInput(Gui("A"), 300, 0, false, false);
  // The field is handed over to the page with AddWidget, so the unique_ptr has to give it up
  // first, or it would be deleted twice. t stays as a plain pointer for the checks.
  KG_TextInput* t = owned.release();
  Gui("A")->AddWidget(t);
  // Drawn without the focus: the text, masked in password mode.
  t->SetText(u"abc");
  t->SetPasswordMode(true);
  std::vector<KG_CacheData> locTexts = OfType(DrawAlone(t), KG_CacheData::TEXT);
  ASSERT_EQ(locTexts.size(), 1u);
  // One star for each character, while the text itself stays "abc": it shows again once password
  // mode is off.
  EXPECT_EQ(TextOf(locTexts[0]), u"***");
  EXPECT_NEAR(locTexts[0].myRect[0], X(100) + 10.0f / float(KG_GuiDrawer::GetScreenWidth()), 1e-6f);

  // A click (press and release on it) gives it the focus.
  Frame(150, 110, 'p');
  Frame(150, 110, 'r');
  EXPECT_EQ(myManager->GetFocusWidget(), t);
  EXPECT_EQ(t->GetEditState(), KG_Editable::EDIT_EDITING);
  locTexts = OfType(DrawAlone(t), KG_CacheData::TEXT);
  ASSERT_EQ(locTexts.size(), 1u);
  EXPECT_EQ(TextOf(locTexts[0]), u"***|") << "the caret is a character of the text";
  t->SetPasswordMode(false);
  // Queued at the manager and delivered by the next frame to the widget with the focus, unlike the
  // direct HandleKey calls of the tests above. The caret stood behind "abc", so one step left puts
  // it before the "c".
  myManager->QueueKey(KG_Manager::KEY_LEFT);
  Frame(150, 110, '-');
  EXPECT_EQ(TextOf(OfType(DrawAlone(t), KG_CacheData::TEXT)[0]), u"ab|c");

  // Enter commits: the focus goes, the handler hears of it once.
  h->myEvents.clear();
  // Three frames follow, the last with the cursor away from the field. A commit reported on each
  // frame, or again on losing the focus, would raise the count above 1.
  myManager->QueueKey(KG_Manager::KEY_ENTER);
  Frame(150, 110, '-');
  Frame(150, 110, '-');
  Frame(600, 600, '-');
  int locCommits = 0;
  for (const KG_RecordingHandler::Seen& s : h->myEvents)
    if ((s.myFlags & 0x40000u) && s.myWidgetId == Id("input"))
      ++locCommits;
  EXPECT_EQ(locCommits, 1);
  EXPECT_EQ(myManager->GetFocusWidget(), nullptr);
  EXPECT_EQ(t->GetEditState(), KG_Editable::EDIT_COMMITTED);
}

namespace
{
  // A list at design (100, 100), 300 wide, tall enough for aVisible lines
  // of aLineHeight, with a scroll bar 17 design pixels wide.
  std::unique_ptr<KG_TextList> locList(KG_Gui* aGui, int aVisible, float aLineHeight, bool anEditable = false)
  {
    KG_WidgetDescription d;
    d.myParent = aGui;
    d.myId = int(KC_Adler32Hash("list"));
    d.myXPos = 100;
    d.myYPos = 100;
    d.myWidth = 300;
    // Line heights are screen fractions, so they are multiplied by 768 to get design pixels. Of
    // the 12.5 added, 10 are the margins of 5 above and below the rows; the remaining 2.5 keep
    // rounding from costing a line.
    d.myHeight = float(aVisible) * aLineHeight * 768.0f + 12.5f;
    d.myFont = "Body";
    d.myScrollBarWidth = 17;
    d.mySelectionPrefab = "Solid";
    // Four different prefabs for the parts of the scroll bar, so a test can name each part from
    // the order of the commands.
    d.myUpButtonUpPrefab = "Red";
    d.myDownButtonUpPrefab = "Blue";
    d.myScrollBarUpPrefab = "Green";
    d.myScrollBarBackgroundPrefab = "Frame";
    d.myIsEditableFlag = anEditable;
    return std::unique_ptr<KG_TextList>(KG_TextList::Create(d));
  }
}

// Adds to the widget fixture what the list tests share: a page to serve as parent, the height of a
// font line, and an Input that hands one event to a widget. The lists are not put on the page;
// each test owns its own.
class KG_TextListTest : public KG_WidgetsTest
{
protected:
  void SetUp() override
  {
    KG_WidgetsTest::SetUp();
    ASSERT_TRUE(Load("list", {{"A", "A", {{"plate", 0, 0, 10, 10, ""}}}}));
    myLineHeight = Drawer()->GetFontHeight(0);
    ASSERT_GT(myLineHeight, 0.0f);
  }
  // One input to the list at a fraction point at time aNow.
  KG_Event Input(KG_Widget* aList, float x, float y, char anAction, double aNow = 0.0)
  {
    // The time is set per call and the frame time is zero, so repeating while a button is held
    // depends on aNow alone.
    kgtest::SetClock(aNow, 0.0);
    if (anAction == 'p')
      myDevice.Press(0);
    else if (anAction == 'r')
      myDevice.Release(0);
    else
      myDevice.Still();
    myDevice.MoveTo(x, y);
    KG_Event e(myManager.get(), &myDevice);
    // The same bits as in the slider test: held, pressed and released. A widget under test sees
    // exactly these and nothing a manager would add.
    e.myFlags = (myDevice.myDown[0] ? 0x2u : 0u) | (myDevice.myPressed[0] ? 0x40u : 0u) |
                (myDevice.myReleased[0] ? 0x800u : 0u);
    aList->HandleCursor(&e);
    return e;
  }
  float myLineHeight = 0.0f;
};

TEST_F(KG_TextListTest, TheScrollBarAppearsWhenTheRowsNoLongerFit)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 8, myLineHeight);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetMaxVisibleStrings(), 8);
  // Eight rows of one line fill the eight visible lines exactly, and that does not yet call for a
  // scroll bar.
  for (int i = 0; i < 8; ++i)
    l->AddRow(u"row", i, 0);
  EXPECT_FALSE(l->HasScrollBar());
  EXPECT_TRUE(l->IsScrolledToEnd());
  // A row that wraps in the narrower width only: found with the font.
  KG_Font* f = Drawer()->GetFont(0);
  // The width left for text without a scroll bar, with 20 screen pixels off, and then with the 17
  // design pixels of the bar taken away as well.
  const float locWide = X(300) - 20.0f / float(KG_GuiDrawer::GetScreenWidth());
  const float locNarrow = locWide - X(17);
  std::u16string locText = u"w";
  KG_TextLines a, b;
  // Lengthens the first word letter by letter until the word plus " w" fits one line in the wide
  // list but needs two in the narrow one. This finds such a text for any font; the assertion ends
  // the search if there is none.
  for (;;)
  {
    f->WrapText((locText + u" w").c_str(), locWide, a, 0);
    f->WrapText((locText + u" w").c_str(), locNarrow, b, 0);
    if (a.Count() == 1 && b.Count() == 2)
      break;
    ASSERT_LT(locText.size(), 200u);
    locText += u"w";
  }
  locText += u" w";
  // The ninth line is what brings up the scroll bar. The bar makes the text narrower, the new row
  // then breaks in two, and the list ends up with 8 + 2 = 10 lines.
  const int locFirst = l->AddRow(locText.c_str(), 99, 0);
  EXPECT_TRUE(l->HasScrollBar());
  EXPECT_EQ(l->GetRowLineCount(locFirst, true), 2) << "re-wrapped narrower";
  EXPECT_EQ(l->GetNumLines(), 10);
  EXPECT_EQ(l->GetRowData(locFirst), 99);
  // A row beyond the end gives 0 as its data.
  EXPECT_EQ(l->GetRowData(100), 0);
  EXPECT_NEAR(l->GetTextHeight(), 2.0f * 5.0f / 768.0f + 10.0f * myLineHeight, 1e-6f);
  // The scroll parts are drawn: background, up, thumb, down.
  const std::vector<KG_CacheData> locPrefabs = OfType(DrawAlone(l.get()), KG_CacheData::PREFAB);
  // The parts are counted from the end of the commands, as they are drawn last; prefabs queued
  // before them do not matter.
  ASSERT_GE(locPrefabs.size(), 4u);
  EXPECT_EQ(locPrefabs[locPrefabs.size() - 4].myPrefabId, Prefab("Frame"));
  EXPECT_EQ(locPrefabs[locPrefabs.size() - 3].myPrefabId, Prefab("Red"));
  EXPECT_EQ(locPrefabs[locPrefabs.size() - 2].myPrefabId, Prefab("Green"));
  EXPECT_EQ(locPrefabs[locPrefabs.size() - 1].myPrefabId, Prefab("Blue"));
  // Rows drawn: only as many lines as are visible.
  EXPECT_EQ(OfType(DrawAlone(l.get()), KG_CacheData::TEXT).size(), 8u);

  l->Clear();
  EXPECT_EQ(l->GetSelectedIndex(), -1);
  EXPECT_FALSE(l->HasScrollBar());
  EXPECT_EQ(l->GetNumRows(), 0);
}

TEST_F(KG_TextListTest, SelectionFollowsRemovalsAndSkipsDisabledRowsInCode)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 8, myLineHeight);
  for (const char16_t* t : {u"a", u"b", u"c", u"d"})
    l->AddRow(t, 0, 0);
  // mySelectedText is what the selected row should read. It shows that the selection stays with
  // its row: after row 0 is removed the index falls from 2 to 1, but the text is still "c". A null
  // pointer stands for no selection.
  struct Step
  {
    const char* myWhat;
    char myOp;  // s select, r remove
    int myIndex;
    bool myResult;
    int mySelected;
    const char16_t* mySelectedText;
  };
  const Step locSteps[] = {
    {"select the last", 's', 3, true, 3, u"d"},
    {"remove the selected last: the new last", 'r', 3, true, 2, u"c"},
    {"remove above: the same text", 'r', 0, true, 1, u"c"},
    {"beyond the end", 'r', 5, false, 1, u"c"},
    {"a negative index clears", 's', -1, true, -1, nullptr},
  };
  for (const Step& st : locSteps)
  {
    SCOPED_TRACE(st.myWhat);
    const bool r = st.myOp == 's' ? l->SetSelected(st.myIndex) : l->RemoveRow(st.myIndex);
    EXPECT_EQ(r, st.myResult);
    EXPECT_EQ(l->GetSelectedIndex(), st.mySelected);
    KC_Str<KC_LocChar> locText;
    // True even when nothing is selected; the text is then emptied.
    EXPECT_EQ(l->CopySelectedText(locText), true);
    EXPECT_EQ(std::u16string(locText.GetString()), st.mySelectedText ? st.mySelectedText : u"");
  }
  // Rows now "b", "c". A disabled row cannot be selected by code, but a
  // click on it selects it.
  l->DisableRow(1);
  EXPECT_FALSE(l->IsRowEnabled(1));
  EXPECT_TRUE(l->IsRowEnabled(7)) << "beyond the end counts as enabled";
  EXPECT_FALSE(l->SetSelected(1));
  // The middle of the second row: past the top margin of 5 and one and a half lines down.
  const float locRowY = Y(100) + 5.0f / 768.0f + 1.5f * myLineHeight;
  KG_Event e = Input(l.get(), X(150), locRowY, 'p', 1.0);
  EXPECT_EQ(l->GetSelectedIndex(), 1);
  EXPECT_TRUE(e.myFlags & 0x10000u);
  // Disabled rows draw at alpha 0xa0.
  l->SetRowColor(1, 0xFF00FF00u);
  const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(l.get()), KG_CacheData::TEXT);
  ASSERT_EQ(locTexts.size(), 2u);
  // The row was given full alpha, but the draw replaces it with 0xa0 and keeps the green.
  EXPECT_EQ(locTexts[1].myColor, 0xA000FF00u);
}

TEST_F(KG_TextListTest, HoldingAnArrowRepeatsAndTheTrackPages)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 8, myLineHeight);
  for (int i = 0; i < 40; ++i)
    l->AddRow(u"row", i, 0);
  ASSERT_TRUE(l->HasScrollBar());
  DrawAlone(l.get());  // places the scroll parts
  KG_Button* up = l->GetUpButton();
  KG_Button* down = l->GetDownButton();
  const float ax = up->GetX() + up->GetWidth() * 0.5f;
  l->ScrollTo(20);
  EXPECT_EQ(l->GetScrollPosition(), 20);
  // Held on the up arrow: at once, at 0.25 s, then every 0.1 s.
  const float uy = up->GetY() + up->GetHeight() * 0.5f;
  // The position expected after the input at that time. Pressing scrolls from 20 to 19 at once.
  // The first repeat comes 0.25 s later, at 10.25, the next ones at 10.35 and 10.45; after the
  // release at 10.5 nothing moves.
  struct Tick
  {
    double myTime;
    char myAction;
    int myPosition;
  };
  const Tick locTicks[] = {{10.0, 'p', 19}, {10.2, '-', 19}, {10.25, '-', 18}, {10.3, '-', 18},
                           {10.35, '-', 17}, {10.45, '-', 16}, {10.5, 'r', 16}, {11.0, '-', 16}};
  for (const Tick& t : locTicks)
  {
    Input(l.get(), ax, uy, t.myAction == 'p' ? 'p' : (t.myAction == 'r' ? 'r' : 'h'), t.myTime);
    // The flag is set after the input of this tick, so it describes the button for the tick that
    // follows.
    if (t.myAction == '-')
    {
      // Held: the frame sees the button down without a change.
      myDevice.myDown[0] = t.myTime < 10.5;
    }
    EXPECT_EQ(l->GetScrollPosition(), t.myPosition) << t.myTime;
  }
  // The down arrow at the end stops at the last page.
  l->ScrollToEnd();
  // The last position shows the final 8 of the 40 rows, so it is 32. A click on the down arrow
  // there must not go further.
  EXPECT_EQ(l->GetScrollPosition(), 40 - 8);
  Input(l.get(), ax, down->GetY() + down->GetHeight() * 0.5f, 'p', 20.0);
  Input(l.get(), ax, down->GetY() + down->GetHeight() * 0.5f, 'r', 20.1);
  EXPECT_EQ(l->GetScrollPosition(), 40 - 8);
  // A track click below the thumb pages down by visible - 1, above it up.
  l->ScrollTo(10);
  KG_Button* thumb = l->GetThumb();
  const float locBelow = thumb->GetY() + thumb->GetHeight() + 0.01f;
  Input(l.get(), ax, locBelow, 'p', 30.0);
  Input(l.get(), ax, locBelow, 'r', 30.05);
  // A page is one line less than what is visible, so one line stays in view: 10 + 8 - 1 = 17. The
  // click above the thumb takes the same 7 back.
  EXPECT_EQ(l->GetScrollPosition(), 17);
  const float locAbove = thumb->GetY() - 0.005f;
  // The point must lie on the track between the arrow and the thumb; on the arrow the click would
  // scroll by one line.
  ASSERT_GT(locAbove, up->GetY() + up->GetHeight());
  Input(l.get(), ax, locAbove, 'p', 31.0);
  Input(l.get(), ax, locAbove, 'r', 31.05);
  EXPECT_EQ(l->GetScrollPosition(), 10);
}

TEST_F(KG_TextListTest, AWrappedRowScrolledIntoShowsItsLaterLines)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 3, myLineHeight, true);
  ASSERT_EQ(l->GetMaxVisibleStrings(), 3);
  // An editable list with two or more visible lines turns backslash-n into
  // line feeds: five lines.
  l->AddRow(u"one\\ntwo\\nthree\\nfour\\nfive", 0, 0);
  // Five lines and one more in a list of three, so the list can scroll.
  l->AddRow(u"six", 0, 0);
  ASSERT_TRUE(l->HasScrollBar());
  EXPECT_EQ(l->GetRowLineCount(0, true), 5);
  // Positions count wrapped lines and not rows. Position 2 is therefore inside the first row, and
  // the draw has to begin with that row's third line at the very top of the list.
  l->ScrollTo(2);
  const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(l.get()), KG_CacheData::TEXT);
  ASSERT_EQ(locTexts.size(), 3u);
  EXPECT_EQ(TextOf(locTexts[0]), u"three");
  EXPECT_EQ(TextOf(locTexts[1]), u"four");
  EXPECT_EQ(TextOf(locTexts[2]), u"five");
  EXPECT_NEAR(locTexts[0].myRect[1], Y(100) + 5.0f / 768.0f, 1e-6f);
  // A kept escape stays two characters.
  l->SetKeepEscapes(true);
  // The setting is switched on before the row is added, and the row keeps its backslash and "n" as
  // typed instead of a line feed.
  const int r = l->AddRow(u"a\\nb", 0, 0);
  KC_Str<KC_LocChar> t;
  ASSERT_TRUE(l->GetRowText(r, t));
  EXPECT_EQ(std::u16string(t.GetString()), u"a\\nb");
}

TEST_F(KG_TextListTest, ArrowKeysMoveTheSelectionOfAListThatIsNotEditable)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 4, myLineHeight);
  for (int i = 0; i < 10; ++i)
    l->AddRow(u"row", i, 0);
  l->SetSelected(0);
  // Each key goes on from the selection before it. From 7 a page down would reach 10 and stops at
  // the last row, 9; a page up then gives 6. The 'x' changes nothing.
  struct Key
  {
    int myCode;
    int mySelected;
  };
  // Visible 4: a page is 3 rows.
  const Key locKeys[] = {{KG_Manager::KEY_UP, 0},        {KG_Manager::KEY_DOWN, 1},   {KG_Manager::KEY_PAGE_DOWN, 4},
                         {KG_Manager::KEY_PAGE_DOWN, 7}, {KG_Manager::KEY_PAGE_DOWN, 9}, {KG_Manager::KEY_DOWN, 9},
                         {KG_Manager::KEY_PAGE_UP, 6},   {'x', 6}};
  for (const Key& k : locKeys)
  {
    l->HandleKey(k.myCode);
    EXPECT_EQ(l->GetSelectedIndex(), k.mySelected) << k.myCode;
  }
  // Keys change the selection at once, but it is reported by the next UpdateFocused. All the
  // changes above make one report, and the second event stays without the flag.
  KG_Event e(myManager.get(), &myDevice);
  l->UpdateFocused(&e);
  EXPECT_TRUE(e.myFlags & 0x10000u) << "the new selection is reported once";
  KG_Event again(myManager.get(), &myDevice);
  l->UpdateFocused(&again);
  EXPECT_FALSE(again.myFlags & 0x10000u);
}

namespace
{
  // In style 0 the closed part is a button, in style 1 a text input. It is 24 design pixels high
  // from y = 100, so the open list begins at y = 124.
  std::unique_ptr<KG_ComboBox> locCombo(KG_Gui* aGui, float aListHeight, int aStyle)
  {
    KG_WidgetDescription d;
    d.myParent = aGui;
    d.myId = int(KC_Adler32Hash("combo"));
    d.myXPos = 100;
    d.myYPos = 100;
    d.myWidth = 200;
    d.myHeight = 24;
    d.myFont = "Body";
    d.myListHeight = aListHeight;
    d.myScrollBarWidth = 17;
    d.myStyle = aStyle;
    d.myButtonUpPrefab = "Frame";
    d.mySelectionPrefab = "Solid";
    return std::unique_ptr<KG_ComboBox>(KG_ComboBox::Create(d));
  }
}

TEST_F(KG_TextListTest, AComboBoxOpensItsListChoosesAndCloses)
{
  // A list height for 8 rows and a bit: cut down to whole rows.
  const float locFor8 = (2.0f * 5.0f / 768.0f + 8.4f * myLineHeight) * 768.0f;
  std::unique_ptr<KG_ComboBox> c = locCombo(Gui("A"), locFor8, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->IsListOpen());
  // Without rows it does not open.
  const float bx = X(150), by = Y(110);
  // With no rows there is nothing to choose from, so a full click leaves the list closed.
  Input(c.get(), bx, by, 'p');
  Input(c.get(), bx, by, 'r');
  EXPECT_FALSE(c->IsListOpen());

  for (int i = 0; i < 20; ++i)
    c->AddItem((u"item " + std::u16string(1, char16_t(u'a' + i))).c_str(), 100 + i);
  EXPECT_EQ(c->GetItemCount(), 20);
  // The height asked for has room for 8.4 rows. It is cut to 8 whole rows plus the two margins, so
  // no row is shown in part.
  EXPECT_NEAR(c->GetList()->GetHeight(), 2.0f * 5.0f / 768.0f + 8.0f * myLineHeight, 1e-5f);
  EXPECT_EQ(c->GetList()->GetMaxVisibleStrings(), 8);
  EXPECT_TRUE(c->GetList()->HasScrollBar());

  // A press on the closed part opens it with nothing highlighted.
  c->GetList()->SetSelected(3);
  Input(c.get(), bx, by, 'p');
  EXPECT_TRUE(c->IsListOpen());
  EXPECT_EQ(c->GetList()->GetSelectedIndex(), -1);
  EXPECT_NEAR(c->GetHeight(), Y(24) + c->GetList()->GetHeight(), 1e-6f) << "hit tests cover the open list";
  Input(c.get(), bx, by, 'r');
  // Drawn: the closed button now, the open list deferred over the page.
  Drawer()->DiscardQueued();
  // The draw leaves the list out of the normal queue, since widgets drawn later would cover it.
  // The test then calls the deferred part itself.
  c->Draw();
  EXPECT_EQ(OfType(DrawAlone(c.get()), KG_CacheData::TEXT).size(), 0u) << "the list is not drawn in place";
  KG_DeferredData locData;
  // The place, size and alpha that DrawDeferred reads back out of the raw bytes. The fields must
  // be in the order the combo box expects; the list lies directly below the closed part.
  const KG_WidgetPlacement locAt = {X(100), Y(124), c->GetList()->GetWidth(), c->GetList()->GetHeight(), 1.0f};
  memcpy(locData.myBytes, &locAt, sizeof(locAt));
  Drawer()->DiscardQueued();
  c->DrawDeferred(locData);
  // Collected by hand, as DrawAlone calls Draw and not DrawDeferred.
  std::vector<KG_CacheData> locRows;
  for (int i = 0; i < Drawer()->GetQueue().Count(); ++i)
    if (Drawer()->GetQueue()[i].myType == KG_CacheData::TEXT)
      locRows.push_back(Drawer()->GetQueue()[i]);
  EXPECT_EQ(locRows.size(), 8u) << "8 of 20 rows";
  Drawer()->DiscardQueued();

  // Pressing on the third row chooses it; releasing there closes the list.
  const float locThird = Y(124) + 5.0f / 768.0f + 2.5f * myLineHeight;
  // The press already makes the choice, while the list is still open; the release on the list
  // closes it.
  Input(c.get(), bx, locThird, 'p');
  EXPECT_EQ(c->GetSelectedIndex(), 2);
  EXPECT_EQ(std::u16string(c->GetText()), u"item c");
  EXPECT_EQ(std::u16string(c->GetButton()->GetText()), u"item c");
  EXPECT_EQ(c->GetSelectedItemData(), 102);
  KG_Event e = Input(c.get(), bx, locThird, 'r');
  EXPECT_FALSE(c->IsListOpen());
  EXPECT_TRUE(e.myDropListFlag);

  // Select(-1) empties both texts.
  EXPECT_TRUE(c->Select(-1));
  EXPECT_EQ(c->GetSelectedIndex(), -1);
  EXPECT_EQ(std::u16string(c->GetText()), u"");
  EXPECT_EQ(std::u16string(c->GetButton()->GetText()), u"");
  // There are 20 rows, so 25 is refused.
  EXPECT_FALSE(c->Select(25));
  c->SelectByText(u"item e");
  EXPECT_EQ(c->GetSelectedIndex(), 4);
  // Disabling the closed parts leaves the list alone.
  c->SetStatus(1);
  EXPECT_EQ(c->GetStatus(), 1);
  // The list is closed and so has status 2, hidden. It must not take over the 1 of the closed
  // part, or it would no longer be hidden.
  EXPECT_EQ(c->GetList()->GetStatus(), 2);

  // Three rows: a list three rows high.
  std::unique_ptr<KG_ComboBox> s = locCombo(Gui("A"), locFor8, 1);
  for (const char16_t* t : {u"x", u"y", u"z"})
    s->AddItem(t, 0);
  // With fewer rows than the height has room for, the list shrinks to its rows and needs no scroll
  // bar.
  EXPECT_NEAR(s->GetList()->GetHeight(), 2.0f * 5.0f / 768.0f + 3.0f * myLineHeight, 1e-5f);
  EXPECT_FALSE(s->GetList()->HasScrollBar());
  // In input style the closed part takes typing, not matched to the rows.
  s->HandleKey('q');
  // The typed text is kept as it is and no row is looked up for it, so the selected index stays
  // -1.
  EXPECT_EQ(std::u16string(s->GetText()), u"q");
  EXPECT_EQ(s->GetSelectedIndex(), -1);
}

namespace
{
  std::unique_ptr<KG_MultiColumnTextList> locTable(KG_Gui* aGui, const KC_LocChar* aColumns, float aTitleBar)
  {
    // aColumns holds pairs of a title and a width in percent, separated by semicolons. The rows
    // start at y = 200; a title bar, if aTitleBar is above 0, is added above that.
    KG_WidgetDescription d;
    d.myParent = aGui;
    d.myId = int(KC_Adler32Hash("table"));
    d.myXPos = 100;
    d.myYPos = 200;
    d.myWidth = 400;
    d.myHeight = 200;
    d.myFont = "Body";
    d.myScrollBarWidth = 17;
    d.myColumns = aColumns;
    d.myTitleBarHeight = aTitleBar;
    d.myTitleBarFont = "Body";
    d.myTitleBarUpPrefab = "Frame";
    return std::unique_ptr<KG_MultiColumnTextList>(KG_MultiColumnTextList::Create(d));
  }
}

TEST(KG_LocNumbers, ReadLikeTheWideCLibrary)
{
  // Expected values as Python's float() and int() read the number prefix.
  const struct
  {
    const KC_LocChar* myText;
    double myFloat;
    int myInt;
  } locCases[] = {
    {u"70", 70.0, 70}, {u"  12.5", 12.5, 12}, {u"-3e2x", -300.0, -3}, {u"abc", 0.0, 0}, {u"", 0.0, 0},
    {u"+7;", 7.0, 7},  {u"99999999999", 99999999999.0, 2147483647},
  };
  // An exponent counts for the float and ends the int: "-3e2x" is -300 and -3. A number too big
  // for an int stops at 2147483647, and a text without digits gives 0 in both.
  for (const auto& c : locCases)
  {
    EXPECT_DOUBLE_EQ(KG_LocToFloat(c.myText), c.myFloat) << std::string(c.myText, c.myText + KG_LocLength(c.myText));
    EXPECT_EQ(KG_LocToInt(c.myText), c.myInt);
  }
  EXPECT_EQ(KG_LocCompareNoCase(u"Apple", u"aPPLE"), 0);
  // Only the sign of the result is checked here, not its size.
  EXPECT_LT(KG_LocCompareNoCase(u"apple", u"Banana"), 0);
  EXPECT_GT(KG_LocCompareNoCase(u"b", u"A"), 0);
}

TEST_F(KG_TextListTest, TableColumnsComeFromTheirDescription)
{
  std::unique_ptr<KG_MultiColumnTextList> t = locTable(Gui("A"), u"Name;70;Score;30", 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetNumColumns(), 2) << "the final ';' may be missing";
  EXPECT_FLOAT_EQ(t->GetColumn(0)->myFraction, 0.7f);
  EXPECT_FLOAT_EQ(t->GetColumn(1)->myDesignWidth, 0.3f * 400.0f);
  EXPECT_EQ(std::u16string(t->GetColumn(1)->myTitle.GetString()), u"Score");
  {
    KR_TestLogCapture locLog;
    // The second title has no width. That column is left out with one log entry, and the complete
    // column before it is kept.
    std::unique_ptr<KG_MultiColumnTextList> b = locTable(Gui("A"), u"Name;70;Score", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetNumColumns(), 1);
    EXPECT_EQ(locLog.CountDebug("format error in multicolumn!"), 1);
  }
  // Align 0 and 4 are kept only through SetColumnStyle.
  EXPECT_TRUE(t->AddColumn(u"x", 10, 0, 0, nullptr));
  EXPECT_TRUE(t->AddColumn(u"y", 10, 0, 4, nullptr));
  // AddColumn limits the alignment to 1 to 3: a 0 becomes 1 and a 4 becomes 3. SetColumnStyle
  // stores the 4 as given.
  EXPECT_EQ(t->GetColumn(2)->myAlign, 1);
  EXPECT_EQ(t->GetColumn(3)->myAlign, 3);
  ASSERT_NE(t->SetColumnStyle(3, 1, 4), nullptr);
  EXPECT_EQ(t->GetColumn(3)->myAlign, 4);
  // Columns 0 to 3 exist, so index 4 gives a null pointer.
  EXPECT_EQ(t->SetColumnStyle(4, 1, 4), nullptr);
  KC_Str<KC_LocChar> c;
  // The cells of a row are parts of one text, separated by backslashes. "a\b\c" has the cells 0 to
  // 2, so asking for cell 3 fails.
  EXPECT_TRUE(t->GetCellText(1, u"a\\b\\c", c));
  EXPECT_EQ(std::u16string(c.GetString()), u"b");
  EXPECT_FALSE(t->GetCellText(3, u"a\\b\\c", c));
  EXPECT_EQ(t->GetRowLineCount(0, true), 1);
}

TEST_F(KG_TextListTest, HeadersSortAscendingThenDescending)
{
  std::unique_ptr<KG_MultiColumnTextList> t = locTable(Gui("A"), u"Name;50;Score;50;", 24);
  ASSERT_NE(t, nullptr);
  // Makes the second column compare as numbers. As text, "10" would come before "9".
  t->SetColumnStyle(1, KG_MultiColumnTextList::COLUMN_NUMBER, 1);
  for (const char16_t* r : {u"b\\9", u"B\\10", u"a\\2"})
    t->AddRow(r, 0, 0);
  t->SetSelected(1);
  // The title bar belongs to the widget.
  myDevice.MoveTo(X(150), Y(190));
  // The bar is 24 high and ends where the rows start, so it covers 176 to 200: 190 belongs to the
  // table, 170 does not.
  EXPECT_TRUE(t->HitTest(&myDevice));
  myDevice.MoveTo(X(150), Y(170));
  EXPECT_FALSE(t->HitTest(&myDevice));
  // Reads all rows in their present order, which is what sorting changes.
  auto Rows = [&] {
    std::vector<std::u16string> out;
    KC_Str<KC_LocChar> s;
    for (int i = 0; i < t->GetNumRows(); ++i)
    {
      t->GetRowText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  };
  // The clicks build on each other: a second click on the same header turns the order round, and a
  // click on another header starts ascending again. In the text column "B" comes before "a"
  // because capitals have the lower character codes.
  struct Click
  {
    float myX;
    std::vector<std::u16string> myRows;
    bool myDescending;
  };
  // Header 0 spans design 100..300, header 1 300..500, both above y 200.
  const Click locClicks[] = {
    {350, {u"a\\2", u"b\\9", u"B\\10"}, false},  // numbers: 9 before 10
    {350, {u"B\\10", u"b\\9", u"a\\2"}, true},   // the same header again
    {150, {u"B\\10", u"a\\2", u"b\\9"}, false},  // text: case-sensitive
  };
  for (const Click& c : locClicks)
  {
    Input(t.get(), X(c.myX), Y(188), 'p');
    Input(t.get(), X(c.myX), Y(188), 'r');
    EXPECT_EQ(Rows(), c.myRows);
    EXPECT_EQ(t->IsSortDescending(), c.myDescending);
  }
  // The selection follows its row.
  KC_Str<KC_LocChar> s;
  // Row 1 was "B\10" when it was selected. It has moved with each sort, and the selection must
  // still name it and not whatever is now at index 1.
  t->CopySelectedText(s);
  EXPECT_EQ(std::u16string(s.GetString()), u"B\\10");
}

TEST_F(KG_TextListTest, SortingMovesEachRowsEnabledFlagAndSelectionWithIt)
{
  std::unique_ptr<KG_MultiColumnTextList> t = locTable(Gui("A"), u"Name;50;Score;50;", 0);
  ASSERT_NE(t, nullptr);
  t->SetColumnStyle(1, KG_MultiColumnTextList::COLUMN_NUMBER, 1);
  for (const char16_t* r : {u"c\\3", u"a\\1", u"b\\2"})
    t->AddRow(r, 0, 0);
  // "c" is disabled and, as by a click, selected.
  t->DisableRow(0);
  ASSERT_TRUE(t->SetSelected(-1));
  // SetSelected refuses a disabled row, so the click is the way to get it selected. The point is
  // the middle of the first row.
  Input(t.get(), X(150), Y(200) + 5.0f / 768.0f + 0.5f * t->GetLineHeight(), 'p');
  ASSERT_EQ(t->GetSelectedIndex(), 0);

  t->SortByColumn(1, false);
  KC_Str<KC_LocChar> s;
  // Ascending by number the rows become a, b, c. The disabled and selected "c" moves from index 0
  // to 2, so its flag and the selection have to move by two as well.
  const char16_t* const locOrder[3] = {u"a\\1", u"b\\2", u"c\\3"};
  const bool locEnabled[3] = {true, true, false};
  for (int i = 0; i < 3; ++i)
  {
    ASSERT_TRUE(t->GetRowText(i, s));
    EXPECT_EQ(std::u16string(s.GetString()), locOrder[i]) << i;
    EXPECT_EQ(t->IsRowEnabled(i), locEnabled[i]) << i;
  }
  EXPECT_EQ(t->GetSelectedIndex(), 2);
  ASSERT_TRUE(t->CopySelectedText(s));
  EXPECT_EQ(std::u16string(s.GetString()), u"c\\3");

  // The reverse order brings "c" back to the top, and its flag and the selection go with it.
  t->SortByColumn(1, true);
  EXPECT_FALSE(t->IsRowEnabled(0));
  EXPECT_TRUE(t->IsRowEnabled(2));
  EXPECT_EQ(t->GetSelectedIndex(), 0);
}

TEST_F(KG_TextListTest, ACellWiderThanItsColumnEndsInDots)
{
  std::unique_ptr<KG_MultiColumnTextList> t = locTable(Gui("A"), u"Name;20;Rest;80;", 0);
  ASSERT_NE(t, nullptr);
  const KC_LocChar* locLong = u"Supercalifragilistic expialidocious";
  t->AddRow((std::u16string(locLong) + u"\\short").c_str(), 0, 0);
  // The first column takes 20 percent of 400 design pixels, so 80.
  const float w = X(400) * 0.2f;
  KG_TextLines locLines;
  ASSERT_TRUE(Drawer()->GetFont(0)->WrapText(locLong, w, locLines, 1));
  ASSERT_EQ(locLines.Count(), 1);
  // The expected text is the one line that the font fits into the column, with its last three
  // characters replaced by dots. The dots therefore take the place of letters and are not added
  // behind them.
  std::u16string locWant(locLines[0].GetString());
  locWant = locWant.substr(0, locWant.size() - 3) + u"...";
  const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(t.get()), KG_CacheData::TEXT);
  ASSERT_EQ(locTexts.size(), 2u);
  EXPECT_EQ(TextOf(locTexts[0]), locWant);
  EXPECT_EQ(TextOf(locTexts[1]), u"short");
  // Align 1: 10 design pixels into each cell.
  EXPECT_NEAR(locTexts[0].myRect[0], X(100) + X(10), 1e-6f);
  EXPECT_NEAR(locTexts[1].myRect[0], X(100) + w + X(10), 1e-6f);
}

namespace
{
  // Counts destroyed callbacks. It lives outside the callback so that it can still be read after
  // the list has deleted the object.
  int locCallbackDeaths = 0;
  // Notes which button called back. It passes true to its base, and the list then deletes it on
  // Clear, so a test must read myPressed before that and must not delete the object itself.
  class KG_CountingCallback : public KG_OptionCallback
  {
  public:
    KG_CountingCallback() : KG_OptionCallback(true) {}
    ~KG_CountingCallback() override { ++locCallbackDeaths; }
    void OnButtonPressed(KG_Button* aButton) override { myPressed.push_back(aButton); }
    std::vector<KG_Button*> myPressed;
  };

  // Rows 24 design pixels high (20 + 4), four of them visible.
  std::unique_ptr<KG_OptionList> locOptions(KG_Gui* aGui)
  {
    KG_WidgetDescription d;
    d.myParent = aGui;
    d.myId = int(KC_Adler32Hash("options"));
    d.myXPos = 100;
    d.myYPos = 100;
    d.myWidth = 500;
    // Four rows of 24 design pixels, and again 12.5 for the two margins of 5 and a little spare.
    d.myHeight = 4.0f * 24.0f + 12.5f;
    d.myFont = "Body";
    d.myItemWidth = 120;
    d.myItemHeight = 20;
    d.myItemSpacing = 4;
    d.myCheckBoxWidth = 20;
    d.myCheckBoxHeight = 20;
    d.myCheckedPrefab = "Green";
    d.myUncheckedPrefab = "Red";
    d.myButtonUpPrefab = "Frame";
    d.myListHeight = 100;
    d.myScrollBarWidth = 17;
    return std::unique_ptr<KG_OptionList>(KG_OptionList::Create(d));
  }
}

TEST_F(KG_TextListTest, AnOptionListShowsAndFeedsOnlyTheControlsOfVisibleRows)
{
  std::unique_ptr<KG_OptionList> o = locOptions(Gui("A"));
  ASSERT_NE(o, nullptr);
  EXPECT_NEAR(o->GetLineHeight(), 24.0f / 768.0f, 1e-7f);
  ASSERT_EQ(o->GetMaxVisibleStrings(), 4);
  // A plain pointer, as the list takes over the callback together with the button.
  auto* cb = new KG_CountingCallback;
  KC_GrowingArray<KC_Str<KC_LocChar>> locItems(3, 3);
  for (const char16_t* t : {u"low", u"mid", u"high"})
    locItems.Add(KC_Str<KC_LocChar>(t));
  ASSERT_TRUE(o->AddCheckBox(u"Shadows", true));
  ASSERT_NE(o->AddComboBox(u"Detail", locItems, 2), nullptr);
  KG_Button* b = o->AddButton(u"Keys", u"Edit", cb);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(o->AddCheckBox(u"Shadows", false));
  for (int i = 0; i < 6; ++i)
    o->AddCheckBox(u"More", false);
  // Two rows carry the name "Shadows", with true and false; the lookup stops at the first. A check
  // box gives 0 or 1, a combo box its selected index, and a button or an unknown name -1.
  EXPECT_EQ(o->GetValue(u"Shadows"), 1) << "the first of two rows";
  EXPECT_EQ(o->GetValue(u"Detail"), 2);
  EXPECT_EQ(o->GetValue(u"Keys"), -1);
  EXPECT_EQ(o->GetValue(u"Nothing"), -1);

  // Drawn at the top first, then scrolled by two: rows 2..5 show their
  // controls, the others are hidden, check boxes included.
  DrawAlone(o.get());
  o->ScrollTo(2);
  DrawAlone(o.get());
  int locShown = 0;
  for (int i = 0; i < o->GetNumElements(); ++i)
  {
    const KG_OptionList::Element& e = o->GetElement(i);
    // The code takes whichever of the three controls the element has, so the loop can ask each
    // row's control for its status in the same way.
    KG_Widget* w = e.myCheckBox ? static_cast<KG_Widget*>(e.myCheckBox)
                                : (e.myComboBox ? static_cast<KG_Widget*>(e.myComboBox) : e.myButton);
    const bool locVisible = i >= 2 && i < 6;
    EXPECT_EQ(w->GetStatus() == 0, locVisible) << i;
    locShown += w->GetStatus() == 0 ? 1 : 0;
  }
  EXPECT_EQ(locShown, 4);
  // The button of row 2 sits 226 design pixels into its row.
  EXPECT_NEAR(b->GetX(), X(100) + X(10) + X(226), 1e-6f);
  EXPECT_NEAR(b->GetY(), Y(100) + 5.0f / 768.0f + 6.0f / 768.0f, 1e-6f);

  // The check box of row 0 scrolled away from where row 2's button now is:
  // a click there reaches the button only. It calls back once and selects
  // the button's row.
  const KG_CheckBox* first = o->GetElement(0).myCheckBox;
  // A hidden control is not moved: the check box of row 0 still has the place from the first draw,
  // where row 2's button is now. Both would be hit by the click below, so hidden controls must be
  // kept from the input.
  EXPECT_NEAR(first->GetX(), b->GetX(), 1e-6f);
  EXPECT_NEAR(first->GetY(), b->GetY(), 1e-6f);
  Input(o.get(), b->GetX() + 0.01f, b->GetY() + 0.01f, 'p');
  Input(o.get(), b->GetX() + 0.01f, b->GetY() + 0.01f, 'r');
  // It was created checked. Had the click reached it, it would have flipped to false.
  EXPECT_TRUE(first->IsChecked());
  ASSERT_EQ(cb->myPressed.size(), 1u);
  EXPECT_EQ(cb->myPressed[0], b);
  EXPECT_EQ(o->GetSelectedIndex(), 2);

  // A row removed takes its control along; adding goes on.
  ASSERT_TRUE(o->RemoveRow(9));
  // Ten controls were added, and index 9 was the last row, so nine are left.
  EXPECT_EQ(o->GetNumElements(), 9);
  EXPECT_TRUE(o->AddCheckBox(u"Again", true));
  EXPECT_EQ(o->GetNumElements(), 10);
  // Clear deletes every control and the owned callback.
  locCallbackDeaths = 0;
  // The counter was set to 0 just before, so the 1 below comes from this call. The button and the
  // callback are gone afterwards, and neither b nor cb may be used.
  o->Clear();
  EXPECT_EQ(o->GetNumElements(), 0);
  EXPECT_EQ(locCallbackDeaths, 1);
}

TEST_F(KG_TextListTest, DraggingTheThumbScrollsByItsSteps)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 8, myLineHeight);
  for (int i = 0; i < 40; ++i)
    l->AddRow(u"row", i, 0);
  DrawAlone(l.get());
  KG_Button* up = l->GetUpButton();
  KG_Button* down = l->GetDownButton();
  KG_Button* thumb = l->GetThumb();
  // Track and thumb as the list's own geometry gives them.
  const float track = l->GetHeight() - up->GetHeight() - down->GetHeight();
  // The thumb takes the visible share of the track, 8 of 40 lines and so a fifth, but at most half
  // of the track.
  const float h = track * 0.5f < track * 8.0f / 40.0f ? track * 0.5f : track * 8.0f / 40.0f;
  EXPECT_NEAR(thumb->GetHeight(), h, 1e-6f);
  // There are 40 - 8 = 32 positions after the first, spread over the part of the track that the
  // thumb leaves free.
  const float step = (track - h) / 32.0f;
  const float ax = thumb->GetX() + thumb->GetWidth() * 0.5f;
  const float ay = thumb->GetY() + h * 0.5f;
  Input(l.get(), ax, ay, 'p', 1.0);
  EXPECT_EQ(myDevice.myCapturedWidget, thumb);
  // 10.4 steps down: position 10; past the end: the last page.
  KG_Event e = Input(l.get(), ax, ay + 10.4f * step, 'h', 1.1);
  EXPECT_TRUE(e.myFlags & 0x20000u);
  // 10.4 steps round to 10. The press was on the middle of the thumb, so the distance moved counts
  // and not the place of the cursor on the track.
  EXPECT_EQ(l->GetScrollPosition(), 10);
  // A whole screen height further down: the thumb stops at the down arrow and the position at 32.
  Input(l.get(), ax, ay + 1.0f, 'h', 1.2);
  EXPECT_EQ(l->GetScrollPosition(), 32);
  EXPECT_NEAR(thumb->GetY() + h, down->GetY(), 1e-6f);
  myDevice.myCapturedWidget = nullptr;
}

TEST_F(KG_TextListTest, AnEditableListEditsTheSelectedRowInPlace)
{
  std::unique_ptr<KG_TextList> l = locList(Gui("A"), 4, myLineHeight, true);
  l->AddRow(u"first", 0, 0);
  l->AddRow(u"second", 0, 0);
  ASSERT_TRUE(l->SetSelected(1));
  // Puts the caret behind "second", so that the next character is added at the end.
  l->HandleKey(KG_Manager::KEY_END);
  l->HandleKey('!');
  KC_Str<KC_LocChar> t;
  l->GetRowText(1, t);
  EXPECT_EQ(std::u16string(t.GetString()), u"second!");
  // Enter breaks the line at the caret: two lines, the caret on the second.
  l->HandleKey(KG_Manager::KEY_LEFT);
  // Here Enter inserts a line feed, while in a single text input it commits. The caret stood
  // before the '!', which moves to the second line, and the row remains one row with two lines.
  l->HandleKey(KG_Manager::KEY_ENTER);
  l->GetRowText(1, t);
  EXPECT_EQ(std::u16string(t.GetString()), u"second\n!");
  EXPECT_EQ(l->GetRowLineCount(1, true), 2);
  // Up: to the first line of the row, same column (or its end).
  l->HandleKey(KG_Manager::KEY_UP);
  EXPECT_EQ(l->GetSelectedIndex(), 1);
  // After Enter the caret stood at the start of the second line, so one line up it lands at the
  // start of the first.
  EXPECT_EQ(l->GetCaret(), 0);
  // Up again: the row above, caret at its end.
  l->HandleKey(KG_Manager::KEY_UP);
  EXPECT_EQ(l->GetSelectedIndex(), 0);
  // "first" has 5 characters, so 5 is the place behind the last one.
  EXPECT_EQ(l->GetCaret(), 5);
  // The caret is drawn as a '|' in the selected row.
  const std::vector<KG_CacheData> locTexts = OfType(DrawAlone(l.get()), KG_CacheData::TEXT);
  ASSERT_FALSE(locTexts.empty());
  EXPECT_EQ(TextOf(locTexts[0]), u"first|");
}
