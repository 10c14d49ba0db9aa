/*
 * Ties a page of widgets to a mega map's filters through one table that pairs each check box name
 * with a filter. Activate looks the widgets up by name and fills them from the map; after that
 * HandleEvent writes each change straight into the map and Refresh greys out the widgets that
 * depend on others. The filters live in the map and not here, so a full Refresh is needed whenever
 * they change by another way than these widgets. The map has to be set before Activate for the
 * page to show its values.
 */
#include "zavp_megamaphandler.h"

#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_combobox.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "syp_uihandler.h"
#include "zavp_megamap.h"
#include "zavp_root.h"

#include <charconv>
#include <cstring>

namespace
{
  struct CheckBoxInfo
  {
    const char* myName;
    int myFilter;
  };
  // The row number is also the index into myCheckBoxes and the value of the CHK_ constants below,
  // so a row that is added or moved needs the constants and NUM_CHECK_BOXES changed with it.
  const CheckBoxInfo locCheckBoxes[ZAVP_MegaMapHandler::NUM_CHECK_BOXES] = {
    {"myChkMoveArrows", ZAVP_MegaMap::FILTER_SHOW_DEST_ARROWS},
    {"myChkEnemies", ZAVP_MegaMap::FILTER_SHOW_ENEMIES},
    {"myChkAllies", ZAVP_MegaMap::FILTER_SHOW_ALLIES},
    {"myChkOrderDetails", ZAVP_MegaMap::FILTER_SHOW_PLAYER_NAMES},
    {"myChkMyDrop", ZAVP_MegaMap::FILTER_SHOW_DZ},
    {"myChkTeamDrop", ZAVP_MegaMap::FILTER_SHOW_ALLY_DZ},
    {"myChkLocationDetails", ZAVP_MegaMap::FILTER_SHOW_DZ_INFO},
    {"myChkPlacedTAs", ZAVP_MegaMap::FILTER_SHOW_TAS},
    {"myChkTADetails", ZAVP_MegaMap::FILTER_SHOW_TA_INFO},
    {"myChkCommandPoints", ZAVP_MegaMap::FILTER_SHOW_CPS},
    {"myChkCommandPointsDetails", ZAVP_MegaMap::FILTER_SHOW_CP_NAMES},
    {"myChkMapGrid", ZAVP_MegaMap::FILTER_SHOW_GRID},
    {"myChkRequest", ZAVP_MegaMap::FILTER_SHOW_REQUESTS},
    {"myChkRequestDetails", ZAVP_MegaMap::FILTER_SHOW_REQUEST_NAMES},
  };
  // Indices into the table above.
  enum
  {
    CHK_ENEMIES = 1,
    CHK_ALLIES = 2,
    CHK_ORDER_DETAILS = 3,
    CHK_MY_DROP = 4,
    CHK_TEAM_DROP = 5,
    CHK_LOCATION_DETAILS = 6,
    CHK_PLACED_TAS = 7,
    CHK_TA_DETAILS = 8,
    CHK_COMMAND_POINTS = 9,
    CHK_COMMAND_POINTS_DETAILS = 10,
    CHK_MAP_GRID = 11,
    CHK_REQUEST = 12,
    CHK_REQUEST_DETAILS = 13,
  };
  // Kept as text because each entry serves twice: as the label shown and, parsed, as the item's
  // data.
  const char* const locGridSizes[] = {"2", "4", "6", "8", "10"};
  // An index and not a size: item 1 is "4".
  const int locDefaultGridItem = 1;
  const int locWidgetStatusEnabled = 0;
  const int locWidgetStatusDisabled = 1;
}

const char* ZAVP_MegaMapHandler::GetCheckBoxName(int anIndex) { return locCheckBoxes[anIndex].myName; }

int ZAVP_MegaMapHandler::GetCheckBoxFilter(int anIndex) { return locCheckBoxes[anIndex].myFilter; }

ZAVP_MegaMapHandler::ZAVP_MegaMapHandler(KG_Manager* aManager, const char* aName, const Zek* someUIData,
                                         SYP_Cursor* aCursor)
  : KG_Handler(aManager, aName), myUIData(someUIData), myCursor(aCursor)
{
  // The array has no initializer in the class, and IsChecked and Enable rely on null for a widget
  // not yet found.
  for (KG_CheckBox*& c : myCheckBoxes)
    c = nullptr;
}

ZAVP_MegaMapHandler::~ZAVP_MegaMapHandler() {}

SYP_UIHandler* ZAVP_MegaMapHandler::GetUIHandler() const
{
  // Looked up on each call, so a later change of the global handler is seen unless one was set
  // here.
  return myUIHandler ? myUIHandler : ZAVP_Root::ourUIHandler;
}

