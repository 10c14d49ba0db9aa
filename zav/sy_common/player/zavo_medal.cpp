/*
 * Decides whether the player has earned a single-player medal. InitFromScript() fills the
 * thresholds from a script record, and IsEarned() weighs them against the statistics manager's
 * figures each time it is asked, keeping no result in the medal. A medal the manager already lists
 * as completed counts as earned before the thresholds are looked at.
 */
#include "zavo_medal.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "zavo_statsmanager.h"
#include "zek.h"

namespace
{
  // aText cut to aMax characters.
  template <typename C>
  void locAssignCut(KC_Str<C, 0>& anOut, const C* aText, int aMax)
  {
    int n = 0;
    while (aText[n] && n < aMax)
      ++n;
    anOut = KC_Str<C, 0>(aText, n);
  }
}

// The limits start at -1 because 0 is a real limit: it allows none at all.
ZAVO_Medal::ZAVO_Medal()
  : myMedalId(0), myCanOnlyBeCompletedViaPythonFlag(false), myRequiredScore(0.0f), myRequiredKillDeathRatio(0.0f),
    myRequiredMaximumReinforcementsUsed(-1), myRequiredScoreWithTA(0.0f), myRequiredMaxReinforcementLosses(-1),
    myRequiredMaxFriendlyReinforcementLosses(-1)
{
}

// Without a record no field is touched. Otherwise a missing text keeps its present value, while
// the flag and the numbers are overwritten with whatever the record returns.
bool ZAVO_Medal::InitFromScript(const Zek* aRecord)
{
  if (!aRecord)
  {
    KC_ERROR("ZAVO_Medal::InitFromScript(): Could not init medal!");
    KC_ASSERT_TEXT(false, "false");
    return false;
  }
  myMedalId = aRecord->GetNameHash();
  const KC_LocChar* locName = aRecord->GetMemberValueLocString("myName");
  const KC_LocChar* locDescription = aRecord->GetMemberValueLocString("myDescription");
  if (locName)
    locAssignCut(myName, locName, MAX_NAME_LENGTH);
  if (locDescription)
    locAssignCut(myDescription, locDescription, MAX_DESCRIPTION_LENGTH);
  const char* locImage = aRecord->GetMemberValue("myImage");
  if (locImage)
    locAssignCut(myImage, locImage, MAX_IMAGE_LENGTH);
  myCanOnlyBeCompletedViaPythonFlag = aRecord->GetMemberValueInt("myCanOnlyBeCompletedViaPythonFlag") != 0;
  myRequiredScore = aRecord->GetMemberValueFloat("myRequiredScore");
  myRequiredKillDeathRatio = aRecord->GetMemberValueFloat("myRequiredKillDeathRatio");
  myRequiredScoreWithTA = aRecord->GetMemberValueFloat("myRequiredScoreWithTA");
  myRequiredMaximumReinforcementsUsed = aRecord->GetMemberValueInt("myRequiredMaximumReinforcementsUsed");
  myRequiredMaxReinforcementLosses = aRecord->GetMemberValueInt("myRequiredMaxReinforcementLosses");
  myRequiredMaxFriendlyReinforcementLosses = aRecord->GetMemberValueInt("myRequiredMaxFriendlyReinforcementLosses");
  return true;
}

bool ZAVO_Medal::IsEarned(ZAVO_StatsManager* aManager, int aPosition) const
{
  if (!aManager)
    return false;
  // This comes before the script flag, so a medal awarded by the script is reported as earned. A
  // position out of range skips only this lookup; the thresholds below still decide.
  if (aPosition >= 0 && aPosition < MAX_SP_MEDALS_PER_MAP && aManager->IsMedalCompleted((unsigned)aPosition))
    return true;
  if (myCanOnlyBeCompletedViaPythonFlag)
    return false;
  const ZAVO_StatsManager::Stats* locStats = aManager->GetStats();
  if (!locStats)
  {
    KC_ASSERT_TEXT(false, "false");
    return false;
  }
  // The sum over unit types, roles and score types is made only for a positive threshold. With a
  // threshold of 0 the score stays 0 and passes.
  float locScore = 0.0f;
  if (myRequiredScore > 0.0f)
  {
    for (int i = 0; i < ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES; ++i)
      for (int j = 0; j < ZAVO_StatsManager::NUM_ROLE_IDS; ++j)
        for (unsigned k = 0; k < ZAVO_StatsManager::NUM_SCORE_TYPES; ++k)
          locScore += locStats->GetScore(i, j, k);
  }
  const unsigned locLosses = locStats->GetNumLosses();
  // 30 kills and 12 losses give 2.5. With no losses there is nothing to divide by, so the ratio
  // stays 0 and the final test lets it through on the loss count instead.
  const float locRatio = myRequiredKillDeathRatio > 0.0f && locLosses > 0
                           ? (float)locStats->GetNumKills() / (float)locLosses
                           : 0.0f;
  unsigned locReinforcements = 0;
  if (myRequiredMaximumReinforcementsUsed >= 0)
  {
    for (unsigned i = 0; i < (unsigned)ZAVO_StatsManager::NUM_UNIT_TYPE_INDICES; ++i)
      locReinforcements += locStats->GetNumLevelUps(i, 0);
  }
  if (myRequiredMaxFriendlyReinforcementLosses >= 0)
  {
    // The statistics keep no team history, so the losses of the player's
    // team mates cannot be summed: such a limit is never met.
    KC_ERROR("ZAVO_Medal::IsEarned(): medal %u limits friendly losses, which the statistics cannot tell",
             (unsigned int)myMedalId);
    return false;
  }
  // Every requirement must hold, and limits include their own value: with a limit of 3, three
  // losses pass and the fourth fails.
  return locScore >= myRequiredScore && (locLosses == 0 || locRatio >= myRequiredKillDeathRatio) &&
         (myRequiredMaximumReinforcementsUsed < 0 || locReinforcements <= (unsigned)myRequiredMaximumReinforcementsUsed) &&
         locStats->GetScoreWithTA() >= myRequiredScoreWithTA &&
         (myRequiredMaxReinforcementLosses < 0 || locLosses <= (unsigned)myRequiredMaxReinforcementLosses);
}

// Compares each field, the floats exactly. A field added to the medal must be added here too, or
// medals that differ only in it would compare equal.
bool ZAVO_Medal::operator==(const ZAVO_Medal& anOther) const
{
  return myMedalId == anOther.myMedalId && myName == anOther.myName && myDescription == anOther.myDescription &&
         myImage == anOther.myImage && myCanOnlyBeCompletedViaPythonFlag == anOther.myCanOnlyBeCompletedViaPythonFlag &&
         myRequiredScore == anOther.myRequiredScore && myRequiredKillDeathRatio == anOther.myRequiredKillDeathRatio &&
         myRequiredMaximumReinforcementsUsed == anOther.myRequiredMaximumReinforcementsUsed &&
         myRequiredScoreWithTA == anOther.myRequiredScoreWithTA &&
         myRequiredMaxReinforcementLosses == anOther.myRequiredMaxReinforcementLosses &&
         myRequiredMaxFriendlyReinforcementLosses == anOther.myRequiredMaxFriendlyReinforcementLosses;
}
