// The main frame's menu bar, its check marks and the menu commands.
#include "cmainframe.h"

#include "cdlgenvironmentsettingswindow.h"

#include "cdlgfoldertreebrowserwindow.h"
#include "cdlgpreferenceswindow.h"
#include "commandmanager.h"
#include "czavedapp.h"
#include "edc_settingsmanager.h"
#include "instancetypeflags.h"
#include "kf_file.h"
#include "roadeditor.h"
#include "ui_dialogs.h"
#include "zavedconfig.h"
#include "zavedrender.h"
#include "zavedshellbox.h"
#include "zavedworld.h"
#include "guidispatcher.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"

namespace
{
  // Ids that tie a menu row to its handler: the tables below put an id on each item, and OnCommand
  // switches on it. Only some ids have names; the others stand as plain numbers in the tables, in
  // locChecks and in OnCommand, so a changed number must be changed in each place. The water and
  // mode ids occur both ways: ID_WATER_GIZMO here is the 32853 of the View menu and of
  // SetCheckMarks.
  enum MenuId
  {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_EDIT_UNDO = 57643,
    ID_COMPILE_MAP = 32788,
    ID_SUBMIT_MAP = 32863,
    ID_BATCH_ACTION = 32810,
    ID_BUG_REPORTS = 32867,
    ID_HELP_MANUAL = 32834,
    ID_HELP_FORUM = 32835,
    ID_IMPORT_TERRAIN_EXTENSIONS = 32848,
    ID_IMPORT_SURROUND_MESH = 32849,
    ID_EXPORT_PATHFINDING_MAP = 32840,
    ID_EXPORT_ROADS_TO_LWO = 32837,
    ID_EXPORT_SURROUND_TO_LWO = 32838,
    ID_EXPORT_HEIGHTMAP_TO_LWO = 32841,
    ID_WATER_GIZMO = 32853,
    ID_WATER_FINAL_MESH = 32854,
    ID_MODE_MULTIPLAYER = 32821,
    ID_MODE_SINGLEPLAYER = 32822,
    ID_RESET_GUI = 32862,
    ID_PREFERENCES = 32791,
  };

  // The community's map-making forum (Help menu).
  const char* const locForumAddress = "https://forum.zavrona.net/mapmaking";

  // Menu items that post an editor event with argument 0.
  void PostEvent(ZavedEventType anEvent)
  {
    // Without a facade there is no dispatcher to post to, and the command is dropped silently.
    if (ZavedFacade::HasInstance())
      ZavedFacade::GetInstance()->GetDispatcher()->Post(anEvent, 0);
  }

