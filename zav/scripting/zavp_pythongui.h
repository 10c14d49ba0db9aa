// The script module "zav.player.gui": the lookups of GUI pages and widgets by
// name with their exception classes, the wrappers of pages ("Gui"), widgets
// ("Widget", "Button", "TextLabel") and colours ("Color"). Pages are those
// of the client's GUI manager (ZAVP_ScriptClient::FindGuiPage); without a
// client no page is found.
#pragma once

#include <cstdint>

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif
class KG_Gui;

namespace ZAVP_PythonGui
{
  // A "Color" owning a copy of the 32-bit colour (alpha in bits 24-31).
  PyObject* CreateColor(uint32_t aColor);
  bool KPyColor_Check(PyObject* anObject);
  // The colour of a set wrapper; false for another object or an unset one.
  bool GetColor(PyObject* anObject, uint32_t& anOut);
  // A "Gui" wrapper of the page (None for null). The wrapper keeps the
  // page's name and finds the page again on every use.
  PyObject* CreateGui(const KG_Gui* aGui);
}
