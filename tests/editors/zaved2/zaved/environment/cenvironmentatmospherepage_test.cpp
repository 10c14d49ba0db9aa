// The Atmosphere page and its cloud dialog over a new map: the wind typed,
// moved and shown again as a vector of the mission; fog edits mark the map
// and loads do not write; model pickers keep paths below the working folder
// only; the preset lists with their centred thumbnails and the exact name
// chosen first; a cloud preset applied to the map and turned "<Modified>"
// by the first edit; cloud systems made, clamped and deleted, each cloud
// control writing the current system and telling the view its function;
// the flare and surface pickers keeping paths below the working folder;
// edits of the map's own clouds leaving its cloud preset name alone; a sun
// flare preset applied to the map and turned "<Modified>" by the first edit.
#include "cenvironmentatmospherepage.h"

#include "cdlgenvironmentadvancedcloud.h"
#include "cdlgenvironmentadvancedsunflare.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "environment_fixture.h"
#include "os_file.h"
#include "../controls/recordingsink.h"

#include <cerrno>
#include <cstring>

#include <cmath>
#include <functional>

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;
  using A = CEnvironmentAtmospherePage;
  using C = CDlgEnvironmentAdvancedCloud;

  // Drives the page without a window: control updates land in the recording sink and message boxes
  // in myMessages. Each test begins with the page initialised and loaded from the fixture's map.
  class AtmospherePageTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      EnvironmentMapTest::SetUp();
      myPage.SetSink(&mySink);
      myPage.myShowMessage = [this](const char* aText, const char* aCaption) {
        myMessages.push_back(std::string(aCaption) + ": " + aText);
      };
      ASSERT_TRUE(myPage.OnInitDialog());
      ASSERT_TRUE(myPage.InitControls());
      Load();
    }
    // Looks the records up again before showing them. Tests call it after changing the map's data
    // directly, since the controls do not follow such changes by themselves. A failed ASSERT in
    // this helper leaves the helper but not the calling test.
    void Load()
    {
      ASSERT_TRUE(myPage.RefreshDataReferences());
      ASSERT_TRUE(myPage.LoadEnvironmentForPage(nullptr, false));
    }
    // A cloud preset of aCount systems, saved from the map's clouds.
    void SavePreset(const char* aName, int aCount)
    {
      // The map's own cloud list serves as the workspace: it is emptied, filled with aCount
      // systems, saved and emptied again. Any systems the map had before the call are lost.
      VelmType* locList = InstanceSupport::Member(MapData(), "myCloudsData.mySystemList");
      ASSERT_NE(locList, nullptr);
      locList->ClearMembers();
      for (int i = 0; i < aCount; ++i)
      {
        // Systems are copies of the configured prototype, numbered from 0, so a preset of three
        // ends with "preset_system2".
        VelmType* locSystem = ZavedConfig::GetInstance()->GetCloudSystemPrototype()->Clone();
        locSystem->SetName(("preset_system" + std::to_string(i)).c_str());
        ASSERT_TRUE(locList->AddMember(locSystem));
      }
      KC_String locName(aName);
      // Starts as failed, so the check for TEMPLATE_SAVED proves that the call reported its
      // result.
      ZavedConfig::TemplateSaveResult locResult = ZavedConfig::TEMPLATE_FAILED;
      ASSERT_TRUE(ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_CLOUDS, MapData()->FindMember("myCloudsData"),
                                                           Metadata(), true, nullptr, &locResult));
      ASSERT_EQ(locResult, ZavedConfig::TEMPLATE_SAVED);
      // Leaves the map without clouds, so systems found after choosing a preset can only have come
      // from that preset.
      locList->ClearMembers();
    }
    // Keeps the order of the page's list, so a position in the result is also the index
    // OnPresetSelected takes.
    std::vector<std::string> PresetNames() const
    {
      std::vector<std::string> locOut;
      for (const A::PresetItem& i : myPage.GetPresets(TEMPLATE_CLOUDS))
        locOut.push_back(i.myName.GetString());
      return locOut;
    }
    A myPage;
    RecordingSink mySink;
    std::vector<std::string> myMessages;
  };
}

