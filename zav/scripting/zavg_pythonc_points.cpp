// zavg: command points, perimeter points and fortifications.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "syco_directory.h"
#include "syco_missioninfo.h"
#include "zar_game.h"
#include "zavg_commandpoint.h"
#include "zavg_fortificationpoint.h"
#include "zek.h"

#include <cmath>

namespace
{
  // Null while no game is running, so the lookups built on this test the container before they use
  // it.
  ZAVG_CommandPointContainer* Points()
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    return locGame ? locGame->GetCommandPoints() : nullptr;
  }

  // Command points are keyed by the hash of their name, cast to a signed int. The create function
  // passes an id made the same way, so the hash and the cast must stay identical in both places or
  // a created point is no longer found by its name.
  ZAVG_CommandPoint* CommandPointByName(const char* aName)
  {
    ZAVG_CommandPointContainer* locPoints = Points();
    return locPoints ? locPoints->FindCommandPoint((int)KC_Adler32Hash(aName)) : nullptr;
  }

  // Searches the whole container by hashed name, whichever command point the perimeter point
  // belongs to. The fortification create function asks one command point instead.
  ZAVG_PerimeterPoint* PerimeterPointByName(const char* aName)
  {
    ZAVG_CommandPointContainer* locPoints = Points();
    return locPoints ? locPoints->FindPerimeterPoint((int)KC_Adler32Hash(aName)) : nullptr;
  }

  // The mission's instance of that name, or null.
  const Zek* MissionInstance(const char* aName)
  {
    // The mission hangs off the game, so without a game or without a mission the answer is null,
    // the same as for an unknown name. Callers can't tell these cases apart. The hash goes in
    // without the signed cast used for point ids.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr;
    return locMission ? locMission->FindInstance(KC_Adler32Hash(aName), SYCO_MissionInfo::INSTANCE_ANY) : nullptr;
  }

  // The instance's "myPosition" with its height on the ground.
  KC_Vector3f GroundPosition(const Zek& anInstance)
  {
    // The ground query takes x, z and then y, not the order of the vector. The returned vector
    // keeps x and z from the instance, while its height is what the query answers; the instance's
    // own y serves as an input to it.
    const float locX = anInstance.GetMemberValueFloat("myPosition.myX", 0);
    const float locY = anInstance.GetMemberValueFloat("myPosition.myY", 0);
    const float locZ = anInstance.GetMemberValueFloat("myPosition.myZ", 0);
    return KC_Vector3f(locX, ZAVG_PythonC::GroundHeight(locX, locZ, locY), locZ);
  }

  // The first fortification point of the level, or null.
  ZAVG_FortificationPoint* FortificationOfLevel(const ZAVG_PerimeterPoint& aPoint, int aLevel)
  {
    // A linear scan in index order that skips null entries. If two points share a level, the one
    // with the lower index wins and the later one can't be reached through this helper.
    for (int i = 0; i < aPoint.GetNumFortificationPoints(); ++i)
    {
      ZAVG_FortificationPoint* locPoint = aPoint.GetFortificationPointByIndex(i);
      if (locPoint && locPoint->GetLevel() == aLevel)
        return locPoint;
    }
    return nullptr;
  }
}

// An unknown name is not an error here: the script gets -1, and also when there is no game. The
// setters below raise an exception in that case instead.
PyObject* ZAVG_GetCommandPointOwner(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "s", &locName))
    return nullptr;
  const ZAVG_CommandPoint* locPoint = CommandPointByName(locName);
  return PyLong_FromLong(locPoint ? locPoint->GetTeam() : -1);
}

// The name is a borrowed pointer into the argument string, valid for the length of the call. Error
// texts cut it at 255 characters.
PyObject* ZAVG_SetCommandPointOwner(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locTeam))
    return nullptr;
  ZAVG_CommandPoint* locPoint = CommandPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "CommandPoint (%.255s) doesn't exist.", locName);
    return nullptr;
  }
  locPoint->SetOwner(locTeam);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetCommandPointActive(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locFlag))
    return nullptr;
  ZAVG_CommandPoint* locPoint = CommandPointByName(locName);
  if (!locPoint)
  {
    PyErr_SetString(PyExc_ValueError, "Can't set active state on non-existing Command point");
    return nullptr;
  }
  // Exactly 1 activates the point; 0, 2 or -1 all deactivate it. The freeze flag further down
  // differs, as any nonzero value counts there.
  locPoint->SetActive(locFlag == 1);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_FreezeFortifications(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "si", &locName, &locFlag))
    return nullptr;
  ZAVG_PerimeterPoint* locPoint = PerimeterPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "Found no PerimeterPoint with name %.255s", locName);
    return nullptr;
  }
  locPoint->SetFrozen(locFlag != 0);
  Py_RETURN_TRUE;
}

