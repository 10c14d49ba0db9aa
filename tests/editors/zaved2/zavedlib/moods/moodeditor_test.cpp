// The mood editor on a new map of the editor world: moods added, renamed,
// reordered and removed keep the moods, the mood manager's frames and the
// map's file list in step; saving writes each mood inside the map's "moods"
// folder and a refill reads them back; a file that does not load keeps an
// empty mood and is left as it was.
#include "moodeditor.h"

#include "kc_bag.h"
#include "sy3d_console.h"
#include "velmtype.h"
#include "za3d_moodmanager.h"
#include "zavedmood.h"
#include "zavedmoodvariable.h"
#include "zavedrender.h"
#include "../world/zavedworld_fixture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
  // SetUp writes this text to velm/moodsetup.velmtype and includes it from the templates file;
  // mood files name the same path in their INCLUDE line. The member names and defaults here decide
  // what a mood reads back: a variable whose enable flag was not set comes back with 0.
  const char* const locMoodTypes = R"(TYPE MoodDataType
{
MOOD_DATATYPE_DECIMAL
MOOD_DATATYPE_RGB
MOOD_DATATYPE_FILE_AND_TEXT
}

CLASS MoodVariable
{
	TEXT myName
	MoodDataType myType
	NUMBER myEnableFlag 0
	NUMBER myUseEnvParamsFlag 0
	DECIMAL myDecimal0 0
	DECIMAL myDecimal1 0
	DECIMAL myDecimal2 0
	FILE myFile0
	TEXT myText0
}

SCRIPTCLASS MoodVariableList
{
	MoodVariable
}

