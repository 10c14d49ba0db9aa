// zavg: objectives, message boxes and client feedback (the clients' script
// event queues and generic models so far).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "syco_iplayer.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_playercontainer.h"

namespace
{
  // The event name of a string object; null with TypeError for any other.
  const char* EventName(PyObject* anObject)
  {
    if (!PyUnicode_Check(anObject))
    {
      PyErr_Format(PyExc_TypeError, "The script event name must be a string, not a %.255s",
                   Py_TYPE(anObject)->tp_name);
      return nullptr;
    }
    return PyUnicode_AsUTF8(anObject);
  }
}

PyObject* ZAVG_AddScriptEvent(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "iO", &locId, &locObject))
    return nullptr;
  const char* locName = EventName(locObject);
  if (!locName)
    return nullptr;
  // Slot id-1; the script player and slots past the clients hear nothing.
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (locGame && locId >= 1)
    locGame->GetPlayers().AddScriptEvent((unsigned)(locId - 1), locName, (int)KC_Adler32Hash(locName));
  Py_RETURN_TRUE;
}

PyObject* ZAVG_AddScriptEventAll(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  if (!PyArg_ParseTuple(anArgs, "O", &locObject))
    return nullptr;
  const char* locName = EventName(locObject);
  if (!locName)
    return nullptr;
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->GetPlayers().AddScriptEventAll(locName, (int)KC_Adler32Hash(locName));
  Py_RETURN_TRUE;
}

PyObject* ZAVG_CreateGenericModel(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locModel = nullptr;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  float locHeading = 0.0f;
  KC_Vector3f locDirection(1.0f, 0.0f, 0.0f);
  const char* locSound = "";
  const char* locSpline = "";
  if (!PyArg_ParseTuple(anArgs, "isO&f|O&ss", &locId, &locModel, ZAVG_PythonC::FinitePositionArgument, &locPosition,
                        &locHeading, ZAVG_PythonC::FinitePositionArgument, &locDirection, &locSound, &locSpline))
    return nullptr;
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  if (!locPlayer || !locGame || !locPlayer->GetInterface())
  {
    PyErr_SetString(PyExc_Exception, "Bad player id.");
    return nullptr;
  }
  // The id is used up whether the player takes the model or not.
  const int locModelId = locGame->GetPlayers().GetNextGenericModelId();
  const bool locDone = locPlayer->GetInterface()->CreateGenericModelFromScript(
    locModel, locPosition, locHeading, locDirection, locSound, locSpline, locModelId);
  return PyLong_FromLong(locDone ? locModelId : -1);
}
