// The team list ("Team"): the local player's team mates, one row each, with
// a button that hands the selected squads to that player.
#pragma once

#include "kg_handler.h"

class KG_Widget;
class SYP_UnitSelection;
class ZAVP_MatchScreenLink;

class SYP_TeamHandler : public KG_Handler
{
public:
  enum
  {
    NUM_ROWS = 16,
  };
  SYP_TeamHandler(KG_Manager* aManager, const char* aName, SYP_UnitSelection* aSelection);
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;
  void SetLink(ZAVP_MatchScreenLink* aLink);
  // The mission slot a row shows, -1 for a hidden row.
  int GetRowSlot(int aRow) const { return aRow >= 0 && aRow < NUM_ROWS ? myRows[aRow].mySlot : -1; }

private:
  struct Row
  {
    KG_Widget* myName = nullptr;
    KG_Widget* myGive = nullptr;
    int mySlot = -1;
  };
  SYP_UnitSelection* mySelection;
  ZAVP_MatchScreenLink* myLink;
  Row myRows[NUM_ROWS];
  bool myFoundFlag = false;
};
