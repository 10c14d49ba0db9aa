// The client probe's player lines: a whole SYP_Player built over the client
// unit fixture (its unit types, mission and recording game) with a flat map,
// the recording physics world and the console, stepped and asked from the
// script.
//
//   player start [sp] [dev]   builds the player in the fixture's local slot
//                             (sp: a single-player match); the player's own
//                             log lines of its Init and its loading progress,
//                             then "player ready" or "player failed"
//   player end                "player gone" once it is deleted
//   console <line>            the console command's reply ("> reply"), or
//                             "no command <name>", then "ok" or "failed"
//   frame <n> <dt game> <dt real>
//                             with a player: n frames of it, "update <code>"
//                             for any frame that does not answer 0
//   dump player               the player's time scale and switches
#pragma once

#include <memory>
#include <string>

class SYP_Player;
class ZAVP_ClientUnitFixture;

class ZAVP_PlayerProbe
{
public:
  explicit ZAVP_PlayerProbe(ZAVP_ClientUnitFixture& aKit);
  ~ZAVP_PlayerProbe();

  // True when the line is one of the player's; anOut gets its answer.
  bool Run(const std::string& aLine, std::string& anOut);
  // The player while one is built (null: none).
  SYP_Player* GetPlayer() const;

private:
  struct World;
  std::string Start(bool aSinglePlayerFlag, bool aDevFlag);
  std::string End();

  ZAVP_ClientUnitFixture& myKit;
  std::unique_ptr<World> myWorld;
};
