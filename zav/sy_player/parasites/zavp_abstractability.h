// One special ability of a unit as the client sees it: its targeting rules,
// its recharge state and the area models that show where it would strike.
// A use becomes an order to the game; the game's events move the state
// (ready, pending, processing, recharging), never the client itself. The
// kinds (mode, support, cloud, healing, shooter) say which order each use
// sends; the unit's special-ability parasite owns the abilities.
#pragma once

#include "kc_string.h"
#include "kc_stringutils.h"
#include "kc_vector3f.h"

#include <cstdint>

class SYP_GenericModel;
class SYP_Unit;
class Zek;

class ZAVP_AbstractAbility
{
public:
  enum State
  {
    STATE_READY = 0,
    STATE_PENDING = 1,
    STATE_RECHARGING = 2,
    STATE_PROCESSING = 3,
  };
  // Cursor kinds of "myCursor".
  enum
  {
    CURSOR_ATTACK = 2,
    CURSOR_HEAL = 5,
    CURSOR_DEPLOY = 29,
  };
  // How long the area models take to fade out.
  static constexpr float AREA_FADE_TIME = 0.3f;
  static constexpr float AREA_FADE_TIME_ON_DELETE = 0.2f;

  explicit ZAVP_AbstractAbility(SYP_Unit* aHost);
  virtual ~ZAVP_AbstractAbility();
  ZAVP_AbstractAbility(const ZAVP_AbstractAbility&) = delete;
  ZAVP_AbstractAbility& operator=(const ZAVP_AbstractAbility&) = delete;

  // ---- Uses: each kind says which order it sends -------------------------------------------
  virtual bool Activate() = 0;
  // aPropId and aBuildingId: the ids the game knows them by.
  virtual bool ActivateOnProp(int aPropId) = 0;
  virtual bool ActivateOnUnit(const SYP_Unit* aTarget) = 0;
  virtual bool ActivateOnBuilding(int aBuildingId) = 0;
  virtual bool ActivateAtPosition(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector) = 0;
  virtual bool Deactivate() { return true; }
  virtual bool NeedsTarget() const { return true; }

  // Fades out the area models that were not shown this frame.
  virtual void Update();
  // A recharge of GetRechargeTime, or of the given seconds.
  virtual void StartRecharge();
  virtual void StartRecharge(float aSeconds);
  virtual bool IsInRange(const KC_Vector3f& aPosition) const;
  virtual bool CanMoveIntoRange() const { return true; }
  virtual bool CanTargetNeutral() const { return false; }
  virtual bool CanTargetPosition(const KC_Vector3f& aPosition) const;
  // The definition's values; false (logged) without a definition or
  // without its "myVisualRep" record.
  virtual bool Init(const Zek* aDefinition);

  // ---- The game's events ---------------------------------------------------------------------
  void Enable();
  void SetPending();
  void StartProcessing(float aSeconds);
  // A frozen period of the host: the recharge and processing ends and the
  // last state change move later by the seconds.
  void DelayTimers(float aSeconds);
  // Sets the fresh flag aside; the state stays with the caller's recharge.
  void ClearFresh() { myFreshFlag = false; }

  // ---- Presentation (the HUD while the player aims) ------------------------------------------
  void ShowGuiKrb(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector);
  void ShowNegativeGuiKrb(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector);

  // ---- Questions -----------------------------------------------------------------------------
  bool IsReady() const { return myState == STATE_READY; }
  // myRechargeTime scaled by the mission's and the type's reload multipliers
  // of the host's experience level.
  float GetRechargeTime() const;
  uint32_t GetId() const { return myId; }
  int GetState() const { return myState; }
  bool IsFresh() const { return myFreshFlag; }
  bool IsDefensive() const { return myDefensiveFlag; }
  int GetCursorKind() const { return myCursorKind; }
  float GetRange() const { return myRange; }
  float GetBaseRechargeTime() const { return myRechargeTime; }
  float GetInitRechargeTime() const { return myInitRechargeTime; }
  float GetRechargeDuration() const { return myRechargeDuration; }
  float GetRechargeEndTime() const { return myRechargeEndTime; }
  float GetProcessingDuration() const { return myProcessingDuration; }
  float GetProcessingEndTime() const { return myProcessingEndTime; }
  float GetStateTime() const { return myStateTime; }
  bool GetForceShooterReload() const { return myForceShooterReload; }
  SYP_Unit* GetHost() const { return myHost; }
  SYP_GenericModel* GetPositiveModel() const { return myPositiveModel; }
  SYP_GenericModel* GetNegativeModel() const { return myNegativeModel; }
  const char* GetGuiIconPrefab() const { return myGuiIconPrefab.GetString(); }
  const KC_LocChar* GetName() const { return myName; }
  const KC_LocChar* GetInfo() const { return myInfo; }

  // Target flags, false when the definition leaves them out.
  bool myCanTargetAreaFlag;
  bool myCanTargetUnitFlag;
  bool myCanTargetInfantryUnitFlag;
  bool myCanTargetArmorUnitFlag;
  bool myCanTargetCopterUnitFlag;
  bool myCanTargetHeavyArmorFlag;
  bool myCanTargetBuildingFlag;
  bool myIgnoreTypeInFocusFlag;
  bool myCanTargetEnemyFlag;
  bool myCanTargetFriendlyFlag;
  // Presentation flags of "myVisualRep".
  bool myHighlightTargetFlag;
  bool myHighlightAreaFlag;
  bool myHighlightUnitFlag;
  bool mySnapToUnitFlag;
  bool mySnapToBuildingFlag;
  bool myHighlightBuildingFlag;
  float myRadius;

protected:
  // The order-sending helpers: the local player, the host's id and the id.
  bool SendUse();
  bool SendUseOnUnit(const SYP_Unit* aTarget);
  bool SendUseOnProp(int aPropId);
  bool SendUseOnBuilding(int aBuildingId);
  bool SendUseAtPosition(const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector);
  bool SendStop();
  // Shows one of the two area models and fades the other one out.
  void ShowArea(SYP_GenericModel*& aShown, SYP_GenericModel*& anOther, const KC_String& aFile,
                const KC_Vector3f& aPosition, const KC_Vector3f& aSecondVector);
  void FadeOutModel(SYP_GenericModel*& aModel, float aSeconds);

  SYP_Unit* myHost;
  uint32_t myId;
  float myRechargeTime;
  float myInitRechargeTime;
  float myRange;
  float myRange2;
  KC_String myGuiIconPrefab;
  KC_String myAreaPositiveKrbFile;
  KC_String myAreaNegativeKrbFile;
  const KC_LocChar* myName;
  const KC_LocChar* myInfo;
  bool myDefensiveFlag;
  int myCursorKind;
  float myRechargeDuration;
  float myRechargeEndTime;
  SYP_GenericModel* myPositiveModel;
  SYP_GenericModel* myNegativeModel;
  bool myShownFlag;
  int myState;
  bool myFreshFlag;
  float myProcessingDuration;
  float myProcessingEndTime;
  float myStateTime;
  bool myForceShooterReload;
};
