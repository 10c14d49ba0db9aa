// The client's picture of one squad: its member units (by unit index, in
// joining order), its leader and the values it keeps while it grows and
// shrinks (the largest member count, the health of the members it had). The
// selection's commands to a squad leave through it as one game-interface
// order per member. At most six members.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "syp_orderposition.h"

#include <cstdint>

class KS2_Sound;
class SYCO_IPlayer;
class SYCO_PlayerInfo;
class SYCO_UnitType;
class SYCO_DamageModel;
class SYP_Unit;
class ZAVP_AbstractAbility;
class Zek;

class SYP_PredefinedSquad;
SYCO_DECLARE_PERSISTENT(SYP_PredefinedSquad)

class SYP_PredefinedSquad : public SYCO_Persistent<SYP_PredefinedSquad>
{
public:
  // The squad's four feedback sounds, in the order their data is read.
  enum Feedback
  {
    FEEDBACK_START_MOVING = 0,
    FEEDBACK_STOP_MOVING,
    FEEDBACK_GET_OUT_OF_HERE,
    FEEDBACK_ALL_ABOARD,
    NUM_FEEDBACKS,
  };
  struct FeedbackSetting
  {
    uint32_t mySoundId;
    int myBaseFrequency;
    bool mySpeedShiftFlag;
    bool myDopplerShiftFlag;
    // Made from the setting; null when none.
    KS2_Sound* myInstance;
  };
  enum
  {
    MAX_MEMBERS = 6,
    // The low 16 bits of a member entry are the unit index.
    UNIT_INDEX_MASK = 0xFFFF,
  };

  // The persistent key is the squad id + 1.
  explicit SYP_PredefinedSquad(int aSquadId);
  // Destroys the feedback sounds.
  ~SYP_PredefinedSquad() override;

  // Reads the four settings from a squad parasite's data (the last two only
  // when present) and makes their sounds through the sound engine.
  void InitFeedback(const Zek& aParasiteData);
  const FeedbackSetting& GetFeedback(int aFeedback) const { return myFeedback[aFeedback]; }
  KS2_Sound* GetStartMovingSound() const { return myFeedback[FEEDBACK_START_MOVING].myInstance; }
  KS2_Sound* GetStopMovingSound() const { return myFeedback[FEEDBACK_STOP_MOVING].myInstance; }
  KS2_Sound* GetGetOutOfHereSound() const { return myFeedback[FEEDBACK_GET_OUT_OF_HERE].myInstance; }
  KS2_Sound* GetAllAboardSound() const { return myFeedback[FEEDBACK_ALL_ABOARD].myInstance; }

  // ---- Membership and leader --------------------------------------------------------------------
  // A seventh member is refused (logged): false.
  bool AddUnit(SYP_Unit& aUnit);
  // Removes every entry of the unit's index.
  void RemoveUnit(const SYP_Unit& aUnit);
  // Removes the first entry of the unit's index (the others keep their order).
  bool RemoveFirstEntry(const SYP_Unit& aUnit);
  // Removes the entry at the index (the others keep their order).
  void RemoveIndex(int anIndex);
  // The unit of member i from the unit container; null past the end or
  // when that unit is gone.
  SYP_Unit* GetUnit(int anIndex) const;
  int GetUnitIndex(int anIndex) const;
  // The first existing member with the leader flag, else the unit of the
  // first entry (which may be null).
  SYP_Unit* GetLeader() const;
  // The leader flag goes to the first existing member.
  void ElectNewLeader();
  int Count() const { return myUnits.Count(); }
  int GetSquadId() const { return mySquadId; }

  // ---- Queries -----------------------------------------------------------------------------------
  KC_Vector3f GetCenter() const;
  float GetFootprintRadius() const;
  float GetMinSpeed() const;
  // (the role's cost / the largest count) x (the largest count - members); 0
  // for a squad that never had members.
  int GetReinforceCost(uint32_t aRole) const;
  bool HasMover() const;
  bool AllHaveMovers() const;
  bool AllResident() const;
  bool HasLeaderFlag() const;
  bool AllInTransport(const SYP_Unit* aTransport) const;
  bool AnyDirectFireMode() const;
  // Some member's current primary weapon is a "BallisticShooter"; with a
  // position: and that member's x-z distance to it is within the weapon's
  // range.
  bool HasBallisticShooter() const;
  bool CanBallisticFireAt(const KC_Vector3f& aPosition) const;
  // Some primary weapon of some member can target the unit's type and has it
  // within range.
  bool CanAttack(const SYP_Unit& aTarget) const;
  // Over the members with a primary weapon: the smallest deviation angle of
  // a shot at the target (the accuracy model may be null) and that member's
  // distance to it; false when no member has a primary weapon.
  bool GetSmallestDeviation(const KC_Vector3f& aTarget, SYCO_DamageModel* anAccuracyModel, float& anOutAngle,
                            float& anOutDistance) const;
  bool AllOfTeam(const SYCO_PlayerInfo& aPlayerInfo) const;
  enum
  {
    ABILITY_OFFENSIVE = 0,
    ABILITY_DEFENSIVE = 1,
  };
  // The first member's special ability of that index (ABILITY_OFFENSIVE or
  // ABILITY_DEFENSIVE); null when no member has one, or for another index.
  ZAVP_AbstractAbility* FindAbility(int anIndex) const;
  int GetMaxQueuedOrders() const;
  void SetMembersOwnerField(SYCO_PlayerInfo* aPlayerInfo);
  SYP_Unit* GetNthBlower(int n) const;
  SYP_Unit* GetNthContainer(int n) const;
  SYP_Unit* GetNthRepairer(int n) const;
  SYP_Unit* GetNthBridgeLayer(int n) const;
  // A containable type, and either not inside a building or with a mover.
  SYP_Unit* GetNthLoadable(int n) const;
  bool HasLoadedContainer() const;
  bool IsMostlyInForest() const;
  bool IsInBuildingOrMostlyInForest() const;
  float GetAverageLevelProgress() const;
  int GetTotalHealth() const;
  float GetFirstBlinkValue() const;
  float GetAverageExperience() const;
  float GetAverageLevel() const;
  bool IsNear(const SYP_PredefinedSquad& anOther, float aLimit) const;
  bool HasFireBehaviour2() const;
  int GetPathType() const;
  int GetPathTypeMask() const;

