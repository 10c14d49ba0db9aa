// The environment editor sheet over a new map: filling every page never
// marks the map; the Lighting page's edits, sliders and colours write the
// map's environment, tell the view and mark the map; exported templates are
// named in lower case, refused for path-like names and reported when the
// write fails; a template's lighting comes back on extraction; an imported
// template, chosen and confirmed, replaces the map's environment and every
// page shows it; filling pages whose edit boxes report every text set into
// them writes nothing back.
#include "cdlgenvironmentsettings.h"

#include "cdlgvalueselector.h"
#include "cenvironmentatmospherepage.h"
#include "cenvironmentlightingpage.h"
#include "cenvironmentposteffectspage.h"
#include "cenvironmentwaterpage.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "environment_fixture.h"
#include "os_file.h"
#include "../controls/recordingsink.h"

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <fstream>

namespace
{
  using Fn = ZavedEnvironmentFunctionInvoker;
  using L = CEnvironmentLightingPage;

  // The fixture fills all four pages from a new map before each test and gathers the sheet's
  // messages in a list, so tests can check the exact wording or that nothing was said.
  class EnvironmentSheetTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      EnvironmentMapTest::SetUp();
      mySheet.myShowMessage = [this](const char* aText, const char* aCaption) {
        // Caption and text are joined into one string, so an error reads "Error: ..." in the
        // expected values.
        myMessages.push_back(std::string(aCaption) + ": " + aText);
      };
      ASSERT_TRUE(mySheet.OnInitDialog([this](int anIndex) { return &mySinks[anIndex]; }));
      ASSERT_TRUE(mySheet.InitControls());
      mySheet.LoadData();
    }
    CDlgEnvironmentSettings mySheet;
    RecordingSink mySinks[4];
    std::vector<std::string> myMessages;
  };

  std::string locChosenName;
  std::string locSelectorText;
  // Picks the entry whose text equals locChosenName and confirms. Without such an entry it answers
  // false, the same as a user who cancels, which is how tests cancel with the name "missing".
  bool locChooseName(CDlgValueSelector& aSelector)
  {
    // The ending " / pictures" is added only if there are as many bitmaps as values, so a single
    // string comparison also covers the previews.
    locSelectorText = std::string(aSelector.GetCaption().GetString()) + " / " + aSelector.GetPrompt().GetString() +
                      (aSelector.GetBitmaps().Count() == aSelector.GetValues().Count() ? " / pictures" : "");
    for (int i = 0; i < aSelector.GetValues().Count(); ++i)
      if (locChosenName == aSelector.GetValues()[i].GetString())
      {
        aSelector.OnSelect(i);
        return true;
      }
    return false;
  }
}

// Checks the first fill made by SetUp, then fills once more. The modified count must still be 0
// after both.
TEST_F(EnvironmentSheetTest, FillingThePagesShowsTheMapAndNeverMarksIt)
{
  ASSERT_EQ(mySheet.GetNumPages(), 4);
  EXPECT_STREQ(mySheet.GetPage(0)->GetCaption(), "Lighting");
  EXPECT_STREQ(mySheet.GetPage(1)->GetCaption(), "Atmosphere");
  EXPECT_STREQ(mySheet.GetPage(2)->GetCaption(), "PostFX");
  EXPECT_STREQ(mySheet.GetPage(3)->GetCaption(), "Water");
  EXPECT_EQ(mySinks[0].myTexts[L::IDC_DIRECTION_EDIT], "30");
  EXPECT_EQ(mySinks[0].myTexts[L::IDC_ELEVATION_EDIT], "45");
  // 30 of 0..360 and 45 of 0..70 on sliders of 1000 steps.
  EXPECT_EQ(mySinks[0].myPositions[L::IDC_DIRECTION_SLIDER], 83);
  // 45 / 70 * 1000 is 642.86, and 642 is expected: the position is cut off, not rounded.
  EXPECT_EQ(mySinks[0].myPositions[L::IDC_ELEVATION_SLIDER], 642);
  EXPECT_EQ(mySinks[1].myTexts[CEnvironmentAtmospherePage::IDC_SKY_MODEL_EDIT], "landscapes/global/skies/day.krb");
  EXPECT_EQ(mySinks[1].myTexts[CEnvironmentAtmospherePage::IDC_PRECIPITATION_EDIT], "landscapes/weather/snow.krb");
  EXPECT_EQ(mySinks[1].myTexts[CEnvironmentAtmospherePage::IDC_FOG_START], "400");
  mySheet.LoadData();
  EXPECT_EQ(Modified(), 0);
}

