// A new map on the starter data set the build makes, headless through the
// facade as the editor program drives it: the default layout the main frame
// asks the gameplay tool for once the new map's world is made, its command
// point, perimeter points and fortifications where the game mode puts them,
// filed in the map's area list with their links by reference, saved and
// opened again. A map whose area list does not take command points makes
// none and says why. Under the leak checker nothing outlives the editor.
#include "gameplaytool.h"
#include "instance.h"
#include "instancecollection.h"
#include "instancecontainer.h"
#include "instancesupport.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "kr_mesh.h"
#include "road.h"
#include "syco_unittypeset.h"
#include "roadeditor.h"
#include "roadtool.h"
#include "velmref.h"
#include "velmtype.h"
#include "za3d_warfilter.h"
#include "zavo_fortificationtypes.h"
#include "zav_debugcapture.h"
#include "zav_testutil.h"
#include "zavedconfig.h"
#include "zaveddatabase.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"
#include "zavedworld_starterdata.h"
#include "zek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  std::string locDefaultOption(const char* aMember)
  {
    VelmType* locOptions = ZavedConfig::GetInstance() ? ZavedConfig::GetInstance()->GetDefaultOptions() : nullptr;
    VelmType* locMember = locOptions ? locOptions->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "";
  }

  std::string locValue(VelmType* anOwner, const char* aMember)
  {
    VelmType* locMember = anOwner ? anOwner->FindMember(aMember) : nullptr;
    return locMember ? VelmType::StripQuotes(locMember->GetValue()).GetString() : "<missing>";
  }

  // The Velm instance a reference member points at.
  VelmType* locTarget(Instance* anInstance, const char* aMember)
  {
    VelmType* locMember = anInstance && anInstance->GetVelmInstance() ? anInstance->GetVelmInstance()->FindMember(aMember)
                                                                      : nullptr;
    VelmRef* locRef = dynamic_cast<VelmRef*>(locMember);
    return locRef ? locRef->GetTarget() : nullptr;
  }

  std::string locJoined(const std::vector<std::string>& someLines)
  {
    std::string locText;
    for (const std::string& l : someLines)
      locText += l + "\n";
    return locText;
  }

  class StarterSetMapTest : public testing::Test
  {
  protected:
    void SetUp() override
    {
      myOldFolder = std::filesystem::current_path();
      ASSERT_TRUE(ZavedCopyStarterData(myDir.Path())) << "the starter data set is not built";
      std::filesystem::current_path(myDir.Path());
    }
    // The editor on the copied set, with a new map from the default templates.
    void StartWithNewMap()
    {
      myImageFactoryFlag = KC_ImageFactory::Create();
      ASSERT_TRUE(ZavedProblemHandler::Create());
      ASSERT_TRUE(ZavedFacade::Create(nullptr, "editordata/zaved/zaved.velm", myDir.Path().c_str()));
      ASSERT_TRUE(Facade()->CreateCommandManager());
      ASSERT_TRUE(Facade()->CreateNewMission("Starter", "<DEFAULT>",
                                             locDefaultOption("myDefaultEnvironmentTemplate").c_str(),
                                             locDefaultOption("myDefaultGroundTemplate").c_str(), true, false));
    }
    void TearDown() override
    {
      if (ZavedFacade::HasInstance())
        Facade()->SetCurrentTool(nullptr);
      if (ZavedProblemHandler::GetInstance())
        ZavedProblemHandler::Destroy();
      if (ZavedFacade::HasInstance())
        ZavedFacade::Destroy();
      if (myImageFactoryFlag)
        KC_ImageFactory::Destroy();
      std::filesystem::current_path(myOldFolder);
    }

    static ZavedFacade* Facade() { return ZavedFacade::GetInstance(); }
    static GameplayTool* Gameplay() { return dynamic_cast<GameplayTool*>(Facade()->GetToolById(GameplayTool::TOOL_ID)); }
    static InstanceList& Of(int aType)
    {
      InstanceContainer* locContainer =
        dynamic_cast<InstanceContainer*>(Facade()->GetRenderer()->GetWorld()->GetInstanceContainer());
      return *locContainer->GetInstancesOfType(aType, INSTANCE_DIVISION_COMMON);
    }

    ZavTempDir myDir;
    std::filesystem::path myOldFolder;
    bool myImageFactoryFlag = false;
  };
}

