// The table of the units a bot's AI has been told about, one slot per 16-bit
// unit id below 512: units come and go with the game's creation, destruction
// and removal reports; replacement units take over their squad's order; and
// the whole table can be handed to the commander AI again by standing.
#pragma once

#include "sy_cai_baseunit.h"

class SY_CAI_BaseTypeContainer;
class SY_CAI_BuildingRelation;
class SY_CAI_CommanderAI_Data;
class SY_CAI_GameUnit;
class SY_CAI_GameWrapper;
class Zek;

class SY_CAI_GameObjectContainer
{
public:
  enum
  {
    NUM_SLOTS = 512,
  };

  struct DestroyedUnit
  {
    KC_Vector3f myPosition;
    int myTypeId;
    bool myOwnTeamFlag;
    float myAgentWord;
  };

  // What a creation report carries besides the base unit's data.
  struct Creation
  {
    uint32_t myKey = 0;
    SY_CAI_BaseUnit::CreationData myUnit;
    const SY_CAI_BaseTypeContainer* myTypeTable = nullptr;
    SY_CAI_BuildingRelation* myBuildingRelations = nullptr;
    bool myReplacementFlag = false;
  };

  // Null when the definition file does not load.
  static SY_CAI_GameObjectContainer* Create(SY_CAI_GameWrapper* aWrapper, const char* anAIDefinitionFile,
                                            SY_CAI_CommanderAI_Data* aCommander);
  // The same over a definition already loaded (kept, not owned).
  static SY_CAI_GameObjectContainer* Create(SY_CAI_GameWrapper* aWrapper, const Zek* anAIDefinition,
                                            SY_CAI_CommanderAI_Data* aCommander);
  ~SY_CAI_GameObjectContainer();
  SY_CAI_GameObjectContainer(const SY_CAI_GameObjectContainer&) = delete;
  SY_CAI_GameObjectContainer& operator=(const SY_CAI_GameObjectContainer&) = delete;

  // Null above 511.
  SY_CAI_GameUnit* GetUnit(int anId) const;
  // Whether the slot holds a unit afterwards; a taken slot, an id above 511
  // or a negative squad id are logged and refused.
  bool AgentCreated(const Creation& aCreation);
  bool AgentDestroyed(int anId);
  void AgentRemove(int anId);
  void UpdateLOS(const int* someVisibleIds, int aCount);
  bool ReserveUnit(int anId, int anObjective);
  void ReregisterUnits(SY_CAI_CommanderAI_Data* aCommander, int anOwnTeam, const SYCO_PlayerInfo* anOwnPlayer);
  int CountUnits() const;

  const CAI_GrowingArray<DestroyedUnit>& GetDestroyedUnits() const { return myDestroyedUnits; }
  const Zek* GetAIDefinition() const { return myAIDefinition; }

private:
  SY_CAI_GameObjectContainer(SY_CAI_GameWrapper* aWrapper, SY_CAI_CommanderAI_Data* aCommander);
  // Logs every slot whose unit has another id; the first one also asserts
  // when aAssertFlag is set.
  void ReportConsistency(bool anAssertFlag);
  void HandleOwnReplacement(SY_CAI_GameUnit* aUnit);
  // Deletes the unit of a slot after it has left the relations and the
  // commander AI's lists, so that nothing keeps pointing at it.
  void DeleteUnit(int aSlot);

  SY_CAI_GameUnit* myUnits[NUM_SLOTS];
  SY_CAI_GameWrapper* myGameWrapper;
  CAI_String myText;
  const Zek* myAIDefinition;
  bool myOwnsDefinitionFlag;
  CAI_GrowingArray<DestroyedUnit> myDestroyedUnits;
  SY_CAI_CommanderAI_Data* myCommander;
};
