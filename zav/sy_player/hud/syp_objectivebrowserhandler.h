// The single-player objective browser on the page "ObjectiveBrowser": the
// mission's primary and secondary objectives in two lists grouped by state,
// the details of the current one, buttons that step through the rows and one
// that opens the mega map. While it is open the world is shown dimmed and
// blurred around its rendering area (or the objective's own image shows
// there), the effects and ambience are turned down and the objective's
// script hooks run when it is shown.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"
#include "syp_objectives.h"

#include <cstdint>

class KG_Button;
class KG_MultiColumnTextList;
class KG_TextList;
class KG_Widget;
class SYP_Cursor;
class Zek;

class SYP_ObjectiveBrowserHandler : public KG_Handler
{
public:
  // What the browser asks of the game around it; each may be null.
  struct Services
  {
    // A client script function by name; false when there is none.
    bool (*myCallClientFunction)(const char* aName) = nullptr;
    // The game runs a server script function by name; false when refused.
    bool (*myCallServerFunction)(const char* aName) = nullptr;
    // The 3D layer's dimmed and blurred view with aWindow kept clear (the
    // fade settings are those of "myObjectiveGuiInfo"), or its end.
    void (*myObjectiveView)(bool anOnFlag, KG_Widget* aWindow) = nullptr;
    // The mega map opened or closed.
    void (*mySetMegaMapEnabled)(bool anOnFlag) = nullptr;
    // The player's help box hidden.
    void (*myHideHelpBox)() = nullptr;
    // The game is multiplayer (the server hooks then do not run).
    bool (*myIsMultiplayer)() = nullptr;
  };
  static Services ourServices;

  // The settings are read from "myObjectiveGuiInfo" of the global game data.
  SYP_ObjectiveBrowserHandler(KG_Manager* aManager, const char* aPageName, const Zek* someClientData,
                              SYP_Cursor* aCursor);
  ~SYP_ObjectiveBrowserHandler() override;

  // The settings of aRoot's "myObjectiveGuiInfo" (the defaults without it).
  void ReadSettings(const Zek* aRoot);
  void SetObjectives(SYP_Objectives* someObjectives) { myObjectives = someObjectives; }

  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }

  void BuildLists();
  void ShowObjectiveInfo();

  void GetRenderingAreaPosition(float& anX, float& aY) const;
  void GetRenderingAreaSize(float& aWidth, float& aHeight) const;

  // The last browser made: its lists rebuilt while it is open, and its
  // rendering area (left, top, right, bottom; all 0 without one).
  static void RefreshActive();
  static void GetActiveRenderingRect(float (&aRectOut)[4]);

  uint32_t GetNewColor() const { return myNewColor; }
  uint32_t GetCompletedColor() const { return myCompletedColor; }
  uint32_t GetFailedColor() const { return myFailedColor; }
  uint32_t GetCanceledColor() const { return myCanceledColor; }
  float GetDimFactor() const { return myDimFactor; }
  bool IsActive() const { return myIsActive; }

  // The row data of a separator row; other rows hold their objective's index.
  enum
  {
    SEPARATOR_ROW = -1,
  };

private:
  SYP_Objectives* GetObjectives() const;
  // The objective a row of a list holds, or null (a separator).
  SYP_Objectives::Objective* RowObjective(KG_TextList* aList, int aRow) const;
  void AddGroup(KG_TextList* aList, int aType, int aFirstState, int aSecondState, const char* anIcon,
                uint32_t aColor, bool aCounterFlag, bool aSeparatorFlag);
  void SelectRow(KG_TextList* aList, int aRow);
  void Step(int aDirection);

  const Zek* myClientData;
  SYP_Cursor* myCursor;
  const Zek* myGlobalData = nullptr;
  SYP_Objectives* myObjectives = nullptr;
  uint32_t myNewColor = 0xFFFFFFFFu;
  uint32_t myCompletedColor = 0xFF00FF00u;
  uint32_t myFailedColor = 0xFFFF0000u;
  uint32_t myCanceledColor = 0xFF808080u;
  KC_String myNewIcon;
  KC_String myCompletedIcon;
  KC_String myFailedIcon;
  KC_String myCanceledIcon;
  KC_Str<KC_LocChar> myCounterFormat;
  float myDimFactor = 1.0f;
  float mySavedVolumes[2] = {1.0f, 1.0f};
  KG_MultiColumnTextList* myPrimaryList = nullptr;
  KG_MultiColumnTextList* mySecondaryList = nullptr;
  KG_TextList* myDetailsList = nullptr;
  KG_Button* myPreviousButton = nullptr;
  KG_Button* myNextButton = nullptr;
  KG_Button* myMegaMapButton = nullptr;
  KG_Widget* myRenderingArea = nullptr;
  bool myIsActive = false;

  static SYP_ObjectiveBrowserHandler* ourInstance;
};
