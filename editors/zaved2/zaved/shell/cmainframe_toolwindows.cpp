// The tool windows that exist as real windows: made with the frame's
// configuration, shown and hidden by their tool dialog numbers through the
// one table the layout also reads, told of the editor events they follow,
// destroyed with the frame.
#include "cmainframe.h"

#include "cadvancedgameplaywindow.h"
#include "cdialogadvancedroadpropertieswindow.h"
#include "cdialoggroundtextureparent.h"
#include "cdlgbrushoptionsfloaterwindow.h"
#include "cdlgbugreportswindow.h"
#include "cdlgdetailtextureoverridewindow.h"
#include "cdlgdetailtexturesetupwindow.h"
#include "cdlggameplaymap.h"
#include "cdlggameplaysheetwindow.h"
#include "cdlgeditforestbrushwindow.h"
#include "cdlgenvironmentsettingswindow.h"
#include "cdlggeneralprogress.h"
#include "cdlgmaskbrushoptionsfloaterwindow.h"
#include "cdlgmaskoverviewwindow.h"
#include "cdlgmodelessmoodvariableeditorwindow.h"
#include "cdlgobjecteditingfloaterwindow.h"
#include "cdlgobjectsettingswindow.h"
#include "cobjectpropertieswindow.h"
#include "cdlgreplaceoptionswindow.h"
#include "cdlgspeedtreesetoptionswindow.h"
#include "cdlgsplattingsettingswindow.h"
#include "cdlgsurroundmeshsettingswindow.h"
#include "cdlgtopdownraytracerwindow.h"
#include "cdlgvegetationsettingswindow.h"
#include "cterraingenerationwindow.h"
#include "edc_iprogress.h"
#include "kc_debug.h"
#include "zavedfacade.h"
#include "zavedpalettewindow.h"

#include <filesystem>

namespace
{
  enum
  {
    BRUSH_FLOATER = 1,
    MASK_FLOATER = 2,
    DETAIL_MASK_FLOATER = 3,
    BUG_REPORTS = 8,
    GROUND_RENDER = 9,
    GAMEPLAY_MAP = CDlgGameplayMap::DIALOG_NUMBER,
    TOOL_PALETTE = 22,
    MASK_OVERVIEW = 24,
    TERRAIN_GENERATOR = CTerrainGeneration::TOOL_DIALOG,
    TEXTURE_GENERATOR = CDlgSplattingSettings::TOOL_DIALOG,
    SURROUND_SETTINGS = CDlgSurroundMeshSettings::TOOL_DIALOG,
    RAYTRACER = CDlgTopDownRaytracer::TOOL_DIALOG,
    GAMEPLAY_EDITOR = CDlgGameplaySheet::TOOL_DIALOG,
    ADVANCED_GAMEPLAY = CAdvancedGameplayDlg::TOOL_DIALOG,
    DETAIL_SETTINGS = CDlgDetailTextureSetup::TOOL_DIALOG,
    DETAIL_EDIT = CDlgDetailTextureOverride::TOOL_DIALOG,
    REPLACE_OPTIONS = CDlgReplaceOptionsWindow::TOOL_DIALOG,
    TREE_SET_OPTIONS = CDlgSpeedTreeSetOptionsWindow::TOOL_DIALOG,
    FOREST_BRUSHES = CDlgEditForestBrushWindow::TOOL_DIALOG,
    VEGETATION_SETTINGS = CDlgVegetationSettingsWindow::TOOL_DIALOG,
    ENVIRONMENT_EDITOR = CDlgEnvironmentSettingsWindow::TOOL_DIALOG,
    ADVANCED_MOOD = CDlgModelessMoodVariableEditorWindow::TOOL_DIALOG,
    OBJECT_EDITOR = CDlgObjectSettings::TOOL_DIALOG,
    OBJECT_PROPERTIES = CObjectPropertiesWindow::TOOL_DIALOG,
    OBJECT_FLOATER = CDlgObjectEditingFloaterWindow::TOOL_DIALOG,
    ADVANCED_ROAD = CDialogAdvancedRoadPropertiesWindow::TOOL_DIALOG,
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

