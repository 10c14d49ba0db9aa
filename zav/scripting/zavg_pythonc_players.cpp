// zavg: players, economy and unit types.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_missionstats.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zavg_root.h"
#include "zavo_teams.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace
{
  // Null without a game or without a mission in it.
  SYCO_MissionInfo* Mission()
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    return locGame ? locGame->GetMissionInfo() : nullptr;
  }

  // A result other than null also proves that there is a game and a mission; ZAVG_SetMaxAP relies
  // on this when it uses the mission untested.
  SYCO_MissionStats* Stats()
  {
    SYCO_MissionInfo* locMission = Mission();
    return locMission ? locMission->GetMatchSettings() : nullptr;
  }

  // The team index of one of the two playing teams, or -1.
  int PlayingTeamIndex(int aTeam)
  {
    // Turns a script's team number into the index by which the match settings keep their AP
    // values. Any index other than 0 or 1, and a missing team list, becomes -1, so callers need to
    // test only the sign.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const ZAVO_Teams* locTeams = ZAVG_Root::ourTeams ? ZAVG_Root::ourTeams : locGame ? locGame->GetTeams() : nullptr;
    if (!locTeams)
      return -1;
    const int locIndex = locTeams->GetTeamIndex(aTeam);
    return locIndex == 0 || locIndex == 1 ? locIndex : -1;
  }

  // The AP amount and team of SetStartingAP and SetMaxAP, checked; false
  // with the exception set.
  bool ApArguments(PyObject* anArgs, const char* aName, int& anOutAmount, int& anOutTeam)
  {
    // The name is put into the messages after "zavg.ZAVG_", so it must be the script function's
    // name without that prefix.
    if (!PyArg_ParseTuple(anArgs, "ii", &anOutAmount, &anOutTeam))
      return false;
    if (anOutAmount < 1)
    {
      PyErr_Format(PyExc_Exception, "zavg.ZAVG_%s: AP rate of %d is not valid. AP rate should be > 0.", aName,
                   anOutAmount);
      return false;
    }
    // Tested here so that both callers can use Stats() afterwards without a test of their own.
    if (!Stats())
    {
      PyErr_Format(PyExc_Exception, "zavg.ZAVG_%s: No mission loaded to set AP rate on.", aName);
      return false;
    }
    return true;
  }

  // Null for a null name, without a game, without a type set and for an unknown name.
  const SYCO_UnitType* TypeByName(const char* aName)
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const SYCO_UnitTypeSet* locTypes = locGame ? locGame->GetUnitTypes() : nullptr;
    return locTypes && aName ? locTypes->GetUnitType(aName) : nullptr;
  }
}

// Answers 0 instead of raising for an id out of range, an empty slot, a player without info or a
// missing mission.
PyObject* ZAVG_GetPlayerTeam(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  SYCO_MissionInfo* locMission = Mission();
  // Ids 1 to 16 only: the script player has no team of its own here.
  if (!locGame || !locMission || locId < 1 || locId > SY_MAX_NUM_CLIENTS ||
      !locGame->GetPlayers().GetPlayer((unsigned)(locId - 1)))
    return PyLong_FromLong(0);
  // Script ids count from 1 and slots from 0: id 1 is slot 0, id 16 is slot 15. The range was
  // tested above, so the cast to 8 bits loses nothing.
  const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo((uint8_t)(locId - 1));
  return PyLong_FromLong(locInfo ? locInfo->GetTeam() : 0);
}

PyObject* ZAVG_SetApRegrowthRate(PyObject*, PyObject* anArgs)
{
  int locRate = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locRate))
    return nullptr;
  // The smallest accepted rate is 1. It is tested before the mission, so a bad rate is reported
  // even when no mission is loaded.
  if (locRate < 1)
  {
    PyErr_Format(PyExc_Exception, "zavg.ZAVG_SetApRegrowthRate: AP rate of %d is not valid. AP rate should be > 0.",
                 locRate);
    return nullptr;
  }
  SYCO_MissionStats* locStats = Stats();
  if (!locStats)
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_SetApRegrowthRate: No mission loaded to set AP rate on.");
    return nullptr;
  }
  // One rate for the whole match; unlike the starting and maximum AP it has no team.
  locStats->myAPRegrowthRate = locRate;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetStartingAP(PyObject*, PyObject* anArgs)
{
  int locAmount = 0, locTeam = 0;
  if (!ApArguments(anArgs, "SetStartingAP", locAmount, locTeam))
    return nullptr;
  const int locIndex = PlayingTeamIndex(locTeam);
  // A team that is not playing changes nothing, and the script still gets True.
  if (locIndex >= 0)
    Stats()->SetInitialAP(locIndex, locAmount);
  Py_RETURN_TRUE;
}

