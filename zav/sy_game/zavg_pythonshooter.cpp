/*
 * Binds a weapon to a Python object and forwards the engine's aim, fire and record-reading calls
 * to it. Create first lets the engine set up the shooter and then has BuildScriptObject make the
 * object and fetch its bound methods, which are held as owned references until the destructor. Aim
 * and FireProjectile share CallStep, which turns a missing method or a script error into false.
 */
#include "zavg_pythonshooter.h"

#include <Python.h>

#include "kc_debug.h"
#include "zavo_kpycbase.h"
#include "zavo_pythonc.h"
#include "zek.h"

ZAR_Shooter* ZAVG_PythonShooter::Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                                        const Zek* aRecord, int aShooterIndex)
{
  if (!aHost || !aRecord)
    return nullptr;
  if (!ZAVO_PythonC::IsRunning())
  {
    KC_ERROR("ZAVG_PythonShooter::Create(): the script interpreter does not run: no script weapon");
    return nullptr;
  }
  ZAVG_PythonShooter* locShooter =
    static_cast<ZAVG_PythonShooter*>(Finish(new ZAVG_PythonShooter(aHost, aKey, aContainer, aShooterIndex, true),
                                            aRecord));
  if (locShooter && !locShooter->BuildScriptObject(aRecord))
  {
    delete locShooter;
    return nullptr;
  }
  return locShooter;
}

ZAVG_PythonShooter::~ZAVG_PythonShooter()
{
  // Once the interpreter has been shut down its objects must not be touched, so the references are
  // then simply left.
  if (Py_IsInitialized())
  {
    Py_CLEAR(myReloadMethod);
    Py_CLEAR(myAimMethod);
    Py_CLEAR(myFireMethod);
    Py_CLEAR(myObject);
  }
}

bool ZAVG_PythonShooter::BuildScriptObject(const Zek* aRecord)
{
  const char* locModule = aRecord->GetMemberValue("myPythonModule", 0);
  const char* locClassName = aRecord->GetMemberValue("myPythonClass", 0);
  if (!locModule || !locClassName)
  {
    KC_ERROR("ZAVG_PythonShooter::Create(): weapon record %u names no script class", aRecord->GetNameHash());
    return false;
  }
  PyObject* locClass = ZAVO_PythonC::GetModuleAttribute(locClassName, locModule);
  if (!locClass)
  {
    ZAVO_PythonC::CheckPyError();
    KC_ERROR("ZAVG_PythonShooter::Create(): no class %.255s in module %.255s", locClassName, locModule);
    return false;
  }
  PyObject* locData = ZAVO_KPycbase::CreateZek(aRecord);
  // The class is called with the wrapped record as its single argument. Both temporary references
  // are dropped on success and on failure.
  myObject = locData ? PyObject_CallFunctionObjArgs(locClass, locData, nullptr) : nullptr;
  Py_XDECREF(locData);
  Py_DECREF(locClass);
  if (!myObject)
  {
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  myReloadMethod = PyObject_GetAttrString(myObject, "Reload");
  // A class without "Reload" is normal, so the AttributeError is cleared here and does not linger
  // into later Python calls.
  if (!myReloadMethod && PyErr_ExceptionMatches(PyExc_AttributeError))
    PyErr_Clear();
  static const char* const locMandatory[2] = {"Aim", "FireProjectile"};
  PyObject** const locSlots[2] = {&myAimMethod, &myFireMethod};
  for (int i = 0; i < 2; ++i)
  {
    PyObject* locMethod = PyObject_GetAttrString(myObject, locMandatory[i]);
    // An attribute that exists but cannot be called counts as missing: its reference is dropped
    // and the slot stays null, which CallStep answers with false.
    if (locMethod && PyCallable_Check(locMethod))
    {
      *locSlots[i] = locMethod;
      continue;
    }
    Py_XDECREF(locMethod);
    KC_ERROR("Failed to create python shooter. The given class %.255s in module %.255s is missing the mandatory "
             ">>%s<< method",
             locClassName, locModule, locMandatory[i]);
    ZAVO_PythonC::CheckPyError();
  }
  return true;
}

bool ZAVG_PythonShooter::Reload(const Zek* aRecord)
{
  if (!ZAR_Shooter::Reload(aRecord))
    return false;
  // Before BuildScriptObject has run there is no method either, and the engine's own answer
  // stands.
  if (!myReloadMethod)
    return true;
  PyObject* locRecord = ZAVO_KPycbase::CreateZek(aRecord);
  PyObject* locResult = locRecord ? PyObject_CallFunctionObjArgs(myReloadMethod, locRecord, nullptr) : nullptr;
  Py_XDECREF(locRecord);
  if (!locResult)
  {
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  // Only the False object refuses, so a "Reload" that returns None accepts the record.
  const bool locAccepted = locResult != Py_False;
  Py_DECREF(locResult);
  return locAccepted;
}

bool ZAVG_PythonShooter::CallStep(PyObject* aMethod)
{
  if (!aMethod || !Py_IsInitialized())
    return false;
  PyObject* locResult = PyObject_CallNoArgs(aMethod);
  if (!locResult)
  {
    ZAVO_PythonC::CheckPyError();
    return false;
  }
  // Compares with the True object itself: a step that returns 1 or a non-empty list counts as
  // false.
  const bool locTrue = locResult == Py_True;
  Py_DECREF(locResult);
  return locTrue;
}

bool ZAVG_PythonShooter::Aim()
{
  return CallStep(myAimMethod);
}

bool ZAVG_PythonShooter::FireProjectile()
{
  return CallStep(myFireMethod);
}
