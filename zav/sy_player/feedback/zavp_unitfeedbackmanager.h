// The local player's unit voices: the lines units speak when selected,
// ordered, attacked, when they kill or use abilities, and the unprompted
// remarks of units near the camera. One line per unit at a time; cooldowns
// per category, unit and globally; a stress value per unit and order kind
// that turns long lines into short ones and finally into radio noise.
// Lists come from the feedback document and the unit types; a missing or
// empty list plays nothing. The world around (units, camera, combat cells)
// is asked through World, which the client player fills.
#pragma once

#include "kc_growingarray.h"
#include "kc_hashmap.h"
#include "kc_vector3f.h"

#include <cstdint>

class KS2_Sound;
class SYP_Unit;
class Zek;

class ZAVP_UnitFeedbackManager
{
public:
  // What the manager asks of the client around it. The defaults answer for
  // a player without units or camera.
  class World
  {
  public:
    virtual ~World() {}
    virtual SYP_Unit* GetUnit(int) { return nullptr; }
    virtual void GetUnitsInRadius(float, float, float, KC_GrowingArray<SYP_Unit*>&) {}
    // The current camera's position and its height above the ground.
    virtual bool GetCamera(KC_Vector3f&, float&) { return false; }
    // Whether the position lies in a combat cell whose combat time is ahead.
    virtual bool IsInCombatCell(const KC_Vector3f&) { return false; }
    virtual bool IsUnitVisible(const SYP_Unit*);
    virtual bool IsUnitMoving(const SYP_Unit*);
    // The units of the unit's squad (the local squads'); 1 without a squad.
    virtual int GetSquadSize(const SYP_Unit* aUnit);
    virtual bool IsInBuilding(const SYP_Unit*);
    // The unit type's own lists ("myNormalFeedBack" or "myInCombatFeedBack").
    virtual const Zek* GetUnitSet(const SYP_Unit* aUnit, bool anInCombatFlag);
  };

  // The sound category of every line ("UNITFEEDBACK").
  static constexpr int APPLICATION_ID = 4;
  enum StressKind
  {
    STRESS_SELECT = 0,
    STRESS_MOVE = 1,
    STRESS_ATTACK = 2,
    NUM_STRESS_KINDS = 3,
  };
  enum CaesarKind
  {
    CAESAR_UNDER_FIRE = 0,
    CAESAR_ENEMY_KILL = 1,
    CAESAR_FRIENDLY_KILL = 2,
    CAESAR_IDLE = 3,
    NUM_CAESAR_KINDS = 4,
  };
  enum
  {
    NUM_CATEGORIES = 9,
    MAX_UNITS = 512,
  };
  // Seconds without a click before the units' stress starts to fall (at
  // myDecreasingValuePerSecond).
  static constexpr float STRESS_REST_TIME = 1.0f;

  // Without a document the tunables keep their defaults; without a world the
  // manager sees no units and no camera.
  ZAVP_UnitFeedbackManager();
  explicit ZAVP_UnitFeedbackManager(const Zek* aDocument, World* aWorld = nullptr);
  virtual ~ZAVP_UnitFeedbackManager();
  ZAVP_UnitFeedbackManager(const ZAVP_UnitFeedbackManager&) = delete;
  ZAVP_UnitFeedbackManager& operator=(const ZAVP_UnitFeedbackManager&) = delete;

