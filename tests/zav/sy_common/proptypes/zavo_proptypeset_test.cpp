/*
 * Builds complete small missions on disk and checks which prop, building, slot and unit types are
 * read from them. SetUp provides the templates, the game data behind SYCO_Directory and one slot
 * scene; Mission then compiles the map with its single-player, cinematics and prop type documents
 * and returns an initialised SYCO_MissionInfo. The tests hand that mission to the Create or Init
 * calls and compare the counts, the values taken from templates and the logged errors. The order
 * of the type names passed to Mission matters, because a type whose template is missing takes its
 * values from an earlier one.
 */
#include "zavo_buildingtypeset.h"
#include "zavo_proptypeset.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "syco_slotmanager.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "sycotest.h"
#include "zav_testutil.h"
#include "zavo_globalunitvalues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
  // Turns a list of type names separated by single spaces into a myPropInstances block. "fence
  // house" gives instance i0 of type fence and i1 of type house. An empty text gives an empty
  // block, and two spaces in a row would give an instance with an empty type name.
  std::string Instances(const std::string& someTypes)
  {
    std::string locText = "\t\tmyPropInstances\n\t\t{\n";
    int i = 0;
    size_t locStart = 0;
    while (locStart < someTypes.size())
    {
      size_t locEnd = someTypes.find(' ', locStart);
      // The last name has no space after it and ends with the text. locStart then becomes size +
      // 1, which ends the loop.
      if (locEnd == std::string::npos)
        locEnd = someTypes.size();
      locText += "\t\t\tPropInstance i" + std::to_string(i++) + "\n\t\t\t{\n\t\t\t\tmyType " +
                 someTypes.substr(locStart, locEnd - locStart) + "\n\t\t\t}\n";
      locStart = locEnd + 1;
    }
    return locText + "\t\t}\n";
  }

  class MissionTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      myFolder = new sycotest::WorkingFolder(myDir.Path());
      // The single template is stone, with armor 7 and health 200. Any other template name in the
      // tests is therefore a missing one.
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "templates",
                                         "INCLUDE types/mission.velmtype\nBuildingTemplateList myBuildingTemplates\n{\n"
                                         "\tBuildingTemplate stone\n\t{\n\t\tmyBuildingTemplateType stone\n"
                                         "\t\tmyArmor 7\n\t\tmyHealth 200\n\t}\n}\n")
                     .empty());
      const std::string locData = sycotest::MakeGameData(
        myDir.Path(), "\tmyBuildingTemplateFile templates.zek\n\tGLOBAL_ExperienceLevelMultipliers\n\t{\n"
                      "\t\tExperienceLevel rookie\n\t\t{\n\t\t}\n\t}\n");
      // The directory is a global object that the mission code relies on; TearDown destroys it so
      // that the next test can create its own.
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
      int locStatus = -1;
      sycotest::Run("/usr/bin/python3 " + sycotest::TestRoot() + "/footprints/footprint_fixtures.py scene house.lws "
                    "'[[\"MIN\", -4, 0, -4], [\"MAX\", 4, 5, 4], [\"Z+\", 0, 0, 4], [\"X-\", -4, 0, 0]]'",
                    &locStatus);
      ASSERT_EQ(locStatus, 0);
    }

    void TearDown() override
    {
      SYCO_Directory::Destroy();
      delete myFolder;
    }

    // A mission whose prop types are aPropTypes and whose map, single-player
    // and cinematics instance sets name the types of the three texts.
    std::unique_ptr<SYCO_MissionInfo> Mission(const std::string& aPropTypes, const std::string& aMap,
                                              const std::string& aSinglePlayer, const std::string& aCinematics)
    {
      // The && chain stops at the first document that fails to compile. The file names are fixed,
      // so a later call overwrites the documents of an earlier mission; a test has to finish with
      // one mission before it builds the next. The map names units.zek, which is not compiled
      // here.
      const bool locCompiled =
        !sycotest::CompileText(myDir.Path(), "proptypes",
                               "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n" + aPropTypes +
                                 "}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "singleplayer",
                               "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                               "\tmySinglePlayerInstanceData\n\t{\n" + Instances(aSinglePlayer) + "\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "cinematics",
                               "INCLUDE types/mission.velmtype\nCinematicsData myCinematicsData\n{\n"
                               "\tmyCinematicsInstanceData\n\t{\n" + Instances(aCinematics) + "\t}\n}\n")
           .empty() &&
        !sycotest::CompileText(myDir.Path(), "export",
                               "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                               "\tmySinglePlayerDataFile singleplayer.zek\n\tmyCinematicsDataFile cinematics.zek\n"
                               "\tmyPropTypeDatabase proptypes.zek\n\tmyAgentTypesFile units.zek\n"
                               "\tmyPlayfieldMinCoord\n\t{\n\t\tx 30\n\t\tz 60\n\t}\n"
                               "\tmyInstanceData\n\t{\n" + Instances(aMap) + "\t}\n}\n")
           .empty();
      // EXPECT is used because the ASSERT macros return without a value and do not compile in a
      // function that returns one.
      EXPECT_TRUE(locCompiled);
      std::unique_ptr<SYCO_MissionInfo> locMission(new SYCO_MissionInfo(nullptr));
      // The capture is there for the failure message: if Init fails, the errors it logged are
      // printed with the check.
      sycotest::LogCapture locLog;
      EXPECT_TRUE(locMission->Init("export.zek", nullptr, nullptr, false))
        << ::testing::PrintToString(locLog.Errors());
      return locMission;
    }

    ZavTempDir myDir;
    sycotest::WorkingFolder* myFolder = nullptr;
  };

  // The types are chosen for their gaps: rock names a template that does not exist, barn leaves
  // out myMaxNumSquads, and both buildings share one slot file. The health 50 of fence differs
  // from the 200 of its template, which shows which of the two wins.
  const char* const locTypes = R"(	PropType fence
	{
		myHealth 50
		myTemplate stone
	}
	PropType rock
	{
		myTemplate granite
	}
	BuildingPropType house
	{
		mySlotFile house.lws
		myMaxNumSquads 3
		myTemplate stone
	}
	BuildingPropType barn
	{
		mySlotFile house.lws
		myTemplate stone
	}
)";
}

