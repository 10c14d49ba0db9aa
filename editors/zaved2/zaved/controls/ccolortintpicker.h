// The "Choose color tint" dialog's logic: a colour as three signed offsets
// from mid grey, each shown by a slider of -128..127 and an edit. The window
// (ZavedControlWindow) forwards edit changes and slider moves; a listener is
// told every new tint.
#pragma once

#include <cstdint>

class ZavedControlSink;

class CColorTintPicker
{
public:
  enum
  {
    DIALOG_ID = 1234,
    SLIDER_RED = 2347,
    SLIDER_GREEN = 2348,
    SLIDER_BLUE = 2349,
    EDIT_RED = 2350,
    EDIT_GREEN = 2351,
    EDIT_BLUE = 2352,
  };

  class Listener
  {
  public:
    virtual ~Listener() = default;
    virtual void OnTint(int8_t aRed, int8_t aGreen, int8_t aBlue) = 0;
  };

  // Runs the dialog modally over the picker; true on OK. The window layer
  // puts its own in place (tests too).
  typedef bool (*RunFunction)(CColorTintPicker& aPicker);

  CColorTintPicker(int8_t aRed, int8_t aGreen, int8_t aBlue, Listener* aListener);

  // Binds the controls: ranges, positions and texts.
  void DoDataExchange(ZavedControlSink* aSink);
  void UpdateControls();
  // Only a complete integer changes a channel; it is limited to -128..127.
  void OnEditChange(int anEditId, const char* aText);
  void OnHScroll(int aSliderId, int aPosition);
  void GetTint(int8_t& aRed, int8_t& aGreen, int8_t& aBlue) const;

  bool DoModal();
  static void SetRunFunction(RunFunction aFunction) { ourRunFunction = aFunction; }

private:
  int8_t myTint[3];
  Listener* myListener;
  ZavedControlSink* mySink = nullptr;
  static RunFunction ourRunFunction;
};
