// One single-player medal of a campaign mission: its texts and the
// requirements on the local player's statistics that earn it, or a flag that
// only the mission's script can award it.
#pragma once

#include "kc_string.h"

#include <cstdint>

class ZAVO_StatsManager;
class Zek;

class ZAVO_Medal
{
public:
  enum
  {
    MAX_NAME_LENGTH = 255,
    MAX_DESCRIPTION_LENGTH = 1023,
    MAX_IMAGE_LENGTH = 255,
  };

  // Id 0, empty texts, no thresholds, no limits (-1).
  ZAVO_Medal();

  // Every field from a medal record (the id is the hash of its name); false
  // for no record.
  bool InitFromScript(const Zek* aRecord);
  // Whether the local player (the manager's first record) earned the medal
  // at position aPosition of its mission.
  bool IsEarned(ZAVO_StatsManager* aManager, int aPosition) const;

  bool operator==(const ZAVO_Medal& anOther) const;

  uint32_t myMedalId;
  KC_Str<KC_LocChar, 0> myName;
  KC_Str<KC_LocChar, 0> myDescription;
  KC_Str<char, 0> myImage;
  bool myCanOnlyBeCompletedViaPythonFlag;
  float myRequiredScore;
  float myRequiredKillDeathRatio;
  int myRequiredMaximumReinforcementsUsed;  // below 0: no limit
  float myRequiredScoreWithTA;
  int myRequiredMaxReinforcementLosses;          // below 0: no limit
  int myRequiredMaxFriendlyReinforcementLosses;  // below 0: no limit
};
