// zavg: command points, perimeter points and fortifications.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "zar_game.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"

namespace
{
  ZAVG_CommandPointContainer* Points()
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    return locGame ? locGame->GetCommandPoints() : nullptr;
  }

  ZAVG_CommandPoint* CommandPointByName(const char* aName)
  {
    ZAVG_CommandPointContainer* locPoints = Points();
    return locPoints ? locPoints->FindCommandPoint((int)KC_Adler32Hash(aName)) : nullptr;
  }

  ZAVG_PerimeterPoint* PerimeterPointByName(const char* aName)
  {
    ZAVG_CommandPointContainer* locPoints = Points();
    return locPoints ? locPoints->FindPerimeterPoint((int)KC_Adler32Hash(aName)) : nullptr;
  }

  // The first fortification point of the level, or null.
  ZAVG_FortificationPoint* FortificationOfLevel(const ZAVG_PerimeterPoint& aPoint, int aLevel)
  {
    for (int i = 0; i < aPoint.GetNumFortificationPoints(); ++i)
    {
      ZAVG_FortificationPoint* locPoint = aPoint.GetFortificationPointByIndex(i);
      if (locPoint && locPoint->GetLevel() == aLevel)
        return locPoint;
    }
    return nullptr;
  }
}

PyObject* ZAVG_GetCommandPointOwner(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  const ZAVG_CommandPoint* locPoint = CommandPointByName(locName);
  return PyLong_FromLong(locPoint ? locPoint->GetTeam() : -1);
}

PyObject* ZAVG_SetCommandPointOwner(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locTeam))
    return nullptr;
  ZAVG_CommandPoint* locPoint = CommandPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "CommandPoint (%.255s) doesn't exist.", locName);
    return nullptr;
  }
  locPoint->SetOwner(locTeam);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetCommandPointActive(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locFlag))
    return nullptr;
  ZAVG_CommandPoint* locPoint = CommandPointByName(locName);
  if (!locPoint)
  {
    PyErr_SetString(PyExc_ValueError, "Can't set active state on non-existing Command point");
    return nullptr;
  }
  locPoint->SetActive(locFlag == 1);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_FreezeFortifications(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locFlag))
    return nullptr;
  ZAVG_PerimeterPoint* locPoint = PerimeterPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "Found no PerimeterPoint with name %.255s", locName);
    return nullptr;
  }
  locPoint->SetFrozen(locFlag != 0);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_CheckFortificationLevel(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locLevel = 0, locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "sii", &locName, &locLevel, &locTeam))
    return nullptr;
  const ZAVG_PerimeterPoint* locPoint = PerimeterPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "Perimeter point %.255s not defined", locName);
    return nullptr;
  }
  if (locPoint->GetTeam() != locTeam)
    Py_RETURN_FALSE;
  const ZAVG_FortificationPoint* locFortification = FortificationOfLevel(*locPoint, locLevel);
  const int locState = locFortification ? locFortification->GetState() : -1;
  return PyBool_FromLong(locState == ZAVG_FortificationPoint::STATE_REPAIRING ||
                         locState == ZAVG_FortificationPoint::STATE_DONE);
}
