// Editor events as window actions, always on the UI thread.
#include "cmainframe.h"

#include "cdlgfinalizer.h"
#include "cdlglwoexporter.h"
#include "cdlgvalueselector.h"
#include "dlggroundtemplateimportoptions.h"
#include "gameplaytool.h"
#include "cdlgfoldertreebrowserwindow.h"
#include "cdlggeneralprogress.h"
#include "cdlgsubmitwindow.h"
#include "cdlgtexturebrowserwindow.h"
#include "groundtextureimport.h"
#include "groundtexturegenerationtool.h"

#include "czavedapp.h"
#include "czavedview.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "kf_file.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "ui_dialogs.h"
#include "zavedfacade.h"
#include "zavedshellbox.h"
#include "zavedsplashscreen.h"

// Turns editor events into status texts, boxes, dialogs and calls on the facade. HandleEvent
// passes an event to the tool windows first and then picks one action by its switch, handing
// pointer, progress and modal dialog events to their own methods. The heightmap, surround mesh and
// terrain extension methods share one path: ask for a place on disk, leave quietly when none is
// given, call the facade, and show the recorded problems when it fails. The folders they remember
// live in the frame, so the next box can start there.
CMainFrame::BoxStyle CMainFrame::GetMessageBoxStyle(int aKind)
{
  switch (aKind)
  {
    case GuiDispatcher::MESSAGE_BOX_WARNING: return {"Warning!", UI_BOX_OK | UI_BOX_WARNING};
    case GuiDispatcher::MESSAGE_BOX_WARNING_OK_CANCEL: return {"Warning!", UI_BOX_OK_CANCEL | UI_BOX_WARNING};
    case GuiDispatcher::MESSAGE_BOX_ERROR: return {"Error!", UI_BOX_OK | UI_BOX_ERROR};
    case GuiDispatcher::MESSAGE_BOX_ERROR_OK_CANCEL: return {"Error!", UI_BOX_OK_CANCEL | UI_BOX_ERROR};
    // Kind 0 and any unknown kind end here, so a bad kind still gives a box with OK alone.
    default: return {"Information!", UI_BOX_OK | UI_BOX_INFORMATION};
  }
}

// An unknown division type gives an empty text, which blanks the third status pane.
const char* CMainFrame::GetDivisionText(int aDivisionType)
{
  switch (aDivisionType)
  {
    case 0: return "Multiplayer Mode";
    case 1: return "Singleplayer Mode";
    default: return "";
  }
}

KC_String CMainFrame::GetPointerText(const KC_Vector3f& aPosition)
{
  // The position (12.34, 5, -0.5) gives "Pointer: X = 12.3, Y = 5.0, Z = -0.5 ".
  KC_String locText;
  locText.Format("Pointer: X = %.1f, Y = %.1f, Z = %.1f ", double(aPosition.x), double(aPosition.y),
                 double(aPosition.z));
  return locText;
}

// aGroupOut is written only on a match, so the result must be tested before it is read. Group 3
// gives menu item 32816 with object kind 9; group 6 has no row and gives false.
bool CMainFrame::GetViewGroup(int aGroup, ViewGroup& aGroupOut)
{
  // The kind -1 of group 11 is a real value handed to SetObjectKindVisible; only NO_OBJECT_KIND
  // (-100) means that there is no kind to switch.
  static const struct
  {
    int myGroup;
    ViewGroup myView;
  } locGroups[] = {
    {1, {32811, 0}},  {2, {32812, NO_OBJECT_KIND}}, {3, {32816, 9}},  {4, {32815, 1}},
    {5, {32833, 2}},  {8, {32813, NO_OBJECT_KIND}}, {11, {32814, -1}},
  };
  for (const auto& g : locGroups)
  {
    if (g.myGroup == aGroup)
    {
      aGroupOut = g.myView;
      return true;
    }
  }
  return false;
}