// Sets the maximum of one team and then moves the current AP of its players by the same step.
PyObject* ZAVG_SetMaxAP(PyObject*, PyObject* anArgs)
{
  int locAmount = 0, locTeam = 0;
  if (!ApArguments(anArgs, "SetMaxAP", locAmount, locTeam))
    return nullptr;
  const int locIndex = PlayingTeamIndex(locTeam);
  if (locIndex < 0)
    Py_RETURN_TRUE;
  SYCO_MissionStats* locStats = Stats();
  // Must be read before the new value is set, or the difference for the players would be zero.
  const int locOld = locStats->GetMaxAP(locIndex);
  locStats->SetMaxAP(locIndex, locAmount);
  // The team's players gain (or lose) the difference.
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // Not null here, since ApArguments found match settings, and these come from the mission.
  SYCO_MissionInfo* locMission = Mission();
  for (unsigned locSlot = 0; locGame && locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    // Info and player are both needed: the info tells team and spectator, the player carries the
    // AP. The comparison uses the script's team number, not the index. With an old maximum of
    // 4000, a new one of 5000 adds 1000 to each of them and one of 3000 takes 1000 away.
    const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo((uint8_t)locSlot);
    SYCO_IPlayer* locPlayer = locGame->GetPlayers().GetPlayer(locSlot);
    if (locInfo && locPlayer && !locInfo->IsSpectator() && locInfo->GetTeam() == locTeam)
      locPlayer->AddCurrentAP(locAmount - locOld);
  }
  Py_RETURN_TRUE;
}

namespace
{
  // The common part of the two cost functions. The flag picks which of the game's two cost setters
  // is called and which texts are used; the optional third argument names the price type.
  PyObject* SetCost(PyObject* anArgs, bool aSinglePlayerFlag)
  {
    const char* locName = nullptr;
    const char* locRebate = "REBATE_REBATED";
    int locCost = 0;
    if (!PyArg_ParseTuple(anArgs, "si|s", &locName, &locCost, &locRebate))
      return nullptr;
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // The type is looked up first only to tell an unknown name from a setter that refuses; the
    // setters themselves are given the name.
    if (!TypeByName(locName) || !locGame)
    {
      PyErr_Format(PyExc_Exception, aSinglePlayerFlag ? "No such unit type ('%.255s')" : "No such unit typ ('%.255s')",
                   locName);
      return nullptr;
    }
    // The price type is passed on as a number, so the name is translated before either setter is
    // called.
    const int locPrice = SYCO_UnitType::GetPriceTypeFromName(locRebate);
    const bool locOk = aSinglePlayerFlag ? locGame->SetUnitCostForSPRole(locName, locCost, locPrice)
                                         : locGame->SetUnitCostForFPMRole(locName, locCost, locPrice);
    if (!locOk)
    {
      PyErr_SetString(PyExc_Exception, aSinglePlayerFlag ? "zavg.SetUnitCostForSPRole() failed"
                                                         : "zavg.SetUnitCostForFPMRole() failed");
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  // The common part of the two quantity functions: the flag decides between adding to the number
  // and setting it. The name is not looked up beforehand, so an unknown type, a refusal and a
  // missing game all give the same message.
  PyObject* SetLimited(PyObject* anArgs, bool anAddFlag)
  {
    const char* locName = nullptr;
    int locCount = 0;
    if (!PyArg_ParseTuple(anArgs, "si", &locName, &locCount))
      return nullptr;
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const bool locOk = locGame && (anAddFlag ? locGame->AddUnitNumLimitedPurchasable(locName, locCount)
                                             : locGame->SetUnitNumLimitedPurchasable(locName, locCount));
    if (!locOk)
    {
      PyErr_SetString(PyExc_Exception, anAddFlag ? "zavg.AddUnitNumLimitedPurchasable() failed"
                                                 : "zavg.SetUnitNumLimitedPurchasable() failed");
      return nullptr;
    }
    Py_RETURN_TRUE;
  }
}

PyObject* ZAVG_SetUnitCostForSPRole(PyObject*, PyObject* anArgs)
{
  return SetCost(anArgs, true);
}

PyObject* ZAVG_SetUnitCostForFPMRole(PyObject*, PyObject* anArgs)
{
  return SetCost(anArgs, false);
}

PyObject* ZAVG_SetUnitNumLimitedPurchasable(PyObject*, PyObject* anArgs)
{
  return SetLimited(anArgs, false);
}

PyObject* ZAVG_AddUnitNumLimitedPurchasable(PyObject*, PyObject* anArgs)
{
  return SetLimited(anArgs, true);
}

PyObject* ZAVG_CloneUnitType(PyObject*, PyObject* anArgs)
{
  const char *locSource = nullptr, *locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "ss", &locSource, &locName))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // Whatever the reason, a failed copy is reported as an unknown source type, also when there is
  // no game.
  if (!locGame || !locGame->CloneUnitType(locSource, locName))
    return ZAVG_PythonC::Raise("unit", "UnknownUnitTypeException", "No unit type id [%.255s].", locSource);
  Py_RETURN_TRUE;
}

