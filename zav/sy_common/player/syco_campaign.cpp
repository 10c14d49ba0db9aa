/*
 * Turns a campaign record into an ordered array of items and answers questions about the player's
 * way through it. Progress is stored as the file name of the furthest item; GetCurrentItem turns
 * it back into an item with FindItem, and the other queries then compare positions. SetCurrentItem
 * and CompleteItem move it, while Load clears it before reading the items. The item set owns its
 * items, and the lists of items and medals handed out hold bare pointers into it, so they end when
 * the set is loaded again.
 */
#include "syco_campaign.h"

#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "os_time.h"
#include "syco_campaignmissions.h"
#include "zavo_statsmanager.h"
#include "zek.h"

#include <cstring>

SYCO_Campaign::Item::Item() : myKind(KIND_MISSION), myMedals(MAX_MEDALS_PER_ITEM, MAX_MEDALS_PER_ITEM, true), myItemIndex(0)
{
}

// The statistics manager is told the medal's position in the item, not its id. A null manager, or
// a position at or past MAX_SP_MEDALS_PER_MAP, books nothing, yet the result is still true because
// the medal was found.
bool SYCO_Campaign::Item::CompleteMedalByScript(uint32_t aMedalId, ZAVO_StatsManager* aManager) const
{
  for (int j = 0; j < myMedals.Count(); ++j)
  {
    if (myMedals[j].myMedalId == aMedalId)
    {
      if (aManager && j < MAX_SP_MEDALS_PER_MAP)
        aManager->SetMedalCompleted((unsigned)j);
      return true;
    }
  }
  return false;
}

// ---- Items ---------------------------------------------------------------------------------------

void SYCO_Campaign::ItemSet::Free()
{
  for (int i = 0; i < myCount; ++i)
    delete myItems[i];
  delete[] myItems;
  myItems = nullptr;
  myCount = 0;
}

// Texts come from the installed mission cache, medals from the record. An unknown mission or a
// medal that fails to initialise gives null with anOk false, which ends the whole load; too many
// medals only drops the surplus.
SYCO_Campaign::Item* SYCO_Campaign::ItemSet::LoadMission(const Zek* aRecord, const char* aFile, int anItemNumber,
                                                         int& aCampaignMedals, bool& anOk)
{
  anOk = false;
  SYCO_CampaignMissions* locMissions = SYCO_CampaignMissions::GetInstance();
  SYCO_CampaignMissions::Texts locTexts;
  if (!locMissions || !locMissions->GetMission(aFile, locTexts))
  {
    KC_ERROR("DESIGNTEAM: SYCO_Campaign::ItemSet::Load(): unknown mission '%s' in item #%u", aFile,
             (unsigned int)anItemNumber);
    return nullptr;
  }
  Item* locItem = new Item();
  locItem->myKind = Item::KIND_MISSION;
  locItem->myFile = aFile;
  locItem->myMissionText = locTexts.myMissionText;
  for (int t = 0; t < 4; ++t)
    locItem->myTexts[t] = locTexts.myTexts[t];
  const Zek* locMedals = aRecord->GetMember("myMedalsForCompletion", 2);
  for (int m = 0; locMedals && m < locMedals->GetNumMembers(); ++m)
  {
    if (m >= MAX_MEDALS_PER_ITEM)
    {
      KC_ERROR("DESIGNTEAM: Too many medals in item #%u, max is %u", (unsigned int)anItemNumber,
               (unsigned int)MAX_MEDALS_PER_ITEM);
      break;
    }
    // The count runs on across all items of one load. After ten missions with three medals each it
    // is 30, so the eleventh mission gets one medal, and its second finds 31 and stops here.
    if (aCampaignMedals >= MAX_MEDALS_PER_CAMPAIGN)
    {
      KC_ERROR("DESIGNTEAM: Too many medals in campaign, max is %u", (unsigned int)MAX_MEDALS_PER_CAMPAIGN);
      break;
    }
    ZAVO_Medal locMedal;
    if (!locMedal.InitFromScript(locMedals->GetMember((unsigned int)m)))
    {
      KC_ERROR("DESIGNTEAM: Failed to init medal #%u in item #%u", (unsigned int)m, (unsigned int)anItemNumber);
      delete locItem;
      return nullptr;
    }
    locItem->myMedals.Add(locMedal);
    ++aCampaignMedals;
  }
  anOk = true;
  return locItem;
}

