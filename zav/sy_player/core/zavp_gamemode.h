// The client's copy of the match's game mode: the values the server sets,
// whether the match runs, the mode's extended text with its sound, the
// domination win and lose track and the assault rounds (waiting, round
// one, pause, round two, ended) with the starting deployment areas reset
// between them. The client player owns it and forwards the server's
// game-mode events; what it asks of the player and the HUD goes through
// ZAVP_GameMode::ourServices.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "syp_soundtrack.h"
#include "zavo_gamemode.h"

class KS2_Sound;
class SYP_Player;
class Zek;

class ZAVP_GameMode : public ZAVO_GameMode
{
public:
  enum AssaultState
  {
    ASSAULT_WAITING = 0,
    ASSAULT_ROUND1 = 1,
    ASSAULT_PAUSE = 2,
    ASSAULT_ROUND2 = 3,
    ASSAULT_ENDED = 4,
  };

  // The HUD controller's flags the rounds clear: the pre-game drop-zone
  // phase (every round state ends it) and the placed drop zone (the areas
  // change sides between the rounds, so round two asks for a new one).
  enum HudFlag
  {
    HUD_FLAG_PREGAME_DROPZONE = 0,
    HUD_FLAG_DROPZONE_SET = 1,
  };

  // A null entry does nothing (or answers as noted).
  struct Services
  {
    // The local player's team (0: none).
    int (*myLocalTeam)() = nullptr;
    // The client player is told the assault state.
    void (*myAssaultState)(int aState) = nullptr;
    // The starting deployment areas for the teams; null answers true.
    bool (*myResetStartingZones)() = nullptr;
    // A GUI value of the client player shown (mode 0) or hidden (mode 2).
    void (*myGuiValue)(const char* aName, int aMode, float aValue) = nullptr;
    // The extended text handed to the game-events screen.
    void (*myGameEventText)(const KC_LocChar* aText) = nullptr;
    // The screen fade of an id over a time.
    void (*myScreenFade)(int anId, float aTime) = nullptr;
    // An open strategic map closed.
    void (*myCloseMegaMap)() = nullptr;
    // A GUI page deactivated by name.
    void (*myDeactivateGui)(const char* aPage) = nullptr;
    // The HUD controller's GUI switch request (SYP_UIHandler's switch codes).
    void (*myHudStateSwitch)(int aState) = nullptr;
    // A drop-zone flag of the HUD controller cleared (HUD_FLAG_*).
    void (*myClearHudFlag)(int aFlag) = nullptr;
    // The HQ's "myKothStartsSound".
    void (*myKothStartsSound)() = nullptr;
  };
  static Services ourServices;

  ZAVP_GameMode();
  ~ZAVP_GameMode() override;

  // The local client player's game mode: made once the mission and the
  // game-mode document exist, initialised with the mission's mode, and put
  // behind the player's game-mode hooks that are free; Disconnect takes
  // the hooks back and deletes it. Null while there is none.
  static ZAVP_GameMode* Connect(SYP_Player& aPlayer);
  static void Disconnect();
  static ZAVP_GameMode* GetLocal() { return ourLocal; }
  static bool IsOwnedBy(const SYP_Player* aPlayer) { return ourLocal && ourOwner == aPlayer; }
  ZAVP_GameMode(const ZAVP_GameMode&) = delete;
  ZAVP_GameMode& operator=(const ZAVP_GameMode&) = delete;

  bool IsRunning() const override { return IsMatchRunning(); }
  int Start() override
  {
    StartMatch();
    return 1;
  }

  // The mode of the mission (ZAVP_Root::ourMission) by name, with its
  // extended text, display time, sound loops, description and name.
  bool Init(const char* aGameModeName);
  // Started and not over.
  bool IsMatchRunning() const { return myState == STATE_RUNNING && !myGameOverFlag; }
  void StartMatch();
  void SetGameModeFloat(int aType, float aValue) { SetGameModeDataFloat(aType, aValue); }
  bool SetGameModeData(int aType, int aValue);
  // The domination events as the king-of-the-hill variant takes them.
  bool OnKothEvent(int aType, int aValue);
  void SetRoundInfo(const KC_GrowingArray<float>& aFirst, const KC_GrowingArray<float>& aSecond);
  bool Update();

  bool IsGameOver() const { return myGameOverFlag; }
  // Seconds of game time the match clock has run: from its start to the
  // moment the game ended, or to now while it goes on; 0 before the clock
  // starts.
  float GetMatchTime() const;
  int GetValue5() const { return myValue5; }
  int GetAssaultState() const { return myAssaultState; }
  bool IsRoundRunning() const { return myRoundRunning; }
  bool HasMatchStarted() const { return myMatchStarted; }
  bool IsExtendedTextShown() const { return myExtendedTextShown; }
  float GetExtendedTextTime() const { return myExtendedTextTime; }
  const KC_Str<KC_LocChar>& GetExtendedText() const { return myExtendedText; }
  const KC_Str<KC_LocChar>& GetDescription() const { return myDescription; }
  const KC_Str<KC_LocChar>& GetName() const { return myName; }
  const KC_GrowingArray<float>& GetRoundInfo(int anIndex) const { return anIndex ? myRoundInfo2 : myRoundInfo1; }
  SYP_SoundTrack& GetTrack() { return myTrack; }
  // The win and lose track (tests put their own in place).
  void SetTrackFile(const char* aFile) { myTrackFile = aFile ? aFile : ""; }
  const char* GetTrackFile() const { return myTrackFile.GetString(); }
  // The texts whose "myGameMode" record has "myDominatingWin" and
  // "myDominatingLose" (Init takes the client player's).
  void SetTexts(const Zek* aTexts) { myTexts = aTexts; }
  // The extended text set directly (as Init reads it).
  void SetExtendedText(const KC_LocChar* aText, float aDisplayTime, int aLoopCount);

private:
  bool OnDominationEvent(int aType, int aValue);
  bool OnAssaultEvent(int aType, int aValue);
  void OnDominatingTeam(int aValue);
  void ShowExtendedText();
  void ClearHudFlag(int aFlag);
  bool ResetStartingZones();

  static ZAVP_GameMode* ourLocal;
  static const SYP_Player* ourOwner;

  KC_GrowingArray<float> myRoundInfo1;
  KC_GrowingArray<float> myRoundInfo2;
  bool myMatchStarted = false;
  SYP_SoundTrack myTrack;
  int myAssaultState = ASSAULT_WAITING;
  bool myRoundRunning = false;
  KC_Str<KC_LocChar> myExtendedText;
  float myExtendedTextTime = 0.0f;
  float myExtendedTextDisplayTime = 0.0f;
  KS2_Sound* myExtendedSound = nullptr;
  int myExtendedSoundLoopCount = 0;
  bool myExtendedTextShown = false;
  KC_Str<KC_LocChar> myDescription;
  KC_Str<KC_LocChar> myName;
  bool myGameOverFlag = false;
  // The game time at which the game ended.
  float myGameOverTime = 0.0f;
  int myValue5 = 0;
  KC_String myTrackFile;
  const Zek* myTexts = nullptr;
};
