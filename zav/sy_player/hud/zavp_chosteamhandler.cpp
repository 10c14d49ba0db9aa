/*
 * Lets a player of a multiplayer match pick a side, be assigned one or watch, and runs a smaller
 * page that only offers the spectator choices. Both handlers reach the match through a replaceable
 * link. On the team page Activate() finds the widgets and fills in the texts, Update() works out
 * from the current settings and player counts which choices are open, and HandleEvent() turns a
 * click into Join() or Spectate(). These update the UI handler's flags and pass the request to the
 * link; Deactivate() later reads those flags to decide whether the camera sweep ends. Widget
 * status 0 means usable, 1 disabled and 2 hidden throughout.
 */
#include "zavp_chosteamhandler.h"

#include "kc_debug.h"
#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "syp_dominationbar.h"
#include "syp_uihandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_root.h"
#include "zek.h"

#include <cstdio>

using namespace ZAVP_MatchScreen;

namespace
{
  // The order must match the B_ indices, because FindWidgets() stores the widget of name i in
  // myButtons[i] and other methods reach a side's button as B_TEAM1 + side.
  const char* const locButtonNames[] = {"myButton_AutoTeam",      "myButton_Team1",         "myButton_Team2",
                                        "myButton_SpectateTeam1", "myButton_SpectateTeam2", "myButton_SpectateAll"};
  const char* const locFrameNames[] = {
    "myPlate_ServerInformationLeft",     "myPlate_ServerInformationRight",      "myPlate_ServerInformationBG",
    "myPlate_ServerInformationCornerBL", "myPlate_ServerInformationCornerUL",   "myPlate_ServerInformationCornerUR",
    "myPlate_ServerInformationCornerBR", "myPlate_ServerInformationBorderLeft", "myPlate_ServerInformationBorderRight"};

  // Can be null, so callers test it before use.
  SYP_UIHandler* UI() { return ZAVP_Root::ourUIHandler; }
}

ZAVP_ChoseTeamHandler::ZAVP_ChoseTeamHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts,
                                             const Zek* aTangibleUiData)
  : KG_Handler(aManager, aName), myTexts(someTexts), myTangibleUiData(aTangibleUiData),
    myLink(&ZAVP_MatchScreenLink::ourDefault)
{
}

void ZAVP_ChoseTeamHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  // Null brings the default link back, so myLink is never null and is used without a test.
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

// Only notes the path, since the banner widget may not have been looked up yet. ApplyBanner()
// shows it on the next activation or update.
void ZAVP_ChoseTeamHandler::SetBanner(const char* aPath)
{
  myBannerPath = aPath ? aPath : "";
  myBannerChanged = true;
}

// Asked on activation and again on every update, so an open page closes itself when the match
// settings no longer allow a choice.
bool ZAVP_ChoseTeamHandler::IsAvailable() const
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  return myLink->IsMultiplayer() && !myLink->IsReplayPlaying() && !s.myClanMatchFlag && !s.myTournamentMatchFlag &&
         !myLink->HasNoTeamChoice();
}

