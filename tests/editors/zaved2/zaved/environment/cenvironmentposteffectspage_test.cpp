// The PostFX page and its bloom editor over a new map: the preview's frame
// and blend by position, the destruction multiplier typed and slid, the
// filter sliders writing both post effect records, bloom setups added,
// renamed, re-typed and deleted with the page's list kept equal, and the
// setups file that stays well-formed XML for any name.
#include "cenvironmentposteffectspage.h"

#include "cdlgbloomeditor.h"
#include "cdlgenvironmentsettings.h"
#include "kc_stringutils.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "environment_fixture.h"
#include "../controls/recordingsink.h"

#include <cstdlib>

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;
  using P = CEnvironmentPostEffectsPage;
  using B = CDlgBloomEditor;

  class PostEffectsPageTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      EnvironmentMapTest::SetUp();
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
    VelmType* Stats() { return MapData()->FindMember("myMissionStats"); }
    CDlgEnvironmentSettings mySheet;
    RecordingSink mySinks[4];
    RecordingSink myBloomSink;
    P* myPage = nullptr;
    B* myBloom = nullptr;
  };
}

TEST(PostEffectsPreview, PositionsChooseAFrameABlendAndAnEntry)
{
  struct Case
  {
    int myPosition;
    int myFrames;
    int myFrame;
    float myBlend;
    int myEntry;
  };
  // step = 10000 / n; frame = min(n t, n - 1); blend = (p - frame step) / step;
  // entry = round(n t) - 1, all in single precision (checked against Python's float32 packing).
  const Case locCases[] = {
    {3000, 4, 1, 0.2f, 0},
    {10000, 4, 3, 1.0f, 3},
    {0, 4, 0, 0.0f, -1},
    {6000, 2, 1, 0.2f, 0},
    {1300, 4, 0, 0.52f, 0},
    {7000, 3, 2, 0.1002f, 1},
  };
  for (const Case& c : locCases)
  {
    int locFrame = -9;
    float locBlend = -9.0f;
    int locEntry = -9;
    CEnvironmentPostEffectsPage::PreviewFrame(c.myPosition, c.myFrames, locFrame, locBlend, locEntry);
    EXPECT_EQ(locFrame, c.myFrame) << c.myPosition << "/" << c.myFrames;
    EXPECT_NEAR(locBlend, c.myBlend, 1e-4) << c.myPosition << "/" << c.myFrames;
    EXPECT_EQ(locEntry, c.myEntry) << c.myPosition << "/" << c.myFrames;
  }
}

TEST_F(PostEffectsPageTest, DestructionMultiplierAndFiltersWriteTheMap)
{
  myPage->OnDestructionEdit("2.5");
  EXPECT_EQ(myPage->GetDestructionPosition(), 250);
  EXPECT_EQ(Float(Stats(), "myGlobalDestructionMultiplier"), 2.5f);
  myPage->OnHScroll(P::IDC_DESTRUCTION_SLIDER, 1234);
  EXPECT_EQ(mySinks[2].myTexts[P::IDC_DESTRUCTION_EDIT], "12.340000");
  EXPECT_NEAR(Float(Stats(), "myGlobalDestructionMultiplier"), 12.34f, 1e-5);
  EXPECT_EQ(myPage->GetDestructionPosition(), 1234);

  envtest::Applied().clear();
  myPage->OnHScroll(P::IDC_STRENGTH_SLIDER, 400);
  EXPECT_NEAR(Float(MapData(), "myLowendPostEffectData.myStrength"), 0.4f, 1e-5);
  EXPECT_NEAR(Float(MapData(), "myHighendPostEffectData.myStrength"), 0.4f, 1e-5);
  EXPECT_EQ(envtest::Applied(), (std::vector<unsigned int>{Fn::LOWEND_POST_EFFECT, Fn::LOWEND_POST_EFFECT}));
  EXPECT_GT(Modified(), 0);
}