TEST_F(AtmospherePageTest, WindIsTypedAsDirectionAndSpeedAndStoredAsAVector)
{
  struct Case
  {
    const char* myDirection;
    const char* mySpeed;
    float myX;
    float myZ;
  };
  // x = speed sin(direction), z = speed cos(direction).
  const Case locCases[] = {
    {"90", "5", 5.0f, 0.0f},
    {"0", "2.5", 0.0f, 2.5f},
    {"225", "4", -2.8284271f, -2.8284271f},
  };
  for (const Case& c : locCases)
  {
    envtest::Applied().clear();
    myPage.OnEditChange(A::IDC_WIND_DIRECTION_EDIT, c.myDirection);
    myPage.OnEditChange(A::IDC_WIND_SPEED_EDIT, c.mySpeed);
    // For 225 degrees at speed 4, sine and cosine are both -0.7071068, which gives -2.8284271 on
    // each axis. The tolerance is needed because a computed cosine of 90 degrees is not exactly 0.
    // Checking waits for both edits, as one alone would still be combined with the other's former
    // value.
    EXPECT_NEAR(Float(Wind(), "myX"), c.myX, 1e-5) << c.myDirection;
    EXPECT_NEAR(Float(Wind(), "myZ"), c.myZ, 1e-5) << c.myDirection;
    EXPECT_TRUE(Applied(Fn::ATMOSPHERE));
  }
  // Typed texts move the sliders: the direction as it stands, the speed in hundredths.
  EXPECT_EQ(mySink.myPositions[A::IDC_WIND_DIRECTION_SLIDER], 225);
  // The last case typed a speed of 4, and 4 times 100 is position 400.
  EXPECT_EQ(mySink.myPositions[A::IDC_WIND_SPEED_SLIDER], 400);

  myPage.OnEditChange(A::IDC_WIND_DIRECTION_EDIT, "90");
  myPage.OnEditChange(A::IDC_WIND_SPEED_EDIT, "5");
  // Loading works the other way round: the stored vector (5, 0) becomes 90 degrees and length 5.
  // The direction is shown as a whole number and the speed with six decimals.
  Load();
  EXPECT_EQ(mySink.myTexts[A::IDC_WIND_DIRECTION_EDIT], "90");
  EXPECT_EQ(mySink.myTexts[A::IDC_WIND_SPEED_EDIT], "5.000000");
  EXPECT_NEAR(Float(Wind(), "myX"), 5.0f, 1e-5);
  EXPECT_NEAR(Float(Wind(), "myZ"), 0.0f, 1e-5);

  // A vector against the z axis shows 180 degrees.
  InstanceSupport::SetFloat(Wind(), "myX", 0.0f);
  // The vector (0, -3) has length 3 and points along negative z. It is written straight into the
  // data, so a Load has to follow before the edits show it.
  InstanceSupport::SetFloat(Wind(), "myZ", -3.0f);
  Load();
  EXPECT_EQ(mySink.myTexts[A::IDC_WIND_DIRECTION_EDIT], "180");
  EXPECT_EQ(mySink.myTexts[A::IDC_WIND_SPEED_EDIT], "3.000000");

  // The speed slider shows hundredths in its edit.
  myPage.OnHScroll(A::IDC_WIND_SPEED_SLIDER, 1234);
  EXPECT_EQ(mySink.myTexts[A::IDC_WIND_SPEED_EDIT], "12.340000");
  // 1234 / 100 = 12.34, and the direction of 180 degrees from the last load still holds, so z is
  // 12.34 times -1.
  EXPECT_NEAR(Float(Wind(), "myZ"), -12.34f, 1e-4);
  // Still 1 after eight typed edits and a slider move: wind changes do not add one mark each,
  // unlike the fog edits of the next test.
  EXPECT_EQ(Modified(), 1);
}

TEST_F(AtmospherePageTest, FogEditsMarkTheMapAndLoadsWriteNothing)
{
  // mySliderFlag picks which handler a case drives; the field of the other handler, text or
  // position, is then ignored.
  struct Case
  {
    bool mySliderFlag;
    int myId;
    const char* myText;
    int myPosition;
    const char* myMember;
    float myValue;
  };
  // The two sliders do not share a scale: position 500 is a threshold of 0.05, position 250 an
  // exponent of 1.0. The exponent is first typed as 1.5, so the slider case has to change it.
  const Case locCases[] = {
    {false, A::IDC_FOG_START, "500", 0, "myFogStart", 500.0f},
    {false, A::IDC_FOG_END, "3000", 0, "myFogEnd", 3000.0f},
    {false, A::IDC_FOG_EXPONENT_EDIT, "1.5", 0, "myFogExponent", 1.5f},
    {true, A::IDC_FOG_THRESHOLD_SLIDER, nullptr, 500, "myFogThreshold", 0.05f},
    {true, A::IDC_FOG_EXPONENT_SLIDER, nullptr, 250, "myFogExponent", 1.0f},
  };
  for (const Case& c : locCases)
  {
    envtest::Applied().clear();
    const int locBefore = Modified();
    if (c.mySliderFlag)
      myPage.OnHScroll(c.myId, c.myPosition);
    else
      myPage.OnEditChange(c.myId, c.myText);
    // The log is cleared at the start of the pass, so the equality below demands exactly one call
    // to the view for one edit.
    EXPECT_NEAR(Float(Environment(), c.myMember), c.myValue, 1e-5) << c.myId;
    EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::ATMOSPHERE}) << c.myId;
    EXPECT_EQ(Modified(), locBefore + 1) << c.myId;
  }
  // Answers for the colour dialog with 0x0000FF. Red sits in the low byte, so the stored red
  // becomes 255, on a scale of 0 to 255 rather than 0 to 1.
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) {
    aColour = 0x0000FF;
    return true;
  });
  const int locBefore = Modified();
  EXPECT_TRUE(myPage.OnFogColorButton(A::IDC_FOG_COLOR));
  EXPECT_EQ(Float(Environment(), "myFogColor.myR"), 255.0f);
  EXPECT_EQ(Modified(), locBefore + 1);

  // Loading shows the stored texts and writes none of them back.
  envtest::Applied().clear();
  // Filling the edits during a load must not be taken for typing. If it were, the count read here
  // would have grown by the end of Load.
  const int locLoaded = Modified();
  Load();
  EXPECT_EQ(mySink.myTexts[A::IDC_FOG_START], "500");
  EXPECT_EQ(Modified(), locLoaded);
}

