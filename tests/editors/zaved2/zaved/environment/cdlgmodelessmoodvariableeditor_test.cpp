// The Advanced Mood dialog over a new map's moods: a mood chosen on the
// PostFX page (event 112) is shown and gets its bloom variable; the state
// boxes create, enable and disable variables and switch their rows; sliders
// and edits store through the variables' setters, colour rows convert to
// bytes and back; a removed mood leaves the dialog empty; the precipitation
// model is kept only as a path below the working folder; the PostFX page's
// mood list adds, moves, deletes and previews the moods; loading twice
// leaves the dialog hearing each event once.
#include "cdlgmodelessmoodvariableeditor.h"

#include "cenvironmentposteffectspage.h"
#include "cenvironmentsettingspage.h"
#include "guidispatcher.h"
#include "moodeditor.h"
#include "moodvariablecontrols.h"
#include "za3d_moodmanager.h"
#include "zavedmood.h"
#include "zavedmoodvariable.h"
#include "environment_fixture.h"
#include "../controls/recordingsink.h"

namespace
{
  using D = CDlgModelessMoodVariableEditor;
  using S = MoodVarComboBox;

  class MoodDialogTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      EnvironmentMapTest::SetUp();
      if (!ZA3D_MoodManager::GetInstance())
      {
        ASSERT_TRUE(ZA3D_MoodManager::Create(nullptr));
        myOwnManagerFlag = true;
      }
      MoodEditor::GetInstance()->SetWorld(Facade()->GetRenderer()->GetWorld());
      myDialog.reset(new D);
      myDialog->SetSink(&mySink);
      myDialog->myShow = [this] { ++myShows; };
      ASSERT_TRUE(myDialog->DoDataExchange());
      myDialog->LoadData();
      myMood = MoodEditor::GetInstance()->AddMood("Dusk");
      ASSERT_NE(myMood, nullptr);
    }
    void TearDown() override
    {
      myDialog.reset();
      if (MoodEditor::HasInstance())
        MoodEditor::Destroy();
      if (myOwnManagerFlag)
        ZA3D_MoodManager::Destroy();
      EnvironmentMapTest::TearDown();
    }
    int State(int aCombo) const { return dynamic_cast<S*>(myDialog->FindControl(aCombo))->GetSelection(); }
    ZavedMoodVariable* Variable(const char* aName) const { return myMood->FindVariable(aName); }
    std::unique_ptr<D> myDialog;
    RecordingSink mySink;
    ZavedMood* myMood = nullptr;
    int myShows = 0;
    bool myOwnManagerFlag = false;
  };
}

TEST_F(MoodDialogTest, TheMoodChosenOnThePostFXPageIsShownWithItsBloomVariable)
{
  ASSERT_EQ(myMood->FindVariable("myBloom.mySetup"), nullptr);
  CEnvironmentPostEffectsPage locPage;
  ASSERT_TRUE(locPage.OnInitDialog());
  locPage.RefillMoodList();
  locPage.OnMoodSelected(0);
  locPage.OnEditMood();
  EXPECT_EQ(myDialog->GetMood(), myMood);
  EXPECT_EQ(myShows, 1);
  ZavedMoodVariable* locBloom = Variable("myBloom.mySetup");
  ASSERT_NE(locBloom, nullptr);
  EXPECT_FALSE(locBloom->GetEnableFlag());
  EXPECT_EQ(State(2441), S::STATE_DISABLED);
  EXPECT_EQ(mySink.myTexts[D::IDC_NAME], "Dusk");
  EXPECT_FALSE(mySink.myEnabled[2417]);

  // Removed elsewhere: no mood, every row disabled, the dialog still shown.
  MoodEditor::GetInstance()->RemoveMood(myMood);
  myMood = nullptr;
  EXPECT_EQ(myDialog->GetMood(), nullptr);
  EXPECT_EQ(State(2421), S::STATE_DISABLED);
  EXPECT_EQ(myShows, 2);
}