TEST_F(MissionTest, PropAndBuildingSetsReadTheMapsTypesOnce)
{
  std::unique_ptr<SYCO_MissionInfo> locMission = Mission(locTypes, "fence house rock", "fence barn", "fence");
  sycotest::LogCapture locLog;
  std::unique_ptr<ZAVO_PropTypeSet> locProps(ZAVO_PropTypeSet::Create(locMission.get()));
  ASSERT_NE(locProps, nullptr);
  // The three instance sets name fence three times and rock once, which makes two prop types. The
  // buildings house and barn are left to the other set.
  EXPECT_EQ(locProps->GetNumTypes(), 2);
  const ZAVO_PropType* locFence = locProps->GetPropType("fence");
  ASSERT_NE(locFence, nullptr);
  EXPECT_EQ(locFence->GetHealth(), 200);
  EXPECT_EQ(locFence->GetArmor(), 7);
  // The rock's template is missing: it takes the values of the template found before.
  EXPECT_EQ(locLog.CountErrors("ERROR : No template named (granite) found for prop"), 1);
  EXPECT_EQ(locProps->GetPropType("rock")->GetHealth(), 200);
  EXPECT_FALSE(locProps->HasPropType(KC_Adler32Hash("house")));

  std::unique_ptr<ZAVO_BuildingTypeSet> locBuildings(ZAVO_BuildingTypeSet::Create(locMission.get()));
  ASSERT_NE(locBuildings, nullptr);
  // barn stands in the single-player set alone, so a count of 2 shows that the building set reads
  // more than the map's instances.
  EXPECT_EQ(locBuildings->GetNumTypes(), 2);
  const ZAVO_BuildingType* locHouse = locBuildings->GetBuildingType("house");
  ASSERT_NE(locHouse, nullptr);
  EXPECT_EQ(locHouse->GetMaxNumSquads(), 3);
  EXPECT_NE(locHouse->GetSlotFile(), nullptr);
  // barn gives no squad number and gets 1.
  EXPECT_EQ(locBuildings->GetBuildingType("barn")->GetMaxNumSquads(), 1);

  // Both buildings name one slot file: one slot.
  SYCO_SlotManager locSlots;
  ASSERT_TRUE(locSlots.Init(locMission.get()));
  ASSERT_EQ(locSlots.GetNumSlots(), 1);
  EXPECT_EQ(locSlots.GetSlot(0)->GetRotation(0)->mySlotCount, 1);
}

TEST_F(MissionTest, AFirstTypeWithoutItsTemplateGetsTheDefaults)
{
  const std::string locHut = "\tBuildingPropType hut\n\t{\n\t\tmySlotFile house.lws\n\t\tmyHealth 80\n"
                             "\t\tmyTemplate straw\n\t}\n";
  // The instance order decides, not the order of the records: fence is declared before rock, but
  // the map names rock first, so no template has been found yet when rock is read. In the same way
  // hut comes before house.
  std::unique_ptr<SYCO_MissionInfo> locMission = Mission(locTypes + locHut, "rock fence hut house", "", "");
  sycotest::LogCapture locLog;
  std::unique_ptr<ZAVO_PropTypeSet> locProps(ZAVO_PropTypeSet::Create(locMission.get()));
  ASSERT_NE(locProps, nullptr);
  EXPECT_EQ(locLog.CountErrors("ERROR : No template named (granite) found for prop"), 1);
  ASSERT_NE(locProps->GetPropType("rock"), nullptr);
  EXPECT_EQ(locProps->GetPropType("rock")->GetHealth(), 0);
  EXPECT_EQ(locProps->GetPropType("rock")->GetArmor(), 0);
  EXPECT_EQ(locProps->GetPropType("fence")->GetHealth(), 200);

  std::unique_ptr<ZAVO_BuildingTypeSet> locBuildings(ZAVO_BuildingTypeSet::Create(locMission.get()));
  ASSERT_NE(locBuildings, nullptr);
  EXPECT_EQ(locLog.CountErrors("ERROR : No building template found for type : hut"), 1);
  ASSERT_NE(locBuildings->GetBuildingType("hut"), nullptr);
  // The hut's own health of 80 is not used either. fence stands before hut in the map and has a
  // valid template, yet the building set does not carry its values over.
  EXPECT_EQ(locBuildings->GetBuildingType("hut")->GetHealth(), 0);
  EXPECT_EQ(locBuildings->GetBuildingType("hut")->GetArmor(), 0);
  EXPECT_EQ(locBuildings->GetBuildingType("house")->GetHealth(), 200);
}

