/*
 * Runs a window modally in a nested event loop. A map leads from the window to its ModalRun, a
 * local of UI_RunModal, so that UI_EndModal can leave the code there and stop the loop. The entry
 * lasts as long as the run; a second run of the same window answers -1.
 */
#include "ui_modal.h"

#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <map>

namespace
{
  struct ModalRun
  {
    wxGUIEventLoop* myLoop = nullptr;
    bool myEndedFlag = false;
    int myCode = 0;
  };

  // The runs in progress (nested runs of other windows may stack).
  std::map<wxWindow*, ModalRun*> locRuns;
}

int UI_RunModal(UI_Window aWindow)
{
  wxWindow* locWindow = reinterpret_cast<wxWindow*>(aWindow);
  if (!locWindow || locRuns.count(locWindow))
    return -1;
  ModalRun locRun;
  locRuns[locWindow] = &locRun;
  {
    wxWindowDisabler locDisabler(locWindow);
    locWindow->Show();
    locWindow->Raise();
    wxGUIEventLoop locLoop;
    locRun.myLoop = &locLoop;
    // A handler run by Show may already have ended the run, when no loop existed to stop; the loop
    // is then skipped.
    if (!locRun.myEndedFlag)
      locLoop.Run();
    locRun.myLoop = nullptr;
  }
  locWindow->Hide();
  locRuns.erase(locWindow);
  return locRun.myCode;
}

void UI_EndModal(UI_Window aWindow, int aCode)
{
  wxWindow* locWindow = reinterpret_cast<wxWindow*>(aWindow);
  auto it = locRuns.find(locWindow);
  if (it == locRuns.end())
    return;
  ModalRun* locRun = it->second;
  if (locRun->myEndedFlag)
    return;
  locRun->myEndedFlag = true;
  locRun->myCode = aCode;
  if (locRun->myLoop && locRun->myLoop->IsRunning())
    locRun->myLoop->ScheduleExit(aCode);
}

bool UI_IsModalRunning(UI_Window aWindow)
{
  return locRuns.count(reinterpret_cast<wxWindow*>(aWindow)) != 0;
}
