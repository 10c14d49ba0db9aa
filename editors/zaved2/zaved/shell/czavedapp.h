// The editor application: the start-up order (single instance, folders,
// archives, logs, the editor's singletons, the display and hardware checks, the frame, the
// view with the facade on it, the first empty document, the frame's
// configuration), the loop's frames, the new and open commands, and the
// shut-down in reverse order.
#pragma once

#include "czaveddoc.h"
#include "zavedrecentfiles.h"
#include "ui_app.h"

#include <functional>

class CDlgGeneralProgress;
class CMainFrame;
class CZAVEdView;

class CZAVEdApp : public UI_AppHooks
{
public:
  CZAVEdApp();
  ~CZAVEdApp() override;
  CZAVEdApp(const CZAVEdApp&) = delete;
  CZAVEdApp& operator=(const CZAVEdApp&) = delete;
  static CZAVEdApp* GetInstance() { return ourInstance; }

  // The services without any window (start-up as far as it needs no
  // display, then the shut-down): the run of the "-nowindow" flag.
  static int RunWithoutWindow();

  bool OnStart() override;
  int OnExit() override;
  void OnIdleStart() override;
  bool WantsFrames() override;
  // A map operation (new, open) runs: the world is being built or torn down
  // and must not be drawn, not even for an exposed view.
  bool IsActionRunning() const { return myActionDepth > 0; }
  void RenderFrame() override;

  CZAVEdDoc& GetDocument() { return myDocument; }
  CMainFrame* GetMainFrame() const { return myFrame; }
  CZAVEdView* GetView() const { return myView; }
  void OnFileNew();
  void OnFileOpen();
  bool OpenDocumentFile(const char* aPath);
  // Runs anAction on the progress box's worker; a close asked for meanwhile
  // is carried out afterwards.
  bool RunAction(CDlgGeneralProgress& aProgress, const std::function<bool()>& anAction);
  bool CanCloseFrame();
  void OnFrameDestroyed();
  void UpdateTitle();
  void ShowAbout();
  // The framework's recent-file list: a map made or opened goes first; an
  // entry that no longer opens drops out.
  ZavedRecentFiles& GetRecentFiles() { return myRecentFiles; }
  void AddToRecentFileList(const char* aPath);
  bool OpenRecentFile(int anIndex);

  // The desktop's colour depth is one the editor draws on (24 or 32 bits).
  static bool IsDepthAccepted(int aBitsPerPixel);

  // The device's calls from workers run on the UI thread, and while the UI
  // thread waits for the render lock it runs the device calls workers
  // wait for: a worker holding that lock gets on and lets it go.
  static void RouteDeviceCallsToUiThread();

private:
  bool CheckHardware();
  // Start-up stops: the reason to the error file and stderr; false.
  static bool Refuse(const char* aReason);
  bool CreateFrameAndView();

  static CZAVEdApp* ourInstance;
  CZAVEdDoc myDocument;
  CMainFrame* myFrame = nullptr;
  CZAVEdView* myView = nullptr;
  bool myFirstFileNewFlag = true;
  bool myInstanceHeldFlag = false;
  int myActionDepth = 0;
  bool myCloseAfterActionFlag = false;
  ZavedRecentFiles myRecentFiles{"SOFTWARE\\Korvane\\ZAVEd"};
};
