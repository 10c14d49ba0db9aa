// The Advanced Lighting dialog under the Lighting page: loads that set the
// fill light overrides without marking the map, tree colours that follow
// the sun's with "Use Global" and stay without, the soft-shadow switch and
// its seven items, a template's "TRUE" kept as text, the dialog shown
// only while the Lighting page is, and every object and tree control
// writing its member and telling the view its own function.
#include "cdlgenvironmentadvancedlightingsheet.h"

#include "cdlgenvironmentsettings.h"
#include "cdlgvalueselector.h"
#include "cenvironmentadvancedlightinggroundpage.h"
#include "cenvironmentadvancedlightingpages.h"
#include "cenvironmentlightingpage.h"
#include "environment_fixture.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "../controls/recordingsink.h"

namespace
{
  using L = CEnvironmentLightingPage;
  using T = CEnvironmentAdvancedLightingTreePage;
  using S = CEnvironmentAdvancedLightingSoftShadowsPage;

  // The fixture opens the environment sheet and, beneath it, the Advanced Lighting sheet with
  // recording sinks of its own, so a test can act on one dialog and read what the other one shows.
  // Every test starts after one complete load.
  class AdvancedLightingTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      EnvironmentMapTest::SetUp();
      ASSERT_TRUE(mySheet.OnInitDialog([this](int anIndex) { return &mySinks[anIndex]; }));
      L* p = mySheet.GetLightingPage();
      // The hook records each request instead of showing a window: true to show, false to hide.
      // Tests compare the whole list, so the order and number of requests matter too.
      p->myShowAdvancedDialog = [this](bool aShowFlag) { myShown.push_back(aShowFlag); };
      myAdvanced = p->GetAdvancedLightingSheet();
      // The advanced pages again, now shown on sinks of their own.
      ASSERT_TRUE(myAdvanced->OnInitDialog([this](int anIndex) { return &myAdvancedSinks[anIndex]; }));
      // Controls are set up and data loaded only after both sets of sinks are connected, so the
      // enabled states and texts of the first load are recorded for the advanced pages as well.
      ASSERT_TRUE(mySheet.InitControls());
      mySheet.LoadData();
    }
    // The member is looked up again at each call and not kept, because one test deletes it from
    // the metadata halfway through.
    VelmType* SunSettings() { return Metadata()->FindMember("mySunSettings"); }
    CDlgEnvironmentSettings mySheet;
    RecordingSink mySinks[4];
    // Indexed like the advanced pages: 0 Ground, 1 Object, 2 Tree, 3 Soft Shadows.
    RecordingSink myAdvancedSinks[4];
    CDlgEnvironmentAdvancedLightingSheet* myAdvanced = nullptr;
    std::vector<bool> myShown;
  };

  // Takes the place of the modal chooser: it selects the first entry and answers true as if
  // confirmed, or false when the list has no entries, which the caller sees as a cancel.
  bool locChooseFirst(CDlgValueSelector& aSelector)
  {
    aSelector.OnSelect(0);
    return aSelector.GetValues().Count() > 0;
  }
}

// SetUp has already run the load, so the body only looks at its results: the override flags are
// written into the record, yet the modified count is still 0.
TEST_F(AdvancedLightingTest, LoadingSetsTheOverridesAndNeverMarksTheMap)
{
  ASSERT_EQ(myAdvanced->GetNumPages(), 4);
  EXPECT_EQ(Value(Environment(), "myFillLightOverrideDirection"), "1");
  EXPECT_EQ(Value(Environment(), "myFillLightOverrideColor"), "1");
  EXPECT_EQ(Value(Environment(), "myTreeOverrideShadows"), "1");
  EXPECT_FALSE(myAdvanced->GetTreePage()->IsUseGlobalChecked());
  EXPECT_FALSE(myAdvanced->GetSoftShadowsPage()->IsEnabledChecked());
  EXPECT_EQ(Modified(), 0);
}