TEST_F(AtmospherePageTest, ModelPickersKeepOnlyPathsBelowTheWorkingFolder)
{
  const std::string locFolder = CEnvironmentSettingsPage::GetWorkingFolder().GetString();
  std::string locPicked;
  // Checks what the page asks for on every browse and returns whatever locPicked holds at that
  // moment. It is captured by reference so that the cases below can change the answer.
  myPage.myBrowseFile = [&](const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut) {
    EXPECT_EQ(std::string(aRoot), locFolder);
    EXPECT_STREQ(anExtension, "krb");
    EXPECT_STREQ(aStart, "landscapes/weather/");
    aPathOut = locPicked.c_str();
    return true;
  };
  locPicked = locFolder + "/landscapes/weather/rain.krb";
  envtest::Applied().clear();
  myPage.OnBrowseModel(A::IDC_PRECIPITATION_BROWSE);
  // The working folder and its slash are cut off: the picked absolute path is stored relative to
  // that folder.
  EXPECT_EQ(Value(MapData(), "myCameraEffectObject"), "landscapes/weather/rain.krb");
  EXPECT_EQ(mySink.myTexts[A::IDC_PRECIPITATION_EDIT], "landscapes/weather/rain.krb");
  EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::CAMERA_EFFECT});

  // Outside the folder, beside it under a longer name, or climbing out: refused, nothing changes.
  const std::string locRefused[] = {"/elsewhere/landscapes/weather/hail.krb", locFolder + "2/hail.krb",
                                    locFolder + "/../hail.krb", locFolder};
  // The folder with "2" appended shares the folder's text as a prefix, so a bare prefix comparison
  // would accept it. The path with "/../" passes even a prefix with slash and needs its steps
  // resolved. The folder itself names nothing below it.
  for (const std::string& locPath : locRefused)
  {
    myMessages.clear();
    locPicked = locPath;
    myPage.OnBrowseModel(A::IDC_PRECIPITATION_BROWSE);
    EXPECT_EQ(Value(MapData(), "myCameraEffectObject"), "landscapes/weather/rain.krb") << locPath;
    // The messages are cleared in each pass, so every refusal must tell the user exactly once.
    EXPECT_EQ(myMessages.size(), 1u) << locPath;
  }
  myPage.OnClearPrecipitation();
  // A cleared model is stored as the text "<empty>", not as an empty string.
  EXPECT_EQ(Value(MapData(), "myCameraEffectObject"), "<empty>");
  EXPECT_EQ(mySink.myTexts[A::IDC_PRECIPITATION_EDIT], "<empty>");
}

TEST_F(AtmospherePageTest, PresetListsShowCentredThumbnailsAndPickTheExactName)
{
  // The screen source is read while a preset is saved. It is set for "warm2" and "warm" and
  // removed before "plain", which is how one preset comes to have no thumbnail.
  ZavedConfig::SetScreenImageSource(&envtest::HalfAndHalfScreen);
  // Saved before "warm" and beginning with the same letters, so a search content with a prefix
  // could settle on the wrong preset.
  SavePreset("warm2", 1);
  SavePreset("warm", 2);
  ZavedConfig::SetScreenImageSource(nullptr);
  SavePreset("plain", 1);
  myPage.FillPreSetComboBox(TEMPLATE_CLOUDS);
  std::vector<std::string> locNames = PresetNames();
  // Three saved presets and the "<Modified>" entry. An ASSERT is used because back() and end() - 1
  // below need a list that is not empty.
  ASSERT_EQ(locNames.size(), 4u);
  EXPECT_EQ(locNames.back(), "<Modified>");
  // The order of the saved presets is not part of the rule, so they are sorted; the last entry is
  // left out because its place is.
  std::sort(locNames.begin(), locNames.end() - 1);
  EXPECT_EQ(locNames, (std::vector<std::string>{"plain", "warm", "warm2", "<Modified>"}));

  // The 150 wide thumbnail's middle 70 columns: columns 40..74 red, 75..109 blue
  // (alpha, red, green, blue a pixel); no thumbnail is black.
  for (const A::PresetItem& i : myPage.GetPresets(TEMPLATE_CLOUDS))
  {
    ASSERT_TRUE(i.myImage);
    ASSERT_EQ(i.myImage->GetWidth(), 70u);
    ASSERT_EQ(i.myImage->GetHeight(), 32u);
    // Row 16, column 5, four bytes a pixel: (16 * 70 + 5) * 4 = 4500. With (150 - 70) / 2 = 40
    // columns cut off at the left, column 5 is the thumbnail's column 45, in the red half; column
    // 60 is its column 100, in the blue half.
    const unsigned char* locLeft = i.myImage->GetData() + (16 * 70 + 5) * 4;
    const unsigned char* locRight = i.myImage->GetData() + (16 * 70 + 60) * 4;
    // The "<Modified>" entry goes through the same checks: it too has an image of full size, a
    // black one.
    const bool locThumbFlag = i.myName == "warm" || i.myName == "warm2";
    EXPECT_EQ(int(locLeft[1]), locThumbFlag ? 200 : 0) << i.myName.GetString();
    EXPECT_EQ(int(locLeft[3]), 0) << i.myName.GetString();
    EXPECT_EQ(int(locRight[1]), 0) << i.myName.GetString();
    EXPECT_EQ(int(locRight[3]), locThumbFlag ? 200 : 0) << i.myName.GetString();
  }

  const int locBefore = Modified();
  // Letter case does not matter for the match, yet the metadata keeps the name as it was passed,
  // "WARM".
  myPage.SelectCloudPreset("WARM", false);
  const int locSelected = myPage.GetPresetSelection(TEMPLATE_CLOUDS);
  ASSERT_GE(locSelected, 0);
  EXPECT_STREQ(myPage.GetPresets(TEMPLATE_CLOUDS)[size_t(locSelected)].myName, "warm");
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "WARM");
  EXPECT_EQ(Modified(), locBefore + 1);
  // No preset has this exact name, so the choice falls to the one that begins with it.
  myPage.SelectCloudPreset("pla", false);
  EXPECT_STREQ(myPage.GetPresets(TEMPLATE_CLOUDS)[size_t(myPage.GetPresetSelection(TEMPLATE_CLOUDS))].myName, "plain");
}

