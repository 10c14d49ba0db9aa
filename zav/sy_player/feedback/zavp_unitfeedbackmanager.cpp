#include "zavp_unitfeedbackmanager.h"

bool ZAVP_UnitFeedbackManager::PlayUnderAttack(const SYP_Unit*, int)
{
  ++myNumUnderAttackVoices;
  return false;
}

void ZAVP_UnitFeedbackManager::NoteDamage(const SYP_Unit*) { ++myNumDamageNotes; }

void ZAVP_UnitFeedbackManager::NoteAttack(const SYP_Unit*, const SYP_Unit*) { ++myNumAttackNotes; }

bool ZAVP_UnitFeedbackManager::PlayFeedbackList(const SYP_Unit*, const Zek* aFeedbackList)
{
  if (!aFeedbackList)
    return false;
  ++myNumFeedbackLists;
  return false;
}

bool ZAVP_UnitFeedbackManager::PlaySpecialAbilityResponse(const SYP_Unit*, int aKind, bool anOffensiveFlag)
{
  if (aKind < 0 || aKind >= NUM_ABILITY_KINDS)
    return false;
  ++myNumAbilityResponses[anOffensiveFlag ? 1 : 0][aKind];
  return false;
}
