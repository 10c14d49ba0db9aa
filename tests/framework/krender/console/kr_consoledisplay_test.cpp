/*
 * Runs the console against a test renderer, font, keyboard and mouse that record what is drawn and
 * let a test set what is pressed. Frame sets the input for one frame and calls Update, Type feeds
 * characters straight to the console, and DrawnHeight calls Draw and reads the result from the
 * recorded calls. Which of these has an effect depends on the console's state, so tests set the
 * state first. Both clocks are static values that a test sets by hand, and the fixture saves and
 * restores them.
 */
#include "kr_console.h"

#include "kc_debug.h"
#include "kf_file.h"
#include "ki_time.h"
#include "kr_consolebind.h"
#include "kr_consoletesthelpers.h"
#include "kr_testrender.h"
#include "zav_testutil.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  using Lines = std::vector<std::string>;

  // Marker bytes stay in the copies, so a test can tell a tracked line, which starts with "\r",
  // from ordinary output.
  Lines locLines(const KR_Console& aConsole)
  {
    Lines locResult;
    for (int i = 0; i < aConsole.GetText().Count(); ++i)
      locResult.push_back(aConsole.GetText().GetLine(i).GetString());
    return locResult;
  }

  // The size matters to the expected numbers: the half-height console, the full one and the rows
  // that fit are all worked out from 480.
  KR_RenderSettings locScreen()
  {
    KR_RenderSettings locSettings;
    locSettings.myWidth = 640;
    locSettings.myHeight = 480;
    return locSettings;
  }

  // A renderer of 640 x 480, the test font and a keyboard and mouse.
  class KR_ConsoleDisplayTest : public ::testing::Test
  {
  protected:
    KR_ConsoleDisplayTest() : mySettings(locScreen()), myEnvironment(&mySettings) {}

    // The order counts: SetFont needs the loader that Install sets, and the font is picked up only
    // once SetFont has succeeded. The clocks are saved before a test body can change them.
    void SetUp() override
    {
      KR_TestConsoleFont::Install();
      myInput = KR_TestConsoleInput::Create();
      myConsole = new KR_Console();
      ASSERT_TRUE(myConsole->SetFont("font", "font"));
      myFont = KR_TestConsoleFont::ourLast;
      mySavedTime = KI_Time::ourRealCurrentTime;
      mySavedGameTime = KI_Time::ourCurrentTime;
    }
    // The console goes first, while the input and the font loader it was set up with are still
    // there. This also runs when SetUp stops early.
    void TearDown() override
    {
      delete myConsole;
      KR_TestConsoleInput::Remove();
      KR_ConsoleFont::SetLoader(nullptr);
      KI_Time::ourRealCurrentTime = mySavedTime;
      KI_Time::ourCurrentTime = mySavedGameTime;
    }

    // The strip's height and the texts drawn by one Draw.
    int DrawnHeight()
    {
      // The records are emptied first, so everything read afterwards belongs to this one Draw.
      // Callers rely on it when they look at myDrawn, and some call the function for that alone.
      myEnvironment.Render()->myDraws.clear();
      myEnvironment.Render()->mySurfaceCalls.clear();
      myFont->myDrawn.clear();
      myConsole->Draw();
      if (myEnvironment.Render()->myDraws.empty())
        return -1;
      const KR_TestRender::Draw& locDraw = myEnvironment.Render()->myDraws.back();
      EXPECT_EQ(locDraw.myDrawType, KR_DRAWTYPES_TRIANGLESTRIP);
      EXPECT_EQ(locDraw.myVertexCount, 4);
      EXPECT_EQ(locDraw.myVertexSize, 28);
      float locY;
      // Skips three vertices of 28 bytes and the four bytes of x, so it reads y of the fourth
      // corner at byte 88. The bytes are copied because the buffer holds raw data, not floats.
      memcpy(&locY, locDraw.myVertices.data() + 3 * 28 + 4, 4);
      return int(locY);
    }

    // One frame of the console with the keys of aHeld down.
    void Frame(const std::vector<int>& aHeld = {}, const std::u16string& aTyped = u"")
    {
      // Opens the new frame before any key changes, so that a key held in the last call and absent
      // from this one counts as going up now.
      myInput->NextFrame();
      for (int locKey : aHeld)
        myInput->SetKey(locKey, true);
      // Releases the keys that aHeld doesn't name. Each call thus gives the complete keyboard, and
      // an empty call lets go of everything.
      for (int k = 0; k < KI_Input::NUM_KEYBOARD_BUTTONS; ++k)
      {
        if (std::find(aHeld.begin(), aHeld.end(), k) == aHeld.end())
          myInput->SetKey(k, false);
      }
      // Set on every call, so text typed in one frame isn't typed again in the next.
      myInput->myTypedText = aTyped.c_str();
      myConsole->Update();
    }

    // Bypasses Update and the input device, so it also works in states where Frame's text is
    // ignored. The cast keeps bytes above 0x7F from turning negative.
    void Type(const char* aText)
    {
      for (const char* c = aText; *c; ++c)
        myConsole->HandleChar(uint8_t(*c));
    }

    // Must stay declared before myEnvironment: members are built in this order, and the
    // environment's constructor is given a pointer to these settings.
    KR_RenderSettings mySettings;
    KR_TestEnvironment myEnvironment;
    KR_TestConsoleInput* myInput = nullptr;
    KR_Console* myConsole = nullptr;
    KR_TestConsoleFont* myFont = nullptr;
    // Real time is a double and drives the key repeat and Uptime; game time is a float and drives
    // the cursor's blinking.
    double mySavedTime = 0.0;
    float mySavedGameTime = 0.0f;
  };
}

