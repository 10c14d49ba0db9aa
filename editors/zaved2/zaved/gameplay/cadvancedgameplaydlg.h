// The "Advanced gameplay settings" tool dialog: action points and game
// speed, the per-mode deployment values, the painted deployment masks of the
// teams and of each command point, the single-player texts and factions,
// camouflage and start direction, the camera playfield override and the
// fortification reset. Most values wait for "OK"; the deploy width, exit
// angle, camera override and reset act at once. The window shows the state
// kept here.
#pragma once

#include "kc_string.h"
#include "zavedevents.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Instance;

class CAdvancedGameplayDlg : public ZavedEventSubscriber
{
public:
  static constexpr int DIALOG_ID = 1082;
  static constexpr int TOOL_DIALOG = 16;
  static constexpr int HELP_ID = 300;
  enum
  {
    IDC_INITIAL_AP = 1646,
    IDC_MAX_AP = 1668,
    IDC_AP_REGROWTH = 1669,
    IDC_DOMINATION_SPEED = 1671,
    IDC_DEPLOY_WIDTH = 1705,
    IDC_EXIT_ANGLE = 1693,
    IDC_EXIT_ANGLE_SPIN = 1563,
    IDC_USE_PAINTED = 1561,
    IDC_TEAM1_MASK = 1645,
    IDC_TEAM1_BROWSE = 2345,
    IDC_TEAM2_MASK = 1667,
    IDC_TEAM2_BROWSE = 2346,
    IDC_COMMAND_POINT = 1447,
    IDC_POINT_MASK = 1681,
    IDC_POINT_BROWSE = 2347,
    IDC_MISSION_NAME = 1647,
    IDC_MISSION_DESCRIPTION = 1670,
    IDC_SP_TEAM1 = 1448,
    IDC_SP_TEAM2 = 1449,
    IDC_CAMOUFLAGE = 1451,
    IDC_START_DIRECTION = 1450,
    IDC_OVERRIDE_CAMERA = 1562,
    IDC_RESET_FORTIFICATIONS = 2336,
  };
  static const char* const CAPTION;
  static const char* const PERSIST_NAME;
  static const char* const ANGLE_RANGE_TEXT;

  CAdvancedGameplayDlg();
  ~CAdvancedGameplayDlg() override;
  CAdvancedGameplayDlg(const CAdvancedGameplayDlg&) = delete;
  CAdvancedGameplayDlg& operator=(const CAdvancedGameplayDlg&) = delete;

  // Subscribes to the game mode's changes.
  void InitAfterCreate();
  void LoadData();
  bool Receive(ZavedEventType anEvent, intptr_t anArgument) override;
  void UpdateEnabledControls();
  // Writes what waits for "OK" (the dialog then closes).
  void SaveAll();

  // An edit's text changed (typed, or set by the dialog itself).
  void OnEditChanged(int anEditId, const char* aText);
  void OnCheck(int aCheckId, bool aCheckFlag);
  void OnComboChanged(int aComboId, int anIndex);
  // The up-down control moved by aDelta.
  void OnExitAngleSpin(int aDelta);
  // Where a "..." button's texture browser starts, and its answer (empty:
  // cancelled).
  KC_String GetBrowseStart(int aButtonId) const;
  void OnBrowsed(int aButtonId, const char* aPath);
  void OnResetFortifications();

  const KC_String& GetText(int aControlId) const;
  bool IsChecked(int aCheckId) const;
  bool IsEnabled(int aControlId) const;
  const std::vector<KC_String>& GetEntries(int aComboId) const;
  int GetSelection(int aComboId) const;

  // The box (text, caption); replaceable for tests.
  std::function<void(const char*, const char*)> myShowMessage;

private:
  void SetText(int aControlId, const char* aText);
  void FillFactions();
  void FillLegalValues(int aComboId, const char* aMember);
  void ShowPointMask();
  int EditOfBrowse(int aButtonId) const;
  void MarkModified() const;

  std::map<int, KC_String> myTexts;
  std::map<int, std::vector<KC_String>> myEntries;
  std::map<int, int> mySelections;
  std::vector<Instance*> myCommandPoints;
  // The masks typed or browsed per command point (its instance name), until "OK".
  std::map<std::string, KC_String> myPendingMasks;
  bool myUsePaintedFlag = false;
  bool myOverrideCameraFlag = false;
  int myGameMode = 0;
  bool mySubscribedFlag = false;
};
