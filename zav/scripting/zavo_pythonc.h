// The script layer the game client and the game server share: starts the
// embedded interpreter on the file and memory layer, builds the module tree
// every script imports ("zav", "zav.common", "zav.common.math", "base"),
// sends script output to the engine log, reports script errors in one fixed
// way and converts positions between the engine and the scripts' Position.
// The client binding and the server module hang their modules below "zav".
#pragma once

#include "kc_string.h"
#include "kc_vector3f.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAVO_PythonC
{
public:
  // aFilePath: a program file whose folder joins the search path; aScriptPath
  // (may be null): a file in the script folder. True once the module tree
  // exists; false (logged) when the interpreter could not be started.
  static bool Init(const char* aFilePath, const char* aScriptPath);
  // Reports a pending script error and stops the interpreter.
  static void Shutdown();
  static bool IsRunning();

  // Logs a pending script exception with its traceback and clears it. A
  // script error never ends the program: the caller carries on with the
  // call's failure result. Always true.
  static bool CheckPyError();
  // The report CheckPyError wrote last ("" before the first).
  static const char* GetLastErrorReport();

  // Runs script text in the main module (the console command "py"). On
  // success the text is emptied; false when the interpreter is stopped or
  // the text failed (reported).
  static bool RunString(KC_String& aText);

  // New references or null.
  static PyObject* GetModuleAttribute(const char* anAttributeName, const char* aModuleName);
  static PyObject* GetCallable(PyObject* anObject, const char* aName);
  // The same with the name as an interpreter string (for names looked up often).
  static PyObject* GetCallable(PyObject* anObject, PyObject* aName);
  static PyObject* ImportAttribute(const char* aModuleName, const char* anAttributeName);

  // 1 for a Vector3 (or a type derived from it) or a position.Position, with
  // the three components in *aVector (a KC_Vector3f); 0 for anything else,
  // without a script error. Usable as an "O&" converter.
  static int PyPosition2KC_Vector3f(PyObject* anObject, void* aVector);
  // The "O&" converter of position arguments: PyPosition2KC_Vector3f, with
  // the TypeError the argument parser reports when it answers 0 (this
  // interpreter's parser does not make one of its own).
  static int PyPositionArgument(PyObject* anObject, void* aVector);
  // A new position.Position, or None (reference added) when it cannot be made.
  static PyObject* KC_Vector3f2PyPosition(const KC_Vector3f& aVector);

  // The kept modules (borrowed; null while the interpreter is stopped).
  static PyObject* GetZavModule();
  static PyObject* GetCommonModule();
  static PyObject* GetMathModule();
  // Adds a module to the tree: entered in sys.modules under its dotted name
  // and set as an attribute of its parent. Steals nothing.
  static bool AddModule(const char* aDottedName, PyObject* aModule);
};
