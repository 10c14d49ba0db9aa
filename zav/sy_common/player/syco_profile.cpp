/*
 * Holds the player's settings and campaign choice and moves them between memory and a UTF-8 text
 * file with one key and value per line. Load checks the byte-order mark, splits the lines and lets
 * ReadLine store each value by its key; WriteProfile writes the keys back. The account password
 * goes to the secret store instead, under the email, and is handled after the file in both
 * directions. The campaign choice is kept as a pointer and as a name, and the campaigns must be
 * loaded before the profile for a stored choice to count.
 */
#include "syco_profile.h"

#include "kc_assert.h"
#include "kc_commandline.h"
#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kc_systempaths.h"
#include "kc_tokenizer.h"
#include "kf_file.h"
#include "os_codepage.h"
#include "os_secretstore.h"
#include "syco_campaignmissions.h"
#include "zavo_savegamemanager.h"

#include <cstring>
#include <string>

namespace
{
  const unsigned char locByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

  // UTF-8 of aText (empty for none or text that does not convert).
  std::string locToUtf8(const KC_LocChar* aText)
  {
    if (!aText || !aText[0])
      return std::string();
    const int locUnits = KC_Strlen(aText);
    const int locBytes = OS_WideToMultiByte(OS_CODEPAGE_UTF8, aText, locUnits, nullptr, 0, nullptr);
    if (locBytes <= 0)
      return std::string();
    std::string locOut((size_t)locBytes, '\0');
    OS_WideToMultiByte(OS_CODEPAGE_UTF8, aText, locUnits, &locOut[0], locBytes, nullptr);
    return locOut;
  }

  // At most SYCO_Profile::MAX_LINE characters of wide text from UTF-8; bytes
  // that are no UTF-8 give empty text.
  KC_Str<KC_LocChar, 0> locFromUtf8(const char* aText)
  {
    const int locLength = aText ? (int)strlen(aText) : 0;
    if (locLength == 0)
      return KC_Str<KC_LocChar, 0>();
    const int locUnits = OS_MultiByteToWide(OS_CODEPAGE_UTF8, aText, locLength, nullptr, 0, nullptr);
    if (locUnits <= 0)
      return KC_Str<KC_LocChar, 0>();
    std::u16string locOut((size_t)locUnits, u'\0');
    OS_MultiByteToWide(OS_CODEPAGE_UTF8, aText, locLength, &locOut[0], locUnits, nullptr);
    // The cut comes before the trim, so the result can be shorter than MAX_LINE. The trim also
    // takes off what is left of a line end: two spaces, Bob and a carriage return become Bob.
    if (locOut.size() > (size_t)SYCO_Profile::MAX_LINE)
      locOut.resize(SYCO_Profile::MAX_LINE);
    // Characters up to 32 at either end go.
    size_t locStart = 0, locEnd = locOut.size();
    while (locStart < locEnd && locOut[locStart] <= 32)
      ++locStart;
    while (locEnd > locStart && locOut[locEnd - 1] <= 32)
      --locEnd;
    return KC_Str<KC_LocChar, 0>(locOut.c_str() + locStart, (int)(locEnd - locStart));
  }

  bool locWriteText(KF_File& aFile, const char* aKey, const KC_LocChar* aValue)
  {
    const std::string locValue = locToUtf8(aValue);
    // An empty value writes no line and counts as success. On the next Load its member keeps what
    // it held before, because ReadLine is not called for it.
    if (locValue.empty())
      return true;
    return aFile.WriteLine((std::string(aKey) + " " + locValue).c_str());
  }

  bool locWriteInt(KF_File& aFile, const char* aKey, int aValue)
  {
    char locLine[128];
    KC_SFormat(locLine, sizeof(locLine), "%s %d", aKey, aValue);
    return aFile.WriteLine(locLine);
  }
}

SYCO_Profile::SYCO_Profile(ZAVO_SaveGameManager* aSaveGames)
  : myLoginSettings{KC_Str<KC_LocChar, 0>(), KC_Str<KC_LocChar, 0>(), 1}, myLastSelectedDifficulty(1),
    myHaveDisplayedVoipWarning(false), myCurrentCampaign(nullptr), mySaveGameManager(aSaveGames),
    myDebugViewFlags{}, myDebugViewFlagsLoadedFlag(false)
{
  if (KC_CommandLine::IsPresent("dev"))
  {
    memset(myDebugViewFlags, 0, sizeof(myDebugViewFlags));
    myDebugViewFlagsLoadedFlag = false;
  }
}

SYCO_Profile::~SYCO_Profile() = default;

