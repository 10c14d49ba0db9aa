// zavg: units made, ordered and removed.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "sy_ai_formation.h"
#include "syco_unittypeset.h"
#include "zar_aiserver.h"
#include "zar_container.h"
#include "zar_game.h"
#include "zar_player.h"
#include "zar_spawner.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zar_unitparasite.h"
#include "zavg_agentcontainer.h"
#include "zavg_building.h"
#include "zavg_buildingcontainer.h"

#include <cmath>
#include <vector>

namespace
{
  // ZAVG_TeleportPlayerUnit demands this slot, and Remove refuses it when its flag is set.
  const unsigned HUMAN_SLOT = 0;
  // The formation layouts place at most this many units.
  const Py_ssize_t MAX_FORMATION_UNITS = 99;

  // The unit of an id, or the unit exception raised (null).
  ZAR_Unit* UnitOrRaise(int anId)
  {
    // A null result means the exception is already set, so callers return null at once and add no
    // error of their own.
    ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(anId);
    if (!locUnit)
      ZAVG_PythonC::RaiseNoSuchUnit(anId);
    return locUnit;
  }

  // The ownership gate for script orders. Most order functions ask it after the lookup and before
  // they touch the unit, so a refused call changes nothing.
  bool IsScriptPlayers(const ZAR_Unit& aUnit)
  {
    return ZAVG_PythonC::OwnerSlot(aUnit) == ZAVG_PythonC::SCRIPT_PLAYER_SLOT;
  }

  // The unit ids of a list, each an integer; false with the TypeError set.
  bool UnitIdsOfList(PyObject* aList, std::vector<int>& anOutIds)
  {
    // Subclasses of list pass, while tuples and other sequences are refused. The PyList_GET_
    // macros below do no type check of their own and rely on this test.
    if (!PyList_Check(aList))
    {
      PyErr_Format(PyExc_TypeError, "a list of unit ids is needed, not %.200s", Py_TYPE(aList)->tp_name);
      return false;
    }
    // The size can be read once, because converting a genuine integer runs no script code that
    // could change the list meanwhile.
    const Py_ssize_t locCount = PyList_GET_SIZE(aList);
    anOutIds.reserve((size_t)locCount);
    for (Py_ssize_t i = 0; i < locCount; ++i)
    {
      PyObject* locItem = PyList_GET_ITEM(aList, i);
      // Python's bool derives from int, so True passes and counts as id 1. Floats and numeric
      // strings are refused.
      if (!PyLong_Check(locItem))
      {
        PyErr_SetString(PyExc_TypeError, "unit ids must be integers");
        return false;
      }
      int locOverflow = 0;
      const long long locId = PyLong_AsLongLongAndOverflow(locItem, &locOverflow);
      // -1 is a legal value as well as the error mark, so the pending exception tells the two
      // apart.
      if (locId == -1 && PyErr_Occurred())
        return false;
      // Two kinds of excess meet here. 2**70 does not fit a long long and sets locOverflow without
      // an exception; 2**40 converts well but lies above INT32_MAX.
      if (locOverflow || locId < INT32_MIN || locId > INT32_MAX)
      {
        PyErr_SetString(PyExc_OverflowError, "a unit id must fit in 32 bits");
        return false;
      }
      anOutIds.push_back((int)locId);
    }
    return true;
  }

  // Builds a new list that the caller owns, or returns null with the exception set. With a count
  // of 0 the pointer is not read, so the data() of an empty vector will do.
  PyObject* PositionList(const KC_Vector3f* somePositions, size_t aCount)
  {
    PyObject* locList = PyList_New((Py_ssize_t)aCount);
    for (size_t i = 0; locList && i < aCount; ++i)
    {
      PyObject* locPosition = ZAVG_PythonC::NewPosition(somePositions[i]);
      if (!locPosition)
      {
        // The slots not yet filled are still null, which list deallocation tolerates, so a
        // half-built list can be dropped whole.
        Py_CLEAR(locList);
        break;
      }
      // This macro takes over the reference to the position, so there is no Py_DECREF after it.
      PyList_SET_ITEM(locList, (Py_ssize_t)i, locPosition);
    }
    return locList;
  }
}