void CMainFrame::CursorEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  UI_Window locView = myView ? myView->GetWindow() : nullptr;
  if (anEvent == ZE_SET_CURSOR_TYPE)
  {
    // 0 the arrow, 1 the tools' pointer; other values change nothing.
    if (anArgument != 0 && anArgument != 1)
      return;
    // Kept even while there is no view window, because un-hiding the pointer later puts back
    // whatever is stored here.
    myViewCursor = anArgument == 0 ? UI_CURSOR_ARROW : UI_CURSOR_CROSS;
    if (locView)
      UI_SetWindowCursor(locView, myViewCursor);
  }
  else if (anEvent == ZE_HIDE_CURSOR && locView)
    UI_SetWindowCursor(locView, anArgument ? int(UI_CURSOR_NONE) : myViewCursor);
  else if (anEvent == ZE_CENTER_CURSOR && locView)
  {
    int w = 0, h = 0;
    UI_GetClientSize(locView, &w, &h);
    // Half the client size is the middle counted from the view's own corner: 800 x 601 gives (400,
    // 300).
    UI_WarpPointer(locView, w / 2, h / 2);
  }
}

void CMainFrame::ProgressEvent(ZavedEventType anEvent)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  if (anEvent == ZE_STOP_PROGRESS)
  {
    // The facade lets go of its display before the box is ended, so later progress cannot reach a
    // finished box through it.
    f->SetProgress(nullptr);
    if (myProgressDialog)
      myProgressDialog->End();
    return;
  }
  // The splash screen reports while it is up; else the frame's own box.
  if (mySplashScreen)
    f->SetProgress(mySplashScreen);
  else if (myProgressDialog)
  {
    f->SetProgress(myProgressDialog);
    myProgressDialog->Begin(0, 0, 0);
  }
}

void CMainFrame::ModalDialogEvent(ZavedEventType anEvent)
{
  // The path of the open document tells the compile and submit dialogs which map they work on; the
  // model export takes none.
  const KC_String& locMap = CZAVEdApp::GetInstance()->GetDocument().GetPathName();
  if (anEvent == ZE_SHOW_FINALIZER_DIALOG)
  {
    CDlgFinalizer locDialog(locMap, myWindow);
    locDialog.DoModal();
  }
  else if (anEvent == ZE_SHOW_SUBMIT_DIALOG)
  {
    CDlgSubmitWindow locDialog(locMap, myWindow);
    locDialog.DoModal();
  }
  else if (anEvent == ZE_SHOW_LWO_EXPORT_DIALOG)
  {
    // Without parent, as the exporter's own box.
    CDlgLWOExporter locDialog;
    locDialog.DoModal();
  }
}

