// The game's one player profile with its defaults: the default names and the
// campaign set file the client gives, and the start-up that loads the
// profile, keeps the defaults where the files are missing and writes them.
#pragma once

#include "syco_profile.h"

class SYCO_ProfileManager : public SYCO_Profile
{
public:
  SYCO_ProfileManager(const char* aCampaignSetFile, const KC_LocChar* aDefaultPlayerName,
                      const KC_LocChar* aDefaultLastGameName, ZAVO_SaveGameManager* aSaveGames);

  // Defaults, then the files; a first run writes all three files.
  bool Init();
  bool SaveIfLoaded();
  bool LoadCampaigns() { return SYCO_Profile::LoadCampaigns(myCampaignSetFile.GetString()); }

  KC_Str<char, 0> myCampaignSetFile;
  KC_Str<KC_LocChar, 0> myDefaultPlayerName;
  KC_Str<KC_LocChar, 0> myDefaultLastGameName;
  bool myProfileUsableFlag;
};
