// The single-player end of a mission, three pages in turn: a five-second
// splash with the won or lost headline, picture and sound ("MissionEnd"),
// the mission report with its medals, objectives by state, difficulty and
// the ways on ("MissionEnd_Objectives"), and the statistics list
// ("MissionEnd_Stats"). What the pages read of the mission, the player and
// the statistics goes through ZAVP_SPGameEnd::ourLink; the ways out go
// through ZAVP_MenuLink.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"
#include "zavkor_genericquestion.h"
#include "zavo_statsmanager.h"

#include <cstdint>

class KG_Button;
class KG_ComboBox;
class KG_MultiColumnTextList;
class KG_TextLabel;
class KG_TextList;
class KG_Widget;
#include "syp_objectives.h"

typedef SYP_Objectives::Objective SYP_Objectives_Objective;
class ZAVO_Medal;
class Zek;

namespace ZAVP_SPGameEnd
{
  // A null entry answers "no", nothing or an empty text.
  struct Link
  {
    // The local player's team won the mission (null: the client player's
    // answer).
    bool (*myHasWon)() = nullptr;
    // The mission's map comes in the profile's campaign after its current
    // mission.
    bool (*myIsLaterCampaignMission)() = nullptr;
    // The single-player won or lost sound of the general feedback.
    void (*myPlayEndSound)(bool aWonFlag) = nullptr;
    // The scripted camera's stop flag.
    void (*myStopScriptCamera)() = nullptr;
    // The mission's "myWonText" or "myLostText".
    const KC_LocChar* (*myMissionText)(bool aWonFlag) = nullptr;
    // The map's medals (at most aMax) with whether each was completed; -1
    // when the profile has no entry for the map.
    int (*myMedals)(const ZAVO_Medal** someMedalsOut, bool* someEarnedOut, int aMax) = nullptr;
    // The objectives in their order (null: the client player's).
    int (*myNumObjectives)() = nullptr;
    const SYP_Objectives_Objective* (*myObjective)(int anIndex) = nullptr;
    // The local player's statistics record and mission time (seconds).
    const ZAVO_StatsManager::Stats* (*myStats)() = nullptr;
    float (*myMissionTime)() = nullptr;
    // A tactical aid's and a unit type's name by index; null when the index
    // does not resolve.
    const KC_LocChar* (*myTacticalAidName)(unsigned anIndex) = nullptr;
    const KC_LocChar* (*myUnitTypeName)(unsigned anIndex) = nullptr;
  };
  extern Link ourLink;
}

class ZAVP_SPGameEndSplashScreenHandler : public KG_Handler
{
public:
  ZAVP_SPGameEndSplashScreenHandler(KG_Manager* aManager, const char* aPageName, const Zek* aData);
  ~ZAVP_SPGameEndSplashScreenHandler() override;

  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  // After the hide time: this page off, "MissionEnd_Objectives" on.
  bool Update() override;

  float GetHideTime() const { return myHideTime; }

private:
  bool myFoundFlag = false;
  KG_TextLabel* myHeadline = nullptr;
  KG_Widget* myPicture = nullptr;
  float myHideTime = 0.0f;
  const Zek* myData;
};

class ZAVP_SPGameEndGuiHandler : public KG_Handler, public ZAVKOR_GenericQuestion::GenericQuestionListener
{
public:
  enum
  {
    NUM_MEDALS = MAX_SP_MEDALS_PER_MAP,
  };

  ZAVP_SPGameEndGuiHandler(KG_Manager* aManager, const char* aPageName, const Zek* aData);
  ~ZAVP_SPGameEndGuiHandler() override;

  // The report, built the first time and kept.
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override { return true; }
  // Answer 2: the mission restarts at the chosen difficulty.
  void OnQuestionResponse(int aResponse) override;

  bool IsReportBuilt() const { return myReportBuilt; }
  const ZAVO_Medal* GetButtonMedal(int anIndex) const { return myMedals[anIndex]; }
  uint32_t GetObjectiveColor(int aGroup) const { return myColors[aGroup]; }

private:
  bool FindWidgets();
  void ReadStyles();
  void FillMedals();
  void FillObjectives(KG_MultiColumnTextList* aList, int aType);
  // 0, 1 or 2 from the drop-down.
  int GetChosenDifficulty() const;

  bool myReportBuilt = false;
  const Zek* myData;
  KG_TextLabel* myHeadline = nullptr;
  KG_TextList* myReport = nullptr;
  KG_MultiColumnTextList* myPrimary = nullptr;
  KG_MultiColumnTextList* mySecondary = nullptr;
  KG_ComboBox* myDifficulty = nullptr;
  KG_Button* myStatsButton = nullptr;
  KG_Button* myExitButton = nullptr;
  KG_Button* myContinueButton = nullptr;
  KG_Button* myRestartButton = nullptr;
  KG_Button* myMedalButtons[NUM_MEDALS] = {};
  KG_TextLabel* myMedalNames[NUM_MEDALS] = {};
  const ZAVO_Medal* myMedals[NUM_MEDALS] = {};
  // New, completed, failed, canceled.
  uint32_t myColors[4] = {0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000, 0xFF808080};
  KC_String myIcons[4];
  KC_Str<KC_LocChar> myCounterFormat;
};

class ZAVP_SPStatsHandler : public KG_Handler
{
public:
  ZAVP_SPStatsHandler(KG_Manager* aManager, const char* aPageName, const Zek* aData);
  ~ZAVP_SPStatsHandler() override;

  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;

private:
  void AddLine(const char* aPath, ...);

  KG_Button* myClose = nullptr;
  KG_TextList* myList = nullptr;
  const Zek* myData;
};
