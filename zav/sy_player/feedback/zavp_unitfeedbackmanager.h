// The local player's unit voices. Here: the calls the units make when they
// are hit or attacked; each voice call answers whether a voice played. The
// voices themselves come with the feedback data; without it nothing plays and
// the calls are only counted.
#pragma once

class SYP_Unit;
class Zek;

class ZAVP_UnitFeedbackManager
{
public:
  ZAVP_UnitFeedbackManager() : myNumUnderAttackVoices(0), myNumDamageNotes(0), myNumAttackNotes(0) {}
  virtual ~ZAVP_UnitFeedbackManager() {}

  // The unit's under-attack line for the attacker's combined type.
  virtual bool PlayUnderAttack(const SYP_Unit* aUnit, int anAttackerType);
  // Notes that the unit lost health.
  virtual void NoteDamage(const SYP_Unit* aUnit);
  // Notes the attack of the pair (the attacker may be null).
  virtual void NoteAttack(const SYP_Unit* aUnit, const SYP_Unit* anAttacker);
  // The warning that one of the local player's aircraft entered enemy air
  // defence.
  virtual bool PlayAAWarningFeedback(const SYP_Unit* aUnit)
  {
    ++myNumAAWarnings;
    myLastAAWarningUnit = aUnit;
    return false;
  }
  int GetNumAAWarnings() const { return myNumAAWarnings; }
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
  // How many responses of the kind (and offensive or defensive) were asked for.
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
  virtual bool PlayOrderVoice(const SYP_Unit* aUnit, int aVoice)
  {
    if (aVoice < 0 || aVoice >= NUM_ORDER_VOICES)
      return false;
    ++myNumOrderVoices[aVoice];
    myLastOrderVoiceUnit = aUnit;
    return false;
  }
  int GetNumOrderVoices(int aVoice) const
  {
    return aVoice >= 0 && aVoice < NUM_ORDER_VOICES ? myNumOrderVoices[aVoice] : 0;
  }
  const SYP_Unit* GetLastOrderVoiceUnit() const { return myLastOrderVoiceUnit; }

  int GetNumFeedbackLists() const { return myNumFeedbackLists; }
  int GetNumUnderAttackVoices() const { return myNumUnderAttackVoices; }
  int GetNumDamageNotes() const { return myNumDamageNotes; }
  int GetNumAttackNotes() const { return myNumAttackNotes; }

private:
  int myNumUnderAttackVoices;
  int myNumDamageNotes;
  int myNumAttackNotes;
  int myNumFeedbackLists = 0;
  int myNumAbilityResponses[2][NUM_ABILITY_KINDS] = {};
  int myNumOrderVoices[NUM_ORDER_VOICES] = {};
  const SYP_Unit* myLastOrderVoiceUnit = nullptr;
  int myNumAAWarnings = 0;
  const SYP_Unit* myLastAAWarningUnit = nullptr;
};

typedef ZAVP_UnitFeedbackManager SYP_UnitFeedback;
