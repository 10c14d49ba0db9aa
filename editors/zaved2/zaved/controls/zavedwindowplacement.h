// The remembered placement of a tool window of the layer: its persist name
// and groups, its rectangle, whether it is shown, whether it stands centred
// on its parent. The window persists it when it goes and may restore it when
// it opens, through the editor's one GUI persister; without the persister (a
// test host, say) both do nothing. A window counts as centred while it stands
// where centring put it, so one the user moved away is stored where it was left.
#pragma once

#include "edc_guipersister.h"
#include "kc_string.h"
#include "ui_window.h"

#include <functional>

class ZavedWindowPlacement : public EDC_IGuiPersistant
{
public:
  // Position and visibility (fixed-size windows), or all four groups.
  enum { FIXED_SIZE = PERSIST_POSITION | PERSIST_VISIBILITY, ALL = 15 };

  explicit ZavedWindowPlacement(const char* aName, int someFlags = FIXED_SIZE);
  void SetWindow(UI_Window aWindow) { myWindow = aWindow; }

  // Written now; false (with the box "Failed to persist <name>") when the
  // values could not be written.
  bool Persist();
  // Read back with the defaults given (-1: as designed); false (with the box
  // "Failed to restore <name>") when a group could not be applied.
  bool Restore(int aLeft, int aTop, int aWidth, int aHeight, bool aVisibleFlag, bool aMaximizedFlag,
               bool aCenteredFlag);
  // Only the remembered position (with aSizeFlag also the size, when the
  // groups hold it) read back, for a window whose owner decides when it
  // shows; nothing remembered leaves it as it is.
  bool RestorePlace(bool aSizeFlag = false);
  // The warning texts of a failed persist or restore in place of
  // "Failed to persist <name>" and "Failed to restore <name>"; null keeps one.
  void SetFailureTexts(const char* aPersistText, const char* aRestoreText);

  // EDC_IGuiPersistant
  KC_String GetPersistName() override { return myName; }
  bool GetSize(int& aWidth, int& aHeight) override;
  bool GetPosition(int& aLeft, int& aTop) override;
  bool IsVisible() override;
  bool SetSize(int aWidth, int aHeight) override;
  bool SetPosition(int aLeft, int aTop) override;
  bool SetVisible(bool aVisibleFlag) override;
  void Center() override;
  bool IsCentered() override;

  // Where centring puts a window of aWidth x aHeight over a parent (x, y, w, h).
  static void GetCentredPosition(int aParentX, int aParentY, int aParentWidth, int aParentHeight, int aWidth,
                                 int aHeight, int& anX, int& aY);

  // Shows or hides the window through its owner (whose bookkeeping then
  // follows); unset, the window is shown or hidden directly.
  std::function<void(bool)> myShowFunction;

private:
  bool GetCentredPosition(int& anX, int& aY) const;

  KC_String myName;
  KC_String myPersistFailure;
  KC_String myRestoreFailure;
  UI_Window myWindow = nullptr;
};