// Tries the change first and looks for the reason only when it fails.
PyObject* ZAVG_OverrideHealthForUnitType(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locHealth = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locHealth))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (locGame && locGame->OverrideHealthForUnitType(locName, locHealth))
    Py_RETURN_TRUE;
  // The type exists and yet could not be changed, so the script is told that it is write
  // protected. If the name is not found either, or there is no game, the unknown type exception
  // follows.
  if (TypeByName(locName))
  {
    PyErr_Format(PyExc_Exception, "Unit type write protected [%.255s].", locName);
    return nullptr;
  }
  return ZAVG_PythonC::Raise("unit", "UnknownUnitTypeException", "No unit type id [%.255s].", locName);
}

PyObject* ZAVG_SetUnitCreditValue(PyObject*, PyObject* anArgs)
{
  int locId = 0, locValue = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locValue))
    return nullptr;
  ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
  if (!locUnit)
    return ZAVG_PythonC::RaiseNoSuchUnit(locId);
  // This is the value that ZAVG_SetUnitApOwner later adds to a team's maximum AP.
  locUnit->SetCreditValue(locValue);
  Py_RETURN_TRUE;
}

// Works in three steps: settle the sender, turn the text into wide characters, hand both to the
// player container. An invalid sender stops it before any text is converted.
PyObject* ZAVG_SendChat(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locText = nullptr;
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "is|i", &locId, &locText, &locFlag))
    return nullptr;
  // 0 sends as the game itself; 1 to 16 as the player of slot id-1, who
  // must be there.
  SYCO_IPlayer* locSender = nullptr;
  // The sender stays null for id 0, and that null is what marks a message from the game itself.
  if (locId != 0)
  {
    // The range is tested before FindPlayer is asked, so an id outside 1 to 16 is refused even if
    // FindPlayer would know it. A player without an interface counts as not there.
    ZAR_Player* locPlayer = locId >= 1 && locId <= SY_MAX_NUM_CLIENTS ? ZAVG_PythonC::FindPlayer(locId) : nullptr;
    if (!locPlayer || !locPlayer->GetInterface())
      return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "The given player id %d is invalid.", locId);
    locSender = locPlayer->GetInterface();
  }
  // At most 255 characters go out.
  PyObject* locUnicode = PyUnicode_FromString(locText);
  if (!locUnicode)
    return nullptr;
  // One place more than the 255 characters copied, kept for the closing zero.
  wchar_t locWide[256];
  // PyUnicode_AsWideChar writes no closing zero when the text fills the space, and returns the
  // number of characters copied, or -1 on failure. A text of 300 characters gives 255, so the zero
  // written below lands in the last place, index 255.
  const Py_ssize_t locLength = PyUnicode_AsWideChar(locUnicode, locWide, 255);
  // The characters are in the local buffer by now, so the string object is no longer needed, also
  // on the failure path.
  Py_DECREF(locUnicode);
  if (locLength < 0)
    return nullptr;
  locWide[locLength] = L'\0';
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // A missing game and a refused message end in the same exception.
  if (!locGame || !locGame->GetPlayers().SendChat(locSender, locWide, locFlag != 0))
  {
    PyErr_SetString(PyExc_Exception, "Failed with ZAVG_Root::ourGame->SendChat");
    return nullptr;
  }
  Py_RETURN_TRUE;
}

