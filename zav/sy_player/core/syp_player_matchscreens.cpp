/*
 * Builds the handler that suits a match page and passes match events on to the handlers of open
 * pages. SYP_MakeMatchScreen accepts a page by its name and marker widget, then constructs the
 * matching handler from the player's data. Separately, SYP_InstallMatchScreenRequests places
 * SYP_MatchScreenRequest in the player's static hook and remembers one manager, through which
 * later requests find pages by the hash of their name. Requests that need a page do nothing until
 * that manager is set, and removal must name the same manager.
 */
#include "syp_player_matchscreens.h"

#include "kc_stringutils.h"
#include "kg_event.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "syp_player.h"
#include "syp_tangibleui.h"
#include "syp_teamhandler.h"
#include "zavp_chosteamhandler.h"
#include "zavp_customcolorhandler.h"
#include "zavp_firsttimetipshandler.h"
#include "zavp_matchmodescreens.h"
#include "zavp_matchscreenlink.h"
#include "zavp_minimaphandler.h"
#include "zavp_reinforcementhandler.h"
#include "zavp_root.h"
#include "zavp_selectrolehandler.h"
#include "zek.h"

#include <cstring>

namespace
{
  // Each screen's page and the widget that marks the page as the screen's.
  const struct
  {
    const char* myPage;
    const char* myWidget;
  } locScreens[] = {
    {"Reinforcements_Menu", "myButton_Deploy"}, {"SelectTeam", "myButton_AutoTeam"},
    {"SelectRole", "myButton_SelectTeam"},      {"Spectator", "mySpecAllBtn"},
    {"Team", "PlayerName1"},                    {"CustomColorPicker", "myButton_ColorPickerOK"},
    {"MatchMode_Ready", "myButton_Ready"},      {"MatchMode_Timer", "myText_Counter"},
  };
}

KG_Handler* SYP_MakeMatchScreen(SYP_Player& aPlayer, KG_Manager* aManager, const char* aPageName)
{
  if (!aManager || !aPageName)
    return nullptr;
  const char* locWidget = nullptr;
  for (const auto& s : locScreens)
    if (strcmp(s.myPage, aPageName) == 0)
      locWidget = s.myWidget;
  // An unlisted name leaves locWidget null, so no lookup is made and the next test returns null.
  // The id is the Adler-32 hash of the exact page name, the same key that Handler and Show use
  // below.
  KG_Gui* locGui = locWidget ? aManager->GetGui(int(KC_Adler32Hash(aPageName))) : nullptr;
  if (!locGui || !locGui->GetBaseWidget(locWidget, true))
    return nullptr;
  // The unit types go into the shared link only once the page is accepted, so a refused page
  // leaves the link as it was.
  ZAVP_MatchScreenLink::ourDefault.SetUnitTypes(aPlayer.GetUnitTypes());
  const Zek* locTexts = aPlayer.GetClientTexts();
  const Zek* locTangibleUi = aPlayer.GetPlayerData() ? aPlayer.GetPlayerData()->GetMember("myTangibleUI", 0) : nullptr;
  const char* n = aPageName;
  if (strcmp(n, "Reinforcements_Menu") == 0)
    return new ZAVP_ReinforcementHandler(aManager, n, locTexts, aPlayer.GetCursor(), nullptr);
  if (strcmp(n, "SelectTeam") == 0)
    return new ZAVP_ChoseTeamHandler(aManager, n, locTexts, locTangibleUi);
  if (strcmp(n, "SelectRole") == 0)
    return new ZAVP_SelectRoleHandler(aManager, n, locTexts, SYP_Player::ourGlobalData);
  if (strcmp(n, "Spectator") == 0)
    return new ZAVP_SpectateHandler(aManager, n);
  if (strcmp(n, "Team") == 0)
    return new SYP_TeamHandler(aManager, n, aPlayer.GetUnitSelection());
  if (strcmp(n, "CustomColorPicker") == 0)
    return new ZAVP_CustomColorHandler(aManager, n, locTexts, aPlayer.GetCursor());
  if (strcmp(n, "MatchMode_Ready") == 0)
    return new ZAVP_MatchMode_ReadyScreenHandler(aManager, n);
  // No name is tested here: of the listed pages only MatchMode_Timer gets this far. A new row in
  // locScreens needs its own branch above, or its page would get this countdown handler.
  ZAVP_MatchMode_StartingScreenHandler* h = new ZAVP_MatchMode_StartingScreenHandler(aManager, n, locTexts);
  h->ReadSettings(SYP_Player::ourGlobalData);
  return h;
}

// ---- The match events' requests -------------------------------------------------------------------

namespace
{
  // While this is null, Handler finds nothing and Show returns early. The direct-fire and
  // domination-bar requests don't use it.
  KG_Manager* ourRequestManager = nullptr;

