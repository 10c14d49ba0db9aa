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
