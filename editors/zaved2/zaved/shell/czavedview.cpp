/*
 * Connects the canvas window with the facade: input goes in, frames and render sizes come out.
 * Create must run before CreateFacade, which hands over the window's native handle. OnMouse and
 * OnKeyDown pass input to the facade, and results that report a change go through Changed to the
 * document's modified flag. OnSized only marks a resize; OnPaint applies it through
 * UpdateRenderSize before it draws.
 */
#include "czavedview.h"

#include "czavedapp.h"
#include "czaveddoc.h"
#include "guidispatcher.h"
#include "ui_app.h"
#include "kc_debug.h"
#include "kr_error.h"
#include "kr_render.h"
#include "kr_renderlock.h"
#include "zavedrender.h"
#include "zavedfacade.h"
#include "zavedproblemhandler.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

bool CZAVEdView::Create(UI_Window aFrame)
{
  myWindow = UI_CreateGLView(aFrame, this);
  return myWindow != nullptr;
}

bool CZAVEdView::CreateFacade()
{
  char locFolder[260];
  // getcwd fails when the path and its terminating zero do not fit in the 260 bytes, so a very
  // deep working folder ends here.
  if (!getcwd(locFolder, sizeof(locFolder)))
  {
    KC_ERROR("CZAVEdView::Create: the working folder cannot be read");
    return false;
  }
  UI_SetFocus(myWindow);
  // The native handle is an integer that merely travels through the pointer parameter; it must not
  // be dereferenced.
  const uintptr_t locNative = UI_GetNativeWindow(myWindow);
  if (!ZavedFacade::Create(reinterpret_cast<void*>(locNative), "editordata/zaved/zaved.velm", locFolder))
  {
    // The error lines that led here, also for a run without the log at hand.
    if (ZavedProblemHandler* locProblems = ZavedProblemHandler::GetInstance())
    {
      const KC_GrowingArray<KC_String> locLines = locProblems->GetCapturedMessages();
      for (int i = 0; i < locLines.Count(); ++i)
        fprintf(stderr, "ZAVEd error: %s\n", locLines[i].GetString());
    }
    ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
    return false;
  }
  return true;
}

// Only raises the modified flag; a false result leaves earlier changes marked.
void CZAVEdView::Changed(bool aChangedFlag)
{
  // Without a map nothing can change.
  if (aChangedFlag && ZavedFacade::GetInstance()->IsMapOpen())
    myDocument.SetModifiedFlag(true);
}

void CZAVEdView::ReleaseWhenNoButton(const UI_MouseEvent& anEvent)
{
  // All three buttons must be up: letting go of the left one while the right is held keeps the
  // capture, so the right drag goes on outside the window.
  if (!anEvent.myLeftFlag && !anEvent.myRightFlag && !anEvent.myMiddleFlag)
    UI_CaptureMouse(myWindow, false);
}

// A held button repeats its down operation at each move, which is how the tools receive a drag.
// Several held buttons are handled in turn: left, right, middle.
void CZAVEdView::OnMouseMove(const UI_MouseEvent& e, float anX, float aY)
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  if (e.myLeftFlag)
  {
    UI_CaptureMouse(myWindow, true);
    Changed(f->OnLeftButtonDown(anX, aY, e.myShiftFlag, e.myCtrlFlag, e.myAltFlag));
  }
  if (e.myRightFlag)
  {
    // Compared in client pixels with the position stored at the press, so a move event at the same
    // spot does not count as a drag.
    if (e.myX != myRightDownX || e.myY != myRightDownY)
      myRightDragFlag = true;
    UI_CaptureMouse(myWindow, true);
    Changed(f->OnRightButtonDown(anX, aY, e.myShiftFlag, e.myCtrlFlag, e.myAltFlag));
  }
  if (e.myMiddleFlag)
  {
    UI_CaptureMouse(myWindow, true);
    Changed(f->OnMiddleButtonDown(anX, aY, e.myShiftFlag, e.myCtrlFlag, e.myAltFlag));
  }
  // A move with no button held also drops a capture that was left over.
  ReleaseWhenNoButton(e);
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
  f->OnMouseMove(anX, aY, e.myShiftFlag, e.myCtrlFlag, e.myAltFlag);
}

