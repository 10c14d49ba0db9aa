// The bloom editor over a new map with the 3D layer's bloom on the recording
// device: every value edited reaches the first phase of the live setup the
// map names, the ramp sliders reach their own live field only, a colour is
// read back into the live phase (also after Cancel), the binding follows a
// rebuild of the render resources and is dropped when the manager drops the
// setup; setup names are found exactly before by prefix; a template applied
// to the PostFX page marks the map modified.
#include "cdlgbloomeditor.h"

#include "cdlgenvironmentsettings.h"
#include "cenvironmentposteffectspage.h"
#include "sy3d_hardwaretests.h"
#include "sy3d_render.h"
#include "za3d_bloom.h"
#include "environment_fixture.h"
#include "../controls/recordingsink.h"

namespace
{
  using B = CDlgBloomEditor;

  class BloomEditorTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      // A card with pixel shaders 2.0, so that the view renderer keeps its
      // post effects (bloom) on the recording device.
      myOldPixelShader = SY3D_GetHardwareProfile().myPixelShaderVersion;
      SY3D_GetHardwareProfile().myPixelShaderVersion = 0x200;
      EnvironmentMapTest::SetUp();
      ASSERT_NE(SY3D_Render::GetInstance(), nullptr);
      ASSERT_NE(SY3D_Render::GetInstance()->GetBloomManager(), nullptr);
      mySheet.myShowMessage = [](const char*, const char*) {};
      ASSERT_TRUE(mySheet.OnInitDialog([this](int anIndex) { return &mySinks[anIndex]; }));
      myPage = mySheet.GetPostEffectsPage();
      ASSERT_NE(myPage, nullptr);
      myBloom = myPage->GetBloomEditor();
      myBloom->SetSink(&myBloomSink);
      ASSERT_TRUE(myBloom->OnInitDialog());
      ASSERT_TRUE(mySheet.InitControls());
      mySheet.LoadData();
      myFixture.myEvents.myEvents.clear();
    }
    void TearDown() override
    {
      EnvironmentMapTest::TearDown();
      SY3D_GetHardwareProfile().myPixelShaderVersion = myOldPixelShader;
    }
    static ZA3D_BloomManager* Manager() { return SY3D_Render::GetInstance()->GetBloomManager(); }

    int myOldPixelShader = 0;
    CDlgEnvironmentSettings mySheet;
    RecordingSink mySinks[4];
    RecordingSink myBloomSink;
    CEnvironmentPostEffectsPage* myPage = nullptr;
    B* myBloom = nullptr;
  };

  bool locChooseColour(uint32_t& aColour, uint32_t (&)[CColorButton::NUM_CUSTOM_COLORS])
  {
    aColour = 0x3300FF;  // red 255, green 0, blue 51 (COLORREF order)
    return true;
  }
  bool locCancelColour(uint32_t&, uint32_t (&)[CColorButton::NUM_CUSTOM_COLORS]) { return false; }
}

