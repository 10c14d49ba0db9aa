#include "ui_app.h"

#include "ui_invoke.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace
{
  // Set once the toolkit ran the application's start; its exit code.
  bool ourInitRanFlag = false;
  int ourExitCode = 1;

  class locApp : public wxApp
  {
  public:
    explicit locApp(UI_AppHooks* aHooks) : myHooks(aHooks) { Bind(wxEVT_IDLE, &locApp::OnIdleEvent, this); }

    bool OnInit() override
    {
      // GTK took the user's locale; numbers are read and written in "C".
      setlocale(LC_NUMERIC, "C");
      ourInitRanFlag = true;
      UI_InvokeSetUiThread();
      UI_InvokeSetPoster([this](std::function<void()> aWork) { CallAfter(aWork); });
      myStartedFlag = myHooks->OnStart();
      ourExitCode = 1;
      return myStartedFlag;
    }

    int OnExit() override
    {
      UI_InvokeStop();
      const int locCode = myHooks->OnExit();
      if (myStartedFlag)
        ourExitCode = locCode;
      return ourExitCode;
    }

    int FilterEvent(wxEvent& anEvent) override
    {
      if (anEvent.GetEventType() != wxEVT_IDLE)
        myEventsSeenFlag = true;
      return -1;
    }

  private:
    // Idle passes before the start has finished (boxes and modal loops of
    // the start-up) are the toolkit's alone.
    void OnIdleEvent(wxIdleEvent& anEvent)
    {
      anEvent.Skip();
      if (!myStartedFlag)
        return;
      if (myEventsSeenFlag)
      {
        myEventsSeenFlag = false;
        myHooks->OnIdleStart();
      }
      // A modal dialog's loop (its own message loop) renders no frames: the
      // view is redrawn by its paint handler only, and the dialog, the
      // worker's calls and the boxes are served at once.
      const wxEventLoopBase* locLoop = wxEventLoopBase::GetActive();
      if (locLoop && locLoop != GetMainLoop())
        return;
      if (UI_HasFocus() && myHooks->WantsFrames())
      {
        myHooks->RenderFrame();
        anEvent.RequestMore(true);
      }
    }

    UI_AppHooks* myHooks;
    bool myStartedFlag = false;
    bool myEventsSeenFlag = true;
  };

  // The toolkit's failed checks go to stderr instead of a box that would
  // stop the program.
  void locReportToolkitCheck(const wxString& aFile, int aLine, const wxString& aFunction, const wxString& aCondition,
                             const wxString& aMessage)
  {
    fprintf(stderr, "UI toolkit check failed at %s:%d in %s: %s %s\n", (const char*)aFile.utf8_str(), aLine,
            (const char*)aFunction.utf8_str(), (const char*)aCondition.utf8_str(), (const char*)aMessage.utf8_str());
  }
}

int UI_RunApplication(int argc, char** argv, UI_AppHooks* aHooks)
{
  setenv("GDK_BACKEND", "x11", 1);
  const char* locDisplay = getenv("DISPLAY");
  if (!locDisplay || !locDisplay[0])
  {
    fprintf(stderr, "no X display (DISPLAY is not set): the editor needs one for its windows\n");
    return 1;
  }
  wxSetAssertHandler(locReportToolkitCheck);
  locApp* locApplication = new locApp(aHooks);
  wxApp::SetInstance(locApplication);
  ourInitRanFlag = false;
  wxEntry(argc, argv);
  if (!ourInitRanFlag)
  {
    fprintf(stderr, "the UI toolkit could not start on display %s\n", locDisplay);
    return 1;
  }
  return ourExitCode;
}

void UI_Quit()
{
  if (wxTheApp)
    wxTheApp->ExitMainLoop();
}

bool UI_HasFocus()
{
  // The application is active while a window of ours holds the keyboard;
  // after a dialog that had it closed the toolkit may name none of our
  // windows as focused or active, though the frame has the keyboard.
  return wxTheApp && wxTheApp->IsActive();
}

int UI_GetDisplayDepth()
{
  return wxDisplayDepth();
}

void UI_WakeUp()
{
  wxWakeUpIdle();
}

bool UI_DispatchPending()
{
  if (!wxTheApp)
    return false;
  wxTheApp->Yield(true);
  return wxTheApp->IsMainLoopRunning();
}

bool UI_OpenInBrowser(const char* aUrl)
{
  return wxLaunchDefaultBrowser(wxString::FromUTF8(aUrl));
}