// Changes a team's maximum AP in two passes: the first checks all its players and collects them,
// the second changes them. A refusal therefore leaves the settings and each player as they were.
// False means that an exception is set, with aRefusal as its text when a player stands in the way.
bool ZAVG_PythonC::ChangeTeamMaxAP(int aTeam, int aNewMax, const char* aRefusal)
{
  SYCO_MissionStats* locStats = Stats();
  SYCO_MissionInfo* locMission = Mission();
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (!locStats || !locMission || !locGame)
  {
    PyErr_SetString(PyExc_Exception, "No mission loaded to set the maximum AP on.");
    return false;
  }
  // Also catches the negative values that ZAVG_SetPlayerData lets through: a maxAP of -1 ends in
  // this ValueError.
  if (aNewMax < 1)
  {
    PyErr_Format(PyExc_ValueError, "A maximum AP of %d is not valid. It should be > 0.", aNewMax);
    return false;
  }
  // A team that is not playing has no maximum to change and counts as success.
  const int locIndex = PlayingTeamIndex(aTeam);
  if (locIndex < 0)
    return true;
  // The team's players; none may have more AP bound in units than the new
  // maximum.
  SYCO_IPlayer* locPlayers[SY_MAX_NUM_CLIENTS];
  int locCount = 0;
  for (unsigned locSlot = 0; locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    // Leaves out empty slots, spectators and the other teams; these neither block the change nor
    // receive AP.
    const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo((uint8_t)locSlot);
    SYCO_IPlayer* locPlayer = locGame->GetPlayers().GetPlayer(locSlot);
    if (!locInfo || !locPlayer || locInfo->IsSpectator() || locInfo->GetTeam() != aTeam)
      continue;
    // Equal is allowed: with 3000 AP in use a new maximum of 3000 passes and 2999 is refused.
    // Returning from inside the loop is fine because nothing has been changed yet.
    if (locPlayer->GetAPInUse() > aNewMax)
    {
      PyErr_SetString(PyExc_Exception, aRefusal);
      return false;
    }
    // At most one entry for each slot, so the array of SY_MAX_NUM_CLIENTS cannot overflow.
    locPlayers[locCount++] = locPlayer;
  }
  // Read before the new value replaces it, since both the step and the test in the loop below need
  // the old one.
  const int locOld = locStats->GetMaxAP(locIndex);
  locStats->SetMaxAP(locIndex, aNewMax);
  const int locChange = aNewMax - locOld;
  for (int i = 0; i < locCount; ++i)
  {
    SYCO_IPlayer* locPlayer = locPlayers[i];
    const int locInUse = locPlayer->GetAPInUse();
    // True when the maximum drops by more than the player has in use. From 600 to 500 with 200 in
    // use gives 100, so the player just loses 100 through AddCurrentAP; from 600 to 100 with
    // nothing in use gives -500 and takes this branch.
    if (aNewMax + locInUse - locOld < 0)
    {
      // The player keeps what the new maximum leaves, never less than none.
      const long long locCurrent = (long long)locPlayer->GetCurrentAP() + locInUse + locChange;
      // The sum is made in 64 bits because the current AP is unsigned and a negative step would
      // wrap around. With 100 current, none in use and a step of -500 it is -400, and 0 is set. AP
      // in use and TA points are handed back unchanged.
      locPlayer->SetAP(locCurrent > 0 ? (unsigned)locCurrent : 0u, locInUse, locPlayer->GetTAPoints());
    }
    else
      locPlayer->AddCurrentAP(locChange);
  }
  return true;
}

namespace
{
  // The present player of a script Player record's "_Player__id" (0 the
  // script player, n slot n-1); null with the exception set.
  ZAR_Player* PlayerOfRecord(PyObject* anObject, bool aSetFlag)
  {
    // The attribute is the private __id of the script class Player under the name Python gives it.
    // It comes as a new reference and is released as soon as its value is read.
    PyObject* locId = PyObject_GetAttrString(anObject, "_Player__id");
    if (!locId)
      return nullptr;
    const long locValue = PyLong_Check(locId) ? PyLong_AsLong(locId) : -1;
    // Kept apart from the value, because -1 can mean no integer, a real -1 or a failed conversion,
    // and the object is gone after the release.
    const bool locInteger = PyLong_Check(locId);
    Py_DECREF(locId);
    if (!locInteger)
    {
      PyErr_SetString(PyExc_TypeError, "_Player__id must be an integer.");
      return nullptr;
    }
    // An id too large for a long leaves Python's OverflowError pending, which is passed on.
    if (locValue == -1 && PyErr_Occurred())
      return nullptr;
    // The range is tested on the long, before the cast to int, so a large id cannot be cut down to
    // a valid one.
    ZAR_Player* locPlayer = locValue >= 0 && locValue <= SY_MAX_NUM_CLIENTS ? ZAVG_PythonC::FindPlayer((int)locValue)
                                                                            : nullptr;
    if (!locPlayer || !locPlayer->GetInterface())
    {
      // Only for the message: id 5 is named as slot 4, id 0 as the script player's slot.
      const long locSlot = locValue == 0 ? (long)ZAVG_PythonC::SCRIPT_PLAYER_SLOT : locValue - 1;
      // The flag changes the text only. The setter's message names the slot, the getter's names
      // the id.
      if (aSetFlag)
        ZAVG_PythonC::Raise("player", "UnknownPlayerException",
                            "zavg.SetPlayerData() cannot alter invalid player in slot %d", (int)locSlot);
      else
        ZAVG_PythonC::Raise("player", "UnknownPlayerException", "Failed to find a valid player with id %d",
                            (int)locValue);
      return nullptr;
    }
    return locPlayer;
  }

