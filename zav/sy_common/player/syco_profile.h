// Everything the game remembers about its player between runs: the game
// options, the controller bindings, the names used in menus and on the
// network, the online-service login, the campaigns with the current one and
// its progress, and the debug view switches. Kept in "Game Options.txt",
// "Controller Options.txt" and "Player Profile.txt" (UTF-8 with a byte-order
// mark) in the user documents folder; a remembered password lives in the
// desktop's secret store, never in a file.
#pragma once

#include "kc_string.h"
#include "syco_campaignset.h"
#include "syco_controlleroptions.h"
#include "syco_gameoptions.h"
#include "syco_startingunitset.h"

class ZAVO_SaveGameManager;

class SYCO_Profile
{
public:
  enum
  {
    NUM_DEBUG_VIEW_FLAGS = 57,
    MAX_LINE = 2048,
  };

  struct LoginSettings
  {
    KC_Str<KC_LocChar, 0> myEmail;
    // As typed; kept only in memory and in the secret store.
    KC_Str<KC_LocChar, 0> myPassword;
    int mySaveSettingsFlag;  // 1: remember e-mail and password
  };

  explicit SYCO_Profile(ZAVO_SaveGameManager* aSaveGames);
  virtual ~SYCO_Profile();
  SYCO_Profile(const SYCO_Profile&) = delete;
  SYCO_Profile& operator=(const SYCO_Profile&) = delete;

  // Options, bindings and the profile file; false only when the profile file
  // is missing or lacks its byte-order mark.
  bool Load();
  bool Save();
  bool ResetProfile(const KC_LocChar* aPlayerName, const KC_LocChar* aLastGameName);
  bool LoadAs(const KC_LocChar* aPlayerName);
  bool LoadCampaigns(const char* aPath);
  bool SelectCampaign(int anIndex);
  bool SelectFirstCampaignForSave(const KC_LocChar* aSaveName);
  SYCO_Campaign* GetCurrentCampaign() const;
  void SetCampaignName(const KC_LocChar* aName);
  const SYCO_Campaign::Item* FindItemForSave(const KC_LocChar* aSaveName) const;
  const SYCO_Campaign::Item* FindItemForSaveFile(const char* aFileName) const;
  void ClearMissionCaches();
  const int* GetDebugViewFlags() const { return myDebugViewFlags; }
  void SetDebugViewFlags(const int* someFlags);

  // "Player Profile.txt" in the user documents folder.
  static bool GetFilePath(KC_String& anOut);

  SYCO_CampaignSet myCampaigns;
  SYCO_GameOptions myGameOptions;
  SYCO_ControllerOptions myControllerOptions;
  LoginSettings myLoginSettings;
  KC_Str<KC_LocChar, 0> myPlayerName;
  KC_Str<KC_LocChar, 0> myLastGameName;
  KC_Str<KC_LocChar, 0> myLANPlayerName;
  SYCO_StartingUnitSet myStartingUnitSet;
  int myLastSelectedDifficulty;
  bool myHaveDisplayedVoipWarning;
  KC_Str<KC_LocChar, 0> myCampaignName;
  KC_Str<KC_LocChar, 0> myCurrentCampaignName;
  SYCO_Campaign* myCurrentCampaign;
  ZAVO_SaveGameManager* mySaveGameManager;
  int myDebugViewFlags[NUM_DEBUG_VIEW_FLAGS];
  bool myDebugViewFlagsLoadedFlag;

private:
  void ReadLine(const char* aKey, const KC_LocChar* aValue, const char* aRawValue);
  bool WriteProfile(class KF_File& aFile) const;
  void LoadPassword();
  void SavePassword() const;
  const SYCO_Campaign::Item* FindItemForSaveRecord(const ZAVO_SaveGameManager::SaveGame* aSave) const;
};
