/*
 * Answers the menus by passing each request on to the game, mission and player that ZAVP_Root
 * holds at that moment. When a step on the way is null, the query gives a neutral value such as
 * false, null, 0 or -1, so menus can ask without a running match. Profile, save games and campaign
 * are reached through the virtual GetProfile, so a link that overrides it also changes the base
 * methods built on it. The one state a caller passes in beforehand is mySaveToLoad, which has to
 * be filled before LoadGame.
 */
#include "zavp_menulink.h"

#include "kc_debug.h"
#include "kc_image.h"
#include "kc_stringutils.h"
#include "kr_render.h"
#include "syco_controlleroptions.h"
#include "sy3d_pausemode.h"
#include "syco_igame.h"
#include "syco_missioninfo.h"
#include "syco_campaign.h"
#include "syco_profile.h"
#include "syp_player.h"
#include "zavo_botoptions.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstring>

namespace
{
  ZAVP_MenuLink locDefaultLink;
  // Not owned: a link that was set must outlive its use here, or be taken out with Set(null)
  // before it is destroyed.
  ZAVP_MenuLink* locLink = nullptr;

  // Null when there is no player and also when the player is not a SYP_Player, so callers need a
  // single test.
  SYP_Player* locPlayer() { return dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }

  const char* locMapFile()
  {
    return ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetMissionFile() : "";
  }
}

ZAVP_MenuLink& ZAVP_MenuLink::Get() { return locLink ? *locLink : locDefaultLink; }

void ZAVP_MenuLink::Set(ZAVP_MenuLink* aLink) { locLink = aLink; }

bool ZAVP_MenuLink::IsSinglePlayer() const { return ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsSinglePlayer(); }

bool ZAVP_MenuLink::IsReplayPlaying() const { return ZAVP_Root::ourClientModeFlag; }

int ZAVP_MenuLink::GetGameModeState() const
{
  const SYP_Player* p = locPlayer();
  // Only 0 and 2 are ever given; without a player the game counts as not ended.
  return p && p->IsGameModeEnded() ? 2 : 0;
}

bool ZAVP_MenuLink::IsTutorialMap() const
{
  const Zek* locGlobal = GetGlobalData();
  const char* locTutorial = locGlobal ? locGlobal->GetMemberValue("myTutorialMap", 0) : nullptr;
  // The test for an empty name matters: without a mission locMapFile gives "", which would equal
  // an empty tutorial name and make every such case a tutorial. Upper and lower case are treated
  // as the same.
  return locTutorial && *locTutorial && KC_StrCmpNoCase(locTutorial, locMapFile()) == 0;
}

// Without a player the answer is -1, since 0 is a real slot.
int ZAVP_MenuLink::GetLocalSlot() const { return ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetSlot() : -1; }

bool ZAVP_MenuLink::IsExternallyHosted() const { return ZAVP_Root::ourGame && ZAVP_Root::ourGame->IsExternallyHosted(); }

int ZAVP_MenuLink::GetBotMode() const
{
  const ZAVO_BotOptions* locOptions = ZAVP_Root::ourGame ? ZAVP_Root::ourGame->GetBotOptions() : nullptr;
  return locOptions ? locOptions->myBotMode : -1;
}

int ZAVP_MenuLink::GetTacticalAidPoints() const { return ZAVP_Root::ourPlayer ? int(ZAVP_Root::ourPlayer->GetTAPoints()) : 0; }

const char* ZAVP_MenuLink::GetMapName() const { return locMapFile(); }

const Zek* ZAVP_MenuLink::GetGlobalData() const { return SYP_Player::ourGlobalData; }

const Zek* ZAVP_MenuLink::GetMissionStats() const
{
  return ZAVP_Root::ourMission ? ZAVP_Root::ourMission->GetSinglePlayerMissionStats() : nullptr;
}

// A missing game and a refused restart end alike, in a logged error; the caller is told nothing.
void ZAVP_MenuLink::RestartMission()
{
  if (!ZAVP_Root::ourGame || !ZAVP_Root::ourGame->RestartMission())
    KC_ERROR("ZAVP_MenuLink::RestartMission(): the game takes no restart");
}

