// The screenshot editor: state files against an independent Python writer,
// damaged state files, activation with the pause, and keyboard editing.
#include "za3d_screenshoteditor.h"

#include "ki_input.h"
#include "ki_inputdevice.h"
#include "ki_time.h"
#include "sy3d_worldvariables.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Four groups of checks drive ZA3D_ScreenshotEditor from outside, each with its own editor object
// or with the static parser. The file checks go through two lists: SaveState writes the staged
// myUnits, while LoadState fills myLoadedUnits, so a round trip has to copy one into the other.
// The activation and keyboard checks replace the game world with FakeHost, which serves units from
// a plain vector and records the calls it gets for later comparison. Activation runs through
// Update and needs the edit variable and the paused clock together; keyboard editing calls
// EditFrame directly with its own time step and needs neither.
typedef ZA3D_ScreenshotEditor::UnitState U;

// The units screenshot_state.py writes.
std::vector<U> locPythonUnits()
{
  // Fields not set here keep the defaults of UnitState, so the comparison also covers those
  // defaults. These values must change together with those in the script.
  U a;
  a.myTypeId = 1207;
  a.myEditedFlag = true;
  a.myHeading = 1.5f;
  a.myPitch = -0.25f;
  a.myRootBone = 3;
  a.myGroundOffset = 0.125f;
  a.myX = 812.5f;
  a.myY = 40.75f;
  a.myZ = -16.0f;
  strcpy(a.myStateName, "STND");
  a.myStateIndex = 2;
  a.myTurretBone = 7;
  a.myTurretHeading = 0.5f;
  a.myTurretPitch = -0.125f;
  a.myBarrelBone = 7;
  a.myBarrelHeading = 0.75f;
  a.myBarrelPitch = 0.0625f;
  a.myBarrelRoll = -1.0f;
  a.myWorldIndex = 41;
  U b;
  // The second unit takes the other side of the first one's choices: negative type, heading and
  // offset, no bones (-1), a tilted ground normal, and selected instead of edited.
  b.myTypeId = -3;
  b.myGroundNormal[0] = 0.25f;
  b.myGroundNormal[1] = 0.875f;
  b.myGroundNormal[2] = -0.5f;
  b.mySelectedFlag = true;
  b.myHeading = -3.0f;
  b.myRootBone = -1;
  b.myGroundOffset = -2.5f;
  b.myZ = 1000.0f;
  strcpy(b.myStateName, "MOV1");
  b.myTurretBone = -1;
  b.myBarrelBone = -1;
  return {a, b};
}

// a is the expected record and b the one read from a file. The case text is added to the messages
// because the same checks run for several units.
void locExpectSame(const U& a, const U& b, const std::string& aCase)
{
  EXPECT_EQ(a.myTypeId, b.myTypeId) << aCase;
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(a.myGroundNormal[i], b.myGroundNormal[i]) << aCase;
  EXPECT_EQ(a.myEditedFlag, b.myEditedFlag) << aCase;
  EXPECT_EQ(a.mySelectedFlag, b.mySelectedFlag) << aCase;
  // The two arrays must list the same members in the same order, since a failure reports just the
  // index: "float 3" is myX.
  const float locA[] = {a.myHeading, a.myPitch, a.myGroundOffset, a.myX, a.myY, a.myZ, a.myTurretHeading,
                        a.myTurretPitch, a.myTurretRoll, a.myBarrelHeading, a.myBarrelPitch, a.myBarrelRoll};
  const float locB[] = {b.myHeading, b.myPitch, b.myGroundOffset, b.myX, b.myY, b.myZ, b.myTurretHeading,
                        b.myTurretPitch, b.myTurretRoll, b.myBarrelHeading, b.myBarrelPitch, b.myBarrelRoll};
  for (size_t i = 0; i < sizeof(locA) / sizeof(locA[0]); ++i)
    EXPECT_FLOAT_EQ(locA[i], locB[i]) << aCase << " float " << i;
  const int locIntsA[] = {a.myRootBone, a.myStateIndex, a.myTurretBone, a.myBarrelBone, a.myWorldIndex};
  const int locIntsB[] = {b.myRootBone, b.myStateIndex, b.myTurretBone, b.myBarrelBone, b.myWorldIndex};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(locIntsA[i], locIntsB[i]) << aCase << " int " << i;
  EXPECT_STREQ(a.myStateName, b.myStateName) << aCase;
  // A record fresh from a file must not point at a unit or its visual; linking to the world is a
  // later step of the editor.
  EXPECT_EQ(b.myUnit, nullptr);
  EXPECT_EQ(b.myVisualRep, nullptr);
}

