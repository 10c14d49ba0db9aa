// The client kit's probe: script lines in, text out, over a client unit
// fixture (its real unit container and relations). Each line is one command;
// blank lines and lines starting with '#' are skipped.
//
//   create <id> <type> <x> <z>   "created <id>" or "refused <id>"
//   frame <id> <x> <z> <heading> the unit's frame from the match
//   health <id> <value>          a health change from the match
//   transport <first> <second>   the first unit carries the second
//   step [<frames>]              the container's frame step, 0.05 s a frame
//   remove <id>                  "removed <id>" or "no unit <id>"
//   dump units                   "units <count>", then a line per unit
//   squad <squad> <id>...        the units join the squad (created with it)
//   mover <id> <path type>       the unit gets a plain mover on that path type
//   repairer <id>                the unit repairs
//   select <squad>... | select clear
//                                the squads join the selection / it empties
//   order move <x> <z> <dx> <dz> [<type>]
//                                plans a formation move to (x, z) facing the
//                                point (dx, dz) (type 0 box, 1 line, 2
//                                circle; line when left out) and sends it at
//                                speed 5, argument 0
//   order stop | order repair <id>... | order attackground <x> <z> <radius>
//   dump selection               "selection <count>", then a line per squad
//   dump calls                   the game calls since the last dump, a line each
#pragma once

#include "syp_uihandler.h"
#include "zavp_unitfeedbackmanager.h"

#include <map>
#include <sstream>
#include <string>

class SYP_UnitSelection;
class ZAVP_ClientUnitFixture;

class ZAVP_ClientProbe
{
public:
  explicit ZAVP_ClientProbe(ZAVP_ClientUnitFixture& aKit);
  ~ZAVP_ClientProbe();
  ZAVP_ClientProbe(const ZAVP_ClientProbe&) = delete;
  ZAVP_ClientProbe& operator=(const ZAVP_ClientProbe&) = delete;

  // The answer to one line: empty, or lines each ending in a newline.
  std::string Run(const std::string& aLine);
  // Every line of the script, the answers in order.
  std::string RunScript(const std::string& aScript);

private:
  ZAVP_ClientUnitFixture& myKit;
  SYP_UIHandler myHud;
  std::string RunSelection(const std::string& aCommand, std::istringstream& someArguments);
  std::map<int, std::string> myTypeNames;
  ZAVP_UnitFeedbackManager myFeedback;
  SYP_UnitSelection* mySelection;
  size_t myDumpedCalls;
};
