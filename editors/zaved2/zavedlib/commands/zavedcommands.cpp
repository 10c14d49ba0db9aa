/*
 * Carries out the plain commands by passing each on to the facade, its dispatcher, the open map's
 * world or the texture class. The result tells the caller what happened: undo and the screenshot
 * pass on the outcome of their call, the shading and overlay toggles report true, and the dialog
 * and reload commands report false even when they went well. The facade is looked up at each use
 * and must exist before a command that needs it runs.
 */
#include "zavedcommands.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_string.h"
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

  GuiDispatcher* Dispatcher()
  {
    return ZavedFacade::GetInstance()->GetDispatcher();
  }
}

bool UndoCommand::Execute()
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  const bool locResult = locFacade->GetCommandManager()->Undo();
  // The frame is tried even after a false result, since an undo of several steps can fail after
  // earlier steps were already taken back.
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
  // Looked up per call and not kept, because the current world becomes null again when it is
  // destroyed.
  if (ZavedCommandWorld* locWorld = ZavedCommandWorld::GetCurrent())
    locWorld->ReloadAllRoads();
  else
    ZavedReportMissingWorld("ReloadAllRoadsCommand");
  return false;
}

bool TakeScreenshotCommand::Execute()
{
  // The facade names, takes and saves the picture; the prop's model folder
  // it hands back (empty for a numbered one) goes on the clipboard.
  KC_String locText;
  const bool locResult = ZavedFacade::GetInstance()->TakeScreenshot(locText);
  // Runs whatever the result was, so after a failed screenshot the clipboard call gets the text
  // the facade left in locText.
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
  // Set before the toggle, so that an overlay being switched on already has its type.
  locFacade->SetPathmapOverlayType(myPathmapType);
  locFacade->ToggleTerrainOverlay(ZavedFacade::TERRAIN_OVERLAY_PATHMAP);
  return true;
}