  // ---- Entry points of the player's events, selection and orders ----------------------------
  bool PlaySelectFeedback(SYP_Unit* aUnit);
  bool PlayContainerSelectFeedback(SYP_Unit* aUnit);
  bool PlayMoveFeedback(SYP_Unit* aUnit);
  bool PlayMoveToCoverFeedback(SYP_Unit* aUnit);
  bool PlayMoveToPerimeterPointFeedback(SYP_Unit* aUnit);
  bool PlayAttackFeedback(SYP_Unit* aUnit, SYP_Unit* aTarget);
  bool PlayAttackBuildingFeedback(SYP_Unit* aUnit);
  bool PlayAttackPositionFeedback(SYP_Unit* aUnit);
  bool PlayEnterContainerFeedback(SYP_Unit* aUnit);
  bool PlayEnterBuildingFeedback(SYP_Unit* aUnit);
  bool PlayRepairFeedback(SYP_Unit* aUnit);
  bool PlayAllAboardFeedback(SYP_Unit* aUnit);
  bool PlayResupplyFeedback(SYP_Unit* aUnit);
  bool PlayAAWarningFeedback(SYP_Unit* aUnit);
  bool PlayOffensiveAbilityFeedback(SYP_Unit* aUnit, int aStage);
  bool PlayDefensiveAbilityFeedback(SYP_Unit* aUnit, int aStage);
  bool PlayUnderFireFeedback(SYP_Unit* aUnit, int anAttackerKind);
  bool PlayKillShotFeedback(SYP_Unit* aUnit, SYP_Unit* aVictim);
  bool PlayErrorFeedback(SYP_Unit* aUnit);
  bool PlayCaesarUnderFire(SYP_Unit* aUnit);
  bool PlayCaesarKill(SYP_Unit* aKiller, SYP_Unit* aVictim);
  // Stage 0 deployed, 1 friendly deployed, 2 enemy deployed, 3 enemy killed,
  // 4 friendly killed, 5 generic hit, 6 nothing hit.
  bool PlaySupportWeaponFeedback(const Zek* aSupportWeaponType, int aWhich);
  void StopAllCaesar();
  void Update();

  // ---- The units' own calls -------------------------------------------------------------------
  // The unit's under-attack line for the attacker's combined type, and its remark
  // on the fire when the camera is near.
  virtual bool PlayUnderAttack(const SYP_Unit* aUnit, int anAttackerType);
  // Notes that the unit lost health (it counts as in combat from now).
  virtual void NoteDamage(const SYP_Unit* aUnit);
  // Notes the attack of the pair (the attacker may be null).
  virtual void NoteAttack(const SYP_Unit* aUnit, const SYP_Unit* anAttacker);
  // How many air-defence warnings were asked for, and for which unit last.
  int GetNumAAWarnings() const { return myNumAAWarnings; }
  int GetNumAllAboardCalls() const { return myNumAllAboardCalls; }
  const SYP_Unit* GetLastAAWarningUnit() const { return myLastAAWarningUnit; }

  // One of the unit's feedback lists (a shooter's acquired target or killed
  // enemy) played at the unit.
  virtual bool PlayFeedbackList(const SYP_Unit* aUnit, const Zek* aFeedbackList);
  // A special ability's response of the unit: kind 0 ready, 1 used, 3
  // deployed, from the offensive or the defensive lists.
  enum
  {
    ABILITY_READY = 0,
    ABILITY_USED = 1,
    ABILITY_DEPLOYED = 3,
    NUM_ABILITY_KINDS = 4,
  };
  virtual bool PlaySpecialAbilityResponse(const SYP_Unit* aUnit, int aKind, bool anOffensiveFlag);
  int GetNumAbilityResponses(int aKind, bool anOffensiveFlag) const
  {
    return aKind >= 0 && aKind < NUM_ABILITY_KINDS ? myNumAbilityResponses[anOffensiveFlag ? 1 : 0][aKind] : 0;
  }

  // The voices of the selection's orders, by kind.
  enum OrderVoice
  {
    VOICE_SELECT = 0,
    VOICE_SELECT_IN_BUILDING,
    VOICE_MOVE,
    VOICE_MOVE_TO_COVER,
    VOICE_MOVE_TO_COMMAND_POINT,
    VOICE_ATTACK,
    VOICE_ATTACK_BUILDING,
    VOICE_ENTER_BUILDING,
    VOICE_ENTER_CONTAINER,
    VOICE_REPAIR,
    VOICE_ERROR,
    NUM_ORDER_VOICES,
  };
  virtual bool PlayOrderVoice(const SYP_Unit* aUnit, int aVoice);
  int GetNumOrderVoices(int aVoice) const
  {
    return aVoice >= 0 && aVoice < NUM_ORDER_VOICES ? myNumOrderVoices[aVoice] : 0;
  }
  const SYP_Unit* GetLastOrderVoiceUnit() const { return myLastOrderVoiceUnit; }