TEST_F(KR_ConsoleDisplayTest, StripHeightsFollowTheTextInStateOne)
{
  myConsole->SetState(KR_Console::STATE_STRIP);
  struct Case
  {
    int myLines;
    int myHeight;
    size_t myShown;
  };
  // A row is 10 pixels high, so 3 lines give 30 and 9 give 90. Without text 11 pixels remain, and
  // from there the strip stops growing at 91, where nine rows fit however many lines there are.
  const Case locCases[] = {{0, 11, 0}, {3, 30, 3}, {9, 90, 9}, {50, 91, 9}};
  for (const Case& locCase : locCases)
  {
    myConsole->ClearText();
    for (int i = 0; i < locCase.myLines; ++i)
      myConsole->Printf("line %d", i);
    EXPECT_EQ(DrawnHeight(), locCase.myHeight) << locCase.myLines;
    EXPECT_EQ(myFont->myDrawn.size(), locCase.myShown) << locCase.myLines;
  }
  // The newest lines show, from the top down.
  EXPECT_EQ(myFont->myDrawn.front().myText, "line 41");
  EXPECT_EQ(myFont->myDrawn.back().myText, "line 49");
  EXPECT_EQ(myFont->myDrawn.back().myY, 80);
  ASSERT_FALSE(myEnvironment.Render()->mySurfaceCalls.empty());
  EXPECT_EQ(myEnvironment.Render()->mySurfaceCalls.back().myColor, 0x9F000000u);
  EXPECT_EQ(myEnvironment.Render()->mySurfaceCalls.back().myInstance, nullptr);

  myConsole->SetState(KR_Console::STATE_HIDDEN);
  EXPECT_EQ(DrawnHeight(), -1) << "nothing in state 0";
  myConsole->SetState(KR_Console::STATE_STRIP);
  // Makes the renderer refuse to fill, after which Draw must give up before it draws any text.
  myEnvironment.Render()->myFailFills = true;
  EXPECT_EQ(DrawnHeight(), -1);
  EXPECT_TRUE(myFont->myDrawn.empty()) << "no text when the strip cannot be filled";
  myEnvironment.Render()->myFailFills = false;
}

