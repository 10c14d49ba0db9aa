// Controller bindings: the defaults, the bindings file and its rules for
// shared and reserved keys, over a scripted keyboard and mouse.
#include "syco_controlleroptions.h"

#include "os_systemmouse.h"
#include "sycotest.h"
#include "syco_inputfixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // Key codes and action indexes share this one unscoped enum and both convert to int, so the
  // compiler does not notice when one is passed where the other belongs.
  enum
  {
    KEY_1 = 2,
    KEY_Q = 16,
    KEY_W = 17,
    KEY_LCTRL = 29,
    KEY_A = 30,
    KEY_C = 46,
    KEY_M = 50,
    CONTROL_FORWARD = 0,
    CAMERA_TO_LZ = 6,
    SELECT_SQUAD_0 = 15,
    SHORTCUT_1 = 28,
    ATTACK = 44,
    MOVE = 45,
    CHAT = 63,
  };

  // The desktop as the tests see it.
  struct FakeDesktop
  {
    // The provider holds plain function pointers, which carry no object, so the desktop's state
    // has to be static. It outlives a test, which is why SetUp resets all three values.
    static inline bool ourSwapped = false;
    static inline int ourSpeed = 10;
    static inline std::vector<int> ourSetSpeeds;
    static bool GetSpeed(int* aSpeed)
    {
      *aSpeed = ourSpeed;
      return true;
    }
    // Logs the write before applying it, so a test can count the writes as well as read back the
    // speed that GetSpeed now reports.
    static bool SetSpeed(int aSpeed)
    {
      ourSetSpeeds.push_back(aSpeed);
      ourSpeed = aSpeed;
      return true;
    }
    static bool Swapped() { return ourSwapped; }
  };
  const OS_SystemMouseProvider locDesktop = {&FakeDesktop::GetSpeed, &FakeDesktop::SetSpeed, &FakeDesktop::Swapped};

  class SycoControllerOptionsTest : public ::testing::Test
  {
  protected:
    // The options are not built here: their constructor already makes the default mappings, so a
    // test can first change the fake desktop or start a log capture. The provider has to be in
    // place before that.
    void SetUp() override
    {
      myInput = SycoScriptedInput::Create();
      mySettings = std::make_unique<SycoStartUpSettings>(myDir.Path());
      FakeDesktop::ourSwapped = false;
      FakeDesktop::ourSpeed = 10;
      FakeDesktop::ourSetSpeeds.clear();
      OS_SetSystemMouseProvider(&locDesktop);
    }
    void TearDown() override
    {
      // The provider and the system cursor flag are global, so both are put back here or they
      // would carry over into the next test.
      OS_SetSystemMouseProvider(nullptr);
      SYCO_ControllerOptions::ourUseSystemCursorFlag = false;
      mySettings.reset();
      KI_Input::Destroy();
    }
    std::string File(const char* aName) { return myDir.File(aName); }
    // The file's lines that are not comments.
    std::vector<std::string> Lines(const std::string& aPath)
    {
      // Splits at CRLF and also returns the lines that start with //, which BindingsFile looks
      // for. A last line without CRLF runs to the end of the text, and locEnd + 2 then passes the
      // size and ends the loop. "a\r\n\r\n" gives "a" and an empty line.
      std::vector<std::string> locLines;
      const std::string locText = sycotest::ReadFile(aPath);
      size_t locStart = 0;
      while (locStart < locText.size())
      {
        size_t locEnd = locText.find("\r\n", locStart);
        if (locEnd == std::string::npos)
          locEnd = locText.size();
        locLines.push_back(locText.substr(locStart, locEnd - locStart));
        locStart = locEnd + 2;
      }
      return locLines;
    }
    // Compares whole lines, so an extra blank or a longer binding does not count as a match.
    static bool Has(const std::vector<std::string>& someLines, const std::string& aLine)
    {
      for (const std::string& locLine : someLines)
      {
        if (locLine == aLine)
          return true;
      }
      return false;
    }
    // The inputs of the action's first mapping as (device, code, kind) triples.
    static std::vector<int> Inputs(SYCO_ControllerOptions& anOptions, int anAction)
    {
      // A single key gives three numbers and a pair six. The result is empty both for an action
      // without a mapping and for a mapping with no inputs, so a test that must tell these apart
      // asks FindMapping itself.
      std::vector<int> locOut;
      const SYCO_ActionMapping* locMapping = anOptions.FindMapping(anAction);
      for (uint32_t i = 0; locMapping && i < locMapping->myNumInputs; ++i)
      {
        locOut.push_back(locMapping->myInputs[i].myDeviceIndex);
        locOut.push_back(locMapping->myInputs[i].myInputIndex);
        locOut.push_back(locMapping->myInputs[i].myButtonAxis);
      }
      return locOut;
    }

    ZavTempDir myDir;
    SycoScriptedInput* myInput = nullptr;
    std::unique_ptr<SycoStartUpSettings> mySettings;
  };

  // Short names keep the expected triples readable: {K, KEY_W, B} is the W key of the keyboard as
  // a button, {M, 0, NA} the negative side of the mouse's axis 0.
  const int K = SycoScriptedInput::KEYBOARD, M = SycoScriptedInput::MOUSE;
  const int B = SYCO_ActionMappingInput::BUTTON, PA = SYCO_ActionMappingInput::POSITIVE_AXIS,
            NA = SYCO_ActionMappingInput::NEGATIVE_AXIS;
}

