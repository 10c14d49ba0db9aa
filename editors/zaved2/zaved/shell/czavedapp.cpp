#include "czavedapp.h"

#include "caboutdlg.h"
#include "ccolorbutton.h"
#include "cdlgfileopen.h"
#include "cdlggeneralprogress.h"
#include "cdlgnewmap.h"
#include "cdlgquickstartwindow.h"
#include "cdlgvalueselectorwindow.h"
#include "cmainframe.h"
#include "czavedapp_services.h"
#include "czavedview.h"
#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_staticstring.h"
#include "kr_renderd3d10.h"
#include "kr_renderlock.h"
#include "kf_file.h"
#include "os_instancelock.h"
#include "ui_controls.h"
#include "ui_dialogs.h"
#include "ui_invoke.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"
#include "zavedhardwarecheck.h"
#include "zavedproblemhandler.h"
#include "zavedshellbox.h"

#include <chrono>
#include <cstdio>
#include <thread>

CZAVEdApp* CZAVEdApp::ourInstance = nullptr;

CZAVEdApp::CZAVEdApp()
{
  ourInstance = this;
}

CZAVEdApp::~CZAVEdApp()
{
  ourInstance = nullptr;
}

int CZAVEdApp::RunWithoutWindow()
{
  const bool locStarted = ZavedAppServices::Start();
  ZavedAppServices::Stop();
  return locStarted ? 0 : 1;
}

bool CZAVEdApp::IsDepthAccepted(int aBitsPerPixel)
{
  // An X11 TrueColor desktop reports 24 bits for the same 32-bit pixels.
  return aBitsPerPixel == 32 || aBitsPerPixel == 24;
}

bool CZAVEdApp::CheckHardware()
{
  const int locDepth = UI_GetDisplayDepth();
  if (!IsDepthAccepted(locDepth))
  {
    KC_ERROR("the desktop has %d bits per pixel", locDepth);
    ZavedShellBox("Please set your desktop bitdepth to 32 bpp", "Wrong bitdepth", UI_BOX_OK | UI_BOX_INFORMATION);
    return false;
  }
  // The 3D layer's tests: errors at every start, warnings once per machine.
  return ZavedHardwareCheck::Run(ZavedShellBox);
}

bool CZAVEdApp::CreateFrameAndView()
{
  myFrame = new CMainFrame;
  if (!myFrame->OnCreate())
    return false;
  myView = new CZAVEdView(myDocument);
  if (!myView->Create(myFrame->GetWindow()))
    return false;
  myFrame->SetView(myView);
  // The frame's placement (maximised the first time) came with OnCreate.
  UI_ShowWindow(myFrame->GetWindow(), true);
  // The renderer adopts the view's X window: wait (up to 20 s on a busy
  // display) until the window manager has mapped it.
  const auto locDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!UI_GetNativeWindow(myView->GetWindow()) && std::chrono::steady_clock::now() < locDeadline)
  {
    UI_DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!UI_GetNativeWindow(myView->GetWindow()))
    return Refuse("the 3D view's window was not realised");
  // The renderer draws through OpenGL 3.3 into the adopted window. The
  // context stays current on this thread: the device calls of workers (a map
  // compile drawing its cube map, building its terrain levels, a streamed
  // texture coming back) run here through the synchronous invoke while the
  // worker waits.
  KR_RenderD3D10::SetDeviceKind("gl33");
  RouteDeviceCallsToUiThread();
  return myView->CreateFacade();
}

void CZAVEdApp::RouteDeviceCallsToUiThread()
{
  KR_RenderD3D10::SetDeviceThreadRunner(UI_InvokeSyncServable);
  // A worker takes the render lock and then calls the device, which waits
  // for the UI thread; the UI thread blocked on that lock (a save, a load)
  // would never run the call. It serves the call while it waits instead.
  KR_RenderLock::SetContendedWaiter(UI_InvokeServeUntil);
}

bool CZAVEdApp::Refuse(const char* aReason)
{
  KC_ERROR("ZAVEd does not start: %s", aReason);
  fprintf(stderr, "ZAVEd does not start: %s\n", aReason);
  return false;
}