  // The rows form a flat list in which UI_MENU_SUBMENU opens a level and UI_MENU_END closes the
  // innermost one. LWO lies inside Export, hence the two END rows in succession. Rows that only
  // shape the menu carry id 0, which has no case in OnCommand.
  const UI_MenuItem locFileMenu[] = {
    {ID_FILE_NEW, "&New Map\tCtrl+N", UI_MENU_NORMAL},
    {ID_FILE_OPEN, "&Open Map\tCtrl+O", UI_MENU_NORMAL},
    {ID_FILE_SAVE, "&Save Map\tCtrl+S", UI_MENU_NORMAL},
    {ID_FILE_SAVE_AS, "Save Map &As", UI_MENU_NORMAL},
    {0, nullptr, UI_MENU_SEPARATOR},
    {ID_COMPILE_MAP, "&Compile Map", UI_MENU_NORMAL},
    {ID_SUBMIT_MAP, "Submit Map", UI_MENU_NORMAL},
    {ID_BATCH_ACTION, "Batch Action", UI_MENU_NORMAL},
    {ID_BUG_REPORTS, "Bug reports", UI_MENU_NORMAL},
    {0, nullptr, UI_MENU_SEPARATOR},
    {0, "Import", UI_MENU_SUBMENU},
    {ID_IMPORT_TERRAIN_EXTENSIONS, "Terrain Extensions", UI_MENU_NORMAL},
    {ID_IMPORT_SURROUND_MESH, "Surround Mesh", UI_MENU_NORMAL},
    {32850, "Heightmap", UI_MENU_NORMAL},
    {32851, "Ground Template", UI_MENU_NORMAL},
    {32852, "Environment Template", UI_MENU_NORMAL},
    {32866, "Ground Texture", UI_MENU_NORMAL},
    {0, nullptr, UI_MENU_END},
    {0, "Export", UI_MENU_SUBMENU},
    {32839, "Top-down Mask", UI_MENU_NORMAL},
    {32809, "Cubemap", UI_MENU_NORMAL},
    {ID_EXPORT_PATHFINDING_MAP, "Pathfinding Map", UI_MENU_NORMAL},
    {0, "LWO", UI_MENU_SUBMENU},
    {ID_EXPORT_ROADS_TO_LWO, "Roads to LWO", UI_MENU_NORMAL},
    {ID_EXPORT_SURROUND_TO_LWO, "Surround Mesh to LWO", UI_MENU_NORMAL},
    {ID_EXPORT_HEIGHTMAP_TO_LWO, "Heightmap to LWO", UI_MENU_NORMAL},
    {0, nullptr, UI_MENU_END},
    {0, nullptr, UI_MENU_END},
    {0, nullptr, UI_MENU_SEPARATOR},
    {ZavedRecentFiles::FIRST_COMMAND, "Recent File", UI_MENU_NORMAL},
    {0, nullptr, UI_MENU_SEPARATOR},
    {ID_APP_EXIT, "E&xit", UI_MENU_NORMAL},
  };
  const UI_MenuItem locEditMenu[] = {
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", UI_MENU_NORMAL},
    {32799, "&Take Screenshot", UI_MENU_NORMAL},
    {32842, "&Lock Selected Objects", UI_MENU_NORMAL},
    {32843, "U&nlock selected Objects", UI_MENU_NORMAL},
    {32844, "Unlock &all Objects", UI_MENU_NORMAL},
    {32790, "&Snap all instances to ground", UI_MENU_NORMAL},
    {32808, "Reload all roads", UI_MENU_NORMAL},
    {32807, "Reload all textures in world", UI_MENU_NORMAL},
    {0, nullptr, UI_MENU_SEPARATOR},
    {ID_PREFERENCES, "&Preferences", UI_MENU_NORMAL},
  };
  const UI_MenuItem locSettingsMenu[] = {
    {32845, "Detail Texture Settings", UI_MENU_NORMAL},
    {32846, "Vegetation Settings", UI_MENU_NORMAL},
    {32847, "Surround Mesh Settings", UI_MENU_NORMAL},
  };
  // Each UI_MENU_CHECK item needs a row in locChecks, or its click changes nothing but the mark;
  // the two exceptions are 32826 and 32827, which locIsFixedCheck handles. Captions such as
  // "Props" occur twice, once for visibility and once for labels, so only the id tells the items
  // apart. The radio items go to OnMenuRadio instead.
  const UI_MenuItem locViewMenu[] = {
    {32811, "Props", UI_MENU_CHECK},
    {32812, "Forest", UI_MENU_CHECK},
    {32813, "Roads", UI_MENU_CHECK},
    {32814, "Command Points", UI_MENU_CHECK},
    {32815, "Agents", UI_MENU_CHECK},
    {32833, "Areas", UI_MENU_CHECK},
    {32816, "Ambient Sounds", UI_MENU_CHECK},
    {32817, "Surround Meshes", UI_MENU_CHECK},
    {32818, "Particle Effects", UI_MENU_CHECK},
    {32819, "Water", UI_MENU_CHECK},
    {32820, "Grass", UI_MENU_CHECK},
    {32832, "Autoprops", UI_MENU_CHECK},
    {0, "Highlight", UI_MENU_SUBMENU},
    {32824, "Locked Objects", UI_MENU_CHECK},
    {32865, "Warnings on Objects", UI_MENU_CHECK},
    {0, nullptr, UI_MENU_END},
    {0, "Labels", UI_MENU_SUBMENU},
    {32825, "Props", UI_MENU_CHECK},
    {32829, "Agents", UI_MENU_CHECK},
    {32826, "Forest", UI_MENU_CHECK},
    {32827, "Roads", UI_MENU_CHECK},
    {32828, "Command Points", UI_MENU_CHECK},
    {32830, "Areas", UI_MENU_CHECK},
    {32831, "Ambient Sounds", UI_MENU_CHECK},
    {0, nullptr, UI_MENU_END},
    {0, "Water Mesh", UI_MENU_SUBMENU},
    {32853, "Gizmo", UI_MENU_RADIO},
    {32854, "Final Mesh", UI_MENU_RADIO},
    {0, nullptr, UI_MENU_END},
    {0, "Mode", UI_MENU_SUBMENU},
    {32821, "Multiplayer", UI_MENU_RADIO},
    {32822, "Singleplayer", UI_MENU_RADIO},
    {0, nullptr, UI_MENU_END},
    {0, nullptr, UI_MENU_SEPARATOR},
    {ID_RESET_GUI, "Reset gui", UI_MENU_NORMAL},
  };
  const UI_MenuItem locHelpMenu[] = {
    {ID_HELP_MANUAL, "ZAVEd &Manual\tF1", UI_MENU_NORMAL},
    {ID_HELP_FORUM, "Map and Modmaking Forum", UI_MENU_NORMAL},
    {ID_APP_ABOUT, "&About ZAVEd", UI_MENU_NORMAL},
  };