  // Takes over the new reference in aValue in each case, so callers must not release it. A null
  // value passes on the exception of the call that failed to make it.
  bool SetNew(PyObject* anObject, const char* aName, PyObject* aValue)
  {
    if (!aValue)
      return false;
    const int locResult = PyObject_SetAttrString(anObject, aName, aValue);
    Py_DECREF(aValue);
    return locResult == 0;
  }
}

// Finds the player by the record's id and writes the values back into the same record, so the
// script object is refreshed in place. It stops at the first attribute that cannot be set.
PyObject* ZAVG_GetPlayerData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "O", &locObject))
    return nullptr;
  ZAR_Player* locPlayer = PlayerOfRecord(locObject, false);
  if (!locPlayer)
    return nullptr;
  SYCO_IPlayer* locInterface = locPlayer->GetInterface();
  const SYCO_PlayerInfo* locInfo = locInterface->GetPlayerInfo();
  // A player without info is reported with team 0. The maximum AP is worked out from the player,
  // AP in use plus current AP, not read from the match settings: 1500 in use and 2500 current give
  // 4000. The sum is made in 64 bits, so it cannot wrap.
  if (!SetNew(locObject, "_Player__team", PyLong_FromLong(locInfo ? locInfo->GetTeam() : 0)) ||
      !SetNew(locObject, "_Player__tacticalAid", PyFloat_FromDouble(locInterface->GetTAPoints())) ||
      !SetNew(locObject, "_Player__maxTacticalAid", PyFloat_FromDouble(locInterface->GetTACap())) ||
      !SetNew(locObject, "_Player__maxAP",
              PyLong_FromLongLong((long long)locInterface->GetAPInUse() + locInterface->GetCurrentAP())) ||
      !SetNew(locObject, "_Player__currentAP", PyLong_FromUnsignedLong(locInterface->GetCurrentAP())))
    return nullptr;
  Py_RETURN_TRUE;
}

