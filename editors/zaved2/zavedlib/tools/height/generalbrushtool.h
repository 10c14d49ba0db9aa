// The base of the height tools that reshape the terrain with the facade's
// current ground brush: the brush follows the map's terrain under the
// pointer, Alt-drag turns it, Ctrl-click picks the target height, and an
// application is undone through a copy of the height samples up to the
// brush's far corner. The tools differ in what one application does and in
// how a stroke's applications are grouped for one undo.
#pragma once

#include "tool.h"

class GroundBrush;
class HeightmapMemento;

class GeneralBrushTool : public Tool
{
public:
  GeneralBrushTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);

  bool Undo() override;
  Memento* CreateMemento() override;
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool WasNoOp() override;
  bool IsUndoable() override { return true; }
  void Draw() override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  // True when a plain press on the map's own terrain starts an application.
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;

  // The facade's current brush; null without one.
  static GroundBrush* GetBrush();
  int GetStrokeCount() const { return myStrokeCount; }

protected:
  // Executes this tool through the command manager as one more entry of
  // the running stroke: the count of the next entry grows only when this one
  // was kept, so that one undo takes back exactly the stroke's entries.
  bool ExecuteStrokeStep();
  // Executes this tool through the command manager with aCount.
  bool ExecuteWithCount(int aCount);
  // A memento of the heights up to the sample (aCornerX, aCornerZ) in row
  // order, or null (with an error naming aCaller).
  HeightmapMemento* MakeMemento(float aLastX, float aLastZ, const char* aCaller);
  void RebuildWater();

  KC_Vector3f myBrushPosition;
  KC_Vector3f myPressPoint;
  KC_Vector3f myBrushTurnPoint;
  bool myAltFlag;
  bool myCtrlFlag;
  bool myShiftFlag;
  bool myBrushTurnFlag;
  bool myShiftAtTurnFlag;
  bool myStrokeFlag;
  int myStrokeCount;
};