TEST_F(MissionTest, MissingTypesAndSlotFilesFail)
{
  // The conversion to std::string is needed because two character pointers cannot be added.
  std::unique_ptr<SYCO_MissionInfo> locMission =
    Mission(std::string(locTypes) + "\tBuildingPropType shed\n\t{\n\t\tmySlotFile missing.lws\n"
                                    "\t\tmyTemplate stone\n\t}\n",
            "fence shed", "", "");
  sycotest::LogCapture locLog;
  // A slot file that cannot be read makes the whole building set fail.
  EXPECT_EQ(ZAVO_BuildingTypeSet::Create(locMission.get()), nullptr);
  // The prop set does not depend on the slot files and succeeds with the same mission. The
  // unique_ptr frees the set that Create returns.
  EXPECT_NE(std::unique_ptr<ZAVO_PropTypeSet>(ZAVO_PropTypeSet::Create(locMission.get())), nullptr);

  // castle has no record in the prop type document. The mission itself still initialises; the
  // failure appears when the sets look the type up.
  std::unique_ptr<SYCO_MissionInfo> locBroken = Mission(locTypes, "fence castle", "", "");
  EXPECT_EQ(ZAVO_PropTypeSet::Create(locBroken.get()), nullptr);
  EXPECT_EQ(locLog.CountErrors("ZAVO_PropTypeSet::Init(): failed to find prop type data 'castle'"), 1);
  // Without a record castle cannot be told to be a prop or a building, so both sets fail on it,
  // each with its own message.
  EXPECT_EQ(ZAVO_BuildingTypeSet::Create(locBroken.get()), nullptr);
  EXPECT_EQ(locLog.CountErrors("Failed to find building type data 'castle'"), 1);
  // The slot manager reports the unknown type by an assertion as well as a logged error; the
  // catcher keeps count of it.
  ZavAssertCatcher locCatcher;
  SYCO_SlotManager locSlots;
  EXPECT_FALSE(locSlots.Init(locBroken.get()));
  EXPECT_EQ(locCatcher.Count(), 1);
  EXPECT_EQ(locLog.CountErrors("SYCO_SlotManager::Init(): failed to find building type data 'castle'"), 1);
}

TEST_F(MissionTest, UnitTypeSetFromTheMissionsFile)
{
  std::unique_ptr<SYCO_MissionInfo> locMission = Mission(locTypes, "fence", "", "");
  // units.zek is compiled after the mission was initialised, so Init does not need the file that
  // myAgentTypesFile names.
  ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "units",
                                     "INCLUDE types/unittypes.velmtype\nUnitTypeList UnitTypes\n{\n"
                                     "\tUnitType jeep\n\t{\n\t\tmyTeam US\n\t\tmyRoleCosts\n\t\t{\n\t\t}\n"
                                     "\t\tmyRoleBlackList\n\t\t{\n\t\t}\n\t\tmyExperienceLevels\n\t\t{\n\t\t}\n"
                                     "\t\tmyRep\n\t\t{\n\t\t}\n\t\tmyParasites\n\t\t{\n\t\t}\n\t}\n}\n")
                 .empty());
  ZAVO_GlobalUnitValues locValues;
  // The text of jeep gives no health. The expected 200 therefore rests on the default in the type
  // file and this factor of 2.
  locValues.SetUnitHealthMultiplier(2.0f);
  // The last argument selects the source: 1 leads to the file named in the map, 0 to the
  // single-player one.
  std::unique_ptr<SYCO_UnitTypeSet> locSet(SYCO_UnitTypeSet::Create(locMission.get(), 0, &locValues, 1));
  ASSERT_NE(locSet, nullptr);
  ASSERT_NE(locSet->GetUnitType("jeep"), nullptr);
  EXPECT_EQ(locSet->GetUnitType("jeep")->GetHealth(), 200);
  // The single-player file is not named: no set.
  EXPECT_EQ(SYCO_UnitTypeSet::Create(locMission.get(), 0, &locValues, 0), nullptr);
}
