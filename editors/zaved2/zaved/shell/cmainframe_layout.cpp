// The tool windows' remembered placement: restored with their defaults
// beside the view when the frame is configured and by "Reset gui" (each
// window writes its own when it goes); the floaters docked to the view.
#include "cmainframe.h"

#include "cdialoggroundtextureparent.h"
#include "cdlgbrushoptionsfloaterwindow.h"
#include "cdlgbugreportswindow.h"
#include "cdlgmaskbrushoptionsfloaterwindow.h"
#include "cdlgmaskoverviewwindow.h"
#include "cdlgwarningsign.h"
#include "edc_guipersister.h"
#include "zavedpalettewindow.h"
#include "zavedpersistor.h"
#include "zavedshellbox.h"
#include "zavedsnapwindow.h"
#include "zavedwindowplacement.h"

namespace
{
  enum locPlace
  {
    PLACE_BELOW_BRUSH_FLOATER, // the view's left edge, below the brush floater
    PLACE_CENTRED,
    PLACE_RIGHT_TOP,           // the view's top right corner
  };
  struct locLayout
  {
    int myNumber;
    int myPlace;
    const char* myFailure;
  };
  const locLayout locLayouts[] = {
    {22, PLACE_BELOW_BRUSH_FLOATER, "Failed to restore Toolbar"},
    {8, PLACE_CENTRED, "Failed to restore dialog"},
    {4, PLACE_RIGHT_TOP, "Failed to restore dialog"},
    {9, PLACE_RIGHT_TOP, "Failed to restore dialog"},
    {24, PLACE_RIGHT_TOP, "Failed to restore dialog"},
    {17, PLACE_CENTRED, "Failed to restore dialog"},
  };

  EDC_GuiPersister* locPersister()
  {
    return ZavedPersistor::HasInstance() ? ZavedPersistor::GetInstance()->GetGuiPersister() : nullptr;
  }
}

UI_Window CMainFrame::GetToolWindow(int aNumber) const
{
  const ToolWindowRow* r = FindToolWindow(aNumber);
  return r ? r->myWindow(*this) : nullptr;
}

ZavedWindowPlacement* CMainFrame::GetPlacement(int aNumber) const
{
  const ToolWindowRow* r = FindToolWindow(aNumber);
  return r ? r->myPlacement(*this) : nullptr;
}

void CMainFrame::DockFloaters()
{
  if (myWarningSign && myWarningSign->GetSnapWindow())
    myWarningSign->GetSnapWindow()->DockToCorner(1);
  // The mask brush floater, the detail mask brush floater, then the terrain
  // brush floater (the object editing floater is not made yet).
  for (int locNumber : {2, 3, 1})
    if (const ToolWindowRow* r = FindToolWindow(locNumber))
      if (ZavedSnapWindow* s = r->mySnapWindow(*this))
        s->DockToCorner(0);
}

void CMainFrame::RestoreLayout()
{
  myRightTopPending.clear();
  DockFloaters();
  EDC_GuiPersister* locPersist = locPersister();
  const SnapRect v = GetSnapRect();
  for (const locLayout& l : locLayouts)
  {
    ZavedWindowPlacement* locPlacement = GetPlacement(l.myNumber);
    UI_Window locWindow = GetToolWindow(l.myNumber);
    if (!locPersist || !locPlacement || !locWindow)
      continue;
    // Shown and hidden through the frame, whose dialog states follow.
    const int locNumber = l.myNumber;
    locPlacement->myShowFunction = [this, locNumber](bool aShowFlag) { ShowDialog(locNumber, aShowFlag); };
    int x = -1, y = -1, w = 0, h = 0;
    UI_GetWindowRect(locWindow, &x, &y, &w, &h);
    x = y = -1;
    switch (l.myPlace)
    {
      case PLACE_BELOW_BRUSH_FLOATER:
      {
        int locFloaterWidth = 0, locFloaterHeight = 0;
        if (UI_Window f = GetToolWindow(1))
          UI_GetClientSize(f, &locFloaterWidth, &locFloaterHeight);
        x = v.myLeft;
        y = v.myTop + locFloaterHeight;
        break;
      }
      case PLACE_RIGHT_TOP:
        x = v.myRight - w;
        y = v.myTop;
        break;
      default: break;
    }
    if (!locPersist->Restore(*locPlacement, x, y, -1, -1, false, false, l.myPlace == PLACE_CENTRED))
      ZavedShellBox(l.myFailure, "Warning!", UI_BOX_OK | UI_BOX_WARNING);
    // Still at the default place (nothing remembered): the view may grow
    // before the dialog first shows, so its top right is taken again then.
    int locX = 0, locY = 0;
    UI_GetWindowRect(locWindow, &locX, &locY, &w, &h);
    if (l.myPlace == PLACE_RIGHT_TOP && locX == x && locY == y)
      myRightTopPending.push_back({locNumber, x, y});
  }
  // The palette is always shown.
  ShowDialog(22, true);
}