// Every colour here is chosen on the Lighting page. The tree's record is then read to see whether
// the choice was passed on, first with the box unchecked, then checked, then unchecked again.
TEST_F(AdvancedLightingTest, TreeColoursFollowTheSunOnlyWithUseGlobal)
{
  T* t = myAdvanced->GetTreePage();
  L* p = mySheet.GetLightingPage();
  uint32_t locColour = 0x403020;
  // The dialog function captures nothing, so it reaches the test's colour through a static
  // pointer. Assigning locColour later changes what the next colour dialog returns, without
  // setting the function again.
  static uint32_t* ourColour = nullptr;
  ourColour = &locColour;
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) {
    aColour = *ourColour;
    return true;
  });
  // Unchecked: the tree keeps its own colour.
  const float locTreeRed = Float(Environment(), "myTreeDirectionalColor.myR");
  ASSERT_TRUE(p->OnColorButton(L::IDC_DIRECTIONAL_COLOR));
  EXPECT_EQ(Float(Environment(), "myTreeDirectionalColor.myR"), locTreeRed);

  // Emptied so that the TREE_LIGHTING found below can only come from checking the box.
  envtest::Applied().clear();
  t->OnUseGlobal(true);
  // The flag is the reverse of the box: checked stores "0" (no override), unchecked stores "1".
  EXPECT_EQ(Value(Environment(), "myTreeOverrideLighting"), "0");
  // Checking the box copies the sun's present colour at once, without waiting for the next edit.
  // Red is the low byte of 0x403020, so 0x20 gives 32.
  EXPECT_EQ(Float(Environment(), "myTreeDirectionalColor.myR"), 32.0f);
  EXPECT_EQ(Float(Environment(), "myTreeShadowFactor"), 0.5f);
  EXPECT_TRUE(Applied(ZavedEnvironmentFunctionInvoker::TREE_LIGHTING));
  EXPECT_FALSE(mySinks[0].myEnabled.empty());

  locColour = 0x0A0B0C;
  ASSERT_TRUE(p->OnColorButton(L::IDC_DIRECTIONAL_COLOR));
  // The new sun colour 0x0A0B0C arrives with red 0x0C = 12 and blue 0x0A = 10, which also shows
  // that the channels are not swapped on the way.
  EXPECT_EQ(Float(Environment(), "myTreeDirectionalColor.myR"), 12.0f);
  EXPECT_EQ(Float(Environment(), "myTreeDirectionalColor.myB"), 10.0f);

  t->OnUseGlobal(false);
  EXPECT_EQ(Value(Environment(), "myTreeOverrideLighting"), "1");
  locColour = 0x010203;
  ASSERT_TRUE(p->OnColorButton(L::IDC_DIRECTIONAL_COLOR));
  // The sun's red is now 3, but the tree keeps 12: unchecking neither follows the sun any longer
  // nor brings back the tree's earlier colour.
  EXPECT_EQ(Float(Environment(), "myTreeDirectionalColor.myR"), 12.0f);
}

