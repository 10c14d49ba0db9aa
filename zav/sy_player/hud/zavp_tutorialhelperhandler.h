// The tutorial's overlay on the page "TutorialHelper": eight arrow plates
// that show which camera key to press, a message plate with its text and the
// four lesson buttons. The mission's client scripts show and hide the
// elements and set the message; the buttons report back to the game as
// player actions, and "myButton_Finish" ends the tutorial.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_Button;
class KG_TextLabel;
class KG_Widget;
class SYP_Cursor;
class Zek;

class ZAVP_TutorialHelperHandler : public KG_Handler
{
public:
  enum
  {
    NUM_PLATES = 8,
    ELEMENT_MESSAGE = 8,
    ELEMENT_RESTART = 9,
    ELEMENT_SKIP = 10,
    ELEMENT_NEXT = 11,
    ELEMENT_FINISH = 12,
    NUM_ELEMENTS = 13,
    NUM_WIDGETS = 14,
  };
  // The player actions of the lesson buttons.
  enum
  {
    ACTION_RESTART_LESSON = 15,
    ACTION_SKIP_LESSON = 16,
    ACTION_NEXT_LESSON = 17,
  };

  // What the handler asks of the game around it; each may be null.
  struct Services
  {
    // The single-player data of the mission ("myLocStrings" holds the
    // tutorial's texts by name).
    const Zek* (*myMissionStats)() = nullptr;
    // The client player's exit step once the finished tutorial left the
    // game (the game was told the player is inactive and leaves).
    void (*myExitStep)() = nullptr;
  };
  static Services ourServices;

  static ZAVP_TutorialHelperHandler* Create(KG_Manager* aManager, const char* aPageName, const Zek* someClientData,
                                            SYP_Cursor* aCursor);
  ZAVP_TutorialHelperHandler(KG_Manager* aManager, const char* aPageName, const Zek* someClientData,
                             SYP_Cursor* aCursor);
  ~ZAVP_TutorialHelperHandler() override;

  // Finds the fourteen widgets once and hides every element.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }

  void HideAll();
  // Element 0 to 12 (8: the message plate with its text); others do nothing.
  void ShowElement(int aNumber);
  // The localised text of aName under the mission's "myLocStrings".
  void SetMessage(const char* aName);
  void SetMessageText(const KC_LocChar* aText);

  bool HasWidgets() const { return myWidgetsFound; }
  // The handler the client scripts reach (the last made).
  static ZAVP_TutorialHelperHandler* GetInstance() { return ourInstance; }

private:
  KG_Widget* myWidgets[NUM_WIDGETS] = {};
  const Zek* myClientData;
  SYP_Cursor* myCursor;
  bool myWidgetsFound = false;

  static ZAVP_TutorialHelperHandler* ourInstance;
};
