// The animation tables of infantry: for each body posture (stand, crouch,
// prone, and a fourth for which the data has no list) and each action (fire,
// wave, turn and so on), the model states a soldier plays moving and not
// moving, read from a Zek document. The manager loads the tables and finds
// them by name; units keep pointers to the manager's tables.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class Zek;

class ZAVP_AnimationTable
{
public:
  enum Action
  {
    AM_NO_ACTION = 0,
    AM_FIRE = 1,
    AM_COWER = 2,
    AM_WAVE = 3,
    AM_SECONDARY_FIRE = 4,
    AM_SPECIAL_ABILITY_FIRE = 5,
    AM_TURN_RIGHT = 6,
    AM_TURN_LEFT = 7,
    AM_ACCELERATE = 8,
    AM_DECELERATE = 9,
    AM_NUM_ACTIONS = 11,
    // What a name that matches no action yields.
    AM_UNKNOWN = 11,
  };

  // An empty table (four empty rows, name hash 0).
  ZAVP_AnimationTable();
  ~ZAVP_AnimationTable();
  ZAVP_AnimationTable(const ZAVP_AnimationTable&) = delete;
  ZAVP_AnimationTable& operator=(const ZAVP_AnimationTable&) = delete;

  // The table of a record with the lists "myAnimations_STAND",
  // "myAnimations_CROUCH" and "myAnimations_PRONE"; none without a record.
  static ZAVP_AnimationTable* Create(const Zek* aRecord);

  // The entry at position anAction of the posture's row (the action stored
  // in the entry is not consulted): its moving or its not-moving animation.
  // A row shorter than that (the fourth posture's is empty) gives "",
  // logged as a data error.
  // Inline: the visual representations ask on every animation update.
  const char* GetAnimation(int aVisualState, int anAction, bool aMovingFlag) const
  {
    if (aVisualState >= 0 && aVisualState < NUM_ROWS && anAction >= 0 && anAction < AM_NUM_ACTIONS &&
        anAction < myRows[aVisualState].Count())
    {
      const Entry* locEntry = myRows[aVisualState][anAction];
      return aMovingFlag ? locEntry->myMovingAnimation.GetString() : locEntry->myNotMovingAnimation.GetString();
    }
    return GetMissingAnimation(aVisualState, anAction);
  }
  // The action number of a data name, AM_UNKNOWN for any other name.
  static int GetActionFromName(const char* aName);
  // The model state that plays while the posture changes from the current
  // to the target one; "STND" for any pair without one.
  static const char* GetTransitionAnimation(int aTargetPosture, int aCurrentPosture);

  uint32_t GetNameHash() const { return myNameHash; }
  int GetNumEntries(int aVisualState) const;
  // The action number an entry was read with (-1 outside the row).
  int GetEntryAction(int aVisualState, int anIndex) const;

private:
  struct Entry
  {
    int32_t myAction;
    KC_String myMovingAnimation;
    KC_String myNotMovingAnimation;
  };
  enum { NUM_ROWS = 4 };

  bool ReadRow(const Zek* aList, int aRow);
  // The lookups outside the rows: asserted, logged, "".
  const char* GetMissingAnimation(int aVisualState, int anAction) const;

  KC_GrowingArray<Entry*> myRows[NUM_ROWS];
  uint32_t myNameHash;
};

class ZAVP_AnimationManager
{
public:
  ZAVP_AnimationManager();
  ~ZAVP_AnimationManager();
  ZAVP_AnimationManager(const ZAVP_AnimationManager&) = delete;
  ZAVP_AnimationManager& operator=(const ZAVP_AnimationManager&) = delete;

  // Loads the document and appends the table of its "AnimationTable"
  // member; false (logged) when the file cannot be loaded or has no table.
  bool Init(const char* aFilePath);
  // The first table whose name hash is the Adler-32 hash of the name.
  const ZAVP_AnimationTable* GetAnimationTable(const char* aName) const;
  int GetNumTables() const { return myTables.Count(); }

private:
  KC_GrowingArray<ZAVP_AnimationTable*> myTables;
};
