// The manager and its pages driven by a scripted device frame by frame: which
// widget is the target, what the handlers see, activation from a handler,
// failures, keys, focus, and a page replaced while it is in use.
#include "kg_manager.h"

#include "kc_stringutils.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_guitestsupport.h"
#include "kg_widget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
  // A plain widget that records the keys and focus changes it is given.
  class KG_KeyWidget : public KG_Widget
  {
  public:
    KG_KeyWidget(KG_Gui* aGui, int anId) : KG_Widget(aGui, anId) {}
    // Keeps keys in arrival order and in the form the manager hands them over: the Escape test
    // finds -97 here, not the host's 27.
    bool HandleKey(int aKey) override
    {
      myKeys.push_back(aKey);
      return true;
    }
    // Counted apart from HandleKey(), so a test can tell an Escape offered by the page from one
    // delivered as a key to the focused widget.
    bool OnEscape(KG_Manager*) override
    {
      ++myEscapes;
      return true;
    }
    void SetFocus(bool aGained) override { myFocusChanges.push_back(aGained); }
    static KG_Widget* Create(const KG_WidgetDescription& d)
    {
      KG_KeyWidget* w = new KG_KeyWidget(d.myParent, d.myId);
      w->Init(d);
      // Set for each widget of this type, so a page script needs no line of its own to have its
      // widget offered Escape when nothing has the focus.
      w->myHandleEscapeFlag = true;
      return w;
    }
    std::vector<int> myKeys;
    std::vector<bool> myFocusChanges;
    int myEscapes = 0;
  };

  // Gives each test a fresh factory and manager. Pages are written as script text, compiled into
  // the working folder and loaded from there, so the loader is exercised along with the manager.
  class KG_ManagerTest : public KG_TestBase
  {
  protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown(), which
    // therefore has to work with the factory and manager pointers still null.
    void SetUp() override
    {
      KG_TestBase::SetUp();
      ASSERT_FALSE(myFont.empty()) << "DejaVu Sans Bold is not installed";
      ASSERT_TRUE(kgtest::WriteSkin(myFont));
      kgtest::SetClock(0.0, 0.0);
      myFactory = std::make_unique<KG_Factory>();
      myFactory->RegisterDefaultWidgetTypes();
      // Pages that name "SYP_Button" get a KG_KeyWidget from here on. The static_casts in the
      // Escape test rely on this registration.
      myFactory->RegisterWidgetType("SYP_Button", new KG_Factory::FactoryT<KG_KeyWidget>);
      myManager = std::make_unique<KG_Manager>(myFactory.get());
    }
    void TearDown() override
    {
      // Handlers go first because each was built on the manager and takes its page down when it is
      // destroyed. The manager goes before the factory it was given a pointer to.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      KG_TestBase::TearDown();
    }
    // False when either the compilation or the loading fails; an empty path stands for a failed
    // compilation. The file is named after aName, so a second Load() with the same name in one
    // test would write over the first file.
    bool Load(const std::string& aName, const std::vector<kgtest::Page>& somePages)
    {
      const std::string locPath = kgtest::CompileGui(".", aName, kgtest::GuiVelm(somePages));
      return !locPath.empty() && myManager->LoadScript(locPath.c_str(), false);
    }
    // The fixture owns the handler. The returned pointer stays good while more handlers are added,
    // since the vector moves only the unique_ptrs, and it ends with myHandlers.clear() or
    // TearDown().
    KG_RecordingHandler* Handler(const char* aName)
    {
      myHandlers.push_back(std::make_unique<KG_RecordingHandler>(myManager.get(), aName));
      return myHandlers.back().get();
    }
    // Pages and widgets are both identified by the hash of their name, so a test can work out an
    // id without having the page at hand.
    int Id(const char* aName) const { return int(KC_Adler32Hash(aName)); }
    KG_Gui* Gui(const char* aName) const { return myManager->GetGui(Id(aName)); }
    // The page must be loaded, as the result of Gui() is used without a check.
    KG_Widget* Widget(const char* aGui, const char* aName) const { return Gui(aGui)->GetBaseWidget(aName, false); }
    // One frame: the device moves, the manager updates.
    int Frame(float x, float y)
    {
      // Positions are fractions of the screen, not pixels: (0.5, 0.5) is the design point (512,
      // 384).
      myDevice.MoveTo(x, y);
      return myManager->Update(&myDevice);
    }

    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::vector<std::unique_ptr<KG_RecordingHandler>> myHandlers;
    KG_ScriptedDevice myDevice;
  };

  // Design rectangles: "under" 100..300 x 100..300, "over" 200..400 x
  // 200..400, "glass" ignores events over 500..600.
  const std::vector<kgtest::Plate> locOverlap = {
    {"under", 100, 100, 200, 200, ""},
    {"over", 200, 200, 200, 200, ""},
    {"glass", 500, 500, 100, 100, "\t\t\t\t\tmyIgnoreEvents TRUE\n"},
  };
  // Turns a position in the 1024 x 768 design space into the fraction Frame() takes. The axes
  // differ: X(250) is about 0.244, Y(250) about 0.326.
  float X(float aDesign) { return aDesign / 1024.0f; }
  float Y(float aDesign) { return aDesign / 768.0f; }
}

