/*
 * Delivers named script events from the game to a mission's Python module and builds Python
 * Position objects from engine vectors. Create imports the script module and, when present, the
 * position module; the constructor publishes the object through ourInstance, which the static
 * entry points read. CallScriptedEvent packs its arguments into a tuple, looks for a function
 * named after the event, and otherwise passes name and tuple to ServerEventHandler. Names and
 * formats go through FindCached, keyed by the address of the text. Without a running interpreter
 * or an instance, events count as not handled and positions become None.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_python.h"

#include "kc_debug.h"
#include "zavo_pythonc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

SYCO_DEFINE_PERSISTENT(ZAVG_Python)
SYCO_DEFINE_PERSISTENT(ZAVG_Python_Autogen)

ZAVG_Python* ZAVG_Python::ourInstance = nullptr;

ZAVG_Python::ZAVG_Python(PyObject* aScriptModule, PyObject* aPositionModule, bool aLoadedGameFlag)
  : myLoadedGameFlag(aLoadedGameFlag), myScriptModule(aScriptModule), myPositionModule(aPositionModule),
    myPositionName(PyUnicode_InternFromString("Position")), myServerModuleName(PyUnicode_InternFromString("zavg")),
    myEventNames{}, myFormats{}
{
  ourInstance = this;
}

ZAVG_Python::CachedText* ZAVG_Python::FindCached(CachedText* someEntries, const char* aText, bool aFormatFlag)
{
  // Entries fill from the front and are not removed, so the first empty key ends the search and
  // takes the new text. With all 64 in use the result is null and the caller works uncached.
  for (int i = 0; i < NUM_CACHED_TEXTS; ++i)
  {
    CachedText& locEntry = someEntries[i];
    if (locEntry.myKey == aText)
      // The same address may hold another text than when it was cached.
      return strcmp(locEntry.myText, aText) == 0 ? &locEntry : nullptr;
    if (locEntry.myKey)
      continue;
    // 255 characters and the terminator just fill myText; the wrapped form needs two more bytes
    // for its parentheses, 258 of 260.
    if (strlen(aText) > 255)
      return nullptr;
    if (!aFormatFlag && !(locEntry.myName = PyUnicode_InternFromString(aText)))
    {
      PyErr_Clear();
      return nullptr;
    }
    snprintf(locEntry.myText, sizeof(locEntry.myText), "%s", aText);
    snprintf(locEntry.myWrapped, sizeof(locEntry.myWrapped), "(%s)", aText);
    // The key is set last, so a failed interning above leaves the entry free.
    locEntry.myKey = aText;
    return &locEntry;
  }
  return nullptr;
}

ZAVG_Python::~ZAVG_Python()
{
  if (ourInstance == this)
    ourInstance = nullptr;
  // Once the interpreter is shut down its objects must not be touched, so the references are
  // released only while it runs.
  if (Py_IsInitialized())
  {
    Py_XDECREF(myScriptModule);
    Py_XDECREF(myPositionModule);
    Py_XDECREF(myPositionName);
    Py_XDECREF(myServerModuleName);
    for (CachedText& locEntry : myEventNames)
      Py_XDECREF(locEntry.myName);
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
  // The added parentheses force a tuple: "i" alone would build a bare int, "(i)" builds a tuple of
  // one, and a null or empty format becomes "()", the empty tuple.
  const char* locFormatText = aFormat ? aFormat : "";
  char locFormat[300];
  CachedText* locCachedFormat = locSelf->FindCached(locSelf->myFormats, locFormatText, true);
  if (!locCachedFormat)
    snprintf(locFormat, sizeof(locFormat), "(%.255s)", locFormatText);
  va_list locArgs;
  va_start(locArgs, aFormat);
  PyObject* locTuple = Py_VaBuildValue(locCachedFormat ? locCachedFormat->myWrapped : locFormat, locArgs);
  va_end(locArgs);
  if (!locTuple)
  {
    ZAVO_PythonC::CheckPyError();
    return EVENT_HANDLED_FALSE;
  }
  CachedText* locName = locSelf->FindCached(locSelf->myEventNames, anEventName, false);
  // A plain module's own functions are found in its dictionary; anything
  // else (a module's __getattr__, another object) by the full lookup.
  PyObject* locFunction = nullptr;
  if (locName && PyModule_CheckExact(locSelf->myScriptModule))
  {
    locFunction = PyDict_GetItemWithError(PyModule_GetDict(locSelf->myScriptModule), locName->myName);
    // The dictionary lends its reference. Taking one here lets the shared release at the end fit
    // both lookups, and keeps the function alive if the handler rebinds its own name.
    if (locFunction && PyCallable_Check(locFunction))
      Py_INCREF(locFunction);
    else
      locFunction = nullptr;
  }
  if (!locFunction && !PyErr_Occurred())
    locFunction = locName ? ZAVO_PythonC::GetCallable(locSelf->myScriptModule, locName->myName)
                          : ZAVO_PythonC::GetCallable(locSelf->myScriptModule, anEventName);
  PyObject* locCallArgs = nullptr;
  if (locFunction)
  {
    locCallArgs = locTuple;
    Py_INCREF(locCallArgs);
  }
  else
  {
    // A failed lookup may have left an exception pending, which must not leak into the calls
    // below.
    PyErr_Clear();
    PyObject* locZav = ZAVO_PythonC::GetZavModule();
    locFunction = locZav ? PyObject_GetAttrString(locZav, "ServerEventHandler") : nullptr;
    if (!locFunction)
    {
      PyErr_Clear();
      Py_DECREF(locTuple);
      return EVENT_NOT_HANDLED;
    }
    // The catch-all gets two arguments, the event name and the whole tuple: format "i" with 3
    // arrives as (name, (3,)).
    locCallArgs = Py_BuildValue("(sO)", anEventName, locTuple);
  }
  int locResult = EVENT_HANDLED_FALSE;
  PyObject* locReturned = locCallArgs ? PyObject_CallObject(locFunction, locCallArgs) : nullptr;
  if (!locReturned)
    ZAVO_PythonC::CheckPyError();
  else
  {
    bool locFalse = locReturned == Py_False;
    // Python's True is an int of value 1, so it counts as handled, as do None and an int too large
    // for a long.
    if (!locFalse && PyLong_Check(locReturned))
    {
      int locOverflow = 0;
      locFalse = PyLong_AsLongAndOverflow(locReturned, &locOverflow) == 0 && !locOverflow;
    }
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
  PyObject* locModules = locSelf && Py_IsInitialized() ? PySys_GetObject("modules") : nullptr;
  // Positions are built for the server script module only.
  const bool locServerModule = locModules && locSelf->myServerModuleName &&
                               PyDict_GetItemWithError(locModules, locSelf->myServerModuleName);
  PyObject* locClass = locServerModule && locSelf->myPositionModule && locSelf->myPositionName
                         ? PyObject_GetAttr(locSelf->myPositionModule, locSelf->myPositionName)
                         : nullptr;
  PyObject* locResult = nullptr;
  if (locClass && PyCallable_Check(locClass))
  {
    PyObject* locArgs[3] = {PyFloat_FromDouble(aVector.x), PyFloat_FromDouble(aVector.y), PyFloat_FromDouble(aVector.z)};
    if (locArgs[0] && locArgs[1] && locArgs[2])
      locResult = PyObject_Vectorcall(locClass, locArgs, 3, nullptr);
    for (PyObject* locArg : locArgs)
      Py_XDECREF(locArg);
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