TEST_F(SycoControllerOptionsTest, Defaults)
{
  // The capture has to start before the options are built, because the error checked below is
  // logged while the constructor sets the defaults.
  sycotest::LogCapture locLog;
  SYCO_ControllerOptions o;
  EXPECT_TRUE(o.myDefaultsSetFlag);
  EXPECT_EQ(Inputs(o, CONTROL_FORWARD), (std::vector<int>{K, KEY_W, B}));
  EXPECT_EQ(Inputs(o, MOVE), (std::vector<int>{K, KEY_LCTRL, B, K, KEY_M, B}));
  // The two-key mapping stands in front.
  EXPECT_EQ(o.myMappings[0].myAction, MOVE);
  EXPECT_TRUE(o.myMappings[0].myFromDataDefaultFlag);
  EXPECT_TRUE(o.FindNameMapping(CAMERA_TO_LZ)->myDisplayName == u"Camera to LZ");
  EXPECT_TRUE(o.FindNameMapping(ATTACK)->myDisplayName.IsEmpty());
  EXPECT_TRUE((locLog.CountErrors("Found no name mapping for 'NO_SUCH_ACTION'") > 0));
  // The mouse.
  EXPECT_EQ(Inputs(o, 8), (std::vector<int>{M, 2, B}));
  EXPECT_EQ(Inputs(o, 11), (std::vector<int>{M, 0, NA}));
  EXPECT_EQ(Inputs(o, 12), (std::vector<int>{M, 0, PA}));
  EXPECT_EQ(Inputs(o, 9), (std::vector<int>{M, 1, NA}));
  EXPECT_EQ(Inputs(o, 10), (std::vector<int>{M, 1, PA}));
  EXPECT_EQ(Inputs(o, 13), (std::vector<int>{M, 0, B}));
  EXPECT_EQ(Inputs(o, 14), (std::vector<int>{M, 1, B}));
  EXPECT_EQ(Inputs(o, 4), (std::vector<int>{M, 2, NA}));
  EXPECT_EQ(Inputs(o, 5), (std::vector<int>{M, 2, PA}));
  EXPECT_FALSE(o.IsCursorButtonSwapped());
  // Step 4 is the fifth entry of the factor table in SwappedButtonsAndDesktopSpeed, which is 1.5.
  EXPECT_EQ(o.myMouseSensitivity, 4);
  EXPECT_FLOAT_EQ(o.myMouseSensitivityFactor, 1.5f);
  EXPECT_FLOAT_EQ(o.myMouselookSensitivity, 10.0f);
  EXPECT_EQ(o.GetButtonCode(CAMERA_TO_LZ), KEY_C);
  // An action with no default mapping reports code 0.
  EXPECT_EQ(o.GetButtonCode(CHAT), 0);
  EXPECT_EQ(SYCO_ControllerOptions::GetShortcutAction(0), SHORTCUT_1);
  // Shortcut actions are consecutive from 28, so index 9 is 28 + 9 = 37. Index 10 is past the last
  // one and gives NUM_ACTIONS, which is no action's index.
  EXPECT_EQ(SYCO_ControllerOptions::GetShortcutAction(9), 37);
  EXPECT_EQ(SYCO_ControllerOptions::GetShortcutAction(10), SYCO_ControllerOptions::NUM_ACTIONS);
  // Only the filtered actions take their keys.
  o.myMappings.RemoveAll();
  // The list was emptied first, so a count of one shows that the filter let nothing else through.
  const int locOnly[1] = {CAMERA_TO_LZ};
  o.SetDefaultActionMappings(locOnly, 1, false, false);
  ASSERT_EQ(o.myMappings.Count(), 1);
  EXPECT_EQ(o.myMappings[0].myAction, CAMERA_TO_LZ);
  // A mapping on a key the keyboard does not have is disabled.
  o.AddMapping(CHAT, K, 400, B);
  o.SetDefaultActionMappings(locOnly, 1, false, false);
  // Checked by position: the added chat mapping stands at 1, behind the camera mapping that the
  // filtered defaults left at 0.
  EXPECT_FALSE(o.myMappings[1].myEnabledFlag);
  EXPECT_TRUE(o.myMappings[0].myEnabledFlag);
}

