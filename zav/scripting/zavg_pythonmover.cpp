/*
 * Lets a Python object drive a unit's movement. Make finds the script class, constructs the
 * object, binds it to a new mover and caches its callables; after that the movement calls go
 * through Call, which consumes the argument tuple and reports exceptions. Results come back by two
 * routes: the script changes the mover's state through its bound base part, and Stop also returns
 * a point. The mover owns references to the object and its callables, while the object holds a
 * plain pointer back, which the destructor clears.
 */
#include <Python.h>

#include "zavg_pythonmover.h"

#include "kc_debug.h"
#include "syco_persistencemanager.h"
#include "zar_movementhandler.h"
#include "zar_unit.h"
#include "zavg_pythonwrappers.h"
#include "zavo_kpycbase.h"
#include "zavo_kpymath.h"
#include "zavo_pythonc.h"
#include "zek.h"

#include <cmath>
#include <set>
#include <string>

SYCO_DEFINE_PERSISTENT(ZAVG_PythonMover)

namespace
{
  // Indexed by Method, so the order must match the enum: METHOD_UPDATE_HEADING_STATE is 3 and
  // picks "UpdateHeadingState". A swapped pair would silently send one call to the other's script
  // method.
  const char* const locMethodNames[ZAVG_PythonMover::NUM_METHODS] = {"NewMoveOrder", "Stop", "UpdatePositionState",
                                                                    "UpdateHeadingState"};

  // A unit's handler and its two predictions each make a mover of the
  // class: a missing method is told once a class, not once a mover.
  bool FirstReport(const char* aModule, const char* aClass, const char* aMethod)
  {
    // The set lasts as long as the process, so a class reloaded under the same name is not
    // reported again. insert().second is true only when the joined name, such as
    // "tank.Mover.Stop", was not there yet.
    static std::set<std::string> locReported;
    return locReported.insert(std::string(aModule) + "." + aClass + "." + aMethod).second;
  }
}

void ZAVG_PythonMover::RegisterKind()
{
  ZAR_MovementHandler::RegisterUnitMoverKind("PythonMover", &ZAVG_PythonMover::Make);
}

ZAR_AbstractUnitMover* ZAVG_PythonMover::Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord,
                                              ZAR_PathHandler* aPaths, const KC_Vector3f& aStart, ZAR_UnitContainer*)
{
  // The interpreter test must come before the Python calls below, which are not allowed without a
  // running interpreter.
  if (!aRecord || !Py_IsInitialized())
  {
    KC_ERROR("ZAVG_PythonMover::Make(): no record, or the interpreter is not running");
    return nullptr;
  }
  const char* locModule = aRecord->GetMemberValue("myPythonServerModule", 0);
  const char* locClassName = aRecord->GetMemberValue("myPythonServerClass", 0);
  if (!locModule || !*locModule || !locClassName || !*locClassName)
  {
    KC_ERROR("ZAVG_PythonMover::Make(): the mover record names no script module and class");
    return nullptr;
  }
  PyObject* locClass = ZAVO_PythonC::ImportAttribute(locModule, locClassName);
  if (!locClass)
    return nullptr;
  // Made before the script object, so there is something to bind. Until the final return this
  // function owns it, and each failure path below has to delete it.
  ZAVG_PythonMover* locMover =
    new ZAVG_PythonMover(aKey, aUnit, ZAR_AbstractUnitMover::RecordMaxSpeed(aRecord), aPaths, aStart);
  PyObject* locRecord = ZAVO_KPycbase::CreateZek(aRecord);
  PyObject* locStart = ZAVO_KPyMath::CreateVector3(aStart);
  // Runs the script's constructor while its base part is still bound to nothing, so __init__
  // cannot reach this mover yet. A failed record or start wrapper skips the call and ends in the
  // same error path as a raising constructor. The call takes its own references, so the arguments
  // and the class are released right after it.
  PyObject* locObject =
    locRecord && locStart ? PyObject_CallFunctionObjArgs(locClass, locRecord, locStart, nullptr) : nullptr;
  Py_XDECREF(locRecord);
  Py_XDECREF(locStart);
  Py_DECREF(locClass);
  if (!locObject)
  {
    ZAVO_PythonC::CheckPyError();
    delete locMover;
    return nullptr;
  }
  // The script steers this mover through its MoverBase part.
  if (!ZAVG_KPyWrappers::BindMover(locObject, locMover))
  {
    KC_ERROR("ZAVG_PythonMover::Make(): the class %.255s in module %.255s does not derive from zavg.MoverBase",
             locClassName, locModule);
    Py_DECREF(locObject);
    delete locMover;
    return nullptr;
  }
  // Hands over the reference the constructor call returned, with no extra increment; the
  // destructor gives it back.
  locMover->myScriptObject = locObject;
  for (int i = 0; i < NUM_METHODS; ++i)
  {
    locMover->myMethods[i] = ZAVO_PythonC::GetCallable(locObject, locMethodNames[i]);
    // FirstReport is asked only when the lookup failed, as asking also records the name. Later
    // movers of the class clear the lookup's exception instead of reporting it, so that it does
    // not stay pending into the next Python call. A missing method does not fail the mover: its
    // slot stays null and the calls below test for that.
    if (!locMover->myMethods[i] && FirstReport(locModule, locClassName, locMethodNames[i]))
    {
      KC_DEBUG("Failed to create python mover. The given class %.255s in module %.255s is missing the mandatory "
               ">>%s<< method",
               locClassName, locModule, locMethodNames[i]);
      ZAVO_PythonC::CheckPyError();
    }
    else if (!locMover->myMethods[i])
      PyErr_Clear();
  }
  return locMover;
}

