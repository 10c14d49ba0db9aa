// The server script module "zavg" on the server harness: its table and
// texts, the lookups of unit and player ids, the unit functions' edge
// cases and refusals, and a seeded run of every function with arguments
// of every kind.
#include <Python.h>

#include "zar_matchscript.h"
#include "zar_player.h"
#include "zar_serverharness.h"
#include "zavg_pythonc.h"
#include "zavg_root.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
  // The module's table in its order, with each function's text.
  struct TableRow
  {
    const char* myName;
    const char* myDoc;
  };
  const TableRow locTable[] = {
    {"SendChat", "Sends a chat message"},
    {"DebugMessage", "Prints a debug message"},
    {"SetWeather", "Sets new weather"},
    {"MissionFailed", "Returns team of player"},
    {"MissionCompleted", "Returns team of player"},
    {"GetGameData", "Fetches game data"},
    {"GetGameObjectData", "Fetches prop data, static data can be excluded"},
    {"SetSlowMo", "Sets time scale"},
    {"SetApRegrowthRate", "Sets the rate of acquisition points regrowth"},
    {"SetStartingAP", "Sets initial acquisition point amount"},
    {"SetMaxAP", "Sets acquisition point roof"},
    {"SetUnitScoreToTAMultiplier", "Sets unit score to TA multiplier"},
    {"SetDomTotalDominationFactor", "Sets total domination factor for domination game mode"},
    {"GetPlayerTeam", "Returns team of player"},
    {"IsSinglePlayer", "Returns 1 of the game is a singleplayer game. 0 otherwise"},
    {"GetInstanceData", "Fetches instance data"},
    {"GetInstance", "Retrieves an zek handle to the instances data"},
    {"GetDifficultyLevel", "Returns difficulty level as a integer"},
    {"IsLoadedGame", "Returns True if the game is a loaded game."},
    {"GetMaxNumPlayers", "Returns max number of players in a multiplayer game."},
    {"GetUnitsInAreaXZ", "Retrieves a list of unit IDs"},
    {"ThrowEvent", "Throws an Event"},
    {"ThrowEventToPlayer", "Throws an Event to a specific player"},
    {"GetVisibleEnemyUnits", "Returns all enemy units visible to given team"},
    {"GetVisibleEnemyUnitsInArea", "Returns all visible enemy units in a designated area"},
    {"CreateUnit", "Creates a unit"},
    {"CreateUnitsWithSpawner", "Creates a unit with spawn animation"},
    {"MoveUnit", "Moves a unit"},
    {"MoveUnits", "Moves a group of units"},
    {"UnitEnterContainer", "Gives a unit order to enter a another unit"},
    {"UnitUnloadContainer", "Gives a container unit order to unload it's residents"},
    {"UnitEnterBuilding", "Gives a unit order to enter a building"},
    {"UnitEnter", "Gives a unit order to enter a container. Either a unit or a building"},
    {"TeleportPlayerUnit", "Teleports a unit owned by a player to a destination"},
    {"Attack", "Generic attackorder"},
    {"UnitAttackUnit", "Gives a unit order to attack another unit"},
    {"UnitAttackPosition", "Gives a unit order to attack a position"},
    {"UnitStop", "Gives a unit order to stop whatever it's doing"},
    {"UnitRepair", "Gives a unit order to repair another unit"},
    {"SetUnitPrisonerFlag", "Sets unit prisoner flag"},
    {"RemoveUnit", "Removes a unit owned by the script player"},
    {"RemovePlayerUnit", "Removes a unit owned by a player"},
    {"GetUnitData", "Refreshes the given unit's data"},
    {"GetUnitMember", "Retrieves data from a unit"},
    {"SetUnitData", "Updates given unit data"},
    {"SetPlayerUnitHealth", "Sets the health on a player owned unit"},
    {"SetPlayerUnitInvulnerable", "Sets invulnerable mode on a player unit"},
    {"ChangeUnitsOwner", "Change the owner for units"},
    {"GetNextFreeSquadId", "Retrieves the next free SquadId"},
    {"GetAndIncNextFreeSquadId", "Retrieves the next free SquadId and increases the internal squad id value with 1"},
    {"GetSquadSize", "Retrieves the size of a given squad"},
    {"GetContainerId", "Returns the id for this units container or -1 if not in a container"},
    {"MoveUnitsCover", "Moves a group of units (infantry) and uses the cover system"},
    {"DisableAllUnits", "Disable/enable all units, effects, clouds etc (for ingame cinematics)"},
    {"GetExperienceLevel", "Gets experience level for a unit"},
    {"GetExperiencePoints", "Gets experience points for a unit"},
    {"SetExperienceLevel", "Sets experience level for a unit owned by the script player"},
    {"SetPlayerExperienceLevel", "Sets experience level for a unit owned by a player"},
    {"SetUnitCostForSPRole", "Sets cost for single player role for specific unit type. Negative: make non-buyable, positive: make buyable (independently of blacklist)"},
    {"SetUnitCostForFPMRole", "Sets cost for FPM role for specific unit type. Negative: make non-buyable, positive: make buyable (independently of blacklist)"},
    {"SetUnitNumLimitedPurchasable", "Sets number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"AddUnitNumLimitedPurchasable", "Adds to number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"GetUnitNumLimitedPurchasable", "Gets number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"SetUnitApOwner", "Sets which player should own the acquisition points for a unit"},
    {"SetUnitCreditValue", "Sets the value the player will be reimbursed if the unit is destroyed"},
    {"TrackUnit", "Marks a unit for tracking"},
    {"UnTrackUnit", "Cancels tracking of a unit"},
    {"GetKillerUnit", "Gets the killer unit for a unit."},
    {"GetKillerHitDirection", "Gets the killing hit direction for a unit."},
    {"GetKillerPlayer", "Gets the player which killed a unit."},
    {"GetMetaType", "Gets the metatype of a unit."},
    {"IsContainable", "Gets the containable flag (if unit can be contained)."},
    {"GetContainableType", "Gets the container types this unit can be contained in."},
    {"GetCPC_ContainableType", "Gets the cpc container types this unit can be contained in."},
    {"GetImmovable", "Gets the immovable flag."},
    {"SetCommandPointActive", "Activate or Deactivate Command Point by name"},
    {"GetCommandPointOwner", "Returns the current team owner of the command point"},
    {"SetCommandPointOwner", "Sets the current team owner of the command point."},
    {"CreateCommandPointEx", "Creates a command point"},
    {"CreatePerimeterPointEx", "Creates a perimeter point"},
    {"CreateFortificationPointEx", "Creates a defensive fortification point"},
    {"FreezeFortifications", "Freeze or unfreeze the creation of new fortifications on a given perimeter point"},
    {"SetFortificationLevel", "Creates defensive fortification points up to specified level"},
    {"RemoveFortification", "Removes a defensive fortification point"},
    {"CheckFortificationLevel", "Check if a fortification point is fortified on given level and team"},
    {"SetCamera", "Set camera for a player"},
    {"GetCameraPosition", "Gets the current position of a player camera"},
    {"GetCameraRotation", "Gets the current rotation of a player camera"},
    {"GetCameraLookAt", "Gets the current look at vector of a player camera"},
    {"GetCameraHeightToGround", "Gets the current distance to ground of a player camera"},
    {"SetCameraNew", "Sets the given players camera position and orientation."},
    {"GetCameraNew", "Gets the given players camera position and orientation."},
    {"GetBuildingData", "Fetches building data, static data can be excluded"},
    {"GetGameObjectData", "Fetches prop data, static data can be excluded"},
    {"SetBuildingData", "Updates given buildings stats"},
    {"DamageBuilding", "Damages given building"},
    {"DamageBuildingEx", "Damages given building (int as name)"},
    {"DamageGameObject", "Damages given prop"},
    {"MakeDestructibleObjectInvurnable", "Makes a destructible object invurnable"},
    {"SetWidgetStatus", "Sets the drawstate of a GUI widget"},
    {"FlashWidget", "Flashes a GUI widget"},
    {"ClientPythonCommand", "Runs a python command on the given client"},
    {"ShowMessageBox", "Shows a message box to a specified player"},
    {"HideMessageBox", "Hides a message box to a specified player"},
    {"PurgeMessageBoxQueue", "Purges the given players que of messageboxes"},
    {"GetPlayerData", "Fetches player data, static data can be excluded"},
    {"SetPlayerData", "Updates given players stats"},
    {"EndGame", "Ends the game"},
    {"SetObjective", "Set objective"},
    {"UpdateObjective", "Update objective"},
    {"AddSubObjectiveMarker", "Adds a sub-objective to an existing objective"},
    {"RemoveSubObjectiveMarker", "Removes a sub-objectiv from an existing objective"},
    {"CreateGenericModel", "Creates a generic model"},
    {"DeleteGenericModel", "Deletes a generic model from id."},
    {"CameraSplineFromFile", "Move camera along a spline"},
    {"ShowTimer", "Show timer for a player"},
    {"SetKRBState", "Set State on KRB"},
    {"SetGameModePauseState", "Set state on game mode. Disabling the game mode pauses the counter, disables the reinforcement and support menus, command points and domination bar. Can be used for entering scripted sessions on skirmish levels"},
    {"SetCoreSystemState", "Set status on core systems"},
    {"ShowMinimapIcon", "Show icon on the minimap"},
    {"FadeIn", "Fade in when game started"},
    {"EnableDropzone", "Enable dropzone in singleplayer"},
    {"SetDropzone", "Set dropzone in singleplayer"},
    {"GetDropzone", "Get dropzone in singleplayer"},
    {"AddScriptEvent", "Add new scripted event to a client's visible queue"},
    {"AddScriptEventAll", "Add new scripted event to all clients' visible queues"},
    {"CancelAllSpawners", "Cancels all pending dropships"},
    {"AddLOSCircle", "Adds a circular los area"},
    {"AddLOSRectangle", "Adds a rectangular los area"},
    {"RemoveLOSArea", "Removes a los area"},
    {"PlayerStopUnit", "Stops a player unit."},
    {"ShowAllDropships", "Shows all dropships."},
    {"EnableAI", "Enable or Disable an AI player"},
    {"IsAIEnabled", "Checks if the AI is enabled or not"},
    {"RemoveAIZone", "Removes a zone from an AI player"},
    {"HideAIZone", "Hides a zone (Command Point) from an AI player"},
    {"HoldAIZone", "Give an AI a command to hold the specified area"},
    {"HoldAIZoneLine", "Give an AI a command to hold the specified lines"},
    {"HoldAICommandPointArea", "Give an AI a command to hold the specified command point"},
    {"EnableAIBuy", "Toggle if the AI should buy units or not"},
    {"EnableAITAUse", "Toggle if the AI should use TA or not"},
    {"DropTAUsingMeAsHost", "Drop TA with this AI as host"},
    {"EnableAISpecialAbilities", "Enables special abilities for AI"},
    {"SetAISpecialAbilityOffensiveFactor", "Set the factor that determines how often the AI should use offensive special ability"},
    {"EnableAIInfantryEnterBuildings", "Enables special abilities for AI"},
    {"SetAITAZones", "Specify AI TA zones"},
    {"ScriptDebugOutputAIEnable", "Enables the AI debug output"},
    {"ScriptDebugOutputAIDisable", "Disables the AI debug output"},
    {"IsScriptDebugOutputAIEnable", "Checks if the AI debug output is enabled"},
    {"AddDeploymentZone", "Add DeploymentZone image mask to list of available masks"},
    {"RemoveDeploymentZone", "Remove DeploymentZone image mask from list of available masks"},
    {"AddDeploymentZoneToTeam", "Give an existing DeploymentZone to a team"},
    {"RemoveDeploymentZoneFromTeam", "Give an existing DeploymentZone to a team"},
    {"GetDeploymentZoneFileName", "Get a filename for deployment zones"},
    {"CloneUnitType", "Clone unit type"},
    {"OverrideHealthForUnitType", "Override health on a cloned unit type"},
    {"GetMovieLength", "Get the length of a cinematics movie"},
    {"GetNrOfScenesInMovie", "Get the total number of scenes in a movie"},
    {"AddSupportWeapon", "Add a tactical aid to the TA menu"},
    {"RemoveSupportWeapon", "Remove a tactical aid from the TA menu"},
    {"ClearSupportWeapons", "Clear all the tactical aids in the TA menu"},
    {"DeploySupportWeapon", "Deploys a supportweapon"},
    {"GetMapName", "Get the name of the current map"},
    {"CompleteMedal", "Award the player with a medal in the single-player campaign"},
  };

  // The game's script modules the functions take their exceptions and
  // classes from, as small as the functions need them.
  const char* const locUnitModule = R"(
class UnknownUnitException(Exception): pass
class IllegalUnitException(Exception): pass
class Unit:
    def __init__(self, id):
        self.__id = id
)";
  const char* const locPlayerModule = R"(
