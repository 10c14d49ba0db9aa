// zavg: cameras, movies and unit tracking: the camera commands with the
// players' cameras as the server knows them, the fade-in, movies and the
// tracking of units.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "km_angleutils.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_unit.h"
#include "zavo_kpymath.h"
#include "zavo_pythonc.h"
#include "zek.h"
#include "syco_isfinite.h"

#include <cmath>
#include <memory>

namespace
{
  // The movie document named by the mission member, opened for the caller
  // (which lets it go); null with the exception set. The caller's name goes
  // into the message of a file that does not open.
  std::unique_ptr<Zek> OpenMovieFile(const char* aMemberName, const char* aCaller)
  {
    // Each lookup depends on the one before, and a null anywhere ends in the same message.
    // "Invalid velm member" therefore also appears when no match is running or the mission has no
    // map root.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const SYCO_MissionInfo* locMission = locGame ? locGame->GetMissionInfo() : nullptr;
    const Zek* locRoot = locMission ? locMission->GetMapRoot() : nullptr;
    const Zek* locMember = locRoot ? locRoot->GetMember(aMemberName, 0) : nullptr;
    if (!locMember)
    {
      PyErr_Format(PyExc_Exception, "Invalid velm member %.255s", aMemberName);
      return nullptr;
    }
    // The member's value is the movie's file name; a missing and an empty value are refused alike
    // before anything is opened.
    const char* locFile = locMember->GetValue();
    if (!locFile || !*locFile)
    {
      PyErr_SetString(PyExc_Exception, "Could not fetch value from velm member");
      return nullptr;
    }
    // A document that does not open leaves the pointer null and the exception set, so callers only
    // test the pointer and return.
    std::unique_ptr<Zek> locDocument(Zek::Create(locFile, false));
    if (!locDocument)
      PyErr_Format(PyExc_Exception, "%s() Could not open movie file (%.255s)", aCaller, locFile);
    return locDocument;
  }

  // Shared body of TrackUnit and UnTrackUnit: sets or clears the given bits in the unit's tracking
  // flags. Without a second argument bit 1 is meant.
  PyObject* Track(PyObject* anArgs, bool aTrackFlag)
  {
    int locId = 0, locBits = 1;
    if (!PyArg_ParseTuple(anArgs, "i|i", &locId, &locBits))
      return nullptr;
    ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
    if (!locUnit)
      return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "No known unit with the ID %d", locId);
    // The old flags are read first so that bits the call does not name survive. With flags 5,
    // tracking bits 2 gives 7, and untracking bits 4 gives 1. Bits of 0 change nothing.
    const uint32_t locFlags = locUnit->GetPythonTrackingFlags();
    locUnit->SetPythonTrackingFlags(aTrackFlag ? locFlags | (uint32_t)locBits : locFlags & ~(uint32_t)locBits);
    Py_RETURN_TRUE;
  }
}

PyObject* ZAVG_TrackUnit(PyObject*, PyObject* anArgs)
{
  return Track(anArgs, true);
}

PyObject* ZAVG_UnTrackUnit(PyObject*, PyObject* anArgs)
{
  return Track(anArgs, false);
}

// The length in seconds of one scene, or of the whole movie when the scene is left out or -1.
// Scenes of 2.5, 4 and 3.5 seconds give 10.0 for the movie and 4.0 for scene 1.
PyObject* ZAVG_GetMovieLength(PyObject*, PyObject* anArgs)
{
  const char* locMemberName = nullptr;
  const char* locMovieName = nullptr;
  int locScene = -1;
  if (!PyArg_ParseTuple(anArgs, "ss|i", &locMemberName, &locMovieName, &locScene))
    return nullptr;
  // The document is held until the function returns, because the members fetched from it below are
  // used as plain pointers.
  std::unique_ptr<Zek> locDocument = OpenMovieFile(locMemberName, "ZAVG_GetMovieLength");
  if (!locDocument)
    return nullptr;
  const Zek* locMovie = locDocument->GetMember(locMovieName, 0);
  if (!locMovie)
  {
    PyErr_Format(PyExc_Exception, "Invalid movie. Check your velm! (%.255s)", locMovieName);
    return nullptr;
  }
  // A movie without a presentation counts as 0 long whatever scene was asked for, while
  // ZAVG_GetNrOfScenesInMovie raises for the same document. This one result is an integer, the
  // others are floats.
  const Zek* locScenes = locMovie->GetMember("myPresentation", 0);
  if (!locScenes)
    return PyLong_FromLong(0);
  const int locCount = locScenes->GetNumMembers();
  if (locScene == -1)
  {
    double locLength = 0.0;
    for (int i = 0; i < locCount; ++i)
    {
      const Zek* locEntry = locScenes->GetMember((unsigned)i);
      // An entry that cannot be fetched adds nothing to the sum and does not end the loop.
      locLength += locEntry ? locEntry->GetMemberValueFloat("myTimeInSeconds", 0) : 0.0f;
    }
    return PyFloat_FromDouble(locLength);
  }
  // Scene indices start at 0. The range is tested before the cast, since a negative index such as
  // -2 would turn into a huge unsigned one; it raises instead.
  const Zek* locEntry = locScene >= 0 && locScene < locCount ? locScenes->GetMember((unsigned)locScene) : nullptr;
  if (!locEntry)
  {
    PyErr_SetString(PyExc_Exception, "Invalid scene index");
    return nullptr;
  }
  return PyFloat_FromDouble(locEntry->GetMemberValueFloat("myTimeInSeconds", 0));
}

