/*
 * Implements the vector and matrix types for scripts, their operators, and functions for angles
 * and rotations. A vector object points to its value, which is either its own heap copy or storage
 * borrowed from elsewhere, so writing to a view changes that storage; a matrix keeps nine floats
 * inline and hands out its rows as views. Vectors are checked with Usable or HasValue before V2 or
 * V3 follow the pointer. Matrices act on row vectors, so v * A * B applies A first. ReadyTypes has
 * to run before the Create functions, which allocate through the type objects.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <structmember.h>

#include "zavo_kpymath.h"

#include "kc_assert.h"
#include "km_angleutils.h"
#include "km_lerputils.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Matrix33_Item casts a row of three floats to a vector pointer. Any additional member or padding
// in the vector would make such a view reach into the next row, or past the matrix for the last
// one.
static_assert(sizeof(KC_Vector3f) == 3 * sizeof(float), "a matrix row is viewed as a vector");

namespace
{
  // A Vector2 is in one of three states: empty with a null myValue, owning a heap value, or a view
  // with myBorrowed set.
  struct KPyVector2
  {
    PyObject_HEAD
    KC_Vector2f* myValue;
    // Decides two things: whether Vector2_Dealloc deletes the value, and whether Vector2_SetOwned
    // may overwrite it in place.
    bool myBorrowed;
    // A counted reference that keeps the object around the borrowed storage alive. It is null for
    // an owned value and may be null for a view made without an owner.
    PyObject* myOwner;
    // Set for a view of storage that may go first.
    ZAVO_KPyMath::ViewCheck myCheck;
  };

  // Works like KPyVector2 but has no check function, so a Vector3 view relies on its owner
  // reference alone to keep the storage valid.
  struct KPyVector3
  {
    PyObject_HEAD
    KC_Vector3f* myValue;
    bool myBorrowed;
    PyObject* myOwner;
  };

  // The values sit in the object itself, so a matrix has no empty state; that is why its methods
  // use their own object without calling Usable.
  struct KPyMatrix33
  {
    PyObject_HEAD
    float myM[3][3];
  };

  // The three type objects start with just their names. SetUpTypes fills in the rest, which can
  // then refer to all the functions below.
  PyTypeObject locVector2Type = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.common.math.Vector2"};
  PyTypeObject locVector3Type = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.common.math.Vector3"};
  PyTypeObject locMatrix33Type = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.common.math.Matrix33"};

  // True for Python floats and subclasses of float but not for integers: v * 2.0 works, while v *
  // 2 raises TypeError.
  bool IsFloat(PyObject* anObject) { return anObject && PyFloat_Check(anObject); }
  // Uses the unchecked macro, so the caller must have tested the object with IsFloat. The value is
  // narrowed to single precision.
  float FloatOf(PyObject* anObject) { return (float)PyFloat_AS_DOUBLE(anObject); }

  // Null counts as a mismatch, so callers can pass a missing object without a test of their own.
  bool TypeCheck(PyObject* anObject, PyTypeObject* aType)
  {
    return anObject && (Py_TYPE(anObject) == aType || PyType_IsSubtype(Py_TYPE(anObject), aType));
  }

  // V2 and V3 cast and dereference without a test. The caller has to know the type and that the
  // wrapper holds a live value, or the pointer may be null.
  KC_Vector2f& V2(PyObject* anObject) { return *((KPyVector2*)anObject)->myValue; }
  KC_Vector3f& V3(PyObject* anObject) { return *((KPyVector3*)anObject)->myValue; }
  // Returns a reference to the whole array rather than a pointer to its first row, so sizeof on a
  // reference bound to it gives all 36 bytes.
  float (&M(PyObject* anObject))[3][3] { return ((KPyMatrix33*)anObject)->myM; }

  // False for a view whose storage is gone.
  bool ViewAlive(PyObject* anObject, bool aRaiseFlag)
  {
    // Objects other than a Vector2 have no check function and count as alive, which lets callers
    // pass any operand.
    if (!ZAVO_KPyMath::KPyVector2_Check(anObject))
      return true;
    const KPyVector2* locView = (const KPyVector2*)anObject;
    // The check function receives the owner and the value pointer and tells whether the storage
    // still exists. With aRaiseFlag set it has to raise the Python error itself, because Usable
    // adds none when this returns false.
    return !locView->myCheck || locView->myCheck(locView->myOwner, locView->myValue, aRaiseFlag);
  }

  // A wrapper made by calling the type holds no value: using it is an error.
  bool HoldsValue(PyObject* anObject)
  {
    // Operands that are no vectors, such as a float factor, fall through to true.
    if (ZAVO_KPyMath::KPyVector2_Check(anObject) && !((KPyVector2*)anObject)->myValue)
      return false;
    if (ZAVO_KPyMath::KPyVector3_Check(anObject) && !((KPyVector3*)anObject)->myValue)
      return false;
    return true;
  }

  // A value that can be read: held, and of storage that still lives.
  bool HasValue(PyObject* anObject) { return ViewAlive(anObject, false) && HoldsValue(anObject); }

  // Sets the error and returns null, so that a method can leave with "return TypeError(...)". The
  // functions that return bool use it with a comma and false.
  PyObject* TypeError(const char* aText)
  {
    PyErr_SetString(PyExc_TypeError, aText);
    return nullptr;
  }

  // Python expects a new reference from a method, and aSelf is borrowed. Without the increment the
  // object would be freed while a script still holds it.
  PyObject* ReturnSelf(PyObject* aSelf)
  {
    Py_INCREF(aSelf);
    return aSelf;
  }

  // ---- Vector2 --------------------------------------------------------------------

  PyObject* Vector2_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    // Leaves the wrapper empty; the value comes from Vector2_Init, Vector2_SetOwned or one of the
    // view functions. An object in this state can be deallocated, since deleting null does
    // nothing.
    KPyVector2* locSelf = (KPyVector2*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myValue = nullptr;
      locSelf->myBorrowed = false;
      locSelf->myOwner = nullptr;
      locSelf->myCheck = nullptr;
    }
    return (PyObject*)locSelf;
  }

  // Gives the object a value of its own. An owned value is overwritten in place; an empty object
  // or a view gets a new heap copy. Calling the constructor again on a view therefore detaches it
  // from the borrowed storage, while Set writes into that storage.
  void Vector2_SetOwned(KPyVector2* aSelf, const KC_Vector2f& aValue)
  {
    if (aSelf->myValue && !aSelf->myBorrowed)
      *aSelf->myValue = aValue;
    else
    {
      // The old owner and check function belong to the borrowed storage and must go with it. A
      // check left in place would keep judging a value that is now the object's own.
      Py_CLEAR(aSelf->myOwner);
      aSelf->myCheck = nullptr;
      aSelf->myValue = new KC_Vector2f(aValue);
      aSelf->myBorrowed = false;
    }
  }

  // Accepts no arguments, another Vector2, one tuple of two numbers, or two numbers. The value is
  // stored only after the arguments have been read in full, so a failed call leaves the object as
  // it was.
  int Vector2_Init(KPyVector2* aSelf, PyObject* anArgs, PyObject*)
  {
    const Py_ssize_t locCount = PyTuple_GET_SIZE(anArgs);
    float locX, locY;
    if (locCount == 0)
    {
      // All bits set is a NaN, so a vector made without arguments is marked as not set: arithmetic
      // with it stays NaN, and comparing a component even with itself gives False.
      uint32_t locBits = 0xFFFFFFFFu;
      memcpy(&locX, &locBits, 4);
      Vector2_SetOwned(aSelf, KC_Vector2f(locX, locX));
      return 0;
    }
    if (locCount == 1)
    {
      PyObject* locArg = PyTuple_GET_ITEM(anArgs, 0);
      // An empty or expired Vector2 fails this test and ends in the general error below.
      if (ZAVO_KPyMath::KPyVector2_Check(locArg) && HasValue(locArg))
      {
        Vector2_SetOwned(aSelf, V2(locArg));
        return 0;
      }
      // A tuple that does not parse leaves a Python error pending, which is cleared before the
      // general one is set.
      if (PyTuple_Check(locArg) && PyArg_ParseTuple(locArg, "ff", &locX, &locY))
      {
        Vector2_SetOwned(aSelf, KC_Vector2f(locX, locY));
        return 0;
      }
    }
    else if (PyArg_ParseTuple(anArgs, "ff", &locX, &locY))
    {
      Vector2_SetOwned(aSelf, KC_Vector2f(locX, locY));
      return 0;
    }
    PyErr_Clear();
    PyErr_SetString(PyExc_Exception, "Bad argument type(s) when creating a Vector2");
    return -1;
  }

  // A borrowed value belongs to the owner and is not deleted; an owned or null one is. The owner
  // is released afterwards, which may free the storage the view pointed into.
  void Vector2_Dealloc(KPyVector2* aSelf)
  {
    if (!aSelf->myBorrowed)
      delete aSelf->myValue;
    Py_CLEAR(aSelf->myOwner);
    Py_TYPE(aSelf)->tp_free((PyObject*)aSelf);
  }

  PyObject* Vector2_Str(PyObject* aSelf)
  {
    if (!HasValue(aSelf))
      return PyUnicode_FromString("( unset Vector2 )");
    // The largest float has 39 digits before the point. With sign, point and four decimals a
    // component takes at most 45 characters, so two of them and the punctuation need 97 bytes with
    // the terminating zero.
    char locText[128];
    snprintf(locText, sizeof(locText), "( %2.4f, %2.4f )", V2(aSelf).x, V2(aSelf).y);
    return PyUnicode_FromString(locText);
  }

  // Every method and operator starts here: a wrapper without a value raises.
  bool Usable(PyObject* anObject)
  {
    // Aliveness comes first, because an expired view still has a non-null pointer and would pass
    // the second test. When this fails, the check function has already set the error.
    if (!ViewAlive(anObject, true))
      return false;
    if (HoldsValue(anObject))
      return true;
    PyErr_SetString(PyExc_RuntimeError, "This wrapper holds no value: make it with its constructor");
    return false;
  }

  // The getter table passes the component through anIndex: null stands for x, anything else for y.
  PyObject* Vector2_GetComponent(PyObject* aSelf, void* anIndex)
  {
    if (!Usable(aSelf))
      return nullptr;
    return PyFloat_FromDouble(anIndex ? V2(aSelf).y : V2(aSelf).x);
  }

  int Vector2_SetComponent(PyObject* aSelf, PyObject* aValue, void* anIndex)
  {
    if (!Usable(aSelf))
      return -1;
    // Python calls a setter with a null value for "del v.X".
    if (!aValue)
    {
      PyErr_SetString(PyExc_TypeError, "must be real number, not NULL");
      return -1;
    }
    // Takes whatever Python can convert to a float, so v.X = 3 works although the operators refuse
    // integers. -1.0 is also the error mark, hence the second test.
    const double locValue = PyFloat_AsDouble(aValue);
    if (locValue == -1.0 && PyErr_Occurred())
      return -1;
    (anIndex ? V2(aSelf).y : V2(aSelf).x) = (float)locValue;
    return 0;
  }

  // "Z" reads and writes the same component as "Y". A Vector2 can thus stand for a point on the
  // ground plane, which fits the way Vector3Sum adds its second component to z.
  PyGetSetDef locVector2GetSet[] = {
    {"X", Vector2_GetComponent, Vector2_SetComponent, "x", nullptr},
    {"Y", Vector2_GetComponent, Vector2_SetComponent, "y", (void*)1},
    {"Z", Vector2_GetComponent, Vector2_SetComponent, "z", (void*)1},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // The limit applies to the squared length, so vectors shorter than about 0.00316 become exactly
  // zero instead of being divided by a tiny number. Vector3_Normalize has no such limit and leaves
  // a zero vector alone.
  void Normalize2(KC_Vector2f& aValue)
  {
    const float locLength2 = aValue.x * aValue.x + aValue.y * aValue.y;
    if (locLength2 > 1e-5f)
    {
      const float locLength = sqrtf(locLength2);
      aValue.x /= locLength;
      aValue.y /= locLength;
    }
    else
      aValue = KC_Vector2f(0.0f, 0.0f);
  }

  // Writes through the pointer: on a view this changes the storage it looks at. The method returns
  // True, not the vector, so it cannot be chained as Normalize or Rotate can.
  PyObject* Vector2_Set(PyObject* aSelf, PyObject* anArgs)
  {
    float locX, locY;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "ff", &locX, &locY))
      return nullptr;
    V2(aSelf) = KC_Vector2f(locX, locY);
    Py_RETURN_TRUE;
  }

  PyObject* Vector2_Length(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    const KC_Vector2f& locV = V2(aSelf);
    return PyFloat_FromDouble(sqrtf(locV.x * locV.x + locV.y * locV.y));
  }

  PyObject* Vector2_Length2(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    const KC_Vector2f& locV = V2(aSelf);
    return PyFloat_FromDouble(locV.x * locV.x + locV.y * locV.y);
  }

  // Sets the length to the factor and keeps the direction; the old length drops out. (3, 4) has
  // length 5, so Scale(10) gives (6, 8), where multiplying by 10 would give (30, 40).
  PyObject* Vector2_Scale(PyObject* aSelf, PyObject* anArgs)
  {
    float locFactor;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "f", &locFactor))
      return nullptr;
    KC_Vector2f& locV = V2(aSelf);
    const float locLength = sqrtf(locV.x * locV.x + locV.y * locV.y);
    locV.x = locV.x / locLength * locFactor;
    locV.y = locV.y / locLength * locFactor;
    return ReturnSelf(aSelf);
  }

  PyObject* Vector2_Normalize(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    Normalize2(V2(aSelf));
    return ReturnSelf(aSelf);
  }

  PyObject* Vector2_Dot(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locOther;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "O", &locOther))
      return nullptr;
    // Usable may have set its own error for an empty or expired operand. The TypeError is added
    // only if none is pending, so the more exact message is kept.
    if (!ZAVO_KPyMath::KPyVector2_Check(locOther) || !Usable(locOther))
      return PyErr_Occurred() ? nullptr : TypeError("Dot can only be taken with another Vector2");
    return PyFloat_FromDouble(V2(aSelf).x * V2(locOther).x + V2(aSelf).y * V2(locOther).y);
  }

  // A positive angle in radians turns from the second axis towards the first: (0, 1) turned by
  // half of pi becomes (1, 0). That is the direction in which VectorToAngle counts, so the heading
  // grows by the angle.
  PyObject* Vector2_Rotate(PyObject* aSelf, PyObject* anArgs)
  {
    float locAngle;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "f", &locAngle))
      return nullptr;
    KC_Vector2f& locV = V2(aSelf);
    const float locC = cosf(locAngle), locS = sinf(locAngle);
    // Both new components need both old ones, so they are computed before either is stored.
    const float locX = locV.x * locC + locV.y * locS;
    const float locY = locV.y * locC - locV.x * locS;
    locV = KC_Vector2f(locX, locY);
    return ReturnSelf(aSelf);
  }

  // Shared by LeftOf and RightOf, which differ just in the sign they look for and in the message.
  PyObject* Vector2_Side(PyObject* aSelf, PyObject* anArgs, bool aLeft)
  {
    PyObject* locOther;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "O", &locOther))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector2_Check(locOther))
    {
      PyErr_Format(PyExc_TypeError,
                   aLeft ? "LeftOf camparision can only be made with another Vector2. Not a %.512s"
                         : "RightOf camparision can only be made with another Vector2. Not a %.512s",
                   Py_TYPE(locOther)->tp_name);
      return nullptr;
    }
    if (!Usable(locOther))
      return nullptr;
    // For (1, 0) and (0, 1) this is 1 * 1 - 0 * 0 = 1, so LeftOf is True and RightOf False;
    // swapping the two gives -1 and the opposite. Parallel vectors give 0, and both methods return
    // False.
    const float locCross = V2(aSelf).x * V2(locOther).y - V2(aSelf).y * V2(locOther).x;
    return PyBool_FromLong(aLeft ? locCross > 0.0f : locCross < 0.0f);
  }
  PyObject* Vector2_LeftOf(PyObject* aSelf, PyObject* anArgs) { return Vector2_Side(aSelf, anArgs, true); }
  PyObject* Vector2_RightOf(PyObject* aSelf, PyObject* anArgs) { return Vector2_Side(aSelf, anArgs, false); }

  // "NormalizeSafe" is the same function as "Normalize", which already handles vectors close to
  // zero.
  PyMethodDef locVector2Methods[] = {
    {"Set", Vector2_Set, METH_VARARGS, nullptr},
    {"Length", Vector2_Length, METH_NOARGS, nullptr},
    {"Length2", Vector2_Length2, METH_NOARGS, nullptr},
    {"Scale", Vector2_Scale, METH_VARARGS, nullptr},
    {"Normalize", Vector2_Normalize, METH_NOARGS, nullptr},
    {"NormalizeSafe", Vector2_Normalize, METH_NOARGS, nullptr},
    {"Dot", Vector2_Dot, METH_VARARGS, nullptr},
    {"Rotate", Vector2_Rotate, METH_VARARGS, nullptr},
    {"LeftOf", Vector2_LeftOf, METH_VARARGS, nullptr},
    {"RightOf", Vector2_RightOf, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // The common entry of the Vector2 operators: it checks the types, then that the operands hold
  // live values. Python also calls these slots when the vector is on the right, so 2.0 * v arrives
  // with a float as anA and raises, while v * 2.0 is accepted.
  bool Vector2Operands(PyObject* anA, PyObject* aB, bool aFloatAllowed, bool aVectorAllowed, const char* aMessage)
  {
    if (!ZAVO_KPyMath::KPyVector2_Check(anA) ||
        !((aVectorAllowed && ZAVO_KPyMath::KPyVector2_Check(aB)) || (aFloatAllowed && IsFloat(aB))))
    {
      PyErr_SetString(PyExc_TypeError, aMessage);
      return false;
    }
    // A float operand passes Usable without effect, so scalar and vector operands need no separate
    // paths.
    return Usable(anA) && Usable(aB);
  }

  PyObject* Vector2_Add(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, false, true, "Only a Vector2 can be added to a Vector2!"))
      return nullptr;
    return ZAVO_KPyMath::CreateVector2(V2(anA) + V2(aB));
  }

  PyObject* Vector2_Subtract(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, false, true, "Only a Vector2 can be subtracted from a Vector2!"))
      return nullptr;
    return ZAVO_KPyMath::CreateVector2(V2(anA) - V2(aB));
  }

  // With another vector the product is taken component by component: (2, 3) * (4, 5) gives (8,
  // 15). The scalar product is the method Dot.
  PyObject* Vector2_Multiply(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, true, true, "You can only multiply a Vector2 with another Vector2 or a scalar!"))
      return nullptr;
    if (IsFloat(aB))
      return ZAVO_KPyMath::CreateVector2(V2(anA) * FloatOf(aB));
    return ZAVO_KPyMath::CreateVector2(KC_Vector2f(V2(anA).x * V2(aB).x, V2(anA).y * V2(aB).y));
  }

  PyObject* Vector2_Divide(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, true, true, "You can only divide a Vector2 with another Vector2 or a scalar!"))
      return nullptr;
    // The test for a float has to come before V2(aB), since aB is a vector only in the remaining
    // case.
    if (IsFloat(aB))
      return ZAVO_KPyMath::CreateVector2(V2(anA) * (1.0f / FloatOf(aB)));
    return ZAVO_KPyMath::CreateVector2(KC_Vector2f(V2(anA).x / V2(aB).x, V2(anA).y / V2(aB).y));
  }

  PyObject* Vector2_Negative(PyObject* anA)
  {
    if (!ZAVO_KPyMath::KPyVector2_Check(anA))
      return TypeError("Function can only take a Vector2 object as argument!");
    if (!Usable(anA))
      return nullptr;
    return ZAVO_KPyMath::CreateVector2(-V2(anA));
  }

  // Changes the object itself and returns it. After "a = b", the statement "a += c" changes b too,
  // and on a view it changes the borrowed storage; "a = a + c" would make a new vector.
  PyObject* Vector2_InPlaceAdd(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, false, true, "Only a Vector2 can be added to a Vector2!"))
      return nullptr;
    V2(anA) += V2(aB);
    return ReturnSelf(anA);
  }

  PyObject* Vector2_InPlaceSubtract(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, false, true, "Only a Vector2 can be subtracted from a Vector2!"))
      return nullptr;
    V2(anA) -= V2(aB);
    return ReturnSelf(anA);
  }

  // Shared by the in-place product and quotient, which take floats only: v * w is allowed for two
  // vectors, but v *= w raises.
  const char* const locVector2ScalarMessage =
    "Function can only take a Vector2 object as first argument and float as second argument!";

  PyObject* Vector2_InPlaceMultiply(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, true, false, locVector2ScalarMessage))
      return nullptr;
    V2(anA) *= FloatOf(aB);
    return ReturnSelf(anA);
  }

  PyObject* Vector2_InPlaceDivide(PyObject* anA, PyObject* aB)
  {
    if (!Vector2Operands(anA, aB, true, false, locVector2ScalarMessage))
      return nullptr;
    V2(anA).x /= FloatOf(aB);
    V2(anA).y /= FloatOf(aB);
    return ReturnSelf(anA);
  }

  // Empty here; SetUpTypes enters the operators before the type is readied.
  PyNumberMethods locVector2Number = {};

  // ---- Vector3 --------------------------------------------------------------------

  PyObject* Vector3_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyVector3* locSelf = (KPyVector3*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myValue = nullptr;
      locSelf->myBorrowed = false;
      locSelf->myOwner = nullptr;
    }
    return (PyObject*)locSelf;
  }

  // Follows Vector2_SetOwned: an owned value is overwritten, and an empty object or a view gets
  // its own heap copy and lets go of its owner.
  void Vector3_SetOwned(KPyVector3* aSelf, const KC_Vector3f& aValue)
  {
    if (aSelf->myValue && !aSelf->myBorrowed)
      *aSelf->myValue = aValue;
    else
    {
      Py_CLEAR(aSelf->myOwner);
      aSelf->myValue = new KC_Vector3f(aValue);
      aSelf->myBorrowed = false;
    }
  }

  // Takes no arguments, another Vector3, one tuple of three numbers, or three numbers. As with
  // Vector2, no arguments give a vector of NaNs, and a failed call leaves the old value in place.
  int Vector3_Init(KPyVector3* aSelf, PyObject* anArgs, PyObject*)
  {
    const Py_ssize_t locCount = PyTuple_GET_SIZE(anArgs);
    float locX, locY, locZ;
    if (locCount == 0)
    {
      // Three components with all bits set, a NaN, mark the vector as not set.
      uint32_t locBits = 0xFFFFFFFFu;
      memcpy(&locX, &locBits, 4);
      Vector3_SetOwned(aSelf, KC_Vector3f(locX, locX, locX));
      return 0;
    }
    if (locCount == 1)
    {
      PyObject* locArg = PyTuple_GET_ITEM(anArgs, 0);
      if (ZAVO_KPyMath::KPyVector3_Check(locArg) && HasValue(locArg))
      {
        Vector3_SetOwned(aSelf, V3(locArg));
        return 0;
      }
      if (PyTuple_Check(locArg) && PyArg_ParseTuple(locArg, "fff", &locX, &locY, &locZ))
      {
        Vector3_SetOwned(aSelf, KC_Vector3f(locX, locY, locZ));
        return 0;
      }
    }
    else if (PyArg_ParseTuple(anArgs, "fff", &locX, &locY, &locZ))
    {
      Vector3_SetOwned(aSelf, KC_Vector3f(locX, locY, locZ));
      return 0;
    }
    PyErr_Clear();
    PyErr_SetString(PyExc_Exception, "Bad argument type(s) when creating a Vector3");
    return -1;
  }

  void Vector3_Dealloc(KPyVector3* aSelf)
  {
    if (!aSelf->myBorrowed)
      delete aSelf->myValue;
    Py_CLEAR(aSelf->myOwner);
    Py_TYPE(aSelf)->tp_free((PyObject*)aSelf);
  }

  PyObject* Vector3_Str(PyObject* aSelf)
  {
    if (!HasValue(aSelf))
      return PyUnicode_FromString("( unset Vector3 )");
    // By the count used for Vector2_Str, three components and the punctuation need at most 144
    // bytes.
    char locText[160];
    const KC_Vector3f& locV = V3(aSelf);
    snprintf(locText, sizeof(locText), "( %2.4f, %2.4f, %2.4f )", locV.x, locV.y, locV.z);
    return PyUnicode_FromString(locText);
  }

  // Maps 0, 1 and 2 to x, y and z and returns a reference, so one helper serves reading and
  // writing. Any other index would land on z, which is why the item functions check the range
  // first.
  float& Component(KC_Vector3f& aV, intptr_t anIndex) { return anIndex == 0 ? aV.x : anIndex == 1 ? aV.y : aV.z; }

  PyObject* Vector3_GetComponent(PyObject* aSelf, void* anIndex)
  {
    if (!Usable(aSelf))
      return nullptr;
    return PyFloat_FromDouble(Component(V3(aSelf), (intptr_t)anIndex));
  }

  // Converts with PyFloat_AsDouble and so accepts integers, unlike the assignment v[0] = 1.
  int Vector3_SetComponent(PyObject* aSelf, PyObject* aValue, void* anIndex)
  {
    if (!Usable(aSelf))
      return -1;
    if (!aValue)
    {
      PyErr_SetString(PyExc_TypeError, "must be real number, not NULL");
      return -1;
    }
    const double locValue = PyFloat_AsDouble(aValue);
    if (locValue == -1.0 && PyErr_Occurred())
      return -1;
    Component(V3(aSelf), (intptr_t)anIndex) = (float)locValue;
    return 0;
  }

  PyGetSetDef locVector3GetSet[] = {
    {"X", Vector3_GetComponent, Vector3_SetComponent, "X element of the vector", nullptr},
    {"Y", Vector3_GetComponent, Vector3_SetComponent, "Y element of the vector", (void*)1},
    {"Z", Vector3_GetComponent, Vector3_SetComponent, "Z element of the vector", (void*)2},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  float Length3(const KC_Vector3f& aV) { return sqrtf(aV.x * aV.x + aV.y * aV.y + aV.z * aV.z); }

  // The order of the operands sets the sign: x cross y gives z, as (1, 0, 0) and (0, 1, 0) give
  // (0, 0, 1), and swapping them gives (0, 0, -1). The matrix builders depend on this order.
  KC_Vector3f Cross(const KC_Vector3f& anA, const KC_Vector3f& aB)
  {
    return KC_Vector3f(anA.y * aB.z - anA.z * aB.y, anA.z * aB.x - anA.x * aB.z, anA.x * aB.y - anA.y * aB.x);
  }

  float Dot(const KC_Vector3f& anA, const KC_Vector3f& aB) { return anA.x * aB.x + anA.y * aB.y + anA.z * aB.z; }

  KC_Vector3f Scaled(const KC_Vector3f& aV, float aFactor)
  {
    return KC_Vector3f(aV.x * aFactor, aV.y * aFactor, aV.z * aFactor);
  }

  PyObject* Vector3_Set(PyObject* aSelf, PyObject* anArgs)
  {
    float locX, locY, locZ;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "fff", &locX, &locY, &locZ))
      return nullptr;
    V3(aSelf) = KC_Vector3f(locX, locY, locZ);
    Py_RETURN_TRUE;
  }

  PyObject* Vector3_Length(PyObject* aSelf, PyObject*)
  {
    return Usable(aSelf) ? PyFloat_FromDouble(Length3(V3(aSelf))) : nullptr;
  }

  PyObject* Vector3_Length2(PyObject* aSelf, PyObject*)
  {
    return Usable(aSelf) ? PyFloat_FromDouble(Dot(V3(aSelf), V3(aSelf))) : nullptr;
  }

  // Leaves out y, the height: (3, 10, 4) has a 2D length of 5.
  PyObject* Vector3_Length2D(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    const KC_Vector3f& locV = V3(aSelf);
    return PyFloat_FromDouble(sqrtf(locV.x * locV.x + locV.z * locV.z));
  }

  PyObject* Vector3_Length2D2(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    const KC_Vector3f& locV = V3(aSelf);
    return PyFloat_FromDouble(locV.x * locV.x + locV.z * locV.z);
  }

  // As in Vector2_Scale the factor becomes the new length: (3, 0, 4) with factor 10 gives (6, 0,
  // 8).
  PyObject* Vector3_Scale(PyObject* aSelf, PyObject* anArgs)
  {
    float locFactor;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "f", &locFactor))
      return nullptr;
    KC_Vector3f& locV = V3(aSelf);
    const float locLength = Length3(locV);
    locV = KC_Vector3f(locV.x / locLength * locFactor, locV.y / locLength * locFactor, locV.z / locLength * locFactor);
    return ReturnSelf(aSelf);
  }

  PyObject* Vector3_Normalize(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    KC_Vector3f& locV = V3(aSelf);
    const float locLength = Length3(locV);
    // A zero vector is returned unchanged, since dividing by its length would turn it into NaNs.
    if (locLength > 0.0f)
      locV = KC_Vector3f(locV.x / locLength, locV.y / locLength, locV.z / locLength);
    return ReturnSelf(aSelf);
  }

  // Estimates one over the length from the bits of the squared length and so needs neither a
  // square root nor a division. The result is close to unit length but not exact.
  PyObject* Vector3_NormalizeFast(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    KC_Vector3f& locV = V3(aSelf);
    const float locD = Dot(locV, locV);
    uint32_t locBits;
    memcpy(&locBits, &locD, 4);
    // Halving the bit pattern of a float roughly halves its exponent, and subtracting from the
    // constant negates it, which gives a first guess for one over the square root. The copies
    // through memcpy read the bits without breaking the aliasing rules.
    locBits = 0x5F3759DFu - (locBits >> 1);
    float locY;
    memcpy(&locY, &locBits, 4);
    // Two Newton steps refine the guess. For (3, 0, 4) the squared length is 25, locY settles near
    // 0.2, and the vector becomes about (0.6, 0, 0.8). For a zero vector locY stays large but
    // finite, and the product is zero again.
    locY = locY * (1.5f - 0.5f * locD * locY * locY);
    locY = locY * (1.5f - 0.5f * locD * locY * locY);
    locV = Scaled(locV, locY);
    return ReturnSelf(aSelf);
  }

  // Returns a new vector and leaves this one alone, also when it is a view.
  PyObject* Vector3_GetNormalized(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    const KC_Vector3f& locV = V3(aSelf);
    const float locLength = Length3(locV);
    return ZAVO_KPyMath::CreateVector3(KC_Vector3f(locV.x / locLength, locV.y / locLength, locV.z / locLength));
  }

  PyObject* Vector3_GetNormalizedSafe(PyObject* aSelf, PyObject*)
  {
    if (!Usable(aSelf))
      return nullptr;
    const KC_Vector3f& locV = V3(aSelf);
    const float locLength = Length3(locV);
    // A zero vector comes back as a plain copy; the caller gets a new object in both cases.
    if (locLength > 0.0f)
      return ZAVO_KPyMath::CreateVector3(KC_Vector3f(locV.x / locLength, locV.y / locLength, locV.z / locLength));
    return ZAVO_KPyMath::CreateVector3(locV);
  }

  // Fetches the single argument for Cross and Dot and checks both vectors. The returned reference
  // is borrowed from the argument tuple, so the callers must not release it. Null means the error
  // is set.
  PyObject* OtherVector3(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locOther;
    if (!Usable(aSelf) || !PyArg_ParseTuple(anArgs, "O", &locOther))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locOther))
    {
      PyErr_Format(PyExc_TypeError, "The supplied argument wasn't a Vector3 but a %.512s.", Py_TYPE(locOther)->tp_name);
      return nullptr;
    }
    return Usable(locOther) ? locOther : nullptr;
  }

  PyObject* Vector3_Cross(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locOther = OtherVector3(aSelf, anArgs);
    return locOther ? ZAVO_KPyMath::CreateVector3(Cross(V3(aSelf), V3(locOther))) : nullptr;
  }

  PyObject* Vector3_Dot(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locOther = OtherVector3(aSelf, anArgs);
    return locOther ? PyFloat_FromDouble(Dot(V3(aSelf), V3(locOther))) : nullptr;
  }

  // "NormalizeSafe" and "NormalizeFastSafe" share the functions of their plain forms, because both
  // of those leave a zero vector at zero.
  PyMethodDef locVector3Methods[] = {
    {"Set", Vector3_Set, METH_VARARGS, "Sets all elements of the vector."},
    {"Length", Vector3_Length, METH_NOARGS, "Calculates the length of the vector."},
    {"Length2", Vector3_Length2, METH_NOARGS, "Calculates the square length of the vector."},
    {"Length2D", Vector3_Length2D, METH_NOARGS, "Calculates the length of the vector in the XZ plane."},
    {"Length2D2", Vector3_Length2D2, METH_NOARGS, "Calculates the square length of the vector in the XZ plane"},
    {"Scale", Vector3_Scale, METH_VARARGS, "Scales the vector by a given factor."},
    {"Normalize", Vector3_Normalize, METH_NOARGS, "Normalizes the vector."},
    {"NormalizeSafe", Vector3_Normalize, METH_NOARGS, "Safe normalization of the vector."},
    {"NormalizeFast", Vector3_NormalizeFast, METH_NOARGS, "Fast normalization of the vector."},
    {"NormalizeFastSafe", Vector3_NormalizeFast, METH_NOARGS, "Safe and fast normalization of the vector."},
    {"GetNormalized", Vector3_GetNormalized, METH_NOARGS, "Returns a normalized copy of the vector."},
    {"GetNormalizedSafe", Vector3_GetNormalizedSafe, METH_NOARGS, "Returns a safely normalized copy of the vector."},
    {"Cross", Vector3_Cross, METH_VARARGS, "Calculates the cross product of the vector an another vector."},
    {"Dot", Vector3_Dot, METH_VARARGS, "Calculates the dot product of the vector an another vector."},
    {nullptr, nullptr, 0, nullptr},
  };

  // Fills the sequence slot, as distinct from the script method Length above. With it len(v) is 3,
  // and Python adds 3 to a negative index before it calls the item functions, so v[-1] arrives as
  // 2.
  Py_ssize_t Vector3_Length_(PyObject*) { return 3; }

  PyObject* Vector3_Item(PyObject* aSelf, Py_ssize_t anIndex)
  {
    if (!Usable(aSelf))
      return nullptr;
    if (anIndex < 0 || anIndex > 2)
    {
      // Python's iteration over a sequence ends at IndexError, so this error is also what stops
      // "for c in v" and tuple(v) after z.
      PyErr_SetString(PyExc_IndexError, "There is only 3 items in a Vector3");
      return nullptr;
    }
    return PyFloat_FromDouble(Component(V3(aSelf), anIndex));
  }

  int Vector3_AssignItem(PyObject* aSelf, Py_ssize_t anIndex, PyObject* aValue)
  {
    if (!Usable(aSelf))
      return -1;
    if (anIndex < 0 || anIndex > 2)
    {
      PyErr_SetString(PyExc_IndexError, "There is only 3 items in a Vector3");
      return -1;
    }
    // A null value means "del v[i]".
    if (!aValue)
    {
      PyErr_SetString(PyExc_TypeError, "Vector3 items cannot be deleted!");
      return -1;
    }
    // Takes floats only, so v[0] = 1 raises while v[0] = 1.0 and v.X = 1 work.
    if (!IsFloat(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "Vector3 items can only be set to float values!");
      return -1;
    }
    Component(V3(aSelf), anIndex) = FloatOf(aValue);
    return 0;
  }

  PySequenceMethods locVector3Sequence = {};

  // Multiplies a row vector by a matrix: the result is the sum of the rows weighted with x, y and
  // z. (0, 0, 1) therefore gives row 2, the direction in which the matrix turns the z axis.
  KC_Vector3f RowTimes(const KC_Vector3f& aV, const float (&aM)[3][3])
  {
    return KC_Vector3f(aV.x * aM[0][0] + aV.y * aM[1][0] + aV.z * aM[2][0],
                       aV.x * aM[0][1] + aV.y * aM[1][1] + aV.z * aM[2][1],
                       aV.x * aM[0][2] + aV.y * aM[1][2] + aV.z * aM[2][2]);
  }

  // a + b and a += b: b a Vector3, or a Vector2 added to x and z.
  bool Vector3Sum(PyObject* anA, PyObject* aB, KC_Vector3f& anOut)
  {
    if (!ZAVO_KPyMath::KPyVector3_Check(anA))
      return TypeError("Vector3 += first argument must be a Vector3"), false;
    if (ZAVO_KPyMath::KPyVector3_Check(aB))
    {
      if (!Usable(anA) || !Usable(aB))
        return false;
      const KC_Vector3f& locB = V3(aB);
      anOut = KC_Vector3f(V3(anA).x + locB.x, V3(anA).y + locB.y, V3(anA).z + locB.z);
      return true;
    }
    if (ZAVO_KPyMath::KPyVector2_Check(aB))
    {
      if (!Usable(anA) || !Usable(aB))
        return false;
      // The Vector2 lies in the ground plane: (1, 2, 3) plus (10, 20) gives (11, 2, 23), with the
      // height untouched.
      anOut = KC_Vector3f(V3(anA).x + V2(aB).x, V3(anA).y, V3(anA).z + V2(aB).y);
      return true;
    }
    return TypeError("Vector3 += second argument must be a Vector2 or a Vector3"), false;
  }

  // Subtraction takes two Vector3 objects; the ground plane form with a Vector2 exists for
  // addition only.
  bool Vector3Difference(PyObject* anA, PyObject* aB, KC_Vector3f& anOut)
  {
    if (!ZAVO_KPyMath::KPyVector3_Check(anA) || !ZAVO_KPyMath::KPyVector3_Check(aB))
      return TypeError("You can only subtract a Vector3 from a Vector3"), false;
    if (!Usable(anA) || !Usable(aB))
      return false;
    anOut = KC_Vector3f(V3(anA).x - V3(aB).x, V3(anA).y - V3(aB).y, V3(anA).z - V3(aB).z);
    return true;
  }

  PyObject* Vector3_Add(PyObject* anA, PyObject* aB)
  {
    KC_Vector3f locSum;
    return Vector3Sum(anA, aB, locSum) ? ZAVO_KPyMath::CreateVector3(locSum) : nullptr;
  }

  PyObject* Vector3_Subtract(PyObject* anA, PyObject* aB)
  {
    KC_Vector3f locDifference;
    return Vector3Difference(anA, aB, locDifference) ? ZAVO_KPyMath::CreateVector3(locDifference) : nullptr;
  }

  PyObject* Vector3_Multiply(PyObject* anA, PyObject* aB)
  {
    const char* locMessage = "You can only multiply a Vector3 with a scalar( float ) or a Matrix33.";
    if (!ZAVO_KPyMath::KPyVector3_Check(anA))
      return TypeError(locMessage);
    if (IsFloat(aB))
      return Usable(anA) ? ZAVO_KPyMath::CreateVector3(Scaled(V3(anA), FloatOf(aB))) : nullptr;
    // The vector stands on the left of the matrix. Matrix * vector goes to the Matrix33 operator,
    // which raises TypeError for it.
    if (ZAVO_KPyMath::KPyMatrix33_Check(aB))
      return Usable(anA) ? ZAVO_KPyMath::CreateVector3(RowTimes(V3(anA), M(aB))) : nullptr;
    return TypeError(locMessage);
  }

  PyObject* Vector3_Divide(PyObject* anA, PyObject* aB)
  {
    if (!ZAVO_KPyMath::KPyVector3_Check(anA) || !IsFloat(aB))
      return TypeError("You can only divide a Vector3 with a scalar( float ).");
    // Multiplies by the reciprocal, so the last digit may differ from a division of each
    // component. Division by 0.0 follows the float rules and does not raise ZeroDivisionError.
    return Usable(anA) ? ZAVO_KPyMath::CreateVector3(Scaled(V3(anA), 1.0f / FloatOf(aB))) : nullptr;
  }

  PyObject* Vector3_Negative(PyObject* anA)
  {
    if (!ZAVO_KPyMath::KPyVector3_Check(anA))
      return TypeError("Function can only take a Vector3 object as argument!");
    return Usable(anA) ? ZAVO_KPyMath::CreateVector3(Scaled(V3(anA), -1.0f)) : nullptr;
  }

  // The sum is complete before it is stored, so v += v doubles every component.
  PyObject* Vector3_InPlaceAdd(PyObject* anA, PyObject* aB)
  {
    KC_Vector3f locSum;
    if (!Vector3Sum(anA, aB, locSum))
      return nullptr;
    V3(anA) = locSum;
    return ReturnSelf(anA);
  }

  PyObject* Vector3_InPlaceSubtract(PyObject* anA, PyObject* aB)
  {
    KC_Vector3f locDifference;
    if (!Vector3Difference(anA, aB, locDifference))
      return nullptr;
    V3(anA) = locDifference;
    return ReturnSelf(anA);
  }

  // Unlike Vector3_Multiply this takes no matrix; a script writes v = v * m, which makes a new
  // vector.
  PyObject* Vector3_InPlaceMultiply(PyObject* anA, PyObject* aB)
  {
    if (!ZAVO_KPyMath::KPyVector3_Check(anA) || !IsFloat(aB))
      return TypeError("A Vector3 can only be multiplied by a scalar( float ).");
    if (!Usable(anA))
      return nullptr;
    V3(anA) = Scaled(V3(anA), FloatOf(aB));
    return ReturnSelf(anA);
  }

  PyObject* Vector3_InPlaceDivide(PyObject* anA, PyObject* aB)
  {
    if (!ZAVO_KPyMath::KPyVector3_Check(anA) || !IsFloat(aB))
      return TypeError("A Vector3 can only be divided by a scalar( float ).");
    if (!Usable(anA))
      return nullptr;
    V3(anA) = Scaled(V3(anA), 1.0f / FloatOf(aB));
    return ReturnSelf(anA);
  }

  PyNumberMethods locVector3Number = {};

  // ---- Matrix33 -------------------------------------------------------------------

  PyObject* NewMatrix(const float (&aM)[3][3])
  {
    // PyObject_New runs neither tp_new nor tp_init and leaves the nine floats undefined, so the
    // copy has to fill them all.
    KPyMatrix33* locMatrix = PyObject_New(KPyMatrix33, &locMatrix33Type);
    if (locMatrix)
      memcpy(locMatrix->myM, aM, sizeof(locMatrix->myM));
    return (PyObject*)locMatrix;
  }

  PyObject* Matrix33_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyMatrix33* locSelf = (KPyMatrix33*)aType->tp_alloc(aType, 0);
    if (locSelf)
      memset(locSelf->myM, 0, sizeof(locSelf->myM));
    return (PyObject*)locSelf;
  }

  // Accepts no arguments for a zero matrix, another matrix, three row vectors, or nine numbers row
  // by row. Other counts, such as two, reach the end with locOk still false.
  int Matrix33_Init(PyObject* aSelf, PyObject* anArgs, PyObject*)
  {
    float (&locM)[3][3] = M(aSelf);
    const Py_ssize_t locCount = PyTuple_GET_SIZE(anArgs);
    bool locOk = false;
    if (locCount == 0)
    {
      // locM is a reference to the array, so sizeof(locM) covers all nine floats; with a pointer
      // it would be the size of the pointer.
      memset(locM, 0, sizeof(locM));
      locOk = true;
    }
    else if (locCount == 1 && ZAVO_KPyMath::KPyMatrix33_Check(PyTuple_GET_ITEM(anArgs, 0)))
    {
      memcpy(locM, M(PyTuple_GET_ITEM(anArgs, 0)), sizeof(locM));
      locOk = true;
    }
    else if (locCount == 3)
    {
      // The first loop checks all three arguments before the second writes, so a wrong third row
      // does not leave the first two changed.
      locOk = true;
      for (int i = 0; i < 3 && locOk; ++i)
        locOk = ZAVO_KPyMath::KPyVector3_Check(PyTuple_GET_ITEM(anArgs, i)) && HasValue(PyTuple_GET_ITEM(anArgs, i));
      for (int i = 0; i < 3 && locOk; ++i)
      {
        const KC_Vector3f& locRow = V3(PyTuple_GET_ITEM(anArgs, i));
        locM[i][0] = locRow.x;
        locM[i][1] = locRow.y;
        locM[i][2] = locRow.z;
      }
    }
    else if (locCount == 9)
    {
      // Parses into a local array for the same reason: a bad ninth number leaves the matrix as it
      // was.
      float locE[9];
      locOk = PyArg_ParseTuple(anArgs, "fffffffff", &locE[0], &locE[1], &locE[2], &locE[3], &locE[4], &locE[5],
                               &locE[6], &locE[7], &locE[8]) != 0;
      if (locOk)
        memcpy(locM, locE, sizeof(locM));
    }
    if (locOk)
      return 0;
    PyErr_Clear();
    PyErr_SetString(PyExc_Exception, "Bad argument type(s) when creating a Matrix33");
    return -1;
  }

  void Matrix33_Dealloc(PyObject* aSelf) { Py_TYPE(aSelf)->tp_free(aSelf); }

  PyObject* Matrix33_Str(PyObject* aSelf)
  {
    int locParts[18];
    for (int i = 0; i < 9; ++i)
    {
      const float locE = M(aSelf)[i / 3][i % 3];
      const int locWhole = (int)locE;
      locParts[2 * i] = locWhole;
      locParts[2 * i + 1] = (int)((locE - (float)locWhole) * 100.0f);
    }
    char locText[512];
    snprintf(locText, sizeof(locText),
             "( ( %i.%i, %i.%i, %i.%i ), ( %i.%i, %i.%i, %i.%i ), ( %i.%i, %i.%i, %i.%i ) )", locParts[0], locParts[1],
             locParts[2], locParts[3], locParts[4], locParts[5], locParts[6], locParts[7], locParts[8], locParts[9],
             locParts[10], locParts[11], locParts[12], locParts[13], locParts[14], locParts[15], locParts[16],
             locParts[17]);
    return PyUnicode_FromString(locText);
  }

  // The determinant of the 2 by 2 matrix left after striking out one row and one column, without
  // the checkerboard sign. For the rows (1, 2, 3), (4, 5, 6), (7, 8, 10), striking row 0 and
  // column 1 leaves 4 * 10 - 6 * 7 = -2.
  float Det2(const float (&aM)[3][3], int aRow, int aColumn)
  {
    int locRows[2], locColumns[2];
    for (int i = 0, r = 0, c = 0; i < 3; ++i)
    {
      // Collects the two remaining indices in rising order, which the signs in the product below
      // depend on.
      if (i != aRow)
        locRows[r++] = i;
      if (i != aColumn)
        locColumns[c++] = i;
    }
    return aM[locRows[0]][locColumns[0]] * aM[locRows[1]][locColumns[1]] -
           aM[locRows[0]][locColumns[1]] * aM[locRows[1]][locColumns[0]];
  }

  PyObject* Matrix33_Transpose(PyObject* aSelf, PyObject*)
  {
    float locT[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        locT[i][j] = M(aSelf)[j][i];
    return NewMatrix(locT);
  }

  // Returns a new matrix with row i multiplied by component i of the vector. For row vectors this
  // means that the scaling takes place before the rotation, along the object's own axes.
  PyObject* Matrix33_Scale(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locScale;
    if (!PyArg_ParseTuple(anArgs, "O", &locScale))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locScale))
      return TypeError("Matrix33::Scale() only works with a Vector3");
    if (!Usable(locScale))
      return nullptr;
    float locS[3][3];
    memcpy(locS, M(aSelf), sizeof(locS));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        locS[i][j] *= Component(V3(locScale), i);
    return NewMatrix(locS);
  }

  // Returns a copy of the row, so the result stays valid while the matrix is being rewritten.
  KC_Vector3f Row(const float (&aM)[3][3], int anIndex) { return KC_Vector3f(aM[anIndex][0], aM[anIndex][1], aM[anIndex][2]); }
  void SetRow(float (&aM)[3][3], int anIndex, const KC_Vector3f& aV)
  {
    aM[anIndex][0] = aV.x;
    aM[anIndex][1] = aV.y;
    aM[anIndex][2] = aV.z;
  }
  // Divides by the length without a test, so the vector must not be zero; BuildFromRows tests for
  // that before it calls this.
  KC_Vector3f Unit(const KC_Vector3f& aV) { return Scaled(aV, 1.0f / Length3(aV)); }

  void SetIdentity(float (&aM)[3][3])
  {
    memset(aM, 0, sizeof(aM));
    aM[0][0] = aM[1][1] = aM[2][2] = 1.0f;
  }

  // Takes the dot product with each row, which is the same as multiplying the vector by the
  // transposed matrix. That undoes v * m only while the rows are perpendicular and of unit length,
  // as after MakeOrtho; a scaled matrix is not undone.
  PyObject* Matrix33_InverseRotate(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locV;
    if (!PyArg_ParseTuple(anArgs, "O", &locV))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locV))
      return TypeError("Matrix33::InverseRotate() only works with a Vector3");
    if (!Usable(locV))
      return nullptr;
    const float (&locM)[3][3] = M(aSelf);
    return ZAVO_KPyMath::CreateVector3(
      KC_Vector3f(Dot(Row(locM, 0), V3(locV)), Dot(Row(locM, 1), V3(locV)), Dot(Row(locM, 2), V3(locV))));
  }

  // Makes the rows perpendicular and of unit length again, for instance after rounding has built
  // up over many products. Changes the matrix in place and returns True.
  PyObject* Matrix33_MakeOrtho(PyObject* aSelf, PyObject*)
  {
    float (&locM)[3][3] = M(aSelf);
    // Row 1 keeps its direction and the other two are rebuilt around it, row 2 first because row 0
    // needs it. With rows 0 and 1 as (1, 0, 0) and (1, 1, 0), row 2 becomes (0, 0, 1) and row 0
    // becomes (1, -1, 0); the loop then scales all three to length 1.
    SetRow(locM, 2, Cross(Row(locM, 0), Row(locM, 1)));
    SetRow(locM, 0, Cross(Row(locM, 1), Row(locM, 2)));
    for (int i = 0; i < 3; ++i)
      SetRow(locM, i, Unit(Row(locM, i)));
    Py_RETURN_TRUE;
  }

  // Normalizes three rows into the matrix, or sets the identity when aTested is too short. The
  // callers pass the row that comes out of two cross products: it vanishes when an input is zero
  // or the two inputs are parallel, so one test covers those cases before Unit divides.
  void BuildFromRows(float (&aM)[3][3], const KC_Vector3f& aRow0, const KC_Vector3f& aRow1, const KC_Vector3f& aRow2,
                     const KC_Vector3f& aTested)
  {
    if (Dot(aTested, aTested) < 1e-5f)
    {
      SetIdentity(aM);
      return;
    }
    SetRow(aM, 0, Unit(aRow0));
    SetRow(aM, 1, Unit(aRow1));
    SetRow(aM, 2, Unit(aRow2));
  }

  // Builds a rotation whose row 2 points along the forward vector, with the world's y axis as up
  // unless the script gives another. A forward vector parallel to up gives the identity.
  PyObject* Matrix33_MakeLookAt(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locForward;
    PyObject* locUp = nullptr;
    if (!PyArg_ParseTuple(anArgs, "O|O", &locForward, &locUp))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locForward))
      return TypeError("Matrix33::MakeLookAt() first argument needs to be a Vector3");
    if (locUp && !ZAVO_KPyMath::KPyVector3_Check(locUp))
      return TypeError("Matrix33::MakeLookAt() second argument needs to be a Vector3");
    if (!Usable(locForward) || (locUp && !Usable(locUp)))
      return nullptr;
    // Both inputs are copied, since they may be views of this matrix's own rows, as in
    // m.MakeLookAt(m[2]).
    const KC_Vector3f locF = V3(locForward);
    const KC_Vector3f locU = locUp ? V3(locUp) : KC_Vector3f(0.0f, 1.0f, 0.0f);
    // Forward (1, 0, 0) gives row 0 as (0, 0, -1) and row 1 as (0, 1, 0), a heading of half pi.
    // The length of row 1 grows with the square of the forward length: (0, 0, 0.05) gives 0.0025,
    // whose square is below the limit in BuildFromRows, so very short directions also end as the
    // identity.
    const KC_Vector3f locRow0 = Cross(locU, locF);
    const KC_Vector3f locRow1 = Cross(locF, locRow0);
    BuildFromRows(M(aSelf), locRow0, locRow1, locF, locRow1);
    Py_RETURN_TRUE;
  }

  // Here row 1 is the exact vector and the hint just picks the turn around it, the reverse of
  // MakeLookAt, where forward is exact and up is adjusted.
  PyObject* Matrix33_MakeYAligned(PyObject* aSelf, PyObject* anArgs)
  {
    PyObject* locUp;
    PyObject* locHint;
    if (!PyArg_ParseTuple(anArgs, "OO", &locUp, &locHint))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locUp) || !ZAVO_KPyMath::KPyVector3_Check(locHint))
      return TypeError("Matrix33::MakeYAligned() needs two Vector3 arguments");
    if (!Usable(locUp) || !Usable(locHint))
      return nullptr;
    const KC_Vector3f locU = V3(locUp);
    // With up (0, 1, 0), the hints (0, 0, 2) and (0, 5, 2) both give row 0 as (2, 0, 0) and row 2
    // as (0, 0, 2): the part of the hint along up drops out. A hint parallel to up leaves nothing,
    // and the matrix becomes the identity.
    const KC_Vector3f locRow0 = Cross(locU, V3(locHint));
    const KC_Vector3f locRow2 = Cross(locRow0, locU);
    BuildFromRows(M(aSelf), locRow0, locU, locRow2, locRow2);
    Py_RETURN_TRUE;
  }

  // Without arguments this is the determinant of the matrix; with a row and a column it is the
  // signed cofactor at that place. For the rows (1, 2, 3), (4, 5, 6), (7, 8, 10), Det() gives 2 +
  // 4 - 9 = -3.
  PyObject* Matrix33_Det(PyObject* aSelf, PyObject* anArgs)
  {
    const float (&locM)[3][3] = M(aSelf);
    if (PyTuple_GET_SIZE(anArgs) == 0)
      return PyFloat_FromDouble(locM[0][0] * Det2(locM, 0, 0) - locM[0][1] * Det2(locM, 0, 1) +
                                locM[0][2] * Det2(locM, 0, 2));
    int locRow, locColumn;
    if (!PyArg_ParseTuple(anArgs, "ii", &locRow, &locColumn))
      return nullptr;
    if (locRow < 0 || locRow > 2 || locColumn < 0 || locColumn > 2)
    {
      PyErr_SetString(PyExc_IndexError, "There is only 3 rows in a Matrix33");
      return nullptr;
    }
    // The sign alternates like a checkerboard. In the same matrix, Det(0, 1) has an odd index sum,
    // so the minor -2 becomes 2.
    const float locSign = ((locRow + locColumn) & 1) ? -1.0f : 1.0f;
    return PyFloat_FromDouble(locSign * Det2(locM, locRow, locColumn));
  }

  PyObject* Matrix33_Adj(PyObject* aSelf, PyObject*)
  {
    float locA[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        locA[i][j] = Det2(M(aSelf), j, i);
    return NewMatrix(locA);
  }

  // Row 2 is the turned z axis, and its x and z parts give the angle around y. A matrix from
  // GetRotationMatrix(1, a) has sin a and cos a there, so a comes back within the range from -pi
  // to pi.
  float Heading(const float (&aM)[3][3]) { return atan2f(aM[2][0], aM[2][2]); }
  float Pitch(const float (&aM)[3][3])
  {
    // Rounding can push the element slightly past 1, for which asinf returns NaN; the clamp turns
    // that into a pitch of a quarter turn.
    const float locY = aM[2][1] < -1.0f ? -1.0f : aM[2][1] > 1.0f ? 1.0f : aM[2][1];
    return -asinf(locY);
  }
  // Reads the y column of rows 0 and 1. The cosine of the pitch is a factor of both, so it cancels
  // as long as it is positive.
  float Bank(const float (&aM)[3][3]) { return atan2f(aM[0][1], aM[1][1]); }

  PyObject* Matrix33_GetHeading(PyObject* aSelf, PyObject*) { return PyFloat_FromDouble(Heading(M(aSelf))); }
  PyObject* Matrix33_GetPitch(PyObject* aSelf, PyObject*) { return PyFloat_FromDouble(Pitch(M(aSelf))); }
  PyObject* Matrix33_GetBank(PyObject* aSelf, PyObject*) { return PyFloat_FromDouble(Bank(M(aSelf))); }
  // The angles fit a matrix composed as bank * pitch * heading, with the bank applied first to a
  // row vector. They come back as x, y and z of a new Vector3, in radians.
  PyObject* Matrix33_ToHPB(PyObject* aSelf, PyObject*)
  {
    return ZAVO_KPyMath::CreateVector3(KC_Vector3f(Heading(M(aSelf)), Pitch(M(aSelf)), Bank(M(aSelf))));
  }

  PyMethodDef locMatrix33Methods[] = {
    {"Transpose", Matrix33_Transpose, METH_NOARGS, nullptr},
    {"Scale", Matrix33_Scale, METH_VARARGS, nullptr},
    {"InverseRotate", Matrix33_InverseRotate, METH_VARARGS, nullptr},
    {"MakeOrtho", Matrix33_MakeOrtho, METH_NOARGS, nullptr},
    {"MakeLookAt", Matrix33_MakeLookAt, METH_VARARGS, nullptr},
    {"MakeYAligned", Matrix33_MakeYAligned, METH_VARARGS, nullptr},
    {"Det", Matrix33_Det, METH_VARARGS, nullptr},
    {"Adj", Matrix33_Adj, METH_NOARGS, nullptr},
    {"GetHeading", Matrix33_GetHeading, METH_NOARGS, nullptr},
    {"GetPitch", Matrix33_GetPitch, METH_NOARGS, nullptr},
    {"GetBank", Matrix33_GetBank, METH_NOARGS, nullptr},
    {"ToHPB", Matrix33_ToHPB, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // m(i, j): one element; the indices must name one.
  PyObject* Matrix33_Call(PyObject* aSelf, PyObject* anArgs, PyObject*)
  {
    // m(i, j) returns the number itself, so it cannot be used to change the matrix; m[i][j] = 2.0
    // can, because m[i] is a view.
    int locRow, locColumn;
    if (!PyArg_ParseTuple(anArgs, "ii", &locRow, &locColumn))
      return nullptr;
    if (locRow < 0 || locRow > 2 || locColumn < 0 || locColumn > 2)
    {
      PyErr_SetString(PyExc_IndexError, "There is only 3 rows in a Matrix33");
      return nullptr;
    }
    return PyFloat_FromDouble(M(aSelf)[locRow][locColumn]);
  }

  Py_ssize_t Matrix33_Length(PyObject*) { return 3; }

  PyObject* Matrix33_Item(PyObject* aSelf, Py_ssize_t anIndex)
  {
    // Besides guarding the row access, IndexError ends a loop over the rows. Negative indices have
    // already had the length 3 added by Python.
    if (anIndex < 0 || anIndex > 2)
    {
      PyErr_SetString(PyExc_IndexError, "There is only 3 rows in a Matrix33");
      return nullptr;
    }
    // The view keeps its matrix alive.
    return ZAVO_KPyMath::CreateVector3View((KC_Vector3f*)M(aSelf)[anIndex], aSelf);
  }

  int Matrix33_AssignItem(PyObject* aSelf, Py_ssize_t anIndex, PyObject* aValue)
  {
    if (!aValue)
    {
      PyErr_SetString(PyExc_TypeError, "Matrix33 rows cannot be deleted!");
      return -1;
    }
    if (!ZAVO_KPyMath::KPyVector3_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "Matrix33 rows can only be set to Vector3 values!");
      return -1;
    }
    if (anIndex < 0 || anIndex > 2)
    {
      PyErr_SetString(PyExc_IndexError, "There is only 3 rows in a Matrix33");
      return -1;
    }
    if (!Usable(aValue))
      return -1;
    // Copies the three values into the row. The matrix keeps no link to the vector, so later
    // changes to that vector do not show up here.
    SetRow(M(aSelf), (int)anIndex, V3(aValue));
    return 0;
  }

  PySequenceMethods locMatrix33Sequence = {};

  // anOut must not be one of the inputs, since elements already written would be read again for
  // later sums. Callers pass a local array.
  void Product(const float (&anA)[3][3], const float (&aB)[3][3], float (&anOut)[3][3])
  {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        anOut[i][j] = anA[i][0] * aB[0][j] + anA[i][1] * aB[1][j] + anA[i][2] * aB[2][j];
  }

  // Adds element by element into a new matrix; a float is no valid operand here, unlike in the
  // product.
  PyObject* Matrix33_Add(PyObject* anA, PyObject* aB)
  {
    if (!ZAVO_KPyMath::KPyMatrix33_Check(anA))
      return TypeError("Matrix33 + first argument must be a Matrix33");
    if (!ZAVO_KPyMath::KPyMatrix33_Check(aB))
      return TypeError("Matrix33 + second argument must be a Matrix33");
    float locSum[3][3];
    for (int i = 0; i < 9; ++i)
      locSum[i / 3][i % 3] = M(anA)[i / 3][i % 3] + M(aB)[i / 3][i % 3];
    return NewMatrix(locSum);
  }

  // m * n or m * f into anOut; false with the error set.
  bool MatrixTimes(PyObject* anA, PyObject* aB, float (&anOut)[3][3], const char* aFirst, const char* aSecond)
  {
    // Shared by * and *=, which pass their own messages for a wrong first or second operand.
    if (!ZAVO_KPyMath::KPyMatrix33_Check(anA))
      return TypeError(aFirst), false;
    if (ZAVO_KPyMath::KPyMatrix33_Check(aB))
    {
      Product(M(anA), M(aB), anOut);
      return true;
    }
    if (IsFloat(aB))
    {
      for (int i = 0; i < 9; ++i)
        anOut[i / 3][i % 3] = M(anA)[i / 3][i % 3] * FloatOf(aB);
      return true;
    }
    return TypeError(aSecond), false;
  }

  PyObject* Matrix33_Multiply(PyObject* anA, PyObject* aB)
  {
    float locOut[3][3];
    if (!MatrixTimes(anA, aB, locOut, "Matrix33 * first argument must be a Matrix33",
                     "Matrix33 * second argument must be a Matrix33 or a scalar( float )"))
      return nullptr;
    return NewMatrix(locOut);
  }

  PyObject* Matrix33_InPlaceAdd(PyObject* anA, PyObject* aB)
  {
    if (!ZAVO_KPyMath::KPyMatrix33_Check(anA))
      return TypeError("Matrix33 += first argument must be a Matrix33");
    if (!ZAVO_KPyMath::KPyMatrix33_Check(aB))
      return TypeError("Matrix33 += second argument must be a Matrix33");
    for (int i = 0; i < 9; ++i)
      M(anA)[i / 3][i % 3] += M(aB)[i / 3][i % 3];
    return ReturnSelf(anA);
  }

  PyObject* Matrix33_InPlaceMultiply(PyObject* anA, PyObject* aB)
  {
    float locOut[3][3];
    if (!MatrixTimes(anA, aB, locOut, "Matrix33 *= first argument must be a Matrix33",
                     "Matrix33 *= second argument must be a Matrix33 or a scalar( float )"))
      return nullptr;
    // Copied back only when the product is complete, so m *= m works. Views of the rows point into
    // this storage and show the new values at once.
    memcpy(M(anA), locOut, sizeof(locOut));
    return ReturnSelf(anA);
  }

  PyNumberMethods locMatrix33Number = {};

  // ---- Functions ------------------------------------------------------------------

  PyObject* Math_atan2(PyObject*, PyObject* anArgs)
  {
    float locA, locB;
    if (!PyArg_ParseTuple(anArgs, "ff", &locA, &locB))
      return nullptr;
    return PyFloat_FromDouble(atan2f(locA, locB));
  }

  // A value outside -1 to 1 returns NaN and does not raise, unlike asin in Python's own math
  // module.
  PyObject* Math_asin(PyObject*, PyObject* anArgs)
  {
    float locA;
    if (!PyArg_ParseTuple(anArgs, "f", &locA))
      return nullptr;
    return PyFloat_FromDouble(asinf(locA));
  }

  PyObject* Math_AngleDiff(PyObject*, PyObject* anArgs)
  {
    float locA, locB;
    if (!PyArg_ParseTuple(anArgs, "ff", &locA, &locB))
      return nullptr;
    return PyFloat_FromDouble(KM_AngleUtils::AngleDiff(locA, locB));
  }

  // The helper takes the target first, while the script passes angle, target, step. A Python float
  // cannot be changed in place, so the three values go back as a tuple in the script's order, with
  // the new angle first.
  PyObject* Math_MoveToAngle(PyObject*, PyObject* anArgs)
  {
    float locAngle, locTarget, locStep;
    if (!PyArg_ParseTuple(anArgs, "fff", &locAngle, &locTarget, &locStep))
      return nullptr;
    KM_AngleUtils::MoveToAngle(locTarget, &locAngle, locStep);
    return Py_BuildValue("(fff)", locAngle, locTarget, locStep);
  }

  // The helper works on the local variable, which is then returned; the script's own number stays
  // as it was.
  PyObject* Math_CropAngle(PyObject*, PyObject* anArgs)
  {
    float locAngle;
    if (!PyArg_ParseTuple(anArgs, "f", &locAngle))
      return nullptr;
    KM_AngleUtils::CropAngle(locAngle);
    return PyFloat_FromDouble(locAngle);
  }

  // The second vector is passed on by reference and is also the result, so the caller's object
  // carries the new position, not a copy. If it is a view, the storage behind it is used.
  PyObject* Math_LinearPosition2D(PyObject*, PyObject* anArgs)
  {
    PyObject* locTarget;
    PyObject* locPosition;
    float locDistance;
    if (!PyArg_ParseTuple(anArgs, "OOf", &locTarget, &locPosition, &locDistance))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locTarget) || !ZAVO_KPyMath::KPyVector3_Check(locPosition))
      return TypeError("LinearPosition2D needs 2 Vector3 objects as arguments");
    if (!Usable(locTarget) || !Usable(locPosition))
      return nullptr;
    KM_LerpUtils::LinearPosition2D(V3(locTarget), V3(locPosition), locDistance);
    return ReturnSelf(locPosition);
  }

  // Makes a rotation around one axis, numbered 0 for x, 1 for y and 2 for z, with the angle in
  // radians; other numbers raise ValueError.
  PyObject* Math_GetRotationMatrix(PyObject*, PyObject* anArgs)
  {
    int locAxis;
    float locAngle;
    if (!PyArg_ParseTuple(anArgs, "if", &locAxis, &locAngle))
      return nullptr;
    const float locC = cosf(locAngle), locS = sinf(locAngle);
    float locM[3][3];
    switch (locAxis)
    {
      // The matrices are laid out for row vectors, so the signs are the transpose of the form for
      // column vectors. Axis 1 with half pi turns (0, 0, 1) into (1, 0, 0), and Pitch, Heading and
      // Bank read the angle back from the cases 0, 1 and 2.
      case 0: { const float locR[3][3] = {{1, 0, 0}, {0, locC, locS}, {0, -locS, locC}}; memcpy(locM, locR, sizeof(locM)); break; }
      case 1: { const float locR[3][3] = {{locC, 0, -locS}, {0, 1, 0}, {locS, 0, locC}}; memcpy(locM, locR, sizeof(locM)); break; }
      case 2: { const float locR[3][3] = {{locC, locS, 0}, {-locS, locC, 0}, {0, 0, 1}}; memcpy(locM, locR, sizeof(locM)); break; }
      default:
        PyErr_SetString(PyExc_ValueError,
                        "Bogus axis parameter. Please use the X_AXIS, Y_AXIS or Z_AXIS povided in zav.common.math");
        return nullptr;
    }
    return NewMatrix(locM);
  }

  PyObject* Math_PolarAnglesFromVector(PyObject*, PyObject* anArgs)
  {
    PyObject* locV;
    if (!PyArg_ParseTuple(anArgs, "O", &locV))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locV))
      return TypeError("Argument should be a Vector3");
    if (!Usable(locV))
      return nullptr;
    KC_Vector3f locOut;
    KM_AngleUtils::PolarAnglesFromVector(locOut, V3(locV));
    return ZAVO_KPyMath::CreateVector3(locOut);
  }

  PyObject* Math_VectorFromPolarAngles(PyObject*, PyObject* anArgs)
  {
    PyObject* locV;
    if (!PyArg_ParseTuple(anArgs, "O", &locV))
      return nullptr;
    if (!ZAVO_KPyMath::KPyVector3_Check(locV))
      return TypeError("Argument should be a Vector3");
    if (!Usable(locV))
      return nullptr;
    KC_Vector3f locOut;
    KM_AngleUtils::VectorFromPolarAngles(locOut, V3(locV));
    return ZAVO_KPyMath::CreateVector3(locOut);
  }

  // Takes two numbers, a Vector3 or a Vector2. The first component goes first into atan2f, so the
  // angle counts from the second axis towards the first: the Vector3 (1, 0, 0) and the Vector2 (1,
  // 0) both give half pi. The y of a Vector3 is ignored.
  PyObject* Math_VectorToAngle(PyObject*, PyObject* anArgs)
  {
    // The argument count is looked at first because the two forms need different format strings;
    // without arguments the second parse raises.
    if (PyTuple_GET_SIZE(anArgs) >= 2)
    {
      float locA, locB;
      if (!PyArg_ParseTuple(anArgs, "ff", &locA, &locB))
        return nullptr;
      return PyFloat_FromDouble(atan2f(locA, locB));
    }
    PyObject* locV;
    if (!PyArg_ParseTuple(anArgs, "O", &locV))
      return nullptr;
    if (ZAVO_KPyMath::KPyVector3_Check(locV))
      return Usable(locV) ? PyFloat_FromDouble(atan2f(V3(locV).x, V3(locV).z)) : nullptr;
    if (ZAVO_KPyMath::KPyVector2_Check(locV))
      return Usable(locV) ? PyFloat_FromDouble(atan2f(V2(locV).x, V2(locV).y)) : nullptr;
    return TypeError("Argument should be a Vector3");
  }

  PyMethodDef locMathMethods[] = {
    {"atan2", Math_atan2, METH_VARARGS, "atan2 exposed"},
    {"asin", Math_asin, METH_VARARGS, "asin exposed"},
    {"AngleDiff", Math_AngleDiff, METH_VARARGS, "KM_AngleUtils::AngleDiff exposed"},
    {"MoveToAngle", Math_MoveToAngle, METH_VARARGS, "KM_AngleUtils::MoveToAngle exposed"},
    {"CropAngle", Math_CropAngle, METH_VARARGS, "KM_AngleUtils::CropAngle exposed"},
    {"LinearPosition2D", Math_LinearPosition2D, METH_VARARGS, "KM_LerpUtils::LinearPosition2D exposed"},
    {"GetRotationMatrix", Math_GetRotationMatrix, METH_VARARGS, "KC_Matrix33::(X/Y/Z)Rotation exposed"},
    {"PolarAnglesFromVector", Math_PolarAnglesFromVector, METH_VARARGS, "KM_AngleUtils::PolarAnglesFromVector exposed"},
    {"VectorFromPolarAngles", Math_VectorFromPolarAngles, METH_VARARGS, "KM_AngleUtils::VectorFromPolarAngles exposed"},
    {"VectorToAngle", Math_VectorToAngle, METH_VARARGS, "KM_AngleUtils::VectorToAngle exposed"},
    {nullptr, nullptr, 0, nullptr},
  };

  // Slots have to be filled before PyType_Ready, which builds the special methods from them; an
  // operator entered later would be missing from the type's attributes. The number and sequence
  // tables are linked by address and so must stay alive with the types.
  void SetUpTypes()
  {
    locVector2Number.nb_add = Vector2_Add;
    locVector2Number.nb_subtract = Vector2_Subtract;
    locVector2Number.nb_multiply = Vector2_Multiply;
    locVector2Number.nb_true_divide = Vector2_Divide;
    locVector2Number.nb_negative = Vector2_Negative;
    locVector2Number.nb_inplace_add = Vector2_InPlaceAdd;
    locVector2Number.nb_inplace_subtract = Vector2_InPlaceSubtract;
    locVector2Number.nb_inplace_multiply = Vector2_InPlaceMultiply;
    locVector2Number.nb_inplace_true_divide = Vector2_InPlaceDivide;
    locVector2Type.tp_basicsize = sizeof(KPyVector2);
    locVector2Type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    locVector2Type.tp_doc = "A wrapper for KC_Vector2f";
    locVector2Type.tp_new = Vector2_New;
    locVector2Type.tp_init = (initproc)Vector2_Init;
    locVector2Type.tp_dealloc = (destructor)Vector2_Dealloc;
    locVector2Type.tp_str = Vector2_Str;
    locVector2Type.tp_methods = locVector2Methods;
    locVector2Type.tp_getset = locVector2GetSet;
    locVector2Type.tp_as_number = &locVector2Number;

    locVector3Number.nb_add = Vector3_Add;
    locVector3Number.nb_subtract = Vector3_Subtract;
    locVector3Number.nb_multiply = Vector3_Multiply;
    locVector3Number.nb_true_divide = Vector3_Divide;
    locVector3Number.nb_negative = Vector3_Negative;
    locVector3Number.nb_inplace_add = Vector3_InPlaceAdd;
    locVector3Number.nb_inplace_subtract = Vector3_InPlaceSubtract;
    locVector3Number.nb_inplace_multiply = Vector3_InPlaceMultiply;
    locVector3Number.nb_inplace_true_divide = Vector3_InPlaceDivide;
    locVector3Sequence.sq_length = Vector3_Length_;
    locVector3Sequence.sq_item = Vector3_Item;
    locVector3Sequence.sq_ass_item = Vector3_AssignItem;
    locVector3Type.tp_basicsize = sizeof(KPyVector3);
    locVector3Type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    locVector3Type.tp_doc = "A wrapper for KC_Vector3f";
    locVector3Type.tp_new = Vector3_New;
    locVector3Type.tp_init = (initproc)Vector3_Init;
    locVector3Type.tp_dealloc = (destructor)Vector3_Dealloc;
    locVector3Type.tp_str = Vector3_Str;
    locVector3Type.tp_methods = locVector3Methods;
    locVector3Type.tp_getset = locVector3GetSet;
    locVector3Type.tp_as_number = &locVector3Number;
    locVector3Type.tp_as_sequence = &locVector3Sequence;

    locMatrix33Number.nb_add = Matrix33_Add;
    locMatrix33Number.nb_multiply = Matrix33_Multiply;
    locMatrix33Number.nb_inplace_add = Matrix33_InPlaceAdd;
    locMatrix33Number.nb_inplace_multiply = Matrix33_InPlaceMultiply;
    locMatrix33Sequence.sq_length = Matrix33_Length;
    locMatrix33Sequence.sq_item = Matrix33_Item;
    locMatrix33Sequence.sq_ass_item = Matrix33_AssignItem;
    locMatrix33Type.tp_basicsize = sizeof(KPyMatrix33);
    locMatrix33Type.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    locMatrix33Type.tp_doc = "A wrapper for KC_Matrix33";
    locMatrix33Type.tp_new = Matrix33_New;
    locMatrix33Type.tp_init = Matrix33_Init;
    locMatrix33Type.tp_dealloc = Matrix33_Dealloc;
    locMatrix33Type.tp_str = Matrix33_Str;
    locMatrix33Type.tp_methods = locMatrix33Methods;
    locMatrix33Type.tp_call = Matrix33_Call;
    locMatrix33Type.tp_as_number = &locMatrix33Number;
    locMatrix33Type.tp_as_sequence = &locMatrix33Sequence;
  }
}

PyMethodDef* ZAVO_KPyMath::GetMethods()
{
  return locMathMethods;
}

// Readies the three types and adds them to the module. It may be called again for a new module, as
// PyType_Ready returns at once for a type that is already complete.
bool ZAVO_KPyMath::ReadyTypes(PyObject* aMathModule)
{
  // Keeps a second call from overwriting slots in types that are already in use, including those
  // that PyType_Ready inherited.
  static bool locSetUp = false;
  if (!locSetUp)
  {
    SetUpTypes();
    locSetUp = true;
  }
  KC_ASSERT_TEXT(aMathModule, "pyMathModule");
  const bool locVector2 = PyType_Ready(&locVector2Type) == 0;
  KC_ASSERT_TEXT(locVector2, "pyVector2Type");
  const bool locVector3 = PyType_Ready(&locVector3Type) == 0;
  KC_ASSERT_TEXT(locVector3, "pyVector3Type");
  const bool locMatrix = PyType_Ready(&locMatrix33Type) == 0;
  KC_ASSERT_TEXT(locMatrix, "pyMatrix33Type");
  if (!locVector2 || !locVector3 || !locMatrix || !aMathModule)
    return false;
  // PyModule_AddObject takes over a reference on success. The increments keep the static objects'
  // counts from falling when the module is freed.
  Py_INCREF(&locVector2Type);
  Py_INCREF(&locVector3Type);
  Py_INCREF(&locMatrix33Type);
  return PyModule_AddObject(aMathModule, "Vector2", (PyObject*)&locVector2Type) == 0 &&
         PyModule_AddObject(aMathModule, "Vector3", (PyObject*)&locVector3Type) == 0 &&
         PyModule_AddObject(aMathModule, "Matrix33", (PyObject*)&locMatrix33Type) == 0;
}

// The check functions accept subclasses and return false for null, so they can be used on any
// object before V2, V3 or M.
bool ZAVO_KPyMath::KPyVector2_Check(PyObject* anObject) { return TypeCheck(anObject, &locVector2Type); }
bool ZAVO_KPyMath::KPyVector3_Check(PyObject* anObject) { return TypeCheck(anObject, &locVector3Type); }
bool ZAVO_KPyMath::KPyMatrix33_Check(PyObject* anObject) { return TypeCheck(anObject, &locMatrix33Type); }

// Returns a new reference to an object with its own copy of the value, or null with the exception
// set when Python cannot allocate it.
PyObject* ZAVO_KPyMath::CreateVector2(const KC_Vector2f& aValue)
{
  KPyVector2* locObject = (KPyVector2*)Vector2_New(&locVector2Type, nullptr, nullptr);
  if (locObject)
    Vector2_SetOwned(locObject, aValue);
  return (PyObject*)locObject;
}

PyObject* ZAVO_KPyMath::CreateVector3(const KC_Vector3f& aValue)
{
  KPyVector3* locObject = (KPyVector3*)Vector3_New(&locVector3Type, nullptr, nullptr);
  if (locObject)
    Vector3_SetOwned(locObject, aValue);
  return (PyObject*)locObject;
}

// Makes a wrapper over storage that belongs to someone else, so a script's writes land there. The
// owner reference keeps the storage alive; with a null owner the caller has to see to it that the
// storage outlives the view.
PyObject* ZAVO_KPyMath::CreateVector3View(KC_Vector3f* aValue, PyObject* anOwner)
{
  KPyVector3* locObject = (KPyVector3*)Vector3_New(&locVector3Type, nullptr, nullptr);
  if (locObject)
  {
    locObject->myValue = aValue;
    locObject->myBorrowed = true;
    Py_XINCREF(anOwner);
    locObject->myOwner = anOwner;
  }
  return (PyObject*)locObject;
}

PyObject* ZAVO_KPyMath::CreateVector2View(KC_Vector2f* aValue, PyObject* anOwner)
{
  KPyVector2* locObject = (KPyVector2*)Vector2_New(&locVector2Type, nullptr, nullptr);
  if (locObject)
  {
    locObject->myValue = aValue;
    locObject->myBorrowed = true;
    Py_XINCREF(anOwner);
    locObject->myOwner = anOwner;
  }
  return (PyObject*)locObject;
}

// For storage that can vanish although the owner object still exists. The check function runs
// before each use of the view; Usable lets it raise, while HasValue and with it str() ask
// silently.
PyObject* ZAVO_KPyMath::CreateVector2View(KC_Vector2f* aValue, PyObject* anOwner, ViewCheck aCheck)
{
  PyObject* locObject = CreateVector2View(aValue, anOwner);
  if (locObject)
    ((KPyVector2*)locObject)->myCheck = aCheck;
  return locObject;
}

// For engine code that receives an object from a script: copies the value out and leaves anOut
// untouched on failure. The view check is asked not to raise, so a caller that wants a Python
// error has to set it.
bool ZAVO_KPyMath::GetVector3(PyObject* anObject, KC_Vector3f& anOut)
{
  if (!KPyVector3_Check(anObject) || !HasValue(anObject))
    return false;
  anOut = V3(anObject);
  return true;
}

bool ZAVO_KPyMath::GetVector2(PyObject* anObject, KC_Vector2f& anOut)
{
  if (!KPyVector2_Check(anObject) || !HasValue(anObject))
    return false;
  anOut = V2(anObject);
  return true;
}