// True when the given team holds the perimeter point and its fortification of that level is being
// repaired or is done. The team is compared first, so a finished fortification still gives False
// when asked for another team.
PyObject* ZAVG_CheckFortificationLevel(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locLevel = 0, locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "sii", &locName, &locLevel, &locTeam))
    return nullptr;
  const ZAVG_PerimeterPoint* locPoint = PerimeterPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "Perimeter point %.255s not defined", locName);
    return nullptr;
  }
  if (locPoint->GetTeam() != locTeam)
    Py_RETURN_FALSE;
  const ZAVG_FortificationPoint* locFortification = FortificationOfLevel(*locPoint, locLevel);
  // A level with no fortification point becomes -1 instead of raising an exception, unlike in the
  // functions that set or remove a level.
  const int locState = locFortification ? locFortification->GetState() : -1;
  return PyBool_FromLong(locState == ZAVG_FortificationPoint::STATE_REPAIRING ||
                         locState == ZAVG_FortificationPoint::STATE_DONE);
}

// Builds a command point from the mission instance of the same name. It has to run before the
// perimeter points of that command point are made, and those before their fortification points,
// because each step looks up its parent by name. The script must pass three arguments, though the
// third is not read.
PyObject* ZAVG_CreateCommandPointEx(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locTeam = 0, locUnused = 0;
  if (!PyArg_ParseTuple(anArgs, "sii", &locName, &locTeam, &locUnused))
    return nullptr;
  const Zek* locInstance = MissionInstance(locName);
  ZAVG_CommandPointContainer* locPoints = Points();
  if (!locInstance || !locPoints)
  {
    PyErr_Format(PyExc_Exception, "CommandPoint (%.255s) doesn't exist. Check your velm.", locName);
    return nullptr;
  }
  // The directory is asked for its data once it is known to exist. Without the directory or its
  // data the ticket time is 0 and the point is still created.
  const Zek* locGameData = SYCO_Directory::Exists() ? SYCO_Directory::GetZavData() : nullptr;
  const float locTicketTime = locGameData ? locGameData->GetMemberValueFloat("myZoneInfo.myTicketTime", 0) : 0.0f;
  // The point's kind names its definition; an instance without one is its
  // own definition. The point reads its capture orders from the instance.
  const char* locDefinition = locInstance->GetMemberValue("myCommandPointType", 0);
  if (!locDefinition || !*locDefinition)
    locDefinition = locName;
  // The id is the hash of the instance's name, not of the definition, so several points can share
  // one definition and still be found separately.
  if (!locPoints->AddCommandPoint((int)KC_Adler32Hash(locName), locDefinition, GroundPosition(*locInstance),
                                  locTicketTime, locTeam, true, locName))
  {
    PyErr_Format(PyExc_Exception, "Could not create command point %.255s", locName);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

// Adds a perimeter point to a command point that already exists. Everything is checked before the
// object is allocated, so a refused call leaves the command point as it was and has nothing to
// free.
PyObject* ZAVG_CreatePerimeterPointEx(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  const char* locCommandPointName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "ss", &locName, &locCommandPointName))
    return nullptr;
  const Zek* locInstance = MissionInstance(locName);
  if (!locInstance)
  {
    PyErr_Format(PyExc_ValueError, "Perimeter point %.255s not defined", locName);
    return nullptr;
  }
  const float locRadius = locInstance->GetMemberValueFloat("myRadius", 0);
  ZAVG_CommandPoint* locCommandPoint = CommandPointByName(locCommandPointName);
  if (!locCommandPoint)
  {
    PyErr_Format(PyExc_ValueError, "Command point %.255s not defined", locCommandPointName);
    return nullptr;
  }
  const int locId = (int)KC_Adler32Hash(locName);
  // Duplicates are looked for within this one command point. The test compares hashed ids, not the
  // names themselves.
  if (locCommandPoint->GetPerimeterPoint(locId))
  {
    PyErr_Format(PyExc_ValueError, "CommandPoint '%.255s' already have a PerimeterPoint '%.255s'", locCommandPointName,
                 locName);
    return nullptr;
  }
  // A NaN passes a plain "less than zero" test, so finiteness is tested as well. A radius of
  // exactly 0 is accepted.
  if (!std::isfinite(locRadius) || locRadius < 0.0f)
  {
    PyErr_Format(PyExc_ValueError, "Perimeter point %.255s has a bad radius", locName);
    return nullptr;
  }
  const KC_Vector3f locPosition = GroundPosition(*locInstance);
  // The new point is handed to the command point and this function keeps no pointer to it. It also
  // receives its parent and the same hashed id that the duplicate test used.
  locCommandPoint->AddPerimeterPoint(
    new ZAVG_PerimeterPoint(locPosition.x, locPosition.y, locPosition.z, locRadius, locId, locCommandPoint));
  Py_RETURN_TRUE;
}

