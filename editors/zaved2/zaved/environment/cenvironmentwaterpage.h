// The environment editor's "Water" page: the open map's water level, the
// water mesh rebuilt on request, the water preset chosen from the template
// library with its thumbnail, and the water of an environment template taken
// over. It owns the advanced water dialog and loads presets into it.
#pragma once

#include "cenvironmentatmospherepage.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"

#include <functional>
#include <memory>
#include <vector>

class CDlgEnvironmentAdvancedWater;

class CEnvironmentWaterPage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1037,
    IDC_LEVEL_SLIDER = 2130,
    IDC_LEVEL_EDIT = 1638,
    IDC_REGENERATE_MESH = 1493,
    IDC_PRESET = 1441,
    IDC_ADVANCED = 2023,
    IDC_EXTRACT = 2132,
  };
  static const char* const EXTRACT_CAPTION;
  static const char* const EXTRACT_PROMPT;

  CEnvironmentWaterPage();
  ~CEnvironmentWaterPage() override;

  bool OnInitDialog(const std::function<ZavedControlSink*(int)>& anAdvancedSinkOf = nullptr);
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag) override;
  void OnSetActive() override;
  void OnKillActive() override;

  void FillWaterPresetComboBox();
  void SelectPreset(const char* aName, bool aRefillFlag);
  bool ApplyWaterPreset(const char* aName, VelmType* aWaterData, bool anApplyFlag);
  void EnableRegenerateWaterMesh(bool anEnableFlag);

  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  void OnRegenerateMesh();
  void OnAdvanced();
  void OnPresetSelected(int anIndex);
  bool OnExtractFromTemplate();
  void SetAdvancedShown(bool aShownFlag) { myAdvancedShownFlag = aShownFlag; }
  bool IsAdvancedShown() const { return myAdvancedShownFlag; }

  const std::vector<CEnvironmentAtmospherePage::PresetItem>& GetPresets() const { return myPresets; }
  int GetPresetSelection() const { return myPresetSelection; }
  CDlgEnvironmentAdvancedWater* GetAdvancedDialog() const { return myAdvancedDialog.get(); }

  std::function<void(const char* aText, const char* aCaption)> myShowMessage;
  std::function<void(bool aShowFlag)> myShowAdvancedDialog;
  // The advanced dialog's pages' sinks when OnInitDialog is given none.
  std::function<ZavedControlSink*(int)> myAdvancedSinkOf;

private:
  EditAndSliderCollection myWaterLevelItems;
  std::unique_ptr<CDlgEnvironmentAdvancedWater> myAdvancedDialog;
  std::vector<CEnvironmentAtmospherePage::PresetItem> myPresets;
  int myPresetSelection = -1;
  bool myAdvancedShownFlag = false;
};
