/*
 * Answers the match screens from the client's global roots and passes their requests on to the
 * game interface. Where a root such as the game, the mission, the local player or the team table
 * is null, a query falls back to a neutral value and a request does nothing. Slot numbers are
 * checked against the slot count before the mission is asked. The only state kept in the link is
 * the unit type set and a camera sweep flag used while there is no client player. The helpers at
 * the end tolerate null widgets and texts, so a page with missing parts can still be filled.
 */
#include "zavp_matchscreenlink.h"

#include "kc_commandline.h"
#include "syco_igame.h"
#include "syco_iplayer.h"
#include "syco_missioninfo.h"
#include "syco_playerinfo.h"
#include "syco_unittype.h"
#include "syco_unittypeset.h"
#include "syp_clientlayer.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "zavo_teams.h"
#include "zavp_root.h"
#include "zavp_visualconfig.h"
#include "syp_uihandler.h"

#include <cstdlib>

// The shared instance has static storage, so its sweep flag and unit type set are common to all
// screens that use it. Its members start from constants and read no root, so it does not depend on
// other globals being set up first.
ZAVP_MatchScreenLink ZAVP_MatchScreenLink::ourDefault;

void ZAVP_MatchScreenLink::SetDirectFireRequest(bool aFlag)
{
  if (SYP_TangibleUI* t = SYP_TangibleUI::GetInstance())
    t->RequestDirectFireMode(aFlag ? 1 : 0);
}

// Any state other than 0 counts as on, and a missing in-world UI counts as off.
bool ZAVP_MatchScreenLink::IsDirectFireMode() const
{
  const SYP_TangibleUI* t = SYP_TangibleUI::GetInstance();
  return t && t->GetDirectFireState() != 0;
}

// False also covers the case that there is no game yet.
bool ZAVP_MatchScreenLink::IsMultiplayer() const { return ZAVP_Root::ourGame && !ZAVP_Root::ourGame->IsSinglePlayer(); }

bool ZAVP_MatchScreenLink::IsReplayPlaying() const { return ZAVP_Root::ourClientModeFlag; }

bool ZAVP_MatchScreenLink::HasOption(const char* aName) const { return KC_CommandLine::IsPresent(aName); }

// Assigning a fresh object overwrites whatever the caller had in it, including the message text.
void ZAVP_MatchScreenLink::GetSettings(Settings& anOut) const { anOut = Settings(); }

// The count is tested first because a remainder by 0 is undefined; an empty choice gives 0.
int ZAVP_MatchScreenLink::Random(int aCount) const { return aCount > 0 ? rand() % aCount : 0; }

namespace
{
  // The cast gives null both without a player and for a player of another class, so both cases end
  // up at the link's own flag.
  SYP_Player* locSweepPlayer() { return dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer); }
}

bool ZAVP_MatchScreenLink::IsCameraSweepRunning() const
{
  const SYP_Player* p = locSweepPlayer();
  return p ? p->IsCameraSweepRunning() : mySweepFlag;
}

// Exactly one of the two places is written: the player's sweep when there is one, otherwise the
// flag. IsCameraSweepRunning chooses by the same test.
void ZAVP_MatchScreenLink::StartCameraSweep()
{
  if (SYP_Player* p = locSweepPlayer())
    p->SetCameraSweep(true);
  else
    mySweepFlag = true;
}

void ZAVP_MatchScreenLink::StopCameraSweep()
{
  if (SYP_Player* p = locSweepPlayer())
    p->SetCameraSweep(false);
  else
    mySweepFlag = false;
}

// The -1 lies outside the range GetSlot accepts, so the result can be passed on without a check.
int ZAVP_MatchScreenLink::GetLocalSlot() const { return ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetSlot() : -1; }

