// The small unit components made from a unit type's component list: the
// landing mark, timed self-destruction, death effects, mines (the blower
// and its trigger), regeneration, stealth, sight and the look-heading
// keeper of unarmed units. Each reads its record at creation; the ones that
// keep timers across a save game (blower, regenerator) are saved under their
// unit's key. Times are game times in seconds.
#pragma once

#include "kc_vector3f.h"
#include "syco_persistent.h"
#include "zar_unitparasite.h"

#include <cstdint>
#include <memory>
#include <string>

class Zek;
class ZAR_CloudContainer;

// Marks its unit as able to land; nothing else.
class ZAR_Landable : public ZAR_UnitParasite
{
public:
  explicit ZAR_Landable(ZAR_Unit* aHost) : ZAR_UnitParasite(aHost) {}
};

// Kills its unit, without a killer, once "myTimeToLive" seconds have passed.
class ZAR_SelfDestruct : public ZAR_UnitParasite
{
public:
  ZAR_SelfDestruct(ZAR_Unit* aHost, const Zek* aRecord);
  bool ParasiteUpdate() override;
  void ParasiteDebugDraw() override;
  float GetEndTime() const { return myEndTime; }

private:
  float myEndTime;
  float myTimeToLive;
};

// The death record's effects, run when the unit's health runs out: blasts
// ("PP_BlastDamage"), clouds ("PP_Cloud") and units spawned around the dead
// one ("PP_UnitSpawner").
class ZAR_Death : public ZAR_UnitParasite
{
public:
  ZAR_Death(ZAR_Unit* aHost, const Zek* aRecord);
  void OnHostZeroHealth() override;
  // False when a cloud or a unit could not be made (logged); the later
  // effects are then not run.
  bool ExecuteDeathParasites();
  // The index of the 6 x 6 cell of a 513 x 513 grid under the point, and
  // the centre of a cell by its index.
  static int CellIndex(const KC_Vector3f& aPoint);
  static KC_Vector3f CellCentre(int anIndex);

private:
  const Zek* myRecord;
  int mySpawnedCount;
};

// A mine: detonated, it blows 0.7 s later and its unit dies; when its unit
// dies otherwise it blows at once. A blast of another mine detonates it
// rather than damaging it, so chains of mines go off one after another.
class ZAR_Blower : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_Blower>
{
public:
  ZAR_Blower(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord);
  bool ParasiteUpdate() override;
  void OnHostZeroHealth() override;
  // Sets the mine off; one already set off keeps its time.
  void Detonate();
  bool IsDetonated() const { return myDetonatedFlag; }
  float GetTimeOfDeath() const { return myTimeOfDeath; }
  int GetDamage() const { return myDamage; }
  float GetBlastRadius() const { return myBlastRadius; }

private:
  void Blast();
  int myDamage;
  float myBlastRadius;
  float myTimeOfDeath;
  bool myDetonatedFlag;
  // Not saved: a unit that has blown does not blow again as it dies.
  bool myBlownFlag;
};
SYCO_DECLARE_PERSISTENT(ZAR_Blower)

// Sets off the mines of units not allied to its own within "myTrigRadius".
class ZAR_BlowerTrigger : public ZAR_UnitParasite
{
public:
  ZAR_BlowerTrigger(ZAR_Unit* aHost, const Zek* aRecord);
  bool ParasiteUpdate() override;

private:
  float myTriggerRadius;
};

// Heals its unit by "myHealedDamagePerTimeInterval" every
// "myTimeIntervalInSeconds" seconds, never above its maximum.
class ZAR_Regenerator : public ZAR_UnitParasite, public SYCO_Persistent<ZAR_Regenerator>
{
public:
  ZAR_Regenerator(ZAR_Unit* aHost, uint32_t aKey, const Zek* aRecord);
  bool ParasiteUpdate() override;
  float GetNextHealTime() const { return myNextHealTime; }

private:
  int myInterval;
  int myHealedAmount;
  float myNextHealTime;
};
SYCO_DECLARE_PERSISTENT(ZAR_Regenerator)

