// The pages around a finished multiplayer match and a replay played back:
// naming and saving the recording ("SaveReplay"), the playback panel with
// its speed buttons and played time ("ReplayControl"), and the free camera
// after the match with its one way back ("GameEndCameraFreedom").
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_TextInput;
class KG_TextLabel;
class KG_Widget;
class SYP_DemoRecorder;
class Zek;

// The user names the replay and saves it; a recording that was neither saved
// nor cancelled is saved without a name when the page goes away.
class ZAVP_SaveReplayHandler : public KG_Handler
{
public:
  // aRecorder: the client player's recorder; aPlayerName: the local player's
  // name (copied).
  ZAVP_SaveReplayHandler(KG_Manager* aManager, const char* aPageName, SYP_DemoRecorder* aRecorder,
                         const KC_LocChar* aPlayerName);
  ~ZAVP_SaveReplayHandler() override;

  // Finds the three widgets once; refused without a running recording. The
  // name box gets the next free replay's name.
  bool Activate() override;
  // Saves a recording left unsaved.
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }

  bool IsSaved() const { return mySavedFlag; }
  // The last save attempt failed (the game-end page keeps its save button).
  bool HasFailed() const { return myFailedFlag; }

private:
  bool Save(const KC_LocChar* aReplayName);

  SYP_DemoRecorder* myDemoRecorder;
  KC_Str<KC_LocChar> myPlayerName;
  KG_TextInput* myReplayName = nullptr;
  KG_Widget* mySaveButton = nullptr;
  KG_Widget* myCancelButton = nullptr;
  bool myWidgetsFound = false;
  bool mySavedFlag = true;
  bool myFailedFlag = false;
};

// Playback speed and the played time against the replay's total.
class ZAVP_ReplayControlHandler : public KG_Handler
{
public:
  // The replay being played back (null: none); the client player sets it.
  static const char* (*ourReplayFile)();

  ZAVP_ReplayControlHandler(KG_Manager* aManager, const char* aPageName, const Zek* someData, int aValue);
  ~ZAVP_ReplayControlHandler() override;

  // The first time only: the five widgets, the replay's total time and the
  // start of the count.
  bool Activate() override;
  // Normal speed again.
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  int GetTotalTime() const { return myTotalTime; }

private:
  KG_Widget* myButtons[4] = {};
  KG_TextLabel* myTimeLabel = nullptr;
  int myTotalTime = 0;
  float myStartTime = 0.0f;
  bool myWidgetsFound = false;
};

// The free camera after the match: its exit button returns to the game-end
// page.
class ZAVP_GameEndCameraFreedomGuiHandler : public KG_Handler
{
public:
  ZAVP_GameEndCameraFreedomGuiHandler(KG_Manager* aManager, const char* aPageName, const Zek* someData);
  ~ZAVP_GameEndCameraFreedomGuiHandler() override;

  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }

  bool GetOpenVoices() const { return myOpenVoicesFlag; }

private:
  KG_Widget* myExitButton = nullptr;
  bool myWidgetsFound = false;
  bool myOpenVoicesFlag = true;
};
