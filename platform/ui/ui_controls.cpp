/*
 * Builds tool windows from wxWidgets controls and lets the program handle them by window handle
 * and control id. Calls go inwards through UI_ToolFrameOf and locControl, whose casts also check
 * the kind, so a call that does not fit the control does nothing or returns a neutral value.
 * Events go outwards through handlers bound at creation, which call the frame's Notify methods and
 * from there the window's hooks. Changes made by code use setters that send no event or a Silence
 * scope, so that they do not come back as user input. A frame can also run modally in an event
 * loop of its own until EndModal stops it.
 */
#include "ui_controls.h"

#include "ui_boxowner.h"
#include "ui_controls_internal.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace
{
  // A handle is the window's address, so it must be null or belong to a window that still exists;
  // the casts made later read the object.
  wxWindow* locWin(UI_Window aWindow) { return reinterpret_cast<wxWindow*>(aWindow); }
  UI_Window locHandle(wxWindow* aWindow) { return reinterpret_cast<UI_Window>(aWindow); }

  const int locResizeFlags = UI_TOOL_RESIZE_VERTICAL | UI_TOOL_RESIZE_HORIZONTAL;

  long locFrameStyle(int aStyle)
  {
    // Takes the resize bits off, finds the style of the rest and adds the border. The inner call
    // has no such bits left, so it goes one level deep. Which direction may really change is
    // settled by the size hints in the constructor.
    if (aStyle & locResizeFlags)
      return locFrameStyle(aStyle & ~locResizeFlags) | wxRESIZE_BORDER;
    switch (aStyle)
    {
      // A tool window too: a window manager that keeps the group's tool
      // windows over its other windows would otherwise keep them over the
      // popup, whatever its layer.
      case UI_TOOL_POPUP:
        return wxBORDER_NONE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxSTAY_ON_TOP;
      case UI_TOOL_NO_CAPTION: return wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT;
      default: return wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT;
    }
  }

  // Control colours have red in the lowest byte: 0x0000FF is red and 0xFF0000 is blue. Pictures
  // and picture text use the opposite order, 0xRRGGBB.
  wxColour locColour(uint32_t aColour)
  {
    return wxColour(aColour & 0xFF, (aColour >> 8) & 0xFF, (aColour >> 16) & 0xFF);
  }

  // Copies the pixels, so the caller's buffer is free again on return. The size and the pointer
  // are not tested here; callers do that first. Rows run from the top: at width 10, the pixel x =
  // 3, y = 2 is number 23.
  wxBitmap locBitmap(const uint32_t* somePixels, int aWidth, int aHeight)
  {
    wxImage locImage(aWidth, aHeight);
    for (int y = 0; y < aHeight; ++y)
      for (int x = 0; x < aWidth; ++x)
      {
        const uint32_t locPixel = somePixels[size_t(y) * size_t(aWidth) + size_t(x)];
        locImage.SetRGB(x, y, (locPixel >> 16) & 0xFF, (locPixel >> 8) & 0xFF, locPixel & 0xFF);
      }
    return wxBitmap(locImage);
  }

  // A picture the editor draws, with one line of text over it.
  class UI_PictureControl : public wxWindow
  {
  public:
    UI_PictureControl(UI_ToolFrame* aFrame, int aControlId, const wxPoint& aPos, const wxSize& aSize)
      : wxWindow(aFrame->GetAddParent(), wxID_ANY, aPos, aSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
    {
      // The paint handler clears the area itself, so the toolkit must not erase it as well.
      SetBackgroundStyle(wxBG_STYLE_PAINT);
      Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC locDC(this);
        locDC.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        locDC.Clear();
        if (myPicture.IsOk())
          locDC.DrawBitmap(myPicture, 0, 0, false);
        if (!myText.empty())
        {
          // Ten pixels high whatever the theme's font is. It has to be set before GetTextExtent,
          // which measures with the current font.
          locDC.SetFont(wxFont(wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_SWISS)));
          locDC.SetTextForeground(myTextColour);
          wxPoint locAt = myTextPos;
          const wxSize locSize = locDC.GetTextExtent(myText);
          // The position is the text's top left, top centre or bottom centre. For a text of 30 x
          // 12 at (50, 40) that draws from (50, 40), (35, 40) or (35, 28).
          if (myTextAlign != UI_TEXT_TOP_LEFT)
            locAt.x -= locSize.GetWidth() / 2;
          if (myTextAlign == UI_TEXT_BOTTOM_CENTRE)
            locAt.y -= locSize.GetHeight();
          locDC.DrawText(myText, locAt);
        }
      });
      auto locMouse = [this, aFrame, aControlId](wxMouseEvent& anEvent, int aKind) {
        anEvent.Skip();
        // That leaves the presses and the double click. The capture keeps a drag reporting beyond
        // the control's edge, so the coordinates told may be negative or larger than the control.
        if (aKind != UI_MOUSE_MOVE && aKind != UI_MOUSE_LEFT_UP && !HasCapture())
          CaptureMouse();
        if (aKind == UI_MOUSE_LEFT_UP && HasCapture())
          ReleaseMouse();
        // Shift is 1, Ctrl 2 and Alt 4, added together: Shift with Alt gives 5.
        const int locModifiers = (anEvent.ShiftDown() ? 1 : 0) | (anEvent.ControlDown() ? 2 : 0) | (anEvent.AltDown() ? 4 : 0);
        aFrame->NotifyPictureMouse(aControlId, aKind, anEvent.GetX(), anEvent.GetY(), locModifiers);
      };
      // Each binding holds its own copy of locMouse, since the local one ends with the
      // constructor.
      Bind(wxEVT_MOTION, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_MOVE); });
      Bind(wxEVT_LEFT_DOWN, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_LEFT_DOWN); });
      Bind(wxEVT_LEFT_UP, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_LEFT_UP); });
      Bind(wxEVT_RIGHT_DOWN, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_RIGHT_DOWN); });
      Bind(wxEVT_MIDDLE_DOWN, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_MIDDLE_DOWN); });
      Bind(wxEVT_LEFT_DCLICK, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_LEFT_DOUBLE); });
      // The other buttons' releases end the capture and are told after it.
      auto locRelease = [this, aFrame, aControlId](wxMouseEvent& anEvent, int aKind) {
        anEvent.Skip();
        if (HasCapture())
          ReleaseMouse();
        aFrame->NotifyPictureMouse(aControlId, aKind, anEvent.GetX(), anEvent.GetY(), 0);
      };
      Bind(wxEVT_RIGHT_UP, [locRelease](wxMouseEvent& e) { locRelease(e, UI_MOUSE_RIGHT_UP); });
      Bind(wxEVT_MIDDLE_UP, [locRelease](wxMouseEvent& e) { locRelease(e, UI_MOUSE_MIDDLE_UP); });
      // Not skipped, so the wheel event ends here.
      Bind(wxEVT_MOUSEWHEEL, [aFrame, aControlId](wxMouseEvent& e) {
        aFrame->NotifyPictureWheel(aControlId, e.GetWheelRotation(), e.GetX(), e.GetY());
      });
      Bind(wxEVT_LEAVE_WINDOW, [this, aFrame, aControlId](wxMouseEvent& e) {
        e.Skip();
        // During a drag the pointer may leave while the mouse is still captured; that is not
        // reported as a leave.
        if (!HasCapture())
          aFrame->NotifyPictureMouse(aControlId, UI_MOUSE_LEAVE, e.GetX(), e.GetY(), 0);
      });
      // The toolkit complains when a window loses the capture without handling this event. Nothing
      // needs resetting, because the handlers ask HasCapture each time.
      Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    }
    // Written directly by UI_SetPicture and UI_SetPictureText, which must refresh the control
    // afterwards.
    wxBitmap myPicture;
    wxString myText;
    wxPoint myTextPos;
    wxColour myTextColour;
    int myTextAlign = UI_TEXT_TOP_LEFT;
  };

  // A click into an edit gives it the keys. GTK's own handling of the press
  // can leave the focus where it was (seen on an X server with openbox:
  // the edit shows the press, Tab reaches it, the click does not).
  void locFocusOnClick(wxWindow* anEdit)
  {
    anEdit->Bind(wxEVT_LEFT_DOWN, [anEdit](wxMouseEvent& anEvent) {
      // Skipped first, so that the toolkit still places the caret.
      anEvent.Skip();
      if (anEdit->IsEnabled() && !anEdit->HasFocus())
        anEdit->SetFocus();
    });
  }

  // A button narrower than its label needs with the theme's padding takes
  // the padding away: GTK draws nothing in a button too narrow for it.
  wxButton* locMakeButton(wxWindow* aParent, const wxString& aText, const wxPoint& aPos, const wxSize& aSize)
  {
    // Made once with the normal padding to learn the width it needs. Asked for 40 with a need of
    // 62, it is made again without padding; asked for 80, the first one stays. A width of zero or
    // less leaves the size to the toolkit.
    wxButton* locPlain = new wxButton(aParent, wxID_ANY, aText, aPos, aSize);
    const wxSize locNeeded = locPlain->GetBestSize();
    if (aSize.x <= 0 || locNeeded.x <= aSize.x)
      return locPlain;
    // Nothing is bound to it yet; locMake adds the handlers to the button returned.
    delete locPlain;
    return new wxButton(aParent, wxID_ANY, aText, aPos, aSize, wxBU_EXACTFIT);
  }

  // The cast is also the test of the kind: null when the window, the id or the class does not
  // match. With T = wxWindow every control fits.
  template <class T> T* locControl(UI_Window aWindow, int aControlId)
  {
    UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
    return locFrame ? dynamic_cast<T*>(locFrame->Find(aControlId)) : nullptr;
  }

  wxWindow* locMake(UI_ToolFrame* aFrame, int aKind, int aControlId, const wxPoint& aPos, const wxSize& aSize,
                    const wxString& aText)
  {
    // The panel or the notebook page chosen with UI_SetControlHost; the position counts from its
    // corner.
    wxWindow* locPanel = aFrame->GetAddParent();
    switch (aKind)
    {
      // Without this flag a new label would resize the control and lose the rectangle given.
      case UI_CONTROL_STATIC: return new wxStaticText(locPanel, wxID_ANY, aText, aPos, aSize, wxST_NO_AUTORESIZE);
      case UI_CONTROL_LINK:
      {
        wxStaticText* locLink = new wxStaticText(locPanel, wxID_ANY, aText, aPos, aSize, wxST_NO_AUTORESIZE);
        wxFont locFont = locLink->GetFont();
        locFont.SetUnderlined(true);
        locLink->SetFont(locFont);
        locLink->SetForegroundColour(wxColour(0, 0, 255));
        locLink->SetCursor(wxCursor(wxCURSOR_HAND));
        locLink->Bind(wxEVT_LEFT_UP, [aFrame, aControlId](wxMouseEvent& anEvent) {
          aFrame->Notify(aControlId, UI_NOTE_CLICKED);
          anEvent.Skip();
        });
        return locLink;
      }
      case UI_CONTROL_EDIT:
      case UI_CONTROL_EDIT_LINES:
      {
        const long locStyle = aKind == UI_CONTROL_EDIT_LINES ? wxTE_MULTILINE | wxVSCROLL : 0;
        wxTextCtrl* locEdit = new wxTextCtrl(locPanel, wxID_ANY, aText, aPos, aSize, locStyle);
        // UI_SetControlText uses ChangeValue, which sends no text event, so its own changes raise
        // no note here.
        locEdit->Bind(wxEVT_TEXT, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_CHANGED); });
        locFocusOnClick(locEdit);
        return locEdit;
      }
      case UI_CONTROL_SLIDER:
      case UI_CONTROL_SLIDER_INVERTED:
      {
        // The inverted slider stands upright with its smallest value at the bottom.
        const long locStyle = aKind == UI_CONTROL_SLIDER ? wxSL_HORIZONTAL : wxSL_VERTICAL | wxSL_INVERSE;
        // The range is 0 to 100 until UI_SetSliderRange changes it.
        wxSlider* locSlider = new wxSlider(locPanel, wxID_ANY, 0, 0, 100, aPos, aSize, locStyle);
        locSlider->Bind(wxEVT_SLIDER, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_SCROLLED); });
        // Dragging gives a run of UI_NOTE_SCROLLED and, when the thumb is let go, one
        // UI_NOTE_SCROLL_ENDED.
        locSlider->Bind(wxEVT_SCROLL_THUMBRELEASE,
                        [aFrame, aControlId](wxScrollEvent& anEvent) {
                          anEvent.Skip();
                          aFrame->Notify(aControlId, UI_NOTE_SCROLL_ENDED);
                        });
        return locSlider;
      }
      case UI_CONTROL_PICTURE: return new UI_PictureControl(aFrame, aControlId, aPos, aSize);
      case UI_CONTROL_PROGRESS: return new wxGauge(locPanel, wxID_ANY, 100, aPos, aSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
      case UI_CONTROL_CHECK:
      {
        wxCheckBox* locCheck = new wxCheckBox(locPanel, wxID_ANY, aText, aPos, aSize);
        locCheck->Bind(wxEVT_CHECKBOX, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_CLICKED); });
        return locCheck;
      }
      case UI_CONTROL_COMBO:
      {
        wxChoice* locCombo = new wxChoice(locPanel, wxID_ANY, aPos, aSize);
        locCombo->Bind(wxEVT_CHOICE, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_SELECTED); });
        return locCombo;
      }
      case UI_CONTROL_EDIT_COMBO:
      {
        // Without wxTE_PROCESS_ENTER the toolkit does not send the event behind UI_NOTE_ACTIVATED.
        wxComboBox* locCombo = new wxComboBox(locPanel, wxID_ANY, aText, aPos, aSize, 0, nullptr, wxTE_PROCESS_ENTER);
        locFocusOnClick(locCombo);
        locCombo->Bind(wxEVT_COMBOBOX, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_SELECTED); });
        locCombo->Bind(wxEVT_TEXT, [aFrame, aControlId](wxCommandEvent&) {
          if (!aFrame->IsSilent())
            aFrame->Notify(aControlId, UI_NOTE_CHANGED);
        });
        locCombo->Bind(wxEVT_TEXT_ENTER, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_ACTIVATED); });
        return locCombo;
      }
      case UI_CONTROL_BUTTON:
      case UI_CONTROL_COLOUR:
      {
        wxButton* locButton = locMakeButton(locPanel, aText, aPos, aSize);
        locButton->Bind(wxEVT_BUTTON, [aFrame, aControlId](wxCommandEvent&) { aFrame->Notify(aControlId, UI_NOTE_CLICKED); });
        return locButton;
      }
      case UI_CONTROL_NOTEBOOK:
      {
        wxNotebook* locBook = new wxNotebook(locPanel, wxID_ANY, aPos, aSize);
        // Code changes pages with ChangeSelection, which sends nothing.
        locBook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [aFrame, aControlId, locBook](wxBookCtrlEvent& anEvent) {
          anEvent.Skip();
          // Page events travel up through parent windows, so one from a notebook inside a page is
          // told apart by its source. The silence covers pages added by code.
          if (anEvent.GetEventObject() == locBook && !aFrame->IsSilent())
            aFrame->Notify(aControlId, UI_NOTE_SELECTED);
        });
        return locBook;
      }
      // Every other kind goes to the list controls; a null result makes UI_AddControl return
      // false.
      default: return UI_MakeListControl(aFrame, aKind, aControlId, aPos, aSize);
    }
  }
}