TEST_F(BloomEditorTest, EditsReachTheLivePhaseOfTheSelectedSetup)
{
  myBloom->OnAdd();
  ZA3D_BloomPhase* locLive = myBloom->GetLivePhase();
  ASSERT_NE(locLive, nullptr);
  ASSERT_EQ(Manager()->GetNumSetups(), 1);
  EXPECT_EQ(Manager()->GetSetup(0)->myName, myBloom->GetSetupNames()[0]);

  // Check boxes: the bool (invert flags: 0 or 1) into the live field.
  myBloom->OnCheck(B::IDC_ENABLED, true);
  EXPECT_TRUE(locLive->myEnable);
  myBloom->OnCheck(B::IDC_BLUR_MASKING, true);
  EXPECT_TRUE(locLive->myBlurMasking);
  myBloom->OnCheck(B::IDC_COLOR_RAMP, false);
  EXPECT_FALSE(locLive->myColorRampFlag);
  myBloom->OnCheck(B::IDC_COLOR_RAMP, true);
  EXPECT_TRUE(locLive->myColorRampFlag);
  myBloom->OnCheck(B::IDC_INVERT_G, true);
  EXPECT_EQ(locLive->myColorRamp.myInvertFlag[1], 1);
  EXPECT_EQ(locLive->myColorRamp.myInvertFlag[0], 0);

  // Edits: integer and floats; the alpha is the colour's fourth component.
  myBloom->OnEditChange(B::IDC_BLUR_PASSES, "3");
  EXPECT_EQ(locLive->myNumBlurPasses, 3);
  myBloom->OnEditChange(B::IDC_BLUR_PUNCH, "1.5");
  EXPECT_FLOAT_EQ(locLive->myBlurExtraPunch, 1.5f);
  myBloom->OnEditChange(B::IDC_BLUR_MASK_FACTOR, "0.25");
  EXPECT_FLOAT_EQ(locLive->myBlurMaskFactor, 0.25f);
  myBloom->OnEditChange(B::IDC_ALPHA, "0.5");
  EXPECT_FLOAT_EQ(locLive->myColor[3], 0.5f);

  // Combo boxes: the text into the record, the item data into the live phase.
  struct Case
  {
    int myCombo;
    int myIndex;
    const char* myMember;
    const char* myText;
    int ZA3D_BloomPhase::*myField;
    int myValue;
  };
  const Case locCases[] = {
    {B::IDC_BLOOM_TYPE, 1, "myBloomType", "BLURRED", &ZA3D_BloomPhase::myBloomType, 1},
    {B::IDC_BLUR_MODE, 2, "myBlurMode", "BLEED_DARK", &ZA3D_BloomPhase::myBlurMode, 2},
    {B::IDC_COLOR_MODE, 1, "myColorMode", "DESATURATED", &ZA3D_BloomPhase::myColorMode, 1},
    {B::IDC_SOURCE_BLEND, 4, "mySourceBlend", "SRCALPHA", &ZA3D_BloomPhase::mySourceBlend, 5},
    {B::IDC_DEST_BLEND, 10, "myDestBlend", "SRCALPHASAT", &ZA3D_BloomPhase::myDestBlend, 11},
    {B::IDC_DEST_BLEND, 0, "myDestBlend", "ZERO", &ZA3D_BloomPhase::myDestBlend, 1},
  };
  for (const Case& c : locCases)
  {
    myBloom->OnComboSelected(c.myCombo, c.myIndex);
    EXPECT_EQ(Value(myBloom->GetCurrentPhase(), c.myMember), c.myText) << c.myCombo;
    EXPECT_EQ(locLive->*c.myField, c.myValue) << c.myCombo;
  }
  myBloom->OnComboSelected(B::IDC_COLOR_MODE, 0);

  // Ramp items mirror into their own live field only.
  const float locMinAt = locLive->myColorRamp.myMinClampAt[0];
  myBloom->OnHScroll(2542, 500);
  EXPECT_FLOAT_EQ(locLive->myColorRamp.myMaxClampAt[0], 0.5f);
  EXPECT_EQ(locLive->myColorRamp.myMinClampAt[0], locMinAt);
  myBloom->OnEditChange(2527, "1.25");
  EXPECT_FLOAT_EQ(locLive->myColorRamp.myCenter[1], 1.25f);
  myBloom->OnHScroll(2553, 1000);
  EXPECT_FLOAT_EQ(locLive->myColorRamp.myScale[2], 3.0f);
  EXPECT_GT(Modified(), 0);
}

TEST_F(BloomEditorTest, ColoursAreReadBackIntoTheLivePhaseAlsoAfterCancel)
{
  myBloom->OnAdd();
  ZA3D_BloomPhase* locLive = myBloom->GetLivePhase();
  ASSERT_NE(locLive, nullptr);
  myBloom->OnEditChange(B::IDC_ALPHA, "0.75");
  struct Case
  {
    int myButton;
    const char* myMember;
    float* myLive;
  };
  const Case locCases[] = {
    {B::IDC_COLOR, "myColor", locLive->myColor},
    {B::IDC_MIN_CLAMP_COLOR, "myBloomColorRamp.myMinClampValue", locLive->myColorRamp.myMinClampValue},
    {B::IDC_MAX_CLAMP_COLOR, "myBloomColorRamp.myMaxClampValue", locLive->myColorRamp.myMaxClampValue},
  };
  VelmType* locPhase = myBloom->GetCurrentPhase();
  for (const Case& c : locCases)
  {
    CColorButton::SetColorDialogFunction(&locChooseColour);
    int locBefore = Modified();
    EXPECT_TRUE(myBloom->OnColorButton(c.myButton)) << c.myButton;
    const std::string locMember = c.myMember;
    // Float mode: 255, 0, 51 are 1, 0, 0.2.
    EXPECT_NEAR(Float(locPhase, (locMember + ".myR").c_str()), 1.0f, 1e-5) << c.myButton;
    EXPECT_NEAR(Float(locPhase, (locMember + ".myB").c_str()), 0.2f, 1e-5) << c.myButton;
    EXPECT_NEAR(c.myLive[0], 1.0f, 1e-5) << c.myButton;
    EXPECT_NEAR(c.myLive[1], 0.0f, 1e-5) << c.myButton;
    EXPECT_NEAR(c.myLive[2], 0.2f, 1e-5) << c.myButton;
    EXPECT_GT(Modified(), locBefore) << c.myButton;

    // Cancel: the live colour is set to the unchanged record, the map marked.
    c.myLive[0] = c.myLive[1] = c.myLive[2] = 0.5f;
    CColorButton::SetColorDialogFunction(&locCancelColour);
    locBefore = Modified();
    EXPECT_FALSE(myBloom->OnColorButton(c.myButton)) << c.myButton;
    EXPECT_NEAR(c.myLive[0], 1.0f, 1e-5) << c.myButton;
    EXPECT_NEAR(c.myLive[2], 0.2f, 1e-5) << c.myButton;
    EXPECT_GT(Modified(), locBefore) << c.myButton;
  }
  EXPECT_FLOAT_EQ(locLive->myColor[3], 0.75f);
}