CLASS MoodSetup
{
	MoodVariableList myMoodVariables
}
)";

  // Keeps the posted events in order, each with its raw argument. The pointers serve for
  // comparison by address, since a removed mood is not to be read afterwards; its name is
  // therefore copied while the event is being delivered.
  struct EventLog : MoodEditorSubscriber
  {
    bool Receive(MoodEditorEvents anEvent, void* anArgument) override
    {
      myEvents.push_back({anEvent, anArgument});
      // A removed mood is still whole while its event is posted.
      if (anEvent == MOOD_EDITOR_MOOD_REMOVED)
        myRemovedNames.push_back(static_cast<ZavedMood*>(anArgument)->GetName().GetString());
      return true;
    }
    std::vector<std::pair<MoodEditorEvents, void*>> myEvents;
    std::vector<std::string> myRemovedNames;
  };

  // Gives a checksum that does not come from the code under test. The text goes to the shell
  // between single quotes, so it must hold none itself. For "Dusk" the byte sum plus 1 is 408 and
  // the sum of the running sums is 964, so the result is 964 * 65536 + 408 = 63177112.
  uint32_t locPythonAdler32(const std::string& aText)
  {
    // Starts at a failing value, so a command that leaves the status unset is reported as well.
    int locStatus = -1;
    const std::string locOut =
      ZavRunCommand("/usr/bin/python3 -c \"import sys, zlib; print(zlib.adler32(sys.argv[1].encode()))\" '" + aText +
                      "'",
                    &locStatus);
    EXPECT_EQ(locStatus, 0);
    return (uint32_t)std::strtoul(locOut.c_str(), nullptr, 10);
  }

  class MoodEditorTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      // BuildWorld comes first because the steps below edit files it lays down, and all edits are
      // on disk before StartEditor. A failed assertion leaves SetUp early, yet gtest still runs
      // TearDown, which therefore has to cope with a half-built state.
      ASSERT_TRUE(myFixture.BuildWorld());
      ZavedFacadeFixture::Write("velm/moodsetup.velmtype", locMoodTypes);
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zavmap.velmtype", "CLASS ZavedMap\n{\n",
                                           "CLASS ZavedMap\n{\n\tMoodFileList myMoodSetupFiles\n"));
      // The list type goes in front of the whole file, ahead of the class that now has a member of
      // it. The argument reads the file, with the member just patched in, before Write replaces
      // it.
      ZavedFacadeFixture::Write("editordata/zavmap.velmtype", "SCRIPTCLASS MoodFileList\n{\n\tFILE\n}\n\n" +
                                                               ZavReadFile("editordata/zavmap.velmtype"));
      const std::string locTemplates = "editordata/zaved/velmtype/zavedtemplates.velmtype";
      ZavedFacadeFixture::Write(locTemplates, "INCLUDE velm/moodsetup.velmtype\n\n" + ZavReadFile(locTemplates));
      ASSERT_TRUE(ZavedWorldFixture::Patch(locTemplates, "CLASS MetaDataPrototypes\n{\n",
                                           "CLASS MetaDataPrototypes\n{\n\tMoodSetup myMoodSetupPrototype\n"
                                           "\tMoodVariable myMoodVariablePrototype\n"));
      // The facade loads maps with the editor's database.
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/velmtype/zaved.velmtype", "CLASS ZavedPaths\n{\n",
                                           "CLASS ZavedPaths\n{\n\tTEXT myDatabaseFile\n"));
      ASSERT_TRUE(ZavedWorldFixture::Patch("editordata/zaved/zaved.velm", "\tmyMapBaseDir maps\n",
                                           "\tmyMapBaseDir maps\n\tmyDatabaseFile database/hub.velm\n"));
      ASSERT_TRUE(myFixture.StartEditor());
      myWorld.reset(myFixture.NewWorld("Demo"));
      ASSERT_NE(myWorld, nullptr) << ZavedWorldFixture::Problems();
      // A manager that already exists is used as it is. The flag records that this test made one,
      // so that TearDown destroys no manager it did not create.
      if (!ZA3D_MoodManager::GetInstance())
      {
        ASSERT_TRUE(ZA3D_MoodManager::Create(nullptr));
        myOwnManagerFlag = true;
      }
      myEditor = MoodEditor::GetInstance();
      myEditor->SetWorld(myWorld.get());
      // Subscribing follows SetWorld, so whatever is posted while the world is attached stays out
      // of the log; one test counts on exactly one event after its first AddMood. The loop covers
      // the event values 0 to 4, so an event with a higher value would not be logged.
      for (int e = 0; e <= 4; ++e)
        myEditor->Subscribe(MoodEditorEvents(e), &myLog);
    }
    void TearDown() override
    {
      // GetInstance makes an editor when there is none, so without this check a test that
      // destroyed its editor would get a new one here. The log is a member of the fixture and is
      // unsubscribed while it still exists.
      if (MoodEditor::HasInstance())
      {
        MoodEditor::GetInstance()->Unsubscribe(&myLog);
        MoodEditor::Destroy();
      }
      if (myOwnManagerFlag)
        ZA3D_MoodManager::Destroy();
      // The world goes after the editor that points at its map data and before StopEditor. Leaving
      // it to the member destructors would be too late, since these run after TearDown.
      myWorld.reset();
      myFixture.StopEditor();
    }

    // Looks the list up in the map data on each call. It needs myWorld, so neither this nor
    // ExpectInStep can be called once a test has reset the world.
    VelmType* Files() const { return myWorld->GetMapData()->FindMember("myMoodSetupFiles"); }
    ZA3D_MoodManager* Manager() const { return ZA3D_MoodManager::GetInstance(); }

    // The three lists agree in count and, entry by entry, in name and id.
    void ExpectInStep() const
    {
      // The counts are asserted first because the loop uses one index for all three lists. A
      // failed ASSERT returns from this helper only; the calling test goes on.
      ASSERT_EQ(Manager()->GetNumFrames(), myEditor->GetNumMoods());
      ASSERT_EQ(Files()->GetNumMembers(), myEditor->GetNumMoods());
      for (int i = 0; i < myEditor->GetNumMoods(); ++i)
      {
        ZavedMood* locMood = myEditor->GetMood(i);
        // Compared by address: the manager must hold the very frame object the mood owns up to,
        // not an equal copy.
        EXPECT_EQ(Manager()->GetFrame(i), locMood->GetMoodFrame()) << i;
        EXPECT_STREQ(Files()->GetMember(i)->GetName(), locMood->GetName().GetString()) << i;
        EXPECT_EQ(locMood->GetMoodFrame()->myId, KC_Adler32Hash(locMood->GetName())) << i;
      }
    }
    std::vector<std::string> Names() const
    {
      std::vector<std::string> locNames;
      for (int i = 0; i < myEditor->GetNumMoods(); ++i)
        locNames.push_back(myEditor->GetMood(i)->GetName().GetString());
      return locNames;
    }
    // Counts since the fixture started listening, so tests take the number before a step and
    // compare the difference.
    int Modified() const { return myFixture.myEvents.Count(ZE_MAP_MODIFIED); }

    ZavedWorldFixture myFixture;
    std::unique_ptr<ZavedWorld> myWorld;
    MoodEditor* myEditor = nullptr;
    EventLog myLog;
    bool myOwnManagerFlag = false;
  };
}

