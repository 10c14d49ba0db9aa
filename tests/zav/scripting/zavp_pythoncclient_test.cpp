// The client functions of "zav.player" run from real scripts in the host:
// printing (and the check of localised texts used as formats), fades and
// moods, tutorials, selection and input queries and the messages to the
// server, each against a recording client or the engine's own singletons.
#include "zav_recordingclient.h"
#include "zav_scriptfixture.h"

#include "ki_input.h"
#include "ks2_engine.h"
#include "ks2_testsupport.h"
#include "ki_inputdevice.h"
#include "sy3d_render.h"
#include "syco_directory.h"
#include "syco_testplayer.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "za3d_moodmanager.h"
#include "zavo_pythonc.h"
#include "zavo_rolemanager.h"
#include "zavp_python.h"
#include "zavp_root.h"
#include "zavp_scriptclient.h"
#include "zavp_scriptcamera.h"

#include <Python.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // The 3D renderer without a window: its fades are plain state.
  class FadeRender : public SY3D_Render
  {
  public:
    // Registers the object as the renderer for exactly its own lifetime. A test therefore chooses
    // where scripts start and stop finding a renderer by where it declares one.
    FadeRender() { ourInstance = this; }
    ~FadeRender() override { ourInstance = nullptr; }
  };

  // An input manager whose devices the test fills; KI_Input::Destroy
  // deletes it.
  class TestInput : public KI_Input
  {
  public:
    // Hands the new object over through Install and returns null when that is refused, so a caller
    // has to check the result before adding devices.
    static TestInput* Make()
    {
      TestInput* locInput = new TestInput();
      return Install(locInput) ? locInput : nullptr;
    }
  };

  // One script call: what it answers (a Python value, or "raises Kind:
  // message") and the client calls it makes.
  struct ScriptCase
  {
    // A Python expression, not a statement, because the check module passes it to eval. It is
    // pasted between triple single quotes, so it can neither contain those nor end in a single
    // quote.
    const char* myCall;
    // Compared with the repr of the result, so a number reads 7 and a missing value reads None.
    // The same quoting limits apply as for the call.
    const char* myAnswer;
    // The full list in order of recording. An empty list states that the call must not reach the
    // client at all, which is how refused calls are told from accepted ones.
    std::vector<std::string> myCalls;
  };

  // The expression is evaluated in this module's globals, so each module or class a case names has
  // to be imported here. The mismatch error is raised after the try block, so it is not caught
  // there and makes the script itself fail, with the call and both answers in its message.
  const char* const locCheckModule = R"(