UI_ToolFrame::UI_ToolFrame(wxWindow* aParent, const char* aTitle, int aClientWidth, int aClientHeight, int aStyle,
                           UI_ToolWindowHooks* aHooks)
  : wxFrame(aParent, wxID_ANY, wxString::FromUTF8(aTitle ? aTitle : ""), wxDefaultPosition, wxDefaultSize,
            locFrameStyle(aStyle)),
    myHooks(aHooks)
{
  // A window that may become smaller than its contents scrolls them.
  wxWindow* locPanelParent = this;
  if (aStyle & locResizeFlags)
  {
    // A resizable window has the scroller between the frame and the panel. The virtual size stays
    // that of the full contents, so scroll bars appear once the window is smaller.
    wxScrolledWindow* locScroller = new wxScrolledWindow(this, wxID_ANY, wxPoint(0, 0),
                                                         wxSize(aClientWidth, aClientHeight), wxHSCROLL | wxVSCROLL);
    // A rate of 0 switches scrolling off in that direction.
    locScroller->SetScrollRate((aStyle & UI_TOOL_RESIZE_HORIZONTAL) ? 8 : 0, (aStyle & UI_TOOL_RESIZE_VERTICAL) ? 4 : 0);
    locScroller->SetVirtualSize(aClientWidth, aClientHeight);
    locPanelParent = locScroller;
  }
  myPanel = new wxPanel(locPanelParent, wxID_ANY, wxPoint(0, 0), wxSize(aClientWidth, aClientHeight));
  SetClientSize(aClientWidth, aClientHeight);
  if (aStyle & locResizeFlags)
  {
    // The full size, borders included, is the largest allowed, and a direction that may not change
    // has the same minimum. At 320 x 480 with vertical resizing, the height goes from 50 to 480
    // and the width stays 320.
    const wxSize locFull = GetSize();
    SetSizeHints(wxSize((aStyle & UI_TOOL_RESIZE_HORIZONTAL) ? 50 : locFull.x,
                        (aStyle & UI_TOOL_RESIZE_VERTICAL) ? 50 : locFull.y),
                 locFull);
  }
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& anEvent) {
    // A close that cannot be refused goes on to the toolkit, which destroys the window.
    if (!anEvent.CanVeto())
    {
      anEvent.Skip();
      return;
    }
    // The close box hides the window and keeps it with all its controls. It does not end a modal
    // run by itself; that takes a call of EndModal, for instance from OnCloseBox.
    anEvent.Veto();
    Hide();
    if (myHooks)
      myHooks->OnCloseBox();
  });
  myPanel->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& anEvent) {
    // Skipped, so the handler that EnableClientMouse may bind for the same event runs as well.
    anEvent.Skip();
    if (myHooks)
      myHooks->OnClientLeftUp(anEvent.GetX(), anEvent.GetY());
  });
  myPanel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    if (!myBackground.IsOk())
    {
      // A paint handler must create its paint DC even when it draws nothing, or the area stays
      // invalid and the event keeps coming.
      wxPaintDC locDC(myPanel);
      return;
    }
    // A picture behind the controls is painted off screen first and put on
    // the window whole, so that a repaint does not flicker through the
    // erased background.
    wxAutoBufferedPaintDC locDC(myPanel);
    locDC.SetBackground(wxBrush(myPanel->GetBackgroundColour()));
    locDC.Clear();
    locDC.DrawBitmap(myBackground, 0, 0, false);
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& anEvent) {
    if (myHooks)
      myHooks->OnMoved();
    anEvent.Skip();
  });
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& anEvent) {
    if (!anEvent.GetActive() && myHooks)
      myHooks->OnDeactivated();
    anEvent.Skip();
  });
}

