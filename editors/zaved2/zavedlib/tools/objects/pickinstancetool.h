// Two one-click selection tools without undo of their own. The pick tool is
// an eyedropper: a click on a prop, an agent or an instance group on the
// map makes its type the place tool's current type (with Shift the place
// tool is selected at once). The grep tool selects every unlocked
// collection of the clicked one's object type in the clicked one's division.
#pragma once

#include "tool.h"

class InstanceCollection;

// What both tools answer as commands: nothing to do and nothing to undo.
class UndoLessObjectTool : public Tool
{
public:
  UndoLessObjectTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
    : Tool(aRenderer, aWorld, aShortcutConfig)
  {
  }
  bool Execute() override { return false; }
  bool Undo() override { return false; }
  Memento* CreateMemento() override { return nullptr; }
  void SetMemento(Memento*) override {}
  bool WasNoOp() override { return true; }
  bool IsUndoable() override { return false; }
  bool OnMouseDoubleClick(const KC_Vector2f&, bool, bool, bool) override { return false; }
  bool OnKeyDown(int) override { return false; }
  bool OnKeyUp(int) override { return false; }
  // Clears the facade's pick candidates and highlights.
  bool ToolDeselected() override;
};

class PickInstanceTool : public UndoLessObjectTool
{
public:
  enum
  {
    TOOL_ID = 52,
    PLACE_TOOL_ID = 47,
  };

  PickInstanceTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
    : UndoLessObjectTool(aRenderer, aWorld, aShortcutConfig)
  {
  }
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);

  bool OnLeftButtonDown(const KC_Vector2f&, bool, bool, bool) override { return false; }
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  int GetToolId() const override { return TOOL_ID; }

private:
  // Hands the picked collection's type to the placement state.
  static void TakeType(InstanceCollection* aCollection);
};

class GrepInstanceTool : public UndoLessObjectTool
{
public:
  enum
  {
    TOOL_ID = 53,
  };
  static constexpr float PICK_LIST_CLEAR_DISTANCE = 0.05f;

  GrepInstanceTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig)
    : UndoLessObjectTool(aRenderer, aWorld, aShortcutConfig), myPressPosition(0.0f, 0.0f)
  {
  }
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  bool Init(VelmType* aToolConfig) override;

  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  int GetToolId() const override { return TOOL_ID; }

private:
  KC_Vector2f myPressPosition;
};
