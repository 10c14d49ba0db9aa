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

private:
  wxPanel* myPanel;
  UI_ToolWindowHooks* myHooks;
  std::map<int, wxWindow*> myControls;
};

UI_ToolFrame* UI_ToolFrameOf(UI_Window aWindow);
