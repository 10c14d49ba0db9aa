// The Advanced Lighting dialog's "Ground" page: the ground's own ambient and
// directional colours and light elevation (each of which can follow the
// global lighting), the overbright factors, the ray-traced shadow settings
// used when the shadow maps are next made, and the terrain's high-end
// specular exponent, which reaches the terrain at once.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"

class CEnvironmentAdvancedLightingGroundPage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1179,
    IDC_AMBIENT_COLOR = 2140,
    IDC_AMBIENT_GLOBAL = 2366,
    IDC_DIRECTIONAL_COLOR = 2149,
    IDC_DIRECTIONAL_GLOBAL = 2364,
    IDC_ELEVATION_SLIDER = 1418,
    IDC_ELEVATION_EDIT = 1761,
    IDC_ELEVATION_GLOBAL = 2365,
    IDC_SPECULAR_SLIDER = 2118,
    IDC_SPECULAR_EDIT = 1796,
    IDC_SHADOW_OFF = 1879,
    IDC_SHADOW_FAST = 1904,
    IDC_SHADOW_FULL = 1899,
    IDC_RECALC = 2020,
  };

  CEnvironmentAdvancedLightingGroundPage();
  bool OnInitDialog();
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadFromLightingData(VelmType* anEnvironmentSource, VelmType* aSunSettingsSource, bool anApplyFlag) override;
  void OnLightingChanged() override;

  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  bool OnColorButton(int aButtonId);
  // A "Use Global" box (2366, 2364 or 2365) checked or unchecked.
  void OnUseGlobal(int aBoxId, bool aCheckFlag);
  // The shadow detail radio button now checked (1879, 1904 or 1899).
  void OnShadowDetail(int aButtonId);

  bool IsChecked(int aBoxId) const;
  int GetShadowDetailButton() const { return myShadowDetailButton; }
  // The elevation as the page shows a copied global value: one, two or three decimals by magnitude.
  static KC_String ElevationText(float aValue);

private:
  void SetShadowDetailButton(int aButtonId);
  static void ClearGeneratedMaps();

  CColorButton myAmbientButton;
  CColorButton myDirectionalButton;
  EditAndSliderCollection myGroundItems;
  EditAndSliderCollection mySpecularItems;
  bool myGlobalFlags[3] = {false, false, false};
  int myShadowDetailButton = -1;
};
