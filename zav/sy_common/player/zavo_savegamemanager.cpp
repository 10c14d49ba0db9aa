/*
 * Keeps a list of the save files in one folder, writes new ones and puts a stored one back into
 * play. Init() scans the folder and makes a record for each file it can read; saving, deleting and
 * lookups then work on those records, and a lookup by save name sees only the current campaign. A
 * file is a header with a thumbnail, then a body that closes with a length and the in-game state
 * it measures; the reading and writing code must agree on that order. StartLoadingGame() reads the
 * file again, whereas RestoreCampaignProgress() uses the record alone. The manager owns the
 * records it hands out.
 */
#include "zavo_savegamemanager.h"

#include "kc_bmpsaver.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "syco_campaign.h"
#include "syco_persistencemanager.h"
#include "syco_persistencestream.h"
#include "syco_profile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// {5A617672-6F6E-4173-8D2C-5341564547A1}, this game's own.
const uint8_t ZAVO_SaveGameManager::ourGameId[16] = {0x72, 0x76, 0x61, 0x5A, 0x6E, 0x6F, 0x73, 0x41,
                                                     0x8D, 0x2C, 0x53, 0x41, 0x56, 0x45, 0x47, 0xA1};

namespace
{
  const char locMagic[] = "KSVZAV";
  // Matched without regard to case, because MakeSaveFileName() ends its names with the same
  // letters in mixed case.
  const char locExtension[] = ".zavsavegame";

