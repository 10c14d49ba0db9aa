// The in-game menu's save page "Ingame_SavePopup": the save list, the name
// typed for a new save, and the save itself, written over two frames: the
// click hides the HUD, the next frame takes the screenshot without it and
// the save-game manager writes the file, and the menu closes.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"
#include "zavkor_genericquestion.h"
#include "zavp_loadgamehandler.h"

class KC_Image;
class KG_Button;
class KG_MultiColumnTextList;
class KG_TextInput;

class ZAVP_SaveGameHandler : public KG_Handler, public ZAVKOR_GenericQuestion::GenericQuestionListener
{
public:
  enum
  {
    MAX_NAME_LENGTH = 255,
    POPUP_DELETE = 0,
    POPUP_OVERWRITE,
    POPUP_OTHER,
    POPUP_NONE,
    NO_CURSOR_SHAPE = 31,
  };
  ZAVP_SaveGameHandler(KG_Manager* aManager, const char* aPageName);
  ~ZAVP_SaveGameHandler() override;

  // The first time finds the widgets (false while one is missing); every
  // time starts afresh, fills the list, focuses the name and marks the
  // pop-up open.
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  void OnQuestionResponse(int aResponse) override;

  // Once a frame from the client player: the pending screenshot and write.
  void UpdateSave();
  void FillList();
  // Once a frame from the client player while the page is open: the list
  // is read again (saves that came or went), the row chosen before stays
  // chosen when it is still there, and the name being typed stays.
  void RefreshList();
  bool IsOpen() const { return myOpenFlag; }
  // Starts a save under the typed name: the HUD goes off, the cursor shows
  // that it is busy, and the next UpdateSave writes.
  void BeginSave();
  void DeleteGame();

  void SetPendingPopup(int aPopup) { myPendingPopup = aPopup; }
  int GetPendingPopup() const { return myPendingPopup; }
  bool IsCapturePending() const { return myCapturePending; }
  bool IsWritePending() const { return myWritePending; }
  const KC_LocChar* GetSaveName() const { return mySaveName.GetString(); }
  const ZAVP_SaveGameList& GetList() const { return myList; }

private:
  void Reset();
  const KC_LocChar* InputText() const;

  bool mySetUp = false;
  bool myOpenFlag = false;
  KC_Str<KC_LocChar> mySaveName;
  KC_Image* myScreenshot = nullptr;
  bool myCapturePending = false;
  bool myWritePending = false;
  bool mySavedHudFlag = true;
  int mySavedCursor = NO_CURSOR_SHAPE;
  int myPendingPopup = POPUP_NONE;
  ZAVP_SaveGameList myList;
  KG_Button* mySaveButton = nullptr;
  KG_Button* myDeleteButton = nullptr;
  KG_Button* myCancelButton = nullptr;
  KG_MultiColumnTextList* mySaves = nullptr;
  KG_TextInput* myInput = nullptr;
};
