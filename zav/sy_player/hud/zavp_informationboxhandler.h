// The HUD's rich tool tip on the page "InformationBox": a headline with its
// shortcut key, the unit's state and picture, a description, up to three
// facts and an instruction, laid out from the top each frame and grown
// upwards from a fixed bottom. What to show is asked for through an
// information request, which the tangible UI and the pages fill and the box
// reads and clears each frame.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_TextLabel;
class KG_Widget;
class Zek;

// One frame's request for the information box.
struct ZAVP_InformationRequest
{
  enum
  {
    NUM_FACTS = 3,
  };
  // A named box of the global data, unit information, custom content.
  bool myNamedBoxFlag = false;
  bool myUnitInfoFlag = false;
  bool myCustomFlag = false;
  KC_Str<KC_LocChar> myHeadline;
  KC_String myShortcutAction;  // a controller action's name
  KC_Str<KC_LocChar> myDescription;
  KC_Str<KC_LocChar> myInstruction;
  KC_Str<KC_LocChar> myUnitState[2];
  KC_String myUnitImage;
  KC_String myFactIcons[NUM_FACTS];
  KC_Str<KC_LocChar> myFactTexts[NUM_FACTS];
  KC_String myBoxName;

  bool IsRequested() const { return myNamedBoxFlag || myUnitInfoFlag || myCustomFlag; }
  void ClearFlags() { myNamedBoxFlag = myUnitInfoFlag = myCustomFlag = false; }
};

class ZAVP_InformationBoxHandler : public KG_Handler
{
public:
  // someGlobalData holds "myInformationBoxes" (null: named boxes stay empty).
  ZAVP_InformationBoxHandler(KG_Manager* aManager, const char* aPageName, const Zek* someGlobalData);
  ~ZAVP_InformationBoxHandler() override;

  // The request read each frame: the box's own until another is given
  // (null: nothing is shown).
  void SetRequest(ZAVP_InformationRequest* aRequest) { myRequest = aRequest; }
  ZAVP_InformationRequest* GetRequest() const { return myRequest; }

  // Finds the thirteen widgets and the seven layout ones (once; false while
  // one is missing), takes the measures and hides the box.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event*) override { return true; }
  bool Update() override;

  // The measures taken from the layout widgets.
  float GetBottom() const { return myBottom; }
  float GetGap() const { return myGap; }
  float GetHeadlineHeight() const { return myHeadlineHeight; }
  float GetFactStep() const { return myFactStep; }

private:
  enum
  {
    BACKGROUND = 0,
    HEADLINE,
    SHORTCUT,
    DESCRIPTION,
    INSTRUCTION,
    FACT_PLATE1,
    FACT_PLATE2,
    FACT_PLATE3,
    FACT_TEXT1,
    FACT_TEXT2,
    FACT_TEXT3,
    UNIT_STATE,
    UNIT_IMAGE,
    NUM_WIDGETS,
  };
  KG_TextLabel* Label(int anIndex) const;
  void HideAll();
  void FillTexts();
  void Layout();

  const Zek* myGlobalData;
  ZAVP_InformationRequest myOwnRequest;
  ZAVP_InformationRequest* myRequest = &myOwnRequest;
  KG_Widget* myWidgets[NUM_WIDGETS] = {};
  bool myActivated = false;
  bool myShownLastFrame = false;
  float myBottom = 0.0f;
  float myGap = 0.0f;
  float myHeadlineHeight = 0.0f;
  float myFactStep = 0.0f;
  // The texts of this frame.
  KC_Str<KC_LocChar> myHeadline, myShortcut, myDescription, myInstruction, myUnitState;
  KC_String myUnitImage;
};
