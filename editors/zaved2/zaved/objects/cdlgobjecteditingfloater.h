// The object tools' option bar: height locking, snapping to water,
// hovering compensation with its strength and random rotation. The
// settings live in the facade; this keeps the controls' checks, enables,
// trackbar and label for the window, and re-reads the facade when shown.
#pragma once

#include "kc_string.h"

#include <map>

class CDlgObjectEditingFloater
{
public:
  static constexpr int DIALOG_ID = 1109;
  static constexpr int TOOL_DIALOG = 5;
  enum
  {
    IDC_LOCK_HEIGHT = 1570,
    IDC_SNAP_TO_WATER = 1821,
    IDC_HOVER_ON = 1994,
    IDC_STRENGTH = 2147,
    IDC_STRENGTH_LABEL = 1586,
    IDC_ROTATE_OFF = 1881,
    IDC_ROTATE_IN_GROUP = 1886,
    IDC_ROTATE_INDIVIDUAL = 1891,
  };
  static const char* const PERSIST_NAME;

  CDlgObjectEditingFloater();

  // The controls from the facade's settings.
  void InitAfterCreate();
  // The window is shown: "Lock object height" from the facade again.
  void OnShow();
  void OnRotate(int aRadioId);
  void OnLockHeight(bool aCheckFlag);
  void OnSnapToWater(bool aCheckFlag);
  void OnHoverOn(bool aCheckFlag);
  void OnStrengthScrolled(int aPosition);

  bool GetCheck(int anId) const;
  bool IsEnabled(int anId) const;
  int GetStrengthPosition() const { return myStrengthPosition; }
  const KC_String& GetStrengthLabel() const { return myStrengthLabel; }

private:
  void HoverChanged();

  std::map<int, bool> myChecks;
  std::map<int, bool> myEnabled;
  int myStrengthPosition = 100;
  KC_String myStrengthLabel;
};
