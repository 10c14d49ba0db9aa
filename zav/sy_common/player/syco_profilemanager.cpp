/*
 * Resets the profile to its defaults, loads the stored one over them and saves the result.
 * SaveIfLoaded() writes nothing until Init() has set the usable flag.
 */
#include "syco_profilemanager.h"

#include "kc_debug.h"

SYCO_ProfileManager::SYCO_ProfileManager(const char* aCampaignSetFile, const KC_LocChar* aDefaultPlayerName,
                                         const KC_LocChar* aDefaultLastGameName, ZAVO_SaveGameManager* aSaveGames)
  : SYCO_Profile(aSaveGames), myCampaignSetFile(aCampaignSetFile ? aCampaignSetFile : ""),
    myDefaultPlayerName(aDefaultPlayerName ? aDefaultPlayerName : u""),
    myDefaultLastGameName(aDefaultLastGameName ? aDefaultLastGameName : u""), myProfileUsableFlag(false)
{
}

bool SYCO_ProfileManager::Init()
{
  ResetProfile(myDefaultPlayerName.GetString(), myDefaultLastGameName.GetString());
  myProfileUsableFlag = LoadAs(myDefaultPlayerName.GetString());
  if (!myProfileUsableFlag)
  {
    KC_DEBUG("Failed to load current profile, initializing with default settings...");
    // A failed load still leaves a usable profile; otherwise SaveIfLoaded() would skip the write
    // and return true.
    myProfileUsableFlag = true;
  }
  return SaveIfLoaded();
}

bool SYCO_ProfileManager::SaveIfLoaded()
{
  return myProfileUsableFlag ? Save() : true;
}
