/*
 * Runs the editor's main window: OnCreate() makes the frame, and ConfigureZaved() then brings up
 * settings, commands and tool windows behind a splash screen. After that the frame lives on
 * events: editor events and problem reports arrive through the two Receive() methods, possibly
 * from worker threads, and are handed to the UI thread. myDestroyedFlag, set first in
 * OnDestroying(), makes both drop whatever comes later. The state of the tool dialogs is kept per
 * frame in myToolDialogs, which ShowDialog() and OnShowState() change.
 */
#include "cmainframe.h"

#include "cdlgproblemviewer.h"
#include "commandmanager.h"
#include "czavedapp.h"
#include "czavedview.h"
#include "edc_settingsmanager.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "kc_staticstring.h"
#include "kf_file.h"
#include "kf_sdf.h"
#include "ui_invoke.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedframeplacement.h"
#include "zavedshellbox.h"
#include "zavedsplashscreen.h"
#include "zavedversion.h"

#include <cstring>
#include <ctime>

namespace
{
  // FindToolDialog() and ShowDialog() stop at the first entry with the wanted number, so the
  // numbers must stay unique. 26 is left out because ShowDialog() treats it apart.
  const CMainFrame::ToolDialog locToolDialogs[CMainFrame::NUM_TOOL_DIALOGS] = {
    {"CDlgObjectEditingFloater", 1109, "", 5, false},
    {"CDlgMaskOverview", 1251, "Mask Edit Tool", 24, false},
    {"CDlgDetailTextureOverride", 1252, "Detail Texture Edit Tool", 25, false},
    {"CDlgBrushOptionsFloater", 1110, "", 1, false},
    {"CDlgMaskBrushOptionsFloater", 1250, "", 2, false},
    {"CDlgDetailMaskBrushOptionsFloater", 1258, "", 3, false},
    {"CDlgObjectSettings", 1223, "Object Editor", 4, false},
    {"CDlgReplaceOptions", 1191, "Replace Objects", 6, false},
    {"CDlgSpeedTreeSetOptions", 1199, "Speed Tree Set Options", 7, false},
    {"CDlgBugReports", 1203, "Bug Reports", 8, false},
    {"CDialogGroundTextureParent", 1249, "Ground Render", 9, false},
    {"CDlgSplattingSettings", 1058, "Texture Generator", 10, false},
    {"CDlgEnvironmentSettings", 1031, "Environment Editor", 11, false},
    {"CDlgTopDownRaytracer", 1035, "Top Down Raytracer", 12, false},
    {"CDlgEditForestBrush", 1059, "Edit Forest Brush", 13, false},
    {"CTerrainGeneration", 1083, "Terrain Generator", 14, false},
    {"CDlgGameplayMap", 1075, "Gameplay Overview Map", 17, false},
    {"CDlgGameplaySheet", 1076, "Gameplay Editor", 15, false},
    {"CDlgDetailTextureSetup", 1028, "Detail Texture Settings", 18, false},
    {"CDlgVegetationSettings", 1111, "Vegetation Settings", 19, false},
    {"CDlgSurroundMeshSettings", 1112, "Surround Mesh Settings", 20, false},
    {"CDialogAdvancedRoadProperties", 1108, "Advanced Road Properties", 23, false},
    {"CAdvancedGameplayDlg", 1082, "Advanced gameplay settings", 16, false},
    {"CDlgModelessMoodVariableEditor", 1256, "Advanced Mood", 27, false},
    {"CDlgToolbarDialog", 1060, "", 22, false},
    {"CDlgWarningSign", 1257, "", -1, false},
  };

  // The events this frame answers (the others have no window action yet).
  const int locSubscribed[] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 14, 15, 16, 17,  18,  19,  20,  22,
                               23, 27, 28, 29, 30, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43,  44,  45,  46,  47,
                               48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64,  65,  66,  67,  68,
                               69, 75, 76, 77, 78, 79, 81, 82, 83, 84, 92, 98, 99, 100, 101, 102, 106, 107, 108, 109};
}

