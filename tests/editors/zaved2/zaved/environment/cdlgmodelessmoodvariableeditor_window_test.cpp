// The Advanced Mood window over a map with the mood "Dusk", on an X server
// of the test's own, driven by xdotool: "Edit" on the Environment Editor's
// PostFX page shows it on that mood; the state lists, turned by the wheel,
// create and switch the mood's variables and open or shut their rows; an
// edit typed stores the value and moves its slider; a colour button stores
// the colour chosen; the name box renames the mood.
#include "cdlgmodelessmoodvariableeditorwindow.h"

#include "cdlgenvironmentsettingswindow.h"
#include "cenvironmentposteffectspage.h"
#include "czaveddialog.h"
#include "moodeditor.h"
#include "za3d_moodmanager.h"
#include "zavedhelpbutton.h"
#include "zavedmood.h"
#include "zavedmoodvariable.h"
#include "environment_fixture.h"
#include "../shell/zaved_host_fixture.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
  using D = CDlgModelessMoodVariableEditor;
  using PP = CEnvironmentPostEffectsPage;

  // The environment tests' map with one mood, made in the test's process (the host inherits it).
  class MoodMap : public EnvironmentMapTest
  {
  public:
    void TestBody() override {}
    bool Make()
    {
      SetUp();
      if (HasFatalFailure())
        return false;
      if (!ZA3D_MoodManager::GetInstance())
      {
        if (!ZA3D_MoodManager::Create(nullptr))
          return false;
        myOwnManagerFlag = true;
      }
      MoodEditor::GetInstance()->SetWorld(Facade()->GetRenderer()->GetWorld());
      ourMood = MoodEditor::GetInstance()->AddMood("Dusk");
      return ourMood != nullptr;
    }
    void Stop()
    {
      if (MoodEditor::HasInstance())
        MoodEditor::Destroy();
      if (myOwnManagerFlag)
        ZA3D_MoodManager::Destroy();
      TearDown();
    }
    static ZavedMood* ourMood;
    bool myOwnManagerFlag = false;
  };
  ZavedMood* MoodMap::ourMood = nullptr;

  // The colour dialog's answer: red 10, green 20, blue 30 (red in the low byte).
  bool locChooseColour(uint32_t& aColour, uint32_t (&)[CColorButton::NUM_CUSTOM_COLORS])
  {
    aColour = 10u | (20u << 8) | (30u << 16);
    return true;
  }

  class Host : public UI_AppHooks, public UI_FrameHooks
  {
  public:
    bool OnStart() override
    {
      CZavedDialog::ourShowHelp = [](unsigned int aTopic) {
        fprintf(stderr, "help %u\n", aTopic);
        return true;
      };
      CColorButton::SetColorDialogFunction(&locChooseColour);
      myFrame = UI_CreateFrame("Mood Host", 300, 120, this);
      UI_ShowWindow(myFrame, true);
      if (!myEnvironment.Create(myFrame) || !myMood.Create(myFrame))
        return false;
      // As the main frame does after a map was made.
      myMood.LoadData();
      UI_SetWindowRect(myEnvironment.GetWindow(), 10, 20, -1, -1);
      UI_SetWindowRect(myMood.GetWindow(), 20, 30, -1, -1);
      myEnvironment.Show(true);
      myEnvironment.SelectPage(2);
      PP* p = myEnvironment.GetDialog().GetPostEffectsPage();
      p->RefillMoodList();
      p->OnMoodSelected(0);
      myEnvironment.ShowState();
      ZavedHostWindowTest::ReportEvery(200, [this]() { Report(); });
      return true;
    }
    int OnExit() override { return 0; }
    // A variable of the mood: its enable and environment flags (-1 -1 when missing).
    static std::string Flags(const char* aName)
    {
      ZavedMoodVariable* v = MoodMap::ourMood->FindVariable(aName);
      return v ? std::to_string(int(v->GetEnableFlag())) + " " + std::to_string(int(v->GetUseEnvParamsFlag()))
               : std::string("-1 -1");
    }
    void Report()
    {
      int fx = 0, fy = 0, fw = 0, fh = 0;
      UI_GetWindowRect(myFrame, &fx, &fy, &fw, &fh);
      if (fx < 600)
        UI_SetWindowRect(myFrame, 700, 640, -1, -1);
      UI_Window e = myEnvironment.GetWindow();
      UI_Window m = myMood.GetWindow();
      auto locAt = [](UI_Window aWindow, int anId, int aDx, int aDy) {
        int x = 0, y = 0;
        UI_GetControlScreenPos(aWindow, anId, &x, &y);
        return " " + std::to_string(x + aDx) + " " + std::to_string(y + aDy);
      };
      auto* locStart = dynamic_cast<ZavedMoodVariableDecimal*>(MoodMap::ourMood->FindVariable("myFog.myFogStart"));
      auto* locSun = dynamic_cast<ZavedMoodVariableRGB*>(MoodMap::ourMood->FindVariable("mySun.myColor"));
      float r = -1, g = -1, b = -1;
      if (locSun)
        locSun->GetRGB(r, g, b);
      fprintf(stderr,
              "mood shown %d edits %d name '%s'; start sel %d var %s value %.3f slider %d on %d; "
              "end sel %d var %s on %d; sun sel %d var %s rgb %.3f %.3f %.3f; at%s%s%s%s%s%s%s%s\n",
              int(UI_IsWindowShown(m)), int(myMood.GetDialog().GetMood() == MoodMap::ourMood),
              MoodMap::ourMood->GetName().GetString(), UI_ComboGetSelection(m, 2421), Flags("myFog.myFogStart").c_str(),
              locStart ? double(locStart->GetDecimal()) : -1.0, UI_GetSliderPos(m, 2417),
              int(UI_IsControlEnabled(m, 2418)), UI_ComboGetSelection(m, 2422), Flags("myFog.myFogEnd").c_str(),
              int(UI_IsControlEnabled(m, 2424)), UI_ComboGetSelection(m, 2420), Flags("mySun.myColor").c_str(),
              double(r), double(g), double(b), locAt(e, PP::IDC_EDIT, 20, 12).c_str(), locAt(m, 2421, 60, 12).c_str(),
              locAt(m, 2418, 30, 12).c_str(), locAt(m, 2422, 60, 12).c_str(), locAt(m, 2420, 60, 12).c_str(),
              locAt(m, 2419, 20, 12).c_str(), locAt(m, D::IDC_NAME, 60, 12).c_str(),
              locAt(m, ZAVED_HELP_BUTTON_ID, 12, 12).c_str());
    }
    UI_Window myFrame = nullptr;
    CDlgEnvironmentSettingsWindow myEnvironment;
    CDlgModelessMoodVariableEditorWindow myMood;
  };

  class MoodEditorWindowTest : public ZavedHostWindowTest
  {
  protected:
    void TearDown() override
    {
      ZavedHostWindowTest::TearDown();
      if (myMap)
        myMap->Stop();
    }
    // The places of the last report, in the order the report gives them.
    enum { EDIT_BUTTON, START_STATE, START_EDIT, END_STATE, SUN_STATE, SUN_COLOUR, NAME, HELP, NUM_PLACES };
    bool Place(int aPlace, int& anX, int& aY)
    {
      int v[NUM_PLACES * 2] = {};
      if (!PlacesAfterAt("mood ", v, NUM_PLACES * 2))
        return false;
      anX = v[aPlace * 2];
      aY = v[aPlace * 2 + 1];
      return true;
    }
    bool WaitFor(const std::string& aText, int aSeconds = 10) { return WaitForInLastLine("mood ", aText, aSeconds); }
    // Clicks aPlace until the report shows aText (a click can be lost on a loaded machine).
    bool ClickUntil(int aPlace, const std::string& aText)
    {
      for (int i = 0; i < 4; ++i)
      {
        int x = 0, y = 0;
        if (!Place(aPlace, x, y))
          return false;
        ClickAt(x, y);
        if (WaitFor(aText, 5))
          return true;
      }
      return false;
    }
    // The selection the report gives after aKey ("start sel ").
    int Selection(const std::string& aKey)
    {
      const std::string l = LastLine("mood ");
      const size_t locAt = l.find(aKey);
      return locAt == std::string::npos ? -9 : atoi(l.c_str() + locAt + aKey.size());
    }
    // The state list at aPlace turned with the wheel, one entry a step, until it shows aTarget.
    bool SetState(int aPlace, const std::string& aKey, int aTarget)
    {
      for (int i = 0; i < 10; ++i)
      {
        const int locNow = Selection(aKey);
        if (locNow == aTarget)
          return true;
        int x = 0, y = 0;
        if (locNow < 0 || !Place(aPlace, x, y))
          return false;
        Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " +
            (locNow < aTarget ? "5" : "4"));
        for (int w = 0; w < 30 && Selection(aKey) == locNow; ++w)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return Selection(aKey) == aTarget;
    }
    // Types aText over the edit's text.
    void Type(int aPlace, const std::string& aText)
    {
      int x = 0, y = 0;
      ASSERT_TRUE(Place(aPlace, x, y));
      TypeOver(x, y, aText);
    }

    std::unique_ptr<MoodMap> myMap;
  };
}