// Goes on after a missing widget and reports the failure at the end, so one call tries every name.
bool ZAVP_ChoseTeamHandler::FindWidgets()
{
  bool locGood = true;
  auto locNeed = [&](const char* aName) {
    KG_Widget* w = FindWidget(myGui, aName);
    locGood = locGood && w;
    return w;
  };
  for (int i = 0; i < NUM_BUTTONS; ++i)
    myButtons[i] = locNeed(locButtonNames[i]);
  myBars[0] = dynamic_cast<SYP_DominationBar*>(locNeed("myDominationBar_Team1"));
  myBars[1] = dynamic_cast<SYP_DominationBar*>(locNeed("myDominationBar_Team2"));
  // The bars need a second test: a widget that exists but is of another type passes locNeed() and
  // becomes null in the cast.
  locGood = locGood && myBars[0] && myBars[1];
  myTeamLabels[0] = locNeed("myTextLabel_Team1");
  myTeamLabels[1] = locNeed("myTextLabel_Team2");
  myPenaltyLabels[0] = locNeed("myTextLabel_Team1Penalty");
  myPenaltyLabels[1] = locNeed("myTextLabel_Team2Penalty");
  myStackingInfo[0] = locNeed("myTextLabel_AntiTeamStackingInfo_Left");
  myStackingInfo[1] = locNeed("myTextLabel_AntiTeamStackingInfo_Right");
  myStackingIcons[0] = locNeed("myPlate_AntiTeamStackingIcon_Left");
  myStackingBackgrounds[0] = locNeed("myPlate_AntiTeamStackingBG_Left");
  myStackingIcons[1] = locNeed("myPlate_AntiTeamStackingIcon_Right");
  myStackingBackgrounds[1] = locNeed("myPlate_AntiTeamStackingBG_Right");
  myGameModeLabel = locNeed("myTextLabel_GameMode");
  myGameModeInfo = locNeed("myTextLabel_GameModeInfo");
  myClickTexts[0] = locNeed("myText_Click1");
  myClickTexts[1] = locNeed("myText_Click2");
  myServerHeader = locNeed("myTextLabel_ServerInformation");
  for (int i = 0; i < 9; ++i)
    myServerFrame[i] = locNeed(locFrameNames[i]);
  myBanner = locNeed("myPlate_Banner");
  myBannerBackground = locNeed("myPlate_BannerBG");
  myTextBackground = locNeed("myPlate_TextBG");
  myServerText = locNeed("myTextList_ServerInformationText");
  return locGood;
}

bool ZAVP_ChoseTeamHandler::Activate()
{
  if (!IsAvailable())
    return false;
  if (UI())
    UI()->SetMenuClosedThisFrame(false);
  // The command line may take the choice away from the page.
  if (myLink->HasOption("forceteam1") || myLink->HasOption("forceteam2"))
  {
    // The first team wins if both options are given. Join() uses no widgets, so it can run before
    // FindWidgets(); returning false then keeps the page closed.
    Join(myLink->HasOption("forceteam1") ? myLink->GetFirstTeam() : myLink->GetSecondTeam());
    return false;
  }
  if (!FindWidgets())
    return false;
  for (int i = 0; i < 2; ++i)
  {
    if (myTangibleUiData)
      myBars[i]->Setup(myTangibleUiData);
    // The bars take modes 1 and 2 for sides 0 and 1.
    myBars[i]->SetMode(i + 1);
  }
  int locShown[2], locBalance[2];
  CountPlayers(locShown, locBalance);
  RefreshLabels(locShown);
  SetText(myButtons[B_SPEC1], myLink->GetTeamName(myLink->GetFirstTeam()));
  SetText(myButtons[B_SPEC2], myLink->GetTeamName(myLink->GetSecondTeam()));
  SetText(myGameModeLabel, myLink->GetGameModeName());
  SetText(myGameModeInfo, myLink->GetGameModeDescription());
  ApplyBanner();
  ShowServerInformation();
  if (!myLink->IsCameraSweepRunning())
    myLink->StartCameraSweep();
  ZAVP_MatchScreenLink::Slot locOwn;
  myLink->GetSlot(myLink->GetLocalSlot(), locOwn);
  // The side held on opening. Update() refreshes the penalty display only while the player is
  // still on it.
  myOwnTeamIndex = myLink->GetTeamIndex(locOwn.myTeam);
  return true;
}

void ZAVP_ChoseTeamHandler::ApplyBanner()
{
  bool locShow = false;
  // The banner and its background appear only if a path is set and its bitmap could be loaded.
  if (myBannerPath.GetLength() > 0)
    locShow = myBanner->SetBitmap(myBannerPath.GetString());
  myBanner->SetStatus(locShow ? 0 : 2);
  myBannerBackground->SetStatus(locShow ? 0 : 2);
  // Cleared even when loading failed, so a bad path is not tried again on every update.
  myBannerChanged = false;
}

