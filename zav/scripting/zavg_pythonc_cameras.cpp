// zavg: cameras, movies and unit tracking (the tracking of units so far).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "zar_unit.h"

namespace
{
  PyObject* Track(PyObject* anArgs, bool aTrackFlag)
  {
    int locId = 0, locBits = 1;
    if (!PyArg_ParseTuple(anArgs, "i|i", &locId, &locBits))
      return nullptr;
    ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
    if (!locUnit)
      return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "No known unit with the ID %d", locId);
    const uint32_t locFlags = locUnit->GetPythonTrackingFlags();
    locUnit->SetPythonTrackingFlags(aTrackFlag ? locFlags | (uint32_t)locBits : locFlags & ~(uint32_t)locBits);
    Py_RETURN_TRUE;
  }
}

PyObject* ZAVG_TrackUnit(PyObject*, PyObject* anArgs)
{
  return Track(anArgs, true);
}

PyObject* ZAVG_UnTrackUnit(PyObject*, PyObject* anArgs)
{
  return Track(anArgs, false);
}
