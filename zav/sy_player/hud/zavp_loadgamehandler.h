// The in-game menu's load page "Ingame_LoadPopup" and the save list it
// shares with the save page: the player's saves of the current campaign as
// rows of name, mission and date, the chosen save's picture and facts, and
// loading (a double click or the button) or deleting one. The saves are
// read, written and deleted by the save-game manager.
#pragma once

#include "kc_growingarray.h"
#include "kc_string.h"
#include "kg_handler.h"
#include "zavkor_genericquestion.h"
#include "zavo_savegamemanager.h"

class KG_Button;
class KG_MultiColumnTextList;
class KG_TextLabel;
class KG_TextList;
class KG_Widget;
class Zek;

// The saves listed in a page's list, row by row.
class ZAVP_SaveGameList
{
public:
  enum
  {
    COLUMN_BREAK = 8,
    ROW_COLOUR = 0xFF000000u,
  };
  // Clears the list and adds one row per save of the manager's current
  // campaign; the row of the last saved name is selected unless that name
  // is aSkippedName; the selected row (-1 for none).
  int Fill(KG_MultiColumnTextList* aList, const KC_LocChar* aSkippedName);
  // The save of a row; null for none.
  ZAVO_SaveGameManager::SaveGame* GetSave(int aRow) const;
  int Count() const { return mySaves.Count(); }
  // A row's text: name, break, mission name (a blank when the profile has no
  // mission for it), break, "yyyy-mm-dd hh:mm.ss".
  static void FormatRow(KC_Str<KC_LocChar>& anOut, const ZAVO_SaveGameManager::SaveGame& aSave,
                        const KC_LocChar* aMissionName);
  // The manager deletes the save; a failure is logged with its file name.
  static bool Delete(ZAVO_SaveGameManager::SaveGame* aSave);

private:
  KC_GrowingArray<ZAVO_SaveGameManager::SaveGame*> mySaves{20, 20, false};
};

class ZAVP_LoadGameHandler : public KG_Handler, public ZAVKOR_GenericQuestion::GenericQuestionListener
{
public:
  enum
  {
    POPUP_DELETE = 0,
    POPUP_CANNOT_DELETE,
    POPUP_NONE,
  };
  // someTexts holds the "mySaveText" formats (null: the facts stay empty).
  ZAVP_LoadGameHandler(KG_Manager* aManager, const char* aPageName, const Zek* someTexts);
  ~ZAVP_LoadGameHandler() override;

  // The first time finds the widgets (false while one is missing); every
  // time fills the list.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  void OnQuestionResponse(int aResponse) override;

  void FillList();
  // The save's picture, mission and facts; -1 empties and disables them.
  void ShowSaveInfo(int aRow);
  // The row's save becomes the one to load and the game loads it; false for
  // no row or a failed load.
  bool Load(int aRow);
  void DeleteGame();
  void SetPendingPopup(int aPopup) { myPendingPopup = aPopup; }
  int GetPendingPopup() const { return myPendingPopup; }
  const ZAVP_SaveGameList& GetList() const { return myList; }

private:
  void AddInfoLine(const char* aFormatPath, const KC_LocChar* aText, const int* someNumbers, int aCount);

  const Zek* myTexts;
  bool mySetUp = false;
  int myLastClickRow = -1;
  float myLastClickTime = 0.0f;
  int myPendingPopup = POPUP_NONE;
  ZAVP_SaveGameList myList;
  KG_Widget* myScreenshot = nullptr;
  KG_TextLabel* myMissionInfo = nullptr;
  KG_TextList* myInfoList = nullptr;
  KG_Button* myLoadButton = nullptr;
  KG_Button* myDeleteButton = nullptr;
  KG_Button* myCancelButton = nullptr;
  KG_MultiColumnTextList* mySaves = nullptr;
};
