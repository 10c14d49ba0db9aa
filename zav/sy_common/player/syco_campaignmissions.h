// Where a campaign finds the missions its items name: the client's mission
// cache answers with the texts of a mission file (four localised texts and a
// narrow one that the campaign item copies). The client layer installs its
// cache; without one no mission is known.
#pragma once

#include "kc_string.h"

class SYCO_CampaignMissions
{
public:
  struct Texts
  {
    KC_Str<KC_LocChar, 0> myTexts[4];
    KC_Str<char, 0> myMissionText;
  };

  virtual ~SYCO_CampaignMissions() {}
  // The texts of the mission at aFile; false when the mission is not known.
  virtual bool GetMission(const char* aFile, Texts& anOut) = 0;
  // Forgets what was cached; the campaigns' items stay.
  virtual void Clear() {}

  static void Install(SYCO_CampaignMissions* aMissions) { ourInstance = aMissions; }
  static SYCO_CampaignMissions* GetInstance() { return ourInstance; }

private:
  static inline SYCO_CampaignMissions* ourInstance = nullptr;
};
