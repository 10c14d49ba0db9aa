// The Water page and its advanced water dialog over a new map: the water
// level and mesh functions, a preset that replaces the map's water but keeps
// its own foam and neutral masks, the live water settings following every
// slider, the first edit turning the preset "<Modified>", loads that
// neither write nor call the view, the surface colours in fractions with
// their own view functions, and an environment template's water preset
// winning over the template's own water, whose map-made masks never come.
#include "cenvironmentwaterpage.h"

#include "cdlgenvironmentadvancedwater.h"
#include "cdlgenvironmentsettings.h"
#include "za3d_water.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "environment_fixture.h"
#include "../controls/recordingsink.h"

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;
  using P = CEnvironmentWaterPage;

  // Each test starts with a sheet already loaded from a new map, so a test body sees the state
  // just after LoadData. The sinks are members because the sheet holds pointers to them through
  // the lookup given to OnInitDialog; index 3 is the one the water page writes to.
  class WaterPageTest : public EnvironmentMapTest
  {
  protected:
    // A failed ASSERT in here leaves SetUp at once, and gtest then skips the test body, so the
    // tests can use myPage without checking it again.
    void SetUp() override
    {
      EnvironmentMapTest::SetUp();
      ASSERT_TRUE(mySheet.OnInitDialog([this](int anIndex) { return &mySinks[anIndex]; }));
      myPage = mySheet.GetWaterPage();
      ASSERT_NE(myPage, nullptr);
      // Messages are collected as "caption: text" instead of being shown, so a test can compare
      // the whole list and catch a second message as well as a wrong one.
      myPage->myShowMessage = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + ": " + aText);
      };
      ASSERT_TRUE(mySheet.InitControls());
      // Cleared after InitControls but before LoadData, so what the list holds when a test starts
      // comes from the load alone. Moving this line below LoadData would leave the first test
      // nothing to look at.
      envtest::Applied().clear();
      mySheet.LoadData();
    }
    // Looked up on each call instead of being kept, since a test may delete the member from the
    // map.
    VelmType* Water() { return MapData()->FindMember("myWaterData"); }
    // Saves the map's present water as a preset, so a test first sets the values it wants stored
    // and changes them afterwards. A failed ASSERT ends only this helper; the calling test runs on
    // with the failure recorded.
    void SavePreset(const char* aName)
    {
      KC_String locName(aName);
      // Starts as failed, so the check for TEMPLATE_SAVED can pass only if SaveTemplate really
      // sets the result.
      ZavedConfig::TemplateSaveResult locResult = ZavedConfig::TEMPLATE_FAILED;
      ASSERT_TRUE(ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_WATER, Water(), Metadata(), true, nullptr,
                                                           &locResult));
      ASSERT_EQ(locResult, ZavedConfig::TEMPLATE_SAVED);
    }
    // Gives the position in the page's current list, or -1 when the name is absent. Presets saved
    // after the list was filled are found only once FillWaterPresetComboBox has run again.
    int PresetIndex(const char* aName) const
    {
      for (size_t i = 0; i < myPage->GetPresets().size(); ++i)
        if (myPage->GetPresets()[i].myName == aName)
          return int(i);
      return -1;
    }
    CDlgEnvironmentSettings mySheet;
    RecordingSink mySinks[4];
    P* myPage = nullptr;
    std::vector<std::string> myMessages;
  };
}

// The load under test is the one in SetUp; the first checks read what it left behind, before any
// edit is made.
TEST_F(WaterPageTest, LoadsWriteNothingAndTheLevelAndMeshReachTheView)
{
  // Only the Atmosphere page's wind is written back on a load.
  for (unsigned int locId : envtest::Applied())
    EXPECT_EQ(locId, unsigned(Fn::ATMOSPHERE));
  EXPECT_EQ(Modified(), 0);
  EXPECT_EQ(mySinks[3].myTexts[P::IDC_LEVEL_EDIT], "4.5");
  // The shown values still reach the live water.
  EXPECT_EQ(ZA3D_WaterData::ourData.mySpecExponent, 100.0f);
  // With no preset saved, the list still has its one fixed entry.
  ASSERT_EQ(myPage->GetPresets().size(), 1u);
  EXPECT_STREQ(myPage->GetPresets()[0].myName, "<Modified>");

  envtest::Applied().clear();
  myPage->OnEditChange(P::IDC_LEVEL_EDIT, "20");
  EXPECT_EQ(Float(Environment(), "myWaterLevel"), 20.0f);
  // Comparing the whole list proves that a level edit makes one view call and no other, which a
  // search for WATER_LEVEL would not.
  EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::WATER_LEVEL});
  EXPECT_EQ(Modified(), 1);
  // Half way along 0..127.
  myPage->OnHScroll(P::IDC_LEVEL_SLIDER, 500);
  EXPECT_EQ(Float(Environment(), "myWaterLevel"), 63.5f);
  envtest::Applied().clear();
  myPage->OnRegenerateMesh();
  EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::WATER_MESH});

  // Emptied so that the map compared below holds only the controls touched by this one call, here
  // the regenerate button alone.
  mySinks[3].myEnabled.clear();
  mySheet.EnableRegenerateWaterMesh(false);
  EXPECT_EQ(mySinks[3].myEnabled, (std::map<int, bool>{{P::IDC_REGENERATE_MESH, false}}));
}

