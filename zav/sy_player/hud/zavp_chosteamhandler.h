// The side choice before a multiplayer player enters the battle: the page
// "SelectTeam" (join one of the two sides, let the game pick one, or watch)
// and the page "Spectator" (watch all or one side). A side that is full or
// too far ahead is disabled; the own side leads to the role page.
#pragma once

#include "kc_string.h"
#include "kg_handler.h"

class KG_Widget;
class SYP_DominationBar;
class ZAVP_MatchScreenLink;
class Zek;

class ZAVP_ChoseTeamHandler : public KG_Handler
{
public:
  // someTexts holds "myTUIText"; aTangibleUiData sets up the two bars.
  ZAVP_ChoseTeamHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts, const Zek* aTangibleUiData);

  // False outside a multiplayer game that lets the player choose, with
  // "forceteam1"/"forceteam2" (the side is joined at once) and when a
  // widget is missing.
  bool Activate() override;
  bool Deactivate() override;
  bool HandleEvent(KG_Event* anEvent) override;
  bool Update() override;

  void SetLink(ZAVP_MatchScreenLink* aLink);
  void SetBanner(const char* aPath);
  // The server-information header in place of the message-of-the-day
  // header (null or empty: that one again); shown at once on an open page.
  void SetHeaderText(const KC_LocChar* aText);
  const KC_LocChar* GetHeaderText() const { return myHeaderText.GetString(); }
  // The screen may be shown at all (multiplayer, no replay, no clan match or
  // tournament, the player may choose).
  bool IsAvailable() const;
  // The side the game would pick: with fixed teams the player's own (-1 as
  // a spectator or without a side), else the side with fewer players, a
  // random one of the two on a tie.
  int GetAutomaticTeam() const;
  void Join(int aTeam);
  void Spectate(int aTeam);
  // The players counted on each side (labels) and for the balance.
  void CountPlayers(int (&aShownOut)[2], int (&aBalanceOut)[2]) const;

private:
  enum
  {
    B_AUTO,
    B_TEAM1,
    B_TEAM2,
    B_SPEC1,
    B_SPEC2,
    B_SPECALL,
    NUM_BUTTONS
  };
  bool FindWidgets();
  void ApplyBanner();
  void ShowServerInformation();
  void RefreshLabels(const int (&aCounts)[2]);
  void SetSideEnabled(int aSide, bool anEnabledFlag);
  void ShowPenaltyGroup(int aSide, bool aShowFlag, int aPenalty);

  const Zek* myTexts;
  const Zek* myTangibleUiData;
  ZAVP_MatchScreenLink* myLink;
  KG_Widget* myButtons[NUM_BUTTONS] = {};
  SYP_DominationBar* myBars[2] = {};
  KG_Widget* myTeamLabels[2] = {};
  KG_Widget* myPenaltyLabels[2] = {};
  KG_Widget* myStackingInfo[2] = {};
  KG_Widget* myStackingIcons[2] = {};
  KG_Widget* myStackingBackgrounds[2] = {};
  KG_Widget* myClickTexts[2] = {};
  KG_Widget* myGameModeLabel = nullptr;
  KG_Widget* myGameModeInfo = nullptr;
  KG_Widget* myServerHeader = nullptr;
  KG_Widget* myServerFrame[9] = {};
  KG_Widget* myBanner = nullptr;
  KG_Widget* myBannerBackground = nullptr;
  KG_Widget* myTextBackground = nullptr;
  KG_Widget* myServerText = nullptr;
  KC_String myBannerPath;
  KC_Str<KC_LocChar, 0> myHeaderText;
  bool myBannerChanged = false;
  int myOwnTeamIndex = 2;
};

class ZAVP_SpectateHandler : public KG_Handler
{
public:
  ZAVP_SpectateHandler(KG_Manager* aManager, const char* aName);
  bool Activate() override;
  bool Deactivate() override { return true; }
  bool HandleEvent(KG_Event* anEvent) override;
  void SetLink(ZAVP_MatchScreenLink* aLink);

private:
  ZAVP_MatchScreenLink* myLink;
  KG_Widget* myButtons[4] = {};
};