TEST_F(MoodDialogTest, StateBoxesCreateAndSwitchVariablesAndSlidersStoreTheirRange)
{
  myDialog->SetMood(myMood);
  // "Enabled" on "Fog start" creates it, enabled and not from the environment, and opens its row.
  myDialog->OnSelChange(2421, S::STATE_ENABLED);
  ZavedMoodVariable* locStart = Variable("myFog.myFogStart");
  ASSERT_NE(dynamic_cast<ZavedMoodVariableDecimal*>(locStart), nullptr);
  EXPECT_TRUE(locStart->GetEnableFlag());
  EXPECT_FALSE(locStart->GetUseEnvParamsFlag());
  EXPECT_TRUE(mySink.myEnabled[2417]);
  EXPECT_TRUE(mySink.myEnabled[2418]);
  struct Case
  {
    int myPosition;
    float myValue;
  };
  // Fog start runs 0 to 5000 over 10000 steps.
  const Case locCases[] = {{10000, 5000.0f}, {2500, 1250.0f}, {0, 0.0f}, {12000, 5000.0f}};
  for (const Case& c : locCases)
  {
    myDialog->OnHScroll(2417, c.myPosition);
    EXPECT_NEAR(locStart->GetDecimal(), c.myValue, 1e-2) << c.myPosition;
  }
  // Typed beyond the range: stored as typed, the slider at its end, the text kept.
  myDialog->OnEditChange(2418, "7000");
  EXPECT_EQ(locStart->GetDecimal(), 7000.0f);
  EXPECT_EQ(dynamic_cast<MoodVarSlider*>(myDialog->FindControl(2417))->GetPosition(), 10000);
  EXPECT_EQ(dynamic_cast<MoodVarDecimalEdit*>(myDialog->FindControl(2418))->GetText(), "7000");

  // A range starting at 0.2 over a stored 0 stands at 0.
  myDialog->OnSelChange(2425, S::STATE_ENABLED);
  EXPECT_EQ(dynamic_cast<MoodVarSlider*>(myDialog->FindControl(2426))->GetPosition(), 0);

  // "Use environment" then "Disabled" keeps the environment flag; the row stays shut.
  myDialog->OnSelChange(2422, S::STATE_USE_ENVIRONMENT);
  ZavedMoodVariable* locEnd = Variable("myFog.myFogEnd");
  ASSERT_NE(locEnd, nullptr);
  EXPECT_TRUE(locEnd->GetEnableFlag());
  EXPECT_TRUE(locEnd->GetUseEnvParamsFlag());
  EXPECT_FALSE(mySink.myEnabled[2423]);
  myDialog->OnSelChange(2422, S::STATE_DISABLED);
  EXPECT_FALSE(locEnd->GetEnableFlag());
  EXPECT_TRUE(locEnd->GetUseEnvParamsFlag());
}

TEST_F(MoodDialogTest, ScaledColourRowsConvertThroughBytes)
{
  myDialog->SetMood(myMood);
  myDialog->OnSelChange(2494, S::STATE_ENABLED);
  ZavedMoodVariable* locLevels = Variable("myWarFilter.myLevels");
  ASSERT_NE(dynamic_cast<ZavedMoodVariableRGB*>(locLevels), nullptr);
  MoodVarRGBColorButton* locButton = dynamic_cast<MoodVarRGBColorButton*>(myDialog->FindControl(2493));
  locLevels->SetRGB(2.0f, 1.0f, 0.0f);
  myDialog->RefreshControls();
  uint8_t r = 0, g = 0, b = 0;
  locButton->GetButton().GetColorBytes(r, g, b);
  // 0..2 onto bytes: x 127.5, truncated.
  EXPECT_EQ(int(r), 255);
  EXPECT_EQ(int(g), 127);
  EXPECT_EQ(int(b), 0);
  // Cancelled: the shown colour is stored back, 127 x 2 / 255.
  CColorButton::SetColorDialogFunction([](uint32_t&, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) { return false; });
  myDialog->OnClick(2493);
  float locR = 0, locG = 0, locB = 0;
  locLevels->GetRGB(locR, locG, locB);
  EXPECT_NEAR(locR, 2.0f, 1e-5);
  EXPECT_NEAR(locG, 127.0f * 2.0f / 255.0f, 1e-5);
  EXPECT_EQ(locB, 0.0f);
}