  // Check items of the View menu: the facade's switch or option their mark
  // starts from, and where a toggle goes.
  enum locAction
  {
    SET_OPTION,   // the option myKey
    SHOW_KIND,    // ZavedFacade::SetObjectKindVisible(state, myKind)
    SHOW_TREES,   // the forest's trees
    SHOW_LABELS,  // InstanceTypeFlags label flag of myKind
  };
  // One row serves both directions: SetCheckMarks reads the starting state through myKey, and
  // ApplyViewCheck sends a toggle where myAction says.
  struct locCheck
  {
    int myId;
    // Used for reading in every row, but for writing only with SET_OPTION; the other actions never
    // write through the key.
    const char* myKey;
    bool mySwitchFlag; // a display switch, not an option
    int myAction;
    // Its numbering depends on myAction: SHOW_KIND rows hold the number SetObjectKindVisible
    // takes, where -1 is a real value (command points), while SHOW_LABELS rows hold an
    // InstanceTypeFlags kind. The two must not be mixed. SET_OPTION and SHOW_TREES ignore it.
    int myKind;
  };
  // Rows with the switch flag never use SET_OPTION, and rows without it always do. For example,
  // 32815 takes its first mark from the switch myAgentVisibleFlag, and a click calls
  // SetObjectKindVisible(state, 1); 32819 both reads and writes the option myRenderWaterFlag.
  const locCheck locChecks[] = {
    {32811, "myPropVisibleFlag", true, SHOW_KIND, 0},
    {32812, "mySpeedtreeVisibleFlag", true, SHOW_TREES, 0},
    {32813, "myRenderRoadsFlag", false, SET_OPTION, 0},
    {32814, "myCpVisibleFlag", true, SHOW_KIND, -1},
    {32815, "myAgentVisibleFlag", true, SHOW_KIND, 1},
    {32833, "myAreaVisibleFlag", true, SHOW_KIND, 2},
    {32816, "myAmbientSoundVisibleFlag", true, SHOW_KIND, 9},
    {32817, "myRenderSurroundMeshesFlag", false, SET_OPTION, 0},
    {32818, "myRenderParticleEffectsFlag", false, SET_OPTION, 0},
    {32819, "myRenderWaterFlag", false, SET_OPTION, 0},
    {32820, "myRenderGrassFlag", false, SET_OPTION, 0},
    {32832, "myRenderAutopropsFlag", false, SET_OPTION, 0},
    {32824, "myLockedInstanceHighlightFlag", false, SET_OPTION, 0},
    {32865, "myWarnedObjectHighlightFlag", false, SET_OPTION, 0},
    {32825, "myPropLabelFlag", true, SHOW_LABELS, InstanceTypeFlags::KIND_PROP},
    {32829, "myAgentLabelFlag", true, SHOW_LABELS, InstanceTypeFlags::KIND_AGENT},
    {32828, "myCpLabelFlag", true, SHOW_LABELS, InstanceTypeFlags::KIND_COMMANDPOINT},
    {32830, "myAreaLabelFlag", true, SHOW_LABELS, InstanceTypeFlags::KIND_AREA},
    {32831, "myAmbientSoundLabelFlag", true, SHOW_LABELS, InstanceTypeFlags::KIND_AMBIENT_SOUND},
  };