import zavp, ccamera, cmovieplayer, csound, zav.player.movieplayer
from zav.common.math import Vector3
from position import Position
def check(call, expected):
    try:
        got = repr(eval(call))
    except Exception as error:
        got = 'raises %s: %s' % (type(error).__name__, error)
    if got != expected:
        raise ValueError('%s gave %s, not %s' % (call, got, expected))
)";

  // A started client binding on a mission with localised texts, a local
  // player in slot 2 and the recording client.
  class ZavClientFunctionsTest : public ZavScriptTest
  {
  protected:
    // Builds from the outside in: mission files on disk, then the directory and role manager, then
    // mission and player, then the interpreter and its binding. The ASSERT checks leave SetUp at
    // the first failure, so the later steps can rely on the earlier ones.
    void SetUp() override
    {
      ZavScriptTest::SetUp();
      SycoMissionFixture::Options locOptions;
      // Declares the member in the type, while the next option gives its contents. The two have to
      // name the same member.
      locOptions.mySinglePlayerStatsTypeMembers = "LocTextList myLocStrings\n";
      // The first five texts can be formatted with the right number of integers, including a
      // width, an escaped percent sign and %i. The last four cannot: %s would read a pointer, %*d
      // takes an extra argument for its width, %ld reads a wider integer, and the last ends in a
      // lone percent sign.
      locOptions.mySinglePlayerStatsMembers =
        "\t\tmyLocStrings\n\t\t{\n"
        "\t\t\tLOCTEXT plain \"Plain text\"\n"
        "\t\t\tLOCTEXT score \"Score %d\"\n"
        "\t\t\tLOCTEXT ratio \"%d of %d\"\n"
        "\t\t\tLOCTEXT padded \"[%03d]\"\n"
        "\t\t\tLOCTEXT percent \"100%% of %i\"\n"
        "\t\t\tLOCTEXT pointer \"%s here\"\n"
        "\t\t\tLOCTEXT star \"%*d\"\n"
        "\t\t\tLOCTEXT wide \"%ld\"\n"
        "\t\t\tLOCTEXT trailing \"Score %\"\n"
        "\t\t}\n";
      // The flag is read while the mission is being built, so changing it after SetUp has no
      // effect on the data.
      locOptions.myCinematicsTypeMembers = myCameraFilesFlag ? "TextList myCinematicScriptCameraFiles\n" : "";
      locOptions.myCinematicsMembers =
        myCameraFilesFlag ? "\tmyCinematicScriptCameraFiles\n\t{\n\t\tTEXT intro intro.cam\n\t\tTEXT bad broken.cam\n\t}\n"
                          : "";
      // A map member naming a presentation document.
      locOptions.myMapTypeMembers = "TEXT myIntroMovie\n";
      locOptions.myMapMembers = "\tmyIntroMovie movies/intro.zek\n";
      ASSERT_TRUE(myFixture.Build(myFolder.Path(), locOptions));
      const std::string locMap = myFolder.Path() + "/maps/testmap";
      // The working directory belongs to the whole process, so relative paths resolve from the map
      // folder from here on.
      ASSERT_EQ(chdir(locMap.c_str()), 0);
      ASSERT_TRUE(SYCO_Directory::Create(myFixture.myGameData.c_str()));
      ASSERT_TRUE(ZAVO_RoleManager::Create());
      // The mission keeps to the fixture's own statistics object, which is declared before it and
      // so is destroyed after it.
      myMission.reset(new SYCO_MissionInfo(&myStats));
      ASSERT_TRUE(myMission->Init(myFixture.myMission.c_str()));
      // Slot 2 is what the player action test later expects to see in its recorded message.
      myPlayer.reset(new SYCO_TestPlayer(myMission.get(), 2, nullptr));
      WriteFile("python/check.py", locCheckModule);
      // A small stand-alone class whose repr rounds to four decimals and prints with %g. Camera
      // results computed with sines and cosines can then be compared as plain text such as P(11,
      // 20, 30).
      WriteFile("python/position.py", "class Position:\n    def __init__(self, x, y, z):\n"
                                      "        self.__x, self.__y, self.__z = x, y, z\n"
                                      "    def __repr__(self):\n"
                                      "        return 'P(%g, %g, %g)' % tuple(round(v, 4) for v in (self.__x, self.__y, self.__z))\n");
      WriteFile("scripts/client.py", "x = 1\n");
      Start();
      myBinding = ZAVP_Python::Create();
      ASSERT_NE(myBinding, nullptr) << ZAVO_PythonC::GetLastErrorReport();
      // These are borrowed pointers, and the unique_ptr members keep ownership. Tests may set them
      // to null to play a missing mission or player without destroying anything.
      ZAVP_Root::ourMission = myMission.get();
      ZAVP_Root::ourPlayer = myPlayer.get();
      ZAVP_ScriptClient::SetInstance(&myClient);
    }

    // Takes things down against the order of SetUp. The shared pointers are cleared before their
    // objects die, the binding is deleted while Python still runs, and the player goes before the
    // mission it was built on. It also copes with a SetUp that stopped early, since deleting a
    // null binding does nothing.
    void TearDown() override
    {
      ZAVP_ScriptClient::SetInstance(nullptr);
      ZAVP_Root::ourMission = nullptr;
      ZAVP_Root::ourPlayer = nullptr;
      delete myBinding;
      ZAVO_PythonC::Shutdown();
      myPlayer.reset();
      myMission.reset();
      ZAVO_RoleManager::Destroy();
      SYCO_Directory::Destroy();
      ZavScriptTest::TearDown();
    }

    // Runs each case as a script of its own and checks two things separately: the answer, inside
    // Python, and the recorded client calls, here. State set on the client or the engine carries
    // over from one case to the next.
    void RunCases(const std::vector<ScriptCase>& someCases)
    {
      for (const ScriptCase& locCase : someCases)
      {
        SCOPED_TRACE(locCase.myCall);
        // Without this a case would also be charged with the calls of the cases before it.
        myClient.myCalls.clear();
        // For a call zavp.StopFade() with the answer True the second script line is
        // check(r'''zavp.StopFade()''', r'''True'''). The raw strings keep backslashes as written.
        const std::string locScript = std::string("from check import check\ncheck(r'''") + locCase.myCall +
                                      "''', r'''" + locCase.myAnswer + "''')\n";
        // EXPECT rather than ASSERT, so one wrong answer still lets the client calls and the
        // remaining cases be checked.
        EXPECT_TRUE(Run(locScript)) << ZAVO_PythonC::GetLastErrorReport();
        EXPECT_EQ(myClient.myCalls, locCase.myCalls);
      }
    }

    // The error lines holding aNeedle since the last call.
    int ErrorsWith(const std::string& aNeedle)
    {
      // Counts occurrences rather than lines. The search resumes one character after each hit, so
      // a line holding the text twice counts twice.
      int locCount = 0;
      for (size_t locAt = myErrors.myText.find(aNeedle); locAt != std::string::npos;
           locAt = myErrors.myText.find(aNeedle, locAt + 1))
        ++locCount;
      // Emptying the log makes the next count start from here, so a test can check one group of
      // calls at a time.
      myErrors.myText.clear();
      return locCount;
    }

    // Has to be set before this class's SetUp runs; the derived fixture at the cinematic tests
    // does so.
    bool myCameraFilesFlag = false;
    SycoMissionFixture myFixture;
    SYCO_MissionStats myStats;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    std::unique_ptr<SYCO_IPlayer> myPlayer;
    // Owned by the fixture through a plain pointer and deleted in TearDown, ahead of the
    // interpreter's shutdown.
    ZAVP_Python* myBinding = nullptr;
    RecordingClient myClient;
  };
}