bool SYCO_Campaign::ItemSet::Load(const Zek* aList)
{
  const int locCount = aList ? aList->GetNumMembers() : 0;
  // Checked before Free, so a missing or empty list leaves the earlier items in place.
  if (locCount <= 0)
  {
    KC_ERROR("SYCO_Campaign::ItemSet::Load(): campaign had zero items");
    return false;
  }
  Free();
  // The trailing parentheses set each slot to null. An early return below leaves later slots
  // unfilled although myCount already covers them, and FindItem, IndexOf and Free depend on
  // finding null there.
  myItems = new Item*[locCount]();
  myCount = locCount;
  int locCampaignMedals = 0;
  for (int i = 0; i < locCount; ++i)
  {
    const uint32_t locStart = OS_GetMilliseconds();
    const Zek* locRecord = aList->GetMember((unsigned int)i);
    const bool locCutscene = locRecord->IsType("Cutscene");
    if (!locCutscene && !locRecord->IsType("Mission"))
    {
      KC_ERROR("DESIGNTEAM: SYCO_Campaign::ItemSet::Load(): item #%u is neither a mission nor a cutscene",
               (unsigned int)i);
      return false;
    }
    const char* locFile = locRecord->GetMemberValue("myFile");
    Item* locItem = nullptr;
    if (locCutscene)
    {
      locItem = new Item();
      locItem->myKind = Item::KIND_CUTSCENE;
      locItem->myFile = locFile ? locFile : "";
      const KC_LocChar* locName = locRecord->GetMemberValueLocString("myName");
      const KC_LocChar* locDescription = locRecord->GetMemberValueLocString("myDescription");
      const char* locSubtitles = locRecord->GetMemberValue("mySubtitleFile");
      locItem->myTexts[0] = locItem->myTexts[1] = locName ? locName : u"";
      locItem->myTexts[2] = locItem->myTexts[3] = locDescription ? locDescription : u"";
      locItem->mySubtitleFile = locSubtitles ? locSubtitles : "";
    }
    else
    {
      bool locOk = false;
      locItem = LoadMission(locRecord, locFile ? locFile : "", i, locCampaignMedals, locOk);
      if (!locOk)
        return false;
    }
    locItem->myItemIndex = i;
    myItems[i] = locItem;
    KC_DEBUG_EXTRA("loaded item %2d in %3d ms (%s)", i, (int)(OS_GetMilliseconds() - locStart),
                   locItem->myFile.GetString());
  }
  return true;
}

// The match is exact and case-sensitive, and the first one wins. Progress is kept as a file name,
// so of two items with the same file only the earlier can be the current item.
SYCO_Campaign::Item* SYCO_Campaign::ItemSet::FindItem(const char* aFile) const
{
  for (int i = 0; aFile && i < myCount; ++i)
  {
    if (myItems[i] && strcmp(myItems[i]->myFile.GetString(), aFile) == 0)
      return myItems[i];
  }
  return nullptr;
}

// Given a mission, a cutscene and a second mission, the second mission has index 1 when cutscenes
// are not accepted and 2 when both kinds are. The not-found result is the count of all items,
// which is above any real index.
int SYCO_Campaign::ItemSet::IndexOf(const Item* anItem, bool aMissionsFlag, bool aCutscenesFlag) const
{
  if (!anItem || !SYCO_Campaign::Accepts(anItem, aMissionsFlag, aCutscenesFlag))
    return myCount;
  int locIndex = 0;
  for (int i = 0; i < myCount; ++i)
  {
    if (myItems[i] == anItem)
      return locIndex;
    if (myItems[i] && SYCO_Campaign::Accepts(myItems[i], aMissionsFlag, aCutscenesFlag))
      ++locIndex;
  }
  return myCount;
}

// ---- The campaign ----------------------------------------------------------------------------

SYCO_Campaign::SYCO_Campaign() : myEarnedMedals(50, 20, true), myFreshFlag(true)
{
}

bool SYCO_Campaign::Accepts(const Item* anItem, bool aMissionsFlag, bool aCutscenesFlag)
{
  return anItem && (anItem->myKind == Item::KIND_MISSION ? aMissionsFlag : aCutscenesFlag);
}

bool SYCO_Campaign::Load(const Zek* aRecord)
{
  const KC_LocChar* locName = aRecord ? aRecord->GetMemberValueLocString("myCampaignName") : nullptr;
  myCampaignName = locName ? locName : u"";
  // The stored file name belongs to the old items, so it is dropped before new ones are read. A
  // null record also resets progress, but returns false and leaves the old items.
  ResetProgress();
  const Zek* locItems = aRecord ? aRecord->GetMember("myItems") : nullptr;
  return locItems && myItems.Load(locItems);
}

