// zavg: unit queries and unit data.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "zavg_pythonc.h"

#include "kc_stringutils.h"
#include "syco_unittype.h"
#include "zar_game.h"
#include "zar_multipleshooter.h"
#include "zar_player.h"
#include "zar_playercontainer.h"
#include "zar_unit.h"
#include "zar_unitcontainer.h"
#include "zavg_root.h"
#include "zavo_teams.h"

#include <cmath>
#include <cstring>

namespace
{
  // Compared with the slot that OwnerSlot returns, to split units of the human player from the
  // rest. Several setters below accept or refuse a unit by this test.
  const unsigned HUMAN_SLOT = 0;
  // The fire behaviour that counts as holding fire. It is both written by SetUnitData and compared
  // when the state is read, so the two directions agree through this one constant.
  const int HOLD_FIRE = 2;

  // Callers that get null must return null at once, since the exception for the missing unit has
  // been raised here.
  ZAR_Unit* UnitOrRaise(int anId)
  {
    ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(anId);
    if (!locUnit)
      ZAVG_PythonC::RaiseNoSuchUnit(anId);
    return locUnit;
  }

  // A unit of the single id argument, or null with the exception set.
  ZAR_Unit* UnitOfArgs(PyObject* anArgs)
  {
    // Null covers two failures, bad arguments and an unknown id, and each has its own exception.
    // That lets the one-line getters below return null without setting anything themselves.
    int locId = 0;
    if (!PyArg_ParseTuple(anArgs, "i", &locId))
      return nullptr;
    return UnitOrRaise(locId);
  }

  // The carrier of a unit (relation kind 2), or null.
  ZAR_Unit* CarrierOf(const ZAR_Unit& aUnit)
  {
    // The relation is tested before the other side is asked for, so a unit that nobody carries
    // gives null. The unit is passed as the second party, which leaves the first one, the carrier,
    // to be looked up.
    ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
    return locUnits && locUnits->GetRelations().HasRelation(2, nullptr, &aUnit)
             ? locUnits->GetRelations().GetOther(2, nullptr, &aUnit)
             : nullptr;
  }

  // Returns the name wrapped in a list of one string, not the string itself. A unit without a
  // type, or a type without a name, gives a list holding an empty string.
  PyObject* UiName(const ZAR_Unit& aUnit)
  {
    const KC_LocChar* locName = aUnit.GetType() ? aUnit.GetType()->GetUIName() : nullptr;
    Py_ssize_t locLength = 0;
    // The text ends at a zero character and its length is counted in 16-bit units, while the
    // decoder wants bytes. A name of 4 units is therefore passed as 8 bytes.
    while (locName && locName[locLength])
      ++locLength;
    // -1 tells the decoder that the text is little endian. With 0 it would look for a byte order
    // mark and take it out of the text. Malformed surrogates become replacement characters rather
    // than an error.
    int locOrder = -1;
    PyObject* locText =
      PyUnicode_DecodeUTF16(locName ? (const char*)locName : "", locLength * 2, "replace", &locOrder);
    if (!locText)
      return nullptr;
    // "O" makes the list take its own reference, so the one from the decoder is released
    // afterwards, whether or not the list could be made.
    PyObject* locList = Py_BuildValue("[O]", locText);
    Py_DECREF(locText);
    return locList;
  }

  // A unit without a shooter group has range 0 for both the minimum and the maximum, so scripts
  // need no special case for unarmed units.
  float Range(const ZAR_Unit& aUnit, bool aMaximumFlag)
  {
    const ZAR_MultipleShooter* locGroup = aUnit.GetShooterGroup();
    if (!locGroup)
      return 0.0f;
    return aMaximumFlag ? locGroup->GetPrimaryMaxRange() : locGroup->GetPrimaryMinRange();
  }

