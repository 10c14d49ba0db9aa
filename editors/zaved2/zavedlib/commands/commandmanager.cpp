/*
 * Builds the editor's fixed set of commands, maps menu numbers and shortcuts to them, and runs
 * them through the undo history inherited from UndoArray. Create makes a manager and registers the
 * commands, each held twice: in a member that owns it and in myCommands, the list searched for
 * shortcuts and tool ids. Tools join that list later through AddTool but are not owned here. A
 * number leads either through GetCommand to Add or to SelectTool, which swaps the current tool
 * kept by the facade. RemoveTools takes the tools out again and has to run while they still exist.
 */
#include "commandmanager.h"

#include "deploymentareamaskscommand.h"
#include "edc_settingsmanager.h"
#include "exportcommands.h"
#include "surroundfadecommand.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "tool.h"
#include "zavedcommands.h"
#include "zavedfacade.h"

#include <new>

namespace
{
  // Null when there is no settings manager, in which case the command's constructor receives a
  // null shortcut configuration.
  EDC_ShortcutConfig* ShortcutOf(const char* aKey)
  {
    return EDC_SettingsManager::HasInstance() ? EDC_SettingsManager::GetInstance()->FindConfig(aKey) : nullptr;
  }

  template <class T>
  T* Make(const char* aKey)
  {
    // The nothrow form gives null instead of throwing, and that null is what Register tests for.
    return new (std::nothrow) T(ShortcutOf(aKey));
  }
}

// The command pointers all start as null, because Create deletes a half-filled manager when a
// command fails and the destructor then deletes each of these members.
CommandManager::CommandManager()
  : UndoArray(UNDO_CAPACITY)
  , myUndoCommand(nullptr)
  , myDeleteCommand(nullptr)
  , myFinalizeCommand(nullptr)
  , mySnapToGroundCommand(nullptr)
  , myReplaceCommand(nullptr)
  , myLockCommand(nullptr)
  , myUnlockCommand(nullptr)
  , myUnlockAllCommand(nullptr)
  , myImportHeightmapCommand(nullptr)
  , myImportEnvironmentTemplateCommand(nullptr)
  , myImportGroundTemplateCommand(nullptr)
  , myImportGroundTextureCommand(nullptr)
  , myExportSurroundMeshesToLWOCommand(nullptr)
  , myExportCubemapCommand(nullptr)
  , myExportPathfindingMapsCommand(nullptr)
  , myTakeScreenshotCommand(nullptr)
  , myDeploymentAreaMasksCommand(nullptr)
  , myExportTopDownRaytraceMapCommand(nullptr)
  , mySurroundFadeCommand(nullptr)
  , myReloadAllTexturesCommand(nullptr)
  , myReloadAllRoadsCommand(nullptr)
  , myEditForestBrushCommand(nullptr)
  , myTerrainTextureShadeCommand(nullptr)
  , myTerrainGouraudShadeCommand(nullptr)
  , myTerrainWireframeOverlayCommand(nullptr)
  , myTerrainPathmapOverlayCommand(nullptr)
  , myCommands(20, 10, false)
{
}

// Deletes the commands through their members, not through myCommands, because that list can also
// hold tools, which this class does not own. Members that were never filled are null, and delete
// does nothing on null.
CommandManager::~CommandManager()
{
  // The list and the history are emptied while the commands still exist, so neither outlives what
  // it refers to.
  myCommands.RemoveAll();
  Clear();
  Command* const locOwned[] = {
    myUndoCommand, myDeleteCommand, myFinalizeCommand, mySnapToGroundCommand, myReplaceCommand, myLockCommand,
    myUnlockCommand, myUnlockAllCommand, myImportHeightmapCommand, myImportEnvironmentTemplateCommand,
    myImportGroundTemplateCommand, myImportGroundTextureCommand, myExportSurroundMeshesToLWOCommand,
    myExportCubemapCommand, myExportPathfindingMapsCommand, myTakeScreenshotCommand, myDeploymentAreaMasksCommand,
    myExportTopDownRaytraceMapCommand, mySurroundFadeCommand, myReloadAllTexturesCommand, myReloadAllRoadsCommand,
    myEditForestBrushCommand, myTerrainTextureShadeCommand, myTerrainGouraudShadeCommand,
    myTerrainWireframeOverlayCommand, myTerrainPathmapOverlayCommand};
  for (Command* locCommand : locOwned)
    delete locCommand;
}

CommandManager* CommandManager::Create(VelmType* aConfig)
{
  CommandManager* locManager = new (std::nothrow) CommandManager();
  if (!locManager)
    return nullptr;
  // On failure the destructor frees the commands made so far, and the caller gets null rather than
  // a partly filled manager.
  if (!locManager->CreateCommands(aConfig))
  {
    delete locManager;
    return nullptr;
  }
  return locManager;
}