  // Labels > Forest and Labels > Roads: always checked.
  bool locIsFixedCheck(int anId) { return anId == 32826 || anId == 32827; }

  // Taking the array by reference lets the compiler deduce N, so a row added to a table is counted
  // by itself. A plain pointer would not match this template.
  template <size_t N> void locAdd(UI_Window aFrame, const char* aTitle, const UI_MenuItem (&someItems)[N])
  {
    UI_FrameAddMenu(aFrame, aTitle, someItems, int(N));
  }
}

// The tables have static storage, so the pointers handed to the toolkit stay valid for the whole
// run.
void CMainFrame::CreateMenus()
{
  locAdd(myWindow, "&File", locFileMenu);
  locAdd(myWindow, "&Edit", locEditMenu);
  locAdd(myWindow, "&Settings", locSettingsMenu);
  locAdd(myWindow, "&View", locViewMenu);
  locAdd(myWindow, "&Help", locHelpMenu);
}

// Brings the marks in line with the facade's state without running any toggle. The facade must
// exist by now, since it is used without a check.
void CMainFrame::SetCheckMarks()
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  for (const locCheck& c : locChecks)
  {
    // Declared inside the loop, so one row's state cannot carry over into the next.
    bool locState = false;
    if (c.mySwitchFlag)
      locState = f->GetDisplaySwitch(c.myKey);
    else
      f->GetOption(c.myKey, locState);
    SetMenuCheck(c.myId, locState);
  }
  // The two fixed label items have no row in locChecks, so the loop above does not reach them.
  SetMenuCheck(32826, true);
  SetMenuCheck(32827, true);
  // Only the chosen item of the radio pair is marked here; the other one is not cleared
  // explicitly. With the option on, that is 32853 (Gizmo), otherwise 32854 (Final Mesh).
  bool locGizmo = false;
  f->GetOption("myDrawWaterGizmoFlag", locGizmo);
  SetMenuCheck(locGizmo ? 32853 : 32854, true);
  // The mode is not read from the facade: Multiplayer is marked as the starting choice, and no
  // division is set here.
  SetMenuCheck(32821, true);
}