wxWindow* UI_ToolFrame::Find(int aControlId) const
{
  auto it = myControls.find(aControlId);
  return it == myControls.end() ? nullptr : it->second;
}

// Climbs from aWindow to the nearest registered control, so a control on a notebook page is found
// before the notebook itself. 0 means that none was found.
int UI_ToolFrame::IdOf(const wxWindow* aWindow) const
{
  // A composite control (a spin edit, a combo box) takes the focus in a child.
  for (; aWindow; aWindow = aWindow->GetParent())
    for (const auto& [locId, locControl] : myControls)
      if (locControl == aWindow)
        return locId;
  return 0;
}

// Not held back by Silence, unlike NotifyItem; handlers that can be set off by code test IsSilent
// themselves.
void UI_ToolFrame::Notify(int aControlId, int aNote)
{
  if (myHooks)
    myHooks->OnControl(aControlId, aNote);
}

void UI_ToolFrame::EnableClientMouse()
{
  if (myClientMouseFlag)
    return;
  // A second call must not bind again, or each event would be reported twice.
  myClientMouseFlag = true;
  auto locMouse = [this](wxMouseEvent& anEvent, int aKind) {
    anEvent.Skip();
    const bool locDown = aKind == UI_MOUSE_LEFT_DOWN || aKind == UI_MOUSE_LEFT_DOUBLE || aKind == UI_MOUSE_RIGHT_DOWN ||
                         aKind == UI_MOUSE_MIDDLE_DOWN;
    const bool locUp = aKind == UI_MOUSE_LEFT_UP || aKind == UI_MOUSE_RIGHT_UP || aKind == UI_MOUSE_MIDDLE_UP;
    if (locDown && !myPanel->HasCapture())
      myPanel->CaptureMouse();
    // The event names one button, so the state of the others is asked for. Letting go of the left
    // button while the middle one is down keeps the capture, and the middle drag goes on.
    if (locUp && myPanel->HasCapture() && !wxGetMouseState().LeftIsDown() && !wxGetMouseState().MiddleIsDown())
      myPanel->ReleaseMouse();
    const int locModifiers = (anEvent.ShiftDown() ? 1 : 0) | (anEvent.ControlDown() ? 2 : 0) | (anEvent.AltDown() ? 4 : 0);
    // The client area reports through the same hooks as a picture control, under an id of its own.
    NotifyPictureMouse(UI_CLIENT_AREA, aKind, anEvent.GetX(), anEvent.GetY(), locModifiers);
  };
  myPanel->Bind(wxEVT_MOTION, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_MOVE); });
  myPanel->Bind(wxEVT_LEFT_DOWN, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_LEFT_DOWN); });
  myPanel->Bind(wxEVT_LEFT_UP, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_LEFT_UP); });
  myPanel->Bind(wxEVT_LEFT_DCLICK, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_LEFT_DOUBLE); });
  myPanel->Bind(wxEVT_RIGHT_DOWN, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_RIGHT_DOWN); });
  myPanel->Bind(wxEVT_RIGHT_UP, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_RIGHT_UP); });
  myPanel->Bind(wxEVT_MIDDLE_DOWN, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_MIDDLE_DOWN); });
  myPanel->Bind(wxEVT_MIDDLE_UP, [locMouse](wxMouseEvent& e) { locMouse(e, UI_MOUSE_MIDDLE_UP); });
  myPanel->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
    NotifyPictureWheel(UI_CLIENT_AREA, e.GetWheelRotation(), e.GetX(), e.GetY());
  });
  myPanel->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void UI_ToolFrame::SetBackground(const wxBitmap& aBitmap)
{
  myBackground = aBitmap;
  // With a picture the paint covers the whole panel and nothing is erased.
  myPanel->SetBackgroundStyle(aBitmap.IsOk() ? wxBG_STYLE_PAINT : wxBG_STYLE_ERASE);
  // The background is erased when the picture was taken away, which wipes its remains.
  myPanel->Refresh(!aBitmap.IsOk());
}

