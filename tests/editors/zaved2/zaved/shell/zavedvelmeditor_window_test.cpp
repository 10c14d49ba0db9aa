// The generic Velm editing in windows on an X server of the test's own:
// the instance editor's property grid edits a member by the keyboard and
// OK writes it to the instance, Escape leaves the instance as it was; the
// value prompt gives the typed text, or nothing when cancelled.
#include "zavedvelmeditor.h"

#include "../controls/velmfixture.h"
#include "ui_invoke.h"
#include "zaved_host_fixture.h"

#include <cstdio>

namespace
{
  class Host : public UI_AppHooks
  {
  public:
    bool OnStart() override
    {
      UI_InvokeLater([this]() { Run(); });
      return true;
    }
    void Run()
    {
      if (!myVelm.Compile("CLASS Sky\n{\n\tTEXT myName <empty>\n\tTEXT myCloudsFlag \"FALSE\"\n}\n",
                          "Sky mySky\n{\n\tmyName Dusk\n\tmyCloudsFlag \"FALSE\"\n}\n"))
      {
        fprintf(stderr, "no instance\n");
        UI_Quit();
        return;
      }
      VelmType* locSky = myVelm.Find("mySky");
      for (int i = 0; i < 2; ++i)
      {
        const int locResult = ZavedVelmEditor::EditVelmInstance(locSky, myVelm.mySpace, myVelm.myTypes, nullptr);
        fprintf(stderr, "edit %d ended %d name \"%s\"\n", i, locResult, locSky->FindMember("myName")->GetValue());
        fflush(stderr);
      }
      for (int i = 0; i < 2; ++i)
      {
        const KC_String locValue = ZavedVelmEditor::EditValue("10", "Brush size");
        fprintf(stderr, "value %d \"%s\"\n", i, locValue.GetString());
        fflush(stderr);
      }
      UI_Quit();
    }
    int OnExit() override { return 0; }
    VelmFixture myVelm;
  };
  Host* ourHost = nullptr;
}

TEST_F(ZavedHostWindowTest, TheInstanceEditorAndTheValuePromptTakeTheKeyboard)
{
  ourHost = new Host;
  StartHostWith([]() { return RunHost(ourHost); });

  // The first row (myName) is selected: F2 edits it, Return ends the edit,
  // alt+o presses OK.
  std::string locGrid = WaitForWindow("mySky \\(Sky\\)", 20);
  ASSERT_FALSE(locGrid.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locGrid, "F2 ctrl+a");
  Xdo("type --delay 30 Night");
  Xdo("key --delay 100 Return alt+o");
  ASSERT_TRUE(WaitForOutput("edit 0 ended", 10)) << Output();
  EXPECT_NE(std::string::npos, Output().find("edit 0 ended 1 name \"Night\"")) << Output();
  // Edited again, then cancelled: the instance keeps "Night".
  locGrid = WaitForWindow("mySky \\(Sky\\)", 20);
  ASSERT_FALSE(locGrid.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locGrid, "F2 ctrl+a");
  Xdo("type --delay 30 Noon");
  Xdo("key --delay 100 Return Escape");
  ASSERT_TRUE(WaitForOutput("edit 1 ended", 10)) << Output();
  EXPECT_NE(std::string::npos, Output().find("edit 1 ended 0 name \"Night\"")) << Output();

  // The value prompt: typed and confirmed, then cancelled.
  std::string locPrompt = WaitForWindow("Brush size", 20);
  ASSERT_FALSE(locPrompt.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locPrompt, "ctrl+a");
  Xdo("type --delay 30 25");
  Xdo("key Return");
  ASSERT_TRUE(WaitForOutput("value 0 ", 10)) << Output();
  EXPECT_NE(std::string::npos, Output().find("value 0 \"25\"")) << Output();
  locPrompt = WaitForWindow("Brush size", 20);
  ASSERT_FALSE(locPrompt.empty()) << Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Key(locPrompt, "Escape");
  ASSERT_TRUE(WaitForOutput("value 1 ", 10)) << Output();
  EXPECT_NE(std::string::npos, Output().find("value 1 \"\"")) << Output();
  EXPECT_EQ(0, WaitForExit(20));
}