TEST_F(KG_ManagerTest, TheCursorFindsItsTargetAndTheHandlerSeesClicks)
{
  ASSERT_TRUE(Load("input", {{"A", "A", locOverlap}}));
  KG_RecordingHandler* h = Handler("A");
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  EXPECT_EQ(h->myActivations, 1);
  KG_Widget* under = Widget("A", "under");
  KG_Widget* over = Widget("A", "over");

  // The steps run in order on one manager and one device, and myEvents is a running total. A row
  // added in the middle shifts the totals after it, and the button rows depend on the press before
  // them.
  struct Step
  {
    const char* myWhat;
    float myX, myY;
    int myPress;  // -1 none, 0 press left, 1 release left
    bool myUnderHovered, myOverHovered;
    int myEvents;           // events the handler has seen by then
    const char* myLastWidget;
    uint32_t myLastFlags;
  };
  // A frame with a target adds one event and a frame without one adds none, hence 3, 3, 3 across
  // the edge, "glass" and empty rows. (250, 250) lies in both 100..300 and 200..400, and x = 400
  // is exactly 200 + 200. The bit 0x40 comes with the press frame alone; the held frame keeps 0x2
  // without it, so handlers in later tests use 0x40 to act once per click.
  const Step locSteps[] = {
    {"only under", X(150), Y(150), -1, true, false, 1, "under", 0x1},
    {"both: the later child wins", X(250), Y(250), -1, false, true, 2, "over", 0x1},
    {"the right edge is inside", X(400), Y(250), -1, false, true, 3, "over", 0x1},
    {"ignoring events: never the target", X(550), Y(550), -1, false, false, 3, nullptr, 0},
    {"nothing", X(900), Y(700), -1, false, false, 3, nullptr, 0},
    {"a click", X(250), Y(250), 0, false, true, 4, "over", 0x1 | 0x2 | 0x40},
    {"held", X(250), Y(250), -1, false, true, 5, "over", 0x1 | 0x2},
    {"released", X(250), Y(250), 1, false, true, 6, "over", 0x1 | 0x800},
  };
  for (const Step& s : locSteps)
  {
    SCOPED_TRACE(s.myWhat);
    // The device is told what its button does before each frame. Still() leaves a held button down
    // without making a new press, as the "held" row shows.
    if (s.myPress == 0)
      myDevice.Press(0);
    else if (s.myPress == 1)
      myDevice.Release(0);
    else
      myDevice.Still();
    EXPECT_EQ(Frame(s.myX, s.myY), KG_Manager::UPDATE_OK);
    EXPECT_EQ(under->IsHovered(), s.myUnderHovered);
    EXPECT_EQ(over->IsHovered(), s.myOverHovered);
    // Fatal on a mismatch, because the checks below read the last event and would otherwise look
    // at the wrong one or at an empty list.
    ASSERT_EQ(int(h->myEvents.size()), s.myEvents);
    // Rows without a target have no event of their own; the last one recorded belongs to an
    // earlier step.
    if (s.myLastWidget)
    {
      EXPECT_EQ(h->myEvents.back().myWidgetId, Id(s.myLastWidget));
      EXPECT_EQ(h->myEvents.back().myFlags, s.myLastFlags);
    }
  }
}