// Changes one attribute of the player, picked by name. The rules differ: tacticalAid takes
// integers and floats, maxTacticalAid floats only, currentAP and maxAP integers only.
PyObject* ZAVG_SetPlayerData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  const char* locName = nullptr;
  PyObject* locValue = nullptr;
  if (!PyArg_ParseTuple(anArgs, "OsO", &locObject, &locName, &locValue))
    return nullptr;
  ZAR_Player* locPlayer = PlayerOfRecord(locObject, true);
  if (!locPlayer)
    return nullptr;
  SYCO_IPlayer* locInterface = locPlayer->GetInterface();
  // Static, so the four hashes are computed once; each call then hashes just the name it was
  // given.
  static const uint32_t ourTacticalAid = KC_Adler32Hash("tacticalAid");
  static const uint32_t ourMaxTacticalAid = KC_Adler32Hash("maxTacticalAid");
  static const uint32_t ourCurrentAP = KC_Adler32Hash("currentAP");
  static const uint32_t ourMaxAP = KC_Adler32Hash("maxAP");
  const uint32_t locHash = KC_Adler32Hash(locName);
  // Python's bool is a subclass of int, so it has to be shut out by name, or True would count as
  // 1.
  const bool locNumber = (PyFloat_Check(locValue) || PyLong_Check(locValue)) && !PyBool_Check(locValue);
  if (locHash == ourTacticalAid)
  {
    // NAN stands for a value that is no number, so the finite test below refuses it together with
    // real NaN and infinity. An integer too large for a double raises OverflowError, which is
    // returned before that test.
    const double locTA = locNumber ? PyFloat_AsDouble(locValue) : NAN;
    if (PyErr_Occurred())
      return nullptr;
    if (!std::isfinite(locTA))
    {
      PyErr_SetString(PyExc_TypeError, "tacticalAid have to be set to a finite number.");
      return nullptr;
    }
    // The interface takes a change, not a new value: to reach 30 from 12.5 it is given 17.5. If it
    // refuses, the script gets False and no exception.
    if (!locInterface->ChangeHonors((float)locTA - locInterface->GetTAPoints()))
      Py_RETURN_FALSE;
  }
  else if (locHash == ourMaxTacticalAid)
  {
    // An integer is refused here, so a script has to write 50.0, not 50.
    if (!PyFloat_Check(locValue) || !std::isfinite(PyFloat_AsDouble(locValue)))
    {
      PyErr_SetString(PyExc_TypeError, "maxTacticalAid have to be set to a float value.");
      return nullptr;
    }
    locInterface->SetTACap((float)PyFloat_AsDouble(locValue));
  }
  else if (locHash == ourCurrentAP)
  {
    // Anything that is no plain integer becomes -1 and falls out at the range test below, as real
    // negative values do.
    const long locAP = PyLong_Check(locValue) && !PyBool_Check(locValue) ? PyLong_AsLong(locValue) : -1;
    if (locAP < 0 || locAP > (long)UINT32_MAX || !locInterface->SetCurrentAP((unsigned)locAP))
    {
      // An integer too large for a long has left an OverflowError, which is cleared to make room
      // for the one TypeError used for all failures here, a refusal by SetCurrentAP included.
      PyErr_Clear();
      PyErr_SetString(PyExc_TypeError, "currentAP have to be set to a int value.");
      return nullptr;
    }
  }
  else if (locHash == ourMaxAP)
  {
    const long locMax = PyLong_Check(locValue) && !PyBool_Check(locValue) ? PyLong_AsLong(locValue) : -1;
    // The type is tested again because -1 alone proves nothing: a real -1 is a valid int here and
    // is refused later, in ChangeTeamMaxAP. The limits keep the cast to int from changing the
    // value.
    if (!PyLong_Check(locValue) || PyBool_Check(locValue) || PyErr_Occurred() || locMax > INT32_MAX ||
        locMax < INT32_MIN)
    {
      PyErr_Clear();
      PyErr_SetString(PyExc_TypeError, "maxAP have to be set to an int value.");
      return nullptr;
    }
    // The maximum belongs to the team, not to the player: setting it through one player moves the
    // current AP of the whole team, and a teammate with too much AP in use blocks it.
    const SYCO_PlayerInfo* locInfo = locInterface->GetPlayerInfo();
    if (!ZAVG_PythonC::ChangeTeamMaxAP(
          locInfo ? locInfo->GetTeam() : 0, (int)locMax,
          "Can't set maxAP because a player has more AP in use than the selected maxAP amount."))
      return nullptr;
  }
  else
    return ZAVG_PythonC::Raise("player", "PlayerExcption", "Player have no attribute %.255s!", locName);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_DeploySupportWeapon(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  KC_Vector3f locTarget, locDirection;
  int locPlayerId = 0;
  // Both positions go through FinitePositionArgument while the arguments are parsed, so a bad one
  // ends the call before anything is launched.
  if (!PyArg_ParseTuple(anArgs, "sO&O&i", &locName, ZAVG_PythonC::FinitePositionArgument, &locTarget,
                        ZAVG_PythonC::FinitePositionArgument, &locDirection, &locPlayerId))
    return nullptr;
  // Tested before the game and the script player, so a missing name is reported first.
  if (!*locName)
  {
    PyErr_SetString(PyExc_Exception, "No support weapon given.");
    return nullptr;
  }
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  // Fetched from the script player's fixed slot. A player marked for removal counts as missing, so
  // no launch is started through a player about to go. The launch's own answer is returned as True
  // or False, without an exception.
  ZAR_Player* locScript = locGame ? locGame->GetPlayers().GetServerPlayer(ZAVG_PythonC::SCRIPT_PLAYER_SLOT) : nullptr;
  if (!locScript || locScript->IsMarkedForRemoval())
  {
    PyErr_SetString(PyExc_Exception, "Bad scriptplayer. No valid player in slot 255.");
    return nullptr;
  }
  // The script player's aids fire it; the launch takes no slot of its own.
  return PyBool_FromLong(locScript->GetSupport().UseFromScript(KC_Adler32Hash(locName), locTarget, locDirection.x,
                                                                locDirection.y, locDirection.z));
}