  // ---- Order positions ------------------------------------------------------------------------------
  // One position per member, each member taking the free position nearest its
  // place relative to the squad's centre; fewer positions than members leave
  // the squad without order positions.
  void SetOrderPositions(SYP_OrderPositionList& somePositions);
  const KC_GrowingArray<SYP_OrderPosition>& GetOrderPositions() const { return myOrderPositions; }
  bool HasSnappedPosition() const { return myHasSnappedFlag; }
  void MoveToOrderPositions(bool anIndividuallyFlag, int anArg, float aSpeed, int aPathType);
  // The squad's way ahead: the leader, its move target, its queued orders
  // and, with an order position per member, the last member's; each point
  // at the path marker height above the ground. Empty without a leader.
  void GetPathPoints(KC_GrowingArray<KC_Vector3f>& someOutPoints) const;
  // The way ahead as lines on the ground (width 1) in the colour.
  void DrawPath(uint32_t aColor) const;
  // The line drawer of DrawPath; null: the 3D layer's renderer.
  typedef void (*PathLine)(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, float aWidth, uint32_t aColor);
  static PathLine ourPathLine;
  float GetPathMarkerHeight() const { return myPathMarkerHeight; }

  // ---- Orders, one game-interface call per member ----------------------------------------------------
  void SetTeamAll(int aTeam);
  void SetOwnerAll(SYCO_IPlayer* aPlayer);
  void KillAll();
  void RemoveAll();
  void RequestAll();
  // Each member of the local player asks the game for its fresh picture.
  void RequestOwned();
  void AttackPosition(const KC_Vector3f& aPosition, int aValue);
  bool AttackUnits(const KC_GrowingArray<int>& someTargets, int aValue, int aSecondValue);
  void DirectAttack(const KC_GrowingArray<int>& someTargets, int aValue, int aSecondValue);
  bool LoadInto(const SYP_Unit& aTarget, int aValue);
  // The same into any game object by its id (a building).
  bool LoadInto(int aTargetId, int aValue);
  // True when a stop order was sent.
  bool Stop();
  // False as soon as the game refuses one.
  bool SetFireBehaviour(int aMode);
  void SetDirectFireMode(int aValue);
  void UnloadAll(int aValue);
  // One blow order for every member that has a blower; the game removes the
  // blown members later with their destroy events.
  void TriggerBlowers();
  void Follow(const SYP_Unit& aTarget);
  // someWaypoints: one list of world points per member (aCount lists); a
  // member without a list is skipped (reported). Unless aKeepQueueFlag is
  // set each moving member's queued orders are cleared first.
  void MoveAlongWaypoints(SYCO_IPlayer* aPlayer, const KC_GrowingArray<KC_Vector3f>* someWaypoints, int aCount,
                          int aValue, int aKeepQueueFlag, int aThirdValue, int aFourthValue);
  bool CreateCopies(SYCO_IPlayer* aPlayer, const KC_Vector3f& aPosition);

  SYCO_UnitType* GetUnitType() const { return myUnitType; }
  float GetMaxHealth() const { return myMaxHealth; }
  int GetInitialMemberCount() const { return myInitialMemberCount; }
  int GetSquadName() const { return mySquadName; }
  void SetSquadName(int aTypeId) { mySquadName = aTypeId; }
  bool IsResupplying() const { return myIsResupplying; }
  void SetResupplying(bool aFlag) { myIsResupplying = aFlag; }

private:
  void BeforeAttack();
  void ReleaseFeedback();

  KC_GrowingArray<int> myUnits;
  KC_GrowingArray<SYP_OrderPosition> myOrderPositions;
  bool myHasSnappedFlag;
  int mySquadId;
  SYCO_UnitType* myUnitType;
  float myPathMarkerHeight;
  float myMaxHealth;
  int myInitialMemberCount;
  int mySquadName;
  bool myLeaderKnownFlag;
  bool myIsResupplying;
  FeedbackSetting myFeedback[NUM_FEEDBACKS];
};

// The unit's parts that its own header keeps to itself: its blower, its
// bridge layer and its repairer flag.
bool SYP_SquadUnitHasBlower(const SYP_Unit& aUnit);
bool SYP_SquadUnitHasBridgeLayer(const SYP_Unit& aUnit);
bool SYP_SquadUnitIsRepairer(const SYP_Unit& aUnit);