void UI_ToolFrame::NotifyItem(int aControlId, int aNote, int anItem, int aColumn)
{
  // Lists filled or changed by code inside a Silence scope report nothing.
  if (myHooks && !IsSilent())
    myHooks->OnItem(aControlId, aNote, anItem, aColumn);
}

void UI_ToolFrame::NotifyPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers)
{
  if (myHooks)
    myHooks->OnPictureMouse(aControlId, anEvent, anX, aY, someModifiers);
}

void UI_ToolFrame::NotifyPictureWheel(int aControlId, int aDelta, int anX, int aY)
{
  if (myHooks)
    myHooks->OnPictureWheel(aControlId, aDelta, anX, aY);
}

// Passes on the hook's answer; without hooks it is false.
bool UI_ToolFrame::NotifyListKey(int aControlId, int aVirtualKey, int someModifiers)
{
  return myHooks && myHooks->OnListKey(aControlId, aVirtualKey, someModifiers);
}

// Shows the window and returns after EndModal has stopped the loop, with the result given there. A
// call while the window already runs modally returns -1 and leaves the running loop alone.
int UI_ToolFrame::RunModal()
{
  if (myModalLoop)
    return -1;
  myModalResult = 0;
  Show(true);
  Raise();
  {
    // Every other top-level window is disabled while the loop runs.
    wxWindowDisabler locDisabler(this);
    wxGUIEventLoop locLoop;
    // Tells EndModal which loop to stop. It points to a local object, so it is cleared before the
    // block ends; a later EndModal then finds nothing to stop.
    myModalLoop = &locLoop;
    // Puts the window on the stack of UI_BoxOwner, so that message boxes open above it. The
    // toolkit's modal hook sees dialogs, not this loop.
    UI_EnterModal(this);
    locLoop.Run();
    UI_LeaveModal(this);
    myModalLoop = nullptr;
  }
  // The block above has ended, so the other windows are enabled again before this one disappears.
  Hide();
  return myModalResult;
}

