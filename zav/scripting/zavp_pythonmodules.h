// The client modules' tables and types (zavp_pythonc.cpp, zavp_pythoncsound.cpp,
// zavp_pythongui.cpp), as the client binding builds the module tree from them.
#pragma once

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif
struct PyMethodDef;

namespace ZAVP_PythonModules
{
  PyMethodDef* GetPlayerMethods();
  PyMethodDef* GetSoundMethods();
  PyMethodDef* GetCameraMethods();
  // The camera module's camera-type record goes (ReleaseCamera, shutdown).
  void FreeCameraType();
  PyMethodDef* GetGuiMethods();
  // Readies the GUI types and exception classes and adds them to the module.
  bool ReadyGuiModule(PyObject* aGuiModule);
}