// The output is reset first, so a refused slot leaves defaults behind. True means that the mission
// has an info for the slot, not that someone sits in it; that is what myInUse tells. The status is
// not filled in here and stays 0.
bool ZAVP_MatchScreenLink::GetSlot(int aSlot, Slot& anOut) const
{
  anOut = Slot();
  // The range test has to come before the cast to uint8_t, which would turn 256 into slot 0.
  if (!ZAVP_Root::ourMission || aSlot < 0 || aSlot >= NUM_SLOTS)
    return false;
  const SYCO_PlayerInfo* p = ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot));
  if (!p)
    return false;
  // A slot is taken when it has a player's name.
  anOut.myInUse = p->myName.GetString() && p->myName.GetString()[0];
  anOut.mySpectatorFlag = p->IsSpectator();
  anOut.myTeam = p->GetTeam();
  anOut.myRole = p->GetRole();
  anOut.myRank = p->myRank;
  // The name is borrowed from the player info, so a Slot should not be kept longer than that info.
  anOut.myName = p->myName.GetString();
  anOut.myColour = SYP_ClientLayer::GetVisualConfig().GetPlayerColor(p, 0);
  return true;
}

// Writes straight into the mission's player info and ignores a bad slot silently. JoinTeam, by
// contrast, goes through the game interface.
void ZAVP_MatchScreenLink::SetSlotTeam(int aSlot, int aTeam)
{
  SYCO_PlayerInfo* p = ZAVP_Root::ourMission && aSlot >= 0 && aSlot < NUM_SLOTS
                         ? ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot))
                         : nullptr;
  if (p)
    p->SetTeam(aTeam);
}

void ZAVP_MatchScreenLink::SetSlotSpectator(int aSlot, bool aFlag)
{
  SYCO_PlayerInfo* p = ZAVP_Root::ourMission && aSlot >= 0 && aSlot < NUM_SLOTS
                         ? ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot))
                         : nullptr;
  if (p)
    p->SetSpectator(aFlag);
}

int ZAVP_MatchScreenLink::GetFirstTeam() const
{
  return SYP_ClientLayer::GetTeams() ? SYP_ClientLayer::GetTeams()->GetFirstTeam() : 1;
}

int ZAVP_MatchScreenLink::GetSecondTeam() const
{
  return SYP_ClientLayer::GetTeams() ? SYP_ClientLayer::GetTeams()->GetSecondTeam() : 2;
}

// Compares through the virtual getters, so a derived link's teams count here too. Without a team
// table the sides are 1 and 2: team 2 gives index 1 and team 0 gives index 2.
int ZAVP_MatchScreenLink::GetTeamIndex(int aTeam) const
{
  if (aTeam == GetFirstTeam())
    return 0;
  if (aTeam == GetSecondTeam())
    return 1;
  return 2;
}

const KC_LocChar* ZAVP_MatchScreenLink::GetTeamName(int aTeam) const
{
  const ZAVO_Teams* t = SYP_ClientLayer::GetTeams();
  const ZAVO_Teams::TeamDescription* d = t ? t->GetDescription(aTeam) : nullptr;
  return d ? d->myName.GetString() : nullptr;
}

const char* ZAVP_MatchScreenLink::GetTeamEmblem(int aTeam) const
{
  const ZAVO_Teams* t = SYP_ClientLayer::GetTeams();
  const ZAVO_Teams::TeamDescription* d = t ? t->GetDescription(aTeam) : nullptr;
  // An empty prefab name is reported as null, so callers need a single test for "no emblem".
  return d && !d->myIconPrefab.IsEmpty() ? d->myIconPrefab.GetString() : nullptr;
}

// Without a local player the slot is -1, GetSlot refuses it and the answer is -1.
int ZAVP_MatchScreenLink::GetLocalTeam() const
{
  Slot locOwn;
  return GetSlot(GetLocalSlot(), locOwn) ? locOwn.myTeam : -1;
}

void ZAVP_MatchScreenLink::GetJoinPenalties(int& anOwnOut, int& aFirstOut, int& aSecondOut) const
{
  anOwnOut = aFirstOut = aSecondOut = 0;
}

bool ZAVP_MatchScreenLink::IsSpectator() const { return ZAVP_Root::ourPlayer && ZAVP_Root::ourPlayer->IsSpectator(); }

int ZAVP_MatchScreenLink::GetAP() const { return ZAVP_Root::ourPlayer ? int(ZAVP_Root::ourPlayer->GetCurrentAP()) : 0; }

