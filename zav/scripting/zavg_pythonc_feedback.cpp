// zavg: objectives, message boxes and client feedback (the clients' script
// event queues so far).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "zar_game.h"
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
