/*
 * Gives Python scripts a set of common engine functions and two read-only wrapper types, one over
 * trees of Zek data and one over tactical aid definitions. ReadyTypes completes and registers the
 * types and the lookup exception; it has to succeed before wrappers are made, because the Zek
 * methods raise that exception. A script gets at data by loading a tree itself or through a
 * wrapper that engine code makes with CreateZek, and looking up a member node yields a further
 * wrapper on it. Script output gathers in one shared buffer, which write empties line by line and
 * FlushOutput empties of its remainder.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavo_kpycbase.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kf_file.h"
#include "ki_time.h"
#include "syco_map.h"
#include "syco_random.h"
#include "syco_supportthing.h"
#include "zavo_kpymath.h"
#include "zavo_pythonc.h"
#include "zek.h"

#include <cmath>
#include <cstring>

namespace
{
  // Text from write that has not seen its newline yet. Base_write and FlushOutput share it, so
  // output from different scripts ends up in the same line until a newline arrives.
  KC_String locPendingOutput;

  // The text goes through "%s" and is never the format itself, so a percent sign in it is logged
  // as it stands.
  void DebugLine(const char* aFunction, const char* aText)
  {
    KC_Debug::InternalPosTracer(0, __FILE__, aFunction, __LINE__)("%s", aText);
  }

  void WriteLine(const char* aText)
  {
    const char* locFunction = "ZAVO_KPycbase::cBase_write";
    KC_Debug::InternalPosTracer(0, __FILE__, locFunction, __LINE__)("Python stderr: //////////////////////////////");
    KC_Debug::InternalPosTracer(0, __FILE__, locFunction, __LINE__)("Python stderr: %s", aText);
    KC_Debug::InternalPosTracer(0, __FILE__, locFunction, __LINE__)("Python stderr: //////////////////////////////");
  }

  // Wrong arguments do not raise here: the Python error is cleared, a line is logged and the
  // script gets 0, so a script cannot tell a failed call from a hash of 0.
  PyObject* Base_StringToInt(PyObject*, PyObject* anArgs)
  {
    const char* locText;
    if (!PyArg_ParseTuple(anArgs, "s", &locText))
    {
      PyErr_Clear();
      DebugLine("ZAVO_KPycbase::cBase_StringToInt", "Python error: base.StringToInt() called with erroneous arguments.");
      return PyLong_FromLong(0);
    }
    // Name hashes travel as signed 32-bit integers, as "i" arguments take them.
    return PyLong_FromLong((int32_t)KC_Adler32Hash(locText));
  }

  // The four time getters ignore their argument tuple, so a call with superfluous arguments still
  // returns the time.
  PyObject* Base_GetCurrentTime(PyObject*, PyObject*) { return PyFloat_FromDouble(KI_Time::ourCurrentTime); }
  PyObject* Base_GetElapsedTime(PyObject*, PyObject*) { return PyFloat_FromDouble(KI_Time::ourElapsedTime); }
  PyObject* Base_GetRealCurrentTime(PyObject*, PyObject*) { return PyFloat_FromDouble(KI_Time::ourRealCurrentTime); }
  PyObject* Base_GetRealElapsedTime(PyObject*, PyObject*) { return PyFloat_FromDouble(KI_Time::ourRealElapsedTime); }

  // Both flags are optional and default to off, so GetY(x, z) asks for the plain height. Unlike
  // StringToInt, this function raises on bad arguments and when no map is loaded.
  PyObject* Base_GetY(PyObject*, PyObject* anArgs)
  {
    float locX, locZ;
    int locToWater = 0, locWithObjects = 0;
    if (!PyArg_ParseTuple(anArgs, "ff|ii", &locX, &locZ, &locToWater, &locWithObjects))
      return nullptr;
    const SYCO_Map* locMap = SYCO_Map::GetInstance();
    if (!locMap)
    {
      PyErr_SetString(PyExc_RuntimeError, "GetY needs a loaded map");
      return nullptr;
    }
    return PyFloat_FromDouble(locMap->GetY(locX, locZ, locToWater != 0, locWithObjects != 0));
  }

  // Returns 1 in both cases; a call with something other than one string logs nothing and raises
  // nothing.
  PyObject* Base_DebugMessage(PyObject*, PyObject* anArgs)
  {
    const char* locText;
    if (!PyArg_ParseTuple(anArgs, "s", &locText))
    {
      PyErr_Clear();
      return PyLong_FromLong(1);
    }
    KC_Debug::InternalPosTracer(0, __FILE__, "ZAVO_KPycbase::cBase_DebugMessage", __LINE__)("Python debug: %s", locText);
    return PyLong_FromLong(1);
  }

  // The angle is measured from the positive z axis towards positive x, in radians. From (0, 0, 0)
  // to (5, 0, 0) the differences are 5 and 0, which gives about 1.5708; a target straight along
  // positive z gives 0. Height plays no part.
  PyObject* Base_GetHeadingXZ(PyObject*, PyObject* anArgs)
  {
    KC_Vector3f locFrom, locTo;
    // "O&" hands each argument to the converter together with the address of its vector, so the
    // converter decides what counts as a position.
    if (!PyArg_ParseTuple(anArgs, "O&O&", ZAVO_PythonC::PyPositionArgument, &locFrom,
                          ZAVO_PythonC::PyPositionArgument, &locTo))
    {
      // The error has to be cleared before a value is returned, since Python treats a result with
      // a pending exception as a failure of its own.
      PyErr_Clear();
      DebugLine("ZAVO_KPycbase::cBase_GetHeadingXZ", "Python error: GetHeadingXZ() needs two positions.");
      return PyFloat_FromDouble(0.0);
    }
    return PyFloat_FromDouble(atan2f(locTo.x - locFrom.x, locTo.z - locFrom.z));
  }

  // Script output: each finished line is logged between two separator
  // lines; an unfinished line waits for its end or a flush.
  PyObject* Base_write(PyObject*, PyObject* anArgs)
  {
    const char* locText;
    if (!PyArg_ParseTuple(anArgs, "s:py_write", &locText))
    {
      PyErr_Clear();
      return PyLong_FromLong(1);
    }
    // Appending first lets a line arrive in pieces: "ab" followed by "c\n" is logged once, as
    // "abc".
    locPendingOutput += locText;
    // One call may carry several lines. "ab\ncd\nef" logs "ab" and "cd" and leaves "ef" in the
    // buffer. The search starts afresh on each pass, because the assignment at the end replaces
    // the buffer that locEnd points into.
    while (const char* locEnd = strchr(locPendingOutput.GetString(), '\n'))
    {
      const int locLength = (int)(locEnd - locPendingOutput.GetString());
      // Line and rest are both copied out before the buffer is overwritten; locEnd must not be
      // used after that. A lone newline gives an empty line, which is logged too.
      const KC_String locLine(locPendingOutput.GetString(), locLength);
      const KC_String locRest(locEnd + 1);
      WriteLine(locLine.GetString());
      locPendingOutput = locRest;
    }
    return PyLong_FromLong(1);
  }

  PyObject* Base_flush(PyObject*, PyObject*)
  {
    ZAVO_KPycbase::FlushOutput();
    Py_RETURN_NONE;
  }

  // Serves StartProfiling and StopProfiling alike: it records nothing and just reports success, so
  // scripts that call the pair keep running.
  PyObject* Base_Profiling(PyObject*, PyObject*) { Py_RETURN_TRUE; }

  PyObject* Base_Random(PyObject*, PyObject*) { return PyFloat_FromDouble(SYCO_Random::GetFloat()); }

  // A plain file name: no folder part, no "..", nothing absolute.
  bool IsPlainFileName(const char* aName)
  {
    // The empty name is refused by the first test. Separators are refused because the name is
    // appended to "Debug/", so "a/b.txt" would name a subfolder; the colon test refuses drive
    // forms such as "C:x.txt". A name like "a..b" passes, since dots count only when they are the
    // whole name.
    return aName[0] && !strchr(aName, '/') && !strchr(aName, '\\') && !strchr(aName, ':') &&
           strcmp(aName, ".") != 0 && strcmp(aName, "..") != 0;
  }

  // Writes the text to a file below the user's documents folder and returns True. Each failure
  // raises: ValueError for the name, OSError for the folder or the file.
  PyObject* Base_DumpToFile(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    const char* locText;
    if (!PyArg_ParseTuple(anArgs, "ss", &locName, &locText))
      return nullptr;
    if (!IsPlainFileName(locName))
    {
      KC_ERROR("DumpToFile: \"%s\" is no plain file name; the dump goes only into the Debug folder", locName);
      // The precision in "%.255s" caps how much of a script's string gets into the exception text;
      // the same cap is used in the Zek messages.
      PyErr_Format(PyExc_ValueError, "DumpToFile takes a plain file name, not '%.255s'", locName);
      return nullptr;
    }
    KC_String locSubPath("Debug/");
    locSubPath += locName;
    KC_String locPath;
    if (!KC_SystemPaths::GetUserDocumentsPath(locPath, locSubPath.GetString()))
    {
      PyErr_SetString(PyExc_OSError, "DumpToFile found no documents folder");
      return nullptr;
    }
    // The folder has to exist before the file is opened in it, as on the first dump.
    KF_File::CreateDirectoryForFile(locPath.GetString());
    KF_File locFile;
    // The steps stop at the first one that fails, and closing counts as one of them, so a dump is
    // reported as done only after the file has closed successfully. The length includes the
    // terminating zero: "abc" writes four bytes.
    const bool locOk = locFile.Open(locPath.GetString(), KF_File::OPEN_WRITE) &&
                       locFile.Write(locText, (uint32_t)strlen(locText) + 1) && locFile.Close();
    if (!locOk)
    {
      locFile.Discard();
      KC_ERROR("DumpToFile: could not write \"%s\"", locPath.GetString());
      PyErr_Format(PyExc_OSError, "DumpToFile could not write '%.255s'", locName);
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  PyObject* Base_Break(PyObject*, PyObject*)
  {
    // Only a debugger that is attached stops here; without one this is a
    // logged no-op rather than a trap that would end the program.
    KC_DEBUG("Python: Break() called");
    Py_RETURN_NONE;
  }

  // Python keeps pointers into this table for as long as the module's functions exist, so it has
  // static storage. The row of nulls marks its end and has to stay last.
  PyMethodDef locBaseMethods[] = {
    {"StringToInt", Base_StringToInt, METH_VARARGS, "Returns int for string."},
    {"GetCurrentTime", Base_GetCurrentTime, METH_VARARGS,
     "Returns KI_Time::ourCurrentTime (time elapsed since application start)."},
    {"GetElapsedTime", Base_GetElapsedTime, METH_VARARGS,
     "Returns KI_Time::ourElapsedTime (time elapsed last frame)."},
    {"GetRealCurrentTime", Base_GetRealCurrentTime, METH_VARARGS,
     "Returns KI_Time::ourRealCurrentTime (time elapsed since application start)."},
    {"GetRealElapsedTime", Base_GetRealElapsedTime, METH_VARARGS,
     "Returns KI_Time::ourRealElapsedTime (time elapsed last frame)."},
    {"GetY", Base_GetY, METH_VARARGS, "Returns the height on the given map coordinate."},
    {"DebugMessage", Base_DebugMessage, METH_VARARGS, "Prints a debug message."},
    {"GetHeadingXZ", Base_GetHeadingXZ, METH_VARARGS,
     "Returns the heading between two positions (defined as from, to )"},
    {"write", Base_write, METH_VARARGS, "Write an error message."},
    {"flush", Base_flush, METH_NOARGS, "Writes out an unfinished line of output."},
    {"StartProfiling", Base_Profiling, METH_VARARGS, "Starts a profiling instance"},
    {"StopProfiling", Base_Profiling, METH_VARARGS, "Ends a profiling instance"},
    {"Random", Base_Random, METH_NOARGS, "Generates a random float between 0 and 1"},
    {"DumpToFile", Base_DumpToFile, METH_VARARGS,
     "Dumps the given string to a named file. Creates the file if it doesn't exist."},
    {"Break", Base_Break, METH_NOARGS, "Breaks program execution."},
    {nullptr, nullptr, 0, nullptr},
  };

  // ---- Zek ------------------------------------------------------------------------

  struct KPyZek
  {
    // The object header has to come first, since Python handles the wrapper through a PyObject
    // pointer. There are three states: both pointers null after Zek_New, both on the same root
    // after Zek_Init, and a node without an owned root after CreateZek.
    PyObject_HEAD
    const Zek* myNode;
    // The root this wrapper loaded itself and deletes.
    Zek* myOwnedRoot;
  };

  // Carries just the name here; ReadyTypes fills in the slots before it calls PyType_Ready.
  PyTypeObject locZekType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.common.Zek"};
  // Null until ReadyTypes has created the exception.
  PyObject* locUnknownZekMember = nullptr;

  // Both pointers start as null, so a wrapper whose constructor fails can still be deallocated,
  // and Node can recognise it. CreateZek calls this directly and passes null for the arguments,
  // which are not read.
  PyObject* Zek_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyZek* locSelf = (KPyZek*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myNode = nullptr;
      locSelf->myOwnedRoot = nullptr;
    }
    return (PyObject*)locSelf;
  }

  // Zek files rebuilt from their source are written beside it: only below
  // the game's data folder, named relative to it without "..".
  bool IsDataPath(const char* aPath)
  {
    // Both slash kinds are refused at the start and the colon anywhere, which leaves relative
    // names.
    if (!aPath[0] || aPath[0] == '/' || aPath[0] == '\\' || strchr(aPath, ':'))
      return false;
    const char* locPart = aPath;
    while (true)
    {
      // Walks the path segment by segment with either slash as separator. "a/../b" fails at its
      // second segment, while "a/..b" passes because that segment has three characters.
      const size_t locLength = strcspn(locPart, "/\\");
      if (locLength == 2 && locPart[0] == '.' && locPart[1] == '.')
        return false;
      if (!locPart[locLength])
        return true;
      locPart += locLength + 1;
    }
  }

  int Zek_Init(KPyZek* aSelf, PyObject* anArgs, PyObject*)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return -1;
    if (!IsDataPath(locName))
    {
      PyErr_Format(locUnknownZekMember, "Zek files are read from the game's data folders, not '%.255s'", locName);
      return -1;
    }
    // The new tree is loaded before the old one is touched. When a script calls the constructor
    // again on the same object and the load fails, the object keeps the data it had.
    Zek* locRoot = Zek::Create(locName, true);
    if (!locRoot)
    {
      PyErr_Format(locUnknownZekMember, "Could not load the Zek file '%.255s'", locName);
      return -1;
    }
    delete aSelf->myOwnedRoot;
    aSelf->myOwnedRoot = locRoot;
    aSelf->myNode = locRoot;
    return 0;
  }

  // For a wrapper from CreateZek the owned root is null and the delete does nothing, so the node
  // it points to stays with its owner.
  void Zek_Dealloc(KPyZek* aSelf)
  {
    delete aSelf->myOwnedRoot;
    Py_TYPE(aSelf)->tp_free((PyObject*)aSelf);
  }

  // The node of a wrapper; an empty wrapper (a failed or skipped
  // constructor) raises.
  const Zek* Node(PyObject* aSelf)
  {
    const Zek* locNode = ((KPyZek*)aSelf)->myNode;
    if (!locNode)
      PyErr_SetString(locUnknownZekMember, "This Zek object holds no data");
    return locNode;
  }

  PyObject* Zek_IsNamed(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locName;
    const Zek* locNode = Node(aSelf);
    // Node runs first, so an empty wrapper raises its own message whatever the arguments are.
    if (!locNode || !PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    return PyBool_FromLong(locNode->IsNamed(locName));
  }

  PyObject* Zek_IsType(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locName;
    const Zek* locNode = Node(aSelf);
    if (!locNode || !PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    return PyBool_FromLong(locNode->IsType(locName));
  }

  // Returns the hash of the name, not its text, in the signed form that StringToInt produces, so a
  // script compares the two directly.
  PyObject* Zek_GetName(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    return locNode ? PyLong_FromLong((int32_t)locNode->GetNameHash()) : nullptr;
  }

  PyObject* Zek_GetType(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    return locNode ? PyLong_FromLong((int32_t)locNode->GetTypeHash()) : nullptr;
  }

  // Bytes that are not valid UTF-8 become the replacement character instead of raising, and a null
  // text becomes an empty string. Values in an older encoding therefore still reach the script.
  PyObject* Text(const char* aText)
  {
    const char* locText = aText ? aText : "";
    return PyUnicode_DecodeUTF8(locText, (Py_ssize_t)strlen(locText), "replace");
  }

  PyObject* Zek_GetValue(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    return locNode ? Text(locNode->GetValue()) : nullptr;
  }

  PyObject* Zek_GetValueInt(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    return locNode ? PyLong_FromLong(locNode->GetValueInt()) : nullptr;
  }

  PyObject* Zek_GetValueFloat(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    return locNode ? PyFloat_FromDouble(locNode->GetValueFloat()) : nullptr;
  }

  // The comparison is exact: "true", "1" and a missing value all count as false.
  bool IsTrueText(const char* aText) { return aText && strcmp(aText, "TRUE") == 0; }

  PyObject* Zek_GetValueBool(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    return locNode ? PyBool_FromLong(IsTrueText(locNode->GetValue())) : nullptr;
  }

  PyObject* Zek_GetValueVector3(PyObject* aSelf, PyObject*)
  {
    const Zek* locNode = Node(aSelf);
    if (!locNode)
      return nullptr;
    const Zek* locPosition = locNode->GetMember("myPosition", 1);
    if (!locPosition)
    {
      PyErr_SetString(locUnknownZekMember, "This Zek have no myPosition member");
      return nullptr;
    }
    return ZAVO_KPyMath::CreateVector3(KC_Vector3f(locPosition->GetMemberValueFloat("myX", 0),
                                                   locPosition->GetMemberValueFloat("myY", 0),
                                                   locPosition->GetMemberValueFloat("myZ", 0)));
  }

  // Member paths have segments under 256 characters.
  bool CheckPath(const char* aPath)
  {
    // Checks the dotted path one segment at a time: a segment of 255 characters passes and one of
    // 256 raises. The total length of the path is not limited. Callers run this before they hand a
    // script's path to Zek::GetMember.
    const char* locPart = aPath;
    while (true)
    {
      const size_t locLength = strcspn(locPart, ".");
      if (locLength >= 256)
      {
        PyErr_SetString(locUnknownZekMember, "Zek member names are shorter than 256 characters");
        return false;
      }
      if (!locPart[locLength])
        return true;
      locPart += locLength + 1;
    }
  }

  // Also registered as GetMemberAtIndex. The first argument decides: a string is a dotted member
  // path, an integer an index; further arguments are ignored.
  PyObject* Zek_GetMember(PyObject* aSelf, PyObject* anArgs)
  {
    const Zek* locNode = Node(aSelf);
    if (!locNode)
      return nullptr;
    if (PyTuple_GET_SIZE(anArgs) < 1)
    {
      PyErr_SetString(locUnknownZekMember, "Zek.GetMember need a member name or index");
      return nullptr;
    }
    PyObject* locArg = PyTuple_GET_ITEM(anArgs, 0);
    if (PyUnicode_CheckExact(locArg))
    {
      // Returns null with the exception set when the string cannot be encoded, for instance
      // because of a lone surrogate.
      const char* locPath = PyUnicode_AsUTF8(locArg);
      if (!locPath || !CheckPath(locPath))
        return nullptr;
      const Zek* locMember = locNode->GetMember(locPath, 0);
      // PyErr_Format returns null, so setting the error and leaving the method take one statement.
      if (!locMember)
        return PyErr_Format(locUnknownZekMember, "Zek.GetMember found no member named %.255s", locPath);
      return ZAVO_KPycbase::CreateZek(locMember);
    }
    // The exact check excludes subclasses of int, so True and False fall through to the TypeError
    // below instead of acting as 1 and 0.
    if (PyLong_CheckExact(locArg))
    {
      // -1 is both a legal result and the error mark, so PyErr_Occurred has to tell them apart. An
      // integer too large for long ends here with OverflowError; a genuine -1 goes on and is
      // reported as not found.
      const long locIndex = PyLong_AsLong(locArg);
      if (locIndex == -1 && PyErr_Occurred())
        return nullptr;
      // The range is tested against the member count before the lookup. With three members the
      // indices 0 to 2 are looked up, and 3 or a negative number is not found; Python's counting
      // from the end does not apply.
      const Zek* locMember =
        locIndex >= 0 && locIndex < locNode->GetNumMembers(true) ? locNode->GetMember((unsigned int)locIndex) : nullptr;
      if (!locMember)
        return PyErr_Format(locUnknownZekMember, "Zek.GetMember found no member at index %d", (int)locIndex);
      return ZAVO_KPycbase::CreateZek(locMember);
    }
    PyErr_Format(PyExc_TypeError, "Zek.GetMember takes a member name or index, not a %.200s", Py_TYPE(locArg)->tp_name);
    return nullptr;
  }

  PyObject* Zek_GetMemberHashed(PyObject* aSelf, PyObject* anArgs)
  {
    int locHash;
    const Zek* locNode = Node(aSelf);
    if (!locNode || !PyArg_ParseTuple(anArgs, "i", &locHash))
      return nullptr;
    // Turns the signed script value back into the unsigned hash. A hash of 0x90000000 reaches a
    // script as -1879048192 and becomes 0x90000000 again through this cast.
    const Zek* locMember = locNode->GetMemberHashed((uint32_t)locHash);
    if (!locMember)
      return PyErr_Format(locUnknownZekMember, "Zek.GetMemberHashed found no member with the hash %d", locHash);
    return ZAVO_KPycbase::CreateZek(locMember);
  }

  PyObject* Zek_GetNumMembers(PyObject* aSelf, PyObject* anArgs)
  {
    int locFlag;
    const Zek* locNode = Node(aSelf);
    if (!locNode || !PyArg_ParseTuple(anArgs, "i", &locFlag))
      return nullptr;
    // Only the value 1 turns the flag on; 2 or -1 count as off.
    return PyLong_FromLong(locNode->GetNumMembers(locFlag == 1));
  }

  // The member's value text, or null with the exception set.
  const char* MemberValue(PyObject* aSelf, PyObject* anArgs, const char* aFunction)
  {
    // Shared by the four GetMemberValue methods; aFunction puts the right method name into the
    // message.
    const char* locPath;
    const Zek* locNode = Node(aSelf);
    if (!locNode || !PyArg_ParseTuple(anArgs, "s", &locPath) || !CheckPath(locPath))
      return nullptr;
    const Zek* locMember = locNode->GetMember(locPath, 0);
    if (!locMember)
    {
      PyErr_Format(locUnknownZekMember, "Zek.%s found no member named %.255s", aFunction, locPath);
      return nullptr;
    }
    const char* locValue = locMember->GetValue();
    // A member without text gives an empty string, so that null keeps a single meaning for the
    // callers: an exception is set.
    return locValue ? locValue : "";
  }

  PyObject* Zek_GetMemberValue(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locValue = MemberValue(aSelf, anArgs, "GetMemberValue");
    return locValue ? Text(locValue) : nullptr;
  }

  PyObject* Zek_GetMemberValueInt(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locValue = MemberValue(aSelf, anArgs, "GetMemberValueInt");
    // atoi stops at the first character that does not fit: "12abc" gives 12, and a text without a
    // leading number gives 0 instead of an error.
    return locValue ? PyLong_FromLong(atoi(locValue)) : nullptr;
  }

  PyObject* Zek_GetMemberValueFloat(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locValue = MemberValue(aSelf, anArgs, "GetMemberValueFloat");
    // The cast rounds to single precision before Python widens it again, so "0.1" arrives as
    // 0.10000000149011612.
    return locValue ? PyFloat_FromDouble((float)atof(locValue)) : nullptr;
  }

  PyObject* Zek_GetMemberValueBool(PyObject* aSelf, PyObject* anArgs)
  {
    const char* locValue = MemberValue(aSelf, anArgs, "GetMemberValueBool");
    return locValue ? PyBool_FromLong(IsTrueText(locValue)) : nullptr;
  }

  PyMethodDef locZekMethods[] = {
    {"IsNamed", Zek_IsNamed, METH_VARARGS, nullptr},
    {"IsType", Zek_IsType, METH_VARARGS, nullptr},
    {"GetName", Zek_GetName, METH_VARARGS, nullptr},
    {"GetType", Zek_GetType, METH_VARARGS, nullptr},
    {"GetValue", Zek_GetValue, METH_VARARGS, nullptr},
    {"GetValueInt", Zek_GetValueInt, METH_VARARGS, nullptr},
    {"GetValueFloat", Zek_GetValueFloat, METH_VARARGS, nullptr},
    {"GetValueBool", Zek_GetValueBool, METH_VARARGS, nullptr},
    {"GetValueVector3", Zek_GetValueVector3, METH_VARARGS, nullptr},
    {"GetMember", Zek_GetMember, METH_VARARGS, nullptr},
    {"GetMemberAtIndex", Zek_GetMember, METH_VARARGS, nullptr},
    {"GetMemberHashed", Zek_GetMemberHashed, METH_VARARGS, nullptr},
    {"GetNumMembers", Zek_GetNumMembers, METH_VARARGS, nullptr},
    {"GetMemberValue", Zek_GetMemberValue, METH_VARARGS, nullptr},
    {"GetMemberValueInt", Zek_GetMemberValueInt, METH_VARARGS, nullptr},
    {"GetMemberValueFloat", Zek_GetMemberValueFloat, METH_VARARGS, nullptr},
    {"GetMemberValueBool", Zek_GetMemberValueBool, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // Methods and "Name"/"Type" first; any other name is a member path.
  PyObject* Zek_GetAttr(PyObject* aSelf, PyObject* aName)
  {
    // The ordinary lookup goes first, which makes zek.GetValue a method and zek.Name a hash. A
    // data member with one of those names is hidden from attribute access and is reached through
    // GetMember instead.
    PyObject* locFound = PyObject_GenericGetAttr(aSelf, aName);
    // Errors other than a missing attribute are passed on unchanged; only AttributeError leads to
    // the member lookup.
    if (locFound || !PyErr_ExceptionMatches(PyExc_AttributeError))
      return locFound;
    PyErr_Clear();
    const char* locPath = PyUnicode_AsUTF8(aName);
    const Zek* locNode = locPath ? Node(aSelf) : nullptr;
    if (!locNode || !CheckPath(locPath))
      return nullptr;
    const Zek* locMember = locNode->GetMember(locPath, 0);
    // The exception raised here is no AttributeError, so getattr() with a default value raises as
    // well when the member is missing.
    if (!locMember)
      return PyErr_Format(locUnknownZekMember, "Zek object have no member named %.255s", locPath);
    return ZAVO_KPycbase::CreateZek(locMember);
  }

  // Python uses this slot for deletion too, so both "zek.a = 1" and "del zek.a" raise.
  int Zek_SetAttr(PyObject*, PyObject*, PyObject*)
  {
    PyErr_SetString(PyExc_RuntimeError, "Zek objects are Read-Only!");
    return -1;
  }

  PyObject* Zek_GetNameAttr(PyObject* aSelf, void*) { return Zek_GetName(aSelf, nullptr); }
  PyObject* Zek_GetTypeAttr(PyObject* aSelf, void*) { return Zek_GetType(aSelf, nullptr); }

  PyGetSetDef locZekGetSet[] = {
    {"Name", Zek_GetNameAttr, nullptr, "The name of the zek instance.", nullptr},
    {"Type", Zek_GetTypeAttr, nullptr, "The type of the zek instance.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- SupportWeapon --------------------------------------------------------------

  struct KPySupportWeapon
  {
    // The definition is borrowed from the caller of CreateSupportWeapon and is not released with
    // the wrapper.
    PyObject_HEAD
    const SYCO_SupportThing* myDefinition;
  };

  PyTypeObject locSupportWeaponType = {PyVarObject_HEAD_INIT(nullptr, 0) "zav.common.SupportWeapon"};

  // A script that calls the type itself, or a subclass of it, gets a wrapper with a null
  // definition; GetGuiName then raises.
  PyObject* SupportWeapon_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPySupportWeapon* locSelf = (KPySupportWeapon*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->myDefinition = nullptr;
    return (PyObject*)locSelf;
  }

  PyObject* SupportWeapon_GetGuiName(PyObject* aSelf, PyObject*)
  {
    const SYCO_SupportThing* locDefinition = ((KPySupportWeapon*)aSelf)->myDefinition;
    if (!locDefinition)
    {
      PyErr_SetString(PyExc_RuntimeError, "This SupportWeapon holds no tactical aid: only the game hands them out");
      return nullptr;
    }
    // KC_LocChar is UTF-16.
    const KC_LocChar* locText = locDefinition->myGuiName.GetString();
    // Counts 16-bit units up to the terminating zero; a null text counts as length 0. The decoder
    // wants bytes, hence the factor 2: "AB" has two units and passes four bytes.
    Py_ssize_t locLength = 0;
    while (locText && locText[locLength])
      ++locLength;
    // -1 fixes the byte order as little-endian, so the decoder does not look for a byte order
    // mark.
    int locOrder = -1;
    return PyUnicode_DecodeUTF16((const char*)locText, locLength * 2, "replace", &locOrder);
  }

  PyMethodDef locSupportWeaponMethods[] = {
    {"GetGuiName", SupportWeapon_GetGuiName, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
}

PyMethodDef* ZAVO_KPycbase::GetMethods()
{
  return locBaseMethods;
}

const char* ZAVO_KPycbase::GetDocumentation()
{
  return "Module with methods common to both the game and the server side of the game.";
}

void ZAVO_KPycbase::FlushOutput()
{
  // Nothing pending means no log entries, so a flush after a finished line adds no empty block.
  if (locPendingOutput.GetLength() == 0)
    return;
  // Copies the text and empties the buffer before logging, so output that arrived during the
  // logging would start a new line and not repeat this one.
  const KC_String locLine = locPendingOutput;
  locPendingOutput = "";
  WriteLine(locLine.GetString());
}

// Fills the slots, readies both types and adds them to the module. Slots have to be set before
// PyType_Ready, which derives the type's attributes from them.
bool ZAVO_KPycbase::ReadyTypes(PyObject* aCommonModule)
{
  locZekType.tp_basicsize = sizeof(KPyZek);
  locZekType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  locZekType.tp_doc = "Zek objects";
  locZekType.tp_new = Zek_New;
  locZekType.tp_init = (initproc)Zek_Init;
  locZekType.tp_dealloc = (destructor)Zek_Dealloc;
  locZekType.tp_methods = locZekMethods;
  locZekType.tp_getset = locZekGetSet;
  locZekType.tp_getattro = Zek_GetAttr;
  locZekType.tp_setattro = Zek_SetAttr;
  locSupportWeaponType.tp_basicsize = sizeof(KPySupportWeapon);
  locSupportWeaponType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
  locSupportWeaponType.tp_doc = "Base for a python support weapon";
  locSupportWeaponType.tp_new = SupportWeapon_New;
  locSupportWeaponType.tp_methods = locSupportWeaponMethods;
  const bool locZek = PyType_Ready(&locZekType) == 0;
  KC_ASSERT_TEXT(locZek, "pyZekType");
  const bool locSupport = PyType_Ready(&locSupportWeaponType) == 0;
  KC_ASSERT_TEXT(locSupport, "pySypportWeaponType");
  // Both types are readied before this test, so a failure of the first does not hide one of the
  // second.
  if (!locZek || !locSupport || !aCommonModule)
    return false;
  // A repeated call releases the exception class of the previous one before it makes another.
  Py_CLEAR(locUnknownZekMember);
  locUnknownZekMember = PyErr_NewException("zav.common.UnknownZekMemberException", nullptr, nullptr);
  if (!locUnknownZekMember)
    return false;
  // PyModule_AddObject takes over one reference when it succeeds. The extra ones leave the static
  // pointer and the static type objects with a reference of their own.
  Py_INCREF(locUnknownZekMember);
  Py_INCREF(&locZekType);
  Py_INCREF(&locSupportWeaponType);
  return PyModule_AddObject(aCommonModule, "UnknownZekMemberException", locUnknownZekMember) == 0 &&
         PyModule_AddObject(aCommonModule, "Zek", (PyObject*)&locZekType) == 0 &&
         PyModule_AddObject(aCommonModule, "SupportWeapon", (PyObject*)&locSupportWeaponType) == 0;
}

// Accepts subclasses as well, since the type allows scripts to derive from it.
bool ZAVO_KPycbase::KPyZek_Check(PyObject* anObject)
{
  return anObject && (Py_TYPE(anObject) == &locZekType || PyType_IsSubtype(Py_TYPE(anObject), &locZekType));
}

const Zek* ZAVO_KPycbase::GetZek(PyObject* anObject)
{
  return KPyZek_Check(anObject) ? ((KPyZek*)anObject)->myNode : nullptr;
}

bool ZAVO_KPycbase::KPySupportWeapon_Check(PyObject* anObject)
{
  return anObject && (Py_TYPE(anObject) == &locSupportWeaponType ||
                      PyType_IsSubtype(Py_TYPE(anObject), &locSupportWeaponType));
}

// A null node still gives an object, whose methods raise that it holds no data. The result is null
// only when the allocation fails.
PyObject* ZAVO_KPycbase::CreateZek(const Zek* aNode)
{
  KPyZek* locObject = (KPyZek*)Zek_New(&locZekType, nullptr, nullptr);
  if (locObject)
    locObject->myNode = aNode;
  return (PyObject*)locObject;
}

PyObject* ZAVO_KPycbase::CreateSupportWeapon(const SYCO_SupportThing* aDefinition)
{
  KPySupportWeapon* locObject = (KPySupportWeapon*)SupportWeapon_New(&locSupportWeaponType, nullptr, nullptr);
  if (locObject)
    locObject->myDefinition = aDefinition;
  return (PyObject*)locObject;
}
