// The server script module's point wrappers: PerimeterPoint and
// CommandPoint, each holding its point's name hash and finding the point
// again in the match's command points on every use, and the
// CommandPointContainer indexer.
#include <Python.h>

#include "zavg_pythonwrappers.h"
#include "zavg_pythonwrappers_shared.h"

#include "kc_stringutils.h"
#include "zar_game.h"
#include "zavg_pythonc.h"
#include "zavg_commandpoint.h"
#include "zavg_root.h"
#include "zavo_kpymath.h"

#include <climits>

namespace ZAVG_KPyWrap
{
  // Exposes the match's command and perimeter points to Python scripts without letting a script
  // object hold an engine pointer. Indexing the container or calling a command point's fetch
  // methods yields small wrappers, and a later method or attribute call passes through PointOf,
  // which checks the type, then the binding, then looks the point up. Container, wrappers and
  // finders share no state but ZAVG_Root::ourGame, so without a game the container is empty and
  // bound wrappers raise. ReadyPointTypes must succeed before wrappers are made, because it
  // readies the types and creates the exception that failed lookups raise.
  PyTypeObject ourPerimeterPointType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.PerimeterPoint"};
  PyTypeObject ourCommandPointType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.CommandPoint"};
  PyTypeObject ourCommandPointContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.CommandPointContainer"};
  // Null until ReadyPointTypes creates it; the global then keeps the reference. Both a failed
  // container lookup and a bound wrapper whose point is gone raise it.
  PyObject* ourCommandPointContainerException = nullptr;

  namespace
  {
    // Read afresh on each call, so the result follows the current game. Null means no game or no
    // container, and callers must test for it.
    ZAVG_CommandPointContainer* CommandPoints()
    {
      return ZAVG_Root::ourGame ? ZAVG_Root::ourGame->GetCommandPoints() : nullptr;
    }

    // A new wrapper of a point type on the point's name hash.
    PyObject* CreatePoint(PyTypeObject* aType, int anId)
    {
      KPyPoint* locSelf = (KPyPoint*)aType->tp_alloc(aType, 0);
      if (locSelf)
      {
        locSelf->myId = anId;
        // tp_alloc hands out zeroed memory, which would read as unbound, so the flag has to be set
        // for PointOf to accept the wrapper.
        locSelf->myBoundFlag = 1;
      }
      return (PyObject*)locSelf;
    }

    // The wrapped point, or null with the error set: the wrong type, a
    // wrapper a script made, or a point the match no longer has.
    template <class T>
    T* PointOf(PyObject* aSelf, PyTypeObject* aType, const char* aTypeName, T* (*aFind)(int))
    {
      // Must come before the cast below, since reading myBoundFlag from an object with another
      // layout would read foreign memory.
      if (!IsOf(aSelf, aType))
      {
        PyErr_Format(PyExc_TypeError, "A %s was expected, got a %.255s.", aTypeName,
                     aSelf ? Py_TYPE(aSelf)->tp_name : "null");
        return nullptr;
      }
      const KPyPoint* locSelf = (const KPyPoint*)aSelf;
      // The flag decides, not the id: Point_New leaves the id at 0, which as a plain int cannot be
      // told apart from a real hash.
      if (!locSelf->myBoundFlag)
      {
        RaiseUnbound(aTypeName);
        return nullptr;
      }
      T* locPoint = aFind(locSelf->myId);
      if (!locPoint)
        PyErr_Format(ourCommandPointContainerException, "The match has no %s with the name hash %d any more.",
                     aTypeName, locSelf->myId);
      return locPoint;
    }

