/*
 * Lets client scripts steer the one script camera: each handler parses its arguments, fetches the
 * camera through Camera() and forwards the call, raising when there is none. Moves, turns, zooms
 * and impulses run through three shared adapters, for a vector with a float, for two floats, and
 * for a unit with an offset. The camera type is the state kept here: GrabCamera creates the
 * record, SetCameraType needs it and fills it, and ReleaseCamera frees it. Scripts therefore have
 * to grab before they set a type, and grab again after a release.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavp_pythonmodules.h"

#include "zavo_pythonc.h"
#include "zavp_scriptclient.h"
#include "zavp_scriptcamera.h"

#include <cstring>

namespace
{
  // Made by GrabCamera, filled by SetCameraType, freed by ReleaseCamera and
  // when the client binding shuts down.
  ZAVP_ScriptCamera::Settings* locCameraType = nullptr;

  // Every value all-ones bits, a NaN, until the script sets it.
  ZAVP_ScriptCamera::Settings* locNewCameraType()
  {
    ZAVP_ScriptCamera::Settings* locType = new ZAVP_ScriptCamera::Settings;
    // Filling by bytes works only while Settings stays plain data; a member with a constructor, a
    // virtual function or owned memory would be overwritten.
    memset(static_cast<void*>(locType), 0xFF, sizeof(*locType));
    return locType;
  }

  ZAVP_ScriptCamera* Camera()
  {
    // Sets the exception itself, so a caller that gets null has only to return nullptr.
    ZAVP_ScriptCamera* locCamera = ZAVP_ScriptCamera::GetInstance();
    if (!locCamera)
      PyErr_SetString(PyExc_RuntimeError, "Script camera not initialized.");
    return locCamera;
  }

  PyObject* Camera_GrabCamera(PyObject*, PyObject* anArgs)
  {
    // The arguments are all optional. A letterbox or aspect of 0, the default, means "leave the
    // camera's value", so a grab cannot clear the bars; ReleaseCamera(0) does that.
    int locTake = 1, locC = 0, locD = 1;
    float locAspect = 0.0f, locLetterbox = 0.0f;
    if (!PyArg_ParseTuple(anArgs, "|iffii", &locTake, &locAspect, &locLetterbox, &locC, &locD))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    locCamera->Grab(locTake != 0, true, locC != 0, locD != 0);
    // Both values are written after Grab, so the script's choice stands whatever Grab sets.
    if (locLetterbox != 0.0f)
      locCamera->myBorderFraction = locLetterbox;
    if (locAspect != 0.0f)
      locCamera->myAspectRatio = locAspect;
    // A second grab without a release keeps the record, and with it the values of the last
    // SetCameraType.
    if (!locCameraType)
      locCameraType = locNewCameraType();
    Py_RETURN_TRUE;
  }

  PyObject* Camera_ReleaseCamera(PyObject*, PyObject* anArgs)
  {
    int locKeepBars = 1;
    if (!PyArg_ParseTuple(anArgs, "|i", &locKeepBars))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    locCamera->Release();
    // By default the border fraction stays as it is, and only an argument of 0 clears it here. The
    // aspect ratio goes back to its default in either case.
    if (locKeepBars == 0)
      locCamera->myBorderFraction = 0.0f;
    locCamera->myAspectRatio = ZAVP_ScriptCamera::DEFAULT_LETTERBOX_ASPECT;
    // From here on SetCameraType raises until the next GrabCamera makes a new record.
    ZAVP_PythonModules::FreeCameraType();
    Py_RETURN_TRUE;
  }

  PyObject* Camera_EnableFovOverride(PyObject*, PyObject* anArgs)
  {
    int locOn = 1;
    if (!PyArg_ParseTuple(anArgs, "|i", &locOn))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    // Only 1 switches the override on; any other number, 2 included, switches it off. GrabCamera's
    // flags differ: there any nonzero value counts as true.
    locCamera->SetOverrideFov(locOn == 1);
    Py_RETURN_TRUE;
  }

  PyObject* Camera_PurgeCamera(PyObject*, PyObject*)
  {
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    locCamera->Purge();
    Py_RETURN_TRUE;
  }

  bool ReadFloat(PyObject* anObject, const char* aName, float& anOut)
  {
    // Expects no exception to be pending on entry, since the test below would take an older one
    // for its own failure.
    PyObject* locValue = PyObject_GetAttrString(anObject, aName);
    // PyFloat_AsDouble answers -1.0 on failure, but -1.0 is also a valid value. That is why
    // PyErr_Occurred decides: an attribute of -1.0 is accepted, while a missing one has already
    // left its AttributeError. On failure anOut keeps its old value.
    const double locNumber = locValue ? PyFloat_AsDouble(locValue) : -1.0;
    Py_XDECREF(locValue);
    if (PyErr_Occurred())
      return false;
    anOut = (float)locNumber;
    return true;
  }

  bool ReadPosition(PyObject* anObject, KC_Vector3f& anOut, const char* aName)
  {
    if (ZAVO_PythonC::PyPosition2KC_Vector3f(anObject, &anOut))
      return true;
    // Replaces whatever error the conversion left with one that names the attribute, which tells
    // the script's writer where to look.
    PyErr_Format(PyExc_TypeError, "%.100s must hold positions", aName);
    return false;
  }

  // Five positions or five floats from a sequence attribute.
  bool ReadFive(PyObject* anObject, const char* aName, KC_Vector3f* somePositions, float* someFloats)
  {
    // The caller passes exactly one of the two arrays and null for the other, with room for five
    // entries. A longer sequence is accepted and its items past the fifth are ignored.
    PyObject* locSequence = PyObject_GetAttrString(anObject, aName);
    if (!locSequence)
      return false;
    bool locOk = PySequence_Check(locSequence) && PySequence_Size(locSequence) >= 5;
    // PySequence_Size may itself fail, giving -1 and its own exception. That one is kept, and the
    // general message is set only when none is pending.
    if (!locOk && !PyErr_Occurred())
      PyErr_Format(PyExc_TypeError, "%.100s must hold five values", aName);
    for (int i = 0; i < 5 && locOk; ++i)
    {
      // PySequence_GetItem returns a new reference or null, hence the Py_XDECREF at the end of
      // each turn.
      PyObject* locItem = PySequence_GetItem(locSequence, i);
      if (somePositions)
        locOk = locItem && ReadPosition(locItem, somePositions[i], aName);
      else
      {
        const double locNumber = locItem ? PyFloat_AsDouble(locItem) : -1.0;
        locOk = locItem && !PyErr_Occurred();
        // A failing item still stores -1.0 here. The caller reads into a copy that it drops on
        // failure, so the value goes no further.
        someFloats[i] = (float)locNumber;
      }
      Py_XDECREF(locItem);
    }
    Py_DECREF(locSequence);
    return locOk;
  }

  PyObject* Camera_SetCameraType(PyObject*, PyObject* anArgs)
  {
    PyObject* locType;
    if (!PyArg_ParseTuple(anArgs, "O", &locType))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    // The record exists only between a grab and a release, so its absence shows that the camera
    // was not grabbed.
    if (!locCameraType)
    {
      PyErr_SetString(PyExc_Exception, "Call GrabCamera() before SetCameraType()");
      return nullptr;
    }
    // Read into a copy: a type missing a member changes nothing.
    ZAVP_ScriptCamera::Settings locRecord = *locCameraType;
    // Declared before the chain because the chain may stop before or after fetching it. It stays
    // null in the first case, and Py_XDECREF covers both.
    PyObject* locOffset = nullptr;
    // The chain stops at the first failure, so that failure's exception is the one the script sees
    // and no further Python call runs with it pending. A type without "myZoomDrag" raises
    // AttributeError, and both the stored record and the camera keep their earlier values.
    const bool locOk =
      ReadFive(locType, "myMinPosTurbulence", locRecord.myMinPosTurbulence, nullptr) &&
      ReadFive(locType, "myMaxPosTurbulence", locRecord.myMaxPosTurbulence, nullptr) &&
      ReadFive(locType, "myMinRotTurbulence", locRecord.myMinRotTurbulence, nullptr) &&
      ReadFive(locType, "myMaxRotTurbulence", locRecord.myMaxRotTurbulence, nullptr) &&
      ReadFive(locType, "myMinTurbulenceTime", nullptr, locRecord.myMinTurbulenceTime) &&
      ReadFive(locType, "myMaxTurbulenceTime", nullptr, locRecord.myMaxTurbulenceTime) &&
      ReadFloat(locType, "myMaxSpeed", locRecord.myMaxSpeed) &&
      ReadFloat(locType, "myMaxAcceleration", locRecord.myMaxAcceleration) &&
      ReadFloat(locType, "myAngularElasticity", locRecord.myAngularElasticity) &&
      ReadFloat(locType, "myAngularDrag", locRecord.myAngularDrag) &&
      ReadFloat(locType, "myPositionalElasticity", locRecord.myPositionalElasticity) &&
      ReadFloat(locType, "myPositionalDrag", locRecord.myPositionalDrag) &&
      ReadFloat(locType, "myZoomElasticity", locRecord.myZoomElasticity) &&
      ReadFloat(locType, "myZoomDrag", locRecord.myZoomDrag) &&
      (locOffset = PyObject_GetAttrString(locType, "myCamOffset")) &&
      ReadPosition(locOffset, locRecord.myCamOffset, "myCamOffset");
    Py_XDECREF(locOffset);
    if (!locOk)
      return nullptr;
    *locCameraType = locRecord;
    // The camera gets the settings only after the record is complete. The record stays, so the
    // next SetCameraType starts its copy from these values.
    locCamera->SetSettings(*locCameraType);
    Py_RETURN_TRUE;
  }

  // The rows that take a position (or vector) and a float: the delay of a
  // move, or an impulse's value.
  typedef void (*VectorOperation)(ZAVP_ScriptCamera&, const KC_Vector3f&, float);

  PyObject* VectorAndFloat(PyObject* anArgs, const char* aFormat, VectorOperation anOperation)
  {
    KC_Vector3f locPosition;
    float locTime = 0.0f;
    // aFormat must start with "O&", which uses up two arguments, the converter and its target,
    // followed by one "f". A "|" before the "f" makes the float optional, and it is then 0.
    if (!PyArg_ParseTuple(anArgs, aFormat, ZAVO_PythonC::PyPositionArgument, &locPosition, &locTime))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    // The operations are lambdas without captures, which is what lets them convert to the plain
    // function pointer of VectorOperation.
    anOperation(*locCamera, locPosition, locTime);
    Py_RETURN_TRUE;
  }

  typedef void (*FloatOperation)(ZAVP_ScriptCamera&, float, float);

  PyObject* TwoFloats(PyObject* anArgs, const char* aFormat, FloatOperation anOperation)
  {
    // locValue has no start value because each format used with this adapter requires the first
    // float; only the second may be left out.
    float locValue, locTime = 0.0f;
    if (!PyArg_ParseTuple(anArgs, aFormat, &locValue, &locTime))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    anOperation(*locCamera, locValue, locTime);
    Py_RETURN_TRUE;
  }

  // The timed rows pass the time as the move's delay; the "Now" rows parse
  // it as their format asks and do not use it.
  PyObject* Camera_GoToPosition(PyObject*, PyObject* a)
  {
    // GoToPosition(p, 2.5) ends as GoTo(x, y, z, 2.5), and GoToPosition(p) as the same call with a
    // delay of 0.
    return VectorAndFloat(a, "O&|f", [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float t) { c.GoTo(v.x, v.y, v.z, t); });
  }
  PyObject* Camera_GoToPositionNow(PyObject*, PyObject* a)
  {
    return VectorAndFloat(a, "O&|f", [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float) { c.GoToNow(v.x, v.y, v.z, 0.0f); });
  }
  PyObject* Camera_LookAtPosition(PyObject*, PyObject* a)
  {
    return VectorAndFloat(a, "O&|f", [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float t) { c.LookAt(v.x, v.y, v.z, t); });
  }
  PyObject* Camera_LookAtPositionNow(PyObject*, PyObject* a)
  {
    // Here the format makes the time a required argument, although its value is not passed on: a
    // call with the position alone raises TypeError.
    return VectorAndFloat(a, "O&f", [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float) { c.LookAtNow(v.x, v.y, v.z, 0.0f); });
  }
  PyObject* Camera_LookAngle(PyObject*, PyObject* a)
  {
    return VectorAndFloat(a, "O&|f", [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float t) { c.LookAngle(v.x, v.y, v.z, t); });
  }
  PyObject* Camera_LookAngleNow(PyObject*, PyObject* a)
  {
    return VectorAndFloat(a, "O&|f",
                          [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float) { c.LookAngleNow(v.x, v.y, v.z, 0.0f); });
  }
  PyObject* Camera_VelocityImpulse(PyObject*, PyObject* a)
  {
    // The float of an impulse is its value, not a delay, so the format has no "|" and a script
    // must give it.
    return VectorAndFloat(a, "O&f",
                          [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float t) { c.VelocityImpulse(v.x, v.y, v.z, t); });
  }
  PyObject* Camera_RotationImpulse(PyObject*, PyObject* a)
  {
    return VectorAndFloat(a, "O&f",
                          [](ZAVP_ScriptCamera& c, const KC_Vector3f& v, float t) { c.RotationImpulse(v.x, v.y, v.z, t); });
  }
  PyObject* Camera_ZoomTo(PyObject*, PyObject* a)
  {
    // The target comes first and the delay second: ZoomTo(v, 3) passes v as the target and 3 as
    // the delay.
    return TwoFloats(a, "f|f", [](ZAVP_ScriptCamera& c, float v, float t) { c.ZoomTo(v, t); });
  }
  PyObject* Camera_ZoomToNow(PyObject*, PyObject* a)
  {
    return TwoFloats(a, "f|f", [](ZAVP_ScriptCamera& c, float v, float) { c.ZoomToNow(v, 0.0f); });
  }
  PyObject* Camera_Bank(PyObject*, PyObject* a)
  {
    return TwoFloats(a, "f|f", [](ZAVP_ScriptCamera& c, float v, float t) { c.BankTo(v, t); });
  }
  PyObject* Camera_BankNow(PyObject*, PyObject* a)
  {
    return TwoFloats(a, "f|f", [](ZAVP_ScriptCamera& c, float v, float) { c.BankNow(v, 0.0f); });
  }
  PyObject* Camera_ZoomImpulse(PyObject*, PyObject* a)
  {
    // As with the vector impulses, both floats are required.
    return TwoFloats(a, "ff", [](ZAVP_ScriptCamera& c, float v, float t) { c.ZoomImpulse(v, t); });
  }
  PyObject* Camera_BankImpulse(PyObject*, PyObject* a)
  {
    return TwoFloats(a, "ff", [](ZAVP_ScriptCamera& c, float v, float t) { c.BankImpulse(v, t); });
  }

  // The rows that take a unit id and an offset from the unit.
  typedef void (ZAVP_ScriptCamera::*UnitOperation)(int, float, float, float);

  PyObject* UnitAndOffset(PyObject* anArgs, UnitOperation anOperation)
  {
    // The offset is required too, so a script that wants the unit's own position passes a zero
    // vector. These rows take no delay.
    int locUnit;
    KC_Vector3f locOffset;
    if (!PyArg_ParseTuple(anArgs, "iO&", &locUnit, ZAVO_PythonC::PyPositionArgument, &locOffset))
      return nullptr;
    ZAVP_ScriptCamera* locCamera = Camera();
    if (!locCamera)
      return nullptr;
    // The client is needed only to check the id. Its absence is a RuntimeError, apart from the
    // ValueError for a bad id, so a script can tell the two cases.
    const ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    if (!locClient)
    {
      PyErr_SetString(PyExc_RuntimeError, "Game client not initialized.");
      return nullptr;
    }
    // The id is checked before the camera sees it, so a bad id raises and leaves the camera's
    // state alone.
    if (!locClient->IsUnit(locUnit))
    {
      PyErr_Format(PyExc_ValueError, "%d is not a valid unit id", locUnit);
      return nullptr;
    }
    (locCamera->*anOperation)(locUnit, locOffset.x, locOffset.y, locOffset.z);
    Py_RETURN_TRUE;
  }

  // The four unit functions share one signature, so a member pointer picks the operation and
  // UnitAndOffset does the rest.
  PyObject* Camera_GoToUnit(PyObject*, PyObject* a) { return UnitAndOffset(a, &ZAVP_ScriptCamera::GoToUnit); }
  PyObject* Camera_GoToUnitNow(PyObject*, PyObject* a) { return UnitAndOffset(a, &ZAVP_ScriptCamera::GoToUnitNow); }
  PyObject* Camera_LookAtUnit(PyObject*, PyObject* a) { return UnitAndOffset(a, &ZAVP_ScriptCamera::LookAtUnit); }
  PyObject* Camera_LookAtUnitNow(PyObject*, PyObject* a) { return UnitAndOffset(a, &ZAVP_ScriptCamera::LookAtUnitNow); }

  PyObject* Camera_GetPosition(PyObject*, PyObject*)
  {
    ZAVP_ScriptCamera* locCamera = Camera();
    return locCamera ? ZAVO_PythonC::KC_Vector3f2PyPosition(locCamera->myPosition) : nullptr;
  }

  PyObject* Camera_GetRotation(PyObject*, PyObject*)
  {
    ZAVP_ScriptCamera* locCamera = Camera();
    // The angles travel in a position object: x holds the pitch, y the heading and z the bank.
    return locCamera ? ZAVO_PythonC::KC_Vector3f2PyPosition(KC_Vector3f(locCamera->myPitch, locCamera->myHeading, locCamera->myBank)) : nullptr;
  }

  PyObject* Camera_GetFov(PyObject*, PyObject*)
  {
    ZAVP_ScriptCamera* locCamera = Camera();
    return locCamera ? PyFloat_FromDouble(locCamera->myFov) : nullptr;
  }

  PyObject* Camera_IsActive(PyObject*, PyObject*)
  {
    ZAVP_ScriptCamera* locCamera = Camera();
    // On the null path Camera() has already set the exception, so returning nullptr raises it; the
    // other getters rely on the same.
    return locCamera ? PyBool_FromLong(locCamera->myActive) : nullptr;
  }

  // The flag of a row must fit its handler's parameters. The getters are listed with METH_VARARGS
  // but do not read their tuple, so extra arguments to them raise nothing. The row of nulls ends
  // the table, and Python keeps pointers into it.
  PyMethodDef locCameraMethods[] = {
    {"GrabCamera", Camera_GrabCamera, METH_VARARGS, "Takes control of the users camera"},
    {"ReleaseCamera", Camera_ReleaseCamera, METH_VARARGS, "Releases the camera back to the user"},
    {"EnableFovOverride", Camera_EnableFovOverride, METH_VARARGS, "Enable or disable fov override for the camera"},
    {"PurgeCamera", Camera_PurgeCamera, METH_VARARGS, "Clears all camera settings"},
    {"SetCameraType", Camera_SetCameraType, METH_VARARGS, "Sets the camera type to use"},
    {"GoToPosition", Camera_GoToPosition, METH_VARARGS, "Moves the camera to the given position"},
    {"GoToPositionNow", Camera_GoToPositionNow, METH_VARARGS, "Instantly moves the camera to the given position"},
    {"GoToUnit", Camera_GoToUnit, METH_VARARGS, "Moves the camera to the given unit"},
    {"GoToUnitNow", Camera_GoToUnitNow, METH_VARARGS, "Instantly moves the camera to the given unit"},
    {"LookAtUnit", Camera_LookAtUnit, METH_VARARGS, "Rotates the camera towards the given unit"},
    {"LookAtUnitNow", Camera_LookAtUnitNow, METH_VARARGS, "Instantly rotates the camera towards the given unit"},
    {"LookAtPosition", Camera_LookAtPosition, METH_VARARGS, "Rotates the camera towards the given position"},
    {"LookAtPositionNow", Camera_LookAtPositionNow, METH_VARARGS,
     "Instantly rotates the camera towards the given position"},
    {"LookAngle", Camera_LookAngle, METH_VARARGS, "Rotates the camera towards the given angle"},
    {"LookAngleNow", Camera_LookAngleNow, METH_VARARGS, "Instantly rotates the camera towards the given angle"},
    {"ZoomTo", Camera_ZoomTo, METH_VARARGS, "Zooms the camera to the given fov"},
    {"ZoomToNow", Camera_ZoomToNow, METH_VARARGS, "Instantly zooms the camera to the given fov"},
    {"Bank", Camera_Bank, METH_VARARGS, "Sets the camera banking angle"},
    {"BankNow", Camera_BankNow, METH_VARARGS, "Instantly sets the camera banking angle"},
    {"VelocityImpulse", Camera_VelocityImpulse, METH_VARARGS, "Gives the camera a velocity impulse"},
    {"ZoomImpulse", Camera_ZoomImpulse, METH_VARARGS, "Gives the camera a zoom impulse"},
    {"RotationImpulse", Camera_RotationImpulse, METH_VARARGS, "Gives the camera a rotational impulse"},
    {"BankImpulse", Camera_BankImpulse, METH_VARARGS, "Gives the camera a bank impulse"},
    {"GetPosition", Camera_GetPosition, METH_VARARGS, "Retrieves the current position of the camera"},
    {"GetRotation", Camera_GetRotation, METH_VARARGS, "Retrieves the current rotation of the camera"},
    {"GetFov", Camera_GetFov, METH_VARARGS, "Retrieves the current FOV of the camera"},
    {"IsActive", Camera_IsActive, METH_VARARGS, "Returns true if the camera is held"},
    {nullptr, nullptr, 0, nullptr},
  };
}

PyMethodDef* ZAVP_PythonModules::GetCameraMethods()
{
  return locCameraMethods;
}

void ZAVP_PythonModules::FreeCameraType()
{
  // Deleting null does nothing, and the pointer is cleared afterwards, so a release followed by
  // the shut-down may call this twice. The cleared pointer is also what makes GrabCamera create a
  // fresh record and SetCameraType refuse to run without one.
  delete locCameraType;
  locCameraType = nullptr;
}