  // The unit stores a killer that is looked up among the server players, and the slot found is
  // turned into a player id for the script. No killer, no game and a killer who is no longer found
  // all give 0.
  int KillerPlayerId(const ZAR_Unit& aUnit)
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    const ZAR_Player* locPlayer =
      locGame && aUnit.GetKillerPlayer() ? locGame->GetPlayers().FindServerPlayer(aUnit.GetKillerPlayer()) : nullptr;
    return locPlayer ? ZAVG_PythonC::PlayerIdOfSlot(locPlayer->GetSlot()) : 0;
  }

  // One value of a unit by its member name, a new reference; null when the
  // name is none of them (no exception set).
  PyObject* Member(const ZAR_Unit& aUnit, const char* aName)
  {
    // Names are compared exactly, including case. A null result has two meanings: with an
    // exception set, making the value failed; without one, the name is unknown. ZAVG_GetUnitMember
    // relies on this difference to decide whether to raise AttributeError.
    if (!strcmp(aName, "heading"))
      return PyFloat_FromDouble(aUnit.GetBodyHeading());
    if (!strcmp(aName, "health"))
      return PyLong_FromLong(aUnit.GetHealth());
    if (!strcmp(aName, "maxhealth"))
      return PyLong_FromLong(aUnit.GetMaxHealth());
    if (!strcmp(aName, "maxspeed"))
      return PyFloat_FromDouble(aUnit.GetMaxSpeed());
    if (!strcmp(aName, "owner"))
      return PyLong_FromLong(ZAVG_PythonC::PlayerIdOfSlot(ZAVG_PythonC::OwnerSlot(aUnit)));
    if (!strcmp(aName, "position"))
      return ZAVG_PythonC::NewPosition(aUnit.GetPosition());
    if (!strcmp(aName, "squadid"))
      return PyLong_FromLong(aUnit.GetSquadId());
    if (!strcmp(aName, "team"))
      return PyLong_FromLong(aUnit.GetTeam());
    // The hash is cast to a signed 32-bit value first, so the script sees the same number whatever
    // the size of long: 0xFFFFFFFF becomes -1. A unit without a type gives 0.
    if (!strcmp(aName, "type"))
      return PyLong_FromLong(aUnit.GetType() ? (long)(int32_t)aUnit.GetType()->GetNameHash() : 0);
    if (!strcmp(aName, "uiname"))
      return UiName(aUnit);
    if (!strcmp(aName, "iscontainer"))
      return PyBool_FromLong(aUnit.GetContainer() != nullptr);
    if (!strcmp(aName, "isholdingfire"))
      return PyBool_FromLong(aUnit.GetFireBehaviour() == HOLD_FIRE);
    if (!strcmp(aName, "invunerable"))
      return PyBool_FromLong(aUnit.IsInvulnerable());
    if (!strcmp(aName, "minrange"))
      return PyFloat_FromDouble(Range(aUnit, false));
    if (!strcmp(aName, "maxrange"))
      return PyFloat_FromDouble(Range(aUnit, true));
    return nullptr;
  }

  // An integer value of SetUnitData; false with TypeError for anything else.
  bool IntegerValue(PyObject* aValue, const char* aName, long& anOut)
  {
    // Python's bool is a subclass of int, so True and False pass this test as 1 and 0. A float is
    // refused, not rounded.
    if (!PyLong_Check(aValue))
    {
      PyErr_Format(PyExc_TypeError, "The unit's %s must be an integer, not %.200s.", aName,
                   Py_TYPE(aValue)->tp_name);
      return false;
    }
    anOut = PyLong_AsLong(aValue);
    // -1 is both a legal value and the error mark of the conversion, so it counts as a failure
    // only if an exception is pending. A number too large for long ends up here with OverflowError
    // set.
    return !(anOut == -1 && PyErr_Occurred());
  }
}

