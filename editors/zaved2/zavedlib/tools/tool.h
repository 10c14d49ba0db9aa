// The base of the interactive mouse tools: a command (its stroke is executed
// through the undo history) that also receives the view's pointer and key
// events while it is the current tool. The base implements the camera
// navigation every tool inherits: move, turn and orbit drags, the wheel,
// the orbit's pivot icon and the ground point under the pointer.
#pragma once

#include "command.h"

#include "kc_vector2f.h"
#include "kc_vector3f.h"

#include <new>

class VelmType;
class ZavedRender;
class ZavedWorld;

// A pixel position in the view's client area.
struct ToolPixelPosition
{
  int myX = 0;
  int myY = 0;
};

class Tool : public Command
{
public:
  // The renderer and world are not owned; either may be null for a tool
  // that never touches the camera.
  Tool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~Tool() override;

  // Reads the camera settings of the tool configuration's "myTool" member.
  virtual bool Init(VelmType* aToolConfig);
  bool ReadCameraSettings(VelmType* aCameraSettings);

  // A tool that keeps no undo record of its own.
  bool Execute() override { return false; }
  bool Undo() override { return false; }
  Memento* CreateMemento() override { return nullptr; }
  void SetMemento(Memento* aMemento) override { myMemento = aMemento; }

  virtual void Draw();
  // Pointer events: view coordinates 0..1 (x right, y down), then the
  // shift, control and alt flags. True when the tool took the event.
  virtual bool OnMouseDoubleClick(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  virtual bool OnMouseLeave();
  virtual bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  // anUpFlag: the wheel turned forward.
  virtual bool OnMouseWheel(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag,
                            bool anUpFlag);
  virtual bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) = 0;
  virtual bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) = 0;
  virtual bool OnRightButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  virtual bool OnRightButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  virtual bool OnMiddleButtonDown(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition,
                                  bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  virtual bool OnMiddleButtonUp(const KC_Vector2f& aPosition, const ToolPixelPosition& aPixelPosition,
                                bool aShiftFlag, bool aCtrlFlag, bool anAltFlag);
  // Virtual-key codes of the input layer; true when the tool took the key.
  virtual bool OnKeyDown(int aKeyCode);
  virtual bool OnKeyUp(int aKeyCode);
  // True when selecting the tool changed the map.
  virtual bool ToolSelected();
  virtual bool ToolDeselected();
  virtual int GetToolId() const = 0;
  virtual bool OnMiddleButtonInView(const ToolPixelPosition& aPixelPosition, void* aView);
  virtual bool OnCommand(int aCommandId, int aFlag);
  // True while the tool runs work of its own the facade must wait for.
  virtual bool IsBusy() const { return false; }

  static void SetActiveView(void* aView) { ourActiveView = aView; }
  static void* GetActiveView() { return ourActiveView; }
  KC_Vector3f* GetMouseGroundPosition() { return &myMouseGroundPosition; }
  bool IsSelected() const { return mySelectedFlag; }
  // Projects a world point through the main view: false when it is off
  // screen, else {x, y, 1, 1} in screen coordinates 0..1.
  bool ProjectToScreen(const KC_Vector3f& aPoint, float anOutRect[4]) const;

protected:
  void MoveCamera(const KC_Vector2f& aPosition, const KC_Vector2f& aLastPosition, bool anAltFlag);
  void RotateCamera(const KC_Vector2f& aPosition, const KC_Vector2f& aLastPosition, bool anAltFlag);
  void OrbitCamera(const KC_Vector2f& aPosition, const KC_Vector2f& anAnchor, bool anAltFlag);

  ZavedRender* myRenderer;
  ZavedWorld* myWorld;
  KC_Vector2f myLastMousePosition;
  KC_Vector2f myDragAnchor;
  KC_Vector3f myRotatePoint;
  KC_Vector3f myMouseGroundPosition;
  KC_Vector3f myRotatePointDirection;
  bool myCameraMoveFlag;
  bool myCameraRotateFlag;
  bool myOrbitFlag;
  bool myOrbitDragFlag;
  bool mySkipNextMoveFlag;
  float myCameraMoveSpeed;
  float myCameraHeightSpeed;
  float myCameraRotateSpeed;
  float mySlowDownRate;
  bool mySelectedFlag;

  static void* ourActiveView;
};

// The tools' factory: makes a tool of class T and initialises it from its
// configuration; null (the tool deleted) when either fails.
template <class T>
Tool* CreateInitialisedTool(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                            EDC_ShortcutConfig* aShortcutConfig)
{
  T* locTool = new (std::nothrow) T(aRenderer, aWorld, aShortcutConfig);
  if (locTool && !locTool->Init(aToolConfig))
  {
    delete locTool;
    return nullptr;
  }
  return locTool;
}
