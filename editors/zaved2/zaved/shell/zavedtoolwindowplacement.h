// A tool window's remembered placement, as the modeless tool dialogs keep
// it: the window's outer rectangle (a component of -1 leaves it as it is),
// its visibility through the owner's show function (so that the owner's own
// bookkeeping follows), and centring on the parent window. A window counts
// as centred when it stands where centring would put it, so a window the
// user moved away is stored where it was left.
#pragma once

#include "edc_guipersister.h"
#include "ui_window.h"

#include <functional>

class ZavedToolWindowPlacement : public EDC_IGuiPersistant
{
public:
  // aWindowFunction gives the window (null while there is none); aShowFunction
  // shows or hides it through its owner.
  ZavedToolWindowPlacement(const char* aPersistName, std::function<UI_Window()> aWindowFunction,
                           std::function<void(bool)> aShowFunction);
  virtual ~ZavedToolWindowPlacement() = default;

  KC_String GetPersistName() override { return myPersistName; }
  bool GetSize(int& aWidth, int& aHeight) override;
  bool GetPosition(int& aLeft, int& aTop) override;
  bool IsVisible() override;
  bool SetSize(int aWidth, int aHeight) override;
  bool SetPosition(int aLeft, int aTop) override;
  bool SetVisible(bool aVisibleFlag) override;
  void Center() override;
  bool IsCentered() override;

  // Where centring puts a window of aWidth x aHeight over aParent (x, y, w, h).
  static void GetCentredPosition(int aParentX, int aParentY, int aParentWidth, int aParentHeight, int aWidth,
                                 int aHeight, int& anX, int& aY);

private:
  UI_Window Window() const { return myWindowFunction ? myWindowFunction() : nullptr; }
  bool GetCentredPosition(int& anX, int& aY) const;

  KC_String myPersistName;
  std::function<UI_Window()> myWindowFunction;
  std::function<void(bool)> myShowFunction;
  UI_Window myParent = nullptr;
};