// Ids are tried in order: the fixed commands of the switch, then the recent files, then the two
// fixed checks, and last the table of View toggles. An id that none of them knows falls through to
// ApplyViewCheck, which finds no row and does nothing.
void CMainFrame::OnCommand(int anId)
{
  CZAVEdApp* locApp = CZAVEdApp::GetInstance();
  switch (anId)
  {
    case ID_FILE_NEW: locApp->OnFileNew(); return;
    case ID_FILE_OPEN: locApp->OnFileOpen(); return;
    case ID_FILE_SAVE: locApp->GetDocument().OnFileSave(); return;
    case ID_FILE_SAVE_AS: locApp->GetDocument().OnFileSaveAs(); return;
    // Exit asks the frame window to close instead of ending the program here, so it takes the same
    // way as any other close of that window.
    case ID_APP_EXIT: UI_CloseWindow(myWindow); return;
    case ID_HELP_MANUAL: ZavedGuiUtils::ShowHelp(100); return;
    case ID_APP_ABOUT: locApp->ShowAbout(); return;
    // RunCommand takes command numbers, which are separate from the menu ids: Compile Map arrives
    // as 32788 and runs command 3.
    case ID_EDIT_UNDO: RunCommand(0); return;
    case ID_COMPILE_MAP: RunCommand(3); return;
    case ID_BATCH_ACTION: RunBatchDialog(); return;
    // The item leaves the menu at set-up; the command still opens the
    // submit dialog wherever it is sent from.
    case ID_SUBMIT_MAP: PostEvent(ZE_SHOW_SUBMIT_DIALOG); return;
    case 32799: RunCommand(21); return;
    case 32842: RunCommand(8); return;
    case 32843: RunCommand(9); return;
    case 32844: RunCommand(10); return;
    case 32790: RunCommand(6); return;
    case 32808: RunCommand(30); return;
    case 32807: RunCommand(29); return;
    // ShowDialog takes tool dialog numbers, a third numbering besides menu ids and command
    // numbers.
    case 32845: ShowDialog(18, true); return;
    case 32846: ShowDialog(19, true); return;
    case 32847: ShowDialog(20, true); return;
    case ID_IMPORT_TERRAIN_EXTENSIONS: PostEvent(ZE_SHOW_IMPORT_ROAD_MESH_DIALOG); return;
    // Opens the same dialog, 20, as Surround Mesh Settings in the Settings menu.
    case ID_IMPORT_SURROUND_MESH: ShowDialog(20, true); return;
    case 32850: RunCommand(12); return;
    case 32851: RunCommand(13); return;
    case 32852: RunCommand(14); return;
    case 32866: RunCommand(15); return;
    case 32839: RunCommand(18); return;
    case 32809: RunCommand(19); return;
    case ID_EXPORT_PATHFINDING_MAP: OnExportPathfindingMap(); return;
    case ID_EXPORT_ROADS_TO_LWO: OnExportRoadsToLWO(); return;
    case ID_EXPORT_SURROUND_TO_LWO: PostEvent(ZE_SHOW_SURROUND_MESH_EXPORT_DIALOG); return;
    case ID_EXPORT_HEIGHTMAP_TO_LWO: PostEvent(ZE_SHOW_HEIGHTMAP_EXPORT_DIALOG); return;
    case ID_WATER_GIZMO:
    case ID_WATER_FINAL_MESH:
    case ID_MODE_MULTIPLAYER:
    case ID_MODE_SINGLEPLAYER: OnMenuRadio(anId); return;
    case ID_RESET_GUI: OnResetGui(); return;
    // The braces give the dialog object its own scope; without them the later case labels would
    // jump past its initialization, which C++ rejects.
    case ID_PREFERENCES:
    {
      CDlgPreferencesWindow locPreferences(myWindow);
      locPreferences.DoModal();
      return;
    }
    case ID_HELP_FORUM: UI_OpenInBrowser(locForumAddress); return;
    default: break;
  }
  // A negative index means the id is not a recent file's. Ids with a case above never get this
  // far, so the recent-file range must not overlap them.
  if (ZavedRecentFiles::GetIndex(anId) >= 0)
  {
    locApp->OpenRecentFile(ZavedRecentFiles::GetIndex(anId));
    return;
  }
  if (locIsFixedCheck(anId))
  {
    // The click has already cleared the mark, so it is set again; nothing else in the editor
    // changes.
    SetMenuCheck(anId, true);
    return;
  }
  // The toolkit has flipped a check item's mark already.
  ApplyViewCheck(anId, UI_FrameIsMenuItemChecked(myWindow, anId));
}

// The result tells whether the id was one of the two water items, not whether the option could be
// stored. The editor may be null. Choosing 32854, for example, sets the option to false and
// enables the regenerate button.
bool CMainFrame::ApplyWaterMeshChoice(int anId, CDlgEnvironmentSettings* anEnvironmentEditor)
{
  if (anId != ID_WATER_GIZMO && anId != ID_WATER_FINAL_MESH)
    return false;
  // Without a facade the option is skipped, yet the environment editor is still updated and the
  // result is still true.
  if (ZavedFacade::HasInstance())
    ZavedFacade::GetInstance()->SetOption("myDrawWaterGizmoFlag", anId == ID_WATER_GIZMO);
  // The water shown as a gizmo has no mesh to regenerate.
  if (anEnvironmentEditor)
    anEnvironmentEditor->EnableRegenerateWaterMesh(anId != ID_WATER_GIZMO);
  return true;
}