class UnknownPlayerException(Exception): pass
class PlayerException(Exception): pass
class PlayerExcption(Exception): pass
)";
  const char* const locPositionModule = R"(
class Position:
    def __init__(self, x, y, z):
        self.__x = float(x)
        self.__y = float(y)
        self.__z = float(z)
)";

  class ZavgPythonCTest : public ::testing::Test
  {
  protected:
    void Start(const std::vector<std::string>& someEvents, bool aSinglePlayerFlag = false)
    {
      h.reset(new ZAR_ServerHarness(16, aSinglePlayerFlag));
      ASSERT_TRUE(h->IsReady());
      myScriptInterface.reset(new ZAR_RecordingPlayer(&h->myMission, 255, &h->myTeams, &h->myLog));
      myScriptPlayer = new ZAR_Player(myScriptInterface.get(), h->myGame.get());
      h->Players().SetScriptPlayer(myScriptPlayer);
      ZAVG_Root::ourGame = h->myGame.get();
      const std::string locScripts = h->myDir.Path() + "/scripts/";
      std::ofstream(locScripts + "unit.py") << locUnitModule;
      std::ofstream(locScripts + "player.py") << locPlayerModule;
      std::ofstream(locScripts + "position.py") << locPositionModule;
      myScript.reset(new ZAR_MatchScript(h->myDir.Path(), someEvents));
    }
    // False when the test ran in a process of its own (nothing more to do).
    bool Ready()
    {
      if (myScript->RanAlone())
        return false;
      EXPECT_TRUE(myScript->IsReady());
      if (!myScript->IsReady())
        return false;
      EXPECT_NE(ZAVG_PythonC::Create(), nullptr);
      return PyRun_SimpleString("import sys, zlib, zavg, unit, player, position\n"
                                "sys.modules.pop('unit', None)\nimport unit\n"
                                "P = position.Position\nTANK = zlib.adler32(b'tank')\n"
                                "CRATE = zlib.adler32(b'crate')\n") == 0;
    }
    void TearDown() override
    {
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
      PyObject* locGlobals = PyModule_GetDict(PyImport_AddModule("__main__"));
      PyObject* locValue = PyRun_String(aCode.c_str(), aStart, locGlobals, locGlobals);
      std::string locText;
      if (!locValue)
      {
        PyObject *locType, *locError, *locTrace;
        PyErr_Fetch(&locType, &locError, &locTrace);
        PyErr_NormalizeException(&locType, &locError, &locTrace);
        PyObject* locMessage = locError ? PyObject_Str(locError) : nullptr;
        locText = std::string(locType ? ((PyTypeObject*)locType)->tp_name : "?") + ": " +
                  (locMessage ? PyUnicode_AsUTF8(locMessage) : "?");
        Py_XDECREF(locMessage);
        Py_XDECREF(locType);
        Py_XDECREF(locError);
        Py_XDECREF(locTrace);
        return locText;
      }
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
      return h->myUnits->CreateUnit(h->Creation(aType, anOwnerSlot, anX, aZ));
    }

    std::unique_ptr<ZAR_ServerHarness> h;
    std::unique_ptr<ZAR_RecordingPlayer> myScriptInterface;
    ZAR_Player* myScriptPlayer = nullptr;
    std::unique_ptr<ZAR_MatchScript> myScript;
  };
}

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
    locNames.insert(locTable[i].myName);
    const std::string locName = std::string("zavg.") + locTable[i].myName;
    EXPECT_EQ(Eval("callable(" + locName + ")"), "True");
    // The second row of GetGameObjectData gives the text that stays.
    if (std::string(locTable[i].myName) != "GetGameObjectData" || i == 93)
      EXPECT_EQ(Eval(locName + ".__doc__"), Eval("'''" + std::string(locTable[i].myDoc) + "'''"));
  }
  EXPECT_EQ(locNames.size(), 163u);
  EXPECT_EQ(Eval("zavg.GetGameObjectData.__doc__"), "'Fetches prop data, static data can be excluded'");
  EXPECT_EQ(Eval("len([n for n in dir(zavg) if not n.startswith('_') and callable(getattr(zavg, n))])"), "163");
  // Two take no arguments at all.
  EXPECT_EQ(Eval("zavg.IsLoadedGame()"), "False");
  EXPECT_EQ(Eval("zavg.IsLoadedGame(1)").rfind("TypeError", 0), 0u);
}

