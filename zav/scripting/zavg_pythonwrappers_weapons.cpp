// The bases of the server's script weapons and movers: ShooterBase (found
// through its host on every use) and MoverBase (bound by its mover).
#include <Python.h>

#include "zavg_pythonwrappers.h"
#include "zavg_pythonwrappers_shared.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_playerinfo.h"
#include "zar_container.h"
#include "zar_game.h"
#include "zar_mover.h"
#include "zar_multipleshooter.h"
#include "syco_unittype.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_shooter.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_agent.h"
#include "zavg_agentcontainer.h"
#include "zavg_building.h"
#include "zavg_buildingcontainer.h"
#include "kc_stringutils.h"
#include "zavg_gamemode.h"
#include "zavg_specialability.h"
#include "zavg_pythonmover.h"
#include "zavg_root.h"
#include "zavo_kpymath.h"
#include "zar_shootertarget.h"
#include "zavo_kpycbase.h"
#include "zavo_pythonc.h"

#include <cmath>

namespace ZAVG_KPyWrap
{
  // ---- ShooterBase ------------------------------------------------------------------------

  ZAR_Shooter* ShooterOf(PyObject* aSelf)
  {
    // Turns a script object into the live shooter, or returns null with a Python error set.
    // Callers lean on that contract: on null they return their own failure value at once and add
    // no error. The type has to be checked before the cast below, since the cast itself checks
    // nothing.
    if (!IsOf(aSelf, &ourShooterType))
    {
      PyErr_Format(PyExc_TypeError, "A ShooterBase was expected, got a %.255s.",
                   aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const KPyShooter* locSelf = (KPyShooter*)aSelf;
    // NO_ID marks a script object that has not been given a host yet. It needs its own error,
    // because looking it up as a unit id would end in a misleading message about a missing unit.
    if (locSelf->myHostId == NO_ID)
    {
      RaiseUnbound("ShooterBase");
      return nullptr;
    }
    // The wrapper keeps an id, a key and a slot instead of a pointer, so the shooter is looked up
    // again on each call. The result should be used within the call and not stored, as the host
    // may be gone by the next one.
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locHost = locUnits ? locUnits->GetUnit((unsigned)locSelf->myHostId) : nullptr;
    // The key comparison catches an id that now belongs to a different unit: the id matches but
    // the key does not, and the lookup gives null. Without it a script could drive the weapon of a
    // unit it was never attached to.
    ZAR_Shooter* locShooter =
      locHost && KeyOf(locHost) == locSelf->myHostKey ? locHost->GetShooter(locSelf->mySlot) : nullptr;
    // No unit container, no unit under the id, a different key and no shooter in the slot all end
    // in this one error, which names the host id.
    if (!locShooter)
      RaiseNoSuchUnit(locSelf->myHostId);
    return locShooter;
  }

  PyObject* Shooter_GetHost(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    // A null return tells Python that an exception is pending. ShooterOf has already set it, so it
    // is passed on untouched here and in the methods below.
    return locShooter ? ZAVG_KPyWrappers::CreateUnit(locShooter->GetHost()) : nullptr;
  }
  PyObject* Shooter_HaveTarget(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? Bool(locShooter->HaveTarget()) : nullptr;
  }
  // Attribute getters receive a closure pointer where methods receive an argument object, so this
  // adapter gives the method the signature that the attribute table needs.
  PyObject* Shooter_GetHostAttribute(PyObject* aSelf, void*) { return Shooter_GetHost(aSelf, nullptr); }
  PyObject* Shooter_GetNumAmmoTypes(PyObject* aSelf, void*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyLong_FromLong(locShooter->GetNumAmmoTypes()) : nullptr;
  }
  PyObject* Shooter_GetAmmoTypeIndex(PyObject* aSelf, void*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyLong_FromLong(locShooter->GetCurrentAmmoIndex()) : nullptr;
  }
  int Shooter_SetAmmoTypeIndex(PyObject* aSelf, PyObject* aValue, void*)
  {
    // Setters report through an int, 0 for success and -1 with an exception set, in contrast to
    // the null pointer of the getters and methods.
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    if (!locShooter)
      return -1;
    // Python passes a null value for "del shooter.AmmoTypeIndex", hence the null test before the
    // type checks. Bool is a subclass of int in Python, so PyLong_Check accepts True and a
    // separate test is needed to keep it from being read as index 1.
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_Format(PyExc_TypeError, "AmmoTypeIndex can only be an int. Got a %.512s",
                   aValue ? Py_TYPE(aValue)->tp_name : "deletion");
      return -1;
    }
    // PyLong_AsLong returns -1 both for the number -1 and for an int too large for a long. The
    // pending error tells them apart, and it must be looked at before the range check replaces it
    // with another message.
    const long locIndex = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    // With three ammo types the indexes 0, 1 and 2 pass, while 3 and -1 raise ValueError. With no
    // types no index passes. The check is done on the long, before the cast to int could change
    // the value.
    const int locCount = locShooter->GetNumAmmoTypes();
    if (locIndex < 0 || locIndex >= locCount)
    {
      PyErr_Format(PyExc_ValueError, "AmmoTypeIndex must be in the range 0 - %d. Was %d.", locCount - 1, (int)locIndex);
      return -1;
    }
    // A setter cannot hand the shooter's answer back to the script. ChangeAmmoType makes the same
    // call and returns that answer as a bool.
    locShooter->ChangeAmmoTypeByIndex((int)locIndex);
    return 0;
  }
  // Answers a constant without resolving the shooter, so it can be read even before the object is
  // bound to a host. The heading counterpart, AimHeadingSpeed, does ask the shooter.
  PyObject* Shooter_GetAimPitchSpeed(PyObject*, void*) { return PyFloat_FromDouble(1.5707964f); }

  // The current target, or null with RuntimeError set.
  ZAR_ShooterTarget* TargetOf(ZAR_Shooter& aShooter)
  {
    // A missing target becomes an exception here, so the position methods never return None for
    // it. A script that wants to avoid the exception has to ask for the target first.
    ZAR_ShooterTarget* locTarget = aShooter.GetCurrentTarget();
    if (!locTarget)
      PyErr_SetString(PyExc_RuntimeError, "The shooter has no target.");
    return locTarget;
  }
  PyObject* Shooter_GetTargetPosition(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    // TargetOf takes a reference, so it may run only once the shooter is known to exist. Whichever
    // of the two steps fails has set its own error, and the null result lets that error through.
    ZAR_ShooterTarget* locTarget = locShooter ? TargetOf(*locShooter) : nullptr;
    return locTarget ? ZAVO_KPyMath::CreateVector3(locTarget->GetPosition()) : nullptr;
  }
  PyObject* Shooter_GetPredictedTargetPosition(PyObject* aSelf, PyObject* someArgs)
  {
    float locTime = 0.0f;
    if (!PyArg_ParseTuple(someArgs, "f", &locTime))
      return nullptr;
    // NaN and the infinities are stopped before they reach the aim prediction. The "f" format
    // narrows to a C float, so a Python value such as 1e300 becomes infinite and is caught here
    // too. Negative times pass.
    if (!std::isfinite(locTime))
    {
      PyErr_SetString(PyExc_ValueError, "The time ahead must be finite.");
      return nullptr;
    }
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    ZAR_ShooterTarget* locTarget = locShooter ? TargetOf(*locShooter) : nullptr;
    return locTarget ? ZAVO_KPyMath::CreateVector3(locTarget->GetAimPosition(locTime)) : nullptr;
  }
  PyObject* Shooter_Reload(PyObject* aSelf, PyObject* someArgs)
  {
    // The "O" format hands out a borrowed reference: the argument tuple keeps the object alive
    // during the call, and no reference may be released here.
    PyObject* locRecord = nullptr;
    if (!PyArg_ParseTuple(someArgs, "O", &locRecord))
      return nullptr;
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    if (!locShooter)
      return nullptr;
    // GetZek gives null when the argument does not hold a Zek. This runs after the shooter lookup,
    // so on an unbound object the script sees the binding error first.
    const Zek* locNode = ZAVO_KPycbase::GetZek(locRecord);
    if (!locNode)
    {
      PyErr_SetString(PyExc_TypeError, "Argument have to be an Zek");
      return nullptr;
    }
    // A reload that the shooter turns down comes back as False; exceptions are kept for bad
    // arguments and a missing shooter.
    return Bool(locShooter->Reload(locNode));
  }
  PyObject* Shooter_GetAgentAccuracyPenalty(PyObject* aSelf, PyObject* someArgs)
  {
    float locRatio = 0.0f;
    if (!PyArg_ParseTuple(someArgs, "f", &locRatio))
      return nullptr;
    if (!std::isfinite(locRatio))
    {
      PyErr_SetString(PyExc_ValueError, "The speed ratio must be finite.");
      return nullptr;
    }
    // The arguments are checked before the shooter is looked up, so a wrong argument is reported
    // even when the host no longer exists.
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyFloat_FromDouble(locShooter->GetAgentAccuracyPenalty(locRatio)) : nullptr;
  }

  // Two Vector3 arguments with finite components; false with the error set.
  bool TwoVectors(PyObject* someArgs, const char* aMessage, KC_Vector3f& anOutFirst, KC_Vector3f& anOutSecond)
  {
    // Shared argument reader for the slope bonus and the projectile methods. The first output may
    // already be filled when the second argument fails, so callers must not use either vector
    // after false.
    PyObject* locFirst = nullptr;
    PyObject* locSecond = nullptr;
    if (!PyArg_ParseTuple(someArgs, "OO", &locFirst, &locSecond))
      return false;
    // The checks run left to right and stop at the first failure, so a vector is read only after
    // both arguments have passed the type check.
    if (!ZAVO_KPyMath::KPyVector3_Check(locFirst) || !ZAVO_KPyMath::KPyVector3_Check(locSecond) ||
        !ZAVO_KPyMath::GetVector3(locFirst, anOutFirst) || !ZAVO_KPyMath::GetVector3(locSecond, anOutSecond))
    {
      PyErr_SetString(PyExc_TypeError, aMessage);
      return false;
    }
    // Finite components are a separate step because the type was right and just the value is bad:
    // the script gets ValueError here and TypeError above.
    if (!SYCO_IsFinite(anOutFirst) || !SYCO_IsFinite(anOutSecond))
    {
      PyErr_SetString(PyExc_ValueError, "The vectors must be finite.");
      return false;
    }
    return true;
  }
  PyObject* Shooter_GetAgentSlopeBonus(PyObject* aSelf, PyObject* someArgs)
  {
    KC_Vector3f locTarget, locFiringPoint;
    // The order matters and the type check cannot catch a swap: the target comes first, the firing
    // point second.
    if (!TwoVectors(someArgs, "Both arguments need to be of the type Vector3", locTarget, locFiringPoint))
      return nullptr;
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyFloat_FromDouble(locShooter->GetAgentSlopeBonus(locTarget, locFiringPoint)) : nullptr;
  }
  // The three projectile kinds from a start point and a velocity.
  template <int KIND>
  PyObject* Shooter_CreateProjectile(PyObject* aSelf, PyObject* someArgs)
  {
    KC_Vector3f locStart, locVelocity;
    if (!TwoVectors(someArgs, "Both arguments have to be of the type Vector3", locStart, locVelocity))
      return nullptr;
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    if (!locShooter)
      return nullptr;
    // KIND is fixed at compile time, so each table entry gets its own function with one branch
    // taken: 0 is straight, 1 is ballistic and any other number is homing. A new kind needs its
    // own test above the final return.
    if (KIND == 0)
      return Bool(locShooter->CreateStraightProjectile(locStart, locVelocity));
    if (KIND == 1)
      return Bool(locShooter->CreateBallisticProjectile(locStart, locVelocity));
    return Bool(locShooter->CreateHomingProjectile(locStart, locVelocity));
  }

  PyObject* Shooter_GetBarrelOffset(PyObject* aSelf, void*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? ZAVO_KPyMath::CreateVector3(locShooter->GetBarrelOffset()) : nullptr;
  }
  PyObject* Shooter_GetAimHeadingSpeed(PyObject* aSelf, void*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyFloat_FromDouble(locShooter->GetHeadingTurnSpeed()) : nullptr;
  }

  // The four aiming angles: 0 and 1 where the weapon turns to (heading,
  // pitch), 2 and 3 where it points now.
  const char* const locAimMessages[] = {
    "A unit aimingforheading must be a float.", "A unit aimingforpitch must be a float.",
    "A unit currentaimingheading must be a float.", "A unit currentaimingpitch must be a float."};
  // ANGLE must be 0 to 3, as it indexes the array below.
  template <int ANGLE>
  PyObject* Shooter_GetAim(PyObject* aSelf, void*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    if (!locShooter)
      return nullptr;
    // The order here must match locAimMessages and the branches in Shooter_SetAim.
    // Shooter_GetAim<2>, for example, picks the third entry, the current heading, and
    // Shooter_SetAim<2> writes that same angle.
    const float locValues[4] = {locShooter->GetDesiredHeading(), locShooter->GetDesiredPitch(),
                                locShooter->GetCurrentHeading(), locShooter->GetCurrentPitch()};
    return PyFloat_FromDouble(locValues[ANGLE]);
  }
  template <int ANGLE>
  int Shooter_SetAim(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    if (!locShooter)
      return -1;
    float locValue = 0.0f;
    // Deletion arrives as a null value and must be ruled out before ReadFloat sees it. Both cases
    // share the message chosen by ANGLE.
    if (!aValue || !ReadFloat(aValue, locValue))
    {
      PyErr_SetString(PyExc_TypeError, locAimMessages[ANGLE]);
      return -1;
    }
    // A NaN angle would spread through later turning arithmetic and compare false with everything,
    // so it is refused before it is stored. No range is applied and the angle is not wrapped here.
    if (!std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_ValueError, "An aiming angle must be finite.");
      return -1;
    }
    // The last branch takes every ANGLE other than 0, 1 and 2, so the numbering has to stay in
    // step with the getter.
    if (ANGLE == 0)
      locShooter->SetDesiredHeading(locValue);
    else if (ANGLE == 1)
      locShooter->SetDesiredPitch(locValue);
    else if (ANGLE == 2)
      locShooter->SetCurrentHeading(locValue);
    else
      locShooter->SetCurrentPitch(locValue);
    return 0;
  }

