// The script module "zav.common" (and its older twin "base"): the common
// functions (name hashes, time, terrain height, logging, debugging) and the
// read-only data types Zek and SupportWeapon. Script output arrives here
// through "write" and reaches the engine log.
#pragma once

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif
struct PyMethodDef;
class SYCO_SupportThing;
class Zek;

namespace ZAVO_KPycbase
{
  PyMethodDef* GetMethods();
  const char* GetDocumentation();
  // Readies Zek (with "zav.common.UnknownZekMemberException") and
  // SupportWeapon and adds them to the module.
  bool ReadyTypes(PyObject* aCommonModule);
  // Logs what "write" holds of an unfinished line.
  void FlushOutput();

  bool KPyZek_Check(PyObject* anObject);
  bool KPySupportWeapon_Check(PyObject* anObject);
  // The data of a Zek wrapper (borrowed); null for another object or a
  // wrapper on nothing.
  const Zek* GetZek(PyObject* anObject);
  // Wrappers over data owned elsewhere; they never free it.
  PyObject* CreateZek(const Zek* aNode);
  PyObject* CreateSupportWeapon(const SYCO_SupportThing* aDefinition);
}
