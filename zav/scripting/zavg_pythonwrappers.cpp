/*
 * Defines the Python types through which scripts see server objects, and adds them to a module.
 * ZAVG_AddWrapperTypes must succeed first, since it completes the static type objects that the
 * Create functions allocate from. Player, unit, agent, building and shooter wrappers store ids,
 * slots or keys rather than pointers, so the server object is looked up again on use. Mover and
 * game mode wrappers instead hold a raw pointer, set and cleared through BindMover and
 * BindGameMode. The small readers and raisers are shared helpers for turning script values and
 * failures into C++ terms and back.
 */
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
#include "syco_isfinite.h"

#include <cmath>
using namespace ZAVG_KPyWrap;

namespace ZAVG_KPyWrap
{

  // ---- Lookups in the running match -------------------------------------------

  ZAR_UnitContainer* Units() { return ZAVG_Root::ourGame ? ZAVG_Root::ourGame->GetUnits() : nullptr; }

  // The cast names the SYCO_Persistent base whose GetKey is wanted.
  uint32_t KeyOf(const ZAR_Unit* aUnit) { return static_cast<const SYCO_Persistent<ZAR_Unit>*>(aUnit)->GetKey(); }

  // Raises a script exception of a game script module ("unit",
  // "player") with the text; the module's class is missing: Exception.
  void RaiseScriptException(const char* aModule, const char* aName, const char* aText)
  {
    PyObject* locClass = ZAVO_PythonC::ImportAttribute(aModule, aName);
    // Replaces whatever exception a failed import left pending, so the script sees this text
    // either way. PyErr_SetString takes its own reference to the class, which is why ours can be
    // dropped next.
    PyErr_SetString(locClass ? locClass : PyExc_Exception, aText);
    Py_XDECREF(locClass);
  }

  void RaiseNoSuchUnit(int anId)
  {
    // Large enough for the text with the longest int; snprintf would cut it rather than overrun.
    // For id 7 the script reads "No such unit ('7')."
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
    // Ordinary slots run from 0 to SY_MAX_NUM_CLIENTS - 1; the script player's slot is let through
    // separately, wherever it lies. As aSlot is unsigned, a negative int passed in becomes a huge
    // value and fails the first test.
    if (aSlot >= SY_MAX_NUM_CLIENTS && aSlot != ZAR_PlayerContainer::SCRIPT_PLAYER_SLOT)
      return nullptr;
    ZAR_Player* locPlayer = ZAVG_Root::ourGame->GetPlayers().GetServerPlayer(aSlot);
    // A player without an interface, or one about to be removed, counts as absent, so callers need
    // a single null check.
    if (!locPlayer || !locPlayer->GetInterface() || locPlayer->IsMarkedForRemoval())
      return nullptr;
    return locPlayer;
  }

  // ---- The wrapper objects -------------------------------------------------------

  PyTypeObject ourPlayerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Player"};
  // These objects hold little more than a name until ReadyType completes them. In particular
  // tp_alloc is null before that, so the Create functions below must not run earlier.
  PyTypeObject ourUnitType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Unit"};
  PyTypeObject ourAgentType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Agent"};
  PyTypeObject ourBuildingType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.Building"};
  PyTypeObject ourBuildingContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.BuildingContainer"};
  PyTypeObject ourAgentContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.AgentContainer"};
  PyTypeObject ourSpecialAbilityType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.SpecialAbility"};
  PyTypeObject ourAbstractAbilityType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.AbstractAbility"};
  PyTypeObject ourShooterType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.ShooterBase"};
  PyTypeObject ourMoverType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.MoverBase"};
  PyTypeObject ourGameModeType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.GameModeBase"};
  PyTypeObject ourUnitContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.UnitContainer"};
  PyTypeObject ourPlayerContainerType = {PyVarObject_HEAD_INIT(nullptr, 0) "zavg.PlayerContainer"};

  // Null until ZAVG_AddWrapperTypes creates them. These pointers keep their own references, apart
  // from the ones the module holds, so they stay valid if a script deletes the module's names.
  PyObject* ourUnitContainerException = nullptr;
  PyObject* ourPlayerContainerException = nullptr;
  PyObject* ourBuildingContainerException = nullptr;
  PyObject* ourSpecialAbilityException = nullptr;
  PyObject* ourAgentContainerException = nullptr;

