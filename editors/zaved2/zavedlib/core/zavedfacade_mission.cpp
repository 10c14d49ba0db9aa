// The facade's map operations: a new map from the templates, a map folder
// loaded, the open map saved (also under a new name), and a ground template
// imported into the open map. The world does the map's own work; these steps
// set up the folders, the working folder, the per-map services, progress,
// problems and events around it, in their fixed order.
#include "zavedfacade.h"

#include "commandmanager.h"
#include "edc_iprogress.h"
#include "gameplaytool.h"
#include "groundtexturegenerationtool.h"
#include "guidispatcher.h"
#include "ifinalizer.h"
#include "kc_debug.h"
#include "kf_file.h"
#include "kr_renderlock.h"
#include "moodeditor.h"
#include "os_paths.h"
#include "velmtype.h"
#include "velmutils.h"
#include "za3d_moodmanager.h"
#include "zavedconfig.h"
#include "zavedenvironmentfunctioninvoker.h"
#include "zavedmaskmaker.h"
#include "zavedproblemhandler.h"
#include "zavedrender.h"
#include "zavedworld.h"

#include <chrono>
#include <thread>

namespace
{
  // Operations "Creating new map", "Loading map", "Saving map", and the
  // reasons and solutions of the handler's tables.
  enum
  {
    OPERATION_CONFIGURATING = 1,
    OPERATION_NEW_MAP = 5,
    OPERATION_LOAD_MAP = 9,
    OPERATION_SAVE_MAP = 11,
    REASON_CONSEQUENCE = 1,
    REASON_MAP_DIR = 13,
    REASON_METADATA_DIR = 14,
    REASON_CINEMATICS_DIR = 15,
    REASON_WORKING_DIR = 22,
    REASON_SAVE_WORLD = 31,
    REASON_GAMEPLAY_SAVE = 32,
    REASON_WORLD = 38,
    SOLUTION_LATEST_VERSION = 3,
    SOLUTION_DISK = 4,
    SOLUTION_EARLIER_ERRORS = 10,
    // Commands run around a map operation.
    COMMAND_TEXTURE_SHADE = 33,
    COMMAND_WIREFRAME = 34,
    COMMAND_GOURAUD_SHADE = 42,
    COMMAND_EDIT_OBJECT_TOOL = 50,
    ENVIRONMENT_WATER_VISIBILITY = 23,
  };

  // Creates a folder and its parents; a failure records (operation, reason,
  // 4) with the path.
  bool locMakeFolder(const KC_String& aFolder, int anOperation, int aReason, const char* aLogLine)
  {
    if (KF_File::CreatePath(aFolder + "/"))
      return true;
    KC_ERROR("%s", aLogLine);
    ZavedAddError(0, anOperation, aReason, SOLUTION_DISK, aFolder, true);
    return false;
  }

  bool locEnterWorkingFolder(const KC_String& aFolder, int anOperation, int aSolution)
  {
    if (OS_SetCurrentFolder(aFolder))
      return true;
    KC_ERROR("Failed set working directory.");
    ZavedAddError(0, anOperation, REASON_WORKING_DIR, aSolution, aFolder, true);
    return false;
  }

  void locGiveFinalizersTheWorld(const KC_GrowingArray<IFinalizer*>& someFinalizers, IFinalizer* aDatabaseFinalizer,
                                 ZavedWorld* aWorld)
  {
    for (int i = 0; i < someFinalizers.Count(); ++i)
      someFinalizers[i]->SetWorld(aWorld);
    if (aDatabaseFinalizer)
      aDatabaseFinalizer->SetWorld(aWorld);
  }

  void locBeginNewMapProgress(EDC_IProgress* aProgress)
  {
    if (!aProgress)
      return;
    aProgress->SetMainRange(1);
    aProgress->SetMainText("Creating map...");
    aProgress->SetTaskRange(8);
    aProgress->SetTaskText("Initializing new world...");
  }