TEST_F(ZavClientFunctionsTest, PrintingQueuesTextsAndLocalisedFormatsReadOnlyTheIntegersPassed)
{
  // The colour argument holds red, green and blue, and alpha is a separate optional argument
  // placed above them: 0x112233 with no alpha gives ff112233, with 0x80 it gives 80112233. The
  // second argument of PrintTextLoc is not offered to the format, which is why 'score' is refused
  // there although a number is passed.
  RunCases({
    // Alpha in the top byte, 255 unless given; the big font by name.
    {"zavp.PrintText('hi', 10.0, 20.0, 0x112233)", "True", {"text 'hi' font 0 at 10 20 colour ff112233"}},
    {"zavp.PrintTextBig('big', 1.5, 2.0, 0x112233, 0x80)", "True", {"text 'big' font 7 at 1.5 2 colour 80112233"}},
    // The localised texts keep their own places, in the "sp_info_text" font.
    {"zavp.PrintTextLoc('plain', 5, 1.0, 2.0, 0xffffff)", "True", {"text 'Plain text' font 9 at 1 2 colour ffffffff"}},
    {"zavp.PrintTextLocCatInt('score', 42, 1.0, 2.0, 0)", "True", {"text 'Score 42' font 9 at 1 2 colour ff000000"}},
    {"zavp.PrintTextLocCatIntInt('ratio', 3, 4, 1.0, 2.0, 0, 1)", "True", {"text '3 of 4' font 9 at 1 2 colour 01000000"}},
    {"zavp.PrintTextLocCatInt('padded', 7, 0.0, 0.0, 0)", "True", {"text '[007]' font 9 at 0 0 colour ff000000"}},
    {"zavp.PrintTextLocCatInt('percent', 5, 0.0, 0.0, 0)", "True", {"text '100% of 5' font 9 at 0 0 colour ff000000"}},
    // A text whose places are not exactly the integers passed is not formatted.
    {"zavp.PrintTextLocCatInt('ratio', 3, 0.0, 0.0, 0)", "False", {}},
    {"zavp.PrintTextLoc('score', 0, 0.0, 0.0, 0)", "False", {}},
    {"zavp.PrintTextLocCatIntInt('score', 1, 2, 0.0, 0.0, 0)", "False", {}},
    {"zavp.PrintTextLocCatInt('pointer', 1, 0.0, 0.0, 0)", "False", {}},
    {"zavp.PrintTextLocCatInt('star', 1, 0.0, 0.0, 0)", "False", {}},
    {"zavp.PrintTextLocCatInt('wide', 1, 0.0, 0.0, 0)", "False", {}},
    {"zavp.PrintTextLocCatInt('trailing', 1, 0.0, 0.0, 0)", "False", {}},
    // Argument errors are the parser's.
    {"zavp.PrintText('hi', 1.0, 2.0)", "raises TypeError: function takes at least 4 arguments (3 given)", {}},
  });
  // One logged line for each refused format above: 'ratio' with one integer, 'score' with none and
  // with two, then 'pointer', 'star', 'wide' and 'trailing'. The argument error of PrintText adds
  // none.
  EXPECT_EQ(ErrorsWith("is no format of exactly"), 7) << myErrors.myText;

  // The drawing rules: queued only while the GUI shows, a local player
  // exists and the mega map is not up; False without a GUI drawer.
  struct { bool myHidden; const char* myPage; bool myPlayer; bool myDrawer; const char* myAnswer; bool myQueued; } locRules[] = {
    {false, "", true, true, "True", true},
    {true, "", true, true, "True", false},
    {false, "MegaMap", true, true, "True", false},
    {false, "Objectives", true, true, "True", true},
    {false, "", false, true, "True", false},
    {false, "", true, false, "False", false},
  };
  // The first row is the normal case and the others change one condition each. Hidden GUI, mega
  // map and missing player still answer True although nothing is queued, so a script cannot tell
  // from the result that its text was dropped. The 'Objectives' row shows that an open page as
  // such does not block printing.
  for (const auto& locRule : locRules)
  {
    myClient.myHiddenFlag = locRule.myHidden;
    myClient.myActivePage = locRule.myPage;
    myClient.myDrawerFlag = locRule.myDrawer;
    ZAVP_Root::ourPlayer = locRule.myPlayer ? myPlayer.get() : nullptr;
    RunCases({{"zavp.PrintTextLocCatInt('score', 1, 0.0, 0.0, 0)", locRule.myAnswer,
               locRule.myQueued ? std::vector<std::string>{"text 'Score 1' font 9 at 0 0 colour ff000000"}
                                : std::vector<std::string>{}}});
  }
  ZAVP_Root::ourPlayer = myPlayer.get();
}

TEST_F(ZavClientFunctionsTest, LocalisedPrintingWithoutTheMissionTextsFailsWithoutAnException)
{
  // With no mission the localised text cannot be looked up. The function then returns NULL with no
  // Python error set, and the interpreter itself turns that into the SystemError expected here.
  ZAVP_Root::ourMission = nullptr;
  RunCases({{"zavp.PrintTextLoc('plain', 0, 0.0, 0.0, 0)",
             "raises SystemError: <built-in function PrintTextLoc> returned NULL without setting an exception", {}}});
  // The SystemError says nothing about the cause, so the log line is what names the missing
  // member.
  EXPECT_EQ(ErrorsWith("have no myLocStrings"), 1) << myErrors.myText;
}

// An Adler-32 value is a running sum in the low 16 bits and the sum of those sums in the high 16
// bits, starting from 1. For 'tip1' the low sums are 117, 222, 334 and 383 and they add up to
// 1056, so the hash is 1056 * 65536 + 383 = 69206399. Flash colours default to ffff0000, and a
// given colour carries its own alpha: 0x10 arrives as 00000010, unlike in the print functions.
TEST_F(ZavClientFunctionsTest, FlashesTipsAndTutorialsReachTheClient)
{
  // Names are hashed as zlib.adler32 does: ATTACK 101974457, REINFORCE
  // 222364318, tip1 69206399.
  RunCases({
    {"zavp.ShowTipText('tip1')", "True", {"tip 69206399"}},
    {"zavp.ActivateGuiHandler('Briefing')", "True", {"handler Briefing"}},
    {"zavp.FlashWidget('hud', 'minimap', 2.0)", "True", {"flash hud minimap 2 ffff0000 0.5"}},
    {"zavp.FlashWidget('hud', 'minimap', 2.0, 0x8000ff00)", "True", {"flash hud minimap 2 8000ff00 0.5"}},
    {"zavp.FlashOrderPaletteButton('ATTACK', 1.5)", "True", {"flash order 101974457 1.5 ffff0000"}},
    {"zavp.FlashReinforcementButton('REINFORCE', 3.0, 0x10)", "True", {"flash reinforcement 222364318 3 00000010"}},
    {"zavp.ShowTutorialHelper(3)", "True", {"show helper 3"}},
    {"zavp.HideAllTutorialHelpers()", "True", {"hide helpers"}},
    {"zavp.SetTutorialMessage('Select a tank')", "True", {"tutorial 'Select a tank'"}},
  });
  // The message only while the tutorial page is up; nothing without the helper.
  myClient.myTutorialPageFlag = false;
  // The call still answers True, so a script runs on undisturbed when its message has nowhere to
  // appear.
  RunCases({{"zavp.SetTutorialMessage('hidden')", "True", {}}});
  myClient.myTutorialFlag = false;
  RunCases({{"zavp.ShowTutorialHelper(1)", "True", {}}, {"zavp.HideAllTutorialHelpers()", "True", {}}});
  // A missing client is an error for the script, while a client without a tutorial helper, as just
  // above, is quietly accepted.
  ZAVP_ScriptClient::SetInstance(nullptr);
  RunCases({{"zavp.ShowTutorialHelper(1)", "raises RuntimeError: Game client not initialized.", {}}});
}