bool ZAVP_MegaMapHandler::Activate()
{
  if (!myGui)
    return false;
  for (int i = 0; i < NUM_CHECK_BOXES; ++i)
  {
    // The cast gives null for a missing widget as well as for one of another kind, so one test
    // covers both.
    myCheckBoxes[i] = dynamic_cast<KG_CheckBox*>(myGui->GetBaseWidget(locCheckBoxes[i].myName, false));
    if (!myCheckBoxes[i])
      return false;
  }
  myGridCombo = dynamic_cast<KG_ComboBox*>(myGui->GetBaseWidget("myComboBoxGridResolution", false));
  myResetButton = dynamic_cast<KG_Button*>(myGui->GetBaseWidget("myButtonReset", false));
  if (!myGridCombo || !myResetButton)
    return false;
  Refresh(true);
  return true;
}

bool ZAVP_MegaMapHandler::IsChecked(int anIndex) const
{
  return myCheckBoxes[anIndex] && myCheckBoxes[anIndex]->IsChecked();
}

void ZAVP_MegaMapHandler::Enable(KG_Widget* aWidget, bool anEnabledFlag)
{
  if (aWidget)
    aWidget->SetStatus(anEnabledFlag ? locWidgetStatusEnabled : locWidgetStatusDisabled);
}

// A null myGridCombo means that Activate has not found the widgets yet, and nothing is touched.
void ZAVP_MegaMapHandler::Refresh(bool aFullFlag)
{
  if (!myGridCombo)
    return;
  if (aFullFlag && myMegaMap)
  {
    myGridCombo->ClearItems();
    for (const char* s : locGridSizes)
    {
      int v = 0;
      // The text "10" becomes the item data 10, which can later be compared with the filter and
      // stored in it without reading the label.
      std::from_chars(s, s + strlen(s), v);
      KC_Str<KC_LocChar> locText;
      locText = s;
      myGridCombo->AddItem(locText.GetString(), v);
    }
    myGridCombo->Select(locDefaultGridItem);
    for (int i = 0; i < NUM_CHECK_BOXES; ++i)
      myCheckBoxes[i]->SetChecked(myMegaMap->GetFilter(locCheckBoxes[i].myFilter) != 0);
    const int locGrid = myMegaMap->GetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS);
    // A filter value of 8 selects item 3. A value outside the list, such as 5, leaves the default
    // item showing while the filter itself stays as it is.
    for (int i = 0; i < myGridCombo->GetItemCount(); ++i)
      if (myGridCombo->GetItemData(i) == locGrid)
        myGridCombo->Select(i);
  }
  // A detail box is usable while at least one box it adds details to is checked. Only its status
  // changes here; its check mark and its filter are left alone.
  Enable(myCheckBoxes[CHK_ORDER_DETAILS], IsChecked(CHK_ENEMIES) || IsChecked(CHK_ALLIES));
  Enable(myCheckBoxes[CHK_LOCATION_DETAILS], IsChecked(CHK_MY_DROP) || IsChecked(CHK_TEAM_DROP));
  Enable(myCheckBoxes[CHK_TA_DETAILS], IsChecked(CHK_PLACED_TAS));
  Enable(myCheckBoxes[CHK_COMMAND_POINTS_DETAILS], IsChecked(CHK_COMMAND_POINTS));
  Enable(myGridCombo, IsChecked(CHK_MAP_GRID));
  Enable(myCheckBoxes[CHK_REQUEST_DETAILS], IsChecked(CHK_REQUEST));
}

bool ZAVP_MegaMapHandler::HandleEvent(KG_Event* anEvent)
{
  SYP_UIHandler* locHud = GetUIHandler();
  if (!anEvent || !myGridCombo)
    return true;
  // While the HUD is busy the event is dropped before it can reach a filter.
  if (locHud && locHud->IsTangibleUiBusy())
    return true;
  if (locHud)
    locHud->SetHudHasMouse();
  if (!myMegaMap)
    return true;
  if (anEvent->myFlags & KG_EVENT_VALUE_CHANGED)
  {
    // The new value is read from the widget, as the event is used only for its flags and widget
    // id.
    for (int i = 0; i < NUM_CHECK_BOXES; ++i)
      if (myCheckBoxes[i]->GetId() == anEvent->myWidgetId)
        myMegaMap->SetFilter(locCheckBoxes[i].myFilter, myCheckBoxes[i]->IsChecked() ? 1 : 0);
    if (myResetButton->GetId() == anEvent->myWidgetId)
    {
      myMegaMap->ResetFilters();
      // The widgets still show the old values after the reset, so they are all loaded again from
      // the map.
      Refresh(true);
    }
  }
  // A negative index means no item is selected, and then there is no item data to store.
  if ((anEvent->myFlags & KG_EVENT_SELECTION_CHANGED) && myGridCombo->GetId() == anEvent->myWidgetId &&
      myGridCombo->GetSelectedIndex() >= 0)
    myMegaMap->SetFilter(ZAVP_MegaMap::FILTER_NUM_GRID_ELEMENTS, myGridCombo->GetSelectedItemData());
  // Comes after the changes above so that the dependent widgets follow at once: unchecking
  // "myChkMapGrid" disables the grid combo box.
  Refresh(false);
  return true;
}