  bool IsOf(PyObject* anObject, PyTypeObject* aType)
  {
    // Accepts script classes derived from the type as well. The exact comparison just spares the
    // common case the subtype walk, and a null object is simply not of the type.
    return anObject && (Py_TYPE(anObject) == aType || PyType_IsSubtype(Py_TYPE(anObject), aType));
  }

  // The constructors: empty wrappers (they wrap nothing until the server binds them).
  PyObject* Player_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    // Allocates from aType, not ourPlayerType, so that a derived script class gets its own,
    // possibly larger, size. tp_alloc zero-fills the memory, and slot 0 is an ordinary player
    // slot, hence the explicit NO_ID afterwards.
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
      // Marks the wrapper as having no host. CreateShooter fills the same three fields for a real
      // shooter, and it does so without passing through this constructor.
      locSelf->myHostId = NO_ID;
      locSelf->myHostKey = 0;
      locSelf->mySlot = 0;
    }
    return (PyObject*)locSelf;
  }
  PyObject* Mover_New(PyTypeObject* aType, PyObject*, PyObject*)
  {
    // The pointer is filled in by BindMover once the object exists, so a script can create a
    // MoverBase by itself but gets one bound to no mover.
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
  // Frees through the object's actual type, since a derived script class may use another allocator
  // than the base. No field is released here: a wrapper type that comes to hold Python references
  // needs its own deallocator.
  void Wrapper_Dealloc(PyObject* aSelf) { Py_TYPE(aSelf)->tp_free(aSelf); }

  // Returns a new reference, so a getter or method can hand it straight to the interpreter, which
  // will release it.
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
    // An int is refused even though Python treats 1 as true; sets no exception, so the caller has
    // to raise one.
    if (!aValue || !PyBool_Check(aValue))
      return false;
    anOut = aValue == Py_True;
    return true;
  }

  // A Vector3 or a tuple of three numbers; false otherwise (no error set).
  bool ReadVectorOrTuple(PyObject* aValue, KC_Vector3f& anOut)
  {
    // The Vector3 test goes first, so the tuple checks below only see other values.
    if (aValue && ZAVO_KPyMath::GetVector3(aValue, anOut))
      return true;
    // The size is checked before PyTuple_GET_ITEM, which does no bounds check of its own. A list
    // of three numbers is refused.
    if (!aValue || !PyTuple_Check(aValue) || PyTuple_GET_SIZE(aValue) != 3)
      return false;
    // Collected here first, so anOut keeps its old value when a later tuple item turns out to be
    // bad.
    float locParts[3];
    for (int i = 0; i < 3; ++i)
    {
      PyObject* locItem = PyTuple_GET_ITEM(aValue, i);
      // Ints are taken beside floats, so (1, 2.5, 3) gives 1.0, 2.5, 3.0. Python's bool derives
      // from int and passes too.
      if (!PyFloat_Check(locItem) && !PyLong_Check(locItem))
        return false;
      locParts[i] = (float)PyFloat_AsDouble(locItem);
      // An int too big for a double, such as 10**400, makes the conversion return -1.0 with an
      // OverflowError set. As -1.0 is also a valid coordinate, only the error state tells the two
      // apart; it is cleared to keep the promise of no error set.
      if (PyErr_Occurred())
      {
        PyErr_Clear();
        return false;
      }
    }
    anOut = KC_Vector3f(locParts[0], locParts[1], locParts[2]);
    return true;
  }

  // ---- Set-up ----------------------------------------------------------------------------------------------

  bool ReadyType(PyTypeObject& aType, size_t aSize, const char* aDocumentation, newfunc aNew, PyMethodDef* someMethods,
                 PyGetSetDef* someAttributes)
  {
    // aSize must be the size of the wrapper struct that the type's functions cast to; too small a
    // value would make them write past the allocation.
    aType.tp_basicsize = (Py_ssize_t)aSize;
    // BASETYPE is what lets scripts derive their own classes from these types.
    aType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    aType.tp_doc = aDocumentation;
    // A null aNew leaves the type without a constructor, because a static type directly under
    // object does not inherit object's; calling it from a script then raises a TypeError.
    aType.tp_new = aNew;
    aType.tp_dealloc = Wrapper_Dealloc;
    aType.tp_methods = someMethods;
    aType.tp_getset = someAttributes;
    // Fills the slots left empty, tp_alloc and tp_free among them, from the base type. The fields
    // above have to be set before this call, as it builds the type's dictionary from them.
    return PyType_Ready(&aType) == 0;
  }

  bool AddObject(PyObject* aModule, const char* aName, PyObject* anObject)
  {
    // PyModule_AddObject takes over a reference only when it succeeds. The increment gives it one
    // to take, so the static types and exception pointers keep theirs, and the failure path below
    // gives it back.
    Py_INCREF(anObject);
    if (PyModule_AddObject(aModule, aName, anObject) == 0)
      return true;
    Py_DECREF(anObject);
    return false;
  }
}
// Completes the types once and then publishes them in aModule; returns false when a step fails. A
// second call with another module skips the set-up and adds the same type objects, so type checks
// hold across both modules.
bool ZAVG_AddWrapperTypes(PyObject* aModule)
{
  if (!aModule)
    return false;
  static bool locReady = false;
  if (!locReady)
  {
    // The init, mapping and sequence slots go in before ReadyType, because PyType_Ready derives
    // script-visible methods such as __getitem__ from the slots it finds.
    ourMoverType.tp_init = AnyInit;
    ourGameModeType.tp_init = AnyInit;
    ourUnitContainerType.tp_as_mapping = &ourUnitContainerMapping;
    ourBuildingContainerType.tp_as_mapping = &ourBuildingContainerMapping;
    ourSpecialAbilityType.tp_as_mapping = &ourSpecialAbilityMapping;
    ourAgentContainerType.tp_as_mapping = &ourAgentContainerMapping;
    ourPlayerContainerSequence.sq_item = PlayerContainer_Item;
    ourPlayerContainerType.tp_as_sequence = &ourPlayerContainerSequence;
    // Unit has no script constructor: only the server makes units' wrappers.
    const bool locTypesReady =
      ReadyType(ourPlayerType, sizeof(KPyPlayer), "Base for a python player", Player_New, ourPlayerMethods,
                ourPlayerGetSet) &&
      ReadyType(ourUnitType, sizeof(KPyUnit), "Base for a python unit", nullptr, ourUnitMethods, ourUnitGetSet) &&
      ReadyType(ourBuildingType, sizeof(KPyBuilding), "Base for a python building", nullptr, ourBuildingMethods,
                ourBuildingGetSet) &&
      ReadyType(ourBuildingContainerType, sizeof(KPyContainer), "Suffix accessor for buildings", Container_New,
                nullptr, nullptr) &&
      ReadyType(ourAgentContainerType, sizeof(KPyContainer), "Suffix accessor for agents", Container_New, nullptr,
                nullptr) &&
      ReadyType(ourSpecialAbilityType, sizeof(KPyAbility), "Wrapper for a Special Ability", Ability_New, nullptr,
                nullptr) &&
      ReadyType(ourAbstractAbilityType, sizeof(KPyAbility), "Wrapper for a Abstract Ability", Ability_New,
                ourAbstractAbilityMethods, ourAbstractAbilityGetSet) &&
      ReadyType(ourAgentType, sizeof(KPyAgent), "Base for a python agent", Agent_New, ourAgentMethods,
                ourAgentGetSet) &&
      ReadyType(ourShooterType, sizeof(KPyShooter), "Base for a python shooter", Shooter_New, ourShooterMethods,
                ourShooterGetSet) &&
      ReadyType(ourMoverType, sizeof(KPyMover), "ZAV game data branch", Mover_New, ourMoverMethods, ourMoverGetSet) &&
      ReadyType(ourGameModeType, sizeof(KPyGameMode), "ZAV game data branch", GameMode_New, ourGameModeMethods,
                ourGameModeGetSet) &&
      ReadyType(ourUnitContainerType, sizeof(KPyContainer), "Suffix accessor for units", Container_New, nullptr,
                nullptr) &&
      ReadyType(ourPlayerContainerType, sizeof(KPyContainer), "Suffix accessor for players", Container_New, nullptr,
                nullptr);
    // The chain above stops at the first type that fails, and the types after it are then left
    // unready. The point types have their own set-up and must be ready too, since the table below
    // publishes them.
    if (!locTypesReady || !ReadyPointTypes())
      return false;
    // With a null base the new class derives from Exception, so a script's plain "except
    // Exception" catches it.
    ourUnitContainerException = PyErr_NewException("zavg.UnitContainerException", nullptr, nullptr);
    ourPlayerContainerException = PyErr_NewException("zavg.PlayerContainerException", nullptr, nullptr);
    ourBuildingContainerException = PyErr_NewException("zavg.BuildingContainerException", nullptr, nullptr);
    ourSpecialAbilityException = PyErr_NewException("zavg.SpecialAbilityException", nullptr, nullptr);
    ourAgentContainerException = PyErr_NewException("zavg.AgentContainerException", nullptr, nullptr);
    if (!ourUnitContainerException || !ourPlayerContainerException || !ourBuildingContainerException ||
        !ourSpecialAbilityException || !ourAgentContainerException)
      return false;
    // Set only after each step above has succeeded, so a failed call does not pass for a finished
    // set-up.
    locReady = true;
  }
  // Built after the set-up because it copies the exception pointers by value; any earlier it would
  // copy nulls. A new wrapper type needs an entry here as well as its ReadyType call, or scripts
  // cannot reach it by name.
  const struct
  {
    const char* myName;
    PyObject* myObject;
  } locEntries[] = {
    {"Player", (PyObject*)&ourPlayerType},
    {"Unit", (PyObject*)&ourUnitType},
    {"Agent", (PyObject*)&ourAgentType},
    {"Building", (PyObject*)&ourBuildingType},
    {"BuildingContainer", (PyObject*)&ourBuildingContainerType},
    {"BuildingContainerException", ourBuildingContainerException},
    {"SpecialAbility", (PyObject*)&ourSpecialAbilityType},
    {"AbstractAbility", (PyObject*)&ourAbstractAbilityType},
    {"SpecialAbilityException", ourSpecialAbilityException},
    {"AgentContainer", (PyObject*)&ourAgentContainerType},
    {"AgentContainerException", ourAgentContainerException},
    {"ShooterBase", (PyObject*)&ourShooterType},
    {"MoverBase", (PyObject*)&ourMoverType},
    {"GameModeBase", (PyObject*)&ourGameModeType},
    {"UnitContainer", (PyObject*)&ourUnitContainerType},
    {"PlayerContainer", (PyObject*)&ourPlayerContainerType},
    {"UnitContainerException", ourUnitContainerException},
    {"PlayerContainerException", ourPlayerContainerException},
    {"PerimeterPoint", (PyObject*)&ourPerimeterPointType},
    {"CommandPoint", (PyObject*)&ourCommandPointType},
    {"CommandPointContainer", (PyObject*)&ourCommandPointContainerType},
    {"CommandPointContainerException", ourCommandPointContainerException},
  };
  for (const auto& e : locEntries)
    if (!AddObject(aModule, e.myName, e.myObject))
      return false;
  // Comes last because a "PythonMover" record leads to BindMover, which checks the script object
  // against the MoverBase type made ready above.
  ZAVG_PythonMover::RegisterKind();
  return true;
}

