// The server script module "zavg" on the server harness: its table and
// texts, the lookups of unit and player ids, the unit functions' edge
// cases and refusals, and a seeded run of every function with arguments
// of every kind.
#include <Python.h>

#include "sy_aiplayer.h"
#include "sy_cai_recordinggame.h"
#include "sy_cai_recordingai.h"
#include "sy_cai_unitfixture.h"
#include "syco_testsupport.h"
#include "zar_aiserver.h"
#include "zar_matchscript.h"
#include "zar_player.h"
#include "zar_spawner.h"
#include "zar_serverharness.h"
#include "zavg_pythonc.h"
#include "zavg_root.h"
#include "kc_stringutils.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"
#include "syco_missionfixture.h"
#include "syco_missioninfo.h"
#include "zar_matchfixtures.h"
#include "zavg_gamemode.h"
#include "syco_missionstats.h"
#include "kc_image.h"
#include "zavg_building.h"
#include "zavg_agentcontainer.h"
#include "zavg_destroyable.h"
#include "zavo_deploymentzone.h"
#include "zavo_deploymentzonemanager.h"
#include "zek.h"
#include "pythongenerator.h"
#include "serverscripts.h"
#include "zav_testutil.h"
#include "syco_map.h"
#include "syco_unittype.h"
#include "syco_campaignmissions.h"
#include "syco_campaignset.h"
#include "zavo_statsmanager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
  // The module's table in its order, with each function's text.
  // The argument format of each ("" reads no arguments, "-" takes none).
  struct TableRow
  {
    // Also the key of the fuzzer's FORMATS table and the name looked up as "zavg.<name>".
    const char* myName;
    // Written in the letters of Python's argument parser: i an integer, f a float, s a text, O an
    // object, O& an object put through a converter, and | before what may be left out. The fuzzer
    // builds fitting arguments from it.
    const char* myFormat;
    // Compared word for word with the function's __doc__, so the spelling here has to be the
    // module's own.
    const char* myDoc;
  };
  // Row i is compared with the module's function i, so rows must not be sorted or moved.
  // "GetGameObjectData" stands twice, at 6 and 93, which makes 164 rows but 163 names.
  const TableRow locTable[] = {
    {"SendChat", "is|i",
     "Sends a chat message"},
    {"DebugMessage", "s",
     "Prints a debug message"},
    {"SetWeather", "s",
     "Sets new weather"},
    {"MissionFailed", "",
     "Returns team of player"},
    {"MissionCompleted", "i",
     "Returns team of player"},
    {"GetGameData", "O",
     "Fetches game data"},
    {"GetGameObjectData", "O|i",
     "Fetches prop data, static data can be excluded"},
    {"SetSlowMo", "f",
     "Sets time scale"},
    {"SetApRegrowthRate", "i",
     "Sets the rate of acquisition points regrowth"},
    {"SetStartingAP", "ii",
     "Sets initial acquisition point amount"},
    {"SetMaxAP", "ii",
     "Sets acquisition point roof"},
    {"SetUnitScoreToTAMultiplier", "f",
     "Sets unit score to TA multiplier"},
    {"SetDomTotalDominationFactor", "i",
     "Sets total domination factor for domination game mode"},
    {"GetPlayerTeam", "i",
     "Returns team of player"},
    {"IsSinglePlayer", "",
     "Returns 1 of the game is a singleplayer game. 0 otherwise"},
    {"GetInstanceData", "O",
     "Fetches instance data"},
    {"GetInstance", "s",
     "Retrieves an zek handle to the instances data"},
    {"GetDifficultyLevel", "",
     "Returns difficulty level as a integer"},
    {"IsLoadedGame", "-",
     "Returns True if the game is a loaded game."},
    {"GetMaxNumPlayers", "-",
     "Returns max number of players in a multiplayer game."},
    {"GetUnitsInAreaXZ", "O&f",
     "Retrieves a list of unit IDs"},
    {"ThrowEvent", "s",
     "Throws an Event"},
    {"ThrowEventToPlayer", "is",
     "Throws an Event to a specific player"},
    {"GetVisibleEnemyUnits", "i",
     "Returns all enemy units visible to given team"},
    {"GetVisibleEnemyUnitsInArea", "iO&f",
     "Returns all visible enemy units in a designated area"},
    {"CreateUnit", "iO&fii|ii",
     "Creates a unit"},
    {"CreateUnitsWithSpawner", "OO&iii|i",
     "Creates a unit with spawn animation"},
    {"MoveUnit", "iO&ff|i",
     "Moves a unit"},
    {"MoveUnits", "OO&O&|i|f",
     "Moves a group of units"},
    {"UnitEnterContainer", "ii|i",
     "Gives a unit order to enter a another unit"},
    {"UnitUnloadContainer", "i",
     "Gives a container unit order to unload it's residents"},
    {"UnitEnterBuilding", "is|i",
     "Gives a unit order to enter a building"},
    {"UnitEnter", "iO|i",
     "Gives a unit order to enter a container. Either a unit or a building"},
    {"TeleportPlayerUnit", "iO&",
     "Teleports a unit owned by a player to a destination"},
    {"Attack", "OO",
     "Generic attackorder"},
    {"UnitAttackUnit", "ii",
     "Gives a unit order to attack another unit"},
    {"UnitAttackPosition", "iO&",
     "Gives a unit order to attack a position"},
    {"UnitStop", "i",
     "Gives a unit order to stop whatever it's doing"},
    {"UnitRepair", "ii",
     "Gives a unit order to repair another unit"},
    {"SetUnitPrisonerFlag", "ii",
     "Sets unit prisoner flag"},
    {"RemoveUnit", "ii",
     "Removes a unit owned by the script player"},
    {"RemovePlayerUnit", "ii",
     "Removes a unit owned by a player"},
    {"GetUnitData", "O|i",
     "Refreshes the given unit's data"},
    {"GetUnitMember", "is",
     "Retrieves data from a unit"},
    {"SetUnitData", "isO",
     "Updates given unit data"},
    {"SetPlayerUnitHealth", "ii",
     "Sets the health on a player owned unit"},
    {"SetPlayerUnitInvulnerable", "ii",
     "Sets invulnerable mode on a player unit"},
    {"ChangeUnitsOwner", "ii",
     "Change the owner for units"},
    {"GetNextFreeSquadId", "",
     "Retrieves the next free SquadId"},
    {"GetAndIncNextFreeSquadId", "",
     "Retrieves the next free SquadId and increases the internal squad id value with 1"},
    {"GetSquadSize", "i",
     "Retrieves the size of a given squad"},
    {"GetContainerId", "i",
     "Returns the id for this units container or -1 if not in a container"},
    {"MoveUnitsCover", "OO&|f",
     "Moves a group of units (infantry) and uses the cover system"},
    {"DisableAllUnits", "i",
     "Disable/enable all units, effects, clouds etc (for ingame cinematics)"},
    {"GetExperienceLevel", "i",
     "Gets experience level for a unit"},
    {"GetExperiencePoints", "i",
     "Gets experience points for a unit"},
    {"SetExperienceLevel", "ii",
     "Sets experience level for a unit owned by the script player"},
    {"SetPlayerExperienceLevel", "ii",
     "Sets experience level for a unit owned by a player"},
    {"SetUnitCostForSPRole", "si|s",
     "Sets cost for single player role for specific unit type. Negative: make non-buyable, positive: make buyable (independently of blacklist)"},
    {"SetUnitCostForFPMRole", "si|s",
     "Sets cost for FPM role for specific unit type. Negative: make non-buyable, positive: make buyable (independently of blacklist)"},
    {"SetUnitNumLimitedPurchasable", "si",
     "Sets number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"AddUnitNumLimitedPurchasable", "si",
     "Adds to number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"GetUnitNumLimitedPurchasable", "s",
     "Gets number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"SetUnitApOwner", "ii",
     "Sets which player should own the acquisition points for a unit"},
    {"SetUnitCreditValue", "ii",
     "Sets the value the player will be reimbursed if the unit is destroyed"},
    {"TrackUnit", "i|i",
     "Marks a unit for tracking"},
    {"UnTrackUnit", "i|i",
     "Cancels tracking of a unit"},
    {"GetKillerUnit", "i",
     "Gets the killer unit for a unit."},
    {"GetKillerHitDirection", "i",
     "Gets the killing hit direction for a unit."},
    {"GetKillerPlayer", "i",
     "Gets the player which killed a unit."},
    {"GetMetaType", "i",
     "Gets the metatype of a unit."},
    {"IsContainable", "i",
     "Gets the containable flag (if unit can be contained)."},
    {"GetContainableType", "i",
     "Gets the container types this unit can be contained in."},
    {"GetCPC_ContainableType", "i",
     "Gets the cpc container types this unit can be contained in."},
    {"GetImmovable", "i",
     "Gets the immovable flag."},
    {"SetCommandPointActive", "si",
     "Activate or Deactivate Command Point by name"},
    {"GetCommandPointOwner", "s",
     "Returns the current team owner of the command point"},
    {"SetCommandPointOwner", "si",
     "Sets the current team owner of the command point."},
    {"CreateCommandPointEx", "sii",
     "Creates a command point"},
    {"CreatePerimeterPointEx", "ss",
     "Creates a perimeter point"},
    {"CreateFortificationPointEx", "sss",
     "Creates a defensive fortification point"},
    {"FreezeFortifications", "si",
     "Freeze or unfreeze the creation of new fortifications on a given perimeter point"},
    {"SetFortificationLevel", "sii",
     "Creates defensive fortification points up to specified level"},
    {"RemoveFortification", "sii",
     "Removes a defensive fortification point"},
    {"CheckFortificationLevel", "sii",
     "Check if a fortification point is fortified on given level and team"},
    {"SetCamera", "iO&O&",
     "Set camera for a player"},
    {"GetCameraPosition", "i",
     "Gets the current position of a player camera"},
    {"GetCameraRotation", "i",
     "Gets the current rotation of a player camera"},
    {"GetCameraLookAt", "i",
     "Gets the current look at vector of a player camera"},
    {"GetCameraHeightToGround", "i",
     "Gets the current distance to ground of a player camera"},
    {"SetCameraNew", "iOO",
     "Sets the given players camera position and orientation."},
    {"GetCameraNew", "i",
     "Gets the given players camera position and orientation."},
    {"GetBuildingData", "O|i",
     "Fetches building data, static data can be excluded"},
    {"GetGameObjectData", "O|i",
     "Fetches prop data, static data can be excluded"},
    {"SetBuildingData", "ssO",
     "Updates given buildings stats"},
    {"DamageBuilding", "si",
     "Damages given building"},
    {"DamageBuildingEx", "ii",
     "Damages given building (int as name)"},
    {"DamageGameObject", "si",
     "Damages given prop"},
    {"MakeDestructibleObjectInvurnable", "si",
     "Makes a destructible object invurnable"},
    {"SetWidgetStatus", "isi",
     "Sets the drawstate of a GUI widget"},
    {"FlashWidget", "isf",
     "Flashes a GUI widget"},
    {"ClientPythonCommand", "isO",
     "Runs a python command on the given client"},
    {"ShowMessageBox", "OsiiO&i|O",
     "Shows a message box to a specified player"},
    {"HideMessageBox", "i|f",
     "Hides a message box to a specified player"},
    {"PurgeMessageBoxQueue", "O",
     "Purges the given players que of messageboxes"},
    {"GetPlayerData", "O",
     "Fetches player data, static data can be excluded"},
    {"SetPlayerData", "OsO",
     "Updates given players stats"},
    {"EndGame", "|i",
     "Ends the game"},
    {"SetObjective", "isiiiO&ss",
     "Set objective"},
    {"UpdateObjective", "issiiiO&s",
     "Update objective"},
    {"AddSubObjectiveMarker", "isifff",
     "Adds a sub-objective to an existing objective"},
    {"RemoveSubObjectiveMarker", "isii",
     "Removes a sub-objectiv from an existing objective"},
    {"CreateGenericModel", "isO&f|O&ss",
     "Creates a generic model"},
    {"DeleteGenericModel", "ii",
     "Deletes a generic model from id."},
    {"CameraSplineFromFile", "issffO&O&",
     "Move camera along a spline"},
    {"ShowTimer", "isf|i",
     "Show timer for a player"},
    {"SetKRBState", "ss",
     "Set State on KRB"},
    {"SetGameModePauseState", "i",
     "Set state on game mode. Disabling the game mode pauses the counter, disables the reinforcement and support menus, command points and domination bar. Can be used for entering scripted sessions on skirmish levels"},
    {"SetCoreSystemState", "OO",
     "Set status on core systems"},
    {"ShowMinimapIcon", "sO&fffff",
     "Show icon on the minimap"},
    {"FadeIn", "f",
     "Fade in when game started"},
    {"EnableDropzone", "i",
     "Enable dropzone in singleplayer"},
    {"SetDropzone", "O&",
     "Set dropzone in singleplayer"},
    {"GetDropzone", "|i",
     "Get dropzone in singleplayer"},
    {"AddScriptEvent", "iO",
     "Add new scripted event to a client's visible queue"},
    {"AddScriptEventAll", "O",
     "Add new scripted event to all clients' visible queues"},
    {"CancelAllSpawners", "",
     "Cancels all pending dropships"},
    {"AddLOSCircle", "O&f",
     "Adds a circular los area"},
    {"AddLOSRectangle", "O&O&f",
     "Adds a rectangular los area"},
    {"RemoveLOSArea", "i",
     "Removes a los area"},
    {"PlayerStopUnit", "i",
     "Stops a player unit."},
    {"ShowAllDropships", "i",
     "Shows all dropships."},
    {"EnableAI", "ii",
     "Enable or Disable an AI player"},
    {"IsAIEnabled", "i",
     "Checks if the AI is enabled or not"},
    {"RemoveAIZone", "ii",
     "Removes a zone from an AI player"},
    {"HideAIZone", "iii",
     "Hides a zone (Command Point) from an AI player"},
    {"HoldAIZone", "iOfOi",
     "Give an AI a command to hold the specified area"},
    {"HoldAIZoneLine", "iOfO|iiii",
     "Give an AI a command to hold the specified lines"},
    {"HoldAICommandPointArea", "iO&i",
     "Give an AI a command to hold the specified command point"},
    {"EnableAIBuy", "ii",
     "Toggle if the AI should buy units or not"},
    {"EnableAITAUse", "ii",
     "Toggle if the AI should use TA or not"},
    {"DropTAUsingMeAsHost", "iiO&O&",
     "Drop TA with this AI as host"},
    {"EnableAISpecialAbilities", "i|ii",
     "Enables special abilities for AI"},
    {"SetAISpecialAbilityOffensiveFactor", "if",
     "Set the factor that determines how often the AI should use offensive special ability"},
    {"EnableAIInfantryEnterBuildings", "ii",
     "Enables special abilities for AI"},
    {"SetAITAZones", "iO",
     "Specify AI TA zones"},
    {"ScriptDebugOutputAIEnable", "i",
     "Enables the AI debug output"},
    {"ScriptDebugOutputAIDisable", "i",
     "Disables the AI debug output"},
    {"IsScriptDebugOutputAIEnable", "i",
     "Checks if the AI debug output is enabled"},
    {"AddDeploymentZone", "s",
     "Add DeploymentZone image mask to list of available masks"},
    {"RemoveDeploymentZone", "s",
     "Remove DeploymentZone image mask from list of available masks"},
    {"AddDeploymentZoneToTeam", "si",
     "Give an existing DeploymentZone to a team"},
    {"RemoveDeploymentZoneFromTeam", "si",
     "Give an existing DeploymentZone to a team"},
    {"GetDeploymentZoneFileName", "s",
     "Get a filename for deployment zones"},
    {"CloneUnitType", "ss",
     "Clone unit type"},
    {"OverrideHealthForUnitType", "si",
     "Override health on a cloned unit type"},
    {"GetMovieLength", "ss|i",
     "Get the length of a cinematics movie"},
    {"GetNrOfScenesInMovie", "ss",
     "Get the total number of scenes in a movie"},
    {"AddSupportWeapon", "is|i",
     "Add a tactical aid to the TA menu"},
    {"RemoveSupportWeapon", "is",
     "Remove a tactical aid from the TA menu"},
    {"ClearSupportWeapons", "i",
     "Clear all the tactical aids in the TA menu"},
    {"DeploySupportWeapon", "sO&O&i",
     "Deploys a supportweapon"},
    {"GetMapName", "",
     "Get the name of the current map"},
    {"CompleteMedal", "s",
     "Award the player with a medal in the single-player campaign"},
  };

  // The game's script modules the functions take their exceptions and
  // classes from, as small as the functions need them.
  const char* const locUnitModule = R"(
class UnknownUnitException(Exception): pass
class IllegalUnitException(Exception): pass
class UnknownUnitTypeException(Exception): pass
class Unit:
    def __init__(self, id):
        self.__id = id
)";
  // PlayerException and PlayerExcption are two separate classes and both are raised: the first by
  // the message boxes for the script player, the second by FlashWidget and SetPlayerData. Neither
  // name can be dropped.
  const char* const locPlayerModule = R"(
class UnknownPlayerException(Exception): pass
class PlayerException(Exception): pass
class PlayerExcption(Exception): pass
)";
  // Python stores a member "__x" of this class as "_Position__x". The tests read the coordinates
  // by that longer name, and the functions that take a position are given objects of this class.
  const char* const locPositionModule = R"(
class Position:
    def __init__(self, x, y, z):
        self.__x = float(x)
        self.__y = float(y)
        self.__z = float(z)
)";

  // Each test calls Start, then returns if Ready says false, and after that talks to the module
  // through Exec and Eval. Results are compared as text, so a value and an exception go through
  // the same check.
  class ZavgPythonCTest : public ::testing::Test
  {
  protected:
    // Builds a match of 16 players with a script player beside them and writes the script modules
    // to disk. someEvents names the script events whose calls the test wants to read back through
    // Events().
    void Start(const std::vector<std::string>& someEvents, bool aSinglePlayerFlag = false)
    {
      h.reset(new ZAR_ServerHarness(16, aSinglePlayerFlag));
      ASSERT_TRUE(h->IsReady());
      // The script player sits at slot 255, outside the 16 clients, and has a recorder of its own.
      // It shows as 255 among receivers and as the sender of the game's own chat lines.
      myScriptInterface.reset(new ZAR_RecordingPlayer(&h->myMission, 255, &h->myTeams, &h->myLog));
      // The player is handed to the player list on the next line and is not deleted here. The
      // plain pointer is kept so that tests can compare owners with it.
      myScriptPlayer = new ZAR_Player(myScriptInterface.get(), h->myGame.get());
      h->Players().SetScriptPlayer(myScriptPlayer);
      // The module's functions reach the match through this static pointer. Tests that set it to
      // null get "No game loaded" from the functions that ask.
      ZAVG_Root::ourGame = h->myGame.get();
      const std::string locScripts = h->myDir.Path() + "/scripts/";
      mkdir(locScripts.c_str(), 0755);
      std::ofstream(locScripts + "unit.py") << locUnitModule;
      std::ofstream(locScripts + "player.py") << locPlayerModule;
      std::ofstream(locScripts + "position.py") << locPositionModule;
      // The class keeps its name as "_Building__name". Attack and UnitEnter are later given such
      // objects to say which building is meant.
      std::ofstream(locScripts + "building.py") << "class UnknownBuildingException(Exception): pass\n"
                                                   "class Building:\n    def __init__(self, name):\n"
                                                   "        self.__name = name\n";
      // The tests need no class for a prop, just the exception; they hand the module a plain
      // object with the right attribute.
      std::ofstream(locScripts + "destructiblegameobject.py") << "class UnknownGameObjectException(Exception): pass\n";
      std::ofstream(locScripts + "instance.py") << "class UnknownInstanceException(Exception): pass\n";
      // Made last, when the modules already lie in the scripts folder, so that the imports in
      // Ready can find them.
      myScript.reset(new ZAR_MatchScript(h->myDir.Path(), someEvents));
    }
    // False when the test ran in a process of its own (nothing more to do).
    bool Ready()
    {
      // In that case the test's work has already been done elsewhere, so the caller must return at
      // once without a failure.
      if (myScript->RanAlone())
        return false;
      // Checked twice because an ASSERT cannot return a bool from here: the expectation records
      // the failure and the plain test leaves.
      EXPECT_TRUE(myScript->IsReady());
      if (!myScript->IsReady())
        return false;
      // The module has to exist before the import below names it; without this call "import zavg"
      // would find nothing.
      EXPECT_NE(ZAVG_PythonC::Create(), nullptr);
      // These names stay in the main module for the whole test: P makes a position, TANK and CRATE
      // are the Adler-32 sums by which the game knows the two unit types. The fuzzer uses them as
      // well.
      const std::string locImports = Exec("import gc, sys, zlib, zavg, unit, player, position\n"
                                          "P = position.Position\nTANK = zlib.adler32(b'tank')\n"
                                          "CRATE = zlib.adler32(b'crate')\n");
      EXPECT_EQ(locImports, "");
      return locImports.empty();
    }
    void TearDown() override
    {
      // The module goes first, while the interpreter still runs, then the script, and the harness
      // last because the game belongs to it. The static pointer is cleared before that, so it does
      // not outlive the game. This also runs after a test that left at Ready.
      ZAVG_PythonC::Destroy();
      myScript.reset();
      ZAVG_Root::ourGame = nullptr;
      h.reset();
    }

    // Runs statements in the main module; "" or the exception as
    // "Type: message".
    std::string Exec(const std::string& aCode) { return Result(aCode, Py_file_input); }
    // The repr of an expression's value, or the exception as "Type: message".
    std::string Eval(const std::string& anExpression) { return Result(anExpression, Py_eval_input); }

    std::string Result(const std::string& aCode, int aStart)
    {
      // The main module's names serve as globals and locals alike, so what one Exec defines the
      // next Eval can use. Both calls here return borrowed references, and nothing has to be
      // released.
      PyObject* locGlobals = PyModule_GetDict(PyImport_AddModule("__main__"));
      PyObject* locValue = PyRun_String(aCode.c_str(), aStart, locGlobals, locGlobals);
      std::string locText;
      if (!locValue)
      {
        // The fetch takes the pending exception away and hands over three references, released at
        // the end of this branch. Normalizing turns the error into an instance of its class, so
        // that its text is the message.
        PyObject *locType, *locError, *locTrace;
        PyErr_Fetch(&locType, &locError, &locTrace);
        PyErr_NormalizeException(&locType, &locError, &locTrace);
        PyObject* locMessage = locError ? PyObject_Str(locError) : nullptr;
        // The script modules' classes by their module's name.
        PyObject* locModule = locType ? PyObject_GetAttrString(locType, "__module__") : nullptr;
        // The characters belong to locModule, so they are copied into a string before the
        // reference is dropped.
        const std::string locModuleName = locModule && PyUnicode_Check(locModule) ? PyUnicode_AsUTF8(locModule) : "";
        Py_XDECREF(locModule);
        // Asking for the message or the module name can itself raise. Clearing here keeps such an
        // error from leaking into the next call.
        PyErr_Clear();
        // Built-in exceptions stand bare, as in "TypeError: ...", and those of script modules
        // carry the module, as in "unit.UnknownUnitException: ...". Every expected text in this
        // file follows this form.
        locText = (locModuleName.empty() || locModuleName == "builtins" ? "" : locModuleName + ".") +
                  std::string(locType ? ((PyTypeObject*)locType)->tp_name : "?") + ": " +
                  (locMessage ? PyUnicode_AsUTF8(locMessage) : "?");
        Py_XDECREF(locMessage);
        Py_XDECREF(locType);
        Py_XDECREF(locError);
        Py_XDECREF(locTrace);
        return locText;
      }
      // Statements have no value, so the text stays empty and "" means that Exec succeeded.
      if (aStart == Py_eval_input)
      {
        PyObject* locRepr = PyObject_Repr(locValue);
        locText = locRepr ? PyUnicode_AsUTF8(locRepr) : "?";
        Py_XDECREF(locRepr);
      }
      Py_DECREF(locValue);
      return locText;
    }

    // A unit made by the server itself in the owner's slot.
    ZAR_Unit* Make(const char* aType, int anOwnerSlot, float anX, float aZ)
    {
      // The tests check the result for null before they use it, as a unit may not have been made.
      return h->myUnits->CreateUnit(h->Creation(aType, anOwnerSlot, anX, aZ));
    }

    // Declared first and so destroyed last: the recorder and the script below refer to the
    // mission, teams and log it holds.
    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAR_RecordingPlayer> myScriptInterface;
    ZAR_Player* myScriptPlayer = nullptr;
    std::unique_ptr<ZAR_MatchScript> myScript;
  };
}

// Walks the table and the module side by side, by index for order and by name for the text. A
// function that is new, gone or moved fails here and has to be entered in the table at its place.
TEST_F(ZavgPythonCTest, TheModuleHoldsEveryFunctionOfTheTableWithItsText)
{
  Start({});
  if (!Ready())
    return;
  const int locRows = (int)(sizeof(locTable) / sizeof(locTable[0]));
  ASSERT_EQ(locRows, 164);
  ASSERT_EQ(ZAVG_PythonC::GetNumFunctions(), locRows);
  std::set<std::string> locNames;
  for (int i = 0; i < locRows; ++i)
  {
    SCOPED_TRACE(locTable[i].myName);
    EXPECT_STREQ(ZAVG_PythonC::GetFunctionName(i), locTable[i].myName);
    // A set, so the doubled name counts once: 164 rows leave 163 names, the number also counted in
    // the module itself further down.
    locNames.insert(locTable[i].myName);
    const std::string locName = std::string("zavg.") + locTable[i].myName;
    EXPECT_EQ(Eval("callable(" + locName + ")"), "True");
    // The second row of GetGameObjectData gives the text that stays.
    if (std::string(locTable[i].myName) != "GetGameObjectData" || i == 93)
    {
      // The table's text is put into triple quotes and evaluated, so both sides are compared as
      // Python writes them. Triple quotes are needed because some texts hold an apostrophe, such
      // as "unload it's residents".
      EXPECT_EQ(Eval(locName + ".__doc__"), Eval("'''" + std::string(locTable[i].myDoc) + "'''"));
    }
  }
  EXPECT_EQ(locNames.size(), 163u);
  EXPECT_EQ(Eval("zavg.GetGameObjectData.__doc__"), "'Fetches prop data, static data can be excluded'");
  // type(len) is the type of built-in functions, so the wrapper classes checked next are left out
  // of the count, as are names with a leading underscore.
  EXPECT_EQ(Eval("len([n for n in dir(zavg) if not n.startswith('_') and isinstance(getattr(zavg, n), type(len))])"),
            "163");
  // The wrapper types sit beside the functions.
  for (const char* locType : {"Player", "Unit", "Building", "Agent", "UnitContainer", "ShooterBase", "MoverBase",
                              "GameModeBase"})
    EXPECT_EQ(Eval(std::string("isinstance(zavg.") + locType + ", type)"), "True") << locType;
  // Two take no arguments at all.
  EXPECT_EQ(Eval("zavg.IsLoadedGame()"), "False");
  // rfind(text, 0) == 0 asks whether the answer begins with the text. It is used where the rest of
  // the message is Python's own wording and not the module's.
  EXPECT_EQ(Eval("zavg.IsLoadedGame(1)").rfind("TypeError", 0), 0u);
}