// The facade and the application must both exist here, as they are used without a test. DoModal
// and the message box hold this call until the user answers, so such an event is finished only
// when its box is closed.
void CMainFrame::HandleEvent(ZavedEventType anEvent, intptr_t anArgument)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  GuiDispatcher* d = f->GetDispatcher();
  CZAVEdApp* locApp = CZAVEdApp::GetInstance();
  ToolWindowEvent(anEvent, anArgument);
  switch (anEvent)
  {
    case ZE_SET_CURSOR_TYPE:
    case ZE_HIDE_CURSOR:
    case ZE_CENTER_CURSOR: CursorEvent(anEvent, anArgument); break;
    case ZE_FILE_OPEN_CANCELLED: CloseSplash(); break;
    case ZE_SHOW_DIALOG: ShowDialog(int(anArgument), true); break;
    case ZE_HIDE_DIALOG: ShowDialog(int(anArgument), false); break;
    // Pane 0 shows the status text, pane 1 the pointer position and pane 2 the instance division.
    case ZE_SET_STATUS_TEXT: UI_FrameSetStatusText(myWindow, 0, d->GetStatusText()); break;
    case ZE_CLEAR_STATUS_TEXT: UI_FrameSetStatusText(myWindow, 0, ""); break;
    case ZE_INSTANCE_DIVISION_CHANGED:
      UI_FrameSetStatusText(myWindow, 2, GetDivisionText(f->GetActiveInstanceDivisionType()));
      break;
    case ZE_POINTER_MOVED: UI_FrameSetStatusText(myWindow, 1, GetPointerText(f->GetPointerPosition())); break;
    case ZE_MAP_MODIFIED: locApp->GetDocument().SetModifiedFlag(true); break;
    case ZE_MAP_SAVED: locApp->GetDocument().SetModifiedFlag(false); break;
    case ZE_SAVE_MAP: locApp->GetDocument().OnFileSave(); break;
    case ZE_SHOW_MESSAGE_BOX:
    {
      const BoxStyle locStyle = GetMessageBoxStyle(int(anArgument));
      const int locAnswer = ZavedShellBox(d->GetMessageBoxText(), locStyle.myCaption, locStyle.myStyle);
      // The answer goes back through the dispatcher, not as a return value. Everything but OK
      // counts as Cancel.
      d->SetMessageBoxResult(locAnswer == UI_ANSWER_OK ? GuiDispatcher::MESSAGE_BOX_OK : GuiDispatcher::MESSAGE_BOX_CANCEL);
      break;
    }
    case ZE_COPY_TEXT_TO_CLIPBOARD:
      // The argument is the address of a KC_String, which must stay alive until the event is
      // handled. It is not freed here, and null leaves the clipboard as it was.
      if (const KC_String* locText = reinterpret_cast<const KC_String*>(anArgument))
        UI_SetClipboardText(locText->GetString());
      break;
    case ZE_SHOW_HEIGHTMAP_EXPORT_DIALOG: ExportHeightmap(); break;
    case ZE_SHOW_SURROUND_MESH_EXPORT_DIALOG: ExportSurroundMeshes(); break;
    case ZE_SHOW_IMPORT_HEIGHTMAP_DIALOG: ImportHeightmap(); break;
    case ZE_SHOW_IMPORT_GROUND_TEMPLATE_DIALOG: ImportGroundTemplate(); break;
    case ZE_SHOW_IMPORT_GROUND_TEXTURE_DIALOG: ImportGroundTextureEvent(); break;
    case ZE_SHOW_IMPORT_ROAD_MESH_DIALOG: ImportTerrainExtension(); break;
    case ZE_SHOW_LWO_EXPORT_DIALOG:
    case ZE_SHOW_FINALIZER_DIALOG:
    case ZE_SHOW_SUBMIT_DIALOG: ModalDialogEvent(anEvent); break;
    case ZE_PLACE_MODE_CHANGED:
    {
      ViewGroup locGroup;
      if (!GetViewGroup(int(anArgument), locGroup))
        break;
      // The menu item is set directly, without going through OnCommand, so the matching display
      // state has to be switched on separately below.
      SetMenuCheck(locGroup.myMenuId, true);
      // Argument 4 gives item 32815 and makes kind 1 visible. Argument 8 gives item 32813 without
      // a kind, so the roads go through their option. Argument 2 gives item 32812, for which only
      // the check mark is set here.
      if (locGroup.myObjectKind != NO_OBJECT_KIND)
        f->SetObjectKindVisible(true, locGroup.myObjectKind);
      else if (locGroup.myMenuId == 32813)
        f->SetOption("myRenderRoadsFlag", true);
      break;
    }
    case ZE_SET_SURROUND_MESHES_VISIBLE: SetMenuCheck(32817, anArgument != 0); break;
    case ZE_DOCUMENT_OPENED:
      if (myView)
        myView->OnUpdate();
      ShowHelpInfo();
      break;
    case ZE_NEW_MAP_CREATED: ReloadToolDialogs(); break;
    case ZE_START_PROGRESS:
    case ZE_STOP_PROGRESS: ProgressEvent(anEvent); break;
    case ZE_NEW_MAP_WORLD_CREATED:
      // A new map starts with its game mode's default command points.
      if (GameplayTool* locGameplay = f->GetGameplayTool())
        locGameplay->ResetToDefaultLayout();
      if (myView)
        myView->OnUpdate();
      break;
    // ToolWindowEvent has already seen the event, so reaching this line does not prove that
    // nothing acted on it.
    default:
      KC_DEBUG("editor event %d (%d) has no window action yet", int(anEvent), int(anArgument));
      break;
  }
}

