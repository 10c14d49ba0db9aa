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
#pragma once

#include "syp_uihandler.h"

#include <map>
#include <string>

class ZAVP_ClientUnitFixture;

class ZAVP_ClientProbe
{
public:
  explicit ZAVP_ClientProbe(ZAVP_ClientUnitFixture& aKit);

  // The answer to one line: empty, or lines each ending in a newline.
  std::string Run(const std::string& aLine);
  // Every line of the script, the answers in order.
  std::string RunScript(const std::string& aScript);

private:
  ZAVP_ClientUnitFixture& myKit;
  SYP_UIHandler myHud;
  std::map<int, std::string> myTypeNames;
};