TEST_F(MoodEditorTest, TwoDusksSaveAsDuskAndDusk0AndFrameIdsAreAdler32)
{
  ZavedMood* locFirst = myEditor->AddMood("Dusk");
  ZavedMood* locSecond = myEditor->AddMood("Dusk");
  ASSERT_NE(locFirst, nullptr);
  ASSERT_NE(locSecond, nullptr);
  ExpectInStep();
  EXPECT_EQ(locFirst->GetMoodFrame()->myId, locPythonAdler32("Dusk"));
  // Two moods may share a name, and then share the frame id too, as it is the hash of the name.
  // Different values are given so that the two files have different content.
  myEditor->GetOrCreateVariable(locFirst, "FogStart", MOOD_DATATYPE_DECIMAL)->SetDecimal(120.5f);
  myEditor->GetOrCreateVariable(locSecond, "FogStart", MOOD_DATATYPE_DECIMAL)->SetDecimal(80.0f);

  ASSERT_TRUE(myEditor->Save());
  // The first mood takes the plain name; the second finds Dusk.velm in use and gets the suffix _0.
  // Both paths are stored in the map's entries, which is what the second save goes by. If a mood's
  // own file counted as taken, that save would move on to Dusk_1.velm.
  const std::string locFolder = "maps/Demo/moods/";
  EXPECT_TRUE(std::filesystem::exists(locFolder + "Dusk.velm"));
  EXPECT_TRUE(std::filesystem::exists(locFolder + "Dusk_0.velm"));
  ASSERT_EQ(Files()->GetNumMembers(), 2);
  EXPECT_EQ(std::string(Files()->GetMember(0)->GetValue()), locFolder + "Dusk.velm");
  EXPECT_EQ(std::string(Files()->GetMember(1)->GetValue()), locFolder + "Dusk_0.velm");
  // Saved again, each keeps its file.
  ASSERT_TRUE(myEditor->Save());
  EXPECT_EQ(std::string(Files()->GetMember(1)->GetValue()), locFolder + "Dusk_0.velm");
  EXPECT_FALSE(std::filesystem::exists(locFolder + "Dusk_1.velm"));

  // Renamed, the frame takes the new name's sum.
  locSecond->SetName("Night Fall");
  EXPECT_EQ(locSecond->GetMoodFrame()->myId, locPythonAdler32("Night Fall"));
  EXPECT_STREQ(Files()->GetMember(1)->GetName(), "Night Fall");
  EXPECT_EQ(myLog.myEvents.back(), std::make_pair(MOOD_EDITOR_MOOD_NAME_CHANGED, (void*)locSecond));
  ExpectInStep();
}