TEST_F(EnvironmentSheetTest, LightingEditsWriteTheMapTellTheViewAndMarkIt)
{
  L* p = mySheet.GetLightingPage();
  // mySliderFlag decides which handler a row calls: OnHScroll with myPosition, or OnEditChange
  // with myText. The other field is not used.
  struct Case
  {
    bool mySliderFlag;
    int myId;
    const char* myText;
    int myPosition;
    const char* myMember;
    float myValue;
  };
  const Case locCases[] = {
    {false, L::IDC_DIRECTION_EDIT, "135", 0, "myDirectionalLight.myDirection", 135.0f},
    {false, L::IDC_ELEVATION_EDIT, "20.5", 0, "myDirectionalLight.myElevation", 20.5f},
    // Beyond the range: the limit.
    {false, L::IDC_ELEVATION_EDIT, "80", 0, "myDirectionalLight.myElevation", 70.0f},
    // Half way along 0..360 and a quarter along 0..70.
    {true, L::IDC_DIRECTION_SLIDER, nullptr, 500, "myDirectionalLight.myDirection", 180.0f},
    {true, L::IDC_ELEVATION_SLIDER, nullptr, 250, "myDirectionalLight.myElevation", 17.5f},
  };
  for (const Case& c : locCases)
  {
    // The list is emptied for each row, so the comparison below proves exactly one notification
    // for one edit.
    envtest::Applied().clear();
    const int locBefore = Modified();
    if (c.mySliderFlag)
      p->OnHScroll(c.myId, c.myPosition);
    else
      p->OnEditChange(c.myId, c.myText);
    EXPECT_NEAR(Float(Environment(), c.myMember), c.myValue, 1e-4) << c.myId;
    // Direction and elevation edits both tell the view the same function, SUN_DIRECTION.
    EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::SUN_DIRECTION}) << c.myId;
    EXPECT_GT(Modified(), locBefore) << c.myId;
  }
  // The last direction row was the slider at 500 of 1000, half of 360. The record holds text, and
  // a whole number is written with one decimal.
  EXPECT_EQ(Value(Environment(), "myDirectionalLight.myDirection"), "180.0");

  // A colour chosen goes into the record as bytes; a cancelled dialog changes nothing.
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) {
    // Red is the low byte, so 0x1A, 0x20 and 0x30 become 26, 32 and 48 in the record.
    aColour = 0x30201A;
    return true;
  });
  envtest::Applied().clear();
  int locBefore = Modified();
  EXPECT_TRUE(p->OnColorButton(L::IDC_AMBIENT_COLOR));
  EXPECT_EQ(Float(Environment(), "myLightAmbient.myR"), 26.0f);
  EXPECT_EQ(Float(Environment(), "myLightAmbient.myG"), 32.0f);
  EXPECT_EQ(Float(Environment(), "myLightAmbient.myB"), 48.0f);
  EXPECT_EQ(envtest::Applied(), std::vector<unsigned int>{Fn::AMBIENT_COLOR});
  EXPECT_GT(Modified(), locBefore);
  CColorButton::SetColorDialogFunction([](uint32_t&, uint32_t(&)[CColorButton::NUM_CUSTOM_COLORS]) { return false; });
  locBefore = Modified();
  // The return value tells whether a colour was chosen. On a cancel the page returns before it
  // marks the map.
  EXPECT_FALSE(p->OnColorButton(L::IDC_DIRECTIONAL_COLOR));
  EXPECT_EQ(Modified(), locBefore);

  // While the page fills itself, its handlers write nothing.
  p->RefreshDataReferences();
  locBefore = Modified();
  // With no template name and false as the second argument the page is only filled, so the
  // modified count must not move.
  ASSERT_TRUE(p->LoadEnvironmentForPage(nullptr, false));
  EXPECT_EQ(Modified(), locBefore);
}