PyObject* ZAVG_CreateUnit(PyObject*, PyObject* anArgs)
{
  int32_t locHash = 0;
  KC_Vector3f locPosition;
  float locHeading = 0.0f;
  int locOwnerId = 0, locTeam = 0, locTag = 0, locSecond = 0;
  // The two converters write straight into the locals, and a failed conversion fails the whole
  // parse. The last two integers are optional and stay 0 when left out.
  if (!PyArg_ParseTuple(anArgs, "O&O&fii|ii", ZAVG_PythonC::HashArgument, &locHash,
                        ZAVG_PythonC::FinitePositionArgument, &locPosition, &locHeading, &locOwnerId, &locTeam,
                        &locTag, &locSecond))
    return nullptr;
  // The "f" format lets nan and infinity through, so the heading needs its own test.
  if (!std::isfinite(locHeading))
  {
    PyErr_SetString(PyExc_ValueError, "The heading is not finite.");
    return nullptr;
  }
  // The height the unit gets is what GroundHeight answers for x and z; the script's own y is
  // handed in as the third argument.
  locPosition.y = ZAVG_PythonC::GroundHeight(locPosition.x, locPosition.z, locPosition.y);
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  const SYCO_UnitTypeSet* locTypes = locGame ? locGame->GetUnitTypes() : nullptr;
  // Scripts see the type hash as a signed number and the set looks it up unsigned: -1 is looked up
  // as 4294967295.
  const SYCO_UnitType* locType = locTypes ? locTypes->GetUnitTypeByHash((uint32_t)locHash) : nullptr;
  unsigned locSlot = 0;
  // The owner is judged before the type, so a call with both wrong raises the owner's error,
  // although the type was looked up first.
  if (!ZAVG_PythonC::SlotOfPlayerId(locOwnerId, locSlot))
  {
    PyErr_Format(PyExc_Exception, "Attempt to create a unit with a nonexistent owner %d", locOwnerId);
    return nullptr;
  }
  ZAR_Player* locOwner = locGame ? locGame->GetPlayers().GetServerPlayer(locSlot) : nullptr;
  // Past this test locGame is known to be non-null too, since the owner came from it. The
  // GetAgents() call further down relies on that.
  if (!locOwner)
  {
    PyErr_Format(PyExc_Exception, "No such player %d", locOwnerId);
    return nullptr;
  }
  if (!locType)
  {
    PyErr_Format(PyExc_Exception, "No such unit type %d", (int)locHash);
    return nullptr;
  }
  // From here on failure is answered with the id -1 and no exception, both for a missing container
  // and for a creation that was refused. Scripts must test the result.
  if (!locUnits)
    return PyLong_FromLong(-1);
  ZAR_Unit::Creation locValues;
  locValues.myOwner = locOwner;
  locValues.myType = locType;
  locValues.myPosition = locPosition;
  locValues.myHeading = locHeading;
  // No squad of its own; made by a script (such units stay enabled while
  // the match has every other unit disabled).
  locValues.mySquadId = -1;
  locValues.mySpawnSource = ZAR_Spawner::SPAWN_SOURCE_SCRIPT;
  locValues.myCreationTagA = locTag;
  locValues.myCreationTagB = -1;
  locValues.myCreationTagC = 255;
  locValues.myReplacementFlag = false;
  locValues.mySquadDefinitionKey = 0;
  locValues.myAgentKind = -1;
  locValues.myCreditValueOverride = -1;
  // Exactly 1 sets the flag; 2 or any other number leaves it false.
  locValues.myInvulnerableFlag = locSecond == 1;
  locValues.mySecondCreationFlag = false;
  ZAVG_AgentContainer* locAgents = locGame->GetAgents();
  // The agent container makes the unit when the match has one; the unit container is the fallback.
  // Both take the same values.
  ZAR_Unit* locUnit = locAgents ? locAgents->CreateUnit(locValues) : locUnits->CreateUnit(locValues);
  if (!locUnit)
    return PyLong_FromLong(-1);
  // The team is not among the creation values filled in above, so it is set on the finished unit
  // before its id goes back to the script.
  locUnit->SetTeam(locTeam);
  return PyLong_FromLong(locUnit->GetId());
}

// Orders one unit of the script player to a place and answers whether the order was taken. The
// tests run in the order existence, mover, owner, finite numbers, and the first to fail decides
// the exception.
PyObject* ZAVG_MoveUnit(PyObject*, PyObject* anArgs)
{
  int locId = 0, locBackwards = 0;
  KC_Vector3f locDestination;
  float locHeading = 0.0f, locSpeed = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "iO&ff|i", &locId, ZAVG_PythonC::FinitePositionArgument, &locDestination,
                        &locHeading, &locSpeed, &locBackwards))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  if (!locUnit->HasMover())
  {
    PyErr_SetString(PyExc_Exception, "Tried to move a unit without a mover.");
    return nullptr;
  }
  if (!IsScriptPlayers(*locUnit))
  {
    PyErr_SetString(PyExc_Exception, "Tried to move unit not owned by the scriptplayer.");
    return nullptr;
  }
  // Without this test a nan speed would fail the comparison below and quietly turn into the unit's
  // maximum speed.
  if (!std::isfinite(locHeading) || !std::isfinite(locSpeed))
  {
    PyErr_SetString(PyExc_ValueError, "The heading and the speed must be finite.");
    return nullptr;
  }
  locDestination.y = ZAVG_PythonC::GroundHeight(locDestination.x, locDestination.z, locDestination.y);
  // A speed of 0, a negative one or anything up to 0.0001 stands for the unit's own maximum: 3.5
  // is used as given, while 0 and -5 both become GetMaxSpeed().
  const float locUsedSpeed = locSpeed > 0.0001f ? locSpeed : locUnit->GetMaxSpeed();
  // The backwards flag rides as the path option.
  return PyBool_FromLong(
    locUnit->SimplifiedMoveToPosition(locDestination, locHeading, locUsedSpeed, locBackwards, -1, true));
}

