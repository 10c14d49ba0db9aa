// The gameplay editor's "Gameplay" page: the map's name and description,
// its game mode, the two teams' factions, the deployment direction and the
// balance diagnostics. Everything but the name and description goes through
// the gameplay tool; all of it marks the map modified.
#pragma once

#include "kc_string.h"

#include <functional>
#include <vector>

class GameplayTool;
class MissionStats;
struct BalanceDiagnostics;

class CGameplayPage
{
public:
  static constexpr int DIALOG_ID = 1077;
  static constexpr int IDC_NAME = 2338;
  static constexpr int IDC_DESCRIPTION = 2339;
  static constexpr int IDC_GAME_MODE = 1445;
  static constexpr int IDC_TEAM1 = 1466;
  static constexpr int IDC_TEAM2 = 1474;
  static constexpr int IDC_DEPLOY = 1478;
  static constexpr int IDC_ADVANCED = 2056;
  static constexpr int IDC_DIAGNOSTICS = 2074;
  static constexpr int IDC_DIAGNOSTICS_TEXT = 2331;
  static const char* const CAPTION;
  static const char* const DIAGNOSTICS_HINT;

  // A combo box entry: its text and item data.
  struct Entry
  {
    KC_String myText;
    int myData;
  };

  CGameplayPage();

  void LoadData();
  void UpdateEnabledControls();

  void OnGameModeChanged(int anIndex);
  void OnTeam1Changed(int anIndex);
  void OnTeam2Changed(int anIndex);
  void OnDeployChanged(int anIndex);
  void OnNameChanged(const char* aText);
  void OnDescriptionChanged(const char* aText);
  void OnAdvanced();
  void OnCalculateDiagnostics();

  // The text the diagnostics show.
  static KC_String FormatDiagnostics(const BalanceDiagnostics& aDiagnostics);
  // 100 x team 1's share of the summed distances, truncated.
  static int BalancePercent(const BalanceDiagnostics& aDiagnostics);
  // The factions the teams may take, in the legal values' order.
  static std::vector<KC_String> ListedFactions(const std::vector<KC_String>& someLegalValues);

  const std::vector<Entry>& GetEntries(int aComboId) const;
  int GetSelection(int aComboId) const;
  const KC_String& GetText(int aControlId) const;
  bool IsEnabled(int aControlId) const;

  // The reset question (text, caption): true for Yes; replaceable for tests.
  std::function<bool(const char*, const char*)> myAskYesNo;

private:
  static GameplayTool* GetTool();
  static MissionStats* GetStats();
  void SetStatsText(const char* aMember, const char* aText) const;

  std::vector<Entry> myModes;
  std::vector<Entry> myFactions;
  std::vector<Entry> myDirections;
  int myMode = -1;
  int myTeam1 = -1;
  int myTeam2 = -1;
  int myDirection = -1;
  KC_String myName;
  KC_String myDescription;
  KC_String myDiagnosticsText;
  bool myDeployEnabledFlag = true;
  bool myDiagnosticsEnabledFlag = true;
};
