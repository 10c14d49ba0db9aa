// The AI's buildings made from a mission's prop instances: only buildings
// (types with a slot file) strictly inside the play area, in the order of the
// instance sets; a missing prop type stops the scan.
#include "sy_cai_building.h"

#include "sy_cai_commanderai.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "sycotest.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavo_buildingtypeset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
  // One prop instance to be written into mission text. The tests later look buildings up by the
  // Adler-32 hash of myName, so names within a test must differ.
  struct Placed
  {
    std::string myName, myType;
    float myX, myZ;
  };

  // Renders the list as a myPropInstances block in the order given. Every instance gets y 4, which
  // is where the expected height of 4.0f comes from. An empty list still gives a well-formed,
  // empty block.
  std::string Instances(const std::vector<Placed>& somePlaced)
  {
    std::string t = "\t\tmyPropInstances\n\t\t{\n";
    for (const Placed& p : somePlaced)
      t += "\t\t\tPropInstance " + p.myName + "\n\t\t\t{\n\t\t\t\tmyType " + p.myType +
           "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " + std::to_string(p.myX) + "\n\t\t\t\t\tmyY 4\n\t\t\t\t\tmyZ " +
           std::to_string(p.myZ) + "\n\t\t\t\t}\n\t\t\t}\n";
    return t + "\t\t}\n";
  }

  // Minimal owner for tests that do not look at the terrain side: each removal is reported as
  // done.
  class Owner : public SY_CAI_BuildingOwner
  {
  public:
    bool RemoveBuildingFromTerrain(int32_t) override { return true; }
  };

  // SetUp prepares what does not depend on the instances: types, template, game data and the
  // house's scene. Each test then calls Load, which compiles the mission around its own instances
  // and makes the container, still empty until Init runs.
  class SY_CAI_BuildingInitTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      sycotest::CopyTypes(myDir.Path());
      // Placed props carry their position here.
      const std::string locTypes = myDir.Path() + "/types/mission.velmtype";
      std::string locText = sycotest::ReadFile(locTypes);
      const std::string locOld = "CLASS PropInstance\n{\n\tTEXT myType\n";
      // Without this check a changed type file would pass npos to replace, which throws instead of
      // giving a readable failure.
      ASSERT_NE(locText.find(locOld), std::string::npos);
      // The new member goes in directly after myType, so the rest of the class stays as it was.
      // The edit touches just the copy in the temporary folder.
      locText.replace(locText.find(locOld), locOld.size(), locOld + "\tVector3 myPosition\n");
      sycotest::WriteFile(locTypes, locText);
      myFolder.reset(new sycotest::WorkingFolder(myDir.Path()));
      // Both prop types name this template. Its health of 200 is the state a new house is expected
      // to start with.
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "templates",
                                         "INCLUDE types/mission.velmtype\nBuildingTemplateList myBuildingTemplates\n{\n"
                                         "\tBuildingTemplate stone\n\t{\n\t\tmyBuildingTemplateType stone\n"
                                         "\t\tmyArmor 7\n\t\tmyHealth 200\n\t}\n}\n")
                     .empty());
      // The game data refers to templates.zek by name, so the template list is compiled before the
      // directory is created.
      const std::string locData = sycotest::MakeGameData(
        myDir.Path(), "\tmyBuildingTemplateFile templates.zek\n\tGLOBAL_ExperienceLevelMultipliers\n\t{\n"
                      "\t\tExperienceLevel rookie\n\t\t{\n\t\t}\n\t}\n");
      ASSERT_NE(SYCO_Directory::Create(locData.c_str()), nullptr);
      int locStatus = -1;
      // A script writes house.lws, the slot file of the house type. The status starts at -1, so a
      // run that never sets it fails the check below as well.
      sycotest::Run("/usr/bin/python3 " + sycotest::TestRoot() + "/footprints/footprint_fixtures.py scene house.lws "
                    "'[[\"MIN\", -4, 0, -4], [\"MAX\", 4, 5, 4], [\"Z+\", 0, 0, 4], [\"X-\", -4, 0, 0]]'",
                    &locStatus);
      ASSERT_EQ(locStatus, 0);
    }
    void TearDown() override
    {
      // The container was built on a raw pointer to the mission, so it goes before the mission,
      // and the mission before the directory. The working folder is given up last.
      myBuildings.reset();
      myMission.reset();
      SYCO_Directory::Destroy();
      myFolder.reset();
    }

    // Compiles the mission's files and makes the mission, the building types and the container
    // from them. aMap goes into the map's own instance data, aSinglePlayer into the single-player
    // file. aTypesFlag tells whether the building types are expected to load; when false, myTypes
    // must come out null.
    void Load(const std::vector<Placed>& aMap, const std::vector<Placed>& aSinglePlayer, bool aTypesFlag = true)
    {
      // The house has a slot file and the fence has none, so one building type results from the
      // two prop types.
      const std::string locPropTypes = "\tPropType fence\n\t{\n\t\tmyHealth 50\n\t\tmyTemplate stone\n\t}\n"
                                       "\tBuildingPropType house\n\t{\n\t\tmySlotFile house.lws\n"
                                       "\t\tmyMaxNumSquads 3\n\t\tmyTemplate stone\n\t}\n";
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "proptypes",
                                         "INCLUDE types/mission.velmtype\nMissionPropTypeList myPropTypes\n{\n" +
                                           locPropTypes + "}\n")
                     .empty());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "singleplayer",
                                         "INCLUDE types/mission.velmtype\nSinglePlayerData mySinglePlayerData\n{\n"
                                         "\tmySinglePlayerInstanceData\n\t{\n" + Instances(aSinglePlayer) + "\t}\n}\n")
                     .empty());
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "cinematics",
                                         "INCLUDE types/mission.velmtype\nCinematicsData myCinematicsData\n{\n"
                                         "\tmyCinematicsInstanceData\n\t{\n" + Instances({}) + "\t}\n}\n")
                     .empty());
      // The map names the other files, so it is compiled after them. The play area runs from (30,
      // 60) to (900, 900); the tests place houses on and just inside these limits.
      ASSERT_FALSE(sycotest::CompileText(myDir.Path(), "export",
                                         "INCLUDE types/mission.velmtype\nZavedMap myZavedMap\n{\n"
                                         "\tmySinglePlayerDataFile singleplayer.zek\n\tmyCinematicsDataFile cinematics.zek\n"
                                         "\tmyPropTypeDatabase proptypes.zek\n\tmyAgentTypesFile units.zek\n"
                                         "\tmyPlayfieldMinCoord\n\t{\n\t\tx 30\n\t\tz 60\n\t}\n"
                                         "\tmyPlayfieldMaxCoord\n\t{\n\t\tx 900\n\t\tz 900\n\t}\n"
                                         "\tmyInstanceData\n\t{\n" + Instances(aMap) + "\t}\n}\n")
                     .empty());
      myMission.reset(new SYCO_MissionInfo(nullptr));
      ASSERT_TRUE(myMission->Init("export.zek", nullptr, nullptr, false));
      myTypes.reset(ZAVO_BuildingTypeSet::Create(myMission.get()));
      ASSERT_EQ(myTypes != nullptr, aTypesFlag);
      // Passing &myOwner is sound because the fixture owns both, and TearDown destroys the
      // container first.
      myBuildings.reset(new SY_CAI_BuildingContainer(myMission.get(), &myOwner));
    }

    ZavTempDir myDir;
    std::unique_ptr<sycotest::WorkingFolder> myFolder;
    std::unique_ptr<SYCO_MissionInfo> myMission;
    std::unique_ptr<ZAVO_BuildingTypeSet> myTypes;
    Owner myOwner;
    std::unique_ptr<SY_CAI_BuildingContainer> myBuildings;
  };
}

