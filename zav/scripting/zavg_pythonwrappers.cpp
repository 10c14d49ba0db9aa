#include <Python.h>

#include "zavg_pythonwrappers.h"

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

namespace
{
  const int NO_ID = -1;

  // ---- Lookups in the running match -------------------------------------------

  ZAR_UnitContainer* Units() { return ZAVG_Root::ourGame ? ZAVG_Root::ourGame->GetUnits() : nullptr; }

  uint32_t KeyOf(const ZAR_Unit* aUnit) { return static_cast<const SYCO_Persistent<ZAR_Unit>*>(aUnit)->GetKey(); }

  // Raises a script exception of a game script module ("unit",
  // "player") with the text; the module's class is missing: Exception.
  void RaiseScriptException(const char* aModule, const char* aName, const char* aText)
  {
    PyObject* locClass = ZAVO_PythonC::ImportAttribute(aModule, aName);
    PyErr_SetString(locClass ? locClass : PyExc_Exception, aText);
    Py_XDECREF(locClass);
  }

  void RaiseNoSuchUnit(int anId)
  {
    char locText[64];
    snprintf(locText, sizeof(locText), "No such unit ('%d').", anId);
    RaiseScriptException("unit", "UnknownUnitException", locText);
  }

  void RaisePlayerNotValid(int anId)
  {
    char locText[64];
    snprintf(locText, sizeof(locText), "Player %d not valid", anId);
    RaiseScriptException("player", "UnknownPlayerException", locText);
  }

  void RaiseUnbound(const char* aTypeName)
  {
    PyErr_Format(PyExc_RuntimeError, "This %s wraps no server object: only the server makes usable ones.",
                 aTypeName);
  }

  ZAR_Player* FindPlayer(unsigned aSlot)
  {
    if (!ZAVG_Root::ourGame)
      return nullptr;
    if (aSlot >= SY_MAX_NUM_CLIENTS && aSlot != ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT)
      return nullptr;
    ZAR_Player* locPlayer = ZAVG_Root::ourGame->GetPlayers().GetServerPlayer(aSlot);
    if (!locPlayer || !locPlayer->GetInterface() || locPlayer->IsMarkedForRemoval())
      return nullptr;
    return locPlayer;
  }

  // ---- The wrapper objects -------------------------------------------------------

  struct KPyPlayer
  {
    PyObject_HEAD int mySlot;
  };
  struct KPyUnit
  {
    PyObject_HEAD int myId;
    uint32_t myKey;
  };
  struct KPyAgent
  {
    PyObject_HEAD int myId;
  };
  struct KPyBuilding
  {
    PyObject_HEAD uint32_t myBuildingId;
  };
  // The abilities hang on their host: its id and key, and the ability's id.
  struct KPyAbility
  {
    PyObject_HEAD int myHostId;
    uint32_t myHostKey;
    uint32_t myAbilityId;
  };
  struct KPyShooter
  {
    PyObject_HEAD int myHostId;
    uint32_t myHostKey;
    int mySlot;
  };
  struct KPyMover
  {
    PyObject_HEAD ZAVG_PythonMover* myMover;
  };
  struct KPyGameMode
  {
    PyObject_HEAD ZAVG_GameMode* myGameMode;
  };
  struct KPyContainer
  {
    PyObject_HEAD
  };

  PyTypeObject locPlayerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Player"};
  PyTypeObject locUnitType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Unit"};
  PyTypeObject locAgentType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Agent"};
  PyTypeObject locBuildingType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Building"};
  PyTypeObject locBuildingContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.BuildingContainer"};
  PyTypeObject locAgentContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.AgentContainer"};
  PyTypeObject locSpecialAbilityType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.SpecialAbility"};
  PyTypeObject locAbstractAbilityType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.AbstractAbility"};
  PyTypeObject locShooterType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.ShooterBase"};
  PyTypeObject locMoverType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.MoverBase"};
  PyTypeObject locGameModeType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.GameModeBase"};
  PyTypeObject locUnitContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.UnitContainer"};
  PyTypeObject locPlayerContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.PlayerContainer"};

  PyObject* ourUnitContainerException = nullptr;
  PyObject* ourPlayerContainerException = nullptr;
  PyObject* ourBuildingContainerException = nullptr;
  PyObject* ourSpecialAbilityException = nullptr;
  PyObject* ourAgentContainerException = nullptr;

  bool IsOf(PyObject* anObject, PyTypeObject* aType)
  {
    return anObject && (Py_TYPE(anObject) == aType || PyType_IsSubtype(Py_TYPE(anObject), aType));
  }