TEST_F(KG_ManagerTest, AHandlerChangingThePageSetStopsTheUpdate)
{
  // C's plate fills the screen and A's only its upper left quarter. So (0.9, 0.9) reaches C alone,
  // while (0.25, 0.25) lies over both and goes to A, which was activated later.
  ASSERT_TRUE(Load("stack", {{"C", "C", {{"c", 0, 0, 1024, 768, ""}}},
                             {"B", "B", {{"b", 0, 0, 10, 10, ""}}},
                             {"A", "A", {{"a", 0, 0, 512, 384, ""}}}}));
  KG_RecordingHandler* a = Handler("A");
  KG_RecordingHandler* c = Handler("C");
  ASSERT_TRUE(myManager->ActivateGui(Id("C"), KG_NOTAGUI));
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  // An ordinary frame updates every active page's handler.
  EXPECT_EQ(Frame(0.9f, 0.9f), KG_Manager::UPDATE_OK);
  EXPECT_EQ(c->myEvents.size(), 1u) << "the cursor over C's plate only";
  EXPECT_EQ(a->myUpdates, 1);
  EXPECT_EQ(c->myUpdates, 1);

  // A's handler activates B on the click: the pages below A are skipped.
  a->myOnEvent = [&](KG_Event* e) {
    // The result doubles as the handler's answer. It has to be true here, since a false answer
    // would give UPDATE_FAILED instead of UPDATE_GUI_SET_CHANGED.
    if (e->myFlags & 0x40)
      return e->ActivateGui("B", false);
    return true;
  };
  myDevice.Press(0);
  EXPECT_EQ(Frame(0.25f, 0.25f), KG_Manager::UPDATE_GUI_SET_CHANGED);
  EXPECT_TRUE(myManager->IsGuiActive(Id("B")));
  // The page whose handler made the request is remembered as the caller.
  EXPECT_EQ(myManager->GetCallingGuiId(), Id("A"));
  EXPECT_EQ(c->myEvents.size(), 1u);
  EXPECT_EQ(c->myUpdates, 1) << "the page below was updated";

  // A handler whose per-frame update fails fails the frame too.
  a->myOnEvent = nullptr;
  // At (0.9, 0.9) the cursor is off A's plate, so the failure can only come from the per-frame
  // update and not from an event.
  a->myUpdateAnswer = false;
  myDevice.Still();
  EXPECT_EQ(Frame(0.9f, 0.9f), KG_Manager::UPDATE_FAILED);
  a->myUpdateAnswer = true;

  // A handler that answers false fails the frame.
  a->myOnEvent = [](KG_Event*) { return false; };
  // Back over A's plate, so that its handler gets an event to refuse. The page and the manager
  // each log the failure.
  myDevice.Still();
  KR_TestLogCapture locLog;
  EXPECT_EQ(Frame(0.25f, 0.25f), KG_Manager::UPDATE_FAILED);
  EXPECT_GE(locLog.CountDebug("KG_Gui::Update(): error while handling event"), 1);
  EXPECT_GE(locLog.CountDebug("KG_Manager::Update(): error while updating active gui"), 1);
}

