// The custom colour popup ("CustomColorPicker"): one of eight colours for a
// player of the own team, or none.
#pragma once

#include "kg_handler.h"

#include <cstdint>

class KG_CheckBox;
class KG_Widget;
class SYP_Cursor;
class ZAVP_MatchScreenLink;
class Zek;

class ZAVP_CustomColorHandler : public KG_Handler
{
public:
  enum
  {
    // The page needs a check box and a border for each index below this, since Activate fails when
    // one is missing.
    NUM_COLOURS = 8,
  };
  ZAVP_CustomColorHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts, SYP_Cursor* aCursor);
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  void SetLink(ZAVP_MatchScreenLink* aLink);
  // Activate reads the slot for the title and the ticked box, so set it before the popup opens.
  void SetPlayerSlot(int aSlot) { myPlayerSlot = aSlot; }
  int GetCheckIndex() const { return myColorPickerCheckIndex; }

private:
  const Zek* myTexts;
  SYP_Cursor* myCursor;
  ZAVP_MatchScreenLink* myLink;
  int myPlayerSlot = -1;
  // Index into myChecks, or -1 when no box is ticked; one lower than the link's colour number.
  int myColorPickerCheckIndex = -1;
  bool mySetUp = false;
  KG_CheckBox* myChecks[NUM_COLOURS] = {};
  KG_Widget* myBorders[NUM_COLOURS] = {};
  KG_Widget* myBackground = nullptr;
  KG_Widget* myHeader = nullptr;
  KG_Widget* myOk = nullptr;
  KG_Widget* myCancel = nullptr;
};
