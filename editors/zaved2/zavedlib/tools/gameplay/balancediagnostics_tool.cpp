// The gameplay tool's distance lookups and the balance diagnostics of the
// gameplay page: the deployment-area masks regenerated, then measured from
// the temporary content folder while the progress display runs.
#include "balancediagnostics.h"
#include "distancemaps.h"
#include "gameplaytool.h"

#include "commandmanager.h"
#include "guidispatcher.h"
#include "instance.h"
#include "instancecontainer.h"
#include "kc_assert.h"
#include "kc_debug.h"
#include "kc_image.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedworld.h"

// Overwrites the mask's own pixels with distances, so it has to run on each mask before the two
// lookups below read it.
void GameplayTool::PrepareDistMap(KC_Image* aMap)
{
  DistanceMaps::PrepareDistMap(aMap);
}

// Team numbers count from 1 and the maps from 0: team 2 reads someMaps[1]. A null map gives 0.
float GameplayTool::GetDeployZoneDistance(const float aPoint[2], int aTeamNum, KC_Image* someMaps[2])
{
  KC_ASSERT_TEXT(aTeamNum == 1 || aTeamNum == 2, "aTeamNum == 1 || aTeamNum == 2");
  KC_Image* locMap = someMaps[aTeamNum == 2 ? 1 : 0];
  return locMap ? DistanceMaps::GetDistance(*locMap, aPoint[0], aPoint[1]) : 0.0f;
}

// A missing map gives -1, the same answer as a search without a route. Each call allocates its own
// search buffers, whereas Calculate keeps one search object for all its points.
float GameplayTool::GetDeployZonePathDistance(KC_Image* aPathMap, const float aPoint[2], int aTeamNum,
                                              KC_Image* someMaps[2])
{
  KC_ASSERT_TEXT(aTeamNum == 1 || aTeamNum == 2, "aTeamNum == 1 || aTeamNum == 2");
  KC_Image* locMap = someMaps[aTeamNum == 2 ? 1 : 0];
  if (!aPathMap || !locMap)
    return -1.0f;
  DeployZonePathSearch locSearch;
  return locSearch.Search(*aPathMap, *locMap, aPoint[0], aPoint[1]);
}

BalanceDiagnostics& GameplayTool::CalculateBalanceDiagnostics(BalanceDiagnostics& anOut)
{
  anOut = BalanceDiagnostics();
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  CommandManager* locCommands = locFacade ? locFacade->GetCommandManager() : nullptr;
  // Comes before the measuring because the calculator reads the masks from files.
  if (locCommands && !locCommands->ExecuteCommand(DEPLOYMENT_MASKS_COMMAND))
    KC_DEBUG("The deployment area masks were not regenerated; the diagnostics use the masks there are");
  GuiDispatcher* locGui = locFacade ? locFacade->GetDispatcher() : nullptr;
  if (locGui)
    locGui->StartProgress();
  KC_GrowingArray<KC_Vector2f> locPoints(32, 32);
  InstanceContainer* locContainer = myWorld ? dynamic_cast<InstanceContainer*>(myWorld->GetInstanceContainer()) : nullptr;
  // Without a world, container or list the loop adds nothing, and the calculator gets an empty
  // list of points.
  InstanceList* locList =
    locContainer ? locContainer->GetInstancesOfType(INSTANCE_TYPE_PERIMETERPOINT, INSTANCE_DIVISION_ALL) : nullptr;
  for (int i = 0; locList && i < locList->Count(); ++i)
  {
    const KC_Vector3f& p = (*locList)[i]->GetPosition();
    // The distance maps are flat, so the height is dropped: (100, 20, 300) becomes (100, 300).
    locPoints.Add(KC_Vector2f(p.x, p.z));
  }
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  BalanceDiagnosticsCalculator::Calculate(locConfig ? locConfig->GetTempContentCreationDir() : ".", locPoints,
                                          locFacade ? locFacade->GetProgress() : nullptr, anOut);
  // Pairs with StartProgress above; an early return between the two would leave the progress
  // running.
  if (locGui)
    locGui->StopProgress();
  return anOut;
}