// Goes through the results an export can have: saved, nothing entered, name refused, overwrite
// declined, folder not made and write failed. The last three use names whose lower-case form is
// their folder.
TEST_F(EnvironmentSheetTest, ExportNamesTemplatesInLowerCaseAndRefusesPathLikeNames)
{
  mySheet.OnExport("Dawn");
  // Folder and file both take the lower-case name, so "Dawn" is stored as dawn/dawn.velm.
  EXPECT_TRUE(std::filesystem::exists("templates/type0/dawn/dawn.velm"));
  EXPECT_TRUE(myMessages.empty());
  // Nothing entered: nothing saved, nothing said.
  mySheet.OnExport("");
  EXPECT_TRUE(myMessages.empty());

  // Covers a step to the parent folder, both kinds of separator, ".." by itself and a control
  // character. The C++ escapes stand for a\b with one backslash and for a tab between "tab" and
  // "here".
  const char* const locRefused[] = {"../x", "a/b", "a\\b", "..", "tab\there"};
  for (const char* locName : locRefused)
  {
    myMessages.clear();
    mySheet.OnExport(locName);
    // The message repeats the name as it was typed and then gives the rule it broke.
    EXPECT_EQ(myMessages, std::vector<std::string>{std::string("Error: Failed to save environment template to name: ") +
                                                   locName +
                                                   "\nA template name may hold no path separator, \"..\" or control "
                                                   "character."});
  }
  // Had "../x" been joined to templates/type0, the result would be templates/x, so both that place
  // and the normal one are checked.
  EXPECT_FALSE(std::filesystem::exists("templates/x"));
  EXPECT_FALSE(std::filesystem::exists("templates/type0/x"));

  // A declined overwrite (no one answers the question headless) is no failure.
  myMessages.clear();
  // "DAWN" becomes dawn in lower case and so meets the template saved at the start of the test,
  // which raises the overwrite question.
  mySheet.OnExport("DAWN");
  EXPECT_TRUE(myMessages.empty());
  // A folder that cannot be made: the failure is reported.
  {
    // An ordinary file occupies the path where the folder has to go. The block closes the stream,
    // so the file is complete before the export runs.
    std::ofstream locBlocker("templates/type0/dusk");
    locBlocker << "not a folder";
  }
  // The map maker reads why, in the system's words.
  mySheet.OnExport("dusk");
  EXPECT_EQ(myMessages, std::vector<std::string>{"Error: Failed to save environment template to name: dusk\n"
                                                 "Could not create the folder templates/type0/dusk: " +
                                                 std::string(strerror(ENOTDIR))});
  // A disk that takes no more data fails the template's document.
  myMessages.clear();
  // The hook makes each file write fail with ENOSPC, which gives a full disk without filling one.
  OS_FileSetWriteHook([](OS_FileHandle, size_t) { return ENOSPC; });
  mySheet.OnExport("Noon");
  // The hook applies to the whole process, so it is removed straight after the export; otherwise
  // later writes would fail as well.
  OS_FileSetWriteHook(nullptr);
  // The message quotes the typed "Noon", but the path in it has the lower-case name really used.
  EXPECT_EQ(myMessages, std::vector<std::string>{"Error: Failed to save environment template to name: Noon\n"
                                                 "Could not write templates/type0/noon/noon.velm: " +
                                                 std::string(strerror(ENOSPC))});
}

