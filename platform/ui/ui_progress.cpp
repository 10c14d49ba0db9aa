/*
 * Shows up to three progress bars while work runs, and a splash window with a picture and eight
 * text slots. The bar setters only store values under the box's lock; the box's Show copies them
 * into the controls, called by a 100 ms timer or, when the work occupies the UI thread, by
 * UI_ProgressPump from inside the work. A worker run ends with a queued call that closes the modal
 * dialog, after which the thread is joined. The splash keeps its texts in the window itself and
 * redraws at once on a change.
 */
#include "ui_dialogs.h"

#include "ui_boxowner.h"
#include "ui_invoke.h"

#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
  constexpr int MAX_BARS = 3;

  struct locBarState
  {
    int myRange = 1;
    int myPos = 0;
    std::string myText;
  };
}

// The bars' values are kept here under the lock; the box's timer shows them on
// the UI thread, so a worker never touches a control.
struct UI_ProgressBox
{
  // Guards myBars, which a worker writes while the UI thread reads them.
  std::mutex myMutex;
  locBarState myBars[MAX_BARS];
  int myBarCount = 0;
  wxDialog* myDialog = nullptr;
  wxGauge* myGauges[MAX_BARS] = {};
  wxStaticText* myTexts[MAX_BARS] = {};
  wxTimer* myTimer = nullptr;
  // While set, the close box does not close the dialog; the request is only recorded in
  // myCloseAskedFlag.
  bool myRunningFlag = false;
  // Set while the box is shown without ShowModal; UI_ProgressPump does nothing unless it is set.
  bool myHereFlag = false;
  std::chrono::steady_clock::time_point myLastPump;
  bool myCloseAskedFlag = false;
  std::string myBusyText;

  void Show()
  {
    std::lock_guard<std::mutex> locLock(myMutex);
    for (int b = 0; b < myBarCount; ++b)
    {
      // The values are limited only for display: with range 10 and position 15 the gauge shows 10,
      // while UI_ProgressGetPos still answers 15. The range is set before the value, since a gauge
      // takes no value above its range.
      myGauges[b]->SetRange(std::max(1, myBars[b].myRange));
      myGauges[b]->SetValue(std::clamp(myBars[b].myPos, 0, std::max(1, myBars[b].myRange)));
      const wxString t = wxString::FromUTF8(myBars[b].myText);
      // An unchanged label is left alone, which spares a repaint at each timer tick.
      if (myTexts[b]->GetLabel() != t)
        myTexts[b]->SetLabel(t);
    }
  }
};