TEST_F(MoodEditorTest, RefillRestoresMoodsAndVariables)
{
  ZavedMood* locMood = myEditor->AddMood("Storm");
  // The decimals in this test, such as 2.25, 20.5 and 3.5, are exact in binary, so they can be
  // compared with EXPECT_EQ after the trip through text.
  myEditor->GetOrCreateVariable(locMood, "Wind", MOOD_DATATYPE_DECIMAL)->SetDecimal(2.25f);
  ZavedMoodVariable* locSky = myEditor->GetOrCreateVariable(locMood, "SkyColor", MOOD_DATATYPE_RGB);
  locSky->SetRGB(10.0f, 20.5f, 30.0f);
  locSky->SetEnableFlag(true);
  ZavedMoodVariable* locSun = myEditor->GetOrCreateVariable(locMood, "Sun", MOOD_DATATYPE_FILE_AND_TEXT);
  locSun->SetFile("textures/sun.dds");
  locSun->SetText("low sun");
  locSun->SetDecimals(1.0f, 2.0f, 3.5f);
  locSun->SetUseEnvParamsFlag(true);
  // An existing variable is found by its name alone: asking for Wind as RGB returns the decimal
  // variable with its value, and the mood still has three variables after the refill.
  EXPECT_EQ(myEditor->GetOrCreateVariable(locMood, "Wind", MOOD_DATATYPE_RGB)->GetDecimal(), 2.25f);
  myEditor->AddMood("Calm");
  ASSERT_TRUE(myEditor->Save());

  myLog.myEvents.clear();
  myEditor->Refill();
  ASSERT_EQ(Names(), (std::vector<std::string>{"Storm", "Calm"}));
  ExpectInStep();
  EXPECT_EQ(myLog.myEvents.back().first, MOOD_EDITOR_MOODS_RELOADED);
  // Refill builds the moods again, so the mood and its variables are fetched anew here; the
  // pointers taken before it are not used any more.
  ZavedMood* locStorm = myEditor->GetMood(0);
  ASSERT_EQ(locStorm->GetNumVariables(), 3);
  ZavedMoodVariable* locWind = locStorm->FindVariable("Wind");
  ASSERT_NE(locWind, nullptr);
  EXPECT_EQ(locWind->GetDecimal(), 2.25f);
  EXPECT_FALSE(locWind->GetEnableFlag());
  float r = 0, g = 0, b = 0;
  ZavedMoodVariable* locColour = locStorm->FindVariable("SkyColor");
  ASSERT_NE(locColour, nullptr);
  locColour->GetRGB(r, g, b);
  EXPECT_EQ(r, 10.0f);
  EXPECT_EQ(g, 20.5f);
  EXPECT_EQ(b, 30.0f);
  EXPECT_TRUE(locColour->GetEnableFlag());
  ZavedMoodVariable* locFile = locStorm->FindVariable("Sun");
  ASSERT_NE(locFile, nullptr);
  EXPECT_STREQ(locFile->GetFile(), "textures/sun.dds");
  EXPECT_STREQ(locFile->GetText(), "low sun");
  locFile->GetDecimals(r, g, b);
  EXPECT_EQ(b, 3.5f);
  EXPECT_TRUE(locFile->GetUseEnvParamsFlag());

  // The frame holds one record per variable, in name order, with the values.
  const ZA3D_MoodFrame* locFrame = locStorm->GetMoodFrame();
  // The variables were added as Wind, SkyColor, Sun, so the order checked here cannot come from
  // the order of adding.
  ASSERT_EQ(locFrame->Count(), 3);
  EXPECT_STREQ((*locFrame)[0].myName, "SkyColor");
  EXPECT_STREQ((*locFrame)[1].myName, "Sun");
  EXPECT_STREQ((*locFrame)[2].myName, "Wind");
  EXPECT_EQ((*locFrame)[0].myType, MOOD_DATATYPE_RGB);
  EXPECT_EQ((*locFrame)[1].myType, MOOD_DATATYPE_FILE_AND_TEXT);
  EXPECT_STREQ((*locFrame)[1].myFile0, "textures/sun.dds");
  EXPECT_EQ((*locFrame)[2].myDecimal0, 2.25f);

  // The mood manager reads the same file into the same records.
  KC_Bag locBag = KC_Bag::Load("maps/Demo/moods/Storm.velm");
  ASSERT_TRUE(locBag.IsValid());
  EXPECT_EQ(locBag.GetMember("myMoodSetup").GetMember("myMoodVariables").GetNumMembers(), 3);
  EXPECT_TRUE(locBag.GetMember("myMoodSetup").GetMember("myMoodVariables").GetMember("MoodVariable(Sun)", 2).IsValid());
}

TEST_F(MoodEditorTest, TheConsoleCommandRefills)
{
  // When the test has to make the console itself, the editor is made again afterwards, so that it
  // starts with a console present. The world and the subscriptions belonged to the old instance
  // and are set once more.
  bool locOwnConsole = false;
  if (!SY3D_Console::Exists())
  {
    MoodEditor::Destroy();
    ASSERT_TRUE(SY3D_Console::Create("", "", nullptr));
    locOwnConsole = true;
    myEditor = MoodEditor::GetInstance();
    myEditor->SetWorld(myWorld.get());
    for (int e = 0; e <= 4; ++e)
      myEditor->Subscribe(MoodEditorEvents(e), &myLog);
  }
  myEditor->AddMood("Rain");
  ASSERT_TRUE(myEditor->Save());
  myEditor->RemoveMood(myEditor->GetMood(0));
  EXPECT_EQ(myEditor->GetNumMoods(), 0);
  // The entry went with the mood: put it back as a loader of the map would.
  myEditor->AddMood("Rain");
  // A newly added mood has an entry without a file, so the path written by the earlier save is
  // assigned by hand for Refill to read.
  Files()->GetMember(0)->Assign("maps/Demo/moods/Rain.velm");
  EXPECT_TRUE(SY3D_Console::RunCommand("MoodEditor.Refill", "", nullptr));
  EXPECT_EQ(myLog.myEvents.back().first, MOOD_EDITOR_MOODS_RELOADED);
  EXPECT_EQ(Names(), std::vector<std::string>{"Rain"});
  ExpectInStep();
  MoodEditor::GetInstance()->Unsubscribe(&myLog);
  // The command goes with the editor: after Destroy it can no longer be run. TearDown then finds
  // no instance and skips its own clean-up, and the console is destroyed after the editor.
  MoodEditor::Destroy();
  EXPECT_FALSE(SY3D_Console::RunCommand("MoodEditor.Refill", "", nullptr));
  if (locOwnConsole)
    SY3D_Console::Destroy();
}

