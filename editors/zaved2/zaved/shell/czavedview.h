// The 3D view: the frame's OpenGL canvas, whose X window the renderer adopts.
// Pointer and key input go to the facade as the editor's tools expect them
// (positions over the client size, held buttons repeating their down
// operation); the render size follows the client size once a resize ends.
#pragma once

#include "ui_window.h"

class CZAVEdDoc;
class KR_RenderCaps;

class CZAVEdView : public UI_ViewHooks
{
public:
  explicit CZAVEdView(CZAVEdDoc& aDocument) : myDocument(aDocument) {}
  bool Create(UI_Window aFrame);
  UI_Window GetWindow() const { return myWindow; }
  // The facade on this view's window: the renderer adopts the canvas.
  bool CreateFacade();
  void UpdateRenderSize(bool anErrorBoxFlag);
  // A client size made one the renderer can render to: its smallest and
  // largest render-target side and largest aspect ratio (8..4096 and 4096
  // without a renderer).
  static void ClampRenderSize(int& aWidth, int& aHeight, const KR_RenderCaps* someCaps);
  // After new and open.
  void OnUpdate();

  void OnMouse(const UI_MouseEvent& anEvent) override;
  void OnKeyDown(int aVirtualKey, bool aShiftFlag, bool aCtrlFlag, bool anAltFlag) override;
  void OnSized(int aWidth, int aHeight) override;
  void OnPaint() override;

private:
  void Changed(bool aChangedFlag);
  void OnMouseMove(const UI_MouseEvent& anEvent, float anX, float aY);
  void ReleaseWhenNoButton(const UI_MouseEvent& anEvent);

  CZAVEdDoc& myDocument;
  UI_Window myWindow = nullptr;
  bool myRightDragFlag = false;
  int myRightDownX = 0, myRightDownY = 0;
  int myLastRenderWidth = 0, myLastRenderHeight = 0;
  bool myResizePendingFlag = false;
};