void CZAVEdView::OnMouse(const UI_MouseEvent& e)
{
  if (e.myKind == UI_MOUSE_WHEEL)
    UI_CaptureMouse(myWindow, true);
  if (!ZavedFacade::HasInstance())
    return;
  ZavedFacade* f = ZavedFacade::GetInstance();
  // Pixels become fractions of the client size: 200 of 800 gives 0.25. An empty client area gives
  // 0 instead of a division by zero. Nothing is clamped, so a captured pointer beyond the edge can
  // give more than 1, such as 1000 of 800 for 1.25.
  const float x = e.myClientWidth > 0 ? float(e.myX) / float(e.myClientWidth) : 0.0f;
  const float y = e.myClientHeight > 0 ? float(e.myY) / float(e.myClientHeight) : 0.0f;
  const bool s = e.myShiftFlag, c = e.myCtrlFlag, a = e.myAltFlag;
  switch (e.myKind)
  {
    // Returns at once because OnMouseMove shows the problems itself.
    case UI_MOUSE_MOVE: OnMouseMove(e, x, y); return;
    case UI_MOUSE_WHEEL: Changed(f->OnMouseWheel(x, y, s, c, a, e.myWheelDelta > 0)); ReleaseWhenNoButton(e); break;
    case UI_MOUSE_LEFT_DOUBLE: Changed(f->OnMouseDoubleClick(x, y, s, c, a)); break;
    // Captured before the facade acts, so that the moves and the release still arrive when the
    // pointer leaves the window.
    case UI_MOUSE_LEFT_DOWN: UI_CaptureMouse(myWindow, true); Changed(f->OnLeftButtonDown(x, y, s, c, a)); break;
    case UI_MOUSE_LEFT_UP: ReleaseWhenNoButton(e); Changed(f->OnLeftButtonUp(x, y, s, c, a)); break;
    case UI_MOUSE_MIDDLE_DOWN: UI_CaptureMouse(myWindow, true); Changed(f->OnMiddleButtonDown(x, y, s, c, a)); break;
    case UI_MOUSE_MIDDLE_UP: ReleaseWhenNoButton(e); Changed(f->OnMiddleButtonUp(x, y, s, c, a)); break;
    case UI_MOUSE_RIGHT_DOWN:
      // Each press starts afresh: OnMouseMove measures the drag from the position stored here.
      myRightDragFlag = false;
      myRightDownX = e.myX, myRightDownY = e.myY;
      UI_CaptureMouse(myWindow, true);
      Changed(f->OnRightButtonDown(x, y, s, c, a));
      break;
    case UI_MOUSE_RIGHT_UP:
      ReleaseWhenNoButton(e);
      Changed(f->OnRightButtonUp(x, y, s, c, a));
      // The edit tool gets its own call after the general release; only the general one can mark
      // the map modified here.
      f->OnEditToolRightButtonUp(x, y);
      break;
    // Drops the capture even if a button is still held.
    case UI_MOUSE_LEAVE: UI_CaptureMouse(myWindow, false); f->OnMouseLeave(x, y, s, c, a); break;
    case UI_MOUSE_ENTER: f->OnMouseHover(x, y, s, c, a); break;
    default: break;
  }
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

void CZAVEdView::OnKeyDown(int aVirtualKey, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag)
{
  if (!ZavedFacade::HasInstance())
    return;
  if (UI_HasFocus())
    Changed(ZavedFacade::GetInstance()->OnKeyDown(aVirtualKey, aShiftFlag, aCtrlFlag, anAltFlag));
  ZavedShowProblems(ZavedProblems::ZAVED_ERROR);
}

void CZAVEdView::OnSized(int, int)
{
  // The render size follows once the resize has settled (at the next idle
  // pass), not on every step of a drag.
  myResizePendingFlag = true;
}

void CZAVEdView::OnPaint()
{
  const bool locOpen = ZavedFacade::HasInstance() && ZavedFacade::GetInstance()->IsMapOpen();
  UI_FillWindow(myWindow, locOpen ? 0xFFFFFFFFu : 0x808080u);
  // Without a facade the flag stays up, so a resize that comes before CreateFacade is applied at a
  // later paint.
  if (myResizePendingFlag && ZavedFacade::HasInstance())
  {
    myResizePendingFlag = false;
    UpdateRenderSize(false);
  }
  const CZAVEdApp* locApp = CZAVEdApp::GetInstance();
  // No frame is drawn while the app runs an action, such as the load in OnOpenDocument. Without an
  // app object no action counts as running.
  if (locOpen && !(locApp && locApp->IsActionRunning()))
    ZavedFacade::GetInstance()->TryFrame();
}

// Needs an existing facade, unlike the input and paint handlers, which check for one.
void CZAVEdView::OnUpdate()
{
  ZavedFacade* f = ZavedFacade::GetInstance();
  f->GetDispatcher()->Post(ZE_SET_TOOLBAR_ACTIVE, f->IsMapOpen() ? 1 : 0);
  if (f->IsMapOpen())
    UpdateRenderSize(false);
  UI_FillWindow(myWindow, f->IsMapOpen() ? 0xFFFFFFFFu : 0x808080u);
}

void CZAVEdView::ClampRenderSize(int& aWidth, int& aHeight, const KR_RenderCaps* someCaps)
{
  int locMin = 8, locMax = 4096, locAspect = 4096;
  if (someCaps)
  {
    // The lower bounds keep the divisions below away from zero and the maximum at or above the
    // minimum, which std::clamp requires.
    locMin = std::max(someCaps->myMinTextureSize, 1);
    locMax = std::max(someCaps->myMaxTextureSize, locMin);
    locAspect = std::max(someCaps->myMaxTextureAspectRatio, 1);
  }
  aWidth = std::clamp(aWidth, locMin, locMax);
  aHeight = std::clamp(aHeight, locMin, locMax);
  // The short side is raised rather than the long one cut: with an aspect limit of 8, 2048 x 100
  // becomes 2048 x 256, since 2048 exceeds 8 * 100.
  if (aWidth > locAspect * aHeight)
    aHeight = int(unsigned(aWidth) / unsigned(locAspect));
  else if (aHeight > locAspect * aWidth)
    aWidth = int(unsigned(aHeight) / unsigned(locAspect));
}

void CZAVEdView::UpdateRenderSize(bool anErrorBoxFlag)
{
  ZavedFacade* f = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance() : nullptr;
  if (!f || !f->IsMapOpen() || !f->HasRenderer())
    return;
  // Marked for the whole change: the pointer's moves draw no frame meanwhile.
  struct Resizing
  {
    // The destructor lowers the mark on every return below. The render lock is declared later and
    // so is released first.
    explicit Resizing(ZavedFacade* aFacade) : myFacade(aFacade) { myFacade->SetResizing(true); }
    ~Resizing() { myFacade->SetResizing(false); }
    ZavedFacade* myFacade;
  } locResizing(f);
  // A frame being drawn elsewhere keeps its size; the next update tries again.
  KR_RenderTryLock locLock;
  if (!locLock.IsLocked())
    return;
  int w = 0, h = 0;
  UI_GetClientSize(myWindow, &w, &h);
  // An empty client area, or the size recorded after a failure, is left alone.
  if (w <= 0 || h <= 0 || (w == myLastRenderWidth && h == myLastRenderHeight))
    return;
  int locW = w, locH = h;
  const KR_Render* locRender = KR_Render::GetInstance();
  ClampRenderSize(locW, locH, locRender ? &locRender->GetCaps() : nullptr);
  // Success records nothing: the last-size fields are written only after a failure.
  if (f->GetRenderer()->SetRenderSize(locW, locH))
    return;
  KC_ERROR("CZAVEdView::OnWindowPosChanged() : UpdateAspects failed when calling with the following parameters: "
           "width = %d, heighth = %d",
           w, h);
  char locInfo[KR_Error::INFO_SIZE];
  KC_ERROR("KR_Error: %d %s", KR_Error::GetLastError(), KR_Error::GetInfo(locInfo, int(sizeof(locInfo))));
  if (anErrorBoxFlag)
    KC_Debug::SeriousError("CZAVEdView::OnWindowPosChanged() : UpdateAspects failed when calling with the following "
                           "parameters: width = %d, heighth = %d",
                           w, h);
  // A size that failed is not tried again while the window keeps it.
  myLastRenderWidth = locW;
  myLastRenderHeight = locH;
}