// Does nothing outside a modal run. The result is stored first; RunModal goes on once the current
// handler has returned to the loop.
void UI_ToolFrame::EndModal(int aResult)
{
  if (!myModalLoop)
    return;
  myModalResult = aResult;
  myModalLoop->Exit();
}

// Null for a null handle and for a window that is not a tool frame.
UI_ToolFrame* UI_ToolFrameOf(UI_Window aWindow)
{
  return dynamic_cast<UI_ToolFrame*>(locWin(aWindow));
}

// The window starts hidden. The frame keeps the hooks pointer and calls it from its events, so the
// hooks must live as long as the window; null is allowed and drops the events.
UI_Window UI_CreateToolWindow(UI_Window aParent, const char* aTitle, int aClientWidth, int aClientHeight, int aStyle,
                              UI_ToolWindowHooks* aHooks)
{
  return locHandle(new UI_ToolFrame(locWin(aParent), aTitle, aClientWidth, aClientHeight, aStyle, aHooks));
}

bool UI_AddControl(UI_Window aWindow, int aKind, int aControlId, int anX, int aY, int aWidth, int aHeight,
                   const char* aText)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  // An id can be used once per window, across all notebook pages, because every lookup goes by the
  // id alone.
  if (!locFrame || locFrame->Find(aControlId))
    return false;
  wxWindow* locControl = locMake(locFrame, aKind, aControlId, wxPoint(anX, aY), wxSize(aWidth, aHeight),
                                 wxString::FromUTF8(aText ? aText : ""));
  if (!locControl)
    return false;
  locFrame->Add(aControlId, locControl);
  return true;
}