TEST_F(MoodEditorTest, AnUnreadableMoodFileKeepsTheListsInStepAndIsLeftAsItWas)
{
  myEditor->AddMood("Good");
  myEditor->GetOrCreateVariable(myEditor->GetMood(0), "Fog", MOOD_DATATYPE_DECIMAL)->SetDecimal(4.0f);
  myEditor->AddMood("Broken");
  myEditor->AddMood("Missing");
  ASSERT_TRUE(myEditor->Save());
  const std::string locBroken = "maps/Demo/moods/Broken.velm";
  // Two braces are opened and none is closed, so the file exists but does not compile.
  // Missing.velm, deleted below, covers the other way to fail, a path with no file behind it.
  const std::string locDamaged = "INCLUDE velm/moodsetup.velmtype\n\nMoodSetup myMoodSetup\n{\n\tmyMoodVariables\n\t{\n";
  ZavedFacadeFixture::Write(locBroken, locDamaged);
  std::filesystem::remove("maps/Demo/moods/Missing.velm");

  myEditor->Refill();
  ASSERT_EQ(Names(), (std::vector<std::string>{"Good", "Broken", "Missing"}));
  ExpectInStep();
  EXPECT_EQ(myEditor->GetMood(0)->GetNumVariables(), 1);
  EXPECT_EQ(myEditor->GetMood(1)->GetNumVariables(), 0);
  EXPECT_TRUE(myEditor->GetMood(1)->IsUnreadable());

  // Saving keeps the damaged file byte for byte and the entries' files.
  ASSERT_TRUE(myEditor->Save());
  // An unreadable mood is empty in memory, so writing it would replace the damaged text with
  // nothing. Save skips it and leaves its entry's path, and it does not create Missing.velm
  // either.
  EXPECT_EQ(ZavReadFile(locBroken), locDamaged);
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/moods/Missing.velm"));
  EXPECT_EQ(std::string(Files()->GetMember(1)->GetValue()), locBroken);
  EXPECT_EQ(std::string(Files()->GetMember(2)->GetValue()), "maps/Demo/moods/Missing.velm");

  // Removing the mood of the broken file removes its entry, not another's.
  myEditor->RemoveMood(myEditor->GetMood(1));
  EXPECT_EQ(myLog.myRemovedNames, std::vector<std::string>{"Broken"});
  ASSERT_EQ(Names(), (std::vector<std::string>{"Good", "Missing"}));
  ExpectInStep();

  // Once changed, the mood is written again.
  myEditor->GetOrCreateVariable(myEditor->GetMood(1), "Fog", MOOD_DATATYPE_DECIMAL)->SetDecimal(1.0f);
  ASSERT_TRUE(myEditor->Save());
  EXPECT_TRUE(std::filesystem::exists("maps/Demo/moods/Missing.velm"));
}

