#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavp_pythongui.h"
#include "zavp_pythonmodules.h"

namespace
{
  PyObject* locUnknownGui = nullptr;
  PyObject* locUnknownWidget = nullptr;
  PyObject* locUnknownButton = nullptr;
  PyObject* locUnknownTextLabel = nullptr;

  // The pages come from the client's GUI runtime, which registers none in
  // this system yet: every page name is unknown.
  PyObject* UnknownPage(const char* aName)
  {
    PyErr_Format(locUnknownGui, "Found no gui named %.255s", aName);
    return nullptr;
  }

  PyObject* Gui_FindGui(PyObject*, PyObject* anArgs)
  {
    const char* locPage;
    if (!PyArg_ParseTuple(anArgs, "s", &locPage))
      return nullptr;
    return UnknownPage(locPage);
  }

  // The page is looked for first: an unknown page raises the page's
  // exception whatever the widget's name.
  PyObject* FindInPage(PyObject* anArgs)
  {
    const char* locPage;
    const char* locWidget;
    if (!PyArg_ParseTuple(anArgs, "ss", &locPage, &locWidget))
      return nullptr;
    return UnknownPage(locPage);
  }

  PyObject* Gui_FindWidget(PyObject*, PyObject* anArgs) { return FindInPage(anArgs); }
  PyObject* Gui_FindButton(PyObject*, PyObject* anArgs) { return FindInPage(anArgs); }
  PyObject* Gui_FindTextLabel(PyObject*, PyObject* anArgs) { return FindInPage(anArgs); }

  PyMethodDef locGuiMethods[] = {
    {"FindGui", Gui_FindGui, METH_VARARGS, "Returns the named GUI screen."},
    {"FindWidget", Gui_FindWidget, METH_VARARGS, "Returns the specified widget within the given GUI."},
    {"FindButton", Gui_FindButton, METH_VARARGS, "Returns the specified button within the given GUI."},
    {"FindTextLabel", Gui_FindTextLabel, METH_VARARGS, "Returns the specified text label within the given GUI."},
    {nullptr, nullptr, 0, nullptr},
  };

  // ---- Color ----------------------------------------------------------------------

  struct KPyColor
  {
    PyObject_HEAD
    uint32_t* myValue;
  };

  PyTypeObject locColorType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.player.gui.Color"};

  PyObject* Color_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyColor* locSelf = (KPyColor*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->myValue = nullptr;
    return (PyObject*)locSelf;
  }

  void Color_Dealloc(KPyColor* aSelf)
  {
    delete aSelf->myValue;
    Py_TYPE(aSelf)->tp_free((PyObject*)aSelf);
  }

  // A Color made by calling the type holds no colour.
  uint32_t* Value(PyObject* aSelf)
  {
    uint32_t* locValue = ((KPyColor*)aSelf)->myValue;
    if (!locValue)
      PyErr_SetString(PyExc_RuntimeError, "This Color holds no colour: only the game hands out colours");
    return locValue;
  }

  PyObject* Color_Get(PyObject* aSelf, void* aShift)
  {
    const uint32_t* locValue = Value(aSelf);
    return locValue ? PyLong_FromLong((long)((*locValue >> (intptr_t)aShift) & 0xFFu)) : nullptr;
  }

  int Color_Set(PyObject* aSelf, PyObject* aComponent, void* aShift)
  {
    uint32_t* locValue = Value(aSelf);
    if (!locValue)
      return -1;
    if (!aComponent || !PyLong_Check(aComponent))
    {
      PyErr_Format(PyExc_TypeError,
                   "The individual components of an int should be int's in the 0-255 range. Got a %.512s.",
                   aComponent ? Py_TYPE(aComponent)->tp_name : "deletion");
      return -1;
    }
    int locOverflow = 0;
    const long locComponent = PyLong_AsLongAndOverflow(aComponent, &locOverflow);
    if (locOverflow || locComponent < 0 || locComponent > 255)
    {
      PyErr_Format(PyExc_TypeError,
                   "The individual components of an int should be int's in the 0-255 range. Value was %d.",
                   locOverflow ? (locOverflow > 0 ? INT32_MAX : INT32_MIN) : (int)locComponent);
      return -1;
    }
    const int locShift = (int)(intptr_t)aShift;
    *locValue = (*locValue & ~(0xFFu << locShift)) | ((uint32_t)locComponent << locShift);
    return 0;
  }