TEST_F(KG_ManagerTest, EscapeGoesToTheFocusedWidgetOnlyElseToTheTopPage)
{
  // Both plates are 10 x 10 in the corner and the cursor stays at (0.9, 0.9). No hover events
  // arise, so whatever the handlers record comes from a key.
  ASSERT_TRUE(Load("keys", {{"low", "low", {{"k1", 0, 0, 10, 10, "", "SYP_Button"}}},
                            {"top", "top", {{"k2", 0, 0, 10, 10, "", "SYP_Button"}}}}));
  KG_RecordingHandler* low = Handler("low");
  KG_RecordingHandler* top = Handler("top");
  ASSERT_TRUE(myManager->ActivateGui(Id("low"), KG_NOTAGUI));
  ASSERT_TRUE(myManager->ActivateGui(Id("top"), KG_NOTAGUI));
  auto* k1 = static_cast<KG_KeyWidget*>(Widget("low", "k1"));
  auto* k2 = static_cast<KG_KeyWidget*>(Widget("top", "k2"));

  EXPECT_EQ(myManager->SetFocusWidget(k1), nullptr);
  EXPECT_EQ(k1->myFocusChanges, std::vector<bool>{true});
  // Both keys are queued before a single frame, which delivers them in order. k1 gets them
  // although its page lies below "top": focus counts before page order.
  myManager->QueueKey(KG_Manager::TranslateKey(27));
  myManager->QueueKey(KG_Manager::TranslateKey(65));
  Frame(0.9f, 0.9f);
  EXPECT_EQ(k1->myKeys, (std::vector<int>{-97, 65}));
  EXPECT_TRUE(k2->myKeys.empty());
  EXPECT_TRUE(low->myEvents.empty());
  EXPECT_TRUE(top->myEvents.empty());

  // No focus: only the topmost active page is offered the key; its handler
  // first, then its widgets marked for Escape.
  myManager->SetFocusWidget(nullptr);
  EXPECT_EQ(k1->myFocusChanges, (std::vector<bool>{true, false}));
  // Queued in its translated form, the value TranslateKey(27) gives.
  myManager->QueueKey(-97);
  Frame(0.9f, 0.9f);
  ASSERT_EQ(top->myEvents.size(), 1u);
  EXPECT_EQ(top->myEvents[0].myFlags, 0x100000u);
  EXPECT_EQ(k2->myEscapes, 1);
  EXPECT_TRUE(low->myEvents.empty());
  EXPECT_EQ(k1->myEscapes, 0);

  // A handler that clears the flag uses the key up.
  top->myOnEvent = [](KG_Event* e) {
    // The page looks at the flags again after the handler returns. With the bit gone its widgets
    // are not asked, so k2 stays at one Escape.
    e->myFlags &= ~0x100000u;
    return true;
  };
  myManager->QueueKey(-97);
  Frame(0.9f, 0.9f);
  EXPECT_EQ(k2->myEscapes, 1);
}

TEST_F(KG_ManagerTest, HostKeysTranslate)
{
  // Pairs of host key and expected key. Special keys become negative, which keeps them apart from
  // characters such as 65. The last pair shows that a key already translated passes through
  // unchanged.
  const int locTable[][2] = {{65, 65},  {27, -97},  {13, -98},   {8, -100},  {7, -99},   {1, -96},  {2, -95},
                             {3, -94},  {4, -93},   {5, -92},    {6, -91},   {9, -90},   {127, -89}, {128, -88},
                             {129, -87}, {0, 0},    {-97, -97}};
  for (const auto& r : locTable)
    EXPECT_EQ(KG_Manager::TranslateKey(r[0]), r[1]) << r[0];
}

TEST_F(KG_ManagerTest, ActivationDeactivationAndHandlers)
{
  ASSERT_TRUE(Load("act", {{"P", "P", {{"w", 0, 0, 10, 10, ""}}}, {"Q", "Q", {{"w", 0, 0, 10, 10, ""}}}}));
  KG_RecordingHandler* p = Handler("P");
  ASSERT_TRUE(myManager->ActivateGui(Id("P"), KG_NOTAGUI));
  EXPECT_TRUE(myManager->HasGuiSetChanged());
  // Again: no second Activate, input unblocked.
  myManager->BlockGuiInput(Id("P"));
  EXPECT_TRUE(myManager->ActivateGui(Id("P"), KG_NOTAGUI));
  EXPECT_EQ(p->myActivations, 1);
  EXPECT_FALSE(Gui("P")->IsInputBlocked());
  EXPECT_EQ(p->GetGui(), Gui("P"));
  // A page without a handler of its own runs on the proxy handler.
  ASSERT_TRUE(myManager->ActivateGui(Id("Q"), KG_NOTAGUI));
  EXPECT_EQ(Gui("Q")->GetHandler(), myManager->GetDefaultHandler());
  // A refusing handler keeps its page active.
  p->myDeactivateAnswer = false;
  // True even though the handler refused and the page stays active; IsGuiActive() is what tells.
  // DeactivateAllGuis() does report the refusal, with false.
  EXPECT_TRUE(myManager->DeactivateGui(Id("P")));
  EXPECT_TRUE(myManager->IsGuiActive(Id("P")));
  EXPECT_FALSE(myManager->DeactivateAllGuis());
  p->myDeactivateAnswer = true;
  EXPECT_TRUE(myManager->DeactivateAllGuis());
  EXPECT_FALSE(myManager->IsGuiActive(Id("P")));
  EXPECT_EQ(p->GetGui(), nullptr);
  // "KG_NOTAGUI" touches nothing; unknown pages fail.
  KG_Event e(myManager.get(), nullptr);
  EXPECT_FALSE(e.ActivateGui("KG_NOTAGUI", false));
  EXPECT_FALSE(myManager->ActivateGui(Id("nope"), KG_NOTAGUI));
  // A handler that goes takes its page down without being asked.
  ASSERT_TRUE(myManager->ActivateGui(Id("P"), KG_NOTAGUI));
  // The handler would refuse if it were asked, so the page going down shows that its destruction
  // does not ask. p dangles after the clear().
  p->myDeactivateAnswer = false;
  myHandlers.clear();
  EXPECT_FALSE(myManager->IsGuiActive(Id("P")));
}

