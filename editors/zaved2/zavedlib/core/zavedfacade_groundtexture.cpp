// The facade's ground texture operations: they reach the open map's ground
// texture generation tool, which holds the generation settings and the split
// selection the texture generator page edits.
#include "zavedfacade.h"

#include "commandmanager.h"
#include "groundtexturegenerationtool.h"
#include "groundtexturelayers.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "tool.h"
#include "zavedproblemhandler.h"

// Null comes back both for an empty slot and for a slot whose tool reports another id; the id
// check is what makes the static_cast valid. Every operation below starts here and treats null as
// no open map.
GroundTextureGenerationTool* ZavedFacade::GetGroundTextureGenerationTool() const
{
  Tool* locTool = GetToolSlot(GroundTextureGenerationTool::TOOL_ID);
  return locTool && locTool->GetToolId() == GroundTextureGenerationTool::TOOL_ID
           ? static_cast<GroundTextureGenerationTool*>(locTool)
           : nullptr;
}

// Writes all 64 entries with the first selection index varying slowest, so selection [2][3] lands
// at 2 * 8 + 3 = 19. Without the tool the entries are all 0 and the result is false, which tells
// that case from an empty selection.
bool ZavedFacade::GetSelectedTextureTiles(unsigned char aTilesOut[64]) const
{
  const GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r)
      aTilesOut[c * 8 + r] = locTool && locTool->GetSelection()[c][r] ? 1 : 0;
  return locTool != nullptr;
}

bool ZavedFacade::ExecuteGroundTextureGeneration(bool aShowResultFlag)
{
  GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  if (!locTool || !myCommandManager)
  {
    KC_ERROR("Cannot generate the ground textures: no map is open");
    return false;
  }
  // The settings are changed in a local copy and written back whole, so the other settings
  // survive. The flag stays in the tool after this run, and the write must come before ExecuteTool
  // for the run to see it.
  GroundTextureGenerationOperations locOperations = locTool->GetOperations();
  locOperations.myShowResultFlag = aShowResultFlag;
  locTool->SetOperations(locOperations);
  return myCommandManager->ExecuteTool(GroundTextureGenerationTool::TOOL_ID, 1);
}

// Calls the tool's Execute directly instead of going through the command manager, so it works with
// the settings as they were last stored.
bool ZavedFacade::RunGroundTextureGeneration()
{
  GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  if (!locTool)
  {
    KC_ERROR("Cannot generate the ground textures: no map is open");
    return false;
  }
  if (!locTool->Execute())
  {
    KC_ERROR("Failed to generate the ground textures");
    return false;
  }
  return true;
}

bool ZavedFacade::CompressUncompressedTextures()
{
  GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  if (!locTool)
  {
    KC_ERROR("Cannot compress the ground textures: no map is open");
    return false;
  }
  myDispatcher->StartProgress();
  // The result is held until StopProgress has run, so a failed compression closes the progress
  // display too.
  const bool locOk = locTool->CompressUncompressedTextures();
  myDispatcher->StopProgress();
  return locOk;
}

bool ZavedFacade::GenerateGroundTextures()
{
  GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  if (!locTool)
  {
    KC_ERROR("Cannot generate the ground textures: no map is open");
    return false;
  }
  ZavedTileRect locMarked;
  GetMarkedTilesRectangle(locMarked);
  // SplitRect is filled by position, so the order left, top, right, bottom must match its
  // declaration.
  const SplitRect locRect = {locMarked.left, locMarked.top, locMarked.right, locMarked.bottom};
  return locTool->GenerateTexturesInRect(locRect, locTool->GetOperations(), 1024);
}

bool ZavedFacade::GenerateShadowMap(bool aPlayfieldFlag)
{
  GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  if (!locTool)
  {
    const char* locText = "Cannot generate the shadow map: no map is open";
    KC_ERROR("%s", locText);
    // The failure goes to the problem list as well as the log, with the same text.
    ZavedAddError(0, GroundTextureLayers::OP_SHADOW_MAP, GroundTextureLayers::REASON_EARLIER,
                  GroundTextureLayers::SOLUTION_DETAILS, locText);
    return false;
  }
  // In the order left, top, right, bottom this spans 0 to SPLITS both ways, with top as the larger
  // value.
  const SplitRect locWholeMap = {0, GroundTextureGenerationTool::SPLITS, GroundTextureGenerationTool::SPLITS, 0};
  return locTool->GenerateShadowMap(locTool->GetOperations(), 1024, locWholeMap, aPlayfieldFlag, true);
}

// False is also the answer without a tool, so it does not prove that the meshes are up to date.
bool ZavedFacade::IsGroundTextureMeshRegenerationNeeded(bool aSurroundFlag) const
{
  const GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  return locTool && locTool->IsHeightmapMeshDirty(aSurroundFlag);
}

// The result tells whether the mark could be stored, not the mark's value.
bool ZavedFacade::SetGroundTextureMeshRegenerationNeeded(bool aSurroundFlag, bool aFlag)
{
  GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool();
  if (!locTool)
  {
    KC_ERROR("Cannot mark the ground texture meshes: no map is open");
    return false;
  }
  locTool->SetHeightmapMeshDirty(aSurroundFlag, aFlag);
  return true;
}

void ZavedFacade::ResetTextureGeneratorPages(bool aRefreshFlag)
{
  // The switches live with the generation settings of the open map's tool;
  // the quality and the operation name are not switches and stay.
  if (GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool())
  {
    GroundTextureGenerationOperations locOperations = locTool->GetOperations();
    // A freshly constructed settings object supplies the start values, so they are not repeated
    // here. A switch added to the settings is reset only if it is also copied in this list.
    const GroundTextureGenerationOperations locStart;
    locOperations.myTextureFlag = locStart.myTextureFlag;
    locOperations.myLightbakeFlag = locStart.myLightbakeFlag;
    locOperations.myMaterialsFlag = locStart.myMaterialsFlag;
    locOperations.myPlayfieldFlag = locStart.myPlayfieldFlag;
    locOperations.mySurroundFlag = locStart.mySurroundFlag;
    locOperations.mySaveTilesFlag = locStart.mySaveTilesFlag;
    locOperations.myKeepTileAlphaFlag = locStart.myKeepTileAlphaFlag;
    locOperations.myShowResultFlag = locStart.myShowResultFlag;
    locTool->SetOperations(locOperations);
  }
  // The refresh comes after the settings are stored, and it happens even when there was no tool to
  // reset.
  if (aRefreshFlag && myDispatcher)
    myDispatcher->RefreshDialog(9);
}