TEST_F(KR_ConsoleDisplayTest, ScrollingStaysWithinTheText)
{
  myConsole->SetState(KR_Console::STATE_HALF);
  // Half of 480 and one pixel more.
  EXPECT_EQ(myConsole->GetBaseHeight(), 241);
  for (int i = 0; i < 100; ++i)
    myConsole->Printf("line %d", i);
  // The offset is zero at the newest line and negative above it, so scrolling further down has no
  // effect.
  myConsole->Scroll(5);
  EXPECT_EQ(myConsole->GetScrollOffset(), 0);
  myConsole->Scroll(-1000);
  // 100 lines less the 24 rows gives 76, where the scroll of 1000 is stopped.
  EXPECT_EQ(myConsole->GetScrollOffset(), -76);
  DrawnHeight();
  // 24 rows, one of them the input line; the limit counts all 24, so the
  // oldest line stays just out of sight.
  ASSERT_EQ(myFont->myDrawn.size(), 24u);
  EXPECT_EQ(myFont->myDrawn[0].myText, "line 1");
  EXPECT_EQ(myFont->myDrawn[22].myText, "line 23");
  myConsole->SetState(KR_Console::STATE_FULL);
  EXPECT_EQ(myConsole->GetScrollOffset(), 0) << "a new state starts at the newest line";
  EXPECT_EQ(myConsole->GetBaseHeight(), 480);
  // The states don't follow each other by number: from full the next one is the strip, and it
  // takes two more steps to reach hidden.
  myConsole->CycleState();
  EXPECT_EQ(myConsole->GetState(), 1);
  myConsole->CycleState();
  myConsole->CycleState();
  EXPECT_EQ(myConsole->GetState(), 0);
}

TEST_F(KR_ConsoleDisplayTest, MarkedLinesAndTheInputLineHaveColoursOfTheirOwn)
{
  myConsole->SetState(KR_Console::STATE_HALF);
  // Only "%s" is replaced, by the input line and its cursor. The "%d" must come out as it stands,
  // which it wouldn't if the prompt were used as a format with the typed text.
  myConsole->SetPromptFormat("~ %s %d");
  myConsole->SetCursorBlink(true, '|', ' ', 0.5f);
  // A colour that none of the special lines use, so that a colour left behind by Draw would be
  // noticed.
  myFont->myColor = 0xFF00FF00u;
  myConsole->AddLine("plain 100%");
  Type("Echo on");
  // Character 13 runs the line and empties the input. The command's echo goes into the buffer
  // before its output, which gives the second and third rows below.
  myConsole->HandleChar(13);
  Type("ab");
  // Removes the b, so after "cd" the input reads "acd".
  myConsole->HandleChar(8);
  Type("cd");
  DrawnHeight();
  ASSERT_EQ(myFont->myDrawn.size(), 4u);
  EXPECT_EQ(myFont->myDrawn[0].myText, "plain 100%");
  EXPECT_EQ(myFont->myDrawn[0].myColor, 0xFF00FF00u);
  EXPECT_EQ(myFont->myDrawn[1].myText, "Echo on") << "the echo is drawn without its marker";
  EXPECT_EQ(myFont->myDrawn[1].myColor, 0xFF9F9F9Fu);
  EXPECT_EQ(myFont->myDrawn[2].myText, "echo: on");
  EXPECT_EQ(myFont->myDrawn[3].myText, "~ acd| %d");
  EXPECT_EQ(myFont->myDrawn[3].myColor, 0xFFE3CA9Eu);
  EXPECT_EQ(myFont->myDrawn[3].myY, 30);
  EXPECT_EQ(myFont->myColor, 0xFF00FF00u) << "the font's colour is put back";

  // The input line takes 120 characters and no more.
  myConsole->HandleChar(13);
  // Ten characters more than the line takes; they are dropped without changing those already
  // there.
  for (int i = 0; i < 130; ++i)
    myConsole->HandleChar('x');
  EXPECT_EQ(myConsole->GetInputLine().GetLength(), 120);
  // Neither code is a character of the line. The length stays at 120, so 0x7F doesn't work as a
  // backspace either.
  myConsole->HandleChar(0x7F);
  myConsole->HandleChar(7);
  EXPECT_EQ(myConsole->GetInputLine().GetLength(), 120);
}

