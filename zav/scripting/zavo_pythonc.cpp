/*
 * Runs the embedded Python interpreter for the engine: starts it, builds the "zav" module tree in
 * memory, runs script text and turns script exceptions into a logged report. Init must succeed
 * first: it starts the interpreter if none is up, then registers the modules in sys.modules and
 * sends script output to "zav.common". The three module pointers are shared state, and a set
 * locZavModule also marks the layer as running. The lookup and conversion helpers fetch script
 * objects for C++ callers, mostly passing failures to CheckPyError, which takes the pending
 * exception and keeps its text. Shutdown undoes this in reverse and is final for the run.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavo_pythonc.h"
#include "zavg_pythonc.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "ksv_file.h"
#include "ksv_pyhooks.h"
#include "sy3d_world.h"
#include "syco_missionrecord.h"
#include "zavo_kpycbase.h"
#include "zavo_kpymath.h"

#include <cstdio>
#include <cstring>

namespace
{
  // Owned references, held from BuildModuleTree until Shutdown or a failed Init clears them.
  PyObject* locZavModule = nullptr;
  PyObject* locCommonModule = nullptr;
  PyObject* locMathModule = nullptr;
  KC_String locLastReport;
  // The wrapper types stay bound to the interpreter they were readied in:
  // once it is finalised, no second one is started in this run.
  bool locFinalized = false;

  // str() of an object, or null when it gives no text.
  bool ObjectText(PyObject* anObject, KC_String& anOut)
  {
    if (!anObject)
      return false;
    PyObject* locText = PyObject_Str(anObject);
    if (!locText)
    {
      // The failed str() left its own exception pending; it is cleared so that it can't surface in
      // a later, unrelated call. anOut is untouched on failure, so callers set their fallback text
      // themselves.
      PyErr_Clear();
      return false;
    }
    const char* locUtf8 = PyUnicode_AsUTF8(locText);
    if (!locUtf8)
    {
      PyErr_Clear();
      Py_DECREF(locText);
      return false;
    }
    anOut = locUtf8;
    Py_DECREF(locText);
    return true;
  }

  // One line per traceback entry, outermost call first: the file right-
  // aligned in 20 columns, the line in 5, then the function.
  void TracebackText(PyObject* aTraceback, KC_String& anOut)
  {
    anOut = "";
    static char locBuffer[10000];
    PyObject* locEntry = aTraceback;
    // The loop releases each entry as it moves on, so it needs its own reference; the caller's one
    // stays valid. A null traceback, as with text that does not compile, skips the loop and gives
    // an empty string.
    Py_XINCREF(locEntry);
    while (locEntry && locEntry != Py_None)
    {
      PyObject* locFrame = PyObject_GetAttrString(locEntry, "tb_frame");
      PyObject* locLine = PyObject_GetAttrString(locEntry, "tb_lineno");
      PyObject* locCode = locFrame ? PyObject_GetAttrString(locFrame, "f_code") : nullptr;
      PyObject* locFile = locCode ? PyObject_GetAttrString(locCode, "co_filename") : nullptr;
      PyObject* locName = locCode ? PyObject_GetAttrString(locCode, "co_name") : nullptr;
      KC_String locFileText;
      KC_String locNameText;
      ObjectText(locFile, locFileText);
      ObjectText(locName, locNameText);
      const long locLineNumber = locLine ? PyLong_AsLong(locLine) : 0;
      snprintf(locBuffer, sizeof(locBuffer), "%.4096s\n%20.256s%5d: %.4096s()", anOut.GetString(),
               locFileText.GetString(), (int)locLineNumber, locNameText.GetString());
      // Caps the text at 4095 characters, which fits the %.4096s both of the next round and of the
      // report in CheckPyError.
      locBuffer[4095] = 0;
      anOut = locBuffer;
      Py_XDECREF(locFrame);
      Py_XDECREF(locLine);
      Py_XDECREF(locCode);
      Py_XDECREF(locFile);
      Py_XDECREF(locName);
      PyObject* locNext = PyObject_GetAttrString(locEntry, "tb_next");
      Py_DECREF(locEntry);
      locEntry = locNext;
    }
    Py_XDECREF(locEntry);
    // Attributes that could not be read were treated as null above; their exceptions are dropped
    // here.
    PyErr_Clear();
  }

  // Returns a new reference, or null with the exception still set. PyModule_New does not register
  // the module, so scripts can't import it until it is put into sys.modules. The method table is
  // not copied and must outlive the module.
  PyObject* NewModule(const char* aName, PyMethodDef* someMethods, const char* aDocumentation)
  {
    PyObject* locModule = PyModule_New(aName);
    if (!locModule)
      return nullptr;
    if ((someMethods && PyModule_AddFunctions(locModule, someMethods) < 0) ||
        (aDocumentation && PyModule_SetDocString(locModule, aDocumentation) < 0))
    {
      Py_DECREF(locModule);
      return nullptr;
    }
    return locModule;
  }

  // Fills the module search list of aConfig. The folder of aScriptPath comes before aFilePath:
  // "scripts/ai/main.py" with "data" gives "scripts/ai;data". A script path without a slash is
  // used whole.
  bool BuildSearchPath(const char* aFilePath, const char* aScriptPath, PyConfig& aConfig)
  {
    KC_String locText;
    if (aScriptPath && *aScriptPath)
    {
      const char* locSlash = strrchr(aScriptPath, '/');
      locText = locSlash ? KC_String(aScriptPath, (int)(locSlash - aScriptPath)) : KC_String(aScriptPath);
      locText += ";";
      locText += aFilePath ? aFilePath : "";
    }
    else
      locText = aFilePath ? aFilePath : "";
    Py_SetSearchPathFromFile(locText.GetString());
    const char* locPath = ksv_GetSearchPath();
    if (!locPath)
      return false;
    // With this set, Python takes the list as it stands and computes no default paths, so the
    // standard library folders have to be added by hand.
    aConfig.module_search_paths_set = 1;
    // The layer's folders, then the interpreter's own library.
    KC_String locEntries = locPath;
    locEntries += ";" ZAV_PYTHON_STDLIB ";" ZAV_PYTHON_STDARCH;
    const char* locStart = locEntries.GetString();
    while (true)
    {
      const char* locEnd = strchr(locStart, ';');
      KC_String locEntry = locEnd ? KC_String(locStart, (int)(locEnd - locStart)) : KC_String(locStart);
      // Empty pieces are skipped: "a;;b" adds only "a" and "b".
      if (locEntry.GetLength() > 0)
      {
        wchar_t* locWide = Py_DecodeLocale(locEntry.GetString(), nullptr);
        if (!locWide)
          return false;
        const PyStatus locStatus = PyWideStringList_Append(&aConfig.module_search_paths, locWide);
        // The list keeps its own copy, so the decoded string is released on success and failure
        // alike.
        PyMem_RawFree(locWide);
        if (PyStatus_Exception(locStatus))
          return false;
      }
      if (!locEnd)
        break;
      locStart = locEnd + 1;
    }
    return true;
  }

  // The isolated configuration ignores the user's Python environment variables and user site
  // folder. Signal handling and the command line stay with the host program.
  bool StartInterpreter(const char* aFilePath, const char* aScriptPath)
  {
    if (!ksv_PrepareInterpreter())
      return false;
    PyConfig locConfig;
    PyConfig_InitIsolatedConfig(&locConfig);
    // Without "dev" modules are compiled optimised and assert statements
    // are dropped.
    locConfig.optimization_level = KC_CommandLine::IsPresent("dev") ? 0 : 1;
    locConfig.site_import = 0;
    locConfig.install_signal_handlers = 0;
    locConfig.parse_argv = 0;
    bool locOk = BuildSearchPath(aFilePath, aScriptPath, locConfig);
    if (locOk)
    {
      const PyStatus locStatus = Py_InitializeFromConfig(&locConfig);
      if (PyStatus_Exception(locStatus))
      {
        KC_ERROR("ZAVO_PythonC::Init: the interpreter did not start: %s", locStatus.err_msg ? locStatus.err_msg : "");
        locOk = false;
      }
    }
    else
      KC_ERROR("ZAVO_PythonC::Init: the module search path could not be set");
    // Reached on both outcomes, since the search path list may be partly filled even when
    // BuildSearchPath failed.
    PyConfig_Clear(&locConfig);
    return locOk && ksv_InstallInterpreterHooks();
  }

  // Returns false with the error already reported; Init then clears the module pointers. The order
  // matters: modules are created, registered in sys.modules, given their types, and only then
  // linked and used as output streams.
  bool BuildModuleTree()
  {
    PyObject* locSys = PyImport_ImportModule("sys");
    // "base" and "zav.common" are two separate module objects over the same method table, so
    // scripts can reach the functions under either name.
    PyObject* locBase = NewModule("base", ZAVO_KPycbase::GetMethods(), ZAVO_KPycbase::GetDocumentation());
    locZavModule = NewModule("zav", nullptr, "The trunk of the Zav data tree.");
    locCommonModule = NewModule("zav.common", ZAVO_KPycbase::GetMethods(), ZAVO_KPycbase::GetDocumentation());
    locMathModule = NewModule("zav.common.math", ZAVO_KPyMath::GetMethods(), nullptr);
    // Made from fixed tables: only a machine out of memory fails here.
    KC_ASSERT_TEXT(locZavModule, "pyZavModule");
    KC_ASSERT_TEXT(locCommonModule, "pyBaseModule");
    bool locOk = locSys && locBase && locZavModule && locCommonModule && locMathModule;
    if (locOk)
    {
      PyModule_AddIntConstant(locZavModule, "MAX_UNITS", 512);
      PyModule_AddIntConstant(locMathModule, "X_AXIS", 0);
      PyModule_AddIntConstant(locMathModule, "Y_AXIS", 1);
      PyModule_AddIntConstant(locMathModule, "Z_AXIS", 2);
      // The f suffix rounds to float before widening, so scripts see about 3.14159274, the same
      // value as a float in C++. AddObject takes over the new reference.
      PyModule_AddObject(locMathModule, "PI", PyFloat_FromDouble((double)3.14159265358979f));
      PyObject* locModules = PySys_GetObject("modules");
      locOk = locModules && PyDict_SetItemString(locModules, "base", locBase) == 0 &&
              PyDict_SetItemString(locModules, "zav", locZavModule) == 0 &&
              PyDict_SetItemString(locModules, "zav.common", locCommonModule) == 0 &&
              PyDict_SetItemString(locModules, "zav.common.math", locMathModule) == 0;
    }
    locOk = locOk && ZAVO_KPyMath::ReadyTypes(locMathModule) && ZAVO_KPycbase::ReadyTypes(locCommonModule);
    if (locOk)
    {
      // An import of "zav.common.math" binds only "zav" in the script; the rest is reached by
      // attribute, so the sys.modules entries alone would not be enough.
      locOk = PyObject_SetAttrString(locCommonModule, "math", locMathModule) == 0 &&
              PyObject_SetAttrString(locZavModule, "common", locCommonModule) == 0;
      // Script output and the interpreter's error printing reach the log
      // through "zav.common".write.
      locOk = locOk && PySys_SetObject("stdout", locCommonModule) == 0 &&
              PySys_SetObject("stderr", locCommonModule) == 0;
    }
    Py_XDECREF(locSys);
    // sys.modules holds its own reference to "base", so this one is not kept.
    Py_XDECREF(locBase);
    if (!locOk)
    {
      ZAVO_PythonC::CheckPyError();
      KC_ERROR("ZAVO_PythonC::Init: the script modules could not be built");
    }
    return locOk;
  }
}

namespace
{
  // The console command "py": the rest of the line is script text; the
  // command has no reply when it ran.
  bool PyConsoleCommand(char* aBuffer)
  {
    KC_String locText(aBuffer ? aBuffer : "");
    // RunString wants a string it may empty, hence the copy. On failure aBuffer keeps the command
    // text.
    if (!ZAVO_PythonC::RunString(locText))
      return false;
    if (aBuffer)
      aBuffer[0] = 0;
    return true;
  }
}

// May be called again: with the modules in place it returns true without rebuilding them. The
// console command is installed even if the start fails; RunString then just refuses the text.
bool ZAVO_PythonC::Init(const char* aFilePath, const char* aScriptPath)
{
  SYCO_MissionRecord::InstallRegistry();
  SY3D_World::SetCommandHandler("py", &PyConsoleCommand);
  if (locFinalized)
  {
    KC_ERROR("ZAVO_PythonC::Init: the interpreter was stopped and cannot be started again in this run");
    return false;
  }
  if (!Py_IsInitialized() && !StartInterpreter(aFilePath, aScriptPath))
    return false;
  if (locZavModule)
    return true;
  if (!BuildModuleTree())
  {
    // Leaves IsRunning false, and lets a later Init build the tree again on the interpreter that
    // is already up.
    Py_CLEAR(locZavModule);
    Py_CLEAR(locCommonModule);
    Py_CLEAR(locMathModule);
    return false;
  }
  return true;
}

// Everything that needs a live interpreter, from the pending error to the module references, is
// dealt with before Py_FinalizeEx. Once locZavModule is cleared, RunString refuses text, even
// while objects are being torn down.
void ZAVO_PythonC::Shutdown()
{
  if (!Py_IsInitialized())
    return;
  CheckPyError();
  ZAVO_KPycbase::FlushOutput();
  // The server module goes with the interpreter.
  ZAVG_PythonC::Destroy();
  Py_CLEAR(locZavModule);
  Py_CLEAR(locCommonModule);
  Py_CLEAR(locMathModule);
  locFinalized = true;
  if (Py_FinalizeEx() != 0)
    KC_ERROR("ZAVO_PythonC::Shutdown: the interpreter reported a failure while it stopped");
}

bool ZAVO_PythonC::IsRunning()
{
  return Py_IsInitialized() && locZavModule;
}

// Takes the pending exception, if there is one, and leaves none set. It needs only the
// interpreter, not the modules, so BuildModuleTree can use it as well.
bool ZAVO_PythonC::CheckPyError()
{
  if (!Py_IsInitialized() || !PyErr_Occurred())
    return true;
  PyObject* locType = nullptr;
  PyObject* locValue = nullptr;
  PyObject* locTraceback = nullptr;
  PyErr_Fetch(&locType, &locValue, &locTraceback);
  // Makes the value a real exception instance, so that str() of it gives the message.
  PyErr_NormalizeException(&locType, &locValue, &locTraceback);
  KC_String locTypeText;
  if (!ObjectText(locType, locTypeText))
    locTypeText = "<unknown exception type>";
  KC_String locMessageText;
  if (!ObjectText(locValue, locMessageText))
    locMessageText = "<unknown exception data>";
  KC_String locTracebackText;
  TracebackText(locTraceback, locTracebackText);
  // The three parts take at most 255 + 255 + 4096 = 4606 characters, which leaves 514 of the 5120
  // for the labels and the end mark.
  static char locReport[4096 + 1024];
  snprintf(locReport, sizeof(locReport),
           "\n\tException Type:\t%.255s\r\n\tException message:\t%.255s\r\n\tTraceback( last call last ):\r\n%.4096s",
           locTypeText.GetString(), locMessageText.GetString(), locTracebackText.GetString());
  locLastReport = locReport;
  if (KC_CommandLine::IsPresent("dev"))
    KC_Debug::SeriousError("%s", locReport);
  // The report goes through "%s" because script text may contain percent signs.
  KC_Debug::InternalPosTracer(2, __FILE__, "ZAVO_PythonC::CheckPyError", __LINE__)("%s", locReport);
  Py_XDECREF(locType);
  Py_XDECREF(locValue);
  Py_XDECREF(locTraceback);
  return true;
}

// Holds the latest reported error; a later successful run does not clear it.
const char* ZAVO_PythonC::GetLastErrorReport()
{
  return locLastReport.GetString();
}

// Empties aText on success and leaves it as it was on failure. All calls share the globals of
// __main__, so names defined by one are visible to the next. The text runs as statements: "1+1"
// prints nothing.
bool ZAVO_PythonC::RunString(KC_String& aText)
{
  if (!IsRunning())
    return false;
  // Run as PyRun_SimpleString does, but with the error left to the report.
  PyObject* locMain = PyImport_AddModule("__main__");
  // Both the module and its dictionary are borrowed references and must not be released.
  PyObject* locGlobals = locMain ? PyModule_GetDict(locMain) : nullptr;
  PyObject* locResult = locGlobals ? PyRun_String(aText.GetString(), Py_file_input, locGlobals, locGlobals) : nullptr;
  // Flushed on both outcomes, and before any error is reported.
  ZAVO_KPycbase::FlushOutput();
  if (!locResult)
  {
    CheckPyError();
    return false;
  }
  Py_DECREF(locResult);
  aText = "";
  return true;
}

// Returns a new reference or null. A failed import is reported, but a missing attribute is silent;
// ImportAttribute reports both and takes its names in the opposite order.
PyObject* ZAVO_PythonC::GetModuleAttribute(const char* anAttributeName, const char* aModuleName)
{
  PyObject* locName = PyUnicode_FromString(aModuleName);
  PyObject* locModule = locName ? PyImport_Import(locName) : nullptr;
  Py_XDECREF(locName);
  if (!locModule)
  {
    CheckPyError();
    return nullptr;
  }
  PyObject* locAttribute = PyObject_GetAttrString(locModule, anAttributeName);
  Py_DECREF(locModule);
  if (!locAttribute)
    PyErr_Clear();
  return locAttribute;
}

PyObject* ZAVO_PythonC::GetCallable(PyObject* anObject, const char* aName)
{
  if (!anObject || !aName)
    return nullptr;
  PyObject* locName = PyUnicode_FromString(aName);
  if (!locName)
  {
    CheckPyError();
    return nullptr;
  }
  PyObject* locCallable = GetCallable(anObject, locName);
  Py_DECREF(locName);
  return locCallable;
}

// Returns a new reference the caller must release. A missing or non-callable attribute is an
// ordinary null without a report; any other exception, such as one raised inside a property, is
// reported.
PyObject* ZAVO_PythonC::GetCallable(PyObject* anObject, PyObject* aName)
{
  if (!anObject || !aName)
    return nullptr;
  PyObject* locAttribute = PyObject_GetAttr(anObject, aName);
  if (!locAttribute)
  {
    if (PyErr_ExceptionMatches(PyExc_AttributeError))
      PyErr_Clear();
    else
      CheckPyError();
    return nullptr;
  }
  if (!PyCallable_Check(locAttribute))
  {
    Py_DECREF(locAttribute);
    return nullptr;
  }
  return locAttribute;
}

PyObject* ZAVO_PythonC::ImportAttribute(const char* aModuleName, const char* anAttributeName)
{
  PyObject* locModule = PyImport_ImportModule(aModuleName);
  if (!locModule)
  {
    CheckPyError();
    return nullptr;
  }
  PyObject* locAttribute = PyObject_GetAttrString(locModule, anAttributeName);
  Py_DECREF(locModule);
  if (!locAttribute)
    CheckPyError();
  return locAttribute;
}

// Has the form of an "O&" argument converter, 1 for success and 0 for failure, but sets no
// TypeError of its own; PyPositionArgument adds that for argument parsing. Vector3 wrappers are
// tried first, then instances of the script class Position, subclasses included.
int ZAVO_PythonC::PyPosition2KC_Vector3f(PyObject* anObject, void* aVector)
{
  KC_Vector3f* locOut = (KC_Vector3f*)aVector;
  if (!anObject || !locOut)
    return 0;
  if (ZAVO_KPyMath::GetVector3(anObject, *locOut))
    return 1;
  PyObject* locClass = GetModuleAttribute("Position", "position");
  if (!locClass)
  {
    PyErr_Clear();
    return 0;
  }
  const int locIsPosition = PyObject_IsInstance(anObject, locClass);
  Py_DECREF(locClass);
  // PyObject_IsInstance answers -1 when the test itself raised, so anything but 1 is refused.
  if (locIsPosition != 1)
  {
    PyErr_Clear();
    return 0;
  }
  // Python stores the private attribute __x of class Position under the mangled name _Position__x.
  // Renaming the class or its fields in script breaks this lookup.
  static const char* const locNames[3] = {"_Position__x", "_Position__y", "_Position__z"};
  float locValues[3];
  for (int i = 0; i < 3; ++i)
  {
    PyObject* locValue = PyObject_GetAttrString(anObject, locNames[i]);
    const double locNumber = locValue ? PyFloat_AsDouble(locValue) : -1.0;
    Py_XDECREF(locValue);
    // PyFloat_AsDouble also returns -1.0 on failure, so only the pending exception tells an error
    // from a real coordinate of -1. A missing attribute is caught here too.
    if (PyErr_Occurred())
    {
      PyErr_Clear();
      return 0;
    }
    locValues[i] = (float)locNumber;
  }
  *locOut = KC_Vector3f(locValues[0], locValues[1], locValues[2]);
  return 1;
}

int ZAVO_PythonC::PyPositionArgument(PyObject* anObject, void* aVector)
{
  if (PyPosition2KC_Vector3f(anObject, aVector))
    return 1;
  PyErr_Format(PyExc_TypeError, "a position (Vector3 or Position) is needed, not %.200s",
               anObject ? Py_TYPE(anObject)->tp_name : "nothing");
  return 0;
}

// Returns a new reference and never null: when Position can't be fetched or called, the caller
// gets None.
PyObject* ZAVO_PythonC::KC_Vector3f2PyPosition(const KC_Vector3f& aVector)
{
  PyObject* locClass = GetModuleAttribute("Position", "position");
  PyObject* locResult = nullptr;
  if (locClass && PyCallable_Check(locClass))
  {
    locResult = PyObject_CallFunction(locClass, "(fff)", aVector.x, aVector.y, aVector.z);
    if (!locResult)
    {
      KC_Debug::InternalPosTracer(2, __FILE__, "ZAVO_PythonC::KC_Vector3f2PyPosition", __LINE__)(
        "Failed to create a new Position instance");
      CheckPyError();
    }
  }
  Py_XDECREF(locClass);
  if (!locResult)
  {
    PyErr_Clear();
    Py_RETURN_NONE;
  }
  return locResult;
}

// These three return borrowed references, null while the module tree is not built.
PyObject* ZAVO_PythonC::GetZavModule() { return locZavModule; }
PyObject* ZAVO_PythonC::GetCommonModule() { return locCommonModule; }
PyObject* ZAVO_PythonC::GetMathModule() { return locMathModule; }

// The parent must be registered first, or the result is false. For "zav.common.math" the parent is
// "zav.common" and the attribute set on it is "math". The caller keeps its own reference to
// aModule.
bool ZAVO_PythonC::AddModule(const char* aDottedName, PyObject* aModule)
{
  PyObject* locModules = PySys_GetObject("modules");
  if (!locModules || !aModule || PyDict_SetItemString(locModules, aDottedName, aModule) != 0)
    return false;
  const char* locDot = strrchr(aDottedName, '.');
  if (!locDot)
    return true;
  const KC_String locParentName(aDottedName, (int)(locDot - aDottedName));
  PyObject* locParent = PyDict_GetItemString(locModules, locParentName.GetString());
  return locParent && PyObject_SetAttrString(locParent, locDot + 1, aModule) == 0;
}
