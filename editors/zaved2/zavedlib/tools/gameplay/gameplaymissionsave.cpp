// The gameplay tool's part of saving a mission, run by the facade before the
// map data is written: the command points checked and numbered for the
// game mode, the server scripts written, the deployment-area masks
// regenerated, and the masks still in the temporary content folder copied
// into the map's folder with their members pointed at the copies.
#include "gameplaytool.h"

#include "commandmanager.h"
#include "edc_iprogress.h"
#include "kc_debug.h"
#include "kc_string.h"
#include "kc_stringutils.h"
#include "kf_file.h"
#include "velmnamespace.h"
#include "velmtype.h"
#include "zavedconfig.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"
#include "zavedworld.h"

namespace
{
  // The problem handler's codes of these warnings: saving gameplay data,
  // the command points, check the details.
  const int OPERATION_SAVING_GAMEPLAY = 68;
  const int REASON_COMMAND_POINTS = 107;
  const int SOLUTION_CHECK_DETAILS = 15;

  void locWarn(const char* aText)
  {
    KC_DEBUG("%s", aText);
    ZavedAddWarning(0, OPERATION_SAVING_GAMEPLAY, REASON_COMMAND_POINTS, SOLUTION_CHECK_DETAILS, aText);
  }

  // Every member of a list, or every aMember of each element when given.
  void locCopyListMasks(GameplayTool& aTool, VelmType* aList, const char* anElementMember, const char* aSubFolder)
  {
    for (int i = 0; aList && i < aList->GetNumMembers(); ++i)
    {
      VelmType* locEntry = aList->GetMember(i);
      VelmType* locMember = locEntry && anElementMember ? locEntry->FindMember(anElementMember) : locEntry;
      if (locMember)
        aTool.CopyDeployMaskSource(locMember, aSubFolder);
    }
  }

  void locCopyPendingMasks(GameplayTool& aTool, ZavedWorld* aWorld)
  {
    VelmType* locMeta = aWorld ? aWorld->GetMetadataVelm() : nullptr;
    if (!locMeta)
      return;
    aTool.CopyDeployMaskSource(locMeta->FindMember("myStartingDeploymentAreaMaskTeam1"), "deploymasksourcedata");
    aTool.CopyDeployMaskSource(locMeta->FindMember("myStartingDeploymentAreaMaskTeam2"), "deploymasksourcedata");
    locCopyListMasks(aTool, locMeta->FindMember("myCommandPointDeploymentAreaMasks"), "myDeploymentAreaMask",
                     "deploymasksourcedata");
    VelmType* locSinglePlayer = aWorld->GetSinglePlayerNamespace().FindInstance("mySinglePlayerData", false);
    VelmType* locStats =
      locSinglePlayer ? locSinglePlayer->FindMember("mySinglePlayerMissionStats.mySinglePlayerDeploymentAreaMask")
                      : nullptr;
    locCopyListMasks(aTool, locStats, nullptr, "deploymentareamasks");
    locCopyListMasks(aTool, locMeta->FindMember("mySinglePlayerDeploymentAreaMasks"), nullptr, "deploymentareamasks");
  }
}

bool GameplayTool::OnSaveMission()
{
  InstanceList* locCommandPoints = GetCommonCommandPoints();
  const int locCount = locCommandPoints ? locCommandPoints->Count() : 0;
  if (locCount == 0)
    locWarn("Please add command points or you may have problem using this map in game.");
  const int locMode = GetGameMode();
  if (locMode == GAME_MODE_TUG_OF_WAR)
  {
    ResetFrontlineNames();
    UpdateFrontline();
    CreateCommandPointObjectives();
    AssignTugOfWarCaptureOrders();
    if (locCount % 2 == 0)
      locWarn("In the game mode Tug Of War, you need to have an odd number of command points for the gameplay to work");
  }
  else if (locMode == GAME_MODE_ASSAULT)
  {
    SortCaptureOrders();
    CreateCommandPointObjectives();
  }
  // A failed script is logged by its writer and does not stop the save.
  CreateServerAutogenPy();
  CreateServerAutogenSPPy();
  ZavedFacade* locFacade = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (EDC_IProgress* locProgress = locFacade ? locFacade->GetProgress() : nullptr)
    locProgress->StepSubTask();
  CommandManager* locCommands = locFacade ? locFacade->GetCommandManager() : nullptr;
  if (locCommands && !locCommands->ExecuteCommand(DEPLOYMENT_MASKS_COMMAND))
    KC_DEBUG("The deployment area masks were not regenerated; the masks there are are kept");
  locCopyPendingMasks(*this, myWorld);
  return true;
}

void GameplayTool::CopyDeployMaskSource(VelmType* aMember, const char* aSubFolder)
{
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  VelmType* locMeta = myWorld ? myWorld->GetMetadataVelm() : nullptr;
  if (!aMember || !locConfig || !locMeta || !aSubFolder)
    return;
  const KC_String locValue = VelmType::StripQuotes(aMember->GetValue());
  const KC_String locTemp = locConfig->GetTempContentCreationDir();
  // Only a file still waiting in the temporary folder is copied; a value in
  // the map folder, "<empty>" or a missing file is left as it is.
  if (locTemp.IsEmpty() || locValue.GetLength() <= locTemp.GetLength() ||
      KC_StrnCmpNoCase(locValue.GetString(), locTemp.GetString(), locTemp.GetLength()) != 0 ||
      !KF_File::GetFileInfo(locValue))
    return;
  const KC_String locMapDir = VelmType::StripQuotes(locMeta->GetMemberValue("myMapDir", true));
  if (locMapDir.IsEmpty())
  {
    KC_ERROR("Cannot copy the deployment mask '%s': the map has no folder yet", locValue.GetString());
    return;
  }
  KC_String locDestination;
  locDestination.Format("%s/%s/%s", locMapDir.GetString(), aSubFolder, KF_File::GetFileName(locValue).GetString());
  myWorld->CopyPendingFile(locValue, locDestination, aMember, true);
}