TEST_F(KG_ManagerTest, ADuplicatePageReplacesOneInUseAndNothingKeepsPointingAtIt)
{
  ASSERT_TRUE(Load("first", {{"A", "A", {{"w", 0, 0, 512, 384, "", "SYP_Button"}}}, {"B", "B", {}}}));
  KG_RecordingHandler* a = Handler("A");
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  KG_Gui* locOld = Gui("A");
  KG_Widget* w = Widget("A", "w");
  // From here to the deferred draw the test sets up the references that could outlive the page:
  // focus, captured widget, pressed widget, the handler's page and a queued draw. (0.1, 0.1) lies
  // on the widget, whose plate reaches to 0.5.
  myManager->SetFocusWidget(w);
  myDevice.myCapturedWidget = w;
  myDevice.Press(0);
  Frame(0.1f, 0.1f);
  KG_DeferredData locData = {};
  locOld->AddDeferredDraw(w, locData);

  KR_TestLogCapture locLog;
  // Page A is still active, with a button held on its widget. After this load locOld and w must
  // not be followed any more.
  ASSERT_TRUE(Load("second", {{"A", "A", {{"w2", 0, 0, 10, 10, ""}}}}));
  EXPECT_EQ(locLog.CountDebug("Loading multiple guis with same ID (" + std::to_string(Id("A")) +
                              ", new gui is index 0 in file ./second.zek)! Waste! Waste!"),
            1);
  ASSERT_NE(Gui("A"), nullptr);
  EXPECT_NE(Gui("A")->GetBaseWidget("w2", true), nullptr);
  // The others keep their order; the new page comes last.
  ASSERT_EQ(myManager->GetNumGuis(), 2);
  EXPECT_EQ(myManager->GetGuiAt(0), Gui("B"));
  EXPECT_EQ(myManager->GetGuiAt(1), Gui("A"));
  EXPECT_FALSE(Gui("A")->IsActive());
  EXPECT_EQ(myManager->GetFocusWidget(), nullptr);
  EXPECT_EQ(myManager->GetPressedWidget(), nullptr);
  EXPECT_EQ(myDevice.myCapturedWidget, nullptr);
  EXPECT_EQ(a->GetGui(), nullptr);
  // The old page was deactivated without asking; frames go on.
  EXPECT_EQ(a->myDeactivations, 0);
  // The press began on a widget that no longer exists, so the release must find nothing to act on.
  // Render() then runs although a draw had been queued for the old page.
  myDevice.Release(0);
  EXPECT_EQ(Frame(0.1f, 0.1f), KG_Manager::UPDATE_OK);
  myManager->Render();
}

TEST_F(KG_ManagerTest, ReloadRereadsTheFilesAndTellsTheHandlers)
{
  const std::string locPath = kgtest::CompileGui(".", "re", kgtest::GuiVelm({{"R", "R", {{"w", 0, 0, 10, 10, ""}}}}));
  ASSERT_TRUE(myManager->LoadScript(locPath.c_str(), false));
  KG_RecordingHandler* r = Handler("R");
  KG_GuiDrawer* locDrawer = KG_GuiDrawer::GetInstance();
  // Writes over the same compiled file with the widget moved from x = 0 to 512. LoadScript() is
  // not called again, so only the reload can bring the new position in.
  ASSERT_FALSE(kgtest::CompileGui(".", "re", kgtest::GuiVelm({{"R", "R", {{"w", 512, 0, 10, 10, ""}}}})).empty());
  myManager->RequestReload();
  Frame(0.9f, 0.9f);
  EXPECT_EQ(r->myReloads, 1);
  EXPECT_EQ(KG_GuiDrawer::GetInstance(), locDrawer) << "the reload made a new drawer";
  // 512 / 1024 = 0.5. The widget is looked up afresh instead of through a pointer from before the
  // reload.
  EXPECT_FLOAT_EQ(Widget("R", "w")->GetX(), 0.5f);
}