TEST_F(ZavClientFunctionsTest, FadesGoToTheRendererAndMoodsToTheMoodManager)
{
  // Neither the renderer nor the mood manager exists yet, and SetMoodFrame reports the renderer.
  // Once the renderer is there the same call reports the mood manager, which fixes the order of
  // the two checks.
  RunCases({
    {"zavp.FadeIn(5, 2.0, 0x102030)", "raises RuntimeError: SY3D_Render not initialized.", {}},
    {"zavp.StopFade()", "raises RuntimeError: SY3D_Render not initialized.", {}},
    {"zavp.SetMoodFrame('DEFAULT', 1.0)", "raises RuntimeError: SY3D_Render not initialized.", {}},
  });
  // Lives to the end of the test, because SetMoodFrame needs the renderer as well as the mood
  // manager.
  FadeRender locRender;
  RunCases({{"zavp.FadeIn(5, 2.0, 0x102030)", "True", {}}});
  // ASSERT, since the checks that follow read fade 0 and need it to exist.
  ASSERT_EQ(locRender.GetNumFades(), 1);
  EXPECT_EQ(locRender.GetFade(0).myId, 5);
  // The colour is stored as passed, with no alpha added on top.
  EXPECT_EQ(locRender.GetFade(0).myColor, 0x102030u);
  EXPECT_FLOAT_EQ(locRender.GetFade(0).myFadeInTime, 2.0f);
  EXPECT_EQ(locRender.GetFade(0).myLayer, 1);
  // The argument order differs from FadeIn: here the time comes first and the id second. The fade
  // stays in the list in a new state, so entry 0 can still be read.
  RunCases({{"zavp.FadeOut(1.5, 5)", "True", {}}});
  EXPECT_EQ(locRender.GetFade(0).myState, 2);
  EXPECT_FLOAT_EQ(locRender.GetFade(0).myFadeOutTime, 1.5f);
  // Takes no id and empties the list, including the fade that is still fading out.
  RunCases({{"zavp.StopFade()", "True", {}}});
  EXPECT_EQ(locRender.GetNumFades(), 0);

  RunCases({
    {"zavp.SetMoodFrame('DEFAULT', 1.0)", "raises RuntimeError: Mood manager not initialized", {}},
    {"zavp.EnableAutoMoods(1)", "raises RuntimeError: Mood manager not initialized", {}},
  });
  ASSERT_TRUE(ZA3D_MoodManager::Create(nullptr));
  ZA3D_MoodManager* locMoods = ZA3D_MoodManager::GetInstance();
  // Frames are matched by the hash of their name and referred to by their place in this list, so
  // 'dawn' is 0 and 'dusk' is 1.
  locMoods->myMoodFrames.Add(new ZA3D_MoodFrame(KC_Adler32Hash("dawn")));
  locMoods->myMoodFrames.Add(new ZA3D_MoodFrame(KC_Adler32Hash("dusk")));
  RunCases({
    // Any frame switches the automatic moods off.
    {"zavp.SetMoodFrame('dusk', 3.0)", "True", {"auto moods off"}},
  });
  EXPECT_EQ(locMoods->myCurrentFrame, 1);
  RunCases({
    {"zavp.SetMoodFrame('DEFAULT', 0.5)", "True", {"auto moods off"}},
  });
  // 'DEFAULT' selects no entry of the list, shown as -1, and works although no frame of that name
  // was added.
  EXPECT_EQ(locMoods->myCurrentFrame, -1);
  // An unknown name raises only after the automatic moods have been switched off, as the recorded
  // call shows. A script that catches the error is left with them off until it turns them on
  // again.
  RunCases({
    {"zavp.SetMoodFrame('noon', 1.0)", "raises Exception: No such mood frame exists ('noon')", {"auto moods off"}},
    {"zavp.EnableAutoMoods(1)", "True", {"auto moods on"}},
    {"zavp.EnableAutoMoods(0)", "True", {"auto moods off"}},
  });
  // The mood manager still exists here, so the error can come only from the check for the player.
  ZAVP_Root::ourPlayer = nullptr;
  RunCases({{"zavp.EnableAutoMoods(1)", "raises RuntimeError: Player not initialized", {}}});
  ZA3D_MoodManager::Destroy();
}