namespace
{
  // The script Unit's attribute names, made once with the module: scripts
  // refresh their units often.
  enum UnitName
  {
    // Each value is an index into the text table and the name array below, so all three must keep
    // the same order. The first entry also serves as the test for whether the names have been
    // made.
    NAME_ID,
    NAME_TYPE,
    NAME_UI_NAME,
    NAME_MAX_SPEED,
    NAME_MAX_HEALTH,
    NAME_SQUAD_ID,
    NAME_IS_CONTAINER,
    NAME_MIN_RANGE,
    NAME_MAX_RANGE,
    NAME_HEALTH,
    NAME_OWNER,
    NAME_TEAM,
    NAME_HEADING,
    NAME_POSITION,
    NAME_IS_HOLDING_FIRE,
    NAME_INVULNERABLE,
    NUM_UNIT_NAMES,
  };
  // Python stores an attribute written as __id inside a class named Unit under _Unit__id. Setting
  // it from outside the class needs this full form, so these texts depend on the script class
  // keeping its name and its attribute names.
  const char* const locUnitNameTexts[NUM_UNIT_NAMES] = {
    "_Unit__id",       "_Unit__type",   "_Unit__uiName",       "_Unit__maxSpeed",     "_Unit__maxHealth",
    "_Unit__squadId",  "_Unit__isContainer", "_Unit__minrange", "_Unit__maxrange",    "_Unit__health",
    "_Unit__owner",    "_Unit__team",   "_Unit__heading",      "_Unit__position",     "_Unit__isHoldingFire",
    "_Unit__invulnerable",
  };
  // Owned references, null until the names are made and null again after they are dropped.
  // SetAttribute uses an entry without testing it, so the names must exist before it is called.
  PyObject* ourUnitNames[NUM_UNIT_NAMES] = {};

  // Takes over the reference to the value and releases it whether or not the attribute could be
  // set. A null value means that making it failed with an exception already pending, so false is
  // enough. This allows the values to be created directly inside the chained calls below.
  bool SetAttribute(PyObject* anObject, UnitName aName, PyObject* aValue)
  {
    if (!aValue)
      return false;
    const bool locOk = PyObject_SetAttr(anObject, ourUnitNames[aName], aValue) == 0;
    Py_DECREF(aValue);
    return locOk;
  }
}

// Entries that exist are skipped, so a second call makes no duplicates, and a call after a failure
// goes on with the entries that are still null. On failure the names made so far are kept until
// ZAVG_DropUnitDataNames.
bool ZAVG_MakeUnitDataNames()
{
  for (int i = 0; i < NUM_UNIT_NAMES; ++i)
    if (!ourUnitNames[i] && !(ourUnitNames[i] = PyUnicode_InternFromString(locUnitNameTexts[i])))
      return false;
  return true;
}

void ZAVG_DropUnitDataNames()
{
  // Iterating by reference lets the macro null the array entries themselves. Dropping twice is
  // therefore harmless, and the names can be made again later.
  for (PyObject*& locName : ourUnitNames)
    Py_CLEAR(locName);
}

