// The client player's match screens: the side, spectator and role pages,
// the reinforcement menu, the team list, the custom colours and the two
// match-mode pages, each made when its page carries its widgets.
#pragma once

class KG_Handler;
class KG_Manager;
class SYP_Player;

// The handler of a match screen's page; null for another page or a page
// without the screen's widgets (it then keeps the plain page handler).
KG_Handler* SYP_MakeMatchScreen(SYP_Player& aPlayer, KG_Manager* aManager, const char* aPageName);

// The match events' requests (SYP_Player::MatchHooks::myRequest) that the
// match screens of aManager's pages take: the countdown's start, the
// reinforcement menu's refresh, the side and role pages opening and closing,
// the free-role box. Installed only where no other hook is in place; true
// when this set-up installed it.
bool SYP_InstallMatchScreenRequests(KG_Manager* aManager);
void SYP_RemoveMatchScreenRequests(KG_Manager* aManager);
void SYP_MatchScreenRequest(int aRequest, int aValue, float aTime);