void ZAVP_ChoseTeamHandler::ShowServerInformation()
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  // A header given through SetHeaderText() goes before the one from the text data.
  SetText(myServerHeader, myHeaderText.GetLength() > 0 ? myHeaderText.GetString()
                                                       : GetText(myTexts, "myTUIText.myMOTDHeaderText"));
  // Without a message of the day the frame, header, background and text are all hidden together.
  const bool locShow = s.myMessageOfTheDay.GetLength() > 0;
  for (KG_Widget* w : myServerFrame)
    w->SetStatus(locShow ? 0 : 2);
  myServerHeader->SetStatus(locShow ? 0 : 2);
  myTextBackground->SetStatus(locShow ? 0 : 2);
  myServerText->SetStatus(locShow ? 0 : 2);
  if (KG_TextList* l = dynamic_cast<KG_TextList*>(myServerText))
  {
    // Emptied first, so opening the page again does not add the message a second time.
    l->Clear();
    if (locShow)
      l->AddRow(s.myMessageOfTheDay.GetString(), nullptr, 0xFFFFFFFF, 0);
  }
}

// The counts are the shown ones from CountPlayers(), which leave the local player out.
void ZAVP_ChoseTeamHandler::RefreshLabels(const int (&aCounts)[2])
{
  const KC_LocChar* locFormat = GetText(myTexts, "myTUIText.myTeamPlayersText");
  const int locTeams[2] = {myLink->GetFirstTeam(), myLink->GetSecondTeam()};
  for (int i = 0; i < 2; ++i)
  {
    KC_Str<KC_LocChar, 0> locText;
    FormatNameCount(locText, locFormat, myLink->GetTeamName(locTeams[i]), aCounts[i]);
    SetText(myTeamLabels[i], locText.GetString());
  }
}

// Gives two counts per side: the shown one for the labels and the automatic choice, and the
// balance one for closing sides in Update().
void ZAVP_ChoseTeamHandler::CountPlayers(int (&aShownOut)[2], int (&aBalanceOut)[2]) const
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  aShownOut[0] = aShownOut[1] = aBalanceOut[0] = aBalanceOut[1] = 0;
  const int locLocal = myLink->GetLocalSlot();
  for (int i = 0; i < ZAVP_MatchScreenLink::NUM_SLOTS; ++i)
  {
    ZAVP_MatchScreenLink::Slot p;
    // The local player is skipped because the question is how the sides stand without him,
    // whichever he picks.
    if (i == locLocal || !myLink->GetSlot(i, p) || !p.myInUse)
      continue;
    // A spectator counts for the side he watches.
    const int locSide = myLink->GetTeamIndex(p.myTeam);
    // Indices above 1 belong to neither side.
    if (locSide > 1)
      continue;
    ++aShownOut[locSide];
    // Players of status 1 are left out of the balance only in counting mode 1. A side of five with
    // two such players then shows 5 but weighs 3; in any other mode both counts are 5.
    if (p.myStatus != 1 || s.myCountingMode != 1)
      ++aBalanceOut[locSide];
  }
}

void ZAVP_ChoseTeamHandler::SetSideEnabled(int aSide, bool anEnabledFlag)
{
  const int locStatus = anEnabledFlag ? 0 : 1;
  myButtons[B_TEAM1 + aSide]->SetStatus(locStatus);
  myBars[aSide]->SetStatus(locStatus);
  // The click hint is hidden on a closed side, while the button and bar stay visible but disabled.
  myClickTexts[aSide]->SetStatus(anEnabledFlag ? 0 : 2);
}

// The amount is written only when the group is shown; a hidden label keeps its old text.
void ZAVP_ChoseTeamHandler::ShowPenaltyGroup(int aSide, bool aShowFlag, int aPenalty)
{
  const int locStatus = aShowFlag ? 0 : 2;
  myStackingIcons[aSide]->SetStatus(locStatus);
  myStackingBackgrounds[aSide]->SetStatus(locStatus);
  myStackingInfo[aSide]->SetStatus(locStatus);
  myPenaltyLabels[aSide]->SetStatus(locStatus);
  if (aShowFlag)
  {
    KC_Str<KC_LocChar, 0> locText;
    FormatNameCount(locText, GetText(myTexts, "myTUIText.myJoinTeamPenalty"), nullptr, aPenalty);
    SetText(myPenaltyLabels[aSide], locText.GetString());
  }
}