ZAVG_PythonMover::ZAVG_PythonMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, ZAR_PathHandler* aPathHandler,
                                   const KC_Vector3f& aStart)
  : ZAR_AbstractUnitMover(aStart, aMaxSpeed, aPathHandler),
    SYCO_Persistent<ZAVG_PythonMover>(aKey),
    myUnit(aUnit),
    myScriptObject(nullptr),
    myMethods{nullptr, nullptr, nullptr, nullptr}
{
  // The members are registered before LoadMembers runs, so that a load has their names and
  // addresses; values set by the initializers serve as the defaults for a fresh mover.
  Member locMembers[NUM_MEMBERS];
  GetMembers(locMembers);
  for (const Member& m : locMembers)
    AddMemoryMember(m.myName, m.myAddress, m.mySize);
  if (SYCO_PersistenceManager::IsLoading())
    LoadMembers();
}

ZAVG_PythonMover::~ZAVG_PythonMover()
{
  // After the interpreter has shut down the references can no longer be released, so they are left
  // alone.
  if (!Py_IsInitialized())
    return;
  for (PyObject*& m : myMethods)
    Py_CLEAR(m);
  if (myScriptObject)
  {
    // A script that kept the object finds it bound to nothing.
    ZAVG_KPyWrappers::BindMover(myScriptObject, nullptr);
    // Unbinding comes first, because dropping the last reference may run script code, which must
    // not find a pointer to a half-destroyed mover. Py_CLEAR also nulls the field before it
    // releases the object.
    Py_CLEAR(myScriptObject);
  }
}

PyObject* ZAVG_PythonMover::Call(Method aMethod, PyObject* someArgs)
{
  // Null arguments mean that building the tuple failed, so that exception is reported here;
  // callers can pass a builder's result straight in. A missing method is silent.
  if (!myMethods[aMethod] || !someArgs)
  {
    Py_XDECREF(someArgs);
    if (!someArgs)
      ZAVO_PythonC::CheckPyError();
    return nullptr;
  }
  PyObject* locResult = PyObject_CallObject(myMethods[aMethod], someArgs);
  Py_DECREF(someArgs);
  if (!locResult)
    ZAVO_PythonC::CheckPyError();
  return locResult;
}

