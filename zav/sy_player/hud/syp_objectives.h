// The client player's mission objectives: the primary and secondary ones and
// the attack and defend objectives of command points, as the game sets and
// updates them. Texts and script hooks come from the mission's objective
// lists, found by the hash of the objective's name; each objective keeps up
// to ten marker units and ten marker positions, which the HUD draws. Saved
// with the player as dynamic members. What the HUD, the objective browser and
// the game-events output show of them is theirs.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"

#include <cstdint>

class SYCO_MissionInfo;
class Zek;

class SYP_Objectives : public SYCO_Persistent<SYP_Objectives>
{
public:
  enum Type
  {
    TYPE_PRIMARY = 0,
    TYPE_SECONDARY = 1,
    TYPE_ATTACK_CP = 2,
    TYPE_DEFEND_CP = 3,
  };
  // The game's objective states; STATE_REMOVE is a command, never stored.
  enum State
  {
    STATE_COMPLETED = 0,
    STATE_CANCELED = 1,
    STATE_FAILED = 2,
    STATE_NEW = 3,
    STATE_UPDATED = 4,
    STATE_REMOVE = 5,
  };
  enum
  {
    MAX_MARKERS = 10,
  };

  class Objective
  {
  public:
    // Type 0, id 0, state new, empty texts, every marker free, counters 0.
    Objective();

    // Sets the id to the entry's name hash and reads its texts and hooks;
    // false (logged) without an entry, the record unchanged.
    bool ReadData(const Zek* anObjective);

    // -1 for a free slot or one past the ten.
    int GetMarkerUnit(int aSlot) const;
    // (-1, -1, -1) for a free slot or one past the ten.
    KC_Vector3f GetMarkerPosition(int aSlot) const;
    static int GetMarkerUnitCount() { return MAX_MARKERS; }
    static int GetMarkerPositionCount() { return MAX_MARKERS; }

    int myType;
    uint32_t myId;
    int myState;
    KC_Str<KC_LocChar> myDescription;
    KC_Str<KC_LocChar> myLongDescription;
    KC_Str<KC_LocChar> myVisualisationText;
    KC_String myOptionalImage;
    bool myDontShowInPOL;
    KC_String myOnClickClientFunction;
    KC_String myOnClickServerFunction;
    bool myHasNoPos;
    int myMarkerUnits[MAX_MARKERS];
    KC_Vector3f myMarkerPositions[MAX_MARKERS];
    int myCounter;
    int myTotalCount;
  };

  // What the game's SetObjective carries.
  struct Command
  {
    uint32_t myId = 0;
    int myTotalCount = 0;
    bool myHasNoPos = false;
    int myMarkerUnit = -1;
    KC_Vector3f myMarkerPosition = KC_Vector3f(-1.0f, -1.0f, -1.0f);
    int myState = STATE_NEW;
    int myType = TYPE_PRIMARY;
  };

  // The mission is not owned and may be null (then every objective call
  // fails for want of the lists). A non-zero key restores a saved object.
  explicit SYP_Objectives(const SYCO_MissionInfo* aMission, uint32_t aKey = 0);
  ~SYP_Objectives() override;
  SYP_Objectives(const SYP_Objectives&) = delete;
  SYP_Objectives& operator=(const SYP_Objectives&) = delete;

  // A new objective, its removal, or its completion, cancelling or failure.
  bool SetObjective(const Command& aCommand);
  // The objective takes the texts of anotherId's entry and that id, the
  // counter and the updated state.
  bool UpdateObjective(uint32_t anId, uint32_t aNewId, int aCounter, bool aSecondaryFlag);
  // The marker slot taken, or -1.
  int AddSubObjectiveMarker(uint32_t anId, int aUnitIndex, const KC_Vector3f& aPosition);
  bool RemoveSubObjectiveMarker(uint32_t anId, int aSlot, bool anIsUnitFlag);

  // The first objective of the type and id, or null.
  Objective* FindObjective(uint32_t anId, int aType) const;
  // Makes the objective current unless it is completed.
  void SelectObjective(Objective* anObjective);

  Objective* GetCurrentObjective() const { return myCurrentObjective; }
  Objective* GetLastEventObjective() const { return myLastEventObjective; }
  int GetNumObjectives() const { return myObjectives.Count(); }
  Objective* GetObjective(int anIndex) const { return myObjectives[anIndex]; }

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  // The mission's list of the type's entries: "myPrimaryObjectives" and
  // "mySecondaryObjectives" of the single-player statistics,
  // "myAttackCPObjectives" and "myDefendCPObjectives" of the mission's.
  const Zek* GetList(int aType) const;
  // Both single-player lists exist; else logged, false.
  bool HasObjectiveLists() const;
  bool AddNewObjective(const Command& aCommand);
  void RemoveObjective(Objective* anObjective);
  int IndexOf(const Objective* anObjective) const;

  const SYCO_MissionInfo* myMission;
  Objective* myCurrentObjective;
  Objective* myLastEventObjective;
  KC_GrowingArray<Objective*> myObjectives;
};