TEST_F(ZavgPythonCTest, CreateUnitMakesAUnitOfTheScriptPlayerAndRunsItsEvent)
{
  Start({"OnUnitCreated"});
  if (!Ready())
    return;
  const std::string locId = Eval("zavg.CreateUnit(TANK, P(10.0, 0.0, 10.0), 0.0, 0, 1)");
  ASSERT_NE(locId.find_first_not_of("0123456789"), 0u) << locId;
  const int locSlot = std::stoi(locId);
  ZAR_Unit* locUnit = h->myUnits->GetUnit((unsigned)locSlot);
  ASSERT_NE(locUnit, nullptr);
  EXPECT_EQ(locUnit->GetOwner(), myScriptPlayer);
  EXPECT_EQ(locUnit->GetTeam(), 1);
  const std::vector<std::string> locEvents = myScript->Events();
  ASSERT_EQ(locEvents.size(), 1u);
  EXPECT_EQ(locEvents[0].rfind("OnUnitCreated " + locId + " ", 0), 0u) << locEvents[0];

  // Without the flag only the seven values that change are written.
  EXPECT_EQ(Exec("u = unit.Unit(" + locId + ")"), "");
  EXPECT_EQ(Eval("zavg.GetUnitData(u)"), "True");
  EXPECT_EQ(Eval("sorted(k for k in vars(u) if k != '_Unit__id')"),
            "['_Unit__heading', '_Unit__health', '_Unit__invulnerable', '_Unit__isHoldingFire', '_Unit__owner', "
            "'_Unit__position', '_Unit__team']");
  EXPECT_EQ(Eval("(u._Unit__health, u._Unit__owner, u._Unit__team, u._Unit__isHoldingFire, u._Unit__invulnerable)"),
            "(100, 0, 1, False, False)");
  EXPECT_EQ(Eval("(u._Unit__position._Position__x, u._Unit__position._Position__z)"), "(10.0, 10.0)");
  EXPECT_EQ(Eval("zavg.GetUnitData(u, 1)"), "True");
  EXPECT_EQ(Eval("u._Unit__type == TANK"), "True");
  EXPECT_EQ(Eval("(u._Unit__maxHealth, u._Unit__isContainer, type(u._Unit__uiName[0]).__name__)"),
            "(100, False, 'str')");
  // Members of the same meaning give the same values.
  EXPECT_EQ(Eval("zavg.GetUnitMember(" + locId + ", 'owner')"), "0");
  EXPECT_EQ(Eval("zavg.GetUnitMember(" + locId + ", 'invunerable')"), "False");
  EXPECT_EQ(Eval("zavg.GetUnitMember(" + locId + ", 'invulnerable')"), "AttributeError: No such member, invulnerable");
  EXPECT_EQ(Eval("zavg.GetUnitData(object())"), "unit.UnknownUnitException: Bogus unit info");
  EXPECT_EQ(Eval("zavg.GetUnitData(unit.Unit(600))"), "unit.UnknownUnitException: Found no unit with id 600");
}