CMainFrame::CMainFrame()
{
  // Each frame works on its own copy, as the visible flags change while it runs.
  for (int i = 0; i < NUM_TOOL_DIALOGS; ++i)
    myToolDialogs[i] = locToolDialogs[i];
  if (ZavedProblemHandler* locProblems = ZavedProblemHandler::GetInstance())
    for (int e = 0; e <= 3; ++e)
      locProblems->Subscribe(ZavedProblems::ZavedProblemEventType(e), this);
}

CMainFrame::~CMainFrame()
{
  if (ZavedProblemHandler* locProblems = ZavedProblemHandler::GetInstance())
    locProblems->Unsubscribe(this);
  // OnDestroying() normally did this and removed the warning sign already, so both calls must bear
  // being repeated.
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  // Still set when ConfigureZaved() gave up early, since CloseSplash() was not reached then;
  // otherwise it is null here.
  delete mySplashScreen;
  DestroyWarningSign();
}

bool CMainFrame::OnCreate()
{
  myWindow = UI_CreateFrame("Untitled - ZAVEd", 1024, 768, this);
  if (!myWindow)
    return false;
  // The status bar gets three parts.
  const int locWidths[3] = {700, 250, 150};
  if (!UI_FrameCreateStatusBar(myWindow, locWidths, 3))
    return false;
  CreateMenus();
  // Where the last run left the frame; maximised the first time.
  ZavedFramePlacement(myWindow).Restore(false);
  return true;
}

void CMainFrame::OnShowState(bool aVisibleFlag, bool aMinimisedFlag)
{
  // Minimising hides the shown tool dialogs; restoring shows them again.
  for (int i = 0; i < NUM_TOOL_DIALOGS; ++i)
  {
    ToolDialog& d = myToolDialogs[i];
    if (aMinimisedFlag || !aVisibleFlag)
    {
      // Dialogs already hidden get no mark, so restoring brings back just those hidden here. With
      // 4 shown and 6 closed, minimising marks 4 alone. A second hide before the restore finds 4
      // invisible and leaves its mark in place.
      if (!d.myVisibleFlag)
        continue;
      myHiddenByMinimise[i] = true;
      d.myVisibleFlag = false;
      ShowToolWindow(d.myNumber, false);
    }
    else if (myHiddenByMinimise[i])
    {
      d.myVisibleFlag = true;
      myHiddenByMinimise[i] = false;
      ShowToolWindow(d.myNumber, true);
    }
  }
}

const CMainFrame::ToolDialog* CMainFrame::FindToolDialog(int aNumber) const
{
  for (const ToolDialog& d : myToolDialogs)
    if (d.myNumber == aNumber)
      return &d;
  return nullptr;
}

// Returns 0 for a known number and -1 for any other. 26 has no table entry and so no visible flag,
// which means OnShowState() neither hides nor restores it.
int CMainFrame::ShowDialog(int aNumber, bool aShowFlag)
{
  // The properties popup stands beside the numbered tool dialogs.
  if (aNumber == 26)
  {
    ShowToolWindow(aNumber, aShowFlag);
    return 0;
  }
  for (ToolDialog& d : myToolDialogs)
  {
    if (d.myNumber != aNumber)
      continue;
    d.myVisibleFlag = aShowFlag;
    ShowToolWindow(aNumber, aShowFlag);
    KC_DEBUG("tool dialog %d (%s, \"%s\") %s", aNumber, d.myClass, d.myCaption, aShowFlag ? "shown" : "hidden");
    return 0;
  }
  return -1;
}

void CMainFrame::CloseSplash()
{
  if (!mySplashScreen)
    return;
  // The facade and the settings manager were given the splash screen as their progress display.
  // They must let go of it before the delete, or they would report to a freed object.
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->SetProgress(nullptr);
  if (EDC_SettingsManager::HasInstance())
    EDC_SettingsManager::GetInstance()->SetProgress(nullptr);
  mySplashScreen->Close();
  delete mySplashScreen;
  mySplashScreen = nullptr;
}