TEST_F(SY_CAI_BuildingInitTest, BuildingsStrictlyInsideThePlayAreaAreMade)
{
  // Five instances, three buildings: "edge" lies exactly on the minimum x of 30 and is refused,
  // the fence is no building, and "h2" at x 899 is still inside the maximum of 900.
  Load({{"h1", "house", 100, 100}, {"edge", "house", 30, 200}, {"f1", "fence", 200, 200}, {"h2", "house", 899, 400}},
       {{"sp1", "house", 500, 500}});
  ZavDebugCapture locCapture;
  EXPECT_TRUE(myBuildings->Init(nullptr, myTypes.get()));
  ASSERT_EQ(myBuildings->Count(), 3);
  // Instance set 0 is the single-player set, 1 the map's.
  EXPECT_EQ(myBuildings->GetBuilding(0)->GetId(), (int32_t)KC_Adler32Hash("sp1"));
  // Within the map's set the order of the instances is kept; the skipped edge house and fence
  // leave no gap in the indices.
  EXPECT_EQ(myBuildings->GetBuilding(1)->GetId(), (int32_t)KC_Adler32Hash("h1"));
  EXPECT_EQ(myBuildings->GetBuilding(2)->GetId(), (int32_t)KC_Adler32Hash("h2"));
  EXPECT_EQ(myBuildings->FindBuilding((int32_t)KC_Adler32Hash("edge")), nullptr);
  // The starting state is the template's health of 200.
  EXPECT_EQ(myBuildings->GetBuilding(1)->GetState(), 200);
  EXPECT_EQ(myBuildings->GetBuilding(1)->GetPosition().y, 4.0f);
  EXPECT_EQ(locCapture.CountDebug("SY_CAI_BuildingContainer: 3 buildings from a set of 1 different types created "
                                  "successfully."),
            1);
}