// Stops at the first control that fails and keeps those already made: if the third of five fails,
// two remain and the last two are not tried.
bool UI_AddControls(UI_Window aWindow, const UI_PlacedControl* someControls, int aCount)
{
  for (int i = 0; i < aCount; ++i)
  {
    const UI_PlacedControl& c = someControls[i];
    if (!UI_AddControl(aWindow, c.myKind, c.myId, c.myX, c.myY, c.myWidth, c.myHeight, c.myText))
      return false;
  }
  return true;
}

bool UI_HasControl(UI_Window aWindow, int aControlId)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  return locFrame && locFrame->Find(aControlId);
}

// Edits and combo boxes have a value, which is set without reporting a change. The rest take the
// text as their label; a bitmap button repaints itself in its own SetLabel.
void UI_SetControlText(UI_Window aWindow, int aControlId, const char* aText)
{
  const wxString locText = wxString::FromUTF8(aText ? aText : "");
  if (wxTextCtrl* locEdit = locControl<wxTextCtrl>(aWindow, aControlId))
    locEdit->ChangeValue(locText);
  else if (wxComboBox* locCombo = locControl<wxComboBox>(aWindow, aControlId))
  {
    UI_ToolFrame::Silence locSilence(UI_ToolFrameOf(aWindow));
    locCombo->ChangeValue(locText);
  }
  else if (wxWindow* locOther = locControl<wxWindow>(aWindow, aControlId))
    locOther->SetLabel(locText);
}

std::string UI_GetControlText(UI_Window aWindow, int aControlId)
{
  if (wxTextCtrl* locEdit = locControl<wxTextCtrl>(aWindow, aControlId))
    return locEdit->GetValue().utf8_string();
  // Asked before wxChoice, from which the GTK combo box derives: as a choice it would give the
  // selected entry instead of the typed text.
  if (wxComboBox* locCombo = locControl<wxComboBox>(aWindow, aControlId))
    return locCombo->GetValue().utf8_string();
  if (wxChoice* locChoice = locControl<wxChoice>(aWindow, aControlId))
    return locChoice->GetStringSelection().utf8_string();
  if (wxWindow* locOther = locControl<wxWindow>(aWindow, aControlId))
    return locOther->GetLabel().utf8_string();
  return std::string();
}

void UI_SetControlTooltip(UI_Window aWindow, int aControlId, const char* aText)
{
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
    locControlWindow->SetToolTip(wxString::FromUTF8(aText ? aText : ""));
}

// Holds for the tooltips of the whole program, not for one window.
void UI_SetTooltipDelay(int aMilliseconds)
{
  wxToolTip::Enable(true);
  wxToolTip::SetDelay(aMilliseconds);
}

void UI_FocusControl(UI_Window aWindow, int aControlId)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  if (wxWindow* locControl = locFrame ? locFrame->Find(aControlId) : nullptr)
    locControl->SetFocus();
}

// 0 when the focus is in another window or in none of the registered controls.
int UI_GetFocusedControl(UI_Window aWindow)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  return locFrame ? locFrame->IdOf(wxWindow::FindFocus()) : 0;
}

void UI_EnableControl(UI_Window aWindow, int aControlId, bool anEnableFlag)
{
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
    locControlWindow->Enable(anEnableFlag);
}

// Also false when a parent is disabled, as the whole frame is while another tool window runs
// modally.
bool UI_IsControlEnabled(UI_Window aWindow, int aControlId)
{
  wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId);
  return locControlWindow && locControlWindow->IsEnabled();
}

void UI_ShowControl(UI_Window aWindow, int aControlId, bool aShowFlag)
{
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
    locControlWindow->Show(aShowFlag);
}

void UI_SetControlRect(UI_Window aWindow, int aControlId, int anX, int aY, int aWidth, int aHeight)
{
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
    locControlWindow->SetSize(anX, aY, aWidth, aHeight);
}

// Tells the control's own state. On a notebook page that is not in front, a control can still
// answer true.
bool UI_IsControlShown(UI_Window aWindow, int aControlId)
{
  wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId);
  return locControlWindow && locControlWindow->IsShown();
}

// A progress bar has no lower bound, so aMin is ignored, and its range is kept at 1 or more.
void UI_SetSliderRange(UI_Window aWindow, int aControlId, int aMin, int aMax)
{
  if (wxSlider* locSlider = locControl<wxSlider>(aWindow, aControlId))
    locSlider->SetRange(aMin, aMax);
  else if (wxGauge* locGauge = locControl<wxGauge>(aWindow, aControlId))
    locGauge->SetRange(std::max(aMax, 1));
}

// A progress bar is clamped to its current range, so the range must be set first: position 250
// before a range of 500 stays at the initial 100.
void UI_SetSliderPos(UI_Window aWindow, int aControlId, int aPosition)
{
  if (wxSlider* locSlider = locControl<wxSlider>(aWindow, aControlId))
    locSlider->SetValue(aPosition);
  else if (wxGauge* locGauge = locControl<wxGauge>(aWindow, aControlId))
    locGauge->SetValue(std::clamp(aPosition, 0, locGauge->GetRange()));
}

int UI_GetSliderPos(UI_Window aWindow, int aControlId)
{
  if (wxGauge* locGauge = locControl<wxGauge>(aWindow, aControlId))
    return locGauge->GetValue();
  wxSlider* locSlider = locControl<wxSlider>(aWindow, aControlId);
  return locSlider ? locSlider->GetValue() : 0;
}