  PyObject* Shooter_GetShooterOffset(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? ZAVO_KPyMath::CreateVector3(locShooter->GetShooterOffset()) : nullptr;
  }
  PyObject* Shooter_GetFiringPosition(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? ZAVO_KPyMath::CreateVector3(locShooter->GetFiringPosition()) : nullptr;
  }
  PyObject* Shooter_GetProjectileSpeed(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyFloat_FromDouble(locShooter->GetProjectileSpeed()) : nullptr;
  }
  PyObject* Shooter_GetRawAccuracy(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? PyFloat_FromDouble(locShooter->GetRawAccuracy()) : nullptr;
  }
  PyObject* Shooter_IsAgentMoving(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    // A shooter without a host counts as not moving and gives False. Null is returned just when
    // the shooter itself could not be found.
    return locShooter ? Bool(locShooter->GetHost() && locShooter->GetHost()->IsMoving()) : nullptr;
  }
  PyObject* Shooter_ToExperiencedMovementPenalty(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    float locValue = 0.0f;
    // The shooter is tested first, so the arguments are not parsed when it is missing and its
    // error stays the pending one.
    if (!locShooter || !PyArg_ParseTuple(someArgs, "f", &locValue))
      return nullptr;
    return PyFloat_FromDouble(locShooter->ToExperiencedMovementPenalty(locValue));
  }
  PyObject* Shooter_ToExperiencedDeviance(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    float locValue = 0.0f;
    if (!locShooter || !PyArg_ParseTuple(someArgs, "f", &locValue))
      return nullptr;
    return PyFloat_FromDouble(locShooter->ToExperiencedDeviance(locValue));
  }
  PyObject* Shooter_ChangeAmmoType(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    PyObject* locChoice = nullptr;
    if (!locShooter || !PyArg_ParseTuple(someArgs, "O", &locChoice))
      return nullptr;
    // A bool is kept out of the index branch although Python counts it as an int. It is not a
    // string either, so True falls through to the TypeError at the end.
    if (PyLong_Check(locChoice) && !PyBool_Check(locChoice))
    {
      // An int too large for a long raises OverflowError, unlike one that is merely out of range.
      // With three ammo types, 3 gives False while 2**100 raises.
      const long locIndex = PyLong_AsLong(locChoice);
      if (PyErr_Occurred())
        return nullptr;
      // Out of range is the shooter's False, not an error.
      if (locIndex < 0 || locIndex >= locShooter->GetNumAmmoTypes())
        return Bool(false);
      // The cast cannot lose anything, since the index has just been shown to be below an int
      // count.
      return Bool(locShooter->ChangeAmmoTypeByIndex((int)locIndex));
    }
    if (PyUnicode_Check(locChoice))
    {
      // The text buffer belongs to the Python string and is not freed here. Null means the string
      // could not be encoded as UTF-8, for instance because of a lone surrogate, and the error is
      // already set.
      const char* locName = PyUnicode_AsUTF8(locChoice);
      // Ammo types are selected by the Adler-32 hash of the name, so the script has to spell the
      // name exactly as it was when hashed, including case.
      return locName ? Bool(locShooter->ChangeAmmoType(KC_Adler32Hash(locName))) : nullptr;
    }
    PyErr_Format(PyExc_TypeError, "Ammo type is choosen either by index( int ) or name( string ). Not %.512s",
                 Py_TYPE(locChoice)->tp_name);
    return nullptr;
  }