// The member's type is a parameter of its own because two members keep their concrete class, for
// calls such as SetPathmapType. The order of registration becomes the order in myCommands, which
// decides who wins when two commands share a shortcut.
template <class T, class M>
bool CommandManager::Register(const char* aKey, M*& aMember)
{
  T* locCommand = Make<T>(aKey);
  aMember = locCommand;  // owned from here on, even when the list cannot take it
  if (!locCommand)
  {
    KC_ERROR("Could not create the command of \"%s\"", aKey);
    return false;
  }
  return myCommands.Add(locCommand);
}

// The chain stops at the first command that fails and leaves the later members null. A new command
// needs an entry here, a null in the constructor, a place in the destructor's array and a number
// in GetCommand.
bool CommandManager::CreateCommands(VelmType*)
{
  // The shortcut records come from the settings manager, which read the
  // configuration's "myToolsAndCommands"; the keys are the commands' own.
  return Register<UndoCommand>("myUndoCommand", myUndoCommand) &&
         Register<DeleteCommand>("myDeleteCommand", myDeleteCommand) &&
         Register<FinalizeCommand>("myFinalizeCommand", myFinalizeCommand) &&
         Register<SnapToGroundCommand>("mySnapToGroundCommand", mySnapToGroundCommand) &&
         Register<ReplaceCommand>("myReplaceCommand", myReplaceCommand) &&
         Register<LockCommand>("myLockCommand", myLockCommand) &&
         Register<UnlockCommand>("myUnlockCommand", myUnlockCommand) &&
         Register<UnlockAllCommand>("myUnlockAllCommand", myUnlockAllCommand) &&
         Register<ImportHeightmapCommand>("myImportHeightmapCommand", myImportHeightmapCommand) &&
         Register<ImportEnvironmentTemplateCommand>("myImportEnvironmentTemplateCommand",
                                                    myImportEnvironmentTemplateCommand) &&
         Register<ImportGroundTemplateCommand>("myImportGroundTemplateCommand", myImportGroundTemplateCommand) &&
         Register<ImportGroundTextureCommand>("myImportGroundTextureCommand", myImportGroundTextureCommand) &&
         Register<ExportSurroundMeshesToLWOCommand>("myExportSurroundMeshesToLWOCommand",
                                                    myExportSurroundMeshesToLWOCommand) &&
         Register<ExportCubemapCommand>("myExportCubemapCommand", myExportCubemapCommand) &&
         Register<ExportPathfindingMapsCommand>("myExportPathfindingMapsCommand", myExportPathfindingMapsCommand) &&
         Register<TakeScreenshotCommand>("myTakeScreenshotCommand", myTakeScreenshotCommand) &&
         Register<DeploymentAreaMasksCommand>("myDeploymentAreaMasksCommand", myDeploymentAreaMasksCommand) &&
         Register<ExportTopDownRaytraceMapCommmand>("myExportTopDownRaytraceMapCommand",
                                                    myExportTopDownRaytraceMapCommand) &&
         Register<SurroundFadeCommand>("mySurroundFadeCommand", mySurroundFadeCommand) &&
         Register<ReloadAllTexturesCommand>("myReloadAllTexturesCommand", myReloadAllTexturesCommand) &&
         Register<ReloadAllRoadsCommand>("myReloadAllRoadsCommand", myReloadAllRoadsCommand) &&
         Register<EditForestBrushCommand>("myEditForestBrushCommand", myEditForestBrushCommand) &&
         Register<TerrainTextureShadeCommand>("myTerrainTextureShadeCommand", myTerrainTextureShadeCommand) &&
         Register<TerrainGouraudShadeCommand>("myTerrainGouraudShadeCommand", myTerrainGouraudShadeCommand) &&
         Register<TerrainWireframeOverlayCommand>("myTerrainWireframeOverlayCommand", myTerrainWireframeOverlayCommand) &&
         Register<TerrainPathmapOverlayCommand>("myTerrainPathmapOverlayCommand", myTerrainPathmapOverlayCommand);
}

// The numbers do not follow the creation order: 13 is the ground template and 14 the environment
// template, though they are created the other way round. Gaps such as 2 or 11 give null.
Command* CommandManager::GetCommand(int aNumber) const
{
  switch (aNumber)
  {
  case 0: return myUndoCommand;
  case 1: return myDeleteCommand;
  case 3: return myFinalizeCommand;
  case 6: return mySnapToGroundCommand;
  case 7: return myReplaceCommand;
  case 8: return myLockCommand;
  case 9: return myUnlockCommand;
  case 10: return myUnlockAllCommand;
  case 12: return myImportHeightmapCommand;
  case 13: return myImportGroundTemplateCommand;
  case 14: return myImportEnvironmentTemplateCommand;
  case 15: return myImportGroundTextureCommand;
  case 16: return myExportSurroundMeshesToLWOCommand;
  case 18: return myExportTopDownRaytraceMapCommand;
  case 19: return myExportCubemapCommand;
  case 20: return myExportPathfindingMapsCommand;
  case 21: return myTakeScreenshotCommand;
  case 24: return myDeploymentAreaMasksCommand;
  case 28: return mySurroundFadeCommand;
  case 29: return myReloadAllTexturesCommand;
  case 30: return myReloadAllRoadsCommand;
  case 32: return myEditForestBrushCommand;
  case 33: return myTerrainTextureShadeCommand;
  case 34: return myTerrainGouraudShadeCommand;
  // Six numbers share one command, and this lookup leaves its pathmap type as it was;
  // ExecuteCommand sets the type.
  case 36: case 37: case 38: case 39: case 40: case 41: return myTerrainPathmapOverlayCommand;
  case 42: return myTerrainWireframeOverlayCommand;
  default: return nullptr;
  }
}

