// The texture generator's "Surface" page: the current ground layer's
// surface (texture with its intensity, brightness, tint, tiling and side
// projection, normal map, detail texture, specularity, ground material, auto
// props and kor grass), written into the layer's "mySurface" at once; every
// typed change marks the map modified. The window shows the state kept here.
#pragma once

#include "ccolorbutton.h"
#include "csplattingsettingspage.h"
#include "kc_string.h"

#include "kc_image.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class KC_Image;
class VelmType;

class CSplattingSurfacePage : public CSplattingSettingsPage
{
public:
  static constexpr int DIALOG_ID = 1215;
  enum
  {
    IDC_LAYER = 1535,
    IDC_USE_TEXTURE = 1983,
    IDC_TEXTURE_THUMB = 2336,
    IDC_TINT = 2342,
    IDC_TILE = 1991,
    IDC_SCALE_X = 1706,
    IDC_SCALE_Y = 1717,
    IDC_SIDE_PROJECTION = 1814,
    IDC_SIDE_DIR = 1995,
    IDC_SIDE_DIR_TEXT = 1997,
    IDC_USE_NORMAL_MAP = 1627,
    IDC_NORMAL_MAP = 1732,
    IDC_NORMAL_MAP_BROWSE = 1487,
    IDC_USE_DETAIL = 1626,
    IDC_DETAIL = 1477,
    IDC_DETAIL_THUMB = 2337,
    IDC_DETAIL_SETTINGS = 1999,
    IDC_DETAIL_LOW = 2000,
    IDC_DETAIL_HIGH = 2001,
    IDC_USE_SPECULARITY = 1607,
    IDC_USE_MATERIAL = 1613,
    IDC_MATERIAL = 1469,
    IDC_USE_AUTOPROPS = 1623,
    IDC_AUTOPROPS = 1435,
    IDC_USE_KOR_GRASS = 1618,
    IDC_KOR_GRASS = 1460,
  };
  // One edit-and-slider pair: its member of the surface, range and group.
  struct Pair
  {
    int myEdit;
    int mySlider;
    const char* myMember;
    float myMinimum, myMaximum;
    int myGroup;
  };
  static const std::vector<Pair> PAIRS;
  static constexpr int SLIDER_STEPS = 1000;
  static const char* const CAPTION;

  explicit CSplattingSurfacePage(CDlgSplattingSettings* aParentDialog);

  // The tint button on "myTextureColorTint" (integer components).
  void InitPage() override;
  void LoadPage() override;
  void ShowLayer() override;
  // Editor event 82 (the map's automatic prop set changed): the current
  // layer shown again, its auto-prop types read anew.
  void Refresh() { ShowLayer(); }
  void UpdateControls();
  void UpdateEnabledControls();

  void OnLayerSelected(int anEntry);
  // The layer box's text typed as the current layer's name; false (the name
  // kept, with the box) for a name no file may carry or another layer's.
  bool OnLayerRenamed(const char* aName);
  void OnCheck(int aCheckId, bool aCheckFlag);
  void OnEditChanged(int anEditId, const char* aText);
  void OnSliderMoved(int aSliderId, int aPosition);
  void OnMaterialSelected(const char* aText);
  // "None" stores "<empty>".
  void OnAutoPropSelected(const char* aText);
  void OnKorGrassSelected(const char* aText);
  void OnDetailSelected(int anEntry);

  // The texture preview's colour change: tint plus brightness x 255, each
  // added to red, green and blue of 32-bit pixels, clamped.
  static void ApplyTint(KC_Image& anImage, int aRed, int aGreen, int aBlue, float aBrightness);

  // The two thumbnail buttons' client sizes, measured once by the window.
  void SetThumbSizes(int aTextureWidth, int aTextureHeight, int aDetailWidth, int aDetailHeight);
  // The requested thumbnails from the current layer: the texture tinted at
  // the button's size, the detail texture grey and cropped to its centre. A
  // file that does not load shows the editor's replacement image and leaves
  // a warning. Without a current layer both are cleared.
  void UpdatePreviews(bool aTextureFlag, bool aDetailFlag);
  void ClearPreviews(bool aTextureFlag, bool aDetailFlag);
  const KC_Image* GetTexturePreview() const { return myTexturePreview.get(); }
  const KC_Image* GetDetailPreview() const { return myDetailPreview.get(); }
  // Where the texture (IDC_TEXTURE_THUMB) or normal map
  // (IDC_NORMAL_MAP_BROWSE) browser starts, and its answer (empty: cancelled).
  KC_String GetBrowseStart(int aButtonId) const;
  void OnTextureBrowsed(const char* aPath);
  void OnNormalMapBrowsed(const char* aPath);
  // "Settings": the Detail Texture Settings tool dialog; the vegetation
  // buttons: Vegetation Settings.
  void OnDetailSettings() const;
  // The detail thumbnail: the "Detail Texture" selector in picture mode
  // (the detail box's entries with their swatches, the current one
  // preselected); on OK the chosen entry becomes the layer's detail texture.
  // False when cancelled.
  bool OnDetailThumbClicked();
  // "Color Tint": the colour dialog on the layer's tint; when a colour was
  // chosen it is written, the texture thumbnail follows and the map is
  // marked modified. False when cancelled.
  bool OnTintClicked();
  // The tint button's face, red in the low byte.
  uint32_t GetTintColour() const { return myTint.GetColor(); }
  void OnVegetationSettings() const;
  static constexpr int IDC_VEGETATION_AUTOPROPS = 2004;
  static constexpr int IDC_VEGETATION_KOR_GRASS = 2010;
  static constexpr int DETAIL_SETTINGS_DIALOG = 18;
  static constexpr int VEGETATION_DIALOG = 19;
  static int SliderPosition(const Pair& aPair, float aValue);

  // The message box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowError;

  bool IsChecked(int aCheckId) const;
  bool IsEnabled(int aControlId) const;
  const KC_String& GetText(int aControlId) const;
  int GetPosition(int aSliderId) const;
  const std::vector<KC_String>& GetLayerNames() const { return myLayerNames; }
  int GetLayerEntry() const { return myLayerEntry; }
  // The detail combo box: names and base detail texture indices ("<BLANK>": -1).
  const std::vector<std::pair<KC_String, int>>& GetDetailEntries() const { return myDetailEntries; }
  int GetDetailEntry() const { return myDetailEntry; }
  // The auto-prop types of the map's set and the kor grass types, "None" first.
  const std::vector<KC_String>& GetAutoPropNames() const { return myAutoPropNames; }
  const std::vector<KC_String>& GetKorGrassNames() const { return myKorGrassNames; }

private:
  VelmType* Surface() const;
  bool Flag(const char* aMember) const;
  void SetMember(const char* aMember, const char* aValue) const;
  void MarkModified() const;
  void ShowPair(const Pair& aPair);
  void FillAutoProps();
  void FillKorGrass();

  std::map<int, bool> myChecks;
  std::map<int, bool> myEnables;
  std::map<int, KC_String> myTexts;
  std::map<int, int> myPositions;
  std::vector<KC_String> myLayerNames;
  int myLayerEntry = -1;
  std::vector<std::pair<KC_String, int>> myDetailEntries;
  std::vector<KC_String> myAutoPropNames;
  std::vector<KC_String> myKorGrassNames;
  int myDetailEntry = -1;
  bool myUpdatingFlag = false;
  CColorButton myTint;
  std::unique_ptr<KC_Image> myTexturePreview;
  std::unique_ptr<KC_Image> myDetailPreview;
  int myThumbSizes[4] = {64, 64, 64, 64};
};
