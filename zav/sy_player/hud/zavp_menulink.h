// What the tip pages, the in-game menus and the load and save menus ask of
// the match around them: the game's kind and state, the local player's
// options, profile and save games, the menu pages, the scene fade, the
// screenshot and the ways out of a match. The base answers over the local
// client player (ZAVP_Root), the game interface and the scene's pause fade;
// a client that runs without one, and the tests, put their own link in
// place with Set.
#pragma once

#include "kc_string.h"
#include "zavkor_genericquestion.h"
#include "zavo_savegamemanager.h"

#include <cstdint>

class KC_Image;
class SYCO_GameOptions;
class SYCO_Profile;
class SYP_Cursor;
class Zek;

class ZAVP_MenuLink
{
public:
  virtual ~ZAVP_MenuLink() {}

  // The link in place (the default one over the local player when none
  // was set); Set(null) puts the default back.
  static ZAVP_MenuLink& Get();
  static void Set(ZAVP_MenuLink* aLink);

  // ---- The match ----
  virtual bool IsSinglePlayer() const;
  virtual bool IsReplayPlaying() const;
  // The client's game-mode state; above 1 once the game has ended.
  virtual int GetGameModeState() const;
  // The mission's map is the global "myTutorialMap".
  virtual bool IsTutorialMap() const;
  // The local player's slot (0: the host).
  virtual int GetLocalSlot() const;
  virtual bool IsExternallyHosted() const;
  // The game's bot mode 0 to 3; -1 when the game has no bot options.
  virtual int GetBotMode() const;
  virtual int GetTacticalAidPoints() const;
  // The mission's map name (for the save file) and the global data.
  virtual const char* GetMapName() const;
  virtual const Zek* GetGlobalData() const;
  // The mission's "mySinglePlayerData.mySinglePlayerMissionStats".
  virtual const Zek* GetMissionStats() const;

  // ---- The ways out ----
  virtual void RestartMission();
  // Exit to the menu: the current campaign's flag byte, the player made
  // inactive and the game left, the player's exit timer started.
  virtual void LeaveToMenu();
  // The application loop is asked to quit.
  virtual void ExitApp();
  virtual bool LoadGame();

  // ---- The player's options, profile and pages ----
  virtual SYCO_GameOptions* GetGameOptions() const;
  virtual SYCO_Profile* GetProfile() const;
  virtual ZAVO_SaveGameManager* GetSaveGames() const;
  virtual SYP_Cursor* GetCursor() const;
  // The player's one in-game page and sub-page over the backdrops.
  virtual bool ShowIngameMenu(const char* aPage, const char* aSubPage);
  // The menu fade and blur of the scene behind a page ("myObjectiveGuiInfo").
  virtual void StartMenuFade();
  virtual void EndMenuFade();
  // The key text of a controller action ("" when it has none).
  virtual KC_Str<KC_LocChar> GetKeyText(const char* anActionName) const;
  // The key text of a bound action: false (aTextOut untouched) when the
  // action has none or its key is unknown ("???").
  bool GetBoundKeyText(const char* anActionName, KC_Str<KC_LocChar>& aTextOut) const;
  // Shows a question pop-up whose answer goes to aListener. Without a
  // question pop-up (the base) the question is taken as confirmed at once.
  virtual void AskQuestion(ZAVKOR_GenericQuestion::GenericQuestionListener* aListener, const char* aQuestion);
  // A new image of the screen; null when the renderer has none to give.
  virtual KC_Image* TakeScreenshot();

  // The profile's mission record of a save: its mission name and picture;
  // false when the profile has none. The missions the profile completed.
  virtual bool GetSaveMission(const ZAVO_SaveGameManager::SaveGame& aSave, KC_Str<KC_LocChar>& aNameOut,
                              KC_String& anImageOut) const;
  virtual int GetMissionsCompleted() const;
  // The save-game manager's Save with the profile's current campaign, the
  // difficulty and the mission's map.
  virtual bool WriteSave(const KC_LocChar* aSaveName, KC_Image* aScreenshot);

  // The player's last saved name and the save chosen for loading.
  KC_Str<KC_LocChar> myLastSavedName;
  KC_Str<KC_LocChar> mySaveToLoad;
};