// Gives no orders: it works out one position for each id, in the order of the list, and returns
// them. Mode 1 lays out a block and mode 2 a line; any other mode returns the places where the
// units stand now.
PyObject* ZAVG_MoveUnits(PyObject*, PyObject* anArgs)
{
  PyObject* locList = nullptr;
  KC_Vector3f locCentre, locDirection;
  int locMode = 0;
  float locSpacing = 8.0f;
  if (!PyArg_ParseTuple(anArgs, "OO&O&|if", &locList, ZAVG_PythonC::FinitePositionArgument, &locCentre,
                        ZAVG_PythonC::FinitePositionArgument, &locDirection, &locMode, &locSpacing))
    return nullptr;
  std::vector<int> locIds;
  if (!UnitIdsOfList(locList, locIds))
    return nullptr;
  const bool locFormation = locMode == 1 || locMode == 2;
  // Counts ids, not different units, so a repeated id takes a place each time. 99 ids pass and 100
  // raise; without a formation there is no limit.
  if (locFormation && (Py_ssize_t)locIds.size() > MAX_FORMATION_UNITS)
  {
    PyErr_Format(PyExc_ValueError, "A formation takes at most %d units, not %d.", (int)MAX_FORMATION_UNITS,
                 (int)locIds.size());
    return nullptr;
  }
  // The finite test is needed beside the comparison, because nan <= 0 is false and would pass.
  if (locFormation && (!std::isfinite(locSpacing) || locSpacing <= 0.0f))
  {
    PyErr_SetString(PyExc_ValueError, "The spacing of a formation must be above 0.");
    return nullptr;
  }
  locCentre.y = ZAVG_PythonC::GroundHeight(locCentre.x, locCentre.z, locCentre.y);
  std::vector<KC_Vector3f> locPositions;
  std::vector<int> locPathTypes;
  // One unknown id ends the call with its exception and no partial list. There is no owner test
  // here, as the units are just read.
  for (int locId : locIds)
  {
    ZAR_Unit* locUnit = UnitOrRaise(locId);
    if (!locUnit)
      return nullptr;
    // The current position is the result when no layout runs; with a formation the same array is
    // handed to the layout. Both vectors must stay in step with locIds, because the layouts get
    // bare pointers and one count.
    locPositions.push_back(locUnit->GetPosition());
    locPathTypes.push_back(locUnit->GetMoverPathType());
  }
  if (locFormation && !locIds.empty())
  {
    // The direction lies in the ground plane; none at all leaves +z.
    KC_Vector2f locFlat(locDirection.x, locDirection.z);
    const float locLength = std::sqrt(locFlat.x * locFlat.x + locFlat.y * locFlat.y);
    // The flat vector's y holds the world's z. A direction of (3, 7, 4) drops its 7, has length 5
    // and becomes (0.6, 0.8). The threshold keeps a near-zero length out of the division.
    locFlat = locLength > 1e-6f ? KC_Vector2f(locFlat.x / locLength, locFlat.y / locLength) : KC_Vector2f(0.0f, 1.0f);
    // The layouts are the bots' container's, on its ground; a match without
    // bots lays them out on the server's ground that container would get.
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // The cast gives null both when there are no bot players and when they are of another class;
    // either way the layout falls to the else branch.
    ZAR_AIServer* locServer = locGame ? dynamic_cast<ZAR_AIServer*>(locGame->GetPlayers().GetBotPlayers()) : nullptr;
    SY_AIPlayerContainer* locBots = locServer ? locServer->GetBots() : nullptr;
    // The flag passed is true for the line and false for the block. The else branch has to read
    // the mode the same way, or a formation would change shape with the presence of bots.
    if (locBots)
      locBots->LayOutFormation((int)locIds.size(), locCentre, locFlat, locSpacing, locMode == 2, locPathTypes.data(),
                               locPositions.data());
    else
    {
      ZAR_AIFormationGround locGround;
      if (locMode == 1)
        SY_AIFormation::PlaceBlock(locGround, (int)locIds.size(), locCentre, locFlat, locSpacing,
                                   locPathTypes.data(), locPositions.data());
      else
        SY_AIFormation::PlaceLine(locGround, (int)locIds.size(), locCentre, locFlat, locSpacing,
                                  locPathTypes.data(), locPositions.data());
    }
  }
  // An empty id list comes through here as an empty list, not as an error.
  return PositionList(locPositions.data(), locPositions.size());
}

PyObject* ZAVG_UnitUnloadContainer(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  if (!IsScriptPlayers(*locUnit))
  {
    PyErr_SetString(PyExc_Exception, "Both unit and container myst be owned by the Script player.");
    return nullptr;
  }
  ZAR_Container* locContainer = locUnit->GetContainer();
  // A unit that has no container answers False instead of raising, the same as a refused unload.
  return PyBool_FromLong(locContainer && locContainer->UnloadAll(false));
}