TEST_F(ZavClientFunctionsTest, SelectionAndInputQueries)
{
  // Two selected squads, the first with two units. The single query answers the first unit of the
  // first squad, 7, and the list query joins the squads in order to [7, 8, 9].
  myClient.mySquads = {{7, 8}, {9}};
  myClient.myTangibleUnits = {3};
  RunCases({
    {"zavp.GetSelectedUnit()", "7", {}},
    {"zavp.GetSelectedUnits()", "[7, 8, 9]", {}},
    {"zavp.UndoSelection()", "True", {"console FakeActionPress UNDO_SELECTION"}},
    {"zavp.ChooseDropZone()", "True", {"drop zone"}},
    {"zavp.ChooseDropZone(1)", "raises TypeError: zavp.ChooseDropZone() takes no arguments (1 given)", {}},
    {"zavp.IsSinglePlayer()", "True", {}},
    {"zavp.CheckKeyPressed(30)", "raises Exception: Bad keyboard device.", {}},
  });
  // With no squad selected the single query falls back to the tangible units and answers 3.
  // Passing 0 turns that fallback off and gives -1, the value for no unit. The list query has no
  // such fallback and stays empty.
  myClient.mySquads.clear();
  RunCases({{"zavp.GetSelectedUnit()", "3", {}}, {"zavp.GetSelectedUnit(0)", "-1", {}}, {"zavp.GetSelectedUnits()", "[]", {}}});
  myClient.myTangibleUnits.clear();
  RunCases({{"zavp.GetSelectedUnit()", "-1", {}}});

  // Until this point there was no input manager, which is why the key query above raised an error
  // instead of answering False.
  TestInput* locInput = TestInput::Make();
  ASSERT_NE(locInput, nullptr);
  KI_InputDevice* locKeyboard = new KI_InputDevice(KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS, 0);
  KI_InputDevice* locMouse = new KI_InputDevice(KI_InputDevice::TYPE_MOUSE, 2, 3, 3);
  ASSERT_TRUE(locInput->AddDevice(locKeyboard));
  ASSERT_TRUE(locInput->AddDevice(locMouse));
  // Key 30 went down this frame; mouse button 0 is held from before.
  locKeyboard->myButtons[30].myIsDown = true;
  locMouse->myButtons[0].myIsDown = true;
  // A button counts as pressed when it is down now and was not down in the frame before. With both
  // flags set, button 0 is held: CheckMouseDown answers, CheckMousePressed does not.
  locMouse->myButtons[0].myWasDown = true;
  // The key queries answer True or False, but the mouse queries answer the cursor position as a
  // tuple, or None when the button does not qualify.
  RunCases({
    {"zavp.CheckKeyPressed(30)", "True", {}},
    {"zavp.CheckKeyDown(30)", "True", {}},
    {"zavp.CheckKeyDown(31)", "False", {}},
    {"zavp.CheckMousePressed(0)", "None", {}},
    {"zavp.CheckMouseDown(0)", "(640, 360)", {}},
  });
  // Starting a frame turns the current state into the previous one. Key 30 is still down
  // afterwards but no longer newly pressed.
  locKeyboard->BeginFrame();
  locMouse->BeginFrame();
  // Set after BeginFrame so that it counts as a press of the new frame; set before, it would be
  // seen as held.
  locMouse->myButtons[1].myIsDown = true;
  RunCases({
    {"zavp.CheckKeyPressed(30)", "False", {}},
    {"zavp.CheckKeyDown(30)", "True", {}},
    {"zavp.CheckMousePressed(1)", "(640, 360)", {}},
  });
  // Ends the life of locInput, which must not be touched after this, and leaves no input manager
  // behind for the next test.
  KI_Input::Destroy();
}

TEST_F(ZavClientFunctionsTest, PlayerActionsAndEventsGoToTheServer)
{
  // Action names are matched with their case. In an event record the first number is the length of
  // the name, so 'go' gives 2, which has nothing to do with the player's slot. A length of 255 is
  // accepted and 256 is refused before anything is sent. Leaving the data out ('none') differs
  // from sending an empty tuple.
  RunCases({
    {"zavp.SendPlayerAction('END_OF_CUTSCENE')", "True", {"action slot 2 13"}},
    {"zavp.SendPlayerAction('end_of_cutscene')", "raises RuntimeError: Unknown player action end_of_cutscene", {}},
    {"zavp.SendPlayerEvent('go')", "True", {"event 2 go none"}},
    {"zavp.SendPlayerEvent('go', (1, 'a'))", "True", {"event 2 go (1, 'a')"}},
    {"zavp.SendPlayerEvent('go', ())", "True", {"event 2 go ()"}},
    {"zavp.SendPlayerEvent('x' * 255)", "True", {"event 255 xxxxxxxx none"}},
    {"zavp.SendPlayerEvent('x' * 256)",
     "raises RuntimeError: Event string exceeding maximum length of 255 characters. It's 256 characters long.", {}},
    {"zavp.SendPlayerEvent('go', [1])", "raises TypeError: pyEventData have to be sent as a tuple. Not a list", {}},
  });
  ZAVP_Root::ourPlayer = nullptr;
  RunCases({{"zavp.SendPlayerAction('END_OF_CUTSCENE')", "raises RuntimeError: Player not initialized", {}}});
}

