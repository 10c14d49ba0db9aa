// The base of the interactive mouse tools: a command (its stroke is executed
// through the undo history) that also receives the view's pointer and key
// events while it is the current tool. The concrete tools are created per
// map by the facade; this header holds only what the facade and the command
// manager call.
#pragma once

#include "command.h"

class Tool : public Command
{
public:
  explicit Tool(EDC_ShortcutConfig* aShortcutConfig) : Command(aShortcutConfig) {}

  virtual void Draw() {}
  // Pointer events: view coordinates 0..1, then the shift, control and alt
  // flags. True when the tool took the event and wants the view redrawn.
  virtual bool OnMouseDoubleClick(float, float, bool, bool, bool) { return false; }
  virtual bool OnMouseLeave(float, float, bool, bool, bool) { return false; }
  virtual bool OnMouseMove(float, float, bool, bool, bool) { return false; }
  // aForwardFlag: the wheel turned forward.
  virtual bool OnMouseWheel(float, float, bool, bool, bool, bool) { return false; }
  virtual bool OnLeftButtonDown(float, float, bool, bool, bool) { return false; }
  virtual bool OnLeftButtonUp(float, float, bool, bool, bool) { return false; }
  virtual bool OnRightButtonDown(float, float, bool, bool, bool) { return false; }
  virtual bool OnRightButtonUp(float, float, bool, bool, bool) { return false; }
  virtual bool OnMiddleButtonDown(float, float, bool, bool, bool) { return false; }
  virtual bool OnMiddleButtonUp(float, float, bool, bool, bool) { return false; }
  // True when the tool took the key.
  virtual bool OnKeyDown(int) { return false; }
  virtual bool OnKeyUp(int) { return false; }
  // True when selecting the tool changed the map.
  virtual bool ToolSelected() { return false; }
  virtual void ToolDeselected() {}
  virtual int GetToolId() const = 0;
  virtual bool IsBusy() const { return false; }
  virtual void OnCommand(int) {}
};
