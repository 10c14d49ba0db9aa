// The transport component: it loads whole squads of units whose containable
// type matches its own, carries them hidden at its own position and lets
// them out one by one or all together, on a half circle around itself,
// through the doors of a slot file or down an exit spline. The relations with its passengers live
// in the unit relation table: 0 a unit on its way in (transport first), 1 a
// unit leaving along the exit spline (unit first), 2 carried (transport
// first). The crewed positions (ZAR_ControlPointContainer) derive from it.
#pragma once

#include "kc_growingarray.h"
#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_unitparasite.h"

#include <cstdint>

class SYCO_SlotFile;
class ZAVO_SplinePath;
class ZAR_Player;
class ZAR_PlayerContainer;
class ZAR_UnitContainer;
class ZAR_UnitRelation;
class ZAVG_GameObject;
class Zek;

class ZAR_Container : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_Container>
{
public:
  enum
  {
    KIND_APPROACH = 0,
    KIND_LEAVING = 1,
    KIND_CARRIED = 2,
    NUM_DOOR_SLOTS = 20,
  };

  // The values a "Container" record gives (or a crewed position fixes).
  struct Settings
  {
    int myCapacity = 0;
    bool myClaimableFlag = false;
    int myContainerType = 0;
    bool myHidePassengersFlag = false;
    const char* mySlotFile = nullptr;
    const char* mySplinePathFile = nullptr;
    float mySplineMaxTime = 0.0f;
    float myWaitTime = 0.0f;
    float myFollowDistance = 0.0f;
    float myStopDistance = 0.0f;
    float myForceLoadDistance = 0.0f;
  };
  static Settings ReadSettings(const Zek* aRecord);

  // A slot file that cannot be loaded, or has fewer slots than the
  // capacity, is logged and dropped: the transport then works doorless. An
  // exit spline that cannot be loaded is logged: passengers then leave on
  // the half circle (or through the doors).
  ZAR_Container(ZAR_Unit* aHost, uint32_t aKey, ZAR_PlayerContainer* somePlayers, const Settings& someSettings);
  ~ZAR_Container() override;

  // ---- Component operations -------------------------------------------------------------
  bool ParasiteUpdate() override;
  void OnHostZeroHealth() override;
  void ParasiteDebugDraw() override;

  // ---- The operations the crewed positions fill --------------------------------------
  virtual bool SeatAttackPosition(ZAR_Unit* aPassenger, const KC_Vector3f& aPosition);
  virtual bool SeatAttackUnit(ZAR_Unit* aPassenger, const ZAR_Unit* aTarget);
  // An agent list: aCount ids.
  virtual bool SeatAttackUnits(ZAR_Unit* aPassenger, const uint16_t* someAgentIds, int aCount, bool aForceFireFlag);
  virtual bool SetPassengersFireBehaviour(int aBehaviour);
  virtual bool CanLoad(const ZAR_Unit* aUnit) const;
  virtual bool IsClosed() const { return false; }
  virtual bool AllSeatsAttackPosition(const KC_Vector3f& aPosition);
  virtual bool AllSeatsAttackUnit(const ZAR_Unit* aTarget);
  virtual bool AllSeatsAttackUnits(const uint16_t* someAgentIds, int aCount, bool aForceFireFlag);
  virtual bool IsControlPointContainer() const { return false; }
  virtual void StopPassengers() {}
  // Entering (false) or leaving (true).
  virtual void SetPassengerInside(ZAR_Unit* aUnit, bool anExitingFlag);
  virtual void SyncPassengers();
  // A unit leaving down the exit spline has left once its drop's clock has
  // run out (or it is gone): the leaving relation goes, so that the
  // transport's fall no longer takes it along and, a transport itself, it
  // may load again.
  void EndFinishedDrops();
  bool IsFull() const;
  // Boards the unit: false (logged, nothing changes) when full.
  virtual bool CloseEnoughToEnter(ZAR_Unit* aUnit);
  virtual void SetPassengerHidden(ZAR_Unit* aUnit, bool aHiddenFlag);

  // ---- Loading and unloading ---------------------------------------------------------------
  // A whole squad into an empty transport: false when full, leaving another
  // transport, carrying already, the squad is empty, a member cannot board
  // or the transport cannot reach the meeting point.
  bool LoadSquad(int aSquadId, bool anInstantFlag);
  bool Unload(ZAR_Unit* aUnit, bool anAtDestinationFlag);
  bool UnloadAll(bool anAtDestinationFlag);
  // Those who boarded get out again at their boarding positions (first
  // entry, then the former last, and so on), the followers stop.
  void CancelLoading();
  void CancelApproach();
  bool BoardIfFree(ZAR_Unit* aUnit);
  void FreeSlot(const ZAR_Unit* aUnit);

  // Where the n-th passenger would get out; false when it is not usable.
  bool FindExitPosition(int anIndex, ZAR_Unit* aPassenger, bool anAtDestinationFlag, KC_Vector3f& anOut);

  int GetCapacity() const { return myCapacity; }
  int GetContainerType() const { return myContainerType; }
  bool HasSlotFile() const { return mySlotFile != nullptr; }
  const ZAVO_SplinePath* GetExitSpline() const { return mySplinePath; }
  int GetDoorSlotUnit(int aSlot) const
  {
    return aSlot >= 0 && aSlot < NUM_DOOR_SLOTS ? myUnitSlotDoorMapping[aSlot] : -1;
  }
  const KC_GrowingArray<KC_Vector3f>& GetBoardingPositions() const { return myBoardingPositions; }
  bool IsLoading() const { return myLoadingFlag; }
  bool AreFollowersOrdered() const { return myFollowersOrderedFlag; }
  bool IsAlliedLoad() const { return myAlliedLoadFlag; }
  float GetLoadingDeadline() const { return myLoadingDeadline; }
  float GetFollowStartDistance() const { return myFollowStartDistance; }
  ZAR_Player* GetGameOwner() const { return myGameOwner; }
  // The carried units, in relation order.
  void GetPassengers(KC_GrowingArray<ZAR_Unit*>& anOut) const;

protected:
  ZAR_UnitContainer* Units() const;
  ZAR_UnitRelation* Relations() const;
  void UpdateClaimedOwner();
  void TestLoadTargets(bool anAlliedFlag);
  void StopFollowers();
  bool OrderFollowers();
  bool Passable(const ZAR_Unit* aUnit, const KC_Vector3f& aPoint) const;
  int TakeDoorSlot(const ZAR_Unit* aUnit);
  KC_Vector3f DoorOffset(int aSlot) const;

  KC_GrowingArray<KC_Vector3f> myBoardingPositions;
  bool myHidePassengersFlag;
  ZAR_PlayerContainer* myPlayers;
  int myCapacity;
  bool myClaimableFlag;
  ZAR_Player* myGameOwner;
  int myContainerType;
  SYCO_SlotFile* mySlotFile;
  ZAVO_SplinePath* mySplinePath;
  float mySplineMaxTime;
  int32_t myUnitSlotDoorMapping[NUM_DOOR_SLOTS];
  bool myLoadingFlag;
  float myWaitTime;
  float myFollowDistance;
  float myStopDistance;
  float myForceLoadDistance;
  float myLoadingDeadline;
  float myFollowStartDistance;
  bool myFollowersOrderedFlag;
  bool myAlliedLoadFlag;
};
SYCO_DECLARE_PERSISTENT(ZAR_Container)