  template <class T>
  T* Handler(const char* aPage)
  {
    // The cast gives null when the page has a handler of another type, such as the plain one, so
    // callers must test the result.
    return ourRequestManager ? dynamic_cast<T*>(ourRequestManager->GetHandler(int(KC_Adler32Hash(aPage)))) : nullptr;
  }
  void Show(const char* aPage, bool anOnFlag)
  {
    const int locId = int(KC_Adler32Hash(aPage));
    // A page already in the wanted state is left alone: closing a closed page compares false with
    // false and returns.
    if (!ourRequestManager || ourRequestManager->IsGuiActive(locId) == anOnFlag)
      return;
    if (anOnFlag)
      ourRequestManager->ActivateGui(locId, KG_NOTAGUI);
    else
      ourRequestManager->DeactivateGui(locId);
  }
}

bool SYP_InstallMatchScreenRequests(KG_Manager* aManager)
{
  // Another owner's hook is never replaced, but our own is accepted again. Installing for manager
  // A and then B returns true both times and sends requests to B.
  if (SYP_Player::ourMatchHooks.myRequest && SYP_Player::ourMatchHooks.myRequest != &SYP_MatchScreenRequest)
    return false;
  SYP_Player::ourMatchHooks.myRequest = &SYP_MatchScreenRequest;
  ourRequestManager = aManager;
  return true;
}

void SYP_RemoveMatchScreenRequests(KG_Manager* aManager)
{
  // After A was replaced by B, a late removal for A stops here and B keeps receiving requests.
  if (ourRequestManager != aManager || SYP_Player::ourMatchHooks.myRequest != &SYP_MatchScreenRequest)
    return;
  SYP_Player::ourMatchHooks.myRequest = nullptr;
  ourRequestManager = nullptr;
}

// The meaning of aValue depends on the request, and aTime is read only for the countdown. Unknown
// requests are ignored.
void SYP_MatchScreenRequest(int aRequest, int aValue, float aTime)
{
  switch (aRequest)
  {
    // The reinforcements start landing: the drop-zone button flashes.
    case SYP_Player::REQUEST_MINIMAP_FLASH:
      if (auto* h = Handler<ZAVP_MiniMapHandler>("MiniMap"))
        h->FlashDropZoneButton();
      break;
    case SYP_Player::REQUEST_MATCH_TIMER:
      if (auto* h = Handler<ZAVP_MatchMode_StartingScreenHandler>("MatchMode_Timer"))
        h->StartCountdown(aTime);
      break;
    case SYP_Player::REQUEST_REINFORCEMENT_MENU:
      if (auto* h = Handler<ZAVP_ReinforcementHandler>("Reinforcements_Menu"))
      {
        // Exactly 1 reports a role change; any other value selects the current tab again.
        if (aValue == 1)
          h->RoleChanged();
        else
          h->SelectTab(h->GetCurrentTab());
      }
      break;
    case SYP_Player::REQUEST_CLOSE_SELECT_TEAM:
      Show("SelectTeam", false);
      break;
    case SYP_Player::REQUEST_OPEN_SELECT_ROLE:
      Show("SelectRole", true);
      break;
    case SYP_Player::REQUEST_CLOSE_SELECT_ROLE:
      Show("SelectRole", false);
      break;
    case SYP_Player::REQUEST_LEAD_CHECK_BOX:
      // Two flags are packed into aValue: bit 1 is the first argument and bit 0 the second, so 2
      // gives true, false and 1 gives false, true.
      if (auto* h = Handler<ZAVP_SelectRoleHandler>("SelectRole"))
        h->SetFreeRoleState((aValue & 2) != 0, (aValue & 1) != 0);
      break;
    case SYP_Player::REQUEST_REINFORCEMENTS_GUI:
      Show("Reinforcements_Menu", aValue != 0);
      break;
    case SYP_Player::REQUEST_TIP:
      if (auto* h = Handler<ZAVP_FirstTimeTipsHandler>("FirstTimeTips"))
        h->Show(aValue);
      break;
    // The match mode ends the player's direct fire: while it is on the
    // camera returns and the game is asked to let the unit go. (The toggle
    // from off would ask for the selection's unit to be taken instead.)
    case SYP_Player::REQUEST_LEAVE_DIRECT_FIRE:
      if (SYP_TangibleUI* t = SYP_TangibleUI::GetInstance(); t && t->GetDirectFireState() == 1)
        t->ToggleDirectFireMode(0);
      break;
    // The HUD's domination bar: hidden only by status 2.
    case SYP_Player::REQUEST_DOMINATION_BAR:
      // The cast also covers a null player. A value of 0 becomes status 2, and any other value
      // becomes 1.
      if (SYP_Player* p = dynamic_cast<SYP_Player*>(ZAVP_Root::ourPlayer))
        p->SetWidgetStatus("DominationBar", "Combat", aValue ? 1 : 2);
      break;
    case SYP_Player::REQUEST_TIP_TIMERS:
      if (auto* h = Handler<ZAVP_FirstTimeTipsHandler>("FirstTimeTips"))
        h->StartTimers(aValue);
      break;
    default:
      break;
  }
}
