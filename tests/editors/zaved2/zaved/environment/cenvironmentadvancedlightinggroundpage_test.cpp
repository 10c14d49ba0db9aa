// The ground page's "Recalc Shadow map": both maps always asked for, play
// area first, behind the progress box the facade reports to; the collected
// errors shown only when one failed; the timing box in every case; and the
// real generation on the fixture map writing both maps where the metadata
// says, as images Pillow reads.
#include "cdlggeneralprogress.h"
#include "cenvironmentadvancedlightinggroundpage.h"
#include "environment_fixture.h"
#include "zav_testutil.h"
#include "zavedproblemhandler.h"
#include "../controls/recordingsink.h"

#include <filesystem>
#include <strings.h>
#include <string>
#include <vector>

namespace
{
  using G = CEnvironmentAdvancedLightingGroundPage;

  // Replaces the real generator through a plain function pointer, which can carry no object. The
  // static Generate therefore finds its results and logs through Current().
  struct FakeGeneration
  {
    // Returns a reference to a function-local static, so the same call both reads and assigns the
    // pointer. The object behind it is a local of the test body; TearDown sets the pointer back to
    // null once that local is gone.
    static FakeGeneration*& Current()
    {
      static FakeGeneration* locCurrent = nullptr;
      return locCurrent;
    }
    static bool Generate(bool aPlayfieldFlag)
    {
      // Current() must point to a live object before the page or GenerateShadowMaps runs, because
      // it is used here without a null check.
      FakeGeneration* f = Current();
      f->myCalls.push_back(aPlayfieldFlag);
      // The facade reports to the progress box while the maps are made.
      EDC_IProgress* locProgress = ZavedFacade::GetInstance()->GetProgress();
      // The cast tells the page's own progress box from any other EDC_IProgress and from none;
      // either of those is logged as false.
      f->myProgressFlags.push_back(locProgress && dynamic_cast<CDlgGeneralProgress*>(locProgress));
      return aPlayfieldFlag ? f->myPlayfieldResult : f->mySurroundResult;
    }
    bool myPlayfieldResult = true;
    bool mySurroundResult = true;
    std::vector<bool> myCalls;
    std::vector<bool> myProgressFlags;
  };

  class ShownProblems : public KC_Subscriber<ZavedProblems::ZavedProblemEventType, int>
  {
  public:
    bool Receive(ZavedProblems::ZavedProblemEventType anEvent, int) override
    {
      myEvents.push_back(int(anEvent));
      return true;
    }
    std::vector<int> myEvents;
  };

  class GroundShadowMapTest : public EnvironmentMapTest
  {
  protected:
    void SetUp() override
    {
      // The base set-up comes first because the problem handler is looked up right after it. A
      // failed ASSERT here makes the test framework skip the test body but still run TearDown.
      EnvironmentMapTest::SetUp();
      ASSERT_NE(ZavedProblemHandler::GetInstance(), nullptr);
      ZavedProblemHandler::GetInstance()->Subscribe(ZavedProblems::SHOW_ERRORS, &myShown);
      myPage.SetSink(&mySink);
      myPage.myShowInformation = [this](const char* aText, const char* aCaption) {
        myBoxes.push_back(std::string(aCaption) + "|" + aText);
        // The box comes after the run has returned.
        myGeneratingAtBox = myPage.IsGeneratingShadowMaps();
      };
    }
    // The handler holds a pointer to myShown, a member of this fixture, so it is unsubscribed
    // before the base tears down. The null check covers a SetUp that stopped before there was a
    // handler.
    void TearDown() override
    {
      G::SetShadowMapFunction(nullptr);
      FakeGeneration::Current() = nullptr;
      if (ZavedProblemHandler::GetInstance())
        ZavedProblemHandler::GetInstance()->Unsubscribe(&myShown);
      EnvironmentMapTest::TearDown();
    }
    bool SinkTouched() const
    {
      return !mySink.myTexts.empty() || !mySink.myEnabled.empty() || !mySink.myChecked.empty() ||
             !mySink.myPositions.empty() || !mySink.myShown.empty();
    }
    G myPage;
    RecordingSink mySink;
    ShownProblems myShown;
    std::vector<std::string> myBoxes;
    // Starts true, so the later check for false can pass only after the box callback has run and
    // read the page's state.
    bool myGeneratingAtBox = true;
  };
}

