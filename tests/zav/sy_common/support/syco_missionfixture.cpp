/*
 * Builds a complete small data set on disk for mission tests: game data, roles, support weapons
 * and a map with its single-player, cinematics and prop type documents. Build first writes the
 * type files as plain text, then composes each document as a string and has Make compile it to a
 * .zek file that names its type file in an INCLUDE line. The caller's Options add members to the
 * types and matching lines to the documents, or switch in faulty content. The paths that tests
 * need are left in the fixture's members, and the result tells whether every step succeeded.
 */
#include "syco_missionfixture.h"

#include "syco_testsupport.h"
#include "zav_testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
  // Types shared by all the documents; the role, support and map type files include them and so
  // can use Vec3, TextList or Empty. GameData and PlayState are not among them, because their
  // members depend on the options and are put together in Build.
  const char* const locTypes = R"(CLASS Vec3
{
DECIMAL myX 0
DECIMAL myY 0
DECIMAL myZ 0
}
CLASS Vec2
{
DECIMAL x 0
DECIMAL z 0
}
CLASS Color3
{
NUMBER myR 0
NUMBER myG 0
NUMBER myB 0
}
SCRIPTCLASS TextList
{
TEXT
}
SCRIPTCLASS LocTextList
{
LOCTEXT
}
CLASS Empty
{
NUMBER myUnused 0
}
SCRIPTCLASS NamedList
{
Empty
}
CLASS Team
{
LOCTEXT myTeamName
TEXT myIconPrefab
}
SCRIPTCLASS TeamList
{
Team
}
CLASS ExperienceLevel
{
NUMBER myExperienceLimit 0
DECIMAL myLeadPercentageMultiplier 1
DECIMAL myDevianceMultiplier 1
DECIMAL myMovementPenaltyMultiplier 1
DECIMAL myReloadTimeMultiplier 1
DECIMAL myViewRangeMultiplier 1
DECIMAL myMaxSpeedMultiplier 1
DECIMAL myRepairTimeIntervalMultiplier 1
}
SCRIPTCLASS ExperienceList
{
ExperienceLevel
}
CLASS Upkeep
{
NUMBER myMaintenance 0
DECIMAL myAPFactor 1
}
SCRIPTCLASS UpkeepList
{
Upkeep
}
CLASS ZoneInfo
{
NUMBER myFortificatingBaseScoreValue 0
DECIMAL myFortificatingBaseTeamPlayBonus 0
DECIMAL myFortificatingPerPlayerTeamPlayBonus 0
}
CLASS PlayerState
{
TEXT myGeneralFeedbackFile
}
)";

  // The roles document's types.
  const char* const locRoleTypes = R"(CLASS AIRoleDescription
{
LOCTEXT myUISelectionName
LOCTEXT myDescription
}
SCRIPTCLASS AIRoleDescriptionList
{
AIRoleDescription
}
CLASS AIRoleDefinition
{
TEXT myTeam
TextList myList
}
SCRIPTCLASS AIRoleDefinitionList
{
AIRoleDefinition
}
CLASS Role
{
TEXT myRole
LOCTEXT myUIName
TEXT myUIIcon
TEXT myDZIcon
LOCTEXT myDescription
TEXT myToolTipRef
TEXT myAIRoleType
AIRoleDefinitionList myAIRoleDefinitions
TEXT myMarkerModelFile
}
SCRIPTCLASS RoleList
{
Role
}
CLASS RebateColor
{
Vec3 myColor
LOCTEXT myRoleName
}
SCRIPTCLASS RebateList
{
RebateColor
}
)";

  // The defaults matter, because the weapon records below leave most members out: a weapon without
  // further lines flies STRAIGHT, belongs to CATEGORY_1 and has a target area of 10 by 10.
  const char* const locSupportTypes = R"(CLASS Projectile
{
TEXT myHitEffect
}
CLASS RoleCost
{
TEXT myRole
NUMBER myCost1 0
NUMBER myCost2 0
NUMBER myCost3 0
TEXT myCostType REBATE_NORMAL
}
SCRIPTCLASS RoleCostList
{
RoleCost
}
CLASS Marker
{
TEXT myGroundMarker
TEXT myGroundPreviewMarker
DECIMAL myGroundMarkerScale 1
}
CLASS Support
{
TEXT myProjectileType STRAIGHT
Projectile myProjectile
TEXT myCategory CATEGORY_1
NUMBER myCost1 0
NUMBER myCost2 0
NUMBER myCost3 0
DECIMAL myRechargeTime 0
TEXT myTeam Neutral
DECIMAL myTargetAreaLength 10
DECIMAL myTargetAreaWidth 10
RoleCostList myRoleCosts
TextList myRoleBlackList
Marker myMarker
TEXT mySplineObjectFile
}
SCRIPTCLASS SupportGroup
{
Support
}
SCRIPTCLASS SupportDatabase
{
SupportGroup
}
)";

  // locExtendedMapTypes looks for the exact text of a class line followed by a line with the
  // opening brace. A change to that layout, or to the name of a class extended there, means that
  // the caller's members are no longer inserted.
  const char* const locMapTypes = R"(CLASS DirectionalLight
{
DECIMAL myDirection 0
DECIMAL myElevation 45
Color3 myColor
DECIMAL myOverbrightFactor 0.5
}
CLASS Environment
{
DECIMAL myWaterLevel 0
DirectionalLight myDirectionalLight
}
CLASS DropZone
{
Vec3 myPosition
}
SCRIPTCLASS DropZoneList
{
DropZone
}
CLASS DropZones
{
DropZoneList team1StartingDropZones
DropZoneList team2StartingDropZones
}
CLASS MissionStats
{
NUMBER myNumberOfBalanceTicksPerTeam 0
NUMBER myInitialAp 0
NUMBER myMaxAp 0
NUMBER myInitialTickets 0
DECIMAL myAPRegrowthRate 0
TEXT myAllowedTeam1 US
TEXT myAllowedTeam2 NATO
TEXT myTeam1DeploymentDirection
DECIMAL myDeploymentZoneStartingSizeTeam1 10
DropZones myStartingDropZonesPerTeam
DECIMAL myScriptedAPFactor 0
DECIMAL myZoneTickAPFactor 0
DECIMAL myUnitKilledAPFactor 0
DECIMAL myUnitLostAPFactor 0
LOCTEXT myName
TEXT myGameMode
TEXT myStartingDeploymentAreaMaskTeam1
TEXT myStartingDeploymentAreaMaskTeam2
}
CLASS Placed
{
TEXT myType
Vec3 myPosition
Vec2 myDirection
}
SCRIPTCLASS PlacedList
{
Placed
}
CLASS InstanceData
{
PlacedList myPropInstances
PlacedList myAreaInstances
}
CLASS ZavedMap
{
TEXT myHeightMapFile
TEXT myRigidGroundFile
TEXT mySinglePlayerDataFile
TEXT myCinematicsDataFile
TEXT myPropTypeDatabase
TEXT myAutoPropColorMapFile
TEXT myHitEffectsSpawnFile
TEXT myHitEffectsColorTintFile
TEXT myHitEffectsFile
TEXT myExplosionBrushNormalAndAlphaLowres
TEXT myExplosionBrushGetY
TEXT myExplosionBrushAtlasUVs
Vec2 myPlayfieldMinCoord
Vec2 myPlayfieldMaxCoord
Environment myEnvironment
MissionStats myMissionStats
InstanceData myInstanceData
DECIMAL myToWLineAngleRad 0
}
CLASS Player
{
TEXT myType HUMAN
TEXT myTeam TEAM_1
TEXT myAIConfigFile
}
SCRIPTCLASS PlayerList
{
Player
}
CLASS SinglePlayerStats
{
PlayerList myPlayers
TextList myDisallowedUnits
TEXT mySinglePlayerMusicEvents
NUMBER myInitialApSinglePlayerTeam1 0
NUMBER myMaxApSinglePlayerTeam1 0
}
CLASS SinglePlayerData
{
SinglePlayerStats mySinglePlayerMissionStats
InstanceData mySinglePlayerInstanceData
}
CLASS CinematicsData
{
InstanceData myCinematicsInstanceData
}
CLASS DeathEffect
{
TEXT myGetYFile
}
SCRIPTCLASS DeathEffectList
{
DeathEffect
}
CLASS DeathEffects
{
DeathEffectList myDeathEffects
}
CLASS PropType
{
TEXT mySlotFile
TEXT myGetYModel
TEXT myVisualModel
DeathEffects myDeathEffects
}
SCRIPTCLASS PropTypeList
{
PropType
}
CLASS AINode
{
TEXT myManagedAgentType
}
CLASS AIChilds
{
AINode UNITS
}
CLASS AITree
{
AIChilds myChilds
}
CLASS AITrees
{
AITree myTree
}
)";

  // Compiles one document and returns whether that worked. An empty path from SycoMakeZek means
  // failure, which is recorded under the document's name. Callers chain the calls with r &&
  // Make(...), so after the first failure the remaining documents are skipped and do not add
  // further messages.
  bool Make(const std::string& aFolder, const std::string& aName, const std::string& aTypes, const std::string& aText)
  {
    const std::string locZek = SycoMakeZek(aFolder, aName, "INCLUDE " + aTypes + "\n" + aText);
    EXPECT_FALSE(locZek.empty()) << aName;
    return !locZek.empty();
  }
}