// The arguments are type, position, heading, owner and team. Owner 0 means the script player, so
// this unit must come back as owned by it and on team 1.
TEST_F(ZavgPythonCTest, CreateUnitMakesAUnitOfTheScriptPlayerAndRunsItsEvent)
{
  Start({"OnUnitCreated"});
  if (!Ready())
    return;
  const std::string locId = Eval("zavg.CreateUnit(TANK, P(10.0, 0.0, 10.0), 0.0, 0, 1)");
  // On failure the answer is an exception's text or a negative number, both starting with
  // something other than a digit. The check stops here, before std::stoi would throw on such a
  // text.
  ASSERT_NE(locId.find_first_not_of("0123456789"), 0u) << locId;
  const int locSlot = std::stoi(locId);
  ZAR_Unit* locUnit = h->myUnits->GetUnit((unsigned)locSlot);
  ASSERT_NE(locUnit, nullptr);
  EXPECT_EQ(locUnit->GetOwner(), myScriptPlayer);
  EXPECT_EQ(locUnit->GetTeam(), 1);
  // Made by a script: it stays enabled when the match disables its units.
  EXPECT_EQ(locUnit->GetSpawnSource(), 4);
  // One unit gives one event, with the unit's id as the first value after the event's name.
  const std::vector<std::string> locEvents = myScript->Events();
  ASSERT_EQ(locEvents.size(), 1u);
  EXPECT_EQ(locEvents[0].rfind("OnUnitCreated " + locId + " ", 0), 0u) << locEvents[0];

  // Without the flag only the seven values that change are written.
  EXPECT_EQ(Exec("u = unit.Unit(" + locId + ")"), "");
  // GetUnitData answers True and writes its values into the given object, under the names Python
  // makes for private members of a class Unit.
  EXPECT_EQ(Eval("zavg.GetUnitData(u)"), "True");
  // The id is left out of the list because the object's own constructor set it, not the call.
  EXPECT_EQ(Eval("sorted(k for k in vars(u) if k != '_Unit__id')"),
            "['_Unit__heading', '_Unit__health', '_Unit__invulnerable', '_Unit__isHoldingFire', '_Unit__owner', "
            "'_Unit__position', '_Unit__team']");
  // Owner 0 is the script player's id as scripts see it, not a slot; the health of 100 is the
  // tank's full health.
  EXPECT_EQ(Eval("(u._Unit__health, u._Unit__owner, u._Unit__team, u._Unit__isHoldingFire, u._Unit__invulnerable)"),
            "(100, 0, 1, False, False)");
  EXPECT_EQ(Eval("(u._Unit__position._Position__x, u._Unit__position._Position__z)"), "(10.0, 10.0)");
  // The optional flag adds the values that do not change, such as type, name and maximum health. A
  // script needs them once and can leave the flag away afterwards.
  EXPECT_EQ(Eval("zavg.GetUnitData(u, 1)"), "True");
  EXPECT_EQ(Eval("u._Unit__type == TANK"), "True");
  EXPECT_EQ(Eval("(u._Unit__maxHealth, u._Unit__isContainer, type(u._Unit__uiName[0]).__name__)"),
            "(100, False, 'str')");
  // Members of the same meaning give the same values.
  EXPECT_EQ(Eval("zavg.GetUnitMember(" + locId + ", 'owner')"), "0");
  // GetUnitMember knows this member as 'invunerable' and refuses 'invulnerable', while SetUnitData
  // takes 'invulnerable'. A script has to use each function's own name for it.
  EXPECT_EQ(Eval("zavg.GetUnitMember(" + locId + ", 'invunerable')"), "False");
  EXPECT_EQ(Eval("zavg.GetUnitMember(" + locId + ", 'invulnerable')"), "AttributeError: No such member, invulnerable");
  // An object without a unit's id is "bogus"; a proper Unit whose id belongs to no unit gives the
  // other message on the next line.
  EXPECT_EQ(Eval("zavg.GetUnitData(object())"), "unit.UnknownUnitException: Bogus unit info");
  EXPECT_EQ(Eval("zavg.GetUnitData(unit.Unit(600))"), "unit.UnknownUnitException: Found no unit with id 600");
}

// An id is cut down to its low 16 bits to find the slot: 65536 + 5 and 3 * 65536 + 5 both end at
// 5. The tests use 600 as an id that no unit has.
TEST_F(ZavgPythonCTest, UnitIdsFindTheirSlotByTheLow16BitsAndOwnersAreChecked)
{
  Start({});
  if (!Ready())
    return;
  // Makes crates until slot 5 is taken, at most eight, because the slots are given out by the unit
  // container and not chosen here.
  ZAR_Unit* locFifth = nullptr;
  for (int i = 0; i < 8 && !locFifth; ++i)
  {
    Make("crate", 255, 100.0f + 20.0f * (float)i, 100.0f);
    locFifth = h->myUnits->GetUnit(5);
  }
  ASSERT_NE(locFifth, nullptr);
  // Marks this one unit. An answer of 2 below then proves that the call found slot 5 and not some
  // other crate.
  locFifth->SetExperienceLevel(2);
  // The last four rows find nothing: -1 has the low bits 65535, and neither that nor 512 nor 600
  // is a slot with a unit. The message repeats the id as it was given, before the cut.
  struct
  {
    const char* myId;
    const char* myResult;
  } locCases[] = {
    {"5", "2"},
    {"65536 + 5", "2"},
    {"3 * 65536 + 5", "2"},
    {"512", "unit.UnknownUnitException: No such unit ('512')."},
    {"65535", "unit.UnknownUnitException: No such unit ('65535')."},
    {"-1", "unit.UnknownUnitException: No such unit ('-1')."},
    {"600", "unit.UnknownUnitException: No such unit ('600')."},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(std::string("zavg.GetExperienceLevel(") + c.myId + ")"), c.myResult) << c.myId;

  // Owners: 0 the script player, 1..16 the slots; others raise.
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, P(300, 0, 300), 0.0, 17, 1)"),
            "Exception: Attempt to create a unit with a nonexistent owner 17");
  // A negative owner is refused like one past the clients; it does not wrap round to a slot.
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, P(300, 0, 300), 0.0, -1, 1)"),
            "Exception: Attempt to create a unit with a nonexistent owner -1");
  // Player ids are one above the slot, so owner 16, the highest allowed, is the player of slot 15.
  const std::string locLast = Eval("zavg.CreateUnit(TANK, P(300, 0, 300), 0.0, 16, 2)");
  ASSERT_NE(h->myUnits->GetUnit((unsigned)std::stoi(locLast)), nullptr) << locLast;
  EXPECT_EQ(h->myUnits->GetUnit((unsigned)std::stoi(locLast))->GetOwner()->GetSlot(), 15);
  // Taken before the refused calls and compared at the end, so a call that raises after having
  // made its unit would be noticed.
  const int locCount = h->myUnits->GetCount();
  // Name hashes are 32-bit sums: one above 2^31 is taken as it is.
  EXPECT_EQ(Eval("zavg.CreateUnit(3000000000, P(300, 0, 300), 0.0, 0, 1)"),
            "Exception: No such unit type -1294967296");
  // The type is read as 32 bits. 3000000000 fits and appears in the message above as 3000000000 -
  // 2^32 = -1294967296; 2**32 needs one bit more and overflows. A type's name in place of its sum
  // is a type error.
  EXPECT_EQ(Eval("zavg.CreateUnit(2**32, P(300, 0, 300), 0.0, 0, 1)").rfind("OverflowError", 0), 0u);
  EXPECT_EQ(Eval("zavg.CreateUnit('tank', P(300, 0, 300), 0.0, 0, 1)").rfind("TypeError", 0), 0u);
  // Positions that are not finite and other objects are refused.
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, P(float('nan'), 0, 300), 0.0, 0, 1)"),
            "ValueError: The position is not finite.");
  // A tuple of three numbers is not taken for a position, here or in the other functions that want
  // one.
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, (1.0, 2.0, 3.0), 0.0, 0, 1)").rfind("TypeError", 0), 0u);
  EXPECT_EQ(h->myUnits->GetCount(), locCount);
}

// Each refused value is followed by a look at the unit itself, because a call that raises could
// still have written something before it did.
TEST_F(ZavgPythonCTest, SetUnitDataRefusesValuesOfTheWrongKindAndChangesNothing)
{
  Start({});
  if (!Ready())
    return;
  // One unit of the script player, which SetUnitData may change, and one of the human in slot 0,
  // which it may not.
  ZAR_Unit* locUnit = Make("tank", 255, 200.0f, 200.0f);
  ZAR_Unit* locHumans = Make("tank", 0, 260.0f, 200.0f);
  ASSERT_TRUE(locUnit && locHumans);
  const std::string locId = std::to_string(locUnit->GetId());
  // The team is moved off its default so that the refused values for 'team' could be seen if they
  // got through.
  locUnit->SetTeam(1);
  const KC_Vector3f locAt = locUnit->GetPosition();
  // The first group is the wrong kind of value, with no silent conversion: 1.5 is no health and
  // 2.0 no team, although both are numbers. Owner 17 is of the right kind but outside 0 to 16.
  // 'isHoldingFire' goes through Python's own integer conversion, hence the different message.
  struct
  {
    const char* myMember;
    const char* myValue;
    const char* myResult;
  } locCases[] = {
    {"heading", "'north'", "TypeError: The unit's heading must be a float, not str."},
    {"heading", "float('nan')", "ValueError: The heading is not finite."},
    {"health", "1.5", "TypeError: The unit's health must be an integer, not float."},
    {"health", "'50'", "TypeError: The unit's health must be an integer, not str."},
    {"owner", "'1'", "TypeError: The unit's owner must be an integer, not str."},
    {"owner", "17", "ValueError: Trying to set unit owner outside range"},
    {"team", "None", "TypeError: The unit's team must be an integer, not NoneType."},
    {"team", "2.0", "TypeError: The unit's team must be an integer, not float."},
    {"position", "(1, 2, 3)", "TypeError: a position (Vector3 or Position) is needed, not tuple"},
    {"position", "P(float('inf'), 0, 0)", "ValueError: The position is not finite."},
    {"isHoldingFire", "'yes'", "TypeError: 'str' object cannot be interpreted as an integer"},
    {"speed", "1", "AttributeError: Unit have no 'speed' attribute"},
  };
  // The member and the value are added to a failure's text, since the rows share this one check.
  for (const auto& c : locCases)
    EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", '" + c.myMember + "', " + c.myValue + ")"), c.myResult)
      << c.myMember << " " << c.myValue;
  // Still the full 100 after 1.5 and '50', and in the lines below the owner, team, fire behaviour
  // and place as they were.
  EXPECT_EQ(locUnit->GetHealth(), 100);
  EXPECT_EQ(locUnit->GetOwner(), myScriptPlayer);
  EXPECT_EQ(locUnit->GetTeam(), 1);
  EXPECT_EQ(locUnit->GetFireBehaviour(), 0);
  EXPECT_EQ(locUnit->GetPosition().x, locAt.x);

  // Values of the right kinds.
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'health', 40)"), "True");
  EXPECT_EQ(locUnit->GetHealth(), 40);
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'team', 2)"), "True");
  EXPECT_EQ(locUnit->GetTeam(), 2);
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'isHoldingFire', 1)"), "True");
  // Holding fire is stored as behaviour 2, and a unit that has not been told to hold stands at 0.
  EXPECT_EQ(locUnit->GetFireBehaviour(), 2);
  // Only the bool True switches this on: the integer 1 is answered with True and yet leaves the
  // unit vulnerable, as the check after it shows.
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'invulnerable', 1)"), "True");
  EXPECT_FALSE(locUnit->IsInvulnerable());
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'invulnerable', True)"), "True");
  EXPECT_TRUE(locUnit->IsInvulnerable());
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'position', P(300.0, 0.0, 310.0))"), "True");
  EXPECT_EQ(locUnit->GetPosition().x, 300.0f);
  EXPECT_EQ(locUnit->GetPosition().z, 310.0f);
  // Id 3 is the player of slot 2, and id 0 gives the unit back to the script player.
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'owner', 3)"), "True");
  EXPECT_EQ(locUnit->GetOwner()->GetSlot(), 2);
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'owner', 0)"), "True");
  EXPECT_EQ(locUnit->GetOwner(), myScriptPlayer);
  // The human player's units are not the script's to change.
  EXPECT_EQ(Eval("zavg.SetUnitData(" + std::to_string(locHumans->GetId()) + ", 'health', 1)"),
            "Exception: Tried to alter unit owned by a human player.");
  // The refusal came before the value was written: the human's tank still has its full health.
  EXPECT_EQ(locHumans->GetHealth(), 100);
  EXPECT_EQ(Eval("zavg.SetUnitData(600, 'health', 1)"), "unit.UnknownUnitException: Found no unit with id 600");
}

// The script may order its own units, and a few functions are meant for the players' units alone.
// The table goes through both directions, and the orders that succeed come after it.
TEST_F(ZavgPythonCTest, OrdersFollowTheirOwnerRules)
{
  Start({});
  if (!Ready())
    return;
  ASSERT_TRUE(h->BuildOpenNavigation());
  ZAR_Unit* locScripts = Make("tank", 255, 200.0f, 200.0f);
  ZAR_Unit* locHumans = Make("tank", 0, 260.0f, 200.0f);
  ZAR_Unit* locCrate = Make("crate", 255, 320.0f, 200.0f);
  ASSERT_TRUE(locScripts && locHumans && locCrate);
  // Ids as text for the calls below: s is the script player's tank, p the human's tank and c a
  // crate, which has no mover.
  const std::string s = std::to_string(locScripts->GetId());
  const std::string p = std::to_string(locHumans->GetId());
  const std::string c = std::to_string(locCrate->GetId());
  // The exception's class belongs to the rule as much as its text does: UnitAttackPosition raises
  // unit.IllegalUnitException where UnitAttackUnit raises a plain Exception for the same reason.
  // SetUnitPrisonerFlag is the odd one and answers True even for the unknown unit 600.
  struct
  {
    std::string myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.MoveUnit(" + p + ", P(400, 0, 400), 0.0, 0.0)", "Exception: Tried to move unit not owned by the scriptplayer."},
    {"zavg.MoveUnit(" + c + ", P(400, 0, 400), 0.0, 0.0)", "Exception: Tried to move a unit without a mover."},
    {"zavg.MoveUnit(600, P(400, 0, 400), 0.0, 0.0)", "unit.UnknownUnitException: No such unit ('600')."},
    {"zavg.MoveUnit(" + s + ", P(400, 0, float('nan')), 0.0, 0.0)", "ValueError: The position is not finite."},
    {"zavg.UnitStop(" + p + ")", "Exception: Trying to issue Stop order on a unit not owned by Script player."},
    {"zavg.UnitAttackUnit(" + p + ", " + s + ")",
     "Exception: Trying to issue Attack order to a unit not owned by Script player."},
    {"zavg.UnitAttackPosition(" + p + ", P(1, 0, 1))",
     "unit.IllegalUnitException: Trying to issue Attack order on a unit not owned by Script player."},
    {"zavg.TeleportPlayerUnit(" + s + ", P(1, 0, 1))",
     "Exception: Tried to teleport unit not owned by a human player."},
    {"zavg.RemoveUnit(" + p + ", 0)", "Exception: Tried to remove unit owned by a human player."},
    {"zavg.RemoveUnit(600, 0)", "unit.UnknownUnitException: found no unit (600)."},
    {"zavg.SetPlayerUnitHealth(" + s + ", 5)",
     "Exception: Tried to set health on unit not owned by a huamn player."},
    {"zavg.SetPlayerUnitInvulnerable(" + s + ", 1)",
     "Exception: Tried to set invulnerable on unit owned by script player."},
    {"zavg.SetExperienceLevel(" + p + ", 1)",
     "Exception: Tried to set experience level on unit not owned by the script player."},
    {"zavg.SetPlayerExperienceLevel(" + s + ", 1)",
     "Exception: Tried to set experience level on unit not owned by a human player."},
    {"zavg.GetContainerId(600)", "Exception: zavg.GetContainerId(): No such unit (600)"},
    {"zavg.GetContainerId(" + s + ")", "-1"},
    {"zavg.ChangeUnitsOwner(255, 0)", "[]"},
    {"zavg.Attack(" + s + ", unit.Unit(" + p + "))", "Exception: Only Unit instances handled as attackers so far"},
    {"zavg.Attack(unit.Unit(" + p + "), unit.Unit(" + s + "))",
     "Exception: Trying to issue Attack order to a unit not owned by Script player."},
    {"zavg.Attack(unit.Unit(600), unit.Unit(" + s + "))", "unit.UnknownUnitException: No such unit ('600')."},
    {"zavg.Attack(unit.Unit(" + s + "), 5)", "ValueError: Trying to attack unknown/unsupported target type."},
    {"zavg.UnitEnterContainer(600, " + s + ")", "unit.UnknownUnitException: No such unit ('600')."},
    {"zavg.UnitEnterContainer(" + s + ", 600)", "unit.UnknownUnitException: No such container ('600')."},
    {"zavg.UnitEnterContainer(" + s + ", " + p + ")",
     "Exception: Both unit and container myst be owned by the Script player."},
    {"zavg.MoveUnitsCover([" + s + ", 600], P(1, 0, 1))", "unit.UnknownUnitException: No such unit ('600')."},
    {"zavg.MoveUnitsCover([], P(1, 0, 1))", "[]"},
    {"zavg.MoveUnitsCover([" + s + "], P(1, 0, 1), float('nan'))",
     "ValueError: The search radius must be finite and not below 0."},
    {"zavg.SetUnitPrisonerFlag(600, 1)", "True"},
  };
  // The rows run in order on the same three units, so a row that changed one of them would reach
  // the rows after it.
  for (const auto& t : locCases)
    EXPECT_EQ(Eval(t.myCall), t.myResult) << t.myCall;
  // None of the refused calls may leave an order behind on the human's tank.
  EXPECT_FALSE(locHumans->GetMoveOrder().myActiveFlag);
  EXPECT_FALSE(locHumans->GetAttackOrder().myActiveFlag);
  // The three units made above are all still there, so the refused RemoveUnit calls removed none.
  EXPECT_EQ(h->myUnits->GetCount(), 3);

  // Speed 0 moves at the unit's own top speed.
  EXPECT_EQ(Eval("zavg.MoveUnit(" + s + ", P(400, 0, 400), 0.5, 0.0)"), "True");
  EXPECT_TRUE(locScripts->GetMoveOrder().myActiveFlag);
  EXPECT_FLOAT_EQ(locScripts->GetMoveOrder().mySpeed, locScripts->GetMaxSpeed());
  // The third argument, 0.5, arrives as the heading to take at the goal.
  EXPECT_FLOAT_EQ(locScripts->GetMoveOrder().myHeading, 0.5f);
  EXPECT_EQ(Eval("zavg.MoveUnit(" + s + ", P(400, 0, 400), 0.5, 3.0)"), "True");
  // The later order replaced the earlier one, and a speed above 0 is used as it is given.
  EXPECT_FLOAT_EQ(locScripts->GetMoveOrder().mySpeed, 3.0f);
  // A trooper boards the script player's truck at once.
  ZAR_Unit* locTruck = Make("truck", 255, 600.0f, 600.0f);
  // The trooper stands 6 away from the truck. The third argument of 1 in the call below puts it in
  // without the walk.
  ZAR_Unit* locTrooper = Make("trooper", 255, 606.0f, 600.0f);
  ASSERT_TRUE(locTruck && locTrooper);
  const std::string t = std::to_string(locTruck->GetId());
  const std::string r = std::to_string(locTrooper->GetId());
  // Before boarding the answer is -1, afterwards the truck's id. Together the two show that it was
  // the call that changed it.
  EXPECT_EQ(Eval("zavg.GetContainerId(" + r + ")"), "-1");
  EXPECT_EQ(Eval("zavg.UnitEnterContainer(" + r + ", " + t + ", 1)"), "True");
  EXPECT_EQ(Eval("zavg.GetContainerId(" + r + ")"), t);
  // The player's unit changes hands as a whole owner's lot.
  EXPECT_EQ(Eval("zavg.ChangeUnitsOwner(0, 4)"), "[" + p + "]");
  // This function counts in slots and not in player ids: 0 is the human in slot 0 and 4 the player
  // in slot 4. It answers the ids of the units it moved.
  EXPECT_EQ(locHumans->GetOwner()->GetSlot(), 4);
  EXPECT_EQ(Eval("zavg.RemovePlayerUnit(" + p + ", 0)"), "True");
  // The slot is empty at once, without a step of the game in between, and the id is unknown to the
  // next call.
  EXPECT_EQ(h->myUnits->GetUnit((unsigned)std::stoi(p)), nullptr);
  EXPECT_EQ(Eval("zavg.GetExperienceLevel(" + p + ")"), "unit.UnknownUnitException: No such unit ('" + p + "').");
}

// Covers squad numbers, the tracking bits and the search by area, none of which needs an order or
// a player's unit.
TEST_F(ZavgPythonCTest, SquadIdsAndAreaQueries)
{
  Start({});
  if (!Ready())
    return;
  ZAR_Unit* locNear = Make("crate", 255, 500.0f, 500.0f);
  ZAR_Unit* locFar = Make("crate", 255, 900.0f, 500.0f);
  ASSERT_TRUE(locNear && locFar);
  const std::string locFirst = Eval("zavg.GetAndIncNextFreeSquadId()");
  const int n = std::stoi(locFirst);
  // The "AndInc" form gives n and then n + 1. The plain form only looks, so it answers n + 2
  // twice.
  EXPECT_EQ(Eval("zavg.GetAndIncNextFreeSquadId()"), std::to_string(n + 1));
  EXPECT_EQ(Eval("zavg.GetNextFreeSquadId()"), std::to_string(n + 2));
  EXPECT_EQ(Eval("zavg.GetNextFreeSquadId()"), std::to_string(n + 2));
  locNear->SetSquadId(n);
  locFar->SetSquadId(n);
  EXPECT_EQ(Eval("zavg.GetSquadSize(" + locFirst + ")"), "2");
  // A squad number no unit carries gives a size of 0 and no exception.
  EXPECT_EQ(Eval("zavg.GetSquadSize(-7)"), "0");
  // Tracking bits are set and cleared one by one.
  const std::string locNearId = std::to_string(locNear->GetId());
  // Bit 0x100 is set beforehand to show that other bits are left alone. Tracking 6 gives 0x106,
  // and untracking 2 leaves 0x104.
  locNear->SetPythonTrackingFlags(0x100);
  EXPECT_EQ(Eval("zavg.TrackUnit(" + locNearId + ", 6)"), "True");
  EXPECT_EQ(Eval("zavg.UnTrackUnit(" + locNearId + ", 2)"), "True");
  EXPECT_EQ(locNear->GetPythonTrackingFlags(), 0x104u);
  // Without a second argument both functions mean bit 1. Clearing it changes nothing here, as it
  // was not set, and setting it then gives 0x105.
  EXPECT_EQ(Eval("zavg.UnTrackUnit(" + locNearId + ")"), "True");
  EXPECT_EQ(Eval("zavg.TrackUnit(" + locNearId + ")"), "True");
  EXPECT_EQ(locNear->GetPythonTrackingFlags(), 0x105u);
  EXPECT_EQ(Eval("zavg.TrackUnit(600)"), "unit.UnknownUnitException: No known unit with the ID 600");
  // The crate at x 500 is 10 away on the ground and inside the radius of 20; the height of 80 does
  // not count.
  EXPECT_EQ(Eval("zavg.GetUnitsInAreaXZ(P(510, 80, 500), 20.0)"), "[" + std::to_string(locNear->GetId()) + "]");
  // From x 700 the crates at 500 and 900 are both 200 away, inside 250. The answer is sorted
  // because its order is not part of the rule.
  EXPECT_EQ(Eval("sorted(zavg.GetUnitsInAreaXZ(P(700, 0, 500), 250.0))"),
            "[" + std::to_string(locNear->GetId()) + ", " + std::to_string(locFar->GetId()) + "]");
  EXPECT_EQ(Eval("zavg.GetUnitsInAreaXZ(P(700, 0, 500), float('nan'))"), "ValueError: The radius is not finite.");
}

// MoveUnits works out places and answers them. Without a match of bots it sends nobody, which the
// end of the test checks on the units themselves.
TEST_F(ZavgPythonCTest, MoveUnitsGivesPlacesAndRefusesFormationsTooLargeForTheLayout)
{
  Start({});
  if (!Ready())
    return;
  std::vector<ZAR_Unit*> locUnits;
  for (int i = 0; i < 3; ++i)
    locUnits.push_back(Make("tank", 255, 200.0f + 30.0f * (float)i, 200.0f));
  for (ZAR_Unit* u : locUnits)
    ASSERT_NE(u, nullptr);
  // Builds the text of a Python list; the comma after the last id is allowed there.
  std::string locIds = "[";
  for (ZAR_Unit* u : locUnits)
    locIds += std::to_string(u->GetId()) + ",";
  locIds += "]";
  EXPECT_EQ(Exec("ids = " + locIds), "");
  // Mode 0: where the units stand.
  EXPECT_EQ(Eval("[(q._Position__x, q._Position__z) for q in zavg.MoveUnits(ids, P(600, 0, 600), P(0, 0, 1))]"),
            "[(200.0, 200.0), (230.0, 200.0), (260.0, 200.0)]");
  // Modes 1 and 2 lay them out around the centre, one place each.
  for (const char* locMode : {"1", "2"})
  {
    // The answer is kept as text and evaluated again by the checks below. The text is a valid list
    // of pairs, so no further call of MoveUnits is needed.
    const std::string locPlaces =
      Eval(std::string("[(q._Position__x, q._Position__z) for q in zavg.MoveUnits(ids, P(600, 0, 600), P(0, 0, 1), ") +
           locMode + ", 10.0)]");
    // Three units give three places.
    EXPECT_EQ(Eval("len(" + locPlaces + ")"), "3") << locPlaces;
    // A set drops equal pairs, so three left means that no two units share a place.
    EXPECT_EQ(Eval("len(set(" + locPlaces + "))"), "3") << locPlaces;
    // No exact layout is asked for here, just that with a spacing of 10 the three places stay
    // within 80 of the centre along both axes.
    EXPECT_EQ(Eval("all(abs(x - 600) < 80 and abs(z - 600) < 80 for x, z in " + locPlaces + ")"), "True")
      << locPlaces;
  }
  // 200 units in a formation: refused before anything is looked at; no unit moves.
  EXPECT_EQ(Eval("zavg.MoveUnits(ids * 67, P(600, 0, 600), P(0, 0, 1), 1)"),
            "ValueError: A formation takes at most 99 units, not 201.");
  // The ids in this list are all 0. The size is still what the message speaks of, because it is
  // checked before any id is looked up.
  EXPECT_EQ(Eval("zavg.MoveUnits([0] * 200, P(600, 0, 600), P(0, 0, 1), 2)"),
            "ValueError: A formation takes at most 99 units, not 200.");
  // Mode 0 has no layout and therefore no limit: 3 * 67 = 201 places come back.
  EXPECT_EQ(Eval("len(zavg.MoveUnits(ids * 67, P(600, 0, 600), P(0, 0, 1), 0))"), "201");
  // The units stand where they were made and have no active move order after all the calls above.
  for (ZAR_Unit* u : locUnits)
  {
    EXPECT_EQ(u->GetPosition().z, 200.0f);
    EXPECT_FALSE(u->GetMoveOrder().myActiveFlag);
  }
  // One unknown id refuses the whole list, even with good ids before it.
  EXPECT_EQ(Eval("zavg.MoveUnits(ids + [600], P(600, 0, 600), P(0, 0, 1))"),
            "unit.UnknownUnitException: No such unit ('600').");
  EXPECT_EQ(Eval("zavg.MoveUnits(ids + ['x'], P(600, 0, 600), P(0, 0, 1))"), "TypeError: unit ids must be integers");
  // An integer too large for an id overflows instead of being cut down, unlike ids that fit in 32
  // bits, of which the low 16 pick the slot.
  EXPECT_EQ(Eval("zavg.MoveUnits(ids + [2**40], P(600, 0, 600), P(0, 0, 1))"),
            "OverflowError: a unit id must fit in 32 bits");
  EXPECT_EQ(Eval("zavg.MoveUnits(ids, P(600, 0, 600), P(0, 0, 1), 1, -1.0)"),
            "ValueError: The spacing of a formation must be above 0.");
}