// The UI_Combo functions look for a wxChoice. On GTK a wxComboBox is one too, so they serve the
// combo box with an edit as well.
void UI_ComboClear(UI_Window aWindow, int aControlId)
{
  if (wxChoice* locCombo = locControl<wxChoice>(aWindow, aControlId))
    locCombo->Clear();
}

void UI_ComboAdd(UI_Window aWindow, int aControlId, const char* aText)
{
  if (wxChoice* locCombo = locControl<wxChoice>(aWindow, aControlId))
    locCombo->Append(wxString::FromUTF8(aText ? aText : ""));
}

void UI_ComboInsert(UI_Window aWindow, int aControlId, int anIndex, const char* aText)
{
  wxChoice* locCombo = locControl<wxChoice>(aWindow, aControlId);
  // An index equal to the count appends: with three entries 0 to 3 are accepted, and anything else
  // is ignored.
  if (locCombo && anIndex >= 0 && anIndex <= int(locCombo->GetCount()))
    locCombo->Insert(wxString::FromUTF8(aText ? aText : ""), (unsigned int)anIndex);
}

void UI_ComboSelect(UI_Window aWindow, int aControlId, int anIndex)
{
  wxChoice* locCombo = locControl<wxChoice>(aWindow, aControlId);
  // There is no lower test, so -1 passes and clears the selection. SetSelection sends no event.
  if (locCombo && anIndex < int(locCombo->GetCount()))
    locCombo->SetSelection(anIndex);
}

// -1 stands both for no selection and for no such combo box.
int UI_ComboGetSelection(UI_Window aWindow, int aControlId)
{
  wxChoice* locCombo = locControl<wxChoice>(aWindow, aControlId);
  return locCombo ? locCombo->GetSelection() : -1;
}

int UI_ComboGetCount(UI_Window aWindow, int aControlId)
{
  wxChoice* locCombo = locControl<wxChoice>(aWindow, aControlId);
  return locCombo ? int(locCombo->GetCount()) : 0;
}

void UI_SetControlColour(UI_Window aWindow, int aControlId, uint32_t aColour)
{
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
  {
    locControlWindow->SetBackgroundColour(locColour(aColour));
    locControlWindow->Refresh();
  }
}

void UI_ClearControlColour(UI_Window aWindow, int aControlId)
{
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
  {
    // The null colour gives the control back the background of the theme.
    locControlWindow->SetBackgroundColour(wxNullColour);
    locControlWindow->Refresh();
  }
}

// Without such a control the position given is (0, 0). Either pointer may be null when that value
// is not wanted.
void UI_GetControlScreenPos(UI_Window aWindow, int aControlId, int* anX, int* aY)
{
  wxPoint locPos(0, 0);
  if (wxWindow* locControlWindow = locControl<wxWindow>(aWindow, aControlId))
    locPos = locControlWindow->GetScreenPosition();
  if (anX)
    *anX = locPos.x;
  if (aY)
    *aY = locPos.y;
}

void UI_RaiseWindow(UI_Window aWindow)
{
  if (wxWindow* locWindow = locWin(aWindow))
    locWindow->Raise();
}

void UI_EnableClientMouse(UI_Window aWindow)
{
  if (UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow))
    locFrame->EnableClientMouse();
}

void UI_SetToolWindowBackground(UI_Window aWindow, const uint32_t* somePixels, int aWidth, int aHeight)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  if (!locFrame)
    return;
  // No pixels or an empty size take the picture away and bring back normal erasing.
  if (!somePixels || aWidth <= 0 || aHeight <= 0)
  {
    locFrame->SetBackground(wxNullBitmap);
    return;
  }
  locFrame->SetBackground(locBitmap(somePixels, aWidth, aHeight));
}

void UI_SetPicture(UI_Window aWindow, int aControlId, const uint32_t* somePixels, int aWidth, int aHeight)
{
  if (UI_PictureControl* locPicture = locControl<UI_PictureControl>(aWindow, aControlId))
  {
    locPicture->myPicture = somePixels && aWidth > 0 && aHeight > 0 ? locBitmap(somePixels, aWidth, aHeight) : wxNullBitmap;
    // The paint handler clears and redraws everything, so no erase is needed.
    locPicture->Refresh(false);
  }
}

void UI_SetPictureText(UI_Window aWindow, int aControlId, const char* aText, int anX, int aY, uint32_t aColour,
                       int anAlign)
{
  if (UI_PictureControl* locPicture = locControl<UI_PictureControl>(aWindow, aControlId))
  {
    locPicture->myTextAlign = anAlign;
    locPicture->myText = wxString::FromUTF8(aText ? aText : "");
    locPicture->myTextPos = wxPoint(anX, aY);
    // Red is in the high byte here, as in the pictures and unlike UI_SetControlColour.
    locPicture->myTextColour = wxColour((aColour >> 16) & 0xFF, (aColour >> 8) & 0xFF, aColour & 0xFF);
    locPicture->Refresh(false);
  }
}

// -1 when aWindow is no tool window or already runs modally, so results passed to
// UI_EndToolWindowModal are best kept apart from it.
int UI_RunToolWindowModal(UI_Window aWindow)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  return locFrame ? locFrame->RunModal() : -1;
}

void UI_EndToolWindowModal(UI_Window aWindow, int aResult)
{
  if (UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow))
    locFrame->EndModal(aResult);
}

bool UI_IsToolWindowModal(UI_Window aWindow)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  return locFrame && locFrame->IsModal();
}