  // The names are what scripts call, so renaming one breaks them. METH_NOARGS functions get null
  // as their second argument and METH_VARARGS ones get a tuple, so the flag must fit the function.
  // The all-null entry ends the table and has to stay last.
  PyMethodDef ourShooterMethods[] = {
    {"GetHost", Shooter_GetHost, METH_NOARGS, nullptr},
    {"HaveTarget", Shooter_HaveTarget, METH_NOARGS, nullptr},
    {"GetShooterOffset", Shooter_GetShooterOffset, METH_NOARGS, nullptr},
    {"GetFiringPosition", Shooter_GetFiringPosition, METH_NOARGS, nullptr},
    {"GetProjectileSpeed", Shooter_GetProjectileSpeed, METH_NOARGS, nullptr},
    {"GetRawAccuracy", Shooter_GetRawAccuracy, METH_NOARGS, nullptr},
    {"IsAgentMoving", Shooter_IsAgentMoving, METH_NOARGS, nullptr},
    {"ToExperiencedMovementPenalty", Shooter_ToExperiencedMovementPenalty, METH_VARARGS, nullptr},
    {"ToExperiencedDeviance", Shooter_ToExperiencedDeviance, METH_VARARGS, nullptr},
    {"ChangeAmmoType", Shooter_ChangeAmmoType, METH_VARARGS, nullptr},
    {"GetTargetPosition", Shooter_GetTargetPosition, METH_NOARGS, nullptr},
    {"GetPredictedTargetPosition", Shooter_GetPredictedTargetPosition, METH_VARARGS, nullptr},
    {"Reload", Shooter_Reload, METH_VARARGS, nullptr},
    {"GetAgentAccuracyPenalty", Shooter_GetAgentAccuracyPenalty, METH_VARARGS, nullptr},
    {"GetAgentSlopeBonus", Shooter_GetAgentSlopeBonus, METH_VARARGS, nullptr},
    {"CreateStraightProjectile", Shooter_CreateProjectile<0>, METH_VARARGS, nullptr},
    {"CreateBallisticProjectile", Shooter_CreateProjectile<1>, METH_VARARGS, nullptr},
    {"CreateHomingProjectile", Shooter_CreateProjectile<2>, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
  // A null setter makes the attribute read-only, and Python itself raises on assignment. The ANGLE
  // of getter and setter must be equal within a row, or a script would write one angle and read
  // back another.
  PyGetSetDef ourShooterGetSet[] = {
    {"Host", Shooter_GetHostAttribute, nullptr, "", nullptr},
    {"AmmoTypeIndex", Shooter_GetAmmoTypeIndex, Shooter_SetAmmoTypeIndex, "", nullptr},
    {"NumAmmoTypes", Shooter_GetNumAmmoTypes, nullptr, "", nullptr},
    {"AIM_PITCH_SPEED", Shooter_GetAimPitchSpeed, nullptr, "", nullptr},
    {"BarrelOffset", Shooter_GetBarrelOffset, nullptr, "", nullptr},
    {"AimingForHeading", Shooter_GetAim<0>, Shooter_SetAim<0>, "", nullptr},
    {"AimingForPitch", Shooter_GetAim<1>, Shooter_SetAim<1>, "", nullptr},
    {"CurrentAimingHeading", Shooter_GetAim<2>, Shooter_SetAim<2>, "", nullptr},
    {"CurrentAimingPitch", Shooter_GetAim<3>, Shooter_SetAim<3>, "", nullptr},
    {"AimHeadingSpeed", Shooter_GetAimHeadingSpeed, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- MoverBase --------------------------------------------------------------------------------

  ZAVG_PythonMover* MoverOf(PyObject* aSelf)
  {
    // The counterpart of ShooterOf for movers, with the same contract: a live pointer, or null
    // with the Python error set.
    if (!IsOf(aSelf, &ourMoverType))
    {
      PyErr_Format(PyExc_TypeError, "A MoverBase was expected, got a %.255s.",
                   aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    // The wrapper holds the mover's pointer directly, and null is the one unbound state that can
    // be recognised here. The pointer therefore has to be cleared before the mover is destroyed.
    ZAVG_PythonMover* locMover = ((KPyMover*)aSelf)->myMover;
    if (!locMover)
      RaiseUnbound("MoverBase");
    return locMover;
  }

  // A Vector3 argument of a mover method, or null with TypeError aMessage.
  bool MoverVector(PyObject* someArgs, const char* aMessage, KC_Vector3f& anOut)
  {
    PyObject* locValue = nullptr;
    if (!PyArg_ParseTuple(someArgs, "O", &locValue))
      return false;
    // A non-finite vector gets the same TypeError as a wrong type, unlike TwoVectors, which raises
    // ValueError. The output may have been written by then, so callers use it only after true.
    if (!ZAVO_KPyMath::GetVector3(locValue, anOut) || !SYCO_IsFinite(anOut))
    {
      PyErr_SetString(PyExc_TypeError, aMessage);
      return false;
    }
    return true;
  }

  PyObject* Mover_IsMoving(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? Bool(m->IsHandlerMoving()) : nullptr;
  }
  PyObject* Mover_IsBrake(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? Bool(m->IsBraking()) : nullptr;
  }
  PyObject* Mover_IsForceTurn(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? Bool(m->IsForceTurning()) : nullptr;
  }
  PyObject* Mover_IsTurnToHeading(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? Bool(m->IsHandlerTurning()) : nullptr;
  }
  PyObject* Mover_GetMaxSpeed(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? PyFloat_FromDouble(m->GetMaxSpeed()) : nullptr;
  }
  PyObject* Mover_GetDesiredHeading(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? PyFloat_FromDouble(m->GetHandlerDesiredHeading()) : nullptr;
  }
  PyObject* Mover_GetPosition(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? ZAVO_KPyMath::CreateVector3(m->GetPosition()) : nullptr;
  }
  PyObject* Mover_GetVelocity(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? ZAVO_KPyMath::CreateVector3(m->GetVelocity()) : nullptr;
  }
  PyObject* Mover_GetDestination(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? ZAVO_KPyMath::CreateVector3(m->GetDestination()) : nullptr;
  }
  PyObject* Mover_SetPosition(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    KC_Vector3f locValue;
    // The mover is tested before the arguments are parsed, so an unbound object reports its
    // binding error whatever was passed. The other mover setters keep this order.
    if (!m || !MoverVector(someArgs, "The mover position must be a Vector3", locValue))
      return nullptr;
    m->SetPosition(locValue.x, locValue.y, locValue.z);
    // The mover setter methods return True on success where Python functions often return None, so
    // scripts may test the result.
    return Bool(true);
  }
  PyObject* Mover_SetVelocity(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    KC_Vector3f locValue;
    if (!m || !MoverVector(someArgs, "The mover velocity must be a Vector3", locValue))
      return nullptr;
    m->SetVelocity(locValue);
    return Bool(true);
  }
  PyObject* Mover_SetDestination(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    KC_Vector3f locValue;
    if (!m || !MoverVector(someArgs, "The mover destination must be a Vector3", locValue))
      return nullptr;
    m->SetDestination(locValue);
    return Bool(true);
  }
  // The float getters and setters of the stored values.
  typedef float (ZAR_AbstractUnitMover::*FloatGetter)() const;
  // The member function is a template argument, so each getter becomes a separate plain function
  // that fits the C method table. One body thus serves all the float values, and a new one needs
  // just a table entry.
  template <FloatGetter Get>
  PyObject* Mover_GetFloat(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? PyFloat_FromDouble((m->*Get)()) : nullptr;
  }
  // The values also index locFloatMessages, so the order of both must match: FIELD_CURRENT_SPEED
  // is 0 and FIELD_HEADING is 3.
  enum FloatField
  {
    FIELD_CURRENT_SPEED,
    FIELD_DESIRED_SPEED,
    FIELD_LOOK_HEADING,
    FIELD_HEADING,
  };
  // The single place where a field is matched to its setter, shared by the methods and the
  // attributes. Callers have already checked that the mover exists and the value is finite.
  void StoreFloat(ZAVG_PythonMover* m, FloatField aField, float aValue)
  {
    // There is no default case, so a new field without a case here would be dropped silently while
    // the script is still told that it succeeded.
    switch (aField)
    {
      case FIELD_CURRENT_SPEED: m->SetCurrentSpeed(aValue); break;
      case FIELD_DESIRED_SPEED: m->SetDesiredSpeed(aValue); break;
      case FIELD_LOOK_HEADING: m->SetLookHeading(aValue); break;
      case FIELD_HEADING: m->SetHeading(aValue); break;
    }
  }
  template <FloatField Field>
  PyObject* Mover_SetFloat(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    float locValue = 0.0f;
    if (!m || !PyArg_ParseTuple(someArgs, "f", &locValue))
      return nullptr;
    // Raises ValueError, while the attribute form of the same field raises TypeError for a
    // non-finite value. Scripts that catch one of them depend on which form they use.
    if (!std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_ValueError, "A mover value must be finite.");
      return nullptr;
    }
    StoreFloat(m, Field, locValue);
    return Bool(true);
  }
  PyObject* Mover_GetMoveBackwardsFlag(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? Bool(m->IsMovingBackwards()) : nullptr;
  }
  PyObject* Mover_SetMoveBackwardsFlag(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    // The "i" format takes ints and bools, and any non-zero number turns the flag on: 2 and -1
    // both mean true. A float is refused by the parser.
    int locFlag = 0;
    if (!m || !PyArg_ParseTuple(someArgs, "i", &locFlag))
      return nullptr;
    m->SetMoveBackwards(locFlag != 0);
    return Bool(true);
  }

  // GetCurrentWaypoint and SetCurrentWaypoint run the destination functions and so handle a full
  // three-component vector. The CurrentWaypoint attribute goes through the mover's two-component
  // waypoint instead.
  PyMethodDef ourMoverMethods[] = {
    {"IsMoving", Mover_IsMoving, METH_NOARGS, nullptr},
    {"IsBrake", Mover_IsBrake, METH_NOARGS, nullptr},
    {"IsForceTurn", Mover_IsForceTurn, METH_NOARGS, nullptr},
    {"IsTurnToHeading", Mover_IsTurnToHeading, METH_NOARGS, nullptr},
    {"GetMaxSpeed", Mover_GetMaxSpeed, METH_NOARGS, nullptr},
    {"GetDesiredHeading", Mover_GetDesiredHeading, METH_NOARGS, nullptr},
    {"GetPosition", Mover_GetPosition, METH_NOARGS, nullptr},
    {"GetVelocity", Mover_GetVelocity, METH_NOARGS, nullptr},
    {"GetDestination", Mover_GetDestination, METH_NOARGS, nullptr},
    {"SetPosition", Mover_SetPosition, METH_VARARGS, nullptr},
    {"GetCurrentSpeed", Mover_GetFloat<&ZAR_AbstractUnitMover::GetCurrentSpeed>, METH_NOARGS, nullptr},
    {"SetCurrentSpeed", Mover_SetFloat<FIELD_CURRENT_SPEED>, METH_VARARGS, nullptr},
    {"GetDesiredSpeed", Mover_GetFloat<&ZAR_AbstractUnitMover::GetDesiredSpeed>, METH_NOARGS, nullptr},
    {"SetDesiredSpeed", Mover_SetFloat<FIELD_DESIRED_SPEED>, METH_VARARGS, nullptr},
    {"GetLookHeading", Mover_GetFloat<&ZAR_AbstractUnitMover::GetLookHeading>, METH_NOARGS, nullptr},
    {"SetLookHeading", Mover_SetFloat<FIELD_LOOK_HEADING>, METH_VARARGS, nullptr},
    {"GetHeading", Mover_GetFloat<&ZAR_AbstractUnitMover::GetHeading>, METH_NOARGS, nullptr},
    {"SetHeading", Mover_SetFloat<FIELD_HEADING>, METH_VARARGS, nullptr},
    {"GetMoveBackwardsFlag", Mover_GetMoveBackwardsFlag, METH_NOARGS, nullptr},
    {"SetMoveBackwardsFlag", Mover_SetMoveBackwardsFlag, METH_VARARGS, nullptr},
    {"SetVelocity", Mover_SetVelocity, METH_VARARGS, nullptr},
    {"SetDestination", Mover_SetDestination, METH_VARARGS, nullptr},
    {"GetCurrentWaypoint", Mover_GetDestination, METH_NOARGS, nullptr},
    {"SetCurrentWaypoint", Mover_SetDestination, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // Passing null for the arguments is fine because Mover_GetPosition ignores that parameter. The
  // other attribute getters that forward to a method rely on the same thing.
  PyObject* Mover_GetPositionAttribute(PyObject* aSelf, void*) { return Mover_GetPosition(aSelf, nullptr); }
  int Mover_SetPositionAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    KC_Vector3f locValue;
    // Wider than the SetPosition method: a tuple works as well, so assigning (1.0, 2.0, 3.0) moves
    // the mover to x 1, y 2, z 3. A NaN or infinite component is refused with the same TypeError.
    if (!ReadVectorOrTuple(aValue, locValue) || !SYCO_IsFinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "A mover position must be either a Vector3 or a tuple with 3 floats");
      return -1;
    }
    m->SetPosition(locValue.x, locValue.y, locValue.z);
    return 0;
  }
  template <FloatGetter Get>
  PyObject* Mover_GetFloatAttribute(PyObject* aSelf, void*)
  {
    return Mover_GetFloat<Get>(aSelf, nullptr);
  }
  // The messages of the float attributes, by field.
  const char* const locFloatMessages[] = {"CurrentSpeed should be a float", "DesiredSpeed should be a float",
                                          "Mover look heading should be a float", "Mover heading should be a float"};
  template <FloatField Field>
  int Mover_SetFloatAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    float locValue = 0.0f;
    // The order of the tests counts: null stands for deletion and must not reach ReadFloat, and
    // the value is meaningful only once ReadFloat has succeeded. All three failures give the one
    // message picked by Field.
    if (!aValue || !ReadFloat(aValue, locValue) || !std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, locFloatMessages[Field]);
      return -1;
    }
    StoreFloat(m, Field, locValue);
    return 0;
  }
  PyObject* Mover_GetMoveBackwardsAttribute(PyObject* aSelf, void*)
  {
    return Mover_GetMoveBackwardsFlag(aSelf, nullptr);
  }
  int Mover_SetMoveBackwardsAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    bool locFlag = false;
    // Goes through ReadBool rather than the integer parsing of SetMoveBackwardsFlag, so the two
    // forms need not accept the same values.
    if (!ReadBool(aValue, locFlag))
    {
      PyErr_SetString(PyExc_TypeError, "MoveBackwardsFlag is a bool");
      return -1;
    }
    m->SetMoveBackwards(locFlag);
    return 0;
  }
  PyObject* Mover_GetVelocityAttribute(PyObject* aSelf, void*) { return Mover_GetVelocity(aSelf, nullptr); }
  int Mover_SetVelocityAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    KC_Vector3f locValue;
    // The null test handles "del mover.Velocity". The mover keeps its old velocity on any failure,
    // as it is written only after all checks have passed.
    if (!aValue || !ZAVO_KPyMath::GetVector3(aValue, locValue) || !SYCO_IsFinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The mover velocity must be a Vector3");
      return -1;
    }
    m->SetVelocity(locValue);
    return 0;
  }
  PyObject* Mover_GetDestinationAttribute(PyObject* aSelf, void*) { return Mover_GetDestination(aSelf, nullptr); }
  int Mover_SetDestinationAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    KC_Vector3f locValue;
    // The same sequence as for the velocity: reject deletion, read the vector, check that it is
    // finite, and only then change the mover.
    if (!aValue || !ZAVO_KPyMath::GetVector3(aValue, locValue) || !SYCO_IsFinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The Mover destination must be a Vector3");
      return -1;
    }
    m->SetDestination(locValue);
    return 0;
  }
  PyObject* Mover_GetWaypointAttribute(PyObject* aSelf, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return nullptr;
    // The waypoint is a ground point with two components, and its y holds the world z. It is
    // widened to a Vector3 with height 0, so scripts can use it like the other positions.
    const KC_Vector2f& locWaypoint = m->GetCurrentWaypoint();
    return ZAVO_KPyMath::CreateVector3(KC_Vector3f(locWaypoint.x, 0.0f, locWaypoint.y));
  }
  int Mover_SetWaypointAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    KC_Vector3f locValue;
    // All three components must be finite, including the height that is dropped below, so a vector
    // with an infinite y is refused.
    if (!aValue || !ZAVO_KPyMath::GetVector3(aValue, locValue) || !SYCO_IsFinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The mover waypoint must be a Vector3");
      return -1;
    }
    // The height is discarded: assigning (4, 7, 9) passes on 4 and 9, and a mover that keeps the
    // pair as given reads back as (4, 0, 9). Passing y here instead of z would put the waypoint in
    // the wrong place on the ground.
    m->SetCurrentWaypoint(locValue.x, locValue.z);
    return 0;
  }

  // Each attribute here has a setter, so scripts can write them all. Getter and setter of a float
  // row name the value in two ways, a member function and a FloatField, and nothing but care keeps
  // the two in agreement.
  PyGetSetDef ourMoverGetSet[] = {
    {"Position", Mover_GetPositionAttribute, Mover_SetPositionAttribute, "", nullptr},
    {"CurrentSpeed", Mover_GetFloatAttribute<&ZAR_AbstractUnitMover::GetCurrentSpeed>,
     Mover_SetFloatAttribute<FIELD_CURRENT_SPEED>, "", nullptr},
    {"Heading", Mover_GetFloatAttribute<&ZAR_AbstractUnitMover::GetHeading>, Mover_SetFloatAttribute<FIELD_HEADING>,
     "", nullptr},
    {"LookHeading", Mover_GetFloatAttribute<&ZAR_AbstractUnitMover::GetLookHeading>,
     Mover_SetFloatAttribute<FIELD_LOOK_HEADING>, "", nullptr},
    {"DesiredSpeed", Mover_GetFloatAttribute<&ZAR_AbstractUnitMover::GetDesiredSpeed>,
     Mover_SetFloatAttribute<FIELD_DESIRED_SPEED>, "", nullptr},
    {"MoveBackwardsFlag", Mover_GetMoveBackwardsAttribute, Mover_SetMoveBackwardsAttribute, "", nullptr},
    {"Velocity", Mover_GetVelocityAttribute, Mover_SetVelocityAttribute, "", nullptr},
    {"Destination", Mover_GetDestinationAttribute, Mover_SetDestinationAttribute, "", nullptr},
    {"CurrentWaypoint", Mover_GetWaypointAttribute, Mover_SetWaypointAttribute, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
}
