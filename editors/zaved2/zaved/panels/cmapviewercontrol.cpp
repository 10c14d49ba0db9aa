/*
 * Carries a viewer's picture and overlay text into a toolkit picture control and turns that
 * control's mouse events into viewer calls. Show() runs after every mouse event taken here, so
 * what the viewer changed reaches the control at once. Until a Create() has succeeded there is no
 * window, and both Show() and the mouse do nothing.
 */
#include "cmapviewercontrol.h"

#include "zavedpicturepixels.h"

bool CMapViewerControl::Create(UI_Window aWindow, int aControlId, int anX, int aY, int aWidth, int aHeight)
{
  if (!UI_AddControl(aWindow, UI_CONTROL_PICTURE, aControlId, anX, aY, aWidth, aHeight, ""))
    return false;
  myWindow = aWindow;
  myControlId = aControlId;
  myViewer.SetClientSize(aWidth, aHeight);
  return true;
}

void CMapViewerControl::Show()
{
  if (!myWindow)
    return;
  // The viewer counts redraws from 0 and the shown number starts at -1, so the first call always
  // gets through; an empty pixel list then sends null and 0 x 0.
  if (myShownRedraw != myViewer.GetRedrawCount())
  {
    const KC_Image* locPicture = myViewer.GetPicture();
    const std::vector<uint32_t> locPixels = ZavedPicturePixels(locPicture);
    UI_SetPicture(myWindow, myControlId, locPixels.empty() ? nullptr : locPixels.data(),
                  locPixels.empty() ? 0 : int(locPicture->GetWidth()), locPixels.empty() ? 0 : int(locPicture->GetHeight()));
    myShownRedraw = myViewer.GetRedrawCount();
  }
  if (CResolutionMapViewer* locResolution = dynamic_cast<CResolutionMapViewer*>(&myViewer))
    UI_SetPictureText(myWindow, myControlId, locResolution->GetOverlayText(), locResolution->GetOverlayX(),
                      locResolution->GetOverlayY(), OVERLAY_TEXT_COLOUR, UI_TEXT_BOTTOM_CENTRE);
}

bool CMapViewerControl::OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers)
{
  if (aControlId != myControlId || !myWindow)
    return false;
  // OnMouseMove and OnLeftButtonDown are not virtual and the resolution viewer hides them, so a
  // call through CMapViewer& would run the base's tile selection instead.
  if (CResolutionMapViewer* locResolution = dynamic_cast<CResolutionMapViewer*>(&myViewer))
  {
    switch (anEvent)
    {
      case UI_MOUSE_MOVE: locResolution->OnMouseMove(anX, aY); break;
      // Leaving the control empties the text as a move outside it would.
      case UI_MOUSE_LEAVE: locResolution->OnMouseMove(-1, -1); break;
      case UI_MOUSE_LEFT_DOWN: locResolution->OnLeftButtonDown(anX, aY); break;
      case UI_MOUSE_RIGHT_DOWN: locResolution->OnRightButtonDown(anX, aY); break;
      default: break;
    }
  }
  else
  {
    switch (anEvent)
    {
      case UI_MOUSE_MOVE: myViewer.OnMouseMove(anX, aY); break;
      case UI_MOUSE_LEFT_DOWN: myViewer.OnLeftButtonDown(anX, aY); break;
      // Modifier value 1 is Shift and 2 is Ctrl; 3 means both.
      case UI_MOUSE_LEFT_UP: myViewer.OnLeftButtonUp((someModifiers & 2) != 0, (someModifiers & 1) != 0); break;
      case UI_MOUSE_MIDDLE_DOWN: myViewer.OnMiddleButtonDown(anX, aY); break;
      default: break;
    }
  }
  Show();
  return true;
}
