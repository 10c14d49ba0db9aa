// The pause menu of a match: the pages "Ingame_Main", "Ingame_Options" and
// "Ingame_Exit", one family with the same eight main buttons, the same
// enabling rules (no saving, loading or restarting in a multiplayer game or
// a replay, none of it after the game's end, no saving on the tutorial map,
// the bot options for the host alone) and the same way of opening their
// sub-pages through the player's in-game menu; they differ in their extra
// buttons, in where "myButton_Exit" leads and in what a confirmed question
// does. The exit page is the way out of the match and of the application.
#pragma once

#include "kg_handler.h"
#include "zavkor_genericquestion.h"

#include <cstdint>

class KG_Button;

class ZAVP_IngameMenuBase : public KG_Handler, public ZAVKOR_GenericQuestion::GenericQuestionListener
{
public:
  enum
  {
    BUTTON_RESUME = 0,
    BUTTON_RESTART,
    BUTTON_SAVE,
    BUTTON_LOAD,
    BUTTON_OBJECTIVES,
    BUTTON_BOTOPTIONS,
    BUTTON_OPTIONS,
    BUTTON_EXIT,
    NUM_MAIN_BUTTONS,
    MAX_EXTRA_BUTTONS = 3,
  };

  ~ZAVP_IngameMenuBase() override;

  // The first time finds the buttons (false while one is missing); every
  // time refreshes their states.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  // Marks the buttons whose sub-page is open, once after a refresh.
  bool Update() override;
  // The confirming answer restarts the mission.
  void OnQuestionResponse(int aResponse) override;

  KG_Button* GetButton(int anIndex) const { return anIndex >= 0 && anIndex < NUM_MAIN_BUTTONS ? myButtons[anIndex] : nullptr; }
  bool IsRefreshPending() const { return myRefreshPending; }
  static const char* GetButtonName(int anIndex);

protected:
  enum Kind
  {
    KIND_MAIN,
    KIND_OPTIONS,
    KIND_EXIT,
  };
  ZAVP_IngameMenuBase(KG_Manager* aManager, const char* aPageName, Kind aKind);

  // The page's own buttons (null-terminated names, at most three).
  virtual const char* const* GetExtraButtonNames() const { return nullptr; }
  // A press of one of them; true when handled.
  virtual bool HandleExtraButton(int /*anIndex*/, uint32_t /*someFlags*/) { return true; }
  // The buttons marked for the open sub-pages (after the main ones).
  virtual void MarkExtraButtons() {}
  void RefreshButtons();
  void Open(const char* aPage, const char* aSubPage, bool aRefreshFlag);
  bool IsOpen(const char* aPage) const;
  void Mark(KG_Button* aButton, bool aSelectedFlag);

  Kind myKind;
  bool mySetUp = false;
  bool myRefreshPending = false;
  KG_Button* myButtons[NUM_MAIN_BUTTONS] = {};
  KG_Button* myExtraButtons[MAX_EXTRA_BUTTONS] = {};
};

class ZAVP_IngameMenuHandler : public ZAVP_IngameMenuBase
{
public:
  ZAVP_IngameMenuHandler(KG_Manager* aManager, const char* aPageName);
  // Clears the HUD's menu-open flag first.
  bool Activate() override;

protected:
  void MarkExtraButtons() override;
};

class ZAVP_IngameMenuOptionsHandler : public ZAVP_IngameMenuBase
{
public:
  enum
  {
    BUTTON_CONTROLS = 0,
    BUTTON_AUDIO,
    BUTTON_GAME,
  };
  ZAVP_IngameMenuOptionsHandler(KG_Manager* aManager, const char* aPageName);
  KG_Button* GetExtraButton(int anIndex) const { return myExtraButtons[anIndex]; }

protected:
  const char* const* GetExtraButtonNames() const override;
  bool HandleExtraButton(int anIndex, uint32_t someFlags) override;
  void MarkExtraButtons() override;
};

class ZAVP_IngameMenuExitHandler : public ZAVP_IngameMenuBase
{
public:
  enum
  {
    BUTTON_EXIT_TO_MENU = 0,
    BUTTON_EXIT_TO_WINDOWS,
  };
  enum
  {
    QUESTION_NONE = 0,
    QUESTION_RESTART,
    QUESTION_EXIT_TO_MENU,
    QUESTION_EXIT_TO_WINDOWS,
  };
  ZAVP_IngameMenuExitHandler(KG_Manager* aManager, const char* aPageName);

  // The question asked; its answer arrives in OnQuestionResponse.
  void SetPendingQuestion(int aQuestion) { myPendingQuestion = aQuestion; }
  int GetPendingQuestion() const { return myPendingQuestion; }
  // A confirmed restart restarts the mission; a confirmed exit to the menu
  // leaves the game; a confirmed exit to the desktop asks the application
  // loop to quit. An answer without a known question is logged.
  void OnQuestionResponse(int aResponse) override;
  KG_Button* GetExtraButton(int anIndex) const { return myExtraButtons[anIndex]; }

protected:
  const char* const* GetExtraButtonNames() const override;
  bool HandleExtraButton(int anIndex, uint32_t someFlags) override;

private:
  int myPendingQuestion = QUESTION_NONE;
};