namespace ZAVG_KPyWrappers
{
  // These checks also accept instances of derived script classes and answer false for null,
  // without setting an exception.
  bool KPyPlayer_Check(PyObject* anObject) { return IsOf(anObject, &ourPlayerType); }
  bool KPyUnit_Check(PyObject* anObject) { return IsOf(anObject, &ourUnitType); }
  bool KPyAgent_Check(PyObject* anObject) { return IsOf(anObject, &ourAgentType); }
  bool KPyBuilding_Check(PyObject* anObject) { return IsOf(anObject, &ourBuildingType); }
  bool KPyShooterBase_Check(PyObject* anObject) { return IsOf(anObject, &ourShooterType); }
  bool KPyMoverBase_Check(PyObject* anObject) { return IsOf(anObject, &ourMoverType); }
  bool KPyGameModeBase_Check(PyObject* anObject) { return IsOf(anObject, &ourGameModeType); }

  // Does not check that the slot holds a player, so getting a wrapper is no proof of one. Returns
  // a new reference, or null with a memory error set.
  PyObject* CreatePlayer(unsigned aSlot)
  {
    KPyPlayer* locSelf = (KPyPlayer*)ourPlayerType.tp_alloc(&ourPlayerType, 0);
    if (locSelf)
      locSelf->mySlot = (int)aSlot;
    return (PyObject*)locSelf;
  }

