/*
 * Runs the brush floater against a fake editor: hooks read and write the file-level variables
 * below, while a recording sink keeps the texts, positions, checks and enabled states the floater
 * sends to its controls. A test changes a variable or calls a handler, then compares the sink with
 * what reached the hooks. The hooks are set before the controls are initialised, and LoadData
 * comes before the handlers in each test.
 */
#include "cdlgbrushoptionsfloater.h"

#include "../controls/recordingsink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // The editor's brushes: the second one's picture is missing.
  const char* const locNames[3] = {"Round", "Broken", "Noise"};
  const char* const locPictures[3] = {"round.tga", "missing.tga", "noise.tga"};
  int locCurrent = 2;
  int locPressure = 40;
  bool locTakesPressure = true;
  // The pressures handed to the tool, in order. They are not copied to locPressure, so the getter
  // goes on returning the old value after a set.
  std::vector<int> locSetPressures;
  bool locLockHeight = false;

  class BrushFloaterTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      locCurrent = 2;
      locPressure = 40;
      locTakesPressure = true;
      locSetPressures.clear();
      // Starts as true so that the box checked after LoadData must have come from the hook.
      locLockHeight = true;
      TerrainBrushHooks locHooks;
      locHooks.myGetNumBrushes = [] { return 3; };
      locHooks.myGetBrush = [](int anIndex, KC_String& aName, KC_String& aPicture) {
        aName = locNames[anIndex];
        aPicture = locPictures[anIndex];
        return true;
      };
      locHooks.myGetCurrentBrush = [] { return locCurrent; };
      locHooks.mySetCurrentBrush = [](int anIndex) { locCurrent = anIndex; };
      // The result tells whether the current tool takes a pressure at all; the value itself comes
      // back through aValue.
      locHooks.myGetPressure = [](int& aValue) {
        aValue = locPressure;
        return locTakesPressure;
      };
      locHooks.mySetPressure = [](int aValue) { locSetPressures.push_back(aValue); };
      locHooks.myCanLoadPicture = [](const char* aPath) { return std::string(aPath) != "missing.tga"; };
      locHooks.myGetLockHeight = [] { return locLockHeight; };
      locHooks.mySetLockHeight = [](bool aFlag) { locLockHeight = aFlag; };
      CDlgBrushOptionsFloater::SetHooks(locHooks);
      myFloater.Bind(&mySink);
      myFloater.InitControls();
    }
    // The hooks are static, so empty ones replace them before the next test.
    void TearDown() override { CDlgBrushOptionsFloater::SetHooks(TerrainBrushHooks()); }

    RecordingSink mySink;
    CDlgBrushOptionsFloater myFloater;
  };
}

TEST_F(BrushFloaterTest, ABrushWithoutPictureIsLeftOutAndTheOthersKeepTheirIndices)
{
  myFloater.LoadData();
  // Entries are numbered without gaps while brushes keep the editor's indices: entry 0 is brush 0
  // and entry 1 is brush 2, as brush 1 has no loadable picture.
  ASSERT_EQ(myFloater.GetEntries().Count(), 2);
  EXPECT_EQ(std::string(myFloater.GetEntries()[1].myName), "Noise");
  EXPECT_EQ(myFloater.GetSelectedEntry(), 1); // the current brush, 2
  myFloater.OnBrushSelected(1);
  EXPECT_EQ(locCurrent, 2); // not brush 1, whose entry is missing
  myFloater.OnBrushSelected(0);
  EXPECT_EQ(locCurrent, 0);
  EXPECT_EQ(mySink.myTexts[CDlgBrushOptionsFloater::EDIT_PRESSURE], "40");
  EXPECT_TRUE(mySink.myEnabled[CDlgBrushOptionsFloater::SLIDER_PRESSURE]);
}

TEST_F(BrushFloaterTest, PressureGoesToTheToolUnchangedAndIsDisabledWithoutIt)
{
  myFloater.LoadData();
  myFloater.OnEditChange("250");
  myFloater.OnEditChange("abc");
  myFloater.OnEditChange("1.");
  myFloater.OnSlider(30);
  // "abc" and "1." are not whole numbers and never reach the tool, while 250 arrives without being
  // clamped.
  EXPECT_EQ(locSetPressures, (std::vector<int>{250, 30}));
  // The text follows the slider's own value; reading the hook again would give 40.
  EXPECT_EQ(mySink.myTexts[CDlgBrushOptionsFloater::EDIT_PRESSURE], "30");
  EXPECT_EQ(mySink.myPositions[CDlgBrushOptionsFloater::SLIDER_PRESSURE], 30);
  // A tool without pressure (the ruler): "0", both controls disabled.
  locTakesPressure = false;
  myFloater.UpdatePressure();
  EXPECT_EQ(mySink.myTexts[CDlgBrushOptionsFloater::EDIT_PRESSURE], "0");
  EXPECT_FALSE(mySink.myEnabled[CDlgBrushOptionsFloater::EDIT_PRESSURE]);
  EXPECT_FALSE(mySink.myEnabled[CDlgBrushOptionsFloater::SLIDER_PRESSURE]);
}

TEST_F(BrushFloaterTest, LockObjectHeightFollowsTheEditorWhenLoadedOrShownAndAClickSetsIt)
{
  using F = CDlgBrushOptionsFloater;
  myFloater.LoadData();
  EXPECT_TRUE(mySink.myChecked[F::LOCK_HEIGHT]);
  myFloater.OnLockHeightClicked(false);
  EXPECT_FALSE(locLockHeight);
  // Changed elsewhere meanwhile: hiding and showing read it again, and
  // showing reads the pressure again too.
  locLockHeight = true;
  locPressure = 70;
  // Hiding reads the lock flag only, so the edit still shows 40 although the editor's pressure is
  // now 70.
  myFloater.OnShowWindow(false);
  EXPECT_TRUE(mySink.myChecked[F::LOCK_HEIGHT]);
  EXPECT_EQ(mySink.myTexts[F::EDIT_PRESSURE], "40");
  locLockHeight = false;
  myFloater.OnShowWindow(true);
  EXPECT_FALSE(mySink.myChecked[F::LOCK_HEIGHT]);
  EXPECT_EQ(mySink.myTexts[F::EDIT_PRESSURE], "70");
}
