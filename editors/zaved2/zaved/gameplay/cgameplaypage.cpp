/*
 * Keeps a copy of the map's gameplay settings for display and writes the user's changes through to
 * the gameplay tool or the mission stats. LoadData fills the copy and must run before a combo
 * choice can be accepted, since the handlers check the index against the lists it fills.
 * GetEntries, GetSelection, GetText and IsEnabled read only that copy. Tool and stats are looked
 * up anew for each use, and with neither present the page shows an empty name and no factions.
 */
#include "cgameplaypage.h"

#include "gameplaytool.h"
#include "guidispatcher.h"
#include "kc_debug.h"
#include "kc_list.h"
#include "missionstats.h"
#include "ui_dialogs.h"
#include "velmtype.h"
#include "zavedfacade.h"
#include "zavedworld.h"

#include <cstdio>

namespace
{
  // GetText and GetEntries return references, so their fallback for an unknown id needs storage
  // that outlives the call.
  const KC_String ourEmpty;
  const std::vector<CGameplayPage::Entry> ourNoEntries;

  void locMarkModified()
  {
    if (ZavedFacade::HasInstance())
      if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
        d->SetModifiedFlag(true);
  }
}

const char* const CGameplayPage::CAPTION = "Gameplay";
const char* const CGameplayPage::DIAGNOSTICS_HINT =
  "Press \"Calculate diagnostics\" to get information about travel distance to all perimeter points. This action "
  "can take a while and is only available for Domination game mode.";

CGameplayPage::CGameplayPage()
{
  myAskYesNo = [](const char* aText, const char* aCaption) {
    return UI_MessageBox(nullptr, aText, aCaption, UI_BOX_YES_NO | UI_BOX_QUESTION) == UI_ANSWER_YES;
  };
}

GameplayTool* CGameplayPage::GetTool()
{
  return ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetGameplayTool() : nullptr;
}

MissionStats* CGameplayPage::GetStats()
{
  // Null without a facade or an open world, so callers must test the result.
  ZavedWorld* locWorld = ZavedFacade::HasInstance() ? ZavedFacade::GetInstance()->GetOpenWorld() : nullptr;
  return locWorld ? locWorld->GetMissionStats() : nullptr;
}

std::vector<KC_String> CGameplayPage::ListedFactions(const std::vector<KC_String>& someLegalValues)
{
  std::vector<KC_String> locOut;
  for (const KC_String& v : someLegalValues)
    if (v == "US" || v == "USSR" || v == "NATO")
      locOut.push_back(v);
  return locOut;
}

void CGameplayPage::LoadData()
{
  GameplayTool* locTool = GetTool();
  MissionStats* locStats = GetStats();
  // The tool's mode number is used directly as the row, so the rows must stay in the order of
  // their numbers, 0 to 2.
  myModes = {{"Domination", 0}, {"Assault", 1}, {"Tug of War", 2}};
  myMode = locTool ? locTool->GetGameMode() : -1;

  myFactions.clear();
  myTeam1 = myTeam2 = -1;
  if (locStats)
  {
    KC_List<KC_String> locLegal;
    locStats->GetAllowedTeamChoices(locLegal);
    std::vector<KC_String> locValues;
    KC_ListIterator<KC_String> locValue(locLegal);
    for (locValue.First(); !locValue.IsDone(); locValue.Next())
      locValues.push_back(locValue.CurrentItem());
    const KC_String locTeam1 = locStats->GetAllowedTeam1(), locTeam2 = locStats->GetAllowedTeam2();
    for (const KC_String& v : ListedFactions(locValues))
    {
      // The size is the row v is about to get: with US already listed, USSR gets row 1. A team
      // whose faction is filtered out keeps -1, no selection.
      if (v == locTeam1)
        myTeam1 = int(myFactions.size());
      if (v == locTeam2)
        myTeam2 = int(myFactions.size());
      myFactions.push_back({v, int(myFactions.size())});
    }
  }

  myDirections = {{"Vertical", 1}, {"Horizontal", 0}};
  // Rows and values run opposite ways here, vertical being row 0 with value 1, so the row is
  // chosen by hand; with no tool it is horizontal.
  myDirection = locTool && locTool->GetDeploymentOrientation() == GameplayTool::ORIENTATION_VERTICAL ? 0 : 1;
  VelmType* locData = locStats ? locStats->GetVelmInstance() : nullptr;
  VelmType* locName = locData ? locData->FindMember("myName") : nullptr;
  VelmType* locDescription = locData ? locData->FindMember("myDescription") : nullptr;
  myName = locName ? VelmType::StripQuotes(locName->GetValue()) : KC_String();
  myDescription = locDescription ? VelmType::StripQuotes(locDescription->GetValue()) : KC_String();
  myDiagnosticsText = DIAGNOSTICS_HINT;
  UpdateEnabledControls();
}