TEST_F(KG_ManagerTest, ThePageLogWritesEscapedTextInTheLogFolder)
{
  KG_Gui locGui("log");
  // The format text and its argument both hold special characters, so the expected line shows that
  // neither escapes the conversion. The file is read while locGui still exists: the text must be
  // on disk when LogGui() returns.
  locGui.LogGui("widget <%s> & %d", "b<i>", 7);
  std::ifstream locIn("guilog.html");
  std::stringstream locText;
  locText << locIn.rdbuf();
  EXPECT_EQ(locText.str(), "widget &lt;b&lt;i&gt;&gt; &amp; 7<br />\n");
}

namespace
{
  // Global because the callbacks are plain functions without a user pointer. Pages and widgets
  // share the one list, which lets the test check their order relative to each other.
  std::vector<std::pair<std::string, int>> ourNotes;
  void locRecordNote(const char* aName, KG_Gui*, int anId)
  {
    ourNotes.push_back({aName, anId});
  }
}

TEST_F(KG_ManagerTest, ScriptNotificationsComeOncePerChange)
{
  ASSERT_TRUE(Load("notes", {{"N", "N", {{"w", 0, 0, 512, 384, ""}}}}));
  ourNotes.clear();
  KG_Widget::SetWidgetCallback(locRecordNote);
  KG_Gui::SetGuiCallback(locRecordNote);
  ASSERT_TRUE(myManager->ActivateGui(Id("N"), KG_NOTAGUI));
  // The first two positions lie on the plate, which reaches to 0.5 both ways, so the second frame
  // must add no note. The third leaves it.
  Frame(0.1f, 0.1f);
  Frame(0.2f, 0.2f);
  Frame(0.9f, 0.9f);
  ASSERT_TRUE(myManager->DeactivateGui(Id("N")));
  // The callbacks are static and would otherwise go on recording in later tests.
  KG_Widget::SetWidgetCallback(nullptr);
  KG_Gui::SetGuiCallback(nullptr);
  const std::vector<std::pair<std::string, int>> locExpected = {
    {"OnGuiActivated", Id("N")}, {"OnWidgetGainedFocus", Id("w")}, {"OnWidgetLostFocus", Id("w")},
    {"OnGuiDeactivated", Id("N")}};
  EXPECT_EQ(ourNotes, locExpected);
}

namespace
{
  std::vector<std::string> ourShortcutCalls;

  // Writes each call down as text with the handler's name, so one comparison covers who was
  // called, with what and in which order.
  class KG_RecordingShortcuts : public KG_ShortcutHandler
  {
  public:
    KG_RecordingShortcuts(KG_Manager* aManager, const char* aName) : KG_ShortcutHandler(aManager, aName), myName(aName)
    {
    }
    bool Activate() override { return true; }
    bool Deactivate() override { return true; }
    bool HandleEvent(KG_Event*) override { return true; }
    void OnShortcutButton(int anIndex, bool anAlternate) override
    {
      ourShortcutCalls.push_back(myName + " button " + std::to_string(anIndex) + (anAlternate ? " alt" : ""));
    }
    void OnShortcutCycle(bool aBackwards) override
    {
      ourShortcutCalls.push_back(myName + (aBackwards ? " cycle back" : " cycle"));
    }
    void OnShortcutSelect(int anIndex) override { ourShortcutCalls.push_back(myName + " select " + std::to_string(anIndex)); }
    std::string myName;
  };
}

