/*
 * Implements the functions scripts call in the player module and its sound module, and hands out
 * the two method tables that list them. Each handler parses its Python arguments first, then
 * returns a new reference, or nullptr with an exception set. A missing sound engine is answered
 * with False, while a missing UI handler, an unknown instance or an unknown sound name raises.
 * MissionInstance and ApplicationId do the lookups that several handlers share, and they set the
 * exception themselves so that callers only pass nullptr on.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavp_pythonmodules.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "ks2_engine.h"
#include "ks2_sound.h"
#include "sy3d_console.h"
#include "syco_missioninfo.h"
#include "syp_uihandler.h"
#include "zek.h"
#include "zavp_root.h"
#include "zavo_pythonc.h"

#include <cstring>

namespace
{
  // ---- zav.player -----------------------------------------------------------------

  PyObject* Player_write(PyObject*, PyObject* anArgs)
  {
    const char* locText;
    // Python's print sends a text and its line end as separate writes, and the test below drops
    // the lone line end. It looks at the first character only, so "\nabc" is dropped whole. The
    // console gets at most 246 bytes of a longer text.
    if (!PyArg_ParseTuple(anArgs, "s:py_write", &locText))
      return nullptr;
    if (locText[0] != '\n')
      SY3D_Console::Printf("%.246s", locText);
    Py_RETURN_TRUE;
  }

  // Python expects a flush method beside write on an object that serves as sys.stdout.
  PyObject* Player_flush(PyObject*, PyObject*) { Py_RETURN_NONE; }

  PyObject* Player_ShowMessageBox(PyObject*, PyObject* anArgs)
  {
    const char *locA, *locB, *locC, *locD;
    int locValue;
    float locTime = 0.0f;
    if (!PyArg_ParseTuple(anArgs, "ssssi|f", &locA, &locB, &locC, &locD, &locValue, &locTime))
      return nullptr;
    Py_RETURN_TRUE;
  }

  // A script text as the engine's UTF-16 text.
  bool LocText(PyObject* aText, KC_Str<KC_LocChar>& anOut)
  {
    // The "-le" codec writes no byte order mark, so the bytes are text from the start. "strict"
    // makes a lone surrogate fail here with the exception already set.
    PyObject* locBytes = PyUnicode_AsEncodedString(aText, "utf-16-le", "strict");
    if (!locBytes)
      return false;
    // Counts 16-bit units, not characters: a character outside the basic plane takes 4 bytes and
    // so counts as 2.
    const Py_ssize_t locCount = PyBytes_GET_SIZE(locBytes) / 2;
    // One unit more than the text, for the 16-bit terminator: a bytes object guarantees only a
    // single zero byte after its data.
    KC_LocChar* locBuffer = new KC_LocChar[(size_t)locCount + 1];
    memcpy(locBuffer, PyBytes_AS_STRING(locBytes), (size_t)locCount * 2);
    locBuffer[locCount] = 0;
    anOut = locBuffer;
    delete[] locBuffer;
    Py_DECREF(locBytes);
    return true;
  }

  PyObject* Player_PostScreenMessage(PyObject*, PyObject* anArgs)
  {
    PyObject* locText;
    // "U" accepts only a str and lends its reference, so locText is not released here.
    if (!PyArg_ParseTuple(anArgs, "U", &locText))
      return nullptr;
    if (!ZAVP_Root::ourUIHandler)
    {
      PyErr_SetString(PyExc_RuntimeError, "UI handler not initialized.");
      return nullptr;
    }
    KC_Str<KC_LocChar> locMessage;
    if (!LocText(locText, locMessage))
      return nullptr;
    ZAVP_Root::ourUIHandler->PostScreenMessage(locMessage.GetString(), 1, 10.0f);
    Py_RETURN_TRUE;
  }

  // Effects, music, voice and ambient volumes; a negative value leaves its
  // groups alone, a value above 1 counts as 1.
  PyObject* Player_SetSoundVolumes(PyObject*, PyObject* anArgs)
  {
    float locEffects, locMusic, locVoice, locAmbient, locFade = 0.0f;
    if (!PyArg_ParseTuple(anArgs, "ffff|f", &locEffects, &locMusic, &locVoice, &locAmbient, &locFade))
      return nullptr;
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    if (!locEngine)
      Py_RETURN_FALSE;
    // Rows pair a script value with the application ids it drives; myCount says how many entries
    // of myIds are valid, the rest are zero filler. SetSoundVolumes(0.5, -1, 2, 0) sets id 0 to
    // 0.5 and id 1 to 0, leaves id 2 alone, and sets ids 4, 5 and 3 to 1.
    const struct { float myVolume; int myIds[3]; int myCount; } locGroups[] = {
      {locEffects, {0}, 1}, {locAmbient, {1}, 1}, {locMusic, {2}, 1}, {locVoice, {4, 5, 3}, 3},
    };
    for (const auto& locGroup : locGroups)
    {
      if (locGroup.myVolume < 0.0f)
        continue;
      const float locVolume = locGroup.myVolume > 1.0f ? 1.0f : locGroup.myVolume;
      for (int i = 0; i < locGroup.myCount; ++i)
        locEngine->SetApplicationVolume(locGroup.myIds[i], locVolume, locFade, true);
    }
    Py_RETURN_TRUE;
  }

  // The named instance of the running mission, or null with the exception set.
  const Zek* MissionInstance(PyObject* anArgs)
  {
    // Takes the caller's whole argument tuple, so a caller must not expect further arguments
    // beside the name.
    const char* locName;
    if (!PyArg_ParseTuple(anArgs, "s", &locName))
      return nullptr;
    const SYCO_MissionInfo* locMission = ZAVP_Root::ourMission;
    // Without a running mission the lookup counts as not found and raises the same exception as an
    // unknown name.
    const Zek* locInstance = locMission ? locMission->FindInstance(locName, SYCO_MissionInfo::INSTANCE_ANY) : nullptr;
    if (!locInstance)
      PyErr_Format(PyExc_Exception, "No such instance %.255s. Check your velm.", locName);
    return locInstance;
  }

  PyObject* Player_GetInstancePosition(PyObject*, PyObject* anArgs)
  {
    const Zek* locInstance = MissionInstance(anArgs);
    if (!locInstance)
      return nullptr;
    // An instance without a "myPosition" member answers the origin instead of raising.
    const Zek* locPosition = locInstance->GetMember("myPosition", 0);
    const KC_Vector3f locValue = locPosition ? KC_Vector3f(locPosition->GetMemberValueFloat("myX", 0),
                                                           locPosition->GetMemberValueFloat("myY", 0),
                                                           locPosition->GetMemberValueFloat("myZ", 0))
                                             : KC_Vector3f(0.0f, 0.0f, 0.0f);
    return ZAVO_PythonC::KC_Vector3f2PyPosition(locValue);
  }

  PyObject* Player_GetInstanceRadius(PyObject*, PyObject* anArgs)
  {
    const Zek* locInstance = MissionInstance(anArgs);
    if (!locInstance)
      return nullptr;
    // Only these two types carry a radius of their own. A command point counts as 1.0 and every
    // other type as 0.0, without an exception.
    if (locInstance->IsType("ZavedAreaInstance") || locInstance->IsType("ZavedPerimeterpointInstance"))
      return PyFloat_FromDouble(locInstance->GetMemberValueFloat("myRadius", 0));
    if (locInstance->IsType("ZavedCommandpointInstance"))
      return PyFloat_FromDouble(1.0);
    return PyFloat_FromDouble(0.0);
  }

  // Python keeps pointers into this table for its function objects, so it must live as long as
  // they do. The row of nulls ends it.
  PyMethodDef locPlayerMethods[] = {
    {"GetInstancePosition", Player_GetInstancePosition, METH_VARARGS, "Returns the position of an instance."},
    {"GetInstanceRadius", Player_GetInstanceRadius, METH_VARARGS, "Returns the radius of an instance."},
    {"SetSoundVolumes", Player_SetSoundVolumes, METH_VARARGS, "Sets application sound volumes"},
    {"PostScreenMessage", Player_PostScreenMessage, METH_VARARGS, "Writes a text to the screen in screen space"},
    {"write", Player_write, METH_VARARGS, "Writes a string to the ingame console"},
    {"flush", Player_flush, METH_NOARGS, "Nothing waits: the console shows each write at once."},
    {"ShowMessageBox", Player_ShowMessageBox, METH_VARARGS, "Shows a message box to the player"},
    {nullptr, nullptr, 0, nullptr},
  };

  // ---- zav.player.sound -----------------------------------------------------------

  // The application ids of the scripts' sound names (names are case-sensitive).
  bool ApplicationId(const char* aName, int& anId)
  {
    static const struct { const char* myName; int myId; } locNames[] = {
      {"GUI", 0}, {"SOUNDEFFECT", 0}, {"AMBIENT", 1}, {"MUSIC", 2}, {"VOICE", 3}, {"UNITFEEDBACK", 4},
      {"GAMEMODE_WARNING", 5},
    };
    // Names are compared by hash and the first matching row wins, so a new name must not share its
    // hash with a row above it.
    const uint32_t locHash = KC_Adler32Hash(aName);
    for (const auto& locName : locNames)
      if (KC_Adler32Hash(locName.myName) == locHash)
      {
        anId = locName.myId;
        return true;
      }
    PyErr_Format(PyExc_ValueError, "Application id provided non existant (%.255s)", aName);
    return false;
  }

  PyObject* Sound_Play(PyObject*, PyObject* anArgs)
  {
    const char* locFile;
    KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
    // The position is optional and stays at the origin when left out.
    if (!PyArg_ParseTuple(anArgs, "s|O&", &locFile, ZAVO_PythonC::PyPositionArgument, &locPosition))
      return nullptr;
    if (!KS2_Engine::GetInstance())
      Py_RETURN_FALSE;
    KS2_Sound* locSound = KS2_Engine::CreateSoundFromFile(locFile, 0, nullptr, 0);
    if (!locSound)
      Py_RETURN_FALSE;
    // Position and flags are set before Play, so the sound already has them when it starts.
    locSound->myPosition = locPosition;
    if (locSound->myTemplate)
      locSound->myTemplate->myPositionControlFlag = true;
    // Nothing keeps the script's sound: the engine frees it once it stops.
    locSound->myDestroyWhenStoppedFlag = true;
    if (!locSound->Play(false, 0.0f, 1))
      Py_RETURN_FALSE;
    Py_RETURN_TRUE;
  }

  PyObject* Sound_Pause(PyObject*, PyObject*)
  {
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    if (!locEngine)
      Py_RETURN_FALSE;
    locEngine->PauseAll();
    Py_RETURN_TRUE;
  }

  PyObject* Sound_Unpause(PyObject*, PyObject*)
  {
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    if (!locEngine)
      Py_RETURN_FALSE;
    locEngine->ResumeAll();
    Py_RETURN_TRUE;
  }

  PyObject* Sound_SetVolume(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    float locVolume;
    float locFade = 2.0f;
    int locFlag = 1;
    int locId;
    // The name is resolved only after parsing succeeded, and before the engine is asked for: an
    // unknown name raises even without an engine.
    if (!PyArg_ParseTuple(anArgs, "sf|fi", &locName, &locVolume, &locFade, &locFlag) || !ApplicationId(locName, locId))
      return nullptr;
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    if (!locEngine)
      Py_RETURN_FALSE;
    // The volume goes on as given, without the limits SetSoundVolumes applies. Only a flag of
    // exactly 1 counts as true; 2 counts as false.
    locEngine->SetApplicationVolume(locId, locVolume, locFade, locFlag == 1);
    Py_RETURN_TRUE;
  }

  PyObject* Sound_GetVolume(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    int locId;
    if (!PyArg_ParseTuple(anArgs, "s", &locName) || !ApplicationId(locName, locId))
      return nullptr;
    // False equals 0 in Python, so a script that must tell "no engine" from a silent volume has to
    // test the type.
    if (!KS2_Engine::GetInstance())
      Py_RETURN_FALSE;
    return PyFloat_FromDouble(KS2_Engine::GetApplicationVolume(locId));
  }

  PyObject* Sound_AddTimedMute(PyObject*, PyObject* anArgs)
  {
    const char* locName;
    float locDelay, locFade, locHold, locRestore, locBase;
    int locPercent;
    int locId;
    if (!PyArg_ParseTuple(anArgs, "sffifff", &locName, &locDelay, &locFade, &locPercent, &locHold, &locRestore,
                          &locBase) ||
        !ApplicationId(locName, locId))
      return nullptr;
    KS2_Engine* locEngine = KS2_Engine::GetInstance();
    if (!locEngine)
      Py_RETURN_FALSE;
    // Checked before the cast below, which would turn -1 into 4294967295. Without an engine the
    // answer is False before the percentage is looked at.
    if (locPercent < 0 || locPercent > 100)
    {
      PyErr_Format(PyExc_ValueError, "A timed mute is 0 to 100 percent, not %d", locPercent);
      return nullptr;
    }
    locEngine->AddTimedMute(locId, locDelay, locFade, (uint32_t)locPercent, locHold, locRestore, locBase);
    Py_RETURN_TRUE;
  }

  PyMethodDef locSoundMethods[] = {
    {"Play", Sound_Play, METH_VARARGS, nullptr},
    {"Pause", Sound_Pause, METH_VARARGS, nullptr},
    {"Unpause", Sound_Unpause, METH_VARARGS, nullptr},
    {"SetVolume", Sound_SetVolume, METH_VARARGS, nullptr},
    {"GetVolume", Sound_GetVolume, METH_VARARGS, nullptr},
    {"AddTimedMute", Sound_AddTimedMute, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
}

// The table has internal linkage, so this getter is how other code reaches it. It is not const
// because Python's module functions take a plain PyMethodDef pointer.
PyMethodDef* ZAVP_PythonModules::GetPlayerMethods()
{
  return locPlayerMethods;
}

PyMethodDef* ZAVP_PythonModules::GetSoundMethods()
{
  return locSoundMethods;
}