  // The map's folder, its metadata folder and its cinematics folder.
  bool locMakeNewMapFolders(const KC_String& aName)
  {
    KC_String locFolder;
    locFolder.Format("%s/%s", ZavedConfig::GetZavedPath("myMapBaseDir"), aName.GetString());
    if (!locMakeFolder(locFolder, OPERATION_NEW_MAP, REASON_MAP_DIR, "Failed create map directory."))
      return false;
    locFolder.Format("%s/%s/metadata", ZavedConfig::GetZavedPath("myMapBaseDir"), aName.GetString());
    if (!locMakeFolder(locFolder, OPERATION_NEW_MAP, REASON_METADATA_DIR, "Failed create map metadata directory."))
      return false;
    locFolder.Format("%s/%s", ZavedConfig::GetZavedPath("myCinematicsMapsDir"), aName.GetString());
    return locMakeFolder(locFolder, OPERATION_NEW_MAP, REASON_CINEMATICS_DIR, "Failed create map cinematics directory.");
  }

  // Textured when the ground textures are generated, otherwise shaded with
  // the wireframe over it.
  void locShowNewMapShading(CommandManager* aCommands, bool aTexturedFlag)
  {
    if (!aCommands)
      return;
    if (aTexturedFlag)
    {
      aCommands->ExecuteCommand(COMMAND_TEXTURE_SHADE);
      return;
    }
    aCommands->ExecuteCommand(COMMAND_GOURAUD_SHADE);
    aCommands->ExecuteCommand(COMMAND_WIREFRAME);
  }

  // The mood editor shows the moods of the map just made or loaded. Without
  // the 3D layer's mood manager there are no frames to fill, and a map whose
  // type has no mood file list has no moods.
  void locReloadMoods(ZavedWorld* aWorld)
  {
    VelmType* locMapData = aWorld ? aWorld->GetMapData() : nullptr;
    if (!ZA3D_MoodManager::GetInstance() || !locMapData)
      return;
    if (!locMapData->FindMember("myMoodSetupFiles"))
    {
      KC_DEBUG("The map has no mood file list \"myMoodSetupFiles\": it shows no moods");
      return;
    }
    MoodEditor* locEditor = MoodEditor::GetInstance();
    locEditor->SetWorld(aWorld);
    locEditor->Refill();
  }