    // Searches the whole match, not one command point, so a perimeter wrapper needs no record of
    // the command point it was fetched from.
    ZAVG_PerimeterPoint* FindPerimeter(int anId)
    {
      ZAVG_CommandPointContainer* locPoints = CommandPoints();
      return locPoints ? locPoints->FindPerimeterPoint(anId) : nullptr;
    }
    ZAVG_CommandPoint* FindCommand(int anId)
    {
      ZAVG_CommandPointContainer* locPoints = CommandPoints();
      return locPoints ? locPoints->FindCommandPoint(anId) : nullptr;
    }
    ZAVG_PerimeterPoint* PerimeterOf(PyObject* aSelf)
    {
      return PointOf<ZAVG_PerimeterPoint>(aSelf, &ourPerimeterPointType, "PerimeterPoint", FindPerimeter);
    }
    ZAVG_CommandPoint* CommandOf(PyObject* aSelf)
    {
      return PointOf<ZAVG_CommandPoint>(aSelf, &ourCommandPointType, "CommandPoint", FindCommand);
    }

    // An integer that fits in 32 bits (no bool); false with aMessage as
    // TypeError, or the interpreter's OverflowError.
    bool ReadInt(PyObject* aValue, const char* aMessage, int& anOut)
    {
      // A setter receives null when a script deletes the attribute, as in "del point.Team", so
      // that ends as a TypeError too. Bool needs its own test because Python's bool is a subclass
      // of int and passes PyLong_Check.
      if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
      {
        PyErr_SetString(PyExc_TypeError, aMessage);
        return false;
      }
      int locOverflow = 0;
      const long long locValue = PyLong_AsLongLongAndOverflow(aValue, &locOverflow);
      // The overflow flag must be tested as well as the range: for 2**70 the conversion returns
      // -1, which lies within the int range, and only the flag tells it from a real -1. A value
      // such as 2147483648 converts cleanly and is refused by the INT_MAX test.
      if (locOverflow || locValue < INT_MIN || locValue > INT_MAX)
      {
        PyErr_SetString(PyExc_OverflowError, "The value does not fit in 32 bits.");
        return false;
      }
      anOut = (int)locValue;
      return true;
    }

    // ---- PerimeterPoint ----

