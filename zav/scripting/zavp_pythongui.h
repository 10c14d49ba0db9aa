// The script module "zav.player.gui": the lookups of GUI pages and widgets by
// name with their exception classes, and the colour wrapper. Pages come from
// the client's UI handler; until it exists no page is found.
#pragma once

#include <cstdint>

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

namespace ZAVP_PythonGui
{
  // A "Color" owning a copy of the 32-bit colour (alpha in bits 24-31).
  PyObject* CreateColor(uint32_t aColor);
  bool KPyColor_Check(PyObject* anObject);
  // The colour of a set wrapper; false for another object or an unset one.
  bool GetColor(PyObject* anObject, uint32_t& anOut);
}
