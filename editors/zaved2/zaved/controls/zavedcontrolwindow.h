// The shared controls' sink over a tool window of the UI layer: the logic's
// texts, slider ranges and positions, enabling, showing and colour faces
// reach the window's child controls by id.
#pragma once

#include "ui_window.h"
#include "zavedcontrolsink.h"

class ZavedControlWindow : public ZavedControlSink
{
public:
  ZavedControlWindow() = default;
  explicit ZavedControlWindow(UI_Window aWindow) : myWindow(aWindow) {}
  void SetWindow(UI_Window aWindow) { myWindow = aWindow; }
  UI_Window GetWindow() const { return myWindow; }

  void SetText(int anId, const char* aText) override;
  void SetSliderRange(int anId, int aMin, int aMax) override;
  void SetSliderPos(int anId, int aPosition) override;
  void Enable(int anId, bool anEnableFlag) override;
  void Show(int anId, bool aShowFlag) override;
  void SetChecked(int anId, bool aCheckFlag) override;
  void SetFaceColour(int anId, uint32_t aColour) override;
  void ClearFace(int anId) override;

private:
  UI_Window myWindow = nullptr;
};