PyObject* ZAVG_TeleportPlayerUnit(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  KC_Vector3f locDestination;
  if (!PyArg_ParseTuple(anArgs, "iO&", &locId, ZAVG_PythonC::FinitePositionArgument, &locDestination))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // The opposite of the test in the order functions: the unit must be in slot 0, and the script
  // player's own units are refused.
  if (ZAVG_PythonC::OwnerSlot(*locUnit) != HUMAN_SLOT)
  {
    PyErr_SetString(PyExc_Exception, "Tried to teleport unit not owned by a human player.");
    return nullptr;
  }
  const KC_Vector3f locFrom = locUnit->GetPosition();
  // Keeps the unit's height above the ground. At y 120 over ground at 100 it is 20 up, so over
  // ground at 50 it arrives at y 70. It must be measured at the old place, before SetPosition.
  const float locAbove = locFrom.y - ZAVG_PythonC::GroundHeight(locFrom.x, locFrom.z, locFrom.y);
  locDestination.y = ZAVG_PythonC::GroundHeight(locDestination.x, locDestination.z, locDestination.y) + locAbove;
  locUnit->SetPosition(locDestination);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_UnitAttackUnit(PyObject*, PyObject* anArgs)
{
  int locId = 0, locTargetId = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locTargetId))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // Tested before the owner's slot, so that a unit without an owner gets this message and not the
  // one about the script player.
  if (!locUnit->GetOwner())
  {
    PyErr_SetString(PyExc_Exception, "No owner.");
    return nullptr;
  }
  if (!IsScriptPlayers(*locUnit))
  {
    PyErr_SetString(PyExc_Exception, "Trying to issue Attack order to a unit not owned by Script player.");
    return nullptr;
  }
  // A target that is gone is the attack's own refusal.
  return PyBool_FromLong(locUnit->AttackUnit(ZAVG_PythonC::FindUnit(locTargetId)));
}

PyObject* ZAVG_UnitAttackPosition(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  KC_Vector3f locPosition;
  if (!PyArg_ParseTuple(anArgs, "iO&", &locId, ZAVG_PythonC::FinitePositionArgument, &locPosition))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // The refusals here go through Raise with a module and a class name, where ZAVG_UnitAttackUnit
  // sets a plain Exception for the same cases. Scripts that catch by class depend on the
  // difference.
  if (!locUnit->GetOwner())
    return ZAVG_PythonC::Raise("player", "UnknownPlayerException", "No owner.");
  if (!IsScriptPlayers(*locUnit))
    return ZAVG_PythonC::Raise("unit", "IllegalUnitException",
                               "Trying to issue Attack order on a unit not owned by Script player.");
  locPosition.y = ZAVG_PythonC::GroundHeight(locPosition.x, locPosition.z, locPosition.y);
  return PyBool_FromLong(locUnit->AttackPosition(locPosition));
}

PyObject* ZAVG_UnitStop(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // This owner test is what sets the function apart from ZAVG_PlayerStopUnit, which gives the same
  // Stop order without it.
  if (!IsScriptPlayers(*locUnit))
  {
    PyErr_SetString(PyExc_Exception, "Trying to issue Stop order on a unit not owned by Script player.");
    return nullptr;
  }
  return PyBool_FromLong(locUnit->Stop());
}

PyObject* ZAVG_UnitRepair(PyObject*, PyObject* anArgs)
{
  int locId = 0, locTargetId = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locTargetId))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // The target is looked up before the repairer is made to leave its building, so a wrong target
  // id leaves the repairer where it is.
  ZAR_Unit* locTarget = UnitOrRaise(locTargetId);
  if (!locTarget)
    return nullptr;
  // A repairer inside a building comes out first, towards its target.
  if (ZAR_Resident* locResident = locUnit->IsInsideBuilding() ? locUnit->GetResident() : nullptr)
    (void)locResident->LeaveBuilding(locTarget->GetPosition());
  // The order is given whatever LeaveBuilding answered, and its own answer is the one the script
  // gets.
  return PyBool_FromLong(locUnit->RepairUnit(locTarget));
}

PyObject* ZAVG_PlayerStopUnit(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  // Takes a unit of any owner. When the lookup failed, null is returned with the exception
  // UnitOrRaise has set.
  return locUnit ? PyBool_FromLong(locUnit->Stop()) : nullptr;
}

namespace
{
  // The shared body of ZAVG_RemoveUnit and ZAVG_RemovePlayerUnit, which differ in the owner test
  // alone. Both integers are required from the script.
  PyObject* Remove(PyObject* anArgs, bool aScriptPlayersOnlyFlag)
  {
    int locId = 0, locFlag = 0;
    if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locFlag))
      return nullptr;
    ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
    if (!locUnit)
      return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "found no unit (%d).", locId);
    // With the flag set, units of slot 0 are refused and those of every other slot pass, not just
    // the script player's.
    if (aScriptPlayersOnlyFlag && ZAVG_PythonC::OwnerSlot(*locUnit) == HUMAN_SLOT)
    {
      PyErr_SetString(PyExc_Exception, "Tried to remove unit owned by a human player.");
      return nullptr;
    }
    // Any non-zero second argument counts as true, unlike the flags elsewhere that must be exactly
    // 1.
    return PyBool_FromLong(ZAVG_PythonC::GetUnits()->RemoveUnit(locUnit->GetId(), locFlag != 0));
  }
}

PyObject* ZAVG_RemoveUnit(PyObject*, PyObject* anArgs)
{
  return Remove(anArgs, true);
}

// Skips the owner test, so this is the call that can remove a unit of slot 0.
PyObject* ZAVG_RemovePlayerUnit(PyObject*, PyObject* anArgs)
{
  return Remove(anArgs, false);
}

