/*
 * Binds the rows of the page to roles when it opens, then recounts on each Update how many players
 * hold every shown role, and sets labels, disabled rows and recommendations from those counts.
 * Game state is read and changed through myLink, which is never null. Activate sets myFoundFlag
 * once the required widgets exist, and Update and HandleEvent do nothing before that. A click is
 * matched to its row's button and goes to SelectRole, which clears old orders and deployment
 * before it passes the role on.
 */
#include "zavp_selectrolehandler.h"

#include "kc_debug.h"
#include "kg_checkbox.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_textlist.h"
#include "kg_widget.h"
#include "syp_uihandler.h"
#include "zavp_matchscreenlink.h"
#include "zavp_root.h"
#include "zek.h"

#include <algorithm>
#include <cstdio>

using namespace ZAVP_MatchScreen;

ZAVP_SelectRoleHandler::ZAVP_SelectRoleHandler(KG_Manager* aManager, const char* aName, const Zek* someTexts,
                                               const Zek* someGlobalData)
  : KG_Handler(aManager, aName), myTexts(someTexts), myLink(&ZAVP_MatchScreenLink::ourDefault)
{
  // The member is looked up first, so global data without it leaves the limit at its initial 0.
  if (someGlobalData && someGlobalData->GetMember("myNumAllowedPlayersPerRole", 0))
    myGlobalPlayersPerRole = someGlobalData->GetMemberValueInt("myNumAllowedPlayersPerRole", 0);
}

// Null brings back the default link, which keeps myLink usable without tests elsewhere.
void ZAVP_SelectRoleHandler::SetLink(ZAVP_MatchScreenLink* aLink)
{
  myLink = aLink ? aLink : &ZAVP_MatchScreenLink::ourDefault;
}

// Only stores the path: the banner widgets are unknown before Activate. An open page picks the
// change up in its next Update.
void ZAVP_SelectRoleHandler::SetBanner(const char* aPath)
{
  myBannerPath = aPath ? aPath : "";
  myBannerChanged = true;
}

// Read by Activate only, so the box shows a change at the next opening.
void ZAVP_SelectRoleHandler::SetFreeRoleState(bool anEnabledFlag, bool aCheckedFlag)
{
  myFreeRoleEnabled = anEnabledFlag;
  myFreeRoleChecked = aCheckedFlag;
}

int ZAVP_SelectRoleHandler::GetPlayersPerRole() const
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  // A positive limit from the game wins over the global one. With a global limit of 2, a game
  // setting of 3 gives 3 and a setting of 0 gives 2.
  return s.myPlayersPerRole > 0 ? s.myPlayersPerRole : myGlobalPlayersPerRole;
}

int ZAVP_SelectRoleHandler::CountInRole(uint32_t aRole) const
{
  const int locLocal = myLink->GetLocalSlot();
  ZAVP_MatchScreenLink::Slot locOwn;
  myLink->GetSlot(locLocal, locOwn);
  int n = 0;
  for (int i = 0; i < ZAVP_MatchScreenLink::NUM_SLOTS; ++i)
  {
    ZAVP_MatchScreenLink::Slot p;
    // The local player is left out so that his own place never closes his role to him. With a
    // limit of 2, a role held by him and one other counts 1 and stays open.
    if (i != locLocal && myLink->GetSlot(i, p) && p.myInUse && !p.mySpectatorFlag && p.myTeam == locOwn.myTeam &&
        uint32_t(p.myRole) == aRole)
      ++n;
  }
  return n;
}

void ZAVP_SelectRoleHandler::ApplyBanner()
{
  bool locShow = false;
  // The banner and its background appear together, and only when SetBitmap succeeds; status 2
  // hides both, so a failed image leaves no bare background.
  if (myBannerPath.GetLength() > 0)
    locShow = myBanner->SetBitmap(myBannerPath.GetString());
  myBanner->SetStatus(locShow ? 0 : 2);
  myBannerBackground->SetStatus(locShow ? 0 : 2);
  myBannerChanged = false;
}