PyObject* ZAVG_GetNrOfScenesInMovie(PyObject*, PyObject* anArgs)
{
  const char* locMemberName = nullptr;
  const char* locMovieName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "ss", &locMemberName, &locMovieName))
    return nullptr;
  std::unique_ptr<Zek> locDocument = OpenMovieFile(locMemberName, "ZAVG_GetNrOfScenesInMovie");
  if (!locDocument)
    return nullptr;
  const Zek* locMovie = locDocument->GetMember(locMovieName, 0);
  if (!locMovie)
  {
    PyErr_SetString(PyExc_Exception, "Invalid movie name");
    return nullptr;
  }
  // A missing presentation is an error here, not a count of 0.
  const Zek* locScenes = locMovie->GetMember("myPresentation", 0);
  if (!locScenes)
  {
    PyErr_SetString(PyExc_Exception, "No myPresentation member in velm");
    return nullptr;
  }
  return PyLong_FromLong(locScenes->GetNumMembers());
}

namespace
{
  // Height of a point above the ground below it: y 50 over ground at 12 gives 38, and a point
  // under the ground gives a negative value. Without a map the ground counts as 0, so y itself is
  // the answer.
  float HeightToGround(const KC_Vector3f& aPosition)
  {
    return aPosition.y - ZAVG_PythonC::GroundHeight(aPosition.x, aPosition.z, 0.0f);
  }

  // The player's camera at the position, looking along the direction (a
  // camera looking at its own place keeps its last angles).
  void KnowCamera(ZAR_Player& aPlayer, const KC_Vector3f& aPosition, const KC_Vector3f& aDirection)
  {
    // Starting from the stored pitch and heading is what keeps them when the direction is zero, as
    // a zero vector has no angles to compute.
    KC_Vector3f locAngles(aPlayer.GetCamera().myPitch, aPlayer.GetCamera().myHeading, 0.0f);
    if (aDirection.x != 0.0f || aDirection.y != 0.0f || aDirection.z != 0.0f)
      KM_AngleUtils::PolarAnglesFromVector(locAngles, aDirection);
    // The height above ground is worked out now and stored with the camera, so position and height
    // belong to the same moment.
    aPlayer.SetCamera(aPosition, locAngles.x, locAngles.y, HeightToGround(aPosition));
  }

  // The known camera of a present player; null with the exception set.
  const ZAR_Player::Camera* CameraOrRaise(PyObject* anArgs)
  {
    // Parses the caller's whole argument tuple, so a getter built on this takes the player id and
    // nothing else.
    int locId = 0;
    if (!PyArg_ParseTuple(anArgs, "i", &locId))
      return nullptr;
    ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
    // A player without an interface is treated like one that is not there.
    if (!locPlayer || !locPlayer->GetInterface())
    {
      PyErr_Format(PyExc_Exception, "Bad player id %d.", locId);
      return nullptr;
    }
    // Raising here keeps scripts from taking a position the server does not vouch for as the real
    // one.
    if (!locPlayer->GetCamera().myKnownFlag)
    {
      PyErr_Format(PyExc_Exception, "The camera of player %d is not known.", locId);
      return nullptr;
    }
    // The pointer leads into the player object and is not a copy; the getters below read it at
    // once and do not keep it.
    return &locPlayer->GetCamera();
  }

  // The reverse of the step in KnowCamera: pitch and heading back to a direction, with the third
  // angle always 0.
  KC_Vector3f ViewDirection(const ZAR_Player::Camera& aCamera)
  {
    KC_Vector3f locDirection;
    KM_AngleUtils::VectorFromPolarAngles(locDirection, KC_Vector3f(aCamera.myPitch, aCamera.myHeading, 0.0f));
    return locDirection;
  }
}