TEST_F(AdvancedLightingTest, SoftShadowsSwitchItsSevenItemsAndKeepTheTemplatesText)
{
  S* s = myAdvanced->GetSoftShadowsPage();
  RecordingSink locSink;
  // A fresh sink is attached after the load, so it holds only what the page tells its controls
  // from here on.
  s->SetSink(&locSink);
  ASSERT_TRUE(s->OnInitDialog());
  s->OnEnabled(false);
  EXPECT_EQ(Value(SunSettings(), "mySoftShadowsSettings.myEnabledFlag"), "FALSE");
  // The sink keeps one entry for each control id, so repeated calls for a control do not raise the
  // count. Fourteen entries are two controls for each of the seven items.
  EXPECT_EQ(locSink.myEnabled.size(), 14u);
  for (const auto& e : locSink.myEnabled)
    EXPECT_FALSE(e.second) << e.first;

  // A template saved with the flag on brings "TRUE" back as text.
  InstanceSupport::SetText(SunSettings(), "mySoftShadowsSettings.myEnabledFlag", "TRUE");
  mySheet.OnExport("shady");
  // The map is set back to "FALSE" after the export, so a "TRUE" found later must have come out of
  // the template.
  InstanceSupport::SetText(SunSettings(), "mySoftShadowsSettings.myEnabledFlag", "FALSE");
  CDlgValueSelector::SetRunFunction(&locChooseFirst);
  const int locBefore = Modified();
  EXPECT_TRUE(mySheet.GetLightingPage()->OnExtractFromTemplate());
  // The run function is static and outlives this test, so it is cleared before other tests can
  // open a chooser.
  CDlgValueSelector::SetRunFunction(nullptr);
  EXPECT_EQ(Value(SunSettings(), "mySoftShadowsSettings.myEnabledFlag"), "TRUE");
  EXPECT_TRUE(s->IsEnabledChecked());
  EXPECT_GT(Modified(), locBefore);

  // Anything but the exact text shows the box unchecked.
  InstanceSupport::SetText(SunSettings(), "mySoftShadowsSettings.myEnabledFlag", "true");
  // Changing the record's text does not touch the check box; the page has to read the record again
  // before the box can show it.
  ASSERT_TRUE(s->LoadFromLightingData(Environment(), SunSettings(), false));
  EXPECT_FALSE(s->IsEnabledChecked());
}

// The first argument of OnPageChanged is the page left and the second the page entered, so (0, 1)
// leaves Lighting and (1, 0) comes back to it.
TEST_F(AdvancedLightingTest, TheDialogShowsOnlyWithTheLightingPage)
{
  L* p = mySheet.GetLightingPage();
  mySheet.OnPageChanged(1, 0);
  // Entering the Lighting page shows nothing as long as the user has not opened the dialog.
  EXPECT_TRUE(myShown.empty());
  p->OnAdvancedLighting();
  mySheet.OnPageChanged(0, 1);
  mySheet.OnPageChanged(1, 0);
  // Traced: the button asks for true, leaving the page for false, and returning for true, since
  // the dialog was still open when the page was left.
  EXPECT_EQ(myShown, (std::vector<bool>{true, false, true}));
  myAdvanced->OnClose();
  // The list is emptied after OnClose, so whatever closing itself requests is not part of the
  // check below.
  myShown.clear();
  mySheet.OnPageChanged(0, 1);
  mySheet.OnPageChanged(1, 0);
  // After a close, leaving the page still sends a hide, but returning sends no show: closing makes
  // the page forget that the dialog was open.
  EXPECT_EQ(myShown, (std::vector<bool>{false}));
}