TEST_F(MoodEditorTest, MoodFilesAreWrittenOnlyInsideTheMoodsFolder)
{
  // In the first case each ".." and each slash turns into one underscore, so "../../" gives four.
  // An entry outside the moods folder, or in a folder below it, is dropped and the file is named
  // after the mood. The last entry is accepted whatever its case: its own file name is kept and
  // only the backslashes change.
  const struct
  {
    const char* myName;
    const char* myEntry;  // the entry's file from map data, or null
    const char* myExpected;
  } locCases[] = {
    {"../../escape", nullptr, "maps/Demo/moods/____escape.velm"},           // a name with ".." parts
    {"a/b\\c:d", nullptr, "maps/Demo/moods/a_b_c_d.velm"},                   // separators and a drive colon
    {"Outside", "../outside.velm", "maps/Demo/moods/Outside.velm"},          // an entry above the map
    {"Absolute", "/tmp/absolute.velm", "maps/Demo/moods/Absolute.velm"},     // an absolute entry
    {"Deeper", "maps/Demo/moods/sub/x.velm", "maps/Demo/moods/Deeper.velm"}, // a folder below the moods
    {"Kept", "MAPS\\Demo\\moods\\Kept_old.velm", "MAPS/Demo/moods/Kept_old.velm"}, // inside, other case
  };
  for (const auto& c : locCases)
  {
    ZavedMood* locMood = myEditor->AddMood(c.myName);
    ASSERT_NE(locMood, nullptr) << c.myName;
    // Set after AddMood, the value stands for one that came with the map. A null leaves the entry
    // empty, so the path is made from the mood's name.
    if (c.myEntry)
      locMood->GetFileEntry()->Assign(c.myEntry);
  }
  ASSERT_TRUE(myEditor->Save());
  for (int i = 0; i < (int)std::size(locCases); ++i)
  {
    EXPECT_EQ(std::string(myEditor->GetMood(i)->GetFilePath()), locCases[i].myExpected) << locCases[i].myName;
    EXPECT_EQ(std::string(Files()->GetMember(i)->GetValue()), locCases[i].myExpected) << locCases[i].myName;
  }
  EXPECT_FALSE(std::filesystem::exists("../outside.velm"));
  // This is where "../outside.velm" would land if it were taken from the map's folder, maps/Demo;
  // the line above covers the working directory.
  EXPECT_FALSE(std::filesystem::exists("maps/outside.velm"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.velm"));
  EXPECT_FALSE(std::filesystem::exists("maps/Demo/moods/sub"));
  int locFiles = 0;
  // The walk includes subfolders, and each regular file adds 1. Six files for six cases also shows
  // that the entry spelt with MAPS was written into this same folder.
  for (const auto& locEntry : std::filesystem::recursive_directory_iterator("maps/Demo/moods"))
    locFiles += locEntry.is_regular_file();
  EXPECT_EQ(locFiles, (int)std::size(locCases));
}

TEST_F(MoodEditorTest, MovingMoods)
{
  // The two ends differ: a target below 0 wraps, so A moved from 0 to -1 lands at index 2, while a
  // target past the end stops at the last place.
  const struct
  {
    int myFrom;
    int myTo;
    std::vector<std::string> myExpected;
  } locCases[] = {
    {0, -1, {"B", "C", "A"}}, // the first moved up goes last
    {2, 3, {"A", "B", "C"}},  // the last moved down stays last
    {1, 0, {"B", "A", "C"}},  // one up
    {0, 1, {"B", "A", "C"}},  // one down
  };
  for (const auto& c : locCases)
  {
    myEditor->Refill();
    for (const char* locName : {"A", "B", "C"})
      myEditor->AddMood(locName);
    myLog.myEvents.clear();
    myEditor->MoveMoodToPosition(myEditor->GetMood(c.myFrom), c.myTo);
    EXPECT_EQ(Names(), c.myExpected) << c.myFrom << " to " << c.myTo;
    ExpectInStep();
    ASSERT_FALSE(myLog.myEvents.empty());
    EXPECT_EQ(myLog.myEvents.back().first, MOOD_EDITOR_MOODS_REORDERED);
    // Refill takes the map's list: the moods come back from the empty entries.
    while (myEditor->GetNumMoods() > 0)
      myEditor->RemoveMood(myEditor->GetMood(0));
  }

  // A mood of no editor changes nothing but still marks the map modified.
  myEditor->AddMood("Only");
  std::unique_ptr<ZavedMood> locStranger(new ZavedMood(nullptr, nullptr, nullptr));
  myLog.myEvents.clear();
  // Taken after AddMood, so that the difference below comes from the move alone.
  const int locModified = Modified();
  myEditor->MoveMoodToPosition(locStranger.get(), 0);
  EXPECT_TRUE(myLog.myEvents.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"Only"});
  EXPECT_EQ(Modified(), locModified + 1);
}

TEST_F(MoodEditorTest, UpdatingAVariableWhoseRecordIsGoneOnlyMarksTheMap)
{
  ZavedMood* locMood = myEditor->AddMood("Haze");
  ZavedMoodVariable* locVariable = myEditor->GetOrCreateVariable(locMood, "Density", MOOD_DATATYPE_DECIMAL);
  ZA3D_MoodFrame* locFrame = locMood->GetMoodFrame();
  ASSERT_EQ(locFrame->Count(), 1);
  locVariable->SetDecimal(0.5f);
  EXPECT_EQ((*locFrame)[0].myDecimal0, 0.5f);
  // The record is taken from the frame behind the variable's back. The next SetDecimal must cope
  // with finding none: the variable keeps the new value, no record is made again, and the map is
  // still marked modified once.
  locFrame->RemoveAt(0);
  const int locModified = Modified();
  locVariable->SetDecimal(0.75f);
  EXPECT_EQ(locFrame->Count(), 0);
  EXPECT_EQ(Modified(), locModified + 1);
  EXPECT_EQ(locVariable->GetDecimal(), 0.75f);
}

TEST_F(MoodEditorTest, AddedAndRemovedMoodsPostTheirEvents)
{
  ZavedMood* locMood = myEditor->AddMood("Dawn");
  ASSERT_EQ(myLog.myEvents.size(), 1u);
  EXPECT_EQ(myLog.myEvents[0], std::make_pair(MOOD_EDITOR_MOOD_ADDED, (void*)locMood));
  // A new entry holds the empty value until a save gives the mood a file.
  EXPECT_STREQ(Files()->GetMember(0)->GetValue(), VelmType::ourEmptyValueText);
  myEditor->AddMood("Noon");
  myEditor->RemoveMood(locMood);
  EXPECT_EQ(myLog.myEvents.back(), std::make_pair(MOOD_EDITOR_MOOD_REMOVED, (void*)locMood));
  EXPECT_EQ(myLog.myRemovedNames, std::vector<std::string>{"Dawn"});
  EXPECT_EQ(Names(), std::vector<std::string>{"Noon"});
  ExpectInStep();
  // Adding and removing moods selects none of them as the manager's current frame.
  EXPECT_EQ(Manager()->myCurrentFrame, -1);
}

TEST_F(MoodEditorTest, TheWorldsSaveWritesItsMoodsAndALoadedMapShowsThem)
{
  ZavedMood* locDusk = myEditor->AddMood("Dusk");
  ASSERT_NE(locDusk, nullptr);
  myEditor->GetOrCreateVariable(locDusk, "FogStart", MOOD_DATATYPE_DECIMAL)->SetDecimal(120.5f);
  // The editor's own Save is not called here; the world's save has to write the moods. The entry
  // is empty until then, so the path found in the map text shows that it was filled in before that
  // text was written.
  ASSERT_TRUE(myWorld->Save("Demo")) << ZavedWorldFixture::Problems();
  ASSERT_TRUE(std::filesystem::exists("maps/Demo/moods/Dusk.velm"));
  const std::string locMapText = ZavReadFile("maps/Demo/Demo.velm");
  EXPECT_NE(locMapText.find("maps/Demo/moods/Dusk.velm"), std::string::npos);

  // The map closes; loaded again by the facade, its moods are shown.
  myEditor->SetWorld(nullptr);
  EXPECT_EQ(myEditor->GetNumMoods(), 0);
  myWorld.reset();
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ASSERT_TRUE(locFacade->LoadMission("maps/Demo/Demo.velm", true)) << ZavedWorldFixture::Problems();
  ZavedWorld* locLoaded = locFacade->GetRenderer()->GetWorld();
  // The test does not call SetWorld for the loaded map, so this equality shows that loading
  // attaches the editor by itself.
  EXPECT_EQ(myEditor->GetMapData(), locLoaded->GetMapData());
  ASSERT_EQ(myEditor->GetNumMoods(), 1);
  EXPECT_STREQ(myEditor->GetMood(0)->GetName().GetString(), "Dusk");
  EXPECT_EQ(Manager()->GetNumFrames(), 1);
  // Loading the map again lets go of the old one first.
  ASSERT_TRUE(locFacade->LoadMission("maps/Demo/Demo.velm", true));
  EXPECT_EQ(myEditor->GetNumMoods(), 1);
  // The world is asked for again, because locLoaded belongs to the first load.
  EXPECT_EQ(myEditor->GetMapData(), locFacade->GetRenderer()->GetWorld()->GetMapData());
}
