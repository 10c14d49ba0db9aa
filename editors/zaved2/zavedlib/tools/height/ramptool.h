// The ramp tool: press on the map where the ramp starts, release where it
// ends, and the current ground brush is stamped along the line between with
// target heights running from the start's ground height to the end's. One
// undo takes the ramp back.
#pragma once

#include "generalbrushtool.h"

class VelmType;

class RampTool : public GeneralBrushTool
{
public:
  RampTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);

  bool Execute() override;
  Memento* CreateMemento() override;
  void Draw() override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  int GetToolId() const override { return 45; }

  // The midpoint of the brush's ramp ends in world x and z.
  void GetRampCenter(float& anXOut, float& aZOut) const;
  // Width and height in samples of what the brush covers at both ends.
  void GetRampExtent(int& aWidthOut, int& aHeightOut) const;
  bool IsRampStarted() const { return myRampStartedFlag; }

private:
  void DrawHeightLabel();
  KC_Vector3f myRampStartPoint;
  KC_Vector3f myRampEndPoint;
  bool myRampStartedFlag;
};
