// The quick-start choice at start-up (new map, open a map, the tutorial) over
// a picture, and the dialog base that paints a bitmap as its background:
// tiled from the top-left corner, centred, or stretched over the client area.
#pragma once

#include "kc_image.h"
#include "kc_string.h"

#include <memory>

class CBDialog
{
public:
  enum BackgroundMode
  {
    BACKGROUND_TILE = 0,
    BACKGROUND_CENTRE = 1,
    BACKGROUND_STRETCH = 2,
  };

  explicit CBDialog(int aDialogId) : myDialogId(aDialogId) {}
  virtual ~CBDialog() = default;
  // Takes the image (32 bits); null clears it.
  void SetBackground(std::unique_ptr<KC_Image> aBitmap) { myBackgroundBitmap = std::move(aBitmap); }
  const KC_Image* GetBackground() const { return myBackgroundBitmap.get(); }
  void SetBackgroundMode(int aMode) { myBackgroundMode = aMode; }
  // Draws the background into aClient (already erased); false without a bitmap.
  bool OnEraseBackground(KC_Image& aClient) const;

protected:
  int myDialogId;
  std::unique_ptr<KC_Image> myBackgroundBitmap;
  int myBackgroundMode = BACKGROUND_TILE;
};

class CDlgQuickstart : public CBDialog
{
public:
  enum Choice
  {
    CHOICE_NEW_MAP = 0,
    CHOICE_OPEN_MAP = 1,
    CHOICE_TUTORIAL = 2,
    CHOICE_NOTHING = 3,
  };
  enum ControlId
  {
    IDC_NEW_MAP = 2061,
    IDC_OPEN_MAP = 2042,
    IDC_TUTORIAL = 2077,
    IDC_DONT_SHOW = 1595,
  };
  struct Rect
  {
    int myX, myY, myWidth, myHeight;
  };
  static const char* const TOOLTIPS[3];

  CDlgQuickstart() : CBDialog(1113) {}
  // The set-up: the background loaded (the dialog then takes its size, else
  // keeps aClientWidth x aClientHeight), the buttons (each aButtonWidth x
  // aButtonHeight) placed, and the check box set from the option.
  void SetUp(int aClientWidth, int aClientHeight, int aButtonWidth, int aButtonHeight, bool aQuickStartActiveFlag);
  int GetClientWidth() const { return myClientWidth; }
  int GetClientHeight() const { return myClientHeight; }
  const Rect& GetButton(int anIndex) const { return myButtons[anIndex]; }
  bool IsDontShowChecked() const { return myDontShowFlag; }
  // A button: the choice, and the dialog ends.
  void OnButton(int anId);
  // The left button released: the top-right corner is a close area.
  bool OnLeftButtonUp(int anX, int aY);
  // The check box toggled: the new value of the option.
  bool OnDontShow(bool aCheckedFlag);
  int GetChoice() const { return myChoice; }
  bool HasEnded() const { return myEndedFlag; }

  KC_String myBackgroundImagePath;

private:
  int myChoice = CHOICE_NOTHING;
  bool myEndedFlag = false;
  bool myDontShowFlag = false;
  int myClientWidth = 0;
  int myClientHeight = 0;
  Rect myButtons[3] = {};
};