// The starter set's mode is Domination, laid out horizontally: one command
// point at the centre with perimeter points 100 to either side in x, then
// the whole layout turned a quarter about the centre, (dx, dz) going to
// (dz sin t + dx cos t, dz cos t - dx sin t) with t = pi/2, so the perimeter
// points stand at z = 668 and 868. Each perimeter point has fortifications
// of levels 1 to 3.
TEST_F(StarterSetMapTest, TheDefaultLayoutIsWhereTheModePutsItLinkedByReferenceAndKeptBySaving)
{
  // Headless, the device-less renderer reads none of the set's models (their
  // surfaces are of the later syntax), so a fortification that spawns a unit
  // could not be made: the layout is laid here with a configuration whose
  // fortification sets have no "default" one, so that no level names a unit.
  {
    const std::string locConfig = myDir.Path() + "/editordata/zaved/zaved.velm";
    std::string locText = ZavReadFile(locConfig);
    const size_t locAt = locText.find("\t\tFortificationSet default\n");
    ASSERT_NE(locAt, std::string::npos);
    locText.replace(locAt, 27, "\t\tFortificationSet unused\n");
    std::ofstream(locConfig, std::ios::binary) << locText;
  }
  StartWithNewMap();
  ASSERT_FALSE(HasFailure());
  GameplayTool* locTool = Gameplay();
  ASSERT_NE(locTool, nullptr);
  ASSERT_EQ(locTool->GetGameMode(), GameplayTool::GAME_MODE_DOMINATION);
  ASSERT_FALSE(locTool->IsDeploymentVertical());
  {
    // (Headless, the deployment masks the layout asks for last cannot be drawn.)
    ZavDebugCapture locLog;
    locTool->ResetToDefaultLayout();
    for (const char* locFailed : {"Could not", "does not take objects", "no such member", "has no member",
                                  "has no feedback sound member", "Missing default feedback sound"})
      EXPECT_EQ(locLog.CountErrors(locFailed), 0) << locFailed << "\n" << locJoined(locLog.Errors());
  }
  ASSERT_EQ(Of(INSTANCE_TYPE_COMMANDPOINT).Count(), 1);
  ASSERT_EQ(Of(INSTANCE_TYPE_PERIMETERPOINT).Count(), 2);
  ASSERT_EQ(Of(INSTANCE_TYPE_FORTIFICATION).Count(), 6);

  Instance* locPoint = Of(INSTANCE_TYPE_COMMANDPOINT)[0];
  VelmType* locPointData = locPoint->GetVelmInstance();
  EXPECT_NEAR(locPoint->GetPosition().x, 768.0f, 0.01f);
  EXPECT_NEAR(locPoint->GetPosition().z, 768.0f, 0.01f);
  struct
  {
    const char* myMember;
    const char* myValue;
  } const locTexts[] = {
    {"myUiName", "Command Point"},
    {"myWeCapturedText", "We captured the Command Point"},
    {"myWeLostText", "We lost control of the Command Point"},
    {"myEnemyCapturedText", "Enemy captured the Command Point"},
    // Domination: each team's sounds from its faction's template (the set's own cues).
    {"myTeam1CaptureSound", "sounds/feedback/captured.wav"},
    {"myTeam1LostSound", "sounds/feedback/lost.wav"},
    {"myTeam2EnemyCapturedSound", "sounds/feedback/enemycaptured.wav"},
  };
  for (const auto& t : locTexts)
    EXPECT_EQ(locValue(locPointData, t.myMember), t.myValue) << t.myMember;

  std::vector<float> locPerimeterZ;
  for (Instance* p : Of(INSTANCE_TYPE_PERIMETERPOINT))
  {
    EXPECT_EQ(p->GetParent(), locPoint);
    EXPECT_EQ(locTarget(p, "myParent"), locPointData) << p->GetName();
    EXPECT_NEAR(p->GetPosition().x, 768.0f, 0.01f) << p->GetName();
    locPerimeterZ.push_back(p->GetPosition().z);
    // The prototype's radius is the medium size's.
    EXPECT_EQ(locValue(p->GetVelmInstance(), "myPerimeterPointSize"), "medium") << p->GetName();
    EXPECT_EQ(locValue(p->GetVelmInstance(), "myRadius"), "12") << p->GetName();
  }
  std::sort(locPerimeterZ.begin(), locPerimeterZ.end());
  EXPECT_NEAR(locPerimeterZ[0], 668.0f, 0.01f);
  EXPECT_NEAR(locPerimeterZ[1], 868.0f, 0.01f);

  std::vector<std::string> locLevels;
  for (Instance* f : Of(INSTANCE_TYPE_FORTIFICATION))
  {
    ASSERT_NE(f->GetParent(), nullptr) << f->GetName();
    EXPECT_EQ(f->GetParent()->GetParent(), locPoint) << f->GetName();
    EXPECT_EQ(f->GetGrandParent(), locPoint) << f->GetName();
    EXPECT_EQ(locTarget(f, "myParent"), f->GetParent()->GetVelmInstance()) << f->GetName();
    EXPECT_EQ(locTarget(f, "myGrandParent"), locPointData) << f->GetName();
    locLevels.push_back(std::string(f->GetParent()->GetName()) + ":" + locValue(f->GetVelmInstance(), "myLevel"));
  }
  std::sort(locLevels.begin(), locLevels.end());
  EXPECT_EQ(std::unique(locLevels.begin(), locLevels.end()), locLevels.end()) << "a level twice at one perimeter point";

  // Every object's data is in the map's area list, which saving writes.
  std::vector<Instance*> locAll;
  for (int t : {INSTANCE_TYPE_COMMANDPOINT, INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_TYPE_FORTIFICATION})
    for (Instance* i : Of(t))
      locAll.push_back(i);
  for (Instance* i : locAll)
  {
    VelmType* locList = i->GetVelmInstance()->GetParent();
    ASSERT_NE(locList, nullptr) << i->GetName() << " is in no list";
    EXPECT_STREQ(locList->GetName(), "myAreaInstances") << i->GetName();
  }

  ASSERT_TRUE(Facade()->SaveMission("maps/Starter/Starter.velm"));
  const std::string locSaved = ZavReadFile(myDir.Path() + "/maps/Starter/Starter.velm");
  for (Instance* i : locAll)
    EXPECT_NE(locSaved.find(i->GetName()), std::string::npos) << i->GetName() << " is not saved";

  // Opened again: the same objects, linked again through their references.
  {
    ZavDebugCapture locLog;
    ASSERT_TRUE(Facade()->LoadMission("maps/Starter/Starter.velm", false));
    EXPECT_EQ(locLog.CountErrors("Could not"), 0) << locJoined(locLog.Errors());
    EXPECT_EQ(locLog.CountErrors("No perimeter point instance found"), 0) << locJoined(locLog.Errors());
  }
  ASSERT_EQ(Of(INSTANCE_TYPE_COMMANDPOINT).Count(), 1);
  ASSERT_EQ(Of(INSTANCE_TYPE_PERIMETERPOINT).Count(), 2);
  ASSERT_EQ(Of(INSTANCE_TYPE_FORTIFICATION).Count(), 6);
  for (Instance* p : Of(INSTANCE_TYPE_PERIMETERPOINT))
    EXPECT_EQ(p->GetParent(), Of(INSTANCE_TYPE_COMMANDPOINT)[0]) << p->GetName();
  for (Instance* f : Of(INSTANCE_TYPE_FORTIFICATION))
    EXPECT_EQ(f->GetGrandParent(), Of(INSTANCE_TYPE_COMMANDPOINT)[0]) << f->GetName();
}

