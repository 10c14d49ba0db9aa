// The client's picture of one unit of the match: a soldier, a vehicle, a
// helicopter. The unit container owns every unit and hands it the match's
// events (frames, health, states, orders); the unit keeps what the HUD, the
// selection and the cameras read, its visual representation and its
// behaviour objects (parasites), its queued orders and a set of small flags.
// A unit is built in two steps: the constructor stores the creation values,
// Setup then reads the type's parasites. Units and their queued orders go
// into save games.
#pragma once

#include "kc_growingarray.h"
#include "kc_rect.h"
#include "kc_vector3f.h"
#include "ki_time.h"
#include "syco_persistent.h"
#include "za3d_fowmanager.h"
#include "zavp_gameobject_meshed.h"

#include <cstdint>

class KS2_Sound;
class SYCO_DamageModel;
class SYCO_PlayerInfo;
class SYCO_UnitType;
class SYP_AimerSoundSource;
class SYP_Blower;
class SYP_BridgeLayer;
class SYP_Building;
class SYP_BuildingRelation;
class SYP_Container;
class SYP_EffectContainer;
class SYP_EngineSoundSource;
class SYP_GenericModel;
class SYP_Mover;
class SYP_MultipleShooter;
class SYP_Repair;
class SYP_Stealth;
class SYP_UnitParasite;
class SYP_UnitRelation;
class SYP_VisualRep;
class ZA3D_WaterTrail;
class ZAVO_CollisionObject;
class ZAVO_State;
class ZAVP_AnimationTable;
struct ZAVP_CoverPosition;
class ZAVP_DirectFireModeParasite;
class ZAVP_PropContainer;
class ZAVP_SpecialAbility;
class ZAVP_UnitFeedbackManager;
struct SYCO_ShooterFrameState;

class SYP_Unit : public SYCO_Persistent<SYP_Unit>, public ZAVP_GameObject_Meshed, public ZA3D_FOWUnit
{
public:
  enum
  {
    MAX_UNITS = 512,
    MAX_EXPERIENCE_LEVEL = 5,
    NUM_DEBUG_TIMERS = 3,
    NUM_ARMOR_DIRECTIONS = 6,
  };
  // Hit and armour directions.
  enum Direction
  {
    DIRECTION_FRONT = 0,
    DIRECTION_LEFT,
    DIRECTION_RIGHT,
    DIRECTION_BACK,
    DIRECTION_TOP,
    DIRECTION_BOTTOM,
  };
  // Motion modes the unit itself sets.
  enum
  {
    MOTION_NORMAL = 0,
    MOTION_HURRIED = 8,
    MOTION_LEAVING_TRANSPORT = 10,
  };
  // Relation kinds the unit asks the unit relations about.
  enum
  {
    RELATION_DROP = 1,
    RELATION_TRANSPORT = 2,
  };
  // The bit of a model transform's flag word that marks it as detached.
  enum : uint32_t
  {
    TRANSFORM_DETACHED = 0x200,
  };
  static constexpr float SPAWN_BLINK_TIME = 6.0f;
  static constexpr float DAMAGE_BLINK_TIME = 2.0f;
  static constexpr float UNDER_ATTACK_NOTICE_TIME = 30.0f;
  static constexpr float ACTIVITY_RADIUS = 25.0f;
  static constexpr float LONG_MOVE_DISTANCE2 = 40000.0f;

  // One visible order in the unit's queue: kind 0 is a move order, the other
  // kinds are those of the order events.
  class QueuedOrder : public SYCO_Persistent<QueuedOrder>
  {
  public:
    // A key of 0 draws a fresh one; a loading save fills the members.
    explicit QueuedOrder(uint32_t aKey = 0);
    QueuedOrder(int aType, const KC_Vector3f& aPosition);
    ~QueuedOrder() override;

    bool operator==(const QueuedOrder& anOther) const
    {
      return myType == anOther.myType && myPosition == anOther.myPosition;
    }

    int myType;
    KC_Vector3f myPosition;

  private:
    void RegisterMembers();
  };