uint32_t ZAVP_MatchScreenLink::GetRole() const
{
  const SYCO_PlayerInfo* p = ZAVP_Root::ourPlayer ? ZAVP_Root::ourPlayer->GetPlayerInfo() : nullptr;
  return p ? uint32_t(p->GetRole()) : 0;
}

int ZAVP_MatchScreenLink::GetRoleCount() const
{
  const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
  return m ? m->GetRolesByIndex().Count() : 0;
}

// An index out of range gives null, and an entry of the list is allowed to be null as well, which
// is why FindRoleIndex tests it.
const ZAVO_RoleManager::PlayerRole* ZAVP_MatchScreenLink::GetRoleByIndex(int anIndex) const
{
  const ZAVO_RoleManager* m = ZAVO_RoleManager::GetInstance();
  return m && anIndex >= 0 && anIndex < m->GetRolesByIndex().Count() ? m->GetRolesByIndex()[anIndex] : nullptr;
}

// An unknown id needs no branch of its own: FindRoleIndex gives -1, which GetRoleByIndex answers
// with null.
const ZAVO_RoleManager::PlayerRole* ZAVP_MatchScreenLink::FindRole(uint32_t anId) const
{
  return GetRoleByIndex(FindRoleIndex(anId));
}

int ZAVP_MatchScreenLink::FindRoleIndex(uint32_t anId) const
{
  for (int i = 0; i < GetRoleCount(); ++i)
    if (GetRoleByIndex(i) && GetRoleByIndex(i)->myId == anId)
      return i;
  return -1;
}

// Without a unit type set the caller's array is left as it was.
void ZAVP_MatchScreenLink::GetUnitTypes(int aTeam, uint32_t aRole, bool aSinglePlayerFlag,
                                        KC_GrowingArray<SYCO_UnitType*>& anOut) const
{
  if (myUnitTypes)
    myUnitTypes->GetFilteredTypes(ZAVP_Root::ourPlayer, aTeam, aRole, anOut, true, false, true, true, false, aSinglePlayerFlag);
}

int ZAVP_MatchScreenLink::GetPrice(const SYCO_UnitType* aType, uint32_t aRole) const
{
  return aType ? aType->GetCostForRole(aRole) : 0;
}

// The 2 for a missing type differs from the 4 that IsLimited looks for, so no type is never
// reported as limited.
int ZAVP_MatchScreenLink::GetPriceType(const SYCO_UnitType* aType, uint32_t aRole) const
{
  return aType ? aType->GetPriceTypeForRole(aRole) : 2;
}

bool ZAVP_MatchScreenLink::IsAllowed(const SYCO_UnitType* aType, uint32_t aRole) const
{
  return aType && aType->IsAllowedForRole(aRole);
}

int ZAVP_MatchScreenLink::GetStock(const SYCO_UnitType* aType) const { return aType ? aType->GetLimitedPurchasesLeft() : 0; }

int ZAVP_MatchScreenLink::GetSortValue(const SYCO_UnitType* aType) const { return aType ? aType->GetIndex() : 0; }

const char* ZAVP_MatchScreenLink::GetIcon(const SYCO_UnitType* aType) const
{
  return aType ? aType->GetIconMenuPrefab() : nullptr;
}

void ZAVP_MatchScreenLink::JoinTeam(int aTeam)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->JoinTeam(ZAVP_Root::ourPlayer, aTeam, 0, true);
}

void ZAVP_MatchScreenLink::Spectate(int aTeam)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SetSpectatorLos(ZAVP_Root::ourPlayer, aTeam);
}

void ZAVP_MatchScreenLink::SelectRole(uint32_t aRole)
{
  if (ZAVP_Root::ourGame)
    ZAVP_Root::ourGame->SetRole(ZAVP_Root::ourPlayer, int(aRole), 0);
}

void ZAVP_MatchScreenLink::OpenDropZoneMap()
{
  if (ZAVP_Root::ourUIHandler)
    ZAVP_Root::ourUIHandler->EnterDropZoneMode();
}

void ZAVP_MatchScreenLink::SetFreeRole(bool /*aCheckedFlag*/) {}