namespace
{
  // Ground with no free place at all: no formation centre fits and no unit
  // finds a place to spread to.
  struct ClosedGround : SY_AIFormationGround
  {
    // Both questions about a place are counted, so a test can tell whether the layout really asked
    // this ground.
    bool IsFreeInPlayArea(const KC_Vector3f&, int) override { ++myQuestions; return false; }
    bool IsInBlockingTriangle(const KC_Vector3f&, int) override { ++myQuestions; return true; }
    // The ways are closed as well as the places, so no answer here lets a layout settle anywhere.
    bool IsWayClear(const KC_Vector3f&, const KC_Vector3f&, int) override { return false; }
    bool IsPassable(const KC_Vector3f&, int) override { return false; }
    bool IsStraightWayBlocked(const KC_Vector3f&, const KC_Vector3f&, int) override { return true; }
    int GetNumBlockingSets() override { return 8; }
    // Stays at 0 if the ground was not used at all, even though the places might look right by
    // chance.
    int myQuestions = 0;
  };
}

// With bots in the match, the formations are the bots' container's, laid
// out on its ground: on ground without a free place a block of 3 (2 lines,
// 2 a line) and a line of 3 facing +z at (600, 600) with spacing 10 fit at
// no centre, so they lie around (600, 600) + 51 * (1, 0) with the layouts'
// offsets, every unit keeping its place.
TEST_F(ZavgPythonCTest, MoveUnitsLaysOutOnTheBotsContainer)
{
  Start({});
  if (!Ready())
    return;
  // As in the test before: three tanks 30 apart, their ids put together as a Python list.
  std::string locIds = "[";
  for (int i = 0; i < 3; ++i)
  {
    ZAR_Unit* u = Make("tank", 255, 200.0f + 30.0f * (float)i, 200.0f);
    ASSERT_NE(u, nullptr);
    locIds += std::to_string(u->GetId()) + ",";
  }
  EXPECT_EQ(Exec("ids = " + locIds + "]"), "");
  // The ground, the game and the world are declared before the server that uses them, so they are
  // destroyed after it.
  ClosedGround locGround;
  SY_CAI_RecordingGame locGame;
  SY_CAI_TestWorld locWorld;
  ZAR_AIServer locServer(h->Players(), &locGame);
  SY_AIPlayerContainer* locBots = locServer.SetUpBots(&h->myMission, &locWorld);
  ASSERT_NE(locBots, nullptr);
  // From here the container asks this ground where a place is free, in place of whatever it had.
  locBots->SetFormationGround(&locGround);
  // The places the units of the formation (1 or 2) are sent to.
  const auto locPlaces = [](int aFormation) {
    return "[(q._Position__x, q._Position__z) for q in zavg.MoveUnits(ids, P(600, 0, 600), P(0, 0, 1), " +
           std::to_string(aFormation) + ", 10.0)]";
  };
  // The centre is (600 + 51, 600) = (651, 600). The block puts the first unit on it, the second 10
  // to the side at 641 and the third in the next line at z 610.
  EXPECT_EQ(Eval(locPlaces(1).c_str()), "[(651.0, 600.0), (641.0, 600.0), (651.0, 610.0)]");
  // The line has the same centre, with the second unit at +10 and the third at -10 along x.
  EXPECT_EQ(Eval(locPlaces(2).c_str()), "[(651.0, 600.0), (661.0, 600.0), (641.0, 600.0)]");
  EXPECT_GT(locGround.myQuestions, 0);
  // Still places only: nothing was ordered.
  EXPECT_EQ(locBots->GetMoveOrders().Count(), 0);
  // The factory is static and would stay for the tests that follow in the same process, so it is
  // taken back.
  SY_AIPlayerAI::SetFactory(nullptr);
}