TEST_F(AtmospherePageTest, AChosenCloudPresetReplacesTheMapsSystemsUntilTheFirstEdit)
{
  // The helper leaves the map's list empty, so the three systems counted after the choice are the
  // preset's.
  SavePreset("storm", 3);
  myPage.FillPreSetComboBox(TEMPLATE_CLOUDS);
  const std::vector<std::string> locNames = PresetNames();
  const int locStorm = int(std::find(locNames.begin(), locNames.end(), "storm") - locNames.begin());
  envtest::Applied().clear();
  myPage.OnPresetSelected(A::IDC_CLOUD_PRESET, locStorm);
  VelmType* locList = InstanceSupport::Member(MapData(), "myCloudsData.mySystemList");
  EXPECT_EQ(locList->GetNumMembers(), 3);
  // The third system is still the third: applying a preset keeps the order of its systems.
  EXPECT_STREQ(locList->GetMember(2)->GetName(), "preset_system2");
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "storm");
  EXPECT_TRUE(Applied(Fn::CLOUD_REBUILD_ALL));
  C* d = myPage.GetCloudDialog();
  EXPECT_EQ(d->GetSystemNames().size(), 3u);
  // Applying a preset also makes its first system the current one; the slider edit below relies on
  // that when it checks member 0.
  EXPECT_EQ(Facade()->GetCurrentCloudSystemIndex(), 0);

  // The "<Modified>" entry itself does nothing.
  myPage.OnPresetSelected(A::IDC_CLOUD_PRESET, int(locNames.size()) - 1);
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "storm");

  // The first edit renames the preset, once.
  d->OnHScroll(C::IDC_COUNT_SLIDER, 500);
  // The slider's position equals the count here, as its 1000 steps span 0 to 1000.
  EXPECT_EQ(Float(locList->GetMember(0), "myCount"), 500.0f);
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "<Modified>");
  // A marker written by hand. If the second edit renamed the preset again, it would overwrite this
  // text.
  InstanceSupport::SetText(Metadata(), "myCloudsTemplate", "kept");
  d->OnHScroll(C::IDC_COUNT_SLIDER, 400);
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "kept");
}

TEST_F(AtmospherePageTest, CloudSystemsAreMadeClampedAndDeleted)
{
  C* d = myPage.GetCloudDialog();
  VelmType* locList = InstanceSupport::Member(MapData(), "myCloudsData.mySystemList");
  // The index checks below hold only if the map starts without systems.
  ASSERT_EQ(locList->GetNumMembers(), 0);
  // Nothing chosen: Delete does nothing.
  d->OnDelete();
  envtest::Applied().clear();
  d->OnNew();
  d->OnNew();
  ASSERT_EQ(locList->GetNumMembers(), 2);
  // Two systems made in a row must get different names, since both are members of one list.
  EXPECT_STRNE(locList->GetMember(0)->GetName(), locList->GetMember(1)->GetName());
  // A new system is appended and becomes current at once, so the facade's index is 1 after the
  // second.
  EXPECT_EQ(d->GetCurrentSystem(), locList->GetMember(1));
  EXPECT_EQ(Facade()->GetCurrentCloudSystemIndex(), 1);
  EXPECT_EQ(envtest::Applied(), (std::vector<unsigned int>{Fn::CLOUD_ADD, Fn::CLOUD_ADD}));

  // The random seed's range is 0 to 5.
  d->OnEditChange(C::IDC_RANDOM_SEED_EDIT, "9");
  // Typed 9 lies above the range and is stored as its upper end, not refused.
  EXPECT_EQ(Float(locList->GetMember(1), "myRandomSeed"), 5.0f);

  // Copied into a string, so the comparison after the deletion does not depend on a pointer into
  // the data.
  const std::string locFirst = locList->GetMember(0)->GetName();
  d->OnDelete();
  ASSERT_EQ(locList->GetNumMembers(), 1);
  EXPECT_EQ(std::string(locList->GetMember(0)->GetName()), locFirst);
  // The deleted system was the last in the list, so the current index moves back from 1 to the one
  // that remains.
  EXPECT_EQ(d->GetSystemSelection(), 0);
  EXPECT_EQ(Facade()->GetCurrentCloudSystemIndex(), 0);
  d->OnDelete();
  EXPECT_EQ(locList->GetNumMembers(), 0);
  EXPECT_EQ(d->GetCurrentSystem(), nullptr);
  // With no system left the facade must hold -1 rather than the old 0, which would point past the
  // empty list.
  EXPECT_EQ(Facade()->GetCurrentCloudSystemIndex(), -1);
}