PyObject* ZAVG_CreateFortificationPointEx(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  const char* locPerimeterName = nullptr;
  const char* locCommandPointName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "sss", &locName, &locPerimeterName, &locCommandPointName))
    return nullptr;
  const Zek* locInstance = MissionInstance(locName);
  if (!locInstance)
  {
    PyErr_Format(PyExc_Exception, "Fortification point %.255s not defined", locName);
    return nullptr;
  }
  const char* locLevelText = locInstance->GetMemberValue("myLevel", 0);
  // An instance without a level gets level 1. The text is fetched first because the integer alone
  // would not show whether the member was there.
  const int locLevel = locLevelText ? locInstance->GetMemberValueInt("myLevel", 0) : 1;
  ZAVG_CommandPoint* locCommandPoint = CommandPointByName(locCommandPointName);
  if (!locCommandPoint)
  {
    PyErr_Format(PyExc_Exception, "Command point %.255s not defined", locCommandPointName);
    return nullptr;
  }
  // The search is limited to the named command point, so a perimeter point that exists under
  // another one is reported as not defined.
  ZAVG_PerimeterPoint* locPerimeter = locCommandPoint->GetPerimeterPoint((int)KC_Adler32Hash(locPerimeterName));
  if (!locPerimeter)
  {
    PyErr_Format(PyExc_Exception, "Perimeter point %.255s not defined", locPerimeterName);
    return nullptr;
  }
  if (!locPerimeter->AddFortificationPoint(locName, locLevel))
  {
    PyErr_Format(PyExc_Exception, "Could not create fortification point %.255s", locName);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetFortificationLevel(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locLevel = 0, locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "sii", &locName, &locLevel, &locTeam))
    return nullptr;
  ZAVG_PerimeterPoint* locPoint = PerimeterPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "Perimeter point %.255s not defined", locName);
    return nullptr;
  }
  // The level chooses which fortification point to act on. What is then passed to its SetLevel is
  // the team, not the level.
  ZAVG_FortificationPoint* locFortification = FortificationOfLevel(*locPoint, locLevel);
  if (!locFortification)
  {
    PyErr_Format(PyExc_Exception, "Invalid fortification point with level %d", locLevel);
    return nullptr;
  }
  if (!locFortification->SetLevel(locTeam))
  {
    PyErr_Format(PyExc_Exception, "Could not fortify with level %d", locLevel);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

// Finds its target by perimeter name and level just as the setter does, and any nonzero flag is
// handed on as true. The level is printed unsigned in the messages, so on a 32-bit int -1 reads
// 4294967295.
PyObject* ZAVG_RemoveFortification(PyObject*, PyObject* anArgs)
{
  const char* locName = nullptr;
  int locLevel = 0, locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "sii", &locName, &locLevel, &locFlag))
    return nullptr;
  ZAVG_PerimeterPoint* locPoint = PerimeterPointByName(locName);
  if (!locPoint)
  {
    PyErr_Format(PyExc_Exception, "Perimeter point %.255s not defined", locName);
    return nullptr;
  }
  ZAVG_FortificationPoint* locFortification = FortificationOfLevel(*locPoint, locLevel);
  if (!locFortification)
  {
    PyErr_Format(PyExc_Exception, "Invalid fortification point with level %u", (unsigned)locLevel);
    return nullptr;
  }
  if (!locFortification->Remove(locFlag != 0))
  {
    PyErr_Format(PyExc_Exception, "Could not unfortify with level %u", (unsigned)locLevel);
    return nullptr;
  }
  Py_RETURN_TRUE;
}
