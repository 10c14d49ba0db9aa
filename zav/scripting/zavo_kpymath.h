// The script module "zav.common.math": the value types Vector2, Vector3 and
// Matrix33 over the engine's vectors and matrices, and the angle and
// interpolation functions. Interpreter types are declared in the .cpp; the
// rest of the script layer reaches them through these functions.
#pragma once

#include "kc_vector2f.h"
#include "kc_vector3f.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif
struct PyMethodDef;

namespace ZAVO_KPyMath
{
  PyMethodDef* GetMethods();
  // Readies the three types and adds them to the module; false when one failed.
  bool ReadyTypes(PyObject* aMathModule);

  bool KPyVector2_Check(PyObject* anObject);
  bool KPyVector3_Check(PyObject* anObject);
  bool KPyMatrix33_Check(PyObject* anObject);
  // New wrappers owning a copy of the value.
  PyObject* CreateVector2(const KC_Vector2f& aValue);
  PyObject* CreateVector3(const KC_Vector3f& aValue);
  // A Vector3 viewing foreign storage (a widget's vector, a matrix row);
  // anOwner (may be null) is kept alive as long as the view.
  PyObject* CreateVector3View(KC_Vector3f* aValue, PyObject* anOwner);
  PyObject* CreateVector2View(KC_Vector2f* aValue, PyObject* anOwner);
  // Whether the storage a view looks at still lives; with aRaiseFlag it
  // sets the script error when it does not.
  typedef bool (*ViewCheck)(PyObject* anOwner, const void* aValue, bool aRaiseFlag);
  // A Vector2 view of storage that may go before the view (a widget's
  // position): every use asks aCheck first and raises when it answers false.
  PyObject* CreateVector2View(KC_Vector2f* aValue, PyObject* anOwner, ViewCheck aCheck);
  // The value of a Vector3 or Vector2 wrapper; false for another object.
  bool GetVector3(PyObject* anObject, KC_Vector3f& anOut);
  bool GetVector2(PyObject* anObject, KC_Vector2f& anOut);
}
