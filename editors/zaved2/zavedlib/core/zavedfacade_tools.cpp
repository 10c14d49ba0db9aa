// The facade's mouse tools, made for every created or loaded map from the
// members of the configuration's "myToolsAndCommands" and the settings
// manager's shortcut records of the same names. A row without a factory is
// a tool this build does not have: it is skipped, and selecting it selects
// nothing.
#include "zavedfacade.h"

#include "commandmanager.h"
#include "copyinstancetool.h"
#include "edc_iprogress.h"
#include "edc_settingsmanager.h"
#include "editobjecttool.h"
#include "environmenttool.h"
#include "gameplaytool.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_misc.h"
#include "heighttools.h"
#include "kc_assert.h"
#include "maskedittools.h"
#include "pickinstancetool.h"
#include "placeobjecttool.h"
#include "ramptool.h"
#include "roadeditor.h"
#include "roadtool.h"
#include "rulertool.h"
#include "terraingenerationtool.h"
#include "tool.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <ctime>

namespace
{
  // Fills one slot per mouse tool from a static table, then finds tools again by the same numeric
  // ids. Each slot index is the id minus CommandManager::FIRST_TOOL_ID, and the typed getters cast
  // by id, so table ids, getter ids and classes must stay in step. CreateTools has to run with a
  // world open before the terrain, mask and gameplay calls can work. Terrain generation goes
  // through its tool, with the road editor told before and after.
  typedef Tool* (*locToolFactory)(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                  EDC_ShortcutConfig* aShortcutConfig);

  // myMember serves both as the configuration member's name and as the key of the shortcut record.
  // myRegisterFlag decides whether the command manager is given the tool as well as the slot.
  struct locToolRow
  {
    const char* myMember;
    int myToolId;
    locToolFactory myFactory;
    bool myRegisterFlag;
  };

  // In the order the tools are made.
  const locToolRow locToolTable[] = {
    {"myPaintToHeightTool", 43, PaintToHeightTool::Create, true},
    {"myPaintPlusMinusTool", 44, PaintPlusMinusTool::Create, true},
    {"myRampTool", 45, RampTool::Create, true},
    {"myPinchTool", 59, PinchTool::Create, true},
    {"mySmoothTool", 60, SmoothTool::Create, true},
    {"myRulerTool", 55, RulerTool::Create, true},
    {"myMaskEditTool", 56, &MaskEditTool::Make, true},
    {"myDetailTextureEditTool", 57, &DetailTextureEditTool::Make, true},
    {"myPlaceInstanceTool", 47, &PlaceObjectTool::Create, true},
    {"myEditInstanceTool", 50, &EditObjectTool::Create, true},
    {"myCopyInstanceTool", 51, &CopyInstanceTool::Create, true},
    {"myPickInstanceTool", 52, &PickInstanceTool::Create, true},
    {"myGrepInstanceTool", 53, &GrepInstanceTool::Create, true},
    {"myGroundTextureGenerationTool", 63, GroundTextureGenerationTool::Create, true},
    {"myTerrainGenerationTool", 65, TerrainGenerationTool::Create, true},
    {"myGameplayTool", 66, GameplayTool::Create, true},
    // Reached through the facade's road-tool accessor, not the command manager.
    {"myRoadTool", 64, &RoadTool::Create, false},
    {"myEnvironmentTool", 67, EnvironmentTool::Create, true},
  };
}

bool ZavedFacade::CreateTools()
{
  // The range counts table rows, and the loop steps once for each row, made or skipped, so a full
  // run ends exactly at the range.
  const int locCount = (int)(sizeof(locToolTable) / sizeof(locToolTable[0]));
  if (myProgress)
  {
    myProgress->SetSubTaskRange(locCount);
    myProgress->SetSubTaskText("Creating tools...");
  }
  // The configuration, settings and world may each be missing; the factory then receives null in
  // their place and decides for itself whether it can make a tool.
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locToolsAndCommands = locConfig ? locConfig->GetToolsAndCommands() : nullptr;
  EDC_SettingsManager* locSettings = EDC_SettingsManager::HasInstance() ? EDC_SettingsManager::GetInstance() : nullptr;
  ZavedWorld* locWorld = myRenderer && myRenderer->HasZavedWorld() ? myRenderer->GetWorld() : nullptr;
  for (const locToolRow& locRow : locToolTable)
  {
    if (locRow.myFactory)
    {
      VelmType* locToolConfig = locToolsAndCommands ? locToolsAndCommands->FindMember(locRow.myMember) : nullptr;
      EDC_ShortcutConfig* locShortcut = locSettings ? locSettings->FindConfig(locRow.myMember) : nullptr;
      Tool* locTool = locRow.myFactory(myRenderer, locWorld, locToolConfig, locShortcut);
      // The first failure ends the whole run. Tools made by earlier rows stay in their slots, and
      // this row's slot still holds what it held before.
      if (!locTool)
      {
        KC_ERROR("Failed to create tool '%s'", locRow.myMember);
        return false;
      }
      Tool*& locSlot = myTools[locRow.myToolId - CommandManager::FIRST_TOOL_ID];
      // The facade owns the tools in its slots, so the tool of the previous map is deleted when
      // its replacement exists.
      delete locSlot;
      locSlot = locTool;
      if (locRow.myRegisterFlag && myCommandManager)
        myCommandManager->AddTool(locTool);
    }
    if (myProgress)
      myProgress->StepSubTask();
  }
  if (myDispatcher)
    myDispatcher->SetToolbarActive(true);
  return true;
}