void ZAVP_MenuLink::LeaveToMenu()
{
  // The local player is made inactive, then leaves the game.
  if (ZAVP_Root::ourGame)
  {
    ZAVP_Root::ourGame->SetPlayerActive(ZAVP_Root::ourPlayer, false);
    ZAVP_Root::ourGame->LeaveGame(ZAVP_Root::ourPlayer);
  }
  // Stands outside the test for a game, so the player is still scheduled to leave when there is
  // none.
  if (SYP_Player* p = locPlayer())
    p->ScheduleLeave();
}

void ZAVP_MenuLink::ExitApp()
{
  if (SYP_Player* p = locPlayer())
    p->ExitApp();
}

// Loads the save named in mySaveToLoad. False covers both a missing game and a failed load, and
// the log tells them apart.
bool ZAVP_MenuLink::LoadGame()
{
  if (!ZAVP_Root::ourGame)
  {
    KC_ERROR("ZAVP_MenuLink::LoadGame(): there is no game to load a save game");
    return false;
  }
  if (!ZAVP_Root::ourGame->LoadGame(ZAVP_Root::ourPlayer, mySaveToLoad.GetString()))
  {
    KC_ERROR("ZAVP_MenuLink::LoadGame(): the game did not load the save game");
    return false;
  }
  return true;
}

// The player's own options come first and the profile's are the fallback. The fallback points into
// the profile object, so it must not be kept longer than the profile.
SYCO_GameOptions* ZAVP_MenuLink::GetGameOptions() const
{
  SYP_Player* p = locPlayer();
  if (p && p->GetGameOptions())
    return p->GetGameOptions();
  SYCO_Profile* locProfile = GetProfile();
  return locProfile ? &locProfile->myGameOptions : nullptr;
}

SYCO_Profile* ZAVP_MenuLink::GetProfile() const
{
  SYP_Player* p = locPlayer();
  return p ? p->GetProfile() : nullptr;
}

ZAVO_SaveGameManager* ZAVP_MenuLink::GetSaveGames() const
{
  SYCO_Profile* locProfile = GetProfile();
  return locProfile ? locProfile->mySaveGameManager : nullptr;
}

SYP_Cursor* ZAVP_MenuLink::GetCursor() const
{
  SYP_Player* p = locPlayer();
  return p ? p->GetCursor() : nullptr;
}

bool ZAVP_MenuLink::ShowIngameMenu(const char* aPage, const char* aSubPage)
{
  SYP_Player* p = locPlayer();
  return p && p->ShowIngameMenus(aPage, aSubPage);
}

void ZAVP_MenuLink::StartMenuFade()
{
  if (SYP_Player* p = locPlayer())
    p->StartObjectiveFade(nullptr);
}

void ZAVP_MenuLink::EndMenuFade()
{
  // The scene comes back once the fade's transitions have run.
  SY3D_PauseMode* locFade = SY3D_PauseMode::GetInstance();
  // Without an active fade this does nothing, so a page may call it even if no fade was started.
  if (locFade && locFade->IsActive())
    locFade->Deactivate(SY3D_PauseMode::DEACTIVATE_AFTER_TRANSITIONS);
}

bool ZAVP_MenuLink::GetBoundKeyText(const char* anActionName, KC_Str<KC_LocChar>& aTextOut) const
{
  if (!anActionName || !*anActionName)
    return false;
  const KC_Str<KC_LocChar> locText = GetKeyText(anActionName);
  const KC_LocChar* t = locText.GetString();
  if (!t || !t[0] || (t[0] == '?' && t[1] == '?' && t[2] == '?' && !t[3]))
    return false;
  aTextOut = locText;
  return true;
}

