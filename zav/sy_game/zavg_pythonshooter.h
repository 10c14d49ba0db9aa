// A weapon driven by a script: the weapon record names a script class
// ("myPythonClass" of the module "myPythonModule") whose object aims and
// fires ("Aim", "FireProjectile") and may react to the record being read
// ("Reload"). The common firing cycle, range and line of fire are the
// engine's.
#pragma once

#include "zar_shooter.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAVG_PythonShooter : public ZAR_Shooter
{
public:
  // Null when the record is refused, the class cannot be found or its
  // construction fails (the script error is reported). A class without
  // "Aim" or "FireProjectile" still makes a weapon (logged); the missing
  // step then answers false.
  static ZAR_Shooter* Create(ZAR_Unit* aHost, uint32_t aKey, ZAR_ProjectileContainer* aContainer,
                             const Zek* aRecord, int aShooterIndex);
  ~ZAVG_PythonShooter() override;

  // The engine's reading of the record, then (once the script object
  // exists) the script's "Reload" with the record: its False or a script
  // error refuse the record.
  bool Reload(const Zek* aRecord) override;
  bool Aim() override;
  bool FireProjectile() override;
  PyObject* GetScriptObject() const { return myObject; }

private:
  using ZAR_Shooter::ZAR_Shooter;
  bool BuildScriptObject(const Zek* aRecord);
  // True only when the method ran and answered True.
  bool CallStep(PyObject* aMethod);

  PyObject* myObject = nullptr;
  PyObject* myReloadMethod = nullptr;
  PyObject* myAimMethod = nullptr;
  PyObject* myFireMethod = nullptr;
};