namespace
{
  // The map types with the caller's further members of the map record and
  // of its environment.
  std::string locExtendedMapTypes(const SycoMissionFixture::Options& someOptions)
  {
    std::string locText = locMapTypes;
    // Puts members at the top of a class. The offset is the length of the searched text: 6 for the
    // keyword and its space, the name, and 3 for the two line ends and the brace. For ZavedMap
    // this is 8 + 9 = 17. If the class is not found, the text stays as it is. The capture by
    // reference lets the insertions add up in one string.
    const auto locInsert = [&locText](const std::string& aClass, const std::string& someMembers) {
      const size_t locAt = locText.find("CLASS " + aClass + "\n{\n");
      if (locAt != std::string::npos)
        locText.insert(locAt + aClass.size() + 9, someMembers);
    };
    // Each option holds whole member lines, or nothing. Because the search text includes the line
    // end after the name, InstanceData cannot match a longer class name that starts the same way.
    locInsert("ZavedMap", someOptions.myMapTypeMembers);
    locInsert("Environment", someOptions.myEnvironmentTypeMembers);
    locInsert("SinglePlayerStats", someOptions.mySinglePlayerStatsTypeMembers);
    locInsert("CinematicsData", someOptions.myCinematicsTypeMembers);
    locInsert("InstanceData", someOptions.myInstanceDataTypeMembers);
    locInsert("MissionStats", someOptions.myMissionStatsTypeMembers);
    return locText;
  }
}