// Keeps the stealth values for the line-of-sight code and the penalty a
// shot gives: until the end time the unit is easier to see.
class ZAR_Stealth : public ZAR_UnitParasite
{
public:
  ZAR_Stealth(ZAR_Unit* aHost, const Zek* aRecord);
  bool ParasiteUpdate() override;
  void DelayTimers(float someSeconds) override { myFiringPenaltyEndTime += someSeconds; }
  // After a shot fired at aLastFiringTime.
  void OnFired(float aLastFiringTime) { myFiringPenaltyEndTime = aLastFiringTime + myFireingDecreaseFallOffTime; }
  float GetFiringPenaltyEndTime() const { return myFiringPenaltyEndTime; }
  float GetRange() const { return myRange; }

private:
  float myRange;
  float myForestIncrease;
  float myBuildingIncrease;
  float myFireingDecrease;
  float myFireingDecreaseFallOffTime;
  float myFiringPenaltyEndTime;
};

// The unit's sight; a smoke-detecting seer lets the match's support markers
// be seen by its team's enemies (and stops when it goes).
class ZAR_Seer : public ZAR_UnitParasite
{
public:
  // Null when there is no record to read.
  static ZAR_Seer* Create(ZAR_Unit* aHost, const Zek* aRecord);
  ~ZAR_Seer() override;
  bool ReloadFromType() override;

  float GetViewRange() const { return myViewRange; }
  float GetEyeHeight() const { return myEyeHeight; }
  float GetPerceptionRange() const { return myPerceptionRange; }
  float GetAngleLimitCosine() const { return myAngleLimitCosine; }
  bool DetectsSmoke() const { return myDetectSmokeFlag; }

private:
  explicit ZAR_Seer(ZAR_Unit* aHost);
  void Read(const Zek* aRecord);
  float myViewRange;
  float myEyeHeight;
  float myPerceptionRange;
  float myAngleLimitCosine;
  bool myDetectSmokeFlag;
  bool myRegisteredFlag;
};

// Repairs allied units of the categories it may (infantry; vehicles and
// tanks; copters): it picks damaged ones within its radius by itself when
// auto-acquire is on, or is told whom (StartRepair), and stops when the
// partner is whole. The repair relations are kinds 3 (assigned) and 4
// (repairing now) of the unit relation table.
class ZAR_Repair : public ZAR_UnitParasite
{
public:
  ZAR_Repair(ZAR_Unit* aHost, const Zek* aRecord);
  bool ParasiteUpdate() override;
  // False unless the target is another allied unit of a category this
  // repairer may repair and is damaged. With aFollowFlag every unit of the
  // repairer's squad that has a mover follows the target.
  bool StartRepair(ZAR_Unit* aTarget, bool aFollowFlag);
  void StopRepair();
  float GetNextRepairTime() const { return myNextRepairTime; }

private:
  void RepairPartner(ZAR_Unit& aPartner);
  float myRepairRadius;
  int myInterval;
  int myRepairedAmount;
  float myNextRepairTime;
  bool myCanRepairInfantryFlag;
  bool myCanRepairVehicleFlag;
  bool myCanRepairAirFlag;
  bool myFollowFlag;
  bool myRepairWhileMovingFlag;
  bool myAutoAcquireFlag;
  float myScriptedDistance;
};

class ZAVO_CollisionObject;
class ZAVO_CollisionObject_Hierarchy;
class ZAVO_Hull;
class ZAVO_PathingHull;