// Refreshes a script Unit in place: reads its id, finds the game unit and writes the values back
// as attributes. With the optional flag set, the group with type, maximum values, squad and ranges
// is written too; without it just the changing ones are, which keeps the frequent refresh short.
PyObject* ZAVG_GetUnitData(PyObject*, PyObject* anArgs)
{
  PyObject* locObject = nullptr;
  int locStatic = 0;
  // The common call, with the object alone, needs no format.
  if (PyTuple_CheckExact(anArgs) && PyTuple_GET_SIZE(anArgs) == 1)
    locObject = PyTuple_GET_ITEM(anArgs, 0);
  else if (!PyArg_ParseTuple(anArgs, "O|i", &locObject, &locStatic))
    return nullptr;
  // Makes the names on first use if the module has not done so, or if they were dropped since.
  if (!ourUnitNames[NAME_ID] && !ZAVG_MakeUnitDataNames())
    return nullptr;
  PyObject* locIdObject = PyObject_GetAttr(locObject, ourUnitNames[NAME_ID]);
  // A missing attribute and one that is not an integer are treated alike. The pending Python
  // error, if there is one, is cleared so that the script sees the unit exception instead of an
  // AttributeError.
  if (!locIdObject || !PyLong_Check(locIdObject))
  {
    Py_XDECREF(locIdObject);
    PyErr_Clear();
    return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "Bogus unit info");
  }
  // An id too large for long comes back as -1 with an error pending. The error is cleared and -1
  // goes through the normal lookup, so the script gets the unknown unit exception if that finds
  // nothing.
  const long locId = PyLong_AsLong(locIdObject);
  Py_DECREF(locIdObject);
  if (locId == -1 && PyErr_Occurred())
    PyErr_Clear();
  // Where long has 64 bits, a plain cast could fold a large id onto an existing unit: 4294967297
  // would become 1. The range test sends such an id to the unknown unit exception.
  ZAR_Unit* locUnit = locId >= INT32_MIN && locId <= INT32_MAX ? ZAVG_PythonC::FindUnit((int)locId) : nullptr;
  if (!locUnit)
    return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "Found no unit with id %ld", locId);
  const ZAR_Unit& u = *locUnit;
  bool locOk = true;
  if (locStatic)
  {
    // The chain stops at the first failure and later values are not even created, so no reference
    // leaks. Attributes already set by then keep their new values.
    locOk = SetAttribute(locObject, NAME_TYPE, Member(u, "type")) &&
            SetAttribute(locObject, NAME_UI_NAME, UiName(u)) &&
            SetAttribute(locObject, NAME_MAX_SPEED, PyFloat_FromDouble(u.GetMaxSpeed())) &&
            SetAttribute(locObject, NAME_MAX_HEALTH, PyLong_FromLong(u.GetMaxHealth())) &&
            SetAttribute(locObject, NAME_SQUAD_ID, PyLong_FromLong(u.GetSquadId())) &&
            SetAttribute(locObject, NAME_IS_CONTAINER, PyBool_FromLong(u.GetContainer() != nullptr)) &&
            SetAttribute(locObject, NAME_MIN_RANGE, PyFloat_FromDouble(Range(u, false))) &&
            SetAttribute(locObject, NAME_MAX_RANGE, PyFloat_FromDouble(Range(u, true)));
  }
  locOk = locOk && SetAttribute(locObject, NAME_HEALTH, PyLong_FromLong(u.GetHealth())) &&
          SetAttribute(locObject, NAME_OWNER,
                       PyLong_FromLong(ZAVG_PythonC::PlayerIdOfSlot(ZAVG_PythonC::OwnerSlot(u)))) &&
          SetAttribute(locObject, NAME_TEAM, PyLong_FromLong(u.GetTeam())) &&
          SetAttribute(locObject, NAME_HEADING, PyFloat_FromDouble(u.GetBodyHeading())) &&
          SetAttribute(locObject, NAME_POSITION, ZAVG_PythonC::NewPosition(u.GetPosition())) &&
          SetAttribute(locObject, NAME_IS_HOLDING_FIRE, PyBool_FromLong(u.GetFireBehaviour() == HOLD_FIRE)) &&
          SetAttribute(locObject, NAME_INVULNERABLE, PyBool_FromLong(u.IsInvulnerable()));
  if (!locOk)
    return nullptr;
  Py_RETURN_TRUE;
}

// Fetches one value by id and name, with no script object involved. The names are those known to
// Member, not the mangled attribute names.
PyObject* ZAVG_GetUnitMember(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locName = nullptr;
  if (!PyArg_ParseTuple(anArgs, "is", &locId, &locName))
    return nullptr;
  ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
  if (!locUnit)
    return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "Found no unit with id %d", locId);
  PyObject* locValue = Member(*locUnit, locName);
  if (!locValue && !PyErr_Occurred())
    PyErr_Format(PyExc_AttributeError, "No such member, %.255s", locName);
  return locValue;
}