  PyGetSetDef locColorGetSet[] = {
    {"A", Color_Get, Color_Set, "Alpha component of the color.", (void*)24},
    {"R", Color_Get, Color_Set, "Red component of the color.", (void*)16},
    {"G", Color_Get, Color_Set, "Green component of the color.", (void*)8},
    {"B", Color_Get, Color_Set, "Blue component of the color.", (void*)0},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  bool AddException(PyObject* aModule, const char* aName, const char* aShortName, PyObject* aBase, PyObject*& anOut)
  {
    Py_CLEAR(anOut);
    anOut = PyErr_NewException(aName, aBase, nullptr);
    if (!anOut)
      return false;
    Py_INCREF(anOut);
    return PyModule_AddObject(aModule, aShortName, anOut) == 0;
  }
}

PyMethodDef* ZAVP_PythonModules::GetGuiMethods()
{
  return locGuiMethods;
}

bool ZAVP_PythonModules::ReadyGuiModule(PyObject* aGuiModule)
{
  locColorType.tp_basicsize = sizeof(KPyColor);
  locColorType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  locColorType.tp_doc = "Python wrapper for Color";
  locColorType.tp_new = Color_New;
  locColorType.tp_dealloc = (destructor)Color_Dealloc;
  locColorType.tp_getset = locColorGetSet;
  if (!aGuiModule || PyType_Ready(&locColorType) < 0)
    return false;
  Py_INCREF(&locColorType);
  if (PyModule_AddObject(aGuiModule, "Color", (PyObject*)&locColorType) < 0)
    return false;
  // The widget states scripts pass to a widget's status.
  if (PyModule_AddIntConstant(aGuiModule, "WIDGETSTATUS_ENABLED", 0) < 0 ||
      PyModule_AddIntConstant(aGuiModule, "WIDGETSTATUS_DISABLED", 1) < 0 ||
      PyModule_AddIntConstant(aGuiModule, "WIDGETSTATUS_HIDDEN", 2) < 0)
    return false;
  return AddException(aGuiModule, "zav.player.UnknownGuiException", "UnknownGuiException", nullptr, locUnknownGui) &&
         AddException(aGuiModule, "zav.player.UnknownWidgetException", "UnknownWidgetException", nullptr,
                      locUnknownWidget) &&
         AddException(aGuiModule, "zav.player.UnknownButtonException", "UnknownButtonException", locUnknownWidget,
                      locUnknownButton) &&
         AddException(aGuiModule, "zav.player.UnknownTextLabelException", "UnknownTextLabelException",
                      locUnknownWidget, locUnknownTextLabel);
}

PyObject* ZAVP_PythonGui::CreateColor(uint32_t aColor)
{
  KPyColor* locColor = (KPyColor*)Color_New(&locColorType, nullptr, nullptr);
  if (locColor)
    locColor->myValue = new uint32_t(aColor);
  return (PyObject*)locColor;
}

bool ZAVP_PythonGui::KPyColor_Check(PyObject* anObject)
{
  return anObject && (Py_TYPE(anObject) == &locColorType || PyType_IsSubtype(Py_TYPE(anObject), &locColorType));
}

bool ZAVP_PythonGui::GetColor(PyObject* anObject, uint32_t& anOut)
{
  if (!KPyColor_Check(anObject) || !((KPyColor*)anObject)->myValue)
    return false;
  anOut = *((KPyColor*)anObject)->myValue;
  return true;
}
