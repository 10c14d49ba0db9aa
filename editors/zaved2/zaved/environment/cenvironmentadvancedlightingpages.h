// The Advanced Lighting dialog's Object, Tree and Soft Shadows pages: the
// object shadow and fill light, the tree lighting overrides (or the global
// lighting copied with "Use Global") and the soft-shadow settings of the
// ground shading. Each shows a source record and, applied, copies into the
// open map's own.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"

class CEnvironmentAdvancedLightingObjectPage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1180,
    IDC_OVERBRIGHT_SLIDER = 1415,
    IDC_OVERBRIGHT_EDIT = 1634,
    IDC_SHADOW_FACTOR_SLIDER = 1416,
    IDC_SHADOW_FACTOR_EDIT = 1659,
    IDC_SHADOW_COLOR = 1430,
    IDC_FILL_DIRECTION_SLIDER = 2133,
    IDC_FILL_DIRECTION_EDIT = 1851,
    IDC_FILL_COLOR = 2138,
  };
  CEnvironmentAdvancedLightingObjectPage();
  bool OnInitDialog();
  // Without its record the page is disabled (its handlers do nothing).
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadFromLightingData(VelmType* anEnvironmentSource, VelmType* aSunSettingsSource, bool anApplyFlag) override;
  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  bool OnColorButton(int aButtonId);

private:
  EditAndSliderCollection myObjectItems;
  CColorButton myShadowColorButton;
  CColorButton myFillColorButton;
};

class CEnvironmentAdvancedLightingTreePage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1181,
    IDC_AMBIENT_COLOR = 2155,
    IDC_DIRECTIONAL_COLOR = 2160,
    IDC_OVERBRIGHT_SLIDER = 2121,
    IDC_OVERBRIGHT_EDIT = 1827,
    IDC_SHADOW_FACTOR_SLIDER = 2123,
    IDC_SHADOW_FACTOR_EDIT = 1833,
    IDC_SHADOW_COLOR = 2164,
    IDC_USE_GLOBAL = 2367,
  };
  CEnvironmentAdvancedLightingTreePage();
  bool OnInitDialog();
  // Without its record the page is disabled (its handlers do nothing).
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadFromLightingData(VelmType* anEnvironmentSource, VelmType* aSunSettingsSource, bool anApplyFlag) override;
  // The global lighting changed: tree values that follow it are copied again.
  void OnLightingChanged() override;
  void OnUseGlobal(bool aCheckFlag);
  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  bool OnColorButton(int aButtonId);
  bool IsUseGlobalChecked() const { return myUseGlobalFlag; }

private:
  EditAndSliderCollection myTreeItems;
  CColorButton myAmbientButton;
  CColorButton myDirectionalButton;
  CColorButton myShadowColorButton;
  bool myUseGlobalFlag = false;
};

class CEnvironmentAdvancedLightingSoftShadowsPage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1182,
    IDC_ON_ROADS_SLIDER = 2137,
    IDC_ON_ROADS_EDIT = 1847,
    IDC_PROP_STRENGTH_SLIDER = 1575,
    IDC_PROP_STRENGTH_EDIT = 1574,
    IDC_ENABLED = 2185,
  };
  CEnvironmentAdvancedLightingSoftShadowsPage();
  bool OnInitDialog();
  // Without its record the page is disabled (its handlers do nothing).
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadFromLightingData(VelmType* anEnvironmentSource, VelmType* aSunSettingsSource, bool anApplyFlag) override;
  void OnEnabled(bool aCheckFlag);
  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  bool IsEnabledChecked() const { return myEnabledFlag; }

private:
  EditAndSliderCollection mySoftShadowItems;
  int16_t mySoftShadowGroup = -1;
  bool myEnabledFlag = false;
};