bool ZAVP_ChoseTeamHandler::Update()
{
  if (!IsAvailable())
  {
    // The counterpart of the test in Activate(), for settings that change while the page is open.
    if (myGui)
      myManager->DeactivateGui(GetId());
    return true;
  }
  // Nothing can be refreshed until the widgets have been looked up.
  if (!myButtons[B_AUTO])
    return true;
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  // Spectating.
  for (int b : {B_SPECALL, B_SPEC1, B_SPEC2})
    myButtons[b]->SetStatus(s.mySpectatorsAllowedFlag ? 0 : 1);
  if (s.mySpectatorsAllowedFlag)
  {
    if (s.mySpectateTeam1ClosedFlag)
      myButtons[B_SPEC1]->SetStatus(1);
    if (s.mySpectateTeam2ClosedFlag)
      myButtons[B_SPEC2]->SetStatus(1);
    if (s.mySpectateAllClosedFlag)
      myButtons[B_SPECALL]->SetStatus(1);
  }
  int locShown[2], locCounts[2];
  CountPlayers(locShown, locCounts);
  // The sides: balance first, then the player limit.
  bool locEnabled[2] = {true, true};
  if (s.myTeamSizeBalanceFlag && !s.myFPMModeFlag)
    for (int i = 0; i < 2; ++i)
      if (locCounts[i] - locCounts[1 - i] >= s.myAllowedDifference)
        locEnabled[i] = false;
  bool locAuto = true;
  // While places are left in total, a side closes when it holds half the limit. With a limit of 16
  // and 8 against 5 players, 8 * 2 >= 16 closes the first side and 5 * 2 leaves the second open. A
  // full match or closed teams shut both sides and the automatic choice.
  if (locCounts[0] + locCounts[1] < s.myPlayerLimit && !s.myTeamsClosedFlag)
  {
    for (int i = 0; i < 2; ++i)
      if (locCounts[i] * 2 >= s.myPlayerLimit)
        locEnabled[i] = false;
  }
  else
    locEnabled[0] = locEnabled[1] = locAuto = false;
  // Must come before the penalty part, which reads the status of the side buttons set here.
  for (int i = 0; i < 2; ++i)
    SetSideEnabled(i, locEnabled[i]);
  myButtons[B_AUTO]->SetStatus(locAuto ? 0 : 1);
  RefreshLabels(locShown);
  if (myBannerChanged)
    ApplyBanner();
  // The join penalty, while the player is still on the side he had.
  ZAVP_MatchScreenLink::Slot locOwn;
  myLink->GetSlot(myLink->GetLocalSlot(), locOwn);
  const int locIndex = myLink->GetTeamIndex(locOwn.myTeam);
  if (locIndex == myOwnTeamIndex)
  {
    // Entries 0 and 1 are the penalties of the two sides, entry 2 the one shown on the player's
    // own side. All stay 0 unless teams are fixed.
    int locPenalties[3] = {0, 0, 0};
    if (s.myFixedTeamsFlag)
      myLink->GetJoinPenalties(locPenalties[2], locPenalties[0], locPenalties[1]);
    for (int i = 0; i < 2; ++i)
    {
      // The own side shows its penalty from 1 upwards; the other side shows one only while its
      // button is usable. For a player on side 0 with penalties 0 and 3 for the sides and 0 for
      // his own, only the right group appears, with 3.
      const bool locOwnCase = locPenalties[2] >= 1 && locIndex == i;
      const bool locSideCase = locPenalties[i] > 0 && locIndex != i && myButtons[B_TEAM1 + i]->GetStatus() == 0;
      ShowPenaltyGroup(i, locOwnCase || locSideCase, locOwnCase ? locPenalties[2] : locPenalties[i]);
    }
  }
  return true;
}