std::string locRead(const std::string& aPath)
{
  // Binary mode keeps the line ends as they are on disk, which the byte for byte comparison
  // depends on. A file that cannot be opened reads as an empty string.
  std::ifstream f(aPath, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Turns the edit mode on for a test.
struct EditMode
{
  EditMode() { SY3D_WorldVariables::ourScreenshotEditModeWhenPaused = true; }
  // Runs on an early return from a failed ASSERT too, so neither the variable nor a paused clock
  // leaks into the next test.
  ~EditMode()
  {
    SY3D_WorldVariables::ourScreenshotEditModeWhenPaused = false;
    KI_Time::SetPaused(false);
  }
};

// The text of one good unit (27 lines) with line aLine (1-27) replaced.
std::string locUnitText(int aLine = 0, const std::string& aText = "")
{
  // The position in this list is the line number in the file: 2 is the type, 6 and 7 the flags, 10
  // the root bone, 12 to 14 the position, 16 the state name, 17 the state index, 26 the world
  // index. The damage table below relies on these numbers.
  std::vector<std::string> l = {"<UNIT>", "5",    "0.000000", "1.000000", "0.000000", "0",     "0",
                                "0.5",    "0",    "-1",       "0",        "10",       "20",    "30",
                                "1145982035", "STND", "0",    "-1",       "0",        "0",     "0",
                                "-1",     "0",    "0",        "0",        "0",        "</UNIT>"};
  if (aLine > 0)
    l[aLine - 1] = aText;
  std::string t;
  for (const std::string& s : l)
    t += s + "\n";
  return t;
}
} // namespace

TEST(ScreenshotEditor, StateFilesMatchAnIndependentWriterBothWays)
{
  EditMode locMode;
  const std::string locPath = ZA3D_ScreenshotEditor::GetStateFilePath(7).GetString();
  // The slot number is padded to two digits, and -1 selects the quick-save name instead of a
  // number.
  ASSERT_NE(locPath.find("savedstates/ss_state07.txt"), std::string::npos) << locPath;
  const std::string locQuick = ZA3D_ScreenshotEditor::GetStateFilePath(-1).GetString();
  ASSERT_NE(locQuick.find("savedstates/ss_state_quicksave.txt"), std::string::npos) << locQuick;

  ZA3D_ScreenshotEditor e;
  // The writer makes the folder; the Python file goes beside it.
  ASSERT_TRUE(e.SaveState(7));
  EXPECT_EQ(locRead(locPath), "") << "no staged unit: an empty file";
  const char* locSource = getenv("ZAV_TEST_SOURCE_DIR");
  // Starts as a failure, so a command that never reports a status cannot pass for a success.
  int locStatus = -1;
  // The script overwrites the empty file just saved. Without the environment variable the path is
  // relative, so the working directory must then be the one that holds "tests".
  ZavRunCommand("/usr/bin/python3 '" + std::string(locSource ? locSource : "tests") +
                  "/zav/sy_3d/screenshot_state.py' '" + locPath + "'",
                &locStatus);
  ASSERT_EQ(locStatus, 0);
  const std::string locPython = locRead(locPath);
  ASSERT_TRUE(e.LoadState(7));
  const std::vector<U> locExpected = locPythonUnits();
  // An ASSERT, because the loop below indexes both units.
  ASSERT_EQ(e.myLoadedUnits.Count(), 2);
  for (int i = 0; i < 2; ++i)
    locExpectSame(locExpected[i], e.myLoadedUnits[i], "loaded unit " + std::to_string(i));

  // Saved again, the text is the Python writer's byte for byte; the quick-save
  // slot reads back what it wrote.
  for (int i = 0; i < 2; ++i)
    e.myUnits.Add(e.myLoadedUnits[i]);
  // Both quick-save constants reach the same file; they differ in what LoadState does with them,
  // as the load of the saving slot further down shows.
  ASSERT_TRUE(e.SaveState(ZA3D_ScreenshotEditor::SLOT_QUICKSAVE_SAVE));
  EXPECT_EQ(locRead(locQuick), locPython);
  ASSERT_TRUE(e.LoadState(ZA3D_ScreenshotEditor::SLOT_QUICKSAVE_LOAD));
  ASSERT_EQ(e.myLoadedUnits.Count(), 2);
  locExpectSame(locExpected[1], e.myLoadedUnits[1], "quick-saved unit");

  // Loading slot -1 only empties the list; a missing slot fails.
  ASSERT_TRUE(e.LoadState(ZA3D_ScreenshotEditor::SLOT_QUICKSAVE_SAVE));
  // The two units from the load before are gone, so a load replaces the list and does not add to
  // it.
  EXPECT_EQ(e.myLoadedUnits.Count(), 0);
  EXPECT_FALSE(e.LoadState(42));
  // The buffer works both ways: the slot number goes in as text and the result message comes back
  // in its place. It must therefore be writable and have room for the message, not just for the
  // number.
  char locCommand[64] = "42";
  // The command returns true even though the load failed; the failure shows in the text alone.
  EXPECT_TRUE(ZA3D_ScreenshotEditor::LoadStateCommand(locCommand, &e));
  EXPECT_STREQ(locCommand, "load failed");
  strcpy(locCommand, "7");
  ZA3D_ScreenshotEditor::LoadStateCommand(locCommand, &e);
  EXPECT_STREQ(locCommand, "state loaded");
  strcpy(locCommand, "8");
  ZA3D_ScreenshotEditor::SaveStateCommand(locCommand, &e);
  EXPECT_STREQ(locCommand, "state saved");

  // Without the edit mode neither works.
  SY3D_WorldVariables::ourScreenshotEditModeWhenPaused = false;
  // Slot 7 was saved and loaded with success above, so the variable is the one thing that can make
  // these two calls fail.
  EXPECT_FALSE(e.SaveState(7));
  EXPECT_FALSE(e.LoadState(7));
}

TEST(ScreenshotEditor, DamagedStateFilesLoseOnlyTheDamagedUnits)
{
  // myResult and myLoaded are separate because a damaged unit makes the parser return false while
  // the good units around it are still delivered.
  struct Row
  {
    const char* myCase;
    std::string myText;
    bool myResult;
    int myLoaded;
    const char* myMessage; // a part of the one message expected, or ""
  };
  const std::string g = locUnitText();
  const Row locRows[] = {
    {"empty", "", true, 0, ""},
    {"two good units", g + g, true, 2, ""},
    {"windows line ends", "<UNIT>\r\n5\r\n" + g.substr(9), true, 1, ""},
    {"a stray line is skipped with its message", "junk\n" + g, true, 1, "Trying to load invalid screenshot"},
    {"last unit without its end line", g + g.substr(0, g.size() - 8), true, 2, ""},
    {"cut short", g + g.substr(0, 40), false, 1, "the file ends inside it"},
    {"a word for the type", locUnitText(2, "tank") + g, false, 1, "myTypeId at line 2"},
    {"a float in an integer", locUnitText(10, "1.5") + g, false, 1, "myRootBone"},
    {"a bone index below -1", g + locUnitText(18, "-7"), false, 1, "myTurretBone"},
    {"a negative state index", locUnitText(17, "-1") + g, false, 1, "myStateIndex"},
    {"a negative world index", locUnitText(26, "-2"), false, 0, "myWorldIndex"},
    {"a flag of 2", locUnitText(6, "2") + g, false, 1, "myEditedFlag"},
    {"not a number", locUnitText(12, "nan") + g, false, 1, "myX"},
    {"infinite", locUnitText(13, "1e39") + g, false, 1, "myY"},
    {"a decimal comma", locUnitText(14, "30,5") + g, false, 1, "myZ"},
    {"an integer beyond 32 bits", locUnitText(2, "4294967296") + g, false, 1, "myTypeId"},
    {"a state name of eight letters", locUnitText(16, "STANDING") + g, false, 1, "myStateName"},
    {"a line of a thousand digits", locUnitText(8, std::string(1000, '1')) + g, false, 1, "myHeading"},
    {"a lost line shifts the end line", locUnitText(27, "<UNIT>") + g.substr(7), false, 1, "its end line"},
  };
  for (const Row& r : locRows)
  {
    // Created anew for each row and before the parse, so the errors counted belong to this row.
    ZavDebugCapture locCapture;
    KC_GrowingArray<U> locUnits(2, 64);
    EXPECT_EQ(ZA3D_ScreenshotEditor::ParseStateFile(r.myText.data(), r.myText.size(), locUnits), r.myResult)
      << r.myCase;
    EXPECT_EQ(locUnits.Count(), r.myLoaded) << r.myCase;
    const std::vector<std::string> locErrors = locCapture.Errors();
    if (*r.myMessage)
    {
      // Exactly one message per damaged unit: the rest of its lines must not each raise another.
      // The ASSERT also guards the index below.
      ASSERT_EQ(locErrors.size(), 1u) << r.myCase;
      EXPECT_NE(locErrors[0].find(r.myMessage), std::string::npos) << r.myCase << ": " << locErrors[0];
    }
    else
      EXPECT_TRUE(locErrors.empty()) << r.myCase << ": " << (locErrors.empty() ? "" : locErrors[0]);
    // The count alone could hide the wrong unit being kept, so the survivors are checked for the
    // good unit's x and state name.
    for (int i = 0; i < locUnits.Count(); ++i)
    {
      EXPECT_FLOAT_EQ(locUnits[i].myX, 10.0f) << r.myCase;
      EXPECT_STREQ(locUnits[i].myStateName, "STND") << r.myCase;
    }
  }
}

TEST(ScreenshotEditor, OversizedStateFilesAreRefused)
{
  ZavDebugCapture locCapture;
  KC_GrowingArray<U> locUnits(2, 64);
  std::string locMany;
  for (int i = 0; i < ZA3D_ScreenshotEditor::MAX_STATE_UNITS + 3; ++i)
    locMany += locUnitText();
  // Makes sure the unit limit is what stops this text, not the size limit: 515 units of 106 bytes
  // are 54590 bytes, well below 1048576.
  ASSERT_LT(locMany.size(), (size_t)ZA3D_ScreenshotEditor::MAX_STATE_FILE_BYTES);
  EXPECT_FALSE(ZA3D_ScreenshotEditor::ParseStateFile(locMany.data(), locMany.size(), locUnits));
  // The units up to the limit stay in the array although the call returns false.
  EXPECT_EQ(locUnits.Count(), ZA3D_ScreenshotEditor::MAX_STATE_UNITS);
  EXPECT_EQ(locCapture.CountErrors("more than 512 units"), 1);
  const std::string locHuge(ZA3D_ScreenshotEditor::MAX_STATE_FILE_BYTES + 1, '\n');
  EXPECT_FALSE(ZA3D_ScreenshotEditor::ParseStateFile(locHuge.data(), locHuge.size(), locUnits));
  // The array still held the units of the call before, so the parser empties its output even when
  // it refuses a file for its size.
  EXPECT_EQ(locUnits.Count(), 0);
  EXPECT_EQ(locCapture.CountErrors("at most 1048576 expected"), 1);
}

namespace
{
// A world of staged units kept in plain records.
class FakeHost : public ZA3D_ScreenshotEditor::UnitHost
{
public:
  void CaptureNewUnits(KC_GrowingArray<U>& someStaged) override
  {
    // Counts calls, not units, so the test can tell one capture per pause from one per frame.
    ++myCaptures;
    for (const U& locUnit : myWorld)
    {
      // Identity is the myUnit pointer. A loaded record already linked to a unit therefore keeps
      // that unit from being staged a second time.
      bool locStaged = false;
      for (int i = 0; i < someStaged.Count(); ++i)
        locStaged = locStaged || someStaged[i].myUnit == locUnit.myUnit;
      if (!locStaged)
        someStaged.Add(locUnit);
    }
  }
  bool LinkNearestUnit(U& aRecord) override
  {
    // Takes the first unit of the same type and ignores distance, so a test world should hold one
    // unit per type. Only the pointer is filled in; the record keeps its own position and state.
    for (const U& locUnit : myWorld)
      if (locUnit.myTypeId == aRecord.myTypeId)
      {
        aRecord.myUnit = locUnit.myUnit;
        return true;
      }
    return false;
  }
  void GetUsableStates(const U&, KC_GrowingArray<ZA3D_ScreenshotEditor::StateName>& someNames) override
  {
    // The order matters, as the editor picks by index: state index 1 is "MOV1".
    for (const char* locName : {"STND", "MOV1", "FIRE"})
    {
      ZA3D_ScreenshotEditor::StateName n{};
      strcpy(n.myName, locName);
      someNames.Add(n);
    }
  }
  void StartState(U& aRecord, const char* aName) override { myStarted.push_back(aName), (void)aRecord; }
  void ShiftAnimation(U&, float aDelta) override { myShift += aDelta; }
  // Type 4 is the kind the tests expect to follow the ground's slope; other types report kind 2.
  int GetRepKind(const U& aRecord) override { return aRecord.myTypeId == 4 ? 4 : 2; }
  void SetHighlight(U&, bool aFlag) override { myHighlights += aFlag ? 1 : 0; }
  // Stores a copy, so later edits do not change a pose already recorded.
  void ApplyPose(const U& aRecord) override { myPoses.push_back(aRecord); }
  void ReleasePose(const U&) override { ++myReleases; }
  bool CreateUnit(int, const KC_Vector3f&) override { return true; }
  float GetGroundHeight(float anX, float, KC_Vector3f* aNormal) override
  {
    *aNormal = KC_Vector3f(0.6f, 0.8f, 0.0f);
    // The height depends on x, so a sideways move must change y: x = 5 gives 2.5 and x = 30 gives
    // 15. The normal above has length 1.
    return anX * 0.5f;
  }
  // Stores and restores share one string, which keeps their order as well as their slots.
  void StoreCamera(int aSlot) override { myCameras += "S" + std::to_string(aSlot); }
  void RestoreCamera(int aSlot) override { myCameras += "R" + std::to_string(aSlot); }
  void PostScreenMessage(const char* aText, float aTime) override
  {
    myMessages.push_back(aText);
    // Checked here so that each message posted in a test is covered.
    EXPECT_FLOAT_EQ(aTime, 10.0f);
  }
  bool GetMouseRay(KC_Vector3f* aStart, KC_Vector3f* anEnd, bool* aLeft, bool* aRight) override
  {
    *aStart = KC_Vector3f(0, 100, 0);
    *anEnd = KC_Vector3f(0, -400, 0);
    *aLeft = myLeftClick;
    *aRight = false;
    return true;
  }
  void SetVisualDebugMode(int aMode) override { myDebugMode = aMode; }

  std::vector<U> myWorld;
  std::vector<std::string> myStarted, myMessages;
  std::vector<U> myPoses;
  std::string myCameras;
  float myShift = 0.0f;
  // -1 marks a debug mode that was never set, apart from the 0 set on resuming.
  int myCaptures = 0, myReleases = 0, myHighlights = 0, myDebugMode = -1;
  bool myLeftClick = false;
};

U locWorldUnit(int aTypeId, uintptr_t anId, float anX, int aRootBone)
{
  U u;
  u.myTypeId = aTypeId;
  // The number serves as an identity to compare and must never be dereferenced. An id of 0 gives a
  // null pointer, as in a record read from a file.
  u.myUnit = reinterpret_cast<void*>(anId);
  u.myX = anX;
  u.myRootBone = aRootBone;
  return u;
}
} // namespace

TEST(ScreenshotEditor, PausingCapturesAndResumingRestoresTheUnits)
{
  ASSERT_TRUE(KI_Time::Create());
  // Declared before the EditMode object and so destroyed after it: the clock is unpaused first and
  // then destroyed, also when an ASSERT leaves the test early.
  struct TimerGone
  {
    ~TimerGone() { KI_Time::Destroy(); }
  } locTimer;
  EditMode locMode;
  FakeHost h;
  h.myWorld = {locWorldUnit(4, 1, 0.0f, 2), locWorldUnit(9, 2, 30.0f, -1)};
  ZA3D_ScreenshotEditor e;
  e.SetUnitHost(&h);
  // A loaded record of type 9 links to its unit and keeps its state index,
  // taken modulo the three usable states.
  U locLoaded = locWorldUnit(9, 0, 31.0f, -1);
  // Out of range on purpose: 4 modulo 3 is 1, the index of "MOV1".
  locLoaded.myStateIndex = 4;
  e.myLoadedUnits.Add(locLoaded);
  e.myLoadedUnits.Add(locWorldUnit(77, 0, 0.0f, -1)); // no unit of this type: dropped
  e.Update();
  EXPECT_FALSE(e.myActiveFlag);
  KI_Time::SetPaused(true);
  e.Update();
  ASSERT_TRUE(e.myActiveFlag);
  EXPECT_EQ(h.myDebugMode, 4);
  ASSERT_EQ(e.myUnits.Count(), 2);
  // The host lists type 4 first, so index 0 holding type 9 means the loaded record was staged
  // before the capture added the rest. Its x is the file's 31, not the world's 30.
  EXPECT_EQ(e.myUnits[0].myTypeId, 9);
  EXPECT_FLOAT_EQ(e.myUnits[0].myX, 31.0f);
  EXPECT_EQ(e.myUnits[0].myStateIndex, 1);
  // One start for two units: the captured unit is left in the state it is already in.
  ASSERT_EQ(h.myStarted.size(), 1u);
  EXPECT_EQ(h.myStarted[0], "MOV1");
  EXPECT_EQ(e.myUnits[1].myTypeId, 4);
  // Resuming releases the overrides of the unit with a root bone.
  KI_Time::SetPaused(false);
  e.Update();
  EXPECT_FALSE(e.myActiveFlag);
  EXPECT_EQ(h.myReleases, 1);
  EXPECT_EQ(e.myUnits.Count(), 0);
  EXPECT_EQ(h.myDebugMode, 0);
  // Pausing again captures afresh and applies the loaded file again.
  KI_Time::SetPaused(true);
  e.Update();
  // Resuming empties myUnits but keeps myLoadedUnits, which is why the loaded record can be
  // applied again.
  EXPECT_EQ(e.myUnits.Count(), 2);
  EXPECT_EQ(h.myCaptures, 2);
  // The variable going off restores.
  SY3D_WorldVariables::ourScreenshotEditModeWhenPaused = false;
  e.Update();
  EXPECT_FALSE(e.myActiveFlag);
  // The clock is still paused here, so losing the variable alone is enough to release the units.
  EXPECT_EQ(h.myReleases, 2);
}

TEST(ScreenshotEditor, KeysMoveTurnAndAimTheSelectedUnits)
{
  FakeHost h;
  ZA3D_ScreenshotEditor e;
  e.SetUnitHost(&h);
  U a = locWorldUnit(4, 1, 0.0f, 2);  // ground-aligned, under the mouse ray
  a.myTurretBone = 5;
  a.myBarrelBone = 5;
  U b = locWorldUnit(9, 2, 30.0f, -1);
  b.myTurretBone = 5;
  b.myBarrelBone = 6;
  e.myUnits.Add(a);
  e.myUnits.Add(b);
  KI_InputDevice k(KI_InputDevice::TYPE_KEYBOARD, 0, KI_Input::NUM_KEYBOARD_BUTTONS, KI_Input::NUM_SCAN_CODES);
  // Sets down and was-down together, which reads as a key held since an earlier frame and not as a
  // new press. All buttons are cleared first, so each call replaces the keys of the one before.
  auto locHold = [&k](std::initializer_list<int> someKeys) {
    for (uint32_t i = 0; i < k.myNumButtons; ++i)
      k.myButtons[i].myIsDown = k.myButtons[i].myWasDown = false;
    for (int locKey : someKeys)
      k.myButtons[locKey].myIsDown = k.myButtons[locKey].myWasDown = true;
  };

  // A left click selects the unit on the ray; numpad 8 and 6 move it 10 units a second.
  h.myLeftClick = true;
  locHold({ZA3D_ScreenshotEditor::KEY_NUMPAD8, ZA3D_ScreenshotEditor::KEY_NUMPAD6});
  e.EditFrame(k, 0.5f);
  // The selection outlasts the click; the steps below act on the first unit without clicking
  // again.
  h.myLeftClick = false;
  EXPECT_TRUE(e.myUnits[0].mySelectedFlag);
  EXPECT_FALSE(e.myUnits[1].mySelectedFlag);
  EXPECT_TRUE(e.myUnits[0].myEditedFlag);
  EXPECT_FALSE(e.myUnits[1].myEditedFlag);
  // 10 units a second for 0.5 seconds is 5 on each axis.
  EXPECT_FLOAT_EQ(e.myUnits[0].myZ, 5.0f);
  EXPECT_FLOAT_EQ(e.myUnits[0].myX, 5.0f);
  // The ground follows: height x / 2 plus the offset, the normal kept.
  EXPECT_FLOAT_EQ(e.myUnits[0].myY, 2.5f);
  EXPECT_FLOAT_EQ(e.myUnits[0].myGroundNormal[0], 0.6f);
  // The second unit is neither selected nor edited, yet its height is set from the ground too: 30
  // / 2 = 15.
  EXPECT_FLOAT_EQ(e.myUnits[1].myY, 15.0f);
  ASSERT_EQ(h.myPoses.size(), 1u);

  // Ctrl with numpad 9 and 3 aims: the barrel shares the turret bone, so the
  // turret pitches too; the aligned unit's barrel heading follows the turret.
  locHold({KI_Input::KEY_CTRL, ZA3D_ScreenshotEditor::KEY_NUMPAD9, ZA3D_ScreenshotEditor::KEY_NUMPAD3});
  e.EditFrame(k, 1.0f);
  // One second at full speed is half a turn, pi radians.
  EXPECT_NEAR(e.myUnits[0].myTurretHeading, 3.14159265f, 1e-5);
  EXPECT_NEAR(e.myUnits[0].myBarrelPitch, 3.14159265f, 1e-5);
  EXPECT_NEAR(e.myUnits[0].myTurretPitch, 3.14159265f, 1e-5);
  EXPECT_NEAR(e.myUnits[0].myBarrelHeading, 3.14159265f, 1e-5);
  // With Ctrl held the same numpad keys leave the body's heading alone.
  EXPECT_FLOAT_EQ(e.myUnits[0].myHeading, 0.0f);

  // Shift slows turning to a quarter; an aligned unit keeps pitch 0.
  locHold({KI_Input::KEY_SHIFT, ZA3D_ScreenshotEditor::KEY_NUMPAD7, ZA3D_ScreenshotEditor::KEY_NUMPAD1,
           ZA3D_ScreenshotEditor::KEY_NUMPADPLUS});
  e.EditFrame(k, 1.0f);
  // A quarter of pi after one second, negative for this key. The heading was still 0 before this
  // frame.
  EXPECT_NEAR(e.myUnits[0].myHeading, -3.14159265f * 0.25f, 1e-5);
  EXPECT_FLOAT_EQ(e.myUnits[0].myPitch, 0.0f);
  EXPECT_FLOAT_EQ(h.myShift, -0.1f);

  // F6 with Shift stores camera slot 1, F6 alone restores it; numpad * steps the state.
  locHold({KI_Input::KEY_SHIFT});
  // Down now but not in the frame before, which makes it a fresh press, unlike the held Shift.
  k.myButtons[ZA3D_ScreenshotEditor::KEY_F6].myIsDown = true;
  e.EditFrame(k, 0.1f);
  // Also clears F6, so setting it again below counts as a second press.
  locHold({});
  k.myButtons[ZA3D_ScreenshotEditor::KEY_F6].myIsDown = true;
  k.myButtons[ZA3D_ScreenshotEditor::KEY_NUMPADSTAR].myIsDown = true;
  e.EditFrame(k, 0.1f);
  EXPECT_EQ(h.myCameras, "S1R1");
  ASSERT_EQ(h.myMessages.size(), 2u);
  EXPECT_EQ(h.myMessages[0], "stored camera");
  EXPECT_EQ(h.myMessages[1], "restored camera");
  // The index steps from 0 to 1, and the host is asked to start the state of that index.
  EXPECT_EQ(e.myUnits[0].myStateIndex, 1);
  ASSERT_FALSE(h.myStarted.empty());
  EXPECT_EQ(h.myStarted.back(), "MOV1");
}
