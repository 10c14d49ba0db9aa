// The single-player save games of one profile: one record per save file,
// grouped by the campaign being played; the profile tells the manager the
// current campaign and finds saves by name or file. This holds the records in
// memory and their look-ups; listing, writing and loading the files come with
// the save-game format.
#pragma once

#include "kc_datetime.h"
#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class ZAVO_SaveGameManager
{
public:
  struct SaveGame
  {
    SaveGame() : myDifficulty(1), myMedals(5, 5, true) {}

    KC_Str<KC_LocChar, 0> myCampaign;
    KC_Str<KC_LocChar, 0> mySaveName;
    KC_String myFileName;
    KC_String myLastCompletedItem;  // the campaign's current item when saved
    KC_String myMission;            // empty: no in-game state
    int myDifficulty;
    KC_DateTime myDate;
    KC_GrowingArray<uint32_t> myMedals;
  };

  ZAVO_SaveGameManager();
  ~ZAVO_SaveGameManager();
  ZAVO_SaveGameManager(const ZAVO_SaveGameManager&) = delete;
  ZAVO_SaveGameManager& operator=(const ZAVO_SaveGameManager&) = delete;

  void SetDirectory(const char* aFolder) { myDirectory = aFolder; }
  const KC_String& GetDirectory() const { return myDirectory; }
  void SetCurrentCampaign(const KC_LocChar* aName) { myCurrentCampaign = aName ? aName : u""; }
  const KC_Str<KC_LocChar, 0>& GetCurrentCampaign() const { return myCurrentCampaign; }
  // Takes aSave.
  bool AddSave(SaveGame* aSave) { return mySaveGames.Add(aSave); }
  int GetNumSaves() const { return mySaveGames.Count(); }

  // The first save of the current campaign with that name; with null the
  // most recent one (the first of equal dates).
  SaveGame* FindSave(const KC_LocChar* aSaveName) const;
  // The save whose path is the folder and aFileName, ignoring case.
  SaveGame* FindSaveByFileName(const char* aFileName) const;
  // "folder/name" with backslashes, doubled ones made single.
  KC_String MakePath(const char* aFileName) const;
  void GetSavesOfCurrentCampaign(KC_GrowingArray<SaveGame*>& anOut) const;

private:
  KC_String myDirectory;
  KC_Str<KC_LocChar, 0> myCurrentCampaign;
  KC_GrowingArray<SaveGame*> mySaveGames;
};
