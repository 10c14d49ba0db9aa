// The "Advanced Water" dialog's logic: its Surface and Foam pages edit every
// value of the water shader in the map's "myWaterData" and in the 3D water's
// live settings at once (textures and colours through the view's water
// functions), and the whole record is saved as a water preset. The Water
// page owns it and loads presets into it.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"
#include "kc_string.h"

#include <functional>
#include <memory>
#include <vector>

class CDlgEnvironmentAdvancedWater;
class CEnvironmentWaterPage;

// What both water pages share: the slider items mirrored into the live
// water settings, the texture rows and the dialog they report changes to.
class CEnvironmentAdvancedWaterPage : public CEnvironmentSettingsPage
{
public:
  struct TextureRow
  {
    int myButton;
    int myEdit;
    const char* myMember;
  };

  CEnvironmentAdvancedWaterPage(int aTemplateId, const char* aCaption, CDlgEnvironmentAdvancedWater* aParentDialog);
  bool OnInitDialog();
  bool InitControls() override;
  // Without the map's water record the page is disabled (its handlers do nothing).
  bool RefreshDataReferences() override;
  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  // A texture button: the texture browser from the shown path; the chosen
  // file goes into the member and the view reloads the water textures.
  void OnTextureButton(int aButtonId);

  const KC_String& GetText(int anEditId) const;
  const EditAndSliderCollection& GetItems() const { return myItems; }

protected:
  // The items' and texture rows' controls into the page's control list.
  void CollectControlIds();
  void NotifyModified();
  void ShowMapText(int anEditId, const char* aMember);

  CDlgEnvironmentAdvancedWater* myParentDialog;
  EditAndSliderCollection myItems;
  std::vector<TextureRow> myTextureRows;
  std::vector<std::pair<int, KC_String>> myTexts;
};

class CEnvironmentAdvancedWaterSurfacePage : public CEnvironmentAdvancedWaterPage
{
public:
  enum
  {
    DIALOG_ID = 1041,
    IDC_REFLECTED_COLOR = 2217,
    IDC_REFRACT_SHALLOW_COLOR = 2219,
    IDC_REFRACT_DEEP_COLOR = 2221,
    IDC_NORMAL_MASK_EDIT = 2215,
    IDC_NORMAL_MAP_EDIT = 2212,
    IDC_ALPHA_EXPONENT_SLIDER = 2291,
    IDC_SPEC_EXPONENT_SLIDER = 2235,
  };
  explicit CEnvironmentAdvancedWaterSurfacePage(CDlgEnvironmentAdvancedWater* aParentDialog);
  bool OnInitDialog();
  bool InitControls() override;
  bool LoadFromWaterData(VelmType* aSource, bool anApplyFlag) override;
  // Colour buttons: the colour dialog; the map is marked also after Cancel.
  bool OnColorButton(int aButtonId);

private:
  CColorButton myReflectedButton;
  CColorButton myShallowButton;
  CColorButton myDeepButton;
};

class CEnvironmentAdvancedWaterFoamPage : public CEnvironmentAdvancedWaterPage
{
public:
  enum
  {
    DIALOG_ID = 1043,
    IDC_FOAM_EDIT = 2260,
    IDC_FOAM_MASK_EDIT = 2264,
    IDC_TRAIL_FOAM_EDIT = 2281,
    IDC_TRAIL_NOISE_EDIT = 2286,
    IDC_FOAM_DEPTH_SLIDER = 2285,
  };
  explicit CEnvironmentAdvancedWaterFoamPage(CDlgEnvironmentAdvancedWater* aParentDialog);
  bool LoadFromWaterData(VelmType* aSource, bool anApplyFlag) override;
};

class CDlgEnvironmentAdvancedWater
{
public:
  enum
  {
    DIALOG_ID = 1040,
    HELP_TOPIC = 204,
    IDC_PLACEHOLDER = 2201,
    IDC_SAVE_PRESET = 2043,
  };
  static const char* const PERSISTENCE_NAME;

  explicit CDlgEnvironmentAdvancedWater(CEnvironmentWaterPage* anOwnerPage);
  ~CDlgEnvironmentAdvancedWater();

  bool OnInitDialog(const std::function<ZavedControlSink*(int)>& aSinkOf = nullptr);
  bool RefreshPages();
  bool InitPages();
  void LoadPages(VelmType* aSource, bool anApplyFlag, bool aFromPresetFlag);
  void OnPageModified();
  // "Save Preset" with the entered name (empty when cancelled).
  void OnSavePreset(const char* aName);
  void OnClose();

  CEnvironmentAdvancedWaterSurfacePage* GetSurfacePage() const { return mySurfacePage; }
  CEnvironmentAdvancedWaterFoamPage* GetFoamPage() const { return myFoamPage; }
  bool IsFromPreset() const { return myFromPresetFlag; }

  std::function<void(const char* aText, const char* aCaption)> myShowMessage;
  // The texture browser: the chosen file (empty when cancelled).
  std::function<KC_String(const char* aStartPath)> myChooseTexture;

private:
  CEnvironmentWaterPage* myOwnerPage;
  std::vector<std::unique_ptr<CEnvironmentAdvancedWaterPage>> myPages;
  CEnvironmentAdvancedWaterSurfacePage* mySurfacePage = nullptr;
  CEnvironmentAdvancedWaterFoamPage* myFoamPage = nullptr;
  bool myFromPresetFlag = false;
};
