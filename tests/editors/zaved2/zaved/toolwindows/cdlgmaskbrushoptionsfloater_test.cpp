#include "cdlgmaskbrushoptionsfloater.h"

#include "../controls/recordingsink.h"
#include "cdlgmaskoverview.h"
#include "ui_invoke.h"
#include "zavedmasktype.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  // The editor's mask brush as the floater leaves it.
  float locOpacity = -1.0f, locSize = -1.0f, locFalloff = -1.0f;
  std::vector<int> locTypes;
  CDlgMaskOverview* locPanel = nullptr;

  // The mask edit tool behind the panel: three masks, the selections it was asked for.
  std::vector<int> locSelected;
  int locCloses = 0;

  class MaskFloaterTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      UI_InvokeSetUiThread();
      locOpacity = locSize = locFalloff = -1.0f;
      locTypes.clear();
      locSelected.clear();
      locCloses = 0;
      ZavedMaskType::Set(ZavedMaskType::SPLATTING);
      locPanel = &myPanel;
      MaskBrushHooks locHooks;
      locHooks.mySetOpacity = [](float aValue) { locOpacity = aValue; };
      locHooks.mySetSize = [](float aValue) { locSize = aValue; };
      locHooks.mySetFalloff = [](float aValue) { locFalloff = aValue; };
      // The type change reaches the panel as the editor event does.
      locHooks.myNotifyMaskTypeChanged = [](int aType) {
        locTypes.push_back(aType);
        locPanel->Receive(ZE_MASK_BRUSH_OPTION_CHANGED, aType);
      };
      CDlgMaskBrushOptionsFloater::SetHooks(locHooks);
      MaskEditToolHooks locTool;
      locTool.myHasTool = [] { return true; };
      locTool.myClose = [] { ++locCloses; return true; };
      locTool.myGetMaskNames = [](KC_GrowingArray<KC_String>& anOut) {
        for (const char* locName : {"grass", "rock", "sand"})
          anOut.Add(locName);
      };
      locTool.mySelectMask = [](int anIndex) { locSelected.push_back(anIndex); };
      CDlgMaskOverview::SetToolHooks(locTool);
      myFloater.Bind(&mySink);
      myFloater.InitControls();
    }
    void TearDown() override
    {
      CDlgMaskBrushOptionsFloater::SetHooks(MaskBrushHooks());
      CDlgMaskOverview::SetToolHooks(MaskEditToolHooks());
    }

    RecordingSink mySink;
    CDlgMaskBrushOptionsFloater myFloater{true};
    CDlgMaskOverview myPanel;
  };

  enum { OPACITY = CDlgMaskBrushOptionsFloater::EDIT_OPACITY, OPACITY_SLIDER = CDlgMaskBrushOptionsFloater::SLIDER_OPACITY,
         SIZE = CDlgMaskBrushOptionsFloater::EDIT_SIZE, SIZE_SLIDER = CDlgMaskBrushOptionsFloater::SLIDER_SIZE,
         FALLOFF = CDlgMaskBrushOptionsFloater::EDIT_FALLOFF, FALLOFF_SLIDER = CDlgMaskBrushOptionsFloater::SLIDER_FALLOFF };
}