TEST_F(MoodDialogTest, TheBloomRowOpensItsInterpolationTimeAndSetupListWhichStoreIntoTheBloomVariable)
{
  myDialog->SetMood(myMood);
  EXPECT_FALSE(mySink.myEnabled[D::IDC_BLOOM_TIME]);
  EXPECT_FALSE(mySink.myEnabled[D::IDC_ACTIVE_BLOOM]);
  myDialog->OnSelChange(D::IDC_BLOOM_STATE, S::STATE_ENABLED);
  EXPECT_TRUE(mySink.myEnabled[D::IDC_BLOOM_TIME]);
  EXPECT_TRUE(mySink.myEnabled[D::IDC_ACTIVE_BLOOM]);
  // The interpolation time is the bloom variable's second decimal.
  myDialog->OnEditChange(D::IDC_BLOOM_TIME, "2.5");
  auto* locBloom = dynamic_cast<ZavedMoodVariableFileAndText*>(Variable("myBloom.mySetup"));
  ASSERT_NE(locBloom, nullptr);
  float a = -1, b = -1, c = -1;
  locBloom->GetDecimals(a, b, c);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 2.5f);
  EXPECT_EQ(c, 0.0f);
  myDialog->OnSelChange(D::IDC_BLOOM_STATE, S::STATE_USE_ENVIRONMENT);
  EXPECT_FALSE(mySink.myEnabled[D::IDC_BLOOM_TIME]);
  EXPECT_FALSE(mySink.myEnabled[D::IDC_ACTIVE_BLOOM]);
}

TEST_F(MoodDialogTest, ThePrecipitationModelIsStoredBelowTheWorkingFolderOnly)
{
  myDialog->SetMood(myMood);
  // "Enabled" on the precipitation row creates its variable and opens the model box.
  myDialog->OnSelChange(2512, S::STATE_ENABLED);
  ZavedMoodVariable* locSetup = Variable("myCameraEffectObject.mySetup");
  ASSERT_NE(dynamic_cast<ZavedMoodVariableFileAndText*>(locSetup), nullptr);
  const std::string locFolder = CEnvironmentSettingsPage::GetWorkingFolder().GetString();
  std::string locPicked;
  myDialog->myBrowseFile = [&](const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut) {
    EXPECT_EQ(std::string(aRoot), locFolder);
    EXPECT_STREQ(aStart, "landscapes/weather/");
    EXPECT_STREQ(anExtension, "zod");
    aPathOut = locPicked.c_str();
    return true;
  };
  std::vector<std::string> locMessages;
  myDialog->myShowMessage = [&](const char* aText, const char* aCaption) {
    locMessages.push_back(std::string(aCaption) + ": " + aText);
  };
  locPicked = locFolder + "/landscapes/weather/rain.zod";
  myDialog->OnBrowseModel();
  EXPECT_STREQ(locSetup->GetFile(), "landscapes/weather/rain.zod");
  EXPECT_EQ(mySink.myTexts[2513], "landscapes/weather/rain.zod");
  EXPECT_TRUE(locMessages.empty());
  for (const std::string& locPath : {std::string("/elsewhere/hail.zod"), locFolder + "2/hail.zod",
                                     locFolder + "/../hail.zod", locFolder})
  {
    locMessages.clear();
    locPicked = locPath;
    myDialog->OnBrowseModel();
    EXPECT_STREQ(locSetup->GetFile(), "landscapes/weather/rain.zod") << locPath;
    EXPECT_EQ(mySink.myTexts[2513], "landscapes/weather/rain.zod") << locPath;
    EXPECT_EQ(locMessages.size(), 1u) << locPath;
  }
  // Cancelled: nothing changes, nothing is said.
  locMessages.clear();
  myDialog->myBrowseFile = [](const char*, const char*, const char*, KC_String&) { return false; };
  myDialog->OnBrowseModel();
  EXPECT_STREQ(locSetup->GetFile(), "landscapes/weather/rain.zod");
  EXPECT_TRUE(locMessages.empty());
}

