// The client probe's HUD mode (zav_client_probe hud <script>): the HUD's
// pages loaded from GUI documents of their own (Velm fixtures in
// tests/zav/sy_player/probe/hud, compiled to Zek at start) into one GUI
// manager, each with its real handler, over the recording game and a local
// test player, beside a HUD controller of its own, on a scripted mouse and a fixed clock stepped at 60 frames
// per second. Every frame writes one JSON line per open page with the
// widgets whose status, text, prefab, alpha or bar value changed since that
// page's last line (all of them on its first line after opening):
//
//   {"frame":3,"time":10.050,"page":"Combat","widgets":{"name":[status,"text","prefab",alpha(,value)],...}}
//
// The value is a progress bar's, or a check box's checked flag. Each script line is one command; blank
// lines and lines starting with '#' are skipped. Answers are plain lines.
//
//   page <name>                 loads the page's document and makes its
//                               handler: "page <name> ok" or why not
//   open <name> | close <name>  "open <name> true|false"
//   time <seconds>              the clock
//   frames <count>              that many frames of 1/60 s
//   dump <name>                 the page's line with every widget
//   mouse <x> <y>               the mouse over design pixels (1024 x 768)
//   click <name> <widget>       the mouse to the widget's centre, a frame
//                               with the left button pressed and one with
//                               it released
//   single true|false           a single-player match or not
//   ap <current> <in use> <penalty level>
//                               the local player's points
//   honors <value>              the local player's tactical-aid points
//   core <system> <state>       the combat page's core-system state
//   dropship <duration> <elapsed>
//   picture true|false          the combat page's picture
//   orders <mask> <mode> [unload]
//                               one selected squad's orders for the palette
//   recharge <offensive> <ready> <recharge>
//   aid <id> <category> <cost0> <cost1> <cost2> <recharge>
//                               a support weapon in the tactical aids, ready
//   aidcategory <n> | aidpress <slot> [alternate]
//   timer <index> <seconds> <header>
//   cleartimer <index>
//   megamap true|false          the mega map on or off
//   hudmegamap true|false       the HUD controller's mega-map flag (what the HUD pages follow)
//   helpbox <icon>|- <message>  the help box shown (- without an icon)
//   helpbox hide
//   hud                         the HUD controller's state: "hud switch
//                               <requested page switch>"
//   calls <prefix>              the recording game's calls of that name,
//                               "call <line>" each, or "calls <prefix> none"
//   message <entry> <name> [unit]
//                               queues the message box's entry of
//                               messages.velm under that name value
//   messagehide <seconds> | messagepurge
//   closed                      the name values the game was told of since
//                               the last "closed": "closed <name> ..." or
//                               "closed none"
//   objective <id> new|done [primary|secondary]
//                               an objective the notices may name
//   notice <id> <kind> <key> <text>
//                               a notice on the game events page
//   removenotice <id>
//   ended                       the ids of the notices that ended since the
//                               last "ended": "ended <id> ..." or "ended none"
//   info <headline> | <description> [| <fact> ...]
//                               the information box's request for the next
//                               frame ("-" for an empty text)
//   active <name>               "active <name> true|false": the page is open
//   medal <name> <description> the medal popup shows a medal: "medal true"
//                               or false (no popup page)
//   rect <page> <widget>        "rect <widget> <x> <y> <width> <height>" in
//                               design pixels
//   tutorial <element>|hide|text <text>
//                               the tutorial helper's elements (8: the
//                               message plate with its text)
//   file <source> <name>        copies a file into the working folder
//   draw <file>                 draws the open pages into a picture file
//                               (only on the gl33 device)
//   input                       the input mode: from now on each frame runs
//                               the HUD controller's Update before the pages
//                               and UpdateGuiSwitch after them, over the
//                               client's unit kit (a failed assertion: a line
//                               "frame <n> assert <text>")
//   blank <name>                a page without document or handler
//   pages                       "pagestate <name> open|closed usable|blocked"
//                               for every page, in load order
//   press|hold|release <action> the action's flags for the next frame
//   key ctrl|alt|delete down|up the key from the next frame on
//   squad <id> <type> <count> <x> [<z> [enemy]]
//                               a squad of the local player (or of the other
//                               side), unit n with id 10 id + n at (x, z + 2 n)
//                               (z 100 unless given): "squad <id> true|false"
//   select <id>|none            adds the squad to the selection, or empties it
//   transport <id> <slots> <passenger squad>
//                               the squad's leader carries that squad's kind
//   forcefire|replay true|false, gamemode <n>
//                               the match's answers to the controller
//   switch <code> | startorder <mode> | setorder <mode>
//   order                       "order mode <m> waiting|idle switch <code>
//                               steps <completed input steps> shown|hidden"
//   movers <id>                 every member of the squad gets a mover
//   tangible                    the HUD controller makes its tangible UI
//                               (with the player's cursor) over the hill
//                               world of the client probes (the fixture world
//                               in zavp_hudprobe.cpp: the cursor (x, y) over the
//                               ground point (1536 x, height, 1536 (1 - y)),
//                               a river and a lake, two buildings, a command
//                               point); from now on each frame writes "tui
//                               <frame> mode <m> cursor <shape> coloured|plain"
//                               and a line per ground line or circle drawn,
//                               fade, hover, tooltip, bridge spot, count of
//                               bridge ends tested and new game call
//   health <unit> <value>       the unit's health
//   repairer <squad> | bridgelayer <squad>
//                               the squad's leader repairs, or lays bridges
//                               of 20 (ground of at most 0.3 radians)
//   directfire 0|1|started|ended
//                               asks the tangible UI for direct fire on or
//                               off ("requested" or "refused"), or gives it
//                               the game's answer that it started or ended
//   cursor <x> <y>              the player's cursor (0 to 1 each way)
//   button left|right press|hold|release
//                               the cursor button's flags for the next frame
//   explicitpoint               the HUD controller's explicit-point mode
#pragma once

#include <memory>
#include <string>

class ZAVP_HudProbeState;

class ZAVP_HudProbe
{
public:
  // aGl33Flag: draws on the OpenGL 3.3 device off-screen, else on the test
  // renderer.
  explicit ZAVP_HudProbe(bool aGl33Flag);
  ~ZAVP_HudProbe();
  ZAVP_HudProbe(const ZAVP_HudProbe&) = delete;
  ZAVP_HudProbe& operator=(const ZAVP_HudProbe&) = delete;

  // False when the renderer, the skin or the temporary folder could not be
  // made; GetError says why.
  bool IsReady() const { return myError.empty(); }
  const std::string& GetError() const { return myError; }
  std::string Run(const std::string& aLine);
  std::string RunScript(const std::string& aScript);

private:
  std::unique_ptr<ZAVP_HudProbeState> myState;
  std::string myError;
};
