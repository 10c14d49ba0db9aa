// The application over the UI toolkit (wxWidgets on GTK 3 under X11): the
// toolkit's start with the C number format kept, the event loop with its
// idle pass, focus, quitting and the default browser (the single-instance
// lock is the operating system's, os_instancelock.h). The system's
// application object fills UI_AppHooks.
#pragma once

// Called on the UI thread. The loop waits for events while no frames are
// wanted; while the program has the focus and WantsFrames is true, frames
// are drawn back to back.
struct UI_AppHooks
{
  virtual ~UI_AppHooks() = default;
  // After the toolkit started; false ends the run (OnExit still follows).
  virtual bool OnStart() = 0;
  // After the loop ended and the windows are gone; the exit code.
  virtual int OnExit() = 0;
  // Once at the first empty pass after a burst of events.
  virtual void OnIdleStart() {}
  virtual bool WantsFrames() { return false; }
  virtual void RenderFrame() {}
};

// Starts the toolkit (GDK_BACKEND=x11; LC_NUMERIC back to "C" after GTK set
// the locale), runs aHooks and the loop, and returns the exit code. Without
// a display: an error on stderr and 1.
int UI_RunApplication(int argc, char** argv, UI_AppHooks* aHooks);
// Ends the loop once the current handler returns.
void UI_Quit();
// A window of this program has the keyboard focus (false while another
// application is active).
bool UI_HasFocus();
// Bits per pixel of the desktop (24 on an X11 TrueColor screen).
int UI_GetDisplayDepth();
// Wakes a waiting loop (rendering became wanted).
void UI_WakeUp();
// Runs one pass of pending events (for a modal pump); false once quitting.
bool UI_DispatchPending();

// Opens aUrl (a file path or address) in the default browser; false when it
// could not be started.
bool UI_OpenInBrowser(const char* aUrl);
