// The server script module's object wrappers: Player, Unit, Agent and
// Building, each finding its server object again on every use.
#include <Python.h>

#include "zavg_pythonwrappers.h"
#include "zavg_pythonwrappers_shared.h"

#include "kc_debug.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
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
#include "zavo_kpycbase.h"
#include "zavo_kpymath.h"
#include "zek.h"
#include "zavo_pythonc.h"
#include "zavg_pythonc.h"

#include <cmath>

namespace ZAVG_KPyWrap
{
  // ---- Player ----------------------------------------------------------------------

  ZAR_Player* PlayerOf(PyObject* aSelf)
  {
    // The memory is read as a KPyPlayer below, so the type must be proved first. Most functions
    // here begin with such a lookup and give up at once when it returns null, because the
    // exception is then set.
    if (!IsOf(aSelf, &ourPlayerType))
    {
      PyErr_Format(PyExc_TypeError, "A Player was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const int locSlot = ((KPyPlayer*)aSelf)->mySlot;
    // NO_ID marks a wrapper that names no slot. It is caught before the cast to unsigned, and
    // gives another exception than a slot whose player has left.
    if (locSlot == NO_ID)
    {
      RaiseUnbound("Player");
      return nullptr;
    }
    ZAR_Player* locPlayer = FindPlayer((unsigned)locSlot);
    // The exception gets the script's 1-based number: slot 3 is reported as 4, and the script
    // player's 255 as (255 + 1) & 0xFF = 0.
    if (!locPlayer)
      RaisePlayerNotValid((locSlot + 1) & 0xFF);
    return locPlayer;
  }

  PyObject* Player_GetId(PyObject* aSelf, void*)
  {
    // The number comes from the wrapper itself, yet the player is looked up first, so the Id of a
    // player who has left raises and does not give an old number.
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    // The script's ids are 1-based; the script player's 255 wraps to 0.
    return locPlayer ? PyLong_FromLong((((KPyPlayer*)aSelf)->mySlot + 1) & 0xFF) : nullptr;
  }
  PyObject* Player_GetCurrentAP(PyObject* aSelf, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    return locPlayer ? PyLong_FromUnsignedLong(locPlayer->GetInterface()->GetCurrentAP()) : nullptr;
  }
  int Player_SetCurrentAP(PyObject* aSelf, PyObject* aValue, void*)
  {
    // Attribute setters answer 0 for success and -1 with an exception set; they must not return -1
    // without one.
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return -1;
    // A null aValue means that the script deletes the attribute. Bools are refused by their own
    // test because Python counts them as ints.
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "The value of CurrentAP should be an int.");
      return -1;
    }
    const long locValue = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    // Refused before the cast below, where -1 would turn into 4294967295 points.
    if (locValue < 0)
    {
      PyErr_Format(PyExc_ValueError, "CurrentAP cannot be negative (%ld).", locValue);
      return -1;
    }
    locPlayer->GetInterface()->SetCurrentAP((unsigned)locValue);
    return 0;
  }
  PyObject* Player_GetMaxAP(PyObject* aSelf, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    return locPlayer ? PyLong_FromLong(locPlayer->GetInterface()->GetMaxAP()) : nullptr;
  }
  int Player_SetMaxAP(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return -1;
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "The value of MaxAP should be an int.");
      return -1;
    }
    int locOverflow = 0;
    // This conversion reports overflow in a flag and sets no Python error. A number too big for 64
    // bits and one too big for 32 bits can so share one message: 2147483647 passes, 2147483648
    // does not.
    const long long locValue = PyLong_AsLongLongAndOverflow(aValue, &locOverflow);
    if (locOverflow || locValue < INT32_MIN || locValue > INT32_MAX)
    {
      PyErr_SetString(PyExc_OverflowError, "MaxAP does not fit in 32 bits.");
      return -1;
    }
    // The limit is changed for the player's whole team and not for the player alone. Without a
    // player info the team is taken as 0. A false result becomes -1, so ChangeTeamMaxAP has to
    // leave an exception set; it is given the text for that.
    const SYCO_PlayerInfo* locInfo = locPlayer->GetInterface()->GetPlayerInfo();
    return ZAVG_PythonC::ChangeTeamMaxAP(
             locInfo ? locInfo->GetTeam() : 0, (int)locValue,
             "Can't set MaxAP because a player has more AP in use than the selected MaxAP amount.")
             ? 0
             : -1;
  }
  PyObject* Player_GetCurrentTA(PyObject* aSelf, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    return locPlayer ? PyFloat_FromDouble(locPlayer->GetInterface()->GetTAPoints()) : nullptr;
  }
  int Player_SetCurrentTA(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return -1;
    float locValue = 0.0f;
    // Wrong types, deletion, NaN and infinity all end in the same TypeError.
    if (!aValue || !ReadFloat(aValue, locValue) || !std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The value of CurrentTA should be a float.");
      return -1;
    }
    SYCO_IPlayer* locInterface = locPlayer->GetInterface();
    // The interface takes a change and not a total, so the difference is passed: with 12.5 points
    // now, setting 20 passes 7.5 and setting 5 passes -7.5.
    locInterface->ChangeHonors(locValue - locInterface->GetTAPoints());
    return 0;
  }
  PyObject* Player_GetMaxTA(PyObject* aSelf, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    return locPlayer ? PyFloat_FromDouble(locPlayer->GetInterface()->GetTACap()) : nullptr;
  }
  int Player_SetMaxTA(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return -1;
    float locValue = 0.0f;
    if (!aValue || !ReadFloat(aValue, locValue) || !std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The value of MaxTA should be a float.");
      return -1;
    }
    // Unlike CurrentTA, the cap is handed over as the new total.
    locPlayer->GetInterface()->SetTACap(locValue);
    return 0;
  }
  PyObject* Player_GetTeam(PyObject* aSelf, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    // Team 0 is also the answer when the player has no info, so a script cannot tell the two cases
    // apart.
    const SYCO_PlayerInfo* locInfo = locPlayer->GetInterface()->GetPlayerInfo();
    return PyLong_FromLong(locInfo ? locInfo->GetTeam() : 0);
  }

  // A chat line to this player in the name of the player of slot 0.
  PyObject* Player_ChatMessage(PyObject* aSelf, PyObject* someArgs)
  {
    const char* locText = nullptr;
    int locFlag = 0;
    // The text points into the string held by the argument tuple. It stays valid during this call
    // and must not be freed.
    if (!PyArg_ParseTuple(someArgs, "s|i", &locText, &locFlag))
      return nullptr;
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    // The UTF-8 text takes a detour through a Python string because Python then does the
    // conversion to wchar_t.
    PyObject* locUnicode = PyUnicode_FromString(locText);
    if (!locUnicode)
      return nullptr;
    // At most 255 characters go out.
    wchar_t locWide[256];
    // The limit of 255 leaves one place for the terminator, which the call does not write when it
    // cuts the text. A text of 300 characters fills places 0 to 254 and gets its zero at 255; "hi"
    // gets it at 2.
    const Py_ssize_t locLength = PyUnicode_AsWideChar(locUnicode, locWide, 255);
    // Released before the result is tested, so the failing path does not leak the string.
    Py_DECREF(locUnicode);
    if (locLength < 0)
      return nullptr;
    locWide[locLength] = L'\0';
    SYCO_IPlayer* locInterface = locPlayer->GetInterface();
    SYCO_MissionInfo* locMission = locInterface->GetMissionInfo();
    // The sender may be null when the interface has no mission info; the message is passed on all
    // the same.
    const SYCO_PlayerInfo* locSender = locMission ? locMission->GetPlayerInfo((uint8_t)0) : nullptr;
    // A refused message is no script error: it is logged and the script gets False.
    if (!locInterface->PlayerReceiveChat(locSender, locWide, locFlag != 0))
    {
      const SYCO_PlayerInfo* locInfo = locInterface->GetPlayerInfo();
      // The initialiser clears the whole array. Since the loop stops at index 126 at the latest,
      // the name stays terminated however long it is.
      char locName[128] = "";
      // The log line is built from narrow characters, so the wide name is copied one by one and
      // each character from 128 up becomes a question mark.
      if (locInfo)
        for (int i = 0; i < (int)sizeof(locName) - 1 && locInfo->myName[i]; ++i)
          locName[i] = locInfo->myName[i] < 128 ? (char)locInfo->myName[i] : '?';
      KC_Debug::InternalPosTracer(0, __FILE__, "ZAVG_KPyPlayer::cPlayer_ChatMessage", __LINE__)(
        "Failed to send chat message \"%.1024s\" to player %.255s.", locText, locName);
      Py_RETURN_FALSE;
    }
    Py_RETURN_TRUE;
  }

  // An objective's target: a Vector3 (its place; no unit) or a unit id (no
  // place). False with TypeError for anything else.
  bool ObjectiveTarget(PyObject* aTarget, KC_Vector3f& anOutPosition, int& anOutUnit, bool& anOutPlacedFlag)
  {
    // The outputs are set before any test, so a missing target leaves a full answer: the origin,
    // unit -1, and no place.
    anOutPosition = KC_Vector3f(0.0f, 0.0f, 0.0f);
    anOutUnit = -1;
    anOutPlacedFlag = false;
    if (!aTarget)
      return true;
    // Reading the three numbers is not enough; the object must also be a Vector3 itself. Anything
    // else goes on to the unit id test.
    if (ZAVO_KPyMath::GetVector3(aTarget, anOutPosition) && ZAVO_KPyMath::KPyVector3_Check(aTarget))
    {
      if (!SYCO_IsFinite(anOutPosition))
      {
        PyErr_SetString(PyExc_ValueError, "An objective target must be finite.");
        return false;
      }
      // The origin counts as no place: Vector3(0, 0, 0) leaves the flag false, as a missing target
      // does, while (0, 0, 5) sets it.
      anOutPlacedFlag = anOutPosition.x != 0.0f || anOutPosition.y != 0.0f || anOutPosition.z != 0.0f;
      return true;
    }
    if (PyLong_Check(aTarget) && !PyBool_Check(aTarget))
    {
      int locOverflow = 0;
      const long long locId = PyLong_AsLongLongAndOverflow(aTarget, &locOverflow);
      // An id outside 32 bits is not cut down. It falls through to the TypeError at the end, as an
      // object of a wrong type does.
      if (!locOverflow && locId >= INT32_MIN && locId <= INT32_MAX)
      {
        anOutUnit = (int)locId;
        return true;
      }
    }
    PyErr_SetString(PyExc_TypeError, "An objective target have to be either a Vector3 or a unit id.");
    return false;
  }

  PyObject* Player_AddObjective(PyObject* aSelf, PyObject* someArgs)
  {
    const char* locName = nullptr;
    PyObject* locTarget = nullptr;
    int locKind = 0, locValue = 0;
    // The optional values go by position: target, kind, value. To give a kind a script must give a
    // target too.
    if (!PyArg_ParseTuple(someArgs, "s|Oii", &locName, &locTarget, &locKind, &locValue))
      return nullptr;
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    KC_Vector3f locPosition;
    int locUnit = -1;
    bool locPlaced = false;
    // ObjectiveTarget has set the exception when it returns false. The unit id is not looked up,
    // so an id that names no living unit is passed on as it is.
    if (!ObjectiveTarget(locTarget, locPosition, locUnit, locPlaced))
      return nullptr;
    if (locKind != 0 && locKind != 1)
    {
      PyErr_SetString(PyExc_ValueError, "Objective type not valid. Use either zav.game.OBJECTIVE_TYPE_PRIMARY or "
                                        "zav.game.OBJECTIVE_TYPE_SECONDARY.");
      return nullptr;
    }
    // A new objective (state 3); it has no place unless one was given.
    return Bool(locPlayer->GetInterface()->SetObjective(KC_Adler32Hash(locName), locValue, !locPlaced, locUnit,
                                                        locPosition, 3, locKind == 1));
  }

  PyObject* Player_SetObjective(PyObject* aSelf, PyObject* someArgs)
  {
    const char* locName = nullptr;
    int locState = 0, locKind = 0;
    if (!PyArg_ParseTuple(someArgs, "si|i", &locName, &locState, &locKind))
      return nullptr;
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    if (locKind != 0 && locKind != 1)
    {
      PyErr_SetString(PyExc_ValueError, "Objective type not valid. Use the constants zav.game.OBJECTIVE_TYPE_PRIMARY "
                                        "or zav.game.OBJECTIVE_TYPE_SECONDARY.");
      return nullptr;
    }
    // State 3 is the one AddObjective sends. SetObjective("x", 3) therefore makes the very call
    // that AddObjective("x") makes: value 0, no place, unit -1, the origin, state 3 and kind 0.
    if (locState < 0 || locState > 3)
    {
      PyErr_SetString(PyExc_ValueError, "State not valid. Use the constants in zav.game beginning with OBJECTIVE_STATE_");
      return nullptr;
    }
    // The value, place and unit are fixed here, because this method takes only a name, a state and
    // a kind.
    return Bool(locPlayer->GetInterface()->SetObjective(KC_Adler32Hash(locName), 0, true, -1,
                                                        KC_Vector3f(0.0f, 0.0f, 0.0f), locState, locKind == 1));
  }

  PyObject* Player_UpdateObjective(PyObject* aSelf, PyObject* someArgs)
  {
    const char* locName = nullptr;
    PyObject* locTarget = nullptr;
    int locValue = 0, locFlag = 0;
    const char* locNewName = nullptr;
    // The new name comes last, so a script that renames an objective must fill all the places
    // before it.
    if (!PyArg_ParseTuple(someArgs, "s|Oiis", &locName, &locTarget, &locValue, &locFlag, &locNewName))
      return nullptr;
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    KC_Vector3f locPosition;
    int locUnit = -1;
    bool locPlaced = false;
    if (!ObjectiveTarget(locTarget, locPosition, locUnit, locPlaced))
      return nullptr;
    // Two hashes are passed, the current name's and the new one's. Without a new name both are the
    // same, and the objective keeps its name.
    return Bool(locPlayer->GetInterface()->UpdateObjective(KC_Adler32Hash(locName),
                                                           KC_Adler32Hash(locNewName ? locNewName : locName), locValue,
                                                           !locPlaced, locUnit, locPosition, false));
  }

  // The player's tactical-aid menu by the aid's name; the server's side of
  // the player's aids follows what the menu took.
  PyObject* Player_AddSupportWeapon(PyObject* aSelf, PyObject* someArgs)
  {
    const char* locName = nullptr;
    if (!PyArg_ParseTuple(someArgs, "s", &locName))
      return nullptr;
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    const uint32_t locId = KC_Adler32Hash(locName);
    // The interface decides first, and only an aid it accepted is added to the player's support.
    // Turning the order round could leave the support with an aid the menu refused. A refusal
    // gives False and raises nothing.
    const bool locAdded = locPlayer->GetInterface()->AddSupportThing((int)locId);
    if (locAdded)
      locPlayer->GetSupport().AddSupportThing(locId, 0);
    return Bool(locAdded);
  }
  PyObject* Player_RemoveSupportWeapon(PyObject* aSelf, PyObject* someArgs)
  {
    const char* locName = nullptr;
    if (!PyArg_ParseTuple(someArgs, "s", &locName))
      return nullptr;
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    const uint32_t locId = KC_Adler32Hash(locName);
    // The same order as for adding: the support drops the aid only after the interface has removed
    // it, which keeps the two in step.
    const bool locRemoved = locPlayer->GetInterface()->RemoveSupportThing((int)locId);
    if (locRemoved)
      locPlayer->GetSupport().RemoveSupportThing(locId);
    return Bool(locRemoved);
  }
  PyObject* Player_ClearSupportWeapons(PyObject* aSelf, PyObject*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    // Here too a refusal by the interface leaves the support untouched and gives False.
    const bool locCleared = locPlayer->GetInterface()->RemoveAllSupportThings();
    if (locCleared)
      locPlayer->GetSupport().RemoveAllSupportThings();
    return Bool(locCleared);
  }

  // The flag must fit the function: METH_VARARGS passes an argument tuple, METH_NOARGS passes null
  // in its place. ClearSupportWeapons does not read its second parameter and can take the latter.
  PyMethodDef ourPlayerMethods[] = {
    {"ChatMessage", Player_ChatMessage, METH_VARARGS, nullptr},
    {"AddSupportWeapon", Player_AddSupportWeapon, METH_VARARGS, nullptr},
    {"RemoveSupportWeapon", Player_RemoveSupportWeapon, METH_VARARGS, nullptr},
    {"ClearSupportWeapons", Player_ClearSupportWeapons, METH_NOARGS, nullptr},
    {"AddObjective", Player_AddObjective, METH_VARARGS, nullptr},
    {"SetObjective", Player_SetObjective, METH_VARARGS, nullptr},
    {"UpdateObjective", Player_UpdateObjective, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  // A null in the third place makes an attribute read-only: scripts can read Id and Team, but an
  // assignment raises AttributeError.
  PyGetSetDef ourPlayerGetSet[] = {
    {"Id", Player_GetId, nullptr, "The id of the player.", nullptr},
    {"CurrentAP", Player_GetCurrentAP, Player_SetCurrentAP, "The current AP of the player.", nullptr},
    {"MaxAP", Player_GetMaxAP, Player_SetMaxAP, "Max AP of the player.", nullptr},
    {"CurrentTA", Player_GetCurrentTA, Player_SetCurrentTA, "Current TA of the player.", nullptr},
    {"MaxTA", Player_GetMaxTA, Player_SetMaxTA, "Max TA of the player.", nullptr},
    {"Team", Player_GetTeam, nullptr, "The team the player belongs to.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Unit ---------------------------------------------------------------------------

  ZAR_Unit* UnitOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &ourUnitType))
    {
      PyErr_Format(PyExc_TypeError, "A Unit was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const KPyUnit* locSelf = (KPyUnit*)aSelf;
    ZAR_UnitContainer* locUnits = Units();
    // A negative id does not reach the table, since -1 cast to unsigned would be 4294967295. It
    // gives null and ends in the exception below, like a unit that is gone.
    ZAR_Unit* locUnit = locUnits && locSelf->myId >= 0 ? locUnits->GetUnit((unsigned)locSelf->myId) : nullptr;
    // A later unit in the same slot is another unit.
    if (!locUnit || KeyOf(locUnit) != locSelf->myKey)
    {
      RaiseNoSuchUnit(locSelf->myId);
      return nullptr;
    }
    return locUnit;
  }

  PyObject* Unit_Stop(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? Bool(locUnit->Stop()) : nullptr;
  }
  PyObject* Unit_Move(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    PyObject* locTarget = nullptr;
    float locHeading = 100.0f;
    // The unit has to be found before the arguments are parsed, because its own top speed is the
    // default for a missing third argument.
    float locSpeed = locUnit->GetMaxSpeed();
    int locBackwards = 0;
    if (!PyArg_ParseTuple(someArgs, "O|ffi", &locTarget, &locHeading, &locSpeed, &locBackwards))
      return nullptr;
    KC_Vector3f locDestination;
    // Only the destination is required. It is converted after the parse, so a wrong type gets this
    // message.
    if (!ZAVO_KPyMath::GetVector3(locTarget, locDestination))
    {
      PyErr_SetString(PyExc_TypeError, "The destination have to be a Vector3");
      return nullptr;
    }
    // Heading and speed are tested along with the destination, since NaN or infinity in any of
    // them passes the float conversion.
    if (!SYCO_IsFinite(locDestination) || !std::isfinite(locHeading) || !std::isfinite(locSpeed))
    {
      PyErr_SetString(PyExc_ValueError, "A move needs a finite destination, heading and speed.");
      return nullptr;
    }
    (void)locBackwards;
    return Bool(locUnit->SimplifiedMoveToPosition(locDestination, locHeading, locSpeed, -1, -1, true));
  }
  PyObject* Unit_IsMoving(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? Bool(locUnit->IsMoving()) : nullptr;
  }
  PyObject* Unit_GetKillerUnitId(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    // The id is given as the unit stores it, with no check that this unit still lives.
    // GetKillerUnit does the lookup.
    return locUnit ? PyLong_FromLong(locUnit->GetKillerUnit()) : nullptr;
  }
  PyObject* Unit_GetKillerUnit(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locKiller = locUnits ? locUnits->GetUnit(locUnit->GetKillerUnit()) : nullptr;
    // A killer that is gone is no error: the script gets None.
    return locKiller ? ZAVG_KPyWrappers::CreateUnit(locKiller) : None();
  }
  PyObject* Unit_GetKillerHitDirection(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? ZAVO_KPyMath::CreateVector3(locUnit->GetKillerHitDirection()) : nullptr;
  }
  PyObject* Unit_GetKillerPlayerId(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    const SYCO_IPlayer* locKiller = locUnit->GetKillerPlayer();
    // This is the raw slot, counted from 0, and 255 when there is no killing player. The Id of a
    // Player wrapper counts from 1: a killer in slot 3 gives 3 here, but GetKillerPlayer().Id
    // gives 4.
    return PyLong_FromLong(locKiller ? (long)locKiller->GetSlot() : (long)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  PyObject* Unit_GetKillerPlayer(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    const SYCO_IPlayer* locKiller = locUnit->GetKillerPlayer();
    // A unit without a killing player yields the script player and not None, so this differs from
    // GetKillerUnit.
    return ZAVG_KPyWrappers::CreatePlayer(locKiller ? (unsigned)locKiller->GetSlot()
                                                    : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  PyObject* Unit_GetPrimaryShooter(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? ZAVG_KPyWrappers::CreateShooter(locUnit, 0) : nullptr;
  }
  PyObject* Unit_SetPosition(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    KC_Vector3f locPosition;
    // The arguments are counted by hand because two forms are allowed, SetPosition(v) and
    // SetPosition(x, y, z), which no single format string covers.
    const Py_ssize_t locCount = PyTuple_Size(someArgs);
    if (locCount == 1)
    {
      // The reference is borrowed from the tuple, so it is not released.
      PyObject* locArgument = PyTuple_GET_ITEM(someArgs, 0);
      if (!ZAVO_KPyMath::GetVector3(locArgument, locPosition))
      {
        PyErr_Format(PyExc_TypeError, "SetPosition needs either a Vector3 or 3 floats. A %.255s was found instead.",
                     Py_TYPE(locArgument)->tp_name);
        return nullptr;
      }
    }
    else if (locCount == 3)
    {
      if (!PyArg_ParseTuple(someArgs, "fff", &locPosition.x, &locPosition.y, &locPosition.z))
        return nullptr;
    }
    else
    {
      PyErr_SetString(PyExc_TypeError, "A unit position must be either a Vector3 or a 3 floats");
      return nullptr;
    }
    // Placed after both forms, so that one test covers the vector and the three floats.
    if (!SYCO_IsFinite(locPosition))
    {
      PyErr_SetString(PyExc_ValueError, "A unit position must be finite.");
      return nullptr;
    }
    locUnit->SetPosition(locPosition);
    return None();
  }
  PyObject* Unit_SetBodyHeading(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    float locHeading = 0.0f;
    // When the unit is gone the parse is skipped, which keeps UnitOf's exception. The other
    // one-line tests of this shape rely on the same order.
    if (!locUnit || !PyArg_ParseTuple(someArgs, "f", &locHeading))
      return nullptr;
    if (!std::isfinite(locHeading))
    {
      PyErr_SetString(PyExc_ValueError, "A unit bodyheading must be finite.");
      return nullptr;
    }
    locUnit->SetBodyHeading(locHeading);
    return None();
  }
  PyObject* Unit_ChangeHealth(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    int locAmount = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "i", &locAmount))
      return nullptr;
    // The amount is relative: a negative number takes health away, a positive one adds it.
    locUnit->ChangeHealth(locAmount, nullptr, 0, nullptr);
    return None();
  }
  PyObject* Unit_SetHealth(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    int locValue = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "i", &locValue))
      return nullptr;
    // ChangeHealth takes a difference, so the current health is subtracted first: with 80 now,
    // SetHealth(50) passes -30. Setting health thus takes the same path as a change of health.
    locUnit->ChangeHealth(locValue - locUnit->GetHealth(), nullptr, 0, nullptr);
    return None();
  }
  // A Player wrapper or a raw slot (its low byte) to the player record; null
  // with TypeError (aMessage) or the player's exception.
  ZAR_Player* OwnerFrom(PyObject* aValue, const char* aMessage)
  {
    // A Player wrapper is tried first, and PlayerOf sets the exception when its player has left.
    if (aValue && IsOf(aValue, &ourPlayerType))
      return PlayerOf(aValue);
    if (aValue && PyLong_Check(aValue) && !PyBool_Check(aValue))
    {
      const long locValue = PyLong_AsLong(aValue);
      if (PyErr_Occurred())
        return nullptr;
      // A number is a raw slot counted from 0 and not a Player.Id. Only the low byte counts, so
      // 255 and -1 both name the script player.
      const unsigned locSlot = (unsigned)locValue & 0xFF;
      ZAR_Player* locPlayer = FindPlayer(locSlot);
      // The exception wants the script's 1-based number again, so slot 3 is reported as 4.
      if (!locPlayer)
        RaisePlayerNotValid((int)((locSlot + 1) & 0xFF));
      return locPlayer;
    }
    // aMessage is used as a format with one string argument, the type's name. It may hold one
    // %s-style field or none, as in Unit_SetOwnerAttribute, where the argument goes unused. A null
    // value, an attribute's deletion, is shown as "deletion".
    PyErr_Format(PyExc_TypeError, aMessage, aValue ? Py_TYPE(aValue)->tp_name : "deletion");
    return nullptr;
  }
  PyObject* Unit_SetOwner(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locOwner = nullptr;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O", &locOwner))
      return nullptr;
    // OwnerFrom has set an exception whenever it returns null, so the caller only passes the
    // failure on.
    ZAR_Player* locPlayer =
      OwnerFrom(locOwner, "The owner of a unit have to be a Player or a player id. A %.255s was provided.");
    if (!locPlayer)
      return nullptr;
    locUnit->SetOwner(locPlayer);
    return None();
  }
  PyObject* Unit_SetTeam(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    int locTeam = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "i", &locTeam))
      return nullptr;
    locUnit->SetTeam(locTeam);
    return None();
  }
  PyObject* Unit_SetHoldFire(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    int locFlag = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "i", &locFlag))
      return nullptr;
    // Any number but 0 switches holding fire on: SetHoldFire(1) and SetHoldFire(7) both store 2.
    // The HoldFire attribute writes the same two values.
    locUnit->SetHoldFire(locFlag ? 2 : 0);
    return None();
  }
  PyObject* Unit_SetInvulnerable(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locFlag = nullptr;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O", &locFlag))
      return nullptr;
    locUnit->SetInvulnerable(locFlag != Py_False);
    return None();
  }
  PyObject* Unit_SetExperience(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    float locPoints = 0.0f;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "f", &locPoints))
      return nullptr;
    // The parse lets NaN and infinity through, so they are refused here before they reach the
    // unit.
    if (!std::isfinite(locPoints))
    {
      PyErr_SetString(PyExc_ValueError, "Experience must be finite.");
      return nullptr;
    }
    locUnit->SetExperience(locPoints, true);
    return None();
  }
  PyObject* Unit_SetExperienceLevel(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    int locLevel = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "i", &locLevel))
      return nullptr;
    locUnit->SetExperienceLevel(locLevel);
    return None();
  }
  // The seven factor modifications share one shape.
  template <void (ZAR_Unit::*Modify)(float)>
  PyObject* Unit_Modify(PyObject* aSelf, PyObject* someArgs)
  {
    // The modifier is a template argument and not a parameter. Each entry in the method table thus
    // becomes a plain function with the signature Python calls, and no extra data is needed to
    // tell which modifier is meant.
    ZAR_Unit* locUnit = UnitOf(aSelf);
    float locFactor = 1.0f;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "f", &locFactor))
      return nullptr;
    if (!std::isfinite(locFactor))
    {
      PyErr_SetString(PyExc_ValueError, "A modification factor must be finite.");
      return nullptr;
    }
    (locUnit->*Modify)(locFactor);
    return None();
  }


  PyObject* Unit_Attack(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locTarget = nullptr;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O", &locTarget))
      return nullptr;
    KC_Vector3f locPosition;
    // A position is tried first, then a Unit, then an Agent. The first that fits decides, and
    // anything else is a TypeError.
    if (ZAVO_KPyMath::GetVector3(locTarget, locPosition))
    {
      if (!SYCO_IsFinite(locPosition))
      {
        PyErr_SetString(PyExc_ValueError, "An attacked position must be finite.");
        return nullptr;
      }
      return Bool(locUnit->AttackPosition(locPosition));
    }
    const ZAR_Unit* locVictim = nullptr;
    if (IsOf(locTarget, &ourUnitType))
      locVictim = UnitOf(locTarget);
    else if (IsOf(locTarget, &ourAgentType))
    {
      // An Agent wrapper may name a unit, a building or another agent, so the cast decides at run
      // time. An agent that is no unit gets the same TypeError as a wrong type.
      ZAVG_Agent* locAgent = AgentOf(locTarget);
      if (!locAgent)
        return nullptr;
      locVictim = dynamic_cast<const ZAR_Unit*>(locAgent);
      if (!locVictim)
      {
        PyErr_SetString(PyExc_TypeError, "Units can only attack a Vector3 or a Unit");
        return nullptr;
      }
    }
    else
    {
      PyErr_SetString(PyExc_TypeError, "Units can only attack a Vector3 or a Unit");
      return nullptr;
    }
    // locVictim is null here only when UnitOf failed for a Unit wrapper, and its exception is then
    // already set.
    return locVictim ? Bool(locUnit->AttackUnit(locVictim)) : nullptr;
  }
  PyObject* Unit_Enter(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locTarget = nullptr;
    int locInstant = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O|i", &locTarget, &locInstant))
      return nullptr;
    if (IsOf(locTarget, &ourUnitType))
    {
      ZAR_Unit* locCarrier = UnitOf(locTarget);
      if (!locCarrier)
        return nullptr;
      // The limit is the one IsContainable uses: types from 1 up can be carried. It is tested
      // before the carrier, so when both are unsuitable the script hears about its own unit first.
      if (locUnit->GetContainableType() < 1)
      {
        PyErr_SetString(PyExc_RuntimeError, "The unit cannot be contained");
        return nullptr;
      }
      ZAR_Container* locContainer = locCarrier->GetContainer();
      // A carrier without a container component is an error here, while UnloadAll answers False
      // for such a unit.
      if (!locContainer)
      {
        PyErr_SetString(PyExc_RuntimeError, "The target unit is not a container");
        return nullptr;
      }
      // The order goes out for the squad: all it is given is the squad id of this unit, not the
      // unit itself.
      return Bool(locContainer->LoadSquad(locUnit->GetSquadId(), locInstant != 0));
    }
    if (PyObject_TypeCheck(locTarget, &ourBuildingType))
    {
      // The server has no order that takes a unit into a building.
      PyErr_SetString(PyExc_RuntimeError, "Entering a Building is not available on this server");
      return nullptr;
    }
    PyErr_SetString(PyExc_TypeError, "A unit can only enter a Unit or a Building");
    return nullptr;
  }
  PyObject* Unit_UnloadAll(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    ZAR_Container* locContainer = locUnit->GetContainer();
    // The && gives False when the unit has no container, so a script may call this on any living
    // unit without an exception.
    return Bool(locContainer && locContainer->UnloadAll(false));
  }
  PyObject* Unit_GetCurrentSpeed(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    // The mover and the unit mover inside it may each be missing. Either gap gives a speed of 0.0
    // and no error.
    const ZAR_AbstractUnitMover* locMover = locUnit->GetMover() ? locUnit->GetMover()->GetUnitMover() : nullptr;
    return PyFloat_FromDouble(locMover ? locMover->GetCurrentSpeed() : 0.0);
  }

  PyObject* Unit_SetupArmor(PyObject* aSelf, PyObject* someArgs)
  {
    PyObject* locRecord = nullptr;
    if (!PyArg_ParseTuple(someArgs, "O", &locRecord))
      return nullptr;
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    // The record's type is proved before GetZek takes it apart, and the message names what was
    // passed.
    if (!ZAVO_KPycbase::KPyZek_Check(locRecord))
    {
      PyErr_Format(PyExc_TypeError, "SetupArmor need an Zek, got a %.255s", Py_TYPE(locRecord)->tp_name);
      return nullptr;
    }
    const Zek* locNode = ZAVO_KPycbase::GetZek(locRecord);
    // A record without a node and one of another type share this error. The type test keeps other
    // records away from SetupArmor, which takes the node by reference and so needs a real one.
    if (!locNode || !locNode->IsType("Armor"))
    {
      PyErr_SetString(PyExc_TypeError, "The Zek.Type isn't 'Armor'.");
      return nullptr;
    }
    locUnit->SetupArmor(*locNode);
    Py_RETURN_NONE;
  }

  // These names are what scripts call, so renaming one breaks the scripts that use it. Entries
  // marked METH_NOARGS get null as their second parameter and their functions leave it unread.
  PyMethodDef ourUnitMethods[] = {
    {"SetupArmor", Unit_SetupArmor, METH_VARARGS, nullptr},
    {"Attack", Unit_Attack, METH_VARARGS, nullptr},
    {"Enter", Unit_Enter, METH_VARARGS, nullptr},
    {"UnloadAll", Unit_UnloadAll, METH_NOARGS, nullptr},
    {"GetCurrentSpeed", Unit_GetCurrentSpeed, METH_NOARGS, nullptr},
    {"Move", Unit_Move, METH_VARARGS, nullptr},
    {"Stop", Unit_Stop, METH_NOARGS, nullptr},
    {"IsMoving", Unit_IsMoving, METH_NOARGS, nullptr},
    {"GetKillerUnitId", Unit_GetKillerUnitId, METH_NOARGS, nullptr},
    {"GetKillerUnit", Unit_GetKillerUnit, METH_NOARGS, nullptr},
    {"GetKillerHitDirection", Unit_GetKillerHitDirection, METH_NOARGS, nullptr},
    {"GetKillerPlayerId", Unit_GetKillerPlayerId, METH_NOARGS, nullptr},
    {"GetKillerPlayer", Unit_GetKillerPlayer, METH_NOARGS, nullptr},
    {"GetPrimaryShooter", Unit_GetPrimaryShooter, METH_NOARGS, nullptr},
    {"SetPosition", Unit_SetPosition, METH_VARARGS, nullptr},
    {"SetBodyHeading", Unit_SetBodyHeading, METH_VARARGS, nullptr},
    {"ChangeHealth", Unit_ChangeHealth, METH_VARARGS, nullptr},
    {"SetHealth", Unit_SetHealth, METH_VARARGS, nullptr},
    {"SetOwner", Unit_SetOwner, METH_VARARGS, nullptr},
    {"SetTeam", Unit_SetTeam, METH_VARARGS, nullptr},
    {"SetHoldFire", Unit_SetHoldFire, METH_VARARGS, nullptr},
    {"SetInvulnerable", Unit_SetInvulnerable, METH_VARARGS, nullptr},
    {"SetExperience", Unit_SetExperience, METH_VARARGS, nullptr},
    {"SetExperienceLevel", Unit_SetExperienceLevel, METH_VARARGS, nullptr},
    {"AddMaxSpeedModification", Unit_Modify<&ZAR_Unit::AddMaxSpeedModification>, METH_VARARGS, nullptr},
    {"AddFireRateModification", Unit_Modify<&ZAR_Unit::AddFireRateModification>, METH_VARARGS, nullptr},
    {"AddMaxRangeModification", Unit_Modify<&ZAR_Unit::AddMaxRangeModification>, METH_VARARGS, nullptr},
    {"AddMinRangeModification", Unit_Modify<&ZAR_Unit::AddMinRangeModification>, METH_VARARGS, nullptr},
    {"AddViewRangeModification", Unit_Modify<&ZAR_Unit::AddViewRangeModification>, METH_VARARGS, nullptr},
    {"AddDamageModification", Unit_Modify<&ZAR_Unit::AddDamageModification>, METH_VARARGS, nullptr},
    {"AddArmorModification", Unit_Modify<&ZAR_Unit::AddArmorModification>, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };

  PyObject* Unit_GetPosition(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? ZAVO_KPyMath::CreateVector3(locUnit->GetPosition()) : nullptr;
  }
  int Unit_SetPositionAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    KC_Vector3f locPosition;
    // The attribute takes a Vector3 or a tuple, because an assignment has one value only; the
    // method SetPosition takes three separate floats where this takes the tuple.
    if (!ReadVectorOrTuple(aValue, locPosition))
    {
      PyErr_SetString(PyExc_TypeError, "A unit position must be either a Vector3 or a tuple with 3 floats");
      return -1;
    }
    if (!SYCO_IsFinite(locPosition))
    {
      PyErr_SetString(PyExc_ValueError, "A unit position must be finite.");
      return -1;
    }
    locUnit->SetPosition(locPosition);
    return 0;
  }
  PyObject* Unit_GetBodyHeading(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyFloat_FromDouble(locUnit->GetBodyHeading()) : nullptr;
  }
  int Unit_SetBodyHeadingAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    float locHeading = 0.0f;
    // Here a heading that is not finite raises TypeError, whereas the method SetBodyHeading raises
    // ValueError for it.
    if (!aValue || !ReadFloat(aValue, locHeading) || !std::isfinite(locHeading))
    {
      PyErr_SetString(PyExc_TypeError, "A unit bodyheading must be a float.");
      return -1;
    }
    locUnit->SetBodyHeading(locHeading);
    return 0;
  }
  PyObject* Unit_GetMaxSpeed(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyFloat_FromDouble(locUnit->GetMaxSpeed()) : nullptr;
  }
  PyObject* Unit_GetHealth(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    // Health is read as a Python float, but the setter below accepts an int only: after a reading
    // of 80.0, assigning 50 works and assigning 50.0 raises TypeError.
    return locUnit ? PyFloat_FromDouble(locUnit->GetHealth()) : nullptr;
  }
  int Unit_SetHealthAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "Unithealth should be set to an int");
      return -1;
    }
    const long locValue = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    // The new value is turned into a difference, as in SetHealth: from 80, assigning 100 passes
    // 20.
    locUnit->ChangeHealth((int)(locValue - locUnit->GetHealth()), nullptr, 0, nullptr);
    return 0;
  }
  PyObject* Unit_GetMaxHealth(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyFloat_FromDouble(locUnit->GetMaxHealth()) : nullptr;
  }
  PyObject* Unit_GetOwner(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    // A unit without an owner gives a Player for the script player's slot and not None.
    const SYCO_IPlayer* locOwner = locUnit->GetOwnerInterface();
    return ZAVG_KPyWrappers::CreatePlayer(locOwner ? (unsigned)locOwner->GetSlot()
                                                   : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  int Unit_SetOwnerAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    // Deletion is caught here for a message of its own, because the text handed to OwnerFrom below
    // speaks only of a wrong type.
    if (!aValue)
    {
      PyErr_SetString(PyExc_TypeError, "Cannot delete the owner of a Unit");
      return -1;
    }
    // A raw slot number is accepted too, since OwnerFrom serves both this attribute and the
    // SetOwner method.
    ZAR_Player* locPlayer = OwnerFrom(aValue, "The owner of a unit have to be a Player");
    if (!locPlayer)
      return -1;
    locUnit->SetOwner(locPlayer);
    return 0;
  }
  PyObject* Unit_GetSquadId(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyLong_FromLong(locUnit->GetSquadId()) : nullptr;
  }
  PyObject* Unit_GetTeam(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyLong_FromLong(locUnit->GetTeam()) : nullptr;
  }
  int Unit_SetTeamAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "Unit team should be an int");
      return -1;
    }
    const long locTeam = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    locUnit->SetTeam((int)locTeam);
    return 0;
  }
  PyObject* Unit_GetId(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    // A unit's agent id is its unit id.
    return locUnit ? PyLong_FromLong(locUnit->GetId()) : nullptr;
  }
  PyObject* Unit_GetHoldFire(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    // Any fire behaviour other than 0 reads as True, while the setter writes only 0 or 2.
    return locUnit ? Bool(locUnit->GetFireBehaviour() != 0) : nullptr;
  }
  int Unit_SetHoldFireAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    bool locFlag = false;
    // ReadBool judges the value, and its refusal becomes the TypeError below. The flag is only
    // used after it succeeded.
    if (!ReadBool(aValue, locFlag))
    {
      PyErr_SetString(PyExc_TypeError, "HoldFire should be either True or False");
      return -1;
    }
    locUnit->SetHoldFire(locFlag ? 2 : 0);
    return 0;
  }
  PyObject* Unit_GetIsContainable(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? Bool(locUnit->GetContainableType() > 0) : nullptr;
  }
  PyObject* Unit_GetContainableType(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyLong_FromLong(locUnit->GetContainableType()) : nullptr;
  }
  PyObject* Unit_GetCPCContainableType(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    // This second containable type is kept apart from the first: IsContainable and Enter look at
    // GetContainableType alone.
    return locUnit ? PyLong_FromLong(locUnit->GetCPCContainableType()) : nullptr;
  }
  PyObject* Unit_GetInvulnerable(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? Bool(locUnit->IsInvulnerable()) : nullptr;
  }
  int Unit_SetInvulnerableAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    bool locFlag = false;
    if (!ReadBool(aValue, locFlag))
    {
      PyErr_SetString(PyExc_TypeError, "Invulnerable should be either True or False");
      return -1;
    }
    locUnit->SetInvulnerable(locFlag);
    return 0;
  }
  PyObject* Unit_GetExperience(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyFloat_FromDouble(locUnit->GetExperience()) : nullptr;
  }
  int Unit_SetExperienceAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    float locValue = 0.0f;
    // All unusable values, including NaN and infinity, raise TypeError here; the method
    // SetExperience answers a number that is not finite with ValueError.
    if (!aValue || !ReadFloat(aValue, locValue) || !std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "Experience have to be a float.");
      return -1;
    }
    locUnit->SetExperience(locValue, true);
    return 0;
  }
  PyObject* Unit_GetExperienceLevel(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyLong_FromLong(locUnit->GetExperienceLevel()) : nullptr;
  }
  int Unit_SetExperienceLevelAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "Experience level have to be an int.");
      return -1;
    }
    const long locLevel = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    locUnit->SetExperienceLevel((int)locLevel);
    return 0;
  }
  PyObject* Unit_GetImmovable(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? Bool(locUnit->IsImmovable()) : nullptr;
  }
  int Unit_SetImmovableAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    bool locFlag = false;
    if (!ReadBool(aValue, locFlag))
    {
      PyErr_SetString(PyExc_TypeError, "Immovable should be either True or False");
      return -1;
    }
    locUnit->SetImmovable(locFlag);
    // The stop follows the change of the flag and is sent for False as well, so releasing a unit
    // also ends any order to move that it still has.
    locUnit->Stop();
    return 0;
  }

  PyObject* Unit_GetType(PyObject* aSelf, void*)
  {
    // A unit without a type gives 0 instead of an error. The signed cast turns a hash such as
    // 4000000000 into -294967296, the form in which Agent.GetName returns it too.
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    // The type's name hash, signed as the scripts' hashes are.
    return PyLong_FromLong(locUnit->GetType() ? (int32_t)locUnit->GetType()->GetNameHash() : 0);
  }
  PyObject* Unit_GetMetaType(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    return locUnit ? PyLong_FromLong(locUnit->GetType() ? locUnit->GetType()->GetType() : 0) : nullptr;
  }
  PyObject* Unit_GetIsContainer(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    // This is the same test that Enter makes of its carrier, so a script can ask first and avoid
    // the exception.
    return locUnit ? Bool(locUnit->GetContainer() != nullptr) : nullptr;
  }
  PyObject* Unit_GetMinRange(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    // A unit without shooters has no group and reports a range of 0.0. With several shooters only
    // the primary one's range counts.
    const ZAR_MultipleShooter* locGroup = locUnit->GetShooterGroup();
    return PyFloat_FromDouble(locGroup ? locGroup->GetPrimaryMinRange() : 0.0);
  }
  PyObject* Unit_GetMaxRange(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    const ZAR_MultipleShooter* locGroup = locUnit->GetShooterGroup();
    return PyFloat_FromDouble(locGroup ? locGroup->GetPrimaryMaxRange() : 0.0);
  }

  PyObject* Unit_GetSpecialAbilities(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    // The component is checked already when the attribute is read. As the exception is an
    // AttributeError, a script's hasattr(unit, "SpecialAbilities") gives False for such a unit.
    if (!locUnit->GetSpecialAbilityComponent())
    {
      PyErr_SetString(PyExc_AttributeError, "The unit has no special abilities.");
      return nullptr;
    }
    // The ability id is 0 because this wrapper stands for the whole set; subscripting it with a
    // name makes the wrapper for a single ability.
    return CreateAbilityWrapper(&ourSpecialAbilityType, locUnit, 0);
  }

  // Entries without a setter are read-only. The texts are what Python shows as the attributes'
  // help.
  PyGetSetDef ourUnitGetSet[] = {
    {"SpecialAbilities", Unit_GetSpecialAbilities, nullptr, "An array with the units special abilities", nullptr},
    {"Type", Unit_GetType, nullptr, "Hashed name of the type of the unit", nullptr},
    {"MetaType", Unit_GetMetaType, nullptr, "The meta type of the unit.", nullptr},
    {"IsContainer", Unit_GetIsContainer, nullptr, "Flags whether the unit can contain other units.", nullptr},
    {"MinRange", Unit_GetMinRange, nullptr, "The minimum distance to attack a target.", nullptr},
    {"MaxRange", Unit_GetMaxRange, nullptr, "The maximum distance to attack a target.", nullptr},
    {"Position", Unit_GetPosition, Unit_SetPositionAttribute, "The world position of the unit expressed as a Vector3.",
     nullptr},
    {"BodyHeading", Unit_GetBodyHeading, Unit_SetBodyHeadingAttribute,
     "The heading of the unit i radians. 0.0 indicates south. Rotation is clockwise.", nullptr},
    {"MaxSpeed", Unit_GetMaxSpeed, nullptr, "The max velocity of the unit.", nullptr},
    {"Health", Unit_GetHealth, Unit_SetHealthAttribute, "Current health of the unit.", nullptr},
    {"MaxHealth", Unit_GetMaxHealth, nullptr, "Maximum health of the unit.", nullptr},
    {"Owner", Unit_GetOwner, Unit_SetOwnerAttribute, "The player the unit belongs to.", nullptr},
    {"SquadId", Unit_GetSquadId, nullptr, "The id of the units squad", nullptr},
    {"Team", Unit_GetTeam, Unit_SetTeamAttribute, "The team the unit belongs to.", nullptr},
    {"Id", Unit_GetId, nullptr, "The agent id of the unit.", nullptr},
    {"HoldFire", Unit_GetHoldFire, Unit_SetHoldFireAttribute,
     "Flags whether the unit will acquire and engage targets on it's own.", nullptr},
    {"IsContainable", Unit_GetIsContainable, nullptr, "Flags whether the unit can be carried by other units.", nullptr},
    {"ContainableType", Unit_GetContainableType, nullptr, "Gives the units containable type.", nullptr},
    {"CPC_ContainableType", Unit_GetCPCContainableType, nullptr, "Gives the units CPC containable type.", nullptr},
    {"Invulnerable", Unit_GetInvulnerable, Unit_SetInvulnerableAttribute, "Flags whether the unit will sustain damage.",
     nullptr},
    {"Experience", Unit_GetExperience, Unit_SetExperienceAttribute, "The current experience of the unit.", nullptr},
    {"ExperienceLevel", Unit_GetExperienceLevel, Unit_SetExperienceLevelAttribute,
     "The current experience level of the unit.", nullptr},
    {"Immovable", Unit_GetImmovable, Unit_SetImmovableAttribute, "Flags whether the unit can move.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Agent ----------------------------------------------------------------------------

  // Units by their table, buildings by their list, other agents by the
  // match's agent table.
  ZAVG_Agent* FindAgent(unsigned anId)
  {
    if (!ZAVG_Root::ourGame)
      return nullptr;
    // Ids below MAX_UNITS belong to units alone: an empty slot gives null at once, and the
    // buildings and other agents are not searched for it.
    if (anId < ZAR_UnitContainer::MAX_UNITS)
    {
      ZAR_UnitContainer* locUnits = Units();
      return locUnits ? locUnits->GetUnit(anId) : nullptr;
    }
    // The result is kept as a plain agent. Callers that need a building or a unit find out with a
    // dynamic_cast.
    if (ZAVG_Agent* locBuilding = ZAVG_Root::ourGame->GetBuildings().FindBuildingByAgentId((uint16_t)anId))
      return locBuilding;
    ZAVG_AgentContainer* locAgents = ZAVG_Root::ourGame->GetAgents();
    return locAgents ? locAgents->GetAgent(anId) : nullptr;
  }

  ZAVG_Agent* AgentOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &ourAgentType))
    {
      PyErr_Format(PyExc_TypeError, "An Agent was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const int locId = ((KPyAgent*)aSelf)->myId;
    // The unbound mark must be caught here, before the cast to unsigned makes a large id of it.
    if (locId == NO_ID)
    {
      RaiseUnbound("Agent");
      return nullptr;
    }
    // An Agent holds an id and no key, so it names whichever agent has that id at the moment.
    // UnitOf, in contrast, compares the key as well.
    ZAVG_Agent* locAgent = FindAgent((unsigned)locId);
    // The same exception serves for all kinds of agents, units or not, since only the id is known
    // here.
    if (!locAgent)
      RaiseNoSuchUnit(locId);
    return locAgent;
  }

  // The owner of an agent that has one (units and buildings).
  ZAR_Player* OwnerOfAgent(ZAVG_Agent* anAgent)
  {
    // The kind is tested at run time because the agent pointer does not tell it. Null can mean an
    // agent of a third kind or one without an owner; the Owner attribute turns both into the
    // script player.
    if (ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(anAgent))
      return locUnit->GetOwner();
    if (ZAVG_Building* locBuilding = dynamic_cast<ZAVG_Building*>(anAgent))
      return locBuilding->GetOwner();
    return nullptr;
  }

  PyObject* Agent_GetHealth(PyObject* aSelf, PyObject*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return nullptr;
    // An agent that is neither unit nor building reports 0, which a script cannot tell from a
    // health of 0.
    int locHealth = 0;
    if (ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent))
      locHealth = locUnit->GetHealth();
    else if (ZAVG_Building* locBuilding = dynamic_cast<ZAVG_Building*>(locAgent))
      locHealth = locBuilding->GetHealth();
    return PyLong_FromLong(locHealth);
  }
  PyObject* Agent_GetHeading(PyObject* aSelf, PyObject*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return nullptr;
    // Only units have a heading here; buildings and other agents give 0.0 and raise nothing.
    ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent);
    return PyFloat_FromDouble(locUnit ? locUnit->GetBodyHeading() : 0.0);
  }
  PyObject* Agent_IsLosDisabled(PyObject* aSelf, PyObject*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return nullptr;
    ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent);
    return Bool(locUnit && locUnit->IsLosDisabled());
  }
  // Track and UnTrack: the bits of the agent's tracking mask.
  PyObject* Agent_ChangeTracking(PyObject* aSelf, PyObject* someArgs, bool aSetFlag)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    int locBits = 0;
    if (!locAgent || !PyArg_ParseTuple(someArgs, "i", &locBits))
      return nullptr;
    // The mask is handled unsigned so that the complement works on all 32 bits. With flags 5,
    // Track(2) gives 5 | 2 = 7, and UnTrack(4) then gives 7 & ~4 = 3. Other bits stay as they
    // were, and agents of a third kind are passed over silently.
    const uint32_t locMask = (uint32_t)locBits;
    if (ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent))
      locUnit->SetPythonTrackingFlags(aSetFlag ? locUnit->GetPythonTrackingFlags() | locMask
                                               : locUnit->GetPythonTrackingFlags() & ~locMask);
    else if (ZAVG_Building* locBuilding = dynamic_cast<ZAVG_Building*>(locAgent))
      locBuilding->SetPythonTrackingFlags(aSetFlag ? locBuilding->GetPythonTrackingFlags() | locMask
                                                   : locBuilding->GetPythonTrackingFlags() & ~locMask);
    return None();
  }
  PyObject* Agent_Track(PyObject* aSelf, PyObject* someArgs) { return Agent_ChangeTracking(aSelf, someArgs, true); }
  PyObject* Agent_UnTrack(PyObject* aSelf, PyObject* someArgs) { return Agent_ChangeTracking(aSelf, someArgs, false); }
  // The attribute forwards to the method of the same meaning. Null is fine as the second argument
  // because that method does not read it, just as Python passes it for METH_NOARGS.
  PyObject* Agent_GetHeadingAttribute(PyObject* aSelf, void*) { return Agent_GetHeading(aSelf, nullptr); }
  PyObject* Agent_GetLosDisabledAttribute(PyObject* aSelf, void*) { return Agent_IsLosDisabled(aSelf, nullptr); }
  int Agent_SetLosDisabledAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return -1;
    bool locFlag = false;
    if (!ReadBool(aValue, locFlag))
    {
      PyErr_Format(PyExc_TypeError, "Heading must be a bool. Not a %.255s.",
                   aValue ? Py_TYPE(aValue)->tp_name : "deletion");
      return -1;
    }
    ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent);
    // Reading the flag of a building gives False, but setting it is an error, even when the value
    // would be False.
    if (!locUnit)
    {
      PyErr_SetString(PyExc_RuntimeError, "Only a unit's line of sight can be disabled.");
      return -1;
    }
    // The unit counts disables: only a change of the flag is passed on.
    if (locFlag != locUnit->IsLosDisabled())
      locUnit->SetLosDisabled(locFlag);
    return 0;
  }
  PyObject* Agent_GetOwnerAttribute(PyObject* aSelf, void*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return nullptr;
    const ZAR_Player* locOwner = OwnerOfAgent(locAgent);
    return ZAVG_KPyWrappers::CreatePlayer(locOwner ? (unsigned)locOwner->GetSlot()
                                                   : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }

  PyObject* Agent_GetAgentID(PyObject* aSelf, PyObject*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return nullptr;
    // A unit's agent id is its unit id.
    ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent);
    // An agent that is no unit answers with its own agent id. Both numbers can be used as
    // subscripts of the agent table.
    return PyLong_FromLong(locUnit ? locUnit->GetId() : locAgent->GetAgentId());
  }
  // The name hash of a building; a unit's is its type's. Signed, as the
  // scripts' hashes are.
  PyObject* Agent_GetName(PyObject* aSelf, PyObject*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    if (!locAgent)
      return nullptr;
    // The hash stays 0 for agents of a third kind and for a unit without a type.
    uint32_t locHash = 0;
    if (ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent))
      locHash = locUnit->GetType() ? locUnit->GetType()->GetNameHash() : 0;
    else if (ZAVG_Building* locBuilding = dynamic_cast<ZAVG_Building*>(locAgent))
      locHash = locBuilding->GetBuildingId();
    return PyLong_FromLong((int32_t)locHash);
  }
  PyObject* Agent_IsNeutral(PyObject* aSelf, PyObject*)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    return locAgent ? Bool(locAgent->IsNeutral()) : nullptr;
  }
  PyObject* Agent_IsAlly(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    PyObject* locOther = nullptr;
    if (!locAgent || !PyArg_ParseTuple(someArgs, "O", &locOther))
      return nullptr;
    // The argument's type picks the question: an int is a team, otherwise an Agent or a Player is
    // expected. Bools are kept out, or True would be taken for team 1.
    if (PyLong_Check(locOther) && !PyBool_Check(locOther))
    {
      const long locTeam = PyLong_AsLong(locOther);
      // The pending error has to be checked before the team is used, because a failed conversion
      // yields -1.
      return PyErr_Occurred() ? nullptr : Bool(locAgent->IsFriendlyTeam((int)locTeam));
    }
    if (IsOf(locOther, &ourAgentType))
    {
      ZAVG_Agent* locOtherAgent = AgentOf(locOther);
      return locOtherAgent ? Bool(locAgent->IsAlly(*locOtherAgent)) : nullptr;
    }
    if (IsOf(locOther, &ourPlayerType))
    {
      ZAR_Player* locPlayer = PlayerOf(locOther);
      // The agent is asked about the player's interface and not the player record, so the wrapper
      // must be resolved to a present player first.
      return locPlayer ? Bool(locAgent->IsFriendlyPlayer(locPlayer->GetInterface())) : nullptr;
    }
    PyErr_Format(PyExc_TypeError,
                 "IsAlly needs an agent, a player or a team id to compare with. Got a %.255s instead.",
                 Py_TYPE(locOther)->tp_name);
    return nullptr;
  }
  PyObject* Agent_IsEnemy(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_Agent* locAgent = AgentOf(aSelf);
    PyObject* locOther = nullptr;
    if (!locAgent || !PyArg_ParseTuple(someArgs, "O", &locOther))
      return nullptr;
    // Only a team number is accepted here, unlike IsAlly, which also takes agents and players.
    if (!PyLong_Check(locOther) || PyBool_Check(locOther))
    {
      PyErr_Format(PyExc_TypeError, "IsEnemy needs a team id to compare with. Got a %.255s instead.",
                   Py_TYPE(locOther)->tp_name);
      return nullptr;
    }
    const long locTeam = PyLong_AsLong(locOther);
    return PyErr_Occurred() ? nullptr : Bool(locAgent->IsEnemyTeam((int)locTeam));
  }

  PyMethodDef ourAgentMethods[] = {
    {"GetAgentID", Agent_GetAgentID, METH_NOARGS, nullptr},
    {"GetName", Agent_GetName, METH_NOARGS, nullptr},
    {"IsNeutral", Agent_IsNeutral, METH_NOARGS, nullptr},
    {"IsAlly", Agent_IsAlly, METH_VARARGS, nullptr},
    {"IsEnemy", Agent_IsEnemy, METH_VARARGS, nullptr},
    {"GetHealth", Agent_GetHealth, METH_NOARGS, nullptr},
    {"GetHeading", Agent_GetHeading, METH_NOARGS, nullptr},
    {"IsLosDisabled", Agent_IsLosDisabled, METH_NOARGS, nullptr},
    {"Track", Agent_Track, METH_VARARGS, nullptr},
    {"UnTrack", Agent_UnTrack, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
  // Heading and LosDisabled repeat methods of the table above as attributes. Only LosDisabled has
  // a setter, so Heading and Owner cannot be assigned.
  PyGetSetDef ourAgentGetSet[] = {
    {"Heading", Agent_GetHeadingAttribute, nullptr, "", nullptr},
    {"LosDisabled", Agent_GetLosDisabledAttribute, Agent_SetLosDisabledAttribute, "", nullptr},
    {"Owner", Agent_GetOwnerAttribute, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Building --------------------------------------------------------------------------

  ZAVG_Building* FindBuilding(uint32_t aBuildingId)
  {
    if (!ZAVG_Root::ourGame)
      return nullptr;
    // The cast to int keeps the hash's bits, so large hashes still match. The dynamic_cast accepts
    // null, and an unknown id therefore simply gives null.
    return dynamic_cast<ZAVG_Building*>(ZAVG_Root::ourGame->GetBuildings().FindBuildingById((int)aBuildingId));
  }

  ZAVG_Building* BuildingOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &ourBuildingType))
    {
      PyErr_Format(PyExc_TypeError, "A Building was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    // No mark for an unbound wrapper is tested: the stored hash goes straight into the lookup, and
    // one that names no building raises the exception below.
    const uint32_t locId = ((KPyBuilding*)aSelf)->myBuildingId;
    ZAVG_Building* locBuilding = FindBuilding(locId);
    if (!locBuilding)
    {
      char locText[64];
      // The hash is printed unsigned, while HashedName gives it signed, so the two can look
      // different for the same building: 4294967295 here is -1 there. The text needs at most 33
      // bytes with its terminator.
      snprintf(locText, sizeof(locText), "No such building ('%u').", (unsigned)locId);
      RaiseScriptException("building", "UnknownBuildingException", locText);
    }
    return locBuilding;
  }

  PyObject* Building_SetOwner(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    PyObject* locOwner = nullptr;
    if (!locBuilding || !PyArg_ParseTuple(someArgs, "O", &locOwner))
      return nullptr;
    // The %.512s in the text is filled by OwnerFrom with the name of the wrong type. As for units,
    // a raw slot number is accepted beside a Player.
    ZAR_Player* locPlayer = OwnerFrom(locOwner, "Owner should be a Player, got a %.512s.");
    if (!locPlayer)
      return nullptr;
    locBuilding->SetOwner(locPlayer);
    return None();
  }
  PyObject* Building_GetId(PyObject* aSelf, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    // This is the agent id, which the agent table takes as a subscript. The building table wants
    // the name, whose hash is HashedName.
    return locBuilding ? PyLong_FromLong(locBuilding->GetAgentId()) : nullptr;
  }
  PyObject* Building_GetPosition(PyObject* aSelf, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    return locBuilding ? ZAVO_KPyMath::CreateVector3(locBuilding->GetPosition()) : nullptr;
  }
  PyObject* Building_GetHashedName(PyObject* aSelf, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    // Signed, as the scripts' name hashes are.
    return locBuilding ? PyLong_FromLong((int32_t)locBuilding->GetBuildingId()) : nullptr;
  }
  PyObject* Building_GetOwner(PyObject* aSelf, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    if (!locBuilding)
      return nullptr;
    // A building without an owner shows the script player, as units do, so a script gets a Player
    // to work with and not None.
    const ZAR_Player* locOwner = locBuilding->GetOwner();
    return ZAVG_KPyWrappers::CreatePlayer(locOwner ? (unsigned)locOwner->GetSlot()
                                                   : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  int Building_SetOwnerAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    if (!locBuilding)
      return -1;
    // Deletion needs no test of its own: OwnerFrom takes the null value and the message then ends
    // in "got a deletion.".
    ZAR_Player* locPlayer = OwnerFrom(aValue, "Owner should be a Player, got a %.512s.");
    if (!locPlayer)
      return -1;
    locBuilding->SetOwner(locPlayer);
    return 0;
  }

  // SetOwner and the Owner attribute below do the same work; they differ in what they return, None
  // to the caller or a status to Python.
  PyMethodDef ourBuildingMethods[] = {
    {"SetOwner", Building_SetOwner, METH_VARARGS, "Sets the owner of the Building."},
    {nullptr, nullptr, 0, nullptr},
  };
  // Owner alone can be assigned. Id, Position and HashedName have no setter.
  PyGetSetDef ourBuildingGetSet[] = {
    {"Id", Building_GetId, nullptr, "", nullptr},
    {"Position", Building_GetPosition, nullptr, "", nullptr},
    {"HashedName", Building_GetHashedName, nullptr, "", nullptr},
    {"Owner", Building_GetOwner, Building_SetOwnerAttribute, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
}
