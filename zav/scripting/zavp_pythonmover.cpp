/*
 * Makes a script object from a named module and class, ties it to a mover and forwards the mover's
 * updates to it. Create() imports the class, builds the object, looks up "Update" once and keeps
 * it, lends the mover to the object and then runs "Init"; Update() later calls the kept method.
 * The mover holds a reference to both the object and the method, and its destructor drops them
 * after taking the mover back from the object.
 */
#include <Python.h>

#include "zavp_pythonmover.h"

#include "kc_debug.h"
#include "zavo_pythonc.h"
#include "zavp_python.h"
#include "zek.h"

// Takes class, module and method name in that order.
#define ZAVP_MISSING_METHOD \
  "Failed to create python mover. The given class %.255s in module %.255s is missing the mandatory >>%s<< method"

ZAVP_PythonMover* ZAVP_PythonMover::Create(SYP_Unit* aUnit, const Zek* aDefinition)
{
  // A null definition passes null names on, which the other Create() reports before it returns
  // null.
  return Create(aUnit, aDefinition ? aDefinition->GetMemberValue("myPythonClientModule") : nullptr,
                aDefinition ? aDefinition->GetMemberValue("myPythonClientClass") : nullptr);
}

ZAVP_PythonMover* ZAVP_PythonMover::Create(SYP_Unit* aUnit, const char* aModule, const char* aClassName)
{
  ZAVP_PythonMover* locMover = new ZAVP_PythonMover(aUnit);
  locMover->ResetMotion();
  const char* locModule = aModule;
  const char* locClassName = aClassName;
  if (!locModule || !locClassName || !Py_IsInitialized())
  {
    KC_ERROR("ZAVP_PythonMover::Create(): no script class (module %.255s, class %.255s)",
             locModule ? locModule : "(none)", locClassName ? locClassName : "(none)");
    delete locMover;
    return nullptr;
  }
  PyObject* locClass = ZAVO_PythonC::ImportAttribute(locModule, locClassName);
  PyObject* locObject = locClass ? PyObject_CallNoArgs(locClass) : nullptr;
  Py_XDECREF(locClass);
  if (locObject)
  {
    locMover->myScriptObject = locObject;
    locMover->myUpdate = ZAVO_PythonC::GetCallable(locObject, "Update");
    if (!locMover->myUpdate)
    {
      KC_ERROR(ZAVP_MISSING_METHOD, locClassName, locModule, "Update");
      locMover->myMissingUpdateReportedFlag = true;
      ZAVO_PythonC::CheckPyError();
    }
    // Must come before "Init", so that the script can already use the mover there.
    ZAVP_Python::SetScriptMover(locObject, locMover);
    PyObject* locInit = ZAVO_PythonC::GetCallable(locObject, "Init");
    if (!locInit)
    {
      KC_ERROR(ZAVP_MISSING_METHOD, locClassName, locModule, "Init");
      ZAVO_PythonC::CheckPyError();
      // A missing "Init" keeps the mover; an "Init" that raises falls through to the deletion
      // below.
      return locMover;
    }
    PyObject* locResult = PyObject_CallNoArgs(locInit);
    Py_DECREF(locInit);
    if (locResult)
    {
      Py_DECREF(locResult);
      return locMover;
    }
  }
  ZAVO_PythonC::CheckPyError();
  delete locMover;
  return nullptr;
}

void ZAVP_PythonMover::RegisterKind()
{
  SYP_Mover::ourScriptMoverFactory = [](SYP_Unit* aUnit, const Zek* aDefinition) -> SYP_Mover* {
    return Create(aUnit, aDefinition);
  };
}

ZAVP_PythonMover::ZAVP_PythonMover(SYP_Unit* aUnit)
  : SYP_Mover(aUnit), myScriptObject(nullptr), myUpdate(nullptr), myMissingUpdateReportedFlag(false)
{
}

ZAVP_PythonMover::~ZAVP_PythonMover()
{
  // After the interpreter has shut down, references can no longer be dropped, so both pointers are
  // left alone.
  if (!myScriptObject || !Py_IsInitialized())
    return;
  ZAVP_Python::SetScriptMover(myScriptObject, nullptr);
  Py_CLEAR(myUpdate);
  Py_CLEAR(myScriptObject);
}

bool ZAVP_PythonMover::Update()
{
  if (!Py_IsInitialized())
    return true;
  if (!myUpdate)
  {
    // Reported when the mover was made: once per unit, not every frame.
    if (!myMissingUpdateReportedFlag)
    {
      KC_ERROR("ZAVP_PythonMover::Update(): the script object has no >>Update<< method");
      myMissingUpdateReportedFlag = true;
    }
    return true;
  }
  PyObject* locResult = PyObject_CallNoArgs(myUpdate);
  // An exception is reported and the mover carries on: the next update calls the script again.
  if (!locResult)
    ZAVO_PythonC::CheckPyError();
  Py_XDECREF(locResult);
  return true;
}