int ZAVP_ChoseTeamHandler::GetAutomaticTeam() const
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  // With fixed teams the player keeps the team he has; a spectator or a player without a side gets
  // -1, which Join() passes on as no particular team.
  if (s.myFixedTeamsFlag)
  {
    ZAVP_MatchScreenLink::Slot locOwn;
    if (!myLink->GetSlot(myLink->GetLocalSlot(), locOwn) || locOwn.mySpectatorFlag ||
        myLink->GetTeamIndex(locOwn.myTeam) > 1)
      return -1;
    return locOwn.myTeam;
  }
  int locShown[2], locBalance[2];
  CountPlayers(locShown, locBalance);
  // The side with fewer shown players is taken, 4 against 6 giving the first; a tie is left to the
  // link's random number.
  int locSide = locShown[0] < locShown[1] ? 0 : locShown[1] < locShown[0] ? 1 : myLink->Random(2);
  return locSide == 0 ? myLink->GetFirstTeam() : myLink->GetSecondTeam();
}

// Handles two cases: a player already on the team goes on to the role choice, anyone else changes
// team. The automatic choice may pass -1.
void ZAVP_ChoseTeamHandler::Join(int aTeam)
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  KC_ASSERT(!s.myClanMatchFlag && !s.myTournamentMatchFlag);
  myLink->SetDirectFireRequest(false);
  SYP_UIHandler* locUI = UI();
  if (locUI && aTeam == locUI->GetLocalTeam() && !myLink->IsSpectator())
  {
    // In this mode the role page is skipped: the first role is selected directly, after pending
    // targeting and orders are cancelled. Without any role nothing happens.
    if (s.myFPMModeFlag)
    {
      const ZAVO_RoleManager::PlayerRole* locRole = myLink->GetRoleByIndex(0);
      if (locRole)
      {
        locUI->CancelTargeting();
        locUI->CancelOrderMode(true);
        locUI->UpdateObservers();
        myLink->ClearPendingDeploy();
        myLink->ResetDeployState(!locUI->GetHasSetDZFlag());
        myLink->SelectRole(locRole->myId);
      }
    }
    else
      locUI->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_SELECTROLE);
    // The team has not changed, so the flags and the join request below are skipped.
    return;
  }
  if (locUI)
  {
    locUI->SetHasJoinedTeam(true);
    // With this flag off, Deactivate() leaves the camera sweep running for a player who is not a
    // spectator.
    locUI->SetTeamChosen(false);
    locUI->SetHasSetDZFlag(false);
    locUI->SetLocalTeam(aTeam);
  }
  myLink->ResetDeployState(true);
  myLink->JoinTeam(aTeam);
  // For -1 there is no team to enter yet, so the local slot keeps its old one.
  if (aTeam != -1)
    myLink->SetSlotTeam(myLink->GetLocalSlot(), aTeam);
}

void ZAVP_ChoseTeamHandler::Spectate(int aTeam)
{
  SYP_UIHandler* locUI = UI();
  if (locUI)
  {
    // Set before the page is closed, because Deactivate() ends the camera sweep for a spectator
    // only if this flag is on.
    locUI->SetHasJoinedTeam(true);
    locUI->SetTeamChosen(false);
    locUI->SetHasSetDZFlag(false);
  }
  myLink->SetDirectFireRequest(false);
  myLink->Spectate(aTeam);
  // Marks the local slot at once, beside the request sent through the link.
  myLink->SetSlotSpectator(myLink->GetLocalSlot(), true);
  if (myGui)
    myManager->DeactivateGui(GetId());
  if (locUI)
    locUI->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_COMBAT);
}

