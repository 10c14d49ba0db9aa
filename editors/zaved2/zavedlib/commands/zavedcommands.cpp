#include "zavedcommands.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

namespace
{
  // "ZavEd World representation.", "Failed to create Zaved world", "Probably
  // a bug in ZavEd, hard to solve by yourself."
  enum
  {
    OPERATION_WORLD = 6,
    REASON_NO_WORLD = 38,
    SOLUTION_BUG = 1,
  };

  GuiDispatcher* Dispatcher()
  {
    return ZavedFacade::GetInstance()->GetDispatcher();
  }
}

void ZavedWorldCommand::ReportMissingWorld() const
{
  KC_String locText;
  locText.Format("%s needs the editor world of an open map, which is not there", myName);
  KC_ERROR("%s", locText.GetString());
  ZavedAddError(0, OPERATION_WORLD, REASON_NO_WORLD, SOLUTION_BUG, locText);
}

bool ZavedWorldCommand::Execute()
{
  ReportMissingWorld();
  return false;
}

Memento* ZavedWorldCommand::CreateMemento()
{
  ReportMissingWorld();
  return nullptr;
}

bool ExportPathfindingMapsCommand::ExportTo(const char*)
{
  ReportMissingWorld();
  return false;
}

bool UndoCommand::Execute()
{
  return ZavedFacade::GetInstance()->GetCommandManager()->Undo();
}

bool FinalizeCommand::Execute()
{
  Dispatcher()->ShowFinalizerDialog();
  return true;
}

bool ImportHeightmapCommand::Execute()
{
  Dispatcher()->ShowImportHeightmapDialog();
  return true;
}

bool ImportGroundTemplateCommand::Execute()
{
  Dispatcher()->ShowImportGroundTemplateDialog();
  return true;
}

bool ImportEnvironmentTemplateCommand::Execute()
{
  Dispatcher()->ShowImportEnvironmentTemplateDialog();
  return true;
}

bool ImportGroundTextureCommand::Execute()
{
  Dispatcher()->ShowImportGroundTextureDialog();
  return true;
}

bool ExportSurroundMeshesToLWOCommand::Execute()
{
  Dispatcher()->ShowSurroundMeshExportDialog();
  return true;
}

bool EditForestBrushCommand::Execute()
{
  Dispatcher()->ShowDialog(13);
  return true;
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
