// The client kit's probe: script lines in, text out, over a client unit
// fixture (its real unit container and relations). Each line is one command;
// blank lines and lines starting with '#' are skipped.
//
//   create <id> <type> <x> <z> [<squad>]
//                                "created <id>" or "refused <id>"; with a
//                                squad id the unit joins that squad
//   frame <id> <x> <z> <heading> the unit's frame from the match
//   health <id> <value>          a health change from the match
//   transport <first> <second>   the first unit carries the second
//   step [<frames>]              the container's frame step, 0.05 s a frame
//   remove <id>                  "removed <id>" or "no unit <id>"
//   dump units                   "units <count>", then a line per unit and
//                                "  parasites <class>... path <p> mesh <m>
//                                leader <0|1>" under it
//   select <squad>               "selected <squad>" or "refused <squad>"
//   select toggle <squad>        adds or takes out the squad
//   select clear                 empties the selection and its type
//   select store|recall <n>      stored selection n (0-9)
//   select cycle [back]          the next current type
//   select previous              the previous selection comes back
//   dump selection               "selection <count> type <name>", the
//                                squad ids, the recent lists, the stored ones
//   mover <id> <path type>       the unit gets a plain mover on that path type
//   repairer <id>                the unit repairs
//   order move <x> <z> <dx> <dz> [<type>]
//                                plans a formation move to (x, z) facing the
//                                point (dx, dz) (type 0 box, 1 line, 2
//                                circle; line when left out) and sends it at
//                                speed 5, argument 0
//   order stop | order repair <id>... | order attackground <x> <z> <radius>
//   dump orders                  each selected squad's members and order positions
//   dump calls                   the game calls since the last dump, a line each
//   dump draws                   the GUI drawer's queued commands of the
//                                health bars of every unit, a line each
//                                ("prefab <id> <x0> <y0> <x1> <y1> <colour>"),
//                                drawn on the device-less 1024 x 768 renderer
//                                seen straight down: screen x = world x / 1000,
//                                screen y = world z / 1000; prefab 0 the fill,
//                                1 the back
//   player ... | console ... | frame <n> <dt game> <dt real> | dump player
//                                a whole player over the kit (zavp_playerprobe.h)
#pragma once

#include "syp_uihandler.h"
#include "zavp_clientunitfixture.h"
#include "zavp_playerprobe.h"
#include "zavp_unitfeedbackmanager.h"
#include "zavp_unitphysicskit.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>

class KG_GuiDrawer;
class KR_TestRender;
class SYP_UnitSelection;
class ZAVP_ClientUnitFixture;

class ZAVP_ClientProbe
{
public:
  explicit ZAVP_ClientProbe(ZAVP_ClientUnitFixture& aKit);
  // The kit's types beyond its plain ones that the scripts create: infantry
  // in squads on legs, and a tank on tracks.
  static ZAVP_ClientUnitFixture::Extras KitExtras();
  ~ZAVP_ClientProbe();

  // The answer to one line: empty, or lines each ending in a newline.
  std::string Run(const std::string& aLine);
  // Every line of the script, the answers in order.
  std::string RunScript(const std::string& aScript);

private:
  std::string Select(std::istringstream& someWords, const std::string& aBad);
  std::string DumpSelection() const;
  std::string RunOrder(const std::string& aCommand, std::istringstream& someArguments);
  std::string DumpOrders() const;
  std::string DumpDraws();

  ZAVP_ClientUnitFixture& myKit;
  // Physics for the driving tank's spring mover, made with the first one;
  // the units go before it.
  std::unique_ptr<ZAVP_UnitPhysicsKit> myPhysicsKit;
  std::unique_ptr<SYP_UnitSelection> mySelection;
  SYP_UIHandler myHud;
  ZAVP_UnitFeedbackManager myFeedback;
  size_t myDumpedCalls = 0;
  std::map<int, std::string> myTypeNames;
  ZAVP_PlayerProbe myPlayerProbe;
  // Made at the first "dump draws".
  std::unique_ptr<KR_TestRender> myRender;
  KG_GuiDrawer* myDrawer = nullptr;
};
