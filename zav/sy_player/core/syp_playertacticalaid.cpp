/*
 * Makes the tactical-aid page's handler for a player and passes the game's support-weapon events
 * on to it. MakePage gives the handler its team, role, game mode and honors, builds the items, and
 * then sets the two SYP_Player hooks that are still empty. Dispatch and the affordable count find
 * the handler through its singleton on each call, so they also work after the page has been
 * replaced.
 */
#include "syp_playertacticalaid.h"

#include "kg_manager.h"
#include "kc_stringutils.h"
#include "syco_playerinfo.h"
#include "syco_supportthing.h"
#include "syp_player.h"
#include "zavo_supportmanager.h"
#include "zavp_tacticalaid.h"

namespace
{
  int locAffordable()
  {
    const ZAVP_TacticalAidHandler* h = ZAVP_TacticalAidHandler::GetInstance();
    return h ? h->CountAffordable() : 0;
  }
}

KG_Handler* SYP_PlayerTacticalAid::MakePage(SYP_Player& aPlayer, KG_Manager* aManager, const char* aName,
                                            const Zek* aGuiData)
{
  ZAVP_TacticalAidHandler* h =
    ZAVP_TacticalAidHandler::Create(aManager, aName, aGuiData, aPlayer.GetCursor(), aPlayer.GetControllerOptions());
  if (!h)
    return nullptr;
  if (const SYCO_PlayerInfo* i = aPlayer.GetPlayerInfo())
  {
    h->SetTeam(i->GetTeam());
    h->SetRole(uint32_t(i->GetRole()));
  }
  h->SetSinglePlayer(!aPlayer.IsMultiplayer());
  h->SetHonors(aPlayer.GetTAPoints());
  // Comes after the setters: BuildItems is given no team, role or honors, so what it needs of them
  // has to be in the handler already.
  h->BuildItems(false);
  if (!SYP_Player::ourHooks.myTacticalAid)
    SYP_Player::ourHooks.myTacticalAid = &Dispatch;
  if (!SYP_Player::ourUnitStateHooks.myTacticalAidCount)
    SYP_Player::ourUnitStateHooks.myTacticalAidCount = &locAffordable;
  return h;
}

bool SYP_PlayerTacticalAid::Dispatch(int anOperation, int aWeaponId, float aValue)
{
  ZAVP_TacticalAidHandler* h = ZAVP_TacticalAidHandler::GetInstance();
  // Without a page the event is dropped and still reported as handled.
  if (!h)
    return true;
  const uint32_t locId = uint32_t(aWeaponId);
  switch (anOperation)
  {
    case SYP_Player::TACTICAL_USED:
      h->SupportThingUsed(locId);
      break;
    case SYP_Player::TACTICAL_READY:
      h->SupportThingReady(locId);
      break;
    case SYP_Player::TACTICAL_NOT_USED:
      // The honors given back come first.
      h->SetHonors(aValue);
      h->SupportThingNotUsed(locId);
      break;
    case SYP_Player::TACTICAL_TIMER:
      h->SetRechargeEnd(locId, aValue);
      break;
    case SYP_Player::TACTICAL_ADD:
    {
      const ZAVO_SupportManager* m = ZAVO_SupportManager::GetInstance();
      const SYCO_SupportThing* w = m ? m->GetSupportThingForId(locId) : nullptr;
      // An id that the support manager does not know adds nothing.
      if (w)
        h->AddItem(w, w->myCategory);
      break;
    }
    case SYP_Player::TACTICAL_REMOVE:
      h->RemoveItem(locId);
      break;
    case SYP_Player::TACTICAL_REMOVE_ALL:
      h->Clear();
      break;
    case SYP_Player::TACTICAL_HONORS:
      h->SetHonors(aValue);
      break;
    case SYP_Player::TACTICAL_CLOSE:
      h->CancelTargeting(true);
      if (KG_Manager* g = h->GetManager())
        g->DeactivateGui(int(KC_Adler32Hash("TacticalAids")));
      break;
    default:
      break;
  }
  return true;
}
