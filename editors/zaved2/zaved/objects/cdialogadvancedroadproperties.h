// The "Advanced Road Properties" tool dialog: the current road's shape,
// height-map influence, ground and mesh textures, shade masks and material,
// collected in the controls and written to the road by "Apply" or "OK";
// "Save as preset" also keeps them as a named road preset. It follows the
// road the editor makes current and is disabled while there is none or the
// road is locked. The window mirrors the control state kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <functional>
#include <map>
#include <vector>

class Road;
class VelmType;

class CDialogAdvancedRoadProperties : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1108;
  static constexpr int TOOL_DIALOG = 23;
  static constexpr int HELP_ID = 502;
  static constexpr int NO_DETAIL_TEXTURE = 10000;
  enum
  {
    IDC_WIDTH = 1649,
    IDC_ELASTICITY = 1682,
    IDC_QUADS = 1669,
    IDC_ROAD_TEXTURE = 1722,
    IDC_VARIATION_TEXTURE = 1741,
    IDC_SPEC_MAP = 1729,
    IDC_NORMAL_MAP = 1753,
    IDC_MODIFY_TERRAIN = 1610,
    IDC_HEIGHT = 1692,
    IDC_LEFT_SIDE = 1704,
    IDC_RIGHT_SIDE = 1713,
    IDC_HAS_MESH = 1571,
    IDC_RENDER_TO_GROUND = 1616,
    IDC_DETAIL_TEXTURE = 1451,
    IDC_INTENSITY = 2148,
    IDC_BRIGHTNESS_MASK = 1759,
    IDC_OPACITY_MASK = 1769,
    IDC_HIT_EFFECTS = 1467,
    IDC_REMOVE_AUTOPROPS = 1822,
    IDC_SETTINGS = 2040,
    IDC_BROWSE_BRIGHTNESS = 2098,
    IDC_BROWSE_OPACITY = 2100,
    IDC_BROWSE_ROAD = 2059,
    IDC_BROWSE_VARIATION = 2076,
    IDC_BROWSE_SPEC = 2088,
    IDC_BROWSE_NORMAL = 2094,
    IDC_SAVE_PRESET = 32772,
    IDC_OK = 1,
    IDC_CANCEL = 2,
    IDC_APPLY = 32768,
  };
  static constexpr int CONTROL_COUNT = 30;
  // The controls in the order they are enabled and disabled together.
  static const int CONTROL_IDS[CONTROL_COUNT];
  static const char* const PERSIST_NAME;
  static const char* const CAPTION;
  static const char* const SAVE_QUESTION;
  static const char* const SAVE_QUESTION_CAPTION;
  static const char* const PRESET_NAME_CAPTION;

  struct Entry
  {
    KC_String myText;
    intptr_t myData = 0;
  };

  CDialogAdvancedRoadProperties();
  ~CDialogAdvancedRoadProperties() override;
  CDialogAdvancedRoadProperties(const CDialogAdvancedRoadProperties&) = delete;
  CDialogAdvancedRoadProperties& operator=(const CDialogAdvancedRoadProperties&) = delete;

  // Subscribes to the road events 11, 12, 13 and 21.
  void InitControls();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;

  void SetRoad(Road* aRoad);
  Road* GetRoad() const { return myRoad; }
  void FillControls();
  void ApplyToRoad();
  void EnableControls(bool aFlag);

  // The buttons: "OK" writes and closes (the map marked modified, as
  // "Apply" does); "Apply" writes.
  void OnOk();
  void OnApply();
  void OnModifyTerrain(bool aCheckFlag);
  void OnSavePreset();
  // "Settings": the detail texture settings are shown.
  void OnSettings()
  {
    if (myShowDetailSettings)
      myShowDetailSettings();
  }
  // The detail texture list drops down: refilled, with no selection.
  void OnDetailTextureDropDown();
  // Where a "..." button's browser starts and what it answered (empty:
  // cancelled).
  KC_String GetBrowseStart(int aButtonId) const;
  void OnBrowsed(int aButtonId, const char* aPath);

  // What the window's controls report.
  void SetText(int anEditId, const char* aText) { myTexts[anEditId] = aText ? aText : ""; }
  void SetCheck(int aCheckId, bool aFlag) { myChecks[aCheckId] = aFlag; }
  void SetSelection(int aComboId, int anIndex) { mySelections[aComboId] = anIndex; }
  void SetIntensityPosition(int aPosition) { myIntensityPosition = aPosition; }

  const KC_String& GetText(int anEditId) const;
  bool GetCheck(int aCheckId) const;
  bool IsEnabled(int aControlId) const;
  int GetSelection(int aComboId) const;
  const std::vector<Entry>& GetEntries(int aComboId) const;
  int GetIntensityPosition() const { return myIntensityPosition; }
  bool IsClosed() const { return myClosedFlag; }
  void SetClosed(bool aFlag) { myClosedFlag = aFlag; }

  // A Yes/No question (text, caption), the value editor (start, caption;
  // false when cancelled), an OK message; replaceable for tests.
  std::function<bool(const char*, const char*)> myAskYesNo;
  std::function<bool(const char*, const char*, KC_String&)> myEditValue;
  std::function<void(const char*, const char*)> myMessageBox;
  // "Settings": shows the detail texture settings.
  std::function<void()> myShowDetailSettings;
  // Marks the map modified (through the dispatcher by default).
  std::function<void()> myMarkModified;
  // Told after a road event was taken, so that a window shows the state.
  std::function<void()> myOnStateChanged;

private:
  bool TakeEvent(ZavedEventType anEvent, intptr_t anArgument);
  void MarkModified() const;
  void FillDetailTextures();
  void FillHitEffects();
  static void AddSorted(std::vector<Entry>& someEntries, const char* aText, intptr_t aData);
  int FindData(int aComboId, intptr_t aData) const;
  int FindText(int aComboId, const char* aText) const;

  Road* myRoad = nullptr;
  std::map<int, KC_String> myTexts;
  std::map<int, bool> myChecks;
  std::map<int, bool> myEnabled;
  std::map<int, int> mySelections;
  std::map<int, std::vector<Entry>> myEntries;
  int myIntensityPosition = 0;
  bool mySubscribedFlag = false;
  bool myClosedFlag = true;
};
