// The properties popup's "Road intersection" page: the selected
// intersection's ground texture flags, scale, ground flattening radii,
// texture files, detail texture and global masks, its lock into the ground
// and saving it as an intersection preset. Every change goes straight to the
// intersection; nothing is written while the page itself fills the
// controls.
#pragma once

#include "objectpagestate.h"
#include "zavedevents.h"

#include <functional>
#include <vector>

class RoadIntersection;

class CRoadIntersectionPage : public ZavedEventSubscriber, public ObjectPageState
{
public:
  static constexpr int DIALOG_ID = 1246;
  static constexpr int NO_DETAIL_TEXTURE = 10000;
  enum
  {
    IDC_RENDER_TO_GROUND = 2375,
    IDC_REMOVE_AUTOPROPS = 2377,
    IDC_SCALE = 2376,
    IDC_INNER_RADIUS = 2378,
    IDC_OUTER_RADIUS = 2379,
    IDC_LOCK = 2078,
    IDC_TEXTURE = 2386,
    IDC_SPECULAR = 2388,
    IDC_NORMAL = 2390,
    IDC_VARIATION = 2392,
    IDC_TEXTURE_BROWSE = 2387,
    IDC_SPECULAR_BROWSE = 2389,
    IDC_NORMAL_BROWSE = 2094,
    IDC_VARIATION_BROWSE = 2076,
    IDC_DETAIL_TEXTURE = 1477,
    IDC_OPACITY_MASK = 2391,
    IDC_BRIGHTNESS_MASK = 2394,
    IDC_OPACITY_MASK_BROWSE = 2393,
    IDC_BRIGHTNESS_MASK_BROWSE = 2395,
    IDC_SAVE_PRESET = 2079,
  };
  static const char* const LOCK_QUESTION;
  static const char* const LOCK_CAPTION;
  static const char* const PRESET_CAPTION;
  struct DetailEntry
  {
    KC_String myText;
    int myData;
  };

  CRoadIntersectionPage();
  ~CRoadIntersectionPage() override;
  CRoadIntersectionPage(const CRoadIntersectionPage&) = delete;
  CRoadIntersectionPage& operator=(const CRoadIntersectionPage&) = delete;

  // Subscribes to event 16.
  void InitPropertyPage();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  // An edit's text changed.
  void OnEditChanged(int anEditId, const char* aText);
  void OnCheckClicked(int aControlId, bool aCheckFlag);
  void OnDetailTextureChosen(int anIndex);
  // A "..." button: the browser opens on its edit's file (the model file
  // for "<empty>"); a picked file goes into the edit.
  void OnBrowse(int aButtonId);
  void OnLock();
  void OnSavePreset();

  RoadIntersection* GetIntersection() const { return myIntersection; }
  const std::vector<DetailEntry>& GetDetailEntries() const { return myDetails; }
  int GetDetailSelection() const { return myDetailSelection; }

  // The user's answers and the image browser; replaceable for tests.
  std::function<bool(const char*, const char*)> myAskYesNo;
  std::function<bool(const char* aStart, const char* aCaption, KC_String& aValueOut)> myEditValue;
  std::function<void(const char*, const char*)> myMessageBox;
  std::function<KC_String(const char*)> myChooseImage;

private:
  void Refresh();
  void FillDetailTextures();

  RoadIntersection* myIntersection = nullptr;
  bool myIsUpdating = false;
  bool mySubscribedFlag = false;
  std::vector<DetailEntry> myDetails;
  int myDetailSelection = 0;
};
