// The tool windows that exist as real windows: made with the frame's
// configuration, shown and hidden by their tool dialog numbers, told of the
// editor events they follow, destroyed with the frame.
#include "cmainframe.h"

#include "cdialoggroundtextureparent.h"
#include "cdlgbrushoptionsfloaterwindow.h"
#include "cdlgbugreportswindow.h"
#include "cdlggeneralprogress.h"
#include "cdlgmaskbrushoptionsfloaterwindow.h"
#include "cdlgmaskoverviewwindow.h"
#include "edc_iprogress.h"
#include "kc_debug.h"
#include "zavedfacade.h"
#include "zavedpalettewindow.h"

namespace
{
  enum
  {
    BRUSH_FLOATER = 1,
    MASK_FLOATER = 2,
    DETAIL_MASK_FLOATER = 3,
    BUG_REPORTS = 8,
    GROUND_RENDER = 9,
    TOOL_PALETTE = 22,
    MASK_OVERVIEW = 24,
  };

  // Made over aParent, or null (with the error) when it cannot be.
  template <class T> T* locMake(T* aWindow, UI_Window aParent, const char* aName)
  {
    if (aWindow->Create(aParent))
      return aWindow;
    KC_ERROR("CMainFrame::CreateToolWindows(): the %s could not be made", aName);
    delete aWindow;
    return nullptr;
  }
}

void CMainFrame::CreateToolWindows()
{
  myPalette = locMake(new ZavedPaletteWindow, myWindow, "tool palette");
  if (myPalette)
    myPalette->SetSnapParent(this);
  myBugReports = locMake(new CDlgBugReportsWindow, myWindow, "bug reports window");
  myBrushFloater = locMake(new CDlgBrushOptionsFloaterWindow, myWindow, "brush floater");
  myMaskFloater = locMake(new CDlgMaskBrushOptionsFloaterWindow(true), myWindow, "mask brush floater");
  myDetailMaskFloater = locMake(new CDlgMaskBrushOptionsFloaterWindow(false), myWindow, "detail mask brush floater");
  for (auto* f : {myMaskFloater, myDetailMaskFloater})
    if (f)
      f->SetSnapParent(this);
  if (myBrushFloater)
    myBrushFloater->SetSnapParent(this);
  myMaskOverview = locMake(new CDlgMaskOverviewWindow, myWindow, "mask panel");
  myGroundRender = locMake(new CDialogGroundTextureParent, myWindow, "ground render dialog");
  myProgressDialog = new CDlgGeneralProgress;
  if (!myProgressDialog->CreateModeless(myWindow))
    KC_ERROR("CMainFrame::CreateToolWindows(): the progress dialog could not be made");
}

void CMainFrame::DestroyToolWindows()
{
  delete myPalette;
  myPalette = nullptr;
  delete myBugReports;
  myBugReports = nullptr;
  delete myBrushFloater;
  myBrushFloater = nullptr;
  delete myMaskFloater;
  myMaskFloater = nullptr;
  delete myDetailMaskFloater;
  myDetailMaskFloater = nullptr;
  delete myMaskOverview;
  myMaskOverview = nullptr;
  delete myGroundRender;
  myGroundRender = nullptr;
  delete myProgressDialog;
  myProgressDialog = nullptr;
}

void CMainFrame::ShowToolWindow(int aNumber, bool aShowFlag)
{
  switch (aNumber)
  {
    case TOOL_PALETTE:
      if (myPalette)
        myPalette->Show(aShowFlag);
      break;
    case BUG_REPORTS:
      if (!myBugReports)
        break;
      // Shown with the open map's reports as they are now.
      if (aShowFlag)
        myBugReports->LoadData(GetMapBugReports());
      myBugReports->Show(aShowFlag);
      break;
    case BRUSH_FLOATER:
      if (!myBrushFloater)
        break;
      if (aShowFlag)
        myBrushFloater->LoadData();
      myBrushFloater->Show(aShowFlag);
      break;
    case MASK_FLOATER:
      if (myMaskFloater)
        myMaskFloater->Show(aShowFlag);
      break;
    case DETAIL_MASK_FLOATER:
      if (myDetailMaskFloater)
        myDetailMaskFloater->Show(aShowFlag);
      break;
    case MASK_OVERVIEW:
      if (myMaskOverview)
        myMaskOverview->Show(aShowFlag);
      break;
    case GROUND_RENDER:
      if (myGroundRender)
        myGroundRender->Show(aShowFlag);
      break;
    default: break;
  }
}

void CMainFrame::ReloadToolDialogs()
{
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  EDC_IProgress* locProgress = f ? f->GetProgress() : nullptr;
  if (locProgress)
  {
    locProgress->SetSubTaskText("Initializing tools dialogs...");
    locProgress->SetSubTaskRange(21);
  }
  // In order: the three brush floaters, the object editor, Replace Objects,
  // Bug Reports, Speed Tree Set Options, the texture generator, Ground
  // Render, the environment editor, the raytracer, the terrain generator,
  // the gameplay overview map and editor, Detail Texture Settings,
  // Vegetation Settings, Surround Mesh Settings, Advanced gameplay settings
  // and Advanced Mood. Dialogs that are stand-ins have nothing to take.
  enum { RELOADED_DIALOGS = 19 };
  for (int i = 0; i < RELOADED_DIALOGS; ++i)
  {
    switch (i)
    {
      case 0:
        if (myBrushFloater)
          myBrushFloater->LoadData();
        break;
      case 1:
        if (myMaskFloater)
          myMaskFloater->GetFloater().LoadData();
        break;
      case 2:
        if (myDetailMaskFloater)
          myDetailMaskFloater->GetFloater().LoadData();
        break;
      case 5:
        if (myBugReports)
          myBugReports->LoadData(GetMapBugReports());
        break;
      default: break;
    }
    if (locProgress)
      locProgress->StepSubTask();
  }
}

void CMainFrame::ToolWindowEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent == ZE_SET_TOOLBAR_ACTIVE && myPalette)
    myPalette->GetPalette().SetCommandsEnabled(anArgument > 0);
  // Ground Render re-reads the map while shown (showing it reads it anyway).
  if (myGroundRender && myGroundRender->IsShown())
  {
    if (anEvent == ZE_REFRESH_DIALOG && anArgument == GROUND_RENDER)
      myGroundRender->ReloadHeightMap();
    else if (anEvent == ZE_REFRESH_SPLATTING_LAYERS_PAGE)
      myGroundRender->RefreshLockedTiles();
    else if (anEvent == ZE_REFRESH_SPLATTING_SURFACE_PAGE)
      myGroundRender->RefreshTileResolution();
  }
}