TEST_F(ZavClientFunctionsTest, TheCurrentCameraAndTheWorldQueries)
{
  // The mode number decides which arguments follow. Mode 0 takes four in all; mode 1 takes five,
  // with an integer before the time-like float, and the record shows the float first. Mode 2
  // answers False without complaining about its arguments. Of the last vector just x and y, 7 and
  // 8, appear in the record.
  RunCases({
    {"zavp.GetCameraPosition()", "P(10, 20, 30)", {}},
    // Heading and pitch 0 look along +z.
    {"zavp.GetCameraLookAt()", "P(10, 20, 31)", {}},
    {"zavp.SetCameraPosition(Vector3(1.0, 2.0, 3.0))", "True", {"camera at (1, 2, 3)"}},
    {"zavp.SetCameraLookAt(Position(4.0, 5.0, 6.0))", "True", {"camera looks at (4, 5, 6)"}},
    {"zavp.SetCameraMode(0, 2.5, Vector3(1.0, 2.0, 3.0), Vector3(7.0, 8.0, 9.0))", "True",
     {"mode 0 2.5 (1, 2, 3) 7 8"}},
    {"zavp.SetCameraMode(1, 6, 2.5, Vector3(1.0, 2.0, 3.0), Vector3(7.0, 8.0, 9.0))", "True",
     {"mode 1 2.5 6 (1, 2, 3) 7 8"}},
    {"zavp.SetCameraMode(2, 1.0)", "False", {}},
    {"zavp.SetCameraMode(0, 1, 2.5, Vector3(1.0, 2.0, 3.0), Vector3(7.0, 8.0, 9.0))",
     "raises TypeError: function takes exactly 4 arguments (5 given)", {}},
    {"zavp.World2Screen(Vector3(1.0, 2.0, 3.0))", "(2.0, 4.0, 0.5)", {}},
    {"zavp.World2Screen(Vector3(1.0, 2.0, -3.0))", "None", {}},
    {"zavp.MouseToWorld()", "P(4, 5, 6)", {}},
    // Without the map nothing is hit.
    {"zavp.GetDistanceToGround()", "1.0", {}},
  });
  // A heading of a quarter turn looks along +x: (sin h cos p, -sin p, cos h cos p).
  myClient.myCameraAngles = KC_Vector3f(0.0f, 1.5707964f, 0.0f);
  // With h a quarter turn and p zero the direction is (1, 0, 0) apart from a tiny rounding rest in
  // z. Added to the position (10, 20, 30) it gives (11, 20, 30), and the rounding in the repr of
  // Position hides the rest.
  RunCases({{"zavp.GetCameraLookAt()", "P(11, 20, 30)", {}}});
  myClient.myMouseOverWorldFlag = false;
  RunCases({{"zavp.MouseToWorld()", "None", {}}});
}

TEST_F(ZavClientFunctionsTest, SoundOptionsEffectsAndMapItems)
{
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  // 0.25 matches none of the volumes the options lead to, so any id that a reset leaves alone can
  // be recognised.
  for (int locId = 0; locId <= 5; ++locId)
    KS2_Engine::GetInstance()->SetApplicationVolume(locId, 0.25f, 0.0f, true);
  // The options: effects 8, music 5, voice 10, each times 0.1.
  RunCases({{"zavp.ResetSoundVolumesIndividual(0, 1, 0, 0)", "True", {}}});
  // The second flag alone is set, so just id 2 moves to the music volume, 5 * 0.1 = 0.5, and the
  // others keep 0.25.
  const float locOnlyMusic[6] = {0.25f, 0.25f, 0.5f, 0.25f, 0.25f, 0.25f};
  for (int locId = 0; locId <= 5; ++locId)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(locId), locOnlyMusic[locId]) << locId;
  RunCases({{"zavp.ResetSoundVolumes()", "True", {}}});
  // A full reset sets all six ids: 0 and 1 follow the effects option at 0.8, id 2 the music at
  // 0.5, and 3 to 5 end at 1.0.
  const float locAll[6] = {0.8f, 0.8f, 0.5f, 1.0f, 1.0f, 1.0f};
  for (int locId = 0; locId <= 5; ++locId)
    EXPECT_FLOAT_EQ(KS2_Engine::GetApplicationVolume(locId), locAll[locId]) << locId;

  // The slot check accepts 15 and refuses 16 and -1 before the client is called.
  // SetCommandPointVisible shows the point for exactly 1, so 2 hides it. An objective the client
  // does not accept ends in a NULL result without a Python error, hence the SystemError.
  RunCases({
    {"zavp.EnableCommandPointSounds()", "True", {"cp sounds on"}},
    {"zavp.DisableCommandPointSounds()", "True", {"cp sounds off"}},
    {"zavp.AddArea(Vector3(1.0, 2.0, 3.0), 'ruins')", "True", {"war area (1, 2, 3) ruins"}},
    {"zavp.EnableWarFilter(2)", "True", {"war filter on"}},
    {"zavp.Shake(0.5, 2.0)", "True", {"shake 0.5 2"}},
    {"zavp.EnableDZModel(15, 0)", "True", {"dz model 15 off"}},
    {"zavp.EnableDZModel(16, 1)", "raises ValueError: 16 is no player slot (0 to 15)", {}},
    {"zavp.EnableDZModel(-1, 1)", "raises ValueError: -1 is no player slot (0 to 15)", {}},
    {"zavp.SetCommandPointVisible('cp_bridge', 1)", "True", {"cp cp_bridge shown"}},
    {"zavp.SetCommandPointVisible('cp_bridge', 2)", "True", {"cp cp_bridge hidden"}},
    {"zavp.SetCommandPointVisible('cp_none', 1)",
     "raises ValueError: Cannot set active state of non existent commandpoint cp_none", {}},
    {"zavp.SetActiveObjectiveInBrowser(4)", "True", {"objective 4"}},
    {"zavp.SetActiveObjectiveInBrowser(5)",
     "raises SystemError: <built-in function SetActiveObjectiveInBrowser> returned NULL without setting an exception",
     {}},
    {"zavp.PlayMusicEvent('victory')",
     "raises RuntimeError: The map lacks a mySinglePlayerMissionStats.myMusicEventList zek!", {}},
  });
  // The same call now fails on the game mode, so that check comes before the search for the event
  // list.
  myClient.mySinglePlayerFlag = false;
  RunCases({{"zavp.PlayMusicEvent('victory')",
             "raises RuntimeError: PlayMusicEvent() can only be run in single player mode", {}}});
  // Without a local player the effects call fails too, under a message that names the effects
  // container rather than the player.
  ZAVP_Root::ourPlayer = nullptr;
  RunCases({{"zavp.EnableDZModel(1, 1)", "raises RuntimeError: Effects container not initialized.", {}}});
}