// Checks both ways a global value reaches the Ground page: pushed by an edit on the Lighting page
// while the box is checked, and copied at the moment the box is checked.
TEST_F(AdvancedLightingTest, GroundValuesFollowTheGlobalLightingWithUseGlobal)
{
  using G = CEnvironmentAdvancedLightingGroundPage;
  G* g = myAdvanced->GetGroundPage();
  ASSERT_EQ(myAdvanced->GetPage(0), g);
  RecordingSink& locSink = myAdvancedSinks[0];
  L* p = mySheet.GetLightingPage();

  g->OnUseGlobal(G::IDC_ELEVATION_GLOBAL, true);
  EXPECT_EQ(Value(SunSettings(), "myGroundOverrideElevation"), "0");
  // A followed value cannot be typed on this page, so its edit box is disabled while the box is
  // checked.
  EXPECT_FALSE(locSink.myEnabled[G::IDC_ELEVATION_EDIT]);
  // The elevation of the sun moved on the Lighting page, shown with decimals by magnitude.
  struct Case
  {
    const char* myTyped;
    const char* myShown;
    float myStored;
  };
  // From ten upwards two decimals are shown, below ten three: 12.5 becomes "12.50" and 5 becomes
  // "5.000". The stored number is the one typed.
  const Case locCases[] = {{"45", "45.00", 45.0f}, {"5", "5.000", 5.0f}, {"12.5", "12.50", 12.5f}};
  for (const Case& c : locCases)
  {
    p->OnEditChange(L::IDC_ELEVATION_EDIT, c.myTyped);
    EXPECT_EQ(locSink.myTexts[G::IDC_ELEVATION_EDIT], c.myShown);
    EXPECT_EQ(Float(SunSettings(), "myGroundElevation"), c.myStored);
  }

  // Written straight into the record, so no page hears of it. The 77 can reach the ground colour
  // only through the copy made when the box is checked.
  InstanceSupport::SetInt(Environment(), "myLightAmbient.myG", 77);
  g->OnUseGlobal(G::IDC_AMBIENT_GLOBAL, true);
  EXPECT_EQ(Value(SunSettings(), "myGroundOverrideAmbCol"), "0");
  EXPECT_EQ(Float(SunSettings(), "myGroundAmbientColor.myG"), 77.0f);
  EXPECT_FALSE(locSink.myEnabled[G::IDC_AMBIENT_COLOR]);
  g->OnUseGlobal(G::IDC_AMBIENT_GLOBAL, false);
  EXPECT_EQ(Value(SunSettings(), "myGroundOverrideAmbCol"), "1");
  EXPECT_TRUE(locSink.myEnabled[G::IDC_AMBIENT_COLOR]);
  // Unchecking enables the colour button again but leaves the copied value in place as the new
  // starting point.
  EXPECT_EQ(Float(SunSettings(), "myGroundAmbientColor.myG"), 77.0f);
}

// Full and fast leave the map names alone and allow a recalculation. Off writes "<empty>" over
// both names and disables the button.
TEST_F(AdvancedLightingTest, ShadowDetailOffClearsBothGeneratedMaps)
{
  using G = CEnvironmentAdvancedLightingGroundPage;
  G* g = myAdvanced->GetGroundPage();
  RecordingSink& locSink = myAdvancedSinks[0];
  struct Case
  {
    int myButton;
    const char* myDetail;
    bool myRecalc;
    const char* myMap;
  };
  // The row for off has to stay last: the reload after the loop relies on the detail "0" that it
  // leaves in the sun settings.
  const Case locCases[] = {
    {G::IDC_SHADOW_FULL, "1", true, "maps/shadow.tga"},
    {G::IDC_SHADOW_FAST, "-1", true, "maps/shadow.tga"},
    {G::IDC_SHADOW_OFF, "0", false, "<empty>"},
  };
  for (const Case& c : locCases)
  {
    // Both names are filled in again for every row, so a name cleared by one row cannot pass for
    // the result of the next.
    InstanceSupport::SetText(Metadata(), "myGeneratedShadowMap", "maps/shadow.tga");
    InstanceSupport::SetText(Metadata(), "myGeneratedShadowSurroundMap", "maps/shadow.tga");
    const int locBefore = Modified();
    g->OnShadowDetail(c.myButton);
    EXPECT_EQ(Value(SunSettings(), "myShadowDetail"), c.myDetail) << c.myButton;
    EXPECT_EQ(locSink.myEnabled[G::IDC_RECALC], c.myRecalc) << c.myButton;
    EXPECT_EQ(Value(Metadata(), "myGeneratedShadowMap"), c.myMap) << c.myButton;
    EXPECT_EQ(Value(Metadata(), "myGeneratedShadowSurroundMap"), c.myMap) << c.myButton;
    EXPECT_GT(Modified(), locBefore) << c.myButton;
  }
  // Loading a map whose detail is off clears its maps too.
  InstanceSupport::SetText(Metadata(), "myGeneratedShadowMap", "maps/shadow.tga");
  mySheet.LoadData();
  EXPECT_EQ(g->GetShadowDetailButton(), int(G::IDC_SHADOW_OFF));
  EXPECT_EQ(Value(Metadata(), "myGeneratedShadowMap"), "<empty>");
}

