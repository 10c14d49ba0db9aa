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
  // Positions are view coordinates 0..1.
  virtual void OnMouseDoubleClick(float, float) {}
  virtual void OnMouseLeave() {}
  virtual void OnMouseMove(float, float) {}
  virtual void OnMouseWheel(int) {}
  virtual void OnLeftButtonDown(float, float) {}
  virtual void OnLeftButtonUp(float, float) {}
  virtual void OnRightButtonDown(float, float) {}
  virtual void OnRightButtonUp(float, float) {}
  virtual void OnMiddleButtonDown(float, float) {}
  virtual void OnMiddleButtonUp(float, float) {}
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