void CGameplayPage::UpdateEnabledControls()
{
  GameplayTool* locTool = GetTool();
  // Read from the tool, not from myMode, so a mode change must reach the tool before this runs.
  // With no tool Domination is assumed and everything stays enabled.
  const int locMode = locTool ? locTool->GetGameMode() : GameplayTool::GAME_MODE_DOMINATION;
  myDeployEnabledFlag = locMode != GameplayTool::GAME_MODE_ASSAULT;
  myDiagnosticsEnabledFlag = locMode == GameplayTool::GAME_MODE_DOMINATION;
}

const std::vector<CGameplayPage::Entry>& CGameplayPage::GetEntries(int aComboId) const
{
  switch (aComboId)
  {
    case IDC_GAME_MODE: return myModes;
    case IDC_TEAM1:
    case IDC_TEAM2: return myFactions;
    case IDC_DEPLOY: return myDirections;
    default: return ourNoEntries;
  }
}

int CGameplayPage::GetSelection(int aComboId) const
{
  switch (aComboId)
  {
    case IDC_GAME_MODE: return myMode;
    case IDC_TEAM1: return myTeam1;
    case IDC_TEAM2: return myTeam2;
    case IDC_DEPLOY: return myDirection;
    default: return -1;
  }
}

const KC_String& CGameplayPage::GetText(int aControlId) const
{
  switch (aControlId)
  {
    case IDC_NAME: return myName;
    case IDC_DESCRIPTION: return myDescription;
    case IDC_DIAGNOSTICS_TEXT: return myDiagnosticsText;
    default: return ourEmpty;
  }
}

bool CGameplayPage::IsEnabled(int aControlId) const
{
  switch (aControlId)
  {
    case IDC_DEPLOY: return myDeployEnabledFlag;
    case IDC_DIAGNOSTICS:
    case IDC_DIAGNOSTICS_TEXT: return myDiagnosticsEnabledFlag && myDeployEnabledFlag;
    default: return true;
  }
}

void CGameplayPage::OnGameModeChanged(int anIndex)
{
  GameplayTool* locTool = GetTool();
  if (!locTool || anIndex < 0 || anIndex >= int(myModes.size()))
    return;
  myMode = anIndex;
  KC_String locQuestion;
  locQuestion.Format("Do you want to reset Command Points to %s default?", myModes[size_t(anIndex)].myText.GetString());
  // The answer decides only the reset; the mode is changed either way. The reset follows
  // SetGameMode because the question speaks of the new mode's default, such as Assault for row 1.
  const bool locReset = myAskYesNo(locQuestion, "Reset command points?");
  locTool->SetGameMode(myModes[size_t(anIndex)].myData);
  if (locReset)
    locTool->ResetToDefaultLayout();
  UpdateEnabledControls();
}

void CGameplayPage::OnTeam1Changed(int anIndex)
{
  // An index of -1, or any other outside the list, changes neither the page nor the tool.
  if (GameplayTool* locTool = GetTool(); locTool && anIndex >= 0 && anIndex < int(myFactions.size()))
  {
    myTeam1 = anIndex;
    locTool->SetTeam1Faction(myFactions[size_t(anIndex)].myText);
  }
}