    PyObject* Perimeter_HasActiveFortifications(PyObject* aSelf, PyObject*)
    {
      ZAVG_PerimeterPoint* locPoint = PerimeterOf(aSelf);
      return locPoint ? Bool(locPoint->HasBuiltFortification()) : nullptr;
    }
    // A script gets the name as its integer hash, not as text.
    PyObject* Perimeter_GetName(PyObject* aSelf, void*)
    {
      ZAVG_PerimeterPoint* locPoint = PerimeterOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetId()) : nullptr;
    }
    PyObject* Perimeter_GetPosition(PyObject* aSelf, void*)
    {
      ZAVG_PerimeterPoint* locPoint = PerimeterOf(aSelf);
      return locPoint ? ZAVO_KPyMath::CreateVector3(locPoint->GetPosition()) : nullptr;
    }
    PyObject* Perimeter_GetRadius(PyObject* aSelf, void*)
    {
      ZAVG_PerimeterPoint* locPoint = PerimeterOf(aSelf);
      return locPoint ? PyFloat_FromDouble(locPoint->GetRadius()) : nullptr;
    }
    PyObject* Perimeter_GetTeam(PyObject* aSelf, void*)
    {
      ZAVG_PerimeterPoint* locPoint = PerimeterOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetTeam()) : nullptr;
    }
    int Perimeter_SetTeam(PyObject* aSelf, PyObject* aValue, void*)
    {
      ZAVG_PerimeterPoint* locPoint = PerimeterOf(aSelf);
      int locTeam = 0;
      // The short circuit leaves one error set: if the point can't be resolved, the value is not
      // read. The setter protocol wants -1 with an error set, or 0 on success.
      if (!locPoint || !ReadInt(aValue, "PerimeterPoint team must be set to an int", locTeam))
        return -1;
      locPoint->SetOwner(locTeam);
      return 0;
    }

    // The all-null entry ends the table; Python walks it until it finds a null name, so new
    // methods go above it.
    PyMethodDef ourPerimeterMethods[] = {
      {"HasActiveFortifications", Perimeter_HasActiveFortifications, METH_VARARGS, nullptr},
      {nullptr, nullptr, 0, nullptr},
    };
    // A null setter makes an attribute read-only, so assigning to Name, Position or Radius raises
    // AttributeError; Team alone can be written.
    PyGetSetDef ourPerimeterGetSet[] = {
      {"Name", Perimeter_GetName, nullptr, "", nullptr},
      {"Position", Perimeter_GetPosition, nullptr, "", nullptr},
      {"Radius", Perimeter_GetRadius, nullptr, "", nullptr},
      {"Team", Perimeter_GetTeam, Perimeter_SetTeam, "", nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
    };

    // ---- CommandPoint ----

    PyObject* Command_GetName(PyObject* aSelf, PyObject*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetId()) : nullptr;
    }
    PyObject* Command_GetPosition(PyObject* aSelf, PyObject*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? ZAVO_KPyMath::CreateVector3(locPoint->GetPosition()) : nullptr;
    }
    PyObject* Command_GetCaptureOrderNumber(PyObject* aSelf, PyObject*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetAssaultCaptureOrder()) : nullptr;
    }
    PyObject* Command_GetToWCaptureOrderNumber(PyObject* aSelf, PyObject*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetToWCaptureOrder()) : nullptr;
    }
    // The command points of this server take no deployment mask.
    PyObject* Command_GetDeploymentZoneImageName(PyObject* aSelf, PyObject*)
    {
      // The point is resolved although its data is not used, so an unbound or stale wrapper raises
      // here as it does in the other methods.
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? PyUnicode_FromString("") : nullptr;
    }
    PyObject* Command_GetNumberOfPerimeterPoints(PyObject* aSelf, PyObject*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetNumPerimeterPoints()) : nullptr;
    }
    PyObject* Command_GetPerimeterPointByIndex(PyObject* aSelf, PyObject* someArgs)
    {
      int locIndex = 0;
      if (!PyArg_ParseTuple(someArgs, "i", &locIndex))
        return nullptr;
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      if (!locPoint)
        return nullptr;
      // With 3 perimeter points the indices 0 to 2 are valid, while 3 and -1 both give the
      // ValueError below; negative indices do not count from the end as in a Python list. The
      // count is kept for the error text.
      const int locCount = locPoint->GetNumPerimeterPoints();
      ZAVG_PerimeterPoint* locPerimeter =
        locIndex >= 0 && locIndex < locCount ? locPoint->GetPerimeterPointByIndex(locIndex) : nullptr;
      if (!locPerimeter)
      {
        PyErr_Format(PyExc_ValueError, "Trying to fetch PP out of bounds. This CP only have %d perimeter points.",
                     locCount);
        return nullptr;
      }
      // The new wrapper stores the hash, not the index, so it does not depend on the point's place
      // in this command point's list.
      return CreatePoint(&ourPerimeterPointType, locPerimeter->GetId());
    }
    PyObject* Command_GetPerimeterPoint(PyObject* aSelf, PyObject* someArgs)
    {
      int32_t locHash = 0;
      // "O&" passes the argument and the address of locHash to the converter; a zero result from
      // it fails the parse, and the method returns null.
      if (!PyArg_ParseTuple(someArgs, "O&", ZAVG_PythonC::HashArgument, &locHash))
        return nullptr;
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      if (!locPoint)
        return nullptr;
      // Only this command point's own perimeter points are searched, so the hash of a point
      // belonging to another one ends in the ValueError.
      ZAVG_PerimeterPoint* locPerimeter = locPoint->GetPerimeterPoint(locHash);
      if (!locPerimeter)
      {
        PyErr_Format(PyExc_ValueError, "This CP has no perimeter point with the name hash %d.", locHash);
        return nullptr;
      }
      return CreatePoint(&ourPerimeterPointType, locPerimeter->GetId());
    }
    PyObject* Command_GetOwner(PyObject* aSelf, void*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      return locPoint ? PyLong_FromLong(locPoint->GetTeam()) : nullptr;
    }
    int Command_SetOwner(PyObject* aSelf, PyObject* aValue, void*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      int locTeam = 0;
      if (!locPoint || !ReadInt(aValue, "CommandPoint owner must be set to an int", locTeam))
        return -1;
      locPoint->SetOwner(locTeam);
      return 0;
    }
    // Method and getter signatures differ in their second parameter, so these forwarders let the
    // Name and Position attributes share the methods' code. The null they pass is ignored.
    PyObject* Command_GetNameAttribute(PyObject* aSelf, void*) { return Command_GetName(aSelf, nullptr); }
    PyObject* Command_GetPositionAttribute(PyObject* aSelf, void*) { return Command_GetPosition(aSelf, nullptr); }
    PyObject* Command_GetDefinition(PyObject* aSelf, void*)
    {
      ZAVG_CommandPoint* locPoint = CommandOf(aSelf);
      // PyUnicode_FromString needs a valid C string, so a null definition is replaced before the
      // call.
      return locPoint ? PyUnicode_FromString(locPoint->GetDefinition() ? locPoint->GetDefinition() : "") : nullptr;
    }

    PyMethodDef ourCommandMethods[] = {
      {"GetName", Command_GetName, METH_NOARGS, nullptr},
      {"GetPosition", Command_GetPosition, METH_NOARGS, nullptr},
      {"GetCaptureOrderNumber", Command_GetCaptureOrderNumber, METH_NOARGS, nullptr},
      {"GetToWCaptureOrderNumber", Command_GetToWCaptureOrderNumber, METH_NOARGS, nullptr},
      {"GetDeploymentZoneImageName", Command_GetDeploymentZoneImageName, METH_NOARGS, nullptr},
      {"GetNumberOfPerimeterPoints", Command_GetNumberOfPerimeterPoints, METH_NOARGS, nullptr},
      {"GetPerimeterPointByIndex", Command_GetPerimeterPointByIndex, METH_VARARGS, nullptr},
      {"GetPerimeterPoint", Command_GetPerimeterPoint, METH_VARARGS, nullptr},
      {nullptr, nullptr, 0, nullptr},
    };
    // Owner is the only attribute here with a setter.
    PyGetSetDef ourCommandGetSet[] = {
      {"Owner", Command_GetOwner, Command_SetOwner, "", nullptr},
      {"Name", Command_GetNameAttribute, nullptr, "", nullptr},
      {"Definition", Command_GetDefinition, nullptr, "", nullptr},
      {"Position", Command_GetPositionAttribute, nullptr, "", nullptr},
      {nullptr, nullptr, nullptr, nullptr, nullptr},
    };

    // ---- CommandPointContainer ----

    Py_ssize_t CommandPointContainer_Length(PyObject*)
    {
      ZAVG_CommandPointContainer* locPoints = CommandPoints();
      return locPoints ? locPoints->GetNumCommandPoints() : 0;
    }
    // A str key is looked up by its hash, an int key by its position. Both paths return a wrapper
    // on the point's hash, so a point fetched by index is also found by hash from then on.
    PyObject* CommandPointContainer_Item(PyObject*, PyObject* aKey)
    {
      ZAVG_CommandPointContainer* locPoints = CommandPoints();
      if (PyUnicode_Check(aKey))
      {
        // The text belongs to the key object and must not be freed. Null comes back with the error
        // already set, for example for a string with a lone surrogate.
        const char* locName = PyUnicode_AsUTF8(aKey);
        if (!locName)
          return nullptr;
        // Ids are signed ints, so the hash is cast to match: a 32-bit hash of 3000000000 becomes
        // -1294967296.
        ZAVG_CommandPoint* locPoint = locPoints ? locPoints->FindCommandPoint((int)KC_Adler32Hash(locName)) : nullptr;
        if (!locPoint)
        {
          PyErr_Format(ourCommandPointContainerException, "Found no commandpoint named %.255s", locName);
          return nullptr;
        }
        return CreatePoint(&ourCommandPointType, locPoint->GetId());
      }
      if (PyLong_Check(aKey) && !PyBool_Check(aKey))
      {
        int locOverflow = 0;
        const long long locIndex = PyLong_AsLongLongAndOverflow(aKey, &locOverflow);
        // Without a container the count is 0, so no index passes the range test below and
        // locPoints is never dereferenced while null.
        const int locCount = locPoints ? locPoints->GetNumCommandPoints() : 0;
        ZAVG_CommandPoint* locPoint =
          !locOverflow && locIndex >= 0 && locIndex < locCount ? locPoints->GetCommandPoint((int)locIndex) : nullptr;
        if (!locPoint)
        {
          PyErr_Format(ourCommandPointContainerException,
                       "Trying to get a commandpoint out of bounds. There is only %d commandpoints", locCount);
          return nullptr;
        }
        return CreatePoint(&ourCommandPointType, locPoint->GetId());
      }
      PyErr_Format(PyExc_TypeError,
                   "Command points can only be fetched with their name or index. %.255s doesn't work as subscripts.",
                   Py_TYPE(aKey)->tp_name);
      return nullptr;
    }
    // The null third entry is the assignment slot, so scripts can read by subscript but not assign
    // or delete.
    PyMappingMethods ourCommandPointContainerMapping = {CommandPointContainer_Length, CommandPointContainer_Item,
                                                        nullptr};

    // Runs when a script calls the type itself. It ignores the arguments and leaves the wrapper
    // unbound, so using it later raises through RaiseUnbound.
    PyObject* Point_New(PyTypeObject* aType, PyObject*, PyObject*)
    {
      KPyPoint* locSelf = (KPyPoint*)aType->tp_alloc(aType, 0);
      if (locSelf)
      {
        locSelf->myId = 0;
        locSelf->myBoundFlag = 0;
      }
      return (PyObject*)locSelf;
    }
  }

  bool ReadyPointTypes()
  {
    // Set before the type is readied, because Python derives __len__ and __getitem__ from the
    // slots already filled at that moment.
    ourCommandPointContainerType.tp_as_mapping = &ourCommandPointContainerMapping;
    if (!ReadyType(ourPerimeterPointType, sizeof(KPyPoint), "Python wrapper for PerimeterPoint", Point_New,
                   ourPerimeterMethods, ourPerimeterGetSet) ||
        !ReadyType(ourCommandPointType, sizeof(KPyPoint), "Python wrapper for CommandPoint", Point_New,
                   ourCommandMethods, ourCommandGetSet) ||
        !ReadyType(ourCommandPointContainerType, sizeof(KPyContainer), "Suffix accessor for commandpoints",
                   Container_New, nullptr, nullptr))
      return false;
    // PyErr_NewException needs the dotted "module.class" form of the name; the null base makes it
    // a subclass of Exception. It is reached only once all three types are ready.
    ourCommandPointContainerException = PyErr_NewException("zavg.CommandPointContainerException", nullptr, nullptr);
    return ourCommandPointContainerException != nullptr;
  }
}

namespace ZAVG_KPyWrappers
{
  // Gives the caller a new reference, or null with the error set. ReadyPointTypes must have run,
  // since the type's tp_alloc is filled in only by readying.
  PyObject* CreateCommandPoint(int aNameHash)
  {
    return ZAVG_KPyWrap::CreatePoint(&ZAVG_KPyWrap::ourCommandPointType, aNameHash);
  }
  PyObject* CreatePerimeterPoint(int aNameHash)
  {
    return ZAVG_KPyWrap::CreatePoint(&ZAVG_KPyWrap::ourPerimeterPointType, aNameHash);
  }
}