// A unit that is its own bridge. States: 0 no bridge, 1 laying, 2 laid, 3
// removing, 4 laying with a removal asked for. The unit's lay order begins
// laying (at once where the unit stands at its site, else once it has
// driven there); when the delay is up the segments of the bridge path are
// laid out around the unit along the bridge heading (hull A the cutting
// ones, hull B the others), hull A joins the meshes of path types 0 and 1
// and the unit takes the bridge's collision shape, its own kept aside.
// Taking the bridge up cuts hull A out again once the delay has passed and
// gives the unit its own shape back.
class ZAR_BridgeLayer : public ZAR_UnitParasite
{
public:
  enum
  {
    STATE_NONE = 0,
    STATE_LAYING = 1,
    STATE_LAID = 2,
    STATE_REMOVING = 3,
    STATE_LAYING_REMOVAL_ASKED = 4,
  };
  // Null (logged) without "myBridgePath" or when that file cannot be read.
  static ZAR_BridgeLayer* Create(ZAR_Unit* aHost, const Zek* aRecord);
  ~ZAR_BridgeLayer() override;
  bool ParasiteUpdate() override;
  void OnHostZeroHealth() override;

  bool CanLayBridge() const { return myState == STATE_NONE; }
  bool IsBusy() const
  {
    return myState == STATE_LAYING || myState == STATE_REMOVING || myState == STATE_LAYING_REMOVAL_ASKED;
  }
  bool IsBridge() const { return myState == STATE_LAID; }
  bool IsLayingOrLaid() const { return myState == STATE_LAYING || myState == STATE_LAID; }
  // False while removing; while laying the removal waits for the laying to
  // end (false); otherwise removal starts, ending after the delay.
  bool RemoveBridge();
  // Laying starts now, along aHeading (radians), ending after the delay;
  // false (nothing changes) unless there is no bridge.
  bool LayBridge(float aHeading);
  // A lay order waiting for the unit to reach aSite: once the unit no longer
  // moves, it lays there when within GetSiteReach of the site (x and z), or
  // the order lapses. A new move order or a stop drops it.
  void SetPendingLay(const KC_Vector3f& aSite, float aHeading);
  void CancelPendingLay() { myLayPendingFlag = false; }
  bool HasPendingLay() const { return myLayPendingFlag; }
  // How near its site (x and z) the unit lays: its radius, at least 1.
  float GetSiteReach() const;
  bool IsAtSite(const KC_Vector3f& aSite) const;

  int GetState() const { return myState; }
  double GetStateEndTime() const { return myStateEndTime; }
  float GetDelay() const { return myDelay; }
  const std::string& GetGetYObjectName() const { return myGetYObjectName; }
  const ZAVO_Hull* GetHullA() const { return myHullA; }
  const ZAVO_Hull* GetHullB() const { return myHullB; }
  float GetBridgeHeading() const { return myBridgeHeading; }
  // The bridge's collision shape (null when its file describes none).
  const ZAVO_CollisionObject_Hierarchy* GetBridgeCollision() const { return myBridgeCollision; }

private:
  ZAR_BridgeLayer(ZAR_Unit* aHost, float aDelay, const char* aGetYObjectName, ZAVO_PathingHull* aPath,
                  ZAVO_CollisionObject_Hierarchy* aCollision);
  void BuildHulls();
  // Hull A cut from path types 0 and 1 first when asked.
  void DeleteHulls(bool aCutFlag);
  // The unit takes the bridge's shape, keeping its own; and gets it back.
  void TakeBridgeShape();
  void ReturnKeptShape();

  std::string myGetYObjectName;
  std::unique_ptr<ZAVO_PathingHull> myBridgePath;
  // One reference each while held.
  ZAVO_CollisionObject_Hierarchy* myBridgeCollision;
  ZAVO_CollisionObject* myKeptCollision;
  bool myLayPendingFlag;
  KC_Vector3f myLaySite;
  float myLayHeading;
  float myDelay;
  int myState;
  double myStateEndTime;
  ZAVO_Hull* myHullA;
  ZAVO_Hull* myHullB;
  float myBridgeHeading;
};

// An unarmed unit looks where its body points.
class ZAR_NonShooter : public ZAR_UnitParasite
{
public:
  explicit ZAR_NonShooter(ZAR_Unit* aHost) : ZAR_UnitParasite(aHost) {}
  bool ParasiteUpdate() override;
};
