#include "syp_player_matchscreens.h"

#include "kc_stringutils.h"
#include "kg_gui.h"
#include "kg_manager.h"
#include "syp_player.h"
#include "syp_teamhandler.h"
#include "zavp_chosteamhandler.h"
#include "zavp_customcolorhandler.h"
#include "zavp_matchmodescreens.h"
#include "zavp_matchscreenlink.h"
#include "zavp_reinforcementhandler.h"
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
  KG_Gui* locGui = locWidget ? aManager->GetGui(int(KC_Adler32Hash(aPageName))) : nullptr;
  if (!locGui || !locGui->GetBaseWidget(locWidget, true))
    return nullptr;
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
  ZAVP_MatchMode_StartingScreenHandler* h = new ZAVP_MatchMode_StartingScreenHandler(aManager, n, locTexts);
  h->ReadSettings(SYP_Player::ourGlobalData);
  return h;
}