TEST_F(SycoControllerOptionsTest, SwappedButtonsAndDesktopSpeed)
{
  // Set before the options exist, because the constructor reads it while it binds the mouse
  // buttons. Actions 13 and 14 then trade buttons 0 and 1 compared with the Defaults test.
  FakeDesktop::ourSwapped = true;
  SYCO_ControllerOptions o;
  EXPECT_EQ(Inputs(o, 13), (std::vector<int>{M, 1, B}));
  EXPECT_EQ(Inputs(o, 14), (std::vector<int>{M, 0, B}));
  EXPECT_TRUE(o.IsCursorButtonSwapped());
  // The desktop's speed is left alone unless the cursor is the desktop's.
  EXPECT_TRUE(FakeDesktop::ourSetSpeeds.empty());
  SYCO_ControllerOptions::ourUseSystemCursorFlag = true;
  // The starting speed differs from the first table entry, and each entry from the one before, so
  // each of the ten steps causes exactly one write.
  FakeDesktop::ourSpeed = 5;
  const int locSpeeds[10] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 20};
  const float locFactors[10] = {0.8f, 0.9f, 1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.4f, 2.8f, 3.2f};
  for (int i = 0; i < 10; ++i)
  {
    o.SetMouseSensitivity(i);
    EXPECT_EQ(FakeDesktop::ourSpeed, locSpeeds[i]) << i;
    EXPECT_EQ(o.myMouseSensitivityFactor, locFactors[i]) << i;
  }
  EXPECT_EQ(FakeDesktop::ourSetSpeeds, std::vector<int>(locSpeeds, locSpeeds + 10));
  // The speed the desktop already has is not written again.
  o.SetMouseSensitivity(9);
  // Step 9 asks for 20, which the loop's last pass has already set, so the count stays at ten.
  EXPECT_EQ(FakeDesktop::ourSetSpeeds.size(), 10u);
}

TEST_F(SycoControllerOptionsTest, SetMappingOrder)
{
  SYCO_ControllerOptions o;
  // Chat has no default mapping, so this adds one. Having two keys, it goes to the front, ahead of
  // the default pair for move.
  o.SetMapping(CHAT, K, KEY_LCTRL, B, K, KEY_Q, B, false);
  EXPECT_EQ(o.myMappings[0].myAction, CHAT);
  // A later single key replaces the pair and goes to the end.
  o.SetMapping(CHAT, K, KEY_Q, B, SYCO_ControllerOptions::NO_SECOND_INPUT, 0, 0, false);
  EXPECT_EQ(o.myMappings[o.myMappings.Count() - 1].myAction, CHAT);
  EXPECT_EQ(Inputs(o, CHAT), (std::vector<int>{K, KEY_Q, B}));
  // The same count overwrites in place.
  const int locIndex = o.myMappings.Count() - 1;
  // One input replaces one input, so the mapping keeps its place and the list its length.
  o.SetMapping(CHAT, K, KEY_A, B, SYCO_ControllerOptions::NO_SECOND_INPUT, 0, 0, false);
  EXPECT_EQ(o.myMappings.Count() - 1, locIndex);
  EXPECT_EQ(Inputs(o, CHAT), (std::vector<int>{K, KEY_A, B}));
  // AddMapping leaves the existing mapping alone, so chat now has a key and a mouse button.
  // RemoveMapping takes away just the first of them, and the mouse button becomes what FindMapping
  // returns.
  o.AddMapping(CHAT, M, 3, B);
  o.RemoveMapping(CHAT);
  EXPECT_EQ(Inputs(o, CHAT), (std::vector<int>{M, 3, B}));
  o.RemoveMouseMappings();
  EXPECT_EQ(o.FindMapping(CHAT), nullptr);
  // Action 13 is on a mouse button by default and goes too, while control_forward is on the
  // keyboard and stays.
  EXPECT_EQ(o.FindMapping(13), nullptr);
  EXPECT_NE(o.FindMapping(CONTROL_FORWARD), nullptr);
}