bool CZAVEdApp::OnStart()
{
  myInstanceHeldFlag = OS_AcquireInstanceLock("ZaVEd");
  if (!myInstanceHeldFlag)
  {
    ZavedShellBox("Cannot start another instance of ZaVEd since it is already running.", "ZAVEd", UI_BOX_OK);
    return false;
  }
  if (!ZavedAppServices::Start())
    return Refuse("the editor's services could not start (see the debug and error files)");
  if (!CheckHardware())
    return Refuse("the machine's checks stopped it (the display, the hardware tests or their texts \"errors.zek\")");
  myRecentFiles.Load();
  if (!CreateFrameAndView())
    return Refuse("the main frame, its 3D view or the editor facade could not be made");
  myRecentFiles.UpdateMenu(myFrame->GetWindow());
  ZavedInstallValueSelectorWindow();
  // Colour buttons open the toolkit's colour dialog over the active window.
  CColorButton::SetColorDialogFunction([](uint32_t& aColour, uint32_t (&someCustomColours)[16]) {
    return UI_ChooseColour(nullptr, aColour, someCustomColours);
  });
  // The framework's first New: an empty document, no dialog.
  OnFileNew();
  UpdateTitle();
  if (myFrame->ConfigureZaved() != 0)
    return Refuse("the main frame could not configure the editor");
  // The quick-start choice while its option is on, then the tool palette,
  // then what was chosen.
  ZavedFacade* f = ZavedFacade::GetInstance();
  int locChoice = CDlgQuickstart::CHOICE_NOTHING;
  if (f->GetQuickStartActiveFlag())
  {
    CDlgQuickstartWindow locQuickStart(myFrame->GetWindow());
    locQuickStart.GetDialog().myBackgroundImagePath = myFrame->GetSplashImagePath();
    locChoice = locQuickStart.DoModal();
  }
  f->GetDispatcher()->ShowDialog(22);
  KC_DEBUG("ZAVEd is ready");
  fprintf(stderr, "ZAVEd is ready\n");
  fflush(stderr);
  switch (locChoice)
  {
    case CDlgQuickstart::CHOICE_NEW_MAP: OnFileNew(); break;
    case CDlgQuickstart::CHOICE_OPEN_MAP: OnFileOpen(); break;
    case CDlgQuickstart::CHOICE_TUTORIAL: ZavedGuiUtils::ShowHelp(100); break;
    default: break;
  }
  return true;
}

int CZAVEdApp::OnExit()
{
  if (EDC_SettingsManager::HasInstance())
  {
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->StoreOptions();
    EDC_SettingsManager::GetInstance()->Persist();
    EDC_SettingsManager::Destroy();
  }
  myRecentFiles.Save();
  delete myFrame;
  myFrame = nullptr;
  ZavedProblemHandler::Destroy();
  if (ZavedFacade::HasInstance())
    ZavedFacade::Destroy();
  delete myView;
  myView = nullptr;
  ZavedAppServices::Stop();
  if (myInstanceHeldFlag)
    OS_ReleaseInstanceLock();
  return 0;
}

void CZAVEdApp::OnIdleStart()
{
  KC_ASSERT(KC_Misc::IsFloatRoundingTruncate());
  if (WantsFrames() && UI_HasFocus())
    RenderFrame();
}

bool CZAVEdApp::WantsFrames()
{
  if (myActionDepth > 0 || !ZavedFacade::HasInstance())
    return false;
  ZavedFacade* f = ZavedFacade::GetInstance();
  return f->IsMapOpen() && f->GetContinuousRenderingFlag();
}

void CZAVEdApp::RenderFrame()
{
  ZavedFacade::GetInstance()->TryFrame();
}

void CZAVEdApp::UpdateTitle()
{
  if (!myFrame || !myFrame->GetWindow())
    return;
  KC_StaticString<300> locTitle("%s%s - ZAVEd", myDocument.GetTitle().GetString(), myDocument.IsModified() ? "*" : "");
  UI_SetWindowTitle(myFrame->GetWindow(), locTitle.GetString());
}