TEST_F(MaskFloaterTest, TypedValuesAreLimitedAndOnlyWholeNumbersReachTheBrush)
{
  EXPECT_EQ(mySink.myRanges[SIZE_SLIDER], std::make_pair(0, 128));
  myFloater.LoadData();
  EXPECT_FLOAT_EQ(locOpacity, 0.1f);
  EXPECT_FLOAT_EQ(locFalloff, 0.5f);
  EXPECT_FLOAT_EQ(locSize, 10.0f);

  struct Case
  {
    int myEdit;
    const char* myText;
    float myBrush;
    int mySlider;
  } locCases[] = {
    {OPACITY, "150", 1.0f, 100},  // above the top: the top
    {OPACITY, "-20", 0.0f, 0},    // below 0: 0
    {OPACITY, "37", 0.37f, 37},
    {OPACITY, "1.", 0.37f, 37},   // no whole number: nothing changes
    {OPACITY, "abc", 0.37f, 37},
    {OPACITY, "", 0.37f, 37},
    {OPACITY, "-", 0.37f, 37},
    {SIZE, "200", 128.0f, 128},
    {SIZE, "64", 64.0f, 64},
    {FALLOFF, "100", 1.0f, 100},
  };
  for (const Case& locCase : locCases)
  {
    myFloater.OnEditChange(locCase.myEdit, locCase.myText);
    const float locBrush = locCase.myEdit == OPACITY ? locOpacity : (locCase.myEdit == SIZE ? locSize : locFalloff);
    EXPECT_FLOAT_EQ(locBrush, locCase.myBrush) << locCase.myText;
    EXPECT_EQ(mySink.myPositions[locCase.myEdit == OPACITY ? OPACITY_SLIDER : (locCase.myEdit == SIZE ? SIZE_SLIDER : FALLOFF_SLIDER)],
              locCase.mySlider)
      << locCase.myText;
  }
  // A slider writes its position into the edit, and on to the brush.
  myFloater.OnSlider(FALLOFF_SLIDER, 25);
  EXPECT_EQ(mySink.myTexts[FALLOFF], "25");
  EXPECT_FLOAT_EQ(locFalloff, 0.25f);
  // Shown: the editor's values, rounded half away from zero.
  myFloater.OnShow(0.125f, 33, 0.994f);
  EXPECT_EQ(mySink.myTexts[OPACITY], "13");
  EXPECT_EQ(mySink.myTexts[FALLOFF], "99");
  EXPECT_EQ(mySink.myTexts[SIZE], "33");
}

TEST_F(MaskFloaterTest, TheCutoutMaskFixesOpacityAndFalloffAndThePanelSwitchesTheList)
{
  myFloater.LoadData();
  myFloater.OnTypeChosen(ZavedMaskType::TERRAIN_CUTOUT);
  EXPECT_FALSE(mySink.myEnabled[OPACITY] || mySink.myEnabled[OPACITY_SLIDER] || mySink.myEnabled[FALLOFF]);
  EXPECT_TRUE(mySink.myEnabled.count(SIZE) == 0 || mySink.myEnabled[SIZE]);
  EXPECT_EQ(mySink.myTexts[OPACITY], "100");
  EXPECT_EQ(mySink.myTexts[FALLOFF], "100");
  EXPECT_FLOAT_EQ(locOpacity, 1.0f);
  EXPECT_TRUE(mySink.myShown[CDlgMaskBrushOptionsFloater::CUTOUT_NOTE]);
  // The panel: the tool was closed, the list shows the last mask first and index 0 is chosen.
  EXPECT_EQ(ZavedMaskType::Get(), ZavedMaskType::TERRAIN_CUTOUT);
  EXPECT_EQ(locCloses, 1);
  ASSERT_EQ(myPanel.GetEntries().Count(), 3);
  EXPECT_EQ(std::string(myPanel.GetEntries()[0].myName), "sand");
  EXPECT_EQ(myPanel.GetEntries()[0].myData, 2);
  EXPECT_EQ(myPanel.GetSelectedMask(), 0);
  EXPECT_EQ(myPanel.GetComboSelection(), 2);
  EXPECT_EQ(locSelected, (std::vector<int>{0}));

  // Back to the splatting masks: the last entry, the note hidden, the pairs enabled.
  myFloater.OnTypeChosen(ZavedMaskType::SPLATTING);
  EXPECT_TRUE(mySink.myEnabled[OPACITY] && mySink.myEnabled[FALLOFF_SLIDER]);
  EXPECT_FALSE(mySink.myShown[CDlgMaskBrushOptionsFloater::CUTOUT_NOTE]);
  EXPECT_EQ(myPanel.GetSelectedMask(), 2);
  EXPECT_EQ(myPanel.GetComboSelection(), 0);
  EXPECT_EQ(locSelected, (std::vector<int>{0, 2}));
  EXPECT_EQ(locTypes, (std::vector<int>{1, 0}));

  // The tool's own choice (event 25), then a user's pick by combo entry.
  myPanel.Receive(ZE_SET_MASK_OVERLAY_IMAGE, 1);
  EXPECT_EQ(myPanel.GetSelectedMask(), 1);
  myPanel.OnSelect(2); // "grass", the tool's entry 0
  EXPECT_EQ(locSelected.back(), 0);
  myPanel.OnSelect(9); // beyond the list: nothing
  EXPECT_EQ(locSelected.size(), 3u);
}
