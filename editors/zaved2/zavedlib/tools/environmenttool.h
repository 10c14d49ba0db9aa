// The tool that is current while the environment settings are edited: it
// shows the environment dialogs, and the view behaves as under the ground
// texture generation tool (its splits outlined and selectable by dragging),
// to which it hands every pointer event and the drawing. It changes nothing
// itself, so it keeps no undo record.
#pragma once

#include "tool.h"

class VelmType;

class EnvironmentTool : public Tool
{
public:
  static constexpr int TOOL_ID = 67;
  // The tool dialogs shown while it is selected, and the extra one hidden
  // when it is deselected.
  static constexpr int ENVIRONMENT_DIALOG = 11;
  static constexpr int TEXTURE_GENERATOR_DIALOG = 9;
  static constexpr int ENVIRONMENT_EXTRA_DIALOG = 27;

  EnvironmentTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);

  bool Execute() override { return true; }
  bool Undo() override { return false; }
  Memento* CreateMemento() override { return nullptr; }
  bool WasNoOp() override { return true; }
  bool IsUndoable() override { return false; }

  void Draw() override;
  bool OnMouseLeave() override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnMouseWheel(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                    bool anUpFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnRightButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnMiddleButtonDown(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition, bool aShiftFlag,
                          bool aCtrlFlag, bool anAltFlag) override;
  bool OnMiddleButtonUp(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition, bool aShiftFlag,
                        bool aCtrlFlag, bool anAltFlag) override;
  bool OnKeyDown(int) override { return false; }
  bool OnKeyUp(int) override { return false; }
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

private:
  // The open map's ground texture generation tool, or null while there is
  // none; the events then go to the base (camera only).
  static Tool* Lender();
};