// The template is exported while the direction is 30, the map is then moved to 250, and a return
// to 30 proves that the value came from the template.
TEST_F(EnvironmentSheetTest, ExtractingLightingTakesTheTemplatesValues)
{
  mySheet.OnExport("Noon");
  L* p = mySheet.GetLightingPage();
  p->OnEditChange(L::IDC_DIRECTION_EDIT, "250");
  ASSERT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), 250.0f);

  CDlgValueSelector::SetRunFunction(&locChooseName);
  // The list offers the stored lower-case name, so "Noon" would not be found by the chooser
  // function.
  locChosenName = "noon";
  envtest::Applied().clear();
  const int locBefore = Modified();
  EXPECT_TRUE(p->OnExtractFromTemplate());
  EXPECT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), 30.0f);
  EXPECT_EQ(mySinks[0].myTexts[L::IDC_DIRECTION_EDIT], "30");
  // Extraction replaces all of the page's lighting, so the view has to be told about direction,
  // ambient colour and sun colour, not just the value that differed.
  EXPECT_TRUE(Applied(Fn::SUN_DIRECTION));
  EXPECT_TRUE(Applied(Fn::AMBIENT_COLOR));
  EXPECT_TRUE(Applied(Fn::SUN_COLOR));
  EXPECT_GT(Modified(), locBefore);

  // Names are matched exactly; cancelling changes nothing.
  p->OnEditChange(L::IDC_DIRECTION_EDIT, "250");
  // Loading by name does not convert to lower case as the export does, so the spelling used for
  // the export finds nothing and the map keeps 250.
  EXPECT_FALSE(p->LoadEnvironmentForPage("Noon", true));
  EXPECT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), 250.0f);
  locChosenName = "missing";
  EXPECT_FALSE(p->OnExtractFromTemplate());
  EXPECT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), 250.0f);
  // Cleared because the run function is static and would still be in place for the next test.
  CDlgValueSelector::SetRunFunction(nullptr);
}

// Without the environment record both the Lighting and the Atmosphere page switch their controls
// off, and handlers called anyway must leave the modified count alone.
TEST_F(EnvironmentSheetTest, APageWithoutItsRecordIsDisabledAndItsHandlersDoNothing)
{
  ASSERT_TRUE(MapData()->DeleteMember("myEnvironment"));
  mySheet.LoadData();
  L* p = mySheet.GetLightingPage();
  EXPECT_FALSE(p->IsUsable());
  EXPECT_FALSE(mySinks[0].myEnabled[L::IDC_DIRECTION_EDIT]);
  EXPECT_FALSE(mySinks[1].myEnabled[CEnvironmentAtmospherePage::IDC_FOG_START]);
  const int locBefore = Modified();
  p->OnEditChange(L::IDC_DIRECTION_EDIT, "135");
  p->OnHScroll(L::IDC_ELEVATION_SLIDER, 10);
  mySheet.GetAtmospherePage()->OnEditChange(CEnvironmentAtmospherePage::IDC_FOG_START, "10");
  EXPECT_EQ(Modified(), locBefore);
}

