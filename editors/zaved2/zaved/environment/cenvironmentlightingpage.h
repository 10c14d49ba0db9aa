// The environment editor's "Lighting" page: the ambient and sun colours and
// the sun's direction and elevation of the open map, each change sent to
// the view at once, and the lighting of an environment template taken over
// on request. It owns the Advanced Lighting dialog and passes every refresh,
// load and lighting change on to its pages.
#pragma once

#include "ccolorbutton.h"
#include "cenvironmentsettingspage.h"
#include "editandslidercollection.h"

#include <functional>
#include <memory>

class CDlgEnvironmentAdvancedLightingSheet;

class CEnvironmentLightingPage : public CEnvironmentSettingsPage
{
public:
  enum
  {
    DIALOG_ID = 1032,
    IDC_AMBIENT_COLOR = 2136,
    IDC_DIRECTIONAL_COLOR = 1429,
    IDC_DIRECTION_SLIDER = 1412,
    IDC_DIRECTION_EDIT = 1734,
    IDC_ELEVATION_SLIDER = 1413,
    IDC_ELEVATION_EDIT = 1746,
    IDC_ADVANCED = 2019,
    IDC_EXTRACT = 1414,
  };
  static const char* const EXTRACT_CAPTION;
  static const char* const EXTRACT_PROMPT;

  CEnvironmentLightingPage();
  ~CEnvironmentLightingPage() override;

  // Binds the controls to the sink: the window of the page exists.
  bool OnInitDialog();
  bool RefreshDataReferences() override;
  bool InitControls() override;
  bool LoadEnvironmentForPage(const char* aTemplateName, bool anApplyFlag) override;

  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  // A colour button pressed: the colour dialog; true when a colour was chosen.
  bool OnColorButton(int aButtonId);
  bool OnExtractFromTemplate();
  // "Advanced Lighting": shows the dialog, also whenever the page comes back.
  void OnAdvancedLighting();
  void OnSetActive() override;
  void OnKillActive() override;
  void SetAdvancedShown(bool aShownFlag) { myAdvancedShownFlag = aShownFlag; }
  bool IsAdvancedShown() const { return myAdvancedShownFlag; }
  CDlgEnvironmentAdvancedLightingSheet* GetAdvancedLightingSheet() const { return myAdvancedLightingSheet.get(); }

  // The advanced dialog's window shown or hidden; its pages' sinks.
  std::function<void(bool aShowFlag)> myShowAdvancedDialog;
  std::function<ZavedControlSink*(int)> myAdvancedSinkOf;

  const CColorButton& GetColorButton(int aButtonId) const;
  const EditAndSliderCollection& GetLightingItems() const { return myLightingItems; }

private:
  // The map's environment and sun settings both there: the page is usable.
  bool HasRecords() const { return myEnvironment && mySunSettings; }

  CColorButton myAmbientButton;
  CColorButton myDirectionalButton;
  EditAndSliderCollection myLightingItems;
  std::unique_ptr<CDlgEnvironmentAdvancedLightingSheet> myAdvancedLightingSheet;
  bool myAdvancedShownFlag = false;
};
