// Fuzz target of the mission document: the map's compiled (Zek) mission
// document, as the game reads it when it loads a map. A fixed game-data
// folder (global data, teams, game modes, roles, a map folder with its
// single-player, cinematics, music and prop-type documents, a rank-balance
// file and a small height map) is built once; each input is the map's
// mission document (its ".loc" texts fixed), loaded by SYCO_MissionInfo::Init
// and, when accepted, queried and made into the map, then released.
#include "kc_commandline.h"
#include "kc_imagefactory.h"
#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_map.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "velmcompiler.h"
#include "velmnamespace.h"
#include "velmtozek.h"
#include "zavo_rolemanager.h"
#include "zek.h"
#include "../zav_fuzzstats.h"
#include "../zav_fuzzassert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
  // The types of every document of the folder.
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
CLASS PlayState
{
PlayerState myPlayer
TEXT mySpawnerConfigFile
TEXT myTeamConfigFile
TEXT myGameModeFile
TEXT myGlobalScriptEventsFile
TEXT myGenericUnitFeedbackFile
}
CLASS GameData
{
PlayState myPlayState
TEXT myPlayerRolesDefinitionFile
TEXT mySupportWeaponDatabase
DECIMAL myRoleSelectWaitTime 0
DECIMAL myFPMSupportRechargeModifier 0
ExperienceList GLOBAL_ExperienceLevelMultipliers
UpkeepList myUpkeepLevels
ZoneInfo myZoneInfo
}
CLASS AIRoleDescription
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
CLASS DirectionalLight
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
TEXT myInvisibleHeightmapFile
TEXT myRigidGroundFile
TEXT mySinglePlayerDataFile
TEXT myCinematicsDataFile
TEXT myPropTypeDatabase
Vec2 myPlayfieldMinCoord
Vec2 myPlayfieldMaxCoord
Vec2 myCameraPlayfieldMinCoord
Vec2 myCameraPlayfieldMaxCoord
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
CLASS PropType
{
TEXT mySlotFile
TEXT myGetYModel
TEXT myVisualModel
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

  // The map folder, below the working folder (the game's root).
  const char* const locMap = "maps/testmap";

  // Set once in LLVMFuzzerInitialize before the first locMake, which puts it into the INCLUDE line
  // of each document.
  std::string locRoot;
  // Found inside locGameData and passed to Init for each input, so locGameData stays loaded for
  // the whole run; nothing here releases it.
  const Zek* locUpkeepLevels = nullptr;
  Zek* locGameData = nullptr;

  // True only if the file was opened, took all aSize bytes and closed without error. A relative
  // path is taken from the working folder, which is locRoot once the chdir in LLVMFuzzerInitialize
  // is done.
  bool locWriteFile(const std::string& aPath, const void* someBytes, size_t aSize)
  {
    // Mode "wb" cuts an existing file to nothing first, so a short input written over a long one
    // leaves no tail of the earlier input. It also keeps line ends as they are given.
    FILE* locOut = fopen(aPath.c_str(), "wb");
    if (!locOut)
      return false;
    // An empty file is written with no call: the bytes may then be null.
    const bool locWritten = aSize == 0 || fwrite(someBytes, 1, aSize, locOut) == aSize;
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may reach the disk only then.
    return fclose(locOut) == 0 && locWritten;
  }

  bool locWriteText(const std::string& aPath, const std::string& aText)
  {
    return locWriteFile(aPath, aText.data(), aText.size());
  }

  // Writes aFolder/aName.velm (its types included) and compiles it to
  // aFolder/aName.zek.
  void locMake(const std::string& aFolder, const char* aName, const std::string& aText)
  {
    // Both files get the same stem: "data" and "roles" give data/roles.velm and data/roles.zek.
    // The fixture documents refer to one another by the .zek path.
    const std::string locVelm = aFolder + "/" + aName + ".velm";
    const std::string locZek = aFolder + "/" + aName + ".zek";
    // A new name space for each document: they all include the same type file, so each compile
    // begins without the types and values of the document before.
    VelmNameSpace locNameSpace;
    if (!locWriteText(locVelm, "INCLUDE " + locRoot + "/data/types.velmtype\n" + aText) ||
        !VelmCompiler::Compile(locNameSpace, locVelm.c_str(), nullptr, nullptr) ||
        !VelmToZek::GetInstance().Priv_ConvertVelmToZek(locNameSpace, locZek.c_str()))
    {
      // Any of the three steps leads here, a failed write included. A broken fixture ends the run
      // at once, as no input could be judged without it.
      fprintf(stderr, "sy_mission_fuzz: the fixture document %s does not compile\n", locVelm.c_str());
      abort();
    }
  }

  // A 65 x 65 grey-scale height map (an uncompressed TGA): a slope with a
  // ridge across it, so that the map's derived grids are not flat.
  void locMakeHeightMap(const std::string& aPath)
  {
    // Must stay at 255 or less, because only the low bytes of width and height are set below.
    const int locSize = 65;
    // The 18 bytes are the TGA header, followed by one byte per pixel: 18 + 65 * 65 = 4243 bytes.
    // The zero fill also serves as the header fields not set here, such as no image id, no colour
    // map and the high bytes of width and height.
    std::vector<unsigned char> locBytes(18 + locSize * locSize, 0);
    locBytes[2] = 3; // uncompressed grey-scale
    // Low byte of the width; the low byte of the height is two bytes further on.
    locBytes[12] = (unsigned char)locSize;
    locBytes[14] = (unsigned char)locSize;
    // Bits per pixel, which must agree with the single byte written for each pixel.
    locBytes[16] = 8;
    // Heights run from 40 to 104 along x, and from 100 to 164 on the ridge row, so nothing wraps
    // in a byte. For x = 10 and z = 32 the byte at 18 + 2080 + 10 = 2108 becomes 40 + 10 + 60 =
    // 110.
    for (int z = 0; z < locSize; ++z)
      for (int x = 0; x < locSize; ++x)
        locBytes[18 + z * locSize + x] = (unsigned char)(40 + x + (z == 32 ? 60 : 0));
    if (!locWriteFile(aPath, locBytes.data(), locBytes.size()))
      abort();
  }

  // The folder passed in must be "data" below the working folder, since the gamedata text names
  // its companions by fixed paths such as data/teams.zek. Renaming a document here means changing
  // its path there as well.
  void locMakeGameData(const std::string& d)
  {
    locMake(d, "spawners", "Empty SpawnerDefinitions\n{\n}\n");
    // The two teams are complementary: one has a name and no icon, the other an icon and no name,
    // so each optional text occurs both set and left at its default.
    locMake(d, "teams", "TeamList myTeams\n{\n\tTeam us\n\t{\n\t\tmyTeamName \"United\"\n\t}\n\tTeam ussr\n\t{\n"
                        "\t\tmyIconPrefab red.tga\n\t}\n}\n");
    // The seed missions choose their game mode by this name, "Domination".
    locMake(d, "gamemodes", "NamedList GameModes\n{\n\tEmpty Domination\n\t{\n\t\tmyUnused 3\n\t}\n}\n");
    locMake(d, "scriptevents", "Empty myGlobalScriptEvents\n{\n}\n");
    locMake(d, "unitfeedback", "Empty GenericUnitFeedback\n{\n}\n");
    locMake(d, "feedback", "Empty FeedbackData\n{\n\tmyUnused 7\n}\n");
    // Six levels with limits 100 to 600 and reload multipliers 0.9 down to 0.4; level 2 gets 300
    // and 0.7. The digit after "0." is 9 - i, so more than ten levels would write a minus sign
    // into the number.
    std::string locExperience;
    for (int i = 0; i < 6; ++i)
      locExperience += "\t\tExperienceLevel level" + std::to_string(i) + "\n\t\t{\n\t\t\tmyExperienceLimit " +
                       std::to_string(100 * (i + 1)) + "\n\t\t\tmyReloadTimeMultiplier 0." + std::to_string(9 - i) +
                       "\n\t\t}\n";
    // The instance name ZavData is part of the path by which LLVMFuzzerInitialize looks up
    // myUpkeepLevels. The "low" level leaves myAPFactor at its class default of 1, while "high"
    // sets 0.5.
    locMake(d, "gamedata",
            "GameData ZavData\n{\n\tmyPlayState\n\t{\n\t\tmyPlayer\n\t\t{\n\t\t\tmyGeneralFeedbackFile data/feedback.zek\n"
            "\t\t}\n\t\tmySpawnerConfigFile data/spawners.zek\n\t\tmyTeamConfigFile data/teams.zek\n"
            "\t\tmyGameModeFile data/gamemodes.zek\n\t\tmyGlobalScriptEventsFile data/scriptevents.zek\n"
            "\t\tmyGenericUnitFeedbackFile data/unitfeedback.zek\n\t}\n\tmyPlayerRolesDefinitionFile data/roles.zek\n"
            "\tmyRoleSelectWaitTime 12.5\n\tmyFPMSupportRechargeModifier 0.75\n\tGLOBAL_ExperienceLevelMultipliers\n\t{\n" +
              locExperience +
              "\t}\n\tmyUpkeepLevels\n\t{\n\t\tUpkeep low\n\t\t{\n\t\t\tmyMaintenance 100\n\t\t}\n\t\tUpkeep high\n\t\t{\n"
              "\t\t\tmyMaintenance 200\n\t\t\tmyAPFactor 0.5\n\t\t}\n\t}\n\tmyZoneInfo\n\t{\n"
              "\t\tmyFortificatingBaseScoreValue 40\n\t}\n}\n");

    // The RoleList opened at the end of this text stays open while the loop adds roles; the text
    // after the loop closes it.
    std::string locRoles = "AIRoleDescriptionList AIRoleDescriptions\n{\n\tAIRoleDescription first\n\t{\n"
                           "\t\tmyUISelectionName \"Cautious\"\n\t}\n}\nRoleList Roles\n{\n";
    // Entry name, role and AI role type. A null type leaves the myAIRoleType line out, so "sp" is
    // a role without one. Two types are used twice: AIROLE_SUPPORT by support and fpm,
    // AIROLE_INFANTRY by infantry and fifth.
    const char* const locRoleList[][3] = {
      {"armor", "ARMOR_ROLE", "AIROLE_ARMOR"},       {"sp", "SINGLEPLAYER_ROLE", nullptr},
      {"infantry", "INFANTRY_ROLE", "AIROLE_INFANTRY"}, {"support", "SUPPORT_ROLE", "AIROLE_SUPPORT"},
      {"fpm", "FPM_ROLE", "AIROLE_SUPPORT"},         {"air", "AIR_ROLE", "AIROLE_AIR"},
      {"fifth", "FIFTH_ROLE", "AIROLE_INFANTRY"}};
    for (const auto& locRole : locRoleList)
    {
      locRoles += std::string("\tRole ") + locRole[0] + "\n\t{\n\t\tmyRole " + locRole[1] + "\n\t\tmyUIName \"" +
                  locRole[0] + "\"\n";
      if (locRole[2])
        locRoles += std::string("\t\tmyAIRoleType ") + locRole[2] + "\n";
      // One role alone gets a name list for a team; the others keep an empty myAIRoleDefinitions.
      if (strcmp(locRole[0], "armor") == 0)
        locRoles += "\t\tmyAIRoleDefinitions\n\t\t{\n\t\t\tAIRoleDefinition ussr\n\t\t\t{\n\t\t\t\tmyTeam USSR\n"
                    "\t\t\t\tmyList\n\t\t\t\t{\n\t\t\t\t\tTEXT a Ivan\n\t\t\t\t}\n\t\t\t}\n\t\t}\n";
      locRoles += "\t}\n";
    }
    // myZ is not given and stays at its default, so the colour is 255, 128, 0.
    locRoles += "}\nRebateList RebateColors\n{\n\tRebateColor orange\n\t{\n\t\tmyColor\n\t\t{\n\t\t\tmyX 255\n"
                "\t\t\tmyY 128\n\t\t}\n\t\tmyRoleName \"Orange\"\n\t}\n}\n";
    locMake(d, "roles", locRoles);
  }

  // The documents the mission names, and two mission documents: the seeds
  // of the corpus ("testmap.zek" and "testmap_camera.zek").
  void locMakeMapFolder(const std::string& m)
  {
    // The mission text below names this file as maps/testmap/HeightMap.tga, so the folder passed
    // in has to be locMap.
    locMakeHeightMap(m + "/HeightMap.tga");
    // Named as the AI config of player p1 below. INFANTRY_ROLE is one of the roles that
    // locMakeGameData defines.
    locMake(m, "ai", "AITrees myTrees\n{\n\tmyTree\n\t{\n\t\tmyChilds\n\t\t{\n\t\t\tUNITS\n\t\t\t{\n"
                     "\t\t\t\tmyManagedAgentType INFANTRY_ROLE\n\t\t\t}\n\t\t}\n\t}\n}\n");
    locMake(m, "musicevents", "Empty myMusicEventList\n{\n}\n");
    // Type goes by i % 3 and team by i % 2, so six players give each pairing of type and team
    // once: p1 is AI in TEAM_2, p4 is AI in TEAM_1. Only p1 names a config file, which leaves p4
    // as an AI player without one.
    std::string locPlayers;
    for (int i = 0; i < 6; ++i)
      locPlayers += "\t\t\tPlayer p" + std::to_string(i) + "\n\t\t\t{\n\t\t\t\tmyType " +
                    (i % 3 == 0 ? "HUMAN" : (i % 3 == 1 ? "AI" : "SCRIPT")) + "\n\t\t\t\tmyTeam " +
                    (i % 2 == 0 ? "TEAM_1" : "TEAM_2") + "\n" +
                    (i == 1 ? "\t\t\t\tmyAIConfigFile maps/testmap/ai.zek\n" : "") + "\t\t\t}\n";
    // Type "bridge" has its entry in the proptypes document below, and locQuery looks the instance
    // up by the name bridge1. The x of the direction is left at 0, so it points along z.
    const std::string locProp = "\t\tPlaced bridge1\n\t\t{\n\t\t\tmyType bridge\n\t\t\tmyPosition\n\t\t\t{\n"
                                "\t\t\t\tmyX 60\n\t\t\t\tmyY 50\n\t\t\t\tmyZ 80\n\t\t\t}\n\t\t\tmyDirection\n\t\t\t{\n"
                                "\t\t\t\tz 1\n\t\t\t}\n\t\t}\n";
    locMake(m, "singleplayer",
            "SinglePlayerData mySinglePlayerData\n{\n\tmySinglePlayerMissionStats\n\t{\n\t\tmyPlayers\n\t\t{\n" +
              locPlayers +
              "\t\t}\n\t\tmyDisallowedUnits\n\t\t{\n\t\t\tTEXT a TANK_X\n\t\t}\n"
              "\t\tmySinglePlayerMusicEvents maps/testmap/musicevents.zek\n\t}\n\tmySinglePlayerInstanceData\n\t{\n"
              "\t\tmyPropInstances\n\t\t{\n" +
              locProp + "\t\t}\n\t}\n}\n");
    // This prop has no myDirection, so its direction is the default 0, 0, unlike that of bridge1.
    locMake(m, "cinematics",
            "CinematicsData myCinematicsData\n{\n\tmyCinematicsInstanceData\n\t{\n\t\tmyPropInstances\n\t\t{\n"
            "\t\t\tPlaced wreck1\n\t\t\t{\n\t\t\t\tmyType building\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX 100\n"
            "\t\t\t\t\tmyZ 100\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n");
    locMake(m, "proptypes", "PropTypeList myPropTypes\n{\n\tPropType bridge\n\t{\n\t\tmyVisualModel bridge.krb\n\t}\n"
                            "\tPropType building\n\t{\n\t\tmySlotFile slots.txt\n\t}\n}\n");

    // Team 1 gets four zones and team 2 gets two, so the teams differ in count as well as in
    // place. A zone lies at x = 40 * t + i and z = 50 + 7 * i: zone 1 of team 2 is at 81, 57. All
    // six lie inside the playfield set below.
    std::string locDropZones;
    for (int t = 1; t <= 2; ++t)
    {
      locDropZones += "\t\t\tteam" + std::to_string(t) + "StartingDropZones\n\t\t\t{\n";
      for (int i = 0; i < (t == 1 ? 4 : 2); ++i)
        locDropZones += "\t\t\t\tDropZone z" + std::to_string(i) + "\n\t\t\t\t{\n\t\t\t\t\tmyPosition\n\t\t\t\t\t{\n"
                        "\t\t\t\t\t\tmyX " + std::to_string(40 * t + i) + "\n\t\t\t\t\t\tmyZ " +
                        std::to_string(50 + 7 * i) + "\n\t\t\t\t\t}\n\t\t\t\t}\n";
      locDropZones += "\t\t\t}\n";
    }
    // The members alone, without the enclosing ZavedMap braces, so that both seed documents can
    // share them and the second can add its own. myAllowedTeam2 is not set and keeps the class
    // default NATO.
    const std::string locMission =
      "\tmyHeightMapFile maps/testmap/HeightMap.tga\n\tmySinglePlayerDataFile maps/testmap/singleplayer.zek\n"
      "\tmyCinematicsDataFile maps/testmap/cinematics.zek\n\tmyPropTypeDatabase maps/testmap/proptypes.zek\n"
      "\tmyPlayfieldMinCoord\n\t{\n\t\tx 30\n\t\tz 30\n\t}\n\tmyPlayfieldMaxCoord\n\t{\n\t\tx 150\n\t\tz 160\n\t}\n"
      "\tmyEnvironment\n\t{\n\t\tmyWaterLevel 12.5\n\t\tmyDirectionalLight\n\t\t{\n\t\t\tmyDirection 90\n"
      "\t\t\tmyElevation 30\n\t\t\tmyColor\n\t\t\t{\n\t\t\t\tmyR 255\n\t\t\t\tmyG 128\n\t\t\t}\n\t\t}\n\t}\n"
      "\tmyMissionStats\n\t{\n\t\tmyNumberOfBalanceTicksPerTeam 6\n\t\tmyInitialAp 1800\n\t\tmyMaxAp 2500\n"
      "\t\tmyInitialTickets 400\n\t\tmyAPRegrowthRate 3.7\n\t\tmyAllowedTeam1 USSR\n\t\tmyTeam1DeploymentDirection West\n"
      "\t\tmyName \"Test Mission\"\n\t\tmyGameMode Domination\n\t\tmyStartingDropZonesPerTeam\n\t\t{\n" +
      locDropZones + "\t\t}\n\t}\n";
    locMake(m, "testmap", "ZavedMap myZavedMap\n{\n" + locMission + "}\n");
    // The second: a camera playfield, an area, the invisible height map named
    // and a tug-of-war line.
    locMake(m, "testmap_camera",
            "ZavedMap myZavedMap\n{\n" + locMission +
              "\tmyInvisibleHeightmapFile maps/testmap/HeightMap.tga\n\tmyToWLineAngleRad 0.5\n"
              "\tmyCameraPlayfieldMinCoord\n\t{\n\t\tx 10\n\t\tz 20\n\t}\n\tmyCameraPlayfieldMaxCoord\n\t{\n\t\tx 170\n"
              "\t\tz 180\n\t}\n\tmyInstanceData\n\t{\n\t\tmyAreaInstances\n\t\t{\n\t\t\tPlaced zone1\n\t\t\t{\n"
              "\t\t\t\tmyType TYPE_AREA\n\t\t\t}\n\t\t}\n\t}\n}\n");
  }

  // Puts aFolder before a relative path: "corpus" with "/work" gives "/work/corpus". An absolute
  // path is returned as it is, and so is an empty one, which would otherwise turn into the folder
  // itself. A slash at the end is kept, which matters for a prefix such as "out/".
  std::string locAbsolute(const std::string& aPath, const std::string& aFolder)
  {
    return aPath.empty() || aPath[0] == '/' ? aPath : aFolder + "/" + aPath;
  }

  // Makes the corpus folders and files of the command line, and the paths
  // of the options that name files, absolute before the folder changes; a
  // run without an artifact prefix keeps writing its findings where it began.
  void locResolvePaths(int* anArgCount, char*** someArgs)
  {
    // Has to be read before the chdir in LLVMFuzzerInitialize, since it stands for the folder the
    // user's relative paths were meant for.
    char locCwd[4096];
    if (!getcwd(locCwd, sizeof(locCwd)))
      abort();
    // Static because the caller goes on using the argument array after this function returns:
    // *someArgs points into ourPointers, whose entries point into the strings of ourArgs.
    static std::vector<std::string> ourArgs;
    static std::vector<char*> ourPointers;
    // Each entry ends in "=", so what follows the matched text is exactly the path. An option that
    // names a file but is not listed here would be resolved against the fixture folder after the
    // chdir.
    const char* const locPathOptions[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir=",
                                          "-merge_control_file="};
    bool locHasPrefix = false;
    for (int i = 0; i < *anArgCount; ++i)
    {
      std::string locArg = (*someArgs)[i];
      // Argument 0 is the program name and stays as it is. Any other argument without a leading
      // dash is taken as a corpus folder or file.
      if (i > 0 && !locArg.empty() && locArg[0] != '-')
        locArg = locAbsolute(locArg, locCwd);
      for (const char* locOption : locPathOptions)
      {
        const size_t locLength = strlen(locOption);
        // compare clamps the length to the argument, so one shorter than the option simply does
        // not match.
        if (locArg.compare(0, locLength, locOption) == 0)
        {
          // With "/work" as the start folder, "-dict=a.dict" becomes "-dict=/work/a.dict". The
          // option name is kept, so no later entry of the list can match the changed argument.
          locArg = locOption + locAbsolute(locArg.substr(locLength), locCwd);
          locHasPrefix = locHasPrefix || strcmp(locOption, "-artifact_prefix=") == 0;
        }
      }
      ourArgs.push_back(locArg);
    }
    // libFuzzer puts the prefix directly before the file name, so the slash at the end is needed
    // to make it a folder.
    if (!locHasPrefix)
      ourArgs.push_back(std::string("-artifact_prefix=") + locCwd + "/");
    // A loop of its own, after the last push_back: a growing vector moves its strings, and
    // pointers taken earlier would then dangle.
    for (std::string& locArg : ourArgs)
      ourPointers.push_back(&locArg[0]);
    // The null entry ends the array as is usual for argv; the count is taken from ourArgs and so
    // leaves it out.
    ourPointers.push_back(nullptr);
    *anArgCount = (int)ourArgs.size();
    *someArgs = ourPointers.data();
  }

  // Reads what a loaded mission offers, as the game does while it sets up.
  void locQuery(SYCO_MissionInfo& aMission)
  {
    // Results are dropped on purpose: a mutated document may hold any values, so there is nothing
    // to compare them with. What is tested is that the calls run without a crash or a failed
    // assert.
    aMission.GetMissionName();
    aMission.GetGameModeSinglePlayer();
    aMission.GetWaterLevel();
    // For the seeds' playfield, x 30 to 150 and z 30 to 160, the first point lies inside and the
    // second far outside.
    aMission.IsInsidePlayfield(KC_Vector3f(60.0f, 0.0f, 80.0f));
    aMission.IsNearPlayfield(KC_Vector3f(-100.0f, 0.0f, 400.0f));
    // Against the fixture's levels at 100 and 200, these are a count below the first, one between
    // the two and one far above the last.
    for (unsigned locUnits : {0u, 150u, 1000000u})
    {
      aMission.GetUpkeepLevel(locUnits);
      aMission.GetUpkeepAPFactor(locUnits);
    }
    // The bound is inclusive on purpose: the last pass asks for an index equal to the count, one
    // past the last level, so both getters are also called out of range.
    for (int i = 0; i <= aMission.GetNumExperienceLevels(); ++i)
    {
      aMission.GetReloadTimeMultiplier(i);
      aMission.GetMaxSpeedMultiplier(i);
    }
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < aMission.GetNumStartingPositions(t); ++i)
        aMission.GetStartingPosition(t, i);
    // The loop covers teams 0 and 1; this asks for a team beyond them.
    aMission.GetStartingPosition(2, 0);
    // Comes after the reads above, so that these see the starting positions as Init left them.
    aMission.ReloadStartingPositionsSwapped();
    // bridge1 comes from the fixed single-player document, whereas zone1 stands in the mission
    // document itself and only in the testmap_camera seed, so the second search may well find
    // nothing.
    aMission.FindInstance("bridge1", SYCO_MissionInfo::INSTANCE_ANY);
    aMission.FindInstance("zone1", SYCO_MissionInfo::INSTANCE_AREA);
    aMission.GetPropType("bridge");
    aMission.GetPropType("building");
    aMission.GetMusicEventList();
    aMission.GetEnvironment();
    aMission.GetHeightMapFile();
  }
}