// False means either that there is no game or that the game refused.
bool ZAVP_MatchScreenLink::SetPlayerReady() { return ZAVP_Root::ourGame && ZAVP_Root::ourGame->SetReady(ZAVP_Root::ourPlayer); }

// A negative colour number, which also stands for a bad slot or a missing info, becomes 0, the
// number for none.
int ZAVP_MatchScreenLink::GetCustomColor(int aSlot) const
{
  const SYCO_PlayerInfo* p = ZAVP_Root::ourMission && aSlot >= 0 && aSlot < NUM_SLOTS
                               ? ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot))
                               : nullptr;
  const int c = p ? SYP_ClientLayer::GetVisualConfig().GetAssignedCustomColor(p) : -1;
  return c < 0 ? 0 : c;
}

void ZAVP_MatchScreenLink::SetCustomColor(int aSlot, int aNumber)
{
  const SYCO_PlayerInfo* p = ZAVP_Root::ourMission && aSlot >= 0 && aSlot < NUM_SLOTS
                               ? ZAVP_Root::ourMission->GetPlayerInfo(uint8_t(aSlot))
                               : nullptr;
  if (p)
    SYP_ClientLayer::GetVisualConfig().SetCustomColor(p, aNumber);
}

// ---- Helpers ------------------------------------------------------------------------------------

#include "kg_button.h"
#include "kg_checkbox.h"
#include "kg_gui.h"
#include "kg_textlabel.h"
#include "kg_widget.h"
#include "syp_uihandler.h"
#include "zek.h"

KG_Widget* ZAVP_MatchScreen::FindWidget(KG_Gui* aGui, const char* aName)
{
  return aGui ? aGui->GetBaseWidget(aName, false) : nullptr;
}

// Tries the three widget kinds in turn; a null widget or another kind is left alone. A null text
// is replaced by an empty one, so the old text disappears instead of staying on the page.
void ZAVP_MatchScreen::SetText(KG_Widget* aWidget, const KC_LocChar* aText)
{
  static const KC_LocChar locEmpty[1] = {0};
  if (!aText)
    aText = locEmpty;
  if (KG_TextLabel* l = dynamic_cast<KG_TextLabel*>(aWidget))
    l->SetText(aText);
  else if (KG_Button* b = dynamic_cast<KG_Button*>(aWidget))
    b->SetText(aText);
  else if (KG_CheckBox* c = dynamic_cast<KG_CheckBox*>(aWidget))
    c->SetText(aText);
}

const KC_LocChar* ZAVP_MatchScreen::GetText(const Zek* someTexts, const char* aPath)
{
  return someTexts ? someTexts->GetMemberValueLocString(aPath, 0) : nullptr;
}

// The formatter takes arrays with their lengths, so the name and the count are handed over as
// arrays of one element. A null name or format counts as empty.
void ZAVP_MatchScreen::FormatNameCount(KC_Str<KC_LocChar, 0>& anOut, const KC_LocChar* aFormat, const KC_LocChar* aName,
                                       int aCount)
{
  static const KC_LocChar locEmpty[1] = {0};
  const KC_LocChar* locTexts[1] = {aName ? aName : locEmpty};
  SYP_UIHandler::FormatDataText(anOut, aFormat ? aFormat : locEmpty, locTexts, 1, &aCount, 1);
}

// Only status 0 and 1 set the alpha. A widget that goes from 1 to 2 therefore stays at 0.3.
void ZAVP_MatchScreen::SetState(KG_Widget* aWidget, int aStatus)
{
  if (!aWidget)
    return;
  aWidget->SetStatus(aStatus);
  if (aStatus == 0)
    aWidget->SetAlpha(1.0f);
  else if (aStatus == 1)
    aWidget->SetAlpha(0.3f);
}

KC_Str<KC_LocChar, 0> ZAVP_MatchScreen::Wide(const char* aText)
{
  KC_Str<KC_LocChar, 0> locOut;
  for (const char* p = aText ? aText : ""; *p; ++p)
  {
    // The cast to unsigned char keeps bytes above 127 positive where char is signed. One byte
    // gives one character; multi-byte sequences are not decoded.
    const KC_LocChar c[2] = {KC_LocChar((unsigned char)*p), 0};
    locOut += c;
  }
  return locOut;
}