// Returns the path of a random picture, or an empty string when the configuration, the path member
// or the pictures are missing. The list is static and refilled on each call, so two threads must
// not run this together.
KC_String CMainFrame::PickSplashImage()
{
  // Kept between calls, as the pictures found the last time.
  static KC_GrowingArray<KC_String> ourImages(20, 10, true);
  ourImages.RemoveAll();
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locPaths = locConfig ? locConfig->GetZavedPaths() : nullptr;
  VelmType* locMember = locPaths ? locPaths->FindMember("mySplashScreenImagesPath") : nullptr;
  const KC_String locFolder = locMember ? VelmType::StripQuotes(locMember->GetValue()) : KC_String();
  if (locFolder.IsEmpty())
    return KC_String();
  // The pictures may come in their own archive beside them.
  const KC_String locArchive = locFolder + "splashscreens.sdf";
  // Mounted before the folder is listed, so that the archive's pictures can appear in the listing.
  // A failed mount is only logged, and the loose files are still used.
  if (KF_File::GetFileInfo(locArchive) && !KF_SDF::Mount(locArchive, 1))
    KC_ERROR("Could not mount the splash screen archive %s", locArchive.GetString());
  KF_File::DirList locEntries;
  KF_File::GetDir(locFolder, locEntries);
  for (KF_File::DirList::Entry* e = locEntries.GetFirst(); e; e = e->myNext)
  {
    if (e->myIsDirectory)
      continue;
    // The name is appended directly, so the configured folder must end with a separator.
    const KC_String locPath = locFolder + e->myName;
    const int n = locPath.GetLength();
    // Compares the last four characters with case, so "A.BMP" is passed over. The length test
    // keeps the offset from going negative: "x.bmp" has 5 characters and is compared from position
    // 1.
    if (n > 3 && strcmp(locPath.GetString() + n - 4, ".bmp") == 0 && KF_File::GetFileInfo(locPath))
      ourImages.Add(locPath);
  }
  KC_SRand((unsigned int)time(nullptr));
  // The count is tested first because a remainder by zero is undefined.
  return ourImages.Count() > 0 ? ourImages[KC_Rand() % ourImages.Count()] : KC_String();
}

// Returns 0 when the editor is ready and -1 when the settings or the command manager could not be
// made. On -1 the splash screen stays open and no tool window or event subscription exists yet.
int CMainFrame::ConfigureZaved()
{
  const char* locNotice = "This editor is provided as is. Maps made with it may be shared with other players.";
  mySplashImagePath = PickSplashImage();
  mySplashScreen = ZavedSplashScreen::Create(myWindow, KC_StaticString<32>("v.%s", ZAVED_FILE_VERSION), locNotice,
                                             "Welcome to the Zavrona Editor. ZAVEd Initializing...",
                                             mySplashImagePath);
  // The splash screen may be null; start-up then goes on without progress display.
  if (mySplashScreen)
    mySplashScreen->SetTaskRange(4);
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!EDC_SettingsManager::Create("SOFTWARE\\Korvane\\ZAVEd", locConfig->GetToolsAndCommands(),
                                   locConfig->GetDefaultOptions(), mySplashScreen))
    return -1;
  KC_DEBUG("Nbr of shortcut configs: %d ", EDC_SettingsManager::GetInstance()->GetConfigs().Count());
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  if (!locFacade->CreateCommandManager())
    return -1;
  // The order matters from here: the command manager exists before the options are loaded, and the
  // tool windows before the layout is restored to them.
  locFacade->LoadOptions();
  locFacade->SetProgress(mySplashScreen);
  if (mySplashScreen)
  {
    mySplashScreen->SetSubTaskText("Initializing tools dialogs...");
    mySplashScreen->SetSubTaskRange(NUM_TOOL_DIALOGS);
    for (int i = 0; i < NUM_TOOL_DIALOGS; ++i)
      mySplashScreen->StepSubTask();
  }
  CreateToolWindows();
  CreateWarningSign();
  RestoreLayout();
  // Subscribed only now because an event may reach HandleEvent() from here on, and the windows it
  // may act on have to exist.
  for (int e : locSubscribed)
    locFacade->Subscribe(ZavedEventType(e), this);
  locFacade->GetDispatcher()->Post(ZE_SET_TOOLBAR_ACTIVE, 0);
  SetCheckMarks();
  UI_FrameRemoveMenuItem(myWindow, 32863);
  UI_FrameRemoveMenuItem(myWindow, 32867);
  CloseSplash();
  // The frame is shown now: the stored placement once more.
  ZavedFramePlacement(myWindow).Restore(true);
  return 0;
}

