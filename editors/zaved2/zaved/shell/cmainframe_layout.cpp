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
    // The view's right edge less the object editor's width, below Ground Render.
    PLACE_BELOW_GROUND_RENDER,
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
    {11, PLACE_BELOW_GROUND_RENDER, "Failed to restore dialog"},
  };
  enum
  {
    BRUSH_FLOATER = 1,
    OBJECT_EDITOR = 4,
    GROUND_RENDER = 9,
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

bool CMainFrame::GetLayoutPlace(int aNumber, int aWidth, int& anX, int& aY) const
{
  const locLayout* l = nullptr;
  for (const locLayout& c : locLayouts)
    if (c.myNumber == aNumber)
      l = &c;
  if (!l)
    return false;
  const SnapRect v = GetSnapRect();
  switch (l->myPlace)
  {
    case PLACE_BELOW_BRUSH_FLOATER:
    {
      int locFloaterWidth = 0, locFloaterHeight = 0;
      if (UI_Window f = GetToolWindow(BRUSH_FLOATER))
        UI_GetClientSize(f, &locFloaterWidth, &locFloaterHeight);
      anX = v.myLeft;
      aY = v.myTop + locFloaterHeight;
      return true;
    }
    case PLACE_RIGHT_TOP:
      anX = v.myRight - aWidth;
      aY = v.myTop;
      return true;
    case PLACE_BELOW_GROUND_RENDER:
    {
      // In the object editor's column (its own width without one), below Ground Render.
      int x = 0, y = 0, h = 0, locWidth = aWidth;
      if (UI_Window o = GetToolWindow(OBJECT_EDITOR))
        UI_GetWindowRect(o, &x, &y, &locWidth, &h);
      int w = 0, locGroundHeight = 0;
      if (UI_Window g = GetToolWindow(GROUND_RENDER))
        UI_GetWindowRect(g, &x, &y, &w, &locGroundHeight);
      anX = v.myRight - locWidth;
      aY = v.myTop + locGroundHeight;
      return true;
    }
    default: return false;
  }
}

void CMainFrame::RestoreLayout()
{
  myRightTopPending.clear();
  DockFloaters();
  EDC_GuiPersister* locPersist = locPersister();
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
    if (!GetLayoutPlace(locNumber, w, x, y))
      x = y = -1;
    if (!locPersist->Restore(*locPlacement, x, y, -1, -1, false, false, l.myPlace == PLACE_CENTRED))
      ZavedShellBox(l.myFailure, "Warning!", UI_BOX_OK | UI_BOX_WARNING);
    // Still at the default place (nothing remembered): the view may grow
    // before the dialog first shows, so its place is taken again then.
    int locX = 0, locY = 0;
    UI_GetWindowRect(locWindow, &locX, &locY, &w, &h);
    if ((l.myPlace == PLACE_RIGHT_TOP || l.myPlace == PLACE_BELOW_GROUND_RENDER) && locX == x && locY == y)
      myRightTopPending.push_back({locNumber, x, y});
  }
  // The palette is always shown.
  ShowDialog(22, true);
}