TEST_F(WaterPageTest, APresetReplacesTheWaterKeepsTheMapsFoamAndTurnsModifiedOnce)
{
  // The values are set in two rounds. The first, 300 and the trail foam, goes into the preset; the
  // second, 50 and the "mine" textures, stays on the map. Each later check can therefore tell
  // whether a value came from the preset, from the map or from neither.
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 300.0f);
  InstanceSupport::SetText(Water(), "myTrail_Foam", "trail/preset.tga");
  SavePreset("Calm");
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 50.0f);
  InstanceSupport::SetText(Water(), "myWaterSurface_Foam", "foam/mine.tga");
  InstanceSupport::SetText(Water(), "myWaterSurface_FoamMask", "masks/mine.tga");
  // The list was filled before the preset existed, so it must be filled again before the preset
  // can be selected.
  myPage->FillWaterPresetComboBox();
  // The preset is saved as "Calm" but found as "calm", so its name is in lower case by the time it
  // is listed.
  ASSERT_GE(PresetIndex("calm"), 0);

  envtest::Applied().clear();
  myPage->OnPresetSelected(PresetIndex("calm"));
  EXPECT_EQ(Float(Water(), "mySpecExponent"), 300.0f);
  EXPECT_EQ(ZA3D_WaterData::ourData.mySpecExponent, 300.0f);
  EXPECT_EQ(Value(Water(), "myWaterSurface_NormalMask"), "surfaces/dummy.dds");
  // Neither the map's "masks/mine.tga" nor a mask from the preset: the neutral texture is put in.
  // The foam texture in the next check does keep the map's own value.
  EXPECT_EQ(Value(Water(), "myWaterSurface_FoamMask"), "surfaces/textures/black.tga");
  EXPECT_EQ(Value(Water(), "myWaterSurface_Foam"), "foam/mine.tga");
  EXPECT_EQ(Value(Water(), "myTrail_Foam"), "trail/preset.tga");
  EXPECT_EQ(Value(Water(), "myLowEndValuesOverride"), "0.000000");
  EXPECT_EQ(Value(Metadata(), "myWaterTemplate"), "calm");
  EXPECT_TRUE(Applied(Fn::WATER_TEXTURES));
  EXPECT_TRUE(Applied(Fn::WATER_REFRACT_DEEP_COLOR));

  // "<Modified>" itself does nothing.
  myPage->OnPresetSelected(PresetIndex("<Modified>"));
  EXPECT_EQ(Value(Metadata(), "myWaterTemplate"), "calm");

  CEnvironmentAdvancedWaterSurfacePage* s = myPage->GetAdvancedDialog()->GetSurfacePage();
  CEnvironmentAdvancedWaterFoamPage* f = myPage->GetAdvancedDialog()->GetFoamPage();
  // The alpha exponent stops at 0.01; the live value follows.
  s->OnHScroll(CEnvironmentAdvancedWaterSurfacePage::IDC_ALPHA_EXPONENT_SLIDER, 0);
  EXPECT_NEAR(Float(Water(), "myAlphaExponent"), 0.01f, 1e-6);
  EXPECT_NEAR(ZA3D_WaterData::ourData.myAlphaExponent, 0.01f, 1e-6);
  EXPECT_EQ(Value(Metadata(), "myWaterTemplate"), "<Modified>");
  EXPECT_EQ(myPage->GetPresetSelection(), PresetIndex("<Modified>"));
  // A marker that no code under test would write. If the next edit set the preset name again,
  // "kept" would be overwritten, so its survival shows that only the first edit after choosing a
  // preset does so.
  InstanceSupport::SetText(Metadata(), "myWaterTemplate", "kept");
  // A foam speed of -1..1 at three quarters.
  f->OnHScroll(2172, 750);
  // The position maps to -1 + 2 * 750 / 1000 = 0.5.
  EXPECT_NEAR(Float(Water(), "myFoamSpeedU1"), 0.5f, 1e-5);
  EXPECT_NEAR(ZA3D_WaterData::ourData.myFoamSpeedU1, 0.5f, 1e-5);
  EXPECT_EQ(Value(Metadata(), "myWaterTemplate"), "kept");
}

