/*
 * Defines the client's shared pointers, null until other code sets them, and one flag.
 */
#include "zavp_root.h"

SYCO_IPlayer* ZAVP_Root::ourPlayer = nullptr;
SYP_UIHandler* ZAVP_Root::ourUIHandler = nullptr;
SYCO_MissionInfo* ZAVP_Root::ourMission = nullptr;
SYCO_IGame* ZAVP_Root::ourGame = nullptr;
bool ZAVP_Root::ourClientModeFlag = false;