// Hands all units of one slot to another player and returns the ids of those that changed.
PyObject* ZAVG_ChangeUnitsOwner(PyObject*, PyObject* anArgs)
{
  int locFrom = 0, locTo = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locFrom, &locTo))
    return nullptr;
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  // Slots: 0..15, 255 the script player; 0 as the new owner also names it.
  const unsigned locNewSlot = locTo == 0 ? (unsigned)ZAVG_PythonC::SCRIPT_PLAYER_SLOT : (unsigned)locTo;
  // 0 is read differently on the two sides: as the old owner it is slot 0 itself, as the new one
  // the script player. A negative new owner turns into a huge unsigned number, -1 into 4294967295,
  // and fails the range test below.
  const bool locFromValid = (locFrom >= 0 && locFrom < SY_MAX_NUM_CLIENTS) || locFrom == ZAVG_PythonC::SCRIPT_PLAYER_SLOT;
  ZAR_Player* locNewOwner = locGame && (locNewSlot < SY_MAX_NUM_CLIENTS || locNewSlot == ZAVG_PythonC::SCRIPT_PLAYER_SLOT)
                              ? locGame->GetPlayers().GetServerPlayer(locNewSlot)
                              : nullptr;
  if (!locFromValid || !locNewOwner)
  {
    PyErr_Format(PyExc_ValueError, "Bad owner slots %d and %d.", locFrom, locTo);
    return nullptr;
  }
  PyObject* locList = PyList_New(0);
  // Without a unit container the answer is the empty list; if the list itself could not be made,
  // null goes back with Python's exception set.
  if (!locList || !locUnits)
    return locList;
  // Units are gathered first and changed afterwards, so no SetOwner call runs while the iterator
  // is still walking the container.
  std::vector<ZAR_Unit*> locChanged;
  ZAR_UnitContainer::Iterator locIterator(*locUnits);
  for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
  {
    ZAR_Unit* locUnit = locIterator.CurrentItem();
    // Units that already belong to the new owner are left out, so they neither get a second
    // SetOwner nor appear in the returned list.
    if (locUnit && ZAVG_PythonC::OwnerSlot(*locUnit) == (unsigned)locFrom && locUnit->GetOwner() != locNewOwner)
      locChanged.push_back(locUnit);
  }
  for (ZAR_Unit* locUnit : locChanged)
  {
    locUnit->SetOwner(locNewOwner);
    PyObject* locId = PyLong_FromLong(locUnit->GetId());
    // PyList_Append takes a reference of its own, unlike PyList_SET_ITEM, so locId has to be
    // released on the good path as well as on this one. Owners set before a failure stay set.
    if (!locId || PyList_Append(locList, locId) != 0)
    {
      Py_XDECREF(locId);
      Py_DECREF(locList);
      return nullptr;
    }
    Py_DECREF(locId);
  }
  return locList;
}

namespace
{
  // The unit's squad boards the script player's container unit; both must be
  // the script player's.
  PyObject* LoadIntoContainer(ZAR_Unit& aUnit, int aContainerId, bool anInstantFlag)
  {
    // The carrier is looked up before either owner is tested, so an unknown container id raises
    // its own exception whoever owns the boarding unit.
    ZAR_Unit* locCarrier = ZAVG_PythonC::FindUnit(aContainerId);
    if (!locCarrier)
      return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "No such container ('%d').", aContainerId);
    if (!IsScriptPlayers(aUnit) || !IsScriptPlayers(*locCarrier))
    {
      PyErr_SetString(PyExc_Exception, "Both unit and container myst be owned by the Script player.");
      return nullptr;
    }
    // A carrier without a container answers False, as does a load that was refused. The squad id
    // comes from the one unit named, so its squad mates board with it.
    ZAR_Container* locContainer = locCarrier->GetContainer();
    return PyBool_FromLong(locContainer && locContainer->LoadSquad(aUnit.GetSquadId(), anInstantFlag));
  }
}

PyObject* ZAVG_UnitEnterContainer(PyObject*, PyObject* anArgs)
{
  int locId = 0, locContainerId = 0, locInstant = 0;
  if (!PyArg_ParseTuple(anArgs, "ii|i", &locId, &locContainerId, &locInstant))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // Exactly 1 means instant here, while ZAVG_UnitEnter takes any non-zero flag: a 2 loads at once
  // there but not here.
  return LoadIntoContainer(*locUnit, locContainerId, locInstant == 1);
}