// Records are deleted in two steps, because the pages depend on different ones: Ground and Soft
// Shadows need the sun settings, Object and Tree need the environment.
TEST_F(AdvancedLightingTest, APageWithoutItsRecordIsDisabledAndItsHandlersDoNothing)
{
  using O = CEnvironmentAdvancedLightingObjectPage;
  using G = CEnvironmentAdvancedLightingGroundPage;
  struct Case
  {
    int myPage;
    int myControl;
  };
  // Ground, Object, Tree, Soft Shadows: a control of each.
  const Case locControls[] = {{0, G::IDC_RECALC}, {1, O::IDC_OVERBRIGHT_EDIT}, {2, T::IDC_USE_GLOBAL}, {3, S::IDC_ENABLED}};
  // All four pages must be usable beforehand, or the later checks would say nothing about the
  // deletion.
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(myAdvanced->GetPage(i)->IsUsable()) << i;

  // Without the sun settings: Ground and Soft Shadows are off.
  ASSERT_TRUE(Metadata()->DeleteMember("mySunSettings"));
  // Pages find out about a missing record during a load, so each deletion is followed by one.
  mySheet.LoadData();
  const bool locWithoutSun[] = {false, true, true, false};
  for (const Case& c : locControls)
  {
    EXPECT_EQ(myAdvanced->GetPage(c.myPage)->IsUsable(), locWithoutSun[c.myPage]) << c.myPage;
    if (!locWithoutSun[c.myPage])
    {
      EXPECT_FALSE(myAdvancedSinks[c.myPage].myEnabled[c.myControl]) << c.myPage;
    }
  }
  int locBefore = Modified();
  // The handlers are called directly, past the disabled controls, to show that they also check for
  // the record themselves.
  myAdvanced->GetSoftShadowsPage()->OnEnabled(true);
  myAdvanced->GetGroundPage()->OnEditChange(G::IDC_ELEVATION_EDIT, "20");
  EXPECT_EQ(Modified(), locBefore);

  // Without the environment as well: every page is off.
  ASSERT_TRUE(MapData()->DeleteMember("myEnvironment"));
  mySheet.LoadData();
  for (const Case& c : locControls)
  {
    EXPECT_FALSE(myAdvanced->GetPage(c.myPage)->IsUsable()) << c.myPage;
    EXPECT_FALSE(myAdvancedSinks[c.myPage].myEnabled[c.myControl]) << c.myPage;
  }
  locBefore = Modified();
  myAdvanced->GetObjectPage()->OnEditChange(O::IDC_OVERBRIGHT_EDIT, "0.5");
  myAdvanced->GetTreePage()->OnUseGlobal(true);
  EXPECT_EQ(Modified(), locBefore);
}

