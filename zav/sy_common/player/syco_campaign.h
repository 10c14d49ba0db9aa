// One single-player campaign: its ordered mission and cutscene items (read
// from a campaign record), the player's progress through them (the furthest
// item reached and the medals earned), and the ways the save and load
// screens walk it.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "zavo_medal.h"
#include "zavo_savegamemanager.h"

#include <cstdint>

class ZAVO_StatsManager;
class Zek;

class SYCO_Campaign
{
public:
  enum
  {
    MAX_MEDALS_PER_ITEM = 3,
    MAX_MEDALS_PER_CAMPAIGN = 31,
  };

  struct Item
  {
    enum
    {
      KIND_MISSION = 0,
      KIND_CUTSCENE = 1,
    };
    Item();
    // Finds the medal of that id and marks its position completed.
    bool CompleteMedalByScript(uint32_t aMedalId, ZAVO_StatsManager* aManager) const;

    int myKind;
    KC_Str<char, 0> myFile;
    KC_Str<char, 0> myMissionText;
    KC_Str<char, 0> mySubtitleFile;
    KC_Str<KC_LocChar, 0> myTexts[4];
    KC_GrowingArray<ZAVO_Medal> myMedals;
    int myItemIndex;
  };

  class ItemSet
  {
  public:
    ItemSet() : myItems(nullptr), myCount(0) {}
    ~ItemSet() { Free(); }
    ItemSet(const ItemSet&) = delete;
    ItemSet& operator=(const ItemSet&) = delete;

    // The items of a campaign's "myItems" list; on failure the items read so
    // far stay.
    bool Load(const Zek* aList);
    Item* GetItem(int anIndex) const { return anIndex >= 0 && anIndex < myCount ? myItems[anIndex] : nullptr; }
    Item* FindItem(const char* aFile) const;
    // The accepted items before anItem; the count when it is absent or of a
    // kind not accepted.
    int IndexOf(const Item* anItem, bool aMissionsFlag = true, bool aCutscenesFlag = true) const;
    int Count() const { return myCount; }

  private:
    void Free();
    Item* LoadMission(const Zek* aRecord, const char* aFile, int anItemNumber, int& aCampaignMedals, bool& anOk);

    Item** myItems;
    int myCount;
  };

  SYCO_Campaign();
  SYCO_Campaign(const SYCO_Campaign&) = delete;
  SYCO_Campaign& operator=(const SYCO_Campaign&) = delete;

  bool Load(const Zek* aRecord);
  void ResetProgress();
  // An empty or unknown file clears the current item.
  void SetCurrentItem(const char* aFile);
  bool HasProgress() const { return !myCurrentItem.IsEmpty(); }
  Item* GetCurrentItem() const;
  bool IsCurrentItem(const Item* anItem) const { return anItem && anItem == GetCurrentItem(); }
  bool IsReached(const Item* anItem) const;
  // The item after the current one (the first without one), if its kind is
  // accepted.
  Item* GetNextItem(bool aMissionsFlag, bool aCutscenesFlag) const;
  void GetReachedItems(KC_GrowingArray<Item*>& anOut, bool aMissionsFlag, bool aCutscenesFlag) const;
  void GetRemainingItems(KC_GrowingArray<Item*>& anOut, bool aMissionsFlag, bool aCutscenesFlag) const;
  bool IsFinished() const;
  Item* FindItemForSave(const ZAVO_SaveGameManager::SaveGame* aSave) const;
  Item* GetNextItemAfterSave(const ZAVO_SaveGameManager::SaveGame* aSave, bool aMissionsFlag,
                             bool aCutscenesFlag) const;
  // Books the medals the statistics earned and moves the progress forward;
  // false when anItem is not one of this campaign's.
  bool CompleteItem(const Item* anItem, ZAVO_StatsManager* aManager);
  void GetItemMedals(const Item* anItem, KC_GrowingArray<const ZAVO_Medal*>& anOut, bool anAllFlag) const;
  void GetAllMedals(KC_GrowingArray<const ZAVO_Medal*>& anOut, bool anAllFlag) const;
  // Latest first: by date, or with aByCampaignFlag by item and date.
  void SortSaves(KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*>& someSaves, bool aByCampaignFlag) const;

  KC_Str<KC_LocChar, 0> myCampaignName;
  ItemSet myItems;
  KC_Str<char, 0> myCurrentItem;
  KC_GrowingArray<uint32_t> myEarnedMedals;
  bool myFreshFlag;

private:
  static bool Accepts(const Item* anItem, bool aMissionsFlag, bool aCutscenesFlag);
  // The accepted items up to the current one, or those after it.
  void CollectItems(KC_GrowingArray<Item*>& anOut, bool aMissionsFlag, bool aCutscenesFlag, bool aReachedFlag) const;
  bool IsEarned(uint32_t aMedalId) const { return myEarnedMedals.Find(aMedalId) >= 0; }
  bool SaveBefore(const ZAVO_SaveGameManager::SaveGame* anA, const ZAVO_SaveGameManager::SaveGame* aB,
                  bool aByCampaignFlag) const;
};
