/*
 * Draws picture buttons as windows of their own inside a tool frame and turns mouse input on them
 * into clicked and held notes. A press captures the mouse and may start a one-shot timer, the
 * timer marks the press as held, and the release decides whether it was a click. Buttons are found
 * through the frame's control list, which also lets one button clear the hot or checked state of
 * the others. The public functions look a button up by window and id, and a failed lookup changes
 * nothing.
 */
#include "ui_bitmapbutton.h"

#include "ui_controls_internal.h"

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <set>
#include <vector>

namespace
{
  // A bitmap from 0xRRGGBB pixels, magenta masked out.
  wxBitmap locBitmap(const uint32_t* somePixels, int aWidth, int aHeight)
  {
    // Null pixels or an empty size give an invalid bitmap. OnPaint tests IsOk, so such a state
    // shows the bare background and the label.
    if (!somePixels || aWidth <= 0 || aHeight <= 0)
      return wxBitmap();
    wxImage locImage(aWidth, aHeight);
    unsigned char* locData = locImage.GetData();
    for (int i = 0; i < aWidth * aHeight; ++i)
    {
      // wxImage keeps three bytes per pixel in the order red, green, blue: 0x123456 is stored as
      // 0x12, 0x34, 0x56.
      locData[3 * i + 0] = (somePixels[i] >> 16) & 0xFF;
      locData[3 * i + 1] = (somePixels[i] >> 8) & 0xFF;
      locData[3 * i + 2] = somePixels[i] & 0xFF;
    }
    // The mask has to be on the image before the conversion, because the bitmap takes it over from
    // there.
    locImage.SetMaskColour(0xFF, 0x00, 0xFF);
    return wxBitmap(locImage);
  }