PyObject* ZAVG_SetUnitData(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  const char* locName = nullptr;
  PyObject* locValue = nullptr;
  if (!PyArg_ParseTuple(anArgs, "isO", &locId, &locName, &locValue))
    return nullptr;
  ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
  if (!locUnit)
    return ZAVG_PythonC::Raise("unit", "UnknownUnitException", "Found no unit with id %d", locId);
  // Tested before the name is looked at, so no attribute of a human player's unit can be changed
  // through this function. ZAVG_SetPlayerUnitHealth and ZAVG_SetPlayerUnitInvulnerable handle such
  // units.
  if (ZAVG_PythonC::OwnerSlot(*locUnit) == HUMAN_SLOT)
  {
    PyErr_SetString(PyExc_Exception, "Tried to alter unit owned by a human player.");
    return nullptr;
  }
  long locInteger = 0;
  if (!strcmp(locName, "heading"))
  {
    if (!PyFloat_Check(locValue) && !PyLong_Check(locValue))
    {
      PyErr_Format(PyExc_TypeError, "The unit's heading must be a float, not %.200s.", Py_TYPE(locValue)->tp_name);
      return nullptr;
    }
    // Accepts an int as well and converts it. An int too large for a double sets OverflowError, so
    // the error state is tested before the value is used.
    const double locHeading = PyFloat_AsDouble(locValue);
    if (PyErr_Occurred())
      return nullptr;
    if (!std::isfinite(locHeading))
    {
      PyErr_SetString(PyExc_ValueError, "The heading is not finite.");
      return nullptr;
    }
    // A move to where it stands turns it in place.
    if (locUnit->HasMover())
      locUnit->MoveToPosition(locUnit->GetPosition(), (float)locHeading, locUnit->GetMaxSpeed(), 0, -1, true);
  }
  else if (!strcmp(locName, "health"))
  {
    if (!IntegerValue(locValue, "health", locInteger))
      return nullptr;
    // Half the int range leaves room for the subtraction below. A target of at most 1073741823
    // minus a current health of similar size still fits an int, where the full range could
    // overflow.
    if (locInteger < INT32_MIN / 2 || locInteger > INT32_MAX / 2)
    {
      PyErr_SetString(PyExc_ValueError, "The health is out of range.");
      return nullptr;
    }
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    ZAR_Player* locScript = locGame ? locGame->GetPlayers().GetServerPlayer(ZAVG_PythonC::SCRIPT_PLAYER_SLOT) : nullptr;
    // Health is changed by a difference, not assigned: a unit at 100 that should have 80 gets -20.
    // The script player's interface goes along with the change, or null when there is no such
    // player.
    locUnit->ChangeHealth((int)locInteger - locUnit->GetHealth(), locScript ? locScript->GetInterface() : nullptr, 0,
                          nullptr);
  }
  else if (!strcmp(locName, "owner"))
  {
    if (!IntegerValue(locValue, "owner", locInteger))
      return nullptr;
    // Just the low byte is used, so -1 turns into 255 and is refused by the range test. Ids 0 to
    // 16 pass and must then belong to a player that can be found.
    const int locPlayerId = (int)(locInteger & 0xFF);
    if (locPlayerId >= 17)
    {
      PyErr_SetString(PyExc_ValueError, "Trying to set unit owner outside range");
      return nullptr;
    }
    ZAR_Player* locOwner = ZAVG_PythonC::FindPlayer(locPlayerId);
    if (!locOwner)
    {
      PyErr_Format(PyExc_ValueError, "Player %d not valid", locPlayerId);
      return nullptr;
    }
    locUnit->SetOwner(locOwner);
  }
  else if (!strcmp(locName, "position"))
  {
    KC_Vector3f locPosition;
    // The same converter that "O&" uses elsewhere, called by hand. It returns 0 on failure, and
    // the null returned here then passes its exception on.
    if (!ZAVG_PythonC::FinitePositionArgument(locValue, &locPosition))
      return nullptr;
    locUnit->SetPosition(locPosition);
  }
  else if (!strcmp(locName, "team"))
  {
    if (!IntegerValue(locValue, "team", locInteger))
      return nullptr;
    locUnit->SetTeam((int)locInteger);
  }
  else if (!strcmp(locName, "isHoldingFire"))
  {
    // Converted directly, without the type message of IntegerValue. Any nonzero number selects
    // holding fire and 0 resets the behaviour to 0.
    const long locFlag = PyLong_AsLong(locValue);
    if (locFlag == -1 && PyErr_Occurred())
      return nullptr;
    locUnit->SetHoldFire(locFlag ? HOLD_FIRE : 0);
  }
  else if (!strcmp(locName, "invulnerable"))
    locUnit->SetInvulnerable(locValue == Py_True);
  else
  {
    PyErr_Format(PyExc_AttributeError, "Unit have no '%.254s' attribute", locName);
    return nullptr;
  }
  Py_RETURN_TRUE;
}