  // The steps of a table row over the frame's pointer to one tool window.
  template <auto Member> struct locSlot
  {
    static UI_Window Window(const CMainFrame& aFrame)
    {
      auto* w = aFrame.*Member;
      return w ? w->GetWindow() : nullptr;
    }
    static ZavedWindowPlacement* Placement(const CMainFrame& aFrame)
    {
      auto* w = aFrame.*Member;
      return w ? &w->GetPlacement() : nullptr;
    }
    static ZavedSnapWindow* SnapWindow(const CMainFrame& aFrame)
    {
      auto* w = aFrame.*Member;
      return w ? w->GetSnapWindow() : nullptr;
    }
    static void SetSnapParent(CMainFrame& aFrame)
    {
      if (auto* w = aFrame.*Member)
        w->SetSnapParent(&aFrame);
    }
    static void Show(CMainFrame& aFrame, bool aShowFlag)
    {
      if (auto* w = aFrame.*Member)
        w->Show(aShowFlag);
    }
  };

  template <auto Member>
  constexpr CMainFrame::ToolWindowRow locRow(int aNumber, void (*aBeforeShow)(CMainFrame&) = nullptr)
  {
    using S = locSlot<Member>;
    return {aNumber, &S::Window, &S::Placement, &S::SnapWindow, &S::SetSnapParent, &S::Show, aBeforeShow};
  }
}

const CMainFrame::ToolWindowRow CMainFrame::ourToolWindows[] = {
  locRow<&CMainFrame::myBrushFloater>(BRUSH_FLOATER,
                                      [](CMainFrame& aFrame) { aFrame.myBrushFloater->LoadData(); }),
  locRow<&CMainFrame::myMaskFloater>(MASK_FLOATER),
  locRow<&CMainFrame::myDetailMaskFloater>(DETAIL_MASK_FLOATER),
  // Shown with the open map's reports as they are now.
  locRow<&CMainFrame::myBugReports>(
    BUG_REPORTS, [](CMainFrame& aFrame) { aFrame.myBugReports->LoadData(GetMapBugReports()); }),
  locRow<&CMainFrame::myGroundRender>(GROUND_RENDER),
  locRow<&CMainFrame::myGameplayMap>(GAMEPLAY_MAP, [](CMainFrame& aFrame) { aFrame.myGameplayMap->LoadData(); }),
  locRow<&CMainFrame::myPalette>(TOOL_PALETTE),
  locRow<&CMainFrame::myMaskOverview>(MASK_OVERVIEW),
  locRow<&CMainFrame::myTerrainGeneration>(TERRAIN_GENERATOR),
  locRow<&CMainFrame::myTextureGenerator>(TEXTURE_GENERATOR),
  locRow<&CMainFrame::mySurroundSettings>(SURROUND_SETTINGS),
  locRow<&CMainFrame::myRaytracer>(RAYTRACER),
  locRow<&CMainFrame::myGameplayEditor>(GAMEPLAY_EDITOR),
  locRow<&CMainFrame::myAdvancedGameplay>(ADVANCED_GAMEPLAY),
  locRow<&CMainFrame::myDetailSettings>(DETAIL_SETTINGS),
  locRow<&CMainFrame::myDetailEdit>(DETAIL_EDIT),
  locRow<&CMainFrame::myReplaceOptions>(REPLACE_OPTIONS),
  locRow<&CMainFrame::myTreeSetOptions>(TREE_SET_OPTIONS),
  locRow<&CMainFrame::myForestBrushes>(FOREST_BRUSHES),
  locRow<&CMainFrame::myVegetationSettings>(VEGETATION_SETTINGS),
  locRow<&CMainFrame::myEnvironmentEditor>(ENVIRONMENT_EDITOR),
  locRow<&CMainFrame::myMoodEditor>(ADVANCED_MOOD),
  locRow<&CMainFrame::myObjectSettings>(OBJECT_EDITOR),
  // Shown next to the cursor, and only with a page for the selection.
  locRow<&CMainFrame::myObjectProperties>(OBJECT_PROPERTIES),
  // Shown by the place-object tool while it places instances of a type.
  locRow<&CMainFrame::myObjectFloater>(OBJECT_FLOATER),
  // Shown by the road page's "Advanced".
  locRow<&CMainFrame::myAdvancedRoad>(ADVANCED_ROAD),
};

const CMainFrame::ToolWindowRow* CMainFrame::FindToolWindow(int aNumber)
{
  for (const ToolWindowRow& r : ourToolWindows)
    if (r.myNumber == aNumber)
      return &r;
  return nullptr;
}

void CMainFrame::CreateToolWindows()
{
  myPalette = locMake(new ZavedPaletteWindow, myWindow, "tool palette");
  myBugReports = locMake(new CDlgBugReportsWindow, myWindow, "bug reports window");
  myBrushFloater = locMake(new CDlgBrushOptionsFloaterWindow, myWindow, "brush floater");
  myMaskFloater = locMake(new CDlgMaskBrushOptionsFloaterWindow(true), myWindow, "mask brush floater");
  myDetailMaskFloater = locMake(new CDlgMaskBrushOptionsFloaterWindow(false), myWindow, "detail mask brush floater");
  myMaskOverview = locMake(new CDlgMaskOverviewWindow, myWindow, "mask panel");
  myGroundRender = locMake(new CDialogGroundTextureParent, myWindow, "ground render dialog");
  myGameplayMap = locMake(new CDlgGameplayMap, myWindow, "gameplay overview map");
  myTerrainGeneration = locMake(new CTerrainGenerationWindow, myWindow, "terrain generator");
  myTextureGenerator = locMake(new CDlgSplattingSettingsWindow, myWindow, "texture generator");
  myObjectSettings = locMake(new CDlgObjectSettingsWindow, myWindow, "object editor");
  myObjectProperties = locMake(new CObjectPropertiesWindow, myWindow, "object properties popup");
  myObjectFloater = locMake(new CDlgObjectEditingFloaterWindow, myWindow, "object editing floater");
  myAdvancedRoad = locMake(new CDialogAdvancedRoadPropertiesWindow, myWindow, "advanced road properties");
  mySurroundSettings = new CDlgSurroundMeshSettingsWindow;
  std::error_code locNoFolder;
  if (!mySurroundSettings->Create(myWindow, std::filesystem::current_path(locNoFolder).string().c_str()))
  {
    KC_ERROR("CMainFrame::CreateToolWindows(): the surround settings could not be made");
    delete mySurroundSettings;
    mySurroundSettings = nullptr;
  }
  myGameplayEditor = locMake(new CDlgGameplaySheetWindow, myWindow, "gameplay editor");
  myAdvancedGameplay = locMake(new CAdvancedGameplayWindow, myWindow, "advanced gameplay settings");
  myDetailSettings = locMake(new CDlgDetailTextureSetupWindow, myWindow, "detail texture settings");
  myDetailEdit = locMake(new CDlgDetailTextureOverrideWindow, myWindow, "detail texture edit panel");
  myRaytracer = new CDlgTopDownRaytracerWindow;
  if (!myRaytracer->Create(myWindow, std::filesystem::current_path(locNoFolder).string().c_str()))
  {
    KC_ERROR("CMainFrame::CreateToolWindows(): the top down raytracer could not be made");
    delete myRaytracer;
    myRaytracer = nullptr;
  }
  myReplaceOptions = locMake(new CDlgReplaceOptionsWindow, myWindow, "replace objects window");
  myTreeSetOptions = locMake(new CDlgSpeedTreeSetOptionsWindow, myWindow, "speed tree set options");
  myForestBrushes = locMake(new CDlgEditForestBrushWindow, myWindow, "forest brush window");
  myVegetationSettings = locMake(new CDlgVegetationSettingsWindow, myWindow, "vegetation settings");
  CreateEnvironmentEditor();
  myMoodEditor = locMake(new CDlgModelessMoodVariableEditorWindow, myWindow, "advanced mood editor");
  // A mood chosen on the PostFX page shows it through the frame, whose dialog state follows.
  if (myMoodEditor)
    myMoodEditor->GetPlacement().myShowFunction = [this](bool aShowFlag) { ShowDialog(ADVANCED_MOOD, aShowFlag); };
  // Every tool window sticks to the view and to its docked sisters.
  for (const ToolWindowRow& r : ourToolWindows)
    r.mySetSnapParent(*this);
  myProgressDialog = new CDlgGeneralProgress;
  if (!myProgressDialog->CreateModeless(myWindow))
    KC_ERROR("CMainFrame::CreateToolWindows(): the progress dialog could not be made");
}

bool CMainFrame::CreateEnvironmentEditor()
{
  if (!myEnvironmentEditor)
    myEnvironmentEditor = locMake(new CDlgEnvironmentSettingsWindow, myWindow, "environment editor");
  return myEnvironmentEditor != nullptr;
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
  delete myGameplayMap;
  myGameplayMap = nullptr;
  delete myTerrainGeneration;
  myTerrainGeneration = nullptr;
  delete myTextureGenerator;
  myTextureGenerator = nullptr;
  delete mySurroundSettings;
  mySurroundSettings = nullptr;
  delete myRaytracer;
  myRaytracer = nullptr;
  delete myGameplayEditor;
  myGameplayEditor = nullptr;
  delete myAdvancedGameplay;
  myAdvancedGameplay = nullptr;
  delete myDetailSettings;
  myDetailSettings = nullptr;
  delete myDetailEdit;
  myDetailEdit = nullptr;
  delete myReplaceOptions;
  myReplaceOptions = nullptr;
  delete myTreeSetOptions;
  myTreeSetOptions = nullptr;
  delete myForestBrushes;
  myForestBrushes = nullptr;
  delete myVegetationSettings;
  myVegetationSettings = nullptr;
  delete myMoodEditor;
  myMoodEditor = nullptr;
  delete myEnvironmentEditor;
  myEnvironmentEditor = nullptr;
  delete myObjectSettings;
  myObjectSettings = nullptr;
  delete myObjectProperties;
  myObjectProperties = nullptr;
  delete myObjectFloater;
  myObjectFloater = nullptr;
  delete myAdvancedRoad;
  myAdvancedRoad = nullptr;
  delete myProgressDialog;
  myProgressDialog = nullptr;
}

void CMainFrame::ShowToolWindow(int aNumber, bool aShowFlag)
{
  const ToolWindowRow* r = FindToolWindow(aNumber);
  if (!r || !r->myWindow(*this))
    return;
  if (aShowFlag && r->myBeforeShow)
    r->myBeforeShow(*this);
  for (size_t i = 0; aShowFlag && i < myRightTopPending.size(); ++i)
  {
    const PendingPlace p = myRightTopPending[i];
    if (p.myNumber != aNumber)
      continue;
    myRightTopPending.erase(myRightTopPending.begin() + long(i));
    UI_Window w = r->myWindow(*this);
    int x = 0, y = 0, locWidth = 0, locHeight = 0;
    UI_GetWindowRect(w, &x, &y, &locWidth, &locHeight);
    // A window the user moved keeps its place.
    int locX = 0, locY = 0;
    if (x == p.myX && y == p.myY && GetLayoutPlace(aNumber, locWidth, locX, locY))
      UI_SetWindowRect(w, locX, locY, -1, -1);
    break;
  }
  r->myShow(*this, aShowFlag);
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
      case 4:
        if (myReplaceOptions)
          myReplaceOptions->LoadData();
        break;
      case 6:
        if (myTreeSetOptions)
        {
          myTreeSetOptions->GetDialog().LoadData();
          myTreeSetOptions->ShowState();
        }
        break;
      case 9:
        if (myEnvironmentEditor)
          myEnvironmentEditor->LoadData();
        break;
      case 15:
        if (myVegetationSettings)
          myVegetationSettings->LoadData();
        break;
      case 3:
        if (myObjectSettings)
          myObjectSettings->LoadData();
        break;
      case 5:
        if (myBugReports)
          myBugReports->LoadData(GetMapBugReports());
        break;
      case 7:
        if (myTextureGenerator)
        {
          myTextureGenerator->GetDialog().LoadData();
          myTextureGenerator->ShowState();
        }
        break;
      case 8:
        if (myGroundRender)
          myGroundRender->LoadData();
        break;
      case 10:
        if (myRaytracer && UI_IsWindowShown(myRaytracer->GetWindow()))
          myRaytracer->Show(true);
        break;
      case 11:
        if (myTerrainGeneration)
        {
          myTerrainGeneration->GetDialog().LoadData();
          myTerrainGeneration->ShowState();
        }
        break;
      case 16:
        if (mySurroundSettings)
        {
          mySurroundSettings->GetDialog().LoadData();
          mySurroundSettings->ShowState();
        }
        break;
      case 12:
        if (myGameplayMap)
          myGameplayMap->LoadData();
        break;
      case 13:
        if (myGameplayEditor)
          myGameplayEditor->LoadData();
        break;
      case 14:
        if (myDetailSettings)
          myDetailSettings->LoadData();
        break;
      case 17:
        if (myAdvancedGameplay)
          myAdvancedGameplay->LoadData();
        break;
      case 18:
        if (myMoodEditor)
          myMoodEditor->LoadData();
        break;
      default: break;
    }
    if (locProgress)
      locProgress->StepSubTask();
  }
}

