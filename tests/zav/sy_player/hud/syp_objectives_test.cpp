// The client's objectives on a compiled mission: new, updated, finished and
// removed objectives with the current and last-event choice, the marker
// slots, the texts from the mission's four lists, the "REZUVID:" failures,
// and the list through a save and a load.
#include "syp_objectives.h"

#include "kc_stringutils.h"
#include "kf_file.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_persistencemanager.h"
#include "syco_persistentmember.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  using Objectives = SYP_Objectives;

  // Load(false) looks for the line "ObjectiveEntryList mySecondaryObjectives" with its leading tab
  // and line end and cuts it out. The line must therefore keep this exact form when the types are
  // changed.
  const char* const locObjectiveClasses = R"(CLASS ObjectiveEntry
{
	LOCTEXT myDescription
	LOCTEXT myLongDescription
	LOCTEXT myVisualisationText
	TEXT myOptionalImage
	NUMBER myDontShowInPOLFlag 0
	TEXT myOnClickPythonClientFunction
	TEXT myOnClickPythonServerFunction
}
SCRIPTCLASS ObjectiveEntryList
{
	ObjectiveEntry
}
CLASS SinglePlayerMissionStatsRecord
{
	ObjectiveEntryList myPrimaryObjectives
	ObjectiveEntryList mySecondaryObjectives
}
CLASS MissionStatsRecord
{
	ObjectiveEntryList myAttackCPObjectives
	ObjectiveEntryList myDefendCPObjectives
}
)";

  // Builds one ObjectiveEntry block with every text different, so that a value read into the wrong
  // field shows. For "p1" and "Take the bridge" the image is "p1.dds", the visualisation text
  // "Take the bridge here" and the client hook "Click_p1". aNotInPol is written as a number and
  // read back as a flag.
  std::string locEntry(const std::string& aName, const std::string& aText, int aNotInPol = 0)
  {
    return "\t\t\tObjectiveEntry " + aName + "\n\t\t\t{\n\t\t\t\tmyDescription \"" + aText +
           "\"\n\t\t\t\tmyLongDescription \"" + aText + " at length\"\n\t\t\t\tmyVisualisationText \"" + aText +
           " here\"\n\t\t\t\tmyOptionalImage \"" + aName + ".dds\"\n\t\t\t\tmyDontShowInPOLFlag " +
           std::to_string(aNotInPol) + "\n\t\t\t\tmyOnClickPythonClientFunction \"Click_" + aName +
           "\"\n\t\t\t\tmyOnClickPythonServerFunction \"Server_" + aName + "\"\n\t\t\t}\n";
  }

  // Reduces wide text to plain characters for comparison. Anything from 128 up becomes '#', and a
  // null pointer gives an empty string.
  std::string Narrow(const KC_LocChar* aText)
  {
    std::string locOut;
    for (const KC_LocChar* p = aText; p && *p; ++p)
      locOut += *p < 128 ? (char)*p : '#';
    return locOut;
  }

  // Objectives are identified by this hash of their name, in commands as well as in saved records.
  uint32_t H(const char* aName) { return KC_Adler32Hash(aName); }

  // Gives each test a temporary mission folder and a fresh objectives list. A test calls Load
  // first, because before it both myMission and myObjectives are null. Commands then go through
  // Set or straight to myObjectives, and Current and LastEvent turn the two chosen objectives back
  // into names.
  class SYP_ObjectivesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      std::string locTypes = sycotest::ReadFile(myDir.File("types/mission.velmtype"));
      // Finding the class headers is asserted, since the offsets are used for insertions right
      // away and a changed type file must stop the test here.
      const size_t locMap = locTypes.find("CLASS ZavedMap\n{\n");
      ASSERT_NE(locMap, std::string::npos);
      locTypes.insert(locMap + std::string("CLASS ZavedMap\n{\n").size(), "\tMissionStatsRecord myMissionStats\n");
      const size_t locSp = locTypes.find("CLASS SinglePlayerData\n{\n");
      ASSERT_NE(locSp, std::string::npos);
      locTypes.insert(locSp + std::string("CLASS SinglePlayerData\n{\n").size(),
                      "\tSinglePlayerMissionStatsRecord mySinglePlayerMissionStats\n");
      // The new classes go in ahead of the ZavedMap header, at the offset taken before the other
      // two insertions. This holds while SinglePlayerData comes after ZavedMap in the file,
      // because then both insertions lie behind that offset.
      locTypes.insert(locMap, locObjectiveClasses);
      sycotest::WriteFile(myDir.File("types/mission.velmtype"), locTypes);
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      const std::string locData = sycotest::MakeGameData(myDir.Path(), "");
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
    }
    void TearDown() override
    {
      // The objectives hold a raw pointer to the mission, so they go first. The directory is
      // destroyed after the mission, and the working folder is left last.
      myObjectives.reset();
      myMission.reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }

    // A mission with primary objectives p1-p3, secondary s1-s2, attack cp_a
    // and defend cp_d; without aSecondaryFlag it has no secondary list.
    void Load(bool aSecondaryFlag = true)
    {
      // The type has to change before anything is compiled. Leaving the list out of the mission
      // text alone would not do, as the compiler would still write it.
      if (!aSecondaryFlag)
      {
        // A record without the list: the compiler writes every declared one.
        std::string locTypes = sycotest::ReadFile(myDir.File("types/mission.velmtype"));
        const std::string locList = "\tObjectiveEntryList mySecondaryObjectives\n";
        const size_t locAt = locTypes.find(locList);
        // The line is gone after one call, so this stops a second Load(false) in the same test.
        ASSERT_NE(locAt, std::string::npos);
        locTypes.erase(locAt, locList.size());
        sycotest::WriteFile(myDir.File("types/mission.velmtype"), locTypes);
      }
      // Must agree with the types: without the list in the record, the mission text may not name
      // it either. s1 is the only entry with the flag set to 1.
      const std::string locSecondary =
        aSecondaryFlag ? "\t\tmySecondaryObjectives\n\t\t{\n" + locEntry("s1", "Secondary one", 1) +
                           locEntry("s2", "Secondary two") + "\t\t}\n"
                       : "";
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "proptypes",
                                         "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n"
                                         "\tPropType fence\n\t{\n\t\tmyHealth 50\n\t}\n}\n")
                     .empty());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "singleplayer",
                                         "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                                         "\tmySinglePlayerMissionStats\n\t{\n\t\tmyPrimaryObjectives\n\t\t{\n" +
                                           locEntry("p1", "Take the bridge") + locEntry("p2", "Hold the bridge") +
                                           locEntry("p3", "Leave") + "\t\t}\n" + locSecondary + "\t}\n}\n")
                     .empty());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "cinematics",
                                         "INCLUDE types/mission.velmtype\nCinematicsData myCinematicsData\n{\n}\n")
                     .empty());
      // Refers to the three files compiled before it, so it comes last. The command point
      // objectives stand in this file and the others in singleplayer.zek.
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "export",
                                         "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                                         "\tmySinglePlayerDataFile singleplayer.zek\n"
                                         "\tmyCinematicsDataFile cinematics.zek\n"
                                         "\tmyPropTypeDatabase proptypes.zek\n"
                                         "\tmyMissionStats\n\t{\n\t\tmyAttackCPObjectives\n\t\t{\n" +
                                           locEntry("cp_a", "Attack the mill") +
                                           "\t\t}\n\t\tmyDefendCPObjectives\n\t\t{\n" +
                                           locEntry("cp_d", "Defend the mill") + "\t\t}\n\t}\n}\n")
                     .empty());
      myMission.reset(new SYCO_MissionInfo(nullptr));
      // Opens the compiled file by its bare name, which works because SetUp made the temporary
      // folder the working folder.
      ASSERT_TRUE(myMission->Init("export.zek", nullptr, nullptr, false));
      myObjectives.reset(new Objectives(myMission.get()));
    }

    // Sends a full command. A unit of -1 and a position of (-1, -1, -1) stand for "no marker", so
    // by default an objective starts with all its marker slots free.
    bool Set(const char* aName, int aState, int aType, int aUnit = -1,
             KC_Vector3f aPosition = KC_Vector3f(-1, -1, -1), int aTotal = 0)
    {
      Objectives::Command c;
      c.myId = H(aName);
      c.myState = aState;
      c.myType = aType;
      c.myMarkerUnit = aUnit;
      c.myMarkerPosition = aPosition;
      c.myTotalCount = aTotal;
      return myObjectives->SetObjective(c);
    }
    std::string Current() const { return Name(myObjectives->GetCurrentObjective()); }
    std::string LastEvent() const { return Name(myObjectives->GetLastEventObjective()); }
    // Finds the name whose hash is the objective's id. The type plays no part, a null pointer
    // gives "none" and an id outside the seven names gives "?", which the test of damaged records
    // relies on.
    static std::string Name(const Objectives::Objective* anObjective)
    {
      if (!anObjective)
        return "none";
      for (const char* n : {"p1", "p2", "p3", "s1", "s2", "cp_a", "cp_d"})
        if (H(n) == anObjective->myId)
          return n;
      return "?";
    }

    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    std::unique_ptr<Objectives> myObjectives;
  };
}