// One table drives both pages, and each row checks three effects of a single action: the member
// written, the function told to the view and the map marked.
TEST_F(AdvancedLightingTest, EachObjectAndTreeControlWritesItsMemberAndTellsTheViewItsFunction)
{
  using O = CEnvironmentAdvancedLightingObjectPage;
  enum Kind
  {
    SLIDER,
    EDIT,
    COLOUR
  };
  // A slider row uses myPosition, an edit row uses myText and a colour row neither. myTreeFlag
  // picks the page that gets the call.
  struct Case
  {
    bool myTreeFlag;
    Kind myKind;
    int myId;
    int myPosition;
    const char* myText;
    const char* myMember;
    float myValue;
    unsigned int myFunction;
  };
  // Sliders of 1000 steps over their ranges; the colour chosen is red 26, green 32, blue 48.
  const Case locCases[] = {
    {false, SLIDER, O::IDC_OVERBRIGHT_SLIDER, 500, nullptr, "myDirectionalLight.myOverbrightFactor", 0.5f, 0},
    {false, EDIT, O::IDC_OVERBRIGHT_EDIT, 0, "0.75", "myDirectionalLight.myOverbrightFactor", 0.75f, 0},
    {false, SLIDER, O::IDC_SHADOW_FACTOR_SLIDER, 250, nullptr, "myShadowFactor", 0.25f, 4},
    {false, EDIT, O::IDC_SHADOW_FACTOR_EDIT, 0, "0.4", "myShadowFactor", 0.4f, 4},
    {false, COLOUR, O::IDC_SHADOW_COLOR, 0, nullptr, "myShadowColor.myB", 48.0f, 5},
    {false, SLIDER, O::IDC_FILL_DIRECTION_SLIDER, 250, nullptr, "myFillLightDirection", 90.0f, 7},
    {false, EDIT, O::IDC_FILL_DIRECTION_EDIT, 0, "270", "myFillLightDirection", 270.0f, 7},
    {false, COLOUR, O::IDC_FILL_COLOR, 0, nullptr, "myFillLightColor.myR", 26.0f, 8},
    {true, COLOUR, T::IDC_AMBIENT_COLOR, 0, nullptr, "myTreeAmbientColor.myG", 32.0f, 6},
    {true, COLOUR, T::IDC_DIRECTIONAL_COLOR, 0, nullptr, "myTreeDirectionalColor.myR", 26.0f, 6},
    {true, SLIDER, T::IDC_OVERBRIGHT_SLIDER, 1000, nullptr, "myTreeOverbrightFactor", 1.0f, 6},
    {true, EDIT, T::IDC_OVERBRIGHT_EDIT, 0, "0.6", "myTreeOverbrightFactor", 0.6f, 6},
    {true, SLIDER, T::IDC_SHADOW_FACTOR_SLIDER, 750, nullptr, "myTreeShadowFactor", 0.75f, 6},
    {true, EDIT, T::IDC_SHADOW_FACTOR_EDIT, 0, "0.1", "myTreeShadowFactor", 0.1f, 6},
    {true, COLOUR, T::IDC_SHADOW_COLOR, 0, nullptr, "myTreeShadowColor.myB", 48.0f, 6},
  };
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) {
    // Red is the lowest byte: 0x1A is 26, 0x20 is 32 and 0x30 is 48.
    aColour = 0x30201A;
    return true;
  });
  // The tree rows need the box unchecked, so that the tree is working on values of its own.
  ASSERT_FALSE(myAdvanced->GetTreePage()->IsUseGlobalChecked());
  for (const Case& c : locCases)
  {
    envtest::Applied().clear();
    const int locBefore = Modified();
    O* o = myAdvanced->GetObjectPage();
    T* t = myAdvanced->GetTreePage();
    switch (c.myKind)
    {
      case SLIDER:
        // A slider position is a share of the range: 250 of 1000 over 0 to 360 degrees stores 90,
        // and 750 of 1000 over 0 to 1 stores 0.75.
        c.myTreeFlag ? t->OnHScroll(c.myId, c.myPosition) : o->OnHScroll(c.myId, c.myPosition);
        break;
      case EDIT:
        c.myTreeFlag ? t->OnEditChange(c.myId, c.myText) : o->OnEditChange(c.myId, c.myText);
        break;
      case COLOUR:
        EXPECT_TRUE(c.myTreeFlag ? t->OnColorButton(c.myId) : o->OnColorButton(c.myId)) << c.myId;
        break;
    }
    EXPECT_NEAR(Float(Environment(), c.myMember), c.myValue, 1e-4) << c.myId;
    // The whole list is compared, so a second notification fails the row just as a wrong one does.
    // Every tree row expects the same function, while the object rows differ by the value edited.
    EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{c.myFunction}) << c.myId;
    EXPECT_GT(Modified(), locBefore) << c.myId;
  }
}
