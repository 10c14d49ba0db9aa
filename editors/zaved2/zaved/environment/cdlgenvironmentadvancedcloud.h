// The "Advanced Cloud" dialog's logic: the map's cloud systems
// ("myCloudsData.mySystemList"), one chosen at a time, created, deleted and
// edited value by value, each change sent to the view's cloud layer at the
// index the facade holds as current. The Atmosphere page owns it and loads
// presets into it; the first edit of a preset's systems turns the page's
// cloud preset into "<Modified>".
#pragma once

#include "ccolorbutton.h"
#include "editandslidercollection.h"
#include "kc_string.h"

#include <functional>
#include <vector>

class CEnvironmentAtmospherePage;
class VelmType;
class ZavedControlSink;

class CDlgEnvironmentAdvancedCloud
{
public:
  enum
  {
    DIALOG_ID = 1038,
    HELP_TOPIC = 201,
    IDC_SYSTEMS = 1472,
    IDC_DELETE = 2300,
    IDC_NEW = 1494,
    IDC_RELOAD = 2357,
    IDC_NAME = 1640,
    IDC_DISABLE = 2315,
    IDC_BILLBOARD_TYPE = 1463,
    IDC_DISTRIBUTION_TYPE = 1442,
    IDC_LIGHT_COLOR = 2310,
    IDC_DARK_COLOR = 2313,
    IDC_BACKLIGHT_COLOR = 2308,
    IDC_MASKS_EDIT = 1687,
    IDC_MASKS_BROWSE = 2024,
    IDC_NOISE_EDIT = 1709,
    IDC_NOISE_BROWSE = 2046,
    IDC_SURFACE_EDIT = 1719,
    IDC_SURFACE_BROWSE = 2067,
    IDC_FLAT_SURFACE_EDIT = 1726,
    IDC_FLAT_SURFACE_BROWSE = 2082,
    IDC_SAVE_PRESET = 2096,
    IDC_RANDOM_SEED_EDIT = 1677,
    IDC_COUNT_SLIDER = 2234,
    IDC_COUNT_EDIT = 1661,
  };
  static const char* const PERSISTENCE_NAME;

  explicit CDlgEnvironmentAdvancedCloud(CEnvironmentAtmospherePage* anOwnerPage);

  void SetSink(ZavedControlSink* aSink) { mySink = aSink; }
  bool OnInitDialog();
  // Without the map's cloud systems the dialog's controls are disabled.
  bool RefreshDataReferences();
  bool IsUsable() const { return myUsableFlag; }
  bool InitControls();
  // Lists the systems of aSource (a "myCloudsData" record); with
  // anApplyFlag they replace the map's first and the view is rebuilt.
  void LoadCloudSystems(VelmType* aSource, bool anApplyFlag, bool aFromPresetFlag);

  void OnSystemSelected(int anIndex);
  void OnNew();
  void OnDelete();
  void OnReload();
  void OnNameChanged(const char* aText);
  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  void OnTypeSelected(int aComboId, int anIndex);
  void OnDisableChecked(bool aCheckFlag);
  bool OnColorButton(int aButtonId);
  // "..." of a file row: the texture browser for masks and noise, the file
  // browser for the surfaces; the chosen path is stored relative to the
  // working folder, a file outside it is refused.
  void OnBrowse(int aButtonId);
  // "Save Preset" with the entered name (empty when cancelled).
  void OnSavePreset(const char* aName);
  void OnClose();

  const std::vector<KC_String>& GetSystemNames() const { return myNames; }
  int GetSystemSelection() const { return mySelection; }
  VelmType* GetCurrentSystem() const { return myCurrentSystem; }
  VelmType* GetSystemList() const { return myCloudSystemList; }
  bool IsPresetPending() const { return myPresetPendingFlag; }

  // Replaceable for tests and by the window layer.
  std::function<void(const char* aText, const char* aCaption)> myShowMessage;
  std::function<bool(const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut)> myBrowseFile;
  std::function<bool(const char* aStart, KC_String& aFileOut)> myBrowseTexture;

private:
  void ShowCloudSystem(VelmType* aSystem, int aComboIndex);
  void EnableSystemControls(bool anEnableFlag);
  void ClearSystemControls();
  void MarkCloudsModified();
  void SetText(int anId, const char* aText);
  const char* FileMember(int anEditId) const;

  CEnvironmentAtmospherePage* myOwnerPage;
  ZavedControlSink* mySink = nullptr;
  EditAndSliderCollection myCloudItems;
  CColorButton myLightButton;
  CColorButton myDarkButton;
  CColorButton myBacklightButton;
  VelmType* myCloudSystemList = nullptr;
  VelmType* myCurrentSystem = nullptr;
  std::vector<KC_String> myNames;
  std::vector<VelmType*> mySystems;
  int mySelection = -1;
  bool myPresetPendingFlag = false;
  bool myPresetMarkSuppressFlag = false;
  bool myUpdatingFlag = false;
  bool myUsableFlag = true;
};