TEST_F(KR_ConsoleDisplayTest, KeyBindsFireByKeyModifiersAndRelease)
{
  // A bind command and the complete text it must print.
  struct Bind
  {
    const char* myLine;
    Lines myOutput;
  };
  // The rows are run in order. A modifier, "release" and a key or mouse name are joined by "+",
  // and an unknown key makes the command fail without leaving a bind.
  const Bind locBinds[] = {
    {"Bind ctrl+k Echo on", {"bound 'Echo on' to ctrl+k."}},
    {"Bind k Echo off", {"bound 'Echo off' to k."}},
    {"Bind release+j Track fromj", {"bound 'Track fromj' to release+j."}},
    {"Bind shift+alt+lmouse Track frommouse", {"bound 'Track frommouse' to shift+alt+lmouse."}},
    {"Bind mouse_wheel_down Track fromwheel", {"bound 'Track fromwheel' to mouse_wheel_down."}},
    {"Bind ctrl+nokey Echo on", {"Bind failed (bind <key> <command>: unknown key nokey)."}},
    {"Bind CTRL+K Echo on", {"bound 'Echo on' to CTRL+K."}},  // the same bind: replaced
  };
  for (const Bind& locBind : locBinds)
  {
    myConsole->ClearText();
    myConsole->ExecLine(locBind.myLine, false);
    EXPECT_EQ(locLines(*myConsole), locBind.myOutput) << locBind.myLine;
  }
  // Seven commands, of which one failed and one replaced an existing bind, leave five.
  EXPECT_EQ(myConsole->GetNumBinds(), 5);
  myConsole->ClearText();
  myConsole->ExecLine("ListBinds", false);
  // The replaced bind stands last and in its new spelling, so it was taken out and added again
  // instead of being changed in place.
  EXPECT_EQ(locLines(*myConsole), (Lines{"k is bound to Echo off", "release+j is bound to Track fromj",
                                         "shift+alt+lmouse is bound to Track frommouse",
                                         "mouse_wheel_down is bound to Track fromwheel",
                                         "CTRL+K is bound to Echo on", "---"}));

  const int K = 37, J = 36, CTRL = KI_Input::KEY_CTRL, SHIFT = KI_Input::KEY_SHIFT, ALT = KI_Input::KEY_ALT;
  struct Step
  {
    std::vector<int> myHeld;
    bool myEcho;
  };
  // The echo flag serves as the probe: k turns it off and ctrl+k turns it on, so its value tells
  // which bind fired last.
  myConsole->SetEcho(true);
  // Each step starts from the flag the last one left. The modifiers must match exactly: if
  // ctrl+shift+k also counted as k, the fifth step would turn the echo off. The empty steps let
  // the keys go, so that the next one is a new press.
  const Step locSteps[] = {
    {{K}, false},                // k alone: off
    {{}, false},
    {{CTRL, K}, true},           // ctrl+k: on
    {{}, true},
    {{CTRL, SHIFT, K}, true},    // ctrl+shift+k matches neither
    {{}, true},
    {{K}, false},
  };
  for (const Step& locStep : locSteps)
  {
    Frame(locStep.myHeld);
    EXPECT_EQ(myConsole->GetEcho(), locStep.myEcho);
  }

  // A release bind fires on the frame the key goes up.
  Frame({J});
  // Pressing the key alone must not fire it; the name is tracked only after the next, empty frame.
  EXPECT_EQ(myConsole->GetNumTracked(), 0);
  Frame({});
  EXPECT_EQ(myConsole->GetNumTracked(), 1);

  // Mouse: the button with shift and alt, the wheel turned down.
  myInput->NextFrame();
  // Frame sets only the keyboard, so the mouse is set by hand here and Update called directly.
  myInput->SetKey(SHIFT, true);
  myInput->SetKey(ALT, true);
  myInput->myMouse->myButtons[0].myIsDown = true;
  myConsole->Update();
  // Index 0 is the name that the release bind added.
  EXPECT_EQ(std::string(myConsole->GetTracked(1)), "frommouse");
  myInput->NextFrame();
  myInput->SetKey(SHIFT, false);
  myInput->SetKey(ALT, false);
  // The sign of the wheel's axis gives the direction. Only the downward turn is bound, so this
  // positive value adds nothing and the negative one below does.
  myInput->myMouse->myAxes[2].myValue = 0.12f;
  myConsole->Update();
  EXPECT_EQ(myConsole->GetNumTracked(), 2) << "the wheel went up";
  myInput->myMouse->myAxes[2].myValue = -0.12f;
  myConsole->Update();
  EXPECT_EQ(myConsole->GetNumTracked(), 3);

  // Binds fire in states 0 and 1 only.
  myConsole->SetEcho(true);
  // With the echo on and the console half open, k must not reach its bind, which would turn the
  // echo off.
  myConsole->SetState(KR_Console::STATE_HALF);
  Frame({K});
  EXPECT_TRUE(myConsole->GetEcho());
  myConsole->SetState(KR_Console::STATE_HIDDEN);

  // A key blocked for the game still fires its bind and stays blocked.
  myConsole->ClearText();
  myConsole->ExecLine("FreeKey 1 k", false);
  EXPECT_EQ(locLines(*myConsole), Lines{"k toggled."});
  // The last frame still held k, so it is let go first and the next frame is a new press.
  Frame({});
  Frame({K});
  EXPECT_FALSE(myConsole->GetEcho());
  // The block applies to what the game sees: IsDown says no although the key is held and its bind
  // has just fired.
  EXPECT_TRUE(myInput->myKeyboard->myButtons[K].myIsBlocked);
  EXPECT_FALSE(myInput->myKeyboard->IsDown(K));

  // Unbinding.
  myConsole->ClearText();
  myConsole->SetEcho(true);
  // A key without a command removes the bind. The echo was switched on first because the message
  // is printed only then.
  myConsole->ExecLine("Bind k", false);
  EXPECT_EQ(locLines(*myConsole), Lines{"unbound k."});
  EXPECT_EQ(myConsole->GetNumBinds(), 4);
  myConsole->SetEcho(false);
  myConsole->ClearText();
  // With the echo off the bind is still removed, but silently. It is found under "ctrl+k" although
  // it was entered as "CTRL+K".
  myConsole->ExecLine("Bind ctrl+k", false);
  EXPECT_EQ(locLines(*myConsole), Lines{});
  EXPECT_EQ(myConsole->GetNumBinds(), 3);
}