TEST_F(SY_CAI_BuildingInitTest, AMissingPropTypeStopsTheScan)
{
  // The building types do not load over an unknown prop type either: the
  // houses before it are refused, the scan stops at it, and nothing after it
  // (the map's second house) is looked at.
  Load({{"x", "nothing", 150, 150}, {"h2", "house", 400, 400}}, {{"sp1", "house", 500, 500}}, false);
  ZavDebugCapture locCapture;
  EXPECT_FALSE(myBuildings->Init(nullptr, myTypes.get()));
  EXPECT_EQ(myBuildings->Count(), 0);
  // One error stands for "sp1", refused because myTypes is null here. Had the scan gone on to
  // "h2", there would be two.
  EXPECT_EQ(locCapture.CountErrors("Failed to create building of type 'house'"), 1);
  EXPECT_EQ(locCapture.CountErrors("Failed to find building type data 'nothing'"), 1);
  // The summary is logged even when Init fails, here with both counts at 0.
  EXPECT_EQ(locCapture.CountDebug("0 buildings from a set of 0 different types"), 1);
}

TEST_F(SY_CAI_BuildingInitTest, TheCommanderMakesTheMissionsBuildingsAndHearsOfTheirDamage)
{
  // The fence is left out again, so the commander is expected to list a single building.
  Load({{"h1", "house", 100, 100}, {"f1", "fence", 200, 200}}, {});
  sycotest::WriteFile(myDir.Path() + "/ai.velmtype", "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n}\n");
  const std::string locDefinition = sycotest::CompileText(
    myDir.Path(), "aidef", "INCLUDE ai.velmtype\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount 1\n}\n");
  ASSERT_FALSE(locDefinition.empty());
  SY_CAI_CommanderAI::Setup s;
  // The setup holds a bare character pointer into locDefinition, so that string has to stay alive
  // and unchanged while the setup is in use.
  s.myAIDefinitionFile = locDefinition.c_str();
  s.myMission = myMission.get();
  s.myBuildingTypes = myTypes.get();
  ZavDebugCapture locCapture;
  std::unique_ptr<SY_CAI_CommanderAI> c(SY_CAI_CommanderAI::Create(s));
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->GetBuildings().Count(), 1);
  const int32_t locId = (int32_t)KC_Adler32Hash("h1");
  SY_CAI_Building* b = c->GetData().FindBuilding(locId);
  ASSERT_NE(b, nullptr);
  // An id that belongs to no building is answered with false.
  EXPECT_FALSE(c->GetData().BuildingDamaged(locId + 1, 0));
  // The second argument is the new state, not an amount to take off: 50 leaves the building alive
  // and the 0 that follows destroys it. Taken as damage, 200 - 50 - 0 would leave it at 150.
  EXPECT_TRUE(c->GetData().BuildingDamaged(locId, 50));
  EXPECT_TRUE(b->IsAlive());
  EXPECT_TRUE(c->GetData().BuildingDamaged(locId, 0));
  // The record outlives the destruction: b is still read here and now says it is dead.
  EXPECT_FALSE(b->IsAlive());
  // Without building types the commander has none.
  s.myBuildingTypes = nullptr;
  // Null building types are no error: the commander is still created.
  std::unique_ptr<SY_CAI_CommanderAI> locBare(SY_CAI_CommanderAI::Create(s));
  ASSERT_NE(locBare, nullptr);
  EXPECT_EQ(locBare->GetBuildings().Count(), 0);
}