TEST_F(ZavgPythonCTest, UnitIdsFindTheirSlotByTheLow16BitsAndOwnersAreChecked)
{
  Start({});
  if (!Ready())
    return;
  ZAR_Unit* locFifth = nullptr;
  for (int i = 0; i < 8 && !locFifth; ++i)
  {
    Make("crate", 255, 100.0f + 20.0f * (float)i, 100.0f);
    locFifth = h->myUnits->GetUnit(5);
  }
  ASSERT_NE(locFifth, nullptr);
  locFifth->SetExperienceLevel(2);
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
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, P(300, 0, 300), 0.0, -1, 1)"),
            "Exception: Attempt to create a unit with a nonexistent owner -1");
  const std::string locLast = Eval("zavg.CreateUnit(TANK, P(300, 0, 300), 0.0, 16, 2)");
  ASSERT_NE(h->myUnits->GetUnit((unsigned)std::stoi(locLast)), nullptr) << locLast;
  EXPECT_EQ(h->myUnits->GetUnit((unsigned)std::stoi(locLast))->GetOwner()->GetSlot(), 15);
  const int locCount = h->myUnits->GetCount();
  // Name hashes are 32-bit sums: one above 2^31 is taken as it is.
  EXPECT_EQ(Eval("zavg.CreateUnit(3000000000, P(300, 0, 300), 0.0, 0, 1)"),
            "Exception: No such unit type -1294967296");
  EXPECT_EQ(Eval("zavg.CreateUnit(2**32, P(300, 0, 300), 0.0, 0, 1)").rfind("OverflowError", 0), 0u);
  EXPECT_EQ(Eval("zavg.CreateUnit('tank', P(300, 0, 300), 0.0, 0, 1)").rfind("TypeError", 0), 0u);
  // Positions that are not finite and other objects are refused.
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, P(float('nan'), 0, 300), 0.0, 0, 1)"),
            "ValueError: The position is not finite.");
  EXPECT_EQ(Eval("zavg.CreateUnit(TANK, (1.0, 2.0, 3.0), 0.0, 0, 1)").rfind("TypeError", 0), 0u);
  EXPECT_EQ(h->myUnits->GetCount(), locCount);
}