// A map without sun settings: the Lighting page cannot show the map's
// lighting, so all its controls are off and its handlers write nothing; the
// sun settings back, the page is usable again.
TEST_F(EnvironmentSheetTest, TheLightingPageIsDisabledWithoutTheSunSettings)
{
  L* p = mySheet.GetLightingPage();
  ASSERT_TRUE(p->IsUsable());
  VelmType* locSettings = Metadata()->FindMember("mySunSettings");
  ASSERT_NE(locSettings, nullptr);
  // The copy is taken before the deletion, so that the same settings can be put back into the
  // metadata later in the test.
  VelmType* locKept = locSettings->Clone();
  ASSERT_TRUE(Metadata()->DeleteMember("mySunSettings"));
  mySheet.LoadData();
  EXPECT_FALSE(p->IsUsable());
  for (int locId : {L::IDC_AMBIENT_COLOR, L::IDC_DIRECTIONAL_COLOR, L::IDC_DIRECTION_SLIDER, L::IDC_DIRECTION_EDIT,
                    L::IDC_ELEVATION_SLIDER, L::IDC_ELEVATION_EDIT, L::IDC_ADVANCED, L::IDC_EXTRACT})
    EXPECT_FALSE(mySinks[0].myEnabled[locId]) << locId;
  // The environment itself is still there and readable, so a write by the disabled page would show
  // up as a changed direction.
  const float locDirection = Float(Environment(), "myDirectionalLight.myDirection");
  const int locBefore = Modified();
  p->OnEditChange(L::IDC_DIRECTION_EDIT, "135");
  p->OnHScroll(L::IDC_ELEVATION_SLIDER, 10);
  EXPECT_FALSE(p->OnColorButton(L::IDC_AMBIENT_COLOR));
  EXPECT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), locDirection);
  EXPECT_EQ(Modified(), locBefore);

  ASSERT_TRUE(Metadata()->AddMember(locKept));
  // Adding the record does not enable the page by itself; the load after it does.
  mySheet.LoadData();
  EXPECT_TRUE(p->IsUsable());
  EXPECT_TRUE(mySinks[0].myEnabled[L::IDC_DIRECTION_EDIT]);
  p->OnEditChange(L::IDC_DIRECTION_EDIT, "135");
  EXPECT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), 135.0f);
  // locBefore still serves here, since nothing between the two points may have marked the map.
  EXPECT_GT(Modified(), locBefore);
}

// Import asks twice: first which template, then whether to replace the environment. The rows stop
// at the chooser, at the warning and at neither.
TEST_F(EnvironmentSheetTest, AnImportedTemplateChosenAndConfirmedReplacesTheEnvironment)
{
  mySheet.OnExport("Noon");
  L* p = mySheet.GetLightingPage();
  std::vector<std::string> locWarnings;
  bool locYes = false;
  // The answer is captured by reference, so each row sets locYes before the import and the same
  // function gives that row's reply.
  mySheet.myConfirm = [&](const char* aText, const char* aCaption) {
    locWarnings.push_back(std::string(aCaption) + ": " + aText);
    return locYes;
  };
  CDlgValueSelector::SetRunFunction(&locChooseName);
  const std::string locWarning = "Warning: The import of environment template will erase the current environment and "
                                 "generate a new one! \n\r Are you sure you want to continue?";
  const struct
  {
    const char* myChosen;
    bool myYes;
    bool myImported;
    float myDirection;
    size_t myWarnings;
  } locCases[] = {
    {"missing", true, false, 250.0f, 0}, // the chooser cancelled: nothing asked, nothing changed
    {"noon", false, false, 250.0f, 1},   // the warning declined
    {"noon", true, true, 30.0f, 1},      // confirmed: the template's direction, shown on the page
  };
  for (const auto& c : locCases)
  {
    // Each row starts from 250 again, so a 30 at its end can only have come from the template.
    p->OnEditChange(L::IDC_DIRECTION_EDIT, "250");
    ASSERT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), 250.0f);
    locWarnings.clear();
    locChosenName = c.myChosen;
    locYes = c.myYes;
    // Read after the edit above, which marks the map too; otherwise every row would look like an
    // import.
    const int locBefore = Modified();
    EXPECT_EQ(mySheet.ImportTemplate(), c.myImported) << c.myChosen << " " << c.myYes;
    EXPECT_EQ(Float(Environment(), "myDirectionalLight.myDirection"), c.myDirection) << c.myChosen << " " << c.myYes;
    // The count has to be right before the first warning is read below, so a mismatch ends the
    // test here.
    ASSERT_EQ(locWarnings.size(), c.myWarnings) << c.myChosen << " " << c.myYes;
    if (c.myWarnings)
    {
      EXPECT_EQ(locWarnings[0], locWarning);
    }
    // Compared in both directions: a confirmed import must mark the map, and a cancelled or
    // declined one must not.
    EXPECT_EQ(Modified() > locBefore, c.myImported) << c.myChosen << " " << c.myYes;
  }
  // The last row was the confirmed one, so the Lighting page must now show the imported direction.
  EXPECT_EQ(mySinks[0].myTexts[L::IDC_DIRECTION_EDIT], "30");
  EXPECT_EQ(locSelectorText, "Import Environment Template / Select environment template to import. / pictures");
  CDlgValueSelector::SetRunFunction(nullptr);
}