TEST_F(SYP_ObjectivesTest, NewObjectivesTakeTheirTextsAndTheCurrentAndLastEventChoice)
{
  Load();
  EXPECT_TRUE(Set("p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY, 12, KC_Vector3f(1, 2, 3), 4));
  ASSERT_EQ(myObjectives->GetNumObjectives(), 1);
  const Objectives::Objective& o = *myObjectives->GetObjective(0);
  EXPECT_EQ(Narrow(o.myDescription.GetString()), "Take the bridge");
  EXPECT_EQ(Narrow(o.myLongDescription.GetString()), "Take the bridge at length");
  EXPECT_EQ(Narrow(o.myVisualisationText.GetString()), "Take the bridge here");
  EXPECT_STREQ(o.myOptionalImage.GetString(), "p1.dds");
  EXPECT_STREQ(o.myOnClickClientFunction.GetString(), "Click_p1");
  EXPECT_STREQ(o.myOnClickServerFunction.GetString(), "Server_p1");
  EXPECT_FALSE(o.myDontShowInPOL);
  EXPECT_EQ(o.myState, Objectives::STATE_NEW);
  EXPECT_EQ(o.myTotalCount, 4);
  // The marker given with a new objective goes to slot 0, unit and position each in their own set
  // of slots.
  EXPECT_EQ(o.GetMarkerUnit(0), 12);
  EXPECT_EQ(o.GetMarkerPosition(0).y, 2.0f);
  EXPECT_EQ(o.GetMarkerUnit(1), -1);
  // Ten slots have the indices 0 to 9. An index past them answers just like a free slot, with -1.
  EXPECT_EQ(o.GetMarkerUnit(10), -1);
  EXPECT_EQ(o.GetMarkerPosition(10).x, -1.0f);
  EXPECT_EQ(Current(), "p1");
  EXPECT_EQ(LastEvent(), "p1");

  // A new secondary objective does not replace the current one.
  EXPECT_TRUE(Set("s1", Objectives::STATE_NEW, Objectives::TYPE_SECONDARY));
  // s1 is the entry compiled with the flag 1, where p1 above had 0.
  EXPECT_TRUE(myObjectives->GetObjective(1)->myDontShowInPOL);
  EXPECT_EQ(Current(), "p1");
  EXPECT_EQ(LastEvent(), "s1");
  // Command point objectives become current; a second one of the same id
  // replaces the first.
  EXPECT_TRUE(Set("cp_a", Objectives::STATE_NEW, Objectives::TYPE_ATTACK_CP));
  EXPECT_TRUE(Set("cp_a", Objectives::STATE_NEW, Objectives::TYPE_ATTACK_CP));
  // p1, s1 and one cp_a: the second cp_a took the place of the first and did not add a fourth
  // objective.
  EXPECT_EQ(myObjectives->GetNumObjectives(), 3);
  EXPECT_EQ(Current(), "cp_a");
  EXPECT_TRUE(Set("cp_d", Objectives::STATE_NEW, Objectives::TYPE_DEFEND_CP));
  // The search takes id and type together. The text comes from the defend list in the map file,
  // not from the single player data.
  EXPECT_EQ(Narrow(myObjectives->FindObjective(H("cp_d"), Objectives::TYPE_DEFEND_CP)->myDescription.GetString()),
            "Defend the mill");
  // A secondary objective with nothing current becomes current.
  myObjectives.reset(new Objectives(myMission.get()));
  EXPECT_TRUE(Set("s2", Objectives::STATE_NEW, Objectives::TYPE_SECONDARY));
  EXPECT_EQ(Current(), "s2");
}

TEST_F(SYP_ObjectivesTest, RefusedObjectivesAreLoggedAndLeaveTheListAsItWas)
{
  Load();
  ASSERT_TRUE(Set("p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY));
  // Every row is a command that must change nothing. A second new p1 is refused, unlike the second
  // cp_a in the test before, which replaces the first. An unknown defend objective is logged with
  // the wording for primary ones.
  const struct
  {
    const char* myName;
    int myState;
    int myType;
    // The part of the logged message that tells this refusal from the others.
    const char* myError;
  } locCases[] = {
    {"p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY, "REZUVID: The specified primary objective"},
    {"zz", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY, "REZUVID: Failed to find new primary objective"},
    {"zz", Objectives::STATE_NEW, Objectives::TYPE_SECONDARY, "REZUVID: Failed to find new secondary objective"},
    {"zz", Objectives::STATE_NEW, Objectives::TYPE_DEFEND_CP, "REZUVID: Failed to find new primary objective"},
    {"p1", Objectives::STATE_NEW, 7, "invalid objective type 7"},
    {"p2", Objectives::STATE_COMPLETED, Objectives::TYPE_PRIMARY, "REZUVID: The specified objective"},
    // The right id under the wrong type is not found either.
    {"p1", Objectives::STATE_FAILED, Objectives::TYPE_SECONDARY, "REZUVID: The specified objective"},
  };
  for (const auto& c : locCases)
  {
    // A capture for each case, so the count of one belongs to this command alone.
    ZavDebugCapture locLog;
    EXPECT_FALSE(Set(c.myName, c.myState, c.myType)) << c.myName << " " << c.myState << " " << c.myType;
    EXPECT_EQ(locLog.CountErrors(c.myError), 1) << c.myError;
    EXPECT_EQ(myObjectives->GetNumObjectives(), 1) << c.myName;
    // p1 must still be there and still be new, also after the row that tries to fail it under the
    // wrong type.
    EXPECT_EQ(myObjectives->GetObjective(0)->myState, Objectives::STATE_NEW);
  }
  ZavDebugCapture locLog;
  // An update can fail at either end. p2 is named by the mission but was never set, so there is
  // nothing to update. p1 is in the list, but the mission has no entry "zz" to take the new texts
  // from. The two cases log different messages.
  EXPECT_FALSE(myObjectives->UpdateObjective(H("p2"), H("p3"), 1, false));
  EXPECT_FALSE(myObjectives->UpdateObjective(H("p1"), H("zz"), 1, false));
  EXPECT_EQ(locLog.CountErrors("REZUVID: The specified objective"), 1);
  EXPECT_EQ(locLog.CountErrors("REZUVID: Failed to find new objective"), 1);
  EXPECT_EQ(myObjectives->GetObjective(0)->myState, Objectives::STATE_NEW);
}

TEST_F(SYP_ObjectivesTest, EveryCallNeedsBothSinglePlayerLists)
{
  Load(false);
  ZavDebugCapture locLog;
  EXPECT_FALSE(Set("p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY));
  // cp_a comes from the map file and needs neither single player list, yet the command is refused
  // because the secondary list is missing.
  EXPECT_FALSE(Set("cp_a", Objectives::STATE_NEW, Objectives::TYPE_ATTACK_CP));
  EXPECT_FALSE(myObjectives->UpdateObjective(H("p1"), H("p2"), 0, false));
  // One message for each of the three calls above, the update included.
  EXPECT_EQ(locLog.CountErrors("REZUVID: Failed to find secondary objectives in map data"), 3);
  EXPECT_EQ(myObjectives->GetNumObjectives(), 0);
}

TEST_F(SYP_ObjectivesTest, FinishingUpdatingAndRemovingMoveTheCurrentObjective)
{
  Load();
  ASSERT_TRUE(Set("p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY));
  ASSERT_TRUE(Set("p2", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY));
  ASSERT_TRUE(Set("s1", Objectives::STATE_NEW, Objectives::TYPE_SECONDARY));
  // The second new primary replaced p1 as current, and the new secondary after it did not.
  EXPECT_EQ(Current(), "p2");

  // Completing a primary makes it current and the last event; a completed
  // objective cannot be selected again.
  EXPECT_TRUE(Set("p1", Objectives::STATE_COMPLETED, Objectives::TYPE_PRIMARY));
  EXPECT_EQ(Current(), "p1");
  EXPECT_EQ(LastEvent(), "p1");
  myObjectives->SelectObjective(myObjectives->FindObjective(H("p2"), Objectives::TYPE_PRIMARY));
  // Moving to p2 first is what gives the next step its meaning: selecting the completed p1 must
  // now leave p2 in place. With p1 still current, a refusal could not be seen.
  EXPECT_EQ(Current(), "p2");
  myObjectives->SelectObjective(myObjectives->FindObjective(H("p1"), Objectives::TYPE_PRIMARY));
  EXPECT_EQ(Current(), "p2");
  // A failed secondary is the last event, not current.
  EXPECT_TRUE(Set("s1", Objectives::STATE_FAILED, Objectives::TYPE_SECONDARY));
  EXPECT_EQ(Current(), "p2");
  EXPECT_EQ(LastEvent(), "s1");

  // An update takes the new entry's texts, id, counter and state 4.
  EXPECT_TRUE(myObjectives->UpdateObjective(H("p2"), H("p3"), 5, false));
  Objectives::Objective* locUpdated = myObjectives->FindObjective(H("p3"), Objectives::TYPE_PRIMARY);
  ASSERT_NE(locUpdated, nullptr);
  EXPECT_EQ(Narrow(locUpdated->myDescription.GetString()), "Leave");
  EXPECT_EQ(locUpdated->myCounter, 5);
  EXPECT_EQ(locUpdated->myState, Objectives::STATE_UPDATED);
  EXPECT_EQ(Current(), "p3");

  // Removing the current objective: the last one left takes over (removal
  // moves the last into the hole: p1, p3, s1 -> p1, s1 after p3 goes).
  EXPECT_TRUE(Set("p3", Objectives::STATE_REMOVE, Objectives::TYPE_PRIMARY));
  ASSERT_EQ(myObjectives->GetNumObjectives(), 2);
  EXPECT_EQ(Name(myObjectives->GetObjective(1)), "s1");
  // s1 moved from index 2 to index 1 in the removal, so the current objective must be the moved
  // one and not what its old index held.
  EXPECT_EQ(Current(), "s1");
  EXPECT_EQ(LastEvent(), "s1");
  // Removing one that is not current leaves the current one.
  EXPECT_TRUE(Set("p1", Objectives::STATE_REMOVE, Objectives::TYPE_PRIMARY));
  // Here s1 moves from index 1 to 0 as p1 leaves the front. The current choice has to follow the
  // objective to its new place.
  EXPECT_EQ(Current(), "s1");
  EXPECT_TRUE(Set("s1", Objectives::STATE_REMOVE, Objectives::TYPE_SECONDARY));
  EXPECT_EQ(myObjectives->GetNumObjectives(), 0);
  // With an empty list both choices are null, which Name gives as "none".
  EXPECT_EQ(Current(), "none");
  EXPECT_EQ(LastEvent(), "none");
}

TEST_F(SYP_ObjectivesTest, MarkersTakeTheFirstFreeOfTenSlots)
{
  Load();
  // Unit 3 takes unit slot 0 of p1. No position is given, so position slot 0 stays free, which the
  // first position added below depends on.
  ASSERT_TRUE(Set("p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY, 3));
  ASSERT_TRUE(Set("s1", Objectives::STATE_NEW, Objectives::TYPE_SECONDARY));
  const KC_Vector3f locUnset(-1, -1, -1);
  // Slot 0 holds the first marker unit: nine more, then the eleventh fails.
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("p1"), 100 + i, locUnset), i);
  // Slot 0 from the command and slots 1 to 9 from the loop make ten, so nothing is free and the
  // answer is -1.
  EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("p1"), 200, locUnset), -1);
  // Positions have their own slots; an unset one takes none.
  EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("p1"), -1, KC_Vector3f(5, 0, 5)), 0);
  // With neither a unit nor a position there is nothing to store, although nine position slots are
  // still free.
  EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("p1"), -1, locUnset), -1);
  // Secondary objectives are found after the primaries.
  EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("s1"), 7, locUnset), 0);
  {
    ZavDebugCapture locLog;
    EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("zz"), 7, locUnset), -1);
    EXPECT_EQ(locLog.CountErrors("REZUVID: The specified objective"), 1);
  }

  // Freeing a slot makes it the next one taken.
  EXPECT_TRUE(myObjectives->RemoveSubObjectiveMarker(H("p1"), 4, true));
  EXPECT_EQ(myObjectives->FindObjective(H("p1"), Objectives::TYPE_PRIMARY)->GetMarkerUnit(4), -1);
  // Slot 4 is the only free unit slot by now, so the new unit lands there and not at the end.
  EXPECT_EQ(myObjectives->AddSubObjectiveMarker(H("p1"), 300, locUnset), 4);
  EXPECT_TRUE(myObjectives->RemoveSubObjectiveMarker(H("p1"), 0, false));
  EXPECT_EQ(myObjectives->FindObjective(H("p1"), Objectives::TYPE_PRIMARY)->GetMarkerPosition(0).x, -1.0f);
  // Indices outside 0 to 9 are refused before they can touch a slot.
  EXPECT_FALSE(myObjectives->RemoveSubObjectiveMarker(H("p1"), -1, true));
  EXPECT_FALSE(myObjectives->RemoveSubObjectiveMarker(H("p1"), 10, true));
  ZavDebugCapture locLog;
  // Succeeds and still logs an error: the search goes through the primary objectives first and
  // reports its miss there, then finds s1 among the secondary ones. A logged message does not mean
  // failure here.
  EXPECT_TRUE(myObjectives->RemoveSubObjectiveMarker(H("s1"), 0, true));
  EXPECT_EQ(locLog.CountErrors("was not found as primary objective."), 1);
  EXPECT_FALSE(myObjectives->RemoveSubObjectiveMarker(H("zz"), 0, true));
  // For "zz" the second search misses as well, and only then is the answer false.
  EXPECT_EQ(locLog.CountErrors("was not found as secondary objective."), 1);
}

