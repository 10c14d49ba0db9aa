// The numbered commands of the command manager that are not undoable: undo,
// the dialogs and imports (which only ask the user interface through an
// editor event and report false), the shading and overlay toggles, the
// reloads and the screenshot. The object commands are in objectcommands.h,
// the exports in exportcommands.h, the surround fade and the deployment
// masks in their own files; what they need of the open map's world goes
// through zavedcommandworld.h.
#pragma once

#include "command.h"
#include "objectcommands.h"

#include "kc_string.h"

// A command that is not undoable: no memento, Undo false.
class ZavedPlainCommand : public Command
{
public:
  explicit ZavedPlainCommand(EDC_ShortcutConfig* aShortcutConfig) : Command(aShortcutConfig) {}
  bool Undo() override { return false; }
  Memento* CreateMemento() override { return nullptr; }
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
};

class UndoCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

// Each posts the editor event that opens its dialog and reports false: the
// dialog, not the command, does the work.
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

class ExportTopDownRaytraceMapCommmand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

// The reloads run under a wait cursor and report false.
class ReloadAllTexturesCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

class ReloadAllRoadsCommand : public ZavedPlainCommand
{
public:
  using ZavedPlainCommand::ZavedPlainCommand;
  bool Execute() override;
};

// Takes a screenshot through the facade and puts the model folder it hands
// back on the clipboard; true when the picture was saved.
class TakeScreenshotCommand : public ZavedPlainCommand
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
