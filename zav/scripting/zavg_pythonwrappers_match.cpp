// The server script module's match wrappers: a unit's SpecialAbility and
// its AbstractAbility, the GameModeBase of script game modes, and the
// indexers of the unit, building, agent and player tables.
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
#include "zavo_pythonc.h"

#include <cmath>

namespace ZAVG_KPyWrap
{
  // ---- SpecialAbility and AbstractAbility ------------------------------------------------

  PyObject* CreateAbilityWrapper(PyTypeObject* aType, const ZAR_Unit* aHost, uint32_t anAbilityId)
  {
    // Allocating through aType lets this one function make both SpecialAbility and AbstractAbility
    // objects. A null from tp_alloc comes with Python's memory error already set, so it is handed
    // back as it is. aHost must not be null, because it is read without a test.
    KPyAbility* locSelf = (KPyAbility*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myHostId = aHost->GetId();
      // The key is stored beside the id because ids are used again: AbilitiesOf compares both, so
      // a wrapper of a dead host does not reach the next unit that gets its id.
      locSelf->myHostKey = KeyOf(aHost);
      // Unit_GetSpecialAbilities passes 0 here, since a SpecialAbility stands for the whole
      // component. The field is read back in AbilityOf, which takes AbstractAbility objects only.
      locSelf->myAbilityId = anAbilityId;
    }
    return (PyObject*)locSelf;
  }

  // The host's ability component, or null with the script error set.
  ZAVG_SpecialAbility* AbilitiesOf(PyObject* aSelf)
  {
    // The cast is not checked here. Callers must pass an object laid out as a KPyAbility:
    // AbilityOf tests the type first, and the mapping functions get their own type's object from
    // Python.
    const KPyAbility* locSelf = (KPyAbility*)aSelf;
    // Ability_New leaves NO_ID in the object. It is tested before the table lookup so that the
    // script hears of an unbound wrapper and not of a missing unit.
    if (locSelf->myHostId == NO_ID)
    {
      RaiseUnbound(Py_TYPE(aSelf)->tp_name);
      return nullptr;
    }
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locHost = locUnits ? locUnits->GetUnit((unsigned)locSelf->myHostId) : nullptr;
    // One null stands for several cases: no unit table, no unit with that id, a unit with another
    // key, or a host without the component. They all raise the same no-such-unit exception below.
    ZAVG_SpecialAbility* locAbilities =
      locHost && KeyOf(locHost) == locSelf->myHostKey ? locHost->GetSpecialAbilityComponent() : nullptr;
    if (!locAbilities)
      RaiseNoSuchUnit(locSelf->myHostId);
    return locAbilities;
  }

  Py_ssize_t SpecialAbility_Length(PyObject* aSelf)
  {
    // A length of -1 is how this slot tells Python that an exception is set, so len() on a dead
    // host's abilities raises what AbilitiesOf set.
    ZAVG_SpecialAbility* locAbilities = AbilitiesOf(aSelf);
    return locAbilities ? locAbilities->GetNumAbilities() : -1;
  }
  PyObject* SpecialAbility_Item(PyObject* aSelf, PyObject* aKey)
  {
    ZAVG_SpecialAbility* locAbilities = AbilitiesOf(aSelf);
    if (!locAbilities)
      return nullptr;
    // Tested before the conversion, so that a key such as 3 gets a message naming its type and not
    // the conversion's own error.
    if (!PyUnicode_Check(aKey))
    {
      PyErr_Format(PyExc_TypeError,
                   "Abstract abilities can only be fetched with their name. %.255s doesn't work as subscripts.",
                   Py_TYPE(aKey)->tp_name);
      return nullptr;
    }
    const char* locName = PyUnicode_AsUTF8(aKey);
    // The conversion can fail for a real string too, for example one holding a lone surrogate.
    // Python's error is then already set. The returned buffer belongs to aKey and must not be
    // freed.
    if (!locName)
      return nullptr;
    const uint32_t locId = KC_Adler32Hash(locName);
    // The lookup only proves that the ability exists now. Its pointer is dropped and the new
    // wrapper stores the name's hash, from which AbilityOf finds the ability again on each use.
    if (!locAbilities->FindAbility(locId))
    {
      PyErr_Format(ourSpecialAbilityException, "Special ability have no abstract ability named %.512s.", locName);
      return nullptr;
    }
    return CreateAbilityWrapper(&ourAbstractAbilityType, locAbilities->GetHost(), locId);
  }
  // The third slot is the one for item assignment. Left null, it offers scripts no way to replace
  // an ability by subscript.
  PyMappingMethods ourSpecialAbilityMapping = {SpecialAbility_Length, SpecialAbility_Item, nullptr};