TEST_F(ZavClientFunctionsTest, TheScriptCameraFollowsAndTurnsTowardsKnownUnits)
{
  // The ccamera functions act on this object although it is not passed to them, so it has to exist
  // before the first case runs.
  ZAVP_ScriptCamera locCamera;
  // A pointer to a const member function lets each row name which of the two follow targets it
  // expects to change.
  typedef const ZAVP_ScriptCamera::FollowTarget& (ZAVP_ScriptCamera::*Follow)() const;
  // The "Now" rows place the camera at once from the client's own unit, which
  // the script client's units are not: they leave no follow target.
  struct { const char* myCall; const char* myAnswer; Follow myTarget; int myUnit; } locCases[] = {
    {"ccamera.GoToUnit(7, Vector3(0.0, 5.0, -10.0))", "True", &ZAVP_ScriptCamera::GetPositionFollow, 7},
    {"ccamera.GoToUnitNow(8, Vector3(0.0, 5.0, -10.0))", "True", &ZAVP_ScriptCamera::GetPositionFollow, -1},
    {"ccamera.LookAtUnit(8, Vector3(0.0, 5.0, -10.0))", "True", &ZAVP_ScriptCamera::GetLookFollow, 8},
    {"ccamera.LookAtUnitNow(7, Vector3(0.0, 5.0, -10.0))", "True", &ZAVP_ScriptCamera::GetLookFollow, -1},
    // An unknown unit changes nothing.
    {"ccamera.GoToUnit(9, Vector3(0.0, 0.0, 0.0))", "raises ValueError: 9 is not a valid unit id", nullptr, 0},
    {"ccamera.LookAtUnitNow(-1, Vector3(0.0, 0.0, 0.0))", "raises ValueError: -1 is not a valid unit id", nullptr, 0},
    {"ccamera.GoToUnit(7)", "raises TypeError: function takes exactly 2 arguments (1 given)", nullptr, 0},
  };
  for (const auto& locCase : locCases)
  {
    // Drops the targets of the previous row; otherwise a row that changes nothing could pass on an
    // old target.
    locCamera.Purge();
    RunCases({{locCase.myCall, locCase.myAnswer, {}}});
    // A null pointer marks the rows that must raise. Both targets then have to be unset, which is
    // shown by unit -1.
    if (!locCase.myTarget)
    {
      EXPECT_EQ(locCamera.GetPositionFollow().myUnit, -1) << locCase.myCall;
      EXPECT_EQ(locCamera.GetLookFollow().myUnit, -1) << locCase.myCall;
      continue;
    }
    const ZAVP_ScriptCamera::FollowTarget& locTarget = (locCamera.*locCase.myTarget)();
    EXPECT_EQ(locTarget.myUnit, locCase.myUnit) << locCase.myCall;
    // The offset is compared just for rows that leave a target, since it describes nothing when
    // there is no unit.
    if (locCase.myUnit >= 0)
    {
      EXPECT_FLOAT_EQ(locTarget.myOffset.z, -10.0f) << locCase.myCall;
    }
  }
  // A position target ends the following when it runs: a delayed one waits
  // its delay, one without a delay at once.
  RunCases({{"ccamera.GoToUnit(7, Vector3(0.0, 0.0, 0.0))", "True", {}},
            {"ccamera.GoToPosition(Vector3(1.0, 2.0, 3.0), 1.0)", "True", {}}});
  // The position target was given a delay of 1.0 and no time has passed, so unit 7 is still
  // followed.
  EXPECT_EQ(locCamera.GetPositionFollow().myUnit, 7);
  RunCases({{"ccamera.GoToPosition(Vector3(1.0, 2.0, 3.0))", "True", {}}});
  EXPECT_EQ(locCamera.GetPositionFollow().myUnit, -1);
}

// The cinematics data names the camera files.
class ZavCinematicFunctionsTest : public ZavClientFunctionsTest
{
protected:
  void SetUp() override
  {
    // Must come before the base SetUp, which writes the camera file list into the mission data
    // according to this flag.
    myCameraFilesFlag = true;
    ZavClientFunctionsTest::SetUp();
  }
};

TEST_F(ZavCinematicFunctionsTest, CinematicCamerasLoadTheNamedCameraFile)
{
  // The name is looked up in the list first and the client gets the file behind it: 'intro'
  // becomes intro.cam. 'bad' is listed, so it reaches the client and fails there, while 'outro' is
  // not listed and fails before any client call.
  RunCases({
    {"zavp.LoadCinematicCamera('intro')", "True", {"cinematic file intro.cam"}},
    {"zavp.LoadCinematicCamera('bad')", "raises Exception: Bad camera file broken.cam!", {"cinematic file broken.cam"}},
    {"zavp.LoadCinematicCamera('outro')", "raises Exception: No such camera outro!", {}},
  });
}

TEST_F(ZavClientFunctionsTest, CinematicCamerasComeFromTheMapsCinematicsData)
{
  // The fixture's cinematics data has no camera file list.
  RunCases({
    {"zavp.LoadCinematicCamera('intro')",
     "raises Exception: No myCinematicsData.myCinematicScriptCameraFiles in myCinematicsDataFile!", {}},
    {"zavp.StartCinematicCamera()", "True", {"cinematic start"}},
    {"zavp.StopCinematicCamera()", "True", {"cinematic stop"}},
  });
  // The missing camera is reported even by LoadCinematicCamera, which a moment ago complained
  // about the missing file list, so the camera is checked first.
  myClient.myCinematicFlag = false;
  RunCases({
    {"zavp.LoadCinematicCamera('intro')", "raises Exception: No valid ZA3D_CinematicCamera!", {}},
    {"zavp.StartCinematicCamera()", "raises Exception: No valid ZA3D_CinematicCamera!", {}},
    {"zavp.StopCinematicCamera()", "raises Exception: No valid ZA3D_CinematicCamera!", {}},
  });
}

