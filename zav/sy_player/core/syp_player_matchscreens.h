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