// On cancel aColour and the custom colours stay as they were. Otherwise both are written back, so
// a caller that keeps the array offers the same custom colours next time.
bool UI_ChooseColour(UI_Window aParent, uint32_t& aColour, uint32_t (&someCustomColours)[16])
{
  wxColourData locData;
  locData.SetColour(locColour(aColour));
  for (int i = 0; i < 16; ++i)
    locData.SetCustomColour(i, locColour(someCustomColours[i]));
  wxColourDialog locDialog(locWin(aParent), &locData);
  if (locDialog.ShowModal() != wxID_OK)
    return false;
  const wxColourData& locResult = locDialog.GetColourData();
  const wxColour locChosen = locResult.GetColour();
  // Packed with red lowest, the reverse of locColour: red 0x10, green 0x20, blue 0x30 give
  // 0x302010.
  aColour = uint32_t(locChosen.Red()) | (uint32_t(locChosen.Green()) << 8) | (uint32_t(locChosen.Blue()) << 16);
  for (int i = 0; i < 16; ++i)
  {
    const wxColour locCustom = locResult.GetCustomColour(i);
    // A slot the dialog left without a colour becomes 0, which is black.
    someCustomColours[i] = locCustom.IsOk() ? uint32_t(locCustom.Red()) | (uint32_t(locCustom.Green()) << 8) |
                                                (uint32_t(locCustom.Blue()) << 16)
                                            : 0;
  }
  return true;
}

// Returns the index of the new page, or -1 without such a notebook. Adding the first page can
// select it and send a page change, which the silence holds back.
int UI_NotebookAddPage(UI_Window aWindow, int aControlId, const char* aTitle)
{
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aControlId);
  if (!locBook)
    return -1;
  UI_ToolFrame::Silence locSilence(UI_ToolFrameOf(aWindow));
  wxPanel* locPage = new wxPanel(locBook, wxID_ANY);
  locBook->AddPage(locPage, wxString::FromUTF8(aTitle ? aTitle : ""), false);
  return int(locBook->GetPageCount()) - 1;
}

int UI_NotebookGetPageCount(UI_Window aWindow, int aControlId)
{
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aControlId);
  return locBook ? int(locBook->GetPageCount()) : 0;
}

std::string UI_NotebookGetPageTitle(UI_Window aWindow, int aControlId, int aPage)
{
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aControlId);
  if (!locBook || aPage < 0 || aPage >= int(locBook->GetPageCount()))
    return std::string();
  return locBook->GetPageText(size_t(aPage)).utf8_string();
}

// A page out of range is ignored and the current one stays in front.
void UI_NotebookSelect(UI_Window aWindow, int aControlId, int aPage)
{
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aControlId);
  if (!locBook || aPage < 0 || aPage >= int(locBook->GetPageCount()))
    return;
  UI_ToolFrame::Silence locSilence(UI_ToolFrameOf(aWindow));
  locBook->ChangeSelection(size_t(aPage));
}

int UI_NotebookGetSelection(UI_Window aWindow, int aControlId)
{
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aControlId);
  return locBook ? locBook->GetSelection() : -1;
}

// Gives the middle of a page's tab on the screen. False when the notebook is not visible, the page
// does not exist or its tab is not found, for example when it is scrolled out of the row.
bool UI_NotebookGetTabScreenPoint(UI_Window aWindow, int aControlId, int aPage, int* anX, int* aY)
{
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aControlId);
  if (!locBook || !locBook->IsShownOnScreen() || aPage < 0 || aPage >= int(locBook->GetPageCount()))
    return false;
  // The toolkit tells which tab lies under a point; the tab is the box of
  // the points that answer aPage.
  const wxSize locSize = locBook->GetSize();
  // The box starts inside out, so the first hit sets all four sides; a right side still at -1
  // means no hit.
  int locLeft = locSize.x, locTop = locSize.y, locRight = -1, locBottom = -1;
  // Looks at every second pixel of the top 80 rows, where the tabs are expected: at most 8000 hit
  // tests for a notebook 400 wide.
  for (int y = 0; y < locSize.y && y < 80; y += 2)
    for (int x = 0; x < locSize.x; x += 2)
      if (locBook->HitTest(wxPoint(x, y)) == aPage)
      {
        locLeft = std::min(locLeft, x);
        locRight = std::max(locRight, x);
        locTop = std::min(locTop, y);
        locBottom = std::max(locBottom, y);
      }
  if (locRight < 0)
    return false;
  // Hits from x 60 to 118 and y 4 to 26 give the point (89, 15), which is then turned into screen
  // coordinates.
  const wxPoint locAt = locBook->ClientToScreen(wxPoint((locLeft + locRight) / 2, (locTop + locBottom) / 2));
  if (anX)
    *anX = locAt.x;
  if (aY)
    *aY = locAt.y;
  return true;
}

// Chooses where controls added from now on are placed; those already made stay where they are. A
// failed call leaves the earlier choice in force, so its result should be tested before adding
// controls.
bool UI_SetControlHost(UI_Window aWindow, int aNotebookId, int aPage)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  if (!locFrame)
    return false;
  // Id 0 ends the placing on a page.
  if (aNotebookId == 0)
  {
    locFrame->SetAddParent(nullptr);
    return true;
  }
  wxNotebook* locBook = locControl<wxNotebook>(aWindow, aNotebookId);
  if (!locBook || aPage < 0 || aPage >= int(locBook->GetPageCount()))
    return false;
  locFrame->SetAddParent(locBook->GetPage(size_t(aPage)));
  return true;
}
