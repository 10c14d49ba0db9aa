// The "MegaMap" page: the filter panel shown with the strategic map. Its
// check boxes, the grid-size combo box and the reset button edit the mega
// map's filters directly; the map reads them when it draws and keeps them in
// its options file.
#pragma once

#include "kg_handler.h"

class KG_Button;
class KG_CheckBox;
class KG_ComboBox;
class KG_Widget;
class SYP_Cursor;
class SYP_UIHandler;
class ZAVP_MegaMap;
class Zek;

class ZAVP_MegaMapHandler : public KG_Handler
{
public:
  enum
  {
    NUM_CHECK_BOXES = 14,
  };

  // The data node and the cursor are kept, not owned.
  ZAVP_MegaMapHandler(KG_Manager* aManager, const char* aName, const Zek* someUIData, SYP_Cursor* aCursor);
  ~ZAVP_MegaMapHandler() override;

  // The map whose filters the page edits, and the HUD controller (by default
  // ZAVP_Root::ourUIHandler); neither owned.
  void SetMegaMap(ZAVP_MegaMap* aMap) { myMegaMap = aMap; }
  ZAVP_MegaMap* GetMegaMap() const { return myMegaMap; }
  void SetUIHandler(SYP_UIHandler* aHandler) { myUIHandler = aHandler; }

  // Finds the 16 widgets (false while one is missing or of another kind),
  // then refreshes the page fully.
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }

  // The page from the filters; not full, only the dependent widgets'
  // enabled states.
  void Refresh(bool aFullFlag);

  // The check boxes' widget names and their filters, in page order.
  static const char* GetCheckBoxName(int anIndex);
  static int GetCheckBoxFilter(int anIndex);

private:
  SYP_UIHandler* GetUIHandler() const;
  void Enable(KG_Widget* aWidget, bool anEnabledFlag);
  bool IsChecked(int anIndex) const;

  const Zek* myUIData;
  SYP_Cursor* myCursor;
  ZAVP_MegaMap* myMegaMap = nullptr;
  SYP_UIHandler* myUIHandler = nullptr;
  KG_CheckBox* myCheckBoxes[NUM_CHECK_BOXES];
  KG_ComboBox* myGridCombo = nullptr;
  KG_Button* myResetButton = nullptr;
};
