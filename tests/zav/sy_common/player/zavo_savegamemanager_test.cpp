// The save records in memory: finding saves of the current campaign by name,
// the most recent one, and by file name.
#include "zavo_savegamemanager.h"

#include <gtest/gtest.h>

namespace
{
  ZAVO_SaveGameManager::SaveGame* Save(const char16_t* aCampaign, const char16_t* aName, const char* aFile,
                                       uint32_t aDay)
  {
    ZAVO_SaveGameManager::SaveGame* locSave = new ZAVO_SaveGameManager::SaveGame();
    locSave->myCampaign = aCampaign;
    locSave->mySaveName = aName;
    locSave->myFileName = aFile;
    locSave->myDate.Set(2026, 5, aDay, 12, 0, 0);
    return locSave;
  }
}

TEST(ZavoSaveGameManagerTest, FindSaves)
{
  ZAVO_SaveGameManager m;
  m.SetDirectory("C:/saves/");
  ZAVO_SaveGameManager::SaveGame* a = Save(u"East", u"one", "C:\\saves\\Zav Save a.ZavSaveGame", 3);
  ZAVO_SaveGameManager::SaveGame* b = Save(u"East", u"two", "C:\\saves\\b.ZavSaveGame", 5);
  ZAVO_SaveGameManager::SaveGame* c = Save(u"East", u"three", "C:\\saves\\c.ZavSaveGame", 5);
  ZAVO_SaveGameManager::SaveGame* d = Save(u"West", u"one", "C:\\saves\\d.ZavSaveGame", 9);
  for (ZAVO_SaveGameManager::SaveGame* s : {a, b, c, d})
    ASSERT_TRUE(m.AddSave(s));
  EXPECT_EQ(m.FindSave(nullptr), nullptr);  // no campaign is current
  m.SetCurrentCampaign(u"East");
  EXPECT_EQ(m.FindSave(u"one"), a);
  EXPECT_EQ(m.FindSave(u"four"), nullptr);
  // The most recent; of equal dates the first; other campaigns ignored.
  EXPECT_EQ(m.FindSave(nullptr), b);
  m.SetCurrentCampaign(u"West");
  EXPECT_EQ(m.FindSave(u"one"), d);
  // Slashes become backslashes, doubled ones single; case is ignored.
  EXPECT_STREQ(m.MakePath("x/y.zavsavegame").GetString(), "C:\\saves\\x\\y.zavsavegame");
  EXPECT_EQ(m.FindSaveByFileName("B.zavsavegame"), b);
  EXPECT_EQ(m.FindSaveByFileName("none.ZavSaveGame"), nullptr);
  KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*> locList(4, 4, false);
  m.SetCurrentCampaign(u"East");
  m.GetSavesOfCurrentCampaign(locList);
  EXPECT_EQ(locList.Count(), 3);
}