TEST_F(ZavgPythonCTest, SetUnitDataRefusesValuesOfTheWrongKindAndChangesNothing)
{
  Start({});
  if (!Ready())
    return;
  ZAR_Unit* locUnit = Make("tank", 255, 200.0f, 200.0f);
  ZAR_Unit* locHumans = Make("tank", 0, 260.0f, 200.0f);
  ASSERT_TRUE(locUnit && locHumans);
  const std::string locId = std::to_string(locUnit->GetId());
  locUnit->SetTeam(1);
  const KC_Vector3f locAt = locUnit->GetPosition();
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
  for (const auto& c : locCases)
    EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", '" + c.myMember + "', " + c.myValue + ")"), c.myResult)
      << c.myMember << " " << c.myValue;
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
  EXPECT_EQ(locUnit->GetFireBehaviour(), 2);
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'invulnerable', 1)"), "True");
  EXPECT_FALSE(locUnit->IsInvulnerable());
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'invulnerable', True)"), "True");
  EXPECT_TRUE(locUnit->IsInvulnerable());
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'position', P(300.0, 0.0, 310.0))"), "True");
  EXPECT_EQ(locUnit->GetPosition().x, 300.0f);
  EXPECT_EQ(locUnit->GetPosition().z, 310.0f);
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'owner', 3)"), "True");
  EXPECT_EQ(locUnit->GetOwner()->GetSlot(), 2);
  EXPECT_EQ(Eval("zavg.SetUnitData(" + locId + ", 'owner', 0)"), "True");
  EXPECT_EQ(locUnit->GetOwner(), myScriptPlayer);
  // The human player's units are not the script's to change.
  EXPECT_EQ(Eval("zavg.SetUnitData(" + std::to_string(locHumans->GetId()) + ", 'health', 1)"),
            "Exception: Tried to alter unit owned by a human player.");
  EXPECT_EQ(locHumans->GetHealth(), 100);
  EXPECT_EQ(Eval("zavg.SetUnitData(600, 'health', 1)"), "unit.UnknownUnitException: Found no unit with id 600");
}

