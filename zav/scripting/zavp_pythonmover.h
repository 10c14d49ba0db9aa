// The client mover of "PythonMover" units: an object of a script class (the
// record's "myPythonClientModule" and "myPythonClientClass") moves the
// unit's model. The mover calls the object's "Init" once and its "Update"
// every frame; when the class derives from "MoverBase" the mover is lent to
// the object (ZAVP_Python::SetScriptMover), which can then set up and step
// a spring vehicle through it.
#pragma once

#include "syp_mover.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAVP_PythonMover : public SYP_Mover
{
public:
  // The mover of aUnit with the script object of aDefinition's class; null
  // (reported) when the object cannot be made or its "Init" fails. A class
  // without "Init" or "Update" still gives a mover (reported).
  static ZAVP_PythonMover* Create(SYP_Unit* aUnit, const Zek* aDefinition);
  // The same with the module and class named.
  static ZAVP_PythonMover* Create(SYP_Unit* aUnit, const char* aModule, const char* aClassName);

  // Makes the client's infest step build this mover for "PythonMover"
  // (SYP_Mover::CreateScriptMover).
  static void RegisterKind();

  explicit ZAVP_PythonMover(SYP_Unit* aUnit = nullptr);
  ~ZAVP_PythonMover() override;

  // Calls the script's "Update"; a class without one is reported once.
  bool Update() override;
  // The spring vehicle's step of the frame, for the script.
  virtual void UpdatePhysVehicle() { UpdateSpring(); }

  PyObject* GetScriptObject() const { return myScriptObject; }

private:
  PyObject* myScriptObject;
  PyObject* myUpdate;
  bool myMissingUpdateReportedFlag;
};