// The map types of a set whose area list takes only areas (command points
// listed among the other objects instead): a new command point's data would
// be in no list, neither saved nor freed; it is not made, the error names
// the list and the type, and the map keeps no half-made object.
TEST_F(StarterSetMapTest, AMapWhoseAreaListRefusesCommandPointsMakesNoneAndSaysWhy)
{
  const std::string locTypes = myDir.Path() + "/editordata/zavmap.velmtype";
  std::string locText = ZavReadFile(locTypes);
  const std::string locAreas = "SCRIPTCLASS AreaInstances\n{\n\tZavedAreaInstance\n";
  const size_t locAt = locText.find(locAreas);
  ASSERT_NE(locAt, std::string::npos);
  const size_t locEnd = locText.find("}", locAt);
  locText.replace(locAt, locEnd - locAt, locAreas);
  locText.replace(locText.find("SCRIPTCLASS MiscInstances\n{\n"), 28,
                  "SCRIPTCLASS MiscInstances\n{\n\tZavedCommandpointInstance\n");
  std::ofstream(locTypes, std::ios::binary) << locText;

  StartWithNewMap();
  ASSERT_FALSE(HasFailure());
  ZavDebugCapture locLog;
  EXPECT_EQ(Gameplay()->CreateCommandPoint(KC_Vector3f(768.0f, 0.0f, 768.0f), INSTANCE_DIVISION_COMMON), nullptr);
  EXPECT_EQ(locLog.CountErrors("myAreaInstances (type AreaInstances) does not take objects of type "
                               "ZavedCommandpointInstance"),
            1)
    << locJoined(locLog.Errors());
  EXPECT_EQ(Of(INSTANCE_TYPE_COMMANDPOINT).Count(), 0);
  EXPECT_EQ(Of(INSTANCE_TYPE_COMPOSITE_ZONE).Count(), 0);
  EXPECT_TRUE(Facade()->SaveMission("maps/Starter/Starter.velm"));
}