TEST_F(ZavgPythonCTest, OrdersFollowTheirOwnerRules)
{
  Start({});
  if (!Ready())
    return;
  ZAR_Unit* locScripts = Make("tank", 255, 200.0f, 200.0f);
  ZAR_Unit* locHumans = Make("tank", 0, 260.0f, 200.0f);
  ZAR_Unit* locCrate = Make("crate", 255, 320.0f, 200.0f);
  ASSERT_TRUE(locScripts && locHumans && locCrate);
  const std::string s = std::to_string(locScripts->GetId());
  const std::string p = std::to_string(locHumans->GetId());
  const std::string c = std::to_string(locCrate->GetId());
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
    {"zavg.SetUnitPrisonerFlag(600, 1)", "True"},
  };
  for (const auto& t : locCases)
    EXPECT_EQ(Eval(t.myCall), t.myResult) << t.myCall;
  EXPECT_FALSE(locHumans->GetMoveOrder().myActiveFlag);
  EXPECT_EQ(h->myUnits->GetCount(), 3);

  // Speed 0 moves at the unit's own top speed.
  EXPECT_EQ(Eval("zavg.MoveUnit(" + s + ", P(400, 0, 400), 0.5, 0.0)"), "True");
  EXPECT_TRUE(locScripts->GetMoveOrder().myActiveFlag);
  EXPECT_FLOAT_EQ(locScripts->GetMoveOrder().mySpeed, locScripts->GetMaxSpeed());
  EXPECT_FLOAT_EQ(locScripts->GetMoveOrder().myHeading, 0.5f);
  EXPECT_EQ(Eval("zavg.MoveUnit(" + s + ", P(400, 0, 400), 0.5, 3.0)"), "True");
  EXPECT_FLOAT_EQ(locScripts->GetMoveOrder().mySpeed, 3.0f);
  // The player's unit changes hands as a whole owner's lot.
  EXPECT_EQ(Eval("zavg.ChangeUnitsOwner(0, 4)"), "[" + p + "]");
  EXPECT_EQ(locHumans->GetOwner()->GetSlot(), 4);
  EXPECT_EQ(Eval("zavg.RemovePlayerUnit(" + p + ", 0)"), "True");
  EXPECT_EQ(h->myUnits->GetUnit(locHumans->GetId()), nullptr);
  EXPECT_EQ(Eval("zavg.GetExperienceLevel(" + p + ")"), "unit.UnknownUnitException: No such unit ('" + p + "').");
}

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
  EXPECT_EQ(Eval("zavg.GetAndIncNextFreeSquadId()"), std::to_string(n + 1));
  EXPECT_EQ(Eval("zavg.GetNextFreeSquadId()"), std::to_string(n + 2));
  EXPECT_EQ(Eval("zavg.GetNextFreeSquadId()"), std::to_string(n + 2));
  locNear->SetSquadId(n);
  locFar->SetSquadId(n);
  EXPECT_EQ(Eval("zavg.GetSquadSize(" + locFirst + ")"), "2");
  EXPECT_EQ(Eval("zavg.GetSquadSize(-7)"), "0");
  EXPECT_EQ(Eval("zavg.GetUnitsInAreaXZ(P(510, 80, 500), 20.0)"), "[" + std::to_string(locNear->GetId()) + "]");
  EXPECT_EQ(Eval("sorted(zavg.GetUnitsInAreaXZ(P(700, 0, 500), 250.0))"),
            "[" + std::to_string(locNear->GetId()) + ", " + std::to_string(locFar->GetId()) + "]");
  EXPECT_EQ(Eval("zavg.GetUnitsInAreaXZ(P(700, 0, 500), float('nan'))"), "ValueError: The radius is not finite.");
}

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
    const std::string locPlaces =
      Eval(std::string("[(q._Position__x, q._Position__z) for q in zavg.MoveUnits(ids, P(600, 0, 600), P(0, 0, 1), ") +
           locMode + ", 10.0)]");
    EXPECT_EQ(Eval("len(" + locPlaces + ")"), "3") << locPlaces;
    EXPECT_EQ(Eval("all(abs(x - 600) < 40 and abs(z - 600) < 40 for x, z in " + locPlaces + ")"), "True")
      << locPlaces;
  }
  // 200 units in a formation: refused before anything is looked at; no unit moves.
  EXPECT_EQ(Eval("zavg.MoveUnits(ids * 67, P(600, 0, 600), P(0, 0, 1), 1)"),
            "ValueError: A formation takes at most 99 units, not 201.");
  EXPECT_EQ(Eval("zavg.MoveUnits([0] * 200, P(600, 0, 600), P(0, 0, 1), 2)"),
            "ValueError: A formation takes at most 99 units, not 200.");
  EXPECT_EQ(Eval("len(zavg.MoveUnits(ids * 67, P(600, 0, 600), P(0, 0, 1), 0))"), "201");
  for (ZAR_Unit* u : locUnits)
  {
    EXPECT_EQ(u->GetPosition().z, 200.0f);
    EXPECT_FALSE(u->GetMoveOrder().myActiveFlag);
  }
  EXPECT_EQ(Eval("zavg.MoveUnits(ids + [600], P(600, 0, 600), P(0, 0, 1))"),
            "unit.UnknownUnitException: No such unit ('600').");
  EXPECT_EQ(Eval("zavg.MoveUnits(ids + ['x'], P(600, 0, 600), P(0, 0, 1))"), "TypeError: unit ids must be integers");
  EXPECT_EQ(Eval("zavg.MoveUnits(ids, P(600, 0, 600), P(0, 0, 1), 1, -1.0)"),
            "ValueError: The spacing of a formation must be above 0.");
}

