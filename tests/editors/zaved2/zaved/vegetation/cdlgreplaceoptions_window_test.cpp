// The Replace Objects window on an X server of the test's own, with no map
// open (the tree holds only its top nodes): text typed into the search field
// selects the first matching leaf, and Return there acts as "Next", which
// finds no more and shows the "Search completed" box; the window stays.
// Over a map of the editor's test data, the ambient sounds have a node of
// their own: "wind" typed selects that sound, which becomes the facade's
// replacement sound with Replace enabled.
#include "cdlgreplaceoptionswindow.h"

#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"
#include "../shell/zaved_host_fixture.h"
#include "../../zavedlib/world/zavedworld_fixture.h"

#include <cstdio>
#include <memory>

namespace
{
  using D = CDlgReplaceOptions;

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      myFrame = UI_CreateFrame("Replace Host", 300, 200, this);
      if (!myWindow.Create(myFrame))
        return false;
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        UI_Window w = myWindow.GetWindow();
        const int locItem = UI_TreeGetSelection(w, D::IDC_TREE);
        int sx = 0, sy = 0;
        UI_GetControlScreenPos(w, D::IDC_SEARCH, &sx, &sy);
        fprintf(stderr, "state selected %s; replace %d; search %d %d\nfocus %d\n",
                locItem >= 0 ? UI_TreeGetItemText(w, D::IDC_TREE, locItem).c_str() : "-",
                int(UI_IsControlEnabled(w, D::IDC_REPLACE)), sx + 20, sy + 10, UI_GetFocusedControl(w));
      });
      return true;
    }
    int OnExit() override { return 0; }
    UI_Window myFrame = nullptr;
    CDlgReplaceOptionsWindow myWindow;
  };

  // The window over a new map of the editor's test data (its database has
  // the ambient sounds "birds/crows" and "wind").
  class MapHost : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      if (!myFixture.BuildWorld() || !myFixture.StartEditor())
        return false;
      myWorld.reset(myFixture.NewWorld("Demo"));
      if (!myWorld)
        return false;
      ZavedFacade::GetInstance()->SetOpenWorld(myWorld.get());
      myFrame = UI_CreateFrame("Replace Host", 300, 200, this);
      if (!myWindow.Create(myFrame))
        return false;
      myWindow.LoadData();
      UI_SetWindowRect(myWindow.GetWindow(), 40, 40, -1, -1);
      myWindow.Show(true);
      ZavedHostWindowTest::ReportEvery(200, [this]() {
        UI_Window w = myWindow.GetWindow();
        const int locItem = UI_TreeGetSelection(w, D::IDC_TREE);
        int sx = 0, sy = 0;
        UI_GetControlScreenPos(w, D::IDC_SEARCH, &sx, &sy);
        VelmType* locSound = ZavedFacade::GetInstance()->GetReplaceAmbientSoundType();
        fprintf(stderr, "state selected %s; replace %d; sound %s; search %d %d\nfocus %d\n",
                locItem >= 0 ? UI_TreeGetItemText(w, D::IDC_TREE, locItem).c_str() : "-",
                int(UI_IsControlEnabled(w, D::IDC_REPLACE)), locSound ? locSound->GetName() : "-", sx + 20, sy + 10,
                UI_GetFocusedControl(w));
      });
      return true;
    }
    int OnExit() override { return 0; }
    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    UI_Window myFrame = nullptr;
    CDlgReplaceOptionsWindow myWindow;
  };

  class ReplaceWindowTest : public ZavedHostWindowTest
  {
  protected:
    // Clicks the search field (reported after "; search ") until it has the
    // focus, then types aText.
    bool TypeIntoSearch(const std::string& aText)
    {
      const std::string l = LastLine("state ");
      int sx = 0, sy = 0;
      if (l.find("; search ") == std::string::npos ||
          std::sscanf(l.substr(l.find("; search ")).c_str(), "; search %d %d", &sx, &sy) != 2)
        return false;
      const std::string locFocus = "focus " + std::to_string(D::IDC_SEARCH);
      for (int i = 0; i < 5 && LastLine("focus ") != locFocus; ++i)
      {
        Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
        WaitForLastLine("focus ", locFocus, 3);
      }
      if (LastLine("focus ") != locFocus)
        return false;
      Xdo("type --delay 50 " + aText);
      return true;
    }
  };
}

TEST_F(ReplaceWindowTest, TypedTextSelectsTheMatchAndReturnLooksForTheNext)
{
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Replace Objects", 20);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "state selected -; replace 0; search ", 20)) << Output();
  int sx = 0, sy = 0;
  const std::string l = LastLine("state ");
  ASSERT_EQ(std::sscanf(l.substr(l.find("; search ")).c_str(), "; search %d %d", &sx, &sy), 2) << l;
  // The search field takes the keys once it has the focus; a lost click is
  // clicked again.
  const std::string locFocus = "focus " + std::to_string(D::IDC_SEARCH);
  for (int i = 0; i < 5 && LastLine("focus ") != locFocus; ++i)
  {
    Xdo("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy) + " click 1");
    WaitForLastLine("focus ", locFocus, 3);
  }
  ASSERT_EQ(LastLine("focus "), locFocus) << Output();
  Xdo("type --delay 50 AREA");
  // "Areas" is a leaf without a type: selected, Replace stays off.
  ASSERT_TRUE(WaitForOutput("state selected Areas; replace 0;", 10)) << Output();
  Xdo("key --delay 50 Return");
  const std::string locBox = WaitForWindow("Search completed", 10);
  ASSERT_FALSE(locBox.empty()) << Output();
  Key(locBox, "Return");
  EXPECT_FALSE(WaitForWindow("Replace Objects", 10).empty()) << Output();
  EXPECT_NE(LastLine("state ").find("state selected Areas;"), std::string::npos) << Output();
}

TEST_F(ReplaceWindowTest, ATypedSoundNameSelectsTheSoundAsTheReplacement)
{
  static MapHost* ourHost = new MapHost;
  StartHostWith([]() { return RunHost(ourHost); });
  const std::string locWindow = WaitForWindow("Replace Objects", 60);
  ASSERT_FALSE(locWindow.empty()) << Output();
  ASSERT_TRUE(WaitForPlaced(locWindow, "state selected -; replace 0; sound -; search ", 30)) << Output();
  ASSERT_TRUE(TypeIntoSearch("wind")) << Output();
  EXPECT_TRUE(WaitForOutput("state selected wind; replace 1; sound wind;", 10)) << Output();
}
