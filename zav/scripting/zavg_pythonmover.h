// The unit mover of "PythonMover" records: a script class (the record's
// "myPythonServerModule" and "myPythonServerClass", derived from
// zavg.MoverBase) moves the unit. The mover makes one object of the class
// with the record (a Zek) and the start position (a Vector3), and hands
// NewMoveOrder, Stop, UpdatePositionState and UpdateHeadingState to the
// object's methods of those names; the script moves the unit by setting
// the mover's state through its MoverBase part. A method the class lacks
// is reported once, when the mover is made, and never called; a script
// error is reported and the call's effect skipped (a failed Stop stops
// where the unit is).
#pragma once

#include "syco_persistent.h"
#include "zar_abstractunitmover.h"

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAR_Unit;
class ZAR_UnitContainer;
class Zek;

class ZAVG_PythonMover : public ZAR_AbstractUnitMover, public SYCO_Persistent<ZAVG_PythonMover>
{
public:
  enum Method
  {
    METHOD_NEW_MOVE_ORDER,
    METHOD_STOP,
    METHOD_UPDATE_POSITION_STATE,
    METHOD_UPDATE_HEADING_STATE,
    NUM_METHODS,
  };

  // The maker of the "PythonMover" kind: null (reported) when the record
  // has no speed, the class cannot be found or its object cannot be made.
  static ZAR_AbstractUnitMover* Make(uint32_t aKey, ZAR_Unit* aUnit, const Zek* aRecord, ZAR_PathHandler* aPaths,
                                     const KC_Vector3f& aStart, ZAR_UnitContainer* someUnits);
  // Makes the server build this mover for "PythonMover" records.
  static void RegisterKind();

  ~ZAVG_PythonMover() override;

  void NewMoveOrder(const KC_Vector3f& aDestination, const KC_Vector3f& aFirstWaypoint, float aDesiredSpeed,
                    bool aBackwardsFlag) override;
  KC_Vector3f Stop() override;
  void UpdatePositionState(float aFrameTime) override;
  void UpdateHeadingState(float aFrameTime) override;

  // What the script's MoverBase part reads and sets.
  bool IsHandlerMoving() const;
  bool IsHandlerTurning() const;
  float GetHandlerDesiredHeading() const;
  void SetMoveBackwards(bool aFlag) { myMoveBackwardsFlag = aFlag; }

  // Borrowed; the script object, or null.
  PyObject* GetScriptObject() const { return myScriptObject; }
  bool HasMethod(Method aMethod) const { return myMethods[aMethod] != nullptr; }

private:
  ZAVG_PythonMover(uint32_t aKey, ZAR_Unit* aUnit, float aMaxSpeed, ZAR_PathHandler* aPathHandler,
                   const KC_Vector3f& aStart);
  // Calls the method with the arguments (stolen); the result, or null
  // (reported, or the method is missing).
  PyObject* Call(Method aMethod, PyObject* someArgs);
  // Where a stop without the script's answer stops.
  KC_Vector3f StopHere();

  ZAR_Unit* myUnit;
  PyObject* myScriptObject;
  PyObject* myMethods[NUM_METHODS];
};
SYCO_DECLARE_PERSISTENT(ZAVG_PythonMover)
