// The main frame's menu bar, its check marks and the menu commands.
#include "cmainframe.h"

#include "czavedapp.h"
#include "guidispatcher.h"
#include "zavedfacade.h"
#include "zavedguiutils.h"

namespace
{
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
  };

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
  };
  const UI_MenuItem locSettingsMenu[] = {
    {32845, "Detail Texture Settings", UI_MENU_NORMAL},
    {32846, "Vegetation Settings", UI_MENU_NORMAL},
    {32847, "Surround Mesh Settings", UI_MENU_NORMAL},
  };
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
  };
  const UI_MenuItem locHelpMenu[] = {
    {ID_HELP_MANUAL, "ZAVEd &Manual\tF1", UI_MENU_NORMAL},
    {ID_APP_ABOUT, "&About ZAVEd", UI_MENU_NORMAL},
  };

  // Check items of the View menu with the facade's switch or option behind them.
  struct locCheck
  {
    int myId;
    const char* myKey;
    bool mySwitchFlag; // a display switch, not an option
  };
  const locCheck locChecks[] = {
    {32811, "myPropVisibleFlag", true},         {32812, "mySpeedtreeVisibleFlag", true},
    {32813, "myRenderRoadsFlag", false},        {32814, "myCpVisibleFlag", true},
    {32815, "myAgentVisibleFlag", true},        {32833, "myAreaVisibleFlag", true},
    {32816, "myAmbientSoundVisibleFlag", true}, {32817, "myRenderSurroundMeshesFlag", false},
    {32818, "myRenderParticleEffectsFlag", false}, {32819, "myRenderWaterFlag", false},
    {32820, "myRenderGrassFlag", false},        {32832, "myRenderAutopropsFlag", false},
    {32824, "myLockedInstanceHighlightFlag", false}, {32865, "myWarnedObjectHighlightFlag", false},
    {32825, "myPropLabelFlag", true},           {32829, "myAgentLabelFlag", true},
    {32828, "myCpLabelFlag", true},             {32830, "myAreaLabelFlag", true},
    {32831, "myAmbientSoundLabelFlag", true},
  };

  template <size_t N> void locAdd(UI_Window aFrame, const char* aTitle, const UI_MenuItem (&someItems)[N])
  {
    UI_FrameAddMenu(aFrame, aTitle, someItems, int(N));
  }
}

void CMainFrame::CreateMenus()
{
  locAdd(myWindow, "&File", locFileMenu);
  locAdd(myWindow, "&Edit", locEditMenu);
  locAdd(myWindow, "&Settings", locSettingsMenu);
  locAdd(myWindow, "&View", locViewMenu);
  locAdd(myWindow, "&Help", locHelpMenu);
}

void CMainFrame::SetCheckMarks()
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  for (const locCheck& c : locChecks)
  {
    bool locState = false;
    if (c.mySwitchFlag)
      locState = f->GetDisplaySwitch(c.myKey);
    else
      f->GetOption(c.myKey, locState);
    SetMenuCheck(c.myId, locState);
  }
  SetMenuCheck(32826, true);
  SetMenuCheck(32827, true);
  bool locGizmo = false;
  f->GetOption("myDrawWaterGizmoFlag", locGizmo);
  SetMenuCheck(locGizmo ? 32853 : 32854, true);
  SetMenuCheck(32821, true);
}

void CMainFrame::OnCommand(int anId)
{
  CZAVEdApp* locApp = CZAVEdApp::GetInstance();
  switch (anId)
  {
    case ID_FILE_NEW: locApp->OnFileNew(); return;
    case ID_FILE_OPEN: locApp->OnFileOpen(); return;
    case ID_FILE_SAVE: locApp->GetDocument().OnFileSave(); return;
    case ID_FILE_SAVE_AS: locApp->GetDocument().OnFileSaveAs(); return;
    case ID_APP_EXIT: UI_CloseWindow(myWindow); return;
    case ID_HELP_MANUAL: ZavedGuiUtils::ShowHelp(100); return;
    case ID_APP_ABOUT: locApp->ShowAbout(); return;
    case ID_EDIT_UNDO: RunCommand(0); return;
    case ID_COMPILE_MAP: RunCommand(3); return;
    case ID_BATCH_ACTION: RunBatchDialog(); return;
    case 32799: RunCommand(21); return;
    case 32842: RunCommand(8); return;
    case 32843: RunCommand(9); return;
    case 32844: RunCommand(10); return;
    case 32790: RunCommand(6); return;
    case 32808: RunCommand(30); return;
    case 32807: RunCommand(29); return;
    case 32845: ShowDialog(18, true); return;
    case 32846: ShowDialog(19, true); return;
    case 32847: ShowDialog(20, true); return;
    default: break;
  }
  for (const locCheck& c : locChecks)
  {
    if (c.myId != anId || !ZavedFacade::HasInstance())
      continue;
    const bool locState = UI_FrameIsMenuItemChecked(myWindow, anId);
    if (!c.mySwitchFlag)
      ZavedFacade::GetInstance()->SetOption(c.myKey, locState);
    return;
  }
}