  // A model that hovers down with the unit, or leaves a transport with it.
  struct DropModel
  {
    SYP_GenericModel* myModel;
    KC_Vector3f myOffset;
  };
  struct SpeedTracker
  {
    float mySpeed;
    float myTime;
  };

  // The creation values of the unit-create event; the persistence key 0
  // draws a fresh key, the collision sphere goes to the game object.
  SYP_Unit(uint32_t aPersistenceKey, SYP_EffectContainer* anEffectContainer, SYP_UnitRelation* someUnitRelations,
           SYP_BuildingRelation* someBuildingRelations, SYCO_PlayerInfo* anOwner, int aTeam, uint16_t aUnitId,
           SYCO_UnitType* aUnitType, const KC_Vector3f& aPosition, float aHeading, int aHealth, int aFireBehaviour,
           float anExperience, ZAVP_PropContainer* aPropContainer, int aSquadId, SYCO_PlayerInfo* aLocalPlayerInfo,
           ZAVO_CollisionObject* aCollisionSphere, int aFortificationId, uint8_t aDirectFirePlayerSlot,
           bool anIsReplacementUnitFlag);
  ~SYP_Unit() override;
  SYP_Unit(const SYP_Unit&) = delete;
  SYP_Unit& operator=(const SYP_Unit&) = delete;

  // ---- Persistence -------------------------------------------------------------------------
  // The save's type name is "SYP_Unit" (the persistent base); the game
  // object's type name stays the meshed object's.
  bool PersistDynamicMembers(SYCO_PersistenceDatabaseWriteLump& aLump) override;
  bool CreateDynamicMember(const SYCO_PersistentDynamicMember& aMember) override;

  // ---- Building the unit (the infest step) ----------------------------------------------------
  // The visual representation, every parasite and the fog-of-war entry;
  // false (logged) when a step fails, and the container deletes the unit.
  bool Setup(ZAVP_UnitFeedbackManager* aUnitFeedback);
  bool Infest(ZAVP_UnitFeedbackManager* aUnitFeedback);
  bool InitVisualRep(const void* aVisualDefinition);
  // Takes an already built visual representation as the first parasite (the
  // infest step's own entry; also for units built without a type's data).
  void SetVisualRep(SYP_VisualRep* aVisualRep, bool aHasPhysRepFlag);
  // Appends a parasite that the unit then owns and updates every frame.
  void AddParasite(SYP_UnitParasite* aParasite);
  void SetMover(SYP_Mover* aMover);
  void SetShooter(SYP_MultipleShooter* aShooter);
  void SetContainer(SYP_Container* aContainer);
  void SetAnimationTable(const ZAVP_AnimationTable* aTable) { myAnimationTable = aTable; }
  const ZAVP_AnimationTable* GetAnimationTable() const { return myAnimationTable; }

  // ---- ZAVO_GameObject ----------------------------------------------------------------------
  bool Init() override;
  void SetState(ZAVO_State* aState, float aTransitionTime) override;
  const KC_Vector3f* GetPosition() const override { return &myPosition; }
  int GetTeam() const override { return myTeam; }