// A new map's two post-effect records hold the war filter's look that the
// environment's post-effects page edits, at the filter's own defaults
// (strength 0, saturation 1, levels 1, low 0, high 255, noise 0); an edit of
// the low-end record reaches the filter's base look.
TEST_F(StarterSetMapTest, ANewMapsPostEffectRecordsHoldTheWarFilterLookAtItsDefaults)
{
  StartWithNewMap();
  VelmType* locMap = Facade()->GetMapData();
  ASSERT_NE(locMap, nullptr);
  const struct
  {
    const char* myMember;
    float myDefault;
  } locMembers[] = {{"myStrength", 0.0f},   {"mySaturation", 1.0f}, {"myLevels.myR", 1.0f}, {"myLevels.myG", 1.0f},
                    {"myLevels.myB", 1.0f}, {"myLevelsLow", 0.0f},  {"myLevelsHigh", 255.0f}, {"myNoise", 0.0f}};
  for (const char* locRecord : {"myHighendPostEffectData", "myLowendPostEffectData"})
  {
    VelmType* locData = locMap->FindMember(locRecord);
    ASSERT_NE(locData, nullptr) << locRecord;
    for (const auto& m : locMembers)
    {
      VelmType* locValue = InstanceSupport::Member(locData, m.myMember);
      ASSERT_NE(locValue, nullptr) << locRecord << "." << m.myMember;
      EXPECT_EQ(locValue->GetValueFloat(), m.myDefault) << locRecord << "." << m.myMember;
    }
  }

  ZA3D_WarFilter* locFilter = ZA3D_WarFilter::GetInstance();
  ASSERT_NE(locFilter, nullptr);
  VelmType* locLow = locMap->FindMember("myLowendPostEffectData");
  InstanceSupport::Member(locLow, "myStrength")->SetValueFloat(0.6f);
  InstanceSupport::Member(locLow, "myLevels.myG")->SetValueFloat(1.25f);
  InstanceSupport::Member(locLow, "myLevelsLow")->SetValueFloat(30.0f);
  ASSERT_TRUE(ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(
    ZavedEnvironmentFunctionInvoker::LOWEND_POST_EFFECT, -1.0f));
  const ZA3D_WarFilterData& b = locFilter->GetBaseData();
  const float locGot[8] = {b.myStrength,    b.mySaturation, b.myLevels.myR, b.myLevels.myG,
                           b.myLevels.myB, b.myLevelsLow,  b.myLevelsHigh, b.myNoise};
  const float locWant[8] = {0.6f, 1.0f, 1.0f, 1.25f, 1.0f, 30.0f, 255.0f, 0.0f};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(locGot[i], locWant[i], 1e-5f) << "field " << i;
}