  class locBitmapButton : public wxWindow
  {
  public:
    locBitmapButton(UI_ToolFrame* aFrame, int aKind, int aControlId, const wxPoint& aPos, const wxSize& aSize)
      : wxWindow(aFrame->GetAddParent(), wxID_ANY, aPos, aSize, wxBORDER_NONE), myFrame(aFrame), myKind(aKind),
        myControlId(aControlId), myTimer(this)
    {
      // The paint handler fills the whole client area, so the toolkit must not erase it first.
      SetBackgroundStyle(wxBG_STYLE_PAINT);
      Bind(wxEVT_PAINT, &locBitmapButton::OnPaint, this);
      Bind(wxEVT_LEFT_DOWN, &locBitmapButton::OnLeftDown, this);
      // The second press of a quick pair arrives as a double click instead of a press. Without
      // this binding its release would find myDownFlag false and the click would be lost.
      Bind(wxEVT_LEFT_DCLICK, &locBitmapButton::OnLeftDown, this);
      Bind(wxEVT_LEFT_UP, &locBitmapButton::OnLeftUp, this);
      Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { SetHot(true); });
      Bind(wxEVT_MOTION, [this](wxMouseEvent& anEvent) {
        SetHot(true);
        anEvent.Skip();
      });
      Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHot(false); });
      Bind(wxEVT_TIMER, &locBitmapButton::OnHoldTimer, this);
    }

    void SetBitmaps(const wxBitmap& aNormal, const wxBitmap& aHot, const wxBitmap& aChecked)
    {
      myBitmaps[0] = aNormal;
      myBitmaps[1] = aHot;
      myBitmaps[2] = aChecked;
      Refresh();
    }
    // Read at the next press; a timer already running keeps its old time.
    void SetHoldTime(int aMilliseconds) { myHoldTime = aMilliseconds; }
    void SetLabel(const wxString& aLabel) override
    {
      wxWindow::SetLabel(aLabel);
      Refresh();
    }
    bool IsChecked() const { return myCheckedFlag; }
    // Sends no note, so code can set the state without being called back.
    void SetChecked(bool aCheckFlag)
    {
      if (myCheckedFlag == aCheckFlag)
        return;
      myCheckedFlag = aCheckFlag;
      Refresh();
    }
    int GetKind() const { return myKind; }
    // Under the mouse; a leave lost after a capture is made good by the
    // next button entered.
    void SetHot(bool aHotFlag);

  private:
    void OnPaint(wxPaintEvent&)
    {
      // Drawn off screen and put up at once: a picture taken meanwhile never
      // sees the bare background.
      wxBufferedPaintDC locDc(this);
      const wxSize locSize = GetClientSize();
      locDc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
      locDc.SetPen(*wxTRANSPARENT_PEN);
      locDc.DrawRectangle(0, 0, locSize.x, locSize.y);
      // The flag may be out of date, so the real pointer position is asked as well before the hot
      // picture is used.
      const bool locHot = myHotFlag && GetClientRect().Contains(ScreenToClient(wxGetMousePosition()));
      const wxBitmap& locBitmap = myCheckedFlag ? myBitmaps[2] : (locHot ? myBitmaps[1] : myBitmaps[0]);
      // Centred: a picture 20 wide in a button 24 wide starts at x = 2. A larger one gets a
      // negative start and is cut on both sides.
      if (locBitmap.IsOk())
        locDc.DrawBitmap(locBitmap, (locSize.x - locBitmap.GetWidth()) / 2, (locSize.y - locBitmap.GetHeight()) / 2,
                         true);
      if (!GetLabel().empty())
      {
        locDc.SetFont(GetFont());
        locDc.SetTextForeground(*wxBLACK);
        locDc.DrawLabel(GetLabel(), GetClientRect(), wxALIGN_CENTRE);
      }
    }
    void OnLeftDown(wxMouseEvent&)
    {
      myHeldFlag = false;
      myDownFlag = true;
      // With the capture the release arrives here even when the pointer has left the button by
      // then.
      if (!HasCapture())
        CaptureMouse();
      if (myHoldTime > 0)
        myTimer.StartOnce(myHoldTime);
    }
    void OnHoldTimer(wxTimerEvent&)
    {
      // With the pointer off the button the hold does not count. The timer fires once per press,
      // so a release back inside is then an ordinary click.
      if (!myDownFlag || !GetClientRect().Contains(ScreenToClient(wxGetMousePosition())))
        return;
      // Set before the note, so that a release handled while the receiver is still running is not
      // taken for a click.
      myHeldFlag = true;
      myFrame->Notify(myControlId, UI_NOTE_HELD);
    }
    void OnLeftUp(wxMouseEvent& anEvent)
    {
      myTimer.Stop();
      // The capture is given back before Click, whose receiver may open another window that needs
      // the mouse.
      if (HasCapture())
        ReleaseMouse();
      const bool locInside = GetClientRect().Contains(anEvent.GetPosition());
      if (!locInside)
        SetHot(false);
      // With a hold time of 400 ms, a release inside after 150 ms clicks; one after 600 ms, with
      // the hold already told, does not.
      const bool locClick = myDownFlag && !myHeldFlag && locInside;
      myDownFlag = false;
      myHeldFlag = false;
      if (!locClick)
        return;
      Click();
    }
    void Click();

    UI_ToolFrame* myFrame;
    int myKind;
    int myControlId;
    wxTimer myTimer;
    // Index 0 is normal, 1 hot, 2 checked.
    wxBitmap myBitmaps[3];
    int myHoldTime = 0;
    bool myCheckedFlag = false;
    bool myHotFlag = false;
    bool myDownFlag = false;
    bool myHeldFlag = false;
  };

  void locBitmapButton::SetHot(bool aHotFlag)
  {
    // Runs before the test for a change, so a stale hot neighbour is cleared even when this button
    // is hot already. The inner calls pass false and therefore go no deeper.
    if (aHotFlag)
      for (const auto& locEntry : myFrame->GetControls())
      {
        locBitmapButton* locOther = dynamic_cast<locBitmapButton*>(locEntry.second);
        if (locOther && locOther != this)
          locOther->SetHot(false);
      }
    if (myHotFlag == aHotFlag)
      return;
    myHotFlag = aHotFlag;
    Refresh();
  }

  // The new state is in place before the note goes out, so the receiver reads it with
  // UI_IsControlChecked. Clicking a radio button that is already checked leaves it checked and
  // still sends the note.
  void locBitmapButton::Click()
  {
    if (myKind == UI_BITMAP_CHECK)
      SetChecked(!myCheckedFlag);
    else if (myKind == UI_BITMAP_RADIO)
    {
      for (const auto& locEntry : myFrame->GetControls())
      {
        locBitmapButton* locOther = dynamic_cast<locBitmapButton*>(locEntry.second);
        if (locOther && locOther != this && locOther->GetKind() == UI_BITMAP_RADIO)
          locOther->SetChecked(false);
      }
      SetChecked(true);
    }
    myFrame->Notify(myControlId, UI_NOTE_CLICKED);
  }

  // The pointer over the window's background: no button is under the mouse
  // (crossing events can go missing around a capture).
  void locWatchBackground(UI_ToolFrame* aFrame)
  {
    // Called for every button added, but the panel must get its handlers once; the set remembers
    // which panels have them.
    static std::set<wxWindow*> ourWatched;
    wxPanel* locPanel = aFrame->GetPanel();
    if (!ourWatched.insert(locPanel).second)
      return;
    locPanel->Bind(wxEVT_MOTION, [aFrame](wxMouseEvent& anEvent) {
      for (const auto& locEntry : aFrame->GetControls())
        if (locBitmapButton* locButton = dynamic_cast<locBitmapButton*>(locEntry.second))
          locButton->SetHot(false);
      anEvent.Skip();
    });
    locPanel->Bind(wxEVT_DESTROY, [locPanel](wxWindowDestroyEvent& anEvent) {
      // Destroy events of child windows travel up to the panel too, hence the test. The entry is
      // removed so that a later panel at the same address is bound again.
      if (anEvent.GetEventObject() == locPanel)
        ourWatched.erase(locPanel);
      anEvent.Skip();
    });
  }

  // Null for an unknown window, an unknown id or a control of another class.
  locBitmapButton* locButton(UI_Window aWindow, int aControlId)
  {
    UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
    return locFrame ? dynamic_cast<locBitmapButton*>(locFrame->Find(aControlId)) : nullptr;
  }
}