  // ---- ZAVP_GameObject ----------------------------------------------------------------------
  void SetPosition(const KC_Vector3f& aPosition) override;
  const char* GetClassName() const override { return "ZAVP_GameObject_Meshed"; }
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal) override;
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t& anOutMaterial, int aCategory, int aReserved) override;
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, int aCategory, int aReserved) override;
  // The line tests with the flags and the object they ignore: bit 0 hits
  // nothing, bits 1-2 skip the ignored object's team.
  bool IntersectLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, KC_Vector3f& anOutPoint,
                     KC_Vector3f& anOutNormal, uint32_t aFlags, const ZAVO_GameObject* anIgnored);
  bool TestLine(const KC_Vector3f& aFrom, const KC_Vector3f& aTo, uint32_t aFlags, const ZAVO_GameObject* anIgnored);
  int OnHit(const SYP_EffectSet* anEffectSet, const KC_Vector3f& aPosition, const KC_Vector3f& aFirstVector,
            const KC_Vector3f& aSecondVector, uint32_t aMaterial, SYP_IEffectContainer* aContainer) override;
  void NoteAttacker(SYP_Unit* anAttacker) override;
  const SYCO_PlayerInfo* GetOwnerInfo() const override { return myOwner; }
  bool IsFrozen() const override { return myFrozenTime >= 0.0f; }
  const KC_Matrix44* GetTransform() const override;
  const void* GetModelData() const override;

  // ---- Events ---------------------------------------------------------------------------------
  void Frame(const KC_Vector3f& aPosition, float aHeading, float aValue1, float aValue2, float aValue3,
             uint8_t aNumShooters, const SYCO_ShooterFrameState* someAims);
  void SetHealth(int aHealth, int aDirection, bool aLocalFlag);
  void SetTeam(int aTeam);
  void SetOwner(SYCO_PlayerInfo* anOwner) { myOwner = anOwner; }
  void SetExperienceLevel(uint8_t aLevel);
  void SetFireBehaviour(int aValue) { myFireBehaviour = aValue; }
  void SetSquadId(int anId) { mySquadId = anId; }
  int GetSquadId() const { return mySquadId; }
  int SetMoveTarget(const KC_Vector3f& aPosition);
  void SetLongMoveTarget(float anX, float aZ);
  void SetMotionMode(int aMode) { myMotionMode = aMode; }
  void SetMotionSubMode(int aMode) { myMotionSubMode = aMode; }
  bool SwitchShooter(uint8_t aShooterNumber, void* aSoundObject);
  bool SetDirectControl(bool aFlag);
  bool AddQueuedOrder(int aKind, const KC_Vector3f& aPosition);
  void RemoveFirstQueuedOrder();
  void ClearQueuedOrders();
  void SetExitDirection(float anA, float aB);
  void PlayIdleAnimation();
  int AddSplineDropModel(const char* aModelFile, const KC_Vector3f& anOffset, float anA, float aB);
  void SetBlinking(bool aFlag);
  void SetActive(bool aFlag);
  void SetHidden(bool aFlag);
  void SetContained(bool anInsideFlag);
  void Freeze(bool aFlag);
  void AcknowledgeOrder(bool) {}
  void OnOrderFinished() {}
  bool ReloadParasites();
  void ReactToNearbyEvent(float aTime);
  void UpdateReloadProgress();
  void SetThreatened(bool = true) { myThreatenedFlag = true; }
  void ClearWasHit() { myWasHitFlag = false; }
  bool WasHit() const { return myWasHitFlag; }
  void SetBuildingChanged(bool aFlag) { myBuildingChangedFlag = aFlag; }
  bool TakeBuildingChanged();
  void ClearShooterFlag() { myShooterFlag = false; }
  bool GetShooterFlag() const { return myShooterFlag; }
  void SetGameModeFlag(bool aFlag);
  void RequestUnitUpdate();
  void NotifyAttacked(SYP_Unit* anAttacker);
  void SetPCCTexture(const char* aTextureName);
  void DrawDebug();
  // The per-frame step.
  void Update();
  void UpdateWaterTrail();

  // ---- Queries --------------------------------------------------------------------------------
  bool IsVisible() const;
  int GetHealth() const { return myHealth; }
  // Three rising ramps over the damage blink, between 0.6 and 1; -1 when the
  // unit does not blink.
  float GetDamageBlink();
  // Hit lately: the damage blink is still running.
  bool WasDamaged() const;
  float GetHeading() const { return myHeading; }
  float GetFrameValue1() const { return myFrameValue1; }
  // The facing and the aim heading (the frame's first orientation value)
  // until the next unit frame; a bridge layer turns both onto its bridge.
  void SetHeading(float aHeading) { myHeading = aHeading; }
  void SetAimHeading(float aHeading) { myFrameValue1 = aHeading; }
  float GetAimHeading() const { return myFrameValue1; }
  float GetFrameValue2() const { return myFrameValue2; }
  float GetFrameValue3() const { return myFrameValue3; }
  uint32_t GetColour(int anIndex) const;
  const KC_GrowingArray<QueuedOrder*>* GetQueuedOrders() const { return &myQueuedOrders; }
  float GetSpeed() const { return myDirectControlFlag ? myDirectControlSpeed : mySpeed; }
  float GetEffectiveSpeed() const;
  bool IsStateHurried() const;
  bool HasOrder(int anOrder) const;
  int GetOrderSlot(int anIndex) const;
  int GetOrderSlotValue(int anIndex) const;
  SYCO_UnitType* GetUnitType() const { return myUnitType; }
  float GetArmor(int aDirection) const { return myArmor[aDirection]; }
  SYP_Stealth* GetStealth() const { return myStealth; }
  float GetStealthValue() const;
  SYP_Unit* GetTransport() const;
  static bool HasDirectFireMode(const SYP_Unit* aUnit) { return aUnit->myHasDirectFireModeFlag; }
  KC_Vector3f GetPositionCopy() const { return myPosition; }
  bool IsInfantryInForest() const;
  float GetExperienceProgress() const;
  float GetViewRange() const override;
  // What the fog of war sees of the unit: its place and its team.
  KC_Vector3f GetFOWPosition() const override { return myPosition; }
  int GetFOWTeam() const override { return myTeam; }
  SYP_Building* GetBuilding() const;
  bool CanBeTransported() const;
  bool IsSelectable() const;
  KC_Vector3f GetFirePosition() const;
  // The centre of the unit's collision shape where the shape stands in the
  // world (GetCollisionCenter gives it in the shape's own frame).
  KC_Vector3f GetWorldCollisionCenter() const;
  KC_Vector3f GetShooterVector() const;
  bool GetAttackInfo(const KC_Vector3f& aTarget, float& anAngleOut, float& aDistanceOut, float& aRangeOut) const;
  KC_Vector3f GetMoverVelocity() const;
  bool IsAtMoveTarget() const;
  SYP_Mover* GetMover() const { return myMover; }
  SYP_MultipleShooter* GetShooter() const { return myShooter; }
  SYP_Container* GetContainer() const { return myContainer; }
  SYCO_PlayerInfo* GetOwnerRecord() const { return myOwner; }
  SYP_VisualRep* GetVisualRep() const { return myVisualRep; }
  SYP_Blower* GetBlower() const { return myBlower; }
  ZAVP_DirectFireModeParasite* GetDirectFireModeParasite() const { return myDirectFireModeParasite; }
  SYP_BridgeLayer* GetBridgeLayer() const { return myBridgeLayer; }
  ZAVP_SpecialAbility* GetSpecialAbilityParasite() const { return mySpecialAbilityParasite; }
  // Whether a repairer was created for the unit.
  bool IsRepairer() const { return myIsRepairerFlag; }

  // ---- What the visual representation reads and clears ------------------------------------
  // The posture of the current state (0 stand, 1 crouch, 2 prone, 3 the fourth).
  int GetVisualState() const { return myAnimationKind >= 0 && myAnimationKind <= 3 ? myAnimationKind : 0; }
  // The action the animation table plays (0 to 10).
  int GetAction() const { return myAction; }
  void SetAction(int anAction) { myAction = anAction; }
  bool IsAccelerating() const { return myAcceleratingFlag; }
  void SetAccelerating(bool aFlag) { myAcceleratingFlag = aFlag; }
  // The moving flag the animations were last chosen with.
  bool GetRememberedMovingFlag() const { return myRememberedMovingFlag; }
  void SetRememberedMovingFlag(bool aFlag) { myRememberedMovingFlag = aFlag; }
  bool GetAnimationDirtyFlag() const { return myAnimationDirtyFlag; }
  void SetAnimationDirtyFlag(bool aFlag) { myAnimationDirtyFlag = aFlag; }
  bool GetBaseAnimationPendingFlag() const { return myBaseAnimationPendingFlag; }
  // The time from which the visual representation may start an idle
  // animation (the representation keeps it).
  void SetIdleDueTime(float aTime) { myIdleDueTime = aTime; }
  float GetIdleDueTime() const { return myIdleDueTime; }
  void SetBaseAnimationPendingFlag(bool aFlag) { myBaseAnimationPendingFlag = aFlag; }
  bool GetStateDirtyFlag() const { return myStateDirtyFlag; }
  void SetStateDirtyFlag(bool aFlag) { myStateDirtyFlag = aFlag; }
  // Whether the current state has a duration that has not run out yet.
  // Inline: the visual representation asks on every animation update.
  bool IsTimedStateRunning() const { return GetCurrentState() && GetStateExpiryTime() > KI_Time::ourCurrentTime; }
  // Whether the model's attached effect may show.
  bool IsEffectVisible() const { return myEffectVisibleFlag; }
  void SetEffectVisible(bool aFlag) { myEffectVisibleFlag = aFlag; }
  // The cover position the unit holds (the cover grid's; none when none).
  ZAVP_CoverPosition* GetCoverPosition() const { return myCoverPosition; }
  void SetCoverPosition(ZAVP_CoverPosition* aPosition) { myCoverPosition = aPosition; }
  // Whether the unit was warned of the air defence it stands under.
  bool GetAAWarnedFlag() const { return myAAWarnedFlag; }
  void SetAAWarnedFlag(bool aFlag) { myAAWarnedFlag = aFlag; }

  // ---- Plain reads of the members ---------------------------------------------------------
  uint16_t GetUnitId() const { return myUnitId; }
  int GetCreationTeam() const { return myCreationTeam; }
  const KC_Vector3f& GetPreviousPosition() const { return myPreviousPosition; }
  const KC_Vector3f& GetOlderPosition() const { return myOlderPosition; }
  const KC_Vector3f& GetLastShownPosition() const { return myLastShownPosition; }
  const KC_Vector3f& GetMoveTarget() const { return myMoveTarget; }
  float GetMeasuredSpeed() const { return mySpeedTracker.mySpeed; }
  int GetMotionMode() const { return myMotionMode; }
  int GetMotionSubMode() const { return myMotionSubMode; }
  int GetAnimationKind() const { return myAnimationKind; }
  bool GetAnimationChangedFlag() const { return myAnimationChangedFlag; }
  int GetFireBehaviour() const { return myFireBehaviour; }
  float GetExperience() const { return myExperience; }
  int GetExperienceLevel() const { return myExperienceLevel; }
  int GetLastHitDirection() const { return myLastHitDirection; }
  int GetLastAttackerType() const { return myLastAttackerType; }
  float GetUnderAttackNoticeTime() const { return myUnderAttackNoticeTime; }
  int GetBuildingId() const { return myBuildingId; }
  void SetBuildingId(int anId) { myBuildingId = anId; }
  // The building slot the unit sits in (-1: none).
  int GetBuildingSlot() const { return myBuildingSlot; }
  void SetBuildingSlot(int aSlot) { myBuildingSlot = aSlot; }
  int GetFortificationId() const { return myFortificationId; }
  uint8_t GetDirectFirePlayerSlot() const { return myDirectFirePlayerSlot; }
  bool IsReplacement() const { return myIsReplacementFlag; }
  bool IsActive() const { return myActiveFlag; }
  float GetSpawnBlinkTime() const { return mySpawnBlinkTime; }
  bool IsThreatened() const { return myThreatenedFlag; }
  bool WasThreatened() const { return myWasThreatenedFlag; }
  bool IsSquadLeader() const { return mySquadLeaderFlag; }
  void SetSquadLeader(bool aFlag) { mySquadLeaderFlag = aFlag; }
  float GetFrozenTime() const { return myFrozenTime; }
  KC_Rect& GetScreenRect() { return myScreenRect; }
  const KC_Rect& GetScreenRect() const { return myScreenRect; }
  bool IsLeavingTransport() const { return myLeavingTransportFlag; }
  bool IsExiting() const { return myExitingFlag; }
  bool GetDropModelsActiveFlag() const { return myDropModelsActiveFlag; }
  const KC_GrowingArray<DropModel>& GetDropModels() const { return myDropModels; }
  const KC_GrowingArray<DropModel>& GetLandedDropModels() const { return myLandedDropModels; }
  const KC_GrowingArray<SYP_UnitParasite*>& GetParasites() const { return myParasites; }
  ZA3D_WaterTrail* GetWaterTrail() const { return myWaterTrail; }
  bool GetLongMoveFlag() const { return myLongMoveFlag; }
  const float* GetLongMoveTarget() const { return myLongMoveTarget; }
  float GetDebugTimer(int anIndex) const { return myDebugTimers[anIndex]; }
  void SetDebugTimer(int anIndex, float aValue) { myDebugTimers[anIndex] = aValue; }
  float GetLastAimTime() const { return myLastAimTime; }
  bool GetGameModeFlag() const { return myGameModeFlag; }
  bool GetDirectControlFlag() const { return myDirectControlFlag; }
  bool GetBridgeFlag() const { return myBridgeFlag; }
  void SetBridgeFlag(bool aFlag) { myBridgeFlag = aFlag; }
  int GetNavMeshIndex() const { return myNavMeshIndex; }
  int GetPathType() const { return myPathType; }
  int GetContainableType() const { return myContainableType; }
  int GetCPCContainableType() const { return myCPCContainableType; }
  uint32_t GetPreferredCPCSlotType() const { return myPreferredCPCSlotType; }
  float GetEyeHeight() const { return myEyeHeight; }
  int GetMaintenance() const { return myMaintenance; }
  float GetStaggerTime() const { return myStaggerTime; }
  float GetSpeedModifier() const { return mySpeedModifier; }
  void SetSpeedModifier(float aFactor) { mySpeedModifier = aFactor; }
  bool HasPhysRep() const { return myHasPhysRepFlag; }
  bool IsResident() const { return myIsResidentFlag; }
  bool IsLandable() const { return myIsLandableFlag; }
  KS2_Sound* GetFeedbackSound() const { return myFeedbackSound; }
  void SetFeedbackSound(KS2_Sound* aSound);
  KS2_Sound* GetAttachedSound() const { return myAttachedSound; }
  void SetAttachedSound(KS2_Sound* aSound);
  void SetLinkedRecord(bool* aLinkedFlag) { myLinkedRecord = aLinkedFlag; }
  SYCO_PlayerInfo* GetLocalPlayerInfo() const { return myLocalPlayerInfo; }
  SYP_EffectContainer* GetEffectContainer() const { return myEffectContainer; }
  SYP_UnitRelation* GetUnitRelations() const { return myUnitRelations; }
  SYP_BuildingRelation* GetBuildingRelations() const { return myBuildingRelations; }

  // The value all units' damage blinks share (the last ramp value).
  static float ourLastDamageBlink;
  // The match's accuracy model that the weapons' deviation asks (its
  // penalties for moving and for height); null: no penalties.
  static SYCO_DamageModel* ourAccuracyModel;