TEST_F(KR_ConsoleDisplayTest, KeyNamesAndBlockingCommands)
{
  struct Case
  {
    const char* myName;
    int myCode;
  };
  // Names are matched without regard to case, and two names may share a code, as "*" and
  // "numpadmul" do. Zero means that the name is unknown, which includes the empty one.
  const Case locCases[] = {
    {"esc", 1},     {"0", 11},       {"Q", 16},          {"\xF6", 39},      {"tilde", 41},   {"*", 55},
    {"numpadmul", 55}, {"f10", 68},  {"numpad.", 83},    {"numpad,", 179},  {"append", 221}, {"shift", 256},
    {"ALT", 257},   {"ctrl", 258},   {"f11", 0},         {"", 0},
  };
  for (const Case& locCase : locCases)
    EXPECT_EQ(KR_ConsoleBind::GetKeyCode(locCase.myName), locCase.myCode) << locCase.myName;
  EXPECT_EQ(KR_ConsoleBind::GetNumKeyNames(), 104);
  int locDirection = 0;
  // The axis is returned and the direction comes back through the second argument, 1 for up and -1
  // for down.
  EXPECT_EQ(KR_ConsoleBind::GetMouseAxis("mouse_y_up", locDirection), 1);
  EXPECT_EQ(locDirection, 1);
  EXPECT_EQ(KR_ConsoleBind::GetMouseAxis("MOUSE_X_DOWN", locDirection), 0);
  EXPECT_EQ(locDirection, -1);
  EXPECT_EQ(KR_ConsoleBind::GetMouseButton("tmouse"), 3);

  myConsole->ExecLine("FreeNumpad 1", false);
  myConsole->ExecLine("FreeKey", false);
  myConsole->ExecLine("FreeKey 1 nosuchkey", false);
  EXPECT_EQ(locLines(*myConsole),
            (Lines{"Numpad lock: On", "usage: FreeKey <1/0> <keyname>", "nosuchkey toggled."}));
  // The range reaches beyond the blocked keys at both ends, so it also shows that 70, 83 and 84
  // stay free.
  for (int k = 70; k <= 84; ++k)
    EXPECT_EQ(myInput->myKeyboard->myButtons[k].myIsBlocked, k >= 71 && k <= 82) << k;
  myConsole->ExecLine("FreeNumpad 0", false);
  EXPECT_FALSE(myInput->myKeyboard->myButtons[75].myIsBlocked);
}