TEST_F(ZavClientFunctionsTest, TheMoviePlayerLoadsThePresentationsTheMapNames)
{
  // The first argument of the load and music calls is the name of a map member, whose text is the
  // path the client receives. PreloadKMovie takes the path itself. A wrong member name or a member
  // without a value fails before the client is called, whereas an unknown movie name fails after
  // it. The ground switch is on for exactly 1.
  RunCases({
    {"cmovieplayer.LoadKMovie('myIntroMovie', 'intro')", "True", {"movie load movies/intro.zek intro"}},
    {"cmovieplayer.LoadKMovie('myIntroMovie', 'missing')",
     "raises Exception: PyError(client): zavp.LoadKMovie() Bad zek name or velm class.",
     {"movie load movies/intro.zek missing"}},
    {"cmovieplayer.LoadKMovie('myOutroMovie', 'intro')",
     "raises Exception: ZAVP_PythonCMoviePlayer_LoadKMovie() Invalid velm member myOutroMovie", {}},
    // A record member holds no value.
    {"cmovieplayer.LoadKMovie('myPlayfieldMinCoord', 'intro')",
     "raises Exception: ZAVP_PythonCMoviePlayer_LoadKMovie() Could not fetch value from velm member", {}},
    {"cmovieplayer.PreStartMovieMusic('myIntroMovie', 'intro')", "True", {"movie music movies/intro.zek intro 0"}},
    {"cmovieplayer.PreStartMovieMusic('myIntroMovie', 'intro', 2.5)", "True",
     {"movie music movies/intro.zek intro 2.5"}},
    {"cmovieplayer.PreStartMovieMusic('myOutroMovie', 'intro')",
     "raises Exception: ZAVP_PythonCMoviePlayer_PreStartMovieMusic() Invalid velm member myOutroMovie", {}},
    {"cmovieplayer.PreStartMovieMusic('myPlayfieldMinCoord', 'intro')",
     "raises Exception: ZAVP_PythonCMoviePlayer_PreStartMovieMusic() Could not fetch value from velm member", {}},
    {"cmovieplayer.PreStartMovieMusic('myIntroMovie', 'missing')",
     "raises Exception: PyError(client): zavp.PreStartMovieMusic() Bad zek name or velm class.",
     {"movie music movies/intro.zek missing 0"}},
    {"cmovieplayer.PreloadKMovie('movies/outro.zek')", "True", {"movie preload movies/outro.zek"}},
    {"cmovieplayer.UnloadKMovie()", "True", {"movie unload"}},
    {"cmovieplayer.ControlScriptCam('cam_1')", "True", {"movie takes camera cam_1"}},
    {"cmovieplayer.ReleaseScriptCam()", "True", {"movie releases camera"}},
    {"cmovieplayer.SetGetY('truck', 1)", "True", {"movie ground truck on"}},
    {"cmovieplayer.SetGetY('truck', 2)", "True", {"movie ground truck off"}},
    {"cmovieplayer.SetGetY('truck')", "raises TypeError: function takes exactly 2 arguments (1 given)", {}},
    {"cmovieplayer.LoadKMovie('myIntroMovie')", "raises TypeError: function takes exactly 2 arguments (1 given)", {}},
    {"zav.player.movieplayer.UnloadKMovie()", "True", {"movie unload"}},
  });
  // Without the 3D world's movie player every call raises and reaches nothing.
  myClient.myMoviePlayerFlag = false;
  // The arguments are all valid here, so the expected error can come from nothing but the missing
  // player.
  for (const char* locCall :
       {"cmovieplayer.LoadKMovie('myIntroMovie', 'intro')", "cmovieplayer.UnloadKMovie()",
        "cmovieplayer.ControlScriptCam('cam_1')", "cmovieplayer.ReleaseScriptCam()", "cmovieplayer.SetGetY('truck', 1)",
        "cmovieplayer.PreloadKMovie('movies/outro.zek')", "cmovieplayer.PreStartMovieMusic('myIntroMovie', 'intro')"})
    RunCases({{locCall, "raises RuntimeError: ZA3D_KMoviePlayer not initialized.", {}}});
}

TEST_F(ZavClientFunctionsTest, LodFactorsNeedTheRendererAndSoundsPauseOnTheEngine)
{
  RunCases({
    {"zavp.OverrideGlobalLodFudge(2.0)", "raises RuntimeError: SY3D_Render not initialized.", {}},
    {"zavp.OverrideGlobalLodFudgeRelative(0.5)", "raises RuntimeError: SY3D_Render not initialized.", {}},
    // Without the sound engine the sound module answers False.
    {"csound.Pause()", "False", {}},
    {"csound.Unpause()", "False", {}},
  });
  {
    // The inner block removes the renderer again before the sound part starts.
    FadeRender locRender;
    RunCases({
      {"zavp.OverrideGlobalLodFudge(2.0)", "True", {}},
      {"zavp.OverrideGlobalLodFudgeRelative(0.5)", "True", {}},
      {"zavp.OverrideGlobalLodFudge('far')", "raises TypeError: must be real number, not str", {}},
    });
  }
  // The same two sound calls that answered False above now answer True, and the engine's own pause
  // state is read to confirm their effect.
  ks2test::Engine locEngine;
  ASSERT_TRUE(locEngine.IsUp());
  RunCases({{"csound.Pause()", "True", {}}});
  EXPECT_TRUE(KS2_Engine::GetInstance()->IsPaused());
  RunCases({{"csound.Unpause()", "True", {}}});
  EXPECT_FALSE(KS2_Engine::GetInstance()->IsPaused());
}
