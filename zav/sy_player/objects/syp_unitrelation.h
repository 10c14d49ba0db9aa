// Which units the game says stand in a relation to each other (a transport
// carrying a passenger, a healer treating a unit), one list per relation
// type. The player's relation events feed it; units, containers and movers
// ask it. Only transport (2) and healing (4) have an effect on the client;
// the other types are stored and queried.
#pragma once

#include "kc_growingarray.h"

class SYP_UIHandler;
class SYP_Unit;

class SYP_UnitRelation
{
public:
  enum
  {
    NUM_TYPES = 6,
    TYPE_TRANSPORT = 2,
    TYPE_HEALING = 4,
  };

  struct Relation
  {
    SYP_Unit* myFirstUnit;
    SYP_Unit* mySecondUnit;
  };

  SYP_UnitRelation();
  // Deletes every record without running the end-of-relation effects.
  virtual ~SYP_UnitRelation();
  SYP_UnitRelation(const SYP_UnitRelation&) = delete;
  SYP_UnitRelation& operator=(const SYP_UnitRelation&) = delete;

  void SetUIHandler(SYP_UIHandler* aUIHandler) { myUIHandler = aUIHandler; }

  // A type outside 0-5 is reported and ignored. One pair may be stored twice.
  void CreateRelation(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit);
  // Every record of the type matching the given units (null matches any).
  void DestroyRelations(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit);
  // Every record of every type with the unit on either side.
  void DestroyRelationsOfUnit(SYP_Unit* aUnit);
  bool Exists(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit) const;
  // Exactly one of the two is given; the other unit of the first match. With
  // the transport type and the second unit given: the unit's transport.
  SYP_Unit* GetRelated(int aType, SYP_Unit* aFirstUnit, SYP_Unit* aSecondUnit) const;

  int GetCount(int aType) const;
  // The record at anIndex of the type's list (0 .. GetCount - 1); null
  // outside it.
  const Relation* GetRelation(int aType, int anIndex) const;

  // Gives the units' relation questions (SYP_UnitServices) to the relations
  // each unit holds. Every relation container does it when it is made.
  static void RegisterServices();

protected:
  // The client's effects of a relation beginning and ending.
  virtual void OnTransportCreated(SYP_Unit& aTransport, SYP_Unit& aPassenger);
  virtual void OnTransportDestroyed(SYP_Unit& aTransport, SYP_Unit& aPassenger);
  virtual void OnHealCreated(SYP_Unit& aHealer, SYP_Unit& aHealed);
  virtual void OnHealDestroyed(SYP_Unit& aHealer, SYP_Unit& aHealed);

private:
  static bool Matches(const Relation& aRelation, const SYP_Unit* aFirstUnit, const SYP_Unit* aSecondUnit);
  // Removes the record at anIndex (the last record takes its place) after
  // its end effect.
  void RemoveAt(int aType, int anIndex);

  KC_GrowingArray<Relation*> myRelations[NUM_TYPES];
  SYP_UIHandler* myUIHandler;
};

// The unit operations the relation effects need beside those of the unit's
// own header: the HUD's note of a new passenger, the transport's container
// taking or dropping the passenger, the passenger's inside flag, and an
// animation of the unit's visual representation (false without one).
void SYP_RelationNotePassenger(SYP_UIHandler& aUIHandler, SYP_Unit& aPassenger);
void SYP_RelationContainerAdd(SYP_Unit& aTransport, SYP_Unit& aPassenger);
void SYP_RelationContainerRemove(SYP_Unit& aTransport, SYP_Unit& aPassenger);
void SYP_RelationSetInside(SYP_Unit& aPassenger, bool anInsideFlag);
bool SYP_RelationPlayAnimation(SYP_Unit& aUnit, const char* anAnimation);
