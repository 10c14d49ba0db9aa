#include "zavedcommands.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "kf_file.h"
#include "kr_render.h"
#include "kr_texture.h"
#include "sy3d_render.h"
#include "zavedcommandworld.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

namespace
{
  // Tool dialogs the commands open.
  enum
  {
    TOP_DOWN_RAYTRACER_DIALOG = 12,
    FOREST_BRUSH_DIALOG = 13,
  };

  const char* const SCREENSHOT_FOLDER = "zaved/screenshots";

  GuiDispatcher* Dispatcher()
  {
    return ZavedFacade::GetInstance()->GetDispatcher();
  }
}

bool UndoCommand::Execute()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  const bool locResult = locFacade->GetCommandManager()->Undo();
  locFacade->TryFrame();
  return locResult;
}

bool FinalizeCommand::Execute()
{
  Dispatcher()->ShowFinalizerDialog();
  return false;
}

bool ImportHeightmapCommand::Execute()
{
  Dispatcher()->ShowImportHeightmapDialog();
  return false;
}

bool ImportGroundTemplateCommand::Execute()
{
  Dispatcher()->ShowImportGroundTemplateDialog();
  return false;
}

bool ImportEnvironmentTemplateCommand::Execute()
{
  Dispatcher()->ShowImportEnvironmentTemplateDialog();
  return false;
}

bool ImportGroundTextureCommand::Execute()
{
  Dispatcher()->ShowImportGroundTextureDialog();
  return false;
}

bool ExportSurroundMeshesToLWOCommand::Execute()
{
  Dispatcher()->ShowSurroundMeshExportDialog();
  return false;
}

bool EditForestBrushCommand::Execute()
{
  Dispatcher()->ShowDialog(FOREST_BRUSH_DIALOG);
  return false;
}

bool ExportTopDownRaytraceMapCommmand::Execute()
{
  Dispatcher()->ShowDialog(TOP_DOWN_RAYTRACER_DIALOG);
  return false;
}

bool ReloadAllTexturesCommand::Execute()
{
  ZavedWaitCursor locWait("Reloading textures...");
  // Only a 3D front end has textures to reload.
  if (SY3D_Render::GetInstance() && !KR_Texture::ReloadAll())
    KC_ERROR("Reloading the textures failed for at least one texture");
  return false;
}

bool ReloadAllRoadsCommand::Execute()
{
  ZavedWaitCursor locWait("Reloading roads...");
  if (ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent())
    locWorld->ReloadAllRoads();
  else
    ZavedReportMissingWorld("ReloadAllRoadsCommand");
  return false;
}

int TakeScreenshotCommand::ourScreenshotCounter = 1;

bool TakeScreenshotCommand::TakeScreenshot(KC_String& aText)
{
  aText = "";
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent();
  const KC_GrowingArray<void*>& locSelected = locFacade->GetSelected(OBJECT_INSTANCE_COLLECTION);
  KC_String locTypeName;
  KC_String locModel;
  KC_String locPath;
  if (locWorld && locSelected.Count() == 1 &&
      locWorld->GetSinglePropOf(const_cast<KC_GrowingArray<void*>&>(locSelected)[0], locTypeName, locModel))
  {
    locPath.Format("%s/%s/%s.tga", SCREENSHOT_FOLDER, locFacade->GetMapName().GetString(), locTypeName.GetString());
    // The picture shows the prop without its selection marks.
    locFacade->ClearSelection(OBJECT_ALL);
    locFacade->TryFrame();
    KC_String locFolder(locModel);
    locFolder.Replace('/', '\\');
    const int locEnd = locFolder.ReverseFind('\\');
    aText = locEnd >= 0 ? locFolder.Left(locEnd) : KC_String();
  }
  else
  {
    locPath.Format("%s/%s/screenshot%d.tga", SCREENSHOT_FOLDER, locFacade->GetMapName().GetString(),
                   ourScreenshotCounter++);
  }
  KR_Render* locRender = KR_Render::GetInstance();
  if (!locRender)
  {
    KC_ERROR("Screenshot %s cannot be taken: there is no renderer", locPath.GetString());
    return false;
  }
  if (!KF_File::CreateDirectoryForFile(locPath))
  {
    KC_ERROR("Screenshot %s cannot be saved: its folder cannot be made", locPath.GetString());
    return false;
  }
  if (!locRender->SaveScreenshot(locPath, false, true))
    return false;
  KC_String locMessage;
  locMessage.Format("Screenshot saved to: %s", locPath.GetString());
  locFacade->GetDispatcher()->ShowMessageBox(locMessage, GuiDispatcher::MESSAGE_BOX_INFORMATION);
  return true;
}

bool TakeScreenshotCommand::Execute()
{
  KC_String locText;
  const bool locResult = TakeScreenshot(locText);
  Dispatcher()->CopyTextToClipboard(&locText);
  return locResult;
}

bool TerrainTextureShadeCommand::Execute()
{
  ZavedFacade::GetInstance()->ToggleTerrainShade(ZavedFacade::TERRAIN_TEXTURE_SHADE);
  return true;
}

bool TerrainGouraudShadeCommand::Execute()
{
  ZavedFacade::GetInstance()->ToggleTerrainShade(ZavedFacade::TERRAIN_GOURAUD_SHADE);
  return true;
}

bool TerrainWireframeOverlayCommand::Execute()
{
  ZavedFacade::GetInstance()->ToggleTerrainOverlay(ZavedFacade::TERRAIN_OVERLAY_WIREFRAME);
  return true;
}

bool TerrainPathmapOverlayCommand::Execute()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  locFacade->SetPathmapOverlayType(myPathmapType);
  locFacade->ToggleTerrainOverlay(ZavedFacade::TERRAIN_OVERLAY_PATHMAP);
  return true;
}
