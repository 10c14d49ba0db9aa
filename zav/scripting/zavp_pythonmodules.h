// The client modules' tables and types (zavp_pythonc.cpp, zavp_pythoncsound.cpp,
// zavp_pythongui.cpp), as the client binding builds the module tree from them.
#pragma once

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif
struct PyMethodDef;

#include "kc_string.h"

namespace ZAVP_PythonModules
{
  PyMethodDef* GetPlayerMethods();
  // The rest of "zav.player": printing, fades, moods, tutorials, selection,
  // input and the messages to the server (zavp_pythoncclient.cpp).
  PyMethodDef* GetClientMethods();
  // A localised text is used as a printf format only when its conversions
  // are exactly aCount integer places ("%d" or "%i", written-out flags,
  // width and precision; "%%" is no place).
  bool IsIntegerFormat(const KC_LocChar* aText, int aCount);
  PyMethodDef* GetSoundMethods();
  PyMethodDef* GetCameraMethods();
  // "zav.player.movieplayer" (zavp_pythonmovieplayer.cpp).
  PyMethodDef* GetMoviePlayerMethods();
  // The camera module's camera-type record goes (ReleaseCamera, shutdown).
  void FreeCameraType();
  PyMethodDef* GetGuiMethods();
  // Readies the GUI types and exception classes and adds them to the module.
  bool ReadyGuiModule(PyObject* aGuiModule);
}