void CMainFrame::ExportHeightmap()
{
  const std::string locPath = ZavedFileBox(myWindow, false, "Export heightmap", myHeightmapExportFolder, "",
                                           "LWO Files (*.lwo)|*.lwo||");
  if (locPath.empty())
    return;
  // Remembered before the export runs, so the next box starts in this folder even after a failure.
  myHeightmapExportFolder = KF_File::GetPath(locPath.c_str());
  if (!ZavedFacade::GetInstance()->ExportHeightmapToLWO(locPath.c_str()))
  {
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return;
  }
  KC_String locText;
  locText.Format("Export of heightmap completed successfully to file: '%s'", locPath.c_str());
  ZavedShellBox(locText, "Status", UI_BOX_OK | UI_BOX_INFORMATION);
}

void CMainFrame::ExportSurroundMeshes()
{
  const KC_String locFolder = CDlgFolderTreeBrowserWindow::ChooseExportFolder(
    myWindow, "Select folder to export surround meshes to", mySurroundExportFolder);
  if (locFolder.IsEmpty())
    return;
  if (!ZavedFacade::GetInstance()->ExportSurroundMeshesToLWO(locFolder))
  {
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return;
  }
  // Unlike the heightmap's folder, this one is kept only after a successful export.
  mySurroundExportFolder = locFolder;
  KC_String locText;
  locText.Format("Export of surround meshes completed successfully to folder: '%s'", locFolder.GetString());
  ZavedShellBox(locText, "Status", UI_BOX_OK | UI_BOX_INFORMATION);
}

void CMainFrame::ImportGroundTemplate()
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!locConfig)
    return;
  // Every ground template with its thumbnail centred on a 150 x 32 picture.
  const KC_GrowingArray<KC_String> locNames = locConfig->GetAllNamesForTemplateType(TEMPLATE_GROUND, true, true, false);
  KC_GrowingArray<void*> locPictures(20, 10);
  for (int i = 0; i < locNames.Count(); ++i)
  {
    KC_Image* locPicture = KC_Image::CreateImage(32, 150, 32);
    if (!locPicture)
    {
      KC_ERROR("Could not create bitmap for environment template");
      // The null keeps pictures and names in step. If the second of three pictures fails, the list
      // is picture, null, picture, and index 2 still belongs to the third name.
      locPictures.Add(nullptr);
      continue;
    }
    // Gives an even background where the thumbnail does not reach, or where the template has none.
    locPicture->Fill(0);
    if (KC_Image* locThumbnail = locConfig->GetTemplateThumbnail(locNames[i], TEMPLATE_GROUND, true))
    {
      // A 64 x 32 thumbnail lands at (43, 0). The casts keep the sums signed, so one 200 wide
      // starts at -25 instead of wrapping to a huge number.
      locPicture->Blit(75 - int(locThumbnail->GetWidth()) / 2, 16 - int(locThumbnail->GetHeight()) / 2, *locThumbnail);
      // The thumbnail is owned here and is done with once its pixels are copied.
      delete locThumbnail;
    }
    locPictures.Add(locPicture);
  }
  CDlgValueSelector locSelector(true);
  locSelector.SetCaption("Import Ground Template");
  locSelector.SetPrompt("Select ground template to import.");
  locSelector.SetValuesWithBitmaps(locNames, locPictures);
  const bool locChosen = locSelector.DoModal();
  // The selector was given the bare pointers, so the pictures must outlive DoModal. They are freed
  // before the test of the answer so that Cancel frees them too; deleting a null entry does
  // nothing. The cast is needed because the list holds void pointers.
  for (int i = 0; i < locPictures.Count(); ++i)
    delete static_cast<KC_Image*>(locPictures[i]);
  if (!locChosen)
    return;
  KC_String locName;
  int locIndex = -1;
  locSelector.GetResult(locName, locIndex);
  // The options count whether or not the box ended with OK.
  DlgGroundTemplateImportOptions locOptions(myWindow);
  locOptions.DoModal();
  if (!ZavedFacade::GetInstance()->ImportGroundTemplate(locName, locOptions.myGeneratePreviewTextureFlag,
                                                       locOptions.myGenerateTerrainFlag, true))
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