TEST_F(AtmospherePageTest, ACloudColourDialogMarksTheCloudsModifiedAlsoWhenCancelled)
{
  C* d = myPage.GetCloudDialog();
  d->OnNew();
  ASSERT_NE(d->GetCurrentSystem(), nullptr);
  // Returning false stands for Cancel; the colour passed in is left alone.
  CColorButton::SetColorDialogFunction([](uint32_t&, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) { return false; });
  const std::string locRed = Value(d->GetCurrentSystem(), "myColorLight.myR");
  envtest::Applied().clear();
  const int locBefore = Modified();
  EXPECT_FALSE(d->OnColorButton(C::IDC_LIGHT_COLOR));
  // The mark is set even though the colour and the view stay untouched. Only growth is demanded,
  // not a number of marks.
  EXPECT_GT(Modified(), locBefore);
  EXPECT_EQ(Value(d->GetCurrentSystem(), "myColorLight.myR"), locRed);
  EXPECT_TRUE(envtest::Applied().empty());
}

TEST_F(AtmospherePageTest, CloudAndFlareDialogsWithoutTheirRecordsAreDisabledAndDoNothing)
{
  using S = CDlgEnvironmentAdvancedSunFlare;
  C* c = myPage.GetCloudDialog();
  S* f = myPage.GetSunFlareDialog();
  RecordingSink locCloudSink;
  RecordingSink locFlareSink;
  // Separate sinks keep the controls of the two dialogs apart from each other and from those of
  // the page.
  c->SetSink(&locCloudSink);
  f->SetSink(&locFlareSink);
  Load();
  // Both dialogs must be usable while the records exist; otherwise the later checks for false
  // would prove nothing.
  EXPECT_TRUE(c->IsUsable());
  EXPECT_TRUE(f->IsUsable());

  ASSERT_TRUE(MapData()->DeleteMember("myCloudsData"));
  ASSERT_TRUE(MapData()->DeleteMember("mySunData"));
  // The references are refreshed right after the records are deleted, so the dialogs do not go on
  // with pointers to them. The results are not asserted here as Load() does, because missing
  // records are the very case under test.
  myPage.RefreshDataReferences();
  myPage.LoadEnvironmentForPage(nullptr, false);  // reports the missing records
  EXPECT_FALSE(c->IsUsable());
  EXPECT_FALSE(f->IsUsable());
  for (int locId : {int(C::IDC_NEW), int(C::IDC_DELETE), int(C::IDC_RELOAD), int(C::IDC_SAVE_PRESET),
                    int(C::IDC_SYSTEMS), int(C::IDC_LIGHT_COLOR)})
    EXPECT_FALSE(locCloudSink.myEnabled[locId]) << locId;
  for (int locId : {int(S::IDC_SETUPS), int(S::IDC_DELETE), int(S::IDC_SAVE_PRESET), int(S::IDC_COIN_EDIT),
                    int(S::IDC_COIN_BROWSE), int(S::IDC_NAME)})
    EXPECT_FALSE(locFlareSink.myEnabled[locId]) << locId;
  // Actions are called directly, past the disabled controls: the handlers themselves have to cope
  // with missing records. An unchanged count shows that they wrote nothing.
  const int locBefore = Modified();
  c->OnNew();
  c->OnDelete();
  f->OnSetupSelected(0);
  f->OnDeleteCurrent();
  EXPECT_EQ(Modified(), locBefore);
  EXPECT_EQ(c->GetCurrentSystem(), nullptr);
  EXPECT_EQ(f->GetCurrentSetup(), nullptr);
}

