// The "Resolution" page of the ground texture dialog: the tiles over a grey
// relief (left click raises a tile's largest texture size, right click lowers
// it) and a bar of how much of the texture memory budget the map's tiles use.
#pragma once

#include "cmapviewer.h"
#include "kc_image.h"
#include "kc_string.h"

#include <memory>

// The budget bar: grey with a red part and the whole percentage in white.
class CoolerProgressBarFTW
{
public:
  void SetRange(int aLower, int anUpper) { myLower = aLower, myUpper = anUpper; }
  void SetPos(int aPos) { myPos = aPos; }
  int GetPos() const { return myPos; }
  int GetUpper() const { return myUpper; }
  float GetFraction() const;
  // "%d %%" of the whole percentage.
  KC_String GetText() const;
  // The bar drawn over aWidth x aHeight (32 bits, alpha then red, green,
  // blue); the text is left to the window.
  std::unique_ptr<KC_Image> Paint(int aWidth, int aHeight) const;

private:
  int myLower = 0;
  int myUpper = 100;
  int myPos = 0;
};

class CDlgResolutionManager
{
public:
  static constexpr int DIALOG_ID = 1248;
  static constexpr int BAR_RANGE = 0x7FFF;
  static constexpr int64_t BUDGET = 0xE400000;

  CDlgResolutionManager();
  // Makes the 3D view show the resolutions; true.
  bool OnSetActive();
  void UpdateMemoryUsage();
  CResolutionMapViewer& GetViewer() { return myViewer; }
  const CoolerProgressBarFTW& GetBar() const { return myBar; }
  const KC_String& GetBudgetText() const { return myBudgetText; }
  const KC_String& GetAllocatedText() const { return myAllocatedText; }
  int64_t GetUsedBytes() const { return myUsedBytes; }

private:
  CResolutionMapViewer myViewer;
  CoolerProgressBarFTW myBar;
  KC_String myBudgetText = "DD";
  KC_String myAllocatedText = "DD";
  int64_t myUsedBytes = 0;
};