bool ZAVP_SelectRoleHandler::Activate()
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  if (!myLink->IsMultiplayer() || myLink->IsReplayPlaying())
    return false;
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->SetMenuClosedThisFrame(false);
  KC_ASSERT(myLink->GetRoleCount() > 0 && "roles");
  char locName[48];
  bool locGood = true;
  for (int i = 0; i < NUM_ROWS; ++i)
  {
    Row& r = myRows[i];
    // "<stem>" and the row in three digits.
    const char* const locStems[] = {"myButton_RoleBG", "myButton_Role", "myLabel_Role", "myLabel_DescriptionRole",
                                    "myLabel_RecommendedRole"};
    // Must keep the order of locStems, because index k pairs a name with the pointer it fills. A
    // sixth widget needs an entry in both arrays and a higher loop bound.
    KG_Widget** locSlots[] = {&r.myBackground, &r.myButton, &r.myLabel, &r.myDescription, &r.myRecommended};
    for (int k = 0; k < 5; ++k)
    {
      // Row 3 with the stem "myButton_Role" gives "myButton_Role003".
      snprintf(locName, sizeof(locName), "%s%03u", locStems[k], unsigned(i));
      // The search stands left of && so that it still runs after an earlier widget was missing;
      // the other way round, the remaining pointers would not be filled.
      locGood = (*locSlots[k] = FindWidget(myGui, locName)) && locGood;
    }
  }
  locGood = (mySelectTeam = FindWidget(myGui, "myButton_SelectTeam")) && locGood;
  locGood = (mySelectTeamPlate = FindWidget(myGui, "myPlate_SelectTeam")) && locGood;
  locGood = (myBanner = FindWidget(myGui, "myPlate_Banner")) && locGood;
  locGood = (myBannerBackground = FindWidget(myGui, "myPlate_BannerBG")) && locGood;
  locGood = (myFreeRoleBox = FindWidget(myGui, "myCheckBox_ESLFreeRole")) && locGood;
  locGood = (myFreeRoleLabel = FindWidget(myGui, "myLabel_ESLFreeRole")) && locGood;
  myFoundFlag = locGood;
  if (!locGood)
    return false;
  const char* const locFrameNames[] = {
    "myPlate_ServerInformationLeft",     "myPlate_ServerInformationRight",      "myPlate_ServerInformationBG",
    "myPlate_ServerInformationCornerBL", "myPlate_ServerInformationCornerUL",   "myPlate_ServerInformationCornerUR",
    "myPlate_ServerInformationCornerBR", "myPlate_ServerInformationBorderLeft", "myPlate_ServerInformationBorderRight",
    "myPlate_TextBG"};
  // These widgets are optional: a missing one stays null and ShowServerInformation skips it. The
  // bound 10 is the size of both the name list and myServerFrame.
  for (int i = 0; i < 10; ++i)
    myServerFrame[i] = myGui->GetBaseWidget(locFrameNames[i], false);
  myServerHeader = myGui->GetBaseWidget("myTextLabel_ServerInformation", false);
  myServerText = myGui->GetBaseWidget("myTextList_ServerInformationText", false);
  int n = 0;
  // i walks the roles and n the rows, so a skipped role leaves no gap: a usable role, a single
  // player role and another usable role fill rows 0 and 1.
  for (int i = 0; i < myLink->GetRoleCount() && n < NUM_ROWS; ++i)
  {
    const ZAVO_RoleManager::PlayerRole* r = myLink->GetRoleByIndex(i);
    if (!r)
      continue;
    if (r->myIsSinglePlayerRole || r->myIsFPMRole)
    {
      KC_ERROR(r->myIsSinglePlayerRole ? "DESIGNTEAM: Please put single player role further down in velm"
                                       : "DESIGNTEAM: Please put FPM role further down in velm");
      continue;
    }
    Row& w = myRows[n++];
    w.myRole = r->myId;
    w.myShown = true;
    w.myButton->SetPrefab(r->myUISelectRoleIcon.GetString());
    KC_Str<KC_LocChar, 0> locText;
    FormatNameCount(locText, GetText(myTexts, "myTUIText.myTeamPlayersText"), r->myName,
                    CountInRole(r->myId));
    SetText(w.myLabel, locText.GetString());
    SetText(w.myDescription, r->myDescription.GetString());
    // Rows start disabled, and the next Update opens those that can be chosen.
    for (KG_Widget* x : {w.myBackground, w.myButton, w.myLabel, w.myDescription})
      x->SetStatus(1);
    w.myRecommended->SetStatus(2);
  }
  for (; n < NUM_ROWS; ++n)
  {
    Row& w = myRows[n];
    // Update and HandleEvent pass over rows that are not shown, so the role 0 set below is neither
    // counted nor selected.
    w.myShown = false;
    w.myRole = 0;
    for (KG_Widget* x : {w.myBackground, w.myButton, w.myLabel, w.myDescription, w.myRecommended})
      x->SetStatus(2);
  }
  // 0 is usable, 1 disabled and 2 hidden. With the setting off the box is hidden whatever
  // myFreeRoleEnabled says; with it on, myFreeRoleEnabled chooses between 0 and 1.
  const int locFreeStatus = s.myFreeRoleFlag ? (myFreeRoleEnabled ? 0 : 1) : 2;
  myFreeRoleBox->SetStatus(locFreeStatus);
  myFreeRoleLabel->SetStatus(s.myFreeRoleFlag ? 0 : 2);
  if (KG_CheckBox* c = dynamic_cast<KG_CheckBox*>(myFreeRoleBox))
    c->SetChecked(myFreeRoleChecked);
  // The own team's emblem over the way back to the side page.
  if (const char* locEmblem = myLink->GetTeamEmblem(myLink->GetLocalTeam()))
    mySelectTeamPlate->SetPrefab(locEmblem);
  ApplyBanner();
  ShowServerInformation();
  // A sweep can still be running from before, as Deactivate does not stop it in every case, and it
  // is not started twice.
  if (!myLink->IsCameraSweepRunning())
    myLink->StartCameraSweep();
  return true;
}

