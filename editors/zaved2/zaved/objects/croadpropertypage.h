// The properties popup's road page: the selected road's texture previews,
// its current waypoint's brightness, opacity and height, its preset, the
// ground deformation preview, locking into the ground and the way to the
// advanced properties. The window mirrors the control state kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <functional>
#include <memory>
#include <vector>

class KC_Image;
class Road;

class CRoadPropertyPage : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1084;
  static constexpr int ADVANCED_DIALOG = 23;
  static constexpr int THUMB_POSITION = 4;
  enum
  {
    IDC_TEXTURE_PREVIEW = 1601,
    IDC_VARIATION_PREVIEW = 1602,
    IDC_BRIGHTNESS = 2146,
    IDC_OPACITY = 2153,
    IDC_HEIGHT = 1647,
    IDC_PRESET = 1450,
    IDC_PREVIEW_DEFORMATION = 1596,
    IDC_LOCK = 2078,
    IDC_ADVANCED = 2038,
  };
  static const char* const NO_PRESET_TEXT;
  static const char* const LOCK_QUESTION;
  static const char* const LOCK_CAPTION;

  CRoadPropertyPage();
  ~CRoadPropertyPage() override;
  CRoadPropertyPage(const CRoadPropertyPage&) = delete;
  CRoadPropertyPage& operator=(const CRoadPropertyPage&) = delete;

  // Subscribes to the events 12, 11, 13, 19 and 21; fills the preset list.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  void OnPresetChosen(int anIndex);
  void OnPreviewDeformation(bool aCheckFlag);
  void OnLock();
  void OnAdvanced();
  void OnHeightChanged(const char* aText);
  // A trackbar notification: only the thumb's release (code 4) writes the
  // positions into the current waypoint.
  void OnTrackbar(int aCode, int aBrightnessPosition, int anOpacityPosition);

  Road* GetRoad() const { return myRoad; }
  int GetPosition(int aTrackbarId) const { return aTrackbarId == IDC_BRIGHTNESS ? myBrightness : myOpacity; }
  const KC_String& GetHeightText() const { return myHeightText; }
  const KC_String& GetLockText() const { return myLockText; }
  bool IsEnabled(int aControlId) const;
  bool GetPreviewCheck() const { return myPreviewCheck; }
  const std::vector<KC_String>& GetPresets() const { return myPresets; }
  int GetPresetSelection() const { return myPresetSelection; }
  // The preview images' files (empty: no picture).
  const KC_String& GetPreviewFile(int aPreviewId) const
  {
    return aPreviewId == IDC_TEXTURE_PREVIEW ? myTextureFile : myVariationFile;
  }
  // The preview pictures, 32 bits per pixel, fitted to the area set for
  // them; null for none. An empty file name clears a picture; an image that
  // cannot be loaded leaves the one shown before.
  const KC_Image* GetPreview(int aPreviewId) const
  {
    return myPreviews[aPreviewId == IDC_TEXTURE_PREVIEW ? 0 : 1].get();
  }
  // The previews' client area (both have the same); previews made later fit it.
  void SetPreviewArea(int aWidth, int aHeight);
  // An image of aWidth x aHeight in the area, its aspect kept: an image
  // taller than wide takes the full height, any other the full width.
  static void FitPreview(unsigned aWidth, unsigned aHeight, int anAreaWidth, int anAreaHeight, int& anOutWidth,
                         int& anOutHeight);

  // A Yes/No question (text, caption) and the road template names;
  // replaceable for tests.
  std::function<bool(const char*, const char*)> myAskYesNo;
  std::function<std::vector<KC_String>()> myGetPresetNames;
  // Told after every event the page took, so that a window shows the state.
  std::function<void()> myOnStateChanged;

private:
  void RefreshAll();
  void RefreshWayPoint();
  void RefreshPreviews();
  void FillPresets();

  Road* myRoad = nullptr;
  bool myIsUpdating = false;
  bool mySubscribedFlag = false;
  int myBrightness = 0;
  int myOpacity = 0;
  KC_String myHeightText;
  KC_String myLockText;
  KC_String myTextureFile;
  KC_String myVariationFile;
  std::unique_ptr<KC_Image> myPreviews[2];
  int myPreviewWidth = 1;
  int myPreviewHeight = 1;
  bool myPreviewCheck = false;
  bool myWayPointEnabled = false;
  bool myRoadControlsEnabled = false;
  bool myLockEnabled = false;
  std::vector<KC_String> myPresets;
  int myPresetSelection = -1;
};