TEST_F(MoodDialogTest, ThePostFXMoodListAddsMovesDeletesAndPreviewsItsMoods)
{
  CEnvironmentPostEffectsPage locPage;
  ASSERT_TRUE(locPage.OnInitDialog());
  locPage.RefillMoodList();
  locPage.OnAddMood();
  ASSERT_EQ(locPage.GetMoodNames().size(), 2u);
  EXPECT_STREQ(locPage.GetMoodNames()[0], "Dusk");
  EXPECT_STREQ(locPage.GetMoodNames()[1], "Unnamed");
  ZA3D_MoodManager* locManager = ZA3D_MoodManager::GetInstance();
  ASSERT_EQ(locManager->GetNumFrames(), 2);

  // Entry k of n moods puts the preview at (k + 1) (10000 / n): entry 0 of 2 at
  // 5000, which in single precision rounded toward zero, as the engine
  // computes, is t = 0.49999997: frame 0 fully blended; entry 1 at 10000,
  // the last frame.
  locPage.OnMoodSelected(0);
  EXPECT_EQ(locPage.GetPreviewPosition(), 5000);
  EXPECT_EQ(locManager->myCurrentFrame, 0);
  EXPECT_NEAR(locManager->myInterpolation, 1.0f, 1e-6);
  locPage.OnMoodSelected(1);
  EXPECT_EQ(locPage.GetPreviewPosition(), 10000);
  EXPECT_EQ(locManager->myCurrentFrame, 1);

  // "Down" on the last and "Up" on the first do nothing.
  locPage.OnMoveMood(false);
  EXPECT_STREQ(locPage.GetMoodNames()[1], "Unnamed");
  EXPECT_EQ(locPage.GetMoodSelection(), 1);
  locPage.OnMoveMood(true);
  EXPECT_STREQ(locPage.GetMoodNames()[0], "Unnamed");
  EXPECT_STREQ(locPage.GetMoodNames()[1], "Dusk");
  EXPECT_EQ(locPage.GetMoodSelection(), 0);
  EXPECT_EQ(locPage.GetPreviewPosition(), 5000);
  locPage.OnMoveMood(true);
  EXPECT_STREQ(locPage.GetMoodNames()[0], "Unnamed");
  EXPECT_EQ(locPage.GetMoodSelection(), 0);

  // "Del" takes the chosen mood out of the editor and the list.
  locPage.OnDeleteMood();
  ASSERT_EQ(locPage.GetMoodNames().size(), 1u);
  EXPECT_STREQ(locPage.GetMoodNames()[0], "Dusk");
  EXPECT_EQ(MoodEditor::GetInstance()->GetNumMoods(), 1);
  EXPECT_EQ(MoodEditor::GetInstance()->GetMood(0), myMood);
}

TEST_F(MoodDialogTest, LoadingTwiceStillShowsAChosenMoodOnce)
{
  myDialog->LoadData();
  myDialog->LoadData();
  ZavedFacade::GetInstance()->GetDispatcher()->Post(ZE_MOOD_VARIABLE_SELECTED, reinterpret_cast<intptr_t>(myMood));
  EXPECT_EQ(myDialog->GetMood(), myMood);
  EXPECT_EQ(myShows, 1);
  // Removed: the dialog hears it once and is shown once more.
  MoodEditor::GetInstance()->RemoveMood(myMood);
  myMood = nullptr;
  EXPECT_EQ(myDialog->GetMood(), nullptr);
  EXPECT_EQ(myShows, 2);
}