void SYCO_Campaign::ResetProgress()
{
  myCurrentItem = "";
  myEarnedMedals.RemoveAll();
  myFreshFlag = true;
}

void SYCO_Campaign::SetCurrentItem(const char* aFile)
{
  const Item* locItem = aFile && aFile[0] ? myItems.FindItem(aFile) : nullptr;
  myCurrentItem = locItem ? locItem->myFile.GetString() : "";
}

SYCO_Campaign::Item* SYCO_Campaign::GetCurrentItem() const
{
  return myCurrentItem.IsEmpty() ? nullptr : myItems.FindItem(myCurrentItem.GetString());
}

// A null or foreign item gets the full count from IndexOf, which no current item reaches, so it is
// never reported as reached.
bool SYCO_Campaign::IsReached(const Item* anItem) const
{
  const Item* locCurrent = GetCurrentItem();
  return locCurrent && myItems.IndexOf(locCurrent) >= myItems.IndexOf(anItem);
}

SYCO_Campaign::Item* SYCO_Campaign::GetNextItem(bool aMissionsFlag, bool aCutscenesFlag) const
{
  const Item* locCurrent = GetCurrentItem();
  // Only the directly following item is looked at. If that is a cutscene and only missions are
  // accepted, the answer is null, not the mission behind it.
  Item* locNext = myItems.GetItem(locCurrent ? locCurrent->myItemIndex + 1 : 0);
  return Accepts(locNext, aMissionsFlag, aCutscenesFlag) ? locNext : nullptr;
}

void SYCO_Campaign::CollectItems(KC_GrowingArray<Item*>& anOut, bool aMissionsFlag, bool aCutscenesFlag,
                                 bool aReachedFlag) const
{
  anOut.RemoveAll();
  const Item* locCurrent = GetCurrentItem();
  // Without a current item the list stays empty for either value of aReachedFlag.
  if (!locCurrent)
    return;
  const int locLimit = myItems.IndexOf(locCurrent);
  for (int i = 0; i < myItems.Count(); ++i)
  {
    Item* locItem = myItems.GetItem(i);
    // Positions here count both kinds, whatever the filter, so that they compare with locLimit.
    // With the current item at 2, items 0 to 2 match a true aReachedFlag and items from 3 on match
    // a false one.
    if (Accepts(locItem, aMissionsFlag, aCutscenesFlag) && (myItems.IndexOf(locItem) <= locLimit) == aReachedFlag)
      anOut.Add(locItem);
  }
}

void SYCO_Campaign::GetReachedItems(KC_GrowingArray<Item*>& anOut, bool aMissionsFlag, bool aCutscenesFlag) const
{
  CollectItems(anOut, aMissionsFlag, aCutscenesFlag, true);
}

void SYCO_Campaign::GetRemainingItems(KC_GrowingArray<Item*>& anOut, bool aMissionsFlag, bool aCutscenesFlag) const
{
  CollectItems(anOut, aMissionsFlag, aCutscenesFlag, false);
}

bool SYCO_Campaign::IsFinished() const
{
  return myItems.Count() == 0 || GetCurrentItem() == myItems.GetItem(myItems.Count() - 1);
}

SYCO_Campaign::Item* SYCO_Campaign::FindItemForSave(const ZAVO_SaveGameManager::SaveGame* aSave) const
{
  return aSave ? myItems.FindItem(aSave->myMission.GetString()) : nullptr;
}

SYCO_Campaign::Item* SYCO_Campaign::GetNextItemAfterSave(const ZAVO_SaveGameManager::SaveGame* aSave,
                                                         bool aMissionsFlag, bool aCutscenesFlag) const
{
  const Item* locLast = aSave ? myItems.FindItem(aSave->myLastCompletedItem.GetString()) : nullptr;
  Item* locNext = myItems.GetItem(locLast ? locLast->myItemIndex + 1 : 0);
  return Accepts(locNext, aMissionsFlag, aCutscenesFlag) ? locNext : nullptr;
}