  ZAVG_AbstractAbility* AbilityOf(PyObject* aSelf)
  {
    // The type test must come before the cast to KPyAbility below, and it also turns a null
    // argument into a TypeError.
    if (!IsOf(aSelf, &ourAbstractAbilityType))
    {
      PyErr_Format(PyExc_TypeError, "An AbstractAbility was expected, got a %.255s.",
                   aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    ZAVG_SpecialAbility* locAbilities = AbilitiesOf(aSelf);
    if (!locAbilities)
      return nullptr;
    const uint32_t locId = ((KPyAbility*)aSelf)->myAbilityId;
    ZAVG_AbstractAbility* locAbility = locAbilities->FindAbility(locId);
    // The host can still be there while the ability is not, hence a second exception. The id is
    // printed signed, as the Id attribute gives it: a hash of 4000000000 shows as -294967296.
    if (!locAbility)
      PyErr_Format(ourSpecialAbilityException, "Special ability have no abstract ability %d.", (int)locId);
    return locAbility;
  }


  PyObject* AbstractAbility_Activate(PyObject* aSelf, PyObject* someArgs)
  {
    // The wrapper is resolved before the arguments are parsed, so a vanished host is reported even
    // when the arguments are wrong too. The first argument's type then picks the kind of
    // activation: none, a Unit, a Building or a position.
    ZAVG_AbstractAbility* locAbility = AbilityOf(aSelf);
    PyObject* locTarget = nullptr;
    PyObject* locDirection = nullptr;
    if (!locAbility || !PyArg_ParseTuple(someArgs, "|OO", &locTarget, &locDirection))
      return nullptr;
    // Only a missing argument counts as no target. An explicit None is a non-null object and goes
    // on to the type tests. Both pointers are borrowed from the argument tuple and need no
    // release.
    if (!locTarget)
      return Bool(locAbility->Activate());
    if (IsOf(locTarget, &ourUnitType))
    {
      ZAR_Unit* locUnit = UnitOf(locTarget);
      // UnitOf has set the exception when it gives null, so null must be returned and not False. A
      // second argument is ignored for units and buildings.
      return locUnit ? Bool(locAbility->Activate(locUnit)) : nullptr;
    }
    if (IsOf(locTarget, &ourBuildingType))
    {
      ZAVG_Building* locBuilding = BuildingOf(locTarget);
      return locBuilding ? Bool(locAbility->ActivateBuilding(locBuilding)) : nullptr;
    }
    KC_Vector3f locPosition;
    if (ZAVO_KPyMath::GetVector3(locTarget, locPosition))
    {
      KC_Vector3f locHeading;
      // A position alone is not enough: a missing direction and one that cannot be read as a
      // Vector3 end in the same RuntimeError.
      if (!locDirection || !ZAVO_KPyMath::GetVector3(locDirection, locHeading))
      {
        PyErr_SetString(PyExc_RuntimeError, "To activate an AbstractAbility on a position your second argument needs "
                                            "to be a direction as a Vector3.");
        return nullptr;
      }
      if (!SYCO_IsFinite(locPosition) || !SYCO_IsFinite(locHeading))
      {
        PyErr_SetString(PyExc_ValueError, "An ability's position and direction must be finite.");
        return nullptr;
      }
      return Bool(locAbility->Activate(locPosition, locHeading));
    }
    PyErr_Format(PyExc_TypeError, "AbstractAbilitiex cannot be activated with a %.512s as it's first argument.",
                 Py_TYPE(locTarget)->tp_name);
    return nullptr;
  }
  PyObject* AbstractAbility_GetId(PyObject* aSelf, void*)
  {
    ZAVG_AbstractAbility* locAbility = AbilityOf(aSelf);
    // The cast keeps the 32 bits and only changes the sign, so scripts can compare the value with
    // their signed hashes: 4294967295 becomes -1.
    return locAbility ? PyLong_FromLong((int32_t)locAbility->GetAbilityId()) : nullptr;
  }
  PyMethodDef ourAbstractAbilityMethods[] = {
    {"Activate", AbstractAbility_Activate, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
  PyGetSetDef ourAbstractAbilityGetSet[] = {
    {"Id", AbstractAbility_GetId, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  PyObject* Ability_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyAbility* locSelf = (KPyAbility*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      // tp_alloc clears the memory, and 0 is an id the unit table accepts. NO_ID is therefore
      // written explicitly, or a fresh wrapper would seem to name unit 0.
      locSelf->myHostId = NO_ID;
      locSelf->myHostKey = 0;
      locSelf->myAbilityId = 0;
    }
    return (PyObject*)locSelf;
  }

  // ---- GameModeBase --------------------------------------------------------------------------------

  ZAVG_GameMode* GameModeOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &ourGameModeType))
    {
      PyErr_Format(PyExc_TypeError, "A GameModeBase was expected, got a %.255s.",
                   aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    // The stored pointer is compared with the running match's mode and not followed before they
    // are found equal. A binding left from an earlier mode thus ends in the unbound exception.
    ZAVG_GameMode* locMode = ((KPyGameMode*)aSelf)->myGameMode;
    // Only the running match's game mode is acted on.
    if (!locMode || !ZAVG_Root::ourGame || ZAVG_Root::ourGame->GetGameMode() != locMode)
    {
      RaiseUnbound("GameModeBase");
      return nullptr;
    }
    return locMode;
  }

  PyObject* GameMode_GameOver(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    int locWinner = 0;
    // The short circuit matters: with no mode the parse is skipped, so the exception GameModeOf
    // set is the one the script sees.
    if (!locMode || !PyArg_ParseTuple(someArgs, "i", &locWinner))
      return nullptr;
    // The two sides are the only winners a script can name.
    if (locWinner != 0 && locWinner != 1)
    {
      PyErr_Format(PyExc_ValueError, "The winner of a game must be 0 or 1, not %d.", locWinner);
      return nullptr;
    }
    locMode->GameOver(locWinner, 2);
    return Bool(true);
  }
  PyObject* GameMode_UpdateDominationBalance(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    float locFirst = 0.0f;
    float locSecond = 0.0f;
    // Both numbers are required, and Python integers are converted to float as well.
    if (!locMode || !PyArg_ParseTuple(someArgs, "ff", &locFirst, &locSecond))
      return nullptr;
    locMode->UpdateDominationBalance(locFirst, locSecond);
    return Bool(true);
  }
  PyObject* GameMode_UpdateTick(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    int locFirst = 0;
    int locSecond = 0;
    if (!locMode || !PyArg_ParseTuple(someArgs, "ii", &locFirst, &locSecond))
      return nullptr;
    locMode->UpdateTick(locFirst, locSecond);
    return Bool(true);
  }
  PyObject* GameMode_GetGameStatus(PyObject* aSelf, void*)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    return locMode ? PyLong_FromLong(locMode->GetState()) : nullptr;
  }
  int GameMode_SetGameStatus(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    if (!locMode)
      return -1;
    // aValue is null when a script deletes the attribute. Python's bool is a kind of int and would
    // pass PyLong_Check, so True and False are refused by a test of their own.
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "game status should be int");
      return -1;
    }
    const long locState = PyLong_AsLong(aValue);
    // PyLong_AsLong gives -1 both for a failure and for a real -1. Only the pending error tells
    // them apart.
    if (PyErr_Occurred())
      return -1;
    locMode->SetState((int)locState);
    return 0;
  }

  // The mode's two timing values: the time it shows (its first float) and
  // the game length, both in seconds and finite.
  PyObject* GameModeFloat(PyObject* aSelf, int anId)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    if (!locMode)
      return nullptr;
    // Id 1 reads the first float and any other id reads the game length. The attributes below pass
    // 1 and 4.
    return PyFloat_FromDouble(anId == 1 ? locMode->GetFloatValue1() : locMode->GetGameLength());
  }
  int SetGameModeFloat(PyObject* aSelf, PyObject* aValue, int anId, const char* aTypeText)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    if (!locMode)
      return -1;
    float locValue = 0.0f;
    // The TypeError text comes from the caller, so DisplayTime and MaxGameLength share the checks
    // and keep their own messages. Deletion and bools are refused here too.
    if (!aValue || PyBool_Check(aValue) || !ReadFloat(aValue, locValue))
    {
      PyErr_SetString(PyExc_TypeError, aTypeText);
      return -1;
    }
    // NaN and infinity are floats to Python, so float("inf") passes the type test above and has to
    // be stopped here with a ValueError.
    if (!std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_ValueError, "A game mode's time must be finite.");
      return -1;
    }
    locMode->SetGameModeDataFloat(anId, locValue);
    return 0;
  }
  PyObject* GameMode_GetDisplayTime(PyObject* aSelf, void*) { return GameModeFloat(aSelf, 1); }
  int GameMode_SetDisplayTime(PyObject* aSelf, PyObject* aValue, void*)
  {
    return SetGameModeFloat(aSelf, aValue, 1, "Display time should be a float");
  }
  // The setter below passes the same 4 on to the mode as the number of the value to write, so the
  // pair must be changed together.
  PyObject* GameMode_GetMaxGameLength(PyObject* aSelf, void*) { return GameModeFloat(aSelf, 4); }
  int GameMode_SetMaxGameLength(PyObject* aSelf, PyObject* aValue, void*)
  {
    return SetGameModeFloat(aSelf, aValue, 4, "max game length should be a float");
  }

  // Python reads the table up to the entry with a null name, so new methods go before it.
  PyMethodDef ourGameModeMethods[] = {
    {"GameOver", GameMode_GameOver, METH_VARARGS, nullptr},
    {"UpdateDominationBalance", GameMode_UpdateDominationBalance, METH_VARARGS, nullptr},
    {"UpdateTick", GameMode_UpdateTick, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
  PyGetSetDef ourGameModeGetSet[] = {
    {"GameStatus", GameMode_GetGameStatus, GameMode_SetGameStatus, "", nullptr},
    {"DisplayTime", GameMode_GetDisplayTime, GameMode_SetDisplayTime, "", nullptr},
    {"MaxGameLength", GameMode_GetMaxGameLength, GameMode_SetMaxGameLength, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Containers -------------------------------------------------------------------------------------

  Py_ssize_t UnitContainer_Length(PyObject*) { return ZAR_UnitContainer::MAX_UNITS; }
  PyObject* UnitContainer_Item(PyObject*, PyObject* aKey)
  {
    // Without the bool test, units[True] would fetch unit 1.
    if (!PyLong_Check(aKey) || PyBool_Check(aKey))
    {
      PyErr_Format(PyExc_TypeError, "Units can only be fetched with their ID. %.255s doesn't work as subscripts.",
                   Py_TYPE(aKey)->tp_name);
      return nullptr;
    }
    // Taken unsigned: a negative id is out of bounds too.
    const long long locValue = PyLong_AsLongLong(aKey);
    // A number such as 2**70 does not fit 64 bits and sets OverflowError. That error is cleared
    // and replaced, so a script has one exception to catch for ids that are out of bounds.
    if (PyErr_Occurred())
    {
      PyErr_Clear();
      PyErr_Format(ourUnitContainerException, "Trying to get a unit out of bounds. There is only %d units",
                   (int)ZAR_UnitContainer::MAX_UNITS);
      return nullptr;
    }
    // The range is checked on the 64-bit value, before the cast to unsigned. Cast first,
    // 4294967301 would become 5 and fetch a wrong unit.
    if (locValue < 0 || locValue >= (long long)ZAR_UnitContainer::MAX_UNITS)
    {
      PyErr_Format(ourUnitContainerException, "Trying to get a unit out of bounds. There is only %d units",
                   (int)ZAR_UnitContainer::MAX_UNITS);
      return nullptr;
    }
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit((unsigned)locValue) : nullptr;
    // An id within bounds can still name an empty slot; the same exception type is raised with
    // another text.
    if (!locUnit)
    {
      PyErr_Format(ourUnitContainerException, "There is currently no unit with the id %d.", (int)locValue);
      return nullptr;
    }
    return ZAVG_KPyWrappers::CreateUnit(locUnit);
  }
  PyMappingMethods ourUnitContainerMapping = {UnitContainer_Length, UnitContainer_Item, nullptr};

  PyObject* PlayerContainer_Item(PyObject*, Py_ssize_t anIndex)
  {
    // 0 names the script player, n the slot n-1.
    const unsigned locSlot =
      anIndex == 0 ? (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT : anIndex > 0 ? (unsigned)(anIndex - 1) : 1000u;
    // Index 1 looks up slot 0, index 16 slot 15, and index 0 the script player. A negative index
    // becomes 1000, a mark for no slot, and the message then shows the script's own index. For an
    // empty slot it shows the slot: index 5 reports slot 4.
    if (!FindPlayer(locSlot))
    {
      PyErr_Format(ourPlayerContainerException, "There is no active player in slot %d",
                   locSlot == 1000u ? (int)anIndex : (int)locSlot);
      return nullptr;
    }
    return ZAVG_KPyWrappers::CreatePlayer(locSlot);
  }
  PySequenceMethods ourPlayerContainerSequence = {};

  Py_ssize_t BuildingContainer_Length(PyObject*)
  {
    // Without a running match the length is 0 and no error, whereas a lookup by name raises.
    return ZAVG_Root::ourGame ? ZAVG_Root::ourGame->GetBuildings().GetCount() : 0;
  }
  PyObject* BuildingContainer_Item(PyObject*, PyObject* aKey)
  {
    if (!PyUnicode_Check(aKey))
    {
      PyErr_Format(PyExc_TypeError, "Buildings can only be fetched with their name. %.255s doesn't work as subscripts.",
                   Py_TYPE(aKey)->tp_name);
      return nullptr;
    }
    const char* locName = PyUnicode_AsUTF8(aKey);
    if (!locName)
      return nullptr;
    // Buildings are found by the hash of their name, so the text must match exactly what was
    // hashed for the building.
    ZAVG_Building* locBuilding = FindBuilding(KC_Adler32Hash(locName));
    if (!locBuilding)
    {
      PyErr_Format(ourBuildingContainerException, "There is currently no building named %.512s.", locName);
      return nullptr;
    }
    return ZAVG_KPyWrappers::CreateBuilding(locBuilding);
  }
  PyMappingMethods ourBuildingContainerMapping = {BuildingContainer_Length, BuildingContainer_Item, nullptr};

  PyObject* AgentContainer_Item(PyObject*, PyObject* aKey)
  {
    if (PyUnicode_Check(aKey))
    {
      // Named agents are the buildings.
      const char* locName = PyUnicode_AsUTF8(aKey);
      if (!locName)
        return nullptr;
      ZAVG_Building* locBuilding = FindBuilding(KC_Adler32Hash(locName));
      if (!locBuilding)
      {
        PyErr_Format(ourAgentContainerException, "There is currently no agent named %.512s.", locName);
        return nullptr;
      }
      // The result is an Agent and not a Building: only the building's agent id goes into the
      // wrapper.
      return ZAVG_KPyWrappers::CreateAgent(locBuilding->GetAgentId());
    }
    if (PyLong_Check(aKey) && !PyBool_Check(aKey))
    {
      const long long locId = PyLong_AsLongLong(aKey);
      if (PyErr_Occurred())
        PyErr_Clear();
      else if (locId >= 0 && locId < ZAVG_Agent::NO_AGENT && FindAgent((unsigned)locId))
        return ZAVG_KPyWrappers::CreateAgent((unsigned)locId);
      PyErr_Format(ourAgentContainerException, "There is currently no agent with the id %lld.", locId);
      return nullptr;
    }
    PyErr_Format(PyExc_TypeError,
                 "Agents can only be fetched with their name or id. %.255s doesn't work as subscripts.",
                 Py_TYPE(aKey)->tp_name);
    return nullptr;
  }
  // The first slot, the length, is empty: this table does not answer len(), unlike the unit and
  // building tables.
  PyMappingMethods ourAgentContainerMapping = {nullptr, AgentContainer_Item, nullptr};
}