bool UI_AddBitmapButton(UI_Window aWindow, int aKind, int aControlId, int anX, int aY, int aWidth, int aHeight)
{
  UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow);
  if (!locFrame || locFrame->Find(aControlId))
    return false;
  locFrame->Add(aControlId, new locBitmapButton(locFrame, aKind, aControlId, wxPoint(anX, aY), wxSize(aWidth, aHeight)));
  locWatchBackground(locFrame);
  return true;
}

void UI_SetButtonBitmaps(UI_Window aWindow, int aControlId, const uint32_t* someNormal, const uint32_t* someHot,
                         const uint32_t* someChecked, int aWidth, int aHeight)
{
  if (locBitmapButton* locControl = locButton(aWindow, aControlId))
    locControl->SetBitmaps(locBitmap(someNormal, aWidth, aHeight), locBitmap(someHot, aWidth, aHeight),
                           locBitmap(someChecked, aWidth, aHeight));
}

void UI_SetButtonHoldTime(UI_Window aWindow, int aControlId, int aMilliseconds)
{
  if (locBitmapButton* locControl = locButton(aWindow, aControlId))
    locControl->SetHoldTime(aMilliseconds);
}

// Serves the toolkit's own check boxes as well, so callers need not know which sort of control
// stands behind the id.
void UI_SetControlChecked(UI_Window aWindow, int aControlId, bool aCheckFlag)
{
  if (locBitmapButton* locControl = locButton(aWindow, aControlId))
    locControl->SetChecked(aCheckFlag);
  else if (UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow))
    if (wxCheckBox* locCheck = dynamic_cast<wxCheckBox*>(locFrame->Find(aControlId)))
      locCheck->SetValue(aCheckFlag);
}

bool UI_IsControlChecked(UI_Window aWindow, int aControlId)
{
  if (locBitmapButton* locControl = locButton(aWindow, aControlId))
    return locControl->IsChecked();
  if (UI_ToolFrame* locFrame = UI_ToolFrameOf(aWindow))
    if (wxCheckBox* locCheck = dynamic_cast<wxCheckBox*>(locFrame->Find(aControlId)))
      return locCheck->GetValue();
  return false;
}