TEST_F(SycoControllerOptionsTest, BindingsFile)
{
  sycotest::LogCapture locLog;
  const std::string locIn = File("in.txt");
  // Mixes valid bindings with a repeated one, an unknown key, an unknown action and a bare "bind".
  // Load still succeeds, so one bad line does not stop the lines after it from being read.
  ASSERT_TRUE(SycoWriteTextFile(locIn, "// a comment line\r\n"
                                       "bind camera_to_lz q\r\n"
                                       "bind attack w\r\n"
                                       "bind shortcut_1 1\r\n"
                                       "bind chat +z\r\n"
                                       "bind chat nosuchkey extra\r\n"
                                       "bind no_such_action q\r\n"
                                       "bind control_up +wheel\r\n"
                                       "bind chat_team lctrl+q\r\n"
                                       "bind select_cat_1 RBUTTON\r\n"
                                       "bind select_cat_1 rbutton\r\n"
                                       "mouse_sensitivity 42\r\n"
                                       "mouselook_sensitivity 2.5\r\n"
                                       "invert_mouselook 1\r\n"
                                       "bind\r\n"));
  SYCO_ControllerOptions o;
  ASSERT_TRUE(o.Load(locIn.c_str()));
  EXPECT_EQ(Inputs(o, CAMERA_TO_LZ), (std::vector<int>{K, KEY_Q, B}));
  // W moved to attack: control_forward is unbound.
  EXPECT_EQ(Inputs(o, ATTACK), (std::vector<int>{K, KEY_W, B}));
  ASSERT_TRUE(o.FindMapping(CONTROL_FORWARD));
  // The mapping itself stays in the list with no inputs, and Save writes it as "key_0" below.
  EXPECT_EQ(o.FindMapping(CONTROL_FORWARD)->myNumInputs, 0u);
  // The 1 key is reserved: both actions keep it.
  EXPECT_EQ(Inputs(o, SHORTCUT_1), (std::vector<int>{K, KEY_1, B}));
  EXPECT_EQ(Inputs(o, SELECT_SQUAD_0), (std::vector<int>{K, KEY_1, B}));
  // Action 4 is on the wheel's negative side by default, so the positive side shows that the
  // file's line replaced it.
  EXPECT_EQ(Inputs(o, 4), (std::vector<int>{M, 2, PA}));
  // Q alone already belongs to camera_to_lz. A pair that contains Q does not take it away, and
  // both bindings are saved.
  EXPECT_EQ(Inputs(o, 64), (std::vector<int>{K, KEY_LCTRL, B, K, KEY_Q, B}));
  // The same binding twice keeps one mapping.
  int locCat = 0;
  // Inputs shows just the first mapping, so a duplicate has to be counted by hand. The two lines
  // differ in case, RBUTTON and rbutton, and still count as the same binding.
  for (int i = 0; i < o.myMappings.Count(); ++i)
    locCat += o.myMappings[i].myAction == 39 ? 1 : 0;
  EXPECT_EQ(locCat, 1);
  EXPECT_EQ(Inputs(o, 39), (std::vector<int>{M, 1, B}));
  // A step beyond the ten factors is held to the last.
  EXPECT_EQ(o.myMouseSensitivity, 9);
  EXPECT_FLOAT_EQ(o.myMouseSensitivityFactor, 3.2f);
  EXPECT_FLOAT_EQ(o.myMouselookSensitivity, 2.5f);
  EXPECT_TRUE(o.myInvertMouselookFlag);
  EXPECT_FALSE(o.myInvertMousezoomFlag);
  EXPECT_EQ(o.FindMapping(CHAT), nullptr);
  // The two are the chat lines, whose keys are not recognised. They are kept as text and saved
  // again, although chat has no mapping. The line with the unknown action is logged and not kept.
  ASSERT_EQ(o.myUnknownBindingLines.Count(), 2);
  EXPECT_TRUE((locLog.CountErrors("Could not find name mapping for action 'NO_SUCH_ACTION', skipping") > 0));
  EXPECT_TRUE((locLog.CountErrors("unable to find device for 'bind chat +z'") > 0));

  const std::string locOut = File("out.txt");
  ASSERT_TRUE(o.Save(locOut.c_str()));
  const std::vector<std::string> locLines = Lines(locOut);
  for (const char* locLine :
       {"bind camera_to_lz q", "bind attack w", "bind control_forward key_0", "bind shortcut_1 1",
        "bind select_squad_0 1", "bind chat +z", "bind chat nosuchkey extra", "bind control_up +wheel",
        "bind chat_team lctrl+q", "bind move lctrl+m", "bind select_cat_1 rbutton", "bind cursor_left -x",
        "mouse_sensitivity 9", "mouselook_sensitivity 2.5", "invert_mouselook 1", "invert_mousezoom 0",
        "// --------- Available Actions ----------", "// camera_to_lz - Camera to LZ", "// available bindings",
        "// keyboard (use <key>+<key> for binding combo keys):", "// q - Q", "// mouse:", "// --- axis ---",
        "// wheel - WHEEL", "// --- buttons ---", "// rbutton - RBUTTON"})
    EXPECT_TRUE(Has(locLines, locLine)) << locLine;
  // Attack has no display name and a plain key: reported, not listed.
  EXPECT_FALSE(Has(locLines, "// attack - "));
  // The number in the message is the action's index, here ATTACK.
  EXPECT_TRUE((locLog.CountErrors("DESIGNTEAM: Missing default key mapping in ui/default_settings.velm: 44.") > 0));
  // The binding lines come first and the file ends with an empty line.
  EXPECT_EQ(locLines.front().rfind("bind ", 0), 0u);
  EXPECT_EQ(sycotest::ReadFile(locOut).substr(sycotest::ReadFile(locOut).size() - 4), "\r\n\r\n");

  // Save, load, save is byte for byte the same.
  ASSERT_TRUE(o.Load(locOut.c_str()));
  const std::string locAgain = File("again.txt");
  ASSERT_TRUE(o.Save(locAgain.c_str()));
  EXPECT_EQ(sycotest::ReadFile(locAgain), sycotest::ReadFile(locOut));
  // And a fresh set of defaults reading the file saves the same bindings.
  SYCO_ControllerOptions locFresh;
  ASSERT_TRUE(locFresh.Load(locOut.c_str()));
  const std::string locFreshPath = File("fresh.txt");
  ASSERT_TRUE(locFresh.Save(locFreshPath.c_str()));
  const std::vector<std::string> locFreshLines = Lines(locFreshPath);
  // Only the binding lines are compared, and without regard to order, since the fresh options may
  // hold their mappings in a different sequence.
  for (const std::string& locLine : locLines)
  {
    if (locLine.rfind("bind ", 0) == 0)
    {
      EXPECT_TRUE(Has(locFreshLines, locLine)) << locLine;
    }
  }
}

