// The mask edit tool's panel: the list of masks the tool can edit (the last
// one first) and the switch between the splatting masks and the terrain
// cutout mask that the mask floater announces. Choosing an entry makes the
// tool edit that mask; the panel follows the tool's own choice (event 25).
#pragma once

#include "kc_growingarray.h"
#include "kc_image.h"
#include "kc_string.h"
#include "zavedevents.h"

#include <memory>

// The mask edit tool as the panel uses it; the facade's tool by default.
struct MaskEditToolHooks
{
  bool (*myHasTool)() = nullptr;
  bool (*myClose)() = nullptr;
  void (*myGetMaskNames)(KC_GrowingArray<KC_String>& anOut) = nullptr;
  void (*mySelectMask)(int anEntryIndex) = nullptr;
};

class CDlgMaskOverview : public ZavedEventSubscriber
{
public:
  enum { DIALOG_ID = 1251, PICTURE = 2011, MASK_COMBO = 2377, HELP_TOPIC = 704 };

  struct Entry
  {
    KC_String myName;
    int myData = 0; // the mask's entry index in the tool's order
  };

  CDlgMaskOverview() = default;
  ~CDlgMaskOverview() override;
  CDlgMaskOverview(const CDlgMaskOverview&) = delete;
  CDlgMaskOverview& operator=(const CDlgMaskOverview&) = delete;

  // Subscribes with the facade's publisher (events 24, 25 and 26).
  void InitControls();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  void OnMaskTypeChanged(int aType);
  // The user chose combo entry anIndex.
  void OnSelect(int anIndex);
  // The picture control's client size, which previews are scaled to.
  void SetPreviewSize(int aWidth, int aHeight);
  // Event 24: a copy of aPicture scaled to the picture control (unfiltered)
  // in 32 bits; without a picture the shown one stays.
  void ShowPreview(const KC_Image* aPicture);
  const KC_Image* GetPreview() const { return myPreview.get(); }
  int GetPreviewCount() const { return myPreviewCount; }

  int GetSelectedMask() const { return mySelectedMask; }
  int GetComboSelection() const { return myComboSelection; }
  const KC_GrowingArray<Entry>& GetEntries() const { return myEntries; }
  static void SetToolHooks(const MaskEditToolHooks& someHooks);

private:
  void RefillMaskList(int aType, int anOldType);

  std::unique_ptr<KC_Image> myPreview;
  int myPreviewWidth = 0;
  int myPreviewHeight = 0;
  int myPreviewCount = 0;
  KC_GrowingArray<Entry> myEntries{8, 8};
  int mySelectedMask = -1;
  int myComboSelection = -1;
  bool myUpdatingFlag = false;
  bool mySubscribedFlag = false;
};
