/*
 * Builds the Python module "zavg" from a function table and wrapper types, and supplies the
 * helpers that turn script arguments into game objects and failures into Python exceptions. Create
 * fills a new module step by step and publishes it in ourModule only when each step has succeeded;
 * Destroy takes it out of sys.modules and gives up the reference. The lookups start from
 * ZAVG_Root::ourGame and give null when there is no game. Player ids in scripts are one higher
 * than slots, with id 0 kept for the script player. Raise returns null with an exception set, and
 * the argument converters return 1 or 0, as the interpreter expects.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_debug.h"
#include "syco_isfinite.h"
#include "syco_map.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_python.h"
#include "zavg_pythonwrappers.h"
#include "zavg_root.h"
#include "zavo_pythonc.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

// Owns one reference from a successful Create until Destroy. Null means there is no module, and
// both methods test it first, so repeated calls do no harm.
PyObject* ZAVG_PythonC::ourModule = nullptr;

// The unit data's attribute names, made with the module and let go with it.
bool ZAVG_MakeUnitDataNames();
// Called from Destroy while the interpreter still runs, since letting go of Python objects needs
// it.
void ZAVG_DropUnitDataNames();

// The module functions of the families (zavg_pythonc_<family>.cpp).
PyObject* ZAVG_DebugMessage(PyObject* aModule, PyObject* anArgs);
// These follow the interpreter's calling convention for C functions: anArgs is a borrowed argument
// tuple, and the result is a new reference, or null with an exception set. A function with nothing
// to tell must still return None with a reference added.
PyObject* ZAVG_SetWeather(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetGameData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetSlowMo(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetDomTotalDominationFactor(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetDifficultyLevel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CompleteMedal(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetApRegrowthRate(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetStartingAP(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetMaxAP(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetPlayerTeam(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_IsSinglePlayer(PyObject* aModule, PyObject* anArgs);
// Its table row says METH_NOARGS, so the interpreter itself rejects arguments and passes null for
// anArgs. Parsing anArgs as a tuple here would fail; the row's flag and the function's body have
// to change together.
PyObject* ZAVG_IsLoadedGame(PyObject* aModule, PyObject* anArgs);
// Also registered with METH_NOARGS: anArgs is null, not an empty tuple.
PyObject* ZAVG_GetMaxNumPlayers(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetUnitsInAreaXZ(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ThrowEvent(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ThrowEventToPlayer(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CreateUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_MoveUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_MoveUnits(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitEnterContainer(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitUnloadContainer(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitEnterBuilding(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitEnter(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_TeleportPlayerUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_Attack(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitAttackUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitAttackPosition(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitStop(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnitRepair(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitPrisonerFlag(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemovePlayerUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetUnitData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetUnitMember(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetPlayerUnitHealth(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetPlayerUnitInvulnerable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ChangeUnitsOwner(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetNextFreeSquadId(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetAndIncNextFreeSquadId(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetSquadSize(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetContainerId(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_MoveUnitsCover(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DisableAllUnits(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetExperienceLevel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetExperiencePoints(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetExperienceLevel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetPlayerExperienceLevel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitCostForSPRole(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitCostForFPMRole(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitNumLimitedPurchasable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddUnitNumLimitedPurchasable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitCreditValue(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_TrackUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UnTrackUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetMovieLength(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddScriptEvent(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddScriptEventAll(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CreateGenericModel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetNrOfScenesInMovie(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetKillerUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetKillerHitDirection(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetKillerPlayer(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_IsContainable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetContainableType(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCPC_ContainableType(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetImmovable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetMetaType(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetVisibleEnemyUnits(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetVisibleEnemyUnitsInArea(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetCommandPointActive(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCommandPointOwner(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetCommandPointOwner(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_FreezeFortifications(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CheckFortificationLevel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CreateCommandPointEx(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CreatePerimeterPointEx(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CreateFortificationPointEx(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetFortificationLevel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveFortification(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetCoreSystemState(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CancelAllSpawners(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddLOSCircle(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddLOSRectangle(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveLOSArea(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_PlayerStopUnit(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ShowAllDropships(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EnableAI(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_IsAIEnabled(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveAIZone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_HideAIZone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EnableAIBuy(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EnableAITAUse(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EnableAISpecialAbilities(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetAISpecialAbilityOffensiveFactor(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EnableAIInfantryEnterBuildings(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ScriptDebugOutputAIEnable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ScriptDebugOutputAIDisable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_IsScriptDebugOutputAIEnable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CloneUnitType(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_OverrideHealthForUnitType(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SendChat(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetCamera(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCameraPosition(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCameraRotation(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCameraLookAt(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCameraHeightToGround(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetCameraNew(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetCameraNew(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CameraSplineFromFile(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_FadeIn(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ShowMessageBox(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ShowMinimapIcon(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetWidgetStatus(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_FlashWidget(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ClientPythonCommand(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_HideMessageBox(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_PurgeMessageBoxQueue(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetObjective(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_UpdateObjective(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddSubObjectiveMarker(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveSubObjectiveMarker(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ShowTimer(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DeleteGenericModel(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitScoreToTAMultiplier(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EnableDropzone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetDropzone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetDropzone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_CreateUnitsWithSpawner(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetUnitNumLimitedPurchasable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_HoldAIZone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_HoldAIZoneLine(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_HoldAICommandPointArea(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetAITAZones(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DropTAUsingMeAsHost(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetPlayerData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetPlayerData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DeploySupportWeapon(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddSupportWeapon(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveSupportWeapon(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_ClearSupportWeapons(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetUnitApOwner(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_MissionFailed(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_MissionCompleted(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_EndGame(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetGameModePauseState(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetKRBState(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetBuildingData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_SetBuildingData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DamageBuilding(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DamageBuildingEx(PyObject* aModule, PyObject* anArgs);
// Stands in two rows of the table. A change of its flags or name must be made in both, because the
// later row replaces the earlier one in the module.
PyObject* ZAVG_GetGameObjectData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_DamageGameObject(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_MakeDestructibleObjectInvurnable(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetInstanceData(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetInstance(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetMapName(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddDeploymentZone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveDeploymentZone(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_AddDeploymentZoneToTeam(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_RemoveDeploymentZoneFromTeam(PyObject* aModule, PyObject* anArgs);
PyObject* ZAVG_GetDeploymentZoneFileName(PyObject* aModule, PyObject* anArgs);

namespace
{
  // The table in its fixed order; "GetGameObjectData" stands twice, and
  // the later row (with the same function) gives the module its text.
  PyMethodDef ourFunctionTable[] = {
    {"SendChat", ZAVG_SendChat, METH_VARARGS,
     "Sends a chat message"},
    {"DebugMessage", ZAVG_DebugMessage, METH_VARARGS,
     "Prints a debug message"},
    {"SetWeather", ZAVG_SetWeather, METH_VARARGS,
     "Sets new weather"},
    {"MissionFailed", ZAVG_MissionFailed, METH_VARARGS,
     "Returns team of player"},
    {"MissionCompleted", ZAVG_MissionCompleted, METH_VARARGS,
     "Returns team of player"},
    {"GetGameData", ZAVG_GetGameData, METH_VARARGS,
     "Fetches game data"},
    {"GetGameObjectData", ZAVG_GetGameObjectData, METH_VARARGS,
     "Fetches prop data, static data can be excluded"},
    {"SetSlowMo", ZAVG_SetSlowMo, METH_VARARGS,
     "Sets time scale"},
    {"SetApRegrowthRate", ZAVG_SetApRegrowthRate, METH_VARARGS,
     "Sets the rate of acquisition points regrowth"},
    {"SetStartingAP", ZAVG_SetStartingAP, METH_VARARGS,
     "Sets initial acquisition point amount"},
    {"SetMaxAP", ZAVG_SetMaxAP, METH_VARARGS,
     "Sets acquisition point roof"},
    {"SetUnitScoreToTAMultiplier", ZAVG_SetUnitScoreToTAMultiplier, METH_VARARGS,
     "Sets unit score to TA multiplier"},
    {"SetDomTotalDominationFactor", ZAVG_SetDomTotalDominationFactor, METH_VARARGS,
     "Sets total domination factor for domination game mode"},
    {"GetPlayerTeam", ZAVG_GetPlayerTeam, METH_VARARGS,
     "Returns team of player"},
    {"IsSinglePlayer", ZAVG_IsSinglePlayer, METH_VARARGS,
     "Returns 1 of the game is a singleplayer game. 0 otherwise"},
    {"GetInstanceData", ZAVG_GetInstanceData, METH_VARARGS,
     "Fetches instance data"},
    {"GetInstance", ZAVG_GetInstance, METH_VARARGS,
     "Retrieves an zek handle to the instances data"},
    {"GetDifficultyLevel", ZAVG_GetDifficultyLevel, METH_VARARGS,
     "Returns difficulty level as a integer"},
    {"IsLoadedGame", ZAVG_IsLoadedGame, METH_NOARGS,
     "Returns True if the game is a loaded game."},
    {"GetMaxNumPlayers", ZAVG_GetMaxNumPlayers, METH_NOARGS,
     "Returns max number of players in a multiplayer game."},
    {"GetUnitsInAreaXZ", ZAVG_GetUnitsInAreaXZ, METH_VARARGS,
     "Retrieves a list of unit IDs"},
    {"ThrowEvent", ZAVG_ThrowEvent, METH_VARARGS,
     "Throws an Event"},
    {"ThrowEventToPlayer", ZAVG_ThrowEventToPlayer, METH_VARARGS,
     "Throws an Event to a specific player"},
    {"GetVisibleEnemyUnits", ZAVG_GetVisibleEnemyUnits, METH_VARARGS,
     "Returns all enemy units visible to given team"},
    {"GetVisibleEnemyUnitsInArea", ZAVG_GetVisibleEnemyUnitsInArea, METH_VARARGS,
     "Returns all visible enemy units in a designated area"},
    {"CreateUnit", ZAVG_CreateUnit, METH_VARARGS,
     "Creates a unit"},
    {"CreateUnitsWithSpawner", ZAVG_CreateUnitsWithSpawner, METH_VARARGS,
     "Creates a unit with spawn animation"},
    {"MoveUnit", ZAVG_MoveUnit, METH_VARARGS,
     "Moves a unit"},
    {"MoveUnits", ZAVG_MoveUnits, METH_VARARGS,
     "Moves a group of units"},
    {"UnitEnterContainer", ZAVG_UnitEnterContainer, METH_VARARGS,
     "Gives a unit order to enter a another unit"},
    {"UnitUnloadContainer", ZAVG_UnitUnloadContainer, METH_VARARGS,
     "Gives a container unit order to unload it's residents"},
    {"UnitEnterBuilding", ZAVG_UnitEnterBuilding, METH_VARARGS,
     "Gives a unit order to enter a building"},
    {"UnitEnter", ZAVG_UnitEnter, METH_VARARGS,
     "Gives a unit order to enter a container. Either a unit or a building"},
    {"TeleportPlayerUnit", ZAVG_TeleportPlayerUnit, METH_VARARGS,
     "Teleports a unit owned by a player to a destination"},
    {"Attack", ZAVG_Attack, METH_VARARGS,
     "Generic attackorder"},
    {"UnitAttackUnit", ZAVG_UnitAttackUnit, METH_VARARGS,
     "Gives a unit order to attack another unit"},
    {"UnitAttackPosition", ZAVG_UnitAttackPosition, METH_VARARGS,
     "Gives a unit order to attack a position"},
    {"UnitStop", ZAVG_UnitStop, METH_VARARGS,
     "Gives a unit order to stop whatever it's doing"},
    {"UnitRepair", ZAVG_UnitRepair, METH_VARARGS,
     "Gives a unit order to repair another unit"},
    {"SetUnitPrisonerFlag", ZAVG_SetUnitPrisonerFlag, METH_VARARGS,
     "Sets unit prisoner flag"},
    {"RemoveUnit", ZAVG_RemoveUnit, METH_VARARGS,
     "Removes a unit owned by the script player"},
    {"RemovePlayerUnit", ZAVG_RemovePlayerUnit, METH_VARARGS,
     "Removes a unit owned by a player"},
    {"GetUnitData", ZAVG_GetUnitData, METH_VARARGS,
     "Refreshes the given unit's data"},
    {"GetUnitMember", ZAVG_GetUnitMember, METH_VARARGS,
     "Retrieves data from a unit"},
    {"SetUnitData", ZAVG_SetUnitData, METH_VARARGS,
     "Updates given unit data"},
    {"SetPlayerUnitHealth", ZAVG_SetPlayerUnitHealth, METH_VARARGS,
     "Sets the health on a player owned unit"},
    {"SetPlayerUnitInvulnerable", ZAVG_SetPlayerUnitInvulnerable, METH_VARARGS,
     "Sets invulnerable mode on a player unit"},
    {"ChangeUnitsOwner", ZAVG_ChangeUnitsOwner, METH_VARARGS,
     "Change the owner for units"},
    {"GetNextFreeSquadId", ZAVG_GetNextFreeSquadId, METH_VARARGS,
     "Retrieves the next free SquadId"},
    {"GetAndIncNextFreeSquadId", ZAVG_GetAndIncNextFreeSquadId, METH_VARARGS,
     "Retrieves the next free SquadId and increases the internal squad id value with 1"},
    {"GetSquadSize", ZAVG_GetSquadSize, METH_VARARGS,
     "Retrieves the size of a given squad"},
    {"GetContainerId", ZAVG_GetContainerId, METH_VARARGS,
     "Returns the id for this units container or -1 if not in a container"},
    {"MoveUnitsCover", ZAVG_MoveUnitsCover, METH_VARARGS,
     "Moves a group of units (infantry) and uses the cover system"},
    {"DisableAllUnits", ZAVG_DisableAllUnits, METH_VARARGS,
     "Disable/enable all units, effects, clouds etc (for ingame cinematics)"},
    {"GetExperienceLevel", ZAVG_GetExperienceLevel, METH_VARARGS,
     "Gets experience level for a unit"},
    {"GetExperiencePoints", ZAVG_GetExperiencePoints, METH_VARARGS,
     "Gets experience points for a unit"},
    {"SetExperienceLevel", ZAVG_SetExperienceLevel, METH_VARARGS,
     "Sets experience level for a unit owned by the script player"},
    {"SetPlayerExperienceLevel", ZAVG_SetPlayerExperienceLevel, METH_VARARGS,
     "Sets experience level for a unit owned by a player"},
    {"SetUnitCostForSPRole", ZAVG_SetUnitCostForSPRole, METH_VARARGS,
     "Sets cost for single player role for specific unit type. Negative: make non-buyable, positive: make buyable (independently of blacklist)"},
    {"SetUnitCostForFPMRole", ZAVG_SetUnitCostForFPMRole, METH_VARARGS,
     "Sets cost for FPM role for specific unit type. Negative: make non-buyable, positive: make buyable (independently of blacklist)"},
    {"SetUnitNumLimitedPurchasable", ZAVG_SetUnitNumLimitedPurchasable, METH_VARARGS,
     "Sets number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"AddUnitNumLimitedPurchasable", ZAVG_AddUnitNumLimitedPurchasable, METH_VARARGS,
     "Adds to number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"GetUnitNumLimitedPurchasable", ZAVG_GetUnitNumLimitedPurchasable, METH_VARARGS,
     "Gets number of limited purchasables for specific unit type (unit type's rebate should be set to REBATE_LIMITED for single player role)"},
    {"SetUnitApOwner", ZAVG_SetUnitApOwner, METH_VARARGS,
     "Sets which player should own the acquisition points for a unit"},
    {"SetUnitCreditValue", ZAVG_SetUnitCreditValue, METH_VARARGS,
     "Sets the value the player will be reimbursed if the unit is destroyed"},
    {"TrackUnit", ZAVG_TrackUnit, METH_VARARGS,
     "Marks a unit for tracking"},
    {"UnTrackUnit", ZAVG_UnTrackUnit, METH_VARARGS,
     "Cancels tracking of a unit"},
    {"GetKillerUnit", ZAVG_GetKillerUnit, METH_VARARGS,
     "Gets the killer unit for a unit."},
    {"GetKillerHitDirection", ZAVG_GetKillerHitDirection, METH_VARARGS,
     "Gets the killing hit direction for a unit."},
    {"GetKillerPlayer", ZAVG_GetKillerPlayer, METH_VARARGS,
     "Gets the player which killed a unit."},
    {"GetMetaType", ZAVG_GetMetaType, METH_VARARGS,
     "Gets the metatype of a unit."},
    {"IsContainable", ZAVG_IsContainable, METH_VARARGS,
     "Gets the containable flag (if unit can be contained)."},
    {"GetContainableType", ZAVG_GetContainableType, METH_VARARGS,
     "Gets the container types this unit can be contained in."},
    {"GetCPC_ContainableType", ZAVG_GetCPC_ContainableType, METH_VARARGS,
     "Gets the cpc container types this unit can be contained in."},
    {"GetImmovable", ZAVG_GetImmovable, METH_VARARGS,
     "Gets the immovable flag."},
    {"SetCommandPointActive", ZAVG_SetCommandPointActive, METH_VARARGS,
     "Activate or Deactivate Command Point by name"},
    {"GetCommandPointOwner", ZAVG_GetCommandPointOwner, METH_VARARGS,
     "Returns the current team owner of the command point"},
    {"SetCommandPointOwner", ZAVG_SetCommandPointOwner, METH_VARARGS,
     "Sets the current team owner of the command point."},
    {"CreateCommandPointEx", ZAVG_CreateCommandPointEx, METH_VARARGS,
     "Creates a command point"},
    {"CreatePerimeterPointEx", ZAVG_CreatePerimeterPointEx, METH_VARARGS,
     "Creates a perimeter point"},
    {"CreateFortificationPointEx", ZAVG_CreateFortificationPointEx, METH_VARARGS,
     "Creates a defensive fortification point"},
    {"FreezeFortifications", ZAVG_FreezeFortifications, METH_VARARGS,
     "Freeze or unfreeze the creation of new fortifications on a given perimeter point"},
    {"SetFortificationLevel", ZAVG_SetFortificationLevel, METH_VARARGS,
     "Creates defensive fortification points up to specified level"},
    {"RemoveFortification", ZAVG_RemoveFortification, METH_VARARGS,
     "Removes a defensive fortification point"},
    {"CheckFortificationLevel", ZAVG_CheckFortificationLevel, METH_VARARGS,
     "Check if a fortification point is fortified on given level and team"},
    {"SetCamera", ZAVG_SetCamera, METH_VARARGS,
     "Set camera for a player"},
    {"GetCameraPosition", ZAVG_GetCameraPosition, METH_VARARGS,
     "Gets the current position of a player camera"},
    {"GetCameraRotation", ZAVG_GetCameraRotation, METH_VARARGS,
     "Gets the current rotation of a player camera"},
    {"GetCameraLookAt", ZAVG_GetCameraLookAt, METH_VARARGS,
     "Gets the current look at vector of a player camera"},
    {"GetCameraHeightToGround", ZAVG_GetCameraHeightToGround, METH_VARARGS,
     "Gets the current distance to ground of a player camera"},
    {"SetCameraNew", ZAVG_SetCameraNew, METH_VARARGS,
     "Sets the given players camera position and orientation."},
    {"GetCameraNew", ZAVG_GetCameraNew, METH_VARARGS,
     "Gets the given players camera position and orientation."},
    {"GetBuildingData", ZAVG_GetBuildingData, METH_VARARGS,
     "Fetches building data, static data can be excluded"},
    {"GetGameObjectData", ZAVG_GetGameObjectData, METH_VARARGS,
     "Fetches prop data, static data can be excluded"},
    {"SetBuildingData", ZAVG_SetBuildingData, METH_VARARGS,
     "Updates given buildings stats"},
    {"DamageBuilding", ZAVG_DamageBuilding, METH_VARARGS,
     "Damages given building"},
    {"DamageBuildingEx", ZAVG_DamageBuildingEx, METH_VARARGS,
     "Damages given building (int as name)"},
    {"DamageGameObject", ZAVG_DamageGameObject, METH_VARARGS,
     "Damages given prop"},
    {"MakeDestructibleObjectInvurnable", ZAVG_MakeDestructibleObjectInvurnable, METH_VARARGS,
     "Makes a destructible object invurnable"},
    {"SetWidgetStatus", ZAVG_SetWidgetStatus, METH_VARARGS,
     "Sets the drawstate of a GUI widget"},
    {"FlashWidget", ZAVG_FlashWidget, METH_VARARGS,
     "Flashes a GUI widget"},
    {"ClientPythonCommand", ZAVG_ClientPythonCommand, METH_VARARGS,
     "Runs a python command on the given client"},
    {"ShowMessageBox", ZAVG_ShowMessageBox, METH_VARARGS,
     "Shows a message box to a specified player"},
    {"HideMessageBox", ZAVG_HideMessageBox, METH_VARARGS,
     "Hides a message box to a specified player"},
    {"PurgeMessageBoxQueue", ZAVG_PurgeMessageBoxQueue, METH_VARARGS,
     "Purges the given players que of messageboxes"},
    {"GetPlayerData", ZAVG_GetPlayerData, METH_VARARGS,
     "Fetches player data, static data can be excluded"},
    {"SetPlayerData", ZAVG_SetPlayerData, METH_VARARGS,
     "Updates given players stats"},
    {"EndGame", ZAVG_EndGame, METH_VARARGS,
     "Ends the game"},
    {"SetObjective", ZAVG_SetObjective, METH_VARARGS,
     "Set objective"},
    {"UpdateObjective", ZAVG_UpdateObjective, METH_VARARGS,
     "Update objective"},
    {"AddSubObjectiveMarker", ZAVG_AddSubObjectiveMarker, METH_VARARGS,
     "Adds a sub-objective to an existing objective"},
    {"RemoveSubObjectiveMarker", ZAVG_RemoveSubObjectiveMarker, METH_VARARGS,
     "Removes a sub-objectiv from an existing objective"},
    {"CreateGenericModel", ZAVG_CreateGenericModel, METH_VARARGS,
     "Creates a generic model"},
    {"DeleteGenericModel", ZAVG_DeleteGenericModel, METH_VARARGS,
     "Deletes a generic model from id."},
    {"CameraSplineFromFile", ZAVG_CameraSplineFromFile, METH_VARARGS,
     "Move camera along a spline"},
    {"ShowTimer", ZAVG_ShowTimer, METH_VARARGS,
     "Show timer for a player"},
    {"SetKRBState", ZAVG_SetKRBState, METH_VARARGS,
     "Set State on KRB"},
    {"SetGameModePauseState", ZAVG_SetGameModePauseState, METH_VARARGS,
     "Set state on game mode. Disabling the game mode pauses the counter, disables the reinforcement and support menus, command points and domination bar. Can be used for entering scripted sessions on skirmish levels"},
    {"SetCoreSystemState", ZAVG_SetCoreSystemState, METH_VARARGS,
     "Set status on core systems"},
    {"ShowMinimapIcon", ZAVG_ShowMinimapIcon, METH_VARARGS,
     "Show icon on the minimap"},
    {"FadeIn", ZAVG_FadeIn, METH_VARARGS,
     "Fade in when game started"},
    {"EnableDropzone", ZAVG_EnableDropzone, METH_VARARGS,
     "Enable dropzone in singleplayer"},
    {"SetDropzone", ZAVG_SetDropzone, METH_VARARGS,
     "Set dropzone in singleplayer"},
    {"GetDropzone", ZAVG_GetDropzone, METH_VARARGS,
     "Get dropzone in singleplayer"},
    {"AddScriptEvent", ZAVG_AddScriptEvent, METH_VARARGS,
     "Add new scripted event to a client's visible queue"},
    {"AddScriptEventAll", ZAVG_AddScriptEventAll, METH_VARARGS,
     "Add new scripted event to all clients' visible queues"},
    {"CancelAllSpawners", ZAVG_CancelAllSpawners, METH_VARARGS,
     "Cancels all pending dropships"},
    {"AddLOSCircle", ZAVG_AddLOSCircle, METH_VARARGS,
     "Adds a circular los area"},
    {"AddLOSRectangle", ZAVG_AddLOSRectangle, METH_VARARGS,
     "Adds a rectangular los area"},
    {"RemoveLOSArea", ZAVG_RemoveLOSArea, METH_VARARGS,
     "Removes a los area"},
    {"PlayerStopUnit", ZAVG_PlayerStopUnit, METH_VARARGS,
     "Stops a player unit."},
    {"ShowAllDropships", ZAVG_ShowAllDropships, METH_VARARGS,
     "Shows all dropships."},
    {"EnableAI", ZAVG_EnableAI, METH_VARARGS,
     "Enable or Disable an AI player"},
    {"IsAIEnabled", ZAVG_IsAIEnabled, METH_VARARGS,
     "Checks if the AI is enabled or not"},
    {"RemoveAIZone", ZAVG_RemoveAIZone, METH_VARARGS,
     "Removes a zone from an AI player"},
    {"HideAIZone", ZAVG_HideAIZone, METH_VARARGS,
     "Hides a zone (Command Point) from an AI player"},
    {"HoldAIZone", ZAVG_HoldAIZone, METH_VARARGS,
     "Give an AI a command to hold the specified area"},
    {"HoldAIZoneLine", ZAVG_HoldAIZoneLine, METH_VARARGS,
     "Give an AI a command to hold the specified lines"},
    {"HoldAICommandPointArea", ZAVG_HoldAICommandPointArea, METH_VARARGS,
     "Give an AI a command to hold the specified command point"},
    {"EnableAIBuy", ZAVG_EnableAIBuy, METH_VARARGS,
     "Toggle if the AI should buy units or not"},
    {"EnableAITAUse", ZAVG_EnableAITAUse, METH_VARARGS,
     "Toggle if the AI should use TA or not"},
    {"DropTAUsingMeAsHost", ZAVG_DropTAUsingMeAsHost, METH_VARARGS,
     "Drop TA with this AI as host"},
    {"EnableAISpecialAbilities", ZAVG_EnableAISpecialAbilities, METH_VARARGS,
     "Enables special abilities for AI"},
    {"SetAISpecialAbilityOffensiveFactor", ZAVG_SetAISpecialAbilityOffensiveFactor, METH_VARARGS,
     "Set the factor that determines how often the AI should use offensive special ability"},
    {"EnableAIInfantryEnterBuildings", ZAVG_EnableAIInfantryEnterBuildings, METH_VARARGS,
     "Enables special abilities for AI"},
    {"SetAITAZones", ZAVG_SetAITAZones, METH_VARARGS,
     "Specify AI TA zones"},
    {"ScriptDebugOutputAIEnable", ZAVG_ScriptDebugOutputAIEnable, METH_VARARGS,
     "Enables the AI debug output"},
    {"ScriptDebugOutputAIDisable", ZAVG_ScriptDebugOutputAIDisable, METH_VARARGS,
     "Disables the AI debug output"},
    {"IsScriptDebugOutputAIEnable", ZAVG_IsScriptDebugOutputAIEnable, METH_VARARGS,
     "Checks if the AI debug output is enabled"},
    {"AddDeploymentZone", ZAVG_AddDeploymentZone, METH_VARARGS,
     "Add DeploymentZone image mask to list of available masks"},
    {"RemoveDeploymentZone", ZAVG_RemoveDeploymentZone, METH_VARARGS,
     "Remove DeploymentZone image mask from list of available masks"},
    {"AddDeploymentZoneToTeam", ZAVG_AddDeploymentZoneToTeam, METH_VARARGS,
     "Give an existing DeploymentZone to a team"},
    {"RemoveDeploymentZoneFromTeam", ZAVG_RemoveDeploymentZoneFromTeam, METH_VARARGS,
     "Give an existing DeploymentZone to a team"},
    {"GetDeploymentZoneFileName", ZAVG_GetDeploymentZoneFileName, METH_VARARGS,
     "Get a filename for deployment zones"},
    {"CloneUnitType", ZAVG_CloneUnitType, METH_VARARGS,
     "Clone unit type"},
    {"OverrideHealthForUnitType", ZAVG_OverrideHealthForUnitType, METH_VARARGS,
     "Override health on a cloned unit type"},
    {"GetMovieLength", ZAVG_GetMovieLength, METH_VARARGS,
     "Get the length of a cinematics movie"},
    {"GetNrOfScenesInMovie", ZAVG_GetNrOfScenesInMovie, METH_VARARGS,
     "Get the total number of scenes in a movie"},
    {"AddSupportWeapon", ZAVG_AddSupportWeapon, METH_VARARGS,
     "Add a tactical aid to the TA menu"},
    {"RemoveSupportWeapon", ZAVG_RemoveSupportWeapon, METH_VARARGS,
     "Remove a tactical aid from the TA menu"},
    {"ClearSupportWeapons", ZAVG_ClearSupportWeapons, METH_VARARGS,
     "Clear all the tactical aids in the TA menu"},
    {"DeploySupportWeapon", ZAVG_DeploySupportWeapon, METH_VARARGS,
     "Deploys a supportweapon"},
    {"GetMapName", ZAVG_GetMapName, METH_VARARGS,
     "Get the name of the current map"},
    {"CompleteMedal", ZAVG_CompleteMedal, METH_VARARGS,
     "Award the player with a medal in the single-player campaign"},
    {nullptr, nullptr, 0, nullptr},
  };
}

namespace
{
  // The size -1 tells the interpreter that the module keeps its state in C globals and does not
  // support sub-interpreters. The method slot is null because Create adds the table itself. The
  // definition needs static storage, as the module goes on pointing to it.
  PyModuleDef ourModuleDefinition = {
    PyModuleDef_HEAD_INIT, "zavg", "The server side of the game: units, players and the match.", -1,
    nullptr, nullptr, nullptr, nullptr, nullptr,
  };
}

// Returns the module as a borrowed pointer: the reference stays with ourModule, so a caller that
// wants to keep it past Destroy must add its own. Null means failure, which has been reported by
// then, with no exception left for the caller to handle.
PyObject* ZAVG_PythonC::Create()
{
  // A second call gives the same module and does not run the table, the names or the wrapper types
  // again.
  if (ourModule)
    return ourModule;
  // No Python call may be made before the interpreter is initialized, not even one that sets an
  // exception, so this failure goes to the game's log alone.
  if (!Py_IsInitialized())
  {
    KC_ERROR("ZAVG_PythonC::Create: the interpreter is not running");
    return nullptr;
  }
  // The module starts empty and takes the table row by row, so the later of
  // two rows of a name is the one that stays.
  PyObject* locModule = PyModule_Create(&ourModuleDefinition);
  // PyModule_AddFunctions returns 0 on success and -1 with an exception set. From here on locOk
  // carries the first failure down the chain, and each later step is skipped once it is false.
  bool locOk = locModule && PyModule_AddFunctions(locModule, ourFunctionTable) == 0;
  if (locOk)
    locOk = ZAVG_MakeUnitDataNames();
  // The wrapper types (Player, Unit, ..., MoverBase) join the functions.
  if (locOk)
    locOk = ZAVG_AddWrapperTypes(locModule);
  // Registration comes last, so that a script cannot import a module that still lacks its unit
  // data names or wrapper types.
  if (locOk)
    locOk = ZAVO_PythonC::AddModule("zavg", locModule);
  // One exit for each failed step. locModule may be null here, when the module object itself could
  // not be made, hence the release that accepts null.
  if (!locOk)
  {
    KC_ERROR("ZAVG_PythonC::Create: the module \"zavg\" could not be made");
    Py_XDECREF(locModule);
    // A step can fail by returning false without raising, so the error is handed on only when
    // there is one.
    if (PyErr_Occurred())
      ZAVO_PythonC::CheckPyError();
    return nullptr;
  }
  // The reference from PyModule_Create passes to ourModule here; Destroy is its counterpart.
  ourModule = locModule;
  return ourModule;
}

// Undoes Create and leaves the class ready for a new Create. Pointers handed out by Create are no
// longer backed by a reference of this class afterwards, though Python code that imported the
// module may still keep it alive.
void ZAVG_PythonC::Destroy()
{
  if (!ourModule)
    return;
  // With the interpreter already finalized the objects are gone or out of reach, so only the
  // pointer is forgotten.
  if (Py_IsInitialized())
  {
    // Both sys.modules and the entry found in it are borrowed, so neither is released here.
    PyObject* locModules = PySys_GetObject("modules");
    // The entry is removed only if it is still this module. A script can put another object under
    // the name "zavg", and that one is left alone.
    if (locModules && PyDict_GetItemString(locModules, "zavg") == ourModule)
      PyDict_DelItemString(locModules, "zavg");
    // Our own reference goes after the comparison and the removal, so ourModule points to a live
    // object while it is compared.
    Py_DECREF(ourModule);
    ZAVG_DropUnitDataNames();
  }
  // Reset on both paths. A stale pointer would make the next Create return a dead module instead
  // of building a new one.
  ourModule = nullptr;
}

// Counts rows of the table, not distinct names: the two "GetGameObjectData" rows count as two, so
// the number is one higher than the count of different functions in the module.
int ZAVG_PythonC::GetNumFunctions()
{
  // The last row is the null terminator that the interpreter needs to find the end, and the minus
  // one leaves it out. Adding a row above it changes the count by itself.
  return (int)(sizeof(ourFunctionTable) / sizeof(ourFunctionTable[0])) - 1;
}

// Walks with GetNumFunctions: indices 0 to GetNumFunctions() - 1 give a name. The text is a
// literal of the table, so it stays valid for the whole run and must not be freed.
const char* ZAVG_PythonC::GetFunctionName(int anIndex)
{
  // The lower bound matters because the index is signed: -1 would otherwise read before the table.
  // An index equal to the count is refused too, so the terminator row is not reached.
  return anIndex >= 0 && anIndex < GetNumFunctions() ? ourFunctionTable[anIndex].ml_name : nullptr;
}

// Null while no game exists. The pointer is read afresh on each call and not cached, so a caller
// should fetch it again instead of keeping it from one script call to the next.
ZAR_Game* ZAVG_PythonC::GetGame()
{
  return ZAVG_Root::ourGame;
}

// Lets callers make one null test: no game and a game without a container both come out as null.
ZAR_UnitContainer* ZAVG_PythonC::GetUnits()
{
  return ZAVG_Root::ourGame ? ZAVG_Root::ourGame->GetUnits() : nullptr;
}

// Turns a unit id from a script into the unit. Null covers no game, a slot out of range and
// whatever GetUnit returns as null, so a caller cannot tell these apart and typically answers with
// RaiseNoSuchUnit.
ZAR_Unit* ZAVG_PythonC::FindUnit(int anId)
{
  ZAR_UnitContainer* locUnits = GetUnits();
  // Only the low 16 bits choose the slot: id 0x00030005 gives slot 5. The conversion to unsigned
  // makes negative ids well defined, so -1 gives 0xFFFF, 65535. The upper half is not compared
  // here.
  const unsigned locSlot = (unsigned)anId & 0xFFFFu;
  // The mask still allows values up to 65535, so the slot is checked against MAX_UNIT_SLOTS before
  // it is used for the lookup.
  return locUnits && locSlot < MAX_UNIT_SLOTS ? locUnits->GetUnit(locSlot) : nullptr;
}

// Maps the ids that scripts use to the slots of the game. On false anOutSlot is left as it was, so
// the result must be tested before the slot is used.
bool ZAVG_PythonC::SlotOfPlayerId(int aPlayerId, unsigned& anOutSlot)
{
  // Id 0 is the script player. Ids from 1 count the client slots from 0: id 1 is slot 0, and id
  // SY_MAX_NUM_CLIENTS is the last slot, SY_MAX_NUM_CLIENTS - 1. Negative and larger ids are
  // refused.
  if (aPlayerId == 0)
    anOutSlot = SCRIPT_PLAYER_SLOT;
  else if (aPlayerId >= 1 && aPlayerId <= SY_MAX_NUM_CLIENTS)
    anOutSlot = (unsigned)(aPlayerId - 1);
  else
    return false;
  return true;
}

// Finds a player by script id. Goes through SlotOfPlayerId, so id 0 looks up the script player and
// the other ids the client slots.
ZAR_Player* ZAVG_PythonC::FindPlayer(int aPlayerId)
{
  unsigned locSlot = 0;
  // The game is tested first, and an invalid id ends here too, so locSlot is used below only after
  // SlotOfPlayerId has set it.
  if (!ZAVG_Root::ourGame || !SlotOfPlayerId(aPlayerId, locSlot))
    return nullptr;
  ZAR_Player* locPlayer = ZAVG_Root::ourGame->GetPlayers().GetServerPlayer(locSlot);
  // A player marked for removal is treated as absent already, although its object still exists.
  // Scripts therefore cannot act on someone who is on the way out.
  return locPlayer && !locPlayer->IsMarkedForRemoval() ? locPlayer : nullptr;
}

// The way back from SlotOfPlayerId: slot 0 becomes id 1, and the script player's slot becomes id
// 0.
int ZAVG_PythonC::PlayerIdOfSlot(unsigned aSlot)
{
  // The script player's slot has to be tested first, as it would otherwise get its slot number
  // plus one. There is no range check, so the caller must pass a slot that is in use.
  return aSlot == SCRIPT_PLAYER_SLOT ? 0 : (int)aSlot + 1;
}

// Gives the slot, not the script id, of the unit's owner; PlayerIdOfSlot makes the id from it.
unsigned ZAVG_PythonC::OwnerSlot(const ZAR_Unit& aUnit)
{
  // A unit can be without an owner. It then yields the fixed value 254 in place of a slot, so a
  // caller should check for it before using the result as an index.
  return aUnit.GetOwner() ? aUnit.GetOwner()->GetSlot() : 254u;
}

// Takes the two horizontal coordinates and returns the height there. The fallback lets a caller
// supply the height it already has, for instance the y of the position being handled.
float ZAVG_PythonC::GroundHeight(float anX, float aZ, float aFallback)
{
  // The map instance can be null, and then aFallback comes back unchanged; with a map, aFallback
  // is ignored.
  const SYCO_Map* locMap = SYCO_Map::GetInstance();
  return locMap ? locMap->GetInvisibleY(anX, aZ) : aFallback;
}

// Sets a Python exception from a printf-style format and returns null, so that a module function
// can end with "return Raise(...)". The class is looked up by module and name, which lets scripts
// catch their own exception types. Either name may be null; then a plain Exception is raised.
PyObject* ZAVG_PythonC::Raise(const char* aModuleName, const char* anExceptionName, const char* aFormat, ...)
{
  char locMessage[1024];
  va_list locArgs;
  va_start(locArgs, aFormat);
  // The message is formatted before any Python code runs. vsnprintf cuts it at 1023 characters and
  // always terminates it, so a long text is shortened and cannot overrun the buffer.
  vsnprintf(locMessage, sizeof(locMessage), aFormat, locArgs);
  va_end(locArgs);
  PyObject* locException = nullptr;
  if (aModuleName && anExceptionName)
  {
    // The import gives a module already loaded, or loads it now, which can run script code. It
    // returns a new reference that is released as soon as the attribute has been read.
    PyObject* locModule = PyImport_ImportModule(aModuleName);
    locException = locModule ? PyObject_GetAttrString(locModule, anExceptionName) : nullptr;
    Py_XDECREF(locModule);
    // The attribute can be anything a script has bound to that name. Only a class derived from
    // BaseException can be raised, so an instance, a function or an unrelated class is dropped and
    // handled like a missing one.
    if (locException && !(PyType_Check(locException) && PyType_IsSubtype((PyTypeObject*)locException,
                                                                          (PyTypeObject*)PyExc_BaseException)))
      Py_CLEAR(locException);
    // Reached when the import failed, when the attribute is missing or when it is no exception
    // class. The first two leave an exception of their own, which is cleared so that the caller's
    // message is the one reported.
    if (!locException)
    {
      // A mission without the script module still sees the message.
      PyErr_Clear();
      KC_DEBUG("ZAVG_PythonC: no exception %s.%s, Exception raised instead", aModuleName, anExceptionName);
    }
  }
  // The interpreter takes its own reference to the class and copies the message, so the local
  // reference can be released and the buffer may go out of scope.
  PyErr_SetString(locException ? locException : PyExc_Exception, locMessage);
  // PyExc_Exception is borrowed and was never stored in locException, so only a class that was
  // looked up is released.
  Py_XDECREF(locException);
  return nullptr;
}

// The common answer when FindUnit gives null. Id 7 produces "No such unit ('7')." with the full id
// as the script passed it, not the slot taken from it.
PyObject* ZAVG_PythonC::RaiseNoSuchUnit(int anId)
{
  return Raise("unit", "UnknownUnitException", "No such unit ('%d').", anId);
}

// Returns a new reference, which a module function can hand straight to the interpreter. It is
// None, not null, when no Position could be built, so testing the result for null does not detect
// that case.
PyObject* ZAVG_PythonC::NewPosition(const KC_Vector3f& aPosition)
{
  return ZAVG_Python::KC_Vector3f2PyPosition(aPosition);
}

// Has the form of an "O&" converter for PyArg_ParseTuple: 1 means converted, 0 means failed with
// an exception set. anOutHash must point to a 32-bit integer, which is written only on success.
int ZAVG_PythonC::HashArgument(PyObject* anObject, void* anOutHash)
{
  // Floats and strings are refused with a TypeError instead of being converted. Python's bool is a
  // subclass of int, so True passes and gives 1.
  if (!PyLong_Check(anObject))
  {
    PyErr_Format(PyExc_TypeError, "a name hash must be an integer, not %.200s", Py_TYPE(anObject)->tp_name);
    return 0;
  }
  int locOverflow = 0;
  // A number too large for 64 bits sets locOverflow and returns -1 without raising. Without the
  // flag it would look like a genuine -1.
  const long long locValue = PyLong_AsLongLongAndOverflow(anObject, &locOverflow);
  // Both the signed and the unsigned way of writing 32 bits are accepted, from -2147483648 to
  // 4294967295. Thus -1 and 4294967295 both end as 0xFFFFFFFF and are stored as -1, while
  // 4294967296 is refused.
  if (locOverflow || locValue < -2147483648LL || locValue > 4294967295LL)
  {
    PyErr_SetString(PyExc_OverflowError, "a name hash must fit in 32 bits");
    return 0;
  }
  // -1 is a valid value as well as the error mark of the conversion, so the pending exception
  // decides between the two.
  if (locValue == -1 && PyErr_Occurred())
    return 0;
  *(int32_t*)anOutHash = (int32_t)(uint32_t)(locValue & 0xFFFFFFFFLL);
  return 1;
}

// Another converter of the same form, which adds a check for infinity and NaN to
// ZAVO_PythonC::PyPositionArgument. anOutVector must point to a KC_Vector3f.
int ZAVG_PythonC::FinitePositionArgument(PyObject* anObject, void* anOutVector)
{
  // The exception for an unsuitable object is left to the inner converter, so nothing is raised
  // here on top of it.
  if (!ZAVO_PythonC::PyPositionArgument(anObject, anOutVector))
    return 0;
  const KC_Vector3f& locVector = *(const KC_Vector3f*)anOutVector;
  // The vector has been written by now, so after a failure here it can hold the non-finite values.
  // The caller must go by the return value and not by the contents. One bad component is enough:
  // (1, NaN, 3) is refused as a whole.
  if (!SYCO_IsFinite(locVector))
  {
    PyErr_SetString(PyExc_ValueError, "The position is not finite.");
    return 0;
  }
  return 1;
}