bool ZAVP_ChoseTeamHandler::HandleEvent(KG_Event* anEvent)
{
  // Events are ignored until the widgets have been found, as the comparisons below use their ids.
  if (!anEvent || !myButtons[B_AUTO])
    return true;
  const int locId = anEvent->myWidgetId;
  if (anEvent->myFlags & KG_EVENT_HOVER)
  {
    // Both highlights are cleared on any hover event and one is lit again if a team button is
    // meant, so moving elsewhere on the page puts them out.
    myBars[0]->SetHighlight(false);
    myBars[1]->SetHighlight(false);
    for (int i = 0; i < 2; ++i)
      if (locId == myButtons[B_TEAM1 + i]->GetId())
        myBars[i]->SetHighlight(true);
  }
  if (!(anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    return true;
  if (locId == myButtons[B_TEAM1]->GetId())
    Join(myLink->GetFirstTeam());
  else if (locId == myButtons[B_TEAM2]->GetId())
    Join(myLink->GetSecondTeam());
  else if (locId == myButtons[B_AUTO]->GetId())
    Join(GetAutomaticTeam());
  else if (locId == myButtons[B_SPEC1]->GetId())
    Spectate(myLink->GetFirstTeam());
  else if (locId == myButtons[B_SPEC2]->GetId())
    Spectate(myLink->GetSecondTeam());
  else if (locId == myButtons[B_SPECALL]->GetId())
    Spectate(0);
  return true;
}

// The camera sweep goes on behind the following pages until the player has joined and either his
// team is chosen or he is a spectator.
bool ZAVP_ChoseTeamHandler::Deactivate()
{
  SYP_UIHandler* locUI = UI();
  if (locUI && myLink->IsCameraSweepRunning() &&
      ((locUI->HasJoinedTeam() && locUI->IsTeamChosen()) || (myLink->IsSpectator() && locUI->HasJoinedTeam())))
    myLink->StopCameraSweep();
  if (locUI)
    locUI->SetMenuClosedThisFrame(true);
  return true;
}

// ---- Spectator page ------------------------------------------------------------------------------

ZAVP_SpectateHandler::ZAVP_SpectateHandler(KG_Manager* aManager, const char* aName)
  : KG_Handler(aManager, aName), myLink(&ZAVP_MatchScreenLink::ourDefault)
{
}

void ZAVP_SpectateHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

bool ZAVP_SpectateHandler::Activate()
{
  const char* const locNames[] = {"mySpecAllBtn", "mySpec1Btn", "mySpec2Btn", "myBackBtn"};
  bool locGood = true;
  for (int i = 0; i < 4; ++i)
    locGood = (myButtons[i] = FindWidget(myGui, locNames[i])) && locGood;
  return locGood;
}

// Unlike the team page's Spectate(), this leaves the UI handler's flags and the local slot
// untouched; it only sends the request and closes pages.
bool ZAVP_SpectateHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myButtons[0] || !(anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    return true;
  const int locId = anEvent->myWidgetId;
  int locTeam = -1;
  if (locId == myButtons[0]->GetId())
    locTeam = 0;
  else if (locId == myButtons[1]->GetId())
    locTeam = myLink->GetFirstTeam();
  else if (locId == myButtons[2]->GetId())
    locTeam = myLink->GetSecondTeam();
  else if (locId == myButtons[3]->GetId())
  {
    // The back button closes this page alone, so the team page stays as it was.
    myManager->DeactivateGui(GetId());
    return true;
  }
  else
    return true;
  myLink->SetDirectFireRequest(false);
  myLink->Spectate(locTeam);
  myManager->DeactivateGui(GetId());
  // The team page is closed as well, since the choice is made; its id is the hash of its page
  // name.
  myManager->DeactivateGui(int(KC_Adler32Hash("SelectTeam")));
  return true;
}

// Null or an empty text brings back the header from the text data. If the header widget is not
// known yet, the text waits for ShowServerInformation().
void ZAVP_ChoseTeamHandler::SetHeaderText(const KC_LocChar* aText)
{
  myHeaderText = aText ? aText : u"";
  if (myServerHeader)
    SetText(myServerHeader, myHeaderText.GetLength() > 0 ? myHeaderText.GetString()
                                                         : GetText(myTexts, "myTUIText.myMOTDHeaderText"));
}