  int GetNumFeedbackLists() const { return myNumFeedbackLists; }
  int GetNumUnderAttackVoices() const { return myNumUnderAttackVoices; }
  int GetNumDamageNotes() const { return myNumDamageNotes; }
  int GetNumAttackNotes() const { return myNumAttackNotes; }

  // ---- State the HUD, tests and the console read ------------------------------------------
  float GetStress(const SYP_Unit* aUnit, int aKind) const;
  void SetStress(const SYP_Unit* aUnit, int aKind, float aValue);
  // The unit's line and its file (null: none).
  KS2_Sound* GetFeedbackSound(const SYP_Unit* aUnit) const { return FeedbackSound(aUnit); }
  const char* GetPlayingFile(const SYP_Unit* aUnit) const;
  KS2_Sound* GetCaesarSound(const SYP_Unit* aUnit) const;
  int GetNumPlayingUnits() const { return myPlayingUnits.Count(); }
  int GetNumCaesarUnits() const { return myCaesarUnits.Count(); }
  bool IsCaesarEnabled() const { return myCaesarEnabledFlag; }
  KS2_Sound* GetNoiseSound() const { return myNoiseSound; }
  KS2_Sound* GetErrorSound() const { return myErrorSound; }
  const char* GetLastFile() const { return myLastFile; }
  void SetDocument(const Zek* aDocument) { myDocument = aDocument; }

  // The tunables (names as in the data's "myModifiers").
  float myDirectFeedbackVolumeModifier = 1.0f;
  float myIndirectFeedbackVolumeModifier = 1.0f;
  float myGlobalLongCooldown = 5.0f;
  float myInCombatTime = 5.0f;
  float myUnitCooldown = 0.0f;
  float myUnitSpecificCategoryCooldown = 0.0f;
  float myUnitSpecificActiveCategoryCooldown = 0.0f;
  float myDecreasingValuePerSecond = 0.2f;
  float myGlobalCooldown = 2.0f;
  float myStressLevelClickIncrease = 0.18f;
  float myMediumThreshold = 0.3f;
  float myShortThreshold = 0.7f;
  float myStaticThreshold = 0.98f;
  float myCeasarGlobalCooldown = 5.0f;
  float myCeasarUnitCooldown = 35.0f;
  float myCeasarDistanceTrigger = 20.0f;
  float myCeasarHeightTrigger = 12.0f;
  float myCeasarUnderFireDelay = 0.0f;
  float myCeasarEnemyKillDelay = 0.0f;
  float myCeasarFriendlyKillDelay = 0.0f;
  float myCeasarIdleTimeDelay = 0.0f;
  float myCaesarIdleRandomLow = 0.0f;
  float myCaesarIdleRandomHight = 0.0f;

private:
  // What the manager keeps per unit id beside the unit's own feedback sound.
  struct UnitVoice
  {
    KS2_Sound* mySound = nullptr;
    KS2_Sound* myCaesarSound = nullptr;
    float myNextFeedbackTime = 0.0f;
    float myNextCaesarTime = 0.0f;
    float myLastCombatTime = -1000.0f;
    float myStress[NUM_STRESS_KINDS] = {};
    bool mySpecialAbilityFlag = false;
    const char* myFile = nullptr;
  };