TEST_F(SycoControllerOptionsTest, FileFailures)
{
  SYCO_ControllerOptions o;
  EXPECT_FALSE(o.Load(File("missing.txt").c_str()));
  // A folder where the file should be: the save fails and the folder stays.
  ASSERT_TRUE(SycoWriteTextFile(File("taken/inside.txt"), "x"));
  EXPECT_FALSE(o.Save(File("taken").c_str()));
  EXPECT_EQ(sycotest::ReadFile(File("taken/inside.txt")), "x");
}

TEST_F(SycoControllerOptionsTest, SensitivityStepsOutsideTheTableAreHeldToItsEnds)
{
  // The step indexes ten factors: a file's step on either side of them
  // takes the nearest end instead of reading past the table.
  struct Case
  {
    const char* myText;
    int myStep;
    float myFactor;
  };
  // Covers both sides of the upper end, 9 and 10, and values close to the limits of int. 42 in
  // BindingsFile is held to step 9 in the same way.
  const Case locCases[] = {
    {"-3", 0, 0.8f}, {"-2147483647", 0, 0.8f}, {"0", 0, 0.8f}, {"5", 5, 1.8f}, {"9", 9, 3.2f}, {"10", 9, 3.2f},
    {"2147483647", 9, 3.2f},
  };
  for (const Case& c : locCases)
  {
    const std::string locPath = File("sensitivity.txt");
    ASSERT_TRUE(SycoWriteTextFile(locPath, std::string("mouse_sensitivity ") + c.myText + "\r\n"));
    // New options for each case, so a step left by the case before cannot make this one pass.
    SYCO_ControllerOptions o;
    ASSERT_TRUE(o.Load(locPath.c_str())) << c.myText;
    EXPECT_EQ(o.myMouseSensitivity, c.myStep) << c.myText;
    EXPECT_FLOAT_EQ(o.myMouseSensitivityFactor, c.myFactor) << c.myText;
  }
}