bool CommandManager::ExecuteCommand(int aNumber)
{
  // This check covers commands and tool ids alike.
  if (!ZavedFacade::GetInstance()->IsMapOpen())
    return false;
  if (Command* locCommand = GetCommand(aNumber))
  {
    // The type has to be set before Add receives the shared command: 36 gives type 0, 38 type 2
    // and 41 type 5. The member cannot be null here, since GetCommand has just returned it.
    if (aNumber >= 36 && aNumber <= 41)
      myTerrainPathmapOverlayCommand->SetPathmapType(aNumber - 36);
    return Add(locCommand, 1);
  }
  switch (aNumber)
  {
  // Only the listed ids are accepted; 46 or 52, though between 43 and 67, fall to the default. The
  // null makes SelectTool look the tool up by its id. False is returned after a selection too, so
  // it does not mean that nothing happened.
  case 43: case 44: case 45: case 47: case 50: case 51: case 53: case 55: case 56: case 57:
  case 59: case 60: case 63: case 64: case 65: case 66: case 67:
    SelectTool(aNumber, nullptr);
    return false;
  default:
    // 5, 17 and 22 are reserved; the others name nothing.
    return false;
  }
}

bool CommandManager::ExecuteShortcut(int aKey, bool aShiftFlag, bool aCtrlFlag)
{
  // The commands were registered before any tool could be added, so a command wins over a tool
  // with the same shortcut.
  for (Command* locCommand : myCommands)
  {
    if (!locCommand->MatchesShortcut(aKey, aShiftFlag, aCtrlFlag))
      continue;
    if (Tool* locTool = dynamic_cast<Tool*>(locCommand))
    {
      // An id of -1 matches no tool id from 43 to 67, so SelectTool does not return early: the
      // shortcut of the current tool deselects it and selects it anew.
      SelectTool(-1, locTool);
      return false;
    }
    return Add(locCommand, 1);
  }
  return false;
}

// Runs the tool without making it the current one.
bool CommandManager::ExecuteTool(int aToolId, int aNrOfSteps)
{
  for (Command* locCommand : myCommands)
  {
    Tool* locTool = dynamic_cast<Tool*>(locCommand);
    if (locTool && locTool->GetToolId() == aToolId)
      return Add(locTool, aNrOfSteps);
  }
  return false;
}

void CommandManager::SelectTool(int aToolId, Tool* aTool)
{
  ZavedFacade* locFacade = ZavedFacade::GetInstance();
  Tool* locCurrent = locFacade->GetCurrentTool();
  if (locCurrent)
  {
    // Choosing the current tool again by its id changes nothing and sends no notification.
    if (locCurrent->GetToolId() == aToolId)
      return;
    locCurrent->ToolDeselected();
  }
  Tool* locNew = aTool ? aTool : locFacade->GetToolById(aToolId);
  // Set even when locNew is null, so the facade does not keep the tool that was just deselected.
  locFacade->SetCurrentTool(locNew);
  if (!locNew)
  {
    // Tools exist only while a map is open.
    KC_ERROR("Tool %d cannot be selected: no tools exist without an open map", aToolId);
    return;
  }
  // A true result marks the map as modified. The notification goes out either way, once the facade
  // already holds the new tool.
  if (locNew->ToolSelected())
    locFacade->GetDispatcher()->SetModifiedFlag(true);
  locFacade->GetDispatcher()->NotifyToolChanged(locNew->GetToolId());
}

bool CommandManager::Undo()
{
  // The cursor object lives to the end of the scope and so spans the whole undo.
  ZavedWaitCursor locWait("Undoing...");
  return UndoArray::Undo();
}

bool CommandManager::AddTool(Tool* aTool)
{
  // Null is refused because the loops over myCommands call through the entries unchecked.
  return aTool && myCommands.Add(aTool);
}

void CommandManager::RemoveTools()
{
  // Counting down keeps the indices still to be visited valid while the list shrinks. The
  // dynamic_cast needs live objects, so the tools may be destroyed only after this.
  for (int i = myCommands.Count() - 1; i >= 0; --i)
    if (dynamic_cast<Tool*>(myCommands[i]))
      myCommands.RemoveCyclicAtIndex(i);
  // ExecuteTool passes tools to the history as well, so it is emptied too, along with the steps of
  // ordinary commands.
  Clear();
}

bool CommandManager::ExportPathfindingMaps(const char* aPath)
{
  // Calls the command directly with the given path, without going through Add as number 20 does.
  return myExportPathfindingMapsCommand ? myExportPathfindingMapsCommand->GeneratePathfindingMap(aPath) : false;
}