  // Names in log lines.
  std::string Utf8(const KC_LocChar* aText)
  {
    std::string locOut;
    for (size_t i = 0; aText && aText[i]; ++i)
    {
      uint32_t c = aText[i];
      // A high surrogate is joined only with a low one right after it; the look ahead stays within
      // the text because a terminating zero follows the last unit. D83D DE00 gives 0x10000 + (0x3D
      // << 10) + 0x200 = 0x1F600, which takes the four-byte branch.
      if (c >= 0xD800 && c <= 0xDBFF && aText[i + 1] >= 0xDC00 && aText[i + 1] <= 0xDFFF)
      {
        c = 0x10000 + ((c - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
        ++i;
      }
      if (c < 0x80)
        locOut += (char)c;
      else if (c < 0x800)
        locOut += {(char)(0xC0 | (c >> 6)), (char)(0x80 | (c & 0x3F))};
      else if (c < 0x10000)
        locOut += {(char)(0xE0 | (c >> 12)), (char)(0x80 | ((c >> 6) & 0x3F)), (char)(0x80 | (c & 0x3F))};
      else
        locOut += {(char)(0xF0 | (c >> 18)), (char)(0x80 | ((c >> 12) & 0x3F)), (char)(0x80 | ((c >> 6) & 0x3F)),
                   (char)(0x80 | (c & 0x3F))};
    }
    return locOut;
  }

  // Low byte first on any machine: 0x01020304 is stored as 04 03 02 01.
  bool WriteU32(KF_File& aFile, uint32_t aValue)
  {
    const uint8_t b[4] = {(uint8_t)aValue, (uint8_t)(aValue >> 8), (uint8_t)(aValue >> 16), (uint8_t)(aValue >> 24)};
    return aFile.Write(b, 4);
  }

  uint32_t Remaining(const KF_File& aFile)
  {
    // A position at or past the end gives 0; a plain unsigned subtraction could wrap to a huge
    // count and defeat the length checks that rely on it.
    return aFile.GetSize() > aFile.GetPos() ? aFile.GetSize() - aFile.GetPos() : 0;
  }

  // The body's fields from the magic to the date.
  struct BodyStart
  {
    KC_String myMagic;
    uint32_t myVersion = 0;
    KC_Str<KC_LocChar, 0> myCampaign;
    KC_Str<KC_LocChar, 0> mySaveName;
    KC_String myLastCompletedItem;
    KC_String myMission;
    uint32_t myDate[6] = {};
  };

  // Only reads the version; the callers compare it, so that a foreign file and a wrong version get
  // different messages. The file is left at the campaign name.
  bool ReadMagicAndVersion(KF_File& aFile, BodyStart& anOut)
  {
    return SYCO_ReadShortString(aFile, anOut.myMagic) && anOut.myMagic == locMagic &&
           SYCO_ReadU32(aFile, anOut.myVersion);
  }

  // After the campaign name: the save name, the last completed item, the
  // mission file and the date.
  bool ReadNamesAndDate(KF_File& aFile, BodyStart& anOut)
  {
    bool r = SYCO_ReadLocString(aFile, anOut.mySaveName) && SYCO_ReadShortString(aFile, anOut.myLastCompletedItem) &&
             SYCO_ReadShortString(aFile, anOut.myMission);
    for (int i = 0; r && i < 6; ++i)
      r = SYCO_ReadU32(aFile, anOut.myDate[i]);
    return r;
  }

  // The medal count and ids, each count bounded by the bytes left.
  bool ReadMedals(KF_File& aFile, KC_GrowingArray<uint32_t>& anOut)
  {
    uint32_t locCount = 0;
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 10 bytes
    // left at most 2 ids are accepted, so a damaged count fails here before the loop starts
    // adding.
    if (!SYCO_ReadU32(aFile, locCount) || locCount > Remaining(aFile) / 4)
      return false;
    anOut.RemoveAll();
    for (uint32_t i = 0; i < locCount; ++i)
    {
      uint32_t locId = 0;
      if (!SYCO_ReadU32(aFile, locId) || !anOut.Add(locId))
        return false;
    }
    return true;
  }

  bool EndsWithNoCase(const char* aText, const char* anEnd)
  {
    const size_t n = strlen(aText), m = strlen(anEnd);
    // The length test comes first, since a text shorter than the ending would put the pointer
    // before its start.
    return n >= m && KC_StrCmpNoCase(aText + n - m, anEnd) == 0;
  }
}

// ---- Header -----------------------------------------------------------------------

ZAVO_SaveGameManager::VistaSaveGameHeader::VistaSaveGameHeader()
{
  // Fields not set here stay zero in the file. The thumbnail size at offset 20 and the save name
  // are filled in by Write().
  memset(myBytes, 0, sizeof(myBytes));
  SetU32(0, HEADER_MAGIC);
  SetU32(4, HEADER_VERSION);
  SetU32(8, HEADER_SIZE);
  memcpy(myBytes + 24, ourGameId, sizeof(ourGameId));
  SetText(40, u"Zavrona");
}

// Stores the low byte first and does not check the offset, so all four bytes must lie inside
// myBytes.
void ZAVO_SaveGameManager::VistaSaveGameHeader::SetU32(int anOffset, uint32_t aValue)
{
  for (int k = 0; k < 4; ++k)
    myBytes[anOffset + k] = (uint8_t)(aValue >> (8 * k));
}

void ZAVO_SaveGameManager::VistaSaveGameHeader::SetText(int anOffset, const KC_LocChar* aText)
{
  // The whole field is cleared first, so a shorter text leaves no tail of a longer one. The loop
  // stops one unit early, which keeps a terminating zero.
  memset(myBytes + anOffset, 0, 2 * HEADER_TEXT_UNITS);
  for (int i = 0; aText && aText[i] && i < HEADER_TEXT_UNITS - 1; ++i)
  {
    // A pair of surrogates is kept whole or left out.
    if (i == HEADER_TEXT_UNITS - 2 && aText[i] >= 0xD800 && aText[i] <= 0xDBFF)
      break;
    myBytes[anOffset + 2 * i] = (uint8_t)aText[i];
    myBytes[anOffset + 2 * i + 1] = (uint8_t)(aText[i] >> 8);
  }
}

// Writes the header and then a thumbnail area of THUMBNAIL_BYTES, with or without a picture. The
// caller's picture is converted and resized in place, so it does not keep its original size.
bool ZAVO_SaveGameManager::VistaSaveGameHeader::Write(KF_File& aFile, const KC_LocChar* aSaveName,
                                                      KC_Image* aScreenshot)
{
  unsigned char* locBmp = nullptr;
  unsigned locBmpSize = 0;
  if (aScreenshot)
  {
    KC_BMPSaver locSaver;
    bool locOk = (aScreenshot->GetBitDepth() == 24 || aScreenshot->ConvertBitDepth(24)) &&
                 aScreenshot->Resize(THUMBNAIL_SIZE, THUMBNAIL_SIZE, true, true) && aScreenshot->FlipVertical();
    // The bitmap holds blue, green, red; the picture's own order comes back
    // after.
    if (locOk)
    {
      aScreenshot->ReverseChannelOrder();
      locOk = locSaver.SaveToBuffer(*aScreenshot, &locBmp, &locBmpSize);
      aScreenshot->ReverseChannelOrder();
    }
    // A bitmap of any other size would shift the body away from BODY_OFFSET, where the readers
    // look for it.
    if (!locOk || locBmpSize != THUMBNAIL_BYTES)
    {
      KC_ERROR("KC_BmpSaver::SaveToBuffer failed");
      delete[] locBmp;
      return false;
    }
  }
  // Both fields must be set before the header bytes go out. The size is 0 when there is no
  // picture, even though the area is still written.
  SetU32(20, locBmpSize);
  SetSaveName(aSaveName);
  bool r = aFile.Write(myBytes, HEADER_SIZE);
  if (locBmp)
    r = r && aFile.Write(locBmp, locBmpSize);
  else
  {
    // Zeros fill the place of the missing picture and keep the body at its fixed offset.
    const std::vector<uint8_t> locZeros(THUMBNAIL_BYTES, 0);
    r = r && aFile.Write(locZeros.data(), THUMBNAIL_BYTES);
  }
  delete[] locBmp;
  return r;
}

// ---- Records ------------------------------------------------------------------------

bool ZAVO_SaveGameManager::SaveGame::Write(KF_File& aFile, KC_Image* aScreenshot)
{
  // Writes up to the date only; ZAVO_SaveGameManager::Save() appends the difficulty, the medals
  // and the in-game state. The && chain stops at the first failed write.
  bool r = myHeader.Write(aFile, mySaveName, aScreenshot) && SYCO_WriteShortString(aFile, locMagic) &&
           WriteU32(aFile, BODY_VERSION) && SYCO_WriteLocString(aFile, myCampaign, "campaign name") &&
           SYCO_WriteLocString(aFile, mySaveName, "save name") &&
           SYCO_WriteShortString(aFile, myLastCompletedItem, "last completed item") &&
           SYCO_WriteShortString(aFile, myMission, "mission file");
  const uint32_t locDate[6] = {myDate.myYear, myDate.myMonth, myDate.myDay, myDate.myHour, myDate.myMinute,
                               myDate.mySecond};
  for (int i = 0; r && i < 6; ++i)
    r = WriteU32(aFile, locDate[i]);
  return r;
}

// Checks the file from its start to the date and leaves it positioned right after, at the
// difficulty. StartLoadingGame() goes on reading from there, so this must not read further or seek
// back.
bool ZAVO_SaveGameManager::SaveGame::ValidateHeader(KF_File& aFile)
{
  uint32_t locFirst = 0;
  if (!SYCO_ReadU32(aFile, locFirst))
  {
    KC_ERROR("file not a Zav Savegame! ");
    return false;
  }
  if (locFirst == HEADER_MAGIC && aFile.GetSize() < (uint32_t)BODY_OFFSET)
  {
    KC_ERROR("file '%s' not a valid Zav Savegame! ", aFile.GetFileName().GetString());
    return false;
  }
  // A file that opens with the header magic has its body at BODY_OFFSET; in any other file the
  // body is expected at the very start.
  aFile.Seek(locFirst == HEADER_MAGIC ? BODY_OFFSET : 0, 0);
  BodyStart locBody;
  if (!ReadMagicAndVersion(aFile, locBody))
  {
    KC_ERROR("file not a Zav Savegame! ");
    return false;
  }
  if (locBody.myVersion != BODY_VERSION)
  {
    KC_ERROR("savefile not of correct version! Was %d expected %d. ", (int)locBody.myVersion, (int)BODY_VERSION);
    return false;
  }
  if (!SYCO_ReadLocString(aFile, locBody.myCampaign) || !ReadNamesAndDate(aFile, locBody))
  {
    KC_ERROR("file '%s' not a valid Zav Savegame! ", aFile.GetFileName().GetString());
    return false;
  }
  return true;
}

// Builds a record from the header part of the file up to the medals, without touching the in-game
// state behind them. The caller owns the result; null means the file was skipped, with the reason
// logged.
ZAVO_SaveGameManager::SaveGame* ZAVO_SaveGameManager::SaveGame::CreateFromFile(const KC_LocChar* aCampaignFilter,
                                                                               const char* aPath)
{
  KF_File locFile;
  if (!aPath || !locFile.Open(aPath, KF_File::OPEN_READ | KF_File::OPEN_STREAMING))
  {
    KC_ERROR("Failed to open savegame file '%s'! ", aPath ? aPath : "");
    return nullptr;
  }
  if (locFile.GetSize() <= 34)
  {
    KC_ERROR("file '%s' not a Zav Savegame! ", aPath);
    return nullptr;
  }
  uint32_t locFirst = 0;
  SYCO_ReadU32(locFile, locFirst);
  if (locFirst == HEADER_MAGIC && locFile.GetSize() < (uint32_t)BODY_OFFSET)
  {
    KC_ERROR("file '%s' not a valid Zav Savegame! ", aPath);
    return nullptr;
  }
  locFile.Seek(locFirst == HEADER_MAGIC ? BODY_OFFSET : 0, 0);
  BodyStart locBody;
  if (!ReadMagicAndVersion(locFile, locBody))
  {
    KC_ERROR("file '%s' not a Zav Savegame! ", aPath);
    return nullptr;
  }
  if (locBody.myVersion != BODY_VERSION)
  {
    KC_ERROR("file '%s' not of correct version! Was %d, expected %d. ", aPath, (int)locBody.myVersion,
             (int)BODY_VERSION);
    return nullptr;
  }
  if (!SYCO_ReadLocString(locFile, locBody.myCampaign))
  {
    KC_ERROR("file '%s' not a valid Zav Savegame! ", aPath);
    return nullptr;
  }
  // A null or empty filter accepts every campaign. The test sits before the allocation, so a
  // skipped file costs no record.
  if (aCampaignFilter && aCampaignFilter[0] && !(locBody.myCampaign == aCampaignFilter))
  {
    KC_ERROR("Skipping save file '%s' as it's campaign name is '%s' instead of '%s'", aPath,
             Utf8(locBody.myCampaign).c_str(), Utf8(aCampaignFilter).c_str());
    return nullptr;
  }
  SaveGame* locSave = new (std::nothrow) SaveGame();
  uint32_t locDifficulty = 0;
  // Deleting a null record is harmless, so a failed allocation and a failed read share one exit.
  if (!locSave || !ReadNamesAndDate(locFile, locBody) || !SYCO_ReadU32(locFile, locDifficulty) ||
      !ReadMedals(locFile, locSave->myMedals))
  {
    KC_ERROR("file '%s' not a valid Zav Savegame! ", aPath);
    delete locSave;
    return nullptr;
  }
  locSave->myCampaign = locBody.myCampaign;
  locSave->mySaveName = locBody.mySaveName;
  locSave->myLastCompletedItem = locBody.myLastCompletedItem;
  locSave->myMission = locBody.myMission;
  locSave->myDate.Set(locBody.myDate[0], locBody.myDate[1], locBody.myDate[2], locBody.myDate[3], locBody.myDate[4],
                      locBody.myDate[5]);
  locSave->myDifficulty = (int)locDifficulty;
  locSave->myHeader.SetSaveName(locSave->mySaveName);
  // The path is kept as given. FindSaveByFileName() compares it with a path from MakePath(), so
  // the path passed in should come from there as well.
  locSave->myFileName = aPath;
  return locSave;
}

// ---- Manager ------------------------------------------------------------------------

ZAVO_SaveGameManager::ZAVO_SaveGameManager() : mySaveGames(8, 8, false)
{
}

ZAVO_SaveGameManager::~ZAVO_SaveGameManager()
{
  for (int i = 0; i < mySaveGames.Count(); ++i)
    delete mySaveGames[i];
}

// With a name, returns the first match in the current campaign; with null, the newest save of that
// campaign. Only a strictly later date replaces the best so far, so of two equal dates the one
// earlier in the list wins. Null when nothing fits.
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
  // The search resumes at the same place after each erase, so a run of three backslashes also
  // shrinks to one. A folder "saves/" and a file "a" become "saves\a", which gives paths one
  // spelling for comparison.
  for (size_t p = locPath.find("\\\\"); p != std::string::npos; p = locPath.find("\\\\", p))
    locPath.erase(p, 1);
  return KC_String(locPath.c_str());
}

// Takes a name relative to the save folder and looks through the saves of all campaigns, unlike
// FindSave().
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

// The pointers still belong to the manager and dangle once a save is deleted or replaced, so the
// list should be fetched again after either.
void ZAVO_SaveGameManager::GetSavesOfCurrentCampaign(KC_GrowingArray<SaveGame*>& anOut) const
{
  anOut.RemoveAll();
  for (int i = 0; i < mySaveGames.Count(); ++i)
  {
    if (mySaveGames[i]->myCampaign == myCurrentCampaign)
      anOut.Add(mySaveGames[i]);
  }
}

// Lists each campaign once, in the order its first save appears in the list.
void ZAVO_SaveGameManager::GetCampaignNames(KC_GrowingArray<KC_Str<KC_LocChar, 0>>& anOut) const
{
  anOut.RemoveAll();
  for (int i = 0; i < mySaveGames.Count(); ++i)
  {
    bool locKnown = false;
    for (int k = 0; k < anOut.Count() && !locKnown; ++k)
      locKnown = anOut[k] == mySaveGames[i]->myCampaign;
    if (!locKnown)
      anOut.Add(mySaveGames[i]->myCampaign);
  }
}

bool ZAVO_SaveGameManager::Init(const char* aFolder)
{
  KF_File::CreatePath(aFolder);
  myDirectory = aFolder ? aFolder : "";
  // BuildSaveGameList() only appends, so a second Init() without this would list every file twice.
  mySaveGames.DeleteAll();
  BuildSaveGameList();
  return true;
}

void ZAVO_SaveGameManager::BuildSaveGameList()
{
  KC_DEBUG("Checking save game directory.");
  KF_File::DirList locList;
  KF_File::GetDir(myDirectory, locList);
  for (KF_File::DirList::Entry* e = locList.GetFirst(); e; e = e->myNext)
  {
    if (e->myIsDirectory)
      continue;
    const KC_String locPath = MakePath(e->myName);
    if (!EndsWithNoCase(locPath, locExtension))
      continue;
    // No filter is given, so saves of every campaign are listed; lookups narrow them down later. A
    // file that cannot be read is left out and the scan goes on.
    SaveGame* locSave = SaveGame::CreateFromFile(nullptr, locPath);
    if (!locSave)
      continue;
    if (!mySaveGames.Add(locSave))
    {
      delete locSave;
      continue;
    }
    KC_DEBUG("Adding new save game: %s.", e->myName.GetString());
  }
  KC_DEBUG("%d save games found.", mySaveGames.Count());
}

// Frees the record, so no pointer to it may be used afterwards. The order of the list is not kept:
// removing B from A, B, C, D leaves A, D, C.
void ZAVO_SaveGameManager::RemoveRecord(SaveGame* aSave)
{
  const int locIndex = mySaveGames.Find(aSave);
  if (locIndex < 0)
    return;
  // The last record takes its place.
  mySaveGames[locIndex] = mySaveGames.GetLast();
  mySaveGames.RemoveAtIndex(mySaveGames.Count() - 1);
  delete aSave;
}

bool ZAVO_SaveGameManager::DeleteSave(const KC_LocChar* aSaveName)
{
  SaveGame* locSave = aSaveName ? FindSave(aSaveName) : nullptr;
  // The file goes first: if it cannot be deleted, the record stays and the list still matches the
  // folder. A null name deletes nothing, although FindSave() would take it as the newest save.
  if (!locSave || !KF_File::Delete(locSave->myFileName))
    return false;
  RemoveRecord(locSave);
  return true;
}

// Returns a full path built from the date. When the name is taken a number is added, starting with
// 2, so a second save within the same second ends in " 2" before the extension.
KC_String ZAVO_SaveGameManager::MakeSaveFileName(const KC_DateTime& aDate, const SaveGame* aSelf) const
{
  char locBase[96];
  snprintf(locBase, sizeof(locBase), "Zav Save %04u-%02u-%02u %02u.%02u (%02u)", aDate.myYear, aDate.myMonth,
           aDate.myDay, aDate.myHour, aDate.myMinute, aDate.mySecond);
  for (int k = 1;; ++k)
  {
    std::string locName = locBase;
    if (k > 1)
      locName += " " + std::to_string(k);
    locName += ".ZavSaveGame";
    const KC_String locPath = MakePath(locName.c_str());
    // The save being replaced may keep its own file name, even though that name is in use.
    if (aSelf && KC_StrCmpNoCase(aSelf->myFileName, locPath) == 0)
      return locPath;
    // The folder and the list are both asked: the folder may hold a file that could not be read
    // into a record, and a record may outlive its file.
    bool locTaken = KF_File::FileExists(locPath);
    for (int i = 0; i < mySaveGames.Count() && !locTaken; ++i)
      locTaken = KC_StrCmpNoCase(mySaveGames[i]->myFileName, locPath) == 0;
    if (!locTaken)
      return locPath;
  }
}

// Writes a new save and, if the current campaign has one of the same name, replaces it. Until the
// new file is closed, the old record and its file stay as they are, so a failed write loses
// nothing.
bool ZAVO_SaveGameManager::Save(const KC_LocChar* aSaveName, const char* aLastCompletedItem, int aDifficulty,
                                const SYCO_Campaign* aCampaign, const char* aMissionFile, KC_Image* aScreenshot)
{
  SaveGame* locOld = aSaveName ? FindSave(aSaveName) : nullptr;
  SaveGame* locSave = new (std::nothrow) SaveGame();
  if (!locSave)
  {
    KC_ERROR("Failed to create save file.");
    return false;
  }
  locSave->myCampaign = myCurrentCampaign;
  locSave->mySaveName = aSaveName ? aSaveName : u"";
  locSave->myLastCompletedItem = aLastCompletedItem ? aLastCompletedItem : "";
  locSave->myMission = aMissionFile ? aMissionFile : "";
  locSave->myDifficulty = aDifficulty;
  if (aCampaign)
    for (int i = 0; i < aCampaign->myEarnedMedals.Count(); ++i)
      locSave->myMedals.Add(aCampaign->myEarnedMedals[i]);
  locSave->myDate.SetToNow(true);
  const SYCO_Campaign::Item* locItem =
    aCampaign && !locSave->myMission.IsEmpty() ? aCampaign->myItems.FindItem(locSave->myMission) : nullptr;
  locSave->myHeader.SetLevelName(locItem ? locItem->myTexts[0].GetString() : u"");
  // Never the name of another save: two saves in one second would share it.
  locSave->myFileName = MakeSaveFileName(locSave->myDate, locOld);

  // The file replaces an older one of its name only once it is complete.
  KF_File locFile;
  if (!locFile.Open(locSave->myFileName, KF_File::OPEN_WRITE))
  {
    delete locSave;
    return false;
  }
  bool r = locSave->Write(locFile, aScreenshot) && WriteU32(locFile, (uint32_t)locSave->myDifficulty) &&
           WriteU32(locFile, (uint32_t)locSave->myMedals.Count());
  for (int i = 0; r && i < locSave->myMedals.Count(); ++i)
    r = WriteU32(locFile, locSave->myMedals[i]);
  // The length of the in-game state is known only after it is written, so a 0 holds its place.
  // With the field at 1000 the state starts at 1004; if it ends at 1504, 500 is written back at
  // 1000.
  const uint32_t locLengthAt = locFile.GetPos();
  r = r && WriteU32(locFile, 0);
  const uint32_t locStart = locFile.GetPos();
  // Without a mission the length stays 0, which StartLoadingGame() reads as a save of campaign
  // progress only.
  if (r && !locSave->myMission.IsEmpty())
    r = SYCO_PersistenceManager::Exists() && SYCO_PersistenceManager::Save(locSave->myFileName, locFile);
  const uint32_t locLength = locFile.GetPos() - locStart;
  // The last seek returns to the end of the file after the length has been patched in.
  r = r && locFile.Seek((int)locLengthAt, 0) && WriteU32(locFile, locLength) && locFile.Seek(0, 2);
  if (!r)
  {
    locFile.Discard();
    KC_ERROR("Failed to write the save game '%s'; nothing was changed", locSave->myFileName.GetString());
    delete locSave;
    return false;
  }
  if (!locFile.Close())
  {
    KC_ERROR("Failed to write the save game '%s'; nothing was changed", locSave->myFileName.GetString());
    delete locSave;
    return false;
  }
  if (locOld)
  {
    // If the new save took over the old file name, closing it has already replaced the old file,
    // and deleting that path would remove the new save. A failed delete is only logged.
    if (KC_StrCmpNoCase(locOld->myFileName, locSave->myFileName) != 0 && !KF_File::Delete(locOld->myFileName))
      KC_ERROR("Could not delete the replaced save file '%s'", locOld->myFileName.GetString());
    RemoveRecord(locOld);
  }
  if (!mySaveGames.Add(locSave))
  {
    delete locSave;
    KC_ERROR("Failed to create save file.");
    return false;
  }
  return true;
}

// Uses the current campaign without a null test; both callers check it first. The reset must come
// before the medals and the current item are set, so that it cannot undo them.
void ZAVO_SaveGameManager::ApplyCampaignProgress(SYCO_Profile& aProfile, int aDifficulty,
                                                 const KC_GrowingArray<uint32_t>& someMedals,
                                                 const char* aLastCompletedItem)
{
  SYCO_Campaign* locCampaign = aProfile.myCurrentCampaign;
  aProfile.myLastSelectedDifficulty = aDifficulty;
  locCampaign->ResetProgress();
  for (int i = 0; i < someMedals.Count(); ++i)
    locCampaign->myEarnedMedals.Add(someMedals[i]);
  locCampaign->SetCurrentItem(aLastCompletedItem);
}

// Returns 0 on failure, 1 when only campaign progress was restored and 2 when loading of an
// in-game state was started as well.
int ZAVO_SaveGameManager::StartLoadingGame(const KC_LocChar* aSaveName, SYCO_Profile& aProfile)
{
  SaveGame* locSave = aSaveName ? FindSave(aSaveName) : nullptr;
  if (!locSave)
  {
    KC_ERROR("Error finding save '%s'", Utf8(aSaveName).c_str());
    return 0;
  }
  const char* locPath = locSave->myFileName;
  KF_File locFile;
  if (!locFile.Open(locPath, KF_File::OPEN_READ))
  {
    KC_ERROR("Failed to open savegame '%s'!", locPath);
    return 0;
  }
  if (!locSave->ValidateHeader(locFile))
  {
    KC_ERROR("Failed to validate savegame '%s'!", locPath);
    return 0;
  }
  if (!aProfile.myCurrentCampaign)
  {
    KC_ERROR("Failed to load savegame '%s': no campaign is being played", locPath);
    return 0;
  }
  // Everything is read and checked before the campaign is touched.
  uint32_t locDifficulty = 0, locLength = 0;
  // The medals go into a local list, so a file that breaks off halfway leaves the profile
  // unchanged.
  KC_GrowingArray<uint32_t> locMedals(5, 5, true);
  // The reads continue where ValidateHeader() stopped. A length greater than the bytes left means
  // the in-game state is cut short, and the file is refused.
  if (!SYCO_ReadU32(locFile, locDifficulty) || !ReadMedals(locFile, locMedals) || !SYCO_ReadU32(locFile, locLength) ||
      locLength > Remaining(locFile))
  {
    KC_ERROR("file '%s' not a valid Zav Savegame! ", locPath);
    return 0;
  }
  int locResult = 1;
  if (locLength != 0)
  {
    if (SYCO_PersistenceManager::Exists() && SYCO_PersistenceManager::StartLoad(locPath, locFile))
    {
      KC_DEBUG("STARTING LOAD OF INGAME SAVE DATA FOR SAVE GAME '%s'!!!", locPath);
      locResult = 2;
    }
    else
    {
      KC_ERROR("FAILED TO LOAD INGAME SAVE DATA FOR SAVE GAME '%s'!!!", locPath);
      locResult = 0;
    }
  }
  else
    KC_DEBUG("LOADING CAMPAIGN PORTION ONLY FOR SAVE GAME '%s'!!!", locPath);
  // Progress is applied only after the in-game load has been accepted, so a refused load leaves
  // the difficulty, medals and current item alone. The cast restores a negative difficulty: -1 is
  // stored as 0xFFFFFFFF and comes back as -1.
  if (locResult != 0)
    ApplyCampaignProgress(aProfile, (int)locDifficulty, locMedals, locSave->myLastCompletedItem);
  locFile.Close();
  return locResult;
}

// The file is looked for among all campaigns, but StartLoadingGame() searches by save name in the
// current one only, so the campaign of the save must be current before this call.
int ZAVO_SaveGameManager::LoadGameByFileName(const char* aFileName, SYCO_Profile& aProfile)
{
  SaveGame* locSave = FindSaveByFileName(aFileName);
  if (!locSave)
    return 0;
  const KC_Str<KC_LocChar, 0> locName = locSave->mySaveName;
  return StartLoadingGame(locName, aProfile);
}

// Takes difficulty, medals and last completed item from the record in memory. No file is opened
// and no in-game state is loaded; false for an unknown name or when no campaign is set.
bool ZAVO_SaveGameManager::RestoreCampaignProgress(const KC_LocChar* aSaveName, SYCO_Profile& aProfile)
{
  SaveGame* locSave = aSaveName ? FindSave(aSaveName) : nullptr;
  if (!locSave || !aProfile.myCurrentCampaign)
    return false;
  ApplyCampaignProgress(aProfile, locSave->myDifficulty, locSave->myMedals, locSave->myLastCompletedItem);
  return true;
}