// The load fails before the record is touched: 70 is set just beforehand, so a partial replacement
// or a reset would show.
TEST_F(WaterPageTest, AMissingPresetIsReportedAndChangesNothing)
{
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 70.0f);
  EXPECT_FALSE(myPage->ApplyWaterPreset("gone", nullptr, true));
  EXPECT_EQ(myMessages, std::vector<std::string>{"Error: Failed to load water template"});
  EXPECT_EQ(Float(Water(), "mySpecExponent"), 70.0f);
}

// The pages are first shown to be usable with the record present, so the later refusals can come
// only from its removal.
TEST_F(WaterPageTest, TheAdvancedPagesWithoutTheWaterRecordAreDisabledAndDoNothing)
{
  using S = CEnvironmentAdvancedWaterSurfacePage;
  using F = CEnvironmentAdvancedWaterFoamPage;
  CDlgEnvironmentAdvancedWater* d = myPage->GetAdvancedDialog();
  RecordingSink locSinks[2];
  // Index 0 is the surface page's sink and index 1 the foam page's.
  ASSERT_TRUE(d->OnInitDialog([&locSinks](int anIndex) { return &locSinks[anIndex]; }));
  ASSERT_TRUE(d->InitPages());
  mySheet.LoadData();
  EXPECT_TRUE(d->GetSurfacePage()->IsUsable());
  EXPECT_TRUE(d->GetFoamPage()->IsUsable());

  ASSERT_TRUE(MapData()->DeleteMember("myWaterData"));
  // The pages learn that the record is gone through this load, which has to follow the deletion.
  mySheet.LoadData();
  EXPECT_FALSE(myPage->IsUsable());
  EXPECT_FALSE(d->GetSurfacePage()->IsUsable());
  EXPECT_FALSE(d->GetFoamPage()->IsUsable());
  EXPECT_FALSE(locSinks[0].myEnabled[S::IDC_SPEC_EXPONENT_SLIDER]);
  EXPECT_FALSE(locSinks[0].myEnabled[S::IDC_REFLECTED_COLOR]);
  EXPECT_FALSE(locSinks[0].myEnabled[S::IDC_NORMAL_MAP_EDIT]);
  EXPECT_FALSE(locSinks[1].myEnabled[F::IDC_FOAM_DEPTH_SLIDER]);
  EXPECT_FALSE(locSinks[1].myEnabled[F::IDC_TRAIL_NOISE_EDIT]);
  // The sliders are moved although they are disabled, to prove that the handlers themselves refuse
  // to write and don't rely on the controls being greyed out.
  const int locBefore = Modified();
  d->GetSurfacePage()->OnHScroll(S::IDC_SPEC_EXPONENT_SLIDER, 500);
  d->GetFoamPage()->OnHScroll(F::IDC_FOAM_DEPTH_SLIDER, 500);
  EXPECT_EQ(Modified(), locBefore);
}

TEST_F(WaterPageTest, EachSurfaceColourIsWrittenInFractionsAndTellsTheViewItsFunction)
{
  using S = CEnvironmentAdvancedWaterSurfacePage;
  S* s = myPage->GetAdvancedDialog()->GetSurfacePage();
  // Stands in for the colour dialog and returns true as if a colour had been chosen. The value is
  // laid out as 0xBBGGRR, so 0x33FF00 has red in its lowest byte. The function is static and stays
  // set until it is replaced further down.
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) {
    aColour = 0x33FF00;
    return true;
  });
  // One button, the colour member it must write, and the number of the view function it must call.
  struct Case
  {
    int myButton;
    const char* myMember;
    unsigned int myFunction;
  };
  const Case locCases[] = {{S::IDC_REFLECTED_COLOR, "myReflectedColorScale", 10},
                           {S::IDC_REFRACT_SHALLOW_COLOR, "myRefractShallowColor", 11},
                           {S::IDC_REFRACT_DEEP_COLOR, "myRefractDeepColor", 12}};
  for (const Case& c : locCases)
  {
    // Cleared for each case, so the comparison below sees this button's call alone.
    envtest::Applied().clear();
    const int locBefore = Modified();
    EXPECT_TRUE(s->OnColorButton(c.myButton)) << c.myMember;
    // Red 0, green 255, blue 51 (0x33) as fractions of 255.
    EXPECT_NEAR(Float(Water(), (std::string(c.myMember) + ".myR").c_str()), 0.0f, 1e-4) << c.myMember;
    EXPECT_NEAR(Float(Water(), (std::string(c.myMember) + ".myG").c_str()), 1.0f, 1e-4) << c.myMember;
    EXPECT_NEAR(Float(Water(), (std::string(c.myMember) + ".myB").c_str()), 0.2f, 1e-4) << c.myMember;
    EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{c.myFunction}) << c.myMember;
    EXPECT_GT(Modified(), locBefore) << c.myMember;
  }
  // Cancelled: nothing written, the view not told, the map marked all the same.
  CColorButton::SetColorDialogFunction([](uint32_t&, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) { return false; });
  envtest::Applied().clear();
  const int locBefore = Modified();
  EXPECT_FALSE(s->OnColorButton(S::IDC_REFLECTED_COLOR));
  // Still the green written by the first case of the loop above, so this check depends on that
  // loop having run.
  EXPECT_NEAR(Float(Water(), "myReflectedColorScale.myG"), 1.0f, 1e-4);
  EXPECT_TRUE(envtest::Applied().empty());
  EXPECT_GT(Modified(), locBefore);
}