void ZAVP_SelectRoleHandler::ShowServerInformation()
{
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  // The message alone decides whether the block shows. A header set through SetHeaderText stays
  // hidden without one.
  const bool locShow = s.myMessageOfTheDay.GetLength() > 0;
  for (KG_Widget* w : myServerFrame)
    if (w)
      w->SetStatus(locShow ? 0 : 2);
  if (myServerHeader)
  {
    SetText(myServerHeader, myHeaderText.GetLength() > 0 ? myHeaderText.GetString()
                                                       : GetText(myTexts, "myTUIText.myMOTDHeaderText"));
    myServerHeader->SetStatus(locShow ? 0 : 2);
  }
  if (myServerText)
  {
    myServerText->SetStatus(locShow ? 0 : 2);
    if (KG_TextList* l = dynamic_cast<KG_TextList*>(myServerText))
    {
      // The list keeps its rows between openings, so without this the message would be added again
      // each time.
      l->Clear();
      if (locShow)
        l->AddRow(s.myMessageOfTheDay.GetString(), nullptr, 0xFFFFFFFF, 0);
    }
  }
}

bool ZAVP_SelectRoleHandler::Update()
{
  if (!myFoundFlag)
    return true;
  ZAVP_MatchScreenLink::Settings s;
  myLink->GetSettings(s);
  const int locLimit = GetPlayersPerRole();
  const int locReference = myLink->GetTeamReferenceSlot();
  // The free role rules apply to everyone but the player in the reference slot, who keeps the
  // ordinary limit.
  const bool locFree = s.myFreeRoleFlag && myLink->GetLocalSlot() != locReference;
  ZAVP_MatchScreenLink::Slot locOwn, locRef;
  myLink->GetSlot(myLink->GetLocalSlot(), locOwn);
  const bool locHasRef = locReference >= 0 && myLink->GetSlot(locReference, locRef) && locRef.myInUse;
  int locCounts[NUM_ROWS] = {};
  for (int i = 0; i < NUM_ROWS; ++i)
  {
    Row& w = myRows[i];
    if (!w.myShown)
      continue;
    int locCount = CountInRole(w.myRole);
    bool locDisabled;
    // With a limit of 2, two other players in the role disable the row.
    if (!locFree)
      locDisabled = locCount >= locLimit;
    else
    {
      // The reference player does not block a role, but anyone else in it does. If he alone holds
      // it, locCount is 1, locOthers is 0 and the row stays open; with one more player, 2 gives 1
      // and the row is disabled. Under the one-role flag, a local player who already has a role
      // finds all rows disabled.
      const bool locRefHas = locHasRef && uint32_t(locRef.myRole) == w.myRole && locRef.myTeam == locOwn.myTeam;
      const int locOthers = locCount - (locRefHas ? 1 : 0);
      locDisabled = locOthers > 0 || (myLink->HasOneRoleFlag() && locOwn.myRole != 0);
      // Puts back the player taken off above, so the label still shows everyone counted.
      locCount = locOthers + (locRefHas ? 1 : 0);
    }
    locCounts[i] = locCount;
    KC_Str<KC_LocChar, 0> locText;
    const ZAVO_RoleManager::PlayerRole* r = myLink->FindRole(w.myRole);
    FormatNameCount(locText, GetText(myTexts, "myTUIText.myTeamPlayersText"), r ? r->myName : nullptr,
                    locCount);
    SetText(w.myLabel, locText.GetString());
    for (KG_Widget* x : {w.myBackground, w.myButton, w.myLabel, w.myDescription})
      x->SetStatus(locDisabled ? 1 : 0);
  }
  // The least taken roles below the limit, at most two of them.
  if (!s.myFreeRoleFlag)
  {
    // Starts far above any possible count, so the first role below the limit replaces it. If all
    // roles are full it stays there, matches no row and nothing is recommended.
    int locLeast = 1 << 30, locTies = 0;
    for (int i = 0; i < NUM_ROWS; ++i)
      if (myRows[i].myShown && locCounts[i] < locLimit)
      {
        if (locCounts[i] < locLeast)
        {
          locLeast = locCounts[i];
          locTies = 1;
        }
        else if (locCounts[i] == locLeast)
          ++locTies;
      }
    // The marks need a second pass, as the number of ties is known only after all rows. With a
    // limit of 3, counts of 0, 0, 1 mark the first two rows; counts of 0, 0, 0 are three ties and
    // mark none.
    for (int i = 0; i < NUM_ROWS; ++i)
      if (myRows[i].myShown)
        myRows[i].myRecommended->SetStatus(locTies <= 2 && locCounts[i] == locLeast && locCounts[i] < locLimit ? 0 : 2);
  }
  if (myBannerChanged)
    ApplyBanner();
  return true;
}

