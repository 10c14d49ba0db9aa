// The local player's squads by squad id (0 means no squad): a squad is made
// when its first unit arrives or its feedback is set up, and dropped when its
// last member leaves. The squads' ids go into save games with the container;
// each squad restores its own values under its key.
#pragma once

#include "kc_growingarray.h"
#include "syco_persistent.h"

class SYP_PredefinedSquad;
class SYP_Unit;
class Zek;

class SYP_SquadContainer;
SYCO_DECLARE_PERSISTENT(SYP_SquadContainer)

class SYP_SquadContainer : public SYCO_Persistent<SYP_SquadContainer>
{
public:
  // A key of 0 lets the persistence layer choose.
  explicit SYP_SquadContainer(uint32_t aKey = 0);
  // Deletes every squad.
  ~SYP_SquadContainer() override;

  SYP_PredefinedSquad* FindSquad(int aSquadId) const;
  SYP_Unit* GetSquadLeader(int aSquadId) const;
  bool IsSquadLeader(const SYP_Unit& aUnit) const;
  // 0 for squad id 0; 1 when the squad took the unit, -1 when it refused it.
  int AddUnit(SYP_Unit& aUnit);
  void RemoveUnit(SYP_Unit& aUnit, bool aKeepEmptyFlag);
  void RemoveEmptySquads();
  // False when the squad is not listed.
  bool RemoveSquad(SYP_PredefinedSquad* aSquad);
  // The squad's name (its unit-type id) and, from the squad parasite's data
  // when given, its four feedback sounds.
  bool InitSquadFeedback(int aSquadId, const Zek* aParasiteData, int aTypeId);
  // The unit's squad's sound placed at the unit and played, when there is one.
  void PlayStartMovingFeedback(const SYP_Unit& aUnit);
  void PlayStopMovingFeedback(const SYP_Unit& aUnit);
  int GetNumSquads() const { return mySquads.Count(); }
  SYP_PredefinedSquad* GetSquadAt(int anIndex) const;

  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // The local player's squads (the last container made), which the unit
  // container's squad lookups read.
  static SYP_SquadContainer* ourLocalSquads;

private:
  SYP_PredefinedSquad* FindOrCreate(int aSquadId);
  void PlayFeedback(const SYP_Unit& aUnit, int aFeedback);

  KC_GrowingArray<SYP_PredefinedSquad*> mySquads;
};