TEST_F(MoodEditorWindowTest, EditOnThePostFXPageShowsTheMoodWhoseRowsEditItsVariables)
{
  myMap = std::make_unique<MoodMap>();
  ASSERT_TRUE(myMap->Make());
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  // Hidden with no mood until one is chosen; every row "Disabled" and shut.
  ASSERT_TRUE(WaitForLastLine("mood ", "mood shown 0 edits 0 name 'Dusk'; start sel 0 var -1 -1 value -1.000 slider 0 on 0;", 30))
    << Output();
  ASSERT_TRUE(ClickUntil(EDIT_BUTTON, "mood shown 1 edits 1")) << Output();
  ASSERT_FALSE(WaitForWindow(CDlgModelessMoodVariableEditorWindow::CAPTION, 10).empty()) << Output();
  // Its "?" opens the Advanced Mood topic of the manual.
  for (int i = 0; i < 3 && !WaitForOutput("help 206", i ? 5 : 0); ++i)
  {
    int x = 0, y = 0;
    ASSERT_TRUE(Place(HELP, x, y));
    ClickAt(x, y);
  }
  EXPECT_TRUE(WaitForOutput("help 206", 5)) << Output();

  // "Enabled" on "Fog start" creates the variable, enabled and not from the
  // environment, and opens its row; 1250 typed is stored and puts the
  // slider (0 to 5000 over 10000 steps) at 2500.
  ASSERT_TRUE(SetState(START_STATE, "start sel ", 2)) << Output();
  EXPECT_TRUE(WaitFor("start sel 2 var 1 0 value 0.000 slider 0 on 1;")) << Output();
  Type(START_EDIT, "1250");
  EXPECT_TRUE(WaitFor("start sel 2 var 1 0 value 1250.000 slider 2500 on 1;")) << Output();

  // "Use environment" on "Fog end" creates it enabled from the environment,
  // its row shut; "Disabled" then clears only the enable flag.
  ASSERT_TRUE(SetState(END_STATE, "end sel ", 1)) << Output();
  EXPECT_TRUE(WaitFor("end sel 1 var 1 1 on 0;")) << Output();
  ASSERT_TRUE(SetState(END_STATE, "end sel ", 0)) << Output();
  EXPECT_TRUE(WaitFor("end sel 0 var 0 1 on 0;")) << Output();

  // The sun colour enabled; its button stores the colour chosen.
  ASSERT_TRUE(SetState(SUN_STATE, "sun sel ", 2)) << Output();
  EXPECT_TRUE(WaitFor("sun sel 2 var 1 0 rgb 0.000 0.000 0.000;")) << Output();
  ASSERT_TRUE(ClickUntil(SUN_COLOUR, "rgb 10.000 20.000 30.000;")) << Output();

  // The name box renames the mood.
  Type(NAME, "Dawn");
  EXPECT_TRUE(WaitFor("name 'Dawn';")) << Output();
  // The values set before stay.
  EXPECT_TRUE(WaitFor("start sel 2 var 1 0 value 1250.000 slider 2500 on 1;", 1)) << Output();
}