protected:
  // The values of the type that the unit copies: armour, view range,
  // containable types and the flags of its parasite list.
  void ReadTypeValues();
  void LandDropModels();
  void UpdateLandedDropModels();
  void ComputeExperienceLevel();

  KC_Vector3f myOlderPosition;
  KC_Vector3f myPreviousPosition;
  int32_t myAnimationKind;
  int32_t myMotionMode;
  int32_t myMotionSubMode;
  SYP_UnitRelation* myUnitRelations;
  SYP_BuildingRelation* myBuildingRelations;
  uint16_t myUnitId;
  int32_t myMaintenance;
  uint8_t myFlag0;
  uint8_t myFlag1;
  float myFrameValue3;
  int32_t myNavMeshIndex;
  int32_t myPathType;
  SYCO_PlayerInfo* myLocalPlayerInfo;
  uint32_t myPreferredCPCSlotType;
  SYCO_PlayerInfo* myOwner;
  uint8_t myFlag2;
  bool myBridgeFlag;
  int32_t myBuildingId;
  int32_t myBuildingSlot = -1;
  KS2_Sound* myFeedbackSound;
  KS2_Sound* myAttachedSound;
  float myValue0;
  float myValue1;
  float myLastAimTime;
  float myDebugTimers[NUM_DEBUG_TIMERS];
  uint8_t myFlag3;
  uint8_t myFlag4;
  int32_t myValue2;
  bool* myLinkedRecord;
  int32_t myTeam;
  int32_t myCreationTeam;
  SYP_Mover* myMover;
  SYP_MultipleShooter* myShooter;
  SYP_Container* myContainer;
  int32_t myValue3;
  bool myIsResidentFlag;
  bool myIsLandableFlag;
  SYP_Blower* myBlower;
  SYP_VisualRep* myVisualRep;
  int32_t myContainableType;
  int32_t myCPCContainableType;
  float myArmor[NUM_ARMOR_DIRECTIONS];
  float myViewRange;
  SYP_Stealth* myStealth;
  SYP_Repair* myRepairer;
  SYP_EngineSoundSource* myEngineSoundSource;
  SYP_AimerSoundSource* myAimerSoundSource;
  bool myDirectControlFlag;
  float mySpeed;
  float myDirectControlSpeed;
  SYP_BridgeLayer* myBridgeLayer;
  ZAVP_DirectFireModeParasite* myDirectFireModeParasite;
  ZAVP_SpecialAbility* mySpecialAbilityParasite;
  int32_t myFortificationId;
  float myEyeHeight;
  KC_GrowingArray<SYP_UnitParasite*> myParasites;
  bool myHasDirectFireModeFlag;
  SYP_EffectContainer* myEffectContainer;
  SYCO_UnitType* myUnitType;
  KC_Vector3f myPosition;
  KC_Vector3f myLastShownPosition;
  float myHeading;
  float myFrameValue1;
  float myFrameValue2;
  int32_t myHealth;
  int32_t myValue4;
  bool myGameModeFlag;
  KC_GrowingArray<QueuedOrder*> myQueuedOrders;
  bool myWasHitFlag;
  int32_t myLastHitDirection;
  SpeedTracker mySpeedTracker;
  int32_t myFireBehaviour;
  KC_Vector3f myMoveTarget;
  float myExperience;
  int32_t myExperienceLevel;
  float myUnderAttackNoticeTime;
  bool myDamageBlinkFlag;
  float myDamageBlinkStart;
  float myDamageBlinkDuration;
  ZAVP_PropContainer* myPropContainer;
  int32_t mySquadId;
  ZA3D_WaterTrail* myWaterTrail;
  // Water-trail state: the smoothed positions of the two previous frames,
  // the smoothed velocity, the last raw position and the trail direction.
  KC_Vector3f myTrailSmoothed[2];
  KC_Vector3f myTrailVelocity;
  KC_Vector3f myTrailLastPosition;
  KC_Vector3f myTrailDirection;
  bool myHasPhysRepFlag;
  float myLongMoveTarget[2];
  bool myLongMoveFlag;
  bool myShooterFlag;
  KC_GrowingArray<void*> myPointerList;
  float myStaggerTime;
  bool myLeavingTransportFlag;
  bool myDropModelsActiveFlag;
  KC_GrowingArray<DropModel> myDropModels;
  KC_GrowingArray<DropModel> myLandedDropModels;
  uint8_t myDirectFirePlayerSlot;
  bool myIsRepairerFlag;
  bool myIsBridgeLayerFlag;
  float mySpawnBlinkTime;
  bool myThreatenedFlag;
  bool myWasThreatenedFlag;
  bool mySquadLeaderFlag;
  bool myBuildingChangedFlag;
  float myFrozenTime;
  KC_Rect myScreenRect;
  uint8_t myFlag5;
  const ZAVP_AnimationTable* myAnimationTable;
  uint8_t myFlag6;
  bool myAnimationChangedFlag;
  bool myExitingFlag;
  bool myIsReplacementFlag;
  bool myActiveFlag;
  bool myInsideShowingContainerFlag;
  float mySpeedModifier;
  // The visual representation's inputs, read and written by its animation
  // update, share one cache line with the frozen time the unit's step reads.
  int32_t myAction;
  bool myAcceleratingFlag;
  bool myRememberedMovingFlag;
  bool myAnimationDirtyFlag;
  bool myBaseAnimationPendingFlag;
  bool myStateDirtyFlag;
  bool myEffectVisibleFlag;
  float myIdleDueTime;
  ZAVP_CoverPosition* myCoverPosition;
  bool myAAWarnedFlag;
  int32_t myLastAttackerType;
};

SYCO_DECLARE_PERSISTENT(SYP_Unit)
SYCO_DECLARE_PERSISTENT(SYP_Unit::QueuedOrder)