// Asks the unit container to move the units into cover around a place and returns the positions it
// reports.
PyObject* ZAVG_MoveUnitsCover(PyObject*, PyObject* anArgs)
{
  PyObject* locList = nullptr;
  KC_Vector3f locDestination;
  float locRadius = 1600.0f;
  if (!PyArg_ParseTuple(anArgs, "OO&|f", &locList, ZAVG_PythonC::FinitePositionArgument, &locDestination, &locRadius))
    return nullptr;
  std::vector<int> locIds;
  if (!UnitIdsOfList(locList, locIds))
    return nullptr;
  // A radius of 0 is allowed; negative, nan and infinite ones are refused before any unit is
  // looked up.
  if (!std::isfinite(locRadius) || locRadius < 0.0f)
  {
    PyErr_SetString(PyExc_ValueError, "The search radius must be finite and not below 0.");
    return nullptr;
  }
  std::vector<uint16_t> locSlots;
  // All ids are resolved before the container is called, so one unknown id stops the call with no
  // unit moved.
  for (int locId : locIds)
  {
    ZAR_Unit* locUnit = UnitOrRaise(locId);
    if (!locUnit)
      return nullptr;
    locSlots.push_back(locUnit->GetId());
  }
  KC_GrowingArray<KC_Vector3f> locPositions(16, 16);
  // An empty list skips the search and returns an empty list, so it does not end in the refusal
  // below.
  if (!locSlots.empty() &&
      !ZAVG_PythonC::GetUnits()->MoveUnitsCover(locSlots.data(), (int)locSlots.size(), locDestination, locRadius,
                                                locPositions))
  {
    PyErr_SetString(PyExc_ValueError, "The cover search was refused.");
    return nullptr;
  }
  std::vector<KC_Vector3f> locResult;
  // PositionList needs one plain run of vectors, hence the copy. How many there are is decided by
  // the search, not by the number of ids.
  for (int i = 0; i < locPositions.Count(); ++i)
    locResult.push_back(locPositions[i]);
  return PositionList(locResult.data(), locResult.size());
}

namespace
{
  // Whether the object is an instance of the class of a script module.
  bool IsInstanceOf(PyObject* anObject, const char* aModuleName, const char* aClassName)
  {
    // The import returns a new reference, and so does the attribute lookup. The module can be
    // released before the class is used, because the class is held by its own reference.
    PyObject* locModule = PyImport_ImportModule(aModuleName);
    PyObject* locClass = locModule ? PyObject_GetAttrString(locModule, aClassName) : nullptr;
    Py_XDECREF(locModule);
    const int locResult = locClass && PyType_Check(locClass) ? PyObject_IsInstance(anObject, locClass) : 0;
    Py_XDECREF(locClass);
    // A missing module, a missing class or a failed check all read as "not an instance". Clearing
    // the error lets the caller go on to test the next class; it would also wipe an exception
    // pending from before the call.
    PyErr_Clear();
    return locResult == 1;
  }

  // The "_Unit__id" of a script Unit; false with the exception set.
  bool UnitIdOf(PyObject* anObject, int& anOutId)
  {
    // Python stores an attribute written __id inside class Unit under this longer name. Renaming
    // the class or the attribute in the script module breaks the lookup.
    PyObject* locId = PyObject_GetAttrString(anObject, "_Unit__id");
    const long locValue = locId && PyLong_Check(locId) ? PyLong_AsLong(locId) : -1;
    // -1 from the line above may be a real value, a wrong type or a failed conversion, so each is
    // tested again here. This has to happen before locId is released.
    const bool locOk = locId && PyLong_Check(locId) && !PyErr_Occurred() && locValue >= INT32_MIN && locValue <= INT32_MAX;
    Py_XDECREF(locId);
    if (!locOk)
    {
      // Drops Python's own error, such as an AttributeError, so that scripts see one exception for
      // every kind of bad unit. anOutId is left untouched.
      PyErr_Clear();
      ZAVG_PythonC::Raise("unit", "UnknownUnitException", "Bogus unit info");
      return false;
    }
    anOutId = (int)locValue;
    return true;
  }
}

namespace
{
  // Declared ahead because ZAVG_Attack uses both before their bodies appear. The unnamed
  // namespaces of one source file are the same namespace, so these match the definitions below.
  ZAVG_Building* BuildingOfHash(uint32_t aNameHash);
  bool BuildingNameOf(PyObject* anObject, uint32_t& anOutHash);
}

// Takes script objects where ZAVG_UnitAttackUnit takes ids. The attacker must be a Unit; the
// target's class picks the order: unit, position or building.
PyObject* ZAVG_Attack(PyObject*, PyObject* anArgs)
{
  PyObject *locAttacker = nullptr, *locTarget = nullptr;
  if (!PyArg_ParseTuple(anArgs, "OO", &locAttacker, &locTarget))
    return nullptr;
  if (!IsInstanceOf(locAttacker, "unit", "Unit"))
  {
    PyErr_SetString(PyExc_Exception, "Only Unit instances handled as attackers so far");
    return nullptr;
  }
  int locId = 0;
  if (!UnitIdOf(locAttacker, locId))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  if (!locUnit->GetOwner())
  {
    PyErr_SetString(PyExc_Exception, "No owner.");
    return nullptr;
  }
  if (!IsScriptPlayers(*locUnit))
  {
    PyErr_SetString(PyExc_Exception, "Trying to issue Attack order to a unit not owned by Script player.");
    return nullptr;
  }
  if (IsInstanceOf(locTarget, "unit", "Unit"))
  {
    int locTargetId = 0;
    if (!UnitIdOf(locTarget, locTargetId))
      return nullptr;
    return PyBool_FromLong(locUnit->AttackUnit(ZAVG_PythonC::FindUnit(locTargetId)));
  }
  if (IsInstanceOf(locTarget, "position", "Position"))
  {
    KC_Vector3f locPosition;
    // The converter is called directly here, following the same convention as in argument parsing:
    // 0 means failure with the exception set.
    if (!ZAVG_PythonC::FinitePositionArgument(locTarget, &locPosition))
      return nullptr;
    return PyBool_FromLong(locUnit->AttackPosition(locPosition));
  }
  if (IsInstanceOf(locTarget, "building", "Building"))
  {
    // The building of the name's sum, by its agent id; none: False.
    uint32_t locHash = 0;
    if (!BuildingNameOf(locTarget, locHash))
      return nullptr;
    return PyBool_FromLong(locUnit->AttackAgent(BuildingOfHash(locHash)));
  }
  PyErr_SetString(PyExc_ValueError, "Trying to attack unknown/unsupported target type.");
  return nullptr;
}