void CMainFrame::ImportHeightmap()
{
  // From the program's (working) folder.
  const std::string locPath = ZavedFileBox(myWindow, true, "Import heightmap", ".", "",
                                         "RAW Files (*.raw)|*.raw|TGA Files (*.tga)|*.tga|PSD Files (*.psd)|*.psd||");
  if (locPath.empty())
    return;
  ZavedFacade* f = ZavedFacade::GetInstance();
  if (!f->ImportHeightmap(locPath.c_str()))
  {
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return;
  }
  // Reached only after a successful import; a cancelled or failed one sets no modified mark here.
  f->GetDispatcher()->SetModifiedFlag(true);
}

void CMainFrame::ImportGroundTextureEvent()
{
  const KC_String locStart = ZavedConfig::GetZavedPathText("myTextureDir");
  CDlgTextureBrowserWindow locBrowser(locStart, myWindow);
  // Only the result 1 counts as a choice; any other ends the import without a message.
  if (locBrowser.DoModal() != 1)
    return;
  const KC_String locPath = locBrowser.GetSelectedFile();
  if (locPath.IsEmpty())
    return;
  CDlgGeneralProgress locProgress;
  locProgress.SetBarCount(1);
  // The progress box and the captured path are locals, so the work must be over when RunAction
  // returns. ImportGroundTexture gives 0 in every case, so the action always reports success and
  // errors show only in the error lines.
  CZAVEdApp::GetInstance()->RunAction(locProgress, [&]() { return ImportGroundTexture(locPath) == 0; });
}

int CMainFrame::ImportGroundTexture(const char* aPath)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  GroundTextureGenerationTool* locTool = f ? f->GetGroundTextureGenerationTool() : nullptr;
  if (!locTool)
  {
    KC_ERROR("Cannot import the ground texture %s: no map is open", aPath ? aPath : "");
    return 0;
  }
  // While the generation tool is in use only its selected splits change.
  unsigned char locSelection[64];
  // The order matters: the selection is asked for only when the generation tool is current. If
  // either test fails, the array is not used and null is passed on, which puts no limit on the
  // splits.
  const bool locSelectedOnlyFlag =
    f->GetCurrentTool() == static_cast<Tool*>(locTool) && f->GetSelectedTextureTiles(locSelection);
  // Cut calls back with a split's picture, column and row, and the tool takes each one as it
  // comes. The tool pointer is captured by value.
  GroundTextureImport::Cut(aPath, locSelectedOnlyFlag ? locSelection : nullptr, f->GetProgress(),
                           [locTool](const KC_Image& anImage, int aColumn, int aRow) {
                             locTool->ImportSplitTexture(anImage, aColumn, aRow);
                           });
  return 0;
}

void CMainFrame::ImportTerrainExtension()
{
  const std::string locPath = ZavedFileBox(myWindow, true, "Import terrain extension", myTerrainExtensionFolder, "",
                                           "KRB Files (*.krb)| *.krb||");
  if (locPath.empty())
    return;
  // On failure the remembered folder stays as it was, at first "." for the working folder.
  if (!ZavedFacade::GetInstance()->ImportTerrainExtension(locPath.c_str()))
  {
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return;
  }
  myTerrainExtensionFolder = KF_File::GetPath(locPath.c_str());
}