TEST_F(AtmospherePageTest, FlareSetupsAreMadeMovedAndDeleted)
{
  using S = CDlgEnvironmentAdvancedSunFlare;
  S* d = myPage.GetSunFlareDialog();
  VelmType* locSun = MapData()->FindMember("mySunData");
  // The entry that makes a new setup stays last, so the list is one longer than the number of
  // setups.
  ASSERT_EQ(d->GetEntries().size(), 1u);
  EXPECT_STREQ(d->GetEntries()[0].myName, "<New Setup...>");
  EXPECT_EQ(d->GetCurrentSetup(), nullptr);

  envtest::Applied().clear();
  // Index 0 is the "new" entry and makes the first setup. That setup takes index 0 and pushes the
  // "new" entry to 1, so choosing 1 makes the second.
  d->OnSetupSelected(0);
  d->OnSetupSelected(1);
  VelmType* locFlares = locSun->FindMember("myFlareSetupList");
  ASSERT_EQ(locFlares->GetNumMembers(), 2);
  ASSERT_EQ(d->GetEntries().size(), 3u);
  EXPECT_STREQ(d->GetEntries()[2].myName, "<New Setup...>");
  EXPECT_EQ(d->GetCurrentSetup(), locFlares->GetMember(1));
  // Type 2 goes with myFlareSetupList, where new setups are put; type 0, used below, goes with
  // myEarlyFlareSetupList.
  EXPECT_EQ(d->GetSetupTypeSelection(), 2);
  EXPECT_EQ(envtest::Applied(), (std::vector<unsigned int>{Fn::SUN_FLARE, Fn::SUN_FLARE}));

  // To the early list: same name, same place in the list, values kept.
  d->OnEditChange(1739, "2.5");
  const std::string locName = d->GetCurrentSetup()->GetName();
  // Changing the type moves the record between two lists of the sun data. The setup leaves one and
  // arrives in the other with its name and the typed 2.5 intact.
  d->OnSetupTypeSelected(0);
  VelmType* locEarly = locSun->FindMember("myEarlyFlareSetupList");
  ASSERT_EQ(locEarly->GetNumMembers(), 1);
  EXPECT_EQ(locFlares->GetNumMembers(), 1);
  EXPECT_EQ(std::string(locEarly->GetMember(0)->GetName()), locName);
  EXPECT_EQ(Float(locEarly->GetMember(0), "myMaxSizeX"), 2.5f);
  // The record is now member 0 of the early list, yet the dialog still shows it at 1. A position
  // in the dialog's list is therefore not an index into either data list.
  EXPECT_EQ(std::string(d->GetEntries()[1].myName), locName);
  EXPECT_EQ(d->GetSetupTypeSelection(), 0);

  // Deletes from the list that holds the current setup, here the early one. The remaining setup
  // then becomes current, which is why a second call empties the other list.
  d->OnDeleteCurrent();
  EXPECT_EQ(locEarly->GetNumMembers(), 0);
  d->OnDeleteCurrent();
  EXPECT_EQ(locFlares->GetNumMembers(), 0);
  ASSERT_EQ(d->GetEntries().size(), 1u);
  EXPECT_EQ(d->GetCurrentSetup(), nullptr);
  // Nothing chosen: nothing to delete.
  d->OnDeleteCurrent();
  EXPECT_EQ(d->GetEntries().size(), 1u);
}

TEST_F(AtmospherePageTest, ACloudPresetSavedIsChosenAndADeclinedOrFailedOneKeepsTheMapsPreset)
{
  C* d = myPage.GetCloudDialog();
  std::vector<std::string> locMessages;
  // The cloud dialog has a message callback of its own, apart from the page's.
  d->myShowMessage = [&](const char* aText, const char* aCaption) {
    locMessages.push_back(std::string(aCaption) + ": " + aText);
  };
  d->OnNew();
  d->OnSavePreset("Dawn");
  // The preset's name is stored in lower case, whatever was typed, and the page's list selects it
  // under that name.
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "dawn");
  const int locSelected = myPage.GetPresetSelection(TEMPLATE_CLOUDS);
  ASSERT_GE(locSelected, 0);
  EXPECT_STREQ(myPage.GetPresets(TEMPLATE_CLOUDS)[size_t(locSelected)].myName, "dawn");
  EXPECT_TRUE(locMessages.empty());

  // A marker again: any attempt below that wrongly chose a preset would replace it.
  InstanceSupport::SetText(Metadata(), "myCloudsTemplate", "kept");
  // Nobody allows the overwrite headless: declined, nothing said, nothing renamed.
  d->OnSavePreset("dawn");
  EXPECT_TRUE(locMessages.empty());
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "kept");
  // A folder that cannot be made, a path-like name and an empty one are reported.
  ZavedFacadeFixture::Write("templates/type5/dusk", "a file where the folder goes");
  // Three ways to fail: "dusk" meets the file just written where its folder should go, "../x"
  // would leave the presets' folder, and the last name is empty.
  const char* const locBad[] = {"dusk", "../x", ""};
  for (const char* locName : locBad)
  {
    locMessages.clear();
    d->OnSavePreset(locName);
    EXPECT_EQ(locMessages.size(), 1u) << locName;
    EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "kept") << locName;
  }
  // The messages are cleared at the start of each pass, so this is the answer to the last name
  // alone. The empty name must stay last in the array.
  EXPECT_EQ(locMessages, std::vector<std::string>{"Error: Cannot save preset with empty name."});

  // A disk that takes no more data: the map maker reads the system's reason
  // and the map keeps its preset.
  locMessages.clear();
  OS_FileSetWriteHook([](OS_FileHandle, size_t) { return ENOSPC; });
  d->OnSavePreset("Storm");
  // Removed before the checks, because the hook would otherwise go on failing every later write.
  OS_FileSetWriteHook(nullptr);
  // The first line repeats the name as typed, while the path has it in lower case. The last part
  // is the system's own text for the error the hook returned.
  EXPECT_EQ(locMessages, std::vector<std::string>{"Error: Cannot save preset with name: Storm.\n"
                                                  "Could not write templates/type5/storm/storm.velm: " +
                                                  std::string(strerror(ENOSPC))});
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "kept");
}