// Error reports of damaged documents are expected by the thousand: they are
// silenced. The game-data folder is a folder of our own, and the working
// folder while the inputs run, as the game's root is for the game.
extern "C" int LLVMFuzzerInitialize(int* anArgCount, char*** someArgs)
{
  // Must precede the chdir below, as it resolves paths against the folder the run was started in.
  if (anArgCount && someArgs && *someArgs)
    locResolvePaths(anArgCount, someArgs);
  KC_CommandLine::Create("-shhh");
  zavfuzz::AbortOnAssert();
  KC_ImageFactory::Create();
  // An unset TMPDIR and an empty one are treated alike, and /tmp is used.
  const char* locTemp = getenv("TMPDIR");
  // The process id gives parallel fuzzing processes separate folders; otherwise they would
  // overwrite each other's fuzz.zek between writing and loading it.
  locRoot = std::string(locTemp && *locTemp ? locTemp : "/tmp") + "/sy_mission_fuzz_" + std::to_string(getpid());
  // The quotes keep a temporary folder with spaces in its name as one argument; -p also makes the
  // parent folders, locRoot and maps.
  const std::string locCommand = "mkdir -p '" + locRoot + "/data' '" + locRoot + "/" + locMap + "'";
  // From here on the relative paths, such as "data/..." and locMap, lie below locRoot, both in
  // this code and in the documents.
  if (system(locCommand.c_str()) != 0 || chdir(locRoot.c_str()) != 0)
    abort();
  // Needed before the first locMake, because each document includes this file.
  if (!locWriteText("data/types.velmtype", locTypes))
    abort();
  locMakeGameData("data");
  locMakeMapFolder(locMap);
  // The rank balance is read from the working folder.
  if (!locWriteText("zav_rank_balance.ini", "[MinimumPenaltyPercent]\r\n0\r\n[MaximumPenaltyPercent]\r\n1.0\r\n"
                                            "[PenaltyStep]\r\n100\r\n[Rank0]\r\n0\r\n[Rank1]\r\n1.5\r\n"))
    abort();
  // A document with localised texts reads them from the ".loc" file beside
  // it (its own reader has a target of its own): the inputs share the seeds'.
  if (system("cp maps/testmap/testmap.loc maps/testmap/fuzz.loc") != 0)
    abort();
  // Loaded only after locMakeGameData has compiled it. If it fails, locUpkeepLevels stays null and
  // the check below ends the run.
  locGameData = Zek::Create("data/gamedata.zek", false);
  locUpkeepLevels = locGameData ? locGameData->GetMember("ZavData.myUpkeepLevels") : nullptr;
  if (!locUpkeepLevels || !SYCO_Directory::Create("data/gamedata.zek") || !ZAVO_RoleManager::Create())
  {
    fprintf(stderr, "sy_mission_fuzz: the fixture game data does not load\n");
    abort();
  }
  return 0;
}

// An empty input is valid too: it becomes an empty document that Init has to deal with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
  // The stem "fuzz" must match the copied fuzz.loc, which is looked for beside the document.
  const std::string locPath = std::string(locMap) + "/fuzz.zek";
  if (!locWriteFile(locPath, aData, aSize))
    abort();
  // Declared before the mission, which holds on to no later object: locals are destroyed in
  // reverse order, so the stats passed by address outlive the mission.
  SYCO_MissionStats locStats;
  SYCO_MissionInfo locMission(&locStats);
  const bool locLoaded = locMission.Init(locPath.c_str(), nullptr, locUpkeepLevels, true);
  zavfuzz::Count("mission document", locLoaded);
  if (!locLoaded)
    return 0;
  // Runs before the map is made, so SYCO_Map::Create receives a mission on which
  // ReloadStartingPositionsSwapped has already been called.
  locQuery(locMission);
  SYCO_Map* locGameMap = SYCO_Map::Create(locMission);
  zavfuzz::Count("map of the mission", locGameMap != nullptr);
  // Released before locMission goes out of scope and before the next input creates a map, so that
  // no map is carried from one input to another.
  if (locGameMap)
    SYCO_Map::Release();
  return 0;
}