void ZAVP_SelectRoleHandler::SelectRole(uint32_t aRole)
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  if (locUI)
  {
    locUI->CancelTargeting();
    locUI->CancelOrderMode(true);
    locUI->UpdateObservers();
  }
  myLink->ClearPendingDeploy();
  myLink->SetDirectFireRequest(false);
  // The argument is true when no HUD exists or when its DZ flag is not set.
  myLink->ResetDeployState(!(locUI && locUI->GetHasSetDZFlag()));
  // Comes last, so the role is asked for after the orders and the pending deployment of the old
  // one are cleared.
  myLink->SelectRole(aRole);
}

bool ZAVP_SelectRoleHandler::HandleEvent(KG_Event* anEvent)
{
  if (!anEvent || !myFoundFlag)
    return true;
  const int locId = anEvent->myWidgetId;
  // The box is handled on release and ahead of the test below, which lets only value changes
  // through to the buttons.
  if ((anEvent->myFlags & KG_EVENT_BUTTON_RELEASED) && locId == myFreeRoleBox->GetId())
  {
    if (KG_CheckBox* c = dynamic_cast<KG_CheckBox*>(myFreeRoleBox))
      myLink->SetFreeRole(c->IsChecked());
    return true;
  }
  if (!(anEvent->myFlags & KG_EVENT_VALUE_CHANGED))
    return true;
  if (locId == mySelectTeam->GetId())
  {
    if (ZAVP_Root::ourUIHandler)
      ZAVP_Root::ourUIHandler->RequestGuiSwitch(SYP_UIHandler::SWITCHTOGUI_SELECTTEAM);
    return true;
  }
  for (const Row& w : myRows)
    if (w.myShown && locId == w.myButton->GetId())
      SelectRole(w.myRole);
  return true;
}

bool ZAVP_SelectRoleHandler::Deactivate()
{
  SYP_UIHandler* locUI = ZAVP_Root::ourUIHandler;
  // The sweep stops only once the HUD reports a joined team and either the team is chosen or the
  // local player is a spectator. Otherwise it runs on behind the next page.
  if (locUI && myLink->IsCameraSweepRunning() &&
      ((locUI->HasJoinedTeam() && locUI->IsTeamChosen()) || (myLink->IsSpectator() && locUI->HasJoinedTeam())))
    myLink->StopCameraSweep();
  if (locUI)
    locUI->SetMenuClosedThisFrame(true);
  return true;
}

void ZAVP_SelectRoleHandler::SetHeaderText(const KC_LocChar* aText)
{
  myHeaderText = aText ? aText : u"";
  // The header widget is known only after Activate has searched for it. Before that the text is
  // just stored, and ShowServerInformation shows it on opening.
  if (myServerHeader)
    SetText(myServerHeader, myHeaderText.GetLength() > 0 ? myHeaderText.GetString()
                                                         : GetText(myTexts, "myTUIText.myMOTDHeaderText"));
}