PyObject* ZAVG_CreateUnitsWithSpawner(PyObject*, PyObject* anArgs)
{
  PyObject* locList = nullptr;
  KC_Vector3f locPosition;
  int locOwnerId = 0, locTeam = 0, locKind = 0, locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "OO&iii|i", &locList, ZAVG_PythonC::FinitePositionArgument, &locPosition, &locOwnerId,
                        &locTeam, &locKind, &locFlag))
    return nullptr;
  if (!PyList_Check(locList))
  {
    PyErr_Format(PyExc_TypeError, "The unit types must be a list, not %.200s", Py_TYPE(locList)->tp_name);
    return nullptr;
  }
  locPosition.y = ZAVG_PythonC::GroundHeight(locPosition.x, locPosition.z, locPosition.y);
  ZAR_Game* locGame = ZAVG_PythonC::GetGame();
  unsigned locSlot = 0;
  ZAR_Player* locOwner = locGame && ZAVG_PythonC::SlotOfPlayerId(locOwnerId, locSlot)
                           ? locGame->GetPlayers().GetServerPlayer(locSlot)
                           : nullptr;
  // Unlike ZAVG_CreateUnit, one message covers an unknown id, a missing player and no match at
  // all. A player marked for removal counts as nonexistent too.
  if (!locOwner || locOwner->IsMarkedForRemoval())
  {
    PyErr_Format(PyExc_Exception, "Attempt to create a unit with a nonexistent owner %d", locOwnerId);
    return nullptr;
  }
  const SYCO_UnitTypeSet* locTypes = locGame->GetUnitTypes();
  ZAR_Spawner::UnitTypes locPayload(8, 8);
  // All types are resolved before a spawner exists, so a single bad entry raises and leaves
  // nothing behind. The size is read again on each round, so a list that shrinks ends the loop
  // early.
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(locList); ++i)
  {
    int32_t locHash = 0;
    if (!ZAVG_PythonC::HashArgument(PyList_GET_ITEM(locList, i), &locHash))
      return nullptr;
    const SYCO_UnitType* locType = locTypes ? locTypes->GetUnitTypeByHash((uint32_t)locHash) : nullptr;
    if (!locType)
    {
      PyErr_Format(PyExc_Exception, "Attempt to create a unit with a nonexistent unit type %d", (int)locHash);
      return nullptr;
    }
    locPayload.Add(locType);
  }
  // An empty list counts as success: no spawner is made and the players are told of no drop.
  if (locPayload.Count() == 0)
    Py_RETURN_TRUE;
  ZAR_Spawner* locSpawner = locOwner->CreateScriptSpawner(locTeam, locKind, locFlag == 1);
  bool locOk = locSpawner->SetSpawnPosition(locPosition, false);
  locSpawner->SetRallyPoint(locPosition);
  // The call stands left of && so that it runs even when an earlier step was refused. Swapping the
  // operands would skip it; the same goes for StartSpawn below.
  locOk = locSpawner->SetPayload(locPayload) && locOk;
  locOk = locSpawner->StartSpawn() && locOk;
  locSpawner->SetTeam(locTeam);
  // A refusal by any of the three checked steps ends here, before the players are told of a drop.
  if (!locOk)
  {
    PyErr_SetString(PyExc_Exception, "Failed to create spawner.");
    return nullptr;
  }
  // The players of the side hear of the drop that comes: its owner, side,
  // number of units, place and time to landing.
  locGame->GetPlayers().SetDropImminent((int)locSlot, locTeam, locPayload.Count(), locSpawner->GetSpawnPosition(),
                                        locSpawner->GetTimeUntilSpawn());
  Py_RETURN_TRUE;
}

namespace
{
  // The local player (slot 0), or null with the script's exception set.
  ZAR_Player* LocalPlayerOrRaise()
  {
    // The argument is a player id, not a slot, so HUMAN_SLOT must not be put in its place.
    ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(1);
    if (!locPlayer)
      ZAVG_PythonC::Raise("player", "UnknownPlayerException", "No valid player initialized");
    return locPlayer;
  }
}

PyObject* ZAVG_EnableDropzone(PyObject*, PyObject* anArgs)
{
  int locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locFlag))
    return nullptr;
  ZAR_Player* locPlayer = LocalPlayerOrRaise();
  if (!locPlayer)
    return nullptr;
  // Only numbers above 0 enable the spawner; 0 and negative ones disable it. The script gets True
  // in both cases.
  locPlayer->GetSpawner().EnableSpawner(locFlag > 0);
  Py_RETURN_TRUE;
}