// Tells how many purchases of a limited unit type are left, as seen by the player in slot 0.
PyObject* ZAVG_GetUnitNumLimitedPurchasable(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  SYCO_IPlayer* locLocal = locGame ? locGame->GetPlayers().GetPlayer(0) : nullptr;
  if (!locLocal)
  {
    PyErr_SetString(PyExc_Exception, "Client has already shut down");
    return nullptr;
  }
  // Looked up after the player, so a missing game is reported as the client being shut down and
  // not as an unknown type.
  const SYCO_UnitType* locType = TypeByName(locName);
  if (!locType)
  {
    PyErr_Format(PyExc_Exception, "No such unit type ('%.255s')", locName);
    return nullptr;
  }
  const SYCO_PlayerInfo* locInfo = locLocal->GetPlayerInfo();
  // Whether a type is limited depends on the role: the same type can give a number for one role
  // and an exception for another. A player without info is refused in the same way.
  if (!locInfo || !locType->IsLimitedForRole((uint32_t)locInfo->GetRole()))
  {
    PyErr_Format(PyExc_Exception, "Unit type %.255s is not of limited quantity (REBATE_LIMITED)", locName);
    return nullptr;
  }
  return PyLong_FromLong(locType->GetLimitedPurchasesLeft());
}

// The match's factor that turns the score of damage, healing and captures
// into TA.
PyObject* ZAVG_SetUnitScoreToTAMultiplier(PyObject*, PyObject* anArgs)
{
  float locFactor = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "f", &locFactor))
    return nullptr;
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too. The
  // second test refuses infinity, which is also what a number too large for a float, such as 1e39,
  // becomes.
  if (!(locFactor >= 0.0f) || !std::isfinite(locFactor))
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_SetUnitScoreToTAMultiplier: factor shoud be >= 0.0.");
    return nullptr;
  }
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (!locGame)
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_SetUnitScoreToTAMultiplier: No game loaded.");
    return nullptr;
  }
  // Replaces the factor of the running game; 0 is allowed.
  locGame->myHonourFactor = locFactor;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetUnitApOwner(PyObject*, PyObject* anArgs)
{
  int locId = 0, locPlayerId = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locPlayerId))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  unsigned locSlot = 0;
  // The id is turned into a slot first; an id without a slot, an empty slot and a missing game all
  // end in the same message below.
  ZAR_Player* locPlayer = locGame && ZAVG_PythonC::SlotOfPlayerId(locPlayerId, locSlot)
                            ? locGame->GetPlayers().GetServerPlayer(locSlot)
                            : nullptr;
  if (!locPlayer || !locPlayer->GetInterface())
  {
    PyErr_Format(PyExc_Exception, "zavg.ZAVG_SetUnitApOwner: Player %d can not be found.", locPlayerId);
    return nullptr;
  }
  // Looked up after the player, so when both ids are wrong the player is the one reported.
  ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
  if (!locUnit)
  {
    PyErr_Format(PyExc_Exception, "zavg.ZAVG_SetUnitApOwner: Unit %d can not be found.", locId);
    return nullptr;
  }
  SYCO_MissionStats* locStats = Stats();
  if (!locStats)
  {
    PyErr_SetString(PyExc_Exception, "zavg.ZAVG_SetUnitApOwner: No active mission to set values on.");
    return nullptr;
  }
  // The unit's AP value joins the maximum of the player's team (one of the
  // two playing teams; a player of no side changes nothing).
  const SYCO_PlayerInfo* locInfo = locPlayer->GetInterface()->GetPlayerInfo();
  const int locIndex = locInfo ? PlayingTeamIndex(locInfo->GetTeam()) : -1;
  if (locIndex < 0)
    Py_RETURN_TRUE;
  // Added in 64 bits so that the sum cannot overflow before it is tested: a maximum of 4000 and a
  // unit worth 350 give 4350.
  const long long locNewMax = (long long)locStats->GetMaxAP(locIndex) + locUnit->GetCreditValue();
  if (locNewMax < 0 || locNewMax > INT_MAX)
  {
    PyErr_Format(PyExc_ValueError, "zavg.ZAVG_SetUnitApOwner: a maximum AP of %lld is not valid.", locNewMax);
    return nullptr;
  }
  // Only the team's maximum is changed here; unlike ZAVG_SetMaxAP this gives no player any current
  // AP.
  locStats->SetMaxAP(locIndex, (int)locNewMax);
  Py_RETURN_TRUE;
}

