// zavg: match flow and global switches.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_debug.h"
#include "ki_time.h"
#include "zar_debugrenderer.h"
#include "zar_game.h"
#include "zavg_python.h"

#include <cmath>

PyObject* ZAVG_DebugMessage(PyObject*, PyObject* anArgs)
{
  const char* locText = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locText))
    return nullptr;
  if (ZAR_DebugRenderer* locRenderer = ZAR_DebugRenderer::GetInstance())
    locRenderer->DrawMessage(locText);
  KC_Debug::InternalPosTracer(0, __FILE__, "ZAVG_PythonC::ZAVG_DebugMessage", __LINE__)("Python debug: %s", locText);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_IsSinglePlayer(PyObject*, PyObject*)
{
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  return PyBool_FromLong(locGame && locGame->IsSinglePlayer());
}

PyObject* ZAVG_IsLoadedGame(PyObject*, PyObject*)
{
  ZAVG_Python* locPython = ZAVG_Python::GetInstance();
  return PyBool_FromLong(locPython && locPython->IsLoadedGame());
}

PyObject* ZAVG_SetSlowMo(PyObject*, PyObject* anArgs)
{
  float locScale = 1.0f;
  if (!PyArg_ParseTuple(anArgs, "f", &locScale))
    return nullptr;
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->SetSlowMo(locScale);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_DisableAllUnits(PyObject*, PyObject* anArgs)
{
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locFlag))
    return nullptr;
  if (ZAR_Game* locGame = ZAVG_PythonC::GetGame())
    locGame->DisableAllUnits(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_AddLOSCircle(PyObject*, PyObject* anArgs)
{
  KC_Vector3f locCentre;
  float locRadius = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "O&f", ZAVG_PythonC::FinitePositionArgument, &locCentre, &locRadius))
    return nullptr;
  if (!(locRadius > 0.0f) || !std::isfinite(locRadius))
  {
    PyErr_SetString(PyExc_Exception, "Radius less then zero");
    return nullptr;
  }
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  return PyLong_FromLong(locGame ? locGame->AddLOSCircle(locCentre.x, locCentre.z, locRadius, 0) : -1);
}

PyObject* ZAVG_AddLOSRectangle(PyObject*, PyObject* anArgs)
{
  KC_Vector3f locFirst, locSecond;
  float locAngle = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "O&O&f", ZAVG_PythonC::FinitePositionArgument, &locFirst,
                        ZAVG_PythonC::FinitePositionArgument, &locSecond, &locAngle))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  return PyLong_FromLong(locGame ? locGame->AddLOSRectangle(locFirst.x, locFirst.z, locSecond.x, locSecond.z, locAngle, 0)
                                 : -1);
}

PyObject* ZAVG_RemoveLOSArea(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  return PyBool_FromLong(locGame && locGame->RemoveLOSArea(locId, KI_Time::ourCurrentTime));
}

PyObject* ZAVG_ThrowEvent(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  Py_RETURN_TRUE;
}

PyObject* ZAVG_ThrowEventToPlayer(PyObject*, PyObject* anArgs)
{
  int locPlayer = 0;
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "is", &locPlayer, &locName))
    return nullptr;
  Py_RETURN_NONE;
}