PyObject* ZAVG_GetCameraPosition(PyObject*, PyObject* anArgs)
{
  const ZAR_Player::Camera* locCamera = CameraOrRaise(anArgs);
  return locCamera ? ZAVG_PythonC::NewPosition(locCamera->myPosition) : nullptr;
}

// The rotation travels in a Position: x is the pitch, y the heading and z is always 0.
PyObject* ZAVG_GetCameraRotation(PyObject*, PyObject* anArgs)
{
  const ZAR_Player::Camera* locCamera = CameraOrRaise(anArgs);
  return locCamera ? ZAVG_PythonC::NewPosition(KC_Vector3f(locCamera->myPitch, locCamera->myHeading, 0.0f))
                   : nullptr;
}

// The unit direction the camera looks along.
PyObject* ZAVG_GetCameraLookAt(PyObject*, PyObject* anArgs)
{
  const ZAR_Player::Camera* locCamera = CameraOrRaise(anArgs);
  return locCamera ? ZAVO_PythonC::KC_Vector3f2PyPosition(ViewDirection(*locCamera)) : nullptr;
}

// Answers the height stored with the camera; the ground is not looked up again here.
PyObject* ZAVG_GetCameraHeightToGround(PyObject*, PyObject* anArgs)
{
  const ZAR_Player::Camera* locCamera = CameraOrRaise(anArgs);
  return locCamera ? PyFloat_FromDouble(locCamera->myHeightToGround) : nullptr;
}

// Gives the tuple (Vector3 position, Vector2 of pitch and heading), the same two types that
// ZAVG_SetCameraNew takes, so a script can save a camera and set it again.
PyObject* ZAVG_GetCameraNew(PyObject*, PyObject* anArgs)
{
  const ZAR_Player::Camera* locCamera = CameraOrRaise(anArgs);
  if (!locCamera)
    return nullptr;
  PyObject* locPosition = ZAVO_KPyMath::CreateVector3(locCamera->myPosition);
  PyObject* locRotation = locPosition ? ZAVO_KPyMath::CreateVector2(KC_Vector2f(locCamera->myPitch, locCamera->myHeading))
                                      : nullptr;
  // PyTuple_Pack takes references of its own, so the two local ones are released afterwards in any
  // case. A failed step leaves the later pointers null, which Py_XDECREF accepts.
  PyObject* locResult = locRotation ? PyTuple_Pack(2, locPosition, locRotation) : nullptr;
  Py_XDECREF(locPosition);
  Py_XDECREF(locRotation);
  return locResult;
}

