/*
 * Adds a "?" button under a fixed control id and later recognises its click by that same id.
 */
#include "zavedhelpbutton.h"

#include "czaveddialog.h"
#include "ui_controls.h"

bool ZavedAddHelpButton(UI_Window aWindow, int aClientWidth, int aClientHeight, bool aBottomFlag)
{
  const int locX = aClientWidth - ZAVED_HELP_BUTTON_SIZE - 2;
  // Two pixels of margin: in a client area 300 high the bottom button starts at 300 - 24 - 2 =
  // 274.
  const int locY = aBottomFlag ? aClientHeight - ZAVED_HELP_BUTTON_SIZE - 2 : 2;
  if (!UI_AddControl(aWindow, UI_CONTROL_BUTTON, ZAVED_HELP_BUTTON_ID, locX, locY, ZAVED_HELP_BUTTON_SIZE,
                     ZAVED_HELP_BUTTON_SIZE, "?"))
    return false;
  UI_SetControlTooltip(aWindow, ZAVED_HELP_BUTTON_ID, "Help");
  return true;
}

bool ZavedOnHelpButton(int aControlId, int aNote, int aTopic)
{
  if (aControlId != ZAVED_HELP_BUTTON_ID || aNote != UI_NOTE_CLICKED)
    return false;
  // With no help function set, the click still counts as handled.
  if (CZavedDialog::ourShowHelp)
    CZavedDialog::ourShowHelp(unsigned(aTopic));
  return true;
}
