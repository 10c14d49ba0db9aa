// The tool windows that exist as real windows: made with the frame's
// configuration, shown and hidden by their tool dialog numbers, told of the
// editor events they follow, destroyed with the frame.
#include "cmainframe.h"

#include "kc_debug.h"
#include "zavedpalettewindow.h"

namespace
{
  enum { TOOL_PALETTE = 22 };
}

void CMainFrame::CreateToolWindows()
{
  myPalette = new ZavedPaletteWindow;
  if (!myPalette->Create(myWindow))
  {
    KC_ERROR("CMainFrame::CreateToolWindows(): the tool palette could not be made");
    delete myPalette;
    myPalette = nullptr;
  }
}

void CMainFrame::DestroyToolWindows()
{
  delete myPalette;
  myPalette = nullptr;
}

void CMainFrame::ShowToolWindow(int aNumber, bool aShowFlag)
{
  if (aNumber == TOOL_PALETTE && myPalette)
    myPalette->Show(aShowFlag);
}

void CMainFrame::ToolWindowEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  if (anEvent == ZE_SET_TOOLBAR_ACTIVE && myPalette)
    myPalette->GetPalette().SetCommandsEnabled(anArgument > 0);
}
