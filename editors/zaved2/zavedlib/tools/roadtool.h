// The tool that lays new roads with the mouse: each left click fixes a
// waypoint under the pointer, a trailing waypoint follows the pointer, and a
// double click or Escape ends the road and starts the next. Roads come from
// the configuration's road prototype and go to the road editor; camera
// handling is the tool base's.
#pragma once

#include "kc_string.h"
#include "tool.h"
#include "zavedevents.h"

struct EDC_ShortcutConfig;
class Road;
class RoadEditor;

class RoadTool : public Tool, public ZavedEventSubscriber
{
public:
  static constexpr int TOOL_ID = 64;
  static constexpr int KEY_ESCAPE = 27;

  enum State
  {
    STATE_IDLE = 0,
    STATE_LAYING = 1,
    STATE_BUTTON_HELD = 2,
    STATE_STARTED = 3,
  };

  // The tool, initialised from the configuration's "myTool", or null.
  static Tool* Create(ZavedRender* aRenderer, ZavedWorld* aWorld, VelmType* aToolConfig,
                      EDC_ShortcutConfig* aShortcutConfig);
  RoadTool(ZavedRender* aRenderer, ZavedWorld* aWorld, EDC_ShortcutConfig* aShortcutConfig);
  ~RoadTool() override;

  bool Execute() override { return true; }
  bool IsUndoable() override { return false; }
  bool OnMouseDoubleClick(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnMouseMove(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonDown(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnLeftButtonUp(const KC_Vector2f& aPosition, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  bool OnKeyDown(int aKeyCode) override;
  int GetToolId() const override { return TOOL_ID; }
  bool OnMiddleButtonInView(const ToolPixelPosition&, void*) override { return false; }
  bool OnCommand(int, int) override { return false; }
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  void SetPreset(const char* aName);
  void StartNewRoad();
  void FinishRoad();
  Road* CreateRoad();

  int GetState() const { return myState; }
  Road* GetCurrentRoad() const { return myCurrentRoad; }

protected:
  // The map's ground under a view position (not the surround's); false when
  // the ray misses the map.
  virtual bool FindGroundPoint(const KC_Vector2f& aPosition, KC_Vector3f& anOut);
  // The road instance new roads are cloned from.
  virtual VelmType* GetRoadPrototype();
  virtual RoadEditor* GetRoadEditor();

private:
  int myState;
  KC_String myPresetName;
  Road* myCurrentRoad;
  bool mySubscribedFlag;
};