TEST_F(KR_ConsoleDisplayTest, TabCompletionCyclesOrLists)
{
  // Cycling: every name beginning with "t", variables first, and round again.
  myConsole->HandleChar('t');
  std::vector<std::string> locSeen;
  // Four names begin with "t", so the fifth press must arrive at the first one again. The search
  // keeps to the "t" that was typed, not to the completed name now in the line.
  for (int i = 0; i < 5; ++i)
  {
    myConsole->HandleChar(9);
    locSeen.push_back(myConsole->GetInputLine().GetString());
  }
  EXPECT_EQ(locSeen, (std::vector<std::string>{"Time.Current ", "Time.RealCurrent ", "Track ", "Toggle ",
                                                "Time.Current "}));
  // Takes away the blank that completion added after the name.
  myConsole->HandleChar(8);
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "Time.Current");

  // Listing.
  myConsole->ExecLine("QTab 1", false);
  myConsole->HandleChar(13);
  Type("tr");
  myConsole->HandleChar(9);
  // Only one name begins with "tr", so it is completed in full and followed by a blank, just as in
  // the cycling mode.
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "Track ");
  myConsole->HandleChar(13);
  myConsole->ClearText();
  Type("echo ti");
  myConsole->HandleChar(9);
  // With several matches the names are printed, closed by "---", and the input grows only as far
  // as they agree, which is "Time." here. The word being completed is the last one; "echo" stays
  // untouched.
  EXPECT_EQ(locLines(*myConsole), (Lines{"Time.Current", "Time.RealCurrent", "---"}));
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "echo Time.");
  myConsole->ClearText();
  Type("q");
  // The candidates come from the argument, so an empty array has nothing to offer: the call
  // returns false and leaves the line alone, q included.
  EXPECT_FALSE(myConsole->CompleteTab(KC_GrowingArray<KC_String>(0, 1)));
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "echo Time.q");
}

TEST_F(KR_ConsoleDisplayTest, FileArgumentsCompleteAsPaths)
{
  ZavTempDir locDir;
  const std::string locBase = locDir.Path();
  std::filesystem::create_directories(locBase + "/scripts/sub");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // console looks for it.
  std::ofstream(locBase + "/scripts/autoexec.txt") << "Echo on\n";
  std::ofstream(locBase + "/scripts/other.cfg") << "x\n";
  myConsole->ExecLine("QTab 1", false);
  // The last argument limits completion to files with this extension.
  myConsole->AddCommand("Run", [](char*) { return true; }, true, "cfg");

  // The one file beginning with "au": a blank follows it.
  const std::string locTyped = "Exec " + locBase + "/scripts/au";
  Type(locTyped.c_str());
  myConsole->HandleChar(9);
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "Exec " + locBase + "/scripts/autoexec.txt ");
  myConsole->HandleChar(13);

  // A folder gets "/".
  Type(("Exec " + locBase + "/scr").c_str());
  myConsole->HandleChar(9);
  // No blank follows a folder, so typing or completing can go on inside it.
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "Exec " + locBase + "/scripts/");
  myConsole->HandleChar(13);

  // With a filter only the files of that extension and folders are offered.
  myConsole->ClearText();
  Type(("Run " + locBase + "/scripts/").c_str());
  myConsole->HandleChar(9);
  const Lines locListed = locLines(*myConsole);
  // "other.cfg" and "sub" have no first letter in common, so the input can't grow. The text file
  // is filtered out.
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "Run " + locBase + "/scripts/");
  // Compared as sets, because the order in which a folder lists its entries isn't fixed.
  EXPECT_EQ(std::set<std::string>(locListed.begin(), locListed.end()),
            (std::set<std::string>{locBase + "/scripts/other.cfg", locBase + "/scripts/sub", "---"}));
}

