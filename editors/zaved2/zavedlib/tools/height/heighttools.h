// The four height brushes over the general brush tool: paint to the target
// height and raise/lower (one undo per stroke), smooth (one undo per
// application) and pinch the ground towards the pointer (one undo per
// stroke, from a snapshot taken at the press).
#pragma once

#include "generalbrushtool.h"

class VelmType;

class PaintPlusMinusTool : public GeneralBrushTool
{
public:
  using GeneralBrushTool::GeneralBrushTool;
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  // Raises, or with Shift lowers, at the brush position.
  bool Execute() override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  int GetToolId() const override { return 44; }
};

class PaintToHeightTool : public PaintPlusMinusTool
{
public:
  using PaintPlusMinusTool::PaintPlusMinusTool;
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  bool Execute() override;
  int GetToolId() const override { return 43; }
};

class SmoothTool : public GeneralBrushTool
{
public:
  using GeneralBrushTool::GeneralBrushTool;
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  bool Execute() override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  int GetToolId() const override { return 60; }
};

class PinchTool : public GeneralBrushTool
{
public:
  using GeneralBrushTool::GeneralBrushTool;
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  bool Execute() override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  int GetToolId() const override { return 59; }

private:
  KC_Vector2f myPointerPosition;
};
