/*
 * Puts the engine's file and memory layer under the interpreter in two phases.
 * ksv_PrepareInterpreter sets the raw allocator and the code-read hook and registers "_ksv" before
 * the interpreter starts; ksv_InstallInterpreterHooks then runs the embedded Python text, which
 * imports "_ksv" and builds on it. An import goes from KsvFinder, which probes with ispackage and
 * stat, to KsvLoader, which fetches bytes with read. An opened file goes from _ksv_open through a
 * buffered wrapper and KsvRaw to a KsvPyFile, whose methods call the ksv_ functions.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "ksv_pyhooks.h"

#include "kc_debug.h"
#include "ksv_file.h"

#include <cstring>

namespace
{
  // The four stand together: a block from ksv_malloc starts with the layer's header, so only
  // ksv_realloc and ksv_free may take it back. The first parameter is the allocator's context,
  // which is null here and ignored.
  void* RawMalloc(void*, size_t aSize) { return ksv_malloc(aSize); }
  void* RawCalloc(void*, size_t aCount, size_t aSize) { return ksv_calloc(aCount, aSize); }
  void* RawRealloc(void*, void* aBlock, size_t aSize) { return ksv_realloc(aBlock, aSize); }
  void RawFree(void*, void* aBlock) { ksv_free(aBlock); }

  // The whole content of a file, or null with FileNotFoundError set.
  PyObject* ReadWhole(const char* aPath)
  {
    KsvFile* locFile = ksv_fopen(aPath, "rb");
    if (!locFile)
    {
      PyErr_Format(PyExc_FileNotFoundError, "No such file: '%.400s'", aPath);
      return nullptr;
    }
    const uint32_t locSize = ksv_filesize(locFile);
    PyObject* locBytes = PyBytes_FromStringAndSize(nullptr, (Py_ssize_t)locSize);
    // The bytes object starts with uninitialised content, so a short read drops it and raises
    // OSError instead of handing out a partly filled buffer. An empty file skips the read and
    // gives b"".
    if (locBytes && locSize && ksv_fread(PyBytes_AS_STRING(locBytes), 1, locSize, locFile) != locSize)
    {
      Py_CLEAR(locBytes);
      PyErr_Format(PyExc_OSError, "Could not read '%.400s'", aPath);
    }
    // Success, a failed allocation and a short read all pass here, so the handle is closed once on
    // each; a null locBytes already has its exception set.
    ksv_fclose(locFile);
    return locBytes;
  }

  // Answers the interpreter's request for a readable binary stream over a code file. The content
  // is read whole into a BytesIO, so no engine handle stays open behind the stream.
  PyObject* OpenCodeHook(PyObject* aPath, void*)
  {
    const char* locPath = PyUnicode_AsUTF8(aPath);
    if (!locPath)
      return nullptr;
    PyObject* locBytes = ReadWhole(locPath);
    if (!locBytes)
      return nullptr;
    PyObject* locIo = PyImport_ImportModule("io");
    PyObject* locStream = locIo ? PyObject_CallMethod(locIo, "BytesIO", "O", locBytes) : nullptr;
    Py_XDECREF(locIo);
    // The stream keeps what it needs of the bytes, so the local references go whether the call
    // worked or not. A null locStream carries the exception of the failed import or call.
    Py_DECREF(locBytes);
    return locStream;
  }

  // ---- "_ksv": the layer as the importer and the file objects see it ----------

  PyObject* Ksv_Exists(PyObject*, PyObject* anArgs)
  {
    const char* locPath;
    if (!PyArg_ParseTuple(anArgs, "s", &locPath))
      return nullptr;
    return PyBool_FromLong(ksv_exists(locPath));
  }

  PyObject* Ksv_IsPackage(PyObject*, PyObject* anArgs)
  {
    const char* locPath;
    if (!PyArg_ParseTuple(anArgs, "s", &locPath))
      return nullptr;
    return PyBool_FromLong(ksv_ispackage(locPath));
  }

  PyObject* Ksv_Read(PyObject*, PyObject* anArgs)
  {
    const char* locPath;
    if (!PyArg_ParseTuple(anArgs, "s", &locPath))
      return nullptr;
    // A missing file raises FileNotFoundError here, while Ksv_Stat answers None for it, which lets
    // the finder probe for names without handling exceptions.
    return ReadWhole(locPath);
  }

  // (time stamp, size) of a file, or None.
  PyObject* Ksv_Stat(PyObject*, PyObject* anArgs)
  {
    const char* locPath;
    if (!PyArg_ParseTuple(anArgs, "s", &locPath))
      return nullptr;
    char locNormal[260];
    // GetFileInfo is called directly, not by way of ksv_fopen, so the path has to be brought into
    // the same form first: "./scripts/a.py" is looked up as "scripts/a.py".
    ksv_NormalisePath(locPath, locNormal);
    uint32_t locTime = 0;
    uint32_t locSize = 0;
    KC_String locArchive;
    if (!KF_File::GetFileInfo(locNormal, &locTime, &locSize, &locArchive))
      Py_RETURN_NONE;
    // The tuple has a third element: True when no archive name came back, which the Python text
    // reads as "on disk". It decides whether a path is made absolute and whether compiled code is
    // written beside the source.
    return Py_BuildValue("(KIO)", (unsigned long long)locTime, (unsigned int)locSize,
                         locArchive.GetLength() == 0 ? Py_True : Py_False);
  }

  // ---- File objects ---------------------------------------------------------------

  struct KsvPyFile
  {
    // Must stay the first member, because the methods cast between KsvPyFile* and PyObject*.
    PyObject_HEAD
    KsvFile* myFile;
    // True only for a handle from ksv_fopen. The standard streams are borrowed, so Close and
    // Dealloc must not pass them to ksv_fclose.
    bool myOwned;
  };

  PyObject* KsvPyFile_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KsvPyFile* locSelf = (KsvPyFile*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      // An object can exist without a successful __init__; the null handle makes CheckOpen refuse
      // it and Dealloc skip the close.
      locSelf->myFile = nullptr;
      locSelf->myOwned = false;
    }
    return (PyObject*)locSelf;
  }

  // File(path, mode) opens through the layer; File(kind) is a standard stream.
  int KsvPyFile_Init(KsvPyFile* aSelf, PyObject* anArgs, PyObject*)
  {
    int locKind = 0;
    // The single-integer form is tried first. File("a.txt", "rb") fails this parse and leaves an
    // exception pending, which has to be cleared before the second parse.
    if (PyArg_ParseTuple(anArgs, "i", &locKind))
    {
      // The accepted numbers are KIND_STDIN to KIND_STDERR; 0 is KIND_FILE, which needs a path.
      if (locKind < 1 || locKind > 3)
      {
        PyErr_SetString(PyExc_ValueError, "a standard stream is 1, 2 or 3");
        return -1;
      }
      aSelf->myFile = locKind == 1 ? ksv_stdin() : locKind == 2 ? ksv_stdout() : ksv_stderr();
      aSelf->myOwned = false;
      return 0;
    }
    PyErr_Clear();
    const char* locPath;
    const char* locMode;
    if (!PyArg_ParseTuple(anArgs, "ss", &locPath, &locMode))
      return -1;
    // Tested ahead of the ordinary open, so a mode such as "ab" raises a ValueError naming the
    // mode and not the FileNotFoundError below.
    if (strchr(locMode, 'a'))
    {
      ksv_fopen(locPath, locMode);  // logs the refusal
      PyErr_Format(PyExc_ValueError, "append mode is not supported: '%.400s' with mode '%.20s'", locPath, locMode);
      return -1;
    }
    KsvFile* locFile = ksv_fopen(locPath, locMode);
    if (!locFile)
    {
      PyErr_Format(PyExc_FileNotFoundError, "Could not open '%.400s' with mode '%.20s'", locPath, locMode);
      return -1;
    }
    aSelf->myFile = locFile;
    aSelf->myOwned = true;
    return 0;
  }

  // A second close does nothing, since the first leaves a null handle. The fields are cleared
  // before the result is examined, so Dealloc cannot close the same handle again after a failure.
  // A written file reaches the disk on closing, so a write error can first show here.
  PyObject* KsvPyFile_Close(KsvPyFile* aSelf, PyObject*)
  {
    int locResult = 0;
    if (aSelf->myOwned && aSelf->myFile)
      locResult = ksv_fclose(aSelf->myFile);
    aSelf->myFile = nullptr;
    aSelf->myOwned = false;
    if (locResult != 0)
    {
      PyErr_SetString(PyExc_OSError, "the file could not be written");
      return nullptr;
    }
    Py_RETURN_NONE;
  }

  // Closes a file that the script dropped without closing, which is also what sends its written
  // image to the disk.
  void KsvPyFile_Dealloc(KsvPyFile* aSelf)
  {
    if (aSelf->myOwned && aSelf->myFile)
      ksv_fclose(aSelf->myFile);
    Py_TYPE(aSelf)->tp_free((PyObject*)aSelf);
  }

  bool CheckOpen(KsvPyFile* aSelf)
  {
    if (aSelf->myFile)
      return true;
    PyErr_SetString(PyExc_ValueError, "I/O operation on closed file.");
    return false;
  }

  PyObject* KsvPyFile_ReadInto(KsvPyFile* aSelf, PyObject* anArgs)
  {
    Py_buffer locBuffer;
    // The open check comes first because a successful "w*" parse locks the caller's buffer until
    // PyBuffer_Release; failing after it would leave the buffer locked.
    if (!CheckOpen(aSelf) || !PyArg_ParseTuple(anArgs, "w*", &locBuffer))
      return nullptr;
    // With an item size of 1 the result counts bytes. A count of 0 tells the buffered reader above
    // that the file has ended.
    const size_t locRead = ksv_fread(locBuffer.buf, 1, (size_t)locBuffer.len, aSelf->myFile);
    PyBuffer_Release(&locBuffer);
    return PyLong_FromSize_t(locRead);
  }

  PyObject* KsvPyFile_Write(KsvPyFile* aSelf, PyObject* anArgs)
  {
    Py_buffer locBuffer;
    if (!CheckOpen(aSelf) || !PyArg_ParseTuple(anArgs, "y*", &locBuffer))
      return nullptr;
    const size_t locWritten = ksv_fwrite(locBuffer.buf, 1, (size_t)locBuffer.len, aSelf->myFile);
    const Py_ssize_t locWanted = locBuffer.len;
    PyBuffer_Release(&locBuffer);
    // Zero bytes taken from a non-empty buffer is an error, as the buffered writer would otherwise
    // make no progress. Writing b"" returns 0, and a partial count is passed up for the writer to
    // send the rest.
    if (locWanted > 0 && locWritten == 0)
    {
      PyErr_SetString(PyExc_OSError, "the file refused the write");
      return nullptr;
    }
    return PyLong_FromSize_t(locWritten);
  }

  PyObject* KsvPyFile_Seek(KsvPyFile* aSelf, PyObject* anArgs)
  {
    long locOffset;
    int locWhence = 0;
    if (!CheckOpen(aSelf) || !PyArg_ParseTuple(anArgs, "l|i", &locOffset, &locWhence))
      return nullptr;
    if (ksv_fseek(aSelf->myFile, locOffset, locWhence) != 0)
    {
      PyErr_Format(PyExc_OSError, "cannot seek to %ld from %d", locOffset, locWhence);
      return nullptr;
    }
    // Python expects the new position, while ksv_fseek reports only success. In a 100-byte file
    // seek(-10, 2) returns 90, and seek(1, 2) raises OSError because 101 lies past the end.
    return PyLong_FromLong(ksv_ftell(aSelf->myFile));
  }

  PyObject* KsvPyFile_Tell(KsvPyFile* aSelf, PyObject*)
  {
    if (!CheckOpen(aSelf))
      return nullptr;
    return PyLong_FromLong(ksv_ftell(aSelf->myFile));
  }

  PyObject* KsvPyFile_Writable(KsvPyFile* aSelf, PyObject*)
  {
    if (!CheckOpen(aSelf))
      return nullptr;
    // The comparison relies on KIND_STDOUT and KIND_STDERR being the highest kinds in the enum.
    return PyBool_FromLong(aSelf->myFile->myWriting || aSelf->myFile->myKind >= KsvFile::KIND_STDOUT);
  }

  PyObject* KsvPyFile_Readable(KsvPyFile* aSelf, PyObject*)
  {
    if (!CheckOpen(aSelf))
      return nullptr;
    // This is the exact opposite of KsvPyFile_Writable for each kind, so a file is either read or
    // written, and _ksv_open can pick its buffer class from readable() alone.
    return PyBool_FromLong(!aSelf->myFile->myWriting && aSelf->myFile->myKind != KsvFile::KIND_STDOUT &&
                           aSelf->myFile->myKind != KsvFile::KIND_STDERR);
  }

  PyMethodDef locFileMethods[] = {
    {"close", (PyCFunction)KsvPyFile_Close, METH_NOARGS, nullptr},
    {"readinto", (PyCFunction)KsvPyFile_ReadInto, METH_VARARGS, nullptr},
    {"write", (PyCFunction)KsvPyFile_Write, METH_VARARGS, nullptr},
    {"seek", (PyCFunction)KsvPyFile_Seek, METH_VARARGS, nullptr},
    {"tell", (PyCFunction)KsvPyFile_Tell, METH_NOARGS, nullptr},
    {"writable", (PyCFunction)KsvPyFile_Writable, METH_NOARGS, nullptr},
    {"readable", (PyCFunction)KsvPyFile_Readable, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // Only the name is set here; the remaining slots stay zero until CreateKsvModule fills them.
  PyTypeObject locFileType = {
    PyVarObject_HEAD_INIT(nullptr, 0) "_ksv.File",
  };

  PyMethodDef locModuleMethods[] = {
    {"exists", Ksv_Exists, METH_VARARGS, nullptr},
    {"ispackage", Ksv_IsPackage, METH_VARARGS, nullptr},
    {"read", Ksv_Read, METH_VARARGS, nullptr},
    {"stat", Ksv_Stat, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // The -1 declares that the module keeps its state in globals, here the static locFileType, and
  // so has no state per interpreter.
  PyModuleDef locModule = {
    PyModuleDef_HEAD_INIT, "_ksv", "The engine's file layer as the importer and the file objects use it.", -1,
    locModuleMethods, nullptr, nullptr, nullptr, nullptr,
  };

  // Runs when "_ksv" is first imported, which the embedded text does in its first line. A null
  // return with its exception set makes that import fail.
  PyObject* CreateKsvModule()
  {
    locFileType.tp_basicsize = sizeof(KsvPyFile);
    // Without the base-type flag Python code cannot derive from File, so KsvRaw holds one as a
    // member.
    locFileType.tp_flags = Py_TPFLAGS_DEFAULT;
    locFileType.tp_new = KsvPyFile_New;
    locFileType.tp_init = (initproc)KsvPyFile_Init;
    locFileType.tp_dealloc = (destructor)KsvPyFile_Dealloc;
    locFileType.tp_methods = locFileMethods;
    // Has to follow the slot assignments, since it completes the type from them and inherits what
    // was left empty.
    if (PyType_Ready(&locFileType) < 0)
      return nullptr;
    PyObject* locModuleObject = PyModule_Create(&locModule);
    if (!locModuleObject)
      return nullptr;
    // PyModule_AddObject takes over a reference only when it succeeds, so one is added for it and
    // dropped by hand on failure.
    Py_INCREF(&locFileType);
    if (PyModule_AddObject(locModuleObject, "File", (PyObject*)&locFileType) < 0)
    {
      Py_DECREF(&locFileType);
      Py_DECREF(locModuleObject);
      return nullptr;
    }
    return locModuleObject;
  }

  // The importer, the engine's open and the standard streams, in the
  // interpreter's own terms over "_ksv".
  const char* const locBootstrap = R"PY(
import sys, io, os, builtins, _ksv
import importlib.abc, importlib.util

class KsvLoader(importlib.abc.SourceLoader):
    def __init__(self, fullname, path):
        self.name = fullname
        self.path = path
    def get_filename(self, fullname):
        return self.path
    def get_data(self, path):
        return _ksv.read(path)
    def path_stats(self, path):
        found = _ksv.stat(path)
        if found is None:
            raise OSError("no file " + path)
        return {"mtime": found[0], "size": found[1]}
    def set_data(self, path, data):
        # Compiled modules are kept beside sources on disk only, never for
        # a module that an archive holds.
        source = importlib.util.source_from_cache(path)
        found = _ksv.stat(source)
        if found is None or not found[2]:
            return
        try:
            with _ksv_open(path, "wb") as out:
                out.write(data)
        except OSError:
            pass

def _ksv_absolute(path):
    return path if os.path.isabs(path) else os.path.join(os.getcwd(), path)

class KsvFinder:
    @classmethod
    def find_spec(cls, fullname, path=None, target=None):
        tail = fullname.rpartition(".")[2]
        for folder in (path if path is not None else sys.path):
            if not isinstance(folder, str):
                continue
            base = folder + "/" + tail if folder else tail
            if _ksv.ispackage(base):
                init = base + "/__init__.py"
                found = _ksv.stat(init)
                if found is not None and found[2]:
                    base = _ksv_absolute(base)
                    init = base + "/__init__.py"
                return importlib.util.spec_from_file_location(
                    fullname, init, loader=KsvLoader(fullname, init), submodule_search_locations=[base])
            source = base + ".py"
            found = _ksv.stat(source)
            if found is not None:
                # Files on disk are named by their absolute path, as the
                # interpreter's own finder names them.
                if found[2]:
                    source = _ksv_absolute(source)
                return importlib.util.spec_from_file_location(fullname, source, loader=KsvLoader(fullname, source))
        return None
    @classmethod
    def invalidate_caches(cls):
        pass

class KsvRaw(io.RawIOBase):
    def __init__(self, file, mode):
        self._file = _ksv.File(file, mode) if isinstance(file, str) else _ksv.File(file)
        self.name = file
        self.mode = mode
    def readable(self):
        return self._file.readable()
    def writable(self):
        return self._file.writable()
    def seekable(self):
        return True
    def readinto(self, buffer):
        return self._file.readinto(buffer)
    def write(self, data):
        return self._file.write(data)
    def seek(self, offset, whence=0):
        return self._file.seek(offset, whence)
    def tell(self):
        return self._file.tell()
    def close(self):
        if not self.closed:
            try:
                self._file.close()
            finally:
                super().close()

def _ksv_open(file, mode="r", buffering=-1, encoding=None, errors=None, newline=None, closefd=True, opener=None):
    if not isinstance(file, str):
        raise TypeError("open() takes a file name, not %s" % type(file).__name__)
    if not isinstance(mode, str) or not set(mode) <= set("rwabt+U"):
        raise ValueError("invalid mode: %r" % (mode,))
    raw = KsvRaw(file, mode)
    buffered = io.BufferedReader(raw) if raw.readable() else io.BufferedWriter(raw)
    if "b" in mode:
        return buffered
    text = io.TextIOWrapper(buffered, encoding or "utf-8", errors, newline)
    text.mode = mode
    return text

def _ksv_stream(kind, name):
    raw = KsvRaw(kind, "r" if kind == 1 else "w")
    raw.name = name
    buffered = io.BufferedReader(raw) if kind == 1 else io.BufferedWriter(raw)
    return io.TextIOWrapper(buffered, "utf-8", "backslashreplace", line_buffering=True)

sys.meta_path.insert(0, KsvFinder)
builtins.open = _ksv_open
io.open = _ksv_open
sys.stdin = sys.__stdin__ = _ksv_stream(1, "<stdin>")
sys.stdout = sys.__stdout__ = _ksv_stream(2, "<stdout>")
sys.stderr = sys.__stderr__ = _ksv_stream(3, "<stderr>")
)PY";

  // Set only after all the steps of ksv_PrepareInterpreter have succeeded; later calls then return
  // early, as the code-read hook cannot be set twice.
  bool locPrepared = false;
}

bool ksv_PrepareInterpreter()
{
  if (locPrepared)
    return true;
  PyMemAllocatorEx locAllocator = {nullptr, RawMalloc, RawCalloc, RawRealloc, RawFree};
  // Has to happen before the interpreter allocates: a block from the default allocator has no
  // layer header and must not reach ksv_free. The struct is copied, so a local is enough.
  PyMem_SetAllocator(PYMEM_DOMAIN_RAW, &locAllocator);
  if (PyFile_SetOpenCodeHook(OpenCodeHook, nullptr) != 0)
  {
    KC_ERROR("ksv_PrepareInterpreter: the interpreter's code reads could not be routed to the file layer");
    return false;
  }
  // The table of built-in modules can be extended only before the interpreter starts. The name
  // must match the import in the embedded text.
  if (PyImport_AppendInittab("_ksv", CreateKsvModule) != 0)
  {
    KC_ERROR("ksv_PrepareInterpreter: the module \"_ksv\" could not be registered");
    return false;
  }
  locPrepared = true;
  return true;
}

// Runs the embedded text once the interpreter is up. Its finder tries a package before a module:
// for "a.b" with the package path "scripts/a" it checks "scripts/a/b" as a package, then
// "scripts/a/b.py". The text's own imports still use the interpreter's finders, because KsvFinder
// joins sys.meta_path near the end.
bool ksv_InstallInterpreterHooks()
{
  // A dictionary of its own keeps the text's names out of __main__. The functions defined there
  // hold it as their globals, so it outlives the Py_DECREF below.
  PyObject* locGlobals = PyDict_New();
  if (!locGlobals)
    return false;
  PyDict_SetItemString(locGlobals, "__builtins__", PyEval_GetBuiltins());
  PyObject* locCode = Py_CompileString(locBootstrap, "<engine files>", Py_file_input);
  PyObject* locResult = locCode ? PyEval_EvalCode(locCode, locGlobals, locGlobals) : nullptr;
  Py_XDECREF(locCode);
  Py_DECREF(locGlobals);
  if (!locResult)
  {
    KC_ERROR("ksv_InstallInterpreterHooks: the importer and file objects could not be installed");
    // Covers a compile error as well as a runtime one, and clears the exception so that none is
    // left pending for the caller.
    PyErr_Print();
    return false;
  }
  Py_DECREF(locResult);
  return true;
}