UI_ProgressBox* UI_CreateProgressBox(UI_Window aParent, const char* aCaption, int aBarCount)
{
  // No box without the toolkit running (a program without windows, say).
  if (!wxTheApp)
    return nullptr;
  UI_ProgressBox* locBox = new UI_ProgressBox;
  // A request for 5 bars gives 3 and one for 0 gives 1. The accessors check against this count, so
  // a bar that was not made is ignored.
  locBox->myBarCount = std::clamp(aBarCount, 1, MAX_BARS);
  UI_InvokeSync([&]() {
    wxDialog* d = new wxDialog(reinterpret_cast<wxWindow*>(aParent), wxID_ANY, wxString::FromUTF8(aCaption ? aCaption : ""),
                               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
    wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
    for (int b = 0; b < locBox->myBarCount; ++b)
    {
      locBox->myTexts[b] = new wxStaticText(d, wxID_ANY, "", wxDefaultPosition, wxSize(420, -1), wxST_NO_AUTORESIZE);
      locBox->myGauges[b] = new wxGauge(d, wxID_ANY, 1, wxDefaultPosition, wxSize(420, 18));
      s->Add(locBox->myTexts[b], 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
      s->Add(locBox->myGauges[b], 0, wxEXPAND | wxALL, 8);
    }
    d->SetSizerAndFit(s);
    // During a run the close is vetoed and noted, and the busy text, if there is one, is shown.
    // The work is not interrupted: the caller learns of the request from aCloseAskedOut once the
    // work has returned.
    d->Bind(wxEVT_CLOSE_WINDOW, [locBox](wxCloseEvent& e) {
      if (locBox->myRunningFlag)
      {
        locBox->myCloseAskedFlag = true;
        if (!locBox->myBusyText.empty())
          wxMessageBox(wxString::FromUTF8(locBox->myBusyText), locBox->myDialog->GetTitle(), wxOK | wxICON_WARNING,
                       locBox->myDialog);
        if (e.CanVeto())
          e.Veto();
        return;
      }
      locBox->myDialog->EndModal(wxID_CANCEL);
    });
    locBox->myTimer = new wxTimer(d);
    d->Bind(wxEVT_TIMER, [locBox](wxTimerEvent&) { locBox->Show(); });
    locBox->myDialog = d;
  });
  // myDialog is set last in the call above, so null here means that no dialog was built.
  if (!locBox->myDialog)
  {
    delete locBox;
    return nullptr;
  }
  return locBox;
}

void UI_DestroyProgressBox(UI_ProgressBox* aBox)
{
  if (!aBox)
    return;
  UI_InvokeSync([&]() {
    // The timer is stopped and deleted before the box, because its handler reads the box.
    // UI_LeaveModal covers a box destroyed while still shown modeless.
    aBox->myTimer->Stop();
    delete aBox->myTimer;
    UI_LeaveModal(aBox->myDialog);
    aBox->myDialog->Destroy();
  });
  delete aBox;
}

void UI_ProgressSetRange(UI_ProgressBox* aBox, int aBar, int aRange)
{
  if (!aBox || aBar < 0 || aBar >= aBox->myBarCount)
    return;
  std::lock_guard<std::mutex> locLock(aBox->myMutex);
  // A new range also puts the position back to 0, so the range has to be set before the position:
  // position 5 followed by range 20 leaves 0.
  aBox->myBars[aBar].myRange = std::max(1, aRange);
  aBox->myBars[aBar].myPos = 0;
}

void UI_ProgressSetPos(UI_ProgressBox* aBox, int aBar, int aPos)
{
  if (!aBox || aBar < 0 || aBar >= aBox->myBarCount)
    return;
  std::lock_guard<std::mutex> locLock(aBox->myMutex);
  aBox->myBars[aBar].myPos = aPos;
}

void UI_ProgressSetText(UI_ProgressBox* aBox, int aBar, const char* aText)
{
  if (!aBox || aBar < 0 || aBar >= aBox->myBarCount)
    return;
  std::lock_guard<std::mutex> locLock(aBox->myMutex);
  aBox->myBars[aBar].myText = aText ? aText : "";
}

int UI_ProgressGetPos(UI_ProgressBox* aBox, int aBar)
{
  if (!aBox || aBar < 0 || aBar >= aBox->myBarCount)
    return 0;
  std::lock_guard<std::mutex> locLock(aBox->myMutex);
  return aBox->myBars[aBar].myPos;
}

std::string UI_ProgressGetText(UI_ProgressBox* aBox, int aBar)
{
  if (!aBox || aBar < 0 || aBar >= aBox->myBarCount)
    return "";
  std::lock_guard<std::mutex> locLock(aBox->myMutex);
  return aBox->myBars[aBar].myText;
}

// Runs aWork on a new thread while the dialog's modal loop keeps the UI thread alive. ShowModal is
// called directly, so the caller must be on the UI thread.
void UI_ProgressRun(UI_ProgressBox* aBox, const std::function<void()>& aWork, const char* aBusyText,
                    bool* aCloseAskedOut)
{
  if (aCloseAskedOut)
    *aCloseAskedOut = false;
  if (!aBox)
    return;
  aBox->myBusyText = aBusyText ? aBusyText : "";
  aBox->myCloseAskedFlag = false;
  // Set before the thread starts, because the close handler and the finishing call both depend on
  // it.
  aBox->myRunningFlag = true;
  std::thread locWorker([aBox, aWork]() {
    aWork();
    // EndModal belongs to the UI thread, so the worker queues the ending instead of calling it.
    // Show runs once more first, to bring the last values onto the bars; IsModal covers an ending
    // that arrives before the dialog runs.
    UI_InvokeLater([aBox]() {
      aBox->myRunningFlag = false;
      aBox->Show();
      if (aBox->myDialog->IsModal())
        aBox->myDialog->EndModal(wxID_OK);
    });
  });
  aBox->myTimer->Start(100);
  aBox->myDialog->CentreOnParent();
  // Skipped when the finishing call has already run, since nothing would then be left to end the
  // modal loop.
  if (aBox->myRunningFlag)
    aBox->myDialog->ShowModal();
  aBox->myTimer->Stop();
  // Joining means that aWork is finished when this returns, so what it refers to need not outlive
  // the call.
  locWorker.join();
  aBox->myRunningFlag = false;
  if (aCloseAskedOut)
    *aCloseAskedOut = aBox->myCloseAskedFlag;
}

void UI_ProgressRunHere(UI_ProgressBox* aBox, const std::function<void()>& aWork, bool* aCloseAskedOut)
{
  if (aCloseAskedOut)
    *aCloseAskedOut = false;
  // Without a box, or off the UI thread, the work still runs, just without a display, and the
  // close answer stays false.
  if (!aBox || !UI_IsUiThread())
  {
    aWork();
    return;
  }
  aBox->myCloseAskedFlag = false;
  aBox->myRunningFlag = true;
  aBox->myHereFlag = true;
  aBox->myDialog->CentreOnParent();
  aBox->myDialog->Show();
  // The work is about to occupy the UI thread, so the first values are set and painted now, not
  // left to a later paint event.
  aBox->Show();
  aBox->myDialog->Update();
  // Shown without a modal run of its own: the boxes the work raises are
  // told that it stands above the rest of the program.
  UI_EnterModal(aBox->myDialog);
  {
    wxWindowDisabler locOthersOff(aBox->myDialog);
    aWork();
  }
  UI_LeaveModal(aBox->myDialog);
  aBox->myHereFlag = false;
  aBox->myRunningFlag = false;
  aBox->myDialog->Hide();
  if (aCloseAskedOut)
    *aCloseAskedOut = aBox->myCloseAskedFlag;
}

void UI_ProgressPump(UI_ProgressBox* aBox)
{
  if (!aBox || !aBox->myHereFlag || !UI_IsUiThread())
    return;
  const auto locNow = std::chrono::steady_clock::now();
  // At most one refresh per 50 ms: a call 30 ms after the last one returns here, so the work may
  // call this in a tight loop.
  if (locNow - aBox->myLastPump < std::chrono::milliseconds(50))
    return;
  aBox->myLastPump = locNow;
  aBox->Show();
  aBox->myDialog->Update();
  // Lets through painting and user input only, so the box redraws and its close box answers while
  // timers and other queued events wait. Input to the program's other windows is disabled during
  // the yield.
  if (wxTheApp)
    wxTheApp->SafeYieldFor(aBox->myDialog, wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

void UI_ProgressShowModeless(UI_ProgressBox* aBox, bool aShowFlag)
{
  if (!aBox)
    return;
  // Returns with the box still showing; the timer, or pump calls from the caller, keep it current.
  // Each showing needs a hiding call, which pairs UI_EnterModal with UI_LeaveModal.
  UI_InvokeSync([&]() {
    if (aShowFlag)
    {
      aBox->myHereFlag = true;
      aBox->myDialog->CentreOnParent();
      aBox->myDialog->Show();
      aBox->Show();
      aBox->myDialog->Update();
      aBox->myTimer->Start(100);
      UI_EnterModal(aBox->myDialog);
    }
    else
    {
      UI_LeaveModal(aBox->myDialog);
      aBox->myTimer->Stop();
      aBox->myHereFlag = false;
      aBox->myDialog->Hide();
    }
  });
}

bool UI_ProgressIsShown(UI_ProgressBox* aBox)
{
  bool locShown = false;
  if (aBox)
    UI_InvokeSync([&]() { locShown = aBox->myDialog->IsShown(); });
  return locShown;
}

// ---- Splash ---------------------------------------------------------------------------------

namespace
{
  struct locSplashText
  {
    wxString myText;
    wxRect myRect;
    int myPointSize = 11;
    wxColour myColour;
  };

  class locSplash : public wxFrame
  {
  public:
    locSplash(wxWindow* anOwner, const char* anImagePath)
      : wxFrame(anOwner, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE)
    {
      // A missing or unreadable picture is no failure: the splash becomes a plain grey 600 x 400
      // area. The file is looked for first, because LoadFile on a missing one would raise a wx
      // error message.
      wxImage locImage;
      if (anImagePath && anImagePath[0] && wxFileExists(wxString::FromUTF8(anImagePath)) &&
          locImage.LoadFile(wxString::FromUTF8(anImagePath)))
        myPicture = wxBitmap(locImage);
      SetClientSize(myPicture.IsOk() ? myPicture.GetSize() : wxSize(600, 400));
      // Needed by the buffered paint DC; OnPaint fills the whole area itself, so no separate erase
      // flickers.
      SetBackgroundStyle(wxBG_STYLE_PAINT);
      Bind(wxEVT_PAINT, &locSplash::OnPaint, this);
      CentreOnParent();
    }
    locSplashText myTexts[8];

  private:
    void OnPaint(wxPaintEvent&)
    {
      wxAutoBufferedPaintDC locDc(this);
      locDc.SetBackground(wxBrush(wxColour(0x80, 0x80, 0x80)));
      locDc.Clear();
      if (myPicture.IsOk())
        locDc.DrawBitmap(myPicture, 0, 0);
      for (const locSplashText& t : myTexts)
      {
        if (t.myText.empty())
          continue;
        locDc.SetFont(wxFont(t.myPointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        // Each text is drawn twice, first in grey one pixel right and down as a shadow, then in
        // its own colour on top.
        locDc.SetTextForeground(wxColour(0x80, 0x80, 0x80));
        locDc.DrawLabel(t.myText, wxRect(t.myRect.x + 1, t.myRect.y + 1, t.myRect.width, t.myRect.height),
                        wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
        locDc.SetTextForeground(t.myColour);
        locDc.DrawLabel(t.myText, t.myRect, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
      }
    }
    wxBitmap myPicture;
  };
}

UI_Window UI_CreateSplash(UI_Window anOwner, const char* anImagePath)
{
  locSplash* s = new locSplash(reinterpret_cast<wxWindow*>(anOwner), anImagePath);
  s->Show();
  s->Update();
  // Cast to wxWindow* first, because the handle is later turned back into exactly that type.
  return reinterpret_cast<UI_Window>(static_cast<wxWindow*>(s));
}

void UI_SplashSetText(UI_Window aSplash, int aSlot, const char* aText, int anX0, int aY0, int anX1, int aY1,
                      int aPointSize, uint32_t aColour)
{
  std::string locText(aText ? aText : "");
  UI_InvokeSync([&]() {
    locSplash* s = dynamic_cast<locSplash*>(reinterpret_cast<wxWindow*>(aSplash));
    if (!s || aSlot < 0 || aSlot >= 8)
      return;
    locSplashText& t = s->myTexts[aSlot];
    t.myText = wxString::FromUTF8(locText);
    // The corners become a position and a size: (100, 300) to (500, 340) is 400 wide and 40 high.
    // The colour is 0xRRGGBB, so 0xFF8000 gives 255, 128, 0.
    t.myRect = wxRect(anX0, aY0, anX1 - anX0, aY1 - aY0);
    t.myPointSize = aPointSize;
    t.myColour = wxColour((aColour >> 16) & 0xFF, (aColour >> 8) & 0xFF, aColour & 0xFF);
    s->Refresh(false);
    s->Update();
  });
}

std::string UI_SplashGetText(UI_Window aSplash, int aSlot)
{
  locSplash* s = dynamic_cast<locSplash*>(reinterpret_cast<wxWindow*>(aSplash));
  if (!s || aSlot < 0 || aSlot >= 8)
    return "";
  return s->myTexts[aSlot].myText.ToStdString(wxConvUTF8);
}