// The local player's drop place; false when it lies outside the side's
// deployment zones.
PyObject* ZAVG_SetDropzone(PyObject*, PyObject* anArgs)
{
  KC_Vector3f locPosition;
  if (!PyArg_ParseTuple(anArgs, "O&", ZAVG_PythonC::FinitePositionArgument, &locPosition))
    return nullptr;
  ZAR_Player* locPlayer = LocalPlayerOrRaise();
  if (!locPlayer)
    return nullptr;
  return PyBool_FromLong(locPlayer->GetSpawner().SetSpawnPosition(locPosition, true));
}

PyObject* ZAVG_GetDropzone(PyObject*, PyObject* anArgs)
{
  // Without an argument FindPlayer is asked for id 0, while LocalPlayerOrRaise asks for 1.
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "|i", &locId))
    return nullptr;
  ZAR_Player* locPlayer = ZAVG_PythonC::FindPlayer(locId);
  if (!locPlayer)
  {
    PyErr_SetString(PyExc_Exception, "ZAVG_GetDropzone() failed Invalid Player");
    return nullptr;
  }
  // Reads the spawn position of the same spawner that ZAVG_SetDropzone sets for the local player.
  return ZAVG_PythonC::NewPosition(locPlayer->GetSpawner().GetSpawnPosition());
}

namespace
{
  // The match's building of a name's sum, or null.
  ZAVG_Building* BuildingOfHash(uint32_t aNameHash)
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // The name's sum doubles as the building's id, which is signed: a sum of 0x80000001 is looked
    // up as -2147483647.
    ZAVG_Agent* locAgent = locGame ? locGame->GetBuildings().FindBuildingById((int)aNameHash) : nullptr;
    // The lookup returns a general agent and the cast is not checked at run time, so the kind must
    // be tested first. An agent of another kind is treated as no building.
    return locAgent && locAgent->GetObjectKind() == ZAVG_GameObject::KIND_BUILDING ? (ZAVG_Building*)locAgent
                                                                                    : nullptr;
  }

  // The script player's unit goes into the building of the name's sum; a
  // name no building of the match has is refused by the order itself (the
  // owner hears it), which answers False.
  PyObject* EnterBuildingOrder(ZAR_Unit& aUnit, uint32_t aNameHash)
  {
    // Shared by ZAVG_UnitEnterBuilding and ZAVG_UnitEnter. The owner is tested before the building
    // is looked up, so a foreign unit raises even when the name is unknown.
    if (!IsScriptPlayers(aUnit))
    {
      PyErr_SetString(PyExc_Exception, "Trying to issue order on a unit not owned by Script player.");
      return nullptr;
    }
    return PyBool_FromLong(aUnit.EnterBuilding(BuildingOfHash(aNameHash)));
  }

  // The "_Building__name" of a script Building; false with the exception set.
  bool BuildingNameOf(PyObject* anObject, uint32_t& anOutHash)
  {
    // The stored form of an attribute written __name inside class Building, tied to both names
    // just as in UnitIdOf.
    PyObject* locName = PyObject_GetAttrString(anObject, "_Building__name");
    // The text belongs to the string object, so the sum has to be taken before locName is
    // released. It is null for a string that cannot be encoded as UTF-8, which ends as bogus info
    // like a missing name.
    const char* locText = locName && PyUnicode_Check(locName) ? PyUnicode_AsUTF8(locName) : nullptr;
    if (locText)
      anOutHash = KC_Adler32Hash(locText);
    Py_XDECREF(locName);
    if (!locText)
    {
      PyErr_Clear();
      ZAVG_PythonC::Raise("building", "UnknownBuildingException", "Bogus building info");
      return false;
    }
    return true;
  }
}

PyObject* ZAVG_UnitEnterBuilding(PyObject*, PyObject* anArgs)
{
  int locId = 0, locQueue = 0;
  const char* locName = nullptr;
  // The name's text belongs to the argument object and needs no freeing. The "s" format refuses
  // None and strings with a null character inside.
  if (!PyArg_ParseTuple(anArgs, "is|i", &locId, &locName, &locQueue))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // The enter order has no queued form: it always replaces the unit's orders.
  return EnterBuildingOrder(*locUnit, KC_Adler32Hash(locName));
}

// Sends a unit into another unit or into a building, depending on the script class of the target;
// both ways apply the script player's owner test in their helpers.
PyObject* ZAVG_UnitEnter(PyObject*, PyObject* anArgs)
{
  int locId = 0, locFlag = 0;
  PyObject* locTarget = nullptr;
  if (!PyArg_ParseTuple(anArgs, "iO|i", &locId, &locTarget, &locFlag))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  if (IsInstanceOf(locTarget, "unit", "Unit"))
  {
    int locContainerId = 0;
    if (!UnitIdOf(locTarget, locContainerId))
      return nullptr;
    return LoadIntoContainer(*locUnit, locContainerId, locFlag != 0);
  }
  // The optional flag plays no part on this path; it matters just for boarding a unit.
  if (IsInstanceOf(locTarget, "building", "Building"))
  {
    uint32_t locHash = 0;
    if (!BuildingNameOf(locTarget, locHash))
      return nullptr;
    return EnterBuildingOrder(*locUnit, locHash);
  }
  // Reached when the target is neither class, and also when the script modules could not be
  // imported, since IsInstanceOf reports that as no match.
  PyErr_SetString(PyExc_Exception, "You have to supply either a unit or a building instance");
  return nullptr;
}
