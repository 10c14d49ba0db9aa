// The pages kit of the tip and menu tests: a GUI manager with pages built
// from widget lists, events sent to a page's handler, the game clock, and a
// menu link that answers as the test says and records what the pages ask of
// the match (page openings, restarts, exits, loads, questions, screenshots).
#pragma once

#include "kc_image.h"
#include "kc_stringutils.h"
#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_factory.h"
#include "kg_gui.h"
#include "kg_handler.h"
#include "kg_manager.h"
#include "kg_multicolumntextlist.h"
#include "kg_textinput.h"
#include "kg_textlabel.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "ki_time.h"
#include "syco_gameoptions.h"
#include "syp_uihandler.h"
#include "zavp_menulink.h"
#include "zavp_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menutest
{
  // The id depends on the name alone, so two pages may hold widgets with the same id; a lookup
  // therefore needs the page as well.
  inline int Id(const std::string& aName) { return int(KC_Adler32Hash(aName.c_str())); }

  inline std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  inline std::u16string Wide(const std::string& aText)
  {
    std::u16string locOut;
    for (char c : aText)
      locOut += (char16_t)(unsigned char)c;
    return locOut;
  }

  // Questions about the match are mostly answered from the public fields, which a test sets before
  // it acts. Actions append a line to myCalls in the order they come, and PagesTest::Calls joins
  // these lines for one comparison.
  class RecordingLink : public ZAVP_MenuLink
  {
  public:
    bool IsSinglePlayer() const override { return mySinglePlayer; }
    bool IsReplayPlaying() const override { return myReplay; }
    int GetGameModeState() const override { return myGameModeState; }
    bool IsTutorialMap() const override { return myTutorial; }
    int GetLocalSlot() const override { return mySlot; }
    bool IsExternallyHosted() const override { return myExternallyHosted; }
    int GetBotMode() const override { return myBotMode; }
    int GetTacticalAidPoints() const override { return myTacticalAidPoints; }
    // Campaign progress only: no in-game state goes into the tests' saves.
    const char* GetMapName() const override { return ""; }
    const Zek* GetGlobalData() const override { return myGlobalData; }
    const Zek* GetMissionStats() const override { return myMissionStats; }
    void RestartMission() override { myCalls.push_back("restart"); }
    void LeaveToMenu() override { myCalls.push_back("leave"); }
    void ExitApp() override { myCalls.push_back("exitapp"); }
    // Loads nothing: it records the name in mySaveToLoad, which the page must have set before, and
    // returns the result the test chose.
    bool LoadGame() override
    {
      myCalls.push_back("load " + Narrow(mySaveToLoad.GetString()));
      return myLoadResult;
    }
    // The method is const but hands out options that can be changed, hence the cast; a page's
    // changes land in myOptions, where the test can read them.
    SYCO_GameOptions* GetGameOptions() const override { return const_cast<SYCO_GameOptions*>(&myOptions); }
    ZAVO_SaveGameManager* GetSaveGames() const override { return mySaveGames; }
    SYCO_Profile* GetProfile() const override { return myProfile; }
    SYP_Cursor* GetCursor() const override { return nullptr; }
    bool ShowIngameMenu(const char* aPage, const char* aSubPage) override
    {
      myCalls.push_back(std::string("show ") + aPage + "/" + aSubPage);
      return true;
    }
    void StartMenuFade() override { myCalls.push_back("fade"); }
    void EndMenuFade() override { myCalls.push_back("unfade"); }
    KC_Str<KC_LocChar> GetKeyText(const char* anActionName) const override
    {
      KC_Str<KC_LocChar> locOut;
      const std::string a = anActionName ? anActionName : "";
      locOut = a == "UNKNOWN_KEY" ? "???" : a == "MEGAMAP" ? "M" : "";
      return locOut;
    }
    // The listener is dropped, so no answer comes back from here; a test that needs one must give
    // it to the listener itself.
    void AskQuestion(ZAVKOR_GenericQuestion::GenericQuestionListener*, const char* aQuestion) override
    {
      myCalls.push_back(std::string("ask ") + aQuestion);
    }
    bool GetSaveMission(const ZAVO_SaveGameManager::SaveGame& aSave, KC_Str<KC_LocChar>& aNameOut,
                        KC_String& anImageOut) const override
    {
      // A save called "nomission" plays the save without a known mission; both outputs are then
      // left untouched.
      if (Narrow(aSave.mySaveName.GetString()) == "nomission")
        return false;
      aNameOut = u"Bridgehead";
      anImageOut = "";
      return true;
    }
    int GetMissionsCompleted() const override { return 4; }
    // The call is recorded before the save manager is looked at, so it shows up even when the
    // write then fails. A save "A" with a picture taken while the HUD was off gives "write A
    // picture nohud". Without an earlier screenshot the HUD part is the field's starting value,
    // "hud".
    bool WriteSave(const KC_LocChar* aSaveName, KC_Image* aScreenshot) override
    {
      // What the screenshot saw: the HUD's drawing flag at capture time.
      myCalls.push_back("write " + Narrow(aSaveName) + (aScreenshot ? " picture" : " nopicture") +
                        (myHudOnAtCapture ? " hud" : " nohud"));
      // Without a save manager the result is false and the base class isn't called.
      return mySaveGames && ZAVP_MenuLink::WriteSave(aSaveName, aScreenshot);
    }
    KC_Image* TakeScreenshot() override
    {
      myCalls.push_back("screenshot");
      // The flag is read at this moment because the page may switch the HUD on again before
      // WriteSave runs. With no UI handler it counts as off.
      myHudOnAtCapture = ZAVP_Root::ourUIHandler && ZAVP_Root::ourUIHandler->GetHudDrawingFlag();
      // The recording renderer's answer: the link's own grey picture.
      return myRendererShot ? ZAVP_MenuLink::TakeScreenshot() : KC_Image::CreateImage(24, 16, 16);
    }

    bool mySinglePlayer = true;
    bool myReplay = false;
    int myGameModeState = 0;
    bool myTutorial = false;
    int mySlot = 0;
    bool myExternallyHosted = false;
    int myBotMode = 1;
    int myTacticalAidPoints = 0;
    bool myLoadResult = true;
    bool myHudOnAtCapture = true;
    bool myRendererShot = false;
    // This pointer and the three below are borrowed: the test keeps the objects alive for as long
    // as a page may ask for them.
    SYCO_Profile* myProfile = nullptr;
    const Zek* myGlobalData = nullptr;
    const Zek* myMissionStats = nullptr;
    ZAVO_SaveGameManager* mySaveGames = nullptr;
    SYCO_GameOptions myOptions;
    std::vector<std::string> myCalls;
  };

  // Which widget class a name asks for.
  inline KG_Widget* MakeWidget(KG_Gui* aGui, const std::string& aName)
  {
    const int i = Id(aName);
    // rfind with position 0 is a test for "starts with". The order matters further down: "myText"
    // is also the start of "myTextList" and "myTextInput", so it must be tried after them or both
    // would become labels.
    if (aName.rfind("myButton", 0) == 0)
      return new KG_Button(aGui, i);
    if (aName.rfind("myCheck", 0) == 0)
      return new KG_CheckBox(aGui, i);
    if (aName.rfind("myMultiColumn", 0) == 0)
      return new KG_MultiColumnTextList(aGui, i);
    if (aName.rfind("myTextList", 0) == 0)
      return new KG_TextList(aGui, i);
    if (aName.rfind("myTextInput", 0) == 0)
      return new KG_TextInput(aGui, i);
    if (aName.rfind("myText", 0) == 0)
      return new KG_TextLabel(aGui, i);
    return new KG_Widget(aGui, i);
  }

  // Position and size as fractions of the screen: an myX of 0.5 becomes half of DESIGN_WIDTH in
  // AddPage.
  struct Rect
  {
    std::string myName;
    float myX, myY, myW, myH;
  };

  class PagesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      // The clock is a static shared by the whole test program, so its old value is kept and put
      // back in TearDown.
      myOldTime = KI_Time::ourCurrentTime;
      KI_Time::ourCurrentTime = 100.0f;
      myFactory = std::make_unique<KG_Factory>();
      myManager = std::make_unique<KG_Manager>(myFactory.get());
      myHud = std::make_unique<SYP_UIHandler>();
      ZAVP_Root::ourUIHandler = myHud.get();
      ZAVP_MenuLink::Set(&myLink);
    }
    void TearDown() override
    {
      // Handlers hold on to the manager they were made with, so they go first, then the manager,
      // then its factory.
      myHandlers.clear();
      myManager.reset();
      myFactory.reset();
      ZAVP_MenuLink::Set(nullptr);
      // The global pointer is cleared before the object it points to is destroyed.
      ZAVP_Root::ourUIHandler = nullptr;
      myHud.reset();
      KI_Time::ourCurrentTime = myOldTime;
    }
    // A page of the widgets named (each 0.1 x 0.05 unless placed).
    void AddPage(const std::string& aPage, const std::vector<std::string>& someNames,
                 const std::vector<Rect>& somePlaced = {})
    {
      // The page is created for the widgets of both lists together, so a widget added beyond these
      // needs a larger count here.
      KG_Gui* g = KG_Gui::CreateForManager(aPage.c_str(), myManager.get(), int(someNames.size() + somePlaced.size()));
      ASSERT_NE(g, nullptr);
      int n = 0;
      for (const std::string& locName : someNames)
      {
        KG_Widget* w = MakeWidget(g, locName);
        // Neighbours are 0.01 apart but 0.1 wide, so they overlap. That does no harm to events
        // sent by id; a test that depends on where a widget lies should use somePlaced.
        w->Init(0.01f * float(n++), 0.1f, 0.1f, 0.05f, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      for (const Rect& r : somePlaced)
      {
        KG_Widget* w = MakeWidget(g, r.myName);
        // Placed in screen fractions; widgets take design units.
        w->Init(r.myX * KG_Widget::DESIGN_WIDTH, r.myY * KG_Widget::DESIGN_HEIGHT, r.myW * KG_Widget::DESIGN_WIDTH,
                r.myH * KG_Widget::DESIGN_HEIGHT, false, nullptr, nullptr, nullptr, false);
        g->AddWidget(w);
      }
      myManager->AddGui(g);
    }
    // A page without a handler of its own: a handler that binds and does nothing.
    class Bare : public KG_Handler
    {
    public:
      Bare(KG_Manager* aManager, const char* aName) : KG_Handler(aManager, aName) {}
      bool Activate() override { return true; }
      bool Deactivate() override { return true; }
      bool HandleEvent(KG_Event*) override { return true; }
    };
    void AddBarePage(const std::string& aPage)
    {
      AddPage(aPage, {});
      myHandlers.push_back(std::make_unique<Bare>(myManager.get(), aPage.c_str()));
    }
    template <class T, class... A>
    T* Make(const std::string& aPage, A... someArgs)
    {
      // The arguments are taken by value, so an object a handler must share with the test has to
      // be passed as a pointer. The handler belongs to myHandlers, and the returned pointer is
      // good until that list is cleared.
      T* h = new T(myManager.get(), aPage.c_str(), someArgs...);
      myHandlers.emplace_back(h);
      return h;
    }
    bool Open(const std::string& aPage) { return myManager->ActivateGui(Id(aPage), KG_NOTAGUI); }
    bool IsOpen(const std::string& aPage) const { return myManager->IsGuiActive(Id(aPage)); }
    template <class T = KG_Widget>
    T* W(const std::string& aPage, const std::string& aName) const
    {
      KG_Gui* g = myManager->GetGui(Id(aPage));
      // Null stands for three cases: no such page, no such widget, or a widget of another class
      // than T.
      return g ? dynamic_cast<T*>(g->GetBaseWidget(aName.c_str(), true)) : nullptr;
    }
    // An event on a widget of a page, handed to the page's handler.
    bool Send(KG_Handler* aHandler, const std::string& aWidget, uint32_t someFlags)
    {
      KG_Event e(myManager.get(), nullptr);
      e.myWidgetId = Id(aWidget);
      e.myFlags = someFlags;
      return aHandler->HandleEvent(&e);
    }
    // Joins the records in call order, for example "show A/B; fade"; with no calls the result is
    // empty.
    std::string Calls() const
    {
      std::string s;
      for (const std::string& c : myLink.myCalls)
        s += (s.empty() ? "" : "; ") + c;
      return s;
    }

    float myOldTime = 0.0f;
    RecordingLink myLink;
    std::unique_ptr<KG_Factory> myFactory;
    std::unique_ptr<KG_Manager> myManager;
    std::unique_ptr<SYP_UIHandler> myHud;
    std::vector<std::unique_ptr<KG_Handler>> myHandlers;
  };
}