// Four exponents mark the possible sources: 300 is the preset, 77 and 55 are the two templates'
// own water, and 10 is the map just before loading. The number found after a load therefore names
// its source.
TEST_F(WaterPageTest, AnEnvironmentTemplatesWaterPresetWinsOverItsOwnWaterWhoseMasksAreNeutral)
{
  // Stores the map data together with the metadata, so the preset name set just before the call
  // travels with the template.
  const auto locSaveEnvironment = [this](const char* aName) {
    KC_String locName(aName);
    ZavedConfig::TemplateSaveResult locResult = ZavedConfig::TEMPLATE_FAILED;
    ASSERT_TRUE(ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_ENVIRONMENT, MapData(), Metadata(), true,
                                                         nullptr, &locResult));
    ASSERT_EQ(locResult, ZavedConfig::TEMPLATE_SAVED);
  };
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 300.0f);
  SavePreset("calm");
  // A template naming the preset, with water of its own that differs.
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 77.0f);
  InstanceSupport::SetText(Metadata(), "myWaterTemplate", "calm");
  locSaveEnvironment("withcalm");
  // A template following no preset, with map-made masks.
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 55.0f);
  InstanceSupport::SetText(Water(), "myWaterSurface_NormalMask", "masks/mine.dds");
  InstanceSupport::SetText(Water(), "myWaterSurface_FoamMask", "masks/foam.tga");
  InstanceSupport::SetFloat(Water(), "myLowEndValuesOverride", 1.0f);
  InstanceSupport::SetText(Metadata(), "myWaterTemplate", "<Custom>");
  locSaveEnvironment("own");
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 10.0f);
  // Needed so that "calm" has an entry for the selection check after the first load.
  myPage->FillWaterPresetComboBox();

  int locBefore = Modified();
  ASSERT_TRUE(myPage->LoadEnvironmentForPage("withcalm", true));
  // 300 and not 77: the named preset is applied over the water stored in the template.
  EXPECT_EQ(Float(Water(), "mySpecExponent"), 300.0f);
  EXPECT_EQ(Value(Metadata(), "myWaterTemplate"), "calm");
  EXPECT_EQ(myPage->GetPresetSelection(), PresetIndex("calm"));
  EXPECT_GT(Modified(), locBefore);

  locBefore = Modified();
  ASSERT_TRUE(myPage->LoadEnvironmentForPage("own", true));
  EXPECT_EQ(Float(Water(), "mySpecExponent"), 55.0f);
  EXPECT_EQ(Value(Water(), "myWaterSurface_NormalMask"), "surfaces/dummy.dds");
  EXPECT_EQ(Value(Water(), "myWaterSurface_FoamMask"), "surfaces/textures/black.tga");
  EXPECT_EQ(Float(Water(), "myLowEndValuesOverride"), 0.0f);
  // The template was saved with "<Custom>", yet the metadata ends as "<Modified>", the entry that
  // the combo box can select.
  EXPECT_EQ(Value(Metadata(), "myWaterTemplate"), "<Modified>");
  EXPECT_EQ(myPage->GetPresetSelection(), PresetIndex("<Modified>"));
  EXPECT_GT(Modified(), locBefore);

  // A name that is no environment template changes nothing.
  InstanceSupport::SetFloat(Water(), "mySpecExponent", 12.0f);
  // The exponent is set to 12, unlike any stored value, so even a load that partly succeeded would
  // be noticed.
  EXPECT_FALSE(myPage->LoadEnvironmentForPage("nosuch", true));
  EXPECT_EQ(Float(Water(), "mySpecExponent"), 12.0f);
}