namespace
{
  // The present player of a support-weapon function's id (0 the script
  // player), or null with Exception "zavg.ZAVG_<anOperation>: Player %d not
  // valid" set.
  ZAR_Player* SupportPlayerOrRaise(int aPlayerId, const char* anOperation)
  {
    // The operation is the name shown to the script, which speaks of tactical aids where the
    // functions here speak of support weapons.
    ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(aPlayerId);
    if (!locPlayer || !locPlayer->GetInterface())
    {
      PyErr_Format(PyExc_Exception, "zavg.ZAVG_%s: Player %d not valid", anOperation, aPlayerId);
      return nullptr;
    }
    return locPlayer;
  }
}

// Gives a support weapon to a player in two places: first the player's interface, then the
// server's own record of the player's aids.
PyObject* ZAVG_AddSupportWeapon(PyObject*, PyObject* anArgs)
{
  int locPlayerId = 0, locMode = 0;
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "is|i", &locPlayerId, &locName, &locMode))
    return nullptr;
  ZAR_Player* locPlayer = SupportPlayerOrRaise(locPlayerId, "AddTacticalAid");
  if (!locPlayer)
    return nullptr;
  const uint32_t locId = KC_Adler32Hash(locName);
  // Goes first because it can refuse. A failure returns here, before the server's record is
  // touched, so the two stay in step.
  if (!locPlayer->GetInterface()->AddSupportThing((int)locId))
  {
    PyErr_Format(PyExc_Exception,
                 "ZAVG_PythonC::ZAVG_AddSupportWeapon: zavg.ZAVG_AddTacticalAid() failed for the tactical aid named "
                 "%.255s.",
                 locName);
    return nullptr;
  }
  // The server's side of the player's aids keeps it too, for its cooldown
  // and its launches.
  ZAR_Support& locSupport = locPlayer->GetSupport();
  // Comes before the mode is applied, since the calls below refer to the weapon by this id.
  locSupport.AddSupportThing(locId, 0);
  // The mode sets how the weapon starts: 0, the default, begins with its cooldown running, 1 with
  // the cooldown finished, and 2 only has its state reported. Any other value adds the weapon and
  // does nothing further.
  if (locMode == 0)
    locSupport.StartCooldown(locId);
  else if (locMode == 1)
    locSupport.SetCooldownFinished(locId);
  else if (locMode == 2)
    locSupport.ReportSupportThingState(locId);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_RemoveSupportWeapon(PyObject*, PyObject* anArgs)
{
  int locPlayerId = 0;
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "is", &locPlayerId, &locName))
    return nullptr;
  ZAR_Player* locPlayer = SupportPlayerOrRaise(locPlayerId, "RemoveTacticalAid");
  if (!locPlayer)
    return nullptr;
  const uint32_t locId = KC_Adler32Hash(locName);
  // Same order as when adding: if the interface refuses, the server's record keeps the weapon and
  // the script gets an exception.
  if (!locPlayer->GetInterface()->RemoveSupportThing((int)locId))
  {
    PyErr_Format(PyExc_Exception,
                 "ZAVG_PythonC::ZAVG_RemoveSupportWeapon: zavg.ZAVG_RemoveTacticalAid() failed for the tactical aid "
                 "named %.255s.",
                 locName);
    return nullptr;
  }
  // Without this the server's record would still hold a weapon that the player's interface no
  // longer has.
  locPlayer->GetSupport().RemoveSupportThing(locId);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ClearSupportWeapons(PyObject*, PyObject* anArgs)
{
  int locPlayerId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locPlayerId))
    return nullptr;
  ZAR_Player* locPlayer = SupportPlayerOrRaise(locPlayerId, "ClearTacticalAids");
  if (!locPlayer)
    return nullptr;
  // Clears the interface first; if that fails, the server's record is left whole.
  if (!locPlayer->GetInterface()->RemoveAllSupportThings())
  {
    PyErr_SetString(PyExc_Exception,
                    "ZAVG_PythonC::ZAVG_ClearSupportWeapons: zavg.ZAVG_ClearTacticalAids() failed.");
    return nullptr;
  }
  // Empties the server's record as well, so that both places agree again.
  locPlayer->GetSupport().RemoveAllSupportThings();
  Py_RETURN_TRUE;
}