  // Allocates directly from the type, which is why it works although Unit has no constructor. A
  // null unit raises the unknown-unit exception, so a caller can pass a lookup's result in and
  // return the outcome to the script unchanged.
  PyObject* CreateUnit(const ZAR_Unit* aUnit)
  {
    if (!aUnit)
    {
      RaiseNoSuchUnit(NO_ID);
      return nullptr;
    }
    KPyUnit* locSelf = (KPyUnit*)ourUnitType.tp_alloc(&ourUnitType, 0);
    if (locSelf)
    {
      // Keeps the id and the key instead of aUnit, so a script may hold the wrapper longer than
      // the unit lives without keeping a dangling pointer.
      locSelf->myId = aUnit->GetId();
      locSelf->myKey = KeyOf(aUnit);
    }
    return (PyObject*)locSelf;
  }

  PyObject* CreateBuilding(const ZAVG_Building* aBuilding)
  {
    if (!aBuilding)
    {
      // Leaves the exception pending, as the Python convention for a null result demands; the
      // caller should return null at once.
      RaiseScriptException("building", "UnknownBuildingException", "No such building.");
      return nullptr;
    }
    KPyBuilding* locSelf = (KPyBuilding*)ourBuildingType.tp_alloc(&ourBuildingType, 0);
    if (locSelf)
      locSelf->myBuildingId = aBuilding->GetBuildingId();
    return (PyObject*)locSelf;
  }