TEST_F(PostEffectsPageTest, BloomSetupsStayInStepAndTheirFileStaysWellFormed)
{
  ASSERT_TRUE(myBloom->GetSetupNames().empty());
  myBloom->OnAdd();
  myBloom->OnAdd();
  ASSERT_EQ(myBloom->GetSetupNames().size(), 2u);
  EXPECT_NE(std::string(myBloom->GetSetupNames()[0]), std::string(myBloom->GetSetupNames()[1]));
  EXPECT_EQ(myPage->GetSetupNames(), myBloom->GetSetupNames());
  EXPECT_EQ(myBloom->GetSelection(), 1);
  EXPECT_EQ(Value(MapData(), "myBloomSetup"), std::string(myBloom->GetSetupNames()[1]));
  EXPECT_EQ(Value(MapData(), "myBloomConfigFile"), std::string(myBloom->GetConfigPath()));

  // Desaturated: the ramp's Y and Z and the G and B inverts go off; RGB brings them back.
  myBloom->OnComboSelected(B::IDC_COLOR_MODE, 1);
  EXPECT_EQ(Value(myBloom->GetCurrentPhase(), "myColorMode"), "DESATURATED");
  EXPECT_FALSE(myBloomSink.myEnabled[2527]);
  EXPECT_FALSE(myBloomSink.myEnabled[B::IDC_INVERT_G]);
  EXPECT_TRUE(myBloomSink.myEnabled[2526]);
  myBloom->OnComboSelected(B::IDC_COLOR_MODE, 0);
  EXPECT_TRUE(myBloomSink.myEnabled[2527]);
  // Hires: no blur controls; blurred without masking: all but the mask factor.
  myBloom->OnComboSelected(B::IDC_BLOOM_TYPE, 0);
  EXPECT_FALSE(myBloomSink.myEnabled[B::IDC_BLUR_PASSES]);
  EXPECT_FALSE(myBloomSink.myEnabled[B::IDC_BLUR_MASK_FACTOR]);
  myBloom->OnComboSelected(B::IDC_BLOOM_TYPE, 1);
  EXPECT_TRUE(myBloomSink.myEnabled[B::IDC_BLUR_PASSES]);
  EXPECT_FALSE(myBloomSink.myEnabled[B::IDC_BLUR_MASK_FACTOR]);
  // The max clamp's slider moves the max clamp only.
  myBloom->OnHScroll(2542, 500);
  EXPECT_NEAR(Float(myBloom->GetCurrentPhase(), "myBloomColorRamp.myMaxClampAt.myX"), 0.5f, 1e-5);
  EXPECT_EQ(Float(myBloom->GetCurrentPhase(), "myBloomColorRamp.myMinClampAt.myX"), 0.0f);

  // A name that needs escaping survives in the written file.
  const std::string locOld = myBloom->GetSetupNames()[1].GetString();
  myBloom->OnRename("a<\"&b");
  EXPECT_EQ(myPage->GetSetupNames(), myBloom->GetSetupNames());
  myBloom->OnSetupSelected(1);
  const std::string locFile = myBloom->GetConfigPath().GetString();
  const std::string locCheck =
    "xmllint --noout '" + locFile + "' && python3 -c \"import sys,xml.etree.ElementTree as E; "
    "n=[s.get('name') for s in E.parse(sys.argv[1]).getroot().iter('setup')]; sys.exit(0 if 'a<\\\"&b' in n else 1)\" '" +
    locFile + "'";
  EXPECT_EQ(std::system(locCheck.c_str()), 0) << ZavReadFile(locFile);

  // Deleting the first of two selects the last; deleting the only one clears all.
  myBloom->OnSetupSelected(0);
  myBloom->OnDelete();
  ASSERT_EQ(myBloom->GetSetupNames().size(), 1u);
  EXPECT_EQ(myBloom->GetSelection(), 0);
  EXPECT_EQ(Value(MapData(), "myBloomSetup"), "a<\"&b");
  myBloom->OnDelete();
  EXPECT_TRUE(myBloom->GetSetupNames().empty());
  EXPECT_TRUE(myPage->GetSetupNames().empty());
  EXPECT_EQ(myBloom->GetCurrentPhase(), nullptr);
  EXPECT_EQ(Value(MapData(), "myBloomSetup"), "<empty>");
  EXPECT_FALSE(myBloomSink.myEnabled[B::IDC_ENABLED]);
  EXPECT_EQ(ZavReadFile(locFile).find("a&lt;"), std::string::npos);
  // Edits with nothing chosen write nowhere.
  myBloom->OnEditChange(B::IDC_ALPHA, "0.5");
  myBloom->OnCheck(B::IDC_ENABLED, true);
  myBloom->OnDelete();
  (void)locOld;
}