TEST_F(KR_ConsoleDisplayTest, TypingHistoryAndEditingKeys)
{
  myConsole->SetState(KR_Console::STATE_HALF);
  const int UP = 200, DOWN = 208, LEFT = 203, RIGHT = 205, HOME = 199, END = 207, ESC = 1;
  // The "\r" in the typed text submits the line, as the Enter key would.
  Frame({}, u"Echo off\r");
  EXPECT_FALSE(myConsole->GetEcho());
  Frame({}, u"Echo on\r");
  Frame({}, u"varlist q*\r");
  ASSERT_EQ(myConsole->GetNumHistory(), 3);
  struct Step
  {
    int myKey;
    const char* myLine;
  };
  // Three entries, walked from the newest to the oldest. The fourth UP wraps round to the newest,
  // and DOWN from there wraps to the oldest, "Echo off".
  const Step locSteps[] = {
    {UP, "varlist q*"}, {UP, "Echo on"}, {UP, "Echo off"}, {UP, "varlist q*"}, {DOWN, "Echo off"},
  };
  for (const Step& locStep : locSteps)
  {
    Frame({locStep.myKey});
    EXPECT_EQ(std::string(myConsole->GetInputLine()), locStep.myLine);
    EXPECT_EQ(myConsole->GetCursor(), int(strlen(locStep.myLine)));
    // Lets the key go, so that the next step is a press and not a held key.
    Frame({});
  }

  // Holding LEFT moves the cursor at most once per 0.15 seconds of real time.
  KI_Time::ourRealCurrentTime = 100.0;
  const int locEnd = myConsole->GetCursor();
  Frame({LEFT});
  EXPECT_EQ(myConsole->GetCursor(), locEnd) << "the first held frame only notes the time";
  // Only 0.1 seconds have passed since the noted time, too few for a step. At 100.2 it is 0.2
  // seconds, and the cursor moves by one.
  KI_Time::ourRealCurrentTime = 100.1;
  Frame({LEFT});
  EXPECT_EQ(myConsole->GetCursor(), locEnd);
  KI_Time::ourRealCurrentTime = 100.2;
  Frame({LEFT});
  EXPECT_EQ(myConsole->GetCursor(), locEnd - 1);
  // 0.3 seconds after the last step, so RIGHT moves in its first frame: changing the key doesn't
  // start the wait again.
  KI_Time::ourRealCurrentTime = 100.5;
  Frame({RIGHT});
  EXPECT_EQ(myConsole->GetCursor(), locEnd);
  Frame({HOME});
  EXPECT_EQ(myConsole->GetCursor(), 0);
  // Text goes in at the cursor, which HOME has put in front of the line. The result has nine
  // characters, the position END must reach.
  Frame({}, u"X");
  EXPECT_EQ(std::string(myConsole->GetInputLine()), "XEcho off");
  Frame({END});
  EXPECT_EQ(myConsole->GetCursor(), 9);
  Frame({ESC});
  EXPECT_TRUE(myConsole->GetInputLine().IsEmpty());

  // Paging scrolls by twelve lines.
  for (int i = 0; i < 100; ++i)
    myConsole->Printf("line %d", i);
  // Key 201 pages towards older lines and 209 back again, with an empty frame between them to
  // release the first.
  Frame({201});
  EXPECT_EQ(myConsole->GetScrollOffset(), -12);
  Frame({});
  Frame({209});
  EXPECT_EQ(myConsole->GetScrollOffset(), 0);

  // No typing in state 1.
  myConsole->SetState(KR_Console::STATE_STRIP);
  // The strip shows only output, so Update passes over typed text instead of keeping it for later.
  Frame({}, u"zz");
  EXPECT_TRUE(myConsole->GetInputLine().IsEmpty());
}