void ZAVG_PythonMover::NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint,
                                    float aDesiredSpeed, bool aBackwardsFlag)
{
  if (!myMethods[METHOD_NEW_MOVE_ORDER])
    return;
  PyObject* locDestination = ZAVO_KPyMath::CreateVector3(aDestination);
  PyObject* locWaypoint = ZAVO_KPyMath::CreateVector3(aFirstWaypoint);
  // The "O" items take their own references, so both vectors are released below whether or not the
  // tuple was built. The script receives, for example, (Vector3, Vector3, 12.5, False).
  PyObject* locArgs = locDestination && locWaypoint
                        ? Py_BuildValue("(OOdO)", locDestination, locWaypoint, (double)aDesiredSpeed,
                                        aBackwardsFlag ? Py_True : Py_False)
                        : nullptr;
  Py_XDECREF(locDestination);
  Py_XDECREF(locWaypoint);
  Py_XDECREF(Call(METHOD_NEW_MOVE_ORDER, locArgs));
}

KC_Vector3f ZAVG_PythonMover::StopHere()
{
  ZAR_AbstractUnitMover::Stop();
  // The unit's real position is preferred over the mover's own. Setting the destination to the
  // same point leaves no distance to cover.
  const KC_Vector3f locHere = myUnit ? myUnit->GetPosition() : myPosition;
  myPosition = locHere;
  myDestination = locHere;
  return locHere;
}

KC_Vector3f ZAVG_PythonMover::Stop()
{
  if (!myMethods[METHOD_STOP])
    return StopHere();
  PyObject* locResult = Call(METHOD_STOP, PyTuple_New(0));
  if (!locResult)
    return StopHere();
  KC_Vector3f locPoint;
  // An infinite or NaN coordinate is refused like a wrong type, so it cannot reach the caller as a
  // stopping point. An accepted point is returned as it is, without writing myPosition or
  // myDestination here.
  const bool locIsPoint = ZAVO_PythonC::PyPosition2KC_Vector3f(locResult, &locPoint) == 1 &&
                          std::isfinite(locPoint.x) && std::isfinite(locPoint.y) && std::isfinite(locPoint.z);
  if (!locIsPoint)
  {
    // Needs locResult for its type name, so the reference is dropped only afterwards.
    PyErr_Format(PyExc_TypeError, "The Stop of a python mover must return a Vector3, not a %.255s.",
                 Py_TYPE(locResult)->tp_name);
    ZAVO_PythonC::CheckPyError();
  }
  Py_DECREF(locResult);
  return locIsPoint ? locPoint : StopHere();
}

void ZAVG_PythonMover::UpdatePositionState(float aFrameTime)
{
  if (!myMethods[METHOD_UPDATE_POSITION_STATE])
    return;
  // A step that raises leaves the mover where it stood.
  const KC_Vector3f locBefore = myPosition;
  PyObject* locResult = Call(METHOD_UPDATE_POSITION_STATE, Py_BuildValue("(d)", (double)aFrameTime));
  if (!locResult)
  {
    myPosition = locBefore;
    return;
  }
  Py_DECREF(locResult);
}

void ZAVG_PythonMover::UpdateHeadingState(float aFrameTime)
{
  if (!myMethods[METHOD_UPDATE_HEADING_STATE])
    return;
  // Kept so that a script which set the heading and then raised does not leave a half-made turn
  // behind.
  const float locBefore = myHeading;
  PyObject* locResult = Call(METHOD_UPDATE_HEADING_STATE, Py_BuildValue("(d)", (double)aFrameTime));
  if (!locResult)
  {
    myHeading = locBefore;
    return;
  }
  Py_DECREF(locResult);
}

bool ZAVG_PythonMover::IsHandlerMoving() const { return myMovementHandler && myMovementHandler->IsMoving(); }

bool ZAVG_PythonMover::IsHandlerTurning() const
{
  return myMovementHandler && myMovementHandler->IsTurningToTarget();
}

float ZAVG_PythonMover::GetHandlerDesiredHeading() const
{
  // Without a handler the current heading is the answer, so a script that compares the two sees
  // nothing left to turn.
  return myMovementHandler ? myMovementHandler->DesiredHeading() : myHeading;
}