// The menu item itself holds the state, so there is no separate flag to keep in step. Returns the
// new state.
bool CMainFrame::ToggleMenuCheck(int anId)
{
  const bool locNew = !UI_FrameIsMenuItemChecked(myWindow, anId);
  UI_FrameCheckMenuItem(myWindow, anId, locNew);
  return locNew;
}

void CMainFrame::RunCommand(int aCommand)
{
  // Without a facade, an open map or a command manager the command is dropped silently; only a
  // command that ran and failed shows the problem box.
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (!f || !f->IsMapOpen() || !f->HasCommandManager())
    return;
  if (!f->GetCommandManager()->ExecuteCommand(aCommand))
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

SnapRect CMainFrame::GetSnapRect() const
{
  // Uses the map view when there is one, else the frame. Right and bottom are origin plus size:
  // origin (100, 80) with 800 x 600 gives {100, 80, 900, 680}. Without a window all four are 0.
  UI_Window locView = myView ? myView->GetWindow() : myWindow;
  int x = 0, y = 0, w = 0, h = 0;
  if (locView)
  {
    UI_GetClientOrigin(locView, &x, &y);
    UI_GetClientSize(locView, &w, &h);
  }
  return {x, y, x + w, y + h};
}

bool CMainFrame::OnCloseRequest()
{
  // Closing while a map operation runs waits for its end (the progress box
  // refuses to close meanwhile); a changed map is offered for saving.
  return CZAVEdApp::GetInstance()->CanCloseFrame();
}

void CMainFrame::OnDestroying()
{
  // Set before anything is taken down, so an event arriving during the teardown does not act on
  // windows that are going.
  myDestroyedFlag = true;
  // The placement is read from the window, so it has to be stored while that still exists.
  ZavedFramePlacement(myWindow).Persist();
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->Unsubscribe(this);
  DestroyToolWindows();
  DestroyWarningSign();
  // Comes last, when the frame's own windows and subscriptions are gone.
  CZAVEdApp::GetInstance()->OnFrameDestroyed();
}

bool CMainFrame::Receive(ZavedEventType anEvent, intptr_t anArgument)
{
  // Workers post too: the window action always runs on the UI thread, and
  // the poster waits for it.
  UI_InvokeSync([&]() {
    // Tested inside the call, on the UI thread, because the frame may be destroyed between the
    // post and the moment this runs. Capturing by reference is fine as the poster waits.
    if (!myDestroyedFlag)
      HandleEvent(anEvent, anArgument);
  });
  return true;
}

// A recorded warning only runs OnWarningRecorded(). Other events open the viewer with kind 1 for
// errors, 2 for warnings and 0 for the rest, and its result is returned. After destruction events
// count as handled, so no viewer opens over a missing frame.
bool CMainFrame::Receive(ZavedProblems::ZavedProblemEventType anEvent, int)
{
  if (myDestroyedFlag)
    return true;
  if (anEvent == ZavedProblems::WARNING_RECORDED)
  {
    UI_InvokeSync([this]() { OnWarningRecorded(); });
    return true;
  }
  // Posted by workers too: the viewer runs on the UI thread while the
  // poster waits for it to close.
  const int locKind = anEvent == ZavedProblems::SHOW_ERRORS ? 1 : (anEvent == ZavedProblems::SHOW_WARNINGS ? 2 : 0);
  CDlgProblemViewer locViewer(locKind, myWindow);
  return locViewer.DoModal();
}
