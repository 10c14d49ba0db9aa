// The 26 numbered commands of the command manager. The ones that only ask the
// user interface (dialogs, imports, shading and overlay toggles) are complete;
// the ones that change or export the open map's world report that the world
// is not there and change nothing, so none claims work it did not do.
#pragma once

#include "command.h"

class VelmType;

// A command that is not undoable: no memento, Undo false.
class ZavedPlainCommand : public Command
{
public:
  explicit ZavedPlainCommand(EDC_ShortcutConfig* aShortcutConfig) : Command(aShortcutConfig) {}
  bool Undo() override { return false; }
  Memento* CreateMemento() override { return nullptr; }
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
};

// A command whose work is done on the editor world. Without one it reports a
// problem naming itself and fails; undoable ones give no memento, so the
// history is not touched.
class ZavedWorldCommand : public Command
{
public:
  ZavedWorldCommand(EDC_ShortcutConfig* aShortcutConfig, const char* aName, bool anUndoableFlag)
    : Command(aShortcutConfig), myName(aName), myUndoableFlag(anUndoableFlag) {}
  bool Execute() override;
  bool Undo() override { return false; }
  Memento* CreateMemento() override;
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool IsUndoable() override { return myUndoableFlag; }

protected:
  void ReportMissingWorld() const;

  const char* myName;
  bool myUndoableFlag;
};

#define ZAVED_WORLD_COMMAND(NAME, UNDOABLE)                                              \
  class NAME : public ZavedWorldCommand                                                  \
  {                                                                                      \
  public:                                                                                \
    explicit NAME(EDC_ShortcutConfig* aShortcutConfig) : ZavedWorldCommand(aShortcutConfig, #NAME, UNDOABLE) {} \
  };

ZAVED_WORLD_COMMAND(DeleteCommand, true)
ZAVED_WORLD_COMMAND(SnapToGroundCommand, true)
ZAVED_WORLD_COMMAND(ReplaceCommand, true)
ZAVED_WORLD_COMMAND(LockCommand, true)
ZAVED_WORLD_COMMAND(UnlockCommand, true)
ZAVED_WORLD_COMMAND(UnlockAllCommand, true)
ZAVED_WORLD_COMMAND(ExportCubemapCommand, false)
ZAVED_WORLD_COMMAND(TakeScreenshotCommand, false)
ZAVED_WORLD_COMMAND(DeploymentAreaMasksCommand, false)
ZAVED_WORLD_COMMAND(ExportTopDownRaytraceMapCommmand, false)
ZAVED_WORLD_COMMAND(SurroundFadeCommand, false)
ZAVED_WORLD_COMMAND(ReloadAllTexturesCommand, false)
ZAVED_WORLD_COMMAND(ReloadAllRoadsCommand, false)
#undef ZAVED_WORLD_COMMAND

class ExportPathfindingMapsCommand : public ZavedWorldCommand
{
public:
  explicit ExportPathfindingMapsCommand(EDC_ShortcutConfig* aShortcutConfig)
    : ZavedWorldCommand(aShortcutConfig, "ExportPathfindingMapsCommand", false) {}
  // Writes the maps to aPath instead of the temporary content folder.
  bool ExportTo(const char* aPath);
};

class UndoCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

// Each posts the editor event that opens its dialog.
class FinalizeCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class ImportHeightmapCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class ImportGroundTemplateCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class ImportEnvironmentTemplateCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class ImportGroundTextureCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class ExportSurroundMeshesToLWOCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class EditForestBrushCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class TerrainTextureShadeCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class TerrainGouraudShadeCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class TerrainWireframeOverlayCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class TerrainPathmapOverlayCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
  // 0 to 5, passed to the world's path overlay.
  void SetPathmapType(int aType) { myPathmapType = aType; }
  int GetPathmapType() const { return myPathmapType; }

private:
  int myPathmapType = 0;
};