void CGameplayPage::OnTeam2Changed(int anIndex)
{
  if (GameplayTool* locTool = GetTool(); locTool && anIndex >= 0 && anIndex < int(myFactions.size()))
  {
    myTeam2 = anIndex;
    locTool->SetTeam2Faction(myFactions[size_t(anIndex)].myText);
  }
}

void CGameplayPage::OnDeployChanged(int anIndex)
{
  if (GameplayTool* locTool = GetTool(); locTool && anIndex >= 0 && anIndex < int(myDirections.size()))
  {
    myDirection = anIndex;
    locTool->SetDeploymentOrientation(myDirections[size_t(anIndex)].myData);
  }
}

void CGameplayPage::SetStatsText(const char* aMember, const char* aText) const
{
  MissionStats* locStats = GetStats();
  VelmType* locData = locStats ? locStats->GetVelmInstance() : nullptr;
  // A missing world or member drops the text without a message; null is written as an empty
  // string.
  if (VelmType* locMember = locData ? locData->FindMember(aMember) : nullptr)
    locMember->Assign(aText ? aText : "");
}

void CGameplayPage::OnNameChanged(const char* aText)
{
  myName = aText ? aText : "";
  SetStatsText("myName", myName);
  // LoadData reads only myName back, so both members are written here to keep them equal.
  SetStatsText("myMapListName", myName);
  // A new name is a change of the map like any other.
  locMarkModified();
}

void CGameplayPage::OnDescriptionChanged(const char* aText)
{
  myDescription = aText ? aText : "";
  SetStatsText("myDescription", myDescription);
  locMarkModified();
}

void CGameplayPage::OnAdvanced()
{
  if (ZavedFacade::HasInstance())
    if (GuiDispatcher* d = ZavedFacade::GetInstance()->GetDispatcher())
      d->ShowDialog(16);
}

int CGameplayPage::BalancePercent(const BalanceDiagnostics& d)
{
  // Team 1's share of the total distance, cut to a whole number: 450 against 750 gives 45000 /
  // 1200 = 37.5, so 37.
  const float locTeam1 = d.myTeam1LandDistance + d.myTeam1AirDistance;
  float locSum = locTeam1 + d.myTeam2LandDistance + d.myTeam2AirDistance;
  // With all distances zero this avoids 0 / 0, whose NaN has no defined int value; the result is 0
  // percent.
  if (locSum == 0.0f)
    locSum = 0.00001f;
  return int(100.0f * locTeam1 / locSum);
}

KC_String CGameplayPage::FormatDiagnostics(const BalanceDiagnostics& d)
{
  // Checked before the unreachable flag, so this message wins when both are set.
  if (d.myNoPerimeterPointsFlag || d.myMissingMaskFlag)
    return "An error occurred, no balance diagnostics could be calculated!";
  if (d.myUnreachableFlag)
    return "One or more of the perimeter points are unreachable!";
  char locText[512];
  std::snprintf(locText, sizeof(locText),
                "Team 1 air distance: %f\nTeam 2 air distance: %f\nTeam 1 land distance: %f\nTeam 2 land distance: "
                "%f\nBalance between teams: %d percent\n",
                d.myTeam1AirDistance, d.myTeam2AirDistance, d.myTeam1LandDistance, d.myTeam2LandDistance,
                BalancePercent(d));
  return KC_String(locText);
}

void CGameplayPage::OnCalculateDiagnostics()
{
  GameplayTool* locTool = GetTool();
  if (!locTool)
    return;
  BalanceDiagnostics locDiagnostics;
  locTool->CalculateBalanceDiagnostics(locDiagnostics);
  // Only the stored text changes; the window shows it when it next calls ShowState, and the next
  // LoadData puts the hint back.
  myDiagnosticsText = FormatDiagnostics(locDiagnostics);
}