// The set's road preset is listed where the object editor's road category
// reads it, under the list type its items dispatch on; a road laid with the
// road tool is not locked (a locked road shows no mesh of its own), takes
// the preset's settings when it is laid from the preset and when the preset
// is chosen while it is being laid, keeps its waypoints, and its strip has
// geometry once it has two waypoints.
TEST_F(StarterSetMapTest, ARoadLaidFromTheSetsPresetIsUnlockedTakesThePresetAndHasAMesh)
{
  StartWithNewMap();
  ASSERT_FALSE(HasFailure());
  const KC_GrowingArray<KC_String>& locNames =
    ZavedConfig::GetInstance()->GetAllNamesForTemplateType(TEMPLATE_ROAD_PRESET, true, true, true);
  bool locListed = false;
  for (const KC_String& n : locNames)
    locListed = locListed || n == "dirt_track";
  EXPECT_TRUE(locListed) << "the starter road preset is not listed";
  VelmType* locMetadata = Facade()->GetMetadataVelm();
  ASSERT_NE(locMetadata, nullptr);
  EXPECT_STREQ(locMetadata->FindMember("mySplines")->GetTypeName(), "ZavedSplines");
  EXPECT_STREQ(locMetadata->FindMember("myRoadIntersections")->GetTypeName(), "ZavedRoadIntersections");

  RoadTool* locTool = Facade()->GetRoadTool();
  RoadEditor* locEditor = RoadEditor::GetInstance();
  ASSERT_NE(locTool, nullptr);
  ASSERT_NE(locEditor, nullptr);
  // Without a preset: the prototype's width (8); the preset chosen while
  // laying: the preset's (10), its texture, the one waypoint kept.
  locTool->StartNewRoad();
  Road* locRoad = locTool->GetCurrentRoad();
  ASSERT_NE(locRoad, nullptr);
  EXPECT_FALSE(locRoad->IsLocked()) << locValue(locRoad->GetVelm(), "myLockedRoad");
  EXPECT_EQ(locValue(locRoad->GetVelm(), "myWidth"), "8");
  {
    ZavDebugCapture locLog;
    locTool->SetPreset("dirt_track");
    EXPECT_EQ(locLog.Errors().size(), 0u) << locJoined(locLog.Errors());
  }
  EXPECT_EQ(locValue(locRoad->GetVelm(), "myWidth"), "10");
  EXPECT_EQ(locValue(locRoad->GetVelm(), "myTextureFile"), "textures/roads/road_dirt.tga");
  EXPECT_EQ(locRoad->GetNumWayPoints(), 1u);
  EXPECT_FALSE(locRoad->IsLocked());

  // A second waypoint: the strip between the two has vertices.
  locRoad->MoveWayPoint(0, KC_Vector3f(700.0f, 0.0f, 700.0f));
  locRoad->InsertWayPoint(0, KC_Vector3f(760.0f, 0.0f, 720.0f));
  ASSERT_EQ(locRoad->GetNumWayPoints(), 2u);
  ASSERT_NE(locEditor->GetRoadMesh(locRoad), nullptr);
  EXPECT_GT(locEditor->GetRoadMesh(locRoad)->myNumTotalVerts, 0);

  // The next road starts with the preset's settings.
  locTool->FinishRoad();
  locTool->StartNewRoad();
  Road* locNext = locTool->GetCurrentRoad();
  ASSERT_NE(locNext, nullptr);
  EXPECT_NE(locNext, locRoad);
  EXPECT_EQ(locValue(locNext->GetVelm(), "myWidth"), "10");
  EXPECT_FALSE(locNext->IsLocked());
  locTool->FinishRoad();
}

// The fortifications of the default layout take the units of the "default"
// set, level by level (sandbags, a bunker, a tower); each names a
// fortification entry whose units, for both teams, are agent types with a
// model the set itself ships, made by the project's own KRB writer.
TEST_F(StarterSetMapTest, TheDefaultFortificationSetsUnitsHaveModelsOfTheSet)
{
  StartWithNewMap();
  ASSERT_FALSE(HasFailure());
  VelmType* locSets = ZavedConfig::GetInstance()->GetFortificationSets();
  ASSERT_NE(locSets, nullptr);
  VelmType* locDefault = locSets->FindMember("default");
  ASSERT_NE(locDefault, nullptr) << "no \"default\" fortification set";
  VelmType* locLevels = locDefault->FindMember("myFortificationLevelUnitNames");
  ASSERT_NE(locLevels, nullptr);
  ASSERT_EQ(locLevels->GetNumMembers(), 3);
  const std::string locList = ZavReadFile(std::string(getenv("ZAV_STARTER_DATA_DIR")) + "/starterdata.txt");
  ZavedDatabase* locDatabase = Facade()->GetOpenWorld()->GetDatabase();
  ASSERT_NE(locDatabase, nullptr);
  const char* const locWanted[3][2] = {{"sandbags", "units/fortifications/sandbag_nest.krb"},
                                       {"bunker", "units/fortifications/bunker.krb"},
                                       {"tower", "units/fortifications/watchtower.krb"}};
  for (int l = 0; l < 3; ++l)
  {
    SCOPED_TRACE(l + 1);
    const std::string locName = VelmType::StripQuotes(locLevels->GetMember(l)->GetValue()).GetString();
    EXPECT_EQ(locName, locWanted[l][0]);
    VelmType* locEntry = locDatabase->FindFortificationType(locName.c_str());
    ASSERT_NE(locEntry, nullptr) << locName;
    EXPECT_EQ(locValue(locEntry, "myLevel"), std::to_string(l + 1));
    for (const char* locTeam : {"mySpawnedAgentTypeTeam0", "mySpawnedAgentTypeTeam1"})
    {
      const std::string locAgentName = locValue(locEntry, locTeam);
      VelmType* locAgent = locDatabase->GetAgentTypes()->FindMember(locAgentName.c_str());
      ASSERT_NE(locAgent, nullptr) << locTeam << " " << locAgentName;
      EXPECT_STREQ(locAgent->GetTypeName(), "UnitType") << locAgentName;
      const std::string locModel = locValue(locAgent, "myRep.myModelName");
      EXPECT_EQ(locModel, locWanted[l][1]);
      EXPECT_NE(locList.find(locModel + " "), std::string::npos) << locModel << " is not a file of the set";
      EXPECT_GT(ZavReadFile(myDir.Path() + "/" + locModel).size(), 64u) << locModel;
    }
  }
}

