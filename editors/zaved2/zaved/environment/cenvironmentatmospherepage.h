// The environment editor's "Atmosphere" page: the sky model, the
// precipitation model, the fog and the wind of the open map, and the cloud
// and sun flare presets chosen from the template library with their
// thumbnails. It owns the advanced cloud and sun flare dialogs and
// loads the chosen presets into them.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"
#include "kc_string.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDlgEnvironmentAdvancedCloud;
class CDlgEnvironmentAdvancedSunFlare;
class KC_Image;

class CEnvironmentAtmospherePage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1034,
    IDC_SKY_MODEL_EDIT = 1637,
    IDC_SKY_MODEL_BROWSE = 2022,
    IDC_PRECIPITATION_EDIT = 1670,
    IDC_PRECIPITATION_BROWSE = 2064,
    IDC_PRECIPITATION_CLEAR = 2066,
    IDC_CLOUD_PRESET = 1440,
    IDC_ADVANCED_CLOUDS = 2120,
    IDC_SUN_FLARE_PRESET = 1462,
    IDC_ADVANCED_SUN_FLARE = 2122,
    IDC_FOG_COLOR = 2139,
    IDC_SUN_FOG_COLOR = 2141,
    IDC_FOG_START = 1785,
    IDC_FOG_END = 1792,
    IDC_FOG_THRESHOLD_SLIDER = 2124,
    IDC_FOG_THRESHOLD_EDIT = 1797,
    IDC_FOG_EXPONENT_SLIDER = 2126,
    IDC_FOG_EXPONENT_EDIT = 1802,
    IDC_WIND_DIRECTION_SLIDER = 2125,
    IDC_WIND_DIRECTION_EDIT = 1798,
    IDC_WIND_SPEED_SLIDER = 2127,
    IDC_WIND_SPEED_EDIT = 1799,
    IDC_EXTRACT = 2128,
    PRESET_IMAGE_WIDTH = 70,
    PRESET_IMAGE_HEIGHT = 32,
    WIND_SPEED_SLIDER_MAX = 100000,
  };
  static const char* const MODIFIED_PRESET;
  static const char* const EXTRACT_CAPTION;
  static const char* const EXTRACT_PROMPT;

  // One entry of a preset combo box: its name and its 70 x 32 picture
  // (32 bits a pixel, the thumbnail centred on black).
  struct PresetItem
  {
    KC_String myName;
    std::shared_ptr<KC_Image> myImage;
  };

  CEnvironmentAtmospherePage();
  ~CEnvironmentAtmospherePage() override;

  // The presets of a template type as a preset combo box lists them, then
  // "<Modified>"; a preset whose picture cannot be made is logged and left out.
  static std::vector<PresetItem> ListPresets(int aTemplateType);
  // The entry for aName: the first exact (case-blind) name, else the first
  // that begins with it; -1 for none.
  static int FindPreset(const std::vector<PresetItem>& someItems, const char* aName);

  bool OnInitDialog();
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag) override;
  void OnSetActive() override;
  void OnKillActive() override;

  // Rebuilds the cloud (type 5) or sun flare (type 4) preset list.
  void FillPreSetComboBox(int aTemplateType);
  void SelectCloudPreset(const char* aName, bool aRefillFlag);
  void SelectSunFlarePreset(const char* aName, bool aRefillFlag);
  bool ApplyCloudPreset(const char* aName, VelmType* aSource, bool anApplyFlag);
  bool ApplySunFlarePreset(const char* aName, VelmType* aSource, bool anApplyFlag);

  void OnPresetSelected(int aComboId, int anIndex);
  void OnBrowseModel(int aButtonId);
  void OnClearPrecipitation();
  bool OnFogColorButton(int aButtonId);
  void OnEditChange(int anEditId, const char* aText);
  void OnHScroll(int aSliderId, int aPosition);
  bool OnExtractFromTemplate();
  void OnAdvancedClouds();
  void OnAdvancedSunFlare();
  void SetCloudDialogShown(bool aShownFlag) { myCloudDialogShownFlag = aShownFlag; }
  bool IsCloudDialogShown() const { return myCloudDialogShownFlag; }
  void SetSunFlareDialogShown(bool aShownFlag) { mySunFlareDialogShownFlag = aShownFlag; }
  bool IsSunFlareDialogShown() const { return mySunFlareDialogShownFlag; }

  // Reads the wind vector into the two wind edits.
  void ShowWind();
  void WriteWind();

  const std::vector<PresetItem>& GetPresets(int aTemplateType) const;
  int GetPresetSelection(int aTemplateType) const;
  const KC_String& GetText(int anEditId) const;
  int GetSliderPosition(int aSliderId) const;
  CDlgEnvironmentAdvancedCloud* GetCloudDialog() const { return myCloudDialog.get(); }
  CDlgEnvironmentAdvancedSunFlare* GetSunFlareDialog() const { return mySunFlareDialog.get(); }
  VelmType* GetWind() const;

  // Replaceable for tests and by the window layer.
  std::function<void(const char* aText, const char* aCaption)> myShowMessage;
  std::function<bool(const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut)> myBrowseFile;
  // The advanced cloud dialog's window shown or hidden.
  std::function<void(bool aShowFlag)> myShowCloudDialog;
  std::function<void(bool aShowFlag)> myShowSunFlareDialog;

private:
  void SetText(int anId, const char* aText);
  void SelectPreset(int aTemplateType, const char* aName);
  void StoreText(VelmType* aRecord, const char* aMember, const char* aText);
  void MoveWindSlider(int anEditId, const char* aText);

  CColorButton myFogColorButton;
  CColorButton mySunFogColorButton;
  EditAndSliderCollection myFogItems;
  std::unique_ptr<CDlgEnvironmentAdvancedCloud> myCloudDialog;
  std::unique_ptr<CDlgEnvironmentAdvancedSunFlare> mySunFlareDialog;
  std::vector<PresetItem> myCloudPresets;
  std::vector<PresetItem> mySunFlarePresets;
  int myCloudSelection = -1;
  int mySunFlareSelection = -1;
  std::map<int, KC_String> myTexts;
  std::map<int, int> mySliderPositions;
  bool myCloudDialogShownFlag = false;
  bool mySunFlareDialogShownFlag = false;
  bool myWindSliderSyncFlag = false;
};