bool SYCO_Profile::GetFilePath(KC_String& anOut)
{
  return KC_SystemPaths::GetUserDocumentsPath(anOut, "Player Profile.txt");
}

// Changes memory only; the file follows with the next Save. The debug view flags and
// myHaveDisplayedVoipWarning keep their values, and the result is true even when there is no
// campaign to select.
bool SYCO_Profile::ResetProfile(const KC_LocChar* aPlayerName, const KC_LocChar* aLastGameName)
{
  myCampaignName = u"";
  myPlayerName = aPlayerName ? aPlayerName : u"";
  myLANPlayerName = myPlayerName;
  myLastGameName = aLastGameName ? aLastGameName : u"";
  myLoginSettings.myEmail = u"";
  myLoginSettings.myPassword = u"";
  myLoginSettings.mySaveSettingsFlag = 1;
  myLastSelectedDifficulty = 1;
  SelectCampaign(0);
  return true;
}

// The file path does not depend on the name, and a myPlayerName line in the file replaces
// aPlayerName. The first campaign is selected beforehand, so it stays chosen when the file names
// none.
bool SYCO_Profile::LoadAs(const KC_LocChar* aPlayerName)
{
  myPlayerName = aPlayerName ? aPlayerName : u"";
  SelectCampaign(0);
  if (!Load())
  {
    KC_DEBUG("Profile load failed");
    return false;
  }
  return true;
}

void SYCO_Profile::ReadLine(const char* aKey, const KC_LocChar* aValue, const char* aRawValue)
{
  if (strcmp(aKey, "myCurrentCampaignName") == 0)
  {
    // Without loaded campaigns the line is ignored, name included. A name that matches no campaign
    // clears the pointer but is kept as text.
    if (myCampaigns.GetCampaignCount() > 0)
    {
      myCurrentCampaignName = aValue;
      myCurrentCampaign = myCampaigns.FindCampaign(aValue);
    }
  }
  else if (strcmp(aKey, "myLastGameName") == 0)
    myLastGameName = aValue;
  else if (strcmp(aKey, "myPlayerName") == 0)
    myPlayerName = aValue;
  else if (strcmp(aKey, "myLANPlayerName") == 0)
    myLANPlayerName = aValue;
  else if (strcmp(aKey, "myCampaignName") == 0)
    SetCampaignName(aValue);
  else if (strcmp(aKey, "myLastSelectedDifficulty") == 0)
    myLastSelectedDifficulty = KC_AtoI(aRawValue);
  else if (strcmp(aKey, "myHaveDisplayedVoipWarning") == 0)
    myHaveDisplayedVoipWarning = KC_AtoI(aRawValue) != 0;
  else if (strcmp(aKey, "myDebugViewFlags") == 0)
  {
    // A value of "1 0 1" sets flags 0 and 2, clears flag 1 and leaves the rest unchanged; surplus
    // entries are ignored.
    KC_Tokenizer locTokens(aRawValue, " \r\n\t");
    for (int i = 0; i < NUM_DEBUG_VIEW_FLAGS && i < locTokens.Count(); ++i)
      myDebugViewFlags[i] = locTokens[i][0] == '1' ? 1 : 0;
    myDebugViewFlagsLoadedFlag = true;
  }
  else if (strcmp(aKey, "KorplaySaveSettings") == 0)
    myLoginSettings.mySaveSettingsFlag = KC_AtoI(aRawValue) != 0 ? 1 : 0;
  else if (strcmp(aKey, "myEmail") == 0 && myLoginSettings.mySaveSettingsFlag)
    myLoginSettings.myEmail = aValue;
  // A "myPassword" line of an older file is never read: the password comes
  // from the secret store only, and the next save drops the line.
}

bool SYCO_Profile::Load()
{
  // Graphics and controller options are loaded first and on their own: their failure does not fail
  // the profile, and a missing profile does not stop them.
  if (!myGameOptions.Load())
    KC_DEBUG("Failed to read graphics options.");
  if (!myControllerOptions.Load())
  {
    KC_DEBUG("Failed loading controller options");
    myControllerOptions.ResetMappings();
  }
  if (KC_CommandLine::IsPresent("dev"))
    myDebugViewFlagsLoadedFlag = false;
  KC_String locPath;
  KF_File locFile;
  if (!GetFilePath(locPath) || !locFile.Open(locPath, KF_File::OPEN_READ))
    return false;
  unsigned char locMark[3] = {0, 0, 0};
  // The three bytes are consumed here; otherwise the first key would start with them and match
  // nothing in ReadLine.
  if (!locFile.Read(locMark, 3) || memcmp(locMark, locByteOrderMark, 3) != 0)
  {
    KC_ERROR("SYCO_Profile::Load(): '%s' has no UTF-8 byte-order mark; the profile is not read", locPath.GetString());
    return false;
  }
  char locLine[MAX_LINE];
  while (locFile.ReadLine(locLine, sizeof(locLine)))
  {
    const char* locStart = locLine;
    while (*locStart == ' ' || *locStart == '\t')
      ++locStart;
    // The key ends at the first space, and later spaces belong to the value, so "myPlayerName Jo
    // Ann" yields Jo Ann. A line without a space is skipped.
    const char* locSpace = strchr(locStart, ' ');
    if (!locSpace)
      continue;
    const std::string locKey(locStart, (size_t)(locSpace - locStart));
    const KC_Str<KC_LocChar, 0> locValue = locFromUtf8(locSpace + 1);
    ReadLine(locKey.c_str(), locValue.GetString(), locSpace + 1);
  }
  locFile.Close();
  LoadPassword();
  return true;
}

