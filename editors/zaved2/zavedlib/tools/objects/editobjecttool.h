// The tool that selects the placed objects and changes the selection: a
// click picks, a drag selects inside a rectangle, Alt-drag moves over the
// ground, Ctrl-drag turns about the selection's centre (or sizes a single
// selected area), Shift and the wheel raise or lower, and the arrow, Home
// and End keys turn in single steps. Every edit is undoable: the Velm data
// of the selected collections is copied before the edit and written back.
#pragma once

#include "kc_growingarray.h"
#include "tool.h"

class InstanceCollection;
class RoadIntersection;

class EditObjectTool : public Tool
{
public:
  enum
  {
    TOOL_ID = 50,
    STATE_IDLE = 0,
    STATE_MOVE = 1,
    STATE_WHEEL_HEIGHT = 2,
    STATE_AREA_RADIUS = 3,
    STATE_CLICK_PENDING = 4,
    STATE_RECTANGLE = 5,
    STATE_ROTATE = 6,
    PICK_KIND_ROAD = 8,
  };
  // A press becomes a rectangle once the pointer is this far from it.
  static constexpr float RECTANGLE_THRESHOLD = 0.03f;
  static constexpr float PICK_LIST_CLEAR_DISTANCE = 0.005f;
  static constexpr float SLOW_MOVE_FACTOR = 0.2f;

  EditObjectTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  bool Init(VelmType* aToolConfig) override;

  bool Execute() override { return true; }
  bool Undo() override;
  Memento* CreateMemento() override;
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }
  bool IsUndoable() override { return true; }

  void Draw() override;
  bool OnMouseDoubleClick(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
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
  bool OnKeyDown(int aKeyCode) override;
  bool OnKeyUp(int aKeyCode) override;
  bool ToolSelected() override;
  bool ToolDeselected() override;
  int GetToolId() const override { return TOOL_ID; }

  int GetEditState() const { return myEditState; }
  // The kind of the object the last click picked (8: a road).
  int GetLastPickKind() const { return myLastPickKind; }
  float GetHeightStepValue() const { return myHeightStepValue; }
  // Whether Shift is held for the key steps; the view sets it from the
  // keyboard state (the key events carry no modifiers).
  static void SetShiftKeyHeld(bool aFlag) { ourShiftKeyHeldFlag = aFlag; }

private:
  // Steps of the press.
  bool IsMovePress(bool aShiftFlag, bool anAltFlag, bool aGroundFlag) const;
  bool BeginRotate(const KC_Vector3f& aGround);
  // Steps of the pointer moves by state.
  void MoveWhilePicking(const KC_Vector2f& aPosition);
  bool MoveRotate(const KC_Vector2f& aPosition, bool aShiftFlag);
  bool RotateCentre(KC_Vector3f& aCentreOut);
  void ApplyRotation(float anAngle, const KC_Vector3f& aCentre);
  bool MoveSelection(const KC_Vector3f& aGround, bool aShiftFlag);
  // The click at the release: picks and selects at the press point.
  void FinishClick();
  void NotifyMoved();
  // Records an undo step of the tool with aCount; the command manager's answer.
  bool RecordStep(int aCount);
  bool TurnStep(int aKeyCode);
  void SetInfoFlags(bool aFlag);
  bool HasPressPosition() const { return myPressPendingFlag; }
  void ShowPropIcons(bool aShowFlag);
  bool GroundUnder(const KC_Vector2f& aPosition, KC_Vector3f& aGroundOut) const;

  KC_Vector2f myPressPosition;
  KC_Vector2f myRectangleEnd;
  KC_Vector3f myPressGroundPoint;
  bool myLeftButtonFlag;
  bool myRightButtonFlag;
  bool myMiddleButtonFlag;
  KC_Vector3f myMoveAnchor;
  bool myMovedFlag;
  bool myInfoFlag;
  float myHeightStepValue;
  bool myToggleFlag;
  bool myAddFlag;
  bool mySnapFlag;
  KC_Vector3f myRotateCenter;
  KC_Vector3f myRotateCurrent;
  KC_Vector3f myRotateStart;
  KC_Vector2f myLastPressPosition;
  int myWheelGroupCount;
  int myLastPickKind;
  int myEditState;
  // A press position is stored (cleared at the release).
  bool myPressPendingFlag;
  bool myPressGroundFlag;
  // The yaw of each selected unlocked intersection when the turn began.
  struct StartYaw
  {
    RoadIntersection* myIntersection;
    float myYaw;
  };
  KC_GrowingArray<StartYaw> myRotateStartYaws;

  static bool ourShiftKeyHeldFlag;
};