// The counterpart of setting "health" in ZAVG_SetUnitData: it accepts exactly the units which that
// function refuses. No player interface is passed with the change.
PyObject* ZAVG_SetPlayerUnitHealth(PyObject*, PyObject* anArgs)
{
  int locId = 0, locHealth = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locHealth))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  if (ZAVG_PythonC::OwnerSlot(*locUnit) != HUMAN_SLOT)
  {
    PyErr_SetString(PyExc_Exception, "Tried to set health on unit not owned by a huamn player.");
    return nullptr;
  }
  // The subtraction is done in 64 bits, as the requested health can be any int here and is not
  // limited beforehand.
  locUnit->ChangeHealth((int)((long long)locHealth - locUnit->GetHealth()), nullptr, 0, nullptr);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetPlayerUnitInvulnerable(PyObject*, PyObject* anArgs)
{
  int locId = 0, locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locFlag))
    return nullptr;
  ZAR_Unit* locUnit = UnitOrRaise(locId);
  if (!locUnit)
    return nullptr;
  // Refuses units of the script player, not everything outside the human slot. Units in other
  // slots are accepted, unlike in ZAVG_SetPlayerUnitHealth.
  if (ZAVG_PythonC::OwnerSlot(*locUnit) == ZAVG_PythonC::SCRIPT_PLAYER_SLOT)
  {
    PyErr_SetString(PyExc_Exception, "Tried to set invulnerable on unit owned by script player.");
    return nullptr;
  }
  locUnit->SetInvulnerable(locFlag == 1);
  Py_RETURN_TRUE;
}

PyObject* ZAVG_SetUnitPrisonerFlag(PyObject*, PyObject* anArgs)
{
  int locId = 0, locFlag = 0;
  if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locFlag))
    return nullptr;
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  // An unknown unit is skipped without an exception and the script still gets True. The container
  // is addressed by the low 16 bits of the id, and exactly 1 sets the flag while other values
  // clear it.
  if (locUnits && ZAVG_PythonC::FindUnit(locId))
    locUnits->SetUnitPrisonerFlag((unsigned)locId & 0xFFFFu, locFlag == 1);
  Py_RETURN_TRUE;
}

// Reads the next id without using it up, so two calls in a row can give the same answer. A script
// that wants to claim an id needs the incrementing version below.
PyObject* ZAVG_GetNextFreeSquadId(PyObject*, PyObject*)
{
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  return PyLong_FromLong(locUnits ? locUnits->GetNextFreeSquadId() : 0);
}

PyObject* ZAVG_GetAndIncNextFreeSquadId(PyObject*, PyObject*)
{
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  return PyLong_FromLong(locUnits ? locUnits->GetAndIncNextFreeSquadId() : 0);
}

// Walks over all units and counts matches on each call, so the cost grows with the number of units
// and not with the size of the squad. An unknown squad gives 0.
PyObject* ZAVG_GetSquadSize(PyObject*, PyObject* anArgs)
{
  int locSquad = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locSquad))
    return nullptr;
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  long locCount = 0;
  if (locUnits)
  {
    ZAR_UnitContainer::Iterator locIterator(*locUnits);
    for (locIterator.First(); !locIterator.IsDone(); locIterator.Next())
      if (locIterator.CurrentItem() && locIterator.CurrentItem()->GetSquadId() == locSquad)
        ++locCount;
  }
  return PyLong_FromLong(locCount);
}

// Gives the id of the unit carrying this one, or -1 if it is not carried. An unknown id raises an
// exception, so -1 never stands for a missing unit.
PyObject* ZAVG_GetContainerId(PyObject*, PyObject* anArgs)
{
  int locId = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locId))
    return nullptr;
  ZAR_Unit* locUnit = ZAVG_PythonC::FindUnit(locId);
  if (!locUnit)
  {
    PyErr_Format(PyExc_Exception, "zavg.GetContainerId(): No such unit (%d)", locId);
    return nullptr;
  }
  const ZAR_Unit* locCarrier = CarrierOf(*locUnit);
  return PyLong_FromLong(locCarrier ? locCarrier->GetId() : -1);
}

PyObject* ZAVG_GetExperienceLevel(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->GetExperienceLevel()) : nullptr;
}

PyObject* ZAVG_GetExperiencePoints(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyFloat_FromDouble(locUnit->GetExperience()) : nullptr;
}

