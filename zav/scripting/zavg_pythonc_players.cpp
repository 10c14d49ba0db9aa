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

namespace
{
  SYCO_MissionInfo* Mission()
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    return locGame ? locGame->GetMissionInfo() : nullptr;
  }

  SYCO_MissionStats* Stats()
  {
    SYCO_MissionInfo* locMission = Mission();
    return locMission ? locMission->GetMatchSettings() : nullptr;
  }

  // The team index of one of the two playing teams, or -1.
  int PlayingTeamIndex(int aTeam)
  {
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
    if (!PyArg_ParseTuple(anArgs, "ii", &anOutAmount, &anOutTeam))
      return false;
    if (anOutAmount < 1)
    {
      PyErr_Format(PyExc_Exception, "zavg.ZAVG_%s: AP rate of %d is not valid. AP rate should be > 0.", aName,
                   anOutAmount);
      return false;
    }
    if (!Stats())
    {
      PyErr_Format(PyExc_Exception, "zavg.ZAVG_%s: No mission loaded to set AP rate on.", aName);
      return false;
    }
    return true;
  }

  const SYCO_UnitType* TypeByName(const char* aName)
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const SYCO_UnitTypeSet* locTypes = locGame ? locGame->GetUnitTypes() : nullptr;
    return locTypes && aName ? locTypes->GetUnitType(aName) : nullptr;
  }
}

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
  const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo((uint8_t)(locId - 1));
  return PyLong_FromLong(locInfo ? locInfo->GetTeam() : 0);
}

PyObject* ZAVG_SetApRegrowthRate(PyObject*, PyObject* anArgs)
{
  int locRate = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locRate))
    return nullptr;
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
  locStats->myAPRegrowthRate = locRate;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetStartingAP(PyObject*, PyObject* anArgs)
{
  int locAmount = 0, locTeam = 0;
  if (!ApArguments(anArgs, "SetStartingAP", locAmount, locTeam))
    return nullptr;
  const int locIndex = PlayingTeamIndex(locTeam);
  if (locIndex >= 0)
    Stats()->SetInitialAP(locIndex, locAmount);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetMaxAP(PyObject*, PyObject* anArgs)
{
  int locAmount = 0, locTeam = 0;
  if (!ApArguments(anArgs, "SetMaxAP", locAmount, locTeam))
    return nullptr;
  const int locIndex = PlayingTeamIndex(locTeam);
  if (locIndex < 0)
    Py_RETURN_TRUE;
  SYCO_MissionStats* locStats = Stats();
  const int locOld = locStats->GetMaxAP(locIndex);
  locStats->SetMaxAP(locIndex, locAmount);
  // The team's players gain (or lose) the difference.
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  SYCO_MissionInfo* locMission = Mission();
  for (unsigned locSlot = 0; locGame && locSlot < SY_MAX_NUM_CLIENTS; ++locSlot)
  {
    const SYCO_PlayerInfo* locInfo = locMission->GetPlayerInfo((uint8_t)locSlot);
    SYCO_IPlayer* locPlayer = locGame->GetPlayers().GetPlayer(locSlot);
    if (locInfo && locPlayer && !locInfo->IsSpectator() && locInfo->GetTeam() == locTeam)
      locPlayer->AddCurrentAP(locAmount - locOld);
  }
  Py_RETURN_TRUE;
}

namespace
{
  PyObject* SetCost(PyObject* anArgs, bool aSinglePlayerFlag)
  {
    const char* locName = nullptr;
    const char* locRebate = "REBATE_REBATED";
    int locCost = 0;
    if (!PyArg_ParseTuple(anArgs, "si|s", &locName, &locCost, &locRebate))
      return nullptr;
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    if (!TypeByName(locName) || !locGame)
    {
      PyErr_Format(PyExc_Exception, aSinglePlayerFlag ? "No such unit type ('%.255s')" : "No such unit typ ('%.255s')",
                   locName);
      return nullptr;
    }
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
  if (!locGame || !locGame->CloneUnitType(locSource, locName))
    return ZAVG_PythonC::Raise("unit", "UnknownUnitTypeException", "No unit type id [%.255s].", locSource);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_OverrideHealthForUnitType(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locHealth = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locHealth))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (locGame && locGame->OverrideHealthForUnitType(locName, locHealth))
    Py_RETURN_TRUE;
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
  locUnit->SetCreditValue(locValue);
  Py_RETURN_TRUE;
}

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
  if (locId != 0)
  {
    ZAR_Player* locPlayer = locId >= 1 && locId <= SY_MAX_NUM_CLIENTS ? ZAVG_PythonC::FindPlayer(locId) : nullptr;
    if (!locPlayer || !locPlayer->GetInterface())
      return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "The given player id %d is invalid.", locId);
    locSender = locPlayer->GetInterface();
  }
  // At most 255 characters go out.
  PyObject* locUnicode = PyUnicode_FromString(locText);
  if (!locUnicode)
    return nullptr;
  wchar_t locWide[256];
  const Py_ssize_t locLength = PyUnicode_AsWideChar(locUnicode, locWide, 255);
  Py_DECREF(locUnicode);
  if (locLength < 0)
    return nullptr;
  locWide[locLength] = L'\0';
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (!locGame || !locGame->GetPlayers().SendChat(locSender, locWide, locFlag != 0))
  {
    PyErr_SetString(PyExc_Exception, "Failed with ZAVG_Root::ourGame->SendChat");
    return nullptr;
  }
  Py_RETURN_TRUE;
}
