#include "zavo_savegamemanager.h"

#include "kc_stringutils.h"

#include <string>

ZAVO_SaveGameManager::ZAVO_SaveGameManager() : mySaveGames(8, 8, false)
{
}

ZAVO_SaveGameManager::~ZAVO_SaveGameManager()
{
  for (int i = 0; i < mySaveGames.Count(); ++i)
    delete mySaveGames[i];
}

ZAVO_SaveGameManager::SaveGame* ZAVO_SaveGameManager::FindSave(const KC_LocChar* aSaveName) const
{
  SaveGame* locBest = nullptr;
  for (int i = 0; i < mySaveGames.Count(); ++i)
  {
    SaveGame* locSave = mySaveGames[i];
    if (!(locSave->myCampaign == myCurrentCampaign))
      continue;
    if (aSaveName)
    {
      if (locSave->mySaveName == aSaveName)
        return locSave;
      continue;
    }
    if (!locBest || locBest->myDate < locSave->myDate)
      locBest = locSave;
  }
  return locBest;
}

KC_String ZAVO_SaveGameManager::MakePath(const char* aFileName) const
{
  std::string locPath = std::string(myDirectory.GetString()) + "/" + (aFileName ? aFileName : "");
  for (char& c : locPath)
    c = c == '/' ? '\\' : c;
  for (size_t p = locPath.find("\\\\"); p != std::string::npos; p = locPath.find("\\\\", p))
    locPath.erase(p, 1);
  return KC_String(locPath.c_str());
}

ZAVO_SaveGameManager::SaveGame* ZAVO_SaveGameManager::FindSaveByFileName(const char* aFileName) const
{
  const KC_String locPath = MakePath(aFileName);
  for (int i = 0; i < mySaveGames.Count(); ++i)
  {
    if (KC_StrCmpNoCase(mySaveGames[i]->myFileName.GetString(), locPath.GetString()) == 0)
      return mySaveGames[i];
  }
  return nullptr;
}

void ZAVO_SaveGameManager::GetSavesOfCurrentCampaign(KC_GrowingArray<SaveGame*>& anOut) const
{
  anOut.RemoveAll();
  for (int i = 0; i < mySaveGames.Count(); ++i)
  {
    if (mySaveGames[i]->myCampaign == myCurrentCampaign)
      anOut.Add(mySaveGames[i]);
  }
}