TEST_F(AtmospherePageTest, EachCloudControlWritesTheCurrentSystemAndTellsTheViewItsFunction)
{
  C* d = myPage.GetCloudDialog();
  // The controls write to the current system, so one has to be made first.
  d->OnNew();
  VelmType* locSystem = d->GetCurrentSystem();
  ASSERT_NE(locSystem, nullptr);
  // Read from the low byte up, 0x30201A is red 26, green 32 and blue 48, which is where the
  // expected 26 and 48 of the colour cases come from.
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) {
    aColour = 0x30201A;
    return true;
  });
  struct Case
  {
    const char* myLabel;
    std::function<void()> myAction;
    // Null for an action that stores no value; such a case checks only the function told to the
    // view.
    const char* myMember;
    float myValue;
    unsigned int myFunction;
  };
  // Function 15 re-reads the current system, 18 places it anew; the count runs 0 to 1000 over 1000 steps.
  const Case locCases[] = {
    {"count slider", [d] { d->OnHScroll(C::IDC_COUNT_SLIDER, 500); }, "myCount", 500.0f, 15},
    {"transparency edit", [d] { d->OnEditChange(1842, "0.3"); }, "myTransparency", 0.3f, 15},
    {"distribution", [d] { d->OnTypeSelected(C::IDC_DISTRIBUTION_TYPE, 1); }, "myDistributionType", 1.0f, 15},
    {"billboard", [d] { d->OnTypeSelected(C::IDC_BILLBOARD_TYPE, 1); }, "myBillboadType", 1.0f, 15},
    {"disable", [d] { d->OnDisableChecked(true); }, "myDisableFlag", 1.0f, 15},
    {"backlight colour", [d] { d->OnColorButton(C::IDC_BACKLIGHT_COLOR); }, "myBacklightColor.myR", 26.0f, 15},
    {"dark colour", [d] { d->OnColorButton(C::IDC_DARK_COLOR); }, "myColorDark.myB", 48.0f, 15},
    {"reload", [d] { d->OnReload(); }, nullptr, 0.0f, 18},
  };
  for (const Case& c : locCases)
  {
    // Cleared just before the action, so the equality below demands exactly one call. An edit that
    // told the view twice would fail too.
    envtest::Applied().clear();
    c.myAction();
    if (c.myMember)
    {
      EXPECT_NEAR(Float(locSystem, c.myMember), c.myValue, 1e-5) << c.myLabel;
    }
    EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{c.myFunction}) << c.myLabel;
  }
  envtest::Applied().clear();
  d->OnDelete();
  EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::CLOUD_REMOVE});
}

TEST_F(AtmospherePageTest, FlareAndSurfacePickersKeepOnlyPathsBelowTheWorkingFolder)
{
  using S = CDlgEnvironmentAdvancedSunFlare;
  const std::string locFolder = CEnvironmentSettingsPage::GetWorkingFolder().GetString();
  S* f = myPage.GetSunFlareDialog();
  C* c = myPage.GetCloudDialog();
  // With no setups yet, index 0 is the entry that makes one. The halo picker needs a current setup
  // and the surface picker a current system.
  f->OnSetupSelected(0);
  c->OnNew();
  ASSERT_NE(f->GetCurrentSetup(), nullptr);
  ASSERT_NE(c->GetCurrentSystem(), nullptr);
  std::string locPicked;
  std::string locStart;
  std::string locExtension;
  // One browser answers for both dialogs. It notes the start folder and the extension instead of
  // checking them, as they differ from case to case.
  const auto locBrowse = [&](const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut) {
    EXPECT_EQ(std::string(aRoot), locFolder);
    locStart = aStart;
    locExtension = anExtension;
    aPathOut = locPicked.c_str();
    return true;
  };
  f->myBrowseFile = locBrowse;
  c->myBrowseFile = locBrowse;
  std::vector<std::string> locMessages;
  const auto locShow = [&](const char* aText, const char* aCaption) {
    locMessages.push_back(std::string(aCaption) + ": " + aText);
  };
  f->myShowMessage = locShow;
  c->myShowMessage = locShow;
  // The coin file belongs to the sun record itself, whereas the halo file belongs to the current
  // setup.
  VelmType* locSun = MapData()->FindMember("mySunData");
  struct Case
  {
    const char* myLabel;
    std::function<void()> myBrowse;
    // A function rather than a pointer, so the owner is looked up when the value is checked.
    std::function<VelmType*()> myOwner;
    const char* myMember;
    // Null where the start folder is not checked, as for the surface picker.
    const char* myStart;
    const char* myExtension;
    const char* myRelative;
    unsigned int myFunction;
  };
  const Case locCases[] = {
    {"coin", [f] { f->OnBrowse(S::IDC_COIN_BROWSE); }, [locSun] { return locSun; }, "myCoinFile",
     "effects/halo/krb/coin01/", "krb", "effects/halo/krb/coin01/coin.krb", Fn::SUN_FLARE},
    {"halo", [f] { f->OnBrowse(S::IDC_HALO_BROWSE); }, [f] { return f->GetCurrentSetup(); }, "myFile",
     "effects/halo/krb/", "krb", "effects/halo/krb/halo.krb", Fn::SUN_FLARE},
    {"surface", [c] { c->OnBrowse(C::IDC_SURFACE_BROWSE); }, [c] { return c->GetCurrentSystem(); },
     "myStandardSurface", nullptr, "sur", "surfaces/clouds/cloud.sur", Fn::CLOUD_MODIFY},
  };
  for (const Case& k : locCases)
  {
    locPicked = locFolder + "/" + k.myRelative;
    envtest::Applied().clear();
    const int locBefore = Modified();
    k.myBrowse();
    if (k.myStart)
    {
      EXPECT_EQ(locStart, k.myStart) << k.myLabel;
    }
    EXPECT_EQ(locExtension, k.myExtension) << k.myLabel;
    EXPECT_EQ(Value(k.myOwner(), k.myMember), k.myRelative) << k.myLabel;
    EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{k.myFunction}) << k.myLabel;
    // Asks for some mark, not for exactly one, unlike the fog edits.
    EXPECT_GT(Modified(), locBefore) << k.myLabel;
    // Elsewhere, beside the folder under a longer name, or climbing out of it: refused, the path kept.
    for (const std::string& locPath : {std::string("/elsewhere/x.krb"), locFolder + "2/x.krb", locFolder + "/../x.krb"})
    {
      locMessages.clear();
      locPicked = locPath;
      envtest::Applied().clear();
      k.myBrowse();
      EXPECT_EQ(Value(k.myOwner(), k.myMember), k.myRelative) << k.myLabel << " " << locPath;
      EXPECT_EQ(locMessages.size(), 1u) << k.myLabel << " " << locPath;
      // A refused pick must stop before the view is told; keeping the old path is not enough.
      EXPECT_TRUE(envtest::Applied().empty()) << k.myLabel << " " << locPath;
    }
  }
}