TEST_F(ZavgPythonCTest, MatchSwitches)
{
  Start({}, true);
  if (!Ready())
    return;
  EXPECT_EQ(Eval("zavg.IsSinglePlayer()"), "True");
  EXPECT_EQ(Eval("zavg.SetSlowMo(2.0)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->GetSlowMo(), 1.0f);
  EXPECT_EQ(Eval("zavg.SetSlowMo(-1.0)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->GetSlowMo(), 0.0f);
  EXPECT_EQ(Eval("zavg.SetSlowMo(0.25)"), "True");
  EXPECT_FLOAT_EQ(h->myGame->GetSlowMo(), 0.25f);
  // A circle of no size raises and uses up no id.
  EXPECT_EQ(Eval("zavg.AddLOSCircle(P(10, 0, 10), 0.0)"), "Exception: Radius less then zero");
  EXPECT_EQ(Eval("zavg.AddLOSCircle(P(10, 0, 10), -3.0)"), "Exception: Radius less then zero");
  const std::string locFirst = Eval("zavg.AddLOSCircle(P(10, 0, 10), 5.0)");
  EXPECT_EQ(Eval("zavg.AddLOSCircle(P(10, 0, 10), 5.0)"), std::to_string(std::stoi(locFirst) + 1));
  EXPECT_EQ(h->myGame->GetLOSAreas().Count(), 2);
  EXPECT_EQ(Eval("zavg.RemoveLOSArea(" + locFirst + ")"), "True");
  EXPECT_EQ(Eval("zavg.RemoveLOSArea(9999)"), "False");
  EXPECT_EQ(Eval("zavg.ThrowEvent('x')"), "True");
  EXPECT_EQ(Eval("zavg.ThrowEventToPlayer(1, 'x')"), "None");
  EXPECT_EQ(Eval("zavg.DebugMessage('hello')"), "True");
  // What the server does not offer says so by name.
  EXPECT_EQ(Eval("zavg.SendChat(16, 'x')"), "NotImplementedError: zavg.SendChat is not offered by this server.");
}