PyObject* ZAVG_SetCamera(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  KC_Vector3f locLookAt(0.0f, 0.0f, 0.0f);
  if (!PyArg_ParseTuple(anArgs, "iO&O&", &locId, ZAVG_PythonC::FinitePositionArgument, &locPosition,
                        ZAVG_PythonC::FinitePositionArgument, &locLookAt))
    return nullptr;
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  if (!locPlayer || !locPlayer->GetInterface())
  {
    PyErr_Format(PyExc_Exception, "Bad player id %d.", locId);
    return nullptr;
  }
  // The server's record changes only when the interface accepted the command. The direction is
  // target minus position: from (10, 5, 0) to (10, 5, 20) it is (0, 0, 20). Equal points give zero
  // and the last angles stay.
  if (locPlayer->GetInterface()->CameraSetPositionAndTarget(locPosition, locLookAt))
    KnowCamera(*locPlayer, locPosition, locLookAt - locPosition);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetCameraNew(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  PyObject* locPositionObject = nullptr;
  PyObject* locRotationObject = nullptr;
  // Both are taken as plain objects so that a wrong type can be reported by argument and type
  // name.
  if (!PyArg_ParseTuple(anArgs, "iOO", &locId, &locPositionObject, &locRotationObject))
    return nullptr;
  KC_Vector3f locPosition(0.0f, 0.0f, 0.0f);
  KC_Vector2f locRotation(0.0f, 0.0f);
  // The type is checked before the values are read, and a failure of either step gives the same
  // TypeError.
  if (!ZAVO_KPyMath::KPyVector3_Check(locPositionObject) || !ZAVO_KPyMath::GetVector3(locPositionObject, locPosition))
  {
    PyErr_Format(PyExc_TypeError, "The camera position must be a Vector3, not a %.255s",
                 Py_TYPE(locPositionObject)->tp_name);
    return nullptr;
  }
  if (!ZAVO_KPyMath::KPyVector2_Check(locRotationObject) || !ZAVO_KPyMath::GetVector2(locRotationObject, locRotation))
  {
    PyErr_Format(PyExc_TypeError, "The camera rotation must be a Vector2, not a %.255s",
                 Py_TYPE(locRotationObject)->tp_name);
    return nullptr;
  }
  if (!SYCO_IsFinite(locPosition) || !std::isfinite(locRotation.x) || !std::isfinite(locRotation.y))
  {
    PyErr_SetString(PyExc_ValueError, "The camera's position and rotation must be finite.");
    return nullptr;
  }
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  if (!locPlayer || !locPlayer->GetInterface())
  {
    PyErr_Format(PyExc_Exception, "Bad player id %d.", locId);
    return nullptr;
  }
  // The camera looks one unit along its (pitch, heading).
  KC_Vector3f locDirection;
  // The interface wants a point to look at, not angles, so the direction is added to the position
  // to make one.
  KM_AngleUtils::VectorFromPolarAngles(locDirection, KC_Vector3f(locRotation.x, locRotation.y, 0.0f));
  // The given angles are stored directly instead of through KnowCamera, so the record holds the
  // script's own values and not ones recomputed from a vector.
  if (locPlayer->GetInterface()->CameraSetPositionAndTarget(locPosition, locPosition + locDirection))
    locPlayer->SetCamera(locPosition, locRotation.x, locRotation.y, HeightToGround(locPosition));
  Py_RETURN_TRUE;
}

PyObject* ZAVG_CameraSplineFromFile(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locFile = nullptr;
  const char* locKind = nullptr;
  float locDuration = 0.0f, locFieldOfView = 0.0f;
  KC_Vector3f locOffset(0.0f, 0.0f, 0.0f);
  KC_Vector3f locDirection(0.0f, 0.0f, 0.0f);
  if (!PyArg_ParseTuple(anArgs, "issffO&O&", &locId, &locFile, &locKind, &locDuration, &locFieldOfView,
                        ZAVG_PythonC::FinitePositionArgument, &locOffset, ZAVG_PythonC::FinitePositionArgument,
                        &locDirection))
    return nullptr;
  // The "f" format accepts NaN and infinity, so both numbers are tested before the player is
  // looked up.
  if (!std::isfinite(locDuration) || !std::isfinite(locFieldOfView))
  {
    PyErr_SetString(PyExc_ValueError, "The spline's time and field of view must be numbers.");
    return nullptr;
  }
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  if (!locPlayer || !locPlayer->GetInterface())
  {
    PyErr_SetString(PyExc_Exception, "Bad player id.");
    return nullptr;
  }
  // The kind by its text; any other text runs a spline of kind 0.
  static const char* const locKinds[] = {"ST_POSITION_AND_ORIENTATION", "ST_POSITION", "ST_ORIENTATION",
                                         "ST_LOOK_AT"};
  const uint32_t locKindHash = KC_Adler32Hash(locKind);
  int locType = 0;
  // The index in the table is the kind's number, so "ST_ORIENTATION" gives 2. The order of the
  // names must therefore not change. The first name and an unknown text both end at 0.
  for (int i = 0; i < 4; ++i)
    if (locKindHash == KC_Adler32Hash(locKinds[i]))
      locType = i;
  // The spline takes the camera where the server cannot follow.
  locPlayer->ForgetCamera();
  // The camera has already been forgotten at this point, also when the command fails. A failure is
  // answered with False, whereas ZAVG_SetCamera answers True whether or not its command was
  // accepted.
  if (locPlayer->GetInterface()->CameraSplineFromFile(locFile, locType, locDuration, locFieldOfView, locOffset,
                                                      locDirection))
    Py_RETURN_TRUE;
  Py_RETURN_FALSE;
}

PyObject* ZAVG_FadeIn(PyObject*, PyObject* anArgs)
{
  float locTime = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "f", &locTime))
    return nullptr;
  // NaN compares false with everything, so the lower limit below would let it pass; it has to be
  // refused here.
  if (std::isnan(locTime))
  {
    PyErr_SetString(PyExc_ValueError, "The fade time must be a number.");
    return nullptr;
  }
  // No time at all still fades, over a tenth of a second.
  if (locTime <= 0.0f)
    locTime = 0.1f;
  // The function takes no player id and always fades for player id 1, which is slot 0. If that
  // player is absent, UnknownPlayerException of the script module "player" is raised.
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(1);
  if (!locPlayer || !locPlayer->GetInterface())
    return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "No valid player initialized");
  locPlayer->GetInterface()->FadeInGame(locTime);
  Py_RETURN_TRUE;
}