TEST_F(AtmospherePageTest, EditsOfTheMapsOwnCloudsNeverRenameItsCloudPreset)
{
  // This name was written into the metadata, not chosen from the list, and that is the difference:
  // edits turn a name into "<Modified>" only after a preset was chosen.
  InstanceSupport::SetText(Metadata(), "myCloudsTemplate", "<Custom>");
  Load();
  C* d = myPage.GetCloudDialog();
  d->OnNew();
  d->OnHScroll(C::IDC_COUNT_SLIDER, 300);
  d->OnEditChange(1842, "0.25");
  EXPECT_EQ(Value(Metadata(), "myCloudsTemplate"), "<Custom>");
  // Shows that the edits did reach the system, so the unchanged name does not come from edits that
  // were ignored.
  EXPECT_EQ(Float(d->GetCurrentSystem(), "myCount"), 300.0f);
}

TEST_F(AtmospherePageTest, AChosenSunFlarePresetReplacesTheMapsSetupsUntilTheFirstEdit)
{
  using S = CDlgEnvironmentAdvancedSunFlare;
  S* d = myPage.GetSunFlareDialog();
  VelmType* locSun = MapData()->FindMember("mySunData");
  // A preset of two flare setups, then the map's own list emptied.
  d->OnSetupSelected(0);
  d->OnSetupSelected(1);
  ASSERT_EQ(locSun->FindMember("myFlareSetupList")->GetNumMembers(), 2);
  KC_String locName("glare");
  ZavedConfig::TemplateSaveResult locResult = ZavedConfig::TEMPLATE_FAILED;
  // The whole sun record is saved as the preset, with both flare setups in it.
  ASSERT_TRUE(ZavedConfig::GetInstance()->SaveTemplate(locName, TEMPLATE_SUN_FLARE, locSun, Metadata(), true, nullptr,
                                                       &locResult));
  ASSERT_EQ(locResult, ZavedConfig::TEMPLATE_SAVED);
  // Emptied after saving, so the two setups counted later must come from the preset. The Load that
  // follows makes the dialog drop the deleted ones.
  locSun->FindMember("myFlareSetupList")->ClearMembers();
  Load();
  myPage.FillPreSetComboBox(TEMPLATE_SUN_FLARE);
  // The list's order is not assumed: the index is searched for by name, and -1 stops the test at
  // the ASSERT below.
  int locGlare = -1;
  for (size_t i = 0; i < myPage.GetPresets(TEMPLATE_SUN_FLARE).size(); ++i)
    if (myPage.GetPresets(TEMPLATE_SUN_FLARE)[i].myName == "glare")
      locGlare = int(i);
  ASSERT_GE(locGlare, 0);

  envtest::Applied().clear();
  myPage.OnPresetSelected(A::IDC_SUN_FLARE_PRESET, locGlare);
  EXPECT_EQ(locSun->FindMember("myFlareSetupList")->GetNumMembers(), 2);
  EXPECT_EQ(Value(Metadata(), "mySunFlareTemplate"), "glare");
  EXPECT_EQ(myPage.GetPresetSelection(TEMPLATE_SUN_FLARE), locGlare);
  EXPECT_TRUE(Applied(Fn::SUN_FLARE));

  // The first slider move turns the preset "<Modified>", once.
  d->OnHScroll(S::IDC_COIN_SIZE_X_SLIDER, 500);
  EXPECT_EQ(Value(Metadata(), "mySunFlareTemplate"), "<Modified>");
  // As with the clouds, text written by hand reveals a second rename: the next slider move must
  // leave it alone.
  InstanceSupport::SetText(Metadata(), "mySunFlareTemplate", "kept");
  d->OnHScroll(S::IDC_COIN_SIZE_X_SLIDER, 400);
  EXPECT_EQ(Value(Metadata(), "mySunFlareTemplate"), "kept");
}