// The window may be made lower than designed (its rows then scroll), but not
// narrower, and never larger than designed.
TEST_F(MoodEditorWindowTest, TheWindowMayBeMadeLowerButNeitherNarrowerNorLarger)
{
  myMap = std::make_unique<MoodMap>();
  ASSERT_TRUE(myMap->Make());
  static Host* ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });
  ASSERT_FALSE(WaitForWindow(CDlgEnvironmentSettings::CAPTION, 30).empty()) << Output();
  ASSERT_TRUE(WaitForLastLine("mood ", "mood shown 0", 30)) << Output();
  ASSERT_TRUE(ClickUntil(EDIT_BUTTON, "mood shown 1 edits 1")) << Output();
  const std::string locWindow = WaitForWindow(CDlgModelessMoodVariableEditorWindow::CAPTION, 10);
  ASSERT_FALSE(locWindow.empty()) << Output();
  // The window's size as the X server has it.
  auto locSize = [&](int& aWidth, int& aHeight) {
    const std::string locInfo =
      ZavRunCommand("DISPLAY=" + myServer->Display() + " /usr/bin/xwininfo -id " + locWindow + " 2>&1");
    const size_t w = locInfo.find("Width:"), h = locInfo.find("Height:");
    if (w == std::string::npos || h == std::string::npos)
      return false;
    aWidth = atoi(locInfo.c_str() + w + 6);
    aHeight = atoi(locInfo.c_str() + h + 7);
    return true;
  };
  const int W = CDlgModelessMoodVariableEditorWindow::CLIENT_WIDTH;
  const int H = CDlgModelessMoodVariableEditorWindow::CLIENT_HEIGHT;
  int locWidth = 0, locHeight = 0;
  ASSERT_TRUE(locSize(locWidth, locHeight));
  EXPECT_EQ(locWidth, W);
  EXPECT_EQ(locHeight, H);
  const struct
  {
    int myWidth, myHeight, myExpectedHeight;
  } locCases[] = {{700, 300, 300}, {W, 200, 200}, {1200, 1000, H}};
  for (const auto& c : locCases)
  {
    Xdo("windowsize " + locWindow + " " + std::to_string(c.myWidth) + " " + std::to_string(c.myHeight));
    for (int i = 0; i < 30 && locSize(locWidth, locHeight) && locHeight != c.myExpectedHeight; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(locHeight, c.myExpectedHeight) << c.myWidth << " x " << c.myHeight;
    EXPECT_EQ(locWidth, W) << c.myWidth << " x " << c.myHeight;
  }
}
