// The tool that copies the selected objects: while it is current, preview
// copies of the copyable selected collections follow the pointer over the
// ground; a click places a real copy of each preview (undone as one step),
// and a Ctrl-drag turns the previews about their reference point.
#pragma once

#include "kc_growingarray.h"
#include "tool.h"

class InstanceCollection;

class CopyInstanceTool : public Tool
{
public:
  enum
  {
    TOOL_ID = 51,
    TOOL_DIALOG_COPY = 5,
  };

  CopyInstanceTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  // Every preview goes exactly once.
  ~CopyInstanceTool() override;
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  bool Init(VelmType* aToolConfig) override;

  bool Execute() override;
  // Deletes the collections placed since the memento was made.
  bool Undo() override;
  Memento* CreateMemento() override;
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool WasNoOp() override;
  bool IsUndoable() override { return true; }

  void Draw() override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  const KC_GrowingArray<InstanceCollection*>& GetCopies() const { return myCopies; }

private:
  void DeleteCopies();
  void MakeCopies();
  void TurnCopies(const KC_Vector3f& aGround);
  void PlaceCopies();
  bool ExecuteSelf();

  KC_GrowingArray<InstanceCollection*> myCopies;
  KC_Vector3f myReferencePoint;
  KC_Vector3f myRotatePivot;
  KC_Vector3f myTurnPoint;
  bool myCtrlPressFlag;
  bool myRotatingFlag;
  bool myPlacePendingFlag;
};