bool SYCO_Campaign::CompleteItem(const Item* anItem, ZAVO_StatsManager* aManager)
{
  // Membership is tested by address: an item of another campaign may have the same index but is a
  // different object. SYCO_CampaignSet::CompleteItem relies on this refusal to find the owner.
  if (!anItem || myItems.GetItem(anItem->myItemIndex) != anItem)
    return false;
  for (int j = 0; aManager && j < anItem->myMedals.Count(); ++j)
  {
    if (anItem->myMedals[j].IsEarned(aManager, j))
      myEarnedMedals.Add(anItem->myMedals[j].myMedalId);
  }
  // Progress only moves forward. With the current item at 3, completing item 1 again still books
  // medals but leaves the current item alone, while completing item 5 moves straight to it.
  if (!IsReached(anItem))
    myCurrentItem = anItem->myFile.GetString();
  return true;
}

void SYCO_Campaign::GetItemMedals(const Item* anItem, KC_GrowingArray<const ZAVO_Medal*>& anOut, bool anAllFlag) const
{
  anOut.RemoveAll();
  for (int j = 0; anItem && j < anItem->myMedals.Count(); ++j)
  {
    if (anAllFlag || IsEarned(anItem->myMedals[j].myMedalId))
      anOut.Add(&anItem->myMedals[j]);
  }
}

void SYCO_Campaign::GetAllMedals(KC_GrowingArray<const ZAVO_Medal*>& anOut, bool anAllFlag) const
{
  anOut.RemoveAll();
  for (int i = 0; i < myItems.Count(); ++i)
  {
    const Item* locItem = myItems.GetItem(i);
    for (int j = 0; locItem && j < locItem->myMedals.Count(); ++j)
    {
      if (anAllFlag || IsEarned(locItem->myMedals[j].myMedalId))
        anOut.Add(&locItem->myMedals[j]);
    }
  }
}

bool SYCO_Campaign::SaveBefore(const ZAVO_SaveGameManager::SaveGame* anA, const ZAVO_SaveGameManager::SaveGame* aB,
                               bool aByCampaignFlag) const
{
  const bool locEarlier = anA->myDate < aB->myDate;
  if (!aByCampaignFlag)
    return locEarlier;
  auto locItemOf = [this](const ZAVO_SaveGameManager::SaveGame* aSave) {
    // A save whose mission is not in this campaign is placed by its last completed item. If that
    // is unknown too, the comparison answers false and the merge keeps the pair as it stands.
    const Item* locItem = myItems.FindItem(aSave->myMission.GetString());
    return locItem ? locItem : myItems.FindItem(aSave->myLastCompletedItem.GetString());
  };
  const Item* locA = locItemOf(anA);
  const Item* locB = locItemOf(aB);
  if (!locA || !locB)
    return false;
  return myItems.IndexOf(locA) < myItems.IndexOf(locB) && locEarlier;
}

void SYCO_Campaign::SortSaves(KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*>& someSaves, bool aByCampaignFlag) const
{
  const int n = someSaves.Count();
  if (n < 2)
    return;
  // A stable merge sort, earliest first, then reversed.
  KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*> locBuffer(n, 1, false);
  // Filling the buffer brings its count to n, so the merges below can assign by index.
  for (int i = 0; i < n; ++i)
    locBuffer.Add(someSaves[i]);
  for (int locWidth = 1; locWidth < n; locWidth *= 2)
  {
    // The bound skips a run without a right-hand partner. With n = 5, width 1 merges the pairs at
    // 0 and 2, width 2 merges 0 to 3, and width 4 brings in the fifth (middle 4, high 5).
    for (int locLow = 0; locLow < n - locWidth; locLow += 2 * locWidth)
    {
      const int locMid = locLow + locWidth;
      const int locHigh = locMid + locWidth < n ? locMid + locWidth : n;
      int a = locLow, b = locMid, o = locLow;
      while (a < locMid && b < locHigh)
        locBuffer[o++] = SaveBefore(someSaves[b], someSaves[a], aByCampaignFlag) ? someSaves[b++] : someSaves[a++];
      while (a < locMid)
        locBuffer[o++] = someSaves[a++];
      while (b < locHigh)
        locBuffer[o++] = someSaves[b++];
      for (int i = locLow; i < locHigh; ++i)
        someSaves[i] = locBuffer[i];
    }
  }
  // The reversal turns ties around as well: sorted by date, saves of equal date end in the
  // opposite of their input order.
  for (int i = 0; i < n / 2; ++i)
  {
    ZAVO_SaveGameManager::SaveGame* locSwap = someSaves[i];
    someSaves[i] = someSaves[n - 1 - i];
    someSaves[n - 1 - i] = locSwap;
  }
}
