#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_python.h"

#include "kc_debug.h"
#include "zavo_pythonc.h"

#include <cstdarg>
#include <cstdio>

SYCO_DEFINE_PERSISTENT(ZAVG_Python)
SYCO_DEFINE_PERSISTENT(ZAVG_Python_Autogen)

ZAVG_Python* ZAVG_Python::ourInstance = nullptr;

ZAVG_Python::ZAVG_Python(PyObject* aScriptModule, PyObject* aPositionModule, bool aLoadedGameFlag)
  : myLoadedGameFlag(aLoadedGameFlag), myScriptModule(aScriptModule), myPositionModule(aPositionModule)
{
  ourInstance = this;
}

ZAVG_Python::~ZAVG_Python()
{
  if (ourInstance == this)
    ourInstance = nullptr;
  if (Py_IsInitialized())
  {
    Py_XDECREF(myScriptModule);
    Py_XDECREF(myPositionModule);
  }
}

ZAVG_Python* ZAVG_Python::Create(const char* aScriptModuleName, bool aLoadedGameFlag)
{
  if (!ZAVO_PythonC::IsRunning() || !aScriptModuleName)
  {
    KC_ERROR("ZAVG_Python::Create: the interpreter is not running");
    return nullptr;
  }
  PyObject* locScript = PyImport_ImportModule(aScriptModuleName);
  if (!locScript)
  {
    KC_ERROR("ZAVG_Python::Create: the mission script \"%s\" could not be imported", aScriptModuleName);
    ZAVO_PythonC::CheckPyError();
    return nullptr;
  }
  // Missions without the position module still get their events.
  PyObject* locPosition = PyImport_ImportModule("position");
  if (!locPosition)
    PyErr_Clear();
  return new ZAVG_Python(locScript, locPosition, aLoadedGameFlag);
}

int ZAVG_Python::CallScriptedEvent(const char* anEventName, const char* aFormat, ...)
{
  ZAVG_Python* locSelf = ourInstance;
  if (!locSelf || !Py_IsInitialized() || !anEventName)
    return EVENT_NOT_HANDLED;
  char locFormat[300];
  snprintf(locFormat, sizeof(locFormat), "(%.255s)", aFormat ? aFormat : "");
  va_list locArgs;
  va_start(locArgs, aFormat);
  PyObject* locTuple = Py_VaBuildValue(locFormat, locArgs);
  va_end(locArgs);
  if (!locTuple)
  {
    ZAVO_PythonC::CheckPyError();
    return EVENT_HANDLED_FALSE;
  }
  PyObject* locFunction = ZAVO_PythonC::GetCallable(locSelf->myScriptModule, anEventName);
  PyObject* locCallArgs = nullptr;
  if (locFunction)
  {
    locCallArgs = locTuple;
    Py_INCREF(locCallArgs);
  }
  else
  {
    PyErr_Clear();
    PyObject* locZav = ZAVO_PythonC::GetZavModule();
    locFunction = locZav ? PyObject_GetAttrString(locZav, "ServerEventHandler") : nullptr;
    if (!locFunction)
    {
      PyErr_Clear();
      Py_DECREF(locTuple);
      return EVENT_NOT_HANDLED;
    }
    locCallArgs = Py_BuildValue("(sO)", anEventName, locTuple);
  }
  int locResult = EVENT_HANDLED_FALSE;
  PyObject* locReturned = locCallArgs ? PyObject_CallObject(locFunction, locCallArgs) : nullptr;
  if (!locReturned)
    ZAVO_PythonC::CheckPyError();
  else
  {
    const bool locFalse = locReturned == Py_False || (PyLong_Check(locReturned) && PyLong_AsLong(locReturned) == 0 &&
                                                      !PyErr_Occurred());
    PyErr_Clear();
    locResult = locFalse ? EVENT_HANDLED_FALSE : EVENT_HANDLED;
    Py_DECREF(locReturned);
  }
  Py_XDECREF(locCallArgs);
  Py_DECREF(locFunction);
  Py_DECREF(locTuple);
  return locResult;
}

PyObject* ZAVG_Python::KC_Vector3f2PyPosition(const KC_Vector3f& aVector)
{
  ZAVG_Python* locSelf = ourInstance;
  PyObject* locModules = Py_IsInitialized() ? PySys_GetObject("modules") : nullptr;
  // Positions are built for the server script module only.
  const bool locServerModule = locModules && PyDict_GetItemString(locModules, "zavg");
  PyObject* locClass = locSelf && locServerModule && locSelf->myPositionModule
                         ? PyObject_GetAttrString(locSelf->myPositionModule, "Position")
                         : nullptr;
  PyObject* locResult = nullptr;
  if (locClass && PyCallable_Check(locClass))
  {
    PyObject* locArgs = Py_BuildValue("(fff)", aVector.x, aVector.y, aVector.z);
    locResult = locArgs ? PyObject_CallObject(locClass, locArgs) : nullptr;
    Py_XDECREF(locArgs);
    if (!locResult)
    {
      KC_Debug::InternalPosTracer(2, __FILE__, "ZAVG_Python::KC_Vector3f2PyPosition", __LINE__)(
        "Failed to create a new Position instance");
      ZAVO_PythonC::CheckPyError();
    }
  }
  Py_XDECREF(locClass);
  if (!locResult)
  {
    if (Py_IsInitialized())
      PyErr_Clear();
    Py_RETURN_NONE;
  }
  return locResult;
}