// The action name is put in upper case, looked up as a name mapping, and the mapping's action id
// then gives the display text. Each step that fails returns the empty string.
KC_Str<KC_LocChar> ZAVP_MenuLink::GetKeyText(const char* anActionName) const
{
  KC_Str<KC_LocChar> locOut;
  SYP_Player* p = locPlayer();
  SYCO_ControllerOptions* locOptions = p ? p->GetControllerOptions() : nullptr;
  // Options can only be found through a player, so p is not null once locOptions has passed.
  if (!locOptions || !anActionName || !p->GetClientTexts())
    return locOut;
  char locUpper[128];
  // Names longer than 127 characters are cut to fit and still end in a zero.
  snprintf(locUpper, sizeof(locUpper), "%s", anActionName);
  // Changes only the letters a to z, so "fire_1" becomes "FIRE_1"; digits, underscores and other
  // characters stay.
  for (char* c = locUpper; *c; ++c)
    if (*c >= 'a' && *c <= 'z')
      *c = char(*c - 'a' + 'A');
  SYCO_ControllerOptions::NameMapping* locName = locOptions->FindNameMapping(locUpper);
  if (!locName)
    return locOut;
  KC_Str<KC_LocChar, 0> locText;
  locOptions->GetBindingDisplayText(locText, locName->myActionId, p->GetClientTexts());
  locOut = locText.GetString();
  return locOut;
}

void ZAVP_MenuLink::AskQuestion(ZAVKOR_GenericQuestion::GenericQuestionListener* aListener, const char* aQuestion)
{
  KC_DEBUG("ZAVP_MenuLink::AskQuestion(): no question pop-up; \"%s\" is taken as confirmed", aQuestion ? aQuestion : "");
  // The listener is called before this method returns, so the caller must have its state ready
  // before it asks.
  if (aListener)
    aListener->OnQuestionResponse(ZAVKOR_GenericQuestion::BUTTON_CONFIRM);
}

KC_Image* ZAVP_MenuLink::TakeScreenshot()
{
  KR_Render* locRender = KR_Render::GetInstance();
  KC_Image* locImage = locRender ? locRender->GetScreenImage(true) : nullptr;
  if (locImage)
    return locImage;
  // A renderer without a screen to read (the recording one) gives the save a
  // plain grey picture.
  KC_DEBUG("ZAVP_MenuLink::TakeScreenshot(): the renderer gave no screen image; the save gets a grey thumbnail");
  locImage = KC_Image::CreateImage(24, 128, 128);
  // Giving every byte the same value makes the colour channels equal, hence the grey. If no image
  // could be created, null goes back to the caller.
  if (locImage && locImage->GetData())
    memset(locImage->GetData(), 0x80, (size_t)locImage->GetDataSize());
  return locImage;
}

// Finds the campaign item by the save's name. When it returns false, both outputs are left
// untouched.
bool ZAVP_MenuLink::GetSaveMission(const ZAVO_SaveGameManager::SaveGame& aSave, KC_Str<KC_LocChar>& aNameOut,
                                   KC_String& anImageOut) const
{
  const SYCO_Profile* locProfile = GetProfile();
  const SYCO_Campaign::Item* locItem = locProfile ? locProfile->FindItemForSave(aSave.mySaveName.GetString()) : nullptr;
  if (!locItem)
    return false;
  aNameOut = locItem->myTexts[0].GetString();
  // The campaign's items keep no picture of their own.
  anImageOut = "";
  return true;
}

int ZAVP_MenuLink::GetMissionsCompleted() const
{
  const SYCO_Profile* locProfile = GetProfile();
  const SYCO_Campaign* locCampaign = locProfile ? locProfile->myCurrentCampaign : nullptr;
  if (!locCampaign)
    return 0;
  // Filled by the campaign with pointers to its items; only their number is used. Without a
  // player, profile or campaign the method has already returned 0.
  KC_GrowingArray<SYCO_Campaign::Item*> locReached(16, 16, false);
  locCampaign->GetReachedItems(locReached, true, false);
  return locReached.Count();
}

bool ZAVP_MenuLink::WriteSave(const KC_LocChar* aSaveName, KC_Image* aScreenshot)
{
  ZAVO_SaveGameManager* locSaves = GetSaveGames();
  SYCO_Profile* locProfile = GetProfile();
  // Both are required, but a campaign is not: without one, Save is still called, with null for the
  // item and the campaign.
  if (!locSaves || !locProfile)
    return false;
  const SYCO_Campaign* locCampaign = locProfile->myCurrentCampaign;
  const char* locItem = locCampaign ? locCampaign->myCurrentItem.GetString() : nullptr;
  // The map name comes from the virtual GetMapName, so a link that overrides it also decides which
  // map is written to the save.
  return locSaves->Save(aSaveName, locItem, locProfile->myLastSelectedDifficulty, locCampaign, GetMapName(),
                        aScreenshot);
}