// A map saved on the set names the game's unit tables, the compiled agent
// databases of the hub (multiplayer and single player); the game's loads of
// them and of the game data's fortification types find, for each level of
// the "default" fortification set the default layout uses and for either
// team, the unit the fortification spawns (a perimeter point's
// fortification point looks it up by its name's hash and refuses a missing
// one, so that the game would raise no fortification at all).
TEST_F(StarterSetMapTest, TheGamesUnitTablesOfASavedMapHoldEveryUnitTheDefaultFortificationsSpawn)
{
  StartWithNewMap();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(Facade()->SaveMission("maps/Starter/Starter.velm"));
  std::unique_ptr<Zek> locMap(Zek::Create("maps/Starter/Starter.zek", false));
  ASSERT_NE(locMap, nullptr);
  const Zek* locRoot = locMap->GetMember("myZavedMap");
  ASSERT_NE(locRoot, nullptr);

  std::unique_ptr<Zek> locGameData(Zek::Create("game/data/gamedata.zek", false));
  ASSERT_NE(locGameData, nullptr);
  const char* locFortFile = locGameData->GetMemberValue("ZavData.myDefensiveFortificationTypeFile", 2);
  ASSERT_NE(locFortFile, nullptr);
  ZAVO_FortificationTypes& locForts = ZAVO_FortificationTypes::GetInstance();
  ASSERT_TRUE(locForts.InitFromFile(locFortFile)) << locFortFile;

  VelmType* locLevels = ZavedConfig::GetInstance()->GetFortificationSets()->FindMember("default");
  locLevels = locLevels ? locLevels->FindMember("myFortificationLevelUnitNames") : nullptr;
  ASSERT_NE(locLevels, nullptr);
  ASSERT_EQ(locLevels->GetNumMembers(), 3);
  const struct
  {
    const char* myMember;
    const char* myFile;
  } locTables[] = {{"myAgentTypesFile", "database/agents.zek"},
                   {"myAgentTypesSinglePlayerFile", "database/agentssp.zek"}};
  for (const auto& t : locTables)
  {
    SCOPED_TRACE(t.myMember);
    const char* locFile = locRoot->GetMemberValue(t.myMember, 2);
    ASSERT_NE(locFile, nullptr);
    EXPECT_STREQ(locFile, t.myFile);
    SYCO_UnitTypeSet locUnits(nullptr, 0, nullptr);
    ASSERT_TRUE(locUnits.InitFromFile(locFile));
    for (int l = 0; l < locLevels->GetNumMembers(); ++l)
    {
      const std::string locName = VelmType::StripQuotes(locLevels->GetMember(l)->GetValue()).GetString();
      SCOPED_TRACE(locName);
      const ZAVO_FortificationTypes::FortificationType* locType =
        locForts.GetFortificationType(KC_Adler32Hash(locName.c_str()));
      ASSERT_NE(locType, nullptr);
      EXPECT_EQ(locType->myLevel, l + 1);
      VelmType* locEntry = Facade()->GetOpenWorld()->GetDatabase()->FindFortificationType(locName.c_str());
      ASSERT_NE(locEntry, nullptr);
      for (int locTeam = 0; locTeam < 2; ++locTeam)
      {
        const std::string locUnit = locValue(locEntry, locTeam == 0 ? "mySpawnedAgentTypeTeam0" : "mySpawnedAgentTypeTeam1");
        EXPECT_EQ(locUnit.rfind("fort_", 0), 0u) << locUnit;
        EXPECT_EQ(locType->mySpawnedAgentType[locTeam], KC_Adler32Hash(locUnit.c_str()));
        EXPECT_NE(locUnits.GetUnitTypeByHash(locType->mySpawnedAgentType[locTeam]), nullptr)
          << locUnit << " is not in " << locFile;
      }
    }
  }
}
