// The "Advanced Sun Flare" dialog's logic: the map's sun record
// ("mySunData"), its coin model and size and its three lists of flare
// setups, one setup chosen at a time, created, moved between lists,
// deleted and edited; after each change the view rebuilds the sun. The
// Atmosphere page owns it and loads sun flare presets into it.
#pragma once

#include "editandslidercollection.h"
#include "kc_string.h"

#include <functional>
#include <vector>

class CEnvironmentAtmospherePage;
class VelmType;
class ZavedControlSink;

class CDlgEnvironmentAdvancedSunFlare
{
public:
  enum
  {
    DIALOG_ID = 1052,
    HELP_TOPIC = 202,
    IDC_COIN_BROWSE = 2030,
    IDC_COIN_EDIT = 1642,
    IDC_SETUPS = 1473,
    IDC_DELETE = 2070,
    IDC_NAME = 1524,
    IDC_SETUP_TYPE = 1481,
    IDC_HALO_BROWSE = 2051,
    IDC_HALO_EDIT = 1805,
    IDC_SAVE_PRESET = 1507,
    IDC_COIN_SIZE_X_SLIDER = 2144,
    IDC_LOW_LIMIT_SLIDER = 2158,
    NUM_LISTS = 3,
  };
  static const char* const PERSISTENCE_NAME;
  static const char* const NEW_SETUP;

  // One item of the setups list: a setup and the list that holds it; the
  // last item, "<New Setup...>", has none.
  struct Entry
  {
    KC_String myName;
    VelmType* mySetup;
    VelmType* myList;
  };

  explicit CDlgEnvironmentAdvancedSunFlare(CEnvironmentAtmospherePage* anOwnerPage);

  void SetSink(ZavedControlSink* aSink) { mySink = aSink; }
  bool OnInitDialog();
  // Without the map's sun data the dialog's controls are disabled.
  bool RefreshDataReferences();
  bool IsUsable() const { return myUsableFlag; }
  bool InitControls();
  void LoadSunData(VelmType* aSource, bool anApplyFlag, bool aFromPresetFlag);

  void OnSetupSelected(int anIndex);
  void OnDeleteCurrent();
  void OnSetupTypeSelected(int aListIndex);
  void OnNameChanged(const char* aText);
  void OnHScroll(int aSliderId, int aPosition);
  void OnEditChange(int anEditId, const char* aText);
  void OnBrowse(int aButtonId);
  void OnSavePreset(const char* aName);
  void OnClose();

  const std::vector<Entry>& GetEntries() const { return myEntries; }
  int GetSelection() const { return mySelection; }
  VelmType* GetCurrentSetup() const { return myCurrentSetup; }
  VelmType* GetList(int anIndex) const { return anIndex >= 0 && anIndex < NUM_LISTS ? myLists[anIndex] : nullptr; }
  int GetSetupTypeSelection() const { return mySetupType; }

  std::function<void(const char* aText, const char* aCaption)> myShowMessage;
  std::function<bool(const char* aRoot, const char* aStart, const char* anExtension, KC_String& aPathOut)> myBrowseFile;

private:
  void CreateFlareSetup();
  void ShowFlareSetup(int anIndex);
  void EnableSetupControls(bool anEnableFlag);
  void MarkSunFlareModified();
  void SetText(int anId, const char* aText);

  CEnvironmentAtmospherePage* myOwnerPage;
  ZavedControlSink* mySink = nullptr;
  EditAndSliderCollection myCoinItems;
  EditAndSliderCollection mySetupItems;
  VelmType* mySunData = nullptr;
  VelmType* myLists[NUM_LISTS] = {nullptr, nullptr, nullptr};
  VelmType* myCurrentSetup = nullptr;
  VelmType* myCurrentSetupList = nullptr;
  std::vector<Entry> myEntries;
  int mySelection = -1;
  int mySetupType = -1;
  bool myFillingFlag = false;
  bool myPresetPendingFlag = false;
  bool myUpdatingFlag = false;
  bool myUsableFlag = true;
};