  // As with CreatePlayer, the id is stored unchecked.
  PyObject* CreateAgent(unsigned anAgentId)
  {
    KPyAgent* locSelf = (KPyAgent*)ourAgentType.tp_alloc(&ourAgentType, 0);
    if (locSelf)
      locSelf->myId = (int)anAgentId;
    return (PyObject*)locSelf;
  }

  PyObject* CreateShooter(const ZAR_Unit* aHost, int aSlot)
  {
    // The slot is tested while the host is at hand. Later use starts again from the stored host
    // and slot, as the shooter itself is not kept.
    if (!aHost || !aHost->GetShooter(aSlot))
    {
      PyErr_Format(PyExc_RuntimeError, "The unit has no shooter in slot %d.", aSlot);
      return nullptr;
    }
    KPyShooter* locSelf = (KPyShooter*)ourShooterType.tp_alloc(&ourShooterType, 0);
    if (locSelf)
    {
      locSelf->myHostId = aHost->GetId();
      locSelf->myHostKey = KeyOf(aHost);
      locSelf->mySlot = aSlot;
    }
    return (PyObject*)locSelf;
  }

  // These lookups hand back server objects that the wrapper does not own.
  ZAR_Player* GetPlayer(PyObject* anObject) { return PlayerOf(anObject); }
  ZAR_Unit* GetUnit(PyObject* anObject) { return UnitOf(anObject); }
  ZAVG_Agent* GetAgent(PyObject* anObject) { return AgentOf(anObject); }
  ZAVG_Building* GetBuilding(PyObject* anObject) { return BuildingOf(anObject); }

  // Passing null for aMover unbinds the object, as the mover's destructor does. The pointer is
  // borrowed in both directions: no reference is taken on the script object, and the mover has to
  // unbind before it dies.
  bool BindMover(PyObject* aScriptObject, ZAVG_PythonMover* aMover)
  {
    // Must come before the cast: writing myMover into an object of another type would overwrite
    // its memory. False tells the caller that the class does not derive from MoverBase, and no
    // exception is set.
    if (!IsOf(aScriptObject, &ourMoverType))
      return false;
    ((KPyMover*)aScriptObject)->myMover = aMover;
    return true;
  }

  // Follows the same contract as BindMover, with the game mode as the side that must outlive the
  // binding or clear it.
  bool BindGameMode(PyObject* aScriptObject, ZAVG_GameMode* aGameMode)
  {
    if (!IsOf(aScriptObject, &ourGameModeType))
      return false;
    ((KPyGameMode*)aScriptObject)->myGameMode = aGameMode;
    return true;
  }
}
