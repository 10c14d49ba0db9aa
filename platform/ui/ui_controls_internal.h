// The tool window behind ui_controls.h and ui_bitmapbutton.h: its controls
// by the editor's ids. Only the layer's own sources include it.
#pragma once

#include "ui_controls.h"

#include <wx/frame.h>
#include <wx/panel.h>

#include <map>

class UI_ToolFrame : public wxFrame
{
public:
  UI_ToolFrame(wxWindow* aParent, const char* aTitle, int aClientWidth, int aClientHeight, int aStyle,
               UI_ToolWindowHooks* aHooks);

  wxPanel* GetPanel() const { return myPanel; }
  wxWindow* Find(int aControlId) const;
  void Add(int aControlId, wxWindow* aControl) { myControls[aControlId] = aControl; }
  void Notify(int aControlId, int aNote);
  const std::map<int, wxWindow*>& GetControls() const { return myControls; }
  // The window is being destroyed (the toolkit deletes it later): its hooks
  // may be gone before then and hear nothing more.
  void Forget() { myHooks = nullptr; }

private:
  wxPanel* myPanel;
  UI_ToolWindowHooks* myHooks;
  std::map<int, wxWindow*> myControls;
};

UI_ToolFrame* UI_ToolFrameOf(UI_Window aWindow);
