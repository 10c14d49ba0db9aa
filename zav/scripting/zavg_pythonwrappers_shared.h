// What the wrapper families of the server script module share: the
// wrapper objects' layouts, the type objects and their tables, the lookups
// in the running match and the readers of script values. Only the
// zavg_pythonwrappers*.cpp files include it, after the interpreter's header.
#pragma once

#ifndef Py_PYTHON_H
#error "zavg_pythonwrappers_shared.h needs <Python.h> first"
#endif

#include "kc_vector3f.h"
#include "syco_isfinite.h"

#include <cstddef>
#include <cstdint>

class ZAR_Player;
class ZAR_Unit;
class ZAR_UnitContainer;
class ZAVG_Agent;
class ZAVG_Building;
class ZAVG_GameMode;
class ZAVG_PythonMover;

namespace ZAVG_KPyWrap
{
  // A wrapper a script made itself, bound to nothing.
  const int NO_ID = -1;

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
  // A command or perimeter point by its name hash; a wrapper a script made
  // is bound to none.
  struct KPyPoint
  {
    PyObject_HEAD int myId;
    int myBoundFlag;
  };


  // The type objects (zavg_pythonwrappers.cpp) and the containers' and
  // abilities' exception objects (made when the types are readied).
  extern PyTypeObject ourPlayerType;
  extern PyTypeObject ourUnitType;
  extern PyTypeObject ourAgentType;
  extern PyTypeObject ourBuildingType;
  extern PyTypeObject ourBuildingContainerType;
  extern PyTypeObject ourAgentContainerType;
  extern PyTypeObject ourSpecialAbilityType;
  extern PyTypeObject ourAbstractAbilityType;
  extern PyTypeObject ourShooterType;
  extern PyTypeObject ourMoverType;
  extern PyTypeObject ourGameModeType;
  extern PyTypeObject ourUnitContainerType;
  extern PyTypeObject ourPlayerContainerType;
  extern PyObject* ourUnitContainerException;
  extern PyObject* ourPlayerContainerException;
  // The point types and their indexer (zavg_pythonwrappers_points.cpp).
  extern PyTypeObject ourPerimeterPointType;
  extern PyTypeObject ourCommandPointType;
  extern PyTypeObject ourCommandPointContainerType;
  extern PyObject* ourCommandPointContainerException;
  bool ReadyPointTypes();
  bool ReadyType(PyTypeObject& aType, size_t aSize, const char* aDocumentation, newfunc aNew, PyMethodDef* someMethods,
                 PyGetSetDef* someAttributes);
  extern PyObject* ourBuildingContainerException;
  extern PyObject* ourSpecialAbilityException;
  extern PyObject* ourAgentContainerException;

  // The families' tables: objects (Player, Unit, Agent, Building) in
  // zavg_pythonwrappers_objects.cpp; abilities, the game mode base and the
  // indexers in zavg_pythonwrappers_match.cpp; ShooterBase and MoverBase
  // in zavg_pythonwrappers_weapons.cpp.
  extern PyMethodDef ourPlayerMethods[];
  extern PyGetSetDef ourPlayerGetSet[];
  extern PyMethodDef ourUnitMethods[];
  extern PyGetSetDef ourUnitGetSet[];
  extern PyMethodDef ourAgentMethods[];
  extern PyGetSetDef ourAgentGetSet[];
  extern PyMethodDef ourBuildingMethods[];
  extern PyGetSetDef ourBuildingGetSet[];
  extern PyMappingMethods ourSpecialAbilityMapping;
  extern PyMethodDef ourAbstractAbilityMethods[];
  extern PyGetSetDef ourAbstractAbilityGetSet[];
  extern PyMethodDef ourGameModeMethods[];
  extern PyGetSetDef ourGameModeGetSet[];
  extern PyMappingMethods ourUnitContainerMapping;
  extern PyMappingMethods ourBuildingContainerMapping;
  extern PyMappingMethods ourAgentContainerMapping;
  extern PySequenceMethods ourPlayerContainerSequence;
  extern PyMethodDef ourShooterMethods[];
  extern PyGetSetDef ourShooterGetSet[];
  extern PyMethodDef ourMoverMethods[];
  extern PyGetSetDef ourMoverGetSet[];

  // ---- Lookups in the running match (null when gone) ----
  ZAR_UnitContainer* Units();
  // A unit's persistence key: a later unit in the same slot has another.
  uint32_t KeyOf(const ZAR_Unit* aUnit);
  // A present player of slot 0 to 15 or 255.
  ZAR_Player* FindPlayer(unsigned aSlot);
  // Units by their table, buildings by their list, other agents by the
  // match's agent table.
  ZAVG_Agent* FindAgent(unsigned anId);
  ZAVG_Building* FindBuilding(uint32_t aBuildingId);

  // ---- Raising ----
  // A script exception of a game script module ("unit", "player",
  // "building") with the text; without the module's class: Exception.
  void RaiseScriptException(const char* aModule, const char* aName, const char* aText);
  void RaiseNoSuchUnit(int anId);
  void RaisePlayerNotValid(int anId);
  // The RuntimeError of a wrapper bound to nothing.
  void RaiseUnbound(const char* aTypeName);

  // ---- The wrapped objects: null with the script error set ----
  ZAR_Player* PlayerOf(PyObject* aSelf);
  ZAR_Unit* UnitOf(PyObject* aSelf);
  ZAVG_Agent* AgentOf(PyObject* aSelf);
  ZAVG_Building* BuildingOf(PyObject* aSelf);
  // A Player wrapper or a raw slot (its low byte); else TypeError with
  // aMessage (one %.255s or %.512s for the value's type).
  ZAR_Player* OwnerFrom(PyObject* aValue, const char* aMessage);
  // A new SpecialAbility (anAbilityId 0) or AbstractAbility wrapper.
  PyObject* CreateAbilityWrapper(PyTypeObject* aType, const ZAR_Unit* aHost, uint32_t anAbilityId);

  // ---- Values ----
  bool IsOf(PyObject* anObject, PyTypeObject* aType);
  // New references to True, False and None.
  PyObject* Bool(bool aFlag);
  PyObject* None();
  // A float (an int is refused, as the setters' messages say).
  bool ReadFloat(PyObject* aValue, float& anOut);
  // True or False only.
  bool ReadBool(PyObject* aValue, bool& anOut);
  // A Vector3 or a tuple of three numbers; false otherwise (no error set).
  bool ReadVectorOrTuple(PyObject* aValue, KC_Vector3f& anOut);

  // ---- Type slots ----
  PyObject* Player_New(PyTypeObject* aType, PyObject*, PyObject*);
  PyObject* Agent_New(PyTypeObject* aType, PyObject*, PyObject*);
  PyObject* Shooter_New(PyTypeObject* aType, PyObject*, PyObject*);
  PyObject* Mover_New(PyTypeObject* aType, PyObject*, PyObject*);
  PyObject* GameMode_New(PyTypeObject* aType, PyObject*, PyObject*);
  PyObject* Ability_New(PyTypeObject* aType, PyObject*, PyObject*);
  PyObject* Container_New(PyTypeObject* aType, PyObject*, PyObject*);
  int AnyInit(PyObject*, PyObject*, PyObject*);
  PyObject* PlayerContainer_Item(PyObject*, Py_ssize_t anIndex);
  void Wrapper_Dealloc(PyObject* aSelf);
}