bool CZAVEdApp::RunAction(CDlgGeneralProgress& aProgress, const std::function<bool()>& anAction)
{
  ++myActionDepth;
  bool locCloseAsked = false;
  const bool locResult = aProgress.DoAction(anAction, &locCloseAsked);
  --myActionDepth;
  if (locCloseAsked || myCloseAfterActionFlag)
  {
    myCloseAfterActionFlag = false;
    if (myFrame && myFrame->GetWindow())
      UI_InvokeLater([this]() { if (myFrame && myFrame->GetWindow()) UI_CloseWindow(myFrame->GetWindow()); });
  }
  return locResult;
}

bool CZAVEdApp::CanCloseFrame()
{
  if (myActionDepth > 0)
  {
    myCloseAfterActionFlag = true;
    return false;
  }
  return myDocument.SaveModified();
}

void CZAVEdApp::OnFrameDestroyed()
{
  UI_Quit();
}

void CZAVEdApp::OnFileNew()
{
  if (myFirstFileNewFlag)
  {
    myFirstFileNewFlag = false;
    myDocument.OnNewDocument();
    return;
  }
  if (!myDocument.SaveModified())
    return;
  CDlgNewMap locDialog;
  if (!locDialog.DoModal())
    return;
  CDlgGeneralProgress locProgress;
  locProgress.SetBarCount(3);
  ZavedFacade* f = ZavedFacade::GetInstance();
  myDocument.SetTitle("New map");
  myDocument.SetPathName(KC_StaticString<520>("%s/%s/%s.velm", f->GetMapsFolder().GetString(),
                                              locDialog.myMapName.GetString(), locDialog.myMapName.GetString())
                           .GetString(),
                         true);
  const bool locCreated = RunAction(locProgress, [&]() {
    return f->CreateNewMission(locDialog.myMapName, locDialog.myMapTypeText, locDialog.myEnvironmentTemplate,
                               locDialog.myGroundTemplate, locDialog.myPreviewGroundTextureFlag,
                               locDialog.myFractalTerrainFlag);
  });
  if (!locCreated)
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  f->GetDispatcher()->Post(ZE_DOCUMENT_OPENED, 0);
  const bool locModified = myDocument.IsModified();
  myDocument.OnNewDocument();
  // A save of the new map that failed keeps it marked as changed.
  if (locModified)
    myDocument.SetModifiedFlag(true);
  if (myView)
    myView->OnUpdate();
}

void CZAVEdApp::OnFileOpen()
{
  if (!myDocument.SaveModified())
    return;
  ZavedFacade* f = ZavedFacade::GetInstance();
  KC_String locName;
  CDlgFileOpen locDialog(locName, f->GetMapsFolder(), myFrame ? myFrame->GetWindow() : nullptr,
                         myView ? myView->GetWindow() : nullptr);
  if (!locDialog.DoModal())
    return;
  OpenDocumentFile(KC_StaticString<520>("%s/%s/%s.velm", f->GetMapsFolder().GetString(), locName.GetString(),
                                        locName.GetString())
                     .GetString());
}

bool CZAVEdApp::OpenDocumentFile(const char* aPath)
{
  const bool locOpened = myDocument.OnOpenDocument(aPath);
  if (locOpened && myView)
    myView->OnUpdate();
  return locOpened;
}

void CZAVEdApp::AddToRecentFileList(const char* aPath)
{
  myRecentFiles.Add(aPath);
  myRecentFiles.Save();
  if (myFrame)
    myRecentFiles.UpdateMenu(myFrame->GetWindow());
}

bool CZAVEdApp::OpenRecentFile(int anIndex)
{
  if (anIndex < 0 || anIndex >= myRecentFiles.GetCount())
    return false;
  // The open map's changes first; a cancel keeps the list as it is.
  if (!myDocument.SaveModified())
    return false;
  const KC_String locPath = myRecentFiles.GetPath(anIndex);
  if (OpenDocumentFile(locPath))
    return true;
  KC_ERROR("CZAVEdApp::OpenRecentFile(): %s could not be opened and leaves the recent-file list", locPath.GetString());
  myRecentFiles.Remove(anIndex);
  myRecentFiles.Save();
  if (myFrame)
    myRecentFiles.UpdateMenu(myFrame->GetWindow());
  return false;
}

void CZAVEdApp::ShowAbout()
{
  CAboutDlg locAbout(myFrame ? myFrame->GetWindow() : nullptr);
  locAbout.DoModal();
}