// Returns false if any step failed. The path members are set even then, so a caller has to check
// the result before using them. aFolder should be an absolute path, since one step below changes
// the working folder while it writes into it.
bool SycoMissionFixture::Build(const std::string& aFolder, const Options& someOptions)
{
  myFolder = aFolder;
  const std::string d = aFolder + "/data";
  const std::string m = aFolder + "/maps/testmap";
  // Missing parent folders are created too, and folders that exist already are accepted.
  std::filesystem::create_directories(d);
  std::filesystem::create_directories(m);
  // The part of the types that depends on the options. The caller's own types come first, so that
  // the member lines added to GameData can use them. The member myPlayer exists when
  // myWithFeedback is set, and the document text further down tests the same flag; the two have to
  // agree. The brackets around the condition are needed because + binds more tightly than ?:.
  const std::string locPlayState = someOptions.myGameDataTypes + std::string("CLASS StrategicMapColor\n{\nNUMBER myA 255\nNUMBER myR 255\n"
                                               "NUMBER myG 255\nNUMBER myB 255\n}\n"
                                               "CLASS StrategicMap\n{\nStrategicMapColor myRequestTextColor\n}\n"
                                               "CLASS PlayState\n{\n") +
                                   (someOptions.myWithFeedback ? "PlayerState myPlayer\n" : "") +
                                   "TEXT mySpawnerConfigFile\nTEXT myTeamConfigFile\nTEXT myGameModeFile\n"
                                   "TEXT myGlobalScriptEventsFile\nTEXT myGenericUnitFeedbackFile\n"
                                   "StrategicMap myStrategicMap\n}\n"
                                   "CLASS GameData\n{\nPlayState myPlayState\nTEXT myPlayerRolesDefinitionFile\n"
                                   "TEXT mySupportWeaponDatabase\nDECIMAL myRoleSelectWaitTime 0\n"
                                   "DECIMAL myFPMSupportRechargeModifier 0\nExperienceList GLOBAL_ExperienceLevelMultipliers\n"
                                   "UpkeepList myUpkeepLevels\nZoneInfo myZoneInfo\nTEXT myUnitAnimationTablesFile\n" +
                                   someOptions.myGameDataTypeMembers + "}\n";
  const std::string locTypesFile = d + "/common.velmtype";
  const std::string locRoleTypesFile = d + "/roles.velmtype";
  const std::string locSupportTypesFile = d + "/support.velmtype";
  const std::string locMapTypesFile = d + "/map.velmtype";
  // The common file is written first, and the other three include it by its full path. If one
  // cannot be written, Build gives up here, since no document could be compiled without its types.
  if (!SycoWriteTextFile(locTypesFile, std::string(locTypes) + locPlayState) ||
      !SycoWriteTextFile(locRoleTypesFile, "INCLUDE " + locTypesFile + "\n" + locRoleTypes) ||
      !SycoWriteTextFile(locSupportTypesFile, "INCLUDE " + locTypesFile + "\n" + locSupportTypes) ||
      !SycoWriteTextFile(locMapTypesFile, "INCLUDE " + locTypesFile + "\n" + someOptions.myMapTypes +
                                            locExtendedMapTypes(someOptions)))
    return false;

  // ---- The global data and the documents it names --------------------------------
  bool r = true;
  // The documents that the tests need merely to exist are records of type Empty without content.
  r = r && Make(d, "spawners", locTypesFile, "Empty SpawnerDefinitions\n{\n}\n");
  r = r && Make(d, "teams", locTypesFile,
                "TeamList myTeams\n{\n\tTeam us\n\t{\n\t\tmyTeamName \"United\"\n\t}\n\tTeam ussr\n\t{\n"
                "\t\tmyIconPrefab red.tga\n\t}\n}\n");
  // Without this option gamemodes.zek is not made here, but the game data still names it.
  if (someOptions.myWithGameModes)
    r = r && Make(d, "gamemodes", locTypesFile, "NamedList GameModes\n{\n\tEmpty Domination\n\t{\n\t\tmyUnused 3\n\t}\n"
                                                        "\tEmpty Assault\n\t{\n\t\tmyUnused 3\n\t}\n}\n");
  r = r && Make(d, "scriptevents", locTypesFile, "Empty myGlobalScriptEvents\n{\n}\n");
  r = r && Make(d, "unitfeedback", locTypesFile, "Empty GenericUnitFeedback\n{\n}\n");
  // The feedback file is compiled in either case; myWithFeedback decides whether the game data
  // refers to it.
  r = r && Make(d, "feedback", locTypesFile, "Empty FeedbackData\n{\n\tmyUnused 7\n}\n");
  // The data set's unit animation tables, compiled from the starter data with
  // its root as the working folder (its include path is relative).
  {
    const std::filesystem::path locSaved = std::filesystem::current_path();
    // The folder is found from the location of the source file, so it does not depend on where the
    // tests are started.
    std::filesystem::current_path(std::filesystem::path(ZAV_SOURCE_FILE).parent_path() / "../../../../starterdata/text");
    const bool locTablesFlag = SycoCompileVelm("game/data/animationtables.velm", d + "/animationtables.zek");
    // The old folder is restored before the result is checked, so a failed compile does not leave
    // the process in another folder. Unlike the Make steps, this one runs even if r is already
    // false.
    std::filesystem::current_path(locSaved);
    EXPECT_TRUE(locTablesFlag) << "the starter data's animation tables";
    r = r && locTablesFlag;
  }

  // Six levels with values that change step by step, so that a test can tell them apart: level0
  // has limit 100 and both multipliers at 1.0, while level5 has limit 600, reload time 0.5 and
  // speed 1.25.
  std::string locExperience;
  for (int i = 0; i < 6; ++i)
    locExperience += "\t\tExperienceLevel level" + std::to_string(i) + "\n\t\t{\n\t\t\tmyExperienceLimit " +
                     std::to_string(100 * (i + 1)) + "\n\t\t\tmyReloadTimeMultiplier " + std::to_string(1.0 - 0.1 * i) +
                     "\n\t\t\tmyMaxSpeedMultiplier " + std::to_string(1.0 + 0.05 * i) + "\n\t\t}\n";
  // The text refers to the other documents by full path. roles.zek and support.zek are compiled
  // further down; at this point they are names in a text, so the order does no harm. The request
  // colour sets green and blue to 160 and leaves alpha and red at the 255 of the type.
  const std::string locGameData =
    "GameData ZavData\n{\n\tmyPlayState\n\t{\n" +
    std::string(someOptions.myWithFeedback ? "\t\tmyPlayer\n\t\t{\n\t\t\tmyGeneralFeedbackFile " + d +
                                               "/feedback.zek\n\t\t}\n"
                                           : "") +
    "\t\tmySpawnerConfigFile " + d + "/spawners.zek\n\t\tmyTeamConfigFile " + d +
    "/teams.zek\n\t\tmyGameModeFile " + d + "/gamemodes.zek\n\t\tmyGlobalScriptEventsFile " + d +
    "/scriptevents.zek\n\t\tmyGenericUnitFeedbackFile " + d + "/unitfeedback.zek\n" +
    "\t\tmyStrategicMap\n\t\t{\n\t\t\tmyRequestTextColor\n\t\t\t{\n\t\t\t\tmyG 160\n\t\t\t\tmyB 160\n"
    "\t\t\t}\n\t\t}\n\t}\n" +
    "\tmyPlayerRolesDefinitionFile " + d + "/roles.zek\n\tmySupportWeaponDatabase " + d + "/support.zek\n" +
    "\tmyRoleSelectWaitTime 12.5\n\tmyFPMSupportRechargeModifier 0.75\n" +
    "\tmyUnitAnimationTablesFile " + d + "/animationtables.zek\n" +
    "\tGLOBAL_ExperienceLevelMultipliers\n\t{\n" + locExperience + "\t}\n" +
    "\tmyUpkeepLevels\n\t{\n\t\tUpkeep low\n\t\t{\n\t\t\tmyMaintenance 100\n\t\t\tmyAPFactor 1.0\n\t\t}\n"
    "\t\tUpkeep high\n\t\t{\n\t\t\tmyMaintenance 200\n\t\t\tmyAPFactor 0.5\n\t\t}\n\t}\n" +
    "\tmyZoneInfo\n\t{\n\t\tmyFortificatingBaseScoreValue 40\n\t\tmyFortificatingBaseTeamPlayBonus 2.5\n"
    "\t\tmyFortificatingPerPlayerTeamPlayBonus 0.25\n\t}\n" + someOptions.myGameDataMembers + "}\n";
  r = r && Make(d, "gamedata", locTypesFile, locGameData);
  // Set whether or not the compile succeeded; the result r tells the difference.
  myGameData = d + "/gamedata.zek";

  // ---- Roles ------------------------------------------------------------------------------
  auto locRole = [](const char* aName, const char* aRole, const char* aType, bool aNames) {
    std::string locText = std::string("\tRole ") + aName + "\n\t{\n\t\tmyRole " + aRole + "\n\t\tmyUIName \"" + aName +
                          " role\"\n\t\tmyUIIcon icons/" + aName + ".tga\n";
    // A null type leaves the line out, so the record keeps what the type file gives it. The role
    // sp is made in this way.
    if (aType)
      locText += std::string("\t\tmyAIRoleType ") + aType + "\n";
    // Adds a list of two names for the team USSR; roles without it have no definitions of their
    // own.
    if (aNames)
      locText += "\t\tmyAIRoleDefinitions\n\t\t{\n\t\t\tAIRoleDefinition ussr\n\t\t\t{\n\t\t\t\tmyTeam USSR\n"
                 "\t\t\t\tmyList\n\t\t\t\t{\n\t\t\t\t\tTEXT a Ivan\n\t\t\t\t\tTEXT b Boris\n\t\t\t\t}\n\t\t\t}\n\t\t}\n";
    locText += std::string("\t\tmyMarkerModelFile markers/") + aName + ".krb\n\t}\n";
    return locText;
  };
  std::string locRoles = "AIRoleDescriptionList AIRoleDescriptions\n{\n\tAIRoleDescription first\n\t{\n"
                         "\t\tmyUISelectionName \"Cautious\"\n\t}\n\tAIRoleDescription second\n\t{\n"
                         "\t\tmyUISelectionName \"Bold\"\n\t}\n}\nRoleList Roles\n{\n";
  // Seven roles in a fixed order, with the single-player role in second place. Two AI role types
  // are used twice: AIROLE_SUPPORT by support and fpm, and AIROLE_INFANTRY by infantry and fifth.
  locRoles += locRole("armor", "ARMOR_ROLE", "AIROLE_ARMOR", true);
  locRoles += locRole("sp", "SINGLEPLAYER_ROLE", nullptr, false);
  locRoles += locRole("infantry", "INFANTRY_ROLE", "AIROLE_INFANTRY", true);
  locRoles += locRole("support", "SUPPORT_ROLE", "AIROLE_SUPPORT", false);
  locRoles += locRole("fpm", "FPM_ROLE", "AIROLE_SUPPORT", false);
  locRoles += locRole("air", "AIR_ROLE", "AIROLE_AIR", false);
  // With myRolesValid off the last role repeats AIR_ROLE, so the document has two entries for one
  // role and none for FIFTH_ROLE. It still compiles; the fault is in the content.
  locRoles += locRole("fifth", someOptions.myRolesValid ? "FIFTH_ROLE" : "AIR_ROLE", "AIROLE_INFANTRY", false);
  locRoles += "}\nRebateList RebateColors\n{\n\tRebateColor orange\n\t{\n\t\tmyColor\n\t\t{\n\t\t\tmyX 255\n"
              "\t\t\tmyY 128\n\t\t\tmyZ 0\n\t\t}\n\t\tmyRoleName \"Orange\"\n\t}\n}\n";
  r = r && Make(d, "roles", locRoleTypesFile, locRoles);

  // ---- Support weapons: two groups of three ------------------------------------------------
  auto locSupport = [](const char* aName, const char* aTeam, const char* anExtra) {
    // The costs 10, 50 and 90 and the hit effect are the same for each weapon. anExtra goes in as
    // the last lines of the record and must consist of whole lines, as the closing brace follows
    // directly.
    return std::string("\t\tSupport ") + aName + "\n\t\t{\n\t\t\tmyTeam " + aTeam +
           "\n\t\t\tmyCost1 10\n\t\t\tmyCost2 50\n\t\t\tmyCost3 90\n\t\t\tmyProjectile\n\t\t\t{\n"
           "\t\t\t\tmyHitEffect fx/boom\n\t\t\t}\n" +
           anExtra + "\t\t}\n";
  };
  std::string locDatabase = "SupportDatabase SupportWeaponDatabase\n{\n\tSupportGroup artillery\n\t{\n";
  // The weapon with the most content: its own costs for ARMOR_ROLE, a black list with AIR_ROLE and
  // a ground marker. Its width of 10.05 is 0.05 away from the default length of 10, while the 10.2
  // of smoke is 0.2 away.
  locDatabase += locSupport("barrage", "US", "\t\t\tmyRoleCosts\n\t\t\t{\n\t\t\t\tRoleCost c\n\t\t\t\t{\n"
                                            "\t\t\t\t\tmyRole ARMOR_ROLE\n\t\t\t\t\tmyCost1 1\n\t\t\t\t\tmyCost2 2\n"
                                            "\t\t\t\t\tmyCost3 3\n\t\t\t\t\tmyCostType REBATE_UNIQUE\n\t\t\t\t}\n"
                                            "\t\t\t}\n\t\t\tmyRoleBlackList\n\t\t\t{\n\t\t\t\tTEXT x AIR_ROLE\n"
                                            "\t\t\t}\n\t\t\tmyTargetAreaWidth 10.05\n\t\t\tmyMarker\n\t\t\t{\n"
                                            "\t\t\t\tmyGroundMarker marker.tga\n\t\t\t}\n");
  locDatabase += locSupport("smoke", "USSR", "\t\t\tmyTargetAreaWidth 10.2\n");
  // The switch for a faulty database: CATEGORY_9 in place of the default category. Like the
  // repeated role, it compiles.
  locDatabase += locSupport("flare", "US", someOptions.mySupportValid ? "" : "\t\t\tmyCategory CATEGORY_9\n");
  locDatabase += "\t}\n\tSupportGroup air\n\t{\n";
  // The second group starts with USSR and the first with US, so the teams alternate through all
  // six weapons and each team has three. The projectile types differ too: ballistic, homing and
  // the default.
  locDatabase += locSupport("strike", "USSR", "\t\t\tmyProjectileType BALLISTIC\n");
  locDatabase += locSupport("napalm", "US", "\t\t\tmyProjectileType HOMING\n");
  locDatabase += locSupport("drop", "USSR", "");
  locDatabase += "\t}\n}\n";
  r = r && Make(d, "support", locSupportTypesFile, locDatabase);

  // ---- The map folder ------------------------------------------------------------------------
  r = r && SycoRunPython("map/map_reference.py", "terrain " + m + " 5");
  r = r && SycoRunPython("lwo_fixture.py", m);
  // The one AI configuration, managing INFANTRY_ROLE. Its path is kept in myAIConfig, because a
  // player record below needs it as well.
  r = r && Make(m, "ai", locMapTypesFile, "AITrees myTrees\n{\n\tmyTree\n\t{\n\t\tmyChilds\n\t\t{\n\t\t\tUNITS\n\t\t\t{\n"
                                          "\t\t\t\tmyManagedAgentType INFANTRY_ROLE\n\t\t\t}\n\t\t}\n\t}\n}\n");
  myAIConfig = m + "/ai.zek";
  r = r && Make(m, "musicevents", locMapTypesFile, "Empty myMusicEventList\n{\n}\n");
  std::string locPlayers;
  // Twenty players: the type goes round HUMAN, AI, SCRIPT and the team changes with each player.
  // p0 is a human of TEAM_1, p1 an AI of TEAM_2 and p3 a human of TEAM_2. This gives seven humans,
  // seven AIs and six scripts. p1 has the configuration file, while the other AIs, such as p4,
  // have none.
  for (int i = 0; i < 20; ++i)
  {
    const char* locType = i % 3 == 0 ? "HUMAN" : (i % 3 == 1 ? "AI" : "SCRIPT");
    locPlayers += "\t\t\tPlayer p" + std::to_string(i) + "\n\t\t\t{\n\t\t\t\tmyType " + locType + "\n\t\t\t\tmyTeam " +
                  (i % 2 == 0 ? "TEAM_1" : "TEAM_2") + "\n" + (i == 1 ? "\t\t\t\tmyAIConfigFile " + myAIConfig + "\n" : "") +
                  "\t\t\t}\n";
  }
  // The lambda is called on the spot, so locProp is the finished text of one bridge at (500, 125,
  // 600) facing along z. std::to_string writes the floats with six decimals, as in 500.000000.
  const std::string locProp = [](const char* aName, const char* aType, float x, float z) {
    return std::string("\t\tPlaced ") + aName + "\n\t\t{\n\t\t\tmyType " + aType + "\n\t\t\tmyPosition\n\t\t\t{\n\t\t\t\tmyX " +
           std::to_string(x) + "\n\t\t\t\tmyY 125\n\t\t\t\tmyZ " + std::to_string(z) +
           "\n\t\t\t}\n\t\t\tmyDirection\n\t\t\t{\n\t\t\t\tz 1\n\t\t\t}\n\t\t}\n";
  }("bridge1", "bridge", 500.0f, 600.0f);
  // The caller's lines go in at the end of the mission stats, inside that block. The members they
  // use have to be declared through mySinglePlayerStatsTypeMembers. The music file was compiled
  // before and is named by its full path.
  r = r && Make(m, "singleplayer", locMapTypesFile,
                "SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerMissionStats\n\t{\n\t\tmyPlayers\n\t\t{\n" +
                  locPlayers + "\t\t}\n\t\tmyDisallowedUnits\n\t\t{\n\t\t\tTEXT a TANK_X\n\t\t}\n"
                  "\t\tmySinglePlayerMusicEvents " + m + "/musicevents.zek\n" + someOptions.mySinglePlayerStatsMembers +
                  "\t}\n\tmySinglePlayerInstanceData\n\t{\n"
                  "\t\tmyPropInstances\n\t\t{\n" + locProp + "\t\t}\n\t}\n}\n");
  // One instance at (300, 0, 300), with y left to the default of the type. With myMissingPropType
  // its type is unknowntype, which the prop type document below does not contain.
  r = r && Make(m, "cinematics", locMapTypesFile,
                "CinematicsData myCinematicsData\n{\n" + someOptions.myCinematicsMembers +
                "\tmyCinematicsInstanceData\n\t{\n\t\tmyPropInstances\n\t\t{\n"
                "\t\t\tPlaced wreck1\n\t\t\t{\n\t\t\t\tmyType " +
                  std::string(someOptions.myMissingPropType ? "unknowntype" : "building") +
                  "\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 300\n\t\t\t\t\tmyZ 300\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
  // The types behind the placed instances: bridge for the single-player data and building for the
  // cinematics. building uses deck.lwo twice, as its own height model and in its one death effect.
  // Its slot file is given as a bare name, while the models have full paths.
  r = r && Make(m, "proptypes", locMapTypesFile,
                "PropTypeList myPropTypes\n{\n\tPropType bridge\n\t{\n\t\tmyGetYModel " + m +
                  "/ramp.lwo\n\t}\n\tPropType building\n\t{\n\t\tmySlotFile slots.txt\n\t\tmyGetYModel " + m +
                  "/deck.lwo\n\t\tmyDeathEffects\n\t\t{\n\t\t\tmyDeathEffects\n\t\t\t{\n\t\t\t\tDeathEffect first\n"
                  "\t\t\t\t{\n\t\t\t\t\tmyGetYFile " + m + "/deck.lwo\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
  std::string locDropZones;
  // Team 1 gets 18 zones and team 2 gets 2. The position encodes both numbers, with x = 100 * t +
  // i and z = 7 * i: the last zone of team 1 is at (117, 119) and the second of team 2 at (201,
  // 7). All of them lie outside the playfield set below, which starts at x 150 and z 300.
  for (int t = 1; t <= 2; ++t)
  {
    locDropZones += "\t\t\tteam" + std::to_string(t) + "StartingDropZones\n\t\t\t{\n";
    for (int i = 0; i < (t == 1 ? 18 : 2); ++i)
      locDropZones += "\t\t\t\tDropZone z" + std::to_string(i) + "\n\t\t\t\t{\n\t\t\t\t\tmyPosition\n\t\t\t\t\t{\n"
                      "\t\t\t\t\t\tmyX " + std::to_string(100 * t + i) + "\n\t\t\t\t\t\tmyZ " + std::to_string(7 * i) +
                      "\n\t\t\t\t\t}\n\t\t\t\t}\n";
    locDropZones += "\t\t\t}\n";
  }
  // The map joins the parts by their full paths. Option texts are pasted in unchanged: map members
  // at the top level, the others at the end of their blocks. The light colour leaves out blue,
  // which stays 0. The myInstanceData block is written when the caller has lines for it; otherwise
  // the map has no such block, and its placed props come from the single-player and cinematics
  // files.
  r = r && Make(m, "testmap", locMapTypesFile,
                "ZavedMap myZavedMap\n{\n\tmyHeightMapFile " + m + "/HeightMap.raw\n\tmyRigidGroundFile " + m +
                  "/rigid.tga\n\tmySinglePlayerDataFile " + m + "/singleplayer.zek\n\tmyCinematicsDataFile " + m +
                  "/cinematics.zek\n\tmyPropTypeDatabase " + m + "/proptypes.zek\n" + someOptions.myMapMembers +
                  "\tmyPlayfieldMinCoord\n\t{\n\t\tx 150\n\t\tz 300\n\t}\n\tmyPlayfieldMaxCoord\n\t{\n\t\tx 1380\n"
                  "\t\tz 1200\n\t}\n\tmyEnvironment\n\t{\n\t\tmyWaterLevel 12.5\n\t\tmyDirectionalLight\n\t\t{\n"
                  "\t\t\tmyDirection 90\n\t\t\tmyElevation 30\n\t\t\tmyColor\n\t\t\t{\n\t\t\t\tmyR 255\n\t\t\t\tmyG 128\n"
                  "\t\t\t}\n\t\t}\n" + someOptions.myEnvironmentMembers + "\t}\n\tmyMissionStats\n\t{\n\t\tmyNumberOfBalanceTicksPerTeam 6\n\t\tmyInitialAp 1800\n"
                  "\t\tmyMaxAp 2500\n\t\tmyInitialTickets 400\n\t\tmyAPRegrowthRate 3.7\n\t\tmyAllowedTeam1 USSR\n"
                  "\t\tmyAllowedTeam2 NATO\n\t\tmyTeam1DeploymentDirection West\n\t\tmyScriptedAPFactor 0.5\n"
                  "\t\tmyName \"Test Mission\"\n\t\tmyStartingDropZonesPerTeam\n\t\t{\n" + locDropZones + "\t\t}\n" +
                  someOptions.myMissionStatsMembers + "\t}\n" +
                  (someOptions.myMapInstanceMembers.empty()
                     ? std::string()
                     : "\tmyInstanceData\n\t{\n" + someOptions.myMapInstanceMembers + "\t}\n") +
                  "}\n");
  myMission = m + "/testmap.zek";
  // The balance file is plain text, stored beside the map. It is written even if the option is
  // empty.
  r = r && SycoWriteTextFile(m + "/zav_rank_balance.ini", someOptions.myRankBalance);
  return r;
}
