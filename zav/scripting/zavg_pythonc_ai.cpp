// zavg: the commander AI of the bot players.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "sy_aiplayer.h"
#include "sy_aiplayercontainer.h"
#include "zar_aiserver.h"
#include "zar_game.h"
#include "zar_playercontainer.h"

namespace
{
  // The bot of the AI id (its player slot), or null: also without bots.
  SY_AIPlayer* FindBot(int anId)
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    ZAR_AIServer* locServer = locGame ? dynamic_cast<ZAR_AIServer*>(locGame->GetPlayers().GetBotPlayers()) : nullptr;
    SY_AIPlayerContainer* locBots = locServer ? locServer->GetBots() : nullptr;
    return locBots && anId >= 0 && anId < SY_MAX_NUM_CLIENTS ? locBots->GetBot(anId) : nullptr;
  }

  // The AI id and one integer flag.
  bool IdAndFlag(PyObject* anArgs, SY_AIPlayer*& anOutBot, int& anOutFlag)
  {
    int locId = 0;
    if (!PyArg_ParseTuple(anArgs, "ii", &locId, &anOutFlag))
      return false;
    anOutBot = FindBot(locId);
    return true;
  }

  bool IdOnly(PyObject* anArgs, SY_AIPlayer*& anOutBot, int& anOutId)
  {
    if (!PyArg_ParseTuple(anArgs, "i", &anOutId))
      return false;
    anOutBot = FindBot(anOutId);
    return true;
  }
}

PyObject* ZAVG_EnableAI(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetEnabled(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_IsAIEnabled(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  return PyBool_FromLong(locBot && locBot->IsEnabled());
}

PyObject* ZAVG_RemoveAIZone(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locZone = 0;
  if (!IdAndFlag(anArgs, locBot, locZone))
    return nullptr;
  if (locBot)
    locBot->RemoveAIZone(locZone);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_HideAIZone(PyObject*, PyObject* anArgs)
{
  int locId = 0, locZone = 0, locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "iii", &locId, &locZone, &locFlag))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
  {
    if (locFlag)
      locBot->HideZone(locZone);
    else
      locBot->ShowZone(locZone);
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAIBuy(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetBuyEnabled(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAITAUse(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetTAUseEnabled(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAIInfantryEnterBuildings(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locFlag = 0;
  if (!IdAndFlag(anArgs, locBot, locFlag))
    return nullptr;
  if (locBot)
    locBot->SetInfantryEnterBuildings(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_EnableAISpecialAbilities(PyObject*, PyObject* anArgs)
{
  int locId = 0, locOffensive = 1, locDefensive = 1;
  if (!PyArg_ParseTuple(anArgs, "i|ii", &locId, &locOffensive, &locDefensive))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
    locBot->SetSpecialAbilities(locOffensive != 0, locDefensive != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetAISpecialAbilityOffensiveFactor(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  float locFactor = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "if", &locId, &locFactor))
    return nullptr;
  if (SY_AIPlayer* locBot = FindBot(locId))
    locBot->SetAISpecialAbilityOffensiveFactor(locFactor);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ScriptDebugOutputAIEnable(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  if (locBot)
    locBot->EnableDebugOutput();
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ScriptDebugOutputAIDisable(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  if (locBot)
    locBot->DisableDebugOutput();
  Py_RETURN_TRUE;
}

PyObject* ZAVG_IsScriptDebugOutputAIEnable(PyObject*, PyObject* anArgs)
{
  SY_AIPlayer* locBot = nullptr;
  int locId = 0;
  if (!IdOnly(anArgs, locBot, locId))
    return nullptr;
  if (!locBot)
  {
    PyErr_Format(PyExc_Exception, "No such AI player:%d", locId);
    return nullptr;
  }
  return PyBool_FromLong(locBot->IsDebugOutputEnabled());
}
