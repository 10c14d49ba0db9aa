// The "Detail Texture Edit Tool" panel of the detail texture painting tool:
// which base detail texture the tool paints (a picture list of swatches
// ending in "<BLANK>"), how the override mask is shown, and the mask being
// edited. The window shows the state kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <cstdint>
#include <memory>
#include <vector>

class KC_Image;

class CDlgDetailTextureOverride : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1252;
  static constexpr int TOOL_DIALOG = 25;
  static constexpr int HELP_ID = 705;
  static constexpr int IDC_MASK = 2011;
  static constexpr int IDC_VISUALIZATION = 2397;
  static constexpr int IDC_DETAIL_TEXTURES = 2396;
  static constexpr int SWATCH_WIDTH = 70;
  static constexpr int SWATCH_HEIGHT = 32;
  static const char* const PERSIST_NAME;
  static const char* const BLANK_NAME;

  // One entry of the picture list: its name, its base detail texture (-1
  // for the blank entry) and its swatch, 0xRRGGBB pixels row by row.
  struct Entry
  {
    KC_String myName;
    int myIndex;
    std::vector<uint32_t> mySwatch;
  };

  CDlgDetailTextureOverride();
  ~CDlgDetailTextureOverride() override;
  CDlgDetailTextureOverride(const CDlgDetailTextureOverride&) = delete;
  CDlgDetailTextureOverride& operator=(const CDlgDetailTextureOverride&) = delete;

  void InitAfterCreate();
  void LoadData();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  // Runs before the panel is shown.
  void OnShow() { PopulateComboBox(); }
  void PopulateComboBox();
  void OnDetailTextureSelected(int anEntry);
  void OnVisualizationSelected(int anEntry);
  // The mask being painted, scaled to the picture; null clears it.
  void ShowOverrideMask(const KC_Image* anImage);
  void SetMaskArea(int aWidth, int aHeight);

  const std::vector<Entry>& GetEntries() const { return myEntries; }
  int GetSelectedEntry() const { return mySelectedEntry; }
  int GetVisualization() const { return myVisualization; }
  const KC_Image* GetMaskPicture() const { return myMaskPicture.get(); }
  // The base detail texture the tool paints (-1: none).
  int GetPaintedTexture() const { return myPaintedTexture; }

  static const char* const VISUALIZATIONS[3];
  // The image's SWATCH_WIDTH x SWATCH_HEIGHT centre (a smaller image
  // centred on black), 0xRRGGBB row by row; false when it does not load.
  static bool MakeSwatch(const char* aPath, std::vector<uint32_t>& anOut);

private:

  std::vector<Entry> myEntries;
  std::unique_ptr<KC_Image> myMaskPicture;
  int mySelectedEntry = -1;
  int myVisualization = 0;
  int myPaintedTexture = -1;
  int myMaskWidth = 128;
  int myMaskHeight = 128;
  bool mySubscribedFlag = false;
};