  // The constructors: empty wrappers (they wrap nothing until the server binds them).
  PyObject* Player_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyPlayer* locSelf = (KPyPlayer*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->mySlot = NO_ID;
    return (PyObject*)locSelf;
  }
  PyObject* Agent_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyAgent* locSelf = (KPyAgent*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->myId = NO_ID;
    return (PyObject*)locSelf;
  }
  PyObject* Shooter_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyShooter* locSelf = (KPyShooter*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myHostId = NO_ID;
      locSelf->myHostKey = 0;
      locSelf->mySlot = 0;
    }
    return (PyObject*)locSelf;
  }
  PyObject* Mover_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyMover* locSelf = (KPyMover*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->myMover = nullptr;
    return (PyObject*)locSelf;
  }
  PyObject* GameMode_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyGameMode* locSelf = (KPyGameMode*)aType->tp_alloc(aType, 0);
    if (locSelf)
      locSelf->myGameMode = nullptr;
    return (PyObject*)locSelf;
  }
  // A script class derived from MoverBase or GameModeBase passes its own
  // arguments up: the base takes any and ignores them.
  int AnyInit(PyObject*, PyObject*, PyObject*) { return 0; }
  PyObject* Container_New(PyTypeObject* aType, PyObject*, PyObject*) { return aType->tp_alloc(aType, 0); }
  void Wrapper_Dealloc(PyObject* aSelf) { Py_TYPE(aSelf)->tp_free(aSelf); }

  PyObject* Bool(bool aFlag)
  {
    PyObject* locResult = aFlag ? Py_True : Py_False;
    Py_INCREF(locResult);
    return locResult;
  }
  PyObject* None()
  {
    Py_INCREF(Py_None);
    return Py_None;
  }

  // A float attribute value: a float or an int (scripts write 1 for 1.0).
  bool ReadFloat(PyObject* aValue, float& anOut)
  {
    if (PyFloat_Check(aValue))
    {
      anOut = (float)PyFloat_AsDouble(aValue);
      return true;
    }
    return false;
  }

  // A strict bool: True or False only.
  bool ReadBool(PyObject* aValue, bool& anOut)
  {
    if (!aValue || !PyBool_Check(aValue))
      return false;
    anOut = aValue == Py_True;
    return true;
  }

  // A Vector3 or a tuple of three numbers; false otherwise (no error set).
  bool ReadVectorOrTuple(PyObject* aValue, KC_Vector3f& anOut)
  {
    if (aValue && ZAVO_KPyMath::GetVector3(aValue, anOut))
      return true;
    if (!aValue || !PyTuple_Check(aValue) || PyTuple_GET_SIZE(aValue) != 3)
      return false;
    float locParts[3];
    for (int i = 0; i < 3; ++i)
    {
      PyObject* locItem = PyTuple_GET_ITEM(aValue, i);
      if (!PyFloat_Check(locItem) && !PyLong_Check(locItem))
        return false;
      locParts[i] = (float)PyFloat_AsDouble(locItem);
      if (PyErr_Occurred())
      {
        PyErr_Clear();
        return false;
      }
    }
    anOut = KC_Vector3f(locParts[0], locParts[1], locParts[2]);
    return true;
  }

  bool IsFinite(const KC_Vector3f& aVector)
  {
    return std::isfinite(aVector.x) && std::isfinite(aVector.y) && std::isfinite(aVector.z);
  }

  // ---- Player ----------------------------------------------------------------------

  ZAR_Player* PlayerOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locPlayerType))
    {
      PyErr_Format(PyExc_TypeError, "A Player was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const int locSlot = ((KPyPlayer*)aSelf)->mySlot;
    if (locSlot == NO_ID)
    {
      RaiseUnbound("Player");
      return nullptr;
    }
    ZAR_Player* locPlayer = FindPlayer((unsigned)locSlot);
    if (!locPlayer)
      RaisePlayerNotValid((locSlot + 1) & 0xFF);
    return locPlayer;
  }

  PyObject* Player_GetId(PyObject* aSelf, void*)
  {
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
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return -1;
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "The value of CurrentAP should be an int.");
      return -1;
    }
    const long locValue = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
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
    if (!aValue || !ReadFloat(aValue, locValue) || !std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The value of CurrentTA should be a float.");
      return -1;
    }
    SYCO_IPlayer* locInterface = locPlayer->GetInterface();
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
    locPlayer->GetInterface()->SetTACap(locValue);
    return 0;
  }
  PyObject* Player_GetTeam(PyObject* aSelf, void*)
  {
    ZAR_Player* locPlayer = PlayerOf(aSelf);
    if (!locPlayer)
      return nullptr;
    const SYCO_PlayerInfo* locInfo = locPlayer->GetInterface()->GetPlayerInfo();
    return PyLong_FromLong(locInfo ? locInfo->GetTeam() : 0);
  }

  PyGetSetDef locPlayerGetSet[] = {
    {"Id", Player_GetId, nullptr, "The id of the player.", nullptr},
    {"CurrentAP", Player_GetCurrentAP, Player_SetCurrentAP, "The current AP of the player.", nullptr},
    {"MaxAP", Player_GetMaxAP, nullptr, "Max AP of the player.", nullptr},
    {"CurrentTA", Player_GetCurrentTA, Player_SetCurrentTA, "Current TA of the player.", nullptr},
    {"MaxTA", Player_GetMaxTA, Player_SetMaxTA, "Max TA of the player.", nullptr},
    {"Team", Player_GetTeam, nullptr, "The team the player belongs to.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Unit ---------------------------------------------------------------------------

  ZAR_Unit* UnitOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locUnitType))
    {
      PyErr_Format(PyExc_TypeError, "A Unit was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const KPyUnit* locSelf = (KPyUnit*)aSelf;
    ZAR_UnitContainer* locUnits = Units();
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
    float locSpeed = locUnit->GetMaxSpeed();
    int locBackwards = 0;
    if (!PyArg_ParseTuple(someArgs, "O|ffi", &locTarget, &locHeading, &locSpeed, &locBackwards))
      return nullptr;
    KC_Vector3f locDestination;
    if (!ZAVO_KPyMath::GetVector3(locTarget, locDestination))
    {
      PyErr_SetString(PyExc_TypeError, "The destination have to be a Vector3");
      return nullptr;
    }
    if (!IsFinite(locDestination) || !std::isfinite(locHeading) || !std::isfinite(locSpeed))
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
    return PyLong_FromLong(locKiller ? (unsigned)locKiller->GetSlot() : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  PyObject* Unit_GetKillerPlayer(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    const SYCO_IPlayer* locKiller = locUnit->GetKillerPlayer();
    return ZAVG_KPyWrappers::CreatePlayer(locKiller ? (unsigned)locKiller->GetSlot() : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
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
    const Py_ssize_t locCount = PyTuple_Size(someArgs);
    if (locCount == 1)
    {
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
    if (!IsFinite(locPosition))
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
    locUnit->ChangeHealth(locAmount, nullptr, 0, nullptr);
    return None();
  }
  PyObject* Unit_SetHealth(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    int locValue = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "i", &locValue))
      return nullptr;
    locUnit->ChangeHealth(locValue - locUnit->GetHealth(), nullptr, 0, nullptr);
    return None();
  }
  // A Player wrapper or a raw slot (its low byte) to the player record; null
  // with TypeError (aMessage) or the player's exception.
  ZAR_Player* OwnerFrom(PyObject* aValue, const char* aMessage)
  {
    if (aValue && IsOf(aValue, &locPlayerType))
      return PlayerOf(aValue);
    if (aValue && PyLong_Check(aValue) && !PyBool_Check(aValue))
    {
      const long locValue = PyLong_AsLong(aValue);
      if (PyErr_Occurred())
        return nullptr;
      const unsigned locSlot = (unsigned)locValue & 0xFF;
      ZAR_Player* locPlayer = FindPlayer(locSlot);
      if (!locPlayer)
        RaisePlayerNotValid((int)((locSlot + 1) & 0xFF));
      return locPlayer;
    }
    PyErr_Format(PyExc_TypeError, aMessage, aValue ? Py_TYPE(aValue)->tp_name : "deletion");
    return nullptr;
  }
  PyObject* Unit_SetOwner(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locOwner = nullptr;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O", &locOwner))
      return nullptr;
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

  ZAVG_Agent* AgentOf(PyObject* aSelf);

  PyObject* Unit_Attack(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locTarget = nullptr;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O", &locTarget))
      return nullptr;
    KC_Vector3f locPosition;
    if (ZAVO_KPyMath::GetVector3(locTarget, locPosition))
    {
      if (!IsFinite(locPosition))
      {
        PyErr_SetString(PyExc_ValueError, "An attacked position must be finite.");
        return nullptr;
      }
      return Bool(locUnit->AttackPosition(locPosition));
    }
    const ZAR_Unit* locVictim = nullptr;
    if (IsOf(locTarget, &locUnitType))
      locVictim = UnitOf(locTarget);
    else if (IsOf(locTarget, &locAgentType))
    {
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
    return locVictim ? Bool(locUnit->AttackUnit(locVictim)) : nullptr;
  }
  PyObject* Unit_Enter(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    PyObject* locTarget = nullptr;
    int locInstant = 0;
    if (!locUnit || !PyArg_ParseTuple(someArgs, "O|i", &locTarget, &locInstant))
      return nullptr;
    if (IsOf(locTarget, &locUnitType))
    {
      ZAR_Unit* locCarrier = UnitOf(locTarget);
      if (!locCarrier)
        return nullptr;
      if (locUnit->GetContainableType() < 1)
      {
        PyErr_SetString(PyExc_RuntimeError, "The unit cannot be contained");
        return nullptr;
      }
      ZAR_Container* locContainer = locCarrier->GetContainer();
      if (!locContainer)
      {
        PyErr_SetString(PyExc_RuntimeError, "The target unit is not a container");
        return nullptr;
      }
      return Bool(locContainer->LoadSquad(locUnit->GetSquadId(), locInstant != 0));
    }
    if (PyObject_TypeCheck(locTarget, &locBuildingType))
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
    return Bool(locContainer && locContainer->UnloadAll(false));
  }
  PyObject* Unit_GetCurrentSpeed(PyObject* aSelf, PyObject*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    const ZAR_AbstractUnitMover* locMover = locUnit->GetMover() ? locUnit->GetMover()->GetUnitMover() : nullptr;
    return PyFloat_FromDouble(locMover ? locMover->GetCurrentSpeed() : 0.0);
  }

  PyMethodDef locUnitMethods[] = {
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
    if (!ReadVectorOrTuple(aValue, locPosition))
    {
      PyErr_SetString(PyExc_TypeError, "A unit position must be either a Vector3 or a tuple with 3 floats");
      return -1;
    }
    if (!IsFinite(locPosition))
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
    const SYCO_IPlayer* locOwner = locUnit->GetOwnerInterface();
    return ZAVG_KPyWrappers::CreatePlayer(locOwner ? (unsigned)locOwner->GetSlot() : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  int Unit_SetOwnerAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    if (!aValue)
    {
      PyErr_SetString(PyExc_TypeError, "Cannot delete the owner of a Unit");
      return -1;
    }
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
    return locUnit ? Bool(locUnit->GetFireBehaviour() != 0) : nullptr;
  }
  int Unit_SetHoldFireAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return -1;
    bool locFlag = false;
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
    locUnit->Stop();
    return 0;
  }

  PyObject* Unit_GetType(PyObject* aSelf, void*)
  {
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
    return locUnit ? Bool(locUnit->GetContainer() != nullptr) : nullptr;
  }
  PyObject* Unit_GetMinRange(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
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

  PyTypeObject* SpecialAbilityType();
  PyObject* CreateAbilityWrapper(PyTypeObject* aType, const ZAR_Unit* aHost, uint32_t anAbilityId);
  PyObject* Unit_GetSpecialAbilities(PyObject* aSelf, void*)
  {
    ZAR_Unit* locUnit = UnitOf(aSelf);
    if (!locUnit)
      return nullptr;
    if (!locUnit->GetSpecialAbilityComponent())
    {
      PyErr_SetString(PyExc_AttributeError, "The unit has no special abilities.");
      return nullptr;
    }
    return CreateAbilityWrapper(SpecialAbilityType(), locUnit, 0);
  }

  PyGetSetDef locUnitGetSet[] = {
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
    if (anId < ZAR_UnitContainer::MAX_UNITS)
    {
      ZAR_UnitContainer* locUnits = Units();
      return locUnits ? locUnits->GetUnit(anId) : nullptr;
    }
    if (ZAVG_Agent* locBuilding = ZAVG_Root::ourGame->GetBuildings().FindBuildingByAgentId((uint16_t)anId))
      return locBuilding;
    ZAVG_AgentContainer* locAgents = ZAVG_Root::ourGame->GetAgents();
    return locAgents ? locAgents->GetAgent(anId) : nullptr;
  }

  ZAVG_Agent* AgentOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locAgentType))
    {
      PyErr_Format(PyExc_TypeError, "An Agent was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const int locId = ((KPyAgent*)aSelf)->myId;
    if (locId == NO_ID)
    {
      RaiseUnbound("Agent");
      return nullptr;
    }
    ZAVG_Agent* locAgent = FindAgent((unsigned)locId);
    if (!locAgent)
      RaiseNoSuchUnit(locId);
    return locAgent;
  }

  // The owner of an agent that has one (units and buildings).
  ZAR_Player* OwnerOfAgent(ZAVG_Agent* anAgent)
  {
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
      PyErr_Format(PyExc_TypeError, "Heading must be a bool. Not a %.255s.", aValue ? Py_TYPE(aValue)->tp_name : "deletion");
      return -1;
    }
    ZAR_Unit* locUnit = dynamic_cast<ZAR_Unit*>(locAgent);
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
    return PyLong_FromLong(locUnit ? locUnit->GetId() : locAgent->GetAgentId());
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
    if (PyLong_Check(locOther) && !PyBool_Check(locOther))
    {
      const long locTeam = PyLong_AsLong(locOther);
      return PyErr_Occurred() ? nullptr : Bool(locAgent->IsFriendlyTeam((int)locTeam));
    }
    if (IsOf(locOther, &locAgentType))
    {
      ZAVG_Agent* locOtherAgent = AgentOf(locOther);
      return locOtherAgent ? Bool(locAgent->IsAlly(*locOtherAgent)) : nullptr;
    }
    if (IsOf(locOther, &locPlayerType))
    {
      ZAR_Player* locPlayer = PlayerOf(locOther);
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
    if (!PyLong_Check(locOther) || PyBool_Check(locOther))
    {
      PyErr_Format(PyExc_TypeError, "IsEnemy needs a team id to compare with. Got a %.255s instead.",
                   Py_TYPE(locOther)->tp_name);
      return nullptr;
    }
    const long locTeam = PyLong_AsLong(locOther);
    return PyErr_Occurred() ? nullptr : Bool(locAgent->IsEnemyTeam((int)locTeam));
  }

  PyMethodDef locAgentMethods[] = {
    {"GetAgentID", Agent_GetAgentID, METH_NOARGS, nullptr},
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
  PyGetSetDef locAgentGetSet[] = {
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
    return dynamic_cast<ZAVG_Building*>(ZAVG_Root::ourGame->GetBuildings().FindBuildingById((int)aBuildingId));
  }

  ZAVG_Building* BuildingOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locBuildingType))
    {
      PyErr_Format(PyExc_TypeError, "A Building was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const uint32_t locId = ((KPyBuilding*)aSelf)->myBuildingId;
    ZAVG_Building* locBuilding = FindBuilding(locId);
    if (!locBuilding)
    {
      char locText[64];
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
    ZAR_Player* locPlayer = OwnerFrom(locOwner, "Owner should be a Player, got a %.512s.");
    if (!locPlayer)
      return nullptr;
    locBuilding->SetOwner(locPlayer);
    return None();
  }
  PyObject* Building_GetId(PyObject* aSelf, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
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
    const ZAR_Player* locOwner = locBuilding->GetOwner();
    return ZAVG_KPyWrappers::CreatePlayer(locOwner ? (unsigned)locOwner->GetSlot()
                                                   : (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT);
  }
  int Building_SetOwnerAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_Building* locBuilding = BuildingOf(aSelf);
    if (!locBuilding)
      return -1;
    ZAR_Player* locPlayer = OwnerFrom(aValue, "Owner should be a Player, got a %.512s.");
    if (!locPlayer)
      return -1;
    locBuilding->SetOwner(locPlayer);
    return 0;
  }

  PyMethodDef locBuildingMethods[] = {
    {"SetOwner", Building_SetOwner, METH_VARARGS, "Sets the owner of the Building."},
    {nullptr, nullptr, 0, nullptr},
  };
  PyGetSetDef locBuildingGetSet[] = {
    {"Id", Building_GetId, nullptr, "", nullptr},
    {"Position", Building_GetPosition, nullptr, "", nullptr},
    {"HashedName", Building_GetHashedName, nullptr, "", nullptr},
    {"Owner", Building_GetOwner, Building_SetOwnerAttribute, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- SpecialAbility and AbstractAbility ------------------------------------------------

  PyObject* CreateAbilityWrapper(PyTypeObject* aType, const ZAR_Unit* aHost, uint32_t anAbilityId)
  {
    KPyAbility* locSelf = (KPyAbility*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myHostId = aHost->GetId();
      locSelf->myHostKey = KeyOf(aHost);
      locSelf->myAbilityId = anAbilityId;
    }
    return (PyObject*)locSelf;
  }

  // The host's ability component, or null with the script error set.
  ZAVG_SpecialAbility* AbilitiesOf(PyObject* aSelf)
  {
    const KPyAbility* locSelf = (KPyAbility*)aSelf;
    if (locSelf->myHostId == NO_ID)
    {
      RaiseUnbound(Py_TYPE(aSelf)->tp_name);
      return nullptr;
    }
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locHost = locUnits ? locUnits->GetUnit((unsigned)locSelf->myHostId) : nullptr;
    ZAVG_SpecialAbility* locAbilities =
      locHost && KeyOf(locHost) == locSelf->myHostKey ? locHost->GetSpecialAbilityComponent() : nullptr;
    if (!locAbilities)
      RaiseNoSuchUnit(locSelf->myHostId);
    return locAbilities;
  }

  Py_ssize_t SpecialAbility_Length(PyObject* aSelf)
  {
    ZAVG_SpecialAbility* locAbilities = AbilitiesOf(aSelf);
    return locAbilities ? locAbilities->GetNumAbilities() : -1;
  }
  PyObject* SpecialAbility_Item(PyObject* aSelf, PyObject* aKey)
  {
    ZAVG_SpecialAbility* locAbilities = AbilitiesOf(aSelf);
    if (!locAbilities)
      return nullptr;
    if (!PyUnicode_Check(aKey))
    {
      PyErr_Format(PyExc_TypeError,
                   "Abstract abilities can only be fetched with their name. %.255s doesn't work as subscripts.",
                   Py_TYPE(aKey)->tp_name);
      return nullptr;
    }
    const char* locName = PyUnicode_AsUTF8(aKey);
    if (!locName)
      return nullptr;
    const uint32_t locId = KC_Adler32Hash(locName);
    if (!locAbilities->FindAbility(locId))
    {
      PyErr_Format(ourSpecialAbilityException, "Special ability have no abstract ability named %.512s.", locName);
      return nullptr;
    }
    return CreateAbilityWrapper(&locAbstractAbilityType, locAbilities->GetHost(), locId);
  }
  PyMappingMethods locSpecialAbilityMapping = {SpecialAbility_Length, SpecialAbility_Item, nullptr};

  ZAVG_AbstractAbility* AbilityOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locAbstractAbilityType))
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
    if (!locAbility)
      PyErr_Format(ourSpecialAbilityException, "Special ability have no abstract ability %d.", (int)locId);
    return locAbility;
  }

  ZAVG_Building* BuildingOf(PyObject* aSelf);

  PyObject* AbstractAbility_Activate(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_AbstractAbility* locAbility = AbilityOf(aSelf);
    PyObject* locTarget = nullptr;
    PyObject* locDirection = nullptr;
    if (!locAbility || !PyArg_ParseTuple(someArgs, "|OO", &locTarget, &locDirection))
      return nullptr;
    if (!locTarget)
      return Bool(locAbility->Activate());
    if (IsOf(locTarget, &locUnitType))
    {
      ZAR_Unit* locUnit = UnitOf(locTarget);
      return locUnit ? Bool(locAbility->Activate(locUnit)) : nullptr;
    }
    if (IsOf(locTarget, &locBuildingType))
    {
      ZAVG_Building* locBuilding = BuildingOf(locTarget);
      return locBuilding ? Bool(locAbility->ActivateBuilding(locBuilding)) : nullptr;
    }
    KC_Vector3f locPosition;
    if (ZAVO_KPyMath::GetVector3(locTarget, locPosition))
    {
      KC_Vector3f locHeading;
      if (!locDirection || !ZAVO_KPyMath::GetVector3(locDirection, locHeading))
      {
        PyErr_SetString(PyExc_RuntimeError, "To activate an AbstractAbility on a position your second argument needs "
                                            "to be a direction as a Vector3.");
        return nullptr;
      }
      if (!IsFinite(locPosition) || !IsFinite(locHeading))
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
    return locAbility ? PyLong_FromLong((int32_t)locAbility->GetAbilityId()) : nullptr;
  }
  PyMethodDef locAbstractAbilityMethods[] = {
    {"Activate", AbstractAbility_Activate, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
  PyGetSetDef locAbstractAbilityGetSet[] = {
    {"Id", AbstractAbility_GetId, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  PyObject* Ability_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    KPyAbility* locSelf = (KPyAbility*)aType->tp_alloc(aType, 0);
    if (locSelf)
    {
      locSelf->myHostId = NO_ID;
      locSelf->myHostKey = 0;
      locSelf->myAbilityId = 0;
    }
    return (PyObject*)locSelf;
  }

  // ---- ShooterBase ------------------------------------------------------------------------

  ZAR_Shooter* ShooterOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locShooterType))
    {
      PyErr_Format(PyExc_TypeError, "A ShooterBase was expected, got a %.255s.",
                   aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
    const KPyShooter* locSelf = (KPyShooter*)aSelf;
    if (locSelf->myHostId == NO_ID)
    {
      RaiseUnbound("ShooterBase");
      return nullptr;
    }
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locHost = locUnits ? locUnits->GetUnit((unsigned)locSelf->myHostId) : nullptr;
    ZAR_Shooter* locShooter =
      locHost && KeyOf(locHost) == locSelf->myHostKey ? locHost->GetShooter(locSelf->mySlot) : nullptr;
    if (!locShooter)
      RaiseNoSuchUnit(locSelf->myHostId);
    return locShooter;
  }

  PyObject* Shooter_GetHost(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? ZAVG_KPyWrappers::CreateUnit(locShooter->GetHost()) : nullptr;
  }
  PyObject* Shooter_HaveTarget(PyObject* aSelf, PyObject*)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    return locShooter ? Bool(locShooter->HaveTarget()) : nullptr;
  }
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
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    if (!locShooter)
      return -1;
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_Format(PyExc_TypeError, "AmmoTypeIndex can only be an int. Got a %.512s",
                   aValue ? Py_TYPE(aValue)->tp_name : "deletion");
      return -1;
    }
    const long locIndex = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    const int locCount = locShooter->GetNumAmmoTypes();
    if (locIndex < 0 || locIndex >= locCount)
    {
      PyErr_Format(PyExc_ValueError, "AmmoTypeIndex must be in the range 0 - %d. Was %d.", locCount - 1, (int)locIndex);
      return -1;
    }
    locShooter->ChangeAmmoTypeByIndex((int)locIndex);
    return 0;
  }
  PyObject* Shooter_GetAimPitchSpeed(PyObject*, void*) { return PyFloat_FromDouble(1.5707964f); }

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
    return locShooter ? Bool(locShooter->GetHost() && locShooter->GetHost()->IsMoving()) : nullptr;
  }
  PyObject* Shooter_ToExperiencedMovementPenalty(PyObject* aSelf, PyObject* someArgs)
  {
    ZAR_Shooter* locShooter = ShooterOf(aSelf);
    float locValue = 0.0f;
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
    if (PyLong_Check(locChoice) && !PyBool_Check(locChoice))
    {
      const long locIndex = PyLong_AsLong(locChoice);
      if (PyErr_Occurred())
        return nullptr;
      // Out of range is the shooter's False, not an error.
      if (locIndex < 0 || locIndex >= locShooter->GetNumAmmoTypes())
        return Bool(false);
      return Bool(locShooter->ChangeAmmoTypeByIndex((int)locIndex));
    }
    if (PyUnicode_Check(locChoice))
    {
      const char* locName = PyUnicode_AsUTF8(locChoice);
      return locName ? Bool(locShooter->ChangeAmmoType(KC_Adler32Hash(locName))) : nullptr;
    }
    PyErr_Format(PyExc_TypeError, "Ammo type is choosen either by index( int ) or name( string ). Not %.512s",
                 Py_TYPE(locChoice)->tp_name);
    return nullptr;
  }

  PyMethodDef locShooterMethods[] = {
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
    {nullptr, nullptr, 0, nullptr},
  };
  PyGetSetDef locShooterGetSet[] = {
    {"Host", Shooter_GetHostAttribute, nullptr, "", nullptr},
    {"AmmoTypeIndex", Shooter_GetAmmoTypeIndex, Shooter_SetAmmoTypeIndex, "", nullptr},
    {"NumAmmoTypes", Shooter_GetNumAmmoTypes, nullptr, "", nullptr},
    {"AIM_PITCH_SPEED", Shooter_GetAimPitchSpeed, nullptr, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- MoverBase --------------------------------------------------------------------------------

  ZAVG_PythonMover* MoverOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locMoverType))
    {
      PyErr_Format(PyExc_TypeError, "A MoverBase was expected, got a %.255s.", aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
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
    if (!ZAVO_KPyMath::GetVector3(locValue, anOut) || !IsFinite(anOut))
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
    if (!m || !MoverVector(someArgs, "The mover position must be a Vector3", locValue))
      return nullptr;
    m->SetPosition(locValue.x, locValue.y, locValue.z);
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
  template <FloatGetter Get>
  PyObject* Mover_GetFloat(PyObject* aSelf, PyObject*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    return m ? PyFloat_FromDouble((m->*Get)()) : nullptr;
  }
  enum FloatField
  {
    FIELD_CURRENT_SPEED,
    FIELD_DESIRED_SPEED,
    FIELD_LOOK_HEADING,
    FIELD_HEADING,
  };
  void StoreFloat(ZAVG_PythonMover* m, FloatField aField, float aValue)
  {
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
    int locFlag = 0;
    if (!m || !PyArg_ParseTuple(someArgs, "i", &locFlag))
      return nullptr;
    m->SetMoveBackwards(locFlag != 0);
    return Bool(true);
  }

  PyMethodDef locMoverMethods[] = {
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

  PyObject* Mover_GetPositionAttribute(PyObject* aSelf, void*) { return Mover_GetPosition(aSelf, nullptr); }
  int Mover_SetPositionAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    KC_Vector3f locValue;
    if (!ReadVectorOrTuple(aValue, locValue) || !IsFinite(locValue))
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
    if (!aValue || !ReadFloat(aValue, locValue) || !std::isfinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, locFloatMessages[Field]);
      return -1;
    }
    StoreFloat(m, Field, locValue);
    return 0;
  }
  PyObject* Mover_GetMoveBackwardsAttribute(PyObject* aSelf, void*) { return Mover_GetMoveBackwardsFlag(aSelf, nullptr); }
  int Mover_SetMoveBackwardsAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    bool locFlag = false;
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
    if (!aValue || !ZAVO_KPyMath::GetVector3(aValue, locValue) || !IsFinite(locValue))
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
    if (!aValue || !ZAVO_KPyMath::GetVector3(aValue, locValue) || !IsFinite(locValue))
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
    const KC_Vector2f& locWaypoint = m->GetCurrentWaypoint();
    return ZAVO_KPyMath::CreateVector3(KC_Vector3f(locWaypoint.x, 0.0f, locWaypoint.y));
  }
  int Mover_SetWaypointAttribute(PyObject* aSelf, PyObject* aValue, void*)
  {
    ZAVG_PythonMover* m = MoverOf(aSelf);
    if (!m)
      return -1;
    KC_Vector3f locValue;
    if (!aValue || !ZAVO_KPyMath::GetVector3(aValue, locValue) || !IsFinite(locValue))
    {
      PyErr_SetString(PyExc_TypeError, "The mover waypoint must be a Vector3");
      return -1;
    }
    m->SetCurrentWaypoint(locValue.x, locValue.z);
    return 0;
  }

  PyGetSetDef locMoverGetSet[] = {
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

  // ---- GameModeBase --------------------------------------------------------------------------------

  ZAVG_GameMode* GameModeOf(PyObject* aSelf)
  {
    if (!IsOf(aSelf, &locGameModeType))
    {
      PyErr_Format(PyExc_TypeError, "A GameModeBase was expected, got a %.255s.",
                   aSelf ? Py_TYPE(aSelf)->tp_name : "null");
      return nullptr;
    }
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
    if (!locMode || !PyArg_ParseTuple(someArgs, "ff", &locFirst, &locSecond))
      return nullptr;
    ZAVG_Root::ourGame->GetPlayers().UpdateDominationBalance(locFirst, locSecond);
    return Bool(true);
  }
  PyObject* GameMode_UpdateTick(PyObject* aSelf, PyObject* someArgs)
  {
    ZAVG_GameMode* locMode = GameModeOf(aSelf);
    int locFirst = 0;
    int locSecond = 0;
    if (!locMode || !PyArg_ParseTuple(someArgs, "ii", &locFirst, &locSecond))
      return nullptr;
    ZAVG_Root::ourGame->GetPlayers().UpdateTick(locFirst, locSecond);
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
    if (!aValue || !PyLong_Check(aValue) || PyBool_Check(aValue))
    {
      PyErr_SetString(PyExc_TypeError, "game status should be int");
      return -1;
    }
    const long locState = PyLong_AsLong(aValue);
    if (PyErr_Occurred())
      return -1;
    locMode->SetState((int)locState);
    return 0;
  }

  PyMethodDef locGameModeMethods[] = {
    {"GameOver", GameMode_GameOver, METH_VARARGS, nullptr},
    {"UpdateDominationBalance", GameMode_UpdateDominationBalance, METH_VARARGS, nullptr},
    {"UpdateTick", GameMode_UpdateTick, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
  };
  PyGetSetDef locGameModeGetSet[] = {
    {"GameStatus", GameMode_GetGameStatus, GameMode_SetGameStatus, "", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
  };

  // ---- Containers -------------------------------------------------------------------------------------

  Py_ssize_t UnitContainer_Length(PyObject*) { return ZAR_UnitContainer::MAX_UNITS; }
  PyObject* UnitContainer_Item(PyObject*, PyObject* aKey)
  {
    if (!PyLong_Check(aKey) || PyBool_Check(aKey))
    {
      PyErr_Format(PyExc_TypeError, "Units can only be fetched with their ID. %.255s doesn't work as subscripts.",
                   Py_TYPE(aKey)->tp_name);
      return nullptr;
    }
    // Taken unsigned: a negative id is out of bounds too.
    const long long locValue = PyLong_AsLongLong(aKey);
    if (PyErr_Occurred())
    {
      PyErr_Clear();
      PyErr_Format(ourUnitContainerException, "Trying to get a unit out of bounds. There is only %d units",
                   (int)ZAR_UnitContainer::MAX_UNITS);
      return nullptr;
    }
    if (locValue < 0 || locValue >= (long long)ZAR_UnitContainer::MAX_UNITS)
    {
      PyErr_Format(ourUnitContainerException, "Trying to get a unit out of bounds. There is only %d units",
                   (int)ZAR_UnitContainer::MAX_UNITS);
      return nullptr;
    }
    ZAR_UnitContainer* locUnits = Units();
    ZAR_Unit* locUnit = locUnits ? locUnits->GetUnit((unsigned)locValue) : nullptr;
    if (!locUnit)
    {
      PyErr_Format(ourUnitContainerException, "There is currently no unit with the id %d.", (int)locValue);
      return nullptr;
    }
    return ZAVG_KPyWrappers::CreateUnit(locUnit);
  }
  PyMappingMethods locUnitContainerMapping = {UnitContainer_Length, UnitContainer_Item, nullptr};

  PyObject* PlayerContainer_Item(PyObject*, Py_ssize_t anIndex)
  {
    // 0 names the script player, n the slot n-1.
    const unsigned locSlot =
      anIndex == 0 ? (unsigned)ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT : anIndex > 0 ? (unsigned)(anIndex - 1) : 1000u;
    if (!FindPlayer(locSlot))
    {
      PyErr_Format(ourPlayerContainerException, "There is no active player in slot %d",
                   locSlot == 1000u ? (int)anIndex : (int)locSlot);
      return nullptr;
    }
    return ZAVG_KPyWrappers::CreatePlayer(locSlot);
  }
  PySequenceMethods locPlayerContainerSequence = {};

  Py_ssize_t BuildingContainer_Length(PyObject*)
  {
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
    ZAVG_Building* locBuilding = FindBuilding(KC_Adler32Hash(locName));
    if (!locBuilding)
    {
      PyErr_Format(ourBuildingContainerException, "There is currently no building named %.512s.", locName);
      return nullptr;
    }
    return ZAVG_KPyWrappers::CreateBuilding(locBuilding);
  }
  PyMappingMethods locBuildingContainerMapping = {BuildingContainer_Length, BuildingContainer_Item, nullptr};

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
  PyMappingMethods locAgentContainerMapping = {nullptr, AgentContainer_Item, nullptr};

  // ---- Set-up ----------------------------------------------------------------------------------------------

  bool ReadyType(PyTypeObject& aType, size_t aSize, const char* aDocumentation, newfunc aNew, PyMethodDef* someMethods,
                 PyGetSetDef* someAttributes)
  {
    aType.tp_basicsize = (Py_ssize_t)aSize;
    aType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    aType.tp_doc = aDocumentation;
    aType.tp_new = aNew;
    aType.tp_dealloc = Wrapper_Dealloc;
    aType.tp_methods = someMethods;
    aType.tp_getset = someAttributes;
    return PyType_Ready(&aType) == 0;
  }

  bool AddObject(PyObject* aModule, const char* aName, PyObject* anObject)
  {
    Py_INCREF(anObject);
    if (PyModule_AddObject(aModule, aName, anObject) == 0)
      return true;
    Py_DECREF(anObject);
    return false;
  }
}

namespace
{
  PyTypeObject* SpecialAbilityType() { return &locSpecialAbilityType; }
}

bool ZAVG_AddWrapperTypes(PyObject* aModule)
{
  if (!aModule)
    return false;
  static bool locReady = false;
  if (!locReady)
  {
    locMoverType.tp_init = AnyInit;
    locGameModeType.tp_init = AnyInit;
    locUnitContainerType.tp_as_mapping = &locUnitContainerMapping;
    locBuildingContainerType.tp_as_mapping = &locBuildingContainerMapping;
    locSpecialAbilityType.tp_as_mapping = &locSpecialAbilityMapping;
    locAgentContainerType.tp_as_mapping = &locAgentContainerMapping;
    locPlayerContainerSequence.sq_item = PlayerContainer_Item;
    locPlayerContainerType.tp_as_sequence = &locPlayerContainerSequence;
    // Unit has no script constructor: only the server makes units' wrappers.
    const bool locTypesReady =
      ReadyType(locPlayerType, sizeof(KPyPlayer), "Base for a python player", Player_New, nullptr, locPlayerGetSet) &&
      ReadyType(locUnitType, sizeof(KPyUnit), "Base for a python unit", nullptr, locUnitMethods, locUnitGetSet) &&
      ReadyType(locBuildingType, sizeof(KPyBuilding), "Base for a python building", nullptr, locBuildingMethods,
                locBuildingGetSet) &&
      ReadyType(locBuildingContainerType, sizeof(KPyContainer), "Suffix accessor for buildings", Container_New,
                nullptr, nullptr) &&
      ReadyType(locAgentContainerType, sizeof(KPyContainer), "Suffix accessor for agents", Container_New, nullptr,
                nullptr) &&
      ReadyType(locSpecialAbilityType, sizeof(KPyAbility), "Wrapper for a Special Ability", Ability_New, nullptr,
                nullptr) &&
      ReadyType(locAbstractAbilityType, sizeof(KPyAbility), "Wrapper for a Abstract Ability", Ability_New,
                locAbstractAbilityMethods, locAbstractAbilityGetSet) &&
      ReadyType(locAgentType, sizeof(KPyAgent), "Base for a python agent", Agent_New, locAgentMethods, locAgentGetSet) &&
      ReadyType(locShooterType, sizeof(KPyShooter), "Base for a python shooter", Shooter_New, locShooterMethods,
                locShooterGetSet) &&
      ReadyType(locMoverType, sizeof(KPyMover), "ZAV game data branch", Mover_New, locMoverMethods, locMoverGetSet) &&
      ReadyType(locGameModeType, sizeof(KPyGameMode), "ZAV game data branch", GameMode_New, locGameModeMethods,
                locGameModeGetSet) &&
      ReadyType(locUnitContainerType, sizeof(KPyContainer), "Suffix accessor for units", Container_New, nullptr,
                nullptr) &&
      ReadyType(locPlayerContainerType, sizeof(KPyContainer), "Suffix accessor for players", Container_New, nullptr,
                nullptr);
    if (!locTypesReady)
      return false;
    ourUnitContainerException = PyErr_NewException("zavg.UnitContainerException", nullptr, nullptr);
    ourPlayerContainerException = PyErr_NewException("zavg.PlayerContainerException", nullptr, nullptr);
    ourBuildingContainerException = PyErr_NewException("zavg.BuildingContainerException", nullptr, nullptr);
    ourSpecialAbilityException = PyErr_NewException("zavg.SpecialAbilityException", nullptr, nullptr);
    ourAgentContainerException = PyErr_NewException("zavg.AgentContainerException", nullptr, nullptr);
    if (!ourUnitContainerException || !ourPlayerContainerException || !ourBuildingContainerException ||
        !ourSpecialAbilityException || !ourAgentContainerException)
      return false;
    locReady = true;
  }
  const struct
  {
    const char* myName;
    PyObject* myObject;
  } locEntries[] = {
    {"Player", (PyObject*)&locPlayerType},
    {"Unit", (PyObject*)&locUnitType},
    {"Agent", (PyObject*)&locAgentType},
    {"Building", (PyObject*)&locBuildingType},
    {"BuildingContainer", (PyObject*)&locBuildingContainerType},
    {"BuildingContainerException", ourBuildingContainerException},
    {"SpecialAbility", (PyObject*)&locSpecialAbilityType},
    {"AbstractAbility", (PyObject*)&locAbstractAbilityType},
    {"SpecialAbilityException", ourSpecialAbilityException},
    {"AgentContainer", (PyObject*)&locAgentContainerType},
    {"AgentContainerException", ourAgentContainerException},
    {"ShooterBase", (PyObject*)&locShooterType},
    {"MoverBase", (PyObject*)&locMoverType},
    {"GameModeBase", (PyObject*)&locGameModeType},
    {"UnitContainer", (PyObject*)&locUnitContainerType},
    {"PlayerContainer", (PyObject*)&locPlayerContainerType},
    {"UnitContainerException", ourUnitContainerException},
    {"PlayerContainerException", ourPlayerContainerException},
  };
  for (const auto& e : locEntries)
    if (!AddObject(aModule, e.myName, e.myObject))
      return false;
  ZAVG_PythonMover::RegisterKind();
  return true;
}

namespace ZAVG_KPyWrappers
{
  bool KPyPlayer_Check(PyObject* anObject) { return IsOf(anObject, &locPlayerType); }
  bool KPyUnit_Check(PyObject* anObject) { return IsOf(anObject, &locUnitType); }
  bool KPyAgent_Check(PyObject* anObject) { return IsOf(anObject, &locAgentType); }
  bool KPyBuilding_Check(PyObject* anObject) { return IsOf(anObject, &locBuildingType); }
  bool KPyShooterBase_Check(PyObject* anObject) { return IsOf(anObject, &locShooterType); }
  bool KPyMoverBase_Check(PyObject* anObject) { return IsOf(anObject, &locMoverType); }
  bool KPyGameModeBase_Check(PyObject* anObject) { return IsOf(anObject, &locGameModeType); }

  PyObject* CreatePlayer(unsigned aSlot)
  {
    KPyPlayer* locSelf = (KPyPlayer*)locPlayerType.tp_alloc(&locPlayerType, 0);
    if (locSelf)
      locSelf->mySlot = (int)aSlot;
    return (PyObject*)locSelf;
  }

  PyObject* CreateUnit(const ZAR_Unit* aUnit)
  {
    if (!aUnit)
    {
      RaiseNoSuchUnit(NO_ID);
      return nullptr;
    }
    KPyUnit* locSelf = (KPyUnit*)locUnitType.tp_alloc(&locUnitType, 0);
    if (locSelf)
    {
      locSelf->myId = aUnit->GetId();
      locSelf->myKey = KeyOf(aUnit);
    }
    return (PyObject*)locSelf;
  }

  PyObject* CreateBuilding(const ZAVG_Building* aBuilding)
  {
    if (!aBuilding)
    {
      RaiseScriptException("building", "UnknownBuildingException", "No such building.");
      return nullptr;
    }
    KPyBuilding* locSelf = (KPyBuilding*)locBuildingType.tp_alloc(&locBuildingType, 0);
    if (locSelf)
      locSelf->myBuildingId = aBuilding->GetBuildingId();
    return (PyObject*)locSelf;
  }

  PyObject* CreateAgent(unsigned anAgentId)
  {
    KPyAgent* locSelf = (KPyAgent*)locAgentType.tp_alloc(&locAgentType, 0);
    if (locSelf)
      locSelf->myId = (int)anAgentId;
    return (PyObject*)locSelf;
  }

  PyObject* CreateShooter(const ZAR_Unit* aHost, int aSlot)
  {
    if (!aHost || !aHost->GetShooter(aSlot))
    {
      PyErr_Format(PyExc_RuntimeError, "The unit has no shooter in slot %d.", aSlot);
      return nullptr;
    }
    KPyShooter* locSelf = (KPyShooter*)locShooterType.tp_alloc(&locShooterType, 0);
    if (locSelf)
    {
      locSelf->myHostId = aHost->GetId();
      locSelf->myHostKey = KeyOf(aHost);
      locSelf->mySlot = aSlot;
    }
    return (PyObject*)locSelf;
  }

  ZAR_Player* GetPlayer(PyObject* anObject) { return PlayerOf(anObject); }
  ZAR_Unit* GetUnit(PyObject* anObject) { return UnitOf(anObject); }
  ZAVG_Agent* GetAgent(PyObject* anObject) { return AgentOf(anObject); }
  ZAVG_Building* GetBuilding(PyObject* anObject) { return BuildingOf(anObject); }

  bool BindMover(PyObject* aScriptObject, ZAVG_PythonMover* aMover)
  {
    if (!IsOf(aScriptObject, &locMoverType))
      return false;
    ((KPyMover*)aScriptObject)->myMover = aMover;
    return true;
  }

  bool BindGameMode(PyObject* aScriptObject, ZAVG_GameMode* aGameMode)
  {
    if (!IsOf(aScriptObject, &locGameModeType))
      return false;
    ((KPyGameMode*)aScriptObject)->myGameMode = aGameMode;
    return true;
  }
}