TEST_F(BloomEditorTest, TheBindingFollowsARebuildAndIsDroppedWithTheLiveSetup)
{
  myBloom->OnAdd();
  ASSERT_NE(myBloom->GetLivePhase(), nullptr);
  // The render view resized: the editor binds the newly loaded setup.
  ASSERT_TRUE(Facade()->Post(ZE_RENDER_SIZE_CHANGED, 0));
  ZA3D_BloomPhase* locLive = myBloom->GetLivePhase();
  ASSERT_NE(locLive, nullptr);
  ASSERT_EQ(Manager()->GetNumSetups(), 1);
  EXPECT_EQ(Manager()->GetSetup(0)->GetPhase(0), locLive);
  myBloom->OnHScroll(2548, 250);
  EXPECT_FLOAT_EQ(locLive->myColorRamp.myCenter[0], 0.5f);

  // Another setup loaded by the manager: the editor writes nothing through the
  // old phase (the address sanitizer checks) and edits only the records.
  Manager()->SetSetup("", "no such setup");
  EXPECT_EQ(myBloom->GetLivePhase(), nullptr);
  myBloom->OnHScroll(2548, 500);
  myBloom->OnEditChange(2527, "1.5");
  myBloom->OnCheck(B::IDC_ENABLED, true);
  EXPECT_FLOAT_EQ(Float(myBloom->GetCurrentPhase(), "myBloomColorRamp.myCenter.myX"), 1.0f);
  EXPECT_EQ(Value(myBloom->GetCurrentPhase(), "myEnabledFlag"), "TRUE");

  // Choosing a setup again binds it again.
  myBloom->OnSetupSelected(0);
  ZA3D_BloomPhase* locAgain = myBloom->GetLivePhase();
  ASSERT_NE(locAgain, nullptr);
  EXPECT_TRUE(locAgain->myEnable);
  EXPECT_FLOAT_EQ(locAgain->myColorRamp.myCenter[1], 1.5f);
}

TEST_F(BloomEditorTest, SetupNamesAreFoundExactlyBeforeByPrefix)
{
  myBloom->OnAdd();
  myBloom->OnRename("warm2");
  myBloom->OnAdd();
  myBloom->OnRename("warm");
  myBloom->OnAdd();
  myBloom->OnRename("cold");
  ASSERT_EQ(myPage->GetSetupNames(), myBloom->GetSetupNames());
  struct Case
  {
    const char* myName;
    int mySelection;
  };
  const Case locCases[] = {{"warm", 1}, {"WARM", 1}, {"warm2", 0}, {"war", 0}, {"cold", 2}, {"warmer", -1}};
  for (const Case& c : locCases)
  {
    myBloom->SelectSetupByName(c.myName);
    EXPECT_EQ(myBloom->GetSelection(), c.mySelection) << c.myName;
    myPage->SelectSetupName(c.myName);
    EXPECT_EQ(myPage->GetSetupSelection(), c.mySelection) << c.myName;
  }
  myBloom->SelectSetupByName("warm");
  EXPECT_EQ(Value(MapData(), "myBloomSetup"), "warm");
}

TEST_F(BloomEditorTest, ATemplateAppliedToThePageMarksTheMapModified)
{
  mySheet.OnExport("dawn");
  int locBefore = Modified();
  ASSERT_TRUE(myPage->LoadEnvironmentForPage(nullptr, false));
  EXPECT_EQ(Modified(), locBefore);
  ASSERT_TRUE(myPage->LoadEnvironmentForPage("dawn", false));
  EXPECT_EQ(Modified(), locBefore);
  ASSERT_TRUE(myPage->LoadEnvironmentForPage("dawn", true));
  EXPECT_GT(Modified(), locBefore);
}