void CMainFrame::ToolWindowEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  // The object editor follows what is placed, removed, renamed and selected.
  if (myObjectSettings)
    myObjectSettings->OnEditorEvent(int(anEvent), anArgument);
  // The properties popup restacks its pages for the selection.
  if (myObjectProperties)
    myObjectProperties->OnEditorEvent(int(anEvent), anArgument);
  if (anEvent == ZE_SET_TOOLBAR_ACTIVE && myPalette)
    myPalette->GetPalette().SetCommandsEnabled(anArgument > 0);
  // The terrain generator shows a height map imported or changed elsewhere.
  if (myTerrainGeneration && anEvent == ZE_REFRESH_DIALOG && anArgument == TERRAIN_GENERATOR)
  {
    myTerrainGeneration->GetDialog().OnHeightmapChanged();
    myTerrainGeneration->ShowState();
  }
  // The type tree of Replace Objects follows the tree sets and brushes, and
  // Vegetation Settings re-reads the map when asked.
  if (myReplaceOptions && anEvent == ZE_REFRESH_DIALOG && anArgument == REPLACE_OPTIONS)
    myReplaceOptions->LoadData();
  if (myVegetationSettings && anEvent == ZE_REFRESH_DIALOG && anArgument == VEGETATION_SETTINGS)
    myVegetationSettings->LoadData();
  // The import of an environment template, which every page then shows.
  if (myEnvironmentEditor && anEvent == ZE_SHOW_IMPORT_ENVIRONMENT_TEMPLATE_DIALOG)
    myEnvironmentEditor->ImportTemplate();
  // A map's world made: "Regenerate Water Mesh" only while the water is its final mesh.
  if (myEnvironmentEditor && anEvent == ZE_SET_WATER_GIZMO)
    myEnvironmentEditor->GetDialog().EnableRegenerateWaterMesh(anArgument != 0);
  // The surround settings name the places that got a mesh.
  if (mySurroundSettings && anEvent == ZE_SURROUND_MESHES_LOADED)
  {
    mySurroundSettings->GetDialog().SetPlaceCaption(int(anArgument));
    mySurroundSettings->ShowState();
  }
  // The texture generator: refreshed for dialog 10, its layers changed
  // elsewhere, the mask preview, the auto-prop set and the base detail
  // textures; Detail Texture Settings refreshed for dialog 18.
  if (myTextureGenerator)
    myTextureGenerator->OnEditorEvent(anEvent, anArgument);
  if (myDetailSettings)
    myDetailSettings->OnEditorEvent(anEvent, anArgument);
  // Ground Render, shown or not: refreshed for dialog 9, the locked tiles
  // and the tiles' resolutions.
  if (myGroundRender)
    myGroundRender->OnEditorEvent(int(anEvent), anArgument);
}