TEST_F(SYP_ObjectivesTest, TheListSurvivesASaveAndALoad)
{
  Load();
  ASSERT_TRUE(Set("p1", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY, 9, KC_Vector3f(10, 20, 30), 3));
  ASSERT_TRUE(Set("p2", Objectives::STATE_NEW, Objectives::TYPE_PRIMARY));
  ASSERT_TRUE(Set("cp_d", Objectives::STATE_NEW, Objectives::TYPE_DEFEND_CP));
  ASSERT_TRUE(Set("p2", Objectives::STATE_COMPLETED, Objectives::TYPE_PRIMARY));
  // Position slot 0 already holds (10, 20, 30) from the command, so this one goes to slot 1.
  ASSERT_EQ(myObjectives->AddSubObjectiveMarker(H("p1"), -1, KC_Vector3f(1.5f, 2.25f, -3.5f)), 1);
  // p1 becomes p3 but keeps its type, its markers and its total of 3. The checks after the load
  // expect this mix of old and new values under the name p3.
  ASSERT_TRUE(myObjectives->UpdateObjective(H("p1"), H("p3"), 2, false));
  // Current p3 (index 0), last event p3; then p2 becomes the last event.
  ASSERT_TRUE(Set("p2", Objectives::STATE_FAILED, Objectives::TYPE_PRIMARY));
  // Finishing a primary also makes it current, so p2 is both choices at this point. Selecting p3
  // sets them apart, and a load that mixed up the two indices would fail below.
  myObjectives->SelectObjective(myObjectives->FindObjective(H("p3"), Objectives::TYPE_PRIMARY));
  ASSERT_EQ(Current(), "p3");
  ASSERT_EQ(LastEvent(), "p2");
  // Read before the list is destroyed. The new list has to be made with the same key to be matched
  // with its saved records.
  const uint32_t locKey = myObjectives->GetKey();
  const std::string locPath = myDir.File("objectives.sav");
  {
    // The scope ends the writing before the same path is opened for reading.
    KF_File locFile;
    ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_WRITE));
    ASSERT_TRUE(SYCO_PersistenceManager::Save("objectives.sav", locFile));
    ASSERT_TRUE(locFile.Close());
  }
  myObjectives.reset();
  KF_File locFile;
  ASSERT_TRUE(locFile.Open(locPath.c_str(), KF_File::OPEN_READ));
  // The load runs in two steps, with the new list made between them. Its contents count as
  // restored only after FinishLoad, so nothing is checked earlier.
  ASSERT_TRUE(SYCO_PersistenceManager::StartLoad("objectives.sav", locFile));
  myObjectives.reset(new Objectives(myMission.get(), locKey));
  ASSERT_TRUE(SYCO_PersistenceManager::FinishLoad());

  ASSERT_EQ(myObjectives->GetNumObjectives(), 3);
  const struct
  {
    const char* myName;
    int myType;
    int myState;
    const char* myText;
    int myCounter;
    int myTotal;
  } locExpected[] = {
    {"p3", Objectives::TYPE_PRIMARY, Objectives::STATE_UPDATED, "Leave", 2, 3},
    {"p2", Objectives::TYPE_PRIMARY, Objectives::STATE_FAILED, "Hold the bridge", 0, 0},
    {"cp_d", Objectives::TYPE_DEFEND_CP, Objectives::STATE_NEW, "Defend the mill", 0, 0},
  };
  for (int i = 0; i < 3; ++i)
  {
    const Objectives::Objective& o = *myObjectives->GetObjective(i);
    EXPECT_EQ(Name(&o), locExpected[i].myName) << i;
    EXPECT_EQ(o.myType, locExpected[i].myType) << i;
    EXPECT_EQ(o.myState, locExpected[i].myState) << i;
    EXPECT_EQ(Narrow(o.myDescription.GetString()), locExpected[i].myText) << i;
    EXPECT_EQ(o.myCounter, locExpected[i].myCounter) << i;
    EXPECT_EQ(o.myTotalCount, locExpected[i].myTotal) << i;
  }
  const Objectives::Objective& p3 = *myObjectives->GetObjective(0);
  EXPECT_EQ(p3.GetMarkerUnit(0), 9);
  // Unit slot 1 is free while position slot 1 is filled, so the two sets must have been saved
  // apart from each other.
  EXPECT_EQ(p3.GetMarkerUnit(1), -1);
  EXPECT_FLOAT_EQ(p3.GetMarkerPosition(0).z, 30.0f);
  EXPECT_FLOAT_EQ(p3.GetMarkerPosition(1).x, 1.5f);
  EXPECT_FLOAT_EQ(p3.GetMarkerPosition(1).y, 2.25f);
  EXPECT_FLOAT_EQ(p3.GetMarkerPosition(1).z, -3.5f);
  EXPECT_EQ(p3.GetMarkerPosition(2).x, -1.0f);
  EXPECT_EQ(Current(), "p3");
  EXPECT_EQ(LastEvent(), "p2");
}

