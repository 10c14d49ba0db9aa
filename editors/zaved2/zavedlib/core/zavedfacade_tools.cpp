// The facade's mouse tools, made for every created or loaded map from the
// members of the configuration's "myToolsAndCommands" and the settings
// manager's shortcut records of the same names. A row without a factory is
// a tool this build does not have: it is skipped, and selecting it selects
// nothing.
#include "zavedfacade.h"

#include "commandmanager.h"
#include "edc_iprogress.h"
#include "edc_settingsmanager.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "heighttools.h"
#include "maskedittools.h"
#include "ramptool.h"
#include "roadtool.h"
#include "terraingenerationtool.h"
#include "tool.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedrender.h"

namespace
{
  typedef Tool* (*locToolFactory)(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                                  EDC_ShortcutConfig* aShortcutConfig);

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
    {"myRulerTool", 55, nullptr, true},
    {"myMaskEditTool", 56, &MaskEditTool::Make, true},
    {"myDetailTextureEditTool", 57, &DetailTextureEditTool::Make, true},
    {"myPlaceInstanceTool", 47, nullptr, true},
    {"myEditInstanceTool", 50, nullptr, true},
    {"myCopyInstanceTool", 51, nullptr, true},
    {"myPickInstanceTool", 52, nullptr, true},
    {"myGrepInstanceTool", 53, nullptr, true},
    {"myGroundTextureGenerationTool", 63, GroundTextureGenerationTool::Create, true},
    {"myTerrainGenerationTool", 65, TerrainGenerationTool::Create, true},
    {"myGameplayTool", 66, nullptr, true},
    // Reached through the facade's road-tool accessor, not the command manager.
    {"myRoadTool", 64, &RoadTool::Create, false},
    {"myEnvironmentTool", 67, nullptr, true},
  };
}

bool ZavedFacade::CreateTools()
{
  // Step 1.
  const int locCount = (int)(sizeof(locToolTable) / sizeof(locToolTable[0]));
  if (myProgress)
  {
    myProgress->SetSubTaskRange(locCount);
    myProgress->SetSubTaskText("Creating tools...");
  }
  // Step 2.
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
      if (!locTool)
      {
        KC_ERROR("Failed to create tool '%s'", locRow.myMember);
        return false;
      }
      Tool*& locSlot = myTools[locRow.myToolId - CommandManager::FIRST_TOOL_ID];
      delete locSlot;
      locSlot = locTool;
      if (locRow.myRegisterFlag && myCommandManager)
        myCommandManager->AddTool(locTool);
    }
    if (myProgress)
      myProgress->StepSubTask();
  }
  // Step 3.
  if (myDispatcher)
    myDispatcher->SetToolbarActive(true);
  return true;
}