namespace
{
  // Shared by the two setters below, which differ in the slot that must own the unit and in the
  // refusal text. The unit is looked up before its owner is tested, so an unknown id gives the
  // unit exception and not the refusal.
  PyObject* SetLevel(PyObject* anArgs, unsigned anOwnerSlot, const char* aRefusal)
  {
    int locId = 0, locLevel = 0;
    if (!PyArg_ParseTuple(anArgs, "ii", &locId, &locLevel))
      return nullptr;
    ZAR_Unit* locUnit = UnitOrRaise(locId);
    if (!locUnit)
      return nullptr;
    if (ZAVG_PythonC::OwnerSlot(*locUnit) != anOwnerSlot)
    {
      PyErr_SetString(PyExc_Exception, aRefusal);
      return nullptr;
    }
    locUnit->SetExperienceLevel(locLevel);
    Py_RETURN_TRUE;
  }
}

PyObject* ZAVG_SetExperienceLevel(PyObject*, PyObject* anArgs)
{
  return SetLevel(anArgs, ZAVG_PythonC::SCRIPT_PLAYER_SLOT,
                  "Tried to set experience level on unit not owned by the script player.");
}

PyObject* ZAVG_SetPlayerExperienceLevel(PyObject*, PyObject* anArgs)
{
  return SetLevel(anArgs, HUMAN_SLOT, "Tried to set experience level on unit not owned by a human player.");
}

PyObject* ZAVG_GetKillerUnit(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->GetKillerUnit()) : nullptr;
}

PyObject* ZAVG_GetKillerHitDirection(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? ZAVG_PythonC::NewPosition(locUnit->GetKillerHitDirection()) : nullptr;
}

PyObject* ZAVG_GetKillerPlayer(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(KillerPlayerId(*locUnit)) : nullptr;
}

// Reduces the containable type to 1 or 0. Types of 0 and below count as not containable.
PyObject* ZAVG_IsContainable(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->GetContainableType() > 0 ? 1 : 0) : nullptr;
}

PyObject* ZAVG_GetContainableType(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->GetContainableType()) : nullptr;
}

PyObject* ZAVG_GetCPC_ContainableType(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->GetCPCContainableType()) : nullptr;
}

PyObject* ZAVG_GetImmovable(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->IsImmovable() ? 1 : 0) : nullptr;
}