namespace
{
  // Controls that tell their page of every text set into them, as the
  // editor's real edit boxes do.
  class EchoSink : public RecordingSink
  {
  public:
    void SetText(int anId, const char* aText) override
    {
      // The text is recorded before it is echoed, so the sink already holds the new value if the
      // handler reads or sets it again. A null text is echoed as an empty string.
      RecordingSink::SetText(anId, aText);
      if (myEcho)
        myEcho(anId, aText ? aText : "");
    }
    // Empty until a test assigns it, and until then the sink only records.
    std::function<void(int, const char*)> myEcho;
  };
}

TEST_F(EnvironmentSheetTest, FillingPagesWhoseEditsTellTheirPageWritesNothingBackAndNeverMarksTheMap)
{
  // A sheet of its own is used, since the fixture's pages are already connected to sinks without
  // the echo.
  CDlgEnvironmentSettings locSheet;
  EchoSink locSinks[4];
  ASSERT_TRUE(locSheet.OnInitDialog([&](int anIndex) { return &locSinks[anIndex]; }));
  // The echoes are connected before InitControls, so texts set during initialisation come back to
  // the pages as well as those set by the loads.
  locSinks[0].myEcho = [&](int anId, const char* aText) { locSheet.GetLightingPage()->OnEditChange(anId, aText); };
  locSinks[1].myEcho = [&](int anId, const char* aText) { locSheet.GetAtmospherePage()->OnEditChange(anId, aText); };
  locSinks[2].myEcho = [&](int anId, const char* aText) {
    // This page has a handler of its own for the destruction edit, so only that id is passed on;
    // other texts on the page are just recorded.
    if (anId == CEnvironmentPostEffectsPage::IDC_DESTRUCTION_EDIT)
      locSheet.GetPostEffectsPage()->OnDestructionEdit(aText);
  };
  locSinks[3].myEcho = [&](int anId, const char* aText) { locSheet.GetWaterPage()->OnEditChange(anId, aText); };
  ASSERT_TRUE(locSheet.InitControls());
  // Values whose shown texts read back as another value would betray a write.
  InstanceSupport::SetText(Environment(), "myFogStart", "400.25");
  // The edit box shows the direction in a shorter form, so an echoed text written back would lose
  // the last digits and be noticed below.
  InstanceSupport::SetText(Environment(), "myDirectionalLight.myDirection", "30.123456");
  const std::string locWaterLevel = Value(Environment(), "myWaterLevel");
  envtest::Applied().clear();
  const int locBefore = Modified();
  locSheet.LoadData();
  // The second load fills controls that already hold texts, which must be as harmless as the first
  // fill.
  locSheet.LoadData();
  EXPECT_EQ(Modified(), locBefore);
  EXPECT_EQ(Value(Environment(), "myFogStart"), "400.25");
  EXPECT_EQ(Value(Environment(), "myDirectionalLight.myDirection"), "30.123456");
  EXPECT_EQ(Value(Environment(), "myWaterLevel"), locWaterLevel);
  EXPECT_EQ(locSinks[1].myTexts[CEnvironmentAtmospherePage::IDC_FOG_START], "400.25");
  // The loop accepts any number of ATMOSPHERE calls, also none, but fails on every other function.
  for (unsigned int locId : envtest::Applied())
    EXPECT_EQ(locId, unsigned(Fn::ATMOSPHERE)) << "only the wind, shown again, is written back";
}