  void locShowPause()
  {
    // So that the progress is seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

bool ZavedFacade::CreateNewMission(const char* aMapName, const char* aSpeedTreeSet, const char* anEnvironmentTemplate,
                                   const char* aGroundTemplate, bool aGenerateGroundTexturesFlag,
                                   bool aRunTerrainGenerationFlag)
{
  const KC_String locName(aMapName ? aMapName : "");
  {
    KR_RenderLock locLock;
    myMapOpenFlag = false;
    KC_DEBUG("Creating map '%s'", locName.GetString());
    locBeginNewMapProgress(myProgress);
    if (!locMakeNewMapFolders(locName))
      return false;
    if (!locEnterWorkingFolder(myWorkingFolder, OPERATION_NEW_MAP, SOLUTION_LATEST_VERSION))
      return false;
    ResetEditingState();
    ZavedConfig* locConfig = ZavedConfig::GetInstance();
    if (!myRenderer ||
        !myRenderer->CreateNewWorld(locConfig->GetMapEditorConfig(), locConfig->GetInstanceContainerConfig(),
                                    "editordata/zavmap.velmtype", locName, ZavedConfig::GetZavedPath("myDatabaseFile"),
                                    aSpeedTreeSet ? aSpeedTreeSet : "<DEFAULT>", anEnvironmentTemplate,
                                    aGroundTemplate))
    {
      ZavedAddError(1, OPERATION_NEW_MAP, REASON_WORLD, SOLUTION_EARLIER_ERRORS, nullptr, false);
      return false;
    }
    if (ZavedMaskMaker* locMaskMaker = ZavedMaskMaker::GetInstance())
    {
      locMaskMaker->Reset();
      locMaskMaker->Update(true, true);
    }
    BuildDropZoneLists();
    if (myProgress)
      myProgress->StepTask();
    if (!CreateBrushes(locConfig->GetBrushData()))
    {
      ZavedAddError(1, OPERATION_NEW_MAP, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, nullptr, false);
      return false;
    }
    locGiveFinalizersTheWorld(myFinalizers, myDatabaseFinalizer, myRenderer->GetWorld());
  }
  // The lock is released.
  if (!CreateTools())
  {
    ZavedAddError(1, OPERATION_NEW_MAP, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, nullptr, false);
    return false;
  }
  myMapName = locName;
  myDispatcher->NotifyNewMapCreated();
  locReloadMoods(myRenderer->GetWorld());
  ImportGroundTemplate(aGroundTemplate, aGenerateGroundTexturesFlag, aRunTerrainGenerationFlag, false);
  myDispatcher->NotifyNewMapWorldCreated();
  myRenderer->ResetCamera();
  // A new world starts with texture shading; the view keeps the editor's.
  myRenderer->GetWorld()->SetTerrainRenderMode(myTerrainShadeMode);
  // The shell saves the new map at once.
  myDispatcher->SaveMap(false);
  if (myProgress)
    myProgress->StepMain();
  myMapOpenFlag = true;
  locShowNewMapShading(myCommandManager, aGenerateGroundTexturesFlag);
  ZavedEnvironmentFunctionInvoker::InvokeEnvironmentFunction(ENVIRONMENT_WATER_VISIBILITY, 1.0f);
  myDrawWaterGizmoFlag = true;
  MarkGeneratedMasksDirty(true);
  if (myCommandManager)
    myCommandManager->ExecuteCommand(COMMAND_EDIT_OBJECT_TOOL);
  ZavedShowProblems(1);
  return true;
}

bool ZavedFacade::LoadMission(const char* aMapFile, bool aBatchFlag)
{
  KR_RenderLock locLock;
  myMapOpenFlag = false;
  myMapName = VelmUtils::GetBaseName(aMapFile ? aMapFile : "");
  KC_String locLine;
  locLine.Format("Loading map '%s'...", myMapName.GetString());
  KC_DEBUG("%s", locLine.GetString());
  if (myProgress)
  {
    myProgress->SetTaskRange(6);
    myProgress->SetTaskText(locLine);
  }
  if (!OS_SetCurrentFolder(myWorkingFolder))
  {
    KC_ERROR("Failed set working directory.");
    ZavedAddError(0, OPERATION_LOAD_MAP, REASON_WORKING_DIR, SOLUTION_DISK, myWorkingFolder, true);
    return false;
  }
  ResetEditingState();
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  if (!myRenderer || !myRenderer->LoadWorld(locConfig->GetMapEditorConfig(), locConfig->GetInstanceContainerConfig(),
                                            myMapName, ZavedConfig::GetZavedPath("myDatabaseFile")))
  {
    KC_ERROR("Failed to create Zaved world");
    ZavedAddError(1, OPERATION_LOAD_MAP, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, nullptr, true);
    return false;
  }
  if (ZavedMaskMaker* locMaskMaker = ZavedMaskMaker::GetInstance())
  {
    locMaskMaker->Reset();
    locMaskMaker->Update(true, true);
  }
  // No placement collection exists without the placement tools.
  BuildDropZoneLists();
  ZavedWorld* locWorld = myRenderer->GetWorld();
  locGiveFinalizersTheWorld(myFinalizers, myDatabaseFinalizer, locWorld);
  myRenderer->ResetCamera();
  locWorld->SetTerrainRenderMode(myTerrainShadeMode);
  myMapOpenFlag = true;
  if (!CreateBrushes(locConfig->GetBrushData()))
  {
    // A load that fails from here on leaves no map open.
    myMapOpenFlag = false;
    ZavedAddError(1, OPERATION_CONFIGURATING, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, nullptr, false);
    return false;
  }
  if (myProgress)
    myProgress->StepTask();
  if (!CreateTools())
  {
    myMapOpenFlag = false;
    ZavedAddError(1, OPERATION_LOAD_MAP, REASON_CONSEQUENCE, SOLUTION_EARLIER_ERRORS, nullptr, false);
    return false;
  }
  if (!aBatchFlag && myCommandManager)
  {
    myCommandManager->ExecuteCommand(COMMAND_EDIT_OBJECT_TOOL);
    myCommandManager->ExecuteCommand(COMMAND_TEXTURE_SHADE);
  }
  if (myProgress)
    myProgress->StepTask();
  SetActiveInstanceDivision(myActiveInstanceDivisionType);
  MarkGeneratedMasksDirty(true);
  locReloadMoods(locWorld);
  ZavedShowProblems(1);
  return true;
}

bool ZavedFacade::SaveMission(const char* aMapFile)
{
  KR_RenderLock locLock;
  if (myCommandManager)
    myCommandManager->ExecuteCommand(COMMAND_EDIT_OBJECT_TOOL);
  const KC_String locName = VelmUtils::GetBaseName(aMapFile ? aMapFile : "");
  if (myProgress)
  {
    myProgress->SetTaskRange(2);
    myProgress->SetTaskPos(0);
    myProgress->SetTaskText("Saving mission...");
  }
  if (!OS_SetCurrentFolder(myWorkingFolder))
  {
    KC_ERROR("Failed set working directory.");
    ZavedAddError(0, OPERATION_SAVE_MAP, REASON_WORKING_DIR, SOLUTION_LATEST_VERSION, myWorkingFolder, true);
    return false;
  }
  if (myProgress)
  {
    myProgress->StepTask();
    locShowPause();
  }
  if (!myRenderer || !myRenderer->HasZavedWorld())
  {
    KC_ERROR("Failed to save world map data.");
    ZavedAddError(1, OPERATION_SAVE_MAP, REASON_SAVE_WORLD, SOLUTION_EARLIER_ERRORS, "No map is open", true);
    return false;
  }
  // The gameplay tool checks the command points, writes the server
  // scripts and moves the pending deployment masks; its problems are
  // warnings and never stop the save. Its files join the world's save, so
  // that they land with the rest of the map or not at all.
  ZavedWorld* locWorld = myRenderer->GetWorld();
  locWorld->BeginSave();
  if (GameplayTool* locGameplay = dynamic_cast<GameplayTool*>(GetToolById(GameplayTool::TOOL_ID)))
    locGameplay->OnSaveMission();
  if (!locWorld->EndSave(locWorld->Save(locName)))
  {
    KC_ERROR("Failed to save world map data.");
    ZavedAddError(1, OPERATION_SAVE_MAP, REASON_SAVE_WORLD, SOLUTION_EARLIER_ERRORS, nullptr, true);
    return false;
  }
  if (myProgress)
  {
    myProgress->StepTask();
    locShowPause();
  }
  myDispatcher->SetModifiedFlag(false);
  return true;
}

bool ZavedFacade::SetMapName(const char* aName)
{
  if (myCommandManager)
    myCommandManager->ExecuteCommand(COMMAND_EDIT_OBJECT_TOOL);
  myMapName = aName ? aName : "";
  if (!myRenderer || !myRenderer->HasZavedWorld())
    return false;
  return myRenderer->GetWorld()->SetMapName(myMapName);
}

bool ZavedFacade::ImportGroundTemplate(const char* aName, bool aGenerateGroundTexturesFlag,
                                       bool aRunTerrainGenerationFlag, bool anOwnProgressFlag)
{
  if (anOwnProgressFlag)
    myDispatcher->StartProgress();
  if (myProgress)
  {
    myProgress->SetTaskRange(100);
    myProgress->SetTaskText("Importing ground template...");
    myProgress->SetTaskPos(0);
  }
  // Without a name there is no template to import (a new map made
  // without a ground template).
  ZavedConfig* locConfig = ZavedConfig::GetInstance();
  ZavedWorld* locWorld = myRenderer && myRenderer->HasZavedWorld() ? myRenderer->GetWorld() : nullptr;
  if (!aName || !aName[0])
  {
    if (anOwnProgressFlag)
      myDispatcher->StopProgress();
    return false;
  }
  if (!locWorld || !locConfig->ImportTemplate(aName, TEMPLATE_GROUND, locWorld->GetMapData(), locWorld->GetMetadataVelm(), false))
  {
    myDispatcher->StopProgress();
    return false;
  }
  // The layers' types, then the template's detail textures.
  bool locOk = locWorld->SyncAutoPropTypes(true);
  if (myProgress)
    myProgress->SetTaskPos(10);
  locOk = locOk && locWorld->ValidateLayerMaterialIds();
  if (myProgress)
    myProgress->SetTaskPos(20);
  locOk = locOk && locWorld->SyncKorGrassTypes();
  if (myProgress)
    myProgress->SetTaskPos(30);
  locOk = locOk && GenerateDetailTextures();
  if (myProgress)
    myProgress->SetTaskPos(40);
  locOk = locOk && GenerateSurroundDetailTexture();
  if (myProgress)
    myProgress->SetTaskPos(50);
  if (!locOk)
  {
    myDispatcher->StopProgress();
    return false;
  }
  myDispatcher->RefreshDialog(10);
  myDispatcher->RefreshDialog(19);
  myDispatcher->RefreshDialog(18);
  if (aRunTerrainGenerationFlag)
    GenerateNewTerrain();
  if (aGenerateGroundTexturesFlag)
  {
    ResetTextureGeneratorPages(true);
    // The template's preview texture covers the whole map when no split is
    // selected (a map just made has none): an empty selection would blend
    // no texture, and the material maps would then miss their colour map.
    if (GroundTextureGenerationTool* locTool = GetGroundTextureGenerationTool())
    {
      const GroundSplitGrid& locSelection = locTool->GetSelection();
      bool locAnySelected = false;
      for (int x = 0; x < 8 && !locAnySelected; ++x)
        for (int y = 0; y < 8 && !locAnySelected; ++y)
          locAnySelected = locSelection[x][y] != 0;
      if (!locAnySelected)
        locTool->SelectRect(SplitRect{0, 8, 8, 0});
    }
    if (!RunGroundTextureGeneration())
    {
      myDispatcher->StopProgress();
      return false;
    }
  }
  if (myProgress)
    myProgress->SetTaskPos(100);
  if (anOwnProgressFlag)
    myDispatcher->StopProgress();
  return true;
}

void ZavedFacade::MarkGeneratedMasksDirty(bool anIncludeSurroundFlag)
{
  if (!myRenderer || !myRenderer->HasZavedWorld())
    return;
  ZavedMapMetaData* locMeta = myRenderer->GetWorld()->GetMetaData();
  VelmType* locVelm = locMeta ? locMeta->GetMetadataVelm() : nullptr;
  VelmType* locLayers = locVelm ? locVelm->FindMember("myLayers") : nullptr;
  for (int i = 0; locLayers && i < locLayers->GetNumMembers(); ++i)
  {
    VelmType* locLayer = locLayers->GetMember(i);
    if (VelmType* locFlag = locLayer->FindMember("myGeneratedMaskDirtyFlag"))
      locFlag->Assign("TRUE");
    if (anIncludeSurroundFlag)
      if (VelmType* locFlag = locLayer->FindMember("myGeneratedSurroundMaskDirtyFlag"))
        locFlag->Assign("TRUE");
  }
}
