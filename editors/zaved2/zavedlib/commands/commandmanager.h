// The numbered commands of the editor and the undo history they and the tools
// run through: a menu entry, a tool-bar button or a shortcut names a number
// (0 to 42 commands, 43 to 67 tool ids), and the manager runs the command or
// selects the tool. The facade owns the manager and registers its tools.
#pragma once

#include "kc_growingarray.h"
#include "undoarray.h"

class Command;
class Tool;
class VelmType;
class TerrainPathmapOverlayCommand;
class ExportPathfindingMapsCommand;

class CommandManager : public UndoArray
{
public:
  enum
  {
    UNDO_CAPACITY = 15,
    FIRST_TOOL_ID = 43,
    LAST_TOOL_ID = 67,
    NUM_COMMANDS = 26,
  };

  // The manager with its 26 commands, made from the editor configuration;
  // null when one cannot be created.
  static CommandManager* Create(VelmType* aConfig);
  ~CommandManager() override;

  // Runs command 0 to 42 (a map must be open) or selects tool 43 to 67;
  // false for numbers that name nothing.
  bool ExecuteCommand(int aNumber);
  // The first registered command or tool whose shortcut matches: a tool is
  // selected (false), a command executed.
  bool ExecuteShortcut(int aKey, bool aShiftFlag, bool aCtrlFlag);
  // Executes the first registered tool of that id through the undo history.
  bool ExecuteTool(int aToolId, int aNrOfSteps);
  // aTool, or the facade's tool of that id when null.
  void SelectTool(int aToolId, Tool* aTool);
  // Takes back the newest group, under the wait cursor "Undoing...".
  bool Undo();
  bool AddTool(Tool* aTool);
  // Drops every tool from the list and clears the history.
  void RemoveTools();
  bool ExportPathfindingMaps(const char* aPath);

  const KC_GrowingArray<Command*>& GetCommands() const { return myCommands; }
  // The command of that number, or null.
  Command* GetCommand(int aNumber) const;

private:
  CommandManager();
  bool CreateCommands(VelmType* aConfig);
  template <class T, class M>
  bool Register(const char* aKey, M*& aMember);

  Command* myUndoCommand;
  Command* myDeleteCommand;
  Command* myFinalizeCommand;
  Command* mySnapToGroundCommand;
  Command* myReplaceCommand;
  Command* myLockCommand;
  Command* myUnlockCommand;
  Command* myUnlockAllCommand;
  Command* myImportHeightmapCommand;
  Command* myImportEnvironmentTemplateCommand;
  Command* myImportGroundTemplateCommand;
  Command* myImportGroundTextureCommand;
  Command* myExportSurroundMeshesToLWOCommand;
  Command* myExportCubemapCommand;
  ExportPathfindingMapsCommand* myExportPathfindingMapsCommand;
  Command* myTakeScreenshotCommand;
  Command* myDeploymentAreaMasksCommand;
  Command* myExportTopDownRaytraceMapCommand;
  Command* mySurroundFadeCommand;
  Command* myReloadAllTexturesCommand;
  Command* myReloadAllRoadsCommand;
  Command* myEditForestBrushCommand;
  Command* myTerrainTextureShadeCommand;
  Command* myTerrainGouraudShadeCommand;
  Command* myTerrainWireframeOverlayCommand;
  TerrainPathmapOverlayCommand* myTerrainPathmapOverlayCommand;
  // The 26 commands in creation order, then the tools in registration order.
  KC_GrowingArray<Command*> myCommands;
};