// The remembered password of the account, from the secret store.
void SYCO_Profile::LoadPassword()
{
  // Without an email, or with the save-settings flag off, nothing is looked up and the password in
  // memory stays as it is.
  if (!myLoginSettings.mySaveSettingsFlag || myLoginSettings.myEmail.IsEmpty())
    return;
  std::string locSecret;
  if (OS_SecretStore::Get()->Lookup(locToUtf8(myLoginSettings.myEmail.GetString()).c_str(), locSecret))
    myLoginSettings.myPassword = locFromUtf8(locSecret.c_str());
  else
    KC_DEBUG("SYCO_Profile: no remembered password for the online account");
}

// Remembered, replaced or forgotten as the player chose.
void SYCO_Profile::SavePassword() const
{
  if (myLoginSettings.myEmail.IsEmpty())
    return;
  OS_SecretStore* locStore = OS_SecretStore::Get();
  const std::string locAccount = locToUtf8(myLoginSettings.myEmail.GetString());
  // An empty password counts as not remembered, so saving with one removes the stored entry for
  // this email. A refusal by the store is only logged, and Save still returns true.
  const bool locRemember = myLoginSettings.mySaveSettingsFlag && !myLoginSettings.myPassword.IsEmpty();
  const bool locOk = locRemember ? locStore->Store(locAccount.c_str(), locToUtf8(myLoginSettings.myPassword.GetString()))
                                 : locStore->Remove(locAccount.c_str());
  if (!locOk)
    KC_ERROR("SYCO_Profile::Save(): the desktop's secret store did not take the online-service password");
}

bool SYCO_Profile::WriteProfile(KF_File& aFile) const
{
  // With no campaign resolved, the remembered name is written, so a choice that matched nothing
  // survives a save.
  const KC_LocChar* locCurrent =
    myCurrentCampaign ? myCurrentCampaign->myCampaignName.GetString() : myCurrentCampaignName.GetString();
  bool locOk = aFile.Write(locByteOrderMark, 3) && locWriteText(aFile, "myCurrentCampaignName", locCurrent) &&
               locWriteText(aFile, "myLastGameName", myLastGameName.GetString()) &&
               locWriteText(aFile, "myCampaignName", myCampaignName.GetString()) &&
               locWriteText(aFile, "myPlayerName", myPlayerName.GetString()) &&
               locWriteText(aFile, "myLANPlayerName", myLANPlayerName.GetString()) &&
               locWriteInt(aFile, "myLastSelectedDifficulty", myLastSelectedDifficulty);
  std::string locFlags = "myDebugViewFlags ";
  for (int locFlag : myDebugViewFlags)
    locFlags += locFlag ? "1 " : "0 ";
  // The save-settings flag must be written before the email, since ReadLine works line by line and
  // takes the email only while that flag is set.
  locOk = locOk && aFile.WriteLine(locFlags.c_str()) &&
          locWriteInt(aFile, "myHaveDisplayedVoipWarning", myHaveDisplayedVoipWarning ? 1 : 0) &&
          locWriteInt(aFile, "KorplaySaveSettings", myLoginSettings.mySaveSettingsFlag ? 1 : 0);
  if (locOk && myLoginSettings.mySaveSettingsFlag)
    locOk = locWriteText(aFile, "myEmail", myLoginSettings.myEmail.GetString());
  return locOk;
}

bool SYCO_Profile::Save()
{
  if (!myGameOptions.Save())
    KC_DEBUG("Failed to write graphics options.");
  if (!myControllerOptions.Save())
    KC_DEBUG("Failed to write controller options.");
  KC_String locPath;
  KF_File locFile;
  if (!GetFilePath(locPath) || !locFile.Open(locPath, KF_File::OPEN_WRITE))
    return false;
  if (!WriteProfile(locFile))
  {
    locFile.Discard();
    KC_ERROR("SYCO_Profile::Save(): could not write '%s'; the old file is kept", locPath.GetString());
    return false;
  }
  // The secret store is touched only after the file has closed successfully, so a failed save
  // leaves the remembered password as it was.
  if (!locFile.Close())
    return false;
  SavePassword();
  return true;
}

