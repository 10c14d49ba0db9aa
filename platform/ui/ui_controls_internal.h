// The tool window behind ui_controls.h and ui_bitmapbutton.h: its controls
// by the editor's ids. Only the layer's own sources include it.
#pragma once

#include "ui_controls.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <map>

class UI_ToolFrame : public wxFrame
{
public:
  UI_ToolFrame(wxWindow* aParent, const char* aTitle, int aClientWidth, int aClientHeight, int aStyle,
               UI_ToolWindowHooks* aHooks);

  wxPanel* GetPanel() const { return myPanel; }
  // Where new controls go: the client area, or a notebook's page.
  wxWindow* GetAddParent() const { return myAddParent ? myAddParent : myPanel; }
  void SetAddParent(wxWindow* aParent) { myAddParent = aParent; }
  wxWindow* Find(int aControlId) const;
  // The id of the control that is or holds aWindow; 0 for none of this frame's.
  int IdOf(const wxWindow* aWindow) const;
  void Add(int aControlId, wxWindow* aControl) { myControls[aControlId] = aControl; }
  void Notify(int aControlId, int aNote);
  void NotifyItem(int aControlId, int aNote, int anItem, int aColumn);
  void NotifyPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers);
  void NotifyPictureWheel(int aControlId, int aDelta, int anX, int aY);
  // The client area's own mouse and wheel to the picture hooks, as
  // UI_CLIENT_AREA.
  void EnableClientMouse();
  bool NotifyListKey(int aControlId, int aVirtualKey, int someModifiers);
  // Code that changes a control sets this so that the toolkit's echo of the
  // change reaches no hook.
  bool IsSilent() const { return mySilentDepth > 0; }
  struct Silence
  {
    explicit Silence(UI_ToolFrame* aFrame) : myFrame(aFrame) { if (myFrame) ++myFrame->mySilentDepth; }
    ~Silence() { if (myFrame) --myFrame->mySilentDepth; }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;
    UI_ToolFrame* myFrame;
  };
  int RunModal();
  void EndModal(int aResult);
  bool IsModal() const { return myModalLoop != nullptr; }
  void SetBackground(const wxBitmap& aBitmap);
  const std::map<int, wxWindow*>& GetControls() const { return myControls; }
  // The window is being destroyed (the toolkit deletes it later): its hooks
  // may be gone before then and hear nothing more.
  void Forget() { myHooks = nullptr; }

private:
  wxPanel* myPanel;
  wxWindow* myAddParent = nullptr;
  UI_ToolWindowHooks* myHooks;
  std::map<int, wxWindow*> myControls;
  int mySilentDepth = 0;
  class wxGUIEventLoop* myModalLoop = nullptr;
  int myModalResult = 0;
  wxBitmap myBackground;
  bool myClientMouseFlag = false;
};

// The tree, list and bitmap-combo kinds (ui_listcontrols.cpp); null for other kinds.
wxWindow* UI_MakeListControl(UI_ToolFrame* aFrame, int aKind, int aControlId, const wxPoint& aPos,
                             const wxSize& aSize);

UI_ToolFrame* UI_ToolFrameOf(UI_Window aWindow);