  void ReadTunables();
  void RegisterConsoleVariables();
  void RemoveConsoleVariables();
  UnitVoice* Voice(const SYP_Unit* aUnit);
  const UnitVoice* Voice(const SYP_Unit* aUnit) const;
  bool IsSpeaking(const SYP_Unit* aUnit) const;
  KS2_Sound* FeedbackSound(const SYP_Unit* aUnit) const;
  bool IsInCombat(const SYP_Unit* aUnit) const;
  // The unit type's own set and the document's override set.
  const Zek* GetUnitSet(const SYP_Unit* aUnit) const;
  const Zek* GetOverrideSet(const SYP_Unit* aUnit, bool aCaesarFlag) const;
  static const Zek* GetList(const Zek* aSet, const char* aPath);
  static const char* GetKindListName(int aKind);
  int ChooseIndex(const Zek* aList);
  bool PlayRandomFromList(const Zek* aList, SYP_Unit* aUnit, float aVolume, bool aNoiseFlag);
  bool PlayOnUnit(const char* aFile, SYP_Unit* aUnit, float aVolume, bool aNoiseFlag);
  void StopUnitLine(SYP_Unit* aUnit);
  void PlayNoise();
  bool CanPlayLong(float aStress);
  bool PlayStressChoice(SYP_Unit* aUnit, int aKind, const char* aSetName);
  void AddStress(SYP_Unit* aUnit, int aKind);
  bool CheckCategoryCooldown(int aCategory);
  bool PlayAttackChoice(SYP_Unit* aUnit, SYP_Unit* aTarget);
  bool PlayAbility(SYP_Unit* aUnit, int aStage, const char* aSetName);
  bool PlayMoveList(SYP_Unit* aUnit, const char* aListName, float aVolume);
  bool PlayServiceLine(SYP_Unit* aUnit, const char* aListName, float aVolume);
  bool CanPlayCaesar(const SYP_Unit* aUnit, int aKind);
  bool PlayCaesar(SYP_Unit* aUnit, const Zek* aList, int aKind);
  void StopCaesar(SYP_Unit* aUnit);
  void UpdateIdleTalk();
  void CalmDown();
  static void StopSound(KS2_Sound*& aSound, float aFadeTime);
  static void DestroyIfFinished(KS2_Sound*& aSound);
  static float Now();

  const Zek* myDocument;
  World* myWorld;
  World myDefaultWorld;
  KC_GrowingArray<int> myPlayingUnits;
  KC_GrowingArray<SYP_Unit*> myNearbyUnits;
  float myLastStressClickTime = 0.0f;
  // Whether any unit's stress is above 0 (nothing to calm down otherwise).
  bool myStressedFlag = false;
  float myCategoryNextTime[NUM_CATEGORIES] = {};
  KS2_Sound* myNoiseSound = nullptr;
  KS2_Sound* myErrorSound = nullptr;
  KS2_Sound* myGlobalSound = nullptr;
  float myLastLongFeedbackTime;
  float myNextGlobalTime = 0.0f;
  float myNextKillShotTime = 0.0f;
  float myNextSpecificUnderFireTime = 0.0f;
  float myNextCaesarTime = 0.0f;
  float myCaesarKindNextTime[NUM_CAESAR_KINDS] = {};
  KC_GrowingArray<int> myCaesarUnits;
  float myNextIdleTime = 0.0f;
  int myIdleUnit = -1;
  int myCaesarUnit = -1;
  bool myCaesarEnabledFlag = true;
  KC_HashMap<const Zek*, int> myLastChoice;
  UnitVoice myUnitVoices[MAX_UNITS];
  const char* myLastFile = nullptr;
  bool myConsoleFlag = false;

  int myNumUnderAttackVoices = 0;
  int myNumDamageNotes = 0;
  int myNumAttackNotes = 0;
  int myNumFeedbackLists = 0;
  int myNumAbilityResponses[2][NUM_ABILITY_KINDS] = {};
  int myNumOrderVoices[NUM_ORDER_VOICES] = {};
  const SYP_Unit* myLastOrderVoiceUnit = nullptr;
  int myNumAAWarnings = 0;
  int myNumAllAboardCalls = 0;
  const SYP_Unit* myLastAAWarningUnit = nullptr;
};