// Saved records are outside data: an objective of no known type or state,
// or indices past the restored list, are refused with a logged error; an
// objective the mission no longer names keeps its state without texts.
TEST_F(SYP_ObjectivesTest, DamagedSavedRecordsAreRefusedAndLogged)
{
  Load();
  // Builds an objective record by hand, with the same parameter names that the list reads on
  // loading. All markers are unset, and the arguments allow a type, state or name that no proper
  // save would hold.
  auto locObjective = [](uint32_t aKey, const char* aName, int aType, int aState) {
    auto m = std::make_unique<SYCO_PersistentDynamicMember>("SYP_ObjectivesPersister_objective", aKey);
    m->AddParameter("hashedName", (unsigned)H(aName));
    m->AddParameter("objectiveType", aType);
    m->AddParameter("objectiveState", aState);
    for (const char* n : {"hasNoPosFlag", "myCounter", "myTotalCount"})
      m->AddParameter(n, 0);
    // One unit and three coordinates for each of the ten slots, named by index: visUnitId0,
    // visPosX0, visPosY0, visPosZ0 and so on up to 9.
    for (int k = 0; k < 10; ++k)
    {
      m->AddParameter(("visUnitId" + std::to_string(k)).c_str(), -1);
      for (const char* a : {"X", "Y", "Z"})
        m->AddParameter(("visPos" + std::string(a) + std::to_string(k)).c_str(), -1.0f);
    }
    return m;
  };
  // Builds the record with the two choices. They are stored as indices into the list of restored
  // objectives and not as ids.
  auto locPointers = [](int aLast, int aCurrent) {
    auto m = std::make_unique<SYCO_PersistentDynamicMember>("SYP_ObjectivesPersister_pointers", 1);
    m->AddParameter("lastEvent", aLast);
    m->AddParameter("currentEvent", aCurrent);
    return m;
  };
  ZavDebugCapture locLog;
  EXPECT_FALSE(myObjectives->CreateDynamicMember(*locObjective(1, "p1", 4, 0)));
  EXPECT_FALSE(myObjectives->CreateDynamicMember(*locObjective(2, "p1", 0, 5)));
  EXPECT_FALSE(myObjectives->CreateDynamicMember(*locObjective(3, "p1", -1, 0)));
  EXPECT_EQ(locLog.CountErrors("dropped"), 3);
  // Index 0 is refused too while the list is empty, as all three objectives before it were
  // dropped. The pointers can thus be restored only after the objectives they point to.
  EXPECT_FALSE(myObjectives->CreateDynamicMember(*locPointers(0, 0)));
  EXPECT_TRUE(myObjectives->CreateDynamicMember(*locObjective(4, "p2", 0, 2)));
  // The mission has no "gone", and this is logged, but the record is valid in itself and is
  // accepted with state 3, which is STATE_NEW.
  EXPECT_TRUE(myObjectives->CreateDynamicMember(*locObjective(5, "gone", 1, 3)));
  EXPECT_EQ(locLog.CountErrors("the mission names no objective"), 1);
  ASSERT_EQ(myObjectives->GetNumObjectives(), 2);
  EXPECT_EQ(Narrow(myObjectives->GetObjective(0)->myDescription.GetString()), "Hold the bridge");
  EXPECT_EQ(myObjectives->GetObjective(1)->myDescription.GetLength(), 0);
  EXPECT_EQ(myObjectives->GetObjective(1)->myState, Objectives::STATE_NEW);
  // Two objectives allow the indices 0 and 1. So 2 is one past the end, and -1 is refused as well
  // and does not count as "none".
  EXPECT_FALSE(myObjectives->CreateDynamicMember(*locPointers(2, 0)));
  EXPECT_FALSE(myObjectives->CreateDynamicMember(*locPointers(0, -1)));
  // The two refusals just above and the one for the empty list.
  EXPECT_EQ(locLog.CountErrors("outside the"), 3);
  // The record (0, -1) had one good index, but the bad one for the current objective leaves that
  // choice unset.
  EXPECT_EQ(Current(), "none");
  EXPECT_TRUE(myObjectives->CreateDynamicMember(*locPointers(1, 0)));
  EXPECT_EQ(Current(), "p2");
  // The last event is index 1, the objective "gone". Name does not know it and answers "?", where
  // a missing choice would give "none".
  EXPECT_EQ(LastEvent(), "?");

  // A record short of a parameter is refused before anything is read.
  SYCO_PersistentDynamicMember locShort("SYP_ObjectivesPersister_objective", 6);
  // Only the first parameter is present, so the message names the next one, objectiveType.
  locShort.AddParameter("hashedName", (unsigned)H("p1"));
  EXPECT_FALSE(myObjectives->CreateDynamicMember(locShort));
  EXPECT_EQ(locLog.CountErrors("has no objectiveType"), 1);
  SYCO_PersistentDynamicMember locNoCurrent("SYP_ObjectivesPersister_pointers", 1);
  locNoCurrent.AddParameter("lastEvent", 0);
  EXPECT_FALSE(myObjectives->CreateDynamicMember(locNoCurrent));
  EXPECT_EQ(locLog.CountErrors("has no currentEvent"), 1);
  // Neither of the two incomplete records added or removed an objective.
  EXPECT_EQ(myObjectives->GetNumObjectives(), 2);
}
