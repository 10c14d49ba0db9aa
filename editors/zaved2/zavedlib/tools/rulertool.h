// The ruler: press on the ground, drag, and the view shows a dashed line
// between the two ground points with their straight distance, height
// difference included, until the button is released. It changes nothing,
// so it keeps no undo record.
#pragma once

#include "tool.h"

class VelmType;

class RulerTool : public Tool
{
public:
  static constexpr uint32_t LINE_COLOR = 0x990055FFu;
  static constexpr float LINE_WIDTH = 4.0f;
  static constexpr float DASH_LENGTH = 8.0f;

  RulerTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);

  bool Execute() override { return false; }
  bool Undo() override { return false; }
  Memento* CreateMemento() override { return nullptr; }
  bool WasNoOp() override { return true; }
  bool IsUndoable() override { return false; }

  void Draw() override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnKeyDown(int) override { return false; }
  bool OnKeyUp(int) override { return false; }
  int GetToolId() const override { return 55; }

  bool IsMeasuring() const { return myMeasuringFlag; }
  const KC_Vector3f& GetRulerStart() const { return myRulerStart; }
  const KC_Vector3f& GetRulerEnd() const { return myRulerEnd; }
  // The straight distance between the two ground points.
  float GetDistance() const;

private:
  KC_Vector3f myRulerStart;
  KC_Vector3f myRulerEnd;
  bool myMeasuringFlag;
};
