// A map viewer in a picture control of a tool window: the viewer's picture
// shown after every redraw, its overlay text (the resolution viewer's) drawn
// over it, and the control's mouse handed to the viewer. The viewers make
// their pictures headless; this only carries them to the toolkit.
#pragma once

#include "cmapviewer.h"
#include "ui_controls.h"

class CMapViewerControl
{
public:
  // The resolution viewer's size text: yellow, its bottom centre at the
  // viewer's text position.
  static constexpr uint32_t OVERLAY_TEXT_COLOUR = 0xFFFF00;

  explicit CMapViewerControl(CMapViewer& aViewer) : myViewer(aViewer) {}

  // The control at the given place, the viewer's client size set to it.
  bool Create(UI_Window aWindow, int aControlId, int anX, int aY, int aWidth, int aHeight);
  // Shows the viewer's last picture and text.
  void Show();
  // The mouse of aControlId; false when it is another control's.
  bool OnPictureMouse(int aControlId, int anEvent, int anX, int aY, int someModifiers);
  int GetControlId() const { return myControlId; }

private:
  CMapViewer& myViewer;
  UI_Window myWindow = nullptr;
  int myControlId = -1;
  int myShownRedraw = -1;
};