// Returns true once a row for the id is found, even if a missing facade kept the new state from
// being applied. OnCommand ignores the result.
bool CMainFrame::ApplyViewCheck(int anId, bool aState)
{
  for (const locCheck& c : locChecks)
  {
    if (c.myId != anId)
      continue;
    // Trees and labels go straight to InstanceTypeFlags and work without a facade; kinds have a
    // fallback there, and options are skipped.
    ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
    switch (c.myAction)
    {
      // The kind is fixed here, so the row's myKind plays no part.
      case SHOW_TREES: InstanceTypeFlags::SetVisibleFlag(InstanceTypeFlags::KIND_SPEEDTREE, aState); break;
      case SHOW_LABELS: InstanceTypeFlags::SetLabelFlag(c.myKind, aState); break;
      case SHOW_KIND:
        if (f)
          f->SetObjectKindVisible(aState, c.myKind);
        else
          InstanceTypeFlags::SetInstanceTypeVisible(aState, c.myKind);
        break;
      default:
        // SET_OPTION lands here, and so would any new action that is given no case of its own.
        if (f)
          f->SetOption(c.myKey, aState);
        break;
    }
    return true;
  }
  return false;
}

void CMainFrame::OnMenuRadio(int anId)
{
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  switch (anId)
  {
    case ID_WATER_GIZMO:
    case ID_WATER_FINAL_MESH:
      SetMenuCheck(anId, true);
      // The pointer is null while there is no environment editor window, as when it could not be
      // made; the option is then still set.
      ApplyWaterMeshChoice(anId, myEnvironmentEditor ? &myEnvironmentEditor->GetDialog() : nullptr);
      break;
    case ID_MODE_MULTIPLAYER:
    case ID_MODE_SINGLEPLAYER:
      SetMenuCheck(anId, true);
      // Multiplayer is division 0 and singleplayer division 1. Without a facade only the mark
      // moves.
      if (f)
        f->SetActiveInstanceDivision(anId == ID_MODE_MULTIPLAYER ? 0 : 1);
      break;
    default: break;
  }
}

void CMainFrame::OnExportPathfindingMap()
{
  const std::string locPath =
    ZavedFileBox(nullptr, false, "Export pathfinding map", myPathmapExportFolder, "", "TGA Files (*.tga)|*.tga||");
  // A cancelled box gives an empty path; leaving here keeps the remembered folder as it was.
  if (locPath.empty())
    return;
  ZavedFacade* f = ZavedFacade::GetInstance();
  if (f->HasCommandManager())
    f->GetCommandManager()->ExportPathfindingMaps(locPath.c_str());
  // Only the folder part is kept, to be handed to the next export box. It is remembered even when
  // there was no command manager to do the export.
  myPathmapExportFolder = KF_File::GetPath(locPath.c_str());
}

void CMainFrame::OnExportRoadsToLWO()
{
  const KC_String locFolder = CDlgFolderTreeBrowserWindow::ChooseExportFolder(
    myWindow, "Select folder to export all roads and terrain extension meshes to", myRoadExportFolder);
  if (locFolder.IsEmpty())
    return;
  // Stored before the export runs, so a failed attempt still leaves the chosen folder for the next
  // one.
  myRoadExportFolder = locFolder;
  ZavedFacade* f = ZavedFacade::GetInstance();
  // The renderer, the world and the road editor can each be absent; each step checks the one
  // before it, so any gap ends as a null locRoads.
  ZavedWorld* locWorld = f->GetRenderer() ? f->GetRenderer()->GetWorld() : nullptr;
  RoadEditor* locRoads = locWorld && locWorld->HasRoadEditor() ? locWorld->GetRoadEditor() : nullptr;
  // A missing road editor and a failed export are reported in the same way.
  if (!locRoads || !locRoads->ExportLwo(locFolder))
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

void CMainFrame::OnResetGui()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  // The reset needs both the settings manager and the configuration, which supplies the default
  // tools, commands and options.
  if (EDC_SettingsManager::HasInstance() && locConfig)
    EDC_SettingsManager::GetInstance()->ResetToDefaults(locConfig->GetToolsAndCommands(), locConfig->GetDefaultOptions());
  // Runs after the reset, and also when the reset was skipped.
  RestoreLayout();
}
