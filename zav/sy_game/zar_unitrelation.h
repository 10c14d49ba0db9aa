// The match's directed relations between two units, in six kinds: a
// transport waiting for a unit (0), a unit leaving a transport (1), a
// transport carrying a unit (2), a unit assigned to repair another (3) or
// repairing it now (4), and kind 5. Every change is reported to all players.
#pragma once

#include "kc_growingarray.h"
#include "syco_persistent.h"

#include <cstdint>
#include <vector>

class ZAR_PlayerContainer;
class ZAR_Unit;
class ZAR_UnitContainer;

class ZAR_UnitRelation : public SYCO_Persistent<ZAR_UnitRelation>
{
public:
  enum
  {
    NUM_KINDS = 6,
  };

  // The two unit ids of a relation.
  struct Pair
  {
    uint16_t myFirstUnit;
    uint16_t mySecondUnit;
  };

  // One relation record; the table saves which kind's list holds it.
  class Relation : public SYCO_Persistent<Relation>
  {
  public:
    Relation(uint16_t aFirstUnit, uint16_t aSecondUnit, uint32_t aKey = 0);
    Pair GetPair() const { return Pair{myFirstUnit, mySecondUnit}; }
    uint16_t myFirstUnit;
    uint16_t mySecondUnit;
  };

  ZAR_UnitRelation(ZAR_PlayerContainer* aPlayerContainer, const ZAR_UnitContainer* someUnits);
  ~ZAR_UnitRelation();
  ZAR_UnitRelation(const ZAR_UnitRelation&) = delete;
  ZAR_UnitRelation& operator=(const ZAR_UnitRelation&) = delete;

  // False (logged) for a bad kind or a missing unit.
  bool CreateRelation(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond);
  // Every relation of the kind matching both given units (null: any).
  void RemoveRelations(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond);
  void RemoveAllRelationsOf(const ZAR_Unit* aUnit);
  // Deletes every relation without a report (a load that failed).
  void RemoveEverything();
  // The partner of the first relation with the one given unit in its place;
  // null (logged when both or neither are given) otherwise.
  ZAR_Unit* GetOther(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond) const;
  int CountRelations(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond) const;
  bool HasRelation(int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond) const
  {
    return CountRelations(aKind, aFirst, aSecond) > 0;
  }

  // Saves the kind of every relation, one dynamic member each; the records
  // themselves save their two ids.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  // While a game loads: re-creates one saved relation; false for a bad kind
  // or a record whose ids are not unit ids.
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

private:
  friend class ZAR_UnitRelationIterator;
  static bool Matches(const Pair& aRelation, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond);
  bool IsValidKind(int aKind) const;
  int Find(int aKind, const Pair& aRelation) const;

  ZAR_PlayerContainer* myPlayerContainer;
  const ZAR_UnitContainer* myUnits;
  KC_GrowingArray<Relation*> myRelations[NUM_KINDS];
};

// The relations of one kind that involve a unit, as they were when the
// iterator was made. It keeps the ids, not the records, so relations
// removed elsewhere meanwhile are passed over instead of read.
class ZAR_UnitRelationIterator
{
public:
  ZAR_UnitRelationIterator(ZAR_UnitRelation& aTable, int aKind, const ZAR_Unit* aFirst, const ZAR_Unit* aSecond);
  void First();
  bool IsDone() const { return myIndex >= (int)mySnapshot.size(); }
  void Next();
  ZAR_Unit* CurrentUnit() const;
  // Removes the current relation from the table (and reports it).
  void RemoveCurrent();

private:
  void SkipGone();
  ZAR_UnitRelation& myTable;
  int myKind;
  bool myFirstGivenFlag;
  std::vector<ZAR_UnitRelation::Pair> mySnapshot;
  int myIndex;
};

SYCO_DECLARE_PERSISTENT(ZAR_UnitRelation)
SYCO_DECLARE_PERSISTENT(ZAR_UnitRelation::Relation)