PyObject* ZAVG_GetUnitsInAreaXZ(PyObject*, PyObject* anArgs)
{
  KC_Vector3f locCentre;
  float locRadius = 0.0f;
  // "O&" calls the converter with the argument and the address of the centre; a refused position
  // fails the whole parse with the converter's exception.
  if (!PyArg_ParseTuple(anArgs, "O&f", ZAVG_PythonC::FinitePositionArgument, &locCentre, &locRadius))
    return nullptr;
  if (!std::isfinite(locRadius))
  {
    PyErr_SetString(PyExc_ValueError, "The radius is not finite.");
    return nullptr;
  }
  // The search works on the ground plane, so the height that the script passed is dropped.
  locCentre.y = 0.0f;
  PyObject* locList = PyList_New(0);
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  // If the list could not be made this returns null with its exception; without a unit container
  // it returns the empty list.
  if (!locList || !locUnits)
    return locList;
  // One array kept between calls: repeated queries do not allocate.
  static ZAR_UnitContainer::UnitList ourFound(16, 16);
  // The array still holds the units of the previous query, so it is emptied before each search.
  ourFound.RemoveAll();
  locUnits->FindUnitsInCircle(locCentre, locRadius, ourFound);
  for (int i = 0; i < ourFound.Count(); ++i)
  {
    PyObject* locId = PyLong_FromLong(ourFound[i]->GetId());
    // Appending takes its own reference, so the id is released on both paths. On failure the
    // half-filled list is released too and the script gets the exception.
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

PyObject* ZAVG_GetMetaType(PyObject*, PyObject* anArgs)
{
  ZAR_Unit* locUnit = UnitOfArgs(anArgs);
  return locUnit ? PyLong_FromLong(locUnit->GetType() ? locUnit->GetType()->GetType() : 0) : nullptr;
}

namespace
{
  // The units a team sees, one bit per unit id, copied from the team's
  // record; false (ValueError set) for a team without one.
  bool CopyTeamSight(int aTeam, KC_BitVector& anOutSight)
  {
    ZAR_Game* locGame = ZAVG_PythonC::GetGame();
    // The teams held by the root come first, and the game's own teams serve when the root has
    // none.
    const ZAVO_Teams* locTeams = ZAVG_Root::ourTeams ? ZAVG_Root::ourTeams : locGame ? locGame->GetTeams() : nullptr;
    const ZAVO_Teams::TeamDescription* locTeam = locTeams ? locTeams->GetDescription(aTeam) : nullptr;
    // A record with fewer bits than there are unit slots is treated as an unknown team.
    // AppendIfSeenEnemy relies on this, since it tests ids up to the slot limit without asking for
    // the size again.
    if (!locTeam || locTeam->myUnitBits.GetNumIndices() < (uint32_t)ZAVG_PythonC::MAX_UNIT_SLOTS)
    {
      PyErr_Format(PyExc_ValueError, "Unknown team %d.", aTeam);
      return false;
    }
    anOutSight = locTeam->myUnitBits;
    return true;
  }

  // Appends the unit's id when the team sees it and it is the team's enemy.
  bool AppendIfSeenEnemy(PyObject* aList, const ZAR_Unit& aUnit, int aTeam, const KC_BitVector& aSight)
  {
    // A skipped unit also returns true; false means that Python failed and the caller must drop
    // its list. The id range is tested before the bit, as the cast to 16 bits would fold a larger
    // id onto another unit's bit: 65537 would read bit 1.
    const int locId = aUnit.GetId();
    if (locId < 0 || locId >= ZAVG_PythonC::MAX_UNIT_SLOTS || !aSight.IsSet((uint16_t)locId) ||
        !aUnit.IsEnemyTeam(aTeam))
      return true;
    PyObject* locValue = PyLong_FromLong(locId);
    const bool locOk = locValue && PyList_Append(aList, locValue) == 0;
    Py_XDECREF(locValue);
    return locOk;
  }
}

// Lists what the team sees over the whole map. The slots are walked in rising order and empty ones
// skipped, and the sight bits are copied once before the loop, so each unit is judged by the same
// picture.
PyObject* ZAVG_GetVisibleEnemyUnits(PyObject*, PyObject* anArgs)
{
  int locTeam = 0;
  if (!PyArg_ParseTuple(anArgs, "i", &locTeam))
    return nullptr;
  KC_BitVector locSight;
  if (!CopyTeamSight(locTeam, locSight))
    return nullptr;
  PyObject* locList = PyList_New(0);
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  if (!locList || !locUnits)
    return locList;
  for (int i = 0; i < ZAVG_PythonC::MAX_UNIT_SLOTS; ++i)
  {
    ZAR_Unit* locUnit = locUnits->GetUnit((unsigned)i);
    if (locUnit && !AppendIfSeenEnemy(locList, *locUnit, locTeam, locSight))
    {
      Py_DECREF(locList);
      return nullptr;
    }
  }
  return locList;
}

// The same sight and enemy test as ZAVG_GetVisibleEnemyUnits, but applied to the units of a circle
// search. The ids come in the order of that search, not by slot.
PyObject* ZAVG_GetVisibleEnemyUnitsInArea(PyObject*, PyObject* anArgs)
{
  int locTeam = 0;
  KC_Vector3f locCentre;
  float locRadius = 0.0f;
  if (!PyArg_ParseTuple(anArgs, "iO&f", &locTeam, ZAVG_PythonC::FinitePositionArgument, &locCentre, &locRadius))
    return nullptr;
  if (!std::isfinite(locRadius))
  {
    PyErr_SetString(PyExc_ValueError, "The radius is not finite.");
    return nullptr;
  }
  KC_BitVector locSight;
  if (!CopyTeamSight(locTeam, locSight))
    return nullptr;
  locCentre.y = 0.0f;
  PyObject* locList = PyList_New(0);
  ZAR_UnitContainer* locUnits = ZAVG_PythonC::GetUnits();
  if (!locList || !locUnits)
    return locList;
  // A separate array from the one in ZAVG_GetUnitsInAreaXZ, kept between calls in the same way and
  // emptied before each use.
  static ZAR_UnitContainer::UnitList ourFound(16, 16);
  ourFound.RemoveAll();
  locUnits->FindUnitsInCircle(locCentre, locRadius, ourFound);
  for (int i = 0; i < ourFound.Count(); ++i)
    if (!AppendIfSeenEnemy(locList, *ourFound[i], locTeam, locSight))
    {
      Py_DECREF(locList);
      return nullptr;
    }
  return locList;
}
