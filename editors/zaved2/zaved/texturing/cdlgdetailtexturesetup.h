// The "Detail Texture Settings" tool dialog: the map's nine base detail
// textures with their previews, which of the first five the surround mesh
// uses, the six tiling factors and the axis mapping of the four high-end
// textures. Each change acts at once on the open map through the facade.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <functional>
#include <memory>

class KC_Image;

class CDlgDetailTextureSetup
{
public:
  static constexpr int DIALOG_ID = 1028;
  static constexpr int TOOL_DIALOG = 18;
  static constexpr int HELP_ID = 700;
  static constexpr int SLOT_COUNT = 9;
  static constexpr int SURROUND_SLOTS = 5;
  static constexpr int TILING_COUNT = 6;
  static constexpr int MAPPING_COUNT = 4;
  struct Slot
  {
    int myPicture, myBrowse, myClear, mySurround; // -1: none
  };
  struct Tiling
  {
    int myEdit, mySlider;
    const char* myMember;
  };
  struct Mapping
  {
    int myCombo;
    const char* myMember;
  };
  static const Slot SLOTS[SLOT_COUNT];
  static const Tiling TILINGS[TILING_COUNT];
  static const Mapping MAPPINGS[MAPPING_COUNT];
  static const char* const MAPPING_TEXTS[3];
  static const char* const PERSIST_NAME;
  static const char* const NOTE_TEXT;
  static const char* const PROGRESS_TEXT;

  CDlgDetailTextureSetup();
  ~CDlgDetailTextureSetup();

  // Every slot, box, tiling value and mapping shown from the map; false
  // when a slot's preview failed.
  bool ReloadAll();
  bool ShowSlot(int aSlot);
  // Editor event 42 for dialog 18: ReloadAll; true when the event was
  // this dialog's.
  bool OnEditorEvent(ZavedEventType anEvent, intptr_t anArgument);
  // Where a slot's texture browser starts, and its answer (empty: cancelled).
  KC_String GetBrowseStart(int aSlot) const;
  void OnSlotBrowsed(int aSlot, const char* aPath);
  void ClearSlot(int aSlot);
  void SetUseInSurroundMesh(int aSlot, bool aCheckFlag);
  void OnTilingEdited(int anEditId, const char* aText);
  // A tiling slider moved (0..5 over its range of 100 steps).
  void OnTilingSlider(int aSliderId, int aPosition);
  void OnMappingChanged(int aComboId, int anIndex);

  const KC_String& GetButtonText(int aSlot) const { return myButtonTexts[aSlot]; }
  const KC_Image* GetPreview(int aSlot) const { return myPreviews[aSlot].get(); }
  bool IsSurroundChecked(int aSlot) const { return mySurroundFlags[aSlot]; }
  const KC_String& GetTilingText(int anIndex) const { return myTilingTexts[anIndex]; }
  int GetMapping(int anIndex) const { return myMappings[anIndex]; }
  void SetPreviewArea(int aWidth, int aHeight);

  // Shows the pending error problems; replaceable for tests.
  std::function<void()> myShowProblems;

private:
  void SetSlotFile(int aSlot, const char* aFile);

  KC_String myButtonTexts[SLOT_COUNT];
  std::unique_ptr<KC_Image> myPreviews[SLOT_COUNT];
  bool mySurroundFlags[SURROUND_SLOTS] = {};
  KC_String myTilingTexts[TILING_COUNT];
  int myMappings[MAPPING_COUNT] = {};
  int myPreviewWidth = 64;
  int myPreviewHeight = 64;
};