// The small switches of a match, in a single-player game. Several of them answer True even when
// they do nothing, so what was stored or sent is checked next to the answer.
TEST_F(ZavgPythonCTest, MatchSwitches)
{
  Start({}, true);
  if (!Ready())
    return;
  EXPECT_EQ(Eval("zavg.IsSinglePlayer()"), "True");
  EXPECT_EQ(Eval("zavg.SetSlowMo(2.0)"), "True");
  // The scale is held between 0 and 1: 2.0 is stored as 1.0 and -1.0 as 0.0, and the call answers
  // True for both. 0.25 lies inside and is kept.
  EXPECT_FLOAT_EQ(h->myGame->GetSlowMo(), 1.0f);
  EXPECT_EQ(Eval("zavg.SetSlowMo(-1.0)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->GetSlowMo(), 0.0f);
  EXPECT_EQ(Eval("zavg.SetSlowMo(0.25)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->GetSlowMo(), 0.25f);
  // A circle of no size raises and uses up no id.
  EXPECT_EQ(Eval("zavg.AddLOSCircle(P(10, 0, 10), 0.0)"), "Exception: Radius less then zero");
  // A negative radius gives the same message as 0.
  EXPECT_EQ(Eval("zavg.AddLOSCircle(P(10, 0, 10), -3.0)"), "Exception: Radius less then zero");
  const std::string locFirst = Eval("zavg.AddLOSCircle(P(10, 0, 10), 5.0)");
  // One more than the first id, so ids are handed out one after the other.
  EXPECT_EQ(Eval("zavg.AddLOSCircle(P(10, 0, 10), 5.0)"), std::to_string(std::stoi(locFirst) + 1));
  // Two circles were made, and neither refused call left an area behind.
  EXPECT_EQ(h->myGame->GetLOSAreas().Count(), 2);
  EXPECT_EQ(Eval("zavg.RemoveLOSArea(" + locFirst + ")"), "True");
  // Removing an area that is not there is answered with False and does not raise.
  EXPECT_EQ(Eval("zavg.RemoveLOSArea(9999)"), "False");
  EXPECT_EQ(Eval("zavg.ThrowEvent('x')"), "True");
  // This one answers None where ThrowEvent answers True.
  EXPECT_EQ(Eval("zavg.ThrowEventToPlayer(1, 'x')"), "None");
  EXPECT_EQ(Eval("zavg.DebugMessage('hello')"), "True");
  // Core systems and their states by name; anything else is no system.
  EXPECT_EQ(Eval("zavg.SetCoreSystemState('minimap', 'hidden')"), "True");
  // An unknown system by name, and further down a number in its place, are both answered with
  // True; the next check shows that neither was sent.
  EXPECT_EQ(Eval("zavg.SetCoreSystemState('radar', 'hidden')"), "True");
  EXPECT_EQ(Eval("zavg.SetCoreSystemState('support', 5)"), "True");
  EXPECT_EQ(Eval("zavg.SetCoreSystemState(3, 'hidden')"), "True");
  // Of the four calls two went out: 'minimap' is 3 with 'hidden' as 2, and 'support' is 2 with the
  // state 5, which is no name, taken as 0.
  EXPECT_EQ(h->At(4).ValuesOf("SetCoreSystemState"), (std::vector<std::string>{"3 2", "2 0"}));
  // The class has to be called Game, since the value is read back under the name Python makes for
  // a private member of that class.
  EXPECT_EQ(Exec("class Game: pass\ng = Game()"), "");
  EXPECT_EQ(Eval("(zavg.GetGameData(g), g._Game__isSinglePlayer)"), "(True, True)");
  // The number comes from the mission's stats, not from the 16 slots of the harness.
  h->myStats.myMaxNumberOfPlayers = 6;
  EXPECT_EQ(Eval("zavg.GetMaxNumPlayers()"), "6");
  EXPECT_EQ(Eval("zavg.ShowAllDropships(1)"), "True");
  EXPECT_TRUE(h->Players().IsShowingAllDrops());
  // 1 switched the display on, and 2 switches it off again; a script cannot take just any number
  // above 0 for "on".
  EXPECT_EQ(Eval("zavg.ShowAllDropships(2)"), "True");
  EXPECT_FALSE(h->Players().IsShowingAllDrops());
  // Succeeds with no dropship on the way.
  EXPECT_EQ(Eval("zavg.CancelAllSpawners()"), "True");
  // Without bots the AI functions find no one.
  EXPECT_EQ(Eval("zavg.EnableAI(1, 1)"), "True");
  EXPECT_EQ(Eval("zavg.IsAIEnabled(1)"), "False");
  // Switching something on a bot that is not there is harmless and answers True; asking for its
  // debug output raises, as the next line shows.
  EXPECT_EQ(Eval("zavg.EnableAIBuy(1, 1)"), "True");
  EXPECT_EQ(Eval("zavg.IsScriptDebugOutputAIEnable(1)"), "Exception: No such AI player:1");
  // A minimap icon reaches every present player with its place and values.
  h->Players().GetServerPlayer(7)->SetDropped(true);
  // The place is followed by five more values, and all of them arrive in the order they were
  // given. Slot 7 was marked as dropped just before.
  EXPECT_EQ(Eval("zavg.ShowMinimapIcon('camp', P(10, 0.5, 20), 1.0, 2.0, 3.0, 4.0, 5.5)"), "None");
  EXPECT_EQ(h->At(15).ValuesOf("ShowMinimapIcon"), std::vector<std::string>{"camp 10 0.5 20 1 2 3 4 5.5"});
  EXPECT_EQ(h->At(0).ValuesOf("ShowMinimapIcon"), std::vector<std::string>{"camp 10 0.5 20 1 2 3 4 5.5"});
  // The dropped player is passed over, while the slots before and after it are served.
  EXPECT_EQ(h->At(7).Count("ShowMinimapIcon"), 0);
  // A value that is not finite refuses the call before any player hears of it; the count at the
  // end is still 1.
  EXPECT_EQ(Eval("zavg.ShowMinimapIcon('camp', P(10, 0, 20), 1.0, 2.0, float('inf'), 4.0, 5.5)"),
            "ValueError: The minimap icon's values must be finite.");
  EXPECT_EQ(Eval("zavg.ShowMinimapIcon('camp', (10, 0, 20), 1.0, 2.0, 3.0, 4.0, 5.5)").rfind("TypeError", 0), 0u);
  EXPECT_EQ(h->At(15).Count("ShowMinimapIcon"), 1);
}

namespace
{
  // Calls random functions of the module, half of the time with arguments
  // shaped by the function's format and half with arguments of any kind;
  // answers the calls that broke the interpreter's rules (a failure without
  // an exception, or a result with one pending: SystemError) or raised
  // something that is no Exception.
  const char* const locFuzzer = R"(
import random, sys
def fuzz(seed, count, formats, cycle=False):
    rnd = random.Random(seed)
    names = sorted(formats)
    ints = [0, 1, 5, 15, 16, 17, 255, 256, 511, 512, 600, 65535, 65536 + 3, -1, -65536, 2**31 - 1, -2**31]
    any_kind = [
        lambda: rnd.randint(-3, 40),
        lambda: rnd.choice(ints),
        lambda: rnd.uniform(-2000.0, 2000.0),
        lambda: rnd.choice([float('nan'), float('inf'), -0.0, 1e30]),
        lambda: rnd.choice(['tank', 'crate', '', 'x' * 300, 'health', 'owner', 'heading', 'team', 'position',
                            'north', 'gate']),
        lambda: None,
        lambda: rnd.choice([True, False]),
        lambda: P(rnd.uniform(0, 1500), rnd.uniform(-5, 5), rnd.uniform(0, 1500)),
        lambda: P(float('nan'), 0, 0),
        lambda: [rnd.randint(-1, 30) for _ in range(rnd.randint(0, 5))],
        lambda: [rnd.choice([TANK, CRATE, 7])],
        lambda: (1.0, 2.0, 3.0),
        lambda: unit.Unit(rnd.choice([rnd.randint(0, 30), 600, -1, 'x'])),
        lambda: object(),
        lambda: rnd.choice([TANK, CRATE, 3000000000, 2**32, -2**31 - 1]),
        lambda: {'a': 1},
    ]
    def shaped(name, fmt):
        args = []
        i = 0
        optional = False
        while i < len(fmt):
            c = fmt[i]
            if c == '|':
                optional = True
                i += 1
                continue
            if optional and rnd.random() < 0.4:
                break
            if c == 'O' and fmt[i + 1:i + 2] == '&':
                args.append((any_kind[7]() if rnd.random() < 0.8 else any_kind[8]()) if rnd.random() < 0.9
                            else rnd.choice(any_kind)())
                i += 2
                continue
            if c == 'i' and not args and name == 'CreateUnit':
                args.append(rnd.choice([TANK, CRATE, TANK, 12345]))
            elif c == 'i':
                args.append(some_id() if rnd.random() < 0.7 else
                            rnd.choice(any_kind[0:2])() if rnd.random() < 0.9 else rnd.choice(any_kind)())
            elif c == 'O' and rnd.random() < 0.5:
                args.append(unit.Unit(some_id()) if rnd.random() < 0.5 else
                            [some_id() for _ in range(rnd.randint(0, 4))])
            elif c == 'f':
                args.append(any_kind[2]() if rnd.random() < 0.8 else
                            any_kind[3]() if rnd.random() < 0.5 else rnd.choice(any_kind)())
            elif c == 'O' and name == 'Attack' and rnd.random() < 0.8:
                args.append(unit.Unit(some_id()) if not args or rnd.random() < 0.5 else any_kind[7]())
            elif c == 'O' and name == 'SetUnitData' and rnd.random() < 0.7:
                args.append(rnd.choice([rnd.randint(0, 16), rnd.uniform(0.0, 3.0), any_kind[7]()]))
            elif c == 's':
                args.append(any_kind[4]() if rnd.random() < 0.9 else rnd.choice(any_kind)())
            else:
                args.append(rnd.choice(any_kind)())
            i += 1
        return args
    # The shared singletons and small integers are counted by the whole
    # interpreter; every other argument only by this loop.
    def counts(args):
        return [sys.getrefcount(a) for a in args
                if not (a is None or type(a) is bool or (type(a) is int and -5 <= a <= 256))]
    live = []
    def refill():
        # Units of the script player and of slot 0, for the calls to find.
        del live[:]
        live.extend(zavg.GetUnitsInAreaXZ(P(768, 0, 768), 3000.0))
        while len(live) < 10:
            made = zavg.CreateUnit(rnd.choice([TANK, CRATE]), P(rnd.uniform(100, 1400), 0, rnd.uniform(100, 1400)),
                                   0.0, rnd.choice([0, 1]), 1)
            if made < 0:
                break
            live.append(made)
    def some_id():
        return rnd.choice(live) if live and rnd.random() < 0.8 else rnd.randint(0, 12)
    broken = []
    answered = set()
    for n in range(count):
        if n % 250 == 0:
            refill()
        # Each function in turn, or one at random.
        name = names[n % len(names)] if cycle else rnd.choice(names)
        f = getattr(zavg, name)
        if rnd.random() < 0.5:
            args = shaped(name, formats[name].replace('-', ''))
        else:
            args = [rnd.choice(any_kind)() for _ in range(rnd.randint(0, 7))]
        # Arguments are borrowed and results new: after the call (its
        # result or exception let go) every count is as it was.
        before = counts(args)
        try:
            result = f(*args)
            del result
            answered.add(name)
        except SystemError as e:
            broken.append((name, repr(args), repr(e)))
        except Exception:
            pass
        except BaseException as e:
            broken.append((name, repr(args), repr(e)))
        if counts(args) != before:
            broken.append((name, repr(args), 'references %s -> %s' % (before, counts(args))))
    return broken, answered
)";

  // Asks Python how many memory blocks it holds at the moment, or -1 if that cannot be asked. The
  // difference between two answers shows whether calls leave something behind.
  long AllocatedBlocks()
  {
    PyObject* locSys = PyImport_ImportModule("sys");
    PyObject* locCount = locSys ? PyObject_CallMethod(locSys, "getallocatedblocks", nullptr) : nullptr;
    const long locBlocks = locCount ? PyLong_AsLong(locCount) : -1;
    Py_XDECREF(locCount);
    Py_XDECREF(locSys);
    return locBlocks;
  }
}

namespace
{
  // Three team records (neutral, 1, 2), as the team configuration lists
  // them, read into the harness's teams; their document, or null.
  std::unique_ptr<Zek> LoadTeamRecords(ZAR_ServerHarness& aHarness)
  {
    // The types come from a file of their own which the document includes, so it has to be written
    // first. A failed step gives null, and the tests stop on it.
    const std::string locTypes = aHarness.myDir.File("teams.velmtype");
    if (!SycoWriteTextFile(locTypes, "CLASS Team\n{\n\tTEXT myIconPrefab\n}\nSCRIPTCLASS TeamList\n{\n\tTeam\n}\n"))
      return nullptr;
    const std::string locPath = SycoMakeZek(aHarness.myDir.Path(), "teams",
                                            "INCLUDE " + locTypes + "\nTeamList teams\n{\n\tTeam neutral\n\t{\n\t\t"
                                            "myIconPrefab n\n\t}\n\tTeam first\n\t{\n\t\tmyIconPrefab f\n\t}\n"
                                            "\tTeam second\n\t{\n\t\tmyIconPrefab s\n\t}\n}\n");
    // An empty path means that the document could not be written, and then nothing is opened.
    std::unique_ptr<Zek> locDocument(locPath.empty() ? nullptr : Zek::Create(locPath.c_str(), false));
    // The three entries in the list become team records 0, 1 and 2, with the neutral one first.
    // Any other number of records counts as a failure.
    if (!locDocument || !aHarness.myTeams.Init(locDocument->GetMember("teams")) ||
        aHarness.myTeams.GetNumDescriptions() != 3)
      return nullptr;
    return locDocument;
  }
}

// The arguments are random but seeded, so a failure comes back on the next run. Watched are the
// interpreter's rules, the reference counts of the arguments and the memory held, not whether a
// call makes sense.
TEST_F(ZavgPythonCTest, EveryFunctionTakesArgumentsOfAnyKindWithoutBreakingTheInterpreter)
{
  Start({});
  if (!Ready())
    return;
  // Units of several owners for the calls to find.
  for (int i = 0; i < 12; ++i)
    ASSERT_NE(Make(i % 3 ? "tank" : "crate", i % 2 ? 255 : i % 5, 100.0f + 40.0f * (float)i, 300.0f), nullptr);
  // A command point "north" with its perimeter point "gate", fortified at
  // level 1.
  ASSERT_TRUE(ZarLoadFortificationTypes(*h));
  // The mode and the points are locals the match only points at, so they are unhooked at the end,
  // before they go.
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  ZAVG_CommandPointContainer locPoints(h->myGame.get());
  locPoints.SetGameMode(&locMode);
  locPoints.AddDefinition("zone");
  // Ids of points are signed integers, so the unsigned sum of the name is cast the same way here
  // as in the look-ups below.
  const int locNorth = (int)KC_Adler32Hash("north");
  ASSERT_TRUE(locPoints.AddCommandPoint(locNorth, "zone", KC_Vector3f(300.0f, 0.0f, 300.0f), 60.0f, 0, true, "north"));
  // The new perimeter point is handed to its command point on the next line and is not deleted
  // here.
  ZAVG_PerimeterPoint* locGate = new ZAVG_PerimeterPoint(290.0f, 0.0f, 300.0f, 8.0f, (int)KC_Adler32Hash("gate"),
                                                         locPoints.FindCommandPoint(locNorth));
  locPoints.FindCommandPoint(locNorth)->AddPerimeterPoint(locGate);
  ZAVG_FortificationPoint::Placement locPlacement;
  locPlacement.myPosition = KC_Vector3f(296.0f, 0.0f, 304.0f);
  locPlacement.myDirectionZ = 1.0f;
  locPlacement.mySpawnedAgentType = KC_Adler32Hash("quick");
  // Level 1 is the only level with a fortification point. Calls for other levels have to raise.
  ASSERT_TRUE(locGate->AddFortificationPoint(ZAVG_FortificationPoint::Create(4242, locGate, 1, locPlacement)));
  h->myGame->SetCommandPoints(&locPoints);
  // A building "gate", a prop "crate" and the teams' records of what they
  // see, for the calls that name them.
  ZAR_BuildingRelation locRelations(&h->Players(), &h->myGame->GetBuildings());
  // The building has one slot, with the heading that belongs to it, and one door.
  ZAVG_Building::Layout locLayout;
  locLayout.myName = "gate";
  locLayout.mySlots.Add(KC_Vector3f(700.0f, 0.0f, 701.0f));
  locLayout.mySlotHeadings.Add(0.0f);
  locLayout.myDoors.Add(KC_Vector3f(700.0f, 0.0f, 710.0f));
  std::unique_ptr<ZAVG_Building> locBuilding(ZAVG_Building::Create(KC_Adler32Hash("gate"), locLayout,
                                                                   KC_Vector3f(700.0f, 0.0f, 700.0f), 100000,
                                                                   &h->Players(), h->myUnits.get(), &locRelations));
  ASSERT_NE(locBuilding, nullptr);
  // The match is given a pointer while locBuilding keeps the object, which is why it is removed
  // again before the test ends.
  ASSERT_TRUE(h->myGame->GetBuildings().AddBuilding(locBuilding.get()));
  ZAVG_GameObject_Destroyable locCrate(2.0f, 1, 100000, 100000, KC_Vector3f(40.0f, 0.0f, 60.0f),
                                       KC_Vector3f(0.0f, 0.0f, 0.0f), KC_Adler32Hash("crate"), &h->Players());
  ASSERT_TRUE(h->myGame->AddDestroyable(&locCrate));
  std::unique_ptr<Zek> locTeamDocument = LoadTeamRecords(*h);
  ASSERT_TRUE(locTeamDocument);
  // The table becomes a Python dictionary from name to format. The doubled name falls together
  // into one entry, so the fuzzer sees 163 functions.
  std::string locFormats = "FORMATS = {";
  for (const TableRow& r : locTable)
    locFormats += std::string("'") + r.myName + "': '" + r.myFormat + "', ";
  locFormats += "}\n";
  // Defining the fuzzer needs P, TANK, CRATE and the unit module in the main module; Ready put
  // them there.
  ASSERT_EQ(Exec(locFormats + locFuzzer), "");
  // A first round of the same calls settles the interpreter's caches.
  EXPECT_EQ(Exec("broken, answered = fuzz(80, 30000, FORMATS, True)"), "");
  // Five at most, so that a failure shows examples and not thousands of calls. With each function
  // in turn, 30000 calls over 163 names give every one of them at least 184.
  EXPECT_EQ(Eval("broken[:5]"), "[]");
  // Every function the server offers answered some of the calls.
  EXPECT_EQ(Exec("def offered(name):\n"
                 "    try:\n        getattr(zavg, name)()\n"
                 "    except NotImplementedError:\n        return False\n"
                 "    except Exception:\n        pass\n"
                 "    return True\n"
                 "OFFERED = set(n for n in FORMATS if offered(n))\n"),
            "");
  // A function counts as offered unless a call without arguments raises NotImplementedError. All
  // 163 do, so none is a mere placeholder.
  EXPECT_EQ(Eval("len(OFFERED)"), "163");
  // (Four rules of a single-player match refuse every call of this one,
  // without bots there is no AI's output to ask about, the mission has no
  // instances to make points of nor movies, and the fortification stands
  // only after a call that built it for a team that has fortification units;
  // an objective takes only the kind and state texts it knows, and the new
  // camera form only math wrappers, which the calls do not make; without
  // bots no aid is dropped; the match
  // has no game mode to end, pause or give a domination factor; the
  // building and prop records want an object named by an attribute, the
  // building hash the sum of "gate", the player records an object with an
  // id attribute, the instance, map-name and deployment-zone functions a
  // mission, and a medal a campaign mission.)
  EXPECT_EQ(Eval("sorted(OFFERED - answered)"),
            "['AddDeploymentZone', 'AddDeploymentZoneToTeam', 'AddUnitNumLimitedPurchasable', 'CompleteMedal', "
            "'CreateCommandPointEx', 'CreateFortificationPointEx', 'CreatePerimeterPointEx', 'DamageBuildingEx', "
            "'DropTAUsingMeAsHost', 'EndGame', 'GetBuildingData', 'GetDeploymentZoneFileName', 'GetGameObjectData', 'GetInstance', "
            "'GetInstanceData', 'GetMapName', 'GetMovieLength', 'GetNrOfScenesInMovie', 'GetPlayerData', "
            "'GetUnitNumLimitedPurchasable', 'IsScriptDebugOutputAIEnable', 'MissionCompleted', 'MissionFailed', "
            "'RemoveDeploymentZone', 'RemoveDeploymentZoneFromTeam', 'RemoveFortification', 'SetCameraNew', "
            "'SetDomTotalDominationFactor', 'SetGameModePauseState', 'SetObjective', 'SetPlayerData', 'SetUnitCostForSPRole', 'SetUnitNumLimitedPurchasable', 'UpdateObjective']");
  // Unreachable cycles are cleared before the count, or leftovers of the first round would be
  // counted as held memory.
  EXPECT_EQ(Exec("import gc\ngc.collect()"), "");
  const long locBlocks = AllocatedBlocks();
  // A new seed and no fixed turn: 100000 calls of functions picked at random, after the first
  // round has filled the caches.
  EXPECT_EQ(Exec("broken, answered = fuzz(81, 100000, FORMATS)"), "");
  EXPECT_EQ(Eval("broken[:5]"), "[]");
  EXPECT_EQ(Exec("gc.collect()"), "");
  // The interpreter's free lists may fill; nothing grows with the calls.
  EXPECT_LT(AllocatedBlocks() - locBlocks, 2000);
  // An exception left pending by the last call would turn up later in some unrelated place.
  EXPECT_FALSE(PyErr_Occurred());
  // Points, prop and building are locals of this test. They are taken out of the match while they
  // still exist, since the harness outlives them.
  h->myGame->SetCommandPoints(nullptr);
  h->myGame->RemoveDestroyable(&locCrate);
  h->myGame->GetBuildings().RemoveBuilding(locBuilding.get());
}

// Teams 1 and 2 stand at the places 0 and 1 of the stats. Most functions here take the team's
// number, and the checks read the place.
TEST_F(ZavgPythonCTest, AcquisitionPointsOfTheTeamsAndUnitTypeRules)
{
  Start({});
  if (!Ready())
    return;
  h->myTeams.SetTeams(1, 2);
  // A second static pointer, needed by the functions that ask about teams. TearDown does not clear
  // it, so the test does so at its end.
  ZAVG_Root::ourTeams = &h->myTeams;
  SYCO_MissionStats& locStats = h->myStats;
  locStats.SetInitialAP(0, 300);
  locStats.SetMaxAP(0, 1000);
  // Kept so that the refused calls, and later the exact gain, can be judged against the player's
  // own starting amount.
  const int locBefore = (int)h->At(2).GetCurrentAP();
  // Team 99 is no team of this match: those calls answer True and change nothing, which the checks
  // after the loop show. Player ids 0 and 17 have no client and answer team 0, while 1 and 16 are
  // the first and the last client.
  struct
  {
    const char* myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.SetStartingAP(0, 1)", "Exception: zavg.ZAVG_SetStartingAP: AP rate of 0 is not valid. AP rate should be > 0."},
    {"zavg.SetStartingAP(-5, 1)", "Exception: zavg.ZAVG_SetStartingAP: AP rate of -5 is not valid. AP rate should be > 0."},
    {"zavg.SetMaxAP(0, 1)", "Exception: zavg.ZAVG_SetMaxAP: AP rate of 0 is not valid. AP rate should be > 0."},
    {"zavg.SetApRegrowthRate(0)",
     "Exception: zavg.ZAVG_SetApRegrowthRate: AP rate of 0 is not valid. AP rate should be > 0."},
    {"zavg.SetStartingAP(100, 99)", "True"},
    {"zavg.SetMaxAP(100, 99)", "True"},
    {"zavg.GetPlayerTeam(1)", "1"},
    {"zavg.GetPlayerTeam(16)", "2"},
    {"zavg.GetPlayerTeam(0)", "0"},
    {"zavg.GetPlayerTeam(17)", "0"},
    {"zavg.SetUnitCostForSPRole('nosuchtype', 5)", "Exception: No such unit type ('nosuchtype')"},
    {"zavg.SetUnitCostForFPMRole('nosuchtype', 5)", "Exception: No such unit typ ('nosuchtype')"},
    {"zavg.CloneUnitType('nosuchtype', 'copy')", "unit.UnknownUnitTypeException: No unit type id [nosuchtype]."},
    {"zavg.OverrideHealthForUnitType('nosuchtype', 5)",
     "unit.UnknownUnitTypeException: No unit type id [nosuchtype]."},
    {"zavg.SetUnitNumLimitedPurchasable('nosuchtype', 5)", "Exception: zavg.SetUnitNumLimitedPurchasable() failed"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
  // The initial and the maximum amount are still as they were set by hand, after two refusals and
  // a call for team 99.
  EXPECT_EQ(locStats.GetInitialAP(0), 300);
  EXPECT_EQ(locStats.GetMaxAP(0), 1000);
  EXPECT_EQ(h->At(2).GetCurrentAP(), (unsigned)locBefore);

  EXPECT_EQ(Eval("zavg.SetStartingAP(450, 1)"), "True");
  // Team 1 is found at place 0 of the stats.
  EXPECT_EQ(locStats.GetInitialAP(0), 450);
  EXPECT_EQ(Eval("zavg.SetApRegrowthRate(7)"), "True");
  EXPECT_EQ(locStats.myAPRegrowthRate, 7);
  // A higher roof gives the team's players the difference.
  EXPECT_EQ(Eval("zavg.SetMaxAP(1200, 1)"), "True");
  EXPECT_EQ(locStats.GetMaxAP(0), 1200);
  // From 1000 to 1200 is a gain of 200, paid out at once to a player of that team.
  EXPECT_EQ(h->At(2).GetCurrentAP(), (unsigned)(locBefore + 200));
  // Slot 10 belongs to the other side and gets nothing.
  EXPECT_EQ(h->At(10).GetCurrentAP(), 0u);
  // A copy of a type, then its health.
  EXPECT_EQ(Eval("zavg.CloneUnitType('tank', 'bigtank')"), "True");
  // A name that is taken is refused with the message that names the type to be copied. The copy
  // made before stays as it is.
  EXPECT_EQ(Eval("zavg.CloneUnitType('tank', 'bigtank')"), "unit.UnknownUnitTypeException: No unit type id [tank].");
  EXPECT_EQ(Eval("zavg.OverrideHealthForUnitType('bigtank', 250)"), "True");
  ASSERT_NE(h->Type("bigtank"), nullptr);
  // The copy is a full type: units of it are made by its own name's sum.
  const std::string locBig = Eval("zavg.CreateUnit(zlib.adler32(b'bigtank'), P(700, 0, 700), 0.0, 0, 1)");
  ASSERT_NE(h->myUnits->GetUnit((unsigned)std::stoi(locBig)), nullptr) << locBig;
  // What the owner gets back when the unit is lost.
  EXPECT_EQ(Eval("zavg.SetUnitCreditValue(" + locBig + ", 35)"), "True");
  EXPECT_EQ(h->myUnits->GetUnit((unsigned)std::stoi(locBig))->GetCreditValue(), 35);
  // An id without a unit raises here as in the other unit functions.
  EXPECT_EQ(Eval("zavg.SetUnitCreditValue(600, 35)"), "unit.UnknownUnitException: No such unit ('600').");
  // The factor that turns score into TA.
  EXPECT_EQ(Eval("zavg.SetUnitScoreToTAMultiplier(0.25)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->myHonourFactor, 0.25f);
  EXPECT_EQ(Eval("zavg.SetUnitScoreToTAMultiplier(-0.5)"),
            "Exception: zavg.ZAVG_SetUnitScoreToTAMultiplier: factor shoud be >= 0.0.");
  EXPECT_EQ(Eval("zavg.SetUnitScoreToTAMultiplier(float('nan'))"),
            "Exception: zavg.ZAVG_SetUnitScoreToTAMultiplier: factor shoud be >= 0.0.");
  // 0 is allowed and switches the exchange off; what is below 0 or not a number is refused with
  // one and the same message.
  EXPECT_EQ(Eval("zavg.SetUnitScoreToTAMultiplier(0.0)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->myHonourFactor, 0.0f);
  // Static, so it would point at destroyed teams in the next test.
  ZAVG_Root::ourTeams = nullptr;
}

// The names in the calls are turned into their sums to find the points, so a point made under the
// sum of "north" is found by 'north'.
TEST_F(ZavgPythonCTest, CommandPointsByName)
{
  Start({"OnZoneTaken", "OnCommandPointCaptured"});
  if (!Ready())
    return;
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  ZAVG_CommandPointContainer locPoints(h->myGame.get());
  locPoints.SetGameMode(&locMode);
  locPoints.AddDefinition("zone");
  const int locNorth = (int)KC_Adler32Hash("north");
  ASSERT_TRUE(locPoints.AddCommandPoint(locNorth, "zone", KC_Vector3f(300.0f, 0.0f, 300.0f), 60.0f, 0, true, "north"));
  // Kept to check the point itself after the script calls.
  ZAVG_CommandPoint* locPoint = locPoints.FindCommandPoint(locNorth);
  ASSERT_NE(locPoint, nullptr);
  locPoint->AddPerimeterPoint(
    new ZAVG_PerimeterPoint(290.0f, 0.0f, 300.0f, 8.0f, (int)KC_Adler32Hash("gate"), locPoint));
  // Without the match's points every name is unknown.
  EXPECT_EQ(Eval("zavg.GetCommandPointOwner('north')"), "-1");
  // Until this line the match has no points, and even 'north' is answered with -1, the answer for
  // an unknown name.
  h->myGame->SetCommandPoints(&locPoints);
  // The rows build on one another: the owner is read as 0, set to 1 and read again. The functions
  // also differ for an unknown name, where GetCommandPointOwner answers -1 and the others raise.
  struct
  {
    const char* myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.GetCommandPointOwner('north')", "0"},
    {"zavg.GetCommandPointOwner('nonexistent')", "-1"},
    {"zavg.SetCommandPointOwner('nonexistent', 1)", "Exception: CommandPoint (nonexistent) doesn't exist."},
    {"zavg.SetCommandPointActive('nonexistent', 1)",
     "ValueError: Can't set active state on non-existing Command point"},
    {"zavg.FreezeFortifications('nonexistent', 1)", "Exception: Found no PerimeterPoint with name nonexistent"},
    {"zavg.CheckFortificationLevel('nonexistent', 1, 1)", "Exception: Perimeter point nonexistent not defined"},
    {"zavg.SetCommandPointOwner('north', 1)", "True"},
    {"zavg.GetCommandPointOwner('north')", "1"},
    {"zavg.SetCommandPointActive('north', 0)", "True"},
    {"zavg.FreezeFortifications('gate', 1)", "True"},
    // The wrong team, then a level without a fortification point.
    {"zavg.CheckFortificationLevel('gate', 1, 2)", "False"},
    {"zavg.CheckFortificationLevel('gate', 1, 1)", "False"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
  EXPECT_FALSE(locPoint->IsActive());
  EXPECT_TRUE(locPoint->GetPerimeterPoint((int)KC_Adler32Hash("gate"))->IsFrozen());
  // One change of owner calls both events, in this order, each with the point's id and the new
  // team. The point set inactive and the freeze call neither.
  EXPECT_EQ(myScript->Events(), (std::vector<std::string>{"OnZoneTaken " + std::to_string(locNorth) + " 1",
                                                          "OnCommandPointCaptured " + std::to_string(locNorth) + " 1"}));
  // The container is a local of this test and must not be reached through the match once it is
  // gone.
  h->myGame->SetCommandPoints(nullptr);
}

namespace
{
  // A mission instance of the fixture map's zone list, as Velm text.
  std::string ZoneInstance(const char* aName, float anX, float aZ, const std::string& someMembers)
  {
    // someMembers has to be whole lines with their own tabs and line ends, as it goes in before
    // the closing brace unchanged. The height of 7 is the same for every instance.
    return std::string("\t\t\tZonePoint ") + aName + "\n\t\t\t{\n\t\t\t\tmyPosition\n\t\t\t\t{\n\t\t\t\t\tmyX " +
           std::to_string(anX) + "\n\t\t\t\t\tmyY 7\n\t\t\t\t\tmyZ " + std::to_string(aZ) + "\n\t\t\t\t}\n" +
           someMembers + "\t\t\t}\n";
  }

  // "server_autogen.py" as the editor's generator writes it for a map of two
  // command points, "north" with the perimeter points "gate" (fortified by
  // "wall" and "tower") and "bank", and "south" with "ford"; empty when it
  // cannot be written.
  std::string EditorsServerScript(const std::string& aFolder)
  {
    // The contents of these arrays do not matter. Their addresses serve as the points' identities,
    // and a child names its parent by the parent's address.
    static const int cp[2] = {}, pp[3] = {}, fp[2] = {};
    ServerScriptLists locLists;
    auto locPoint = [](const char* aName, const void* aSelf, const void* aParent) {
      ServerScriptPoint p;
      p.myName = aName;
      p.mySelf = aSelf;
      p.myParent = aParent;
      return p;
    };
    locLists.myCommandPoints[0].Add(locPoint("north", &cp[0], nullptr));
    locLists.myCommandPoints[0].Add(locPoint("south", &cp[1], nullptr));
    // "gate" and "bank" hang on the first command point and "ford" on the second. The order within
    // the lists is the order in which the points are found in the match later.
    locLists.myPerimeterPoints[0].Add(locPoint("gate", &pp[0], &cp[0]));
    locLists.myPerimeterPoints[0].Add(locPoint("bank", &pp[1], &cp[0]));
    locLists.myPerimeterPoints[0].Add(locPoint("ford", &pp[2], &cp[1]));
    locLists.myFortifications[0].Add(locPoint("wall", &fp[0], &pp[0]));
    locLists.myFortifications[0].Add(locPoint("tower", &fp[1], &pp[0]));
    const std::string locPath = aFolder + "/server_autogen.py";
    std::unique_ptr<PythonGenerator> locGenerator(PythonGenerator::Create(locPath.c_str(), 0));
    // Any step that fails gives an empty text, which the caller checks before it runs anything.
    if (!locGenerator || !ServerScripts::BuildMultiplayer(*locGenerator, locLists, nullptr) || !locGenerator->Save())
      return std::string();
    return ZavReadFile(locPath);
  }
}

// The whole way is run: the editor's generator writes the script, the script calls the module, and
// the module reads the places from the mission's instances and makes the points.
TEST_F(ZavgPythonCTest, TheEditorsPointScriptMakesTheMapsPointsOnce)
{
  Start({});
  if (!Ready())
    return;
  ASSERT_TRUE(ZarLoadFortificationTypes(*h));
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options o;
  // One type stands for every kind of point, with defaults for radius and level, so an instance
  // gives only the members that matter for it.
  o.myMapTypes = "CLASS ZonePoint\n{\nVec3 myPosition\nVec2 myDirection\nDECIMAL myRadius 0\nNUMBER myLevel 1\n"
                 "TEXT myCommandPointType\nTEXT myDeploymentAreaMask\nTEXT mySpawnedAgentType\n}\n"
                 "SCRIPTCLASS ZonePointList\n{\nZonePoint\n}\n";
  o.myInstanceDataTypeMembers = "ZonePointList myMiscInstances\n";
  const std::string locFortification = "\t\t\t\tmyDirection\n\t\t\t\t{\n\t\t\t\t\tz 1\n\t\t\t\t}\n";
  // Seven instances belong to the generated script. "ghost" with an unknown type, "pit" with a
  // radius below 0 and "rubble" with an agent type the game does not know are there for the
  // refusals in the table.
  o.myMapInstanceMembers =
    "\t\tmyMiscInstances\n\t\t{\n" +
    ZoneInstance("north", 300.0f, 300.0f, "\t\t\t\tmyCommandPointType zone\n\t\t\t\tmyDeploymentAreaMask a\n") +
    ZoneInstance("south", 600.0f, 900.0f, "\t\t\t\tmyCommandPointType zone\n") +
    ZoneInstance("ghost", 700.0f, 900.0f, "\t\t\t\tmyCommandPointType unknown\n") +
    ZoneInstance("gate", 290.0f, 310.0f, "\t\t\t\tmyRadius 8\n") +
    ZoneInstance("bank", 320.0f, 280.0f, "\t\t\t\tmyRadius 6.5\n") +
    ZoneInstance("ford", 610.0f, 880.0f, "\t\t\t\tmyRadius 12\n") +
    ZoneInstance("pit", 620.0f, 880.0f, "\t\t\t\tmyRadius -4\n") +
    ZoneInstance("wall", 295.0f, 312.0f, locFortification + "\t\t\t\tmyLevel 1\n\t\t\t\tmySpawnedAgentType quick\n") +
    ZoneInstance("tower", 285.0f, 312.0f, locFortification + "\t\t\t\tmyLevel 2\n\t\t\t\tmySpawnedAgentType slow\n") +
    ZoneInstance("rubble", 285.0f, 312.0f, locFortification + "\t\t\t\tmyLevel 3\n\t\t\t\tmySpawnedAgentType none\n") +
    "\t\t}\n";
  ASSERT_TRUE(locFixture.Build(h->myDir.Path() + "/mission", o));
  h->myMission.Init(locFixture.myMission.c_str());
  // Makes sure that the mission was read. Without the instances every creation below would fail
  // for a reason that has nothing to do with the script.
  ASSERT_NE(h->myMission.FindInstance("gate", SYCO_MissionInfo::INSTANCE_ANY), nullptr);
  ZAVG_CommandPointContainer locPoints(h->myGame.get());
  locPoints.AddDefinition("zone");
  // The script's calls put their points into this container, so the match has to know it before
  // the script runs.
  h->myGame->SetCommandPoints(&locPoints);

  const std::string locScript = EditorsServerScript(h->myDir.Path());
  ASSERT_FALSE(locScript.empty());
  // Running the text only defines the script's functions in the main module; the points are made
  // when OnGameStarted is called.
  ASSERT_EQ(Exec(locScript), "");
  EXPECT_EQ(Eval("OnGameStarted()"), "1");
  // Exactly the map's points, with the instances' places and radii.
  ASSERT_EQ(locPoints.GetNumCommandPoints(), 2);
  const ZAVG_CommandPoint* locNorth = locPoints.GetCommandPoint(0);
  const ZAVG_CommandPoint* locSouth = locPoints.GetCommandPoint(1);
  // The id is the sum of the instance's name, which is how the script's calls find the point again
  // by its name.
  EXPECT_EQ(locNorth->GetId(), (int)KC_Adler32Hash("north"));
  EXPECT_STREQ(locNorth->GetDefinition(), "zone");
  EXPECT_STREQ(locNorth->GetInstanceName(), "north");
  EXPECT_FLOAT_EQ(locNorth->GetPosition().x, 300.0f);
  EXPECT_FLOAT_EQ(locNorth->GetPosition().z, 300.0f);
  EXPECT_EQ(locSouth->GetId(), (int)KC_Adler32Hash("south"));
  ASSERT_EQ(locNorth->GetNumPerimeterPoints(), 2);
  ASSERT_EQ(locSouth->GetNumPerimeterPoints(), 1);
  const ZAVG_PerimeterPoint* locGate = locNorth->GetPerimeterPointByIndex(0);
  // The first in the list, as in the generator's lists: "gate" before "bank".
  EXPECT_EQ(locGate->GetId(), (int)KC_Adler32Hash("gate"));
  EXPECT_FLOAT_EQ(locGate->GetPosition().x, 290.0f);
  EXPECT_FLOAT_EQ(locGate->GetPosition().z, 310.0f);
  EXPECT_FLOAT_EQ(locGate->GetRadius(), 8.0f);
  EXPECT_FLOAT_EQ(locNorth->GetPerimeterPointByIndex(1)->GetRadius(), 6.5f);
  EXPECT_EQ(locSouth->GetPerimeterPointByIndex(0)->GetId(), (int)KC_Adler32Hash("ford"));
  ASSERT_EQ(locGate->GetNumFortificationPoints(), 2);
  // "wall" came first with level 1 and "tower" second with level 2, both taken from the instances.
  EXPECT_EQ(locGate->GetFortificationPointByIndex(0)->GetId(), (int)KC_Adler32Hash("wall"));
  EXPECT_EQ(locGate->GetFortificationPointByIndex(0)->GetLevel(), 1);
  EXPECT_EQ(locGate->GetFortificationPointByIndex(1)->GetLevel(), 2);
  EXPECT_EQ(locNorth->GetPerimeterPointByIndex(1)->GetNumFortificationPoints(), 0);

  // The rows depend on each other. The last six build level 1, look at it, fail to build it again,
  // take it down and fail to take it down again, so none of them can be moved or dropped alone.
  struct
  {
    const char* myCall;
    const char* myResult;
  } locCases[] = {
    // A second creation of a command point changes nothing.
    {"zavg.CreateCommandPointEx('north', 2, 1)", "True"},
    {"zavg.CreateCommandPointEx('east', 0, 1)", "Exception: CommandPoint (east) doesn't exist. Check your velm."},
    {"zavg.CreateCommandPointEx('ghost', 0, 1)", "Exception: Could not create command point ghost"},
    {"zavg.CreatePerimeterPointEx('gate', 'north')",
     "ValueError: CommandPoint 'north' already have a PerimeterPoint 'gate'"},
    {"zavg.CreatePerimeterPointEx('moat', 'north')", "ValueError: Perimeter point moat not defined"},
    {"zavg.CreatePerimeterPointEx('ford', 'east')", "ValueError: Command point east not defined"},
    {"zavg.CreatePerimeterPointEx('pit', 'south')", "ValueError: Perimeter point pit has a bad radius"},
    {"zavg.CreateFortificationPointEx('keep', 'gate', 'north')", "Exception: Fortification point keep not defined"},
    {"zavg.CreateFortificationPointEx('wall', 'gate', 'east')", "Exception: Command point east not defined"},
    {"zavg.CreateFortificationPointEx('wall', 'ford', 'north')", "Exception: Perimeter point ford not defined"},
    // The level is taken, then a type the game does not know.
    {"zavg.CreateFortificationPointEx('wall', 'gate', 'north')", "Exception: Could not create fortification point wall"},
    {"zavg.CreateFortificationPointEx('rubble', 'bank', 'north')",
     "Exception: Could not create fortification point rubble"},
    {"zavg.SetFortificationLevel('moat', 1, 1)", "Exception: Perimeter point moat not defined"},
    {"zavg.SetFortificationLevel('gate', 3, 1)", "Exception: Invalid fortification point with level 3"},
    {"zavg.RemoveFortification('moat', 1, 0)", "Exception: Perimeter point moat not defined"},
    {"zavg.RemoveFortification('gate', 3, 0)", "Exception: Invalid fortification point with level 3"},
    // Nothing stands at level 2 yet.
    {"zavg.RemoveFortification('gate', 2, 0)", "Exception: Could not unfortify with level 2"},
    // Level 1 stands at once, built for team 1 on the neutral point, until it
    // is taken down.
    {"zavg.SetFortificationLevel('gate', 1, 1)", "True"},
    {"zavg.CheckFortificationLevel('gate', 1, 0)", "True"},
    {"zavg.CheckFortificationLevel('gate', 1, 1)", "False"},
    {"zavg.SetFortificationLevel('gate', 1, 1)", "Exception: Could not fortify with level 1"},
    {"zavg.RemoveFortification('gate', 1, 0)", "True"},
    {"zavg.RemoveFortification('gate', 1, 0)", "Exception: Could not unfortify with level 1"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
  // None of the refused calls left half a point behind; the counts below are those from after the
  // script.
  EXPECT_EQ(locPoints.GetNumCommandPoints(), 2);
  // The second creation of 'north' asked for team 2, and the point is still neutral.
  EXPECT_EQ(locNorth->GetTeam(), 0);
  EXPECT_EQ(locNorth->GetNumPerimeterPoints(), 2);
  EXPECT_EQ(locGate->GetNumFortificationPoints(), 2);
  EXPECT_EQ(locNorth->GetPerimeterPointByIndex(1)->GetNumFortificationPoints(), 0);
  h->myGame->SetCommandPoints(nullptr);
}

// The first text names a member of the map that holds the path of a movie file, the second a movie
// in it. The table has a case for each step that can go wrong on that way.
TEST_F(ZavgPythonCTest, MovieLengthsAndScenesFromTheMissionsMovieFile)
{
  Start({});
  if (!Ready())
    return;
  const std::string locFolder = h->myDir.Path() + "/mission";
  // This path is written into the map, but no file is made for it.
  const std::string locMissing = locFolder + "/nomovies.zek";
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options o;
  // A Movie has a list of scenes, while a Still has only a length and no such list; it stands for
  // a movie without scenes.
  o.myMapTypes = "CLASS Scene\n{\nDECIMAL myTimeInSeconds 0\n}\nSCRIPTCLASS SceneList\n{\nScene\n}\n"
                 "CLASS Movie\n{\nSceneList myPresentation\n}\nCLASS Still\n{\nDECIMAL myLength 0\n}\n";
  o.myMapTypeMembers = "TEXT myMovies\nTEXT myLostMovies\n";
  o.myMapMembers = "\tmyMovies " + locFolder + "/movies.zek\n\tmyLostMovies " + locMissing + "\n";
  ASSERT_TRUE(locFixture.Build(locFolder, o));
  // Two scenes of 2.5 and 4.0, so the whole movie lasts 6.5.
  ASSERT_FALSE(SycoMakeZek(locFolder, "movies",
                           "INCLUDE " + locFolder + "/data/map.velmtype\nMovie intro\n{\n\tmyPresentation\n\t{\n"
                           "\t\tScene dawn\n\t\t{\n\t\t\tmyTimeInSeconds 2.5\n\t\t}\n\t\tScene dusk\n\t\t{\n"
                           "\t\t\tmyTimeInSeconds 4.0\n\t\t}\n\t}\n}\nStill poster\n{\n\tmyLength 3\n}\n")
                 .empty());
  h->myMission.Init(locFixture.myMission.c_str());
  ASSERT_TRUE(h->myMission.IsLoaded());
  const std::string locLost = "(" + locMissing + ")";
  // Scene -1, the default, means the whole movie, 2.5 + 4.0 = 6.5. Scenes count from 0, so 2 and
  // -2 are refused. For the poster without scenes any index gives the length 0, while asking for
  // its number of scenes raises.
  struct
  {
    std::string myCall;
    std::string myResult;
  } locCases[] = {
    {"zavg.GetMovieLength('myMovies', 'intro')", "6.5"},
    {"zavg.GetMovieLength('myMovies', 'intro', -1)", "6.5"},
    {"zavg.GetMovieLength('myMovies', 'intro', 0)", "2.5"},
    {"zavg.GetMovieLength('myMovies', 'intro', 1)", "4.0"},
    {"zavg.GetMovieLength('myMovies', 'intro', 2)", "Exception: Invalid scene index"},
    {"zavg.GetMovieLength('myMovies', 'intro', -2)", "Exception: Invalid scene index"},
    {"zavg.GetNrOfScenesInMovie('myMovies', 'intro')", "2"},
    // A movie without scenes has no length.
    {"zavg.GetMovieLength('myMovies', 'poster')", "0"},
    {"zavg.GetMovieLength('myMovies', 'poster', 5)", "0"},
    {"zavg.GetNrOfScenesInMovie('myMovies', 'poster')", "Exception: No myPresentation member in velm"},
    {"zavg.GetMovieLength('myMovies', 'outro')", "Exception: Invalid movie. Check your velm! (outro)"},
    {"zavg.GetNrOfScenesInMovie('myMovies', 'outro')", "Exception: Invalid movie name"},
    {"zavg.GetMovieLength('myFilms', 'intro')", "Exception: Invalid velm member myFilms"},
    {"zavg.GetNrOfScenesInMovie('myFilms', 'intro')", "Exception: Invalid velm member myFilms"},
    {"zavg.GetMovieLength('myPlayfieldMinCoord', 'intro')", "Exception: Could not fetch value from velm member"},
    {"zavg.GetMovieLength('myLostMovies', 'intro')",
     "Exception: ZAVG_GetMovieLength() Could not open movie file " + locLost},
    {"zavg.GetNrOfScenesInMovie('myLostMovies', 'intro')",
     "Exception: ZAVG_GetNrOfScenesInMovie() Could not open movie file " + locLost},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
}

// Follows an event from the script to the recorders of the clients, and checks who hears it and
// that wrong arguments reach nobody.
TEST_F(ZavgPythonCTest, ScriptEventsReachTheClientOfTheIdOrEveryClient)
{
  Start({});
  if (!Ready())
    return;
  // The event goes with its name's Adler-32 (zlib.adler32, signed).
  EXPECT_EQ(Eval("zavg.AddScriptEvent(16, 'go')"), "True");
  // Ids 16 and 1 are the slots 15 and 0. The receivers are listed in the order of the calls, not
  // by slot.
  EXPECT_EQ(Eval("zavg.AddScriptEvent(1, 'go')"), "True");
  EXPECT_EQ(h->Receivers("AddScriptEvent"), (std::vector<int>{15, 0}));
  EXPECT_EQ(h->At(15).ValuesOf("AddScriptEvent"), (std::vector<std::string>{"go 20906199"}));
  // The script player, slots past the clients and ids below 0 hear nothing.
  for (const char* c : {"zavg.AddScriptEvent(0, 'go')", "zavg.AddScriptEvent(17, 'go')",
                        "zavg.AddScriptEvent(-1, 'go')", "zavg.AddScriptEvent(-2**31, 'go')"})
    EXPECT_EQ(Eval(c), "True") << c;
  // Still the two receivers from before: each of the four ids was answered with True and dropped.
  // The lowest 32-bit number is among them, since one less than it no longer fits.
  EXPECT_EQ(h->Receivers("AddScriptEvent"), (std::vector<int>{15, 0}));
  EXPECT_EQ(myScriptInterface->Count("AddScriptEvent"), 0);
  // A name that is not a string is refused before anyone hears of it.
  EXPECT_EQ(Eval("zavg.AddScriptEvent(1, 5)"), "TypeError: The script event name must be a string, not a int");
  EXPECT_EQ(Eval("zavg.AddScriptEventAll(None)"),
            "TypeError: The script event name must be a string, not a NoneType");
  // The refused call for player 1 added nothing to the single event that slot 0 had heard.
  EXPECT_EQ(h->At(0).ValuesOf("AddScriptEvent"), (std::vector<std::string>{"go 20906199"}));
  h->ClearRecords();
  EXPECT_EQ(Eval("zavg.AddScriptEventAll('all')"), "True");
  std::vector<int> locEveryone;
  for (int i = 0; i < 16; ++i)
    locEveryone.push_back(i);
  // Everyone from slot 0 to 15, in that order.
  EXPECT_EQ(h->Receivers("AddScriptEvent"), locEveryone);
  EXPECT_EQ(h->At(7).ValuesOf("AddScriptEvent"), (std::vector<std::string>{"all 40501562"}));
}

// The client deletes a model by its id later, so two models must not get the same one. The test
// follows the counter through successes, a client's refusal and bad arguments.
TEST_F(ZavgPythonCTest, GenericModelIdsFollowOnAlsoAcrossRefusals)
{
  Start({});
  if (!Ready())
    return;
  const std::string locFirst = Eval("zavg.CreateGenericModel(1, 'tree', P(1, 2, 3), 0.5)");
  const int locId = std::stoi(locFirst);
  // The direction left out arrives as 1 0 0 and the two texts as empty ones, which is why three
  // spaces stand before the id.
  EXPECT_EQ(h->At(0).ValuesOf("CreateGenericModelFromScript"),
            (std::vector<std::string>{"tree 1 2 3 0.5 1 0 0   " + locFirst}));
  // A refusal answers -1 and still uses its id up.
  h->At(2).myFailing.insert("CreateGenericModelFromScript");
  // The client was set to refuse this call; the direction and both texts are given this time.
  EXPECT_EQ(Eval("zavg.CreateGenericModel(3, 'rock', P(4, 5, 6), 1.0, P(0, 0, 1), 'wind', 'path')"), "-1");
  // The client was asked with the next id, first + 1, before it refused. That id is not handed out
  // again.
  EXPECT_EQ(h->At(2).ValuesOf("CreateGenericModelFromScript"),
            (std::vector<std::string>{"rock 4 5 6 1 0 0 1 wind path " + std::to_string(locId + 1)}));
  // A player id that names no one raises and takes no id; so does a place
  // that is not a number.
  EXPECT_EQ(Eval("zavg.CreateGenericModel(17, 'tree', P(1, 2, 3), 0.5)"), "Exception: Bad player id.");
  EXPECT_EQ(Eval("zavg.CreateGenericModel(-1, 'tree', P(1, 2, 3), 0.5)"), "Exception: Bad player id.");
  EXPECT_EQ(Eval("zavg.CreateGenericModel(1, 'tree', P(float('nan'), 2, 3), 0.5)").rfind("ValueError: ", 0), 0u);
  // First + 2: the three calls that raised in between took no id.
  EXPECT_EQ(Eval("zavg.CreateGenericModel(2, 'tree', P(1, 2, 3), 0.5)"), std::to_string(locId + 2));
  // Slot 0 heard of the first model and of neither refused one that named it.
  EXPECT_EQ(h->At(0).Count("CreateGenericModelFromScript"), 1);
}

// These functions count in slots, not in player ids: 5 is the bot made in slot 5. It differs from
// the camera or chat functions, where 5 would be slot 4.
TEST_F(ZavgPythonCTest, TheAIFunctionsSteerTheBotOfTheSlot)
{
  Start({});
  if (!Ready())
    return;
  // One bot, in slot 5 (freed for it).
  h->Players().RemovePlayer(&h->At(5), true, "room for a bot");
  // The player is only marked by the removal; this call carries it out, and the next line makes
  // sure that the slot is free for the bot.
  h->Players().CheckPlayerStatus();
  ASSERT_EQ(h->Players().GetServerPlayer(5), nullptr);
  SY_CAI_RecordingGame locGame;
  SY_CAI_TestWorld locWorld;
  ZAR_AIServer locServer(h->Players(), &locGame);
  // Set by hand for this test and cleared at its end, as TearDown leaves it alone.
  ZAVG_Root::ourTeams = &h->myTeams;
  const std::string locTypes = h->myDir.File("ai.velmtype");
  // The bot's definition is a document of its own, with its type file written first.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n}\n"));
  const std::string locDefinition = SycoMakeZek(
    h->myDir.Path(), "bot", "INCLUDE " + locTypes + "\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount 2\n}\n");
  SY_AIPlayerContainer* locBots = locServer.SetUpBots(&h->myMission, &locWorld);
  ASSERT_NE(locBots, nullptr);
  // Slot 5 and team 1. The server has to be set up before, as the container comes from it.
  SY_AIPlayer* locBot = locBots->CreatePlayer(5, 1, 0, locDefinition.c_str(), 0);
  ASSERT_NE(locBot, nullptr);

  EXPECT_EQ(Eval("zavg.EnableAI(5, 0)"), "True");
  // The switch is checked on the bot itself and then through the script's own question.
  EXPECT_FALSE(locBot->IsEnabled());
  EXPECT_EQ(Eval("zavg.IsAIEnabled(5)"), "False");
  EXPECT_EQ(Eval("zavg.EnableAI(5, 1)"), "True");
  EXPECT_TRUE(locBot->IsEnabled());
  EXPECT_EQ(Eval("zavg.IsAIEnabled(5)"), "True");
  // Another slot has no bot.
  EXPECT_EQ(Eval("zavg.IsAIEnabled(6)"), "False");
  EXPECT_EQ(Eval("zavg.ScriptDebugOutputAIEnable(5)"), "True");
  EXPECT_EQ(Eval("zavg.IsScriptDebugOutputAIEnable(5)"), "True");
  EXPECT_EQ(Eval("zavg.ScriptDebugOutputAIDisable(5)"), "True");
  EXPECT_EQ(Eval("zavg.IsScriptDebugOutputAIEnable(5)"), "False");
  // With no bot in the slot this question raises, whereas IsAIEnabled answers False.
  EXPECT_EQ(Eval("zavg.IsScriptDebugOutputAIEnable(6)"), "Exception: No such AI player:6");
  // The bot leaves while the container and the world it plays in still exist.
  EXPECT_TRUE(locBots->KickBot(5));
  SY_AIPlayerAI::SetFactory(nullptr);
  ZAVG_Root::ourTeams = nullptr;
}

// A recorded line reads as sender's slot, text and team flag. The test checks the circle of
// receivers for each kind of sender.
TEST_F(ZavgPythonCTest, ChatGoesToEveryoneOrTheSendersTeamInTheSendersName)
{
  Start({});
  if (!Ready())
    return;
  // The first eight slots are one side and the last eight the other.
  std::vector<int> locEveryone, locFirstSide;
  for (int i = 0; i < 16; ++i)
    locEveryone.push_back(i);
  for (int i = 0; i < 8; ++i)
    locFirstSide.push_back(i);
  // Id 16 is the player of slot 15.
  EXPECT_EQ(Eval("zavg.SendChat(16, 'x')"), "True");
  // The sender is among the receivers.
  EXPECT_EQ(h->Receivers("PlayerReceiveChat"), locEveryone);
  EXPECT_EQ(h->At(3).ValuesOf("PlayerReceiveChat"), (std::vector<std::string>{"15 x 0"}));
  // Ids past the clients and below 0, and a player on the way out, send
  // nothing.
  h->Players().GetServerPlayer(4)->MarkForRemoval(0.0f);
  // Cleared after the player was marked, so that the next checks see just what the refused calls
  // sent.
  h->ClearRecords();
  // Id 5 is the player of slot 4, marked for removal just above; it may no longer send, although
  // it still hears the others.
  for (int locId : {17, -1, 5})
    EXPECT_EQ(Eval("zavg.SendChat(" + std::to_string(locId) + ", 'x')"),
              "player.UnknownPlayerException: The given player id " + std::to_string(locId) + " is invalid.");
  EXPECT_TRUE(h->Receivers("PlayerReceiveChat").empty());
  // A team line stays on the sender's side; the game's own goes to every
  // player, without a sender (one on the way out still hears both).
  EXPECT_EQ(Eval("zavg.SendChat(2, 'hold', 1)"), "True");
  // Id 2 is slot 1, on the first side, so slots 0 to 7 hear the line.
  EXPECT_EQ(h->Receivers("PlayerReceiveChat"), locFirstSide);
  EXPECT_EQ(h->At(0).ValuesOf("PlayerReceiveChat"), (std::vector<std::string>{"1 hold 1"}));
  h->ClearRecords();
  EXPECT_EQ(Eval("zavg.SendChat(0, 'game over', 1)"), "True");
  // The team flag does not narrow the circle for id 0, as the script player stands on neither
  // side.
  EXPECT_EQ(h->Receivers("PlayerReceiveChat"), locEveryone);
  EXPECT_EQ(h->At(12).ValuesOf("PlayerReceiveChat"), (std::vector<std::string>{"255 game over 1"}));
  // Wide text: other letters pass whole, and 255 characters at most.
  h->ClearRecords();
  EXPECT_EQ(Eval("zavg.SendChat(1, 'caf\\u00e9 ' + 'y' * 300)"), "True");
  // The word and its blank are 5 characters, which leaves 250 of the 300 letters y up to 255. The
  // accented letter counts as one, although it takes two bytes in the recorder's text.
  EXPECT_EQ(h->At(0).ValuesOf("PlayerReceiveChat"),
            (std::vector<std::string>{"0 caf\xc3\xa9 " + std::string(250, 'y') + " 0"}));
  // A receiver that refuses makes the call fail; the others still hear it.
  h->ClearRecords();
  h->At(9).myFailing.insert("PlayerReceiveChat");
  EXPECT_EQ(Eval("zavg.SendChat(1, 'x')"), "Exception: Failed with ZAVG_Root::ourGame->SendChat");
  // The call went on past slot 9 to the end, so an exception here does not mean that nobody
  // received the line.
  EXPECT_EQ(h->Receivers("PlayerReceiveChat"), locEveryone);
}

// Commands for one player's view. The functions differ in how they answer trouble: bad ids and bad
// numbers raise, and a client that refuses a spline gives False.
TEST_F(ZavgPythonCTest, FadeInAndCameraCommandsReachTheirPlayer)
{
  Start({});
  if (!Ready())
    return;
  // The fade is the first player's; no time or less becomes 0.1 s (as a
  // float: 0.100000001).
  for (const char* c : {"zavg.FadeIn(0)", "zavg.FadeIn(-3)", "zavg.FadeIn(2.5)"})
    EXPECT_EQ(Eval(c), "True") << c;
  // 2.5 passes as it is, after the two that were raised to the least time.
  EXPECT_EQ(h->At(0).ValuesOf("FadeInGame"), (std::vector<std::string>{"0.100000001", "0.100000001", "2.5"}));
  EXPECT_EQ(h->Receivers("FadeInGame"), (std::vector<int>{0, 0, 0}));
  // Not a number would slip past a test for "not above 0", so it has a refusal of its own.
  EXPECT_EQ(Eval("zavg.FadeIn(float('nan'))"), "ValueError: The fade time must be a number.");
  // There is a player object in slot 0 still, but a player on the way out no longer counts as one.
  h->Players().GetServerPlayer(0)->MarkForRemoval(0.0f);
  EXPECT_EQ(Eval("zavg.FadeIn(1.0)"), "player.UnknownPlayerException: No valid player initialized");
  // Neither the refused time nor the call after the mark reached the client.
  EXPECT_EQ(h->At(0).Count("FadeInGame"), 3);

  EXPECT_EQ(Eval("zavg.SetCamera(3, P(1, 2, 3), P(4, 5, 6))"), "True");
  EXPECT_EQ(h->At(2).ValuesOf("CameraSetPositionAndTarget"), (std::vector<std::string>{"1 2 3 4 5 6"}));
  // Id 0 is the script player, which has a camera command of its own to record.
  EXPECT_EQ(Eval("zavg.SetCamera(0, P(0, 9, 0), P(1, 0, 1))"), "True");
  EXPECT_EQ(myScriptInterface->ValuesOf("CameraSetPositionAndTarget"), (std::vector<std::string>{"0 9 0 1 0 1"}));
  // Id 1 is slot 0, the player marked above; it is refused with the same message as ids outside
  // the range.
  for (int locId : {17, -1, 1})
    EXPECT_EQ(Eval("zavg.SetCamera(" + std::to_string(locId) + ", P(1, 2, 3), P(4, 5, 6))"),
              "Exception: Bad player id " + std::to_string(locId) + ".");
  EXPECT_EQ(Eval("zavg.SetCamera(2, P(float('inf'), 2, 3), P(4, 5, 6))").rfind("ValueError: ", 0), 0u);
  // Slot 2 and the script player at 255, and nobody for the four refused calls.
  EXPECT_EQ(h->Receivers("CameraSetPositionAndTarget"), (std::vector<int>{2, 255}));

  // The new form looks one unit along (pitch, heading): heading pi/2 from
  // (1, 2, 3) looks at (1 - sin(pi/2), 2, 3 + cos(pi/2)).
  ASSERT_EQ(Exec("import math\nimport zav.common.math as M\n"), "");
  EXPECT_EQ(Eval("zavg.SetCameraNew(2, M.Vector3(1, 2, 3), M.Vector2(0, math.pi / 2))"), "True");
  // With a heading of pi/2 the sine is 1 and the cosine practically 0, so the target is (1 - 1, 2,
  // 3 + 0) = (0, 2, 3).
  EXPECT_EQ(h->At(1).ValuesOf("CameraSetPositionAndTarget"), (std::vector<std::string>{"1 2 3 0 2 3"}));
  // The new form takes the math module's own types and nothing else, not even the Position the
  // older form is given.
  EXPECT_EQ(Eval("zavg.SetCameraNew(2, P(1, 2, 3), M.Vector2(0, 0))"),
            "TypeError: The camera position must be a Vector3, not a Position");
  EXPECT_EQ(Eval("zavg.SetCameraNew(2, M.Vector3(1, 2, 3), (0, 0))"),
            "TypeError: The camera rotation must be a Vector2, not a tuple");
  EXPECT_EQ(Eval("zavg.SetCameraNew(2, M.Vector3(1, 2, 3), M.Vector2(float('nan'), 0))"),
            "ValueError: The camera's position and rotation must be finite.");
  EXPECT_EQ(Eval("zavg.SetCameraNew(17, M.Vector3(1, 2, 3), M.Vector2(0, 0))"), "Exception: Bad player id 17.");
  // One command came through before; five refusals have added none.
  EXPECT_EQ(h->At(1).Count("CameraSetPositionAndTarget"), 1);

  // Spline kinds by their text; any other text runs kind 0.
  const struct
  {
    // The texts are compared with their case: "st_look_at" is not the known kind and falls back to
    // 0, just as the empty text does.
    const char* myKind;
    int myValue;
  } locKinds[] = {{"ST_POSITION_AND_ORIENTATION", 0}, {"ST_POSITION", 1}, {"ST_ORIENTATION", 2},
                  {"ST_LOOK_AT", 3},                  {"st_look_at", 0},  {"", 0}};
  for (const auto& k : locKinds)
  {
    // Cleared for each row, so that the recorder holds the one command of that row.
    h->ClearRecords();
    EXPECT_EQ(Eval(std::string("zavg.CameraSplineFromFile(2, 'intro.spl', '") + k.myKind +
                   "', 4.0, 0.75, P(0, 10, 0), P(0, 0, 1))"),
              "True")
      << k.myKind;
    EXPECT_EQ(h->At(1).ValuesOf("CameraSplineFromFile"),
              (std::vector<std::string>{"intro.spl " + std::to_string(k.myValue) + " 4 0.75 0 10 0 0 0 1"}))
      << k.myKind;
  }
  h->At(1).myFailing.insert("CameraSplineFromFile");
  // The client's refusal comes back as False; the player that does not exist, next, raises.
  EXPECT_EQ(Eval("zavg.CameraSplineFromFile(2, 'a', 'ST_POSITION', 1.0, 1.0, P(0, 0, 0), P(0, 0, 1))"), "False");
  EXPECT_EQ(Eval("zavg.CameraSplineFromFile(17, 'a', 'ST_POSITION', 1.0, 1.0, P(0, 0, 0), P(0, 0, 1))"),
            "Exception: Bad player id.");
  EXPECT_EQ(Eval("zavg.CameraSplineFromFile(2, 'a', 'ST_POSITION', float('nan'), 1.0, P(0, 0, 0), P(0, 0, 1))"),
            "ValueError: The spline's time and field of view must be numbers.");
}

// Objectives are known to the client by the sum of their name. The script gives names, and what
// arrives are numbers.
TEST_F(ZavgPythonCTest, ObjectivesAndTheirMarkersGoByTheNamesHash)
{
  Start({});
  if (!Ready())
    return;
  // The sums as text, taken from Python, to put at the front of the expected records.
  const std::string locTake = Eval("zlib.adler32(b'take')");
  const std::string locHold = Eval("zlib.adler32(b'hold')");
  // State texts give 0, 1, 2, 3 and 5; the kind says whether it is secondary.
  const struct
  {
    const char* myKind;
    const char* myState;
    // What follows the name's sum: the three numbers of the call, the place, the state's number
    // and at the end 1 for a secondary objective or 0 for a primary one.
    const char* myValues;
  } locCases[] = {{"primary", "completed", "3 1 7 1 2 3 0 0"}, {"secondary", "canceled", "3 1 7 1 2 3 1 1"},
                  {"primary", "failed", "3 1 7 1 2 3 2 0"},    {"secondary", "new", "3 1 7 1 2 3 3 1"},
                  {"primary", "removed", "3 1 7 1 2 3 5 0"}};
  for (const auto& c : locCases)
  {
    h->ClearRecords();
    EXPECT_EQ(Eval(std::string("zavg.SetObjective(2, 'take', 3, 1, 7, P(1, 2, 3), '") + c.myKind + "', '" +
                   c.myState + "')"),
              "True")
      << c.myState;
    // One record for each row, with the state and the kind as the last two numbers.
    EXPECT_EQ(h->At(1).ValuesOf("SetObjective"), (std::vector<std::string>{locTake + " " + c.myValues}));
  }
  // From here on no SetObjective may arrive, which is checked further down after the refusals.
  h->ClearRecords();
  EXPECT_EQ(Eval("zavg.SetObjective(2, 'take', 3, 0, 7, P(1, 2, 3), 'primary', 'active')"),
            "Exception: State not valid.");
  // The two texts are checked each on its own, with a message for each.
  EXPECT_EQ(Eval("zavg.SetObjective(2, 'take', 3, 0, 7, P(1, 2, 3), 'tertiary', 'new')"),
            "Exception: Objective not valid.");
  EXPECT_EQ(Eval("zavg.SetObjective(17, 'take', 3, 0, 7, P(1, 2, 3), 'primary', 'new')"),
            "Exception: Player 17 not valid");
  // An update carries two names, the old and the next, and no state. 'secondary' becomes the 1 at
  // the end.
  EXPECT_EQ(Eval("zavg.UpdateObjective(2, 'take', 'hold', 4, 0, 9, P(1, 2, 3), 'secondary')"), "True");
  EXPECT_EQ(h->At(1).ValuesOf("UpdateObjective"),
            (std::vector<std::string>{locTake + " " + locHold + " 4 0 9 1 2 3 1"}));
  EXPECT_EQ(Eval("zavg.UpdateObjective(2, 'take', 'hold', 4, 0, 9, P(1, 2, 3), 'new')"),
            "Exception: zavg.UpdateObjective: Objective not valid.");
  h->At(1).myFailing.insert("UpdateObjective");
  // A refused update answers False, while a refused marker raises further down.
  EXPECT_EQ(Eval("zavg.UpdateObjective(2, 'take', 'hold', 4, 0, 9, P(1, 2, 3), 'primary')"), "False");
  // The three refused calls above did not reach the player.
  EXPECT_EQ(h->Receivers("SetObjective"), std::vector<int>{});

  // Markers: the player's index comes back; a full objective raises.
  EXPECT_EQ(Eval("zavg.AddSubObjectiveMarker(2, 'take', 12, 1.0, 2.0, 3.0)"), "0");
  // The indices come from the player's side: 0 for the first marker of the objective and 1 for the
  // second. A script needs the index to remove the marker again.
  EXPECT_EQ(Eval("zavg.AddSubObjectiveMarker(2, 'take', 12, 4.0, 5.0, 6.0)"), "1");
  EXPECT_EQ(h->At(1).ValuesOf("AddSubObjectiveMarker"),
            (std::vector<std::string>{locTake + " 12 1 2 3", locTake + " 12 4 5 6"}));
  h->At(1).myFailing.insert("AddSubObjectiveMarker");
  EXPECT_EQ(Eval("zavg.AddSubObjectiveMarker(2, 'take', 12, 1.0, 2.0, 3.0)"),
            "Exception: No room for more objctive markers in this objective.");
  EXPECT_EQ(Eval("zavg.AddSubObjectiveMarker(2, 'take', 12, float('nan'), 2.0, 3.0)"),
            "ValueError: The marker's position must be finite.");
  // The script player is a valid receiver and has indices of its own, starting at 0 again.
  EXPECT_EQ(Eval("zavg.AddSubObjectiveMarker(0, 'take', 12, 1.0, 2.0, 3.0)"), "0");
  EXPECT_EQ(Eval("zavg.RemoveSubObjectiveMarker(2, 'take', 1, 1)"), "True");
  EXPECT_EQ(h->At(1).ValuesOf("RemoveSubObjectiveMarker"), (std::vector<std::string>{locTake + " 1 1"}));
  h->At(1).myFailing.insert("RemoveSubObjectiveMarker");
  // The index is named in the message because the script handed it over, and here the client
  // refused it.
  EXPECT_EQ(Eval("zavg.RemoveSubObjectiveMarker(2, 'take', 4, 0)"),
            "Exception: Could not remove sub objective with index 4.");
  // A bad id raises before the client is asked.
  EXPECT_EQ(Eval("zavg.RemoveSubObjectiveMarker(-1, 'take', 4, 0)"), "Exception: Player -1 not valid");
}

// The receiver is either the name of a side or a player's id. Showing, hiding and purging are
// tested in turn, and each has its own way to report trouble.
TEST_F(ZavgPythonCTest, MessageBoxesGoToASideOrOnePlayer)
{
  Start({});
  if (!Ready())
    return;
  std::vector<int> locEveryone, locFirst, locSecond;
  // Each slot goes into its half and into the full list: 0 to 7 into the first, 8 to 15 into the
  // second.
  for (int i = 0; i < 16; ++i)
    (i < 8 ? locFirst : locSecond).push_back(i), locEveryone.push_back(i);
  const std::string locIntro = Eval("zlib.adler32(b'intro')");
  const struct
  {
    // Python text that goes into the call as it stands, so a side carries its own quotes and an id
    // has none.
    const char* myReceiver;
    // 'usa' is the first side and 'nato' the second. 'soviet' is a known side that nobody plays
    // here: the call succeeds and reaches no one.
    std::vector<int> mySlots;
  } locCases[] = {{"'all'", locEveryone}, {"'usa'", locFirst}, {"'nato'", locSecond}, {"'soviet'", {}},
                  {"3", {2}},            {"16", {15}}};
  for (const auto& c : locCases)
  {
    // Cleared before each row, as the receivers are compared whole.
    h->ClearRecords();
    EXPECT_EQ(Eval(std::string("zavg.ShowMessageBox(") + c.myReceiver + ", 'intro', 4, 7, P(1, 2, 3), 1)"), "True")
      << c.myReceiver;
    EXPECT_EQ(h->Receivers("ShowMessageBox"), c.mySlots) << c.myReceiver;
  }
  // Left over from the last row, id 16: the text's sum, the two numbers, the place and the flag.
  EXPECT_EQ(h->At(15).ValuesOf("ShowMessageBox"), (std::vector<std::string>{locIntro + " 4 7 1 2 3 1"}));
  h->ClearRecords();
  EXPECT_EQ(Eval("zavg.ShowMessageBox(0, 'intro', 4, 7, P(1, 2, 3), 1)"),
            "player.PlayerException: Trying to show message box to scriptplayer");
  // The message names the slot, one below the id: 16 for id 17 and -5 for id -4.
  EXPECT_EQ(Eval("zavg.ShowMessageBox(17, 'intro', 4, 7, P(1, 2, 3), 1)"),
            "player.UnknownPlayerException: Failed to find a valid player with id 16");
  EXPECT_EQ(Eval("zavg.ShowMessageBox(-4, 'intro', 4, 7, P(1, 2, 3), 1)"),
            "player.UnknownPlayerException: Failed to find a valid player with id -5");
  // An id too large for the game's integers is an unknown player as well and does not end in an
  // overflow.
  EXPECT_EQ(Eval("zavg.ShowMessageBox(2**40, 'intro', 4, 7, P(1, 2, 3), 1)").rfind("player.Unknown", 0), 0u);
  EXPECT_EQ(Eval("zavg.ShowMessageBox('everyone', 'intro', 4, 7, P(1, 2, 3), 1)"), "ValueError: Unknown side everyone");
  EXPECT_EQ(Eval("zavg.ShowMessageBox(None, 'intro', 4, 7, P(1, 2, 3), 1)").rfind("TypeError: ", 0), 0u);
  EXPECT_TRUE(h->Receivers("ShowMessageBox").empty());
  // The first refusal ends the walk.
  h->At(4).myFailing.insert("ShowMessageBox");
  // The optional last argument is accepted and has no effect on what is sent.
  EXPECT_EQ(Eval("zavg.ShowMessageBox('all', 'intro', 4, 7, P(1, 2, 3), 0, 'ignored')"),
            "Exception: Failed to show message box intro");
  // Slot 4 was asked and refused; slots 5 to 15 were not asked any more. The first four keep the
  // box they were shown.
  EXPECT_EQ(h->Receivers("ShowMessageBox"), (std::vector<int>{0, 1, 2, 3, 4}));

  // Hiding: 0 is the script player; the time defaults to 0.
  EXPECT_EQ(Eval("zavg.HideMessageBox(0)"), "True");
  // Id 2 is slot 1, and the time arrives as given.
  EXPECT_EQ(Eval("zavg.HideMessageBox(2, 1.5)"), "True");
  EXPECT_EQ(myScriptInterface->ValuesOf("HideMessageBox"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(h->At(1).ValuesOf("HideMessageBox"), (std::vector<std::string>{"1.5"}));
  // Unlike ShowMessageBox, this function names the id itself in its message, not the slot.
  EXPECT_EQ(Eval("zavg.HideMessageBox(-1)"), "player.UnknownPlayerException: Failed to find a valid player with id -1");
  EXPECT_EQ(Eval("zavg.HideMessageBox(17)"), "player.UnknownPlayerException: Failed to find a valid player with id 17");
  h->At(1).myFailing.insert("HideMessageBox");
  // The client's refusal is answered with False here, where showing raises.
  EXPECT_EQ(Eval("zavg.HideMessageBox(2)"), "False");

  // Purging walks the same receivers; a refusal answers False.
  h->ClearRecords();
  EXPECT_EQ(Eval("zavg.PurgeMessageBoxQueue('nato')"), "True");
  // Purging by side reaches the same eight slots as showing does.
  EXPECT_EQ(h->Receivers("PurgeMessageBoxQueue"), locSecond);
  EXPECT_EQ(Eval("zavg.PurgeMessageBoxQueue(0)"),
            "player.PlayerException: Trying to purge the scriptplayers message box queue");
  h->At(9).myFailing.insert("PurgeMessageBoxQueue");
  // Id 10 is the player of slot 9, the one set to refuse.
  EXPECT_EQ(Eval("zavg.PurgeMessageBoxQueue(10)"), "False");
  // The side without slot 9 is not touched by its refusal.
  EXPECT_EQ(Eval("zavg.PurgeMessageBoxQueue('usa')"), "True");
}

// Two small commands for one client, with the same split as elsewhere: no such player raises, a
// refusing player gives False.
TEST_F(ZavgPythonCTest, TimersAndTheRemovalOfGenericModels)
{
  Start({});
  if (!Ready())
    return;
  // The value goes first, then the name and the time.
  EXPECT_EQ(Eval("zavg.ShowTimer(2, 'clock', 30.0)"), "True");
  EXPECT_EQ(Eval("zavg.ShowTimer(2, 'clock', 12.5, 3)"), "True");
  // The optional value comes last in the call and first in the record, and is 0 when it is left
  // out.
  EXPECT_EQ(h->At(1).ValuesOf("ShowTimer"), (std::vector<std::string>{"0 clock 30", "3 clock 12.5"}));
  EXPECT_EQ(Eval("zavg.ShowTimer(17, 'clock', 30.0)"), "Exception: Bad player id.");
  EXPECT_EQ(Eval("zavg.ShowTimer(2, 'clock', float('nan'))"), "ValueError: The timer's time must be a number.");
  h->At(1).myFailing.insert("ShowTimer");
  EXPECT_EQ(Eval("zavg.ShowTimer(2, 'clock', 30.0)"), "False");

  // A real model is made first, so that the id to delete is one the module has handed out.
  const std::string locId = Eval("zavg.CreateGenericModel(3, 'tree', P(1, 2, 3), 0.5)");
  EXPECT_EQ(Eval("zavg.DeleteGenericModel(3, " + locId + ")"), "True");
  EXPECT_EQ(h->At(2).ValuesOf("DeleteGenericModel"), (std::vector<std::string>{locId}));
  h->At(2).myFailing.insert("DeleteGenericModel");
  // The module asks the client again although the model was deleted already; the answer is the
  // client's.
  EXPECT_EQ(Eval("zavg.DeleteGenericModel(3, " + locId + ")"), "False");
  h->Players().GetServerPlayer(2)->MarkForRemoval(0.0f);
  // Once the player is on the way out its id is bad, and the client is no longer asked.
  EXPECT_EQ(Eval("zavg.DeleteGenericModel(3, " + locId + ")"), "Exception: Bad player id.");
  EXPECT_EQ(Eval("zavg.DeleteGenericModel(-1, 0)"), "Exception: Bad player id.");
  // The deletion and the refused deletion. The two calls with a bad player did not come this far.
  EXPECT_EQ(h->At(2).Count("DeleteGenericModel"), 2);
}

// What a team sees is kept as one bit for each unit in the team's record. The test sets these bits
// by hand and so needs no line of sight.
TEST_F(ZavgPythonCTest, VisibleEnemiesAreTheTeamsSeenUnitsOfOtherTeams)
{
  Start({});
  if (!Ready())
    return;
  std::unique_ptr<Zek> locDocument = LoadTeamRecords(*h);
  ASSERT_TRUE(locDocument);
  ZAVG_Root::ourTeams = &h->myTeams;
  // Units of team 1 at x 100 and 700, of team 2 at 120 and 900, and a
  // neutral one: team 1 sees all but the one at 900.
  const struct
  {
    int myTeam;
    float myX;
    // Whether team 1 sees the unit. Team 2's single bit is set after the loop.
    bool mySeenFlag;
  } locUnits[] = {{1, 100.0f, true}, {2, 120.0f, true}, {1, 700.0f, true}, {2, 900.0f, false}, {0, 140.0f, true}};
  // Ids in the order of the units above, so that locIds[1] is the team 2 unit at 120 and locIds[2]
  // the team 1 unit at 700.
  std::vector<int> locIds;
  for (const auto& u : locUnits)
  {
    ZAR_Unit* locUnit = Make("tank", 255, u.myX, 300.0f);
    ASSERT_NE(locUnit, nullptr);
    ASSERT_TRUE(locUnit->SetTeam(u.myTeam));
    locIds.push_back(locUnit->GetId());
    // The bit's place is the low 16 bits of the id, which is the unit's slot.
    h->myTeams.GetDescription(1)->myUnitBits[(uint16_t)locUnit->GetId()] = u.mySeenFlag;
  }
  // Team 2 sees only the team-1 unit at 700.
  h->myTeams.GetDescription(2)->myUnitBits[(uint16_t)locIds[2]] = true;
  // Writes ids the way Python prints a list, with a comma and a blank between them, to compare
  // with the answer's text.
  auto list = [](std::initializer_list<int> someIds) {
    std::string locText = "[";
    for (int i : someIds)
      locText += (locText.size() > 1 ? ", " : "") + std::to_string(i);
    return locText + "]";
  };
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnits(1)"), list({locIds[1]}));
  // The other team 1 unit, at 100, is an enemy too but not seen, so it is missing.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnits(2)"), list({locIds[2]}));
  // Neutral units are no one's enemies and have none.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnits(0)"), "[]");
  // The unit stands in the centre of the circle on the ground; the height of 50 does not count.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnitsInArea(2, P(700, 50, 300), 10.0)"), list({locIds[2]}));
  // The unit at 100 is inside the circle, but team 2 does not see it: both conditions have to
  // hold.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnitsInArea(2, P(100, 0, 300), 10.0)"), "[]");
  // Within 50 of 110 stand the units at 100, 120 and 140. The first is of team 1 itself and the
  // last is neutral, so one is left.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnitsInArea(1, P(110, 0, 300), 50.0)"), list({locIds[1]}));
  // Teams without a record, and bad areas, are refused.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnits(3)"), "ValueError: Unknown team 3.");
  // A negative team is refused by the same check and is not used as an index.
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnits(-1)"), "ValueError: Unknown team -1.");
  EXPECT_EQ(Eval("zavg.GetVisibleEnemyUnitsInArea(1, P(110, 0, 300), float('nan'))"),
            "ValueError: The radius is not finite.");
  // The meta type is the unit type's "myType".
  EXPECT_EQ(Eval("zavg.GetMetaType(" + std::to_string(locIds[0]) + ")"),
            std::to_string(h->myUnits->GetUnit((unsigned)locIds[0])->GetType()->GetType()));
  EXPECT_EQ(Eval("zavg.GetMetaType(600)"), "unit.UnknownUnitException: No such unit ('600').");
  ZAVG_Root::ourTeams = nullptr;
}

// Buildings and props are found by the sum of their name. Their data are written into an object
// the script provides, as for units.
TEST_F(ZavgPythonCTest, BuildingsAndPropsByName)
{
  Start({});
  if (!Ready())
    return;
  ZAR_BuildingRelation locRelations(&h->Players(), &h->myGame->GetBuildings());
  // Two slots, each with a heading at the same place in the other list. The number comes back to
  // the script as numSlots.
  ZAVG_Building::Layout locLayout;
  locLayout.myName = "barn";
  locLayout.mySlots.Add(KC_Vector3f(500.0f, 0.0f, 501.0f));
  locLayout.mySlots.Add(KC_Vector3f(502.0f, 0.0f, 501.0f));
  locLayout.mySlotHeadings.Add(0.5f);
  locLayout.mySlotHeadings.Add(0.5f);
  locLayout.myDoors.Add(KC_Vector3f(500.0f, 0.0f, 510.0f));
  std::unique_ptr<ZAVG_Building> locBarn(ZAVG_Building::Create(KC_Adler32Hash("barn"), locLayout,
                                                               KC_Vector3f(500.0f, 0.0f, 500.0f), 100, &h->Players(),
                                                               h->myUnits.get(), &locRelations));
  ASSERT_NE(locBarn, nullptr);
  // The match gets the bare pointer; locBarn stays the owner until the end of the test.
  ASSERT_TRUE(h->myGame->GetBuildings().AddBuilding(locBarn.get()));
  // A crate of armour 5, health 100 of 120, turned by 0.5.
  ZAVG_GameObject_Destroyable locCrate(2.0f, 5, 100, 120, KC_Vector3f(40.0f, 0.0f, 60.0f), KC_Vector3f(0.5f, 0.0f, 0.0f),
                                       KC_Adler32Hash("crate"), &h->Players());
  ASSERT_TRUE(h->myGame->AddDestroyable(&locCrate));
  // The two records are found differently: a building by the attribute myName and a prop by
  // _GameObject__name. data() lists what a call has written, apart from the position, which
  // place() takes to pieces.
  ASSERT_EQ(Exec("class Record: pass\nb = Record()\nb.myName = 'barn'\ng = Record()\ng._GameObject__name = 'crate'\n"
                 "def data(o):\n    return sorted((k, v) for k, v in vars(o).items() if k.startswith('_') and "
                 "not k.endswith('position'))\n"
                 "def place(p):\n    return (p._Position__x, p._Position__z)\n"),
            "");
  // The rows run on the same building: health 100 is set to 50, then 50 - 20 = 30 and 30 - 5 = 25.
  // With isVulnerable at 0 the next hit is answered with True and takes nothing. For the prop a
  // hit of 25 less the armour of 5 takes 20, from 100 to 80.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    // Without the flag only the changing attributes.
    {"zavg.GetBuildingData(b)", "True"},
    {"data(b)", "[('_Building__health', 100), ('_Building__isVulnerable', 1)]"},
    {"zavg.GetBuildingData(b, 1)", "True"},
    {"data(b)", "[('_Building__armor', 0), ('_Building__health', 100), ('_Building__isVulnerable', 1), "
                "('_Building__maxHealth', 100), ('_Building__numSlots', 2)]"},
    {"place(b._Building__position)", "(500.0, 500.0)"},
    {"zavg.SetBuildingData('barn', 'health', 50)", "True"},
    {"zavg.SetBuildingData('shed', 'health', 50)", "False"},
    {"zavg.SetBuildingData('barn', 'roof', 50)", "AttributeError: Building have no 'roof' attribute."},
    {"zavg.SetBuildingData('barn', 'health', 'x')", "TypeError: health must be an integer, not str"},
    {"zavg.DamageBuilding('barn', 20)", "True"},
    {"zavg.DamageBuildingEx(zlib.adler32(b'barn'), 5)", "True"},
    {"zavg.GetBuildingData(b) and b._Building__health", "25"},
    {"zavg.SetBuildingData('barn', 'isVulnerable', 0)", "True"},
    {"zavg.DamageBuilding('barn', 20)", "True"},
    {"zavg.GetBuildingData(b) and (b._Building__health, b._Building__isVulnerable)", "(25, 0)"},
    {"zavg.DamageBuilding('shed', 20)", "building.UnknownBuildingException: No building named shed"},
    {"zavg.DamageBuildingEx(7, 20)", "building.UnknownBuildingException: No building with the name hash 7"},
    {"zavg.DamageBuilding('barn', -20)", "ValueError: The damage must not be negative."},
    {"zavg.GetBuildingData(g)", "AttributeError: 'Record' object has no attribute 'myName'"},
    // The prop: the armour comes off each hit.
    {"zavg.GetGameObjectData(g)", "True"},
    {"data(g)", "[('_GameObject__heading', 0.5), ('_GameObject__health', 100), ('_GameObject__name', 'crate')]"},
    {"zavg.GetGameObjectData(g, 1) and (g._GameObject__armor, g._GameObject__maxHealth)", "(5, 120)"},
    {"place(g._GameObject__position)", "(40.0, 60.0)"},
    {"zavg.DamageGameObject('crate', 25)", "True"},
    {"zavg.GetGameObjectData(g) and g._GameObject__health", "80"},
    {"zavg.MakeDestructibleObjectInvurnable('crate', 1)", "True"},
    {"zavg.DamageGameObject('crate', 25)", "True"},
    {"zavg.GetGameObjectData(g) and g._GameObject__health", "80"},
    {"zavg.DamageGameObject('vase', 25)", "destructiblegameobject.UnknownGameObjectException: No GameObject named vase"},
    {"zavg.MakeDestructibleObjectInvurnable('vase', 0)",
     "destructiblegameobject.UnknownGameObjectException: No GameObject named vase"},
  };
  // Taking out or moving a row changes the health that later rows expect.
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCode), c.myResult) << c.myCode;
  // 50 - 20 - 5: heavily damaged, and the script's vulnerability stays.
  EXPECT_EQ(locBarn->GetHealth(), 25);
  EXPECT_EQ(locBarn->GetDamageState(), ZAVG_Building::STATE_HEAVILY_DAMAGED);
  // The second hit of 25 came after the prop was made invulnerable and left the 80 as they were.
  EXPECT_EQ(locCrate.GetHealth(), 80);
  EXPECT_TRUE(locCrate.IsInvulnerable());
  // A health above the maximum is the maximum.
  EXPECT_EQ(Eval("zavg.SetBuildingData('barn', 'health', 500)"), "True");
  EXPECT_EQ(locBarn->GetHealth(), 100);
  // The damage state follows the health back up when the script repairs the building.
  EXPECT_EQ(locBarn->GetDamageState(), ZAVG_Building::STATE_INTACT);
  // The prop is a local and the building belongs to a local pointer, so both are taken out of the
  // match before they are destroyed.
  h->myGame->RemoveDestroyable(&locCrate);
  ASSERT_TRUE(h->myGame->GetBuildings().RemoveBuilding(locBarn.get()));
}

// All that a script reads from the mission's files: places of instances, the map's name and the
// masks of the deployment zones.
TEST_F(ZavgPythonCTest, InstancesTheMapsNameAndDeploymentZonesFromTheMission)
{
  Start({});
  if (!Ready())
    return;
  // Before a mission: nothing to find.
  EXPECT_EQ(Eval("zavg.GetDeploymentZoneFileName('north')"),
            "ValueError: Can't find mySinglePlayerDeploymentAreaMask in myMissionStats");
  // Both functions look for the masks in the mission's stats, but they fail with different
  // exceptions.
  EXPECT_EQ(Eval("zavg.AddDeploymentZone('north')"),
            "Exception: Could not fetch mySinglePlayerDeploymentAreaMask from map root");
  SycoMissionFixture locFixture;
  SycoMissionFixture::Options o;
  // The type names matter here: an instance's kind decides how its rotation is read, as the rows
  // for the agent and the camera show.
  o.myMapTypes = "CLASS HPB\n{\nDECIMAL myX 0\nDECIMAL myY 0\nDECIMAL myZ 0\n}\n"
                 "CLASS ZavedAgentInstance\n{\nHPB myPosition\nHPB myHPB\nTEXT myType\n}\n"
                 "SCRIPTCLASS AgentList\n{\nZavedAgentInstance\n}\n"
                 "CLASS ZavedCameraInstance\n{\nHPB myPosition\nHPB myRotation\n}\n"
                 "SCRIPTCLASS CameraList\n{\nZavedCameraInstance\n}\n"
                 "CLASS ZavedAreaInstance\n{\nHPB myPosition\nDECIMAL myRadius 0\n}\n"
                 "SCRIPTCLASS AreaList\n{\nZavedAreaInstance\n}\n"
                 "CLASS Masks\n{\nTEXT north\nTEXT south\n}\n";
  o.myInstanceDataTypeMembers = "AgentList myAgentInstances\nCameraList myMiscInstances\nAreaList mySpeedTreeInstances\n";
  // One instance of each kind: "guard", an agent with angles in degrees and a type, "eye", a
  // camera with a rotation of its own, and "pond", an area with a radius.
  o.myMapInstanceMembers =
    "\t\tmyAgentInstances\n\t\t{\n\t\t\tZavedAgentInstance guard\n\t\t\t{\n\t\t\t\tmyPosition\n\t\t\t\t{\n"
    "\t\t\t\t\tmyX 10\n\t\t\t\t\tmyY 3\n\t\t\t\t\tmyZ 20\n\t\t\t\t}\n\t\t\t\tmyHPB\n\t\t\t\t{\n\t\t\t\t\tmyX 90\n"
    "\t\t\t\t\tmyY 180\n\t\t\t\t}\n\t\t\t\tmyType rifleman\n\t\t\t}\n\t\t}\n"
    "\t\tmyMiscInstances\n\t\t{\n\t\t\tZavedCameraInstance eye\n\t\t\t{\n\t\t\t\tmyRotation\n\t\t\t\t{\n"
    "\t\t\t\t\tmyX 0.25\n\t\t\t\t\tmyY 0.5\n\t\t\t\t\tmyZ 0.75\n\t\t\t\t}\n\t\t\t}\n\t\t}\n"
    "\t\tmySpeedTreeInstances\n\t\t{\n\t\t\tZavedAreaInstance pond\n\t\t\t{\n\t\t\t\tmyRadius 12.5\n\t\t\t}\n\t\t}\n";
  o.mySinglePlayerStatsTypeMembers = "Masks mySinglePlayerDeploymentAreaMask\n";
  // Two masks by name. No file is made for either; the test brings the north image itself and
  // leaves the south one missing.
  o.mySinglePlayerStatsMembers =
    "\t\tmySinglePlayerDeploymentAreaMask\n\t\t{\n\t\t\tnorth masks/north.tga\n\t\t\tsouth masks/south.tga\n\t\t}\n";
  ASSERT_TRUE(locFixture.Build(h->myDir.Path() + "/mission", o));
  // Replaces the empty mission with the one just built; the calls above had to come before this.
  h->myMission.Init(locFixture.myMission.c_str());
  ASSERT_TRUE(h->myMission.IsLoaded());
  h->myTeams.SetTeams(1, 2);
  ZAVG_Root::ourTeams = &h->myTeams;
  // The north mask is loaded already; the south one's file is missing.
  SycoEnsureImageFactory();
  // 32 bits for each pixel and 256 by 256 pixels, filled with 0. The image is not deleted here, as
  // the zone made from it takes it.
  KC_Image* locImage = KC_Image::CreateImage(32, 256, 256);
  locImage->Fill(0);
  ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::GetInstance();
  // The zone is added under the very path the mission gives for 'north', so that
  // AddDeploymentZone('north') finds it already there. 0 is its place in the list.
  ASSERT_EQ(locZones->AddZone(ZAVO_DeploymentZone::CreateFromImage("masks/north.tga", locImage)), 0);
  // inst() asks for an instance and gathers place, orientation, radius and type into one tuple.
  // The angles are rounded to six digits, as they come from floats; a missing type gives None.
  ASSERT_EQ(Exec("class Record: pass\ni = Record()\n"
                 "def inst(name):\n    i._Instance__name = name\n    zavg.GetInstanceData(i)\n"
                 "    p, o = i._Instance__position, i._Instance__orientation\n"
                 "    return ((p._Position__x, p._Position__y, p._Position__z), "
                 "(round(o._Position__x, 6), round(o._Position__y, 6), o._Position__z), i._Instance__radius, "
                 "getattr(i, '_Instance__type', None))\n"),
            "");
  // An agent's 90 and 180 degrees come out as 1.570796 and 3.141593. The camera's rotation (0.25,
  // 0.5, 0.75) comes out as (0.75, 0.25, 0.0), its z and x. 'south' is a known name whose image
  // cannot be loaded, hence False and not an exception.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    // Degrees to radians for agents and props: 90 is pi/2.
    {"inst('guard')", "((10.0, 3.0, 20.0), (1.570796, 3.141593, 0.0), 0.0, 'rifleman')"},
    {"abs(i._Instance__orientation._Position__x - 1.5707963) < 1e-6", "True"},
    // A camera: its rotation's z and x.
    {"inst('eye')[1:3]", "((0.75, 0.25, 0.0), 0.0)"},
    {"inst('pond')[1:3]", "((0.0, 0.0, 0.0), 12.5)"},
    // A directed instance of the single-player set: the angle of its direction.
    {"inst('bridge1')", "((500.0, 125.0, 600.0), (0.0, 0.0, 0.0), 0.0, 'bridge')"},
    {"inst('nowhere')", "instance.UnknownInstanceException: Found no zekInstance named 'nowhere'"},
    {"zavg.GetInstance('guard').myType.GetValue()", "'rifleman'"},
    {"zavg.GetInstance('nowhere')", "Exception: No instance type id [nowhere]."},
    {"zavg.GetMapName()", "'Test Mission'"},
    {"zavg.GetDeploymentZoneFileName('north')", "'masks/north.tga'"},
    {"zavg.GetDeploymentZoneFileName('east')", "ValueError: No valid DeploymentZone name (check your velm)"},
    {"zavg.AddDeploymentZone('east')", "Exception: No such member: east"},
    {"zavg.AddDeploymentZone('north')", "True"},
    {"zavg.AddDeploymentZone('south')", "False"},
    {"zavg.AddDeploymentZoneToTeam('north', 2)", "True"},
    {"zavg.AddDeploymentZoneToTeam('north', 3)", "0"},
    {"zavg.AddDeploymentZoneToTeam('south', 1)", "0"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCode), c.myResult) << c.myCode;
  // The repeated 'north' did not add a second zone, and 'south' added none.
  EXPECT_EQ(locZones->GetNumZones(), 1);
  KC_GrowingArray<ZAVO_DeploymentZone*> locTeamZones;
  // Team 2 was named in the call, which is place 1 here: the manager counts sides from 0.
  locZones->GetTeamZones(1, locTeamZones);
  ASSERT_EQ(locTeamZones.Count(), 1);
  EXPECT_STREQ(locTeamZones[0]->GetImageName(), "masks/north.tga");
  // The array is emptied before it is used for the next side, so that the count below is that
  // side's alone.
  locTeamZones.RemoveAll();
  locZones->GetTeamZones(0, locTeamZones);
  EXPECT_EQ(locTeamZones.Count(), 0);
  EXPECT_EQ(Eval("zavg.RemoveDeploymentZoneFromTeam('north', 2)"), "True");
  locTeamZones.RemoveAll();
  locZones->GetTeamZones(1, locTeamZones);
  // The zone has left the team but still exists; it goes with the next call.
  EXPECT_EQ(locTeamZones.Count(), 0);
  EXPECT_EQ(Eval("zavg.RemoveDeploymentZone('north')"), "True");
  EXPECT_EQ(locZones->GetNumZones(), 0);
  // The manager is shared by the whole process, so it is destroyed here and the next test starts
  // with a new one.
  ZAVO_DeploymentZoneManager::Destroy();
  ZAVG_Root::ourTeams = nullptr;
}

// Pause, winner and end all belong to the game mode, so the functions raise as long as the match
// has none.
TEST_F(ZavgPythonCTest, TheMatchEndsAndPausesThroughItsGameMode)
{
  Start({});
  if (!Ready())
    return;
  EXPECT_EQ(Eval("zavg.SetGameModePauseState(1)"), "RuntimeError: The match has no game mode.");
  EXPECT_EQ(Eval("zavg.EndGame()"), "RuntimeError: The match has no game mode.");
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  // The mode is a local; the match must let go of it at the end of the test.
  h->myGame->SetGameMode(&locMode);
  EXPECT_EQ(Eval("zavg.SetGameModePauseState(5)"), "True");
  // The 5 is stored as 1, so the state is just on or off.
  EXPECT_EQ(locMode.GetPauseState(), 1);
  EXPECT_EQ(Eval("zavg.SetGameModePauseState(0)"), "True");
  EXPECT_EQ(locMode.GetPauseState(), 0);
  // One message for each change, and nothing from the call that raised before there was a mode.
  EXPECT_EQ(h->At(4).ValuesOf("SetGameModeData_Int"), (std::vector<std::string>{"6 1", "6 0"}));
  // The two state names reach every player as their signed sums.
  EXPECT_EQ(Eval("zavg.SetKRBState('gate', 'open')"), "None");
  const std::string locStates =
    std::to_string((int32_t)KC_Adler32Hash("gate")) + " " + std::to_string((int32_t)KC_Adler32Hash("open"));
  // The sums are sent as signed numbers, so a sum above 2^31 shows with a minus sign. That is why
  // the expected text is built with a cast.
  EXPECT_EQ(h->At(4).ValuesOf("SetKRBState"), std::vector<std::string>{locStates});
  EXPECT_EQ(h->At(15).ValuesOf("SetKRBState"), std::vector<std::string>{locStates});
  // The declared winner: a team of 0 to 8; none after a failed mission.
  EXPECT_EQ(Eval("zavg.MissionCompleted(9)"), "False");
  EXPECT_EQ(Eval("zavg.MissionCompleted(-1)"), "False");
  // The two refused teams, 9 and -1, have left the winner unset.
  EXPECT_EQ(locMode.GetWinningTeam(), 0);
  EXPECT_EQ(Eval("zavg.MissionCompleted(3)"), "True");
  EXPECT_EQ(locMode.GetWinningTeam(), 3);
  EXPECT_EQ(Eval("zavg.MissionFailed()"), "True");
  // A failed mission takes back the winner declared before.
  EXPECT_EQ(locMode.GetWinningTeam(), 0);
  EXPECT_EQ(Eval("zavg.MissionCompleted(2)"), "True");
  // The end: the declared winner by default, told once to everyone.
  EXPECT_EQ(Eval("zavg.EndGame(12)"), "ValueError: There is no team 12 to win.");
  // The refused EndGame(12) changed nothing: the match still runs.
  EXPECT_FALSE(locMode.IsGameOver());
  EXPECT_EQ(Eval("zavg.EndGame()"), "True");
  // Team 2 was declared just above, and EndGame without an argument ends the match in its favour.
  EXPECT_EQ(locMode.GetState(), ZAVG_GameMode::STATE_ENDED);
  EXPECT_EQ(h->At(4).ValuesOf("TeamWins"), std::vector<std::string>{"2 2"});
  EXPECT_EQ(h->At(4).ValuesOf("SetGameModeData_Int").back(), "2 2");
  EXPECT_FALSE(h->At(4).ValuesOf("SetScoreAtGameEnd").empty());
  // A match ends once. The later winner, team 1, is not taken, and the players hear of no second
  // end.
  EXPECT_EQ(Eval("zavg.EndGame(1)"), "False");
  EXPECT_EQ(h->At(4).ValuesOf("TeamWins").size(), 1u);
  h->myGame->SetGameMode(nullptr);
}

// Two ways lead to the same values: SetPlayerData with a record, and the MaxAP member of the
// wrapper p. The rows mix them to show that they keep the same rules.
TEST_F(ZavgPythonCTest, PlayerRecordsAndTheTeamsMaximumAP)
{
  Start({});
  if (!Ready())
    return;
  h->myTeams.SetTeams(1, 2);
  ZAVG_Root::ourTeams = &h->myTeams;
  h->myStats.SetMaxAP(0, 1000);
  // Slot 2 (id 3) is of team 1; it has 300 AP bound in units and 60 free.
  // (A new current AP keeps the player's sum: the rest is bound.)
  SYCO_IPlayer& locPlayer = h->At(2);
  // 60 free and 300 bound make the 360 that the record shows as maxAP.
  ASSERT_TRUE(locPlayer.SetAP(60, 300, 0.0f));
  // rec() fetches the record anew each time it is called, so each row sees the present values. p
  // is the wrapper for the same player, found by the id 3.
  ASSERT_EQ(Exec("class Record: pass\nr = Record()\nr._Player__id = 3\n"
                 "def rec():\n    zavg.GetPlayerData(r)\n    return (r._Player__team, r._Player__currentAP, "
                 "r._Player__maxAP, r._Player__tacticalAid, r._Player__maxTacticalAid)\n"
                 "p = zavg.PlayerContainer()[3]\n"),
            "");
  // Setting currentAP to 40 leaves 360 - 40 = 320 bound. A maximum of 1100 adds 100 to the free
  // points, 140, and 1000 takes them away again, 40. 319 is below the 320 in use and refused. 320
  // takes 680 away, and the free points stop at 0.
  const struct
  {
    std::string myCode;
    std::string myResult;
  } locCases[] = {
    {"rec()[:3]", "(1, 60, 360)"},
    {"zavg.SetPlayerData(r, 'currentAP', 40)", "True"},
    {"zavg.SetPlayerData(r, 'currentAP', 'x')", "TypeError: currentAP have to be set to a int value."},
    {"zavg.SetPlayerData(r, 'currentAP', -1)", "TypeError: currentAP have to be set to a int value."},
    {"zavg.SetPlayerData(r, 'maxTacticalAid', 5)", "TypeError: maxTacticalAid have to be set to a float value."},
    {"zavg.SetPlayerData(r, 'maxTacticalAid', 12.5)", "True"},
    {"zavg.SetPlayerData(r, 'tacticalAid', 3.0)", "True"},
    {"rec()", "(1, 40, 360, 3.0, 12.5)"},
    {"zavg.SetPlayerData(r, 'colour', 1)", "player.PlayerExcption: Player have no attribute colour!"},
    // No more AP in use than the new maximum: nothing changes.
    {"zavg.SetPlayerData(r, 'maxAP', 200)",
     "Exception: Can't set maxAP because a player has more AP in use than the selected maxAP amount."},
    {"zavg.SetPlayerData(r, 'maxAP', 2.5)", "TypeError: maxAP have to be set to an int value."},
    {"zavg.SetPlayerData(r, 'maxAP', 1100)", "True"},
    {"rec()[1]", "140"},
    {"p.MaxAP = 'x'", "TypeError: The value of MaxAP should be an int."},
    {"p.MaxAP = 100", "Exception: Can't set MaxAP because a player has more AP in use than the selected MaxAP amount."},
    {"p.MaxAP = 1000", ""},
    {"rec()[1]", "40"},
    // 320 + 320 - 1000 < 0: the player keeps what is left, at least none.
    {"p.MaxAP = 319", "Exception: Can't set MaxAP because a player has more AP in use than the selected MaxAP amount."},
    {"p.MaxAP = 320", ""},
    {"rec()[1]", "0"},
    {"r._Player__id = 40\nzavg.GetPlayerData(r)", "player.UnknownPlayerException: Failed to find a valid player with id 40"},
    {"zavg.SetPlayerData(r, 'currentAP', 5)",
     "player.UnknownPlayerException: zavg.SetPlayerData() cannot alter invalid player in slot 39"},
    {"r._Player__id = 'x'\nzavg.GetPlayerData(r)", "TypeError: _Player__id must be an integer."},
    {"p.ChatMessage('hello', 1)", "True"},
  };
  for (const auto& c : locCases)
  {
    // An assignment has no value and must go through Exec, where success is an empty text. A call
    // or a comparison goes through Eval. Rows that begin with SetPlayerData are calls in any case.
    const bool locStatement = c.myCode.find('=') != std::string::npos && c.myCode.find("==") == std::string::npos &&
                              c.myCode.find("zavg.SetPlayerData(r, ") != 0;
    EXPECT_EQ(locStatement ? Exec(c.myCode) : Eval(c.myCode), c.myResult) << c.myCode;
  }
  // The maximum belongs to the team, so it is read from the match's stats at the place of team 1.
  EXPECT_EQ(h->myStats.GetMaxAP(0), 320);
  // The refused and the accepted maximum alike have left the points in use alone.
  EXPECT_EQ(locPlayer.GetAPInUse(), 320);
  EXPECT_FLOAT_EQ(locPlayer.GetTACap(), 12.5f);
  // The chat line comes in the name of the player of slot 0.
  const std::vector<std::string> locChat = h->At(2).ValuesOf("PlayerReceiveChat");
  ASSERT_EQ(locChat.size(), 1u);
  // Cuts off the sender's slot, the first word of the record, and compares the text and the team
  // flag.
  EXPECT_EQ(locChat[0].substr(locChat[0].find(' ')), " hello 1");
  // The player in the next slot did not hear the line: it goes to the one player the wrapper
  // stands for.
  EXPECT_TRUE(h->At(3).ValuesOf("PlayerReceiveChat").empty());
  // A wrapper made by hand stands for no player and raises when it is used.
  EXPECT_EQ(Eval("zavg.Player().ChatMessage('x')").rfind("RuntimeError", 0), 0u);
  ZAVG_Root::ourTeams = nullptr;
}

// The script player's own support fires the aid, so it needs a list of aids before the script can
// call for one.
TEST_F(ZavgPythonCTest, TheScriptPlayerDeploysSupportWeapons)
{
  Start({});
  if (!Ready())
    return;
  ZarTestSupportThings locThings;
  // Two projectiles in a single barrage: the count below is of barrages.
  locThings.Add("barrage", 0)->myNumberOfProjectiles = 2;
  myScriptPlayer->GetSupport().SetSupportThings(&locThings);
  EXPECT_EQ(Eval("zavg.DeploySupportWeapon('barrage', P(300, 0, 400), P(1, 0, 0), 1)"), "True");
  EXPECT_EQ(myScriptPlayer->GetSupport().GetBarrages().Count(), 1);
  // An unknown name is answered with False, whereas an empty one raises.
  EXPECT_EQ(Eval("zavg.DeploySupportWeapon('nothing', P(300, 0, 400), P(1, 0, 0), 1)"), "False");
  EXPECT_EQ(Eval("zavg.DeploySupportWeapon('', P(300, 0, 400), P(1, 0, 0), 1)"), "Exception: No support weapon given.");
  EXPECT_EQ(Eval("zavg.DeploySupportWeapon('barrage', P(float('nan'), 0, 400), P(1, 0, 0), 1)"),
            "ValueError: The position is not finite.");
  // Neither the unknown, the empty nor the misplaced call has added a barrage.
  EXPECT_EQ(myScriptPlayer->GetSupport().GetBarrages().Count(), 1);
  // The list is a local of this test, and the support belongs to a player who lives on until
  // TearDown.
  myScriptPlayer->GetSupport().SetSupportThings(nullptr);
}

// Checks how Python lists of places and numbers are taken apart before they reach the bot's AI.
// The AI is a recorder, so its text shows exactly what arrived.
TEST_F(ZavgPythonCTest, TheBotHoldsZonesAndLinesAndDropsItsAids)
{
  Start({});
  if (!Ready())
    return;
  // One bot with a recording commander AI, in slot 5 (freed for it).
  h->Players().RemovePlayer(&h->At(5), true, "room for a bot");
  // Frees the slot now; until then the removed player would still be in it.
  h->Players().CheckPlayerStatus();
  SY_CAI_RecordingGame locGame;
  SY_CAI_TestWorld locWorld;
  ZAR_AIServer locServer(h->Players(), &locGame);
  ZAVG_Root::ourTeams = &h->myTeams;
  const std::string locTypes = h->myDir.File("ai.velmtype");
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS AdvancedRecord\n{\n\tNUMBER myUnitRenewBehaviourStepCount 0\n}\n"));
  const std::string locDefinition = SycoMakeZek(
    h->myDir.Path(), "bot", "INCLUDE " + locTypes + "\nAdvancedRecord Advanced\n{\n\tmyUnitRenewBehaviourStepCount 2\n}\n");
  SY_AIPlayerContainer* locBots = locServer.SetUpBots(&h->myMission, &locWorld);
  ASSERT_NE(locBots, nullptr);
  // The set-up readies the commander AI; the test's records every call.
  SY_CAI_RecordingAI::Install();
  SY_AIPlayer* locBot = locBots->CreatePlayer(5, 1, 0, locDefinition.c_str(), 0);
  ASSERT_NE(locBot, nullptr);
  // The cast holds because the recorder was installed just before the bot was made. A bot made
  // earlier would have another AI.
  SY_CAI_RecordingAI* locAI = static_cast<SY_CAI_RecordingAI*>(locBot->GetAI());
  ASSERT_NE(locAI, nullptr);
  // Kill zones are given as place, radius, place, radius: [P(40, 0, 50), 5, P(60, 0, 70), 2.5] are
  // two. Lines are lists of places parted by the place (-1, -1, -1). A wrong element refuses the
  // call as a whole.
  const struct
  {
    std::string myCall;
    std::string myResult;
  } locCases[] = {
    // No centre: no area to move in; an empty list of kill zones.
    {"zavg.HoldAIZone(5, None, 100.0, [], 0)", "True"},
    {"zavg.HoldAIZone(5, P(10, 0, 20), 30.0, [P(40, 0, 50), 5, P(60, 0, 70), 2.5], 1)", "True"},
    {"zavg.HoldAIZone(5, P(10, 0, 20), 30.0, [P(40, 0, 50), 'x'], 0)",
     "Exception: Invalid killzone radius. Must be float or integer."},
    {"zavg.HoldAIZone(5, P(10, 0, 20), 30.0, 7, 0)", "TypeError: object of type 'int' has no len()"},
    // Two lines of two points each, a zone, the flags 1, 1, 1 and stance 2.
    {"zavg.HoldAIZoneLine(5, [P(1, 0, 2), P(3, 0, 4), P(-1, -1, -1), P(5, 0, 6), P(7, 0, 8)], 12.0, [P(9, 0, 9), 4], "
     "1, 1, 1, 2)",
     "True"},
    {"zavg.HoldAIZoneLine(5, [P(1, 0, 2)], 12.0, 3)",
     "Exception: Killzones must be of type list. Use [] to specify no killzone."},
    {"zavg.HoldAIZoneLine(5, 3, 12.0, [])", "Exception: Line list must be of type list."},
    {"zavg.HoldAIZoneLine(5, [], 12.0, [])", "Exception: At least one line must be spefified."},
    {"zavg.HoldAIZoneLine(5, [P(i, 0, i) for i in range(40)], 12.0, [])",
     "Exception: AI function HoldAreaLine Failed. Check your parameters"},
    {"zavg.HoldAICommandPointArea(5, P(300, 0, 400), 0)", "True"},
    {"zavg.HoldAICommandPointArea(5, P(300, 0, 400), 1)", "True"},
    {"zavg.HoldAICommandPointArea(5, P(300, 0, 400), 2)", "True"},
    {"zavg.SetAITAZones(5, [P(100, 0, 200), 25])", "True"},
    {"zavg.SetAITAZones(5, None)", "TypeError: object of type 'NoneType' has no len()"},
    {"zavg.DropTAUsingMeAsHost(5, CRATE, P(100, 0, 200), P(0, 0, 1))", "True"},
    {"zavg.DropTAUsingMeAsHost(6, CRATE, P(100, 0, 200), P(0, 0, 1))", "Exception: No such AI player:6"},
    // Another slot has no bot: nothing to steer.
    {"zavg.HoldAIZone(6, None, 100.0, [], 0)", "True"},
  };
  // Refused rows and rows for slot 6, which has no bot, must leave no trace in the records
  // compared below.
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
  // (Without a centre or kill zones the bot has nothing to hold.)
  EXPECT_EQ(locAI->CallsOf("HoldZone"),
            std::vector<std::string>{"HoldZone 40.00 50.00,60.00 70.00 5.00,2.50 30.00 1 10.00 20.00"});
  // The two lines arrive with the parting place between them and one more after the last. Then
  // follow the distance 12, the zone with its radius 4, the three flags as 111 and the stance 2.
  EXPECT_EQ(locAI->CallsOf("HoldAreaLine"),
            (std::vector<std::string>{"HoldAreaLine 1.00 2.00,3.00 4.00,-1.00 -1.00,5.00 6.00,7.00 8.00,-1.00 -1.00 "
                                      "12.00 9.00 9.00 4.00 111 2"}));
  // Handed on as (flag, x, z).
  EXPECT_EQ(locAI->CallsOf("HoldCommandPointArea"),
            (std::vector<std::string>{"HoldCommandPointArea 1 300 400", "HoldCommandPointArea 0 300 400"}));
  // One place and its radius in the same order as in the list, with the height dropped.
  EXPECT_EQ(locAI->CallsOf("SetTAZones"), std::vector<std::string>{"SetTAZones 100.00 200.00 25.00"});
  // One aid for the one call that named the bot; the call for slot 6 raised before anything was
  // fired.
  EXPECT_EQ(locGame.CallsOf("FireSupportWeapon").size(), 1u);
  EXPECT_TRUE(locBots->KickBot(5));
  // Takes back the recorder's factory, which is static and would give the next test's bots this
  // AI.
  SY_AIPlayerAI::SetFactory(nullptr);
  ZAVG_Root::ourTeams = nullptr;
}

// The count of units left belongs to the role of the local player, so the mission has to name that
// role first.
TEST_F(ZavgPythonCTest, TheLimitedPurchasesLeftOfTheLocalPlayersRole)
{
  Start({}, true);
  if (!Ready())
    return;
  // The role is set by the sum of its name, like the types.
  h->myMission.GetPlayerInfo(0)->SetRole((int)KC_Adler32Hash("SINGLEPLAYER_ROLE"));
  EXPECT_EQ(Eval("zavg.GetUnitNumLimitedPurchasable('tank')"),
            "Exception: Unit type tank is not of limited quantity (REBATE_LIMITED)");
  EXPECT_EQ(Eval("zavg.GetUnitNumLimitedPurchasable('nosuchtype')"), "Exception: No such unit type ('nosuchtype')");
  // The rebate text makes the type a limited one. Before that the question for its number raises,
  // as the first check shows.
  EXPECT_EQ(Eval("zavg.SetUnitCostForSPRole('tank', 40, 'REBATE_LIMITED')"), "True");
  EXPECT_EQ(Eval("zavg.SetUnitNumLimitedPurchasable('tank', 3)"), "True");
  EXPECT_EQ(Eval("zavg.GetUnitNumLimitedPurchasable('tank')"), "3");
  // Adding counts on from the present number, 3 + 2 = 5, where Set puts a new one in its place.
  EXPECT_EQ(Eval("zavg.AddUnitNumLimitedPurchasable('tank', 2)"), "True");
  EXPECT_EQ(Eval("zavg.GetUnitNumLimitedPurchasable('tank')"), "5");
  // Without the local player there is no role to ask.
  h->Players().RemovePlayer(&h->At(0), true, "test");
  h->Players().CheckPlayerStatus();
  // The last question is asked only if the slot is really empty; otherwise the role would still be
  // found and the message would be another.
  if (!h->Players().GetPlayer(0))
  {
    EXPECT_EQ(Eval("zavg.GetUnitNumLimitedPurchasable('tank')"), "Exception: Client has already shut down");
  }
}

TEST_F(ZavgPythonCTest, ASpawnerOfTheOwnerDropsTheListedTypesAtNoCost)
{
  // (In a multiplayer match the payload follows the owner's role.)
  Start({}, true);
  if (!Ready())
    return;
  // Owner id 1 in the calls below is this player of slot 0.
  ZAR_Player* locOwner = h->Players().GetServerPlayer(0);
  ASSERT_NE(locOwner, nullptr);
  // Taken before any call, so that it can be compared after the drop.
  const unsigned locBefore = h->At(0).GetCurrentAP();
  // An empty list succeeds and makes nothing. One unknown type or one wrong element refuses the
  // whole list, even when a good type stands before it.
  const struct
  {
    std::string myCall;
    std::string myResult;
  } locCases[] = {
    {"zavg.CreateUnitsWithSpawner([], P(400, 0, 400), 1, 1, 0)", "True"},
    {"zavg.CreateUnitsWithSpawner([TANK], P(400, 0, 400), 17, 1, 0)",
     "Exception: Attempt to create a unit with a nonexistent owner 17"},
    {"zavg.CreateUnitsWithSpawner([TANK, 12345], P(400, 0, 400), 1, 1, 0)",
     "Exception: Attempt to create a unit with a nonexistent unit type 12345"},
    {"zavg.CreateUnitsWithSpawner([TANK, 'x'], P(400, 0, 400), 1, 1, 0)",
     "TypeError: a name hash must be an integer, not str"},
    {"zavg.CreateUnitsWithSpawner(TANK, P(400, 0, 400), 1, 1, 0)", "TypeError: The unit types must be a list, not int"},
    {"zavg.CreateUnitsWithSpawner([TANK], P(float('nan'), 0, 400), 1, 1, 0)", "ValueError: The position is not finite."},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
  // Nothing refused made a spawner.
  EXPECT_EQ(locOwner->GetExtraSpawners().Count(), 0);
  EXPECT_EQ(Eval("zavg.CreateUnitsWithSpawner([TANK, CRATE, TANK], P(400, 0, 420), 1, 1, 0)"), "True");
  ASSERT_EQ(locOwner->GetExtraSpawners().Count(), 1);
  const ZAR_Spawner* locSpawner = locOwner->GetExtraSpawners()[0];
  // The same type may be listed twice and is dropped twice; the payload keeps the order of the
  // list.
  EXPECT_EQ(locSpawner->GetPayload().Count(), 3);
  EXPECT_EQ(locSpawner->GetPayload()[0], h->Type("tank"));
  EXPECT_EQ(locSpawner->GetPayload()[1], h->Type("crate"));
  EXPECT_TRUE(locSpawner->IsSpawning());
  // A mark on the spawner itself, besides the unchanged points of its owner.
  EXPECT_TRUE(locSpawner->IsCostDisabled());
  EXPECT_EQ(locSpawner->GetTeam(), 1);
  EXPECT_FLOAT_EQ(locSpawner->GetSpawnPosition().x, 400.0f);
  EXPECT_FLOAT_EQ(locSpawner->GetSpawnPosition().z, 420.0f);
  // A script's drop costs the owner nothing; the owner hears it comes.
  EXPECT_EQ(h->At(0).GetCurrentAP(), locBefore);
  EXPECT_EQ(h->At(0).Count("SpawnerDeployed"), 1);
}

namespace
{
  // A map of 1536 units with a 513-sample height map, the whole of it
  // playfield: zone texel n covers world x (or z) 6n to 6n + 6. The map it
  // stands in for comes back after it.
  class ZoneTestMap : public SYCO_Map
  {
  public:
    // The base class keeps the current map in a static pointer. The former one is remembered so
    // that the destructor can put it back.
    ZoneTestMap() : myPrevious(ourInstance)
    {
      // 513 samples have 512 steps between them, 1536 / 512 = 3 units each. A zone map of 256
      // texels over the same width has 6 units a texel.
      myHeightMapSize = SizeI{513, 513};
      myWorldSize = SizeF{1536.0f, 1536.0f};
      myPlayfield = Rect{0, 0, 512, 512};
      ourInstance = this;
    }
    // Runs when the test leaves its scope, so no later test finds a map that is gone.
    ~ZoneTestMap() { ourInstance = myPrevious; }

  private:
    SYCO_Map* myPrevious;
  };
}

// A drop zone can be set only where the mask of the player's side is painted. The test paints one
// square and tries a place inside and one outside.
TEST_F(ZavgPythonCTest, TheLocalPlayersDropZoneLiesInItsSidesDeploymentZone)
{
  Start({}, true);
  if (!Ready())
    return;
  h->myTeams.SetTeams(1, 2);
  ZAR_Player* locLocal = h->Players().GetServerPlayer(0);
  ASSERT_NE(locLocal, nullptr);
  // The spawner has its own team, and it is by this that the side's mask is chosen.
  locLocal->GetSpawner().SetTeam(1);
  // The first side's zone: texels 100..119 of the zone map, world x and z
  // from 603 to 722.
  SycoEnsureImageFactory();
  KC_Image* locImage = KC_Image::CreateImage(32, 256, 256);
  locImage->Fill(0);
  // Sets all four bytes of each pixel in a square of 20 by 20 to 255. The rest of the image stays
  // 0 and is closed ground.
  for (int z = 100; z < 120; ++z)
    for (int x = 100; x < 120; ++x)
      memset(locImage->GetPixel((unsigned)x, (unsigned)z), 255, 4);
  ZAVO_DeploymentZoneManager* locZones = ZAVO_DeploymentZoneManager::GetInstance();
  // The inner call gives the new zone's place in the list, and the 0 is the first side, that of
  // team 1.
  locZones->AddZoneToTeam(locZones->AddZone(ZAVO_DeploymentZone::CreateFromImage("north", locImage)), 0);
  locZones->SetActive();
  // Without a map there would be no size to turn a place into a texel. It comes last, so it is the
  // first of these locals to go.
  ZoneTestMap locMap;
  // (650, 660) falls on the texel (108, 110), inside the square. (100, 100) falls on (16, 16) and
  // is answered with False, with no exception. The first row must come before the second, which
  // reads the place back.
  const struct
  {
    std::string myCall;
    std::string myResult;
  } locCases[] = {
    {"zavg.SetDropzone(P(650, 0, 660))", "True"},
    {"(lambda p: (p._Position__x, p._Position__z))(zavg.GetDropzone(1))", "(650.0, 660.0)"},
    {"zavg.SetDropzone(P(100, 0, 100))", "False"},
    {"zavg.SetDropzone(P(float('nan'), 0, 100))", "ValueError: The position is not finite."},
    {"zavg.GetDropzone(17)", "Exception: ZAVG_GetDropzone() failed Invalid Player"},
    {"zavg.EnableDropzone(0)", "True"},
  };
  for (const auto& c : locCases)
    EXPECT_EQ(Eval(c.myCall), c.myResult) << c.myCall;
  // Disabled by the last row of the table and enabled again below, both seen on the spawner
  // itself.
  EXPECT_FALSE(locLocal->GetSpawner().IsEnabled());
  EXPECT_EQ(Eval("zavg.EnableDropzone(1)"), "True");
  EXPECT_TRUE(locLocal->GetSpawner().IsEnabled());
  // The script player's own spawner answers for id 0.
  EXPECT_EQ(Eval("type(zavg.GetDropzone()).__name__"), "'Position'");
  // Takes the local player out to see the calls fail for want of one.
  h->Players().RemovePlayer(&h->At(0), true, "test");
  h->Players().CheckPlayerStatus();
  if (!h->Players().GetServerPlayer(0))
  {
    EXPECT_EQ(Eval("zavg.EnableDropzone(1)"), "player.UnknownPlayerException: No valid player initialized");
    EXPECT_EQ(Eval("zavg.SetDropzone(P(650, 0, 660))"), "player.UnknownPlayerException: No valid player initialized");
  }
  // Shared by the whole process, so the zones of this test must not stay for the next.
  ZAVO_DeploymentZoneManager::Destroy();
}

namespace
{
  // Every mission is known, with a name of its own.
  class AnyMission : public SYCO_CampaignMissions
  {
  public:
    // Loading a campaign asks for each mission it lists. Answering yes to all of them lets the
    // test use "maps/one" without any such file.
    bool GetMission(const char* aFile, Texts& anOut) override
    {
      anOut.myTexts[0] = u"Mission";
      anOut.myMissionText = aFile;
      return true;
    }
  };
}

// A medal is found by its name among those of the current mission and counted by its place in that
// list, so both the name and the order in the document matter.
TEST_F(ZavgPythonCTest, CompleteMedalCompletesTheCurrentMissionsMedalAndCountsIt)
{
  Start({});
  if (!Ready())
    return;
  // Outside a campaign mission no medal is known.
  EXPECT_EQ(Eval("zavg.CompleteMedal('silver')"), "Exception: zavg.ZAVG_CompleteMedal: Invalid medal silver");

  const std::string locTypes = h->myDir.File("campaign.velmtype");
  // The types of a campaign document, just as deep as the loader needs to reach a mission's
  // medals.
  ASSERT_TRUE(SycoWriteTextFile(locTypes, "CLASS Medal\n{\nLOCTEXT myName\nTEXT myImage\n}\n"
                                          "SCRIPTCLASS MedalList\n{\nMedal\n}\n"
                                          "CLASS Mission\n{\nTEXT myFile\nMedalList myMedalsForCompletion\n}\n"
                                          "SCRIPTCLASS ItemList\n{\nMission\n}\n"
                                          "CLASS Campaign\n{\nLOCTEXT myCampaignName\nItemList myItems\n}\n"
                                          "SCRIPTCLASS CampaignList\n{\nCampaign\n}\n"));
  // One campaign with one mission and two medals, "gold" at place 0 and "silver" at place 1.
  const std::string locDocument = SycoMakeZek(
    h->myDir.Path(), "campaigns",
    "INCLUDE " + locTypes +
      "\nCampaignList myCampaigns\n{\nCampaign c\n{\nmyCampaignName \"C\"\nmyItems\n{\nMission one\n{\n"
      "myFile maps/one\nmyMedalsForCompletion\n{\nMedal gold\n{\nmyName \"gold\"\nmyImage g.tga\n}\n"
      "Medal silver\n{\nmyName \"silver\"\nmyImage s.tga\n}\n}\n}\n}\n}\n}\n");
  ASSERT_FALSE(locDocument.empty());
  AnyMission locMissions;
  // Has to be installed before the campaigns are loaded, as the loading is what asks for the
  // missions.
  SYCO_CampaignMissions::Install(&locMissions);
  SYCO_CampaignSet locCampaigns;
  ASSERT_TRUE(locCampaigns.Load(locDocument.c_str()));
  // The object is a local and the pointer static; it is needed during the load and is taken back
  // right after it.
  SYCO_CampaignMissions::Install(nullptr);
  ASSERT_EQ(locCampaigns.GetCampaignCount(), 1);
  const SYCO_Campaign::Item* locMission = locCampaigns.GetCampaign(0)->myItems.GetItem(0);
  ASSERT_NE(locMission, nullptr);
  // This stands for being inside a campaign mission. The match keeps a pointer into locCampaigns,
  // so it is set back to null at the end.
  h->myGame->SetMissionMedals(locMission);

  // The second medal by its name's Adler-32, counted at its place.
  EXPECT_EQ(Eval("zavg.CompleteMedal('silver')"), "True");
  // Asking for "silver" must not also complete the medal before it.
  EXPECT_FALSE(h->myGame->GetStatsManager().IsMedalCompleted(0));
  EXPECT_TRUE(h->myGame->GetStatsManager().IsMedalCompleted(1));
  EXPECT_EQ(Eval("zavg.CompleteMedal('bronze')"), "Exception: zavg.ZAVG_CompleteMedal: Invalid medal bronze");
  // There is no medal at place 2, and asking about it is answered with false.
  EXPECT_FALSE(h->myGame->GetStatsManager().IsMedalCompleted(2));
  // Without a game.
  ZAVG_Root::ourGame = nullptr;
  // The function looks for the game before it looks for the medal: "gold" would be a valid name.
  EXPECT_EQ(Eval("zavg.CompleteMedal('gold')"), "Exception: zavg.ZAVG_CompleteMedal: No game loaded.");
  // Put back before the game is used further; the check after it shows that "gold" was not
  // counted.
  ZAVG_Root::ourGame = h->myGame.get();
  EXPECT_FALSE(h->myGame->GetStatsManager().IsMedalCompleted(0));
  // The campaign set goes at the end of this test, while the game lives until TearDown.
  h->myGame->SetMissionMedals(nullptr);
}

// Unlike the move and attack orders, this one does not ask who owns the units. The human's own
// mechanic is sent to the human's tank.
TEST_F(ZavgPythonCTest, UnitRepairOrdersTheRepairerOntoTheTargetOfAnyOwner)
{
  Start({});
  if (!Ready())
    return;
  // A human player's mechanic and damaged tank: any owner may be ordered.
  ZAR_Unit* locMechanic = Make("mechanic", 0, 300.0f, 300.0f);
  ZAR_Unit* locTank = Make("tank", 0, 400.0f, 300.0f);
  ASSERT_TRUE(locMechanic && locTank);
  // The tank has to be damaged first, or there would be nothing to repair.
  locTank->Damage(30, nullptr, 0, nullptr);
  const std::string m = std::to_string(locMechanic->GetId()), t = std::to_string(locTank->GetId());
  EXPECT_EQ(Eval("zavg.UnitRepair(" + m + ", " + t + ")"), "True");
  // The order shows as a relation from the mechanic to the tank, in this direction.
  EXPECT_TRUE(h->myUnits->GetRelations().HasRelation(3, locMechanic, locTank));
  // Both ids are checked, and the message names the one that was not found, whether repairer or
  // target.
  EXPECT_EQ(Eval("zavg.UnitRepair(" + m + ", 9999)"), "unit.UnknownUnitException: No such unit ('9999').");
  EXPECT_EQ(Eval("zavg.UnitRepair(9998, " + t + ")"), "unit.UnknownUnitException: No such unit ('9998').");
  // A unit without a repair component refuses.
  EXPECT_EQ(Eval("zavg.UnitRepair(" + t + ", " + m + ")"), "False");
}

// A script can name the building by text or by a Building object, and the same function takes a
// Unit for a transport. All of them ask that the unit belongs to the script player.
TEST_F(ZavgPythonCTest, UnitsOfTheScriptPlayerEnterBuildingsByNameOrInstance)
{
  Start({});
  if (!Ready())
    return;
  ASSERT_TRUE(h->BuildOpenNavigation());
  // The relations are where the units on their way to the building are kept; the building is made
  // with a pointer to them.
  ZAR_BuildingRelation locRelations(&h->Players(), &h->myGame->GetBuildings());
  ZAVG_Building::Layout locLayout;
  locLayout.myName = "barn";
  locLayout.mySlots.Add(KC_Vector3f(500.0f, 0.0f, 501.0f));
  locLayout.mySlotHeadings.Add(0.5f);
  locLayout.mySlots.Add(KC_Vector3f(502.0f, 0.0f, 501.0f));
  locLayout.mySlotHeadings.Add(0.5f);
  locLayout.myDoors.Add(KC_Vector3f(500.0f, 0.0f, 510.0f));
  // The id is kept because the relations below are asked about by unit and building id.
  const uint32_t locBarnId = KC_Adler32Hash("barn");
  std::unique_ptr<ZAVG_Building> locBarn(ZAVG_Building::Create(locBarnId, locLayout, KC_Vector3f(500.0f, 0.0f, 500.0f),
                                                               100, &h->Players(), h->myUnits.get(), &locRelations));
  ASSERT_NE(locBarn, nullptr);
  ASSERT_TRUE(h->myGame->GetBuildings().AddBuilding(locBarn.get()));
  // Two dwellers for the two ways of naming the building, and a third owned by the human for the
  // refusals.
  ZAR_Unit* a = Make("dweller", 255, 500.0f, 540.0f);
  ZAR_Unit* b = Make("dweller", 255, 540.0f, 500.0f);
  ZAR_Unit* locHumans = Make("dweller", 0, 460.0f, 500.0f);
  ASSERT_TRUE(a && b && locHumans);
  const std::string sa = std::to_string(a->GetId()), sb = std::to_string(b->GetId());
  const std::string sh = std::to_string(locHumans->GetId());
  // By name: the unit walks to the door as entering; its owner hears it.
  EXPECT_EQ(Eval("zavg.UnitEnterBuilding(" + sa + ", 'barn')"), "True");
  // The unit is not inside yet: it is entering and on the move, and it has been announced to its
  // owner.
  EXPECT_TRUE(locRelations.HasRelation(ZAR_BuildingRelation::ENTERING, a->GetId(), locBarnId));
  EXPECT_TRUE(a->IsMoving());
  EXPECT_EQ(myScriptInterface->Count("ResidentWillEnterBuilding"), 1);
  // By a script Building; a name no building has is the order's refusal.
  EXPECT_EQ(Exec("import building"), "");
  EXPECT_EQ(Eval("zavg.UnitEnter(" + sb + ", building.Building('barn'), 1)"), "True");
  EXPECT_TRUE(locRelations.HasRelation(ZAR_BuildingRelation::ENTERING, b->GetId(), locBarnId));
  // No exception for an unknown name here: the owner hears that the unit cannot enter, once, and
  // the script gets False.
  EXPECT_EQ(Eval("zavg.UnitEnterBuilding(" + sa + ", 'silo')"), "False");
  EXPECT_EQ(myScriptInterface->Count("ResidentCantEnterBuilding"), 1);
  // The object's class decides what is meant: a Unit is looked up as a container, a Building by
  // its name, and anything else is refused, even the name as plain text. Building(5) is of the
  // right class but has no text for a name.
  struct
  {
    std::string myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.UnitEnterBuilding(" + sh + ", 'barn')",
     "Exception: Trying to issue order on a unit not owned by Script player."},
    {"zavg.UnitEnter(" + sh + ", building.Building('barn'))",
     "Exception: Trying to issue order on a unit not owned by Script player."},
    {"zavg.UnitEnterBuilding(600, 'barn')", "unit.UnknownUnitException: No such unit ('600')."},
    {"zavg.UnitEnter(600, building.Building('barn'))", "unit.UnknownUnitException: No such unit ('600')."},
    {"zavg.UnitEnter(" + sa + ", unit.Unit(600))", "unit.UnknownUnitException: No such container ('600')."},
    {"zavg.UnitEnter(" + sa + ", unit.Unit(" + sh + "))",
     "Exception: Both unit and container myst be owned by the Script player."},
    {"zavg.UnitEnter(" + sa + ", 'barn')", "Exception: You have to supply either a unit or a building instance"},
    {"zavg.UnitEnter(" + sa + ", building.Building(5))", "building.UnknownBuildingException: Bogus building info"},
  };
  for (const auto& t : locCases)
    EXPECT_EQ(Eval(t.myCall), t.myResult) << t.myCall;
  EXPECT_FALSE(locRelations.HasRelation(ZAR_BuildingRelation::ENTERING, locHumans->GetId(), 0));
  // The human's dweller has not started to walk after the refused orders.
  EXPECT_FALSE(locHumans->IsMoving());
  // A script Unit names a transport: the squad boards it, at once with the
  // flag.
  ZAR_Unit* locTruck = Make("truck", 255, 600.0f, 600.0f);
  // Near the truck, as in the test of the orders: the script's flag then puts it in at once.
  ZAR_Unit* locTrooper = Make("trooper", 255, 606.0f, 600.0f);
  ASSERT_TRUE(locTruck && locTrooper);
  const std::string t = std::to_string(locTruck->GetId());
  // The flag here is 2, not 1, and boards at once just the same.
  EXPECT_EQ(Eval("zavg.UnitEnter(" + std::to_string(locTrooper->GetId()) + ", unit.Unit(" + t + "), 2)"), "True");
  EXPECT_EQ(Eval("zavg.GetContainerId(" + std::to_string(locTrooper->GetId()) + ")"), t);
  h->myGame->GetBuildings().RemoveBuilding(locBarn.get());
}

// To be a target the building must also be known as an agent: the attack goes by the agent's id
// and not by the name the script gave.
TEST_F(ZavgPythonCTest, AScriptUnitAttacksABuildingByItsName)
{
  Start({});
  if (!Ready())
    return;
  ZAR_BuildingRelation locRelations(&h->Players(), &h->myGame->GetBuildings());
  ZAVG_Building::Layout locLayout;
  locLayout.myName = "barn";
  locLayout.mySlots.Add(KC_Vector3f(500.0f, 0.0f, 501.0f));
  locLayout.mySlotHeadings.Add(0.5f);
  locLayout.myDoors.Add(KC_Vector3f(500.0f, 0.0f, 510.0f));
  std::unique_ptr<ZAVG_Building> locBarn(ZAVG_Building::Create(KC_Adler32Hash("barn"), locLayout,
                                                               KC_Vector3f(500.0f, 0.0f, 500.0f), 100, &h->Players(),
                                                               h->myUnits.get(), &locRelations));
  ASSERT_NE(locBarn, nullptr);
  ASSERT_TRUE(h->myGame->GetBuildings().AddBuilding(locBarn.get()));
  // The agents cover the ground from 0 to 1536 in both directions, the whole of the map the test
  // uses.
  ZAVG_AgentContainer locAgents(h->myUnits.get(), KC_Vector2f(0.0f, 0.0f), KC_Vector2f(1536.0f, 1536.0f), 32);
  h->myGame->SetAgents(&locAgents);
  // The id 600 is chosen here and is the number looked for as the order's target.
  ASSERT_TRUE(locAgents.AddAgent(locBarn.get(), 600));
  ZAR_Unit* u = Make("gunner", 255, 500.0f, 560.0f);
  ASSERT_NE(u, nullptr);
  const std::string su = std::to_string(u->GetId());
  // The building and unit modules are imported for the objects the calls below are given.
  EXPECT_EQ(Exec("import building, unit"), "");
  // The building by its agent id: the unit's attack order and its owner's
  // notice; a name no building has is refused: the owner hears the unit
  // cannot attack, and its answer (here a failure) is the result.
  EXPECT_EQ(Eval("zavg.Attack(unit.Unit(" + su + "), building.Building('barn'))"), "True");
  EXPECT_TRUE(u->GetAttackOrder().myActiveFlag);
  // The script named the barn by text, and the order carries its agent id.
  EXPECT_EQ(u->GetAttackOrder().myTargetUnit, 600);
  EXPECT_EQ(myScriptInterface->Count("ShooterIsAttacking_Unit"), 1);
  // Makes the owner's recorder answer the notice with a failure, to show that this answer becomes
  // the result of the call.
  myScriptInterface->myFailing.insert("ShooterCantAttack_Unit");
  EXPECT_EQ(Eval("zavg.Attack(unit.Unit(" + su + "), building.Building('silo'))"), "False");
  EXPECT_EQ(myScriptInterface->Count("ShooterCantAttack_Unit"), 1);
  // Taken apart in reverse: the agent, then the container, then the building, each while the one
  // it refers to still exists.
  locAgents.RemoveAgent(600);
  h->myGame->SetAgents(nullptr);
  h->myGame->GetBuildings().RemoveBuilding(locBarn.get());
}

// Both functions need a game, and the factor needs a game mode besides; each thing missing has its
// own exception.
TEST_F(ZavgPythonCTest, TheDominationFactorAndTheDifficultyOfTheMatch)
{
  Start({});
  if (!Ready())
    return;
  EXPECT_EQ(Eval("zavg.SetDomTotalDominationFactor(3)"), "RuntimeError: The match has no game mode.");
  ZAVG_GameMode locMode(h->myGame.get(), ZAVO_GameMode::MODE_DOMINATION);
  h->myGame->SetGameMode(&locMode);
  // 1 is the value before any call.
  EXPECT_EQ(locMode.GetTotalDominationFactor(0), 1);
  // Both sides take the one value.
  EXPECT_EQ(Eval("zavg.SetDomTotalDominationFactor(3)"), "True");
  EXPECT_EQ(locMode.GetTotalDominationFactor(0), 3);
  EXPECT_EQ(locMode.GetTotalDominationFactor(1), 3);
  // A float is refused and not rounded, and the factor stays at 3.
  EXPECT_EQ(Eval("zavg.SetDomTotalDominationFactor(2.5)").rfind("TypeError", 0), 0u);
  EXPECT_EQ(locMode.GetTotalDominationFactor(1), 3);
  // The difficulty of the match settings, normal until set.
  EXPECT_EQ(Eval("zavg.GetDifficultyLevel()"), "1");
  // Set directly on the game to show that the function reads it anew with each call.
  h->myGame->myDifficultyLevel = 2;
  EXPECT_EQ(Eval("zavg.GetDifficultyLevel()"), "2");
  // The game is hidden from the module, not destroyed. locMode still points to it, and the pointer
  // is put back below.
  ZAVG_Root::ourGame = nullptr;
  EXPECT_EQ(Eval("zavg.SetDomTotalDominationFactor(4)"),
            "Exception: zavg.ZAVG_SetDomTotalDominationFactor: No game loaded.");
  EXPECT_EQ(Eval("zavg.GetDifficultyLevel()"), "Exception: zavg.ZAVG_GetDifficultyLevel: No game loaded.");
  ZAVG_Root::ourGame = h->myGame.get();
  // The factor of 4 that was refused did not reach the mode.
  EXPECT_EQ(locMode.GetTotalDominationFactor(0), 3);
  h->myGame->SetGameMode(nullptr);
}

// Giving a unit's value to a player raises the maximum of that player's whole team by it. The
// unit's credit value, set first, is the amount.
TEST_F(ZavgPythonCTest, AUnitsAPValueJoinsTheMaximumOfItsNewOwnersTeam)
{
  Start({});
  if (!Ready())
    return;
  ZAR_Unit* u = Make("tank", 255, 300.0f, 300.0f);
  ASSERT_NE(u, nullptr);
  const std::string su = std::to_string(u->GetId());
  EXPECT_EQ(Eval("zavg.SetUnitCreditValue(" + su + ", 40)"), "True");
  // Player id 3 is slot 2. The team is read from the mission, so the test does not depend on how
  // the harness spreads its players.
  const int locTeam = h->myMission.GetPlayerInfo(2)->GetTeam();
  const int locIndex = h->myTeams.GetTeamIndex(locTeam);
  ASSERT_TRUE(locIndex == 0 || locIndex == 1);
  // Two different amounts, 500 and 700, show which of the teams a change has reached.
  h->myStats.SetMaxAP(locIndex, 500);
  h->myStats.SetMaxAP(1 - locIndex, 700);
  EXPECT_EQ(Eval("zavg.SetUnitApOwner(" + su + ", 3)"), "True");
  // 500 + 40 = 540 for the new owner's team, while the other stays at 700.
  EXPECT_EQ(h->myStats.GetMaxAP(locIndex), 540);
  EXPECT_EQ(h->myStats.GetMaxAP(1 - locIndex), 700);
  // The player and the unit are looked up separately, each with its own message; a float for a
  // player's id is not rounded.
  struct
  {
    std::string myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.SetUnitApOwner(" + su + ", 17)", "Exception: zavg.ZAVG_SetUnitApOwner: Player 17 can not be found."},
    {"zavg.SetUnitApOwner(" + su + ", -1)", "Exception: zavg.ZAVG_SetUnitApOwner: Player -1 can not be found."},
    {"zavg.SetUnitApOwner(600, 3)", "Exception: zavg.ZAVG_SetUnitApOwner: Unit 600 can not be found."},
    {"zavg.SetUnitApOwner(" + su + ", 3.0)", "TypeError: 'float' object cannot be interpreted as an integer"},
  };
  for (const auto& t : locCases)
    EXPECT_EQ(Eval(t.myCall), t.myResult) << t.myCall;
  // A value that would take the maximum below none changes nothing.
  EXPECT_EQ(Eval("zavg.SetUnitCreditValue(" + su + ", -1000)"), "True");
  // 540 - 1000 = -460, which is below 0. The whole call is refused, and the maximum is not set to
  // 0 instead.
  EXPECT_EQ(Eval("zavg.SetUnitApOwner(" + su + ", 3)"),
            "ValueError: zavg.ZAVG_SetUnitApOwner: a maximum AP of -460 is not valid.");
  EXPECT_EQ(h->myStats.GetMaxAP(locIndex), 540);
}

// An aid is held twice: in the menu of the player's client and in the support on the server. The
// test checks that the two stay in step, above all when the client refuses.
TEST_F(ZavgPythonCTest, SupportWeaponsJoinAndLeaveAPlayersMenuAndItsAids)
{
  Start({});
  if (!Ready())
    return;
  ZarTestSupportThings locThings;
  // With the clock at 100 a recharge of 30 makes the cooldown end at 130, the value checked below.
  locThings.Add("barrage", 0)->myRechargeTime = 30.0f;
  locThings.Add("smoke", 1)->myRechargeTime = 10.0f;
  ZAR_Player* locPlayer = h->Players().GetServerPlayer(1);
  ASSERT_NE(locPlayer, nullptr);
  ZAR_Support& locSupport = locPlayer->GetSupport();
  locSupport.SetSupportThings(&locThings);
  h->myGame->SetTime(100.0f);
  const std::string locBarrage = Eval("zlib.adler32(b'barrage')"), locSmoke = Eval("zlib.adler32(b'smoke')");
  // The same sums as numbers, to ask the support on the server directly.
  const uint32_t b = (uint32_t)std::stoul(locBarrage), k = (uint32_t)std::stoul(locSmoke);
  // Mode 0 (the default) starts the cooldown, 1 ends it, 2 reports it.
  EXPECT_EQ(Eval("zavg.AddSupportWeapon(2, 'barrage')"), "True");
  EXPECT_EQ(h->At(1).ValuesOf("AddSupportThing"), std::vector<std::string>{locBarrage});
  ASSERT_NE(locSupport.FindSupportThingState(b), nullptr);
  // The aid is added as if it had just been used: 100 + 30.
  EXPECT_FLOAT_EQ(locSupport.FindSupportThingState(b)->myCooldownEnd, 130.0f);
  EXPECT_EQ(Eval("zavg.AddSupportWeapon(2, 'smoke', 1)"), "True");
  EXPECT_FLOAT_EQ(locSupport.FindSupportThingState(k)->myCooldownEnd, 0.0f);
  // "smoke" still counts as cooling although its end was set to 0; the count follows the list of
  // aids, not the clock.
  EXPECT_EQ(locSupport.GetNumCooling(), 2);
  EXPECT_EQ(Eval("zavg.AddSupportWeapon(2, 'smoke', 2)"), "True");
  // The client gets the sum as a signed number and a time of 0, and on the next line the notice
  // that the aid is ready.
  EXPECT_EQ(h->At(1).ValuesOf("SetSupportThingTimer"), std::vector<std::string>{std::to_string((int32_t)k) + " 0"});
  EXPECT_EQ(h->At(1).Count("SupportThingReady"), 1);
  // Player 0 is the script player's menu.
  EXPECT_EQ(Eval("zavg.AddSupportWeapon(0, 'smoke', 3)"), "True");
  EXPECT_EQ(myScriptInterface->ValuesOf("AddSupportThing"), std::vector<std::string>{locSmoke});
  // Id 0 is not refused but means the script player, whose server side gets the aid as well.
  EXPECT_NE(myScriptPlayer->GetSupport().FindSupportThingState(k), nullptr);
  // The menu's refusal raises and leaves the aids as they were.
  h->At(1).myFailing.insert("AddSupportThing");
  EXPECT_EQ(Eval("zavg.AddSupportWeapon(2, 'flare')"),
            "Exception: ZAVG_PythonC::ZAVG_AddSupportWeapon: zavg.ZAVG_AddTacticalAid() failed for the tactical aid "
            "named flare.");
  // "barrage" and "smoke", and no "flare": what the client refuses is not added on the server
  // either.
  EXPECT_EQ(locSupport.GetNumStates(), 2);
  // Ids 17 and -1 raise in each of the three functions, with the function's name in the message.
  // Arguments of the wrong kind are stopped by Python's own checks.
  struct
  {
    const char* myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.AddSupportWeapon(17, 'smoke')", "Exception: zavg.ZAVG_AddTacticalAid: Player 17 not valid"},
    {"zavg.RemoveSupportWeapon(-1, 'smoke')", "Exception: zavg.ZAVG_RemoveTacticalAid: Player -1 not valid"},
    {"zavg.ClearSupportWeapons(17)", "Exception: zavg.ZAVG_ClearTacticalAids: Player 17 not valid"},
    {"zavg.AddSupportWeapon(2, 5)", "TypeError: argument 2 must be str, not int"},
    {"zavg.AddSupportWeapon(2, 'smoke', 1.5)", "TypeError: 'float' object cannot be interpreted as an integer"},
  };
  for (const auto& t : locCases)
    EXPECT_EQ(Eval(t.myCall), t.myResult) << t.myCall;
  // The client has heard of no removal yet, so the counts further down come from the calls that
  // succeed.
  EXPECT_EQ(h->At(1).Count("RemoveSupportThing") + h->At(1).Count("RemoveAllSupportThings"), 0);
  // Removing one, then all; the server's aids follow the menu.
  EXPECT_EQ(Eval("zavg.RemoveSupportWeapon(2, 'barrage')"), "True");
  EXPECT_EQ(h->At(1).ValuesOf("RemoveSupportThing"), std::vector<std::string>{locBarrage});
  // Gone from the server too, and one aid fewer is cooling.
  EXPECT_EQ(locSupport.FindSupportThingState(b), nullptr);
  EXPECT_EQ(locSupport.GetNumCooling(), 1);
  h->At(1).myFailing.insert("RemoveSupportThing");
  EXPECT_EQ(Eval("zavg.RemoveSupportWeapon(2, 'smoke')"),
            "Exception: ZAVG_PythonC::ZAVG_RemoveSupportWeapon: zavg.ZAVG_RemoveTacticalAid() failed for the tactical "
            "aid named smoke.");
  // The client kept "smoke" in its menu, so the server keeps its state as well.
  EXPECT_NE(locSupport.FindSupportThingState(k), nullptr);
  EXPECT_EQ(Eval("zavg.ClearSupportWeapons(2)"), "True");
  EXPECT_EQ(h->At(1).Count("RemoveAllSupportThings"), 1);
  // Clearing takes "smoke" along, although its single removal had been refused.
  EXPECT_EQ(locSupport.GetNumStates(), 0);
  EXPECT_EQ(locSupport.GetNumCooling(), 0);
  h->At(1).myFailing.insert("RemoveAllSupportThings");
  EXPECT_EQ(Eval("zavg.ClearSupportWeapons(2)"),
            "Exception: ZAVG_PythonC::ZAVG_ClearSupportWeapons: zavg.ZAVG_ClearTacticalAids() failed.");
  // The list of aids is a local of this test, while the player and its support live on until
  // TearDown.
  locSupport.SetSupportThings(nullptr);
  myScriptPlayer->GetSupport().RemoveAllSupportThings();
}

// Three functions that act on one client's screen or script. Each refuses a missing player with an
// exception of its own, so the table lists them side by side.
TEST_F(ZavgPythonCTest, WidgetsAndScriptCallsReachOneClient)
{
  Start({});
  if (!Ready())
    return;
  EXPECT_EQ(Eval("zavg.SetWidgetStatus(2, 'DominationBar', 2)"), "True");
  // Id 2 is slot 1, and the record holds the widget's name and the state.
  EXPECT_EQ(h->At(1).ValuesOf("SetWidgetStatus"), std::vector<std::string>{"DominationBar 2"});
  // Olive flashes.
  EXPECT_EQ(Eval("zavg.FlashWidget(3, 'myButton_Buy', 1.5)"), "True");
  EXPECT_EQ(h->At(2).ValuesOf("FlashWidget"), std::vector<std::string>{"myButton_Buy 1.5 ff808000"});
  // The call as the client's script reads it.
  EXPECT_EQ(Eval("zavg.ClientPythonCommand(1, 'OnHint', (1, 'gate', 2.5))"), "True");
  // A name with a dot is allowed. A tuple of one prints with its comma, which is still a valid
  // call for the client.
  EXPECT_EQ(Eval("zavg.ClientPythonCommand(1, 'hud.Show', ('x',))"), "True");
  // An id below 0 is not refused by this function: -255 ends at slot 1, as the check below shows.
  EXPECT_EQ(Eval("zavg.ClientPythonCommand(-255, 'Reset', ())"), "True");
  EXPECT_EQ(h->At(0).ValuesOf("RunScriptCommand"),
            (std::vector<std::string>{"OnHint(1, 'gate', 2.5)", "hud.Show('x',)"}));
  EXPECT_EQ(h->At(1).ValuesOf("RunScriptCommand"), std::vector<std::string>{"Reset()"});
  // The script player can be sent a command as well, and an empty tuple gives empty brackets.
  EXPECT_EQ(Eval("zavg.ClientPythonCommand(0, 'F', ())"), "True");
  EXPECT_EQ(myScriptInterface->ValuesOf("RunScriptCommand"), std::vector<std::string>{"F()"});
  h->At(0).myFailing.insert("RunScriptCommand");
  EXPECT_EQ(Eval("zavg.ClientPythonCommand(1, 'F', ())"), "False");
  // Id 6 in the table is this player, now on the way out and no longer a valid receiver.
  h->Players().GetServerPlayer(5)->MarkForRemoval(0.0f);
  // The name becomes part of the text the client runs, so it must be plain names joined by single
  // dots. Brackets, a semicolon, two dots in a row or an empty text are refused, and the arguments
  // must be a tuple.
  struct
  {
    const char* myCall;
    const char* myResult;
  } locCases[] = {
    {"zavg.SetWidgetStatus(0, 'w', 0)", "player.UnknownPlayerException: Tried to set widget status for scriptplayer."},
    {"zavg.SetWidgetStatus(17, 'w', 0)", "player.UnknownPlayerException: Invalid player id 16"},
    {"zavg.SetWidgetStatus(6, 'w', 0)", "player.UnknownPlayerException: Invalid player id 5"},
    {"zavg.SetWidgetStatus(2, 'w', 0.5)", "TypeError: 'float' object cannot be interpreted as an integer"},
    {"zavg.FlashWidget(0, 'w', 1.0)", "player.PlayerExcption: Called for scriptplayer."},
    {"zavg.FlashWidget(17, 'w', 1.0)", "player.PlayerExcption: Called with an invalid player id 17"},
    {"zavg.FlashWidget(2, 'w', float('nan'))", "ValueError: The flash time is not finite."},
    {"zavg.ClientPythonCommand(1, 'F', [1])", "ValueError: Arguments have to be in a tuple, not a list"},
    {"zavg.ClientPythonCommand(17, 'F', ())", "Exception: Cannot run script for invalid player in slot 16"},
    {"zavg.ClientPythonCommand(6, 'F', ())", "Exception: Cannot run script for invalid player in slot 5"},
    {"zavg.ClientPythonCommand(2, 'F(); import os', ())", "ValueError: Not a script function name: 'F(); import os'"},
    {"zavg.ClientPythonCommand(2, 'a..b', ())", "ValueError: Not a script function name: 'a..b'"},
    {"zavg.ClientPythonCommand(2, '', ())", "ValueError: Not a script function name: ''"},
  };
  for (const auto& t : locCases)
    EXPECT_EQ(Eval(t.myCall), t.myResult) << t.myCall;
  // Nothing more went out.
  EXPECT_EQ(h->At(1).Count("SetWidgetStatus") + h->At(1).Count("FlashWidget"), 1);
  // The one command "Reset()" from before; the refused names sent nothing to slot 1.
  EXPECT_EQ(h->At(1).Count("RunScriptCommand"), 1);
  // The two calls that succeeded and the one the client refused, which still reached it.
  EXPECT_EQ(h->At(0).Count("RunScriptCommand"), 3);
}

// The server does not see the client's camera; it remembers what the last command that was
// accepted set. The angles and the direction are worked out from that.
TEST_F(ZavgPythonCTest, APlayersCameraIsWhereTheLastCameraCommandPutIt)
{
  Start({});
  if (!Ready())
    return;
  // Makes sure that no map is left over from another test, as the height over the ground depends
  // on it.
  ASSERT_EQ(SYCO_Map::GetInstance(), nullptr);
  // near() allows 1e-5, since the angles go through floats; xyz() turns a Position into a tuple
  // for it.
  ASSERT_EQ(Exec("import math\nimport zav.common.math as M\n"
                 "def near(v, w):\n    return all(abs(a - b) < 1e-5 for a, b in zip(v, w))\n"
                 "def xyz(p):\n    return (p._Position__x, p._Position__y, p._Position__z)\n"),
            "");
  // Nothing known before a command.
  EXPECT_EQ(Eval("zavg.GetCameraPosition(3)"), "Exception: The camera of player 3 is not known.");
  // Looking from (10, 50, 20) at (10, 40, 30): down by 45 degrees, heading 0
  // (south).
  EXPECT_EQ(Eval("zavg.SetCamera(3, P(10, 50, 20), P(10, 40, 30))"), "True");
  EXPECT_EQ(Eval("xyz(zavg.GetCameraPosition(3))"), "(10.0, 50.0, 20.0)");
  // The way from eye to target is (0, -10, 10): 10 down for 10 ahead is a pitch of -pi/4, and
  // without a share along x the heading is 0.
  EXPECT_EQ(Eval("near(xyz(zavg.GetCameraRotation(3)), (-math.pi / 4, 0.0, 0.0))"), "True");
  // The same way brought to length 1: 10 / sqrt(200) is sqrt(0.5), with the minus sign on the
  // height.
  EXPECT_EQ(Eval("near(xyz(zavg.GetCameraLookAt(3)), (0.0, -math.sqrt(0.5), math.sqrt(0.5)))"), "True");
  // No map: the ground lies at 0.
  EXPECT_EQ(Eval("zavg.GetCameraHeightToGround(3)"), "50.0");
  // The new form gives back what it set; heading pi/2 looks along -x.
  EXPECT_EQ(Eval("zavg.SetCameraNew(3, M.Vector3(1, 2, 3), M.Vector2(0.25, math.pi / 2))"), "True");
  // The new form answers a pair of the math module's types, the same kinds that SetCameraNew
  // wants, so the answer can be handed back to it.
  EXPECT_EQ(Eval("[type(v).__name__ for v in zavg.GetCameraNew(3)]"), "['Vector3', 'Vector2']");
  EXPECT_EQ(Exec("v, r = zavg.GetCameraNew(3)"), "");
  EXPECT_EQ(Eval("near((v.X, v.Y, v.Z, r.X, r.Y), (1, 2, 3, 0.25, math.pi / 2))"), "True");
  // With a pitch of 0.25 the height of the direction is sin(0.25), and the rest, cos(0.25), points
  // along -x for a heading of pi/2.
  EXPECT_EQ(Eval("near(xyz(zavg.GetCameraLookAt(3)), (-math.cos(0.25), math.sin(0.25), 0.0))"), "True");
  // Another player's camera is its own; a refused command changes nothing.
  EXPECT_EQ(Eval("zavg.GetCameraHeightToGround(4)"), "Exception: The camera of player 4 is not known.");
  // The client refuses this command. The call still answers True, and the place remembered is the
  // one from before.
  h->At(2).myFailing.insert("CameraSetPositionAndTarget");
  EXPECT_EQ(Eval("zavg.SetCamera(3, P(70, 80, 90), P(0, 0, 0))"), "True");
  // Still the place that SetCameraNew set, so the refused (70, 80, 90) was not kept.
  EXPECT_EQ(Eval("xyz(zavg.GetCameraPosition(3))"), "(1.0, 2.0, 3.0)");
  for (const char* locCall : {"zavg.GetCameraPosition(17)", "zavg.GetCameraRotation(-1)", "zavg.GetCameraNew(17)"})
    EXPECT_EQ(Eval(locCall).rfind("Exception: Bad player id ", 0), 0u) << locCall;
  // An id given as text is not turned into a number.
  EXPECT_EQ(Eval("zavg.GetCameraLookAt('3')").rfind("TypeError", 0), 0u);
  // A spline takes the camera where the server cannot follow.
  EXPECT_EQ(Eval("zavg.CameraSplineFromFile(3, 'intro.spl', 'ST_POSITION', 4.0, 0.75, P(0, 10, 0), P(0, 0, 1))"),
            "True");
  // After the spline even the values known before are given up: the question raises as it did at
  // the start and does not answer an old place.
  EXPECT_EQ(Eval("zavg.GetCameraRotation(3)"), "Exception: The camera of player 3 is not known.");
}