TEST_F(KG_ManagerTest, ShortcutsReachTheHandlersOfActivePagesInListOrder)
{
  ASSERT_TRUE(Load("shortcuts", {{"S1", "S1", {}}, {"S2", "S2", {}}, {"S3", "S3", {}}}));
  // Held by the test itself instead of myHandlers, so that one can be destroyed midway. The rest
  // go at the end of the body, before TearDown() resets the manager.
  auto s1 = std::make_unique<KG_RecordingShortcuts>(myManager.get(), "S1");
  auto s2 = std::make_unique<KG_RecordingShortcuts>(myManager.get(), "S2");
  auto s3 = std::make_unique<KG_RecordingShortcuts>(myManager.get(), "S3");
  ASSERT_TRUE(myManager->ActivateGui(Id("S1"), KG_NOTAGUI));
  ASSERT_TRUE(myManager->ActivateGui(Id("S3"), KG_NOTAGUI));
  ourShortcutCalls.clear();
  // S2 is registered but its page is not active, so it must be missing from the calls.
  myManager->SendShortcutButton(3, true);
  myManager->SendShortcutCycle(true);
  myManager->SendShortcutSelect(4);
  EXPECT_EQ(ourShortcutCalls, (std::vector<std::string>{"S1 button 3 alt", "S3 button 3 alt", "S1 cycle back",
                                                         "S3 cycle back", "S1 select 4", "S3 select 4"}));
  // The last handler moves into the gap the first leaves.
  ASSERT_TRUE(myManager->ActivateGui(Id("S2"), KG_NOTAGUI));
  // Destroying the handler takes its page down and unregisters it. The list S1, S2, S3 becomes S3,
  // S2, so S3 is called first although its page was loaded last.
  s1.reset();
  EXPECT_FALSE(myManager->IsGuiActive(Id("S1")));
  ourShortcutCalls.clear();
  myManager->SendShortcutSelect(0);
  EXPECT_EQ(ourShortcutCalls, (std::vector<std::string>{"S3 select 0", "S2 select 0"}));
  // Already unregistered by its destruction, so there is nothing left to remove.
  EXPECT_FALSE(myManager->UnregisterShortcutHandler(Id("S1")));
}

TEST_F(KG_ManagerTest, ASecondHandlerUnderATakenNameIsRefused)
{
  KG_RecordingHandler* locFirst = Handler("P");
  EXPECT_EQ(myManager->GetHandler(Id("P")), locFirst);
  // A handler whose page is not loaded registers fine; a second one under
  // the same name is a programming error.
  ZavAssertCatcher locCatcher;
  {
    // The failed registration must leave the first handler in place. The catcher has to exist
    // before this line to count the assertion raised in the constructor.
    KG_RecordingHandler locSecond(myManager.get(), "P");
    ASSERT_EQ(locCatcher.Count(), 1);
    EXPECT_EQ(locCatcher.Expressions()[0], "KG_Handler::KG_Handler(): failed to register with KG_Manager");
    EXPECT_EQ(myManager->GetHandler(Id("P")), locFirst);
  }
  myHandlers.clear();
}

TEST_F(KG_ManagerTest, AHandlerMayReplaceItsOwnPageDuringTheUpdate)
{
  ASSERT_TRUE(Load("own", {{"A", "A", {{"w", 0, 0, 1024, 768, ""}}}}));
  const std::string locNext = kgtest::CompileGui(".", "next", kgtest::GuiVelm({{"A", "A", {{"v", 0, 0, 8, 8, ""}}}}));
  ASSERT_FALSE(locNext.empty());
  KG_RecordingHandler* a = Handler("A");
  ASSERT_TRUE(myManager->ActivateGui(Id("A"), KG_NOTAGUI));
  KG_Gui* locOld = Gui("A");
  // Only the click loads the new page; other events are answered with true. The file was compiled
  // beforehand, so the handler does no more than swap the page while that page's own update is
  // still running.
  a->myOnEvent = [&](KG_Event* e) { return !(e->myFlags & 0x40) || myManager->LoadScript(locNext.c_str(), false); };
  myDevice.Press(0);
  // The page went inactive under its running update: the set changed.
  EXPECT_EQ(Frame(0.5f, 0.5f), KG_Manager::UPDATE_GUI_SET_CHANGED);
  ASSERT_NE(Gui("A"), nullptr);
  // locOld serves only as an address to compare; the object behind it must not be used.
  EXPECT_NE(Gui("A"), locOld);
  EXPECT_NE(Gui("A")->GetBaseWidget("v", true), nullptr);
  // The handler is not tied to the new page, which would first have to be activated. The next
  // frame still runs normally.
  EXPECT_EQ(a->GetGui(), nullptr);
  myDevice.Release(0);
  EXPECT_EQ(Frame(0.5f, 0.5f), KG_Manager::UPDATE_OK);
}
