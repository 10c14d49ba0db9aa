// The Advanced Lighting dialog's "Ground" page: the ground's own ambient and
// directional colours and light elevation (each of which can follow the
// global lighting), the overbright factors, the ray-traced shadow settings
// used when the shadow maps are next made, and the terrain's high-end
// specular exponent, which reaches the terrain at once.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"

#include <cstdint>
#include <functional>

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

  // "Recalc Shadow map" (2020): both shadow maps are made behind the modal
  // "Operation Progress" box, the collected errors are shown when one of
  // them failed, then the box telling the time taken. No control of the
  // page is touched until the generation has returned.
  void OnRecalcShadowMap();
  // The play area's shadow map, then the surround's, both always made: 1
  // when both were made, else 0.
  static int GenerateShadowMaps();
  // The text of the box that ends a run of anElapsedMilliseconds.
  static KC_String ShadowMapDoneText(uint32_t anElapsedMilliseconds);
  bool IsGeneratingShadowMaps() const { return myGeneratingFlag; }

  // Tests put their own in place of ZavedFacade::GenerateShadowMap.
  typedef bool (*ShadowMapFunction)(bool aPlayfieldFlag);
  static void SetShadowMapFunction(ShadowMapFunction aFunction);

  // The window's information box (text, caption); without one the text goes
  // to the log.
  std::function<void(const char* aText, const char* aCaption)> myShowInformation;
  // Milliseconds of the clock that times the generation; the system's
  // millisecond clock without one.
  std::function<uint32_t()> myClock;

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
  bool myGeneratingFlag = false;
  static ShadowMapFunction ourShadowMapFunction;
};