bool SYCO_Profile::LoadCampaigns(const char* aPath)
{
  const bool locOk = myCampaigns.Load(aPath);
  // This runs after a failed load too, since campaigns read before the failure stay in the set. A
  // remembered name that matches nothing leaves no current campaign; the first one is taken only
  // when no name is known.
  if (!myCurrentCampaign)
  {
    if (!myCurrentCampaignName.IsEmpty())
      myCurrentCampaign = myCampaigns.FindCampaign(myCurrentCampaignName.GetString());
    else
      myCurrentCampaign = myCampaigns.GetCampaign(0);
  }
  return locOk;
}

bool SYCO_Profile::SelectCampaign(int anIndex)
{
  // Pointer and name change together; an index out of range clears both.
  myCurrentCampaign = myCampaigns.GetCampaign(anIndex);
  myCurrentCampaignName = myCurrentCampaign ? myCurrentCampaign->myCampaignName.GetString() : u"";
  return myCurrentCampaign != nullptr;
}

bool SYCO_Profile::SelectFirstCampaignForSave(const KC_LocChar* aSaveName)
{
  if (!mySaveGameManager || !mySaveGameManager->FindSave(aSaveName) || myCampaigns.GetCampaignCount() == 0)
    return false;
  SelectCampaign(0);
  KC_ASSERT_TEXT(myCurrentCampaign, "myCurrentCampaign");
  return true;
}

SYCO_Campaign* SYCO_Profile::GetCurrentCampaign() const
{
  // Callers must have a campaign selected first; with none, as after SelectCampaign with an index
  // out of range, the assertion trips.
  KC_ASSERT_TEXT(myCurrentCampaign, "myCurrentCampaign");
  return myCurrentCampaign;
}

void SYCO_Profile::SetCampaignName(const KC_LocChar* aName)
{
  // This name goes on to the save-game manager and is separate from myCurrentCampaignName, which
  // picks the SYCO_Campaign.
  myCampaignName = aName ? aName : u"";
  if (mySaveGameManager)
    mySaveGameManager->SetCurrentCampaign(myCampaignName.GetString());
}

const SYCO_Campaign::Item* SYCO_Profile::FindItemForSaveRecord(const ZAVO_SaveGameManager::SaveGame* aSave) const
{
  if (!aSave)
    return nullptr;
  for (int i = 0; i < myCampaigns.GetCampaignCount(); ++i)
  {
    const SYCO_Campaign* locCampaign = myCampaigns.GetCampaign(i);
    // The save's own mission is preferred, then the item after the last completed one, then the
    // first item. If the last completed item is index 4 of five, GetItem(5) gives null, as no item
    // follows.
    if (const SYCO_Campaign::Item* locItem = locCampaign->myItems.FindItem(aSave->myMission.GetString()))
      return locItem;
    if (const SYCO_Campaign::Item* locLast = locCampaign->myItems.FindItem(aSave->myLastCompletedItem.GetString()))
      return locCampaign->myItems.GetItem(locLast->myItemIndex + 1);
    if (locCampaign->myItems.Count() > 0)
      return locCampaign->myItems.GetItem(0);
  }
  return nullptr;
}

const SYCO_Campaign::Item* SYCO_Profile::FindItemForSave(const KC_LocChar* aSaveName) const
{
  return FindItemForSaveRecord(mySaveGameManager ? mySaveGameManager->FindSave(aSaveName) : nullptr);
}

const SYCO_Campaign::Item* SYCO_Profile::FindItemForSaveFile(const char* aFileName) const
{
  const ZAVO_SaveGameManager::SaveGame* locSave =
    mySaveGameManager ? mySaveGameManager->FindSaveByFileName(aFileName) : nullptr;
  return locSave ? FindItemForSave(locSave->mySaveName.GetString()) : nullptr;
}

void SYCO_Profile::ClearMissionCaches()
{
  if (SYCO_CampaignMissions* locMissions = SYCO_CampaignMissions::GetInstance())
    locMissions->Clear();
}

void SYCO_Profile::SetDebugViewFlags(const int* someFlags)
{
  // Copies as many bytes as myDebugViewFlags holds, so someFlags must point to an array of at
  // least that size.
  memcpy(myDebugViewFlags, someFlags, sizeof(myDebugViewFlags));
}
