// The single-player save games of one profile: one record per save file,
// grouped by the campaign being played; the profile tells the manager the
// current campaign and finds saves by name or file. It lists the save files
// of its folder, writes saves (campaign progress and, during a mission, the
// whole in-game state through the persistence manager) and starts loading
// them.
//
// A save file begins with the rich saved-game header the desktop shell reads
// (8232 bytes, then a 128 x 128 BMP thumbnail of 49206 bytes) and the game's
// body follows at 57438: "KSVZAV", version 7, names, date, difficulty,
// medals and the length-prefixed persistence stream. A file without the
// header is read as a body from offset 0.
#pragma once

#include "kc_datetime.h"
#include "kc_growingarray.h"
#include "kc_string.h"

#include <cstdint>

class KC_Image;
class KF_File;
class SYCO_Campaign;
class SYCO_Profile;

class ZAVO_SaveGameManager
{
public:
  enum
  {
    HEADER_MAGIC = 0x484D4752,  // "RGMH"
    HEADER_VERSION = 1,
    HEADER_SIZE = 8232,
    HEADER_TEXT_UNITS = 1024,
    THUMBNAIL_SIZE = 128,
    THUMBNAIL_BYTES = 49206,
    BODY_OFFSET = HEADER_SIZE + THUMBNAIL_BYTES,
    BODY_VERSION = 7,
  };

  // The game's identifier in the shell's games list.
  static const uint8_t ourGameId[16];

  // The rich saved-game header, kept as its bytes.
  class VistaSaveGameHeader
  {
  public:
    VistaSaveGameHeader();
    void SetSaveName(const KC_LocChar* aName) { SetText(2088, aName); }
    void SetLevelName(const KC_LocChar* aName) { SetText(4136, aName); }
    // Writes the header and the thumbnail block; the screenshot (or null) is
    // made 24-bit, 128 x 128 and flipped in place.
    bool Write(KF_File& aFile, const KC_LocChar* aSaveName, KC_Image* aScreenshot);
    const uint8_t* GetBytes() const { return myBytes; }

  private:
    // At most 1023 units and a NUL, the rest zero.
    void SetText(int anOffset, const KC_LocChar* aText);
    void SetU32(int anOffset, uint32_t aValue);

    uint8_t myBytes[HEADER_SIZE];
  };

  struct SaveGame
  {
    SaveGame() : myDifficulty(1), myMedals(5, 5, true) {}

    // A listed record from a file: null, with an error logged, for a file
    // that is not a save of this version, is damaged, or belongs to another
    // campaign than a non-empty filter.
    static SaveGame* CreateFromFile(const KC_LocChar* aCampaignFilter, const char* aPath);
    // Reads the body up to and including the date; the file is then where
    // the difficulty starts.
    bool ValidateHeader(KF_File& aFile);
    // The header, the thumbnail and the body up to the date.
    bool Write(KF_File& aFile, KC_Image* aScreenshot);

    KC_Str<KC_LocChar, 0> myCampaign;
    KC_Str<KC_LocChar, 0> mySaveName;
    KC_String myFileName;
    KC_String myLastCompletedItem;  // the campaign's current item when saved
    KC_String myMission;            // empty: no in-game state
    int myDifficulty;
    KC_DateTime myDate;
    VistaSaveGameHeader myHeader;
    KC_GrowingArray<uint32_t> myMedals;
  };

  ZAVO_SaveGameManager();
  ~ZAVO_SaveGameManager();
  ZAVO_SaveGameManager(const ZAVO_SaveGameManager&) = delete;
  ZAVO_SaveGameManager& operator=(const ZAVO_SaveGameManager&) = delete;

  // Creates the folder and lists its saves; true.
  bool Init(const char* aFolder);
  void BuildSaveGameList();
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
  // The distinct campaign names of all records.
  void GetCampaignNames(KC_GrowingArray<KC_Str<KC_LocChar, 0>>& anOut) const;
  SaveGame* GetSave(int anIndex) const { return anIndex >= 0 && anIndex < mySaveGames.Count() ? mySaveGames[anIndex] : nullptr; }

  // Deletes the file of the current campaign's save of that name and then
  // its record; false (record kept) when the file stays.
  bool DeleteSave(const KC_LocChar* aSaveName);
  // Writes a save of the current campaign: aLastCompletedItem is the file of
  // the campaign's current item (or null), aMissionFile the map being played
  // (null or empty: campaign progress only), aScreenshot null or the picture
  // for the thumbnail (changed in place). The new file is complete before an
  // older save of that name goes; a failed save leaves the old file and
  // record as they were.
  bool Save(const KC_LocChar* aSaveName, const char* aLastCompletedItem, int aDifficulty,
            const SYCO_Campaign* aCampaign, const char* aMissionFile, KC_Image* aScreenshot);
  // 0: failure; 1: the campaign progress was restored; 2: it was, and the
  // in-game state is loading (the game re-creates its objects and then
  // finishes the load with the persistence manager).
  int StartLoadingGame(const KC_LocChar* aSaveName, SYCO_Profile& aProfile);
  int LoadGameByFileName(const char* aFileName, SYCO_Profile& aProfile);
  // The campaign progress from the record in memory; false without it.
  bool RestoreCampaignProgress(const KC_LocChar* aSaveName, SYCO_Profile& aProfile);

private:
  // The file name for a save made at aDate: the first of "... (ss)",
  // "... (ss) 2", ... that no other save uses and no file holds, aSelf's own
  // file excepted.
  KC_String MakeSaveFileName(const KC_DateTime& aDate, const SaveGame* aSelf) const;
  static void ApplyCampaignProgress(SYCO_Profile& aProfile, int aDifficulty, const KC_GrowingArray<uint32_t>& someMedals,
                                    const char* aLastCompletedItem);
  void RemoveRecord(SaveGame* aSave);

  KC_String myDirectory;
  KC_Str<KC_LocChar, 0> myCurrentCampaign;
  KC_GrowingArray<SaveGame*> mySaveGames;
};