Tool* ZavedFacade::GetToolSlot(int aToolId) const
{
  // An id below the first tool gives a negative slot, which the range test turns into null, as it
  // does for ids past the end of the array.
  const int locSlot = aToolId - CommandManager::FIRST_TOOL_ID;
  const int locCount = (int)(sizeof(myTools) / sizeof(myTools[0]));
  return locSlot >= 0 && locSlot < locCount ? myTools[locSlot] : nullptr;
}

MaskEditTool* ZavedFacade::GetMaskEditTool() const
{
  Tool* locTool = GetToolSlot(56);
  // An empty slot is accepted only while no world is open; with a world, CreateTools should have
  // filled it.
  KC_ASSERT_TEXT(locTool || !myRenderer || !myRenderer->HasZavedWorld(), "myMaskEditTool");
  // The cast is unchecked and holds because the table row with id 56 is made by
  // MaskEditTool::Make.
  return static_cast<MaskEditTool*>(locTool);
}

DetailTextureEditTool* ZavedFacade::GetDetailTextureEditTool() const
{
  Tool* locTool = GetToolSlot(57);
  KC_ASSERT_TEXT(locTool || !myRenderer || !myRenderer->HasZavedWorld(), "myDetailTextureEditTool");
  return static_cast<DetailTextureEditTool*>(locTool);
}

bool ZavedFacade::EditMask(const char* aPath, MaskEditSource* aSource, int anIndex, MaskEditCallback* aCallback)
{
  MaskEditTool* locTool = GetMaskEditTool();
  if (!locTool)
  {
    KC_ERROR("Cannot edit mask '%s': no map is open", aPath ? aPath : "");
    return false;
  }
  // True means the mask was handed to the tool, not that the path was checked. A null path is
  // replaced by an empty string in the error text only and reaches the tool as it is.
  locTool->SetMaskToEdit(aPath, aSource, anIndex, aCallback);
  return true;
}

void ZavedFacade::SetTerrainChanged(bool aHeightmapFlag)
{
  // Heightmap and surround changes are tracked apart; this method only raises the flags, and
  // either kind marks the map as modified.
  if (aHeightmapFlag)
    myHeightmapChangedFlag = true;
  else
    mySurroundChangedFlag = true;
  if (myDispatcher)
    myDispatcher->SetModifiedFlag(true);
}

TerrainGenerationTool* ZavedFacade::GetTerrainGenerationTool() const
{
  return static_cast<TerrainGenerationTool*>(GetToolSlot(65));
}

bool ZavedFacade::RegenerateTerrain()
{
  TerrainGenerationTool* locTool = GetTerrainGenerationTool();
  if (!locTool)
  {
    KC_ERROR("Cannot generate terrain: no map is open");
    return false;
  }
  RoadEditor* locRoads = RoadEditor::GetInstance();
  // The road editor is optional. Its PrepareSave(true) and PrepareSave(false) calls must stay
  // paired around the generation, so the result is held back and the second call runs even when
  // Execute fails.
  if (locRoads)
    locRoads->PrepareSave(true);
  const bool locOk = locTool->Execute();
  if (locRoads)
    locRoads->PrepareSave(false);
  return locOk;
}

bool ZavedFacade::GenerateNewTerrain()
{
  TerrainGenerationTool* locTool = GetTerrainGenerationTool();
  // The renderer and its world are used only when the tool exists, so without a tool this falls
  // straight into the error below.
  VelmType* locMeta = locTool ? myRenderer->GetWorld()->GetMetadataVelm() : nullptr;
  if (!locMeta)
  {
    KC_ERROR("Cannot generate terrain: no map is open");
    return false;
  }
  KC_SRand((unsigned int)std::time(nullptr));
  // A fresh seed is what makes this a new terrain; RegenerateTerrain alone runs with the seed the
  // tool already has.
  locTool->SetSeed(KC_Rand());
  // The tool's stack becomes the metadata's (a ground template imported
  // since the tool was made may have brought another); the tool writes its
  // stack back into the metadata as it changes, so the list is read first.
  KC_GrowingArray<TerrainGenerationPass>* locStack =
    TerrainGenerationTool::ReadPassList(locMeta->FindMember("myTerrainGenerationStack"));
  // Removing index 0 until none are left avoids skipping passes as the rest move down.
  while (locTool->GetPasses().Count() > 0)
    locTool->RemovePass(0);
  // A null list adds no passes, so generation then runs with an empty stack.
  for (int i = 0; locStack && i < locStack->Count(); ++i)
    locTool->AddPass((*locStack)[i]);
  // The list returned by ReadPassList belongs to this method; deleting null is harmless.
  delete locStack;
  return RegenerateTerrain();
}

GameplayTool* ZavedFacade::GetGameplayTool() const
{
  // Null until CreateTools has filled the slot, and unlike the mask tool getters this one does not
  // assert.
  return static_cast<GameplayTool*>(GetToolSlot(66));
}