TEST_F(SycoControllerOptionsTest, TheFileKeepsPointDecimalsUnderACommaLocale)
{
  ZavTempDir locLocales;
  if (!ZavUseGermanLocale(locLocales))
  {
    unsetenv("LOCPATH");
    GTEST_SKIP() << "no German locale on this system";
  }
  char locSystem[16];
  // Probes the locale through the C library: 2.5 prints as "2,5" only if the decimal comma is
  // really in effect. Without this the test could pass under a point locale and prove nothing.
  snprintf(locSystem, sizeof(locSystem), "%.1f", 2.5);
  const bool locCommaFlag = strcmp(locSystem, "2,5") == 0;
  const std::string locIn = File("comma_in.txt");
  ASSERT_TRUE(SycoWriteTextFile(locIn, "mouselook_sensitivity 2.5\r\n"));
  SYCO_ControllerOptions o;
  ASSERT_TRUE(o.Load(locIn.c_str()));
  // Load and Save both run under the comma locale, and their results are kept in locals to be
  // checked later.
  const float locRead = o.myMouselookSensitivity;
  const std::string locOut = File("comma_out.txt");
  const bool locSaved = o.Save(locOut.c_str());
  // The locale belongs to the whole process. It is put back before the remaining checks because a
  // failing ASSERT leaves the test at once and would skip this.
  setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  ASSERT_TRUE(locCommaFlag) << "the German locale is not in effect";
  EXPECT_FLOAT_EQ(locRead, 2.5f);
  ASSERT_TRUE(locSaved);
  EXPECT_TRUE(Has(Lines(locOut), "mouselook_sensitivity 2.5"));
}

TEST_F(SycoControllerOptionsTest, BindingDisplayTexts)
{
  // The type file declares the three texts, and the data file below includes it and gives them
  // their values. It must therefore be written before SycoMakeZek runs.
  ASSERT_TRUE(SycoWriteTextFile(File("text.velmtype"), "CLASS OptionTexts\n{\nLOCTEXT MouseWheelDown\n"
                                                       "LOCTEXT MouseWheelUp\nLOCTEXT MouseButton\n}\n"));
  const std::string locPath =
    SycoMakeZek(myDir.Path(), "gametext",
                "INCLUDE " + File("text.velmtype") +
                  "\nOptionTexts myOptions\n{\nMouseWheelDown \"Wheel down\"\nMouseWheelUp \"Wheel up\"\n"
                  "MouseButton \"Mouse button\"\n}\n");
  ASSERT_FALSE(locPath.empty());
  // The pointer owns the loaded texts, and the calls below only borrow them through get().
  std::unique_ptr<Zek> locText(Zek::Create(locPath.c_str(), false));
  ASSERT_TRUE(locText);
  SYCO_ControllerOptions o;
  struct Case
  {
    int myAction;
    const char16_t* myText;
  };
  // A key shows its name; an axis's negative side reads as the wheel down
  // and its positive side as the wheel up (whatever the axis); a button its
  // number; an unbound action nothing.
  const Case locCases[] = {
    {CONTROL_FORWARD, u"W"}, {4, u"Wheel down"}, {5, u"Wheel up"}, {13, u"Mouse button 0"}, {11, u"Wheel down"},
    {CHAT, u""},
  };
  for (const Case& c : locCases)
  {
    // Starts with old text so that the unbound chat case shows the output being cleared, not
    // merely left untouched.
    KC_Str<KC_LocChar, 0> locOut(u"old");
    o.GetBindingDisplayText(locOut, c.myAction, locText.get());
    EXPECT_TRUE(locOut == c.myText) << c.myAction;
  }
}
