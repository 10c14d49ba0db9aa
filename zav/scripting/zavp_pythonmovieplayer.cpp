// "zav.player.movieplayer": the client scripts drive the 3D world's movie
// player (scripted presentations). The presentation documents are named by
// members of the map; every call needs the movie player.
#include <Python.h>

#include "zavp_pythonmodules.h"

#include "syco_missioninfo.h"
#include "zavp_root.h"
#include "zavp_scriptclient.h"
#include "zek.h"

namespace
{
  // The instance is fetched anew on each call, because it is set only while a client script runs.
  // A null result means the RuntimeError is already set, so callers just return null.
  ZAVP_ScriptClient* MoviePlayerClient()
  {
    ZAVP_ScriptClient* locClient = ZAVP_ScriptClient::GetInstance();
    if (!locClient || !locClient->HasMoviePlayer())
    {
      PyErr_SetString(PyExc_RuntimeError, "ZA3D_KMoviePlayer not initialized.");
      return nullptr;
    }
    return locClient;
  }

  // The presentation document that the map member names; null with the
  // exception set when the member or its value is missing.
  const char* MovieFile(const char* aMember, const char* aFunction)
  {
    const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
    // Having no mission counts as having no such member, so both cases raise the same exception.
    const Zek* locMember = locMission ? locMission->GetMapMember(aMember) : nullptr;
    if (!locMember)
    {
      PyErr_Format(PyExc_Exception, "ZAVP_PythonCMoviePlayer_%s() Invalid velm member %.255s", aFunction, aMember);
      return nullptr;
    }
    const char* locFile = locMember->GetValue();
    // An empty value is refused like a missing one, so callers never get an empty file name.
    if (!locFile || !locFile[0])
    {
      PyErr_Format(PyExc_Exception, "ZAVP_PythonCMoviePlayer_%s() Could not fetch value from velm member", aFunction);
      return nullptr;
    }
    return locFile;
  }

  // With the arguments ("intro", "Start") and a map member "intro" holding "movies/a.zek", the
  // client is asked for the presentation "Start" of "movies/a.zek".
  PyObject* MoviePlayer_LoadKMovie(PyObject*, PyObject* anArgs)
  {
    const char* locMember;
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "ss", &locMember, &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    // MovieFile() is skipped when there is no client, which keeps the RuntimeError from being
    // replaced. Either failure leaves locFile null with an exception set, so one test covers both.
    const char* locFile = locClient ? MovieFile(locMember, "LoadKMovie") : nullptr;
    if (!locFile)
      return nullptr;
    // A refusal by the client becomes an exception; the script gets True or an error, not False.
    if (!locClient->LoadKMovie(locFile, locName))
    {
      PyErr_SetString(PyExc_Exception, "PyError(client): zavp.LoadKMovie() Bad zek name or velm class.");
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  // The argument tuple is not parsed, so surplus arguments are ignored instead of raising a
  // TypeError.
  PyObject* MoviePlayer_UnloadKMovie(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    if (!locClient)
      return nullptr;
    locClient->UnloadKMovie();
    Py_RETURN_TRUE;
  }

  // The name goes to the client as it is; the client's call returns nothing, so an unknown name
  // cannot be reported here.
  PyObject* MoviePlayer_ControlScriptCam(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    if (!locClient)
      return nullptr;
    locClient->ControlScriptCam(locName);
    Py_RETURN_TRUE;
  }

  PyObject* MoviePlayer_ReleaseScriptCam(PyObject*, PyObject*)
  {
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    if (!locClient)
      return nullptr;
    locClient->ReleaseScriptCam();
    Py_RETURN_TRUE;
  }

  PyObject* MoviePlayer_SetGetY(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    int locOn;
    if (!PyArg_ParseTuple(anArgs, "si", &locName, &locOn))
      return nullptr;
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    if (!locClient)
      return nullptr;
    // Just the value 1 switches it on: True arrives as 1, while 2 or -1 switches it off.
    locClient->SetGetY(locName, locOn == 1);
    Py_RETURN_TRUE;
  }

  // Unlike LoadKMovie, this takes the file name itself and not the name of a map member.
  PyObject* MoviePlayer_PreloadKMovie(PyObject*, PyObject* anArgs)
  {
    const char* locFile;
    if (!PyArg_ParseTuple(anArgs, "s", &locFile))
      return nullptr;
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    if (!locClient)
      return nullptr;
    locClient->PreloadKMovie(locFile);
    Py_RETURN_TRUE;
  }

  PyObject* MoviePlayer_PreStartMovieMusic(PyObject*, PyObject* anArgs)
  {
    const char* locMember;
    const char* locName;
    // The time is the optional third argument; it stays 0 when the script leaves it out, because
    // the parser does not touch variables of missing optional arguments.
    float locTime = 0.0f;
    if (!PyArg_ParseTuple(anArgs, "ss|f", &locMember, &locName, &locTime))
      return nullptr;
    ZAVP_ScriptClient* locClient = MoviePlayerClient();
    const char* locFile = locClient ? MovieFile(locMember, "PreStartMovieMusic") : nullptr;
    if (!locFile)
      return nullptr;
    if (!locClient->PreStartMovieMusic(locFile, locName, locTime))
    {
      PyErr_SetString(PyExc_Exception, "PyError(client): zavp.PreStartMovieMusic() Bad zek name or velm class.");
      return nullptr;
    }
    Py_RETURN_TRUE;
  }

  // The movie player module has no documentation strings.
  PyMethodDef locMoviePlayerMethods[] = {
    {"LoadKMovie", MoviePlayer_LoadKMovie, METH_VARARGS, nullptr},
    {"UnloadKMovie", MoviePlayer_UnloadKMovie, METH_VARARGS, nullptr},
    {"ControlScriptCam", MoviePlayer_ControlScriptCam, METH_VARARGS, nullptr},
    {"ReleaseScriptCam", MoviePlayer_ReleaseScriptCam, METH_VARARGS, nullptr},
    {"SetGetY", MoviePlayer_SetGetY, METH_VARARGS, nullptr},
    {"PreloadKMovie", MoviePlayer_PreloadKMovie, METH_VARARGS, nullptr},
    {"PreStartMovieMusic", MoviePlayer_PreStartMovieMusic, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
}

PyMethodDef* ZAVP_PythonModules::GetMoviePlayerMethods()
{
  // Python keeps pointers into a method table for as long as its functions live, so the table has
  // static storage and is not built per call.
  return locMoviePlayerMethods;
}
