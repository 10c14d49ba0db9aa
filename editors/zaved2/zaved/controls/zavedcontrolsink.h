// What the shared controls' logic needs of a dialog's child controls, by
// control id. A toolkit window implements it (ZavedControlWindow); tests
// record what the logic shows. Setting a text never raises a change
// notification of its own: the logic carries on itself where the old dialogs
// relied on one.
#pragma once

#include <cstdint>

class ZavedControlSink
{
public:
  virtual ~ZavedControlSink() = default;
  virtual void SetText(int anId, const char* aText) = 0;
  virtual void SetSliderRange(int anId, int aMin, int aMax) = 0;
  virtual void SetSliderPos(int anId, int aPosition) = 0;
  virtual void Enable(int anId, bool anEnableFlag) = 0;
  virtual void Show(int anId, bool aShowFlag) = 0;
  // A check box's mark.
  virtual void SetChecked(int anId, bool aCheckFlag) = 0;
  // The face of a colour button: red in the low byte, then green, then blue.
  virtual void SetFaceColour(int anId, uint32_t aColour) = 0;
  // The button's own face again.
  virtual void ClearFace(int anId) = 0;
};