TEST_F(GroundShadowMapTest, BothMapsAreAlwaysMadeAndErrorsShowOnlyWhenOneFailed)
{
  struct Case
  {
    bool myPlayfield;
    bool mySurround;
    bool myProblemsShown;
  };
  // All four pairs of results. The rows with a failed play area show that this failure does not
  // keep the surround map from being asked for.
  const Case locCases[] = {
    {true, true, false},
    {false, true, true},
    {true, false, true},
    {false, false, true},
  };
  for (const Case& c : locCases)
  {
    SCOPED_TRACE(std::to_string(c.myPlayfield) + "/" + std::to_string(c.mySurround));
    FakeGeneration locFake;
    locFake.myPlayfieldResult = c.myPlayfield;
    locFake.mySurroundResult = c.mySurround;
    FakeGeneration::Current() = &locFake;
    G::SetShadowMapFunction(&FakeGeneration::Generate);
    // An error already collected: showing the errors is seen whenever asked for.
    ZavedAddError(0, 52, 90, 4, "an earlier error");
    myShown.myEvents.clear();
    myBoxes.clear();
    // Milliseconds: 91000 - 1000 = 90000, and 90000 / 60000 gives the 1.50 minutes expected below.
    uint32_t locTimes[] = {1000u, 91000u};
    int locReads = 0;
    // The first reading gives 1000 and every later one 91000, so an extra reading cannot run past
    // the array. The lambda refers to locals of this pass and is set anew in the next.
    myPage.myClock = [&]() { return locTimes[locReads++ < 1 ? 0 : 1]; };

    // The bare static call is tried first: 1 only when both maps succeeded, otherwise 0. Its logs
    // are then cleared, so the checks after OnRecalcShadowMap see the page's run alone.
    EXPECT_EQ(G::GenerateShadowMaps(), c.myPlayfield && c.mySurround ? 1 : 0);
    EXPECT_EQ(locFake.myCalls, (std::vector<bool>{true, false}));
    locFake.myCalls.clear();
    locFake.myProgressFlags.clear();

    myPage.OnRecalcShadowMap();
    EXPECT_EQ(locFake.myCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(locFake.myProgressFlags, (std::vector<bool>{true, true}));
    // The whole list is compared, so showing the errors twice would fail as well as not showing
    // them.
    EXPECT_EQ(myShown.myEvents, c.myProblemsShown ? std::vector<int>{ZavedProblems::SHOW_ERRORS} : std::vector<int>{});
    ASSERT_EQ(myBoxes.size(), 1u);
    EXPECT_EQ(myBoxes[0], "Generate shadowmap|Done generating shadowmap.\nTime taken: 1.50 minutes");
    EXPECT_FALSE(myGeneratingAtBox);
    EXPECT_FALSE(SinkTouched());
    // Drops the error added in this pass; otherwise the collected errors would pile up over the
    // four cases.
    ZavedProblemHandler::GetInstance()->ClearProblems(0);
  }
}

TEST_F(GroundShadowMapTest, TheTimingTextHasTwoDecimalsOfMinutes)
{
  // Milliseconds divided by 60000: 600 gives 0.01 and 3600000 gives 60.00. Zero must still print
  // both decimals.
  const std::pair<uint32_t, const char*> locCases[] = {
    {90000u, "1.50"}, {0u, "0.00"}, {600u, "0.01"}, {3600000u, "60.00"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(std::string(G::ShadowMapDoneText(c.first).GetString()),
              std::string("Done generating shadowmap.\nTime taken: ") + c.second + " minutes");
  // A clock that wrapped around between the two readings still gives the time taken.
  FakeGeneration locFake;
  FakeGeneration::Current() = &locFake;
  G::SetShadowMapFunction(&FakeGeneration::Generate);
  int locReads = 0;
  // The first reading lies 30000 ms before the 32-bit wrap and the second 60000 ms after it.
  // Unsigned subtraction gives 90000, again 1.50 minutes; signed or wider arithmetic would not.
  myPage.myClock = [&]() { return locReads++ == 0 ? 0xFFFFFFFFu - 29999u : 60000u; };
  myPage.OnRecalcShadowMap();
  ASSERT_EQ(myBoxes.size(), 1u);
  EXPECT_EQ(myBoxes[0], "Generate shadowmap|Done generating shadowmap.\nTime taken: 1.50 minutes");
}

TEST_F(GroundShadowMapTest, TheRealGenerationWritesBothMapsTheMetadataNames)
{
  // No replacement function is set in this test, so the page runs its own generation.
  InstanceSupport::SetInt(Metadata()->FindMember("mySunSettings"), "myShadowDetail", 1);
  // Both names are reset first, so the paths found afterwards must have been written by this run.
  InstanceSupport::SetText(Metadata(), "myGeneratedShadowMap", "<empty>");
  InstanceSupport::SetText(Metadata(), "myGeneratedShadowSurroundMap", "<empty>");
  myPage.OnRecalcShadowMap();
  EXPECT_TRUE(myShown.myEvents.empty()) << ZavedWorldFixture::Problems();
  ASSERT_EQ(myBoxes.size(), 1u);
  // rfind with position 0 tests for a prefix; the minutes that follow depend on the machine.
  EXPECT_EQ(myBoxes[0].rfind("Generate shadowmap|Done generating shadowmap.\nTime taken: ", 0), 0u) << myBoxes[0];

  const std::string locFolder = ZavedConfig::GetInstance()->GetTempContentCreationDir();
  const std::pair<const char*, const char*> locMaps[] = {
    {"myGeneratedShadowMap", "ShadowMap.tga"},
    {"myGeneratedShadowSurroundMap", "ShadowMapSurround.tga"},
  };
  for (const auto& m : locMaps)
  {
    const std::string locPath = Value(Metadata(), m.first);
    EXPECT_EQ(locPath, locFolder + "/" + m.second);
    // The file on disk has the very name the metadata stores, letter case
    // included, and no other spelling of it was written.
    const std::filesystem::path locWanted = std::filesystem::path(myFixture.myDir.Path()) / locPath;
    // Collects every spelling that differs in letter case alone. Exactly one entry with the exact
    // name may remain, so a second file such as "shadowmap.tga" fails the test.
    std::vector<std::string> locNames;
    for (const auto& e : std::filesystem::directory_iterator(locWanted.parent_path()))
      if (strcasecmp(e.path().filename().c_str(), locWanted.filename().c_str()) == 0)
        locNames.push_back(e.path().filename().string());
    ASSERT_EQ(locNames, std::vector<std::string>{m.second}) << locWanted;
    const std::filesystem::path locFile = locWanted;
    int locStatus = -1;
    // Image.open reads little more than the header; load() decodes the pixels too, so a truncated
    // file fails. With stderr joined to the output, Python's error text appears in the failure
    // message.
    const std::string locOut = ZavRunCommand(
      "/usr/bin/python3 -c \"import sys; from PIL import Image; i = Image.open(sys.argv[1]); i.load(); "
      "print(i.format, i.size[0], i.size[1])\" '" + locFile.string() + "' 2>&1", &locStatus);
    EXPECT_EQ(locStatus, 0) << locOut;
    // Both are asked for at 1024 by 1024 pixels.
    EXPECT_EQ(locOut, "TGA 1024 1024\n");
  }
}