TEST_F(KR_ConsoleDisplayTest, TrackedNamesRefreshEveryFrame)
{
  int locCounter = 0;
  myConsole->AddIntVariable("counter", &locCounter, 3);
  myConsole->SetState(KR_Console::STATE_STRIP);
  myConsole->Printf("before");
  // A tracked name may be a variable or a command: the one shows its value, the other runs and
  // shows its output.
  myConsole->ExecLine("Track counter,Uptime", false);
  KI_Time::ourRealCurrentTime = 3661.0;
  Frame();
  // Each tracked line starts with "\r". The marker sets these lines apart from ordinary ones,
  // which must stay when the tracked ones are renewed.
  EXPECT_EQ(locLines(*myConsole), (Lines{"before", "\rcounter = 0", "\r0 days, 1 hours, 1 minutes"}));
  locCounter = 5;
  Frame();
  // Still three lines: the old tracked ones are taken out before the new ones are added, or the
  // buffer would grow with every frame.
  EXPECT_EQ(locLines(*myConsole), (Lines{"before", "\rcounter = 5", "\r0 days, 1 hours, 1 minutes"}));
  // Ordinary output never sits below tracked output.
  myConsole->Printf("after");
  // Printing removes the tracked lines at once, and they come back below the new text with the
  // next frame.
  EXPECT_EQ(locLines(*myConsole), (Lines{"before", "after"}));
  Frame();
  EXPECT_EQ(locLines(*myConsole).size(), 4u);
  myConsole->ExecLine("Untrack COUNTER Uptime", false);
  // Untrack only drops the names; it is this frame that takes their last lines out of the buffer.
  Frame();
  EXPECT_EQ(locLines(*myConsole), (Lines{"before", "after"}));
  // In state 3 the tracked names rest.
  myConsole->ExecLine("Track counter", false);
  myConsole->SetState(KR_Console::STATE_FULL);
  Frame();
  EXPECT_EQ(locLines(*myConsole), (Lines{"before", "after"}));
}

TEST_F(KR_ConsoleDisplayTest, CursorBlinksOnGameTime)
{
  myConsole->SetState(KR_Console::STATE_HALF);
  myConsole->SetCursorBlink(true, '|', '_', 0.5f);
  // Still within the first 0.5 seconds, so the visible character shows.
  KI_Time::ourCurrentTime = 0.2f;
  Frame();
  DrawnHeight();
  EXPECT_EQ(myFont->myDrawn.back().myText, "|");
  KI_Time::ourCurrentTime = 0.6f;
  Frame();
  DrawnHeight();
  EXPECT_EQ(myFont->myDrawn.back().myText, "_");
  // Only 0.3 seconds after the change seen at 0.6, so the cursor must not have switched back yet.
  KI_Time::ourCurrentTime = 0.9f;
  Frame();
  DrawnHeight();
  EXPECT_EQ(myFont->myDrawn.back().myText, "_");
}

// Uses TEST and not the fixture, so there is no renderer, input or font here, and the calls must
// return without touching any of them.
TEST(KR_ConsoleWithoutDevices, UpdateAndDrawDoNothing)
{
  KR_Console locConsole;
  locConsole.SetState(KR_Console::STATE_HALF);
  // Gives Update something to print. The empty buffer below shows that it returned before it got
  // to the tracked names.
  locConsole.Track("Uptime");
  locConsole.Update();
  locConsole.Draw();
  // With no lines there is nowhere to scroll to, so the offset stays at zero.
  locConsole.Scroll(-3);
  EXPECT_EQ(locConsole.GetText().Count(), 0);
  EXPECT_EQ(locConsole.GetScrollOffset(), 0);
  EXPECT_FALSE(locConsole.SetFont("font", "font")) << "no font loader";
}
