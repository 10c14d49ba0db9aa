// The wrapper types of the server script module "zavg": handles on single
// server objects (Player, Unit, Building, Agent, ShooterBase, a unit's
// SpecialAbility and its AbstractAbility), indexers of the server's tables
// (UnitContainer, BuildingContainer, PlayerContainer) and the bases of script
// game modes and script movers (GameModeBase, MoverBase).
//
// A wrapper never keeps a pointer to a server object that may go without
// telling it: Player keeps its slot, Unit its unit id and the unit's
// persistence key, Building its building id (the name hash), Agent its
// agent id, ShooterBase its host's id and key
// and the shooter's slot, the abilities their host's id and key and the
// ability's id; every use looks the object up again in the
// running match (ZAVG_Root::ourGame) and raises when it is gone. MoverBase
// and GameModeBase are bound by the server object that owns the script
// object, which unbinds them when it goes. A wrapper a script makes itself
// (Player(), Agent(), ShooterBase(), MoverBase()) wraps nothing and raises
// on every use.
#pragma once

#include <cstdint>

#ifndef Py_PYTHON_H
typedef struct _object PyObject;
#endif

class ZAR_Player;
class ZAR_Unit;
class ZAVG_Agent;
class ZAVG_Building;
class ZAVG_GameMode;
class ZAVG_PythonMover;

// Readies the wrapper types and adds them to aModule (with the containers'
// exception objects "UnitContainerException", "BuildingContainerException",
// "PlayerContainerException" and "SpecialAbilityException"),
// and registers the script mover as the server's "PythonMover" kind. False
// when a type could not be readied or added.
bool ZAVG_AddWrapperTypes(PyObject* aModule);

namespace ZAVG_KPyWrappers
{
  // The type tests: the wrapper type or a type derived from it.
  bool KPyPlayer_Check(PyObject* anObject);
  bool KPyUnit_Check(PyObject* anObject);
  bool KPyAgent_Check(PyObject* anObject);
  bool KPyBuilding_Check(PyObject* anObject);
  bool KPyShooterBase_Check(PyObject* anObject);
  bool KPyMoverBase_Check(PyObject* anObject);
  bool KPyGameModeBase_Check(PyObject* anObject);

  // New wrappers (null with the script error set when they cannot be made).
  // aSlot: 0 to 15, or 255 for the script player.
  PyObject* CreatePlayer(unsigned aSlot);
  PyObject* CreateUnit(const ZAR_Unit* aUnit);
  PyObject* CreateAgent(unsigned anAgentId);
  PyObject* CreateBuilding(const ZAVG_Building* aBuilding);
  // Point wrappers on a command or perimeter point's name hash.
  PyObject* CreateCommandPoint(int aNameHash);
  PyObject* CreatePerimeterPoint(int aNameHash);
  // The host's shooter of that slot (0 the primary).
  PyObject* CreateShooter(const ZAR_Unit* aHost, int aSlot);

  // The server object a wrapper names, or null with the script error set:
  // TypeError for an object of another type, the lookup's exception for
  // one that wraps nothing or whose object is gone.
  ZAR_Player* GetPlayer(PyObject* anObject);
  ZAR_Unit* GetUnit(PyObject* anObject);
  ZAVG_Agent* GetAgent(PyObject* anObject);
  ZAVG_Building* GetBuilding(PyObject* anObject);

  // Binds a script object derived from MoverBase to its mover (null
  // unbinds it); false for another object.
  bool BindMover(PyObject* aScriptObject, ZAVG_PythonMover* aMover);
  // Binds a script object derived from GameModeBase to the match's game
  // mode; it acts only while that mode is the match's.
  bool BindGameMode(PyObject* aScriptObject, ZAVG_GameMode* aGameMode);
}
